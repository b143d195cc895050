// CDC text: the font realised through the mapping, reference points and alignment, extents,
// justification, DrawText's line breaking, prefixes and ellipsis, opaque and clipped output,
// rotated text, and a gallery of what text looks like.
#include "framework/dc/CDC.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CFont.h"
#include "framework/font/GdiFont.h"

#include "framework/DcTestSupport.h"

#include <QColor>
#include <QPainter>

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <thread>

using dctest::filledImage;
using dctest::rgbAt;

namespace {

// The face names in Chinese, as the fonts are asked for. FaceGlyphsAndEnumeration counts on kKai
// being three UTF-16 units long when it sizes its short buffer.
const QString kMing = QStringLiteral(u"新細明體");
const QString kKai = QStringLiteral(u"標楷體");

// Builds the LOGFONTW the tests start from. The heights passed here are negative, which in GDI
// asks for the em height; a positive lfHeight would mean the whole cell, internal leading
// included. Escapement is in tenths of a degree, so 900 is a quarter turn counter-clockwise.
LOGFONTW logFont(const QString& face, int height, int escapement = 0, BYTE quality = DEFAULT_QUALITY,
                 LONG weight = FW_NORMAL)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    // Orientation follows escapement so that the glyphs turn together with the baseline. GDI's
    // compatible graphics mode expects the two to be equal.
    lf.lfOrientation = escapement;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = quality;
    CFont::SetFaceName(lf, face);
    return lf;
}

// A DC on its own image with one font selected.
struct TextCanvas {
    // The order of the members matters: they are initialised in the order they are declared, and
    // dc is constructed on the address of img, so the image has to exist first.
    QImage img;
    CDC dc;
    CFont font;
    TextCanvas(int w, int h, const LOGFONTW& lf) : img(filledImage(w, h)), dc(&img)
    {
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        // A GDI DC starts out OPAQUE. With TRANSPARENT the image holds nothing but glyph pixels,
        // which the ink boxes and image comparisons below depend on; tests that want the
        // background switch it back on.
        dc.SetBkMode(TRANSPARENT);
    }
};

// Pixels darker than mid grey (the ink of black text on white).
bool dark(const QImage& img, int x, int y)
{
    // The threshold drops the faint half of the antialiased edges, so a measured edge can be a
    // pixel away from the outline's. A saturated background also counts as dark: RGB(0, 200, 0)
    // has the grey value 200 * 16 / 32 = 100.
    return qGray(img.pixel(x, y)) < 128;
}

// The bounding box of the dark pixels inside r (null when there are none).
QRect inkBox(const QImage& img, QRect r = QRect())
{
    // The default argument is a null rectangle and stands for the whole image.
    if (r.isNull())
        r = img.rect();
    // Keeps the loops inside the image, since QImage::pixel may only be asked for valid
    // coordinates. Callers can therefore pass a search area that runs over the edge.
    r &= img.rect();
    // Uniting a null QRect with another gives the other one, so the first dark pixel starts the
    // box and later ones stretch it. With no dark pixel it stays null, which the callers test with
    // isNull().
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (dark(img, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Any pixel that is not white.
QRect paintBox(const QImage& img)
{
    // Stricter than inkBox: the palest antialiased pixel and a filled background count too. That
    // makes it the one to use where output has to stop exactly at an edge.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (rgbAt(img, x, y) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Counts distinct colours, the background included, so aliased text in one colour on white gives
// 2.
int countColours(const QImage& img)
{
    std::set<uint32_t> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            colours.insert(rgbAt(img, x, y));
    return int(colours.size());
}

} // namespace

// ---- the font through the mapping ---------------------------------------------------------------

TEST(CDCText, FontHeightFollowsTheMappingAndMetricsAreLogical)
{
    // One mapping with a font height in logical units and the em height it should come to on the
    // device. The extents are applied for MM_ANISOTROPIC alone; the other modes carry {1, 1} as
    // filler.
    struct Case {
        const char* name;
        int mapMode;
        CSize winExt, vpExt; // for the anisotropic cases
        int lfHeight;
        int wantEm; // device pixels
    };
    // How wantEm is found: 100 units at 72 pixels per 100 units make 72 pixels, and a flipped axis
    // must not change that. In MM_LOMETRIC 254 tenths of a millimetre are one inch, so 96 pixels
    // at 96 dpi; in MM_TWIPS 720 of 1440 units an inch are half an inch, so 48.
    const Case cases[] = {
        {"text", MM_TEXT, {1, 1}, {1, 1}, -72, 72},
        {"100 to 72", MM_ANISOTROPIC, {100, 100}, {72, 72}, -100, 72},
        {"100 to 72, y up", MM_ANISOTROPIC, {100, 100}, {72, -72}, -100, 72},
        {"x and y flipped", MM_ANISOTROPIC, {-100, -100}, {72, 72}, -100, 72},
        {"lometric", MM_LOMETRIC, {1, 1}, {1, 1}, -254, 96},
        {"twips", MM_TWIPS, {1, 1}, {1, 1}, -720, 48},
    };
    for (const QString& face : {kMing, kKai, QStringLiteral("Arial"), QStringLiteral("Times New Roman")}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(face.toStdString() + " / " + c.name);
            // The image can be tiny because this test measures and draws nothing.
            QImage img = filledImage(8, 8);
            CDC dc(&img);
            dc.SetMapMode(c.mapMode);
            // The extents come after the map mode because GDI ignores SetWindowExt and
            // SetViewportExt in the fixed modes.
            if (c.mapMode == MM_ANISOTROPIC) {
                dc.SetWindowExt(c.winExt);
                dc.SetViewportExt(c.vpExt);
            }
            const LOGFONTW lf = logFont(face, c.lfHeight);
            CFont font;
            font.CreateFontIndirect(&lf);
            dc.SelectObject(&font);
            const TEXTMETRICW& dev = dc.GetDeviceFont()->textMetrics();
            // Cell height less internal leading is the em height, the quantity a negative lfHeight
            // specifies. One pixel is allowed for the rounding of the scaled height.
            EXPECT_NEAR(dev.tmHeight - dev.tmInternalLeading, c.wantEm, 1);

            TEXTMETRICW tm{};
            ASSERT_TRUE(dc.GetTextMetrics(&tm));
            // Logical units: the device values scaled back by the mapping.
            const double back = double(std::abs(c.lfHeight)) / c.wantEm;
            // The tolerance is one logical unit, although under MM_LOMETRIC a pixel is worth 254 /
            // 96, about 2.6 units. The logical metrics thus have to be the device metrics scaled
            // back, not those of a font measured separately at the logical size.
            EXPECT_NEAR(tm.tmHeight, dev.tmHeight * back, 1.0);
            EXPECT_NEAR(tm.tmAscent, dev.tmAscent * back, 1.0);
            // Two values rounded on their own are subtracted here, hence the wider tolerance.
            EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, std::abs(c.lfHeight), 2.0);
            // Two of the cases have a negative y scale, and the sign must not leak into the
            // height.
            EXPECT_GT(tm.tmHeight, 0);
            const CSize ext = dc.GetTextExtent(QStringLiteral("Abc"));
            EXPECT_EQ(ext.cy, tm.tmHeight);
            EXPECT_GT(ext.cx, 0);
        }
    }
}

// Checks that height and width are scaled by their own axes: height 40 * 50 / 100 = 20 pixels,
// width 20 * 200 / 100 = 40 pixels. The average width read back through the mapping is 40 / 2 = 20
// again.
TEST(CDCText, FontWidthFollowsTheXScale)
{
    QImage img = filledImage(8, 8);
    CDC dc(&img);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, 50); // x doubled, y halved
    LOGFONTW lf = logFont(QStringLiteral("Arial"), -40);
    // A width other than zero asks for that average character width. Zero would leave the choice
    // to the font mapper, and the x scale could not be seen in the LOGFONT.
    lf.lfWidth = 20;
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    const LOGFONTW& real = dc.GetDeviceFont()->logFont();
    EXPECT_EQ(real.lfHeight, -20);
    EXPECT_EQ(real.lfWidth, 40);
    TEXTMETRICW tm{};
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmAveCharWidth, 20);
}

// ---- reference point and alignment ------------------------------------------------------------------

