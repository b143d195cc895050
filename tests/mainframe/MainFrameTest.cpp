// The main window: its class, menu, bars, status-bar texts, key handling, scanner messages and
// the operations other parts call.
#include "MainFrameTestSupport.h"

#include "mainframe/ScannerSettings.h"
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "settings/RegisteredIds.h"
#include "adapters/scanner/CScan.h"
#include "adapters/scanner/ScanParam.h"
#include "document/CDtpPage.h"
#include "document/CDtpObj.h"
#include "framework/core/Seam.h"
#include "framework/dc/CDC.h"
#include "framework/frame/BarConst.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuApi.h"
#include "framework/wnd/AfxIds.h"
#include "mainframe/CFolderFrame.h"
#include "mainframe/CHelpWindow.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "mainframe/CMyMenu.h"
#include "support/GmTool.h"
#include "text/CDrawText.h"
#include "view/CGIFFrameWnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using mftest::MainFrameTest;
using mftest::RecordingCmdUI;
namespace win = velmet::test::win;

namespace {

// Adds nPages pages to the document.
void AddPages(CDtpDocument* pDoc, int nPages)
{
    // The pages go straight into the document's list, so nothing here tells the views; a test that
    // needs them refreshed calls UpdateAllViews itself, as LooksRightWhenShown does.
    for (int i = 0; i < nPages; ++i) {
        auto* page = new CDtpPage(pDoc->m_nPageWidth, pDoc->m_nPageHeight, 0, 0, FALSE);
        // The back pointer is set by hand because the constructor is given only the sizes, not the
        // document.
        page->m_pDocument = pDoc;
        pDoc->m_pages.AddTail(page);
    }
}

// n counts from 0 and must name a page that AddPages has already added: the position FindIndex
// returns goes to GetAt unchecked.
CDtpPage* PageAt(CDtpDocument* pDoc, int n)
{
    return dynamic_cast<CDtpPage*>(pDoc->m_pages.GetAt(pDoc->m_pages.FindIndex(n)));
}

// An object that counts its drawings.
class CountingObj : public CDtpObj {
public:
    // Draw ignores its device context, view and mode, so the count shows that the call arrived and
    // nothing about what was painted.
    int draws = 0;
    void Draw(CDC*, CDtpView*, int) override { ++draws; }
};

} // namespace

TEST_F(MainFrameTest, RegistersItsWindowClassAndIsFoundByIt)
{
    EXPECT_EQ(QString(m_frame->GetClassName()), QStringLiteral("Vellumetry90"));
    // A null title matches any window text, so the lookup rests on the class name alone.
    EXPECT_EQ(CWnd::FindWindow(u"Vellumetry90", nullptr), m_frame);
    EXPECT_EQ(m_frame->GetPalette().size(), 256u);
}

TEST_F(MainFrameTest, FileMenuLosesTheWebPrintItemsAndTheBarIsOwnerDrawn)
{
    CMenu* pMenu = ::GetMenu(m_frame);
    ASSERT_NE(pMenu, nullptr);
    CMenu* pFile = pMenu->GetSubMenu(0);
    ASSERT_NE(pFile, nullptr);
    // GetMenuState answers -1 for an item that is not in the menu, which is how a removed command
    // is told from a disabled one.
    for (UINT id : {32959u, 33938u, 32960u})
        EXPECT_EQ(pFile->GetMenuState(id, MF_BYCOMMAND), UINT(-1)) << id;
    // The Open item is the counter-check: it shows that submenu 0 is the File menu and that the
    // lookup can succeed, so the -1 answers above mean removal and not a wrong menu.
    EXPECT_NE(pFile->GetMenuState(ID_FILE_OPEN, MF_BYCOMMAND), UINT(-1));

    CMyMenu* pMyMenu = m_frame->GetMyMenu();
    ASSERT_NE(pMyMenu, nullptr);
    const auto& records = pMyMenu->Records();
    ASSERT_EQ(records.size(), 9u);
    EXPECT_EQ(QString(records[0]->text), QStringLiteral("檔案(&F)"));
    EXPECT_FALSE(records[0]->bLast);
    EXPECT_TRUE(records.back()->bLast);
    // Each entry carries its record; its submenu stays.
    for (int i = 0; i < 9; ++i) {
        // The item data is the bare address of the record, so a record has to stay at its address
        // for as long as the menu refers to it.
        EXPECT_EQ(pMenu->GetMenuItemData(UINT(i), MF_BYPOSITION), reinterpret_cast<UINT_PTR>(records[size_t(i)].get()));
        EXPECT_NE(pMenu->GetSubMenu(i), nullptr);
    }

    // Measured 9 pixels a character (the ampersand counts), 23 high, through the frame.
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_MENU;
    mis.itemData = reinterpret_cast<UINT_PTR>(records[0].get());
    // The message fills the structure in place. The first record's text has 6 characters (two
    // Chinese ones, the brackets, the ampersand and F), so the width is 6 * 9 = 54.
    m_frame->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    EXPECT_EQ(mis.itemWidth, 54u);
    EXPECT_EQ(mis.itemHeight, 23u);
}

