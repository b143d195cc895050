/*
 * Answers the list's LVM_* messages out of m_columns and m_items. The messages are split over four
 * functions, and a function gives nullopt for a message outside its group, so a reply of 0 or
 * FALSE still counts as handled. Inserting or deleting items changes m_items first, then calls
 * updateScrollBar, because the number of rows may have changed, then Invalidate. The parent hears
 * of a deletion before the item goes and of an insertion once the item is in place. State changes
 * of stored items go through setState, while texts, images and item data are written straight into
 * the record.
 */
#include "framework/listctrl/CListCtrl.h"

#include "framework/listctrl/CImageList.h"
#include "framework/wnd/WinApi.h"

#include <algorithm>

// ---- the LVM_* messages -----------------------------------------------------------------------------------

// Inserting, deleting and sizing the columns.
std::optional<LRESULT> CListCtrl::columnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LVM_INSERTCOLUMNW: {
        auto* p = reinterpret_cast<const LVCOLUMN*>(lParam);
        if (!p || int(wParam) < 0)
            return -1;
        // An index past the end appends: with 3 columns, 10 becomes 3. The reply is the index
        // really used.
        const int i = std::min<int>(int(wParam), int(m_columns.size()));
        Column c;
        if ((p->mask & LVCF_TEXT) && p->pszText)
            c.text = QString::fromUtf16(p->pszText);
        // A missing or negative width falls back to 60 pixels; an explicit 0 is kept.
        c.width = (p->mask & LVCF_WIDTH) && p->cx >= 0 ? p->cx : 60;
        c.fmt = (p->mask & LVCF_FMT) ? p->fmt : LVCFMT_LEFT;
        m_columns.insert(m_columns.begin() + i, c);
        Invalidate();
        return i;
    }
    case LVM_DELETECOLUMN: {
        const int i = int(wParam);
        if (i < 0 || i >= int(m_columns.size()))
            return FALSE;
        m_columns.erase(m_columns.begin() + i);
        // Texts are stored by column index, so the deleted column's text goes too and the later
        // ones move down with their columns. An item may hold fewer texts than there are columns,
        // hence the size test. Entry 0 stays even when column 0 goes: insertItem reads texts[0] of
        // the stored items without a size check when it sorts.
        for (Item& it : m_items)
            if (size_t(i) < it.texts.size() && i > 0)
                it.texts.erase(it.texts.begin() + i);
        Invalidate();
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        const int i = int(wParam);
        return i >= 0 && i < int(m_columns.size()) ? m_columns[size_t(i)].width : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        const int i = int(wParam);
        if (i < 0 || i >= int(m_columns.size()))
            return FALSE;
        // The width is the low word read as a signed number: 0xFFFF is -1, and a negative width
        // ends as 0.
        m_columns[size_t(i)].width = std::max(0, int(SHORT(LOWORD(DWORD(lParam)))));
        Invalidate();
        return TRUE;
    }
    default: break;
    }
    return std::nullopt;
}

// Adding, removing, reading and writing items.
std::optional<LRESULT> CListCtrl::itemMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = int(m_items.size());
    switch (message) {
    case LVM_INSERTITEMW: return insertItem(reinterpret_cast<const LVITEM*>(lParam));
    case LVM_DELETEITEM: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return FALSE;
        // Sent before the erase, while index i still names the item that is going.
        notifyItem(LVN_DELETEITEM, i, 0, 0, 0, 0, CPoint(0, 0));
        m_items.erase(m_items.begin() + i);
        updateScrollBar();
        Invalidate();
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        // A nonzero answer to LVN_DELETEALLITEMS spares the per-item notices.
        NMLISTVIEW nm;
        nm.hdr.code = UINT(LVN_DELETEALLITEMS);
        nm.iItem = -1;
        const bool quiet = notify(&nm.hdr) != 0;
        // The notices run before the clear, so the parent can still read the items they name.
        if (!quiet)
            for (int i = 0; i < count; ++i)
                notifyItem(LVN_DELETEITEM, i, 0, 0, 0, 0, CPoint(0, 0));
        m_items.clear();
        m_top = 0;
        updateScrollBar();
        Invalidate();
        return TRUE;
    }
    case LVM_GETITEMCOUNT: return count;
    case LVM_GETITEMTEXTW: {
        auto* p = reinterpret_cast<LVITEM*>(lParam);
        const int i = int(wParam);
        if (!p || i < 0 || i >= count || p->iSubItem < 0)
            return 0;
        const auto& texts = m_items[size_t(i)].texts;
        // A subitem that was never given a text may have no entry in the vector; it reads as
        // empty.
        const QString t = size_t(p->iSubItem) < texts.size() ? texts[size_t(p->iSubItem)] : QString();
        CopyItemText(t, p->pszText, p->cchTextMax);
        // The reply is the length that fits beside a terminator: 10 characters into a buffer of 8
        // give 7, and a cchTextMax of 0 gives 0.
        return std::min<int>(int(t.size()), std::max(0, p->cchTextMax - 1));
    }
    case LVM_SETITEMTEXTW: {
        auto* p = reinterpret_cast<const LVITEM*>(lParam);
        const int i = int(wParam);
        if (!p || i < 0 || i >= count || p->iSubItem < 0 || p->iSubItem > 255)
            return FALSE;
        auto& texts = m_items[size_t(i)].texts;
        // The vector grows on demand: writing subitem 3 of an item with one text makes 4 entries,
        // with 1 and 2 empty. The limit of 255 above keeps this growth to 256 entries.
        if (size_t(p->iSubItem) >= texts.size())
            texts.resize(size_t(p->iSubItem) + 1);
        texts[size_t(p->iSubItem)] = p->pszText ? QString::fromUtf16(p->pszText) : QString();
        Invalidate();
        return TRUE;
    }
    case LVM_GETITEMW:
    case LVM_SETITEMW: return itemRecord(message, reinterpret_cast<LVITEM*>(lParam));
    default: break;
    }
    return std::nullopt;
}

