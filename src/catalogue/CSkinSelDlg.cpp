/*
 * Builds the list of usable skins from a settings file, shows it in an owner-drawn list box and
 * turns the user's pick back into a skin name. OnInitDialog attaches the controls, sizes the rows,
 * and only then calls FillSkinList, which fills three parallel lists and the list box. The list
 * control reads those lists back while painting, and OnOK uses the same index to find the caption
 * and name. The selection is kept in m_nSelection as well, so filling and choosing also work
 * without a list window.
 */
#include "catalogue/CSkinSelDlg.h"

#include "settings/ProgramFolders.h"
#include "settings/CMProfile.h"
#include "controls/CBaseDlg.h"
#include "controls/SkinBitmap.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/ThemeDialogs.h"

#include <QFileInfo>

#include <vector>

// Set in OnInitDialog and cleared by the destructor, so it still points to a dialog that has been
// closed but not yet destroyed.
CSkinSelDlg* g_pSkinSelDlg = nullptr;

IMPLEMENT_DYNAMIC(CSkinSelDlg, CDialog)

BEGIN_MESSAGE_MAP(CSkinSelDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_SKIN_LIST, &CSkinSelDlg::OnListChange)
    ON_LBN_DBLCLK(IDC_SKIN_LIST, &CSkinSelDlg::OnListDoubleClick)
END_MESSAGE_MAP()

CSkinSelDlg::CSkinSelDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    if (!DialogTemplate::Find(IDD))
        RegisterThemeDialogs();
}

CSkinSelDlg::~CSkinSelDlg()
{
    // A chooser initialised later may have taken the pointer over; its entry must survive this
    // one's destruction.
    if (g_pSkinSelDlg == this)
        g_pSkinSelDlg = nullptr;
}

QString CSkinSelDlg::SkinsFolder() const
{
    if (!m_strSkinsFolder.isEmpty())
        return m_strSkinsFolder;
    const QString found = DataPath::FindCaseInsensitive(g_strSkinRootDir, QStringLiteral("skin/"));
    // When no folder matches, the plain joined path is returned, so the result is a path that need
    // not exist.
    return found.isEmpty() ? DataPath::Join(g_strSkinRootDir, QStringLiteral("skin")) : found;
}

QString CSkinSelDlg::SkinFolder(int n) const
{
    return n >= 0 && n < m_folders.size() ? m_folders[n] : QString();
}

void CSkinSelDlg::FillSkinList()
{
    // The three lists and the list box rows share one index: entry n is the same skin in each. A
    // skipped key must therefore leave the loop before the appends, and the list box must keep
    // insertion order. A missing settings file leaves everything empty with the selection at -1.
    m_names.clear();
    m_captions.clear();
    m_folders.clear();
    m_nSelection = -1;
    if (m_list.GetSafeHwnd())
        m_list.ResetContent();
    if (!m_strSettingsPath.isEmpty() && QFileInfo(m_strSettingsPath).isFile()) {
        CMProfile profile(m_strSettingsPath, FALSE);
        profile.Load();
        const CString section(u"Skin");
        // The keys come as one string separated by null characters; the empty parts that a closing
        // null leaves are dropped.
        const QStringList keys =
            QString(profile.GetSectionKeys(section)).split(QChar(0), Qt::SkipEmptyParts);
        const QString folder = SkinsFolder();
        for (const QString& key : keys) {
            const QString name = key.toUpper();
            // A skin is one folder inside the skins folder, named in any letter case.
            if (!DataPath::IsBareFileName(name))
                continue;
            const QString skinDir = DataPath::FindCaseInsensitive(folder, name + u'/');
            if (skinDir.isEmpty())
                continue;
            bool listed = false;
            // One of these pictures is enough, so the search stops at the first that is a real
            // file.
            for (const char* picture : {"BG.PNG", "BG.BMP", "READYU.PNG", "READYU.BMP"}) {
                const QString file = DataPath::FindCaseInsensitive(skinDir, QString::fromLatin1(picture));
                if (!file.isEmpty() && QFileInfo(file).isFile()) {
                    listed = true;
                    break;
                }
            }
            if (!listed)
                continue;
            std::vector<WCHAR> buffer(32767, 0);
            const std::u16string keyText = key.toStdU16String();
            // The value is read with the key as spelled in the file, not the upper-cased name. The
            // zero-filled buffer is then read up to its first null.
            profile.GetString(u"Skin", keyText.c_str(), u"", buffer.data(), DWORD(buffer.size()));
            QString caption = QString::fromUtf16(buffer.data());
            // A skin without a caption shows (and is chosen by) its name.
            if (caption.isEmpty())
                caption = name;
            // The size before the append is the index this skin is about to get: with two skins
            // listed already, the third is selected as 2.
            if (QString::compare(name, m_strSkinName, Qt::CaseInsensitive) == 0)
                m_nSelection = int(m_names.size());
            m_names << name;
            m_captions << caption;
            m_folders << skinDir;
        }
    }
    if (m_list.GetSafeHwnd()) {
        for (const QString& caption : m_captions)
            m_list.AddString(CString(caption));
        // An index of -1 clears the list box's selection.
        m_list.SetCurSel(m_nSelection);
        m_list.Invalidate(TRUE);
    }
}

