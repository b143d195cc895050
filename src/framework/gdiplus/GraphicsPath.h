#pragma once
// A sequence of figures made of lines and cubic Bezier curves, kept as points
// with point types (start, line, Bezier, close and marker flags).
#include "framework/gdiplus/GdiplusTypes.h"

#include <QPainterPath>

#include <vector>

namespace Gdiplus {

class FontFamily;
class Graphics;
class Matrix;
class StringFormat;
class Pen;

class GraphicsPath {
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate);
    GraphicsPath(const PointF* points, const BYTE* types, INT count, FillMode fillMode = FillModeAlternate);
    GraphicsPath(const Point* points, const BYTE* types, INT count, FillMode fillMode = FillModeAlternate);
    GraphicsPath(const GraphicsPath&) = delete;
    GraphicsPath& operator=(const GraphicsPath&) = delete;

    GraphicsPath* Clone() const;

    Status Reset();
    FillMode GetFillMode() const { return m_fillMode; }
    Status SetFillMode(FillMode fillMode);

    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();
    Status SetMarker();
    Status ClearMarkers();

    Status AddLine(const PointF& pt1, const PointF& pt2);
    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(const Point& pt1, const Point& pt2);
    Status AddLine(INT x1, INT y1, INT x2, INT y2);
    Status AddLines(const PointF* points, INT count);
    Status AddLines(const Point* points, INT count);

    Status AddArc(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddArc(const Rect& rect, REAL startAngle, REAL sweepAngle);
    Status AddArc(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);

    Status AddBezier(const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4);
    Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
    Status AddBezier(const Point& pt1, const Point& pt2, const Point& pt3, const Point& pt4);
    Status AddBezier(INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4);
    Status AddBeziers(const PointF* points, INT count);
    Status AddBeziers(const Point* points, INT count);

    // Cardinal splines through the points.
    Status AddCurve(const PointF* points, INT count);
    Status AddCurve(const PointF* points, INT count, REAL tension);
    Status AddCurve(const PointF* points, INT count, INT offset, INT numberOfSegments, REAL tension);
    Status AddCurve(const Point* points, INT count);
    Status AddCurve(const Point* points, INT count, REAL tension);
    Status AddCurve(const Point* points, INT count, INT offset, INT numberOfSegments, REAL tension);
    Status AddClosedCurve(const PointF* points, INT count);
    Status AddClosedCurve(const PointF* points, INT count, REAL tension);
    Status AddClosedCurve(const Point* points, INT count);
    Status AddClosedCurve(const Point* points, INT count, REAL tension);

    Status AddRectangle(const RectF& rect);
    Status AddRectangle(const Rect& rect);
    Status AddRectangles(const RectF* rects, INT count);
    Status AddRectangles(const Rect* rects, INT count);
    Status AddEllipse(const RectF& rect);
    Status AddEllipse(REAL x, REAL y, REAL width, REAL height);
    Status AddEllipse(const Rect& rect);
    Status AddEllipse(INT x, INT y, INT width, INT height);
    Status AddPie(const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status AddPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status AddPie(const Rect& rect, REAL startAngle, REAL sweepAngle);
    Status AddPie(INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
    Status AddPolygon(const PointF* points, INT count);
    Status AddPolygon(const Point* points, INT count);

    Status AddPath(const GraphicsPath* addingPath, BOOL connect);
    // Text: the glyph outlines of `length` UTF-16 units (-1: up to a terminating zero) in
    // a family and FontStyle, `emSize` world units to the em, each contour a closed figure
    // (underline and strikeout bars as rectangles). Advances come from the font layer's
    // table, without kerning. Lines break at CR, LF and CR LF. From a point, the point is
    // the top-left of the text: the first baseline lies one cell ascent below it, each
    // further line one line spacing lower; centre and far alignment centre the lines on
    // the point or end them there. In a rectangle, lines also wrap at its width (unless
    // the format says StringFormatFlagsNoWrap; a width of 0 never wraps), are aligned
    // within it, and lines that start below its bottom are left out (a height of 0 keeps
    // all). A null format is near alignment both ways. There is no padding around the
    // text: its first line starts exactly at the left edge. Bold in a face without a bold
    // style is emboldened; its outlines may overlap where strokes run close together, so
    // such text is filled with FillModeWinding.
    Status AddString(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                     const PointF& origin, const StringFormat* format);
    Status AddString(const WCHAR* string, INT length, const FontFamily* family, INT style, REAL emSize,
                     const RectF& layoutRect, const StringFormat* format);
    // Glyph outlines already made by the font layer and placed in world units. Each
    // closed contour becomes a closed figure.
    Status AddString(const QPainterPath& glyphOutlines);

    Status Transform(const Matrix* matrix);
    Status Flatten(const Matrix* matrix = nullptr, REAL flatness = 0.25f);
    Status Widen(const Pen* pen, const Matrix* matrix = nullptr, REAL flatness = 0.25f);
    Status Reverse();

    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    Status GetBounds(Rect* bounds, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
    BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
    BOOL IsVisible(const PointF& point, const Graphics* g = nullptr) const;
    BOOL IsVisible(INT x, INT y, const Graphics* g = nullptr) const;
    BOOL IsVisible(const Point& point, const Graphics* g = nullptr) const;
    BOOL IsOutlineVisible(REAL x, REAL y, const Pen* pen, const Graphics* g = nullptr) const;
    BOOL IsOutlineVisible(const PointF& point, const Pen* pen, const Graphics* g = nullptr) const;
    BOOL IsOutlineVisible(INT x, INT y, const Pen* pen, const Graphics* g = nullptr) const;
    BOOL IsOutlineVisible(const Point& point, const Pen* pen, const Graphics* g = nullptr) const;

    INT GetPointCount() const;
    Status GetPathTypes(BYTE* types, INT count) const;
    Status GetPathPoints(PointF* points, INT count) const;
    Status GetPathPoints(Point* points, INT count) const;
    Status GetLastPoint(PointF* lastPoint) const;

    Status GetLastStatus() const;

    // For the drawing layer.
    const std::vector<PointF>& Points() const { return m_points; }
    const std::vector<BYTE>& Types() const { return m_types; }
    Qt::FillRule QtFillRule() const { return m_fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill; }
    // The outline as a Qt path with curves kept (world units).
    QPainterPath ToQPainterPath() const;

private:
    Status SetStatus(Status s) const;
    // Adds the first point of an open piece: a new start, or a line from the
    // current figure's last point.
    void BeginPiece(const PointF& p);
    void AppendArc(double x, double y, double w, double h, double startAngle, double sweepAngle, bool connect);
    void AppendCurve(const std::vector<PointF>& pts, double tension, bool closed, int offset, int segments);
    void CloseCurrent();
    void RemoveTrailingStart();

    std::vector<PointF> m_points;
    std::vector<BYTE> m_types;
    FillMode m_fillMode = FillModeAlternate;
    bool m_newFigure = true;
    mutable Status m_lastResult = Ok;
};

} // namespace Gdiplus
