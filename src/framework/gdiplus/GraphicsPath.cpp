/*
 * Stores a vector path as two parallel arrays, points and type bytes, and builds, edits, measures
 * and hit tests it. The adding methods other than AddPath check their input and then append
 * through BeginPiece, which consults m_newFigure to choose between starting a figure and joining
 * on to the current one. That flag carries over between calls, so the order of StartFigure,
 * CloseFigure and the adding calls shapes the result. Flatten and Widen replace the stored data
 * with straight-line figures, while GetBounds and the visibility tests work on temporary flattened
 * copies. Failures are returned and also remembered until GetLastStatus reads them.
 */
#include "framework/gdiplus/GraphicsPath.h"

#include "framework/gdiplus/GraphicsSupport.h"
#include "framework/gdiplus/Matrix.h"
#include "framework/gdiplus/PathFlattener.h"
#include "framework/gdiplus/Pen.h"
#include "framework/gdiplus/StrokeBuilder.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

bool finitePoint(const PointF& p) { return fin(p.X) && fin(p.Y); }

bool allFinite(const std::vector<PointF>& pts)
{
    return std::all_of(pts.begin(), pts.end(), finitePoint);
}

// Path data is well formed: it starts with a start point and Bezier points come in threes.
bool wellFormed(const BYTE* types, INT count)
{
    INT i = 0;
    bool open = false;
    while (i < count) {
        const BYTE t = types[i] & PathPointTypePathTypeMask;
        if (t == PathPointTypeStart) {
            open = true;
            ++i;
        } else if (!open) {
            return false;
        } else if (t == PathPointTypeLine) {
            ++i;
        } else if (t == PathPointTypeBezier) {
            // The bound is tested first so that the two look-ahead reads stay inside the array.
            // With start, Bezier, Bezier and count 3, i is 1 and i + 2 reaches 3, so the
            // incomplete curve is rejected.
            if (i + 2 >= count || (types[i + 1] & PathPointTypePathTypeMask) != PathPointTypeBezier
                || (types[i + 2] & PathPointTypePathTypeMask) != PathPointTypeBezier)
                return false;
            i += 3;
        } else {
            return false;
        }
        // Looks at the last entry just consumed, which for a Bezier is its end point. After a
        // close, another start has to follow: start, line with close, line is refused.
        if (i > 0 && (types[i - 1] & PathPointTypeCloseSubpath))
            open = false;
    }
    return true;
}

// The stroke of a path in its own units (pen width 0 counts as one unit).
detail::StrokeBuilder strokeOf(const GraphicsPath& path, const Pen& pen, const QTransform& t, double tolerance)
{
    const double width = pen.GetWidth() > 0 ? pen.GetWidth() : 1.0;
    detail::StrokeBuilder sb(pen.MakeStrokeStyle(width), QTransform(), QRectF());
    const auto figures = detail::PathFlattener::Flatten(path.Points().data(), path.Types().data(),
                                                        path.GetPointCount(), t, tolerance);
    for (const auto& f : figures)
        sb.AddFigure(f.points, f.closed);
    return sb;
}

} // namespace

GraphicsPath::GraphicsPath(FillMode fillMode)
{
    // A constructor can't return a status, so a bad fill mode is recorded for GetLastStatus to
    // report.
    if (fillMode != FillModeAlternate && fillMode != FillModeWinding)
        SetStatus(InvalidParameter);
    else
        m_fillMode = fillMode;
}

GraphicsPath::GraphicsPath(const PointF* points, const BYTE* types, INT count, FillMode fillMode)
    : GraphicsPath(fillMode)
{
    // The checks come before the members are assigned, so a failure leaves the path empty. Both
    // pointers must be non-null even when count is 0.
    if (!points || !types || count < 0 || !wellFormed(types, count)) {
        SetStatus(InvalidParameter);
        return;
    }
    std::vector<PointF> pts(points, points + count);
    if (!allFinite(pts)) {
        SetStatus(InvalidParameter);
        return;
    }
    m_points = std::move(pts);
    m_types.assign(types, types + count);
    // If the data ends in an open figure, the next piece added continues it; after a closed figure
    // or no data, the next piece starts a new one.
    m_newFigure = count == 0 || (m_types.back() & PathPointTypeCloseSubpath);
}

GraphicsPath::GraphicsPath(const Point* points, const BYTE* types, INT count, FillMode fillMode)
    : GraphicsPath(fillMode)
{
    if (!points || !types || count < 0 || !wellFormed(types, count)) {
        SetStatus(InvalidParameter);
        return;
    }
    // Integers convert to finite values, so the finiteness check of the PointF constructor isn't
    // needed here.
    m_points = toF(points, count);
    m_types.assign(types, types + count);
    m_newFigure = count == 0 || (m_types.back() & PathPointTypeCloseSubpath);
}

