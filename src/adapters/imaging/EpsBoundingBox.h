#pragma once
// The bounding box an EPS picture declares in its comments: the header's, or the trailer's when
// the header defers it with "(atend)". Its size is what the picture is checked against and
// drawn at, one pixel a point.
#include <QByteArray>
#include <QRectF>
#include <QSize>

#include <optional>

class EpsBoundingBox {
public:
    // Nothing when the picture declares no box of four numbers (or defers it to a trailer that
    // declares none).
    static std::optional<QRectF> Find(const QByteArray& eps);

    // The box's sides rounded up to whole pixels; 0 x 0 for a box without area.
    static QSize PixelSize(const QRectF& box);
};
