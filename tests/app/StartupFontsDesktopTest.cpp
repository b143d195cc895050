// The start screen of the real program with many fonts installed: a fontconfig configuration
// of the test's own adds a folder of several hundred font files (the machine's font files
// linked under several names each, with their cache made as a font package's installation
// makes it) to the machine's fonts. The program runs under strace; it writes a mark file once
// the start screen has been drawn, and only the few font files the start screen draws with may
// have been opened before the mark. The start screen is pictured in
// build/test-output/startup-fonts/.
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
    QProcessEnvironment env = m_fontEnv;
    env.insert(QStringLiteral("VELMET_START_SCREEN_MARK"), mark);
    // The leak checker of a sanitizer build cannot work under strace.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    m_program.setProcessEnvironment(env);
    m_program.setWorkingDirectory(m_root.path());
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(QStringLiteral("strace"), {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
                                               QStringLiteral("trace=open,openat,openat2"), QStringLiteral("-o"), trace,
                                               m_exe});
    ASSERT_TRUE(m_program.waitForStarted(Scaled(10000)));
    ASSERT_TRUE(WaitForFile(mark, 120000)) << "the program wrote no start-screen mark";
    QFile markFile(mark);
    ASSERT_TRUE(markFile.open(QIODevice::ReadOnly));
    m_pid = markFile.readAll().trimmed().toLongLong();
    EXPECT_GT(m_pid, 0);
    // The mark means the start screen is on the screen (the program runs under strace, so the
    // window is looked for by picture, not by process).
    QImage shot;
    EXPECT_TRUE(WaitFor([&] { return ShowsStartScreen(shot = SettledShot(QStringLiteral("start-screen"))); }))
        << "the start screen did not show";

    // The font files opened before the mark was written.
    QFile log(trace);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    static const QRegularExpression opened(QStringLiteral("open(?:at2?)?\\((?:[^,]*, )?\"([^\"]*)\"(.*)$"));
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

