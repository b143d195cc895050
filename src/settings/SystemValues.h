#pragma once
// A few values of the windowing system the rooms lay out and draw with.
#include "framework/cursor/CursorHandle.h"

extern int g_cxHScrollMin;       // 3 x the width of a vertical scroll bar
extern int g_cxScrollBar;        // the width of a vertical scroll bar
extern HCURSOR g_hCursorSizeWE;
extern HCURSOR g_hCursorSizeNS;
