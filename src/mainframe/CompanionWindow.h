#pragma once
// The web-printing companion's window, named by its title: a window of the program itself or,
// where the desktop's window manager lists its windows, one of another program. Found, it is
// brought above the main window; one of another program is also kept above it (the window
// manager stacks it over the main window) until the exchange ends.
#include "framework/strings/CString.h"
#include "framework/wnd/DesktopWindowList.h"

class CWnd;

class CompanionWindow {
public:
    // Whether a top-level window with exactly this title exists.
    static bool Exists(const CString& title);
    // Raises the window of the title above pMain, and keeps one of another program above it.
    void BringAbove(const CString& title, CWnd* pMain);
    // Raises the window of the title to the top, without activating it.
    static void Raise(const CString& title);
    // Lets go of the window kept above the main window.
    void Release();

private:
    static CWnd* OwnWindow(const CString& title);
    DesktopWindowList::WindowId m_kept = 0;
    DesktopWindowList::WindowId m_owner = 0;
};
