#pragma once
// Lock and unlock notifications for a window: it is sent WM_WTSSESSION_CHANGE (7 when the
// user's desktop is locked, 8 when it is unlocked).
#include "framework/core/WinTypes.h"
#include "framework/wnd/HWND.h"

// Nonzero when the window will hear of locks and unlocks; 0 where the system does not allow it.
BOOL RegisterSessionNotify(HWND hWnd);
// Stops the notifications; nonzero when the window had them.
BOOL UnregisterSessionNotify(HWND hWnd);
