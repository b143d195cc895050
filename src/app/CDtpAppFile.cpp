// The file-type table, the open and Save As dialogs and the older formats Save As offers.
#include "app/CDtpApp.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/DocumentExtensions.h"
#include "app/CSaveDlg.h"
#include "document/CDtpDocument.h"
#include "document/CurrentDocument.h"
#include "framework/commondlg/CFileDialog.h"
#include "framework/docview/CDocTemplate.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/ImageSaveFormats.h"
#include "resources/AppDialogs.h"

#include <QFileInfo>
#include <QWidget>

#include <iterator>

namespace {

constexpr UINT IDS_ALL_DOCUMENTS = 33153;
constexpr UINT IDS_OLDER_FORMAT_LABEL[3] = {62548, 62549, 62550};

// One row of the file-type table: the filter label, the current and the older extension
// (without dot) and the entry's place in the open dialog (0: not listed).
struct DocFileType {
    UINT nLabelID;
    const char16_t* ext;
    const char16_t* oldExt;
    // BuildOpenFilter uses this number directly as the entry to preselect, so the non-zero places
    // must run 1, 2, 3 and so on in table order. Row 11 has 0 and is skipped, which is why row 12
    // has place 11 and row 28 has place 27. A new or removed row means renumbering the rows after
    // it.
    int nOpenPosition;
};

// Indexed from 1 by the file-type index.
constexpr DocFileType kDocFileTypes[28] = {
    {33154, u"KVSX", u"KVS", 1},  {33155, u"KVGX", u"KVG", 2},  {33156, u"KVLX", u"KVL", 3},
    {33157, u"KVEX", u"KVE", 4},  {33158, u"KVCX", u"KVC", 5},  {33160, u"KVBX", u"KVB", 6},
    {33201, u"KVKX", u"KVK", 7},  {33202, u"KVTX", u"KVT", 8},  {33247, u"KVAX", u"KVA", 9},
    {33255, u"KVDX", u"KVD", 10}, {33257, u"KVIX", u"KVI", 0},  {33256, u"KVOX", u"KVO", 11},
    {33199, u"KVXX", u"KVX", 12}, {33273, u"KVNX", u"KVN", 13}, {62479, u"KVKX", u"KVK", 14},
    {62480, u"KVKX", u"KVK", 15}, {62481, u"KVKX", u"KVK", 16}, {62487, u"KVHX", u"KVH", 17},
    {33931, u"KVKX", u"KVK", 18}, {57593, u"KVBX", u"KVB", 19}, {57594, u"KVGX", u"KVG", 20},
    {57595, u"KVEX", u"KVE", 21}, {62551, u"KVRX", u"KVR", 22}, {62553, u"KVMX", u"KVM", 23},
    {62554, u"KVKX", u"KVK", 24}, {62704, u"KVSX", u"KVS", 25}, {62701, u"KVSX", u"KVS", 26},
    {62703, u"KVKX", u"KVK", 27},
};

// The extensions of the rows with a place in the open dialog, each once. KVIX is left out here,
// and KVI below, because their row has place 0. A new extension in the table has to be added to
// these two lists by hand.
const char16_t* const kAllCurrentPatterns =
    u"*.KVSX;*.KVGX;*.KVLX;*.KVEX;*.KVCX;*.KVBX;*.KVKX;*.KVTX;*.KVAX;*.KVDX;*.KVOX;*.KVXX;*.KVNX;*.KVHX;*.KVRX;*.KVMX";
const char16_t* const kAllOlderPatterns =
    u"*.KVS;*.KVG;*.KVL;*.KVE;*.KVC;*.KVB;*.KVK;*.KVT;*.KVA;*.KVD;*.KVO;*.KVX;*.KVN;*.KVH;*.KVR;*.KVM";

// The picture files the opener inserts instead of opening.
constexpr const char16_t* kPictureExtensions[] = {
    u".bmp", u".cal", u".cmp", u".eps", u".fxs", u".gif", u".ica", u".img", u".jpg",
    u".jpe", u".jpeg", u".jff", u".jtf", u".mac", u".msp", u".pcd", u".pct", u".pcx",
    u".png", u".psd", u".ras", u".tga", u".tif", u".tiff", u".wmf", u".wpg", u".emf",
};

CString Text(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// Turns the 1-based index into a table row. Index 0 gives null, so callers have to check before
// using the row.
const DocFileType* RowOf(int nKind)
{
    const int index = CDtpApp::GetFileTypeIndex(nKind);
    return index ? &kDocFileTypes[index - 1] : nullptr;
}

// Appends "label|pattern|". Each entry brings its own closing separator, so one more '|' after the
// last entry ends the whole filter.
void AddEntry(CString& filter, const QString& label, const QString& pattern)
{
    filter += label;
    filter += u'|';
    filter += pattern;
    filter += u'|';
}

// The folder of a chosen path, without its trailing separator.
CString FolderOf(const QString& path)
{
    // For "/a/b.KVS" this gives "/a". A file directly under the root has its slash at 0 and keeps
    // it, giving "/"; a bare name has no slash (-1) and gives an empty folder.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash > 0 ? CString(path.left(slash)) : CString(path.left(slash + 1));
}

QWidget* MainWidget()
{
    CWnd* pMain = AfxGetMainWnd();
    return pMain && pMain->GetSafeHwnd() ? pMain->GetWidget() : nullptr;
}

} // namespace

// ---- tables ----------------------------------------------------------------------------------------

std::vector<CDtpApp::DocFamily> CDtpApp::DocumentFamilies()
{
    std::vector<DocFamily> families;
    for (const CString& dotted : g_aNewDocExt) {
        // Drops the leading dot, since the table holds its extensions without one.
        const QString ext = QString(dotted).mid(1);
        // Several rows can share an extension: KVKX stands in row 7 and again from row 15 on. The
        // break after the first match gives each family the label of its earliest row, so the
        // table order matters here too.
        for (const DocFileType& row : kDocFileTypes) {
            if (QString::fromUtf16(row.ext).compare(ext, Qt::CaseInsensitive) != 0)
                continue;
            QString label = Text(row.nLabelID);
            const qsizetype open = label.indexOf(u'(');
            if (open >= 0)
                label = label.left(open);
            families.push_back({CString(ext), CString(QString::fromUtf16(row.oldExt)), CString(label.trimmed())});
            break;
        }
    }
    return families;
}

// Kinds 1 to 13 are their own index. Kind 14 has no row, so later kinds sit one lower (15 gives
// 14), except that 25 and 27 trade places: 25 gives 26, 26 gives 25 and 27 gives 24.
int CDtpApp::GetFileTypeIndex(int nKind)
{
    if (nKind >= 1 && nKind <= 13)
        return nKind;
    switch (nKind) {
    case 15: return 14;
    case 16: return 15;
    case 17: return 16;
    case 18: return 17;
    case 19: return 18;
    case 20: return 19;
    case 21: return 20;
    case 22: return 21;
    case 23: return 22;
    case 24: return 23;
    case 25: return 26;
    case 26: return 25;
    case 27: return 24;
    case 28: return 27;
    case 29: return 28;
    default: return 0;
    }
}

// Each higher level is offered for fewer kinds. Kind 9 gets none and kind 2 only level 1. Kind 5
// with option 2 and kind 16 with option 1 also keep only level 1; for kind 16 level 3 is already
// ruled out by its upper bound of 15.
BOOL CDtpApp::OffersOlderFormat(int nKind, int nLevel, int nKindOption)
{
    switch (nLevel) {
    case 1:
        return nKind >= 1 && nKind <= 23 && nKind != 9;
    case 2:
        if (nKind < 1 || nKind > 18 || nKind == 2 || nKind == 9)
            return FALSE;
        if (nKind == 5 && nKindOption == 2)
            return FALSE;
        return !(nKind == 16 && nKindOption == 1);
    case 3:
        if (nKind < 1 || nKind > 15 || nKind == 2 || nKind == 9)
            return FALSE;
        return !(nKind == 5 && nKindOption == 2);
    default:
        return FALSE;
    }
}

BOOL CDtpApp::OffersOlderFormat(int nKind, int nLevel)
{
    // Without a document the option counts as 0, so the exceptions that depend on the option don't
    // apply.
    const CDtpDocument* pDoc = GetCurrentDocument();
    return OffersOlderFormat(nKind, nLevel, pDoc ? pDoc->m_nKindOption : 0);
}

BOOL CDtpApp::IsPictureExtension(const CString& ext)
{
    // The list holds its extensions with the dot, so "png" doesn't match but ".PNG" does.
    for (const char16_t* picture : kPictureExtensions) {
        if (QString::compare(ext, QString::fromUtf16(picture), Qt::CaseInsensitive) == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL CDtpApp::IsDocumentExtension(const CString& ext)
{
    // Both tables are read with the same index and must each hold kDocExtCount entries.
    for (int i = 0; i < kDocExtCount; ++i) {
        if (QString::compare(ext, g_aNewDocExt[i], Qt::CaseInsensitive) == 0 ||
            QString::compare(ext, g_aOldDocExt[i], Qt::CaseInsensitive) == 0)
            return TRUE;
    }
    return FALSE;
}

CString CDtpApp::BuildOpenFilter(int nKind, DWORD* pnFilterIndex)
{
    CString filter;
    DWORD nIndex = 1;
    // A kind without a row (14) or with place 0 (11) gets only the entry for all documents, which
    // is then number 1.
    const DocFileType* pCurrent = RowOf(nKind);
    if (pCurrent && pCurrent->nOpenPosition != 0) {
        // The rows come in the order of their places.
        for (const DocFileType& row : kDocFileTypes) {
            if (row.nOpenPosition != 0)
                AddEntry(filter, Text(row.nLabelID), QStringLiteral("*.") + QString::fromUtf16(row.ext));
        }
        nIndex = DWORD(pCurrent->nOpenPosition);
    }
    AddEntry(filter, Text(IDS_ALL_DOCUMENTS),
             QString::fromUtf16(kAllCurrentPatterns) + u';' + QString::fromUtf16(kAllOlderPatterns));
    filter += u'|';
    if (pnFilterIndex)
        *pnFilterIndex = nIndex;
    return filter;
}

CString CDtpApp::BuildSaveAsFilter(int nKind, int nKindOption, std::vector<int>* pLevels, CString* pDefExt)
{
    CString filter;
    std::vector<int> levels;
    CString defExt(u"BMP");
    const DocFileType* pRow = RowOf(nKind);
    if (pRow && pRow->nOpenPosition != 0) {
        const QString ext = QString::fromUtf16(pRow->ext);
        const QString oldExt = QString::fromUtf16(pRow->oldExt);
        AddEntry(filter, Text(pRow->nLabelID), QStringLiteral("*.") + ext);
        levels.push_back(0);
        defExt = ext;
        // Every older level shares the one older extension, so the extension of a chosen name
        // can't tell the levels apart. The levels list does: kind 2 gives {0, 1}, kind 5 with
        // option 2 also {0, 1}, kind 1 gives {0, 1, 2, 3}.
        for (int nLevel = 1; nLevel <= 3; ++nLevel) {
            if (!OffersOlderFormat(nKind, nLevel, nKindOption))
                continue;
            AddEntry(filter, Text(IDS_OLDER_FORMAT_LABEL[nLevel - 1]) + oldExt, QStringLiteral("*.") + oldExt);
            levels.push_back(nLevel);
        }
    }
    // Picture entries add nothing to levels, so a filter entry past the end of that list is a
    // picture. For a kind without document entries the list stays empty and the default extension
    // stays BMP.
    for (int nRow = 0; nRow < ImageSaveFormats::kCount; ++nRow) {
        const QString name = ImageSaveFormats::GetName(nRow);
        AddEntry(filter, name, QStringLiteral("*.") + name);
    }
    filter += u'|';
    if (pLevels)
        *pLevels = levels;
    if (pDefExt)
        *pDefExt = defExt;
    return filter;
}

CDtpDocument* CDtpApp::GetCurrentDocument() const
{
    return FindCurrentDocument(this);
}

// ---- dialogs ---------------------------------------------------------------------------------------

BOOL CDtpApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    // Opening ignores the title, flags and template passed in, as PromptOpenFile sets up its own
    // dialog.
    if (bOpenFileDialog)
        return PromptOpenFile(fileName);
    return CWinApp::DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

BOOL CDtpApp::PromptOpenFile(CString& path)
{
    DWORD nIndex = 1;
    const CString filter = BuildOpenFilter(g_nDocType, &nIndex);
    // The name field shows the caller's text whole: a long name is never cut.
    CSaveDlg dialog(TRUE, CString(), path, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ENABLETEMPLATE, filter,
                    MainWidget());
    dialog.m_ofn.lpTemplateName = IDD_FILE_PREVIEW;
    dialog.m_ofn.nFilterIndex = nIndex;
    dialog.m_ofn.lpstrInitialDir = m_strProjectsDir;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    // The chosen file's folder becomes the starting folder of the next open or Save As dialog. A
    // cancel returns earlier and leaves both path and folder as they were.
    m_strProjectsDir = FolderOf(path);
    return TRUE;
}

BOOL CDtpApp::PromptSaveAs(CString& path)
{
    const CDtpDocument* pDoc = GetCurrentDocument();
    // Read once, so the filter and the extension added after the dialog belong to the same kind.
    const int nKind = g_nDocType;
    std::vector<int> levels;
    CString defExt;
    const CString filter = BuildSaveAsFilter(nKind, pDoc ? pDoc->m_nKindOption : 0, &levels, &defExt);

    // Only the file name of path is proposed; the starting folder comes from m_strProjectsDir, not
    // from path.
    CSaveDlg dialog(FALSE, defExt, CString(QFileInfo(path).fileName()),
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE, filter,
                    MainWidget());
    dialog.m_ofn.lpTemplateName = IDD_FILE_SAVEAS;
    dialog.SetDocumentEntries(levels);
    dialog.m_nOption = m_nSaveAsOption;
    dialog.m_ofn.lpstrInitialDir = m_strProjectsDir;
    if (dialog.DoModal() != IDOK)
        return FALSE;

    const int nLevel = dialog.m_nOldLevel;
    QString chosen = dialog.GetPathName();
    if (nLevel > 0) {
        // An older format keeps a document extension: a name typed with another one (a
        // picture's, say) gets the older extension, so the file opens as a document again.
        const QString name = QFileInfo(chosen).fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        const CString ext(dot >= 0 ? name.mid(dot) : QString());
        // The older extension is appended, not swapped in: for kind 1 "plan.bmp" becomes
        // "plan.bmp.KVS" and "plan" becomes "plan.KVS". Any document extension is kept, current
        // ones too, so "plan.KVSX" stays as typed even at an older level.
        if (!IsDocumentExtension(ext)) {
            const DocFileType* pRow = RowOf(nKind);
            chosen += u'.';
            chosen += QString::fromUtf16(pRow->oldExt);
        }
    }
    // Level, option and folder are stored only after OK, so a cancelled prompt keeps the values of
    // the last completed one. The option also presets the next Save As dialog.
    m_nSaveLevel = nLevel;
    m_nSaveAsOption = dialog.m_nOption;
    path = chosen;
    m_strProjectsDir = FolderOf(chosen);
    return TRUE;
}
