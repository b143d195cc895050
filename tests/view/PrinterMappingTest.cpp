// The editing view's printer mapping: for each kind and print option, where the printable item
// lies on a printer's page (window and viewport extents and origins) and which print margins
// it leaves in the document; and that a page, an item or a device without size maps safely.
#include "ViewTestSupport.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrinterModel.h"
#include "framework/printloop/CPrintInfo.h"
#include "document/CDrawRect.h"

#include "support/TestPaths.h"

#include "support/WinTestKit.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace viewtest;

namespace {

// A printer as a device context reports it: 300 dpi, a printable area of 2400 x 3400 pixels on
// a sheet of 2480 x 3508 with 40 and 54 pixels unprintable at the left and top.
class FakePrinterDC : public CDC {
public:
    FakePrinterDC() { m_bPrinting = TRUE; }
    int GetDeviceCaps(int nIndex) const override
    {
        switch (nIndex) {
        case LOGPIXELSX:
        case LOGPIXELSY: return dpi;
        case HORZRES: return horzRes;
        case VERTRES: return vertRes;
        case PHYSICALWIDTH: return physW;
        case PHYSICALHEIGHT: return physH;
        case PHYSICALOFFSETX: return offX;
        case PHYSICALOFFSETY: return offY;
        default: return CDC::GetDeviceCaps(nIndex);
        }
    }
    int dpi = 300, horzRes = 2400, vertRes = 3400, physW = 2480, physH = 3508, offX = 40, offY = 54;
};

struct Mapping {
    CSize windowExt, viewportExt;
    CPoint windowOrg, viewportOrg;
};

class PrinterMapping : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }
    void SetUp() override
    {
        doc.m_bAutoDelete = FALSE;
        // A4 item with margins of 25 and 50: the printable size is 777 x 1069.
        doc.m_nPageWidth = 827;
        doc.m_nPageHeight = 1169;
        doc.m_nMarginX = 25;
        doc.m_nMarginY = 50;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 600, 400);
        pFrame->ShowWindow(SW_SHOW);
        velmet::test::win::settle();
        // Options as a test case sets them, from a known start.
        view->m_bAutoScale = FALSE;
        view->m_bFoldedDoubleSided = FALSE;
        view->m_nSide = 1;
        view->m_nTileCount = 1;
        view->m_bTileGridDoubled = FALSE;
        view->m_nPrintMode = 0;
        view->m_nTileOverlap = 0;
    }
    void TearDown() override
    {
        if (pFrame)
            pFrame->DestroyWindow();
    }
    Mapping Prepare(CDC& dc)
    {
        CPrintInfo info;
        view->OnPrepareDC(&dc, &info);
        return {dc.GetWindowExt(), dc.GetViewportExt(), dc.GetWindowOrg(), dc.GetViewportOrg()};
    }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

struct MappingCase {
    const char* name;
    int nKind;
    CSize page0;           // size of the document's first page
    BOOL bAutoScale;
    BOOL bFolded;
    int nSide;
    int nTiles;
    BOOL bDoubled;
    int nPrintMode;
    BOOL bBorderless;
    bool bMarginsFixed;
    Mapping expected;
    int nOverlap;          // -1: not looked at
};

constexpr CSize kPortrait(827, 1169), kLandscape(1169, 827), kSquare(1000, 1000);
constexpr CSize kItem(777, 1069), kItemOnDevice(2331, 3207); // true size at 300 dpi
constexpr CSize kTrueWindow(100, 100), kTrueViewport(300, 300);

