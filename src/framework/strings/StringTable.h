#pragma once
// The program's string table: resource ids to texts. The resources library installs its
// lookup at start-up; until then (and for ids it does not know) lookups find nothing.
#include "framework/core/WinTypes.h"

class StringTable {
public:
    // Returns the text of id (UTF-16, terminated, alive for the whole run) or null.
    using LookupFn = const char16_t* (*)(UINT id);

    // Installs the lookup (null removes it). Safe to call while other threads look up.
    static void Install(LookupFn lookup);
    static LookupFn Installed();
    // The text of id, or null when the id is unknown or no table is installed.
    static const char16_t* Lookup(UINT id);
};
