// Keys pressed in the editing view of a running main window with the program's keyboard table
// (saving and printing, which run their dialogs, are pressed on the running program in
// DesktopSessionTest): every other key reaches its command through the frame's routing, Page Up and Page Down turn pages,
// Ctrl+A selects, the arrow keys nudge and the history keys undo and redo the nudge; a frame
// disabled by a modal dialog takes no keys, and the keys typed into a modeless dialog stay
// with it unless the dialog passes them on.
#include "MainFrameTestSupport.h"

#include "settings/ProgramFolders.h"
#include "settings/RegisteredIds.h"
#include "document/CDrawRect.h"
#include "document/CDtpPage.h"
#include "framework/core/Seam.h"
#include "framework/dialog/CDialog.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/clipboard/COleDataObject.h"
#include "framework/wnd/KeyState.h"
#include "mainframe/CHelpWindow.h"
#include "resources/MainAccelerators.h"
#include "text/CDrawText.h"
#include "text/CTextDlg.h"
#include "view/CDtpTool.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using mftest::MainFrameTest;
namespace win = velmet::test::win;

namespace {

constexpr UINT kDlgId = 9301;
constexpr int kEdit = 101;

// Takes every command that reaches the application, enabled, and keeps its id: the commands
// whose handlers sit further down the routing (or do not exist yet) are seen arriving.
class CommandSpyApp : public mftest::RecordingApp {
public:
    std::vector<UINT> commands;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (pHandlerInfo)
            return CDtpApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        if (nCode == CN_UPDATE_COMMAND_UI) {
            if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra))
                pCmdUI->Enable(TRUE);
            return TRUE;
        }
        if (nCode == CN_COMMAND) {
            commands.push_back(nID);
            return TRUE;
        }
        return CDtpApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// A modeless dialog with one edit box; passing Page Down on lets the frame turn the page.
class PanelDialog : public CDialog {
public:
    explicit PanelDialog(CWnd* pParent) : CDialog(kDlgId, pParent) {}
    bool passPageKeys = false;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (passPageKeys && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_NEXT || pMsg->wParam == VK_PRIOR))
            return FALSE;
        return CDialog::PreTranslateMessage(pMsg);
    }
};

DialogTemplate PanelTemplate()
{
    DialogTemplate t;
    t.nID = kDlgId;
    t.caption = CString(u"面板");
    t.dwStyle |= WS_VISIBLE;
    t.size = CSize(120, 40);
    t.Add(kEdit, u"Edit", u"", WS_TABSTOP | WS_BORDER, 7, 7, 100, 14);
    return t;
}

struct Key {
    const char* name;
    UINT vk;
    Qt::KeyboardModifiers mods;
    QString text; // what the keyboard types with the key
};

class MainFrameKeys : public MainFrameTest {
protected:
    void SetUp() override
    {
        mftest::UseEmptyScannerConfiguration();
        StringResources::Install();
        RegisterMainMenu();
        RegisterMainAccelerators();
        m_boxes = std::make_unique<AfxMessageBoxHook>(IDOK);
        auto spy = std::make_unique<CommandSpyApp>();
        m_spy = spy.get();
        m_app = std::move(spy);
        OpenNewDocument(RUNTIME_CLASS(CMainFrame));
        ASSERT_FALSE(HasFatalFailure());

        // Three pages; the first holds two rectangles.
        for (int i = 0; i < 3; ++i) {
            auto* page = new CDtpPage(m_doc->m_nPageWidth, m_doc->m_nPageHeight, 0, 0, FALSE);
            page->m_pDocument = m_doc;
            m_doc->m_pages.AddTail(page);
        }
        m_first = new CDrawRect(CRect(100, 100, 300, 200));
        m_second = new CDrawRect(CRect(400, 300, 500, 450));
        Page(0)->AddObject(m_first);
        Page(0)->AddObject(m_second);
        m_view = dynamic_cast<CDtpView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
        m_view->m_nCurPage = 0;
        m_frame->ShowWindow(SW_SHOW);
        m_frame->SetForegroundWindow();
        m_view->SetFocus();
        win::settle();
    }

