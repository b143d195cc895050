// Laying text boxes out into lines and drawing the lines: word wrap with its break rules, fit to
// box, the vertical alignments, and the drawn rectangles a line leaves behind. Measured on a
// memory DC mapped one page unit to one pixel, as the layout's measuring context is.
#include "document/CDtpDocument.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/GdiConst.h"
#include "framework/dc/TextInk.h"
#include "text/CDrawText.h"
#include "text/CLineRange.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

namespace {

constexpr char16_t CR = 0x000D;
constexpr char16_t LF = 0x000A;

struct Span {
    int start;
    int length;
    bool operator==(const Span&) const = default;
};

void PrintTo(const Span& s, std::ostream* os) { *os << "{" << s.start << ", " << s.length << "}"; }

std::vector<CLineRange*> LinesOf(CDrawText& text)
{
    std::vector<CLineRange*> lines;
    for (CLineRange& line : text.m_lines)
        lines.push_back(&line);
    return lines;
}

std::vector<Span> SpansOf(CDrawText& text)
{
    std::vector<Span> spans;
    for (CLineRange* pLine : LinesOf(text))
        spans.push_back({pLine->m_nStart, pLine->m_nLength});
    return spans;
}

// A memory DC of one pixel per page unit, and texts measured on it.
class TextLayout : public ::testing::Test {
protected:
    QImage m_image{800, 600, QImage::Format_RGB32};
    CDC m_dc{&m_image};

    static std::unique_ptr<CDrawText> MakeText(const CRect& frame, const QString& display, const QString& face,
                                               LONG points, bool wrap)
    {
        auto text = std::make_unique<CDrawText>(frame);
        text->m_strText = display;
        text->m_strDisplay = display;
        text->m_logFont.lfHeight = points;
        CFont::SetFaceName(text->m_logFont, face);
        text->m_bWordWrap = wrap ? 1 : 0;
        text->m_nAlign = 0;
        text->m_nVAlign = 0;
        return text;
    }

    // The extent of s in the layout font of a face at a size in points.
    CSize Measure(const QString& face, LONG points, const QString& s)
    {
        LOGFONTW lf{};
        lf.lfHeight = MulDiv(points, 100, 72);
        CFont::SetFaceName(lf, face);
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* pOld = m_dc.SelectObject(&font);
        const CSize size = m_dc.GetTextExtent(s);
        m_dc.SelectObject(pOld);
        return size;
    }

    TEXTMETRICW Metrics(const QString& face, LONG points)
    {
        LOGFONTW lf{};
        lf.lfHeight = MulDiv(points, 100, 72);
        CFont::SetFaceName(lf, face);
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* pOld = m_dc.SelectObject(&font);
        TEXTMETRICW tm{};
        m_dc.GetTextMetrics(&tm);
        m_dc.SelectObject(pOld);
        return tm;
    }

    int WrapPitch(const QString& face, LONG points)
    {
        const TEXTMETRICW tm = Metrics(face, points);
        return tm.tmHeight - tm.tmInternalLeading - 2;
    }
};

const QString kLatin = QStringLiteral("Arial");
const QString kMing = QStringLiteral("新細明體");

} // namespace

// ---- character classes and break characters -------------------------------------------------

TEST(TextCharClass, ClassesOfTheCharacters)
{
    const CString text(QStringLiteral("a\r\n\r") + QChar(0x4E00) + QChar(0x0080) + QChar(0x007F) + QStringLiteral("\n"));
    const struct {
        int index;
        int cls;
    } cases[] = {
        {0, 1},  // narrow letter
        {1, 3},  // CR followed by LF
        {2, 1},  // the LF of the pair on its own
        {3, 1},  // a CR followed by a wide character is narrow
        {4, 2},  // Chinese
        {5, 2},  // the first code of the wide range
        {6, 1},  // the last narrow code
        {7, 1},  // a lone LF at the end
        {8, 0},  // past the end
        {-1, 0}, // before the start
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDrawText::CharClass(text, c.index), c.cls) << "index " << c.index;
}

