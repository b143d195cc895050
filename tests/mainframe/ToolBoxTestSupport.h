#pragma once
// A running main window whose command routing is watched: every command that reaches it is
// recorded, and the tool-box and zoom-pane update requests nobody else answers are answered
// from the test's settings.
#include "MainFrameTestSupport.h"

#include "settings/ProgramFolders.h"
#include "support/TestPaths.h"

#include <set>
#include <vector>

namespace tbtest {

class RecordingFrame : public CMainFrame {
    DECLARE_DYNCREATE(RecordingFrame)
public:
    static inline std::vector<UINT> commands;
    static inline std::set<UINT> checked;
    static inline CString zoomText;

    static bool IsToolCommand(UINT nID)
    {
        for (UINT id : CDtpToolBox::kToolButtons)
            if (id == nID)
                return true;
        for (UINT id : CDtpToolBox::kShapeButtons)
            if (id == nID)
                return true;
        return false;
    }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nCode == CN_COMMAND && !pHandlerInfo)
            commands.push_back(nID);
        if (CMainFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        if (nCode == CN_COMMAND)
            return IsToolCommand(nID);
        if (nCode == CN_UPDATE_COMMAND_UI) {
            auto* pUI = static_cast<CCmdUI*>(pExtra);
            if (IsToolCommand(nID)) {
                pUI->Enable(TRUE);
                pUI->SetCheck(checked.count(nID) ? 1 : 0);
                return TRUE;
            }
            if (nID == CDtpStatusBar::kZoomPane && !zoomText.IsEmpty()) {
                pUI->SetText(zoomText);
                return TRUE;
            }
        }
        return FALSE;
    }
};

// The main window of the program with the recording frame; the skin pictures come from the
// source tree's data folder.
class ToolBoxFrameTest : public mftest::MainFrameTest {
protected:
    void SetUp() override
    {
        RecordingFrame::commands.clear();
        RecordingFrame::checked.clear();
        RecordingFrame::zoomText.Empty();
        m_savedProgDir = g_strProgDir;
        g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
        PrepareApp();
        OpenNewDocument(RUNTIME_CLASS(RecordingFrame));
    }

    void TearDown() override
    {
        mftest::MainFrameTest::TearDown();
        g_strProgDir = m_savedProgDir;
    }

    // Shows the main window at a fixed size with the given bars.
    void ShowFrame()
    {
        m_frame->ShowWindow(SW_SHOW);
        m_frame->MoveWindow(0, 0, 900, 600);
        m_frame->RecalcLayout();
        velmet::test::win::settle();
    }

    static QPoint Centre(const CRect& rc) { return QPoint(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2); }

    CString m_savedProgDir;
};

} // namespace tbtest
