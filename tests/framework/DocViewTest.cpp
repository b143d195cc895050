// The document/view layer end to end: the application with a single-document template makes
// a document, its frame and view; New, Open and Save move data through Serialize; the save
// prompt, command routing, view updates, the recent-file menu and requests from another
// instance reach the right objects.
#include "framework/archive/CArchive.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CDocument.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CSingleDocTemplate.h"
#include "framework/docview/CView.h"
#include "framework/docview/CWinApp.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/ipc/CNamedMutex.h"
#include "framework/ipc/CopyDataText.h"
#include "framework/ipc/RequestClient.h"
#include "framework/menu/AcceleratorTable.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuApi.h"
#include "framework/menu/MenuTemplate.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/settings/CRecentFileList.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace win = velmet::test::win;

namespace {

// One resource id ties the document template to its string here and to the accelerator table and
// menu that some tests register under it.
constexpr UINT kResId = 0x7A10;
constexpr UINT ID_TEST_VIEW = 0x8101;
constexpr UINT ID_TEST_DOC = 0x8102;
constexpr UINT ID_TEST_FRAME = 0x8103;
constexpr UINT ID_TEST_APP = 0x8104;
// Both the view and the frame handle this command, which makes the order of the route visible.
constexpr UINT ID_TEST_VIEW_AND_FRAME = 0x8105;
constexpr UINT ID_TEST_TEMPLATE = 0x8106;

const char16_t* testStrings(UINT id)
{
    // The fields are separated by newlines, as in an MFC document string. The second, the name for
    // new documents, is empty, and the tests expect 未命名 in its place.
    if (id == kResId)
        return u"測試程式\n\n測試文件\n測試文件 (*.tdv)\n.tdv\n";
    // Other ids have no text in this table, so framework messages that the tests expect, such as
    // 無法開啟文件。, do not come from it.
    return nullptr;
}

// Who handled the last command.
QStringList g_handled;

// A document of text items.
class TestDoc : public CDocument {
    // The template is given RUNTIME_CLASS(TestDoc) and creates the document through it, which
    // needs a constructor without arguments.
    DECLARE_DYNCREATE(TestDoc)
public:
    QStringList items;
    // Lets a test tell a document that was emptied and read again from one that was merely handed
    // back.
    int deleteCount = 0;
    // Counts the living documents; TearDown expects 0, so a leaked document fails the test that
    // made it.
    static int alive;
    TestDoc() { ++alive; }
    ~TestDoc() override { --alive; }

