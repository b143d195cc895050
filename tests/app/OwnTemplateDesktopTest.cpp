// A user's own template, in the real program on an X server of its own: a blank poster with a
// text, File > 儲存至我的範例, then File > New and the start screen's "我的範例" button: the
// template browser lists the poster with its thumbnail, and opening it gives the text back.
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QDirIterator>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The start screen's "我的範例" tool button, in the chooser.
constexpr QPoint kMyTemplates(375, 559);
// The template browser's first cell (own templates have no blank cell before them).
constexpr QPoint kFirstCell(281 + 52, 109 + 60);
// Where the main window shows the page.
constexpr QRect kView(100, 100, 1080, 850);

class OwnTemplateDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("own-template")); }

    // The own templates saved under the test's folders.
    QStringList OwnTemplates() const
    {
        QStringList found;
        QDirIterator it(m_root.path(), {QStringLiteral("UserTemp*.KVSX")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }
};

} // namespace

TEST_F(OwnTemplateDesktop, APosterSavedToMyTemplatesIsOfferedByTheStartScreen)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QImage blank = SettledShot(QStringLiteral("1-blank"));
    std::optional<QString> dialog = OpenTextDialog(*main);
    ASSERT_TRUE(dialog) << "Insert > Text showed no text dialog";
    ASSERT_TRUE(WriteTextDialog(*dialog, QStringLiteral("Mine"), 48, true, QStringLiteral("2-text")));
    RestPointer();
    const QImage written = SettledShot(QStringLiteral("3-written"));
    ASSERT_FALSE(Changed(blank, written, kView).isEmpty()) << "the text is not on the page";

    // File > 儲存至我的範例: the eighth item of the File menu (no letter of its own).
    for (int attempt = 0; attempt < 3 && OwnTemplates().isEmpty(); ++attempt) {
        KeyAndWaitChange(*main, "alt+f");
        for (int i = 0; i < 7; ++i)
            Xdo({QStringLiteral("key"), QStringLiteral("Down")});
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        WaitFor([&] { return !OwnTemplates().isEmpty(); }, 5000);
        if (OwnTemplates().isEmpty())
            Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    }
    ASSERT_EQ(OwnTemplates().size(), 1) << "File > 儲存至我的範例 saved no template";
    EXPECT_TRUE(OwnTemplates().front().endsWith(QStringLiteral("/UserTemp1.KVSX")));

    // File > New shows the start screen; its "我的範例" button opens the browser on them.
    Key(*main, "ctrl+n");
    WaitFor([&] { return ShowsStartScreen(SettledShot(QStringLiteral("3-start-screen"))); });
    std::optional<QString> browser;
    for (int attempt = 0; attempt < 4 && !browser; ++attempt) {
        MoveTo(kChooser + kMyTemplates);
        Settle();
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
        browser = WaitWindow(QStringLiteral("^範本$"));
    }
    ASSERT_TRUE(browser) << "the start screen's 我的範例 opened no template browser";
    Settle();
    MoveTo(QPoint(5, 1000));
    const QImage list = SettledShot(QStringLiteral("4-my-templates"));
    const std::map<QString, int> g = WindowGeometry(*browser);
    const QPoint at(g.at(QStringLiteral("X")), g.at(QStringLiteral("Y")));
    const QRect cell(at + QPoint(281 + 10, 109 + 10), QSize(85, 90));
    int inked = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            inked += qGray(list.pixel(x, y)) < 200;
    EXPECT_GT(inked, 15) << "the own template's cell shows no thumbnail";

    // Opening it gives a poster with the text again.
    ClickIn(*browser, kFirstCell);
    Settle();
    Key(*browser, "Return");
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^範本$"))) << "the browser did not open the template";
    const std::optional<QString> again = WaitWindow(QStringLiteral("彩箋坊 Vellumetry"));
    ASSERT_TRUE(again);
    Settle();
    RestPointer();
    const QImage opened = SettledShot(QStringLiteral("5-opened"));
    EXPECT_GT(DarkPixels(opened, kView), DarkPixels(blank, kView) + 100) << "the template's text is not on the page";
}
