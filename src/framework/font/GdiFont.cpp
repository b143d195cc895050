/*
 * Turns a Windows logical font record into a face, metrics, measurements, outlines and drawn text,
 * all in pixels. create hands out shared fonts from a cache; the constructor picks the faces and
 * fixes the em height and horizontal scale that the later calculations use. Characters go through
 * glyphFor, which may borrow a glyph from a fallback face, so scale, slant and simulated bold are
 * decided for the glyph's own face. Measuring goes through advanceOf and positions, and drawing,
 * bounds and paths start from those same positions, so that they agree. Glyph space is y up and
 * painter space y down, so a flip happens where glyphs are placed. A font may be shared between
 * threads: the advance pages and glyph boxes are filled on demand under their own mutexes.
 */
#include "framework/font/GdiFont.h"

#include "framework/font/FontFace.h"
#include "framework/font/FontFaceTable.h"
#include "framework/font/GlyphEmboldener.h"
#include "framework/font/NativeGlyphOutline.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace {

// Upper bound of the em height in pixels; the requested character width is capped at eight times
// this, 131072.
constexpr int kMaxEmHeight = 16384;
// Used when lfHeight is 0. Being positive, it counts as a cell height, so the em comes out smaller
// when the cell is taller than the em.
constexpr int kDefaultCellHeight = 16;
// The slant given to a face that has no italic style (12 degrees).
constexpr double kObliqueShear = 0x366A / 65536.0;
// Number of cached fonts at which create empties the whole cache before adding another.
constexpr std::size_t kCacheLimit = 512;
// Simulated bold: strokes thicken by em / kBoldEmDivisor, and by at least one pixel.
constexpr double kBoldEmDivisor = 30.0;

// Rounds halves away from zero (2.5 gives 3, -2.5 gives -3) and saturates at the int range. The
// negated comparison also catches NaN, which gives the smallest int.
int roundToInt(double v)
{
    if (!(v > -2147483648.0))
        return std::numeric_limits<int>::min();
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    return int(std::lround(v));
}

QString faceNameOf(const LOGFONTW& lf)
{
    // The name may fill the array without a terminator, so the scan is bounded by LF_FACESIZE.
    qsizetype n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n] != 0)
        ++n;
    return QString::fromUtf16(lf.lfFaceName, n);
}

// The character set a face reports for the one asked for: a Chinese face carries Big5
// and ANSI, a Latin face the Western sets; anything else gives the face's own.
BYTE effectiveCharSet(BYTE requested, BYTE own)
{
    if (requested == DEFAULT_CHARSET)
        return own;
    if (own == CHINESEBIG5_CHARSET)
        return requested == ANSI_CHARSET || requested == CHINESEBIG5_CHARSET ? requested : own;
    if (own == ANSI_CHARSET) {
        for (BYTE western : {ANSI_CHARSET, EASTEUROPE_CHARSET, RUSSIAN_CHARSET, GREEK_CHARSET, TURKISH_CHARSET,
                             BALTIC_CHARSET})
            if (requested == western)
                return requested;
    }
    return own;
}

// The cache key: the record with the bytes after the face name's terminator cleared.
QByteArray cacheKey(const LOGFONTW& lf)
{
    LOGFONTW copy = lf;
    bool ended = false;
    for (WCHAR& c : copy.lfFaceName) {
        if (ended)
            c = 0;
        // The flag is set after the character is looked at, so the terminator ends the name and
        // later characters are zeroed. Leftover bytes there would otherwise give equal fonts
        // different keys.
        ended = ended || c == 0;
    }
    return QByteArray(reinterpret_cast<const char*>(&copy), sizeof copy);
}

QTransform rotation(int escapement)
{
    // Tenths of a degree; the remainder keeps its sign. Whole turns return the exact identity,
    // free of the rounding of sine and cosine. An escapement of 900 gives a quarter turn that maps
    // (1, 0) to (0, 1).
    const int tenths = escapement % 3600;
    if (tenths == 0)
        return {};
    const double a = tenths * std::numbers::pi / 1800.0;
    const double c = std::cos(a), s = std::sin(a);
    return QTransform(c, s, -s, c, 0, 0); // counter-clockwise with y up
}

QTransform toQTransform(const MAT2& m)
{
    return QTransform(FixedToDouble(m.eM11), FixedToDouble(m.eM12), FixedToDouble(m.eM21), FixedToDouble(m.eM22),
                      0, 0);
}

} // namespace

