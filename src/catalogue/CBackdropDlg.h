#pragma once
// The backdrop picker. This form carries only what other parts call while it is open: the
// category refresh after pictures changed on disk. It has no category list yet, so a refresh
// only counts the request.
#include "framework/dialog/CDialog.h"

class CBackdropDlg : public CDialog {
public:
    explicit CBackdropDlg(CWnd* pParent = nullptr);
    ~CBackdropDlg() override;
    CBackdropDlg(const CBackdropDlg&) = delete;
    CBackdropDlg& operator=(const CBackdropDlg&) = delete;

    // Reads the selected category again and refills the picture list (pictures changed on disk).
    void RefreshCategories();
    int GetRefreshCount() const { return m_nRefreshes; }

private:
    int m_nRefreshes = 0;
};

// The open backdrop picker, or null.
extern CBackdropDlg* g_pBackdropDlg;
