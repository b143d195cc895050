// Start-up and exit of the application object in a private program folder (a copy of data/)
// and private user folders (HOME and the XDG variables point into a temporary folder).
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/profile/ProfileFile.h"
#include "framework/settings/CRecentFileList.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "AppTestSupport.h"
#include "EnvGuard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <optional>

namespace {

// A file that cannot be opened reads as an empty array, just as an empty file does, so two equal
// results alone do not show that either file exists.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using apptest::CfgBytes;
using apptest::CopyTree;
using apptest::Snapshot;
using apptest::WriteFile;

// Overrides the virtual queries through which CDtpApp learns about its surroundings, so a test can
// steer InitInstance without an installed program or a real screen. The fields are read when the
// app asks, so set them before InitInstance.
class StartupApp : public CDtpApp {
public:
    // Full path of the executable, not of its folder: with m_prog + "velmet" here, start-up
    // arrives at m_prog as g_strProgDir.
    CString modulePath;
    // Wide enough for start-up to go on; the narrow-screen test sets 799, one below the limit of
    // 800.
    int screenWidth = 1280;
    // When true, UserDataFolder() answers with an empty string, and the app then uses the program
    // folder as its user folder too.
    bool withoutUserFolders = false;
    // Two kinds of "none" matter here: nullopt asks the real CDtpApp, while a set but empty string
    // plays a system that has no documents folder.
    std::optional<CString> documents;

protected:
    CString ModulePath() const override { return modulePath; }
    CString UserDataFolder() const override { return withoutUserFolders ? CString() : CDtpApp::UserDataFolder(); }
    CString UserDocumentsFolder() const override
    {
        return documents ? *documents : CDtpApp::UserDocumentsFolder();
    }
    int ScreenWidth() const override { return screenWidth; }
};

// Gives each test a fresh program folder and a user folder that does not exist yet. A test first
// arranges files and INI keys, then calls InitInstance on m_app or on a StartupApp of its own, and
// then looks at the globals, the app's fields, the files and the recorded messages.
class CDtpAppStartup : public ::testing::Test {
public:
    void SetUp() override
    {
        StringResources::Install();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on without its
        // temporary folder.
        ASSERT_TRUE(m_root.isValid());
        // Both folder strings end in a separator, because the tests append file names directly and
        // compare them with globals that end in one as well.
        m_prog = m_root.filePath(QStringLiteral("prog")) + u'/';
        // Only the path is worked out here. The folder itself is left unmade, so that InitInstance
        // meets a true first run unless the test writes files into it.
        m_user = m_root.filePath(QStringLiteral("share/velmet")) + u'/';
        // The tests rename, remove and rewrite program files, so they work on a copy and leave the
        // source tree's data/ alone.
        CopyTree(velmet::test::sourceDir() + QStringLiteral("/data"), m_prog);
        // Has to come before InitInstance, which works out the user folders from these variables.
        apptest::UseHomeFoldersIn(m_env, m_root);
        m_app.modulePath = m_prog + QStringLiteral("velmet");
    }

    // Ends the app for tests that leave it running. ExitInstance sets m_bExitDone, so a test that
    // has already ended m_app does not get a second exit. It runs here, while m_root still exists,
    // because the exit writes the user INI.
    void TearDown() override
    {
        if (!m_app.m_bExitDone)
            m_app.ExitInstance();
    }

    // Call it before InitInstance, which is where the program INI is read, and before any renaming
    // of VELMET.INI, since the name is spelled out here.
    void SetProgIni(const QString& key, const QString& value)
    {
        WritePrivateProfileStringW(QStringLiteral("velmet"), key, value, m_prog + QStringLiteral("VELMET.INI"));
    }
    QString UserIniValue(const QString& key)
    {
        return GetPrivateProfileStringW(QStringLiteral("velmet"), key, QStringLiteral("<none>"),
                                        m_user + QStringLiteral("VELMET.INI"));
    }
    // Texts of the boxes recorded since the hook was made or last cleared, in the order they came
    // up.
    QStringList MessagesShown() const
    {
        QStringList texts;
        for (const AfxMessageBoxHook::Call& call : m_boxes.Calls())
            texts << call.text;
        return texts;
    }

