#include "app/CDtpApp.h"

#include "settings/FixedNames.h"
#include "settings/ProgramFolders.h"
#include "settings/UndoLabels.h"
#include "settings/CMProfile.h"
#include "settings/StartupWork.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/gdiplus/GdiplusInit.h"
#include "framework/ipc/CNamedMutex.h"
#include "framework/ipc/CopyDataText.h"
#include "framework/ipc/RequestClient.h"
#include "framework/paths/DataPath.h"
#include "framework/profile/ProfileFile.h"
#include "framework/shell/SessionEnd.h"
#include "framework/docview/CSingleDocTemplate.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/MessageMap.h"
#include "mainframe/CMainFrame.h"
#include "document/CDtpDocument.h"
#include "resources/MainAccelerators.h"
#include "resources/MainMenu.h"
#include "resources/StringResources.h"
#include "view/CDtpView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CDtpApp, CWinApp)

BEGIN_MESSAGE_MAP(CDtpApp, CWinApp)
    ON_COMMAND(57601, &CDtpApp::OnFileOpen)   // File > Open
    ON_COMMAND(57600, &CDtpApp::OnFileNew)    // File > New
    ON_COMMAND(1267, &CDtpApp::OnFileNew)
    ON_COMMAND(32805, &CDtpApp::OnFileNewDocument)
    ON_COMMAND(32790, &CDtpApp::OnFileSamples)
    ON_COMMAND(1016, &CDtpApp::OnFileSamples)
    ON_COMMAND(57606, &CDtpApp::OnFilePrintSetup) // File > Print Setup
    ON_COMMAND(57664, &CDtpApp::OnAppAbout)   // Help > About
END_MESSAGE_MAP()

const QString CDtpApp::kInstanceName = QStringLiteral("Velmet6");

