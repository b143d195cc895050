/*
 * Lets the user choose a clip-art picture by category, detail group and thumbnail row, and hands
 * its key back in m_strPicture. Control runs downwards: a category change reads the groups, a
 * group change reads the entries, ShowPictures turns these into m_paths and list rows, and
 * OnSelchangePicture copies the selected row's key into m_strPicture. One row number indexes the
 * keys, the captions, m_paths and the thumbnail list, so these must keep the same order.
 * BeginRefill has to come before a refill, because its flag separates a selection made by code
 * from one made by the user. Without a window the same path runs on the member fields alone.
 */
#include "catalogue/CImageDlg.h"

#include "settings/FixedNames.h"
#include "settings/PictureFileTypes.h"
#include "settings/ProgramFolders.h"
#include "document/CurrentDocument.h"
#include "framework/docview/CWinApp.h"
#include "settings/CProgramProfiles.h"
#include "pictures/CImportDlg.h"
#include "catalogue/PickerBackground.h"
#include "controls/CBaseDlg.h"
#include "document/CDtpDocument.h"
#include "framework/core/Seam.h"
#include "framework/commondlg/CFileDialog.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CView.h"
#include "framework/docview/CWinApp.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/MainMenu.h"
#include "resources/PickerDialogs.h"

#include <QDir>
#include <QFileInfo>

// Set in OnInitDialog and cleared in OnDestroy or the destructor, in both places only while it
// still points to the picker going away, so an earlier picker cannot clear the pointer of a later
// one.
CImageDlg* g_pImageDlg = nullptr;

IMPLEMENT_DYNAMIC(CImageDlg, CDialog)

BEGIN_MESSAGE_MAP(CImageDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_CLIPART_CATEGORY, &CImageDlg::OnSelchangeCategory)
    ON_CBN_SELCHANGE(IDC_CLIPART_DETAIL, static_cast<void (CImageDlg::*)()>(&CImageDlg::OnSelchangeDetail))
    ON_LBN_SELCHANGE(IDC_CLIPART_LIST, &CImageDlg::OnSelchangePicture)
    ON_LBN_DBLCLK(IDC_CLIPART_LIST, &CImageDlg::OnListDoubleClick)
    ON_BN_CLICKED(IDC_CLIPART_OK, &CImageDlg::OnOKButton)
    ON_BN_CLICKED(IDC_CLIPART_CANCEL, &CImageDlg::OnCancel)
    ON_BN_CLICKED(IDC_CLIPART_HELP, &CImageDlg::OnHelpButton)
    ON_BN_CLICKED(IDC_CLIPART_READ, &CImageDlg::OnReadFile)
    ON_BN_CLICKED(IDC_CLIPART_REMOVE, &CImageDlg::OnRemove)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Where the list and the buttons lie, in client pixels.
const CRect kListRect(38, 38, 386, 408);
constexpr int kButtonTop = 420;
constexpr int kButtonBottom = 442;
// Half the list's 348 pixels less 10 gives 164: the category combo spans 38 to 202 and, after a
// gap of 20, the detail combo spans 222 to 386, flush with the list's right edge.
constexpr int kComboWidth = (386 - 38) / 2 - 10;
constexpr UINT kPictureFileTemplate = 1537;
constexpr UINT IDS_BORDER = 33868; // "花邊"

// Ignoring case matters because the profile gives its keys in lower case while m_paths and the
// preset picture are partly upper-cased.
bool SameText(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

bool IsImportCode(const QString& code) { return SameText(code, QStringLiteral("Import")); }

// The folder of a chosen file as the program remembers it: without its final separator, except
// for a root.
CString FolderOf(const QString& path)
{
    QString folder = QFileInfo(path).absolutePath();
    // The length test keeps a lone "/" whole, since chopping it would leave an empty folder.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    // "C:/a.jpg" has the folder "C:/", which the loop cuts to "C:". On Windows that means the
    // drive's current directory, so the backslash is put back to name the root.
    if (folder.size() == 2 && folder.at(1) == u':')
        folder += u'\\';
    return CString(folder);
}

} // namespace

CImageDlg::CImageDlg(CWnd* pParent) : CDialog(IDD_CLIP_ART_PICKER, pParent)
{
    // The lookup keeps a second picker from registering the templates again.
    if (!DialogTemplate::Find(IDD_CLIP_ART_PICKER))
        RegisterClipArtPickerDialogs();
}

