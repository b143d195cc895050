#pragma once
// The program's string table: resource ids to their Traditional-Chinese texts. Install() makes
// it the table CString::LoadString and the framework read.
#include "framework/core/WinTypes.h"

class StringResources {
public:
    static void Install();
    // The text of id, or null when the table has none.
    static const char16_t* Lookup(UINT id);

    // The document template's resource id (its document string names the window title, the
    // file type id and the file type name).
    static constexpr UINT IDR_MAINFRAME = 128;
};