// The caller owns the returned object. The pending error isn't copied; the new-figure state is, so
// further adding calls behave alike on both paths.
GraphicsPath* GraphicsPath::Clone() const
{
    auto* p = new GraphicsPath(m_fillMode);
    p->m_points = m_points;
    p->m_types = m_types;
    p->m_newFigure = m_newFigure;
    return p;
}

// Passes the status through so that callers can return it directly. Ok doesn't overwrite a
// remembered error, so a failed call followed by successful ones still shows up in GetLastStatus.
Status GraphicsPath::SetStatus(Status s) const
{
    if (s != Ok)
        m_lastResult = s;
    return s;
}

// Reading clears the error: after one failure, the first call returns it and a second returns Ok.
Status GraphicsPath::GetLastStatus() const
{
    const Status s = m_lastResult;
    m_lastResult = Ok;
    return s;
}

// The fill mode goes back to alternate too, so a caller who wants winding must set it again. A
// remembered error stays.
Status GraphicsPath::Reset()
{
    m_points.clear();
    m_types.clear();
    m_fillMode = FillModeAlternate;
    m_newFigure = true;
    return Ok;
}

Status GraphicsPath::SetFillMode(FillMode fillMode)
{
    if (fillMode != FillModeAlternate && fillMode != FillModeWinding)
        return SetStatus(InvalidParameter);
    m_fillMode = fillMode;
    return Ok;
}

// Adds no point; it takes effect at the next BeginPiece. Calling it twice in a row therefore
// creates no empty figure.
Status GraphicsPath::StartFigure()
{
    m_newFigure = true;
    return Ok;
}

// Flags the last stored point without looking at m_newFigure, so it is for callers that know this
// point belongs to the figure they want closed.
void GraphicsPath::CloseCurrent()
{
    if (!m_points.empty())
        m_types.back() |= PathPointTypeCloseSubpath;
    m_newFigure = true;
}

Status GraphicsPath::CloseFigure()
{
    // When a new figure is pending, the last point belongs to a finished one. AddLine,
    // StartFigure, CloseFigure thus leaves the line open.
    if (!m_points.empty() && !m_newFigure)
        CloseCurrent();
    m_newFigure = true;
    return Ok;
}

Status GraphicsPath::CloseAllFigures()
{
    for (size_t i = 0; i < m_types.size(); ++i) {
        // A figure ends where the next entry is a start or the data runs out. The short-circuit
        // keeps the read of i + 1 in range.
        const bool lastOfFigure = i + 1 == m_types.size()
            || (m_types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart;
        if (lastOfFigure)
            m_types[i] |= PathPointTypeCloseSubpath;
    }
    m_newFigure = true;
    return Ok;
}

// The marker is a flag on the last point and not an entry of its own, so an empty path has nowhere
// to put it and the call succeeds without effect. Flatten, Widen and Reverse rebuild the types
// without markers.
Status GraphicsPath::SetMarker()
{
    if (!m_types.empty())
        m_types.back() |= PathPointTypePathMarker;
    return Ok;
}

Status GraphicsPath::ClearMarkers()
{
    for (BYTE& t : m_types)
        t &= BYTE(~PathPointTypePathMarker);
    return Ok;
}

// Makes p the current point before a segment is appended. In an open figure ending at (10,0), p =
// (10,0) adds nothing, while p = (15,0) adds a connecting line to it. A pending new figure stores
// p as a start even if it equals the last point.
void GraphicsPath::BeginPiece(const PointF& p)
{
    if (m_newFigure || m_points.empty()) {
        m_points.push_back(p);
        m_types.push_back(PathPointTypeStart);
        m_newFigure = false;
        return;
    }
    if (!m_points.back().Equals(p)) {
        m_points.push_back(p);
        m_types.push_back(PathPointTypeLine);
    }
}

// The end point is stored even when it equals the start, so a zero-length line still leaves a
// segment in the path.
Status GraphicsPath::AddLine(const PointF& a, const PointF& b)
{
    if (!finitePoint(a) || !finitePoint(b))
        return SetStatus(InvalidParameter);
    BeginPiece(a);
    m_points.push_back(b);
    m_types.push_back(PathPointTypeLine);
    return Ok;
}

// These overloads convert their arguments and forward, so the checks live in the PointF version
// alone.
Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2) { return AddLine(PointF(x1, y1), PointF(x2, y2)); }
Status GraphicsPath::AddLine(const Point& a, const Point& b) { return AddLine(PointF(a), PointF(b)); }
Status GraphicsPath::AddLine(INT x1, INT y1, INT x2, INT y2)
{
    return AddLine(PointF(REAL(x1), REAL(y1)), PointF(REAL(x2), REAL(y2)));
}

