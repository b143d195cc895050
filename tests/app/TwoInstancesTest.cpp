// Two real program processes in private program and user folders: a later start hands its
// document to the running program and ends; the running program opens it and, closed by a
// request, ends cleanly and keeps both documents in its recent-file list.
#include "app/CDtpApp.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/profile/ProfileFile.h"
#include "framework/settings/CSettingsStore.h"
#include "resources/StringResources.h"
#include "AppTestSupport.h"
#include "DesktopHarness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// A path of exactly length characters under folder (folders of 57 characters, a last name short
// enough for the file system).
QString PathOfLength(const QString& folder, int length, const QString& ext)
{
    QString path = folder;
    for (int n = 0; path.size() + 1 + 57 + 1 + 20 + ext.size() <= length; ++n)
        path += u'/' + QStringLiteral("資料夾%1").arg(n, 2, 10, QLatin1Char('0')) + QString(52, u'夾');
    path += u'/';
    path += QString(length - path.size() - ext.size(), u'文');
    path += ext;
    return path;
}

class TwoInstances : public ::testing::Test, protected DesktopHarness {
protected:
    void SetUp() override
    {
        StringResources::Install();
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(MakeProgramFolder());
        m_env.Set("QT_QPA_PLATFORM", "offscreen");
    }

    void TearDown() override
    {
        for (QProcess* p : {&m_first, &m_second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    void Start(QProcess& process, const QStringList& args) { ASSERT_TRUE(StartProgram(process, args)); }

    QProcess m_first;
    QProcess m_second;
};

} // namespace

TEST(CDtpApp, CommandLinePathFollowsTheQuoteAndBlankRules)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString spaced = dir.filePath(QStringLiteral("my card.kvsx"));
    QFile file(spaced);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        QStringList args;
        QString path;
    };
    const std::vector<Case> cases = {
        {{}, QString()},
        {{QString()}, QString()},
        {{QStringLiteral("a.kvsx")}, QStringLiteral("a.kvsx")},
        {{QStringLiteral("\"a b.kvsx\""), QStringLiteral("more")}, QStringLiteral("a b.kvsx")},
        {{QStringLiteral("\"open.kvsx")}, QStringLiteral("\"open.kvsx")},
        {{QStringLiteral("  x.kvsx"), QStringLiteral("y")}, QStringLiteral("x.kvsx")},
        {{QStringLiteral("x.kvsx"), QStringLiteral("y.kvsx")}, QStringLiteral("x.kvsx")},
        // A word that names a file is taken whole, blanks and all.
        {{spaced, QStringLiteral("other")}, spaced},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QString(CDtpApp::CommandLinePath(c.args)), c.path) << c.args.join(u'|').toStdString();
}

TEST_F(TwoInstances, LaterStartHandsItsDocumentToTheRunningProgram)
{
    AfxMessageBoxHook boxes(IDOK);
    const QString first = m_root.filePath(QStringLiteral("first.kvsx"));
    const QString second = PathOfLength(m_root.filePath(QStringLiteral("docs")), 300, QStringLiteral(".kvsx"));
    ASSERT_EQ(second.size(), 300);
    ASSERT_TRUE(SaveOnePagePoster(first));
    ASSERT_TRUE(SaveOnePagePoster(second));

    // The first instance opens its document and shows its main window; until then a request
    // for its own document is refused.
    Start(m_first, {first});
    const std::optional<LRESULT> ready = WaitUntilOpen(m_first, first);
    ASSERT_TRUE(ready && *ready == 1) << "the first instance never took a document";

    // The later instance hands over its 300-character path and ends.
    Start(m_second, {second});
    ASSERT_TRUE(Finish(m_second, 30000));
    EXPECT_EQ(m_second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_second.exitCode(), 0);
    EXPECT_EQ(m_first.state(), QProcess::Running);

    // A close request with 2 is ignored; with 1 the program closes and ends cleanly.
    EXPECT_EQ(SendClose(2), std::optional<LRESULT>(0));
    EXPECT_FALSE(m_first.waitForFinished(500));
    EXPECT_EQ(SendClose(1), std::optional<LRESULT>(0));
    ASSERT_TRUE(Finish(m_first, 30000));
    EXPECT_EQ(m_first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_first.exitCode(), 0);

    // The program wrote its recent files at exit: the handed-over document first, whole.
    CSettingsStore settings(QStringLiteral("Vellumetry9"), QStringLiteral("velmet"), m_root.filePath(QStringLiteral("config")));
    EXPECT_EQ(QString(settings.GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1"))), second);
    EXPECT_EQ(QString(settings.GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File2"))), first);
}

TEST_F(TwoInstances, EndsCleanlyOnTermination)
{
    AfxMessageBoxHook boxes(IDOK);
    const QString doc = m_root.filePath(QStringLiteral("one.kvsx"));
    ASSERT_TRUE(SaveOnePagePoster(doc));
    Start(m_first, {doc});
    const std::optional<LRESULT> ready = WaitUntilOpen(m_first, doc);
    ASSERT_TRUE(ready && *ready == 1);
    ::kill(pid_t(m_first.processId()), SIGTERM);
    ASSERT_TRUE(Finish(m_first, 30000));
    EXPECT_EQ(m_first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_first.exitCode(), 0);
    // The exit steps ran: the user INI holds the exit keys.
    QString userIni;
    const QDir userDir(m_root.filePath(QStringLiteral("share/velmet")));
    for (const QString& name : userDir.entryList(QDir::Files)) {
        if (name.compare(QStringLiteral("VELMET.INI"), Qt::CaseInsensitive) == 0)
            userIni = userDir.filePath(name);
    }
    ASSERT_FALSE(userIni.isEmpty());
    EXPECT_FALSE(GetPrivateProfileStringW(QStringLiteral("velmet"), QStringLiteral("Projects"), QStringLiteral("<none>"),
                                          userIni) == QStringLiteral("<none>"));
}
