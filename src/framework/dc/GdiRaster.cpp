/*
 * Turns outlines and loose pixels into runs of pixels on rows, and writes runs, rectangles and
 * single pixels into a 32-bit image through a clip. Curves are flattened to points that can serve
 * as contour corners, and scan conversion turns contours into spans. Span subtraction and the
 * region builder walk their input once, so they need spans sorted by row and then x, without
 * overlaps. The canvas looks up the clip rectangles of a row, has the shadow prepare the pixels,
 * and only then reads or writes them.
 */
#include "framework/dc/GdiRaster.h"

#include "framework/dc/GdiConst.h"
#include "framework/dc/LazyShadow.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace gdi {

DashStyle cosmeticDashStyle(unsigned penStyle)
{
    // The display driver's style arrays {6,2}, {1,1}, {3,2,1,2}, {3,1,1,1,1,1} at its style step
    // of three pixels per unit: 18/6, 3/3, 9/6/3/6 and 9/3/3/3/3/3 pixels.
    DashStyle d;
    // Replaces the whole style. The longest list has six runs, well within the sixteen that
    // DashStyle holds.
    auto set = [&d](std::initializer_list<uint32_t> runs) {
        d.count = 0;
        for (uint32_t r : runs)
            d.runs[d.count++] = r;
    };
    switch (penStyle) {
    case PS_DASH: set({18, 6}); break;
    case PS_DOT: set({3, 3}); break;
    case PS_DASHDOT: set({9, 6, 3, 6}); break;
    case PS_DASHDOTDOT: set({9, 3, 3, 3, 3, 3}); break;
    case PS_ALTERNATE: set({1, 1}); break;
    // Any other style keeps a count of 0, which StyleWalker treats as always on.
    default: break;
    }
    return d;
}

// ---- scan conversion -------------------------------------------------------------------------------

namespace {

// An edge is stored top to bottom whichever way the contour ran; dir keeps the original direction
// (1 down, -1 up) for the winding sum.
struct Edge {
    long long x0, y0, x1, y1; // 1/16 pixel, y0 < y1
    int dir;
};

// Coordinates are limited to +-2^26 pixels so the 64-bit products below cannot overflow.
long long toFix(double v)
{
    constexpr double lim = 67108864.0;
    // Only NaN differs from itself. It must go before the clamp, which would let it through to
    // llround.
    if (!(v == v))
        v = 0;
    v = std::clamp(v, -lim, lim);
    return std::llround(v * 16.0);
}

// Division in C++ truncates towards zero, so negative quotients with a remainder need one less: -7
// / 2 gives -3, and this returns -4.
long long floorDiv(long long a, long long b) // b > 0
{
    long long q = a / b;
    if ((a % b) != 0 && a < 0)
        --q;
    return q;
}
long long ceilDiv(long long a, long long b) // b > 0
{
    return -floorDiv(-a, b);
}

} // namespace

