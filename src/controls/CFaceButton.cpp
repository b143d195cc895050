/*
 * Runs the mouse behaviour of a button whose pressed state is shared through a reference to one
 * id, so buttons given the same variable know when another is held. A press stores this button's
 * id, moves repaint the up, hover or down look and manage the capture, and the release sends the
 * command and clears the id. The referenced variable must outlive the button.
 */
#include "controls/CFaceButton.h"

#include "framework/ctrl/ButtonWidget.h"
#include "framework/ctrl/CToolTipCtrl.h"
#include "framework/dc/CDC.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/WinApi.h"

IMPLEMENT_DYNAMIC(CFaceButton, CButton)

namespace {
constexpr UINT_PTR kToolId = 100;
}

CFaceButton::CFaceButton(int& rPressedId) : m_rPressedId(rPressedId) {}

CFaceButton::~CFaceButton()
{
    delete m_pToolTip;
}

void CFaceButton::CreateToolTip(UINT nToolTipId)
{
    if (nToolTipId) {
        CString text;
        text.LoadString(nToolTipId);
        CreateToolTip(text);
    }
}

void CFaceButton::CreateToolTip(const CString& text)
{
    // Replaces any earlier tooltip. The tool covers m_rcHit as it is at this moment, so the hit
    // rectangle must be set beforehand.
    delete m_pToolTip;
    m_pToolTip = new CToolTipCtrl;
    if (m_pToolTip->Create(this, 0)) {
        m_pToolTip->AddTool(this, reinterpret_cast<LPCTSTR>(text.utf16()), &m_rcHit, kToolId);
        m_pToolTip->Activate(TRUE);
    } else {
        delete m_pToolTip;
        m_pToolTip = nullptr;
    }
}

bool CFaceButton::ComposeFace(KitBitmap& slot, const KitBitmap* pBackground, const CRect& crop,
                              const KitBitmap* pFace)
{
    if (!pBackground || !pBackground->IsAllocated() || !pFace || !pFace->IsAllocated())
        return false;
    // Composed into a temporary so that a failure leaves the slot's old picture intact.
    KitBitmap result;
    if (!KitComposeOver(*pBackground, crop, *pFace, &result))
        return false;
    FreeKitBitmap(&slot);
    slot = std::move(result);
    return true;
}

void CFaceButton::DrawState(int nState)
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    DrawState(&dc, nState);
}

bool CFaceButton::IsOver(CPoint point)
{
    if (!m_hWnd || !m_rcHit.PtInRect(point))
        return false;
    CClientDC dc(this);
    // Parts clipped away, such as those under another window, do not count as over the button.
    return dc.PtVisible(point) != FALSE;
}

void CFaceButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    POINT pt{0, 0};
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    const CRect item(lpDrawItemStruct->rcItem);
    int state = StateUp;
    // The look follows the cursor and the shared id, not the item state Windows passes in.
    if (item.PtInRect(pt) && pDC->PtVisible(pt.x, pt.y))
        state = m_rPressedId == GetDlgCtrlID() ? StateDown : StateHover;
    DrawState(pDC, state);
}

BOOL CFaceButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CFaceButton::OnMouseMove(UINT nFlags, CPoint point)
{
    const int id = GetDlgCtrlID();
    // Held here means the left button is down and this button has the focus, which OnLButtonDown
    // gives it.
    const bool heldHere = (nFlags & MK_LBUTTON) && GetFocus() == this;
    if (IsOver(point)) {
        UpdateWindow();
        if (heldHere) {
            DrawState(StateDown);
        } else {
            if (!(nFlags & MK_LBUTTON))
                m_rPressedId = 0;
            // With id 5 held and the cursor over button 7, button 7 stays up instead of showing
            // hover.
            if (m_rPressedId != 0 && m_rPressedId != id)
                DrawState(StateUp);
            else
                ShowHover();
        }
        // Capture keeps moves coming after the cursor leaves, which is how the leaving branch gets
        // to run.
        if (GetCapture() != this)
            SetCapture();
    } else {
        UpdateWindow();
        DrawState(StateUp);
        // While the press is still held the id survives leaving, so dragging back shows the down
        // look again.
        if (!heldHere && m_rPressedId == id)
            m_rPressedId = 0;
        if (GetCapture() == this)
            ::ReleaseCapture();
        OnPointerLeft();
    }
    if (m_rPressedId == id)
        m_bArmed = TRUE;
}

void CFaceButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_rPressedId = GetDlgCtrlID();
    // Disarmed until the OnMouseMove call below finds the shared id still equal to this one. The
    // focus is set before that call so the move counts as held here.
    m_bArmed = FALSE;
    OnPressBegan();
    CButton::OnLButtonDown(nFlags, point);
    // A pressed button takes the focus.
    if (m_hWnd && GetFocus() != this)
        SetFocus();
    // The system follows the button's capture with a mouse move at the same place.
    OnMouseMove(nFlags | MK_LBUTTON, point);
}

void CFaceButton::OnLButtonUp(UINT, CPoint point)
{
    const int id = GetDlgCtrlID();
    // The press ends here: the command below is the click, so the button control's own
    // release (which would notify the parent a second time) is not run.
    if (ButtonWidget* w = GetButtonWidget())
        w->setDown(false);
    if (m_rPressedId == id) {
        if (IsOver(point)) {
            DrawState(StateHover);
            // The command is sent synchronously and members are used afterwards, so its handler
            // must not delete this button. A release outside sends nothing.
            if (m_bArmed)
                if (CWnd* pParent = GetParent())
                    pParent->SendMessage(WM_COMMAND, WPARAM(id), 0);
        } else {
            DrawState(StateUp);
        }
        m_rPressedId = 0;
        m_bArmed = FALSE;
    }
    OnPressEnded();
}

BOOL CFaceButton::PreTranslateMessage(MSG* pMsg)
{
    if (m_pToolTip && pMsg)
        m_pToolTip->RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}
