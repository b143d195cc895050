// CDC: pens and brushes realised for the device, and the figure renderer every line, shape and
// path ends in.
#include "framework/dc/CDC.h"

#include "framework/dc/DevicePoints.h"
#include "framework/dc/GdiObjectData.h"
#include "framework/dc/GdiRaster.h"
#include "framework/dc/LazyShadow.h"
#include "framework/dc/PenDasher.h"
#include "framework/dc/RealPen.h"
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

// Wider pens are drawn this wide: more than any target is tall.
constexpr int kMaxPenWidth = 1 << 15;
// From this width (device pixels) a pen is stroked piece by piece (WideStroke).
constexpr double kWidePen = 64;
// The window rows a call's dashes may cover in all, at least; a larger window allows a quarter
// of its pixels.
constexpr long long kDashRowBudget = 1 << 18;

// The 8 x 8 hatches as the display driver draws them; bit 0x80 is the leftmost pixel.
const uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}, // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08}, // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // HS_DIAGCROSS
};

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
    const QRect window = gdi::boundsOf(clip);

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
                    const QPoint q = gdi::roundPt(p);
                    if (pts.empty() || pts.back() != q)
                        pts.push_back(q);
                }
                if (f.closed && pts.size() > 1 && pts.back() == pts.front())
                    pts.pop_back();
                if (f.smooth)
                    gdi::thinCurve(pts, f.closed);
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
        centres.moveTo(gdi::roundPt(f.pts[0]) + QPointF(0.5, 0.5));
        for (size_t i = 1; i < f.pts.size(); ++i)
            centres.lineTo(gdi::roundPt(f.pts[i]) + QPointF(0.5, 0.5));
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
