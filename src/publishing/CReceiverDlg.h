#pragma once
// The recipient dialog of the HTML mail (400 "選擇收件者"): a name of the document's name
// list, a column of it that holds the address, and the address it gives, shown read-only.
#include "controls/CDtpButton1.h"
#include "framework/dialog/CDialog.h"
#include "framework/listctrl/CComboBox.h"

class CDtpDocument;

class CReceiverDlg : public CDialog {
    DECLARE_DYNAMIC(CReceiverDlg)
public:
    static constexpr UINT IDD = 400;
    static constexpr UINT IDC_NAME = 1000;
    static constexpr UINT IDC_COLUMN = 1252;
    static constexpr UINT IDC_EMAIL = 1340;
    static constexpr UINT IDC_NAME_LABEL = 1354;

    explicit CReceiverDlg(CWnd* pParent = nullptr);
    ~CReceiverDlg() override;

    CDtpDocument* m_pDocument = nullptr;   // set before the dialog runs
    CString m_strEmail;
    int m_nChosenRow = -1;                 // a row of the name list
    int m_nChosenColumn = 0;               // item c of the column box: name-list column c + 1

    CComboBox m_comboName, m_comboColumn;
    CDtpButton1 m_btnOK, m_btnCancel;

    void OnNameChange();
    void OnColumnChange();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    DECLARE_MESSAGE_MAP()
};
