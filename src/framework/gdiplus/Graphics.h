/*
 * Turns shapes, curves, fills and pictures given in world coordinates into drawing on a
 * GdiplusTarget. Coordinates pass through the world transform, any surrounding container and the
 * page unit and scale before they become device pixels, and the private helpers that take a device
 * path expect that conversion to be done already. Modes, transforms and the clip sit together in
 * one State value, so the result of a drawing call depends on the setters called before it. Set a
 * transform before the clip or shape that should use it, since neither follows a transform set
 * afterwards.
 */
#pragma once
// Anti-aliased drawing on an image: world transform over the page (page unit
// pixel = one logical unit of the target), clipping, pens, brushes, paths and
// pictures. Every call returns a status; failures are also kept for
// GetLastStatus, and a call with bad arguments draws nothing.
#include "framework/gdiplus/GdiplusTarget.h"
#include "framework/gdiplus/GdiplusTypes.h"

#include <QPainterPath>
#include <QTransform>

#include <vector>

// Only pointers and references to these two appear below, so a declaration is enough. QImage,
// QRect, QRectF and QPointF are neither declared nor included here by name; they arrive through
// the headers above, and trimming those includes can break this one.
class QBrush;
class QPainter;

// Declared outside the namespace on purpose of lookup: inside it, the name would introduce a
// separate Gdiplus::CDC, and a caller's global CDC pointer would no longer match the constructor.
class CDC;

namespace Gdiplus {

class Brush;
class GraphicsPath;
class Image;
class ImageAttributes;
class Matrix;
class Pen;
class Region;

// Holds the target, the current State and the saved states by value. Brushes, pens, paths and
// images come in as arguments of each call and have no member here.
class Graphics {
public:
    explicit Graphics(const GdiplusTarget& target);
    // Draws on a device context's surface, following its mapping and clip at the moment of
    // construction (page unit "pixel" is one logical unit of the DC).
    explicit Graphics(CDC* pDC);
    // The object comes from new, so the caller owns it and must delete it. The pointer says
    // nothing about whether the context was usable, because a constructor has no status to return;
    // ask GetLastStatus.
    static Graphics* FromHDC(CDC* pDC) { return new Graphics(pDC); }
    // The target a device context offers: its surface, mapping, clip and resolution.
    static GdiplusTarget TargetOf(const CDC* pDC);
    // Draws into the picture's active frame (not for indexed pixel formats).
    explicit Graphics(Image* image);
    ~Graphics();
    // With copying deleted, a Graphics travels by pointer or reference, and one target's state and
    // saved stack cannot be split between two copies by accident.
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics* FromImage(Image* image);

    Status Flush(FlushIntention intention = FlushIntentionFlush);

