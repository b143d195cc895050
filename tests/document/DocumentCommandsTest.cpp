// The document's command map: every update handler by kind and page count, and the commands
// that change the layout (paper style, document size, copy-page setting, page-control panel,
// timetable, calendar refresh, undo).
#include "PageCommandsTestSupport.h"

#include "document/CDrawRect.h"
#include "document/CSetPageSize.h"
#include "framework/print/PrintConst.h"
#include "framework/print/PrinterModel.h"
#include "framework/profile/ProfileFile.h"
#include "pictures/CGifSetPageSize.h"
#include "publishing/CDlgStick.h"
#include "publishing/PublishingCommands.h"
#include "support/ModalAnswer.h"
#include "text/CSchedule.h"
#include "document/CCommandProcessor.h"
#include "view/CPageControlDlg.h"
#include "document/OnYearCommand.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

namespace win = velmet::test::win;

namespace {

using pagetest::PageFixture;

// Runs the document's commands against documents built for a given kind and page count, then
// checks the fields, page sizes and dialogs they touch. A test that needs a dialog installs an
// answer first, then runs the command; the answer stands in for the user, checks what the dialog
// was given, edits its fields and returns IDOK or IDCANCEL. Installed answers outlive the call
// that uses them, so TearDown replaces them with empty ones before the base fixture goes. Expected
// page sizes are millimetres turned into hundredths of an inch, so 100 mm gives 394.
class DocumentCommands : public PageFixture {
protected:
    void TearDown() override
    {
        // Answers capture locals of the test by reference, so none may stay installed once the
        // test body has returned.
        velmet::test::AnswerModal<CDlgStick>({});
        velmet::test::AnswerModal<CSetPageSize>({});
        velmet::test::AnswerModal<CGifSetPageSize>({});
        velmet::test::AnswerModal<CSchedule>({});
        PageFixture::TearDown();
    }

