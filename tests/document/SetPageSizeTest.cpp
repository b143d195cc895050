// The banner's document-size dialog on the A4 model printer (5 mm unprintable on every side,
// so 200 by 287 mm printable): the sheets the preview splits a document into, keeping the
// proportion with the one-second apply delay, restoring an emptied box, the orientation that
// turns the printer's page and stays, the keep-proportion choice in the user INI, and the
// dialog as it looks.
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CSetPageSize.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/docview/CWinApp.h"
#include "framework/print/PrintConst.h"
#include "framework/print/PrinterModel.h"
#include "framework/profile/ProfileFile.h"
#include "resources/StringResources.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "view/CDtpView.h"
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>

namespace win = velmet::test::win;

namespace {

CString Q(const char* utf8) { return CString(QString::fromUtf8(utf8)); }

// The visible control with the id: the skinned buttons share their ids with hidden placeholders.
CWnd* visibleItem(CWnd* pDlg, int nID)
{
    for (CWnd* p = pDlg->GetWindow(GW_CHILD); p; p = p->GetWindow(GW_HWNDNEXT))
        if (p->GetDlgCtrlID() == nID && p->IsWindowVisible())
            return p;
    return nullptr;
}

// Replaces a size box's text as a user selecting it all and typing would, one key at a time.
void typeInto(CSetPageSize& dlg, UINT nID, const QString& digits)
{
    CWnd* pEdit = dlg.GetDlgItem(int(nID));
    pEdit->SetFocus();
    win::pressKey(pEdit, 'A', Qt::ControlModifier);
    win::pressKey(pEdit, VK_DELETE);
    win::typeKeys(pEdit, digits);
}

// The application object (the printer defaults come from it), the A4 model printer and a
// user INI of the test's own, all put back afterwards.
class SetPageSizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        m_savedPrinter = PrinterModel::Current();
        PrinterModel::SetCurrent(PrinterModel::ModelA4());
        m_savedIni = g_strUserIni;
        m_savedExe = g_strExeName;
        ASSERT_TRUE(m_dir.isValid());
        g_strUserIni = CString(m_dir.filePath(QStringLiteral("user.ini")));
        g_strExeName = CString(u"velmet");
    }
    void TearDown() override
    {
        PrinterModel::SetCurrent(m_savedPrinter);
        g_strUserIni = m_savedIni;
        g_strExeName = m_savedExe;
        win::settle();
    }

    int IniKeepProportion() const
    {
        return int(GetPrivateProfileIntW(QStringLiteral("velmet"), QStringLiteral("Contration"), -1, g_strUserIni));
    }

    CWinApp m_app{u"Page size test"};
    PrinterModel m_savedPrinter;
    CString m_savedIni, m_savedExe;
    QTemporaryDir m_dir;
};

// Opens the dialog modeless with the given size and shows it.
void Open(CSetPageSize& dlg, UINT nWidth, UINT nHeight)
{
    dlg.m_nWidth = nWidth;
    dlg.m_nHeight = nHeight;
    ASSERT_TRUE(dlg.Create(CSetPageSize::IDD));
    dlg.ShowWindow(SW_SHOW);
    win::settle();
}

} // namespace

TEST_F(SetPageSizeTest, PrinterMetricsOfTheA4Model)
{
    CSetPageSize dlg;
    Open(dlg, 600, 400);
    EXPECT_EQ(dlg.GetWindowText(), Q("設定文件大小"));
    EXPECT_EQ(dlg.m_nPrinterDpi, 300);
    EXPECT_NEAR(dlg.m_fOffsetLeft, 5.0f, 0.01f);
    EXPECT_NEAR(dlg.m_fOffsetTop, 5.0f, 0.01f);
    EXPECT_EQ(dlg.GetPrintableSize(), CSize(200, 287));
    EXPECT_TRUE(dlg.HasPrintableArea());
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_PRINTABLE_AREA), Q("列印區域大小： 200 mm x 287 mm"));
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_PRINT_OFFSET), Q("左上邊距大小： 5.00 mm x 5.00 mm"));
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_WIDTH), Q("600"));
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_HEIGHT), Q("400"));
    // 600 by 400 mm: three sheets across, two down.
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_SHEET_COUNT), Q("6"));
    EXPECT_EQ(dlg.m_nSheetsAcross, 3);
    EXPECT_EQ(dlg.m_nSheetsDown, 2);
    EXPECT_EQ(dlg.m_nOrientation, 0);
    EXPECT_TRUE(dlg.GetDlgItem(CSetPageSize::IDC_PORTRAIT_ICON)->IsWindowVisible());
    EXPECT_FALSE(dlg.GetDlgItem(CSetPageSize::IDC_LANDSCAPE_ICON)->IsWindowVisible());
    // No kept proportion in a fresh user INI.
    EXPECT_EQ(dlg.m_bKeepProportion, FALSE);
    EXPECT_FALSE(dlg.GetDlgItem(CSetPageSize::IDC_PROPORTION_ICON)->IsWindowVisible());
    dlg.DestroyWindow();
}

