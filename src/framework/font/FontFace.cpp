/*
 * Loads a face by letting Qt choose a font for family and style, then parsing the raw sfnt tables
 * of that font. load() is the way in and keeps two process-wide caches behind one mutex;
 * loadTables() fills the members that the lookups later read without locking. Glyph outlines come
 * last: the first quadratic outline request sets up a reader under a once_flag, while faces
 * without a 'loca' table get their paths from QRawFont.
 */
#include "framework/font/FontFace.h"

#include "framework/font/FontFile.h"
#include "framework/font/NativeGlyphOutline.h"

#include <QFont>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <map>

namespace {

QFont::Weight qtWeight(int weightClass)
{
    // QFont weights run from 1 to 1000, so a value outside that range is brought to the nearest
    // end before the cast.
    return QFont::Weight(std::clamp(weightClass, 1, 1000));
}

} // namespace

std::shared_ptr<const FontFace> FontFace::load(const QString& family, bool bold, bool italic)
{
    // The mutex is held for the whole load, so two threads asking for the same face cannot both
    // build it. byRequest answers repeated questions; byIdentity lets different questions end in
    // one object.
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const FontFace>> byRequest;
    static std::map<QString, std::shared_ptr<const FontFace>> byIdentity;

    // Case-folded, so spellings that differ in case share an entry. Bold italic "Arial" gives
    // "arial|bi", the plain style "arial|ru".
    const QString key = family.toCaseFolded() + (bold ? QLatin1String("|b") : QLatin1String("|r"))
        + (italic ? QLatin1String("i") : QLatin1String("u"));
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = byRequest.find(key); it != byRequest.end())
        return it->second;

    QFont request(family);
    // Without this Qt may add glyphs from other families, and the tables read here describe one
    // face only.
    request.setStyleStrategy(QFont::NoFontMerging);
    request.setWeight(bold ? QFont::Bold : QFont::Normal);
    request.setItalic(italic);
    request.setPixelSize(64);
    request.setKerning(false);

    std::shared_ptr<FontFace> face(new FontFace);
    if (!face->loadTables(request)) {
        // The failure is remembered too: later requests find the null entry and return it without
        // asking Qt again.
        byRequest[key] = nullptr;
        return nullptr;
    }
    // A style the family lacks gives the face Qt falls back to; share that face.
    const QString identity = face->m_family.toCaseFolded() + QLatin1Char('|')
        + QString::number(face->m_metrics.weightClass) + QLatin1Char('|') + QString::number(face->m_metrics.italic)
        + QLatin1Char('|') + QString::number(face->m_glyphCount) + QLatin1Char('|')
        + QString::number(face->m_hmtx.size());
    // A reference into the map, so assigning to it stores the new face. If the identity is already
    // there, the face just loaded is dropped and the earlier one is handed out.
    std::shared_ptr<const FontFace>& shared = byIdentity[identity];
    if (!shared)
        shared = face;
    byRequest[key] = shared;
    return shared;
}

bool FontFace::loadTables(const QFont& request)
{
    const QRawFont raw = QRawFont::fromFont(request);
    if (!raw.isValid())
        return false;
    m_family = raw.familyName();

    m_head = SfntTable(raw.fontTable("head"));
    m_maxp = SfntTable(raw.fontTable("maxp"));
    const SfntTable hhea(raw.fontTable("hhea"));
    const SfntTable os2(raw.fontTable("OS/2"));
    const SfntTable post(raw.fontTable("post"));
    m_hmtx = SfntTable(raw.fontTable("hmtx"));
    m_charMap = SfntCharMap(SfntTable(raw.fontTable("cmap")));
    // These lengths cover the fixed offsets read from the three tables here and in readMetrics().
    // 'OS/2' and 'post' are left out because readMetrics() has defaults for them.
    if (!m_head.has(0, 54) || !m_maxp.has(0, 6) || !hhea.has(0, 36) || !m_charMap.isValid())
        return false;

    if (!readMetrics(m_head, hhea, os2, post, m_metrics))
        return false;
    m_glyphCount = m_maxp.u16(4);
    // A full metric takes 4 bytes, advance and side bearing. The count is cut to what 'hmtx'
    // really holds: if 'hhea' says 500 but the table has 400 bytes, 100 is used, and
    // advanceUnits() stays inside the table.
    m_hMetricCount = int(std::min<std::int64_t>(hhea.u16(34), m_hmtx.size() / 4));
    if (m_glyphCount == 0 || m_hMetricCount == 0)
        return false;

    m_loca = SfntTable(raw.fontTable("loca"));
    // 'loca' indexes the 'glyf' table, and a CFF face has neither, so its presence decides which
    // outline route is taken.
    m_trueType = !m_loca.isEmpty();
    return true;
}

