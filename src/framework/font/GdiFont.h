#pragma once
// A font as GDI selects it for a LOGFONTW whose height and width are in device pixels:
// the face (mapped Windows name, installed family, or fallback), the em height in pixels,
// the TEXTMETRICW, a cached table of advance widths rounded to whole pixels (no kerning),
// ABC widths, glyph outlines in GetGlyphOutline's native form, and text drawing for the
// device context. Characters the face lacks come from the Ming face, then from the
// interface face.
//
// Height: lfHeight < 0 asks for an em height of -lfHeight pixels; lfHeight > 0 for a cell
// (ascent + descent) of lfHeight pixels; 0 for a cell of 16 pixels. Width: lfWidth 0 keeps
// the face's own proportions; otherwise the glyphs are scaled horizontally by a transform
// so that the average character width is |lfWidth| (a stretch percentage would round, and
// raw fonts ignore it). lfEscapement turns the baseline (tenths of a degree, counter-
// clockwise), and glyph outlines with it; lfOrientation is not used (glyphs turn with the
// escapement, as in GDI's compatible graphics mode). A weight of 600 or more is bold. A
// face without an italic style is slanted. A face without a bold style (the Ming and Kai
// faces) is emboldened the same way wherever it appears (drawn text, outlines, paths,
// ABC widths): every edge moves outward by half of max(1 pixel, em / 30), so a stroke
// thickens by em / 30 and by at least one pixel, and the glyph moves right by the same
// half so its left edge stays where it was; each such glyph's advance grows by one pixel,
// as the platform's simulated bold does, so line lengths stay what documents were laid
// out with.
//
// All members are const and safe to call from several threads at once.
#include "framework/core/CSize.h"
#include "framework/core/GdiRecords.h"
#include "framework/font/FontRecords.h"

#include <QString>
#include <QStringView>

#include <QRectF>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class FontFace;
class QColor;
class QFont;
class QPainter;
class QPainterPath;
class QPointF;
class QTransform;

class GdiFont {
public:
    // Shared fonts, cached by their LOGFONTW. Never null: an unknown face falls back.
    static std::shared_ptr<const GdiFont> create(const LOGFONTW& deviceFont);
    ~GdiFont();

    const LOGFONTW& logFont() const { return m_logFont; }
    const TEXTMETRICW& textMetrics() const { return m_metrics; }
    // The selected face's name (GetTextFace): the Windows name asked for when it is known.
    const QString& faceName() const { return m_faceName; }
    const QString& installedFamily() const { return m_family; }
    int emHeight() const { return m_emHeight; }
    double horizontalScale() const { return m_scaleX; }
    bool isBold() const { return m_bold; }
    bool isItalic() const { return m_italic; }
    // The face's outlines are quadratic (TrueType); false for a CFF face.
    bool hasQuadraticOutlines() const;
    // The selected face (fallback faces serve characters it lacks).
    const FontFace& face() const { return *m_face; }
    // True when bold is asked of a face that has no bold style, so it is emboldened.
    bool isSyntheticBold() const { return isSyntheticBold(*m_face); }
    // How far each edge of an emboldened glyph moves outward, in device pixels.
    double boldOffset() const;

    // A QFont for widgets that shows this font: pixel size, weight, style, lines, no kerning.
    QFont qfont() const;

    // Advance of one character in whole device pixels.
    int charAdvance(char32_t codePoint) const;
    // One advance per UTF-16 unit; a surrogate pair's advance sits on its first unit and
    // the second unit gets 0.
    std::vector<int> advances(QStringView text) const;
    // One advance per glyph number of the selected face (text drawn by glyph index); a number
    // past the face's glyphs stands for its missing glyph.
    std::vector<int> glyphAdvances(QStringView glyphs) const;
    // GetTextExtentPoint32: the sum of the advances plus charExtra per unit; the height is
    // tmHeight.
    CSize GetTextExtentPoint32(QStringView text, int charExtra = 0) const;
    // GetTextExtentExPoint's partial extents: entry i is the extent of units 0..i.
    std::vector<int> partialExtents(QStringView text, int charExtra = 0) const;

