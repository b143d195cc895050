#pragma once
// Registered window classes: a class name (compared without regard to case) gives the class
// styles (CS_DBLCLKS, CS_HREDRAW ...), the cursor shown over the client area and the brush
// that erases the background. "AfxWnd" and "AfxFrameOrView" are registered from the start;
// the control layer registers its own classes ("Button", "Edit" ...). UI thread.
#include "framework/wnd/WndStructs.h"

#include <QString>

struct WindowClassInfo {
    QString name;
    UINT style = 0;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    HICON hIcon = nullptr;
    ATOM atom = 0;
};

class WindowClassRegistry {
public:
    // 0 when the name is empty or already registered with different values.
    static ATOM Register(const WNDCLASS& wc);
    // Null for an unknown class.
    static const WindowClassInfo* Find(const QString& name);
    static const WindowClassInfo* Find(ATOM atom);
    // A class name made from the values (the same values give the same name), registered.
    // The text stays valid for the rest of the run.
    static LPCTSTR RegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon);
    static BOOL Unregister(const QString& name);
};

ATOM RegisterClass(const WNDCLASS* lpWndClass);
BOOL UnregisterClass(LPCTSTR lpClassName, void* hInstance = nullptr);
BOOL GetClassInfo(void* hInstance, LPCTSTR lpClassName, WNDCLASS* lpWndClass);
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
// Registers the class lpszName with the style, the arrow cursor and the background brush (which
// the caller keeps alive), unless a class of that name exists already. TRUE when it exists now.
BOOL RegisterClassOnce(LPCTSTR lpszName, UINT nStyle, HBRUSH hbrBackground);
