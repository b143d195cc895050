/*
 * Paints each row of an owner-drawn list as one picture, with the row's item data as the picture's
 * resource id. DrawItem passes a painting callback to DrawPickerItem, and MeasureItem sets the row
 * height.
 */
#include "controls/CArrowListBox.h"

#include "controls/DrawPickerItem.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"

IMPLEMENT_DYNAMIC(CArrowListBox, CListBox)

void CArrowListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // Taken out before the helper runs, so a null struct is handled here too and gives id 0.
    const UINT nBitmap = UINT(lpDIS ? lpDIS->itemData : 0);
    DrawPickerItem(lpDIS, [nBitmap](CDC* pDC, const CRect& rc) {
        // Loaded for this drawing only; an id that finds nothing leaves the cell as it is.
        const QImage picture = BitmapResources::Lookup(nBitmap);
        if (picture.isNull())
            return;
        const int nOldMode = pDC->SetStretchBltMode(WHITEONBLACK);
        pDC->StretchImage(rc.left, rc.top, rc.Width(), rc.Height(), picture, 0, 0, picture.width(),
                          picture.height(), SRCCOPY);
        pDC->SetStretchBltMode(nOldMode);
    });
}

void CArrowListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    if (lpMIS)
        lpMIS->itemHeight = 20;
}
