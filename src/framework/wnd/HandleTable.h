#pragma once
// Window handles. Every widget that takes part in the window layer gets an HWND, an id that
// is never reused while the program runs. The table maps the id to the widget and to the
// CWnd attached to it (the "permanent" object), and keeps the temporary CWnd objects that
// FromHandle makes for widgets without one. A handle whose widget was deleted is no longer
// found. UI thread only.
#include "framework/wnd/HWND.h"

#include <vector>

class CWnd;
class QWidget;

class HandleTable {
public:
    // The widget's handle, registering it on first use (null widget: null handle).
    static HWND Register(QWidget* pWidget);
    // The handle of a registered widget, or null.
    static HWND Find(const QWidget* pWidget);
    static QWidget* Widget(HWND hWnd);
    static bool IsValid(HWND hWnd);

    // The CWnd attached to the handle (null when none).
    static CWnd* Permanent(HWND hWnd);
    static void SetPermanent(HWND hWnd, CWnd* pWnd);
    // The temporary wrapper for a handle without a permanent CWnd, made on first use.
    static CWnd* Temporary(HWND hWnd);
    // Deletes the temporary wrappers (the idle loop calls this).
    static void DeleteTemporaries();
    // Forgets a handle (its widget is going away).
    static void Remove(HWND hWnd);

    // The nearest registered widget at or above pWidget, and its handle.
    static HWND FindAncestor(const QWidget* pWidget);
    // The windows one level below pWidget: registered descendants not inside another window.
    static void ChildWindows(const QWidget* pWidget, std::vector<HWND>& out);
    // The number of live handles (tests).
    static int Count();
};
