/*
 * Paints a two-colour or multi-colour gradient by reducing each point to one number u, 0 on the
 * start line and 1 on the end line. The constructors turn two points or a rectangle with an angle
 * into m_brushToUnit, which yields u from brush space; m_transform separately places brush space
 * in the world. MakeDevicePaint inverts the route from brush to device, steps u across the pixels,
 * wraps it into 0..1 and looks the colour up in a table built by m_blend. That table is built anew
 * for each paint, so colour and blend changes show up in the next one.
 */
#include "framework/gdiplus/LinearGradientBrush.h"

#include "framework/gdiplus/Matrix.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

// floor() for the positions of one drawing (far inside the range of a 64-bit
// integer); std::floor is a library call on the baseline instruction set.
inline double floorOf(double v)
{
    // Written as a negated comparison so that NaN takes this branch too; converting NaN or an
    // out-of-range value to an integer is undefined.
    if (!(std::fabs(v) < 1e15))
        return std::floor(v);
    // The cast cuts towards zero, which is one too high for negative fractions: -0.25 becomes 0,
    // which is greater than -0.25, so the result is -1.
    const double t = double(static_cast<long long>(v));
    return t > v ? t - 1 : t;
}

bool finitePoint(const PointF& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }
bool finiteRect(const RectF& r)
{
    return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

} // namespace

LinearGradientBrush::LinearGradientBrush() : Brush(BrushTypeLinearGradient) {}

LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2)
    : Brush(BrushTypeLinearGradient), m_color1(c1.GetValue()), m_color2(c2.GetValue())
{
    if (!finitePoint(p1) || !finitePoint(p2)) {
        SetStatus(InvalidParameter);
        return;
    }
    const double dx = double(p2.X) - p1.X, dy = double(p2.Y) - p1.Y;
    const double d2 = dx * dx + dy * dy;
    // Coinciding points give no direction, and the divisions by d2 below need it to be above zero.
    if (!(d2 > 0)) {
        SetStatus(OutOfMemory);
        return;
    }
    // Projects on the line from p1 to p2, scaled by its squared length. From (10,0) to (30,0), dx
    // is 20 and d2 is 400, so a = 0.05 and e = -0.5: x = 10 gives 0 and x = 30 gives 1.
    SetAxis(dx / d2, dy / d2, -(p1.X * dx + p1.Y * dy) / d2);
    // The box around the two points; its width or height is 0 for an upright or level line.
    m_rect = RectF(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::fabs(p2.X - p1.X), std::fabs(p2.Y - p1.Y));
}

LinearGradientBrush::LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2)
    : LinearGradientBrush(PointF(p1), PointF(p2), c1, c2)
{
}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, LinearGradientMode mode)
    : Brush(BrushTypeLinearGradient)
{
    double angle = 0;
    switch (mode) {
    case LinearGradientModeHorizontal: angle = 0; break;
    case LinearGradientModeVertical: angle = 90; break;
    case LinearGradientModeForwardDiagonal: angle = 45; break;
    case LinearGradientModeBackwardDiagonal: angle = 135; break;
    default:
        SetStatus(InvalidParameter);
        return;
    }
    // The modes count as scalable angles, so the diagonal ones follow the rectangle's proportions.
    InitFromRect(rect, c1, c2, angle, true);
}

LinearGradientBrush::LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2, LinearGradientMode mode)
    : LinearGradientBrush(RectF(rect), c1, c2, mode)
{
}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, REAL angle,
                                         BOOL isAngleScalable)
    : Brush(BrushTypeLinearGradient)
{
    if (!std::isfinite(angle)) {
        SetStatus(InvalidParameter);
        return;
    }
    InitFromRect(rect, c1, c2, angle, isAngleScalable != FALSE);
}

LinearGradientBrush::LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2, REAL angle,
                                         BOOL isAngleScalable)
    : LinearGradientBrush(RectF(rect), c1, c2, angle, isAngleScalable)
{
}

