/*
 * Keeps a document's views, file name and modified flag in step while it is opened, saved and
 * closed. Saving runs from DoFileSave through DoSave to OnSaveDocument, and SetPathName follows
 * only after a successful write. Loading, saving and the in-memory backup all go through the same
 * Serialize. The view list also governs lifetime: when the last view leaves, OnChangedViewList
 * calls OnCloseDocument, which may delete the object. Code that removes a view or closes the
 * document must therefore not touch it afterwards.
 */
#include "framework/docview/CDocument.h"

#include "framework/archive/CArchive.h"
#include "framework/docview/CDocTemplate.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CView.h"
#include "framework/docview/CWinApp.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/docview/FrameworkText.h"
#include "framework/except/CException.h"
#include "framework/except/CFileException.h"
#include "framework/file/CFile.h"
#include "framework/file/CMemFile.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/MessageMap.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views still attached forget the document (they are being torn down elsewhere).
    for (CView* pView : m_viewList)
        pView->m_pDocument = nullptr;
    m_viewList.clear();
    // Views are only detached here, not destroyed, and OnChangedViewList does not run, so the
    // destructor cannot start a second close.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const CString& title)
{
    m_strTitle = title;
    // The frames show the new name at once.
    for (CView* pView : m_viewList) {
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(const CString& pathName, BOOL bAddToMRU)
{
    // A relative name is made absolute now, so a later change of the working directory cannot
    // redirect a save. The title is the last part alone: "/tmp/a.txt" gives "a.txt".
    const QFileInfo info(pathName);
    m_strPathName = info.isRelative() ? CString(info.absoluteFilePath()) : CString(pathName);
    SetTitle(CString(QFileInfo(m_strPathName).fileName()));
    if (bAddToMRU) {
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
    }
}

// ---- views ----------------------------------------------------------------------------------------

void CDocument::AddView(CView* pView)
{
    // Null and a view already in the list are ignored, so a view appears at most once and one
    // RemoveView is enough to drop it.
    if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    // A view belongs to one document at a time. Taking the last view from another document can
    // close and delete that document, through its OnChangedViewList.
    if (pView->m_pDocument && pView->m_pDocument != this)
        pView->m_pDocument->RemoveView(pView);
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (it == m_viewList.end())
        return;
    m_viewList.erase(it);
    pView->m_pDocument = nullptr;
    // Must stay the last statement: with the list empty and m_bAutoDelete set, this call deletes
    // the document.
    OnChangedViewList();
}

// A position is the index of the next view plus one.
POSITION CDocument::GetFirstViewPosition() const
{
    // Counting from one keeps the first position distinct from null, which means the end of the
    // list.
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(1));
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    const auto index = std::size_t(reinterpret_cast<std::uintptr_t>(rPosition));
    // With two views, position 1 returns entry 0 and moves on to 2; position 2 returns entry 1 and
    // becomes null. Null or a position beyond the list, as after a removal, returns null and ends
    // the walk.
    if (index == 0 || index > m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    CView* pView = m_viewList[index - 1];
    rPosition = index < m_viewList.size() ? reinterpret_cast<POSITION>(std::uintptr_t(index + 1)) : nullptr;
    return pView;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // A copy: a view's OnUpdate may not change the list, but be safe if it does.
    const std::vector<CView*> views = m_viewList;
    for (CView* pView : views) {
        // The live list is searched before the pointer is used, because an earlier OnUpdate may
        // have removed and destroyed this view.
        if (pView != pSender && std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.empty() && m_bAutoDelete) {
        OnCloseDocument();
        // The document may be deleted by now, so no member can be read after the call.
        return;
    }
    for (CView* pView : m_viewList) {
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
    }
}

// ---- life -----------------------------------------------------------------------------------------

void CDocument::DeleteContents() {}

// Stores and loads nothing by itself. An override must be able to read back exactly what it
// writes, since OnOpenDocument relies on that round trip to restore the contents; it is therefore
// also asked to store whenever a file is opened.
void CDocument::Serialize(CArchive&) {}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    // With no path, the next save asks for a name instead of writing over the previous file. The
    // title is left as it was.
    m_strPathName.clear();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Replaces the contents only; path and title are left for the caller to set through SetPathName.
BOOL CDocument::OnOpenDocument(const CString& pathName)
{
    // What the document holds now, to put back when the file cannot be read. A document whose
    // Serialize cannot store has no copy; it is left empty on failure instead.
    std::optional<QByteArray> backup;
    try {
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            Serialize(ar);
            ar.Close();
        }
        backup = mem.Detach();
    } catch (const CException&) {
        backup.reset();
    }

    try {
        CFile file;
        CFileException fileError;
        // A file that cannot be opened takes the same way out as one that fails halfway through
        // reading, so there is one place that restores and reports.
        if (!file.Open(pathName, CFile::modeRead | CFile::shareDenyWrite, &fileError))
            throw fileError;
        DeleteContents();
        SetModifiedFlag(FALSE);
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (const CException& e) {
        // Put the previous contents back.
        DeleteContents();
        // Whatever a failed load left behind has just been emptied, so the backup is read into a
        // clean document. If that fails as well, the half-read result is emptied again.
        if (backup) {
            try {
                CMemFile mem(*backup);
                CArchive ar(&mem, CArchive::load | CArchive::bNoFlushOnDelete);
                Serialize(ar);
                ar.Close();
            } catch (const CException&) {
                DeleteContents();
            }
        }
        ReportSaveLoadException(pathName, &e, FALSE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Serialize finishes in memory before the target is involved, so an exception thrown while storing
// never reaches the file.
BOOL CDocument::OnSaveDocument(const CString& pathName)
{
    try {
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            Serialize(ar);
            ar.Close();
        }
        const QByteArray bytes = mem.Detach();
        // Written beside the target and renamed over it: the old file survives a failure.
        QSaveFile out(pathName);
        // A short write counts as a failure, just like a failed open or commit. The exception is
        // caught just below, so these cases and a failing Serialize share one report, and the
        // modified flag stays set.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            out.cancelWriting();
            throw CFileException(CFileException::genericException, pathName);
        }
    } catch (const CException& e) {
        ReportSaveLoadException(pathName, &e, TRUE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// The message depends on bSaving alone. The path and the exception are passed for overrides that
// want to say more.
void CDocument::ReportSaveLoadException(const CString&, const CException*, BOOL bSaving)
{
    AfxMessageBox(CString(bSaving ? FrameworkText::kSaveFailed : FrameworkText::kOpenFailed),
                        MB_OK | MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument()
{
    // Destroying the frames removes the views; the document must not delete itself meanwhile.
    const BOOL bAutoDelete = m_bAutoDelete;
    // While this is off, RemoveView can empty the list without OnChangedViewList calling back into
    // this method.
    m_bAutoDelete = FALSE;
    // Each pass takes at least the front view off the list, so the loop ends even for views
    // without a frame or window. The front is read afresh because destroying one frame can remove
    // several views.
    while (!m_viewList.empty()) {
        CView* pView = m_viewList.front();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && pFrame->m_hWnd) {
            pFrame->DestroyWindow();
        } else if (pView->m_hWnd) {
            pView->DestroyWindow();
        }
        // A view whose window is gone (or never was) leaves the list by hand.
        if (!m_viewList.empty() && m_viewList.front() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

// With frames A and B on one document, closing A finds B and returns TRUE at once; closing B
// afterwards finds no other frame and asks. Views without a frame do not count.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    // Another frame still showing the document keeps it open without asking.
    for (CView* pView : m_viewList) {
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame && pFrame != pFrameArg)
            return TRUE;
    }
    return SaveModified();
}

// TRUE means the caller may go on closing, FALSE that it must stop.
BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.isEmpty() ? m_strTitle : CString(QFileInfo(m_strPathName).fileName());
    if (name.isEmpty())
        name = CString(FrameworkText::kUntitled);
    const CString prompt = CString(QString::fromUtf16(FrameworkText::kSavePrompt).arg(name));
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    // A failed save or a cancelled Save As dialog also returns FALSE, so the changes are not lost
    // by closing.
    case IDYES: return DoFileSave();
    case IDNO: return TRUE; // the changes are dropped when the document goes
    default: return FALSE;
    }
}

BOOL CDocument::DoFileSave()
{
    if (m_strPathName.isEmpty())
        return DoSave(CString());
    return DoSave(m_strPathName);
}

// An empty pathName brings up the dialog, and a given one is written to directly. FALSE covers a
// cancelled dialog, a missing application object and a failed write.
BOOL CDocument::DoSave(const CString& pathName, BOOL bReplace)
{
    CString newName = pathName;
    if (newName.isEmpty()) {
        CWinApp* pApp = AfxGetApp();
        newName = m_strPathName;
        if (newName.isEmpty()) {
            newName = m_strTitle;
            const CString ext = m_pDocTemplate ? m_pDocTemplate->GetDefaultExtension() : CString();
            // Title "Report" with extension "txt" is suggested as "Report.txt", while "Report.TXT"
            // stays as it is because case is ignored. An existing path is suggested unchanged.
            if (!ext.isEmpty() && !newName.isEmpty() && !newName.endsWith(u'.' + ext, Qt::CaseInsensitive))
                newName += u'.' + ext;
        }
        if (!pApp || !pApp->DoPromptFileName(newName, 0, 0x00000004 | 0x00000002 /*hide read-only, overwrite prompt*/,
                                             FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(newName))
        return FALSE;
    // The name changes only after the write succeeded, so a failed Save As keeps the old one.
    // Without bReplace the document keeps its name, although OnSaveDocument has already cleared
    // the modified flag.
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // Comes last because it may delete the document whose handler is running.
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(CString()); }