    // Runs the label-sheet command with a dialog that sets the style by fill and answers OK.
    void ChooseStyle(const std::function<void(CPaperStyle&)>& fill, int* pFamily = nullptr)
    {
        velmet::test::AnswerModal<CDlgStick>([&](CDlgStick& dlg) -> INT_PTR {
            EXPECT_EQ(g_pStickDlg, &dlg);
            EXPECT_EQ(dlg.m_pDocument, m_doc);
            // Read before fill runs, so the value is the family the command itself gave the
            // dialog.
            if (pFamily)
                *pFamily = dlg.m_nStyleFamily;
            // The style is edited in the document, not in a copy held by the dialog; the command
            // works from it after IDOK.
            fill(dlg.m_pDocument->m_paperStyle);
            return IDOK;
        });
        PublishingCommands(*m_doc).OnPaperStyle();
        EXPECT_EQ(g_pStickDlg, nullptr);
    }
};

// save, save (second id), save as, close, paper style, document size, copy page, page control,
// timetable, year and month (two ids), calendar refresh, name list (two), new diary and diary
// properties, diary list and password, PDF and EPub.
constexpr std::initializer_list<UINT> kCommands = {57603, 1268,  57604, 57602, 32826, 33261, 32934,
                                                   32927, 32827, 32806, 1027,  32951, 32816, 32818,
                                                   32928, 32929, 32903, 32905, 33955, 33958};

TEST_F(DocumentCommands, UpdateHandlersByKindAndPageCount)
{
    struct Case {
        int kind;
        int pages;
        const char* subKind;
        BOOL readOnly;
        const char* expect;   // one digit per command of kCommands, grouped for reading
    };
    // The digits follow the order of kCommands. In the row for kind 13 with two pages, 1111 is the
    // two saves, save as and close, the next 00 is paper style and document size, then come copy
    // page 1, page control 1 and timetable 0. With no pages the same kind keeps only the calendar
    // refresh and the new diary and properties pair. Kind 25 offers copy page with one page but
    // not with two, and kind 5 offers it by subKind.
    const Case cases[] = {
        {0, 0, "", FALSE, "0000 00 0 0 0 00 1 00 00 00 00"},
        {1, 1, "", FALSE, "1111 00 0 1 0 00 1 00 00 00 00"},
        {1, 1, "", TRUE, "0011 00 0 1 0 00 1 00 00 00 00"},
        {2, 1, "", FALSE, "1111 00 0 1 0 00 1 11 00 00 00"},
        {5, 1, "RDMC_007", FALSE, "1111 00 1 1 0 11 1 00 00 00 00"},
        {5, 1, "RDMC_001", FALSE, "1111 00 0 1 0 11 1 00 00 00 00"},
        {5, 0, "", FALSE, "0000 00 0 0 0 00 1 00 00 00 00"},
        {6, 1, "", FALSE, "1111 10 1 1 0 00 1 11 00 00 00"},
        {7, 1, "", FALSE, "1111 10 0 1 0 00 1 00 00 00 00"},
        {8, 1, "", FALSE, "1111 00 0 1 1 00 1 00 00 00 00"},
        {8, 0, "", FALSE, "0000 00 0 0 0 00 1 00 00 00 00"},
        {10, 1, "", FALSE, "1111 10 0 1 0 00 1 00 00 00 00"},
        {13, 2, "", FALSE, "1111 00 1 1 0 00 1 00 11 11 00"},
        {13, 0, "", FALSE, "0000 00 0 0 0 00 1 00 11 00 00"},
        {15, 1, "", FALSE, "1111 01 0 1 0 00 1 00 00 00 00"},
        {17, 3, "", FALSE, "1111 10 0 1 0 00 1 00 00 00 00"},
        {19, 1, "", FALSE, "1111 00 1 1 0 00 1 00 00 00 00"},
        {22, 1, "", FALSE, "1111 00 0 1 0 00 1 11 00 00 00"},
        {24, 2, "", FALSE, "1111 00 1 1 0 00 1 00 00 00 11"},
        {25, 1, "", FALSE, "1111 00 1 1 0 00 1 00 00 00 00"},
        {25, 2, "", FALSE, "1111 00 0 1 0 00 1 00 00 00 00"},
        {26, 2, "", FALSE, "1111 01 0 0 0 00 1 00 00 00 00"},
    };
    for (const Case& c : cases) {
        Build(c.kind, c.pages, 0, c.subKind);
        // Set for each row after Build. In the read-only row both save ids go to 0, while save as
        // and close stay at 1.
        m_doc->m_bReadOnly = c.readOnly;
        std::string expect = c.expect;
        // The spaces only group the digits for reading; States gives one character per command
        // with none between.
        std::erase(expect, ' ');
        EXPECT_EQ(States(kCommands), expect) << "kind " << c.kind << " pages " << c.pages << " " << c.subKind;
    }
}

TEST_F(DocumentCommands, CopyPageCheckAndPageControlCheck)
{
    struct Case {
        int kind;
        BOOL copy;
        int expectCheck;
    };
    // Kinds 13 and 1 show the check as m_bCopyPage stands; kind 17 stays unchecked even with the
    // setting on.
    const Case cases[] = {{13, TRUE, 1}, {13, FALSE, 0}, {1, TRUE, 1}, {17, TRUE, 0}};
    for (const Case& c : cases) {
        Build(c.kind, 1);
        m_doc->m_bCopyPage = c.copy;
        // Minus one is neither checked nor unchecked, so a handler that sets no check fails the
        // comparison.
        int check = -1;
        Enabled(32934, &check);
        EXPECT_EQ(check, c.expectCheck) << c.kind;
        // The panel never shows before it has a window: unchecked.
        Enabled(32927, &check);
        EXPECT_EQ(check, 0);
    }
}

TEST_F(DocumentCommands, ToggleCopyPageWritesTheUserIni)
{
    QTemporaryDir dir;
    // Both globals are put back at the end of the test. The checks between are EXPECT, which carry
    // on after a failure, so the restoring lines are still reached.
    const CString savedIni = g_strUserIni, savedExe = g_strExeName;
    g_strUserIni = CString(dir.filePath(QStringLiteral("user.ini")));
    g_strExeName = CString(QStringLiteral("velmet"));
    Build(13, 1);
    m_doc->m_bCopyPage = TRUE;
    auto stored = [] {
        // The default of 7 tells a missing entry from a stored 0 or 1.
        return GetPrivateProfileIntW(QString(g_strExeName), QStringLiteral("CopyPage"), 7, g_strUserIni);
    };
    Run(32934);
    EXPECT_FALSE(m_doc->m_bCopyPage);
    EXPECT_EQ(stored(), 0u);
    Run(32934);
    EXPECT_TRUE(m_doc->m_bCopyPage);
    EXPECT_EQ(stored(), 1u);
    // A new document reads the setting back.
    Run(32934);
    m_doc->OnNewDocument();
    EXPECT_FALSE(m_doc->m_bCopyPage);
    g_strUserIni = savedIni;
    g_strExeName = savedExe;
}

TEST_F(DocumentCommands, PaperStyleFamilyByKind)
{
    struct Case {
        int kind;
        int option;
        int expect;
    };
    // Kind 7 is the one kind here whose family depends on the option: 0 gives family 0 and 1 gives
    // family 6.
    const Case cases[] = {{6, 0, 4},  {7, 0, 0},  {7, 1, 6},  {10, 0, 1}, {11, 0, 2}, {12, 0, 3},
                          {16, 0, 7}, {18, 0, 5}, {26, 0, 8}, {17, 0, 0}, {20, 0, 0}};
    for (const Case& c : cases) {
        Build(c.kind, 1);
        m_doc->m_nKindOption = c.option;
        // Stays at -1 if the dialog never opens, which matches no expected family.
        int family = -1;
        // The empty fill accepts the dialog unchanged; OK alone is enough to mark the paper style
        // as in use.
        ChooseStyle([](CPaperStyle&) {}, &family);
        EXPECT_EQ(family, c.expect) << c.kind << " " << c.option;
        EXPECT_TRUE(m_doc->m_bPaperStyleInUse);
    }
}

TEST_F(DocumentCommands, PaperStyleIgnoresOtherKindsAndCancelChangesNothing)
{
    int runs = 0;
    velmet::test::AnswerModal<CDlgStick>([&](CDlgStick& dlg) -> INT_PTR {
        ++runs;
        // The style is altered before cancelling, so the size checks below show that a cancelled
        // dialog does not lay the pages out again.
        dlg.m_pDocument->m_paperStyle.m_fCellWidth = 1.0f;
        return IDCANCEL;
    });
    Build(1, 1);
    PublishingCommands(*m_doc).OnPaperStyle();
    EXPECT_EQ(runs, 0);
    Build(7, 2);
    // Cleared by hand, so that a TRUE after the command could only come from the cancelled run.
    m_doc->m_bPaperStyleInUse = FALSE;
    PublishingCommands(*m_doc).OnPaperStyle();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(m_doc->m_bPaperStyleInUse);
    // 827 is the 210 mm width of A4 in hundredths of an inch.
    EXPECT_EQ(Page(0)->m_nWidth, 827);
    EXPECT_EQ(m_doc->m_nPageWidth, 827);
}

TEST_F(DocumentCommands, CdLabelTakesTheDiscAsPageAndMakesTheCircles)
{
    Build(10, 1);
    // Added before the style is chosen, so that the command has an object to scale.
    Page(0)->AddObject(new CDrawRect(CRect(100, 100, 200, 200)));
    ChooseStyle([](CPaperStyle& s) {
        s.m_nCategory = CPaperStyle::categoryCdLabel;
        // For a CD label the cell height is the disc's diameter and the cell width the hole's: 120
        // mm gives a page of 472 by 472, and 15 mm a hole 59 across.
        s.m_fCellHeight = 120.0f;
        s.m_fCellWidth = 15.0f;
    });
    EXPECT_EQ(m_doc->m_nPageWidth, 472);
    EXPECT_EQ(m_doc->m_nPageHeight, 472);
    EXPECT_EQ(m_doc->m_nMarginX, 0);
    EXPECT_EQ(m_doc->m_nMarginY, 0);
    EXPECT_EQ(Page(0)->m_nWidth, 472);
    EXPECT_EQ(Page(0)->m_nHeight, 472);
    ASSERT_NE(m_doc->GetCdHoleCircle(), nullptr);
    const CRect hole = m_doc->GetCdHoleCircle()->m_position;
    EXPECT_EQ(hole.Width(), 59);
    EXPECT_EQ(hole.Height(), 59);
    // The middle of the page is 472 / 2 = 236. The tolerance of 1 is needed because a hole of odd
    // width 59 has no whole-number centre.
    EXPECT_NEAR(hole.CenterPoint().x, 236, 1);
    EXPECT_NEAR(hole.CenterPoint().y, 236, 1);
    // The object was scaled with the page.
    const CRect moved = static_cast<CDtpObj*>(Page(0)->m_objects.GetHead())->m_position;
    EXPECT_LT(moved.right, 200);
}

TEST_F(DocumentCommands, PageSizeFromCellOrPaperByKind)
{
    struct Case {
        int kind, option;
        bool cell;
    };
    // The flag tells which pair of sizes becomes the page: the cell, 50 by 30 mm, gives 197 by
    // 118, and the paper, 100 by 200 mm, gives 394 by 787. Kind 7 takes the cell only with option
    // 1.
    const Case cases[] = {{6, 0, true}, {12, 0, true}, {16, 0, true}, {7, 1, true},
                          {7, 0, false}, {11, 0, false}, {20, 0, false}};
    for (const Case& c : cases) {
        Build(c.kind, 1);
        m_doc->m_nKindOption = c.option;
        ChooseStyle([](CPaperStyle& s) {
            s.m_fCellWidth = 50.0f;
            s.m_fCellHeight = 30.0f;
            s.m_fPaperWidth = 100.0f;
            s.m_fPaperHeight = 200.0f;
        });
        const CSize expect = c.cell ? CSize(197, 118) : CSize(394, 787);
        EXPECT_EQ(CSize(m_doc->m_nPageWidth, m_doc->m_nPageHeight), expect) << c.kind << " " << c.option;
    }
}

TEST_F(DocumentCommands, PhotoStoryBookFollowsTheGrid)
{
    struct Case {
        int rows, columns, expectPages;
    };
    // Each document starts with six pages and must end with rows times columns: 2 by 2 removes
    // two, 3 by 3 adds three, 2 by 3 keeps the count and 1 by 1 leaves one.
    const Case cases[] = {{2, 2, 4}, {3, 3, 9}, {2, 3, 6}, {1, 1, 1}};
    for (const Case& c : cases) {
        Build(18, 6, 0);
        ChooseStyle([&](CPaperStyle& s) {
            s.m_nRows = c.rows;
            s.m_nColumns = c.columns;
            s.m_fCellWidth = 100.0f;
            s.m_fCellHeight = 80.0f;
        });
        EXPECT_EQ(m_doc->GetPageCount(), c.expectPages) << c.rows << "x" << c.columns;
        // The page tabs must stay in step with the pages, whether pages were added or removed.
        EXPECT_EQ(Tabs().GetItemCount(), c.expectPages);
        for (int i = 0; i < m_doc->GetPageCount(); ++i)
            EXPECT_EQ(Page(i)->m_nWidth, 394) << i;
    }
}

TEST_F(DocumentCommands, ComicBookStyleChangeKeepsCoverPagesAndSizesInnerPages)
{
    Build(17, 6, 0);
    // The page's own mark and the document's m_nCoverPages must agree; together they describe one
    // cover page followed by five inner ones.
    Page(0)->m_nCover = 1;
    Page(0)->AddObject(new CDrawRect(CRect(0, 0, 100, 100)));
    m_doc->m_nCoverPages = 1;
    ChooseStyle([](CPaperStyle& s) {
        s.m_nRows = 1;
        s.m_nColumns = 2;
        s.m_fCellWidth = 100.0f;
        s.m_fCellHeight = 80.0f;
    });
    // 5 inner pages in cells of 2: three cover pages.
    EXPECT_EQ(m_doc->m_nCoverPages, 3);
    // Three cover pages and five inner pages make eight. The first cover keeps its width of 827,
    // while the last inner page takes the cell, 100 by 80 mm, as 394 by 315.
    ASSERT_EQ(m_doc->GetPageCount(), 8);
    EXPECT_EQ(Page(0)->m_nWidth, 827);
    EXPECT_EQ(Page(7)->m_nWidth, 394);
    EXPECT_EQ(Page(7)->m_nHeight, 315);
    EXPECT_EQ(View()->m_nCurPage, 0);
}

TEST_F(DocumentCommands, BannerDocumentSizeTakesTheDialogsValues)
{
    Build(15, 1);
    m_doc->m_nPageWidthMm = 300;
    m_doc->m_nPageHeightMm = 150;
    m_doc->m_nSheetsAcross = 2;
    m_doc->m_nSheetsDown = 1;
    // The first four checks show that the dialog opens with the document's own values; the new
    // ones reach the document only after IDOK.
    velmet::test::AnswerModal<CSetPageSize>([&](CSetPageSize& dlg) -> INT_PTR {
        EXPECT_EQ(dlg.m_nWidth, 300u);
        EXPECT_EQ(dlg.m_nHeight, 150u);
        EXPECT_EQ(dlg.m_nSheetsAcross, 2);
        EXPECT_EQ(dlg.m_pView, View());
        dlg.m_nOrientation = 1;
        dlg.m_nWidth = 200;
        dlg.m_nHeight = 100;
        dlg.m_nSheetsAcross = 3;
        dlg.m_nSheetsDown = 4;
        return IDOK;
    });
    Run(33261);
    EXPECT_EQ(m_doc->m_nPageWidthMm, 200);
    EXPECT_EQ(m_doc->m_nPageHeightMm, 100);
    EXPECT_EQ(m_doc->m_nSheetsAcross, 3);
    EXPECT_EQ(m_doc->m_nSheetsDown, 4);
    EXPECT_EQ(m_doc->m_nSizeDlgOrientation, 1);
    // The chosen orientation is stored twice, for the next opening of the dialog and as the layout
    // variant.
    EXPECT_EQ(m_doc->m_nLayoutVariant, 1);
    // 200 by 100 mm in hundredths of an inch.
    EXPECT_EQ(Page(0)->m_nWidth, 787);
    EXPECT_EQ(Page(0)->m_nHeight, 394);

    // Replaces the first answer. The width of 10 is written to the dialog and then cancelled, so
    // document and page must keep the 200 mm from the first run.
    velmet::test::AnswerModal<CSetPageSize>([](CSetPageSize& dlg) -> INT_PTR {
        dlg.m_nWidth = 10;
        return IDCANCEL;
    });
    Run(33261);
    EXPECT_EQ(m_doc->m_nPageWidthMm, 200);
    EXPECT_EQ(Page(0)->m_nWidth, 787);
}

// The command with the dialog itself, on the A4 model printer: the user types 600 by 400 mm,
// chooses landscape and confirms; the document and its first page take the size.
TEST_F(DocumentCommands, BannerDocumentSizeThroughTheDialog)
{
    Build(15, 1);
    m_doc->m_nPageWidthMm = 300;
    m_doc->m_nPageHeightMm = 150;
    PrinterModel& printer = PrinterModel::Current();
    // The dialog changes the current printer model, so a copy is kept and set again at the end.
    const PrinterModel saved = printer;
    // Starting in portrait shows that the landscape found at the end was set through the dialog.
    printer.SetOrientation(DMORIENT_PORTRAIT);
    CString shownWidth;
    // Must be queued before Run, which does not return until the modal dialog closes; the timer
    // fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* pDlg = dynamic_cast<CSetPageSize*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        ASSERT_NE(pDlg, nullptr);
        // Taken before any typing, to show the width the document passed in.
        shownWidth = pDlg->GetDlgItem(CSetPageSize::IDC_WIDTH)->GetWindowText();
        const struct {
            UINT nID;
            const char* digits;
        } boxes[] = {{CSetPageSize::IDC_WIDTH, "600"}, {CSetPageSize::IDC_HEIGHT, "400"}};
        for (const auto& b : boxes) {
            CWnd* pEdit = pDlg->GetDlgItem(int(b.nID));
            pEdit->SetFocus();
            // Ctrl+A selects the old digits so that typing replaces them; without it 600 would be
            // added to the 300 already there.
            win::pressKey(pEdit, 'A', Qt::ControlModifier);
            win::typeKeys(pEdit, QString::fromLatin1(b.digits));
        }
        win::clickItem(pDlg, CSetPageSize::IDC_LANDSCAPE);
        pDlg->SendMessage(WM_COMMAND, IDOK);
    });
    Run(33261);
    EXPECT_EQ(shownWidth, CString(u"300"));
    EXPECT_EQ(m_doc->m_nPageWidthMm, 600);
    EXPECT_EQ(m_doc->m_nPageHeightMm, 400);
    EXPECT_EQ(m_doc->m_nSizeDlgOrientation, 1);
    EXPECT_EQ(m_doc->m_nLayoutVariant, 1);
    // 287 by 200 mm printable: three sheets across, two down.
    EXPECT_EQ(m_doc->m_nSheetsAcross, 3);
    EXPECT_EQ(m_doc->m_nSheetsDown, 2);
    EXPECT_EQ(Page(0)->m_nWidth, 2362);
    EXPECT_EQ(Page(0)->m_nHeight, 1575);
    EXPECT_EQ(printer.GetOrientation(), DMORIENT_LANDSCAPE);
    PrinterModel::SetCurrent(saved);
}

