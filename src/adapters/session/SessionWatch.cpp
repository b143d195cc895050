/*
 * Keeps the list of windows that want lock notices and sends each notice to them. Registering a
 * window also starts LogindListener, whose slots call Notify with the code to send.
 */
#include "adapters/session/SessionWatch.h"

#include "adapters/session/LogindListener.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<HWND>& Registered()
{
    static std::vector<HWND> windows;
    return windows;
}

} // namespace

BOOL SessionWatch::RegisterSessionNotify(HWND hWnd)
{
    if (!hWnd)
        return FALSE;
    auto& windows = Registered();
    // Kept once however often it registers, so one notice reaches it once.
    if (std::find(windows.begin(), windows.end(), hWnd) == windows.end())
        windows.push_back(hWnd);
    // Only the first call does the connecting.
    LogindListener::Instance().Listen();
    return TRUE;
}

BOOL SessionWatch::UnregisterSessionNotify(HWND hWnd)
{
    auto& windows = Registered();
    windows.erase(std::remove(windows.begin(), windows.end(), hWnd), windows.end());
    return FALSE;
}

void SessionWatch::Notify(WPARAM nCode)
{
    // A window may unregister while it handles the notice.
    const std::vector<HWND> windows = Registered();
    for (HWND hWnd : windows)
        SendMessage(hWnd, WM_WTSSESSION_CHANGE, nCode, 0);
}
