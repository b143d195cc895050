// A window leaving the maximised state keeps its geometry when it fits the work area with its
// frame; otherwise it is brought back where its title bar and edges can be reached. A window
// keeps its normal place and goes back to it, fitted, whatever geometry it is given meanwhile.
#include "framework/wnd/RestoredPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QRect kWork(0, 0, 1280, 994);           // a screen less a 30-pixel panel at the bottom
const QMargins kFrame(4, 24, 4, 4);           // title bar and borders

TEST(RestoredPlacement, ReachableGeometriesAreKeptOthersBroughtBack)
{
    const struct {
        const char* what;
        QRect client;
        QRect expected;
    } cases[] = {
        {"fits", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        {"just fits", QRect(4, 24, 1272, 966), QRect(4, 24, 1272, 966)},
        // The work area itself: the title bar would lie above the screen.
        {"the whole work area", QRect(0, 0, 1280, 994), QRect(163, 145, 954, 724)},
        {"larger than the screen", QRect(-50, -80, 3000, 2000), QRect(163, 145, 954, 724)},
        {"title bar above the screen", QRect(200, -10, 800, 600), QRect(200, 24, 800, 600)},
        {"off to the right and below", QRect(2000, 1500, 800, 600), QRect(476, 390, 800, 600)},
        {"off to the left", QRect(-900, 300, 800, 600), QRect(4, 300, 800, 600)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect fitted = RestoredPlacement::Fit(c.client, kFrame, kWork);
        EXPECT_EQ(fitted, c.expected);
        EXPECT_TRUE(kWork.contains(fitted.marginsAdded(kFrame)));
    }
}

TEST(RestoredPlacement, NoFrameOrNoWorkAreaChangesNothingNeedlessly)
{
    // Without a window manager there is no frame: the work area itself fits.
    EXPECT_EQ(RestoredPlacement::Fit(kWork, QMargins(), kWork), kWork);
    EXPECT_EQ(RestoredPlacement::Fit(QRect(10, 10, 50, 50), kFrame, QRect()), QRect(10, 10, 50, 50));
}

TEST(RestoredPlacement, AWindowLargerThanAWholeScreenComesBackFittedToIt)
{
    // 2400 x 1800 on a 1280 x 1024 screen with no panel: three quarters of the screen, centred,
    // frame included; wherever the large window was, the same rectangle.
    const QRect screen(0, 0, 1280, 1024);
    const QRect expected(163, 148, 954, 747);
    for (const QPoint at : {QPoint(0, 0), QPoint(-300, -200), QPoint(500, 400)}) {
        const QRect fitted = RestoredPlacement::Fit(QRect(at, QSize(2400, 1800)), kFrame, screen);
        EXPECT_EQ(fitted, expected);
        EXPECT_TRUE(screen.contains(fitted.marginsAdded(kFrame)));
        EXPECT_EQ(RestoredPlacement::Fit(fitted, kFrame, screen), fitted) << "a fitted window is moved again";
    }
}

TEST(RestoredPlacement, AMaximisedGeometryIsNoNormalPlace)
{
    EXPECT_TRUE(RestoredPlacement::CoversWorkArea(QRect(4, 24, 1272, 966), kFrame, kWork));
    EXPECT_TRUE(RestoredPlacement::CoversWorkArea(QRect(0, 0, 2400, 1800), kFrame, kWork));
    EXPECT_FALSE(RestoredPlacement::CoversWorkArea(QRect(4, 24, 1272, 700), kFrame, kWork));
    EXPECT_FALSE(RestoredPlacement::CoversWorkArea(QRect(163, 145, 954, 724), kFrame, kWork));
    EXPECT_FALSE(RestoredPlacement::CoversWorkArea(kWork, kFrame, QRect()));
}

// A shown top-level widget (on the offscreen platform, which asks for each geometry at once):
// where it goes each time it is restored, whatever the geometries reported in between.
TEST(RestoredPlacement, EveryRestoreLandsOnTheSameRectangle)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    const QRect work = window.screen()->availableGeometry();
    ASSERT_FALSE(work.isEmpty());
    const QRect wide(work.topLeft(), work.size() + QSize(600, 400));

    // Kept with a normal place larger than the screen, then handed back the work area and more
    // by the window manager each time it leaves the maximised state: the same fitted rectangle
    // every time, three quarters of the work area.
    RestoredPlacement::Remember(&window, wide);
    const QRect target = RestoredPlacement::Target(&window);
    EXPECT_TRUE(work.contains(target));
    EXPECT_NEAR(target.width(), work.width() * 3 / 4, 8);
    EXPECT_NEAR(target.height(), work.height() * 3 / 4, 8);
    EXPECT_NEAR(target.center().x(), work.center().x(), 2);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        window.setGeometry(work);
        RestoredPlacement::GeometryChanged(&window); // the maximised geometry: no normal place
        window.setGeometry(wide);
        RestoredPlacement::BeginRestore(&window);
        EXPECT_EQ(window.geometry(), target);
        EXPECT_EQ(RestoredPlacement::Remembered(&window), target);
    }

    // A place the user chose while the window is normal is kept and comes back after a
    // geometry across the work area (a maximise reported before the state).
    const QRect chosen(work.left() + 20, work.top() + 30, work.width() / 2, work.height() / 2);
    window.setGeometry(chosen);
    RestoredPlacement::GeometryChanged(&window);
    EXPECT_EQ(RestoredPlacement::Remembered(&window), chosen);
    window.setGeometry(work);
    RestoredPlacement::GeometryChanged(&window);
    EXPECT_EQ(RestoredPlacement::Remembered(&window), chosen);
    RestoredPlacement::BeginRestore(&window);
    EXPECT_EQ(window.geometry(), chosen);
}

} // namespace
