/*
 * Edits the document's name list through one set of fields: a row goes from the list into member
 * strings and on into the edits, and takes the same way back when it is stored. The row chooser's
 * item index doubles as the row index in the list, so both have to change together. While
 * m_bNewRow is set, the fields hold a row that is not in the list yet. New, opened and imported
 * lists go through SetUpFromList, which refills the chooser and picks the mode. The preview
 * picture is loaded from the path during painting.
 */
#include "publishing/CNameListDlg.h"

#include "settings/PictureFileTypes.h"
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "document/TextConversion.h"
#include "framework/core/Seam.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/menu/MenuConst.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "resources/NameListDialogs.h"
#include "view/CDtpView.h"

#include <QCoreApplication>
#include <QLibrary>

IMPLEMENT_DYNAMIC(CNameListDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CNameListDlg, CBaseDlg)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(IDC_NL_ROWS, &CNameListDlg::OnRowSelChange)
    ON_BN_CLICKED(IDC_NL_ADD, &CNameListDlg::OnAddRow)
    ON_BN_CLICKED(IDC_NL_UPDATE, &CNameListDlg::OnUpdateRow)
    ON_BN_CLICKED(IDC_NL_DELETE, &CNameListDlg::OnDeleteRow)
    ON_BN_CLICKED(IDC_NL_NEW_FILE, &CNameListDlg::OnNewFile)
    ON_BN_CLICKED(IDC_NL_OPEN, &CNameListDlg::OnOpenFile)
    ON_BN_CLICKED(IDC_NL_SAVE, &CNameListDlg::OnSave)
    ON_BN_CLICKED(IDC_NL_BROWSE, &CNameListDlg::OnBrowsePicture)
    ON_BN_CLICKED(IDC_NL_PREVIEW_CHECK, &CNameListDlg::OnPreviewCheck)
    ON_BN_CLICKED(IDC_NL_ADDRESS_BOOK, &CNameListDlg::OnAddressBook)
    ON_COMMAND(CNameListDlg::ID_IMPORT_OUTLOOK, &CNameListDlg::OnImportOutlook)
    ON_COMMAND(CNameListDlg::ID_IMPORT_OUTLOOK_EXPRESS, &CNameListDlg::OnImportOutlookExpress)
END_MESSAGE_MAP()

namespace {

// The address book's texts are converted into at most this many characters.
constexpr int kMaxImportedText = 259;

// The module's text in the ANSI code page; empty when it does not fit.
CString ImportedText(const char* psz)
{
    if (!psz)
        return CString();
    // One element more than the limit leaves room for the terminating zero, so 259 characters
    // still fit.
    WCHAR wide[kMaxImportedText + 1] = {};
    if (!AnsiToWide(psz, wide, kMaxImportedText + 1))
        return CString();
    return CString(QString::fromUtf16(wide));
}

} // namespace

CNameListDlg::CNameListDlg(CDtpDocument* pDoc, CWnd* pParent) : CBaseDlg(IDD_NAME_LIST, pParent), m_pDoc(pDoc)
{
    // The template is registered once; later dialogs find it already there.
    if (!DialogTemplate::Find(IDD_NAME_LIST))
        RegisterNameListDialogs();
}

CNameListDlg::~CNameListDlg()
{
    delete m_pPreviewImage;
    m_pPreviewImage = nullptr;
}

// Runs in both directions for UpdateData. Each length check must directly follow the exchange of
// its own edit, because a failed check puts the focus on the control exchanged last. The loops
// count on consecutive control ids: the extra fields are IDC_NL_EXTRA_FIRST + 0 to + 4, the
// captions IDC_NL_CAPTION_FIRST + 0 to + 5.
void CNameListDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NL_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, kMaxField);
    for (int i = 0; i < 5; ++i) {
        DDX_Text(pDX, int(IDC_NL_EXTRA_FIRST) + i, m_strExtra[i]);
        DDV_MaxChars(pDX, m_strExtra[i], kMaxField);
    }
    for (int i = 0; i < 6; ++i)
        DDX_Text(pDX, int(IDC_NL_CAPTION_FIRST) + i, m_strCaption[i]);
    DDX_Text(pDX, IDC_NL_PICTURE_PATH, m_strPicturePath);
    DDX_Check(pDX, IDC_NL_PREVIEW_CHECK, m_bPreview);
}

// ---- setting up ----------------------------------------------------------------------------------

BOOL CNameListDlg::OnInitDialog()
{
    CBaseDlg::OnInitDialog();
    CenterWindow();
    SetUpFromList();
    return FALSE;   // the focus was placed
}