TEST(CDCText, AlignmentPutsTheReferencePointWhereGdiDoes)
{
    // "H" sits on the baseline with flat top and bottom, so its ink shows the baseline and
    // the cap height exactly; its side bearings come from GetCharABCWidths.
    const QString text = QStringLiteral("HIH");
    // The point lies in the middle of the 400 pixel canvas, so the text has room whether it runs
    // right, left or both ways.
    const int x = 200, y = 80;
    struct Case {
        const char* name;
        UINT align;
    };
    const Case cases[] = {
        {"left top", TA_LEFT | TA_TOP},           {"left baseline", TA_LEFT | TA_BASELINE},
        {"left bottom", TA_LEFT | TA_BOTTOM},     {"right top", TA_RIGHT | TA_TOP},
        {"centre top", TA_CENTER | TA_TOP},       {"centre baseline", TA_CENTER | TA_BASELINE},
        {"right bottom", TA_RIGHT | TA_BOTTOM},
    };
    for (const QString& face : {QStringLiteral("Arial"), kMing}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(face.toStdString() + " / " + c.name);
            TextCanvas t(400, 200, logFont(face, -48));
            TEXTMETRICW tm{};
            t.dc.GetTextMetrics(&tm);
            ABC abc{};
            t.dc.GetCharABCWidths('H', 'H', &abc);
            // Where the glyph's ink ends relative to the baseline (a face may lift its Latin letters).
            GLYPHMETRICS gm{};
            // GetGlyphOutline takes a transform even for GGO_METRICS; the identity leaves the
            // glyph as it is.
            const MAT2 identity = IdentityMat2();
            ASSERT_NE(t.dc.GetGlyphOutline('H', GGO_METRICS, &gm, 0, nullptr, &identity), GDI_ERROR);
            // The glyph origin's y is the top of the black box above the baseline, so taking off
            // the box height gives its bottom. An origin of 36 with a box of 34 means the ink ends
            // 2 pixels above the baseline.
            const int lift = gm.gmptGlyphOrigin.y - int(gm.gmBlackBoxY);
            const int width = t.dc.GetTextExtent(text).cx;
            t.dc.SetTextAlign(c.align);
            t.dc.TextOut(x, y, text);
            const QRect ink = inkBox(t.img);
            ASSERT_FALSE(ink.isNull());

            // TA_TOP is zero and has no bit to test, so it is the starting assumption. The point
            // is then the top of the cell and the baseline lies one ascent lower.
            int baseline = y + tm.tmAscent;
            // TA_BASELINE (24) contains the TA_BOTTOM bit (8), so it is compared as a whole and
            // before TA_BOTTOM. With a plain bit test first, baseline text would be taken for
            // bottom-aligned.
            if ((c.align & TA_BASELINE) == TA_BASELINE)
                baseline = y;
            else if (c.align & TA_BOTTOM)
                baseline = y - tm.tmDescent;
            // The baseline is the row just under the letters, so the last row of ink is one less.
            EXPECT_NEAR(ink.bottom(), baseline - lift - 1, 1);

            int start = x;
            // The same trap as above: TA_CENTER (6) includes the TA_RIGHT bit (2) and has to be
            // tested first.
            if ((c.align & TA_CENTER) == TA_CENTER)
                start = x - width / 2;
            else if (c.align & TA_RIGHT)
                start = x - width;
            // The string starts and ends with "H", so one ABC triple serves both sides: A is the
            // blank before the first letter, C the blank after the last. QRect::right() is the
            // last column inside, hence the + 1 in the next check.
            EXPECT_NEAR(ink.left(), start + abc.abcA, 1);
            EXPECT_NEAR(ink.right() + 1, start + width - abc.abcC, 1);
        }
    }
}

TEST(CDCText, TopAlignedTextHangsBelowThePointUnderAYUpMapping)
{
    // Text stays upright on the device: under MM_LOMETRIC (y up) TA_TOP still puts the ink
    // below the reference point on the screen, and escapement 900 still runs upward.
    TextCanvas t(400, 400, logFont(QStringLiteral("Arial"), -80));
    t.dc.SetMapMode(MM_LOMETRIC); // 254 units an inch at 96 dpi
    t.dc.TextOut(100, -100, QStringLiteral("HHH"));
    const QRect ink = inkBox(t.img);
    ASSERT_FALSE(ink.isNull());
    // The reference point in pixels: 100 * 96 / 254 is about 38 on both axes, because the negative
    // logical y lies below the origin.
    const CPoint ref = [&] {
        POINT p{100, -100};
        t.dc.LPtoDP(&p);
        return CPoint(p);
    }();
    EXPECT_GE(ink.top(), ref.y);
    EXPECT_GE(ink.left(), ref.x);
    EXPECT_GT(ink.width(), ink.height()); // upright, running to the right

    QImage up = filledImage(400, 400);
    CDC dc(&up);
    dc.SetMapMode(MM_LOMETRIC);
    // A quarter turn. The sign of the mapping's y axis must not reverse the direction in which it
    // turns.
    const LOGFONTW lf = logFont(QStringLiteral("Arial"), -80, 900);
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    // Logical -900 is about 340 pixels down a 400 pixel image, which leaves the text room to rise.
    dc.TextOut(200, -900, QStringLiteral("WWWW....."));
    const QRect rot = inkBox(up);
    POINT p{200, -900};
    dc.LPtoDP(&p);
    ASSERT_FALSE(rot.isNull());
    EXPECT_GT(rot.height(), rot.width() * 2);
    EXPECT_LE(rot.bottom(), p.y + 1); // it starts at the point and rises
    EXPECT_LE(rot.right(), p.x + 2);  // the glyphs' tops face left
}

// With TA_UPDATECP the DC's current position replaces the x and y arguments and moves on after the
// output. The test chains two strings and follows the position by hand.
TEST(CDCText, UpdateCpMovesThePositionByTheExtent)
{
    TextCanvas t(400, 100, logFont(QStringLiteral("Arial"), -20));
    t.dc.SetTextAlign(TA_UPDATECP);
    t.dc.MoveTo(10, 20);
    // The trailing space belongs to the advance. If it were dropped, "second" would start too far
    // left and the comparison with the single string would fail.
    const int w1 = t.dc.GetTextExtent(QStringLiteral("First ")).cx;
    t.dc.TextOut(999, 999, QStringLiteral("First ")); // x and y are ignored
    EXPECT_EQ(t.dc.GetCurrentPosition(), CPoint(10 + w1, 20));
    t.dc.TextOut(0, 0, QStringLiteral("second"));
    const int w2 = t.dc.GetTextExtent(QStringLiteral("second")).cx;
    EXPECT_EQ(t.dc.GetCurrentPosition(), CPoint(10 + w1 + w2, 20));
    // Drawn as one string would be.
    TextCanvas once(400, 100, logFont(QStringLiteral("Arial"), -20));
    once.dc.TextOut(10, 20, QStringLiteral("First second"));
    DC_EXPECT_IMAGES_EQUAL(t.img, once.img, "text-updatecp");

    // Right-aligned text leaves the position at its start, centred text where it was.
    t.dc.SetTextAlign(TA_UPDATECP | TA_RIGHT);
    // The position is the right end of the text, so the output moves it left by the extent, to 300
    // - w. The centred output that follows must leave it there, which is why the last check
    // expects the same value.
    t.dc.MoveTo(300, 60);
    t.dc.TextOut(0, 0, QStringLiteral("abc"));
    EXPECT_EQ(t.dc.GetCurrentPosition(), CPoint(300 - t.dc.GetTextExtent(QStringLiteral("abc")).cx, 60));
    t.dc.SetTextAlign(TA_UPDATECP | TA_CENTER);
    t.dc.TextOut(0, 0, QStringLiteral("abc"));
    EXPECT_EQ(t.dc.GetCurrentPosition(), CPoint(300 - t.dc.GetTextExtent(QStringLiteral("abc")).cx, 60));
}

// ---- extents ----------------------------------------------------------------------------------------------

TEST(CDCText, ExtentOfMixedTextIsTheSumOfAdvancesPlusExtra)
{
    // Eleven UTF-16 units, with no surrogate pairs, so each QChar can be measured as one
    // character. The mix includes full-width letters and punctuation, Latin and a space.
    const QString text = QStringLiteral(u"中文ABC 字g，ij");
    for (const QString& face : {kMing, kKai, QStringLiteral("Arial"), QStringLiteral("Courier New")}) {
        // A negative extra pulls the characters together and has to go through the same sum.
        for (int extra : {0, 3, -1}) {
            SCOPED_TRACE(face.toStdString() + " extra " + std::to_string(extra));
            TextCanvas t(8, 8, logFont(face, -24));
            t.dc.SetTextCharacterExtra(extra);
            int sum = 0;
            // The extra is added after each unit, the last one included: with extra 3 the eleven
            // units come out 33 wider than their plain advances.
            for (QChar ch : text) {
                int w = 0;
                ASSERT_TRUE(t.dc.GetCharWidth32(ch.unicode(), ch.unicode(), &w));
                sum += w + extra;
            }
            const CSize ext = t.dc.GetTextExtent(text);
            EXPECT_EQ(ext.cx, sum);
            SIZE sz{};
            ASSERT_TRUE(t.dc.GetTextExtentPoint32(reinterpret_cast<const WCHAR*>(text.utf16()), int(text.size()), &sz));
            EXPECT_EQ(sz.cx, sum);

            // Partial extents end at the full extent, and the fit count stops at the limit.
            std::vector<int> partial(size_t(text.size()));
            int fit = -1;
            SIZE total{};
            // The vector is still filled with zeros here, so partial[0] + 1000000 is just a limit
            // far beyond the text. The null fit pointer asks for the widths without a count.
            ASSERT_TRUE(t.dc.GetTextExtentExPoint(text, partial[0] + 1000000, nullptr, partial.data(), &total));
            EXPECT_EQ(partial.back(), sum);
            EXPECT_EQ(total.cx, sum);
            // The limit is exactly where the fifth unit ends, and a unit that ends on the limit
            // still fits, so the count is 5 rather than 4.
            const int limit = partial[4];
            // The -7 is a marker: an entry that still holds it afterwards was not written.
            std::vector<int> some(size_t(text.size()), -7);
            t.dc.GetTextExtentExPoint(text, limit, &fit, some.data(), nullptr);
            EXPECT_EQ(fit, 5);
            EXPECT_EQ(some[4], partial[4]);
            EXPECT_EQ(some[5], -7); // only the units that fit are written
        }
    }
}