// Equal records share one font while it is cached. A failing constructor throws through here and
// leaves nothing in the cache.
std::shared_ptr<const GdiFont> GdiFont::create(const LOGFONTW& deviceFont)
{
    static std::mutex mutex;
    static QHash<QByteArray, std::shared_ptr<const GdiFont>> cache;
    const QByteArray key = cacheKey(deviceFont);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = cache.constFind(key); it != cache.constEnd())
            return *it;
    }
    // Built outside the lock: resolving a face may load its tables.
    std::shared_ptr<const GdiFont> font(new GdiFont(deviceFont));
    std::lock_guard<std::mutex> lock(mutex);
    if (std::size_t(cache.size()) >= kCacheLimit)
        cache.clear(); // fonts in use stay alive through their holders
    // Another thread may have built the same font while the lock was free; its copy wins and this
    // one is dropped, so callers share one set of advance pages and boxes.
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    cache.insert(key, font);
    return font;
}

GdiFont::GdiFont(const LOGFONTW& lf) : m_logFont(lf)
{
    const FontFaceTable::Resolved resolved =
        FontFaceTable::resolve(faceNameOf(lf), lf.lfCharSet, lf.lfPitchAndFamily);
    // A weight of 0 or below means normal. Only two weights exist from here on: 600 and above is
    // bold, so 500 is drawn as normal.
    const LONG weight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    m_bold = weight >= FW_SEMIBOLD;
    m_italic = lf.lfItalic != 0;

    m_faceName = resolved.faceName;
    m_face = FontFace::load(resolved.installedFamily, m_bold, m_italic);
    if (!m_face) {
        for (auto kind : {FontFaceTable::Kind::Ming, FontFaceTable::Kind::Interface, FontFaceTable::Kind::Sans}) {
            m_face = FontFace::load(FontFaceTable::installedFamily(kind), m_bold, m_italic);
            if (m_face) {
                m_faceName = FontFaceTable::canonicalName(kind);
                break;
            }
        }
    }
    if (!m_face)
        throw std::runtime_error("no usable font is installed");
    m_family = m_face->family();
    // The fallbacks are loaded in the same style and kept in table order, which is the order
    // glyphFor searches them. The main face is left out, as it is searched first anyway.
    for (const QString& family : FontFaceTable::fallbackFamilies()) {
        std::shared_ptr<const FontFace> fallback = FontFace::load(family, m_bold, m_italic);
        if (fallback && fallback != m_face)
            m_fallbacks.push_back(std::move(fallback));
    }

    const FontFace::Metrics& fm = m_face->metrics();
    const int cellUnits = fm.winAscent + fm.winDescent;
    // Held in 64 bits so that negating the smallest LONG cannot overflow. A negative height is the
    // em itself; a positive one is the cell height. With 1000 units per em and a cell of 900 + 300
    // units, -16 gives an em of 16, while 16 gives 13.33, rounded to 13.
    std::int64_t height = lf.lfHeight == 0 ? kDefaultCellHeight : lf.lfHeight;
    double em = height < 0 ? double(-height) : double(height) * fm.unitsPerEm / cellUnits;
    m_emHeight = std::clamp(roundToInt(std::min(em, double(kMaxEmHeight))), 1, kMaxEmHeight);
    const double scale = double(m_emHeight) / fm.unitsPerEm;

    const std::int64_t width = std::min<std::int64_t>(std::llabs(std::int64_t(lf.lfWidth)), kMaxEmHeight * 8);
    const double naturalWidth = fm.avgCharWidth * scale;
    // A width of 0 leaves the natural proportions. Otherwise the scale stretches the average
    // character to the width asked for: an average of 500 units in 1000 at em 20 is 10 pixels, so
    // a width of 15 gives 1.5.
    if (width > 0 && naturalWidth > 0)
        m_scaleX = std::clamp(double(width) / naturalWidth, 1.0 / 64, 64.0);

    TEXTMETRICW& tm = m_metrics;
    // Ascent and descent are rounded separately and the height is their sum, so the three agree
    // even where the height then differs from the one requested. At em 13 with 900 and 300 of 1000
    // units, 11.7 and 3.9 become 12 and 4, height 16, with an internal leading of 3.
    tm.tmAscent = roundToInt(fm.winAscent * scale);
    tm.tmDescent = roundToInt(fm.winDescent * scale);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - m_emHeight);
    // The external leading is the part of the line gap that the Windows cell does not already
    // cover. With a gap of 150, a cell of 1200 and an hhea cell of 1100, 50 units remain; a gap of
    // 90 would give a negative value, held at 0.
    const int hheaCell = fm.hheaAscent + fm.hheaDescent;
    tm.tmExternalLeading = std::max(0, roundToInt((fm.lineGap - (cellUnits - hheaCell)) * scale));
    tm.tmAveCharWidth = width > 0 ? LONG(width) : std::max(1, roundToInt(naturalWidth));
    // The extra pixel matches the one advanceOf adds to glyphs emboldened here.
    tm.tmMaxCharWidth = std::max(1, roundToInt(fm.maxAdvance * scale * m_scaleX)) + (isSyntheticBold() ? 1 : 0);
    tm.tmWeight = m_bold ? FW_BOLD : FW_NORMAL;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = WCHAR(fm.firstChar);
    tm.tmLastChar = WCHAR(fm.lastChar);
    tm.tmDefaultChar = WCHAR(fm.defaultChar != 0 ? fm.defaultChar : 0x1F);
    tm.tmBreakChar = WCHAR(fm.breakChar != 0 ? fm.breakChar : 0x20);
    tm.tmItalic = m_italic ? 0xFF : 0;
    tm.tmUnderlined = lf.lfUnderline ? 0xFF : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 0xFF : 0;
    // A face known to the table has its pitch from the table's record; for any other installed
    // face the font file's own flag decides.
    const bool fixedPitch = resolved.kind == FontFaceTable::Kind::Installed
        ? fm.fixedPitch
        : (resolved.pitchAndFamily & 0x03) == FIXED_PITCH;
    tm.tmPitchAndFamily =
        BYTE((resolved.pitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE | (fixedPitch ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = effectiveCharSet(lf.lfCharSet, resolved.charSet);

    m_underline.thickness = std::max(1, roundToInt(fm.underlineThickness * scale));
    // The font gives the position y up, while the offset is the line's top edge, y down from the
    // baseline. The position is taken as the line's centre: -100 of 1000 units at em 20 is 2
    // pixels down, less half of a 1 pixel thickness is 1.5, rounded to 2.
    m_underline.offset = roundToInt(-fm.underlinePosition * scale - m_underline.thickness / 2.0);
    // An underline reaching below the descent is lifted so that it ends at the cell's bottom, but
    // not above the baseline.
    if (m_underline.offset + m_underline.thickness > tm.tmDescent)
        m_underline.offset = std::max(0, tm.tmDescent - m_underline.thickness);
    m_strikeOut.thickness = std::max(1, roundToInt(fm.strikeoutSize * scale));
    // Negative, because the line lies above the baseline; here the position is taken as the top
    // edge, with no half thickness removed.
    m_strikeOut.offset = -roundToInt(fm.strikeoutPosition * scale);
}

GdiFont::~GdiFont()
{
    // Relaxed loads suffice, as no other thread may still use a font being destroyed. Pages that
    // were not filled are null, which delete[] accepts.
    for (auto& page : m_advancePages)
        delete[] page.load(std::memory_order_relaxed);
}

bool GdiFont::hasQuadraticOutlines() const
{
    // Answers for the main face; a glyph borrowed from a fallback can have the other kind of
    // outline, so GetGlyphOutline asks the glyph's own face.
    return m_face->isTrueType();
}

QFont GdiFont::qfont() const
{
    QFont font(m_family);
    font.setPixelSize(m_emHeight);
    font.setWeight(m_bold ? QFont::Bold : QFont::Normal);
    font.setItalic(m_italic);
    font.setUnderline(m_logFont.lfUnderline != 0);
    font.setStrikeOut(m_logFont.lfStrikeOut != 0);
    // Widths here are sums of single advances, so kerning would make Qt's text differ from them.
    font.setKerning(false);
    // Stretch is a percentage, 1.5 becoming 150, limited to 4000; a scale above 40 is therefore
    // not carried over in full.
    if (m_scaleX != 1.0)
        font.setStretch(std::clamp(roundToInt(m_scaleX * 100), 1, 4000));
    if (m_logFont.lfQuality == NONANTIALIASED_QUALITY)
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The main face is asked first, then the fallbacks in order; when none has the character the
// result is glyph 0 of the main face. The plain face pointer stays valid as long as this font,
// which holds the faces.
GdiFont::Glyph GdiFont::glyphFor(char32_t codePoint) const
{
    if (std::uint32_t g = m_face->glyphIndex(codePoint))
        return {m_face.get(), g};
    // Control characters keep the face's missing glyph rather than borrowing another's.
    if (codePoint >= 0x20) {
        for (const auto& fallback : m_fallbacks)
            if (std::uint32_t g = fallback->glyphIndex(codePoint))
                return {fallback.get(), g};
    }
    return {m_face.get(), 0};
}

bool GdiFont::isSyntheticBold(const FontFace& face) const
{
    // Asked per face: a fallback without a bold style is emboldened even when the main face has a
    // real one.
    return m_bold && !face.isBold();
}

double GdiFont::boldOffset() const
{
    // Half of the thickening, as the emboldening moves edges outward on both sides. Em 60 thickens
    // by 2 and gives 1; em 20 would thicken by less than a pixel, so the minimum applies and gives
    // 0.5.
    return std::max(1.0, m_emHeight / kBoldEmDivisor) / 2;
}

int GdiFont::advanceOf(const Glyph& glyph) const
{
    // The design width is scaled by the glyph's own units per em, since a fallback may use another
    // grid than the main face. Simulated bold adds one pixel whatever the size.
    const double units = glyph.face->advanceUnits(glyph.index);
    const int advance = roundToInt(units * m_emHeight / glyph.face->unitsPerEm() * m_scaleX);
    return isSyntheticBold(*glyph.face) ? advance + 1 : advance;
}

int GdiFont::computeAdvance(char32_t codePoint) const
{
    return advanceOf(glyphFor(codePoint));
}

int GdiFont::charAdvance(char32_t codePoint) const
{
    // The page table covers 16-bit code points, 256 pages of 256 entries; anything above is
    // computed on each call.
    if (codePoint > 0xFFFF)
        return computeAdvance(codePoint);
    std::atomic<const std::int32_t*>& slot = m_advancePages[codePoint >> 8];
    const std::int32_t* page = slot.load(std::memory_order_acquire);
    if (!page) {
        // The page is looked up again under the lock, since another thread may have filled it
        // after the first look. Pages are not replaced once stored, so readers need no lock.
        std::lock_guard<std::mutex> lock(m_pageMutex);
        page = slot.load(std::memory_order_acquire);
        if (!page) {
            auto* fresh = new std::int32_t[256];
            // The page holds the whole block around the character: 0x4E2D lies in page 0x4E, which
            // starts at 0x4E00, at entry 0x2D.
            const char32_t base = codePoint & ~char32_t(0xFF);
            for (char32_t i = 0; i < 256; ++i)
                fresh[i] = computeAdvance(base + i);
            // Stored only after all entries are written; the release pairs with the acquire load
            // above, so a reader that sees the pointer also sees the filled entries.
            slot.store(fresh, std::memory_order_release);
            page = fresh;
        }
    }
    return page[codePoint & 0xFF];
}

// Gives one entry per UTF-16 unit, so indexes match the text. A pair's advance sits on its high
// surrogate, and an unpaired surrogate is measured as a character of its own.
std::vector<int> GdiFont::advances(QStringView text) const
{
    std::vector<int> result(std::size_t(text.size()), 0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            result[std::size_t(i)] = charAdvance(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i; // the low surrogate keeps 0
        } else {
            result[std::size_t(i)] = charAdvance(u);
        }
    }
    return result;
}

CSize GdiFont::GetTextExtentPoint32(QStringView text, int charExtra) const
{
    std::int64_t cx = 0;
    // The extra spacing is added per UTF-16 unit, so a surrogate pair receives it twice, as in
    // partialExtents and positions.
    for (int a : advances(text))
        cx += std::int64_t(a) + charExtra;
    return CSize(int(std::clamp<std::int64_t>(cx, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())),
                 m_metrics.tmHeight);
}

std::vector<int> GdiFont::partialExtents(QStringView text, int charExtra) const
{
    std::vector<int> result = advances(text);
    std::int64_t sum = 0;
    for (int& a : result) {
        // Each advance is replaced by the running sum up to and including it: advances 10 and 12
        // with an extra of 1 become 11 and 24.
        sum += std::int64_t(a) + charExtra;
        a = int(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    return result;
}

BOOL GdiFont::GetCharWidth32(UINT first, UINT last, INT* widths) const
{
    if (!widths || first > last)
        return FALSE;
    // The end is tested after the work, because last may be the largest UINT, where a c <= last
    // condition would never fail. The caller's array needs last - first + 1 entries.
    for (UINT c = first;; ++c) {
        widths[c - first] = charAdvance(char32_t(c));
        if (c == last)
            break;
    }
    return TRUE;
}

QTransform GdiFont::designTransform(const FontFace& face, bool withEscapement) const
{
    const double scale = double(m_emHeight) / face.unitsPerEm();
    // QTransform products apply the left factor first, so the order is scale, slant, then turn.
    // The slant acts on scaled pixels: a point 100 pixels above the baseline moves about 21.3 to
    // the right.
    QTransform t(scale * m_scaleX, 0, 0, scale, 0, 0);
    // Italic asked of a face without an italic style (the Chinese faces, or a Latin face's
    // borrowed characters): slant it.
    if (m_italic && !face.isItalic())
        t *= QTransform(1, 0, kObliqueShear, 1, 0, 0);
    if (withEscapement)
        t *= rotation(m_logFont.lfEscapement);
    return t;
}

QPainterPath GdiFont::plainGlyphPath(const Glyph& glyph) const
{
    return designTransform(*glyph.face, false).map(glyph.face->pathOutline(glyph.index));
}

QPainterPath GdiFont::glyphPath(const Glyph& glyph) const
{
    QPainterPath path = plainGlyphPath(glyph);
    if (isSyntheticBold(*glyph.face) && !path.isEmpty()) {
        const double offset = boldOffset();
        path = GlyphEmboldener::embolden(path, offset);
        // Emboldening moves edges out on both sides; shifting right by the same offset puts the
        // left edge back. At offset 1, a stem from 3 to 10 becomes 2 to 11, then 3 to 12.
        path.translate(offset, 0);
        // Contours may overlap after emboldening, and the winding rule keeps overlaps of the same
        // direction filled where odd-even would cut holes.
        path.setFillRule(Qt::WindingFill);
    }
    return path;
}

BOOL GdiFont::GetCharABCWidths(UINT first, UINT last, ABC* widths) const
{
    if (!widths || first > last)
        return FALSE;
    for (UINT c = first;; ++c) {
        const Glyph glyph = glyphFor(char32_t(c));
        const int advance = advanceOf(glyph);
        const QPainterPath path = glyphPath(glyph);
        ABC& abc = widths[c - first];
        if (path.isEmpty()) {
            // Nothing is drawn: the one-pixel black box GDI reports for such glyphs.
            abc = ABC{0, 1, advance - 1};
        } else {
            // The box is widened to whole pixels and C takes what is left, so A + B + C equals the
            // advance. A box from 1.2 to 8.7 with advance 10 gives 1, 8 and 1. The escapement
            // plays no part here.
            const QRectF box = path.boundingRect();
            const int left = int(std::floor(box.left()));
            const int right = int(std::ceil(box.right()));
            abc.abcA = left;
            abc.abcB = UINT(std::max(1, right - left));
            abc.abcC = advance - left - int(abc.abcB);
        }
        if (c == last)
            break;
    }
    return TRUE;
}

DWORD GdiFont::GetGlyphOutline(UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer,
                               const MAT2* mat) const
{
    if (!mat)
        return GDI_ERROR;
    // The two flags are stripped before the format is compared. GGO_UNHINTED is accepted but
    // changes nothing below; bitmap formats are refused.
    const UINT kind = format & ~(GGO_GLYPH_INDEX | GGO_UNHINTED);
    if (kind != GGO_METRICS && kind != GGO_NATIVE && kind != GGO_BEZIER)
        return GDI_ERROR;

    Glyph glyph;
    if (format & GGO_GLYPH_INDEX) {
        // Glyph indexes refer to the main face; fallbacks cannot be reached this way.
        if (ch >= UINT(m_face->glyphCount()))
            return GDI_ERROR;
        glyph = {m_face.get(), ch};
    } else {
        if (ch > 0x10FFFF)
            return GDI_ERROR;
        glyph = glyphFor(char32_t(ch));
    }

    const QTransform matrix = toQTransform(*mat);
    // Font units to upright device pixels, where a face without bold is emboldened, then
    // the escapement and the caller's matrix.
    const QTransform design = designTransform(*glyph.face, false);
    const QTransform turn = rotation(m_logFont.lfEscapement) * matrix;
    const bool embolden = isSyntheticBold(*glyph.face);
    NativeGlyphOutline outline;
    if (glyph.face->isTrueType()) {
        std::vector<OutlineContour> contours;
        // Quadratic contours are carried point by point instead of through a painter path, so that
        // GGO_NATIVE can be written from the curves the face itself has.
        if (!glyph.face->quadraticOutline(glyph.index, contours))
            return GDI_ERROR;
        for (OutlineContour& contour : contours)
            for (OutlinePoint& p : contour) {
                const QPointF q = design.map(QPointF(p.x, p.y));
                p.x = q.x();
                p.y = q.y();
            }
        if (embolden) {
            const double offset = boldOffset();
            // The same emboldening and shift as in glyphPath, done in upright pixels before the
            // turn; the two must stay in step, or outlines would differ from drawn text.
            GlyphEmboldener::embolden(contours, offset);
            for (OutlineContour& contour : contours)
                for (OutlinePoint& p : contour)
                    p.x += offset;
        }
        for (OutlineContour& contour : contours)
            for (OutlinePoint& p : contour) {
                const QPointF q = turn.map(QPointF(p.x, p.y));
                p.x = q.x();
                p.y = q.y();
            }
        outline = NativeGlyphOutline::fromQuadratic(contours);
        if (kind == GGO_BEZIER)
            outline = outline.toCubic();
    } else {
        // Other faces go through glyphPath, which already includes scale, slant and emboldening,
        // so only the turn remains. GGO_NATIVE and GGO_BEZIER get the same outline here.
        outline = NativeGlyphOutline::fromPath(turn.map(glyphPath(glyph)));
    }
    if (!outline.isWritable())
        return GDI_ERROR;

    GLYPHMETRICS gm{};
    // The advance is turned as a vector: with an escapement of 900 and the identity matrix, an
    // advance of 20 becomes the cell increment (0, 20).
    const QPointF increment = (rotation(m_logFont.lfEscapement) * matrix).map(QPointF(advanceOf(glyph), 0));
    gm.gmCellIncX = SHORT(std::clamp(roundToInt(increment.x()), -32768, 32767));
    gm.gmCellIncY = SHORT(std::clamp(roundToInt(increment.y()), -32768, 32767));
    if (outline.isEmpty()) {
        gm.gmBlackBoxX = 1;
        gm.gmBlackBoxY = 1;
        gm.gmptGlyphOrigin = POINT{0, 0};
    } else {
        // The origin is the box's upper left corner, y up. A box from 1.2 to 8.7 across and -0.3
        // to 11.2 up gives origin (1, 12) and size 8 by 13.
        const QRectF box = outline.toPath().boundingRect(); // y up: top() is the lowest edge
        const int left = int(std::floor(box.left()));
        const int right = int(std::ceil(box.right()));
        const int bottom = int(std::floor(box.top()));
        const int top = int(std::ceil(box.bottom()));
        gm.gmBlackBoxX = UINT(std::max(1, right - left));
        gm.gmBlackBoxY = UINT(std::max(1, top - bottom));
        gm.gmptGlyphOrigin = POINT{left, top};
    }
    if (metrics)
        *metrics = gm;

    if (kind == GGO_METRICS) {
        // Success is any value but GDI_ERROR; this is what a 1-bit bitmap of the black box
        // would take, rows padded to 32 bits.
        return ((gm.gmBlackBoxX + 31) / 32) * 4 * gm.gmBlackBoxY;
    }
    const DWORD size = outline.byteSize();
    // The size query comes after the metrics are stored, so a first call without a buffer yields
    // both and a second call can fetch the outline.
    if (bufferSize == 0 || !buffer)
        return size;
    if (bufferSize < size)
        return GDI_ERROR;
    outline.write(buffer);
    return size;
}

std::vector<int> GdiFont::glyphAdvances(QStringView glyphs) const
{
    std::vector<int> result(std::size_t(glyphs.size()), 0);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        // unitGlyph takes its index by reference, so it is given a copy.
        qsizetype at = i;
        result[std::size_t(i)] = advanceOf(unitGlyph(glyphs, at, true));
    }
    return result;
}

// Leaves i on the last unit it consumed, so the caller's own increment reaches the next character.
// Callers that need the glyph's position must save i first, as the positions belong to the first
// unit. A glyph index beyond the face becomes glyph 0.
GdiFont::Glyph GdiFont::unitGlyph(QStringView text, qsizetype& i, bool glyphIndices) const
{
    if (glyphIndices) {
        const std::uint32_t index = text[i].unicode();
        return {m_face.get(), index < std::uint32_t(m_face->glyphCount()) ? index : 0};
    }
    char32_t cp = text[i].unicode();
    if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        cp = QChar::surrogateToUcs4(char16_t(cp), text[++i].unicode());
    return glyphFor(cp);
}

// Gives the pen position before each unit, and the end position in total. Advances 10 and 12 with
// an extra of 1 give 0 and 11, total 24. When dx is given it replaces both advances and extra
// spacing, and must hold one entry per UTF-16 unit, low surrogates included.
std::vector<int> GdiFont::positions(QStringView text, int charExtra, const int* dx, int* total, bool glyphIndices) const
{
    const std::vector<int> adv = dx ? std::vector<int>() : glyphIndices ? glyphAdvances(text) : advances(text);
    std::vector<int> x(std::size_t(text.size()), 0);
    // The pen runs in 64 bits and is clamped only when stored, so one saturated position does not
    // distort later ones.
    std::int64_t pen = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = int(std::clamp<std::int64_t>(pen, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        pen += dx ? std::int64_t(dx[i]) : std::int64_t(adv[i]) + charExtra;
    }
    if (total)
        *total = int(std::clamp<std::int64_t>(pen, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return x;
}

void GdiFont::drawText(QPainter& painter, const QPointF& origin, QStringView text, const QColor& color,
                       int charExtra, const int* dx, bool glyphIndices, BoldGlyphs bold) const
{
    if (text.isEmpty())
        return;
    int total = 0;
    const std::vector<int> x = positions(text, charExtra, dx, &total, glyphIndices);

    // One glyph run per face; the raw fonts are made here, in the painting thread.
    struct Run {
        const FontFace* face;
        QRawFont raw;
        QList<quint32> glyphs;
        QList<QPointF> points;
    };
    std::vector<Run> runs;
    // Glyphs of faces emboldened here are filled as their outlines, so drawn text matches
    // the outlines and paths of the same font (y down, baseline at 0).
    QPainterPath emboldened;
    emboldened.setFillRule(Qt::WindingFill);
    // Kept as text, those glyphs get their plain outlines stroked as wide as the emboldening
    // (edges out by the offset each side), moved right by the offset as the emboldened ones are.
    QPainterPath boldStrokes;
    const double boldShift = boldOffset();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype at = i;
        const Glyph glyph = unitGlyph(text, i, glyphIndices);
        double shift = 0;
        if (isSyntheticBold(*glyph.face)) {
            // Filled glyphs are complete as outlines and skip the glyph run. Otherwise the stroke
            // only adds the thickening, and the glyph itself must still be drawn as text below.
            if (bold == BoldGlyphs::Filled) {
                const QPainterPath outline = glyphPath(glyph);
                if (!outline.isEmpty())
                    emboldened.addPath(QTransform(1, 0, 0, -1, x[std::size_t(at)], 0).map(outline));
                continue;
            }
            const QPainterPath outline = plainGlyphPath(glyph);
            if (!outline.isEmpty())
                boldStrokes.addPath(QTransform(1, 0, 0, -1, x[std::size_t(at)] + boldShift, 0).map(outline));
            shift = boldShift;
        }
        // Glyph indexes mean something only within their face, so each face gathers its own run,
        // wherever its glyphs stand in the text.
        auto run = std::find_if(runs.begin(), runs.end(), [&](const Run& r) { return r.face == glyph.face; });
        if (run == runs.end()) {
            QFont font = glyph.face->exactFont(m_emHeight);
            // Let Qt slant a face that lacks italic; a face with a bold style has it here, and
            // one emboldened here keeps its own weight.
            const bool boldFace = m_bold && !isSyntheticBold(*glyph.face);
            font.setWeight(boldFace ? QFont::Bold : QFont::Weight(std::clamp(glyph.face->metrics().weightClass, 1, 1000)));
            font.setItalic(m_italic);
            // setStyleStrategy replaces the whole strategy, so NoFontMerging is named along with
            // NoAntialias.
            if (m_logFont.lfQuality == NONANTIALIASED_QUALITY)
                font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::NoAntialias));
            runs.push_back({glyph.face, QRawFont::fromFont(font), {}, {}});
            run = runs.end() - 1;
        }
        run->glyphs.append(glyph.index);
        // Divided by the scale because the painter is stretched before the runs are drawn: pen 30
        // at scale 1.5 is stored as 20 and lands on 30 again.
        run->points.append(QPointF((x[std::size_t(at)] + shift) / m_scaleX, 0));
    }

    painter.save();
    painter.setPen(color);
    if (m_logFont.lfQuality == NONANTIALIASED_QUALITY)
        painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.translate(origin);
    // Positive painter angles turn clockwise on a y-down device, while the escapement is
    // counter-clockwise, hence the minus sign.
    painter.rotate(-(m_logFont.lfEscapement % 3600) / 10.0);
    // Both lines are drawn before the painter is stretched, since total already includes the
    // horizontal scale.
    if (m_logFont.lfUnderline)
        painter.fillRect(QRectF(0, m_underline.offset, total, m_underline.thickness), color);
    if (m_logFont.lfStrikeOut)
        painter.fillRect(QRectF(0, m_strikeOut.offset, total, m_strikeOut.thickness), color);
    if (!emboldened.isEmpty()) {
        // Path antialiasing follows the text setting, so emboldened glyphs match the smoothness of
        // their neighbours and stay hard-edged for a non-antialiased font.
        painter.setRenderHint(QPainter::Antialiasing, painter.testRenderHint(QPainter::TextAntialiasing));
        painter.fillPath(emboldened, color);
    }
    if (!boldStrokes.isEmpty()) {
        // The pen is centred on the outline, so a width of twice the shift moves the edge out by
        // the shift on each side, as the emboldening does.
        QPen pen(color, 2 * boldShift, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        // The emboldening moves a corner at most this many offsets (half pen widths).
        pen.setMiterLimit(GlyphEmboldener::kMiterLimit);
        painter.setRenderHint(QPainter::Antialiasing, painter.testRenderHint(QPainter::TextAntialiasing));
        painter.strokePath(boldStrokes, pen);
    }
    // Stretches only the glyph runs; the paths above were built with the scale already in them.
    painter.scale(m_scaleX, 1);
    for (Run& run : runs) {
        if (!run.raw.isValid())
            continue;
        QGlyphRun glyphRun;
        glyphRun.setRawFont(run.raw);
        glyphRun.setGlyphIndexes(run.glyphs);
        glyphRun.setPositions(run.points);
        painter.drawGlyphRun(QPointF(0, 0), glyphRun);
    }
    painter.restore();
}

QRectF GdiFont::glyphBounds(const Glyph& glyph) const
{
    // The face is part of the key because equal indexes in two faces are different glyphs.
    const std::pair<const FontFace*, std::uint32_t> key(glyph.face, glyph.index);
    {
        std::lock_guard<std::mutex> lock(m_boundsMutex);
        if (auto it = m_glyphBounds.find(key); it != m_glyphBounds.end())
            return it->second;
    }
    // Computed outside the lock, as outlines are slow to build. Two threads may work out the same
    // box; emplace keeps the first and both are equal.
    const QPainterPath path = glyphPath(glyph);
    const QRectF box = path.isEmpty() ? QRectF() : path.boundingRect();
    std::lock_guard<std::mutex> lock(m_boundsMutex);
    m_glyphBounds.emplace(key, box);
    return box;
}

QRectF GdiFont::textBounds(const QPointF& origin, QStringView text, int charExtra, const int* dx,
                           bool glyphIndices) const
{
    // A turned baseline takes the outlines themselves.
    if (m_logFont.lfEscapement % 3600 != 0)
        return textPath(origin, text, charExtra, dx, glyphIndices).boundingRect();
    const std::vector<int> x = positions(text, charExtra, dx, nullptr, glyphIndices);
    double left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype at = i;
        const QRectF box = glyphBounds(unitGlyph(text, i, glyphIndices));
        // Blank glyphs such as the space have a null box and must not stretch the result; a text
        // of nothing else gives a null rectangle.
        if (box.isNull())
            continue;
        // Glyph space is y up; the device is y down from the baseline.
        const double shift = origin.x() + x[std::size_t(at)];
        const double l = box.left() + shift, r = box.right() + shift;
        // The flip swaps the edges: the box's bottom() is its highest point. With the baseline at
        // 100, a glyph from -3 to 12 covers 88 to 103 on the device.
        const double t = origin.y() - box.bottom(), b = origin.y() - box.top();
        if (!any) {
            left = l, right = r, top = t, bottom = b;
            any = true;
            continue;
        }
        left = std::min(left, l);
        right = std::max(right, r);
        top = std::min(top, t);
        bottom = std::max(bottom, b);
    }
    return any ? QRectF(QPointF(left, top), QPointF(right, bottom)) : QRectF();
}

// Collects the glyph outlines alone; underline and strikeout are not part of the path, nor of
// textBounds.
QPainterPath GdiFont::textPath(const QPointF& origin, QStringView text, int charExtra, const int* dx,
                               bool glyphIndices) const
{
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    const std::vector<int> x = positions(text, charExtra, dx, nullptr, glyphIndices);
    // Glyph space is y up; the device is y down, turned by the escapement about the origin.
    QTransform place;
    // QTransform applies the later call to points first, so glyphs are turned about the baseline's
    // start and then moved to the origin.
    place.translate(origin.x(), origin.y());
    place.rotate(-(m_logFont.lfEscapement % 3600) / 10.0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype at = i;
        const QPainterPath glyph = glyphPath(unitGlyph(text, i, glyphIndices));
        if (glyph.isEmpty())
            continue;
        // The left factor acts first: the glyph is flipped and set at its pen position on a level
        // baseline, and only then turned and moved with the whole line.
        const QTransform t = QTransform(1, 0, 0, -1, x[std::size_t(at)], 0) * place;
        result.addPath(t.map(glyph));
    }
    return result;
}
