// The view's print commands: the print options command over the dialog (driven by the test's
// dialog runner), what Cancel keeps, the tile grid it derives, when it is offered, automatic
// scaling, the INI keys of the cut lines and joining numbers, and printing through the print
// loop into a PDF file, with the two runs of double-sided business cards.
#include "ViewTestSupport.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "document/CDlgExport.h"
#include "document/DiaryDialogRunner.h"
#include "document/DiaryNode.h"
#include "framework/core/Seam.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/print/PrinterModel.h"
#include "framework/print/PrintConst.h"
#include "framework/printloop/CPrintDialog.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinMessages.h"
#include "publishing/CPrintOptionDlg.h"
#include "resources/PrintDialogs.h"

#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace viewtest;

namespace {

namespace win = velmet::test::win;

// Drives a real CDtpView in a frame window by sending it command messages, and answers each modal
// dialog through a hook instead of a user. A hook receives the dialog, changes its members or
// controls and returns IDOK or IDCANCEL; the test then reads what reached the view and the
// document. The hooks capture a test's local variables by reference, so TearDown clears them
// before it destroys the frame. The document kind and the current printer are process-wide, so the
// fixture saves and restores both. The PDF tests add a printer that writes to a file and count the
// printer dialogs.
class UpdateProbe : public CCmdUI {
public:
    explicit UpdateProbe(UINT nID) { m_nID = nID; }
    void Enable(BOOL bOn = TRUE) override
    {
        // The base method is not called, so the override itself sets the flag that tells the
        // update a handler gave an enable state.
        m_bEnableChanged = TRUE;
        enabled = bOn;
    }
    void SetCheck(int nCheck = 1) override { checked = nCheck; }
    // -1 is neither TRUE nor FALSE, so a handler that does not call Enable fails a comparison with
    // either.
    BOOL enabled = -1;
    int checked = -1;
};

// The page count pdfinfo reads from file, or -1.
int PdfPages(const QString& file)
{
    QProcess p;
    // pdfinfo must be on the PATH. The waits of -1 have no time limit; a program that does not
    // start or ends with an error gives -1.
    p.start(QStringLiteral("pdfinfo"), {file});
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    // The multiline option lets ^ match at the start of each output line, as the page count stands
    // in the middle of the report.
    const auto m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class PrintCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallStrings();
        // Saved before anything below changes them, or a test's kind and printer would carry over
        // into the next test.
        m_savedKind = g_nDocType;
        m_savedPrinter = PrinterModel::Current();
        // In MFC a document with this flag set deletes itself with its last view; this one is a
        // member of the fixture and must not be deleted.
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        // A failure here skips the test body but TearDown still runs, which is why that checks
        // pFrame first.
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 700, 500);
        pFrame->ShowWindow(SW_SHOW);
        win::settle();
        g_nDocType = 1;
    }
    void TearDown() override
    {
        // The hook holds references to locals of the test body, which are gone by now, so it is
        // removed before the window is destroyed.
        Seam<CDtpView::DialogRun>::Set(nullptr);
        CPrintDialog::SetModalHook(nullptr);
        // As in MFC, destroying the window also frees the frame object, so there is no delete.
        if (pFrame && pFrame->GetSafeHwnd())
            pFrame->DestroyWindow();
        g_nDocType = m_savedKind;
        PrinterModel::SetCurrent(m_savedPrinter);
    }
    // SendMessage returns only after the handler has run, dialogs included, so a test can check
    // the results on the next line.
    void Command(UINT nID) { view->SendMessage(WM_COMMAND, MAKEWPARAM(int(nID), 0), 0); }
    struct Updated {
        BOOL enabled;
        int checked;
    };
    Updated Update(UINT nID)
    {
        UpdateProbe probe(nID);
        // FALSE asks that a command without a handler is not disabled by default; its state then
        // stays at -1 and the test notices.
        probe.DoUpdate(view, FALSE);
        return {probe.enabled, probe.checked};
    }

    int m_savedKind = 0;
    PrinterModel m_savedPrinter;
    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

