/*
 * Holds a document's pages, page measures, kind and diary password, and moves them between memory
 * and the "Contents" of a compound file. Opening a path reads it into a scratch document first;
 * only after a complete read does TakeContentsFrom move the pages, items and root storage into
 * this one, so a failed open leaves the current contents alone. SerializeStore and SerializeLoad
 * must agree field by field, with the save level choosing the version written and the version word
 * choosing what is read. Commands the message map does not handle go on to a list of separate
 * targets. Scratch documents keep away from the main window and the import folder.
 */
#include "document/CDtpDocument.h"
#include "publishing/CWebPrintSnapshot.h"

#include "document/DocumentUserFolder.h"
#include "framework/core/Seam.h"
#include "settings/ProgramFolders.h"
#include "document/COpenedDocumentCheck.h"
#include "settings/CProgramProfiles.h"
#include "settings/CSaveAsPrompt.h"
#include "document/CDlgPassword.h"
#include "document/CDrawGroup.h"
#include "document/CDrawRect.h"
#include "document/CDtpPage.h"
#include "document/DiaryNode.h"
#include "document/DocumentCommandTargets.h"
#include "document/FolderFunctions.h"
#include "document/CNewerVersionException.h"
#include "document/SerializeDocString.h"
#include "framework/archive/CArchive.h"
#include "framework/crypto/PasswordDigest.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/except/CArchiveException.h"
#include "framework/except/CException.h"
#include "framework/except/CFileException.h"
#include "framework/except/CMemoryException.h"
#include "framework/except/COleException.h"
#include "framework/file/CMemFile.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/profile/ProfileFile.h"
#include "framework/storage/CStorage.h"
#include "framework/storage/StorageErrors.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/MessageMap.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "view/CPageControlDlg.h"
#include "document/MainFrameMessages.h"
#include "pictures/CDrawImage.h"
#include "pictures/PictureDecodeBudget.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <set>

IMPLEMENT_DYNCREATE(CDtpDocument, COleDocument)

BEGIN_MESSAGE_MAP(CDtpDocument, COleDocument)
    ON_COMMAND(ID_FILE_SAVE, &CDtpDocument::OnFileSave)
    ON_COMMAND(CDtpDocument::kCmdSaveAlso, &CDtpDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDtpDocument::OnFileSaveAs)
    ON_COMMAND(ID_FILE_CLOSE, &CDtpDocument::OnFileClose)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CDtpDocument::OnUpdateFileSave)
    ON_UPDATE_COMMAND_UI(CDtpDocument::kCmdSaveAlso, &CDtpDocument::OnUpdateFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CDtpDocument::OnUpdateFileSaveAs)
    ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, &CDtpDocument::OnUpdateFileClose)
    // pages
    ON_COMMAND(32897, &CDtpDocument::OnAddPageAtEnd)
    ON_COMMAND(32941, &CDtpDocument::OnInsertPageAfter)
    ON_COMMAND(32898, &CDtpDocument::OnDeletePage)
    ON_UPDATE_COMMAND_UI(32897, &CDtpDocument::OnUpdateAddPageAtEnd)
    ON_UPDATE_COMMAND_UI(32941, &CDtpDocument::OnUpdateInsertPageAfter)
    ON_UPDATE_COMMAND_UI(32898, &CDtpDocument::OnUpdateDeletePage)
    // layout
    ON_COMMAND(33261, &CDtpDocument::OnDocumentSize)
    ON_COMMAND(32934, &CDtpDocument::OnToggleCopyPage)
    ON_COMMAND(32927, &CDtpDocument::OnPageControl)
    ON_COMMAND(32827, &CDtpDocument::OnSetTimetable)
    ON_COMMAND(32951, &CDtpDocument::OnRefreshCalendar)
    ON_UPDATE_COMMAND_UI(32826, &CDtpDocument::OnUpdatePaperStyle)
    ON_UPDATE_COMMAND_UI(33261, &CDtpDocument::OnUpdateDocumentSize)
    ON_UPDATE_COMMAND_UI(32934, &CDtpDocument::OnUpdateToggleCopyPage)
    ON_UPDATE_COMMAND_UI(32927, &CDtpDocument::OnUpdatePageControl)
    ON_UPDATE_COMMAND_UI(32827, &CDtpDocument::OnUpdateSetTimetable)
    ON_UPDATE_COMMAND_UI(32806, &CDtpDocument::OnUpdateChangeYearMonth)
    ON_UPDATE_COMMAND_UI(1027, &CDtpDocument::OnUpdateChangeYearMonth)
    ON_UPDATE_COMMAND_UI(32951, &CDtpDocument::OnUpdateRefreshCalendar)
    // name list, e-diary and book exports: their commands come with their own parts
    // name list: load a list file, edit the list
    ON_COMMAND(32816, &CDtpDocument::OnLoadNameList)
    ON_COMMAND(32818, &CDtpDocument::OnEditNameList)
    ON_UPDATE_COMMAND_UI(32816, &CDtpDocument::OnUpdateNameList)
    ON_UPDATE_COMMAND_UI(32818, &CDtpDocument::OnUpdateNameList)
    // e-diary: a new entry, its properties, the entry list, the password
    ON_COMMAND(32928, &CDtpDocument::OnNewDiary)
    ON_COMMAND(32929, &CDtpDocument::OnDiaryProperties)
    ON_COMMAND(32903, &CDtpDocument::OnDiaryList)
    ON_COMMAND(32905, &CDtpDocument::OnDiaryPassword)
    ON_UPDATE_COMMAND_UI(32928, &CDtpDocument::OnUpdateNewDiary)
    ON_UPDATE_COMMAND_UI(32929, &CDtpDocument::OnUpdateNewDiary)
    ON_UPDATE_COMMAND_UI(32903, &CDtpDocument::OnUpdateDiaryList)
    ON_UPDATE_COMMAND_UI(32905, &CDtpDocument::OnUpdateDiaryList)
    ON_UPDATE_COMMAND_UI(33955, &CDtpDocument::OnUpdateBookExport)
    ON_UPDATE_COMMAND_UI(33958, &CDtpDocument::OnUpdateBookExport)
    // The label-sheet dialog, the exports, mail, slideshow and web-print reader are bound in
    // publishing (PublishingCommands), the year-and-month change in text (CalendarCommands).
