#pragma once
// The session-watch module: windows registered here receive WM_WTSSESSION_CHANGE when the
// user's desktop session is locked (code 7) or unlocked (code 8). The notices come from logind
// (org.freedesktop.login1, the Lock and Unlock signals of this process's session) over the
// system bus; where there is no such bus nothing arrives and registering still succeeds.
#include "framework/core/WinTypes.h"
#include "framework/wnd/HWND.h"

class SessionWatch {
public:
    static constexpr WPARAM kSessionLock = 7;
    static constexpr WPARAM kSessionUnlock = 8;

    // Adds or removes hWnd; a window is registered once however often it is added.
    static BOOL RegisterSessionNotify(HWND hWnd);
    static BOOL UnregisterSessionNotify(HWND hWnd);
    // Sends the change code to every registered window, as a notice from the session does.
    static void Notify(WPARAM nCode);
};
