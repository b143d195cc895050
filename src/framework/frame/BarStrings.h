#pragma once
// The two parts of a command's string in the string table, "status text\ntip": the status
// text shown in the message pane while the command's item is under the mouse, and the tip.
#include "framework/strings/CString.h"

namespace barstrings {

// The text before the first "\n" (all of it without one); empty when the id has no string.
// The idle message (AFX_IDS_IDLEMESSAGE) is "就緒" when the table has none.
CString MessageText(UINT nID);
// The text after the first "\n"; empty when there is none.
CString TipText(UINT nID);

} // namespace barstrings
