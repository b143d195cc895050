#pragma once
// A brush of one colour (with alpha).
#include "framework/gdiplus/Brush.h"

namespace Gdiplus {

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color);

    Brush* Clone() const override;
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);

    Status MakeDevicePaint(const DeviceSpace& space, const QRect& area, DevicePaint& out) const override;

private:
    Color m_color;
};

} // namespace Gdiplus
