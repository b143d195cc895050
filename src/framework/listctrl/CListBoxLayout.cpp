/*
 * Works out where items lie, which item a point hits and how far the list scrolls, for three
 * layouts: rows of equal height, rows with their own heights, and columns filled from top to
 * bottom. Positions are measured from m_top, the first item shown; outside the column layout
 * m_horzOffset also shifts the rows sideways. maxTop and pageSize give updateScrollBar its limits,
 * while scrollBarMoved and ensureVisible pass the wanted top item to SetTopIndex. Heights and
 * widths used as divisors are raised to at least 1, so a value of 0 cannot divide by zero.
 */
#include "framework/listctrl/CListBox.h"

#include "framework/wnd/WinApi.h"

#include <QScrollBar>

#include <algorithm>

// ---- geometry --------------------------------------------------------------------------------------------

int CListBox::itemHeightAt(int nIndex) const
{
    // An index outside the list falls back to the common height, which itemRect relies on for item
    // 0 of an empty list.
    if ((GetStyle() & LBS_OWNERDRAWVARIABLE) && nIndex >= 0 && nIndex < int(m_items.size()))
        return m_items[size_t(nIndex)].height;
    return m_itemHeight;
}

int CListBox::rowsPerColumn() const
{
    CRect rc;
    GetClientRect(&rc);
    return std::max(1, rc.Height() / std::max(1, m_itemHeight));
}

// Items that fit entirely from the top index (at least one).
int CListBox::pageSize() const
{
    CRect rc;
    GetClientRect(&rc);
    if (GetStyle() & LBS_MULTICOLUMN) {
        // Only whole columns count, but at least one does, even when the column is wider than the
        // client area.
        const int cols = std::max(1, rc.Width() / std::max(1, m_columnWidth));
        return cols * rowsPerColumn();
    }
    if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        // The answer depends on m_top: heights 20, 30 and 40 from the top in a client height of 60
        // give 2, as the third would end at 90.
        int y = 0, n = 0;
        for (int i = m_top; i < int(m_items.size()); ++i) {
            y += itemHeightAt(i);
            if (y > rc.Height())
                break;
            ++n;
        }
        return std::max(1, n);
    }
    return std::max(1, rc.Height() / std::max(1, m_itemHeight));
}

int CListBox::maxTop() const
{
    const int count = int(m_items.size());
    if (count == 0)
        return 0;
    CRect rc;
    GetClientRect(&rc);
    if (GetStyle() & LBS_MULTICOLUMN) {
        const int rows = rowsPerColumn();
        // Columns are rounded up, and the result is a multiple of rows. With 23 items, 5 rows and
        // 3 visible columns there are 5 columns, so the last top is (5 - 3) * 5 = 10.
        const int cols = (count + rows - 1) / rows;
        const int visibleCols = std::max(1, rc.Width() / std::max(1, m_columnWidth));
        return std::max(0, cols - visibleCols) * rows;
    }
    if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        // Adds heights from the last item upwards until one no longer fits; the item after that
        // one is the last top. If even the last item is too tall, min keeps the result on it; if
        // everything fits, i ends at -1 and the result is 0.
        int y = 0, i = count - 1;
        for (; i >= 0; --i) {
            y += itemHeightAt(i);
            if (y > rc.Height())
                break;
        }
        return std::min(count - 1, i + 1);
    }
    return std::max(0, count - std::max(1, rc.Height() / std::max(1, m_itemHeight)));
}

bool CListBox::itemRect(int nIndex, CRect& rc) const
{
    // Index 0 is accepted for an empty list, so there is still a rectangle where the first item
    // would be. The rectangle of a valid item may lie outside the client area.
    if (nIndex < 0 || nIndex >= std::max<int>(1, int(m_items.size())))
        return false;
    CRect client;
    GetClientRect(&client);
    const DWORD style = GetStyle();
    if (style & LBS_MULTICOLUMN) {
        const int rows = rowsPerColumn();
        const int rel = nIndex - m_top;
        // Items before the top need rounding away from zero: with 5 rows, rel -1 and -5 both give
        // column -1 and -6 gives -2, where plain division would put -1 in column 0. The row comes
        // from the absolute index, so row and column agree only when m_top starts a column.
        const int col = rel >= 0 ? rel / rows : -((-rel + rows - 1) / rows);
        const int row = nIndex % rows;
        rc.SetRect(col * m_columnWidth, row * m_itemHeight, (col + 1) * m_columnWidth, (row + 1) * m_itemHeight);
        return true;
    }
    int y = 0;
    if (style & LBS_OWNERDRAWVARIABLE) {
        // Items above the top get a negative y: with m_top 2 and heights 20 and 30 before it, item
        // 0 starts at -50.
        if (nIndex >= m_top)
            for (int i = m_top; i < nIndex; ++i)
                y += itemHeightAt(i);
        else
            for (int i = nIndex; i < m_top; ++i)
                y -= itemHeightAt(i);
    } else {
        y = (nIndex - m_top) * m_itemHeight;
    }
    // Rows are at least as wide as the client area and grow to the horizontal extent, then shift
    // left by the scrolled offset.
    const int width = std::max(client.Width(), m_horzExtent);
    rc.SetRect(-m_horzOffset, y, width - m_horzOffset, y + itemHeightAt(nIndex));
    return true;
}