    // Modes.
    Status SetSmoothingMode(SmoothingMode mode);
    // The inline getters read m_state directly and do not touch m_lastResult, so calling one
    // between a drawing call and GetLastStatus does not disturb the recorded status.
    SmoothingMode GetSmoothingMode() const { return m_state.smoothing; }
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    PixelOffsetMode GetPixelOffsetMode() const { return m_state.pixelOffset; }
    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return m_state.interpolation; }
    Status SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const { return m_state.compositing; }
    Status SetCompositingQuality(CompositingQuality quality);
    CompositingQuality GetCompositingQuality() const { return m_state.compositingQuality; }
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return m_state.textHint; }
    Status SetRenderingOrigin(INT x, INT y);
    // The return value is a status, so the origin comes back through the two pointers. It is kept
    // in whole units and starts at 0, 0.
    Status GetRenderingOrigin(INT* x, INT* y) const;

    // Page.
    Status SetPageUnit(Unit unit);
    Unit GetPageUnit() const { return m_state.pageUnit; }
    Status SetPageScale(REAL scale);
    REAL GetPageScale() const { return m_state.pageScale; }
    REAL GetDpiX() const;
    REAL GetDpiY() const;

    // World transform.
    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    // The default order puts the new step before the existing transform. After
    // TranslateTransform(10, 0) and then ScaleTransform(2, 2), the point (1, 1) is first scaled to
    // (2, 2) and then moved to (12, 2). With MatrixOrderAppend on the second call it is moved
    // first and lands at (22, 2).
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    // The points are converted in place, so copy them first if the source values are still needed.
    // The destination space comes before the source space; both have the same type, so swapped
    // arguments compile and ask for the inverse conversion.
    Status TransformPoints(CoordinateSpace destSpace, CoordinateSpace srcSpace, PointF* pts, INT count) const;
    // Results go back into integer points, so fractions are lost and a round trip through two
    // spaces need not return the starting values. Use the PointF overload where that matters.
    Status TransformPoints(CoordinateSpace destSpace, CoordinateSpace srcSpace, Point* pts, INT count) const;

    // Clipping (kept in device space: later transforms do not move it).
    Status SetClip(const Graphics* g, CombineMode combineMode = CombineModeReplace);
    // The rectangle is in world coordinates at the moment of the call. With a translation of (50,
    // 0) and no other scaling, a rectangle from x 0 to 100 is kept as 50 to 150 in device space,
    // and stays there after ResetTransform.
    Status SetClip(const RectF& rect, CombineMode combineMode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode combineMode = CombineModeReplace);
    Status SetClip(const GraphicsPath* path, CombineMode combineMode = CombineModeReplace);
    Status SetClip(const Region* region, CombineMode combineMode = CombineModeReplace);
    Status IntersectClip(const RectF& rect);
    Status IntersectClip(const Rect& rect);
    Status IntersectClip(const Region* region);
    Status ExcludeClip(const RectF& rect);
    Status ExcludeClip(const Rect& rect);
    Status ExcludeClip(const Region* region);
    Status ResetClip();
    Status TranslateClip(REAL dx, REAL dy);
    // Both arguments must have the same type. One INT and one REAL, or two doubles, match this
    // overload and the REAL one equally well, and the call does not compile. The other pairs of
    // number-only overloads behave alike.
    Status TranslateClip(INT dx, INT dy);
    Status GetClip(Region* region) const;
    Status GetClipBounds(RectF* rect) const;
    Status GetClipBounds(Rect* rect) const;
    BOOL IsClipEmpty() const;
    Status GetVisibleClipBounds(RectF* rect) const;
    Status GetVisibleClipBounds(Rect* rect) const;
    BOOL IsVisibleClipEmpty() const;
    BOOL IsVisible(INT x, INT y) const;
    BOOL IsVisible(const Point& point) const;
    BOOL IsVisible(REAL x, REAL y) const;
    BOOL IsVisible(const PointF& point) const;
    BOOL IsVisible(const Rect& rect) const;
    BOOL IsVisible(const RectF& rect) const;

    // Keep the returned value: it is what Restore needs to find the saved state again. Each entry
    // in m_saved holds a complete State, so transform, clip and modes are kept together.
    GraphicsState Save();
    Status Restore(GraphicsState state);
    // A nested state whose world transform starts as the identity inside the current one.
    GraphicsContainer BeginContainer();
    // Takes the value that BeginContainer returned, and ends the nesting in which the world
    // transform had started afresh.
    Status EndContainer(GraphicsContainer state);

    Status Clear(const Color& color);

    // Lines and outlines.
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, const PointF& pt1, const PointF& pt2);
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawLine(const Pen* pen, const Point& pt1, const Point& pt2);
    // Only a raw pointer and a count arrive, so the array's real length cannot be checked. The
    // count must not exceed the number of points the caller holds; the same goes for the other
    // array overloads.
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawLines(const Pen* pen, const Point* points, INT count);
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, const Rect& rect, REAL startAngle, REAL sweepAngle);
    Status DrawBezier(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
    Status DrawBezier(const Pen* pen, const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4);
    Status DrawBezier(const Pen* pen, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4);
    Status DrawBezier(const Pen* pen, const Point& pt1, const Point& pt2, const Point& pt3, const Point& pt4);
    // Consecutive curves share an end point: the first takes 4 points and each further one 3 more,
    // so 7 points describe two curves and 10 describe three.
    Status DrawBeziers(const Pen* pen, const PointF* points, INT count);
    Status DrawBeziers(const Pen* pen, const Point* points, INT count);
    Status DrawRectangle(const Pen* pen, const RectF& rect);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, const Rect& rect);
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
    Status DrawRectangles(const Pen* pen, const RectF* rects, INT count);
    Status DrawRectangles(const Pen* pen, const Rect* rects, INT count);
    Status DrawEllipse(const Pen* pen, const RectF& rect);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, const Rect& rect);
    Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height);
    Status DrawPie(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status DrawPie(const Pen* pen, const Rect& rect, REAL startAngle, REAL sweepAngle);
    Status DrawPie(const Pen* pen, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    Status DrawPolygon(const Pen* pen, const Point* points, INT count);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);
    Status DrawCurve(const Pen* pen, const PointF* points, INT count);
    Status DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension);
    // The offset picks the starting point and the segment count how many gaps to cover: with 5
    // points, offset 1 and 2 segments, the curve runs from points[1] to points[3]. Both numbers
    // must be given. A call with only one extra number, such as DrawCurve(pen, points, 5, 1),
    // selects the previous overload and makes the 1 a tension.
    Status DrawCurve(const Pen* pen, const PointF* points, INT count, INT offset, INT numberOfSegments,
                     REAL tension = 0.5f);
    Status DrawCurve(const Pen* pen, const Point* points, INT count);
    Status DrawCurve(const Pen* pen, const Point* points, INT count, REAL tension);
    Status DrawCurve(const Pen* pen, const Point* points, INT count, INT offset, INT numberOfSegments,
                     REAL tension = 0.5f);
    Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count);
    Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension);
    Status DrawClosedCurve(const Pen* pen, const Point* points, INT count);
    Status DrawClosedCurve(const Pen* pen, const Point* points, INT count, REAL tension);

    // Fills.
    Status FillRectangle(const Brush* brush, const RectF& rect);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const Rect& rect);
    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillRectangles(const Brush* brush, const RectF* rects, INT count);
    Status FillRectangles(const Brush* brush, const Rect* rects, INT count);
    Status FillPolygon(const Brush* brush, const PointF* points, INT count);
    // The fill mode matters only where an outline crosses or overlaps itself. In a five-pointed
    // star drawn in one stroke the outline winds twice round the middle, so alternate filling
    // leaves the middle empty and winding filling covers it.
    Status FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode fillMode);
    Status FillPolygon(const Brush* brush, const Point* points, INT count);
    Status FillPolygon(const Brush* brush, const Point* points, INT count, FillMode fillMode);
    Status FillEllipse(const Brush* brush, const RectF& rect);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, const Rect& rect);
    Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillPie(const Brush* brush, const RectF& rect, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, const Rect& rect, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status FillClosedCurve(const Brush* brush, const PointF* points, INT count);
    Status FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode fillMode,
                           REAL tension = 0.5f);
    Status FillClosedCurve(const Brush* brush, const Point* points, INT count);
    Status FillClosedCurve(const Brush* brush, const Point* points, INT count, FillMode fillMode,
                           REAL tension = 0.5f);
    // Region edges fall on whole pixels whatever the smoothing mode, so the same shape can look
    // different here than through FillPath.
    Status FillRegion(const Brush* brush, const Region* region);

    // Pictures. At a point the picture keeps its physical size (its resolution
    // against this Graphics' resolution); a destination of three points is the
    // upper-left, upper-right and lower-left corners of a parallelogram.
    Status DrawImage(Image* image, const PointF& point);
    // A picture 300 pixels wide at 300 dots per inch is one inch wide, so on a 96 dpi Graphics it
    // covers 96 pixels. Use an overload with a width and height when the size must not depend on
    // the picture's resolution.
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, const RectF& rect);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const Point& point);
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, const Rect& rect);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    // The fourth corner follows from the other three as upper right plus lower left minus upper
    // left: (0, 0), (10, 0) and (2, 5) give (12, 5). Points that do not form a rectangle therefore
    // shear or rotate the picture.
    Status DrawImage(Image* image, const PointF* destPoints, INT count);
    Status DrawImage(Image* image, const Point* destPoints, INT count);
    // The source rectangle is measured in srcUnit, not necessarily in pixels. No destination size
    // is given, so the chosen part is drawn at its physical size.
    Status DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, Unit srcUnit);
    Status DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                     Unit srcUnit, const ImageAttributes* imageAttributes = nullptr, DrawImageAbort callback = nullptr,
                     void* callbackData = nullptr);
    Status DrawImage(Image* image, const PointF* destPoints, INT count, REAL srcx, REAL srcy, REAL srcwidth,
                     REAL srcheight, Unit srcUnit, const ImageAttributes* imageAttributes = nullptr,
                     DrawImageAbort callback = nullptr, void* callbackData = nullptr);
    Status DrawImage(Image* image, INT x, INT y, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit);
    Status DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit,
                     const ImageAttributes* imageAttributes = nullptr, DrawImageAbort callback = nullptr,
                     void* callbackData = nullptr);
    Status DrawImage(Image* image, const Point* destPoints, INT count, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                     Unit srcUnit, const ImageAttributes* imageAttributes = nullptr, DrawImageAbort callback = nullptr,
                     void* callbackData = nullptr);

    Status GetLastStatus() const;

    // World coordinates to the target's device pixels (Qt's pixel grid), with
    // the half-pixel offset of the pixel offset mode when withPixelOffset is set.
    QTransform WorldToDevice(bool withPixelOffset = true) const;