namespace {

CDtpApp* g_pDtpApp = nullptr;

// The string ids of the start-up messages.
constexpr UINT IDS_APP_REGISTRY_KEY = 101;
constexpr UINT IDS_SCREEN_TOO_SMALL = 33089;
constexpr UINT IDS_INSTANCE_BUSY = 33090;
constexpr UINT IDS_WRITE_ERROR = 33104;
constexpr UINT IDS_CANNOT_OPEN_FILE = 33205;

// A later instance waits this long for the running one's answer, and then for the lock.
constexpr int kRequestTimeoutMs = 5000;
constexpr int kInstanceWaitMs = 2000;

CString WithSlash(const CString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

// The existing entry name of folder in any letter case, else folder + name as named.
CString FindOrName(const CString& folder, const QString& name)
{
    const QString found = DataPath::FindCaseInsensitive(folder, name);
    return found.isEmpty() ? CString(DataPath::Join(folder, name)) : CString(found);
}

// The folder name inside parent in any letter case, created when missing. Ends with "/";
// empty when it cannot be made.
CString FindOrMakeFolder(const CString& parent, const QString& name)
{
    const QString found = DataPath::FindCaseInsensitive(parent, name + u'/');
    if (!found.isEmpty())
        return CString(found);
    const QString path = DataPath::Join(parent, name);
    if (!QDir().mkdir(path) && !QFileInfo(path).isDir())
        return CString();
    return WithSlash(CString(path));
}

// The folder name inside parent in any letter case, else parent + name; ends with "/".
CString FolderName(const CString& parent, const QString& name)
{
    const QString found = DataPath::FindCaseInsensitive(parent, name + u'/');
    return found.isEmpty() ? WithSlash(CString(DataPath::Join(parent, name))) : WithSlash(CString(found));
}

// Copies one file, keeping a destination that exists in any letter case.
void CopyFileKeeping(const CString& source, const CString& destFolder, const QString& destName)
{
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return;
    if (!DataPath::FindCaseInsensitive(destFolder, destName).isEmpty())
        return;
    QFile::copy(source, DataPath::Join(destFolder, destName));
}

QString ProgIniValue(const QString& key)
{
    return GetPrivateProfileStringW(g_strExeName, key, QString(), g_strProgIni, 254);
}

QString UserIniValue(const QString& key)
{
    return GetPrivateProfileStringW(g_strExeName, key, QString(), g_strUserIni, 254);
}

// A real number at the start of text ("." as the decimal point whatever the locale), 0 when
// there is none.
double LeadingReal(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0;
    bool ok = false;
    const double value = QLocale::c().toDouble(match.captured(0).trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

// ---- folder settings ----------------------------------------------------------------------------------

CString NormalizeFolderSetting(const CString& value)
{
    if (value.isEmpty())
        return CString();
    QString path = value;
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (!QFileInfo(path).isDir())
        return CString();
    return WithSlash(CString(path));
}

CString NormalizeFolderSetting(const CString& parent, const CString& name)
{
    if (parent.isEmpty() || !DataPath::IsBareFileName(name))
        return CString();
    const QString found = DataPath::FindCaseInsensitive(parent, name + u'/');
    return found.isEmpty() ? CString() : WithSlash(CString(found));
}

// ---- life ---------------------------------------------------------------------------------------------

CDtpApp::CDtpApp()
{
    g_pDtpApp = this;
    CProgramProfiles::Register(this);
    CProgramSettings::Register(this);
    CWorkFolders::Register(this);
    CSkinPictures::Register(this);
    CSaveAsPrompt::Register(this);
    COpenedDocumentCheck::Register(this);
    CSessionEnd::Register(this);
    CPhonePicturePrompt::Register(&m_phonePictureDialog);
}

CDtpApp::~CDtpApp()
{
    if (SessionEnd::IsInstalled())
        SessionEnd::Uninstall();
    StopListening();
    delete m_pInstanceMutex;
    m_pInstanceMutex = nullptr;
    if (g_pDtpApp == this)
        g_pDtpApp = nullptr;
    CProgramProfiles::Unregister(this);
    CProgramSettings::Unregister(this);
    CWorkFolders::Unregister(this);
    CSkinPictures::Unregister(this);
    CSaveAsPrompt::Unregister(this);
    COpenedDocumentCheck::Unregister(this);
    CSessionEnd::Unregister(this);
    CPhonePicturePrompt::Unregister(&m_phonePictureDialog);
}

CDtpApp* CDtpApp::GetApp()
{
    return g_pDtpApp;
}


CString CDtpApp::ModulePath() const
{
    return CString(QCoreApplication::applicationFilePath());
}

CString CDtpApp::UserDataFolder() const
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return home.isEmpty() ? CString() : CString(DataPath::Join(home, QStringLiteral("velmet")));
}

CString CDtpApp::UserDocumentsFolder() const
{
    return CString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

int CDtpApp::ScreenWidth() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen (a service run) there is nothing to be too narrow.
    return screen ? screen->geometry().width() : 800;
}

BOOL CDtpApp::InitInstance()
{
    m_bExitDone = FALSE;

    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr) != Gdiplus::Ok)
        return FALSE;

    // One instance per user: a later one hands its file over and ends.
    m_pInstanceMutex = new CNamedMutex(kInstanceName);
    if (!m_pInstanceMutex->Lock(0) && m_pInstanceMutex->HeldElsewhere())
        return RunAsSecondInstance();
    if (m_pInstanceMutex->IsLocked())
        ListenForRequests(kInstanceName, *m_pInstanceMutex);
    ConnectSessionEnd();

    LocateFolders();
    m_bUserIniKnown = TRUE;
    SetProgramIcon();

    if (ScreenWidth() < 800) {
        AfxMessageBox(IDS_SCREEN_TOO_SMALL, MB_OK);
        return FALSE;
    }

    CString registryKey;
    registryKey.LoadString(IDS_APP_REGISTRY_KEY);
    SetRegistryKey(registryKey);
    LoadStandardProfileSettings(4);
    LoadSkinPictures();

    m_strCfgPath = FindOrName(g_strProgDir, g_strCfgFile);
    m_strGifTemplatePath = FindOrName(g_strProgDir, g_strGifTemplateCfgFile);
    m_strFramePath = FindOrName(g_strProgDir, QStringLiteral("FRAME/") + g_strFrameCfgFile);
    m_strDetailCatyPath = FindOrName(g_strProgDir, g_strDetailCatyCfgFile);

    // Another main profile may be named by the program INI (an absolute folder).
    const QString configFolder = ProgIniValue(QStringLiteral("Config"));
    if (!configFolder.isEmpty() && QDir::isAbsolutePath(configFolder)) {
        const QString cfg = DataPath::FindCaseInsensitive(configFolder, g_strCfgFile);
        if (!cfg.isEmpty() && QFileInfo(cfg).isFile())
            m_strCfgPath = cfg;
    }

    // A first start copies what the start screen reads now and the rest once it is drawn.
    m_bCopyRestOfFirstRun = QString::compare(g_strUserDir, g_strProgDir, Qt::CaseInsensitive) != 0;
    if (m_bCopyRestOfFirstRun && !CopyFirstRunFiles())
        return FALSE;

    g_strHtmlReadyDir = WithSlash(FindOrName(g_strUserDir, QStringLiteral("HtmlReady")));
    g_strImportDir = FolderName(g_strUserDir, QStringLiteral("Import"));
    g_strEpubReadyDir = WithSlash(FindOrName(g_strUserDir, QStringLiteral("EpubReady")));
    g_strWallPaperDir = FolderName(g_strUserDir, QStringLiteral("WallPaper"));

    CreateProfiles();

    ReadSettings();
    LoadUndoNames();
    // The command line: a document to open, or the start screen.
    const CString path = m_bStartMainWindow ? CommandLinePath(m_arguments) : CString();
    if (!m_bStartMainWindow || !path.isEmpty()) {
        // No start screen to show first: the main window and the document find the files ready.
        FinishUserFolder();
        if (!m_bStartMainWindow)
            return TRUE;
    }

    RegisterDocTemplate();
    // What the start screen does not read is copied and made once it is drawn, before the
    // main window (queued next by the start screen) is made; then the desktop learns the
    // document types.
    StartupWork::Add([this] { FinishUserFolder(); });
    StartupWork::Add([this] { RegisterShellFileTypes(); });

    if (path.isEmpty())
        OnFileNew();
    else
        OpenDocumentFile(path);

    // The start screen was cancelled, or the file could not be opened without a window.
    if (!m_pMainWnd)
        return FALSE;

    // The instance lock taken at the start is kept until the program ends.
    ShowMainWindow();
    // Started with a document (no start screen): the queued work follows the main window.
    StartupWork::RunSoon();
    return TRUE;
}

void CDtpApp::RegisterDocTemplate()
{
    RegisterMainMenu();
    RegisterMainAccelerators();
    AddDocTemplate(new CSingleDocTemplate(StringResources::IDR_MAINFRAME, RUNTIME_CLASS(CDtpDocument),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CDtpView)));
}

