// The file commands with the program's own main window: the character-parts bar follows the
// opened kind, and a GIF banner whose main toolbar is disabled (its preview plays) opens nothing.
#include "FileCommandsTestSupport.h"
#include "resources/MainMenu.h"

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
