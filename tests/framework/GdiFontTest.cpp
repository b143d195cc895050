// Fonts as GDI selects them, on the installed faces: face mapping, text metrics, advance
// widths and extents, ABC widths, glyph outlines in the native form, drawing, and use
// from two threads at once.
#include "framework/font/FontFaceTable.h"
#include "framework/font/GdiFont.h"
#include "framework/font/NativeGlyphOutline.h"

#include "support/TestPaths.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <set>
#include <thread>

namespace {

// The sample for the Chinese outline test, which goes through it one QChar at a time. That works
// only while each character is a single UTF-16 unit, so a character outside the basic plane must
// not be added here.
const QString kChinese = QStringLiteral("中文字");

// Everything not passed in stays zero, so a caller that wants italic, underline, a width, an
// escapement or a pitch and family sets that field on the returned structure before creating the
// font.
LOGFONTW logFont(const QString& face, LONG height, LONG weight = FW_NORMAL, BYTE charSet = DEFAULT_CHARSET)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = charSet;
    // LF_FACESIZE counts the terminating zero, so at most 31 units are copied and a longer name is
    // cut. The terminator itself comes from the zeroed structure above.
    const qsizetype n = std::min<qsizetype>(face.size(), LF_FACESIZE - 1);
    for (qsizetype i = 0; i < n; ++i)
        lf.lfFaceName[i] = face[i].unicode();
    return lf;
}

// The short way to a font for tests that need only face, height, weight and character set. Tests
// that set further LOGFONTW fields call logFont and GdiFont::create themselves.
std::shared_ptr<const GdiFont> fontFor(const QString& face, LONG height, LONG weight = FW_NORMAL,
                                       BYTE charSet = DEFAULT_CHARSET)
{
    return GdiFont::create(logFont(face, height, weight, charSet));
}

// The native outline read the way a Windows program reads it: the records through the
// Windows structures, quadratic records with their implied midpoints.
struct Decoded {
    // Stays false until every byte has been read as whole polygons, so a test must check it before
    // it trusts the path.
    bool ok = false;
    QPainterPath path;
    // The record types met, collected over all polygons. Tests use it to tell quadratic outlines
    // from cubic ones, which the finished path no longer shows.
    std::set<WORD> types;
    int polygons = 0;
};

// POINTFX holds 16.16 fixed-point numbers, a whole part and a fraction in 65536ths, so the
// conversion to double loses nothing.
QPointF fx(const POINTFX& p)
{
    return QPointF(FixedToDouble(p.x), FixedToDouble(p.y));
}

// Walks the polygons by their own byte counts. A bad header returns at once with ok false and the
// path read so far. Empty input gives ok true with an empty path, which is the right answer for a
// space. The "error" bytes of nativeOutline are shorter than one header, so they come out as not
// ok.
Decoded decode(const QByteArray& bytes)
{
    Decoded d;
    // Qt paths default to odd-even filling, which would leave holes where two strokes of a glyph
    // overlap. Glyph contours are meant to be filled by winding.
    d.path.setFillRule(Qt::WindingFill);
    std::size_t offset = 0;
    const std::size_t size = std::size_t(bytes.size());
    while (offset < size) {
        TTPOLYGONHEADER header;
        if (size - offset < sizeof header)
            return d;
        // Copied out rather than cast, because a byte array promises neither the alignment nor the
        // type that reading through a structure pointer needs.
        std::memcpy(&header, bytes.constData() + offset, sizeof header);
        // cb counts the header and all its curve records. A value below the header size could
        // leave the loop standing still, with cb 0 for ever, and one above the remaining bytes
        // would carry offset past the end.
        if (header.dwType != TT_POLYGON_TYPE || header.cb < sizeof header || header.cb > size - offset)
            return d;
        ++d.polygons;
        d.path.moveTo(fx(header.pfxStart));
        std::size_t at = offset + sizeof header;
        // Curve records follow each other without padding: two bytes of type, two of count, then
        // eight for each point. The polygon's cb, not a record count, says where they stop.
        while (at < offset + header.cb) {
            WORD type, count;
            std::memcpy(&type, bytes.constData() + at, 2);
            std::memcpy(&count, bytes.constData() + at + 2, 2);
            std::vector<QPointF> pts(count);
            for (WORD i = 0; i < count; ++i) {
                POINTFX p;
                std::memcpy(&p, bytes.constData() + at + 4 + 8 * i, sizeof p);
                pts[i] = fx(p);
            }
            d.types.insert(type);
            if (type == TT_PRIM_LINE) {
                for (const QPointF& p : pts)
                    d.path.lineTo(p);
            } else if (type == TT_PRIM_QSPLINE) {
                // All points but the last are control points, and the curve passes through the
                // midpoint between two neighbouring ones. With points p0, p1, p2 the first curve
                // has control p0 and ends at (p0 + p1) / 2, and the second has control p1 and ends
                // at p2 itself. A count of 2 gives a single curve.
                for (int i = 0; i + 1 < count; ++i) {
                    const QPointF end = i + 2 == count ? pts[i + 1] : (pts[i] + pts[i + 1]) / 2;
                    d.path.quadTo(pts[i], end);
                }
            } else if (type == TT_PRIM_CSPLINE) {
                // Cubic points come in threes, two controls and an end, with no implied points: a
                // count of 6 makes two curves.
                for (int i = 0; i + 2 < count; i += 3)
                    d.path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
            }
            // Four bytes of type and count plus eight for each point, so a record of 3 points
            // takes 28 bytes.
            at += 4 + 8 * std::size_t(count);
        }
        // The format doesn't repeat the start point, so a contour whose last record ends elsewhere
        // gets its final straight side here.
        d.path.closeSubpath();
        offset += header.cb;
    }
    d.ok = true;
    return d;
}

// Asks twice, as Windows programs do: first without a buffer for the size, then with one of
// exactly that size. A failure of either call, or a second call that reports another size, gives
// the text "error". An empty array is no failure but a glyph without ink, and then only the first
// call is made.
QByteArray nativeOutline(const GdiFont& font, UINT ch, GLYPHMETRICS& gm, UINT format = GGO_NATIVE,
                         const MAT2& mat = IdentityMat2())
{
    const DWORD size = font.GetGlyphOutline(ch, format, &gm, 0, nullptr, &mat);
    if (size == GDI_ERROR)
        return QByteArray("error");
    QByteArray bytes(qsizetype(size), '\0');
    if (size > 0 && font.GetGlyphOutline(ch, format, &gm, size, bytes.data(), &mat) != size)
        return QByteArray("error");
    return bytes;
}

// The black box GDI would report for an outline (y up).
struct Box {
    // left and top give the upper left corner relative to the glyph origin, with top counted
    // upwards from the baseline, so they compare directly with gmptGlyphOrigin.
    int left, top, width, height;
};
// Rounds outwards to whole pixels. An outline from x 3.2 to 9.5 and y -1.5 to 8.1 gives left 3,
// right 10, bottom -2 and top 9, so the box is {3, 9, 7, 11}.
Box blackBox(const QPainterPath& path)
{
    const QRectF r = path.boundingRect();
    const int left = int(std::floor(r.left())), right = int(std::ceil(r.right()));
    // QRectF takes y as growing downwards, so its top() is the smallest y. In an outline with y up
    // that is the bottom edge, hence the crossed names.
    const int bottom = int(std::floor(r.top())), top = int(std::ceil(r.bottom()));
    return {left, top, right - left, top - bottom};
}

} // namespace

