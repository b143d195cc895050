// Lock and unlock notices: windows registered with the session watch hear of each lock and
// unlock as WM_WTSSESSION_CHANGE (7, 8); without a system bus registering fails quietly.
#include "adapters/session/SessionLockWatch.h"
#include "framework/core/Seam.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"

#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace win = velmet::test::win;

namespace {

// Drives the session watch with real popup windows that write down each lock notice they receive.
// NoticeWnd stores the wParam of WM_WTSSESSION_CHANGE in arrival order and then still hands the
// message to CWnd. The tests call Notify themselves, so no session has to be locked, and run
// win::settle() before they read the notices. The watch instance and the Seam value are shared
// between the tests, so both tests reset the seam when they finish.
class NoticeWnd : public CWnd {
public:
    std::vector<WPARAM> notices;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_WTSSESSION_CHANGE)
            notices.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(SessionLockWatch, WithoutASystemBusNothingIsRegistered)
{
    const QByteArray old = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/velmet-no-bus");
    SessionLockWatch& watch = SessionLockWatch::Instance();
    // Starts without the value the other test forces, so that Register has to meet the unreachable
    // bus address.
    Seam<SessionLockWatch::Followed>::Reset();
    NoticeWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, nullptr, WS_POPUP, 0, 0, 50, 50, HWND(), 0));
    EXPECT_FALSE(watch.Register(wnd.m_hWnd));
    EXPECT_EQ(watch.RegisteredCount(), 0);
    EXPECT_FALSE(watch.Unregister(wnd.m_hWnd));
    watch.Notify(true);
    win::settle();
    EXPECT_TRUE(wnd.notices.empty());
    Seam<SessionLockWatch::Followed>::Reset();
    // A null array means the variable was not set at all, while a set but empty one must be put
    // back as empty.
    if (old.isNull())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", old);
}

TEST(SessionLockWatch, RegisteredWindowsHearOfLocksAndUnlocksUntilTheyUnregister)
{
    SessionLockWatch& watch = SessionLockWatch::Instance();
    Seam<SessionLockWatch::Followed>::Set(true);
    NoticeWnd a, b;
    ASSERT_TRUE(a.CreateEx(0, nullptr, nullptr, WS_POPUP, 0, 0, 50, 50, HWND(), 0));
    ASSERT_TRUE(b.CreateEx(0, nullptr, nullptr, WS_POPUP, 0, 0, 50, 50, HWND(), 0));
    EXPECT_TRUE(watch.Register(a.m_hWnd));
    EXPECT_TRUE(watch.Register(b.m_hWnd));
    EXPECT_TRUE(watch.Register(a.m_hWnd)) << "twice is once";
    // Registering the first window again succeeds but adds no entry, so a later Notify must not
    // reach it twice.
    EXPECT_EQ(watch.RegisteredCount(), 2);
    watch.Notify(true);
    watch.Notify(false);
    win::settle();
    EXPECT_EQ(a.notices, (std::vector<WPARAM>{7, 8}));
    EXPECT_EQ(b.notices, (std::vector<WPARAM>{7, 8}));

    EXPECT_TRUE(watch.Unregister(a.m_hWnd));
    // A window that goes without unregistering is dropped at the next notice.
    b.DestroyWindow();
    watch.Notify(true);
    win::settle();
    EXPECT_EQ(a.notices.size(), 2u);
    // The first window left through Unregister, and the destroyed one was dropped while Notify
    // ran.
    EXPECT_EQ(watch.RegisteredCount(), 0);
    Seam<SessionLockWatch::Followed>::Reset();
}

} // namespace