CString CDtpApp::CommandLinePath(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return CString();
    // Each word of our command line arrives whole: a first word naming a file is the path,
    // blanks and all.
    if (!arguments.front().isEmpty() && QFileInfo(arguments.front()).isFile())
        return CString(arguments.front());
    const QString text = arguments.join(u' ');
    const qsizetype quote = text.indexOf(u'"');
    if (quote >= 0) {
        const qsizetype close = text.indexOf(u'"', quote + 1);
        return CString(close < 0 ? text : text.mid(quote + 1, close - quote - 1));
    }
    if (text.contains(u' ')) {
        qsizetype start = 0;
        while (start < text.size() && text[start] == u' ')
            ++start;
        const qsizetype blank = text.indexOf(u' ', start);
        return CString(blank < 0 ? text.mid(start) : text.mid(start, blank - start));
    }
    return CString(text);
}

void CDtpApp::ShowMainWindow()
{
    auto* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!pFrame)
        return;
    pFrame->DragAcceptFiles(TRUE);
    pFrame->ShowControlBar(&pFrame->GetToolBox(), TRUE, FALSE);
    pFrame->SendMessage(WM_QUERYNEWPALETTE);
    pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    pFrame->UpdateWindow();
}

void CDtpApp::LocateFolders()
{
    const QFileInfo module(ModulePath());
    g_strExeName = module.completeBaseName();
    g_strIniName = g_strExeName.toUpper() + QStringLiteral(".INI");
    g_strProgDir = WithSlash(CString(module.absolutePath()));
    g_strProgIni = FindOrName(g_strProgDir, g_strIniName);

    g_strUserDir = g_strProgDir;
    const CString userData = UserDataFolder();
    if (!userData.isEmpty()) {
        QDir().mkpath(userData);
        if (QFileInfo(userData).isDir())
            g_strUserDir = WithSlash(userData);
    }
    g_strUserIni = FindOrName(g_strUserDir, g_strIniName);
    g_strSkinRootDir = g_strUserDir;
    g_strCurSkinDir = g_strUserDir;
    g_strMailListDir = g_strUserDir;

    // The add-in folders are made with the user's other folders (MakeUserFolders).
    const CString addIn = FolderName(g_strUserDir, QStringLiteral("AddIn"));
    g_strAddInLibsDir = FolderName(addIn, QStringLiteral("Libs"));
    g_strAddInReadyDir = FolderName(addIn, QStringLiteral("Ready"));
}

