#pragma once
// A running main window whose document is given a kind, pages and a current page, with helpers
// to ask the update handlers (through CTestCmdUI) and to run commands through the frame.
#include "settings/CurrentDocumentKind.h"
#include "document/CDtpPage.h"
#include "mainframe/CFolderFrame.h"
#include "mainframe/MainFrameTestSupport.h"

#include <string>

namespace pagetest {

// Remembers the check state too.
class CheckingCmdUI : public CTestCmdUI {
public:
    int m_nCheck = -1;
    void SetCheck(int nCheck) override { m_nCheck = nCheck; }
};

class PageFixture : public mftest::MainFrameTest {
protected:
    void TearDown() override
    {
        g_nDocType = 0;
        mftest::MainFrameTest::TearDown();
    }

    // The document becomes nPages pages (827 x 1169) of nKind with page nCur on show.
    void Build(int nKind, int nPages, int nCur = 0, const char* subKind = "")
    {
        m_doc->DeleteContents();
        m_doc->m_nDocKind = nKind;
        g_nDocType = nKind;
        m_doc->m_strSubKindCode = CString(QString::fromLatin1(subKind));
        for (int i = 0; i < nPages; ++i) {
            auto* pPage = new CDtpPage(827, 1169, 0, 0, FALSE);
            pPage->m_pDocument = m_doc;
            m_doc->m_pages.AddTail(pPage);
        }
        View()->m_nCurPage = nCur;
        m_frame->SendMessage(WM_PAGETABS_REBUILD);
    }

    CFolderTabCtrl& Tabs() { return m_frame->GetFolderFrame()->GetTabCtrl(); }

    // The update handler's answer for command nID: enabled (and the check in *pCheck).
    bool Enabled(UINT nID, int* pCheck = nullptr)
    {
        CheckingCmdUI ui;
        ui.m_nID = nID;
        EXPECT_TRUE(ui.DoUpdate(m_doc, FALSE)) << "no update handler for " << nID;
        if (pCheck)
            *pCheck = ui.m_nCheck;
        return ui.m_bEnabled;
    }

    // '1' or '0' per command of ids.
    std::string States(std::initializer_list<UINT> ids)
    {
        std::string s;
        for (UINT id : ids)
            s += Enabled(id) ? '1' : '0';
        return s;
    }

    void Run(UINT nID) { m_frame->SendMessage(WM_COMMAND, nID); }

    // Message boxes are answered with nAnswer from now on.
    void AnswerBoxes(int nAnswer)
    {
        m_boxes.reset();
        m_boxes = std::make_unique<AfxMessageBoxHook>(nAnswer);
    }

    CDtpPage* Page(int i) { return m_doc->GetPage(i); }
};

} // namespace pagetest
