// The pages handed to programs outside this one: the slideshow's numbered pictures and list, the
// screen saver's emptied folder, list and desktop setting, and the two uploads. Companions are
// small scripts in the program folder that write down the arguments they were started with.
#include "PublishTestSupport.h"

#include "framework/wnd/CCmdUI.h"
#include "publishing/PublishingCommands.h"
#include "settings/ProgramFolders.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QThread>

using namespace publishtest;

namespace {

// Waits (pumping nothing) until path exists and is complete: the companion writes its record
// through a temporary name renamed over it.
bool WaitForFile(const QString& path)
{
    // The 20 second limit turns a companion that never starts into a false return, which the
    // callers assert on, instead of a hang. Sleeping 20 ms between looks keeps the polling cheap.
    QDeadlineTimer deadline(20000);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Splits at the line feed alone, so lines of a CR LF list keep their '\r', and the expectations
// below spell it out. Text ending in a line feed gives one empty element more at the end.
QStringList Lines(const QByteArray& bytes)
{
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n'))
        lines << QString::fromUtf8(line);
    return lines;
}

// Gives each test a projects folder and an empty program folder under the temporary directory, so
// a companion exists only where a test has written one. Unless RealLauncher is called, the starts
// a command makes are collected in m_launched and nothing runs.
class SlideShowTest : public PublishTest {
protected:
    void SetUp() override
    {
        PublishTest::SetUp();
        // Both variables belong to the whole process, and tests below replace them with a made-up
        // desktop and tool path. TearDown puts the kept values back so that later tests do not
        // inherit them.
        m_savedDesktop = qgetenv("XDG_CURRENT_DESKTOP");
        m_savedPath = qgetenv("PATH");
        m_app.m_strProjectsDir = m_dir.path() + QStringLiteral("/projects");
        // The trailing slash matters: WriteCompanion and the tests append a file name directly to
        // this folder.
        g_strProgDir = m_dir.path() + QStringLiteral("/prog/");
        QDir().mkpath(g_strProgDir);
    }
    void TearDown() override
    {
        qputenv("XDG_CURRENT_DESKTOP", m_savedDesktop);
        qputenv("PATH", m_savedPath);
        PublishTest::TearDown();
    }
    // A page of its own size with one rectangle on it.
    void AddPages(int n, int cx = 400, int cy = 300)
    {
        // The left edge moves by 10 units a page while the right edge stays at 200, so each page
        // looks different: page 0 has its rectangle from 10 to 200, page 2 from 30 to 200.
        for (int i = 0; i < n; ++i) {
            CDtpPage* page = AddPage(cx, cy);
            auto* rect = new CDrawRect(CRect(10 + 10 * i, 10, 200, 150));
            rect->m_pDocument = &m_doc;
            page->AddObject(rect);
        }
    }
    // A companion in folder that writes its arguments, one a line, to record.
    void WriteCompanion(const QString& folder, const QString& name, const QString& record)
    {
        const QString path = folder + name;
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The shell's printf repeats its format for every argument, and the quoted "$@" keeps an
        // argument with blanks whole, so the number of lines is the number of arguments. The
        // record path stands between single quotes in the script and therefore must not contain
        // one itself.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part'\nmv '%1.part' '%1'\n")
                         .arg(record)
                         .toUtf8());
        script.close();
        // Without the execute bit the commands would treat the companion as absent, which
        // WithoutTheCompanionOnlyPicturesAndListAreLeft relies on.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }
    // Starts companions for real rather than recording them.
    void RealLauncher() { ShellOpen::SetLauncher({}); }
    // Runs one update handler against a probe and returns the state it left there. The id has to
    // be set first because OnUpdateUpload serves both uploads: 33932 asks about the Facebook
    // companion and 33933 about the Flickr one.
    BOOL Enabled(UINT nId, void (PublishingCommands::*update)(CCmdUI*))
    {
        CTestCmdUI probe;
        probe.m_nID = nId;
        PublishingCommands commands(m_doc);
        (commands.*update)(&probe);
        return probe.m_bEnabled;
    }

    QByteArray m_savedDesktop, m_savedPath;
};

} // namespace

// Each picture contributes a '!' line with its path, an '@' line with its name less the extension
// and a '$' line with its date, after one heading line. Two readable pictures thus make 1 + 2 * 3
// = 7 lines, and no pictures leave the heading alone.
TEST_F(SlideShowTest, TheListNamesEachPictureWithItsNameAndDate)
{
    struct Case {
        QStringList names;
        QStringList expected; // after "~Olvenar"; "<dir>" is the picture folder, "<date>" today
    };
    const Case cases[] = {
        {{}, {}},
        {{QStringLiteral("VM80001.jpg")}, {QStringLiteral("!<dir>VM80001.jpg"), QStringLiteral("@VM80001"), QStringLiteral("$<date>")}},
        {{QStringLiteral("VM80004.jpg"), QStringLiteral("VM80005.jpg")},
         {QStringLiteral("!<dir>VM80004.jpg"), QStringLiteral("@VM80004"), QStringLiteral("$<date>"),
          QStringLiteral("!<dir>VM80005.jpg"), QStringLiteral("@VM80005"), QStringLiteral("$<date>")}},
        // A picture whose time cannot be read (it is not there) has no date line.
        {{QStringLiteral("gone.jpg")}, {QStringLiteral("!<dir>gone.jpg"), QStringLiteral("@gone")}},
        // A folder with blanks goes in as it is: the list's lines are not split on blanks.
        {{QStringLiteral("with blank/VM80001.jpg")},
         {QStringLiteral("!<dir>with blank/VM80001.jpg"), QStringLiteral("@VM80001"), QStringLiteral("$<date>")}},
    };
    const QString dir = m_out;
    const QString today = QDateTime::currentDateTime().date().toString(QStringLiteral("yyyy/MM/dd"));
    for (const Case& c : cases) {
        QStringList pictures;
        for (const QString& name : c.names) {
            const QString path = dir + name;
            // Names beginning with "gone" are deliberately not written to disk; that is how the
            // table asks for a picture whose time cannot be read.
            if (!name.startsWith(QStringLiteral("gone"))) {
                // Creates the subfolder that the "with blank/" case needs before its file can be
                // written.
                QDir().mkpath(QFileInfo(path).absolutePath());
                apptest::WriteFile(path, QByteArray("x"));
            }
            pictures << path;
        }
        const QByteArray bytes = CDtpDocument::SlideListBytes(pictures);
        EXPECT_TRUE(bytes.endsWith("\r\n")) << "every line ends in CR LF";
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "no bare line feed";
        QStringList expected{QStringLiteral("~Olvenar")};
        for (QString line : c.expected)
            expected << line.replace(QStringLiteral("<dir>"), dir).replace(QStringLiteral("<date>"), today);
        QString text = QString::fromUtf8(bytes);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Drops the last line feed, since split would otherwise return an empty element that the
        // expected list does not have.
        text.chop(1);
        EXPECT_EQ(text.split(u'\n'), expected) << c.names.join(u',').toStdString();
    }
}

TEST_F(SlideShowTest, PicturesAreNumberedPastTheFilesAlreadyThere)
{
    struct Case {
        QStringList existing;
        int pages;
        QStringList written;
    };
    const Case cases[] = {
        {{}, 3, {QStringLiteral("VM80001.jpg"), QStringLiteral("VM80002.jpg"), QStringLiteral("VM80003.jpg")}},
        {{QStringLiteral("VM80001.jpg"), QStringLiteral("VM80002.jpg"), QStringLiteral("VM80003.jpg")},
         2,
         {QStringLiteral("VM80004.jpg"), QStringLiteral("VM80005.jpg")}},
        // A gap is filled; the picture after it is never written over.
        {{QStringLiteral("VM80002.jpg")}, 2, {QStringLiteral("VM80001.jpg"), QStringLiteral("VM80003.jpg")}},
    };
    int run = 0;
    for (const Case& c : cases) {
        // Clears the pages of the case before, so that the number of pictures is exactly this
        // case's page count. The separate folder for each run does the same for the numbering,
        // which depends on the files already present.
        m_doc.DeleteContents();
        AddPages(c.pages);
        const QString folder = m_out + QStringLiteral("run%1/").arg(++run);
        QDir().mkpath(folder);
        for (const QString& name : c.existing)
            apptest::WriteFile(folder + name, QByteArray("keep"));
        const QStringList pictures = m_doc.RenderSlides(CString(folder));
        QStringList names;
        for (const QString& picture : pictures)
            names << QFileInfo(picture).fileName();
        EXPECT_EQ(names, c.written) << "run " << run;
        // Compares contents as well as names: a picture rendered over an existing file would be
        // caught here even if the returned names were right.
        for (const QString& name : c.existing)
            EXPECT_EQ(apptest::ReadFile(folder + name), QByteArray("keep")) << name.toStdString();
    }
}

// The resolution scales the picture only downwards. At 50 dpi a page 400 units wide gives 400 * 50
// / 100 = 200 pixels; at 300 dpi the same sum gives 1200, but the picture stays at 400.
TEST_F(SlideShowTest, APictureTakesAtMostOnePixelAPageUnit)
{
    const QString ini = m_user + QStringLiteral("prog.ini");
    // The resolution comes from the program's ini file, reached through a global path. The test
    // aims that path at a file rewritten for each case and keeps the old path to put back after
    // the loop.
    const CString savedIni = g_strProgIni;
    struct Case {
        int dpi;
        QSize page, picture;
    };
    const Case cases[] = {
        {100, {400, 300}, {400, 300}},
        {50, {400, 300}, {200, 150}},
        {300, {400, 300}, {400, 300}},
        {300, {827, 1169}, {827, 1169}},
    };
    for (const Case& c : cases) {
        apptest::WriteFile(ini, QStringLiteral("[SaveBitmap]\r\nDotsPerInch=%1\r\n").arg(c.dpi).toLatin1());
        g_strProgIni = ini;
        m_doc.DeleteContents();
        AddPages(1, c.page.width(), c.page.height());
        // Two cases share 300 dpi, so the page width is part of the folder name as well:
        // "dpi300-400" and "dpi300-827". Each folder then receives a single picture.
        const QString folder = m_out + QStringLiteral("dpi%1-%2/").arg(c.dpi).arg(c.page.width());
        QDir().mkpath(folder);
        const QStringList pictures = m_doc.RenderSlides(CString(folder));
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_EQ(QImage(pictures.first()).size(), c.picture) << c.dpi << " dpi";
    }
    g_strProgIni = savedIni;
}

// The expectations must run in this order, because the projects folder is used only as long as no
// export folder has been noted.
TEST_F(SlideShowTest, TheFolderIsTheExportFolderElseTheProjectsFolder)
{
    // Before any export the projects folder holds it, never the current folder.
    EXPECT_EQ(QString(CDtpDocument::SlideShowFolder()),
              m_app.m_strProjectsDir + QStringLiteral("/Vellumetry/MySlideShow/"));
    // The export folder, joined with a separator whether or not it ends in one.
    for (const QString& exportDir : {m_out, m_out.chopped(1)}) {
        // The loop passes the same folder with and without its final slash; both must lead to one
        // path, with the slash neither doubled nor missing.
        CDtpDocument::NoteExportFolder(CString(exportDir));
        EXPECT_EQ(QString(CDtpDocument::SlideShowFolder()), m_out + QStringLiteral("Vellumetry/MySlideShow/"));
    }
    // The noted folder is kept by the class and not by m_doc, so it would outlive this test and
    // move the slideshow folder of the following ones.
    CDtpDocument::NoteExportFolder(CString());
}

TEST_F(SlideShowTest, TheSlideshowWritesPicturesAndListAndStartsTheCompanion)
{
    // Has to come before the command: with the recording launcher the script would not run, and
    // the wait for its record would end in a timeout.
    RealLauncher();
    const QString record = m_out + QStringLiteral("sliderun-args");
    WriteCompanion(g_strProgDir, QStringLiteral("SlideRun.exe"), record);
    AddPages(3);
    PublishingCommands(m_doc).OnSlideShow();

    const QString folder = QString(CDtpDocument::SlideShowFolder());
    const QByteArray list = apptest::ReadFile(m_user + QStringLiteral("SlideRun.lst"));
    const QStringList lines = Lines(list);
    // Three pictures give 1 + 3 * 3 = 10 lines, plus the empty element after the last line feed.
    // Stopping here when there are fewer protects the indexing below.
    ASSERT_GE(lines.size(), 10) << list.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("~Olvenar\r"));
    EXPECT_EQ(lines[1], QStringLiteral("!%1VM80001.jpg\r").arg(folder));
    EXPECT_EQ(lines[2], QStringLiteral("@VM80001\r"));
    EXPECT_TRUE(lines[3].startsWith(u'$'));
    // Index 7 is 1 + 2 * 3, the path line of the third picture.
    EXPECT_EQ(lines[7], QStringLiteral("!%1VM80003.jpg\r").arg(folder));
    ASSERT_TRUE(WaitForFile(record)) << "the companion was not started";
    EXPECT_EQ(apptest::ReadFile(record), (folder + QStringLiteral("VM80001.jpg\n")).toUtf8())
        << "the first picture, as one argument";