// Shared by the rectangle constructors. The colours are stored before the checks, but a rejected
// rectangle leaves the axis unset.
void LinearGradientBrush::InitFromRect(const RectF& rect, const Color& c1, const Color& c2, double angle,
                                       bool scalable)
{
    m_color1 = c1.GetValue();
    m_color2 = c2.GetValue();
    if (!finiteRect(rect) || rect.Width == 0 || rect.Height == 0) {
        SetStatus(InvalidParameter);
        return;
    }
    m_rect = rect;
    const double r = angle * M_PI / 180.0;
    double c = std::cos(r), s = std::sin(r);
    // cos(90 degrees) comes out as a tiny non-zero number. Snapping it to 0 keeps upright and
    // level gradients exactly constant across their direction.
    if (std::fabs(c) < 1e-12)
        c = 0;
    if (std::fabs(s) < 1e-12)
        s = 0;
    // Project the rectangle's corners on the direction; the extremes are the
    // start and end lines. With a scalable angle the direction is taken in the
    // rectangle's own proportions (45 degrees runs corner to corner).
    const double sx = scalable ? 1.0 / rect.Width : 1.0;
    const double sy = scalable ? 1.0 / rect.Height : 1.0;
    const double a = c * sx, b = s * sy;
    double lo = INFINITY, hi = -INFINITY;
    // Bit 0 of k picks the left or right edge, bit 1 the top or bottom one. All four corners are
    // needed because the start corner depends on the angle: at 135 degrees, with positive sizes,
    // the lowest value is at the top right.
    for (int k = 0; k < 4; ++k) {
        const double x = rect.X + ((k & 1) ? rect.Width : 0);
        const double y = rect.Y + ((k & 2) ? rect.Height : 0);
        const double v = a * x + b * y;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const double range = hi - lo;
    if (!(range > 0)) {
        SetStatus(InvalidParameter);
        return;
    }
    // Rescales so that lo maps to 0 and hi to 1. For a 100 x 50 rectangle at the origin and a
    // scalable 45 degrees, range is about 1.414, a = 0.005 and b = 0.01; the corners (100,0) and
    // (0,50) both land on 0.5 and (100,50) on 1.
    SetAxis(a / range, b / range, -lo / range);
}

// The second axis doesn't affect the colour, but it keeps the matrix invertible whenever a or b is
// non-zero.
void LinearGradientBrush::SetAxis(double a, double b, double e)
{
    // x' = a x + b y + e; y' = -b x + a y (any independent second axis).
    m_brushToUnit = QTransform(a, -b, b, a, e, 0);
}

// The caller owns the copy. Fields are copied one by one, so a field added to the class has to be
// added here as well.
Brush* LinearGradientBrush::Clone() const
{
    auto* b = new LinearGradientBrush();
    b->m_color1 = m_color1;
    b->m_color2 = m_color2;
    b->m_rect = m_rect;
    b->m_brushToUnit = m_brushToUnit;
    b->m_transform = m_transform;
    b->m_wrapMode = m_wrapMode;
    b->m_blend = m_blend;
    return b;
}

Status LinearGradientBrush::SetLinearColors(const Color& c1, const Color& c2)
{
    m_color1 = c1.GetValue();
    m_color2 = c2.GetValue();
    return Ok;
}

// The array must have room for two colours.
Status LinearGradientBrush::GetLinearColors(Color* colors) const
{
    if (!colors)
        return SetStatus(InvalidParameter);
    colors[0] = Color(m_color1);
    colors[1] = Color(m_color2);
    return Ok;
}

Status LinearGradientBrush::GetRectangle(RectF* rect) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    *rect = m_rect;
    return Ok;
}

// Position and size are rounded separately, halves away from zero, so the rounded right edge can
// differ from rounding X + Width.
Status LinearGradientBrush::GetRectangle(Rect* rect) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    *rect = Rect(INT(std::lround(m_rect.X)), INT(std::lround(m_rect.Y)), INT(std::lround(m_rect.Width)),
                 INT(std::lround(m_rect.Height)));
    return Ok;
}

Status LinearGradientBrush::SetGammaCorrection(BOOL on)
{
    m_blend.SetGammaCorrection(on != FALSE);
    return Ok;
}

BOOL LinearGradientBrush::GetGammaCorrection() const { return m_blend.GammaCorrection() ? TRUE : FALSE; }

// The blend and preset colour calls leave their checks to m_blend and pass its status on through
// SetStatus.
Status LinearGradientBrush::SetBlend(const REAL* f, const REAL* p, INT count)
{
    return SetStatus(m_blend.SetBlend(f, p, count));
}
INT LinearGradientBrush::GetBlendCount() const { return m_blend.GetBlendCount(); }
Status LinearGradientBrush::GetBlend(REAL* f, REAL* p, INT count) const
{
    return SetStatus(m_blend.GetBlend(f, p, count));
}
Status LinearGradientBrush::SetInterpolationColors(const Color* c, const REAL* p, INT count)
{
    return SetStatus(m_blend.SetInterpolationColors(c, p, count));
}
INT LinearGradientBrush::GetInterpolationColorCount() const { return m_blend.GetInterpolationColorCount(); }
Status LinearGradientBrush::GetInterpolationColors(Color* c, REAL* p, INT count) const
{
    return SetStatus(m_blend.GetInterpolationColors(c, p, count));
}
Status LinearGradientBrush::SetBlendBellShape(REAL focus, REAL scale)
{
    return SetStatus(m_blend.SetBellShape(focus, scale));
}
Status LinearGradientBrush::SetBlendTriangularShape(REAL focus, REAL scale)
{
    return SetStatus(m_blend.SetTriangularShape(focus, scale));
}

Status LinearGradientBrush::SetTransform(const Matrix* matrix)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    m_transform = matrix->ToQTransform();
    return Ok;
}

Status LinearGradientBrush::GetTransform(Matrix* matrix) const
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    matrix->SetQTransform(m_transform);
    return Ok;
}

Status LinearGradientBrush::ResetTransform()
{
    m_transform.reset();
    return Ok;
}

Status LinearGradientBrush::MultiplyTransform(const Matrix* matrix, MatrixOrder order)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    // The change is made on a temporary Matrix and copied back only on Ok, so a rejected argument
    // leaves the brush's transform as it was. The three methods below work the same way.
    Matrix m(m_transform);
    const Status s = m.Multiply(matrix, order);
    if (s == Ok)
        m_transform = m.ToQTransform();
    return SetStatus(s);
}

