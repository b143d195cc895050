#pragma once
// Base of the brushes: what fills the inside of shapes and the area of wide pens.
#include "framework/gdiplus/GdiplusTypes.h"

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QTransform>

namespace Gdiplus {

class Brush {
public:
    virtual ~Brush();
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;

    virtual Brush* Clone() const = 0;
    BrushType GetType() const { return m_type; }
    Status GetLastStatus() const;

    // How the drawing layer paints with this brush: a Qt brush in device
    // pixels and, where the brush stops (clamped textures), a device clip.
    // Either a Qt brush (plain colours), or the brush's colours for every
    // pixel of the area, premultiplied, transparent where the brush paints
    // nothing (hasColours set). The caller may hand in an area-sized, 32-bit
    // premultiplied image to write the colours into; otherwise one is made.
    struct DevicePaint {
        QBrush brush;
        QImage colours;
        bool hasColours = false;
    };
    // World to device, twice: "samples" puts this layer's pixel centres on
    // Qt's (gradients are evaluated through it); "pixels" puts whole pixels on
    // whole pixels, as pictures are placed (textures use it).
    struct DeviceSpace {
        QTransform samples;
        QTransform pixels;
        bool smoothPictures = true; // interpolate texture pixels
    };
    // area: the device pixels that will be painted. Must not change the brush,
    // so that one brush can serve drawings on several threads.
    virtual Status MakeDevicePaint(const DeviceSpace& space, const QRect& area, DevicePaint& out) const = 0;

protected:
    explicit Brush(BrushType type);
    Status SetStatus(Status s) const;

    BrushType m_type;
    mutable Status m_lastResult = Ok;
};

} // namespace Gdiplus
