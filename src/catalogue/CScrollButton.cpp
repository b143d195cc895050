/*
 * Keeps a pressed flag from the left-button messages and picks the cursor by it, and paints a
 * fallback face when no bitmap is loaded. The two mouse handlers change m_bDown, swap the cursor
 * and pass the message on, so the base class still handles the click; OnSetCursor later answers
 * from the same flag. DrawItem does not use that flag: it takes pressed and disabled from the item
 * state it is handed.
 */
#include "catalogue/CScrollButton.h"

#include "framework/cursor/CursorApi.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/wnd/WinMessages.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CScrollButton, CBitmapButton)

void CScrollButton::SetCursors(LPCTSTR lpszNormal, LPCTSTR lpszPressed)
{
    m_hNormal = (lpszNormal && *lpszNormal) ? LoadCursorResource(CString(lpszNormal)) : nullptr;
    m_hPressed = (lpszPressed && *lpszPressed) ? LoadCursorResource(CString(lpszPressed)) : nullptr;
}

BOOL CScrollButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    const HCURSOR hCursor = m_bDown ? m_hPressed : m_hNormal;
    // With no cursor for the current state the base class decides, so a button given only a normal
    // cursor shows the default one while held.
    if (!hCursor)
        return CBitmapButton::OnSetCursor(pWnd, nHitTest, message);
    SetCursor(hCursor);
    return TRUE;
}

void CScrollButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_bDown = true;
    // Switches at once instead of waiting for the next WM_SETCURSOR.
    if (m_hPressed)
        SetCursor(m_hPressed);
    CBitmapButton::OnLButtonDown(nFlags, point);
}

void CScrollButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_bDown = false;
    if (m_hNormal)
        SetCursor(m_hNormal);
    CBitmapButton::OnLButtonUp(nFlags, point);
}

void CScrollButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (!lpDIS)
        return;
    if (m_bitmap.GetSafeHandle()) {
        CBitmapButton::DrawItem(lpDIS);
        return;
    }
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (!pDC)
        return;
    const CRect rc(lpDIS->rcItem);
    if (rc.IsRectEmpty())
        return;
    const bool pressed = (lpDIS->itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(&rc, RGB(0xC0, 0xC0, 0xC0));
    // Raised (or, pressed, sunken) one-pixel edge.
    const COLORREF crLight = pressed ? RGB(0x80, 0x80, 0x80) : RGB(255, 255, 255);
    const COLORREF crDark = pressed ? RGB(255, 255, 255) : RGB(0x80, 0x80, 0x80);
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, crLight);
    pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), crLight);
    // The dark lines come last, so they own the bottom-left and top-right corner pixels they share
    // with the light ones.
    pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, crDark);
    pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), crDark);

    // The arrow: a triangle a third of the shorter side, pointing the button's way.
    const int s = std::max(2, std::min(rc.Width(), rc.Height()) / 3);
    CPoint c = rc.CenterPoint();
    if (pressed)
        c.Offset(1, 1);
    POINT pts[3];
    // For a 30 x 18 button s is 6: the left arrow's tip lies 3 pixels left of the centre, its base
    // 3 right of it, reaching 6 up and 6 down.
    switch (GetDlgCtrlID()) {
    case 101: pts[0] = {c.x - s / 2, c.y}; pts[1] = {c.x + s / 2, c.y - s}; pts[2] = {c.x + s / 2, c.y + s}; break;
    case 102: pts[0] = {c.x, c.y - s / 2}; pts[1] = {c.x + s, c.y + s / 2}; pts[2] = {c.x - s, c.y + s / 2}; break;
    case 103: pts[0] = {c.x, c.y + s / 2}; pts[1] = {c.x - s, c.y - s / 2}; pts[2] = {c.x + s, c.y - s / 2}; break;
    default: pts[0] = {c.x + s / 2, c.y}; pts[1] = {c.x - s / 2, c.y + s}; pts[2] = {c.x - s / 2, c.y - s}; break;
    }
    const bool enabled = !(lpDIS->itemState & ODS_DISABLED);
    CBrush brush;
    brush.CreateSolidBrush(enabled ? RGB(0, 0, 0) : RGB(0x80, 0x80, 0x80));
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    // Polygon outlines with the current pen; without the null pen a disabled grey arrow could get
    // an edge of another colour.
    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    pDC->Polygon(pts, 3);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}
