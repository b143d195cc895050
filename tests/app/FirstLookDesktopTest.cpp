// What a new user sees first, tried on the real program on an X server of its own with a
// window manager, as the user did:
// - Esc closes the page preview, as its 關閉 button does;
// - the shape tool box ("圖形工具") shown for the first time keeps clear of the editing
//   window's vertical scroll bar;
// - the page's workspace pattern runs on without a seam down to the bottom of the window.
// Screenshots go to build/test-output/first-look/.
#include "DesktopEditor.h"

#include <QImage>

#include <gtest/gtest.h>

#include <optional>


namespace {

// The main toolbar's page preview button (the fourth).
constexpr int kPreviewButton = 3;

class FirstLookDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("first-look")); }
};

} // namespace

TEST_F(FirstLookDesktop, EscapeClosesThePagePreview)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QImage page = SettledShot(QStringLiteral("preview-0-page"));
    // The preview's own bar shows under the main toolbar.
    const QRect bar(0, 90, 700, 40);
    ClickIn(*main, ToolbarButton(kPreviewButton));
    RestPointer();
    const QImage preview = ShotChangedFrom(page, QStringLiteral("preview-1-open"), bar);
    ASSERT_FALSE(Changed(page, preview, bar).isEmpty()) << "the toolbar's preview button showed no preview";

    Key(*main, "Escape");
    RestPointer();
    const QImage back = ShotChangedFrom(preview, QStringLiteral("preview-2-escape"), bar);
    EXPECT_TRUE(Changed(page, back, QRect(0, 90, 1280, 840)).isEmpty()) << "Esc did not close the preview";
}

TEST_F(FirstLookDesktop, ShapeToolBoxKeepsClearOfTheScrollBar)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    const std::optional<QString> box = WaitWindow(QStringLiteral("^工具盒$"));
    ASSERT_TRUE(box) << "the tool box did not show";
    const std::optional<QString> shapes = OpenShapeBox(*box);
    ASSERT_TRUE(shapes) << "the shape tool box did not show";
    const QImage shot = SettledShot(QStringLiteral("shape-box-first-show"));
    // The editing window's vertical scroll bar runs down the screen's right edge, right of the
    // workspace; the box's window, frame included, stays left of it.
    const std::map<QString, int> g = WindowGeometry(*shapes);
    ASSERT_TRUE(g.count(QStringLiteral("X")) && g.count(QStringLiteral("WIDTH")));
    EXPECT_LE(g.at(QStringLiteral("X")) + g.at(QStringLiteral("WIDTH")), shot.width() - 16)
        << "the shape tool box covers the scroll bar";
}

TEST_F(FirstLookDesktop, WorkspacePatternHasNoSeam)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QImage shot = SettledShot(QStringLiteral("workspace"));
    // Left of the page, from below the tool box to above the tab row: the tile is 64 pixels
    // high, so every row matches the row 64 pixels above it wherever the pattern runs on.
    const int x0 = 100, x1 = 300;
    int seamRows = 0;
    for (int y = 500 + 64; y < 965; ++y) {
        int differing = 0;
        for (int x = x0; x < x1; ++x)
            differing += shot.pixel(x, y) != shot.pixel(x, y - 64) ? 1 : 0;
        seamRows += differing > (x1 - x0) / 4 ? 1 : 0;
    }
    EXPECT_EQ(seamRows, 0) << "the workspace pattern breaks off";
}

