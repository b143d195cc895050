// CDC: kinds, device capabilities, mapping, object selection, modes, the state stack and clipping.
// The drawing calls are in CDCDraw.cpp.
#include "framework/dc/CDC.h"

#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiObjectData.h"
#include "framework/dc/VectorTarget.h"

#include <QImage>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using i64 = long long;

// Device coordinates are kept within +-2^29 so that sizes and sums of them stay in range.
constexpr long long kDeviceLimit = 1LL << 29;

// The limit leaves room to add two clamped values: 2^29 + 2^29 is 2^30, which still fits in an
// int.
int clampInt(long long v)
{
    return int(std::clamp<long long>(v, -kDeviceLimit, kDeviceLimit));
}

// a / b rounded to nearest, halves upward (GDI's conversion of its fixed-point results).
int roundDiv(long long a, long long b)
{
    // Computes floor((2a + b) / 2b) with b made positive. C++ division truncates toward zero, so a
    // negative quotient with a remainder is lowered by one. -3 / 2 gives -4 / 4 = -1 (the half
    // goes up), and -5 / 3 gives -7 / 6, which truncates to -1 and becomes -2. b must not be zero.
    __int128 n = a, d = b;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 num = 2 * n + d, den = 2 * d;
    __int128 q = num / den;
    if (num % den != 0 && num < 0)
        --q;
    if (q > kDeviceLimit)
        q = kDeviceLimit;
    if (q < -kDeviceLimit)
        q = -kDeviceLimit;
    return int(q);
}

