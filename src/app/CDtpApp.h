#pragma once
// The program's application object: start-up (one instance per user, the program and user
// folders, first-run copies, the INI settings, the CFG profiles), the hand-over of a later
// instance's file to the running one, and the exit steps.
#include "app/CPhonePictureDialog.h"
#include "framework/core/CRect.h"
#include "framework/docview/CWinApp.h"
#include "framework/strings/CString.h"
#include "document/COpenedDocumentCheck.h"
#include "settings/CProgramProfiles.h"
#include "settings/CProgramSettings.h"
#include "settings/CSaveAsPrompt.h"
#include "settings/CSessionEnd.h"
#include "settings/CSkinPictures.h"
#include "settings/CWorkFolders.h"
#include "settings/RegisteredIds.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class CDocReadyDlg1;
class CDocTemplate;
class CDocument;
class CDtpDocument;
class CNamedMutex;

// A folder path the program built: the folder with a trailing "/" when it exists, else empty.
CString NormalizeFolderSetting(const CString& value);
// A folder setting read from a file: taken only as the name of a folder inside parent (no
// separators, no "..", no absolute path), found ignoring case. The existing folder with a
// trailing "/", else empty.
CString NormalizeFolderSetting(const CString& parent, const CString& name);

// Besides the framework's application, it provides (and registers while it lives) the program's
// settings and services that the rooms below reach: the profiles, the settings and folders,
// the skin's pictures, the Save As and phone-picture prompts, the check of an opened document
// and the session's end.
class CDtpApp : public CWinApp,
                public CProgramProfiles,
                public CProgramSettings,
                public CWorkFolders,
                public CSkinPictures,
                public CSaveAsPrompt,
                public COpenedDocumentCheck,
                public CSessionEnd {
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
    // The session ends: ExitInstance, then the process ends.
    void EndWithSession() override;


    // Copies a folder tree, keeping every file that exists already. 0 when a path is empty.
    static int CopyFolder(const CString& source, const CString& destination);

    // The Save As prompt: path in, chosen path out; FALSE when cancelled.
    BOOL PromptSaveAs(CString& path) override;

    // ---- file commands and opening (CDtpAppFile*.cpp) ---------------------------------------------
    // The longest path (in UTF-8 bytes) the opener takes; a longer one is refused, never cut.
    static constexpr int kMaxPathBytes = 4095;

    // Opens a document file through the document template, or inserts a picture file into the
    // current page. The document, or null when nothing was opened (also after a picture).
    CDocument* OpenDocumentFile(const CString& pathName) override;
    // Asked by the document when a file it read is about to replace its contents, while
    // OpenDocumentFile runs: an e-diary whose password is not the one checked before the open
    // (the file changed in between) asks for it now. FALSE keeps the document as it was.
    BOOL AcceptOpenedDocument(const CDtpDocument& read) override;
    // The framework's file-name prompt: opening shows PromptOpenFile.
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate) override;
    // The open dialog; on OK the chosen full path and TRUE, FALSE when cancelled.
    BOOL PromptOpenFile(CString& path);
    // Runs the template browser for the current kind and applies the choice to pDoc; TRUE when
    // a template or a blank page set was applied.
    BOOL RunTemplateBrowser(CDtpDocument* pDoc);
    // Fills pDoc from the browser's result (template file, sub-kind code, list code).
    void ApplyTemplate(CDtpDocument* pDoc, CDocReadyDlg1* pBrowser);
    // The file-type row of a kind (1 to 28), 0 for kind 14 and unknown kinds.
    static int GetFileTypeIndex(int nKind);
    // Whether Save As offers the older format of level 1 to 3 for a kind, with the current
    // document's kind option (the static form takes the option).
    BOOL OffersOlderFormat(int nKind, int nLevel);
    static BOOL OffersOlderFormat(int nKind, int nLevel, int nKindOption);
    // The open dialog's filter ('|'-separated pairs) for the current kind, and its preselected
    // entry (1-based).
    static CString BuildOpenFilter(int nKind, DWORD* pnFilterIndex);
    // The Save As filter: the document entries (the current format, then the older levels
    // offered), then the seven picture types. pLevels gets the level of each document entry
    // (0 for the current format), pDefExt the default extension.
    static CString BuildSaveAsFilter(int nKind, int nKindOption, std::vector<int>* pLevels, CString* pDefExt);
    // Extensions with their dot, compared ignoring case.
    static BOOL IsPictureExtension(const CString& ext);
    static BOOL IsDocumentExtension(const CString& ext);
    // The one document, or null.
    CDtpDocument* GetCurrentDocument() const;

    // Commands.
    void OnFileNew();
    void OnFileNewDocument();
    void OnFileOpen();
    void OnFileSamples();
    // File > Print Setup (CDtpAppPrint.cpp): the framework's printer dialog, then the active
    // view prepares a DC of the printer as a printer's, so the document follows its page.
    void OnFilePrintSetup();

    // ---- skins (CDtpAppSkin.cpp) -------------------------------------------------------------------
    // Start-up and exit of the skin pictures: the push-button faces and the dialog pattern.
    void LoadSkinPictures();
    void FreeSkinPictures();
    // The nine push-button pictures: the caps from the program's "Skin" folder, the middles
    // through the skin loader. TRUE when all nine were found.
    BOOL LoadButtonFaces();
    void FreeButtonFaces();

    // ---- main window and document template ---------------------------------------------------------
    // Help > About: the About box, modal (body in CDtpAppAbout.cpp).
    void OnAppAbout();
    // Registers the single-document template (resource 128: the document, the main window and
    // the editing view) with the program's menu.
    void RegisterDocTemplate();
    // ---- the desktop's document types (CDtpAppShellTypes.cpp) ------------------------------------
    // Makes the program, its document types and icons known to the desktop, in the user's XDG
    // data folder, when missing or out of date; files opened from the desktop then reach us.
    void RegisterShellFileTypes();
    // The program icon from the program folder's "icons" folder, for every window.
    void SetProgramIcon();
    // One document extension family: the current and the older extension (no dot) and the
    // label of the family's first file-type row without its pattern.
    struct DocFamily {
        CString ext, oldExt, label;
    };
    static std::vector<DocFamily> DocumentFamilies();
    // The document path of the command line's words: the first word when it names a file;
    // otherwise, in the words joined by blanks, the text between the first double quote and the
    // next (the rest without a second one), else the text before the first blank once leading
    // blanks are gone. Empty for no words.
    static CString CommandLinePath(const QStringList& arguments);
    // Shows the main window as start-up leaves it: accepting dropped files, the tool box shown,
    // its palette realised, maximised.
    void ShowMainWindow();
    // Start-up goes on to the document template, the command line's document (or the start
    // screen) and the main window. main sets it; without it InitInstance ends once the folders,
    // settings and profiles are ready (a run that shows no window).
    BOOL m_bStartMainWindow = FALSE;
    // The rest of a first start and the user's folders: run once the start screen has been
    // drawn (queued as start-up work), or at once when there is no start screen. Runs once.
    void FinishUserFolder();

    // ---- members ---------------------------------------------------------------------------------
    int m_nStartKind = 0;
    CString m_strImportFolder;
    CNamedMutex* m_pInstanceMutex = nullptr;
    CRect m_rcPrint;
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
    // A first start (the user folder is not the program folder): copies into the user folder
    // what the start screen reads (the INI, the profiles, the skin list and the current skin);
    // FALSE, after saying why, when the program cannot go on.
    BOOL CopyFirstRunFiles();
    // The skins the program's skin list names.
    static QStringList FirstRunSkins();
    // Copies one skin folder of the program's into the user's, keeping the files there.
    static void CopyFirstRunSkin(const QString& skin);
    // The rest of a first start's files: the other settings files, every skin, the web-page and
    // e-book folders.
    void CopyRestOfFirstRunFiles();
    // Makes the user's add-in, import-preview and wallpaper folders when they are missing.
    static void MakeUserFolders();
    void ReadSettings();
    void ChooseProjectsFolder();

    // The phone-picture prompt the application provides.
    CPhonePictureDialog m_phonePictureDialog;
    // While OpenDocumentFile runs: the stored e-diary password the user gave before the open.
    bool m_bOpening = false;
    CString m_strCheckedPassword;
    std::uintptr_t m_gdiplusToken = 0;
    BOOL m_bUserIniKnown = FALSE;
    BOOL m_bSettingsRead = FALSE;
    BOOL m_bCopyRestOfFirstRun = FALSE;
    BOOL m_bUserFolderFinished = FALSE;

    DECLARE_MESSAGE_MAP()
};