// Each name is checked twice, on the table's own answer and on a font made from it, so a font that
// bypassed the table would fail. The rows also show that case is ignored, that the reported name
// takes the table's spelling ("mingliu" comes back as "MingLiU") and that a leading @ is dropped.
TEST(FontFaceTable, WindowsNamesMapToTheInstalledStandIns)
{
    // family is the face that supplies the glyphs, while reported is the name a program reads
    // back. They differ on purpose, since a program that asked for Arial expects to be told Arial.
    // In charSet, 136 is CHINESEBIG5_CHARSET and 0 is ANSI_CHARSET.
    struct Case {
        QString face;
        QString family;
        QString reported;
        BYTE charSet;
    };
    const Case cases[] = {
        {QStringLiteral("新細明體"), QStringLiteral("AR PL UMing TW"), QStringLiteral("新細明體"), 136},
        {QStringLiteral("細明體"), QStringLiteral("AR PL UMing TW"), QStringLiteral("細明體"), 136},
        {QStringLiteral("PMingLiU"), QStringLiteral("AR PL UMing TW"), QStringLiteral("PMingLiU"), 136},
        {QStringLiteral("mingliu"), QStringLiteral("AR PL UMing TW"), QStringLiteral("MingLiU"), 136},
        {QStringLiteral("@新細明體"), QStringLiteral("AR PL UMing TW"), QStringLiteral("新細明體"), 136},
        {QStringLiteral("標楷體"), QStringLiteral("AR PL UKai TW"), QStringLiteral("標楷體"), 136},
        {QStringLiteral("DFKai-SB"), QStringLiteral("AR PL UKai TW"), QStringLiteral("DFKai-SB"), 136},
        {QStringLiteral("MS Shell Dlg"), QStringLiteral("Noto Sans CJK TC"), QStringLiteral("MS Shell Dlg"), 136},
        {QStringLiteral("System"), QStringLiteral("Noto Sans CJK TC"), QStringLiteral("System"), 136},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), 0},
        {QStringLiteral("Ms Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("MS Sans Serif"), 0},
        {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Tahoma"), 0},
        {QStringLiteral("Verdana"), QStringLiteral("Liberation Sans"), QStringLiteral("Verdana"), 0},
        {QStringLiteral("TIMES NEW ROMAN"), QStringLiteral("Liberation Serif"), QStringLiteral("Times New Roman"), 0},
        {QStringLiteral("Georgia"), QStringLiteral("Liberation Serif"), QStringLiteral("Georgia"), 0},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"), 0},
        // An installed family is used under its own name.
        {QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Serif"), 0},
    };
    for (const Case& k : cases) {
        const auto r = FontFaceTable::resolve(k.face, DEFAULT_CHARSET, 0);
        EXPECT_EQ(r.installedFamily, k.family) << k.face.toStdString();
        EXPECT_EQ(r.faceName, k.reported) << k.face.toStdString();
        EXPECT_EQ(r.charSet, k.charSet) << k.face.toStdString();
        const auto font = fontFor(k.face, -20);
        EXPECT_EQ(font->installedFamily(), k.family) << k.face.toStdString();
        EXPECT_EQ(font->faceName(), k.reported) << k.face.toStdString();
    }
}

// With a name the table doesn't know, the character set decides first and the family or pitch
// second. Big5 leads to a Chinese face whatever the name, while ANSI picks among roman, fixed
// pitch and swiss, with Arial when no family is given.
TEST(FontFaceTable, UnknownFacesFollowTheCharacterSetAndFamily)
{
    struct Case {
        const char* why;
        QString face;
        BYTE charSet;
        BYTE pitchAndFamily;
        QString reported;
    };
    const Case cases[] = {
        {"Big5 asks for Ming", QStringLiteral("No Such Face"), CHINESEBIG5_CHARSET, 0, QStringLiteral("新細明體")},
        {"Big5 script asks for Kai", QStringLiteral("No Such Face"), CHINESEBIG5_CHARSET, FF_SCRIPT,
         QStringLiteral("標楷體")},
        {"no set and no family: the system's Ming", QString(), DEFAULT_CHARSET, 0, QStringLiteral("新細明體")},
        {"Latin roman", QStringLiteral("Old Style"), ANSI_CHARSET, FF_ROMAN | VARIABLE_PITCH,
         QStringLiteral("Times New Roman")},
        {"Latin fixed pitch", QStringLiteral("Teletype"), ANSI_CHARSET, FIXED_PITCH, QStringLiteral("Courier New")},
        {"Latin swiss", QStringLiteral("Grotesk"), ANSI_CHARSET, FF_SWISS, QStringLiteral("Arial")},
        {"Latin, no family", QStringLiteral("Whatever"), ANSI_CHARSET, 0, QStringLiteral("Arial")},
    };
    for (const Case& k : cases) {
        LOGFONTW lf = logFont(k.face, -20, FW_NORMAL, k.charSet);
        // logFont leaves this field zero, meaning no preference, so it is set here before the font
        // is created. The low bits hold the pitch and the high four bits the family.
        lf.lfPitchAndFamily = k.pitchAndFamily;
        EXPECT_EQ(GdiFont::create(lf)->faceName(), k.reported) << k.why;
    }
}

TEST(FontFaceTable, QFontsAskedForWindowsNamesGetTheSameFaces)
{
    // Comes before the first QFont below, so that the Windows names are known to Qt when those
    // fonts are matched.
    FontFaceTable::install();
    struct Case {
        QString face, family;
    };
    const Case cases[] = {
        {QStringLiteral("新細明體"), QStringLiteral("AR PL UMing TW")},
        {QStringLiteral("細明體"), QStringLiteral("AR PL UMing TW")},
        {QStringLiteral("標楷體"), QStringLiteral("AR PL UKai TW")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
    };
    for (const Case& k : cases) {
        QFont font(k.face);
        font.setPixelSize(20);
        // QFontInfo reports the family that was matched. QFont::family() would only repeat the
        // name asked for, and the test would learn nothing.
        EXPECT_EQ(QFontInfo(font).family(), k.family) << k.face.toStdString();
    }
}

// A negative lfHeight asks for the height of the em square, a positive one for the whole cell,
// which also holds the internal leading. Arial at -100 therefore has a cell of 112 pixels with 12
// of leading, while at 100 the cell itself is about 100 pixels and the em is smaller.
TEST(GdiFont, HeightsFollowTheSignOfLfHeight)
{
    const QString faces[] = {QStringLiteral("新細明體"), QStringLiteral("標楷體"), QStringLiteral("微軟正黑體"),
                             QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier New")};
    for (const QString& face : faces) {
        for (LONG h : {-100, -12, -13, -37, -1, 100, 16, 33, 250}) {
            const auto font = fontFor(face, h);
            const TEXTMETRICW& tm = font->textMetrics();
            const std::string what = face.toStdString() + " " + std::to_string(h);
            // This must be exact, since programs place lines by either sum. Ascent and descent are
            // each whole pixels, so the rounding error shows up in the comparison with the asked
            // height instead, which is why the checks below allow one pixel.
            EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << what;
            EXPECT_GE(tm.tmInternalLeading, 0) << what;
            if (h < 0) {
                EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, -h, 1) << what;
                // Unlike the metrics, the em height carries no rounding: what was asked for with a
                // minus sign is what the font is scaled to.
                EXPECT_EQ(font->emHeight(), -h) << what;
            } else {
                EXPECT_NEAR(tm.tmHeight, h, 1) << what;
            }
        }
        const TEXTMETRICW& byDefault = fontFor(face, 0)->textMetrics();
        EXPECT_NEAR(byDefault.tmHeight, 16, 1) << face.toStdString() << ": lfHeight 0 is a 16-pixel cell";
    }
    // Extreme requests are clamped, not overflowed.
    for (LONG h : {LONG(-2147483647 - 1), LONG(2147483647), LONG(-100000)}) {
        const TEXTMETRICW& tm = fontFor(QStringLiteral("Arial"), h)->textMetrics();
        EXPECT_GT(tm.tmHeight, 0);
        EXPECT_LE(tm.tmHeight, 3 * 16384);
    }
}

TEST(GdiFont, TextMetricsCarryTheFontsFlagsAndFaceData)
{
    const auto arial = fontFor(QStringLiteral("Arial"), -100);
    const TEXTMETRICW& a = arial->textMetrics();
    // The Liberation metrics at 100 pixels: ascent 1854 and descent 434 of 2048 units.
    EXPECT_EQ(a.tmAscent, 91);
    // 434 of 2048 units at 100 pixels is 21.19, which rounds to 21. In the same way 1854 units
    // make 90.53, and so the ascent of 91.
    EXPECT_EQ(a.tmDescent, 21);
    // The cell is 91 + 21 = 112 pixels high and the em is 100, which leaves 12.
    EXPECT_EQ(a.tmInternalLeading, 12);
    EXPECT_EQ(a.tmExternalLeading, 3);
    EXPECT_EQ(a.tmAveCharWidth, 58);
    EXPECT_EQ(a.tmWeight, FW_NORMAL);
    EXPECT_EQ(a.tmItalic, 0);
    EXPECT_EQ(a.tmCharSet, ANSI_CHARSET);
    // TMPF_FIXED_PITCH is set here although Arial is proportional: Windows defines the bit the
    // wrong way round, so set means variable pitch.
    EXPECT_EQ(a.tmPitchAndFamily, FF_SWISS | TMPF_TRUETYPE | TMPF_VECTOR | TMPF_FIXED_PITCH);
    EXPECT_EQ(a.tmDigitizedAspectX, 96);
    EXPECT_EQ(a.tmBreakChar, u' ');

    const TEXTMETRICW& courier = fontFor(QStringLiteral("Courier New"), -20)->textMetrics();
    EXPECT_EQ(courier.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the bit is clear for a fixed pitch";
    // The mask keeps the four family bits and drops the pitch, vector and TrueType bits below
    // them.
    EXPECT_EQ(courier.tmPitchAndFamily & 0xF0, FF_MODERN);
    EXPECT_EQ(courier.tmAveCharWidth, courier.tmMaxCharWidth);

    LOGFONTW lf = logFont(QStringLiteral("新細明體"), -24, FW_BOLD, CHINESEBIG5_CHARSET);
    // The request uses 1 for its flags, yet the metrics must report 0xFF below, so the values
    // can't simply be copied from the request.
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    const TEXTMETRICW& ming = GdiFont::create(lf)->textMetrics();
    EXPECT_EQ(ming.tmWeight, FW_BOLD);
    EXPECT_EQ(ming.tmItalic, 0xFF);
    EXPECT_EQ(ming.tmUnderlined, 0xFF);
    EXPECT_EQ(ming.tmStruckOut, 0xFF);
    EXPECT_EQ(ming.tmCharSet, CHINESEBIG5_CHARSET);
    EXPECT_NE(ming.tmPitchAndFamily & TMPF_TRUETYPE, 0);

    // A set that the face covers is reported as asked; one that it doesn't cover is replaced by
    // the face's own. So Ming keeps ANSI but turns Shift-JIS into Big5, and Arial keeps the East
    // European set but turns Big5 into ANSI.
    struct CharSetCase {
        QString face;
        BYTE asked, got;
    };
    const CharSetCase sets[] = {
        {QStringLiteral("新細明體"), DEFAULT_CHARSET, CHINESEBIG5_CHARSET},
        {QStringLiteral("新細明體"), ANSI_CHARSET, ANSI_CHARSET},
        {QStringLiteral("新細明體"), SHIFTJIS_CHARSET, CHINESEBIG5_CHARSET},
        {QStringLiteral("Arial"), DEFAULT_CHARSET, ANSI_CHARSET},
        {QStringLiteral("Arial"), EASTEUROPE_CHARSET, EASTEUROPE_CHARSET},
        {QStringLiteral("Arial"), CHINESEBIG5_CHARSET, ANSI_CHARSET},
    };
    for (const CharSetCase& k : sets)
        EXPECT_EQ(fontFor(k.face, -20, FW_NORMAL, k.asked)->textMetrics().tmCharSet, k.got)
            << k.face.toStdString() << " " << int(k.asked);
}

// Four ways of measuring must agree to the pixel: the list of advances, the single advance,
// GetCharWidth32 and the extent. Programs mix them when they lay out text, and one pixel of
// difference per character would add up along a line.
TEST(GdiFont, ExtentsAreTheSumOfTheAdvances)
{
    const QString mixed = QStringLiteral("ABC中文字, xyz 標楷體 Wij!");
    for (const QString& face : {QStringLiteral("新細明體"), QStringLiteral("標楷體"), QStringLiteral("Arial"),
                                QStringLiteral("Times New Roman"), QStringLiteral("微軟正黑體")}) {
        const auto font = fontFor(face, -33);
        const std::vector<int> adv = font->advances(mixed);
        // There is one entry per UTF-16 unit, so the list can be indexed with string positions.
        // This is an ASSERT because the loop below would otherwise read past the end.
        ASSERT_EQ(adv.size(), std::size_t(mixed.size()));
        int sum = 0;
        for (qsizetype i = 0; i < mixed.size(); ++i) {
            EXPECT_EQ(adv[std::size_t(i)], font->charAdvance(mixed[i].unicode()));
            // Starts at a width no character here has, so a call that returned true without
            // writing its result would be noticed.
            INT w = -1;
            ASSERT_TRUE(font->GetCharWidth32(mixed[i].unicode(), mixed[i].unicode(), &w));
            EXPECT_EQ(w, adv[std::size_t(i)]);
            sum += adv[std::size_t(i)];
        }
        const CSize extent = font->GetTextExtentPoint32(mixed);
        EXPECT_EQ(extent.cx, sum) << face.toStdString();
        EXPECT_EQ(extent.cy, font->textMetrics().tmHeight);
        // The extra space is added after every character, the last included. The text has 20
        // units, so 3 extra pixels widen it by 60.
        EXPECT_EQ(font->GetTextExtentPoint32(mixed, 3).cx, sum + 3 * int(mixed.size()));
        EXPECT_EQ(font->GetTextExtentPoint32(QString()).cx, 0);
        const std::vector<int> partial = font->partialExtents(mixed, 2);
        EXPECT_EQ(partial.back(), sum + 2 * int(mixed.size()));
        // Partial extents are running totals that include the extra space: after three characters
        // that is three advances plus 3 * 2 = 6.
        EXPECT_EQ(partial[2], adv[0] + adv[1] + adv[2] + 6);
    }
}

TEST(GdiFont, AdvancesMatchTheFacesOwnWidthsAndFallBackToMing)
{
    // Our table against the advances Qt reads for the same glyphs, rounded.
    const QString sample = QStringLiteral("AaBbWwMm il.,!中文字國體");
    for (const QString& face : {QStringLiteral("新細明體"), QStringLiteral("標楷體"), QStringLiteral("Arial"),
                                QStringLiteral("Courier New"), QStringLiteral("微軟正黑體")}) {
        const auto font = fontFor(face, -40);
        // The QFont is made from the installed family, not the Windows name, so Qt reads the same
        // font file that our table was read from.
        QFont qf(font->installedFamily());
        qf.setPixelSize(40);
        // Without this Qt would take missing characters from other fonts. With it a missing
        // character has glyph index 0, which the loop relies on to skip it.
        qf.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(qf);
        ASSERT_TRUE(raw.isValid());
        const QList<quint32> glyphs = raw.glyphIndexesForString(sample);
        // Design metrics are the unhinted, fractional widths of the font file. Hinted ones may
        // already be rounded and would hide the rounding that is being compared.
        const QList<QPointF> qtAdvances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        for (qsizetype i = 0; i < sample.size(); ++i) {
            if (glyphs[i] == 0)
                continue; // not in this face: checked below
            // Our advances are whole pixels, so rounding may move them by up to half a pixel. The
            // tiny addition keeps an exact half from failing through floating-point error.
            EXPECT_NEAR(font->charAdvance(sample[i].unicode()), qtAdvances[i].x(), 0.5 + 1e-9)
                << face.toStdString() << " '" << QString(sample[i]).toStdString() << "'";
        }
    }
    // Latin faces borrow Chinese characters from the Ming face at the same em height.
    const auto arial = fontFor(QStringLiteral("Arial"), -100);
    const auto ming = fontFor(QStringLiteral("新細明體"), -100);
    for (char16_t c : {u'中', u'文', u'字', u'，'})
        EXPECT_EQ(arial->charAdvance(c), ming->charAdvance(c));
    // A full-width character is as wide as its em, which shows that the borrowed face is scaled to
    // Arial's em height and not to its 112-pixel cell.
    EXPECT_EQ(arial->charAdvance(u'中'), 100);
    GLYPHMETRICS fromArial{}, fromMing{};
    EXPECT_EQ(nativeOutline(*arial, u'中', fromArial), nativeOutline(*ming, u'中', fromMing));
}

// The string has four units: a, the two halves of U+20000, and b. The whole advance belongs to
// index 1 and index 2 is zero, so a sum over all units still counts the character once.
TEST(GdiFont, SurrogatePairsAdvanceOnceOnTheirFirstUnit)
{
    const auto font = fontFor(QStringLiteral("新細明體"), -30);
    const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U00020000") + QStringLiteral("b");
    ASSERT_EQ(text.size(), 4);
    const std::vector<int> adv = font->advances(text);
    EXPECT_EQ(adv[2], 0);
    // charAdvance takes a full code point, so a character outside the basic plane can be asked for
    // directly, without its two halves.
    EXPECT_EQ(adv[1], font->charAdvance(0x20000));
    EXPECT_EQ(font->GetTextExtentPoint32(text).cx, adv[0] + adv[1] + adv[3]);
    // A lone surrogate is measured as a missing character, not paired with its neighbour.
    const QString lone = QString(QChar(0xD840)) + QStringLiteral("b");
    // 0xD840 is a first half, but 'b' is not a second half, so 'b' must keep its own advance
    // instead of the zero that the second unit of a pair gets.
    EXPECT_EQ(font->advances(lone)[1], font->charAdvance(u'b'));
}

TEST(GdiFont, WidthScalesHorizontally)
{
    const auto natural = fontFor(QStringLiteral("Arial"), -50);
    LOGFONTW lf = logFont(QStringLiteral("Arial"), -50);
    // lfWidth is the average character width wanted, so the horizontal scale is its ratio to the
    // natural average. Twice the average makes everything twice as wide, while the height still
    // comes from lfHeight alone.
    lf.lfWidth = natural->textMetrics().tmAveCharWidth * 2;
    const auto wide = GdiFont::create(lf);
    EXPECT_EQ(wide->textMetrics().tmAveCharWidth, lf.lfWidth);
    EXPECT_EQ(wide->textMetrics().tmHeight, natural->textMetrics().tmHeight);
    // The string has 13 characters and each advance is rounded by itself, once at the natural
    // width and once at the double, so one pixel per character is allowed.
    EXPECT_NEAR(wide->GetTextExtentPoint32(QStringLiteral("Width scaling")).cx,
                2 * natural->GetTextExtentPoint32(QStringLiteral("Width scaling")).cx, 13);
    GLYPHMETRICS n{}, w{};
    const MAT2 id = IdentityMat2();
    natural->GetGlyphOutline(u'H', GGO_METRICS, &n, 0, nullptr, &id);
    wide->GetGlyphOutline(u'H', GGO_METRICS, &w, 0, nullptr, &id);
    // Both boxes are rounded outwards to whole pixels, and doubling the natural one doubles its
    // rounding too, hence the two pixels of room.
    EXPECT_NEAR(double(w.gmBlackBoxX), 2.0 * n.gmBlackBoxX, 2);
    EXPECT_EQ(w.gmBlackBoxY, n.gmBlackBoxY);
}

// Each outline is decoded and boxed by this test's own code and then compared with the metrics
// from the same call, so the records and the numbers can't drift apart. The limits on size and
// position catch an error of scale, which would leave the two in agreement.
TEST(GdiFont, ChineseOutlinesAreQuadraticAndAgreeWithTheirMetrics)
{
    for (const QString& face : {QStringLiteral("細明體"), QStringLiteral("標楷體"), QStringLiteral("新細明體")}) {
        const auto font = fontFor(face, -100);
        ASSERT_TRUE(font->hasQuadraticOutlines()) << face.toStdString();
        for (QChar c : kChinese) {
            const std::string what = face.toStdString() + " " + QString(c).toStdString();
            GLYPHMETRICS gm{};
            const QByteArray bytes = nativeOutline(*font, c.unicode(), gm);
            ASSERT_NE(bytes, QByteArray("error")) << what;
            ASSERT_GT(bytes.size(), 0) << what;
            const Decoded d = decode(bytes);
            ASSERT_TRUE(d.ok) << what;
            EXPECT_TRUE(d.types.count(TT_PRIM_QSPLINE)) << what;
            EXPECT_FALSE(d.types.count(TT_PRIM_CSPLINE)) << what;
            const Box box = blackBox(d.path);
            EXPECT_EQ(gm.gmptGlyphOrigin.x, box.left) << what;
            EXPECT_EQ(gm.gmptGlyphOrigin.y, box.top) << what;
            EXPECT_EQ(int(gm.gmBlackBoxX), box.width) << what;
            EXPECT_EQ(int(gm.gmBlackBoxY), box.height) << what;
            // The advance in the outline's metrics must be the one used for text extents, or
            // programs that draw glyph by glyph would space them differently from drawn text.
            EXPECT_EQ(gm.gmCellIncX, font->charAdvance(c.unicode())) << what;
            EXPECT_EQ(gm.gmCellIncY, 0) << what;
            // A Chinese character at 100 pixels fills most of its em square.
            EXPECT_GT(box.width, 60) << what;
            EXPECT_GT(box.height, 60) << what;
            EXPECT_LE(box.top, font->textMetrics().tmAscent) << what;
            // top - height is the lower edge with y up, so it is compared with the descent taken
            // as negative.
            EXPECT_GE(box.top - box.height, -font->textMetrics().tmDescent) << what;
            // The metrics-only call gives the same numbers.
            GLYPHMETRICS only{};
            const MAT2 id = IdentityMat2();
            EXPECT_NE(font->GetGlyphOutline(c.unicode(), GGO_METRICS, &only, 0, nullptr, &id), GDI_ERROR);
            // Both structures start zeroed, so comparing the bytes covers every field at once, the
            // advances included.
            EXPECT_EQ(std::memcmp(&only, &gm, sizeof gm), 0) << what;
        }
    }
}

// The glyphs are compared at 200 pixels, where a wrong control point or a missing component moves
// enough pixels to be noticed. Two checks are needed because a box stays the same when an inner
// contour is lost, while the filled pixels do not.
TEST(GdiFont, OutlinesMatchTheGlyphsQtDraws)
{
    // Our reading of the glyph tables against the outline Qt's rasterizer uses, by
    // bounding box and by the pixels each fills.
    const QString sample = QStringLiteral("中文字國體AgQ&@%");
    for (const QString& face : {QStringLiteral("新細明體"), QStringLiteral("標楷體"), QStringLiteral("Arial"),
                                QStringLiteral("Times New Roman"), QStringLiteral("微軟正黑體")}) {
        const auto font = fontFor(face, -200);
        QFont qf(font->installedFamily());
        qf.setPixelSize(200);
        qf.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(qf);
        const QList<quint32> glyphs = raw.glyphIndexesForString(sample);
        for (qsizetype i = 0; i < sample.size(); ++i) {
            const std::string what = face.toStdString() + " " + QString(sample[i]).toStdString();
            // Our font would borrow this character from another face, whereas Qt's raw font has no
            // glyph for it, so the two can't be compared.
            if (glyphs[i] == 0)
                continue;
            GLYPHMETRICS byChar{}, byIndex{};
            const QByteArray bytes = nativeOutline(*font, sample[i].unicode(), byChar);
            // The same glyph is fetched by character and by Qt's index. Equal bytes show that our
            // character map leads to the same glyph, before the shapes themselves are compared.
            EXPECT_EQ(nativeOutline(*font, glyphs[i], byIndex, GGO_NATIVE | GGO_GLYPH_INDEX), bytes)
                << what << ": the character map gives Qt's glyph";
            // Native outlines have y up and Qt's paths have y down, so ours is mirrored about the
            // baseline.
            const QPainterPath ours = QTransform(1, 0, 0, -1, 0, 0).map(decode(bytes).path);
            const QPainterPath theirs = raw.pathForGlyph(glyphs[i]);
            const QRectF a = ours.boundingRect(), b = theirs.boundingRect();
            EXPECT_NEAR(a.left(), b.left(), 1.5) << what;
            EXPECT_NEAR(a.right(), b.right(), 1.5) << what;
            EXPECT_NEAR(a.top(), b.top(), 1.5) << what;
            EXPECT_NEAR(a.bottom(), b.bottom(), 1.5) << what;

            QImage mine(260, 300, QImage::Format_Grayscale8), qts(260, 300, QImage::Format_Grayscale8);
            // The pairs hold pointers because an initializer list copies its elements. With images
            // in it the painting would go to copies, and mine and qts would stay unfilled.
            for (auto [image, path] : {std::pair{&mine, &ours}, std::pair{&qts, &theirs}}) {
                image->fill(0);
                QPainter p(image);
                // Puts the glyph origin at (30, 230), which leaves room for 230 pixels above the
                // baseline, 70 below it and 30 to the left for parts that reach outside the
                // advance.
                p.translate(30, 230);
                p.fillPath(*path, Qt::white);
            }
            int inked = 0, differ = 0;
            for (int y = 0; y < mine.height(); ++y) {
                const uchar* l = mine.constScanLine(y);
                const uchar* r = qts.constScanLine(y);
                for (int x = 0; x < mine.width(); ++x) {
                    // Counts the pixels that either image fills, while the next line counts those
                    // that only one fills. With 10000 inked pixels fewer than 300 may differ,
                    // which leaves room for edge pixels but not for a lost stroke.
                    inked += (l[x] > 127) || (r[x] > 127);
                    differ += (l[x] > 127) != (r[x] > 127);
                }
            }
            // Stops the test on an empty glyph, and so also keeps the division below from dividing
            // by zero.
            ASSERT_GT(inked, 0) << what;
            EXPECT_LT(double(differ) / inked, 0.03) << what;
        }
    }
}

// The curve type depends on both the font file and the format. TrueType faces give quadratic
// curves for GGO_NATIVE and cubic ones for GGO_BEZIER. A CFF face stores cubic curves, so it gives
// cubic ones for both.
TEST(GdiFont, OutlineFormsFollowTheFaceAndTheFormat)
{
    struct Case {
        QString face;
        UINT format;
        bool quadratic, cubic;
    };
    const Case cases[] = {
        {QStringLiteral("新細明體"), GGO_NATIVE, true, false},
        {QStringLiteral("新細明體"), GGO_BEZIER, false, true},
        {QStringLiteral("Arial"), GGO_NATIVE | GGO_UNHINTED, true, false},
        {QStringLiteral("Arial"), GGO_BEZIER, false, true},
        {QStringLiteral("微軟正黑體"), GGO_NATIVE, false, true}, // a CFF face
        {QStringLiteral("微軟正黑體"), GGO_BEZIER, false, true},
    };
    for (const Case& k : cases) {
        const auto font = fontFor(k.face, -64);
        // The types are gathered over three characters and judged together, because one glyph need
        // not hold every kind: an 'o' may have no straight side at all.
        std::set<WORD> types;
        for (char16_t c : {u'中', u'S', u'o'}) {
            GLYPHMETRICS gm{};
            const QByteArray bytes = nativeOutline(*font, c, gm, k.format);
            const Decoded d = decode(bytes);
            // The mask only makes a printable label for the message: 中 is U+4E2D, which leaves
            // 0x2D, a hyphen.
            const std::string what = k.face.toStdString() + " " + std::to_string(k.format) + " " + char(c & 0x7F);
            ASSERT_TRUE(d.ok) << what;
            types.insert(d.types.begin(), d.types.end());
            const Box box = blackBox(d.path);
            EXPECT_EQ(int(gm.gmBlackBoxX), box.width) << what;
            EXPECT_EQ(gm.gmptGlyphOrigin.y, box.top) << what;
        }
        const std::string what = k.face.toStdString() + " " + std::to_string(k.format);
        EXPECT_EQ(types.count(TT_PRIM_QSPLINE) > 0, k.quadratic) << what;
        EXPECT_EQ(types.count(TT_PRIM_CSPLINE) > 0, k.cubic) << what;
        EXPECT_TRUE(types.count(TT_PRIM_LINE)) << what;
    }
}

// Programs size their buffers by the first call's answer, so the return value must be exact: the
// size when no buffer is given, the size again after a full copy, and GDI_ERROR when the outline
// doesn't fit.
TEST(GdiFont, GlyphOutlineCallsFollowTheBufferProtocol)
{
    const auto font = fontFor(QStringLiteral("新細明體"), -48);
    const MAT2 id = IdentityMat2();
    GLYPHMETRICS gm{};
    const DWORD size = font->GetGlyphOutline(u'中', GGO_NATIVE, &gm, 0, nullptr, &id);
    ASSERT_NE(size, GDI_ERROR);
    // One polygon header alone is 16 bytes, so an outline with any curve record must be larger.
    ASSERT_GT(size, 16u);
    // The eight extra bytes are a guard. They are filled with a known value and must still hold it
    // after the call that is told the buffer is larger than the outline.
    QByteArray buffer(qsizetype(size) + 8, '\x5A');
    EXPECT_EQ(font->GetGlyphOutline(u'中', GGO_NATIVE, &gm, size, nullptr, &id), size) << "no buffer: the size";
    // One byte too few must be refused as a whole; a size returned here would look like success to
    // the caller.
    EXPECT_EQ(font->GetGlyphOutline(u'中', GGO_NATIVE, &gm, size - 1, buffer.data(), &id), GDI_ERROR);
    EXPECT_EQ(font->GetGlyphOutline(u'中', GGO_NATIVE, &gm, size + 8, buffer.data(), &id), size);
    EXPECT_EQ(buffer.right(8), QByteArray(8, '\x5A')) << "nothing written past the outline";

    EXPECT_EQ(font->GetGlyphOutline(u'中', GGO_NATIVE, &gm, 0, nullptr, nullptr), GDI_ERROR) << "MAT2 is required";
    // Only outlines and metrics are offered, so bitmap formats must fail clearly and not return a
    // size for data that never comes.
    EXPECT_EQ(font->GetGlyphOutline(u'中', GGO_BITMAP, &gm, 0, nullptr, &id), GDI_ERROR);
    EXPECT_EQ(font->GetGlyphOutline(u'中', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &id), GDI_ERROR);
    // Glyph indexes are 16-bit, so 70000 is beyond the last possible one. Cut to 16 bits it would
    // be 4464 and could name some other glyph.
    EXPECT_EQ(font->GetGlyphOutline(70000, GGO_NATIVE | GGO_GLYPH_INDEX, &gm, 0, nullptr, &id), GDI_ERROR);
    // One past U+10FFFF, the last code point of Unicode.
    EXPECT_EQ(font->GetGlyphOutline(0x110000, GGO_NATIVE, &gm, 0, nullptr, &id), GDI_ERROR);

    // A space has no outline: size 0, a one-pixel black box, and its advance.
    EXPECT_EQ(font->GetGlyphOutline(u' ', GGO_NATIVE, &gm, 0, nullptr, &id), 0u);
    EXPECT_EQ(gm.gmBlackBoxX, 1u);
    EXPECT_EQ(gm.gmBlackBoxY, 1u);
    EXPECT_EQ(gm.gmCellIncX, font->charAdvance(u' '));
    // Success for GGO_METRICS is told by the value not being GDI_ERROR. Testing for a value above
    // zero would be wrong, as the outline call for this same space returns 0.
    EXPECT_NE(font->GetGlyphOutline(u' ', GGO_METRICS, &gm, 0, nullptr, &id), GDI_ERROR);
}

// The expected results come from transforming the plain outline in Qt, so each case checks that
// the matrix acts on the glyph, on its box and on its advance alike.
TEST(GdiFont, TheMatrixAndTheEscapementTransformOutlines)
{
    const auto font = fontFor(QStringLiteral("標楷體"), -80);
    GLYPHMETRICS plain{};
    const Decoded base = decode(nativeOutline(*font, u'文', plain));
    ASSERT_TRUE(base.ok);

    struct Case {
        const char* name;
        // Each FIXED is written fraction first, then whole part, in the order eM11, eM12, eM21,
        // eM22. So {0, 2} is 2, and {0x8000, 0} is 32768 / 65536 = 0.5.
        MAT2 mat;
        // Takes its first four numbers in the same order as MAT2, so x becomes m11 * x + m21 * y.
        // For the quarter turn a point (x, y) goes to (-y, x), which is anticlockwise with y up.
        QTransform expect; // applied to the plain outline
    };
    const Case cases[] = {
        {"twice as wide", {{0, 2}, {0, 0}, {0, 0}, {0, 1}}, QTransform(2, 0, 0, 1, 0, 0)},
        {"half as high", {{0, 1}, {0, 0}, {0, 0}, {0x8000, 0}}, QTransform(1, 0, 0, 0.5, 0, 0)},
        {"turned 90 degrees", {{0, 0}, {0, 1}, {0, -1}, {0, 0}}, QTransform(0, 1, -1, 0, 0, 0)},
        {"mirrored", {{0, -1}, {0, 0}, {0, 0}, {0, 1}}, QTransform(-1, 0, 0, 1, 0, 0)},
    };
    for (const Case& k : cases) {
        GLYPHMETRICS gm{};
        const Decoded d = decode(nativeOutline(*font, u'文', gm, GGO_NATIVE, k.mat));
        ASSERT_TRUE(d.ok) << k.name;
        const QRectF want = k.expect.map(base.path).boundingRect();
        const QRectF got = d.path.boundingRect();
        // Both outlines were rounded to fixed-point numbers, one before the transformation and one
        // after it, so they agree closely but not exactly.
        EXPECT_NEAR(got.left(), want.left(), 0.01) << k.name;
        EXPECT_NEAR(got.right(), want.right(), 0.01) << k.name;
        EXPECT_NEAR(got.top(), want.top(), 0.01) << k.name;
        EXPECT_NEAR(got.bottom(), want.bottom(), 0.01) << k.name;
        // The advance is treated as the vector (w, 0) and turned with the glyph. A quarter turn
        // gives (0, w), and the mirror gives (-w, 0), a negative cell increment.
        const QPointF inc = k.expect.map(QPointF(plain.gmCellIncX, 0));
        EXPECT_EQ(gm.gmCellIncX, std::lround(inc.x())) << k.name;
        EXPECT_EQ(gm.gmCellIncY, std::lround(inc.y())) << k.name;
    }

    // An escapement of 90 degrees turns the glyph and its advance the same way.
    LOGFONTW lf = logFont(QStringLiteral("標楷體"), -80);
    // Escapement is counted in tenths of a degree, anticlockwise, so 900 is a quarter turn and
    // must match the third matrix above.
    lf.lfEscapement = 900;
    const auto turned = GdiFont::create(lf);
    GLYPHMETRICS gm{};
    const Decoded d = decode(nativeOutline(*turned, u'文', gm));
    EXPECT_EQ(gm.gmCellIncX, 0);
    EXPECT_EQ(gm.gmCellIncY, plain.gmCellIncX);
    EXPECT_NEAR(d.path.boundingRect().left(), QTransform(0, 1, -1, 0, 0, 0).map(base.path).boundingRect().left(), 0.01);
}

TEST(GdiFont, StylesTheFaceLacksAreMadeUp)
{
    // The Ming face has no italic: its outlines lean right; Liberation has a real italic.
    LOGFONTW lf = logFont(QStringLiteral("新細明體"), -100);
    const auto upright = GdiFont::create(lf);
    lf.lfItalic = 1;
    const auto slanted = GdiFont::create(lf);
    GLYPHMETRICS a{}, b{};
    nativeOutline(*upright, u'中', a);
    nativeOutline(*slanted, u'中', b);
    // Leaning pushes the top further right than the bottom, so the box must grow. The margin of 4
    // pixels is more than rounding alone could give.
    EXPECT_GT(b.gmBlackBoxX, a.gmBlackBoxX + 4);
    EXPECT_GT(b.gmptGlyphOrigin.x, a.gmptGlyphOrigin.x) << "the left edge of 中 lies above the baseline, so the slant moves it right";
    // A slant moves points sideways only, so the height stays the same, and so does the advance
    // checked next: italic text takes the same room as upright text in this face.
    EXPECT_EQ(b.gmBlackBoxY, a.gmBlackBoxY);
    EXPECT_EQ(slanted->charAdvance(u'中'), upright->charAdvance(u'中'));

    // A real bold face has its own widths.
    const auto regular = fontFor(QStringLiteral("Arial"), -100);
    const auto bold = fontFor(QStringLiteral("Arial"), -100, FW_BOLD);
    EXPECT_TRUE(bold->isBold());
    EXPECT_NE(bold->GetTextExtentPoint32(QStringLiteral("bold text")).cx,
              regular->GetTextExtentPoint32(QStringLiteral("bold text")).cx);
    // The reported weight is that of the face in use, not the number asked for. The limit lies
    // between FW_MEDIUM (500), which stays normal, and FW_SEMIBOLD (600), which becomes bold.
    EXPECT_EQ(fontFor(QStringLiteral("Arial"), -100, FW_SEMIBOLD)->textMetrics().tmWeight, FW_BOLD);
    EXPECT_EQ(fontFor(QStringLiteral("Arial"), -100, FW_MEDIUM)->textMetrics().tmWeight, FW_NORMAL);
    EXPECT_EQ(fontFor(QStringLiteral("Arial"), -100, FW_DONTCARE)->textMetrics().tmWeight, FW_NORMAL);
}

// A is the space before the ink, B the width of the ink and C the space after it. A and C may be
// negative when a glyph reaches outside its cell, but the three together must give back the
// advance, and A and B must be the black box of GetGlyphOutline.
TEST(GdiFont, AbcWidthsSplitTheAdvance)
{
    for (const QString& face : {QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("標楷體")}) {
        LOGFONTW lf = logFont(face, -72);
        lf.lfItalic = 1;
        const auto font = GdiFont::create(lf);
        // Both ends of the range count: 0x7E - 0x20 + 1 = 95 entries, with the entry for c at c -
        // 0x20.
        ABC abc[95];
        ASSERT_TRUE(font->GetCharABCWidths(0x20, 0x7E, abc));
        for (UINT c = 0x20; c <= 0x7E; ++c) {
            const ABC& w = abc[c - 0x20];
            // abcB is unsigned. Without the cast a negative A would turn into a huge number in the
            // sum.
            EXPECT_EQ(w.abcA + int(w.abcB) + w.abcC, font->charAdvance(c)) << face.toStdString() << " " << char(c);
            // Holds for the space as well, whose black box is reported as one pixel although it
            // has no ink.
            EXPECT_GE(w.abcB, 1u);
            const MAT2 id = IdentityMat2();
            GLYPHMETRICS gm{};
            font->GetGlyphOutline(c, GGO_METRICS, &gm, 0, nullptr, &id);
            EXPECT_EQ(w.abcA, gm.gmptGlyphOrigin.x) << face.toStdString() << " " << char(c);
            EXPECT_EQ(w.abcB, gm.gmBlackBoxX) << face.toStdString() << " " << char(c);
        }
        // An italic 'f' overhangs on the right: C is negative.
        if (face == QStringLiteral("Times New Roman")) {
            EXPECT_LT(abc['f' - 0x20].abcC, 0);
        }
    }
    const auto font = fontFor(QStringLiteral("Arial"), -20);
    ABC one;
    // A reversed range is refused, not taken as empty, and the next line refuses a valid range
    // with no array to fill. GetCharWidth32 treats a reversed range the same way.
    EXPECT_FALSE(font->GetCharABCWidths(10, 9, &one));
    EXPECT_FALSE(font->GetCharABCWidths(10, 10, nullptr));
    INT w;
    EXPECT_FALSE(font->GetCharWidth32(10, 9, &w));
}

TEST(GdiFont, DrawsWhereItsMetricsSay)
{
    const auto font = fontFor(QStringLiteral("新細明體"), -40);
    const QString text = QStringLiteral("中文字");
    const CSize extent = font->GetTextExtentPoint32(text);
    const TEXTMETRICW& tm = font->textMetrics();

    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&image);
        font->drawText(p, QPointF(20, 60), text, Qt::black);
    }
    // All ink lies within the cell: x from 20 to 20 + extent, y from 60 - ascent to 60 + descent.
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 128)
                continue;
            // The image has y down, so the ascent is subtracted from the baseline at 60 and the
            // descent added. The one pixel to the left allows for a smoothed edge.
            const bool in = x >= 20 - 1 && x <= 20 + extent.cx && y >= 60 - tm.tmAscent && y <= 60 + tm.tmDescent;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);

    // Turned by 90 degrees the text runs upward from the origin.
    LOGFONTW lf = logFont(QStringLiteral("新細明體"), -40);
    lf.lfEscapement = 900;
    lf.lfUnderline = 1;
    image.fill(Qt::white);
    {
        QPainter p(&image);
        GdiFont::create(lf)->drawText(p, QPointF(100, 180), text, Qt::black);
    }
    // Despite its name, below counts all ink outside the turned cell, on whichever side. After the
    // quarter turn the text runs from y = 180 up to 180 - extent, the ascent points left of x =
    // 100 and the descent right of it.
    int above = 0, below = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                (y <= 180 && y >= 180 - extent.cx - 1 && x <= 100 + tm.tmDescent + 1 && x >= 100 - tm.tmAscent - 1
                     ? above
                     : below)++;
    EXPECT_GT(above, 200);
    EXPECT_EQ(below, 0);
    // The underline is a solid bar below the baseline, here to the right of x = 100.
    const GdiFont::Bar bar = GdiFont::create(lf)->underlineBar();
    EXPECT_GT(bar.offset, 0);
    // Looks halfway along the text, where the bar must be dark at its own offset. A bar that was
    // not turned with the text would lie along y = 180 and miss this point.
    EXPECT_LT(qGray(image.pixel(100 + bar.offset, 180 - extent.cx / 2)), 128);
}

