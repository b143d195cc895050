// The document's name list: its list files, loading, the chosen rows and the editor command.
#include "document/CDtpDocument.h"

#include "settings/PrintState.h"
#include "settings/ProgramFolders.h"
#include "settings/CUnicodeFile.h"
#include "document/ViewHints.h"
#include "framework/core/Seam.h"
#include "framework/commondlg/CFileDialog.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/except/CFileException.h"
#include "publishing/CNameListDlg.h"
#include "view/CDtpView.h"

#include <QSaveFile>

#include <algorithm>

namespace {

constexpr UINT IDS_CAPTIONS_CARD = 32876;
constexpr UINT IDS_CAPTIONS_OTHER = 33838;
constexpr UINT IDS_OPEN_LIST_TITLE = 33162;
constexpr UINT IDS_SAVE_LIST_TITLE = 33163;
constexpr UINT IDS_CANNOT_OPEN_FILE = 33205;
constexpr UINT IDS_BAD_LIST_FORMAT = 33235;
constexpr UINT IDS_FILE_READ_FAILED = 33241;

// An LST file has no way to write a double quote inside a field.
constexpr char16_t kQuoteInLstList[] =
    u"名單中有欄位含有雙引號 (\")，LST 檔案無法保存。\n請改存為 CSV 檔案。";
constexpr char16_t kListTooLarge[] = u"檔案太大，無法作為欄位代換檔案載入.";

constexpr char16_t kOpenFilter[] = u"NameList Files (*.LST)|*.LST|CSV Files (*.CSV)|*.CSV|All Files (*.*)|*.*||";
constexpr char16_t kSaveFilter[] =
    u"NameList Files (*.LST)|*.LST|NameList Files (*.CSV)|*.CSV|All Files (*.*)|*.*||";

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Greeting cards and invitations name recipients and senders.
CString DefaultCaptions(int nDocKind)
{
    return LoadText(nDocKind == CDtpDocument::kindGreetingCard || nDocKind == CDtpDocument::kindInvitation
                        ? IDS_CAPTIONS_CARD
                        : IDS_CAPTIONS_OTHER);
}

void ShowCannotOpen(const CString& path)
{
    CString message;
    message.Format(LoadText(IDS_CANNOT_OPEN_FILE), path);
    AfxMessageBox(message, MB_OK);
}

// The text of a list file; FALSE after the message when it cannot be read whole.
BOOL ReadListText(const CString& path, QString& text)
{
    // Open failures return at once because the file class has already shown a message. Of the
    // failures after that, a false answer from ReadAllText is reported as too large, while a
    // CFileException gets the read-failed text.
    CUnicodeFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return FALSE;   // the file class said so
    try {
        if (!file.ReadAllText(text, CDtpDocument::kMaxNameListFileBytes, NameList::kMaxLines)) {
            AfxMessageBox(CString(kListTooLarge), MB_OK);
            return FALSE;
        }
    } catch (const CFileException&) {
        AfxMessageBox(IDS_FILE_READ_FAILED, MB_OK);
        return FALSE;
    }
    return TRUE;
}

// Writes the list file through a file beside it renamed over it, so a failed write leaves
// an existing file as it was.
BOOL WriteListFile(const CString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // The order of the tests matters: write runs only on an opened file, and commit only after all
    // bytes were accepted. If an earlier step fails, the QSaveFile is destroyed uncommitted and
    // the target is not replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowCannotOpen(path);
        return FALSE;
    }
    return TRUE;
}

} // namespace

void CDtpDocument::ResetNameListColumns() { m_nameList.SetCaptions(DefaultCaptions(m_nDocKind)); }

CString CDtpDocument::FormatNameListHeader(BOOL bCsv) const
{
    return m_nameList.FormatHeader(bCsv ? NameList::Format::Csv : NameList::Format::Lst);
}

BOOL CDtpDocument::WriteNameListCsv(const CString& path)
{
    return WriteListFile(path, m_nameList.WriteFile(NameList::Format::Csv));
}

BOOL CDtpDocument::WriteNameListLst(const CString& path)
{
    // This test comes before the file is touched, so a refused list leaves whatever LST file is
    // already at the path as it was.
    if (m_nameList.HasQuotedText()) {
        AfxMessageBox(CString(kQuoteInLstList), MB_OK);
        return FALSE;
    }
    return WriteListFile(path, m_nameList.WriteFile(NameList::Format::Lst));
}

BOOL CDtpDocument::ReadNameListCsv(const CString& path, NameList& list)
{
    QString text;
    if (!ReadListText(path, text))
        return FALSE;
    // TooManyRows is the one result refused here; any other counts as read. The LST reader below
    // also refuses NotAList, with its own message.
    if (list.ReadText(text, NameList::Format::Csv) == NameList::ReadResult::TooManyRows) {
        AfxMessageBox(CString(kListTooLarge), MB_OK);
        return FALSE;
    }
    return TRUE;
}

BOOL CDtpDocument::ReadNameListLst(const CString& path, NameList& list)
{
    QString text;
    if (!ReadListText(path, text))
        return FALSE;
    switch (list.ReadText(text, NameList::Format::Lst)) {
    case NameList::ReadResult::NotAList:
        AfxMessageBox(IDS_BAD_LIST_FORMAT, MB_OK);
        return FALSE;
    case NameList::ReadResult::TooManyRows:
        AfxMessageBox(CString(kListTooLarge), MB_OK);
        return FALSE;
    case NameList::ReadResult::Read:
        break;
    }
    return TRUE;
}

