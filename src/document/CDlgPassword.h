#pragma once
// The password dialog in its three layouts: set (new password and its confirmation), change
// (old, new, confirmation) and enter (the password; with the retry flag it says the last try
// was wrong). The entries fill the edits when the dialog opens, so a dialog run again shows
// what was typed before. The dialog is in the skin: its background tiled with the skin's pattern,
// its labels drawn transparently over it, and skinned buttons over the template's hidden OK and
// Cancel placeholders, wherever the layout has moved them.
#include "controls/CDtpButton1.h"
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"

class CDlgPassword : public CDialog {
public:
    enum Layout { layoutSet = 0, layoutChange = 1, layoutEnter = 2 };
    static constexpr int kIdCancel = 1009;

    explicit CDlgPassword(CWnd* pParent = nullptr);
    ~CDlgPassword() override;

    CString m_strPassword1;
    CString m_strPassword2;
    CString m_strPassword3;
    int m_nLayout = layoutSet;
    BOOL m_bRetry = FALSE;
    CDtpButton1 m_btnOK, m_btnCancel;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancelButton();
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    DECLARE_MESSAGE_MAP()

private:
    // Moves a control's window to the given top, keeping its left edge.
    void MoveControlTop(int nID, int nTop);
    int ControlTop(int nID) const;
    // A skinned button with the placeholder's caption, id and width, 22 pixels high, at its
    // top-left corner.
    void MakeButton(CDtpButton1& button, int nID);
};
