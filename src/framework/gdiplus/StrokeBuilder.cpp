#include "framework/gdiplus/StrokeBuilder.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus::detail {

namespace {

double cross(const QPointF& a, const QPointF& b) { return a.x() * b.y() - a.y() * b.x(); }
double dot(const QPointF& a, const QPointF& b) { return a.x() * b.x() + a.y() * b.y(); }
double len(const QPointF& a) { return std::hypot(a.x(), a.y()); }
QPointF unit(const QPointF& a)
{
    const double l = len(a);
    return l > 0 ? a / l : QPointF();
}
QPointF normal(const QPointF& d) { return QPointF(-d.y(), d.x()); }

} // namespace

StrokeBuilder::StrokeBuilder(const StrokeStyle& style, const QTransform& toDevice, const QRectF& deviceCull)
    : m_style(style), m_toDevice(toDevice)
{
    m_half = std::max(0.0, style.width) / 2;
    if (m_style.miterLimit < 1)
        m_style.miterLimit = 1;
    const double a = toDevice.m11(), b = toDevice.m12(), c = toDevice.m21(), d = toDevice.m22();
    const double s = a * a + b * b + c * c + d * d;
    const double det = a * d - b * c;
    const double disc = std::max(0.0, s * s - 4 * det * det);
    m_deviceScale = std::sqrt((s + std::sqrt(disc)) / 2);
    if (!std::isfinite(m_deviceScale) || m_deviceScale <= 0)
        m_deviceScale = 1;
    m_halfSegments = CircleSegments(m_half);
    if (!deviceCull.isEmpty()) {
        const double reach = std::max({m_style.miterLimit, 3.0}) * m_half * m_deviceScale + 2;
        m_cull = deviceCull.adjusted(-reach, -reach, reach, reach);
        m_hasCull = true;
    }
}

int StrokeBuilder::CircleSegments(double radius) const
{
    const double rd = radius * m_deviceScale;
    if (!(rd > 0.2))
        return 8;
    const double n = std::ceil(M_PI / std::acos(1 - 0.1 / rd));
    return int(std::clamp(n, 8.0, 720.0));
}

void StrokeBuilder::AddArc(QPolygonF& poly, const QPointF& c, double r, double a0, double sweep) const
{
    const int nCircle = r == m_half ? m_halfSegments : CircleSegments(r);
    const int n = std::max(1, int(std::ceil(nCircle * std::fabs(sweep) / (2 * M_PI))));
    // The points step round the centre by one rotation each, not by a sine and cosine each.
    const double step = sweep / n;
    const double cs = std::cos(step), sn = std::sin(step);
    double x = r * std::cos(a0), y = r * std::sin(a0);
    for (int i = 0; i <= n; ++i) {
        poly << c + QPointF(x, y);
        const double nx = x * cs - y * sn;
        y = x * sn + y * cs;
        x = nx;
    }
}

void StrokeBuilder::AddPiece(QPolygonF poly)
{
    if (poly.size() < 3)
        return;
    double area = 0;
    for (int i = 0; i < poly.size(); ++i)
        area += cross(poly[i], poly[(i + 1) % poly.size()]);
    if (!(std::fabs(area) > 0) || !std::isfinite(area))
        return;
    if (area < 0)
        std::reverse(poly.begin(), poly.end());
    m_pieces.push_back(std::move(poly));
}

StrokeBuilder::Join StrokeBuilder::MakeJoin(const QPointF& p, const QPointF& dIn, const QPointF& dOut) const
{
    Join join;
    const double cr = cross(dIn, dOut);
    const double dt = dot(dIn, dOut);
    if (std::fabs(cr) < 1e-9 && dt > 0)
        return join;
    const double h = m_half;
    // A slight bend (the many short sides of a curve's outline) leaves a wedge between the two
    // sides' bands that is narrower than a hundredth of a device pixel: nothing to fill.
    if (dt > 0 && std::fabs(cr) * h * m_deviceScale < 0.01)
        return join;
    const QPointF n0 = normal(dIn), n1 = normal(dOut);
    if (std::fabs(cr) < 1e-9) {
        // The line turns back on itself.
        join.bend = true;
        if (m_style.join == LineJoinRound) {
            AddArc(join.own, p, h, std::atan2(n0.y(), n0.x()), -M_PI);
        } else if (m_style.join == LineJoinMiter) {
            const QPointF e = dIn * (m_style.miterLimit * h);
            join.own = QPolygonF({p + n0 * h, p + n0 * h + e, p - n0 * h + e, p - n0 * h});
        }
        return join;
    }
    join.bend = true;
    const double s = cr > 0 ? -1 : 1; // outer side of the turn
    join.side = int(s);
    const QPointF a = p + n0 * (s * h);
    const QPointF b = p + n1 * (s * h);
    switch (m_style.join) {
    case LineJoinBevel:
        join.rim = QPolygonF({a, b});
        break;
    case LineJoinRound: {
        const QPointF u0 = n0 * s, u1 = n1 * s;
        AddArc(join.rim, p, h, std::atan2(u0.y(), u0.x()), std::atan2(cross(u0, u1), dot(u0, u1)));
        break;
    }
    case LineJoinMiter:
    case LineJoinMiterClipped:
    default: {
        const QPointF sum = n0 + n1;
        const double cosHalf = len(sum) / 2;
        if (cosHalf < 1e-9) {
            join.side = 0;
            break;
        }
        const double miterDist = h / cosHalf;
        const QPointF u = sum / len(sum) * s;
        const QPointF m = p + u * miterDist;
        if (1 / cosHalf <= m_style.miterLimit) {
            join.rim = QPolygonF({a, m, b});
        } else if (m_style.join == LineJoinMiterClipped) {
            join.rim = QPolygonF({a, b});
        } else {
            // Cut the point off at the miter limit.
            const double d = m_style.miterLimit * h;
            const double t = (d - h * cosHalf) / (miterDist - h * cosHalf);
            join.rim = QPolygonF({a, a + (m - a) * t, b + (m - b) * t, b});
        }
        break;
    }
    }
    return join;
}

