#pragma once
// The records that travel with window messages (MSG, CREATESTRUCT, NMHDR, COPYDATASTRUCT,
// WINDOWPOS, PAINTSTRUCT, the owner-draw records, WNDCLASS ...). They live in memory only.
// Texts are UTF-16 (char16_t); a null class name or text pointer means none.
#include "framework/core/WinStructs.h"
#include "framework/cursor/CursorHandle.h"
#include "framework/dc/GdiConst.h"
#include "framework/wnd/HWND.h"
#include "framework/wnd/WinMessages.h"

using LPCWSTR = const char16_t*;
using LPWSTR = char16_t*;
using LPCTSTR = LPCWSTR;
using LPTSTR = LPWSTR;
using LPVOID = void*;

struct MSG {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{0, 0}; // cursor position in screen coordinates when the message was made
    // Ours: set by a dialog's key processing for a key of the dialog's own windows that it let
    // through to its control. The system's dialog processing takes every such key, so an
    // owner's keyboard table further up the walk leaves it alone.
    BOOL bKeptByDialog = FALSE;
};
using LPMSG = MSG*;

struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    UINT_PTR hMenu = 0; // a child window's id (a top-level window's menu is the menu layer's)
    HWND hwndParent;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCWSTR lpszName = nullptr;
    LPCWSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom = 0;
    UINT code = 0; // a negative NM_/TVN_ code converted to UINT
};
using LPNMHDR = NMHDR*;

// WM_COPYDATA's record: a code, a byte count and the bytes (read-only for the receiver).
struct COPYDATASTRUCT {
    UINT_PTR dwData = 0;
    DWORD cbData = 0;
    const void* lpData = nullptr;
};
using PCOPYDATASTRUCT = COPYDATASTRUCT*;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};
using LPWINDOWPOS = WINDOWPOS*;

struct STYLESTRUCT {
    DWORD styleOld = 0;
    DWORD styleNew = 0;
};
using LPSTYLESTRUCT = STYLESTRUCT*;

// BeginPaint's record: the DC, whether the background still needs erasing, and the
// bounding box of the update region.
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint{0, 0, 0, 0};
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem;
    HDC hDC = nullptr;
    RECT rcItem{0, 0, 0, 0};
    UINT_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    UINT_PTR itemData = 0;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

struct MINMAXINFO {
    POINT ptReserved{0, 0};
    POINT ptMaxSize{0, 0};
    POINT ptMaxPosition{0, 0};
    POINT ptMinTrackSize{0, 0};
    POINT ptMaxTrackSize{0, 0};
};

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack;
    DWORD dwHoverTime = HOVER_DEFAULT;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// A window class: its styles (CS_DBLCLKS, CS_HREDRAW ...), cursor and background brush.
// lpfnWndProc is kept for callers that fill it; our windows always run their CWnd's procedure.
struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    void* hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCWSTR lpszMenuName = nullptr;
    LPCWSTR lpszClassName = nullptr;
};
using LPWNDCLASS = WNDCLASS*;

// The reflected WM_CTLCOLOR's record (lParam of WM_REFLECT_BASE + WM_CTLCOLOR).
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC = nullptr;
    UINT nCtlType = 0;
};
