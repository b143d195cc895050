/*
 * Runs a list box as a set of window messages: the public members mostly pack their arguments into
 * LB_ messages, and DefWindowProc passes each message along a chain of handlers until one answers.
 * The same class serves as a stand-alone list and as the list of a combo box. When m_pCombo is
 * set, notifications go to the combo, and the owner, control type, id and handle are taken from
 * the combo's side. Owner-draw requests go out through sendToOwner and can come back through
 * OnChildNotify to the virtual item methods. Creation fixes the item height first, since sizing
 * cuts the window to whole items by it.
 */
#include "framework/listctrl/CListBox.h"

#include "framework/ctrl/ControlNotify.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/listctrl/ControlClass.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/KeyState.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WindowClassRegistry.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

constexpr int kDefaultColumnWidth = 150;
// Registers the window classes during static initialisation, so that the class name can be used
// before a CListBox has been constructed in code.
const bool g_registered = (CListBox::RegisterClass(), true);

} // namespace

void CListBox::RegisterClass()
{
    // The static local runs the lambda on the first call only; the later calls from the
    // constructor find it done and register nothing twice.
    static const bool once = [] {
        // A list box made by class name (dialog templates) goes with its window.
        ControlClass::Register<CListBox>(u"ListBox", CS_DBLCLKS | CS_PARENTDC);
        // The list of a combo box: made by the combo box only.
        const WNDCLASS wc = ControlClass::Describe(u"ComboLBox", CS_DBLCLKS | CS_SAVEBITS);
        ::RegisterClass(&wc);
        return true;
    }();
    (void)once;
}

CListBox::CListBox() : CItemListWnd(false) { RegisterClass(); }

CListBox::~CListBox() = default;

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CListBox::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = u"ListBox";
    // Variable owner draw wins over fixed; multicolumn lists have fixed heights.
    if ((cs.style & LBS_OWNERDRAWVARIABLE) && (cs.style & LBS_OWNERDRAWFIXED))
        cs.style &= ~LONG(LBS_OWNERDRAWFIXED);
    // A multicolumn style that asks for both kinds of owner draw loses the fixed flag above, then
    // has the variable flag swapped for the fixed one here, so it ends as fixed.
    if ((cs.style & LBS_MULTICOLUMN) && (cs.style & LBS_OWNERDRAWVARIABLE))
        cs.style = (cs.style & ~LONG(LBS_OWNERDRAWVARIABLE)) | LONG(LBS_OWNERDRAWFIXED);
    return TRUE;
}

void CListBox::barScrolled()
{
    auto* area = static_cast<QAbstractScrollArea*>(GetWidget());
    // A multicolumn list scrolls sideways, so its position is read from the horizontal bar; the
    // base version reads the vertical bar alone.
    const bool multi = (GetStyle() & LBS_MULTICOLUMN) != 0;
    scrollBarMoved(multi ? area->horizontalScrollBar()->value() : area->verticalScrollBar()->value());
}

QWidget* CListBox::GetClientWidget() const
{
    auto* area = static_cast<QAbstractScrollArea*>(GetWidget());
    if (!area)
        return nullptr;
    // A list sized while hidden lays out its client part only when it is shown, yet a window's
    // client area follows its size at once: the pending resize is delivered now.
    if (area->testAttribute(Qt::WA_PendingResizeEvent)) {
        // The flag is cleared before the event is sent, so a call back into this method while the
        // resize is handled does not send it again.
        area->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(area->size(), QSize());
        QCoreApplication::sendEvent(area, &resize);
    }
    return area->viewport();
}

// ---- style helpers ----------------------------------------------------------------------------------