    // Members are destroyed in reverse order: m_app goes first, while the message hook, the
    // environment guard and the temporary folder are still there. Keep m_root first and m_app
    // last.
    QTemporaryDir m_root;
    EnvGuard m_env;
    QString m_prog;
    QString m_user;
    // IDOK is the answer given to the boxes, so a message during start-up does not wait for a
    // user.
    AfxMessageBoxHook m_boxes{IDOK};
    StartupApp m_app;
};

} // namespace

TEST_F(CDtpAppStartup, FirstRunCopiesTheProgramFilesAndMakesTheUserFolders)
{
    ASSERT_TRUE(m_app.InitInstance());
    EXPECT_TRUE(MessagesShown().isEmpty()) << MessagesShown().join(u'|').toStdString();

    EXPECT_EQ(g_strProgDir, m_prog);
    EXPECT_EQ(g_strUserDir, m_user);
    EXPECT_EQ(g_strIniName, QStringLiteral("VELMET.INI"));
    EXPECT_EQ(g_strProgIni, m_prog + QStringLiteral("VELMET.INI"));
    EXPECT_EQ(g_strUserIni, m_user + QStringLiteral("VELMET.INI"));

    // The last name lies two folders down, which shows that the skin folder is copied as a tree
    // and not just its list, Skin.ini.
    for (const char* name : {"VELMET.INI", "paper.lst", "classinf.ini", "Fonts.ini", "SlideRun.ini", "SlideSaver.ini",
                             "VELMETU.CFG", "WebPrintS.ini", "DetailCatyU.cfg", "Skin.ini", "GifTemplateU.cfg",
                             "skin/CLASSIC/skin.ini"}) {
        const QString file = QString::fromLatin1(name);
        SCOPED_TRACE(name);
        // Existence is asserted first because ReadAll gives the same empty result for a missing
        // file, so the comparison below could pass with neither file there.
        ASSERT_TRUE(QFileInfo::exists(m_user + file));
        EXPECT_EQ(ReadAll(m_user + file), ReadAll(m_prog + file));
    }
    // The frame profile stays in the program folder.
    EXPECT_FALSE(QFileInfo::exists(m_user + QStringLiteral("FRAME")));
    for (const char* folder : {"AddIn/Libs", "AddIn/Ready", "Import", "WallPaper", "skin"})
        EXPECT_TRUE(QFileInfo(m_user + QString::fromLatin1(folder)).isDir()) << folder;

    // The three profiles the user may change are taken from the user folder, while the frame
    // profile is read in place from the program folder.
    EXPECT_EQ(m_app.m_strCfgPath, m_user + QStringLiteral("VELMETU.CFG"));
    EXPECT_EQ(m_app.m_strDetailCatyPath, m_user + QStringLiteral("DetailCatyU.cfg"));
    EXPECT_EQ(m_app.m_strGifTemplatePath, m_user + QStringLiteral("GifTemplateU.cfg"));
    EXPECT_EQ(m_app.m_strFramePath, m_prog + QStringLiteral("FRAME/FRAME.CFG"));
    EXPECT_EQ(g_strAddInLibsDir, m_user + QStringLiteral("AddIn/Libs/"));
    EXPECT_EQ(g_strAddInReadyDir, m_user + QStringLiteral("AddIn/Ready/"));
    EXPECT_EQ(g_strImportDir, m_user + QStringLiteral("Import/"));
    EXPECT_EQ(g_strWallPaperDir, m_user + QStringLiteral("WallPaper/"));
    EXPECT_EQ(g_strHtmlReadyDir, m_user + QStringLiteral("HtmlReady/"));
    EXPECT_EQ(g_strEpubReadyDir, m_user + QStringLiteral("EpubReady/"));
    // This test sets no ImportPreview key, and the previews then share the import folder.
    EXPECT_EQ(m_app.m_strImportPreviewDir, g_strImportDir);
    EXPECT_EQ(g_strFrameDir, m_prog + QStringLiteral("FRAME/"));
    EXPECT_EQ(g_strSkinRootDir, m_user);
    EXPECT_EQ(g_strMailListDir, m_user);
    ASSERT_NE(m_app.GetRecentFileList(), nullptr);
    // No document has been opened yet, so four is the number of places in the list and not of
    // files in it.
    EXPECT_EQ(m_app.GetRecentFileList()->GetSize(), 4);
    // With no project folder chosen by the user, the documents folder under the temporary HOME is
    // taken, here without a closing separator.
    EXPECT_EQ(m_app.m_strProjectsDir, m_root.filePath(QStringLiteral("home/Documents")));
}

