#pragma once
// Reads quadratic glyph outlines from a TrueType font's 'glyf' and 'loca' tables, with
// composite glyphs resolved. Every read is bounded by its table; a damaged glyph is
// refused rather than guessed at.
#include "framework/font/SfntTable.h"

#include <functional>
#include <vector>

// A point of a TrueType outline in font units (y up); off-curve points are quadratic
// control points, and two off-curve points in a row imply an on-curve point midway.
struct OutlinePoint {
    double x = 0;
    double y = 0;
    bool onCurve = true;
};
using OutlineContour = std::vector<OutlinePoint>;

class TrueTypeGlyphReader {
public:
    TrueTypeGlyphReader() = default;
    // The bytes [offset, offset + length) of the glyph table (the range lies inside it); fewer
    // bytes when they cannot be read.
    using GlyphBytes = std::function<QByteArray(std::int64_t offset, std::int64_t length)>;

    // head gives the loca format, maxp the number of glyphs.
    TrueTypeGlyphReader(const SfntTable& head, const SfntTable& maxp, SfntTable loca, SfntTable glyf);
    // The glyph table of glyfSize bytes read a glyph at a time from glyf (a font file's table
    // read where it lies, without holding the whole table in memory).
    TrueTypeGlyphReader(const SfntTable& head, const SfntTable& maxp, SfntTable loca, std::int64_t glyfSize,
                        GlyphBytes glyf);

    bool isValid() const { return m_glyphCount > 0; }
    int glyphCount() const { return m_glyphCount; }

    // The glyph's contours in font units. An empty glyph (a space) gives true and no
    // contours; a glyph index out of range or damaged data gives false.
    bool readOutline(std::uint32_t glyph, std::vector<OutlineContour>& contours) const;

    // Limits that keep a damaged or hostile font from recursing or allocating without bound.
    static constexpr int kMaxCompositeDepth = 8;
    static constexpr int kMaxPoints = 65536;
    static constexpr int kMaxComponents = 1024;

private:
    bool glyphRange(std::uint32_t glyph, std::int64_t& offset, std::int64_t& length) const;
    // g: one glyph's bytes.
    bool readSimple(const SfntTable& g, int contourCount, std::vector<OutlineContour>& contours,
                    int& pointBudget) const;
    bool readComposite(const SfntTable& g, int depth, std::vector<OutlineContour>& contours, int& pointBudget,
                       int& componentBudget) const;
    bool readGlyph(std::uint32_t glyph, int depth, std::vector<OutlineContour>& contours, int& pointBudget,
                   int& componentBudget) const;

    SfntTable m_loca;
    GlyphBytes m_glyf;
    std::int64_t m_glyfSize = 0;
    int m_glyphCount = 0;
    bool m_longOffsets = false;
};
