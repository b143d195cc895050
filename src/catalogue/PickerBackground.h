#pragma once
// The background the picture pickers paint: the application's pattern picture tiled over the
// client area, framed by three one-pixel lines inward from the edge (light grey, light grey,
// white).
#include "controls/KitBitmap.h"

class CDC;
class CRect;
class CWnd;

void PaintPickerBackground(CWnd* pWnd, CDC* pDC);

// The part rc of a chooser's background picture (24 bits a pixel; what lies outside the picture
// stays black), for the lists that paint over it; an empty picture without a background.
KitBitmap BackgroundPiece(const KitBitmap* pBackground, const CRect& rc);
