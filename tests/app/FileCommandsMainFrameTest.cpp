// The file commands with the program's own main window: the character-parts bar, the page tabs
// and the page buttons follow the opened or new kind, and a GIF banner whose main toolbar is
// disabled (its preview plays) opens nothing.
#include "FileCommandsTestSupport.h"
#include "mainframe/CFolderFrame.h"
#include "mainframe/CFolderTabCtrl.h"
#include "resources/MainMenu.h"
#include "settings/CurrentDocumentKind.h"

#include <array>

namespace {

class FileCommandsMainFrameTest : public filetest::FileCommandsTest {
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        RegisterMainMenu();
        // The program's frame in place of the recording one.
        app.reset();
        app = std::make_unique<CDtpApp>();
        app->SetSettingsFolder(m_tmp.path());
        app->LoadStandardProfileSettings(4);
        pTemplate = new CSingleDocTemplate(StringResources::IDR_MAINFRAME, RUNTIME_CLASS(CDtpDocument),
                                           RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CDtpView));
        app->AddDocTemplate(pTemplate);
        ASSERT_NE(NewDocWithView(), nullptr);
        m_frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        m_frame->ShowWindow(SW_SHOW);
        velmet::test::win::settle();
    }

    CMainFrame* m_frame = nullptr;
};

} // namespace

TEST_F(FileCommandsMainFrameTest, ThePartsBarFollowsTheOpenedKind)
{
    struct Case {
        int kind;
        const char* ext;
        bool shown;
    };
    const Case cases[] = {{16, ".KVKX", true}, {1, ".KVSX", false}, {16, ".KVK", true}, {17, ".KVKX", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString path = Path(QStringLiteral("doc%1").arg(n++) + QString::fromLatin1(c.ext));
        WriteDoc(path, c.kind, 1);
        ASSERT_NE(app->OpenDocumentFile(CString(path)), nullptr);
        velmet::test::win::settle();
        EXPECT_EQ(m_frame->GetPartsBar().IsVisible() != FALSE, c.shown);
    }
}

TEST_F(FileCommandsMainFrameTest, ABusyGifBannerOpensNothing)
{
    const QString path = Path(QStringLiteral("poster.KVSX"));
    WriteDoc(path, 1, 1);
    CMainToolbar& toolbar = m_frame->GetMainToolbar();
    ASSERT_NE(toolbar.GetSafeHwnd(), HWND(nullptr));
    CDtpDocument* pDoc = app->GetCurrentDocument();
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        g_nDocType = 26;
        toolbar.EnableWindow(enabled);
        CDocument* pOpened = app->OpenDocumentFile(CString(path));
        EXPECT_TRUE(Boxes().empty());
        if (enabled) {
            EXPECT_EQ(pOpened, pDoc);
            EXPECT_EQ(g_nDocType, 1);
        } else {
            EXPECT_EQ(pOpened, nullptr);
            EXPECT_EQ(pDoc->GetPathName(), CString());
            EXPECT_EQ(g_nDocType, 26);
        }
    }
}

