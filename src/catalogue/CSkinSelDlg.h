#pragma once
// The theme chooser (dialog 227): every complete skin of the skin settings file as a thumbnail
// with its caption (CSkinImg). A skin is listed when its folder holds a background ("BG.PNG" or
// "BG.BMP") or a template-browser picture ("READYU.PNG" or "READYU.BMP"). OK (or a double click)
// names the chosen skin in m_strSkinName; the opener writes it as "CurSkin".
#include "catalogue/CSkinImg.h"
#include "controls/CDtpButton1.h"
#include "controls/CGroupBox.h"
#include "framework/core/CRect.h"
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"

#include <QStringList>

class CSkinSelDlg : public CDialog {
    DECLARE_DYNAMIC(CSkinSelDlg)
public:
    static constexpr UINT IDD = 227;
    static constexpr UINT IDS_OK = 33839;
    static constexpr UINT IDS_CANCEL = 33840;
    static constexpr int kColumnWidth = 118;
    static constexpr int kLargeColumnWidth = 150;
    static constexpr int kButtonWidth = 60;
    static constexpr int kButtonHeight = 22;

    explicit CSkinSelDlg(CWnd* pParent = nullptr);
    ~CSkinSelDlg() override;
    CSkinSelDlg(const CSkinSelDlg&) = delete;
    CSkinSelDlg& operator=(const CSkinSelDlg&) = delete;

    // (Re)builds the list: names upper-cased in file order, each with its caption (the key's
    // value; the name when that is empty); the selection is the entry of m_strSkinName
    // (ignoring case), -1 when not listed. Fills the list box when the window is up.
    void FillSkinList();

    CString m_strSettingsPath;  // the skin settings file ("skin.ini" of the user data folder)
    CString m_strSkinName;      // in: the current skin; out: the chosen one
    // The skins folder; empty: the "skin" folder of g_strSkinRootDir.
    CString m_strSkinsFolder;

    const QStringList& GetNames() const { return m_names; }
    const QStringList& GetCaptions() const { return m_captions; }
    int GetSelection() const { return m_nSelection; }
    // The folder of a listed skin (entry n), empty past the end.
    QString SkinFolder(int n) const;
    CSkinImg& GetListCtrl() { return m_list; }

    BOOL OnInitDialog() override;
    // The selected entry's caption names the chosen skin: the first listed skin with that
    // caption (ignoring case). Without a selection the chooser stays open.
    void OnOK() override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnListChange();
    void OnListDoubleClick();

    DECLARE_MESSAGE_MAP()

private:
    QString SkinsFolder() const;

    QStringList m_names;
    QStringList m_captions;
    QStringList m_folders;
    int m_nSelection = -1;
    CSkinImg m_list;
    CGroupBox m_group;
    CDtpButton1 m_btnOK, m_btnCancel;
    CRect m_rectOK, m_rectCancel;
};

// The open theme chooser, or null.
extern CSkinSelDlg* g_pSkinSelDlg;
