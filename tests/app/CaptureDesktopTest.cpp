// 擷取影像 in the real program on an X server of its own, on a computer without a scanner, driven
// as a user would: File > 擷取影像 on a blank poster says that no picture can be taken from a
// device (it does not hang), OK closes the message and the main window takes the keyboard again.
// The scanner library is the computer's own, with its own configuration, as the user has it.
// Screenshots go to build/test-output/capture/.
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

class CaptureDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override
    {
        SetUpDesktop(QStringLiteral("capture"));
        // The test programs give the scanner library a configuration of their own with a test
        // device; the program here finds the devices this computer has, as a user's would.
        m_childEnv.remove(QStringLiteral("SANE_CONFIG_DIR"));
    }
};

} // namespace

TEST_F(CaptureDesktop, WithoutAScannerAMessageSaysSoAndTheWindowWorksAfterIt)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    SettledShot(QStringLiteral("1-blank"));

    // File > 擷取影像(A): the second item of letter A (the first is 另存新檔), chosen with Return.
    ASSERT_TRUE(KeyAndWaitChange(*main, "alt+f")) << "the File menu did not open";
    SendKeys(QStringLiteral("a"));
    Settle();
    SendKeys(QStringLiteral("a"));
    Settle();
    Shot(QStringLiteral("2-menu"));
    SendKeys(QStringLiteral("Return"));
    // The scanner library loads every backend it is configured with on its first use, which
    // takes seconds on a busy machine under the sanitizers; the message comes once the search of
    // this computer's own devices has found none (the network's scanners are not searched).
    QElapsedTimer clock;
    clock.start();
    std::optional<QString> box;
    WaitFor([&] {
        const QStringList found = SearchWindows({QStringLiteral("--name"), kMessageBox});
        if (!found.isEmpty())
            box = found.first();
        return box.has_value();
    }, 120000);
    ASSERT_TRUE(box) << "File > 擷取影像 showed no message";
    std::cout << "[ info ] the message came " << clock.elapsed() << " ms after 擷取影像 was chosen\n";
    Settle();
    Shot(QStringLiteral("3-no-scanner"));
    const std::map<QString, int> g = WindowGeometry(*box);
    EXPECT_GT(g.count(QStringLiteral("WIDTH")) ? g.at(QStringLiteral("WIDTH")) : 0, 150) << "the message box is empty";

    // OK (Return) closes it; the main window works again: its File menu opens.
    ASSERT_TRUE(ActivateWindow(*box));
    ASSERT_TRUE(SendKeys(QStringLiteral("Return")));
    ASSERT_TRUE(WaitWindowGone(kMessageBox)) << "OK did not close the message";
    RestPointer();
    SettledShot(QStringLiteral("4-closed"));
    EXPECT_TRUE(KeyAndWaitChange(*main, "alt+f")) << "the main window takes no keys after the message";
    Shot(QStringLiteral("5-file-menu"));
    Key(*main, "Escape");
    Stop(m_program);
}
