/*
 * Measures the rows a string's glyphs cover, in device pixels from the font's text bounds, and
 * converts them to logical units.
 */
#include "framework/dc/TextInk.h"

#include "framework/dc/CDC.h"
#include "framework/font/GdiFont.h"

#include <QRectF>
#include <QPointF>

#include <cmath>

std::optional<TextInk::Rows> TextInk::Of(const CDC& dc, const QString& str)
{
    if (str.isEmpty())
        return std::nullopt;
    const std::shared_ptr<const GdiFont> font = dc.GetDeviceFont();
    if (!font)
        return std::nullopt;
    // With the baseline one ascent down, row 0 is the cell's top; ink from 2.3 to 14.1 becomes 2
    // and 15.
    const QRectF ink = font->textBounds(QPointF(0, font->textMetrics().tmAscent), str);
    if (ink.isEmpty())
        return std::nullopt;
    // Whole device pixels around the ink, then logical units.
    CSize top(0, int(std::floor(ink.top())));
    CSize bottom(0, int(std::ceil(ink.bottom())));
    dc.DPtoLP(&top);
    dc.DPtoLP(&bottom);
    return Rows{top.cy, bottom.cy};
}
