/*
 * Keeps a tree of items in a map from numeric id to node, with the order of siblings held in
 * vectors of handles, and draws and drives it as a window. Changes to items go out as TVM_*
 * messages to the control's own window and come back through DefWindowProc, while several getters
 * read the nodes directly. Painting, hit testing, scrolling and keys all work on visibleRows, the
 * flattened list of shown items, offset by m_top. User input runs through select and userExpand,
 * which ask the parent before they change anything. A parent's handler may delete items or destroy
 * the window, so handles are looked up again and the window checked after such notices.
 */
#include "framework/listctrl/CTreeCtrl.h"

#include "framework/ctrl/ControlNotify.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/listctrl/CImageList.h"
#include "framework/listctrl/ControlClass.h"
#include "framework/listctrl/ControlColors.h"
#include "framework/listctrl/ControlFont.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/WinApi.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

using ControlColors::kWindow;
using ControlColors::kWindowText;
constexpr COLORREF kLine = ControlColors::kShadow;
// How far the pressed button must move before an item is dragged (the system drag distance).
constexpr int kDragDistance = 4;
// Each flag is a separate bit, so a caller can test for several places with one mask; HitTest
// reports exactly one of them.
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;

// Registers the window class during start-up, so that it exists even before the first CTreeCtrl is
// constructed.
const bool g_registered = (CTreeCtrl::RegisterClass(), true);

} // namespace

// A handle is only a number in pointer form and must never be dereferenced; node() is the way from
// a handle to its data.
std::uintptr_t CTreeCtrl::idOf(HTREEITEM h) { return reinterpret_cast<std::uintptr_t>(h); }
HTREEITEM CTreeCtrl::handleOf(std::uintptr_t id) { return reinterpret_cast<HTREEITEM>(id); }
bool CTreeCtrl::isSpecial(HTREEITEM h) { return idOf(h) >= 0xFFFF0000u; }

void CTreeCtrl::RegisterClass()
{
    // The static local makes registration happen once, however often the constructor or start-up
    // code calls this.
    static const bool once = (ControlClass::Register<CTreeCtrl>(u"SysTreeView32", CS_DBLCLKS), true);
    (void)once;
}

CTreeCtrl::CTreeCtrl() : CItemListWnd(true) { RegisterClass(); }
CTreeCtrl::~CTreeCtrl() = default;

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- the item store ----------------------------------------------------------------------------------------

CTreeCtrl::Node* CTreeCtrl::node(HTREEITEM h)
{
    // A null, special or stale handle is simply not found and gives nullptr, so callers can use
    // this as their validity check.
    auto it = m_nodes.find(idOf(h));
    return it == m_nodes.end() ? nullptr : &it->second;
}
const CTreeCtrl::Node* CTreeCtrl::node(HTREEITEM h) const
{
    auto it = m_nodes.find(idOf(h));
    return it == m_nodes.end() ? nullptr : &it->second;
}
std::vector<HTREEITEM>& CTreeCtrl::siblingsOf(HTREEITEM hParent)
{
    // A null parent, TVI_ROOT and an unknown handle all lead to the list of top-level items.
    // Top-level nodes store a null parent, so siblingsOf(n->parent) works for them too.
    Node* p = hParent && hParent != TVI_ROOT ? node(hParent) : nullptr;
    return p ? p->children : m_roots;
}
const std::vector<HTREEITEM>& CTreeCtrl::siblingsOf(HTREEITEM hParent) const
{
    const Node* p = hParent && hParent != TVI_ROOT ? node(hParent) : nullptr;
    return p ? p->children : m_roots;
}
int CTreeCtrl::depth(HTREEITEM h) const
{
    // Counts the steps up to a top-level item, which has depth 0; its grandchild has depth 2. An
    // unknown handle also gives 0.
    int d = 0;
    for (const Node* n = node(h); n && n->parent; n = node(n->parent))
        ++d;
    return d;
}

std::vector<HTREEITEM> CTreeCtrl::visibleRows() const
{
    // Rebuilt on every call by a depth-first walk, parent before children, so it can't go stale
    // but costs time in proportion to the rows shown. With A expanded over B and C, and D after A,
    // the result is A, B, C, D; with A collapsed it is A, D.
    std::vector<HTREEITEM> out;
    std::function<void(const std::vector<HTREEITEM>&)> walk = [&](const std::vector<HTREEITEM>& items) {
        for (HTREEITEM h : items) {
            out.push_back(h);
            const Node* n = node(h);
            if (n && n->expanded)
                walk(n->children);
        }
    };
    walk(m_roots);
    return out;
}

