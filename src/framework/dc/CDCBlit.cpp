// CDC: pixels and blits.
#include "framework/dc/CDC.h"

#include "framework/dc/DevicePoints.h"
#include "framework/dc/GdiObjectData.h"
#include "framework/dc/GdiRaster.h"
#include "framework/dc/LazyShadow.h"
#include "framework/dc/VectorTarget.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

// ---- pixels ------------------------------------------------------------------------------------------------------

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    if (!m_pSurface)
        return CLR_INVALID;
    // The mapped point is tested against the clip before anything is written, so a pixel outside
    // it gives CLR_INVALID and leaves both the surface and the vector target untouched.
    const CPoint d = toDevice(x, y);
    gdi::Canvas canvas(*m_pSurface, clipRects(), VectorTarget::LazyOf(m_pVector));
    if (!canvas.visible(d.x, d.y))
        return CLR_INVALID;
    const uint32_t c = realColor(crColor);
    canvas.plot(d.x, d.y, c, R2_COPYPEN);
    if (m_pVector)
        m_pVector->Patch(QRect(d.x, d.y, 1, 1));
    // The result is the colour realColor produced, which can differ from crColor.
    return gdi::colorrefOf(c & 0xFFFFFFu);
}

// Reads one pixel through the same mapping and clip as SetPixel. The clip test is the only guard
// before the scan line is indexed, so it has to stay ahead of the read.
COLORREF CDC::GetPixel(int x, int y) const
{
    if (!m_pSurface)
        return CLR_INVALID;
    const CPoint d = toDevice(x, y);
    bool visible = false;
    for (const QRect& r : clipRects())
        if (r.contains(d.x, d.y)) {
            visible = true;
            break;
        }
    if (!visible)
        return CLR_INVALID;
    // Prepare has to run before the scan line is read; it is asked for this one pixel only.
    if (LazyShadow* lazy = VectorTarget::LazyOf(m_pVector))
        lazy->Prepare(QRect(d.x, d.y, 1, 1));
    const auto* row = reinterpret_cast<const uint32_t*>(m_pSurface->constScanLine(d.y));
    return gdi::colorrefOf(row[d.x] & 0xFFFFFFu);
}

// ---- blits ----------------------------------------------------------------------------------------------------------