void CDtpApp::MakeUserFolders()
{
    auto make = [](const CString& folder) { return QFileInfo(folder).isDir() || QDir().mkdir(folder); };
    // An add-in folder that cannot be made is not used.
    const bool bAddIn = make(FolderName(g_strUserDir, QStringLiteral("AddIn")));
    if (!bAddIn || !make(g_strAddInLibsDir))
        g_strAddInLibsDir = CString();
    if (!bAddIn || !make(g_strAddInReadyDir))
        g_strAddInReadyDir = CString();
    make(g_strImportDir);
    make(g_strWallPaperDir);
}

void CDtpApp::FinishUserFolder()
{
    if (m_bUserFolderFinished)
        return;
    m_bUserFolderFinished = TRUE;
    if (m_bCopyRestOfFirstRun)
        CopyRestOfFirstRunFiles();
    MakeUserFolders();
}

BOOL CDtpApp::CopyFirstRunFiles()
{
    const CString& prog = g_strProgDir;
    const CString& user = g_strUserDir;

    // The INI, the profiles read at start-up and the skin list: the start screen reads them.
    CopyFileKeeping(g_strProgIni, user, g_strIniName);
    g_strUserIni = FindOrName(user, g_strIniName);
    CopyFileKeeping(m_strCfgPath, user, g_strCfgFile);
    m_strCfgPath = FindOrName(user, g_strCfgFile);
    CopyFileKeeping(m_strDetailCatyPath, user, g_strDetailCatyCfgFile);
    m_strDetailCatyPath = FindOrName(user, g_strDetailCatyCfgFile);

    const QString skinIni = QStringLiteral("Skin.ini");
    CopyFileKeeping(FindOrName(prog, skinIni), user, skinIni);
    const CString userSkins = FindOrMakeFolder(user, QStringLiteral("skin"));
    if (userSkins.isEmpty()) {
        AfxMessageBox(IDS_WRITE_ERROR, MB_OK);
        return FALSE;
    }
    const QStringList skins = FirstRunSkins();
    if (skins.isEmpty()) {
        CString text;
        text.Format(IDS_CANNOT_OPEN_FILE, skinIni);
        AfxMessageBox(text, MB_OK);
        return FALSE;
    }
    // The skin the start screen draws with; the others follow with the rest.
    const QString current = GetPrivateProfileStringW(QStringLiteral("Default"), QStringLiteral("CurSkin"), QString(),
                                                     FindOrName(user, skinIni), 255);
    for (const QString& skin : skins) {
        if (QString::compare(skin, current, Qt::CaseInsensitive) == 0)
            CopyFirstRunSkin(skin);
    }
    CopyFileKeeping(m_strGifTemplatePath, user, g_strGifTemplateCfgFile);
    m_strGifTemplatePath = FindOrName(user, g_strGifTemplateCfgFile);
    return TRUE;
}