Status LinearGradientBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    Matrix m(m_transform);
    const Status s = m.Translate(dx, dy, order);
    if (s == Ok)
        m_transform = m.ToQTransform();
    return SetStatus(s);
}

Status LinearGradientBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    Matrix m(m_transform);
    const Status s = m.Scale(sx, sy, order);
    if (s == Ok)
        m_transform = m.ToQTransform();
    return SetStatus(s);
}

Status LinearGradientBrush::RotateTransform(REAL angle, MatrixOrder order)
{
    Matrix m(m_transform);
    const Status s = m.Rotate(angle, order);
    if (s == Ok)
        m_transform = m.ToQTransform();
    return SetStatus(s);
}

Status LinearGradientBrush::SetWrapMode(WrapMode wrapMode)
{
    // A range test, which relies on the tile and flip modes being consecutive values.
    if (wrapMode < WrapModeTile || wrapMode > WrapModeTileFlipXY)
        return SetStatus(InvalidParameter);
    m_wrapMode = wrapMode;
    return Ok;
}

// Maps world to brush space and then to u, without wrapping, so points past the ends give values
// below 0 or above 1. A transform that can't be inverted gives 0.
double LinearGradientBrush::PositionAt(const PointF& p) const
{
    bool ok = false;
    const QTransform worldToBrush = m_transform.inverted(&ok);
    if (!ok)
        return 0;
    return (worldToBrush * m_brushToUnit).map(QPointF(p.X, p.Y)).x();
}

Status LinearGradientBrush::MakeDevicePaint(const DeviceSpace& space, const QRect& area, DevicePaint& out) const
{
    const QTransform& worldToDevice = space.samples;
    bool ok = false;
    // Qt applies the left factor first: the product runs from brush to world to device, and its
    // inverse is followed by the step to u. ok is only known after the whole expression, so the
    // result must not be used before the test below.
    const QTransform deviceToUnit = (m_transform * worldToDevice).inverted(&ok) * m_brushToUnit;
    // An empty area is a success with nothing to paint; a transform that can't be inverted is an
    // error. Both leave a brush that draws nothing.
    if (!ok || area.isEmpty()) {
        out.brush = QBrush(Qt::NoBrush);
        return ok ? Ok : InvalidParameter;
    }
    const std::vector<QRgb> table = m_blend.BuildTable(m_color1, m_color2);
    const int last = detail::GradientBlend::kTableSize - 1;
    // The colour varies along one axis only, so flipping in Y alone paints the same as plain
    // tiling.
    const bool flip = m_wrapMode == WrapModeTileFlipX || m_wrapMode == WrapModeTileFlipXY;
    // An image of the right size and format is used again; its old content doesn't matter, as
    // every pixel is written below.
    if (out.colours.size() != area.size() || out.colours.format() != QImage::Format_ARGB32_Premultiplied)
        out.colours = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    QImage& img = out.colours;
    if (img.isNull())
        return OutOfMemory;
    // Only the x output of the mapping is needed: u = a * x + b * y + e in device pixels.
    const double a = deviceToUnit.m11(), b = deviceToUnit.m21(), e = deviceToUnit.dx();
    // Pixels whose centre lies less than half a pixel past an end (the smoothed
    // edges of a shape the gradient spans) keep the end colour instead of
    // starting the next repetition.
    const double halfPixel = 0.5 * (std::fabs(a) + std::fabs(b));
    const int width = img.width(), height = img.height(); // (out of line in Qt: keep them out of the loops)
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double py = area.y() + y + 0.5;
        // Starts at the pixel's centre and then grows by a per pixel. Starting afresh on each row
        // keeps rounding errors from building up down the image.
        double u = a * (area.x() + 0.5) + b * py + e;
        for (int x = 0; x < width; ++x, u += a) {
            double v;
            if (flip) {
                // Flipping repeats every 2 units, with the second half mirrored: 1.25 becomes
                // 0.75, and -0.25 becomes 1.75 and then 0.25.
                v = u - 2.0 * floorOf(u * 0.5);
                if (v > 1.0)
                    v = 2.0 - v;
            } else if (u > 1 && u <= 1 + halfPixel) {
                v = 1;
            } else if (u < 0 && u >= -halfPixel) {
                v = 0;
            } else {
                // Plain tiling keeps the fraction: 2.3 becomes 0.3 and -0.25 becomes 0.75.
                v = u - floorOf(u);
                // The end itself belongs to the end colour, not to the next tile's start.
                if (v == 0 && u > 0 && u <= 1)
                    v = 1;
            }
            if (!(v >= 0)) // also for a position that is not a number
                v = 0;
            else if (v > 1)
                v = 1;
            // Adding 0.5 rounds to the nearest entry. The limits above keep the index between 0
            // and last.
            line[x] = table[size_t(v * last + 0.5)];
        }
    }
    // Pixel (0,0) of the image belongs to the top left corner of area.
    out.hasColours = true;
    return Ok;
}

} // namespace Gdiplus