bool CListBox::IsOwnerDraw() const { return (GetStyle() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// An owner-drawn list without LBS_HASSTRINGS holds no text of its own, and the text lookup below
// returns an empty string for it.
bool CListBox::HasStrings() const { return !IsOwnerDraw() || (GetStyle() & LBS_HASSTRINGS); }
bool CListBox::IsMultiSel() const { return (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

CWnd* CListBox::owner() const
{
    // The combo's parent is the window that handles item messages for a combo's list, so the
    // request skips the combo itself.
    if (m_pCombo)
        return m_pCombo->GetParent();
    return GetParent();
}
UINT CListBox::ctlType() const { return m_pCombo ? ODT_COMBOBOX : ODT_LISTBOX; }
UINT CListBox::ctlId() const { return UINT(m_pCombo ? m_pCombo->GetDlgCtrlID() : GetDlgCtrlID()); }
HWND CListBox::ctlHwnd() const { return m_pCombo ? m_pCombo->m_hWnd : m_hWnd; }

namespace {
// Whether a window's message map names the message (so it wants it before the default).
bool mapHandles(const CWnd* pWnd, UINT message)
{
    // Walks from the window's own map to those of its base classes. An entry with neither message
    // nor function ends a table, and a map that names itself as its base ends the walk, which
    // would otherwise never finish.
    for (const AFX_MSGMAP* map = static_cast<const CCmdTarget*>(pWnd)->GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && (e->nMessage || e->pfn); ++e)
            if (e->nMessage == message)
                return true;
        if (!map->pfnGetBaseMap || map->pfnGetBaseMap() == map)
            break;
    }
    return false;
}
} // namespace

LRESULT CListBox::sendToOwner(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pOwner = owner();
    if (message == WM_COMPAREITEM || message == WM_DELETEITEM) {
        // The owner's default hands these back to the control, as for WM_DRAWITEM.
        if (pOwner && mapHandles(pOwner, message))
            return pOwner->SendMessage(message, wParam, lParam);
        // With no handler in the owner's map, or no owner at all, the item method is reached
        // directly by reflection. The result stays 0 unless the reflected handler writes one,
        // which for a plain list happens with WM_COMPAREITEM but not with WM_DELETEITEM.
        LRESULT r = 0;
        if (m_pCombo)
            m_pCombo->OnChildNotify(message, wParam, lParam, &r);
        else
            OnChildNotify(message, wParam, lParam, &r);
        return r;
    }
    return pOwner ? pOwner->SendMessage(message, wParam, lParam) : 0;
}

void CListBox::Notify(UINT nCode, bool bAlways)
{
    if (m_pCombo) {
        // A combo gets every code, whatever bAlways and the list's LBS_NOTIFY style say; those two
        // matter for a stand-alone list only.
        m_pCombo->ListNotify(nCode);
        return;
    }
    if (!bAlways && !(GetStyle() & LBS_NOTIFY))
        return;
    ctrl::NotifyParent(this, nCode);
}

// ---- reflection -----------------------------------------------------------------------------------------

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Unpacks a reflected message for the matching virtual method. Only the compare and key cases
    // have a result to hand back, and pResult may be null; TRUE tells the caller that the message
    // was taken.
    switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM: {
        const int r = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = r;
        break;
    }
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
    case WM_VKEYTOITEM: {
        const int r = VKeyToItem(LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)));
        if (pResult)
            *pResult = r;
        break;
    }
    case WM_CHARTOITEM: {
        const int r = CharToItem(LOWORD(DWORD(wParam)), HIWORD(DWORD(wParam)));
        if (pResult)
            *pResult = r;
        break;
    }
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    return TRUE;
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
// -1 leaves the key to the list's default handling, following the Win32 convention for this
// message; CharToItem below does the same.
int CListBox::VKeyToItem(UINT, UINT) { return -1; }
int CListBox::CharToItem(UINT, UINT) { return -1; }

// ---- members over messages ---------------------------------------------------------------------------

int CListBox::AddString(LPCTSTR s) { return int(SendMessage(LB_ADDSTRING, 0, LPARAM(s))); }
int CListBox::InsertString(int i, LPCTSTR s) { return int(SendMessage(LB_INSERTSTRING, WPARAM(i), LPARAM(s))); }
int CListBox::DeleteString(UINT i) { return int(SendMessage(LB_DELETESTRING, i)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETCOUNT)); }
int CListBox::GetText(int i, LPTSTR buf) const
{
    return int(const_cast<CListBox*>(this)->SendMessage(LB_GETTEXT, WPARAM(i), LPARAM(buf)));
}
CString CListBox::GetText(int i) const
{
    // Reads the stored item instead of sending LB_GETTEXT, so no buffer has to be sized. A bad
    // index or a list without strings gives an empty string, not an error code.
    if (i < 0 || i >= int(m_items.size()) || !HasStrings())
        return CString();
    return CString(m_items[size_t(i)].text);
}
void CListBox::GetText(int i, CString& r) const { r = GetText(i); }
int CListBox::GetTextLen(int i) const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETTEXTLEN, WPARAM(i))); }
DWORD_PTR CListBox::GetItemData(int i) const
{
    return DWORD_PTR(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMDATA, WPARAM(i)));
}
int CListBox::SetItemData(int i, DWORD_PTR d) { return int(SendMessage(LB_SETITEMDATA, WPARAM(i), LPARAM(d))); }
int CListBox::FindString(int n, LPCTSTR s) const
{
    return int(const_cast<CListBox*>(this)->SendMessage(LB_FINDSTRING, WPARAM(n), LPARAM(s)));
}
int CListBox::FindStringExact(int n, LPCTSTR s) const
{
    return int(const_cast<CListBox*>(this)->SendMessage(LB_FINDSTRINGEXACT, WPARAM(n), LPARAM(s)));
}
int CListBox::SelectString(int n, LPCTSTR s) { return int(SendMessage(LB_SELECTSTRING, WPARAM(n), LPARAM(s))); }
int CListBox::GetCurSel() const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int n) { return int(SendMessage(LB_SETCURSEL, WPARAM(n))); }
int CListBox::GetSel(int n) const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETSEL, WPARAM(n))); }
// LB_SETSEL takes the flag in wParam and the index in lParam, the reverse of the usual order in
// the messages here.
int CListBox::SetSel(int n, BOOL b) { return int(SendMessage(LB_SETSEL, WPARAM(b), LPARAM(n))); }
int CListBox::GetSelCount() const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int nMax, LPINT rg) const
{
    return int(const_cast<CListBox*>(this)->SendMessage(LB_GETSELITEMS, WPARAM(nMax), LPARAM(rg)));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirst, int nLast)
{
    // LB_SELITEMRANGEEX has no flag and reads the direction from the order of the two indexes:
    // selecting 2 to 5 sends 2, 5 and deselecting the same range sends 5, 2. This relies on nFirst
    // being the lower index.
    return int(SendMessage(LB_SELITEMRANGEEX, WPARAM(bSelect ? nFirst : nLast), LPARAM(bSelect ? nLast : nFirst)));
}
int CListBox::GetCaretIndex() const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int n, BOOL b) { return int(SendMessage(LB_SETCARETINDEX, WPARAM(n), b)); }
void CListBox::SetAnchorIndex(int n) { SendMessage(LB_SETANCHORINDEX, WPARAM(n)); }
int CListBox::GetTopIndex() const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int n) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(n))); }
int CListBox::GetItemRect(int n, LPRECT r) const
{
    return int(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMRECT, WPARAM(n), LPARAM(r)));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // The answer packs two values: the item index in the low word and a nonzero high word when the
    // point lies outside the client area.
    const DWORD r = DWORD(const_cast<CListBox*>(this)->SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(r) ? TRUE : FALSE;
    return LOWORD(r);
}
int CListBox::SetItemHeight(int n, UINT cy) { return int(SendMessage(LB_SETITEMHEIGHT, WPARAM(n), MAKELPARAM(cy, 0))); }
int CListBox::GetItemHeight(int n) const { return int(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMHEIGHT, WPARAM(n))); }
void CListBox::SetColumnWidth(int cx) { SendMessage(LB_SETCOLUMNWIDTH, WPARAM(cx)); }
void CListBox::SetHorizontalExtent(int cx) { SendMessage(LB_SETHORIZONTALEXTENT, WPARAM(cx)); }

