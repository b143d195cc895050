#pragma once
// How a control tells its parent: WM_COMMAND with (id, code) and its own handle, or WM_NOTIFY
// with a record that starts with an NMHDR.
#include "framework/wnd/CWnd.h"

namespace ctrl {

inline LRESULT NotifyParent(CWnd* pCtrl, UINT nCode)
{
    CWnd* pParent = pCtrl ? pCtrl->GetParent() : nullptr;
    if (!pParent)
        return 0;
    return pParent->SendMessage(WM_COMMAND, MAKEWPARAM(pCtrl->GetDlgCtrlID(), int(nCode)),
                                LPARAM(pCtrl->m_hWnd.toParam()));
}

// Fills the header and sends the record; returns the parent's answer.
inline LRESULT NotifyParent(CWnd* pCtrl, int nCode, NMHDR* pHdr)
{
    CWnd* pParent = pCtrl ? pCtrl->GetParent() : nullptr;
    if (!pParent || !pHdr)
        return 0;
    pHdr->hwndFrom = pCtrl->m_hWnd;
    pHdr->idFrom = UINT_PTR(pCtrl->GetDlgCtrlID());
    pHdr->code = UINT(nCode);
    return pParent->SendMessage(WM_NOTIFY, WPARAM(pHdr->idFrom), LPARAM(pHdr));
}

// WM_HSCROLL / WM_VSCROLL from a scrolling control.
inline void ScrollParent(CWnd* pCtrl, bool bVert, UINT nCode, int nPos)
{
    if (CWnd* pParent = pCtrl ? pCtrl->GetParent() : nullptr)
        pParent->SendMessage(bVert ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(int(nCode), nPos),
                             LPARAM(pCtrl->m_hWnd.toParam()));
}

} // namespace ctrl
