/*
 * Draws an arrow button by hand and turns holding it down into a series of commands. A press
 * starts a timer whose ticks send WM_COMMAND to the parent, and the first tick replaces the long
 * delay with the short one. The mouse messages also go on to the base class.
 */
#include "mainframe/CFolderButton.h"

#include "framework/dc/CDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"

namespace {

constexpr COLORREF kBtnFace = RGB(240, 240, 240);
constexpr COLORREF kBtnHighlight = RGB(255, 255, 255);
constexpr COLORREF kBtnShadow = RGB(160, 160, 160);
constexpr COLORREF kBlack = RGB(0, 0, 0);

} // namespace

IMPLEMENT_DYNAMIC(CFolderButton, CButton)

BEGIN_MESSAGE_MAP(CFolderButton, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CFolderButton::CFolderButton() = default;
CFolderButton::~CFolderButton() = default;

void CFolderButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetTimer(kRepeatTimer, kFirstDelay);
    // Each press counts from zero, which is how OnTimer recognises its first tick.
    m_nRepeat = 0;
    CButton::OnLButtonDown(nFlags, point);
}

void CFolderButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    KillTimer(kRepeatTimer);
    CButton::OnLButtonUp(nFlags, point);
}

void CFolderButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The second press of a quick pair arrives as a double click; treating it as a normal press
    // starts the repeating again.
    OnLButtonDown(nFlags, point);
}

void CFolderButton::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRepeatTimer) {
        CButton::OnTimer(nIDEvent);
        return;
    }
    if (!IsWindowEnabled()) {
        KillTimer(kRepeatTimer);
        return;
    }
    // Sent without the button's handle, so the parent can tell a repeat from a click.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, WPARAM(GetDlgCtrlID()), 0);
    // The parent's handler may have destroyed this window, hence the handle check. Setting the
    // same timer id replaces the period, so ticks come at about 500, 650 and 800 ms.
    if (++m_nRepeat == 1 && GetSafeHwnd())
        SetTimer(kRepeatTimer, kRepeatDelay);
}

void CFolderButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = lpDIS ? CDC::FromHandle(lpDIS->hDC) : nullptr;
    if (!pDC)
        return;
    const BOOL bPressed = (lpDIS->itemState & ODS_SELECTED) != 0;
    const BOOL bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    CRect rc(lpDIS->rcItem);
    pDC->FillSolidRect(&rc, kBtnFace);
    if (bPressed)
        rc.OffsetRect(1, 1);

    const COLORREF clrTopLeft = bPressed ? kBtnFace : kBtnHighlight;
    pDC->Draw3dRect(&rc, clrTopLeft, kBtnShadow);
    rc.DeflateRect(1, 1);
    pDC->Draw3dRect(&rc, clrTopLeft, kBtnShadow);
    // Undoes the deflation, so the arrow is placed from the full, possibly shifted, rectangle.
    rc.InflateRect(1, 1);

    // Four strokes of 7, 5, 3 and 1 pixels, each a pixel lower and further in the arrow's way.
    const COLORREF clrArrow = bDisabled ? kBtnShadow : kBlack;
    // With a width of 16 and left at 0 the indent is 6: a right arrow draws columns 6 to 9, a left
    // arrow columns 9 down to 6.
    const int nIndent = (rc.Width() - 4) / 2;
    const bool bRight = GetDlgCtrlID() == 2;
    int x = bRight ? rc.left + nIndent : rc.right - nIndent - 1;
    const int y = rc.top + rc.Height() / 2 - 3;
    for (int i = 0; i < 4; ++i) {
        pDC->FillSolidRect(x, y + i, 1, 7 - 2 * i, clrArrow);
        x += bRight ? 1 : -1;
    }
}
