/*
 * Keeps equally sized pictures side by side in one wide image, with a second strip of the same
 * shape as their mask. The Add functions prepare an image and a mask and pass them to appendStrip,
 * which widens both strips together; cell n starts at x = n * m_cx in each. Masked-out pixels are
 * stored black in the image and white in the mask, which DrawEx relies on. Changes to the strips
 * set m_bitmapsStale, and GetImageInfo rebuilds the CBitmap copies when it is set. The drag
 * functions hand a cell to DragImage and share one screen origin.
 */
#include "framework/listctrl/CImageList.h"

#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/listctrl/DragImage.h"
#include "framework/wnd/CWnd.h"

#include <QPainter>

IMPLEMENT_DYNAMIC(CImageList, CObject)

namespace {

constexpr QRgb kOpaque = 0xFF000000u;      // mask: the image shows
constexpr QRgb kTransparent = 0xFFFFFFFFu; // mask: the background shows

QRgb toRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

QImage rgb32(const QImage& src) { return src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32); }

} // namespace

CImageList::CImageList() = default;
CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
        return FALSE;
    DeleteImageList();
    m_cx = cx;
    m_cy = cy;
    m_flags = nFlags;
    m_grow = std::max(1, nGrow);
    (void)nInitial;
    return TRUE;
}

BOOL CImageList::Create(CBitmap* pBitmap, int cx, int nGrow, COLORREF crMask)
{
    const QImage* img = pBitmap ? pBitmap->GetImage() : nullptr;
    if (!img || img->isNull())
        return FALSE;
    // The bitmap is read as a single row of cells, so its height becomes the cell height. CLR_NONE
    // means no colour is transparent, and no mask is requested.
    if (!Create(cx, img->height(), crMask == CLR_NONE ? ILC_COLOR32 : (ILC_COLOR32 | ILC_MASK), 0, nGrow))
        return FALSE;
    return Add(pBitmap, crMask) >= 0;
}

BOOL CImageList::DeleteImageList()
{
    const bool had = m_cx > 0;
    m_cx = m_cy = 0;
    m_count = 0;
    m_flags = 0;
    m_images = QImage();
    m_masks = QImage();
    m_pImageBitmap.reset();
    m_pMaskBitmap.reset();
    m_bitmapsStale = true;
    return had ? TRUE : FALSE;
}

// Appends the whole cells that fit in image: a width of 50 with cells of 16 gives 3, and the last
// 2 columns are dropped. A strip narrower than one cell adds nothing, which the Add functions
// notice by the unchanged m_count and report as -1. Existing cells keep their indexes.
void CImageList::appendStrip(const QImage& image, const QImage& mask)
{
    const int n = image.width() / m_cx;
    if (n <= 0)
        return;
    QImage images(m_cx * (m_count + n), m_cy, QImage::Format_RGB32);
    QImage masks(images.size(), QImage::Format_RGB32);
    images.fill(Qt::black);
    masks.fill(Qt::black);
    {
        QPainter p(&images);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (!m_images.isNull())
            p.drawImage(0, 0, m_images);
        p.drawImage(m_cx * m_count, 0, image, 0, 0, m_cx * n, m_cy);
    }
    {
        QPainter p(&masks);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (!m_masks.isNull())
            p.drawImage(0, 0, m_masks);
        p.drawImage(m_cx * m_count, 0, mask, 0, 0, m_cx * n, m_cy);
    }
    m_images = images;
    m_masks = masks;
    m_count += n;
    m_bitmapsStale = true;
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    const QImage* img = pbmImage ? pbmImage->GetImage() : nullptr;
    if (!IsValid() || !img || img->isNull())
        return -1;
    // Brings the bitmap to the list's cell height: extra rows are cut off and missing ones padded.
    QImage image = rgb32(img->copy(0, 0, img->width(), m_cy));
    QImage mask(image.size(), QImage::Format_RGB32);
    mask.fill(kOpaque);
    if ((m_flags & ILC_MASK) && pbmMask && pbmMask->GetImage()) {
        const QImage m = rgb32(pbmMask->GetImage()->copy(0, 0, image.width(), m_cy));
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* ms = reinterpret_cast<const QRgb*>(m.constScanLine(y));
            QRgb* md = reinterpret_cast<QRgb*>(mask.scanLine(y));
            QRgb* id = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((ms[x] & 0x00FFFFFFu) != 0) { // white in the mask: transparent
                    md[x] = kTransparent;
                    // As a pixel value kOpaque is plain black. Masked pixels must be black so that
                    // the SRCPAINT step in DrawEx adds nothing to the background.
                    id[x] = kOpaque;
                }
            }
        }
    }
    const int first = m_count;
    appendStrip(image, mask);
    return m_count > first ? first : -1;
}

