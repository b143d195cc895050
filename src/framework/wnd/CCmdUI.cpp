/*
 * Shows the state of one command on a menu item or a control window. DoUpdate sends the object
 * itself through the target's message map, and the handler answers by calling Enable, SetCheck,
 * SetRadio or SetText on it. These prefer m_pMenu over m_pOther and leave a menu item with a popup
 * alone. m_bEnableChanged carries back whether the handler decided about enabling; if it did not,
 * DoUpdate can decide instead.
 */
#include "framework/wnd/CCmdUI.h"

#include "framework/menu/CMenu.h"
#include "framework/wnd/CWnd.h"

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        // A popup item is not enabled or disabled through its commands.
        if (m_pSubMenu)
            return;
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // Keep the focus out of a control that becomes disabled, as the framework does.
        if (!bOn && CWnd::GetFocus() == m_pOther) {
            // The focus moves while the control is still enabled; wParam 0 with lParam FALSE asks
            // for the next control.
            if (CWnd* pParent = m_pOther->GetParent())
                pParent->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        // An indeterminate item shows checked.
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
        return;
    }
    // Only a window that reports itself as a button is sent the check state.
    if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON))
        m_pOther->SendMessage(BM_SETCHECK, WPARAM(nCheck));
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        // A bullet instead of a check mark.
        if (bOn)
            m_pMenu->CheckMenuRadioItem(m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
        else
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
        return;
    }
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(const CString& text)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        const UINT nState = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        if (nState == kMenuNoItem)
            return;
        // The accelerator shown after the tab stays unless the new text brings its own.
        CString newText = text;
        if (newText.Find(u'\t') < 0) {
            CString old;
            m_pMenu->GetMenuString(m_nIndex, old, MF_BYPOSITION);
            // With "Open", a tab and "Ctrl+O" shown and "Close" as the new text, the tab is found
            // at 4 and everything from it on is appended, so "Ctrl+O" stays.
            const int tab = old.Find(u'\t');
            if (tab >= 0)
                newText += old.Mid(tab);
        }
        // ModifyMenu sets the item's flags anew, so the state read above is handed back; otherwise
        // a new text would lose the check mark or the greying.
        const UINT nKeep = nState & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MFT_RADIOCHECK | MF_MENUBREAK |
                                     MF_MENUBARBREAK | MF_DEFAULT | MF_HELP);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | nKeep, m_nID, newText);
        return;
    }
    if (m_pOther)
        m_pOther->SetWindowText(text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        // With info passed, OnCmdMsg only looks the command handler up and does not run it.
        AFX_CMDHANDLERINFO info;
        const BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}