// Builds an item from the fields named in the mask and returns the index it landed on, or -1 for a
// null record, a negative index or a nonzero subitem. With a sort style the requested position is
// ignored, so a caller must go on with the returned index.
int CListCtrl::insertItem(const LVITEM* p)
{
    const int count = int(m_items.size());
    if (!p || p->iItem < 0 || p->iSubItem != 0)
        return -1;
    int i = std::min(p->iItem, count);
    Item it;
    it.texts.push_back((p->mask & LVIF_TEXT) && p->pszText ? QString::fromUtf16(p->pszText) : QString());
    if (p->mask & LVIF_IMAGE)
        it.image = p->iImage;
    if (p->mask & LVIF_PARAM)
        it.data = p->lParam;
    // The bits are stored directly, not through setState, because the item is not in m_items yet
    // and has no index.
    if (p->mask & LVIF_STATE)
        it.state = p->state & p->stateMask;
    const DWORD style = GetStyle();
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const bool desc = style & LVS_SORTDESCENDING;
        i = 0;
        // Stops at the first item that must follow the new one. Ascending, "mango" passes "Apple"
        // and stops at "Pear", giving index 1. Equal texts do not stop the scan, so a new item
        // lands after its equals. The scan relies on the stored items being in order already.
        while (i < count) {
            const int c = QString::compare(m_items[size_t(i)].texts[0], it.texts[0], Qt::CaseInsensitive);
            if (desc ? c < 0 : c > 0)
                break;
            ++i;
        }
    }
    m_items.insert(m_items.begin() + i, it);
    updateScrollBar();
    Invalidate();
    notifyItem(LVN_INSERTITEM, i, 0, 0, 0, 0, CPoint(0, 0));
    return i;
}

// LVM_GETITEMW and LVM_SETITEMW.
BOOL CListCtrl::itemRecord(UINT message, LVITEM* p)
{
    const int count = int(m_items.size());
    if (!p || p->iItem < 0 || p->iItem >= count || p->iSubItem < 0)
        return FALSE;
    Item& it = m_items[size_t(p->iItem)];
    if (message == LVM_GETITEMW) {
        if (p->mask & LVIF_TEXT) {
            const QString t = size_t(p->iSubItem) < it.texts.size() ? it.texts[size_t(p->iSubItem)] : QString();
            CopyItemText(t, p->pszText, p->cchTextMax);
        }
        if (p->mask & LVIF_IMAGE)
            p->iImage = it.image;
        if (p->mask & LVIF_PARAM)
            p->lParam = it.data;
        if (p->mask & LVIF_STATE)
            p->state = it.state & p->stateMask;
        return TRUE;
    }
    if ((p->mask & LVIF_TEXT) && p->iSubItem <= 255) {
        if (size_t(p->iSubItem) >= it.texts.size())
            it.texts.resize(size_t(p->iSubItem) + 1);
        it.texts[size_t(p->iSubItem)] = p->pszText ? QString::fromUtf16(p->pszText) : QString();
    }
    if (p->mask & LVIF_IMAGE)
        it.image = p->iImage;
    if (p->mask & LVIF_PARAM)
        it.data = p->lParam;
    // State comes last: a change notifies the parent, which then finds the new text, image and
    // data in place. The reference to the item is not used after this call.
    if (p->mask & LVIF_STATE)
        setState(p->iItem, p->state, p->stateMask);
    Invalidate();
    return TRUE;
}

