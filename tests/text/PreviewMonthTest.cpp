// The month preview: how many rows the grid it drew has, and which day a click picks against
// that grid; and the Gregorian counts it takes from the month model.
#include "framework/CtrlTestSupport.h"
#include "text/CPreviewMonth.h"
#include "support/GoldenImage.h"
#include "support/WinTestKit.h"
#include "text/CLunarMonth.h"

#include <gtest/gtest.h>

#include <QImage>

namespace win = velmet::test::win;

TEST(LunarMonthTest, GregorianCounts)
{
    struct Case {
        int year, month;
        int days, firstWeekday;
    };
    const Case cases[] = {
        {2022, 1, 31, 6},  // a Saturday
        {2015, 2, 28, 0},  // a Sunday, common year
        {2024, 2, 29, 4},
        {2000, 2, 29, 2},
        {1900, 2, 28, 4},
        {1997, 5, 31, 4},
        {2026, 12, 31, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year * 100 + c.month);
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
        const CLunarMonth lunar(c.year, c.month, 1);
        EXPECT_EQ(lunar.FirstWeekdayOfMonth(c.year, c.month), c.firstWeekday);
    }
    for (const auto& bad : {std::pair{2020, 0}, std::pair{2020, 13}, std::pair{0, 5}, std::pair{-3, 5}})
        EXPECT_EQ(DaysInMonth(bad.first, bad.second), 0);
    const CLunarMonth byDefault;
    EXPECT_EQ(byDefault.m_nYear, 1997);
    EXPECT_EQ(byDefault.m_nMonth, 1);
    EXPECT_EQ(byDefault.m_nJanFirstWeekday, 3); // 1 January 1997 was a Wednesday
}

TEST(PreviewMonthTest, RowCount)
{
    struct Case {
        DWORD flags;
        int firstWeekday, days;
        int rows;
    };
    const Case cases[] = {
        {0x0001, 6, 31, 6},  // 37 cells keep the sixth week
        {0x0001, 0, 28, 5},  // a February from Sunday in a common year
        {0x1000, 0, 28, 5},  // the planner counts as flag 1
        {0x0000, 0, 28, 6},
        {0x0001, 4, 31, 5},  // exactly 35 cells
        {0x000B, 0, 28, 7},  // both header rows, one week fewer
        {0x000A, 6, 31, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPreviewMonth::RowCount(c.flags, c.firstWeekday, c.days), c.rows)
            << std::hex << c.flags << std::dec << " " << c.firstWeekday << " " << c.days;
}

namespace {

class PreviewMonthWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateParent(CRect(20, 20, 520, 420)));
        // 7 columns of 40 pixels and a 3-pixel sliver; rows of the client height.
        ASSERT_TRUE(preview.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 293, 220), &owner, 1200));
        owner.ShowWindow(SW_SHOW);
        preview.m_nYear = 2022;
        preview.m_nMonth = 1;       // from a Saturday, 31 days: six week rows
        preview.m_nOffsetX = 10;
        preview.m_nOffsetY = 10;
        preview.m_bPlanner = 1;
        preview.m_logFont.lfHeight = -12;
    }
    void Paint()
    {
        preview.Invalidate();
        preview.UpdateWindow();
        win::settle();
    }

    ctrltest::CtrlParent owner;
    CPreviewMonth preview;
};

} // namespace

TEST_F(PreviewMonthWindowTest, NothingIsPickedBeforeTheFirstPaint)
{
    preview.m_nSelectedDay = 9;
    preview.OnLButtonDown(0, CPoint(100, 100));
    EXPECT_EQ(preview.m_nSelectedDay, 9);
}

TEST_F(PreviewMonthWindowTest, AClickPicksTheDayUnderIt)
{
    struct Case {
        DWORD flags;
        BYTE planner;
        CPoint point;   // owner client coordinates
        int day;        // selected afterwards (0: unchanged)
    };
    // The client is 283 x 210: cells 40 wide; with six rows each 35 high, no remainder.
    const Case cases[] = {
        {0x0000, 1, CPoint(10 + 6 * 40 + 5, 10 + 5), 1},          // Saturday the 1st
        {0x0000, 1, CPoint(10 + 5, 10 + 35 + 5), 2},              // Sunday the 2nd
        {0x0000, 1, CPoint(10 + 5, 10 + 5), 0},                   // before the 1st
        {0x0000, 1, CPoint(10 + 3 * 40 + 5, 10 + 5 * 35 + 5), 0}, // after the 31st
        {0x0000, 1, CPoint(10 + 1 * 40 + 5, 10 + 5 * 35 + 5), 31},
        {0x0000, 1, CPoint(10 + 281, 10 + 35 + 5), 8},            // the sliver past seven columns counts as column 6
        // Header rows: 8 rows of 26 pixels with 2 left over.
        {0x000A, 1, CPoint(10 + 6 * 40 + 5, 10 + 2 + 5), 0},
        {0x000A, 1, CPoint(10 + 6 * 40 + 5, 10 + 2 + 26 + 5), 0},
        {0x000A, 1, CPoint(10 + 6 * 40 + 5, 10 + 2 + 2 * 26 + 5), 1},
        // Outside the planner a click counts 20 pixels lower.
        {0x0000, 0, CPoint(10 + 5, 10 + 20), 2},
        {0x0000, 1, CPoint(10 + 5, 10 + 20), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << std::dec << " (" << c.point.x << ", " << c.point.y << ")");
        preview.m_dwCalendarFlags = c.flags;
        preview.m_bPlanner = c.planner;
        preview.m_nSelectedDay = 0;
        Paint();
        ASSERT_EQ(preview.m_nDaysInMonth, 31);
        ASSERT_EQ(preview.m_nFirstWeekday, 6);
        preview.OnLButtonDown(0, c.point);
        EXPECT_EQ(preview.m_nSelectedDay, c.day);
    }
}

TEST_F(PreviewMonthWindowTest, PictureOfTheGrid)
{
    preview.m_dwCalendarFlags = 0x000A;
    preview.m_nSelectedDay = 15;
    Paint();
    win::settle();
    const QImage shot = preview.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shot, QStringLiteral("controls"), QStringLiteral("preview-month")));
}