int CListBox::itemAtPoint(CPoint pt, bool* pOutside) const
{
    CRect client;
    GetClientRect(&client);
    const int count = int(m_items.size());
    bool outside = !client.PtInRect(pt);
    // An empty list returns 0 with outside set, so callers must test the flag or the count before
    // using the index.
    if (count == 0) {
        if (pOutside)
            *pOutside = true;
        return 0;
    }
    int index = 0;
    if (GetStyle() & LBS_MULTICOLUMN) {
        const int rows = rowsPerColumn();
        // With columns 50 wide, items 16 high, 5 rows and m_top 10, the point (120, 33) is column
        // 2, row 2 and so item 22. Points left of, above or below the column count as its nearest
        // cell.
        const int col = std::max(0, pt.x) / std::max(1, m_columnWidth);
        const int row = std::clamp(pt.y / std::max(1, m_itemHeight), 0, rows - 1);
        index = m_top + col * rows + row;
    } else if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        int y = 0;
        index = m_top;
        if (pt.y < 0) {
            index = std::max(0, m_top - 1);
        } else {
            // The walk stops at the last item, so a point below it still returns that item, marked
            // as outside.
            while (index < count - 1 && y + itemHeightAt(index) <= pt.y) {
                y += itemHeightAt(index);
                ++index;
            }
            if (y + itemHeightAt(index) <= pt.y)
                outside = true;
        }
    } else {
        const int h = std::max(1, m_itemHeight);
        // A point above the list needs its own case, because -5 / 16 truncates to 0 and would give
        // the top item instead of the one before it.
        index = pt.y < 0 ? m_top - 1 : m_top + pt.y / h;
    }
    if (index >= count) {
        index = count - 1;
        outside = true;
    }
    index = std::max(0, index);
    if (pOutside)
        *pOutside = outside;
    return index;
}

// ---- scrolling -------------------------------------------------------------------------------------------

void CListBox::updateScrollBar()
{
    auto* area = static_cast<QAbstractScrollArea*>(GetWidget());
    if (!area)
        return;
    // setRange and setValue can emit valueChanged; m_syncing is set around them to mark changes
    // that come from the list itself.
    m_syncing = true;
    const DWORD style = GetStyle();
    const bool multi = (style & LBS_MULTICOLUMN) != 0;
    const int lastTop = maxTop();
    const Qt::ScrollBarPolicy asNeeded =
        (style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    if (multi) {
        // A multicolumn bar counts columns, not items: with 5 rows, m_top 10 is bar value 2.
        // scrollBarMoved multiplies by the rows to get back.
        const int rows = rowsPerColumn();
        area->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? asNeeded : Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QScrollBar* bar = area->horizontalScrollBar();
        bar->setRange(0, lastTop / rows);
        bar->setPageStep(std::max(1, pageSize() / rows));
        bar->setValue(m_top / rows);
    } else {
        area->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? asNeeded : Qt::ScrollBarAlwaysOff);
        QScrollBar* bar = area->verticalScrollBar();
        // The range goes in before the value, because a scroll bar clamps its value to the current
        // range.
        bar->setRange(0, lastTop);
        bar->setPageStep(pageSize());
        bar->setSingleStep(1);
        bar->setValue(m_top);
        CRect rc;
        GetClientRect(&rc);
        const bool horz = (style & WS_HSCROLL) && m_horzExtent > rc.Width();
        area->setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        QScrollBar* hbar = area->horizontalScrollBar();
        hbar->setRange(0, std::max(0, m_horzExtent - rc.Width()));
        hbar->setPageStep(std::max(1, rc.Width()));
        hbar->setValue(m_horzOffset);
    }
    m_syncing = false;
}

void CListBox::scrollBarMoved(int value)
{
    auto* area = static_cast<QAbstractScrollArea*>(GetWidget());
    if (GetStyle() & LBS_MULTICOLUMN) {
        SetTopIndex(value * rowsPerColumn());
        return;
    }
    // The horizontal position is read from its bar, since value stands for the top item here; the
    // two are then applied separately, each only if it changed.
    const int h = area ? area->horizontalScrollBar()->value() : 0;
    if (h != m_horzOffset) {
        m_horzOffset = h;
        Invalidate();
    }
    if (value != m_top)
        SetTopIndex(value);
}

void CListBox::ensureVisible(int nIndex)
{
    const int count = int(m_items.size());
    if (nIndex < 0 || nIndex >= count)
        return;
    int top = m_top;
    if (nIndex < top) {
        top = nIndex;
    } else if (GetStyle() & LBS_MULTICOLUMN) {
        const int rows = rowsPerColumn();
        const int page = pageSize();
        // Scrolls by whole columns until the item's column is the last one shown: with 5 rows, a
        // page of 15 and top 0, item 17 gives (3 - 3 + 1) * 5 = 5.
        if (nIndex >= top + page)
            top = (nIndex / rows - page / rows + 1) * rows;
    } else if (GetStyle() & LBS_OWNERDRAWVARIABLE) {
        CRect client;
        GetClientRect(&client);
        // Scroll until the item's bottom is inside (or it is the top item).
        while (top < nIndex) {
            int y = 0;
            for (int i = top; i <= nIndex; ++i)
                y += itemHeightAt(i);
            if (y <= client.Height())
                break;
            ++top;
        }
    } else if (nIndex >= top + pageSize()) {
        // Puts the item last on the page: item 12 with a page of 10 gives top 3.
        top = nIndex - pageSize() + 1;
    }
    if (top != m_top)
        SetTopIndex(top);
}
