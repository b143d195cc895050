#pragma once
// A gradient along a line: colour 1 at the start, colour 2 at the end, constant
// along lines across it, repeating past both ends by the wrap mode.
#include "framework/gdiplus/Brush.h"
#include "framework/gdiplus/GradientBlend.h"

namespace Gdiplus {

class Matrix;

class LinearGradientBrush : public Brush {
public:
    LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1, const Color& color2);
    LinearGradientBrush(const Point& point1, const Point& point2, const Color& color1, const Color& color2);
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, LinearGradientMode mode);
    LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2, LinearGradientMode mode);
    LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, REAL angle,
                        BOOL isAngleScalable = FALSE);
    LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2, REAL angle,
                        BOOL isAngleScalable = FALSE);

    Brush* Clone() const override;

    Status SetLinearColors(const Color& color1, const Color& color2);
    Status GetLinearColors(Color* colors) const;
    Status GetRectangle(RectF* rect) const;
    Status GetRectangle(Rect* rect) const;

    Status SetGammaCorrection(BOOL useGammaCorrection);
    BOOL GetGammaCorrection() const;

    // Factors are the share of colour 2 at each position (0 = start, 1 = end).
    Status SetBlend(const REAL* blendFactors, const REAL* blendPositions, INT count);
    INT GetBlendCount() const;
    Status GetBlend(REAL* blendFactors, REAL* blendPositions, INT count) const;
    Status SetInterpolationColors(const Color* presetColors, const REAL* blendPositions, INT count);
    INT GetInterpolationColorCount() const;
    Status GetInterpolationColors(Color* presetColors, REAL* blendPositions, INT count) const;
    Status SetBlendBellShape(REAL focus, REAL scale = 1.0f);
    Status SetBlendTriangularShape(REAL focus, REAL scale = 1.0f);

    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

    // Tile and the flips; clamping is not available for line gradients.
    Status SetWrapMode(WrapMode wrapMode);
    WrapMode GetWrapMode() const { return m_wrapMode; }

    Status MakeDevicePaint(const DeviceSpace& space, const QRect& area, DevicePaint& out) const override;

    // Position along the gradient (0 start, 1 end, before wrapping) of a world point.
    double PositionAt(const PointF& p) const;

private:
    LinearGradientBrush();
    // u = a * x + b * y + e in brush space.
    void SetAxis(double a, double b, double e);
    void InitFromRect(const RectF& rect, const Color& c1, const Color& c2, double angle, bool scalable);

    ARGB m_color1 = 0;
    ARGB m_color2 = 0;
    RectF m_rect;
    QTransform m_brushToUnit; // brush space to gradient space (x = position)
    QTransform m_transform;   // brush space to world
    WrapMode m_wrapMode = WrapModeTile;
    detail::GradientBlend m_blend;
};

} // namespace Gdiplus
