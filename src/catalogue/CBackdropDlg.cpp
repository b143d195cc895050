/*
 * Lets the user pick a backdrop picture from a category list, with a fade option. The globals
 * carry the choice both ways: OnInitDialog takes the starting category, picture and fade from
 * them, and OnOK writes the new ones back. Choosing a category refills the list and then runs the
 * picture handler, so m_strPicture follows the selected row. Row 0 always stands for no backdrop,
 * which shifts each catalogue entry down by one row.
 */
#include "catalogue/CBackdropDlg.h"

#include "settings/CatalogueChoices.h"
#include "settings/FixedNames.h"
#include "settings/ProgramFolders.h"
#include "settings/CProgramProfiles.h"
#include "settings/TextFileHelpers.h"
#include "catalogue/PickerBackground.h"
#include "controls/CBaseDlg.h"
#include "controls/DibHelpers.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/ThemeDialogs.h"

// Set in OnInitDialog and cleared in OnDestroy and in the destructor, in both places only if it
// still points to that dialog.
CBackdropDlg* g_pBackdropDlg = nullptr;
// An empty string means no backdrop.
CString g_strBackdropPicture;
int g_bBackdropFade = 0;

IMPLEMENT_DYNAMIC(CBackdropDlg, CDialog)

BEGIN_MESSAGE_MAP(CBackdropDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_BACKDROP_CATEGORY, &CBackdropDlg::OnCategoryChange)
    ON_LBN_SELCHANGE(IDC_BACKDROP_LIST, &CBackdropDlg::OnPictureChange)
    ON_LBN_DBLCLK(IDC_BACKDROP_LIST, &CBackdropDlg::OnPictureDoubleClick)
    ON_BN_CLICKED(IDC_BACKDROP_HELP, &CBackdropDlg::OnHelpButton)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

CBackdropDlg::CBackdropDlg(CWnd* pParent) : CDialog(IDD, pParent), m_strCategory(u"CTGY_001")
{
    if (!DialogTemplate::Find(IDD))
        RegisterThemeDialogs();
}

CBackdropDlg::~CBackdropDlg()
{
    if (g_pBackdropDlg == this)
        g_pBackdropDlg = nullptr;
}

// n counts catalogue entries from 0, which is the list row minus one. Any n out of range gives an
// empty path.
CString CBackdropDlg::GetPicturePath(int n) const
{
    const QStringList& keys = m_list.Keys();
    return n >= 0 && n < keys.size() ? CString(keys[n]) : CString();
}

void CBackdropDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (GetDlgItem(IDC_BACKDROP_FADE)) {
        int fade = m_bFade;
        DDX_Check(pDX, IDC_BACKDROP_FADE, fade);
        m_bFade = fade;
    }
}

// Hides a template button and takes away its ID, so that the skinned button made later with the
// same ID is the one GetDlgItem finds.
void CBackdropDlg::RetirePlaceholder(UINT nID)
{
    if (CWnd* pPlace = GetDlgItem(int(nID))) {
        pPlace->ShowWindow(SW_HIDE);
        pPlace->SetDlgCtrlID(0);
    }
}

BOOL CBackdropDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The fade must be in the member before UpdateData(FALSE) copies it to the check box.
    // m_bListFade starts equal to it, so the first selection causes no extra repaint.
    m_bFade = g_bBackdropFade;
    m_bListFade = m_bFade;
    UpdateData(FALSE);
    g_pBackdropDlg = this;

    if (GetDlgItem(IDC_BACKDROP_LIST) && m_listImg.SubclassDlgItem(IDC_BACKDROP_LIST, this)) {
        m_listImg.MoveWindow(38, 38, 386 - 38, 408 - 38);
        m_listImg.SetItemHeight(0, kRowHeight);
        m_listImg.SetColumnWidth(kColumnWidth);
    }
    if (CWnd* pFade = GetDlgItem(IDC_BACKDROP_FADE))
        pFade->MoveWindow(28, 422, 98, 20);
    CenterWindow();

    // The category: the caller's, else the first backdrop category.
    const CString preset = g_strPreselectTemplate.IsEmpty() ? CString(g_strCtgyPrefix + QStringLiteral("_001"))
                                                           : g_strPreselectTemplate;
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    const CString section(g_strCtgyPrefix);
    m_categories = pProfiles ? CatalogueList::SplitKeys(pProfiles->GetCfgKeys(section)) : QStringList();
    if (m_categories.isEmpty())
        return FALSE;  // no categories: an empty list and no buttons; Esc closes
    auto* pCombo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_BACKDROP_CATEGORY));
    int nPreset = -1;
    // The first key that matches without regard to case wins. Combo rows must stay in key order,
    // because OnSelchangeCategory uses the selected row as an index into m_categories.
    for (int i = 0; i < m_categories.size(); ++i) {
        if (nPreset < 0 && QString::compare(m_categories[i], preset, Qt::CaseInsensitive) == 0)
            nPreset = i;
        if (pCombo)
            pCombo->AddString(pProfiles->GetCfgString(section, CString(m_categories[i])));
    }
    if (nPreset < 0)
        nPreset = 0;
    // With a combo box, OnSelchangeCategory reads the category from its selection; without one,
    // the name must be stored here.
    if (pCombo)
        pCombo->SetCurSel(nPreset);
    else
        m_strCategory = m_categories[nPreset];
    g_strBackdropPicture = CString(QString(g_strBackdropPicture).toUpper());
    m_strPicture = g_strBackdropPicture;

    // Needs the combo selection and g_strBackdropPicture in place, since it reads both to fill the
    // list and select the current picture.
    OnSelchangeCategory();

    if (m_listImg.GetSafeHwnd())
        m_listImg.SetFocus();
    MoveWindow(0, 0, kWindowWidth, kWindowHeight);
    CenterWindow();

    // Skinned OK, Cancel and Help in place of the template's hidden ones.
    RetirePlaceholder(IDOK);
    RetirePlaceholder(IDCANCEL);
    RetirePlaceholder(IDC_BACKDROP_HELP);
    const DWORD style = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    m_btnOK.CreateButton(LoadText(IDS_OK), style, CRect(260, 420, 320, 442), this, IDOK, int(IDS_TIP_OK));
    m_btnCancel.CreateButton(LoadText(IDS_CANCEL), style, CRect(329, 420, 389, 442), this, IDCANCEL,
                             int(IDS_TIP_CANCEL));
    m_btnHelp.CreateButton(LoadText(IDS_HELP), style, CRect(31, 420, 91, 442), this, IDC_BACKDROP_HELP,
                           int(IDS_TIP_HELP));
    // FALSE tells the framework that the focus has already been set, here to the picture list.
    return FALSE;
}

