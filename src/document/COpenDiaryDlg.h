#pragma once
// The opening choice of an e-diary ("開啟日誌"): IDOK continues the last diary, IDCANCEL
// begins a new entry. This form uses plain buttons in place of the two picture buttons.
#include "framework/dialog/CDialog.h"

class COpenDiaryDlg : public CDialog {
public:
    explicit COpenDiaryDlg(CWnd* pParent = nullptr);
    ~COpenDiaryDlg() override;
};