TEST(TextCharClass, BreakCharactersEndNarrowWords)
{
    const QString breakers = QStringLiteral(" ,:;!?)]}>");
    for (QChar ch : breakers)
        EXPECT_TRUE(CDrawText::IsNoLineStart(CString(QString(ch) + u'x'), 0)) << int(ch.unicode());
    const QString others = QStringLiteral("a.-([{<'\"/\t");
    for (QChar ch : others)
        EXPECT_FALSE(CDrawText::IsNoLineStart(CString(QString(ch) + u'x'), 0)) << int(ch.unicode());
    // Wide characters break only in the listed pairs; a full-width comma is none of them.
    EXPECT_TRUE(CDrawText::IsNoLineStart(CString(QString(QChar(0x00B7)) + QChar(0x02C7)), 0));
    EXPECT_TRUE(CDrawText::IsNoLineStart(CString(QString(QChar(0xE4E4)) + QChar(0xE4E6)), 0));
    EXPECT_FALSE(CDrawText::IsNoLineStart(CString(QString(QChar(0xE4E4)) + QChar(0xE4E5)), 0));
    EXPECT_FALSE(CDrawText::IsNoLineStart(CString(QString(QChar(0xFF0C)) + u'x'), 0));
    EXPECT_FALSE(CDrawText::IsNoLineStart(CString(QStringLiteral("a")), 5));
}

// ---- word wrap ------------------------------------------------------------------------------