QStringList CDtpApp::FirstRunSkins()
{
    CMProfile skinProfile(FindOrName(g_strProgDir, QStringLiteral("Skin.ini")), FALSE);
    skinProfile.Load();
    return QString(skinProfile.GetSectionKeys(CString(u"Skin"))).split(QChar(0), Qt::SkipEmptyParts);
}

void CDtpApp::CopyFirstRunSkin(const QString& skin)
{
    const CString userSkins = FolderName(g_strUserDir, QStringLiteral("skin"));
    const CString progSkins = FindOrName(g_strProgDir, QStringLiteral("skin"));
    // A skin is a folder of the program's skin folder, named in any letter case.
    const QString source = DataPath::FindBareFile(progSkins, skin.toUpper());
    if (source.isEmpty() || !QFileInfo(source).isDir())
        return;
    CopyFolder(CString(source), CString(DataPath::Join(userSkins, QFileInfo(source).fileName())));
}

void CDtpApp::CopyRestOfFirstRunFiles()
{
    const CString& prog = g_strProgDir;
    const CString& user = g_strUserDir;
    for (const char* name :
         {"paper.lst", "classinf.ini", "Fonts.ini", "SlideRun.ini", "SlideSaver.ini", "WebPrintS.ini"}) {
        const QString file = QString::fromLatin1(name);
        CopyFileKeeping(FindOrName(prog, file), user, file);
    }
    // Every skin; the files already copied are kept.
    for (const QString& skin : FirstRunSkins())
        CopyFirstRunSkin(skin);
    for (const char* folder : {"HtmlReady", "EpubReady"}) {
        const QString name = QString::fromLatin1(folder);
        const QString source = DataPath::FindCaseInsensitive(prog, name + u'/');
        if (!source.isEmpty())
            CopyFolder(CString(source), FindOrName(user, name));
    }
}

void CDtpApp::ReadSettings()
{
    m_nDesignMode = int(GetPrivateProfileIntW(g_strExeName, QStringLiteral("DesignMode"), 0, g_strProgIni));
    SetSaturdayOff(int(GetPrivateProfileIntW(g_strExeName, QStringLiteral("SaturdayOff"), 0, g_strUserIni)));

    // The three library folders are folders of the program folder, named in the program INI.
    auto folderSetting = [](const QString& key) {
        const QString raw = ProgIniValue(key);
        const CString folder = NormalizeFolderSetting(g_strProgDir, raw);
        if (!folder.isEmpty())
            return folder;
        if (raw.isEmpty() || !DataPath::IsBareFileName(raw))
            return CString(u"/");
        return WithSlash(CString(DataPath::Join(g_strProgDir, raw)));
    };
    g_strLibsDir = folderSetting(QStringLiteral("Libs"));
    g_strLayoutDir = folderSetting(QStringLiteral("Layout"));
    g_strReadyDir = folderSetting(QStringLiteral("Ready"));
    g_strFrameDir = NormalizeFolderSetting(g_strProgDir, QStringLiteral("FRAME"));

    ChooseProjectsFolder();

    m_strImportFolder = UserIniValue(QStringLiteral("Import"));
    if (m_strImportFolder.isEmpty())
        m_strImportFolder = UserDocumentsFolder();

    if (QString::compare(g_strUserDir, g_strProgDir, Qt::CaseInsensitive) != 0) {
        m_strImportPreviewDir = g_strImportDir;
    } else {
        const QString preview = ProgIniValue(QStringLiteral("ImportPreview"));
        m_strImportPreviewDir = preview.isEmpty() ? WithSlash(CString(DataPath::Join(g_strProgDir, QStringLiteral("Import"))))
                                                  : WithSlash(CString(preview));
    }

    m_nSavePreview = int(GetPrivateProfileIntW(g_strExeName, QStringLiteral("SavePreview"), 0, g_strProgIni));
    const double factor = LeadingReal(ProgIniValue(QStringLiteral("PageFactor")));
    if (factor > 0.0)
        m_fPageFactor = float(factor);
    m_bSettingsRead = TRUE;
}