// ---- members over messages -------------------------------------------------------------------------------

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM hParent, HTREEITEM hAfter)
{
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, hParent, hAfter);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int nImage, int nSel, HTREEITEM hParent, HTREEITEM hAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, nImage, nSel, 0, 0, 0, hParent, hAfter);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR text, int nImage, int nSel, UINT nState, UINT nStateMask,
                                LPARAM lParam, HTREEITEM hParent, HTREEITEM hAfter)
{
    // The shorter overloads end up here, with zeros for the fields that their mask doesn't name.
    // The message's result is the new item's handle.
    TVINSERTSTRUCT is;
    is.hParent = hParent;
    is.hInsertAfter = hAfter;
    is.item.mask = nMask;
    is.item.pszText = const_cast<LPWSTR>(text);
    is.item.iImage = nImage;
    is.item.iSelectedImage = nSel;
    is.item.state = nState;
    is.item.stateMask = nStateMask;
    is.item.lParam = lParam;
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, LPARAM(&is)));
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM h) { return BOOL(SendMessage(TVM_DELETEITEM, 0, LPARAM(h))); }
// TVI_ROOT stands for the whole tree here, not for an item.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
UINT CTreeCtrl::GetCount() const { return UINT(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETCOUNT)); }
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM h, UINT nCode) const
{
    // The message takes a non-const window, hence the cast; the null handle passed for TVGN_ROOT
    // and TVGN_CARET is fine because those codes don't start from an item.
    return reinterpret_cast<HTREEITEM>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETNEXTITEM, nCode, LPARAM(h)));
}
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM h) const { return GetNextItem(h, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM h) const { return GetNextItem(h, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM h) const { return GetNextItem(h, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM h) const { return GetNextItem(h, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM h) const { return GetNextItem(h, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM h) const
{
    const Node* n = node(h);
    return n && !n->children.empty();
}

CString CTreeCtrl::GetItemText(HTREEITEM h) const
{
    const Node* n = node(h);
    // An unknown handle gives an empty string, which can't be told from an item with no text.
    return n ? CString(n->text) : CString();
}
BOOL CTreeCtrl::SetItemText(HTREEITEM h, LPCTSTR text)
{
    TVITEM item;
    // TVIF_HANDLE says that hItem picks the item, and the other mask bits name the fields to be
    // taken from the record.
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = h;
    item.pszText = const_cast<LPWSTR>(text);
    return BOOL(SendMessage(TVM_SETITEMW, 0, LPARAM(&item)));
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM h) const
{
    const Node* n = node(h);
    // 0 means either an unknown handle or an item whose data is 0.
    return n ? DWORD_PTR(n->data) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM h, DWORD_PTR d)
{
    TVITEM item;
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = h;
    item.lParam = LPARAM(d);
    return BOOL(SendMessage(TVM_SETITEMW, 0, LPARAM(&item)));
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM h, int& nImage, int& nSel) const
{
    const Node* n = node(h);
    if (!n)
        return FALSE;
    // The two outputs are written only on success; for an unknown handle they keep the caller's
    // values.
    nImage = n->image;
    nSel = n->selImage;
    return TRUE;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM h, int nImage, int nSel)
{
    TVITEM item;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    item.hItem = h;
    item.iImage = nImage;
    item.iSelectedImage = nSel;
    return BOOL(SendMessage(TVM_SETITEMW, 0, LPARAM(&item)));
}
UINT CTreeCtrl::GetItemState(HTREEITEM h, UINT nMask) const
{
    const Node* n = node(h);
    if (!n)
        return 0;
    // The state is put together from the selection, the drop target and the node's expanded flag,
    // so other bits asked for in nMask come back as 0. For a selected, expanded item, a mask of
    // TVIS_EXPANDED gives just TVIS_EXPANDED.
    return ((h == m_selected ? TVIS_SELECTED : 0) | (h == m_dropTarget ? TVIS_DROPHILITED : 0) |
            (n->expanded ? TVIS_EXPANDED : 0)) &
           nMask;
}

BOOL CTreeCtrl::SelectDropTarget(HTREEITEM h)
{
    // Null passes this check because it is the way to clear the mark.
    if (h && !node(h))
        return FALSE;
    if (h != m_dropTarget) {
        m_dropTarget = h;
        Invalidate();
    }
    return TRUE;
}

HTREEITEM CTreeCtrl::GetDropHilightItem() const { return m_dropTarget; }

void CTreeCtrl::ScrollLines(int nLines)
{
    // With m_top at 8 and maxTop() at 10, a request for 5 lines stops at 10. When the position
    // doesn't change, nothing is repainted.
    const int top = std::clamp(m_top + nLines, 0, maxTop());
    if (top == m_top)
        return;
    m_top = top;
    updateScrollBar();
    Invalidate();
}
BOOL CTreeCtrl::Expand(HTREEITEM h, UINT nCode) { return BOOL(SendMessage(TVM_EXPAND, nCode, LPARAM(h))); }
BOOL CTreeCtrl::SelectItem(HTREEITEM h) { return BOOL(SendMessage(TVM_SELECTITEM, TVGN_CARET, LPARAM(h))); }
BOOL CTreeCtrl::EnsureVisible(HTREEITEM h) { return BOOL(SendMessage(TVM_ENSUREVISIBLE, 0, LPARAM(h))); }
BOOL CTreeCtrl::GetItemRect(HTREEITEM h, LPRECT r, BOOL bTextOnly) const
{
    CRect rc;
    // Fails for an item under a collapsed ancestor, and then leaves *r alone. An item that is
    // merely scrolled out of view succeeds, with a rectangle outside the client area.
    if (!r || !rowRect(h, rc, bTextOnly != 0))
        return FALSE;
    *r = rc;
    return TRUE;
}
CImageList* CTreeCtrl::SetImageList(CImageList* p, int type)
{
    return CImageList::FromHandle(SendMessage(TVM_SETIMAGELIST, WPARAM(type), p ? p->GetSafeHandle() : 0));
}
// Types other than TVSIL_STATE all mean the normal image list, the same choice TVM_SETIMAGELIST
// makes.
CImageList* CTreeCtrl::GetImageList(int type) const { return type == TVSIL_STATE ? m_pState : m_pImages; }

// ---- layout and drawing -------------------------------------------------------------------------------------

int CTreeCtrl::rowHeight() const
{
    int cy = 0;
    if (m_pImages)
        m_pImages->GetIconSize(nullptr, &cy);
    // The taller of text and image decides, each with its own margin: 13-pixel text and 16-pixel
    // images give max(16, 17) = 17.
    return std::max<int>(ControlFont::TextHeight(this) + 3, cy + 1);
}

bool CTreeCtrl::rowRect(HTREEITEM h, CRect& rc, bool bTextOnly) const
{
    const std::vector<HTREEITEM> rows = visibleRows();
    auto it = std::find(rows.begin(), rows.end(), h);
    if (it == rows.end())
        return false;
    // Counted from the first row in view, so it is negative for rows scrolled off the top.
    const int row = int(it - rows.begin()) - m_top;
    const int rh = rowHeight();
    CRect client;
    GetClientRect(&client);
    rc.SetRect(0, row * rh, client.right, (row + 1) * rh);
    if (bTextOnly) {
        const bool rootLines = GetStyle() & (TVS_LINESATROOT);
        // Lines at the root push every item one column to the right to make room for them. A depth
        // 1 item then starts at 2 * 19 = 38, and a 16-pixel image with its 3-pixel gap moves the
        // text to 57.
        int x = (depth(h) + (rootLines ? 1 : 0)) * indent();
        if (m_pImages) {
            int cx = 0;
            m_pImages->GetIconSize(&cx, nullptr);
            x += cx + 3;
        }
        // The width depends on the font, so the text is measured in a DC with the same font that
        // paint selects.
        CClientDC dc(const_cast<CTreeCtrl*>(this));
        selectFont(&dc);
        // The 4 extra pixels leave a margin of 2 on each side, as paint draws the text 2 pixels in
        // from the left edge.
        const int w = dc.GetTextExtent(node(h)->text).cx + 4;
        rc.left = x;
        rc.right = x + w;
    }
    return true;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    const std::vector<HTREEITEM> rows = visibleRows();
    const int rh = std::max(1, rowHeight());
    // Points above the client area are sorted out first, because integer division rounds toward
    // zero and -5 / 17 would land on a real row. With rows 17 high and m_top at 3, y = 40 gives 2
    // + 3 = row 5.
    const int row = pt.y < 0 ? -1 : pt.y / rh + m_top;
    UINT flags = TVHT_NOWHERE;
    HTREEITEM hit = nullptr;
    if (row >= 0 && row < int(rows.size())) {
        hit = rows[size_t(row)];
        const bool rootLines = GetStyle() & TVS_LINESATROOT;
        const int level = depth(hit) + (rootLines ? 1 : 0);
        const int textLeft = level * indent();
        CRect text;
        rowRect(hit, text, true);
        if (pt.x < textLeft) {
            // The button's area is the whole indent column just left of the item, over the full
            // row height, and not only the small box drawn in it. At level 1 that is x from 0 to
            // 18. Without children there is no button, and the column counts as indent.
            const bool onButton = (GetStyle() & TVS_HASBUTTONS) && level > 0 && pt.x >= textLeft - indent() &&
                                  ItemHasChildren(hit);
            flags = onButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
        } else if (pt.x < text.left) {
            // Covers the image and the gap after it. Without an image list the text begins at
            // textLeft, so this case can't occur.
            flags = TVHT_ONITEMICON;
        } else if (pt.x < text.right) {
            flags = TVHT_ONITEMLABEL;
        } else {
            flags = TVHT_ONITEMRIGHT;
        }
    }
    if (pFlags)
        *pFlags = flags;
    return hit;
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem)
{
    const Node* n = node(hItem);
    if (!n)
        return nullptr;
    const int rh = rowHeight();
    int cx = 0, cy = 0;
    if (m_pImages)
        m_pImages->GetIconSize(&cx, &cy);
    const int textLeft = m_pImages ? cx + 3 : 0;
    // The text's extent in the tree's font, measured as the row measures it.
    QImage probe(1, 1, QImage::Format_RGB32);
    // The picture's width depends on the text, so a one-pixel image serves for measuring before
    // the real one is made.
    CDC measure(&probe);
    selectFont(&measure);
    const int width = textLeft + measure.GetTextExtent(n->text).cx + 4;

    QImage picture(std::max(1, width), std::max(1, rh), QImage::Format_RGB32);
    {
        // The inner block ends this DC's life before the finished picture is handed to the image
        // list.
        CDC dc(&picture);
        const CRect all(0, 0, picture.width(), picture.height());
        dc.FillSolidRect(&all, kWindow);
        selectFont(&dc);
        dc.SetBkMode(TRANSPARENT);
        // The image is centred in the row, as in paint, but always with the unselected picture.
        if (m_pImages)
            m_pImages->Draw(&dc, n->image, CPoint(0, (rh - cy) / 2), ILD_TRANSPARENT);
        dc.SetTextColor(kWindowText);
        TEXTMETRICW tm{};
        dc.GetTextMetrics(&tm);
        dc.TextOut(textLeft + 2, (rh - int(tm.tmHeight)) / 2, n->text);
    }
    auto* pList = new CImageList;
    // The list is made for one picture, which must get index 0; otherwise the list is freed here
    // and the caller gets null.
    if (!pList->Create(picture.width(), picture.height(), ILC_COLOR24, 1, 0) || pList->Add(picture) != 0) {
        delete pList;
        return nullptr;
    }
    return pList;
}

void CTreeCtrl::paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kWindow);
    selectFont(&dc);
    dc.SetBkMode(TRANSPARENT);
    const std::vector<HTREEITEM> rows = visibleRows();
    const int rh = rowHeight();
    const DWORD style = GetStyle();
    const bool rootLines = style & TVS_LINESATROOT;
    CPen dotted(PS_DOT, 1, kLine);
    CPen* oldPen = dc.SelectObject(&dotted);
    dc.SetBkColor(kWindow);
    // Starts at the first row in view and stops at the first one that begins below the client
    // area, so a partly visible last row is still drawn.
    for (int r = m_top; r < int(rows.size()); ++r) {
        const int y = (r - m_top) * rh;
        if (y >= client.bottom)
            break;
        const HTREEITEM h = rows[size_t(r)];
        const Node* n = node(h);
        const int level = depth(h) + (rootLines ? 1 : 0);
        const int midY = y + rh / 2;
        if ((style & TVS_HASLINES) && level > 0) {
            // The middle of the column left of the item. At level 1 this is 0 * 19 + 9 = 9, and
            // the horizontal stub runs from there to 19.
            const int lx = (level - 1) * indent() + indent() / 2;
            dc.MoveTo(lx, midY);
            dc.LineTo(level * indent(), midY);
            // Up to the previous sibling or the parent, down to the next sibling.
            dc.MoveTo(lx, y);
            const auto& sibs = siblingsOf(n->parent);
            const bool last = !sibs.empty() && sibs.back() == h;
            // The last sibling's line ends at the middle of its row and forms a corner; the others
            // run on to the row below.
            dc.LineTo(lx, last ? midY : y + rh);
            // The lines of the ancestors that have siblings further down pass through this row.
            for (HTREEITEM anc = n->parent; anc; anc = node(anc)->parent) {
                const int al = depth(anc) + (rootLines ? 1 : 0);
                const auto& as = siblingsOf(node(anc)->parent);
                // An ancestor that is the last of its siblings has nothing below to connect, so
                // its column stays empty. Level 0 has no column at all when root lines are off.
                if (al > 0 && !as.empty() && as.back() != anc) {
                    const int ax = (al - 1) * indent() + indent() / 2;
                    dc.MoveTo(ax, y);
                    dc.LineTo(ax, y + rh);
                }
            }
        }
        if ((style & TVS_HASBUTTONS) && level > 0 && !n->children.empty()) {
            const int bx = (level - 1) * indent() + indent() / 2;
            // Right and bottom are exclusive, so the box is 9 by 9 pixels around the point where
            // the lines meet. It is filled before the frame is drawn to cover those lines, which
            // is why buttons come after lines.
            CRect box(bx - 4, midY - 4, bx + 5, midY + 5);
            dc.FillSolidRect(&box, kWindow);
            dc.Draw3dRect(&box, kLine, kLine);
            dc.FillSolidRect(bx - 2, midY, 5, 1, kWindowText);
            // The horizontal bar alone is a minus; a collapsed item gets a vertical bar across it,
            // which makes a plus.
            if (!n->expanded)
                dc.FillSolidRect(bx, midY - 2, 1, 5, kWindowText);
        }
        int x = level * indent();
        const bool sel = h == m_selected;
        if (m_pImages) {
            int cx = 0, cy = 0;
            m_pImages->GetIconSize(&cx, &cy);
            m_pImages->Draw(&dc, sel ? n->selImage : n->image, CPoint(x, y + (rh - cy) / 2), ILD_TRANSPARENT);
            x += cx + 3;
        }
        CRect text;
        rowRect(h, text, true);
        // The drop target shows as the focused selection does, and hides the selection meanwhile.
        const bool dropMark = m_dropTarget != nullptr;
        // Without a drop target, the selection shows only while the control has the focus, unless
        // TVS_SHOWSELALWAYS is set.
        const bool showSel = dropMark ? h == m_dropTarget : sel && (m_hasFocus || (style & TVS_SHOWSELALWAYS));
        const RowColors colors = rowColors(showSel, m_hasFocus || dropMark);
        if (showSel)
            dc.FillSolidRect(&text, colors.fill);
        dc.SetTextColor(colors.text);
        TEXTMETRICW tm{};
        dc.GetTextMetrics(&tm);
        dc.TextOut(text.left + 2, y + (rh - int(tm.tmHeight)) / 2, n->text);
        if (sel && m_hasFocus)
            dc.DrawFocusRect(&text);
    }
    // The dotted pen is destroyed before the DC, as it was declared later, so it must be taken out
    // of the DC first.
    dc.SelectObject(oldPen);
}

int CTreeCtrl::maxTop() const
{
    CRect rc;
    GetClientRect(&rc);
    // Only whole rows count as a page, and at least one. A height of 100 with rows of 17 gives 5,
    // so 12 shown rows allow a top row of up to 7.
    const int page = std::max(1, rc.Height() / std::max(1, rowHeight()));
    return std::max(0, int(visibleRows().size()) - page);
}

// ---- notifications -------------------------------------------------------------------------------------------

void CTreeCtrl::fillItem(TVITEM& item, HTREEITEM h) const
{
    item.hItem = h;
    const Node* n = node(h);
    // An unknown handle fills in hItem and nothing more.
    if (!n)
        return;
    // The text is not among the fields sent, so a handler that needs it has to ask for it by
    // handle.
    item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.lParam = n->data;
    item.state = GetItemState(h, 0xFFFF);
    item.stateMask = 0xFFFF;
    item.iImage = n->image;
    item.iSelectedImage = n->selImage;
}

LRESULT CTreeCtrl::notify(int code, UINT action, HTREEITEM hOld, HTREEITEM hNew, CPoint pt)
{
    NMTREEVIEW nm;
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    nm.hdr.code = UINT(code);
    nm.action = action;
    // A null handle leaves its half of the record unfilled: expand and drag notices use only
    // itemNew, the delete notice only itemOld.
    if (hOld)
        fillItem(nm.itemOld, hOld);
    if (hNew)
        fillItem(nm.itemNew, hNew);
    nm.ptDrag = pt;
    // The parent's answer goes back to the caller; select and userExpand treat nonzero as a
    // refusal.
    return ctrl::NotifyParent(this, code, &nm.hdr);
}

LRESULT CTreeCtrl::notifySimple(int code)
{
    NMHDR nm;
    return ctrl::NotifyParent(this, code, &nm);
}

bool CTreeCtrl::select(HTREEITEM h, UINT action)
{
    // Null is allowed and clears the selection.
    if (h && !node(h))
        return false;
    // Selecting the current item again counts as success but sends no notices, opens no ancestors
    // and doesn't scroll.
    if (h == m_selected)
        return true;
    // Copied because the handler may destroy the window, and with it the use of m_hWnd as a test.
    const HWND self = m_hWnd;
    const HTREEITEM old = m_selected;
    if (notify(TVN_SELCHANGING, action, old, h) != 0)
        return false;
    if (!IsWindow(self))
        return false;
    // Set before TVN_SELCHANGED goes out, so a handler that calls GetSelectedItem sees the new
    // item.
    m_selected = h;
    // A selected item's ancestors open so that it shows.
    for (HTREEITEM p = h ? node(h)->parent : nullptr; p; p = node(p)->parent)
        node(p)->expanded = true;
    // Comes after the ancestors are open, since an item has a row in visibleRows only then.
    if (h)
        EnsureVisible(h);
    updateScrollBar();
    Invalidate();
    notify(TVN_SELCHANGED, action, old, h);
    return true;
}

bool CTreeCtrl::setExpanded(HTREEITEM h, bool expand)
{
    Node* n = node(h);
    // False means that nothing changed: the handle is unknown or the item is already in the wanted
    // state.
    if (!n || n->expanded == expand)
        return false;
    n->expanded = expand;
    // Collapsing over the selection moves it to the collapsed item, without notices.
    if (!expand && m_selected) {
        // The walk starts at the selection's parent, so collapsing the selected item itself leaves
        // the selection as it is. With C selected inside B inside A, collapsing A passes B,
        // reaches A and selects it.
        for (HTREEITEM p = node(m_selected)->parent; p; p = node(p)->parent)
            if (p == h) {
                m_selected = h;
                break;
            }
    }
    // Opening or closing changes the number of shown rows, and so the scroll range.
    updateScrollBar();
    Invalidate();
    return true;
}

bool CTreeCtrl::userExpand(HTREEITEM h, UINT code)
{
    Node* n = node(h);
    // An item without children can't be opened or closed by the user, and sends no notices.
    if (!n || n->children.empty())
        return false;
    // Any code other than TVE_TOGGLE and TVE_EXPAND means collapse.
    const bool expand = code == TVE_TOGGLE ? !n->expanded : code == TVE_EXPAND;
    if (expand == n->expanded)
        return false;
    const UINT action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    const HWND self = m_hWnd;
    // The node pointer isn't used after this notice, as the handler may have deleted the item;
    // setExpanded looks it up afresh.
    if (notify(TVN_ITEMEXPANDING, action, nullptr, h) != 0 || !IsWindow(self))
        return false;
    setExpanded(h, expand);
    notify(TVN_ITEMEXPANDED, action, nullptr, h);
    return true;
}

void CTreeCtrl::deleteTree(HTREEITEM h)
{
    Node* n = node(h);
    if (!n)
        return;
    // A copy, because each recursive call removes its item from n->children while this loop runs.
    const std::vector<HTREEITEM> kids = n->children;
    for (HTREEITEM c : kids)
        deleteTree(c);
    // Children are reported before their parent, and the item is still in the store at this point,
    // so the handler can read its data, for example to free what it refers to.
    notify(TVN_DELETEITEM, 0, h, nullptr);
    // Looked up again because the handler may have deleted the item itself, in which case there is
    // nothing left to do.
    n = node(h);
    if (!n)
        return;
    auto& sibs = siblingsOf(n->parent);
    sibs.erase(std::remove(sibs.begin(), sibs.end(), h), sibs.end());
    // The selection, the drop mark and a pending drag must not keep a handle whose node is about
    // to go; paint and setExpanded rely on that. The selection is cleared without TVN_SELCHANGING
    // or TVN_SELCHANGED.
    if (m_selected == h)
        m_selected = nullptr;
    if (m_dropTarget == h)
        m_dropTarget = nullptr;
    if (m_pressedItem == h)
        m_pressedItem = nullptr;
    m_nodes.erase(idOf(h));
}

// ---- the control's procedure ---------------------------------------------------------------------------------

LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only meaningful for the mouse messages; for the TVM_* messages lParam is a handle or a
    // pointer, and pt goes unused.
    const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_LBUTTONDOWN: onLButtonDown(pt); return 0;
    case WM_MOUSEMOVE: onMouseMove(UINT(wParam), pt); return 0;
    // Ends the wait for a drag, so later movement can't start one from this press.
    case WM_LBUTTONUP:
        m_pressedItem = nullptr;
        return 0;
    case WM_LBUTTONDBLCLK: onLButtonDblClk(pt); return 0;
    case WM_KEYDOWN: onKeyDown(UINT(wParam)); return 0;

    case TVM_INSERTITEMW: return insertItem(reinterpret_cast<const TVINSERTSTRUCT*>(lParam));
    case TVM_DELETEITEM: return deleteItem(reinterpret_cast<HTREEITEM>(lParam));
    // Counts every item in the store, including those under collapsed parents.
    case TVM_GETCOUNT: return LRESULT(m_nodes.size());
    case TVM_GETNEXTITEM: return nextItem(UINT(wParam), reinterpret_cast<HTREEITEM>(lParam));
    case TVM_GETITEMW:
    case TVM_SETITEMW: return itemRecord(message, reinterpret_cast<TVITEM*>(lParam));
    // Calls setExpanded directly instead of userExpand, which is what keeps this path free of
    // expand notices.
    case TVM_EXPAND: {
        const HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
        const Node* n = node(h);
        if (!n)
            return FALSE;
        // The action sits in the two low bits (collapse 1, expand 2, toggle 3); flags in higher
        // bits are dropped.
        const UINT code = UINT(wParam) & 3;
        const bool expand = code == TVE_TOGGLE ? !n->expanded : code == TVE_EXPAND;
        if (n->children.empty() && expand)
            return FALSE;
        // The result is ignored, so asking for the state that the item already has still returns
        // TRUE.
        setExpanded(h, expand);
        return TRUE;
    }
    case TVM_SELECTITEM: {
        const HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
        // Only TVGN_CARET moves the selection. Other codes just bring the item into view, and with
        // a null handle they succeed without doing anything.
        if (wParam != TVGN_CARET)
            return h ? EnsureVisible(h) : TRUE;
        return select(h, TVC_UNKNOWN) ? TRUE : FALSE;
    }
    case TVM_ENSUREVISIBLE: return ensureVisible(reinterpret_cast<HTREEITEM>(lParam));
    case TVM_SETIMAGELIST: {
        // A reference to the chosen member, so the lines below read the old list and store the new
        // one without caring which it is.
        CImageList*& slot = wParam == WPARAM(TVSIL_STATE) ? m_pState : m_pImages;
        CImageList* old = slot;
        slot = CImageList::FromHandle(lParam);
        // The image height can change the row height, and with it how many rows fit on a page.
        updateScrollBar();
        Invalidate();
        return old ? old->GetSafeHandle() : 0;
    }
    default: break;
    }
    return CItemListWnd::DefWindowProc(message, wParam, lParam);
}

// ---- mouse and keys ----------------------------------------------------------------------------------------

void CTreeCtrl::onLButtonDown(CPoint pt)
{
    SetFocus();
    UINT flags = 0;
    const HTREEITEM h = HitTest(pt, &flags);
    // A press on the button only opens or closes the item: no NM_CLICK, no selection and no drag.
    if (h && (flags & TVHT_ONITEMBUTTON)) {
        userExpand(h, TVE_TOGGLE);
        return;
    }
    const HWND self = m_hWnd;
    // A nonzero answer to NM_CLICK stops the selection and the drag preparation that follow.
    if (notifySimple(NM_CLICK) != 0 || !IsWindow(self))
        return;
    // Normally only the image and the text select an item; TVS_FULLROWSELECT adds the indent and
    // the space right of the text.
    if (h && (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON | ((GetStyle() & TVS_FULLROWSELECT) ? TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT : 0)))) {
        select(h, TVC_BYMOUSE);
        if (!IsWindow(self))
            return;
        if (!(GetStyle() & TVS_DISABLEDRAGDROP)) {
            // This only remembers the press; onMouseMove decides whether it becomes a drag.
            m_pressedItem = h;
            m_pressPoint = pt;
        }
    }
}