TEST_F(TextLayout, WordWrapBreaksWhereTheRulesAllow)
{
    const QString wide3 = QStringLiteral("一二三");
    const QString comma = QString(QChar(0xFF0C));
    struct Case {
        const char* name;
        QString face;
        QString text;
        QString fits; // the frame is exactly as wide as this string
        int extra;    // units added to that width
        double pitches; // frame height in line pitches
        std::vector<Span> lines;
    };
    const std::vector<Case> cases = {
        // The comma and the space stay on the first line; the word cd moves whole.
        {"comma and space stay", kLatin, QStringLiteral("ab, cd"), QStringLiteral("ab, c"), 0, 10, {{0, 4}, {4, 2}}},
        {"all fits", kLatin, QStringLiteral("ab, cd"), QStringLiteral("ab, cd"), 0, 10, {{0, 6}}},
        // Any two Chinese characters may be split.
        {"chinese", kMing, QStringLiteral("一二三四五六七"), wide3, 1, 10, {{0, 3}, {3, 3}, {6, 1}}},
        // A full-width comma never begins a line: the character before it goes down with it.
        {"full-width comma stays off a line start", kMing, wide3 + comma + QStringLiteral("四五"), wide3, 1, 10,
         {{0, 2}, {2, 3}, {5, 1}}},
        {"full stop and closing quote", kMing, QStringLiteral("一二三」。四"), wide3, 1, 10, {{0, 2}, {2, 3}, {5, 1}}},
        // Unless that character begins the line itself: then the comma must.
        {"comma after a lone character", kMing, QStringLiteral("一") + comma + QStringLiteral("二"),
         QStringLiteral("一"), 1, 10, {{0, 1}, {1, 1}, {2, 1}}},
        // A narrow word runs until a wide character.
        {"narrow before wide", kMing, QStringLiteral("ab") + wide3, QStringLiteral("ab一"), 0, 10, {{0, 3}, {3, 2}}},
        // CR LF ends the line and stays between the lines.
        {"paragraphs", kLatin, QStringLiteral("abc") + CR + LF + QStringLiteral("def"), QStringLiteral("abcdefgh"), 0,
         10, {{0, 3}, {5, 3}}},
        {"empty paragraph", kLatin, QString(CR) + LF + CR + LF + QStringLiteral("x"), QStringLiteral("abcdefgh"), 0,
         10, {{0, 0}, {2, 0}, {4, 1}}},
        {"closing paragraph", kLatin, QStringLiteral("ab") + CR + LF, QStringLiteral("abcdefgh"), 0, 10,
         {{0, 2}, {4, 0}}},
        // A frame of 1.5 pitches shows one line; the rest is cut.
        {"one and a half lines", kLatin, QStringLiteral("ab cd ef"), QStringLiteral("ab "), 0, 1.5, {{0, 3}}},
        {"lower than a line", kLatin, QStringLiteral("ab"), QStringLiteral("ab"), 0, 0.9, {}},
        // A word wider than the whole line is cut after the last character that fits.
        {"word longer than the box", kLatin, QStringLiteral("abcabcabca"), QStringLiteral("abc"), 1, 10,
         {{0, 3}, {3, 3}, {6, 3}, {9, 1}}},
        {"long word after a short one", kLatin, QStringLiteral("ab abcdefgh"), QStringLiteral("abcd"), 0, 10,
         {{0, 3}, {3, 4}, {7, 4}}},
        // A character wider than the line stands alone on it.
        {"character wider than the box", kMing, wide3, QStringLiteral("i"), 0, 10, {{0, 1}, {1, 1}, {2, 1}}},
        // A character outside the basic plane is placed whole, never split between its two units.
        {"surrogate pairs", kMing, QString::fromUcs4(U"\U00020000\U00020001"), QString::fromUcs4(U"\U00020000"), 1,
         10, {{0, 2}, {2, 2}}},
        // One character per line: a column of vertical text.
        {"vertical", kMing, QStringLiteral("春夏秋冬"), QStringLiteral("春"), 2, 10, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = Measure(c.face, -16, c.fits).cx + c.extra;
        const int height = int(WrapPitch(c.face, -16) * c.pitches);
        auto text = MakeText(CRect(10, 20, 10 + width, 20 + height), c.text, c.face, -16, true);
        text->Layout(&m_dc);
        EXPECT_EQ(SpansOf(*text), c.lines);
    }
}

// Lines follow each other by the pitch, or further where the glyphs of one line would run into
// the next one's: the Ming face's glyphs fill nearly the whole em, which is taller than the pitch.
TEST_F(TextLayout, WordWrapLinesFollowEachOtherByOnePitchOrAsFarAsTheirInkNeeds)
{
    const int pitch = WrapPitch(kMing, -16);
    ASSERT_GT(pitch, 0);
    auto text = MakeText(CRect(10, 20, 10 + Measure(kMing, -16, QStringLiteral("春")).cx, 20 + 10 * pitch),
                         QStringLiteral("春夏秋"), kMing, -16, true);
    text->Layout(&m_dc);
    const auto lines = LinesOf(*text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->m_rect.top, 20);
    LOGFONTW lf{};
    lf.lfHeight = MulDiv(-16, 100, 72);
    CFont::SetFaceName(lf, kMing);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOld = m_dc.SelectObject(&font);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(lines[k]->m_rect.left, 10);
        EXPECT_EQ(lines[k]->m_rect.right, text->m_position.right);
        EXPECT_GE(lines[k]->m_rect.Height(), pitch);
        EXPECT_LE(lines[k]->m_rect.Height(), pitch + 3);
        if (k == 0)
            continue;
        EXPECT_EQ(lines[k]->m_rect.top, lines[k - 1]->m_rect.bottom);
        const auto above = TextInk::Of(m_dc, QStringLiteral("春夏秋").mid(k - 1, 1));
        const auto below = TextInk::Of(m_dc, QStringLiteral("春夏秋").mid(k, 1));
        ASSERT_TRUE(above && below);
        EXPECT_LE(lines[k - 1]->m_rect.top + above->bottom, lines[k]->m_rect.top + below->top);
    }
    m_dc.SelectObject(pOld);
    TEXTMETRICW tm = Metrics(kMing, -16);
    EXPECT_EQ(text->m_nInternalLeading, tm.tmInternalLeading);
}

