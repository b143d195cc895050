#pragma once
// The object panel: a small modeless tool window beside the editing view, made by the view's
// command 32913 and shown or hidden by it. This form is the panel's window only (caption,
// label and placement at the lower left of the screen); its object list and its buttons are
// not built yet, so it shows no rows.
#include "framework/dialog/CDialog.h"

class CDtpView;

class CObjControlDlg : public CDialog {
    DECLARE_DYNAMIC(CObjControlDlg)
public:
    // The view is the parent window and the panel's view.
    explicit CObjControlDlg(CDtpView* pView);
    ~CObjControlDlg() override;
    CObjControlDlg(const CObjControlDlg&) = delete;
    CObjControlDlg& operator=(const CObjControlDlg&) = delete;

    // The modeless window from template 390; FALSE when it could not be made.
    BOOL CreatePanel();

    CDtpView* m_pView; // not owned

protected:
    // Placed at screen x 8, 185 x 355 pixels, its bottom 68 pixels above the screen's.
    BOOL OnInitDialog() override;
    // The close box hides the panel; the view keeps it.
    void OnClose() override;

    DECLARE_MESSAGE_MAP()
};