// The dialog returns an index and the view must turn it into a tile count and a grid shape. 4 and
// 9 are 2 x 2 and 3 x 3, while 8 and 18 are twice those squares and set the doubled flag. All
// steps use one view, so 9 after 8 also proves that the flag is cleared again.
TEST_F(PrintCommands, OkDerivesTheTileGrid)
{
    // 8 tiles make a doubled grid, 9 a square one again.
    const struct {
        int index;
        int count;
        BOOL doubled;
    } steps[] = {{3, 8, TRUE}, {4, 9, FALSE}, {6, 18, TRUE}, {2, 4, FALSE}};
    for (const auto& s : steps) {
        Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto* dlg = dynamic_cast<CPrintOptionDlg*>(&d);
            // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda must
            // return one.
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return IDCANCEL;
            // No dialog window is created; the member is written directly and the IDOK makes the
            // view take it over.
            dlg->m_nSplitIndex = s.index;
            return IDOK;
        });
        Command(32817);
        EXPECT_EQ(view->m_nTileCount, s.count);
        EXPECT_EQ(view->m_bTileGridDoubled, s.doubled) << s.count;
    }
}

TEST_F(PrintCommands, CancelKeepsAllButTheMarginsAndTheSculpturePages)
{
    g_nDocType = 9;
    // A second page, so that there is one to choose with the second sculpture button.
    AddBlankPage(doc, 827, 1169);
    doc.m_fPrintOffsetLeft = 4.0f;
    view->m_nTileCount = 4;
    view->m_bCutLines = TRUE;
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* dlg = dynamic_cast<CPrintOptionDlg*>(&d);
        EXPECT_NE(dlg, nullptr);
        // This test types and clicks, so the dialog's controls must really exist.
        if (!dlg || !dlg->Create(IDD_PRINT_OPTIONS, view))
            return IDCANCEL;
        dlg->GetDlgItem(int(IDC_PRTOPT_LEFT))->SetWindowText(CString(u"12.346"));
        // SetWindowText does not move the focus, so the notification an edit field sends on losing
        // it is sent by hand, with the control's handle in LPARAM. The typed 12.346 is then kept
        // as 12.35.
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(int(IDC_PRTOPT_LEFT), EN_KILLFOCUS),
                         LPARAM(dlg->GetDlgItem(int(IDC_PRTOPT_LEFT))->GetSafeHwnd().toParam()));
        win::clickItem(dlg, int(IDC_PRTOPT_SCULPT_SECOND));
        // These values differ from those held by the view and the document, so any of them getting
        // through Cancel would show below.
        dlg->m_nSplitIndex = 5;
        dlg->m_bCutLines = FALSE;
        dlg->m_bBorderless = TRUE;
        return IDCANCEL;
    });
    Command(32817);
    EXPECT_FLOAT_EQ(doc.m_fPrintOffsetLeft, 12.35f);
    // The click on the second button survives as page choice 2, while the separate
    // m_nSculptureChoice stays 0.
    EXPECT_EQ(view->m_nSculpturePages, 2);
    EXPECT_EQ(view->m_nSculptureChoice, 0);
    EXPECT_EQ(view->m_nTileCount, 4);
    EXPECT_TRUE(view->m_bCutLines);
    EXPECT_FALSE(doc.m_bBorderless);
    EXPECT_FALSE(doc.m_bKeepPrintOffsets);
}

