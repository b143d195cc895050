// CDC: lines, shapes, paths, rectangles, regions, pixels and blits.
#include "framework/dc/CDC.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiObjectData.h"
#include "framework/dc/GdiRaster.h"
#include "framework/dc/LazyShadow.h"
#include "framework/dc/PenDasher.h"
#include "framework/dc/VectorTarget.h"
#include "framework/dc/WideStroke.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Rows a path or region may cover when it is not bound to a surface.
constexpr int kRowLimit = 1 << 18;

// Wider pens are drawn this wide: more than any target is tall.
constexpr int kMaxPenWidth = 1 << 15;
// From this width (device pixels) a pen is stroked piece by piece (WideStroke).
constexpr double kWidePen = 64;
// The window rows a call's dashes may cover in all, at least; a larger window allows a quarter
// of its pixels.
constexpr long long kDashRowBudget = 1 << 18;

enum ShapeKind { kRect, kRoundRect, kEllipse, kArc, kArcTo, kPie, kChord };

// The 8 x 8 hatches as the display driver draws them; bit 0x80 is the leftmost pixel.
const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08}, // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
};

QPoint roundPt(const QPointF& p)
{
    auto r = [](double v) {
        v = std::clamp(v, -1073741824.0, 1073741824.0);
        return int(std::floor(v + 0.5));
    };
    return QPoint(r(p.x()), r(p.y()));
}

// Drops the corner pixel of each L-shaped step of a rounded curve (a point whose neighbours
// touch each other), so a curve's outline is one pixel thin.
void thinCurve(std::vector<QPoint>& pts, bool closed)
{
    auto touch = [](const QPoint& a, const QPoint& b) {
        return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1;
    };
    if (pts.size() < 4)
        return;
    std::vector<QPoint> out;
    out.reserve(pts.size());
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i + 1 < n;
        if (hasPrev && hasNext) {
            const QPoint& prev = out.empty() ? pts[(i + n - 1) % n] : out.back();
            const QPoint& next = pts[(i + 1) % n];
            if (touch(prev, next) && prev != next && (prev.x() != next.x() && prev.y() != next.y()))
                continue;
        }
        out.push_back(pts[i]);
    }
    pts = std::move(out);
}

// The pixels of an ellipse about c with radii rx, ry, counter-clockwise on the device from the
// rightmost point. One quadrant is rounded and thinned, the other three are its mirror images,
// so the outline is symmetric about both axes.
std::vector<QPoint> ellipseRing(QPointF c, double rx, double ry)
{
    std::vector<QPoint> q;
    const double r = std::max(rx, ry);
    const int n = std::clamp(int(std::ceil((kPi / 2) * r / 0.5)), 2, 16384);
    for (int i = 0; i <= n; ++i) {
        const double a = (kPi / 2) * double(i) / double(n);
        const QPoint p = roundPt(QPointF(c.x() + rx * std::cos(a), c.y() - ry * std::sin(a)));
        if (q.empty() || q.back() != p)
            q.push_back(p);
    }
    thinCurve(q, false);
    const int mx = int(std::lround(2 * c.x())), my = int(std::lround(2 * c.y()));
    std::vector<QPoint> ring;
    auto add = [&ring](QPoint p) {
        if (ring.empty() || ring.back() != p)
            ring.push_back(p);
    };
    for (const QPoint& p : q)
        add(p);
    for (auto it = q.rbegin(); it != q.rend(); ++it)
        add(QPoint(mx - it->x(), it->y()));
    for (const QPoint& p : q)
        add(QPoint(mx - p.x(), my - p.y()));
    for (auto it = q.rbegin(); it != q.rend(); ++it)
        add(QPoint(it->x(), my - it->y()));
    while (ring.size() > 1 && ring.back() == ring.front())
        ring.pop_back();
    return ring;
}

std::vector<QPointF> toPointsF(const std::vector<QPoint>& pts)
{
    return std::vector<QPointF>(pts.begin(), pts.end());
}

struct PenPixel {
    int x;
    int y;
    uint32_t color; // alpha 0: a gap left alone
};

// Cuts the segment a-b to r; false when nothing of it is inside.
bool clipSegment(const QRectF& r, QPointF& a, QPointF& b)
{
    double t0 = 0, t1 = 1;
    if (!PenDasher::insideRange(r, a, b, t0, t1))
        return false;
    const QPointF a0 = a, d = b - a;
    if (t1 < 1)
        b = QPointF(a0.x() + t1 * d.x(), a0.y() + t1 * d.y());
    if (t0 > 0)
        a = QPointF(a0.x() + t0 * d.x(), a0.y() + t0 * d.y());
    return true;
}

QRect boundsOf(const std::vector<QRect>& rects)
{
    QRect b;
    for (const QRect& r : rects)
        b |= r;
    return b;
}


// The figures' runs of segments near `near` as a path, each cut where it leaves it: a cut end
// starts a new piece. Figures wholly near, and single segments, go in whole.
template <class Figures> void cutFigures(const Figures& figures, const QRectF& near, QPainterPath& path)
{
    auto segmentNear = [&near](const QPointF& a, const QPointF& b) {
        return QRectF(a, b).normalized().adjusted(-1, -1, 1, 1).intersects(near);
    };
    for (const auto& f : figures) {
        if (f.pts.empty())
            continue;
        double x0 = f.pts[0].x(), x1 = x0, y0 = f.pts[0].y(), y1 = y0;
        for (const QPointF& p : f.pts) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
        const QRectF box(QPointF(x0, y0), QPointF(x1, y1));
        if (near.contains(box) || f.pts.size() < 3) {
            path.moveTo(f.pts[0]);
            for (size_t i = 1; i < f.pts.size(); ++i)
                path.lineTo(f.pts[i]);
            if (f.closed)
                path.closeSubpath();
            continue;
        }
        const size_t n = f.pts.size(), segs = f.closed ? n : n - 1;
        bool open = false;
        for (size_t i = 0; i < segs; ++i) {
            const QPointF& a = f.pts[i];
            const QPointF& b = f.pts[(i + 1) % n];
            QPointF ca = a, cb = b;
            if (!segmentNear(a, b) || !clipSegment(near, ca, cb)) {
                open = false;
                continue;
            }
            // A cut end starts a new piece; its cap lies outside the window.
            if (!open || ca != a)
                path.moveTo(ca);
            path.lineTo(cb);
            open = cb == b;
        }
    }
}

// The dashes of a geometric pen along the figures, made only near the window (the phase kept
// over the rest). False when the pen is to be drawn solid: a period under a device pixel (the
// dashes would merge), or more dashes than the window's size warrants, counted as the rows
// they may cover (a damaged or hostile metafile's millions of dashes, each over the whole
// window, would take minutes and gigabytes for what is a solid band anyway).
template <class Figures, class Pen>
bool dashFigures(const Figures& figures, const Pen& pen, const QRectF& near, const QRect& window,
                 std::vector<std::vector<QPointF>>& dashes)
{
    std::vector<double> runs;
    double period = 0, longest = 0;
    for (qreal d : pen.dashes) {
        runs.push_back(std::max<qreal>(d, 0) * pen.width);
        period += runs.back();
        longest = std::max(longest, runs.back());
    }
    if (!(period >= 1) || !std::isfinite(period))
        return false;
    const double rowsEach = std::min(double(window.height()), pen.width + longest) + 1;
    const double budget = std::max(double(kDashRowBudget), double(window.width()) * double(window.height()) / 4);
    const auto maxDashes = size_t(std::max(1.0, budget / rowsEach));
    PenDasher dasher(std::move(runs), near);
    for (const auto& f : figures)
        if (!dasher.addFigure(f.pts, f.closed, maxDashes, dashes)) {
            dashes.clear();
            return false;
        }
    return true;
}

