#pragma once
// The program's application object: start-up (one instance per user, the program and user
// folders, first-run copies, the INI settings, the CFG profiles), the hand-over of a later
// instance's file to the running one, and the exit steps.
#include "framework/core/CRect.h"
#include "framework/docview/CWinApp.h"
#include "framework/strings/CString.h"

#include <QStringList>

#include <cstdint>

class CMProfile;
class CNamedMutex;

// The request code a later instance uses to hand its file to the running one.
constexpr DWORD COPYDATA_OPENFILE = 3027;

// A folder path the program built: the folder with a trailing "/" when it exists, else empty.
CString NormalizeFolderSetting(const CString& value);
// A folder setting read from a file: taken only as the name of a folder inside parent (no
// separators, no "..", no absolute path), found ignoring case. The existing folder with a
// trailing "/", else empty.
CString NormalizeFolderSetting(const CString& parent, const CString& name);

class CDtpApp : public CWinApp {
    DECLARE_DYNAMIC(CDtpApp)
public:
    // The name of the instance lock and of the request channel.
    static const QString kInstanceName;

    CDtpApp();
    ~CDtpApp() override;

    // The running application object, or null.
    static CDtpApp* GetApp();

    BOOL InitInstance() override;
    int ExitInstance() override;

    // The event loop until the program quits, then ExitInstance (also without a main window:
    // the loop then ends when the last window closes or the session ends).
    int RunLoop();

    // After the session's end ran ExitInstance: ends the process at once.
    void TerminateIfExited();

    int GetSaturdayOff() const { return m_nSaturdayOff; }
    void SetSaturdayOff(int nMode);
    CString GetDocumentFolder() const { return m_strDocumentFolder; }

    // Copies a folder tree, keeping every file that exists already. 0 when a path is empty.
    static int CopyFolder(const CString& source, const CString& destination);

    // The Save As prompt: path in, chosen path out; FALSE when cancelled.
    BOOL PromptSaveAs(CString& path);

    // ---- CFG profiles (bodies in CDtpAppProfiles.cpp) --------------------------------------------
    CString GetCfgKeys(CString section);
    CString GetCfgString(CString section, CString key);
    void WriteCfgString(CString section, CString key, CString value);
    void DeleteCfgKeyAndFile(CString section, CString key);
    CString GetGifTemplateKeys(CString section);
    void WriteGifTemplateString(CString section, CString key, CString value);
    void DeleteGifTemplateKeyAndFile(CString section, CString key);
    CString GetFrameKeys(CString section);
    CString GetDetailCatyKeys(CString section);
    CString GetDetailCatyString(CString section, CString key);
    // Makes the four profiles for the four paths and loads them.
    void CreateProfiles();
    // Deletes the four (each saves itself when modified).
    void DeleteProfiles();
    void ReloadProfiles();

    // ---- file commands and opening (CDtpAppFile*.cpp) ---------------------------------------------

    // ---- skins (CDtpAppSkin.cpp) -------------------------------------------------------------------

    // ---- main window and document template ---------------------------------------------------------

    // ---- members ---------------------------------------------------------------------------------
    int m_nDesignMode = 0;
    int m_nSaturdayOff = 0;
    CString m_strCfgPath;
    CMProfile* m_pCfgProfile = nullptr;
    CString m_strDocumentFolder;
    int m_nStartKind = 0;
    CMProfile* m_pGifTemplateProfile = nullptr;
    CMProfile* m_pFrameProfile = nullptr;
    CMProfile* m_pDetailCatyProfile = nullptr;
    CString m_strGifTemplatePath, m_strFramePath, m_strDetailCatyPath;
    CString m_strImportFolder;
    CString m_strImportPreviewDir;
    CString m_strProjectsDir;
    int m_nSavePreview = 0;
    float m_fPageFactor = 1.0f;
    CNamedMutex* m_pInstanceMutex = nullptr;
    CRect m_rcPrint;
    int m_nSaveAsOption = 0;
    int m_nSaveLevel = 0;
    BOOL m_bExitDone = FALSE;

    // The command line's words after the program's name (main sets them).
    QStringList m_arguments;

protected:
    // Where the running executable lies (its directory is the program folder, its base name
    // names the INI files and their section).
    virtual CString ModulePath() const;
    // The user folders: the data folder and the documents folder, empty when there is none.
    virtual CString UserDataFolder() const;
    virtual CString UserDocumentsFolder() const;
    // The primary screen's width in pixels.
    virtual int ScreenWidth() const;

    // A later instance: hands the command line's file to the running one and answers FALSE.
    BOOL RunAsSecondInstance();

private:
    void LocateFolders();
    BOOL CopyFirstRunFiles();
    void ReadSettings();
    void ChooseProjectsFolder();

    std::uintptr_t m_gdiplusToken = 0;
    BOOL m_bUserIniKnown = FALSE;
    BOOL m_bSettingsRead = FALSE;

    DECLARE_MESSAGE_MAP()
};
