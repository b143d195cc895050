/*
 * Passes the release of Esc or Enter on to the parent as a notification, after the base edit has
 * handled the key.
 */
#include "catalogue/CLabelEdit.h"

#include "framework/wnd/WinMessages.h"

IMPLEMENT_DYNAMIC(CLabelEdit, CEdit)

void CLabelEdit::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
    if (nChar == VK_ESCAPE)
        NotifyParent(LEN_CANCEL);
    else if (nChar == VK_RETURN)
        NotifyParent(LEN_OK);
}

void CLabelEdit::NotifyParent(UINT nCode)
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    // Can live on the stack because SendMessage returns only after the parent has handled it.
    NMHDR nm;
    nm.hwndFrom = m_hWnd;
    nm.idFrom = UINT_PTR(GetDlgCtrlID());
    nm.code = nCode;
    pParent->SendMessage(WM_NOTIFY, WPARAM(nm.idFrom), LPARAM(&nm));
}
