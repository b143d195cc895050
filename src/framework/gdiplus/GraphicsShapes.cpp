// Graphics: lines, curves, outlines and fills.
#include "framework/gdiplus/Graphics.h"

#include "framework/gdiplus/Brush.h"
#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/GraphicsSupport.h"
#include "framework/gdiplus/Pen.h"
#include "framework/gdiplus/Region.h"

#include <QPainterPath>

#include <vector>

namespace Gdiplus {

// ---- lines and outlines ------------------------------------------------------------------------

#define VELMET_CHECK_PEN(pen)                                                                                        \
    do {                                                                                                             \
        if (!(pen) || Ready() != Ok)                                                                                 \
            return SetStatus(InvalidParameter);                                                                      \
    } while (0)

// Runs one path method and, if it fails, leaves the enclosing method with the path's own status,
// so nothing is drawn from a half-built path. It contains a return and calls SetStatus, so it fits
// only Graphics methods that return Status. The do-while makes it a single statement, and the
// commas inside the call's brackets do not split the macro argument.
#define VELMET_BUILD(path, call)                                                                                     \
    do {                                                                                                             \
        const Status built_ = (path).call;                                                                           \
        if (built_ != Ok)                                                                                            \
            return SetStatus(built_);                                                                                \
    } while (0)

// Sets the pattern for the outlines below: check the pen and the Graphics, build a fresh local
// path, then hand it to StrokePath. Coordinates stay in world units here, and their checks are
// left to the path method, whose status comes back through the macro. Because the path starts
// empty, no earlier figure can be joined to the new one.
Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddLine(x1, y1, x2, y2));
    return StrokePath(*pen, path);
}

Status Graphics::DrawLine(const Pen* pen, const PointF& a, const PointF& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
// The cast picks the REAL overload; without it the call would resolve to this one again and
// recurse without end. REAL is a float, so integers beyond 16,777,216 may be rounded.
Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2)
{
    return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}
Status Graphics::DrawLine(const Pen* pen, const Point& a, const Point& b)
{
    return DrawLine(pen, REAL(a.X), REAL(a.Y), REAL(b.X), REAL(b.Y));
}

// Joins the points into one open figure. A null array or a bad count is not tested here: AddLines
// judges both.
Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddLines(points, count));
    return StrokePath(*pen, path);
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count)
{
    // toF reads count points, so the array and a negative count are refused before it runs. A
    // count of 0 passes and gives an empty vector, which the PointF overload then judges. The pen
    // is checked there too.
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return DrawLines(pen, f.data(), count);
}

// Strokes only the curve, with no lines to the centre; DrawPie is the variant that adds them. The
// angles are in degrees, the second one being a sweep from the start and not an end angle.
Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddArc(x, y, w, h, start, sweep));
    return StrokePath(*pen, path);
}

Status Graphics::DrawArc(const Pen* pen, const RectF& r, REAL start, REAL sweep)
{
    return DrawArc(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
}
Status Graphics::DrawArc(const Pen* pen, INT x, INT y, INT w, INT h, REAL start, REAL sweep)
{
    return DrawArc(pen, REAL(x), REAL(y), REAL(w), REAL(h), start, sweep);
}
Status Graphics::DrawArc(const Pen* pen, const Rect& r, REAL start, REAL sweep)
{
    return DrawArc(pen, RectF(r), start, sweep);
}

// The first and last points are the ends of the curve. The two between are control points, which
// pull the curve but usually do not lie on it.
Status Graphics::DrawBezier(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddBezier(x1, y1, x2, y2, x3, y3, x4, y4));
    return StrokePath(*pen, path);
}

Status Graphics::DrawBezier(const Pen* pen, const PointF& a, const PointF& b, const PointF& c, const PointF& d)
{
    return DrawBezier(pen, a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
}
Status Graphics::DrawBezier(const Pen* pen, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4)
{
    return DrawBezier(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2), REAL(x3), REAL(y3), REAL(x4), REAL(y4));
}
Status Graphics::DrawBezier(const Pen* pen, const Point& a, const Point& b, const Point& c, const Point& d)
{
    return DrawBezier(pen, PointF(a), PointF(b), PointF(c), PointF(d));
}

// Neighbouring curves share an end point, so a chain takes one point plus three for each curve: 7
// points make 2 curves.
Status Graphics::DrawBeziers(const Pen* pen, const PointF* points, INT count)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddBeziers(points, count));
    return StrokePath(*pen, path);
}