Status GraphicsPath::AddLines(const PointF* points, INT count)
{
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    // Copied first because the input may point into this path's own storage, which push_back can
    // reallocate.
    const std::vector<PointF> pts(points, points + count);
    if (!allFinite(pts))
        return SetStatus(InvalidParameter);
    BeginPiece(pts[0]);
    for (INT i = 1; i < count; ++i) {
        m_points.push_back(pts[size_t(i)]);
        m_types.push_back(PathPointTypeLine);
    }
    return Ok;
}

Status GraphicsPath::AddLines(const Point* points, INT count)
{
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    const auto pts = toF(points, count);
    return AddLines(pts.data(), count);
}

// Appends an elliptical arc inscribed in the given box as Bezier pieces. Callers must rule out a
// zero width or height. With connect the arc is joined through BeginPiece; without it the arc's
// first point is added as a line from the point already there, as AddPie needs.
void GraphicsPath::AppendArc(double x, double y, double w, double h, double startAngle, double sweepAngle,
                             bool connect)
{
    const double a = w / 2, b = h / 2;
    const double cx = x + a, cy = y + b;
    // Angles are true angles on the ellipse (the ray from the centre); turn them
    // into the ellipse's parameter.
    auto param = [&](double deg) {
        const double r = deg * M_PI / 180.0;
        // On an ellipse with a = 2 and b = 1, a true angle of 45 degrees gives atan2(2, 1), about
        // 63.4 degrees. That parameter yields the point (0.894, 0.894), which does lie on the 45
        // degree ray.
        return std::atan2(a * std::sin(r), b * std::cos(r));
    };
    sweepAngle = std::clamp(sweepAngle, -360.0, 360.0);
    const double t0 = param(startAngle);
    double dt;
    // A full turn is handled apart because start and end map to the same parameter, and their
    // difference would come out as no sweep at all.
    if (std::fabs(sweepAngle) >= 360.0) {
        dt = sweepAngle > 0 ? 2 * M_PI : -2 * M_PI;
    } else {
        // atan2 returns values from -pi to pi, so the difference can have the wrong sign and is
        // moved by whole turns until it matches the sweep. On a circle, start 90 and sweep 180
        // give -pi/2 - pi/2 = -pi, which becomes pi.
        dt = param(startAngle + sweepAngle) - t0;
        if (sweepAngle > 0)
            while (dt < 0)
                dt += 2 * M_PI;
        else if (sweepAngle < 0)
            while (dt > 0)
                dt -= 2 * M_PI;
        else
            dt = 0;
    }
    auto point = [&](double t) { return PointF(REAL(cx + a * std::cos(t)), REAL(cy + b * std::sin(t))); };
    const PointF first = point(t0);
    if (connect)
        BeginPiece(first);
    else {
        m_points.push_back(first);
        m_types.push_back(PathPointTypeLine);
    }
    // A zero sweep leaves just the arc's first point, with no curve after it.
    if (dt == 0)
        return;
    // One Bezier covers at most a quarter turn, which keeps the error small. A full turn gives 4
    // pieces, and 100 degrees on a circle gives 2 of 50. The small subtraction stops rounding
    // noise from turning an exact quarter into two pieces.
    const int n = std::max(1, int(std::ceil(std::fabs(dt) / (M_PI / 2) - 1e-9)));
    const double step = dt / n;
    // Length of the control arms relative to the axes; for a quarter turn it is 4/3 * tan(22.5
    // degrees), about 0.5523. A negative step makes it negative, which points the arms the right
    // way for a backward sweep.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < n; ++i) {
        const double s = t0 + step * i, e = s + step;
        // The last piece of a full turn reuses the first point, so the outline meets itself
        // exactly despite rounding. The equality test is reliable because dt was set to this very
        // value above.
        const PointF p0 = point(s), p3 = i == n - 1 && std::fabs(dt) == 2 * M_PI ? first : point(e);
        // The control points lie along the ellipse's tangent (-a sin, b cos): forward from the
        // piece's start, backward from its end.
        const PointF c1(REAL(p0.X - k * a * std::sin(s)), REAL(p0.Y + k * b * std::cos(s)));
        const PointF c2(REAL(p3.X + k * a * std::sin(e)), REAL(p3.Y - k * b * std::cos(e)));
        m_points.push_back(c1);
        m_points.push_back(c2);
        m_points.push_back(p3);
        m_types.insert(m_types.end(), 3, BYTE(PathPointTypeBezier));
    }
}