TEST_F(PrintCommands, AnEDiaryChoosesItsEntriesBeforeTheOptions)
{
    // Two entries: pages 0 and 1, then pages 2 and 3.
    g_nDocType = doc.m_nDocKind = CDtpDocument::kindEDiary;
    std::vector<CDtpPage*> pages{page};
    for (int i = 1; i < 4; ++i)
        pages.push_back(AddBlankPage(doc, 827, 1169));
    // The flag is set or cleared on each page, so exactly pages 0 and 2 start an entry.
    for (int i = 0; i < 4; ++i)
        pages[size_t(i)]->SetDiaryEntryStart(i == 0 || i == 2);
    // The entries are built from the start flags, so this must follow them. The cases below use
    // entries 0 and 1 as indexes, hence the check for two.
    doc.RebuildPageIndex();
    ASSERT_EQ(doc.m_diaryIndex.size(), 2u);

    struct Case {
        std::vector<int> chosen; // entries, in the order chosen; empty with ok false: Cancel
        bool ok;
        std::vector<int> printed;
    };
    // The cases run in order on one view and build on each other. Choosing entry 1 before entry 0
    // gives pages 2, 3, 0, 1: the order of choice counts, not that of the document.
    const Case cases[] = {
        {{1}, true, {2, 3}},
        {{1, 0}, true, {2, 3, 0, 1}},
        {{}, false, {2, 3, 0, 1}}, // Cancel keeps the pages chosen before
        {{}, true, {}},
    };
    int optionsShown = 0;
    // The options are cancelled each time, which must not undo the pages chosen in the dialog
    // before.
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        EXPECT_NE(dynamic_cast<CPrintOptionDlg*>(&d), nullptr);
        ++optionsShown;
        return IDCANCEL;
    });
    for (const Case& c : cases) {
        std::vector<DiaryNode*> offered;
        Seam<DiaryDialogRun>::Set([&](CDialog& d) -> std::intptr_t {
            auto* dlg = dynamic_cast<CDlgExport*>(&d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return IDCANCEL;
            offered = dlg->m_offered;
            for (int n : c.chosen)
                dlg->m_chosen.push_back(dlg->m_offered[size_t(n)]);
            return c.ok ? IDOK : IDCANCEL;
        });
        const int shownBefore = optionsShown;
        Command(32817);
        // Cleared within the loop because the hook refers to this round's case and list.
        Seam<DiaryDialogRun>::Set({});
        EXPECT_EQ(offered, doc.m_diaryIndex) << "every entry is offered, in order";
        EXPECT_EQ(optionsShown, shownBefore + 1) << "the options follow in either case";
        std::vector<CDtpPage*> expected;
        for (int n : c.printed)
            expected.push_back(pages[size_t(n)]);
        EXPECT_EQ(view->m_lstDiaryPrintPages, expected);
    }
}

TEST_F(PrintCommands, OnePageBusinessCardOpensWithTheFrontAndOneSide)
{
    // The document has one page and so no back, yet the view is set to print both sides and to
    // show the back.
    g_nDocType = 6;
    view->m_bCardBothSides = TRUE;
    view->m_nSide = 1;
    BOOL seenBoth = -1;
    int seenSide = -1;
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* dlg = dynamic_cast<CPrintOptionDlg*>(&d);
        seenBoth = dlg ? dlg->m_bCardTwoSided : -1;
        seenSide = dlg ? dlg->m_nCardSide : -1;
        return IDCANCEL;
    });
    Command(32817);
    EXPECT_EQ(seenBoth, FALSE);
    EXPECT_EQ(seenSide, 0);
    // The flag is corrected in the view itself, although the dialog was cancelled.
    EXPECT_FALSE(view->m_bCardBothSides);
}

TEST_F(PrintCommands, OptionsAreOfferedForEveryKindButTwo)
{
    // Kinds 0 and 30 lie just outside 1 and 29, which are offered; 14 and 23 are refused in
    // between.
    const struct {
        int kind;
        bool page;
        BOOL enabled;
    } cases[] = {{1, true, TRUE},   {6, true, TRUE},   {13, true, TRUE}, {29, true, TRUE}, {14, true, FALSE},
                 {23, true, FALSE}, {0, true, FALSE},  {30, true, FALSE}, {1, false, FALSE}};
    for (const auto& c : cases) {
        g_nDocType = c.kind;
        // Index 5 does not exist in a document of one page, so this stands for having no current
        // page.
        view->m_nCurPage = c.page ? 0 : 5;
        EXPECT_EQ(Update(32817).enabled, c.enabled) << c.kind << " " << c.page;
    }
    view->m_nCurPage = 0;
}

