/*
 * Answers the LB_* messages of a list box in three groups: items, selection and layout.
 * itemMessage, selectionMessage and layoutMessage return a value for a message they handle and
 * nullopt for the rest, so a caller can try them in turn. They share m_items and the indices into
 * it: m_curSel, m_caret, m_anchor and m_top. Deleting or clearing items and changing sizes ends in
 * afterItemsChanged, after the stored indices have been put right.
 */
#include "framework/listctrl/CListBox.h"

#include "framework/wnd/WinApi.h"

#include <algorithm>
#include <cstring>

// ---- the LB_* messages ------------------------------------------------------------------------------------

// Adding, removing, reading and finding items.
std::optional<LRESULT> CListBox::itemMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = int(m_items.size());
    const DWORD style = GetStyle();
    switch (message) {
    case LB_ADDSTRING: return insertAt(-1, reinterpret_cast<LPCTSTR>(lParam), (style & LBS_SORT) != 0);
    // An explicit position wins over LBS_SORT; only LB_ADDSTRING passes the sort flag on.
    case LB_INSERTSTRING: return insertAt(int(wParam), reinterpret_cast<LPCTSTR>(lParam), false);
    case LB_DELETESTRING: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        // Runs before the erase, while index i still refers to the item being deleted; afterwards
        // it would name the successor.
        sendDeleteItem(i);
        m_items.erase(m_items.begin() + i);
        // Indices above i move down with their items. With m_curSel at 4, deleting item 1 gives 3,
        // and deleting item 4 leaves no selection (-1).
        if (m_curSel == i)
            m_curSel = -1;
        else if (m_curSel > i)
            --m_curSel;
        if (m_anchor == i)
            m_anchor = -1;
        else if (m_anchor > i)
            --m_anchor;
        // Unlike the selection, the caret doesn't go to -1. If its own item is deleted it keeps
        // its index, now the next item, unless that was the last one: with five items and the
        // caret at 4, deleting item 4 gives 3. In an emptied list it is 0.
        if (m_caret > i || m_caret >= int(m_items.size()))
            m_caret = std::max(0, m_caret - 1);
        afterItemsChanged();
        return LRESULT(m_items.size());
    }
    case LB_RESETCONTENT:
        for (int i = 0; i < count; ++i)
            sendDeleteItem(i);
        m_items.clear();
        m_curSel = -1;
        m_anchor = -1;
        m_caret = 0;
        m_top = 0;
        m_horzOffset = 0;
        afterItemsChanged();
        return 0;
    case LB_GETCOUNT: return count;
    case LB_GETTEXT: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        // A list without strings has only item data to give, so it copies the pointer-sized value
        // and returns its size in bytes.
        if (!HasStrings()) {
            if (lParam)
                std::memcpy(reinterpret_cast<void*>(lParam), &m_items[size_t(i)].data, sizeof(DWORD_PTR));
            return sizeof(DWORD_PTR);
        }
        const QString& t = m_items[size_t(i)].text;
        // A null buffer only asks for the length. Otherwise it must have room for the text and a
        // terminator, which the result doesn't count: a three-letter text writes four units and
        // returns 3.
        if (lParam) {
            auto* buf = reinterpret_cast<char16_t*>(lParam);
            std::memcpy(buf, t.utf16(), size_t(t.size()) * sizeof(char16_t));
            buf[t.size()] = 0;
        }
        return t.size();
    }
    case LB_GETTEXTLEN: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        return HasStrings() ? LRESULT(m_items[size_t(i)].text.size()) : LRESULT(sizeof(DWORD_PTR));
    }
    case LB_GETITEMDATA: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        return LRESULT(m_items[size_t(i)].data);
    }
    case LB_SETITEMDATA: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        m_items[size_t(i)].data = DWORD_PTR(lParam);
        return LB_OKAY;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: return findString(message, wParam, lParam);
    case LB_INITSTORAGE:
        // Reserves room for wParam more items on top of those present. The cap of 100000 bounds
        // what one message can allocate; the byte count in lParam isn't used.
        m_items.reserve(m_items.size() + std::min<size_t>(size_t(wParam), 100000));
        return LRESULT(m_items.capacity());
    default: break;
    }
    return std::nullopt;
}