Status GraphicsPath::AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle)
{
    return AddArc(rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    if (!fin(x) || !fin(y) || !fin(width) || !fin(height) || !fin(startAngle) || !fin(sweepAngle)
        || width < 0 || height < 0)
        return SetStatus(InvalidParameter);
    // An empty box counts as success but adds nothing, not even a connecting line, and leaves a
    // pending new figure pending.
    if (width == 0 || height == 0)
        return Ok;
    AppendArc(x, y, width, height, startAngle, sweepAngle, true);
    return Ok;
}

Status GraphicsPath::AddArc(const Rect& rect, REAL startAngle, REAL sweepAngle)
{
    return AddArc(RectF(rect), startAngle, sweepAngle);
}

Status GraphicsPath::AddArc(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle)
{
    return AddArc(REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

Status GraphicsPath::AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4)
{
    const PointF pts[4] = {p1, p2, p3, p4};
    return AddBeziers(pts, 4);
}

Status GraphicsPath::AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4)
{
    return AddBezier(PointF(x1, y1), PointF(x2, y2), PointF(x3, y3), PointF(x4, y4));
}

Status GraphicsPath::AddBezier(const Point& p1, const Point& p2, const Point& p3, const Point& p4)
{
    return AddBezier(PointF(p1), PointF(p2), PointF(p3), PointF(p4));
}

Status GraphicsPath::AddBezier(INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4)
{
    return AddBezier(PointF(REAL(x1), REAL(y1)), PointF(REAL(x2), REAL(y2)), PointF(REAL(x3), REAL(y3)),
                     PointF(REAL(x4), REAL(y4)));
}

Status GraphicsPath::AddBeziers(const PointF* points, INT count)
{
    // One start point plus three per curve: 4, 7 and 10 points are accepted, 5 and 6 are not.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return SetStatus(InvalidParameter);
    const std::vector<PointF> pts(points, points + count);
    if (!allFinite(pts))
        return SetStatus(InvalidParameter);
    BeginPiece(pts[0]);
    for (INT i = 1; i < count; ++i) {
        m_points.push_back(pts[size_t(i)]);
        m_types.push_back(PathPointTypeBezier);
    }
    return Ok;
}

Status GraphicsPath::AddBeziers(const Point* points, INT count)
{
    if (!points)
        return SetStatus(InvalidParameter);
    const auto pts = toF(points, count);
    return AddBeziers(pts.data(), count);
}

// Appends the given number of spline segments, beginning at point offset, each as one Bezier. A
// closed curve uses as many segments as points, so the last one returns to the first point.
void GraphicsPath::AppendCurve(const std::vector<PointF>& p, double tension, bool closed, int offset, int segments)
{
    const int n = int(p.size());
    auto at = [&](int i) {
        // Closed curves wrap around; the extra + n is needed because -1 % 4 is -1 in C++, and this
        // turns it into 3. Open curves repeat the end point instead, which shortens the tangent
        // there.
        if (closed)
            return p[size_t(((i % n) + n) % n)];
        return p[size_t(std::clamp(i, 0, n - 1))];
    };
    // Cardinal spline: the tangent at a point is (next - previous) * tension,
    // a third of it to each neighbouring control point.
    const double k = tension / 3.0;
    // A closed curve must not be joined on to an open figure, since CloseCurrent would then close
    // both as one.
    if (closed) {
        m_newFigure = true;
    }
    BeginPiece(at(offset));
    for (int s = 0; s < segments; ++s) {
        const int i = offset + s;
        // The segment runs from p1 to p2, with p0 and p3 shaping its tangents. With tension 0.5, k
        // is 1/6; for (0,0), (6,0), (6,6) the first segment has p0 = p1 and gets control points
        // (1,0) and (5,-1). Tension 0 puts the control points on the ends, giving straight
        // segments.
        const PointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        m_points.push_back(PointF(REAL(p1.X + k * (p2.X - p0.X)), REAL(p1.Y + k * (p2.Y - p0.Y))));
        m_points.push_back(PointF(REAL(p2.X - k * (p3.X - p1.X)), REAL(p2.Y - k * (p3.Y - p1.Y))));
        m_points.push_back(p2);
        m_types.insert(m_types.end(), 3, BYTE(PathPointTypeBezier));
    }
    if (closed)
        CloseCurrent();
}

Status GraphicsPath::AddCurve(const PointF* points, INT count) { return AddCurve(points, count, 0.5f); }

Status GraphicsPath::AddCurve(const PointF* points, INT count, REAL tension)
{
    // All points are used, which makes count - 1 segments. A single point gives 0 segments and is
    // rejected by the call below.
    return AddCurve(points, count, 0, count - 1, tension);
}

Status GraphicsPath::AddCurve(const PointF* points, INT count, INT offset, INT numberOfSegments, REAL tension)
{
    if (!points || count < 2 || offset < 0 || numberOfSegments < 1 || offset + numberOfSegments > count - 1
        || !fin(tension) || tension < 0)
        return SetStatus(InvalidParameter);
    const std::vector<PointF> pts(points, points + count);
    if (!allFinite(pts))
        return SetStatus(InvalidParameter);
    // The whole array is passed, not just the drawn range, so neighbours outside it still shape
    // the tangents. With 5 points, offset 1 and 2 segments, the curve runs from point 1 to point 3
    // while points 0 and 4 influence its ends.
    AppendCurve(pts, tension, false, offset, numberOfSegments);
    return Ok;
}

Status GraphicsPath::AddCurve(const Point* points, INT count) { return AddCurve(points, count, 0.5f); }

Status GraphicsPath::AddCurve(const Point* points, INT count, REAL tension)
{
    return AddCurve(points, count, 0, count - 1, tension);
}

Status GraphicsPath::AddCurve(const Point* points, INT count, INT offset, INT numberOfSegments, REAL tension)
{
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    const auto pts = toF(points, count);
    return AddCurve(pts.data(), count, offset, numberOfSegments, tension);
}

Status GraphicsPath::AddClosedCurve(const PointF* points, INT count) { return AddClosedCurve(points, count, 0.5f); }

Status GraphicsPath::AddClosedCurve(const PointF* points, INT count, REAL tension)
{
    if (!points || count < 3 || !fin(tension) || tension < 0)
        return SetStatus(InvalidParameter);
    const std::vector<PointF> pts(points, points + count);
    if (!allFinite(pts))
        return SetStatus(InvalidParameter);
    AppendCurve(pts, tension, true, 0, count);
    return Ok;
}

Status GraphicsPath::AddClosedCurve(const Point* points, INT count) { return AddClosedCurve(points, count, 0.5f); }

Status GraphicsPath::AddClosedCurve(const Point* points, INT count, REAL tension)
{
    if (!points)
        return SetStatus(InvalidParameter);
    const auto pts = toF(points, count);
    return AddClosedCurve(pts.data(), count, tension);
}

Status GraphicsPath::AddRectangle(const RectF& r)
{
    if (!fin(r.X) || !fin(r.Y) || !fin(r.Width) || !fin(r.Height) || r.Width < 0 || r.Height < 0)
        return SetStatus(InvalidParameter);
    if (r.Width == 0 || r.Height == 0)
        return Ok;
    // The corners go around in order from (X, Y), first along the width. AddPolygon checks them
    // again, which catches a sum such as X + Width that overflows to infinity.
    const PointF pts[4] = {PointF(r.X, r.Y), PointF(r.X + r.Width, r.Y), PointF(r.X + r.Width, r.Y + r.Height),
                           PointF(r.X, r.Y + r.Height)};
    return AddPolygon(pts, 4);
}

Status GraphicsPath::AddRectangle(const Rect& rect) { return AddRectangle(RectF(rect)); }

Status GraphicsPath::AddRectangles(const RectF* rects, INT count)
{
    if (!rects || count <= 0)
        return SetStatus(InvalidParameter);
    // The whole list is checked before anything is added, so a negative or non-finite rectangle in
    // the middle doesn't leave the earlier ones in the path.
    for (INT i = 0; i < count; ++i) {
        const RectF& r = rects[i];
        if (!fin(r.X) || !fin(r.Y) || !fin(r.Width) || !fin(r.Height) || r.Width < 0 || r.Height < 0)
            return SetStatus(InvalidParameter);
    }
    for (INT i = 0; i < count; ++i)
        AddRectangle(rects[i]);
    return Ok;
}

Status GraphicsPath::AddRectangles(const Rect* rects, INT count)
{
    if (!rects || count <= 0)
        return SetStatus(InvalidParameter);
    std::vector<RectF> r;
    for (INT i = 0; i < count; ++i)
        r.push_back(RectF(rects[i]));
    return AddRectangles(r.data(), count);
}

Status GraphicsPath::AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL width, REAL height)
{
    if (!fin(x) || !fin(y) || !fin(width) || !fin(height) || width < 0 || height < 0)
        return SetStatus(InvalidParameter);
    if (width == 0 || height == 0)
        return Ok;
    // The ellipse becomes a figure of its own, whatever was open before. It starts at angle 0 and
    // takes 13 points: the start and four Beziers of three.
    m_newFigure = true;
    AppendArc(x, y, width, height, 0, 360, true);
    CloseCurrent();
    return Ok;
}

