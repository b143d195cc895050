#pragma once
// The colour-fade dialog (1558 "顏色刷淡"): works on a copy of a picture, which it owns, and
// changes only that copy's source; the command takes the copy's source on OK. Its window is
// not built yet: DoModal says that this version does not offer it and answers IDCANCEL, so the
// command changes nothing.
#include "framework/dialog/CDialog.h"

class CDrawImage;

class CShadingDlg : public CDialog {
public:
    static constexpr UINT IDD = 1558;

    explicit CShadingDlg(CWnd* pParent = nullptr);
    ~CShadingDlg() override;
    CShadingDlg(const CShadingDlg&) = delete;
    CShadingDlg& operator=(const CShadingDlg&) = delete;

    INT_PTR DoModal() override;

    // The copy the dialog works on; the dialog takes ownership (a previous copy is deleted).
    void SetPicture(CDrawImage* pPicture);
    CDrawImage* GetPicture() const { return m_pPicture; }

    int m_nFade = 0;

private:
    CDrawImage* m_pPicture = nullptr;   // owned
};
