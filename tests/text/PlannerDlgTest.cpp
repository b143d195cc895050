// The planner dialog of a planner grid opened from the view: day texts typed day after day are
// kept in the colours chosen (the first one too) and drawn in them, a cleared day's text drawn in
// the day's ordinary colour, days off running over a month's start marked, a day left empty and
// untouched keeps
// only its background, clearing the month empties every text, a typed size is held to 1638,
// Cancel leaves the grid as it was and OK is one undo step "行程表屬性".
#include "document/DocumentTestSupport.h"
#include "view/ViewTestSupport.h"
#include "controls/CColorBtn.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/wnd/WinApi.h"
#include "resources/CalendarDialogs.h"
#include "framework/dc/CDC.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"
#include "text/CCalendarStyleDlg.h"
#include "text/CDrawText.h"
#include "text/CMonthStyle.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"

#include "document/Geometry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <vector>

#include <functional>
#include <utility>

using namespace viewtest;
namespace win = velmet::test::win;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// act runs on the calendar properties dialog that open() shows, and must close it.
bool WithCalendarStyle(const std::function<void()>& open, const std::function<void(CCalendarStyleDlg&)>& act)
{
    // Guards against a second run: act may process events itself, and the timer would then fire
    // again while act is still at work on the same dialog.
    bool shown = false;
    QTimer timer;
    timer.setInterval(5);
    // A modal dialog blocks the caller until it closes, so the test reaches it from a timer that
    // keeps firing in the dialog's own event loop. Ticks that come before the dialog is visible do
    // nothing, and the next one tries again.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* pDlg = dynamic_cast<CCalendarStyleDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        if (shown || !pDlg || !pDlg->IsWindowVisible())
            return;
        shown = true;
        act(*pDlg);
    });
    timer.start();
    // Returns once act has closed the dialog. If no such dialog appears, act is not run and the
    // result is false.
    open();
    timer.stop();
    return shown;
}

class PlannerDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }
    void SetUp() override
    {
        // The document is a member of the fixture, so the framework must not delete it when its
        // frame closes.
        doc.m_bAutoDelete = FALSE;
        page = AddBlankPage(doc, 827, 1169);
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        // A failure here ends SetUp early with grid still null. TearDown runs even then, which is
        // why it tests pFrame before using it.
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 800, 600);
        pFrame->ShowWindow(SW_SHOW);
        win::settle();
        grid = new CDrawText(nullptr, TRUE, 0x1003);
        grid->m_position = CRect(100, 100, 550, 550);
        grid->m_nCalendarRole = CAL_ROLE_NEWBODY;
        grid->m_wYear = 2026;
        grid->m_wMonth = 3;
        page->AddObject(grid);
        view->Select(grid, FALSE);
        // The dialog opens at the day under the mouse: keep it off the grid, wherever an
        // earlier test of this process left it.
        SetCursorPos(10000, 10000);
    }
    void TearDown() override
    {
        if (pFrame)
            pFrame->DestroyWindow();
        win::settle();
    }
    // act runs on the planner dialog once it shows and must close it; whether it showed.
    bool Open(const std::function<void(CMonthStyle&)>& act, BOOL* pResult = nullptr)
    {
        bool shown = false;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* pDlg = dynamic_cast<CMonthStyle*>(CWnd::FromWidget(QApplication::activeModalWidget()));
            if (shown || !pDlg || !pDlg->IsWindowVisible())
                return;
            shown = true;
            act(*pDlg);
        });
        timer.start();
        // Blocks until act closes the dialog, so act has finished before this line returns. The
        // dialog's outcome goes to pResult; Open itself returns just whether the dialog showed,
        // and that is true after Cancel as well.
        const BOOL result = grid->OnOpen(view, 0);
        timer.stop();
        if (pResult)
            *pResult = result;
        return shown;
    }
    // Replaces the whole text of the edit control in one go; it does not add to what is there.
    static void Type(CMonthStyle& dlg, const char16_t* text) { dlg.SetDlgItemText(IDC_PLANNER_TEXT, CString(text)); }
    static void Choose(CMonthStyle& dlg, UINT nButton, COLORREF cr)
    {
        // Sends the message a colour button reports a choice with, the button's id in wParam and
        // the colour in lParam, so no colour picker has to be opened and driven.
        dlg.SendMessage(WM_COLORBTN_CHOSEN, nButton, LPARAM(cr));
    }
    static void Click(CWnd& button)
    {
        CRect rc;
        button.GetClientRect(&rc);
        win::click(&button, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    }
    int Steps() { return doc.GetCommandProcessor()->GetCount(); }
    // The page with the grid drawn on it.
    QImage Render(const QString& name = QString())
    {
        // The image has the size of the page, 827 by 1169, so a pixel stands for a page unit and
        // tests can look for ink at coordinates taken from m_position.
        QImage image(827, 1169, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The DC lives in its own block so that it has let go of the image before the image is
            // saved or returned.
            CDC dc(&image);
            grid->Draw(&dc, nullptr, 0);
        }
        // A named picture is saved for people to look at; no test compares it with anything.
        if (!name.isEmpty()) {
            const QString dir = velmet::test::outputDir(QStringLiteral("text"));
            QDir().mkpath(dir);
            image.save(dir + u'/' + name + QStringLiteral(".png"));
        }
        return image;
    }
    // The pixels a day's text adds to the drawn grid: those that change when it is emptied.
    std::vector<QRgb> InkOfDayText(int nDay)
    {
        const QImage with = Render();
        const CString saved = grid->DayText(nDay);
        // DayText gives access to the grid's own string, so this empties the text in place. The
        // saved copy goes back after the second drawing, and the grid is left as it was found.
        grid->DayText(nDay) = CString();
        const QImage without = Render();
        grid->DayText(nDay) = saved;
        std::vector<QRgb> ink;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    ink.push_back(with.pixel(x, y));
        return ink;
    }

    CDtpDocument doc;
    CDtpPage* page = nullptr;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
    CDrawText* grid = nullptr;
};

} // namespace

