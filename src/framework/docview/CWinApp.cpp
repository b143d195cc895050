/*
 * Ties the program's life to m_pMainWnd: the loop runs while that window lives, and each idle
 * moment sends it an update message. Opening a file asks the templates in m_templateList how well
 * they match and lets the best one open it. Settings go through a store built on first use and
 * dropped when its key or folder changes, so LoadStandardProfileSettings belongs after those
 * setters. Exit, a termination signal and the end of the main window lead to the same quit, after
 * which ExitInstance writes the recent files.
 */
#include "framework/docview/CWinApp.h"

#include "framework/commondlg/CFileDialog.h"
#include "framework/docview/CDocTemplate.h"
#include "framework/docview/CDocument.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CView.h"
#include "framework/docview/FrameworkText.h"
#include "framework/ipc/RequestServer.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/IdleUpdate.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/print/PrintSetup.h"
#include "framework/print/PrinterModel.h"
#include "framework/print/RememberedPrinter.h"
#include "framework/settings/CRecentFileList.h"
#include "framework/settings/CSettingsStore.h"
#include "framework/shell/SessionEnd.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/MessageMap.h"

#include <QApplication>
#include <QDir>
#include <QObject>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, &CWinApp::OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, &CWinApp::OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

namespace {
CWinApp* g_pApp = nullptr;

// The section of the settings that keeps the recent files.
const QString kRecentFileSection = QStringLiteral("Recent File List");
const QString kRecentFileEntry = QStringLiteral("File%d");
} // namespace

CWinApp* AfxGetApp() { return g_pApp; }

CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }

CString AfxGetAppName() { return g_pApp ? g_pApp->m_pszAppName : CString(); }

CWinApp::CWinApp(const CString& appName) : m_pszAppName(appName)
{
    // Qt's name is read only here, so one set after construction does not reach m_pszAppName.
    if (m_pszAppName.isEmpty())
        m_pszAppName = CString(QCoreApplication::applicationName());
    // The objects form a chain: each remembers the one it displaced, and the destructor puts that
    // one back.
    m_pPreviousApp = g_pApp;
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    // The request handler captures this object, so the server closes before any member goes.
    StopListening();
    // The idle handler captures this object too and is removed while its owner still exists.
    if (m_pIdleOwner)
        IdleUpdate::RemoveHandlers(m_pIdleOwner.get());
    for (CDocTemplate* pTemplate : m_templateList)
        delete pTemplate;
    m_templateList.clear();
    // An object that is not the current one leaves g_pApp alone.
    if (g_pApp == this)
        g_pApp = m_pPreviousApp;
}

// ---- life ---------------------------------------------------------------------------------------------

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return 0;
}

int CWinApp::Run()
{
    // With no main window nothing would end the loop, so it is never entered, but the settings are
    // still written.
    if (!m_pMainWnd)
        return ExitInstance();
    // The owner is the key under which the handler is added and later removed.
    if (!m_pIdleOwner)
        m_pIdleOwner = std::make_unique<QObject>();
    IdleUpdate::AddHandler(m_pIdleOwner.get(), [this]() {
        // A few rounds at most per idle moment; the next batch of events brings the next.
        for (LONG lCount = 0; lCount < 8 && OnIdle(lCount); ++lCount) {
        }
    });
    // While this is set, MainWindowDestroyed and OnAppExit may call quit; outside exec there is no
    // loop for it to end.
    m_bRunning = true;
    QApplication::exec();
    m_bRunning = false;
    IdleUpdate::RemoveHandlers(m_pIdleOwner.get());
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    // The answer is TRUE even when the window is missing or hidden, so round 1 still follows. With
    // this version an idle moment takes two calls, 0 and 1; an override can ask for up to eight.
    if (lCount <= 0) {
        if (m_pMainWnd && m_pMainWnd->m_hWnd && m_pMainWnd->IsWindowVisible())
            m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        return TRUE;
    }
    if (lCount == 1)
        CWnd::DeleteTempMap();
    return FALSE;
}

void CWinApp::MainWindowDestroyed(CWnd* pWnd)
{
    // The end of any other window does not stop the program.
    if (m_pMainWnd != pWnd)
        return;
    // Cleared before the quit, so code that runs afterwards finds null and not a destroyed window.
    m_pMainWnd = nullptr;
    if (m_bRunning)
        QCoreApplication::quit();
}

