// The full-screen presentation: the page fitted into the screen, the page label and the step
// buttons, stepping by buttons, keys, wheel and clicks, the pen and the highlighter, the tool
// menu, the pen colour, hiding the bar, and Esc giving back an enabled main window.
#include "PlayWndTestSupport.h"

#include "app/CDtpApp.h"
#include "settings/ProgramFolders.h"
#include "controls/CColorBtn.h"
#include "controls/CCursorBtn.h"
#include "controls/CCursorDlg.h"
#include "controls/CCursorStatic.h"
#include "document/CDrawRect.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/dc/CBrush.h"
#include "framework/gdiplus/Pen.h"
#include "framework/menu/CMenu.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "resources/PlayerResources.h"
#include "view/CObjTrace.h"
#include "view/CPlayWnd.h"

#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

// Colours after the frame is scaled into the letterbox: within a few steps of each other.
bool Near(QRgb pixel, QColor want)
{
    // Building the QColor from a QRgb drops the alpha, so only the three colour channels count.
    // The tolerance is per channel: for a wanted 200, anything from 194 to 206 passes.
    const QColor c(pixel);
    return std::abs(c.red() - want.red()) <= 6 && std::abs(c.green() - want.green()) <= 6 &&
           std::abs(c.blue() - want.blue()) <= 6;
}

// The scale is the smaller of the width and height ratios, and the leftover space is split between
// both sides. For 827x1169 on 1920x1080 the height decides: 1080 / 1169 = 0.924, the width becomes
// 764, and (1920 - 764) / 2 = 578 is the left edge.
TEST(PlayWndFit, PagesAreLetterboxedInTheMiddleOfTheScreen)
{
    struct Case {
        CSize screen, page;
        float fScale;
        CRect letterbox;
    };
    // The expected boxes also fix the rounding. The scaled side goes to the nearest pixel and the
    // offset rounds down: 1169 * 1080 / 827 = 1526.6 gives 1527, and (1920 - 1527) / 2 = 196.5
    // gives 196, so the right edge is 196 + 1527 = 1723.
    const Case cases[] = {
        // Portrait A4 on a wide screen: full height, bars left and right.
        {CSize(1920, 1080), CSize(827, 1169), 1080.0f / 1169.0f, CRect(578, 0, 1342, 1080)},
        {CSize(1280, 1024), CSize(827, 1169), 1024.0f / 1169.0f, CRect(278, 0, 1002, 1024)},
        // Landscape A4 on a 5:4 screen: full width, bars above and below.
        {CSize(1280, 1024), CSize(1169, 827), 1280.0f / 1169.0f, CRect(0, 59, 1280, 965)},
        {CSize(1920, 1080), CSize(1169, 827), 1080.0f / 827.0f, CRect(196, 0, 1723, 1080)},
        // A small page is enlarged.
        {CSize(1280, 1024), CSize(400, 400), 1024.0f / 400.0f, CRect(128, 0, 1152, 1024)},
    };
    for (const Case& c : cases) {
        CRect box;
        EXPECT_FLOAT_EQ(CPlayWnd::FitPage(c.screen, c.page, &box), c.fScale);
        EXPECT_EQ(box, c.letterbox) << c.screen.cx << "x" << c.screen.cy << " page " << c.page.cx << "x" << c.page.cy;
    }
    // A page without an area (a damaged document) has no fit at all.
    for (const CSize page : {CSize(0, 1169), CSize(827, 0), CSize(-5, 100)}) {
        // The rectangle starts out non-empty (2x2), so it can be empty afterwards only if FitPage
        // cleared it. Callers get a scale of 0 together with an empty box.
        CRect box(1, 2, 3, 4);
        EXPECT_EQ(CPlayWnd::FitPage(CSize(1920, 1080), page, &box), 0.0f);
        EXPECT_TRUE(box.IsRectEmpty());
    }
}

