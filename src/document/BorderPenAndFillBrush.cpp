#include "document/BorderPenAndFillBrush.h"

#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CPen.h"
#include "resources/FillPatternBitmaps.h"

#include <climits>

namespace {

constexpr UINT kNoBorderStyle = 5;
constexpr INT kScreenOnlyPenKind = 5;
constexpr int kPatternAllBack = 228;
constexpr int kPatternAllFore = 243;

CBrush* HollowBrush()
{
    auto* pBrush = new CBrush;
    const LOGBRUSH lb{BS_NULL, 0, 0};
    pBrush->CreateBrushIndirect(&lb);
    return pBrush;
}

} // namespace

CPen* CreateBorderPen(const BorderBlock& block, BOOL bPrinting)
{
    auto* pPen = new CPen;
    // A width read from a file may be any value; keep it within what the pen accepts.
    const int nWidth = block.pen.lopnWidth.x == INT_MIN ? INT_MAX : block.pen.lopnWidth.x;
    if (block.pen.lopnStyle == kNoBorderStyle || (block.nPenKind == kScreenOnlyPenKind && bPrinting))
        pPen->CreatePen(PS_NULL, nWidth, block.pen.lopnColor);
    else
        pPen->CreatePen(int(block.pen.lopnStyle | PS_INSIDEFRAME), nWidth, block.pen.lopnColor);
    return pPen;
}

CBrush* CreateFillBrush(const FillBlock& block)
{
    switch (block.nKind) {
    case 0:
        return new CBrush(block.crBack);
    case 2:
        // Only the six hatch styles; a stored value outside them gives no fill.
        if (block.nParam >= HS_HORIZONTAL && block.nParam <= HS_DIAGCROSS)
            return new CBrush(block.nParam, block.crFore);
        return HollowBrush();
    case 3: {
        if (block.nParam == kPatternAllBack)
            return new CBrush(block.crBack);
        if (block.nParam == kPatternAllFore)
            return new CBrush(block.crFore);
        const BYTE* pRows = FillPatternBits(block.nParam);
        if (!pRows)
            return HollowBrush(); // not one of the program's patterns
        // Monochrome rows padded to 16 bits. Foreground pixels become 0 bits, which a pattern
        // brush draws in the text colour (the fill's foreground); the rest take the background.
        BYTE bits[16];
        for (int row = 0; row < 8; ++row) {
            bits[row * 2] = BYTE(~pRows[row]);
            bits[row * 2 + 1] = 0;
        }
        CBitmap bitmap;
        bitmap.CreateBitmap(8, 8, 1, 1, bits);
        auto* pBrush = new CBrush;
        pBrush->CreatePatternBrush(&bitmap);
        return pBrush;
    }
    default:
        return HollowBrush();
    }
}
