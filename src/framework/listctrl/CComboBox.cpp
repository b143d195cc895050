/*
 * Implements a combo box as a selection field painted here, an optional QLineEdit over it and a
 * CListBox that holds the items and the selection. CB_* messages arrive in DefWindowProc, which
 * tries five handlers in turn; item messages are translated to LB_* ones and passed to the list.
 * Keys from the box or the edit field meet in ListKey, and choices end in a CBN_* notification to
 * the parent followed by syncEditFromSel. dropDown and rollUp are a pair around the dropped flag.
 * Notifications are sent synchronously, so parent code can run, and even destroy the window, in
 * the middle of these methods.
 */
#include "framework/listctrl/CComboBox.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/listctrl/CListBox.h"
#include "framework/listctrl/ControlClass.h"
#include "framework/listctrl/ControlColors.h"
#include "framework/listctrl/ControlFont.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/KeyState.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WindowClassRegistry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

using ControlColors::kDarkShadow;
using ControlColors::kFace;
using ControlColors::kGrayText;
using ControlColors::kHighlight;
using ControlColors::kHighlightText;
using ControlColors::kLight;
using ControlColors::kShadow;
using ControlColors::kWindow;
using ControlColors::kWindowText;
constexpr int kButtonWidth = 17; // a vertical scroll bar's width
constexpr int kEdge = 2;

// Translates the Qt keys the list may want while the edit field has the keyboard. 0 means the key
// stays with the edit field; Home and End are left out, so they move its caret.
UINT vkOf(int key)
{
    switch (key) {
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_F4: return VK_F4;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    default: return 0;
    }
}

} // namespace

struct CComboBox::Data {
    // Watches the edit field (keys, focus, typing) and the dropped list (hidden by a click
    // elsewhere) for the combo box.
    class ComboWatcher : public QObject {
    public:
        // Empty until createEdit sets it; until then events pass through unfiltered.
        std::function<bool(QObject*, QEvent*)> fn;
        bool eventFilter(QObject* o, QEvent* e) override { return fn ? fn(o, e) : false; }
    };

    std::unique_ptr<CListBox> list;
    QPointer<QLineEdit> edit;
    // Declared after list, so it is destroyed before it.
    ComboWatcher watcher;
    // Set by dropDown and cleared by rollUp; it stays false in a simple combo box, whose list is
    // permanently visible.
    bool dropped = false;
    // True only while rollUp itself hides the list, so that the watcher can tell that hide from
    // one caused by a click elsewhere.
    bool hiding = false;
    // Covers both cases: set from WM_SETFOCUS without an edit field, and from the watcher's
    // FocusIn with one.
    bool hasFocus = false;
    // The creation height less the field's height, not below 0; dropDown uses it as the wanted
    // list height.
    int dropHeight = 0;
    int droppedWidth = 0;
    // Height of the item area alone; fieldHeight adds the frame around it.
    int fieldItemHeight = 0;
    // The selection when the list opened, -1 for none; cancelling goes back to it.
    int selAtDrop = -1;
    // The height asked for at creation, kept because onCreate then shrinks the window to its
    // field.
    int fullHeight = 0;
};

namespace {
// Registers the window class during static initialization, so it can be created by name before a
// CComboBox object has been constructed.
const bool g_registered = (CComboBox::RegisterClass(), true);
} // namespace

void CComboBox::RegisterClass()
{
    // The local static makes the registration run once, though the initializer above and each
    // constructor call this method.
    static const bool once =
        (ControlClass::Register<CComboBox>(u"ComboBox", CS_DBLCLKS | CS_PARENTDC | CS_VREDRAW | CS_HREDRAW), true);
    (void)once;
    CListBox::RegisterClass();
}

CComboBox::CComboBox() : m_c(std::make_unique<Data>()) { RegisterClass(); }