BOOL CDC::stretchDevice(int dx, int dy, int dw, int dh, const BltSource& src, int sx, int sy, int sw, int sh,
                        DWORD dwRop, const uint32_t* transparentKey)
{
    // The ternary raster operation index sits in bits 16 to 23 of the code: SRCCOPY, 0x00CC0020,
    // gives 0xCC.
    const unsigned idx = (dwRop >> 16) & 0xFF;
    if (!m_pSurface)
        return FALSE;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return TRUE;
    // Mirroring: a negative extent covers [origin + extent, origin).
    bool flipX = false, flipY = false;
    // Work in 64 bits: negating INT_MIN or adding an extent to an origin could overflow an int.
    long long ldx = dx, ldy = dy, ldw = dw, ldh = dh, lsx = sx, lsy = sy, lsw = sw, lsh = sh;
    // With dx = 20 and dw = -10 this gives ldx = 10, ldw = 10 and flipX set, which covers [10,
    // 20). A negative source extent toggles the same flag, so mirroring both sides cancels out.
    if (ldw < 0) { ldx += ldw; ldw = -ldw; flipX = !flipX; }
    if (ldh < 0) { ldy += ldh; ldh = -ldh; flipY = !flipY; }
    if (lsw < 0) { lsx += lsw; lsw = -lsw; flipX = !flipX; }
    if (lsh < 0) { lsy += lsh; lsh = -lsh; flipY = !flipY; }

    const std::vector<QRect>& clip = clipRects();
    if (clip.empty())
        return TRUE;
    // Only the part of the destination inside the bounds of the clip is computed. This keeps the
    // buffer small for a huge stretch and makes the narrowing to int below fit. A blit that is
    // wholly clipped away counts as success, even with no source image.
    const QRect window = gdi::boundsOf(clip);
    const long long vx0 = std::max<long long>(ldx, window.left()), vy0 = std::max<long long>(ldy, window.top());
    const long long vx1 = std::min<long long>(ldx + ldw, window.right() + 1);
    const long long vy1 = std::min<long long>(ldy + ldh, window.bottom() + 1);
    if (vx0 >= vx1 || vy0 >= vy1)
        return TRUE;
    const QRect vis(int(vx0), int(vy0), int(vx1 - vx0), int(vy1 - vy0));

    // A transparent key forces a source and switches the pattern off, whatever the raster
    // operation says.
    const bool usesSource = gdi::rop3UsesSource(idx) || transparentKey;
    gdi::PixelBrush pattern;
    const bool usesPattern = gdi::rop3UsesPattern(idx) && !transparentKey;
    if (usesPattern && !realizeBrush(static_cast<const GdiBrushData*>(m_s.brush.get()), pattern))
        return TRUE;

    // The source pixels are gathered here in full before the canvas writes, so a blit whose source
    // and destination overlap on one surface still reads the old pixels.
    std::vector<uint32_t> buf;
    if (usesSource) {
        if (!src.image || src.image->isNull())
            return FALSE;
        const QImage& img = *src.image;
        const bool dstMono = surfaceMono();
        const uint32_t textRgb = realColor(m_s.textColor), bkRgb = realColor(m_s.bkColor);
        // The background colour of the source decides colour to monochrome, while the text and
        // background colours of this DC decide monochrome to colour. When both sides are of the
        // same kind, the colour passes through unchanged.
        const uint32_t srcBk = gdi::rgbOf(src.bkColor);
        auto convert = [&](uint32_t c) -> uint32_t {
            c &= 0xFFFFFFu;
            if (src.mono && !dstMono)
                return c ? bkRgb : textRgb; // 0 bits take the text colour, 1 bits the background colour
            if (!src.mono && dstMono)
                return c == srcBk ? 0xFFFFFFFFu : 0xFF000000u;
            return c | 0xFF000000u;
        };
        // Entries the loops below skip stay 0. A copied colour gets 0xFF in its top byte, so even
        // copied black, 0xFF000000, differs from a skipped pixel.
        buf.assign(size_t(vis.width()) * size_t(vis.height()), 0u);
        // Smooth scaling for HALFTONE when the whole source is inside the image.
        QImage smooth;
        // Exactly one of the two loops below runs, depending on this flag. It compares sizes after
        // mirroring, so a pure mirror counts as unscaled.
        const bool scaled = lsw != ldw || lsh != ldh;
        // Smoothing is kept away from a transparent key because blended colours would no longer
        // equal the key. The scaled image covers the whole destination and not just the visible
        // part, hence the limit of 2^26 pixels, for example 8192 by 8192.
        if (scaled && m_s.stretchMode == HALFTONE && !transparentKey && lsx >= 0 && lsy >= 0 &&
            lsx + lsw <= img.width() && lsy + lsh <= img.height() && ldw * ldh <= (1LL << 26)) {
            smooth = img.copy(int(lsx), int(lsy), int(lsw), int(lsh))
                         .convertToFormat(QImage::Format_RGB32)
                         .scaled(int(ldw), int(ldh), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        // Unscaled: pixel u of the destination is pixel u of the source, one scan line a row.
        for (int y = 0; !scaled && y < vis.height(); ++y) {
            // v and u count from the destination's own origin, not from the visible part: with ldx
            // = -5 and the window starting at 0, the first visible column has u = 5. A flip counts
            // from the far edge, so with ldw = 10, u = 0 becomes 9.
            long long v = vis.top() + y - ldy;
            if (flipY)
                v = ldh - 1 - v;
            const long long py = lsy + v;
            if (py < 0 || py >= img.height())
                continue; // outside the source: left alone
            const auto* srow = reinterpret_cast<const uint32_t*>(img.constScanLine(int(py)));
            const long long iw = img.width();
            uint32_t* out = buf.data() + size_t(y) * size_t(vis.width());
            for (int x = 0; x < vis.width(); ++x) {
                long long u = vis.left() + x - ldx;
                if (flipX)
                    u = ldw - 1 - u;
                const long long px = lsx + u;
                if (px < 0 || px >= iw)
                    continue;
                const uint32_t c = srow[px];
                // The key is compared with the raw source colour, before convert can change it.
                if (transparentKey && (c & 0xFFFFFFu) == *transparentKey)
                    continue;
                out[x] = convert(c);
            }
        }
        for (int y = 0; scaled && y < vis.height(); ++y) {
            long long v = vis.top() + y - ldy;
            if (flipY)
                v = ldh - 1 - v;
            for (int x = 0; x < vis.width(); ++x) {
                long long u = vis.left() + x - ldx;
                if (flipX)
                    u = ldw - 1 - u;
                uint32_t c;
                if (!smooth.isNull()) {
                    // The smooth image was cut to the source rectangle and has the destination's
                    // size, so u and v index it directly, with no source offset.
                    c = reinterpret_cast<const uint32_t*>(smooth.constScanLine(int(v)))[u];
                } else {
                    // Each destination pixel samples the source at its centre, (u + 1/2) * lsw /
                    // ldw, kept in integers. Shrinking 4 pixels to 2 picks source pixels 1 and 3;
                    // growing 2 to 4 picks 0, 0, 1, 1. The product can exceed 64 bits for extreme
                    // extents, hence __int128.
                    const long long px = lsx + (long long)((__int128)(2 * u + 1) * lsw / (2 * ldw));
                    const long long py = lsy + (long long)((__int128)(2 * v + 1) * lsh / (2 * ldh));
                    if (px < 0 || py < 0 || px >= img.width() || py >= img.height())
                        continue; // outside the source: left alone
                    c = reinterpret_cast<const uint32_t*>(img.constScanLine(int(py)))[px];
                }
                if (transparentKey && (c & 0xFFFFFFu) == *transparentKey)
                    continue;
                buf[size_t(y) * size_t(vis.width()) + size_t(x)] = convert(c);
            }
        }
    }
    // The surface is always drawn, also when a vector target is attached; the code after this only
    // decides how the same blit reaches that target.
    gdi::Canvas canvas(*m_pSurface, clip, VectorTarget::LazyOf(m_pVector));
    if (transparentKey)
        canvas.copyMasked(vis, buf.data(), vis.width());
    else
        canvas.rop3Rect(vis, usesPattern ? &pattern : nullptr, usesSource ? buf.data() : nullptr, vis.width(), idx);
    if (!m_pVector)
        return TRUE;
    // A plain copy of a colour picture that lies whole in its image goes as that picture at its
    // own resolution; any other combination as the pixels drawn.
    const bool picture = idx == 0xCC && !transparentKey && src.image && !src.mono && !surfaceMono() &&
                         src.image != m_pSurface && lsx >= 0 && lsy >= 0 && lsx + lsw <= src.image->width() &&
                         lsy + lsh <= src.image->height();
    if (!picture) {
        m_pVector->Patch(vis);
        return TRUE;
    }
    // The same part of the same picture goes out as the same image (stored once in the file).
    const QImage part = m_pVector->PicturePart(*src.image, src.key ? src.key : src.image->cacheKey(),
                                               QRect(int(lsx), int(lsy), int(lsw), int(lsh)), flipX, flipY);
    QPainter& p = m_pVector->Begin(GetDeviceClipRegion());
    const bool scaled = lsw != ldw || lsh != ldh;
    p.setRenderHint(QPainter::SmoothPixmapTransform, scaled && m_s.stretchMode == HALFTONE);
    // The whole destination rectangle is drawn, not just vis, because the clip region given to
    // Begin cuts it. Mirroring was already handed to PicturePart, so the extents here are
    // positive.
    p.drawImage(QRectF(double(ldx), double(ldy), double(ldw), double(ldh)), part);
    return TRUE;
}

// An operation without a source goes to PatBlt, so pSrcDC may be null for it: PATCOPY, 0x00F00021,
// gives index 0xF0. The rest is a StretchBlt with equal logical extents, which still scales if the
// two DCs map units to pixels differently.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    const unsigned idx = (dwRop >> 16) & 0xFF;
    if (!gdi::rop3UsesSource(idx))
        return PatBlt(x, y, nWidth, nHeight, dwRop);
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    const unsigned idx = (dwRop >> 16) & 0xFF;
    if (!gdi::rop3UsesSource(idx))
        return PatBlt(x, y, nWidth, nHeight, dwRop);
    if (!pSrcDC || !pSrcDC->m_pSurface)
        return FALSE;
    // Both corners are mapped and the extents taken as differences. At two pixels to a unit a
    // width of 10 becomes 20, and an axis that runs the other way gives a negative extent, which
    // stretchDevice treats as mirroring.
    const CPoint d0 = toDevice(x, y), d1 = toDevice(x + nWidth, y + nHeight);
    const CPoint s0 = pSrcDC->toDevice(xSrc, ySrc), s1 = pSrcDC->toDevice(xSrc + nSrcWidth, ySrc + nSrcHeight);
    BltSource src;
    src.image = VectorTarget::PreparedSurface(pSrcDC);
    src.mono = pSrcDC->surfaceMono();
    src.bkColor = pSrcDC->m_s.bkColor;
    return stretchDevice(d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, src, s0.x, s0.y, s1.x - s0.x, s1.y - s0.y, dwRop,
                         nullptr);
}

// Copies like StretchBlt but leaves out source pixels of colour crTransparent. Negative logical
// extents are refused here, before mapping.
BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT crTransparent)
{
    if (!pSrcDC || !pSrcDC->m_pSurface || nDestWidth < 0 || nDestHeight < 0 || nSrcWidth < 0 || nSrcHeight < 0)
        return FALSE;
    const CPoint d0 = toDevice(xDest, yDest), d1 = toDevice(xDest + nDestWidth, yDest + nDestHeight);
    const CPoint s0 = pSrcDC->toDevice(xSrc, ySrc), s1 = pSrcDC->toDevice(xSrc + nSrcWidth, ySrc + nSrcHeight);
    BltSource src;
    src.image = VectorTarget::PreparedSurface(pSrcDC);
    src.mono = pSrcDC->surfaceMono();
    src.bkColor = pSrcDC->m_s.bkColor;
    // stretchDevice masks source pixels to 24 bits before comparing, so the key must have a clear
    // top byte to match at all.
    const uint32_t key = gdi::rgbOf(crTransparent);
    return stretchDevice(d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, src, s0.x, s0.y, s1.x - s0.x, s1.y - s0.y, SRCCOPY,
                         &key);
}

