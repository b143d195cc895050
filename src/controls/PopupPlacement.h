#pragma once
// Where a caption-less popup opens below its owner button: right under the owner's left and
// bottom window edges; above the owner when it would reach lower than 20 pixels from the
// screen's bottom; shifted left when it would run past the screen's right edge.
#include "framework/core/CRect.h"
#include "framework/core/CSize.h"

class CWnd;

// All in screen pixels; returns the popup's window rectangle.
CRect PlacePopupBelow(const CSize& popupSize, const CRect& ownerRect, const CSize& screenSize);
// The primary screen's size in pixels.
CSize PopupScreenSize();
// The child window of pParent whose window rectangle holds the screen point (the topmost one,
// hidden and disabled children included), or null.
CWnd* ChildAtScreenPoint(CWnd* pParent, const CPoint& screenPoint);
