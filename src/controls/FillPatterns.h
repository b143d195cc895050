#pragma once
// The fill choices the pattern lists offer: entry 0 is no fill, entries 1 to 38 the pattern
// bitmaps 228 to 265 (see FillBlock).
#include "framework/core/WinTypes.h"

struct FillPatternEntry {
    int nKind;   // FillBlock kind: 1 none, 3 pattern picture
    int nParam;  // pattern bitmap id for kind 3
};

constexpr int FILL_PATTERN_ENTRIES = 39;
extern const FillPatternEntry g_FillPatterns[FILL_PATTERN_ENTRIES];