BOOL CDtpDocument::ChooseNameListFile(BOOL bSave, CString& path)
{
    // An installed chooser replaces the dialog entirely: its answer and the path it fills in go
    // back to the caller unchanged.
    if (const NameListFileChooserFn& chooser = Seam<NameListFileChooser>::Get())
        return chooser(bSave, path);
    CView* pView = GetFirstDtpView();
    // The dialog gets a parent only when the first view has a live window; otherwise it opens
    // without one.
    QWidget* pParent = pView && pView->GetSafeHwnd() ? pView->GetQtWidget() : nullptr;
    const DWORD flags = bSave ? OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST : OFN_HIDEREADONLY;
    // CFileDialog takes TRUE for opening, hence the negated bSave. Saving proposes the last list
    // file, cut to 259 characters; opening starts with an empty name.
    CFileDialog dlg(!bSave, CString(u"LST"), bSave ? m_strNameListFile.Left(259) : CString(), flags,
                    CString(bSave ? kSaveFilter : kOpenFilter), pParent);
    dlg.m_ofn.lpstrInitialDir = g_strProgDir;
    dlg.m_ofn.lpstrTitle = LoadText(bSave ? IDS_SAVE_LIST_TITLE : IDS_OPEN_LIST_TITLE);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    path = dlg.GetPathName();
    // An empty path counts as a cancelled choice, so callers that get TRUE from the dialog always
    // have a name to work with.
    return !path.IsEmpty();
}

BOOL CDtpDocument::ReadNameList()
{
    CString path;
    if (!ChooseNameListFile(FALSE, path))
        return FALSE;
    return LoadNameListFile(path);
}

BOOL CDtpDocument::LoadNameListFile(const CString& path)
{
    // Read into a list of its own: a file that cannot be read leaves the current list.
    NameList list;
    // The default captions go in before reading, so the new list starts from the same captions
    // that ResetNameListColumns would give this kind of document.
    list.SetCaptions(DefaultCaptions(m_nDocKind));
    // The path alone selects the reader. Whatever FormatForPath does not class as CSV goes to the
    // LST reader, including files picked through the All Files filter.
    const BOOL bRead = NameList::FormatForPath(path) == NameList::Format::Csv ? ReadNameListCsv(path, list)
                                                                             : ReadNameListLst(path, list);
    if (!bRead)
        return FALSE;
    // List and file name change together, and only after a complete read. RefreshNameList must
    // follow, because the chosen rows still index the list just replaced.
    m_nameList = std::move(list);
    m_strNameListFile = path;
    RefreshNameList();
    return TRUE;
}

// Filters the rows against the current list, keeping their order and any duplicates. With three
// rows in the list, {2, 5, -1, 0, 2} becomes {2, 0, 2} and the count is 3. When nothing is left,
// the pointer stays null and the count is 0.
void CDtpDocument::SetChosenRows(const std::vector<int>& rows)
{
    std::vector<int> kept;
    for (int r : rows)
        if (r >= 0 && r < m_nameList.GetRowCount())
            kept.push_back(r);
    // The document owns this array. The old one can go now because the filtered rows are already
    // held in kept.
    delete[] m_pChosenRows;
    m_pChosenRows = nullptr;
    m_nChosenRowCount = int(kept.size());
    if (!kept.empty()) {
        m_pChosenRows = new int[kept.size()];
        std::copy(kept.begin(), kept.end(), m_pChosenRows);
    }
}

void CDtpDocument::ChooseEveryNameListRow()
{
    std::vector<int> rows(size_t(m_nameList.GetRowCount()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = int(i);
    SetChosenRows(rows);
}

int CDtpDocument::GetChosenRow(int nIndex) const
{
    // Both the index and the stored row are checked: the list may have shrunk since the rows were
    // chosen, and a row beyond its end must come back as -1 rather than be used.
    if (nIndex < 0 || nIndex >= m_nChosenRowCount || !m_pChosenRows)
        return -1;
    const int row = m_pChosenRows[nIndex];
    return row >= 0 && row < m_nameList.GetRowCount() ? row : -1;
}

void CDtpDocument::RefreshNameList()
{
    // Rows and current row are reset before texts and pictures are redone, so these steps do not
    // start from positions in a former list. Any narrower choice of rows is lost here.
    ChooseEveryNameListRow();
    g_nNameListRow = 0;
    ReformatTexts(GetFirstDtpView());
    ReloadPictures();
    UpdateAllViews(nullptr, VIEWHINT_ALL);
}

void CDtpDocument::OnLoadNameList() { ReadNameList(); }

void CDtpDocument::OnEditNameList()
{
    // A list without column tokens gets the default captions before the dialog opens; a list that
    // has columns keeps its own.
    if (m_nameList.m_columnTokens.empty())
        ResetNameListColumns();
    CView* pView = GetFirstDtpView();
    CNameListDlg dlg(this, pView && pView->GetSafeHwnd() ? pView : nullptr);
    // The dialog's answer is not looked at: the refresh follows a cancel as well, and every row is
    // chosen again afterwards.
    dlg.DoModal();
    RefreshNameList();
}