// ClientToFrame takes off the letterbox origin first. Below a scale of 1 it then divides by the
// scale, so (300, 50) at 0.5 becomes (200 / 0.5, 50 / 0.5) = (400, 100). Above 1 the offset alone
// is the answer.
TEST(PlayWndFit, StrokePointsAreTakenInFramePixels)
{
    // Shrunk: one frame pixel per page unit.
    EXPECT_EQ(CPlayWnd::ClientToFrame(CPoint(300, 50), 0.5f, CRect(100, 0, 500, 600)), CPoint(400, 100));
    EXPECT_EQ(CPlayWnd::ClientToFrame(CPoint(578, 0), 1080.0f / 1169.0f, CRect(578, 0, 1342, 1080)), CPoint(0, 0));
    // The far corner needs rounding to nearest: 1342 - 578 = 764, and 764 / 0.92387 = 826.95,
    // which has to come out as 827 and not 826.
    EXPECT_EQ(CPlayWnd::ClientToFrame(CPoint(1342, 1080), 1080.0f / 1169.0f, CRect(578, 0, 1342, 1080)),
              CPoint(827, 1169));
    // Enlarged: the frame is the letterbox.
    EXPECT_EQ(CPlayWnd::ClientToFrame(CPoint(300, 50), 2.0f, CRect(100, 10, 900, 610)), CPoint(200, 40));
}

class PlayWndTest : public PlayWndFixture {};

// Page indexes count from 0 and the label counts from 1, so index 2 of five pages reads "3 / 5". A
// middle page is used so that both step buttons have somewhere to go.
TEST_F(PlayWndTest, OpensFullScreenOnTheCurrentPageWithTheMainWindowDisabled)
{
    CPlayWnd* player = Play(2);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(view->IsPlaying());
    EXPECT_FALSE(pFrame->IsWindowEnabled());
    EXPECT_EQ(player->GetPageIndex(), 2);
    EXPECT_EQ(Label(player), CString(u"頁: 3 / 5"));
    EXPECT_TRUE(player->GetPrevButton().IsWindowEnabled());
    EXPECT_TRUE(player->GetNextButton().IsWindowEnabled());
    EXPECT_TRUE(player->IsBarVisible());
    EXPECT_EQ(player->GetTool(), int(CPlayWnd::toolArrow));
    EXPECT_EQ(player->GetPenColor(), RGB(255, 0, 0));
    EXPECT_TRUE(player->IsRendering());

    // The bar is 45 pixels high along the bottom; the page is letterboxed in the window.
    CRect client, bar;
    player->GetClientRect(&client);
    player->GetBar().GetWindowRect(&bar);
    // GetWindowRect answers in screen coordinates, while the client rectangle starts at (0, 0).
    // Without this conversion the two bottoms could be compared only when the window sits at the
    // screen's origin.
    player->ScreenToClient(&bar);
    EXPECT_EQ(bar.Height(), CPlayWnd::kBarHeight);
    EXPECT_EQ(bar.bottom, client.bottom);
    CRect box;
    // The expected fit is worked out from the real client size, so the test holds on whatever
    // screen it runs.
    EXPECT_FLOAT_EQ(player->GetScale(), CPlayWnd::FitPage(client.Size(), CSize(827, 1169), &box));
    EXPECT_EQ(player->GetLetterbox(), box);

    // The frame drawn: the page's blue box in the letterbox, black beside it.
    QImage shot = player->GetWidget()->grab().toImage();
    shot.save(velmet::test::outputDir(QStringLiteral("view")) + QStringLiteral("/presentation-page3.png"));
    const QPoint middle(box.CenterPoint().x, box.CenterPoint().y);
    EXPECT_TRUE(Near(shot.pixel(middle.x(), middle.y() - 40), QColor(0, 0, 200)));
    // On a screen shaped almost like the page there is no usable black strip at the left, so the
    // strip is sampled only when it is more than 2 pixels wide.
    if (box.left > 2)
        EXPECT_TRUE(Near(shot.pixel(box.left / 2, middle.y() - 40), QColor(0, 0, 0)));
}