// One rectangle is simple, several are complex.
int regionType(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The drawing surface must have four bytes per pixel; AttachImage converts other formats.
bool is32Bit(const QImage& img)
{
    return img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32 ||
           img.format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

// ---- construction and kinds ----------------------------------------------------------------------

CDC::CDC()
{
    initState();
}

CDC::CDC(QImage* pTarget)
{
    initState();
    AttachImage(pTarget);
}

// The bitmap may outlive this DC, and SelectData refuses a bitmap whose selectedIn names another
// DC, so the mark has to be taken off here.
CDC::~CDC()
{
    if (m_s.bitmap && m_s.bitmap->type == OBJ_BITMAP) {
        auto* b = static_cast<GdiBitmapData*>(m_s.bitmap.get());
        if (b->selectedIn == this)
            b->selectedIn = nullptr;
    }
}

// Puts the default state back with the stock pen, brush and font selected, and forgets the saved
// states. The surface and the memory flag are not touched; callers set those themselves.
void CDC::initState()
{
    m_s = State();
    m_s.pen = gdi::stockObject(BLACK_PEN);
    m_s.brush = gdi::stockObject(WHITE_BRUSH);
    m_s.font = gdi::stockObject(SYSTEM_FONT);
    m_saved.clear();
    clipChanged();
}

CDC* CDC::FromHandle(HDC hDC)
{
    // The handle is simply the address of the CDC, so it is valid only while that object lives.
    return reinterpret_cast<CDC*>(hDC);
}

HDC CDC::GetSafeHdc() const
{
    // A DC with no surface that is not a memory DC has no handle yet.
    return (m_pSurface || m_bMemory) ? reinterpret_cast<HDC>(const_cast<CDC*>(this)) : nullptr;
}

// The DC keeps the pointer and draws into the caller's image, which must therefore outlive the
// attachment. An image in another format is converted in place, so the caller sees its format
// change.
BOOL CDC::AttachImage(QImage* pTarget)
{
    if (!pTarget || pTarget->isNull() || m_bMemory)
        return FALSE;
    if (!is32Bit(*pTarget))
        pTarget->convertTo(QImage::Format_RGB32);
    if (!is32Bit(*pTarget))
        return FALSE;
    SetSurface(pTarget);
    return TRUE;
}

QImage* CDC::DetachImage()
{
    // A memory DC's surface belongs to its bitmap or its scratch image and is not given away.
    if (m_bMemory)
        return nullptr;
    QImage* p = m_pSurface;
    SetSurface(nullptr);
    return p;
}

void CDC::SetSurface(QImage* pSurface)
{
    m_pSurface = pSurface;
    // The surface bounds are part of the clip, so a new surface needs the clip list rebuilt.
    clipChanged();
}

void CDC::SetSystemClip(const QRegion* pRegion)
{
    // The region is kept by pointer and read again whenever the clip list is rebuilt, so it must
    // stay alive while it is set.
    m_pSystemClip = pRegion;
    clipChanged();
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // A DC that already has a surface or is a memory DC must be released first.
    if (m_pSurface || m_bMemory)
        return FALSE;
    initState();
    m_bMemory = true;
    if (pDC) {
        m_nLogPixelsX = pDC->GetDeviceCaps(LOGPIXELSX);
        m_nLogPixelsY = pDC->GetDeviceCaps(LOGPIXELSY);
    }
    // The stock bitmap counts as selected, but drawing goes to a private 1 x 1 scratch image, so
    // DCs do not draw on the stock bitmap they share.
    m_s.bitmap = gdi::stockObject(STOCK_DEFAULT_BITMAP);
    m_pScratch = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    m_pScratch->fill(0xFF000000u);
    SetSurface(m_pScratch.get());
    return TRUE;
}

// Works for a memory DC and for one with an attached image; the image itself is left to its owner.
BOOL CDC::DeleteDC()
{
    if (!m_pSurface && !m_bMemory)
        return FALSE;
    // This has to happen before initState, which drops the reference to the bitmap.
    if (m_s.bitmap && m_s.bitmap->type == OBJ_BITMAP) {
        auto* b = static_cast<GdiBitmapData*>(m_s.bitmap.get());
        if (b->selectedIn == this)
            b->selectedIn = nullptr;
    }
    m_bMemory = false;
    // The surface may be the scratch image, so it is cleared before that image is freed.
    SetSurface(nullptr);
    m_pScratch.reset();
    initState();
    return TRUE;
}

QRect CDC::surfaceRect() const
{
    return m_pSurface ? QRect(0, 0, m_pSurface->width(), m_pSurface->height()) : QRect();
}

bool CDC::surfaceMono() const
{
    // True for a fresh memory DC if the stock bitmap is monochrome, since the depth is read from
    // the selected bitmap and not from the surface.
    return m_bMemory && m_s.bitmap && static_cast<const GdiBitmapData*>(m_s.bitmap.get())->bitsPixel == 1;
}

// Sizes come from the surface and are 0 without one; most other answers are fixed.
int CDC::GetDeviceCaps(int nIndex) const
{
    const QRect r = surfaceRect();
    switch (nIndex) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES:
    case DESKTOPHORZRES: return r.width();
    case VERTRES:
    case DESKTOPVERTRES: return r.height();
    // Millimetres from pixels, at 25.4 to the inch: 960 pixels at 96 per inch give 960 * 254 / 960
    // = 254.
    case HORZSIZE: return MulDiv(r.width(), 254, m_nLogPixelsX * 10);
    case VERTSIZE: return MulDiv(r.height(), 254, m_nLogPixelsY * 10);
    case LOGPIXELSX: return m_nLogPixelsX;
    case LOGPIXELSY: return m_nLogPixelsY;
    // CBitmap::CreateCompatibleBitmap reads this to choose between 1 and 32 bits.
    case BITSPIXEL: return surfaceMono() ? 1 : 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    default: return 0;
    }
}

// The same mapping as toDevice, (logical - window origin) * viewport extent / window extent +
// viewport origin, but without rounding or clamping. It relies on the window extents never being
// zero.
QTransform CDC::GetDeviceTransform() const
{
    const double sx = double(m_s.vpExt.cx) / double(m_s.winExt.cx);
    const double sy = double(m_s.vpExt.cy) / double(m_s.winExt.cy);
    return QTransform(sx, 0, 0, sy, m_s.vpOrg.x - m_s.winOrg.x * sx, m_s.vpOrg.y - m_s.winOrg.y * sy);
}

// The area that can be drawn on: the surface, cut by the selected clip region if there is one,
// then by the system clip. The list is kept until m_clipCacheValid is false again, so code that
// changes one of these three must call clipChanged.
const std::vector<QRect>& CDC::clipRects() const
{
    if (!m_clipCacheValid) {
        QRegion r(surfaceRect());
        if (m_s.hasClip)
            r &= m_s.clip;
        if (m_pSystemClip)
            r &= *m_pSystemClip;
        m_clipCache.assign(r.begin(), r.end());
        m_clipCacheValid = true;
    }
    return m_clipCache;
}

QRegion CDC::GetDeviceClipRegion() const
{
    const std::vector<QRect>& rects = clipRects();
    QRegion r;
    // setRects needs rectangles sorted in bands without overlap, which holds because the list was
    // taken from a QRegion.
    if (!rects.empty())
        r.setRects(rects.data(), int(rects.size()));
    return r;
}

void CDC::SurfaceWritten(const QRect& rcDevice)
{
    // The written area is cut to the bounding box of the clip before the vector target patches it.
    if (m_pVector)
        m_pVector->Patch(rcDevice & GetDeviceClipRegion().boundingRect());
}

// ---- mapping -----------------------------------------------------------------------------------------

CPoint CDC::toDevice(int x, int y) const
{
    // The distance from the window origin is scaled and rounded first, and the viewport origin is
    // added after. In MM_LOMETRIC at 96 pixels per inch, y = 100 gives 100 * -96 / 254 = -37.8, so
    // -38.
    const int dx = roundDiv((i64(x) - m_s.winOrg.x) * m_s.vpExt.cx, m_s.winExt.cx);
    const int dy = roundDiv((i64(y) - m_s.winOrg.y) * m_s.vpExt.cy, m_s.winExt.cy);
    return CPoint(clampInt(i64(dx) + m_s.vpOrg.x), clampInt(i64(dy) + m_s.vpOrg.y));
}

CPoint CDC::toLogical(int x, int y) const
{
    // The inverse of toDevice up to rounding. With the same mode, logical 100 maps to device 38,
    // and 38 maps back to 38 * 254 / 96 = 100.5, so 101.
    const int lx = roundDiv((i64(x) - m_s.vpOrg.x) * m_s.winExt.cx, m_s.vpExt.cx);
    const int ly = roundDiv((i64(y) - m_s.vpOrg.y) * m_s.winExt.cy, m_s.vpExt.cy);
    return CPoint(clampInt(i64(lx) + m_s.winOrg.x), clampInt(i64(ly) + m_s.winOrg.y));
}

CRect CDC::toDeviceRect(int l, int t, int r, int b) const
{
    CRect d(toDevice(l, t), toDevice(r, b));
    // In modes where y grows upward the mapped top lies below the mapped bottom, so the corners
    // are put in order.
    d.NormalizeRect();
    return d;
}

int CDC::deviceWidth(int logical) const
{
    // Uses the horizontal scale only. MulDiv answers -1 on overflow, which is turned into the
    // largest int.
    const int w = MulDiv(std::abs(logical), std::abs(m_s.vpExt.cx), std::abs(m_s.winExt.cx));
    return w < 0 ? std::numeric_limits<int>::max() : w;
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    for (int i = 0; lpPoints && i < nCount; ++i)
        lpPoints[i] = toDevice(lpPoints[i].x, lpPoints[i].y);
}

void CDC::LPtoDP(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // The corners are mapped one by one and not put in order, so a mode with y growing upward can
    // give a bottom smaller than its top.
    const CPoint a = toDevice(lpRect->left, lpRect->top), b = toDevice(lpRect->right, lpRect->bottom);
    *lpRect = RECT{a.x, a.y, b.x, b.y};
}

void CDC::LPtoDP(LPSIZE lpSize) const
{
    if (!lpSize)
        return;
    // A size has no origin, and absolute extents keep an axis flip from changing its sign.
    lpSize->cx = MulDiv(lpSize->cx, std::abs(m_s.vpExt.cx), std::abs(m_s.winExt.cx));
    lpSize->cy = MulDiv(lpSize->cy, std::abs(m_s.vpExt.cy), std::abs(m_s.winExt.cy));
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    for (int i = 0; lpPoints && i < nCount; ++i)
        lpPoints[i] = toLogical(lpPoints[i].x, lpPoints[i].y);
}

void CDC::DPtoLP(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    const CPoint a = toLogical(lpRect->left, lpRect->top), b = toLogical(lpRect->right, lpRect->bottom);
    *lpRect = RECT{a.x, a.y, b.x, b.y};
}

void CDC::DPtoLP(LPSIZE lpSize) const
{
    if (!lpSize)
        return;
    lpSize->cx = MulDiv(lpSize->cx, std::abs(m_s.winExt.cx), std::abs(m_s.vpExt.cx));
    lpSize->cy = MulDiv(lpSize->cy, std::abs(m_s.winExt.cy), std::abs(m_s.vpExt.cy));
}

int CDC::SetMapMode(int nMapMode)
{
    if (nMapMode < MM_TEXT || nMapMode > MM_ANISOTROPIC)
        return 0;
    const int old = m_s.mapMode;
    // Setting the same scalable mode again must keep the extents the caller has chosen.
    if (nMapMode == old && (nMapMode == MM_ISOTROPIC || nMapMode == MM_ANISOTROPIC))
        return old;
    // The metric and English modes use exact ratios to the DC's pixels per inch, y growing upward.
    auto fixed = [this](int perInch) {
        // perInch is the number of logical units in one inch, so 254 units of MM_LOMETRIC cover
        // m_nLogPixelsX pixels. The negative height makes y grow upward.
        m_s.winExt = CSize(perInch, perInch);
        m_s.vpExt = CSize(m_nLogPixelsX, -m_nLogPixelsY);
    };
    switch (nMapMode) {
    case MM_TEXT:
        m_s.winExt = CSize(1, 1);
        m_s.vpExt = CSize(1, 1);
        break;
    case MM_LOMETRIC:
    // The isotropic mode starts from the MM_LOMETRIC extents until the caller sets its own.
    case MM_ISOTROPIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    // Keeps the extents of the mode before it; the origins are kept in each mode.
    case MM_ANISOTROPIC: break;
    }
    m_s.mapMode = nMapMode;
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    const CPoint old = m_s.winOrg;
    m_s.winOrg = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    const CPoint old = m_s.winOrg;
    m_s.winOrg = CPoint(clampInt(i64(old.x) + nWidth), clampInt(i64(old.y) + nHeight));
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint old = m_s.vpOrg;
    m_s.vpOrg = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    const CPoint old = m_s.vpOrg;
    m_s.vpOrg = CPoint(clampInt(i64(old.x) + nWidth), clampInt(i64(old.y) + nHeight));
    return old;
}

void CDC::fixIsotropic()
{
    // Logical units get the same physical size on both axes: the larger one shrinks.
    const double xdim = std::abs(double(m_s.vpExt.cx) / (double(m_nLogPixelsX) * m_s.winExt.cx));
    // Each value is the physical size of one logical unit, in inches. With 96 pixels per inch, a
    // window of 100 x 100 and a viewport of 200 x 100, x is twice y, so the viewport width becomes
    // floor(200 * 0.5 + 0.5) = 100.
    const double ydim = std::abs(double(m_s.vpExt.cy) / (double(m_nLogPixelsY) * m_s.winExt.cy));
    if (xdim > ydim) {
        // An extent rounded down to 0 would later be a divisor, so it becomes 1 or -1, keeping the
        // direction of the axis.
        const int minimum = m_s.vpExt.cx >= 0 ? 1 : -1;
        m_s.vpExt.cx = int(std::floor(m_s.vpExt.cx * ydim / xdim + 0.5));
        if (!m_s.vpExt.cx)
            m_s.vpExt.cx = minimum;
    } else if (ydim > xdim) {
        const int minimum = m_s.vpExt.cy >= 0 ? 1 : -1;
        m_s.vpExt.cy = int(std::floor(m_s.vpExt.cy * xdim / ydim + 0.5));
        if (!m_s.vpExt.cy)
            m_s.vpExt.cy = minimum;
    }
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    // The old extent is returned even when the call changes nothing, so the result does not tell
    // success.
    const CSize old = m_s.winExt;
    if (m_s.mapMode != MM_ISOTROPIC && m_s.mapMode != MM_ANISOTROPIC)
        return old;
    // A zero extent would make the mapping divide by zero.
    if (cx == 0 || cy == 0)
        return old;
    m_s.winExt = CSize(cx, cy);
    if (m_s.mapMode == MM_ISOTROPIC)
        fixIsotropic();
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    const CSize old = m_s.vpExt;
    if (m_s.mapMode != MM_ISOTROPIC && m_s.mapMode != MM_ANISOTROPIC)
        return old;
    if (cx == 0 || cy == 0)
        return old;
    m_s.vpExt = CSize(cx, cy);
    // The value stored may be smaller than the one asked for, because one axis is shrunk to match
    // the other.
    if (m_s.mapMode == MM_ISOTROPIC)
        fixIsotropic();
    return old;
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    const CSize old = m_s.winExt;
    if ((m_s.mapMode != MM_ISOTROPIC && m_s.mapMode != MM_ANISOTROPIC) || !xNum || !xDenom || !yNum || !yDenom)
        return old;
    // The product is formed in 64 bits and the division truncates: 5 * 1 / 2 gives 2.
    const long long cx = i64(old.cx) * xNum / xDenom, cy = i64(old.cy) * yNum / yDenom;
    // Scaling that would reach zero, such as 1 * 1 / 2, is ignored for both axes.
    if (cx == 0 || cy == 0)
        return old;
    m_s.winExt = CSize(clampInt(cx), clampInt(cy));
    if (m_s.mapMode == MM_ISOTROPIC)
        fixIsotropic();
    return old;
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    const CSize old = m_s.vpExt;
    if ((m_s.mapMode != MM_ISOTROPIC && m_s.mapMode != MM_ANISOTROPIC) || !xNum || !xDenom || !yNum || !yDenom)
        return old;
    // Truncates and rejects zero as ScaleWindowExt does, here on the viewport.
    const long long cx = i64(old.cx) * xNum / xDenom, cy = i64(old.cy) * yNum / yDenom;
    if (cx == 0 || cy == 0)
        return old;
    m_s.vpExt = CSize(clampInt(cx), clampInt(cy));
    if (m_s.mapMode == MM_ISOTROPIC)
        fixIsotropic();
    return old;
}

// ---- objects -----------------------------------------------------------------------------------------

std::shared_ptr<GdiObjectData> CDC::SelectData(const std::shared_ptr<GdiObjectData>& data)
{
    if (!data)
        return nullptr;
    // The object type picks the slot, and the slot's former object is returned so that the caller
    // can select it back. The state holds a shared reference, so a selected object's data stays
    // alive even if its wrapper goes away.
    std::shared_ptr<GdiObjectData> prev;
    switch (data->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        prev = m_s.pen;
        m_s.pen = data;
        break;
    case OBJ_BRUSH:
        prev = m_s.brush;
        m_s.brush = data;
        break;
    case OBJ_FONT:
        prev = m_s.font;
        m_s.font = data;
        break;
    case OBJ_BITMAP: {
        // Only a memory DC takes a bitmap, and a bitmap is in one DC at a time.
        if (!m_bMemory)
            return nullptr;
        auto* b = static_cast<GdiBitmapData*>(data.get());
        // Selecting the bitmap this DC already holds is allowed.
        if (b->selectedIn && b->selectedIn != this)
            return nullptr;
        prev = m_s.bitmap;
        // The previous bitmap is released so that another DC may take it; reselecting the same one
        // must not clear its mark.
        if (prev && prev != data) {
            auto* pb = static_cast<GdiBitmapData*>(prev.get());
            if (pb->selectedIn == this)
                pb->selectedIn = nullptr;
        }
        m_s.bitmap = data;
        // Stock bitmaps are never marked as taken, and drawing on them is sent to the scratch
        // image.
        if (b->stock) {
            SetSurface(m_pScratch.get());
        } else {
            b->selectedIn = this;
            // From here on, drawing changes the bitmap's own pixels.
            SetSurface(&b->image);
        }
        break;
    }
    default:
        return nullptr;
    }
    return prev;
}

CGdiObject* CDC::wrapperOf(const std::shared_ptr<GdiObjectData>& data) const
{
    return CGdiObject::FromData(data);
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    std::shared_ptr<GdiObjectData> data = gdi::lookupObject(hObject);
    if (!data)
        return nullptr;
    // A region is not kept as a selected object: its shape is copied into the clip, and the result
    // is the region type cast to a handle, not a previous object.
    if (data->type == OBJ_REGION) {
        CRgn rgn;
        rgn.CreateFromRegion(static_cast<GdiRgnData*>(data.get())->region);
        return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(&rgn, RGN_COPY)));
    }
    return SelectData(data).get();
}

