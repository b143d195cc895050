/*
 * Paints a drop-down list combo box from bitmaps, both the closed face and the list that belongs
 * to it. The list is a separate window, so its handle is learned from whichever comes first: a
 * colour query, a paint while dropped, or an item draw. OnPaint draws the face and, once the list
 * is known, the whole list through a second DC; DrawItem repaints single rows. Both share
 * DrawFrameEdges and the same text indent, so a change to one layout has to be made in the other.
 */
#include "controls/CBitComboBox.h"

#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"

IMPLEMENT_DYNAMIC(CBitComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CBitComboBox, CComboBox)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// Stretches the whole picture into the rectangle (nothing for an empty one).
void drawStretched(CDC* pDC, const QImage& picture, int x, int y, int cx, int cy)
{
    // A piece with no room left is skipped here, so callers can pass a computed width without
    // checking its sign.
    if (picture.isNull() || cx <= 0 || cy <= 0)
        return;
    pDC->StretchImage(x, y, cx, cy, picture, 0, 0, picture.width(), picture.height(), SRCCOPY);
}

void selectFontOf(CDC* pDC, CWnd* pWnd)
{
    if (!pWnd)
        return;
    // WM_GETFONT returns null for a window that uses the system font; the DC then keeps the font
    // it has.
    if (HFONT hFont = reinterpret_cast<HFONT>(pWnd->SendMessage(WM_GETFONT)))
        pDC->SelectObject(hFont);
}

} // namespace

BOOL CBitComboBox::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The two low bits hold the combo type and CBS_DROPDOWNLIST is 3, so a caller's CBS_SIMPLE (1)
    // or CBS_DROPDOWN (2) still ends up as a drop-down list.
    dwStyle = (dwStyle & ~DWORD(3)) | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
    if (!CComboBox::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    if (lpszText && *lpszText)
        SetWindowText(lpszText);
    return TRUE;
}

void CBitComboBox::SetFaceBitmaps(UINT nLeft, UINT nRight, UINT nMiddle)
{
    m_nFaceLeft = nLeft;
    m_nFaceRight = nRight;
    m_nFaceMiddle = nMiddle;
}

void CBitComboBox::SetFrameBitmaps(UINT nLeft, UINT nRight, UINT nTop, UINT nBottom)
{
    m_nFrameLeft = nLeft;
    m_nFrameRight = nRight;
    m_nFrameTop = nTop;
    m_nFrameBottom = nBottom;
}

void CBitComboBox::SetSelectedColors(COLORREF crBack, COLORREF crText)
{
    m_crSelectedBack = crBack;
    m_crSelectedText = crText;
}

void CBitComboBox::SetNormalColors(COLORREF crBack, COLORREF crText)
{
    m_crNormalBack = crBack;
    m_crNormalText = crText;
}

void CBitComboBox::LearnDropList(HWND hList)
{
    // The first handle wins; later calls change nothing until OnDestroy clears it.
    if (!m_listBox.m_hWnd && hList && hList != m_hWnd)
        m_listBox.m_hWnd = hList;
}

CWnd* CBitComboBox::DropList() const
{
    return m_listBox.m_hWnd ? CWnd::FromHandle(m_listBox.m_hWnd) : nullptr;
}

int CBitComboBox::FaceWidth(UINT nID) const
{
    return nID ? BitmapResources::Lookup(nID).width() : 0;
}

HBRUSH CBitComboBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_LISTBOX && pWnd)
        LearnDropList(pWnd->m_hWnd);
    // The CTLCOLOR kinds count from 0 in the order of the messages that start at
    // WM_CTLCOLORMSGBOX, so the sum restores the message: CTLCOLOR_LISTBOX is 2, and 0x0132 + 2 is
    // 0x0134, WM_CTLCOLORLISTBOX.
    return reinterpret_cast<HBRUSH>(
        DefWindowProc(WM_CTLCOLORMSGBOX + nCtlColor, WPARAM(pDC ? pDC->GetSafeHdc() : nullptr),
                      LPARAM(pWnd ? pWnd->m_hWnd.toParam() : 0)));
}

void CBitComboBox::OnDestroy()
{
    // The handle is only borrowed. Clearing it keeps later drawing away from a dead window and
    // lets LearnDropList accept a new list if the box is created again.
    m_listBox.m_hWnd = nullptr;
    CComboBox::OnDestroy();
}

void CBitComboBox::DrawFrameEdges(CDC* pDC, bool bLeft, bool bRight, bool bTop, bool bBottom) const
{
    CWnd* pList = DropList();
    if (!pList || !pDC)
        return;
    CRect rc;
    pList->GetClientRect(&rc);
    if (bLeft && m_nFrameLeft) {
        const QImage edge = BitmapResources::Lookup(m_nFrameLeft);
        drawStretched(pDC, edge, rc.left, rc.top, edge.width(), rc.Height());
    }
    if (bRight && m_nFrameRight) {
        const QImage edge = BitmapResources::Lookup(m_nFrameRight);
        // Side edges keep their own width and stretch in height: in a client area 120 wide, a 3
        // pixel edge starts at 117. Top and bottom edges do the reverse.
        drawStretched(pDC, edge, rc.right - edge.width(), rc.top, edge.width(), rc.Height());
    }
    if (bTop && m_nFrameTop) {
        const QImage edge = BitmapResources::Lookup(m_nFrameTop);
        drawStretched(pDC, edge, rc.left, rc.top, rc.Width(), edge.height());
    }
    if (bBottom && m_nFrameBottom) {
        const QImage edge = BitmapResources::Lookup(m_nFrameBottom);
        drawStretched(pDC, edge, rc.left, rc.bottom - edge.height(), rc.Width(), edge.height());
    }
}

