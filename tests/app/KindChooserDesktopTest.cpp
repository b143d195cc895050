// The start screen as a user meets it, in the real program on an X server of its own: started
// without a document it covers the screen with the black backdrop and shows the kind chooser in
// the middle; a kind button under the mouse lights up, a click on one opens the template
// browser, cancelling the browser brings the chooser back, and Esc there ends the program.
// Screenshots go to build/test-output/kind-chooser/; with VELMET_WRITE_GOLDEN=1 also to
// docs/screens/start-*.png.
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#ifdef VELMET_EXECUTABLE

namespace {

// The client centre of the top place of the ring.
constexpr QPoint kTopKind(401, 84);
// Between the buttons, below the welcome: the skin's own background.
constexpr QPoint kBetween(400, 420);

class KindChooserDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("kind-chooser")); }
    void MoveOnScreen(QPoint client) const { MoveTo(kChooser + client); }
};

} // namespace

TEST_F(KindChooserDesktop, TheBackdropAndTheRingOfKindsOpenTheBrowserAndEscEnds)
{
    ASSERT_TRUE(StartProgram(m_program, {}, m_childEnv));
    ASSERT_TRUE(WaitProgramWindow());
    QThread::msleep(2000);
    MoveTo(QPoint(5, 1000));
    const QImage start = SettledShot(QStringLiteral("0-start-screen"));
    ASSERT_FALSE(start.isNull());
    Keep(start, QStringLiteral("start-kind-chooser"));
    // The backdrop is black around the chooser; the chooser shows its skin between the buttons.
    EXPECT_EQ(start.pixel(20, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(start.pixel(1260, 1000) & 0xFFFFFF, 0u);
    const QColor between = start.pixelColor(kChooser + kBetween);
    EXPECT_GT(between.red(), 200) << "no skin at the chooser's place";
    EXPECT_GT(between.green(), 180);

    // The top kind under the mouse takes its hover face.
    MoveOnScreen(kTopKind);
    QThread::msleep(800);
    const QImage hover = SettledShot(QStringLiteral("1-hover"));
    Keep(hover, QStringLiteral("start-kind-hover"));
    const QRect topButton(kChooser + QPoint(343, 21), QSize(116, 127));
    EXPECT_FALSE(Changed(start, hover, topButton).isEmpty()) << "the kind under the mouse did not light up";

    // A click on the first kind opens the template browser.
    MoveOnScreen(kPosterKind);
    QThread::msleep(300);
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    std::optional<QString> browser = WaitWindow(QStringLiteral("^範本$"));
    ASSERT_TRUE(browser) << "the kind did not open the template browser";
    QThread::msleep(800);
    Keep(SettledShot(QStringLiteral("2-browser")), QStringLiteral("start-template-browser"));

    // Cancelling the browser brings the chooser back; Esc there ends the program.
    Key(*browser, "Escape");
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^範本$"))) << "the browser did not close";
    QThread::msleep(1500);
    const QImage again = SettledShot(QStringLiteral("3-chooser-again"));
    EXPECT_GT(again.pixelColor(kChooser + kBetween).red(), 200) << "the chooser did not come back";
    Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(Finish(m_program, 20000)) << "Esc on the start screen did not end the program";
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
}

#endif
