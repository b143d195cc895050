#pragma once
// Device points: rounding to pixels, one-pixel-thin curves and the pixel ring of an ellipse.
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <vector>

namespace gdi {

// The pixel nearest to p, clamped to the range the device coordinates hold.
QPoint roundPt(const QPointF& p);
// Drops the corner pixel of each L-shaped step of a rounded curve (a point whose neighbours
// touch each other), so a curve's outline is one pixel thin.
void thinCurve(std::vector<QPoint>& pts, bool closed);
// The pixels of an ellipse about c with radii rx, ry, counter-clockwise on the device from the
// rightmost point, symmetric about both axes.
std::vector<QPoint> ellipseRing(QPointF c, double rx, double ry);
std::vector<QPointF> toPointsF(const std::vector<QPoint>& pts);
// The rectangle that holds all of rects.
QRect boundsOf(const std::vector<QRect>& rects);

} // namespace gdi