CImageDlg::~CImageDlg()
{
    if (g_pImageDlg == this)
        g_pImageDlg = nullptr;
}

CString CImageDlg::GetPicturePath(int n) const
{
    // Row -1, the value for no selection, also gives an empty string, so callers may pass
    // m_nSelection unchecked and test the result.
    return n >= 0 && n < m_paths.size() ? CString(m_paths[n]) : CString();
}

void CImageDlg::ReadPaths()
{
    // The profile hands its keys on in lower case; the library's own pictures are named in upper
    // case, while a path (an imported picture) keeps its case.
    m_paths = m_list.Keys();
    // Changes the text but neither the order nor the number of entries, so row n of m_paths still
    // belongs to caption n.
    for (QString& path : m_paths)
        if (DataPath::IsBareFileName(path))
            path = path.toUpper();
}

BOOL CImageDlg::OffersCategory(int nDocKind, const CString& code)
{
    // The listed kinds are refused one category and keep the others. Kind 0, which OnInitDialog
    // passes when there is no document, is offered everything.
    switch (nDocKind) {
    case 7:
    case 10:
    case 16:
    case 20:
    case 26:
        return SameText(code, QString::fromUtf16(kExcludedCategory)) ? FALSE : TRUE;
    default:
        return TRUE;
    }
}

BOOL CImageDlg::CheckPicturePresent(const CString& picture)
{
    if (!picture.isEmpty() && QFileInfo(QString(picture)).isFile())
        return TRUE;
    // File names are appended directly to this folder, so it must end with a separator.
    const QString libs = g_strLibsDir;
    if (!picture.isEmpty() && DataPath::IsBareFileName(picture) && !DataPath::FindBareFile(libs, picture).isEmpty())
        return TRUE;
    // The pack index vouches for the library as a whole: while it exists, a picture without a file
    // of its own, or even an empty key, passes without a message.
    if (QFileInfo(libs + QStringLiteral("VMMIDX.DAT")).isFile())
        return TRUE;
    CString message;
    message.LoadString(IDS_LIBRARY_MISSING);
    AfxMessageBox(CString(libs + QString(picture) + QStringLiteral(" : ") + QString(message)), MB_OK);
    return FALSE;
}

CDtpDocument* CImageDlg::Document() const
{
    if (m_pDocument)
        return m_pDocument;
    // The cast gives null for a missing parent as well as for one that is no view, and both fall
    // through to the application's current document.
    if (auto* pView = dynamic_cast<CView*>(m_pParentWnd))
        if (auto* pDoc = dynamic_cast<CDtpDocument*>(pView->GetDocument()))
            return pDoc;
    return FindCurrentDocument(AfxGetApp());
}

CComboBox* CImageDlg::CategoryCombo() const
{
    // Null before the window exists and after it is gone; callers test for it and then work from
    // m_strCategory.
    return GetSafeHwnd() ? dynamic_cast<CComboBox*>(GetDlgItem(IDC_CLIPART_CATEGORY)) : nullptr;
}

CComboBox* CImageDlg::DetailCombo() const
{
    return GetSafeHwnd() ? dynamic_cast<CComboBox*>(GetDlgItem(IDC_CLIPART_DETAIL)) : nullptr;
}

// The list must be a live child of this dialog before it is filled or asked for its selection;
// otherwise m_nSelection alone holds the row.
bool CImageDlg::HasList() const { return m_listImg.GetSafeHwnd() != nullptr && m_listImg.GetParent() == this; }

void CImageDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Each check box is looked up first, so a template without it leaves the caller's flag as it
    // was.
    if (GetDlgItem(IDC_CLIPART_KEEP_RATIO))
        DDX_Check(pDX, IDC_CLIPART_KEEP_RATIO, m_bKeepRatio);
    if (GetDlgItem(IDC_CLIPART_REPLACEABLE))
        DDX_Check(pDX, IDC_CLIPART_REPLACEABLE, m_bReplaceable);
    if (GetDlgItem(IDC_CLIPART_FADE))
        DDX_Check(pDX, IDC_CLIPART_FADE, m_bFade);
}

