#pragma once
// Turns path data (points and point types) into polylines: curves become
// chains of short lines within a tolerance, measured after a transform.
#include "framework/gdiplus/GdiplusTypes.h"

#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include <vector>

namespace Gdiplus::detail {

struct FlatFigure {
    std::vector<QPointF> points;
    // For each point, where it lies in the source point list: an index, with a
    // fraction for points inside a curve.
    std::vector<float> source;
    bool closed = false;
};

class PathFlattener {
public:
    // The figures of the path through the transform; tolerance is in the
    // transform's output units.
    static std::vector<FlatFigure> Flatten(const PointF* points, const BYTE* types, int count,
                                           const QTransform& transform, double tolerance);

    // Appends the cubic curve p0..p3 without p0.
    static void AppendCubic(std::vector<QPointF>& out, std::vector<float>* source, float sourceStart,
                            const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3,
                            double tolerance);

    static QPainterPath ToPainterPath(const std::vector<FlatFigure>& figures, Qt::FillRule rule);

    // Clips every figure to a rectangle (Sutherland-Hodgman). The area inside the
    // rectangle and its winding numbers stay the same; figures become closed.
    static std::vector<FlatFigure> ClipToRect(const std::vector<FlatFigure>& figures, const QRectF& rect);

    static QRectF Bounds(const std::vector<FlatFigure>& figures);
};

} // namespace Gdiplus::detail
