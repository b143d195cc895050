#pragma once
// The program's 38 fill-pattern bitmaps, resource ids 228 to 265: each is 8 rows of 8 pixels,
// one byte a row from the top, bit 7 the leftmost pixel, a set bit the foreground colour.
#include "framework/core/WinTypes.h"

constexpr int FILL_PATTERN_FIRST_ID = 228;
constexpr int FILL_PATTERN_LAST_ID = 265;
constexpr int FILL_PATTERN_COUNT = FILL_PATTERN_LAST_ID - FILL_PATTERN_FIRST_ID + 1;

// The 8 row bytes of pattern nResourceId, or null for an id outside 228..265.
const BYTE* FillPatternBits(int nResourceId);
