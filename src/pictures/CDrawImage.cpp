#include "pictures/CDrawImage.h"

#include "document/CDtpDocument.h"
#include "framework/dc/CDC.h"
#include "pictures/CImage.h"

IMPLEMENT_DYNAMIC(CDrawImage, CGraphObj)

CDrawImage::CDrawImage() = default;

CDrawImage::CDrawImage(const CRect& position, BOOL bFixed, int nFrameShape)
    : CGraphObj(position), m_bFixed(bFixed), m_nFrameShape(nFrameShape)
{
}

CDrawImage::~CDrawImage() { delete m_pSource; }

void CDrawImage::Draw(CDC* pDC, CDtpView*, int)
{
    if (!pDC)
        return;
    if (!m_pSource) {
        // An empty frame is shaded for editing on the screen only: not on paper, not in an
        // exported picture, and never on a cartoon figure.
        const CDtpDocument* pDoc = m_pDocument;
        if (m_bFixed || pDC->IsPrinting() || (pDoc && pDoc->m_nExportFlag != 0)
            || (pDoc && pDoc->m_nDocKind == CDtpDocument::kindCartoonFigure))
            return;
        DrawPlaceholder(pDC);
        return;
    }
    CRect r(m_position);
    r.NormalizeRect();
    m_pSource->Draw(pDC, r);
}

BOOL CDrawImage::IsAnimatedImage() { return m_pSource && m_pSource->m_bAnimated; }

void CDrawImage::CopyFrom(CDtpObj* pOther)
{
    CGraphObj::CopyFrom(pOther);
    auto* pImage = dynamic_cast<CDrawImage*>(pOther);
    if (!pImage || pImage == this)
        return;
    m_strFileName = pImage->m_strFileName;
    m_strMaskName = pImage->m_strMaskName;
    m_bFixed = pImage->m_bFixed;
    m_nFrameShape = pImage->m_nFrameShape;
    m_nHeaderRole = pImage->m_nHeaderRole;
    SetCropRatio(pImage->m_fCropLeft, pImage->m_fCropTop, pImage->m_fCropWidth, pImage->m_fCropHeight);
}

BOOL CDrawImage::HitTestPicture(const CRect& rect, CPoint point)
{
    return m_pSource ? m_pSource->HitTest(rect, point) : TRUE;
}

BOOL CDrawImage::ReloadSource()
{
    if (m_strFileName.IsEmpty())
        return FALSE;
    auto* pSource = new CImage;
    if (!pSource->LoadRaster(m_strFileName)) {
        delete pSource;
        return FALSE;
    }
    pSource->m_strMaskName = m_strMaskName;
    pSource->SetCropFractions(m_fCropLeft, m_fCropTop, m_fCropWidth, m_fCropHeight);
    pSource->SetSize(m_position);
    SetSource(pSource);
    return TRUE;
}

void CDrawImage::SetSource(CImage* pSource)
{
    if (pSource == m_pSource)
        return;
    delete m_pSource;
    m_pSource = pSource;
}

void CDrawImage::GetCropRatio(float* pLeft, float* pTop, float* pWidth, float* pHeight) const
{
    if (pLeft) *pLeft = m_fCropLeft;
    if (pTop) *pTop = m_fCropTop;
    if (pWidth) *pWidth = m_fCropWidth;
    if (pHeight) *pHeight = m_fCropHeight;
}

void CDrawImage::SetCropRatio(float fLeft, float fTop, float fWidth, float fHeight)
{
    m_fCropLeft = fLeft;
    m_fCropTop = fTop;
    m_fCropWidth = fWidth;
    m_fCropHeight = fHeight;
    if (m_pSource)
        m_pSource->SetCropFractions(fLeft, fTop, fWidth, fHeight);
}