    BOOL GetCharWidth32(UINT first, UINT last, INT* widths) const;
    BOOL GetCharABCWidths(UINT first, UINT last, ABC* widths) const;
    // GGO_METRICS, GGO_NATIVE and GGO_BEZIER, with GGO_GLYPH_INDEX and GGO_UNHINTED.
    // Returns the bytes the outline needs (0 for a glyph without one), or GDI_ERROR for
    // another format, a missing MAT2, a glyph index out of range or a buffer too small.
    DWORD GetGlyphOutline(UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                          const MAT2* mat) const;

    // Underline and strike-out bars: the top edge's distance below the baseline (negative
    // above it) and the thickness, in device pixels.
    struct Bar {
        int offset = 0;
        int thickness = 1;
    };
    Bar underlineBar() const { return m_underline; }
    Bar strikeOutBar() const { return m_strikeOut; }

    // How drawText puts down glyphs of a face the font emboldens: as their emboldened
    // outlines filled (pixels), or, for a page that keeps its text searchable (a printed
    // PDF), as text in the face with each glyph's outline stroked around it as wide as the
    // emboldening, which looks the same.
    enum class BoldGlyphs { Filled, Text };
    // Draws text with its baseline origin at `origin` (device pixels), turned by the
    // escapement: each unit advances by its advance plus charExtra, or by dx[i] when dx
    // is given (one entry per UTF-16 unit). Underline and strike-out are drawn when the
    // font asks for them. The painter's transform is left as it was. With glyphIndices each
    // unit of text is a glyph number of the selected face rather than a character.
    void drawText(QPainter& painter, const QPointF& origin, QStringView text, const QColor& color,
                  int charExtra = 0, const int* dx = nullptr, bool glyphIndices = false,
                  BoldGlyphs bold = BoldGlyphs::Filled) const;
    // The glyph outlines of the same text, placed the same way (device pixels, y down).
    QPainterPath textPath(const QPointF& origin, QStringView text, int charExtra = 0, const int* dx = nullptr,
                          bool glyphIndices = false) const;
    // The bounding box of textPath's outlines, from each glyph's box kept once it is measured.
    QRectF textBounds(const QPointF& origin, QStringView text, int charExtra = 0, const int* dx = nullptr,
                      bool glyphIndices = false) const;

    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;

private:
    struct Glyph {
        const FontFace* face = nullptr;
        std::uint32_t index = 0;
    };

    explicit GdiFont(const LOGFONTW& deviceFont);
    Glyph glyphFor(char32_t codePoint) const;
    int advanceOf(const Glyph& glyph) const;
    int computeAdvance(char32_t codePoint) const;
    // Font units of a face, y up, to device pixels, y up, before any MAT2.
    QTransform designTransform(const FontFace& face, bool withEscapement) const;
    // The glyph of the unit at i (a character, or a glyph number when glyphIndices); i moves on
    // to a surrogate pair's second unit.
    Glyph unitGlyph(QStringView text, qsizetype& i, bool glyphIndices) const;
    std::vector<int> positions(QStringView text, int charExtra, const int* dx, int* total,
                               bool glyphIndices = false) const;
    QPainterPath glyphPath(const Glyph& glyph) const; // device pixels, y up, no escapement
    QPainterPath plainGlyphPath(const Glyph& glyph) const; // the same before any emboldening
    QRectF glyphBounds(const Glyph& glyph) const;     // glyphPath's bounding box
    bool isSyntheticBold(const FontFace& face) const;

    LOGFONTW m_logFont{};
    TEXTMETRICW m_metrics{};
    QString m_faceName;
    QString m_family;
    std::shared_ptr<const FontFace> m_face;
    std::vector<std::shared_ptr<const FontFace>> m_fallbacks;
    int m_emHeight = 16;
    double m_scaleX = 1.0;
    bool m_bold = false;
    bool m_italic = false;
    Bar m_underline;
    Bar m_strikeOut;

    // Advances of the Basic Multilingual Plane, filled one page of 256 at a time.
    mutable std::array<std::atomic<const std::int32_t*>, 256> m_advancePages{};
    mutable std::mutex m_pageMutex;
    // Glyph boxes measured so far, by face and glyph index.
    mutable std::map<std::pair<const FontFace*, std::uint32_t>, QRectF> m_glyphBounds;
    mutable std::mutex m_boundsMutex;
};