// Can run again at any time while the dialog is open, so the one-time work (subclassing, buttons,
// menu) is guarded and the rest starts afresh from the document's list. It ends either on the
// first row or, for an empty list, in new-row mode.
void CNameListDlg::SetUpFromList()
{
    if (!m_pDoc)
        return;
    // A list without column tokens has no captions to show, so the caption edits keep their
    // present texts.
    if (!m_pDoc->m_nameList.m_columnTokens.empty())
        CaptionsToControls();
    // A control may be subclassed only once; a window handle shows that an earlier run did it.
    if (!m_groupText.GetSafeHwnd())
        m_groupText.SubclassDlgItem(IDC_NL_GROUP_TEXT, this);
    if (!m_groupPicture.GetSafeHwnd())
        m_groupPicture.SubclassDlgItem(IDC_NL_GROUP_PICTURE, this);
    if (!m_comboRows.GetSafeHwnd())
        m_comboRows.SubclassDlgItem(IDC_NL_ROWS, this);
    if (!m_bControlsMade) {
        m_bControlsMade = true;
        MakeTemplateButton(IDC_NL_BROWSE, m_btnBrowse);
        MakeTemplateButton(IDC_NL_ADDRESS_BOOK, m_btnAddressBook);
        MakeTemplateButton(IDOK, m_btnExit);
        MakeTemplateButton(IDC_NL_ADD, m_btnAdd);
        MakeTemplateButton(IDC_NL_DELETE, m_btnDelete);
        MakeTemplateButton(IDC_NL_UPDATE, m_btnUpdate);
        MakeTemplateButton(IDC_NL_SAVE, m_btnSave);
        MakeTemplateButton(IDC_NL_OPEN, m_btnOpen);
        MakeTemplateButton(IDC_NL_NEW_FILE, m_btnNew);
        m_menuAddressBook.CreatePopupMenu();
        m_menuAddressBook.AppendMenu(MF_STRING, ID_IMPORT_OUTLOOK, CString(u"Outlook"));
        m_menuAddressBook.AppendMenu(MF_STRING, ID_IMPORT_OUTLOOK_EXPRESS, CString(u"OutlookExpress"));
    }

    // Any pending new row is forgotten here; EnterNewRowMode sets the flag again if the list turns
    // out to be empty.
    m_bNewRow = 0;
    m_comboRows.ResetContent();
    const NameList& list = m_pDoc->m_nameList;
    if (list.GetRowCount() == 0) {
        EnterNewRowMode();
    } else {
        if (CWnd* pName = GetDlgItem(IDC_NL_NAME))
            pName->ShowWindow(SW_HIDE);
        m_comboRows.ShowWindow(SW_SHOW);
        // Items are added in row order because SelectedRow takes the chooser's index as the list's
        // row.
        for (int r = 0; r < list.GetRowCount(); ++r)
            m_comboRows.AddString(list.GetValue(r, 0));
        // A selection made from code is followed by a direct call of the handler, which is what
        // fills the fields.
        m_comboRows.SetCurSel(0);
        OnRowSelChange();
    }

    // Greeting cards and invitations get no picture per row, so the path, browse and preview
    // controls are disabled; business cards lose the address-book button instead.
    const int kind = m_pDoc->m_nDocKind;
    if (kind == CDtpDocument::kindGreetingCard || kind == CDtpDocument::kindInvitation) {
        for (UINT id : {IDC_NL_PICTURE_PATH, IDC_NL_BROWSE, IDC_NL_PREVIEW_CHECK})
            if (CWnd* p = GetDlgItem(int(id)))
                p->EnableWindow(FALSE);
    } else if (kind == CDtpDocument::kindBusinessCard) {
        if (m_btnAddressBook.GetSafeHwnd())
            m_btnAddressBook.ShowWindow(SW_HIDE);
    }
    // Without the address-book module the button would do nothing: it is grey instead.
    if (m_btnAddressBook.GetSafeHwnd())
        m_btnAddressBook.EnableWindow(HasAddressBookModule());
}

// Finds out by loading the library and releasing it at once. A resolver set in the seam counts as
// present, and the disk is not touched.
BOOL CNameListDlg::HasAddressBookModule()
{
    if (Seam<MailBook>::Get())
        return TRUE;
    QLibrary module(QString(g_strProgDir) + QStringLiteral("MailBook"));
    if (!module.load())
        return FALSE;
    module.unload();
    return TRUE;
}

void CNameListDlg::CaptionsToControls()
{
    for (int i = 0; i < 6; ++i)
        m_strCaption[i] = m_pDoc->m_nameList.GetCaption(i);
    for (int i = 0; i < 6; ++i)
        SetDlgItemText(int(IDC_NL_CAPTION_FIRST) + i, m_strCaption[i]);
}