namespace {

// What a user sees of a document's pages: the page tabs' labels and which of the status bar's
// front, inside and back buttons show.
struct PagesSeen {
    std::vector<QString> tabs;
    std::array<bool, 3> buttons{};
};

PagesSeen Seen(CMainFrame* pFrame)
{
    PagesSeen seen;
    CFolderTabCtrl& tabs = pFrame->GetFolderFrame()->GetTabCtrl();
    for (int i = 0; i < tabs.GetItemCount(); ++i)
        seen.tabs.push_back(tabs.GetItem(i)->m_sText);
    CDtpStatusBar& status = pFrame->GetStatusBar();
    const CDtpButton* buttons[3] = {&status.m_btnFront, &status.m_btnInside, &status.m_btnBack};
    for (int i = 0; i < 3; ++i)
        seen.buttons[size_t(i)] = buttons[i]->IsWindowVisible() != FALSE;
    return seen;
}

// The labels a kind's first pages carry, and the page buttons it has.
struct KindPages {
    int kind;
    int pages;
    std::vector<QString> tabs;
    std::array<bool, 3> buttons;
};

const QString kPage1 = QStringLiteral("第 1 頁");

const KindPages kKindPages[] = {
    {1, 1, {kPage1}, {false, false, false}},
    {6, 2, {QStringLiteral("名片正面"), QStringLiteral("名片背面")}, {true, false, true}},
    {2, 3, {QStringLiteral("賀卡封面"), QStringLiteral("賀卡內頁"), QStringLiteral("賀卡封底")}, {true, true, true}},
    {27, 2, {QStringLiteral("明信片正面"), QStringLiteral("明信片背面")}, {true, false, true}},
    {22, 3, {QStringLiteral("賀卡封面"), QStringLiteral("賀卡內頁"), QStringLiteral("賀卡封底")}, {true, true, true}},
    {9, 2, {QStringLiteral("說明頁"), QStringLiteral("線稿頁")}, {false, false, false}},
    {9, 1, {QStringLiteral("說明頁")}, {false, false, false}},
    {3, 2, {kPage1, QStringLiteral("第 2 頁")}, {false, false, false}},
    {6, 1, {QStringLiteral("名片正面")}, {true, false, true}},
    {1, 1, {kPage1}, {false, false, false}},
};

// The row of the table for a kind with that many pages; null for none.
const KindPages* PagesOfKind(int nKind, int nPages)
{
    for (const KindPages& k : kKindPages)
        if (k.kind == nKind && k.pages == nPages)
            return &k;
    return nullptr;
}

} // namespace

// Opening one file after another, of every kind with pages of its own: the tabs name the new
// document's pages and exactly the kind's page buttons show, whatever was open before.
TEST_F(FileCommandsMainFrameTest, PageTabsAndPageButtonsFollowEachOpenedKind)
{
    int n = 0;
    for (const KindPages& k : kKindPages) {
        SCOPED_TRACE(k.kind);
        const QString path = Path(QStringLiteral("pages%1.KVSX").arg(n++));
        WriteDoc(path, k.kind, k.pages);
        ASSERT_NE(app->OpenDocumentFile(CString(path)), nullptr);
        velmet::test::win::settle();
        const PagesSeen seen = Seen(m_frame);
        EXPECT_EQ(seen.tabs, k.tabs);
        EXPECT_EQ(seen.buttons, k.buttons);
        EXPECT_EQ(m_frame->GetFolderFrame()->GetTabCtrl().GetSelectedItem(), 0);
    }
}

// File > New through the kind chooser and a blank document: the same for the kinds the
// chooser offers.
TEST_F(FileCommandsMainFrameTest, PageTabsAndPageButtonsFollowEachNewKind)
{
    struct Case {
        UINT button;
        int kind;
    };
    const Case cases[] = {{1012, 6}, {1007, 1}, {1008, 2}, {1015, 9}, {1012, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        {
            filetest::ModalScript script;
            script.Then(filetest::SendCommandId(int(c.button))).Then(filetest::ClickId(IDOK));
            app->OnFileNew();
            EXPECT_TRUE(script.Done());
            EXPECT_EQ(script.Unexpected(), 0);
        }
        velmet::test::win::settle();
        CDtpDocument* pDoc = app->GetCurrentDocument();
        ASSERT_NE(pDoc, nullptr);
        ASSERT_EQ(pDoc->m_nDocKind, c.kind);
        const KindPages* k = PagesOfKind(c.kind, pDoc->GetPageCount());
        ASSERT_NE(k, nullptr) << pDoc->GetPageCount() << " pages";
        const PagesSeen seen = Seen(m_frame);
        EXPECT_EQ(seen.tabs, k->tabs);
        EXPECT_EQ(seen.buttons, k->buttons);
    }
}