// Needs a file system that tells letter case apart: there velmet.ini and VELMET.INI are two files,
// and a plain look for the second name would miss the user's own INI and add another.
TEST_F(CDtpAppStartup, FirstRunKeepsEveryFileTheUserHasAlready)
{
    // The user's own files, one of them under another letter case.
    WriteFile(m_user + QStringLiteral("velmet.ini"), CfgBytes(QStringLiteral("[velmet]\r\n")));
    WriteFile(m_user + QStringLiteral("paper.lst"), "mine");
    WriteFile(m_user + QStringLiteral("skin/CLASSIC/skin.ini"), "my skin");
    WriteFile(m_user + QStringLiteral("VELMETU.CFG"), "my cfg");
    // Maps each file name to a digest of its content. Only the names in this first snapshot are
    // compared later, so files added by start-up do not count as changes.
    const std::map<QString, QByteArray> before = Snapshot(m_user);

    ASSERT_TRUE(m_app.InitInstance());
    const std::map<QString, QByteArray> after = Snapshot(m_user);
    for (const auto& [name, digest] : before) {
        // Must be an ASSERT: after.at() throws for a name that is gone.
        ASSERT_TRUE(after.count(name)) << name.toStdString();
        EXPECT_EQ(after.at(name), digest) << name.toStdString();
    }
    // No second INI next to the user's: the one in another case is the user INI.
    EXPECT_FALSE(QFileInfo::exists(m_user + QStringLiteral("VELMET.INI")));
    EXPECT_EQ(g_strUserIni, m_user + QStringLiteral("velmet.ini"));
    // Files the user did not have are still copied.
    EXPECT_EQ(ReadAll(m_user + QStringLiteral("Fonts.ini")), ReadAll(m_prog + QStringLiteral("Fonts.ini")));
}

TEST_F(CDtpAppStartup, ProgramDataUnderAnotherLetterCaseIsFound)
{
    // The order counts. "skin" becomes "Skin" first, and the next pair already uses the new name
    // to reach the CLASSIC folder inside it.
    const std::vector<std::pair<const char*, const char*>> renames = {
        {"VELMET.INI", "velmet.ini"}, {"VELMETU.CFG", "velmetu.cfg"}, {"Skin.ini", "SKIN.INI"},
        {"skin", "Skin"}, {"Skin/CLASSIC", "Skin/Classic"}, {"paper.lst", "PAPER.LST"},
        {"GifTemplateU.cfg", "giftemplateu.cfg"}, {"FRAME", "frame"}};
    // Written before the renaming, while the file still has the name SetProgIni uses. As the
    // default factor is 1.0, reading 2.5 later proves that the renamed INI was found.
    SetProgIni(QStringLiteral("PageFactor"), QStringLiteral("2.5"));
    for (const auto& [from, to] : renames)
        ASSERT_TRUE(QDir(m_prog).rename(QString::fromLatin1(from), QString::fromLatin1(to))) << from;

    ASSERT_TRUE(m_app.InitInstance());
    EXPECT_TRUE(MessagesShown().isEmpty()) << MessagesShown().join(u'|').toStdString();
    EXPECT_EQ(g_strProgIni, m_prog + QStringLiteral("velmet.ini"));
    EXPECT_FLOAT_EQ(m_app.m_fPageFactor, 2.5f);
    // A copy takes the name the program asks for, whatever the source is called: velmetu.cfg
    // arrives as VELMETU.CFG.
    EXPECT_EQ(ReadAll(m_user + QStringLiteral("VELMETU.CFG")), ReadAll(m_prog + QStringLiteral("velmetu.cfg")));
    EXPECT_EQ(ReadAll(m_user + QStringLiteral("paper.lst")), ReadAll(m_prog + QStringLiteral("PAPER.LST")));
    EXPECT_EQ(ReadAll(m_user + QStringLiteral("GifTemplateU.cfg")),
              ReadAll(m_prog + QStringLiteral("giftemplateu.cfg")));
    // Inside a copied tree the names stay as they are on disk, so Classic keeps its spelling,
    // while the top folder gets the program's own name, skin.
    EXPECT_TRUE(QFileInfo::exists(m_user + QStringLiteral("skin/Classic/skin.ini")));
    // Each part of the path is matched by itself: the folder comes back in its spelling on disk,
    // frame, and the file inside, which was not renamed, as FRAME.CFG.
    EXPECT_EQ(m_app.m_strFramePath, m_prog + QStringLiteral("frame/FRAME.CFG"));
    EXPECT_EQ(g_strFrameDir, m_prog + QStringLiteral("frame/"));
}

