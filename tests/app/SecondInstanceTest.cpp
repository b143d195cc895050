// A later start while the program runs: the later instance hands its file to the running one
// and ends. The running instance is an application object in this process; the later one is
// this test program started again in the child role below.
#include "settings/ProgramFolders.h"
#include "app/CDtpApp.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/ipc/CopyDataText.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/WinMessages.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "AppTestSupport.h"
#include "DesktopHarness.h"
#include "EnvGuard.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>

namespace {

// The child role's orders, passed in the environment.
constexpr const char* kChildRole = "VELMET_TEST_SECOND_INSTANCE";
constexpr const char* kChildPath = "VELMET_TEST_SECOND_PATH";
constexpr const char* kChildExpect = "VELMET_TEST_SECOND_EXPECT"; // "busy" or "quiet"

using apptest::Snapshot;

class InstanceApp : public CDtpApp {
public:
    CString modulePath;

protected:
    CString ModulePath() const override { return modulePath; }
    int ScreenWidth() const override { return 1280; }
};

// Stands in for the main window: keeps every request it is sent.
class ReceiverWnd : public CWnd {
public:
    struct Request {
        std::uint64_t code;
        QString text;
    };
    std::vector<Request> requests;

protected:
    BOOL OnCopyData(CWnd*, COPYDATASTRUCT* pCds) override
    {
        const QByteArray bytes(static_cast<const char*>(pCds->lpData), int(pCds->cbData));
        requests.push_back({pCds->dwData, CopyDataText::Decode(bytes)});
        return TRUE;
    }
};

class CDtpAppSecondInstance : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        ASSERT_TRUE(m_root.isValid());
        const QString prog = m_root.filePath(QStringLiteral("prog"));
        apptest::CopyTree(velmet::test::sourceDir() + QStringLiteral("/data"), prog);
        apptest::UseHomeFoldersIn(m_env, m_root);
        m_first.modulePath = prog + QStringLiteral("/velmet");
        ASSERT_TRUE(m_first.InitInstance());
    }

    void TearDown() override
    {
        m_first.m_pMainWnd = nullptr;
        if (m_receiver.m_hWnd)
            m_receiver.DestroyWindow();
        m_first.ExitInstance();
    }

    void ShowMainWindow()
    {
        ASSERT_TRUE(m_receiver.CreateEx(0, u"AfxWnd", u"main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, HWND(), 0));
        m_first.m_pMainWnd = &m_receiver;
    }

    // Starts this program in the child role with the command line word path (none when null)
    // and serves the running instance's requests until the child ends. The child's exit code.
    int RunSecondInstance(const std::optional<QString>& path, const char* expect, const QString& workingDir = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildRole), QStringLiteral("1"));
        env.insert(QString::fromLatin1(kChildExpect), QString::fromLatin1(expect));
        if (path)
            env.insert(QString::fromLatin1(kChildPath), *path);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(workingDir.isEmpty() ? m_root.path() : workingDir);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QEventLoop loop;
        QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(DesktopHarness::Scaled(30000));
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CDtpAppSecondInstanceChild.*")});
        if (!child.waitForStarted(DesktopHarness::Scaled(10000)))
            return -1;
        loop.exec();
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
            return -2;
        }
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -3;
    }

    QTemporaryDir m_root;
    EnvGuard m_env;
    InstanceApp m_first;
    ReceiverWnd m_receiver;
};

} // namespace

TEST_F(CDtpAppSecondInstance, HandsTheWholePathToTheRunningInstanceAndEnds)
{
    ShowMainWindow();
    const QString folder = m_root.filePath(QStringLiteral("文件"));
    QString longPath = folder + u'/';
    while (longPath.size() < 296)
        longPath += u'長';
    longPath += QStringLiteral(".kvs");
    ASSERT_EQ(longPath.size(), 300);
    QDir().mkpath(m_root.filePath(QStringLiteral("work")));

    struct Case {
        const char* name;
        QString argument;
        QString workingDir;
        QString received;
    };
    const std::vector<Case> cases = {
        {"300 characters", longPath, QString(), longPath},
        {"relative to the later instance's folder", QStringLiteral("sub/card.kvs"), m_root.filePath(QStringLiteral("work")),
         m_root.filePath(QStringLiteral("work/sub/card.kvs"))},
    };
    auto userFiles = [this] {
        std::map<QString, QByteArray> files = Snapshot(m_root.filePath(QStringLiteral("share")));
        files.merge(Snapshot(m_root.filePath(QStringLiteral("config"))));
        return files;
    };
    const std::map<QString, QByteArray> before = userFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_receiver.requests.clear();
        EXPECT_EQ(RunSecondInstance(c.argument, "quiet", c.workingDir), 0);
        ASSERT_EQ(m_receiver.requests.size(), 1u);
        EXPECT_EQ(m_receiver.requests[0].code, COPYDATA_OPENFILE);
        EXPECT_EQ(m_receiver.requests[0].text, c.received);
    }
    // The later instance wrote nothing into the user's folders.
    EXPECT_EQ(userFiles(), before);
}

TEST_F(CDtpAppSecondInstance, TellsTheUserWhenTheRunningInstanceCannotTakeTheFile)
{
    // No main window yet (start-up is still choosing): the request is refused.
    EXPECT_EQ(RunSecondInstance(m_root.filePath(QStringLiteral("card.kvs")), "busy"), 0);
}

TEST_F(CDtpAppSecondInstance, WithoutAFileHandsNothingOver)
{
    ShowMainWindow();
    EXPECT_EQ(RunSecondInstance(std::nullopt, "quiet"), 0);
    EXPECT_TRUE(m_receiver.requests.empty());
}

// The later instance's side; runs only when started by the tests above.
TEST(CDtpAppSecondInstanceChild, StartsAsSecondInstance)
{
    if (!qEnvironmentVariableIsSet(kChildRole))
        GTEST_SKIP() << "started by CDtpAppSecondInstance only";
    StringResources::Install();
    AfxMessageBoxHook boxes(IDOK);
    InstanceApp app;
    app.modulePath = CString(u"/nonexistent/velmet");
    if (qEnvironmentVariableIsSet(kChildPath))
        app.m_arguments = QStringList{qEnvironmentVariable(kChildPath)};
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_TRUE(app.m_bExitDone);
    // It never got as far as the folders.
    EXPECT_TRUE(g_strUserIni.isEmpty());
    EXPECT_TRUE(g_strProgDir.isEmpty());

    const bool busy = qgetenv(kChildExpect) == "busy";
    ASSERT_EQ(boxes.Calls().size(), busy ? 1u : 0u);
    if (busy) {
        EXPECT_EQ(boxes.Calls()[0].text, QStringLiteral("彩箋坊正忙碌中，無法開啟檔案。\n請稍後再試一次。"));
    }
}