// Works from m_strCaption, so ReadFields or ShowFields must have brought the typed captions into
// it first.
void CNameListDlg::ControlsToCaptions()
{
    for (int i = 0; i < 6; ++i)
        if (!m_strCaption[i].IsEmpty())
            m_pDoc->m_nameList.SetCaption(i, m_strCaption[i]);
}

// Only the fields and the visible control change here. The list gets no row until StoreFields
// finds a name, so leaving this mode needs no undoing in the document.
void CNameListDlg::EnterNewRowMode()
{
    m_bNewRow = 1;
    m_strName.Empty();
    for (CString& extra : m_strExtra)
        extra.Empty();
    m_strPicturePath.Empty();
    // Must follow the emptying above, since it copies the member strings into the edits.
    ShowFields();
    m_comboRows.ShowWindow(SW_HIDE);
    if (CWnd* pName = GetDlgItem(IDC_NL_NAME)) {
        pName->ShowWindow(SW_SHOW);
        pName->SetFocus();
    }
}

// ---- rows ----------------------------------------------------------------------------------------

int CNameListDlg::SelectedRow() const
{
    const int sel = m_comboRows.GetSafeHwnd() ? m_comboRows.GetCurSel() : -1;
    // An index past the end of the list also gives -1, so callers can use the result as a row
    // number after one check for a negative value.
    return sel >= 0 && sel < m_pDoc->m_nameList.GetRowCount() ? sel : -1;
}

// UpdateData(FALSE) writes the captions along with the row. Reading their edits first makes it
// write back what the user typed; without that, captions not yet stored would be replaced by older
// text.
void CNameListDlg::ShowFields()
{
    // The captions keep what is typed in them; the fields show the row.
    for (int i = 0; i < 6; ++i)
        m_strCaption[i] = GetDlgItemText(int(IDC_NL_CAPTION_FIRST) + i);
    UpdateData(FALSE);
}

BOOL CNameListDlg::ReadFields() { return UpdateData(TRUE); }

void CNameListDlg::OnRowSelChange()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const NameList& list = m_pDoc->m_nameList;
    m_strName = list.GetValue(row, 0);
    // Column 0 is the name, so the extra fields are shifted by one: m_strExtra[0] shows column 1
    // and m_strExtra[4] shows column 5.
    for (int i = 0; i < 5; ++i)
        m_strExtra[i] = list.GetValue(row, i + 1);
    m_strPicturePath = list.GetPicture(row);
    RepaintPreview();
    ShowFields();
}

void CNameListDlg::OnUpdateRow() { StoreFields(); }

// Everything is read and length-checked before the list is touched, so a FALSE result leaves both
// rows and captions in the document as they were.
BOOL CNameListDlg::StoreFields()
{
    if (!ReadFields())
        return FALSE;
    // Captions typed are kept whatever happens to the row; an empty one leaves its token.
    ControlsToCaptions();
    NameList& list = m_pDoc->m_nameList;
    std::vector<CString> extras(std::begin(m_strExtra), std::end(m_strExtra));
    // A pending row is appended to the chooser and the list alike, which ends new-row mode.
    // Without a name its other fields are discarded too, and SetUpFromList goes back to the first
    // row, or to a blank new row when the list is empty.
    if (m_bNewRow) {
        if (m_strName.IsEmpty()) {
            // An unnamed new row is dropped.
            SetUpFromList();
        } else {
            const int index = m_comboRows.AddString(m_strName);
            m_comboRows.SetCurSel(index);
            list.AddRow(m_strName, extras, m_strPicturePath);
            m_comboRows.ShowWindow(SW_SHOW);
            if (CWnd* pName = GetDlgItem(IDC_NL_NAME))
                pName->ShowWindow(SW_HIDE);
            m_bNewRow = 0;
        }
    } else if (const int row = SelectedRow(); row >= 0) {
        list.SetRow(row, m_strName, extras, m_strPicturePath);
        // The chooser shows the name as it now is.
        m_comboRows.DeleteString(UINT(row));
        // The item's text is changed by deleting and reinserting it at the same index, which keeps
        // chooser and list in step. Deleting the selected item clears the selection, so it has to
        // be set again.
        m_comboRows.InsertString(row, m_strName);
        m_comboRows.SetCurSel(row);
    }
    RepaintPreview();
    return TRUE;
}

void CNameListDlg::OnAddRow()
{
    OnUpdateRow();
    EnterNewRowMode();
}