void CImageDlg::MakeButton(CDtpButton1& button, UINT nID, int left, int right, UINT nCaption, UINT nTip)
{
    // The template's own button of that id stays hidden and gives up the id.
    if (CWnd* pCarrier = GetDlgItem(int(nID))) {
        pCarrier->ShowWindow(SW_HIDE);
        // The id must be given up before the new button takes it, or GetDlgItem and the click
        // handlers would find two controls with the same id.
        pCarrier->SetDlgCtrlID(0);
    }
    CString caption;
    caption.LoadString(nCaption);
    button.CreateButton(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(left, kButtonTop, right, kButtonBottom),
                        this, nID, int(nTip));
}

// Works in a fixed order: base controls, window size and own buttons, then the categories, and the
// first fill last, since that reads the combos and the list. FALSE tells the framework not to set
// the focus itself, as the list has been given it.
BOOL CImageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    g_pImageDlg = this;
    m_nIDHelp = GetHelpContext();
    // Opened for a page border, the picker is the border picker and is titled so.
    if (m_strCategory.CompareNoCase(g_strCtgy003) == 0) {
        CString title;
        title.LoadString(IDS_BORDER);
        if (!title.IsEmpty())
            SetWindowText(title);
    }

    if (m_nMode == 2) {
        for (UINT nID : {IDC_CLIPART_CATEGORY, IDC_CLIPART_REPLACEABLE})
            if (CWnd* pWnd = GetDlgItem(int(nID)))
                pWnd->ShowWindow(SW_HIDE);
    }
    // The template's extra controls stay hidden.
    for (UINT nID : {IDC_CLIPART_PREVIEW, IDC_CLIPART_NOTE, IDC_CLIPART_FADE, IDC_CLIPART_KEEP_RATIO})
        if (CWnd* pWnd = GetDlgItem(int(nID)))
            pWnd->ShowWindow(SW_HIDE);
    // Though hidden, this box and the next still take part in DoDataExchange, which carries
    // m_bFade and m_bKeepRatio.
    if (CWnd* pFade = GetDlgItem(IDC_CLIPART_FADE))
        pFade->MoveWindow(28, 414, 98, 20);
    if (CWnd* pKeep = GetDlgItem(IDC_CLIPART_KEEP_RATIO))
        pKeep->MoveWindow(28, 440, 124, 20);

    // The thumbnail list's presence decides whether the picker lays itself out; without it no
    // buttons are made and HasList stays false.
    const bool ownTemplate = GetDlgItem(IDC_CLIPART_LIST) != nullptr;
    if (ownTemplate) {
        if (m_listImg.SubclassDlgItem(IDC_CLIPART_LIST, this)) {
            m_listImg.MoveWindow(kListRect.left, kListRect.top, kListRect.Width(), kListRect.Height());
            m_listImg.SetItemHeight(0, kRowHeight);
            // Three columns of 114 take 342 of the list's 348 pixels.
            m_listImg.SetColumnWidth(kColumnWidth);
        }
        MoveWindow(0, 0, kWindowWidth, kWindowHeight);

        if (m_nMode != 2) {
            MakeButton(m_btnRead, IDC_CLIPART_READ, 100, 160, IDS_READ, IDS_READ_TIP);
            MakeButton(m_btnRemove, IDC_CLIPART_REMOVE, 170, 230, IDS_REMOVE, IDS_REMOVE);
        } else {
            for (UINT nID : {IDC_CLIPART_READ, IDC_CLIPART_REMOVE})
                if (CWnd* pWnd = GetDlgItem(int(nID)))
                    pWnd->ShowWindow(SW_HIDE);
        }
        MakeButton(m_btnOK, IDC_CLIPART_OK, 260, 320, IDS_OK, IDS_OK_TIP);
        MakeButton(m_btnCancel, IDC_CLIPART_CANCEL, 329, 389, IDS_CANCEL, IDS_CANCEL_TIP);
        MakeButton(m_btnHelp, IDC_CLIPART_HELP, 31, 91, IDS_HELP, IDS_HELP_TIP);

        if (m_nMode != 2) {
            if (CWnd* pReplace = GetDlgItem(IDC_CLIPART_REPLACEABLE)) {
                pReplace->MoveWindow(31, 450, 180, 20);
                const CDtpDocument* pDoc = Document();
                // The replaceable box makes sense only for a business card whose name list has at
                // least one row, so it stays hidden for other documents and for an empty list.
                const bool show = pDoc && pDoc->m_nDocKind == CDtpDocument::kindBusinessCard &&
                                  pDoc->m_nameList.GetRowCount() > 0;
                pReplace->ShowWindow(show ? SW_SHOW : SW_HIDE);
            }
        }
        // Centring comes after the resize because it depends on the final window size.
        CenterWindow();
    }

    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    const QStringList keys =
        pProfiles ? CatalogueList::SplitKeys(pProfiles->GetCfgKeys(g_strCtgyPrefix), true) : QStringList();
    // With no profile or no category keys the lists stay empty and the steps below are skipped.
    if (keys.isEmpty())
        return FALSE;

    CComboBox* pCategory = CategoryCombo();
    CComboBox* pDetail = DetailCombo();
    for (CComboBox* pCombo : {pCategory, pDetail}) {
        if (!pCombo)
            continue;
        CRect rc;
        pCombo->GetWindowRect(&rc);
        ScreenToClient(&rc);
        const int h = rc.Height();
        // The combos sit 3 pixels above the list whatever their height: at a height of 20 the top
        // is 38 - 3 - 20 = 15 and the bottom 35.
        pCombo->MoveWindow(pCombo == pCategory ? kListRect.left : kListRect.left + kComboWidth + 20,
                           kListRect.top - 3 - h, kComboWidth, h);
    }

    const CDtpDocument* pDoc = Document();
    const int nKind = pDoc ? pDoc->m_nDocKind : 0;
    m_categories.clear();
    int nChosen = -1;
    for (const QString& code : keys) {
        if (!OffersCategory(nKind, CString(code)))
            continue;
        // The index counts offered categories, not keys. If the second of three keys is refused,
        // the third gets index 1 in both m_categories and the combo, which is why the two are
        // filled together.
        if (nChosen < 0 && SameText(code, m_strCategory))
            nChosen = int(m_categories.size());
        m_categories << code;
        if (pCategory)
            pCategory->AddString(pProfiles->GetCfgString(g_strCtgyPrefix, CString(code)));
    }
    if (pCategory)
        pCategory->SetCurSel(nChosen < 0 ? 0 : nChosen);
    // An unknown or refused preset falls back to the first category, and the code is written back
    // so that m_strCategory names the row shown.
    if (!m_categories.isEmpty())
        m_strCategory = CString(m_categories.at(nChosen < 0 ? 0 : nChosen));
    m_strPicture.MakeUpper();
    OnSelchangeCategory();

    m_bListFade = m_bFade;
    if (HasList())
        m_listImg.SetFocus();
    return FALSE;
}