void CBitComboBox::OnPaint()
{
    // The list reports itself to our parent rather than to us; learn it once it is shown.
    if (GetDroppedState())
        if (CListBox* pList = GetListBox())
            LearnDropList(pList->m_hWnd);

    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);

    // The face: left cap, right cap, stretched middle, each at its own height from the top.
    const QImage left = m_nFaceLeft ? BitmapResources::Lookup(m_nFaceLeft) : QImage();
    const QImage right = m_nFaceRight ? BitmapResources::Lookup(m_nFaceRight) : QImage();
    const QImage middle = m_nFaceMiddle ? BitmapResources::Lookup(m_nFaceMiddle) : QImage();
    const int cxLeft = left.isNull() ? 0 : left.width();
    const int cxRight = right.isNull() ? 0 : right.width();
    drawStretched(&dc, left, rc.left, rc.top, cxLeft, left.height());
    drawStretched(&dc, right, rc.right - cxRight, rc.top, cxRight, right.height());
    // The middle fills what the caps leave: 100 wide with caps of 4 and 18 gives 78 pixels from x
    // = 4.
    drawStretched(&dc, middle, rc.left + cxLeft, rc.top, rc.Width() - cxLeft - cxRight, middle.height());

    // The text field between the caps.
    CRect field(rc.left + cxLeft, rc.top + 3, rc.right - cxRight, rc.bottom - 5);
    // Must follow the middle piece, which it partly covers. In a box 22 high the field runs from 3
    // to 17, so the picture stays visible above and below.
    dc.FillSolidRect(&field, m_crNormalBack);
    CWnd* pList = DropList();
    // Until the list is known, the parent's font stands in for it.
    selectFontOf(&dc, pList ? pList : GetParent());
    dc.SetTextColor(m_crNormalText);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(GetWindowText(), &field, DT_SINGLELINE | DT_VCENTER);

    if (!pList)
        return;
    // The drop list through its own DC: background, frame, every item's text.
    CClientDC listDC(pList);
    CRect client;
    pList->GetClientRect(&client);
    // The fill erases the whole list, so the frame and the texts have to be drawn after it.
    listDC.FillSolidRect(&client, m_crNormalBack);
    DrawFrameEdges(&listDC, true, true, true, true);
    selectFontOf(&listDC, pList);
    listDC.SetTextColor(m_crNormalText);
    listDC.SetBkMode(TRANSPARENT);
    const int nCount = GetCount();
    for (int i = 0; i < nCount; ++i) {
        CRect item;
        // The rectangle comes in the list's client coordinates, the same ones listDC uses. An item
        // without one is skipped.
        if (pList->SendMessage(LB_GETITEMRECT, WPARAM(i), LPARAM(&item)) == LB_ERR)
            continue;
        CString text;
        GetLBText(i, text);
        // Same indent as in DrawItem: a left cap 4 pixels wide puts the text 9 pixels in.
        item.left += cxLeft + 5;
        listDC.DrawText(text, &item, DT_SINGLELINE | DT_VCENTER);
    }
}

void CBitComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // An item id of -1 means there is no item to draw, as with an empty list.
    if (!lpDIS || int(lpDIS->itemID) == -1)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (!pDC)
        return;
    // Items are drawn only into the shown list: learn it here too.
    if (!(lpDIS->itemState & ODS_COMBOBOXEDIT))
        if (CListBox* pList = GetListBox())
            LearnDropList(pList->m_hWnd);

    // The highlight follows the focus flag, not ODS_SELECTED.
    const bool bHot = (lpDIS->itemState & ODS_FOCUS) != 0;
    CRect rc(lpDIS->rcItem);
    pDC->FillSolidRect(&rc, bHot ? m_crSelectedBack : m_crNormalBack);
    pDC->SetTextColor(bHot ? m_crSelectedText : m_crNormalText);

    CWnd* pList = DropList();
    // With no list known, the row keeps its background but gets no frame or text.
    if (!pList)
        return;
    const int nItem = int(lpDIS->itemID);
    // The fill above has just covered the side edges within this row, so they are drawn again for
    // each item. The top edge comes with the first item and the bottom with the last; a single
    // item gets both.
    DrawFrameEdges(pDC, true, true, nItem == 0, nItem == GetCount() - 1);
    CString text;
    GetLBText(nItem, text);
    // Covers the font and background mode set below. The text colour was set earlier, so RestoreDC
    // does not undo it.
    const int nSaved = pDC->SaveDC();
    selectFontOf(pDC, pList);
    pDC->SetBkMode(TRANSPARENT);
    rc.left += FaceWidth(m_nFaceLeft) + 5;
    pDC->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER);
    pDC->RestoreDC(nSaved);
}