TEST_F(SetPageSizeTest, SheetCountsFromSizeAndOrientation)
{
    struct Case {
        UINT width, height;
        bool landscape;
        int across, down;
    };
    const Case cases[] = {
        {600, 400, false, 3, 2}, {200, 287, false, 1, 1}, {201, 288, false, 2, 2}, {1, 1, false, 1, 1},
        {400, 574, false, 2, 2}, {10000, 1, false, 50, 1}, {600, 400, true, 3, 2}, {287, 200, true, 1, 1},
        {288, 600, true, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.landscape ? " landscape" : ""));
        PrinterModel::SetCurrent(PrinterModel::ModelA4());
        CSetPageSize dlg;
        Open(dlg, c.width, c.height);
        if (c.landscape) {
            win::clickItem(&dlg, CSetPageSize::IDC_LANDSCAPE);
            win::settle();
        }
        EXPECT_EQ(dlg.m_nSheetsAcross, c.across);
        EXPECT_EQ(dlg.m_nSheetsDown, c.down);
        EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_SHEET_COUNT), CString(QString::number(c.across * c.down)));
        dlg.DestroyWindow();
    }
}

// The sheets drawn on a memory DC: a square area takes the 600 by 574 mm grid of six sheets
// 300 pixels wide and 286 high (cells of 100 by 143); the document covers the three columns,
// the whole first row and 113/287 of the second row's height (56 pixels).
TEST_F(SetPageSizeTest, PreviewDrawsTheDocumentOverTheSheets)
{
    CSetPageSize dlg;
    Open(dlg, 600, 400);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(300, 300, 1, 32, nullptr));
    CBitmap* pOld = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 300, 300, RGB(0, 0, 255));
    dlg.m_preview.DrawSheets(&dc, CRect(0, 0, 300, 300));

    const COLORREF blue = RGB(0, 0, 255), white = RGB(255, 255, 255), sheet = RGB(230, 230, 230),
                   line = RGB(120, 120, 120), red = RGB(255, 0, 0);
    const struct {
        int x, y;
        COLORREF want;
        const char* what;
    } probes[] = {
        {150, 2, blue, "above the grid"},
        {150, 296, blue, "below the grid"},
        {30, 30, white, "first sheet"},
        {270, 120, white, "third column, first row"},
        {30, 190, white, "second row, inside the document"},
        {270, 200, white, "second row, third column, inside the document"},
        {30, 215, sheet, "second row, below the document"},
        {270, 280, sheet, "last sheet, below the document"},
        {100, 260, line, "line between the first and second column"},
        {200, 260, line, "line between the second and third column"},
        {30, 149, line, "line between the rows"},
        {299, 260, line, "right edge of the last column"},
    };
    for (const auto& p : probes)
        EXPECT_EQ(dc.GetPixel(p.x, p.y), p.want) << p.what << " at " << p.x << "," << p.y;
    // The document's lower edge is outlined with red dots, only in the second row.
    int redOnEdge = 0;
    for (int x = 0; x < 300; ++x)
        redOnEdge += dc.GetPixel(x, 204) == red;
    EXPECT_GT(redOnEdge, 60);
    EXPECT_LT(redOnEdge, 240);
    // Sheet 5 is numbered near its middle (cell 100..200 by 149..292).
    int dark = 0;
    for (int y = 200; y < 240; ++y)
        for (int x = 130; x < 170; ++x)
            dark += GetRValue(dc.GetPixel(x, y)) < 100;
    EXPECT_GT(dark, 5);
    dc.SelectObject(pOld);
    dlg.DestroyWindow();
}

