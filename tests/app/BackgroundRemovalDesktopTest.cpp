// Background removal in the real program on an X server of its own, driven with xdotool as a
// user would: a two-colour picture inserted on a blank poster, Object > 圖像 > 去背 opens the
// dialog, a click with the colour tool selects the navy half, the erase button and OK remove it.
// The page then shows the red half alone. Screenshots go to build/test-output/background-removal/.
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The dialog's size in dialog units, and the places the user clicks: the picture's left half,
// the erase button and OK.
constexpr QSize kTouchUnits(318, 238);
constexpr QPoint kLeftHalf(64, 100);
constexpr QPoint kEraseButton(262, 25);
constexpr QPoint kOkButton(229, 220);

class BackgroundRemovalDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("background-removal")); }
};

} // namespace

TEST_F(BackgroundRemovalDesktop, TheNavyHalfIsRemovedFromThePage)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QRect view(100, 100, 1080, 850);
    const QImage inserted = InsertHalves(*main, view);
    ASSERT_FALSE(inserted.isNull());
    const int nRed = MatchingPixels(inserted, view, Red);

    // Object > 圖像 (third item from the end, reached upwards) > 去背 (T).
    std::optional<QString> dialog =
        MenuDialog(*main, "alt+o", {"Up", "Up", "Up", "Right", "t"}, QStringLiteral("^去背$"));
    if (!dialog)
        dialog = MenuDialog(*main, "alt+o", {"Up", "Up", "Right", "t"}, QStringLiteral("^去背$"));
    ASSERT_TRUE(dialog) << "Object > 圖像 > 去背 showed no dialog";
    Settle();
    Shot(QStringLiteral("2-dialog"));
    // The colour tool's selection runs its outline until the erase ends it: the screen settles
    // only after the erase.
    EXPECT_TRUE(ClickInUntilChanged(*dialog, InDialog(*dialog, kLeftHalf, kTouchUnits))) << "the click selected nothing";
    ClickIn(*dialog, InDialog(*dialog, kEraseButton, kTouchUnits) + QPoint(9, 9));
    Settle();
    Shot(QStringLiteral("3-erased"));
    ClickIn(*dialog, InDialog(*dialog, kOkButton, kTouchUnits) + QPoint(0, 11));
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^去背$"))) << "OK did not close the dialog";
    RestPointer();

    QImage after;
    EXPECT_TRUE(WaitFor([&] {
        after = SettledShot(QStringLiteral("4-removed"));
        return MatchingPixels(after, view, Navy) < 50;
    })) << "the navy half is still on the page";
    EXPECT_GT(MatchingPixels(after, view, Red), nRed * 3 / 4);
    Stop(m_program);
}