CPen* CDC::SelectObject(CPen* pPen)
{
    if (!pPen || !pPen->GetData())
        return nullptr;
    // The cast to CPen holds because SelectData returns what was in the pen slot.
    return static_cast<CPen*>(wrapperOf(SelectData(pPen->GetData())));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    if (!pBrush || !pBrush->GetData())
        return nullptr;
    return static_cast<CBrush*>(wrapperOf(SelectData(pBrush->GetData())));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    if (!pFont || !pFont->GetData())
        return nullptr;
    return static_cast<CFont*>(wrapperOf(SelectData(pFont->GetData())));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (!pBitmap || !pBitmap->GetData())
        return nullptr;
    return static_cast<CBitmap*>(wrapperOf(SelectData(pBitmap->GetData())));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (!pObject || !pObject->GetData())
        return nullptr;
    // For a region the answer is a region type, which does not fit this return type; the CRgn
    // overload handles it.
    if (pObject->GetData()->type == OBJ_REGION)
        return nullptr;
    return wrapperOf(SelectData(pObject->GetData()));
}

int CDC::SelectObject(CRgn* pRgn)
{
    return SelectClipRgn(pRgn, RGN_COPY);
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    // Bitmaps are refused both by index and by type, so a stock bitmap cannot be selected through
    // this call.
    if (nIndex == STOCK_DEFAULT_BITMAP)
        return nullptr;
    std::shared_ptr<GdiObjectData> data = gdi::stockObject(nIndex);
    if (!data || data->type == OBJ_BITMAP)
        return nullptr;
    return wrapperOf(SelectData(data));
}