// What the status bar says while the pointer rests on the two print items of the File menu.
TEST_F(PrintCommands, ThePrintItemsHaveTheirStatusPrompts)
{
    const std::pair<UINT, const char*> prompts[] = {
        {32794, "列印時, 依紙張大小自動縮放."},
        {32817, "列印選項設定"},
    };
    for (const auto& [nID, text] : prompts) {
        CString prompt;
        ASSERT_TRUE(prompt.LoadString(nID)) << nID;
        // By the MFC convention the status text ends at the newline and a tooltip may follow it,
        // so only the first part is compared.
        EXPECT_EQ(QString(prompt).section(u'\n', 0, 0).toStdString(), std::string(text)) << nID;
    }
}

TEST_F(PrintCommands, AutoScaleToggles)
{
    // Set here so that the test does not depend on the view's starting value; two commands then
    // bring it round to TRUE again.
    view->m_bAutoScale = TRUE;
    EXPECT_EQ(Update(32794).checked, 1);
    Command(32794);
    EXPECT_FALSE(view->m_bAutoScale);
    EXPECT_EQ(Update(32794).checked, 0);
    Command(32794);
    EXPECT_TRUE(view->m_bAutoScale);
    Command(33936);
    EXPECT_TRUE(view->m_bCardBothSides);
}

TEST(PrintOptionKeys, CutLinesAndJoinNumbersRoundTripThroughTheUserIni)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CString savedIni = g_strUserIni;
    const CString savedExe = g_strExeName;
    // The keys go into a temporary folder, so the test does not write to a user's own settings.
    g_strUserIni = CString(dir.filePath(QStringLiteral("user.ini")));
    g_strExeName = CString(u"velmet");
    const struct {
        const char* cut;
        const char* join;
        BOOL cutRead, joinRead;
    } cases[] = {{"0", "0", FALSE, FALSE}, {"1", "0", TRUE, FALSE}, {nullptr, nullptr, TRUE, TRUE}};
    // A null entry means that the key is absent, and both options then start as TRUE.
    for (const auto& c : cases) {
        // The view of the round before wrote both keys when it was deleted, so without this the
        // last case would find them present.
        QFile::remove(QString(g_strUserIni));
        if (c.cut)
            WritePrivateProfileStringW(g_strExeName, QStringLiteral("CutLine"), QString::fromLatin1(c.cut), g_strUserIni);
        if (c.join)
            WritePrivateProfileStringW(g_strExeName, QStringLiteral("PartitionIdx"), QString::fromLatin1(c.join),
                                       g_strUserIni);
        // The constructor reads the keys, so the file must be written before this line.
        auto* view = new CDtpView;
        EXPECT_EQ(view->m_bCutLines, c.cutRead) << (c.cut ? c.cut : "none");
        EXPECT_EQ(view->m_bPartitionLabels, c.joinRead) << (c.join ? c.join : "none");
        // Turned over, and written back when the view goes.
        view->m_bCutLines = !c.cutRead;
        view->m_bPartitionLabels = !c.joinRead;
        delete view;
        // The default 7 is neither 0 nor 1, so a key that was not written cannot pass for a saved
        // value.
        EXPECT_EQ(GetPrivateProfileIntW(g_strExeName, QStringLiteral("CutLine"), 7, g_strUserIni), UINT(!c.cutRead));
        EXPECT_EQ(GetPrivateProfileIntW(g_strExeName, QStringLiteral("PartitionIdx"), 7, g_strUserIni),
                  UINT(!c.joinRead));
    }
    // The checks in the loop do not leave the function on failure, so the globals are put back
    // even then.
    g_strUserIni = savedIni;
    g_strExeName = savedExe;
}