    void DeleteContents() override
    {
        items.clear();
        ++deleteCount;
    }
    void Serialize(CArchive& ar) override
    {
        // The count goes first and the strings follow, and loading must read in the same order.
        // Loading appends to items, so it relies on DeleteContents having emptied the list before.
        if (ar.IsStoring()) {
            ar << unsigned(items.size());
            for (const QString& s : items)
                ar << CString(s);
        } else {
            unsigned n = 0;
            ar >> n;
            // The count is taken as it stands in the file. If it promises more strings than
            // follow, the failure has to come from the archive when a read finds no more data.
            for (unsigned i = 0; i < n; ++i) {
                CString s;
                ar >> s;
                items << s;
            }
        }
    }
    void OnDocCommand() { g_handled << QStringLiteral("doc"); }
    DECLARE_MESSAGE_MAP()
};
int TestDoc::alive = 0;
IMPLEMENT_DYNCREATE(TestDoc, CDocument)
BEGIN_MESSAGE_MAP(TestDoc, CDocument)
    ON_COMMAND(ID_TEST_DOC, &TestDoc::OnDocCommand)
END_MESSAGE_MAP()

struct UpdateCall {
    CView* pSender;
    LPARAM lHint;
    CObject* pHint;
};

class TestView : public CView {
    DECLARE_DYNCREATE(TestView)
public:
    std::vector<UpdateCall> updates;
    int initialUpdates = 0;
    void OnDraw(CDC*) override {}
    // Counted apart from OnUpdate so that a test can see a reused view being initialised again by
    // New.
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    // Keeps the arguments as they arrived, then lets the base class do its usual work.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override
    {
        updates.push_back({pSender, lHint, pHint});
        CView::OnUpdate(pSender, lHint, pHint);
    }
    void OnViewCommand() { g_handled << QStringLiteral("view"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(TestView, CView)
BEGIN_MESSAGE_MAP(TestView, CView)
    ON_COMMAND(ID_TEST_VIEW, &TestView::OnViewCommand)
    ON_COMMAND(ID_TEST_VIEW_AND_FRAME, &TestView::OnViewCommand)
END_MESSAGE_MAP()

class TestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TestFrame)
public:
    struct Request {
        UINT_PTR code;
        QByteArray bytes;
    };
    // Static because the framework creates the frame and the test has no hand in it; the list also
    // outlives the frame, so SetUp clears it for the next test.
    static std::vector<Request> requests;
    void OnFrameCommand() { g_handled << QStringLiteral("frame"); }

protected:
    BOOL OnCopyData(CWnd*, COPYDATASTRUCT* pCds) override
    {
        // The bytes are copied because the data behind a COPYDATASTRUCT is valid only while the
        // message is being handled.
        requests.push_back({pCds->dwData, QByteArray(static_cast<const char*>(pCds->lpData), int(pCds->cbData))});
        // BOOL is an int, so this value survives the return. Being neither 0 nor 1, it shows that
        // the handler's own answer travels back to the sender.
        return 4321;
    }
    DECLARE_MESSAGE_MAP()
};
std::vector<TestFrame::Request> TestFrame::requests;
IMPLEMENT_DYNCREATE(TestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_COMMAND(ID_TEST_FRAME, &TestFrame::OnFrameCommand)
    ON_COMMAND(ID_TEST_VIEW_AND_FRAME, &TestFrame::OnFrameCommand)
END_MESSAGE_MAP()

class TestTemplate : public CSingleDocTemplate {
public:
    using CSingleDocTemplate::CSingleDocTemplate;
    void OnTemplateCommand() { g_handled << QStringLiteral("template"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestTemplate, CSingleDocTemplate)
    ON_COMMAND(ID_TEST_TEMPLATE, &TestTemplate::OnTemplateCommand)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp(u"測試程式") {}
    // The file dialog's answers, in turn (nullopt: cancelled).
    std::vector<std::optional<QString>> promptAnswers;
    int prompts = 0;
    // Stands in for the file dialog so that no test waits for a user. An empty queue counts as a
    // cancelled dialog, and fileName is then left untouched.
    BOOL DoPromptFileName(CString& fileName, UINT, DWORD, BOOL, CDocTemplate*) override
    {
        ++prompts;
        if (promptAnswers.empty() || !promptAnswers.front())
            return FALSE;
        fileName = *promptAnswers.front();
        promptAnswers.erase(promptAnswers.begin());
        return TRUE;
    }
    void OnAppCommand() { g_handled << QStringLiteral("app"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    ON_COMMAND(ID_TEST_APP, &TestApp::OnAppCommand)
END_MESSAGE_MAP()

// The message boxes shown, answered from a queue (IDOK when it runs dry).
class Prompts {
public:
    // shown and answers are declared before the hook because its callback uses both: they are
    // built before it is installed and destroyed after it is gone.
    std::vector<CString> shown;
    std::vector<int> answers;

private:
    // The callback holds this, so a Prompts object must stay where it was made. It answers message
    // boxes for as long as it lives, which is why some tests give it a block of its own.
    AfxMessageBoxHook m_hook{[this](const AfxMessageBoxHook::Call& call) {
        shown.push_back(call.text);
        if (answers.empty())
            return IDOK;
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }};
};

class DocView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_prevStrings = StringTable::Installed();
        StringTable::Install(&testStrings);
        app = std::make_unique<TestApp>();
        // The folder has to be set before the settings are loaded, so that the recent files come
        // from this test's own directory.
        app->SetSettingsFolder(dir.path());
        app->LoadStandardProfileSettings(4);
        // The fixture never deletes the template: AddDocTemplate hands it to the application, so
        // pTemplate must not be used once app is reset.
        pTemplate = new TestTemplate(kResId, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView));
        app->AddDocTemplate(pTemplate);
        g_handled.clear();
        TestFrame::requests.clear();
    }
    void TearDown() override
    {
        // A test may have closed the main frame itself, in which case the pointer is null and
        // there is nothing left to destroy.
        if (CWnd* pMain = app->m_pMainWnd) {
            // Drop whatever the test left unsaved.
            if (CDocument* pDoc = Doc())
                pDoc->SetModifiedFlag(FALSE);
            pMain->DestroyWindow();
        }
        app.reset();
        // Put back after the application is gone, so that the test strings are there for as long
        // as it may look them up.
        StringTable::Install(m_prevStrings);
        win::settle();
        // Checked last, after the window and the application are gone and settle() has run, so a
        // document still counted here has outlived its owners.
        EXPECT_EQ(TestDoc::alive, 0);
    }

    // A single-document template has at most one document, so the first one is the one. The result
    // is null before the first New and after the main frame has closed.
    TestDoc* Doc() const
    {
        POSITION pos = pTemplate->GetFirstDocPosition();
        return pos ? static_cast<TestDoc*>(pTemplate->GetNextDoc(pos)) : nullptr;
    }
    // The cast holds because the template creates the frame from RUNTIME_CLASS(TestFrame). Null is
    // a normal answer when no frame is open.
    CFrameWnd* Frame() const { return static_cast<CFrameWnd*>(app->m_pMainWnd); }
    TestView* View() const { return Frame() ? static_cast<TestView*>(Frame()->GetActiveView()) : nullptr; }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // A file that cannot be opened and an empty file both give an empty array, so callers that
    // care must check for content.
    static QByteArray ReadAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    std::unique_ptr<TestApp> app;
    TestTemplate* pTemplate = nullptr;
    StringTable::LookupFn m_prevStrings = nullptr;
};

// ---- New, Open, Save --------------------------------------------------------------------------------

TEST_F(DocView, NewOpenSaveRoundTripAndTitles)
{
    app->OnFileNew();
    TestDoc* pDoc = Doc();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(View()->GetDocument(), pDoc);
    EXPECT_EQ(View()->initialUpdates, 1);
    EXPECT_EQ(pDoc->GetTitle(), QStringLiteral("未命名"));
    EXPECT_EQ(Frame()->GetWindowText(), QStringLiteral("未命名 - 測試程式"));

    pDoc->items = {QStringLiteral("甲"), QStringLiteral("乙")};
    pDoc->SetModifiedFlag();
    const QString path = Path("first.tdv");
    // One save has four effects checked below: the flag is cleared, the path is taken over, the
    // frame title follows and the file enters the recent list.
    ASSERT_TRUE(pDoc->DoSave(path));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(pDoc->GetPathName(), path);
    EXPECT_EQ(Frame()->GetWindowText(), QStringLiteral("first.tdv - 測試程式"));
    EXPECT_FALSE(ReadAll(path).isEmpty());
    ASSERT_EQ(app->GetRecentFileList()->GetCount(), 1);
    EXPECT_EQ((*app->GetRecentFileList())[0], path);

    // New reuses the one document and its frame, emptied.
    CFrameWnd* pFrame = Frame();
    app->OnFileNew();
    EXPECT_EQ(Doc(), pDoc);
    EXPECT_EQ(Frame(), pFrame);
    EXPECT_TRUE(pDoc->items.isEmpty());
    EXPECT_TRUE(pDoc->GetPathName().isEmpty());
    EXPECT_EQ(Frame()->GetWindowText(), QStringLiteral("未命名 - 測試程式"));
    // The view is kept along with the frame, but it is initialised a second time because its
    // document now holds other contents.
    EXPECT_EQ(View()->initialUpdates, 2);

    ASSERT_EQ(app->OpenDocumentFile(path), pDoc);
    EXPECT_EQ(pDoc->items, QStringList({QStringLiteral("甲"), QStringLiteral("乙")}));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(Frame()->GetWindowText(), QStringLiteral("first.tdv - 測試程式"));

    // The same path again is the open document, not read a second time.
    const int deletes = pDoc->deleteCount;
    // Added without setting the modified flag, so opening does not ask about saving. If the file
    // were read again, this third item would be lost and deleteCount would rise.
    pDoc->items << QStringLiteral("丙");
    EXPECT_EQ(app->OpenDocumentFile(path), pDoc);
    EXPECT_EQ(pDoc->deleteCount, deletes);
    EXPECT_EQ(pDoc->items.size(), 3);
}

TEST_F(DocView, FailedOpenLeavesTheDocumentAsItWasAndSaysSo)
{
    const QString good = Path("good.tdv");
    app->OnFileNew();
    TestDoc* pDoc = Doc();
    pDoc->items = {QStringLiteral("保留")};
    ASSERT_TRUE(pDoc->DoSave(good));
    pDoc->items << QStringLiteral("未存");
    pDoc->SetModifiedFlag();

    // A count of three with one string behind it, and a file that is not there.
    QByteArray damaged = ReadAll(good);
    // The count is stored at the start with its low byte first, so changing byte 0 turns the count
    // 1 into 3 while one string still follows.
    damaged[0] = 3;
    const QString bad = Path("damaged.tdv");
    {
        // The block closes the file, so the bytes are on disk before the document is opened.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    // Both targets start from the same state, because a failed open must leave the path, the items
    // and the modified flag alone. If the first pass changed them, the second would fail as well.
    for (const QString& target : {bad, Path("missing.tdv")}) {
        SCOPED_TRACE(target.toStdString());
        Prompts prompts;
        prompts.answers = {IDNO}; // "save changes?": no
        EXPECT_EQ(app->OpenDocumentFile(target), nullptr);
        // Two boxes are expected in this order: the question about the unsaved changes, then the
        // report that opening failed.
        ASSERT_EQ(prompts.shown.size(), 2u);
        EXPECT_TRUE(prompts.shown[0].startsWith(QStringLiteral("是否儲存變更至 good.tdv")));
        EXPECT_EQ(prompts.shown[1], QStringLiteral("無法開啟文件。"));
        EXPECT_EQ(Doc(), pDoc);
        // The damaged file has one good string before the data runs out, so part of the load may
        // already have worked. None of it may show up in the document.
        EXPECT_EQ(pDoc->items, QStringList({QStringLiteral("保留"), QStringLiteral("未存")}));
        EXPECT_EQ(pDoc->GetPathName(), good);
        EXPECT_TRUE(pDoc->IsModified());
        EXPECT_EQ(Frame()->GetWindowText(), QStringLiteral("good.tdv - 測試程式"));
    }
}

TEST_F(DocView, FailedSaveKeepsTheOldFileAndTheModifiedFlag)
{
    app->OnFileNew();
    TestDoc* pDoc = Doc();
    pDoc->items = {QStringLiteral("一")};
    const QString path = Path("keep.tdv");
    ASSERT_TRUE(pDoc->DoSave(path));
    const QByteArray before = ReadAll(path);

    pDoc->items << QStringLiteral("二");
    pDoc->SetModifiedFlag();
    Prompts prompts;
    // The folder does not exist, so the file cannot be created. The path that failed must not
    // become the document's path either.
    EXPECT_FALSE(pDoc->DoSave(Path("no-such-folder/x.tdv")));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0], QStringLiteral("無法儲存文件。"));
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(pDoc->GetPathName(), path);
    EXPECT_EQ(ReadAll(path), before);
}

// ---- the save prompt ----------------------------------------------------------------------------------

TEST_F(DocView, SaveModifiedYesNoCancel)
{
    struct Case {
        const char* name;
        bool hasPath;
        int answer;
        std::optional<QString> dialogAnswer;
        // TRUE means that the caller may go on and discard or replace the document. "No" therefore
        // gives TRUE although nothing is written and the flag stays set.
        BOOL expectResult;
        bool expectWritten;
        bool expectModified;
    };
    const Case cases[] = {
        {"cancel", true, IDCANCEL, std::nullopt, FALSE, false, true},
        {"no", true, IDNO, std::nullopt, TRUE, false, true},
        {"yes", true, IDYES, std::nullopt, TRUE, true, false},
        {"yes untitled, name chosen", false, IDYES, QStringLiteral("chosen.tdv"), TRUE, true, false},
        {"yes untitled, dialog cancelled", false, IDYES, std::nullopt, FALSE, false, true},
    };
    app->OnFileNew();
    TestDoc* pDoc = Doc();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("case.tdv"));
        // The cases share a document and a folder, so leftovers are removed first; otherwise a
        // file written by one case would count as written by the next.
        QFile::remove(path);
        QFile::remove(Path("chosen.tdv"));
        pDoc->OnNewDocument();
        if (c.hasPath)
            pDoc->SetPathName(path, FALSE);
        else
            pTemplate->SetDefaultTitle(pDoc);
        pDoc->items = {QStringLiteral("x")};
        pDoc->SetModifiedFlag();
        // The dialog matters only to the untitled cases. A case with a path saves straight to that
        // path and leaves this answer unused.
        app->promptAnswers = {c.dialogAnswer ? std::optional<QString>(Path(*c.dialogAnswer)) : std::nullopt};

        Prompts prompts;
        prompts.answers = {c.answer};
        EXPECT_EQ(pDoc->SaveModified(), c.expectResult);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0], c.hasPath ? QStringLiteral("是否儲存變更至 case.tdv?")
                                              : QStringLiteral("是否儲存變更至 未命名?"));
        // The file that a save would produce in this case. For the cancelled dialog it is
        // chosen.tdv, which must not appear.
        const QString written = c.hasPath ? path : Path("chosen.tdv");
        EXPECT_EQ(QFile::exists(written), c.expectWritten);
        EXPECT_EQ(bool(pDoc->IsModified()), c.expectModified);
        EXPECT_EQ(pDoc->items, QStringList({QStringLiteral("x")}));
    }
    // An unmodified document is not asked about.
    pDoc->SetModifiedFlag(FALSE);
    // An empty answer queue is enough, since no box is expected at all.
    Prompts prompts;
    EXPECT_TRUE(pDoc->SaveModified());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DocView, ClosingTheMainFrameAsksAndCancelKeepsItOpen)
{
    app->OnFileNew();
    Doc()->SetModifiedFlag();
    // The handle is kept by value because the frame object goes away with its window, while
    // IsWindow can still be asked about the handle.
    const HWND hFrame = Frame()->m_hWnd;
    {
        Prompts prompts;
        prompts.answers = {IDCANCEL};
        Frame()->SendMessage(WM_CLOSE);
        EXPECT_EQ(prompts.shown.size(), 1u);
    }
    // Cancel has to stop the whole close: the frame, its window and the document are still there.
    ASSERT_NE(Frame(), nullptr);
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_NE(Doc(), nullptr);
    {
        // Exit asks the same way; No drops the changes and everything closes.
        Prompts prompts;
        prompts.answers = {IDNO};
        app->OnAppExit();
        EXPECT_EQ(prompts.shown.size(), 1u);
    }
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_FALSE(IsWindow(hFrame));
    EXPECT_EQ(Doc(), nullptr);
    EXPECT_EQ(TestDoc::alive, 0);
}

