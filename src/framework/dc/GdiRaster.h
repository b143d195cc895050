#pragma once
// Device-space rasterisation: GDI's line stepping and pen styles, polygon scan conversion,
// curve flattening and the pixel writer every drawing call ends in.
#include "framework/dc/GdiRasterOp.h"

#include <QPointF>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <cstdlib>
#include <vector>

class QImage;
class LazyShadow;

namespace gdi {

// One run of pixels [x0, x1) on row y.
struct Span {
    int y;
    int x0;
    int x1;
};

// ---- lines --------------------------------------------------------------------------------------
// GDI's cosmetic line: Bresenham stepping along the major axis, first pixel drawn, last left out.
// When the ideal line passes exactly half-way between two pixels, the pixel with the smaller
// minor coordinate is taken, whichever way the line runs, so a line and its reverse light the
// same pixels (octants 3, 5, 6 and 8 take a bias of one for this).
// Pixels of the line with step index in [first, last) (index 0 is the start pixel); the state at
// `first` is computed directly, so a long line clipped to a small window costs only its
// visible part. Returns the number of steps of the whole line.
template <class Plot>
inline long long stepLineRange(int x0, int y0, int x1, int y1, long long first, long long last, Plot&& plot)
{
    const long long dx = (long long)x1 - x0;
    const long long dy = (long long)y1 - y0;
    const long long adx = dx < 0 ? -dx : dx;
    const long long ady = dy < 0 ? -dy : dy;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    int octant;
    if (dy > 0)
        octant = dx > 0 ? (dx > dy ? 1 : 2) : (-dx > dy ? 4 : 3);
    else
        octant = dx < 0 ? (-dx > -dy ? 5 : 6) : (dx > -dy ? 8 : 7);
    const long long bias = (octant == 3 || octant == 5 || octant == 6 || octant == 8) ? 1 : 0;
    const bool xMajor = adx > ady;
    const long long major = xMajor ? adx : ady;
    const long long minor = xMajor ? ady : adx;
    if (first < 0)
        first = 0;
    if (last > major)
        last = major;
    if (first >= last || major == 0)
        return major;
    // Minor offset of pixel i: the nearest integer to i * minor / major, halves by the bias.
    long long m = (2 * first * minor + major - 1 + bias) / (2 * major);
    long long err = 2 * minor - major + 2 * first * minor - 2 * major * m;
    long long x = x0 + (xMajor ? sx * first : sx * m);
    long long y = y0 + (xMajor ? sy * m : sy * first);
    for (long long i = first; i < last; ++i) {
        plot(int(x), int(y));
        const bool step = err + bias > 0;
        if (step)
            err += 2 * minor - 2 * major;
        else
            err += 2 * minor;
        if (xMajor) {
            x += sx;
            if (step)
                y += sy;
        } else {
            y += sy;
            if (step)
                x += sx;
        }
    }
    return major;
}

// GDI's cosmetic line: Bresenham stepping along the major axis, first pixel drawn, last left out.
// When the ideal line passes exactly half-way between two pixels, the pixel with the smaller
// minor coordinate is taken, whichever way the line runs, so a line and its reverse light the
// same pixels (octants 3, 5, 6 and 8 take a bias of one for this).
template <class Plot>
inline void stepLine(int x0, int y0, int x1, int y1, Plot&& plot)
{
    stepLineRange(x0, y0, x1, y1, 0, (long long)1 << 62, plot);
}

// The on/off runs of a cosmetic pen style, in pixels, starting with "on". Solid has none.
struct DashStyle {
    int count = 0;
    uint32_t runs[16] = {};
};
// PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_ALTERNATE for one-pixel pens; empty otherwise.
DashStyle cosmeticDashStyle(unsigned penStyle);

// Walks a style one pixel at a time; the phase carries on across the segments of one call.
class StyleWalker {
public:
    explicit StyleWalker(const DashStyle& style) : m_style(style), m_left(style.count ? style.runs[0] : 0) {}
    // Skips n pixels of the style.
    void skip(long long n)
    {
        long long period = 0;
        for (int i = 0; i < m_style.count; ++i)
            period += m_style.runs[i];
        if (period == 0 || n <= 0)
            return;
        n %= period;
        while (n-- > 0)
            next();
    }
    // Whether the current pixel is "on"; then advances by one pixel.
    bool next()
    {
        if (m_style.count == 0)
            return true;
        while (m_left == 0) {
            m_index = (m_index + 1) % m_style.count;
            m_left = m_style.runs[m_index];
        }
        const bool on = (m_index % 2) == 0;
        --m_left;
        return on;
    }

private:
    DashStyle m_style;
    int m_index = 0;
    uint32_t m_left;
};

// ---- areas --------------------------------------------------------------------------------------
// Scan-converts closed contours: a pixel (x, y) is inside when the point (x, y) is, with the
// top-left rule on edges (so a polygon's right and bottom edge stay outside). Coordinates are
// taken to 1/16 pixel. Rows outside `rows` (top inclusive, bottom exclusive) are skipped.
// Spans come out sorted by row, then x, merged and disjoint.
void scanPolygons(const std::vector<std::vector<QPointF>>& contours, bool winding, int rowTop, int rowBottom,
                  std::vector<Span>& out);
// Pixels (any order, repeats allowed) to sorted disjoint spans.
void spansFromPixels(std::vector<QPoint> pixels, std::vector<Span>& out);
// a minus b, both sorted and disjoint.
std::vector<Span> subtractSpans(const std::vector<Span>& a, const std::vector<Span>& b);
QRegion regionFromSpans(const std::vector<Span>& spans);

// ---- curves ---------------------------------------------------------------------------------------
// Flattens the cubic p0..p3, appending the points after p0.
void appendBezier(std::vector<QPointF>& out, QPointF p0, QPointF p1, QPointF p2, QPointF p3);

// ---- pixels -------------------------------------------------------------------------------------
// A pen colour or realised brush: solid, or a pattern repeated from the brush origin. Pixels
// with alpha 0 are left alone (the gaps of a hatch in TRANSPARENT mode).
struct PixelBrush {
    bool solid = true;
    uint32_t color = 0xFF000000u;
    int w = 1;
    int h = 1;
    int orgX = 0;
    int orgY = 0;
    std::vector<uint32_t> px;