TEST_F(TextLayout, EmptyTextGetsNoLines)
{
    for (bool wrap : {true, false}) {
        auto text = MakeText(CRect(0, 0, 300, 300), QString(), kLatin, -16, wrap);
        text->Layout(&m_dc);
        EXPECT_TRUE(text->m_lines.empty());
        EXPECT_EQ(text->m_logFont.lfHeight, -16);
    }
}

TEST_F(TextLayout, VerticalAlignmentShareOutTheRemainingSpace)
{
    // Two and a half pitches of frame: two lines and half a pitch left over.
    const int pitch = WrapPitch(kLatin, -16);
    const int remaining = pitch / 2;
    const int height = 2 * pitch + remaining;
    const struct {
        int align;
        int first, second;
    } cases[] = {
        {0, 0, 0},
        {1, remaining / 2, remaining / 2},
        {2, remaining, remaining},
        {3, 0, remaining},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        auto text = MakeText(CRect(0, 100, 1000, 100 + height), QStringLiteral("one") + CR + LF + QStringLiteral("two") +
                                 CR + LF + QStringLiteral("three"),
                             kLatin, -16, true);
        text->m_nVAlign = c.align;
        text->Layout(&m_dc);
        const auto lines = LinesOf(*text);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0]->m_rect.top, 100 + c.first);
        EXPECT_EQ(lines[1]->m_rect.top, 100 + pitch + c.second);
        EXPECT_EQ(lines[1]->m_rect.Height(), pitch);
    }
}

TEST_F(TextLayout, DistributeSpreadsThreeLinesToTheBottom)
{
    const int pitch = WrapPitch(kLatin, -16);
    const int height = 10 * pitch;
    auto text = MakeText(CRect(0, 0, 1000, height), QStringLiteral("a") + CR + LF + QStringLiteral("b") + CR + LF +
                             QStringLiteral("c"),
                         kLatin, -16, true);
    text->m_nVAlign = 3;
    text->Layout(&m_dc);
    const auto lines = LinesOf(*text);
    ASSERT_EQ(lines.size(), 3u);
    const int r = height - 3 * pitch;
    EXPECT_EQ(lines[0]->m_rect.top, 0);
    EXPECT_EQ(lines[1]->m_rect.top, pitch + MulDiv(r, 1, 2));
    EXPECT_EQ(lines[2]->m_rect.bottom, height);
}

// ---- fit to box -----------------------------------------------------------------------------

TEST_F(TextLayout, FitDoublesASizeWhenTheLineTakesHalfTheWidth)
{
    const QString s = QStringLiteral("Fit me");
    const int half = Measure(kLatin, -16, s).cx;
    // The shrunk frame is twice the line's width and far taller than needed.
    auto text = MakeText(CRect(0, 0, 2 * half + 4, 2000), s, kLatin, -16, false);
    text->Layout(&m_dc);
    EXPECT_FALSE(text->m_bFitFailed);
    EXPECT_EQ(text->m_logFont.lfHeight, -32);
    const auto lines = LinesOf(*text);
    ASSERT_EQ(lines.size(), 1u);
    const TEXTMETRICW tm = Metrics(kLatin, -32);
    EXPECT_EQ(CRect(lines[0]->m_rect), CRect(2, 2, 2 * half + 2, 2 + tm.tmHeight + tm.tmExternalLeading));
    EXPECT_EQ(text->m_nInternalLeading, Metrics(kLatin, -16).tmInternalLeading);

    // Laid out again from the fitted size, the size stays.
    text->ClearLines();
    text->Layout(&m_dc);
    EXPECT_EQ(text->m_logFont.lfHeight, -32);
}

