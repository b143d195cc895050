/*
 * Paints an owner-drawn list of colour swatches from a fixed table of 16. DrawItem decides by the
 * requested action what to repaint: an entire draw goes through the virtual DrawColorEntry to
 * PaintEntry and then adds both frames, while a selection or focus change redraws just its own
 * frame. The item data carries the table index, so no strings are involved.
 */
#include "controls/CColorComboBox.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "resources/PickerResources.h"

IMPLEMENT_DYNAMIC(CColorComboBox, CComboBox)

namespace {

constexpr COLORREF kTable[16] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),   RGB(128, 0, 128),
    RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};
constexpr COLORREF kWindow = RGB(255, 255, 255);

// Negative dx and dy shrink rc, which is a copy, so the caller's rectangle is unchanged.
void frame(CDC* pDC, CRect rc, int dx, int dy, COLORREF clr)
{
    rc.InflateRect(dx, dy);
    CBrush brush(clr);
    pDC->FrameRect(&rc, &brush);
}

} // namespace

bool CColorComboBox::TableColor(DWORD_PTR value, COLORREF& clr)
{
    // The value is unsigned, so this one test keeps the index inside kTable; clr is left untouched
    // on failure.
    if (value >= 16)
        return false;
    clr = kTable[value];
    return true;
}

void CColorComboBox::PaintEntry(CDC* pDC, const CRect& rc, DWORD_PTR value, DWORD_PTR otherEntry,
                                const COLORREF* table)
{
    if (value == otherEntry) {
        CString text;
        text.LoadString(IDS_OTHER_COLOURS);
        CRect r = rc;
        pDC->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        return;
    }
    // Must come before the table lookup: with otherEntry 16, just 0 to 15 reach table[value].
    if (value > otherEntry)
        return; // not a value of the list
    CBrush brush(table[value]);
    pDC->FillRect(&rc, &brush);
}

void CColorComboBox::DrawColorEntry(LPDRAWITEMSTRUCT lpDrawItemStruct, int dx, int dy)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rc(lpDrawItemStruct->rcItem);
    rc.InflateRect(dx, dy);
    PaintEntry(pDC, rc, lpDrawItemStruct->itemData, 16, kTable);
}

void CColorComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const CRect item(lpDrawItemStruct->rcItem);
    const UINT state = lpDrawItemStruct->itemState;
    // An item ID of -1 means there is no item, as in an empty list; the frames are still drawn
    // then.
    const bool hasItem = lpDrawItemStruct->itemID != UINT(-1);
    // Without the state the frame is drawn in the window colour, which erases an earlier one.
    const COLORREF selection = (state & ODS_SELECTED) ? RGB(0, 0, 0) : kWindow;
    const COLORREF focus = (state & ODS_FOCUS) ? RGB(192, 192, 192) : kWindow;
    switch (lpDrawItemStruct->itemAction) {
    case ODA_DRAWENTIRE:
        if (hasItem)
            DrawColorEntry(lpDrawItemStruct, -8, -4);
        // The insets nest without touching: in a 100 by 20 item the selection frame is 92 by 18,
        // the focus frame 88 by 16 and the swatch 84 by 12.
        frame(pDC, item, -4, -1, selection);
        frame(pDC, item, -6, -2, focus);
        break;
    case ODA_SELECT:
        frame(pDC, item, -4, -1, selection);
        break;
    case ODA_FOCUS:
        frame(pDC, item, -6, -2, focus);
        break;
    default:
        break;
    }
}

void CColorComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct)
        lpMeasureItemStruct->itemHeight = kItemHeight;
}
