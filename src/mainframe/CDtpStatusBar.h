#pragma once
// The main window's status bar: the message pane, the zoom pane (133) and three page buttons
// (front 129, inside 130, back 131) that the editing view shows for kinds with such pages.
#include "framework/ctrl/CButton.h"
#include "framework/frame/CStatusBar.h"

class CDtpStatusBar : public CStatusBar {
    DECLARE_DYNAMIC(CDtpStatusBar)
public:
    static constexpr UINT kZoomPane = 133;
    static constexpr UINT kFrontButton = 129;
    static constexpr UINT kInsideButton = 130;
    static constexpr UINT kBackButton = 131;

    CDtpStatusBar();
    ~CDtpStatusBar() override;

    // Always WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP and id 59393, whatever
    // is passed; then the three page buttons. FALSE when the bar cannot be made.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0, UINT nID = 0);
    // The indicators and the page panes' widths.
    BOOL SetupPanes();
    // Shows or hides the three page buttons.
    void ShowPageButtons(BOOL bShow);

    CButton m_btnFront;
    CButton m_btnInside;
    CButton m_btnBack;
};
