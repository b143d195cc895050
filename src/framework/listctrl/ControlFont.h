#pragma once
// The font a control draws and measures with: the one WM_SETFONT gave it, else the dialog font.
#include "framework/dc/GdiConst.h"

class CDC;
class CWnd;

class ControlFont {
public:
    static HGDIOBJ Of(const CWnd* pWnd);
    static void Select(CDC* pDC, const CWnd* pWnd);
    // The height of a line of text in the control's font.
    static int TextHeight(const CWnd* pWnd);
};