void StrokeBuilder::AddLineCap(const QPointF& e, const QPointF& d, LineCap cap)
{
    const double h = m_half, w = 2 * m_half;
    const QPointF n = normal(d);
    switch (cap) {
    case LineCapSquare:
        AddPiece(QPolygonF({e + n * h, e + n * h + d * h, e - n * h + d * h, e - n * h}));
        break;
    case LineCapRound: {
        QPolygonF poly;
        AddArc(poly, e, h, std::atan2(n.y(), n.x()), -M_PI);
        AddPiece(poly);
        break;
    }
    case LineCapTriangle:
        AddPiece(QPolygonF({e + n * h, e + d * h, e - n * h}));
        break;
    case LineCapSquareAnchor:
        AddPiece(QPolygonF({e + (d + n) * w, e + (n - d) * w, e - (d + n) * w, e + (d - n) * w}));
        break;
    case LineCapRoundAnchor: {
        QPolygonF poly;
        AddArc(poly, e, w, 0, 2 * M_PI);
        AddPiece(poly);
        break;
    }
    case LineCapDiamondAnchor:
        AddPiece(QPolygonF({e + d * w, e + n * w, e - d * w, e - n * w}));
        break;
    case LineCapArrowAnchor: {
        const QPointF tip = e + d * w;
        const QPointF base = tip - d * (w * std::sqrt(3.0));
        AddPiece(QPolygonF({tip, base + n * w, base - n * w}));
        break;
    }
    default:
        break;
    }
}

void StrokeBuilder::AddCap(const QPointF& e, const QPointF& dir, EndKind kind)
{
    switch (kind) {
    case EndKind::Start:
        AddLineCap(e, dir, m_style.startCap);
        break;
    case EndKind::End:
        AddLineCap(e, dir, m_style.endCap);
        break;
    case EndKind::Dash:
        if (m_style.dashCap == DashCapRound)
            AddLineCap(e, dir, LineCapRound);
        else if (m_style.dashCap == DashCapTriangle)
            AddLineCap(e, dir, LineCapTriangle);
        break;
    case EndKind::Flat:
        break;
    }
}