// How far a point lies from a rectangle (0 inside it).
double pointRectDistance(const QPointF& p, const QRectF& r)
{
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

// How far a point lies from the segment a-b.
double pointSegmentDistance(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

// How far the segment a-b comes to a rectangle (0 when it crosses it).
double segmentRectDistance(QPointF a, QPointF b, const QRectF& r)
{
    const QPointF a0 = a, b0 = b;
    if (clipSegment(r, a, b))
        return 0;
    double d = std::min(pointRectDistance(a0, r), pointRectDistance(b0, r));
    for (const QPointF& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        d = std::min(d, pointSegmentDistance(corner, a0, b0));
    return d;
}

} // namespace

struct CDC::RealPen {
    bool cosmetic = true;
    uint32_t color = 0xFF000000u;
    uint32_t gap = 0; // colour of style gaps; alpha 0 leaves them alone
    gdi::DashStyle dash;
    double width = 1;
    bool insideFrame = false;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    QVector<qreal> dashes; // geometric dash pattern in pen widths
};

// ---- realisation ---------------------------------------------------------------------------------------

uint32_t CDC::realColor(COLORREF c) const
{
    uint32_t rgb = gdi::rgbOf(c);
    if (surfaceMono()) {
        const unsigned r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        rgb = (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 0xFFFFFFu : 0u;
    }
    return rgb | 0xFF000000u;
}

bool CDC::realizePen(RealPen& pen) const
{
    const auto* p = static_cast<const GdiPenData*>(m_s.pen.get());
    if (!p)
        return false;
    const UINT base = p->baseStyle();
    if (base == PS_NULL)
        return false;
    pen.color = realColor(p->color);
    pen.gap = m_s.bkMode == OPAQUE ? realColor(m_s.bkColor) : 0u;
    if (p->geometric()) {
        pen.cosmetic = false;
        pen.width = std::clamp(deviceWidth(p->width), 1, kMaxPenWidth);
        pen.insideFrame = base == PS_INSIDEFRAME;
        switch (p->style & PS_ENDCAP_MASK) {
        case PS_ENDCAP_SQUARE: pen.cap = Qt::SquareCap; break;
        case PS_ENDCAP_FLAT: pen.cap = Qt::FlatCap; break;
        default: pen.cap = Qt::RoundCap; break;
        }
        switch (p->style & PS_JOIN_MASK) {
        case PS_JOIN_BEVEL: pen.join = Qt::BevelJoin; break;
        case PS_JOIN_MITER: pen.join = Qt::MiterJoin; break;
        default: pen.join = Qt::RoundJoin; break;
        }
        // Geometric styles in pen widths.
        switch (base) {
        case PS_DASH: pen.dashes = {3, 1}; break;
        case PS_DOT: pen.dashes = {1, 1}; break;
        case PS_DASHDOT: pen.dashes = {3, 1, 1, 1}; break;
        case PS_DASHDOTDOT: pen.dashes = {3, 1, 1, 1, 1, 1}; break;
        case PS_USERSTYLE:
            for (DWORD run : p->userStyle)
                pen.dashes.push_back(std::max(1e-3, deviceWidth(int(std::min<DWORD>(run, 1u << 20))) / pen.width));
            if (pen.dashes.size() % 2)
                pen.dashes.push_back(pen.dashes.back());
            break;
        default: break;
        }
        return true;
    }
    if (p->ext) {
        pen.cosmetic = true;
        if (base == PS_USERSTYLE) {
            for (size_t i = 0; i < p->userStyle.size() && i < 16; ++i)
                pen.dash.runs[pen.dash.count++] = std::min<DWORD>(p->userStyle[i], 1u << 16);
            if (pen.dash.count % 2 && pen.dash.count < 16)
                pen.dash.runs[pen.dash.count] = pen.dash.runs[pen.dash.count - 1], ++pen.dash.count;
        } else {
            pen.dash = gdi::cosmeticDashStyle(base);
        }
        return true;
    }
    // CreatePen: width 0 is one pixel whatever the mapping; a pen wider than one device pixel is
    // solid with round ends and joins.
    const int w = p->width == 0 ? 1 : deviceWidth(p->width);
    if (w <= 1) {
        pen.cosmetic = true;
        pen.dash = gdi::cosmeticDashStyle(base);
        return true;
    }
    pen.cosmetic = false;
    pen.width = std::min(w, kMaxPenWidth);
    pen.insideFrame = base == PS_INSIDEFRAME;
    return true;
}

bool CDC::realizeBrush(const GdiBrushData* b, gdi::PixelBrush& out) const
{
    if (!b || b->style == BS_NULL)
        return false;
    out.orgX = m_s.brushOrg.x;
    out.orgY = m_s.brushOrg.y;
    switch (b->style) {
    case BS_SOLID:
        out.solid = true;
        out.color = realColor(b->color);
        return true;
    case BS_HATCHED: {
        const int h = std::clamp(b->hatch, 0, 5);
        const uint32_t fg = realColor(b->color);
        const uint32_t bg = m_s.bkMode == OPAQUE ? realColor(m_s.bkColor) : 0u;
        out.solid = false;
        out.w = out.h = 8;
        out.px.resize(64);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                out.px[size_t(y * 8 + x)] = (kHatch[h][y] & (0x80 >> x)) ? fg : bg;
        return true;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
        const QImage& img = b->pattern;
        if (img.isNull())
            return false;
        out.solid = false;
        out.w = img.width();
        out.h = img.height();
        out.px.resize(size_t(out.w) * size_t(out.h));
        const uint32_t fg = realColor(m_s.textColor), bg = realColor(m_s.bkColor);
        for (int y = 0; y < out.h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
            for (int x = 0; x < out.w; ++x) {
                uint32_t c = row[x] & 0xFFFFFFu;
                if (b->monoPattern)
                    c = c ? bg : fg; // 0 bits take the text colour, 1 bits the background colour
                else
                    c = realColor(gdi::colorrefOf(c));
                out.px[size_t(y) * size_t(out.w) + size_t(x)] = c;
            }
        }
        return true;
    }
    default:
        return false;
    }
}

// ---- the figure renderer ------------------------------------------------------------------------------

void CDC::addFigures(std::vector<PathFigure>&& figures)
{
    for (PathFigure& f : figures)
        if (!f.pts.empty())
            m_s.path.push_back(std::move(f));
    m_s.pathNewFigure = true;
}

namespace {

// Steps every segment of the figures with GDI's line rule, the style running on across
// segments and figures. Only pixels whose major coordinate lies in the window are produced.
void collectCosmetic(const std::vector<std::vector<QPoint>>& figs, const std::vector<bool>& closed,
                     const gdi::DashStyle& dash, uint32_t color, uint32_t gap, const QRect& window,
                     std::vector<PenPixel>& out)
{
    gdi::StyleWalker walker(dash);
    // Room for every pixel of the segments, as far as they can cross the window.
    const long long reach = (long long)window.width() + window.height();
    long long expected = 0;
    for (size_t f = 0; f < figs.size(); ++f) {
        const std::vector<QPoint>& p = figs[f];
        for (size_t i = 0; i < p.size(); ++i) {
            const QPoint a = p[i], b = p[(i + 1) % p.size()];
            const long long major = std::max(std::llabs((long long)b.x() - a.x()), std::llabs((long long)b.y() - a.y()));
            expected += std::min(major, reach) + 1;
        }
    }
    out.reserve(out.size() + size_t(std::min<long long>(expected, 1LL << 24)));
    auto segment = [&](QPoint a, QPoint b) {
        const long long adx = std::llabs((long long)b.x() - a.x()), ady = std::llabs((long long)b.y() - a.y());
        const bool xMajor = adx > ady;
        const long long major = xMajor ? adx : ady;
        long long lo, hi;
        if (xMajor) {
            const int sx = b.x() < a.x() ? -1 : 1;
            lo = sx > 0 ? (long long)window.left() - a.x() : (long long)a.x() - window.right();
            hi = sx > 0 ? (long long)window.right() - a.x() + 1 : (long long)a.x() - window.left() + 1;
        } else {
            const int sy = b.y() < a.y() ? -1 : 1;
            lo = sy > 0 ? (long long)window.top() - a.y() : (long long)a.y() - window.bottom();
            hi = sy > 0 ? (long long)window.bottom() - a.y() + 1 : (long long)a.y() - window.top() + 1;
        }
        lo = std::clamp<long long>(lo, 0, major);
        hi = std::clamp<long long>(hi, lo, major);
        walker.skip(lo);
        gdi::stepLineRange(a.x(), a.y(), b.x(), b.y(), lo, hi, [&](int x, int y) {
            const bool on = walker.next();
            out.push_back({x, y, on ? color : gap});
        });
        walker.skip(major - hi);
    };
    for (size_t f = 0; f < figs.size(); ++f) {
        const std::vector<QPoint>& p = figs[f];
        if (p.empty())
            continue;
        if (p.size() == 1) {
            // A closed figure that collapsed to one point still shows that pixel.
            if (closed[f] && window.contains(p[0]))
                out.push_back({p[0].x(), p[0].y(), walker.next() ? color : gap});
            continue;
        }
        for (size_t i = 0; i + 1 < p.size(); ++i)
            segment(p[i], p[i + 1]);
        if (closed[f] && p.back() != p.front())
            segment(p.back(), p.front());
    }
}

} // namespace

void CDC::renderFigures(const std::vector<PathFigure>& figures, bool fill, bool stroke)
{
    if (!m_pSurface)
        return;
    const std::vector<QRect>& clip = clipRects();
    if (clip.empty())
        return;
    gdi::Canvas canvas(*m_pSurface, clip, VectorTarget::LazyOf(m_pVector));
    if (canvas.isEmpty())
        return;
    const QRect window = boundsOf(clip);

    RealPen pen;
    const bool havePen = stroke && realizePen(pen);
    gdi::PixelBrush brush;
    const bool haveBrush = fill && realizeBrush(static_cast<const GdiBrushData*>(m_s.brush.get()), brush);
    if (!havePen && !haveBrush)
        return;

    // Whether a solid pen with round ends and joins reaches every point of the window from
    // where the figures come nearest to it (then any point of the window lies within half the
    // pen's width of the figures, and the stroke fills the window whatever more of it there is).
    const auto coversWindow = [&figures, &pen, &window]() {
        if (!pen.dashes.isEmpty() || pen.cap != Qt::RoundCap || pen.join != Qt::RoundJoin)
            return false;
        const QRectF area(window.left(), window.top(), window.width(), window.height());
        const double reach = pen.width / 2 - std::hypot(area.width(), area.height()) - 1;
        if (reach < 0)
            return false;
        for (const PathFigure& f : figures) {
            const size_t n = f.pts.size();
            if (n == 1 && pointRectDistance(f.pts[0], area) <= reach)
                return true;
            for (size_t i = 0; i + 1 < n + (f.closed ? 1 : 0); ++i)
                if (segmentRectDistance(f.pts[i], f.pts[(i + 1) % n], area) <= reach)
                    return true;
        }
        return false;
    };

    std::vector<gdi::Span> strokeSpans;
    std::vector<PenPixel> penPixels;
    // A dashed geometric pen's dashes as drawn (the vector side draws the same), unless it is
    // drawn solid.
    std::vector<std::vector<QPointF>> dashes;
    bool dashedDrawn = false;
    if (havePen) {
        if (pen.cosmetic) {
            std::vector<std::vector<QPoint>> figs;
            std::vector<bool> closed;
            for (const PathFigure& f : figures) {
                std::vector<QPoint> pts;
                for (const QPointF& p : f.pts) {
                    const QPoint q = roundPt(p);
                    if (pts.empty() || pts.back() != q)
                        pts.push_back(q);
                }
                if (f.closed && pts.size() > 1 && pts.back() == pts.front())
                    pts.pop_back();
                if (f.smooth)
                    thinCurve(pts, f.closed);
                figs.push_back(std::move(pts));
                closed.push_back(f.closed);
            }
            collectCosmetic(figs, closed, pen.dash, pen.color, pen.gap, window.adjusted(-1, -1, 1, 1), penPixels);
            if (haveBrush) {
                std::vector<QPoint> where;
                where.reserve(penPixels.size());
                for (const PenPixel& p : penPixels)
                    where.push_back(QPoint(p.x, p.y));
                gdi::spansFromPixels(std::move(where), strokeSpans);
            }
        } else if (coversWindow()) {
            // The pen covers the whole window wherever the figure passes: its cost follows
            // the window, not the pen's width.
            for (int y = window.top(); y <= window.bottom(); ++y)
                strokeSpans.push_back(gdi::Span{y, window.left(), window.right() + 1});
        } else {
            // Segments far outside the target cannot reach it: the figure is cut down to the
            // runs of segments near the window, as far out as the pen's ends and corners reach
            // (a mitre up to ten half widths, a square end's corner, a round end or corner half
            // the width); a cut end and its cap lie outside the window.
            const double margin = (pen.join == Qt::MiterJoin ? 5.0 : 0.75) * pen.width + 2;
            const QRectF near = QRectF(window).adjusted(-margin, -margin, margin, margin);
            const bool dashed = !pen.dashes.isEmpty() && dashFigures(figures, pen, near, window, dashes);
            if (pen.width >= kWidePen) {
                WideStroke wide(pen.width, pen.cap, pen.join, window);
                if (dashed) {
                    // A dash that comes back to where it started is a ring, as the stroker takes it.
                    for (const std::vector<QPointF>& d : dashes)
                        wide.addFigure(d, d.size() > 2 && d.front() == d.back());
                } else {
                    for (const PathFigure& f : figures)
                        wide.addFigure(f.pts, f.closed);
                }
                wide.spans(strokeSpans);
            } else {
                QPainterPath path;
                if (dashed) {
                    for (const std::vector<QPointF>& d : dashes) {
                        path.moveTo(d[0]);
                        for (size_t i = 1; i < d.size(); ++i)
                            path.lineTo(d[i]);
                    }
                } else {
                    cutFigures(figures, near, path);
                }
                QPainterPathStroker stroker;
                stroker.setWidth(pen.width);
                stroker.setCapStyle(pen.cap);
                stroker.setJoinStyle(pen.join);
                stroker.setMiterLimit(10.0);
                // Round joins and caps of a very wide pen are made of a bounded number of pieces
                // (a pixel off per thousand of width), so a long figure's outline stays small.
                stroker.setCurveThreshold(std::max(0.25, pen.width / 1024.0));
                const QPainterPath outline = stroker.createStroke(path);
                std::vector<std::vector<QPointF>> contours;
                for (const QPolygonF& poly : outline.toSubpathPolygons())
                    contours.emplace_back(poly.begin(), poly.end());
                gdi::scanPolygons(contours, true, window.top(), window.bottom() + 1, strokeSpans);
            }
            if (!dashed)
                dashes.clear();
            dashedDrawn = dashed;
        }
    }
    if (haveBrush) {
        std::vector<std::vector<QPointF>> contours;
        for (const PathFigure& f : figures)
            contours.push_back(f.pts);
        std::vector<gdi::Span> fillSpans;
        gdi::scanPolygons(contours, m_s.polyFillMode == WINDING, window.top(), window.bottom() + 1, fillSpans);
        if (!strokeSpans.empty())
            fillSpans = gdi::subtractSpans(fillSpans, strokeSpans);
        canvas.fillSpans(fillSpans, brush, m_s.rop2);
    }
    if (havePen) {
        if (pen.cosmetic) {
            // Neighbouring pixels of one row or one column in one colour, stepped in one
            // direction, are distinct and go out as one run; the runs keep the pixels' order.
            gdi::PixelBrush run;
            const size_t n = penPixels.size();
            for (size_t i = 0; i < n;) {
                const PenPixel& p = penPixels[i];
                if (!(p.color >> 24)) {
                    ++i;
                    continue;
                }
                size_t j = i + 1;
                int stepX = 0, stepY = 0;
                while (j < n && penPixels[j].color == p.color) {
                    const int dx = penPixels[j].x - penPixels[j - 1].x, dy = penPixels[j].y - penPixels[j - 1].y;
                    if (std::abs(dx) + std::abs(dy) != 1 || (j > i + 1 && (dx != stepX || dy != stepY)))
                        break;
                    stepX = dx;
                    stepY = dy;
                    ++j;
                }
                const PenPixel& q = penPixels[j - 1];
                if (j - i == 1) {
                    canvas.plot(p.x, p.y, p.color, m_s.rop2);
                } else if (stepY == 0) {
                    run.color = p.color;
                    canvas.fillSpan(p.y, std::min(p.x, q.x), std::max(p.x, q.x) + 1, run, m_s.rop2);
                } else {
                    canvas.plotColumn(p.x, std::min(p.y, q.y), std::max(p.y, q.y) + 1, p.color, m_s.rop2);
                }
                i = j;
            }
        } else {
            gdi::PixelBrush solid;
            solid.color = pen.color;
            canvas.fillSpans(strokeSpans, solid, m_s.rop2);
        }
    }
    if (m_pVector) {
        // A dashed pen goes out as the dashes the pixels show, each stroked solid; one drawn solid
        // there is solid here.
        RealPen solid = pen;
        solid.dashes.clear();
        if (!dashedDrawn) {
            vectorFigures(figures, havePen ? &solid : nullptr, haveBrush ? &brush : nullptr, window);
        } else {
            if (haveBrush)
                vectorFigures(figures, nullptr, &brush, window);
            std::vector<PathFigure> dashFigures;
            dashFigures.reserve(dashes.size());
            for (std::vector<QPointF>& d : dashes)
                dashFigures.push_back(PathFigure{std::move(d), false, false});
            vectorFigures(dashFigures, &solid, nullptr, window);
        }
    }
}

void CDC::vectorFigures(const std::vector<PathFigure>& figures, const RealPen* pen, const gdi::PixelBrush* brush,
                        const QRect& window)
{
    // Fills of a solid colour and solid or dashed pens over what lies below are vector drawing;
    // the other raster operations and pattern brushes go as the pixels drawn.
    if (m_s.rop2 != R2_COPYPEN || (brush && !brush->solid)) {
        double x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        for (const PathFigure& f : figures)
            for (const QPointF& p : f.pts) {
                if (x1 < x0) {
                    x0 = x1 = p.x();
                    y0 = y1 = p.y();
                }
                x0 = std::min(x0, p.x());
                x1 = std::max(x1, p.x());
                y0 = std::min(y0, p.y());
                y1 = std::max(y1, p.y());
            }
        const double reach = (pen ? pen->width : 0) + 2;
        const QRectF box = QRectF(QPointF(x0, y0), QPointF(x1, y1)).adjusted(-reach, -reach, reach, reach);
        m_pVector->Patch(box.toAlignedRect() & window);
        return;
    }
    QPainterPath path;
    path.setFillRule(m_s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (const PathFigure& f : figures) {
        if (f.pts.empty())
            continue;
        path.moveTo(f.pts[0]);
        for (size_t i = 1; i < f.pts.size(); ++i)
            path.lineTo(f.pts[i]);
        if (f.closed)
            path.closeSubpath();
    }
    QPainter& p = m_pVector->Begin(GetDeviceClipRegion());
    if (brush)
        p.fillPath(path, QColor::fromRgb(brush->color));
    if (!pen)
        return;
    if (!pen->cosmetic) {
        QPen qpen(QColor::fromRgb(pen->color), pen->width, Qt::SolidLine, pen->cap, pen->join);
        qpen.setMiterLimit(10.0);
        if (!pen->dashes.isEmpty())
            qpen.setDashPattern(pen->dashes);
        p.strokePath(path, qpen);
        return;
    }
    // A one-pixel pen runs through the centres of the pixels it sets.
    QPainterPath centres;
    for (const PathFigure& f : figures) {
        if (f.pts.empty())
            continue;
        centres.moveTo(roundPt(f.pts[0]) + QPointF(0.5, 0.5));
        for (size_t i = 1; i < f.pts.size(); ++i)
            centres.lineTo(roundPt(f.pts[i]) + QPointF(0.5, 0.5));
        if (f.closed)
            centres.closeSubpath();
    }
    if (pen->dash.count == 0) {
        p.strokePath(centres, QPen(QColor::fromRgb(pen->color), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        return;
    }
    // Styled: the gaps in the background colour when it is opaque, then the dashes.
    if (pen->gap >> 24)
        p.strokePath(centres, QPen(QColor::fromRgb(pen->gap), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    QPen dashed(QColor::fromRgb(pen->color), 1.0, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    QVector<qreal> runs;
    for (int i = 0; i < pen->dash.count; ++i)
        runs.push_back(qreal(std::max<uint32_t>(1, pen->dash.runs[i])));
    if (runs.size() % 2)
        runs.push_back(runs.back());
    dashed.setDashPattern(runs);
    p.strokePath(centres, dashed);
}

void CDC::vectorFill(const QRegion& area, const gdi::PixelBrush* brush, int rop2)
{
    const QRegion visible = area & GetDeviceClipRegion();
    if (visible.isEmpty())
        return;
    if (!brush || !brush->solid || rop2 != R2_COPYPEN) {
        m_pVector->Patch(visible.boundingRect());
        return;
    }
    QPainterPath path;
    path.addRegion(visible);
    m_pVector->Begin(GetDeviceClipRegion()).fillPath(path, QColor::fromRgb(brush->color));
}

// ---- lines ------------------------------------------------------------------------------------------------

namespace {
std::vector<QPointF> toDevicePts(const CDC& dc, const POINT* pts, int n)
{
    std::vector<QPointF> out;
    out.reserve(size_t(std::max(0, n)));
    for (int i = 0; i < n; ++i) {
        POINT p = pts[i];
        dc.LPtoDP(&p);
        out.push_back(QPointF(p.x, p.y));
    }
    return out;
}
} // namespace

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint old = m_s.curPos;
    m_s.curPos = CPoint(x, y);
    if (recording())
        m_s.pathNewFigure = true;
    return old;
}

BOOL CDC::LineTo(int x, int y)
{
    const CPoint a = toDevice(m_s.curPos.x, m_s.curPos.y);
    const CPoint b = toDevice(x, y);
    m_s.curPos = CPoint(x, y);
    PathFigure f;
    f.pts = {QPointF(a.x, a.y), QPointF(b.x, b.y)};
    if (recording()) {
        appendToPath(f.pts);
        return TRUE;
    }
    renderFigures({f}, false, true);
    return TRUE;
}

void CDC::appendToPath(const std::vector<QPointF>& pts)
{
    if (pts.empty())
        return;
    const bool canContinue = !m_s.pathNewFigure && !m_s.path.empty() && !m_s.path.back().closed &&
                             !m_s.path.back().pts.empty() && m_s.path.back().pts.back() == pts.front();
    if (canContinue) {
        m_s.path.back().pts.insert(m_s.path.back().pts.end(), pts.begin() + 1, pts.end());
    } else {
        PathFigure f;
        f.pts = pts;
        m_s.path.push_back(std::move(f));
    }
    m_s.pathNewFigure = false;
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    if (!lpPoints || nCount < 2)
        return FALSE;
    PathFigure f;
    f.pts = toDevicePts(*this, lpPoints, nCount);
    if (recording()) {
        addFigures({f});
        return TRUE;
    }
    renderFigures({f}, false, true);
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* lpPoints, int nCount)
{
    if (!lpPoints || nCount < 1)
        return FALSE;
    const CPoint a = toDevice(m_s.curPos.x, m_s.curPos.y);
    std::vector<QPointF> pts{QPointF(a.x, a.y)};
    const std::vector<QPointF> rest = toDevicePts(*this, lpPoints, nCount);
    pts.insert(pts.end(), rest.begin(), rest.end());
    m_s.curPos = CPoint(lpPoints[nCount - 1]);
    if (recording()) {
        appendToPath(pts);
        return TRUE;
    }
    PathFigure f;
    f.pts = std::move(pts);
    renderFigures({f}, false, true);
    return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount)
{
    if (!lpPoints || !lpPolyPoints || nCount <= 0)
        return FALSE;
    std::vector<PathFigure> figs;
    size_t at = 0;
    for (int i = 0; i < nCount; ++i) {
        if (lpPolyPoints[i] < 2 || lpPolyPoints[i] > (1u << 24))
            return FALSE;
        PathFigure f;
        f.pts = toDevicePts(*this, lpPoints + at, int(lpPolyPoints[i]));
        at += lpPolyPoints[i];
        figs.push_back(std::move(f));
    }
    if (recording()) {
        addFigures(std::move(figs));
        return TRUE;
    }
    renderFigures(figs, false, true);
    return TRUE;
}

namespace {
// Flattens n = 3k + 1 device points (the first is the start).
std::vector<QPointF> flattenBeziers(const std::vector<QPointF>& c)
{
    std::vector<QPointF> out;
    if (c.empty())
        return out;
    out.push_back(c[0]);
    for (size_t i = 0; i + 3 < c.size(); i += 3)
        gdi::appendBezier(out, c[i], c[i + 1], c[i + 2], c[i + 3]);
    return out;
}
} // namespace

BOOL CDC::PolyBezier(const POINT* lpPoints, int nCount)
{
    if (!lpPoints || nCount < 4 || (nCount - 1) % 3 != 0)
        return FALSE;
    PathFigure f;
    f.pts = flattenBeziers(toDevicePts(*this, lpPoints, nCount));
    f.smooth = true;
    if (recording()) {
        addFigures({f});
        return TRUE;
    }
    renderFigures({f}, false, true);
    return TRUE;
}

BOOL CDC::PolyBezierTo(const POINT* lpPoints, int nCount)
{
    if (!lpPoints || nCount < 3 || nCount % 3 != 0)
        return FALSE;
    const CPoint a = toDevice(m_s.curPos.x, m_s.curPos.y);
    std::vector<QPointF> ctl{QPointF(a.x, a.y)};
    const std::vector<QPointF> rest = toDevicePts(*this, lpPoints, nCount);
    ctl.insert(ctl.end(), rest.begin(), rest.end());
    m_s.curPos = CPoint(lpPoints[nCount - 1]);
    std::vector<QPointF> pts = flattenBeziers(ctl);
    if (recording()) {
        appendToPath(pts);
        return TRUE;
    }
    PathFigure f;
    f.pts = std::move(pts);
    f.smooth = true;
    renderFigures({f}, false, true);
    return TRUE;
}

// ---- shapes -------------------------------------------------------------------------------------------------

std::vector<CDC::PathFigure> CDC::buildShape(int kind, double l, double t, double r, double b, QPointF ps,
                                             QPointF pe, double cw, double ch, QPointF* arcEnd) const
{
    std::vector<PathFigure> out;
    PathFigure f;
    const bool ccw = m_s.arcDirection == AD_COUNTERCLOCKWISE;
    const QPointF c((l + r) / 2, (t + b) / 2);
    const double rx = (r - l) / 2, ry = (b - t) / 2;
    switch (kind) {
    case kRect:
        if (ccw)
            f.pts = {QPointF(r, t), QPointF(l, t), QPointF(l, b), QPointF(r, b)};
        else
            f.pts = {QPointF(r, b), QPointF(l, b), QPointF(l, t), QPointF(r, t)};
        f.closed = true;
        break;
    case kEllipse: {
        std::vector<QPoint> ring = ellipseRing(c, rx, ry);
        if (!ccw)
            std::reverse(ring.begin() + 1, ring.end());
        f.pts = toPointsF(ring);
        f.closed = true;
        break;
    }
    case kRoundRect: {
        const double qx = std::min(std::abs(cw), r - l) / 2, qy = std::min(std::abs(ch), b - t) / 2;
        if (qx <= 0 || qy <= 0)
            return buildShape(kRect, l, t, r, b, ps, pe, 0, 0, nullptr);
        // The corner ellipse's ring split into its quarters, each moved out to its corner;
        // counter-clockwise from the top-right corner, reversed for clockwise.
        const std::vector<QPoint> ring = ellipseRing(QPointF(l + qx, t + qy), qx, qy);
        const double ox = (r - qx) - (l + qx), oy = (b - qy) - (t + qy);
        const QPointF centre(l + qx, t + qy);
        for (const QPoint& p : ring) {
            const double dx = p.x() - centre.x(), dy = p.y() - centre.y();
            QPointF q(p.x() + (dx >= 0 ? ox : 0), p.y() + (dy >= 0 ? oy : 0));
            if (dx == 0 && dy < 0)
                q.setX(p.x()); // the top point joins the top edge
            if (f.pts.empty() || f.pts.back() != q)
                f.pts.push_back(q);
        }
        if (!ccw)
            std::reverse(f.pts.begin() + 1, f.pts.end());
        f.closed = true;
        break;
    }
    case kArc:
    case kArcTo:
    case kPie:
    case kChord: {
        // The arc runs from the ray through ps to the ray through pe, counter-clockwise on the
        // device (or clockwise), a whole turn when both rays coincide.
        auto angle = [&](QPointF p) {
            const double ux = rx != 0 ? (p.x() - c.x()) / rx : p.x() - c.x();
            const double uy = ry != 0 ? (p.y() - c.y()) / ry : p.y() - c.y();
            return (ux == 0 && uy == 0) ? 0.0 : std::atan2(-uy, ux);
        };
        const double a0 = angle(ps), a1 = angle(pe);
        double sweep = ccw ? a1 - a0 : a0 - a1;
        while (sweep <= 1e-12)
            sweep += 2 * kPi;
        // The part of the ellipse's ring from the start ray to the end ray.
        std::vector<QPoint> ring = ellipseRing(c, rx, ry);
        if (!ccw)
            std::reverse(ring.begin() + 1, ring.end());
        auto offset = [&](const QPoint& p) {
            double d = ccw ? angle(QPointF(p)) - a0 : a0 - angle(QPointF(p));
            d = std::fmod(d, 2 * kPi);
            if (d < -1e-9)
                d += 2 * kPi;
            return std::max(0.0, d);
        };
        size_t start = 0;
        double best = 1e9;
        for (size_t i = 0; i < ring.size(); ++i) {
            double d = offset(ring[i]);
            if (d > 2 * kPi - 1e-6)
                d = 0;
            if (d < best) {
                best = d;
                start = i;
            }
        }
        // Rounded ring points may step just behind the start ray (a start on the centre line
        // meets points on both sides of it): those near the start are passed over.
        const double nearStart = std::min(0.5, 1.5 / std::max(1.0, std::max(rx, ry)));
        double furthest = 0;
        const size_t n = ring.size();
        for (size_t k = 0; k < n; ++k) {
            const QPoint& p = ring[(start + k) % n];
            const double d = offset(p);
            if (k > 0 && d > sweep + 1e-9) {
                if (d > 2 * kPi - nearStart && furthest < nearStart)
                    continue;
                break;
            }
            furthest = std::max(furthest, d);
            f.pts.push_back(QPointF(p));
        }
        if (sweep >= 2 * kPi - 1e-9 && !f.pts.empty())
            f.pts.push_back(f.pts.front());
        if (arcEnd)
            *arcEnd = f.pts.back();
        if (kind == kPie) {
            f.pts.push_back(c);
            f.closed = true;
        } else if (kind == kChord) {
            f.closed = true;
        }
        break;
    }
    default: break;
    }
    out.push_back(std::move(f));
    return out;
}

BOOL CDC::shapeFromBox(int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    const CRect dev = toDeviceRect(x1, y1, x2, y2);
    const CPoint ps = toDevice(x3, y3), pe = toDevice(x4, y4);
    CSize corner(x3, y3);
    LPtoDP(&corner);
    if (dev.Width() == 0 || dev.Height() == 0) {
        if (kind == kArcTo)
            return LineTo(x3, y3);
        return TRUE;
    }
    // The curve runs through the outermost pixels inside the box: right and bottom are outside.
    double l = dev.left, t = dev.top, r = dev.right - 1, b = dev.bottom - 1;
    RealPen pen;
    if (!recording() && realizePen(pen) && !pen.cosmetic && pen.insideFrame && kind != kArc && kind != kArcTo) {
        // Wide inside-frame pens keep all their pixels within the box.
        const double h = pen.width / 2;
        l = dev.left + h;
        t = dev.top + h;
        r = std::max(l, dev.right - h);
        b = std::max(t, dev.bottom - h);
    }
    QPointF arcEnd;
    std::vector<PathFigure> figs =
        buildShape(kind, l, t, r, b, QPointF(ps.x, ps.y), QPointF(pe.x, pe.y), corner.cx, corner.cy, &arcEnd);
    if (kind == kArcTo) {
        const CPoint a = toDevice(m_s.curPos.x, m_s.curPos.y);
        std::vector<QPointF> pts{QPointF(a.x, a.y)};
        pts.insert(pts.end(), figs[0].pts.begin(), figs[0].pts.end());
        const QPoint endDev = roundPt(arcEnd);
        m_s.curPos = toLogical(endDev.x(), endDev.y());
        if (recording()) {
            appendToPath(pts);
            return TRUE;
        }
        PathFigure f;
        f.pts = std::move(pts);
        renderFigures({f}, false, true);
        return TRUE;
    }
    if (recording()) {
        addFigures(std::move(figs));
        return TRUE;
    }
    renderFigures(figs, kind != kArc, true);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (!lpPoints || nCount < 2)
        return FALSE;
    PathFigure f;
    f.pts = toDevicePts(*this, lpPoints, nCount);
    f.closed = true;
    if (recording()) {
        addFigures({f});
        return TRUE;
    }
    renderFigures({f}, true, true);
    return TRUE;
}

BOOL CDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
{
    if (!lpPoints || !lpPolyCounts || nCount <= 0)
        return FALSE;
    std::vector<PathFigure> figs;
    size_t at = 0;
    for (int i = 0; i < nCount; ++i) {
        if (lpPolyCounts[i] < 2 || lpPolyCounts[i] > (1 << 24))
            return FALSE;
        PathFigure f;
        f.pts = toDevicePts(*this, lpPoints + at, lpPolyCounts[i]);
        f.closed = true;
        at += size_t(lpPolyCounts[i]);
        figs.push_back(std::move(f));
    }
    if (recording()) {
        addFigures(std::move(figs));
        return TRUE;
    }
    renderFigures(figs, true, true);
    return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    return shapeFromBox(kRect, x1, y1, x2, y2, 0, 0, 0, 0);
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return shapeFromBox(kRoundRect, x1, y1, x2, y2, x3, y3, 0, 0);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    return shapeFromBox(kEllipse, x1, y1, x2, y2, 0, 0, 0, 0);
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return shapeFromBox(kArc, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return shapeFromBox(kArcTo, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return shapeFromBox(kPie, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return shapeFromBox(kChord, x1, y1, x2, y2, x3, y3, x4, y4);
}

// ---- rectangles -----------------------------------------------------------------------------------------------

void CDC::patBltDevice(const QRect& r, const GdiBrushData* brush, unsigned rop3)
{
    if (!m_pSurface || r.isEmpty())
        return;
    gdi::Canvas canvas(*m_pSurface, clipRects(), VectorTarget::LazyOf(m_pVector));
    if (canvas.isEmpty())
        return;
    gdi::PixelBrush pattern;
    if (gdi::rop3UsesPattern(rop3)) {
        if (!realizeBrush(brush, pattern))
            return; // a null brush paints nothing
        canvas.rop3Rect(r, &pattern, nullptr, 0, rop3);
    } else {
        canvas.rop3Rect(r, nullptr, nullptr, 0, rop3);
    }
    if (m_pVector) {
        // PATCOPY is a plain fill; other operations go as their pixels.
        if (rop3 == 0xF0)
            vectorFill(QRegion(r), &pattern, R2_COPYPEN);
        else
            vectorFill(QRegion(r), nullptr, R2_COPYPEN);
    }
}

namespace {
QRect qrectOf(const CRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}
} // namespace

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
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
    if (d.IsRectEmpty())
        return;
    const auto* b = static_cast<const GdiBrushData*>(pBrush->GetData().get());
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
    grey.solid = false;
    grey.w = grey.h = 2;
    grey.orgX = m_s.brushOrg.x;
    grey.orgY = m_s.brushOrg.y;
    grey.px = {0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu};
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
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

// ---- pixels ------------------------------------------------------------------------------------------------------

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    if (!m_pSurface)
        return CLR_INVALID;
    const CPoint d = toDevice(x, y);
    gdi::Canvas canvas(*m_pSurface, clipRects(), VectorTarget::LazyOf(m_pVector));
    if (!canvas.visible(d.x, d.y))
        return CLR_INVALID;
    const uint32_t c = realColor(crColor);
    canvas.plot(d.x, d.y, c, R2_COPYPEN);
    if (m_pVector)
        m_pVector->Patch(QRect(d.x, d.y, 1, 1));
    return gdi::colorrefOf(c & 0xFFFFFFu);
}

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
    if (LazyShadow* lazy = VectorTarget::LazyOf(m_pVector))
        lazy->Prepare(QRect(d.x, d.y, 1, 1));
    const auto* row = reinterpret_cast<const uint32_t*>(m_pSurface->constScanLine(d.y));
    return gdi::colorrefOf(row[d.x] & 0xFFFFFFu);
}

// ---- blits ----------------------------------------------------------------------------------------------------------

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    const unsigned idx = (dwRop >> 16) & 0xFF;
    if (gdi::rop3UsesSource(idx))
        return FALSE;
    const CRect d = toDeviceRect(x, y, x + nWidth, y + nHeight);
    patBltDevice(qrectOf(d), static_cast<const GdiBrushData*>(m_s.brush.get()), idx);
    return TRUE;
}

BOOL CDC::stretchDevice(int dx, int dy, int dw, int dh, const BltSource& src, int sx, int sy, int sw, int sh,
                        DWORD dwRop, const uint32_t* transparentKey)
{
    const unsigned idx = (dwRop >> 16) & 0xFF;
    if (!m_pSurface)
        return FALSE;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return TRUE;
    // Mirroring: a negative extent covers [origin + extent, origin).
    bool flipX = false, flipY = false;
    long long ldx = dx, ldy = dy, ldw = dw, ldh = dh, lsx = sx, lsy = sy, lsw = sw, lsh = sh;
    if (ldw < 0) { ldx += ldw; ldw = -ldw; flipX = !flipX; }
    if (ldh < 0) { ldy += ldh; ldh = -ldh; flipY = !flipY; }
    if (lsw < 0) { lsx += lsw; lsw = -lsw; flipX = !flipX; }
    if (lsh < 0) { lsy += lsh; lsh = -lsh; flipY = !flipY; }

    const std::vector<QRect>& clip = clipRects();
    if (clip.empty())
        return TRUE;
    const QRect window = boundsOf(clip);
    const long long vx0 = std::max<long long>(ldx, window.left()), vy0 = std::max<long long>(ldy, window.top());
    const long long vx1 = std::min<long long>(ldx + ldw, window.right() + 1);
    const long long vy1 = std::min<long long>(ldy + ldh, window.bottom() + 1);
    if (vx0 >= vx1 || vy0 >= vy1)
        return TRUE;
    const QRect vis(int(vx0), int(vy0), int(vx1 - vx0), int(vy1 - vy0));

    const bool usesSource = gdi::rop3UsesSource(idx) || transparentKey;
    gdi::PixelBrush pattern;
    const bool usesPattern = gdi::rop3UsesPattern(idx) && !transparentKey;
    if (usesPattern && !realizeBrush(static_cast<const GdiBrushData*>(m_s.brush.get()), pattern))
        return TRUE;

    std::vector<uint32_t> buf;
    if (usesSource) {
        if (!src.image || src.image->isNull())
            return FALSE;
        const QImage& img = *src.image;
        const bool dstMono = surfaceMono();
        const uint32_t textRgb = realColor(m_s.textColor), bkRgb = realColor(m_s.bkColor);
        const uint32_t srcBk = gdi::rgbOf(src.bkColor);
        auto convert = [&](uint32_t c) -> uint32_t {
            c &= 0xFFFFFFu;
            if (src.mono && !dstMono)
                return c ? bkRgb : textRgb; // 0 bits take the text colour, 1 bits the background colour
            if (!src.mono && dstMono)
                return c == srcBk ? 0xFFFFFFFFu : 0xFF000000u;
            return c | 0xFF000000u;
        };
        buf.assign(size_t(vis.width()) * size_t(vis.height()), 0u);
        // Smooth scaling for HALFTONE when the whole source is inside the image.
        QImage smooth;
        const bool scaled = lsw != ldw || lsh != ldh;
        if (scaled && m_s.stretchMode == HALFTONE && !transparentKey && lsx >= 0 && lsy >= 0 &&
            lsx + lsw <= img.width() && lsy + lsh <= img.height() && ldw * ldh <= (1LL << 26)) {
            smooth = img.copy(int(lsx), int(lsy), int(lsw), int(lsh))
                         .convertToFormat(QImage::Format_RGB32)
                         .scaled(int(ldw), int(ldh), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        // Unscaled: pixel u of the destination is pixel u of the source, one scan line a row.
        for (int y = 0; !scaled && y < vis.height(); ++y) {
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
                    c = reinterpret_cast<const uint32_t*>(smooth.constScanLine(int(v)))[u];
                } else {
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
    p.drawImage(QRectF(double(ldx), double(ldy), double(ldw), double(ldh)), part);
    return TRUE;
}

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
    const CPoint d0 = toDevice(x, y), d1 = toDevice(x + nWidth, y + nHeight);
    const CPoint s0 = pSrcDC->toDevice(xSrc, ySrc), s1 = pSrcDC->toDevice(xSrc + nSrcWidth, ySrc + nSrcHeight);
    BltSource src;
    src.image = VectorTarget::PreparedSurface(pSrcDC);
    src.mono = pSrcDC->surfaceMono();
    src.bkColor = pSrcDC->m_s.bkColor;
    return stretchDevice(d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, src, s0.x, s0.y, s1.x - s0.x, s1.y - s0.y, dwRop,
                         nullptr);
}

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
    const uint32_t key = gdi::rgbOf(crTransparent);
    return stretchDevice(d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, src, s0.x, s0.y, s1.x - s0.x, s1.y - s0.y, SRCCOPY,
                         &key);
}

BOOL CDC::StretchImage(int x, int y, int nWidth, int nHeight, const QImage& image, int xSrc, int ySrc,
                       int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    if (image.isNull())
        return FALSE;
    QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const CPoint d0 = toDevice(x, y), d1 = toDevice(x + nWidth, y + nHeight);
    BltSource src;
    src.image = &rgb;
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
        src.mono = true;
    }
    return stretchDevice(d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, src, xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop,
                         nullptr);
}

// ---- flood fill ----------------------------------------------------------------------------------------------------

void CDC::floodFill(int x, int y, uint32_t color, bool surface)
{
    // The fill follows the pixels of the whole surface.
    if (LazyShadow* lazy = VectorTarget::LazyOf(m_pVector))
        lazy->PrepareAll();
    const int w = m_pSurface->width(), h = m_pSurface->height();
    const std::vector<QRect>& clip = clipRects();
    gdi::Canvas canvas(*m_pSurface, clip, VectorTarget::LazyOf(m_pVector));
    auto inside = [&](int px, int py) {
        if (!canvas.visible(px, py))
            return false;
        const uint32_t c = reinterpret_cast<const uint32_t*>(m_pSurface->constScanLine(py))[px] & 0xFFFFFFu;
        return surface ? c == color : c != color;
    };
    if (!inside(x, y))
        return;
    std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
    std::vector<gdi::Span> spans;
    std::vector<QPoint> stack{QPoint(x, y)};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (seen[size_t(p.y()) * size_t(w) + size_t(p.x())] || !inside(p.x(), p.y()))
            continue;
        int l = p.x(), r = p.x();
        while (l > 0 && !seen[size_t(p.y()) * size_t(w) + size_t(l - 1)] && inside(l - 1, p.y()))
            --l;
        while (r + 1 < w && !seen[size_t(p.y()) * size_t(w) + size_t(r + 1)] && inside(r + 1, p.y()))
            ++r;
        for (int i = l; i <= r; ++i)
            seen[size_t(p.y()) * size_t(w) + size_t(i)] = 1;
        spans.push_back({p.y(), l, r + 1});
        for (int ny : {p.y() - 1, p.y() + 1}) {
            if (ny < 0 || ny >= h)
                continue;
            for (int i = l; i <= r; ++i)
                if (!seen[size_t(ny) * size_t(w) + size_t(i)] && inside(i, ny))
                    stack.push_back(QPoint(i, ny));
        }
    }
    gdi::PixelBrush brush;
    if (!realizeBrush(static_cast<const GdiBrushData*>(m_s.brush.get()), brush))
        return;
    std::sort(spans.begin(), spans.end(), [](const gdi::Span& a, const gdi::Span& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    canvas.fillSpans(spans, brush, R2_COPYPEN);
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
    if (!PtVisible(x, y))
        return FALSE;
    const uint32_t c = reinterpret_cast<const uint32_t*>(m_pSurface->constScanLine(d.y))[d.x] & 0xFFFFFFu;
    const uint32_t key = realColor(crColor) & 0xFFFFFFu;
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
    for (const QRect& r : region.intersected(boundsOf(clip)))
        canvas.fillRect(r, px, rop2);
    if (m_pVector)
        vectorFill(region, &px, rop2);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    if (!pRgn || pRgn->GetObjectType() != OBJ_REGION || !pBrush || pBrush->GetObjectType() != OBJ_BRUSH)
        return FALSE;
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
    CSize s(nWidth, nHeight);
    LPtoDP(&s);
    const int w = std::clamp(std::abs(s.cx), 1, 256), h = std::clamp(std::abs(s.cy), 1, 256);
    // The frame is the region less the region shrunk by w across and h down.
    const QRegion& r = pRgn->GetRegion();
    QRegion inner = r;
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
    for (const QRect& r : pRgn->GetRegion().intersected(boundsOf(clip)))
        canvas.rop3Rect(r, nullptr, nullptr, 0, 0x55);
    if (m_pVector)
        vectorFill(pRgn->GetRegion(), nullptr, R2_NOT);
    return TRUE;
}

// ---- paths ---------------------------------------------------------------------------------------------------------------

BOOL CDC::BeginPath()
{
    m_s.pathState = 1;
    m_s.path.clear();
    m_s.pathNewFigure = true;
    return TRUE;
}

BOOL CDC::EndPath()
{
    if (m_s.pathState != 1)
        return FALSE;
    m_s.pathState = 2;
    return TRUE;
}

BOOL CDC::AbortPath()
{
    m_s.pathState = 0;
    m_s.path.clear();
    return TRUE;
}

BOOL CDC::CloseFigure()
{
    if (m_s.pathState != 1)
        return FALSE;
    if (!m_s.path.empty() && !m_s.path.back().closed)
        m_s.path.back().closed = true;
    m_s.pathNewFigure = true;
    return TRUE;
}

BOOL CDC::FillPath()
{
    if (m_s.pathState != 2)
        return FALSE;
    const std::vector<PathFigure> figs = std::move(m_s.path);
    AbortPath();
    renderFigures(figs, true, false);
    return TRUE;
}

BOOL CDC::StrokePath()
{
    if (m_s.pathState != 2)
        return FALSE;
    const std::vector<PathFigure> figs = std::move(m_s.path);
    AbortPath();
    renderFigures(figs, false, true);
    return TRUE;
}

BOOL CDC::StrokeAndFillPath()
{
    if (m_s.pathState != 2)
        return FALSE;
    const std::vector<PathFigure> figs = std::move(m_s.path);
    AbortPath();
    renderFigures(figs, true, true);
    return TRUE;
}

BOOL CDC::FlattenPath()
{
    // Curves enter the path already flattened.
    return m_s.pathState == 2 ? TRUE : FALSE;
}

BOOL CDC::WidenPath()
{
    if (m_s.pathState != 2)
        return FALSE;
    RealPen pen;
    if (!realizePen(pen) || pen.cosmetic)
        return FALSE;
    QPainterPath path;
    for (const PathFigure& f : m_s.path) {
        if (f.pts.empty())
            continue;
        path.moveTo(f.pts[0]);
        for (size_t i = 1; i < f.pts.size(); ++i)
            path.lineTo(f.pts[i]);
        if (f.closed)
            path.closeSubpath();
    }
    QPainterPathStroker stroker;
    stroker.setWidth(pen.width);
    stroker.setCapStyle(pen.cap);
    stroker.setJoinStyle(pen.join);
    stroker.setMiterLimit(10.0);
    if (!pen.dashes.isEmpty())
        stroker.setDashPattern(pen.dashes);
    // The outline is a union of pieces that only makes sense filled by winding.
    const QPainterPath outline = stroker.createStroke(path).simplified();
    m_s.path.clear();
    for (const QPolygonF& poly : outline.toSubpathPolygons()) {
        PathFigure f;
        f.pts.assign(poly.begin(), poly.end());
        f.closed = true;
        m_s.path.push_back(std::move(f));
    }
    return TRUE;
}

BOOL CDC::PathToRegion(QRegion& region)
{
    if (m_s.pathState != 2)
        return FALSE;
    std::vector<std::vector<QPointF>> contours;
    for (const PathFigure& f : m_s.path)
        contours.push_back(f.pts);
    AbortPath();
    std::vector<gdi::Span> spans;
    gdi::scanPolygons(contours, m_s.polyFillMode == WINDING, -kRowLimit, kRowLimit, spans);
    region = gdi::regionFromSpans(spans);
    return TRUE;
}

BOOL CDC::SelectClipPath(int nMode)
{
    if (m_s.pathState != 2 || nMode < RGN_AND || nMode > RGN_COPY)
        return FALSE;
    QRegion r;
    PathToRegion(r);
    CRgn rgn;
    rgn.CreateFromRegion(r);
    return SelectClipRgn(&rgn, nMode) != RGN_ERROR ? TRUE : FALSE;
}

// ---- LineDDA ------------------------------------------------------------------------------------------------------------

BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC lpLineFunc, LPARAM lpData)
{
    if (!lpLineFunc)
        return FALSE;
    gdi::stepLine(x1, y1, x2, y2, [&](int x, int y) { lpLineFunc(x, y, lpData); });
    return TRUE;
}