// ---- documents ----------------------------------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate)
        m_templateList.push_back(pTemplate);
}

// A position is the index of the next template plus one.
POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    // A null position means the end of the walk, so index 0 needs a value other than zero.
    return m_templateList.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPosition) const
{
    const auto index = std::size_t(reinterpret_cast<std::uintptr_t>(rPosition));
    // A null or out-of-range position gives null and ends the walk.
    if (index == 0 || index > m_templateList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    // With two templates, position 1 returns element 0 and becomes 2; position 2 returns element 1
    // and becomes null.
    rPosition = index < m_templateList.size() ? reinterpret_cast<POSITION>(std::uintptr_t(index + 1)) : nullptr;
    return m_templateList[index - 1];
}

CDocument* CWinApp::OpenDocumentFile(const CString& pathName)
{
    CDocTemplate* pBest = nullptr;
    auto bestMatch = CDocTemplate::noAttempt;
    // A template that reports the document as already open ends the search at once, even if an
    // earlier one matched well.
    for (CDocTemplate* pTemplate : m_templateList) {
        CDocument* pOpen = nullptr;
        const auto match = pTemplate->MatchDocType(pathName, pOpen);
        if (match == CDocTemplate::yesAlreadyOpen && pOpen) {
            // Already open: bring its frame forward instead of reading the file again.
            POSITION pos = pOpen->GetFirstViewPosition();
            // Only the first view is activated; a document without a view or frame is still
            // returned, with nothing brought forward.
            if (CView* pView = pOpen->GetNextView(pos)) {
                if (CFrameWnd* pFrame = pView->GetParentFrame()) {
                    if (!pFrame->IsWindowVisible())
                        pFrame->ShowWindow(SW_SHOW);
                    pFrame->BringWindowToTop();
                    pFrame->SetActiveView(pView);
                }
            }
            return pOpen;
        }
        // The strict comparison lets the template added first win a tie, and one that answers
        // noAttempt is never chosen.
        if (match > bestMatch) {
            bestMatch = match;
            pBest = pTemplate;
        }
    }
    return pBest ? pBest->OpenDocumentFile(pathName) : nullptr;
}

BOOL CWinApp::SaveAllModified()
{
    // The first refusal ends the walk: later templates are not asked, while whatever earlier ones
    // saved stays saved.
    for (CDocTemplate* pTemplate : m_templateList) {
        if (!pTemplate->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* pTemplate : m_templateList)
        pTemplate->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate)
{
    CString filter;
    CString defExt;
    if (pTemplate) {
        filter = pTemplate->GetFilterString();
        defExt = pTemplate->GetDefaultExtension();
    } else {
        // The filters are joined in the order the templates were added, and the first non-empty
        // extension becomes the default.
        for (CDocTemplate* p : m_templateList) {
            filter += p->GetFilterString();
            if (defExt.isEmpty())
                defExt = p->GetDefaultExtension();
        }
    }
    filter += CString(FrameworkText::kAllFilesFilter);
    filter += u'|';
    QWidget* pParent = m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr;
    CFileDialog dlg(bOpenFileDialog, defExt, fileName, lFlags, filter, pParent);
    if (nIDSTitle)
        dlg.m_ofn.lpstrTitle = CString(StringTable::Lookup(nIDSTitle));
    // On cancel fileName keeps the value the caller passed in.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

// ---- settings and recent files --------------------------------------------------------------------------

void CWinApp::SetRegistryKey(const CString& key)
{
    m_pszRegistryKey = key;
    // The old store was built with the old key; dropping it makes the next profile call build
    // another. Pointers taken from GetSettingsStore before this are no longer valid.
    m_pSettings.reset();
}

void CWinApp::SetSettingsFolder(const QString& configFolder)
{
    m_settingsFolder = configFolder;
    m_pSettings.reset();
}

CSettingsStore* CWinApp::GetSettingsStore()
{
    if (!m_pSettings) {
        const QString key = m_pszRegistryKey.isEmpty() ? m_pszAppName : m_pszRegistryKey;
        // Both names are read only when the store is built, so a later change to m_pszProfileName
        // has no effect until the store is dropped.
        const QString profile = m_pszProfileName.isEmpty() ? m_pszAppName : m_pszProfileName;
        m_pSettings = std::make_unique<CSettingsStore>(key, profile, m_settingsFolder);
    }
    return m_pSettings.get();
}

void CWinApp::LoadStandardProfileSettings(UINT nMaxMRU)
{
    // This comes before the test of nMaxMRU, so the printer is restored even when no recent files
    // are wanted.
    RememberedPrinter::Restore(*GetSettingsStore());
    // With 0 entries the pointer stays null, and adding, saving and the menu handlers all check
    // for that.
    m_pRecentFileList.reset();
    if (nMaxMRU == 0)
        return;
    const int size = int(std::min<UINT>(nMaxMRU, UINT(CRecentFileList::kMaxSize)));
    m_pRecentFileList = std::make_unique<CRecentFileList>(0, kRecentFileSection, kRecentFileEntry, size);
    m_pRecentFileList->ReadList(*GetSettingsStore());
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList(*GetSettingsStore());
}

void CWinApp::AddToRecentFileList(const CString& pathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(pathName);
}

CString CWinApp::GetProfileString(const CString& section, const CString& entry, const CString& defaultValue)
{
    return GetSettingsStore()->GetProfileString(section, entry, defaultValue);
}

int CWinApp::GetProfileInt(const CString& section, const CString& entry, int defaultValue)
{
    return GetSettingsStore()->GetProfileInt(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileString(const CString& section, const CString& entry, const CString& value)
{
    return GetSettingsStore()->WriteProfileString(section, entry, value);
}

BOOL CWinApp::WriteProfileInt(const CString& section, const CString& entry, int value)
{
    return GetSettingsStore()->WriteProfileInt(section, entry, value);
}

// ---- requests from other instances -------------------------------------------------------------------

BOOL CWinApp::ListenForRequests(const QString& name, const CNamedMutex& instanceMutex)
{
    // The old server closes first, so it cannot hold the channel when the same name is opened
    // again. If Listen then fails, no server is left.
    StopListening();
    auto server = std::make_unique<RequestServer>();
    server->SetHandler([this](DWORD code, const QByteArray& bytes) -> LRESULT {
        if (!m_pMainWnd || !m_pMainWnd->m_hWnd)
            return 0;
        // The structure points into the request's bytes without copying them. SendMessage returns
        // before they go, so a receiver that needs them later must copy them.
        COPYDATASTRUCT cds;
        cds.dwData = code;
        cds.cbData = DWORD(bytes.size());
        cds.lpData = bytes.constData();
        return m_pMainWnd->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    });
    if (!server->Listen(name, instanceMutex))
        return FALSE;
    // The server is kept only once it listens, so GetRequestServer never returns one that failed
    // to open.
    m_pRequestServer = std::move(server);
    return TRUE;
}

void CWinApp::StopListening()
{
    if (m_pRequestServer) {
        m_pRequestServer->Close();
        m_pRequestServer.reset();
    }
}

// ---- the desktop session -----------------------------------------------------------------------------

void CWinApp::ConnectSessionEnd()
{
    SessionEnd::Install([this](int) { OnAppExit(); });
    SessionEnd::ConnectSessionManager(
        [this](const std::function<bool()>& mayInteract) {
            // The documents are checked first, so permission to interact is requested only when
            // something is unsaved.
            bool anyModified = false;
            for (CDocTemplate* pTemplate : m_templateList) {
                for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;) {
                    if (CDocument* pDoc = pTemplate->GetNextDoc(pos); pDoc && pDoc->IsModified())
                        anyModified = true;
                }
            }
            // Without permission to ask, the log-out goes on.
            if (!anyModified || !mayInteract())
                return true;
            // True lets the log-out go on; a refused save answers false.
            return SaveAllModified() != FALSE;
        },
        {});
}

// ---- commands ---------------------------------------------------------------------------------------

void CWinApp::OnFileNew()
{
    // The template added first serves New; there is no choice among several.
    if (!m_templateList.empty())
        m_templateList.front()->OpenDocumentFile(CString());
}

void CWinApp::OnFileOpen()
{
    CString newName;
    if (!DoPromptFileName(newName, 0, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr))
        return;
    OpenDocumentFile(newName);
}

void CWinApp::OnAppExit()
{
    // The window decides whether to close, and its end brings the quit through
    // MainWindowDestroyed. Without a window the loop is ended directly.
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
    else if (m_bRunning)
        QCoreApplication::quit();
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    // FALSE reports the command as not handled.
    if (!m_pRecentFileList)
        return FALSE;
    const int index = int(nID - ID_FILE_MRU_FIRST);
    if (index < 0 || index >= m_pRecentFileList->GetCount())
        return FALSE;
    // A copy, so the path stays good if opening the file changes the list.
    const CString path = (*m_pRecentFileList)[index];
    // A file that cannot be opened any more leaves the list.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(index);
    // The command counts as handled even when the file did not open.
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (!m_pRecentFileList) {
        pCmdUI->ContinueRouting();
        return;
    }
    // count is the number of entries held, size the number of places.
    const int count = m_pRecentFileList->GetCount();
    const int size = m_pRecentFileList->GetSize();
    const QString currentDir = QDir::currentPath();
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (!pMenu) {
        // A single item (not in a menu): it shows its own entry.
        const int index = int(pCmdUI->m_nID - ID_FILE_MRU_FIRST);
        if (index < count)
            pCmdUI->SetText(m_pRecentFileList->GetMenuText(index, currentDir));
        pCmdUI->Enable(index < count);
        return;
    }
    if (pCmdUI->m_nID != ID_FILE_MRU_FILE1) {
        // Items the first one put in place: they only need enabling.
        pCmdUI->Enable(int(pCmdUI->m_nID - ID_FILE_MRU_FIRST) < count);
        return;
    }
    // The first item stands for the whole list: the entries replace the items.
    if (m_strMRUOriginal.isEmpty())
        pMenu->GetMenuString(ID_FILE_MRU_FILE1, m_strMRUOriginal, MF_BYCOMMAND);
    // Every place up to size is cleared, not just count, since an earlier pass may have inserted
    // more entries than there are now.
    for (int i = 1; i < size; ++i)
        pMenu->DeleteMenu(ID_FILE_MRU_FIRST + UINT(i), MF_BYCOMMAND);
    if (count == 0) {
        // No recent files: the item keeps its own text, greyed.
        if (!m_strMRUOriginal.isEmpty())
            pCmdUI->SetText(m_strMRUOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    // The first item goes too, since the loop below inserts entry 0 under the same command; its
    // own text is already in m_strMRUOriginal.
    pMenu->DeleteMenu(ID_FILE_MRU_FILE1, MF_BYCOMMAND);
    // With three entries and the item at position 5, they go in at 5, 6 and 7; nIndex ends at 8
    // and m_nIndex becomes 7.
    UINT nIndex = pCmdUI->m_nIndex;
    for (int i = 0; i < count; ++i)
        pMenu->InsertMenu(nIndex++, MF_STRING | MF_BYPOSITION, ID_FILE_MRU_FIRST + UINT(i),
                          m_pRecentFileList->GetMenuText(i, currentDir));
    // The update goes on after the last entry; the new items are enabled.
    pCmdUI->m_nIndex = nIndex - 1;
    // Deleting and inserting changed the number of items, so the caller's limit is refreshed.
    pCmdUI->m_nIndexMax = UINT(pMenu->GetMenuItemCount());
    // No Enable call is made on this path, so the flag is set directly.
    pCmdUI->m_bEnableChanged = TRUE;
}

void CWinApp::OnFilePrintSetup()
{
    // A cancelled dialog leaves the remembered printer as it was.
    if (PrintSetup::DoPrintSetup(m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr, PrinterModel::Current()))
        RememberedPrinter::Remember(*GetSettingsStore(), PrinterModel::Current());
}

PrinterModel* CWinApp::GetPrinterDeviceDefaults()
{
    // The pointer refers to the shared current printer, so changes made through it affect later
    // jobs, and the caller must not delete it.
    PrinterModel& printer = PrinterModel::Current();
    return printer.IsValid() ? &printer : nullptr;
}
