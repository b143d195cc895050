#pragma once
// The window class of a drawn control: registered under its name with its class styles and the
// arrow cursor, so that dialog templates and ControlFactory make it by name; an object made so
// deletes itself with its window.
#include "framework/ctrl/ControlFactory.h"
#include "framework/dialog/AutoDeleteWnd.h"

class ControlClass {
public:
    template <class T>
    static void Register(LPCWSTR lpszName, UINT nStyle)
    {
        ControlFactory::Register(Describe(lpszName, nStyle), []() -> CWnd* { return new AutoDeleteWnd<T>; });
    }
    // The class record: name, class styles and the arrow cursor.
    static WNDCLASS Describe(LPCWSTR lpszName, UINT nStyle);
};
