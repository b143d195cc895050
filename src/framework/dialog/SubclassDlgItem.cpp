#include "framework/dialog/SubclassDlgItem.h"

#include "framework/listctrl/ListCtrlConst.h"
#include "framework/wnd/CWnd.h"

BOOL AfxSubclassDlgItem(CWnd& wnd, UINT nID, CWnd* pParent)
{
    if (!pParent || wnd.GetSafeHwnd())
        return FALSE;
    CWnd* pOld = pParent->GetDlgItem(int(nID));
    if (!pOld || pOld == &wnd)
        return FALSE;
    CWnd* pOldParent = pOld->GetParent();
    if (!pOldParent)
        return FALSE;

    CRect rc;
    pOld->GetWindowRect(&rc);
    pOldParent->ScreenToClient(&rc);
    const CString className = pOld->GetClassName();
    const CString text = pOld->GetWindowText();
    const DWORD style = pOld->GetStyle();
    const DWORD exStyle = pOld->GetExStyle();
    // A drop-down combo box shows only its field: it is made again as tall as the template made
    // it, field and list, or its list would drop one line high.
    if (className.compare(CString(u"ComboBox"), Qt::CaseInsensitive) == 0 && (style & 0x3) != CBS_SIMPLE) {
        RECT dropped{};
        if (pOld->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped)) == TRUE && dropped.bottom > dropped.top)
            rc.bottom = rc.top + (dropped.bottom - dropped.top);
    }
    CFont* pFont = pOld->GetFont();
    const bool hadFocus = CWnd::GetFocus() == pOld;
    // The sibling above keeps the new window at the old one's place in the z order.
    CWnd* pAbove = pOld->GetWindow(GW_HWNDPREV);
    const HWND hAbove = pAbove ? pAbove->GetSafeHwnd() : HWND();

    pOld->DestroyWindow();
    if (!wnd.CreateEx(exStyle, reinterpret_cast<LPCTSTR>(className.utf16()), reinterpret_cast<LPCTSTR>(text.utf16()),
                      (style & ~WS_VISIBLE) | WS_CHILD, rc.left, rc.top, rc.Width(), rc.Height(),
                      pOldParent->GetSafeHwnd(), nID))
        return FALSE;
    if (pFont)
        wnd.SetFont(pFont, FALSE);
    CWnd* pNewAbove = hAbove ? CWnd::FromHandle(hAbove) : nullptr;
    wnd.SetWindowPos(pNewAbove ? pNewAbove : &CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (style & WS_VISIBLE)
        wnd.ShowWindow(SW_SHOWNA);
    if (hadFocus)
        wnd.SetFocus();
    return TRUE;
}