CPen* CDC::GetCurrentPen() const
{
    return static_cast<CPen*>(wrapperOf(m_s.pen));
}

CBrush* CDC::GetCurrentBrush() const
{
    return static_cast<CBrush*>(wrapperOf(m_s.brush));
}

CFont* CDC::GetCurrentFont() const
{
    return static_cast<CFont*>(wrapperOf(m_s.font));
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return static_cast<CBitmap*>(wrapperOf(m_s.bitmap));
}

const LOGFONTW& CDC::GetCurrentLogFont() const
{
    // The reference points into the selected font's data, so copy it before selecting another
    // font.
    return static_cast<const GdiFontData*>(m_s.font.get())->logfont;
}

// ---- colours and modes ----------------------------------------------------------------------------------

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    const COLORREF old = m_s.bkColor;
    m_s.bkColor = crColor;
    return old;
}

int CDC::SetBkMode(int nBkMode)
{
    // An unknown mode returns 0 and changes nothing; the other setters that check a mode do the
    // same.
    if (nBkMode != TRANSPARENT && nBkMode != OPAQUE)
        return 0;
    const int old = m_s.bkMode;
    m_s.bkMode = nBkMode;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    const COLORREF old = m_s.textColor;
    m_s.textColor = crColor;
    return old;
}

