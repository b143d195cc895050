// A list box sized while it is hidden (as a dialog's controls are before the dialog shows)
// reports its whole size as its client area at once, as a window does.
#include "WndTestSupport.h"

#include "framework/listctrl/CListBox.h"
#include "framework/wnd/WinApi.h"

#include <gtest/gtest.h>

namespace {

TEST(CListBoxHidden, ClientAreaFollowsTheSizeBeforeTheListIsShown)
{
    wndtest::LogWnd parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 400, 400)));
    CListBox list;
    ASSERT_TRUE(list.Create(LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | LBS_MULTICOLUMN | WS_HSCROLL | LBS_NOTIFY,
                            CRect(10, 10, 288, 288), &parent, 101));
    EXPECT_FALSE(list.IsWindowVisible());
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 278, 278));
    // Resized while still hidden.
    list.SetWindowPos(nullptr, 0, 0, 150, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    list.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 150, 120));
    // And once shown it keeps that size.
    list.ShowWindow(SW_SHOW);
    list.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 150, 120));
}

} // namespace
