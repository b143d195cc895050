#include "pictures/CImage.h"

#include "document/GdiplusBitmapFromGdi.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/gdiplus/Bitmap.h"
#include "pictures/PEffectBase.h"

IMPLEMENT_DYNAMIC(CImage, CObject)

CImage::CImage() = default;
CImage::~CImage()
{
    delete m_pAnimation;
    m_pFilter = nullptr;
    m_mask = KitBitmap();
}

void CImage::RenderForAnimation(CDC* pDC, const CRect& rect)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC ? pDC : &memDC, rect.Width(), rect.Height()))
        return;
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    const int nAngle = m_nPreparedAngle;
    SetRotation(0);
    // The bitmap is rect's size, so the picture goes at its origin.
    Draw(&memDC, CRect(0, 0, rect.Width(), rect.Height()));
    m_nPreparedAngle = nAngle;
    SetRotation(nAngle);
    memDC.SelectObject(pOld);
    delete m_pAnimation;
    m_pAnimation = CreateGdiplusBitmapFromHBitmap(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
}

void CImage::Draw(CDC*, const CRect&) {}
void CImage::DrawSmooth(CDC*, const CRect&) {}
void CImage::PlayAnimation(CDC*, const CRect&, CDC*, const CRect*) {}
void CImage::SetRotation(int) {}
void CImage::SetStretch(int bStretch) { m_bStretch = bStretch; }
int CImage::Export(const CString&, const CString&) { return 0; }
void CImage::SetBitmap(const KitBitmap&) {}
int CImage::ApplyMask(const KitBitmap*) { return 0; }

void CImage::Mirror()
{
    m_bFlip = m_bFlip == 1 ? 0 : 1;
    m_nPreparedWidth = 0;
    m_nPreparedHeight = 0;
}

void CImage::ClearPreparedSize()
{
    m_nPreparedWidth = 0;
    m_nPreparedHeight = 0;
}

void CImage::SetMask(const KitBitmap* pMask)
{
    m_mask = KitBitmap();
    if (pMask && !pMask->IsNull()) {
        m_mask = *pMask;
        ApplyMask(&m_mask);
    }
}

BOOL CImage::HasMask() const { return !m_mask.IsNull(); }

int CImage::GetFilterId() const { return m_pFilter ? m_pFilter->m_nCommandId : 0; }

void CImage::SetSize(const CRect& rect)
{
    m_nTargetWidth = rect.Width();
    m_nTargetHeight = rect.Height();
}

BOOL CImage::IsLoaded() const { return FALSE; }
int CImage::GetWidth() const { return 0; }
int CImage::GetHeight() const { return 0; }

BOOL CImage::HitTest(const CRect&, CPoint) const { return TRUE; }

void CImage::SetCropFractions(float fLeft, float fTop, float fWidth, float fHeight)
{
    m_fCropLeft = fLeft;
    m_fCropTop = fTop;
    m_fCropWidth = fWidth;
    m_fCropHeight = fHeight;
}