TEST_F(CDtpAppStartup, ConfigFolderNamesAnotherMainProfile)
{
    const QString other = m_root.filePath(QStringLiteral("other"));
    WriteFile(other + QStringLiteral("/VELMETU.CFG"), "other cfg");
    // Config changes only where the main profile is copied from. The app still works on the copy
    // in the user folder, as the last check shows.
    SetProgIni(QStringLiteral("Config"), other);
    ASSERT_TRUE(m_app.InitInstance());
    EXPECT_EQ(ReadAll(m_user + QStringLiteral("VELMETU.CFG")), QByteArray("other cfg"));
    EXPECT_EQ(m_app.m_strCfgPath, m_user + QStringLiteral("VELMETU.CFG"));
}

// The copies are made in a fixed order: a stop at the skin step leaves the later ones undone.
TEST_F(CDtpAppStartup, SkinProblemsStopTheFirstRunAfterTheSkinList)
{
    // prepare gets the fixture so that it can write into m_prog or m_user; message is the one text
    // the failed start has to show.
    struct Case {
        const char* name;
        std::function<void(CDtpAppStartup&)> prepare;
        QString message;
    };
    // The Skin.ini written by the first case stays in the shared program folder during the second.
    // The second case's single message therefore also shows that a blocked skin folder ends the
    // start before the empty list is reported.
    const std::vector<Case> cases = {
        {"no skins listed",
         [](CDtpAppStartup& t) {
             WriteFile(t.m_prog + QStringLiteral("Skin.ini"), CfgBytes(QStringLiteral("[DEFAULT]\r\ncurskin=CLASSIC\r\n")));
         },
         QStringLiteral("無法開啟 Skin.ini 檔案.")},
        {"skin folder blocked by a file",
         [](CDtpAppStartup& t) { WriteFile(t.m_user + QStringLiteral("skin"), "not a folder"); },
         QStringLiteral("寫檔錯誤！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a user folder of its own, because a stopped first run leaves its earlier
        // copies behind and the next start would keep them.
        QTemporaryDir root;
        EnvGuard env;
        env.Set("XDG_DATA_HOME", root.filePath(QStringLiteral("share")).toUtf8());
        // Pointed at the new folder before prepare runs, since the second case writes its blocking
        // file through m_user.
        m_user = root.filePath(QStringLiteral("share/velmet")) + u'/';
        QDir().mkpath(m_user);
        c.prepare(*this);
        // Drops the message of the case before, which would otherwise be counted in the exact
        // comparison below.
        m_boxes.Clear();
        StartupApp app;
        app.modulePath = m_app.modulePath;
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(MessagesShown(), QStringList{c.message});
        // These two files mark how far the run came: DetailCatyU.cfg and Skin.ini are copied
        // before the skin tree, GifTemplateU.cfg after it.
        EXPECT_TRUE(QFileInfo::exists(m_user + QStringLiteral("DetailCatyU.cfg")));
        EXPECT_TRUE(QFileInfo::exists(m_user + QStringLiteral("Skin.ini")));
        EXPECT_FALSE(QFileInfo::exists(m_user + QStringLiteral("GifTemplateU.cfg")));
        const std::map<QString, QByteArray> before = Snapshot(m_user);
        app.ExitInstance();
        // Nothing was read from the user INI yet, so nothing is written back.
        EXPECT_EQ(Snapshot(m_user), before);
    }
}

TEST_F(CDtpAppStartup, ProgramIniValuesAndTheirDefaults)
{
    struct Case {
        const char* key;
        const char* value; // null: the key is removed
        float pageFactor;
    };
    // Only a finite number above zero is taken; everything else gives 1.0. Leading blanks and
    // trailing text do not spoil a number, so " 1.5mm" is 1.5, while "1e400" is beyond the range
    // of a double and falls back to 1.0.
    const Case cases[] = {
        {"PageFactor", "0", 1.0f},      {"PageFactor", "-1", 1.0f},   {"PageFactor", "x", 1.0f},
        {"PageFactor", nullptr, 1.0f},  {"PageFactor", "", 1.0f},     {"PageFactor", "0.75", 0.75f},
        {"PageFactor", " 1.5mm", 1.5f}, {"PageFactor", "1e400", 1.0f}, {"PageFactor", "nan", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + (c.value ? c.value : "(none)"));
        if (c.value)
            SetProgIni(QString::fromLatin1(c.key), QString::fromUtf8(c.value));
        else
            WritePrivateProfileStringW(QStringLiteral("velmet"), QString::fromLatin1(c.key), nullptr,
                                       m_prog + QStringLiteral("VELMET.INI"));
        // The INI is read in InitInstance, so each case starts an app of its own and ends it
        // before the next case changes the key.
        StartupApp app;
        app.modulePath = m_app.modulePath;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_FLOAT_EQ(app.m_fPageFactor, c.pageFactor);
        app.ExitInstance();
    }
}

TEST_F(CDtpAppStartup, ProgramIniNumbersDefaultToZero)
{
    // Unreadable text, an empty value and a removed key all come out as 0; just "2" is taken as a
    // number.
    const std::pair<const char*, int> cases[] = {{"2", 2}, {"x", 0}, {"", 0}, {nullptr, 0}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value ? value : "(none)");
        // Both keys get the same value, so one start checks the two of them.
        for (const char* key : {"DesignMode", "SavePreview"}) {
            if (value)
                SetProgIni(QString::fromLatin1(key), QString::fromLatin1(value));
            else
                WritePrivateProfileStringW(QStringLiteral("velmet"), QString::fromLatin1(key), nullptr,
                                           m_prog + QStringLiteral("VELMET.INI"));
        }
        StartupApp app;
        app.modulePath = m_app.modulePath;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.m_nDesignMode, expected);
        EXPECT_EQ(app.m_nSavePreview, expected);
        app.ExitInstance();
    }
}