// LB_FINDSTRING, LB_FINDSTRINGEXACT and LB_SELECTSTRING.
LRESULT CListBox::findString(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = int(m_items.size());
    if (count == 0)
        return LB_ERR;
    const bool exact = message == LB_FINDSTRINGEXACT;
    int start = int(wParam);
    if (start < -1 || start >= count)
        start = -1;
    // The search begins after start and wraps, testing start itself last. With five items and
    // wParam 3 the order is 4, 0, 1, 2, 3; with -1, or an index out of range, it is 0 to 4.
    for (int n = 1; n <= count; ++n) {
        const int i = (start + n) % count;
        bool hit;
        if (!HasStrings()) {
            // Without strings, lParam is the data value to look for and not a pointer, so the
            // exact and prefix searches behave alike.
            hit = m_items[size_t(i)].data == DWORD_PTR(lParam);
        } else {
            const QString key = lParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)) : QString();
            hit = exact ? compareText(m_items[size_t(i)].text, key) == 0
                        : m_items[size_t(i)].text.startsWith(key, Qt::CaseInsensitive);
        }
        if (!hit)
            continue;
        if (message == LB_SELECTSTRING) {
            if (IsMultiSel())
                return LB_ERR;
            moveCaret(i);
            setSingleSel(i, false);
        }
        return i;
    }
    return LB_ERR;
}

// The selection, the caret and the anchor.
std::optional<LRESULT> CListBox::selectionMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = int(m_items.size());
    switch (message) {
    case LB_GETCURSEL:
        // A multiple-selection list has no single current item and answers with its caret. The
        // test against count turns the caret 0 of an empty list into LB_ERR.
        if (IsMultiSel())
            return m_caret < count ? m_caret : LB_ERR;
        return m_curSel;
    case LB_SETCURSEL: {
        const int i = int(wParam);
        if (IsMultiSel() || i < -1 || i >= count)
            return LB_ERR;
        if (i >= 0)
            moveCaret(i);
        setSingleSel(i, false);
        // Index -1 clears the selection and still returns LB_ERR, as the message defines, so that
        // result alone doesn't mean failure.
        return i == -1 ? LB_ERR : i;
    }
    case LB_GETSEL: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        return m_items[size_t(i)].selected ? 1 : 0;
    }
    case LB_SETSEL: {
        // The index travels in lParam and the on/off flag in wParam, the reverse of LB_SETCURSEL's
        // use of wParam. Index -1 means the whole list and leaves the caret alone.
        const int i = int(lParam);
        if (!IsMultiSel() || i < -1 || i >= count)
            return LB_ERR;
        if (i == -1)
            setSelRange(0, count - 1, wParam != 0);
        else {
            setSelRange(i, i, wParam != 0);
            if (wParam)
                moveCaret(i);
        }
        return LB_OKAY;
    }
    case LB_GETSELCOUNT: {
        if (!IsMultiSel())
            return LB_ERR;
        return std::count_if(m_items.begin(), m_items.end(), [](const Item& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
        if (!IsMultiSel())
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        // Stops at wParam entries so that the caller's array isn't overrun.
        for (int i = 0; i < count && n < int(wParam); ++i)
            if (m_items[size_t(i)].selected) {
                if (out)
                    out[n] = i;
                ++n;
            }
        return n;
    }
    case LB_SELITEMRANGEEX: {
        if (!IsMultiSel())
            return LB_ERR;
        const int a = int(wParam), b = int(lParam);
        // The order of the bounds carries the action: 2 and 5 select items 2 to 5, while 5 and 2
        // deselect the same items. Equal bounds select one item.
        if (a <= b)
            setSelRange(a, b, true);
        else
            setSelRange(b, a, false);
        return LB_OKAY;
    }
    case LB_SELITEMRANGE: {
        if (!IsMultiSel())
            return LB_ERR;
        // Both bounds are packed into lParam as 16-bit words, so this form can't name an item
        // above 65535.
        setSelRange(LOWORD(DWORD(lParam)), HIWORD(DWORD(lParam)), wParam != 0);
        return LB_OKAY;
    }
    case LB_GETCARETINDEX: return m_caret;
    case LB_SETCARETINDEX: {
        const int i = int(wParam);
        if (i < 0 || i >= count)
            return LB_ERR;
        moveCaret(i);
        return LB_OKAY;
    }
    case LB_GETANCHORINDEX: return m_anchor;
    case LB_SETANCHORINDEX: {
        const int i = int(wParam);
        if (i < -1 || i >= count)
            return LB_ERR;
        m_anchor = i;
        return LB_OKAY;
    }

    default: break;
    }
    return std::nullopt;
}

