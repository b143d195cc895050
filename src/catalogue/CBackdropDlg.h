#pragma once
// The backdrop picker. This form carries the list the picker shows and what other parts call
// while it is open: the rows of its category ("空白", no backdrop, first, then the category's
// pictures by their display names from the main CFG), read again on every refresh after
// pictures changed on disk. The picker's window (thumbnails, fade check box) is not built in
// this form.
#include "catalogue/CatalogueList.h"
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"

#include <QStringList>

class CBackdropDlg : public CDialog {
public:
    static constexpr UINT IDS_NO_BACKDROP = 33164;

    explicit CBackdropDlg(CWnd* pParent = nullptr);
    ~CBackdropDlg() override;
    CBackdropDlg(const CBackdropDlg&) = delete;
    CBackdropDlg& operator=(const CBackdropDlg&) = delete;

    // Reads the selected category again and refills the picture list (pictures changed on disk).
    void RefreshCategories();
    int GetRefreshCount() const { return m_nRefreshes; }

    // Fills the rows from the category: "空白" then its pictures; the selection is the row of
    // m_strPicture (ignoring case), row 0 when it is not listed.
    void OnSelchangeCategory();

    CString m_strCategory;  // the category shown ("CTGY_001" when the caller gives none)
    CString m_strPicture;   // the chosen picture's key, empty for none

    const QStringList& GetRows() const { return m_rows; }
    // The picture keys of rows 1 on.
    const QStringList& GetPictureKeys() const { return m_list.Keys(); }
    int GetSelection() const { return m_nSelection; }

    // ---- what the thumbnail list (CListImg) shows --------------------------------------------------
    // The picture key n (row n + 1); empty past the end.
    CString GetPicturePath(int n) const;
    BOOL m_bFade = FALSE;  // the "顏色變淡" check box

private:
    int m_nRefreshes = 0;
    CatalogueList m_list;
    QStringList m_rows;
    int m_nSelection = 0;
};

// The open backdrop picker, or null.
extern CBackdropDlg* g_pBackdropDlg;