    // A second run adds pictures after the first run's.
    QFile::remove(record);
    // With the first record removed, the wait below can be satisfied only by the second start and
    // not by what the first one left behind.
    PublishingCommands(m_doc).OnSlideShow();
    ASSERT_TRUE(WaitForFile(record));
    // The first run left numbers 1 to 3 in the folder, so the second run's three pages become 4 to
    // 6, and the companion is given the first of the new ones.
    EXPECT_EQ(apptest::ReadFile(record), (folder + QStringLiteral("VM80004.jpg\n")).toUtf8());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("VM80006.jpg")));
}

TEST_F(SlideShowTest, WithoutTheCompanionOnlyPicturesAndListAreLeft)
{
    // Catches message boxes so that the test can assert that there were none. The program folder
    // is still empty at this point, so no companion can be found.
    AfxMessageBoxHook boxes(IDOK);
    AddPages(2);
    PublishingCommands(m_doc).OnSlideShow();
    EXPECT_TRUE(m_launched.isEmpty());
    EXPECT_TRUE(boxes.Calls().empty()) << "a missing companion is not an error";
    EXPECT_TRUE(QFileInfo::exists(m_user + QStringLiteral("SlideRun.lst")));
    // A companion that is there but cannot be run is not offered either.
    apptest::WriteFile(QString(g_strProgDir) + QStringLiteral("SlideRun.exe"), QByteArray("#!/bin/sh\n"));
    // Unlike the scripts from WriteCompanion, the file just written was never given the execute
    // bit, so the command must pass over it as if it were missing.
    PublishingCommands(m_doc).OnSlideShow();
    EXPECT_TRUE(m_launched.isEmpty());
}