// Keeping the proportion at 300 by 200: typing 450 makes the height 300 in its box at once and
// in the preview once the second has passed.
TEST_F(SetPageSizeTest, KeptProportionFollowsTypingAndThePreviewWaits)
{
    CSetPageSize dlg;
    Open(dlg, 300, 200);
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_SHEET_COUNT), Q("2"));
    win::clickItem(&dlg, CSetPageSize::IDC_KEEP_PROPORTION);
    win::settle();
    EXPECT_EQ(dlg.m_bKeepProportion, TRUE);
    EXPECT_TRUE(dlg.GetDlgItem(CSetPageSize::IDC_PROPORTION_ICON)->IsWindowVisible());
    EXPECT_DOUBLE_EQ(dlg.m_fProportion, 1.5);

    typeInto(dlg, CSetPageSize::IDC_WIDTH, QStringLiteral("450"));
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_WIDTH), Q("450"));
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_HEIGHT), Q("300"));
    EXPECT_EQ(dlg.m_nHeight, 300u);
    EXPECT_EQ(dlg.m_nTimerId, CSetPageSize::kApplyTimer);
    // Not yet in the preview.
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_SHEET_COUNT), Q("2"));
    EXPECT_TRUE(win::runUntil([&] { return win::text(&dlg, CSetPageSize::IDC_SHEET_COUNT) == Q("6"); }, 10000));
    EXPECT_EQ(dlg.m_nSheetsAcross, 3);
    EXPECT_EQ(dlg.m_nSheetsDown, 2);

    // The other way round: height 100 makes the width 150.
    typeInto(dlg, CSetPageSize::IDC_HEIGHT, QStringLiteral("100"));
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_WIDTH), Q("150"));
    EXPECT_EQ(dlg.m_nLastWidth, 150u);
    // Without the proportion the other box stays.
    win::clickItem(&dlg, CSetPageSize::IDC_KEEP_PROPORTION);
    typeInto(dlg, CSetPageSize::IDC_WIDTH, QStringLiteral("700"));
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_HEIGHT), Q("100"));
    dlg.DestroyWindow();
}

TEST_F(SetPageSizeTest, SizesAreClampedAndAnEmptiedBoxGetsItsLastValueBack)
{
    AfxMessageBoxHook hook(IDOK);
    CSetPageSize dlg;
    Open(dlg, 300, 200);
    struct Case {
        UINT box;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {CSetPageSize::IDC_WIDTH, "0", "1"},       {CSetPageSize::IDC_WIDTH, "20000", "10000"},
        {CSetPageSize::IDC_HEIGHT, "10001", "10000"}, {CSetPageSize::IDC_HEIGHT, "250", "250"},
        {CSetPageSize::IDC_WIDTH, "480", "480"},
    };
    for (const Case& c : cases) {
        typeInto(dlg, c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(win::text(&dlg, int(c.box)), Q(c.shown)) << c.typed;
    }
    // Emptying the width box and leaving it brings back 480.
    typeInto(dlg, CSetPageSize::IDC_WIDTH, QString());
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_WIDTH), Q(""));
    dlg.GetDlgItem(CSetPageSize::IDC_HEIGHT)->SetFocus();
    win::settle();
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_WIDTH), Q("480"));
    EXPECT_EQ(dlg.m_nWidth, 480u);
    // And the height box, 250.
    typeInto(dlg, CSetPageSize::IDC_HEIGHT, QString());
    dlg.GetDlgItem(CSetPageSize::IDC_WIDTH)->SetFocus();
    win::settle();
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_HEIGHT), Q("250"));
    EXPECT_EQ(dlg.m_nHeight, 250u);
    // Values clamped while typing never reach the out-of-range message.
    EXPECT_TRUE(hook.Calls().empty());
    dlg.DestroyWindow();
}