TEST_F(PlannerDlgTest, TextsTypedDayAfterDayAreKeptInTheirColours)
{
    const int steps = Steps();
    ASSERT_TRUE(Open([](CMonthStyle& dlg) {
        EXPECT_EQ(dlg.m_nDay, 1);
        EXPECT_FALSE(dlg.m_pDayTexts) << "the grid has no texts yet";
        dlg.SelectDay(3);
        // The colour is chosen before day 3 has any text and while the dialog holds no text arrays
        // at all. It must survive until the text typed below is stored.
        Choose(dlg, IDC_PLANNER_TEXT_COLOR, kRed);
        EXPECT_EQ(QString(dlg.GetDlgItem(IDC_PLANNER_DAY_NUMBER)->GetWindowText()), QStringLiteral("3"));
        EXPECT_EQ(dlg.m_comboPalette.GetCurSel(), PaletteIndexOfColor(g_BasicColorTable, kRed));
        EXPECT_FALSE(dlg.GetDlgItem(IDC_PLANNER_PALETTE)->IsWindowVisible()) << "the carriers stay hidden";
        Type(dlg, u"開會");
        dlg.SelectDay(4);
        // Black here shows that the red chosen for day 3 was not carried over to day 4.
        EXPECT_EQ(dlg.m_btnTextColor.GetColor(), COLORREF(0)) << "day 4's new record shows";
        Choose(dlg, IDC_PLANNER_TEXT_COLOR, kRed);
        Type(dlg, u"出差");
        // Applies to day 4, the day now selected; the grid must hold it afterwards as nHAlign 2.
        win::clickItem(&dlg, IDC_PLANNER_RIGHT);
        win::settle();
        win::grabPng(&dlg, QStringLiteral("text"), QStringLiteral("planner-dialog"));
        Click(dlg.m_btnOK);
    }));
    ASSERT_NE(grid->m_pDayTexts, nullptr);
    EXPECT_EQ(QString(grid->DayText(3)), QStringLiteral("開會"));
    EXPECT_EQ(QString(grid->DayText(4)), QStringLiteral("出差"));
    EXPECT_TRUE(grid->DayText(5).IsEmpty());
    ASSERT_NE(grid->DayStyle(3), nullptr);
    EXPECT_EQ(grid->DayStyle(3)->crText, kRed) << "the first text of a grid without texts keeps the chosen colour";
    ASSERT_NE(grid->DayStyle(4), nullptr);
    EXPECT_EQ(grid->DayStyle(4)->crText, kRed) << "later days take the chosen colour";
    EXPECT_EQ(grid->DayStyle(4)->nHAlign, 2);
    EXPECT_TRUE(grid->m_wCalendarFlags & CAL_FLAG_PLANNER);
    // Two texts, two colours and an alignment were changed over two days, yet OK adds a single
    // undo step.
    EXPECT_EQ(Steps(), steps + 1);
    CCommand* pCurrent = doc.GetCommandProcessor()->GetCurrent();
    ASSERT_NE(pCurrent, nullptr);
    EXPECT_EQ(QString(pCurrent->GetName()), QStringLiteral("行程表屬性"));
    // Undo must take the arrays away again, back to the null pointer the grid began with, and not
    // merely empty the texts.
    view->OnEditUndo();
    EXPECT_EQ(grid->m_pDayTexts, nullptr);
}

