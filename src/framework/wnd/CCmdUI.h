#pragma once
// The object a command-update handler receives: which command is asked about and the user-
// interface item that shows it. The base class drives a menu item (m_pMenu, the item at
// m_nIndex: grey, check mark, radio bullet, text) or a control window (m_pOther: enable,
// check and text). The command layer derives kinds for toolbar buttons, dialog-bar
// controls and status panes.
#include "framework/strings/CString.h"
#include "framework/wnd/WinMessages.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;
    CCmdUI(const CCmdUI&) = delete;
    CCmdUI& operator=(const CCmdUI&) = delete;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;       // the menu holding the item (menu layer)
    CMenu* m_pSubMenu = nullptr;    // the item's popup, when it has one
    CMenu* m_pParentMenu = nullptr; // the menu holding m_pMenu's item
    CWnd* m_pOther = nullptr;       // a control window showing the command
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;  // Enable was called during this update
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(const CString& text);
    // Lets the request go on to the next command target after this handler.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget's update handler; when bDisableIfNoHndler and no handler enabled or disabled
    // the item, it is enabled exactly when pTarget has a command handler for the id. Returns
    // whether an update handler took the request. Ids 0 and 0x?FFFF are skipped.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// Only records what the handler asked for (used before a command is carried out, to drop
// commands whose item is disabled).
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn = TRUE) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(const CString&) override {}
};
