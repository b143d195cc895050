/*
 * Checks which links, paths and programs ShellOpen agrees to start, and how SessionEnd turns a
 * termination signal into a quit request. The acceptance tests put a recorder in place of the real
 * launcher, so they see the exact program and arguments while nothing is run; later tests start
 * real processes to check the start itself and the report of a failure. The signal tests raise
 * real signals in the test process and then run the event loop, because the quit request is made
 * from there. Launcher, PATH and signal dispositions belong to the whole process, so what a test
 * changes has to be put back before the next one.
 */
#include "framework/shell/SessionEnd.h"
#include "framework/shell/ShellOpen.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

struct Launch {
    QString program;
    QStringList arguments;
    QString workingDir;
};

// Records what would be started instead of starting it.
class RecordingLauncher {
public:
    // The installed function keeps a pointer to this object, so the recorder must stay where it is
    // for as long as it is installed.
    RecordingLauncher()
    {
        ShellOpen::SetLauncher([this](const QString& program, const QStringList& arguments, const QString& workingDir) {
            launches.push_back({program, arguments, workingDir});
            // Reports a successful start, so a false result in a test comes from ShellOpen's own
            // checks and not from the launch.
            return true;
        });
    }
    // An empty function takes the recorder out again; without this the next launch would write
    // into a destroyed object.
    ~RecordingLauncher() { ShellOpen::SetLauncher({}); }
    // A copy would not be the object the installed function writes to, and its destructor would
    // uninstall the launcher under the original.
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    std::vector<Launch> launches;
};

// Runs a nested event loop that tests the condition every 2 ms and gives up after limitMs. The
// result is a last look at the condition, so one that comes true just as time runs out still
// counts. With a condition that is never true it simply serves events for the given time, as the
// SessionEnd tests do with 30 ms.
bool pumpUntil(const std::function<bool()>& done, int limitMs = 30000)
{
    // A condition that already holds returns at once, without any event being processed.
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    // With the loop as context object, the connection ends with the loop and cannot call into it
    // afterwards.
    check.callOnTimeout(&loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(2);
    QTimer limit;
    limit.setSingleShot(true);
    limit.callOnTimeout(&loop, &QEventLoop::quit);
    limit.start(limitMs);
    loop.exec();
    return done();
}

} // namespace

TEST(ShellOpen, OpensOnlyWebAndMailLinks)
{
    struct Case {
        const char* link;
        const char* handedOn; // nullptr: refused
    };
    // Accepted links are handed on in normal form: scheme and host in lower case, a blank as %20,
    // other characters as percent-encoded UTF-8, so 賀 becomes %E8%B3%80. The refused ones cover
    // other schemes in either case, text without a scheme, text that looks like an option, a
    // missing host or mail address, and control characters.
    const Case cases[] = {
        {"http://example.com/", "http://example.com/"},
        {"https://example.com/a b?q=賀卡", "https://example.com/a%20b?q=%E8%B3%80%E5%8D%A1"},
        {"HTTPS://Example.com/x", "https://example.com/x"},
        {"  https://example.com/  ", "https://example.com/"}, // surrounding blanks from a text box
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"mailto:someone@example.com?subject=Hi", "mailto:someone@example.com?subject=Hi"},
        {"file:///etc/passwd", nullptr},
        {"FILE:///home/me/x.kvsx", nullptr},
        {"javascript:alert(1)", nullptr},
        {"JavaScript:alert(1)", nullptr},
        {"data:text/html,<script>alert(1)</script>", nullptr},
        {"vbscript:msgbox(1)", nullptr},
        {"ftp://example.com/x", nullptr},
        {"smb://server/share", nullptr},
        {"ssh://host", nullptr},
        {"example.com", nullptr},
        {"www.example.com/page", nullptr},
        {"/etc/passwd", nullptr},
        {"relative/path.html", nullptr},
        {"-h", nullptr},
        {"--help", nullptr},
        {"http://", nullptr},
        {"https:///nohost", nullptr},
        {"mailto:", nullptr},
        {"http://exa mple.com", nullptr},
        {"http://example.com/\nrm -rf", nullptr},
        {"https://example.com/\x7f", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // A new recorder for each case, so the number of launches starts from zero.
        RecordingLauncher launcher;
        const bool opened = ShellOpen::OpenLink(QString::fromUtf8(c.link));
        if (!c.handedOn) {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(launcher.launches.empty());
            // CheckedLink signals a refusal by an empty string, and it must agree with OpenLink.
            EXPECT_TRUE(ShellOpen::CheckedLink(QString::fromUtf8(c.link)).isEmpty());
            continue;
        }
        EXPECT_TRUE(opened);
        // Stops here on a wrong count, because the lines below read element 0.
        ASSERT_EQ(launcher.launches.size(), 1u);
        EXPECT_EQ(launcher.launches[0].program, QStringLiteral("xdg-open"));
        // Comparing the whole list also proves that the link is one single argument with nothing
        // added before or after it.
        EXPECT_EQ(launcher.launches[0].arguments, QStringList{QString::fromUtf8(c.handedOn)});
    }
}

