// The print layout: how many sheets a job prints for each kind, and what each sheet carries and
// where: poster tiles with glue strips and joining numbers, business cards stepping through the
// chosen name-list rows (and their mirrored backs), frame and label sheets, folded cards. Sheets
// are drawn on a recording printer context; the last tests print through the real print loop on
// the model A4 printer and read the PDF back.
#include "ViewTestSupport.h"

#include "settings/PrintState.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/print/CDevMode.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "framework/printloop/CPrintDialog.h"
#include "framework/printloop/CPrintInfo.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"

#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace viewtest;

namespace {

// Checks the print code at three depths: tile geometry from static functions, single sheets drawn
// on a RecordingDC, and whole jobs printed to a PDF that is rendered and read pixel by pixel. For
// single sheets, ProbeRect objects on the pages add a Hit to the fixture's list when drawn, so the
// list tells which pages a sheet drew, in what order, where and for which name-list row. The list
// grows from sheet to sheet until a test clears it. The current row and the print clip are globals
// that a sheet changes while drawing and must put back.
constexpr int kDpi = 100; // the recording context: one page unit is one pixel

// A printer context drawing into a picture of an A4 sheet at 100 dpi, all of it printable,
// that also notes the texts and ellipses drawn on it (in device pixels).
class RecordingDC : public CDC {
public:
    // With this flag set the context counts as a printer, as a CDC does in an MFC print job.
    explicit RecordingDC(QImage* pImage) : CDC(pImage) { m_bPrinting = TRUE; }
    int GetDeviceCaps(int nIndex) const override
    {
        // The sheet size and the printable area are the same and the offsets are 0, so there is no
        // unprintable margin. At 100 dpi one pixel is 0.254 mm, the page unit that MmUnits works
        // in.
        switch (nIndex) {
        case LOGPIXELSX:
        case LOGPIXELSY: return kDpi;
        case HORZRES:
        case PHYSICALWIDTH: return bNoArea ? 0 : GetSurface()->width();
        case VERTRES:
        case PHYSICALHEIGHT: return bNoArea ? 0 : GetSurface()->height();
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY: return 0;
        default: return CDC::GetDeviceCaps(nIndex);
        }
    }
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const QString& str, const int* lpDx) override
    {
        // The position is kept as the caller passed it, without the conversion that Ellipse makes,
        // so it is in device pixels only while the context maps units one to one.
        texts.push_back({str, CPoint(x, y)});
        return CDC::ExtTextOut(x, y, nOptions, lpRect, str, lpDx);
    }
    BOOL TextOut(int x, int y, const QString& str) override
    {
        texts.push_back({str, CPoint(x, y)});
        return CDC::TextOut(x, y, str);
    }
    BOOL Ellipse(int x1, int y1, int x2, int y2) override
    {
        CRect r(x1, y1, x2, y2);
        // Converted while the caller's mapping is still in force, so the circles of different
        // cells can be told apart by their place on the sheet.
        LPtoDP(&r);
        // A mapping may swap the edges; sorted edges allow an exact comparison.
        r.NormalizeRect();
        ellipses.push_back(r);
        return CDC::Ellipse(x1, y1, x2, y2);
    }
    struct Text {
        QString text;
        CPoint at;
    };
    std::vector<Text> texts;
    std::vector<CRect> ellipses;
    bool bNoArea = false; // a device that reports no printable area
};

// What a probe saw when it was drawn.
struct Hit {
    int tag;
    int row;          // g_nNameListRow
    CPoint at;        // its top-left corner in device pixels
    CRect clip;       // g_rcPrintClip
};

// A rectangle that notes each time it is drawn.
class ProbeRect : public CDrawRect {
public:
    // The log is borrowed from the fixture and must outlive the page that holds the probe.
    ProbeRect(std::vector<Hit>* pLog, int nTag, const CRect& rect) : CDrawRect(rect), m_pLog(pLog), m_nTag(nTag)
    {
        m_fill = FillBlock{0, RGB(40, 90, 200), 0, 0, 1110};
    }
    void Draw(CDC* pDC, CDtpView* pView, int nFlag) override
    {
        CPoint p = m_position.TopLeft();
        // The mapping in force includes the offset of the cell or tile, so one probe gives a
        // different position for each copy of its page.
        pDC->LPtoDP(&p);
        // The globals are copied at the moment of drawing, because the sheet puts both back before
        // a test could read them.
        m_pLog->push_back({m_nTag, g_nNameListRow, p, g_rcPrintClip});
        CDrawRect::Draw(pDC, pView, nFlag);
    }
    // A comic book's frame stays in place.
    BOOL IsFixedInPlace() override { return m_bFixed; }
    BOOL m_bFixed = FALSE;

private:
    std::vector<Hit>* m_pLog;
    int m_nTag;
};

// The tags in drawing order; comparing the whole list checks the order, the number of copies and
// that nothing else was drawn.
std::vector<int> Tags(const std::vector<Hit>& hits)
{
    std::vector<int> tags;
    for (const Hit& h : hits)
        tags.push_back(h.tag);
    return tags;
}

// The row in force at each hit. It is a position among the chosen rows, not a row number of the
// list.
std::vector<int> Rows(const std::vector<Hit>& hits)
{
    std::vector<int> rows;
    for (const Hit& h : hits)
        rows.push_back(h.row);
    return rows;
}

// Millimetres to hundredths of an inch. int() cuts off the fraction, so 0.5 rounds to the nearest
// unit and -0.5 goes lower: 50 mm is 196.85 units, giving 197 with 0.5 and 196 with -0.5.
int MmUnits(double mm, double rounding) { return int(mm * 1000.0 / 254.0 + rounding); }