Status Graphics::DrawBeziers(const Pen* pen, const Point* points, INT count)
{
    // Guards the conversion only. Whether the count fits a chain of curves is left to AddBeziers.
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return DrawBeziers(pen, f.data(), count);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h)
{
    VELMET_CHECK_PEN(pen);
    // The size has to be tested here, because AddPolygon receives four corners and could not tell
    // that a width or height was negative.
    if (!fin(x) || !fin(y) || !fin(w) || !fin(h) || w < 0 || h < 0)
        return SetStatus(InvalidParameter);
    // Built as a polygon, so a rectangle without width still strokes as a line.
    const PointF pts[4] = {PointF(x, y), PointF(x + w, y), PointF(x + w, y + h), PointF(x, y + h)};
    GraphicsPath path;
    VELMET_BUILD(path, AddPolygon(pts, 4));
    return StrokePath(*pen, path);
}

Status Graphics::DrawRectangle(const Pen* pen, const RectF& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
Status Graphics::DrawRectangle(const Pen* pen, const Rect& r) { return DrawRectangle(pen, RectF(r)); }
Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h)
{
    return DrawRectangle(pen, REAL(x), REAL(y), REAL(w), REAL(h));
}

// Puts all rectangles into one path and strokes it once, after the loop. A bad rectangle anywhere
// in the array therefore means that none of them is drawn.
Status Graphics::DrawRectangles(const Pen* pen, const RectF* rects, INT count)
{
    VELMET_CHECK_PEN(pen);
    if (!rects || count <= 0)
        return SetStatus(InvalidParameter);
    GraphicsPath path;
    for (INT i = 0; i < count; ++i) {
        const RectF& r = rects[i];
        if (!finRect(r) || r.Width < 0 || r.Height < 0)
            return SetStatus(InvalidParameter);
        // Corners run round the rectangle from the top-left, as in DrawRectangle, so one without
        // width or height still gives a line.
        const PointF pts[4] = {PointF(r.X, r.Y), PointF(r.GetRight(), r.Y), PointF(r.GetRight(), r.GetBottom()),
                               PointF(r.X, r.GetBottom())};
        path.AddPolygon(pts, 4);
    }
    return StrokePath(*pen, path);
}

Status Graphics::DrawRectangles(const Pen* pen, const Rect* rects, INT count)
{
    // The loop below reads the array before the RectF overload can check it. An empty array is an
    // error here, not a call that does nothing.
    if (!rects || count <= 0)
        return SetStatus(InvalidParameter);
    std::vector<RectF> r;
    for (INT i = 0; i < count; ++i)
        r.push_back(RectF(rects[i]));
    return DrawRectangles(pen, r.data(), count);
}

// The rectangle is the box around the ellipse, not a centre and radii. Its size is judged by
// AddEllipse and not here.
Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddEllipse(x, y, w, h));
    return StrokePath(*pen, path);
}

Status Graphics::DrawEllipse(const Pen* pen, const RectF& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
Status Graphics::DrawEllipse(const Pen* pen, const Rect& r) { return DrawEllipse(pen, RectF(r)); }
Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h)
{
    return DrawEllipse(pen, REAL(x), REAL(y), REAL(w), REAL(h));
}

// The outline takes in the arc and the two lines to the centre of the ellipse, as one closed
// figure.
Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddPie(x, y, w, h, start, sweep));
    return StrokePath(*pen, path);
}

Status Graphics::DrawPie(const Pen* pen, const RectF& r, REAL start, REAL sweep)
{
    return DrawPie(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
}
Status Graphics::DrawPie(const Pen* pen, const Rect& r, REAL start, REAL sweep) { return DrawPie(pen, RectF(r), start, sweep); }
Status Graphics::DrawPie(const Pen* pen, INT x, INT y, INT w, INT h, REAL start, REAL sweep)
{
    return DrawPie(pen, REAL(x), REAL(y), REAL(w), REAL(h), start, sweep);
}

// Differs from DrawLines in that the figure is closed: the last point is joined back to the first,
// so the caller need not repeat it.
Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddPolygon(points, count));
    return StrokePath(*pen, path);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count)
{
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return DrawPolygon(pen, f.data(), count);
}

