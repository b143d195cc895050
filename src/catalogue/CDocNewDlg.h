#pragma once
// The start-screen backdrop: a disabled pop-up that covers the screen behind the kind chooser
// and the template browser, so it never takes input. Made (modeless) by its constructor;
// the caller shows, repaints and destroys it.
//
// This form paints the whole window black; with the plain flag set it tiles the main window's
// workspace background instead (black while the main window holds none).
#include "framework/dialog/CDialog.h"

class CDocNewDlg : public CDialog {
public:
    explicit CDocNewDlg(CWnd* pParent = nullptr);
    ~CDocNewDlg() override;
    CDocNewDlg(const CDocNewDlg&) = delete;
    CDocNewDlg& operator=(const CDocNewDlg&) = delete;

    // 1: tile the workspace background; 0: the plain start-screen black. 0 at construction.
    BOOL m_bPlain = FALSE;

protected:
    // Covers the screen from (0, 0).
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
};
