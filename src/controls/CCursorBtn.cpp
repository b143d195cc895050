/*
 * Paints the button in layers: the shared drop-button face first, then a plain swatch unless
 * disabled, then the cursor set as the button's image. The face helper returns the content
 * rectangle that places the other two.
 */
#include "controls/CCursorBtn.h"

#include "controls/DropButtonFace.h"
#include "framework/cursor/CursorApi.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"

IMPLEMENT_DYNAMIC(CCursorBtn, CButton)

void CCursorBtn::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const UINT state = lpDrawItemStruct->itemState;
    const CRect content = DrawDropButtonFace(pDC, CRect(lpDrawItemStruct->rcItem), state);
    if (!(state & ODS_DISABLED)) {
        CBrush face(kDropButtonFace);
        CGdiObject* oldPen = pDC->SelectStockObject(NULL_PEN);
        CBrush* oldBrush = pDC->SelectObject(&face);
        const CRect rc = DropButtonSwatch(content);
        pDC->Rectangle(&rc);
        // The old brush goes back before the local one is destroyed at the end of this block.
        pDC->SelectObject(oldBrush);
        pDC->SelectObject(oldPen);
    }
    const auto hCursor = reinterpret_cast<HCURSOR>(SendMessage(BM_GETIMAGE, IMAGE_CURSOR));
    // The cursor is drawn in the disabled state too, and its handle is not destroyed here.
    if (hCursor)
        DrawIcon(pDC, content.left, content.top, hCursor);
}
