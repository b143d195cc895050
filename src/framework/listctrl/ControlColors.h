#pragma once
// The system colours the drawn list, combo, tree and tab controls paint with.
#include "framework/core/WinTypes.h"

namespace ControlColors {

inline constexpr COLORREF kWindow = RGB(255, 255, 255);
inline constexpr COLORREF kWindowText = RGB(0, 0, 0);
inline constexpr COLORREF kHighlight = RGB(0, 120, 215);
inline constexpr COLORREF kHighlightText = RGB(255, 255, 255);
// The selection of a control without the focus.
inline constexpr COLORREF kInactiveHighlight = RGB(204, 204, 204);
inline constexpr COLORREF kGrayText = RGB(109, 109, 109);
// Raised edges: face, light and highlight above, shadow and dark shadow below.
inline constexpr COLORREF kFace = RGB(240, 240, 240);
inline constexpr COLORREF kLight = RGB(227, 227, 227);
inline constexpr COLORREF kButtonHighlight = RGB(255, 255, 255);
inline constexpr COLORREF kShadow = RGB(160, 160, 160);
inline constexpr COLORREF kDarkShadow = RGB(105, 105, 105);

} // namespace ControlColors