Status GraphicsPath::AddEllipse(const Rect& r) { return AddEllipse(RectF(r)); }
Status GraphicsPath::AddEllipse(INT x, INT y, INT width, INT height)
{
    return AddEllipse(REAL(x), REAL(y), REAL(width), REAL(height));
}

Status GraphicsPath::AddPie(const RectF& r, REAL startAngle, REAL sweepAngle)
{
    return AddPie(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
}

Status GraphicsPath::AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle)
{
    if (!fin(x) || !fin(y) || !fin(width) || !fin(height) || !fin(startAngle) || !fin(sweepAngle)
        || width < 0 || height < 0)
        return SetStatus(InvalidParameter);
    if (width == 0 || height == 0)
        return Ok;
    // The order matters: the centre starts the figure, the arc is reached by a line because
    // connect is false, and closing supplies the edge back to the centre.
    m_newFigure = true;
    BeginPiece(PointF(x + width / 2, y + height / 2));
    AppendArc(x, y, width, height, startAngle, sweepAngle, false);
    CloseCurrent();
    return Ok;
}

Status GraphicsPath::AddPie(const Rect& r, REAL startAngle, REAL sweepAngle)
{
    return AddPie(RectF(r), startAngle, sweepAngle);
}

Status GraphicsPath::AddPie(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle)
{
    return AddPie(REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

Status GraphicsPath::AddPolygon(const PointF* points, INT count)
{
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    const std::vector<PointF> pts(points, points + count);
    if (!allFinite(pts))
        return SetStatus(InvalidParameter);
    // A polygon doesn't join the current figure, which stays open if it was open. Two points are
    // enough and give a closed line.
    m_newFigure = true;
    BeginPiece(pts[0]);
    for (INT i = 1; i < count; ++i) {
        m_points.push_back(pts[size_t(i)]);
        m_types.push_back(PathPointTypeLine);
    }
    CloseCurrent();
    return Ok;
}

Status GraphicsPath::AddPolygon(const Point* points, INT count)
{
    if (!points || count < 2)
        return SetStatus(InvalidParameter);
    const auto pts = toF(points, count);
    return AddPolygon(pts.data(), count);
}

// Appends the other path's points and types as they are, markers included. Its fill mode is not
// taken over.
Status GraphicsPath::AddPath(const GraphicsPath* adding, BOOL connect)
{
    if (!adding)
        return SetStatus(InvalidParameter);
    if (adding->m_points.empty())
        return Ok;
    const std::vector<PointF> pts = adding->m_points; // the path may be this one
    std::vector<BYTE> types = adding->m_types;
    // Connecting needs an open figure to attach to; otherwise the added path keeps its own start
    // point even when connect is set.
    const bool currentOpen = !m_newFigure && !m_points.empty() && !(m_types.back() & PathPointTypeCloseSubpath);
    if (connect && currentOpen) {
        // Turns the first start into a line while keeping its flag bits, so the added figure
        // continues the current one.
        types[0] = (types[0] & ~PathPointTypePathTypeMask) | PathPointTypeLine;
        // A shared joining point is stored once: if this path ends at (5,5) and the other begins
        // there, its first point is skipped. A first point carrying the close flag is kept,
        // because skipping it would lose the close.
        if (m_points.back().Equals(pts[0]) && (types[0] & PathPointTypeCloseSubpath) == 0) {
            m_points.insert(m_points.end(), pts.begin() + 1, pts.end());
            m_types.insert(m_types.end(), types.begin() + 1, types.end());
        } else {
            m_points.insert(m_points.end(), pts.begin(), pts.end());
            m_types.insert(m_types.end(), types.begin(), types.end());
        }
    } else {
        m_points.insert(m_points.end(), pts.begin(), pts.end());
        m_types.insert(m_types.end(), types.begin(), types.end());
    }
    // An open figure at the end of the added path stays current, so later pieces continue it even
    // if StartFigure had been called before.
    m_newFigure = (m_types.back() & PathPointTypeCloseSubpath) != 0;
    return Ok;
}

// Unlike Flatten and Widen, which take a null matrix as identity, this needs one. Bezier control
// points are mapped like any others, and under an affine matrix that gives the mapped curve.
Status GraphicsPath::Transform(const Matrix* matrix)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    const QTransform& t = matrix->ToQTransform();
    for (PointF& p : m_points) {
        const QPointF q = t.map(QPointF(p.X, p.Y));
        p = PointF(REAL(q.x()), REAL(q.y()));
    }
    return Ok;
}

Status GraphicsPath::Flatten(const Matrix* matrix, REAL flatness)
{
    if (!fin(flatness))
        return SetStatus(InvalidParameter);
    const QTransform t = matrix ? matrix->ToQTransform() : QTransform();
    // The result is built before the arrays are cleared, because the flattener reads from them.
    // The lower limit turns a zero or negative flatness into 0.001.
    const auto figures = detail::PathFlattener::Flatten(m_points.data(), m_types.data(), GetPointCount(), t,
                                                        std::max(0.001, double(flatness)));
    m_points.clear();
    m_types.clear();
    for (const auto& f : figures) {
        for (size_t i = 0; i < f.points.size(); ++i) {
            m_points.push_back(PointF(REAL(f.points[i].x()), REAL(f.points[i].y())));
            m_types.push_back(i == 0 ? PathPointTypeStart : PathPointTypeLine);
        }
        if (f.closed)
            m_types.back() |= PathPointTypeCloseSubpath;
    }
    m_newFigure = m_types.empty() || (m_types.back() & PathPointTypeCloseSubpath);
    return Ok;
}

// Replaces the path by the outline of its stroke. The fill mode stays as it was, and the new
// figures are closed polygons without curves.
Status GraphicsPath::Widen(const Pen* pen, const Matrix* matrix, REAL flatness)
{
    if (!pen || !fin(flatness))
        return SetStatus(InvalidParameter);
    const QTransform t = matrix ? matrix->ToQTransform() : QTransform();
    const detail::StrokeBuilder sb = strokeOf(*this, *pen, t, std::max(0.001, double(flatness)));
    // Merge the pieces into outlines that fill the same under both fill rules:
    // outer contours turn one way, holes the other.
    const QPainterPath merged = sb.ToPath(QTransform()).simplified();
    const QList<QPolygonF> contours = merged.toSubpathPolygons();
    m_points.clear();
    m_types.clear();
    for (int i = 0; i < contours.size(); ++i) {
        QPolygonF c = contours[i];
        // The polygon may repeat its first point at the end. The close flag already expresses that
        // edge, so the copy is dropped.
        if (c.size() > 1 && c.front() == c.back())
            c.removeLast();
        // Fewer than three points enclose no area.
        if (c.size() < 3)
            continue;
        // Counts the other contours around this one's first point: an even depth means an outer
        // contour, an odd depth a hole. Each contour is tested against all others, so the cost
        // grows with the square of their number.
        int depth = 0;
        for (int j = 0; j < contours.size(); ++j)
            if (j != i && contours[j].containsPoint(c.front(), Qt::OddEvenFill))
                ++depth;
        // Shoelace sum, twice the signed area; just the sign is used. The square (0,0), (4,0),
        // (4,4), (0,4) gives 32, and walked the other way -32.
        double area = 0;
        for (int k = 0; k < c.size(); ++k)
            area += c[k].x() * c[(k + 1) % c.size()].y() - c[(k + 1) % c.size()].x() * c[k].y();
        // Even depth must end up non-negative and odd depth negative. For a ring, the outer
        // contour then counts +1 and the hole -1, so the middle sums to 0 and stays empty under
        // winding too.
        if ((area < 0) != (depth % 2 == 1))
            std::reverse(c.begin(), c.end());
        for (int k = 0; k < c.size(); ++k) {
            m_points.push_back(PointF(REAL(c[k].x()), REAL(c[k].y())));
            m_types.push_back(k == 0 ? PathPointTypeStart : PathPointTypeLine);
        }
        m_types.back() |= PathPointTypeCloseSubpath;
    }
    m_newFigure = true;
    return Ok;
}

// For A start, B line, C D E Bezier, the result is E start, D C B Bezier, A line. Fill mode and
// marker handling differ: the mode is kept, markers are dropped.
Status GraphicsPath::Reverse()
{
    std::vector<PointF> pts;
    std::vector<BYTE> types;
    // Figures in reverse order, each walked backwards; a segment's type moves
    // to its new end point.
    size_t end = m_points.size();
    while (end > 0) {
        size_t start = end - 1;
        // Steps back to the start entry of the figure whose last point is end - 1.
        while (start > 0 && (m_types[start] & PathPointTypePathTypeMask) != PathPointTypeStart)
            --start;
        const bool closed = (m_types[end - 1] & PathPointTypeCloseSubpath) != 0;
        // The decrement inside the condition lets the unsigned index reach start even when that is
        // 0.
        for (size_t i = end; i-- > start;) {
            pts.push_back(m_points[i]);
            if (i == end - 1)
                types.push_back(PathPointTypeStart);
            else
                types.push_back(m_types[i + 1] & PathPointTypePathTypeMask);
        }
        // The close flag belongs on a figure's last point, which is now the former start.
        if (closed)
            types.back() |= PathPointTypeCloseSubpath;
        end = start;
    }
    m_points = std::move(pts);
    m_types = std::move(types);
    return Ok;
}

Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix, const Pen* pen) const
{
    if (!bounds)
        return SetStatus(InvalidParameter);
    const QTransform t = matrix ? matrix->ToQTransform() : QTransform();
    QRectF r;
    // With a pen the box encloses the stroke outline; without one it encloses the flattened lines,
    // so control points lying off the curve don't enlarge it.
    if (pen) {
        const detail::StrokeBuilder sb = strokeOf(*this, *pen, t, 0.05);
        r = sb.ToPath(QTransform()).boundingRect();
    } else {
        r = detail::PathFlattener::Bounds(
            detail::PathFlattener::Flatten(m_points.data(), m_types.data(), GetPointCount(), t, 0.05));
    }
    *bounds = RectF(REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height()));
    return Ok;
}

