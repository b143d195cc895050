#pragma once
// The About box: the program's name and version over the tiled skin background, with a
// skinned OK button.
#include "controls/CDtpButton1.h"
#include "framework/core/CRect.h"
#include "controls/CDtpIcon.h"
#include "framework/dialog/CDialog.h"

class CAboutDlg : public CDialog {
    DECLARE_DYNAMIC(CAboutDlg)
public:
    static constexpr UINT IDS_OK = 33839;
    static constexpr UINT IDS_PRODUCT_LABEL = 59395;
    static constexpr UINT IDS_APP_TITLE = 57344;
    static constexpr UINT IDS_VERSION_LABEL = 59397;

    CAboutDlg();
    ~CAboutDlg() override;

    CDtpButton1 m_btnOK;
    CRect m_rectOK;
    CDtpIcon m_wndIcon;

protected:
    BOOL OnInitDialog() override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    DECLARE_MESSAGE_MAP()
};