bool FontFace::readMetrics(const SfntTable& head, const SfntTable& hhea, const SfntTable& os2, const SfntTable& post,
                           Metrics& m)
{
    m = Metrics();
    if (!head.has(0, 54) || !hhea.has(0, 36))
        return false;
    m.unitsPerEm = head.u16(18);
    if (m.unitsPerEm < 16 || m.unitsPerEm > 16384)
        return false;
    m.hheaAscent = hhea.s16(4);
    // The table stores the descent as negative below the baseline; the sign is turned so that -200
    // becomes 200, like winDescent.
    m.hheaDescent = -hhea.s16(6);
    m.lineGap = hhea.s16(8);
    m.maxAdvance = hhea.u16(10);
    m.italic = (head.u16(44) & 0x0002) != 0;
    if (os2.has(0, 78)) {
        const int version = os2.u16(0);
        m.avgCharWidth = os2.s16(2);
        m.weightClass = os2.u16(4);
        m.strikeoutSize = os2.s16(26);
        m.strikeoutPosition = os2.s16(28);
        // 0x0201 tests the italic and oblique bits of the style flags, so either one, or the
        // italic bit in 'head', makes the face italic.
        m.italic = m.italic || (os2.u16(62) & 0x0201) != 0;
        m.firstChar = os2.u16(64);
        m.lastChar = os2.u16(66);
        m.winAscent = os2.u16(74);
        m.winDescent = os2.u16(76);
        if (version >= 2 && os2.has(0, 96)) {
            m.defaultChar = os2.u16(90);
            m.breakChar = os2.u16(92);
        }
    }
    // The cell height must not be zero. The 'hhea' values step in first, and if they give nothing
    // either, the em is split four to one: 1000 units give 800 above and 200 below.
    if (m.winAscent + m.winDescent <= 0) {
        m.winAscent = std::max(0, m.hheaAscent);
        m.winDescent = std::max(0, m.hheaDescent);
    }
    if (m.winAscent + m.winDescent <= 0) {
        m.winAscent = m.unitsPerEm * 4 / 5;
        m.winDescent = m.unitsPerEm - m.winAscent;
    }
    if (m.avgCharWidth <= 0)
        m.avgCharWidth = std::max(1, m.maxAdvance / 2);
    if (m.weightClass < 1 || m.weightClass > 1000)
        m.weightClass = 400;
    if (post.has(0, 16)) {
        m.underlinePosition = post.s16(8);
        m.underlineThickness = post.s16(10);
        m.fixedPitch = post.u32(12) != 0;
    }
    // Order matters from here: the strikeout size falls back to the underline thickness, which
    // must have its own default by then. With 1000 units per em and no usable values, the
    // thickness is 50, the underline sits at -100 and the strikeout at 300.
    if (m.underlineThickness <= 0)
        m.underlineThickness = std::max(1, m.unitsPerEm / 20);
    if (m.underlinePosition == 0)
        m.underlinePosition = -m.unitsPerEm / 10;
    if (m.strikeoutSize <= 0)
        m.strikeoutSize = m.underlineThickness;
    if (m.strikeoutPosition <= 0)
        m.strikeoutPosition = m.unitsPerEm * 3 / 10;
    return true;
}

