#pragma once
// The application object: one per program. It keeps the document templates, runs the event
// loop with idle processing, carries the File commands that need no document (New, Open,
// the recent files, Exit), keeps the program's settings and the recent-file list, and
// answers requests from later instances of the program.
#include "framework/collections/Position.h"
#include "framework/strings/CString.h"
#include "framework/wnd/CCmdTarget.h"

#include <memory>
#include <vector>

class CDocTemplate;
class CDocument;
class CNamedMutex;
class PrinterModel;
class CRecentFileList;
class CSettingsStore;
class CWnd;
class QObject;
class RequestServer;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The newest application object is the current one (AfxGetApp) while it lives; the one
    // before it becomes current again when it goes.
    explicit CWinApp(const CString& appName = CString());
    ~CWinApp() override;

    CString m_pszAppName;     // the program's name (title bars, message boxes)
    CString m_pszRegistryKey; // the settings' application key (SetRegistryKey)
    CString m_pszProfileName; // the settings' profile name (the program's name by default)
    CWnd* m_pMainWnd = nullptr;

    // ---- life -----------------------------------------------------------------------------------
    virtual BOOL InitInstance();
    // Called after the loop ended; its answer is Run's.
    virtual int ExitInstance();
    // The event loop (QApplication::exec) with OnIdle at each idle moment; then ExitInstance.
    virtual int Run();
    // Idle work, lCount counting the calls of this idle moment from 0: 0 updates the main
    // frame's title and bars (WM_IDLEUPDATECMDUI), 1 frees temporary window objects. TRUE
    // asks for another call.
    virtual BOOL OnIdle(LONG lCount);

    // ---- documents ------------------------------------------------------------------------------
    void AddDocTemplate(CDocTemplate* pTemplate); // the application owns it
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& rPosition) const;
    // Opens pathName with the template that fits best; a document already open with that
    // path is activated instead. Null when it cannot be opened.
    virtual CDocument* OpenDocumentFile(const CString& pathName);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    // The open or save file dialog for pTemplate's kind (all kinds when null). fileName is
    // the name shown first and the path chosen. FALSE when cancelled.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);

    // ---- settings and recent files --------------------------------------------------------------
    void SetRegistryKey(const CString& key);
    // Reads the recent-file list (nMaxMRU entries, 0: none) and the printer remembered from Print
    // Setup from the settings.
    void LoadStandardProfileSettings(UINT nMaxMRU = 4);
    // Writes the recent-file list back (also done by ExitInstance).
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(const CString& pathName);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
    CString GetProfileString(const CString& section, const CString& entry, const CString& defaultValue = CString());
    int GetProfileInt(const CString& section, const CString& entry, int defaultValue);
    BOOL WriteProfileString(const CString& section, const CString& entry, const CString& value);
    BOOL WriteProfileInt(const CString& section, const CString& entry, int value);
    // The store behind the profile calls (made on first use); configFolder empty: the user's.
    CSettingsStore* GetSettingsStore();
    void SetSettingsFolder(const QString& configFolder);

    // ---- printing -------------------------------------------------------------------------------
    // The application's default printer settings: the program's current printer, whose settings
    // (orientation, paper) later print jobs start from; null when there is no printer.
    PrinterModel* GetPrinterDeviceDefaults();

    // ---- requests from other instances ----------------------------------------------------------
    // Serves requests on the channel of instance name (instanceMutex of the same name must be
    // held): each (code, bytes) reaches the main window as WM_COPYDATA and its answer goes
    // back to the requester. FALSE when the channel cannot be opened.
    BOOL ListenForRequests(const QString& name, const CNamedMutex& instanceMutex);
    void StopListening();
    RequestServer* GetRequestServer() const { return m_pRequestServer.get(); }

    // ---- the desktop session --------------------------------------------------------------------
    // Termination signals and the session manager's log-out run the normal exit (the main
    // frame closes, asking to save).
    void ConnectSessionEnd();

    // ---- commands -------------------------------------------------------------------------------
    void OnFileNew();
    void OnFileOpen();
    // Closes the main frame, which asks to save the documents.
    void OnAppExit();
    // File > Print Setup: the print-setup dialog over the program's current printer; what the
    // user picks stays for the following jobs and is remembered for the next run.
    void OnFilePrintSetup();
    BOOL OnOpenRecentFile(UINT nID);
    // Fills the recent-file items of the menu ("&1 path" ...), or shows the first one
    // disabled when the list is empty.
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    // The main window ended: the loop, when running, ends too.
    void MainWindowDestroyed(CWnd* pWnd);

protected:
    std::vector<CDocTemplate*> m_templateList;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::unique_ptr<CSettingsStore> m_pSettings;
    std::unique_ptr<RequestServer> m_pRequestServer;
    std::unique_ptr<QObject> m_pIdleOwner;
    QString m_settingsFolder;
    CString m_strMRUOriginal; // the first recent-file item's own text (shown when the list is empty)
    bool m_bRunning = false;
    CWinApp* m_pPreviousApp = nullptr;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
CString AfxGetAppName();