TEST(GdiFont, TextPathsFollowTheAdvances)
{
    const auto font = fontFor(QStringLiteral("Arial"), -50);
    const QString text = QStringLiteral("HH");
    // Given advances replace the font's own. Only the first one shows in the width of the path,
    // because the last moves nothing that follows: the second H shifts from its natural place to x
    // = 100, a change of 100 - advance.
    const int dx[] = {100, 100};
    const QRectF tight = font->textPath(QPointF(0, 100), text).boundingRect();
    const QRectF spread = font->textPath(QPointF(0, 100), text, 0, dx).boundingRect();
    EXPECT_NEAR(spread.width() - tight.width(), 100 - font->charAdvance(u'H'), 0.01);
    EXPECT_NEAR(tight.bottom(), 100, 0.5) << "'H' sits on the baseline";
    // Two letters have one gap that matters, so an extra of 7 widens the ink by 7 and not by 14.
    // The extent, by contrast, counts the extra after the last letter too.
    EXPECT_NEAR(font->textPath(QPointF(0, 100), text, 7).boundingRect().width() - tight.width(), 7, 0.01);
}

// The path is the slow but certain answer, and textBounds has to give the same box. At 45 degrees
// the box around a turned box is in general larger than the box around the turned outline, so that
// row tells an exact measure from a rough one.
TEST(GdiFont, TextBoundsAreThoseOfTheTextPath)
{
    // The box measured from each glyph's kept box, for faces with their own bold, emboldened
    // faces, fallback characters, surrogate pairs, given advances, spaces alone and a turned
    // baseline, measured twice (the second time from the kept boxes).
    struct Row {
        QString face;
        LONG height;
        LONG weight;
        LONG escapement;
        QString text;
        std::vector<int> dx;
        int charExtra;
    };
    const Row rows[] = {
        {QStringLiteral("Arial"), -50, FW_NORMAL, 0, QStringLiteral("Class 12 gjy"), {}, 0},
        {QStringLiteral("Arial"), -73, FW_BOLD, 0, QStringLiteral("HH"), {100, 100}, 0},
        {QStringLiteral("新細明體"), -60, FW_NORMAL, 0, QStringLiteral("學生0001"), {}, 3},
        {QStringLiteral("新細明體"), -61, FW_BOLD, 0, QStringLiteral("學生 班級"), {}, 0},
        {QStringLiteral("標楷體"), -45, FW_BOLD, 0, QStringLiteral("名單\U00020000x"), {}, 0},
        {QStringLiteral("Arial"), -40, FW_NORMAL, 0, QStringLiteral("   "), {}, 0},
        {QStringLiteral("Arial"), -40, FW_NORMAL, 450, QStringLiteral("Turned 中"), {}, 0},
    };
    for (const Row& row : rows) {
        LOGFONTW lf = logFont(row.face, row.height, row.weight);
        lf.lfEscapement = row.escapement;
        const auto font = GdiFont::create(lf);
        // An empty list stands for the font's own advances, which are asked for with a null
        // pointer. data() of an empty vector need not be null, so it can't be passed as it is.
        const int* dx = row.dx.empty() ? nullptr : row.dx.data();
        // The fractions are deliberate: a measure that rounded the origin to whole pixels would be
        // off by far more than the tolerance below.
        const QPointF origin(17.25, 203.5);
        const QRectF expected = font->textPath(origin, row.text, row.charExtra, dx).boundingRect();
        for (int pass = 0; pass < 2; ++pass) {
            const QRectF got = font->textBounds(origin, row.text, row.charExtra, dx);
            // A row of spaces has no ink, so both boxes must be empty. Their corners mean nothing
            // then, and the comparison of edges is skipped.
            EXPECT_EQ(got.isEmpty(), expected.isEmpty()) << row.text.toStdString();
            if (expected.isEmpty())
                continue;
            EXPECT_NEAR(got.left(), expected.left(), 1e-6) << row.text.toStdString();
            EXPECT_NEAR(got.top(), expected.top(), 1e-6) << row.text.toStdString();
            EXPECT_NEAR(got.right(), expected.right(), 1e-6) << row.text.toStdString();
            EXPECT_NEAR(got.bottom(), expected.bottom(), 1e-6) << row.text.toStdString();
        }
    }
}