// ---- views and commands ---------------------------------------------------------------------------------

TEST_F(DocView, UpdateAllViewsSkipsTheSenderAndPassesTheHint)
{
    app->OnFileNew();
    TestDoc* pDoc = Doc();
    auto* pFirst = View();
    CCreateContext context;
    // The context tells CreateView which class to create and which document to attach it to. The
    // new view needs a child id other than AFX_IDW_PANE_FIRST, the id of the first view.
    context.m_pNewViewClass = RUNTIME_CLASS(TestView);
    context.m_pCurrentDoc = pDoc;
    auto* pSecond = static_cast<TestView*>(Frame()->CreateView(&context, AFX_IDW_PANE_FIRST + 1));
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(pSecond->GetDocument(), pDoc);

    POSITION pos = pDoc->GetFirstViewPosition();
    std::vector<CView*> listed;
    // GetNextView returns the view at pos and moves pos on; after the last view pos is null, which
    // ends the loop.
    while (pos)
        listed.push_back(pDoc->GetNextView(pos));
    EXPECT_EQ(listed, (std::vector<CView*>{pFirst, pSecond}));

    // Creating the views may already have recorded updates, so the lists are emptied to count just
    // the calls that follow.
    pFirst->updates.clear();
    pSecond->updates.clear();
    struct Hint : CObject {
    } hint;
    pDoc->UpdateAllViews(pFirst, 7, &hint);
    EXPECT_TRUE(pFirst->updates.empty());
    ASSERT_EQ(pSecond->updates.size(), 1u);
    EXPECT_EQ(pSecond->updates[0].pSender, pFirst);
    EXPECT_EQ(pSecond->updates[0].lHint, 7);
    EXPECT_EQ(pSecond->updates[0].pHint, &hint);

    // Without a sender no view is skipped: the first goes from 0 to 1 and the second from 1 to 2.
    pDoc->UpdateAllViews(nullptr);
    EXPECT_EQ(pFirst->updates.size(), 1u);
    EXPECT_EQ(pSecond->updates.size(), 2u);

    // A view that goes leaves the list; the document stays while another shows it.
    pSecond->DestroyWindow();
    // pSecond must not be used from here on. After the one remaining view pos is null, which shows
    // that the other has left the list.
    pos = pDoc->GetFirstViewPosition();
    EXPECT_EQ(pDoc->GetNextView(pos), pFirst);
    EXPECT_EQ(pos, nullptr);
    EXPECT_EQ(Doc(), pDoc);
}

