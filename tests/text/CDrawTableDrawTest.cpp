// Drawing the table: every grid style (with the border style the grid sets for the next draw),
// the short-label height of one- and two-character cells, a highlighted empty and a highlighted
// filled cell, a turned table drawn through text boxes, colouring-book mode and thumbnails,
// against golden pictures; and the "[TBL]" web-print section with escaped cells.
#include "document/CDtpDocument.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/file/CMemFile.h"
#include "resources/StringResources.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "text/CDrawTable.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <memory>

namespace {

using velmet::test::fixturePath;
using velmet::test::outputDir;
using velmet::test::golden::MatchesGolden;

template <class Pred>
int Count(const QImage& image, const QRect& r, Pred pred)
{
    int n = 0;
    const QRect c = r.intersected(image.rect());
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x)
            if (pred(QColor(image.pixel(x, y))))
                ++n;
    return n;
}

bool Reddish(const QColor& c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }
bool Dark(const QColor& c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }
bool NotWhite(const QColor& c) { return c != QColor(Qt::white); }

LOGFONTW Font(const char16_t* face, LONG height, LONG weight = 400)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = 136;
    CFont::SetFaceName(lf, QString::fromUtf16(face));
    return lf;
}

void SetCell(CDrawTable& t, int r, int c, const CString& text, const TableCellStyle& style)
{
    const int i = r * t.m_nCols + c;
    t.CellText(i) = text;
    delete t.CellStyle(i);
    t.CellStyle(i) = new TableCellStyle(style);
}

// A 3 x 3 table of kind 1 on rect with red centred texts in the first row.
std::unique_ptr<CDrawTable> SmallTable(const CRect& rect, CDtpDocument* pDoc, int gridStyle)
{
    auto t = std::make_unique<CDrawTable>(&rect, 3, 3);
    t->m_pDocument = pDoc;
    t->SetTableKind(TABLE_KIND_TABLE);
    t->m_nGridStyle = gridStyle;
    t->m_ptCenter = CPoint(rect.CenterPoint());
    t->CreateCellArrays();
    const TableCellStyle red{RGB(220, 20, 20), 1, 1, Font(u"新細明體", -12)};
    SetCell(*t, 0, 0, CString(u"一"), red);
    SetCell(*t, 1, 1, CString(u"國語課"), red);
    return t;
}

// Draws each table twice (the grid's border style takes effect from the second draw) on a
// white picture.
QImage Draw(const std::vector<CDrawTable*>& tables, QSize size, int highlight = -1)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            image.fill(Qt::white);
        for (CDrawTable* t : tables)
            t->DrawCells(&dc, nullptr, 0, highlight);
    }
    return image;
}

QByteArray WebPrintOf(CDrawTable& t, int dx, int dy)
{
    CMemFile file;
    t.WriteWebPrint(&file, dx, dy);
    return file.Detach();
}

// The table face comes from the string table.
class TableDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }
};

} // namespace

TEST_F(TableDraw, EveryGridStyle)
{
    constexpr int kCell = 130;
    CDtpDocument doc;
    std::vector<std::unique_ptr<CDrawTable>> tables;
    std::vector<CDrawTable*> raw;
    for (int s = 0; s <= 8; ++s) {
        const int x = (s % 3) * kCell, y = (s / 3) * kCell;
        tables.push_back(SmallTable(CRect(x + 10, y + 10, x + kCell - 10, y + kCell - 10), &doc, s));
        raw.push_back(tables.back().get());
    }
    const QImage image = Draw(raw, QSize(3 * kCell, 3 * kCell));
    EXPECT_TRUE(MatchesGolden(image, QStringLiteral("text"), QStringLiteral("table-grid-styles")));

    // Probes on each table: the inner horizontal line at a third of the height, the inner
    // vertical line at a third of the width, and the frame's left edge, away from the texts.
    for (int s = 0; s <= 8; ++s) {
        SCOPED_TRACE(s);
        const CRect r = tables[std::size_t(s)]->m_position;
        const int third = r.Height() / 3;
        const QRect horz(r.left + 2, r.top + third - 1, 8, 3);
        const QRect vert(r.left + r.Width() / 3 - 1, r.bottom - 10, 3, 8);
        const QRect frame(r.left - 1, r.bottom - 12, 3, 8);
        const UINT flags = TableBorderFlags(s);
        EXPECT_EQ(Count(image, horz, Dark) > 0, (flags & TABLE_LINES_HORZ) != 0);
        EXPECT_EQ(Count(image, vert, Dark) > 0, (flags & TABLE_LINES_VERT) != 0);
        EXPECT_EQ(Count(image, frame, Dark) > 0, (flags & TABLE_LINES_FRAME) != 0);
        EXPECT_EQ(tables[std::size_t(s)]->m_border.pen.lopnStyle, (flags & TABLE_LINES_FRAME) ? 0u : 5u);
        // The texts are drawn in their own red.
        EXPECT_GT(Count(image, QRect(r.left, r.top, r.Width(), r.Height()), Reddish), 10);
    }
}

