/*
 * Supplies one constant colour as paint, kept in m_color and copied into each clone.
 */
#include "framework/gdiplus/SolidBrush.h"

#include <QColor>

namespace Gdiplus {

SolidBrush::SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), m_color(color) {}

Brush* SolidBrush::Clone() const { return new SolidBrush(m_color); }

Status SolidBrush::GetColor(Color* color) const
{
    if (!color)
        return SetStatus(InvalidParameter);
    *color = m_color;
    return Ok;
}

Status SolidBrush::SetColor(const Color& color)
{
    m_color = color;
    return Ok;
}

// The colour is the same everywhere, so device space and area are ignored. fromRgba keeps the
// alpha that a plain QRgb constructor would drop.
Status SolidBrush::MakeDevicePaint(const DeviceSpace&, const QRect&, DevicePaint& out) const
{
    out.brush = QBrush(QColor::fromRgba(m_color.GetValue()));
    return Ok;
}

} // namespace Gdiplus