CComboBox::~CComboBox()
{
    // The list window goes first, while m_c is still whole, because the list and the watcher work
    // with its fields.
    if (m_c->list && m_c->list->m_hWnd)
        m_c->list->DestroyWindow();
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(u"ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = u"ComboBox";
    // Without a type in the low two bits, kind() would return 0 and match none of the CBS_ types
    // the code compares with, so such a style becomes a simple combo box.
    if ((cs.style & 3) == 0)
        cs.style |= LONG(CBS_SIMPLE);
    return TRUE;
}

// The type is a number in the low two bits, not a set of flags: 1 is CBS_SIMPLE, 2 CBS_DROPDOWN
// and 3 CBS_DROPDOWNLIST. It has to be compared with ==, since 3 contains both other values.
UINT CComboBox::kind() const { return GetStyle() & 3; }
bool CComboBox::ownerDraw() const { return (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
// An owner-drawn box has text only with CBS_HASSTRINGS; one that is not owner-drawn has it in any
// case.
bool CComboBox::hasStrings() const { return !ownerDraw() || (GetStyle() & CBS_HASSTRINGS); }
CListBox* CComboBox::GetListBox() const { return m_c->list.get(); }
QLineEdit* CComboBox::GetEditWidget() const { return m_c->edit.data(); }

// Adds the 2-pixel edge and 1 pixel of spacing at top and bottom: an item height of 13 gives a
// field of 19.
int CComboBox::fieldHeight() const { return m_c->fieldItemHeight + 2 * kEdge + 2; }

CRect CComboBox::buttonRect() const
{
    CRect rc;
    GetClientRect(&rc);
    // A simple combo box has no button; the empty rectangle at the right border contains no point,
    // so a click never hits it.
    if (kind() == CBS_SIMPLE)
        return CRect(rc.right, rc.top, rc.right, rc.top);
    const int h = std::min(rc.Height(), fieldHeight());
    // In a client area 100 wide and 19 high this is x 81 to 98 and y 2 to 17.
    return CRect(rc.right - kEdge - kButtonWidth, rc.top + kEdge, rc.right - kEdge, rc.top + h - kEdge);
}

// The item area of the selection field, inside the edge and left of the button.
CRect CComboBox::fieldRect() const
{
    CRect rc;
    GetClientRect(&rc);
    const int h = std::min(rc.Height(), fieldHeight());
    // With a field 19 high this runs from y 3 to 16, which is the item height of 13 again. It must
    // stay the inverse of fieldHeight, or the text and the edit field would no longer fit.
    CRect f(rc.left + kEdge + 1, rc.top + kEdge + 1, rc.right - kEdge - 1, rc.top + h - kEdge - 1);
    if (kind() != CBS_SIMPLE)
        f.right = buttonRect().left - 1;
    return f;
}

void CComboBox::notify(UINT nCode)
{
    // SendMessage returns after the parent's handler has run, so callers that go on to use the
    // window check m_hWnd again. Without a parent nothing is sent.
    if (CWnd* p = GetParent())
        p->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), LPARAM(m_hWnd.toParam()));
}

void CComboBox::layout()
{
    // The edit field covers the item area exactly, leaving the painted edge and button visible
    // around it.
    if (m_c->edit) {
        const CRect f = fieldRect();
        m_c->edit->setGeometry(f.left, f.top, f.Width(), f.Height());
    }
    if (kind() == CBS_SIMPLE && m_c->list && m_c->list->m_hWnd) {
        CRect rc;
        GetClientRect(&rc);
        const int top = fieldHeight();
        // The list gets what is left below the field; max keeps its height from going negative
        // when the window is lower than the field.
        m_c->list->MoveWindow(0, top, rc.Width(), std::max(0, rc.Height() - top));
    }
}

// ---- drawing ---------------------------------------------------------------------------------------------

void CComboBox::drawField(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    // In a simple combo box the client area includes the list, so drawing is limited to the
    // field's height.
    const int h = std::min(rc.Height(), fieldHeight());
    CRect outer(rc.left, rc.top, rc.right, rc.top + h);
    const bool enabled = IsWindowEnabled();
    // Sunken edge.
    pDC->Draw3dRect(&outer, kShadow, RGB(255, 255, 255));
    CRect inner = outer;
    inner.DeflateRect(1, 1);
    pDC->Draw3dRect(&inner, kDarkShadow, kLight);
    inner.DeflateRect(1, 1);
    pDC->FillSolidRect(&inner, enabled ? kWindow : kFace);

    if (kind() != CBS_SIMPLE) {
        CRect b = buttonRect();
        pDC->FillSolidRect(&b, kFace);
        // The pressed look is a flat frame, with the arrow moved 1 pixel right and down.
        if (m_c->dropped) {
            pDC->Draw3dRect(&b, kShadow, kShadow);
        } else {
            pDC->Draw3dRect(&b, kLight, kDarkShadow);
            CRect b2 = b;
            b2.DeflateRect(1, 1);
            pDC->Draw3dRect(&b2, RGB(255, 255, 255), kShadow);
        }
        // The arrow: a small triangle pointing down.
        const int cx = (b.left + b.right) / 2 + (m_c->dropped ? 1 : 0);
        const int cy = (b.top + b.bottom) / 2 - 1 + (m_c->dropped ? 1 : 0);
        const COLORREF arrow = enabled ? kWindowText : kGrayText;
        // Four rows, each 2 pixels narrower and starting 1 further right: widths 7, 5, 3 and 1,
        // all centred on cx.
        for (int i = 0; i < 4; ++i)
            pDC->FillSolidRect(cx - 3 + i, cy + i, 7 - 2 * i, 1, arrow);
    }
    if (m_c->edit)
        return; // the edit field shows the text
    const CRect f = fieldRect();
    const int sel = m_c->list ? m_c->list->GetCurSel() : -1;
    // While the list is open the highlight belongs to the list, so the field is drawn as if it had
    // no focus.
    const bool focused = m_c->hasFocus && !m_c->dropped;
    // Saved so that the clipping, colours and font set below, here or by the owner, are undone by
    // RestoreDC.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&f);
    if (ownerDraw()) {
        // The owner gets the field's own colours, not those the frame above left behind.
        pDC->SetBkColor(enabled ? kWindow : kFace);
        pDC->SetTextColor(enabled ? kWindowText : kGrayText);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = UINT(GetDlgCtrlID());
        // With no selection the owner still gets the message, with item -1 and item data 0, so
        // that it can draw an empty field; it must not use that id as an index.
        dis.itemID = sel >= 0 ? UINT(sel) : UINT(-1);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (focused ? (ODS_SELECTED | ODS_FOCUS) : 0) | (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = m_hWnd;
        dis.hDC = pDC->GetSafeHdc();
        dis.rcItem = f;
        dis.itemData = sel >= 0 ? m_c->list->GetItemData(sel) : 0;
        // The structure lives on this stack frame; that works because SendMessage finishes before
        // it goes out of scope.
        if (CWnd* p = GetParent())
            p->SendMessage(WM_DRAWITEM, dis.CtlID, LPARAM(&dis));
    } else {
        ControlFont::Select(pDC, this);
        if (focused)
            pDC->FillSolidRect(&f, kHighlight);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(!enabled ? kGrayText : focused ? kHighlightText : kWindowText);
        if (sel >= 0) {
            const CString text = m_c->list->GetText(sel);
            TEXTMETRICW tm{};
            pDC->GetTextMetrics(&tm);
            // The text is centred vertically: in an area 20 high, a font 14 high starts 3 pixels
            // down.
            pDC->ExtTextOut(f.left + 1, f.top + (f.Height() - int(tm.tmHeight)) / 2, ETO_CLIPPED, &f, text, nullptr);
        }
        if (focused)
            pDC->DrawFocusRect(&f);
    }
    pDC->RestoreDC(saved);
}

void CComboBox::paint()
{
    // Constructed before anything is drawn, since a paint DC also marks the window's update region
    // as painted.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The parent is asked for the same brush as for a list box, so that a gap under the list
    // matches it; without a brush the face colour is used.
    if (kind() == CBS_SIMPLE) {
        // The area below the field belongs to the list; only a gap may show.
        HBRUSH hbr = GetParent() ? reinterpret_cast<HBRUSH>(GetParent()->SendMessage(
                                       WM_CTLCOLORLISTBOX, WPARAM(dc.GetSafeHdc()), LPARAM(m_hWnd.toParam())))
                                 : nullptr;
        CRect below(rc.left, std::min(rc.bottom, fieldHeight()), rc.right, rc.bottom);
        if (hbr)
            dc.FillRect(&below, CBrush::FromHandle(hbr));
        else
            dc.FillSolidRect(&below, kFace);
    }
    drawField(&dc);
}

void CComboBox::redrawField()
{
    // Draws at once instead of waiting for WM_PAINT. A hidden window is skipped; it is painted
    // when it is shown.
    if (!m_hWnd || !IsWindowVisible())
        return;
    CClientDC dc(this);
    drawField(&dc);
}

// ---- list and edit ---------------------------------------------------------------------------------------

void CComboBox::syncEditFromSel()
{
    const int sel = m_c->list ? m_c->list->GetCurSel() : -1;
    if (m_c->edit) {
        const QString text = sel >= 0 && hasStrings() ? QString(m_c->list->GetText(sel)) : QString();
        // setText does not emit textEdited, so this does not come back through onEditEdited and
        // send edit notifications. No selection, or items without strings, empties the field.
        m_c->edit->setText(text);
        m_c->edit->selectAll();
    }
    redrawField();
}

void CComboBox::onEditEdited()
{
    notify(CBN_EDITUPDATE);
    notify(CBN_EDITCHANGE);
    // The list follows what is typed (without notifying).
    if (m_c->list && m_c->edit) {
        const CString text(m_c->edit->text());
        // Empty text is not searched for. With no match the list keeps the selection it had, and
        // the typed text is left alone in either case.
        const int i = text.IsEmpty() ? -1 : m_c->list->FindString(-1, text.GetString());
        if (i >= 0) {
            m_c->list->setSingleSel(i, false);
            m_c->list->ensureVisible(i);
        }
    }
}

void CComboBox::ListNotify(UINT nCode)
{
    // The list box's own codes (keyboard in a simple combo box).
    if (nCode == LBN_SELCHANGE) {
        // The parent hears of the change before the edit field is updated, so a handler that reads
        // the window text here still gets the old text. The same order holds in ListChosen and
        // selectByKey.
        notify(CBN_SELCHANGE);
        syncEditFromSel();
    } else if (nCode == LBN_DBLCLK) {
        notify(CBN_DBLCLK);
    }
}

void CComboBox::ListChosen(bool bOk)
{
    // The list closes first, so the parent receives CBN_SELENDOK, CBN_CLOSEUP and then
    // CBN_SELCHANGE, and its handler for the last one runs with the list already hidden.
    rollUp(bOk);
    if (bOk) {
        notify(CBN_SELCHANGE);
        syncEditFromSel();
    }
}

void CComboBox::selectByKey(int nIndex)
{
    if (!m_c->list || nIndex < 0 || nIndex >= m_c->list->GetCount())
        return;
    // Staying on the same item is no change: pressing Down on the last item sends no notification.
    if (nIndex == m_c->list->GetCurSel())
        return;
    m_c->list->moveCaret(nIndex);
    m_c->list->setSingleSel(nIndex, false);
    notify(CBN_SELCHANGE);
    syncEditFromSel();
}

bool CComboBox::ListKey(UINT nChar)
{
    if (!m_c->list)
        return false;
    // A negative GetKeyState value means the key is down.
    const bool alt = GetKeyState(VK_MENU) < 0;
    const int count = m_c->list->GetCount();
    const int sel = m_c->list->GetCurSel();
    // F4, Alt+Up and Alt+Down toggle the list. In a simple combo box there is nothing to toggle,
    // so false is returned and the edit field keeps the key.
    if (nChar == VK_F4 || (alt && (nChar == VK_UP || nChar == VK_DOWN))) {
        if (kind() == CBS_SIMPLE)
            return false;
        if (m_c->dropped)
            ListChosen(true);
        else
            dropDown();
        return true;
    }
    if (m_c->dropped && nChar == VK_RETURN) {
        ListChosen(true);
        return true;
    }
    if (m_c->dropped && nChar == VK_ESCAPE) {
        // The old selection is restored before rollUp, so the parent's CBN_SELENDCANCEL handler
        // already sees it; rollUp then finds nothing to undo and the field is synchronized here.
        m_c->list->setSingleSel(m_c->selAtDrop, false);
        rollUp(false);
        syncEditFromSel();
        return true;
    }
    // Tested after the opening and closing keys, which must work on an empty list too; the moves
    // below need at least one item.
    if (count == 0)
        return false;
    int next = -1;
    switch (nChar) {
    // With nothing selected, both Up and Down start at the first item.
    case VK_UP: next = sel < 0 ? 0 : std::max(0, sel - 1); break;
    case VK_DOWN: next = sel < 0 ? 0 : std::min(count - 1, sel + 1); break;
    // A page move keeps one row in common with the old page and stops at the ends: with 8 rows a
    // page, item 10 goes up to 3 and down to 17, or to 14 when there are 15 items.
    case VK_PRIOR: next = std::max(0, (sel < 0 ? 0 : sel) - m_c->list->pageSize() + 1); break;
    case VK_NEXT: next = std::min(count - 1, (sel < 0 ? 0 : sel) + m_c->list->pageSize() - 1); break;
    case VK_HOME:
        // With an edit field, Home is left to its caret; End below is treated the same way.
        if (m_c->edit)
            return false;
        next = 0;
        break;
    case VK_END:
        if (m_c->edit)
            return false;
        next = count - 1;
        break;
    default: return false;
    }
    selectByKey(next);
    return true;
}

void CComboBox::dropDown()
{
    if (m_c->dropped || kind() == CBS_SIMPLE || !m_c->list)
        return;
    // Sent before anything is measured, because parents often fill the list in this handler; the
    // count and heights below include what it added.
    notify(CBN_DROPDOWN);
    // The handler may have destroyed the box or its list.
    if (!m_hWnd || !m_c->list->m_hWnd)
        return;
    // Read after the notification, so a selection made by the handler is the one a cancel returns
    // to.
    m_c->selAtDrop = m_c->list->GetCurSel();
    CRect wr;
    GetWindowRect(&wr);
    const int count = m_c->list->GetCount();
    // At least one row plus the list's 1-pixel border at top and bottom.
    int height = std::max(m_c->dropHeight, m_c->list->GetItemHeight(0) + 2);
    if (!(GetStyle() & CBS_NOINTEGRALHEIGHT)) {
        int items = 0;
        for (int i = 0; i < count; ++i)
            items += m_c->list->GetItemHeight(i);
        // Shrinks the list to its items when they need less room: three rows of 16 need 50, so a
        // wanted height of 181 becomes 50. An empty list keeps the height of one row.
        height = std::min(height, std::max(items, m_c->list->GetItemHeight(0)) + 2);
    }
    const int width = std::max(wr.Width(), m_c->droppedWidth);
    // Placed in screen coordinates just under the box, at least as wide as the box.
    m_c->list->SetWindowPos(nullptr, wr.left, wr.bottom, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_c->selAtDrop >= 0)
        m_c->list->ensureVisible(m_c->selAtDrop);
    // Set before the list is shown, since showing it can move the keyboard, and the focus handlers
    // check this flag to leave the list open.
    m_c->dropped = true;
    m_c->list->ShowWindow(SW_SHOW);
    redrawField();
}

void CComboBox::rollUp(bool bOk)
{
    // Goes out before the tests, so even a simple combo box or a closed list sends it; callers
    // that want silence must check dropped themselves.
    notify(bOk ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!m_hWnd || kind() == CBS_SIMPLE || !m_c->dropped)
        return;
    // Cleared before the list is hidden, so the events that hiding causes do not start another
    // roll-up.
    m_c->dropped = false;
    // Cancelling forgets what the mouse or the keys highlighted in the list.
    if (!bOk && m_c->list && m_c->list->GetCurSel() != m_c->selAtDrop) {
        m_c->list->setSingleSel(m_c->selAtDrop, false);
        syncEditFromSel();
    }
    if (m_c->list && m_c->list->m_hWnd) {
        m_c->hiding = true;
        m_c->list->ShowWindow(SW_HIDE);
        m_c->hiding = false;
    }
    // Sent with the list already hidden. The field is redrawn afterwards, to release the button
    // and bring back the focus highlight.
    notify(CBN_CLOSEUP);
    redrawField();
}

// ---- reflection ------------------------------------------------------------------------------------------

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Owner-draw messages that the parent sends back to the control end in the virtual methods
    // below. TRUE marks them as handled; anything else goes to the base class.
    switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM: {
        // The comparison result needs its own way out, because the return value only says that the
        // message was handled.
        const int r = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = r;
        break;
    }
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    return TRUE;
}

// The defaults draw and measure nothing and compare all items as equal; an owner-drawn class
// derived from this one overrides what it needs.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

// ---- members over messages -------------------------------------------------------------------------------

int CComboBox::AddString(LPCTSTR s) { return int(SendMessage(CB_ADDSTRING, 0, LPARAM(s))); }
// These members send messages instead of calling the list, so a direct call and a message from
// elsewhere take the same path through DefWindowProc.
int CComboBox::InsertString(int i, LPCTSTR s) { return int(SendMessage(CB_INSERTSTRING, WPARAM(i), LPARAM(s))); }
int CComboBox::DeleteString(UINT i) { return int(SendMessage(CB_DELETESTRING, i)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
// The const_cast is there because SendMessage is not const; the query itself changes nothing.
int CComboBox::GetCount() const { return int(const_cast<CComboBox*>(this)->SendMessage(CB_GETCOUNT)); }
int CComboBox::GetLBText(int i, LPTSTR buf) const
{
    // No buffer size is passed: the buffer must hold GetLBTextLen(i) characters and the
    // terminating null.
    return int(const_cast<CComboBox*>(this)->SendMessage(CB_GETLBTEXT, WPARAM(i), LPARAM(buf)));
}
// Reads the list directly, since a CString needs no caller-sized buffer; before the list exists
// the result is empty.
void CComboBox::GetLBText(int i, CString& r) const { r = m_c->list ? m_c->list->GetText(i) : CString(); }
int CComboBox::GetLBTextLen(int i) const { return int(const_cast<CComboBox*>(this)->SendMessage(CB_GETLBTEXTLEN, WPARAM(i))); }
DWORD_PTR CComboBox::GetItemData(int i) const
{
    return DWORD_PTR(const_cast<CComboBox*>(this)->SendMessage(CB_GETITEMDATA, WPARAM(i)));
}
int CComboBox::SetItemData(int i, DWORD_PTR d) { return int(SendMessage(CB_SETITEMDATA, WPARAM(i), LPARAM(d))); }
int CComboBox::FindString(int n, LPCTSTR s) const
{
    return int(const_cast<CComboBox*>(this)->SendMessage(CB_FINDSTRING, WPARAM(n), LPARAM(s)));
}
int CComboBox::FindStringExact(int n, LPCTSTR s) const
{
    return int(const_cast<CComboBox*>(this)->SendMessage(CB_FINDSTRINGEXACT, WPARAM(n), LPARAM(s)));
}
int CComboBox::SelectString(int n, LPCTSTR s) { return int(SendMessage(CB_SELECTSTRING, WPARAM(n), LPARAM(s))); }
int CComboBox::GetCurSel() const { return int(const_cast<CComboBox*>(this)->SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int n) { return int(SendMessage(CB_SETCURSEL, WPARAM(n))); }
void CComboBox::ShowDropDown(BOOL b) { SendMessage(CB_SHOWDROPDOWN, WPARAM(b)); }
BOOL CComboBox::GetDroppedState() const { return BOOL(const_cast<CComboBox*>(this)->SendMessage(CB_GETDROPPEDSTATE)); }
void CComboBox::GetDroppedControlRect(LPRECT r) const
{
    const_cast<CComboBox*>(this)->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, LPARAM(r));
}
int CComboBox::SetDroppedWidth(UINT w) { return int(SendMessage(CB_SETDROPPEDWIDTH, w)); }
int CComboBox::GetDroppedWidth() const { return int(const_cast<CComboBox*>(this)->SendMessage(CB_GETDROPPEDWIDTH)); }
int CComboBox::SetItemHeight(int i, UINT cy) { return int(SendMessage(CB_SETITEMHEIGHT, WPARAM(i), LPARAM(cy))); }
int CComboBox::GetItemHeight(int i) const { return int(const_cast<CComboBox*>(this)->SendMessage(CB_GETITEMHEIGHT, WPARAM(i))); }
int CComboBox::GetTopIndex() const { return int(const_cast<CComboBox*>(this)->SendMessage(CB_GETTOPINDEX)); }
int CComboBox::SetTopIndex(int i) { return int(SendMessage(CB_SETTOPINDEX, WPARAM(i))); }
BOOL CComboBox::LimitText(int n) { return BOOL(SendMessage(CB_LIMITTEXT, WPARAM(n))); }
DWORD CComboBox::GetEditSel() const { return DWORD(const_cast<CComboBox*>(this)->SendMessage(CB_GETEDITSEL)); }
// Both positions are packed into 16 bits each; -1 survives because the receiver reads them back as
// signed values.
BOOL CComboBox::SetEditSel(int a, int b) { return BOOL(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(a, b))); }

// ---- the control's procedure -----------------------------------------------------------------------------

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Each handler returns nullopt for a message it does not know and a value, even 0, for one it
    // has answered; the first value ends the search.
    if (auto r = windowMessage(message, wParam, lParam))
        return *r;
    if (auto r = inputMessage(message, wParam, lParam))
        return *r;
    if (auto r = itemMessage(message, wParam, lParam))
        return *r;
    if (auto r = dropMessage(message, wParam, lParam))
        return *r;
    if (auto r = editMessage(message, wParam, lParam))
        return *r;
    return CWnd::DefWindowProc(message, wParam, lParam);
}

LRESULT CComboBox::toList(UINT lbMessage, WPARAM wParam, LPARAM lParam)
{
    CListBox* list = m_c->list.get();
    // CB_ERR and LB_ERR are both -1, so a missing list looks to the caller like an ordinary list
    // error.
    return list && list->m_hWnd ? list->SendMessage(lbMessage, wParam, lParam) : CB_ERR;
}

// Creation, painting, size, font and the window text.
std::optional<LRESULT> CComboBox::windowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CListBox* list = m_c->list.get();
    switch (message) {
    case WM_CREATE: return onCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY:
        // The list's window ends with the box, although the CListBox object lives on until m_c is
        // destroyed.
        if (m_c->list && m_c->list->m_hWnd)
            m_c->list->DestroyWindow();
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_PAINT: paint(); return 0;
    // Claims the background as erased: paint covers the client area itself, and erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        CWnd::DefWindowProc(message, wParam, lParam);
        layout();
        return 0;
    case WM_SETFONT: onSetFont(wParam, lParam); return 0;
    case WM_ENABLE:
        if (m_c->edit)
            m_c->edit->setEnabled(wParam != 0);
        Invalidate();
        return 0;
    case WM_SETTEXT: {
        // With an edit field the text is simply replaced and the list's selection stays. Without
        // one, setting the text means selecting the item with exactly that text; if there is none,
        // nothing changes.
        if (m_c->edit) {
            m_c->edit->setText(lParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)) : QString());
            return TRUE;
        }
        const int i = int(toList(LB_FINDSTRINGEXACT, WPARAM(-1), lParam));
        if (i < 0)
            return CB_ERR;
        toList(LB_SETCURSEL, WPARAM(i), 0);
        redrawField();
        return TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        // The window text is the edit field's, or else the selected item's; with neither it stays
        // empty.
        QString text;
        if (m_c->edit)
            text = m_c->edit->text();
        else if (list && list->GetCurSel() >= 0)
            text = list->GetText(list->GetCurSel());
        return AnswerTextQuery(message, wParam, lParam, text);
    }
    default: break;
    }
    return std::nullopt;
}

