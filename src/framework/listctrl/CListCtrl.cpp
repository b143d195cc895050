/*
 * Implements a list view with a report layout and an icon grid that serves the other view styles.
 * The public methods mostly wrap LVM_* messages sent to the control itself, and DefWindowProc
 * passes these to a chain of handlers. Mouse and key input is turned into an item index and goes
 * through setState, which keeps the focus and selection rules and notifies the parent. Painting
 * and hit testing both take their geometry from itemRect, so they agree on where an item is; m_top
 * counts rows in either layout.
 */
#include "framework/listctrl/CListCtrl.h"

#include "framework/ctrl/ControlNotify.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/listctrl/CImageList.h"
#include "framework/listctrl/ControlClass.h"
#include "framework/listctrl/ControlColors.h"
#include "framework/listctrl/ControlFont.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/KeyState.h"
#include "framework/wnd/WinApi.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

using ControlColors::kButtonHighlight;
using ControlColors::kFace;
using ControlColors::kShadow;
using ControlColors::kWindowText;
// Cell width in pixels for the icon grid when SetIconSpacing has given no spacing of its own.
constexpr int kIconCellWidth = 76;

// Registers the window class during static initialization, so that it can be created by class name
// before any CListCtrl object exists.
const bool g_registered = (CListCtrl::RegisterClass(), true);

} // namespace

void CListCtrl::RegisterClass()
{
    // The function-local static makes repeated calls harmless: the static initializer and each
    // constructor call this, but registration runs once.
    static const bool once = (ControlClass::Register<CListCtrl>(u"SysListView32", CS_DBLCLKS), true);
    (void)once;
}

CListCtrl::CListCtrl() : CItemListWnd(true) { RegisterClass(); }
CListCtrl::~CListCtrl() = default;

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- members over messages -------------------------------------------------------------------------------

int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN c;
    // A negative width or subitem leaves its flag out of the mask, which tells the receiver to
    // ignore that field. The -1 is still stored in the structure but has no meaning there.
    c.mask = LVCF_FMT | LVCF_TEXT | (nWidth >= 0 ? LVCF_WIDTH : 0) | (nSubItem >= 0 ? LVCF_SUBITEM : 0);
    c.fmt = nFormat;
    c.cx = nWidth;
    c.pszText = const_cast<LPWSTR>(heading);
    c.iSubItem = nSubItem;
    return InsertColumn(nCol, &c);
}
int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* p) { return int(SendMessage(LVM_INSERTCOLUMNW, WPARAM(nCol), LPARAM(p))); }
BOOL CListCtrl::DeleteColumn(int nCol) { return BOOL(SendMessage(LVM_DELETECOLUMN, WPARAM(nCol))); }
// SendMessage isn't const, so the const getters cast constness away to query the control.
int CListCtrl::GetColumnWidth(int nCol) const { return int(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETCOLUMNWIDTH, WPARAM(nCol))); }
// Only the low 16 bits of cx travel in the message; a negative width such as -1 arrives there as
// 65535.
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) { return BOOL(SendMessage(LVM_SETCOLUMNWIDTH, WPARAM(nCol), MAKELPARAM(cx, 0))); }