TEST_F(PlayWndTest, CannotPlayWithoutPagesOrAsACartoonFigure)
{
    bool bEnabled = true;
    auto enabled = [&] {
        // Stands in for a menu item: the update handler calls Enable on it, and the override
        // stores the answer in bEnabled instead of changing any user interface.
        struct Probe : CCmdUI {
            bool* p;
            explicit Probe(bool* pp) : p(pp) { m_nID = 33950; }
            void Enable(BOOL b) override { *p = b != FALSE; }
        } probe(&bEnabled);
        view->OnUpdatePlay(&probe);
        return bEnabled;
    };
    EXPECT_TRUE(enabled());
    doc.m_nDocKind = CDtpDocument::kindCartoonFigure;
    EXPECT_FALSE(enabled());
    // OnPlay is called directly, past the disabled command, so it has to refuse the cartoon figure
    // by itself.
    view->OnPlay();
    EXPECT_FALSE(view->IsPlaying());
    doc.m_nDocKind = 0;
}

// The inputs walk one page at a time, 0, 1, 2, 3, 2, 3, 2, 3, 2, and then run on to the last page,
// 4. Each step is waited for before the next input is sent, and a missed one ends the test because
// later indexes build on it.
TEST_F(PlayWndTest, StepsThroughThePagesWithTheButtonsKeysWheelAndClicks)
{
    CPlayWnd* player = Play(0);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->GetPrevButton().IsWindowEnabled()) << "page 0 has no previous page";

    win::clickItem(&player->GetBar(), IDC_PLAY_NEXT);
    ASSERT_TRUE(win::runUntil([&] { return player->GetPageIndex() == 1; }));
    // After a step the label comes from the navigation format.
    EXPECT_EQ(Label(player), CString(u"Page: 2 / 5"));
    EXPECT_TRUE(player->GetPrevButton().IsWindowEnabled());

    win::pressKey(player, VK_RIGHT);
    ASSERT_TRUE(win::runUntil([&] { return player->GetPageIndex() == 2; }));
    win::pressKey(player, VK_NEXT);
    ASSERT_TRUE(win::runUntil([&] { return player->GetPageIndex() == 3; }));
    win::pressKey(player, VK_LEFT);
    ASSERT_TRUE(win::runUntil([&] { return player->GetPageIndex() == 2; }));

    // The pointer inputs aim at the centre of the letterbox, so they land on the page and not on
    // the black beside it or on the bar. Wheel down and left click go forward; wheel up and right
    // click go back.
    const CRect box = player->GetLetterbox();
    const QPoint inPage(box.CenterPoint().x, box.CenterPoint().y);
    win::wheel(player, inPage, -1);
    ASSERT_TRUE(win::runUntil([&] { return player->GetPageIndex() == 3; }));
    win::wheel(player, inPage, 1);
    ASSERT_TRUE(win::runUntil([&] { return player->GetPageIndex() == 2; }));
    win::click(player, inPage);
    ASSERT_TRUE(win::runUntil([&] { return player->GetPageIndex() == 3; }));
    win::click(player, inPage, Qt::RightButton);
    ASSERT_TRUE(win::runUntil([&] { return player->GetPageIndex() == 2; }));

    // The last page disables "next", and a step past it does nothing.
    for (int i = 0; i < 4; ++i)
        player->PostMessage(CPlayWnd::WM_PLAY_NEXTPAGE);
    // From page 2, two of the four posted messages reach page 4. The wait may end with the other
    // two still queued.
    ASSERT_TRUE(win::runUntil([&] { return player->GetPageIndex() == 4; }));
    // Lets the surplus messages be handled, so the index is checked after them and not before.
    win::settle();
    EXPECT_EQ(player->GetPageIndex(), 4);
    EXPECT_FALSE(player->GetNextButton().IsWindowEnabled());
    EXPECT_EQ(Label(player), CString(u"Page: 5 / 5"));
    // Each page is shown: the last page's cyan box arrives.
    ASSERT_TRUE(win::runUntil([&] {
        // The picture is grabbed anew on each try, because the index can already be 4 while the
        // window still shows an earlier frame.
        const QImage shot = player->GetWidget()->grab().toImage();
        return Near(shot.pixel(inPage.x(), inPage.y() - 40), QColor(0, 200, 200));
    }));
}

