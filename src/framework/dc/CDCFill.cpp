// CDC: rectangle, region and flood fills.
#include "framework/dc/CDC.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/DevicePoints.h"
#include "framework/dc/GdiObjectData.h"
#include "framework/dc/GdiRaster.h"
#include "framework/dc/LazyShadow.h"
#include "framework/dc/VectorTarget.h"

#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <vector>

// ---- rectangles -----------------------------------------------------------------------------------------------

void CDC::patBltDevice(const QRect& r, const GdiBrushData* brush, unsigned rop3)
{
    // Shared end of FillRect, FrameRect, InvertRect and PatBlt. The rectangle arrives already
    // mapped to device pixels, and rop3 is the 8-bit index of a ternary raster operation, not the
    // full DWORD code.
    if (!m_pSurface || r.isEmpty())
        return;
    gdi::Canvas canvas(*m_pSurface, clipRects(), VectorTarget::LazyOf(m_pVector));
    if (canvas.isEmpty())
        return;
    gdi::PixelBrush pattern;
    // A brush is realized only when the result depends on it. 0x55 inverts the destination and
    // ignores the pattern, which is why InvertRect may pass a null brush, while 0xF0 with a null
    // brush returns here before anything is drawn or recorded.
    if (gdi::rop3UsesPattern(rop3)) {
        if (!realizeBrush(brush, pattern))
            return; // a null brush paints nothing
        canvas.rop3Rect(r, &pattern, nullptr, 0, rop3);
    } else {
        canvas.rop3Rect(r, nullptr, nullptr, 0, rop3);
    }
    // The surface is painted first because operations other than 0xF0 are handed on as the pixels
    // they produced. When rop3 is 0xF0 the branch above has filled in pattern, so its address can
    // be passed on.
    if (m_pVector) {
        // PATCOPY is a plain fill; other operations go as their pixels.
        if (rop3 == 0xF0)
            vectorFill(QRegion(r), &pattern, R2_COPYPEN);
        else
            vectorFill(QRegion(r), nullptr, R2_COPYPEN);
    }
}

namespace {
// Built from a size, not from two corners, because QRect counts its right and bottom as inside
// while CRect counts them as outside. Left 2 and right 5 give width 3, covering pixels 2, 3 and 4.
QRect qrectOf(const CRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}
} // namespace

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    // The type test must come before the static_cast below, as GetData can hold another kind of
    // GDI object.
    if (!lpRect || !pBrush || !pBrush->GetData() || pBrush->GetData()->type != OBJ_BRUSH)
        return;
    const CRect d = toDeviceRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    patBltDevice(qrectOf(d), static_cast<const GdiBrushData*>(pBrush->GetData().get()), 0xF0);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (!lpRect || !pBrush || !pBrush->GetData() || pBrush->GetData()->type != OBJ_BRUSH)
        return;
    const CRect d = toDeviceRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    // Without this test a box of zero height would still paint a row, because the top edge is
    // drawn with a fixed height of 1.
    if (d.IsRectEmpty())
        return;
    const auto* b = static_cast<const GdiBrushData*>(pBrush->GetData().get());
    // The box is mapped before the edges are cut, so they are one device pixel thick in any
    // mapping mode. The side columns leave out the corner rows: a 10 by 5 box gets two rows of 10
    // and two columns of 3, 26 pixels in all.
    patBltDevice(QRect(d.left, d.top, d.Width(), 1), b, 0xF0);
    if (d.Height() > 1)
        patBltDevice(QRect(d.left, d.bottom - 1, d.Width(), 1), b, 0xF0);
    if (d.Height() > 2) {
        patBltDevice(QRect(d.left, d.top + 1, 1, d.Height() - 2), b, 0xF0);
        if (d.Width() > 1)
            patBltDevice(QRect(d.right - 1, d.top + 1, 1, d.Height() - 2), b, 0xF0);
    }
}

void CDC::InvertRect(LPCRECT lpRect)
{
    if (!lpRect)
        return;
    const CRect d = toDeviceRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    // Inverting the same rectangle twice brings the old pixels back.
    patBltDevice(qrectOf(d), nullptr, 0x55);
}