TEST_F(TableDraw, ShortLabelsFillHalfTheSmallerCellSide)
{
    // Cells of 100 x 50: m = min(50 - 6, 100 - 6) = 44, half of it 22 units of character
    // height, stored as -MulDiv(22, 72, 100) = -16 points.
    CRect rect(0, 0, 700, 400);
    CDrawTable t(&rect, 7, 8);
    EXPECT_EQ(t.ShortLabelHeight(), -16);
    CRect wide(0, 0, 700, 80);
    CDrawTable low(&wide, 7, 1);
    EXPECT_EQ(low.ShortLabelHeight(), MulDiv(-37, 72, 100));

    // Cells of 300 x 60 give short labels -MulDiv(27, 72, 100) = -19 points (27 units of
    // character height): stored at 40 points, a two-character text draws about half as high as
    // a three-character one.
    CRect big(0, 0, 600, 60);
    CDrawTable table(&big, 2, 1);
    table.SetTableKind(TABLE_KIND_TABLE);
    table.CreateCellArrays();
    const TableCellStyle style{0, 0, 0, Font(u"新細明體", -40)};
    SetCell(table, 0, 0, CString(u"國語"), style);
    SetCell(table, 0, 1, CString(u"國語課"), style);
    table.m_nGridStyle = 0;
    EXPECT_EQ(table.ShortLabelHeight(), -19);
    const QImage image = Draw({&table}, QSize(600, 60));
    EXPECT_TRUE(MatchesGolden(image, QStringLiteral("text"), QStringLiteral("table-short-label")));
    auto inkHeight = [&](int x0, int x1) {
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            if (Count(image, QRect(x0, y, x1 - x0, 1), Dark) > 0) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        return top < 0 ? 0 : bottom - top + 1;
    };
    const int shortInk = inkHeight(5, 295), longInk = inkHeight(305, 595);
    EXPECT_GT(shortInk, 12);
    EXPECT_LT(shortInk, 30);
    EXPECT_GT(longInk, 36);
}

TEST_F(TableDraw, HighlightShowsOnlyOnAFilledCell)
{
    CDtpDocument doc;
    const CRect rect(10, 10, 310, 310);
    std::unique_ptr<CDrawTable> t = SmallTable(rect, &doc, 1);
    // Cell (1, 1) holds "國語課" in red; cell (2, 2) is empty.
    const QImage filled = Draw({t.get()}, QSize(320, 320), 4);
    const QImage empty = Draw({t.get()}, QSize(320, 320), 8);
    const QImage none = Draw({t.get()}, QSize(320, 320), -1);
    EXPECT_TRUE(MatchesGolden(filled, QStringLiteral("text"), QStringLiteral("table-highlight")));
    const QRect middle(115, 115, 90, 90), corner(215, 215, 90, 90);
    // The highlighted text's cell gets the red behind white letters.
    EXPECT_GT(Count(filled, middle, Reddish), Count(none, middle, Reddish) * 2);
    // An empty cell shows no highlight: the pictures are the same.
    EXPECT_EQ(Count(empty, corner, NotWhite), 0);
    EXPECT_EQ(empty, none);
}

TEST_F(TableDraw, TurnedTableDrawsItsCellsAsTextBoxes)
{
    CDtpDocument doc;
    const CRect rect(80, 100, 320, 260);
    std::unique_ptr<CDrawTable> upright = SmallTable(rect, &doc, 1);
    std::unique_ptr<CDrawTable> turned = SmallTable(rect, &doc, 1);
    turned->m_nAngle = 30;
    const QImage straight = Draw({upright.get()}, QSize(400, 360));
    const QImage image = Draw({turned.get()}, QSize(400, 360));
    EXPECT_TRUE(MatchesGolden(image, QStringLiteral("text"), QStringLiteral("table-turned")));
    // The texts are there in red, and the grid lines leave the upright box: ink above its top
    // edge on the right (turned counter-clockwise) where the upright table has none.
    EXPECT_GT(Count(image, QRect(0, 0, 400, 360), Reddish), 10);
    const QRect aboveRight(220, 40, 100, 55);
    EXPECT_GT(Count(image, aboveRight, Dark), 0);
    EXPECT_EQ(Count(straight, aboveRight, Dark), 0);
    // A word-wrapped cell drawn through a text box keeps the table's fields: the last cell's
    // text and alignment.
    EXPECT_EQ(turned->m_strWork, CString());
    EXPECT_EQ(turned->m_nHAlign, 1);
}

