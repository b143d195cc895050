#pragma once
// One fill pattern of g_FillPatterns painted into a rectangle and framed in black: the pattern
// lists draw their cells with it and the shape dialog its sample.
#include "framework/core/CRect.h"
#include "framework/core/WinTypes.h"

class CDC;

// A pattern-picture entry paints the picture's foreground pixels in crFore and the others in
// crBack; any other entry (or an index outside the table) fills white. The DC's text and
// background colours are restored.
void PaintPatternRect(CDC* pDC, const CRect& rect, COLORREF crFore, COLORREF crBack, int nPattern);
