/*
 * Keeps the item array and the indices into it in step, and carries out caret and selection
 * changes. An insertion finds its place, shifts the stored indices, measures the item if heights
 * vary, and ends in afterItemsChanged for the scroll range and repaint. Selection lives in each
 * item's selected flag; single selection also keeps m_curSel, which setSingleSel changes together
 * with the flags. State is updated before the affected items are drawn, so drawing sees the new
 * values. measureItem, sendDeleteItem and mouseSelect index the array directly and need a valid
 * index from their callers.
 */
#include "framework/listctrl/CListBox.h"

#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/WinApi.h"

#include <algorithm>

// ---- items -----------------------------------------------------------------------------------------------

int CListBox::compareText(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive); }

int CListBox::sortedPos(const QString& text, DWORD_PTR data) const
{
    const int count = int(m_items.size());
    if (HasStrings()) {
        // upper_bound returns the place after the last equal text: adding "B" to "a", "b", "c"
        // gives 2. The items must already be in this order for the search to work.
        auto it = std::upper_bound(m_items.begin(), m_items.end(), text,
                                   [](const QString& t, const Item& item) { return compareText(t, item.text) < 0; });
        return int(it - m_items.begin());
    }
    // Owner data: the owner compares (binary search, new item after equal ones).
    int lo = 0, hi = count;
    // With existing keys 10, 20, 20, 30 and a new 20, mid 2 compares equal and lo becomes 3, then
    // mid 3 compares less and hi becomes 3, so the item lands after both equal ones.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        COMPAREITEMSTRUCT cis;
        cis.CtlType = ctlType();
        cis.CtlID = ctlId();
        cis.hwndItem = ctlHwnd();
        // The new item is not in the list yet, so it has no index to give; the owner must compare
        // by itemData1.
        cis.itemID1 = UINT(-1);
        cis.itemData1 = data;
        cis.itemID2 = UINT(mid);
        cis.itemData2 = m_items[size_t(mid)].data;
        const int r = int(const_cast<CListBox*>(this)->sendToOwner(WM_COMPAREITEM, cis.CtlID, LPARAM(&cis)));
        if (r < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int CListBox::measureItem(int nIndex)
{
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ctlType();
    mis.CtlID = ctlId();
    mis.itemID = UINT(nIndex);
    mis.itemData = m_items[size_t(nIndex)].data;
    // The common height is filled in beforehand and stands if the owner leaves the field alone.
    // The result is held to 1 to 255, so a reply of 0 becomes 1 and 300 becomes 255.
    mis.itemHeight = UINT(m_itemHeight);
    CRect rc;
    GetClientRect(&rc);
    mis.itemWidth = UINT(rc.Width());
    sendToOwner(WM_MEASUREITEM, mis.CtlID, LPARAM(&mis));
    return std::clamp(int(mis.itemHeight), 1, 255);
}

int CListBox::insertAt(int nIndex, LPCTSTR lpszItem, bool bSort)
{
    const int count = int(m_items.size());
    if (nIndex < -1 || nIndex > count)
        return LB_ERR;
    Item item;
    if (HasStrings())
        item.text = lpszItem ? QString::fromUtf16(lpszItem) : QString();
    else
        item.data = DWORD_PTR(reinterpret_cast<std::uintptr_t>(lpszItem));
    int pos = nIndex == -1 ? count : nIndex;
    // Sorting overrides the requested index, though an index out of range has already been
    // refused.
    if (bSort)
        pos = sortedPos(item.text, item.data);
    m_items.insert(m_items.begin() + pos, item);
    // Stored indices at or after the new item move up by one to stay on their items; -1 is below
    // any position and stays -1.
    if (m_curSel >= pos)
        ++m_curSel;
    if (m_anchor >= pos)
        ++m_anchor;
    // In a list that was empty the caret stays at 0 and so lands on the new item.
    if (m_caret >= pos && count > 0)
        ++m_caret;
    m_items[size_t(pos)].height = m_itemHeight;
    // Measuring reads the item's data from the array, so it must follow the insertion.
    if (GetStyle() & LBS_OWNERDRAWVARIABLE)
        m_items[size_t(pos)].height = measureItem(pos);
    afterItemsChanged();
    return pos;
}

void CListBox::sendDeleteItem(int nIndex)
{
    const Item& item = m_items[size_t(nIndex)];
    // Lists that are not owner-drawn report only items with non-zero data. The item must still be
    // in the array when this is called.
    if (!IsOwnerDraw() && item.data == 0)
        return;
    DELETEITEMSTRUCT dis;
    dis.CtlType = ctlType();
    dis.CtlID = ctlId();
    dis.itemID = UINT(nIndex);
    dis.hwndItem = ctlHwnd();
    dis.itemData = item.data;
    sendToOwner(WM_DELETEITEM, dis.CtlID, LPARAM(&dis));
}

void CListBox::MoveItem(int nFrom, int nTo)
{
    const int count = int(m_items.size());
    if (nFrom < 0 || nFrom >= count || nTo < 0 || nTo >= count || nFrom == nTo)
        return;
    Item item = m_items[size_t(nFrom)];
    m_items.erase(m_items.begin() + nFrom);
    m_items.insert(m_items.begin() + nTo, item);
    // nTo is the index after the move. Moving 1 to 3 turns 2 into 1 and 3 into 2; moving 3 to 1
    // turns 1 into 2 and 2 into 3. The selected flag travels inside the item.
    auto remap = [&](int& i) {
        if (i == nFrom)
            i = nTo;
        else if (nFrom < nTo && i > nFrom && i <= nTo)
            --i;
        else if (nFrom > nTo && i >= nTo && i < nFrom)
            ++i;
    };
    if (m_curSel >= 0)
        remap(m_curSel);
    if (m_anchor >= 0)
        remap(m_anchor);
    remap(m_caret);
    Invalidate();
}

void CListBox::afterItemsChanged()
{
    // The top index is clamped first because the scroll bar takes its value from it. LBS_NOREDRAW
    // holds back only the repaint.
    m_top = std::clamp(m_top, 0, maxTop());
    updateScrollBar();
    if (!(GetStyle() & LBS_NOREDRAW))
        Invalidate();
}

void CListBox::defaultItemHeight()
{
    if (m_itemHeightSet)
        return;
    CClientDC dc(this);
    selectFont(&dc);
    TEXTMETRICW tm{};
    dc.GetTextMetrics(&tm);
    m_itemHeight = std::max<int>(1, tm.tmHeight);
}


// ---- selection -------------------------------------------------------------------------------------------

void CListBox::moveCaret(int nIndex)
{
    const int count = int(m_items.size());
    if (nIndex < 0 || nIndex >= count)
        return;
    const int old = m_caret;
    m_caret = nIndex;
    // Runs even when the caret stays on the same item, which brings it back into view after
    // scrolling.
    ensureVisible(nIndex);
    if (m_hasFocus && old != nIndex) {
        RedrawItemNow(old, ODA_FOCUS);
        RedrawItemNow(nIndex, ODA_FOCUS);
    }
}

void CListBox::setSingleSel(int nIndex, bool bNotify)
{
    const int old = m_curSel;
    // Selecting the current item again neither draws nor notifies; callers that must report it
    // call Notify themselves.
    if (nIndex == old)
        return;
    if (old >= 0 && old < int(m_items.size()))
        m_items[size_t(old)].selected = false;
    if (nIndex >= 0)
        m_items[size_t(nIndex)].selected = true;
    m_curSel = nIndex;
    if (old >= 0)
        RedrawItemNow(old, ODA_SELECT);
    if (nIndex >= 0)
        RedrawItemNow(nIndex, ODA_SELECT);
    if (bNotify && !m_items.empty())
        Notify(nIndex >= 0 ? LBN_SELCHANGE : LBN_SELCANCEL);
}

void CListBox::setSelRange(int nFirst, int nLast, bool bSelect)
{
    const int count = int(m_items.size());
    // The ends may come in either order and are clipped to the list: 5 and 2 in a list of four
    // items cover 2 to 3. An empty list gives a last index of -1, so the loop does not run.
    if (nFirst > nLast)
        std::swap(nFirst, nLast);
    nFirst = std::max(0, nFirst);
    nLast = std::min(count - 1, nLast);
    for (int i = nFirst; i <= nLast; ++i) {
        if (m_items[size_t(i)].selected != bSelect) {
            m_items[size_t(i)].selected = bSelect;
            RedrawItemNow(i, ODA_SELECT);
        }
    }
}

void CListBox::mouseSelect(int nIndex, UINT nFlags, bool bFirst)
{
    const DWORD style = GetStyle();
    if (style & LBS_NOSEL)
        return;
    if (style & LBS_EXTENDEDSEL) {
        // A Ctrl click toggles one item, keeps the others and makes it the anchor for later
        // ranges.
        if (bFirst && (nFlags & MK_CONTROL) && !(nFlags & MK_SHIFT)) {
            m_anchor = nIndex;
            const bool sel = !m_items[size_t(nIndex)].selected;
            m_items[size_t(nIndex)].selected = sel;
            RedrawItemNow(nIndex, ODA_SELECT);
            moveCaret(nIndex);
            return;
        }
        if (bFirst && !(nFlags & MK_SHIFT))
            m_anchor = nIndex;
        if (m_anchor < 0)
            m_anchor = nIndex;
        // The range from the anchor is selected; without Ctrl everything else is cleared.
        const int lo = std::min(m_anchor, nIndex), hi = std::max(m_anchor, nIndex);
        // With the anchor at 2, dragging to 5 selects 2 to 5, and coming back to 3 clears 4 and 5
        // unless Ctrl is held. Only items whose state changes are redrawn.
        for (int i = 0; i < int(m_items.size()); ++i) {
            const bool inRange = i >= lo && i <= hi;
            const bool want = inRange ? true : ((nFlags & MK_CONTROL) ? m_items[size_t(i)].selected : false);
            if (m_items[size_t(i)].selected != want) {
                m_items[size_t(i)].selected = want;
                RedrawItemNow(i, ODA_SELECT);
            }
        }
        moveCaret(nIndex);
        return;
    }
    if (style & LBS_MULTIPLESEL) {
        if (bFirst) {
            m_items[size_t(nIndex)].selected = !m_items[size_t(nIndex)].selected;
            RedrawItemNow(nIndex, ODA_SELECT);
        }
        moveCaret(nIndex);
        return;
    }
    m_anchor = nIndex;
    moveCaret(nIndex);
    setSingleSel(nIndex, false);
}