// Focus, mouse and keys.
std::optional<LRESULT> CComboBox::inputMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CListBox* list = m_c->list.get();
    switch (message) {
    case WM_SETFOCUS:
        // Only passes the focus on: hasFocus and CBN_SETFOCUS follow from the watcher when the
        // edit field receives it, so sending them here would notify twice. WM_KILLFOCUS leaves its
        // part to the watcher for the same reason.
        if (m_c->edit) {
            m_c->edit->setFocus();
            return 0;
        }
        m_c->hasFocus = true;
        redrawField();
        notify(CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        if (m_c->edit)
            return 0;
        const HWND to = HWND::fromParam(wParam);
        if (m_c->dropped && list && to == list->m_hWnd)
            return 0; // the dropped list took the keyboard
        // Cleared before rollUp, so the redraw inside it no longer paints the highlight.
        m_c->hasFocus = false;
        if (m_c->dropped)
            rollUp(false);
        redrawField();
        notify(CBN_KILLFOCUS);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // A click anywhere on the box gives it the keyboard (its edit field, when it has one), so
        // that the keys that follow go to its list, not to the control that had them before.
        if (!m_c->hasFocus)
            SetFocus();
        // A drop-down list opens from a click anywhere on it; the other types only from the
        // button. A click on an open box accepts the current item.
        if (kind() == CBS_DROPDOWNLIST || buttonRect().PtInRect(pt)) {
            if (m_c->dropped)
                ListChosen(true);
            else
                dropDown();
        }
        return 0;
    }
    case WM_KEYDOWN:
        ListKey(UINT(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        // Keys pressed with Alt arrive as WM_SYSKEYDOWN. Only the two that toggle the list are
        // taken; the rest, such as menu keys, go on to the base class.
        if (wParam == VK_UP || wParam == VK_DOWN) {
            ListKey(UINT(wParam));
            return 0;
        }
        break;
    case WM_CHAR: {
        // Type-ahead on a drop-down list: the next item starting with the letter.
        if (m_c->edit || !list || wParam < 0x20)
            return 0;
        // A terminated one-character string, as FindString expects. Control characters below 0x20
        // were turned away above.
        const char16_t ch[2] = {char16_t(wParam), 0};
        // The search starts at the current selection, so repeating a letter steps through the
        // items that begin with it.
        const int i = list->FindString(list->GetCurSel(), ch);
        if (i >= 0)
            selectByKey(i);
        return 0;
    }
    case WM_GETDLGCODE:
        // With its list open, Enter and Esc close the list, not the dialog.
        if (m_c->dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE))
            return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTMESSAGE;
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default: break;
    }
    return std::nullopt;
}

