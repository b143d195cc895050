/*
 * Paints each row from the pattern index held as the item's data, with 0 standing in for a null
 * draw request, and sets only the item width.
 */
#include "controls/CPatternListBox.h"

#include "controls/DrawPickerItem.h"
#include "controls/PaintPatternRect.h"

IMPLEMENT_DYNAMIC(CPatternListBox, CListBox)

void CPatternListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    const int nPattern = int(lpDIS ? lpDIS->itemData : 0);
    DrawPickerItem(lpDIS, [nPattern](CDC* pDC, const CRect& rc) {
        PaintPatternRect(pDC, rc, RGB(0, 0, 0), RGB(255, 255, 255), nPattern);
    });
}

void CPatternListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    if (lpMIS)
        lpMIS->itemWidth = 40;
}