TEST(ShellOpen, OpensOnlyExistingAbsolutePaths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Blanks, Chinese characters and shell syntax in real names show that a path reaches the
    // launcher as one unchanged argument.
    const QString folder = dir.path() + QStringLiteral("/我的 文件");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/賀卡; rm -rf ~ $(x).KVGX");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    struct Case {
        QString path;
        QString handedOn; // empty: refused
    };
    const Case cases[] = {
        {file, file},
        {folder, folder},
        {folder + QStringLiteral("/"), folder},
        {folder + QStringLiteral("/../我的 文件/./"), folder},
        {dir.path() + QStringLiteral("/missing.KVSX"), {}},
        {QStringLiteral("relative/file.KVSX"), {}},
        {QStringLiteral("file.KVSX"), {}},
        {QStringLiteral("~/file.KVSX"), {}},
        {QStringLiteral("-n"), {}},
        {QStringLiteral("file://") + file, {}},
        {QStringLiteral(":/resource/icon.png"), {}},
        {QStringLiteral("C:\\Documents\\x.KVSX"), {}},
        {file + QChar(0) + QStringLiteral("tail"), {}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        RecordingLauncher launcher;
        const bool opened = ShellOpen::OpenPath(c.path);
        if (c.handedOn.isEmpty()) {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(launcher.launches.empty());
            continue;
        }
        EXPECT_TRUE(opened);
        ASSERT_EQ(launcher.launches.size(), 1u);
        EXPECT_EQ(launcher.launches[0].program, QStringLiteral("xdg-open"));
        EXPECT_EQ(launcher.launches[0].arguments, QStringList{c.handedOn});
    }
}

TEST(ShellOpen, StartsOnlyExecutablesByFullPathWithTheirArgumentsAsGiven)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.path() + QStringLiteral("/upload tool");
    const QString plain = dir.path() + QStringLiteral("/notes.txt");
    // Both files get the same script, so the mode set below is the only thing that tells the
    // program from the plain file.
    for (const QString& path : {program, plain}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(plain).constData(), 0600), 0);

    // Arguments a shell would act on stay plain text in one argument each.
    const QStringList arguments{QStringLiteral("/home/me/賀卡 1.KVGX"), QStringLiteral("; rm -rf ~"), QStringLiteral("$(id)"),
                                QStringLiteral("\"quoted\" 'x'"), QString()};
    {
        RecordingLauncher launcher;
        EXPECT_TRUE(ShellOpen::StartProgram(program, arguments, dir.path()));
        ASSERT_EQ(launcher.launches.size(), 1u);
        EXPECT_EQ(launcher.launches[0].program, program);
        EXPECT_EQ(launcher.launches[0].arguments, arguments);
        EXPECT_EQ(launcher.launches[0].workingDir, dir.path());
    }

    struct Case {
        const char* name;
        QString program;
        QString workingDir;
    };
    // Each entry breaks one condition. "sh" could be found through PATH but is not a full path,
    // and the case with the missing working folder uses the valid program, so only the folder can
    // be the reason.
    const Case refused[] = {
        {"relative", QStringLiteral("upload tool"), {}},
        {"bare name found on PATH", QStringLiteral("sh"), {}},
        {"not executable", plain, {}},
        {"missing", dir.path() + QStringLiteral("/missing"), {}},
        {"a folder", dir.path(), {}},
        {"missing working folder", program, dir.path() + QStringLiteral("/nowhere")},
        {"empty", QString(), {}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        RecordingLauncher launcher;
        EXPECT_FALSE(ShellOpen::StartProgram(c.program, {}, c.workingDir));
        EXPECT_TRUE(launcher.launches.empty());
    }
}