void CNameListDlg::OnDeleteRow()
{
    // A pending row exists only in the fields, so deleting it just means showing the list again.
    if (m_bNewRow) {
        SetUpFromList();
        return;
    }
    const int row = SelectedRow();
    if (row < 0 || m_comboRows.GetCount() == 0)
        return;
    m_comboRows.DeleteString(UINT(row));
    m_pDoc->m_nameList.RemoveRow(row);
    const int left = m_comboRows.GetCount();
    if (left == 0) {
        EnterNewRowMode();
        return;
    }
    // The following row moves up into the gap and is selected. Of three rows, deleting row 0
    // leaves 2 and selects 0, while deleting row 2 fails 2 < 2 and selects row 1, the new last
    // one.
    m_comboRows.SetCurSel(row < left ? row : left - 1);
    OnRowSelChange();
}

// Leaving with OK stores the row on show in the document; it writes no list file.
void CNameListDlg::OnOK()
{
    // A field too long keeps the editor open with that field in focus.
    if (StoreFields())
        EndDialog(IDOK);
}

// ---- files ---------------------------------------------------------------------------------------

void CNameListDlg::OnNewFile()
{
    m_pDoc->ClearNameList();
    SetUpFromList();
}

void CNameListDlg::OnOpenFile()
{
    // When nothing was read, the dialog keeps its row and any text not yet stored.
    if (m_pDoc->ReadNameList())
        SetUpFromList();
}

void CNameListDlg::OnSave()
{
    // The file is written from the document's list, so the fields must be stored there first. This
    // happens even if the file chooser is then cancelled.
    if (!StoreFields())
        return;
    CString path;
    if (!m_pDoc->ChooseNameListFile(TRUE, path))
        return;
    // The chosen path decides the format: CSV for paths recognised as such, LST for everything
    // else.
    const BOOL bWritten = NameList::FormatForPath(path) == NameList::Format::Csv ? m_pDoc->WriteNameListCsv(path)
                                                                                : m_pDoc->WriteNameListLst(path);
    // The path becomes the list's file only after a successful write, so a failed save keeps the
    // former one.
    if (bWritten)
        m_pDoc->m_strNameListFile = path;
}

// ---- picture -------------------------------------------------------------------------------------

void CNameListDlg::OnBrowsePicture()
{
    // Reads the edits first, because ShowFields below writes every field back and would otherwise
    // wipe out text typed since the last read.
    if (!ReadFields())
        return;
    CDtpView* pView = m_pDoc->GetFirstDtpView();
    std::vector<CString> paths;
    if (!pView || pView->ChoosePictureFiles(0, FALSE, paths) != IDOK || paths.empty())
        return;
    const CString& path = paths.front();
    // Either kind of separator may come last, so the later one counts. For "a/b/c.png" it is at 3,
    // and Left(4) gives "a/b/" with its separator kept.
    const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
    if (slash >= 0)
        g_strLastPictureDir = path.Left(slash + 1);
    // The path is only in the field so far; StoreFields puts it into the row.
    m_strPicturePath = path;
    RepaintPreview();
    ShowFields();
}

void CNameListDlg::OnPreviewCheck()
{
    ReadFields();
    RepaintPreview();
}