int CListCtrl::InsertItem(int nItem, LPCTSTR text)
{
    LVITEM it;
    it.mask = LVIF_TEXT;
    it.iItem = nItem;
    it.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&it);
}
int CListCtrl::InsertItem(int nItem, LPCTSTR text, int nImage)
{
    LVITEM it;
    it.mask = LVIF_TEXT | LVIF_IMAGE;
    it.iItem = nItem;
    it.pszText = const_cast<LPWSTR>(text);
    it.iImage = nImage;
    return InsertItem(&it);
}
int CListCtrl::InsertItem(const LVITEM* p) { return int(SendMessage(LVM_INSERTITEMW, 0, LPARAM(p))); }
BOOL CListCtrl::DeleteItem(int nItem) { return BOOL(SendMessage(LVM_DELETEITEM, WPARAM(nItem))); }
BOOL CListCtrl::DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
int CListCtrl::GetItemCount() const { return int(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMCOUNT)); }

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // The zeroed buffer makes the result an empty string if the message writes nothing. It also
    // limits the text to 1024 units, terminator included.
    char16_t buf[1024] = {};
    LVITEM it;
    it.iSubItem = nSubItem;
    it.pszText = buf;
    it.cchTextMax = 1024;
    const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMTEXTW, WPARAM(nItem), LPARAM(&it));
    return CString(buf);
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR text)
{
    LVITEM it;
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPWSTR>(text);
    return BOOL(SendMessage(LVM_SETITEMTEXTW, WPARAM(nItem), LPARAM(&it)));
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM it;
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    // A result of 0 can mean either a failed lookup or a stored value of 0; use GetItem where the
    // difference matters.
    return GetItem(&it) ? DWORD_PTR(it.lParam) : 0;
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR d)
{
    LVITEM it;
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    it.lParam = LPARAM(d);
    return SetItem(&it);
}
BOOL CListCtrl::GetItem(LVITEM* p) const { return BOOL(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMW, 0, LPARAM(p))); }
BOOL CListCtrl::SetItem(const LVITEM* p) { return BOOL(SendMessage(LVM_SETITEMW, 0, LPARAM(p))); }
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return UINT(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMSTATE, WPARAM(nItem), LPARAM(nMask)));
}
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM it;
    // No mask field is needed, since LVM_SETITEMSTATE works on state alone. stateMask picks the
    // bits to change, and the other bits keep their values.
    it.state = nState;
    it.stateMask = nMask;
    return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(nItem), LPARAM(&it)));
}
int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    return int(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETNEXTITEM, WPARAM(nItem), MAKELPARAM(nFlags, 0)));
}
UINT CListCtrl::GetSelectedCount() const { return UINT(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETSELECTEDCOUNT)); }
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) { return BOOL(SendMessage(LVM_ENSUREVISIBLE, WPARAM(nItem), bPartialOK)); }
int CListCtrl::GetTopIndex() const { return int(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETTOPINDEX)); }
int CListCtrl::GetCountPerPage() const { return int(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETCOUNTPERPAGE)); }
BOOL CListCtrl::GetItemRect(int nItem, LPRECT r, UINT nCode) const
{
    // LVM_GETITEMRECT takes the wanted part (bounds, icon or label) in the left field of the
    // rectangle that it then fills, so this must be set before sending.
    if (r)
        r->left = LONG(nCode);
    return BOOL(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETITEMRECT, WPARAM(nItem), LPARAM(r)));
}
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info;
    // The message reports the kind of hit through the structure and the item index as its result,
    // so both come from one call.
    info.pt = pt;
    const int r = int(const_cast<CListCtrl*>(this)->SendMessage(LVM_HITTEST, 0, LPARAM(&info)));
    if (pFlags)
        *pFlags = info.flags;
    return r;
}
CImageList* CListCtrl::SetImageList(CImageList* p, int type)
{
    // A null list is sent as handle 0. The message answers with a handle, which is mapped back to
    // an object for the caller.
    return CImageList::FromHandle(SendMessage(LVM_SETIMAGELIST, WPARAM(type), p ? p->GetSafeHandle() : 0));
}
CImageList* CListCtrl::GetImageList(int type) const
{
    return CImageList::FromHandle(const_cast<CListCtrl*>(this)->SendMessage(LVM_GETIMAGELIST, WPARAM(type)));
}
COLORREF CListCtrl::SetBkColor(COLORREF cr) { return COLORREF(SendMessage(LVM_SETBKCOLOR, 0, LPARAM(cr))); }

// ---- layout ----------------------------------------------------------------------------------------------

bool CListCtrl::report() const { return (GetStyle() & LVS_TYPEMASK) == LVS_REPORT; }

int CListCtrl::textHeight() const { return ControlFont::TextHeight(this); }

// Zero outside report view or with LVS_NOCOLUMNHEADER, so callers can add or compare it without
// testing the view first. Otherwise it is the text height plus 6: 14 gives 20.
int CListCtrl::headerHeight() const
{
    if (!report() || (GetStyle() & LVS_NOCOLUMNHEADER))
        return 0;
    return textHeight() + 6;
}

int CListCtrl::rowHeight() const
{
    int cy = 0;
    if (m_pSmall)
        m_pSmall->GetIconSize(nullptr, &cy);
    // The taller of text and small icon decides, each with its own spacing. Text of 14 and an icon
    // of 16 give max(16, 17) = 17; without an image list the row is 16.
    return std::max(textHeight() + 2, cy + 1);
}