TEST_F(TextLayout, FitWithinOnePointLeavesSizeAndLines)
{
    const QString s = QStringLiteral("Fit me");
    const int width = Measure(kLatin, -16, s).cx;
    // A frame one sixteenth wider: the fitted size is 17 points, within one point of 16.
    auto text = MakeText(CRect(0, 0, width + width / 16 + 4, 2000), s, kLatin, -16, false);
    text->Layout(&m_dc);
    EXPECT_FALSE(text->m_bFitFailed);
    EXPECT_EQ(text->m_logFont.lfHeight, -16);
    const auto lines = LinesOf(*text);
    ASSERT_EQ(lines.size(), 1u);
    const TEXTMETRICW tm = Metrics(kLatin, -16);
    EXPECT_EQ(lines[0]->m_rect.top, 2);
    EXPECT_EQ(lines[0]->m_rect.Height(), tm.tmHeight + tm.tmExternalLeading);
}

TEST_F(TextLayout, FitGivesEveryParagraphALineAndShrinksUntilAllFit)
{
    const TEXTMETRICW tm = Metrics(kMing, -16);
    const int pitch = tm.tmHeight + tm.tmExternalLeading;
    // Room for one line at the stored size, and plenty of width.
    auto text = MakeText(CRect(0, 0, 1000, pitch + 4), QStringLiteral("一") + CR + LF + QStringLiteral("二") + CR + LF +
                             QStringLiteral("三"),
                         kMing, -16, false);
    text->Layout(&m_dc);
    EXPECT_FALSE(text->m_bFitFailed);
    EXPECT_EQ(SpansOf(*text), (std::vector<Span>{{0, 1}, {3, 1}, {6, 1}}));
    EXPECT_GT(text->m_logFont.lfHeight, -16);
    EXPECT_LE(text->m_logFont.lfHeight, -16 / 3 + 1);
    // At the fitted size the three lines stand inside the frame.
    const auto lines = LinesOf(*text);
    EXPECT_EQ(lines.back()->m_rect.bottom <= pitch + 2, true);
}