int CDC::SetROP2(int nDrawMode)
{
    // The valid modes form one unbroken range, so two comparisons are enough.
    if (nDrawMode < R2_BLACK || nDrawMode > R2_LAST)
        return 0;
    const int old = m_s.rop2;
    m_s.rop2 = nDrawMode;
    return old;
}

int CDC::SetPolyFillMode(int nPolyFillMode)
{
    if (nPolyFillMode != ALTERNATE && nPolyFillMode != WINDING)
        return 0;
    const int old = m_s.polyFillMode;
    m_s.polyFillMode = nPolyFillMode;
    return old;
}

int CDC::SetStretchBltMode(int nStretchMode)
{
    if (nStretchMode < BLACKONWHITE || nStretchMode > HALFTONE)
        return 0;
    const int old = m_s.stretchMode;
    m_s.stretchMode = nStretchMode;
    return old;
}

int CDC::SetArcDirection(int nArcDirection)
{
    if (nArcDirection != AD_COUNTERCLOCKWISE && nArcDirection != AD_CLOCKWISE)
        return 0;
    const int old = m_s.arcDirection;
    m_s.arcDirection = nArcDirection;
    return old;
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    const CPoint old = m_s.brushOrg;
    m_s.brushOrg = CPoint(x, y);
    return old;
}