CRect CNameListDlg::GetPreviewRect() const
{
    CRect rect;
    if (CWnd* pArea = GetDlgItem(IDC_NL_PREVIEW_AREA)) {
        pArea->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    return rect;
}

// Only marks the area as needing paint; the picture is loaded when OnPaint runs. No erase is
// requested, as PaintPreview fills the area itself.
void CNameListDlg::RepaintPreview()
{
    if (!GetSafeHwnd())
        return;
    const CRect area = GetPreviewRect();
    InvalidateRect(&area, FALSE);
}

void CNameListDlg::PaintPreview(CDC* pDC)
{
    CRect area = GetPreviewRect();
    if (area.IsRectEmpty())
        return;
    // One pixel on each side is left alone, so the fill does not cover the control's edge.
    area.DeflateRect(1, 1);
    pDC->FillSolidRect(&area, RGB(255, 255, 255));
    if (!m_bPreview)
        return;
    // The picture is loaded anew at each paint, so the old one is released first. The pointer is
    // cleared at once because the returns below leave without a new picture.
    delete m_pPreviewImage;
    m_pPreviewImage = nullptr;
    if (CString(m_strPicturePath).Trim().IsEmpty())
        return;
    // The picture object gets a rectangle of the area's size at the origin; the real position is
    // passed to DrawPicture.
    CRect inside(0, 0, area.Width(), area.Height());
    auto* pImage = new CDrawImage(inside, FALSE, 0);
    pImage->m_strFileName = m_strPicturePath;
    BOOL bLoaded = FALSE;
    try {
        bLoaded = pImage->ReloadSource();
    } catch (...) {
        bLoaded = FALSE;   // a picture the decoder chokes on counts as unreadable
    }
    CImage* pSource = pImage->GetSource();
    if (!bLoaded || !pSource || !pSource->IsLoaded()) {
        delete pImage;
        // An unreadable picture: the path goes (stored as empty by the next update).
        m_strPicturePath.Empty();
        SetDlgItemText(IDC_NL_PICTURE_PATH, m_strPicturePath);
        return;
    }
    // From here the member owns the picture, until the next paint, OnDestroy or the destructor
    // deletes it.
    m_pPreviewImage = pImage;
    m_pPreviewImage->DrawPicture(pDC, area, FALSE, FALSE, nullptr);
}

// The base class paints first so that the preview ends up on top. A client DC is not clipped to
// the update region, so the preview is redrawn whole even if only another part of the dialog was
// uncovered.
void CNameListDlg::OnPaint()
{
    CBaseDlg::OnPaint();
    CClientDC dc(this);
    PaintPreview(&dc);
}

// Reports the background as erased, which keeps the default erase from running.
BOOL CNameListDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CNameListDlg::OnDestroy()
{
    delete m_pPreviewImage;
    // Cleared because the destructor deletes the same pointer later; deleting null does nothing.
    m_pPreviewImage = nullptr;
    if (m_menuAddressBook.GetSafeHmenu())
        m_menuAddressBook.DestroyMenu();
    CBaseDlg::OnDestroy();
}

// ---- address books -------------------------------------------------------------------------------

void CNameListDlg::OnAddressBook()
{
    if (!m_btnAddressBook.GetSafeHwnd() || !m_menuAddressBook.GetSafeHmenu())
        return;
    CRect rect;
    m_btnAddressBook.GetWindowRect(&rect);
    // The menu opens at the button's top right corner, in screen coordinates as TrackPopupMenu
    // expects.
    m_menuAddressBook.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rect.right, rect.top, this);
}

void CNameListDlg::OnImportOutlook() { ImportAddressBook("GetOutlookAddress"); }

void CNameListDlg::OnImportOutlookExpress() { ImportAddressBook("GetOutlookExpressAddress"); }

// Replaces the whole list rather than adding to it. The export is looked up first, so a missing
// module or export returns before the present list is cleared.
BOOL CNameListDlg::ImportAddressBook(const char* pszExport)
{
    CWaitCursor wait;
    // With a resolver from the seam this object is never loaded, so the isLoaded checks below skip
    // the unload.
    QLibrary module;
    MailBookExportFn pExport = nullptr;
    if (const MailBookResolverFn& resolve = Seam<MailBook>::Get()) {
        pExport = resolve(pszExport);
    } else {
        module.setFileName(QString(g_strProgDir) + QStringLiteral("MailBook"));
        if (module.load())
            pExport = reinterpret_cast<MailBookExportFn>(module.resolve(pszExport));
    }
    if (!pExport) {
        if (module.isLoaded())
            module.unload();
        return FALSE;
    }
    const MailBookList* pList = pExport();
    // Clears the list even if the export returned null or no entries; the editor then stays in
    // new-row mode.
    OnNewFile();
    NameList& list = m_pDoc->m_nameList;
    if (pList && pList->ppEntries) {
        for (std::uint32_t i = 0; i < pList->nCount; ++i) {
            const MailBookEntry* pEntry = pList->ppEntries[i];
            if (!pEntry)
                continue;
            const CString name = ImportedText(pEntry->pszName);
            const CString address = ImportedText(pEntry->pszAddress);
            // Each entry goes into the chooser and the list together to keep their indexes equal.
            // The address becomes the first extra column, and the picture path stays empty.
            m_comboRows.AddString(name);
            list.AddRow(name, {address}, CString());
        }
    }
    // The entries' strings belong to the module, so it may be released only after the loop has
    // copied them.
    if (module.isLoaded())
        module.unload();
    // OnNewFile left the dialog waiting for a new row; with rows imported, it switches to showing
    // the first one.
    if (list.GetRowCount() > 0) {
        m_bNewRow = 0;
        m_comboRows.SetCurSel(0);
        OnRowSelChange();
        m_comboRows.ShowWindow(SW_SHOW);
        if (CWnd* pName = GetDlgItem(IDC_NL_NAME))
            pName->ShowWindow(SW_HIDE);
    }
    return TRUE;
}
