/*
 * Turns the mouse messages of a list box into a reorder drag and carries out the move.
 * DefWindowProc takes the capture on a press, hands the moves to Dragging and sends every ending
 * through endDrag, which picks Dropped or CancelDrag. ItemFromPt gives boundaries between items
 * rather than items, so its results run from 0 to the count, with -1 for none. The insert line is
 * painted by inverting pixels, and m_nLast records where it stands so that DrawInsert can erase
 * it.
 */
#include "framework/listctrl/CDragListBox.h"

#include "framework/listctrl/ListCtrlConst.h"

#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"
#include "framework/dc/CDC.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/WinApi.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDragListBox, CListBox)

CDragListBox::CDragListBox() = default;
CDragListBox::~CDragListBox() = default;

int CDragListBox::ItemFromPt(CPoint pt, BOOL bAutoScroll) const
{
    CPoint client = pt;
    ScreenToClient(&client);
    CRect rc;
    GetClientRect(&rc);
    const int count = GetCount();
    // A multi-column list runs across: it scrolls by a column when pt is just left or right of it.
    const bool across = (GetStyle() & LBS_MULTICOLUMN) != 0;
    if (across && (client.x < rc.left || client.x >= rc.right)) {
        if (bAutoScroll && client.y >= rc.top && client.y < rc.bottom) {
            // Scrolling changes the list, so this const method has to cast constness away; the
            // call still returns -1.
            auto* self = const_cast<CDragListBox*>(this);
            const int top = GetTopIndex();
            if (client.x < rc.left && top > 0)
                self->SetTopIndex(top - 1);
            else if (client.x >= rc.right && top + 1 < count)
                self->SetTopIndex(top + 1);
        }
        return -1;
    }
    if (client.x < rc.left || client.x >= rc.right)
        return -1;
    if (across && (client.y < rc.top || client.y >= rc.bottom))
        return -1;
    if (client.y < rc.top || client.y >= rc.bottom) {
        if (bAutoScroll) {
            auto* self = const_cast<CDragListBox*>(this);
            const int top = GetTopIndex();
            if (client.y < rc.top && top > 0)
                self->SetTopIndex(top - 1);
            else if (client.y >= rc.bottom)
                self->SetTopIndex(std::min(count - 1, top + 1));
        }
        return -1;
    }
    BOOL outside = FALSE;
    const int index = int(ItemFromPoint(client, outside));
    if (count == 0)
        return 0;
    if (outside)
        return count; // below the last item
    // The lower half of an item puts the insert line under it (the right half, across).
    CRect item;
    GetItemRect(index, &item);
    if (across)
        return client.x >= (item.left + item.right) / 2 ? index + 1 : index;
    // An item from y 20 to 40 has its middle at 30: y 29 gives index, y 30 gives index + 1.
    return client.y >= (item.top + item.bottom) / 2 ? index + 1 : index;
}

void CDragListBox::drawSingle(int nItem)
{
    if (nItem < 0)
        return;
    const int count = GetCount();
    CRect rc;
    if (count == 0) {
        GetClientRect(&rc);
        rc.bottom = rc.top;
    } else if (nItem >= count) {
        // No item has the index count, so the line takes the bottom edge of the last item.
        GetItemRect(count - 1, &rc);
        rc.top = rc.bottom;
    } else {
        GetItemRect(nItem, &rc);
    }
    // A two-pixel line inverted across the boundary (drawn again, it disappears).
    CRect line(rc.left, rc.top - 1, rc.right, rc.top + 1);
    CClientDC dc(this);
    dc.InvertRect(&line);
}

void CDragListBox::DrawInsert(int nItem)
{
    // Without this, each small mouse move would erase and repaint the same line, which flickers.
    if (m_nLast == nItem)
        return;
    drawSingle(m_nLast);
    drawSingle(nItem);
    m_nLast = nItem;
}

BOOL CDragListBox::BeginDrag(CPoint pt)
{
    m_nLast = -1;
    DrawInsert(ItemFromPt(pt));
    return TRUE;
}