// Draws a QImage that belongs to no DC: the destination is mapped to device units, but the source
// rectangle is taken directly as image pixels.
BOOL CDC::StretchImage(int x, int y, int nWidth, int nHeight, const QImage& image, int xSrc, int ySrc,
                       int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    if (image.isNull())
        return FALSE;
    // An image already in RGB32 is shared here, not copied. Writing through scanLine below
    // detaches rgb first, so the caller's image never changes.
    QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const CPoint d0 = toDevice(x, y), d1 = toDevice(x + nWidth, y + nHeight);
    BltSource src;
    src.image = &rgb;
    // The key comes from the caller's image because a converted copy gets a new cacheKey on each
    // call, and the same picture would then not be recognised again.
    src.key = image.cacheKey();
    src.mono = false;
    if (surfaceMono()) {
        // Colours reach a monochrome target by brightness: white above the middle grey.
        QImage grey = rgb.convertToFormat(QImage::Format_Grayscale8);
        for (int yy = 0; yy < rgb.height(); ++yy) {
            auto* row = reinterpret_cast<uint32_t*>(rgb.scanLine(yy));
            const uchar* g = grey.constScanLine(yy);
            for (int xx = 0; xx < rgb.width(); ++xx)
                row[xx] = g[xx] >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
        }
        // With source and target both monochrome, convert passes the black and white through. Left
        // false, it would compare each pixel with the background colour instead.
        src.mono = true;
    }
    return stretchDevice(d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, src, xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop,
                         nullptr);
}