LRESULT CComboBox::onCreate(const CREATESTRUCT* cs)
{
    // The heights come first: the list's place and its drop height both depend on the field's
    // height.
    const int listItemHeight = measureHeights();
    const int field = fieldHeight();
    // -1 from WM_CREATE makes the window creation fail.
    if (!createList(cs, field, listItemHeight))
        return -1;
    createEdit();
    // A drop-down combo box is as tall as its field; the list height is kept for dropping.
    if (kind() != CBS_SIMPLE)
        SetWindowPos(nullptr, 0, 0, cs ? cs->cx : 0, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Done after the resize, because the rectangles it uses are taken from the client area.
    layout();
    return 0;
}

// The field's item height and (returned) the list's: the text's, or what the owner measures.
int CComboBox::measureHeights()
{
    const DWORD style = GetStyle();
    m_c->fieldItemHeight = std::max<int>(1, ControlFont::TextHeight(this));
    int listItemHeight = m_c->fieldItemHeight;
    if (ownerDraw()) {
        // Item -1 asks the owner for the field's height. The structure starts with the text
        // height, which stays if the owner does not answer.
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_COMBOBOX;
        mis.CtlID = UINT(GetDlgCtrlID());
        mis.itemID = UINT(-1);
        mis.itemHeight = UINT(m_c->fieldItemHeight);
        if (CWnd* p = GetParent())
            p->SendMessage(WM_MEASUREITEM, mis.CtlID, LPARAM(&mis));
        m_c->fieldItemHeight = std::max(1, int(mis.itemHeight));
        // Rows of a fixed height are measured once, as item 0, starting again from the text
        // height. If the text is 13 high and the owner answers 20 for the field and 16 for a row,
        // the field becomes 26 high and 16 is returned.
        if (style & CBS_OWNERDRAWFIXED) {
            MEASUREITEMSTRUCT li;
            li.CtlType = ODT_COMBOBOX;
            li.CtlID = UINT(GetDlgCtrlID());
            li.itemID = 0;
            li.itemHeight = UINT(listItemHeight);
            if (CWnd* p = GetParent())
                p->SendMessage(WM_MEASUREITEM, li.CtlID, LPARAM(&li));
            listItemHeight = std::max(1, int(li.itemHeight));
        }
    }
    return listItemHeight;
}

// The list box: a child below the field (CBS_SIMPLE) or a popup that drops down.
bool CComboBox::createList(const CREATESTRUCT* cs, int field, int listItemHeight)
{
    const DWORD style = GetStyle();
    // LBS_NOTIFY makes the list report selection changes. LBS_NOINTEGRALHEIGHT keeps it from
    // rounding its height, which dropDown and layout work out themselves.
    DWORD lbStyle = WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (style & CBS_OWNERDRAWFIXED)
        lbStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE)
        lbStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_HASSTRINGS)
        lbStyle |= LBS_HASSTRINGS;
    if (style & CBS_SORT)
        lbStyle |= LBS_SORT;
    if (style & CBS_DISABLENOSCROLL)
        lbStyle |= LBS_DISABLENOSCROLL;
    m_c->list = std::make_unique<CListBox>();
    // Set before the window is created, so the list knows its combo box from its first message on.
    m_c->list->m_pCombo = this;
    m_c->fullHeight = cs ? cs->cy : 0;
    BOOL ok;
    if (kind() == CBS_SIMPLE) {
        CRect rc;
        GetClientRect(&rc);
        ok = m_c->list->CreateEx(0, u"ComboLBox", nullptr, lbStyle | WS_CHILD | WS_VISIBLE, 0, field, rc.Width(),
                                 std::max(0, rc.Height() - field), m_hWnd, 1000);
    } else {
        // The size of 10 by 10 is provisional; dropDown gives the popup its place and size each
        // time before showing it.
        ok = m_c->list->CreateEx(WS_EX_TOOLWINDOW, u"ComboLBox", nullptr, lbStyle | WS_POPUP, 0, 0, 10, 10,
                                 m_hWnd, 0);
        if (ok) {
            QWidget* lw = m_c->list->GetWidget();
            // Qt closes a popup on a click outside it. The resulting Hide event reaches the
            // watcher, which brings the combo box's own state up to date.
            lw->setWindowFlags(Qt::Popup);
            // A click on the combo box that closes the list must not open it again.
            lw->setAttribute(Qt::WA_NoMouseReplay);
            lw->installEventFilter(&m_c->watcher);
        }
    }
    if (!ok)
        return false;
    m_c->list->SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(listItemHeight, 0));
    // Created 200 high with a field of 19, the box keeps 181 for the list; a box created no higher
    // than its field gets 0, which dropDown raises to at least one row.
    m_c->dropHeight = std::max(0, m_c->fullHeight - field);
    return true;
}

