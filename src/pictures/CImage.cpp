#include "pictures/CImage.h"

#include "framework/dc/CDC.h"

IMPLEMENT_DYNAMIC(CImage, CObject)

CImage::CImage() = default;
CImage::~CImage() = default;

BOOL CImage::LoadRaster(const CString& path)
{
    QImage image(path);
    if (image.isNull()) {
        m_picture = QImage();
        return FALSE;
    }
    m_picture = image.convertToFormat(QImage::Format_ARGB32);
    m_strFileName = path;
    m_bAnimated = path.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive) ? 1 : 0;
    return TRUE;
}

void CImage::Draw(CDC* pDC, const CRect& rect)
{
    if (!pDC || m_picture.isNull() || rect.IsRectEmpty())
        return;
    pDC->StretchImage(rect.left, rect.top, rect.Width(), rect.Height(), m_picture, 0, 0, m_picture.width(),
                      m_picture.height(), SRCCOPY);
}

void CImage::SetSize(const CRect& rect)
{
    m_nTargetWidth = rect.Width();
    m_nTargetHeight = rect.Height();
}

BOOL CImage::IsLoaded() const { return !m_picture.isNull(); }
int CImage::GetWidth() const { return m_picture.width(); }
int CImage::GetHeight() const { return m_picture.height(); }

BOOL CImage::HitTest(const CRect& rect, CPoint point) const
{
    if (m_picture.isNull() || !m_picture.hasAlphaChannel())
        return TRUE;
    CRect r(rect);
    r.NormalizeRect();
    if (r.Width() <= 0 || r.Height() <= 0 || !r.PtInRect(point))
        return FALSE;
    const qint64 px = qint64(point.x - r.left) * m_picture.width() / r.Width();
    const qint64 py = qint64(point.y - r.top) * m_picture.height() / r.Height();
    if (px < 0 || py < 0 || px >= m_picture.width() || py >= m_picture.height())
        return FALSE;
    return qAlpha(m_picture.pixel(int(px), int(py))) != 0;
}

void CImage::SetCropFractions(float fLeft, float fTop, float fWidth, float fHeight)
{
    m_fCropLeft = fLeft;
    m_fCropTop = fTop;
    m_fCropWidth = fWidth;
    m_fCropHeight = fHeight;
}
