// The shipped help (data/help) against the program's help contexts: every command of the menus
// and every dialog has its page, each page names itself in its title and leads back to the
// contents, and the contents lead to every page.
#include "settings/ProgramFolders.h"
#include "mainframe/CHelpWindow.h"
#include "mainframe/HelpTopics.h"
#include "resources/MainMenu.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

QString Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString Title(const QString& html)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<title>(.*)</title>")).match(html);
    return m.hasMatch() ? m.captured(1) : QString();
}

const QString kHelp = velmet::test::sourceDir() + QStringLiteral("/data/help/");

} // namespace

TEST(HelpTopics, EveryContextHasItsPage)
{
    StringResources::Install();
    const std::vector<HelpTopic> topics = HelpTopics::All();
    ASSERT_GT(topics.size(), 150u) << "the menus and dialogs were not found";
    const QString contents = Read(kHelp + QLatin1String(CHelpWindow::kContentsPage));
    ASSERT_FALSE(contents.isEmpty()) << "no contents page";
    const CString saved = g_strProgDir;
    g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
    std::set<QString> pages;
    int nCommands = 0, nDialogs = 0;
    for (const HelpTopic& t : topics) {
        SCOPED_TRACE(t.page.toStdString());
        EXPECT_TRUE(pages.insert(t.page).second) << "a context is listed twice";
        (t.kind == HelpTopic::command ? nCommands : nDialogs)++;
        const QString html = Read(kHelp + t.page);
        ASSERT_FALSE(html.isEmpty()) << "the page is missing";
        EXPECT_FALSE(Title(html).isEmpty());
        if (!t.title.isEmpty())
            EXPECT_EQ(Title(html), t.title.toHtmlEscaped());
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"index.html\"")));
        EXPECT_TRUE(contents.contains(QStringLiteral("href=\"%1\"").arg(t.page)));
        // The page the program opens is this one, not the contents in its place.
        EXPECT_EQ(CHelpWindow::ResolvePage(t.page), kHelp + t.page);
    }
    g_strProgDir = saved;
    EXPECT_GT(nCommands, 100);
    EXPECT_GT(nDialogs, 50);
    // Among them the document-size command and dialog, and the help commands themselves.
    for (const char* page : {"cmd33261.html", "dlg374.html", "cmd57667.html", "cmd57600.html"})
        EXPECT_TRUE(pages.count(QString::fromLatin1(page))) << page;
}