TEST(GdiFont, OutlinesPicture)
{
    // Glyphs filled from their native records (quadratic dots red, cubic dots blue), with
    // the same text drawn by drawText underneath, for a person to look at.
    struct Row {
        QString face;
        QString text;
        bool italic;
    };
    const Row rows[] = {
        {QStringLiteral("細明體"), QStringLiteral("中文字Ag"), false},
        {QStringLiteral("標楷體"), QStringLiteral("中文字Ag"), false},
        {QStringLiteral("微軟正黑體"), QStringLiteral("中文字Ag"), false},
        {QStringLiteral("Arial"), QStringLiteral("Arial 中"), true},
        {QStringLiteral("Times New Roman"), QStringLiteral("Times"), false},
    };
    const int rowHeight = 190;
    QImage image(720, rowHeight * int(std::size(rows)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        LOGFONTW lf = logFont(rows[r].face, -96);
        lf.lfItalic = rows[r].italic;
        const auto font = GdiFont::create(lf);
        // Rows are 190 pixels apart with the baseline 100 below the row's top, so the second row
        // has it at 290. The small line of drawText goes 70 below that, still inside the row.
        const double baseline = rowHeight * double(r) + 100;
        double x = 10;
        for (QChar c : rows[r].text) {
            GLYPHMETRICS gm{};
            const QByteArray bytes = nativeOutline(*font, c.unicode(), gm);
            const Decoded d = decode(bytes);
            // The space in the Arial row passes as well: it has no bytes, decodes to an empty path
            // and only moves x along.
            ASSERT_TRUE(d.ok);
            // Turns y up into y down and moves the glyph origin to (x, baseline) in one step, for
            // the fill and the dots alike.
            const QTransform place(1, 0, 0, -1, x, baseline);
            p.fillPath(place.map(d.path), QColor(40, 40, 40));
            const QColor dot = d.types.count(TT_PRIM_QSPLINE) ? Qt::red : Qt::blue;
            // The elements include the control points, so the dots show the points off the curve
            // as well as those on it.
            for (int i = 0; i < d.path.elementCount(); ++i)
                p.fillRect(QRectF(place.map(QPointF(d.path.elementAt(i))) - QPointF(1, 1), QSizeF(2, 2)), dot);
            x += gm.gmCellIncX;
        }
        const auto small = GdiFont::create(logFont(rows[r].face, -32));
        small->drawText(p, QPointF(10, baseline + 70), rows[r].face + QStringLiteral(": ") + rows[r].text, Qt::darkGreen);
    }
    // Painting must be finished before the image is saved, and here the painter would otherwise
    // live until the end of the test.
    p.end();
    const QString path = velmet::test::outputDir(QStringLiteral("drawing")) + QStringLiteral("/font-outlines.png");
    EXPECT_TRUE(image.save(path));
}

TEST(GdiFont, DrawingPicture)
{
    // drawText with the styles the faces lack (made up), lines, a width and escapements,
    // each over a thin box of its cell (extent by tmHeight) and a dot at its origin.
    struct Sample {
        const char* label;
        QString face;
        LONG weight;
        BYTE italic, underline, strikeOut;
        LONG width, escapement;
        QPointF origin;
    };
    const Sample samples[] = {
        {"plain", QStringLiteral("新細明體"), FW_NORMAL, 0, 0, 0, 0, 0, {10, 50}},
        {"bold", QStringLiteral("新細明體"), FW_BOLD, 0, 0, 0, 0, 0, {10, 100}},
        {"italic", QStringLiteral("標楷體"), FW_NORMAL, 1, 0, 0, 0, 0, {10, 150}},
        {"lines", QStringLiteral("Arial"), FW_NORMAL, 0, 1, 1, 0, 0, {10, 200}},
        {"wide", QStringLiteral("Times New Roman"), FW_NORMAL, 0, 0, 0, 30, 0, {10, 250}},
        {"30 degrees", QStringLiteral("Arial"), FW_BOLD, 1, 1, 0, 0, 300, {420, 260}},
        {"90 degrees", QStringLiteral("細明體"), FW_NORMAL, 0, 1, 0, 0, 900, {650, 280}},
    };
    QImage image(720, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    for (const Sample& s : samples) {
        LOGFONTW lf = logFont(s.face, -32, s.weight);
        lf.lfItalic = s.italic;
        lf.lfUnderline = s.underline;
        lf.lfStrikeOut = s.strikeOut;
        lf.lfWidth = s.width;
        lf.lfEscapement = s.escapement;
        const auto font = GdiFont::create(lf);
        const QString text = QStringLiteral("中文字 Text ") + QString::fromLatin1(s.label);
        const CSize extent = font->GetTextExtentPoint32(text);
        const TEXTMETRICW& tm = font->textMetrics();
        p.save();
        p.translate(s.origin);
        // Escapement counts tenths of a degree anticlockwise, while QPainter turns clockwise in
        // degrees with y down, so 300 becomes -30.
        p.rotate(-s.escapement / 10.0);
        p.setPen(QColor(180, 200, 255));
        p.drawRect(QRectF(0, -tm.tmAscent, extent.cx, tm.tmHeight));
        // The turn is undone before drawText, which applies the font's escapement itself. Left in
        // place, it would turn the text twice.
        p.restore();
        font->drawText(p, s.origin, text, Qt::black);
        p.fillRect(QRectF(s.origin - QPointF(1.5, 1.5), QSizeF(3, 3)), Qt::red);
    }
    p.end();
    EXPECT_TRUE(image.save(velmet::test::outputDir(QStringLiteral("drawing")) + QStringLiteral("/font-drawing.png")));
}

TEST(GdiFontThread, TwoThreadsResolveMeasureOutlineAndDrawAtOnce)
{
    // Each thread creates fonts no one has asked for yet (so the face and font caches fill
    // while both run), measures, outlines and draws; both must get the same answers.
    const QString faces[] = {QStringLiteral("新細明體"), QStringLiteral("標楷體"), QStringLiteral("Arial"),
                             QStringLiteral("微軟正黑體"), QStringLiteral("Courier New"), QStringLiteral("Georgia")};
    const QString texts[] = {QStringLiteral("中文字"), QStringLiteral("Mixed 中文 text"), QStringLiteral("一二三四五六七八九十")};

    // Writes its answers in a fixed order, so two runs can be compared number by number. Each run
    // makes 3 * 6 * 3 = 54 fonts and stores 11 numbers for each: the height, three for each of the
    // three texts, and one ABC value.
    auto work = [&](std::vector<long long>& out, std::latch& start) {
        // Holds each thread until the other is ready. Otherwise the first could fill the caches
        // before the second had started, and nothing would run at the same time.
        start.arrive_and_wait();
        QImage image(300, 80, QImage::Format_ARGB32_Premultiplied);
        for (int round = 0; round < 3; ++round) {
            for (const QString& face : faces) {
                for (LONG height : {-17, -29, 41}) {
                    // Shifting by the round gives new heights each time, -17, -20 and -23 for the
                    // first one, so fonts are still being created in the later rounds and not just
                    // found again.
                    LOGFONTW lf = logFont(face, height - round * 3);
                    lf.lfWeight = round == 1 ? FW_BOLD : FW_NORMAL;
                    const auto font = GdiFont::create(lf);
                    out.push_back(font->textMetrics().tmHeight);
                    for (const QString& t : texts) {
                        out.push_back(font->GetTextExtentPoint32(t).cx);
                        const MAT2 id = IdentityMat2();
                        GLYPHMETRICS gm{};
                        out.push_back(font->GetGlyphOutline(t[0].unicode(), GGO_NATIVE, &gm, 0, nullptr, &id));
                        out.push_back(gm.gmBlackBoxX);
                    }
                    ABC abc[4];
                    font->GetCharABCWidths(u'A', u'D', abc);
                    out.push_back(abc[3].abcA);
                    image.fill(Qt::white);
                    // Painter and image belong to this thread alone; only the font is shared. The
                    // painter ends with the loop body, before the image is filled again.
                    QPainter p(&image);
                    font->drawText(p, QPointF(5, 50), texts[1], Qt::black);
                }
            }
        }
    };
    std::vector<long long> first, second;
    std::latch start(2);
    // std::thread copies its arguments. The references let both threads share one latch, which
    // can't be copied, and let the results reach the vectors outside.
    std::thread a(work, std::ref(first), std::ref(start));
    std::thread b(work, std::ref(second), std::ref(start));
    a.join();
    b.join();
    // Two empty lists would be equal, so this makes sure that the threads did produce answers.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);

    // And the same as this thread sees.
    std::vector<long long> here;
    // A latch works once and start is already used up, so this run needs its own, with a count of
    // one because no other thread takes part.
    std::latch once(1);
    work(here, once);
    EXPECT_EQ(here, first);
}
