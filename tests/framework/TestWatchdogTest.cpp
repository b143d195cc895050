// The test programs' watchdog: a test that hangs ends its program, and the programs that test
// started end with it, so they cannot hold CTest's output pipe or the machine's processors.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

namespace {

constexpr char kProbe[] = "VELMET_WATCHDOG_PROBE";

// Running and not a zombie (a zombie whose parent is gone waits for whoever reaps orphans).
bool Alive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

// Run only as the child of the test below: starts a long sleep, notes its process id, and hangs.
TEST(TestWatchdogProbe, StartsAChildAndHangs)
{
    const QByteArray note = qgetenv(kProbe);
    if (note.isEmpty())
        GTEST_SKIP() << "run by TestWatchdog.EndsTheProgramsAHungTestStarted";
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    ASSERT_TRUE(sleeper.waitForStarted());
    QFile file(QString::fromLocal8Bit(note));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(sleeper.processId()));
    file.close();
    for (;;)
        pause();
}

TEST(TestWatchdog, EndsTheProgramsAHungTestStarted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString note = dir.filePath(QStringLiteral("child.pid"));
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kProbe), note);
    env.insert(QStringLiteral("VELMET_TEST_TIMEOUT"), QStringLiteral("2"));
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    probe.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), {QStringLiteral("--gtest_filter=TestWatchdogProbe.StartsAChildAndHangs")});
    ASSERT_TRUE(probe.waitForStarted());
    ASSERT_TRUE(probe.waitForFinished(600 * 1000)) << "the watchdog did not end the hung test program";
    EXPECT_NE(probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1, 0);

    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the hung test did not start its child";
    const pid_t child = pid_t(file.readAll().toInt());
    ASSERT_GT(child, 0);
    // The child was killed before the program aborted; the signal may take a moment to land.
    QElapsedTimer wait;
    wait.start();
    while (Alive(child) && wait.elapsed() < 60 * 1000)
        QThread::msleep(20);
    EXPECT_FALSE(Alive(child)) << "the sleep the hung test started outlived it";
    if (Alive(child))
        ::kill(child, SIGKILL);
}

} // namespace