// The segments' bands and the joins' wedges go in as one outline per side rather than one
// piece each. Every band is the quadrilateral a + n, b + n, b - n, a - n; adding up their
// boundaries and the wedges', the edges shared by neighbours cancel, leaving the left sides
// walked forwards, the right sides walked backwards, each wedge's rim on the outer side of its
// bend and, on the inner side, a detour through the join's point. That outline winds round every
// point as often as the pieces together do, so the rasteriser covers the same pixels, with far
// fewer edges crossing the pen than the pieces have. (At a slight bend the detour is left out:
// it would enclose less than a hundredth of a pixel.)
void StrokeBuilder::EmitBand(const std::vector<QPointF>& pts, bool closed, EndKind startKind, EndKind endKind)
{
    if (!(m_half > 0))
        return; // no width, nothing covered
    const size_t n = pts.size();
    const size_t segments = closed ? n : n - 1;
    std::vector<QPointF> dirs(segments);
    for (size_t k = 0; k < segments; ++k)
        dirs[k] = unit(pts[(k + 1) % n] - pts[k]);
    QPolygonF left, right;  // right in the order of the points; reversed at the end
    left.reserve(qsizetype(3 * n));
    right.reserve(qsizetype(3 * n));
    for (size_t k = 0; k < segments; ++k) {
        const QPointF& a = pts[k];
        const QPointF& b = pts[(k + 1) % n];
        const QPointF nk = normal(dirs[k]) * m_half;
        left << a + nk << b + nk;
        right << a - nk << b - nk;
        if (!closed && k + 1 == segments)
            break;
        const Join join = MakeJoin(b, dirs[k], dirs[(k + 1) % segments]);
        if (join.own.size() >= 3)
            AddPiece(join.own);
        if (!join.bend)
            continue;
        QPolygonF& outer = join.side > 0 ? left : right;
        QPolygonF& inner = join.side > 0 ? right : left;
        // The rim's ends are the two bands' corners, already in the outline.
        if (join.side != 0)
            for (qsizetype i = 1; i + 1 < join.rim.size(); ++i)
                outer << join.rim[i];
        inner << b;
        if (join.side == 0)
            outer << b;
    }
    if (closed) {
        // The last join, at the first point, ends the outlines; closed, they need it nowhere
        // else.
        std::reverse(left.begin(), left.end()); // turned the way the pieces turn
        AddOutline(std::move(left));
        AddOutline(std::move(right));
    } else {
        std::reverse(right.begin(), right.end());
        left << right;
        std::reverse(left.begin(), left.end());
        AddOutline(std::move(left));
        AddCap(pts.front(), unit(pts[0] - pts[1]), startKind);
        AddCap(pts.back(), unit(pts.back() - pts[n - 2]), endKind);
    }
}

void StrokeBuilder::AddOutline(QPolygonF poly)
{
    if (poly.size() >= 3)
        m_pieces.push_back(std::move(poly));
}

void StrokeBuilder::EmitPolyline(const std::vector<QPointF>& in, EndKind startKind, EndKind endKind)
{
    std::vector<QPointF> pts;
    pts.reserve(in.size());
    for (const QPointF& p : in)
        if (pts.empty() || len(p - pts.back()) * m_deviceScale > 1e-7)
            pts.push_back(p);
    if (pts.size() < 2)
        return;
    EmitBand(pts, false, startKind, endKind);
}

void StrokeBuilder::EmitRing(const std::vector<QPointF>& pts) { EmitBand(pts, true, EndKind::Flat, EndKind::Flat); }

bool StrokeBuilder::VisibleRange(const QPointF& a, const QPointF& b, double& t0, double& t1) const
{
    t0 = 0;
    t1 = 1;
    if (!m_hasCull)
        return true;
    const QPointF da = m_toDevice.map(a), db = m_toDevice.map(b);
    const double dx = db.x() - da.x(), dy = db.y() - da.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {da.x() - m_cull.left(), m_cull.right() - da.x(), da.y() - m_cull.top(),
                         m_cull.bottom() - da.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
    }
    return t0 <= t1;
}

void StrokeBuilder::AddFigure(const std::vector<QPointF>& input, bool closed)
{
    std::vector<QPointF> pts;
    pts.reserve(input.size());
    for (const QPointF& p : input) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
        if (pts.empty() || len(p - pts.back()) * m_deviceScale > 1e-7)
            pts.push_back(p);
    }
    if (closed && pts.size() > 1 && len(pts.front() - pts.back()) * m_deviceScale <= 1e-7)
        pts.pop_back();
    if (pts.size() < 2)
        return;
    if (m_style.dashes.empty())
        AddSolid(pts, closed);
    else
        AddDashed(pts, closed);
}

void StrokeBuilder::AddSolid(const std::vector<QPointF>& input, bool closed)
{
    bool allInside = true;
    size_t outside = 0;
    if (m_hasCull) {
        for (size_t i = 0; i < input.size(); ++i)
            if (!m_cull.contains(m_toDevice.map(input[i]))) {
                if (allInside)
                    outside = i;
                allInside = false;
            }
    }
    if (allInside) {
        if (closed && input.size() > 2)
            EmitRing(input);
        else
            EmitPolyline(input, EndKind::Start, EndKind::End);
        return;
    }
    // Partly visible: keep the visible runs only. A closed figure is walked
    // from a point outside, so no visible join falls at the break.
    std::vector<QPointF> pts = input;
    if (closed)
        std::rotate(pts.begin(), pts.begin() + long(outside), pts.end());
    const size_t n = pts.size();
    const size_t segments = closed ? n : n - 1;
    std::vector<QPointF> run;
    EndKind runStart = EndKind::Flat;
    for (size_t k = 0; k < segments; ++k) {
        const QPointF a = pts[k], b = pts[(k + 1) % n];
        double t0, t1;
        if (!VisibleRange(a, b, t0, t1)) {
            if (!run.empty())
                EmitPolyline(run, runStart, EndKind::Flat);
            run.clear();
            continue;
        }
        if (run.empty()) {
            run.push_back(a + (b - a) * t0);
            runStart = (!closed && k == 0 && t0 == 0) ? EndKind::Start : EndKind::Flat;
        }
        run.push_back(a + (b - a) * t1);
        if (t1 < 1) {
            EmitPolyline(run, runStart, EndKind::Flat);
            run.clear();
        }
    }
    if (!run.empty())
        EmitPolyline(run, runStart, closed ? EndKind::Flat : EndKind::End);
}