TEST_F(TextLayout, FitDownToTheSmallestSizeThenFailsAndRecovers)
{
    // The same text in ever smaller boxes: the size falls and at last cannot be shown at all.
    const QString s = QStringLiteral("一段不能再小的文字");
    const int natural = Measure(kMing, -16, s).cx;
    LONG previous = -100;
    bool failed = false;
    // Three times, one and a half, a half, ... down to a twentieth of the width at 16 points.
    for (double share : {3.0, 1.5, 0.5, 0.25, 0.125, 1.0 / 12, 1.0 / 20}) {
        const int width = int(natural * share);
        SCOPED_TRACE(width);
        auto text = MakeText(CRect(0, 0, width + 4, 2000), s, kMing, -16, false);
        text->Layout(&m_dc);
        if (text->m_bFitFailed) {
            failed = true;
            EXPECT_EQ(text->m_logFont.lfHeight, -16); // the stored size is kept for a later fit
            EXPECT_EQ(text->m_lines.size(), 1u);
            EXPECT_EQ(LinesOf(*text)[0]->m_rect.top, 2); // nothing aligned
        } else {
            EXPECT_LT(text->m_logFont.lfHeight, 0);
            EXPECT_GE(text->m_logFont.lfHeight, previous);
            previous = text->m_logFont.lfHeight;
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(previous, -1); // the last size shown was a single point
}

TEST_F(TextLayout, FitFailedTextFitsAgainInALargerBox)
{
    auto text = MakeText(CRect(0, 0, 10, 10), QStringLiteral("abcdefghijklmnop"), kLatin, -16, false);
    text->Layout(&m_dc);
    EXPECT_TRUE(text->m_bFitFailed);
    text->ClearLines();
    text->m_position = CRect(0, 0, 400, 400);
    text->Layout(&m_dc);
    EXPECT_FALSE(text->m_bFitFailed);
    EXPECT_LT(text->m_logFont.lfHeight, -16);
}

TEST_F(TextLayout, FitStartsFromADefaultSizeWhenNoneIsStored)
{
    // A size of 0 (or a positive cell height) would never fit; the text starts from 16 points.
    for (LONG stored : {0L, 12L}) {
        SCOPED_TRACE(stored);
        const QString s = QStringLiteral("Fit me");
        const int width = Measure(kLatin, -16, s).cx;
        auto text = MakeText(CRect(0, 0, 2 * width + 4, 2000), s, kLatin, stored, false);
        text->Layout(&m_dc);
        EXPECT_FALSE(text->m_bFitFailed);
        EXPECT_EQ(text->m_logFont.lfHeight, -32);
    }
}

TEST_F(TextLayout, FitCentresTheLinesInTheFrame)
{
    const QString s = QStringLiteral("ab");
    auto text = MakeText(CRect(0, 0, 1000, 1000), s, kLatin, -16, false);
    text->m_nVAlign = 1;
    text->Layout(&m_dc);
    const auto lines = LinesOf(*text);
    ASSERT_EQ(lines.size(), 1u);
    const int pitch = lines[0]->m_rect.Height();
    const int remaining = 996 - pitch;
    EXPECT_GE(remaining, 0);
    EXPECT_EQ(lines[0]->m_rect.top, 2 + remaining / 2);
}

// ---- drawing lines --------------------------------------------------------------------------

namespace {

// The text's font selected as the text's own drawing does, with the layout done.
struct DrawSetup {
    CFont font;
    CFont* pOld = nullptr;
    CDC& dc;
    DrawSetup(CDC& d, const CDrawText& text) : dc(d)
    {
        LOGFONTW lf = text.m_logFont;
        lf.lfHeight = MulDiv(lf.lfHeight, 100, 72);
        lf.lfEscapement = text.m_nAngle * 10;
        font.CreateFontIndirect(&lf);
        pOld = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
    }
    ~DrawSetup() { dc.SelectObject(pOld); }
};

// The columns holding any dark pixel in rows top..bottom.
std::pair<int, int> InkColumns(const QImage& image, int top, int bottom)
{
    int first = -1, last = -1;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0 || x < first)
                    first = x;
                last = std::max(last, x);
            }
    return {first, last};
}

} // namespace

TEST_F(TextLayout, DrawnRectanglesFollowTheAlignment)
{
    const QString s = QStringLiteral("ab cd");
    const CSize extent = Measure(kLatin, -16, s);
    const int pitch = WrapPitch(kLatin, -16);
    const CRect frame(100, 50, 400, 50 + 4 * pitch);
    const int middle = 250;
    const struct {
        int hAlign, vAlign;
        CRect drawn; // of the first line
    } cases[] = {
        {0, 0, CRect(100, 50, 100 + extent.cx, 50 + extent.cy)},
        {1, 0, CRect(middle - extent.cx / 2, 50, middle + extent.cx / 2, 50 + extent.cy)},
        {2, 0, CRect(400 - extent.cx, 50, 400, 50 + extent.cy)},
        {3, 0, CRect(100, 50, 400, 50 + extent.cy)}, // spaces: the full width
        {0, 2, CRect(100, 50 + 4 * pitch - pitch - extent.cy, 100 + extent.cx, 50 + 4 * pitch - pitch)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hAlign << "/" << c.vAlign);
        auto text = MakeText(frame, s + CR + LF + QStringLiteral("x"), kLatin, -16, true);
        text->m_nAlign = c.hAlign;
        text->m_nVAlign = c.vAlign;
        text->Layout(&m_dc);
        DrawSetup setup(m_dc, *text);
        text->m_bKeepDrawing = TRUE;
        const auto lines = LinesOf(*text);
        ASSERT_EQ(lines.size(), 2u);
        lines[0]->Draw(&m_dc);
        EXPECT_EQ(CRect(lines[0]->m_rectDrawn), c.drawn);
    }
}

