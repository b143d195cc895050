// The help in the real program on an X server of its own: the start screen's help button, the
// template browser's help button, F1 in the main window and the text dialog's 說明 button each
// open the help window on their own page (the window is named after the page), and Shift+F1
// then a command shows the command's page without carrying it out.
// Screenshots go to build/test-output/help-desktop/.
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The kind chooser's help tool button; the template browser's help button; the text dialog
// (300 x 256 dialog units) and its 說明 button.
constexpr QPoint kChooserHelp(526, 559);
constexpr QPoint kBrowserHelp(353, 30);
constexpr QSize kTextUnits(300, 256);
constexpr QPoint kTextHelp(271, 238);

class HelpDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("help-desktop")); }

    // The help window's name for a page of the program's help: "說明 - " and the page's title.
    QString HelpWindowName(const QString& page) const
    {
        QFile f(m_prog + QStringLiteral("/help/") + page);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << page.toStdString() << " is not shipped";
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<title>(.*)</title>")).match(QString::fromUtf8(f.readAll()));
        return QStringLiteral("^說明 - ") + QRegularExpression::escape(m.captured(1)) + u'$';
    }

    // The help window on the page, pictured as shot, then closed.
    bool HelpShows(const QString& page, const QString& shot)
    {
        const std::optional<QString> help = WaitWindow(HelpWindowName(page));
        if (!help)
            return false;
        Settle();
        Shot(shot);
        Key(*help, "Escape");
        return WaitWindowGone(HelpWindowName(page));
    }
};

} // namespace

TEST_F(HelpDesktop, HelpButtonsAndF1OpenTheirOwnPages)
{
    ASSERT_TRUE(StartProgram(m_program, {}, m_childEnv));
    ASSERT_TRUE(WaitProgramWindow());
    ASSERT_FALSE(WaitStartScreen(QStringLiteral("0-start-screen")).isNull()) << "the start screen was not drawn";

    // The start screen's help button: the start screen's page.
    MoveTo(kChooser + kChooserHelp);
    Settle();
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(HelpShows(QStringLiteral("dlg149.html"), QStringLiteral("1-start-screen-help")))
        << "the start screen's help button did not show its page";

    // The template browser's help button: the browser's page.
    HoverAt(kChooser + kPosterKind);
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    const std::optional<QString> browser = WaitWindow(QStringLiteral("^範本$"));
    ASSERT_TRUE(browser);
    Settle();
    ClickIn(*browser, kBrowserHelp);
    EXPECT_TRUE(HelpShows(QStringLiteral("dlg1555.html"), QStringLiteral("2-browser-help")))
        << "the browser's help button did not show its page";

    // The blank poster; F1 in the main window: the main window's page.
    ActivateWindow(*browser);
    Key(*browser, "Return");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^範本$")));
    const std::optional<QString> main = WaitWindow(QStringLiteral("彩箋坊 Vellumetry"));
    ASSERT_TRUE(main);
    Settle();
    Key(*main, "F1");
    EXPECT_TRUE(HelpShows(QStringLiteral("main.html"), QStringLiteral("3-main-window-help"))) << "F1 showed no page";

    // Insert > Text, and the text dialog's 說明 button: the text dialog's page.
    const std::optional<QString> text = OpenTextDialog(*main);
    ASSERT_TRUE(text) << "Insert > Text showed no dialog";
    Settle();
    ClickIn(*text, InDialog(*text, kTextHelp, kTextUnits));
    EXPECT_TRUE(HelpShows(QStringLiteral("dlg133.html"), QStringLiteral("4-text-dialog-help")))
        << "the text dialog's help button did not show its page";
    Key(*text, "Escape");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^文字$")));

    // Shift+F1, then Ctrl+S (File > 存檔): its page, and no save dialog.
    Key(*main, "shift+F1");
    Settle();
    Key(*main, "ctrl+s");
    EXPECT_TRUE(HelpShows(QStringLiteral("cmd57603.html"), QStringLiteral("5-help-mode"))) << "help mode showed no page";
    EXPECT_TRUE(SearchWindows({QStringLiteral("--name"), QStringLiteral("^另存新檔$")}).isEmpty())
        << "the command ran in help mode";
}
