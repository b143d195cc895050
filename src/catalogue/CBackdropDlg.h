#pragma once
// The backdrop picker (dialog 216): the pictures of one backdrop category of the main CFG as
// thumbnails (CListImg), led by "空白" (no backdrop). The category is not offered for change:
// it is the caller's, or "CTGY_001". What the picker is given and hands back passes through
// g_strBackdropPicture, g_strPreselectTemplate and g_bBackdropFade; the dialog's own fields
// hold the same values.
#include "catalogue/CListImg.h"
#include "catalogue/CatalogueList.h"
#include "controls/CDtpButton1.h"
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"

#include <QStringList>

class CBackdropDlg : public CDialog {
    DECLARE_DYNAMIC(CBackdropDlg)
public:
    static constexpr UINT IDD = 216;
    static constexpr UINT IDS_NO_BACKDROP = 33164;    // "空白"
    static constexpr UINT IDS_LIBRARY_MISSING = 33086;
    static constexpr UINT IDS_OK = 33839;
    static constexpr UINT IDS_CANCEL = 33840;
    static constexpr UINT IDS_HELP = 33841;
    static constexpr UINT IDS_TIP_OK = 33219;
    static constexpr UINT IDS_TIP_CANCEL = 33220;
    static constexpr UINT IDS_TIP_HELP = 33221;
    // The window, the list and the buttons, in client pixels.
    static constexpr int kWindowWidth = 426;
    static constexpr int kWindowHeight = 476;
    static constexpr int kRowHeight = 115;
    static constexpr int kColumnWidth = 114;

    explicit CBackdropDlg(CWnd* pParent = nullptr);
    ~CBackdropDlg() override;
    CBackdropDlg(const CBackdropDlg&) = delete;
    CBackdropDlg& operator=(const CBackdropDlg&) = delete;

    // Reads the selected category again and refills the picture list (pictures changed on disk).
    void RefreshCategories();
    int GetRefreshCount() const { return m_nRefreshes; }

    // Fills the rows from the category (the combo box's, or m_strCategory without one): "空白"
    // then its pictures by their display names; the selection is the row of
    // g_strBackdropPicture (ignoring case), row 0 when it is not listed, none for a category
    // without pictures. Then takes the selected row as the picture.
    void OnSelchangeCategory();
    // The selected row becomes the picture: row 0 none, row r the key r - 1, whose presence is
    // checked (a missing picture is reported and still chosen).
    void OnSelchangePicture();

    CString m_strCategory;  // the category shown ("CTGY_001" when the caller gives none)
    CString m_strPicture;   // the chosen picture's key, empty for none

    const QStringList& GetRows() const { return m_rows; }
    // The picture keys of rows 1 on.
    const QStringList& GetPictureKeys() const { return m_list.Keys(); }
    // The category codes in the combo box's order.
    const QStringList& GetCategories() const { return m_categories; }
    int GetSelection() const { return m_nSelection; }
    CListImg& GetListCtrl() { return m_listImg; }

    // ---- what the thumbnail list (CListImg) shows --------------------------------------------------
    // The picture key n (row n + 1); empty past the end.
    CString GetPicturePath(int n) const;
    BOOL m_bFade = FALSE;  // the "顏色變淡" check box

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnDestroy() override;
    void OnCategoryChange();
    void OnPictureChange();
    void OnPictureDoubleClick();
    void OnHelpButton();

    DECLARE_MESSAGE_MAP()

private:
    // Hides a template placeholder and frees its id for the skinned button.
    void RetirePlaceholder(UINT nID);

    int m_nRefreshes = 0;
    CatalogueList m_list;
    QStringList m_rows;
    QStringList m_categories;
    int m_nSelection = 0;
    BOOL m_bListFade = FALSE;  // the fade flag the list was last painted with
    CListImg m_listImg;
    CDtpButton1 m_btnOK, m_btnCancel, m_btnHelp;
};

// The open backdrop picker, or null.
extern CBackdropDlg* g_pBackdropDlg;
// What the picker is given and hands back: the picture's key (empty: no backdrop), and the
// fade flag. The category goes through g_strPreselectTemplate.
extern CString g_strBackdropPicture;
extern int g_bBackdropFade;