// The samples suit a disc 800 across, centred on (400, 400), with a hole 200 across: (30, 400)
// lies 370 from the centre and so on the disc, while (400, 1000) lies 600 away and so outside it.
TEST_F(PlayWndTest, ACdLabelPlaysAsAWhiteDiscWithItsHoleOnBlack)
{
    doc.m_nDocKind = CDtpDocument::kindCdLabel;
    doc.CreateCdLabelCircles(800, 200);
    CPlayWnd* player = Play(0);
    ASSERT_NE(player, nullptr);
    const CRect box = player->GetLetterbox();
    const float scale = player->GetScale();
    // Turns page units into client pixels, the reverse of what the player does with pointer input.
    // With the box at 578 and a scale of 0.924, (400, 150) becomes (578 + 369, 138) = (947, 138).
    auto at = [&](int x, int y) { return QPoint(box.left + int(x * scale), box.top + int(y * scale)); };
    const QImage shot = player->GetWidget()->grab().toImage();
    shot.save(velmet::test::outputDir(QStringLiteral("view")) + QStringLiteral("/presentation-cd-label.png"));
    EXPECT_TRUE(Near(shot.pixel(at(30, 400)), QColor(255, 255, 255))) << "the disc is not white";
    EXPECT_TRUE(Near(shot.pixel(at(400, 150)), QColor(200, 0, 0))) << "the page is not drawn on the disc";
    EXPECT_TRUE(Near(shot.pixel(at(400, 400)), QColor(0, 0, 0))) << "the hole is not black";
    EXPECT_TRUE(Near(shot.pixel(at(400, 1000)), QColor(0, 0, 0))) << "the page shows outside the disc";
    doc.DeleteCdLabelCircles();
    doc.m_nDocKind = 0;
}

// The button states have to be right on opening and not just after a step. The label still has its
// opening wording here, since no step has been made.
TEST_F(PlayWndTest, OpeningOnTheLastPageDisablesNext)
{
    CPlayWnd* player = Play(4);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->GetNextButton().IsWindowEnabled());
    EXPECT_TRUE(player->GetPrevButton().IsWindowEnabled());
    EXPECT_EQ(Label(player), CString(u"頁: 5 / 5"));
}

