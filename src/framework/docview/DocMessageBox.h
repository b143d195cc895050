#pragma once
// How the document/view layer asks and tells the user things (the save prompt, open and save
// failures): the framework's message box (AfxMessageBox, which its own hook can answer), or
// a hook set here that answers instead.
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"

#include <functional>

class DocMessageBox {
public:
    // nType holds the MB_* buttons and icon; the answer is IDOK, IDYES, IDNO or IDCANCEL.
    using Hook = std::function<int(const CString& text, UINT nType)>;

    static constexpr UINT kOk = 0x0000;          // MB_OK
    static constexpr UINT kYesNoCancel = 0x0003; // MB_YESNOCANCEL
    static constexpr UINT kIconExclamation = 0x0030;

    // Replaces the message box (an empty hook restores it); returns the previous hook.
    static Hook SetHook(Hook hook);
    static int Show(const CString& text, UINT nType);
};