CSize CListCtrl::iconCell() const
{
    // A custom spacing counts only when both sides are positive. Otherwise the height is icon,
    // text and 12 pixels of spacing: 32 + 14 + 12 = 58.
    if (m_iconSpacing.cx > 0 && m_iconSpacing.cy > 0)
        return m_iconSpacing;
    int cy = 32;
    if (m_pNormal)
        m_pNormal->GetIconSize(nullptr, &cy);
    return CSize(kIconCellWidth, cy + textHeight() + 12);
}

int CListCtrl::iconColumns() const
{
    CRect rc;
    GetClientRect(&rc);
    // At least one column, even when the client area is narrower than a cell, because itemRect and
    // maxTop divide by this. A width of 400 with 76-pixel cells gives 5.
    return std::max<int>(1, rc.Width() / std::max<int>(1, iconCell().cx));
}

// Gives client coordinates for an item's bounds, icon or label; a code other than icon or label
// yields the bounds. The result may lie outside the client area or, in report view, behind the
// header when the item is above m_top. For an invalid index it returns false and leaves rc
// untouched.
bool CListCtrl::itemRect(int nItem, CRect& rc, UINT nCode) const
{
    if (nItem < 0 || nItem >= int(m_items.size()))
        return false;
    if (report()) {
        const int h = rowHeight();
        int width = 0;
        // A report row is only as wide as its columns together, so the space to their right
        // belongs to no item.
        for (const Column& c : m_columns)
            width += c.width;
        const int y = headerHeight() + (nItem - m_top) * h;
        rc.SetRect(0, y, width, y + h);
        int iconW = 0;
        if (m_pSmall)
            m_pSmall->GetIconSize(&iconW, nullptr);
        const int firstCol = m_columns.empty() ? width : m_columns[0].width;
        if (nCode == LVIR_ICON)
            rc.SetRect(0, y, iconW, y + h);
        else if (nCode == LVIR_LABEL)
            rc.SetRect(iconW, y, firstCol, y + h);
        return true;
    }
    const CSize cell = iconCell();
    const int cols = iconColumns();
    // Items fill the grid row by row. With 5 columns, 76 by 58 cells and m_top 1, item 12 is in
    // column 2 of row 2, so its cell starts at x 152 and y 58.
    const int x = (nItem % cols) * cell.cx;
    const int y = (nItem / cols - m_top) * cell.cy;
    rc.SetRect(x, y, x + cell.cx, y + cell.cy);
    int cx = 32, cy = 32;
    if (m_pNormal)
        m_pNormal->GetIconSize(&cx, &cy);
    // The icon is centred across the cell, 2 pixels down: a 32-pixel icon in a 76-pixel cell
    // starts 22 pixels in. The label takes the full cell width from 4 pixels below the icon's
    // height.
    if (nCode == LVIR_ICON)
        rc.SetRect(x + (cell.cx - cx) / 2, y + 2, x + (cell.cx - cx) / 2 + cx, y + 2 + cy);
    else if (nCode == LVIR_LABEL)
        rc.SetRect(x, y + cy + 4, x + cell.cx, y + cell.cy);
    return true;
}

int CListCtrl::itemAt(CPoint pt, UINT* pFlags) const
{
    for (int i = 0; i < int(m_items.size()); ++i) {
        CRect rc;
        itemRect(i, rc, LVIR_BOUNDS);
        // Rows scrolled up past m_top have rectangles that overlap the header, so a point in the
        // header is excluded explicitly. A hit in any column of the row counts, and whatever isn't
        // on the icon is reported as the label.
        if (report() && pt.y >= headerHeight() && pt.y >= rc.top && pt.y < rc.bottom && pt.x >= 0 && pt.x < rc.right) {
            CRect icon;
            itemRect(i, icon, LVIR_ICON);
            if (pFlags)
                *pFlags = icon.PtInRect(pt) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
            return i;
        }
        if (!report() && rc.PtInRect(pt)) {
            CRect icon;
            itemRect(i, icon, LVIR_ICON);
            if (pFlags)
                *pFlags = icon.PtInRect(pt) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
            return i;
        }
    }
    if (pFlags)
        *pFlags = LVHT_NOWHERE;
    return -1;
}