UINT CDC::SetTextAlign(UINT nFlags)
{
    const UINT old = m_s.textAlign;
    // The flags are stored unchecked.
    m_s.textAlign = nFlags;
    return old;
}

int CDC::SetTextCharacterExtra(int nCharExtra)
{
    const int old = m_s.charExtra;
    m_s.charExtra = nCharExtra;
    return old;
}

int CDC::SetGraphicsMode(int nMode)
{
    // Only the compatible mode is accepted, so there is nothing to store.
    return nMode == GM_COMPATIBLE ? GM_COMPATIBLE : 0;
}

// ---- state stack -----------------------------------------------------------------------------------------

int CDC::SaveDC()
{
    // The copy shares the selected objects, which keeps them alive while saved. The number
    // returned counts from 1 and can be passed to RestoreDC.
    m_saved.push_back(m_s);
    return int(m_saved.size());
}

// A positive number names a saved state and a negative one counts back from the newest. With three
// states saved, -1 and 3 both give index 2, while 1 gives index 0 and also discards the two newer
// ones.
BOOL CDC::RestoreDC(int nSavedDC)
{
    const long long n = i64(m_saved.size());
    long long idx;
    if (nSavedDC < 0)
        idx = n + nSavedDC;
    else if (nSavedDC > 0)
        idx = nSavedDC - 1;
    else
        return FALSE;
    if (idx < 0 || idx >= n)
        return FALSE;
    // Held separately because the next line replaces the state, and the old bitmap must still be
    // released afterwards.
    const std::shared_ptr<GdiObjectData> oldBitmap = m_s.bitmap;
    m_s = std::move(m_saved[size_t(idx)]);
    // Drops the restored entry and all newer ones.
    m_saved.resize(size_t(idx));
    // The surface follows the bitmap, so it changes only when the bitmap does.
    if (m_s.bitmap != oldBitmap) {
        if (oldBitmap) {
            auto* ob = static_cast<GdiBitmapData*>(oldBitmap.get());
            if (ob->selectedIn == this)
                ob->selectedIn = nullptr;
        }
        if (m_s.bitmap) {
            auto* b = static_cast<GdiBitmapData*>(m_s.bitmap.get());
            if (b->stock) {
                SetSurface(m_pScratch.get());
            } else {
                b->selectedIn = this;
                SetSurface(&b->image);
            }
        }
    }
    // Needed even when the bitmap is the same, since the restored clip may differ.
    clipChanged();
    return TRUE;
}