TEST_F(PlannerDlgTest, DayTextsAreDrawnInTheChosenColourOrAfterClearingInTheDaysOwn)
{
    // 3 and 10 March 2026 are Tuesdays: their ordinary colour is the grid's black.
    ASSERT_TRUE(Open([](CMonthStyle& dlg) {
        dlg.SelectDay(3);
        Choose(dlg, IDC_PLANNER_TEXT_COLOR, kRed);
        Type(dlg, u"開會開會");
        dlg.SelectDay(10);
        // Clearing comes before typing, so the new text is entered on a day that has just lost its
        // own colour.
        win::clickItem(&dlg, IDC_PLANNER_CLEAR_DAY);
        Type(dlg, u"出差出差");
        Click(dlg.m_btnOK);
    }));
    ASSERT_NE(grid->DayStyle(3), nullptr);
    EXPECT_EQ(grid->DayStyle(3)->crText, kRed);
    ASSERT_NE(grid->DayStyle(10), nullptr);
    EXPECT_EQ(grid->DayStyle(10)->crText, kNoColourValue) << "a cleared day keeps no colour of its own";
    Render(QStringLiteral("planner-day-colours"));
    const std::vector<QRgb> first = InkOfDayText(3);
    // The limits leave room for smoothing: pure red passes, but a pixel halfway to white, about
    // (255, 128, 128), does not.
    const auto reddish = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 120 && qBlue(c) < 120; };
    EXPECT_GT(first.size(), 40u);
    // With 41 pixels of ink, for example, at least 21 have to be reddish.
    EXPECT_GT(std::count_if(first.begin(), first.end(), reddish), std::ptrdiff_t(first.size() / 2));
    // Not white on white: the text shows, in the grid's dark text colour.
    const std::vector<QRgb> cleared = InkOfDayText(10);
    EXPECT_GT(cleared.size(), 40u);
    EXPECT_GT(std::count_if(cleared.begin(), cleared.end(), [](QRgb c) { return qGray(c) < 110; }),
              std::ptrdiff_t(cleared.size() / 2));
}

TEST_F(PlannerDlgTest, DaysOffRunningOverTheMonthsStartAreMarkedInTheNewMonth)
{
    // The lunar new year of 1968 is 30 January; its third day off is Thursday 1 February.
    grid->m_wYear = 1968;
    // This test sets the grid up directly and draws it without opening the dialog.
    grid->m_wMonth = 2;
    // Ordinary day numbers are black, so that red in the column can be put down to the holiday
    // colour.
    grid->m_crText = RGB(0, 0, 0);
    grid->SetHolidayColor(kRed);
    // The Thursday column: the 1st's number in the holiday colour, the other Thursdays not.
    const int left = grid->m_position.left, width = grid->m_position.Width();
    // Thursday is column 4, counting from Sunday as 0. With left 100 and width 450 the strip
    // starts at 100 + 257 + 4 = 361 and is 64 - 8 = 56 pixels wide; the margin of 4 on each side
    // keeps the neighbouring columns out.
    const QRect thursdays(left + 4 * width / 7 + 4, grid->m_position.top, width / 7 - 8, grid->m_position.Height());
    // The digits are smoothed: a pixel counts when it is clearly red, not only pure red.
    const auto redIn = [&](const QImage& image) {
        int n = 0;
        for (int y = thursdays.top(); y <= thursdays.bottom(); ++y)
            for (int x = thursdays.left(); x <= thursdays.right(); ++x) {
                const QRgb c = image.pixel(x, y);
                n += qRed(c) > 160 && qGreen(c) < 110 && qBlue(c) < 110;
            }
        return n;
    };
    EXPECT_GT(redIn(Render(QStringLiteral("planner-days-off-february-1968"))), 10);
    // In 1969 the new year is Monday 17 February: no Thursday of that February is a day off.
    grid->m_wYear = 1969;
    // Three days from Monday the 17th end on Wednesday the 19th, so the same strip must now hold
    // no red at all. This also proves that the red counted for 1968 was not part of the grid's
    // ordinary drawing.
    EXPECT_EQ(redIn(Render()), 0);
}