TEST_F(DocView, CommandsRouteViewDocumentTemplateFrameApplication)
{
    app->OnFileNew();
    struct Case {
        UINT id;
        const char* handler;
    };
    const Case cases[] = {
        {ID_TEST_VIEW, "view"},           {ID_TEST_DOC, "doc"},   {ID_TEST_TEMPLATE, "template"},
        {ID_TEST_FRAME, "frame"},         {ID_TEST_APP, "app"},
        {ID_TEST_VIEW_AND_FRAME, "view"}, // the view comes before the frame
    };
    for (const Case& c : cases) {
        g_handled.clear();
        // A high word and an lParam of 0 make this look like a menu choice and not a notification
        // from a control.
        Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(c.id), 0), 0);
        // Comparing the whole list also shows that the route stops at the first handler and that
        // no second object runs.
        EXPECT_EQ(g_handled, QStringList{QString::fromLatin1(c.handler)}) << c.id;
    }
    // Without an active view the document is out of the route.
    Frame()->SetActiveView(nullptr);
    g_handled.clear();
    // Nobody handles the document's command now, and the shared one falls through to the frame, so
    // "frame" must be the single entry. A document still in the route would put "doc" before it.
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(ID_TEST_DOC), 0), 0);
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(ID_TEST_VIEW_AND_FRAME), 0), 0);
    EXPECT_EQ(g_handled, QStringList{QStringLiteral("frame")});
}

