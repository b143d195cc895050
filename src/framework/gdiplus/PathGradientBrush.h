#pragma once
// A gradient from a boundary (a path) to a centre point: the colour at a point
// depends on where it lies on the way from the boundary (position 0) to the
// centre (position 1) along the ray from the centre, so for a rectangle the
// lines of equal colour are smaller rectangles around the centre. A path of
// several figures grades from its first figure. Outside the boundary the brush
// paints nothing (clamp) or repeats over the path's bounds (the tile modes).
#include "framework/gdiplus/Brush.h"
#include "framework/gdiplus/GradientBlend.h"

#include <functional>
#include <vector>

namespace Gdiplus {

class GraphicsPath;
class Matrix;

class PathGradientBrush : public Brush {
public:
    PathGradientBrush(const PointF* points, INT count, WrapMode wrapMode = WrapModeClamp);
    PathGradientBrush(const Point* points, INT count, WrapMode wrapMode = WrapModeClamp);
    explicit PathGradientBrush(const GraphicsPath* path);

    Brush* Clone() const override;

    Status GetCenterColor(Color* color) const;
    Status SetCenterColor(const Color& color);
    INT GetPointCount() const { return INT(m_points.size()); }
    INT GetSurroundColorCount() const { return INT(m_surround.size()); }
    // One colour per boundary point; fewer colours repeat the last one.
    Status GetSurroundColors(Color* colors, INT* count) const;
    Status SetSurroundColors(const Color* colors, INT* count);
    Status GetCenterPoint(PointF* point) const;
    Status GetCenterPoint(Point* point) const;
    Status SetCenterPoint(const PointF& point);
    Status SetCenterPoint(const Point& point);
    Status GetRectangle(RectF* rect) const;
    Status GetRectangle(Rect* rect) const;

    Status SetGammaCorrection(BOOL useGammaCorrection);
    BOOL GetGammaCorrection() const;

    // Factors are the share of the centre colour at each position (0 = boundary, 1 = centre).
    Status SetBlend(const REAL* blendFactors, const REAL* blendPositions, INT count);
    INT GetBlendCount() const;
    Status GetBlend(REAL* blendFactors, REAL* blendPositions, INT count) const;
    Status SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, INT count);
    INT GetInterpolationColorCount() const;
    Status GetInterpolationColors(Color* presetColors, REAL* blendPositions, INT count) const;
    Status SetBlendBellShape(REAL focus, REAL scale = 1.0f);
    Status SetBlendTriangularShape(REAL focus, REAL scale = 1.0f);

    // The centre colour fills the path scaled by these factors about the centre.
    Status GetFocusScales(REAL* xScale, REAL* yScale) const;
    Status SetFocusScales(REAL xScale, REAL yScale);

    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

    Status SetWrapMode(WrapMode wrapMode);
    WrapMode GetWrapMode() const { return m_wrapMode; }

    Status MakeDevicePaint(const DeviceSpace& space, const QRect& area, DevicePaint& out) const override;

private:
    PathGradientBrush();
    void InitFromPath(const std::vector<PointF>& points, const std::vector<BYTE>& types);
    ARGB SurroundAt(int index) const;
    Status Transformed(const std::function<Status(Matrix&)>& op);

    std::vector<PointF> m_points;
    std::vector<BYTE> m_types;
    std::vector<ARGB> m_surround{0xFFFFFFFF};
    ARGB m_center = 0xFFFFFFFF;
    PointF m_centerPoint;
    RectF m_bounds;
    REAL m_focusX = 0;
    REAL m_focusY = 0;
    QTransform m_transform;
    WrapMode m_wrapMode = WrapModeClamp;
    detail::GradientBlend m_blend;
};

} // namespace Gdiplus