    uint32_t at(int x, int y) const
    {
        if (solid)
            return color;
        int u = (x - orgX) % w;
        int v = (y - orgY) % h;
        if (u < 0)
            u += w;
        if (v < 0)
            v += h;
        return px[size_t(v) * size_t(w) + size_t(u)];
    }
};

// Writes into a 32-bit image through a clip made of QRegion's banded rectangles. With a lazy
// shadow, the pixels of each run are brought up to date before they are written.
class Canvas {
public:
    Canvas(QImage& image, const std::vector<QRect>& clip, LazyShadow* shadow = nullptr);
    bool isEmpty() const { return m_clip.empty() || !m_bits; }

    void fillSpan(int y, int x0, int x1, const PixelBrush& brush, int rop2);
    void fillSpans(const std::vector<Span>& spans, const PixelBrush& brush, int rop2);
    void fillRect(const QRect& r, const PixelBrush& brush, int rop2);
    void plot(int x, int y, uint32_t color, int rop2);
    // plot for the pixels (x, y0) to (x, y1 - 1), with the pixels brought up to date at once.
    void plotColumn(int x, int y0, int y1, uint32_t color, int rop2);
    bool visible(int x, int y) const;
    // Ternary operation over r; src (may be null when unused) holds r's size of pixels with the
    // given stride, pattern may be null when unused.
    void rop3Rect(const QRect& r, const PixelBrush* pattern, const uint32_t* src, int srcStride, unsigned rop3);
    // Writes src pixels whose alpha is not 0 (transparent blits).
    void copyMasked(const QRect& r, const uint32_t* src, int srcStride);

private:
    // The clip rectangles on row y: [first, last).
    void rowRange(int y, size_t& first, size_t& last) const;

    void prepare(int x0, int y, int x1) const;

    uint32_t* m_bits = nullptr;
    qsizetype m_stride = 0; // in pixels
    const std::vector<QRect>& m_clip;
    LazyShadow* m_pShadow = nullptr;
};

} // namespace gdi
