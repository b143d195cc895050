// Each top menu of the menu bar opened in the real program on an X server of its own, with a
// blank poster open: Alt and the menu's letter open it, and the screen changes. The pictures go
// to build/test-output/menus/; with VELMET_WRITE_GOLDEN=1 also to docs/screens/menu-*.png.
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

class MenuDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("menus")); }
};

} // namespace

TEST_F(MenuDesktop, EachTopMenuOpensFromItsLetter)
{
    const std::optional<QString> main = NewBlankDocument();
    ASSERT_TRUE(main) << "no main window with a blank document";
    RestPointer();
    const QImage closed = SettledShot(QStringLiteral("closed"));
    const QRect screen(0, 0, closed.width(), closed.height());
    const std::pair<const char*, const char*> menus[] = {
        {"menu-file", "alt+f"},   {"menu-edit", "alt+e"},   {"menu-view", "alt+v"}, {"menu-insert", "alt+i"},
        {"menu-object", "alt+o"}, {"menu-page", "alt+p"},   {"menu-banner", "alt+g"}, {"menu-diary", "alt+d"},
        {"menu-help", "alt+h"},
    };
    for (const auto& [name, keys] : menus) {
        KeyAndWaitChange(*main, keys);
        const QImage open = SettledShot(QLatin1String(name));
        EXPECT_FALSE(Changed(closed, open, screen).isEmpty()) << keys << " opened no menu";
        Keep(open, QLatin1String(name));
        Key(*main, "Escape");
        Settle();
        Key(*main, "Escape");
        Settle();
    }

    // The picture pop-up of the object menu: with nothing selected it is the menu's only
    // enabled entry, so it is the one the keyboard lands on.
    KeyAndWaitChange(*main, "alt+o");
    Key(*main, "Right");
    Settle();
    const QImage pictures = SettledShot(QStringLiteral("menu-object-pictures"));
    Keep(pictures, QStringLiteral("menu-object-pictures"));
    Key(*main, "Escape");
    Key(*main, "Escape");
}
