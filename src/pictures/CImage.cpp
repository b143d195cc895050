#include "pictures/CImage.h"

#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/gdiplus/Bitmap.h"
#include "pictures/PEffectBase.h"

#include <QImage>

#include <algorithm>

IMPLEMENT_DYNAMIC(CImage, CObject)

CImage::CImage() = default;
CImage::~CImage()
{
    delete m_pAnimation;
    m_pFilter = nullptr;
    m_mask = KitBitmap();
}

namespace {

// The picture drawn by draw onto a w x h bitmap of the given background colour; null on failure.
template <typename DrawFn>
QImage DrawnOn(CDC* pDC, int w, int h, COLORREF background, DrawFn draw)
{
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return {};
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC ? pDC : &memDC, w, h))
        return {};
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    memDC.FillSolidRect(0, 0, w, h, background);
    draw(&memDC);
    memDC.SelectObject(pOld);
    const QImage* pImage = bitmap.GetImage();
    return pImage ? pImage->convertToFormat(QImage::Format_RGB32) : QImage();
}

// The drawing with its coverage: where it left the black and the white background alike it is
// opaque, where it left them apart it lets that much of the page through. The result is
// premultiplied: its colour is the drawing on black.
QImage Matted(const QImage& onBlack, const QImage& onWhite)
{
    if (onBlack.isNull() || onBlack.size() != onWhite.size())
        return {};
    QImage result(onBlack.size(), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return {};
    for (int y = 0; y < result.height(); ++y) {
        const auto* b = reinterpret_cast<const QRgb*>(onBlack.constScanLine(y));
        const auto* w = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const int through =
                ((qRed(w[x]) - qRed(b[x])) + (qGreen(w[x]) - qGreen(b[x])) + (qBlue(w[x]) - qBlue(b[x]))) / 3;
            const int a = std::clamp(255 - through, 0, 255);
            out[x] = qRgba(std::min(qRed(b[x]), a), std::min(qGreen(b[x]), a), std::min(qBlue(b[x]), a), a);
        }
    }
    return result;
}

} // namespace

void CImage::RenderForAnimation(CDC* pDC, const CRect& rect)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const int nAngle = m_nPreparedAngle;
    SetRotation(0);
    // The bitmap is rect's size, so the picture goes at its origin. Drawn on black and on white,
    // so that what the picture leaves uncovered (a removed background, a mask, transparent
    // pixels) stays transparent in the animation bitmap instead of taking a background colour.
    const CRect box(0, 0, rect.Width(), rect.Height());
    const auto draw = [this, &box](CDC* pMemDC) { Draw(pMemDC, box); };
    const QImage onBlack = DrawnOn(pDC, box.Width(), box.Height(), RGB(0, 0, 0), draw);
    const QImage onWhite = DrawnOn(pDC, box.Width(), box.Height(), RGB(255, 255, 255), draw);
    m_nPreparedAngle = nAngle;
    SetRotation(nAngle);
    const QImage matted = Matted(onBlack, onWhite);
    if (matted.isNull())
        return;
    delete m_pAnimation;
    m_pAnimation = new Gdiplus::Bitmap(matted);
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
