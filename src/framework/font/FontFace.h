#pragma once
// One installed face (a family in one style) read from its own tables: the metrics in
// font units, the character map, the advance widths and the outlines. A face is loaded
// once per process and shared; it is immutable after loading except for its glyph data,
// which is read once on first use, so any thread may use it.
#include "framework/font/SfntCharMap.h"
#include "framework/font/TrueTypeGlyphReader.h"

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class FontFile;
class QFont;
class QPainterPath;

class FontFace {
public:
    struct Metrics {
        int unitsPerEm = 1000;
        int winAscent = 0;   // cell above the baseline
        int winDescent = 0;  // cell below the baseline
        int hheaAscent = 0;
        int hheaDescent = 0; // positive below the baseline
        int lineGap = 0;
        int avgCharWidth = 0;
        int maxAdvance = 0;
        int weightClass = 400;
        int firstChar = 0x20;
        int lastChar = 0xFFFF;
        int defaultChar = 0;
        int breakChar = 0x20;
        int underlinePosition = 0; // centre of the bar, negative below the baseline
        int underlineThickness = 0;
        int strikeoutPosition = 0; // top of the bar above the baseline
        int strikeoutSize = 0;
        bool fixedPitch = false;
        bool italic = false;
    };

    // The face of an installed family that Qt selects for the style; the same object for
    // the same face. Null when the family cannot be loaded.
    static std::shared_ptr<const FontFace> load(const QString& family, bool bold, bool italic);

    const QString& family() const { return m_family; }
    const Metrics& metrics() const { return m_metrics; }
    int unitsPerEm() const { return m_metrics.unitsPerEm; }
    bool isBold() const { return m_metrics.weightClass >= 600; }
    bool isItalic() const { return m_metrics.italic; }
    // Quadratic 'glyf' outlines; false for a CFF face.
    bool isTrueType() const { return m_trueType; }
    int glyphCount() const { return m_glyphCount; }

    // 0 (the missing glyph) when the face has no glyph for the code point.
    std::uint32_t glyphIndex(char32_t codePoint) const;
    int advanceUnits(std::uint32_t glyph) const;

    // Outlines in font units, y up. A TrueType face gives its quadratic contours; false
    // for a CFF face or a damaged glyph.
    bool quadraticOutline(std::uint32_t glyph, std::vector<OutlineContour>& contours) const;
    // Any face: the outline as a path of lines and cubic curves.
    QPainterPath pathOutline(std::uint32_t glyph) const;

    // The metrics from a face's 'head', 'hhea', 'OS/2' and 'post' tables (the last two may
    // be missing), with defaults where a value is absent or out of range. False when
    // 'head' or 'hhea' is too short or the em size is unusable.
    static bool readMetrics(const SfntTable& head, const SfntTable& hhea, const SfntTable& os2, const SfntTable& post,
                            Metrics& out);

    // A QFont at the pixel size that selects exactly this face (no synthesis, no merging).
    QFont exactFont(int pixelSize) const;

    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

private:
    FontFace() = default;
    bool loadTables(const QFont& request);
    const TrueTypeGlyphReader& glyphReader() const;

    QString m_family;
    Metrics m_metrics;
    SfntCharMap m_charMap;
    SfntTable m_hmtx;
    int m_hMetricCount = 0;
    int m_glyphCount = 0;
    bool m_trueType = false;
    SfntTable m_head;
    SfntTable m_maxp;
    SfntTable m_loca;
    mutable std::once_flag m_glyphOnce;
    // The mapped file the glyph table is read from, when it was found.
    mutable std::shared_ptr<const FontFile> m_file;
    mutable TrueTypeGlyphReader m_glyphs;
};
