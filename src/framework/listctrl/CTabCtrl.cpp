/*
 * Implements the "SysTabControl32" window class: one row of tabs above a display frame, drawn by
 * the control itself. Most public methods only send a TCM_* message to the own window, and
 * DefWindowProc answers it from m_tabs, m_cur and m_pImages, so direct calls and plain messages
 * share one path. Tab rectangles are not cached; layoutTabs measures them anew for painting,
 * hit-testing and TCM_GETITEMRECT. A click or an arrow key goes through userSelect, which asks and
 * informs the parent, whereas TCM_SETCURSEL changes the tab without a notification. m_cur is -1
 * when no tab is selected, and inserting or deleting tabs must keep it on the same tab.
 */
#include "framework/listctrl/CTabCtrl.h"

#include "framework/ctrl/ControlNotify.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/listctrl/CImageList.h"
#include "framework/listctrl/CItemListWnd.h"
#include "framework/listctrl/ControlClass.h"
#include "framework/listctrl/ControlColors.h"
#include "framework/listctrl/ControlFont.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/WinApi.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {

using ControlColors::kButtonHighlight;
using ControlColors::kDarkShadow;
using ControlColors::kFace;
using ControlColors::kShadow;
using ControlColors::kWindowText;
constexpr int kPadX = 6;   // text inset of a tab
constexpr int kRowTop = 2; // the unselected tabs start this far down
constexpr int kEdge = 2;   // the display frame's width

// Runs during static initialisation, so the class gets registered even before a CTabCtrl is
// constructed. The comma expression only supplies a value for the constant.
const bool g_registered = (CTabCtrl::RegisterClass(), true);

// Measures with the control's own font, selected into a temporary client DC. The height comes from
// the font metrics, not from the text, so callers may pass an empty string when they need only the
// line height.
int textWidth(CWnd* pWnd, const QString& text, int* pHeight)
{
    CClientDC dc(pWnd);
    ControlFont::Select(&dc, pWnd);
    TEXTMETRICW tm{};
    dc.GetTextMetrics(&tm);
    if (pHeight)
        *pHeight = tm.tmHeight;
    return dc.GetTextExtent(text).cx;
}

} // namespace

void CTabCtrl::RegisterClass()
{
    // The local static makes the registration happen once, although g_registered and the
    // constructor both call this.
    static const bool once = (ControlClass::Register<CTabCtrl>(u"SysTabControl32", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW), true);
    (void)once;
}

CTabCtrl::CTabCtrl() { RegisterClass(); }
CTabCtrl::~CTabCtrl() = default;

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- members over messages ----------------------------------------------------------------------------

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, -1, 0); }
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}
// The record is filled completely, but takeFields reads only what nMask names; the -1 and 0 passed
// by the shorter overloads are therefore never stored.
LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam)
{
    TCITEM item;
    item.mask = nMask;
    // TCITEM has a non-const text pointer because it also serves for reading. Insertion takes the
    // record as const and copies the text into a QString.
    item.pszText = const_cast<LPWSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(nItem, &item);
}
LONG CTabCtrl::InsertItem(int nItem, TCITEM* p) { return LONG(SendMessage(TCM_INSERTITEMW, WPARAM(nItem), LPARAM(p))); }
BOOL CTabCtrl::DeleteItem(int nItem) { return BOOL(SendMessage(TCM_DELETEITEM, WPARAM(nItem))); }
BOOL CTabCtrl::DeleteAllItems() { return BOOL(SendMessage(TCM_DELETEALLITEMS)); }
BOOL CTabCtrl::GetItem(int n, TCITEM* p) const { return BOOL(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEMW, WPARAM(n), LPARAM(p))); }
BOOL CTabCtrl::SetItem(int n, TCITEM* p) { return BOOL(SendMessage(TCM_SETITEMW, WPARAM(n), LPARAM(p))); }
int CTabCtrl::GetItemCount() const { return int(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEMCOUNT)); }
int CTabCtrl::GetCurSel() const { return int(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int n) { return int(SendMessage(TCM_SETCURSEL, WPARAM(n))); }
BOOL CTabCtrl::GetItemRect(int n, LPRECT r) const
{
    return BOOL(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEMRECT, WPARAM(n), LPARAM(r)));
}
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT r) { SendMessage(TCM_ADJUSTRECT, WPARAM(bLarger), LPARAM(r)); }
// The list travels as a handle, 0 for none, and the reply is turned back into the previous list's
// object.
CImageList* CTabCtrl::SetImageList(CImageList* p)
{
    return CImageList::FromHandle(SendMessage(TCM_SETIMAGELIST, 0, p ? p->GetSafeHandle() : 0));
}
CImageList* CTabCtrl::GetImageList() const { return m_pImages; }