void CDC::DrawFocusRect(LPCRECT lpRect)
{
    if (!lpRect || !m_pSurface)
        return;
    const CRect d = toDeviceRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    if (d.IsRectEmpty())
        return;
    gdi::Canvas canvas(*m_pSurface, clipRects(), VectorTarget::LazyOf(m_pVector));
    // A 50% grey pattern (white on even pixels) inverted onto the frame with PATINVERT.
    gdi::PixelBrush grey;
    // The 2 by 2 checkerboard is anchored at the brush origin. 0x5A combines pattern and
    // destination by XOR, so white cells flip a pixel's colour and black cells leave it. A second
    // call with the same box and brush origin therefore erases the focus frame.
    grey.solid = false;
    grey.w = grey.h = 2;
    grey.orgX = m_s.brushOrg.x;
    grey.orgY = m_s.brushOrg.y;
    grey.px = {0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu};
    // No pixel may be touched twice here, since a second XOR would undo the first. Hence the
    // columns skip the corner rows, and a box one pixel high or wide gets no opposite edge.
    canvas.rop3Rect(QRect(d.left, d.top, d.Width(), 1), &grey, nullptr, 0, 0x5A);
    if (d.Height() > 1)
        canvas.rop3Rect(QRect(d.left, d.bottom - 1, d.Width(), 1), &grey, nullptr, 0, 0x5A);
    if (d.Height() > 2) {
        canvas.rop3Rect(QRect(d.left, d.top + 1, 1, d.Height() - 2), &grey, nullptr, 0, 0x5A);
        if (d.Width() > 1)
            canvas.rop3Rect(QRect(d.right - 1, d.top + 1, 1, d.Height() - 2), &grey, nullptr, 0, 0x5A);
    }
    if (m_pVector)
        vectorFill(QRegion(qrectOf(d)), nullptr, R2_NOT);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    if (!lpRect)
        return;
    // The background colour stays set to clr after the call, and it changes even when there is no
    // surface to paint on.
    SetBkColor(clr);
    if (!m_pSurface)
        return;
    const CRect d = toDeviceRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    gdi::Canvas canvas(*m_pSurface, clipRects(), VectorTarget::LazyOf(m_pVector));
    gdi::PixelBrush solid;
    solid.color = realColor(clr);
    canvas.fillRect(qrectOf(d), solid, R2_COPYPEN);
    if (m_pVector)
        vectorFill(QRegion(qrectOf(d)), &solid, R2_COPYPEN);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Size turns into edges without any check of sign. Draw3dRect uses this: a cx of -1 at x = 10
    // gives left 10 and right 9, and toDeviceRect has to put such edges in order.
    const CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (!lpRect)
        return;
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The top and left strips stop one unit short, which leaves the top-right and bottom-left
    // corners to the second colour. With x = 0 and cx = 10, the top strip covers 0 to 8 and the
    // right strip, running back from 10 to 9, covers column 9. The background colour ends up as
    // clrBottomRight.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    // Bits 16 to 23 hold the operation's index: PATCOPY, 0x00F00021, yields 0xF0. Operations that
    // read a source bitmap are refused because this call has none.
    const unsigned idx = (dwRop >> 16) & 0xFF;
    if (gdi::rop3UsesSource(idx))
        return FALSE;
    const CRect d = toDeviceRect(x, y, x + nWidth, y + nHeight);
    patBltDevice(qrectOf(d), static_cast<const GdiBrushData*>(m_s.brush.get()), idx);
    // The result is TRUE even if a null brush or an empty clip left nothing painted.
    return TRUE;
}

// ---- flood fill ----------------------------------------------------------------------------------------------------