void CImageDlg::BeginRefill()
{
    // While the flag is set, OnSelchangePicture does not play a GIF; it clears the flag when it
    // finishes.
    m_bRefill = true;
    if (HasList())
        m_listImg.ResetContent();
    m_nSelection = -1;
}

void CImageDlg::EnableButtons(const CString& listCode)
{
    // An empty list disables OK as well as Remove; Remove also needs the "Import" category.
    const bool any = !m_list.Keys().isEmpty();
    if (m_btnRemove.GetSafeHwnd())
        m_btnRemove.EnableWindow(IsImportCode(listCode) && any ? TRUE : FALSE);
    if (m_btnOK.GetSafeHwnd())
        m_btnOK.EnableWindow(any ? TRUE : FALSE);
}

void CImageDlg::ShowPictures(const CString& listCode)
{
    ReadPaths();
    EnableButtons(listCode);
    if (m_paths.isEmpty()) {
        m_nSelection = -1;
        if (HasList())
            InvalidateRect(&kListRect, TRUE);
        return;
    }
    // Row 0 stands unless the loop finds m_strPicture. With A.BMP and B.GIF listed, a preset
    // "b.gif" selects row 1 and an unlisted name selects row 0.
    m_nSelection = 0;
    for (int i = 0; i < m_paths.size(); ++i) {
        if (SameText(m_paths.at(i), m_strPicture)) {
            m_nSelection = i;
            break;
        }
    }
    if (HasList()) {
        for (const QString& caption : m_list.Captions())
            m_listImg.AddString(CString(caption));
        m_listImg.SetCurSel(m_nSelection);
        InvalidateRect(&kListRect, TRUE);
    }
    // Called directly so that m_strPicture follows the selected row even when there is no list
    // window to report a change.
    OnSelchangePicture();
}

void CImageDlg::RefreshCategories()
{
    ++m_nRefreshes;
    // Category, detail group and picture are looked up again by their codes, so the choice
    // survives the refresh if it is still listed.
    OnSelchangeCategory();
}

