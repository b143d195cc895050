#pragma once
// The opening choice of an e-diary ("開啟日誌"): IDOK continues the last diary, IDCANCEL
// begins a new entry. Two picture buttons of the skin ("OpenOld" and "OpenNew", each with its
// up, pressed and hover pictures) stand at the corners of the template's hidden OK and Cancel
// placeholders, with their ids, above the two captions. A picture button whose pictures are
// missing gives way to its placeholder, shown as a plain button.
#include "controls/COlvenarButton.h"
#include "framework/dialog/CDialog.h"

class COpenDiaryDlg : public CDialog {
public:
    // The side of the rectangle each picture button is given.
    static constexpr int kPictureSide = 76;

    explicit COpenDiaryDlg(CWnd* pParent = nullptr);
    ~COpenDiaryDlg() override;

    COlvenarButton m_btnOld, m_btnNew;

protected:
    BOOL OnInitDialog() override;
};
