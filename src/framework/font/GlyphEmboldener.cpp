#include "framework/font/GlyphEmboldener.h"

#include <QPainterPath>
#include <QPointF>

#include <cmath>

namespace {

// Twice the signed area of a closed polygon (positive when counter-clockwise, y up).
double doubleArea(const std::vector<QPointF>& ring)
{
    double sum = 0;
    for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
        const QPointF& a = ring[i];
        const QPointF& b = ring[(i + 1) % n];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum;
}

bool unit(QPointF& d)
{
    const double len = std::hypot(d.x(), d.y());
    if (!(len > 1e-12) || !std::isfinite(len))
        return false;
    d /= len;
    return true;
}

bool samePlace(const QPointF& a, const QPointF& b)
{
    return !(std::hypot(a.x() - b.x(), a.y() - b.y()) > 1e-12);
}

// The moved ring. `side` is +1 when the filled area lies to the right of the direction
// of travel, -1 when it lies to the left. Runs of points in one place move together, by
// the edges to the nearest other places before and after them; the ring is walked once,
// so a damaged glyph of many repeated points costs no more than any other.
std::vector<QPointF> offsetRing(const std::vector<QPointF>& ring, double offset, double side)
{
    const std::size_t n = ring.size();
    std::vector<QPointF> out = ring;
    // Runs of points in one place, by their first index; the last run belongs to the
    // first when the ring comes back to where it started.
    std::vector<std::size_t> runs;
    for (std::size_t i = 0; i < n; ++i)
        if (runs.empty() || !samePlace(ring[i], ring[runs.back()]))
            runs.push_back(i);
    const bool wraps = runs.size() > 1 && samePlace(ring[runs.back()], ring[0]);
    const std::size_t m = wraps ? runs.size() - 1 : runs.size(); // distinct places
    if (m < 2)
        return out; // every point of the ring coincides
    auto runEnd = [&](std::size_t r) { return r + 1 < runs.size() ? runs[r + 1] : n; };
    auto outward = [side](const QPointF& d) { return QPointF(-d.y(), d.x()) * side; };
    for (std::size_t k = 0; k < m; ++k) {
        const QPointF& p = ring[runs[k]];
        QPointF in = p - ring[runs[(k + m - 1) % m]];
        QPointF next = ring[runs[(k + 1) % m]] - p;
        if (!unit(in) || !unit(next))
            continue;
        const QPointF n1 = outward(in), n2 = outward(next);
        const double cosine = n1.x() * n2.x() + n1.y() * n2.y();
        QPointF move;
        if (cosine < -1 + 1e-9) {
            move = n1 * offset; // the contour turns straight back
        } else {
            move = (n1 + n2) * (offset / (1 + cosine));
            const double length = std::hypot(move.x(), move.y());
            const double limit = GlyphEmboldener::kMiterLimit * std::abs(offset);
            if (length > limit)
                move *= limit / length;
        }
        for (std::size_t i = runs[k]; i < runEnd(k); ++i)
            out[i] = ring[i] + move;
        if (k == 0 && wraps)
            for (std::size_t i = runs.back(); i < n; ++i)
                out[i] = ring[i] + move;
    }
    return out;
}

double sideOf(double totalDoubleArea)
{
    // A glyph's outer contours outweigh its holes, so the total area tells the
    // direction in which the outer contours run.
    return totalDoubleArea < 0 ? 1.0 : -1.0;
}

} // namespace

void GlyphEmboldener::embolden(std::vector<OutlineContour>& contours, double offset)
{
    if (offset == 0 || !std::isfinite(offset))
        return;
    std::vector<std::vector<QPointF>> rings;
    rings.reserve(contours.size());
    double area = 0;
    for (const OutlineContour& c : contours) {
        std::vector<QPointF>& ring = rings.emplace_back();
        ring.reserve(c.size());
        for (const OutlinePoint& p : c)
            ring.emplace_back(p.x, p.y);
        area += doubleArea(ring);
    }
    const double side = sideOf(area);
    for (std::size_t c = 0; c < contours.size(); ++c) {
        const std::vector<QPointF> moved = offsetRing(rings[c], offset, side);
        for (std::size_t i = 0; i < moved.size(); ++i) {
            contours[c][i].x = moved[i].x();
            contours[c][i].y = moved[i].y();
        }
    }
}

QPainterPath GlyphEmboldener::embolden(const QPainterPath& path, double offset)
{
    if (offset == 0 || !std::isfinite(offset) || path.isEmpty())
        return path;
    // Subpaths as rings of element positions; a closing element that repeats the start
    // is skipped over as a coincident neighbour.
    struct Ring {
        int first;
        std::vector<QPointF> points;
    };
    std::vector<Ring> rings;
    const int count = path.elementCount();
    double area = 0;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement || rings.empty())
            rings.push_back({i, {}});
        rings.back().points.emplace_back(e.x, e.y);
    }
    for (const Ring& r : rings)
        area += doubleArea(r.points);
    const double side = sideOf(area);
    QPainterPath result = path;
    for (const Ring& r : rings) {
        const std::vector<QPointF> moved = offsetRing(r.points, offset, side);
        for (std::size_t i = 0; i < moved.size(); ++i)
            result.setElementPositionAt(r.first + int(i), moved[i].x(), moved[i].y());
    }
    return result;
}
