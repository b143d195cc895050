/*
 * Gives a Qt button the behaviour of a Windows button control. Commands arrive as BM_ and WM_
 * messages in DefWindowProc, while mouse and keyboard clicks arrive as Qt signals that OnQtClicked
 * turns into check state changes and a BN_CLICKED to the parent. The check state and the drawn
 * image live in the ButtonWidget, the style in the window, and SyncWidget carries the style over
 * to the widget. Owner-drawn buttons switch to surface painting and send WM_DRAWITEM through
 * DrawOwner. Messages to the parent run its handlers at once, so code that continues after one
 * must allow for this window being gone.
 */
#include "framework/ctrl/CButton.h"

#include "framework/ctrl/ButtonWidget.h"
#include "framework/ctrl/ControlFactory.h"
#include "framework/ctrl/ControlImages.h"
#include "framework/ctrl/ControlNotify.h"
#include "framework/dc/CDC.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/WinApi.h"

#include <vector>

IMPLEMENT_DYNAMIC(CButton, CWnd)

namespace {

bool isCheckKind(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool isRadioKind(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool isPushKind(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX; }

} // namespace

// Native painting is only the starting mode; SyncWidget changes it once the style is known to be
// owner-drawn.
CButton::CButton() { SetPaintMode(PaintMode::Native); }

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    ControlFactory::RegisterBuiltins();
    return CWnd::Create(u"Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

QWidget* CButton::CreateWidget(QWidget* pParent)
{
    auto* w = new ButtonWidget(pParent);
    // Qt's own click logic drives the button; what a click means is decided here.
    QObject::connect(w, &QAbstractButton::clicked, w, [this, w] {
        // The connection lives as long as the widget, not as long as this object. Checking that
        // the widget still belongs to this object comes before any member is used.
        if (CWnd::FromWidget(w) == this)
            OnQtClicked();
    });
    QObject::connect(w, &QAbstractButton::pressed, w, [this, w] {
        if (CWnd::FromWidget(w) == this)
            DrawOwnerNow(ODA_SELECT);
    });
    QObject::connect(w, &QAbstractButton::released, w, [this, w] {
        if (CWnd::FromWidget(w) == this)
            DrawOwnerNow(ODA_SELECT);
    });
    return w;
}

// Null before the widget exists or when it is of another class; the callers here test for that.
ButtonWidget* CButton::GetButtonWidget() const { return dynamic_cast<ButtonWidget*>(GetWidget()); }

bool CButton::IsOwnerDraw() const { return (GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW; }

void CButton::SyncWidget()
{
    ButtonWidget* w = GetButtonWidget();
    if (!w)
        return;
    const DWORD style = GetStyle();
    w->ApplyStyle(style);
    if ((style & BS_TYPEMASK) == BS_OWNERDRAW) {
        // The mode is set, and the repaint asked for, only when it really changes, as SyncWidget
        // runs at every style change.
        if (GetPaintMode() != PaintMode::Surface) {
            SetPaintMode(PaintMode::Surface);
            Invalidate();
        }
    } else if (GetPaintMode() != PaintMode::Native) {
        SetPaintMode(PaintMode::Native);
        w->update();
    }
}

// ---- members ------------------------------------------------------------------------------------

UINT CButton::GetState() const { return UINT(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE)); }
// SetState and the other accessors send messages instead of touching the widget, so a call and a
// message sent from elsewhere take the same path through DefWindowProc.
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, WPARAM(bHighlight)); }
int CButton::GetCheck() const { return int(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, WPARAM(nCheck)); }
UINT CButton::GetButtonStyle() const { return UINT(GetStyle() & 0xFFFF); }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, WPARAM(nStyle), LPARAM(bRedraw)); }

HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    // The result is the handle set before, or null. The button only stores the handles and deletes
    // neither the old nor the new one.
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CButton::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(const_cast<CButton*>(this)->SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
}
HICON CButton::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CButton::GetIcon() const
{
    return reinterpret_cast<HICON>(const_cast<CButton*>(this)->SendMessage(BM_GETIMAGE, IMAGE_ICON));
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    // The WM_DRAWITEM that the button sent to its parent comes back here, with lParam still
    // pointing at the structure in DrawOwner.
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

// ---- behaviour ----------------------------------------------------------------------------------

void CButton::SetCheckState(UINT nCheck)
{
    ButtonWidget* w = GetButtonWidget();
    if (!w)
        return;
    const DWORD type = GetStyle() & BS_TYPEMASK;
    // The limit depends on the type: 2 for three-state boxes, 1 for check boxes and radio buttons,
    // 0 for the rest. Setting 2 on a BS_AUTOCHECKBOX thus stores 1, and a push button stays at 0.
    // A negative value from SetCheck turns into a large unsigned one and ends at the limit.
    UINT maxState = 0;
    if (type == BS_3STATE || type == BS_AUTO3STATE)
        maxState = BST_INDETERMINATE;
    else if (isCheckKind(type) || isRadioKind(type))
        maxState = BST_CHECKED;
    const UINT state = std::min(nCheck, maxState);
    if (state == w->m_check)
        return;
    w->m_check = state;
    w->update();
}

void CButton::UncheckGroup()
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    // The siblings are gathered as handles before any message is sent, because a handler may
    // destroy windows and break a walk along the live chain.
    std::vector<HWND> siblings;
    int group = -1, myGroup = -1;
    for (CWnd* c = pParent->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
        // The first child opens group 0 with or without WS_GROUP, and each later WS_GROUP child
        // opens the next. For A (WS_GROUP), B, C (WS_GROUP), D the groups are 0, 0, 1, 1, so a
        // click on B can uncheck A but not C or D.
        if (group < 0 || (c->GetStyle() & WS_GROUP))
            ++group;
        if (c->m_hWnd == m_hWnd)
            myGroup = group;
        siblings.push_back(c->m_hWnd);
    }
    group = -1;
    for (const HWND h : siblings) {
        CWnd* c = CWnd::FromHandle(h);
        if (!c)
            continue;
        if (group < 0 || (c->GetStyle() & WS_GROUP))
            ++group;
        if (group != myGroup || h == m_hWnd)
            continue;
        // The control itself is asked whether it is a radio button, so a check box or edit field
        // standing in the same group is left alone.
        if (c->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON)
            c->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    }
}