// Two separate things are tested: showing and hiding the bar, which also swaps the text of menu
// item 32947, and SyncPartsBar, which takes the bar's mode from the document.
TEST_F(MainFrameTest, PartsBarRenamesTheFileItemAndFollowsTheVariant)
{
    CMenu* pMenu = ::GetMenu(m_frame);
    CString text;
    // The answer is 1 for showing and for hiding alike, so it does not tell whether the bar is
    // visible; IsVisible is asked for that.
    EXPECT_EQ(m_frame->ShowPartsBar(TRUE), 1);
    pMenu->GetMenuString(32947, text, MF_BYCOMMAND);
    EXPECT_EQ(QString(text), QStringLiteral("儲存為大頭照(&M)..."));
    EXPECT_TRUE(m_frame->GetPartsBar().IsVisible());
    EXPECT_EQ(m_frame->ShowPartsBar(FALSE), 1);
    pMenu->GetMenuString(32947, text, MF_BYCOMMAND);
    EXPECT_EQ(QString(text), QStringLiteral("儲存為手機圖片(&M)..."));
    EXPECT_FALSE(m_frame->GetPartsBar().IsVisible());

    struct Step {
        int kind, sheetMode;
        // The expected reloads are a running total since the loop began, not a count for the
        // single step.
        int barMode, reloads;
    };
    CQPeoplePropertyBar& bar = m_frame->GetPartsBar();
    // A known starting mode is needed, because the first step expects the mode to stay as it was.
    // The steps then go 0, 1, 1, 0, 0: sheet mode 1 gives bar mode 1, while sheet modes 2 and 0
    // both give 0, so the last step changes nothing and reloads nothing.
    bar.m_nMode = 0;
    // Reloads that happened before this point, such as those from ShowPartsBar, are subtracted out
    // of the counts.
    const int base = bar.m_nReloads;
    // Only a cartoon figure (16) moves the bar; a reload only when the sheet mode changes it.
    for (const Step& s : {Step{1, 1, 0, 0}, Step{16, 1, 1, 1}, Step{16, 1, 1, 1}, Step{16, 2, 0, 2}, Step{16, 0, 0, 2}}) {
        m_doc->m_nDocKind = s.kind;
        m_doc->m_nKindOption = s.sheetMode;
        m_frame->SyncPartsBar();
        EXPECT_EQ(bar.m_nMode, s.barMode);
        EXPECT_EQ(bar.m_nReloads - base, s.reloads);
    }
}

