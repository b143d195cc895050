/*
 * Carries out the tree's insert, delete, navigation, item-record and ensure-visible requests
 * against nodes kept by id in m_nodes and ordered sibling lists, with m_roots for the top level. A
 * handle is an id in pointer form, and node() gives null for one that names no item. Rows exist
 * only as the flat list that visibleRows() returns on request, and m_top is an index into it.
 * Inserting and deleting therefore end with updateScrollBar and Invalidate.
 */
#include "framework/listctrl/CTreeCtrl.h"

#include "framework/wnd/WinApi.h"

#include <algorithm>

// ---- the TVM_* messages -----------------------------------------------------------------------------------

LRESULT CTreeCtrl::insertItem(const TVINSERTSTRUCT* is)
{
    if (!is)
        return 0;
    // TVI_ROOT and null both mean the top level, while any other parent must be a living item.
    HTREEITEM hParent = is->hParent == TVI_ROOT ? nullptr : is->hParent;
    if (hParent && !node(hParent))
        return 0;
    Node n;
    const TVITEM& it = is->item;
    if ((it.mask & TVIF_TEXT) && it.pszText)
        n.text = QString::fromUtf16(it.pszText);
    if (it.mask & TVIF_IMAGE)
        n.image = it.iImage;
    // Reads n.image, so it must stay below the iImage step: an item without a selected image keeps
    // its normal one.
    n.selImage = (it.mask & TVIF_SELECTEDIMAGE) ? it.iSelectedImage : n.image;
    if (it.mask & TVIF_PARAM)
        n.data = it.lParam;
    if ((it.mask & TVIF_STATE) && (it.stateMask & TVIS_EXPANDED))
        n.expanded = (it.state & TVIS_EXPANDED) != 0;
    n.parent = hParent;
    const HTREEITEM h = handleOf(m_nextId++);
    auto& sibs = siblingsOf(hParent);
    // The end is the fallback, so TVI_LAST, null and a handle not found under this parent all
    // append.
    auto pos = sibs.end();
    if (is->hInsertAfter == TVI_FIRST) {
        pos = sibs.begin();
    } else if (is->hInsertAfter == TVI_SORT) {
        // Stops at the first sibling that compares greater, so equal texts keep their order of
        // arrival: "b" put into A, B, C lands between B and C.
        pos = std::find_if(sibs.begin(), sibs.end(), [&](HTREEITEM s) {
            return QString::compare(node(s)->text, n.text, Qt::CaseInsensitive) > 0;
        });
    } else if (is->hInsertAfter && !isSpecial(is->hInsertAfter)) {
        auto after = std::find(sibs.begin(), sibs.end(), is->hInsertAfter);
        if (after != sibs.end())
            pos = after + 1;
    }
    sibs.insert(pos, h);
    // The node is moved away only here, because the sort search above still reads n.text.
    m_nodes.emplace(idOf(h), std::move(n));
    updateScrollBar();
    Invalidate();
    return LRESULT(idOf(h));
}

// TVI_ROOT or null deletes every item.
BOOL CTreeCtrl::deleteItem(HTREEITEM h)
{
    if (h == TVI_ROOT || !h) {
        // Loops over a copy, so that changes to m_roots during the deletions cannot upset the
        // iteration.
        const std::vector<HTREEITEM> roots = m_roots;
        for (HTREEITEM r : roots)
            deleteTree(r);
        m_top = 0;
    } else if (node(h)) {
        deleteTree(h);
    } else {
        return FALSE;
    }
    updateScrollBar();
    Invalidate();
    return TRUE;
}

