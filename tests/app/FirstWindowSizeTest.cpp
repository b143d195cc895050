// The program as a new user first sees it on a bare X display (Xvfb, no window manager): the
// main window comes up covering the screen's work area, as a maximised window does, and not at
// the size the frame was made with.
#include "resources/StringResources.h"
#include "DesktopHarness.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

constexpr int kScreenWidth = 1104;
constexpr int kScreenHeight = 712;

class FirstWindow : public ::testing::Test, protected DesktopHarness {
protected:
    void SetUp() override
    {
        m_toolMs = 5000;
        m_waitMs = 10000;
    }
};

} // namespace

TEST_F(FirstWindow, CoversTheWorkAreaWithoutAWindowManager)
{
    StringResources::Install();
    ASSERT_TRUE(m_root.isValid());
    ASSERT_TRUE(MakeProgramFolder());
    const QString doc = m_root.filePath(QStringLiteral("poster.kvsx"));
    ASSERT_TRUE(SaveOnePagePoster(doc));

    ASSERT_TRUE(StartDisplay(QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight)))
        << "no X server could be started";

    m_env.Set("DISPLAY", m_display.toUtf8());
    m_env.Set("QT_QPA_PLATFORM", "xcb");
    QProcess program;
    ASSERT_TRUE(StartProgram(program, {doc}));

    // The program takes requests once its main window is up.
    const std::optional<LRESULT> ready = WaitUntilOpen(program, doc);
    ASSERT_TRUE(ready && *ready == 1) << "the program never showed its window";

    // The window as the X server has it, once it has settled: what `xdotool getwindowgeometry
    // --shell` says of the visible window whose name holds the program's name.
    std::map<QString, int> g;
    WaitFor([&] {
        const QStringList ids = SearchWindows({QStringLiteral("--name"), QStringLiteral("Vellumetry")});
        g = ids.isEmpty() ? std::map<QString, int>() : WindowGeometry(ids.front());
        return g.count(QStringLiteral("WIDTH")) && g[QStringLiteral("WIDTH")] == kScreenWidth &&
               g[QStringLiteral("HEIGHT")] == kScreenHeight;
    });
    ASSERT_TRUE(g.count(QStringLiteral("WIDTH"))) << "no main window on the display";
    EXPECT_EQ(g[QStringLiteral("X")], 0);
    EXPECT_EQ(g[QStringLiteral("Y")], 0);
    EXPECT_EQ(g[QStringLiteral("WIDTH")], kScreenWidth);
    EXPECT_EQ(g[QStringLiteral("HEIGHT")], kScreenHeight);

    SendClose(1);
    EXPECT_TRUE(Finish(program, 30000));
}
