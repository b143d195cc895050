/*
 * Paints an owner-drawn button from one of two bitmaps, which the constructor loads and the
 * destructor frees. Create makes the window first and then attaches a tooltip to it, and
 * PreTranslateMessage feeds that tooltip the mouse messages it needs. DrawItem chooses the bitmap
 * from the item state at each paint, so no look is stored between paints.
 */
#include "controls/CDtpButton.h"

#include "controls/KitBitmap.h"
#include "controls/SkinBitmap.h"
#include "framework/dib/PackedDib.h"
#include "framework/ctrl/CToolTipCtrl.h"
#include "framework/dc/CDC.h"
#include "framework/wnd/MessageMap.h"

IMPLEMENT_DYNAMIC(CDtpButton, CButton)

BEGIN_MESSAGE_MAP(CDtpButton, CButton)
END_MESSAGE_MAP()

CDtpButton::CDtpButton(const CString& up, const CString& down)
{
    m_hDibUp = up.isEmpty() ? nullptr : LoadSkinBitmap(up, CString());
    m_hDibDown = down.isEmpty() ? nullptr : LoadSkinBitmap(down, CString());
}

CDtpButton::~CDtpButton()
{
    FreeDib(m_hDibUp);
    FreeDib(m_hDibDown);
    delete m_pToolTip;
}

BOOL CDtpButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CButton::Create(lpszCaption, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The client rectangle and the tool need a live window, so this follows the base Create. If
    // the tooltip cannot be made it is dropped and the button still counts as created.
    if (!m_pToolTip) {
        m_pToolTip = new CToolTipCtrl;
        if (m_pToolTip->Create(this, 0)) {
            CRect rc;
            GetClientRect(&rc);
            m_pToolTip->AddTool(this, lpszCaption, &rc, nID);
            m_pToolTip->Activate(TRUE);
        } else {
            delete m_pToolTip;
            m_pToolTip = nullptr;
        }
    }
    return TRUE;
}

BOOL CDtpButton::PreTranslateMessage(MSG* pMsg)
{
    if (m_pToolTip && pMsg &&
        (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP))
        m_pToolTip->RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

void CDtpButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    // Pressed selects the down picture, any other state the up picture. When the chosen one is
    // missing nothing is painted; the other does not stand in.
    const HDIB hDib = (lpDrawItemStruct->itemState & ODS_SELECTED) ? m_hDibDown : m_hDibUp;
    if (!pDC || !hDib)
        return;
    const CRect item(lpDrawItemStruct->rcItem);
    // A disabled button has no picture of its own: its up picture is shown greyed.
    if (lpDrawItemStruct->itemState & ODS_DISABLED) {
        KitBitmap picture, greyed;
        picture.image = hDib->ToQImage();
        // If greying fails, control falls through and the picture is painted ungreyed.
        if (KitGreyed(picture, nullptr, CRect(), &greyed)) {
            KitPaint(pDC, greyed, item);
            return;
        }
    }
    const CRect src(0, 0, DIBWidth(hDib), DIBHeight(hDib));
    PaintDIB(pDC, &item, hDib, &src, nullptr);
}