void CBackdropDlg::RefreshCategories()
{
    ++m_nRefreshes;
    OnSelchangeCategory();
}

// Rebuilds m_rows and the list box together, so that a row number means the same in both: the "no
// backdrop" text at row 0, then the captions.
void CBackdropDlg::OnSelchangeCategory()
{
    const bool bList = m_listImg.GetSafeHwnd() != nullptr;
    const CString none = LoadText(IDS_NO_BACKDROP);
    m_rows = QStringList{QString(none)};
    if (bList) {
        m_listImg.ResetContent();
        m_listImg.AddString(none);
    }
    if (auto* pCombo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_BACKDROP_CATEGORY))) {
        const int nCategory = pCombo->GetCurSel();
        if (nCategory >= 0 && nCategory < m_categories.size())
            m_strCategory = m_categories[nCategory];
    }
    m_list.ReadSection(CProgramProfiles::Get(), m_strCategory);
    if (m_list.Keys().isEmpty()) {
        // Only "空白", and nothing selected.
        m_nSelection = -1;
        return;
    }
    m_rows << m_list.Captions();
    if (bList) {
        for (const QString& caption : m_list.Captions())
            m_listImg.AddString(CString(caption));
    }
    // Entry 4 becomes row 5, and a result of -1 lands on row 0, no backdrop.
    m_nSelection = m_list.FindEntry(g_strBackdropPicture) + 1;
    if (bList) {
        m_listImg.SetCurSel(m_nSelection);
        m_listImg.Invalidate(TRUE);
        UpdateWindow();
        m_listImg.UpdateWindow();
    }
    // Called directly because selecting a row from code sends no selection notification.
    OnSelchangePicture();
}

// Takes the selected row into m_strPicture: row 0 empties it, row 3 reads catalogue entry 2. A row
// out of range leaves the previous picture in place.
void CBackdropDlg::OnSelchangePicture()
{
    if (GetSafeHwnd())
        UpdateData(TRUE);
    if (m_listImg.GetSafeHwnd())
        m_nSelection = m_listImg.GetCurSel();
    if (m_nSelection < 0 || m_nSelection >= m_rows.size())
        return;
    if (m_nSelection == 0) {
        m_strPicture.Empty();
    } else {
        m_strPicture = GetPicturePath(m_nSelection - 1);
        // The picture as a path, else in the library folder, else (with neither) the library's
        // pack index must be there.
        if (!FileExists(m_strPicture) && !FileExists(g_strLibsDir + QString(m_strPicture)) &&
            !FileExists(g_strLibsDir + QStringLiteral("VMMIDX.DAT"))) {
            // The message only informs; the chosen path is kept.
            AfxMessageBox(g_strLibsDir + QStringLiteral(" : ") + QString(LoadText(IDS_LIBRARY_MISSING)), MB_OK);
        }
    }
    // The list is repainted only when the fade differs from the one it was last drawn with.
    if (m_listImg.GetSafeHwnd() && m_bListFade != m_bFade) {
        m_bListFade = m_bFade;
        m_listImg.Invalidate(TRUE);
    }
}

void CBackdropDlg::OnCategoryChange()
{
    OnSelchangeCategory();
}

void CBackdropDlg::OnPictureChange()
{
    OnSelchangePicture();
}

void CBackdropDlg::OnPictureDoubleClick()
{
    OnOK();
}

// The globals are written before the base class ends the dialog, so the caller can read them as
// soon as it returns. Cancel does not pass through here and leaves the category and fade globals
// unchanged.
void CBackdropDlg::OnOK()
{
    g_strBackdropPicture = m_strPicture;
    g_strPreselectTemplate = m_strCategory;
    g_bBackdropFade = m_bFade;
    CDialog::OnOK();
}

void CBackdropDlg::OnHelpButton()
{
    // The main window's help command opens the help file.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_COMMAND, ID_HELP_FINDER, 0);
}

void CBackdropDlg::OnPaint()
{
    CPaintDC dc(this);
    PaintPickerBackground(this, &dc);
}

// Reports the background as erased, because OnPaint draws it; a separate erase would flicker.
BOOL CBackdropDlg::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

HBRUSH CBackdropDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // A null brush means the helper did not handle this kind of control, and the base class
    // decides.
    if (HBRUSH hBrush = OnCtlColorTransparent(pDC, nCtlColor))
        return hBrush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CBackdropDlg::OnDestroy()
{
    if (g_pBackdropDlg == this)
        g_pBackdropDlg = nullptr;
    CDialog::OnDestroy();
}
