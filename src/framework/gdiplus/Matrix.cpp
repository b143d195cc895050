/*
 * Wraps a QTransform as a 2D affine matrix with float arguments, status codes and a choice of
 * multiplication order. Points are row vectors, so in a product the left factor acts first.
 * Translating, scaling, rotating, shearing and multiplying each build an operation and hand it to
 * Combine, which alone decides the side it goes on. Rejected arguments leave the matrix unchanged
 * and are recorded in m_lastResult, which keeps the latest failure until GetLastStatus reads and
 * clears it.
 */
#include "framework/gdiplus/Matrix.h"

#include <cmath>

namespace Gdiplus {

namespace {

bool finite(double v) { return std::isfinite(v); }

} // namespace

Matrix::Matrix() = default;

Matrix::Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
{
    SetElements(m11, m12, m21, m22, dx, dy);
}

// dstplg holds three points: where the rectangle's top left, top right and bottom left corners go.
// The fourth corner follows from them. Zero sizes are refused because the mapping divides by them.
Matrix::Matrix(const RectF& rect, const PointF* dstplg)
{
    if (!dstplg || rect.Width == 0 || rect.Height == 0 || !finite(rect.X) || !finite(rect.Y) || !finite(rect.Width)
        || !finite(rect.Height)) {
        SetStatus(InvalidParameter);
        return;
    }
    m_t = FromParallelogram(rect.X, rect.Y, rect.Width, rect.Height, QPointF(dstplg[0].X, dstplg[0].Y),
                            QPointF(dstplg[1].X, dstplg[1].Y), QPointF(dstplg[2].X, dstplg[2].Y));
}

Matrix::Matrix(const Rect& rect, const Point* dstplg)
{
    if (!dstplg || rect.Width == 0 || rect.Height == 0) {
        SetStatus(InvalidParameter);
        return;
    }
    m_t = FromParallelogram(rect.X, rect.Y, rect.Width, rect.Height, QPointF(dstplg[0].X, dstplg[0].Y),
                            QPointF(dstplg[1].X, dstplg[1].Y), QPointF(dstplg[2].X, dstplg[2].Y));
}

Matrix::Matrix(const QTransform& t) : m_t(t) {}

// Copies the transform but not the recorded status. The caller owns the result.
Matrix* Matrix::Clone() const { return new Matrix(m_t); }

// m must have room for six values, which come in the order SetElements takes them.
Status Matrix::GetElements(REAL* m) const
{
    if (!m)
        return SetStatus(InvalidParameter);
    m[0] = REAL(m_t.m11());
    m[1] = REAL(m_t.m12());
    m[2] = REAL(m_t.m21());
    m[3] = REAL(m_t.m22());
    m[4] = REAL(m_t.dx());
    m[5] = REAL(m_t.dy());
    return Ok;
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy)
{
    if (!finite(m11) || !finite(m12) || !finite(m21) || !finite(m22) || !finite(dx) || !finite(dy))
        return SetStatus(InvalidParameter);
    // The fixed third column 0, 0, 1 keeps the matrix affine.
    m_t.setMatrix(m11, m12, 0, m21, m22, 0, dx, dy, 1);
    return Ok;
}

REAL Matrix::OffsetX() const { return REAL(m_t.dx()); }
REAL Matrix::OffsetY() const { return REAL(m_t.dy()); }

Status Matrix::Reset()
{
    m_t.reset();
    return Ok;
}

Status Matrix::Combine(const QTransform& op, MatrixOrder order)
{
    if (order != MatrixOrderPrepend && order != MatrixOrderAppend)
        return SetStatus(InvalidParameter);
    // Prepending makes op act before the existing transform, appending after it. On a matrix that
    // scales by 2, a translation by 10 gives 2x + 20 when prepended and 2x + 10 when appended.
    m_t = order == MatrixOrderPrepend ? op * m_t : m_t * op;
    return Ok;
}

Status Matrix::Multiply(const Matrix* matrix, MatrixOrder order)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    // Passing the matrix itself works, since the product is complete before it is assigned.
    return Combine(matrix->m_t, order);
}

Status Matrix::Translate(REAL offsetX, REAL offsetY, MatrixOrder order)
{
    if (!finite(offsetX) || !finite(offsetY))
        return SetStatus(InvalidParameter);
    return Combine(QTransform::fromTranslate(offsetX, offsetY), order);
}

Status Matrix::Scale(REAL scaleX, REAL scaleY, MatrixOrder order)
{
    if (!finite(scaleX) || !finite(scaleY))
        return SetStatus(InvalidParameter);
    return Combine(QTransform::fromScale(scaleX, scaleY), order);
}

// Brings the angle into 0..360 first, so -90 becomes 270 and 450 becomes 90. Quarter turns then
// use exact values; cos and sin would leave tiny remainders that spoil comparisons and
// axis-aligned drawing.
QTransform Matrix::RotationOf(double degrees)
{
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    double c, s;
    if (a == 0) {
        c = 1;
        s = 0;
    } else if (a == 90) {
        c = 0;
        s = 1;
    } else if (a == 180) {
        c = -1;
        s = 0;
    } else if (a == 270) {
        c = 0;
        s = -1;
    } else {
        const double r = a * M_PI / 180.0;
        c = std::cos(r);
        s = std::sin(r);
    }
    return QTransform(c, s, -s, c, 0, 0);
}