void CImageDlg::OnSelchangeCategory()
{
    BeginRefill();
    // The combo's row overrides m_strCategory, so code that wants another category must set the
    // combo first, as OnReadFile does.
    if (CComboBox* pCategory = CategoryCombo()) {
        const int n = pCategory->GetCurSel();
        if (n >= 0 && n < m_categories.size())
            m_strCategory = CString(m_categories.at(n));
    }
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    m_list.ReadGroups(pProfiles, m_strCategory);
    CComboBox* pDetail = DetailCombo();
    // An undivided category is read as group 0 and leaves m_strDetail and m_nPrevDetail alone, so
    // the picture chosen by ShowPictures is kept.
    if (!m_list.HasGroups()) {
        if (pDetail)
            pDetail->ShowWindow(SW_HIDE);
        m_nGroup = 0;
        m_list.ReadEntries(pProfiles, 0);
        ShowPictures(m_strCategory);
        return;
    }
    const int nGroup = m_list.FindGroup(m_strDetail);
    if (pDetail) {
        pDetail->ShowWindow(SW_SHOW);
        pDetail->ResetContent();
        for (const QString& caption : m_list.GroupCaptions())
            pDetail->AddString(CString(caption));
        pDetail->SetCurSel(nGroup);
    }
    OnSelchangeDetail(nGroup);
}

void CImageDlg::OnSelchangeDetail()
{
    CComboBox* pDetail = DetailCombo();
    OnSelchangeDetail(pDetail ? pDetail->GetCurSel() : m_list.FindGroup(m_strDetail));
}

void CImageDlg::OnSelchangeDetail(int nGroup)
{
    BeginRefill();
    // Covers -1 from a combo without a selection as well as a number past the end.
    if (nGroup < 0 || nGroup >= m_list.GroupCodes().size())
        nGroup = 0;
    // m_nPrevDetail starts at -1, so the first fill of a divided category counts as a change: the
    // preset row is selected, then m_strPicture is emptied, and OnOK takes the key from the row.
    const bool changed = m_nPrevDetail != nGroup;
    m_nPrevDetail = nGroup;
    m_nGroup = m_list.HasGroups() ? nGroup : 0;
    if (m_list.HasGroups())
        m_strDetail = CString(m_list.GroupCodes().at(m_nGroup));
    m_list.ReadEntries(CProgramProfiles::Get(), m_nGroup);
    if (m_list.Keys().isEmpty()) {
        ShowPictures(m_list.ListCode());
        return;
    }
    ShowPictures(m_list.ListCode());
    // A new detail category leaves no picture chosen until a row is picked or OK is pressed.
    if (changed)
        m_strPicture.Empty();
}

void CImageDlg::OnSelchangePicture()
{
    if (HasList())
        m_nSelection = m_listImg.GetCurSel();
    // Without a valid row m_strPicture keeps its value, but the refill flag must still be cleared
    // or the user's next GIF would not play.
    if (m_nSelection < 0 || m_nSelection >= m_paths.size()) {
        m_bRefill = false;
        return;
    }
    m_strPicture = GetPicturePath(m_nSelection);
    // Only the open picker tells the user; the lists read without a window stay silent.
    if (GetSafeHwnd())
        CheckPicturePresent(m_strPicture);
    // The fade flag affects every thumbnail, so the whole list is repainted, and only when the
    // flag differs from the state last shown.
    if (m_bListFade != m_bFade) {
        m_bListFade = m_bFade;
        if (HasList())
            m_listImg.Invalidate();
    }
    if (!m_bRefill)
        PlaySelectedGif();
    m_bRefill = false;
}

void CImageDlg::PlaySelectedGif()
{
    const QString picture = m_strPicture;
    const qsizetype dot = picture.lastIndexOf(u'.');
    // Only the text after the last dot counts, in either case: "A.B.gif" plays, while a name
    // without a dot does not.
    if (dot < 0 || !SameText(picture.mid(dot + 1), QStringLiteral("GIF")))
        return;
    ++m_nGifPlays;
    if (!HasList() || m_nSelection < 0)
        return;
    CRect rc;
    m_listImg.GetItemRect(m_nSelection, &rc);
    m_listImg.PlayPreview(rc, m_strPicture);
}