TEST_F(DocView, FrameKeysBecomeRoutedCommands)
{
    // FVIRTKEY marks the key as a virtual-key code, and FCONTROL asks for Ctrl to be held.
    AcceleratorTable::Register(kResId, {{BYTE(FVIRTKEY | FCONTROL), WORD('K'), WORD(ID_TEST_APP)},
                                        {BYTE(FVIRTKEY), WORD(VK_F5), WORD(ID_TEST_VIEW)}});
    app->OnFileNew();
    g_handled.clear();
    win::pressKey(View(), 'K', Qt::ControlModifier);
    win::pressKey(View(), VK_F5);
    // K without Ctrl must not match the Ctrl+K entry, so the list stays at two commands.
    win::pressKey(View(), 'K');
    EXPECT_EQ(g_handled, QStringList({QStringLiteral("app"), QStringLiteral("view")}));
    // The registry is shared beyond this test, so an empty table replaces the keys for the tests
    // that follow.
    AcceleratorTable::Register(kResId, {});
}

TEST_F(DocView, IdleUpdatesTheFrameTitle)
{
    app->OnFileNew();
    Doc()->SetPathName(Path("renamed.tdv"), FALSE);
    // Overwrites the title with a stale text, so the right one can only come from the idle step.
    Frame()->SetWindowText(CString(u"舊標題"));
    app->OnIdle(0);
    EXPECT_EQ(Frame()->GetWindowText(), QStringLiteral("renamed.tdv - 測試程式"));
}

