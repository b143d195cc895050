/*
 * Wraps the shared SessionLockWatch in BOOL-returning functions that add or remove one window.
 */
#include "publishing/SessionNotify.h"

#include "framework/shell/SessionLockWatch.h"

BOOL RegisterSessionNotify(HWND hWnd)
{
    return SessionLockWatch::Instance().Register(hWnd) ? TRUE : FALSE;
}

BOOL UnregisterSessionNotify(HWND hWnd)
{
    return SessionLockWatch::Instance().Unregister(hWnd) ? TRUE : FALSE;
}