const MappingCase kCases[] = {
    // Sheets lay out their own cells: true size from the paper's corner.
    {"sticker sheet", 7, kPortrait, TRUE, FALSE, 1, 1, FALSE, 0, FALSE, false, {kTrueWindow, kTrueViewport, {0, 0}, {-40, -54}}, -1},
    {"business cards", 6, kPortrait, TRUE, FALSE, 1, 1, FALSE, 0, FALSE, false, {kTrueWindow, kTrueViewport, {0, 0}, {-40, -54}}, -1},
    // A 3D card: true size placed by its margins (10 mm and 5 mm less the unprintable offsets).
    {"3D card", 21, kPortrait, TRUE, FALSE, 1, 1, FALSE, 0, FALSE, false, {kItem, kItemOnDevice, {0, 0}, {78, 5}}, -1},
    {"animated banner", 26, kPortrait, TRUE, FALSE, 1, 1, FALSE, 0, FALSE, false, {kItem, kItemOnDevice, {0, 0}, {25, 50}}, -1},
    {"postcard", 27, kPortrait, FALSE, FALSE, 1, 1, FALSE, 0, FALSE, false, {kItem, kItemOnDevice, {0, 0}, {25, 50}}, -1},
    {"photo retouch", 29, kPortrait, TRUE, FALSE, 1, 1, FALSE, 0, FALSE, false, {kItem, kItemOnDevice, {0, 0}, {25, 50}}, -1},
    {"banner, margins from the printer", 15, kPortrait, TRUE, FALSE, 1, 1, FALSE, 0, FALSE, false, {kItem, kItemOnDevice, {0, 0}, {0, 0}}, -1},
    {"banner, fixed margins", 15, kPortrait, TRUE, FALSE, 1, 1, FALSE, 0, FALSE, true, {kItem, kItemOnDevice, {0, 0}, {78, 5}}, -1},
    // Auto scaling off: true size from the printable area's corner.
    {"true size", 3, kPortrait, FALSE, FALSE, 1, 1, FALSE, 0, FALSE, false, {kTrueWindow, kTrueViewport, {0, 0}, {0, 0}}, -1},
    // Scaled to the printable width (2400 / 777), centred in the free 98 pixels of height.
    {"scaled to the page", 3, kPortrait, TRUE, FALSE, 1, 1, FALSE, 0, FALSE, false, {kItem, {2400, 3302}, {0, 0}, {0, 49}}, -1},
    {"scaled, fixed margins", 3, kPortrait, TRUE, FALSE, 1, 1, FALSE, 0, FALSE, true, {kItem, {2400, 3302}, {0, 0}, {78, 5}}, -1},
    {"scaled to the whole sheet", 3, kPortrait, TRUE, FALSE, 1, 1, FALSE, 0, TRUE, false, {kItem, {2480, 3508}, {0, 0}, {-40, -54}}, -1},
    // A landscape page turns the item: 1069 x 777 scaled by 2400 / 1069.
    {"landscape page", 3, kLandscape, TRUE, FALSE, 1, 1, FALSE, 0, FALSE, false, {{1069, 777}, {2400, 1744}, {0, 0}, {0, 828}}, -1},
    // A calendar prints as tiles only in print mode 1.
    {"calendar, whole page", 5, kPortrait, TRUE, FALSE, 1, 4, FALSE, 0, FALSE, false, {kItem, {2400, 3302}, {0, 0}, {0, 49}}, -1},
    {"calendar, tiles", 5, kItem, TRUE, FALSE, 1, 4, FALSE, 1, FALSE, false, {{393, 539}, {2400, 3303}, {0, 0}, {0, 48}}, 5},
    // Posters: a quarter of the item per tile, widened by 8 points of overlap.
    {"poster of 1 tile", 1, kItem, TRUE, FALSE, 1, 1, FALSE, 0, FALSE, false, {kItem, {2400, 3302}, {0, 0}, {0, 49}}, -1},
    {"poster of 4 tiles", 1, kItem, TRUE, FALSE, 1, 4, FALSE, 0, FALSE, false, {{393, 539}, {2400, 3303}, {0, 0}, {0, 48}}, 5},
    {"poster of 2 tiles, portrait", 1, kItem, TRUE, FALSE, 1, 2, FALSE, 0, FALSE, false, {{777, 1079}, {2400, 3302}, {0, 0}, {0, 49}}, 10},
    // Tiles split the page itself: a square page is mapped as a square.
    {"poster of 2 tiles, square page", 1, kSquare, TRUE, FALSE, 1, 2, FALSE, 0, FALSE, false, {{1000, 1000}, {2400, 2400}, {0, 0}, {0, 500}}, 13},
    // A page as large as the paper, beyond the document's margins: still the whole page fills
    // the printable width.
    {"poster page larger than the item", 8, kPortrait, TRUE, FALSE, 1, 1, FALSE, 0, FALSE, false, {{827, 1169}, {2400, 3393}, {0, 0}, {0, 3}}, 0},
    {"poster of 8 tiles, doubled grid", 8, kItem, TRUE, FALSE, 1, 8, TRUE, 0, FALSE, false, {{393, 272}, {2400, 1652}, {0, 0}, {0, 874}}, 5},
    // A folded card: one half (1069 / 2 - 50 high) per run; side 0 addresses the other half.
    {"folded, side 1", 3, kPortrait, TRUE, TRUE, 1, 1, FALSE, 0, FALSE, false, {{777, 484}, {2400, 1495}, {0, 0}, {0, 952}}, -1},
    {"folded, side 0", 3, kPortrait, TRUE, TRUE, 0, 1, FALSE, 0, FALSE, false, {{777, 484}, {2400, 1495}, {0, 584}, {0, 953}}, -1},
};