private:
    // World coordinates to Qt's grid with the pixel centres where this layer's
    // coordinates put them: brushes are sampled through it.
    QTransform WorldToSamples() const;
    // World coordinates for clip areas and regions, which Qt always fills
    // without smoothing: whole pixels, left and top edges included.
    QTransform WorldToClip() const;

    // Everything that Save and Restore must carry belongs in here. A setting added as a separate
    // member of Graphics would keep its changed value after a Restore.
    struct State {
        QTransform world;
        // Carries the transform around the current container, needed because world restarts as the
        // identity there while drawing must still land inside the outer coordinates. A default
        // QTransform is the identity, so it has no effect outside a container.
        QTransform containerBase;
        Unit pageUnit = UnitDisplay;
        REAL pageScale = 1;
        SmoothingMode smoothing = SmoothingModeNone;
        PixelOffsetMode pixelOffset = PixelOffsetModeDefault;
        InterpolationMode interpolation = InterpolationModeBilinear;
        CompositingMode compositing = CompositingModeSourceOver;
        CompositingQuality compositingQuality = CompositingQualityDefault;
        TextRenderingHint textHint = TextRenderingHintSystemDefault;
        INT originX = 0;
        INT originY = 0;
        // Read this before clip. An empty path alone could mean either no clipping or nothing left
        // to draw on; a new state has the empty path with this flag set, which means no clipping.
        bool clipInfinite = true;
        QPainterPath clip; // device space
    };
    // The State is held by value, so later changes to m_state cannot reach it. Copying the clip is
    // cheap, since QPainterPath shares its data until one of the copies is modified.
    struct Saved {
        UINT id;
        State state;
    };

    // Const so that queries such as GetTransform can record a result as well; it relies on
    // m_lastResult being mutable.
    Status SetStatus(Status s) const;
    Status Ready() const;
    bool Antialiased() const;
    QTransform PageToDevice() const;
    QRect DeviceBounds() const; // the target area the clips leave
    bool PrepareClip(QPainter& painter) const;
    // The path is already in device space, so applying the world transform again would move it
    // twice. Smoothing is an argument and not read from the mode alone, because regions are filled
    // unsmoothed even when smoothing is on.
    Status FillDevicePath(const QPainterPath& devicePath, const Brush& brush, bool antialias);
    // The colours arrive as a finished image, so any brush sampling has to happen before this
    // call; path and area are in device coordinates.
    Status BlendThroughMask(const QPainterPath& devicePath, const QRect& area, const QImage& colours, bool antialias);
    // The vector side of a fill (a printer page): the path with the brush, clipped as drawn.
    void VectorFill(const QPainterPath& devicePath, const QBrush& brush, const QRect& area) const;
    // These two take references where the public calls take pointers, so a null pen, brush or path
    // has to be turned away before they are called.
    Status StrokePath(const Pen& pen, const GraphicsPath& path);
    Status FillGraphicsPath(const Brush& brush, const GraphicsPath& path);
    // The area must already be converted with the transform in force now, because the stored clip
    // is in device space and both operands have to share it.
    Status CombineClip(const QPainterPath& deviceArea, CombineMode mode);
    // An unbounded area cannot be written as a QPainterPath, hence a separate method. In terms of
    // sets, intersecting with it leaves the clip as it was, while replacing removes all limits.
    Status CombineClipInfinite(CombineMode mode);
    // dst has no count beside it, so the caller must supply as many corners as the method reads;
    // the count of the public overloads has to be checked before this point.
    Status DrawImageCore(Image* image, const QPointF* dst, const QRectF& src, Unit srcUnit,
                         const ImageAttributes* attributes, DrawImageAbort callback, void* callbackData);
    Status DrawImageNatural(Image* image, double x, double y, const QRectF& src, Unit srcUnit);
    QRectF SourceInPixels(const Image& image, const QRectF& src, Unit unit) const;

    GdiplusTarget m_target;
    State m_state;
    std::vector<Saved> m_saved;
    // Kept outside State, so putting back an older State does not rewind it and lead to an id
    // being handed out twice.
    UINT m_nextStateId = 1;
    // Mutable because const methods also report failures through it.
    mutable Status m_lastResult = Ok;
};

} // namespace Gdiplus