TEST_F(CDtpAppStartup, LibraryFolderSettingsStayInsideTheProgramFolder)
{
    // The copied program folder brings its own Libs; the lower-case folder must be the only one.
    ASSERT_TRUE(QDir(m_prog + QStringLiteral("Libs")).removeRecursively());
    QDir(m_prog).mkdir(QStringLiteral("libs"));
    // This folder really exists, so "../outside" is refused for its form and not because nothing
    // is there.
    QDir(m_root.path()).mkdir(QStringLiteral("outside"));
    struct Case {
        const char* value; // null: the key is removed
        QString libs;
    };
    // The value has to be one plain folder name. It is joined to the program folder, in the
    // spelling on disk if the folder exists and as written if it does not. A missing or refused
    // value leaves g_strLibsDir as a bare "/".
    const Case cases[] = {
        {"Libs", m_prog + QStringLiteral("libs/")},      // found in another letter case
        {"libs/", QStringLiteral("/")},                   // a separator: not a folder name
        {"Missing", m_prog + QStringLiteral("Missing/")}, // a name of a folder not there (yet)
        {nullptr, QStringLiteral("/")},
        {"", QStringLiteral("/")},
        {"..", QStringLiteral("/")},
        {"../outside", QStringLiteral("/")},
        {"/etc", QStringLiteral("/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        if (c.value)
            SetProgIni(QStringLiteral("Libs"), QString::fromUtf8(c.value));
        else
            WritePrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("Libs"), nullptr,
                                       m_prog + QStringLiteral("VELMET.INI"));
        StartupApp app;
        app.modulePath = m_app.modulePath;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(g_strLibsDir, c.libs);
        app.ExitInstance();
    }
}

TEST_F(CDtpAppStartup, UserIniValuesAreReadAndWrittenBackAtExit)
{
    const QString imports = m_root.filePath(QStringLiteral("pictures"));
    QDir().mkpath(imports);
    // An INI that is already there is kept on the first run, so the keys written next are the ones
    // InitInstance reads, and not those of a copied program INI.
    WriteFile(m_user + QStringLiteral("VELMET.INI"), QByteArray());
    WritePrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("SaturdayOff"), QStringLiteral("2"),
                               m_user + QStringLiteral("VELMET.INI"));
    WritePrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("Import"), imports,
                               m_user + QStringLiteral("VELMET.INI"));
    ASSERT_TRUE(m_app.InitInstance());
    EXPECT_EQ(m_app.GetSaturdayOff(), 2);
    EXPECT_EQ(m_app.m_strImportFolder, imports);

    m_app.SetSaturdayOff(1);
    // This folder does not exist: the exit writes the value as it stands. The Chinese characters
    // also check that the text survives the way into the INI and back.
    m_app.m_strImportFolder = CString(u"/somewhere/新的");
    m_app.ExitInstance();
    EXPECT_TRUE(m_app.m_bExitDone);
    EXPECT_EQ(UserIniValue(QStringLiteral("SaturdayOff")), QStringLiteral("1"));
    EXPECT_EQ(UserIniValue(QStringLiteral("Import")), QStringLiteral("/somewhere/新的"));
    // The test never sets Projects. The exit saves the folder that start-up worked out by itself.
    EXPECT_EQ(UserIniValue(QStringLiteral("Projects")), m_root.filePath(QStringLiteral("home/Documents")));
}

