#pragma once
// Permission bits do not bind the superuser, and CI runs the tests as root. A test that checks
// how the program meets a file it may not read or write starts with VELMET_RUN_AS_ORDINARY_USER():
// as an ordinary user it just goes on; as root it runs itself again in a child process that
// drops to "nobody" before anything else, and takes that run's result as its own.
//
// The child writes its files under a folder "nobody" owns, which outputDir() then uses.
#include "support/TestEnvironment.h"
#include "support/TestPaths.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace velmet::test {

inline constexpr const char* kOrdinaryUserVariable = "VELMET_TEST_AS_ORDINARY_USER";
inline constexpr uid_t kOrdinaryUid = 65534; // nobody
inline constexpr gid_t kOrdinaryGid = 65534; // nogroup
inline constexpr int kCannotDropExitCode = 77;
inline constexpr int kChildTimeoutMs = 120'000;

// Called first thing in main(): the child run becomes "nobody", or ends at once when it cannot.
inline void dropToOrdinaryUserWhenAsked()
{
    if (qEnvironmentVariableIsEmpty(kOrdinaryUserVariable))
        return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryGid) != 0 || ::setuid(kOrdinaryUid) != 0 ||
        ::geteuid() == 0) {
        std::fputs("cannot drop privileges\n", stderr);
        std::_Exit(kCannotDropExitCode);
    }
    // A changed uid makes the process undumpable; the leak checker needs to trace its threads.
    ::prctl(PR_SET_DUMPABLE, 1);
    // The parent's private folders are root's: this run makes its own.
    qunsetenv(TestEnvironment::kRootVariable);
}

enum class OrdinaryUserRun {
    Here,    // not root (or the child itself): the test goes on in this process
    InChild, // the checks ran in the child; its result has been reported
    Skipped, // root, but the system lets no process become "nobody"
};

inline OrdinaryUserRun runAsOrdinaryUser()
{
    if (::geteuid() != 0)
        return OrdinaryUserRun::Here;

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name());

    QTemporaryDir output;
    if (!output.isValid() || ::chown(QFile::encodeName(output.path()).constData(), kOrdinaryUid, kOrdinaryGid) != 0) {
        ADD_FAILURE() << "cannot make a folder for the unprivileged run";
        return OrdinaryUserRun::InChild;
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kOrdinaryUserVariable), QStringLiteral("1"));
    env.insert(QString::fromLatin1(kOutputRootVariable), output.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    if (!child.waitForFinished(kChildTimeoutMs)) {
        child.kill();
        child.waitForFinished(5000);
        ADD_FAILURE() << "the unprivileged run did not end in time:\n" << child.readAll().toStdString();
        return OrdinaryUserRun::InChild;
    }
    const QByteArray log = child.readAll();
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == kCannotDropExitCode &&
        log.contains("cannot drop privileges"))
        return OrdinaryUserRun::Skipped;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << log.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.contains("[  PASSED  ] 1 test")) << log.toStdString();
    return OrdinaryUserRun::InChild;
}

} // namespace velmet::test

// First statement of a test that needs permission bits to bind.
#define VELMET_RUN_AS_ORDINARY_USER()                                                                   \
    do {                                                                                                \
        const ::velmet::test::OrdinaryUserRun velmetRun_ = ::velmet::test::runAsOrdinaryUser();          \
        if (velmetRun_ == ::velmet::test::OrdinaryUserRun::Skipped)                                     \
            GTEST_SKIP() << "running as root and the system lets no process become an ordinary user";   \
        if (velmetRun_ == ::velmet::test::OrdinaryUserRun::InChild)                                     \
            return;                                                                                     \
    } while (false)
