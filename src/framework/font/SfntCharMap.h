#pragma once
// The character-to-glyph map of a font ('cmap'): the best Unicode subtable is chosen
// once, and each lookup reads the table in place, bounded by its size.
#include "framework/font/SfntTable.h"

class SfntCharMap {
public:
    SfntCharMap() = default;
    explicit SfntCharMap(SfntTable cmap);

    bool isValid() const { return m_format != 0; }
    int format() const { return m_format; }
    bool isSymbol() const { return m_symbol; }

    // Glyph index for a code point; 0 (the missing glyph) when the font has none.
    std::uint32_t glyphIndex(char32_t codePoint) const;

private:
    std::uint32_t lookup(char32_t codePoint) const;
    std::uint32_t lookupFormat4(char32_t c) const;
    std::uint32_t lookupFormat12(char32_t c) const;

    SfntTable m_table;
    std::int64_t m_offset = 0; // the chosen subtable
    int m_format = 0;
    bool m_symbol = false;
};