// Strokes the caller's path as it stands, through a const reference, so the caller keeps ownership
// and can draw it again.
Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path)
{
    VELMET_CHECK_PEN(pen);
    if (!path)
        return SetStatus(InvalidParameter);
    return StrokePath(*pen, *path);
}

// A tension of 0.5 is the default for each curve overload that takes none. At 0 the spline becomes
// straight lines between the points.
Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count) { return DrawCurve(pen, points, count, 0.5f); }

Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension)
{
    // A curve through all the points has one segment fewer than points: 4 points give 3 segments
    // from offset 0. A count of 0 gives -1, which is passed on for the path to judge.
    return DrawCurve(pen, points, count, 0, count - 1, tension);
}

// Draws a stretch of the spline: offset is the index of its first point and segments the number of
// pieces after it. With 5 points, offset 1 and 2 segments it runs from index 1 to index 3. The
// whole array still goes to AddCurve, since points beyond the ends of the stretch shape the curve
// there.
Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count, INT offset, INT segments, REAL tension)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddCurve(points, count, offset, segments, tension));
    return StrokePath(*pen, path);
}

Status Graphics::DrawCurve(const Pen* pen, const Point* points, INT count) { return DrawCurve(pen, points, count, 0.5f); }

Status Graphics::DrawCurve(const Pen* pen, const Point* points, INT count, REAL tension)
{
    // Only arithmetic on count is done here; the array is first tested in the overload that
    // converts it.
    return DrawCurve(pen, points, count, 0, count - 1, tension);
}

Status Graphics::DrawCurve(const Pen* pen, const Point* points, INT count, INT offset, INT segments, REAL tension)
{
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    // Converts the whole array and not just the stretch asked for, so offset keeps its meaning in
    // the converted points.
    const auto f = toF(points, count);
    return DrawCurve(pen, f.data(), count, offset, segments, tension);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count)
{
    return DrawClosedCurve(pen, points, count, 0.5f);
}

// The spline also runs from the last point to the first, so there is no offset or segment count: n
// points give n segments.
Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension)
{
    VELMET_CHECK_PEN(pen);
    GraphicsPath path;
    VELMET_BUILD(path, AddClosedCurve(points, count, tension));
    return StrokePath(*pen, path);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const Point* points, INT count)
{
    return DrawClosedCurve(pen, points, count, 0.5f);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const Point* points, INT count, REAL tension)
{
    // Needed before toF, as in the other integer overloads; the fewest points a closed curve can
    // have is for AddClosedCurve to decide.
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return DrawClosedCurve(pen, f.data(), count, tension);
}

// ---- fills -------------------------------------------------------------------------------------

#define VELMET_CHECK_BRUSH(brush)                                                                                    \
    do {                                                                                                             \
        if (!(brush) || Ready() != Ok)                                                                               \
            return SetStatus(InvalidParameter);                                                                      \
    } while (0)

// The fills follow the outlines' pattern, with a brush in place of the pen and FillGraphicsPath at
// the end. Unlike DrawRectangle, this one leaves the size checks to AddRectangle.
Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path;
    VELMET_BUILD(path, AddRectangle(RectF(x, y, w, h)));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& r)
{
    return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
}
Status Graphics::FillRectangle(const Brush* brush, const Rect& r) { return FillRectangle(brush, RectF(r)); }
Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h)
{
    return FillRectangle(brush, REAL(x), REAL(y), REAL(w), REAL(h));
}

// The array and count go unchecked to AddRectangles, and its failure stops the call before
// anything is filled. All the rectangles are then filled as one path.
Status Graphics::FillRectangles(const Brush* brush, const RectF* rects, INT count)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path;
    VELMET_BUILD(path, AddRectangles(rects, count));
    return FillGraphicsPath(*brush, path);
}

// Needs no conversion or array test of its own, because GraphicsPath has an AddRectangles for
// integer rectangles.
Status Graphics::FillRectangles(const Brush* brush, const Rect* rects, INT count)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path;
    VELMET_BUILD(path, AddRectangles(rects, count));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count)
{
    return FillPolygon(brush, points, count, FillModeAlternate);
}