Status GraphicsPath::GetBounds(Rect* bounds, const Matrix* matrix, const Pen* pen) const
{
    if (!bounds)
        return SetStatus(InvalidParameter);
    RectF r;
    const Status s = GetBounds(&r, matrix, pen);
    if (s != Ok)
        return s;
    // Rounds outwards so that the integer box covers the real one. X = 1.2 and width 2.3 reach
    // 3.5, giving left 1, right 4 and width 3.
    const INT l = INT(std::floor(r.X)), t = INT(std::floor(r.Y));
    *bounds = Rect(l, t, INT(std::ceil(r.GetRight())) - l, INT(std::ceil(r.GetBottom())) - t);
    return Ok;
}

// Tests the filled area in the path's own units, with no transform applied. FALSE can also mean a
// non-finite coordinate, which GetLastStatus tells apart.
BOOL GraphicsPath::IsVisible(REAL x, REAL y, const Graphics*) const
{
    if (!fin(x) || !fin(y)) {
        SetStatus(InvalidParameter);
        return FALSE;
    }
    const auto figures =
        detail::PathFlattener::Flatten(m_points.data(), m_types.data(), GetPointCount(), QTransform(), 0.02);
    return detail::PathFlattener::ToPainterPath(figures, QtFillRule()).contains(QPointF(x, y)) ? TRUE : FALSE;
}