int CTabCtrl::HitTest(CPoint pt) const
{
    const std::vector<CRect> rects = layoutTabs();
    // The selected tab stands out over its neighbours, so it is tested first.
    if (m_cur >= 0 && m_cur < int(rects.size())) {
        CRect r = rects[size_t(m_cur)];
        // Widened as in paint, except for the extra line at the bottom. A selected tab spanning x
        // 42 to 82 takes hits from 40 to 83, so a click at 83 goes to it although the next tab
        // starts at 82.
        r.InflateRect(2, 2, 2, 0);
        if (r.PtInRect(pt))
            return m_cur;
    }
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].PtInRect(pt))
            return int(i);
    return -1;
}

// ---- layout and drawing -------------------------------------------------------------------------------

int CTabCtrl::tabHeight() const
{
    int h = 0;
    textWidth(const_cast<CTabCtrl*>(this), QString(), &h);
    int cy = 0;
    if (m_pImages)
        m_pImages->GetIconSize(nullptr, &cy);
    // The taller of text and icon sets the height for the whole row: a 13 pixel font with a 16
    // pixel icon gives 22.
    return std::max(h, cy) + 6;
}

// Places the tabs side by side without wrapping, in the order of m_tabs, so a rectangle's index is
// the tab's index. The start at kEdge and kRowTop leaves 2 pixels for a selected first tab to grow
// left and up to 0.
std::vector<CRect> CTabCtrl::layoutTabs() const
{
    std::vector<CRect> out;
    int x = kEdge;
    const int h = tabHeight();
    int imgCx = 0;
    if (m_pImages)
        m_pImages->GetIconSize(&imgCx, nullptr);
    for (const Tab& t : m_tabs) {
        // A 30 pixel text takes 30 + 12 = 42, so a first tab spans 2 to 44. With a 16 pixel icon
        // it takes 19 more, ending at 63.
        int w = textWidth(const_cast<CTabCtrl*>(this), t.text, nullptr) + 2 * kPadX;
        if (m_pImages && t.image >= 0)
            w += imgCx + 3;
        out.emplace_back(x, kRowTop, x + w, kRowTop + h);
        x += w;
    }
    return out;
}

// Paints from back to front: background, frame, unselected tabs, selected tab. It fills the whole
// client area, which is why WM_ERASEBKGND can simply answer 1.
void CTabCtrl::paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kFace);
    const std::vector<CRect> rects = layoutTabs();
    const int rowBottom = kRowTop + tabHeight();
    // The display frame.
    CRect frame(client.left, rowBottom, client.right, client.bottom);
    dc.Draw3dRect(&frame, kButtonHighlight, kDarkShadow);
    frame.DeflateRect(1, 1);
    dc.Draw3dRect(&frame, kFace, kShadow);

    ControlFont::Select(&dc, this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kWindowText);
    auto drawTab = [&](int i) {
        CRect r = rects[size_t(i)];
        const bool sel = i == m_cur;
        if (sel)
            r.InflateRect(2, 2, 2, 1); // stands out and covers the frame line under it
        dc.FillSolidRect(&r, kFace);
        dc.FillSolidRect(r.left, r.top + 2, 1, r.Height() - 2, kButtonHighlight);
        dc.FillSolidRect(r.left + 2, r.top, r.Width() - 4, 1, kButtonHighlight);
        dc.SetPixel(r.left + 1, r.top + 1, kButtonHighlight);
        dc.FillSolidRect(r.right - 1, r.top + 2, 1, r.Height() - 2, kDarkShadow);
        dc.FillSolidRect(r.right - 2, r.top + 1, 1, r.Height() - 1, kShadow);
        int x = r.left + kPadX;
        const Tab& t = m_tabs[size_t(i)];
        if (m_pImages && t.image >= 0) {
            int cx = 0, cy = 0;
            m_pImages->GetIconSize(&cx, &cy);
            m_pImages->Draw(&dc, t.image, CPoint(x, r.top + (r.Height() - cy) / 2), ILD_TRANSPARENT);
            x += cx + 3;
        }
        int th = 0;
        textWidth(this, QString(), &th);
        // With a 12 pixel font and no icon, the row is 18 high: an unselected label sits at y 2 +
        // 3 + 1 = 6, the selected one at 0 + 4 = 4, so the selected label appears raised by 2.
        dc.TextOut(x, r.top + (r.Height() - th) / 2 + (sel ? 0 : 1), t.text);
        if (sel && m_hasFocus) {
            CRect fr = r;
            fr.DeflateRect(3, 3, 3, 2);
            dc.DrawFocusRect(&fr);
        }
    };
    // The selected tab is drawn last because it overlaps its neighbours by 2 pixels; drawn
    // earlier, it would lose its side edges to them.
    for (int i = 0; i < int(rects.size()); ++i)
        if (i != m_cur)
            drawTab(i);
    if (m_cur >= 0 && m_cur < int(rects.size()))
        drawTab(m_cur);
}

