#pragma once
// The item drawing the picker lists share (patterns, line types, colours), by the item action:
// the whole item draws its entry inset by 8 and 4 pixels, then the selection frame (inset 4, 1)
// and the focus frame (inset 6, 2); a selection change draws the selection frame only, a focus
// change the focus frame only. A frame that no longer applies is painted in the window colour.
#include "framework/core/CRect.h"
#include "framework/wnd/WndStructs.h"

#include <functional>

class CDC;

// The window colour that clears a frame.
constexpr COLORREF kPickerWindowColor = 0x00FFFFFF;
// The focus frame's colour.
constexpr COLORREF kPickerFocusColor = 0x00C0C0C0;

void DrawPickerItem(LPDRAWITEMSTRUCT lpDIS, const std::function<void(CDC*, const CRect&)>& drawEntry);