// Finds the header cell by adding up column widths. Each column owns its left edge but not its
// right: with widths 100 and 80, x 99 is column 0, x 100 is column 1 and x 180 is none (-1).
int CListCtrl::columnAt(CPoint pt) const
{
    if (!report() || pt.y < 0 || pt.y >= headerHeight())
        return -1;
    int x = 0;
    for (int i = 0; i < int(m_columns.size()); ++i) {
        if (pt.x >= x && pt.x < x + m_columns[size_t(i)].width)
            return i;
        x += m_columns[size_t(i)].width;
    }
    return -1;
}

int CListCtrl::maxTop() const
{
    CRect rc;
    GetClientRect(&rc);
    if (report()) {
        // Only fully visible rows count as a page. With a height of 200, a header of 20 and rows
        // of 17, a page is 180 / 17 = 10, so 100 items give a largest top of 90.
        const int page = std::max(1, (rc.Height() - headerHeight()) / std::max(1, rowHeight()));
        return std::max(0, int(m_items.size()) - page);
    }
    // Rounds up so that a partly filled last row counts: 23 items in 5 columns make 27 / 5 = 5
    // rows. With a page of 3 rows the largest top is 2.
    const int rows = (int(m_items.size()) + iconColumns() - 1) / iconColumns();
    const int page = std::max(1, rc.Height() / std::max<int>(1, iconCell().cy));
    return std::max(0, rows - page);
}