// Two logical units go to one pixel, so a logical extent is twice the width the device font
// reports. The text extent, the single character width and the ABC widths are each checked against
// that rule.
TEST(CDCText, ExtentsScaleBackToLogicalUnits)
{
    TextCanvas t(8, 8, logFont(QStringLiteral("Arial"), -100));
    t.dc.SetMapMode(MM_ANISOTROPIC);
    t.dc.SetWindowExt(100, 100);
    t.dc.SetViewportExt(50, 50);
    const QString text = QStringLiteral("Scaled text");
    const int device = t.dc.GetDeviceFont()->GetTextExtentPoint32(text).cx;
    EXPECT_NEAR(t.dc.GetTextExtent(text).cx, device * 2, 1);
    int w = 0;
    t.dc.GetCharWidth('W', 'W', &w);
    EXPECT_NEAR(w, t.dc.GetDeviceFont()->charAdvance(U'W') * 2, 1);
    ABC abc{};
    ASSERT_TRUE(t.dc.GetCharABCWidths('W', 'W', &abc));
    // The three parts are each rounded, so their sum may be off by a few units. abcB is unsigned
    // and abcA may be negative; the cast keeps the sum in signed arithmetic.
    EXPECT_NEAR(abc.abcA + int(abc.abcB) + abc.abcC, w, 3);
}

// Two spaces share 11 extra pixels, 5 at the first break and 6 at the second. The words are then
// found in the image and compared with the same text drawn without justification.
TEST(CDCText, JustificationSpreadsTheExtraOverTheBreaks)
{
    const QString text = QStringLiteral("one two three");
    TextCanvas t(400, 60, logFont(QStringLiteral("Arial"), -20));
    const int plain = t.dc.GetTextExtent(text).cx;
    t.dc.SetTextJustification(11, 2);
    EXPECT_EQ(t.dc.GetTextExtent(text).cx, plain + 11);
    // The third word moves right by the whole extra, the second by its share (5 or 6).
    t.dc.TextOut(10, 10, text);
    // Turned off before measuring, because the positions below are those of the plain text and
    // GetTextExtent would otherwise include the extra.
    t.dc.SetTextJustification(0, 0);
    EXPECT_EQ(t.dc.GetTextExtent(text).cx, plain);
    TextCanvas ref(400, 60, logFont(QStringLiteral("Arial"), -20));
    ref.dc.TextOut(10, 10, text);
    const int spaceAt = 10 + t.dc.GetTextExtent(QStringLiteral("one two ")).cx;
    // The search starts where the third word would stand unjustified, which keeps the second word
    // out of the box. The right edges are compared because both boxes run to the end of the canvas
    // there.
    const QRect thirdJust = inkBox(t.img, QRect(spaceAt, 0, 400 - spaceAt, 60));
    const QRect thirdPlain = inkBox(ref.img, QRect(spaceAt - 4, 0, 400 - spaceAt + 4, 60));
    EXPECT_EQ(thirdJust.right() - thirdPlain.right(), 11);
    const int firstSpace = 10 + t.dc.GetTextExtent(QStringLiteral("one ")).cx;
    const int secondEnd = 10 + t.dc.GetTextExtent(QStringLiteral("one two")).cx;
    // The area reaches 5 pixels further right than the plain word because the justified word is
    // shifted by that much.
    const QRect secondJust = inkBox(t.img, QRect(firstSpace, 0, secondEnd + 5 - firstSpace, 60));
    const QRect secondPlain = inkBox(ref.img, QRect(firstSpace - 1, 0, secondEnd - firstSpace + 1, 60));
    EXPECT_EQ(secondJust.left() - secondPlain.left(), 5); // floor(11 / 2) at the first break
    // The justification is part of the DC's saved state.
    t.dc.SaveDC();
    // The state saved is "no justification". A change after SaveDC must be gone after
    // RestoreDC(-1), which goes back to the most recent save, so the plain extent returns.
    t.dc.SetTextJustification(20, 1);
    t.dc.RestoreDC(-1);
    EXPECT_EQ(t.dc.GetTextExtent(text).cx, plain);
}

TEST(CDCText, TabbedTextExpandsToTheStops)
{
    TextCanvas t(400, 60, logFont(QStringLiteral("Arial"), -20));
    // The stop lies well past the end of "ab", so the tab jumps to 100 whatever the exact width of
    // the letters, and the extent is 100 plus the width of "H".
    const int stop = 100;
    const CSize ext = t.dc.GetTabbedTextExtent(QStringLiteral("ab\tH"), 1, &stop);
    const int wH = t.dc.GetTextExtent(QStringLiteral("H")).cx;
    EXPECT_EQ(ext.cx, 100 + wH);
    // The last argument is the origin the stops are counted from. With the text and the origin
    // both at 20, "H" starts at 20 + 100 = 120.
    const CSize drawn = t.dc.TabbedTextOut(20, 10, QStringLiteral("ab\tH"), 1, &stop, 20);
    EXPECT_EQ(drawn.cx, 100 + wH);
    ABC abc{};
    t.dc.GetCharABCWidths('H', 'H', &abc);
    // Starting at 70 passes over "ab", so the first ink found belongs to "H".
    const QRect h = inkBox(t.img, QRect(70, 0, 330, 60));
    EXPECT_NEAR(h.left(), 120 + abc.abcA, 1);
    // Several stops, then beyond the last one every 8 average widths.
    const int stops[] = {30, 60};
    TEXTMETRICW tm{};
    t.dc.GetTextMetrics(&tm);
    const CSize three = t.dc.GetTabbedTextExtent(QStringLiteral("\t\t\t"), 2, stops);
    // The first two tabs go to 30 and 60, the third to the first multiple of 8 average widths
    // beyond 60. With an average width of 9 that is 72 * (60 / 72 + 1) = 72; with 7 it is 56 * (60
    // / 56 + 1) = 112. The integer division is intended.
    EXPECT_EQ(three.cx, 8 * tm.tmAveCharWidth * (60 / (8 * tm.tmAveCharWidth) + 1));
}

// ---- output: opaque, clipped, colours, quality -------------------------------------------------------------

TEST(CDCText, OpaqueModeFillsTheTextCell)
{
    TextCanvas t(300, 80, logFont(QStringLiteral("Arial"), -30));
    t.dc.SetBkMode(OPAQUE);
    t.dc.SetBkColor(RGB(255, 0, 0));
    t.dc.TextOut(20, 10, QStringLiteral("Cell"));
    TEXTMETRICW tm{};
    t.dc.GetTextMetrics(&tm);
    const int w = t.dc.GetTextExtent(QStringLiteral("Cell")).cx;
    // An exact comparison: the fill spans the advance width and the full line height and the
    // glyphs do not stick out of it.
    EXPECT_EQ(paintBox(t.img), QRect(20, 10, w, tm.tmHeight));
    // Opposite corners of the cell are looked at because no letter reaches them. COLORREF keeps
    // red in its low byte while rgbAt has it in the high one, hence 0xFF0000 for RGB(255, 0, 0).
    EXPECT_EQ(rgbAt(t.img, 20, 10), 0xFF0000u);
    EXPECT_EQ(rgbAt(t.img, 20 + w - 1, 10 + tm.tmHeight - 1), 0xFF0000u);
}