LRESULT CTabCtrl::notify(int code)
{
    NMHDR nm;
    return ctrl::NotifyParent(this, code, &nm);
}

// Changes the tab on behalf of the user: TCN_SELCHANGING, then the change, then TCN_SELCHANGE. A
// miss (-1) and the tab already selected end here without a notification, so callers need not
// filter them.
void CTabCtrl::userSelect(int nItem)
{
    if (nItem < 0 || nItem >= int(m_tabs.size()) || nItem == m_cur)
        return;
    // The parent may destroy the control while handling the notification, so the handle is kept in
    // a local and tested before members are touched again.
    const HWND self = m_hWnd;
    if (notify(TCN_SELCHANGING) != 0)
        return; // the parent keeps the current tab
    if (!IsWindow(self))
        return;
    // Set before TCN_SELCHANGE, so a parent that asks for the current selection in its handler
    // gets the new tab.
    m_cur = nItem;
    Invalidate();
    notify(TCN_SELCHANGE);
}

// ---- the control's procedure ----------------------------------------------------------------------------

LRESULT CTabCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const int count = int(m_tabs.size());
    switch (message) {
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
        const int i = HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (!(GetStyle() & TCS_FOCUSNEVER))
            SetFocus();
        userSelect(i);
        return 0;
    }
    case WM_KEYDOWN:
        // The arrows stop at the ends instead of wrapping. With no selection (-1), the right arrow
        // picks tab 0 if there is one.
        if (wParam == VK_LEFT && m_cur > 0)
            userSelect(m_cur - 1);
        else if (wParam == VK_RIGHT && m_cur + 1 < count)
            userSelect(m_cur + 1);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        m_hasFocus = message == WM_SETFOCUS;
        Invalidate();
        return 0;
    // Asks the dialog manager to leave the arrow keys to this control; otherwise it would use them
    // to move the focus between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFONT:
        // The base class gets the font first; the repaint then measures the tabs again, so no
        // stored layout has to be updated.
        CWnd::DefWindowProc(message, wParam, lParam);
        Invalidate();
        return 0;

    case TCM_INSERTITEMW: return insertItem(int(wParam), reinterpret_cast<const TCITEM*>(lParam));
    case TCM_DELETEITEM: return deleteItem(int(wParam));
    case TCM_DELETEALLITEMS:
        m_tabs.clear();
        m_cur = -1;
        Invalidate();
        return TRUE;
    case TCM_GETITEMW:
    case TCM_SETITEMW: return itemRecord(message, int(wParam), reinterpret_cast<TCITEM*>(lParam));
    case TCM_GETITEMCOUNT: return count;
    case TCM_GETCURSEL: return m_cur;
    case TCM_SETCURSEL: {
        const int i = int(wParam);
        // -1 answers a bad index, but also a successful first selection when no tab was current
        // before.
        if (i < 0 || i >= count)
            return -1;
        const int old = m_cur;
        if (i != m_cur) {
            m_cur = i;
            Invalidate();
        }
        return old;
    }
    case TCM_GETITEMRECT: {
        const int i = int(wParam);
        const std::vector<CRect> rects = layoutTabs();
        if (i < 0 || i >= int(rects.size()) || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = rects[size_t(i)];
        return TRUE;
    }
    case TCM_ADJUSTRECT: adjustRect(wParam != 0, reinterpret_cast<RECT*>(lParam)); return 0;
    case TCM_SETIMAGELIST: {
        CImageList* old = m_pImages;
        m_pImages = CImageList::FromHandle(lParam);
        Invalidate();
        return old ? old->GetSafeHandle() : 0;
    }
    case TCM_GETIMAGELIST: return m_pImages ? m_pImages->GetSafeHandle() : 0;
    default: break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

LRESULT CTabCtrl::insertItem(int i, const TCITEM* p)
{
    const int count = int(m_tabs.size());
    if (!p || i < 0)
        return -1;
    i = std::min(i, count);
    Tab t;
    takeFields(t, p);
    m_tabs.insert(m_tabs.begin() + i, t);
    // Keeps the same tab selected when one is inserted at or before it: with m_cur 1, an insertion
    // at 0 makes it 2. This must precede the next test; in the other order, the first tab inserted
    // would set m_cur to 0 and then push it to 1, past the end.
    if (m_cur >= i)
        ++m_cur;
    if (m_cur < 0)
        m_cur = 0; // the first tab is selected
    Invalidate();
    return i;
}

// Copies only the fields named in the mask, so TCM_SETITEMW leaves the others as they were. A null
// text pointer keeps the old text.
void CTabCtrl::takeFields(Tab& t, const TCITEM* p)
{
    if ((p->mask & TCIF_TEXT) && p->pszText)
        t.text = QString::fromUtf16(p->pszText);
    if (p->mask & TCIF_IMAGE)
        t.image = p->iImage;
    if (p->mask & TCIF_PARAM)
        t.data = p->lParam;
}

BOOL CTabCtrl::deleteItem(int i)
{
    const int count = int(m_tabs.size());
    if (i < 0 || i >= count)
        return FALSE;
    m_tabs.erase(m_tabs.begin() + i);
    // Deleting the selected tab leaves none selected, and the parent is not notified. Deleting one
    // before it moves the index down: with m_cur 3, removing tab 1 gives 2.
    if (m_cur == i)
        m_cur = -1;
    else if (m_cur > i)
        --m_cur;
    Invalidate();
    return TRUE;
}

// TCM_GETITEMW and TCM_SETITEMW.
BOOL CTabCtrl::itemRecord(UINT message, int i, TCITEM* p)
{
    const int count = int(m_tabs.size());
    if (!p || i < 0 || i >= count)
        return FALSE;
    Tab& t = m_tabs[size_t(i)];
    if (message == TCM_SETITEMW) {
        takeFields(t, p);
        Invalidate();
        return TRUE;
    }
    if (p->mask & TCIF_TEXT)
        CItemListWnd::CopyItemText(t.text, p->pszText, p->cchTextMax);
    if (p->mask & TCIF_IMAGE)
        p->iImage = t.image;
    if (p->mask & TCIF_PARAM)
        p->lParam = t.data;
    return TRUE;
}

// bLarger: the display area grows to the window rectangle; else the reverse.
void CTabCtrl::adjustRect(bool bLarger, RECT* r)
{
    if (!r)
        return;
    // Both directions use the same insets and so undo each other. With a tab height of 18, top is
    // 22: a window rectangle of 0, 0, 300, 200 shrinks to 4, 24, 296, 196, and growing that gives
    // the first one back.
    const int top = kRowTop + tabHeight() + kEdge;
    if (bLarger) {
        r->left -= kEdge + 2;
        r->right += kEdge + 2;
        r->top -= top + 2;
        r->bottom += kEdge + 2;
    } else {
        r->left += kEdge + 2;
        r->right -= kEdge + 2;
        r->top += top + 2;
        r->bottom -= kEdge + 2;
    }
}