// Holds an empty document in a shown view, with known print options. Tests add pages and probes,
// then call PrintSheet for one sheet or prepare a whole job. The document is declared before the
// view pointer and outlives the window that TearDown destroys.
class PrintLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }
    void SetUp() override
    {
        doc.m_bAutoDelete = FALSE;
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 600, 400);
        pFrame->ShowWindow(SW_SHOW);
        velmet::test::win::settle();
        view->ResetPrintLayoutOptions();
        // These are set after the reset so that each test starts alike; the view takes the cut
        // lines and joining numbers from the user's INI file when it is made.
        view->m_bAutoScale = TRUE;
        view->m_bCutLines = TRUE;
        view->m_bPartitionLabels = TRUE;
        g_nNameListRow = 0;
    }
    void TearDown() override
    {
        // The row is global, so a test that leaves it changed would affect the next one.
        g_nNameListRow = 0;
        if (pFrame)
            pFrame->DestroyWindow();
    }
    CDtpPage* AddPage(int cx, int cy, int x = 0, int y = 0)
    {
        CDtpPage* page = AddBlankPage(doc, cx, cy);
        // The place matters for cards whose faces share one sheet; other tests leave it at 0, 0.
        page->m_nX = x;
        page->m_nY = y;
        return page;
    }
    ProbeRect* AddProbe(CDtpPage* page, int nTag, const CRect& rect)
    {
        auto* probe = new ProbeRect(&hits, nTag, rect);
        // The document is set by hand before the object joins the page, as these objects are made
        // directly and not by a command of the view.
        probe->m_pDocument = &doc;
        page->AddObject(probe);
        // The pointer lets a caller go on to mark the probe as fixed in place.
        return probe;
    }
    // Rows come before columns, and the row gap before the column gap. Lengths are in millimetres.
    // The distance between cells is size plus gap: with cells of 90 x 50 and gaps of 2 and 5,
    // columns are 95 mm apart and rows 52 mm.
    void SetGrid(int nRows, int nColumns, double left, double top, double w, double h, double rowGap, double colGap)
    {
        CPaperStyle& s = doc.m_paperStyle;
        s.m_nRows = nRows;
        s.m_nColumns = nColumns;
        s.m_fLeftMargin = float(left);
        s.m_fTopMargin = float(top);
        s.m_fCellWidth = float(w);
        s.m_fCellHeight = float(h);
        s.m_fRowGap = float(rowGap);
        s.m_fColumnGap = float(colGap);
        s.m_fPaperWidth = 210.0f;
    }
    void ChooseRows(int nListRows, const std::vector<int>& chosen)
    {
        // The first caption is the name that the tests' text objects hold in angle brackets, so
        // such a text shows "name 0", "name 1" and so on.
        doc.m_nameList.SetCaptions(CString(u"姓名, 第一欄, 第二欄, 第三欄, 第四欄, 第五欄\n"));
        doc.m_nameList.ClearRows();
        for (int r = 0; r < nListRows; ++r)
            doc.m_nameList.AddRow(CString(QStringLiteral("name %1").arg(r)), {}, CString());
        // The document holds a plain array made with new[], so the old one is freed first. With
        // nothing chosen the pointer is null and the count 0.
        delete[] doc.m_pChosenRows;
        doc.m_pChosenRows = chosen.empty() ? nullptr : new int[chosen.size()];
        // The numbers are copied unchecked, so a test can choose rows that the list does not have.
        // An empty range copies nothing, so the null target is not touched.
        std::copy(chosen.begin(), chosen.end(), doc.m_pChosenRows ? doc.m_pChosenRows : nullptr);
        doc.m_nChosenRowCount = int(chosen.size());
    }
    // Sheet n as the print loop draws it: the printer mapping, then the sheet.
    void PrintSheet(RecordingDC& dc, int n, bool bSelection = false)
    {
        CPrintInfo info;
        // Sheets are counted from 1, as in the MFC print loop.
        info.m_nCurPage = UINT(n);
        if (bSelection)
            info.m_pPD->m_pd.Flags |= PD_SELECTION;
        // OnPrepareDC changes the mapping, and saving the state first lets a test draw several
        // sheets on one context without the changes adding up.
        const int nSaved = dc.SaveDC();
        view->OnPrepareDC(&dc, &info);
        // Worked out after OnPrepareDC, because the drawing area is handed over in logical units
        // and these depend on the new mapping.
        CRect rectDraw(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&rectDraw);
        info.m_rectDraw = rectDraw;
        view->OnPrint(&dc, &info);
        dc.RestoreDC(nSaved);
    }
    QImage NewSheet() const
    {
        // A4 is 8.27 by 11.69 inches, which is 827 by 1169 pixels at 100 dpi.
        QImage image(827, 1169, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
    void SavePicture(const QImage& image, const QString& name)
    {
        // The pictures are for looking at; no check depends on them.
        image.save(velmet::test::outputDir(QStringLiteral("print-layout")) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    CDtpDocument doc;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
    std::vector<Hit> hits;
};

// ---- poster tiles ----------------------------------------------------------------------------------

struct TileCase {
    const char* name;
    // The page size in page units, the number of tiles and whether the grid is a doubled square.
    int W, H, nCount;
    BOOL bDoubled;
    // Tiles are counted from 1, while the rows and columns below count from 0.
    int nTile;
    int nRow, nColumn, nRows, nColumns;
    CRect tile;    // before strips
    CRect glued;   // with strips of 10
};

// A doubled grid puts more tiles along the longer side. Eight tiles on 800 x 1200 make 2 columns
// of 400 and 4 rows of 300, so tile 3, index 2, starts row 1 at y 300. A strip is added only
// toward a neighbour and not past the page edge, which is why that tile grows right and down but
// stays at x 0.
const TileCase kTileCases[] = {
    // Four tiles of a portrait page, row by row; each grows toward its neighbours.
    {"4 tiles, (1-1)", 800, 1000, 4, FALSE, 1, 0, 0, 2, 2, {0, 0, 400, 500}, {0, 0, 410, 510}},
    {"4 tiles, (1-2)", 800, 1000, 4, FALSE, 2, 0, 1, 2, 2, {400, 0, 800, 500}, {390, 0, 800, 510}},
    {"4 tiles, (2-1)", 800, 1000, 4, FALSE, 3, 1, 0, 2, 2, {0, 500, 400, 1000}, {0, 490, 410, 1000}},
    {"4 tiles, (2-2)", 800, 1000, 4, FALSE, 4, 1, 1, 2, 2, {400, 500, 800, 1000}, {390, 490, 800, 1000}},
    // Two tiles: side by side on a landscape page, one above the other on a portrait one, and
    // no strip on a square page.
    {"2 tiles landscape, left", 1000, 800, 2, TRUE, 1, 0, 0, 1, 2, {0, 0, 500, 800}, {0, 0, 510, 800}},
    {"2 tiles landscape, right", 1000, 800, 2, TRUE, 2, 0, 1, 1, 2, {500, 0, 1000, 800}, {490, 0, 1000, 800}},
    {"2 tiles portrait, upper", 800, 1000, 2, TRUE, 1, 0, 0, 2, 1, {0, 0, 800, 500}, {0, 0, 800, 510}},
    {"2 tiles portrait, lower", 800, 1000, 2, TRUE, 2, 1, 0, 2, 1, {0, 500, 800, 1000}, {0, 490, 800, 1000}},
    {"2 tiles square", 1000, 1000, 2, TRUE, 2, 1, 0, 2, 1, {0, 500, 1000, 1000}, {0, 500, 1000, 1000}},
    // Eight tiles: 2 columns by 4 rows on a portrait page, 4 by 2 on a landscape one.
    {"8 tiles portrait, 3rd", 800, 1200, 8, TRUE, 3, 1, 0, 4, 2, {0, 300, 400, 600}, {0, 300, 410, 610}},
    {"8 tiles portrait, last", 800, 1200, 8, TRUE, 8, 3, 1, 4, 2, {400, 900, 800, 1200}, {390, 890, 800, 1200}},
    {"8 tiles landscape, 5th", 1200, 800, 8, TRUE, 5, 1, 0, 2, 4, {0, 400, 300, 800}, {0, 390, 310, 800}},
    // Nine tiles: the 3rd is (1-3), the 7th (3-1).
    {"9 tiles, 3rd", 900, 900, 9, FALSE, 3, 0, 2, 3, 3, {600, 0, 900, 300}, {590, 0, 900, 310}},
    {"9 tiles, 7th", 900, 900, 9, FALSE, 7, 2, 0, 3, 3, {0, 600, 300, 900}, {0, 590, 310, 900}},
    // Outside the grid or on a page without area: nothing.
    {"tile 0", 900, 900, 9, FALSE, 0, 0, 0, 3, 3, {}, {}},
    {"tile 10 of 9", 900, 900, 9, FALSE, 10, 0, 0, 3, 3, {}, {}},
    {"page without area", 0, 0, 4, FALSE, 1, 0, 0, 2, 2, {}, {}},
    {"no tile count", 800, 1000, 0, FALSE, 1, 0, 0, 1, 1, {0, 0, 800, 1000}, {0, 0, 800, 1000}},
};

TEST(PosterTiles, TilesLieRowByRowAndGrowByTheirGlueStrips)
{
    for (const TileCase& c : kTileCases) {
        SCOPED_TRACE(c.name);
        // Both functions are static and need no view, so the plain TEST has no window.
        const CDtpView::TileCell cell = CDtpView::PosterTileCell(c.W, c.H, c.nCount, c.bDoubled, c.nTile);
        EXPECT_EQ(cell.rect, c.tile);
        // An impossible tile gives an empty rectangle, and its row and column are then not
        // checked. The size of the grid is compared even so: tile 10 of 9 still reports 3 x 3.
        if (!c.tile.IsRectEmpty()) {
            EXPECT_EQ(cell.nRow, c.nRow);
            EXPECT_EQ(cell.nColumn, c.nColumn);
        }
        EXPECT_EQ(cell.nRows, c.nRows);
        EXPECT_EQ(cell.nColumns, c.nColumns);
        // The page size is passed again because the strips depend on where the page ends. An empty
        // tile must stay empty and not grow into a strip.
        EXPECT_EQ(CDtpView::AddGlueStrips(cell, c.nCount, 10, c.W, c.H), c.glued);
    }
}

TEST_F(PrintLayout, ChosenTilesAreCountedWithinTheTileCount)
{
    view->m_nTileCount = 9;
    // The flag at index i stands for tile i + 1, so these choose tiles 3 and 7.
    view->m_chosenTiles = {0, 0, 1, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(view->ChosenTileCount(), 2);
    EXPECT_EQ(view->ChosenTileNumber(1), 3);
    EXPECT_EQ(view->ChosenTileNumber(2), 7);
    EXPECT_EQ(view->ChosenTileNumber(3), 3) << "fewer chosen: the sheet's own number";
    // Flags past the tile count are never read; a short array is read as far as it goes.
    view->m_chosenTiles = {0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 1};
    EXPECT_EQ(view->ChosenTileCount(), 2);
    // The count is now larger than the flag array, which has one entry; the remaining tiles count
    // as not chosen.
    view->m_nTileCount = 16;
    view->m_chosenTiles = {1};
    EXPECT_EQ(view->ChosenTileCount(), 1);
    EXPECT_EQ(view->ChosenTileNumber(1), 1);
}

// ---- sheet counts ----------------------------------------------------------------------------------

struct CountCase {
    const char* name;
    int nKind;
    int nPages;
    int nRows, nColumns;     // the paper style's grid
    int nListRows;           // name-list rows
    std::vector<int> chosen; // chosen name-list rows
    // These four go straight into the view's options of the same meaning; kinds that do not use an
    // option keep 0, or 1 tile.
    int nTiles, nPrintMode, nSculpture, nPostcard;
    BOOL bOneOnly, bMerge;
    int nCoverPages;
    int expected;
};

// Covers how each kind limits or multiplies its sheets, without drawing any. One document and one
// view serve all cases, so each round sets every option again.
TEST_F(PrintLayout, EachKindPrintsItsNumberOfSheets)
{
    const std::vector<int> twelve{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Sheets are rounded up: 12 rows on 5 x 2 = 10 cells need 2 sheets, and 10 frames on 6 cells
    // also need 2. Chosen rows that the list lacks are left out first, so twelve chosen from a
    // list of nine fit on 1. The comic book counts its 3 layout pages, not its 9 pages. An empty
    // document or a count of zero tiles still gives 1.
    const CountCase cases[] = {
        {"poster in 4 tiles", 1, 1, 1, 1, 0, {}, 4, 0, 0, 0, FALSE, TRUE, 0, 4},
        {"timetable in 8 tiles", 8, 1, 1, 1, 0, {}, 8, 0, 0, 0, FALSE, TRUE, 0, 8},
        {"calendar, normal", 5, 12, 1, 1, 0, {}, 4, 0, 0, 0, FALSE, TRUE, 0, 12},
        {"calendar, tiles", 5, 12, 1, 1, 0, {}, 4, 1, 0, 0, FALSE, TRUE, 0, 4},
        {"flyer, one per row", 25, 2, 1, 1, 5, {0, 1, 2, 3, 4}, 1, 2, 0, 0, FALSE, TRUE, 0, 5},
        {"business cards, 12 rows on 2 x 5", 6, 2, 5, 2, 12, twelve, 1, 0, 0, 0, FALSE, TRUE, 0, 2},
        {"business cards, 10 rows on 2 x 5", 6, 2, 5, 2, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 0, 0, 0, FALSE, TRUE, 0, 1},
        {"business cards, one only", 6, 2, 5, 2, 12, twelve, 1, 0, 0, 0, TRUE, TRUE, 0, 1},
        {"business cards, no merging", 6, 2, 5, 2, 12, twelve, 1, 0, 0, 0, FALSE, FALSE, 0, 1},
        {"business cards, rows beyond the list ignored", 6, 2, 5, 2, 9, twelve, 1, 0, 0, 0, FALSE, TRUE, 0, 1},
        {"greeting card", 2, 3, 1, 1, 0, {}, 1, 0, 0, 0, FALSE, TRUE, 0, 1},
        {"3-D card", 21, 2, 1, 1, 0, {}, 1, 0, 0, 0, FALSE, TRUE, 0, 1},
        {"paper sculpture, every page", 9, 2, 1, 1, 0, {}, 1, 0, 0, 0, FALSE, TRUE, 0, 2},
        {"paper sculpture, instructions only", 9, 2, 1, 1, 0, {}, 1, 0, 1, 0, FALSE, TRUE, 0, 1},
        {"postcard, back only", 27, 2, 1, 1, 0, {}, 1, 0, 0, 2, FALSE, TRUE, 0, 1},
        {"comic book", 17, 9, 2, 2, 0, {}, 1, 0, 0, 0, FALSE, TRUE, 3, 3},
        {"animated banner, 10 frames on 2 x 3", 26, 10, 3, 2, 0, {}, 1, 0, 0, 0, FALSE, TRUE, 0, 2},
        {"animated banner, no frames", 26, 0, 3, 2, 0, {}, 1, 0, 0, 0, FALSE, TRUE, 0, 1},
        {"empty document", 3, 0, 1, 1, 0, {}, 1, 0, 0, 0, FALSE, TRUE, 0, 1},
        {"zero tiles", 1, 1, 1, 1, 0, {}, 0, 0, 0, 0, FALSE, TRUE, 0, 1},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the pages of the case before, which would otherwise be counted too.
        doc.DeleteContents();
        doc.m_nDocKind = c.nKind;
        for (int i = 0; i < c.nPages; ++i)
            AddPage(300, 200);
        SetGrid(c.nRows, c.nColumns, 10, 10, 80, 50, 0, 0);
        // Called even when no rows are wanted, to replace the list and the choice of the case
        // before.
        ChooseRows(c.nListRows, c.chosen);
        view->m_nTileCount = c.nTiles;
        view->m_nPrintMode = c.nPrintMode;
        view->m_nSculpturePages = c.nSculpture;
        view->m_nPostcardSides = c.nPostcard;
        view->m_bPrintOneOnly = c.bOneOnly;
        view->m_bMergeNameList = c.bMerge;
        doc.m_nCoverPages = c.nCoverPages;
        EXPECT_EQ(view->PrintSheetCount(), c.expected);
    }
}

// ---- sheets on the recording context ------------------------------------------------------------------

TEST_F(PrintLayout, FourPosterTilesPrintInOrderWithStripsAndJoiningNumbers)
{
    // The page of 800 x 1000 splits into quarters of 400 x 500. The probes lie well inside them,
    // away from the strips, so each one can appear on one sheet only.
    doc.m_nDocKind = CDtpDocument::kindPoster;
    CDtpPage* page = AddPage(800, 1000);
    // One probe in the middle of each quarter.
    AddProbe(page, 1, CRect(150, 200, 250, 300));
    AddProbe(page, 2, CRect(550, 200, 650, 300));
    AddProbe(page, 3, CRect(150, 700, 250, 800));
    AddProbe(page, 4, CRect(550, 700, 650, 800));
    view->m_nTileCount = 4;
    // The joining numbers' font as a job makes it: six points at 100 dpi.
    view->m_fontPartition = std::make_unique<CFont>();
    // 100 * 6 / 72 is 8 in whole numbers. PrintSheet does not go through OnPreparePrinting, which
    // makes this font in a real job, so the test makes it.
    view->m_fontPartition->CreateFont(8, 0, 0, 0, FW_NORMAL, 0, 0, 0, 136, 0, 0, 0, 0, QStringLiteral("細明體"));

    const char* labels[] = {"(1-1)", "(1-2)", "(2-1)", "(2-2)"};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(labels[n - 1]);
        QImage image = NewSheet();
        RecordingDC dc(&image);
        hits.clear();
        PrintSheet(dc, n);
        EXPECT_EQ(Tags(hits), std::vector<int>{n}) << "only the tile's own objects draw";
        ASSERT_EQ(dc.texts.size(), 1u);
        EXPECT_EQ(dc.texts[0].text, QString::fromLatin1(labels[n - 1]));
        // Read after the sheet is drawn, since printing works out the strip's width. 5 units are
        // 1.27 mm.
        const int nStrip = view->m_nTileOverlap;
        EXPECT_EQ(nStrip, 5);
        // The tile's clip: the quarter grown by the strips toward its neighbours.
        const bool bRight = n == 2 || n == 4, bLower = n >= 3;
        // For tile 1 this is 0, 0, 405, 505 and for tile 4 it is 395, 495, 800, 1000.
        const CRect expectedClip(bRight ? 400 - nStrip : 0, bLower ? 500 - nStrip : 0, bRight ? 800 : 400 + nStrip,
                                 bLower ? 1000 : 500 + nStrip);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].clip, expectedClip);
        // A clip left behind would cut off whatever is drawn next, on the screen as well.
        EXPECT_TRUE(g_rcPrintClip.IsRectEmpty());
        // The number sits in the bottom strip (top strip in the last row), at the right end
        // (left end in the last column). 827 / 405 pixels a unit, the tile 67 pixels down.
        const CPoint at = dc.texts[0].at;
        if (bRight)
            EXPECT_LT(at.x, 60);
        else
            EXPECT_GT(at.x, 760);
        const double scale = 827.0 / (400 + nStrip);
        // The factor is 827 / 405, about 2.04, so for the upper tiles the strip begins 1020 pixels
        // below the tile's top, at 1087. In the lower tiles the strip is at the top itself, at 67.
        const int yStrip = bLower ? 67 : 67 + int((500) * scale);
        EXPECT_NEAR(at.y, yStrip, 12);
        SavePicture(image, QStringLiteral("poster-tile-%1").arg(n));
    }
}

// Two tiles have one shared edge, so each gets a single strip; joining numbers are left out
// although the option is on.
TEST_F(PrintLayout, TwoTilesOfALandscapePosterShareOneStripAndHaveNoNumbers)
{
    doc.m_nDocKind = CDtpDocument::kindPoster;
    CDtpPage* page = AddPage(1000, 700);
    AddProbe(page, 1, CRect(0, 0, 1000, 700));
    view->m_nTileCount = 2;
    // Two is a doubled square of one tile, so the flag must go with the count; the wide page then
    // puts the tiles side by side.
    view->m_bTileGridDoubled = TRUE;
    std::vector<CRect> clips;
    for (int n = 1; n <= 2; ++n) {
        QImage image = NewSheet();
        RecordingDC dc(&image);
        hits.clear();
        PrintSheet(dc, n);
        EXPECT_TRUE(dc.texts.empty());
        ASSERT_EQ(hits.size(), 1u);
        clips.push_back(hits[0].clip);
    }
    // The strip's width is taken from the view, as this test cares only that both tiles use the
    // same one.
    const int s = view->m_nTileOverlap;
    EXPECT_GT(s, 0);
    // The clips meet at x 500 and each reaches s beyond it, so a band of 2 * s is printed on both
    // sheets.
    EXPECT_EQ(clips[0], CRect(0, 0, 500 + s, 700));
    EXPECT_EQ(clips[1], CRect(500 - s, 0, 1000, 700));

    // Printed at actual size: no strips at all.
    view->m_bAutoScale = FALSE;
    QImage image = NewSheet();
    RecordingDC dc(&image);
    hits.clear();
    PrintSheet(dc, 1);
    // The width is worked out anew for each sheet, so the one from the scaled sheets must not
    // remain.
    EXPECT_EQ(view->m_nTileOverlap, 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].clip, CRect(0, 0, 500, 700));
}

TEST_F(PrintLayout, ATimetableOfAFullSheetPageFitsThePrintableArea)
{
    // A page as large as the paper while the document keeps margins of 25 and 50.
    doc.m_nDocKind = CDtpDocument::kindTimetable;
    doc.m_nPageWidth = 827;
    doc.m_nPageHeight = 1169;
    doc.m_nMarginX = 25;
    doc.m_nMarginY = 50;
    CDtpPage* page = AddPage(827, 1169);
    AddProbe(page, 0, CRect(0, 0, 827, 1169));
    // A printable area smaller than the page. The width limits the scale, 700 / 827 or about 0.846
    // against 1000 / 1169 or about 0.855, so the page fills the width and ends near 989 in height.
    QImage image(700, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    RecordingDC dc(&image);
    CPrintInfo info;
    const int nSaved = dc.SaveDC();
    // Only the mapping is set up here, to see where the page's far corner falls; the state is
    // restored so that PrintSheet starts from the plain context.
    view->OnPrepareDC(&dc, &info);
    CPoint corner(827, 1169);
    dc.LPtoDP(&corner);
    dc.RestoreDC(nSaved);
    EXPECT_LE(corner.x, 700);
    EXPECT_LE(corner.y, 1000);
    // One pixel is allowed for rounding.
    EXPECT_GE(corner.x, 699) << "and fills its width";
    PrintSheet(dc, 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].clip, CRect(0, 0, 827, 1169)) << "the whole page on the sheet";
}

TEST_F(PrintLayout, ChosenTilesThreeAndSevenOfNinePrintAsTwoSheets)
{
    doc.m_nDocKind = CDtpDocument::kindPoster;
    AddPage(900, 900);
    view->m_nTileCount = 9;
    view->m_chosenTiles = {0, 0, 1, 0, 0, 0, 1, 0, 0};

    // The job's range is the chosen tiles, with the selection offered and chosen.
    PrinterModel saved = PrinterModel::Current();
    // Preparing a job needs a printer; the model A4 printer makes the result independent of the
    // machine.
    PrinterModel::SetCurrent(PrinterModel::ModelA4());
    CPrintDialog::SetModalHook([](CPrintDialog&) { return INT_PTR(IDOK); });
    {
        CPrintInfo info;
        ASSERT_TRUE(view->OnPreparePrinting(&info));
        // The range covers the two chosen tiles and not all nine, and the selection is already
        // marked although the hook only pressed OK.
        EXPECT_EQ(info.GetMaxPage(), 2u);
        EXPECT_EQ(info.GetLastPageToPrint(), 2u);
        EXPECT_TRUE(info.m_pPD->PrintSelection());
    }
    // The sheets below go to the recording context, so they need neither the hook nor the printer.
    CPrintDialog::SetModalHook(nullptr);
    PrinterModel::SetCurrent(saved);

    std::vector<QString> printed;
    for (int n = 1; n <= 2; ++n) {
        QImage image = NewSheet();
        RecordingDC dc(&image);
        // With the selection flag, sheet 1 is tile 3, index 2, in row 1 and column 3. Sheet 2 is
        // tile 7, index 6, in row 3 and column 1.
        PrintSheet(dc, n, true);
        ASSERT_EQ(dc.texts.size(), 1u);
        printed.push_back(dc.texts[0].text);
    }
    EXPECT_EQ(printed, (std::vector<QString>{QStringLiteral("(1-3)"), QStringLiteral("(3-1)")}));
}

TEST_F(PrintLayout, TwelveMergedRowsOnTwoByFiveCardsFillTwoSheetsAndPutTheRowBack)
{
    doc.m_nDocKind = CDtpDocument::kindBusinessCard;
    SetGrid(5, 2, 10, 20, 90, 50, 2, 5);
    // 354 x 197 units are a card of 90 x 50 mm, the size of a grid cell, so the card is printed
    // without scaling.
    CDtpPage* front = AddPage(354, 197);
    // The second page is the back of the card; it has no probe, as only fronts are printed here.
    AddPage(354, 197);
    AddProbe(front, 0, CRect(10, 10, 60, 60));
    auto* text = new CDrawText(CRect(70, 10, 300, 80));
    text->m_pDocument = &doc;
    text->m_strText = CString(u"<姓名>");
    front->AddObject(text);
    ChooseRows(12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    ASSERT_EQ(view->PrintSheetCount(), 2);

    // Stands for the row a user is looking at. Printing steps the same global through the rows and
    // must bring it back to 3.
    g_nNameListRow = 3;
    QImage image = NewSheet();
    RecordingDC dc(&image);
    PrintSheet(dc, 1);
    EXPECT_EQ(Rows(hits), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Rows then columns, each card at its cell.
    ASSERT_EQ(hits.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const int r = i / 2, c = i % 2;
        // The last + 10 is the probe's place inside the card. For i = 3, row 1 and column 1, x is
        // 105 mm or 413 units, giving 423, and y is 72 mm or 283 units, giving 293.
        EXPECT_EQ(hits[i].at, CPoint(MmUnits(10 + c * 95.0, 0.5) + 10, MmUnits(20 + r * 52.0, 0.5) + 10)) << i;
    }
    EXPECT_EQ(g_nNameListRow, 3);
    // Restoring the row number is not enough: the text object keeps the text it last showed, so it
    // must be filled again from row 3.
    EXPECT_EQ(text->m_strDisplay, CString(u"name 3")) << "the page shows its row again";
    SavePicture(image, QStringLiteral("business-cards-1"));

    hits.clear();
    PrintSheet(dc, 2);
    // Ten cards went on the first sheet, so two of the twelve rows are left and eight cells print
    // nothing.
    EXPECT_EQ(Rows(hits), (std::vector<int>{10, 11})) << "the other cells stay empty";
    EXPECT_EQ(g_nNameListRow, 3);

    // One card a sheet.
    view->m_bPrintOneOnly = TRUE;
    hits.clear();
    PrintSheet(dc, 1);
    // With this option only the first chosen row is printed, and the grid has one card.
    EXPECT_EQ(Rows(hits), std::vector<int>{0});
    EXPECT_EQ(g_nNameListRow, 3);
    EXPECT_EQ(text->m_strDisplay, CString(u"name 3"));
}

// Mail merge from a file as a user does it: a CSV of twelve names loaded into a label sheet of
// 2 x 6 cards whose text holds "<姓名>" prints one sheet, each card with its own name.
TEST_F(PrintLayout, TwelveNamesFromACsvFileFillOneSheetOfTwelveLabels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csv = dir.filePath(QStringLiteral("class.csv"));
    QStringList names;
    {
        // The inner block closes the file and so writes it out before the document loads it.
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF\xE5\xA7\x93\xE5\x90\x8D,\xE7\xAC\xAC\xE4\xB8\x80\xE6\xAC\x84\r\n");
        // The line before holds the captions, so the twelve rows of data begin with the second
        // line.
        for (int i = 1; i <= 12; ++i) {
            names << QStringLiteral("Pupil%1").arg(i, 2, 10, QLatin1Char('0'));
            file.write((names.back() + QStringLiteral(",Class 3\r\n")).toUtf8());
        }
    }
    doc.m_nDocKind = CDtpDocument::kindBusinessCard;
    // 6 rows of 2 cells match the twelve names exactly, so one sheet must do.
    SetGrid(6, 2, 10, 10, 90, 45, 2, 5);
    CDtpPage* front = AddPage(354, 177);
    AddPage(354, 177);
    auto* text = new CDrawText(CRect(20, 20, 330, 120));
    text->m_pDocument = &doc;
    text->m_strText = CString(u"<姓名>");
    front->AddObject(text);
    // Answers any message box, so that a failed load cannot leave the test waiting for a user; the
    // list of calls must then be empty.
    AfxMessageBoxHook boxes(IDOK);
    ASSERT_TRUE(doc.LoadNameListFile(CString(csv)));
    EXPECT_TRUE(boxes.Calls().empty());
    // Loading the file chooses all its rows, with no further step by the user.
    ASSERT_EQ(doc.GetChosenRowCount(), 12);
    ASSERT_EQ(view->PrintSheetCount(), 1);

    QImage image = NewSheet();
    RecordingDC dc(&image);
    PrintSheet(dc, 1);
    QStringList printed;
    // Keeps only the merged names, in drawing order, and ignores any other text on the sheet.
    for (const RecordingDC::Text& t : dc.texts)
        if (t.text.startsWith(QStringLiteral("Pupil")))
            printed << t.text.trimmed();
    EXPECT_EQ(printed, names) << "each label shows its own row, in reading order";
    // The current row was 0 before printing, so the page must go back to the first name after the
    // last label showed the twelfth.
    EXPECT_EQ(text->m_strDisplay, CString(u"Pupil01")) << "the page shows its first row again";
    SavePicture(image, QStringLiteral("mail-merge-twelve-labels"));
}

// A card without a name list, with a picture that is read again for the printer (as a shipped
// card's clip art is when it prints): one sheet with the card in every cell.
TEST_F(PrintLayout, ACardWithoutANameListFillsItsSheetWithCopies)
{
    // The folder is deleted when this object goes, so it must live until the sheet is printed: the
    // picture is read from its file again then.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("dot.png"));
    QImage dot(20, 20, QImage::Format_RGB32);
    dot.fill(qRgb(200, 40, 40));
    ASSERT_TRUE(dot.save(file));
    doc.m_nDocKind = CDtpDocument::kindBusinessCard;
    SetGrid(5, 2, 10, 20, 90, 50, 2, 5);
    // One page and no list at all, so neither the number of rows nor a back can decide how many
    // cells are filled.
    CDtpPage* front = AddPage(354, 197);
    AddProbe(front, 0, CRect(10, 10, 60, 60));
    auto* picture = new CDrawImage(CRect(250, 10, 330, 90), FALSE, 0);
    picture->m_pDocument = &doc;
    picture->m_strFileName = CString(file);
    // Loads the picture once beforehand, so a bad file fails here and not in the middle of the
    // sheet.
    ASSERT_TRUE(picture->ReloadSource());
    front->AddObject(picture);
    ASSERT_EQ(view->PrintSheetCount(), 1);
    QImage image = NewSheet();
    RecordingDC dc(&image);
    PrintSheet(dc, 1);
    // The same card is repeated ten times, where a list would leave the cells beyond its last row
    // empty.
    ASSERT_EQ(hits.size(), 10u) << "a card in every cell";
    for (int i = 0; i < 10; ++i) {
        const int r = i / 2, c = i % 2;
        EXPECT_EQ(hits[i].at, CPoint(MmUnits(10 + c * 95.0, 0.5) + 10, MmUnits(20 + r * 52.0, 0.5) + 10)) << i;
    }
    SavePicture(image, QStringLiteral("business-cards-without-list"));
}

TEST_F(PrintLayout, ChosenRowsBeyondTheListPrintNoCard)
{
    doc.m_nDocKind = CDtpDocument::kindBusinessCard;
    SetGrid(2, 2, 10, 20, 90, 50, 2, 5);
    CDtpPage* front = AddPage(354, 197);
    AddProbe(front, 0, CRect(10, 10, 60, 60));
    auto* text = new CDrawText(CRect(70, 10, 300, 80));
    text->m_pDocument = &doc;
    text->m_strText = CString(u"<姓名>");
    front->AddObject(text);
    // The list has rows 0 to 2, so 7 and -1 name no row. The other two stand at positions 1 and 3
    // of the choice, and those positions are what the probes record.
    ChooseRows(3, {7, 0, -1, 2});
    QImage image = NewSheet();
    RecordingDC dc(&image);
    PrintSheet(dc, 1);
    EXPECT_EQ(Rows(hits), (std::vector<int>{1, 3})) << "positions of the rows the list holds";
}

TEST_F(PrintLayout, BacksOfBusinessCardsLieAtTheMirroredCells)
{
    doc.m_nDocKind = CDtpDocument::kindBusinessCard;
    SetGrid(2, 2, 10, 20, 90, 50, 2, 5);
    AddPage(354, 197);
    CDtpPage* back = AddPage(354, 197);
    // The probe sits at the card's corner, so its position is that of the cell.
    AddProbe(back, 1, CRect(0, 0, 30, 30));
    view->m_nSide = 1;
    // Without merging all four cells are filled, though there is no name list.
    view->m_bMergeNameList = FALSE;
    QImage image = NewSheet();
    RecordingDC dc(&image);
    PrintSheet(dc, 1);
    // The width the view sees, 827 pixels at 100 dpi or 210.058 mm, is slightly more than the 210
    // mm of the paper style.
    const double sheetMm = 827.0 / kDpi * 25.4;
    ASSERT_EQ(hits.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const int r = i / 2, c = i % 2;
        // A back starts as far from the left edge as its front ends from the right edge, so the
        // two meet when the paper is turned. The front of column 0 ends at 100 mm, so its back
        // starts at 110.058 mm, unit 432; column 1 ends at 195 mm and gives unit 58. These units
        // are rounded with -0.5, unlike those of the fronts.
        const int x = MmUnits(sheetMm - (10 + c * 5.0 + (c + 1) * 90.0), -0.5);
        EXPECT_EQ(hits[i].at, CPoint(x, MmUnits(20 + r * 52.0, -0.5))) << i;
    }
    // The first column's backs lie at the right of the sheet.
    EXPECT_GT(hits[0].at.x, hits[1].at.x);
}

TEST_F(PrintLayout, TenFramesOnTwoByThreeFillTwoSheets)
{
    doc.m_nDocKind = CDtpDocument::kindGifBanner;
    // 3 rows by 2 columns hold six frames, so ten frames fill one sheet and four cells of the
    // next.
    SetGrid(3, 2, 10, 10, 80, 60, 5, 5);
    for (int i = 0; i < 10; ++i)
        AddProbe(AddPage(315, 236), i, CRect(5, 5, 50, 50));
    ASSERT_EQ(view->PrintSheetCount(), 2);
    QImage image = NewSheet();
    RecordingDC dc(&image);
    PrintSheet(dc, 1);
    EXPECT_EQ(Tags(hits), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    SavePicture(image, QStringLiteral("frames-1"));
    hits.clear();
    PrintSheet(dc, 2);
    // The second sheet goes on with frame 6 and does not start again at 0.
    EXPECT_EQ(Tags(hits), (std::vector<int>{6, 7, 8, 9}));
}

TEST_F(PrintLayout, CdLabelSheetOutlinesEachDiscAndItsHole)
{
    doc.m_nDocKind = CDtpDocument::kindCdLabel;
    // The cell is 41 mm wide, 161 units, and 120 mm high, 472 units. These are the same two
    // figures that the circles are made from below. The rows are 120 + 15 = 135 mm apart.
    SetGrid(2, 1, 30, 20, 41, 120, 15, 0);
    AddPage(472, 472);
    doc.CreateCdLabelCircles(472, 161);
    ASSERT_NE(doc.GetCdHoleCircle(), nullptr);
    // Copied as a rectangle relative to the page, to be moved to each label below.
    const CRect hole = doc.GetCdHoleCircle()->m_position;
    QImage image = NewSheet();
    RecordingDC dc(&image);
    PrintSheet(dc, 1);
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        // The first corner is at 118, 79 and the second at 118, 610. At 100 dpi the label is not
        // scaled, so moving the circles by the corner gives their place in pixels.
        const CPoint corner(MmUnits(30, 0.5), MmUnits(20 + r * 135.0, 0.5));
        CRect disc(0, 0, 472, 472), inner(hole);
        disc.OffsetRect(corner.x, corner.y);
        inner.OffsetRect(corner.x, corner.y);
        // The recorded circles are compared exactly, so a disc that is off by one pixel fails.
        EXPECT_NE(std::find(dc.ellipses.begin(), dc.ellipses.end(), disc), dc.ellipses.end());
        EXPECT_NE(std::find(dc.ellipses.begin(), dc.ellipses.end(), inner), dc.ellipses.end());
        // The outline is on the paper.
        int dark = 0;
        // Looks at the top of the disc, around its middle at x 236, where the edge runs almost
        // level. A few rows above and below allow for the width of the line.
        for (int y = corner.y - 1; y <= corner.y + 2; ++y)
            for (int x = corner.x + 230; x <= corner.x + 242; ++x)
                dark += (image.pixel(x, y) & 0xFFFFFF) == 0;
        EXPECT_GT(dark, 0);
    }
    SavePicture(image, QStringLiteral("cd-labels"));
}

TEST_F(PrintLayout, FoldedCardDoubleSidedPrintsOuterThenInnerFaces)
{
    doc.m_nDocKind = CDtpDocument::kindGreetingCard;
    // The faces lie on one sheet: pages 0 and 2 side by side at the top and page 1 across the full
    // width below them.
    doc.m_nLayoutVariant = 1;
    AddProbe(AddPage(388, 534, 0, 0), 0, CRect(10, 10, 50, 50));
    AddProbe(AddPage(777, 534, 0, 584), 1, CRect(10, 10, 50, 50));
    AddProbe(AddPage(388, 534, 438, 0), 2, CRect(10, 10, 50, 50));
    // Printed on both sides of the paper, the sheet is split: side 1 carries the two small faces
    // and side 0 the wide one.
    view->m_bFoldedDoubleSided = TRUE;
    QImage image = NewSheet();
    RecordingDC dc(&image);
    view->m_nSide = 1;
    PrintSheet(dc, 1);
    EXPECT_EQ(Tags(hits), (std::vector<int>{0, 2}));
    hits.clear();
    view->m_nSide = 0;
    PrintSheet(dc, 1);
    EXPECT_EQ(Tags(hits), std::vector<int>{1});
    // Printed whole: every page at its place.
    hits.clear();
    view->m_bFoldedDoubleSided = FALSE;
    PrintSheet(dc, 1);
    EXPECT_EQ(Tags(hits), (std::vector<int>{0, 1, 2}));
}

TEST_F(PrintLayout, ThreeDCardTurnsItsBackOverTheFront)
{
    doc.m_nDocKind = CDtpDocument::kindCard3D;
    AddProbe(AddPage(300, 200), 0, CRect(0, 0, 40, 40));
    AddProbe(AddPage(300, 200), 1, CRect(0, 0, 40, 40));
    view->m_bCardBothSides = TRUE;
    QImage image = NewSheet();
    RecordingDC dc(&image);
    PrintSheet(dc, 1);
    // The back, page 1, is drawn before the front, page 0.
    ASSERT_EQ(Tags(hits), (std::vector<int>{1, 0}));
    // The turn is a flag on the page itself and is still set after printing.
    EXPECT_TRUE(doc.GetPage(1)->m_bUpsideDown);
    SavePicture(image, QStringLiteral("card-3d"));
}

struct DispatchCase {
    const char* name;
    int nKind;
    int nPages;
    // The sheet to print, counted from 1, while the expected pages count from 0.
    int nSheet;
    int nSculpture, nPostcard, nPrintMode, nKindOption;
    int nRows, nColumns;
    BOOL bOneOnly;
    std::vector<int> expected;   // the pages drawn, in order
};

TEST_F(PrintLayout, EachKindDrawsItsPagesOnTheSheet)
{
    // For the sculpture and the postcard, option 0 prints page n - 1 on sheet n, 1 prints page 0
    // and 2 prints page 1, whatever the sheet. If that page does not exist, nothing is drawn.
    // Repeating kinds draw page 0 once for each cell, so 2 x 2 gives four hits and 3 x 1 gives
    // three.
    const DispatchCase cases[] = {
        {"paper sculpture, every page", 9, 3, 3, 0, 0, 0, 0, 1, 1, FALSE, {2}},
        {"paper sculpture, instructions", 9, 3, 1, 1, 0, 0, 0, 1, 1, FALSE, {0}},
        {"paper sculpture, line art", 9, 3, 1, 2, 0, 0, 0, 1, 1, FALSE, {1}},
        {"postcard, every page", 27, 2, 2, 0, 0, 0, 0, 1, 1, FALSE, {1}},
        {"postcard, front", 27, 2, 1, 0, 1, 0, 0, 1, 1, FALSE, {0}},
        {"postcard, back", 27, 2, 1, 0, 2, 0, 0, 1, 1, FALSE, {1}},
        {"postcard, back missing", 27, 1, 1, 0, 2, 0, 0, 1, 1, FALSE, {}},
        {"photo retouch", 29, 1, 1, 0, 0, 0, 0, 1, 1, FALSE, {0}},
        {"repeating sticker sheet", 7, 1, 1, 0, 0, 0, 1, 2, 2, FALSE, {0, 0, 0, 0}},
        {"repeating sticker, one only", 7, 1, 1, 0, 0, 0, 1, 2, 2, TRUE, {0}},
        {"sticker pages", 7, 2, 2, 0, 0, 0, 0, 2, 2, FALSE, {1}},
        {"calendar, month by month", 5, 3, 2, 0, 0, 0, 0, 1, 1, FALSE, {1}},
        {"one page", 3, 1, 1, 0, 0, 0, 0, 1, 1, FALSE, {0}},
        {"photo stickers", 11, 1, 1, 0, 0, 0, 0, 3, 1, FALSE, {0, 0, 0}},
        {"page past the end", 3, 2, 5, 0, 0, 0, 0, 1, 1, FALSE, {}},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The pages of the case before must go, since the tags repeat from 0 for each case.
        doc.DeleteContents();
        doc.m_nDocKind = c.nKind;
        doc.m_nKindOption = c.nKindOption;
        SetGrid(c.nRows, c.nColumns, 10, 10, 60, 40, 5, 5);
        // The tag equals the page's index, so the tags read back are the pages drawn.
        for (int i = 0; i < c.nPages; ++i)
            AddProbe(AddPage(236, 157), i, CRect(5, 5, 40, 40));
        view->m_nSculpturePages = c.nSculpture;
        view->m_nPostcardSides = c.nPostcard;
        view->m_nPrintMode = c.nPrintMode;
        view->m_bPrintOneOnly = c.bOneOnly;
        QImage image = NewSheet();
        RecordingDC dc(&image);
        // Cleared just before printing, so that only this sheet's drawing is compared.
        hits.clear();
        PrintSheet(dc, c.nSheet);
        EXPECT_EQ(Tags(hits), c.expected);
    }
}

TEST_F(PrintLayout, PhotoStoryPagesFoldIntoTheirCells)
{
    doc.m_nDocKind = 18;
    // Four pages for 2 x 2 cells, so each cell gets one page.
    SetGrid(2, 2, 10, 10, 60, 40, 0, 0);
    for (int i = 0; i < 4; ++i)
        AddProbe(AddPage(236, 157), i, CRect(5, 5, 40, 40));
    QImage image = NewSheet();
    RecordingDC dc(&image);
    // Variant 0: the last page beside the backward run of column 0, the forward run after.
    doc.m_nLayoutVariant = 0;
    PrintSheet(dc, 1);
    // Pages 2 and 1, the backward run, are turned upside down so that they read upright once the
    // sheet is folded; 3 and 0 are not.
    EXPECT_EQ(Tags(hits), (std::vector<int>{2, 3, 1, 0}));
    EXPECT_TRUE(doc.GetPage(2)->m_bUpsideDown);
    EXPECT_TRUE(doc.GetPage(1)->m_bUpsideDown);
    EXPECT_FALSE(doc.GetPage(3)->m_bUpsideDown);
    EXPECT_FALSE(doc.GetPage(0)->m_bUpsideDown);
    SavePicture(image, QStringLiteral("photo-story"));
    // Other variants: the first row upright, the second turned.
    hits.clear();
    doc.m_nLayoutVariant = 1;
    PrintSheet(dc, 1);
    // Pages 3 and 0 form the upright first row, 2 and 1 the turned second one. The change of
    // variant alone rearranges the same four pages.
    EXPECT_EQ(Tags(hits), (std::vector<int>{3, 0, 2, 1}));
    EXPECT_TRUE(doc.GetPage(2)->m_bUpsideDown);
    EXPECT_FALSE(doc.GetPage(0)->m_bUpsideDown);
}

TEST_F(PrintLayout, ComicBookFramesShowTheContentPagesInOrder)
{
    doc.m_nDocKind = CDtpDocument::kindComicBook;
    SetGrid(2, 1, 10, 10, 60, 40, 0, 0);
    // Two layout pages, each with a free object and two frames; then four content pages.
    for (int l = 0; l < 2; ++l) {
        CDtpPage* layout = AddPage(700, 1000);
        // Marks the page as a layout page, one that holds frames and not content.
        layout->m_nCover = 1;
        AddProbe(layout, 100 + l, CRect(10, 10, 30, 30));
        // The two frames of a layout page are 600 x 350, the size of the content pages, so content
        // is shown in them without scaling. Their tags 200, 201, 210 and 211 must not appear in
        // any result.
        for (int f = 0; f < 2; ++f)
            AddProbe(layout, 200 + 10 * l + f, CRect(50, 100 + 400 * f, 650, 450 + 400 * f))->m_bFixed = TRUE;
    }
    doc.m_nCoverPages = 2;
    // Three content pages for the four frames, so the last frame has nothing to show.
    for (int i = 0; i < 3; ++i)
        AddProbe(AddPage(600, 350), i, CRect(5, 5, 40, 40));
    QImage image = NewSheet();
    RecordingDC dc(&image);
    PrintSheet(dc, 1);
    // The frames themselves are not drawn: the content pages stand in them.
    EXPECT_EQ(Tags(hits), (std::vector<int>{100, 0, 1}));
    ASSERT_EQ(hits.size(), 3u);
    // A content page's probe at 5, 5 lands at the frame's corner plus 5: 50 + 5 and 100 + 5, and
    // for the second frame 500 + 5.
    EXPECT_EQ(hits[1].at, CPoint(55, 105));
    EXPECT_EQ(hits[2].at, CPoint(55, 505));
    SavePicture(image, QStringLiteral("comic-book"));
    hits.clear();
    PrintSheet(dc, 2);
    // The second layout page has its own free object, 101, and goes on with content page 2, after
    // the two used on the first sheet.
    EXPECT_EQ(Tags(hits), (std::vector<int>{101, 2})) << "the missing fourth page leaves its frame empty";
    hits.clear();
    PrintSheet(dc, 3);
    EXPECT_TRUE(hits.empty()) << "a sheet without its layout page is blank";
}

TEST_F(PrintLayout, BannerSheetsShowTheirPartOfThePage)
{
    doc.m_nDocKind = CDtpDocument::kindBanner;
    // Larger than one sheet of 827 x 1169 in both directions, so it needs two sheets across and
    // two down.
    CDtpPage* page = AddPage(1500, 2000);
    AddProbe(page, 1, CRect(100, 100, 200, 200));
    // Begins right of x 827 and so belongs to sheet 2; the probe below it begins under y 1169 and
    // belongs to sheet 3.
    AddProbe(page, 2, CRect(1000, 100, 1100, 200));
    AddProbe(page, 3, CRect(100, 1300, 200, 1400));
    doc.m_nSheetsAcross = 2;
    doc.m_nSheetsDown = 2;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        QImage image = NewSheet();
        RecordingDC dc(&image);
        hits.clear();
        PrintSheet(dc, n);
        ASSERT_EQ(Tags(hits), std::vector<int>{n});
        // Sheets run row by row: sheet 3 has column 0 and row 1, with a clip of 0, 1169, 827,
        // 2338. The clip is a full sheet even where it passes the page's end at 2000.
        const int c = (n - 1) % 2, r = (n - 1) / 2;
        EXPECT_EQ(hits[0].clip, CRect(c * 827, r * 1169, (c + 1) * 827, (r + 1) * 1169));
        EXPECT_TRUE(g_rcPrintClip.IsRectEmpty());
    }
}

TEST_F(PrintLayout, FlyerCopiesStepThroughTheChosenRows)
{
    doc.m_nDocKind = 25;
    CDtpPage* page = AddPage(777, 1069);
    AddProbe(page, 0, CRect(10, 10, 60, 60));
    auto* text = new CDrawText(CRect(70, 10, 300, 80));
    text->m_pDocument = &doc;
    text->m_strText = CString(u"<姓名>");
    page->AddObject(text);
    // The chosen rows are out of order on purpose, so that a position in the choice and a row of
    // the list cannot be confused.
    ChooseRows(5, {4, 2, 0});
    view->m_nPrintMode = 2;
    ASSERT_EQ(view->PrintSheetCount(), 3);
    // Position 1 of the choice is list row 2, so the page shows "name 2" before and must show it
    // again after printing.
    g_nNameListRow = 1;
    QImage image = NewSheet();
    RecordingDC dc(&image);
    for (int n = 1; n <= 3; ++n)
        PrintSheet(dc, n);
    // Sheet n uses position n - 1 of the choice; the three sheets add to one list because it is
    // not cleared between them.
    EXPECT_EQ(Rows(hits), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(g_nNameListRow, 1);
    EXPECT_EQ(text->m_strDisplay, CString(u"name 2"));
}

TEST_F(PrintLayout, SheetsWithoutAreaOrPagesPrintNothingAndDoNotFail)
{
    struct EmptyCase {
        const char* name;
        int nKind;
        int nPages;
        int nTiles;
    };
    const EmptyCase cases[] = {
        {"poster of a page without area", 1, 1, 4},
        {"poster without pages", 1, 0, 4},
        {"poster of no tiles", 1, 1, 0},
        {"banner without sheets", 15, 1, 1},
        {"comic book without layout pages", 17, 2, 1},
        {"business cards without pages", 6, 0, 1},
        {"3-D card without pages", 21, 0, 1},
        {"photo story of one page", 18, 1, 1},
        {"label sheet without cells", 11, 1, 1},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.name);
        doc.DeleteContents();
        doc.m_nDocKind = c.nKind;
        // Zero rows, columns and sizes are the values on which working out a scale or a number of
        // cells would divide by zero.
        SetGrid(0, 0, 0, 0, 0, 0, 0, 0);
        for (int i = 0; i < c.nPages; ++i)
            AddPage(c.nKind == 1 ? 0 : 100, c.nKind == 1 ? 0 : 100);
        view->m_nTileCount = c.nTiles;
        doc.m_nSheetsAcross = 0;
        doc.m_nSheetsDown = 0;
        // Each case also runs on a device that reports no printable area, where the scale has no
        // size to work from.
        for (bool bNoArea : {false, true}) {
            QImage image = NewSheet();
            RecordingDC dc(&image);
            dc.bNoArea = bNoArea;
            // Sheets 2 and 3 are asked for even where the document has fewer. The test passes when
            // each call returns and no clip is left.
            for (int n = 1; n <= 3; ++n)
                PrintSheet(dc, n);
            EXPECT_TRUE(g_rcPrintClip.IsRectEmpty());
        }
    }
    // A poster in four tiles on a device without printable area.
    doc.DeleteContents();
    doc.m_nDocKind = CDtpDocument::kindPoster;
    // Here the page and the tiles are in order and only the device has no area, so the tile code
    // is reached with a drawing area of zero.
    AddProbe(AddPage(800, 1000), 0, CRect(0, 0, 800, 1000));
    view->m_nTileCount = 4;
    QImage image = NewSheet();
    RecordingDC dc(&image);
    dc.bNoArea = true;
    PrintSheet(dc, 1);
    EXPECT_TRUE(g_rcPrintClip.IsRectEmpty());
}

TEST_F(PrintLayout, EDiaryPrintsTheChosenEntriesOnlyAndLeavesThePagesAlone)
{
    doc.m_nDocKind = CDtpDocument::kindEDiary;
    std::vector<CDtpPage*> pages;
    for (int i = 0; i < 4; ++i) {
        pages.push_back(AddPage(300, 400));
        AddProbe(pages.back(), i, CRect(0, 0, 20, 20));
    }
    view->m_nCurPage = 2;
    // The second chosen page was deleted since it was chosen.
    CDtpPage gone(300, 400, 0, 0, FALSE);
    // The list holds pointers, one of them to a page that does not belong to the document. Page 3
    // comes before page 1 to show that the order of choice is kept.
    view->m_lstDiaryPrintPages = {pages[3], &gone, pages[1]};
    PrinterModel saved = PrinterModel::Current();
    PrinterModel::SetCurrent(PrinterModel::ModelA4());
    CPrintDialog::SetModalHook([](CPrintDialog&) { return INT_PTR(IDOK); });
    CPrintInfo info;
    ASSERT_TRUE(view->OnPreparePrinting(&info));
    // Preparing the job drops the foreign page by comparing with the document, so two sheets are
    // left of three entries.
    EXPECT_EQ(info.GetMaxPage(), 2u);
    QImage image = NewSheet();
    RecordingDC dc(&image);
    PrintSheet(dc, 1);
    PrintSheet(dc, 2);
    // The sheets take their pages from the prepared job: sheet 1 is page 3 and sheet 2 is page 1.
    EXPECT_EQ(Tags(hits), (std::vector<int>{3, 1}));
    // The document keeps every page in its order all along, and the view its page.
    EXPECT_EQ(doc.GetPageCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(doc.GetPage(i), pages[std::size_t(i)]);
    EXPECT_EQ(view->m_nCurPage, 2);
    // Ending the job empties its own list of pages, so that later sheets cannot use pointers of a
    // job that is over.
    view->OnEndPrinting(&dc, &info);
    EXPECT_TRUE(view->m_diaryJobPages.empty());

    // Nothing chosen: every page.
    view->m_lstDiaryPrintPages.clear();
    CPrintInfo all;
    // An empty choice means the whole diary, so all four pages are in the range.
    ASSERT_TRUE(view->OnPreparePrinting(&all));
    EXPECT_EQ(all.GetMaxPage(), 4u);
    CPrintDialog::SetModalHook(nullptr);
    PrinterModel::SetCurrent(saved);
}

TEST_F(PrintLayout, PreparingAJobSetsTheDialogTheOrientationAndTheNumbersFont)
{
    PrinterModel saved = PrinterModel::Current();
    PrinterModel::SetCurrent(PrinterModel::ModelA4());
    int dialogs = 0;
    CPrintDialog::SetModalHook([&](CPrintDialog&) {
        ++dialogs;
        return INT_PTR(IDOK);
    });

    // The back run of double-sided business cards prints without a dialog.
    doc.m_nDocKind = CDtpDocument::kindBusinessCard;
    AddPage(354, 197);
    AddPage(354, 197);
    view->m_bCardBothSides = TRUE;
    // Side 0 is the front run and asks for the printer. Side 1 follows it and has to use the same
    // printer, so a second dialog would only interrupt.
    for (int nSide : {0, 1}) {
        view->m_nSide = nSide;
        // Counted for each side separately.
        dialogs = 0;
        CPrintInfo info;
        ASSERT_TRUE(view->OnPreparePrinting(&info));
        EXPECT_EQ(dialogs, nSide == 0 ? 1 : 0) << "side " << nSide;
        EXPECT_FALSE(info.m_pPD->PrintSelection()) << "no tiles chosen: no selection";
    }

    // Folded cards turn the printer: landscape for the halves of a portrait layout printed on
    // their own, portrait for the whole sheet; the turned layouts the other way round.
    struct Turn {
        int nVariant;
        BOOL bFolded;
        short nOrientation;
    };
    // Variant 1 is printed landscape when the faces are split and portrait as a whole; variant 3
    // is the reverse.
    const Turn turns[] = {{1, TRUE, DMORIENT_LANDSCAPE}, {1, FALSE, DMORIENT_PORTRAIT},
                          {3, TRUE, DMORIENT_PORTRAIT}, {3, FALSE, DMORIENT_LANDSCAPE}};
    doc.m_nDocKind = CDtpDocument::kindGreetingCard;
    for (const Turn& t : turns) {
        doc.m_nLayoutVariant = t.nVariant;
        view->m_bFoldedDoubleSided = t.bFolded;
        CPrintInfo info;
        ASSERT_TRUE(view->OnPreparePrinting(&info));
        // The orientation is changed in the current printer itself, not just in this job's
        // settings.
        EXPECT_EQ(PrinterModel::Current().GetOrientation(), t.nOrientation) << t.nVariant << " " << t.bFolded;
    }

    // A tiled job makes the joining numbers' font six points high on the printer.
    doc.DeleteContents();
    doc.m_nDocKind = CDtpDocument::kindPoster;
    // The last card left the current printer in landscape, so the poster starts from a new A4
    // model.
    PrinterModel::SetCurrent(PrinterModel::ModelA4());
    AddPage(777, 1069);
    view->m_nTileCount = 4;
    {
        CPrintInfo info;
        ASSERT_TRUE(view->OnPreparePrinting(&info));
        EXPECT_EQ(info.GetMaxPage(), 4u);
        ASSERT_TRUE(view->m_fontPartition);
        LOGFONTW lf{};
        view->m_fontPartition->GetLogFont(&lf);
        // Six points at 300 dpi: 300 * 6 / 72 is 25 pixels.
        EXPECT_EQ(lf.lfHeight, 300 * 6 / 72);
        EXPECT_EQ(lf.lfCharSet, 136);
    }
    // Cancel ends the job before any sheet.
    CPrintDialog::SetModalHook([](CPrintDialog&) { return INT_PTR(IDCANCEL); });
    {
        CPrintInfo info;
        // FALSE stops the MFC print loop before a document is started on the printer.
        EXPECT_FALSE(view->OnPreparePrinting(&info));
    }
    CPrintDialog::SetModalHook(nullptr);
    PrinterModel::SetCurrent(saved);
}

// ---- through the print loop to PDF -------------------------------------------------------------------

QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // A program that cannot be started gives a null string; the waits have no time limit.
    if (!p.waitForStarted(-1))
        return QString();
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString PdfField(const QString& pdf, const QString& field)
{
    // The field name goes into the pattern as it is, so it must not hold characters with a special
    // meaning there. A field that is not in the report gives a null string.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(field),
                                                         QRegularExpression::MultilineOption)
                                          .match(RunTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The PDF's pages at 300 dpi, the model printer's own pixels.
std::vector<QImage> RenderPdf(const QString& pdf)
{
    // Cuts off ".pdf"; pdftoppm adds a hyphen, the page number and ".png" to this prefix.
    const QString prefix = pdf.left(pdf.size() - 4) + QStringLiteral("-page");
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, prefix});
    std::vector<QImage> pages;
    // With fewer than ten pages pdftoppm writes the number as one digit, which this name relies
    // on. The first page that cannot be loaded ends the list.
    for (int n = 1; n <= 9; ++n) {
        QImage img(prefix + QStringLiteral("-%1.png").arg(n));
        if (img.isNull())
            break;
        pages.push_back(img.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

// A line one printer pixel wide may be shared by two rendered pixels, each half dark.
bool Dark(QRgb c) { return qRed(c) < 160 && qGreen(c) < 160 && qBlue(c) < 160; }

// The page size pdfinfo reports is A4 portrait (595.3 by 841.9 points).
bool IsA4Portrait(const QString& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts")).match(PdfField(pdf, QStringLiteral("Page size")));
    // 210 mm is 595.28 points and 297 mm is 841.89. One point either way allows for a size rounded
    // to the printer's pixels.
    return m.hasMatch() && std::abs(m.captured(1).toDouble() - 595.28) < 1.0 && std::abs(m.captured(2).toDouble() - 841.89) < 1.0;
}

bool Near(QRgb got, QRgb want, int tol = 12)
{
    // The tolerance applies to each colour channel on its own, not to the sum.
    return std::abs(qRed(got) - qRed(want)) <= tol && std::abs(qGreen(got) - qGreen(want)) <= tol &&
           std::abs(qBlue(got) - qBlue(want)) <= tol;
}

// Dark pixels in the box, in pixels of the rendered page.
int DarkIn(const QImage& img, const CRect& box)
{
    int n = 0;
    // The box is cut to the picture, so a box that reaches over the edge reads no pixel outside
    // it. The right and bottom edges are not counted.
    for (int y = std::max<int>(0, box.top); y < std::min<int>(img.height(), box.bottom); ++y)
        for (int x = std::max<int>(0, box.left); x < std::min<int>(img.width(), box.right); ++x)
            n += Dark(img.pixel(x, y));
    return n;
}

// Sends whole jobs through OnFilePrint to the model printer's PDF. Each test gets its own file
// name, message boxes are answered and collected, and the printer dialog is confirmed without
// being shown.
class PrintLayoutPdf : public PrintLayout {
protected:
    void SetUp() override
    {
        PrintLayout::SetUp();
        // The tests can read nothing back without pdfinfo, so they are skipped, not failed, when
        // it neither starts nor is found at its usual path.
        if (RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-v")}).isNull() && !QFile::exists(QStringLiteral("/usr/bin/pdfinfo")))
            GTEST_SKIP() << "pdfinfo missing (scripts/install-deps installs poppler-utils)";
        m_saved = PrinterModel::Current();
        pdf = velmet::test::outputDir(QStringLiteral("print-layout")) + QLatin1Char('/') +
              QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) + QStringLiteral(".pdf");
        // Removes the result of an earlier run, so a job that writes nothing cannot pass on old
        // pages.
        QFile::remove(pdf);
        PrinterModel printer = PrinterModel::ModelA4();
        printer.SetOutputFile(pdf);
        PrinterModel::SetCurrent(printer);
        m_hook = std::make_unique<AfxMessageBoxHook>([this](const AfxMessageBoxHook::Call& call) {
            // Tests look at this list to see that the job ran without a message.
            messages.push_back(call.text);
            return IDOK;
        });
        CPrintDialog::SetModalHook([](CPrintDialog&) { return INT_PTR(IDOK); });
    }
    void TearDown() override
    {
        CPrintDialog::SetModalHook(nullptr);
        m_hook.reset();
        PrinterModel::SetCurrent(m_saved);
        // The base goes last: it destroys the view, and the hooks that refer to this fixture are
        // gone by then.
        PrintLayout::TearDown();
    }
    // The model printer's mapping of page point p for sheet n, in pixels of the whole sheet.
    CPoint SheetPixel(int n, CPoint p)
    {
        CPrinterDC dc;
        EXPECT_TRUE(dc.CreatePrinterDC(PrinterModel::Current()));
        dc.m_bPrinting = TRUE;
        CPrintInfo info;
        info.m_nCurPage = UINT(n);
        // Asks the view for the same mapping that it uses for the printed sheet, so expected
        // places follow any change of scale. The context is made for this one call, so its state
        // is not saved.
        view->OnPrepareDC(&dc, &info);
        dc.LPtoDP(&p);
        // The context counts from the corner of the printable area, but a rendered page begins at
        // the corner of the paper, so the printer's offset is added.
        const CPoint off = PrinterModel::Current().GetPrintingOffset();
        return CPoint(p.x + off.x, p.y + off.y);
    }

    PrinterModel m_saved;
    // The hook answers message boxes for as long as this object exists, so resetting the pointer
    // ends it.
    std::unique_ptr<AfxMessageBoxHook> m_hook;
    QString pdf;
    std::vector<CString> messages;
};

TEST_F(PrintLayoutPdf, PosterInFourTilesPrintsFourA4SheetsWithCutLinesAndNumbers)
{
    doc.m_nDocKind = CDtpDocument::kindPoster;
    // Halves of this page are 388 and 534 units in whole numbers, which are the tile edges used
    // below.
    CDtpPage* page = AddPage(777, 1069);
    // A blue band across the middle, so that the strips show the neighbour's part.
    auto* band = new CDrawRect(CRect(0, 480, 777, 590));
    band->m_fill = FillBlock{0, RGB(40, 90, 200), 0, 0, 1110};
    band->m_pDocument = &doc;
    page->AddObject(band);
    view->m_nTileCount = 4;
    // Runs the whole job as the print command does: preparing, four sheets and the end.
    view->OnFilePrint();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(PdfField(pdf, QStringLiteral("Pages")), QStringLiteral("4"));
    EXPECT_TRUE(IsA4Portrait(pdf)) << PdfField(pdf, QStringLiteral("Page size")).toStdString();
    const std::vector<QImage> sheets = RenderPdf(pdf);
    ASSERT_EQ(sheets.size(), 4u);
    const int half = 6;   // 0.5 mm at 300 dpi
    // Known only after printing, which works it out; all places below depend on it.
    const int nStrip = view->m_nTileOverlap;
    ASSERT_GT(nStrip, 0);

    // Sheet 1, tile (1-1): the cut line along the tile's right edge (x 388), the strip beyond
    // it showing the band, the number at the right end of the bottom strip.
    const QImage& s1 = sheets[0];
    // y 300 is above the band, so what is dark here can only be the cut line. The box is 13 pixels
    // wide to allow for rounding.
    const CPoint cutRight = SheetPixel(1, CPoint(388, 300));
    EXPECT_GT(DarkIn(s1, CRect(cutRight.x - half, cutRight.y - 2, cutRight.x + half + 1, cutRight.y + 3)), 0)
        << "cut line at " << cutRight.x;
    // A point in the middle of the strip at y 520, inside the band. It lies right of x 388, so the
    // colour can only come from the neighbour's part of the page.
    const CPoint stripBand = SheetPixel(1, CPoint(388 + nStrip / 2 + 1, 520));
    EXPECT_TRUE(Near(s1.pixel(stripBand.x + 3, stripBand.y), qRgb(40, 90, 200)))
        << "the strip shows the neighbour's band";
    const CPoint labelTop = SheetPixel(1, CPoint(300, 534));
    const CPoint labelBottom = SheetPixel(1, CPoint(388 + nStrip, 534 + nStrip));
    // (Below the cut line, which runs along the strip's top edge.)
    const CRect labelBox(labelBottom.x - 140, labelTop.y + 1, labelBottom.x + half, labelBottom.y + half);
    // More than 20 dark pixels are wanted, so a stray bit of a line does not count as a number.
    EXPECT_GT(DarkIn(s1, labelBox), 20) << "(1-1) in the bottom strip at the right";
    // The band does not count as dark, because its blue of 200 is above the limit in Dark. Only
    // lines or text would be found here.
    EXPECT_EQ(DarkIn(s1, CRect(SheetPixel(1, CPoint(50, 0)).x, labelTop.y + 4, labelBox.left - 50, labelBottom.y - 4)), 0)
        << "nothing else in the strip";
    // Sheet 4, tile (2-2): the number at the left end of the top strip.
    const QImage& s4 = sheets[3];
    // Tile (2-2) grows up and to the left, so its sheet begins one strip before 388, 534 and the
    // number stands in that upper strip.
    const CPoint topLeft = SheetPixel(4, CPoint(388 - nStrip, 534 - nStrip));
    const CPoint stripEnd = SheetPixel(4, CPoint(388 + 100, 534));
    // (Above the cut line along the strip's bottom edge.)
    EXPECT_GT(DarkIn(s4, CRect(topLeft.x - half, topLeft.y - half, stripEnd.x, stripEnd.y - 1)), 20)
        << "(2-2) in the top strip at the left";
    for (int i = 0; i < 4; ++i)
        sheets[i].save(velmet::test::outputDir(QStringLiteral("print-layout")) + QStringLiteral("/poster-pdf-%1.png").arg(i + 1));
}

TEST_F(PrintLayoutPdf, LabelSheetAndFoldedCardPrintOneSheetEach)
{
    doc.m_nDocKind = CDtpDocument::kindPhotoSticker;
    SetGrid(3, 2, 15, 20, 80, 60, 10, 10);
    // 315 x 236 units are 80 x 60 mm, the size of a label, so the page fills its cell without
    // scaling.
    CDtpPage* page = AddPage(315, 236);
    // The shape keeps 20 units away from the page's edge, so it cannot be mistaken for the label's
    // outline.
    auto* shape = new CDrawRect(CRect(20, 20, 295, 216));
    shape->m_fill = FillBlock{0, RGB(220, 60, 60), 0, 0, 1110};
    shape->m_pDocument = &doc;
    page->AddObject(shape);
    view->OnFilePrint();
    EXPECT_EQ(PdfField(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(IsA4Portrait(pdf));
    std::vector<QImage> sheets = RenderPdf(pdf);
    ASSERT_EQ(sheets.size(), 1u);
    // Each label's outline at its place on the paper, measured from the paper's corner although
    // the model printer cannot print its first 5 mm.
    ASSERT_GT(PrinterModel::Current().GetPrintingOffset().x, 50);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            // Times 3 turns page units of 1/100 inch into the 300 dpi of the rendered page. The
            // second column starts at 105 mm, 413 units or pixel 1239.
            const int x = MmUnits(15 + c * 90.0, 0.5) * 3;
            const int y = MmUnits(20 + r * 70.0, 0.5) * 3;
            // A short piece of the label's left edge, 6 pixels to either side. The shape begins 60
            // pixels further in and stays out of the box.
            EXPECT_GT(DarkIn(sheets[0], CRect(x - 6, y + 60, x + 7, y + 70)), 0) << r << "," << c;
            // This point is 150 units across and about 117 down in the label, well inside the
            // coloured shape.
            EXPECT_TRUE(Near(sheets[0].pixel(x + 450, y + 350), qRgb(220, 60, 60)));
        }
    }
    sheets[0].save(velmet::test::outputDir(QStringLiteral("print-layout")) + QStringLiteral("/labels-pdf.png"));

    // A folded card printed whole: one portrait sheet.
    QFile::remove(pdf);
    // The document is used again, so the label's page must go before the card's faces are added.
    doc.DeleteContents();
    doc.m_nDocKind = CDtpDocument::kindGreetingCard;
    doc.m_nLayoutVariant = 1;
    const COLORREF colours[] = {RGB(220, 60, 60), RGB(60, 160, 60), RGB(60, 60, 220)};
    const CPoint places[] = {{0, 0}, {0, 584}, {438, 0}};
    const CSize sizes[] = {{388, 534}, {777, 534}, {388, 534}};
    // The three faces share one sheet: two small ones at the top and a wide one below.
    for (int i = 0; i < 3; ++i) {
        CDtpPage* face = AddPage(sizes[i].cx, sizes[i].cy, places[i].x, places[i].y);
        // The two upper faces are upside down and the lower one is upright.
        face->m_bUpsideDown = i != 1;
        // AddPage moves the page after it was made, so its centre is worked out again from the
        // final place.
        face->UpdateCenter();
        // A block in the face's top-left corner: the turned faces show it at their bottom right.
        auto* block = new CDrawRect(CRect(20, 20, 160, 120));
        block->m_fill = FillBlock{0, colours[i], 0, 0, 1110};
        block->m_pDocument = &doc;
        face->AddObject(block);
    }
    view->m_bFoldedDoubleSided = FALSE;
    // With the split turned off, the three faces count as one sheet, and the job stays in
    // portrait.
    view->OnFilePrint();
    EXPECT_EQ(PdfField(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(IsA4Portrait(pdf));
    sheets = RenderPdf(pdf);
    ASSERT_EQ(sheets.size(), 1u);
    sheets[0].save(velmet::test::outputDir(QStringLiteral("print-layout")) + QStringLiteral("/folded-pdf.png"));
}

} // namespace