// Drawing goes through pointer input in page units mapped to the window, so the same coordinates
// serve for drawing a stroke and for looking it up in the picture later.
TEST_F(PlayWndTest, PenAndHighlighterStrokesLastAsLongAsTheirPage)
{
    // Page 3: the blue box.
    CPlayWnd* player = Play(2);
    ASSERT_NE(player, nullptr);
    const CRect box = player->GetLetterbox();
    const float scale = player->GetScale();
    auto at = [&](int x, int y) { return QPoint(box.left + int(x * scale), box.top + int(y * scale)); };

    // A pen stroke across the box.
    player->SendMessage(WM_COMMAND, ID_PLAY_TOOL_PEN, 0);
    EXPECT_EQ(player->GetTool(), int(CPlayWnd::toolPen));
    // Press, moves with the button held and release make up one stroke, so the count goes up by
    // one however many points it has.
    win::press(player, at(200, 300));
    win::move(player, at(400, 400), Qt::LeftButton);
    win::move(player, at(600, 500), Qt::LeftButton);
    win::release(player, at(600, 500));
    EXPECT_EQ(player->GetTraceCount(), 1);

    // The highlighter in the colour chosen on the colour button, lower down.
    player->GetBar().SendMessage(WM_COLORBTN_CHOSEN, IDC_PLAY_COLOR, LPARAM(RGB(0, 255, 0)));
    // The message goes to the bar, yet the player's colour changes. The first stroke must keep its
    // own colour: the check further down still looks for red after green was chosen.
    EXPECT_EQ(player->GetPenColor(), RGB(0, 255, 0));
    player->SendMessage(WM_COMMAND, ID_PLAY_TOOL_MARKER, 0);
    win::press(player, at(200, 900));
    win::move(player, at(400, 800), Qt::LeftButton);
    win::move(player, at(600, 700), Qt::LeftButton);
    win::release(player, at(600, 700));
    EXPECT_EQ(player->GetTraceCount(), 2);

    // Both reach the screen: the red pen line, and the green highlighter with the blue page
    // showing through it.
    auto anyNear = [](const QImage& shot, QPoint p, const std::function<bool(QColor)>& match) {
        // Searches the 5x5 pixels around the point, since scaling and smoothing can move or soften
        // a thin line by a pixel or so.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (match(QColor(shot.pixel(p.x() + dx, p.y() + dy))))
                    return true;
        return false;
    };
    // Accepts blended edge pixels too: red covering 70% of the blue page gives about (178, 0, 60).
    // The bare page, with red near 0, never matches.
    auto red = [](QColor c) { return c.red() > 150 && c.blue() < 120; };
    // The frames come from the render thread, so one may hold the pen stroke and only the
    // highlighter's first point: wait for a frame with both.
    QImage shot;
    ASSERT_TRUE(win::runUntil([&] {
        // Stored in the outer variable, so the picture saved and measured below is the very frame
        // that passed.
        shot = player->GetWidget()->grab().toImage();
        return anyNear(shot, at(400, 400), red) && QColor(shot.pixel(at(400, 800))).green() > 120;
    })) << "the pen stroke and the highlighter do not both show";
    shot.save(velmet::test::outputDir(QStringLiteral("view")) + QStringLiteral("/presentation-strokes.png"));
    // At an opacity of 170 out of 255, green over a page blue of 200 gives about (0, 170, 67):
    // enough blue to prove the page shows through, and next to no red.
    const QColor marked(shot.pixel(at(400, 800)));
    EXPECT_GT(marked.blue(), 30) << "the page does not show through the highlighter";
    EXPECT_LT(marked.red(), 60);

    // Next and back: the strokes of this page are gone.
    player->NextPage();
    // Waits for the page change and the emptied stroke list together before going back; the checks
    // after the return decide the outcome.
    win::runUntil([&] { return player->GetPageIndex() == 3 && player->GetTraceCount() == 0; });
    player->PrevPage();
    ASSERT_TRUE(win::runUntil([&] { return player->GetPageIndex() == 2; }));
    win::settle();
    EXPECT_EQ(player->GetTraceCount(), 0);
    ASSERT_TRUE(win::runUntil([&] {
        // The absence of red is not enough, because a black frame would satisfy it as well. The
        // blue proves that the page itself has been drawn again.
        const QImage again = player->GetWidget()->grab().toImage();
        return !anyNear(again, at(400, 400), red) && QColor(again.pixel(at(400, 400))).blue() > 150;
    })) << "the stroke stayed after the page was left";
}

TEST_F(PlayWndTest, StrokesHaveTheWidthAndOpacityOfTheirTool)
{
    CObjTrace pen;
    EXPECT_EQ(pen.m_pPen->GetWidth(), 3.0f) << "a new stroke's pen";
    pen.SetPen(RGB(10, 20, 30), 255, 3.0f);
    Gdiplus::Color colour;
    pen.m_pPen->GetColor(&colour);
    EXPECT_EQ(colour.GetA(), 255);
    // Guards the channel order: a COLORREF keeps red in its lowest byte and a GDI+ colour keeps
    // blue there. Passing the value on unconverted would give 30 here.
    EXPECT_EQ(colour.GetR(), 10);
    CObjTrace marker;
    marker.SetPen(RGB(10, 20, 30), 0xAA, 20.0f);
    marker.m_pPen->GetColor(&colour);
    EXPECT_EQ(colour.GetA(), 170);
    EXPECT_EQ(marker.m_pPen->GetWidth(), 20.0f);
}

