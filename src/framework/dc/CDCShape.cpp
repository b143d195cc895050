// CDC: lines, Bezier curves and shapes.
#include "framework/dc/CDC.h"

#include "framework/dc/DevicePoints.h"
#include "framework/dc/GdiRaster.h"
#include "framework/dc/RealPen.h"

#include <QPoint>
#include <QPointF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;
// These values travel as plain int from the public calls through shapeFromBox to buildShape.
enum ShapeKind { kRect, kRoundRect, kEllipse, kArc, kArcTo, kPie, kChord };
} // namespace

// ---- lines ------------------------------------------------------------------------------------------------

namespace {
std::vector<QPointF> toDevicePts(const CDC& dc, const POINT* pts, int n)
{
    // Each point is copied before mapping, so the caller's array is not changed. A negative n
    // gives an empty list.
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
    // The current position is kept in logical units and mapped only when a line uses it, so
    // changing the mapping in between moves where that line starts on the device.
    const CPoint old = m_s.curPos;
    m_s.curPos = CPoint(x, y);
    if (recording())
        m_s.pathNewFigure = true;
    return old;
}

BOOL CDC::LineTo(int x, int y)
{
    // The start has to be read before the current position is overwritten with the end.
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
    // A piece extends the last figure only if that figure is open, no new one was asked for, and
    // its last point matches the piece's first. Otherwise the piece becomes a separate figure.
    const bool canContinue = !m_s.pathNewFigure && !m_s.path.empty() && !m_s.path.back().closed &&
                             !m_s.path.back().pts.empty() && m_s.path.back().pts.back() == pts.front();
    if (canContinue) {
        // The shared point is left out: (0,0)-(10,0) followed by (10,0)-(10,5) is stored as three
        // points, not four.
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
    // Unlike PolylineTo, this neither reads nor moves the current position.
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
    // The position moves to the last logical point both when recording and when drawing.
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
        // Rendering starts only after the whole list has passed, so one bad count means nothing is
        // drawn. The upper limit also keeps the cast to int in range.
        if (lpPolyPoints[i] < 2 || lpPolyPoints[i] > (1u << 24))
            return FALSE;
        PathFigure f;
        f.pts = toDevicePts(*this, lpPoints + at, int(lpPolyPoints[i]));
        // All polylines share one point array, and at marks where the next one begins: counts 3
        // and 4 start at points 0 and 3.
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
    // Neighbouring curves share an end point, hence the step of 3. Seven points give two curves,
    // from points 0 to 3 and 3 to 6.
    for (size_t i = 0; i + 3 < c.size(); i += 3)
        gdi::appendBezier(out, c[i], c[i + 1], c[i + 2], c[i + 3]);
    return out;
}
} // namespace

BOOL CDC::PolyBezier(const POINT* lpPoints, int nCount)
{
    // The valid counts are 4, 7, 10 and so on: one start plus three points per curve.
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
    // Here the current position supplies the start, so the count is a plain multiple of 3. Six
    // points become seven control points and two curves.
    if (!lpPoints || nCount < 3 || nCount % 3 != 0)
        return FALSE;
    const CPoint a = toDevice(m_s.curPos.x, m_s.curPos.y);
    std::vector<QPointF> ctl{QPointF(a.x, a.y)};
    const std::vector<QPointF> rest = toDevicePts(*this, lpPoints, nCount);
    ctl.insert(ctl.end(), rest.begin(), rest.end());
    m_s.curPos = CPoint(lpPoints[nCount - 1]);
    std::vector<QPointF> pts = flattenBeziers(ctl);
    if (recording()) {
        // The path receives the flattened points, which is why FlattenPath has nothing left to do.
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
    // Builds one figure in device coordinates, where l, t, r and b are positions on the outline
    // itself. arcEnd is written only for the arc kinds and may be null for the others.
    std::vector<PathFigure> out;
    PathFigure f;
    const bool ccw = m_s.arcDirection == AD_COUNTERCLOCKWISE;
    const QPointF c((l + r) / 2, (t + b) / 2);
    const double rx = (r - l) / 2, ry = (b - t) / 2;
    switch (kind) {
    case kRect:
        // Both orders trace the same box. Counter-clockwise starts at the top right and goes left;
        // clockwise starts at the bottom right and goes left. The closing edge comes from the
        // flag, not from a repeated point.
        if (ccw)
            f.pts = {QPointF(r, t), QPointF(l, t), QPointF(l, b), QPointF(r, b)};
        else
            f.pts = {QPointF(r, b), QPointF(l, b), QPointF(l, t), QPointF(r, t)};
        f.closed = true;
        break;
    case kEllipse: {
        std::vector<QPoint> ring = gdi::ellipseRing(c, rx, ry);
        // The ring arrives counter-clockwise. Reversing all but its first point turns the
        // direction and keeps the start: 0, 1, 2, 3 becomes 0, 3, 2, 1.
        if (!ccw)
            std::reverse(ring.begin() + 1, ring.end());
        f.pts = gdi::toPointsF(ring);
        f.closed = true;
        break;
    }
    case kRoundRect: {
        // The corner ellipse is held to the size of the box, so a corner 20 wide in a box 12 wide
        // gives qx = 6 and no straight part across. A corner with no width or height falls back to
        // a plain rectangle.
        const double qx = std::min(std::abs(cw), r - l) / 2, qy = std::min(std::abs(ch), b - t) / 2;
        if (qx <= 0 || qy <= 0)
            return buildShape(kRect, l, t, r, b, ps, pe, 0, 0, nullptr);
        // The corner ellipse's ring split into its quarters, each moved out to its corner;
        // counter-clockwise from the top-right corner, reversed for clockwise.
        const std::vector<QPoint> ring = gdi::ellipseRing(QPointF(l + qx, t + qy), qx, qy);
        const double ox = (r - qx) - (l + qx), oy = (b - qy) - (t + qy);
        const QPointF centre(l + qx, t + qy);
        // Points right of the small ellipse's centre move by ox and points below it by oy. With l
        // = 0, r = 100 and qx = 10, ox is 80, so a ring point at x = 20 lands on 100 while one at
        // x = 0 stays.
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
            // Offsets are divided by the radii, so angles are measured as on a unit circle, and y
            // is negated because device y grows downward. With rx = 20 and ry = 10, a point 20
            // right and 10 up gives 45 degrees. A zero radius uses the raw offset, and the centre
            // itself gives 0.
            const double ux = rx != 0 ? (p.x() - c.x()) / rx : p.x() - c.x();
            const double uy = ry != 0 ? (p.y() - c.y()) / ry : p.y() - c.y();
            return (ux == 0 && uy == 0) ? 0.0 : std::atan2(-uy, ux);
        };
        const double a0 = angle(ps), a1 = angle(pe);
        // The sweep is brought above zero by adding whole turns. From 90 to 0 degrees it is -90
        // and so 270 counter-clockwise, but 90 clockwise. Equal rays give 0, which becomes a full
        // 360.
        double sweep = ccw ? a1 - a0 : a0 - a1;
        while (sweep <= 1e-12)
            sweep += 2 * kPi;
        // The part of the ellipse's ring from the start ray to the end ray.
        std::vector<QPoint> ring = gdi::ellipseRing(c, rx, ry);
        if (!ccw)
            std::reverse(ring.begin() + 1, ring.end());
        // Measures how far a ring point lies past the start ray in the drawing direction, from 0
        // up to a whole turn. Tiny negative rounding errors become 0; otherwise a point on the ray
        // would seem almost a full turn away.
        auto offset = [&](const QPoint& p) {
            double d = ccw ? angle(QPointF(p)) - a0 : a0 - angle(QPointF(p));
            d = std::fmod(d, 2 * kPi);
            if (d < -1e-9)
                d += 2 * kPi;
            return std::max(0.0, d);
        };
        size_t start = 0;
        double best = 1e9;
        // Finds the ring point that comes first at or after the start ray. Points within 1e-6 of a
        // full turn count as lying on the ray.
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
            // The first point is kept whatever its offset, so even a very narrow sweep yields one
            // point and the read of f.pts.back() below finds something. A later point past the
            // sweep ends the walk, unless it sits just behind the start and the walk has not yet
            // left that area.
            if (k > 0 && d > sweep + 1e-9) {
                if (d > 2 * kPi - nearStart && furthest < nearStart)
                    continue;
                break;
            }
            furthest = std::max(furthest, d);
            f.pts.push_back(QPointF(p));
        }
        // An arc is not marked closed, so a whole turn has to repeat its first point to leave no
        // gap.
        if (sweep >= 2 * kPi - 1e-9 && !f.pts.empty())
            f.pts.push_back(f.pts.front());
        if (arcEnd)
            *arcEnd = f.pts.back();
        // Adding the centre before closing gives the pie its two straight sides; the chord closes
        // directly from end to start.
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
    // x3 and y3 are mapped twice because their meaning depends on the kind: a point on the start
    // ray for arcs, a corner size for round rectangles. A size is scaled without the origin
    // offset.
    const CRect dev = toDeviceRect(x1, y1, x2, y2);
    const CPoint ps = toDevice(x3, y3), pe = toDevice(x4, y4);
    CSize corner(x3, y3);
    LPtoDP(&corner);
    // A box without width or height draws nothing and still succeeds. For kArcTo the line to x3,
    // y3 is drawn all the same, which also moves the current position there.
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
        // The outline moves in by half the pen width: a pen 6 wide in a box from 0 to 100 runs
        // from 3 to 97. If the pen is wider than the box, max keeps right and bottom from passing
        // left and top.
        l = dev.left + h;
        t = dev.top + h;
        r = std::max(l, dev.right - h);
        b = std::max(t, dev.bottom - h);
    }
    QPointF arcEnd;
    std::vector<PathFigure> figs =
        buildShape(kind, l, t, r, b, QPointF(ps.x, ps.y), QPointF(pe.x, pe.y), corner.cx, corner.cy, &arcEnd);
    if (kind == kArcTo) {
        // The old position is mapped before being replaced, because a straight line joins it to
        // the start of the arc.
        const CPoint a = toDevice(m_s.curPos.x, m_s.curPos.y);
        std::vector<QPointF> pts{QPointF(a.x, a.y)};
        pts.insert(pts.end(), figs[0].pts.begin(), figs[0].pts.end());
        const QPoint endDev = gdi::roundPt(arcEnd);
        // The new position is the point where the arc really ended, taken back to logical units,
        // and not x4, y4, which only sets a direction.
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
    // kArc is open and only outlined. The closed kinds are filled as well, and kArcTo has returned
    // above.
    renderFigures(figs, kind != kArc, true);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (!lpPoints || nCount < 2)
        return FALSE;
    PathFigure f;
    f.pts = toDevicePts(*this, lpPoints, nCount);
    // The closing edge comes from this flag, so callers need not repeat the first point.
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
        // Counts are signed here, so this test also stops negative ones before they are added to
        // the offset.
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
    // All polygons go over in a single call, as figures of one shape, not as separate drawings.
    renderFigures(figs, true, true);
    return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    return shapeFromBox(kRect, x1, y1, x2, y2, 0, 0, 0, 0);
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    // x3 and y3 are the full width and height of the corner ellipse; buildShape halves them.
    return shapeFromBox(kRoundRect, x1, y1, x2, y2, x3, y3, 0, 0);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    return shapeFromBox(kEllipse, x1, y1, x2, y2, 0, 0, 0, 0);
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    // The two points after the box only fix rays from its centre and need not lie on the ellipse.
    // The current position is neither used nor moved.
    return shapeFromBox(kArc, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    // Differs from Arc in joining the current position to the arc and leaving it at the arc's end.
    return shapeFromBox(kArcTo, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return shapeFromBox(kPie, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    // As with Arc, the direction set in arcDirection decides which of the two parts between the
    // rays is drawn.
    return shapeFromBox(kChord, x1, y1, x2, y2, x3, y3, x4, y4);
}