TEST_F(DocumentCommands, GifBannerSizeResizesEveryPageAndDropsItsFrames)
{
    Build(26, 2);
    m_doc->m_nPageWidth = 468;
    m_doc->m_nPageHeight = 60;
    // Only the first page is given the banner size; the second keeps the size from Build, yet both
    // must end up at the printable size.
    Page(0)->m_nWidth = 468;
    Page(0)->m_nHeight = 60;
    velmet::test::AnswerModal<CGifSetPageSize>([](CGifSetPageSize& dlg) -> INT_PTR {
        EXPECT_EQ(dlg.m_nWidth, 468u);
        EXPECT_EQ(dlg.m_nHeight, 60u);
        dlg.m_nWidth = 400;
        dlg.m_nHeight = 300;
        return IDOK;
    });
    Run(33261);
    // The dialog's numbers are taken as they are for this kind: 400 stays 400, with no conversion
    // from millimetres.
    EXPECT_EQ(m_doc->m_nPageWidth, 400);
    EXPECT_EQ(m_doc->m_nMarginX, 0);
    const CSize printable = m_doc->GetPrintableSize(FALSE);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Page(i)->m_nWidth, printable.cx);
        EXPECT_EQ(Page(i)->m_nHeight, printable.cy);
        EXPECT_EQ(Page(i)->GetBitmap(), nullptr);
    }
    EXPECT_TRUE(View()->m_bNotifyChanges);
}

