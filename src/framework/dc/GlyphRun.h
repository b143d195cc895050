#pragma once
// One text call's glyphs as they are blended into a DC's pixels: the coverage of the text drawn
// in its font, in the text colour, through the clip rectangles, over what the pixels hold.
//
// A printer page keeps these until something needs its pixels (see LazyShadow); other DCs draw
// them at once.
#include <QPointF>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class GdiFont;
class QImage;

class GlyphRun {
public:
    std::shared_ptr<const GdiFont> font;
    QPointF origin;          // the baseline's start, device pixels
    QString text;
    std::vector<int> dx;     // device advance of each UTF-16 unit
    bool glyphIndices = false; // the units are glyph numbers of the font's face
    uint32_t color = 0;      // 0xFFRRGGBB
    bool aliased = false;    // whole pixels only (monochrome target, non-antialiased font)
    std::vector<QRect> clip; // where the glyphs may go (device pixels, disjoint)
    QRect box;               // the pixels the glyphs may reach, within the clip's bounds
    QRect ink;               // within box, the pixels the glyphs can change (empty: all of box)

    // Blends the glyphs into surface (a 32-bit image holding box).
    void Draw(QImage& surface) const;
};
