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

#ifdef VELMET_EXECUTABLE

namespace {

bool Navy(QRgb c) { return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) > 90 && qBlue(c) < 170; }
bool Red(QRgb c) { return qRed(c) > 170 && qGreen(c) < 60 && qBlue(c) < 60; }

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
    const QString picture = m_root.filePath(QStringLiteral("halves.png"));
    QImage halves(240, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x)
            halves.setPixel(x, y, x < 120 ? qRgb(0, 0, 128) : qRgb(220, 20, 20));
    ASSERT_TRUE(halves.save(picture, "PNG"));

    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QRect view(100, 100, 1080, 850);

    // Insert > 影像檔 and the picture file.
    const std::optional<QString> files = MenuDialog(*main, "alt+i", {"i", "i", "Return"}, QStringLiteral("^開啟舊檔$"));
    ASSERT_TRUE(files) << "Insert > 影像檔 showed no picture-file dialog";
    QThread::msleep(500);
    ActivateWindow(*files);
    Xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), picture});
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(WaitWindowGone(QStringLiteral("^開啟舊檔$"))) << "the picture-file dialog did not close";
    RestPointer();
    QImage inserted;
    ASSERT_TRUE(WaitFor([&] {
        inserted = SettledShot(QStringLiteral("1-inserted"));
        return MatchingPixels(inserted, view, Navy) > 2000 && MatchingPixels(inserted, view, Red) > 2000;
    })) << "no picture appeared on the page";
    const int nRed = MatchingPixels(inserted, view, Red);

    // Object > 圖像 (third item from the end, reached upwards) > 去背 (T).
    std::optional<QString> dialog =
        MenuDialog(*main, "alt+o", {"Up", "Up", "Up", "Right", "t"}, QStringLiteral("^去背$"));
    if (!dialog)
        dialog = MenuDialog(*main, "alt+o", {"Up", "Up", "Right", "t"}, QStringLiteral("^去背$"));
    ASSERT_TRUE(dialog) << "Object > 圖像 > 去背 showed no dialog";
    QThread::msleep(500);
    Shot(QStringLiteral("2-dialog"));
    ClickIn(*dialog, InDialog(*dialog, kLeftHalf, kTouchUnits));
    QThread::msleep(300);
    ClickIn(*dialog, InDialog(*dialog, kEraseButton, kTouchUnits) + QPoint(9, 9));
    QThread::msleep(300);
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

#endif