    void TearDown() override
    {
        KeyState::Reset();
        MainFrameTest::TearDown();
    }

    CDtpPage* Page(int n) { return static_cast<CDtpPage*>(m_doc->m_pages.GetAt(m_doc->m_pages.FindIndex(n))); }

    // One key as the keyboard sends it, modifiers held down around it.
    void Press(CWnd* pTarget, const Key& k)
    {
        const std::pair<Qt::KeyboardModifier, UINT> held[] = {
            {Qt::ControlModifier, VK_CONTROL}, {Qt::ShiftModifier, VK_SHIFT}, {Qt::AltModifier, VK_MENU}};
        Qt::KeyboardModifiers down;
        for (const auto& [mod, vk] : held) {
            if (k.mods & mod) {
                down |= mod;
                win::keyDown(pTarget, vk, down);
            }
        }
        win::pressKey(pTarget, k.vk, k.mods, k.text);
        for (const auto& [mod, vk] : held) {
            if (k.mods & mod) {
                down &= ~mod;
                win::keyUp(pTarget, vk, down);
            }
        }
        KeyState::Reset();
    }
    void Press(const Key& k) { Press(m_view, k); }

    CommandSpyApp* m_spy = nullptr;
    CDtpView* m_view = nullptr;
    CDrawRect* m_first = nullptr;
    CDrawRect* m_second = nullptr;
};

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kAlt = Qt::AltModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

} // namespace

TEST_F(MainFrameKeys, EveryKeyOfTheTableReachesItsCommand)
{
    struct Case {
        Key key;
        UINT command;
    };
    const Case cases[] = {
        {{"Ctrl+N", 'N', kCtrl, QStringLiteral("\x0e")}, 57600},
        {{"Ctrl+O", 'O', kCtrl, QStringLiteral("\x0f")}, 57601},
        {{"Ctrl+R", 'R', kCtrl, QStringLiteral("\x12")}, 32790},
        {{"Ctrl+C", 'C', kCtrl, QStringLiteral("\x03")}, 57634},
        {{"Ctrl+Insert", VK_INSERT, kCtrl, {}}, 57634},
        {{"Ctrl+X", 'X', kCtrl, QStringLiteral("\x18")}, 57635},
        {{"Shift+Delete", VK_DELETE, kShift, {}}, 57635},
        {{"Ctrl+V", 'V', kCtrl, QStringLiteral("\x16")}, 57637},
        {{"Shift+Insert", VK_INSERT, kShift, {}}, 57637},
    };
    // Copy, cut and paste are the view's own: they change the clipboard and the page instead of
    // reaching the application.
    m_view->Select(m_first, FALSE);
    auto clipboardHoldsObjects = [] {
        COleDataObject data;
        return data.AttachClipboard() && data.IsDataAvailable(g_cfObjects);
    };
    for (const Case& c : cases) {
        m_spy->commands.clear();
        const bool bCopy = c.command == 57634, bPaste = c.command == 57637, bCut = c.command == 57635;
        if (bCopy)
            QApplication::clipboard()->clear();
        const int nObjects = Page(0)->m_objects.GetCount();
        if (bCut) {
            // A box of its own is cut, so that the page keeps the two the other keys use.
            auto* pSpare = new CDrawRect(CRect(600, 600, 650, 650));
            Page(0)->AddObject(pSpare);
            m_view->Select(pSpare, FALSE);
            QApplication::clipboard()->clear();
            Press(c.key);
            EXPECT_TRUE(m_spy->commands.empty()) << c.key.name;
            EXPECT_TRUE(clipboardHoldsObjects()) << c.key.name;
            EXPECT_EQ(Page(0)->m_objects.GetCount(), nObjects) << c.key.name;
            m_view->Select(m_first, FALSE);
            continue;
        }
        Press(c.key);
        if (bCopy || bPaste) {
            EXPECT_TRUE(m_spy->commands.empty()) << c.key.name;
            if (bCopy)
                EXPECT_TRUE(clipboardHoldsObjects()) << c.key.name;
            else
                EXPECT_GT(Page(0)->m_objects.GetCount(), nObjects) << c.key.name;
            continue;
        }
        EXPECT_EQ(m_spy->commands, std::vector<UINT>{c.command}) << c.key.name;
    }
    // Enter is the view's open command: on a selected text it runs the text's dialog.
    m_spy->commands.clear();
    auto* pText = new CDrawText(CRect(100, 500, 300, 600));
    Page(0)->AddObject(pText);
    m_view->Select(pText, FALSE);
    bool opened = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* pDlg = dynamic_cast<CTextDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        if (opened || !pDlg || !pDlg->IsWindowVisible())
            return;
        opened = true;
        pDlg->EndDialog(IDCANCEL);
    });
    timer.start();
    Press({"Enter", VK_RETURN, kNone, QStringLiteral("\r")});
    timer.stop();
    EXPECT_TRUE(opened) << "Enter";
    EXPECT_TRUE(m_spy->commands.empty()) << "the view took Enter";
    m_view->Select(nullptr, FALSE);
    // Escape is the view's own: it cancels the current mouse tool.
    m_spy->commands.clear();
    CDtpTool::s_nCurrentTool = kToolLine;
    Press({"Escape", VK_ESCAPE, kNone, QStringLiteral("\x1b")});
    EXPECT_EQ(CDtpTool::s_nCurrentTool, UINT(kToolSelect)) << "Escape";
    EXPECT_TRUE(m_spy->commands.empty()) << "the view took Escape";
    // Alt+Enter is the view's shading-and-border command: it opens the dialog on the selection.
    m_spy->commands.clear();
    int dialogs = 0;
    Seam<CDtpView::DialogRun>::Set([&](CDialog&) -> std::intptr_t {
        ++dialogs;
        return IDCANCEL;
    });
    m_view->Select(m_first, FALSE);
    Press({"Alt+Enter", VK_RETURN, kAlt, QStringLiteral("\r")});
    Seam<CDtpView::DialogRun>::Set(nullptr);
    m_view->Select(nullptr, FALSE);
    EXPECT_EQ(dialogs, 1) << "Alt+Enter";
    EXPECT_TRUE(m_spy->commands.empty()) << "the view took Alt+Enter";
    // A key with no entry is no command.
    m_spy->commands.clear();
    Press({"Q", 'Q', kNone, QStringLiteral("q")});
    Press({"Ctrl+Alt+N", 'N', kCtrl | kAlt, {}});
    EXPECT_TRUE(m_spy->commands.empty());
}

