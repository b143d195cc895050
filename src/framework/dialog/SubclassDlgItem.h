#pragma once
// Puts the object wnd (a control class of the program) in place of the dialog control nID of
// pParent: the control is recreated as wnd's class at the same place, z order, id, style,
// ex-style, text, font, visibility and enabled state, and keeps the focus if it had it. The
// old control's window ends (a template's control object deletes itself). FALSE when pParent
// has no such control, when wnd already has a window, or when the new window failed.
#include "framework/core/WinTypes.h"

class CWnd;

BOOL AfxSubclassDlgItem(CWnd& wnd, UINT nID, CWnd* pParent);
