// The presentation's render thread against the user-interface thread: many presentations played,
// stepped forward and back and ended, strokes drawn while frames are made, each render thread
// ended before the next starts and before its window goes. A "Thread" suite: it also runs under
// the race detector.
#include "PlayWndTestSupport.h"

#include <gtest/gtest.h>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

class PlayWndThreadTest : public PlayWndFixture {};

TEST_F(PlayWndThreadTest, TwoHundredPresentationsPlayStepAndEndCleanly)
{
    for (int cycle = 0; cycle < 200; ++cycle) {
        SCOPED_TRACE(cycle);
        CPlayWnd* player = Play(cycle % 4);
        ASSERT_NE(player, nullptr);
        const int first = player->GetPageIndex();
        const int shownBefore = player->GetFramesShown();
        // A stroke on every tenth page while its frames are being drawn.
        if (cycle % 10 == 0) {
            player->SendMessage(WM_COMMAND, ID_PLAY_TOOL_PEN, 0);
            const CRect box = player->GetLetterbox();
            win::press(player, QPoint(box.left + 5, box.top + 5));
            for (int i = 0; i < 20; ++i)
                win::move(player, QPoint(box.left + 5 + i * 7, box.top + 5 + i * 5), Qt::LeftButton);
            win::release(player, QPoint(box.left + 145, box.top + 105));
        }
        player->PostMessage(CPlayWnd::WM_PLAY_NEXTPAGE);
        ASSERT_TRUE(win::runUntil([&] { return player->GetPageIndex() == first + 1; }));
        // Every tenth page is also seen drawn before the step back.
        if (cycle % 10 == 0) {
            ASSERT_TRUE(win::runUntil([&] { return player->GetFramesShown() > shownBefore; }));
        }
        player->PostMessage(CPlayWnd::WM_PLAY_PREVPAGE);
        ASSERT_TRUE(win::runUntil([&] { return player->GetPageIndex() == first; }));
        // Esc straight after a step: the step's start and the end are both still queued.
        win::pressKey(player, VK_ESCAPE);
        ASSERT_TRUE(win::runUntil([&] { return !view->IsPlaying(); }, 10000)) << "the presentation ended";
        EXPECT_FALSE(player->IsRendering());
        EXPECT_EQ(player->GetTraceCount(), 0);
        ASSERT_TRUE(pFrame->IsWindowEnabled());
    }
}

TEST_F(PlayWndThreadTest, TheViewGoingAwayEndsARunningPresentation)
{
    CPlayWnd* player = Play(0);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->IsRendering());
    // The frame and its view go while the render thread draws.
    app.m_pMainWnd = nullptr;
    pFrame->DestroyWindow();
    pFrame = nullptr;
    view = nullptr;
    win::settle();
}

} // namespace