END_MESSAGE_MAP()

namespace {

constexpr UINT IDS_NEW_DOCUMENT_FAILED = 33151;
constexpr UINT IDS_BAD_FILE_VERSION = 33200;
constexpr UINT IDS_FILE_MISSING = 33105;
constexpr UINT IDS_BAD_FILE_FORMAT = 33108;
constexpr UINT IDS_NO_MEMORY_OPEN_PICTURE = 33245;

// The stored password: marker, iterations, salt and digest in hexadecimal.
constexpr char16_t kDigestMarker[] = u"$pbkdf2-sha256$";
constexpr int kDefaultIterations = 210'000;
// A file never asks for more work than the program itself spends on a password.
constexpr int kMaxStoredIterations = kDefaultIterations;

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Gives every object of the list, and every member of its groups, the document pDoc.
void SetObjectsDocument(CObList& list, CDtpDocument* pDoc)
{
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(list.GetNext(pos));
        pObj->m_pDocument = pDoc;
        // Groups can hold groups, so the call goes down through each level of members.
        if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj))
            SetObjectsDocument(pGroup->m_members, pDoc);
    }
}

// Resets the version member however Serialize ends.
struct VersionReset {
    // A reference, so the destructor writes to the document's own member, also when an exception
    // leaves Serialize.
    WORD& version;
    ~VersionReset() { version = CDtpDocument::kCurrentVersion; }
};

// Files every carried picture this machine's library lacked into the user's library (pictures
// inside groups too); TRUE when a CFG entry was written. Only a user's open calls it.
BOOL FileCarriedPictures(CObList& pages)
{
    // A lambda cannot name itself, so it is handed in as its own second argument to go down into
    // groups.
    auto file = [](CObList& objects, auto& self) -> BOOL {
        BOOL bListed = FALSE;
        for (POSITION pos = objects.GetHeadPosition(); pos;) {
            CObject* pObj = objects.GetNext(pos);
            if (auto* pImage = dynamic_cast<CDrawImage*>(pObj))
                bListed = pImage->FileCarriedPicture() || bListed;
            else if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj))
                bListed = self(pGroup->m_members, self) || bListed;
        }
        return bListed;
    };
    BOOL bListed = FALSE;
    for (POSITION pos = pages.GetHeadPosition(); pos;)
        bListed = file(static_cast<CDtpPage*>(pages.GetNext(pos))->m_objects, file) || bListed;
    return bListed;
}

} // namespace

// ---- construction ---------------------------------------------------------------------------------

CDtpDocument::CDtpDocument()
{
    EnableCompoundFile();
    const QDate today = QDate::currentDate();
    m_nChosenYear = m_nAppliedYear = today.year();
    // Months count from 0 here while QDate counts from 1: January is stored as 0 and December as
    // 11.
    m_nChosenMonth = m_nAppliedMonth = today.month() - 1;
    m_pCommandProcessor = new CCommandProcessor(120);
    m_pPageControlDlg = new CPageControlDlg(this);
}

// Builds a document that only reads a file for another one. Its owner deletes it, so it must not
// delete itself, and m_bScratch keeps it from the import folder and the main window.
CDtpDocument::CDtpDocument(Scratch) : CDtpDocument()
{
    m_bScratch = true;
    m_bAutoDelete = FALSE;
}

// Frees what the document owns. The pages go before the page dialog and the command processor,
// both of which were created in the constructor and are deleted here.
CDtpDocument::~CDtpDocument()
{
    // The objects set aside for web printing are not on any page.
    m_pWebPrintSnapshot.reset();
    ClearParsedWebPrint();
    ReleaseCalendarChanges(true);
    DeletePages();
    delete[] m_pChosenRows;
    m_pChosenRows = nullptr;
    DeleteCdLabelCircles();
    // The import folder is the same for all documents. A scratch document is destroyed at the end
    // of an open, when the folder belongs to the document that took over its pages.
    if (!m_bScratch)
        EmptyImportFolder();
    for (DiaryNode* pNode : m_diaryIndex)
        delete pNode;
    m_diaryIndex.clear();
    delete m_pPageControlDlg;
    m_pPageControlDlg = nullptr;
    delete m_pCommandProcessor;
    m_pCommandProcessor = nullptr;
}

