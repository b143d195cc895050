/*
 * Draws a text run into a coverage mask the size of its box, then puts the text colour on the
 * surface wherever the mask, the clip rectangles and the surface overlap. The surface must have
 * 32-bit pixels.
 */
#include "framework/dc/GlyphRun.h"

#include "framework/font/GdiFont.h"

#include <QColor>
#include <QImage>
#include <QPainter>

void GlyphRun::Draw(QImage& surface) const
{
    if (box.isEmpty() || !font)
        return;
    QImage mask(box.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        return;
    // A new QImage holds undefined pixels, and the glyphs do not cover all of them.
    mask.fill(0);
    {
        QPainter painter(&mask);
        // Moves the box's top-left corner to the mask's origin.
        painter.translate(-box.left(), -box.top());
        font->drawText(painter, origin, text, QColor(Qt::white), 0, dx.data(), glyphIndices);
    }
    // Whole pixels when aliased; otherwise the coverage blends the text colour over the pixels
    // (grey-scale smoothing).
    const QRect target = box & surface.rect();
    for (const QRect& r : clip) {
        const QRect area = r & target;
        for (int yy = area.top(); yy <= area.bottom(); ++yy) {
            auto* row = reinterpret_cast<uint32_t*>(surface.scanLine(yy));
            // Shifted back by box.left() so that surface x indexes it directly.
            const uchar* cover = mask.constScanLine(yy - box.top()) - box.left();
            for (int xx = area.left(); xx <= area.right(); ++xx) {
                const unsigned c = cover[xx];
                if (c == 0)
                    continue;
                if (c == 255 || aliased) {
                    // Aliased text takes a pixel from half coverage upwards.
                    if (c >= 128)
                        row[xx] = color;
                    continue;
                }
                const uint32_t d = row[xx];
                // Adding 127 rounds to nearest: 200 over 100 at coverage 128 gives 38427 / 255 =
                // 150.
                auto mix = [c](uint32_t s, uint32_t t, int sh) {
                    const unsigned a = (s >> sh) & 0xFF, b = (t >> sh) & 0xFF;
                    return uint32_t((a * c + b * (255 - c) + 127) / 255) << sh;
                };
                row[xx] = 0xFF000000u | mix(color, d, 16) | mix(color, d, 8) | mix(color, d, 0);
            }
        }
    }
}