// Derives the mask from a key colour. The comparison is exact, so pixels of a nearly equal shade
// stay visible.
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    const QImage* img = pbmImage ? pbmImage->GetImage() : nullptr;
    if (!IsValid() || !img || img->isNull())
        return -1;
    QImage image = rgb32(img->copy(0, 0, img->width(), m_cy));
    QImage mask(image.size(), QImage::Format_RGB32);
    mask.fill(kOpaque);
    if ((m_flags & ILC_MASK) && crMask != CLR_NONE) {
        const QRgb key = toRgb(crMask) & 0x00FFFFFFu;
        for (int y = 0; y < image.height(); ++y) {
            QRgb* md = reinterpret_cast<QRgb*>(mask.scanLine(y));
            QRgb* id = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if ((id[x] & 0x00FFFFFFu) == key) {
                    md[x] = kTransparent;
                    id[x] = kOpaque;
                }
            }
        }
    }
    const int first = m_count;
    appendStrip(image, mask);
    return m_count > first ? first : -1;
}

int CImageList::Add(const QImage& icon)
{
    if (!IsValid() || icon.isNull())
        return -1;
    QImage src = icon.convertToFormat(QImage::Format_ARGB32);
    // An icon of another size is stretched to one cell without keeping its proportions, where the
    // bitmap versions cut or pad.
    if (src.size() != QSize(m_cx, m_cy))
        src = src.scaled(m_cx, m_cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage image(m_cx, m_cy, QImage::Format_RGB32);
    QImage mask(m_cx, m_cy, QImage::Format_RGB32);
    for (int y = 0; y < m_cy; ++y) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* id = reinterpret_cast<QRgb*>(image.scanLine(y));
        QRgb* md = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < m_cx; ++x) {
            // The mask only knows shown or hidden, so partial alpha is cut at the middle: 128
            // shows, 127 vanishes. Without ILC_MASK every pixel is kept, whatever its alpha.
            const bool opaque = qAlpha(s[x]) >= 128 || !(m_flags & ILC_MASK);
            id[x] = opaque ? (s[x] | kOpaque) : kOpaque;
            md[x] = opaque ? kOpaque : kTransparent;
        }
    }
    const int first = m_count;
    appendStrip(image, mask);
    return m_count > first ? first : -1;
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    if (nImage < 0 || nImage >= m_count)
        return FALSE;
    // A temporary list with the same cell size and flags gives the new picture the same masking as
    // Add. Only its first cell is copied over, and a failed Add leaves this list untouched.
    CImageList one;
    one.Create(m_cx, m_cy, m_flags, 1, 1);
    if (one.Add(pbmImage, pbmMask) < 0)
        return FALSE;
    QPainter pi(&m_images);
    pi.setCompositionMode(QPainter::CompositionMode_Source);
    pi.drawImage(nImage * m_cx, 0, one.m_images, 0, 0, m_cx, m_cy);
    QPainter pm(&m_masks);
    pm.setCompositionMode(QPainter::CompositionMode_Source);
    pm.drawImage(nImage * m_cx, 0, one.m_masks, 0, 0, m_cx, m_cy);
    m_bitmapsStale = true;
    return TRUE;
}

int CImageList::Replace(int nImage, const QImage& icon)
{
    if (nImage < 0)
        return Add(icon);
    if (nImage >= m_count)
        return -1;
    CImageList one;
    one.Create(m_cx, m_cy, m_flags, 1, 1);
    if (one.Add(icon) < 0)
        return -1;
    QPainter pi(&m_images);
    pi.setCompositionMode(QPainter::CompositionMode_Source);
    pi.drawImage(nImage * m_cx, 0, one.m_images, 0, 0, m_cx, m_cy);
    QPainter pm(&m_masks);
    pm.setCompositionMode(QPainter::CompositionMode_Source);
    pm.drawImage(nImage * m_cx, 0, one.m_masks, 0, 0, m_cx, m_cy);
    m_bitmapsStale = true;
    return nImage;
}