BOOL CDtpDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (COleDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The targets are made at the first command that the document's own map leaves unhandled. They
    // are then asked in order, and the first to handle the command ends the search.
    if (m_commandTargets.empty())
        m_commandTargets = DocumentCommandTargets::MakeFor(*this);
    for (const std::unique_ptr<CCmdTarget>& pTarget : m_commandTargets) {
        if (pTarget->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    return FALSE;
}

// ---- kinds ----------------------------------------------------------------------------------------

BOOL CDtpDocument::IsSheetKind() const
{
    switch (m_nDocKind) {
    case 7: case 10: case 11: case 12: case 16: case 17: case 18: case 20: return TRUE;
    default: return FALSE;
    }
}

BOOL CDtpDocument::IsSmallPageKind() const
{
    switch (m_nDocKind) {
    case 10: case 11: case 12: case 16: case 26: return TRUE;
    default: return FALSE;
    }
}

BOOL CDtpDocument::SupportsGifImages() const
{
    switch (m_nDocKind) {
    case 7: case 10: case 16: case 20: case 26: return FALSE;
    default: return TRUE;
    }
}

// Several kinds share an extension: 1, 25 and 28 all give KVSX. The kind can therefore not be told
// from a file name; SerializeLoad takes it from the stream.
CString CDtpDocument::ExtensionForKind(int nKind)
{
    const char16_t* ext = u"";
    switch (nKind) {
    case 1: case 25: case 28: ext = u"KVSX"; break;
    case 2: case 22: ext = u"KVGX"; break;
    case 3: ext = u"KVLX"; break;
    case 4: case 23: ext = u"KVEX"; break;
    case 5: ext = u"KVCX"; break;
    case 6: case 21: ext = u"KVBX"; break;
    case 8: ext = u"KVTX"; break;
    case 9: ext = u"KVAX"; break;
    case 10: ext = u"KVDX"; break;
    case 11: ext = u"KVIX"; break;
    case 12: ext = u"KVOX"; break;
    case 13: ext = u"KVXX"; break;
    case 15: ext = u"KVNX"; break;
    case 19: ext = u"KVHX"; break;
    case 24: ext = u"KVRX"; break;
    case 27: ext = u"KVMX"; break;
    case 7: case 16: case 17: case 18: case 20: case 26: case 29: ext = u"KVKX"; break;
    default: break;
    }
    return CString(QString::fromUtf16(ext));
}

// ---- undo -----------------------------------------------------------------------------------------

CCommandProcessor* CDtpDocument::GetCommandProcessor() { return m_pCommandProcessor; }

// The step is marked so that a calendar record being undone or redone finds its page change.
BOOL CDtpDocument::Undo()
{
    // -1 stands for a step back, 1 for a step forward in Redo and 0 for neither. It has to be set
    // before the processor runs the record and cleared after it, or later ordinary edits would
    // look like history steps.
    m_nHistoryStep = -1;
    const BOOL bDone = m_pCommandProcessor && m_pCommandProcessor->Undo();
    m_nHistoryStep = 0;
    return bDone;
}

BOOL CDtpDocument::Redo()
{
    m_nHistoryStep = 1;
    const BOOL bDone = m_pCommandProcessor && m_pCommandProcessor->Redo();
    m_nHistoryStep = 0;
    return bDone;
}

// ---- CD-label circles -------------------------------------------------------------------------------

CDrawRect* CDtpDocument::GetCdOuterCircle() { return m_pCdOuter; }

CDrawRect* CDtpDocument::GetCdHoleCircle() { return m_pCdHole; }

// The pointers are cleared as well, so the call may be repeated and the getters give null until
// new circles are made.
void CDtpDocument::DeleteCdLabelCircles()
{
    delete m_pCdOuter;
    m_pCdOuter = nullptr;
    delete m_pCdHole;
    m_pCdHole = nullptr;
}

// Makes the disc at the origin and the hole centred in it. The old circles go before the kind is
// tested, so a document that is no longer a CD label keeps none.
void CDtpDocument::CreateCdLabelCircles(int nDisc, int nHole)
{
    DeleteCdLabelCircles();
    if (m_nDocKind != kindCdLabel)
        return;
    auto makeCircle = [this](const CRect& rect) {
        auto* pCircle = new CDrawRect(rect);
        pCircle->m_nShape = SHAPE_ELLIPSE;
        pCircle->m_border.pen.lopnStyle = 0;
        pCircle->m_border.pen.lopnColor = 0xC0C0C0;
        pCircle->m_border.nPenKind = 5; // no outline
        // The circles are on no page, so SetObjectsDocument never reaches them and the document
        // has to be set here.
        pCircle->m_pDocument = this;
        return pCircle;
    };
    m_pCdOuter = makeCircle(CRect(0, 0, nDisc, nDisc));
    CRect hole(0, 0, nHole, nHole);
    // With a disc of 472 and a hole of 59 the offset is 413 / 2 = 206, so the hole runs from 206
    // to 265 in both directions.
    const int offset = (nDisc - nHole) / 2;
    hole.OffsetRect(offset, offset);
    m_pCdHole = makeCircle(hole);
    m_pCdHole->m_fill.nKind = 0;
    m_pCdHole->m_fill.crFore = 0xFFFFFF;
}

// Makes the circles anew from the paper style, so it must run after the style has been read or
// copied.
void CDtpDocument::UpdateCdLabelCircles()
{
    if (m_nDocKind != kindCdLabel)
        return;
    // Millimetres to hundredths of an inch, rounded; a measure that is not a number gives 0.
    auto toUnits = [](float mm) {
        // 120 mm gives 472.44 and so 472; 15 mm gives 59.06 and so 59. Values of 1e8 and more also
        // give 0, because converting a double outside the range of int is undefined.
        const double v = std::floor(double(mm) * 1000.0 / 254.0 + 0.5);
        return std::isfinite(v) && std::fabs(v) < 1e8 ? int(v) : 0;
    };
    // For this kind the cell height holds the diameter of the disc and the cell width that of the
    // hole.
    CreateCdLabelCircles(toUnits(m_paperStyle.m_fCellHeight), toUnits(m_paperStyle.m_fCellWidth));
}

// ---- e-diary password ------------------------------------------------------------------------------

int CDtpDocument::PasswordIterations()
{
    const int nStandIn = Seam<PasswordWork>::Get();
    return nStandIn > 0 ? nStandIn : kDefaultIterations;
}

// Stores the password as marker, iteration count, salt and digest joined by '$', for instance
// 210000, then 32 hex digits for the 16 salt bytes, then the digest. CheckDiaryPassword takes the
// same form apart, so the two must change together.
BOOL CDtpDocument::SetDiaryPassword(const CString& text)
{
    if (m_nDocKind != kindEDiary)
        return FALSE;
    const int nIterations = PasswordIterations();
    const QByteArray salt = PasswordDigest::RandomSalt(16);
    const QByteArray digest = PasswordDigest::Pbkdf2Sha256(PasswordDigest::Utf16LeBytes(text), salt,
                                                           nIterations, PasswordDigest::kSha256Length);
    // Nothing has been changed up to here, so a failure leaves the earlier password in force.
    if (salt.isEmpty() || digest.isEmpty())
        return FALSE;
    m_strPassword = CString(QString::fromUtf16(kDigestMarker) + QString::number(nIterations) + u'$' +
                            QString::fromLatin1(salt.toHex()) + u'$' + QString::fromLatin1(digest.toHex()));
    m_bNoPassword = FALSE;
    m_bLegacyClearPassword = false;
    return TRUE;
}

BOOL CDtpDocument::CheckDiaryPassword(const CString& text) const
{
    if (m_nDocKind != kindEDiary)
        return FALSE;
    const QString marker = QString::fromUtf16(kDigestMarker);
    // The marker alone tells the two forms apart; without it the stored string is compared as it
    // is.
    if (!m_strPassword.startsWith(marker)) {
        // A clear password from a file of an earlier version.
        const QByteArray a = PasswordDigest::Utf16LeBytes(m_strPassword);
        const QByteArray b = PasswordDigest::Utf16LeBytes(text);
        // The time of the comparison does not show where the first difference lies.
        return PasswordDigest::ConstantTimeEquals(a, b);
    }
    // After the marker exactly three parts must remain: iterations, salt and digest. Anything else
    // counts as a wrong password.
    const QStringList parts = QStringView(m_strPassword).mid(marker.size()).toString().split(u'$');
    if (parts.size() != 3)
        return FALSE;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    // The count comes from the file, so it is bounded before any hashing starts; a huge one would
    // hold up the program.
    if (!ok || iterations < 1 || iterations > kMaxStoredIterations)
        return FALSE;
    QByteArray salt, stored;
    // Both hex fields must decode, and the digest must have the full SHA-256 length, since it is
    // compared with one of that length.
    if (!PasswordDigest::DecodeHex(parts[1], salt) || !PasswordDigest::DecodeHex(parts[2], stored) ||
        salt.isEmpty() || salt.size() > PasswordDigest::kMaxSaltLength || stored.size() != PasswordDigest::kSha256Length)
        return FALSE;
    const QByteArray digest = PasswordDigest::Pbkdf2Sha256(PasswordDigest::Utf16LeBytes(text), salt, iterations,
                                                           PasswordDigest::kSha256Length);
    return PasswordDigest::ConstantTimeEquals(digest, stored);
}

// ---- helpers ---------------------------------------------------------------------------------------

CString CDtpDocument::UserDir()
{
    const CString& own = Seam<DocumentUserFolder>::Get();
    CString dir = own.isEmpty() ? g_strUserDir : own;
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

void CDtpDocument::EmptyImportFolder()
{
    const CString userDir = UserDir();
    // Without this test the path would be a bare "Import/", relative to whatever folder the
    // program runs in.
    if (userDir.isEmpty())
        return;
    const CString import = userDir + CString(u"Import/");
    const QFileInfo info(import);
    if (info.isDir() && !info.isSymLink())
        DeleteFolder(import, TRUE);
}

// Views of other classes are passed over. The result is null for a document without views, which
// callers must expect.
CDtpView* CDtpDocument::GetFirstDtpView() const
{
    POSITION pos = GetFirstViewPosition();
    while (pos) {
        CView* pView = GetNextView(pos);
        if (pView && pView->IsKindOf(RUNTIME_CLASS(CDtpView)))
            return static_cast<CDtpView*>(pView);
    }
    return nullptr;
}

// Null only when there are no pages. Without a view the first page counts as current, and so it
// does when the view's index is negative or past the end.
CDtpPage* CDtpDocument::GetCurrentPage()
{
    if (m_pages.IsEmpty())
        return nullptr;
    int index = 0;
    if (CDtpView* pView = GetFirstDtpView())
        index = pView->m_nCurPage;
    POSITION pos = index >= 0 ? m_pages.FindIndex(index) : nullptr;
    return static_cast<CDtpPage*>(pos ? m_pages.GetAt(pos) : m_pages.GetHead());
}

// TRUE when any picture was reloaded.
BOOL CDtpDocument::ReloadPictures()
{
    BOOL bAny = FALSE;
    for (POSITION pos = m_pages.GetHeadPosition(); pos;) {
        auto* pPage = static_cast<CDtpPage*>(m_pages.GetNext(pos));
        if (pPage->ReloadPictures())
            bAny = TRUE;
    }
    return bAny;
}

void CDtpDocument::ReformatTexts(CWnd* pWnd)
{
    for (POSITION pos = m_pages.GetHeadPosition(); pos;)
        static_cast<CDtpPage*>(m_pages.GetNext(pos))->ReformatTextsForPrinter(pWnd);
}

void CDtpDocument::DrawPages(CDC* pDC, CDtpView* pView)
{
    for (POSITION pos = m_pages.GetHeadPosition(); pos;)
        static_cast<CDtpPage*>(m_pages.GetNext(pos))->Draw(pDC, pView);
}

void CDtpDocument::DeletePages()
{
    while (!m_pages.IsEmpty()) {
        // The page leaves the list before it is deleted, so the list never holds a dangling
        // pointer.
        auto* pPage = static_cast<CDtpPage*>(m_pages.RemoveHead());
        pPage->RemoveAllObjects();
        delete pPage;
    }
}

// Empties the folder and, unless bKeep is set, removes it too. FALSE for an empty path, for a
// root, or when the emptying or the removal fails.
BOOL CDtpDocument::DeleteFolder(const CString& path, BOOL bKeep)
{
    if (path.isEmpty())
        return FALSE;
    QString folder = path;
    // Backslashes become slashes and closing slashes go, so that the link test below sees the link
    // itself and not the folder it leads to. "a\b\" becomes "a/b".
    folder.replace(u'\\', u'/');
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    const QFileInfo info(folder);
    // The loop above leaves a path of slashes only as "/". A root is refused before anything is
    // deleted.
    if (folder == u"/" || info.isRoot())
        return FALSE;
    // A link is removed itself and never followed.
    if (info.isSymLink())
        return bKeep ? TRUE : BOOL(QFile::remove(folder));
    if (!EmptyFolder(CString(folder), true))
        return FALSE;
    if (bKeep)
        return TRUE;
    if (QDir().rmdir(folder))
        return TRUE;
    // The folder is empty by now but could not be removed. The owner gets write and search rights,
    // and the second try decides the result.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QDir().rmdir(folder);
}

// ---- life ------------------------------------------------------------------------------------------

void CDtpDocument::DeleteContents()
{
    // The views let go first: their selections refer to objects on the pages deleted below, and
    // their page index would point past the end of an empty list.
    for (POSITION pos = GetFirstViewPosition(); pos;) {
        CView* pView = GetNextView(pos);
        if (pView && pView->IsKindOf(RUNTIME_CLASS(CDtpView))) {
            auto* pDtpView = static_cast<CDtpView*>(pView);
            pDtpView->m_selection.RemoveAll();
            pDtpView->m_lstDiaryPrintPages.clear();
            pDtpView->m_nCurPage = 0;
        }
    }
    ReleaseCalendarChanges(true);
    m_pWebPrintSnapshot.reset();
    m_bWebPrintFitted = FALSE;
    DeletePages();
    if (CDtpView* pView = GetFirstDtpView())
        pView->UpdateObjectPanel(0);
    // The page tabs show the open document, so a scratch document must not have them rebuilt.
    if (CWnd* pMain = AfxGetMainWnd(); pMain && !m_bScratch)
        pMain->SendMessage(WM_PAGETABS_REBUILD);
    m_strPathName.clear();
    COleDocument::DeleteContents();
}

// Sets the members to the state of an empty document, then gives it a temporary root storage to
// work on. The user is told when that storage cannot be made.
BOOL CDtpDocument::OnNewDocument()
{
    m_wFileVersion = kCurrentVersion;
    m_bReadOnly = FALSE;
    m_bBannerFramesImported = FALSE;
    m_bPaperStyleInUse = FALSE;
    // A4 upright in hundredths of an inch: 210 mm gives 826.8 and 297 mm gives 1169.3.
    m_nPageWidth = 827;
    m_nPageHeight = 1169;
    m_nMarginX = 25;
    m_nMarginY = 50;
    m_bColoringMode = FALSE;
    DeleteCdLabelCircles();
    m_strPassword.clear();
    m_bNoPassword = TRUE;
    m_bLegacyClearPassword = false;
    // This calls CDocument directly and passes over COleDocument, so the root storage is created
    // here in a step of its own.
    if (!CDocument::OnNewDocument())
        return FALSE;
    if (!CreateTemporaryRoot()) {
        AfxMessageBox(LoadText(IDS_NEW_DOCUMENT_FAILED), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_nDocKind = 0;
    m_bCopyPage = TRUE;
    if (!g_strUserIni.isEmpty()) {
        WCHAR value[64] = {};
        // Kept in a local because utf16() points into the string, which has to live through the
        // call.
        const QString section = g_strExeName;
        GetPrivateProfileStringW(reinterpret_cast<const WCHAR*>(section.utf16()), u"CopyPage", u"1", value, 64,
                                 g_strUserIni);
        // Only "0" switches the copy page off. A missing entry reads as the default "1", and
        // without an ini file the TRUE set above stays.
        m_bCopyPage = QString::fromUtf16(value).compare(u"0", Qt::CaseInsensitive) != 0;
    }
    return TRUE;
}

// Reads a file into this document, or reads the present root storage again when the path is empty.
// Failures leave as exceptions, and the contents may then be half read; the caller has to clean up
// or discard the document.
void CDtpDocument::ReadDocumentFile(const CString& pathName)
{
    m_bCarryPictures = FALSE;
    m_bReloadProfiles = FALSE;
    m_bReadOnly = FALSE;
    if (!pathName.isEmpty()) {
        DeleteContents();
        ReleaseRootStorage();
        // The document counts as modified while it is being read. The flag is cleared at the end
        // only, so an exception leaves it set.
        SetModifiedFlag(TRUE);
        bool readOnly = false;
        OpenRootStorage(pathName, &readOnly);
        m_bReadOnly = readOnly;
    }
    try {
        LoadFromStorage();
    } catch (const std::bad_alloc&) {
        // Callers catch CException, so running out of memory is passed on in that form.
        throw CMemoryException();
    }
    m_bKeepPrintOffsets = false;
    SetModifiedFlag(FALSE);
}

// Used in both directions: to give a scratch document this one's values before reading, and to
// take the values back afterwards. A field that SerializeLoad reads only for some kinds or
// versions, such as m_nKindOption, has to be listed here, or it would fall back to a default on
// opening.
void CDtpDocument::CopyStreamFields(const CDtpDocument& from)
{
    m_nPageWidth = from.m_nPageWidth;
    m_nPageHeight = from.m_nPageHeight;
    m_nDocKind = from.m_nDocKind;
    m_strPassword = from.m_strPassword;
    m_bNoPassword = from.m_bNoPassword;
    m_bLegacyClearPassword = from.m_bLegacyClearPassword;
    m_nLayoutVariant = from.m_nLayoutVariant;
    m_strReserved = from.m_strReserved;
    m_bPaperStyleInUse = from.m_bPaperStyleInUse;
    m_paperStyle.CopyFrom(from.m_paperStyle);
    m_nKindOption = from.m_nKindOption;
}

// Moves everything read out of the scratch document, which is left without pages and storage. The
// caller must have emptied this document and released its root storage before.
void CDtpDocument::TakeContentsFrom(CDtpDocument& scratch)
{
    CopyStreamFields(scratch);
    m_wFileVersion = kCurrentVersion;
    // Adding an item takes it out of the scratch document's list.
    const std::vector<CDocItem*> items = scratch.m_items;
    for (CDocItem* pItem : items)
        AddItem(pItem);
    m_lpRootStg = std::move(scratch.m_lpRootStg);
    while (!scratch.m_pages.IsEmpty()) {
        // Taken off the scratch list, so that its destructor does not delete the page. The page
        // and its objects must then point to this document, because the scratch one is about to
        // go.
        auto* pPage = static_cast<CDtpPage*>(scratch.m_pages.RemoveHead());
        pPage->m_pDocument = this;
        SetObjectsDocument(pPage->m_objects, this);
        m_pages.AddTail(pPage);
    }
    // The CD circles belong to the document that draws them.
    DeleteCdLabelCircles();
    // The paper style was copied at the top, so the circles can be made from it now.
    if (IsSheetKind())
        UpdateCdLabelCircles();
    m_bReadOnly = scratch.m_bReadOnly;
    m_bReloadProfiles = scratch.m_bReloadProfiles;
    // A document whose pictures travelled inside it keeps carrying them when saved again.
    m_bCarryPictures = scratch.m_bCarryPictures;
    m_bKeepPrintOffsets = false;
}

// Opens a file, or reads the current storage again when the path is empty. FALSE means that
// nothing was opened; with an empty path a failure is thrown instead.
BOOL CDtpDocument::OnOpenDocument(const CString& pathName)
{
    // Pictures decoded while the file is read are held to a budget that grows with the file
    // (a caller's budget, a preview's, is kept).
    std::optional<PictureDecodeBudget> ownBudget;
    if (!PictureDecodeBudget::Current())
        ownBudget.emplace(PictureDecodeBudget::Mode::full);
    // A caller's budget may already have refusals from earlier reads; only those added by this one
    // are reported below.
    const int nRefusedBefore = PictureDecodeBudget::Current()->GetRefusedCount();
    if (m_bScratch || pathName.isEmpty()) {
        // A scratch document holds nothing else and reads in place. Without a path the current
        // root storage is read again and an error goes to the caller.
        if (!m_bScratch)
            EmptyImportFolder();
        try {
            ReadDocumentFile(pathName);
        } catch (const CException&) {
            // The half-read pages and the storage are dropped before the error is passed on or
            // FALSE returned.
            DeleteContents();
            ReleaseRootStorage();
            m_bReadOnly = FALSE;
            m_bReloadProfiles = FALSE;
            if (pathName.isEmpty())
                throw;
            return FALSE;
        }
    } else {
        // The file is read into a document of its own; only a file read to its end replaces
        // what this document holds, so views and windows keep their pointers to this one.
        // Fields the file does not carry keep this document's values, as a read in place would.
        auto scratch = std::make_unique<CDtpDocument>(Scratch{});
        scratch->CopyStreamFields(*this);
        try {
            scratch->ReadDocumentFile(pathName);
        } catch (const CException& e) {
            // A message appears only when the document has a view; without one the caller just
            // gets FALSE.
            if (GetFirstViewPosition())
                ReportSaveLoadException(pathName, &e, FALSE);
            return FALSE;
        } catch (const std::exception&) {
            // Memory or a library failing outside an object's reader: the file is not opened.
            if (GetFirstViewPosition())
                ReportSaveLoadException(pathName, nullptr, FALSE);
            return FALSE;
        }
        // The application may still refuse what was read (a password given up).
        if (COpenedDocumentCheck* pCheck = COpenedDocumentCheck::Get(); pCheck && !pCheck->AcceptOpenedDocument(*scratch))
            return FALSE;
        // From here on the old contents are gone. Each step that can refuse the file stands above
        // this line, so a refusal leaves the document as it was.
        EmptyImportFolder();
        DeleteContents();
        ReleaseRootStorage();
        TakeContentsFrom(*scratch);
        // What the file's "Contents" says is now in the document, and every save writes it
        // anew from there: the file's copy is not kept in memory beside it.
        if (CStorage* pRoot = GetRootStorage(); pRoot && pRoot->Stat(QString::fromUtf16(kContentsStream)))
            pRoot->DestroyElement(QString::fromUtf16(kContentsStream));
        // The user opened it: the pictures it carried that the library lacks are filed there
        // now (never while a scratch copy reads it), and the profiles reloaded after.
        if (FileCarriedPictures(m_pages))
            m_bReloadProfiles = TRUE;
        // Taking over the contents leaves this document's own flag alone, so it is cleared here.
        SetModifiedFlag(FALSE);
        // Pictures too large for what the file holds are left out of the view (they stay in the
        // document and are saved with it); the reader is told once.
        if (PictureDecodeBudget::Current()->GetRefusedCount() > nRefusedBefore)
            AfxMessageBox(LoadText(IDS_NO_MEMORY_OPEN_PICTURE), MB_OK | MB_ICONINFORMATION);
    }
    if (!m_bScratch) {
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->SendMessage(WM_PAGEBUTTONS_HIDE);
        if (m_bReloadProfiles) {
            if (CProgramProfiles* pProfiles = CProgramProfiles::Get())
                pProfiles->ReloadProfiles();
        }
    }
    // Only covers at the front count: pages with m_nCover 1, 1, 0, 1 give 2.
    m_nCoverPages = 0;
    if (m_nDocKind == kindComicBook) {
        for (POSITION pos = m_pages.GetHeadPosition(); pos;) {
            if (static_cast<CDtpPage*>(m_pages.GetNext(pos))->m_nCover != 1)
                break;
            ++m_nCoverPages;
        }
    }
    m_bWebPrint = FALSE;
    return TRUE;
}

// Chooses a text of its own for known load failures; saving errors and everything else go to the
// base class. e may be null, as OnOpenDocument passes it for a failure that is no CException: the
// casts then give null and the base class reports it.
void CDtpDocument::ReportSaveLoadException(const CString& pathName, const CException* e, BOOL bSaving)
{
    UINT nID = 0;
    if (!bSaving) {
        if (dynamic_cast<const CNewerVersionException*>(e)) {
            nID = IDS_BAD_FILE_VERSION;
        } else if (const auto* pOle = dynamic_cast<const COleException*>(e)) {
            if (pOle->m_sc == STG_E_FILENOTFOUND || pOle->m_sc == STG_E_PATHNOTFOUND)
                nID = IDS_FILE_MISSING;
            else if (pOle->m_sc == STG_E_FILEALREADYEXISTS) // not a compound file at all
                nID = IDS_BAD_FILE_FORMAT;
        } else if (const auto* pFile = dynamic_cast<const CFileException*>(e)) {
            if (pFile->m_cause == CFileException::fileNotFound || pFile->m_cause == CFileException::badPath)
                nID = IDS_FILE_MISSING;
        }
    }
    if (nID == 0) {
        COleDocument::ReportSaveLoadException(pathName, e, bSaving);
        return;
    }
    AfxMessageBox(LoadText(nID), MB_OK | MB_ICONEXCLAMATION);
}

// ---- the stream ------------------------------------------------------------------------------------

void CDtpDocument::Serialize(CArchive& ar)
{
    // While the stream is read, m_wFileVersion holds the file's version; afterwards it is the
    // current one again.
    VersionReset reset{m_wFileVersion};
    if (ar.IsStoring())
        SerializeStore(ar);
    else
        SerializeLoad(ar);
}

// Writes the stream in the layout of the save level: 0 is the current form with Unicode strings, 1
// to 3 are other versions with ANSI strings. The order of the fields must match SerializeLoad.
void CDtpDocument::SerializeStore(CArchive& ar)
{
    // The level is used as an index into kVersionForLevel, so it is held to the four entries from
    // 0 to 3.
    const int level = std::clamp(m_nSaveLevel, 0, 3);
    ar.SetStringForm(level == 0 ? CArchive::unicodeStrings : CArchive::ansiStrings);
    COleDocument::Serialize(ar);
    ar << WORD(kVersionForLevel[level]);
    ar << qint32(m_nPageWidth) << qint32(m_nPageHeight);
    ar << WORD(m_nDocKind);
    if (m_nDocKind == kindEDiary) {
        // A clear password from an earlier file is stored as its digest from now on.
        if (!m_bNoPassword && m_bLegacyClearPassword) {
            const CString clear = m_strPassword;
            SetDiaryPassword(clear);
        }
        // The word is 1 for no password, and then no string follows. The string is written as
        // Unicode at each level, also where the others are ANSI.
        ar << WORD(m_bNoPassword ? 1 : 0);
        if (!m_bNoPassword)
            ar.WriteUnicodeString(m_strPassword);
    }
    ar << WORD(m_nLayoutVariant);
    SerializeDocString(ar, level, m_strReserved);
    // SerializeLoad reads this number and drops it, but it must stay in the stream to keep the
    // following fields in place.
    ar << qint32(0);
    if (IsSheetKind()) {
        m_paperStyle.m_pDocument = this;
        m_paperStyle.Serialize(ar, level);
        // Levels 0 and 1 keep the option as it is. Levels 2 and 3 know only 0 and 1, so an option
        // of 3 is written as 0.
        if (m_nDocKind == kindSticker) {
            if (level <= 1)
                ar << qint32(m_nKindOption);
            else
                ar << qint32(m_nKindOption == 1 ? 1 : 0);
        }
        // Left out at levels 2 and 3. The reader expects this option only from version 0x800, and
        // that of a calendar only from 0x801.
        if (m_nDocKind == kindCartoonFigure && level <= 1)
            ar << qint32(m_nKindOption);
    }
    if (m_nDocKind == kindCalendar && level <= 1)
        ar << qint32(m_nKindOption);
    if (m_nDocKind == kindBusinessCard || m_nDocKind == kindGifBanner) {
        m_paperStyle.m_pDocument = this;
        m_paperStyle.Serialize(ar, level);
    }
    if (m_nDocKind == kindPhotoRetouch)
        ar << qint32(m_nKindOption);
    // The pages get their document before the list writes them.
    for (POSITION pos = m_pages.GetHeadPosition(); pos;)
        static_cast<CDtpPage*>(m_pages.GetNext(pos))->m_pDocument = this;
    m_pages.Serialize(ar);
    ar.SetStringForm(CArchive::unicodeStrings);
}

// Reads the fields in the order SerializeStore writes them, leaving out those the file's version
// did not have yet. Such a field keeps the value it had before, unless it is set here. A failure
// part way leaves as an exception.
void CDtpDocument::SerializeLoad(CArchive& ar)
{
    ar.m_pDocument = this;
    COleDocument::Serialize(ar);
    WORD version = 0;
    ar >> version;
    // A later program's file: nothing after the version word is read.
    if ((version >> 8) > 9)
        throw CNewerVersionException(version);
    m_wFileVersion = version;
    // Below 0x200 the page size is stored in two 16-bit words, from there on in two 32-bit
    // numbers. Reading the wrong width would shift everything after it.
    if (version >= 0x200) {
        qint32 width = 0, height = 0;
        ar >> width >> height;
        m_nPageWidth = width;
        m_nPageHeight = height;
    } else {
        WORD width = 0, height = 0;
        ar >> width >> height;
        m_nPageWidth = width;
        m_nPageHeight = height;
    }
    WORD kind = 0;
    ar >> kind;
    m_nDocKind = kind;
    // Cleared for each kind, so a password held before the read cannot stay on in a document that
    // has none.
    m_strPassword.clear();
    m_bNoPassword = TRUE;
    m_bLegacyClearPassword = false;
    if (m_nDocKind == kindEDiary) {
        WORD noPassword = 1;
        ar >> noPassword;
        if (noPassword == 0) {
            m_strPassword = ar.ReadString();
            m_bNoPassword = FALSE;
            // A string without the marker is a clear password. The flag makes the next save store
            // its digest instead.
            m_bLegacyClearPassword = !m_strPassword.startsWith(QString::fromUtf16(kDigestMarker));
        }
    }
    WORD variant = 0;
    ar >> variant;
    m_nLayoutVariant = variant;
    m_strReserved = SerializeDocString(ar, 0, CString());
    qint32 reserved = 0;
    ar >> reserved;
    if (IsSheetKind()) {
        m_bPaperStyleInUse = TRUE;
        m_paperStyle.m_pDocument = this;
        m_paperStyle.Serialize(ar, 0);
        UpdateCdLabelCircles();
        if (m_nDocKind == kindSticker && version >= 0x510) {
            // At 0x600 anything but 0 counts as 1, so a stored 5 becomes 1; above 0x600 it stays
            // 5. From 0x510 up to 0x600 nothing is read and the option keeps its value.
            if (version == 0x600) {
                m_nKindOption = 0;
                qint32 option = 0;
                ar >> option;
                if (option != 0)
                    m_nKindOption = 1;
            } else if (version > 0x600) {
                qint32 option = 0;
                ar >> option;
                m_nKindOption = option;
            }
        }
        if (m_nDocKind == kindCartoonFigure && version >= 0x800) {
            qint32 option = 0;
            ar >> option;
            m_nKindOption = option;
        }
    }
    if (m_nDocKind == kindCalendar && version >= 0x801) {
        qint32 option = 0;
        ar >> option;
        m_nKindOption = option;
    }
    // This stands before the paper style while SerializeStore writes it after. That does no harm,
    // because a document has one kind and so only one of the two blocks runs.
    if (m_nDocKind == kindPhotoRetouch) {
        m_nKindOption = 1;
        qint32 option = 0;
        ar >> option;
        m_nKindOption = option;
    }
    if (m_nDocKind == kindBusinessCard || m_nDocKind == kindGifBanner) {
        m_bPaperStyleInUse = TRUE;
        m_paperStyle.m_pDocument = this;
        // Older files carry no paper style for these kinds, so the default card sheet is set
        // instead.
        if (version >= 0x510)
            m_paperStyle.Serialize(ar, 0);
        else
            SetDefaultCardSheet();
    }

    // The page list: only pages, each read once; pages join the list as they come, so a
    // failure part way leaves them to DeleteContents.
    const DWORD count = ar.ReadCount();
    // Asks for two bytes for each page announced, 2000 for a count of 1000, so that a false count
    // fails here and not deep in the loop.
    ar.EnsureAvailable(ULONGLONG(count) * 2);
    // An archive can refer back to an object already read. The same page twice in the list would
    // be deleted twice by DeletePages.
    std::set<const CObject*> seen;
    for (DWORD i = 0; i < count; ++i) {
        CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CDtpPage));
        if (!pOb || seen.count(pOb))
            throw CArchiveException(CArchiveException::badIndex);
        seen.insert(pOb);
        auto* pPage = static_cast<CDtpPage*>(pOb);
        pPage->m_pDocument = this;
        m_pages.AddTail(pPage);
    }

    // For greeting cards up to version 0x600 the places of the first three pages are set here.
    // When the second page is wider than high it goes to (584, 413), otherwise to (413, 584); the
    // third goes to (0, 413) or (413, 0). Later pages keep their place, and with fewer than three
    // the loop ends early.
    if (version <= 0x600 && m_nDocKind == kindGreetingCard) {
        POSITION pos = m_pages.GetHeadPosition();
        for (int i = 0; i < 3 && pos; ++i) {
            auto* pPage = static_cast<CDtpPage*>(m_pages.GetNext(pos));
            const bool wide = pPage->m_nWidth > pPage->m_nHeight;
            switch (i) {
            case 0: pPage->m_nX = 0; pPage->m_nY = 0; break;
            case 1: pPage->m_nX = wide ? 584 : 413; pPage->m_nY = wide ? 413 : 584; break;
            default: pPage->m_nX = wide ? 0 : 413; pPage->m_nY = wide ? 413 : 0; break;
            }
        }
    }
}