// The arrange keys are the view's own: each acts on the page instead of reaching the application.
TEST_F(MainFrameKeys, ArrangeKeysActOnTheSelection)
{
    CObList& list = Page(0)->m_objects;
    auto onTop = [&] { return static_cast<CDtpObj*>(list.GetTail()); };
    auto atBottom = [&] { return static_cast<CDtpObj*>(list.GetHead()); };
    struct Step {
        Key key;
        bool bBoth; // both rectangles selected, else the first
        std::function<bool()> done;
    };
    const Step steps[] = {
        {{"Ctrl+number-pad plus", VK_ADD, kCtrl, QStringLiteral("+")}, false, [&] { return onTop() == m_first; }},
        {{"Ctrl+number-pad minus", VK_SUBTRACT, kCtrl, QStringLiteral("-")}, false,
         [&] { return atBottom() == m_first; }},
        {{"number-pad plus", VK_ADD, kNone, QStringLiteral("+")}, false, [&] { return onTop() == m_first; }},
        {{"minus", VK_OEM_MINUS, kNone, QStringLiteral("-")}, false, [&] { return atBottom() == m_first; }},
        {{"Shift+= types plus", VK_OEM_PLUS, kShift, QStringLiteral("+")}, false,
         [&] { return onTop() == m_first; }},
        {{"Ctrl+L", 'L', kCtrl, QStringLiteral("\x0c")}, false, [&] { return m_first->IsLocked() == TRUE; }},
        {{"Ctrl+G", 'G', kCtrl, QStringLiteral("\x07")}, true, [&] { return list.GetCount() == 1; }},
        {{"Ctrl+U", 'U', kCtrl, QStringLiteral("\x15")}, true, [&] { return list.GetCount() == 2; }},
        {{"Delete", VK_DELETE, kNone, {}}, false, [&] { return list.Find(m_first) == nullptr; }},
    };
    for (const Step& step : steps) {
        m_spy->commands.clear();
        m_first->Unlock();
        // Ctrl+U finds the group Ctrl+G left selected.
        if (step.key.vk != 'U') {
            m_view->Select(m_first, FALSE);
            if (step.bBoth)
                m_view->Select(m_second, TRUE);
        }
        Press(step.key);
        EXPECT_TRUE(step.done()) << step.key.name;
        EXPECT_TRUE(m_spy->commands.empty()) << step.key.name;
    }
}