BOOL CSkinSelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (GetDlgItem(IDC_SKIN_GROUP))
        m_group.SubclassDlgItem(IDC_SKIN_GROUP, this);
    // The list must be attached before FillSkinList runs, which adds no rows while the control has
    // no window.
    if (GetDlgItem(IDC_SKIN_LIST))
        m_list.SubclassDlgItem(IDC_SKIN_LIST, this);
    g_pSkinSelDlg = this;
    if (m_list.GetSafeHwnd()) {
        // The list box clips an entry's painting to the entry: the entry reaches down over the
        // caption's band below the thumbnail.
        const int captionTop = CSkinImg::IsLargeFontMode() ? CSkinImg::kLargeCaptionTop : CSkinImg::kCaptionTop;
        // Gives 115 + 25 = 140 pixels per row, or 140 + 25 = 165 with large fonts.
        m_list.SetItemHeight(0, captionTop + CSkinImg::kCaptionBand);
        m_list.SetColumnWidth(CSkinImg::IsLargeFontMode() ? kLargeColumnWidth : kColumnWidth);
    }
    FillSkinList();

    // Skinned OK and Cancel, 60 by 22 pixels, at the corners of the template's placeholders.
    auto place = [this](UINT nID, CRect& rect) {
        CWnd* pPlace = GetDlgItem(int(nID));
        if (!pPlace)
            return false;
        pPlace->GetWindowRect(&rect);
        ScreenToClient(&rect);
        rect.right = rect.left + kButtonWidth;
        rect.bottom = rect.top + kButtonHeight;
        pPlace->ShowWindow(SW_HIDE);
        // The hidden placeholder gives up its id, so that the button created next is the one
        // control answering to IDOK or IDCANCEL. Without a placeholder the lambda returns false
        // and no button is made.
        pPlace->SetDlgCtrlID(0);
        return true;
    };
    const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    CString caption;
    if (place(IDOK, m_rectOK)) {
        caption.LoadString(IDS_OK);
        m_btnOK.CreateButton(caption, style, m_rectOK, this, IDOK, -1);
    }
    if (place(IDCANCEL, m_rectCancel)) {
        caption.LoadString(IDS_CANCEL);
        m_btnCancel.CreateButton(caption, style, m_rectCancel, this, IDCANCEL, -1);
    }
    // The frame lies under the list it holds.
    if (m_group.GetSafeHwnd())
        m_group.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CenterWindow();
    return TRUE;
}

void CSkinSelDlg::OnOK()
{
    // The list box has the last word while its window exists; otherwise the selection found by
    // FillSkinList counts.
    const int n = m_list.GetSafeHwnd() ? m_list.GetCurSel() : m_nSelection;
    if (n < 0 || n >= m_names.size()) {
        return;  // nothing chosen: the chooser stays open
    }
    const QString caption = m_captions[n];
    // The search always ends in a match, at the latest at n itself. With captions "Ocean" at 0 and
    // "OCEAN" at 2, choosing entry 2 returns the name of entry 0.
    for (int i = 0; i < m_names.size(); ++i) {
        if (QString::compare(m_captions[i], caption, Qt::CaseInsensitive) == 0) {
            m_strSkinName = CString(m_names[i]);
            break;
        }
    }
    // Runs last, so m_strSkinName is already set when the dialog ends.
    CDialog::OnOK();
}

void CSkinSelDlg::OnListChange()
{
    m_nSelection = m_list.GetCurSel();
    // Both the entry that lost the selection and the one that gained it change their frame and
    // caption colour, so the whole list is repainted.
    m_list.Invalidate(TRUE);
}

void CSkinSelDlg::OnListDoubleClick()
{
    OnOK();
}

void CSkinSelDlg::OnPaint()
{
    PaintTiledBackground(this);
}

BOOL CSkinSelDlg::OnEraseBkgnd(CDC*)
{
    // The paint tiles the whole client area.
    return TRUE;
}

HBRUSH CSkinSelDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // A null brush means the transparent handling does not cover this kind of control, and the
    // base class chooses instead.
    if (HBRUSH hBrush = OnCtlColorTransparent(pDC, nCtlColor))
        return hBrush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