TEST_F(TextLayout, JustifiedLineWithoutSpacesIsCentred)
{
    const QString s = QStringLiteral("abcd");
    const int cx = Measure(kLatin, -16, s).cx;
    auto text = MakeText(CRect(0, 0, 300, 100), s, kLatin, -16, true);
    text->m_nAlign = 3;
    text->Layout(&m_dc);
    m_image.fill(Qt::white);
    DrawSetup setup(m_dc, *text);
    CLineRange* pLine = LinesOf(*text).at(0);
    pLine->Draw(&m_dc);
    EXPECT_EQ(pLine->m_rectDrawn.left, 150 - cx / 2);
    EXPECT_EQ(pLine->m_rectDrawn.right, 150 + cx / 2);
    const auto ink = InkColumns(m_image, 0, 100);
    EXPECT_GE(ink.first, 150 - cx / 2 - 1);
    EXPECT_LE(ink.second, 150 + cx / 2 + 1);
}

TEST_F(TextLayout, JustifiedLineWithSpacesSpansTheWidth)
{
    auto text = MakeText(CRect(0, 0, 400, 100), QStringLiteral("a b c"), kLatin, -16, true);
    text->m_nAlign = 3;
    text->Layout(&m_dc);
    m_image.fill(Qt::white);
    DrawSetup setup(m_dc, *text);
    CLineRange* pLine = LinesOf(*text).at(0);
    pLine->Draw(&m_dc);
    EXPECT_EQ(pLine->m_rectDrawn.left, 0);
    EXPECT_EQ(pLine->m_rectDrawn.right, 400);
    const auto ink = InkColumns(m_image, 0, 100);
    EXPECT_LE(ink.first, 3);
    EXPECT_GE(ink.second, 390);
    // The justification is reset afterwards.
    EXPECT_EQ(m_dc.GetTextExtent(QStringLiteral("a b c")).cx, Measure(kLatin, -16, QStringLiteral("a b c")).cx);
}

TEST_F(TextLayout, LeadingSpacesOfALeftLineAreSkipped)
{
    auto text = MakeText(CRect(0, 0, 400, 100), QStringLiteral("  I"), kLatin, -16, true);
    text->Layout(&m_dc);
    m_image.fill(Qt::white);
    DrawSetup setup(m_dc, *text);
    CLineRange* pLine = LinesOf(*text).at(0);
    pLine->Draw(&m_dc);
    const int spaces = Measure(kLatin, -16, QStringLiteral("  ")).cx;
    const int withI = Measure(kLatin, -16, QStringLiteral("  I")).cx;
    const auto ink = InkColumns(m_image, 0, 100);
    EXPECT_GE(ink.first, spaces);
    EXPECT_LT(ink.second, withI + 1);
    EXPECT_EQ(pLine->m_rectDrawn.left, 0);
}

TEST_F(TextLayout, OverflowingLineStopsTheDrawingUnlessFixedOrExporting)
{
    // Laid out at 16 points, drawn at 32: the line is far wider than its box.
    CDtpDocument doc;
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        const int width = Measure(kLatin, -16, QStringLiteral("abcdefgh")).cx + 2;
        auto text = MakeText(CRect(0, 0, width, 400), QStringLiteral("abcdefgh") + CR + LF + QStringLiteral("ijk"),
                             kLatin, -16, true);
        text->m_pDocument = &doc;
        text->Layout(&m_dc);
        text->m_logFont.lfHeight = -32;
        text->m_bFixed = kind == 1;
        doc.m_nExportFlag = kind == 2 ? 1 : 0;
        m_image.fill(Qt::white);
        DrawSetup setup(m_dc, *text);
        text->m_bKeepDrawing = TRUE;
        for (CLineRange* pLine : LinesOf(*text))
            if (text->m_bKeepDrawing)
                pLine->Draw(&m_dc);
        const bool drawn = InkColumns(m_image, 0, 400).first >= 0;
        EXPECT_EQ(drawn, kind != 0);
        EXPECT_EQ(text->m_bKeepDrawing != 0, kind != 0);
    }
    doc.m_nExportFlag = 0;
}