TEST_F(DocumentCommands, TimetableRunsOnlyInTheTimetableKind)
{
    int runs = 0;
    velmet::test::AnswerModal<CSchedule>([&](CSchedule&) -> INT_PTR {
        ++runs;
        return IDOK;
    });
    Build(8, 1);
    Run(32827);
    EXPECT_EQ(runs, 1);
    Build(1, 1);
    // The handler is called directly because the command is disabled for this kind; the handler
    // must itself refuse to open the dialog.
    m_doc->OnSetTimetable();
    EXPECT_EQ(runs, 1);
}

TEST_F(DocumentCommands, PageControlIsDisabledInAGifBanner)
{
    Build(26, 2);
    int check = -1;
    EXPECT_FALSE(Enabled(32927, &check));
    EXPECT_EQ(check, 0);
    // Without pages the command must stay disabled too, here with g_nDocType set to 1.
    Build(26, 0);
    g_nDocType = 1;
    EXPECT_FALSE(Enabled(32927));
    Build(1, 1);
    EXPECT_TRUE(Enabled(32927));
    Run(32927);   // made on first use and shown, then hidden by the next use
    ASSERT_NE(m_doc->m_pPageControlDlg->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(m_doc->m_pPageControlDlg->IsWindowVisible());
    EXPECT_TRUE(Enabled(32927, &check));
    EXPECT_EQ(check, 1);
    Run(32927);
    EXPECT_FALSE(m_doc->m_pPageControlDlg->IsWindowVisible());
}

TEST_F(DocumentCommands, UndoWalksTheYearAndMonthHistory)
{
    Build(5, 1);
    m_doc->m_nAppliedYear = 2024;
    m_doc->m_nAppliedMonth = 6;
    // The document already holds June 2024 and the command carries the earlier date, January 2020.
    // Undo puts that date in place, and Redo brings 2024 back, so the command must keep the date
    // that Undo replaced.
    m_doc->GetCommandProcessor()->Submit(new OnYearCommand(m_doc, 2020, 1), TRUE);
    EXPECT_TRUE(m_doc->Undo());
    EXPECT_EQ(m_doc->m_nAppliedYear, 2020);
    EXPECT_EQ(m_doc->m_nAppliedMonth, 1);
    EXPECT_TRUE(m_doc->Redo());
    EXPECT_EQ(m_doc->m_nAppliedYear, 2024);
    // The history holds one command, so a second Redo finds nothing and returns FALSE.
    EXPECT_FALSE(m_doc->Redo());
}

TEST_F(DocumentCommands, CalendarRefreshClearsItsFlag)
{
    Build(5, 1);
    // Raised by hand after Build, so that the FALSE below shows the command's own effect.
    m_doc->m_bCalendarTemplateApplied = TRUE;
    Run(32951);
    EXPECT_FALSE(m_doc->m_bCalendarTemplateApplied);
}

} // namespace