TEST(ShellOpen, ReallyStartsAProgram)
{
    // StartProgram takes full paths only, so the program is looked up first. No recorder is
    // installed here, which makes this a real start.
    const QString truePath = QStandardPaths::findExecutable(QStringLiteral("true"));
    ASSERT_FALSE(truePath.isEmpty());
    EXPECT_TRUE(ShellOpen::StartProgram(truePath, {QStringLiteral("ignored")}));
}

// A started program that gives up at once is reported once, from the event loop (never while
// the start is still being made); one that ends well is not. xdg-open that finds nothing to open
// a file with ends so (code 3), as it does on a desktop without the program the file needs.
TEST(ShellOpen, AProgramThatEndsInFailureAtOnceIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Plays the desktop's opener: it carries the same name, complains on stderr and ends with code
    // 3.
    const QString opener = dir.filePath(QStringLiteral("xdg-open"));
    {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(opener).constData(), 0755), 0);
    const QString page = dir.filePath(QStringLiteral("page1.htm"));
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QByteArray oldPath = qgetenv("PATH");
    // The folder goes in front, so the plain name xdg-open finds the script; the old value stays
    // behind it because the lookups of "true" and "false" need it.
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + oldPath);

    struct Case {
        const char* what;
        std::function<bool(ShellOpen::FailureHandler)> start;
        int failures;
    };
    const Case cases[] = {
        {"false", [](ShellOpen::FailureHandler f) {
             return ShellOpen::StartProgram(QStandardPaths::findExecutable(QStringLiteral("false")), {}, {}, std::move(f));
         }, 1},
        {"true", [](ShellOpen::FailureHandler f) {
             return ShellOpen::StartProgram(QStandardPaths::findExecutable(QStringLiteral("true")), {}, {}, std::move(f));
         }, 0},
        {"an opener that finds nothing", [&](ShellOpen::FailureHandler f) { return ShellOpen::OpenPath(page, std::move(f)); }, 1},
    };
    // Counts the QProcess objects below the application object; zero is taken to mean that the
    // started program has ended and its watcher is gone.
    const auto running = [] { return QCoreApplication::instance()->findChildren<QProcess*>().size(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int failures = 0;
        ASSERT_TRUE(c.start([&] { ++failures; }));
        // No event has been processed since the start, so a count above zero would mean that the
        // handler was called from within it.
        EXPECT_EQ(failures, 0);
        // Once the watched process has ended and gone, a failure has been told.
        EXPECT_TRUE(pumpUntil([&] { return running() == 0 && failures >= c.failures; }));
        // One more round of events gives a surplus report the chance to arrive before the exact
        // count is compared. For "true" the wait above is satisfied with no failure at all, so a
        // wrong report would show up here.
        QCoreApplication::processEvents();
        EXPECT_EQ(failures, c.failures);
    }
    qputenv("PATH", oldPath);
}

// ---------------------------------------------------------------------------------------------

