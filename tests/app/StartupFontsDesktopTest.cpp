// The start screen of the real program under strace; the program writes a mark file once the
// start screen has been drawn, and the trace shows what was opened before it and after.
// With many fonts installed (a fontconfig configuration of the test's own adds a folder of
// several hundred font files: the machine's font files linked under several names each, with
// their cache made as a font package's installation makes it), only the few font files the
// start screen draws with may have been opened before the mark. On a first start (an empty
// user folder) only what the start screen reads is copied into the user folder before the mark;
// the rest of the program's files and the user's folders come after it. None of the libraries
// opened on first use is loaded before the mark. The start screen is
// pictured in build/test-output/startup-fonts/.
#include "DesktopEditor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <iostream>

#include <signal.h>


namespace {

// Many more font files than a stock desktop has.
constexpr int kExtraFonts = 500;
// The start screen draws with the interface face and the faces its fallbacks reach.
constexpr int kMostFontsBeforeTheStartScreen = 4;

bool IsFontFile(const QString& path)
{
    static const QRegularExpression fontFile(QStringLiteral("\\.(ttf|ttc|otf|otc|pfb|pfa|t1|pcf|pcf\\.gz|woff2?)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return fontFile.match(path).hasMatch();
}

// A traced open call: the path opened (1) and the rest of the line with its result (2).
const QRegularExpression& OpenCall()
{
    static const QRegularExpression call(QStringLiteral("open(?:at2?)?\\((?:[^,]*, )?\"([^\"]*)\"(.*)$"));
    return call;
}

class StartupFontsDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        SetUpDesktop(QStringLiteral("startup-fonts"), {"strace", "fc-cache", "fc-list"});
        if (IsSkipped() || HasFatalFailure())
            return;
        m_fontsConf = m_root.filePath(QStringLiteral("fonts.conf"));
        m_fontEnv = m_childEnv;
        m_fontEnv.insert(QStringLiteral("FONTCONFIG_FILE"), m_fontsConf);
    }

    void TearDown() override
    {
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGTERM);
        Stop(m_program);
    }

    // The installed font files as fontconfig lists them in env.
    QStringList FontFiles(const QProcessEnvironment& env) const
    {
        QProcess list;
        list.setProcessEnvironment(env);
        list.start(QStringLiteral("fc-list"), {QStringLiteral("--format"), QStringLiteral("%{file}\\n")});
        if (!list.waitForFinished(Scaled(60000)))
            return {};
        QStringList files = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        files.removeDuplicates();
        return files;
    }

    // A folder of at least count links to the machine's font files (each linked under several
    // names), a fonts.conf adding it to the machine's configuration with a cache folder of the
    // test's own before the machine's, and the cache made for it; the number of links.
    int InstallManyFonts(int count)
    {
        const QStringList stock = FontFiles(m_childEnv);
        if (stock.isEmpty())
            return 0;
        const QString folder = m_root.filePath(QStringLiteral("many-fonts"));
        QDir().mkpath(folder);
        int made = 0;
        for (int round = 0; made < count; ++round) {
            for (const QString& file : stock) {
                const QFileInfo info(file);
                const QString link = QStringLiteral("%1/%2-%3.%4")
                                         .arg(folder, info.completeBaseName())
                                         .arg(round)
                                         .arg(info.suffix());
                if (QFile::link(file, link))
                    ++made;
            }
        }
        QFile conf(m_fontsConf);
        if (!conf.open(QIODevice::WriteOnly))
            return 0;
        conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                  "<fontconfig>\n"
                                  "  <cachedir>%1</cachedir>\n"
                                  "  <dir>%2</dir>\n"
                                  "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                                  "</fontconfig>\n")
                       .arg(m_root.filePath(QStringLiteral("font-cache")), folder)
                       .toUtf8());
        conf.close();
        // A font package's installation brings fontconfig's cache up to date.
        QProcess cache;
        cache.setProcessEnvironment(m_fontEnv);
        cache.start(QStringLiteral("fc-cache"), {folder});
        if (!cache.waitForFinished(Scaled(120000)) || cache.exitCode() != 0)
            return 0;
        return made;
    }

    // Starts the program in env under strace, the calls named by trace (strace's -e trace=)
    // logged to log; the program's process id once it has written the start-screen mark, 0 when
    // it did not come (a test failure says why).
    qint64 StartTraced(QProcessEnvironment env, const QString& calls, const QString& log, const QString& mark)
    {
        env.insert(QStringLiteral("VELMET_START_SCREEN_MARK"), mark);
        // The leak checker of a sanitizer build cannot work under strace.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
        m_program.setProcessEnvironment(env);
        m_program.setWorkingDirectory(m_root.path());
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(QStringLiteral("strace"), {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                                                   QStringLiteral("trace=") + calls, QStringLiteral("-o"), log, m_exe});
        if (!m_program.waitForStarted(Scaled(10000))) {
            ADD_FAILURE() << "strace did not start";
            return 0;
        }
        if (!WaitForFile(mark, 120000)) {
            ADD_FAILURE() << "the program wrote no start-screen mark";
            return 0;
        }
        QFile markFile(mark);
        if (!markFile.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "the mark cannot be read";
            return 0;
        }
        m_pid = markFile.readAll().trimmed().toLongLong();
        EXPECT_GT(m_pid, 0);
        return m_pid;
    }

    // The mark means the start screen is on the screen (the program runs under strace, so the
    // window is looked for by picture, not by process); pictured as name.
    void ExpectStartScreenShown(const QString& name) const
    {
        EXPECT_TRUE(WaitFor([&] { return ShowsStartScreen(SettledShot(name)); })) << "the start screen did not show";
    }

    QString m_fontsConf;
    QProcessEnvironment m_fontEnv;
    qint64 m_pid = 0;
};

} // namespace

