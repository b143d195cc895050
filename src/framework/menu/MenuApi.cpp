/*
 * Reduces window and menu objects to handles and forwards to MenuHandleTable, which holds the
 * state; nothing is stored here.
 */
#include "framework/menu/MenuApi.h"

#include "framework/menu/CMenu.h"
#include "framework/menu/MenuHandleTable.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/WinApi.h"

BOOL SetMenu(HWND hWnd, HMENU hMenu) { return MenuHandleTable::SetWindowMenu(hWnd, hMenu); }

BOOL SetMenu(CWnd* pWnd, CMenu* pMenu)
{
    if (!pWnd)
        return FALSE;
    // A null pMenu becomes the null handle, which removes the window's menu instead of failing.
    return SetMenu(pWnd->GetSafeHwnd(), pMenu ? pMenu->GetSafeHmenu() : HMENU());
}

HMENU GetMenu(HWND hWnd) { return MenuHandleTable::WindowMenu(hWnd); }

CMenu* GetMenu(const CWnd* pWnd) { return pWnd ? CMenu::FromHandle(GetMenu(pWnd->GetSafeHwnd())) : nullptr; }

BOOL DrawMenuBar(HWND hWnd) { return IsWindow(hWnd) && GetMenu(hWnd); }

BOOL IsMenu(HMENU hMenu) { return MenuHandleTable::Find(hMenu) != nullptr; }