// Runs the four combinations of ETO_OPAQUE and ETO_CLIPPED. The canvas is in TRANSPARENT mode, so
// green can only come from the ETO_OPAQUE fill. The text starts outside the rectangle and is wider
// than it, so missing clipping would show.
TEST(CDCText, ExtTextOutOpaqueAndClippedFillsTheRectangleAndCutsTheText)
{
    const RECT r{40, 20, 120, 50};
    struct Case {
        const char* name;
        UINT options;
        bool filled;
        bool clipped;
    };
    const Case cases[] = {
        {"none", 0, false, false},
        {"opaque", ETO_OPAQUE, true, false},
        {"clipped", ETO_CLIPPED, false, true},
        {"opaque and clipped", ETO_OPAQUE | ETO_CLIPPED, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextCanvas t(300, 100, logFont(QStringLiteral("Arial"), -40));
        t.dc.SetBkColor(RGB(0, 200, 0));
        t.dc.ExtTextOut(20, 10, c.options, &r, QStringLiteral("WIDE TEXT"), nullptr);
        // The green fill is dark enough to count as ink here. That does no harm: it covers just
        // the rectangle, so without clipping the letters still carry the box beyond it.
        const QRect ink = inkBox(t.img);
        ASSERT_FALSE(ink.isNull());
        // The same rectangle as r. RECT's right and bottom are exclusive, so its size is 120 - 40
        // by 50 - 20.
        const QRect rq(40, 20, 80, 30);
        if (c.clipped)
            EXPECT_TRUE(rq.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        else
            EXPECT_FALSE(rq.contains(ink));
        // Between the baseline and the rectangle's bottom there is no ink.
        EXPECT_EQ(rgbAt(t.img, 41, 48) == 0x00C800u, c.filled);
        // The right-hand counterpart of the check at x = 41. Both points lie just inside the
        // rectangle's edges, so a fill that covers merely the text's own cell height or part of
        // the width is noticed.
        EXPECT_EQ(rgbAt(t.img, 118, 48) == 0x00C800u, c.filled);
        EXPECT_EQ(rgbAt(t.img, 39, 48), 0xFFFFFFu); // outside stays
    }
    // An empty string with ETO_OPAQUE still fills.
    TextCanvas e(100, 60, logFont(QStringLiteral("Arial"), -20));
    e.dc.SetBkColor(RGB(0, 0, 255));
    const RECT small{5, 5, 15, 12};
    // There is no text to give a size, so the painted area has to be the rectangle itself, 15 - 5
    // by 12 - 5.
    e.dc.ExtTextOut(0, 0, ETO_OPAQUE, &small, QString(), nullptr);
    EXPECT_EQ(paintBox(e.img), QRect(5, 5, 10, 7));
}

// Widths given by the caller replace the font's advances. Each "I" has to start at its own
// multiple of 50, plus its left side bearing.
TEST(CDCText, ExplicitWidthsPlaceEachUnit)
{
    TextCanvas t(400, 60, logFont(QStringLiteral("Arial"), -20));
    t.dc.SetTextCharacterExtra(7); // ignored when widths are given
    const int dx[] = {50, 50, 50};
    t.dc.ExtTextOut(10, 10, 0, nullptr, QStringLiteral("III"), dx);
    ABC abc{};
    t.dc.GetCharABCWidths('I', 'I', &abc);
    for (int i = 0; i < 3; ++i) {
        const QRect ink = inkBox(t.img, QRect(10 + 50 * i, 0, 50, 60));
        EXPECT_NEAR(ink.left(), 10 + 50 * i + abc.abcA, 1) << i;
    }
    // Right alignment uses the sum of the widths.
    TextCanvas r(400, 60, logFont(QStringLiteral("Arial"), -20));
    r.dc.SetTextAlign(TA_RIGHT);
    // The widths add up to 150, so text that ends at 160 starts at 10, exactly where the
    // left-aligned string was drawn.
    r.dc.ExtTextOut(160, 10, 0, nullptr, QStringLiteral("III"), dx);
    DC_EXPECT_IMAGES_EQUAL(r.img, t.img, "text-dx-right");
}

TEST(CDCText, TextRespectsTheClipRegionAndIgnoresRop2)
{
    TextCanvas plain(300, 80, logFont(kMing, -40));
    plain.dc.TextOut(10, 10, QStringLiteral(u"明體文字"));

    TextCanvas xored(300, 80, logFont(kMing, -40));
    // The raster operation set with SetROP2 is for pens and brushes. If text obeyed it, black
    // XORed onto white would leave the image white.
    xored.dc.SetROP2(R2_XORPEN);
    xored.dc.TextOut(10, 10, QStringLiteral(u"明體文字"));
    DC_EXPECT_IMAGES_EQUAL(xored.img, plain.img, "text-rop2");

    TextCanvas clipped(300, 80, logFont(kMing, -40));
    // Cuts through the string on both sides, from column 60 up to but not including 120.
    clipped.dc.IntersectClipRect(60, 0, 120, 80);
    clipped.dc.TextOut(10, 10, QStringLiteral(u"明體文字"));
    const QRect ink = paintBox(clipped.img);
    EXPECT_TRUE(QRect(60, 0, 60, 80).contains(ink));
    // Inside the clip the pixels must match the unclipped drawing exactly. Clipping may cut the
    // glyphs but not shift them or change their smoothed edges.
    for (int y = 0; y < 80; ++y)
        for (int x = 60; x < 120; ++x)
            ASSERT_EQ(clipped.img.pixel(x, y), plain.img.pixel(x, y)) << x << "," << y;
}

TEST(CDCText, QualityChoosesAliasedOrSmoothGlyphs)
{
    TextCanvas smooth(200, 60, logFont(QStringLiteral("Times New Roman"), -30));
    smooth.dc.TextOut(5, 5, QStringLiteral("Smooth"));
    // Antialiased edges give many greys between black and white; aliased text would give two
    // colours.
    EXPECT_GT(countColours(smooth.img), 10);
    EXPECT_TRUE(dctest::alphaOpaque(smooth.img));

    TextCanvas sharp(200, 60, logFont(QStringLiteral("Times New Roman"), -30, 0, NONANTIALIASED_QUALITY));
    sharp.dc.SetTextColor(RGB(10, 20, 200));
    sharp.dc.TextOut(5, 5, QStringLiteral("Sharp"));
    // The background and the text colour, with nothing in between.
    EXPECT_EQ(countColours(sharp.img), 2);
    EXPECT_FALSE(paintBox(sharp.img).isNull());

    // A monochrome memory DC takes whole pixels of black or white.
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    // One plane of one bit per pixel. The null pointer leaves the contents undefined, so the
    // bitmap is whitened below before anything is drawn.
    bmp.CreateBitmap(120, 40, 1, 1, nullptr);
    mem.SelectObject(&bmp);
    mem.PatBlt(0, 0, 120, 40, WHITENESS);
    const LOGFONTW lf = logFont(QStringLiteral("Arial"), -24);
    CFont font;
    font.CreateFontIndirect(&lf);
    mem.SelectObject(&font);
    // Dark grey does not exist in a one-bit bitmap and has to come out as one of its two values.
    mem.SetTextColor(RGB(40, 40, 40));
    mem.TextOut(2, 2, QStringLiteral("Mono"));
    const QImage* pixels = bmp.GetImage();
    EXPECT_EQ(countColours(*pixels), 2);
}

// ---- rotated text -----------------------------------------------------------------------------------------

TEST(CDCText, EscapementTurnsTheBaselineCounterClockwise)
{
    // "WWWW....." has its weight at the start: the heavy half shows which way the text runs.
    struct Case {
        int escapement;
        int dirX, dirY; // the running direction on the device
    };
    // Device y grows downward, so 900 runs towards negative y. Angles outside one turn wrap round:
    // -900 must act like 2700 and 4500 (450 degrees) like 900.
    const Case cases[] = {{0, 1, 0}, {900, 0, -1}, {1800, -1, 0}, {2700, 0, 1}, {-900, 0, 1}, {4500, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escapement);
        TextCanvas t(600, 600, logFont(QStringLiteral("Arial"), -40, c.escapement));
        // The reference point is put on the baseline, the line the text turns about. The start of
        // the ink then stays within a few pixels of the point at these angles, the side bearing
        // being the main difference.
        t.dc.SetTextAlign(TA_BASELINE);
        t.dc.TextOut(300, 300, QStringLiteral("WWWW........"));
        const QRect ink = inkBox(t.img);
        ASSERT_FALSE(ink.isNull());
        if (c.dirX != 0)
            EXPECT_GT(ink.width(), ink.height() * 2);
        else
            EXPECT_GT(ink.height(), ink.width() * 2);
        // The ink starts at the reference point and runs away from it.
        if (c.dirX > 0) {
            EXPECT_NEAR(ink.left(), 300, 4);
        } else if (c.dirX < 0) {
            EXPECT_NEAR(ink.right(), 300, 4);
        } else if (c.dirY < 0) {
            EXPECT_NEAR(ink.bottom(), 300, 4);
        } else {
            EXPECT_NEAR(ink.top(), 300, 4);
        }
        // The heavy "W"s are at the start.
        long long nearMass = 0, farMass = 0;
        // The middle of the ink divides the string into a near and a far half. The bounding box
        // alone has the same shape whether the text runs forward or backward, so the ink is
        // counted in each half.
        const QPoint mid = ink.center();
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x) {
                if (!dark(t.img, x, y))
                    continue;
                // The pixel's distance from the middle, measured along the running direction;
                // negative means nearer the start. For 1800 dirX is -1, so a pixel 10 columns
                // right of the middle gives -10 and counts as near.
                const int along = c.dirX ? (x - mid.x()) * c.dirX : (y - mid.y()) * c.dirY;
                (along < 0 ? nearMass : farMass) += 1;
            }
        EXPECT_GT(nearMass, farMass * 2);
    }
}

TEST(CDCText, RotatedTextAlignsAlongItsBaseline)
{
    // Right alignment ends the turned text at the point, centring puts its middle there.
    struct Case {
        int escapement;
        UINT align;
        int edge; // which edge of the ink is at the point: 0 top, 1 bottom, 2 left, 3 right, 4 centred on y
    };
    // Text at 900 runs up the screen. Right-aligned it ends at the point, so the ink hangs below
    // and its top is there; left-aligned it starts there, so its bottom is. At 1800 right-aligned
    // text ends at the point coming from the right, at 2700 coming from above.
    const Case cases[] = {{900, TA_RIGHT, 0}, {900, TA_LEFT, 1}, {900, TA_CENTER, 4}, {1800, TA_RIGHT, 2},
                          {2700, TA_RIGHT, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.escapement) + " align " + std::to_string(c.align));
        TextCanvas t(600, 600, logFont(QStringLiteral("Arial"), -40, c.escapement));
        t.dc.SetTextAlign(c.align | TA_BASELINE);
        t.dc.TextOut(300, 300, QStringLiteral("HHHHHH"));
        const QRect ink = inkBox(t.img);
        ASSERT_FALSE(ink.isNull());
        switch (c.edge) {
        case 0: EXPECT_NEAR(ink.top(), 300, 4); break;
        case 1: EXPECT_NEAR(ink.bottom(), 300, 4); break;
        case 2: EXPECT_NEAR(ink.left(), 300, 4); break;
        case 3: EXPECT_NEAR(ink.right(), 300, 4); break;
        default: EXPECT_NEAR(ink.center().y(), 300, 4); break;
        }
    }
}

// After a quarter turn the cell's axes change places: the line height is measured across the image
// and the text extent down it.
TEST(CDCText, RotatedOpaqueCellFollowsTheBaseline)
{
    TextCanvas t(300, 300, logFont(QStringLiteral("Arial"), -30, 900));
    t.dc.SetBkMode(OPAQUE);
    t.dc.SetBkColor(RGB(255, 255, 0));
    t.dc.TextOut(100, 250, QStringLiteral("Upward"));
    TEXTMETRICW tm{};
    t.dc.GetTextMetrics(&tm);
    const int w = t.dc.GetTextExtent(QStringLiteral("Upward")).cx;
    const QRect cell = paintBox(t.img);
    // TA_TOP: the cell's top edge (on the text's left) lies along x = 100, running up from y = 250.
    EXPECT_NEAR(cell.left(), 100, 1);
    EXPECT_NEAR(cell.width(), tm.tmHeight, 1);
    // bottom() is the last painted row, so one more gives the cell's edge, to be compared with the
    // reference point's y.
    EXPECT_NEAR(cell.bottom() + 1, 250, 1);
    EXPECT_NEAR(cell.height(), w, 1);
}