void CComboBox::createEdit()
{
    // The edit field. The watcher compares the object itself: while the field is being
    // destroyed its events must not be taken through a QLineEdit pointer.
    QObject* editObject = nullptr;
    if (kind() != CBS_DROPDOWNLIST) {
        auto* edit = new QLineEdit(GetWidget());
        editObject = edit;
        edit->setFrame(false);
        edit->show();
        // Focus given to the box's widget goes to the edit field instead.
        GetWidget()->setFocusProxy(edit);
        edit->installEventFilter(&m_c->watcher);
        // textEdited fires for typing but not for setText, so text set by the program sends no
        // notifications. With edit as context, the connection ends when the edit field is
        // destroyed.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString&) { onEditEdited(); });
        m_c->edit = edit;
    } else {
        // Without an edit field the box's own widget has to take the keyboard, by Tab or by click.
        GetWidget()->setFocusPolicy(Qt::StrongFocus);
    }
    m_c->watcher.fn = [this, editObject](QObject* o, QEvent* e) -> bool {
        // Hide events are only observed, never swallowed, so Qt still finishes closing the popup.
        if (m_c->list && o == m_c->list->GetWidget()) {
            if (e->type() == QEvent::Hide && m_c->dropped && !m_c->hiding)
                rollUp(false); // closed by a click elsewhere
            return false;
        }
        if (editObject && o == editObject) {
            if (e->type() == QEvent::KeyPress) {
                const UINT vk = vkOf(static_cast<QKeyEvent*>(e)->key());
                // True swallows the key, so an arrow that moved the selection does not also act in
                // the edit field. A key ListKey refuses, such as Enter with the list closed, goes
                // on to the edit field.
                return vk && ListKey(vk);
            }
            if (e->type() == QEvent::FocusIn) {
                m_c->hasFocus = true;
                notify(CBN_SETFOCUS);
            } else if (e->type() == QEvent::FocusOut) {
                auto* fe = static_cast<QFocusEvent*>(e);
                // Opening a popup takes the focus for a moment; treating that as leaving the box
                // would close the list just opened.
                if (fe->reason() == Qt::PopupFocusReason)
                    return false;
                m_c->hasFocus = false;
                if (m_c->dropped)
                    rollUp(false);
                notify(CBN_KILLFOCUS);
            }
        }
        return false;
    };
}