void CDC::floodFill(int x, int y, uint32_t color, bool surface)
{
    // The fill follows the pixels of the whole surface.
    if (LazyShadow* lazy = VectorTarget::LazyOf(m_pVector))
        lazy->PrepareAll();
    // The caller must have checked the surface and passed a device point and a 24-bit colour, as
    // ExtFloodFill does.
    const int w = m_pSurface->width(), h = m_pSurface->height();
    const std::vector<QRect>& clip = clipRects();
    gdi::Canvas canvas(*m_pSurface, clip, VectorTarget::LazyOf(m_pVector));
    // Decides whether a pixel belongs to the fill. Visibility is tested first, so the clip bounds
    // the fill and no pixel outside it is read. The top byte is masked off, so only the colour
    // bits count: a surface fill wants equal colours, a border fill wants different ones.
    auto inside = [&](int px, int py) {
        if (!canvas.visible(px, py))
            return false;
        const uint32_t c = reinterpret_cast<const uint32_t*>(m_pSurface->constScanLine(py))[px] & 0xFFFFFFu;
        return surface ? c == color : c != color;
    };
    if (!inside(x, y))
        return;
    // One byte per surface pixel, indexed y * w + x. The scan changes no pixels, so this map alone
    // keeps a pixel from being taken twice and lets the loop end.
    std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
    std::vector<gdi::Span> spans;
    std::vector<QPoint> stack{QPoint(x, y)};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        // A seed may have been swallowed by another run after it was pushed, so it is tested again
        // when popped.
        if (seen[size_t(p.y()) * size_t(w) + size_t(p.x())] || !inside(p.x(), p.y()))
            continue;
        int l = p.x(), r = p.x();
        // The seed grows into the longest run on its row. A seed at 5 with matching pixels 3 to 8
        // gives l = 3 and r = 8, stored as the half-open span 3 to 9.
        while (l > 0 && !seen[size_t(p.y()) * size_t(w) + size_t(l - 1)] && inside(l - 1, p.y()))
            --l;
        while (r + 1 < w && !seen[size_t(p.y()) * size_t(w) + size_t(r + 1)] && inside(r + 1, p.y()))
            ++r;
        for (int i = l; i <= r; ++i)
            seen[size_t(p.y()) * size_t(w) + size_t(i)] = 1;
        spans.push_back({p.y(), l, r + 1});
        // Only pixels directly above or below the run become seeds, so the fill does not leak
        // through diagonal gaps.
        for (int ny : {p.y() - 1, p.y() + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            for (int i = l; i <= r; ++i)
                if (!seen[size_t(ny) * size_t(w) + size_t(i)] && inside(i, ny))
                    stack.push_back(QPoint(i, ny));
        }
    }
    // Painting waits until the scan is over; otherwise the brush's own colours would change what
    // inside() sees. A null brush ends here with the surface unchanged, and ExtFloodFill still
    // returns TRUE.
    gdi::PixelBrush brush;
    if (!realizeBrush(static_cast<const GdiBrushData*>(m_s.brush.get()), brush))
        return;
    // The stack yields runs in no useful order, so they are put in order by row and then from left
    // to right.
    std::sort(spans.begin(), spans.end(), [](const gdi::Span& a, const gdi::Span& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    canvas.fillSpans(spans, brush, R2_COPYPEN);
    // The vector target is given one bounding box of all spans, which can also take in pixels the
    // fill left alone.
    if (m_pVector && !spans.empty()) {
        QRect filled;
        for (const gdi::Span& sp : spans)
            filled |= QRect(sp.x0, sp.y, sp.x1 - sp.x0, 1);
        m_pVector->Patch(filled);
    }
}

BOOL CDC::FloodFill(int x, int y, COLORREF crColor)
{
    return ExtFloodFill(x, y, crColor, FLOODFILLBORDER);
}

BOOL CDC::ExtFloodFill(int x, int y, COLORREF crColor, UINT nFillType)
{
    if (!m_pSurface || (nFillType != FLOODFILLBORDER && nFillType != FLOODFILLSURFACE))
        return FALSE;
    const CPoint d = toDevice(x, y);
    // The point must be visible before the next step uses its device position to index the scan
    // line. PtVisible takes the logical point, not the mapped one.
    if (!PtVisible(x, y))
        return FALSE;
    const uint32_t c = reinterpret_cast<const uint32_t*>(m_pSurface->constScanLine(d.y))[d.x] & 0xFFFFFFu;
    const uint32_t key = realColor(crColor) & 0xFFFFFFu;
    // The starting pixel must itself qualify: a surface fill has to start on the given colour, and
    // a border fill must not start on the border colour.
    if (nFillType == FLOODFILLSURFACE ? c != key : c == key)
        return FALSE;
    floodFill(d.x, d.y, key, nFillType == FLOODFILLSURFACE);
    return TRUE;
}

// ---- regions ---------------------------------------------------------------------------------------------------------

void CDC::fillRegionWith(const QRegion& region, const GdiBrushData* brush, int rop2)
{
    if (!m_pSurface)
        return;
    gdi::PixelBrush px;
    if (!realizeBrush(brush, px))
        return;
    const std::vector<QRect>& clip = clipRects();
    gdi::Canvas canvas(*m_pSurface, clip, VectorTarget::LazyOf(m_pVector));
    // Cutting the region to the clip's bounds only saves work, as the canvas has the exact clip.
    // The rectangles of a QRegion do not overlap, so a mode such as XOR meets each pixel once.
    for (const QRect& r : region.intersected(gdi::boundsOf(clip)))
        canvas.fillRect(r, px, rop2);
    if (m_pVector)
        vectorFill(region, &px, rop2);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    if (!pRgn || pRgn->GetObjectType() != OBJ_REGION || !pBrush || pBrush->GetObjectType() != OBJ_BRUSH)
        return FALSE;
    // Region fills obey the current drawing mode, whereas FillRect goes through PATCOPY whatever
    // that mode is.
    fillRegionWith(pRgn->GetRegion(), static_cast<const GdiBrushData*>(pBrush->GetData().get()), m_s.rop2);
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* pRgn)
{
    if (!pRgn || pRgn->GetObjectType() != OBJ_REGION)
        return FALSE;
    fillRegionWith(pRgn->GetRegion(), static_cast<const GdiBrushData*>(m_s.brush.get()), m_s.rop2);
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    if (!pRgn || pRgn->GetObjectType() != OBJ_REGION || !pBrush || pBrush->GetObjectType() != OBJ_BRUSH)
        return FALSE;
    // The frame's thickness is given in logical units. The sign is dropped because a flipped axis
    // can make it negative, the minimum of 1 keeps a thin frame visible, and the cap of 256 bounds
    // the loops below.
    CSize s(nWidth, nHeight);
    LPtoDP(&s);
    const int w = std::clamp(std::abs(s.cx), 1, 256), h = std::clamp(std::abs(s.cy), 1, 256);
    // The frame is the region less the region shrunk by w across and h down.
    const QRegion& r = pRgn->GetRegion();
    QRegion inner = r;
    // Keeps the pixels whose neighbours up to w away on both sides lie in the region. A row 0 to 9
    // with w = 2 keeps 2 to 7, so 0, 1, 8 and 9 become frame. Each step is needed, not just the
    // largest, or the pixels right beside a narrow hole would be missed.
    for (int k = 1; k <= w; ++k)
        inner &= r.translated(k, 0) & r.translated(-k, 0);
    for (int k = 1; k <= h; ++k)
        inner &= r.translated(0, k) & r.translated(0, -k);
    fillRegionWith(r.subtracted(inner), static_cast<const GdiBrushData*>(pBrush->GetData().get()), m_s.rop2);
    return TRUE;
}

BOOL CDC::InvertRgn(CRgn* pRgn)
{
    if (!pRgn || pRgn->GetObjectType() != OBJ_REGION)
        return FALSE;
    if (!m_pSurface)
        return TRUE;
    const std::vector<QRect>& clip = clipRects();
    gdi::Canvas canvas(*m_pSurface, clip, VectorTarget::LazyOf(m_pVector));
    // Disjoint rectangles matter here, as a pixel inverted twice would look untouched.
    for (const QRect& r : pRgn->GetRegion().intersected(gdi::boundsOf(clip)))
        canvas.rop3Rect(r, nullptr, nullptr, 0, 0x55);
    if (m_pVector)
        vectorFill(pRgn->GetRegion(), nullptr, R2_NOT);
    return TRUE;
}
