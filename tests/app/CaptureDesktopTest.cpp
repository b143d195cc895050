// 擷取影像 in the real program on an X server of its own, on a computer without a scanner, driven
// as a user would: File > 擷取影像 on a blank poster says at once that no picture can be taken
// from a device, OK closes the message and the main window takes the keyboard and mouse again.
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
    void SetUp() override { SetUpDesktop(QStringLiteral("capture")); }
};

} // namespace

TEST_F(CaptureDesktop, WithoutAScannerTheMessageComesAtOnceAndTheWindowWorksAfterIt)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    SettledShot(QStringLiteral("1-blank"));

    // File > 擷取影像(A): the second item of letter A (the first is 另存新檔), chosen with Return.
    // The message box comes, not a wait on the network's scanners.
    QElapsedTimer clock;
    clock.start();
    const std::optional<QString> box = MenuDialog(*main, "alt+f", {"a", "a", "Return"}, kMessageBox);
    ASSERT_TRUE(box) << "File > 擷取影像 showed no message";
    std::cout << "[ info ] the message came " << clock.elapsed() << " ms after the menu was opened\n";
    Settle();
    Shot(QStringLiteral("2-no-scanner"));
    const std::map<QString, int> g = WindowGeometry(*box);
    EXPECT_GT(g.count(QStringLiteral("WIDTH")) ? g.at(QStringLiteral("WIDTH")) : 0, 150) << "the message box is empty";

    // OK (Return) closes it; the main window works again: its File menu opens.
    ASSERT_TRUE(ActivateWindow(*box));
    ASSERT_TRUE(SendKeys(QStringLiteral("Return")));
    ASSERT_TRUE(WaitWindowGone(kMessageBox)) << "OK did not close the message";
    RestPointer();
    const QImage after = SettledShot(QStringLiteral("3-closed"));
    EXPECT_TRUE(KeyAndWaitChange(*main, "alt+f")) << "the main window takes no keys after the message";
    Shot(QStringLiteral("4-file-menu"));
    Key(*main, "Escape");
    Stop(m_program);
}