TEST_F(MainFrameKeys, PageKeysTurnPagesAndStopAtEitherEnd)
{
    const Key pageDown{"Page Down", VK_NEXT, kNone, {}};
    const Key pageUp{"Page Up", VK_PRIOR, kNone, {}};
    Press(pageUp);
    EXPECT_EQ(m_view->m_nCurPage, 0);
    Press(pageDown);
    EXPECT_EQ(m_view->m_nCurPage, 1);
    Press(pageDown);
    Press(pageDown);
    EXPECT_EQ(m_view->m_nCurPage, 2);
    Press(pageUp);
    EXPECT_EQ(m_view->m_nCurPage, 1);
    EXPECT_TRUE(m_spy->commands.empty()) << "the view took the page commands";

    // The toolbar's arrows follow: the previous-page command is enabled away from the first page.
    mftest::RecordingCmdUI state;
    state.m_nID = 32786;
    m_frame->OnCmdMsg(32786, CN_UPDATE_COMMAND_UI, &state, nullptr);
    EXPECT_TRUE(state.enabled);
    Press(pageUp);
    m_frame->OnCmdMsg(32786, CN_UPDATE_COMMAND_UI, &state, nullptr);
    EXPECT_FALSE(state.enabled);
}

TEST_F(MainFrameKeys, ArrowKeysNudgeTheSelectionAndTheHistoryKeysTakeItBack)
{
    const CRect first = m_first->m_position;
    const CRect second = m_second->m_position;
    m_second->m_nLock = 1;
    Press({"Ctrl+A", 'A', kCtrl, QStringLiteral("\x01")});
    ASSERT_EQ(m_view->m_selection.GetCount(), 1) << "a locked object is not selected";
    m_second->m_nLock = 0;

    Press({"Shift+Right", VK_RIGHT, kShift, {}});
    Press({"Down", VK_DOWN, kNone, {}});
    EXPECT_EQ(m_first->m_position, CRect(first.left + 10, first.top + 1, first.right + 10, first.bottom + 1));
    EXPECT_EQ(m_second->m_position, second);
    EXPECT_TRUE(m_doc->IsModified());

    Press({"Ctrl+Z", 'Z', kCtrl, QStringLiteral("\x1a")});
    EXPECT_EQ(m_first->m_position, CRect(first.left + 10, first.top, first.right + 10, first.bottom));
    Press({"Ctrl+Z", 'Z', kCtrl, QStringLiteral("\x1a")});
    EXPECT_EQ(m_first->m_position, first);
    Press({"Shift+Ctrl+Z", 'Z', kCtrlShift, QStringLiteral("\x1a")});
    EXPECT_EQ(m_first->m_position, CRect(first.left + 10, first.top, first.right + 10, first.bottom));
    Press({"Ctrl+Y", 'Y', kCtrl, QStringLiteral("\x19")});
    EXPECT_EQ(m_first->m_position, CRect(first.left + 10, first.top + 1, first.right + 10, first.bottom + 1));

    // The other directions, one unit and ten.
    Press({"Ctrl+A", 'A', kCtrl, QStringLiteral("\x01")});
    const CRect start = m_first->m_position;
    const Key moves[] = {{"Left", VK_LEFT, kNone, {}},       {"Up", VK_UP, kNone, {}},
                         {"Right", VK_RIGHT, kNone, {}},     {"Shift+Left", VK_LEFT, kShift, {}},
                         {"Shift+Up", VK_UP, kShift, {}},    {"Shift+Down", VK_DOWN, kShift, {}}};
    for (const Key& k : moves)
        Press(k);
    EXPECT_EQ(m_first->m_position.TopLeft(), CPoint(start.left - 10, start.top - 1));
    EXPECT_TRUE(m_spy->commands.empty()) << "the view took the edit commands";
}

