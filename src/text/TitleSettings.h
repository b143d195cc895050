#pragma once
// What the title dialog applies to a title: the text, font, fill colour, the shape (warp
// style) and the named effect, and the custom effect's values, used when the named effect is
// the custom one.
#include "framework/core/GdiRecords.h"
#include "framework/strings/CString.h"

struct TitleSettings {
    CString strText;
    LOGFONTW logFont{};
    COLORREF crFill = 0;
    int nPreset = 0;            // the named effect (17 the custom one)
    int nWarpStyle = 0;
    // The custom effect.
    int bOutline = 0;
    COLORREF crOutline = 0;
    int nShadowKind = 0;        // 0 none, 1 shadow, 2 3-D, 3 backing
    int nShadowPosition = 0;
    COLORREF crShadow = 0;
    int nGradientMode = 0;      // 0 none, 1 top to bottom, 2 left to right, 3 inside out
    COLORREF crGradient1 = 0;
    COLORREF crGradient2 = 0;
    int bThreeColour = 0;
};