// The print command runs the print loop on a PDF printer; the print options dialog's "列印"
// button gets there too.
class PrintToPdfCommands : public PrintCommands {
protected:
    void SetUp() override
    {
        // The base goes first, since it saves the current printer that is replaced below.
        PrintCommands::SetUp();
        pdf = velmet::test::outputDir(QStringLiteral("view")) + QLatin1Char('/') +
              QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
              QStringLiteral(".pdf");
        // A file left by an earlier run would satisfy the checks that the PDF exists.
        QFile::remove(pdf);
        PrinterModel printer =
            PrinterModel::MakePdfPrinter(QStringLiteral("A4 75 dpi"), DMPAPER_A4, DMORIENT_PORTRAIT, 75, {5, 5, 5, 5});
        printer.SetOutputFile(pdf);
        PrinterModel::SetCurrent(printer);
        CPrintDialog::SetModalHook([this](CPrintDialog&) {
            ++printDialogs;
            return INT_PTR(IDOK);
        });
    }
    QString pdf;
    int printDialogs = 0;
};

TEST_F(PrintToPdfCommands, PrintWritesThePdf)
{
    Command(ID_FILE_PRINT);
    EXPECT_EQ(printDialogs, 1);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(PdfPages(pdf), 1);
}

TEST_F(PrintToPdfCommands, TheDialogsPrintButtonPrints)
{
    Seam<CDtpView::DialogRun>::Set([&](CDialog& d) -> std::intptr_t {
        auto* dlg = dynamic_cast<CPrintOptionDlg*>(&d);
        if (!dlg || !dlg->Create(IDD_PRINT_OPTIONS, view))
            return IDCANCEL;
        // UpdateData(FALSE) copies the index into the controls, so a handler that reads the
        // controls back finds the same choice.
        dlg->m_nSplitIndex = 2;
        dlg->UpdateData(FALSE);
        win::clickItem(dlg, int(IDC_PRTOPT_PRINT));
        // The tile count still becomes 4, so the print button hands over the options itself and
        // does not rely on this result.
        return IDCANCEL;
    });
    Command(32817);
    EXPECT_EQ(view->m_nTileCount, 4);
    // Printing may start only after the command has returned, so the test handles messages until
    // the file appears, for up to a minute.
    ASSERT_TRUE(win::runUntil([&] { return QFile::exists(pdf); }, 60000));
    EXPECT_EQ(printDialogs, 1);
    EXPECT_GE(PdfPages(pdf), 1);
}

TEST_F(PrintToPdfCommands, DoubleSidedBusinessCardsPrintTwiceWithTheTurningStep)
{
    g_nDocType = 6;
    AddBlankPage(doc, 827, 1169);
    view->m_bCardBothSides = TRUE;
    view->m_nSide = 1;
    // Shortens the pause for turning the paper; the value is static, so it is set back at the end.
    CDtpView::s_nCardTurnPauseMs = 10;
    std::vector<int> sidesPrinted;
    // Replaces the fixture's hook to note which side is current whenever the printer dialog
    // appears; printDialogs no longer counts here.
    CPrintDialog::SetModalHook([&](CPrintDialog&) {
        sidesPrinted.push_back(view->m_nSide);
        return INT_PTR(IDOK);
    });
    for (const int answer : {IDOK, IDCANCEL}) {
        sidesPrinted.clear();
        std::vector<CString> messages;
        // Lives for one round and gives that round's answer to the message about turning the
        // paper.
        AfxMessageBoxHook hook([&](const AfxMessageBoxHook::Call& call) {
            messages.push_back(call.text);
            return answer;
        });
        Command(ID_FILE_PRINT);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("步驟 1：")));
        // The front run asks for the printer; the back run follows only after OK.
        ASSERT_GE(sidesPrinted.size(), 1u);
        EXPECT_EQ(sidesPrinted[0], 0);
        // The back run may print without asking for the printer again, so one or two dialogs are
        // right after OK. After Cancel there is only the one of the front run.
        if (answer == IDOK)
            EXPECT_TRUE(sidesPrinted.size() == 1 || (sidesPrinted.size() == 2 && sidesPrinted[1] == 1));
        else
            EXPECT_EQ(sidesPrinted.size(), 1u);
        EXPECT_EQ(view->m_nSide, 1); // the face set before
        EXPECT_TRUE(QFile::exists(pdf));
    }
    CDtpView::s_nCardTurnPauseMs = 2000;
}

} // namespace
