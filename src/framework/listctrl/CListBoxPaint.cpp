/*
 * Paints the list box, either a whole update region from paint or a single item at once from
 * RedrawItemNow. Both go through drawItem, which hands owner-drawn items to the owner as
 * WM_DRAWITEM and draws the others itself. Backgrounds use the brush the owner returns for
 * WM_CTLCOLORLISTBOX, with the window colour as the fallback.
 */
#include "framework/listctrl/CListBox.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/listctrl/ControlColors.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/WinApi.h"

namespace {

using ControlColors::kGrayText;
using ControlColors::kHighlight;
using ControlColors::kHighlightText;
using ControlColors::kWindow;
using ControlColors::kWindowText;

} // namespace

// ---- drawing ---------------------------------------------------------------------------------------------

HBRUSH CListBox::backgroundBrush(CDC* pDC)
{
    CWnd* pOwner = owner();
    if (!pOwner)
        return nullptr;
    return reinterpret_cast<HBRUSH>(
        pOwner->SendMessage(WM_CTLCOLORLISTBOX, WPARAM(pDC->GetSafeHdc()), LPARAM(m_hWnd.toParam())));
}

// The brush belongs to the owner, so it is only wrapped for the fill and not deleted here.
void CListBox::paintBackground(CDC* pDC, const CRect& rc)
{
    if (rc.IsRectEmpty())
        return;
    if (HBRUSH hbr = backgroundBrush(pDC))
        pDC->FillRect(&rc, CBrush::FromHandle(hbr));
    else
        pDC->FillSolidRect(&rc, kWindow);
}

// An empty list may call this with index 0 to show focus; any other index outside the items is
// ignored. Each path after SaveDC must reach a RestoreDC, or the clip, font and colours set here
// would leak into the next item.
void CListBox::drawItem(CDC* pDC, int nIndex, const CRect& rc, UINT nAction)
{
    const bool empty = m_items.empty();
    if (!empty && (nIndex < 0 || nIndex >= int(m_items.size())))
        return;
    const bool selected = !empty && m_items[size_t(nIndex)].selected;
    // A combo box's shown list follows the mouse with its selection, which is also its focus item.
    const bool focus = m_pCombo ? (selected && IsWindowVisible()) : (m_hasFocus && nIndex == m_caret);
    const bool enabled = IsWindowEnabled();
    const int saved = pDC->SaveDC();
    CRect clip;
    GetClientRect(&clip);
    // An item may reach past the client area, so drawing is held to the part of its rectangle
    // inside it.
    clip.IntersectRect(clip, rc);
    pDC->IntersectClipRect(&clip);
    if (IsOwnerDraw()) {
        // With no items the owner is only asked to draw focus, and sees itemID -1 with item data
        // 0.
        if (empty && !(nAction & ODA_FOCUS)) {
            pDC->RestoreDC(saved);
            return;
        }
        DRAWITEMSTRUCT dis;
        dis.CtlType = ctlType();
        dis.CtlID = ctlId();
        dis.itemID = empty ? UINT(-1) : UINT(nIndex);
        dis.itemAction = nAction;
        dis.itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = ctlHwnd();
        dis.hDC = pDC->GetSafeHdc();
        dis.rcItem = rc;
        dis.itemData = empty ? 0 : m_items[size_t(nIndex)].data;
        // The owner does all the drawing, focus included, by way of ODS_FOCUS; the return below
        // skips the list's own DrawFocusRect.
        sendToOwner(WM_DRAWITEM, dis.CtlID, LPARAM(&dis));
        pDC->RestoreDC(saved);
        return;
    }
    if (!empty) {
        selectFont(pDC);
        const COLORREF bk = selected ? kHighlight : kWindow;
        const COLORREF fg = !enabled ? kGrayText : selected ? kHighlightText : kWindowText;
        if (!selected) {
            paintBackground(pDC, rc);
        } else {
            pDC->FillSolidRect(&rc, bk);
        }
        // Set after the background, because asking for the brush hands this DC to the owner, which
        // may change its mode and colours.
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(fg);
        const QString& text = m_items[size_t(nIndex)].text;
        if (GetStyle() & LBS_USETABSTOPS)
            pDC->TabbedTextOut(rc.left + 1, rc.top, text, 0, nullptr, rc.left + 1);
        else
            pDC->ExtTextOut(rc.left + 1, rc.top, ETO_CLIPPED, &rc, text, nullptr);
    }
    if (focus)
        pDC->DrawFocusRect(&rc);
    pDC->RestoreDC(saved);
}

// Draws straight to the window without waiting for a paint message. Nothing is drawn while the
// window is missing or hidden, LBS_NOREDRAW is set, or the item lies outside the client area.
void CListBox::RedrawItemNow(int nIndex, UINT nAction)
{
    if (!m_hWnd || !IsWindowVisible() || (GetStyle() & LBS_NOREDRAW))
        return;
    CRect rc;
    if (!itemRect(nIndex, rc))
        return;
    CRect client, vis;
    GetClientRect(&client);
    if (!vis.IntersectRect(client, rc))
        return;
    CClientDC dc(this);
    drawItem(&dc, nIndex, rc, nAction);
}

void CListBox::paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const QRegion& region = dc.GetPaintRegion();
    const int count = int(m_items.size());
    QRegion rest = region;
    if (count == 0) {
        paintBackground(&dc, client);
        // An empty focused list shows its focus rectangle on the first row.
        if (m_hasFocus) {
            CRect rc;
            itemRect(0, rc);
            drawItem(&dc, 0, rc, ODA_FOCUS);
        }
        return;
    }
    for (int i = m_top; i < count; ++i) {
        CRect rc;
        itemRect(i, rc);
        // Rows run downwards in a single column, so the first one below the client area ends the
        // loop. In a multicolumn list the next item may start a new column at the top, and only
        // the right edge ends it.
        if (rc.top >= client.bottom && !(GetStyle() & LBS_MULTICOLUMN))
            break;
        if (rc.left >= client.right)
            break;
        const QRect qr(rc.left, rc.top, rc.Width(), rc.Height());
        if (!region.intersects(qr))
            continue;
        drawItem(&dc, i, rc, ODA_DRAWENTIRE);
        // Removing each drawn item means its pixels aren't erased first, which avoids flicker.
        // QRect's right and bottom are inclusive, so the loop below adds 1 to get back to CRect's
        // exclusive edges.
        rest -= qr;
    }
    // What the items leave uncovered takes the background.
    for (const QRect& r : rest)
        paintBackground(&dc, CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
}