// Landscape on the portrait printer: the wider printable measure becomes the width, the
// printer turns at once, and after OK the printer stays in landscape.
TEST_F(SetPageSizeTest, LandscapeTurnsThePrinterAndStaysAfterOk)
{
    ASSERT_EQ(PrinterModel::Current().GetOrientation(), DMORIENT_PORTRAIT);
    CSetPageSize dlg;
    dlg.m_nWidth = 600;
    dlg.m_nHeight = 400;
    CString area, offsets, sheets;
    bool landscapeIcon = false, portraitIcon = true;
    int printerDuring = 0;
    QTimer::singleShot(0, [&] {
        win::clickItem(&dlg, CSetPageSize::IDC_LANDSCAPE);
        win::settle();
        printerDuring = PrinterModel::Current().GetOrientation();
        area = win::text(&dlg, CSetPageSize::IDC_PRINTABLE_AREA);
        offsets = win::text(&dlg, CSetPageSize::IDC_PRINT_OFFSET);
        sheets = win::text(&dlg, CSetPageSize::IDC_SHEET_COUNT);
        landscapeIcon = dlg.GetDlgItem(CSetPageSize::IDC_LANDSCAPE_ICON)->IsWindowVisible();
        portraitIcon = dlg.GetDlgItem(CSetPageSize::IDC_PORTRAIT_ICON)->IsWindowVisible();
        win::click(visibleItem(&dlg, IDOK), QPoint(20, 11));
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(printerDuring, DMORIENT_LANDSCAPE);
    EXPECT_EQ(area, Q("列印區域大小： 287 mm x 200 mm"));
    EXPECT_EQ(offsets, Q("左上邊距大小： 5.00 mm x 5.00 mm"));
    EXPECT_EQ(sheets, Q("6"));
    EXPECT_TRUE(landscapeIcon);
    EXPECT_FALSE(portraitIcon);
    EXPECT_EQ(dlg.m_nOrientation, 1);
    EXPECT_EQ(dlg.m_nWidth, 600u);
    EXPECT_EQ(dlg.m_nHeight, 400u);
    EXPECT_EQ(dlg.m_nSheetsAcross, 3);
    EXPECT_EQ(dlg.m_nSheetsDown, 2);
    EXPECT_EQ(PrinterModel::Current().GetOrientation(), DMORIENT_LANDSCAPE);

    // The next run opens in landscape, as the printer now is; portrait turns it back.
    CSetPageSize again;
    Open(again, 600, 400);
    EXPECT_EQ(again.m_nOrientation, 1);
    EXPECT_EQ(again.GetPrintableSize(), CSize(287, 200));
    win::clickItem(&again, CSetPageSize::IDC_PORTRAIT);
    win::settle();
    EXPECT_EQ(PrinterModel::Current().GetOrientation(), DMORIENT_PORTRAIT);
    EXPECT_EQ(again.GetPrintableSize(), CSize(200, 287));
    again.DestroyWindow();
}

TEST_F(SetPageSizeTest, KeepProportionIsRememberedInTheUserIni)
{
    EXPECT_EQ(IniKeepProportion(), -1);
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check);
        const int before = IniKeepProportion() == 1 ? 1 : 0;
        CSetPageSize dlg;
        dlg.m_nWidth = 300;
        dlg.m_nHeight = 200;
        BOOL openedWith = -1;
        QTimer::singleShot(0, [&] {
            openedWith = dlg.m_bKeepProportion;
            win::clickItem(&dlg, CSetPageSize::IDC_KEEP_PROPORTION);
            win::click(visibleItem(&dlg, IDOK), QPoint(20, 11));
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(openedWith, before);
        EXPECT_EQ(IniKeepProportion(), check ? 1 : 0);
    }
    // Cancel writes nothing.
    CSetPageSize dlg;
    dlg.m_nWidth = 300;
    dlg.m_nHeight = 200;
    QTimer::singleShot(0, [&] {
        win::clickItem(&dlg, CSetPageSize::IDC_KEEP_PROPORTION);
        win::click(visibleItem(&dlg, IDCANCEL), QPoint(20, 11));
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(IniKeepProportion(), 0);
}

TEST_F(SetPageSizeTest, WithoutAPrinterTheDialogWorksOnAnA4Page)
{
    PrinterModel::SetCurrent(PrinterModel::NoPrinter());
    AfxMessageBoxHook hook(IDOK);
    CSetPageSize dlg;
    Open(dlg, 400, 250);
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(hook.Calls()[0].text, Q("沒有預設的印表機"));
    EXPECT_EQ(dlg.GetPrintableSize(), CSize(210, 297));
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_PRINT_OFFSET), Q("左上邊距大小： 0.00 mm x 0.00 mm"));
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_SHEET_COUNT), Q("2"));
    // Landscape swaps the page; the message comes at every reading.
    win::clickItem(&dlg, CSetPageSize::IDC_LANDSCAPE);
    win::settle();
    EXPECT_EQ(hook.Calls().size(), 2u);
    EXPECT_EQ(dlg.GetPrintableSize(), CSize(297, 210));
    EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_SHEET_COUNT), Q("4"));
    dlg.DestroyWindow();
}