TEST_F(PrinterMapping, EachKindLiesOnThePrinterPageAsItsOptionsSay)
{
    for (const MappingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        doc.m_nDocKind = c.nKind;
        page->m_nWidth = c.page0.cx;
        page->m_nHeight = c.page0.cy;
        doc.m_fPrintOffsetLeft = 10.0f;
        doc.m_fPrintOffsetTop = 5.0f;
        doc.m_bKeepPrintOffsets = c.bMarginsFixed;
        doc.m_bBorderless = c.bBorderless;
        view->m_bAutoScale = c.bAutoScale;
        view->m_bFoldedDoubleSided = c.bFolded;
        view->m_nSide = c.nSide;
        view->m_nTileCount = c.nTiles;
        view->m_bTileGridDoubled = c.bDoubled;
        view->m_nPrintMode = c.nPrintMode;
        view->m_nTileOverlap = -1;
        view->m_nPrinterDpi = 0;

        FakePrinterDC dc;
        const Mapping m = Prepare(dc);
        EXPECT_EQ(m.windowExt, c.expected.windowExt);
        EXPECT_EQ(m.viewportExt, c.expected.viewportExt);
        EXPECT_EQ(m.windowOrg, c.expected.windowOrg);
        EXPECT_EQ(m.viewportOrg, c.expected.viewportOrg);
        if (c.nOverlap >= 0)
            EXPECT_EQ(view->m_nTileOverlap, c.nOverlap);
        const bool bSheet = c.nKind == 7 || c.nKind == 6;
        EXPECT_EQ(view->m_nPrinterDpi, bSheet ? 0 : 300) << "the resolution is read by every case but the sheets";
    }
}

TEST_F(PrinterMapping, MarginsComeFromThePrinterUnlessFixed)
{
    struct MarginCase {
        const char* name;
        int nKind;
        BOOL bAutoScale;
        bool bFixed;
        float left, top;
    };
    const MarginCase cases[] = {
        // Sheets print from the paper's corner.
        {"sticker sheet", 7, TRUE, false, 0.0f, 0.0f},
        {"business cards", 6, TRUE, true, 0.0f, 0.0f},
        // A banner's margins are the printer's own offsets: 40 and 54 pixels at 300 dpi.
        {"banner", 15, TRUE, false, 3.39f, 4.58f},
        // A scaled item centred on the sheet: 40 pixels left, 49 + 54 pixels above.
        {"scaled page", 3, TRUE, false, 3.39f, 8.73f},
        // Fixed margins, and the kinds that do not derive them, keep the user's.
        {"scaled page, fixed margins", 3, TRUE, true, 10.0f, 5.0f},
        {"banner, fixed margins", 15, TRUE, true, 10.0f, 5.0f},
        {"3D card", 21, TRUE, false, 10.0f, 5.0f},
        {"true size", 3, FALSE, false, 10.0f, 5.0f},
    };
    for (const MarginCase& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_nDocKind = c.nKind;
        doc.m_fPrintOffsetLeft = 10.0f;
        doc.m_fPrintOffsetTop = 5.0f;
        doc.m_bKeepPrintOffsets = c.bFixed;
        view->m_bAutoScale = c.bAutoScale;
        FakePrinterDC dc;
        Prepare(dc);
        EXPECT_FLOAT_EQ(doc.m_fPrintOffsetLeft, c.left);
        EXPECT_FLOAT_EQ(doc.m_fPrintOffsetTop, c.top);
    }
}