LRESULT CTreeCtrl::nextItem(UINT nCode, HTREEITEM h)
{
    const Node* n = node(h);
    auto result = [](HTREEITEM r) { return LRESULT(idOf(r)); };
    switch (nCode) {
    case TVGN_ROOT: return m_roots.empty() ? 0 : result(m_roots.front());
    case TVGN_CARET: return result(m_selected);
    case TVGN_FIRSTVISIBLE: {
        const auto rows = visibleRows();
        // m_top can lie past the end, as it does at 0 in an empty tree, hence the range test.
        return m_top < int(rows.size()) ? result(rows[size_t(m_top)]) : 0;
    }
    case TVGN_CHILD:
        if (h == TVI_ROOT || !h)
            return m_roots.empty() ? 0 : result(m_roots.front());
        return n && !n->children.empty() ? result(n->children.front()) : 0;
    case TVGN_PARENT: return n ? result(n->parent) : 0;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        if (!n)
            return 0;
        const auto& sibs = siblingsOf(n->parent);
        auto it = std::find(sibs.begin(), sibs.end(), h);
        if (nCode == TVGN_NEXT)
            return it + 1 < sibs.end() ? result(*(it + 1)) : 0;
        return it > sibs.begin() ? result(*(it - 1)) : 0;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        const auto rows = visibleRows();
        auto it = std::find(rows.begin(), rows.end(), h);
        // An item that has no row at present has no visible neighbours either.
        if (it == rows.end())
            return 0;
        if (nCode == TVGN_NEXTVISIBLE)
            return it + 1 < rows.end() ? result(*(it + 1)) : 0;
        return it > rows.begin() ? result(*(it - 1)) : 0;
    }
    default: return 0;
    }
}

// TVM_GETITEMW and TVM_SETITEMW.
BOOL CTreeCtrl::itemRecord(UINT message, TVITEM* p)
{
    Node* n = p ? node(p->hItem) : nullptr;
    if (!n)
        return FALSE;
    if (message == TVM_GETITEMW) {
        if (p->mask & TVIF_TEXT)
            CopyItemText(n->text, p->pszText, p->cchTextMax);
        if (p->mask & TVIF_IMAGE)
            p->iImage = n->image;
        if (p->mask & TVIF_SELECTEDIMAGE)
            p->iSelectedImage = n->selImage;
        if (p->mask & TVIF_PARAM)
            p->lParam = n->data;
        if (p->mask & TVIF_STATE)
            p->state = GetItemState(p->hItem, p->stateMask);
        // Tells whether there are children, as 1 or 0, not how many.
        if (p->mask & TVIF_CHILDREN)
            p->cChildren = n->children.empty() ? 0 : 1;
        return TRUE;
    }
    if ((p->mask & TVIF_TEXT) && p->pszText)
        n->text = QString::fromUtf16(p->pszText);
    if (p->mask & TVIF_IMAGE)
        n->image = p->iImage;
    if (p->mask & TVIF_SELECTEDIMAGE)
        n->selImage = p->iSelectedImage;
    if (p->mask & TVIF_PARAM)
        n->data = p->lParam;
    // Expansion is the one state taken from the record; other bits in stateMask are ignored.
    if ((p->mask & TVIF_STATE) && (p->stateMask & TVIS_EXPANDED))
        setExpanded(p->hItem, (p->state & TVIS_EXPANDED) != 0);
    Invalidate();
    return TRUE;
}

// Opens the item's ancestors and scrolls it into view.
BOOL CTreeCtrl::ensureVisible(HTREEITEM h)
{
    if (!node(h))
        return FALSE;
    for (HTREEITEM p = node(h)->parent; p; p = node(p)->parent)
        node(p)->expanded = true;
    // Taken after the ancestors are opened, since a list from before could lack the item's row.
    const auto rows = visibleRows();
    const int row = int(std::find(rows.begin(), rows.end(), h) - rows.begin());
    CRect rc;
    GetClientRect(&rc);
    // Counts whole rows and at least one: a height of 100 with rows of 16 gives 6.
    const int page = std::max(1, rc.Height() / std::max(1, rowHeight()));
    scrollRowIntoView(row, page);
    return TRUE;
}