BOOL GraphicsPath::IsVisible(const PointF& p, const Graphics* g) const { return IsVisible(p.X, p.Y, g); }
BOOL GraphicsPath::IsVisible(INT x, INT y, const Graphics* g) const { return IsVisible(REAL(x), REAL(y), g); }
BOOL GraphicsPath::IsVisible(const Point& p, const Graphics* g) const { return IsVisible(REAL(p.X), REAL(p.Y), g); }

BOOL GraphicsPath::IsOutlineVisible(REAL x, REAL y, const Pen* pen, const Graphics*) const
{
    if (!pen || !fin(x) || !fin(y)) {
        SetStatus(InvalidParameter);
        return FALSE;
    }
    // The point is tested against the stroke, so the pen's width decides the hit; the inside of a
    // closed figure doesn't count by itself.
    return strokeOf(*this, *pen, QTransform(), 0.02).Contains(QPointF(x, y)) ? TRUE : FALSE;
}

BOOL GraphicsPath::IsOutlineVisible(const PointF& p, const Pen* pen, const Graphics* g) const
{
    return IsOutlineVisible(p.X, p.Y, pen, g);
}
BOOL GraphicsPath::IsOutlineVisible(INT x, INT y, const Pen* pen, const Graphics* g) const
{
    return IsOutlineVisible(REAL(x), REAL(y), pen, g);
}
BOOL GraphicsPath::IsOutlineVisible(const Point& p, const Pen* pen, const Graphics* g) const
{
    return IsOutlineVisible(REAL(p.X), REAL(p.Y), pen, g);
}

