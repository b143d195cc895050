/*
 * Resolves a family name once, in the constructor, and answers metric queries from a font created
 * anew on each call. FontFor builds that font from the stored name and style bits; the four metric
 * getters call it and return 0 with a failed status when it gives none. Failures stay in
 * m_lastResult until GetLastStatus reads and clears them.
 */
#include "framework/gdiplus/FontFamily.h"

#include "framework/font/FontFace.h"
#include "framework/font/FontFaceTable.h"
#include "framework/font/GdiFont.h"
#include "framework/gdiplus/FontStyle.h"

#include <algorithm>

namespace Gdiplus {

namespace {

// Metrics are read from a font at this size; they are in design units, so any size does.
constexpr int kMetricsEm = 64;

} // namespace

FontFamily::FontFamily(const WCHAR* name)
{
    qsizetype n = 0;
    // Stops after LF_FACESIZE units, so a name without a terminator is not read further. Such a
    // name is then refused, since no room is left for the terminator.
    while (name && n < LF_FACESIZE && name[n] != 0)
        ++n;
    if (!name || n == 0 || n >= LF_FACESIZE) {
        SetStatus(name ? FontFamilyNotFound : InvalidParameter);
        return;
    }
    m_name = QString::fromUtf16(name, n);
    FontFaceTable::install();
    const FontFaceTable::Resolved r = FontFaceTable::resolve(m_name, DEFAULT_CHARSET, 0);
    // resolve can also answer with some other face. That does not count as having the family.
    m_available = r.mapped || r.kind == FontFaceTable::Kind::Installed;
    if (!m_available)
        SetStatus(FontFamilyNotFound);
}

BOOL FontFamily::IsStyleAvailable(INT style) const
{
    // The four style bits together give 0 to 15.
    return m_available && style >= 0 && style <= 15;
}

Status FontFamily::GetFamilyName(WCHAR* name) const
{
    if (!name)
        return SetStatus(InvalidParameter);
    const qsizetype n = std::min<qsizetype>(m_name.size(), LF_FACESIZE - 1);
    std::copy_n(m_name.utf16(), n, name);
    name[n] = 0;
    return Ok;
}

std::shared_ptr<const GdiFont> FontFamily::FontFor(INT style, int emPixels) const
{
    if (!m_available)
        return nullptr;
    LOGFONTW lf{};
    // A negative height asks for the em size and not the cell height. Zero would select a default
    // size, hence the minimum of 1.
    lf.lfHeight = -std::max(1, emPixels);
    lf.lfWeight = (style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & FontStyleItalic) ? 1 : 0;
    lf.lfUnderline = (style & FontStyleUnderline) ? 1 : 0;
    lf.lfStrikeOut = (style & FontStyleStrikeout) ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    // An available family has a name shorter than LF_FACESIZE, so the zeroed structure keeps a
    // terminator behind it.
    std::copy_n(m_name.utf16(), m_name.size(), lf.lfFaceName);
    return GdiFont::create(lf);
}

UINT16 FontFamily::GetEmHeight(INT style) const
{
    const auto font = FontFor(style, kMetricsEm);
    if (!font) {
        SetStatus(InvalidParameter);
        return 0;
    }
    return UINT16(std::clamp(font->face().unitsPerEm(), 0, 0xFFFF));
}

UINT16 FontFamily::GetCellAscent(INT style) const
{
    const auto font = FontFor(style, kMetricsEm);
    if (!font) {
        SetStatus(InvalidParameter);
        return 0;
    }
    return UINT16(std::clamp(font->face().metrics().winAscent, 0, 0xFFFF));
}

UINT16 FontFamily::GetCellDescent(INT style) const
{
    const auto font = FontFor(style, kMetricsEm);
    if (!font) {
        SetStatus(InvalidParameter);
        return 0;
    }
    return UINT16(std::clamp(font->face().metrics().winDescent, 0, 0xFFFF));
}

UINT16 FontFamily::GetLineSpacing(INT style) const
{
    const auto font = FontFor(style, kMetricsEm);
    if (!font) {
        SetStatus(InvalidParameter);
        return 0;
    }
    const FontFace::Metrics& m = font->face().metrics();
    const int cell = m.winAscent + m.winDescent;
    // Only the part of the line gap that the larger win cell has not already used is added. With a
    // cell of 1300, hhea 900 + 250 and a gap of 200, this gives 200 - 150 = 50 and a spacing of
    // 1350; a gap of 100 adds nothing.
    const int externalLeading = std::max(0, m.lineGap - (cell - (m.hheaAscent + m.hheaDescent)));
    return UINT16(std::min(cell + externalLeading, 0xFFFF));
}

Status FontFamily::SetStatus(Status s) const
{
    if (s != Ok)
        m_lastResult = s;
    return s;
}

Status FontFamily::GetLastStatus() const
{
    const Status s = m_lastResult;
    m_lastResult = Ok;
    return s;
}

} // namespace Gdiplus