void CTreeCtrl::onMouseMove(UINT nFlags, CPoint pt)
{
    // The button may have been released where this window didn't get WM_LBUTTONUP, so a move
    // without it also forgets the press.
    if (!m_pressedItem || !(nFlags & MK_LBUTTON)) {
        m_pressedItem = nullptr;
        return;
    }
    // Either direction is enough: a move of (3, 3) still does nothing, while (4, 0) starts the
    // drag.
    if (std::abs(pt.x - m_pressPoint.x) < kDragDistance && std::abs(pt.y - m_pressPoint.y) < kDragDistance)
        return;
    const HTREEITEM h = m_pressedItem;
    // Cleared before the notice, so one press starts at most one drag, even if the handler
    // processes further mouse moves.
    m_pressedItem = nullptr;
    if (node(h))
        notify(TVN_BEGINDRAG, 0, nullptr, h, m_pressPoint);
}

void CTreeCtrl::onLButtonDblClk(CPoint pt)
{
    UINT flags = 0;
    const HTREEITEM h = HitTest(pt, &flags);
    const HWND self = m_hWnd;
    // A nonzero answer to NM_DBLCLK stops the item from opening or closing.
    if (notifySimple(NM_DBLCLK) != 0 || !IsWindow(self))
        return;
    // The lookup by handle inside userExpand covers the case that the NM_DBLCLK handler deleted
    // the item.
    if (h && (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)))
        userExpand(h, TVE_TOGGLE);
}