// With no documents folder the choice goes in this order: the user's Projects value if it is a
// full path to an existing folder, then a Projects folder in the program folder, then the program
// folder itself.
TEST_F(CDtpAppStartup, ProjectsFolderWithoutADocumentsFolder)
{
    const QString mine = m_root.filePath(QStringLiteral("projects"));
    QDir().mkpath(mine);
    struct Case {
        const char* name;
        QString value;
        bool progProjects;
        QString expected;
    };
    // The case that makes the program's Projects folder has to stay last. The folder is not
    // removed again, and the cases before it expect the plain program folder, m_prog without its
    // closing separator.
    const std::vector<Case> cases = {
        {"existing folder", mine, false, mine},
        {"trailing separator", mine + u'/', false, mine},
        {"missing folder", mine + QStringLiteral("-gone"), false, m_prog.chopped(1)},
        {"relative name", QStringLiteral("projects"), false, m_prog.chopped(1)},
        {"program's Projects", QString(), true, m_prog + QStringLiteral("Projects")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.progProjects)
            QDir(m_prog).mkdir(QStringLiteral("Projects"));
        // Emptied for each case, because the exit of the case before has written its own Projects
        // value into this file.
        WriteFile(m_user + QStringLiteral("VELMET.INI"), QByteArray());
        WritePrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("Projects"), c.value,
                                   m_user + QStringLiteral("VELMET.INI"));
        StartupApp app;
        app.modulePath = m_app.modulePath;
        // Set but empty, so the override answers "no documents folder" instead of asking CDtpApp.
        app.documents = CString();
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.m_strProjectsDir, c.expected);
        app.ExitInstance();
    }
}

TEST_F(CDtpAppStartup, WithoutUserFoldersEverythingStaysInTheProgramFolder)
{
    m_app.withoutUserFolders = true;
    const std::map<QString, QByteArray> before = Snapshot(m_prog);
    ASSERT_TRUE(m_app.InitInstance());
    EXPECT_EQ(g_strUserDir, m_prog);
    // Both names mean one file here, so the settings saved at exit go into the program INI.
    EXPECT_EQ(g_strUserIni, g_strProgIni);
    EXPECT_EQ(m_app.m_strCfgPath, m_prog + QStringLiteral("VELMETU.CFG"));
    EXPECT_EQ(m_app.m_strImportPreviewDir, m_prog + QStringLiteral("Import/"));
    EXPECT_FALSE(QFileInfo::exists(m_user));
    // No copies: every program file is as it was.
    const std::map<QString, QByteArray> after = Snapshot(m_prog);
    // Compared while the app is still running: the exit in TearDown may write to the INI, which is
    // one of these files. Files added by start-up are not looked at.
    for (const auto& [name, digest] : before)
        EXPECT_EQ(after.at(name), digest) << name.toStdString();
}