TEST_F(DocView, RunRefreshesAtIdleAndEndsWhenTheMainFrameCloses)
{
    app->OnFileNew();
    CFrameWnd* pFrame = Frame();
    bool refreshed = false;
    // If closing the frame fails to end the loop, this timer quits it after 5 seconds, so the test
    // fails instead of hanging.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::quit(); });
    safety.start(5000);
    // Fires once Run is turning the event loop. The lambdas may capture locals by reference
    // because Run returns before those go out of scope.
    QTimer::singleShot(0, [&] {
        pFrame->SetWindowText(CString(u"舊標題"));
        // The loop waits for the next timer: the idle refresh runs in between.
        QTimer::singleShot(30, [&] {
            // The title has to be read before OnAppExit, since pFrame is no longer usable once the
            // main frame has closed.
            refreshed = pFrame->GetWindowText() == QStringLiteral("未命名 - 測試程式");
            app->OnAppExit();
        });
    });
    EXPECT_EQ(app->Run(), 0);
    // A single-shot timer is inactive after firing, so a timer still active means that the loop
    // ended by itself.
    EXPECT_TRUE(safety.isActive()) << "the loop did not end with the main frame";
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(Doc(), nullptr);
}

// ---- recent files -------------------------------------------------------------------------------------

TEST_F(DocView, RecentFileItemsFillTheMenu)
{
    MenuTemplate::Item file;
    file.text = u"檔案(&F)";
    auto add = [&file](const char16_t* text, UINT id, UINT flags = 0) {
        MenuTemplate::Item item;
        item.text = text;
        item.id = id;
        item.flags = flags;
        file.children.push_back(item);
    };
    add(u"開新檔案(&N)", ID_FILE_NEW);
    add(nullptr, 0, MF_SEPARATOR);
    add(u"最近的檔案", ID_FILE_MRU_FILE1);
    add(nullptr, 0, MF_SEPARATOR);
    add(u"結束(&X)", ID_APP_EXIT);
    MenuTemplate tmpl;
    // The menu is copied into the template here, so entries added to file later would not reach
    // it.
    tmpl.items.push_back(file);
    MenuTemplate::Register(kResId, tmpl);
    app->OnFileNew();
    CMenu* pMenu = GetMenu(Frame());
    ASSERT_NE(pMenu, nullptr);
    CMenu* pFile = pMenu->GetSubMenu(0);
    ASSERT_NE(pFile, nullptr);

    // Takes a snapshot of ids and texts by position, so separators are included and two states of
    // the menu can be compared as a whole.
    auto items = [&]() {
        std::vector<std::pair<UINT, QString>> out;
        for (int i = 0; i < pFile->GetMenuItemCount(); ++i) {
            CString text;
            pFile->GetMenuString(UINT(i), text, MF_BYPOSITION);
            out.emplace_back(pFile->GetMenuItemID(i), text);
        }
        return out;
    };

    // Empty list: the item keeps its text, greyed.
    CMenu::UpdateMenuItems(pFile->GetSafeHmenu(), Frame());
    auto now = items();
    ASSERT_EQ(now.size(), 5u);
    EXPECT_EQ(now[2].second, QStringLiteral("最近的檔案"));
    EXPECT_TRUE(pFile->GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);

    app->AddToRecentFileList(Path("a.tdv"));
    // The latest file comes first, so this one takes the place before a.tdv. Its name has an
    // ampersand to show that it is doubled in the menu; a single one would mark a shortcut letter,
    // as in "&1 ".
    app->AddToRecentFileList(Path("b&c.tdv"));
    CMenu::UpdateMenuItems(pFile->GetSafeHmenu(), Frame());
    now = items();
    // The one placeholder gives way to two files, so five items become six and what follows moves
    // down by one.
    ASSERT_EQ(now.size(), 6u);
    EXPECT_EQ(now[2].first, ID_FILE_MRU_FILE1);
    EXPECT_TRUE(now[2].second.startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(now[2].second.endsWith(QStringLiteral("b&&c.tdv"))) << now[2].second.toStdString();
    EXPECT_EQ(now[3].first, ID_FILE_MRU_FILE1 + 1);
    EXPECT_TRUE(now[3].second.startsWith(QStringLiteral("&2 ")));
    EXPECT_TRUE(now[3].second.endsWith(QStringLiteral("a.tdv")));
    EXPECT_EQ(now[4].first, 0u);
    EXPECT_EQ(now[5].first, ID_APP_EXIT);
    EXPECT_FALSE(pFile->GetMenuState(ID_FILE_MRU_FILE1 + 1, MF_BYCOMMAND) & MF_GRAYED);

    // Updating again does not multiply the entries.
    CMenu::UpdateMenuItems(pFile->GetSafeHmenu(), Frame());
    EXPECT_EQ(items(), now);

    // Choosing an entry whose file is gone drops it from the list.
    Prompts prompts;
    // The second entry is a.tdv, which was never created, so opening it fails with one message and
    // leaves b&c.tdv as the only entry.
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(ID_FILE_MRU_FILE1 + 1), 0), 0);
    EXPECT_EQ(prompts.shown, std::vector<CString>{CString(u"無法開啟文件。")});
    ASSERT_EQ(app->GetRecentFileList()->GetCount(), 1);
    CMenu::UpdateMenuItems(pFile->GetSafeHmenu(), Frame());
    EXPECT_EQ(items().size(), 5u);
    MenuTemplate::Register(kResId, {});
}