TEST_F(StartupFontsDesktop, OnlyTheFewFontsTheStartScreenDrawsWithAreOpenedBeforeItShows)
{
    const int links = InstallManyFonts(kExtraFonts);
    ASSERT_GE(links, kExtraFonts) << "the font folder was not made";
    const QStringList stock = FontFiles(m_childEnv);
    const QStringList all = FontFiles(m_fontEnv);
    ASSERT_GE(all.size(), stock.size() + kExtraFonts) << "fontconfig does not list the added fonts";

    const QString mark = m_root.filePath(QStringLiteral("start-screen.mark"));
    const QString trace = m_root.filePath(QStringLiteral("opened.txt"));
    ASSERT_GT(StartTraced(m_fontEnv, QStringLiteral("open,openat,openat2"), trace, mark), 0);
    ExpectStartScreenShown(QStringLiteral("start-screen"));

    // The font files opened before the mark was written.
    QFile log(trace);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QRegularExpression& opened = OpenCall();
    QSet<QString> fonts;
    bool marked = false;
    bool readConfiguration = false;
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine());
        const QRegularExpressionMatch m = opened.match(line);
        if (!m.hasMatch())
            continue;
        const QString path = m.captured(1);
        if (path == mark) {
            marked = true;
            break;
        }
        readConfiguration |= path == m_fontsConf;
        // A failed open reads no font (a call another thread interrupted counts as opened).
        const QString rest = m.captured(2);
        if (IsFontFile(path) && !rest.contains(QLatin1String("= -1")))
            fonts.insert(path);
    }
    ASSERT_TRUE(marked) << "the trace does not show the mark being written";
    // fontconfig read the test's configuration: the trace saw the program's own opens.
    EXPECT_TRUE(readConfiguration);
    QStringList names = fonts.values();
    names.sort();
    EXPECT_LE(fonts.size(), kMostFontsBeforeTheStartScreen)
        << fonts.size() << " of " << all.size() << " font files opened before the start screen showed:\n"
        << names.join(u'\n').toStdString();
    std::cout << "font files opened before the start screen: " << fonts.size() << " of " << all.size() << '\n'
              << names.join(u'\n').toStdString() << '\n';
}


// The libraries only some commands need are opened on their first use: none of them (nor the
// coder libraries the imaging library links) is loaded before the start screen shows. Nor are
// Qt's image format plugins (their TIFF, WebP, JPEG and SVG libraries): the start screen's PNG
// pictures, the program's icon and the cursors go through Qt's own PNG decoder and our encoder.
TEST_F(StartupFontsDesktop, NoLibraryOpenedOnFirstUseIsLoadedBeforeTheStartScreenShows)
{
    const QString mark = m_root.filePath(QStringLiteral("libraries.mark"));
    const QString trace = m_root.filePath(QStringLiteral("libraries.txt"));
    ASSERT_GT(StartTraced(m_childEnv, QStringLiteral("open,openat,openat2"), trace, mark), 0);
    ExpectStartScreenShown(QStringLiteral("libraries"));

    static const QRegularExpression onFirstUse(
        QStringLiteral("/lib(GraphicsMagick|heif|jxl|hwy|tiff|webp|jpeg|gsf-1|zip|sane|qrencode|Qt6Multimedia|"
                       "Qt6Svg|velmet_wave)[-.][^/]*$"));
    const QRegularExpression& opened = OpenCall();
    QFile log(trace);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList early;
    bool marked = false;
    bool sawQt = false;
    while (!log.atEnd() && !marked) {
        const QRegularExpressionMatch m = opened.match(QString::fromUtf8(log.readLine()));
        if (!m.hasMatch() || m.captured(2).contains(QLatin1String("= -1")))
            continue;
        const QString path = m.captured(1);
        marked = path == mark;
        sawQt |= path.contains(QLatin1String("/libQt6Core.so"));
        if (onFirstUse.match(path).hasMatch())
            early << path;
    }
    ASSERT_TRUE(marked) << "the trace does not show the mark being written";
    // The trace saw the dynamic linker's opens.
    EXPECT_TRUE(sawQt);
    EXPECT_TRUE(early.isEmpty()) << "loaded before the start screen showed:\n" << early.join(u'\n').toStdString();
}

