// The start-up work that waits for the start screen: nothing runs before the start screen's
// first paint has been handled by the event loop, then everything in the order queued, once;
// a command that needs the work runs it at once; the mark file names the process.
#include "settings/StartupWork.h"
#include "EnvGuard.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

class StartupWorkTest : public ::testing::Test {
protected:
    void SetUp() override { StartupWork::Reset(); }
    void TearDown() override
    {
        // Calls still posted by a test must not reach the next one.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        StartupWork::Reset();
    }
    static void Drain()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
};

} // namespace

TEST_F(StartupWorkTest, QueuedWorkWaitsForTheStartScreenThenRunsOnceInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mark = dir.filePath(QStringLiteral("mark"));
    EnvGuard env;
    env.Set(StartupWork::kMarkVariable, mark.toUtf8());

    std::vector<int> ran;
    StartupWork::Add([&] { ran.push_back(1); });
    StartupWork::Add([&] {
        ran.push_back(2);
        // Work a task queues while the queue runs follows in the same run.
        StartupWork::Add([&] { ran.push_back(3); });
    });
    StartupWork::Add({}); // an empty task is not queued
    Drain();
    EXPECT_TRUE(ran.empty()) << "work ran before the start screen was drawn";
    EXPECT_TRUE(StartupWork::HasPending());
    EXPECT_FALSE(QFile::exists(mark));

    // The paint itself runs nothing: the work follows once the event loop has finished the paint.
    StartupWork::StartScreenDrawn();
    EXPECT_TRUE(StartupWork::StartScreenShown());
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(QFile::exists(mark));
    Drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(StartupWork::HasPending());
    QFile file(mark);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().trimmed().toLongLong(), QCoreApplication::applicationPid());
    file.close();

    // Later paints of the start screen (it shows again after the template browser) neither
    // write the mark again nor run work queued after the first.
    QFile::remove(mark);
    StartupWork::Add([&] { ran.push_back(4); });
    StartupWork::StartScreenDrawn();
    Drain();
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_EQ(ran.size(), 3u);
    // A command that needs the work runs it itself.
    StartupWork::RunPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(StartupWorkTest, WithoutTheStartScreenTheWorkFollowsTheMainWindow)
{
    std::vector<int> ran;
    StartupWork::RunSoon(); // nothing queued: nothing posted
    StartupWork::Add([&] { ran.push_back(1); });
    StartupWork::RunSoon();
    StartupWork::RunSoon(); // posted once
    EXPECT_TRUE(ran.empty());
    Drain();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_FALSE(StartupWork::StartScreenShown());

    // Work run by a command before the posted call comes is not run again.
    StartupWork::Add([&] { ran.push_back(2); });
    StartupWork::RunSoon();
    StartupWork::RunPending();
    Drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(StartupWorkTest, WithoutTheMarkVariableTheWorkStillRuns)
{
    EnvGuard env;
    env.Set(StartupWork::kMarkVariable, QByteArray());
    bool ran = false;
    StartupWork::Add([&] { ran = true; });
    StartupWork::StartScreenDrawn();
    Drain();
    EXPECT_TRUE(ran);
}
