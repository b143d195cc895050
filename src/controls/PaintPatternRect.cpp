/*
 * Paints one cell: looks the index up in g_FillPatterns, fills with a temporary 8 by 8 pattern
 * brush or with white, then frames it.
 */
#include "controls/PaintPatternRect.h"

#include "controls/FillPatterns.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "resources/FillPatternBitmaps.h"

void PaintPatternRect(CDC* pDC, const CRect& rect, COLORREF crFore, COLORREF crBack, int nPattern)
{
    if (!pDC)
        return;
    const BYTE* pRows = nullptr;
    if (nPattern >= 0 && nPattern < FILL_PATTERN_ENTRIES && g_FillPatterns[nPattern].nKind == 3)
        pRows = FillPatternBits(g_FillPatterns[nPattern].nParam);
    if (pRows) {
        // As a monochrome bitmap: foreground pixels are its 0 bits, which a pattern brush paints
        // in the text colour; rows are padded to 16 bits.
        BYTE mono[16] = {};
        // A row byte 0xF0 (left four pixels foreground) is stored as 0x0F; row 3 goes to mono[6],
        // and mono[7] stays 0 as padding.
        for (int row = 0; row < 8; ++row)
            mono[row * 2] = BYTE(~pRows[row]);
        CBitmap bitmap;
        bitmap.CreateBitmap(8, 8, 1, 1, mono);
        CBrush brush;
        brush.CreatePatternBrush(&bitmap);
        // A monochrome pattern brush has no colours of its own and takes the DC's during the fill,
        // so both are set before FillRect.
        const COLORREF crOldText = pDC->SetTextColor(crFore);
        const COLORREF crOldBack = pDC->SetBkColor(crBack);
        pDC->FillRect(&rect, &brush);
        pDC->SetTextColor(crOldText);
        pDC->SetBkColor(crOldBack);
    } else {
        CBrush white(RGB(255, 255, 255));
        pDC->FillRect(&rect, &white);
    }
    pDC->FrameRect(&rect, CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
}