// Nothing that measures zero divides: an item without area, a device without resolution or
// printable area, a page of no size and no tiles all give a usable mapping.
TEST_F(PrinterMapping, ZeroSizesGiveAnInvertibleMapping)
{
    struct ZeroCase {
        const char* name;
        int nKind;
        BOOL bFolded;
        int nTiles;
        CSize page0;
        CSize item;       // the document's page size (its margins stay 25 and 50)
        int dpi, horzRes, vertRes, physW;
    };
    const ZeroCase cases[] = {
        {"item without width", 3, FALSE, 1, kPortrait, {50, 1169}, 300, 2400, 3400, 2480},
        {"item without height", 21, FALSE, 1, kPortrait, {827, 100}, 300, 2400, 3400, 2480},
        {"folded half without height", 3, TRUE, 1, kPortrait, {150, 200}, 300, 2400, 3400, 2480},
        {"device without resolution", 3, FALSE, 1, kPortrait, {827, 1169}, 0, 2400, 3400, 2480},
        {"device without printable area", 3, FALSE, 1, kPortrait, {827, 1169}, 300, 0, 0, 2480},
        {"device without sheet size", 3, FALSE, 1, kPortrait, {827, 1169}, 300, 2400, 3400, 0},
        {"page of no size", 1, FALSE, 2, {0, 0}, {827, 1169}, 300, 2400, 3400, 2480},
        {"no tiles", 1, FALSE, 0, kPortrait, {827, 1169}, 300, 2400, 3400, 2480},
        {"more tiles than units", 1, FALSE, 100000000, kPortrait, {827, 1169}, 300, 2400, 3400, 2480},
        {"3D card at no resolution", 21, FALSE, 1, kPortrait, {827, 1169}, 0, 2400, 3400, 2480},
    };
    for (const ZeroCase& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_nDocKind = c.nKind;
        doc.m_nPageWidth = c.item.cx;
        doc.m_nPageHeight = c.item.cy;
        page->m_nWidth = c.page0.cx;
        page->m_nHeight = c.page0.cy;
        view->m_bAutoScale = TRUE;
        view->m_bFoldedDoubleSided = c.bFolded;
        view->m_nTileCount = c.nTiles;
        FakePrinterDC dc;
        dc.dpi = c.dpi;
        dc.horzRes = c.horzRes;
        dc.vertRes = c.vertRes;
        dc.physW = c.physW;
        const Mapping m = Prepare(dc);
        EXPECT_GT(m.windowExt.cx, 0);
        EXPECT_GT(m.windowExt.cy, 0);
        EXPECT_GT(m.viewportExt.cx, 0);
        EXPECT_GT(m.viewportExt.cy, 0);
        // A point maps there and back.
        CPoint p(100, 200);
        dc.LPtoDP(&p);
        dc.DPtoLP(&p);
        EXPECT_TRUE(std::abs(p.x - 100) <= 100 && std::abs(p.y - 200) <= 200);
    }
}