BOOL CImageList::Remove(int nImage)
{
    if (!IsValid())
        return FALSE;
    if (nImage == -1) {
        m_count = 0;
        m_images = QImage();
        m_masks = QImage();
        m_bitmapsStale = true;
        return TRUE;
    }
    if (nImage < 0 || nImage >= m_count)
        return FALSE;
    const int n = m_count - 1;
    // A QImage without width is null and cannot be painted on, so the last image goes through the
    // remove-all path, which keeps the cell size.
    if (n == 0)
        return Remove(-1);
    QImage images(m_cx * n, m_cy, QImage::Format_RGB32);
    QImage masks(m_cx * n, m_cy, QImage::Format_RGB32);
    for (auto [dst, src] : {std::pair<QImage*, const QImage*>{&images, &m_images}, {&masks, &m_masks}}) {
        QPainter p(dst);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // The cells before the removed one stay and those after it move one place left. With 4
        // images and nImage 1, cell 0 stays and cells 2 and 3 become 1 and 2.
        p.drawImage(0, 0, *src, 0, 0, nImage * m_cx, m_cy);
        p.drawImage(nImage * m_cx, 0, *src, (nImage + 1) * m_cx, 0, (n - nImage) * m_cx, m_cy);
    }
    m_images = images;
    m_masks = masks;
    m_count = n;
    m_bitmapsStale = true;
    return TRUE;
}

BOOL CImageList::SetImageCount(UINT uNewCount)
{
    if (!IsValid() || uNewCount > 65536)
        return FALSE;
    const int n = int(uNewCount);
    if (n < m_count) {
        while (m_count > n)
            Remove(m_count - 1);
        return TRUE;
    }
    if (n > m_count) {
        // New cells are black and opaque until Replace fills them. Adding them as one strip
        // reallocates the images only once.
        QImage blank(m_cx * (n - m_count), m_cy, QImage::Format_RGB32);
        blank.fill(Qt::black);
        QImage mask(blank.size(), QImage::Format_RGB32);
        mask.fill(kOpaque);
        appendStrip(blank, mask);
    }
    return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    const COLORREF old = m_bkColor;
    m_bkColor = cr;
    return old;
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const
{
    return DrawEx(pDC, nImage, pt, SIZE{0, 0}, CLR_DEFAULT, CLR_DEFAULT, nStyle);
}

BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle) const
{
    if (!pDC || nImage < 0 || nImage >= m_count)
        return FALSE;
    // A smaller size crops and a larger one is capped; nothing is scaled. With 16-pixel cells, 8
    // draws the left 8 columns and 40 draws 16.
    const int cx = sz.cx > 0 ? std::min<int>(sz.cx, m_cx) : m_cx;
    const int cy = sz.cy > 0 ? std::min<int>(sz.cy, m_cy) : m_cy;
    const int sx = nImage * m_cx;
    const bool masked = (m_flags & ILC_MASK) != 0;

    if (nStyle & ILD_MASK) {
        pDC->StretchImage(pt.x, pt.y, cx, cy, m_masks, sx, 0, cx, cy, SRCCOPY);
        return TRUE;
    }

    QImage image = m_images.copy(sx, 0, cx, cy);
    const QImage mask = m_masks.copy(sx, 0, cx, cy);
    if (nStyle & (ILD_BLEND50 | ILD_BLEND25)) {
        // Blended with the highlight colour where the image is opaque.
        const COLORREF fg = (clrFg == CLR_DEFAULT || clrFg == CLR_NONE) ? kHighlight : clrFg;
        const int a = (nStyle & ILD_BLEND50) ? 128 : 64;
        const int fr = GetRValue(fg), fgc = GetGValue(fg), fb = GetBValue(fg);
        for (int y = 0; y < cy; ++y) {
            QRgb* p = reinterpret_cast<QRgb*>(image.scanLine(y));
            const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < cx; ++x) {
                // Masked pixels have to stay black: a blended one would tint the background in the
                // SRCPAINT step below.
                if (masked && (m[x] & 0x00FFFFFFu))
                    continue;
                // The weights add up to 256, so the shift by 8 restores the range. For a channel
                // of 100 and a highlight of 200, ILD_BLEND50 gives 150 and ILD_BLEND25 gives 125.
                p[x] = qRgb((qRed(p[x]) * (256 - a) + fr * a) >> 8, (qGreen(p[x]) * (256 - a) + fgc * a) >> 8,
                            (qBlue(p[x]) * (256 - a) + fb * a) >> 8);
            }
        }
    }

    COLORREF bk = clrBk == CLR_DEFAULT ? m_bkColor : clrBk;
    // The style overrides both the colour passed in and the list's own background.
    if (nStyle & ILD_TRANSPARENT)
        bk = CLR_NONE;
    if (!masked) {
        pDC->StretchImage(pt.x, pt.y, cx, cy, image, 0, 0, cx, cy, SRCCOPY);
        return TRUE;
    }
    if (bk != CLR_NONE) {
        // Masked pixels take the background colour.
        const QRgb b = toRgb(bk);
        for (int y = 0; y < cy; ++y) {
            QRgb* p = reinterpret_cast<QRgb*>(image.scanLine(y));
            const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < cx; ++x)
                if (m[x] & 0x00FFFFFFu)
                    p[x] = b;
        }
        pDC->StretchImage(pt.x, pt.y, cx, cy, image, 0, 0, cx, cy, SRCCOPY);
        return TRUE;
    }
    // The AND blackens the destination under opaque pixels and keeps it under white mask pixels;
    // the OR then puts the image into the blackened places. In the reverse order the AND would
    // wipe the image out again.
    pDC->StretchImage(pt.x, pt.y, cx, cy, mask, 0, 0, cx, cy, SRCAND);
    pDC->StretchImage(pt.x, pt.y, cx, cy, image, 0, 0, cx, cy, SRCPAINT);
    return TRUE;
}

