#pragma once
// A dialog box made from a DialogTemplate: a popup (modal through DoModal, modeless through
// Create) or, with DS_CONTROL | WS_CHILD in the template, a child inside another window.
// Its controls are created from the template, then WM_INITDIALOG runs OnInitDialog.
//
// Keys (the dialog manager's navigation): Tab and Shift+Tab move through WS_TABSTOP controls,
// the arrow keys move inside a WS_GROUP group (and click radio buttons), Enter clicks the
// focused push button or else the default one (DM_SETDEFID / BS_DEFPUSHBUTTON / IDOK), Esc
// sends IDCANCEL. A control that asks for keys through WM_GETDLGCODE keeps them.
#include "framework/wnd/CWndT.h"

#include <cstdint>
#include <memory>

using INT_PTR = std::intptr_t;

class CDataExchange;
class DialogTemplate;

class CDialog : public CWndT<QDialog> {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless (or child) dialog from the template; FALSE when the template is missing or
    // OnInitDialog's window could not be made.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const DialogTemplate& dlgTemplate, CWnd* pParentWnd = nullptr);
    // Sets the template of a following DoModal (the constructor's otherwise).
    BOOL InitModalIndirect(const DialogTemplate& dlgTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog modally: the owner is disabled, events (and messages sent by other
    // threads) keep running; returns EndDialog's value (IDOK, IDCANCEL ...), -1 when the
    // template is missing or the window could not be made. A ModalDialogHook set for the
    // dialog's type answers in place of the window.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // ---- controls by id --------------------------------------------------------------------------
    void SetDlgItemText(int nID, const CString& text);
    CString GetDlgItemText(int nID) const;
    int GetDlgItemText(int nID, CString& rString) const;
    // *lpTrans (when given) says whether the text was a number in range.
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    // Checks nIDCheckButton and clears the other radio buttons from nIDFirst to nIDLast.
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    // The id of the checked radio button from nIDFirst to nIDLast, 0 for none.
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // ---- focus and default button ------------------------------------------------------------------
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT nID);
    // MAKELONG(id, DC_HASDEFID)
    DWORD GetDefID() const;
    // The next (or previous) WS_TABSTOP control from pCtl, wrapping; the first with null.
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    // The next (or previous) control of pCtl's WS_GROUP group, wrapping inside the group.
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;

    void MapDialogRect(LPRECT lpRect) const;

    UINT m_nIDHelp = 0;
    // The template id given to the constructor or Create.
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget* CreateWidget(QWidget* pParent) override;
    // The dialog manager's key handling (IsDialogMessage); TRUE when the key was used.
    BOOL IsDialogMessage(MSG* pMsg);

    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    void OnOKCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }

    DECLARE_MESSAGE_MAP()

private:
    // Makes the window and its controls and runs WM_INITDIALOG.
    BOOL CreateFromTemplate(const DialogTemplate& dlgTemplate, CWnd* pParentWnd, bool modal);
    const DialogTemplate* ResolveTemplate() const;
    CWnd* FocusedControl() const;
    void ClickButton(CWnd* pButton, int nID);

    const DialogTemplate* m_pTemplate = nullptr;
    std::unique_ptr<DialogTemplate> m_indirect; // the copy InitModalIndirect keeps
    bool m_bCreatingChild = false;
    bool m_bEndRequested = false;
    UINT m_nDefID = 0;
    int m_nModalResult = -1;
    bool m_bModal = false;
};