// The hook takes the place of the popup menu: it sees the menu as it would be shown and returns
// the command to be chosen.
TEST_F(PlayWndTest, TheToolMenuChecksTheCurrentToolAndSetsTheChosenOne)
{
    CPlayWnd* player = Play(0);
    ASSERT_NE(player, nullptr);
    std::vector<std::pair<UINT, UINT>> checks;
    UINT choose = ID_PLAY_TOOL_MARKER;
    const CMenu::TrackHook old = CMenu::SetTrackHook([&](CMenu* pPopup, POINT) -> UINT {
        // Only checked items are recorded, so exactly two entries after two openings mean one
        // check mark each time. The first opening records the arrow, the second the marker chosen
        // by the first.
        for (UINT id : {ID_PLAY_TOOL_ARROW, ID_PLAY_TOOL_PEN, ID_PLAY_TOOL_MARKER})
            if (pPopup->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED)
                checks.emplace_back(id, choose);
        return choose;
    });
    win::clickItem(&player->GetBar(), IDC_PLAY_TOOLS);
    win::settle();
    EXPECT_EQ(player->GetTool(), int(CPlayWnd::toolMarker));
    // The hook captured this variable by reference, so changing it is enough to alter the next
    // choice.
    choose = ID_PLAY_TOOL_PEN;
    win::clickItem(&player->GetBar(), IDC_PLAY_TOOLS);
    win::settle();
    EXPECT_EQ(player->GetTool(), int(CPlayWnd::toolPen));
    // The hook refers to local variables and must be gone before the test returns, which a failing
    // ASSERT below would do at once.
    CMenu::SetTrackHook(old);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].first, ID_PLAY_TOOL_ARROW) << "only the current tool is checked";
    EXPECT_EQ(checks[1].first, ID_PLAY_TOOL_MARKER);
}

