#pragma once
// The rulers' digit strip, bitmap resource 226: 64 x 7 pixels, the digits 0 to 9 side by
// side, digit d in the 5 x 7 cell at x = 5 * d (a 4-pixel glyph and one blank column), black
// on the rulers' light grey; the columns after the ten cells are grey.
#include "framework/core/WinTypes.h"

#include <QImage>

constexpr UINT IDB_RULER_DIGITS = 226;
constexpr int kRulerDigitWidth = 5;
constexpr int kRulerDigitHeight = 7;
constexpr int kRulerStripWidth = 64;

// The strip in 16-colour indexed form (a new image each call, always the same pixels).
QImage RulerDigitStrip();
