#pragma once
// The face shared by the colour and cursor buttons: button-face fill, raised or pressed
// edges, the separator and the drop arrow at the right.
#include "framework/core/CRect.h"
#include "framework/core/WinTypes.h"

class CDC;

constexpr COLORREF kDropButtonFace = RGB(240, 240, 240);
constexpr COLORREF kDropButtonGrey = RGB(128, 128, 128);
constexpr COLORREF kDropButtonText = RGB(0, 0, 0);

// Fills item with the face, draws the edges for the item state (ODS_SELECTED: pressed), the
// separator and the arrow (grey with white pixels for ODS_DISABLED). Returns the rectangle the
// content is drawn in: item itself, or shifted one pixel right and down when pressed.
CRect DrawDropButtonFace(CDC* pDC, const CRect& item, UINT itemState);
// The swatch area of the content rectangle: (L + 5, T + 4) to (R - 15, B - 3).
CRect DropButtonSwatch(const CRect& content);
