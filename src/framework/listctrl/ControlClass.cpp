/*
 * Fills a window class record; the null instance given to LoadCursor asks for a predefined system
 * cursor.
 */
#include "framework/listctrl/ControlClass.h"

#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"

WNDCLASS ControlClass::Describe(LPCWSTR lpszName, UINT nStyle)
{
    WNDCLASS wc;
    wc.style = nStyle;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = lpszName;
    return wc;
}
