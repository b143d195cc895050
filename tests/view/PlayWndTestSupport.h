#pragma once
// The presentation tests' fixture: a five-page poster (each page a box of its own colour) in an
// editing view whose frame is the application's main window.
#include "ViewTestSupport.h"

#include "app/CDtpApp.h"
#include "document/CDrawRect.h"
#include "resources/PlayerResources.h"
#include "view/CPlayWnd.h"

#include "support/WinTestKit.h"

#include <gtest/gtest.h>

namespace viewtest {

class PlayWndFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }

    void SetUp() override
    {
        doc.m_bAutoDelete = FALSE;
        // Five pages, each with a box of its own colour.
        const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(200, 200, 0), RGB(0, 200, 200)};
        for (COLORREF colour : colours) {
            CDtpPage* page = AddBlankPage(doc, 827, 1169);
            auto* box = new CDrawRect(CRect(100, 100, 727, 1069));
            box->m_fill.nKind = 0;
            box->m_fill.crBack = box->m_fill.crFore = colour;
            page->AddObject(box);
        }
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        app.m_pMainWnd = pFrame;
        pFrame->MoveWindow(0, 0, 640, 480);
        pFrame->ShowWindow(SW_SHOW);
        velmet::test::win::settle();
    }

    void TearDown() override
    {
        if (CPlayWnd* player = view ? view->GetPlayWnd() : nullptr; player && player->GetSafeHwnd()) {
            player->EndPlay();
            velmet::test::win::runUntil([&] { return !view->IsPlaying(); });
        }
        app.m_pMainWnd = nullptr;
        if (pFrame)
            pFrame->DestroyWindow();
    }

    // Plays from page nPage and waits for the first frame.
    CPlayWnd* Play(int nPage)
    {
        view->m_nCurPage = nPage;
        view->OnPlay();
        CPlayWnd* player = view->GetPlayWnd();
        if (!player || !player->GetSafeHwnd())
            return nullptr;
        velmet::test::win::runUntil([&] { return player->GetFramesShown() > 0; });
        return player;
    }

    CString Label(CPlayWnd* player) { return velmet::test::win::text(&player->GetBar(), IDC_PLAY_PAGE_LABEL); }

    CDtpApp app;
    CDtpDocument doc;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

} // namespace viewtest
