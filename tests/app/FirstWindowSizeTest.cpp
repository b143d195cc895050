// The program as a new user first sees it on a bare X display (Xvfb, no window manager): the
// main window comes up covering the screen's work area, as a maximised window does, and not at
// the size the frame was made with.
#include "app/CDtpApp.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/ipc/CopyDataText.h"
#include "framework/ipc/RequestClient.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "AppTestSupport.h"
#include "EnvGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

#ifdef VELMET_EXECUTABLE

constexpr DWORD kOpenFile = 3027;
constexpr DWORD kClose = 3400;
constexpr int kScreenWidth = 1104;
constexpr int kScreenHeight = 712;

bool Finish(QProcess& process, int timeoutMs)
{
    if (process.waitForFinished(timeoutMs))
        return true;
    process.kill();
    process.waitForFinished(5000);
    return false;
}

// A display of its own: an X server without a window manager on the first free display number.
class BareDisplay {
public:
    ~BareDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            Finish(m_server, 5000);
        }
    }

    // The display's name (":N"), or empty when no server could be started.
    QString Start(const QString& size)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return QString();
        for (int n = 180; n < 240; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_server.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"), size,
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_server.waitForStarted(5000))
                return QString();
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 10000 && m_server.state() == QProcess::Running) {
                if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                    return QStringLiteral(":%1").arg(n);
                QThread::msleep(50);
            }
            // Taken by another server meanwhile: the next number.
            Finish(m_server, 2000);
        }
        return QString();
    }

private:
    QProcess m_server;
};

// What `xdotool getwindowgeometry --shell` says of the visible window whose name holds title.
std::map<QString, int> WindowGeometry(const QString& display, const QString& title)
{
    std::map<QString, int> values;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    QProcess search;
    search.setProcessEnvironment(env);
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), title});
    if (!search.waitForFinished(5000))
        return values;
    const QStringList ids = QString::fromUtf8(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return values;
    QProcess geometry;
    geometry.setProcessEnvironment(env);
    geometry.start(QStringLiteral("xdotool"),
                   {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), ids.front().trimmed()});
    if (!geometry.waitForFinished(5000))
        return values;
    for (const QString& line : QString::fromUtf8(geometry.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            values[line.left(eq)] = line.mid(eq + 1).toInt();
    }
    return values;
}

bool SavePoster(const QString& path)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    if (!doc.OnNewDocument())
        return false;
    doc.m_nDocKind = CDtpDocument::kindPoster;
    auto* page = new CDtpPage(doc.m_nPageWidth, doc.m_nPageHeight, 0, 0, FALSE);
    page->m_pDocument = &doc;
    doc.m_pages.AddTail(page);
    return doc.OnSaveDocument(CString(path)) && QFileInfo(path).isFile();
}

#endif

} // namespace

#ifdef VELMET_EXECUTABLE

TEST(FirstWindow, CoversTheWorkAreaWithoutAWindowManager)
{
    StringResources::Install();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prog = root.filePath(QStringLiteral("prog"));
    apptest::CopyTree(velmet::test::sourceDir() + QStringLiteral("/data"), prog);
    const QString exe = prog + QStringLiteral("/velmet");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMET_EXECUTABLE), exe));
    const QString doc = root.filePath(QStringLiteral("poster.kvsx"));
    ASSERT_TRUE(SavePoster(doc));

    BareDisplay display;
    const QString name = display.Start(QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight));
    ASSERT_FALSE(name.isEmpty()) << "no X server could be started";

    EnvGuard env;
    apptest::UseHomeFoldersIn(env, root);
    env.Set("DISPLAY", name.toUtf8());
    env.Set("QT_QPA_PLATFORM", "xcb");
    env.Set("VELMET_PRINTER", "model:a4");
    QProcess program;
    program.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    program.setWorkingDirectory(root.path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(exe, {doc});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The program takes requests once its main window is up.
    QElapsedTimer wait;
    wait.start();
    std::optional<LRESULT> ready;
    while (wait.elapsed() < 30000 && program.state() == QProcess::Running) {
        ready = RequestClient::Send(CDtpApp::kInstanceName, kOpenFile, CopyDataText::Encode(doc), 2000);
        if (ready && *ready == 1)
            break;
        QThread::msleep(100);
    }
    ASSERT_TRUE(ready && *ready == 1) << "the program never showed its window";

    // The window as the X server has it, once it has settled.
    std::map<QString, int> g;
    wait.restart();
    while (wait.elapsed() < 10000) {
        g = WindowGeometry(name, QStringLiteral("Vellumetry"));
        if (g.count(QStringLiteral("WIDTH")) && g[QStringLiteral("WIDTH")] == kScreenWidth &&
            g[QStringLiteral("HEIGHT")] == kScreenHeight)
            break;
        QThread::msleep(100);
    }
    ASSERT_TRUE(g.count(QStringLiteral("WIDTH"))) << "no main window on the display";
    EXPECT_EQ(g[QStringLiteral("X")], 0);
    EXPECT_EQ(g[QStringLiteral("Y")], 0);
    EXPECT_EQ(g[QStringLiteral("WIDTH")], kScreenWidth);
    EXPECT_EQ(g[QStringLiteral("HEIGHT")], kScreenHeight);

    INT close = 1;
    RequestClient::Send(CDtpApp::kInstanceName, kClose, QByteArray(reinterpret_cast<const char*>(&close), 4), 5000);
    EXPECT_TRUE(Finish(program, 30000));
}

#endif