INT GraphicsPath::GetPointCount() const { return INT(m_points.size()); }

// count is the capacity of the caller's array. One that is too small fails without a partial copy,
// and entries beyond the path's points are left alone.
Status GraphicsPath::GetPathTypes(BYTE* types, INT count) const
{
    if (!types || count < GetPointCount())
        return SetStatus(InvalidParameter);
    std::copy(m_types.begin(), m_types.end(), types);
    return Ok;
}

Status GraphicsPath::GetPathPoints(PointF* points, INT count) const
{
    if (!points || count < GetPointCount())
        return SetStatus(InvalidParameter);
    std::copy(m_points.begin(), m_points.end(), points);
    return Ok;
}

Status GraphicsPath::GetPathPoints(Point* points, INT count) const
{
    if (!points || count < GetPointCount())
        return SetStatus(InvalidParameter);
    // lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    for (size_t i = 0; i < m_points.size(); ++i)
        points[i] = Point(INT(std::lround(m_points[i].X)), INT(std::lround(m_points[i].Y)));
    return Ok;
}

Status GraphicsPath::GetLastPoint(PointF* lastPoint) const
{
    // An empty path has no last point, so this is an error and the output is not written.
    if (!lastPoint || m_points.empty())
        return SetStatus(InvalidParameter);
    *lastPoint = m_points.back();
    return Ok;
}

// Converts without flattening, so curves stay curves. Markers have no counterpart and are ignored.
QPainterPath GraphicsPath::ToQPainterPath() const
{
    QPainterPath path;
    path.setFillRule(QtFillRule());
    size_t i = 0;
    while (i < m_points.size()) {
        const BYTE t = m_types[i] & PathPointTypePathTypeMask;
        const QPointF p(m_points[i].X, m_points[i].Y);
        size_t last = i;
        if (t == PathPointTypeStart) {
            // The size check keeps the two look-ahead reads in range; a Bezier entry without two
            // followers is drawn as a line.
            path.moveTo(p);
        } else if (t == PathPointTypeBezier && i + 2 < m_points.size()) {
            path.cubicTo(p, QPointF(m_points[i + 1].X, m_points[i + 1].Y), QPointF(m_points[i + 2].X, m_points[i + 2].Y));
            last = i + 2;
        } else {
            path.lineTo(p);
        }
        // The close flag is read from the segment's final point, which for a Bezier is i + 2 and
        // not i.
        if (m_types[last] & PathPointTypeCloseSubpath)
            path.closeSubpath();
        i = last + 1;
    }
    return path;
}

} // namespace Gdiplus