// Offsets of half the page or more leave no printable area: the sheets are whole pages and
// the preview shows no document area over them.
TEST_F(SetPageSizeTest, OffsetsBeyondHalfThePageShowOnlyTheSheets)
{
    PrinterModel::Margins margins;
    margins.left = margins.right = 120;
    margins.top = margins.bottom = 5;
    PrinterModel::SetCurrent(
        PrinterModel::MakePdfPrinter(QStringLiteral("Wide margins"), DMPAPER_A4, DMORIENT_PORTRAIT, 300, margins));
    CSetPageSize dlg;
    Open(dlg, 600, 400);
    EXPECT_FALSE(dlg.HasPrintableArea());
    EXPECT_EQ(dlg.GetPrintableSize(), CSize(210, 287));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(300, 300, 1, 32, nullptr));
    CBitmap* pOld = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 300, 300, RGB(0, 0, 255));
    dlg.m_preview.DrawSheets(&dc, CRect(0, 0, 300, 300));
    int white = 0;
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 300; x += 3)
            white += dc.GetPixel(x, y) == RGB(255, 255, 255);
    EXPECT_EQ(white, 0);
    EXPECT_EQ(dc.GetPixel(50, 150), RGB(230, 230, 230));
    dc.SelectObject(pOld);
    dlg.DestroyWindow();
}

// The document's stored print offsets take the printer's place when it keeps them.
class SetPageSizeViewTest : public doctest::PageViewTest {
protected:
    void SetUp() override
    {
        StringResources::Install();
        m_saved = PrinterModel::Current();
        PrinterModel::SetCurrent(PrinterModel::ModelA4());
        doctest::PageViewTest::SetUp();
    }
    void TearDown() override
    {
        doctest::PageViewTest::TearDown();
        PrinterModel::SetCurrent(m_saved);
    }
    CWinApp m_app{u"Page size view test"};
    PrinterModel m_saved;
};

TEST_F(SetPageSizeViewTest, StoredOffsetsOfTheDocument)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        pDoc->m_bKeepPrintOffsets = keep;
        pDoc->m_fPrintOffsetLeft = 15.0f;
        pDoc->m_fPrintOffsetTop = 20.5f;
        CSetPageSize dlg;
        dlg.m_pView = pView;
        Open(dlg, 600, 400);
        EXPECT_EQ(dlg.GetPrintableSize(), keep ? CSize(180, 256) : CSize(200, 287));
        EXPECT_EQ(win::text(&dlg, CSetPageSize::IDC_PRINT_OFFSET),
                  keep ? Q("左上邊距大小： 15.00 mm x 20.50 mm") : Q("左上邊距大小： 5.00 mm x 5.00 mm"));
        dlg.DestroyWindow();
    }
}

// The dialog as it shows: 600 by 400 mm on the A4 model printer, landscape chosen.
TEST_F(SetPageSizeTest, LooksAsDrawn)
{
    for (const bool landscape : {false, true}) {
        PrinterModel::SetCurrent(PrinterModel::ModelA4());
        CSetPageSize dlg;
        Open(dlg, 600, 400);
        if (landscape) {
            win::clickItem(&dlg, CSetPageSize::IDC_LANDSCAPE);
            win::clickItem(&dlg, CSetPageSize::IDC_KEEP_PROPORTION);
        }
        win::settle();
        const QImage got = dlg.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(velmet::test::golden::MatchesGolden(
            got, QStringLiteral("documents"),
            landscape ? QStringLiteral("set_page_size_landscape") : QStringLiteral("set_page_size_portrait")));
        dlg.DestroyWindow();
    }
}