void CComboBox::fitHeightToField()
{
    // The height of a simple combo box includes its list, so it is left alone.
    if (kind() == CBS_SIMPLE)
        return;
    CRect wr;
    GetWindowRect(&wr);
    SetWindowPos(nullptr, 0, 0, wr.Width(), fieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CComboBox::onSetFont(WPARAM wParam, LPARAM lParam)
{
    CListBox* list = m_c->list.get();
    // The base class handles the font first, because the edit field below copies the font from the
    // widget.
    CWnd::DefWindowProc(WM_SETFONT, wParam, lParam);
    if (m_c->edit)
        m_c->edit->setFont(GetWidget()->font());
    if (list)
        list->SendMessage(WM_SETFONT, wParam, lParam);
    // An owner-drawn box keeps the heights its owner measured; only text rows follow the font.
    if (!ownerDraw()) {
        CClientDC dc(this);
        // The new font is selected explicitly, so the metrics describe it; a null font stands for
        // the default GUI font.
        dc.SelectObject(wParam ? reinterpret_cast<HFONT>(wParam) : GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW tm{};
        dc.GetTextMetrics(&tm);
        m_c->fieldItemHeight = std::max<int>(1, tm.tmHeight);
        if (list)
            list->SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(m_c->fieldItemHeight, 0));
        fitHeightToField();
    }
    layout();
    Invalidate();
}

// ---- the CB_* messages -----------------------------------------------------------------------------------

// The items, handed to the list; the field follows the selection.
std::optional<LRESULT> CComboBox::itemMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CListBox* list = m_c->list.get();
    switch (message) {
    case CB_ADDSTRING: return toList(LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING: return toList(LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        const LRESULT r = toList(LB_DELETESTRING, wParam, 0);
        // The deleted item may have been the one shown in the field. An edit field keeps its text,
        // unlike after CB_RESETCONTENT below, which clears it.
        redrawField();
        return r;
    }
    case CB_RESETCONTENT:
        toList(LB_RESETCONTENT, 0, 0);
        if (m_c->edit)
            m_c->edit->clear();
        redrawField();
        return CB_OKAY;
    case CB_GETCOUNT: return toList(LB_GETCOUNT, 0, 0);
    case CB_GETLBTEXT: return toList(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return toList(LB_GETTEXTLEN, wParam, 0);
    case CB_GETITEMDATA: return toList(LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA: return toList(LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING: return toList(LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return toList(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        const LRESULT r = toList(LB_SELECTSTRING, wParam, lParam);
        // A failed search leaves both the selection and the edit text as they were.
        if (r >= 0)
            syncEditFromSel();
        return r;
    }
    case CB_GETCURSEL: return toList(LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: {
        const int i = int(wParam);
        const LRESULT r = toList(LB_SETCURSEL, WPARAM(i), 0);
        // Selecting -1 clears the selection, but the list answers it with an error value, so it is
        // let through by name to empty the field. Other failures, such as an index past the end,
        // leave the field alone.
        if (r >= 0 || i == -1)
            syncEditFromSel();
        // list needs no null test here: without a list, toList would have returned CB_ERR.
        if (r >= 0 && m_c->dropped)
            list->ensureVisible(i);
        return r;
    }
    case CB_INITSTORAGE: return toList(LB_INITSTORAGE, wParam, lParam);
    // These are accepted without effect.
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI:
    case CB_SETLOCALE:
    case CB_GETLOCALE: return 0;
    default: break;
    }
    return std::nullopt;
}

// The dropped list, its size and the item heights.
std::optional<LRESULT> CComboBox::dropMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_SHOWDROPDOWN:
        // rollUp notifies even when the list is closed, so it is called only for an open one;
        // otherwise hiding a closed list would send the parent a false CBN_SELENDCANCEL. dropDown
        // makes its own test.
        if (wParam)
            dropDown();
        else if (m_c->dropped)
            rollUp(false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return m_c->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam)
            return CB_ERR;
        CRect wr;
        GetWindowRect(&wr);
        // A simple combo box already contains its list. For the others the two parts are added,
        // for example 19 for the field and 181 for the list make 200.
        const int h = kind() == CBS_SIMPLE ? wr.Height() : fieldHeight() + m_c->dropHeight;
        *reinterpret_cast<RECT*>(lParam) = CRect(wr.left, wr.top, wr.left + std::max(wr.Width(), m_c->droppedWidth), wr.top + h);
        return TRUE;
    }
    case CB_SETDROPPEDWIDTH:
        // Stored as a minimum: an open list keeps its width until it is dropped again, and a value
        // smaller than the box has no effect.
        m_c->droppedWidth = int(wParam);
        return m_c->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
        CRect wr;
        GetWindowRect(&wr);
        return std::max(wr.Width(), m_c->droppedWidth);
    }
    case CB_SETITEMHEIGHT: {
        const int h = int(lParam);
        if (h <= 0 || h > 255)
            return CB_ERR;
        // Index -1 means the selection field, whose height also decides the window's; other
        // indexes go to the list's rows.
        if (int(wParam) == -1) {
            m_c->fieldItemHeight = h;
            fitHeightToField();
            layout();
            Invalidate();
            return CB_OKAY;
        }
        return toList(LB_SETITEMHEIGHT, wParam, MAKELPARAM(h, 0));
    }
    case CB_GETITEMHEIGHT:
        if (int(wParam) == -1)
            return m_c->fieldItemHeight;
        return toList(LB_GETITEMHEIGHT, wParam, 0);
    case CB_GETTOPINDEX: return toList(LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return toList(LB_SETTOPINDEX, wParam, 0);
    default: break;
    }
    return std::nullopt;
}

// The edit field's limit and selection.
std::optional<LRESULT> CComboBox::editMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_LIMITTEXT:
        if (!m_c->edit)
            return CB_ERR;
        // 0 means no particular limit and gives the largest value, 32767, which still fits the
        // 16-bit halves used for selections. Qt cuts existing text that is longer than the new
        // limit.
        m_c->edit->setMaxLength(wParam ? std::min<int>(int(wParam), 32767) : 32767);
        return TRUE;
    case CB_GETEDITSEL: {
        if (!m_c->edit)
            return CB_ERR;
        // Without a selection both ends are the caret position, so start equals end.
        const int start = m_c->edit->hasSelectedText() ? m_c->edit->selectionStart() : m_c->edit->cursorPosition();
        const int end = m_c->edit->hasSelectedText() ? m_c->edit->selectionEnd() : start;
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = DWORD(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = DWORD(end);
        // The two optional pointers receive full values, while the return value packs both
        // positions into 16 bits each.
        return MAKELRESULT(start, end);
    }
    case CB_SETEDITSEL: {
        if (!m_c->edit)
            return CB_ERR;
        // Read as signed 16-bit numbers, so that -1 keeps its special meaning: as the start it
        // removes the selection, as the end it means the end of the text.
        const int a = SHORT(LOWORD(DWORD(lParam))), b = SHORT(HIWORD(DWORD(lParam)));
        const int len = int(m_c->edit->text().size());
        if (a == -1)
            m_c->edit->deselect();
        else {
            const int end = (b == -1) ? len : std::min(b, len);
            // Qt wants a start and a length, not two ends. In a text of 5 characters, 2 and -1
            // become setSelection(2, 3), and so do 2 and 9, because the end is cut to 5.
            m_c->edit->setSelection(std::min(a, len), end - std::min(a, len));
        }
        return TRUE;
    }
    default: break;
    }
    return std::nullopt;
}
