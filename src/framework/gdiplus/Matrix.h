#pragma once
// A 3x2 affine matrix (m11 m12 / m21 m22 / dx dy) applied to row vectors, so
// "prepend" means the new operation happens first.
#include "framework/gdiplus/GdiplusTypes.h"

#include <QTransform>

namespace Gdiplus {

class Matrix {
public:
    Matrix();
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    // Maps rect onto the parallelogram dstplg[0] (upper left), [1] (upper right), [2] (lower left).
    Matrix(const RectF& rect, const PointF* dstplg);
    Matrix(const Rect& rect, const Point* dstplg);
    explicit Matrix(const QTransform& t);
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;

    Matrix* Clone() const;

    Status GetElements(REAL* m) const;
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    REAL OffsetX() const;
    REAL OffsetY() const;
    Status Reset();

    Status Multiply(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status Translate(REAL offsetX, REAL offsetY, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL scaleX, REAL scaleY, MatrixOrder order = MatrixOrderPrepend);
    Status Rotate(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    Status RotateAt(REAL angle, const PointF& center, MatrixOrder order = MatrixOrderPrepend);
    Status Shear(REAL shearX, REAL shearY, MatrixOrder order = MatrixOrderPrepend);
    Status Invert();

    Status TransformPoints(PointF* pts, INT count = 1) const;
    Status TransformPoints(Point* pts, INT count = 1) const;
    Status TransformVectors(PointF* pts, INT count = 1) const;
    Status TransformVectors(Point* pts, INT count = 1) const;

    BOOL IsInvertible() const;
    BOOL IsIdentity() const;
    BOOL Equals(const Matrix* matrix) const;

    Status GetLastStatus() const;

    const QTransform& ToQTransform() const { return m_t; }
    void SetQTransform(const QTransform& t) { m_t = t; }

    // Rotation in degrees, positive from +x towards +y; quarter turns are exact.
    static QTransform RotationOf(double degrees);
    // The transform mapping rect onto the parallelogram p0 (upper left), p1 (upper right), p2 (lower left).
    static QTransform FromParallelogram(double x, double y, double w, double h, const QPointF& p0, const QPointF& p1,
                                        const QPointF& p2);

private:
    Status SetStatus(Status s) const;
    Status Combine(const QTransform& op, MatrixOrder order);

    QTransform m_t;
    mutable Status m_lastResult = Ok;
};

} // namespace Gdiplus