// Appends to out and leaves the spans already there alone. Each contour is closed from its last
// point to its first; winding false selects the even-odd rule.
void scanPolygons(const std::vector<std::vector<QPointF>>& contours, bool winding, int rowTop, int rowBottom,
                  std::vector<Span>& out)
{
    std::vector<Edge> edges;
    long long ymin = 0, ymax = 0;
    bool any = false;
    for (const auto& c : contours) {
        const size_t n = c.size();
        if (n < 3)
            continue;
        for (size_t i = 0; i < n; ++i) {
            const QPointF& a = c[i];
            const QPointF& b = c[(i + 1) % n];
            long long ax = toFix(a.x()), ay = toFix(a.y()), bx = toFix(b.x()), by = toFix(b.y());
            // A horizontal edge never crosses from one sample line to another, and dropping it
            // here keeps dy above zero in the division below.
            if (ay == by)
                continue;
            Edge e;
            if (ay < by)
                e = {ax, ay, bx, by, 1};
            else
                e = {bx, by, ax, ay, -1};
            if (!any) {
                ymin = e.y0;
                ymax = e.y1;
                any = true;
            }
            ymin = std::min(ymin, e.y0);
            ymax = std::max(ymax, e.y1);
            edges.push_back(e);
        }
    }
    if (edges.empty())
        return;
    // With the edges in order of their top, one index is enough to admit them as the rows advance.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // Rows whose sample line y*16 lies in [ymin, ymax).
    long long first = ceilDiv(ymin, 16);
    // For example, edges from 8 to 40 (0.5 to 2.5 pixels) give first = 1 and last = 3, so rows 1
    // and 2 are scanned.
    long long last = ceilDiv(ymax, 16); // exclusive
    first = std::max<long long>(first, rowTop);
    last = std::min<long long>(last, rowBottom);
    if (first >= last)
        return;

    struct Cross {
        long long x;
        int dir;
    };
    std::vector<const Edge*> active;
    std::vector<Cross> xs;
    size_t next = 0;
    const long long clampLo = -(1LL << 30), clampHi = (1LL << 30);
    for (long long y = first; y < last; ++y) {
        const long long Y = y * 16;
        // An edge counts for y0 <= Y < y1. Where two edges of a contour meet on a sample line, the
        // one ending there is dropped and the one starting there is kept, so a side passing
        // through the corner is crossed once. Edges that ended above the first row are admitted
        // and removed at once.
        while (next < edges.size() && edges[next].y0 <= Y)
            active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [Y](const Edge* e) { return e->y1 <= Y; }),
                     active.end());
        if (active.empty())
            continue;
        xs.clear();
        for (const Edge* e : active) {
            const long long dy = e->y1 - e->y0;
            // The crossing is x0 + (Y - y0) * (x1 - x0) / dy, held over dy to stay exact. With
            // coordinates within 2^30 sixteenths the two products stay below 2^61 and 2^62 in
            // size, so the sum fits.
            const long long num = e->x0 * dy + (Y - e->y0) * (e->x1 - e->x0);
            // Rounding up gives the first pixel at or right of the crossing, for left and right
            // edges alike. An edge from (0, 0) to (16, 64) at Y = 16 gives 256 / 1024, so px is 1:
            // a span starting here begins at pixel 1, and one ending here still includes pixel 0.
            long long px = ceilDiv(num, 16 * dy);
            px = std::clamp(px, clampLo, clampHi);
            xs.push_back({px, e->dir});
        }
        std::sort(xs.begin(), xs.end(), [](const Cross& a, const Cross& b) { return a.x < b.x; });
        const size_t rowStart = out.size();
        // Drops empty runs and joins runs that touch, so [2, 5) and [5, 8) become [2, 8).
        // Crossings arrive sorted by x, so comparing with the last span is enough; rowStart keeps
        // spans from before this row out of the merge.
        auto emitSpan = [&](long long x0, long long x1) {
            if (x1 <= x0)
                return;
            const int ix0 = int(std::clamp<long long>(x0, INT32_MIN / 2, INT32_MAX / 2));
            const int ix1 = int(std::clamp<long long>(x1, INT32_MIN / 2, INT32_MAX / 2));
            if (out.size() > rowStart && out.back().x1 >= ix0) {
                out.back().x1 = std::max(out.back().x1, ix1);
                return;
            }
            out.push_back({int(y), ix0, ix1});
        };
        // A run opens when the direction sum leaves 0 and closes when it returns. Two nested
        // contours of the same direction give 1, 2, 1, 0 and thus one run, where even-odd pairing
        // below leaves a hole.
        if (winding) {
            int w = 0;
            long long start = 0;
            for (const Cross& c : xs) {
                const int before = w;
                w += c.dir;
                if (before == 0 && w != 0)
                    start = c.x;
                else if (before != 0 && w == 0)
                    emitSpan(start, c.x);
            }
        } else {
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
                emitSpan(xs[i].x, xs[i + 1].x);
        }
    }
}