// ---- DrawText ---------------------------------------------------------------------------------------------

TEST(CDCText, DrawTextBreaksChineseBetweenCharactersAndLatinAtSpaces)
{
    TextCanvas t(400, 400, logFont(kMing, -20));
    TEXTMETRICW tm{};
    t.dc.GetTextMetrics(&tm);
    const int cjk = t.dc.GetTextExtent(QStringLiteral(u"中")).cx;

    // Ten characters, room for three and a half: lines of 3, 3, 3, 1.
    const QString chinese = QStringLiteral(u"中文字排版測試一二三");
    // The rectangle starts with no height because DT_CALCRECT works out the bottom. The width cjk
    // * 7 / 2 is three and a half characters, so a fourth does not fit.
    CRect r(10, 10, 10 + cjk * 7 / 2, 10);
    int h = t.dc.DrawText(chinese, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 4 * tm.tmHeight);
    // The width shrinks from 3.5 characters to the widest line, 3.
    EXPECT_EQ(r.Width(), 3 * cjk);
    EXPECT_EQ(r.Height(), 4 * tm.tmHeight);

    // Latin breaks at the spaces, and the spaces at a break are not drawn.
    const QString latin = QStringLiteral("alpha beta gamma delta");
    const int w1 = t.dc.GetTextExtent(QStringLiteral("alpha beta")).cx;
    const int w2 = t.dc.GetTextExtent(QStringLiteral("gamma delta")).cx;
    const int wide = std::max(w1, w2);
    // A precondition of the test: if three words fitted into the width of the wider pair, the
    // break would fall elsewhere and the expected lines would be wrong.
    ASSERT_LT(wide, t.dc.GetTextExtent(QStringLiteral("alpha beta gamma")).cx);
    // Two spare pixels over the wider line. The width computed below must come back without them
    // and without the space at the break.
    CRect lr(0, 0, wide + 2, 0);
    h = t.dc.DrawText(latin, &lr, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 2 * tm.tmHeight);
    EXPECT_EQ(lr.Width(), wide);

    // Drawn: each line is what TextOut draws of that line.
    QImage want = filledImage(400, 400);
    {
        CDC dc(&want);
        CFont f;
        const LOGFONTW lf = logFont(kMing, -20);
        f.CreateFontIndirect(&lf);
        dc.SelectObject(&f);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 10, QStringLiteral(u"中文字"));
        dc.TextOut(10, 10 + tm.tmHeight, QStringLiteral(u"排版測"));
        dc.TextOut(10, 10 + 2 * tm.tmHeight, QStringLiteral(u"試一二"));
        dc.TextOut(10, 10 + 3 * tm.tmHeight, QStringLiteral(u"三"));
        dc.TextOut(10, 200, QStringLiteral("alpha beta"));
        dc.TextOut(10, 200 + tm.tmHeight, QStringLiteral("gamma delta"));
    }
    // Up to here t has had measuring calls only. The comparison with want therefore also shows
    // that DT_CALCRECT leaves the image untouched.
    CRect dr(10, 10, 10 + cjk * 7 / 2, 300);
    t.dc.DrawText(chinese, &dr, DT_WORDBREAK);
    CRect dl(10, 200, 10 + wide + 2, 300);
    t.dc.DrawText(latin, &dl, DT_WORDBREAK);
    DC_EXPECT_IMAGES_EQUAL(t.img, want, "text-drawtext-breaks");

    // Mixed: a Latin word stays whole next to Chinese.
    CRect mr(0, 0, t.dc.GetTextExtent(QStringLiteral(u"中文Word")).cx, 0);
    // The width is exactly that of the first three pieces. A line that just fills the rectangle is
    // not broken, so "Word" stays on line one and the last two characters make line two.
    h = t.dc.DrawText(QStringLiteral(u"中文Word中文"), &mr, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 2 * tm.tmHeight);
    // Line ends and an explicit break.
    CRect nr(0, 0, 1000, 0);
    // "\r\n" is one line end, and a lone "\n" or "\r" is one as well, which gives four lines.
    EXPECT_EQ(t.dc.DrawText(QStringLiteral("a\r\nb\nc\rd"), &nr, DT_CALCRECT), 4 * tm.tmHeight);
    // The empty line in the middle counts, but the "\n" at the very end opens no further line:
    // "a", an empty line and "b" make three.
    EXPECT_EQ(t.dc.DrawText(QStringLiteral("a\n\nb\n"), &nr, DT_CALCRECT), 3 * tm.tmHeight);
    EXPECT_EQ(t.dc.DrawText(QStringLiteral("a\nb"), &nr, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
}

TEST(CDCText, DrawTextLongWordStaysWholeUnlessEditControl)
{
    TextCanvas t(8, 8, logFont(QStringLiteral("Arial"), -20));
    TEXTMETRICW tm{};
    t.dc.GetTextMetrics(&tm);
    const QString word = QStringLiteral("Extraordinarily");
    const int full = t.dc.GetTextExtent(word).cx;
    // A third of the word's width, so the word cannot fit and there is no space to break at.
    CRect r(0, 0, full / 3, 0);
    EXPECT_EQ(t.dc.DrawText(word, &r, DT_WORDBREAK | DT_CALCRECT), tm.tmHeight);
    EXPECT_EQ(r.Width(), full); // the rectangle grows to the word
    CRect e(0, 0, full / 3, 0);
    // DT_EDITCONTROL lets the break fall inside a word. Pieces no wider than a third of the whole
    // need at least three lines.
    EXPECT_GE(t.dc.DrawText(word, &e, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT), 3 * tm.tmHeight);
    EXPECT_LE(e.Width(), full / 3);
}

// Measuring and drawing have to break the text in the same places. The rectangle computed first is
// passed on to the drawing call, so its shrunken width must still give the same lines.
TEST(CDCText, DrawTextCalcRectIsTheRectangleItFills)
{
    const QString text = QStringLiteral(u"排版 layout 文字測試 with words");
    for (const QString& face : {kMing, kKai, QStringLiteral("Arial")}) {
        SCOPED_TRACE(face.toStdString());
        TextCanvas t(400, 300, logFont(face, -22));
        CRect calc(20, 20, 170, 20);
        const int h = t.dc.DrawText(text, &calc, DT_WORDBREAK | DT_CALCRECT);
        EXPECT_EQ(calc.Height(), h);
        EXPECT_LE(calc.Width(), 150);
        // DT_NOCLIP matters here: clipping would hide ink outside the rectangle, and the
        // containment check could not fail.
        t.dc.DrawText(text, &calc, DT_WORDBREAK | DT_NOCLIP);
        const QRect ink = inkBox(t.img);
        const QRect box(calc.left, calc.top, calc.Width(), calc.Height());
        // Side bearings may be negative, so a glyph can lean a little out of its advance to the
        // left or right. No such room is given above or below.
        EXPECT_TRUE(box.adjusted(-2, 0, 2, 0).contains(ink));
        EXPECT_GT(ink.right(), box.right() - 6);   // the widest line reaches the right edge
        EXPECT_GT(ink.bottom(), box.bottom() - 12); // the last line reaches the bottom
    }
}

TEST(CDCText, DrawTextAlignsAndReturnsTheHeight)
{
    const CRect box(50, 40, 350, 160);
    struct Case {
        const char* name;
        UINT format;
        int expectLeft;  // -1 left, 0 centre, 1 right
        int expectTop;   // -1 top, 0 middle, 1 bottom
    };
    // DT_LEFT and DT_TOP are zero, so the plain cases carry no flag for them. The last case leaves
    // out DT_SINGLELINE, and the text must then stay at the top in spite of DT_VCENTER.
    const Case cases[] = {
        {"left top", DT_SINGLELINE, -1, -1},
        {"centre middle", DT_SINGLELINE | DT_CENTER | DT_VCENTER, 0, 0},
        {"right bottom", DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 1, 1},
        {"centre, multi-line ignores vcenter", DT_CENTER | DT_VCENTER, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextCanvas t(400, 200, logFont(QStringLiteral("Arial"), -24));
        TEXTMETRICW tm{};
        t.dc.GetTextMetrics(&tm);
        const QString text = QStringLiteral("HHHH");
        const int w = t.dc.GetTextExtent(text).cx;
        CRect r = box;
        const int ret = t.dc.DrawText(text, &r, c.format);
        EXPECT_EQ(r, box); // only DT_CALCRECT changes the rectangle
        int x = box.left, y = box.top;
        if (c.expectLeft == 0)
            x = box.left + (box.Width() - w) / 2;
        if (c.expectLeft == 1)
            x = box.right - w;
        if (c.expectTop == 0)
            y = box.top + (box.Height() - tm.tmHeight) / 2;
        if (c.expectTop == 1)
            y = box.bottom - tm.tmHeight;
        // With DT_VCENTER or DT_BOTTOM on a single line, DrawText returns the distance from the
        // rectangle's top to the bottom of the text. In this box of height 120 a line of 27
        // centred starts at 46 and returns 73, while DT_BOTTOM returns 120. Otherwise the result
        // is the line height.
        EXPECT_EQ(ret, (c.format & (DT_VCENTER | DT_BOTTOM)) && (c.format & DT_SINGLELINE) ? y - box.top + tm.tmHeight
                                                                                         : tm.tmHeight);
        TextCanvas want(400, 200, logFont(QStringLiteral("Arial"), -24));
        want.dc.TextOut(x, y, text);
        DC_EXPECT_IMAGES_EQUAL(t.img, want.img, QString("text-drawtext-align-") + QString::number(c.format));
    }
}

TEST(CDCText, DrawTextEndEllipsisEndsWithThreeDots)
{
    TextCanvas t(400, 60, logFont(QStringLiteral("Arial"), -20));
    const QString text = QStringLiteral("This line is far too long for its box");
    // 140 pixels wide, the limit the two extent checks below use.
    CRect r(10, 10, 150, 40);
    t.dc.DrawText(text, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
    // The drawing is exactly some prefix of the text followed by "...", the longest that fits.
    int found = -1;
    // Finds the number of characters kept by trying: each prefix plus the dots is drawn by TextOut
    // at the same place until the images are identical.
    for (int k = 0; k <= int(text.size()); ++k) {
        const QString shown = text.left(k) + QStringLiteral("...");
        TextCanvas probe(400, 60, logFont(QStringLiteral("Arial"), -20));
        probe.dc.TextOut(10, 10, shown);
        if (probe.img == t.img) {
            found = k;
            break;
        }
    }
    // -1 means that no prefix matched, 0 that nothing but the dots was drawn; both are wrong for
    // this box.
    ASSERT_GT(found, 0);
    EXPECT_LE(t.dc.GetTextExtent(text.left(found) + QStringLiteral("...")).cx, 140);
    // One more character would no longer fit, so the prefix found is the longest possible.
    EXPECT_GT(t.dc.GetTextExtent(text.left(found + 1) + QStringLiteral("...")).cx, 140);
    // A line that fits is left alone.
    CRect calc(0, 0, 1000, 0);
    t.dc.DrawText(QStringLiteral("short"), &calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(calc.Width(), t.dc.GetTextExtent(QStringLiteral("short")).cx);
}

TEST(CDCText, DrawTextPrefixes)
{
    struct Case {
        const char* text;
        UINT format;
        const char* shown;
        int underlined; // index in `shown` of the underlined unit, -1 for none
    };
    // A single "&" vanishes and underlines the next unit, "&&" shows one "&", and an "&" at the
    // end just vanishes. DT_NOPREFIX leaves the text as written; DT_HIDEPREFIX removes the marker
    // but draws no underline.
    const Case cases[] = {
        {"A&&B", 0, "A&B", -1},
        {"&File", 0, "File", 0},
        {"Sa&ve", 0, "Save", 2},
        {"A&&B", DT_NOPREFIX, "A&&B", -1},
        {"&File", DT_HIDEPREFIX, "File", -1},
        {"End&", 0, "End", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextCanvas t(300, 60, logFont(QStringLiteral("Arial"), -24));
        CRect r(10, 10, 290, 50);
        t.dc.DrawText(QString::fromLatin1(c.text), &r, c.format | DT_SINGLELINE);
        TextCanvas want(300, 60, logFont(QStringLiteral("Arial"), -24));
        const QString shown = QString::fromLatin1(c.shown);
        want.dc.TextOut(10, 10, shown);
        TEXTMETRICW tm{};
        want.dc.GetTextMetrics(&tm);
        if (c.underlined >= 0) {
            // One pixel below the baseline, under the unit's advance.
            const int x0 = 10 + want.dc.GetTextExtent(shown.left(c.underlined)).cx;
            // The underline ends where the next unit begins. For "Sa&ve" it runs from the width of
            // "Sa" to the width of "Sav", without the end column.
            const int x1 = 10 + want.dc.GetTextExtent(shown.left(c.underlined + 1)).cx;
            for (int x = x0; x < x1; ++x)
                want.img.setPixel(x, 10 + tm.tmAscent + 1, 0xFF000000u);
        }
        DC_EXPECT_IMAGES_EQUAL(t.img, want.img, QString("text-prefix-") + c.shown);
    }
}

TEST(CDCText, DrawTextExpandsTabsAndClipsToTheRectangle)
{
    TextCanvas t(400, 60, logFont(QStringLiteral("Arial"), -20));
    TEXTMETRICW tm{};
    t.dc.GetTextMetrics(&tm);
    CRect calc(0, 0, 0, 0);
    t.dc.DrawText(QStringLiteral("a\tH"), &calc, DT_EXPANDTABS | DT_CALCRECT | DT_SINGLELINE);
    // The default stops are 8 average character widths apart. "a" is narrower than that, so "H"
    // starts at the first stop.
    EXPECT_EQ(calc.Width(), 8 * tm.tmAveCharWidth + t.dc.GetTextExtent(QStringLiteral("H")).cx);
    // DT_TABSTOP takes the characters per stop from bits 8..15.
    calc = CRect(0, 0, 0, 0);
    // (Those bits are flags otherwise, DT_CALCRECT among them, so this is seen drawn.)
    TextCanvas four(400, 60, logFont(QStringLiteral("Arial"), -20));
    CRect wide(10, 10, 390, 50);
    // 4 << 8 is 0x400, the same bit as DT_CALCRECT. Together with DT_TABSTOP it has to be read as
    // "4 characters per stop", so the text is really drawn and not just measured.
    four.dc.DrawText(QStringLiteral("a\tH"), &wide, DT_EXPANDTABS | DT_TABSTOP | (4u << 8) | DT_SINGLELINE);
    ABC abc{};
    four.dc.GetCharABCWidths('H', 'H', &abc);
    // The search starts two average widths in, beyond "a" and before the stop at four, so the ink
    // found is that of "H".
    const QRect h = inkBox(four.img, QRect(10 + 2 * tm.tmAveCharWidth, 0, 300, 60));
    EXPECT_NEAR(h.left(), 10 + 4 * tm.tmAveCharWidth + abc.abcA, 1);

    // Clipped to the rectangle unless DT_NOCLIP.
    CRect r(20, 10, 60, 50);
    // t has only measured until now, so whatever is painted on it comes from this call.
    t.dc.DrawText(QStringLiteral("Clipped words here"), &r, DT_SINGLELINE);
    EXPECT_TRUE(QRect(20, 10, 40, 40).contains(paintBox(t.img)));
    TextCanvas n(400, 60, logFont(QStringLiteral("Arial"), -20));
    n.dc.DrawText(QStringLiteral("Clipped words here"), &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(paintBox(n.img).right(), 100);
}

TEST(CDCText, DrawTextRunsDownUnderAYUpMapping)
{
    TextCanvas t(400, 300, logFont(QStringLiteral("Arial"), -60));
    t.dc.SetMapMode(MM_LOMETRIC);
    // With y up the top is the larger number: -50 is above -600. The lines have to advance towards
    // smaller y, while the returned height stays positive.
    CRect r(50, -50, 900, -600);
    const int h = t.dc.DrawText(QStringLiteral("one\ntwo"), &r, 0);
    TEXTMETRICW tm{};
    t.dc.GetTextMetrics(&tm);
    EXPECT_EQ(h, 2 * tm.tmHeight);
    const QRect ink = inkBox(t.img);
    POINT top{50, -50};
    t.dc.LPtoDP(&top);
    EXPECT_GE(ink.top(), top.y);
    EXPECT_GT(ink.height(), t.dc.GetDeviceFont()->textMetrics().tmHeight); // two lines, one under the other
    CRect calc(50, -50, 50, -50);
    t.dc.DrawText(QStringLiteral("one\ntwo"), &calc, DT_CALCRECT);
    // The computed bottom moves away from the top in the negative direction, two line heights
    // below -50.
    EXPECT_EQ(calc.bottom, -50 - 2 * tm.tmHeight);
}

// ---- font queries -------------------------------------------------------------------------------------------

TEST(CDCText, FaceGlyphsAndEnumeration)
{
    TextCanvas t(8, 8, logFont(kKai, -30));
    QString face;
    // The QString form returns the length of the name without a terminator, unlike the null-buffer
    // query below, which counts it.
    EXPECT_EQ(t.dc.GetTextFace(face), int(kKai.size()));
    EXPECT_EQ(face, kKai);
    WCHAR buf[3] = {1, 1, 1};
    // The count includes the terminator, so a buffer of 3 takes two characters of the
    // three-character name and a null. The buffer is filled with ones beforehand to show that the
    // null is written.
    EXPECT_EQ(t.dc.GetTextFace(3, buf), 2);
    EXPECT_EQ(buf[0], kKai[0].unicode());
    EXPECT_EQ(buf[2], 0);
    // Without a buffer the call returns the size needed, the terminator included: 4 for this name.
    EXPECT_EQ(t.dc.GetTextFace(0, nullptr), int(kKai.size()) + 1);
    EXPECT_EQ(t.dc.GetTextCharset(), CHINESEBIG5_CHARSET);

    const MAT2 identity = IdentityMat2();
    GLYPHMETRICS gm{};
    // Size zero and a null buffer ask how many bytes the outline needs; the second call fetches
    // them and must report the same size.
    const DWORD size = t.dc.GetGlyphOutline(U'永', GGO_NATIVE, &gm, 0, nullptr, &identity);
    ASSERT_NE(size, GDI_ERROR);
    EXPECT_GT(size, 0u);
    std::vector<char> outline(size);
    EXPECT_EQ(t.dc.GetGlyphOutline(U'永', GGO_NATIVE, &gm, size, outline.data(), &identity), size);
    EXPECT_GT(gm.gmBlackBoxY, 15u);

    // What the enumeration callback collects. It travels through the LPARAM as a pointer, so the
    // object has to outlive the enumeration call.
    struct Seen {
        std::vector<QString> faces;
        bool allTrueType = true;
        int stopAfter = 1000;
    };
    // The lambda captures nothing, which is what lets it convert to a plain callback function
    // pointer. Its result steers the enumeration: nonzero goes on, 0 stops, and the last value
    // becomes the result of EnumFontFamilies.
    auto proc = [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lp) -> int {
        auto* seen = reinterpret_cast<Seen*>(lp);
        seen->faces.push_back(CFont::FaceName(*lf));
        seen->allTrueType = seen->allTrueType && type == TRUETYPE_FONTTYPE;
        return int(seen->faces.size()) < seen->stopAfter ? 1 : 0;
    };
    Seen all;
    EXPECT_EQ(t.dc.EnumFontFamilies(QString(), proc, reinterpret_cast<LPARAM>(&all)), 1);
    EXPECT_TRUE(all.allTrueType);
    auto has = [](const Seen& s, const QString& f) { return std::find(s.faces.begin(), s.faces.end(), f) != s.faces.end(); };
    EXPECT_TRUE(has(all, kMing));
    EXPECT_TRUE(has(all, QStringLiteral("Arial")));

    Seen stopped;
    // The callback returns 0 at the second face, so exactly two are seen and the enumeration
    // itself returns 0.
    stopped.stopAfter = 2;
    EXPECT_EQ(t.dc.EnumFontFamilies(QString(), proc, reinterpret_cast<LPARAM>(&stopped)), 0);
    EXPECT_EQ(stopped.faces.size(), 2u);

    // A character-set filter: Big5 lists the Chinese faces only.
    LOGFONTW big5{};
    // The rest of the LOGFONT is zero. An empty face name means all families, which leaves the
    // character set as the only filter.
    big5.lfCharSet = CHINESEBIG5_CHARSET;
    Seen chinese;
    t.dc.EnumFontFamiliesEx(&big5, proc, reinterpret_cast<LPARAM>(&chinese));
    EXPECT_TRUE(has(chinese, kMing));
    EXPECT_FALSE(has(chinese, QStringLiteral("Arial")));

    Seen styles;
    // With a family name the callback is called for the styles of that family instead of once per
    // family, so Arial must give at least two entries.
    t.dc.EnumFontFamilies(QStringLiteral("Arial"), proc, reinterpret_cast<LPARAM>(&styles));
    EXPECT_GE(styles.faces.size(), 2u);
}

TEST(CDCText, StateJoinsSaveAndRestore)
{
    TextCanvas t(8, 8, logFont(QStringLiteral("Arial"), -20));
    const int saved = t.dc.SaveDC();
    t.dc.SetTextAlign(TA_RIGHT | TA_BASELINE | TA_UPDATECP);
    t.dc.SetTextCharacterExtra(5);
    t.dc.SetTextJustification(9, 3);
    const LOGFONTW big = logFont(kMing, -60);
    CFont other;
    other.CreateFontIndirect(&big);
    t.dc.SelectObject(&other);
    // The DC is in MM_TEXT, so the device font's height is the logical one unchanged.
    EXPECT_EQ(t.dc.GetDeviceFont()->logFont().lfHeight, -60);
    t.dc.RestoreDC(saved);
    // These three flags are all zero, the state of a fresh DC.
    EXPECT_EQ(t.dc.GetTextAlign(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    EXPECT_EQ(t.dc.GetTextCharacterExtra(), 0);
    EXPECT_EQ(t.dc.GetDeviceFont()->logFont().lfHeight, -20);
    int w = 0;
    t.dc.GetCharWidth('a', 'a', &w);
    // Shows that the restored values reach the measuring code too. A leftover extra of 5 would add
    // 15 to the left side, which has three units, but only 5 to the right side, where just the
    // space is measured as text.
    EXPECT_EQ(t.dc.GetTextExtent(QStringLiteral("a a")).cx, 2 * w + t.dc.GetTextExtent(QStringLiteral(" ")).cx);
}

TEST(CDCText, BadArgumentsAreRefused)
{
    TextCanvas t(50, 50, logFont(QStringLiteral("Arial"), -20));
    EXPECT_FALSE(t.dc.TextOut(0, 0, nullptr, 3));
    EXPECT_FALSE(t.dc.TextOut(0, 0, u"abc", -1));
    // A count of zero is valid and succeeds without drawing; a negative count or a null string
    // with a count is refused.
    EXPECT_TRUE(t.dc.TextOut(0, 0, u"abc", 0));
    EXPECT_EQ(t.dc.DrawText(QStringLiteral("x"), nullptr, 0), 0);
    // The range runs backwards, from 'b' to 'a'. It is refused with a null buffer and, below, with
    // a real one, so the range alone is reason enough.
    EXPECT_FALSE(t.dc.GetCharWidth('b', 'a', nullptr));
    int w[2];
    EXPECT_FALSE(t.dc.GetCharWidth('b', 'a', w));
    EXPECT_FALSE(t.dc.GetTextMetrics(nullptr));
    EXPECT_EQ(t.dc.GetGlyphOutline('a', 77, nullptr, 0, nullptr, nullptr), GDI_ERROR);
    // Extreme sizes and positions draw nothing wrong and do not hang.
    const LOGFONTW huge = logFont(QStringLiteral("Arial"), -2000000000);
    CFont font;
    font.CreateFontIndirect(&huge);
    t.dc.SelectObject(&font);
    t.dc.TextOut(-2000000000, 2000000000, QStringLiteral("far away"));
    // Four units with this extra come to 8000000000, more than a 32-bit int holds. The extent must
    // nevertheless come out positive instead of wrapping round.
    t.dc.SetTextCharacterExtra(2000000000);
    EXPECT_GT(t.dc.GetTextExtent(QStringLiteral("wide")).cx, 0);
    CRect r(0, 0, 10, 10);
    // Nothing fits into 10 pixels at this size, so the line breaker has to make progress although
    // no word fits.
    t.dc.DrawText(QStringLiteral("a b c d e f g"), &r, DT_WORDBREAK);
    EXPECT_TRUE(dctest::alphaOpaque(t.img));
}

// ---- threads ---------------------------------------------------------------------------------------------

namespace {

// A page of text output: every face, alignments, rotation, DrawText with breaks and prefixes.
QImage textPage()
{
    // The image, the DC and the fonts are local to the call, so calls on different threads share
    // no object made here, and the result depends on no argument.
    QImage img = filledImage(360, 240);
    CDC dc(&img);
    int y = 5;
    for (const QString& face : {kMing, kKai, QStringLiteral("Arial"), QStringLiteral("Times New Roman")}) {
        for (int esc : {0, 300}) {
            // The turned text is also a little larger, -18 - 300 / 100 = -21, so the page uses two
            // sizes of each face.
            const LOGFONTW lf = logFont(face, -18 - esc / 100, esc);
            CFont f;
            f.CreateFontIndirect(&lf);
            // The previous font is kept and selected again before f goes out of scope at the end
            // of the loop body; a GDI font should not be destroyed while a DC has it selected.
            CFont* old = dc.SelectObject(&f);
            dc.SetBkMode(esc ? OPAQUE : TRANSPARENT);
            dc.SetTextAlign(esc ? TA_BASELINE | TA_CENTER : TA_TOP);
            // The row's y becomes part of the string, so every row has different text and a glyph
            // or row out of place shows up in the comparison.
            dc.TextOut(esc ? 260 : 5, y + (esc ? 20 : 0), QStringLiteral(u"文字 Text %1").arg(y));
            dc.SelectObject(old);
        }
        y += 28;
    }
    const LOGFONTW lf = logFont(kMing, -14);
    CFont f;
    f.CreateFontIndirect(&lf);
    dc.SelectObject(&f);
    dc.SetTextAlign(TA_TOP);
    CRect r(5, 120, 200, 235);
    // The "&" exercises the prefix underline, and the narrow rectangle forces breaks in both the
    // Chinese and the Latin part.
    dc.DrawText(QStringLiteral(u"執行緒各自繪製同樣的文字 &Words break at spaces 中文斷行"), &r, DT_WORDBREAK | DT_CENTER);
    return img;
}

} // namespace

// Draws the page once on the calling thread as the reference, then twice at the same time. Font
// data mixed up between the threads would show as a difference in one of the images.
TEST(CDCTextThread, TwoThreadsDrawTheSameTextAsOne)
{
    const QImage want = textPage();
    QImage first, second;
    // Holds both threads until the second has arrived, so that the drawing overlaps instead of one
    // thread finishing before the other starts.
    std::latch start(2);
    std::thread a([&] {
        start.arrive_and_wait();
        first = textPage();
    });
    std::thread b([&] {
        start.arrive_and_wait();
        second = textPage();
    });
    // Both joins come before the comparison. Each thread writes its own image, and the join makes
    // the finished image visible here.
    a.join();
    b.join();
    DC_EXPECT_IMAGES_EQUAL(first, want, "text-thread-a");
    DC_EXPECT_IMAGES_EQUAL(second, want, "text-thread-b");
}

// ---- gallery -------------------------------------------------------------------------------------------------

namespace {

// Writes a small grey caption and puts back the font and colour it found. The alignment and
// background mode are left to the caller, so they have to be TA_LEFT | TA_TOP and TRANSPARENT for
// a plain caption at x, y.
void label(CDC& dc, int x, int y, const QString& s)
{
    CFont small;
    const LOGFONTW lf = logFont(QStringLiteral("Arial"), -11);
    small.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&small);
    const COLORREF oldColor = dc.SetTextColor(RGB(120, 120, 120));
    dc.TextOut(x, y, s);
    dc.SetTextColor(oldColor);
    // Has to happen before the function returns, because small is destroyed then.
    dc.SelectObject(old);
}

// Marks a point with two crossing lines of 9 pixels, written straight into the image so that the
// DC's mapping, clipping and text state have no influence. Pixels outside the image are skipped.
void cross(QImage& img, int x, int y, QRgb c = 0xFFFF0000u)
{
    for (int d = -4; d <= 4; ++d) {
        if (img.rect().contains(x + d, y))
            img.setPixel(x + d, y, c);
        if (img.rect().contains(x, y + d))
            img.setPixel(x, y + d, c);
    }
}

} // namespace

// Pictures for the eye, written out as PNG files. The one assertion is that the page of faces is
// not blank; everything else has to be judged by looking.
TEST(CDCTextGallery, FacesAlignmentsRotationAndBoxes)
{
    // Faces.
    {
        QImage img = filledImage(640, 420);
        CDC dc(&img);
        dc.SetBkMode(TRANSPARENT);
        struct Row {
            QString face;
            QString text;
            LONG weight;
            BYTE italic;
        };
        const Row rows[] = {
            {kMing, QStringLiteral(u"新細明體：永和九年，歲在癸丑 ABC abc 123"), FW_NORMAL, 0},
            {QStringLiteral(u"細明體"), QStringLiteral(u"細明體：暮春之初，會於會稽山陰之蘭亭"), FW_NORMAL, 0},
            {kKai, QStringLiteral(u"標楷體：群賢畢至，少長咸集 Kai 123"), FW_NORMAL, 0},
            {kKai, QStringLiteral(u"標楷體粗體：此地有崇山峻嶺"), FW_BOLD, 0},
            {QStringLiteral("Arial"), QStringLiteral("Arial: The quick brown fox jumps"), FW_NORMAL, 0},
            {QStringLiteral("Times New Roman"), QStringLiteral("Times New Roman: over the lazy dog"), FW_NORMAL, 1},
            {QStringLiteral("Courier New"), QStringLiteral("Courier New: 0123456789 {}[]"), FW_BOLD, 0},
            {QStringLiteral("Tahoma"), QStringLiteral(u"Tahoma with 中文 fallback"), FW_NORMAL, 0},
        };
        int y = 10;
        for (const Row& r : rows) {
            LOGFONTW lf = logFont(r.face, -26, 0, DEFAULT_QUALITY, r.weight);
            lf.lfItalic = r.italic;
            CFont f;
            f.CreateFontIndirect(&lf);
            CFont* old = dc.SelectObject(&f);
            dc.TextOut(10, y, r.text);
            dc.SelectObject(old);
            y += 40;
        }
        // A new scope's worth of settings for the last line: its y continues from the loop, which
        // has already moved past the eighth row.
        LOGFONTW lf = logFont(QStringLiteral("Arial"), -22, 0, NONANTIALIASED_QUALITY);
        lf.lfUnderline = 1;
        CFont f;
        f.CreateFontIndirect(&lf);
        dc.SelectObject(&f);
        dc.SetTextColor(RGB(0, 90, 200));
        dc.TextOut(10, y + 10, QStringLiteral("Aliased and underlined (NONANTIALIASED_QUALITY)"));
        dctest::savePng(img, QStringLiteral("text-faces"));
        EXPECT_FALSE(paintBox(img).isNull());
    }
    // Alignments: each reference point marked with a red cross.
    {
        QImage img = filledImage(600, 300);
        CDC dc(&img);
        const LOGFONTW lf = logFont(kMing, -28);
        CFont f;
        f.CreateFontIndirect(&lf);
        dc.SelectObject(&f);
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(230, 240, 255));
        const UINT aligns[3][3] = {{TA_LEFT | TA_TOP, TA_CENTER | TA_TOP, TA_RIGHT | TA_TOP},
                                   {TA_LEFT | TA_BASELINE, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BASELINE},
                                   {TA_LEFT | TA_BOTTOM, TA_CENTER | TA_BOTTOM, TA_RIGHT | TA_BOTTOM}};
        const char* names[3][3] = {{"LEFT|TOP", "CENTER|TOP", "RIGHT|TOP"},
                                   {"LEFT|BASELINE", "CENTER|BASELINE", "RIGHT|BASELINE"},
                                   {"LEFT|BOTTOM", "CENTER|BOTTOM", "RIGHT|BOTTOM"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // The reference points are 200 apart across and 90 down, from (100, 60) to (500,
                // 240), which leaves room on both sides for centred and right-aligned text.
                const int x = 100 + c * 200, y = 60 + r * 90;
                dc.SetTextAlign(aligns[r][c]);
                dc.TextOut(x, y, QStringLiteral(u"對齊Ag"));
                // label relies on the DC's alignment, so it is set back to left and top first;
                // otherwise the caption would move with the case being shown.
                dc.SetTextAlign(TA_LEFT | TA_TOP);
                dc.SetBkMode(TRANSPARENT);
                label(dc, x - 90, y + 30, QString::fromLatin1(names[r][c]));
                dc.SetBkMode(OPAQUE);
                // Drawn after the text, since the opaque background would otherwise cover the
                // mark.
                cross(img, x, y);
            }
        dctest::savePng(img, QStringLiteral("text-alignments"));
    }
    // Rotation about one point at 0, 45, 90, 135, 180, 270 degrees.
    {
        QImage img = filledImage(500, 500);
        CDC dc(&img);
        dc.SetBkMode(TRANSPARENT);
        // Tenths of a degree, as in lfEscapement; the caption divides by 10 to show degrees.
        const int angles[] = {0, 450, 900, 1350, 1800, 2700};
        const COLORREF colours[] = {RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 130, 0), RGB(0, 0, 200), RGB(150, 0, 150),
                                    RGB(200, 120, 0)};
        for (int i = 0; i < 6; ++i) {
            const LOGFONTW lf = logFont(kMing, -26, angles[i]);
            CFont f;
            f.CreateFontIndirect(&lf);
            CFont* old = dc.SelectObject(&f);
            dc.SetTextColor(colours[i]);
            dc.SetTextAlign(TA_LEFT | TA_BASELINE);
            // The string begins with a full-width space, which keeps the six texts from running
            // into each other at their common starting point.
            dc.TextOut(250, 250, QStringLiteral(u"　旋轉 %1°").arg(angles[i] / 10));
            dc.SelectObject(old);
        }
        const LOGFONTW lf = logFont(QStringLiteral("Arial"), -30, 900);
        CFont f;
        f.CreateFontIndirect(&lf);
        dc.SelectObject(&f);
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(255, 255, 160));
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        // Starts near the lower left corner because the text runs upward from its reference point.
        dc.TextOut(20, 480, QStringLiteral("Opaque, upward"));
        cross(img, 250, 250);
        dctest::savePng(img, QStringLiteral("text-rotated"));
    }
    // DrawText boxes.
    {
        QImage img = filledImage(640, 420);
        CDC dc(&img);
        dc.SetBkMode(TRANSPARENT);
        CBrush frame(RGB(160, 160, 220));
        struct Box {
            CRect r;
            QString face;
            QString text;
            UINT format;
            const char* name;
        };
        const Box boxes[] = {
            {CRect(10, 20, 210, 200), kMing,
             QStringLiteral(u"中文斷行：在任何兩個中文字之間都可以換行，標點也一樣。Latin words mix in."),
             DT_WORDBREAK, "WORDBREAK"},
            {CRect(220, 20, 420, 200), QStringLiteral("Times New Roman"),
             QStringLiteral("Latin text breaks only at spaces, so long words like extraordinarily stay whole."),
             DT_WORDBREAK | DT_CENTER, "WORDBREAK|CENTER"},
            {CRect(430, 20, 630, 200), kKai, QStringLiteral(u"標楷體靠右對齊\n第二段文字。"),
             DT_WORDBREAK | DT_RIGHT, "WORDBREAK|RIGHT"},
            {CRect(10, 230, 210, 280), QStringLiteral("Arial"), QStringLiteral("Single line, centred"),
             DT_SINGLELINE | DT_CENTER | DT_VCENTER, "SINGLELINE|CENTER|VCENTER"},
            {CRect(220, 230, 420, 280), QStringLiteral("Arial"),
             QStringLiteral("This single line is much too long for its box"), DT_SINGLELINE | DT_END_ELLIPSIS,
             "END_ELLIPSIS"},
            {CRect(430, 230, 630, 280), QStringLiteral("Arial"), QStringLiteral("&File  Sa&ve  A&&B"),
             DT_SINGLELINE | DT_VCENTER, "prefixes"},
            {CRect(10, 310, 300, 400), QStringLiteral("Courier New"), QStringLiteral("Tab\tstops\tevery\n8\tchars\there"),
             DT_EXPANDTABS, "EXPANDTABS"},
            {CRect(330, 310, 630, 400), kMing, QStringLiteral(u"置底單行 bottom"), DT_SINGLELINE | DT_BOTTOM | DT_RIGHT,
             "SINGLELINE|BOTTOM|RIGHT"},
        };
        for (const Box& b : boxes) {
            const LOGFONTW lf = logFont(b.face, -18);
            CFont f;
            f.CreateFontIndirect(&lf);
            CFont* old = dc.SelectObject(&f);
            dc.FrameRect(&b.r, &frame);
            // DrawText takes the rectangle by pointer and may change it, so copies are passed and
            // the frame and caption keep using the box's own coordinates.
            CRect r = b.r;
            dc.DrawText(b.text, &r, b.format);
            CRect calc = b.r;
            // Boxes with several lines get a second, red frame around the rectangle DT_CALCRECT
            // computes, so the measured size can be compared with the drawn text by eye.
            if (!(b.format & DT_SINGLELINE)) {
                dc.DrawText(b.text, &calc, b.format | DT_CALCRECT);
                CBrush red(RGB(255, 120, 120));
                dc.FrameRect(&calc, &red);
            }
            // The box's font is taken out before f is destroyed at the end of this pass, and
            // before label selects its own.
            dc.SelectObject(old);
            label(dc, b.r.left, b.r.top - 14, QString::fromLatin1(b.name));
        }
        dctest::savePng(img, QStringLiteral("text-drawtext"));
    }
}
