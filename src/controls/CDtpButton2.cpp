/*
 * Paints an owner-drawn button from four bitmaps it owns, with a hover look driven by mouse
 * tracking. A mouse move starts tracking, the hover message sets m_bHover and the leave message
 * clears it; each of these two invalidates the button so that DrawItem runs again. DrawItem reads
 * the flag and also clears it while the button is pressed. SetBitmaps can swap the pictures at any
 * time.
 */
#include "controls/CDtpButton2.h"

#include "controls/SkinBitmap.h"
#include "framework/ctrl/CToolTipCtrl.h"
#include "framework/dc/CDC.h"
#include "framework/wnd/MessageMap.h"

IMPLEMENT_DYNAMIC(CDtpButton2, CButton)

BEGIN_MESSAGE_MAP(CDtpButton2, CButton)
END_MESSAGE_MAP()

CDtpButton2::CDtpButton2(const CString& normal, const CString& pressed, const CString& hover,
                         const CString& disabled)
{
    SetBitmaps(normal, pressed, hover, disabled);
}

CDtpButton2::~CDtpButton2()
{
    for (HDIB& dib : m_hDibs) {
        FreeDib(dib);
        dib = nullptr;
    }
    delete m_pToolTip;
}

void CDtpButton2::SetBitmaps(const CString& normal, const CString& pressed, const CString& hover,
                             const CString& disabled)
{
    // The order must match the enum Normal, Pressed, Hover, Disabled, since DrawItem indexes
    // m_hDibs by it.
    const CString* names[4] = {&normal, &pressed, &hover, &disabled};
    for (int i = 0; i < 4; ++i) {
        // The old picture is released before its slot is overwritten, so an empty name clears a
        // picture set earlier. Nothing is invalidated here; a visible button changes at its next
        // paint.
        FreeDib(m_hDibs[i]);
        m_hDibs[i] = names[i]->isEmpty() ? nullptr : LoadSkinBitmap(*names[i], CString());
    }
}

BOOL CDtpButton2::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CButton::Create(lpszCaption, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    if (!m_pToolTip) {
        m_pToolTip = new CToolTipCtrl;
        if (m_pToolTip->Create(this, 0)) {
            m_pToolTip->AddTool(this, lpszCaption);
            m_pToolTip->Activate(TRUE);
        } else {
            delete m_pToolTip;
            m_pToolTip = nullptr;
        }
    }
    return TRUE;
}

BOOL CDtpButton2::PreTranslateMessage(MSG* pMsg)
{
    if (m_pToolTip && pMsg &&
        (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP))
        m_pToolTip->RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

void CDtpButton2::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    const CRect item(lpDrawItemStruct->rcItem);
    auto paint = [&](HDIB hDib) {
        if (!hDib)
            return;
        const CRect src(0, 0, DIBWidth(hDib), DIBHeight(hDib));
        PaintDIB(pDC, &item, hDib, &src, nullptr);
    };
    const UINT state = lpDrawItemStruct->itemState;
    if (state & ODS_SELECTED) {
        paint(m_hDibs[Pressed]);
        // A press ends the hover look, so after the release the plain picture shows until another
        // hover message arrives.
        m_bHover = FALSE;
        return;
    }
    paint((state & ODS_DISABLED) ? m_hDibs[Disabled] : m_hDibs[Normal]);
    // Hover is laid over the picture just painted, so that one must come first.
    if (m_bHover)
        paint(m_hDibs[Hover]);
}

void CDtpButton2::OnMouseMove(UINT nFlags, CPoint point)
{
    // Tracking is requested once per visit: the flag stays set until OnMouseLeave, so further
    // moves do not restart it. A failed request leaves it FALSE and the next move tries again.
    if (!m_bTracking)
        m_bTracking = TrackMouseEvent(TME_HOVER | TME_LEAVE, 1);
    CButton::OnMouseMove(nFlags, point);
}

void CDtpButton2::OnMouseHover(UINT, CPoint)
{
    m_bHover = TRUE;
    Invalidate(TRUE);
}

void CDtpButton2::OnMouseLeave()
{
    m_bHover = FALSE;
    m_bTracking = FALSE;
    Invalidate(FALSE);
}

void CDtpButton2::OnSize(UINT nType, int cx, int cy)
{
    CButton::OnSize(nType, cx, cy);
    // Sizing can happen during creation, before the tooltip exists. Id 0 is the one AddTool used
    // by default in Create.
    if (m_pToolTip && m_pToolTip->m_hWnd) {
        // The tool follows the button's new size.
        CRect rc;
        GetClientRect(&rc);
        m_pToolTip->SetToolRect(this, 0, &rc);
    }
}