// ---- the control's procedure -----------------------------------------------------------------------------

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An empty optional means "not handled", so a handler can answer with 0 and still end the
    // chain. The order matters if two handlers know the same message: the earlier one wins.
    if (auto r = windowMessage(message, wParam, lParam))
        return *r;
    if (auto r = itemMessage(message, wParam, lParam))
        return *r;
    if (auto r = selectionMessage(message, wParam, lParam))
        return *r;
    if (auto r = layoutMessage(message, wParam, lParam))
        return *r;
    // The list box answers the window messages the other lists share itself (windowMessage).
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// Painting, size, font, focus, mouse and keys.
std::optional<LRESULT> CListBox::windowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: onCreate(); return 0;
    case WM_PAINT: paint(); return 0;
    case WM_ERASEBKGND: return 1; // the paint fills what the items leave
    case WM_SIZE: onSize(wParam, lParam); return 0;
    case WM_SETFONT: {
        // The default handling runs first so that the new font is in place before the item height
        // is worked out from it. Owner-drawn lists and lists with an explicitly set height keep
        // theirs.
        CWnd::DefWindowProc(message, wParam, lParam);
        if (!IsOwnerDraw() && !m_itemHeightSet) {
            defaultItemHeight();
            afterItemsChanged();
        }
        return 0;
    }
    case WM_SETFOCUS: onFocus(true); return 0;
    case WM_KILLFOCUS:
        if (m_captured) {
            // The flag drops before ReleaseCapture, so the WM_CAPTURECHANGED that follows finds
            // nothing left to undo. The GetCapture test keeps the list from releasing a capture
            // that another window has taken since.
            m_captured = false;
            if (GetCapture() == this)
                ReleaseCapture();
        }
        onFocus(false);
        return 0;
    case WM_ENABLE: Invalidate(); return 0;
    case WM_LBUTTONDOWN: onLButtonDown(UINT(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;
    case WM_LBUTTONUP: onLButtonUp(); return 0;
    case WM_LBUTTONDBLCLK:
        if (m_pCombo)
            return 0;
        if (!m_items.empty())
            Notify(LBN_DBLCLK);
        return 0;
    case WM_MOUSEMOVE: onMouseMove(UINT(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;
    case WM_CAPTURECHANGED:
        // lParam names the window that gains the capture; the flag survives when that is this list
        // itself.
        if (m_captured && HWND::fromParam(UINT_PTR(lParam)) != m_hWnd)
            m_captured = false;
        return 0;
    case WM_MOUSEWHEEL: onWheel(GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_KEYDOWN: onKeyDown(UINT(wParam)); return 0;
    case WM_CHAR: onChar(UINT(wParam)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: break;
    }
    return std::nullopt;
}

void CListBox::onCreate()
{
    const DWORD style = GetStyle();
    m_columnWidth = kDefaultColumnWidth;
    defaultItemHeight();
    if ((style & LBS_OWNERDRAWFIXED) && !m_pCombo) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_LISTBOX;
        mis.CtlID = UINT(GetDlgCtrlID());
        mis.itemID = 0;
        // The default height goes in as the starting value, so an owner that does not answer
        // leaves it as it was. An answer of 0 is raised to 1 below, which keeps the height usable
        // as a divisor in onSize.
        mis.itemHeight = UINT(m_itemHeight);
        sendToOwner(WM_MEASUREITEM, mis.CtlID, LPARAM(&mis));
        m_itemHeight = std::max(1, int(mis.itemHeight));
        m_itemHeightSet = true;
    }
    applyBorder();
    updateScrollBar();
}

void CListBox::onSize(WPARAM wParam, LPARAM lParam)
{
    const DWORD style = GetStyle();
    CWnd::DefWindowProc(WM_SIZE, wParam, lParam);
    // Without LBS_NOINTEGRALHEIGHT the height is cut to whole items.
    if (!m_resizing && !(style & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) && !m_pCombo &&
        (style & WS_CHILD) && m_itemHeight > 0) {
        CRect client;
        GetClientRect(&client);
        // With a client height of 100 and items of 16, 100 % 16 = 4, so the window loses 4 pixels
        // and the client shows six whole items in 96. A client no taller than one item is left
        // alone, as cutting it could leave nothing to show.
        const int extra = client.Height() % m_itemHeight;
        if (extra && client.Height() > m_itemHeight) {
            CRect wr;
            GetWindowRect(&wr);
            // SetWindowPos can bring a nested WM_SIZE back here; the flag lets that one update the
            // bars without cutting the height again.
            m_resizing = true;
            SetWindowPos(nullptr, 0, 0, wr.Width(), wr.Height() - extra, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            m_resizing = false;
        }
    }
    // Done after any cut, so the first visible row is checked against the final height and not the
    // one first asked for.
    m_top = std::clamp(m_top, 0, maxTop());
    updateScrollBar();
}
