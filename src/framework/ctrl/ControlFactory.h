#pragma once
// Controls by window-class name: "Button", "Edit", "Static", "ScrollBar", "msctls_trackbar32",
// "msctls_progress32", "msctls_updown32", "tooltips_class32", and whatever other control
// folders register. A dialog template names its controls by these names; Make gives the C++
// object of the class (CButton for "Button" ...), which deletes itself when its window ends.
#include "framework/wnd/CWnd.h"

#include <QString>

class ControlFactory {
public:
    using MakeFn = CWnd* (*)();

    // Registers the window class (with its class styles and cursor) and how to make its
    // object. A name registered again gets the new function.
    static void Register(const WNDCLASS& wc, MakeFn make);
    // A new object of the class (compared without regard to case) that deletes itself when
    // its window is destroyed or its creation fails; null for an unknown class.
    static CWnd* Make(const QString& className);
    // Make and Create as a child of pParent at rect (pParent's client coordinates). Null when
    // the class is unknown or the creation failed (the object is gone then).
    static CWnd* CreateControl(const QString& className, const CString& text, DWORD dwStyle, const RECT& rect,
                               CWnd* pParent, UINT nID, DWORD dwExStyle = 0);
    // Registers this folder's classes (done by the controls' Create and by Make).
    static void RegisterBuiltins();
};
