/*
 * Paints a picker's tiled and framed background and cuts pieces out of a background picture for
 * lists lying over it.
 */
#include "catalogue/PickerBackground.h"

#include "settings/CSkinPictures.h"
#include "controls/DibHelpers.h"
#include "framework/core/CRect.h"
#include "framework/dc/CDC.h"
#include "framework/wnd/CWnd.h"

void PaintPickerBackground(CWnd* pWnd, CDC* pDC)
{
    if (!pWnd || !pDC)
        return;
    CRect rc;
    pWnd->GetClientRect(&rc);
    CSkinPictures* pSkin = CSkinPictures::Get();
    // Tiling comes before the frame, which it would otherwise cover.
    if (pSkin && pSkin->m_hPatternDib)
        TileDIB(pDC, &rc, pSkin->m_hPatternDib, nullptr);
    const COLORREF frames[] = {RGB(192, 192, 192), RGB(192, 192, 192), RGB(255, 255, 255)};
    // Each pass shrinks the rectangle after drawing, so the white line lands two pixels in from
    // the edge.
    for (const COLORREF colour : frames) {
        pDC->Draw3dRect(&rc, colour, colour);
        rc.DeflateRect(1, 1);
    }
}

KitBitmap BackgroundPiece(const KitBitmap* pBackground, const CRect& rc)
{
    KitBitmap piece;
    if (!pBackground || !pBackground->IsAllocated() || rc.IsRectEmpty())
        return piece;
    piece.image = pBackground->image.copy(rc.left, rc.top, rc.Width(), rc.Height());
    piece.nBitsPerPixel = 24;
    return piece;
}