class SessionEndSignals : public ::testing::TestWithParam<int> {
protected:
    // Runs after a failed ASSERT too, so no callback that refers to a finished test's local
    // variables stays installed. After a full run it is the second Uninstall in a row, which must
    // do no harm.
    void TearDown() override { SessionEnd::Uninstall(); }
};

TEST_P(SessionEndSignals, SignalRunsTheQuitRequestFromTheEventLoop)
{
    const int signalNumber = GetParam();
    struct sigaction before {};
    // With a null new action sigaction only reads the current disposition, which is compared again
    // after Uninstall.
    ASSERT_EQ(::sigaction(signalNumber, nullptr, &before), 0);

    std::vector<int> calls;
    Qt::HANDLE thread = nullptr;
    ASSERT_TRUE(SessionEnd::Install([&](int sig) {
        calls.push_back(sig);
        thread = QThread::currentThreadId();
    }));
    ASSERT_TRUE(SessionEnd::IsInstalled());

    // raise returns only after the signal handler has run in this thread, so the empty list below
    // shows that the handler itself did not make the call.
    ASSERT_EQ(::raise(signalNumber), 0); // the process lives on: the signal is caught
    EXPECT_TRUE(calls.empty()) << "the request runs from the event loop, not from the handler";
    ASSERT_TRUE(pumpUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<int>{signalNumber});
    // The request must run on the thread that pumps the event loop, which is this one.
    EXPECT_EQ(thread, QThread::currentThreadId());

    SessionEnd::Uninstall();
    EXPECT_FALSE(SessionEnd::IsInstalled());
    struct sigaction after {};
    ASSERT_EQ(::sigaction(signalNumber, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the earlier disposition is back";
}

INSTANTIATE_TEST_SUITE_P(SessionEnd, SessionEndSignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGINT ? "SIGINT" : "SIGHUP");
                         });

// Four signals lead to one call: two are raised before the event loop runs and two from inside the
// quit request.
TEST(SessionEnd, SignalsDuringTheQuitRequestAreAbsorbed)
{
    int calls = 0;
    ASSERT_TRUE(SessionEnd::Install([&](int) {
        ++calls;
        // The save prompt of a closing program: more signals come while it is shown.
        ::raise(SIGTERM);
        ::raise(SIGINT);
        // Serves events inside the request, so a signal that was wrongly passed on would call the
        // function again here and raise the count.
        pumpUntil([] { return false; }, 30);
    }));
    ::raise(SIGTERM);
    ::raise(SIGTERM);
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    // Looks once more after the request has returned, in case the absorbed signals were merely put
    // off.
    pumpUntil([] { return false; }, 30);
    EXPECT_EQ(calls, 1);
    SessionEnd::Uninstall();
}

TEST(SessionEnd, QuitRequestMayUninstallAndInstallingAgainReplacesIt)
{
    int first = 0;
    int second = 0;
    ASSERT_TRUE(SessionEnd::Install([&](int) { ++first; }));
    ASSERT_TRUE(SessionEnd::Install([&](int) {
        ++second;
        // Uninstalls from inside the very callback that is running, so SessionEnd has to cope with
        // losing it before it returns.
        SessionEnd::Uninstall(); // quitting: no more signal catching
    }));
    ::raise(SIGHUP);
    ASSERT_TRUE(pumpUntil([&] { return second > 0; }));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(SessionEnd::IsInstalled());
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &now), 0);
    // Two installs are undone by one Uninstall: the second must not have remembered the first
    // one's handler as the earlier disposition. This presumes that SIGHUP was at its default when
    // the test began.
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(SessionEnd, SessionManagerHooksNeedAnApplication)
{
    // The hooks connect to the running application; their calls come from the desktop's
    // session manager, which a test cannot play.
    EXPECT_TRUE(SessionEnd::ConnectSessionManager([](const std::function<bool()>&) { return true; }, [] {}));
}