void CListCtrl::adjustBars(QAbstractScrollArea* pArea)
{
    pArea->setVerticalScrollBarPolicy((GetStyle() & LVS_NOSCROLL) ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// ---- drawing ---------------------------------------------------------------------------------------------

void CListCtrl::drawItem(CDC* pDC, int nItem)
{
    const Item& item = m_items[size_t(nItem)];
    const bool sel = item.state & LVIS_SELECTED;
    // Without focus the selection is hidden, though kept in the item's state, unless
    // LVS_SHOWSELALWAYS is set.
    const bool showSel = sel && (m_hasFocus || (GetStyle() & LVS_SHOWSELALWAYS));
    const RowColors colors = rowColors(showSel, m_hasFocus);
    CRect bounds, icon, label;
    itemRect(nItem, bounds, LVIR_BOUNDS);
    itemRect(nItem, icon, LVIR_ICON);
    itemRect(nItem, label, LVIR_LABEL);
    pDC->SetBkMode(TRANSPARENT);
    if (report()) {
        if (showSel) {
            // The highlight starts at the label, leaving the icon's background free; the icon
            // shows selection through ILD_SELECTED instead.
            CRect r(label.left, bounds.top, bounds.right, bounds.bottom);
            pDC->FillSolidRect(&r, colors.fill);
        }
        if (m_pSmall && item.image >= 0)
            m_pSmall->Draw(pDC, item.image, icon.TopLeft(), showSel ? ILD_SELECTED : ILD_TRANSPARENT);
        int x = 0;
        for (int c = 0; c < int(m_columns.size()); ++c) {
            const int w = m_columns[size_t(c)].width;
            // Column 0 starts after the icon with a margin of 2, the others at their own edge with
            // 6. With a 16-pixel icon and widths 100 and 80, text runs from 18 to 94 and from 106
            // to 174.
            CRect cell(c == 0 ? label.left : x, bounds.top, x + w, bounds.bottom);
            cell.DeflateRect(c == 0 ? 2 : 6, 0, 6, 0);
            // An item may hold fewer texts than there are columns; the cells without one are drawn
            // empty.
            const QString text = size_t(c) < item.texts.size() ? item.texts[size_t(c)] : QString();
            pDC->SetTextColor(colors.text);
            UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
            if (m_columns[size_t(c)].fmt & LVCFMT_RIGHT)
                fmt |= DT_RIGHT;
            else if (m_columns[size_t(c)].fmt & LVCFMT_CENTER)
                fmt |= DT_CENTER;
            pDC->DrawText(text, &cell, fmt);
            x += w;
        }
        if (m_hasFocus && (item.state & LVIS_FOCUSED)) {
            CRect r(label.left, bounds.top, bounds.right, bounds.bottom);
            pDC->DrawFocusRect(&r);
        }
        return;
    }
    if (m_pNormal && item.image >= 0)
        m_pNormal->Draw(pDC, item.image, icon.TopLeft(), showSel ? ILD_SELECTED : ILD_TRANSPARENT);
    const QString text = item.texts.empty() ? QString() : item.texts[0];
    CRect textRect = label;
    textRect.DeflateRect(2, 0);
    CRect calc = textRect;
    // DT_CALCRECT only measures the wrapped text, so that the highlight and focus rectangle can
    // fit it rather than the whole label.
    pDC->DrawText(text, &calc, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    // Centres the highlight with one pixel to spare on each side. For text 40 wide in a 76-pixel
    // label it runs from 17 to 59 around text at 18 to 58.
    CRect back(label.left + (label.Width() - calc.Width()) / 2 - 1, label.top, 0, label.top + calc.Height());
    back.right = back.left + calc.Width() + 2;
    if (showSel)
        pDC->FillSolidRect(&back, colors.fill);
    pDC->SetTextColor(colors.text);
    pDC->DrawText(text, &textRect, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    if (m_hasFocus && (item.state & LVIS_FOCUSED))
        pDC->DrawFocusRect(&back);
}

void CListCtrl::paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_bkColor);
    selectFont(&dc);
    // The parent's answer for the whole list decides whether it is asked again for each item;
    // index -1 marks a stage that has no item.
    const LRESULT listStage = customDraw(&dc, CDDS_PREPAINT, -1, client);
    for (int i = 0; i < int(m_items.size()); ++i) {
        CRect rc;
        itemRect(i, rc, LVIR_BOUNDS);
        // Skips rows wholly behind the header or below the client area; partly visible ones are
        // still drawn.
        if (rc.bottom <= headerHeight() || rc.top >= client.bottom)
            continue;
        const int saved = dc.SaveDC();
        // Keeps a partly visible item from painting over the header. The clip belongs to this
        // item's saved DC state, and the RestoreDC at the end of the pass removes it.
        dc.IntersectClipRect(0, headerHeight(), client.right, client.bottom);
        LRESULT itemStage = CDRF_DODEFAULT;
        if (listStage & CDRF_NOTIFYITEMDRAW) {
            // The parent may draw with the DC as it likes; the list's own state comes back after.
            const int before = dc.SaveDC();
            itemStage = customDraw(&dc, CDDS_ITEMPREPAINT, i, rc);
            dc.RestoreDC(before);
            selectFont(&dc);
        }
        // With CDRF_SKIPDEFAULT the parent has drawn the item itself. The post-paint call is a
        // separate request and can follow in either case.
        if (!(itemStage & CDRF_SKIPDEFAULT))
            drawItem(&dc, i);
        if (itemStage & CDRF_NOTIFYPOSTPAINT)
            customDraw(&dc, CDDS_ITEMPOSTPAINT, i, rc);
        dc.RestoreDC(saved);
    }
    if (report() && headerHeight() > 0) {
        const int h = headerHeight();
        CRect header(0, 0, client.right, h);
        dc.FillSolidRect(&header, kButtonHighlight);
        int x = 0;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kWindowText);
        for (const Column& c : m_columns) {
            CRect cell(x, 0, x + c.width, h);
            // The separator takes the last pixel column inside the cell, so the next header cell
            // still starts exactly at x.
            dc.FillSolidRect(cell.right - 1, 0, 1, h, kShadow);
            CRect text = cell;
            text.DeflateRect(6, 0);
            dc.DrawText(c.text, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                                           ((c.fmt & LVCFMT_RIGHT) ? DT_RIGHT : (c.fmt & LVCFMT_CENTER) ? DT_CENTER : 0));
            x += c.width;
        }
        dc.FillSolidRect(0, h - 1, client.right, 1, kFace);
    }
}

// ---- state and notifications -----------------------------------------------------------------------------

LRESULT CListCtrl::customDraw(CDC* pDC, DWORD dwStage, int nItem, const CRect& rc)
{
    NMLVCUSTOMDRAW cd;
    cd.nmcd.hdr.code = UINT(NM_CUSTOMDRAW);
    cd.nmcd.dwDrawStage = dwStage;
    cd.nmcd.hdc = pDC->GetSafeHdc();
    cd.nmcd.rc = rc;
    // Index -1, used for the whole list, fails this test and leaves the item fields as
    // constructed.
    if (nItem >= 0 && nItem < int(m_items.size())) {
        const Item& item = m_items[size_t(nItem)];
        cd.nmcd.dwItemSpec = DWORD_PTR(nItem);
        cd.nmcd.lItemlParam = item.data;
        // Focus is reported only while the list itself has it, matching when drawItem shows the
        // focus rectangle.
        cd.nmcd.uItemState = ((item.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                             ((m_hasFocus && (item.state & LVIS_FOCUSED)) ? CDIS_FOCUS : 0);
    }
    cd.clrText = kWindowText;
    cd.clrTextBk = m_bkColor;
    return notify(&cd.nmcd.hdr);
}

CSize CListCtrl::SetIconSpacing(int cx, int cy)
{
    // Read before the change, so the caller gets the cell size in effect until now, even when it
    // was calculated and not set. A zero or negative value on either side returns to the
    // calculated size.
    const CSize previous = iconCell();
    m_iconSpacing = (cx > 0 && cy > 0) ? CSize(cx, cy) : CSize(0, 0);
    updateScrollBar();
    Invalidate();
    return previous;
}

// The notification code is taken from the header, so callers must fill in hdr.code first. The
// parent's answer is passed back, which customDraw relies on.
LRESULT CListCtrl::notify(NMHDR* pHdr) { return ctrl::NotifyParent(this, int(pHdr->code), pHdr); }

void CListCtrl::notifyItem(int code, int nItem, int nSubItem, UINT oldState, UINT newState, UINT changed, CPoint pt)
{
    NMLISTVIEW nm;
    nm.hdr.code = UINT(code);
    nm.iItem = nItem;
    nm.iSubItem = nSubItem;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = changed;
    nm.ptAction = pt;
    // Notifications without an item, such as a column click with index -1, carry 0 as item data.
    nm.lParam = nItem >= 0 && nItem < int(m_items.size()) ? m_items[size_t(nItem)].data : 0;
    notify(&nm.hdr);
}

// The one place here that changes an item's state; nItem must be a valid index, as it isn't
// checked. Clearing the bit on other items calls this method again, but a call that only clears
// bits can't start another round, so the recursion stops at one level.
void CListCtrl::setState(int nItem, UINT nState, UINT nMask)
{
    Item& item = m_items[size_t(nItem)];
    const UINT old = item.state;
    // Bits outside the mask survive. For a selected item (2), setting LVIS_FOCUSED (1) with mask 1
    // gives 3. If nothing changes, there is no repaint and no notification.
    UINT now = (old & ~nMask) | (nState & nMask);
    if (now == old)
        return;
    // One focused item; a single-selection list one selected item.
    if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
        for (int i = 0; i < int(m_items.size()); ++i)
            if (i != nItem && (m_items[size_t(i)].state & LVIS_FOCUSED))
                setState(i, 0, LVIS_FOCUSED);
    if ((GetStyle() & LVS_SINGLESEL) && (now & LVIS_SELECTED) && !(old & LVIS_SELECTED))
        for (int i = 0; i < int(m_items.size()); ++i)
            if (i != nItem && (m_items[size_t(i)].state & LVIS_SELECTED))
                setState(i, 0, LVIS_SELECTED);
    // Stored before the notification, so a parent that queries the item from its handler sees the
    // new state. Items that lost focus or selection have already been reported by then.
    item.state = now;
    Invalidate();
    notifyItem(LVN_ITEMCHANGED, nItem, 0, old, now, LVIF_STATE, CPoint(0, 0));
}

void CListCtrl::clickItem(UINT nFlags, CPoint pt)
{
    UINT flags = 0;
    const int hit = itemAt(pt, &flags);
    if (hit < 0) {
        // A plain click on empty space clears the selection but keeps the focused item; with Ctrl
        // or Shift held the selection stays too.
        if (!(nFlags & (MK_CONTROL | MK_SHIFT)))
            for (int i = 0; i < int(m_items.size()); ++i)
                setState(i, 0, LVIS_SELECTED);
        return;
    }
    // Ctrl toggles this item, moves focus to it and leaves the others as they are. In a
    // single-selection list both modifiers are ignored and the click is a plain one.
    if ((nFlags & MK_CONTROL) && !(GetStyle() & LVS_SINGLESEL)) {
        const UINT sel = m_items[size_t(hit)].state & LVIS_SELECTED;
        setState(hit, (sel ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return;
    }
    if ((nFlags & MK_SHIFT) && !(GetStyle() & LVS_SINGLESEL)) {
        // The focused item is the fixed end of the range and keeps focus, so further Shift clicks
        // pivot on it: with focus on 2, a click on 5 selects 2 to 5, and then one on 0 selects 0
        // to 2. Without a focused item the range starts at 0.
        const int from = std::max(0, GetNextItem(-1, LVNI_FOCUSED));
        const int lo = std::min(from, hit), hi = std::max(from, hit);
        for (int i = 0; i < int(m_items.size()); ++i)
            setState(i, (i >= lo && i <= hi) ? LVIS_SELECTED : 0, LVIS_SELECTED);
        return;
    }
    // The others are deselected first, so the parent hears of the lost selections before the new
    // one.
    for (int i = 0; i < int(m_items.size()); ++i)
        if (i != hit)
            setState(i, 0, LVIS_SELECTED);
    setState(hit, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// ---- the control's procedure -----------------------------------------------------------------------------

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: onButton(message, UINT(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;
    case WM_KEYDOWN: onKeyDown(UINT(wParam)); return 0;
    default: break;
    }
    // Each handler returns an empty optional for a message that isn't its own, so the first one
    // with a value ends the search, even if that value is 0. What none of them takes goes to the
    // base class.
    if (auto r = columnMessage(message, wParam, lParam))
        return *r;
    if (auto r = itemMessage(message, wParam, lParam))
        return *r;
    if (auto r = stateMessage(message, wParam, lParam))
        return *r;
    if (auto r = viewMessage(message, wParam, lParam))
        return *r;
    return CItemListWnd::DefWindowProc(message, wParam, lParam);
}

void CListCtrl::onButton(UINT message, UINT nFlags, CPoint pt)
{
    // Focus comes first, so the selection drawn as a result of this press uses the focused look.
    SetFocus();
    const int col = columnAt(pt);
    if (col >= 0) {
        // Only a single left press on the header reports a column click, and not with
        // LVS_NOSORTHEADER. Other presses there end without touching the items.
        if (message == WM_LBUTTONDOWN && !(GetStyle() & LVS_NOSORTHEADER))
            notifyItem(LVN_COLUMNCLICK, -1, col, 0, 0, 0, pt);
        return;
    }
    // The first press of a double click has already set the selection; applying it again would
    // undo a Ctrl toggle. A right press passes no key flags and so selects like a plain click.
    if (message != WM_LBUTTONDBLCLK)
        clickItem(message == WM_RBUTTONDOWN ? 0 : nFlags, pt);
    UINT flags = 0;
    NMITEMACTIVATE nm;
    nm.hdr.code = UINT(message == WM_LBUTTONDOWN ? NM_CLICK : message == WM_RBUTTONDOWN ? NM_RCLICK : NM_DBLCLK);
    // Tested after the selection change, so the index fits the items as they stand once the parent
    // has handled those notifications. On empty space it is -1, and the notification is still
    // sent.
    nm.iItem = itemAt(pt, &flags);
    nm.ptAction = pt;
    nm.uKeyFlags = (nFlags & MK_CONTROL ? 0x0001u : 0) | (nFlags & MK_SHIFT ? 0x0002u : 0);
    notify(&nm.hdr);
}

void CListCtrl::onKeyDown(UINT nChar)
{
    const int count = int(m_items.size());
    // An empty list has no index that setState could accept.
    if (count == 0)
        return;
    // With no focused item GetNextItem gives -1, and movement starts from item 0.
    const int focus = std::max(0, GetNextItem(-1, LVNI_FOCUSED));
    // Report view moves as a single column, the icon view by its current number of columns. A
    // negative result means the key doesn't move the focus, and the selection stays as it is.
    const int next = KeyRow(nChar, focus, count, report() ? 1 : iconColumns(), report() ? 0 : 1, 0);
    if (next < 0)
        return;
    for (int i = 0; i < count; ++i)
        if (i != next)
            setState(i, 0, LVIS_SELECTED);
    // Selection and focus move together, so after a movement key exactly this item is selected.
    // Scrolling comes last and asks for the item to be fully visible.
    setState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(next, FALSE);
}
