#pragma once
// The theme chooser. This form carries the list the chooser shows: FillSkinList reads the skin
// settings file and keeps every skin of section "Skin" whose folder holds a background
// ("BG.PNG" or "BG.BMP") or a template-browser picture ("READYU.PNG" or "READYU.BMP"). The
// chooser's window (its picture list and buttons) is not built in this form.
#include "framework/dialog/CDialog.h"
#include "framework/strings/CString.h"

#include <QStringList>

class CSkinSelDlg : public CDialog {
public:
    explicit CSkinSelDlg(CWnd* pParent = nullptr);
    ~CSkinSelDlg() override;
    CSkinSelDlg(const CSkinSelDlg&) = delete;
    CSkinSelDlg& operator=(const CSkinSelDlg&) = delete;

    // (Re)builds the list: names upper-cased in file order, each with its caption (the key's
    // value); the selection is the entry of m_strSkinName (ignoring case), -1 when not listed.
    void FillSkinList();

    CString m_strSettingsPath;  // the skin settings file ("skin.ini" of the user data folder)
    CString m_strSkinName;      // in: the current skin
    // The skins folder; empty: the "skin" folder of g_strSkinRootDir.
    CString m_strSkinsFolder;

    const QStringList& GetNames() const { return m_names; }
    const QStringList& GetCaptions() const { return m_captions; }
    int GetSelection() const { return m_nSelection; }

private:
    QStringList m_names;
    QStringList m_captions;
    int m_nSelection = -1;
};

// The open theme chooser, or null.
extern CSkinSelDlg* g_pSkinSelDlg;