void CDragListBox::CancelDrag(CPoint) { DrawInsert(-1); }

UINT CDragListBox::Dragging(CPoint pt)
{
    const int nIndex = ItemFromPt(pt);
    DrawInsert(nIndex);
    return nIndex < 0 ? DL_STOPCURSOR : DL_MOVECURSOR;
}

void CDragListBox::Dropped(int nSrcIndex, CPoint pt)
{
    // The line goes before the items change, because erasing it inverts the place computed from
    // the current item rectangles.
    DrawInsert(-1);
    int nDest = ItemFromPt(pt, FALSE);
    if (nSrcIndex < 0 || nDest < 0)
        return;
    // Both boundaries of the item itself leave it in place: for item 2 these are 2 and 3.
    if (nDest == nSrcIndex || nDest == nSrcIndex + 1)
        return; // not moved
    const CString text = GetText(nSrcIndex);
    const DWORD_PTR data = GetItemData(nSrcIndex);
    // Taking the source out moves the later items up by one. Moving item 1 of A B C D E to
    // boundary 4 therefore lands it at index 3: A C D B E.
    if (nSrcIndex < nDest)
        --nDest;
    if (HasStrings()) {
        DeleteString(UINT(nSrcIndex));
        nDest = InsertString(nDest, text);
        SetItemData(nDest, data);
    } else {
        MoveItem(nSrcIndex, nDest); // owner data: moved as it is, without delete notices
    }
    SetCurSel(nDest);
}

void CDragListBox::endDrag(bool bDrop, CPoint screenPt)
{
    if (!m_bDragging)
        return;
    // Cleared before the capture is released, because ReleaseCapture can raise WM_CAPTURECHANGED,
    // whose handler would otherwise cancel the drag before Dropped runs.
    m_bDragging = false;
    if (GetCapture() == this)
        ReleaseCapture();
    if (bDrop)
        Dropped(m_nSrc, screenPt);
    else
        CancelDrag(screenPt);
    m_nSrc = -1;
}

LRESULT CDragListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPoint client(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    CPoint screen = client;
    switch (message) {
    case WM_LBUTTONDOWN: {
        // The list selects the item first, then the drag begins on it.
        const LRESULT r = CListBox::DefWindowProc(message, wParam, lParam);
        StopMouseTracking();
        // Any capture left from the base class's press handling is given up, so that none is held
        // when the press hit no item or BeginDrag refuses.
        if (GetCapture() == this)
            ReleaseCapture();
        BOOL outside = TRUE;
        const int index = int(ItemFromPoint(client, outside));
        if (GetCount() == 0 || outside)
            return r;
        ClientToScreen(&screen);
        m_nSrc = index;
        if (BeginDrag(screen)) {
            m_bDragging = true;
            SetCapture();
        } else {
            m_nSrc = -1;
        }
        return r;
    }
    case WM_MOUSEMOVE:
        if (m_bDragging) {
            ClientToScreen(&screen);
            const UINT cursor = Dragging(screen);
            // DL_CURSORSET: the handler has set the cursor itself.
            if (cursor != DL_CURSORSET)
                ::SetCursor(LoadCursor(nullptr, cursor == DL_STOPCURSOR ? IDC_NO : IDC_ARROW));
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (m_bDragging) {
            ClientToScreen(&screen);
            endDrag(true, screen);
            Notify(LBN_SELCHANGE);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (m_bDragging && wParam == VK_ESCAPE) {
            // A key message carries no mouse position, so it is read from the cursor.
            CPoint pt;
            GetCursorPos(&pt);
            endDrag(false, pt);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
    case WM_KILLFOCUS:
        // For WM_CAPTURECHANGED, lParam names the window gaining the capture; if that is this
        // list, the drag goes on. Losing the focus always cancels.
        if (m_bDragging && (message == WM_KILLFOCUS || HWND::fromParam(UINT_PTR(lParam)) != m_hWnd)) {
            CPoint pt;
            GetCursorPos(&pt);
            endDrag(false, pt);
        }
        break;
    default: break;
    }
    return CListBox::DefWindowProc(message, wParam, lParam);
}
