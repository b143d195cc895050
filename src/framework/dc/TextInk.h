#pragma once
// Where drawn text actually leaves ink, measured on the glyph outlines of the font a device
// context has selected: the selected face's glyphs and, for characters it lacks, the fallback
// faces' glyphs that take their place.
#include <QString>

#include <optional>

class CDC;

class TextInk {
public:
    // The rows the ink covers, in the DC's logical units below the top of the text's cell (the
    // text drawn top-aligned): the highest ink at top (negative above the cell), the lowest
    // just above bottom.
    struct Rows {
        int top = 0;
        int bottom = 0;
    };
    // Nothing for text that leaves no ink (empty, spaces).
    static std::optional<Rows> Of(const CDC& dc, const QString& str);
};