TEST_F(PlayWndTest, ThePointerButtonOpensThePickerAndTheChosenPointerIsShownAndUsed)
{
    // The program's own pointers.
    const CString savedProgDir = g_strProgDir;
    // The picker gets its pointers from the program folder, so this global is pointed at the test
    // data while the picker is used.
    g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
    CPlayWnd* player = Play(0);
    ASSERT_NE(player, nullptr);
    CCursorBtn* pButton = player->GetCursorButton();
    ASSERT_NE(pButton, nullptr);
    // Asks the button afresh on each call, so the same helper serves before and after the choice.
    const auto buttonImage = [&] { return reinterpret_cast<HCURSOR>(pButton->SendMessage(BM_GETIMAGE, IMAGE_CURSOR)); };
    EXPECT_NE(buttonImage(), nullptr) << "the pointer button starts with the arrow";
    // Kept for a comparison of pixels at the end: a changed handle alone would not show that the
    // button was repainted.
    const QImage before = pButton->GetWidget()->grab().toImage();

    // The popup holds the capture while it is open: a click on its star cell chooses the star.
    QString starPath;
    bool opened = false;
    // Queued before the click, so it can run from the event loop that turns while the picker is
    // open, even if the click does not return until the picker closes.
    QTimer::singleShot(0, [&] {
        // The cast gives null both when nothing holds the capture and when another kind of window
        // does, so the wait ends early only for the picker.
        win::runUntil([&] { return dynamic_cast<CCursorDlg*>(CWnd::GetCapture()) != nullptr; });
        auto* popup = dynamic_cast<CCursorDlg*>(CWnd::GetCapture());
        if (!popup)
            return;
        opened = true;
        for (CCursorStatic* cell : popup->m_cells) {
            if (QFileInfo(cell->m_strPath).fileName().compare(QLatin1String("Star.cur"), Qt::CaseInsensitive) != 0)
                continue;
            starPath = cell->m_strPath;
            CRect rc;
            cell->GetWindowRect(&rc);
            // The press is sent to the popup, which holds the capture, and not to the cell, so the
            // cell's rectangle has to be in the popup's coordinates.
            popup->ScreenToClient(&rc);
            win::press(popup, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
            // Leaves at once, because choosing a pointer may close the popup and its cells must
            // not be walked after that.
            return;
        }
        // Reached when no cell is the star: cancelling closes the picker, so the test goes on to a
        // failed assertion instead of waiting on an open popup.
        popup->SendMessage(WM_COMMAND, IDCANCEL);
    });
    win::clickItem(&player->GetBar(), IDC_PLAY_CURSOR);
    win::settle();
    // Put back ahead of the assertions that follow, since a failing one leaves the test
    // immediately.
    g_strProgDir = savedProgDir;
    ASSERT_TRUE(opened) << "the pointer picker did not open";
    ASSERT_FALSE(starPath.isEmpty()) << "the picker does not list the star";
    ASSERT_NE(player->GetCustomCursor(), nullptr) << "the star was not taken";
    // The button and the player must hold the same cursor handle, so what the button shows is what
    // the player uses.
    EXPECT_EQ(buttonImage(), player->GetCustomCursor());
    win::grabPng(pButton, QStringLiteral("view"), QStringLiteral("player-pointer-button-star"));
    const QImage after = pButton->GetWidget()->grab().toImage();
    EXPECT_NE(before, after) << "the pointer button still shows the arrow";
    EXPECT_TRUE(player->IsWindowEnabled()) << "the player takes input again";
}

TEST_F(PlayWndTest, HidingTheBarLeavesTheSmallShowButtonInItsPlace)
{
    CPlayWnd* player = Play(0);
    ASSERT_NE(player, nullptr);
    win::clickItem(&player->GetBar(), IDC_PLAY_BAR_TOGGLE);
    win::settle();
    EXPECT_FALSE(player->IsBarVisible());
    EXPECT_FALSE(player->GetBar().IsWindowVisible());
    EXPECT_TRUE(player->GetShowBarButton().IsWindowVisible());
    // The button in the bar and the small show button share one id. The parent passed here tells
    // them apart: the player itself instead of its bar.
    win::clickItem(player, IDC_PLAY_BAR_TOGGLE);
    win::settle();
    EXPECT_TRUE(player->IsBarVisible());
    EXPECT_TRUE(player->GetBar().IsWindowVisible());
    EXPECT_FALSE(player->GetShowBarButton().IsWindowVisible());
}

// Each round opens the presentation again with the player kept from the round before, so it also
// checks that a player which has ended can be started anew.
TEST_F(PlayWndTest, EscEndsThePresentationFromAnyToolAndGivesBackTheMainWindow)
{
    for (UINT tool : {ID_PLAY_TOOL_ARROW, ID_PLAY_TOOL_PEN, ID_PLAY_TOOL_MARKER}) {
        CPlayWnd* player = Play(1);
        ASSERT_NE(player, nullptr);
        player->SendMessage(WM_COMMAND, tool, 0);
        // With the arrow a left click would step to another page, so only the drawing tools get a
        // press.
        if (tool != ID_PLAY_TOOL_ARROW) {
            const CRect box = player->GetLetterbox();
            // The button is never released, so Esc arrives in the middle of a stroke. The
            // unfinished stroke has to go as well, which the count of 0 below confirms.
            win::press(player, QPoint(box.left + 10, box.top + 10));
            win::move(player, QPoint(box.left + 90, box.top + 90), Qt::LeftButton);
        }
        win::pressKey(player, VK_ESCAPE);
        ASSERT_TRUE(win::runUntil([&] { return !view->IsPlaying(); }));
        EXPECT_TRUE(pFrame->IsWindowEnabled());
        // The player can still be asked after the end because the view keeps the object; only its
        // rendering has stopped.
        EXPECT_FALSE(player->IsRendering());
        EXPECT_EQ(player->GetTraceCount(), 0);
        EXPECT_EQ(view->GetPlayWnd(), player) << "the view keeps its player for the next time";
    }
    // The end button ends it too.
    CPlayWnd* player = Play(0);
    ASSERT_NE(player, nullptr);
    win::clickItem(&player->GetBar(), IDC_PLAY_END);
    ASSERT_TRUE(win::runUntil([&] { return !view->IsPlaying(); }));
    EXPECT_TRUE(pFrame->IsWindowEnabled());
}

} // namespace