TEST_F(TableDraw, ColouringBookModeDrawsBlackTexts)
{
    CDtpDocument doc;
    doc.m_bColoringMode = TRUE;
    std::unique_ptr<CDrawTable> t = SmallTable(CRect(10, 10, 310, 310), &doc, 1);
    const QImage image = Draw({t.get()}, QSize(320, 320));
    EXPECT_EQ(Count(image, image.rect(), Reddish), 0);
    EXPECT_GT(Count(image, QRect(115, 115, 90, 90), Dark), 10);
}

TEST_F(TableDraw, ThumbnailKeepsTheProportions)
{
    CDtpDocument doc;
    std::unique_ptr<CDrawTable> t = SmallTable(CRect(0, 0, 600, 300), &doc, 1);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        t->DrawInRect(&dc, CRect(0, 0, 200, 200), FALSE);
    }
    image.save(outputDir(QStringLiteral("text")) + QStringLiteral("/table-thumbnail.png"));
    // Twice as wide as high: the grid lies in the middle band only.
    EXPECT_EQ(Count(image, QRect(0, 0, 200, 40), NotWhite), 0);
    EXPECT_EQ(Count(image, QRect(0, 160, 200, 40), NotWhite), 0);
    EXPECT_GT(Count(image, QRect(0, 60, 200, 80), Dark), 50);
}

TEST_F(TableDraw, WebPrintSectionWithEscapedCells)
{
    CDtpDocument doc;
    const CRect rect(100, 200, 400, 320);
    auto t = std::make_unique<CDrawTable>(&rect, 3, 2);
    t->m_pDocument = &doc;
    t->m_nAngle = 15;
    t->m_nGridStyle = 3;
    t->CreateCellArrays();
    SetCell(*t, 0, 1, CString(u"一"), TableCellStyle{RGB(1, 2, 3), 2, 1, Font(u"標楷體", -30, 700)});
    LOGFONTW odd = Font(u"Face,\nName", -11);
    odd.lfItalic = 1;
    odd.lfStrikeOut = 1;
    SetCell(*t, 1, 0, CString(u"a,b \"c\"\r\n#d"), TableCellStyle{RGB(200, 100, 50), 0, 2, odd});
    SetCell(*t, 1, 2, CString(u"自然科學"), TableCellStyle{RGB(0, 0, 255), 1, 0, Font(u"新細明體", -14)});
    const QByteArray bytes = WebPrintOf(*t, 10, -20);
    const QString out = outputDir(QStringLiteral("text"));
    QFile copy(out + QStringLiteral("/table-escaped.txt"));
    if (copy.open(QIODevice::WriteOnly))
        copy.write(bytes);
    const QString golden = fixturePath(QStringLiteral("documents/webprint/table-escaped.txt"));
    if (qEnvironmentVariableIsSet("VELMET_WRITE_GOLDEN")) {
        QFile g(golden);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(bytes);
        return;
    }
    QFile g(golden);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes.toStdString(), g.readAll().toStdString());

    // The lines by hand: six cells in row order, the escaped text, a face without its comma
    // and line break, the short-label size for "一" and the stored sizes otherwise.
    EXPECT_TRUE(bytes.startsWith("[TBL]\r\nKND=3\r\nPOS=110,180,410,300\r\nROT=15\r\nROW=2\r\nCOL=3\r\nLST=3\r\n"));
    EXPECT_EQ(bytes.count("\r\nDAT="), 6);
    EXPECT_EQ(bytes.count("DAT=,,,,,,,,,,,,,,,,,\r\n"), 3);
    // "一": cells of 100 x 60, m = 54, -MulDiv(27, 72, 100) = -19 points.
    EXPECT_TRUE(bytes.contains("DAT=\xbc\xd0\xb7\xa2\xc5\xe9,211000,\xa4\x40,1,2,3,19,,,,,,,,,,,\r\n"));
    EXPECT_TRUE(bytes.contains("DAT=Face Name,020101,a\",b \"\"c\"\"#\"#d,200,100,50,11,,,,,,,,,,,\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    // A table of kind 1 without arrays: only empty cells.
    CDrawTable bare(&rect, 2, 1);
    bare.SetTableKind(TABLE_KIND_TABLE);
    const QByteArray plain = WebPrintOf(bare, 0, 0);
    EXPECT_TRUE(plain.contains("KND=2\r\n"));
    EXPECT_EQ(plain.count("DAT=,,,,,,,,,,,,,,,,,\r\n"), 2);
}
