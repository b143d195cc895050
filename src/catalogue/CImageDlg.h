#pragma once
// The clip-art picker: a category combo box, a detail-category combo box (for a category divided
// further), the pictures of the chosen group as thumbnails (CListImg), and Read, Remove, OK,
// Cancel and Help buttons over the tiled picker background.
//
// The caller presets the fields and runs the dialog; IDOK means m_strPicture holds the choice.
// The category "Import" holds the pictures the user read in from disk (key: the picture's full
// path, value: its thumbnail file); Read adds one, Remove takes the selected one out.
//
// The lists are also filled without a window (tests, the thumbnail benchmark): the category is
// then m_strCategory and the group the one of m_strDetail.
#include "catalogue/CListImg.h"
#include "catalogue/CatalogueList.h"
#include "controls/CDtpButton1.h"
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"

#include <QStringList>

#include <functional>

class CComboBox;
class CDtpDocument;

class CImageDlg : public CDialog {
    DECLARE_DYNAMIC(CImageDlg)
public:
    static constexpr UINT IDS_LIBRARY_MISSING = 33086;
    static constexpr UINT IDS_READ = 33842;
    static constexpr UINT IDS_READ_TIP = 33232;
    static constexpr UINT IDS_REMOVE = 32907;
    static constexpr UINT IDS_OK = 33839;
    static constexpr UINT IDS_OK_TIP = 33219;
    static constexpr UINT IDS_CANCEL = 33840;
    static constexpr UINT IDS_CANCEL_TIP = 33220;
    static constexpr UINT IDS_HELP = 33841;
    static constexpr UINT IDS_HELP_TIP = 33221;
    // Help contexts of the reduced form and of the full one.
    static constexpr UINT kHelpContextReduced = 164975;
    static constexpr UINT kHelpContext = 131289;
    // The category a sticker, CD label, cartoon figure, small card or GIF banner never offers.
    static constexpr const char16_t* kExcludedCategory = u"ctgy_214";
    static constexpr int kWindowWidth = 426;
    static constexpr int kWindowHeight = 476;
    static constexpr int kRowHeight = 115;
    static constexpr int kColumnWidth = 114;

    explicit CImageDlg(CWnd* pParent = nullptr);
    ~CImageDlg() override;
    CImageDlg(const CImageDlg&) = delete;
    CImageDlg& operator=(const CImageDlg&) = delete;

    // ---- what the caller sets and reads --------------------------------------------------------------
    CString m_strPicture;   // key of the chosen picture (library file name or full path)
    CString m_strCategory;  // code of the chosen category
    CString m_strDetail;    // code of the chosen detail category (the category itself: all of it)
    int m_nMode = 0;        // 2: the reduced form (no category combo, no Read and Remove)
    BOOL m_bFade = FALSE;   // the fade flag, shown by the list ("顏色變淡")
    BOOL m_bKeepRatio = FALSE;
    BOOL m_bReplaceable = FALSE; // "設定為要被替代的影像" (a business card's name list replaces it)
    // The document the picture goes into; when null, the parent view's, else the application's
    // current document.
    CDtpDocument* m_pDocument = nullptr;

    // Runs the category change again (the picture libraries changed on disk).
    void RefreshCategories();
    int GetRefreshCount() const { return m_nRefreshes; }

    // Fills the detail list and the path list of the chosen category (combo 1003's entry, or
    // m_strCategory without a window) and selects the row of m_strPicture.
    void OnSelchangeCategory();
    // Fills the path list of the detail category chosen in combo 1252 (without a window: the
    // group nGroup, else the group of m_strDetail).
    void OnSelchangeDetail();
    void OnSelchangeDetail(int nGroup);
    // The picture of the selected row becomes m_strPicture (checked; a GIF plays when the user
    // chose it).
    void OnSelchangePicture();
    // Button 1060: the selected row, checked; the dialog closes unless the picture is missing.
    void OnOKButton();
    // Button 1016: reads a picture file into the category "Import".
    void OnReadFile();
    // Button 1010: takes the selected imported picture out of "Import".
    void OnRemove();

    // The category codes in the order of combo 1003.
    const QStringList& GetCategories() const { return m_categories; }
    // The detail list (GroupCodes) and the keys as the profile gives them, with their captions.
    const CatalogueList& GetList() const { return m_list; }
    // The path list: the picture keys in the order of the thumbnail list (library names in
    // upper case, paths as they are).
    const QStringList& GetPaths() const { return m_paths; }
    int GetGroup() const { return m_nGroup; }
    // The selected row of the path list, -1 for none.
    int GetSelection() const { return m_nSelection; }
    CListImg& GetThumbnails() { return m_listImg; }
    // How often a GIF chosen by the user was played in the list.
    int GetGifPlayCount() const { return m_nGifPlays; }
    // The help context the dialog answers.
    UINT GetHelpContext() const { return m_nMode == 2 ? kHelpContextReduced : kHelpContext; }

    // ---- what the thumbnail list (CListImg) shows --------------------------------------------------
    // The picture of row n as the list keys it (the full path of an imported picture); empty
    // past the end.
    CString GetPicturePath(int n) const;

    // TRUE when the picture is found: as a path, in the library folder, or the library's pack
    // index is there. Otherwise the user is told (string 33086) and FALSE is returned.
    static BOOL CheckPicturePresent(const CString& picture);
    // TRUE when a document of this kind offers the category code.
    static BOOL OffersCategory(int nDocKind, const CString& code);

    // The seam of the Read button's file dialog, answered instead of the user: the chosen path,
    // or IDCANCEL.
    using FileChooserFn = std::function<std::intptr_t(CString& path)>;
    struct FileChooser { using Value = FileChooserFn; };

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter, a double-click and the framework's OK: close with IDOK without the presence check.
    void OnOK() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnDestroy() override;
    void OnListDoubleClick();
    void OnHelpButton();

    DECLARE_MESSAGE_MAP()

private:
    CDtpDocument* Document() const;
    CComboBox* CategoryCombo() const;
    CComboBox* DetailCombo() const;
    bool HasList() const;
    // Empties the thumbnail list (and sets the refill flag).
    void BeginRefill();
    // Puts the path list into the thumbnail list, selects the row of m_strPicture (the first
    // when none) and runs the picture change.
    void ShowPictures(const CString& listCode);
    void EnableButtons(const CString& listCode);
    // The path list from the keys of the list just read.
    void ReadPaths();
    void PlaySelectedGif();
    void MakeButton(CDtpButton1& button, UINT nID, int left, int right, UINT nCaption, UINT nTip);

    int m_nRefreshes = 0;
    QStringList m_categories;
    CatalogueList m_list;
    QStringList m_paths;  // the picture keys in the order of the thumbnail list
    int m_nGroup = 0;
    int m_nSelection = -1;
    int m_nPrevDetail = -1;
    bool m_bRefill = false;
    int m_nGifPlays = 0;
    BOOL m_bListFade = FALSE;
    CListImg m_listImg;
    CDtpButton1 m_btnRead, m_btnRemove, m_btnOK, m_btnCancel, m_btnHelp;
};

// The open clip-art picker, or null.
extern CImageDlg* g_pImageDlg;
