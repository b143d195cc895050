// The start screen as a user meets it, in the real program on an X server of its own: started
// without a document it covers the screen with the black backdrop and shows the kind chooser in
// the middle; a kind button under the mouse lights up, a click on one opens the template
// browser, cancelling the browser brings the chooser back, and Esc there ends the program.
// The search button opens the all-kinds chooser, whose cells open the browser too.
// Screenshots go to build/test-output/kind-chooser/; with VELMET_WRITE_GOLDEN=1 also to
// docs/screens/start-*.png.
#include "AppTestSupport.h"
#include "DesktopEditor.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The client centre of the top place of the ring.
constexpr QPoint kTopKind(401, 84);
// Between the buttons, below the welcome: the skin's own background.
constexpr QPoint kBetween(400, 420);
// The search tool button; in the all-kinds chooser, the greeting-card tab and the first cell.
constexpr QPoint kSearch(302, 559);
constexpr QPoint kCardTab(401, 108);
constexpr QPoint kFirstCell(146, 267);

class KindChooserDesktop : public ::testing::Test, protected DesktopEditor {
protected:
    void SetUp() override { SetUpDesktop(QStringLiteral("kind-chooser")); }
    void MoveOnScreen(QPoint client) const { MoveTo(kChooser + client); }
    // The program started without a document, once its start screen is drawn.
    void StartOnChooser()
    {
        ASSERT_TRUE(StartProgram(m_program, {}, m_childEnv));
        ASSERT_FALSE(WaitStartScreen(QStringLiteral("start")).isNull()) << "the start screen was not drawn";
    }
    // The settled screen once the start screen shows again (after the browser closed).
    QImage ChooserAgain(const QString& name)
    {
        QImage shot;
        WaitFor([&] { return ShowsStartScreen(shot = SettledShot(name)); });
        return shot;
    }
    // A click at the chooser's point client, once the pointer has come to rest there.
    void ClickOnScreen(QPoint client)
    {
        HoverAt(kChooser + client);
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
    }
};

} // namespace

TEST_F(KindChooserDesktop, TheBackdropAndTheRingOfKindsOpenTheBrowserAndEscEnds)
{
    StartOnChooser();
    if (HasFatalFailure())
        return;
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
    const QRect topButton(kChooser + QPoint(343, 21), QSize(116, 127));
    MoveOnScreen(kTopKind);
    // Its hover face loops an animation for as long as the pointer stays: the rest of the screen
    // settles.
    WaitFor([&] { return !Changed(start, ScreenPicture(), topButton).isEmpty(); });
    const QImage hover = SettledShotApartFrom(QStringLiteral("1-hover"), topButton);
    Keep(hover, QStringLiteral("start-kind-hover"));
    EXPECT_FALSE(Changed(start, hover, topButton).isEmpty()) << "the kind under the mouse did not light up";

    // A click on the first kind opens the template browser.
    ClickOnScreen(kPosterKind);
    std::optional<QString> browser = WaitWindow(QStringLiteral("^範本$"));
    ASSERT_TRUE(browser) << "the kind did not open the template browser";
    Keep(SettledShot(QStringLiteral("2-browser")), QStringLiteral("start-template-browser"));

    // Cancelling the browser brings the chooser back; Esc there ends the program.
    Key(*browser, "Escape");
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^範本$"))) << "the browser did not close";
    const QImage again = ChooserAgain(QStringLiteral("3-chooser-again"));
    EXPECT_GT(again.pixelColor(kChooser + kBetween).red(), 200) << "the chooser did not come back";
    Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(Finish(m_program, 20000)) << "Esc on the start screen did not end the program";
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
}

TEST_F(KindChooserDesktop, SearchOpensTheAllKindsChooserWhoseCellsOpenTheBrowser)
{
    StartOnChooser();
    if (HasFatalFailure())
        return;
    MoveTo(QPoint(5, 1000));
    const QImage start = SettledShot(QStringLiteral("5-start-screen"));
    ASSERT_FALSE(start.isNull());

    // The search button puts the all-kinds chooser in the chooser's place.
    const QRect grid(kChooser + QPoint(105, 222), QSize(589, 294));
    ClickOnScreen(kSearch);
    MoveTo(QPoint(5, 1000));
    const QImage all = ShotChangedFrom(start, QStringLiteral("6-all-kinds"), grid);
    ASSERT_FALSE(all.isNull());
    EXPECT_GT(Changed(start, all, grid).width(), 300) << "the all-kinds chooser did not open";

    // The card tab lists the card sub-kinds; a click on the first opens the template browser.
    ClickOnScreen(kCardTab);
    MoveTo(QPoint(5, 1000));
    const QImage cards = ShotChangedFrom(all, QStringLiteral("7-all-kinds-cards"), grid);
    Keep(cards, QStringLiteral("start-all-kinds-chooser"));
    EXPECT_FALSE(Changed(all, cards, grid).isEmpty()) << "the card tab did not change the list";
    ClickOnScreen(kFirstCell);
    std::optional<QString> browser = WaitWindow(QStringLiteral("^範本$"));
    ASSERT_TRUE(browser) << "the cell did not open the template browser";
    Key(*browser, "Escape");
    EXPECT_TRUE(WaitWindowGone(QStringLiteral("^範本$")));
}

// The last place of the ring, whose kind moves to the front when chosen: clicking it again and
// again takes every kind of the ring in turn.
TEST_F(KindChooserDesktop, EveryKindOfTheRingOpensTheBrowserOnItsTemplates)
{
    constexpr QPoint kLastPlace(547, 458);
    constexpr int kKinds = 11;
    StartOnChooser();
    if (HasFatalFailure())
        return;
    std::vector<QImage> grids;
    for (int i = 0; i < kKinds; ++i) {
        ClickOnScreen(kLastPlace);
        std::optional<QString> browser = WaitWindow(QStringLiteral("^範本$"));
        ASSERT_TRUE(browser) << "kind " << i << " did not open the template browser";
        const std::map<QString, int> g = WindowGeometry(*browser);
        const QPoint at(g.at(QStringLiteral("X")), g.at(QStringLiteral("Y")));
        MoveTo(QPoint(5, 1000));
        // The sub-kind list and the grid: the blank cell first, then the kind's first template,
        // whose thumbnail may come after the grid.
        const QRect firstTemplate(at + QPoint(281 + 10, 109 + 121 + 10), QSize(85, 90));
        const auto inked = [&](const QImage& shot) {
            return MatchingPixels(shot, firstTemplate,
                                  [](QRgb c) { return qRed(c) < 240 || qGreen(c) < 240 || qBlue(c) < 240; });
        };
        QImage shot;
        WaitFor([&] { return inked(shot = SettledShot(QStringLiteral("8-kind-%1").arg(i))) > 200; });
        ASSERT_FALSE(shot.isNull());
        grids.push_back(shot.copy(QRect(at + QPoint(20, 100), QSize(750, 400))));
        EXPECT_GT(inked(shot), 200) << "kind " << i << " shows no template thumbnail";
        if (i > 0)
            EXPECT_NE(grids[size_t(i)], grids[size_t(i) - 1]) << "kind " << i << " shows the kind before it";
        Key(*browser, "Escape");
        ASSERT_TRUE(WaitWindowGone(QStringLiteral("^範本$")));
        ChooserAgain(QStringLiteral("8-chooser-%1").arg(i));
    }
    Xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(Finish(m_program, 20000));
}