TEST_F(DocView, RecentFilesAndProfileValuesPersist)
{
    app->AddToRecentFileList(Path("one.tdv"));
    EXPECT_TRUE(app->WriteProfileInt(u"Options", u"Zoom", 150));
    EXPECT_TRUE(app->WriteProfileString(u"Options", u"Face", u"標楷體"));
    // The first application is still alive while the second one loads, so the recent list has to
    // be written out here and not left to a destructor.
    EXPECT_EQ(app->ExitInstance(), 0);

    TestApp second;
    second.SetSettingsFolder(dir.path());
    second.LoadStandardProfileSettings(4);
    ASSERT_EQ(second.GetRecentFileList()->GetCount(), 1);
    EXPECT_EQ((*second.GetRecentFileList())[0], Path("one.tdv"));
    EXPECT_EQ(second.GetProfileInt(u"Options", u"Zoom", 100), 150);
    // Section and key are asked for in another case than they were written, and are still found.
    EXPECT_EQ(second.GetProfileString(u"options", u"face"), QStringLiteral("標楷體"));
    EXPECT_EQ(second.GetProfileInt(u"Options", u"Missing", 7), 7);
    // The second object is the current application while it lives.
    EXPECT_EQ(AfxGetApp(), &second);
}

// ---- requests from another instance -----------------------------------------------------------------

