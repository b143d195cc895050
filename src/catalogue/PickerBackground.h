#pragma once
// The background the picture pickers paint: the application's pattern picture tiled over the
// client area, framed by three one-pixel lines inward from the edge (light grey, light grey,
// white).
class CDC;
class CWnd;

void PaintPickerBackground(CWnd* pWnd, CDC* pDC);