// A first start: the user folder is empty. Before the start screen shows, only what it reads is
// copied or made in the user folder (the INI, the profiles, the skin list and the current
// skin's folder); the other settings files, the other skin, the web-page and e-book folders and
// the user's add-in, import-preview and wallpaper folders come after the mark, and are all
// there soon after.
TEST_F(StartupFontsDesktop, AFirstStartCopiesTheRestOfTheUserFilesAfterTheStartScreenShows)
{
    const QString user = m_root.filePath(QStringLiteral("share/velmet"));
    ASSERT_FALSE(QFileInfo::exists(user)) << "the user folder is not empty";
    const QString mark = m_root.filePath(QStringLiteral("first-start.mark"));
    const QString trace = m_root.filePath(QStringLiteral("first-start.txt"));
    ASSERT_GT(StartTraced(m_childEnv,
                          QStringLiteral("open,openat,openat2,creat,mkdir,mkdirat,rename,renameat,renameat2,link,linkat"),
                          trace, mark),
              0);

    // What the first start brings, by its place in the user folder.
    const QStringList later = {QStringLiteral("paper.lst"),      QStringLiteral("classinf.ini"),
                               QStringLiteral("Fonts.ini"),      QStringLiteral("SlideRun.ini"),
                               QStringLiteral("SlideSaver.ini"), QStringLiteral("WebPrintS.ini"),
                               QStringLiteral("skin/OCEAN/BG.png"), QStringLiteral("HtmlReady/CARD01"),
                               QStringLiteral("EpubReady/resource"), QStringLiteral("AddIn/Libs"),
                               QStringLiteral("AddIn/Ready"),    QStringLiteral("Import"),
                               QStringLiteral("WallPaper")};
    for (const QString& name : later)
        EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(user + u'/' + name); })) << name.toStdString() << " did not come";
    ExpectStartScreenShown(QStringLiteral("first-start"));

    // Every place in the user folder the program named before the mark, and after it.
    QFile log(trace);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    const QString prefix = user + u'/';
    QSet<QString> before, after;
    bool marked = false;
    while (!log.atEnd()) {
        const QString line = QString::fromUtf8(log.readLine());
        // A call that failed made and read nothing (a folder looked for that is not there yet).
        if (line.contains(QLatin1String(" = -1 E")))
            continue;
        for (auto it = quoted.globalMatch(line); it.hasNext();) {
            const QString path = it.next().captured(1);
            if (path == mark)
                marked = true;
            else if (path.startsWith(prefix))
                (marked ? after : before).insert(path.mid(prefix.size()));
        }
    }
    ASSERT_TRUE(marked) << "the trace does not show the mark being written";
    // Before the mark: the start screen's own files (Qt's copies go through temporary files).
    static const QRegularExpression startScreenFiles(
        QStringLiteral("^(|VELMET\\.INI|VELMETU\\.CFG|DetailCatyU\\.cfg|GifTemplateU\\.cfg|Skin\\.ini|skin|"
                       "skin/CLASSIC(/.*)?|qt_temp\\..*)/?$"));
    QStringList early;
    for (const QString& path : before)
        if (!startScreenFiles.match(path).hasMatch())
            early << path;
    early.sort();
    EXPECT_TRUE(early.isEmpty()) << "named before the start screen showed:\n" << early.join(u'\n').toStdString();
    EXPECT_TRUE(before.contains(QStringLiteral("Skin.ini")));
    EXPECT_TRUE(before.contains(QStringLiteral("skin/CLASSIC/BG.png")));
    for (const QString& name : later) {
        EXPECT_FALSE(before.contains(name)) << name.toStdString();
        EXPECT_TRUE(after.contains(name)) << name.toStdString() << " was not made after the mark";
    }
}