// Item states, the selection and the focus.
std::optional<LRESULT> CListCtrl::stateMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = int(m_items.size());
    switch (message) {
    case LVM_GETITEMSTATE: {
        const int i = int(wParam);
        return i >= 0 && i < count ? LRESULT(m_items[size_t(i)].state & UINT(lParam)) : 0;
    }
    case LVM_SETITEMSTATE: {
        auto* p = reinterpret_cast<const LVITEM*>(lParam);
        const int i = int(wParam);
        if (!p || i < -1 || i >= count)
            return FALSE;
        if (i == -1) {
            for (int k = 0; k < count; ++k)
                setState(k, p->state, p->stateMask);
        } else {
            setState(i, p->state, p->stateMask);
        }
        return TRUE;
    }
    case LVM_GETNEXTITEM: {
        const UINT flags = LOWORD(DWORD(lParam));
        UINT want = 0;
        if (flags & LVNI_SELECTED)
            want |= LVIS_SELECTED;
        if (flags & LVNI_FOCUSED)
            want |= LVIS_FOCUSED;
        // The search starts after the given item, so -1 begins at 0 and 4 begins at 5. An item
        // needs all the wanted bits; with neither flag set, want is 0 and the very next item
        // matches.
        for (int i = std::max(0, int(wParam) + 1); i < count; ++i)
            if ((m_items[size_t(i)].state & want) == want)
                return i;
        return -1;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(m_items.begin(), m_items.end(), [](const Item& it) { return it.state & LVIS_SELECTED; });
    default: break;
    }
    return std::nullopt;
}

// Scrolling, geometry, hit-testing, image lists and colour.
std::optional<LRESULT> CListCtrl::viewMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = int(m_items.size());
    switch (message) {
    case LVM_ENSUREVISIBLE: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return FALSE;
        // Scrolling works in rows, so the icon view turns the item into its grid row: item 7 with
        // 3 columns is in row 2.
        const int row = report() ? i : i / iconColumns();
        CRect rc;
        GetClientRect(&rc);
        const int h = report() ? rowHeight() : iconCell().cy;
        // The inner max keeps the division off a zero height; the outer one counts at least one
        // row, even in a window lower than a row.
        const int page = std::max(1, (rc.Height() - headerHeight()) / std::max(1, h));
        scrollRowIntoView(row, page);
        return TRUE;
    }
    // m_top counts grid rows in icon view: row 2 with 4 columns starts at item 8.
    case LVM_GETTOPINDEX: return report() ? m_top : m_top * iconColumns();
    case LVM_GETCOUNTPERPAGE: {
        CRect rc;
        GetClientRect(&rc);
        // Report view may answer 0 when no full row fits, while icon view counts at least one grid
        // row.
        if (report())
            return std::max(0, (rc.Height() - headerHeight()) / std::max(1, rowHeight()));
        return iconColumns() * std::max(1, rc.Height() / std::max<int>(1, iconCell().cy));
    }
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        CRect rc;
        // The caller passes the LVIR_* code in r->left, so it has to be read before the rectangle
        // is overwritten. The result goes through rc, which leaves the caller's rectangle
        // unchanged on failure.
        if (!r || !itemRect(int(wParam), rc, UINT(r->left)))
            return FALSE;
        *r = rc;
        return TRUE;
    }
    case LVM_HITTEST: {
        auto* p = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!p)
            return -1;
        p->iItem = itemAt(p->pt, &p->flags);
        return p->iItem;
    }
    case LVM_SETIMAGELIST: {
        CImageList* p = CImageList::FromHandle(lParam);
        // A type other than normal or small selects the state list, and LVM_GETIMAGELIST below
        // uses the same mapping. Only the pointer is swapped; the former list is not deleted but
        // handed back as a handle, 0 if there was none.
        CImageList** slot = wParam == WPARAM(LVSIL_NORMAL) ? &m_pNormal : wParam == WPARAM(LVSIL_SMALL) ? &m_pSmall : &m_pState;
        CImageList* old = *slot;
        *slot = p;
        updateScrollBar();
        Invalidate();
        return old ? old->GetSafeHandle() : 0;
    }
    case LVM_GETIMAGELIST: {
        CImageList* p = wParam == WPARAM(LVSIL_NORMAL) ? m_pNormal : wParam == WPARAM(LVSIL_SMALL) ? m_pSmall : m_pState;
        return p ? p->GetSafeHandle() : 0;
    }
    case LVM_SETBKCOLOR: {
        const COLORREF old = m_bkColor;
        // CLR_NONE is stored as white, so a later call returns white as the previous colour, not
        // CLR_NONE.
        m_bkColor = COLORREF(lParam) == CLR_NONE ? RGB(255, 255, 255) : COLORREF(lParam);
        Invalidate();
        return LRESULT(old);
    }
    default: break;
    }
    return std::nullopt;
}
