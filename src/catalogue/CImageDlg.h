#pragma once
// The clip-art picker. This form carries the lists the picker shows and what other parts call
// while it is open: the detail groups of its category (when the category has a third level)
// and the pictures of the chosen group with their display names, read again on every refresh
// after pictures changed on disk. The picker's window (thumbnails, buttons) is not built in
// this form.
#include "catalogue/CatalogueList.h"
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"

#include <QStringList>

class CImageDlg : public CDialog {
public:
    explicit CImageDlg(CWnd* pParent = nullptr);
    ~CImageDlg() override;
    CImageDlg(const CImageDlg&) = delete;
    CImageDlg& operator=(const CImageDlg&) = delete;

    // Runs the category change again (the picture libraries changed on disk).
    void RefreshCategories();
    int GetRefreshCount() const { return m_nRefreshes; }

    // Reads the category's groups and selects the group of m_strDetail (the first when it is
    // not one of them), then reads that group's pictures.
    void OnSelchangeCategory();
    // Reads the pictures of group nGroup; the selection is the row of m_strPicture (ignoring
    // case), the first row when it is not listed, -1 for an empty group.
    void OnSelchangeDetail(int nGroup);

    CString m_strCategory;
    CString m_strDetail;
    CString m_strPicture;

    const CatalogueList& GetList() const { return m_list; }
    int GetGroup() const { return m_nGroup; }
    int GetSelection() const { return m_nSelection; }

    // ---- what the thumbnail list (CListImg) shows --------------------------------------------------
    // The picture of row n as the list keys it (the full path of an imported picture); empty
    // past the end.
    CString GetPicturePath(int n) const;
    BOOL m_bFade = FALSE;  // the "顏色變淡" check box

private:
    int m_nRefreshes = 0;
    CatalogueList m_list;
    int m_nGroup = 0;
    int m_nSelection = -1;
};

// The open clip-art picker, or null.
extern CImageDlg* g_pImageDlg;