TEST_F(PlannerDlgTest, ADayLeftEmptyKeepsOnlyItsBackground)
{
    ASSERT_TRUE(Open([](CMonthStyle& dlg) {
        dlg.SelectDay(2);
        Choose(dlg, IDC_PLANNER_BACK_COLOR, kBlue);
        // Moving to another day makes the dialog leave day 2, so the checks below see what it
        // keeps for a day with a background and no text.
        dlg.SelectDay(6);
        EXPECT_FALSE(dlg.m_pDayTexts) << "no text was typed";
        EXPECT_EQ(dlg.m_crDayBacks[2], kBlue);
        EXPECT_EQ(dlg.m_btnBackColor.GetColor(), kNoColourValue);
        Click(dlg.m_btnOK);
    }));
    // Backgrounds are held apart from the texts: OK passes on the blue without creating text
    // arrays for it.
    EXPECT_EQ(grid->m_pDayTexts, nullptr);
    EXPECT_EQ(*grid->DayBackColor(2), kBlue);
}

TEST_F(PlannerDlgTest, ClearingTheMonthEmptiesEveryText)
{
    // A new grid has no text arrays, so they must be created before texts can be assigned.
    grid->CreateDayTextArrays();
    grid->DayText(1) = CString(u"一");
    grid->DayText(9) = CString(u"九");
    *grid->DayBackColor(9) = kRed;
    ASSERT_TRUE(Open([](CMonthStyle& dlg) {
        EXPECT_EQ(QString(dlg.GetDlgItem(IDC_PLANNER_TEXT)->GetWindowText()), QStringLiteral("一"));
        win::clickItem(&dlg, IDC_PLANNER_CLEAR_MONTH);
        Click(dlg.m_btnOK);
    }));
    for (int day = 1; day <= 31; ++day)
        EXPECT_TRUE(grid->DayText(day).IsEmpty()) << day;
    EXPECT_EQ(*grid->DayBackColor(9), kNoColourValue);
}

TEST_F(PlannerDlgTest, ATypedSizeIsHeldTo1638)
{
    ASSERT_TRUE(Open([](CMonthStyle& dlg) {
        dlg.m_comboSize.SetWindowText(CString(u"2000"));
        // Sends by hand the notification a combo box gives its parent when its text is edited:
        // control id in the low word, code in the high word, and the control's handle in lParam.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLANNER_SIZE, CBN_EDITCHANGE),
                        LPARAM(dlg.m_comboSize.GetSafeHwnd().toParam()));
        EXPECT_EQ(QString(dlg.m_comboSize.GetWindowText()), QStringLiteral("1638"));
        // The limit must reach the font as well as the box. A negative lfHeight gives the
        // character height, not the cell height.
        EXPECT_EQ(dlg.m_logFont.lfHeight, -1638);
        Click(dlg.m_btnCancel);
    }));
}