// Print Setup prepares a real printer DC through the same branch (the DC itself is not
// printing): the 3D card learns the printer's resolution and is placed by its margins.
TEST_F(PrinterMapping, PrinterSetupTakesThePrinterBranch)
{
    doc.m_nDocKind = CDtpDocument::kindCard3D;
    doc.m_fPrintOffsetLeft = doc.m_fPrintOffsetTop = 0.0f;
    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    POINT off{};
    dc.Escape(GETPRINTINGOFFSET, 0, nullptr, &off);
    view->m_bPrinterSetup = TRUE;
    view->OnPrepareDC(&dc, nullptr);
    view->m_bPrinterSetup = FALSE;
    EXPECT_EQ(view->m_nPrinterDpi, dpi);
    EXPECT_EQ(dc.GetWindowExt(), kItem);
    EXPECT_EQ(dc.GetViewportExt(), CSize(dpi * kItem.cx / 100, dpi * kItem.cy / 100));
    // No margins: the item starts at the sheet's corner, the unprintable offset before it (less
    // the pixel the half-pixel rounding toward zero keeps).
    ASSERT_GT(off.x, 0);
    ASSERT_GT(off.y, 0);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(1 - off.x, 1 - off.y));

    // On the screen the same view maps by its zoom again.
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    view->OnPrepareDC(&screen, nullptr);
    EXPECT_EQ(screen.GetWindowExt(), CSize(100, 100));
    EXPECT_EQ(screen.GetViewportExt().cx, int(float(screen.GetDeviceCaps(LOGPIXELSX)) * view->m_fZoom));
}

// A page printed on the A4 model printer (300 dpi, 5 mm unprintable on every side) with auto
// scaling: the item fills the printable width and sits in the middle of the sheet's height.
TEST_F(PrinterMapping, ScaledItemFillsThePrintableWidthOnPaper)
{
    doc.m_nDocKind = 3;
    view->m_bAutoScale = TRUE;
    auto* fill = new CDrawRect(CRect(0, 0, kItem.cx, kItem.cy));
    fill->m_fill.nKind = 0;
    fill->m_fill.crBack = fill->m_fill.crFore = RGB(0, 0, 255);
    fill->m_fill.nBoxMode = 1110;
    fill->m_border.pen.lopnStyle = 5;
    page->AddObject(fill);

    CPrinterDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(PrinterModel::ModelA4()));
    POINT phys{}, off{};
    dc.Escape(GETPHYSPAGESIZE, 0, nullptr, &phys);
    dc.Escape(GETPRINTINGOFFSET, 0, nullptr, &off);
    const int horzRes = dc.GetDeviceCaps(HORZRES);
    const int vertRes = dc.GetDeviceCaps(VERTRES);
    QImage sheet(phys.x, phys.y, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    dc.SetBandObserver([&](const QImage& band, const QPoint& pos) {
        QPainter painter(&sheet);
        painter.drawImage(pos, band);
    });
    const QString dir = velmet::test::outputDir(QStringLiteral("view-printer-mapping"));
    ASSERT_GT(dc.StartDoc(QStringLiteral("mapping"), dir + QStringLiteral("/scaled.pdf")), 0);
    CPrintInfo info;
    info.m_nCurPage = 1;
    ASSERT_GT(dc.PrintPage([&](CPrinterDC& band, const CRect&) {
        view->OnPrepareDC(&band, &info);
        view->OnPrint(&band, &info);
    }),
              0);
    ASSERT_GT(dc.EndDoc(), 0);
    sheet.save(dir + QStringLiteral("/scaled.png"));

    // The item's height at the width's scale, and the blue area it covers on the sheet.
    const double s = std::min(double(horzRes) / kItem.cx, double(vertRes) / kItem.cy);
    ASSERT_DOUBLE_EQ(s, double(horzRes) / kItem.cx) << "the width limits this item";
    const int height = int(std::lround(kItem.cy * s));
    const int top = off.y + (phys.y - 2 * off.y - height) / 2;
    auto blue = [&](int x, int y) { return (sheet.pixel(x, y) & 0xFFFFFF) == 0x0000FFu; };
    EXPECT_TRUE(blue(off.x + 2, top + 2));
    EXPECT_TRUE(blue(off.x + horzRes - 3, top + height - 3));
    EXPECT_TRUE(blue(phys.x / 2, phys.y / 2));
    EXPECT_FALSE(blue(off.x + 2, top - 3)) << "white above the item";
    EXPECT_FALSE(blue(off.x + 2, top + height + 2)) << "white below the item";
    EXPECT_FALSE(blue(off.x - 2, phys.y / 2)) << "nothing in the unprintable margin";
}

} // namespace
