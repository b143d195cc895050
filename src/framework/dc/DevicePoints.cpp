// Device points: rounding to pixels, one-pixel-thin curves and the pixel ring of an ellipse.
#include "framework/dc/DevicePoints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace gdi {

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
    const int n = std::clamp(int(std::ceil((std::numbers::pi / 2) * r / 0.5)), 2, 16384);
    for (int i = 0; i <= n; ++i) {
        const double a = (std::numbers::pi / 2) * double(i) / double(n);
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

QRect boundsOf(const std::vector<QRect>& rects)
{
    QRect b;
    for (const QRect& r : rects)
        b |= r;
    return b;
}

} // namespace gdi
