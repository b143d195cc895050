#pragma once
// What the character-parts bar sends the active view when the user picks a part: the message
// kMessage with wParam pointing to this record and lParam to the part picture's path (a
// CString). Both live only during the send.
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"

struct CartoonPartRecord {
    static constexpr UINT kMessage = 1134;

    CString strCategory;  // the part's category key in the main profile
    int nPartType = -1;   // the part type: the source kind (20 to 49) of its pictures
};