class CWinAppThread : public DocView {};

TEST_F(CWinAppThread, RequestReachesTheMainFrameAsCopyData)
{
    app->OnFileNew();
    // The process id keeps test runs going on at the same time from meeting under one name.
    const QString name = QStringLiteral("docview-test-%1").arg(QCoreApplication::applicationPid());
    CNamedMutex mutex(name);
    // The test takes the part of the first instance, which holds the mutex before it listens under
    // that name.
    ASSERT_TRUE(mutex.Lock());
    ASSERT_TRUE(app->ListenForRequests(name, mutex));

    std::atomic<bool> done{false};
    std::optional<LRESULT> answer;
    // The client runs on a thread of its own because Send waits for the answer, while this thread
    // has to run the event loop to deliver the request.
    std::thread client([&] {
        answer = RequestClient::Send(name, 3001, CopyDataText::Encode(QStringLiteral("開啟")));
        // Set after answer has been written, so a thread that sees done as true also sees the
        // answer.
        done = true;
    });
    // EXPECT rather than ASSERT, so that join is reached even after a failure; destroying a
    // std::thread that was not joined ends the program.
    EXPECT_TRUE(win::runUntil([&] { return done.load(); }));
    client.join();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, 4321);
    ASSERT_EQ(TestFrame::requests.size(), 1u);
    EXPECT_EQ(TestFrame::requests[0].code, 3001u);
    EXPECT_EQ(CopyDataText::Decode(TestFrame::requests[0].bytes), QStringLiteral("開啟"));
    // mutex is a local of this test and goes before TearDown destroys the application, so
    // listening has to stop while it still exists.
    app->StopListening();
}

} // namespace