void StrokeBuilder::AddDashed(const std::vector<QPointF>& pts, bool closed)
{
    const double w = m_style.width;
    std::vector<double> runs;
    double period = 0;
    for (double v : m_style.dashes) {
        if (!std::isfinite(v) || v < 0)
            return AddSolid(pts, closed);
        runs.push_back(v * w);
        period += v * w;
    }
    if (runs.size() % 2)
        runs.push_back(0); // an odd pattern ends with an empty gap
    // A period shorter than a device pixel shows as a solid line.
    if (!(period * m_deviceScale >= 1.0))
        return AddSolid(pts, closed);

    double pos = std::fmod(m_style.dashOffset * w, period);
    if (!std::isfinite(pos))
        pos = 0;
    if (pos < 0)
        pos += period;
    auto advance = [&](double d) {
        pos = std::fmod(pos + d, period);
        if (pos < 0)
            pos += period;
    };

    const size_t n = pts.size();
    const size_t segments = closed ? n : n - 1;
    std::vector<QPointF> dash;
    bool inDash = false;
    EndKind dashStart = EndKind::Dash;
    auto endDash = [&](EndKind kind) {
        if (inDash)
            EmitPolyline(dash, dashStart, kind);
        inDash = false;
        dash.clear();
    };

    for (size_t k = 0; k < segments; ++k) {
        const QPointF a = pts[k], b = pts[(k + 1) % n];
        const double segLen = len(b - a);
        if (!(segLen > 0))
            continue;
        double t0, t1;
        if (!VisibleRange(a, b, t0, t1)) {
            endDash(EndKind::Flat);
            advance(segLen);
            continue;
        }
        if (t0 > 0) {
            endDash(EndKind::Flat);
            advance(t0 * segLen);
        }
        const double sEnd = t1 * segLen;
        double s = t0 * segLen;
        const double tiny = 1e-9 * std::max(1.0, segLen);
        while (s < sEnd - tiny) {
            // The pattern entry at pos, and what is left of it.
            size_t j = 0;
            double acc = 0, rem = 0;
            for (; j < runs.size(); ++j) {
                if (pos < acc + runs[j]) {
                    rem = acc + runs[j] - pos;
                    break;
                }
                acc += runs[j];
            }
            if (j == runs.size()) {
                pos = 0;
                continue;
            }
            const double step = std::min(rem, sEnd - s);
            if (j % 2 == 0) {
                if (!inDash) {
                    dash.clear();
                    dash.push_back(a + (b - a) * (s / segLen));
                    if (!closed && k == 0 && s == 0)
                        dashStart = EndKind::Start;
                    else if (t0 > 0 && s == t0 * segLen)
                        dashStart = EndKind::Flat;
                    else
                        dashStart = EndKind::Dash;
                    inDash = true;
                }
                dash.push_back(a + (b - a) * ((s + step) / segLen));
            } else {
                endDash(EndKind::Dash);
            }
            s += step;
            pos += step;
            if (pos >= period)
                pos -= period;
        }
        if (t1 < 1) {
            endDash(EndKind::Flat);
            advance((1 - t1) * segLen);
        }
    }
    endDash(closed ? EndKind::Dash : EndKind::End);
}

QPainterPath StrokeBuilder::ToPath(const QTransform& t) const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QPolygonF& piece : m_pieces) {
        path.addPolygon(t.map(piece));
        path.closeSubpath();
    }
    return path;
}

bool StrokeBuilder::Contains(const QPointF& p) const
{
    // The pieces' winding numbers add up: the point is covered when the sum is not zero. An
    // edge counts when p's row crosses it (its lower end in, the upper out) left of p;
    // horizontal edges do not count.
    int winding = 0;
    for (const QPolygonF& piece : m_pieces) {
        const qsizetype count = piece.size();
        for (qsizetype i = 0; i < count; ++i) {
            QPointF e0 = piece[i], e1 = piece[(i + 1) % count];
            int dir = 1;
            if (qFuzzyCompare(e0.y(), e1.y()))
                continue;
            if (e1.y() < e0.y()) {
                std::swap(e0, e1);
                dir = -1;
            }
            if (p.y() >= e0.y() && p.y() < e1.y()) {
                const double x = e0.x() + (e1.x() - e0.x()) / (e1.y() - e0.y()) * (p.y() - e0.y());
                if (x <= p.x())
                    winding += dir;
            }
        }
    }
    return winding != 0;
}

} // namespace Gdiplus::detail