TEST_F(SlideShowTest, TheCommandsNeedTwoPagesAndTheUploadsTheirCompanion)
{
    // A desktop name with no slideshow behind it keeps the screen saver disabled at every page
    // count, including the two pages that would otherwise be enough.
    qputenv("XDG_CURRENT_DESKTOP", "none");
    struct Case {
        int pages;
        bool facebook, flickr;
        BOOL slideshow, saver, uploadFb, uploadFl;
    };
    // One page is enough for an upload but not for a slideshow, and each upload depends on its own
    // companion alone. The last row enables the slideshow although no companion is present, so a
    // missing one does not grey out that command.
    const Case cases[] = {
        {0, true, true, FALSE, FALSE, FALSE, FALSE},
        {1, true, true, FALSE, FALSE, TRUE, TRUE},
        {1, false, true, FALSE, FALSE, FALSE, TRUE},
        {2, false, false, TRUE, FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        m_doc.DeleteContents();
        AddPages(c.pages);
        // Empties the program folder between cases; a companion written for an earlier row would
        // otherwise enable an upload in a later one.
        QDir(QString(g_strProgDir)).removeRecursively();
        QDir().mkpath(QString(g_strProgDir));
        // The letter case differs from the "FbSend.exe" used in the upload test, so on a
        // case-sensitive file system the second row passes only if the lookup ignores case.
        if (c.facebook)
            WriteCompanion(g_strProgDir, QStringLiteral("fbsend.EXE"), m_out + QStringLiteral("fb"));
        if (c.flickr)
            WriteCompanion(g_strProgDir, QStringLiteral("FlickrSend.exe"), m_out + QStringLiteral("fl"));
        EXPECT_EQ(Enabled(33934, &PublishingCommands::OnUpdateSlideShow), c.slideshow) << c.pages;
        EXPECT_EQ(Enabled(33935, &PublishingCommands::OnUpdateScreenSaver), c.saver) << "no desktop slideshow";
        EXPECT_EQ(Enabled(33932, &PublishingCommands::OnUpdateUpload), c.uploadFb) << c.pages << c.facebook;
        EXPECT_EQ(Enabled(33933, &PublishingCommands::OnUpdateUpload), c.uploadFl) << c.pages << c.flickr;
    }
}

TEST_F(SlideShowTest, AnUploadHandsTheCompanionANewPictureOfTheCurrentPage)
{
    RealLauncher();
    AddPages(2);
    struct Case {
        void (PublishingCommands::*command)();
        QString companion;
    };
    const Case cases[] = {{&PublishingCommands::OnUploadFacebook, QStringLiteral("FbSend.exe")},
                          {&PublishingCommands::OnUploadFlickr, QStringLiteral("FlickrSend.exe")}};
    QStringList seen;
    for (const Case& c : cases) {
        // Each companion has its own record file, so the second wait cannot be met by the first
        // upload's record.
        const QString record = m_out + c.companion + QStringLiteral(".args");
        WriteCompanion(g_strProgDir, c.companion, record);
        PublishingCommands commands(m_doc);
        (commands.*c.command)();
        ASSERT_TRUE(WaitForFile(record)) << c.companion.toStdString();
        const QStringList args = QString::fromUtf8(apptest::ReadFile(record)).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(args.size(), 1) << "the picture path is the one argument";
        const QFileInfo picture(args.first());
        EXPECT_TRUE(picture.fileName().startsWith(QStringLiteral("UPL"))) << args.first().toStdString();
        EXPECT_TRUE(args.first().endsWith(QStringLiteral(".jpg")));
        EXPECT_EQ(QImage(args.first()).size(), QSize(400, 300));
        // The previous picture is deleted at the end of each round, so a new name cannot come
        // merely from avoiding a file that is still there.
        EXPECT_FALSE(seen.contains(args.first())) << "every upload gets a new name";
        seen << args.first();
        QFile::remove(args.first());
        // Cutting the four characters of ".jpg" gives the bare name, so a file left under that
        // name is cleared away too.
        QFile::remove(args.first().chopped(4));
    }
}

TEST_F(SlideShowTest, TheScreenSaverEmptiesItsFolderAndPointsTheDesktopAtIt)
{
    // A fake Xfce setting tool on the path; started through the recording launcher.
    const QString bin = m_dir.path() + QStringLiteral("/bin/");
    QDir().mkpath(bin);
    for (const QString& tool : {QStringLiteral("xfconf-query"), QStringLiteral("xfce4-screensaver")})
        WriteCompanion(bin, tool, m_out + tool);
    // The fake folder goes in front of the real path, so its tools are found before any installed
    // ones, while the shell utilities stay reachable.
    qputenv("PATH", (bin + QStringLiteral(":") + QString::fromLocal8Bit(m_savedPath)).toLocal8Bit());
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");

    const QString saver = m_user + QStringLiteral("MySaver/");
    // The leftovers include a subfolder with a file in it, so the clearing has to be recursive:
    // the listing below allows nothing but the two new pictures.
    QDir().mkpath(saver + QStringLiteral("old"));
    apptest::WriteFile(saver + QStringLiteral("VM80009.jpg"), QByteArray("old"));
    apptest::WriteFile(saver + QStringLiteral("old/x.txt"), QByteArray("old"));
    AddPages(2);
    EXPECT_TRUE(Enabled(33935, &PublishingCommands::OnUpdateScreenSaver));
    PublishingCommands(m_doc).OnScreenSaver();

    EXPECT_EQ(QDir(saver).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("VM80001.jpg"), QStringLiteral("VM80002.jpg")}))
        << "the folder is emptied first, so numbering starts again";
    const QStringList lines = Lines(apptest::ReadFile(m_user + QStringLiteral("SlideSaver.lst")));
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("~Olvenar\r"));
    EXPECT_EQ(lines[1], QStringLiteral("!%1VM80001.jpg\r").arg(saver));
    EXPECT_FALSE(QFileInfo::exists(m_user + QStringLiteral("SlideRun.lst"))) << "the slideshow's list is its own";

    ASSERT_FALSE(m_launched.isEmpty());
    // The desktop settings receive the folder without its trailing slash, while the picture paths
    // in the list are built with it.
    const QString folder = saver.chopped(1);
    bool bLocation = false, bTheme = false;
    // A recorded call holds the program first and its arguments after it, with the value being set
    // at the end. If a property is set more than once, the last call decides the flag.
    for (const QStringList& call : m_launched) {
        EXPECT_EQ(call.first(), bin + QStringLiteral("xfconf-query"));
        if (call.contains(QStringLiteral("/screensavers/xfce-personal-slideshow/location")))
            bLocation = call.last() == folder;
        if (call.contains(QStringLiteral("/saver/themes/list")))
            bTheme = call.last() == QStringLiteral("screensavers-xfce-personal-slideshow");
    }
    EXPECT_TRUE(bLocation) << "the slideshow reads the saver folder";
    EXPECT_TRUE(bTheme) << "the slideshow is the saver shown";

    // On Plasma its lock screen's slideshow is set through kwriteconfig.
    m_launched.clear();
    // Changing the variable within one test also shows that the desktop is determined anew at each
    // command and not remembered from the Xfce run.
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    WriteCompanion(bin, QStringLiteral("kwriteconfig5"), m_out + QStringLiteral("kw"));
    PublishingCommands(m_doc).OnScreenSaver();
    // Both the number and the order of the calls are fixed: the slideshow is chosen first, then
    // its folder is set. Asserting the size first keeps the indexing in range.
    ASSERT_EQ(m_launched.size(), 2);
    EXPECT_EQ(m_launched[1].last(), folder);
    EXPECT_TRUE(m_launched[0].contains(QStringLiteral("org.kde.slideshow")));
}
