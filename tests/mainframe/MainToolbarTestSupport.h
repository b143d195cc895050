#pragma once
// The real main window with the program folder's skin pictures, and an application that keeps
// the commands of the main toolbar's buttons instead of running them.
#include "MainFrameTestSupport.h"

#include "settings/ProgramFolders.h"
#include "framework/wnd/CCmdTarget.h"
#include "mainframe/CMainToolbar.h"
#include "mainframe/CMyMenu.h"
#include "support/TestPaths.h"

#include <QImage>

#include <algorithm>

namespace mftest {

// The program's main window that keeps the commands of the main toolbar's buttons instead of
// running them.
class SpyFrame : public CMainFrame {
    DECLARE_DYNCREATE(SpyFrame)
public:
    std::vector<UINT> commands;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        const auto& defs = CMainToolbar::kButtons;
        const bool ours = std::any_of(defs.begin(), defs.end(), [nID](const auto& d) { return d.nID == nID; });
        if (nCode == CN_COMMAND && !pExtra && ours) {
            commands.push_back(nID);
            return TRUE;
        }
        return CMainFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// The main window made as the program makes it, with the program folder of the source tree.
class SkinnedFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedProg = g_strProgDir;
        g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
        UseEmptyScannerConfiguration();
        StringResources::Install();
        RegisterMainMenu();
        m_boxes = std::make_unique<AfxMessageBoxHook>(IDOK);
        m_app = std::make_unique<RecordingApp>();
        m_app->AddDocTemplate(new CSingleDocTemplate(StringResources::IDR_MAINFRAME, RUNTIME_CLASS(CDtpDocument),
                                                     RUNTIME_CLASS(SpyFrame), RUNTIME_CLASS(CDtpView)));
        POSITION pos = m_app->GetFirstDocTemplatePosition();
        CDocTemplate* pTemplate = m_app->GetNextDocTemplate(pos);
        m_doc = dynamic_cast<CDtpDocument*>(pTemplate->OpenDocumentFile(CString(), TRUE));
        ASSERT_NE(m_doc, nullptr);
        m_frame = dynamic_cast<SpyFrame*>(m_app->m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
    }

    void TearDown() override
    {
        if (m_app && m_app->m_pMainWnd)
            m_app->m_pMainWnd->DestroyWindow();
        velmet::test::win::settle();
        if (m_app)
            m_app->DeleteProfiles();
        m_app.reset();
        m_boxes.reset();
        g_strProgDir = m_savedProg;
    }

    void Show()
    {
        m_frame->ShowWindow(SW_SHOW);
        m_frame->MoveWindow(0, 0, 900, 600);
        m_frame->RecalcLayout();
        velmet::test::win::settle();
    }

    CMainToolbar& Bar() { return m_frame->GetMainToolbar(); }

    // A picture of the program folder's toolbar set.
    static QImage Picture(const QString& name)
    {
        return QImage(velmet::test::sourceDir() + QStringLiteral("/data/skin/toolbar/") + name + QStringLiteral(".bmp"))
            .convertToFormat(QImage::Format_RGB32);
    }

    // What the button shows now (its window as drawn).
    static QImage Shown(CWnd* pButton)
    {
        return pButton->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    CString m_savedProg;
    std::unique_ptr<AfxMessageBoxHook> m_boxes;
    std::unique_ptr<RecordingApp> m_app;
    CDtpDocument* m_doc = nullptr;
    SpyFrame* m_frame = nullptr;
};

} // namespace mftest
