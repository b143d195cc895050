/*
 * Both calls go to the one shared SessionLockWatch, whose answer is turned into a BOOL.
 */
#include "view/SessionNotify.h"

#include "adapters/session/SessionLockWatch.h"

BOOL RegisterSessionNotify(HWND hWnd)
{
    return SessionLockWatch::Instance().Register(hWnd) ? TRUE : FALSE;
}

BOOL UnregisterSessionNotify(HWND hWnd)
{
    return SessionLockWatch::Instance().Unregister(hWnd) ? TRUE : FALSE;
}