TEST_F(MainFrameTest, ViewCommandsToggleTheirBarsAndCheckThem)
{
    struct Case {
        UINT id;
        CControlBar* bar;
    };
    const std::vector<Case> cases = {
        {ID_VIEW_TOOLBAR, &m_frame->GetMainToolbar()},
        {32791, &m_frame->GetToolBox()},
        {32775, &m_frame->GetShapeToolBox()},
        {32944, &m_frame->GetPartsBar()},
    };
    // The parts bar's command is enabled only for this kind of document, so the kind is set before
    // command 32944 is sent with the others.
    m_doc->m_nDocKind = CDtpDocument::kindCartoonFigure;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Two rounds take the bar both ways, whatever its first state was, and leave it as it
        // started.
        for (int round = 0; round < 2; ++round) {
            const bool before = c.bar->IsVisible();
            m_frame->SendMessage(WM_COMMAND, c.id, 0);
            EXPECT_NE(bool(c.bar->IsVisible()), before);
            RecordingCmdUI ui;
            ui.m_nID = c.id;
            // The update request goes through the same routing as a command, with the CCmdUI
            // object as the extra argument; the handler writes the check state into it.
            EXPECT_TRUE(m_frame->OnCmdMsg(c.id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
            EXPECT_EQ(ui.checked, c.bar->IsVisible() ? 1 : 0);
        }
    }
    // The parts bar is offered only for a cartoon figure, the frame panel only for a banner,
    // the device choice only with a scanner.
    struct Enable {
        UINT id;
        int kind;
        int docType;
        BOOL enabled;
    };
    // The kind goes into the document and docType into the global, and the rows keep the two
    // apart. For 32944 the global stays 0 and the document's kind decides. For 33992 the values
    // are crossed: document 1 with global 26 is enabled, document 26 with global 1 is not, so that
    // command follows the global.
    for (const Enable& e : {Enable{32944, 16, 0, TRUE}, Enable{32944, 1, 0, FALSE}, Enable{33992, 1, 26, TRUE},
                            Enable{33992, 26, 1, FALSE}}) {
        m_doc->m_nDocKind = e.kind;
        g_nDocType = e.docType;
        RecordingCmdUI ui;
        ui.m_nID = e.id;
        m_frame->OnCmdMsg(e.id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        EXPECT_EQ(ui.enabled, e.enabled) << e.id << " kind " << e.kind;
    }
    // The global outlives this test, so it is put back for the tests that run after it.
    g_nDocType = 0;
    // The device choice is offered only while a page is shown, and then only with a scanner.
    RecordingCmdUI noPage;
    noPage.m_nID = 32804;
    m_frame->OnCmdMsg(32804, CN_UPDATE_COMMAND_UI, &noPage, nullptr);
    EXPECT_FALSE(noPage.enabled);
    AddPages(m_doc, 1);
    RecordingCmdUI source;
    source.m_nID = 32804;
    m_frame->OnCmdMsg(32804, CN_UPDATE_COMMAND_UI, &source, nullptr);
    // Whether a scanner object exists depends on the machine, so the expected value is taken from
    // the frame instead of being fixed.
    EXPECT_EQ(source.enabled, m_frame->GetScanner() != nullptr);
}

TEST_F(MainFrameTest, IdleTextTellsThePage)
{
    struct Case {
        int kind;
        int page;
        QString text; // empty: the framework's idle text
    };
    // Page indexes count from 0 while the texts count from 1, so index 2 of kind 9 reads as page
    // 3. The calendar number is padded to two places: index 0 gives two blanks before the 1, index
    // 11 gives one blank before the 12.
    const std::vector<Case> cases = {
        {6, 0, QStringLiteral("名片正面")},
        {6, 2, QStringLiteral("名片背面")},
        {9, 0, QStringLiteral("本頁為紙雕作品說明，按 PageDown 鍵可切換至線稿頁")},
        {9, 1, QStringLiteral("本頁為紙雕線稿，按 PageUp 鍵可切換至作品說明頁")},
        {9, 2, QStringLiteral("第 3 頁")},
        {2, 0, QStringLiteral("本頁為賀卡封面，按 PageDown 鍵可切換至賀卡內頁")},
        {22, 2, QStringLiteral("本頁為賀卡封底，按 PageUp 鍵可切換至賀卡內頁")},
        {2, 3, QString()},
        {5, 0, QStringLiteral("月曆: 第  1 頁")},
        {5, 11, QStringLiteral("月曆: 第 12 頁")},
        {27, 0, QStringLiteral("明信片正面")},
        {27, 1, QStringLiteral("明信片背面")},
        {1, 0, QString()},
        {26, 0, QString()},
    };
    // A document with a page: the texts follow the current kind and the page index alone.
    AddPages(m_doc, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " page " << c.page);
        g_nDocType = c.kind;
        // The index is set directly and may lie beyond the document's single page, as 11 does for
        // the calendar; the message is built from the number without that page having to exist.
        View()->m_nCurPage = c.page;
        CString text;
        m_frame->GetMessageString(AFX_IDS_IDLEMESSAGE, text);
        EXPECT_EQ(QString(text), c.text.isEmpty() ? QStringLiteral("如需說明，請按 F1。") : c.text);
        // Other ids keep their own text.
        m_frame->GetMessageString(33237, text);
        EXPECT_EQ(QString(text), QStringLiteral("工具盒"));
        // The new-document command without a menu item has its prompt too.
        m_frame->GetMessageString(32805, text);
        EXPECT_EQ(QString(text), QStringLiteral("建立一份新的文件"));
    }
    // A document without pages (a card just closed) speaks of no page.
    m_doc->DeleteContents();
    ASSERT_EQ(m_doc->GetPageCount(), 0);
    // Kind 2 at page 0 gives the card's cover text in the table above, so getting the plain idle
    // text here shows that the page count is checked first.
    g_nDocType = 2;
    View()->m_nCurPage = 0;
    CString text;
    m_frame->GetMessageString(AFX_IDS_IDLEMESSAGE, text);
    EXPECT_EQ(QString(text), QStringLiteral("如需說明，請按 F1。"));
    g_nDocType = 0;
}

TEST_F(MainFrameTest, DiaryIdleTextNamesTheEntryAndThePageWithinIt)
{
    AddPages(m_doc, 4);
    // Page 0 starts an entry with its date and title; pages 1 and 2 belong to it; page 3
    // starts an entry without header texts.
    CDtpPage* first = PageAt(m_doc, 0);
    // Page 0 alone gets the diary mark, yet the other pages are expected to use the diary wording
    // too: that wording comes from the current kind, 13.
    first->m_bDiaryPage = TRUE;
    first->m_bEntryStart = TRUE;
    auto* date = new CDrawText;
    date->m_strText = CString(u"2026/12/15");
    auto* title = new CDrawText;
    title->m_strText = CString(u"冬至");
    first->AddObject(date);
    first->AddObject(title);
    // The header pointers refer to the same two text objects that were just added to the page;
    // they are not copies.
    first->m_pHeaderText1 = date;
    first->m_pHeaderText2 = title;
    PageAt(m_doc, 3)->m_bEntryStart = TRUE;
    g_nDocType = 13;
    struct Case {
        int page;
        QString text;
    };
    // The number counts from the nearest entry start at or before the page: page 2 goes back to
    // page 0 and is the third, while page 3 starts its own entry and is the first. Date and title
    // are read from the page itself, so pages 2 and 3 leave them blank. Index 9 has no page and
    // falls back to a stock title and number 1.
    for (const Case& c : {Case{0, QStringLiteral("日誌 2026/12/15 冬至: 第  1 頁")}, Case{2, QStringLiteral("日誌  : 第  3 頁")},
                          Case{3, QStringLiteral("日誌  : 第  1 頁")}, Case{9, QStringLiteral("日誌 標題: 第  1 頁")}}) {
        View()->m_nCurPage = c.page;
        CString text;
        m_frame->GetMessageString(AFX_IDS_IDLEMESSAGE, text);
        EXPECT_EQ(QString(text), c.text) << c.page;
    }
    g_nDocType = 0;
}

TEST_F(MainFrameTest, EscapeStopsThePlayingBannerOnly)
{
    MSG msg;
    msg.hwnd = m_frame->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    CGIFFrameWnd& panel = m_frame->GetFolderFrame()->GetGIFFrameWnd();
    // The stop reaches the panel as a command, so the panel needs a real window before Escape is
    // tried.
    ASSERT_NE(panel.m_hWnd, HWND());
    // The panel's own flag is set by hand to look like a running banner while the frame has not
    // been told. Escape is then left alone, because the frame goes by its own flag from
    // SetFramesPlaying and not by the panel's.
    panel.m_bPlayStarted = 1;
    EXPECT_FALSE(m_frame->PreTranslateMessage(&msg));
    EXPECT_EQ(panel.m_bPlayStarted, 1);
    m_frame->SetFramesPlaying(TRUE);
    // TRUE means that the key was consumed and goes no further.
    EXPECT_TRUE(m_frame->PreTranslateMessage(&msg));
    // The panel got its stop command.
    EXPECT_EQ(panel.m_bPlayStarted, 0);
    // Other keys pass while it plays.
    msg.wParam = 'A';
    EXPECT_FALSE(m_frame->PreTranslateMessage(&msg));
    m_frame->SetFramesPlaying(FALSE);
}

TEST_F(MainFrameTest, DrawOleObjectDrawsOnlyWithBothArguments)
{
    CountingObj obj;
    CDC dc;
    QImage image(10, 10, QImage::Format_ARGB32);
    ASSERT_TRUE(dc.AttachImage(&image));
    // The device context travels in wParam and the object in lParam, both as bare addresses. Each
    // of these two calls leaves one of them out and gets -1 without a drawing.
    EXPECT_EQ(m_frame->SendMessage(WM_DRAWOLEOBJECT, 0, reinterpret_cast<LPARAM>(&obj)), -1);
    EXPECT_EQ(m_frame->SendMessage(WM_DRAWOLEOBJECT, reinterpret_cast<WPARAM>(&dc), 0), -1);
    EXPECT_EQ(obj.draws, 0);
    EXPECT_EQ(m_frame->SendMessage(WM_DRAWOLEOBJECT, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(&obj)), 1);
    EXPECT_EQ(obj.draws, 1);
}

TEST_F(MainFrameTest, SubsystemMessagesAnswerOne)
{
    // The clear comes last in the list because the check after the loop looks at the state it
    // leaves in the panel.
    for (UINT message : {WM_PAGETABS_REBUILD, WM_GIFFRAMES_REBUILD, WM_GIFFRAMES_REDRAW, WM_GIFFRAMES_SYNC,
                         WM_GIFFRAMES_CLEAR})
        EXPECT_EQ(m_frame->SendMessage(message), 1) << message;
    // The clear reached the banner panel: its buttons are off.
    EXPECT_FALSE(m_frame->GetFolderFrame()->GetGIFFrameWnd().IsEditingEnabled());
}

TEST_F(MainFrameTest, ToolBoxesStandInTwoColumnsAndTheStatusBarHasItsPanes)
{
    struct Box {
        CDtpToolBox* box;
        const UINT* ids;
        int count;
        const char16_t* caption;
    };
    for (const Box& b : {Box{&m_frame->GetToolBox(), CDtpToolBox::kToolButtons, 14, u"工具盒"},
                         Box{&m_frame->GetShapeToolBox(), CDtpToolBox::kShapeButtons, 18, u"圖形工具"}}) {
        // The count is asserted, not just expected, because the loop below indexes both the bar
        // and the id table by it.
        ASSERT_EQ(b.box->GetCount(), b.count);
        // Both boxes carry the same control id, so a search by id cannot tell them apart; the
        // frame's getters are used instead.
        EXPECT_EQ(b.box->GetDlgCtrlID(), 59392);
        EXPECT_EQ(QString(b.box->GetWindowText()), QString::fromUtf16(b.caption));
        EXPECT_NE(b.box->GetBarStyle() & CBRS_SIZE_FIXED, 0u);
        for (int i = 0; i < b.count; ++i) {
            EXPECT_EQ(b.box->GetItemID(i), b.ids[i]);
            // A wrapped button ends its row. Wrapping at the odd indexes 1, 3, 5 and so on puts
            // two buttons in each row: 7 rows for the 14 tools and 9 for the 18 shapes.
            EXPECT_EQ((b.box->GetButtonStyle(i) & TBBS_WRAPPED) != 0, i % 2 == 1) << i;
        }
        EXPECT_EQ(b.box->GetButtonSize(), CSize(37, 36));
    }
    // The fourth tool button carries the same command that shows and hides the shape tool box.
    EXPECT_EQ(m_frame->GetToolBox().kToolButtons[3], 32775u);

    CDtpStatusBar& status = m_frame->GetStatusBar();
    EXPECT_EQ(status.GetDlgCtrlID(), 59393);
    // Panes 0 and 2 share the id 0, so a pane is addressed by its index here and not by its id.
    const UINT panes[] = {0, 133, 0, 129, 130, 131};
    ASSERT_EQ(status.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(status.GetItemID(i), panes[i]) << i;
    EXPECT_EQ(QString(status.GetPaneText(1)), QStringLiteral("100%"));
    // These three panes have a child control with the pane's own id standing in them, which is why
    // GetDlgItem finds one.
    for (UINT id : {129u, 130u, 131u})
        EXPECT_NE(status.GetDlgItem(int(id)), nullptr) << id;
    status.ShowPageButtons(FALSE);
    EXPECT_FALSE(status.m_btnFront.IsWindowVisible());
}

TEST_F(MainFrameTest, ScanErrorsShowTheirTextOnceAndEndTheScan)
{
    // The message number is obtained at run time, and 0 would mean that it was never registered;
    // the sends below would then test nothing.
    ASSERT_NE(g_uScanErrorMsg, 0u);
    const QString failed = QStringLiteral("無法從裝置中擷取影像。請確認裝置連接妥當，然後再試一次。");
    const QString dpi = QStringLiteral("所設定的掃描解析度太高。請調降 dpi 值。");
    struct Case {
        INT code, sub, extra;
        // An empty list means that no box appears, while a list holding one empty string means
        // that a box appears without text.
        QStringList boxes;
        LRESULT answer;
        bool endsScan;
    };
    // The rows also fix the precedence: 27 in the third field gives the general failure text when
    // the code is 0, but with code 22 the resolution text and the answer 101 win. Code 28 with 3
    // shows a box and lets the scan go on, and code 100 is passed over without a box.
    const std::vector<Case> cases = {
        {22, 0, 0, {dpi}, 101, true},
        {51, 0, 0, {dpi}, 101, true},
        {0, 0, 27, {failed}, 0, true},
        {63, 0, 0, {failed}, 0, true},
        {28, 3, 0, {QString()}, 0, false},
        {9, 0, 0, {QString()}, 101, true},
        {14, 0, 0, {QString()}, 101, true},
        {22, 0, 27, {dpi}, 101, true},
        {100, 0, 0, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << "/" << c.sub << "/" << c.extra);
        m_boxes->Clear();
        // The window is disabled first, as it is during a scan, so that its state after the
        // message tells whether the message ended the scan.
        m_frame->EnableWindow(FALSE);
        // The handler receives the address of three consecutive INTs, so their order here is part
        // of the message's contract.
        INT record[3] = {c.code, c.sub, c.extra};
        EXPECT_EQ(m_frame->SendMessage(g_uScanErrorMsg, 0, reinterpret_cast<LPARAM>(record)), c.answer);
        EXPECT_EQ(BoxTexts(), c.boxes);
        EXPECT_EQ(bool(m_frame->IsWindowEnabled()), c.endsScan);
        // The rows that do not end the scan leave the window disabled, so it is enabled again
        // before the next one.
        m_frame->EnableWindow(TRUE);
    }
    // The scan's end enables the window again.
    m_frame->EnableWindow(FALSE);
    m_frame->SendMessage(g_uScanFinishMsg);
    EXPECT_TRUE(m_frame->IsWindowEnabled());
}

TEST_F(MainFrameTest, StartScanSetsTheRecordAndHoldsTheWindowUntilTheScanEnds)
{
    // The scan record is global. Resetting it first makes sure that the values checked below were
    // written by StartScan.
    g_scanParam = ScanParam();
    // Pages that arrive are not saved here.
    Seam<CMainFrame::ScanSaveAsPrompt>::Set([](CString&) { return FALSE; });
    const BOOL started = m_frame->StartScan();
    // These fields are checked before the branch because they are filled in whether or not a
    // scanner is there.
    EXPECT_EQ(g_scanParam.bShowSourceUI, 1);
    EXPECT_EQ(g_scanParam.bNotifyEachPage, 1);
    EXPECT_EQ(g_scanParam.nPagesWanted, 1);
    if (!m_frame->GetScanner()) {
        // Without the scanner library: FALSE, and the user is told no picture can be taken.
        EXPECT_FALSE(started);
        EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("無法從裝置中擷取影像。請確認裝置連接妥當，然後再試一次。")});
        EXPECT_TRUE(m_frame->IsWindowEnabled());
    } else {
        EXPECT_FALSE(m_frame->IsWindowEnabled());
        // The toolbar is disabled along with the frame and has to come back with it when the
        // finish message arrives.
        EXPECT_FALSE(m_frame->GetMainToolbar().IsWindowEnabled());
        m_frame->SendMessage(g_uScanFinishMsg);
        EXPECT_TRUE(m_frame->IsWindowEnabled());
        EXPECT_TRUE(m_frame->GetMainToolbar().IsWindowEnabled());
        EXPECT_FALSE(m_frame->GetScanner()->IsScanning());
    }
    // The replaced prompt stays in force until it is cleared, so it must not be left for later
    // tests.
    Seam<CMainFrame::ScanSaveAsPrompt>::Set({});
    g_scanParam = ScanParam();
}

