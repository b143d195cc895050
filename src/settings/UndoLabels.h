#pragma once
// The undo labels of the editing commands (LoadUndoNames fills them from the string table).
#include "framework/strings/CString.h"

extern CString g_strUndoZOrder;
extern CString g_strUndoResize;
extern CString g_strUndoMoveResize;
extern CString g_strUndoRotate;
extern CString g_strUndoMirror;
extern CString g_strUndoShading;
extern CString g_strUndoYearMonth;
extern CString g_strUndoCrop;
// Loads the eight labels: strings 33168 to 33174 and 62460, in the order above. An id the
// table does not know leaves its label empty.
void LoadUndoNames();