std::uint32_t FontFace::glyphIndex(char32_t codePoint) const
{
    const std::uint32_t g = m_charMap.glyphIndex(codePoint);
    // A damaged character map can name a glyph past the end of the face; it is treated as the
    // missing glyph.
    return g < std::uint32_t(m_glyphCount) ? g : 0;
}

int FontFace::advanceUnits(std::uint32_t glyph) const
{
    // Glyphs past the last full metric share its advance, as in a fixed-pitch face that stores
    // one. With 3 metrics, glyph 10 reads entry 2 at byte 8. m_hMetricCount is at least 1 after
    // loading, so the index is not negative.
    const std::int64_t i = std::min<std::int64_t>(glyph, m_hMetricCount - 1);
    return m_hmtx.u16(i * 4);
}

QFont FontFace::exactFont(int pixelSize) const
{
    QFont font(m_family);
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setWeight(qtWeight(m_metrics.weightClass));
    font.setItalic(m_metrics.italic);
    font.setPixelSize(std::max(1, pixelSize));
    font.setKerning(false);
    return font;
}

const TrueTypeGlyphReader& FontFace::glyphReader() const
{
    // The glyph table is large (megabytes for a Chinese face): it is read from the face's file
    // a glyph at a time, so only the glyphs asked for come into memory. A face whose file
    // cannot be found that way has its table copied on the first outline asked for.
    std::call_once(m_glyphOnce, [this] {
        int faceIndex = 0;
        m_file = FontFile::locate(m_family, m_head, &faceIndex);
        std::int64_t offset = 0, length = 0;
        if (m_file && m_file->tableRange(faceIndex, "glyf", &offset, &length) && length > 0) {
            // The reader asks for offsets relative to 'glyf', and the lambda adds where the table
            // starts in the file. It captures the file by shared pointer, so the descriptor stays
            // open while the reader can still call it.
            m_glyphs = TrueTypeGlyphReader(m_head, m_maxp, m_loca, length,
                                           [file = m_file, offset](std::int64_t at, std::int64_t n) {
                                               return file->read(offset + at, n);
                                           });
            return;
        }
        m_file.reset();
        SfntTable glyf;
        const QRawFont raw = QRawFont::fromFont(exactFont(64));
        // Qt may answer with a different family; its glyph data would not fit this face's 'loca',
        // so the table is left empty then.
        if (raw.isValid() && raw.familyName().compare(m_family, Qt::CaseInsensitive) == 0)
            glyf = SfntTable(raw.fontTable("glyf"));
        m_glyphs = TrueTypeGlyphReader(m_head, m_maxp, m_loca, std::move(glyf));
    });
    return m_glyphs;
}

bool FontFace::quadraticOutline(std::uint32_t glyph, std::vector<OutlineContour>& contours) const
{
    contours.clear();
    if (!m_trueType)
        return false;
    return glyphReader().readOutline(glyph, contours);
}

QPainterPath FontFace::pathOutline(std::uint32_t glyph) const
{
    if (m_trueType) {
        std::vector<OutlineContour> contours;
        if (!quadraticOutline(glyph, contours))
            return {};
        return NativeGlyphOutline::fromQuadratic(contours).toPath();
    }
    if (glyph >= std::uint32_t(m_glyphCount))
        return {};
    // Asked at one pixel per font unit, so the path comes back in font units (y down).
    const QRawFont raw = QRawFont::fromFont(exactFont(m_metrics.unitsPerEm));
    if (!raw.isValid())
        return {};
    // Turns y from down to up, as the quadratic route gives it: (100, -700) becomes (100, 700).
    QPainterPath path = QTransform(1, 0, 0, -1, 0, 0).map(raw.pathForGlyph(glyph));
    path.setFillRule(Qt::WindingFill);
    return path;
}
