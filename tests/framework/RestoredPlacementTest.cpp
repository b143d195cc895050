// A window leaving the maximised state keeps its geometry when it fits the work area with its
// frame; otherwise it is brought back where its title bar and edges can be reached.
#include "framework/wnd/RestoredPlacement.h"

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

} // namespace
