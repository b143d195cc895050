/*
 * Draws one owner-drawn list item as an entry with two nested frames around it. DrawPickerItem
 * picks the parts to draw from the action bits, and both frame helpers end in frame, which insets
 * the item rectangle and outlines it.
 */
#include "controls/DrawPickerItem.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/wnd/WinMessages.h"

namespace {

void frame(CDC* pDC, CRect rc, int dx, int dy, COLORREF cr)
{
    rc.InflateRect(dx, dy);
    CBrush brush(cr);
    pDC->FrameRect(&rc, &brush);
}

void selectionFrame(CDC* pDC, const DRAWITEMSTRUCT& dis)
{
    frame(pDC, CRect(dis.rcItem), -4, -1, (dis.itemState & ODS_SELECTED) ? RGB(0, 0, 0) : kPickerWindowColor);
}

void focusFrame(CDC* pDC, const DRAWITEMSTRUCT& dis)
{
    frame(pDC, CRect(dis.rcItem), -6, -2, (dis.itemState & ODS_FOCUS) ? kPickerFocusColor : kPickerWindowColor);
}

} // namespace

void DrawPickerItem(LPDRAWITEMSTRUCT lpDIS, const std::function<void(CDC*, const CRect&)>& drawEntry)
{
    if (!lpDIS)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (!pDC)
        return;
    // A whole draw ends here, since it has painted both frames already. In an item 40 by 20 the
    // entry gets (8, 4) to (32, 16), the focus frame (6, 2) to (34, 18) and the selection frame
    // (4, 1) to (36, 19), so a frame can change without the others being redrawn.
    if (lpDIS->itemAction & ODA_DRAWENTIRE) {
        CRect entry(lpDIS->rcItem);
        entry.InflateRect(-8, -4);
        if (drawEntry)
            drawEntry(pDC, entry);
        selectionFrame(pDC, *lpDIS);
        focusFrame(pDC, *lpDIS);
        return;
    }
    if (lpDIS->itemAction & ODA_SELECT)
        selectionFrame(pDC, *lpDIS);
    if (lpDIS->itemAction & ODA_FOCUS)
        focusFrame(pDC, *lpDIS);
}