void CDtpApp::ChooseProjectsFolder()
{
    m_strProjectsDir = UserDocumentsFolder();
    if (!m_strProjectsDir.isEmpty())
        return;
    QString projects = UserIniValue(QStringLiteral("Projects"));
    if (projects.size() > 1 && projects.endsWith(u'/'))
        projects.chop(1);
    if (!projects.isEmpty() && QDir::isAbsolutePath(projects) && QFileInfo(projects).isDir()) {
        m_strProjectsDir = projects;
        return;
    }
    const QString own = DataPath::FindCaseInsensitive(g_strProgDir, QStringLiteral("Projects/"));
    QString folder = own.isEmpty() ? QString(g_strProgDir) : own;
    if (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    m_strProjectsDir = folder;
}

BOOL CDtpApp::RunAsSecondInstance()
{
    QString path;
    for (const QString& argument : m_arguments) {
        if (!argument.isEmpty()) {
            path = argument;
            break;
        }
    }
    if (!path.isEmpty()) {
        // The running instance has another working folder: hand it the whole absolute path.
        path = QFileInfo(path).absoluteFilePath();
        const std::optional<LRESULT> answer =
            RequestClient::Send(kInstanceName, COPYDATA_OPENFILE, CopyDataText::Encode(path), kRequestTimeoutMs);
        if (!answer || *answer == 0)
            AfxMessageBox(IDS_INSTANCE_BUSY, MB_OK);
    }
    if (m_pInstanceMutex->Lock(kInstanceWaitMs))
        m_pInstanceMutex->Unlock();
    return FALSE;
}

int CDtpApp::RunLoop()
{
    if (m_pMainWnd)
        return Run();
    m_bRunning = true;
    QApplication::exec();
    m_bRunning = false;
    return ExitInstance();
}

int CDtpApp::ExitInstance()
{
    StopListening();
    delete m_pInstanceMutex;
    m_pInstanceMutex = nullptr;

    if (m_bUserIniKnown) {
        // Values not read yet stay as the user INI has them.
        if (m_bSettingsRead) {
            WritePrivateProfileStringW(g_strExeName, QStringLiteral("Import"), QString(m_strImportFolder), g_strUserIni);
            WritePrivateProfileStringW(g_strExeName, QStringLiteral("Projects"), QString(m_strProjectsDir), g_strUserIni);
            WritePrivateProfileStringW(g_strExeName, QStringLiteral("SaturdayOff"), QString::number(m_nSaturdayOff),
                                       g_strUserIni);
        }
        DeleteProfiles();
        m_bUserIniKnown = FALSE;
    }

    if (m_gdiplusToken) {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        m_gdiplusToken = 0;
    }
    FreeSkinPictures();
    m_bExitDone = TRUE;
    return CWinApp::ExitInstance();
}

void CDtpApp::TerminateIfExited()
{
    if (m_bExitDone)
        std::_Exit(0);
}

void CDtpApp::EndWithSession()
{
    ExitInstance();
    TerminateIfExited();
}

// ---- folder copy --------------------------------------------------------------------------------------

int CDtpApp::CopyFolder(const CString& source, const CString& destination)
{
    if (source.isEmpty() || destination.isEmpty())
        return 0;
    if (!QFileInfo(destination).isDir() && !QDir().mkdir(destination))
        AfxMessageBox(IDS_WRITE_ERROR, MB_OK);

    const QDir from(source);
    const QFileInfoList entries =
        from.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString target = DataPath::Join(destination, entry.fileName());
        if (entry.isDir()) {
            // A linked folder could lead back into the tree: only real folders are copied.
            if (!entry.isSymLink())
                CopyFolder(CString(entry.filePath()), CString(target));
        } else if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink()) {
            QFile::copy(entry.filePath(), target);
        }
    }
    return 1;
}