// The fill mode decides what counts as inside where the outline crosses itself. For a five-pointed
// star drawn in one stroke, FillModeAlternate leaves the middle empty and FillModeWinding fills
// it.
Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode fillMode)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path(fillMode);
    // A constructor cannot return a status, so the path's state is asked for before any points are
    // added.
    VELMET_BUILD(path, GetLastStatus());
    VELMET_BUILD(path, AddPolygon(points, count));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count)
{
    return FillPolygon(brush, points, count, FillModeAlternate);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count, FillMode fillMode)
{
    // A null array or negative count must not reach toF. The brush and the fill mode are checked
    // later, in the PointF overload.
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return FillPolygon(brush, f.data(), count, fillMode);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path;
    VELMET_BUILD(path, AddEllipse(x, y, w, h));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillEllipse(const Brush* brush, const RectF& r) { return FillEllipse(brush, r.X, r.Y, r.Width, r.Height); }
Status Graphics::FillEllipse(const Brush* brush, const Rect& r) { return FillEllipse(brush, RectF(r)); }
Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h)
{
    return FillEllipse(brush, REAL(x), REAL(y), REAL(w), REAL(h));
}

// Fills the wedge between the arc and the centre of the ellipse. The start angle and sweep are
// passed on unchanged.
Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path;
    VELMET_BUILD(path, AddPie(x, y, w, h, start, sweep));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillPie(const Brush* brush, const RectF& r, REAL start, REAL sweep)
{
    return FillPie(brush, r.X, r.Y, r.Width, r.Height, start, sweep);
}
Status Graphics::FillPie(const Brush* brush, const Rect& r, REAL start, REAL sweep)
{
    return FillPie(brush, RectF(r), start, sweep);
}
Status Graphics::FillPie(const Brush* brush, INT x, INT y, INT w, INT h, REAL start, REAL sweep)
{
    return FillPie(brush, REAL(x), REAL(y), REAL(w), REAL(h), start, sweep);
}

// The path brings its own fill mode, set by the caller, which is why this method has no parameter
// for it.
Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path)
{
    VELMET_CHECK_BRUSH(brush);
    if (!path)
        return SetStatus(InvalidParameter);
    return FillGraphicsPath(*brush, *path);
}

// With neither mode nor tension given, the fill is alternate and the tension 0.5, the same tension
// as DrawClosedCurve, so outline and fill follow the same curve.
Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count)
{
    return FillClosedCurve(brush, points, count, FillModeAlternate, 0.5f);
}

Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode fillMode, REAL tension)
{
    VELMET_CHECK_BRUSH(brush);
    GraphicsPath path(fillMode);
    // As in FillPolygon, this picks up a failure from the constructor, here before the spline is
    // worked out.
    VELMET_BUILD(path, GetLastStatus());
    VELMET_BUILD(path, AddClosedCurve(points, count, tension));
    return FillGraphicsPath(*brush, path);
}

Status Graphics::FillClosedCurve(const Brush* brush, const Point* points, INT count)
{
    return FillClosedCurve(brush, points, count, FillModeAlternate, 0.5f);
}

Status Graphics::FillClosedCurve(const Brush* brush, const Point* points, INT count, FillMode fillMode, REAL tension)
{
    if (!points || count < 0)
        return SetStatus(InvalidParameter);
    const auto f = toF(points, count);
    return FillClosedCurve(brush, f.data(), count, fillMode, tension);
}

// Works in device space, unlike the fills above, which pass a world path to FillGraphicsPath. The
// region is mapped first and the result goes straight to FillDevicePath.
Status Graphics::FillRegion(const Brush* brush, const Region* region)
{
    VELMET_CHECK_BRUSH(brush);
    if (!region)
        return SetStatus(InvalidParameter);
    // With no device area there is nothing to fill, and that counts as success.
    const QRect bounds = DeviceBounds();
    if (bounds.isEmpty())
        return Ok;
    QPainterPath area;
    // An infinite region has no outline to map, so the whole device area stands in for it.
    if (region->Infinite()) {
        area.addRect(QRectF(bounds));
    } else {
        QPainterPath near;
        // Cutting to the device area keeps a huge region from producing a huge path. The margin of
        // 2 pixels puts the cut edges outside the visible area.
        near.addRect(QRectF(bounds).adjusted(-2, -2, 2, 2));
        // Mapping has to come first, because the rectangle it is cut with is in device pixels.
        area = WorldToClip().map(region->Area()).intersected(near);
    }
    // Regions are filled by whole pixels, without smoothing.
    return FillDevicePath(area, *brush, false);
}

} // namespace Gdiplus