void CButton::OnQtClicked()
{
    ButtonWidget* w = GetButtonWidget();
    if (!w)
        return;
    // The handle is kept in a local because the messages below may destroy the window; IsWindow(h)
    // is then tested before this object is used again.
    const HWND h = m_hWnd;
    switch (GetStyle() & BS_TYPEMASK) {
    // An automatic check box goes between 0 and 1, and a three-state box runs 0, 1, 2, 0. The
    // kinds without AUTO fall to the default: their state stays as it is and the parent sets it on
    // BN_CLICKED.
    case BS_AUTOCHECKBOX: SendMessage(BM_SETCHECK, w->m_check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED); break;
    case BS_AUTO3STATE: SendMessage(BM_SETCHECK, (w->m_check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
        SendMessage(BM_SETCHECK, BST_CHECKED);
        if (IsWindow(h))
            UncheckGroup();
        break;
    default: break;
    }
    // The notification comes last, so that the parent's handler already reads the new check state.
    if (IsWindow(h))
        ctrl::NotifyParent(this, BN_CLICKED);
}

void CButton::DrawOwner(UINT nAction, CDC* pDC)
{
    CWnd* pParent = GetParent();
    ButtonWidget* w = GetButtonWidget();
    if (!pParent || !w || !pDC)
        return;
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = UINT(GetDlgCtrlID());
    dis.itemID = 0;
    dis.itemAction = nAction;
    if (w->isDown())
        dis.itemState |= ODS_SELECTED;
    if (w->hasFocus())
        dis.itemState |= ODS_FOCUS;
    // Disabled is the button's own state: a button whose window is disabled for a while (under
    // a modal dialog) looks as it is, and nothing repaints it when that window comes back.
    if (!IsWindowEnabled())
        dis.itemState |= ODS_DISABLED;
    dis.hwndItem = m_hWnd;
    dis.hDC = pDC->GetSafeHdc();
    CRect rc;
    GetClientRect(&rc);
    dis.rcItem = rc;
    // The structure is on the stack and the DC belongs to the caller; both are valid only while
    // this message is being handled, so the parent must not keep them.
    pParent->SendMessage(WM_DRAWITEM, WPARAM(dis.CtlID), LPARAM(&dis));
}

void CButton::DrawOwnerNow(UINT nAction)
{
    // Callers need not test the kind of button first: for one that is not owner-drawn, or has no
    // window, nothing is sent.
    if (!m_hWnd || !IsOwnerDraw())
        return;
    CClientDC dc(this);
    DrawOwner(nAction, &dc);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The widget may still be null for a message, so each case that uses it tests w.
    ButtonWidget* w = GetButtonWidget();
    const DWORD type = GetStyle() & BS_TYPEMASK;
    switch (message) {
    case WM_NCCREATE: {
        // The default handling goes first; only then are the style and the paint mode carried over
        // to the widget.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        SyncWidget();
        return r;
    }
    case WM_STYLECHANGED: SyncWidget(); return CWnd::DefWindowProc(message, wParam, lParam);
    // UncheckGroup relies on this answer: only the radio kinds report DLGC_RADIOBUTTON. Check
    // boxes and owner-drawn buttons report plain DLGC_BUTTON.
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        if (isRadioKind(type))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (isPushKind(type))
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case BM_GETCHECK: return w ? LRESULT(w->m_check) : 0;
    case BM_SETCHECK: SetCheckState(UINT(wParam)); return 0;
    case BM_GETSTATE: {
        if (!w)
            return 0;
        UINT s = w->m_check;
        if (w->isDown())
            s |= BST_PUSHED;
        if (w->hasFocus())
            s |= BST_FOCUS;
        return s;
    }
    case BM_SETSTATE:
        // Nothing is drawn when the pressed state already matches. setDown emits no pressed or
        // released signal, so an owner-drawn button has to be drawn from here.
        if (w && w->isDown() != (wParam != 0)) {
            w->setDown(wParam != 0);
            DrawOwnerNow(ODA_SELECT);
        }
        return 0;
    case BM_SETSTYLE: {
        // Only the type bits are replaced; alignment, BS_NOTIFY and the other style bits in wParam
        // are ignored and the present ones stay.
        ModifyStyle(BS_TYPEMASK, DWORD(wParam) & BS_TYPEMASK);
        if (lParam && m_hWnd)
            Invalidate();
        return 0;
    }
    case BM_CLICK:
        if (w && w->isEnabled())
            w->click();
        return 0;
    case BM_SETIMAGE: {
        LRESULT prev = 0;
        // The bitmap and the icon have a slot each, but the widget has a single image: whichever
        // was set last is drawn, while BM_GETIMAGE still returns both handles.
        if (wParam == IMAGE_BITMAP) {
            prev = reinterpret_cast<LRESULT>(m_hBitmap);
            m_hBitmap = reinterpret_cast<HBITMAP>(lParam);
            if (w)
                w->m_image = ctrl::ImageOfBitmap(m_hBitmap);
        } else if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) {
            // A cursor handle is an icon handle: both share the icon slot.
            prev = reinterpret_cast<LRESULT>(m_hIcon);
            m_hIcon = reinterpret_cast<HICON>(lParam);
            if (w)
                w->m_image = ctrl::ImageOfIcon(m_hIcon);
        }
        // The button is drawn again with its new image (an owner-drawn one by its owner).
        if (m_hWnd)
            Invalidate();
        return prev;
    }
    case BM_GETIMAGE:
        if (wParam == IMAGE_BITMAP)
            return reinterpret_cast<LRESULT>(m_hBitmap);
        if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR)
            return reinterpret_cast<LRESULT>(m_hIcon);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (isRadioKind(type) || type == BS_OWNERDRAW || type == BS_USERBUTTON || (GetStyle() & BS_NOTIFY)) {
            ctrl::NotifyParent(this, BN_DOUBLECLICKED);
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam); // a second press
    case WM_KEYDOWN:
        // Enter notifies the parent directly, without the pressed look. The check kinds are left
        // out, so Enter does not toggle them here.
        if (wParam == VK_RETURN && (isPushKind(type) || type == BS_OWNERDRAW)) {
            ctrl::NotifyParent(this, BN_CLICKED);
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_PAINT:
        // Both tests are needed: the owner can draw only on the window's surface, which is in use
        // once SyncWidget has changed the mode.
        if (IsOwnerDraw() && GetPaintMode() == PaintMode::Surface) {
            CPaintDC dc(this);
            DrawOwner(ODA_DRAWENTIRE, &dc);
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        // Drawing runs the parent's code, which may destroy this window, so the handle is saved
        // first and tested before the style is read.
        const HWND h = m_hWnd;
        DrawOwnerNow(ODA_FOCUS);
        if (IsWindow(h) && (GetStyle() & BS_NOTIFY))
            ctrl::NotifyParent(this, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        return r;
    }
    case WM_ENABLE:
    case WM_SETTEXT: {
        // The default handling comes first, so that the owner's drawing sees the new text or
        // enabled state. Without the Invalidate its old picture would stay on the surface.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (IsOwnerDraw())
            Invalidate();
        return r;
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