// ---- clipping ---------------------------------------------------------------------------------------------

int CDC::SelectClipRgn(CRgn* pRgn)
{
    return SelectClipRgn(pRgn, RGN_COPY);
}

// The region is in device coordinates and is not mapped, unlike the rectangles given to
// IntersectClipRect and ExcludeClipRect.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    if (!pRgn || pRgn->GetObjectType() != OBJ_REGION) {
        // No region with RGN_COPY removes the clip; the other modes have nothing to combine with
        // and fail.
        if (nMode != RGN_COPY)
            return RGN_ERROR;
        m_s.hasClip = false;
        m_s.clip = QRegion();
        clipChanged();
        return SIMPLEREGION;
    }
    const QRegion& r = pRgn->GetRegion();
    // Without a clip the combining modes start from the whole surface, so RGN_DIFF cuts a hole in
    // it.
    const QRegion base = m_s.hasClip ? m_s.clip : QRegion(surfaceRect());
    QRegion result;
    switch (nMode) {
    case RGN_COPY: result = r; break;
    case RGN_AND: result = base.intersected(r); break;
    case RGN_OR: result = base.united(r); break;
    case RGN_XOR: result = base.xored(r); break;
    case RGN_DIFF: result = base.subtracted(r); break;
    default: return RGN_ERROR;
    }
    m_s.clip = result;
    m_s.hasClip = true;
    clipChanged();
    // The type describes what can really be drawn on, after the surface bounds and the system
    // clip, not the stored region.
    return regionType(GetDeviceClipRegion());
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    const CRect d = toDeviceRect(x1, y1, x2, y2);
    // The right and bottom edges are exclusive, so a width of right - left gives exactly the
    // pixels inside.
    const QRect q(d.left, d.top, d.Width(), d.Height());
    m_s.clip = (m_s.hasClip ? m_s.clip : QRegion(surfaceRect())).intersected(q);
    // An empty result still counts as a clip and hides everything; hasClip is what separates that
    // from having no clip.
    m_s.hasClip = true;
    clipChanged();
    return regionType(GetDeviceClipRegion());
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    const CRect d = toDeviceRect(x1, y1, x2, y2);
    const QRect q(d.left, d.top, d.Width(), d.Height());
    // Works as IntersectClipRect does, but removes the rectangle; with no clip set it is cut out
    // of the whole surface.
    m_s.clip = (m_s.hasClip ? m_s.clip : QRegion(surfaceRect())).subtracted(q);
    m_s.hasClip = true;
    clipChanged();
    return regionType(GetDeviceClipRegion());
}