void CTreeCtrl::onKeyDown(UINT nChar)
{
    const std::vector<HTREEITEM> rows = visibleRows();
    if (rows.empty())
        return;
    auto it = std::find(rows.begin(), rows.end(), m_selected);
    // -1 when nothing is selected or the selected item isn't among the shown rows.
    const int cur = it == rows.end() ? -1 : int(it - rows.begin());
    const Node* n = node(m_selected);
    switch (nChar) {
    case VK_RIGHT:
        // The first press opens a collapsed item, the next one moves to its first child.
        if (n && !n->children.empty()) {
            if (!n->expanded)
                userExpand(m_selected, TVE_EXPAND);
            else
                select(n->children.front(), TVC_BYKEYBOARD);
        }
        break;
    case VK_LEFT:
        // The reverse of the right arrow: an open item closes first, and a closed one passes the
        // selection to its parent. A closed top-level item has nowhere to go.
        if (n && n->expanded)
            userExpand(m_selected, TVE_COLLAPSE);
        else if (n && n->parent)
            select(n->parent, TVC_BYKEYBOARD);
        break;
    // With nothing selected the handle is null, and userExpand refuses it.
    case VK_ADD: userExpand(m_selected, TVE_EXPAND); break;
    case VK_SUBTRACT: userExpand(m_selected, TVE_COLLAPSE); break;
    default:
        // Up, down, Home and End step through the rows shown.
        if (const int row = KeyRow(nChar, cur, int(rows.size()), 1, 0, 0); row >= 0)
            select(rows[size_t(row)], TVC_BYKEYBOARD);
        break;
    }
}
