#pragma once
// The Windows menu functions on handles and windows. A window's menu is shown as the menu
// bar of a window over a QMainWindow; choosing its items posts WM_COMMAND to the window.
// UI thread only.
#include "framework/menu/HMENU.h"
#include "framework/wnd/WndStructs.h"

class CMenu;
class CWnd;

// Replaces the window's menu (null removes it; the old menu is not destroyed). FALSE for a
// window that cannot show a menu bar or a handle that names no menu.
BOOL SetMenu(HWND hWnd, HMENU hMenu);
BOOL SetMenu(CWnd* pWnd, CMenu* pMenu);
HMENU GetMenu(HWND hWnd);
// The window's menu as an object (a temporary one unless the menu is attached); null for none.
CMenu* GetMenu(const CWnd* pWnd);
// The menu bar follows item changes by itself; kept for code that calls it after a change.
BOOL DrawMenuBar(HWND hWnd);
BOOL IsMenu(HMENU hMenu);