TEST_F(TextLayout, ALineSlightlyWiderThanItsBoxIsStillDrawn)
{
    // Two average characters of difference are allowed.
    auto text = MakeText(CRect(0, 0, 400, 100), QStringLiteral("abcdefgh"), kLatin, -16, true);
    text->Layout(&m_dc);
    CLineRange* pLine = LinesOf(*text).at(0);
    const int cx = Measure(kLatin, -16, QStringLiteral("abcdefgh")).cx;
    pLine->m_rect.right = pLine->m_rect.left + cx - (cx / 8) * 2;
    DrawSetup setup(m_dc, *text);
    text->m_bKeepDrawing = TRUE;
    pLine->Draw(&m_dc);
    EXPECT_TRUE(text->m_bKeepDrawing);
    pLine->m_rect.right -= 1;
    pLine->Draw(&m_dc);
    EXPECT_FALSE(text->m_bKeepDrawing);
}

TEST_F(TextLayout, LinesFittedOnTheLayoutContextAreDrawnAtEveryZoom)
{
    // Each device rounds every character's advance to its own whole pixels, so a long line of
    // narrow letters measures differently at every zoom; it must still be drawn.
    const struct {
        QString face;
        LONG points;
        QString text;
    } texts[] = {
        {kLatin, -8, QString(80, u'i')},
        {kLatin, -7, QString(60, u'l') + QString(20, u'f')},
        {kLatin, -9, QString(70, u'e')},
        {kMing, -9, QString(30, QChar(0x6587))},
    };
    for (const auto& t : texts) {
        const int width = Measure(t.face, t.points, t.text).cx;
        auto text = MakeText(CRect(0, 0, width, 200), t.text, t.face, t.points, true);
        text->Layout(&m_dc);
        ASSERT_EQ(SpansOf(*text), (std::vector<Span>{{0, int(t.text.size())}}));
        for (int zoom : {10, 25, 33, 50, 75, 96, 150, 200, 300, 417}) {
            SCOPED_TRACE(testing::Message() << t.text.left(1).toStdString() << " at " << zoom << "%");
            QImage image(64, 64, QImage::Format_RGB32);
            CDC dc(&image);
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(100, 100);
            dc.SetViewportExt(zoom, zoom);
            DrawSetup setup(dc, *text);
            text->m_bKeepDrawing = TRUE;
            LinesOf(*text).at(0)->Draw(&dc);
            EXPECT_TRUE(text->m_bKeepDrawing);
        }
    }
}

TEST_F(TextLayout, ContentBoundsFollowTheDrawnLines)
{
    // Right-aligned lines of different lengths: the bounds reach from the longest line's left to
    // the frame's right, from the first line's top to the last line's bottom.
    auto text = MakeText(CRect(100, 100, 500, 400), QStringLiteral("a") + CR + LF + QStringLiteral("abcdef") + CR + LF +
                             QStringLiteral("abc"),
                         kLatin, -16, true);
    text->m_nAlign = 2;
    text->m_nVAlign = 0;
    text->Layout(&m_dc);
    text->Draw(&m_dc, nullptr, 0);
    ASSERT_TRUE(text->m_bKeepDrawing);
    const auto lines = LinesOf(*text);
    ASSERT_EQ(lines.size(), 3u);
    const int lead = text->m_nInternalLeading;
    const CSize longest = Measure(kLatin, -16, QStringLiteral("abcdef"));
    for (CLineRange* pLine : lines)
        EXPECT_EQ(pLine->m_rectDrawn.right, 500);
    EXPECT_EQ(text->GetContentBounds(),
              CRect(500 - longest.cx + lead, 100 + lead, 500 - lead + 1, lines[2]->m_rect.top + longest.cy - lead - 1));
}