TEST_F(PlannerDlgTest, CancelAfterEditingSeveralDaysLeavesTheGridAsItWas)
{
    grid->CreateDayTextArrays();
    grid->DayText(2) = CString(u"舊");
    // Comparing the stored bytes catches a change in anything the grid saves, not just in the
    // fields this test edits.
    const QByteArray before = doctest::store(*grid, &doc);
    const int steps = Steps();
    // Starts as TRUE, so the FALSE expected below can only have come from OnOpen.
    BOOL result = TRUE;
    ASSERT_TRUE(Open(
        [](CMonthStyle& dlg) {
            // The edits cover a day without text, a day that already had one, and the clearing of
            // a further day.
            Type(dlg, u"新");
            dlg.SelectDay(2);
            Type(dlg, u"改");
            Choose(dlg, IDC_PLANNER_BACK_COLOR, kRed);
            dlg.SelectDay(10);
            win::clickItem(&dlg, IDC_PLANNER_CLEAR_DAY);
            Click(dlg.m_btnCancel);
        },
        &result));
    EXPECT_FALSE(result);
    EXPECT_EQ(doctest::store(*grid, &doc), before);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(PlannerDlgTest, TheCalendarPropertiesKeepThePlannerAndAutomaticRows)
{
    // CAL_FLAG_DYNAMIC_ROW is left out on purpose: the properties dialog must show it as set and
    // locked for a planner, and the flag must be on the grid after OK.
    grid->m_wCalendarFlags = CAL_FLAG_PLANNER | CAL_FLAG_WEEK | CAL_FLAG_HIDE_WEEK;
    ASSERT_TRUE(Open([](CMonthStyle& dlg) {
        dlg.SelectDay(12);
        // A modal dialog inside another: the click returns after the properties dialog has closed.
        // The timer in Open is still running meanwhile, but its shown flag is already set, so it
        // does nothing.
        const bool shown = WithCalendarStyle([&] { Click(dlg.m_btnCalendar); },
                                             [](CCalendarStyleDlg& style) {
                                                 EXPECT_EQ(style.m_nSelectedDay, 12);
                                                 EXPECT_TRUE(style.m_bPlanner);
                                                 EXPECT_TRUE(style.m_bDynamicRow);
                                                 EXPECT_FALSE(style.GetDlgItem(IDC_CALSTYLE_DYNAMICROW)->IsWindowEnabled());
                                                 EXPECT_FALSE(style.m_btnYearMonth.GetSafeHwnd())
                                                     << "no change-year-and-month button";
                                                 win::clickItem(&style, IDC_CALSTYLE_GRID_VERTICAL);
                                                 win::clickItem(&style, IDC_CALSTYLE_MONTH);
                                                 Click(style.m_btnOK);
                                             });
        EXPECT_TRUE(shown);
        // The properties dialog hands its choice to the planner dialog first; the grid is checked
        // for it after the planner's own OK.
        EXPECT_EQ(dlg.m_nGridStyle, 2);
        Click(dlg.m_btnOK);
    }));
    EXPECT_EQ(grid->m_nGridStyle, 2);
    EXPECT_EQ(grid->m_wCalendarFlags,
              WORD(CAL_FLAG_PLANNER | CAL_FLAG_DYNAMIC_ROW | CAL_FLAG_WEEK | CAL_FLAG_MONTH));
}

TEST_F(PlannerDlgTest, OpensAtTheDayUnderTheMouse)
{
    // A page point of the grid on day 15, and one on its weekday row (no day: day 1).
    CPoint onDay15(-1, -1), onWeekdays(-1, -1);
    // Scans in steps of 2 for the first point that hits day 15. The break leaves just the inner
    // loop; the test of onDay15.x in the outer condition ends the search.
    for (int y = grid->m_position.top; y < grid->m_position.bottom && onDay15.x < 0; y += 2)
        for (int x = grid->m_position.left; x < grid->m_position.right; x += 2)
            if (grid->HitTestDay(x, y) == 15) {
                // Moves 4 units in from the cell's corner, so that rounding on the way to screen
                // pixels does not land on a neighbouring day.
                onDay15 = CPoint(x + 4, y + 4);
                break;
            }
    ASSERT_GE(onDay15.x, 0);
    ASSERT_EQ(grid->HitTestDay(onDay15.x, onDay15.y), 15);
    onWeekdays = CPoint(grid->m_position.CenterPoint().x, grid->m_position.top + 2);
    ASSERT_EQ(grid->HitTestDay(onWeekdays.x, onWeekdays.y), 0);

    for (const auto& [point, nDay] : {std::pair{onDay15, 15}, std::pair{onWeekdays, 1}}) {
        // DocToClient converts in place, hence the copy. The point goes from page to client to
        // screen coordinates, which SetCursorPos expects.
        CPoint client = point;
        view->DocToClient(client);
        POINT screen = client;
        view->ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        int nShown = 0;
        ASSERT_TRUE(Open([&](CMonthStyle& dlg) {
            nShown = dlg.m_nDay;
            // Closing as cancelled leaves the grid unchanged for the second round.
            dlg.EndDialog(IDCANCEL);
        }));
        EXPECT_EQ(nShown, nDay);
    }
}