// Replaces the CBitmap copies if the strips have changed since the last call. The old bitmaps are
// destroyed, so pointers from an earlier GetImageInfo must not be used after a change and a new
// call.
void CImageList::syncBitmaps() const
{
    if (!m_bitmapsStale)
        return;
    m_bitmapsStale = false;
    m_pImageBitmap = std::make_unique<CBitmap>();
    m_pMaskBitmap.reset();
    if (m_images.isNull())
        return;
    m_pImageBitmap->CreateFromImage(m_images);
    if (m_flags & ILC_MASK) {
        m_pMaskBitmap = std::make_unique<CBitmap>();
        m_pMaskBitmap->CreateFromImage(m_masks);
    }
}

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
{
    if (!pImageInfo || nImage < 0 || nImage >= m_count)
        return FALSE;
    syncBitmaps();
    // The bitmaps stay owned by the list, and hbmMask is null without ILC_MASK. rcImage locates
    // the cell in the whole strip: with 16-pixel cells, image 2 spans x 32 to 48.
    pImageInfo->hbmImage = m_pImageBitmap.get();
    pImageInfo->hbmMask = m_pMaskBitmap.get();
    pImageInfo->rcImage = RECT{nImage * m_cx, 0, (nImage + 1) * m_cx, m_cy};
    return TRUE;
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const
{
    if (!IsValid())
        return FALSE;
    if (cx)
        *cx = m_cx;
    if (cy)
        *cy = m_cy;
    return TRUE;
}

QImage CImageList::GetImage(int nImage) const
{
    if (nImage < 0 || nImage >= m_count)
        return QImage();
    QImage out = m_images.copy(nImage * m_cx, 0, m_cx, m_cy).convertToFormat(QImage::Format_ARGB32);
    if (m_flags & ILC_MASK) {
        for (int y = 0; y < m_cy; ++y) {
            // The copy holds one cell while the mask line covers the whole strip, so only the mask
            // pointer is moved to the cell.
            QRgb* p = reinterpret_cast<QRgb*>(out.scanLine(y));
            const QRgb* m = reinterpret_cast<const QRgb*>(m_masks.constScanLine(y)) + nImage * m_cx;
            for (int x = 0; x < m_cx; ++x)
                if (m[x] & 0x00FFFFFFu)
                    p[x] = 0;
        }
    }
    return out;
}

// ---- the drag picture ----------------------------------------------------------------------------

namespace {

// The lock window's top-left corner on the screen, where drag points are counted from.
QPoint g_dragOrigin;

} // namespace

BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    if (nImage < 0 || nImage >= m_count)
        return FALSE;
    return DragImage::Begin(GetImage(nImage), QPoint(ptHotSpot.x, ptHotSpot.y));
}

// Sets the origin that DragMove adds to its points, so it has to be called first. The origin is
// the corner of the whole window, frame included; without a window, points are screen coordinates.
// A window at (200, 100) and a point (15, 20) give (215, 120).
BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    g_dragOrigin = QPoint();
    if (pWndLock && pWndLock->GetSafeHwnd()) {
        CRect window;
        pWndLock->GetWindowRect(&window);
        g_dragOrigin = QPoint(window.left, window.top);
    }
    return DragImage::ShowAt(g_dragOrigin + QPoint(point.x, point.y));
}

BOOL CImageList::DragMove(CPoint pt) { return DragImage::MoveTo(g_dragOrigin + QPoint(pt.x, pt.y)); }

BOOL CImageList::DragShowNolock(BOOL bShow) { return DragImage::Show(bShow); }

// Hides the picture without ending the drag, which is left to EndDrag.
BOOL CImageList::DragLeave(CWnd*) { return DragImage::Show(false); }

void CImageList::EndDrag() { DragImage::End(); }
