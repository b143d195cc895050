/*
 * Turns paths into polylines and works on the result by clipping it, measuring it or converting it
 * to a QPainterPath. Flatten splits the point list into figures and hands each curve to
 * AppendCubic; the remaining functions take the figures it returns. Points are transformed before
 * curves are split, which is why the tolerance counts in output units. No state is kept between
 * calls.
 */
#include "framework/gdiplus/PathFlattener.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Gdiplus::detail {

namespace {

// Caps the lines per curve, so that a huge curve or a tiny tolerance cannot demand unbounded
// output.
constexpr int kMaxCurveSegments = 2048;

double length(const QPointF& p) { return std::hypot(p.x(), p.y()); }

} // namespace

void PathFlattener::AppendCubic(std::vector<QPointF>& out, std::vector<float>* source, float sourceStart,
                                const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3,
                                double tolerance)
{
    // The second derivative of the cubic is at most 6 * dd, and a chord over a step of 1/n strays
    // by at most an eighth of that divided by n squared, hence n = sqrt(0.75 * dd / tolerance).
    // With dd = 12 and tolerance 0.1 this is sqrt(90), rounded up to 10 lines.
    const double dd = std::max(length(p0 - 2 * p1 + p2), length(p1 - 2 * p2 + p3));
    int n = 1;
    if (std::isfinite(dd) && dd > 0) {
        const double want = std::ceil(std::sqrt(0.75 * dd / std::max(tolerance, 1e-6)));
        n = int(std::clamp(want, 1.0, double(kMaxCurveSegments)));
    }
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        // The end is p3 itself, so rounding cannot open a gap to the next segment.
        out.push_back(i == n ? p3 : a * p0 + b * p1 + c * p2 + d * p3);
        // On a curve starting at source index 3, t = 0.5 is recorded as 4.5 and the end as 6.
        if (source)
            source->push_back(sourceStart + float(3.0 * t));
    }
}

std::vector<FlatFigure> PathFlattener::Flatten(const PointF* points, const BYTE* types, int count,
                                               const QTransform& transform, double tolerance)
{
    std::vector<FlatFigure> figures;
    if (!points || !types || count <= 0)
        return figures;
    FlatFigure current;
    // Stores the figure if it has points, then resets current, which has been moved from.
    auto finish = [&](bool closed) {
        if (!current.points.empty()) {
            current.closed = closed;
            figures.push_back(std::move(current));
        }
        current = FlatFigure();
    };
    auto map = [&](int i) { return transform.map(QPointF(points[i].X, points[i].Y)); };

    int i = 0;
    while (i < count) {
        const BYTE type = types[i] & PathPointTypePathTypeMask;
        // A point that follows a close without a start marker also begins a new figure, at its own
        // position.
        if (type == PathPointTypeStart || current.points.empty()) {
            finish(false);
            current.points.push_back(map(i));
            current.source.push_back(float(i));
            if (types[i] & PathPointTypeCloseSubpath) {
                finish(true);
            }
            ++i;
            continue;
        }
        int last = i;
        // A curve needs three Bezier points in a row; a Bezier point without two such followers
        // becomes the end of a line.
        if (type == PathPointTypeBezier && i + 2 < count && (types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeBezier
            && (types[i + 2] & PathPointTypePathTypeMask) == PathPointTypeBezier) {
            const QPointF from = current.points.back(); // a copy: the append may move the storage
            AppendCubic(current.points, &current.source, float(i - 1), from, map(i), map(i + 1), map(i + 2),
                        tolerance);
            last = i + 2;
        } else {
            current.points.push_back(map(i));
            current.source.push_back(float(i));
        }
        i = last + 1;
        // The close flag is read from the last point consumed, which for a curve is its end point.
        if (types[last] & PathPointTypeCloseSubpath)
            finish(true);
    }
    finish(false);
    return figures;
}

QPainterPath PathFlattener::ToPainterPath(const std::vector<FlatFigure>& figures, Qt::FillRule rule)
{
    QPainterPath path;
    path.setFillRule(rule);
    for (const FlatFigure& f : figures) {
        if (f.points.empty())
            continue;
        path.moveTo(f.points.front());
        for (size_t i = 1; i < f.points.size(); ++i)
            path.lineTo(f.points[i]);
        // Open figures are closed as well; f.closed is not consulted.
        path.closeSubpath();
    }
    return path;
}

std::vector<FlatFigure> PathFlattener::ClipToRect(const std::vector<FlatFigure>& figures, const QRectF& rect)
{
    std::vector<FlatFigure> out;
    for (const FlatFigure& f : figures) {
        std::vector<QPointF> poly = f.points;
        // One pass per edge: keep the side where inside(p) holds.
        for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
            auto inside = [&](const QPointF& p) {
                switch (edge) {
                case 0: return p.x() >= rect.left();
                case 1: return p.x() <= rect.right();
                case 2: return p.y() >= rect.top();
                default: return p.y() <= rect.bottom();
                }
            };
            auto cross = [&](const QPointF& a, const QPointF& b) {
                double t;
                switch (edge) {
                case 0: t = (rect.left() - a.x()) / (b.x() - a.x()); break;
                case 1: t = (rect.right() - a.x()) / (b.x() - a.x()); break;
                case 2: t = (rect.top() - a.y()) / (b.y() - a.y()); break;
                default: t = (rect.bottom() - a.y()) / (b.y() - a.y()); break;
                }
                return a + t * (b - a);
            };
            std::vector<QPointF> next;
            next.reserve(poly.size() + 4);
            for (size_t k = 0; k < poly.size(); ++k) {
                const QPointF& a = poly[k];
                const QPointF& b = poly[(k + 1) % poly.size()];
                const bool ina = inside(a), inb = inside(b);
                if (ina)
                    next.push_back(a);
                // a and b lie on opposite sides here, so the divisor in cross is not zero. For
                // left = 0, a.x = -2 and b.x = 6, t is 0.25.
                if (ina != inb)
                    next.push_back(cross(a, b));
            }
            poly.swap(next);
        }
        // Fewer than three points enclose no area. The source positions are not carried over to
        // the clipped figure.
        if (poly.size() >= 3) {
            FlatFigure g;
            g.points = std::move(poly);
            g.closed = true;
            out.push_back(std::move(g));
        }
    }
    return out;
}

QRectF PathFlattener::Bounds(const std::vector<FlatFigure>& figures)
{
    double l = std::numeric_limits<double>::infinity(), t = l, r = -l, b = -l;
    for (const FlatFigure& f : figures)
        for (const QPointF& p : f.points) {
            l = std::min(l, p.x());
            r = std::max(r, p.x());
            t = std::min(t, p.y());
            b = std::max(b, p.y());
        }
    // l stays above r when there were no points, which gives a null rectangle.
    if (l > r)
        return QRectF();
    return QRectF(QPointF(l, t), QPointF(r, b));
}

} // namespace Gdiplus::detail
