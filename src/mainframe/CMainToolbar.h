#pragma once
// The main toolbar: a dialog bar of template 274 with the picture buttons of the main
// commands. Its buttons are drawn by the bar until the skin pictures give them their faces.
#include "framework/frame/CDialogBar.h"

class CMainToolbar : public CDialogBar {
    DECLARE_DYNAMIC(CMainToolbar)
public:
    static constexpr UINT kStampButton = 62491;

    CMainToolbar();
    ~CMainToolbar() override;

    // The framework's dialog-bar creation.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    // Shows the STAMP button pressed while the stamp mode is on; TRUE when it was redrawn.
    BOOL SetStampState(BOOL bOn);
    BOOL GetStampState() const { return m_bStampOn; }

protected:
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bStampOn = FALSE;
};