void CImageDlg::OnOKButton()
{
    // The row is read afresh, because m_strPicture may be empty after a group change. A missing
    // row or picture leaves the dialog open.
    if (HasList())
        m_nSelection = m_listImg.GetCurSel();
    if (m_nSelection < 0 || m_nSelection >= m_paths.size())
        return;
    m_strPicture = GetPicturePath(m_nSelection);
    if (!CheckPicturePresent(m_strPicture))
        return;
    OnOK();
}

void CImageDlg::OnListDoubleClick() { OnOK(); }

void CImageDlg::OnOK()
{
    // A new detail category empties the picture field; the row still selected is the choice.
    if (m_strPicture.isEmpty()) {
        if (HasList())
            m_nSelection = m_listImg.GetCurSel();
        m_strPicture = GetPicturePath(m_nSelection);
    }
    CDialog::OnOK();
}

void CImageDlg::OnHelpButton()
{
    // The main window's help command opens the help file.
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessage(WM_COMMAND, ID_HELP_FILE, 0);
}

void CImageDlg::OnReadFile()
{
    CString path;
    std::intptr_t result = IDCANCEL;
    // A chooser placed in the seam replaces the file dialog entirely and supplies both the path
    // and the result.
    if (const FileChooserFn& chooser = Seam<FileChooser>::Get()) {
        result = chooser(path);
    } else {
        CImportDlg dlg(TRUE, CString(), CString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_ENABLETEMPLATE,
                       g_szPictureFilter, GetWidget());
        dlg.m_ofn.lpTemplateName = kPictureFileTemplate;
        dlg.m_ofn.nFilterIndex = 1;
        dlg.m_ofn.lpstrInitialDir = g_strLastPictureDir;
        dlg.m_nValue1 = 0;
        dlg.m_nView = 0;
        dlg.m_nValue3 = 0;
        result = dlg.DoModal();
        if (result == IDOK)
            path = dlg.GetPathName();
    }
    if (result != IDOK || path.isEmpty())
        return;
    g_strLastPictureDir = FolderOf(path);
    // Set before the refill so that ShowPictures finds the new entry and selects its row.
    m_strPicture = path;
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    if (!pProfiles)
        return;
    CComboBox* pCategory = CategoryCombo();
    for (int i = 0; i < m_categories.size(); ++i) {
        if (!IsImportCode(m_categories.at(i)))
            continue;
        // The combo has to move first, since OnSelchangeCategory copies the combo's row back into
        // m_strCategory.
        if (pCategory)
            pCategory->SetCurSel(i);
        m_strCategory = CString(m_categories.at(i));
        // The picture stays where it is; the list makes its thumbnail when it shows it.
        pProfiles->WriteCfgString(m_strCategory, path,
                             CString(QString(g_strImportDir) + QFileInfo(QString(path)).completeBaseName()));
        OnSelchangeCategory();
    }
}

void CImageDlg::OnRemove()
{
    // The button is enabled only for "Import", but this method is public, so the category is
    // checked here too.
    if (!IsImportCode(m_strCategory))
        return;
    if (HasList())
        m_nSelection = m_listImg.GetCurSel();
    const CString key = GetPicturePath(m_nSelection);
    if (key.isEmpty())
        return;
    CProgramProfiles* pProfiles = CProgramProfiles::Get();
    if (!pProfiles)
        return;
    // The entry goes with the thumbnail the list made for it; a value naming any other file
    // (the user's own picture among them) deletes nothing.
    CListImg::RemoveImportThumbnail(key);
    // The reload precedes the refresh because the refresh fills its lists from the profiles.
    pProfiles->ReloadProfiles();
    RefreshCategories();
}

void CImageDlg::OnPaint()
{
    // Constructing the paint DC validates the window; without it Windows would keep sending paint
    // messages.
    CPaintDC dc(this);
    PaintPickerBackground(this, &dc);
}

BOOL CImageDlg::OnEraseBkgnd(CDC* pDC)
{
    PaintPickerBackground(this, pDC);
    return TRUE;
}

HBRUSH CImageDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The helper's brush is used where it gives one; other controls get the framework's default.
    if (HBRUSH hBrush = OnCtlColorTransparent(pDC, nCtlColor))
        return hBrush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CImageDlg::OnDestroy()
{
    if (g_pImageDlg == this)
        g_pImageDlg = nullptr;
    CDialog::OnDestroy();
}
