#pragma once
// Style bits of text outlines and fonts: bold and italic choose or simulate the face;
// underline and strikeout add their bars.
namespace Gdiplus {

enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

} // namespace Gdiplus