int CDC::OffsetClipRgn(int x, int y)
{
    if (m_s.hasClip) {
        // An offset is scaled without the origins, and the signs of the extents are kept. In
        // MM_LOMETRIC at 96 pixels per inch, y = 100 moves the clip by -38, up the screen.
        const int dx = MulDiv(x, m_s.vpExt.cx, m_s.winExt.cx);
        const int dy = MulDiv(y, m_s.vpExt.cy, m_s.winExt.cy);
        m_s.clip.translate(dx, dy);
        clipChanged();
    }
    return regionType(GetDeviceClipRegion());
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    const QRegion r = GetDeviceClipRegion();
    if (!lpRect)
        return RGN_ERROR;
    if (r.isEmpty()) {
        *lpRect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    const QRect b = r.boundingRect();
    // QRect's right and bottom name the last pixel inside, so 1 is added to get exclusive edges:
    // left 0 and width 10 give right() 9 and an edge of 10.
    CRect box(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
    DPtoLP(&box);
    // DPtoLP does not order the corners, and a mode with y growing upward swaps top and bottom.
    box.NormalizeRect();
    *lpRect = box;
    return regionType(r);
}

// Returns 1 with the region, 0 when no clip is set and -1 on failure. The region is the stored
// clip in device coordinates, without the surface bounds or the system clip.
int CDC::GetClipRgn(CRgn* pRgn) const
{
    if (!pRgn)
        return -1;
    if (!m_s.hasClip)
        return 0;
    // An existing region is overwritten in place; otherwise a new one is created in pRgn.
    if (pRgn->GetObjectType() == OBJ_REGION)
        static_cast<GdiRgnData*>(pRgn->GetData().get())->region = m_s.clip;
    else if (!pRgn->CreateFromRegion(m_s.clip))
        return -1;
    return 1;
}

BOOL CDC::PtVisible(int x, int y) const
{
    // The point is logical, while the clip rectangles are in device pixels.
    const CPoint d = toDevice(x, y);
    for (const QRect& r : clipRects())
        if (r.contains(d.x, d.y))
            return TRUE;
    return FALSE;
}

BOOL CDC::RectVisible(LPCRECT lpRect) const
{
    if (!lpRect)
        return FALSE;
    const CRect d = toDeviceRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    const QRect q(d.left, d.top, d.Width(), d.Height());
    // A small rectangle can round to nothing: in MM_LOMETRIC at 96 pixels per inch, a width of 1
    // from x = 0 maps to 0.38, so 0 pixels, and counts as not visible.
    if (q.isEmpty())
        return FALSE;
    for (const QRect& r : clipRects())
        if (r.intersects(q))
            return TRUE;
    return FALSE;
}