TEST_F(CDtpAppStartup, ImportPreviewFolderFromTheProgramIniWithoutUserFolders)
{
    m_app.withoutUserFolders = true;
    SetProgIni(QStringLiteral("ImportPreview"), m_root.filePath(QStringLiteral("previews")));
    ASSERT_TRUE(m_app.InitInstance());
    // A full path outside the program folder is accepted for this key, even though the folder does
    // not exist, and it gets a closing separator.
    EXPECT_EQ(m_app.m_strImportPreviewDir, m_root.filePath(QStringLiteral("previews/")));
}

TEST_F(CDtpAppStartup, NarrowScreenEndsTheStartWithItsMessage)
{
    WriteFile(m_user + QStringLiteral("VELMET.INI"), QByteArray());
    WritePrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("SaturdayOff"), QStringLiteral("2"),
                               m_user + QStringLiteral("VELMET.INI"));
    // The width alone stops the start: 799 is one short of the 800 the message asks for.
    m_app.screenWidth = 799;
    EXPECT_FALSE(m_app.InitInstance());
    EXPECT_EQ(MessagesShown(), QStringList{QStringLiteral("本程式的螢幕解析度必須在 800x600 以上才可執行，\n"
                                                          "請先將螢幕解析度切換至 800x600 以上，再重新執行")});
    m_app.ExitInstance();
    EXPECT_TRUE(m_app.m_bExitDone);
    // The exit after a refused start leaves the user INI alone. SaturdayOff keeps its 2, and
    // Import, which a normal exit writes, is still absent.
    EXPECT_EQ(UserIniValue(QStringLiteral("SaturdayOff")), QStringLiteral("2"));
    EXPECT_EQ(UserIniValue(QStringLiteral("Import")), QStringLiteral("<none>"));
}

TEST_F(CDtpAppStartup, TerminationSignalRunsTheNormalExit)
{
    ASSERT_TRUE(m_app.InitInstance());
    // Changed in memory only, so finding 2 in the INI afterwards shows that the signal led to the
    // exit that saves.
    m_app.SetSaturdayOff(2);
    // A zero timer fires once the event loop runs, so the signal arrives inside RunLoop and not
    // before it.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    // A guard so a lost signal fails the test instead of hanging it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    m_app.RunLoop();
    EXPECT_TRUE(m_app.m_bExitDone);
    EXPECT_EQ(UserIniValue(QStringLiteral("SaturdayOff")), QStringLiteral("2"));
}

TEST(CDtpApp, SaturdayOffTakesOnlyTheThreeModes)
{
    // A mode outside 0 to 2 is stored as 0; the earlier mode is not kept.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {100, 0}};
    CDtpApp app;
    for (const auto& [mode, stored] : cases) {
        // Starting from 1 tells the two possible outcomes apart: after SetSaturdayOff(3) a reset
        // gives 0, while an ignored call would leave 1.
        app.SetSaturdayOff(1);
        app.SetSaturdayOff(mode);
        EXPECT_EQ(app.GetSaturdayOff(), stored) << mode;
    }
}

TEST(CDtpApp, NormalizeFolderSetting)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("Parent/Child"));
    const QString parent = root.filePath(QStringLiteral("Parent"));
    // With one argument the setting is a full path: an existing folder comes back with exactly one
    // closing separator, and an empty or missing one gives an empty string.
    EXPECT_EQ(NormalizeFolderSetting(CString()), CString());
    EXPECT_EQ(NormalizeFolderSetting(CString(parent)), parent + u'/');
    EXPECT_EQ(NormalizeFolderSetting(CString(parent + u'/')), parent + u'/');
    EXPECT_EQ(NormalizeFolderSetting(CString(parent + QStringLiteral("/none"))), CString());

    // With two arguments the second must be a bare name of a folder inside the first. CHILD finds
    // Child and returns the spelling on disk. "../Parent" is refused although it leads to a real
    // folder, as are separators, dots and a drive name.
    const std::pair<const char*, QString> names[] = {
        {"Child", parent + QStringLiteral("/Child/")}, {"CHILD", parent + QStringLiteral("/Child/")},
        {"none", QString()}, {"", QString()}, {"..", QString()}, {".", QString()}, {"Child/", QString()},
        {"../Parent", QString()}, {"/tmp", QString()}, {"C:", QString()},
    };
    for (const auto& [name, expected] : names)
        EXPECT_EQ(QString(NormalizeFolderSetting(CString(parent), CString(QString::fromUtf8(name)))), expected) << name;
}