// The function needs only a path, so this test runs without the main window fixture.
TEST(CMainFrame, ScannedPageTypeComesFromTheWholeExtension)
{
    struct Case {
        const char* path;
        int type;
    };
    // Type 7 stands for no known picture type. The comparison ignores case, so a.PNG gives 1. The
    // dot must belong to the file name: in dir.bmp/name it is in the folder part, which leaves no
    // extension and gives 7, as does the bare dot in "a.".
    for (const Case& c : {Case{"a.bmp", 0}, Case{"a.PNG", 1}, Case{"a.gif", 2}, Case{"a.jpeg", 3}, Case{"a.jpg", 3},
                          Case{"a.tiff", 6}, Case{"a.tif", 6}, Case{"a.tga", 5}, Case{"a.pcx", 4}, Case{"a.txt", 7},
                          Case{"noext", 7}, Case{"dir.bmp/name", 7}, Case{"x.kvs", 7}, Case{"a.", 7}})
        EXPECT_EQ(ScannedPageTypeIndex(CString(QString::fromUtf8(c.path))), c.type) << c.path;
}

TEST_F(MainFrameTest, ScannedPagesAreSavedAsTheUserNamesThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The uneven size, 60 by 40, shows up in the identification below, so a page saved with its
    // sides swapped would be noticed.
    QImage sheet(60, 40, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    const QString unsupported = QStringLiteral("沒有支援此種檔案格式！");
    struct Case {
        const char* name;
        QString file;           // empty: the prompt is cancelled
        const char* identified; // what gm reads the saved page as; null: nothing is written
        QStringList boxes;
    };
    const std::vector<Case> cases = {
        {"png", QStringLiteral("page.png"), "PNG", {}},
        {"tiff by its whole extension", QStringLiteral("page.tiff"), "TIFF", {}},
        {"jpeg", QStringLiteral("page.jpeg"), "JPEG", {}},
        {"bmp", QStringLiteral("page.BMP"), "BMP", {}},
        {"pcx", QStringLiteral("page.pcx"), "PCX", {}},
        {"tga", QStringLiteral("page.tga"), "TGA", {}},
        {"gif", QStringLiteral("page.gif"), "GIF", {}},
        {"not a picture type", QStringLiteral("page.doc"), nullptr, {unsupported}},
        {"cancelled", QString(), nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes->Clear();
        const QString path = c.file.isEmpty() ? QString() : dir.filePath(c.file);
        int prompts = 0;
        // A kind other than 0 is set so that both the change during the prompt and the return to 5
        // afterwards can be seen.
        g_nDocType = 5;
        // The starting value -1 can't be mistaken for the expected 0 if the prompt never runs.
        int kindDuringPrompt = -1;
        // The replacement holds references to this round's local variables, so it has to be
        // removed before the round ends.
        Seam<CMainFrame::ScanSaveAsPrompt>::Set([&](CString& p) {
            ++prompts;
            kindDuringPrompt = g_nDocType;
            p = CString(path);
            return c.file.isEmpty() ? FALSE : TRUE;
        });
        m_frame->SaveScannedPage(&sheet);
        Seam<CMainFrame::ScanSaveAsPrompt>::Set({});
        EXPECT_EQ(prompts, 1);
        EXPECT_EQ(kindDuringPrompt, 0);
        // The old kind has to come back on each path: after a save, after an unsupported name and
        // after a cancelled prompt.
        EXPECT_EQ(g_nDocType, 5);
        // The format is read back from the file's contents, so a page written in the wrong format
        // under the right extension would fail.
        if (c.identified)
            EXPECT_EQ(velmet::test::gmIdentify(path), QString::fromLatin1(c.identified) + QStringLiteral(" 60x40"));
        else
            EXPECT_TRUE(path.isEmpty() || !QFile::exists(path));
        EXPECT_EQ(BoxTexts(), c.boxes);
    }
    g_nDocType = 0;
    // No image: nothing happens.
    m_frame->SaveScannedPage(nullptr);
    // A default-constructed QImage has no pixels; this is a different case from the null pointer
    // above, because the address itself is valid.
    const QImage empty;
    m_frame->SaveScannedPage(&empty);
}

TEST_F(MainFrameTest, StampModeShowsOnTheToolbar)
{
    EXPECT_TRUE(m_frame->SetStampMode(1));
    EXPECT_EQ(m_frame->GetStampMode(), 1);
    // The toolbar keeps its own stamp state, and SetStampMode has to bring it along in both
    // directions.
    EXPECT_TRUE(m_frame->GetMainToolbar().GetStampState());
    m_frame->SetStampMode(0);
    EXPECT_EQ(m_frame->GetStampMode(), 0);
    EXPECT_FALSE(m_frame->GetMainToolbar().GetStampState());
}

TEST_F(MainFrameTest, HelpCommandsShowTheirPagesAndAMissingPageTheContents)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("prog"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/help")));
    // The program folder is stored with its closing slash. Pointing the global at a temporary
    // folder keeps the test away from any installed help.
    g_strProgDir = CString(folder + u'/');
    // Without any help a message says so, never silence.
    {
        // A hook of its own gives this block a fresh list of calls, so exactly one message can be
        // counted.
        AfxMessageBoxHook boxes(IDOK);
        m_frame->SendMessage(WM_COMMAND, 57667, 0);
        ASSERT_EQ(boxes.Calls().size(), 1u);
        EXPECT_TRUE(QString(boxes.Calls()[0].text).contains(QStringLiteral("index.html")));
        EXPECT_EQ(CHelpWindow::Instance(), nullptr);
    }
    RecordingCmdUI offered;
    // The help files are written only after this point, so the command is offered even while there
    // is nothing to show.
    m_frame->OnCmdMsg(57667, CN_UPDATE_COMMAND_UI, &offered, nullptr);
    EXPECT_TRUE(offered.enabled);
    for (const char* page : {"index.html", "main.html"}) {
        QFile file(folder + QStringLiteral("/help/") + QLatin1String(page));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<html><head><title>") + page + "</title></head><body>x</body></html>");
    }
    // The topics, the index and the help-file command give the contents; F1 and the default
    // help the main window's page.
    const std::pair<UINT, const char*> cases[] = {{1025u, "index.html"}, {57666u, "index.html"},
                                                  {57667u, "index.html"}, {57670u, "main.html"},
                                                  {57671u, "main.html"}};
    for (const auto& [id, page] : cases) {
        SCOPED_TRACE(id);
        m_frame->SendMessage(WM_COMMAND, id, 0);
        // The window stays open from one command to the next, so after the first round it is the
        // current file that tells whether the command worked.
        ASSERT_NE(CHelpWindow::Instance(), nullptr);
        EXPECT_EQ(CHelpWindow::Instance()->CurrentFile(), folder + QStringLiteral("/help/") + QLatin1String(page));
    }
    // A page that is missing, or a name reaching out of the help folder, gives the contents.
    for (const QString& page : {CHelpWindow::CommandPage(4), QStringLiteral("../main.html"), QString()})
        EXPECT_EQ(CHelpWindow::ResolvePage(page), folder + QStringLiteral("/help/index.html"));
    // There is a single help window shared through Instance, so it is closed and the pending
    // events are run before the folder behind it goes away.
    CHelpWindow::Instance()->close();
    win::settle();
    // The temporary folder is deleted when the test returns, and the global must not go on naming
    // it.
    g_strProgDir.Empty();
}

TEST_F(MainFrameTest, DroppedFilesOpenInTheView)
{
    // The paths need not exist, since the application here only records what it is asked to open;
    // the check covers the order as well as the names.
    m_frame->OnDropFiles({QStringLiteral("/tmp/a.kvs"), QStringLiteral("/tmp/b.kvs")});
    EXPECT_EQ(m_app->opened, (std::vector<QString>{QStringLiteral("/tmp/a.kvs"), QStringLiteral("/tmp/b.kvs")}));
    EXPECT_EQ(m_slept, 0);
}

TEST_F(MainFrameTest, LooksRightWhenShown)
{
    AddPages(m_doc, 1);
    m_doc->UpdateAllViews(nullptr);
    // The last argument asks for the bar to be shown at once instead of at the next idle time, so
    // that it takes part in the layout below.
    m_frame->ShowControlBar(&m_frame->GetToolBox(), TRUE, FALSE);
    m_frame->ShowWindow(SW_SHOW);
    m_frame->MoveWindow(0, 0, 900, 600);
    m_frame->RecalcLayout();
    // Pending layout and paint events have to run before the picture is taken.
    win::settle();
    const QString png = win::grabPng(m_frame, QStringLiteral("mainframe"), QStringLiteral("main-window"));
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // The window was given a width of 900; the looser bound checks that it was drawn at about full
    // size without tying the test to an exact pixel count.
    EXPECT_GE(image.width(), 800);
    EXPECT_TRUE(m_frame->GetStatusBar().IsVisible());
    EXPECT_TRUE(m_frame->GetMainToolbar().IsVisible());
    EXPECT_EQ(m_frame->GetFolderFrame()->GetView(), View());
}
