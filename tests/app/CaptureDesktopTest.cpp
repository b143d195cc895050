// 擷取影像 in the real program on an X server of its own, driven as a user would, with the page
// and object panels showing above the main window: on a computer without a scanner, File > 擷取影像 on a blank poster
// says that no picture can be taken from a device (it does not hang), OK closes the message,
// both panels are still above the main window and the main window takes the keyboard again. The scanner library is
// the computer's own, with its own configuration, as the user has it. With a scanner (SANE's
// test device) the scanned page is offered for saving; after the save dialog is cancelled the
// panels show again as well. Screenshots go to build/test-output/capture/.
#include "DesktopEditor.h"

#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <optional>

namespace {

// The message boxes carry the program's title and nothing else.
const QString kMessageBox = QStringLiteral("^彩箋坊 Vellumetry$");
const QString kPagePanel = QStringLiteral("^頁面控制項$");
const QString kObjectPanel = QStringLiteral("^物件控制$");

class CaptureDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("capture")); }

    // View > 頁面控制項 and View > 物件控制項 on window main; true once both panels show.
    bool ShowPanels(const QString& main)
    {
        KeyAndWaitChange(main, "alt+v");
        SendKeys(QStringLiteral("p"));
        if (!WaitWindow(kPagePanel))
            return false;
        KeyAndWaitChange(main, "alt+v");
        SendKeys(QStringLiteral("o"));
        return WaitWindow(kObjectPanel).has_value() && PanelsShow(main);
    }

    // The windows the window manager has, bottom to top.
    QList<qulonglong> Stacking() const
    {
        QList<qulonglong> ids;
        const std::optional<QString> out =
            RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        if (!out || !out->contains(u'#'))
            return ids;
        for (const QString& id : out->section(u'#', 1).split(u',', Qt::SkipEmptyParts))
            ids << id.trimmed().toULongLong(nullptr, 16);
        return ids;
    }

    // The visible window whose name matches pattern, when it lies above window main.
    bool ShowsAbove(const QString& main, const QString& pattern) const
    {
        const QStringList found = SearchWindows({QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
        if (found.isEmpty())
            return false;
        const QList<qulonglong> stack = Stacking();
        const qsizetype panel = stack.indexOf(found.first().toULongLong());
        return panel >= 0 && panel > stack.indexOf(main.toULongLong());
    }

    // True once both panels are on the screen above window main.
    bool PanelsShow(const QString& main) const
    {
        return WaitFor([&] { return ShowsAbove(main, kPagePanel) && ShowsAbove(main, kObjectPanel); }, m_waitMs);
    }

    // File > 擷取影像(A) on window main: the second item of letter A (the first is 另存新檔),
    // chosen with Return; the menu pictured as shot.
    void ChooseCapture(const QString& main, const QString& shot)
    {
        ASSERT_TRUE(KeyAndWaitChange(main, "alt+f")) << "the File menu did not open";
        SendKeys(QStringLiteral("a"));
        Settle();
        SendKeys(QStringLiteral("a"));
        Settle();
        Shot(shot);
        SendKeys(QStringLiteral("Return"));
    }

    // The first window whose name matches pattern, waiting as long as a scan may take.
    std::optional<QString> WaitLong(const QString& pattern) const
    {
        std::optional<QString> found;
        WaitFor([&] {
            const QStringList ids = SearchWindows({QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
            if (!ids.isEmpty())
                found = ids.first();
            return found.has_value();
        }, 120000);
        return found;
    }
};

} // namespace

TEST_F(CaptureDesktop, WithoutAScannerAMessageSaysSoAndTheWindowWorksAfterIt)
{
    // The test programs give the scanner library a configuration of their own with a test
    // device; the program here finds the devices this computer has, as a user's would.
    m_childEnv.remove(QStringLiteral("SANE_CONFIG_DIR"));
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    SettledShot(QStringLiteral("1-blank"));
    ASSERT_TRUE(ShowPanels(*main)) << "View showed no page and object panels";
    RestPointer();
    SettledShot(QStringLiteral("2-panels"));

    ChooseCapture(*main, QStringLiteral("3-menu"));
    // The scanners of this computer are looked for in the background from the start: the
    // message comes from that search's answer, once it has one.
    QElapsedTimer clock;
    clock.start();
    const std::optional<QString> box = WaitLong(kMessageBox);
    ASSERT_TRUE(box) << "File > 擷取影像 showed no message";
    std::cout << "[ info ] the message came " << clock.elapsed() << " ms after 擷取影像 was chosen\n";
    Settle();
    Shot(QStringLiteral("4-no-scanner"));
    const std::map<QString, int> g = WindowGeometry(*box);
    EXPECT_GT(g.count(QStringLiteral("WIDTH")) ? g.at(QStringLiteral("WIDTH")) : 0, 150) << "the message box is empty";

    // OK (Return) closes it; both panels show again and the main window works: its File menu
    // opens.
    ASSERT_TRUE(ActivateWindow(*box));
    ASSERT_TRUE(SendKeys(QStringLiteral("Return")));
    ASSERT_TRUE(WaitWindowGone(kMessageBox)) << "OK did not close the message";
    RestPointer();
    EXPECT_TRUE(PanelsShow(*main)) << "the panels did not come back after the message";
    SettledShot(QStringLiteral("5-closed"));
    EXPECT_TRUE(KeyAndWaitChange(*main, "alt+f")) << "the main window takes no keys after the message";
    Shot(QStringLiteral("6-file-menu"));
    Key(*main, "Escape");
    EXPECT_TRUE(PanelsShow(*main)) << "the panels went away after the message";
    Stop(m_program);
}

TEST_F(CaptureDesktop, WithAScannerThePageIsOfferedAndThePanelsComeBack)
{
    // SANE's test device stands for the scanner.
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    ASSERT_TRUE(ShowPanels(*main)) << "View showed no page and object panels";
    RestPointer();
    SettledShot(QStringLiteral("scanner-1-panels"));

    ChooseCapture(*main, QStringLiteral("scanner-2-menu"));
    const std::optional<QString> save = WaitLong(QStringLiteral("^另存新檔$"));
    ASSERT_TRUE(save) << "the scanned page was not offered for saving";
    Settle();
    Shot(QStringLiteral("scanner-3-save"));

    // Cancel: nothing is saved; both panels show again and the main window works.
    ASSERT_TRUE(ActivateWindow(*save));
    ASSERT_TRUE(SendKeys(QStringLiteral("Escape")));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^另存新檔$"))) << "Esc did not close the save dialog";
    RestPointer();
    EXPECT_TRUE(PanelsShow(*main)) << "the panels did not come back after the scan";
    SettledShot(QStringLiteral("scanner-4-closed"));
    EXPECT_TRUE(KeyAndWaitChange(*main, "alt+f")) << "the main window takes no keys after the scan";
    Shot(QStringLiteral("scanner-5-file-menu"));
    Key(*main, "Escape");
    Stop(m_program);
}