QTransform Matrix::FromParallelogram(double x, double y, double w, double h, const QPointF& p0, const QPointF& p1,
                                     const QPointF& p2)
{
    // Unit square to the parallelogram, after moving the rectangle onto the unit square.
    const QTransform toUnit = QTransform::fromTranslate(-x, -y) * QTransform::fromScale(1.0 / w, 1.0 / h);
    // The rows are the parallelogram's two edges and its origin. Mapping the rectangle
    // (10,10,20,20) to (0,0), (40,0), (0,40) takes (20,10) to (0.5,0) on the unit square and then
    // to (20,0).
    const QTransform toPlg(p1.x() - p0.x(), p1.y() - p0.y(), p2.x() - p0.x(), p2.y() - p0.y(), p0.x(), p0.y());
    return toUnit * toPlg;
}

Status Matrix::Rotate(REAL angle, MatrixOrder order)
{
    if (!finite(angle))
        return SetStatus(InvalidParameter);
    return Combine(RotationOf(angle), order);
}

Status Matrix::RotateAt(REAL angle, const PointF& center, MatrixOrder order)
{
    if (!finite(angle) || !finite(center.X) || !finite(center.Y))
        return SetStatus(InvalidParameter);
    // Moves the centre to the origin, turns, and moves back. Turning (20,0) by 90 degrees about
    // (10,0) goes through (10,0) and (0,10) to (10,10).
    const QTransform op = QTransform::fromTranslate(-center.X, -center.Y) * RotationOf(angle)
        * QTransform::fromTranslate(center.X, center.Y);
    return Combine(op, order);
}

Status Matrix::Shear(REAL shearX, REAL shearY, MatrixOrder order)
{
    if (!finite(shearX) || !finite(shearY))
        return SetStatus(InvalidParameter);
    // x' = x + shearX * y and y' = y + shearY * x, so Shear(2, 0) takes (1,3) to (7,3).
    return Combine(QTransform(1, shearY, shearX, 1, 0, 0), order);
}

Status Matrix::Invert()
{
    bool ok = false;
    const QTransform inv = m_t.inverted(&ok);
    // Assigned only after the checks, so a matrix that can't be inverted keeps its value.
    if (!ok || !std::isfinite(inv.m11()) || !std::isfinite(inv.m22()))
        return SetStatus(InvalidParameter);
    m_t = inv;
    return Ok;
}

Status Matrix::TransformPoints(PointF* pts, INT count) const
{
    if (!pts || count <= 0)
        return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i) {
        const QPointF p = m_t.map(QPointF(pts[i].X, pts[i].Y));
        pts[i] = PointF(REAL(p.x()), REAL(p.y()));
    }
    return Ok;
}

Status Matrix::TransformPoints(Point* pts, INT count) const
{
    if (!pts || count <= 0)
        return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i) {
        const QPointF p = m_t.map(QPointF(pts[i].X, pts[i].Y));
        // Rounds to the nearest integer, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        pts[i] = Point(INT(std::lround(p.x())), INT(std::lround(p.y())));
    }
    return Ok;
}

// Leaves the offset out, since a vector is a difference of points: under a pure translation (3,4)
// stays (3,4).
Status Matrix::TransformVectors(PointF* pts, INT count) const
{
    if (!pts || count <= 0)
        return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i) {
        const double x = pts[i].X, y = pts[i].Y;
        pts[i] = PointF(REAL(x * m_t.m11() + y * m_t.m21()), REAL(x * m_t.m12() + y * m_t.m22()));
    }
    return Ok;
}

Status Matrix::TransformVectors(Point* pts, INT count) const
{
    if (!pts || count <= 0)
        return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i) {
        const double x = pts[i].X, y = pts[i].Y;
        pts[i] = Point(INT(std::lround(x * m_t.m11() + y * m_t.m21())), INT(std::lround(x * m_t.m12() + y * m_t.m22())));
    }
    return Ok;
}

BOOL Matrix::IsInvertible() const
{
    // The offset has no part in this; only the 2x2 part decides. A matrix that flattens the plane
    // to a line has determinant 0.
    const double det = m_t.m11() * m_t.m22() - m_t.m12() * m_t.m21();
    return std::isfinite(det) && std::fabs(det) > 1e-12 ? TRUE : FALSE;
}

BOOL Matrix::IsIdentity() const { return m_t.isIdentity() ? TRUE : FALSE; }

BOOL Matrix::Equals(const Matrix* matrix) const
{
    if (!matrix) {
        SetStatus(InvalidParameter);
        return FALSE;
    }
    // Compares the elements exactly, without tolerance, so matrices reached by different steps may
    // differ through rounding.
    return m_t == matrix->m_t ? TRUE : FALSE;
}

Status Matrix::SetStatus(Status s) const
{
    // Ok doesn't erase an earlier failure, so a run of calls can be checked once at its end.
    if (s != Ok)
        m_lastResult = s;
    return s;
}

Status Matrix::GetLastStatus() const
{
    // Reading resets the status, so a second call in a row returns Ok.
    const Status s = m_lastResult;
    m_lastResult = Ok;
    return s;
}

} // namespace Gdiplus