// The pixels are sorted in a private copy. The last span already in out can be extended, so out
// must be empty or end before the first pixel.
void spansFromPixels(std::vector<QPoint> pixels, std::vector<Span>& out)
{
    std::sort(pixels.begin(), pixels.end(), [](const QPoint& a, const QPoint& b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    for (const QPoint& p : pixels) {
        // A repeated pixel also lands here and changes nothing: x values 4, 4, 5 give the single
        // span [4, 6).
        if (!out.empty() && out.back().y == p.y() && out.back().x1 >= p.x()) {
            out.back().x1 = std::max(out.back().x1, p.x() + 1);
            continue;
        }
        out.push_back({p.y(), p.x(), p.x() + 1});
    }
}

// Walks both lists once. Taking [2, 4) and [6, 12) from [0, 10) leaves [0, 2) and [4, 6).
std::vector<Span> subtractSpans(const std::vector<Span>& a, const std::vector<Span>& b)
{
    std::vector<Span> out;
    out.reserve(a.size());
    size_t j = 0;
    for (const Span& s : a) {
        // Spans of b that end at or before s cannot touch later spans of a either, so j never
        // moves back.
        while (j < b.size() && (b[j].y < s.y || (b[j].y == s.y && b[j].x1 <= s.x0)))
            ++j;
        int x = s.x0;
        // A separate index is used because one span of b may reach past s and also cut the next
        // span of a.
        size_t k = j;
        while (x < s.x1 && k < b.size() && b[k].y == s.y && b[k].x0 < s.x1) {
            if (b[k].x0 > x)
                out.push_back({s.y, x, b[k].x0});
            x = std::max(x, b[k].x1);
            ++k;
        }
        if (x < s.x1)
            out.push_back({s.y, x, s.x1});
    }
    return out;
}

QRegion regionFromSpans(const std::vector<Span>& spans)
{
    // Rows with the same runs as the row above grow one band, which keeps the region small.
    std::vector<QRect> rects;
    size_t i = 0;
    size_t prevStart = 0, prevEnd = 0;
    int prevY = 0;
    bool havePrev = false;
    while (i < spans.size()) {
        const int y = spans[i].y;
        size_t j = i;
        while (j < spans.size() && spans[j].y == y)
            ++j;
        // A band can grow only if this row directly follows the last one and has as many runs; the
        // loop below then compares their ends.
        bool same = havePrev && prevY + 1 == y && (prevEnd - prevStart) == (j - i);
        if (same) {
            for (size_t k = 0; k < j - i && same; ++k)
                same = spans[i + k].x0 == spans[prevStart + k].x0 && spans[i + k].x1 == spans[prevStart + k].x1;
        }
        if (same) {
            const size_t n = j - i;
            // The current band's rectangles are the last n in the list, one for each run, so
            // growing them by a row covers this row too.
            for (size_t k = rects.size() - n; k < rects.size(); ++k)
                rects[k].setBottom(rects[k].bottom() + 1);
        } else {
            for (size_t k = i; k < j; ++k)
                rects.push_back(QRect(spans[k].x0, y, spans[k].x1 - spans[k].x0, 1));
        }
        prevStart = i;
        prevEnd = j;
        prevY = y;
        havePrev = true;
        i = j;
    }
    QRegion r;
    // setRects takes the list as it is, so it must already be banded, sorted and free of overlaps.
    // The span order and the band building above provide that.
    if (!rects.empty())
        r.setRects(rects.data(), int(rects.size()));
    return r;
}

// ---- curves ------------------------------------------------------------------------------------------

namespace {
void bezierRec(std::vector<QPointF>& out, QPointF p0, QPointF p1, QPointF p2, QPointF p3, int depth)
{
    // Flat when both inner control points lie within a quarter pixel of the chord.
    const double dx = p3.x() - p0.x(), dy = p3.y() - p0.y();
    const double len = std::hypot(dx, dy);
    double d1, d2;
    // The ends coincide, as in a loop, so there is no chord to measure from or divide by; the
    // distance to p0 is used instead.
    if (len < 1e-9) {
        d1 = std::hypot(p1.x() - p0.x(), p1.y() - p0.y());
        d2 = std::hypot(p2.x() - p0.x(), p2.y() - p0.y());
    } else {
        d1 = std::abs((p1.x() - p0.x()) * dy - (p1.y() - p0.y()) * dx) / len;
        d2 = std::abs((p2.x() - p0.x()) * dy - (p2.y() - p0.y()) * dx) / len;
    }
    // The depth limit caps one curve at 4096 pieces and also ends the recursion when NaN makes the
    // flatness test fail. Only end points are pushed, so no joint appears twice.
    if (depth >= 12 || std::max(d1, d2) <= 0.25) {
        out.push_back(p3);
        return;
    }
    // Repeated midpoints split the curve at its middle, m, into two cubics with the same shape.
    // The first half goes first to keep the points in order.
    const QPointF p01 = (p0 + p1) / 2, p12 = (p1 + p2) / 2, p23 = (p2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
    const QPointF m = (p012 + p123) / 2;
    bezierRec(out, p0, p01, p012, m, depth + 1);
    bezierRec(out, m, p123, p23, p3, depth + 1);
}
} // namespace

void appendBezier(std::vector<QPointF>& out, QPointF p0, QPointF p1, QPointF p2, QPointF p3)
{
    bezierRec(out, p0, p1, p2, p3, 0);
}

// ---- canvas ---------------------------------------------------------------------------------------------

Canvas::Canvas(QImage& image, const std::vector<QRect>& clip, LazyShadow* shadow) : m_clip(clip), m_pShadow(shadow)
{
    // For any other image m_bits stays null and the drawing calls do nothing. Both the image's
    // pixel buffer and the clip vector, held by reference, must outlive the canvas.
    if (!image.isNull() && image.depth() == 32) {
        m_bits = reinterpret_cast<uint32_t*>(image.bits());
        m_stride = image.bytesPerLine() / 4;
    }
}

void Canvas::prepare(int x0, int y, int x1) const
{
    if (m_pShadow)
        m_pShadow->Prepare(QRect(x0, y, x1 - x0, 1));
}

void Canvas::rowRange(int y, size_t& first, size_t& last) const
{
    // QRegion's rectangles come in bands sorted by y; the band holding y is contiguous.
    auto it = std::lower_bound(m_clip.begin(), m_clip.end(), y,
                               [](const QRect& r, int yy) { return r.bottom() < yy; });
    first = size_t(it - m_clip.begin());
    last = first;
    // Rectangles of one band share top and bottom. If y falls in a gap between bands, the first
    // candidate starts below y and the range is empty.
    while (last < m_clip.size() && m_clip[last].top() <= y && m_clip[last].bottom() >= y)
        ++last;
}

bool Canvas::visible(int x, int y) const
{
    if (!m_bits)
        return false;
    size_t a, b;
    rowRange(y, a, b);
    for (size_t i = a; i < b; ++i)
        if (x >= m_clip[i].left() && x <= m_clip[i].right())
            return true;
    return false;
}

// The image size is not kept, so the clip alone bounds the writes: its rectangles must lie inside
// the image.
void Canvas::fillSpan(int y, int x0, int x1, const PixelBrush& brush, int rop2)
{
    if (!m_bits || x1 <= x0)
        return;
    size_t a, b;
    rowRange(y, a, b);
    uint32_t* row = m_bits + qsizetype(y) * m_stride;
    for (size_t i = a; i < b; ++i) {
        const int lo = std::max(x0, m_clip[i].left());
        // QRect's right() is the last pixel inside, hence the + 1 to get an exclusive end.
        const int hi = std::min(x1, m_clip[i].right() + 1);
        if (lo >= hi)
            continue;
        prepare(lo, y, hi);
        if (brush.solid) {
            const uint32_t c = brush.color;
            // A plain copy needs no destination read. The alpha of a solid colour is not tested,
            // so a solid brush has no gaps.
            if (rop2 == R2_COPYPEN) {
                std::fill(row + lo, row + hi, c | 0xFF000000u);
            } else {
                for (int x = lo; x < hi; ++x)
                    row[x] = gdi::rop2(rop2, c, row[x]);
            }
        } else {
            for (int x = lo; x < hi; ++x) {
                const uint32_t c = brush.at(x, y);
                if ((c >> 24) == 0)
                    continue;
                row[x] = gdi::rop2(rop2, c, row[x]);
            }
        }
    }
}

void Canvas::fillSpans(const std::vector<Span>& spans, const PixelBrush& brush, int rop2)
{
    for (const Span& s : spans)
        fillSpan(s.y, s.x0, s.x1, brush, rop2);
}

void Canvas::fillRect(const QRect& r, const PixelBrush& brush, int rop2)
{
    if (m_clip.empty())
        return;
    // The clip is sorted by rows, so its first top and last bottom bound the loop; a huge
    // rectangle costs no more than the clip's height. The empty check above protects front() and
    // back().
    const int top = std::max(r.top(), m_clip.front().top()), bottom = std::min(r.bottom(), m_clip.back().bottom());
    for (int y = top; y <= bottom; ++y)
        fillSpan(y, r.left(), r.right() + 1, brush, rop2);
}

void Canvas::plot(int x, int y, uint32_t color, int rop2)
{
    // This also covers a null m_bits, for which visible returns false.
    if (!visible(x, y))
        return;
    prepare(x, y, x + 1);
    uint32_t& d = m_bits[qsizetype(y) * m_stride + x];
    d = gdi::rop2(rop2, color, d);
}

void Canvas::plotColumn(int x, int y0, int y1, uint32_t color, int rop2)
{
    if (!m_bits || y1 <= y0)
        return;
    // One request covers the whole column, clipped pixels included, so the loop does not prepare
    // pixel by pixel.
    if (m_pShadow)
        m_pShadow->Prepare(QRect(x, y0, 1, y1 - y0));
    for (int y = y0; y < y1; ++y) {
        if (!visible(x, y))
            continue;
        uint32_t& d = m_bits[qsizetype(y) * m_stride + x];
        d = gdi::rop2(rop2, color, d);
    }
}

void Canvas::rop3Rect(const QRect& r, const PixelBrush* pattern, const uint32_t* src, int srcStride, unsigned rop3)
{
    if (!m_bits || m_clip.empty())
        return;
    const int top = std::max(r.top(), m_clip.front().top()), bottom = std::min(r.bottom(), m_clip.back().bottom());
    for (int y = top; y <= bottom; ++y) {
        size_t a, b;
        rowRange(y, a, b);
        uint32_t* row = m_bits + qsizetype(y) * m_stride;
        // Source row 0 belongs to r.top() and column 0 to r.left(), so clipping does not shift the
        // picture.
        const uint32_t* srow = src ? src + qsizetype(y - r.top()) * srcStride : nullptr;
        for (size_t i = a; i < b; ++i) {
            const int lo = std::max(r.left(), m_clip[i].left());
            const int hi = std::min(r.right() + 1, m_clip[i].right() + 1);
            if (lo >= hi)
                continue;
            prepare(lo, y, hi);
            // With a pattern the general loop is needed even for this code, because the pattern's
            // gaps must still be skipped.
            if (rop3 == 0xCC && srow && !pattern) {
                // SRCCOPY: the source pixel itself (alpha 0 still leaves the target).
                for (int x = lo; x < hi; ++x) {
                    const uint32_t s = srow[x - r.left()];
                    if (s >> 24)
                        row[x] = s | 0xFF000000u;
                }
                continue;
            }
            for (int x = lo; x < hi; ++x) {
                // Alpha 0 marks pixels to leave: hatch gaps in TRANSPARENT mode, source pixels
                // outside the source.
                const uint32_t p = pattern ? pattern->at(x, y) : 0xFF000000u;
                // A missing operand counts as opaque black, so its alpha never masks out a pixel
                // in the test below.
                const uint32_t s = srow ? srow[x - r.left()] : 0xFF000000u;
                if (((p & s) >> 24) == 0)
                    continue;
                row[x] = gdi::rop3(rop3, p, s, row[x]);
            }
        }
    }
}

// Copies without a raster operation. Unlike rop3Rect, it needs a non-null src whenever it has
// pixels to write.
void Canvas::copyMasked(const QRect& r, const uint32_t* src, int srcStride)
{
    if (!m_bits)
        return;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        size_t a, b;
        rowRange(y, a, b);
        uint32_t* row = m_bits + qsizetype(y) * m_stride;
        const uint32_t* srow = src + qsizetype(y - r.top()) * srcStride;
        for (size_t i = a; i < b; ++i) {
            const int lo = std::max(r.left(), m_clip[i].left());
            const int hi = std::min(r.right() + 1, m_clip[i].right() + 1);
            if (lo < hi)
                prepare(lo, y, hi);
            for (int x = lo; x < hi; ++x)
                if ((srow[x - r.left()] >> 24) != 0)
                    row[x] = srow[x - r.left()] | 0xFF000000u;
        }
    }
}

} // namespace gdi
