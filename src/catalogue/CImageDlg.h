#pragma once
// The clip-art picker. This form carries only what other parts call while it is open: the
// category refresh after pictures changed on disk. It has no category list yet, so a refresh
// only counts the request.
#include "framework/dialog/CDialog.h"

class CImageDlg : public CDialog {
public:
    explicit CImageDlg(CWnd* pParent = nullptr);
    ~CImageDlg() override;
    CImageDlg(const CImageDlg&) = delete;
    CImageDlg& operator=(const CImageDlg&) = delete;

    // Runs the category change again (the picture libraries changed on disk).
    void RefreshCategories();
    int GetRefreshCount() const { return m_nRefreshes; }

private:
    int m_nRefreshes = 0;
};

// The open clip-art picker, or null.
extern CImageDlg* g_pImageDlg;
