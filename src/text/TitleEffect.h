#pragma once
// The effect of a word-art title: outline, shadow, extrusion or backing, and the fill's
// gradient, stored raw (13 32-bit fields); and the 30 named effects the title dialog lists.
#include "framework/core/WinTypes.h"

#include <cstdint>

struct TitleEffect {
    int32_t nOutline = 0;         // nonzero: the outline pen is drawn
    int32_t nShadowKind = 0;      // 0 none, 1 shadow, 2 3-D extrusion, 3 backing
    int32_t nApplied = 0;         // 1 once applied from the dialog
    int32_t crOutline = 0;
    int32_t nShadowDx = 0;        // outline units, computed when the outline is built
    int32_t nShadowDy = 0;
    int32_t nShadowPosition = 0;  // 0 lower right, 1 lower left, 2 upper right, 3 upper left
    int32_t crShadow = 0;         // also the extrusion and backing colour
    int32_t nGradientMode = 0;    // 0 solid, 1 top to bottom, 2 left to right, 3 radial
    int32_t crGradient1 = 0;
    int32_t crGradient2 = 0;
    int32_t nSteps = 0;           // the screen step count when applied or read
    int32_t nThreeColour = 0;     // gradients run fill colour, colour 1, colour 2
};
static_assert(sizeof(TitleEffect) == 52);

// The custom effect's place among the named effects.
inline constexpr int kCustomTitleEffect = 17;

inline constexpr TitleEffect kTitleEffectPresets[30] = {
    {0, 0, 1, 0x0, 0, 0, 0, 0x808080, 0, 0xFF00, 0xFF, 0, 0}, // 0 "正體" (33012)
    {1, 0, 1, 0x0, 0, 0, 0, 0x808080, 0, 0xFF00, 0xFF, 0, 0}, // 1 "中空" (33013)
    {1, 1, 1, 0x0, 0, 0, 0, 0x0, 0, 0xFF00, 0xFF, 0, 0}, // 2 "陰影右下" (33014)
    {1, 1, 1, 0x0, 0, 0, 1, 0x0, 0, 0xFF00, 0xFF, 0, 0}, // 3 "陰影左下" (33015)
    {1, 1, 1, 0x0, 0, 0, 2, 0x0, 0, 0xFF00, 0xFF, 0, 0}, // 4 "陰影右上" (33016)
    {1, 1, 1, 0x0, 0, 0, 3, 0x0, 0, 0xFF00, 0xFF, 0, 0}, // 5 "陰影左上" (33017)
    {1, 0, 1, 0x0, 0, 0, 0, 0x808080, 1, 0xFF0000, 0xFF, 0, 0}, // 6 "向下漸層1" (33018)
    {1, 0, 1, 0x0, 0, 0, 0, 0x808080, 3, 0xFF00, 0xFF, 0, 0}, // 7 "放射狀漸層1" (33019)
    {1, 0, 1, 0x0, 0, 0, 0, 0x808080, 1, 0xFF0000, 0xC0C0C0, 0, 1}, // 8 "向下漸層2" (33020)
    {1, 0, 1, 0x0, 0, 0, 0, 0x808080, 3, 0xFF00, 0xC0C0C0, 0, 1}, // 9 "放射狀漸層2" (33021)
    {1, 1, 1, 0x0, 0, 0, 0, 0x0, 1, 0xFF0000, 0xFF, 0, 0}, // 10 "陰影+漸層1" (33022)
    {1, 1, 1, 0x0, 0, 0, 1, 0x0, 3, 0xFF00, 0xFF, 0, 0}, // 11 "陰影+漸層2" (33023)
    {1, 1, 1, 0x0, 0, 0, 2, 0x0, 1, 0xFF0000, 0xC0C0C0, 0, 1}, // 12 "陰影+漸層3" (33024)
    {1, 1, 1, 0x0, 0, 0, 3, 0x0, 3, 0xFF00, 0xC0C0C0, 0, 1}, // 13 "陰影+漸層4" (33025)
    {1, 1, 1, 0xFF0000, 0, 0, 0, 0x808080, 3, 0xFF00, 0xC0C0C0, 0, 0}, // 14 "陰影+漸層5" (33026)
    {1, 2, 1, 0xFF, 0, 0, 0, 0x808080, 1, 0xFF00, 0xC0C0C0, 0, 0}, // 15 "立體+漸層1" (33027)
    {1, 2, 1, 0xFFFF, 0, 0, 0, 0x808080, 3, 0xFF, 0xC0C0C0, 0, 0}, // 16 "立體+漸層2" (33028)
    {0, 0, 1, 0x0, 0, 0, 0, 0x808080, 0, 0xFF00, 0xFF, 0, 0}, // 17 "自定效果" (33234)
    {1, 0, 1, 0x0, 0, 0, 0, 0x808080, 1, 0xFFFF, 0xC0C0C0, 0, 0}, // 18 "向下漸層3" (33029)
    {1, 0, 1, 0x0, 0, 0, 0, 0x808080, 1, 0xFFFFFF, 0xFF, 0, 1}, // 19 "向下漸層4" (33030)
    {1, 0, 1, 0x0, 0, 0, 0, 0x808080, 1, 0xFFFF, 0xFF00, 0, 1}, // 20 "向下漸層5" (33031)
    {1, 0, 1, 0x0, 0, 0, 0, 0x808080, 3, 0xFFFF, 0xC0C0C0, 0, 0}, // 21 "放射狀漸層3" (33032)
    {1, 0, 1, 0x0, 0, 0, 0, 0x808080, 3, 0xFFFF00, 0xC0C0C0, 0, 0}, // 22 "放射狀漸層4" (33033)
    {1, 0, 1, 0x0, 0, 0, 0, 0x808080, 3, 0xFFFF, 0xFFFFFF, 0, 1}, // 23 "放射狀漸層5" (33034)
    {1, 1, 1, 0x0, 0, 0, 1, 0x0, 2, 0xFFFF, 0xC0C0C0, 0, 0}, // 24 "陰影+漸層6" (33035)
    {1, 1, 1, 0x0, 0, 0, 2, 0x0, 1, 0xFFFF00, 0xC0C0C0, 0, 0}, // 25 "陰影+漸層7" (33036)
    {1, 1, 1, 0x0, 0, 0, 3, 0x0, 2, 0xFFFF00, 0xFFFF, 0, 1}, // 26 "陰影+漸層8" (33037)
    {1, 2, 1, 0x0, 0, 0, 0, 0x808080, 1, 0xFFFF, 0xC0C0C0, 0, 0}, // 27 "立體+漸層3" (33038)
    {1, 2, 1, 0xFFFFFF, 0, 0, 0, 0x808080, 1, 0xFFFFFF, 0xC0C0C0, 0, 0}, // 28 "立體+漸層4" (33039)
    {1, 2, 1, 0x0, 0, 0, 0, 0x808080, 2, 0xFFFF00, 0xC0C0C0, 0, 0}, // 29 "立體+漸層5" (33040)
};