TEST(CDtpApp, CopyFolderCopiesTheTreeAndKeepsExistingFiles)
{
    QTemporaryDir root;
    const QString from = root.filePath(QStringLiteral("from"));
    const QString to = root.filePath(QStringLiteral("to"));
    WriteFile(from + QStringLiteral("/a.txt"), "a");
    WriteFile(from + QStringLiteral("/.hidden"), "h");
    WriteFile(from + QStringLiteral("/sub/b.txt"), "b");
    WriteFile(from + QStringLiteral("/sub/deeper/c.txt"), "c");
    QDir().mkpath(from + QStringLiteral("/empty"));
    // The destination already has a sub folder with one file in it. The copy has to merge into
    // that folder: b.txt stays as it is, and deeper/c.txt is still added beside it.
    WriteFile(to + QStringLiteral("/sub/b.txt"), "kept");

    // An empty source or destination is answered with 0 and nothing is copied.
    EXPECT_EQ(CDtpApp::CopyFolder(CString(), CString(to)), 0);
    EXPECT_EQ(CDtpApp::CopyFolder(CString(from), CString()), 0);
    EXPECT_EQ(CDtpApp::CopyFolder(CString(from), CString(to)), 1);
    EXPECT_EQ(ReadAll(to + QStringLiteral("/a.txt")), QByteArray("a"));
    EXPECT_EQ(ReadAll(to + QStringLiteral("/.hidden")), QByteArray("h"));
    EXPECT_EQ(ReadAll(to + QStringLiteral("/sub/b.txt")), QByteArray("kept"));
    EXPECT_EQ(ReadAll(to + QStringLiteral("/sub/deeper/c.txt")), QByteArray("c"));
    EXPECT_TRUE(QFileInfo(to + QStringLiteral("/empty")).isDir());
}

TEST(CDtpApp, CopyFolderReportsADestinationItCannotMake)
{
    QTemporaryDir root;
    const QString from = root.filePath(QStringLiteral("from"));
    WriteFile(from + QStringLiteral("/a.txt"), "a");
    // A plain file where a parent folder is needed, so blocked/to cannot be made.
    WriteFile(root.filePath(QStringLiteral("blocked")), "a file");
    StringResources::Install();
    AfxMessageBoxHook boxes(IDOK);
    // The result is 1 here too, so it does not tell a full copy from a failed one; the message box
    // is what reports the failure.
    EXPECT_EQ(CDtpApp::CopyFolder(CString(from), CString(root.filePath(QStringLiteral("blocked/to")))), 1);
    // Must be an ASSERT, since the next line reads the first recorded call.
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, QStringLiteral("寫檔錯誤！"));
}

TEST(CDtpApp, CopyFolderDoesNotFollowALinkBackIntoTheTree)
{
    QTemporaryDir root;
    const QString from = root.filePath(QStringLiteral("from"));
    WriteFile(from + QStringLiteral("/a.txt"), "a");
    // The link points from inside the tree to its own top, so a copy that went into it would meet
    // the same folder again and again.
    ASSERT_TRUE(QFile::link(from, from + QStringLiteral("/loop")));
    EXPECT_EQ(CDtpApp::CopyFolder(CString(from), CString(root.filePath(QStringLiteral("to")))), 1);
    EXPECT_TRUE(QFileInfo::exists(root.filePath(QStringLiteral("to/a.txt"))));
    // The link is left out altogether: it is neither followed nor made again in the copy.
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("to/loop"))));
}