// Top index, item rectangles and heights, columns and extent.
std::optional<LRESULT> CListBox::layoutMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = int(m_items.size());
    const DWORD style = GetStyle();
    switch (message) {
    case LB_GETTOPINDEX: return m_top;
    case LB_SETTOPINDEX: {
        const int i = int(wParam);
        // Index 0 is accepted for an empty list, which makes scrolling to the top succeed there
        // too.
        if (i < 0 || (count > 0 && i >= count) || (count == 0 && i > 0))
            return LB_ERR;
        int top = std::min(i, maxTop());
        // A multicolumn list scrolls by whole columns, so the top is rounded down to a column
        // start: with 10 rows per column, 27 becomes 20.
        if (style & LBS_MULTICOLUMN)
            top -= top % rowsPerColumn();
        if (top != m_top) {
            m_top = top;
            updateScrollBar();
            Invalidate();
        }
        return LB_OKAY;
    }
    case LB_GETITEMRECT: {
        CRect rc;
        if (!itemRect(int(wParam), rc) || !lParam)
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = rc;
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const int i = itemAtPoint(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &outside);
        return MAKELRESULT(i, outside ? 1 : 0);
    }
    case LB_SETITEMHEIGHT: {
        const int h = LOWORD(DWORD(lParam));
        if (h <= 0 || h > 255)
            return LB_ERR;
        // With variable heights only item wParam changes. Otherwise wParam is ignored, the height
        // applies to the whole list, and m_itemHeightSet records that it was set explicitly.
        if (style & LBS_OWNERDRAWVARIABLE) {
            const int i = int(wParam);
            if (i < 0 || i >= count)
                return LB_ERR;
            m_items[size_t(i)].height = h;
        } else {
            m_itemHeight = h;
            m_itemHeightSet = true;
        }
        afterItemsChanged();
        return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: {
        if (style & LBS_OWNERDRAWVARIABLE) {
            const int i = int(wParam);
            if (i < 0 || i >= count)
                return LB_ERR;
            return m_items[size_t(i)].height;
        }
        return m_itemHeight;
    }
    case LB_SETCOLUMNWIDTH:
        if (int(wParam) <= 0)
            return LB_ERR;
        m_columnWidth = int(wParam);
        afterItemsChanged();
        return LB_OKAY;
    case LB_GETHORIZONTALEXTENT: return m_horzExtent;
    case LB_SETHORIZONTALEXTENT:
        m_horzExtent = std::max(0, int(wParam));
        // Keeps the scroll offset within the new extent: at offset 120, an extent of 80 pulls it
        // back to 80.
        m_horzOffset = std::min(m_horzOffset, m_horzExtent);
        afterItemsChanged();
        return 0;
    case LB_SETLOCALE:
    case LB_GETLOCALE: return 0;
    default: break;
    }
    return std::nullopt;
}