TEST_F(MainFrameKeys, F1ShowsTheMainWindowsHelpPageAndShiftF1StartsHelpMode)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    g_strProgDir = CString(root.path() + u'/');
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("help"))));
    for (const char* page : {"index.html", "main.html", "cmd57603.html"}) {
        QFile file(root.filePath(QStringLiteral("help/")) + QLatin1String(page));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<html><head><title>") + page + "</title></head><body>x</body></html>");
    }
    const Key f1{"F1", VK_F1, kNone, {}};
    const Key shiftF1{"Shift+F1", VK_F1, kShift, {}};
    Press(f1);
    ASSERT_NE(CHelpWindow::Instance(), nullptr);
    EXPECT_EQ(QFileInfo(CHelpWindow::Instance()->CurrentFile()).fileName(), QStringLiteral("main.html"));
    EXPECT_EQ(CHelpWindow::Instance()->windowTitle(), QStringLiteral("說明 - main.html"));

    // Shift+F1, then a command: its page instead of the command.
    Press(shiftF1);
    EXPECT_TRUE(CHelpWindow::InHelpMode());
    m_frame->SendMessage(WM_COMMAND, 57603, 0);
    EXPECT_FALSE(CHelpWindow::InHelpMode());
    EXPECT_EQ(QFileInfo(CHelpWindow::Instance()->CurrentFile()).fileName(), QStringLiteral("cmd57603.html"));
    EXPECT_TRUE(m_spy->commands.empty()) << "the command was carried out in help mode";
    CHelpWindow::Instance()->close();
    win::settle();
    g_strProgDir.Empty();
}

TEST_F(MainFrameKeys, DisabledFrameTakesNoKeys)
{
    m_frame->EnableWindow(FALSE);
    Press({"Ctrl+N", 'N', kCtrl, QStringLiteral("\x0e")});
    Press({"Page Down", VK_NEXT, kNone, {}});
    EXPECT_TRUE(m_spy->commands.empty());
    EXPECT_EQ(m_view->m_nCurPage, 0);
    m_frame->EnableWindow(TRUE);
    Press({"Ctrl+N", 'N', kCtrl, QStringLiteral("\x0e")});
    EXPECT_EQ(m_spy->commands, std::vector<UINT>{57600});
}

TEST_F(MainFrameKeys, KeysTypedIntoAModelessDialogStayWithIt)
{
    DialogTemplate::Register(PanelTemplate());
    {
        PanelDialog panel(m_frame);
        ASSERT_TRUE(panel.Create(kDlgId, m_frame));
        CWnd* pEdit = panel.GetDlgItem(kEdit);
        ASSERT_NE(pEdit, nullptr);
        pEdit->SetFocus();
        win::settle();
        Press(pEdit, {"minus", VK_OEM_MINUS, kNone, QStringLiteral("-")});
        Press(pEdit, {"Shift+= types plus", VK_OEM_PLUS, kShift, QStringLiteral("+")});
        Press(pEdit, {"Delete", VK_DELETE, kNone, {}});
        Press(pEdit, {"Page Down", VK_NEXT, kNone, {}});
        EXPECT_TRUE(m_spy->commands.empty());
        EXPECT_EQ(QString(pEdit->GetWindowText()), QStringLiteral("-+"));
        EXPECT_EQ(m_view->m_nCurPage, 0);

        // A dialog that passes the page keys on lets the frame turn the page.
        panel.passPageKeys = true;
        Press(pEdit, {"Page Down", VK_NEXT, kNone, {}});
        EXPECT_EQ(m_view->m_nCurPage, 1);
        panel.DestroyWindow();
    }
    DialogTemplate::Unregister(kDlgId);
}
