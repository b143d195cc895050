// The month grid on a recording context: day rows, Saturday modes, colour precedence, the
// shrink of narrow grids, the planner's weekday row, the day under a point (for every drawn day
// and at the edges), the context left as it was, and the "[TBL]" section against stored text.
#include "app/CDtpApp.h"
#include "document/CDtpDocument.h"
#include "document/Geometry.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/file/CMemFile.h"
#include "framework/font/FontRecords.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "text/CDrawText.h"
#include "text/CLunarMonth.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using velmet::test::fixturePath;
using velmet::test::outputDir;

constexpr COLORREF kHoliday = RGB(230, 0, 0);
constexpr COLORREF kSaturday = RGB(0, 0, 160);
constexpr COLORREF kText = RGB(20, 20, 20);
constexpr COLORREF kMonth = RGB(0, 110, 60);

// One text drawn: where, what, in which colour and font height.
struct DrawnText {
    int x = 0, y = 0;
    QString text;
    COLORREF color = 0;
    COLORREF bkColor = 0;
    int bkMode = 0;
    LONG height = 0;
    LONG escapement = 0;
    BYTE charSet = 0;
    QString face;
    UINT align = 0;
};

struct DrawnLine {
    POINT a, b;
};

// A device context that draws into an image and remembers every text and line.
class RecordingDC : public CDC {
public:
    explicit RecordingDC(QImage* pImage) : CDC(pImage) {}
    BOOL TextOut(int x, int y, const QString& str) override
    {
        Record(x, y, str);
        return CDC::TextOut(x, y, str);
    }
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const QString& str, const int* lpDx) override
    {
        Record(x, y, str);
        return CDC::ExtTextOut(x, y, nOptions, lpRect, str, lpDx);
    }
    CPoint MoveTo(int x, int y) override
    {
        m_at = POINT{x, y};
        return CDC::MoveTo(x, y);
    }
    BOOL LineTo(int x, int y) override
    {
        lines.push_back({m_at, POINT{x, y}});
        m_at = POINT{x, y};
        return CDC::LineTo(x, y);
    }
    // The texts equal to s.
    std::vector<DrawnText> Find(const QString& s) const
    {
        std::vector<DrawnText> out;
        for (const DrawnText& t : texts)
            if (t.text == s)
                out.push_back(t);
        return out;
    }
    // The day number d: the first text "d" at or below the weekday row.
    DrawnText Day(int d, int minY) const
    {
        for (const DrawnText& t : texts)
            if (t.text == QString::number(d) && t.y >= minY)
                return t;
        ADD_FAILURE() << "day " << d << " not drawn";
        return {};
    }

    std::vector<DrawnText> texts;
    std::vector<DrawnLine> lines;

private:
    void Record(int x, int y, const QString& str)
    {
        DrawnText t;
        t.x = x;
        t.y = y;
        t.text = str;
        t.color = GetTextColor();
        t.bkColor = GetBkColor();
        t.bkMode = GetBkMode();
        t.align = GetTextAlign();
        LOGFONTW lf{};
        if (CFont* pFont = GetCurrentFont())
            pFont->GetLogFont(&lf);
        t.height = lf.lfHeight;
        t.escapement = lf.lfEscapement;
        t.charSet = lf.lfCharSet;
        t.face = CFont::FaceName(lf);
        texts.push_back(t);
    }
    POINT m_at{0, 0};
};

std::unique_ptr<CDrawText> MakeGrid(const CRect& frame, int year, int month, UINT flags)
{
    auto grid = std::make_unique<CDrawText>(&frame, TRUE, flags);
    grid->m_wYear = WORD(year);
    grid->m_wMonth = WORD(month);
    grid->m_wCalendarFlags = WORD(flags);
    grid->m_crText = kText;
    grid->SetHolidayColor(kHoliday);
    grid->SetSaturdayColor(kSaturday);
    grid->SetMonthColor(kMonth);
    grid->m_logFont.lfHeight = -12;
    grid->m_nGridStyle = 1;
    return grid;
}

// The lunar names of February 2015 as a fixture: the twelfth month from the 13th on the 1st,
// the new year on the 19th and its three days off.
CLunarMonth February2015()
{
    static const char16_t* const kDays[31] = {
        u"",     u"初一", u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八", u"初九", u"初十",
        u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十",
        u"廿一", u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十"};
    CLunarMonth month(2015, 2, 1);
    for (int d = 1; d <= 18; ++d)
        month.m_cells[d].name = kDays[d + 12];
    month.m_cells[4].name = u"立春";
    month.m_cells[14].name = u"情人節";
    month.m_cells[19].name = u"春節";
    for (int d = 20; d <= 28; ++d)
        month.m_cells[d].name = kDays[d - 18];
    month.m_cells[19].name = u"春節";
    for (int d = 18; d <= 23; ++d)
        month.m_cells[d].bDayOff = 1;
    return month;
}

CLunarMonth EmptyMonth(int year, int month) { return CLunarMonth(year, month, 1); }

struct Drawing {
    QImage image{760, 640, QImage::Format_RGB32};
    std::unique_ptr<RecordingDC> dc;
    Drawing()
    {
        image.fill(Qt::white);
        dc = std::make_unique<RecordingDC>(&image);
    }
};

const CRect kFrame(20, 20, 720, 580);

}  // namespace

TEST(MonthGrid, DayRowsFollowTheMonthAndTheDynamicBit)
{
    struct Case {
        int year, month;
        UINT flags;
        int rows;   // horizontal lines drawn = day rows
        const char* what;
    };
    const Case cases[] = {
        {2015, 2, 0x01, 5, "February 2015 dynamic: four rows of days, five drawn"},
        {2015, 2, 0x00, 6, "February 2015 without the dynamic bit"},
        {2015, 2, 0x0B, 5, "February 2015 dynamic with week and month rows"},
        {2015, 8, 0x01, 6, "August 2015 needs six rows"},
        {2015, 8, 0x0B, 6, "August 2015 with week and month rows"},
        {2015, 2, 0x1000, 5, "a planner counts as dynamic"},
        {2015, 5, 0x1002, 6, "May 2015 planner: 36 cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawing d;
        auto grid = MakeGrid(kFrame, c.year, c.month, c.flags);
        grid->DrawMonthGrid(d.dc.get(), nullptr, 0, 0, EmptyMonth(c.year, c.month));
        std::set<LONG> ys;
        for (const DrawnLine& l : d.dc->lines)
            if (l.a.y == l.b.y)
                ys.insert(l.a.y);
        EXPECT_EQ(int(ys.size()), c.rows);
        // The last row ends on the frame's bottom when there is a weekday row.
        const int rows = c.rows + ((c.flags & 2) ? 1 : 0) + ((c.flags & 8) ? 1 : 0);
        const bool plannerWeek = (c.flags & 0x1000) && (c.flags & 2);
        const int F = plannerWeek ? 5 * kFrame.Height() / (5 * rows - 4) : kFrame.Height() / rows;
        const LONG top = (c.flags & 2) ? kFrame.bottom - c.rows * F : kFrame.top + ((c.flags & 8) ? F : 0);
        EXPECT_EQ(*ys.begin(), top);
        EXPECT_EQ(*ys.rbegin(), top + (c.rows - 1) * F);
    }
}

TEST(MonthGrid, SaturdayModesColourTheSaturdaysAndTheirLabel)
{
    CDtpApp app;
    struct Case {
        int mode, year, month, day;
        COLORREF want;
    };
    // February 2015 starts on a Sunday: its Saturdays are the 7th, 14th, 21st and 28th in day
    // rows 0 to 3; August 2015 starts on a Saturday: the 1st in row 0, the 8th in row 1.
    const Case cases[] = {
        {0, 2015, 2, 7, kSaturday},  {0, 2015, 2, 14, kSaturday}, {1, 2015, 2, 7, kSaturday},
        {1, 2015, 2, 14, kHoliday},  {1, 2015, 2, 21, kSaturday}, {1, 2015, 2, 28, kHoliday},
        {1, 2015, 8, 1, kSaturday},  {1, 2015, 8, 8, kHoliday},   {2, 2015, 2, 7, kHoliday},
        {2, 2015, 2, 21, kHoliday},  {2, 2015, 8, 1, kHoliday},   {1, 2015, 2, 1, kHoliday},
        {2, 2015, 2, 2, kText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.year << "-" << c.month << "-" << c.day);
        app.SetSaturdayOff(c.mode);
        Drawing d;
        auto grid = MakeGrid(kFrame, c.year, c.month, 0x03);
        grid->m_nWeekdayLabelStyle = 1;
        grid->DrawMonthGrid(d.dc.get(), nullptr, 0, 0, EmptyMonth(c.year, c.month));
        EXPECT_EQ(d.dc->Day(c.day, kFrame.top + 40).color, c.want);
        const std::vector<DrawnText> sat = d.dc->Find(QStringLiteral("SAT"));
        ASSERT_EQ(sat.size(), 1u);
        EXPECT_EQ(sat[0].color, c.mode == 2 ? kHoliday : kSaturday);
        EXPECT_EQ(d.dc->Find(QStringLiteral("SUN"))[0].color, kHoliday);
    }
}

TEST(MonthGrid, DayColourPrecedence)
{
    struct Case {
        int day;
        COLORREF number;   // per-day number colour, kNoDayColor for none
        bool coloring;
        COLORREF want;
        const char* what;
    };
    const COLORREF kOwn = RGB(200, 120, 0);
    const Case cases[] = {
        {1, kNoDayColor, false, kHoliday, "Sunday"},
        {1, kOwn, false, kOwn, "own colour over Sunday"},
        {19, kNoDayColor, false, kHoliday, "first day off of the new year"},
        {20, kNoDayColor, false, kHoliday, "second day off of the new year"},
        {23, kNoDayColor, false, kHoliday, "last marked day off"},
        {24, kNoDayColor, false, kText, "ordinary Tuesday after the days off"},
        {20, kOwn, false, kOwn, "own colour over a day off"},
        {7, kOwn, false, kOwn, "own colour over Saturday"},
        {1, kOwn, true, 0, "colouring book over the own colour"},
        {7, kNoDayColor, true, 0, "colouring book Saturday"},
    };
    const CLunarMonth month = February2015();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDtpDocument doc;
        doc.m_bColoringMode = c.coloring ? TRUE : FALSE;
        Drawing d;
        auto grid = MakeGrid(kFrame, 2015, 2, 0x07);
        grid->m_pDocument = &doc;
        *grid->DayNumberColor(c.day) = c.number;
        grid->DrawMonthGrid(d.dc.get(), nullptr, 0, 0, month);
        const DrawnText number = d.dc->Day(c.day, kFrame.top + 40);
        EXPECT_EQ(number.color, c.want);
        // The lunar name below follows the number.
        const QString name = QString::fromUtf16(month.m_cells[c.day].name);
        bool found = false;
        for (const DrawnText& t : d.dc->Find(name))
            if (t.x == number.x && t.y > number.y) {
                EXPECT_EQ(t.color, c.want);
                found = true;
            }
        EXPECT_TRUE(found) << name.toStdString();
    }
}

TEST(MonthGrid, HighlightedDayIsWhiteOnItsColour)
{
    Drawing d;
    auto grid = MakeGrid(kFrame, 2015, 2, 0x03);
    grid->DrawMonthGrid(d.dc.get(), nullptr, 0, 8, EmptyMonth(2015, 2));
    const DrawnText day = d.dc->Day(8, kFrame.top + 40);
    EXPECT_EQ(day.color, RGB(255, 255, 255));
    EXPECT_EQ(day.bkColor, kHoliday);
    EXPECT_EQ(day.bkMode, OPAQUE);
    const DrawnText next = d.dc->Day(9, kFrame.top + 40);
    EXPECT_EQ(next.color, kText);
    EXPECT_EQ(next.bkMode, TRANSPARENT);
}

TEST(MonthGrid, NarrowGridsShrinkNumbersAndLunarNames)
{
    const CLunarMonth month = February2015();
    Drawing wide, narrow;
    auto big = MakeGrid(CRect(20, 20, 720, 580), 2015, 2, 0x07);
    auto thin = MakeGrid(CRect(20, 20, 160, 580), 2015, 2, 0x07);
    big->DrawMonthGrid(wide.dc.get(), nullptr, 0, 0, month);
    thin->DrawMonthGrid(narrow.dc.get(), nullptr, 0, 0, month);
    // Same height, same base size (six rows: five day rows and the weekday row): only the
    // narrow one shrinks.
    const LONG L0 = (-3 * 560) / (5 * 6);
    EXPECT_EQ(big->m_nDayNumberHeight, L0);
    EXPECT_EQ(big->m_nLunarTextHeight, -(560 / 6 / 4));
    ASSERT_GT(thin->m_nDayNumberHeight, L0);
    ASSERT_LT(thin->m_nDayNumberHeight, 0);
    const double factor = double(thin->m_nDayNumberHeight) / L0;
    EXPECT_NEAR(double(thin->m_nLunarTextHeight) / big->m_nLunarTextHeight, factor, 0.1);
    EXPECT_EQ(narrow.dc->Day(10, 100).height, thin->m_nDayNumberHeight);
    // The widest row of numbers now fits the frame.
    RecordingDC& dc = *narrow.dc;
    LOGFONTW lf = thin->m_logFont;
    lf.lfHeight = thin->m_nDayNumberHeight;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    EXPECT_LE(dc.GetTextExtent(QStringLiteral("232425 2627 2829")).cx, 140);
    dc.SelectObject(old);
}

TEST(MonthGrid, HiddenRowsKeepTheirPlace)
{
    Drawing shown, hidden;
    auto a = MakeGrid(kFrame, 2015, 2, 0x0B);
    auto b = MakeGrid(kFrame, 2015, 2, 0x0B | 0x0100 | 0x0200);
    a->DrawMonthGrid(shown.dc.get(), nullptr, 0, 0, EmptyMonth(2015, 2));
    b->DrawMonthGrid(hidden.dc.get(), nullptr, 0, 0, EmptyMonth(2015, 2));
    EXPECT_EQ(shown.dc->Find(QStringLiteral("February")).size(), 1u);
    EXPECT_EQ(shown.dc->Find(QStringLiteral("February"))[0].color, kMonth);
    EXPECT_TRUE(hidden.dc->Find(QStringLiteral("February")).empty());
    EXPECT_TRUE(hidden.dc->Find(QStringLiteral("M")).empty());
    for (int day : {1, 15, 28}) {
        EXPECT_EQ(shown.dc->Day(day, 0).y, hidden.dc->Day(day, 0).y);
        EXPECT_EQ(shown.dc->Day(day, 0).x, hidden.dc->Day(day, 0).x);
    }
}

TEST(MonthGrid, PlannerWeekdayRowIsAFifthOfADayRow)
{
    Drawing with, without;
    auto a = MakeGrid(kFrame, 2015, 2, 0x1002);
    auto b = MakeGrid(kFrame, 2015, 2, 0x1000);
    a->DrawMonthGrid(with.dc.get(), nullptr, 0, 0, EmptyMonth(2015, 2));
    b->DrawMonthGrid(without.dc.get(), nullptr, 0, 0, EmptyMonth(2015, 2));
    const int H = kFrame.Height();
    const int F = 5 * H / (5 * 6 - 4);
    EXPECT_EQ(with.dc->Day(1, 0).y, kFrame.bottom - 5 * F);
    EXPECT_EQ(with.dc->Day(1, 0).x, kFrame.left + 4);   // left-aligned without lunar names
    EXPECT_EQ(with.dc->Find(QStringLiteral("S")).size(), 2u);
    EXPECT_TRUE(without.dc->Find(QStringLiteral("S")).empty());
    EXPECT_EQ(without.dc->Day(1, 0).y, kFrame.top);
    EXPECT_EQ(without.dc->Day(8, 0).y, kFrame.top + H / 5);
}

TEST(MonthGrid, PlannerTextsUseTheirStyleOrTheGridColours)
{
    Drawing d;
    auto grid = MakeGrid(kFrame, 2015, 2, 0x1003);
    grid->CreateDayTextArrays();
    grid->DayText(1) = CString(u"家庭日");
    grid->DayText(10) = CString(u"開會");
    auto* style = new TableCellStyle;
    style->crText = RGB(0, 140, 0);
    style->logFont = grid->m_logFont;
    grid->DayStyle(10) = style;
    *grid->DayBackColor(10) = RGB(255, 240, 200);
    grid->DrawMonthGrid(d.dc.get(), nullptr, 0, 0, EmptyMonth(2015, 2));
    ASSERT_EQ(d.dc->Find(QStringLiteral("家庭日")).size(), 1u);
    EXPECT_EQ(d.dc->Find(QStringLiteral("家庭日"))[0].color, kHoliday);
    ASSERT_EQ(d.dc->Find(QStringLiteral("開會")).size(), 1u);
    EXPECT_EQ(d.dc->Find(QStringLiteral("開會"))[0].color, RGB(0, 140, 0));
    // Day 10 (Tuesday, row 1) has its background; its neighbour keeps white.
    const int C = kFrame.Width() / 7, F = 5 * kFrame.Height() / (5 * 6 - 4);
    const int T = kFrame.bottom - 5 * F;
    EXPECT_EQ(QColor(d.image.pixel(kFrame.left + 2 * C + C - 10, T + F + F - 10)), QColor(255, 240, 200));
    EXPECT_EQ(QColor(d.image.pixel(kFrame.left + 3 * C + C - 10, T + F + F - 10)), QColor(Qt::white));
}

TEST(MonthGrid, DrawingLeavesTheContextAsItWas)
{
    Drawing d;
    CFont font;
    font.CreatePointFont(100, QStringLiteral("Sans"));
    CFont* before = d.dc->SelectObject(&font);
    d.dc->SetTextColor(RGB(1, 2, 3));
    d.dc->SetTextAlign(TA_RIGHT | TA_BOTTOM);
    d.dc->SetBkMode(OPAQUE);
    auto grid = MakeGrid(kFrame, 2015, 2, 0x102F);
    grid->DrawMonthGrid(d.dc.get(), nullptr, 0, 3, February2015());
    EXPECT_EQ(d.dc->GetCurrentFont(), &font);
    EXPECT_EQ(d.dc->GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(d.dc->GetTextAlign(), UINT(TA_RIGHT | TA_BOTTOM));
    EXPECT_EQ(d.dc->GetBkMode(), OPAQUE);
    d.dc->SelectObject(before);
}

TEST(MonthGrid, EveryDrawnDayIsTheDayHitThere)
{
    struct Case {
        int year, month;
        UINT flags;
        const char* what;
    };
    const Case cases[] = {
        {2015, 2, 0x1002, "planner without the dynamic bit"},
        {2015, 2, 0x1000, "planner without weekday row"},
        {2015, 2, 0x0B, "ordinary with week and month rows"},
        {2015, 2, 0x08, "ordinary with a month row only"},
        {2015, 8, 0x07, "six rows"},
        {2015, 5, 0x1003, "planner of 36 cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawing d;
        auto grid = MakeGrid(kFrame, c.year, c.month, c.flags);
        grid->DrawMonthGrid(d.dc.get(), nullptr, 0, 0, EmptyMonth(c.year, c.month));
        const int days = DaysInMonth(c.year, c.month);
        std::map<int, DrawnText> numbers;
        for (const DrawnText& t : d.dc->texts) {
            bool ok = false;
            const int n = t.text.toInt(&ok);
            if (ok && n >= 1 && n <= days && !numbers.count(n))
                numbers[n] = t;
        }
        ASSERT_EQ(int(numbers.size()), days);
        for (const auto& [day, t] : numbers)
            EXPECT_EQ(grid->HitTestDay(t.x, t.y + 3), day) << "day " << day;
    }
}

TEST(MonthGrid, HitTestAtTheEdges)
{
    // February 2015, week and month rows: R = 7, F = 80; day rows from 580 - 5 * 80 = 180.
    auto grid = MakeGrid(kFrame, 2015, 2, 0x0B);
    const int C = 100;
    struct Case {
        int x, y, day;
        const char* what;
    };
    const Case cases[] = {
        {20, 180, 1, "top-left corner of the first day"},
        {20, 179, 0, "just above the day rows"},
        {19, 200, 0, "just left of the grid"},
        {20 + C - 1, 259, 1, "last point of the first cell"},
        {20 + C, 259, 2, "first point of the second cell"},
        {20, 260, 8, "second row"},
        {20 + 6 * C, 180 + 3 * 80 + 79, 28, "last day"},
        {20, 180 + 4 * 80, 0, "blank fifth row"},
        {719, 180, 7, "right edge, within the rounding of the columns"},
        {721, 180, 0, "right of the grid"},
        {20, 581, 0, "below the grid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->HitTestDay(c.x, c.y), c.day) << c.what;
    // August 2015 starts on a Saturday: the leading cells are blank.
    auto august = MakeGrid(kFrame, 2015, 8, 0x03);
    const int F = 560 / 7, T = 580 - 6 * F;
    EXPECT_EQ(august->HitTestDay(20, T + 1), 0);
    EXPECT_EQ(august->HitTestDay(20 + 5 * C + 50, T + 1), 0);
    EXPECT_EQ(august->HitTestDay(20 + 6 * C + 50, T + 1), 1);
    EXPECT_EQ(august->HitTestDay(20 + 1 * C + 50, T + 5 * F + 1), 31);
    EXPECT_EQ(august->HitTestDay(20 + 2 * C + 50, T + 5 * F + 1), 0);
}

TEST(MonthGrid, WeekdayLabelFonts)
{
    // Three capitals too wide for a narrow column: a smaller Ming face whose baseline stays.
    Drawing d;
    auto narrow = MakeGrid(CRect(20, 20, 230, 580), 2015, 2, 0x03);
    narrow->m_nWeekdayLabelStyle = 1;
    narrow->DrawMonthGrid(d.dc.get(), nullptr, 0, 0, EmptyMonth(2015, 2));
    const DrawnText sun = d.dc->Find(QStringLiteral("SUN")).at(0);
    const LONG day = narrow->m_nDayNumberHeight;
    EXPECT_LT(std::labs(long(sun.height)), std::labs(long(day)));
    EXPECT_EQ(sun.face, QStringLiteral("細明體"));
    EXPECT_EQ(sun.y, 20 + std::labs(long(day)) - std::labs(long(sun.height)));
    // Chinese labels in a Latin font: the Ming face in Big5.
    Drawing c;
    auto chinese = MakeGrid(kFrame, 2015, 2, 0x03);
    chinese->m_nWeekdayLabelStyle = 2;
    CFont::SetFaceName(chinese->m_logFont, QStringLiteral("Arial"));
    chinese->DrawMonthGrid(c.dc.get(), nullptr, 0, 0, EmptyMonth(2015, 2));
    const DrawnText one = c.dc->Find(QStringLiteral("一")).at(0);
    EXPECT_EQ(one.charSet, 136);
    EXPECT_EQ(one.face, QStringLiteral("細明體"));
    EXPECT_EQ(c.dc->Day(2, 100).face, QStringLiteral("Arial"));
}

TEST(MonthGrid, PlannerMonthNameOnlyWhereItFits)
{
    for (int width : {700, 90}) {
        SCOPED_TRACE(width);
        Drawing d;
        auto grid = MakeGrid(CRect(20, 20, 20 + width, 580), 2015, 9, 0x100B);
        grid->DrawMonthGrid(d.dc.get(), nullptr, 0, 0, EmptyMonth(2015, 9));
        const std::vector<DrawnText> name = d.dc->Find(QStringLiteral("September"));
        if (width == 700) {
            ASSERT_EQ(name.size(), 1u);
            EXPECT_EQ(name[0].height, grid->m_nMonthCaptionHeight);
            EXPECT_EQ(name[0].y, 20);
        } else {
            EXPECT_TRUE(name.empty());
        }
    }
}

TEST(MonthGrid, TurnedGridTurnsEveryAnchorAboutItsCentre)
{
    const CLunarMonth month = February2015();
    Drawing flat, turned;
    auto a = MakeGrid(kFrame, 2015, 2, 0x0F);
    auto b = MakeGrid(kFrame, 2015, 2, 0x0F);
    const CPoint center(300, 260);
    a->m_ptCenter = b->m_ptCenter = center;
    b->m_nAngle = 30;
    a->DrawMonthGrid(flat.dc.get(), nullptr, 0, 0, month);
    b->DrawMonthGrid(turned.dc.get(), nullptr, 0, 0, month);
    ASSERT_EQ(flat.dc->texts.size(), turned.dc->texts.size());
    for (std::size_t i = 0; i < flat.dc->texts.size(); ++i) {
        POINT p{flat.dc->texts[i].x, flat.dc->texts[i].y};
        RotatePoints(&p, 1, center, 30);
        EXPECT_EQ(turned.dc->texts[i].x, p.x) << flat.dc->texts[i].text.toStdString();
        EXPECT_EQ(turned.dc->texts[i].y, p.y);
        EXPECT_EQ(turned.dc->texts[i].escapement, 300);
    }
    ASSERT_EQ(flat.dc->lines.size(), turned.dc->lines.size());
    POINT e = flat.dc->lines.back().b;
    RotatePoints(&e, 1, center, 30);
    EXPECT_EQ(turned.dc->lines.back().b.x, e.x);
    EXPECT_EQ(turned.dc->lines.back().b.y, e.y);
}

TEST(MonthGrid, PrintedLikeOnScreenThroughTheTextBox)
{
    // The text box's own drawing draws the grid; a printer context gets the same output.
    Drawing screen, paper;
    paper.dc->m_bPrinting = TRUE;
    auto grid = MakeGrid(kFrame, 2015, 2, 0x1007);
    grid->CreateDayTextArrays();
    grid->DayText(5) = CString(u"備忘");
    grid->Draw(screen.dc.get(), nullptr, 0);
    grid->Draw(paper.dc.get(), nullptr, 0);
    ASSERT_GT(screen.dc->texts.size(), 28u);
    ASSERT_EQ(screen.dc->texts.size(), paper.dc->texts.size());
    for (std::size_t i = 0; i < screen.dc->texts.size(); ++i) {
        EXPECT_EQ(screen.dc->texts[i].text, paper.dc->texts[i].text);
        EXPECT_EQ(screen.dc->texts[i].x, paper.dc->texts[i].x);
        EXPECT_EQ(screen.dc->texts[i].color, paper.dc->texts[i].color);
    }
    EXPECT_EQ(screen.image, paper.image);
    EXPECT_EQ(screen.dc->Find(QStringLiteral("備忘")).size(), 1u);
}

TEST(MonthGrid, OddGridsDrawWhatTheyCan)
{
    struct Case {
        CRect frame;
        int year, month;
        int days;   // day numbers drawn
        const char* what;
    };
    const Case cases[] = {
        {CRect(20, 20, 20, 20), 2015, 2, 28, "empty frame"},
        {CRect(720, 580, 20, 20), 2015, 2, 28, "frame given back to front"},
        {kFrame, 2015, 0, 0, "month 0"},
        {kFrame, 2015, 13, 0, "month 13"},
        {kFrame, 0, 5, 0, "year 0"},
        {kFrame, 3000, 5, 31, "year beyond the lunar tables"},
        {kFrame, 1899, 12, 31, "the year before the lunar tables"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawing d;
        auto grid = MakeGrid(c.frame, c.year, c.month, 0x102F);
        grid->m_wCalendarFlags = 0x2F;
        grid->Draw(d.dc.get(), nullptr, 0);
        int numbers = 0;
        for (const DrawnText& t : d.dc->texts) {
            bool ok = false;
            const int n = t.text.toInt(&ok);
            if (!ok)
                continue;
            ++numbers;
            // A grid with room for its days finds each where it was drawn.
            if (c.frame.Height() != 0)
                EXPECT_EQ(grid->HitTestDay(t.x, t.y + 2), n);
        }
        EXPECT_EQ(numbers, c.days);
        if (c.days == 0)
            EXPECT_EQ(grid->HitTestDay(kFrame.left + 150, kFrame.top + 300), 0);
        CMemFile file;
        grid->WriteWebPrint(&file, 0, 0);
        EXPECT_TRUE(file.Detach().startsWith("[TBL]"));
    }
}

namespace {

QByteArray SectionOf(CDrawText& grid, const CLunarMonth& month)
{
    CMemFile file;
    grid.WriteMonthGridWebPrint(&file, 5, 7, month);
    return file.Detach();
}

void ExpectMatchesStored(const QByteArray& bytes, const QString& name)
{
    const QString out = outputDir(QStringLiteral("text"));
    QDir().mkpath(out);
    QFile copy(out + QLatin1Char('/') + name);
    if (copy.open(QIODevice::WriteOnly))
        copy.write(bytes);
    const QString golden = fixturePath(QStringLiteral("documents/webprint/") + name);
    if (qEnvironmentVariableIntValue("VELMET_WRITE_GOLDEN") == 1) {
        QFile g(golden);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(bytes);
        return;
    }
    QFile g(golden);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(bytes.toStdString(), g.readAll().toStdString());
}

int CountLines(const QByteArray& bytes, const QByteArray& prefix)
{
    int n = 0;
    for (const QByteArray& line : bytes.split('\n'))
        if (line.startsWith(prefix))
            ++n;
    return n;
}

}  // namespace

TEST(MonthGridWebPrint, February2015Section)
{
    CDtpApp app;
    app.SetSaturdayOff(1);
    Drawing d;
    auto grid = MakeGrid(kFrame, 2015, 2, 0x0F);
    grid->m_nWeekdayLabelStyle = 2;
    *grid->DayNumberColor(10) = RGB(1, 2, 3);
    const CLunarMonth month = February2015();
    grid->DrawMonthGrid(d.dc.get(), nullptr, 0, 0, month);
    const QByteArray bytes = SectionOf(*grid, month);
    EXPECT_TRUE(bytes.contains("ROW=7\r\n"));
    EXPECT_TRUE(bytes.contains("STY=1111\r\n"));
    EXPECT_EQ(CountLines(bytes, "DAT="), 42);
    EXPECT_EQ(CountLines(bytes, "DAT=,,,,,,,,,,,,,,,,,\r"), 14);
    ExpectMatchesStored(bytes, QStringLiteral("monthgrid-2015-02.txt"));
}

TEST(MonthGridWebPrint, May2015PlannerSection)
{
    CDtpApp app;
    app.SetSaturdayOff(2);
    Drawing d;
    auto grid = MakeGrid(kFrame, 2015, 5, 0x1003);
    grid->CreateDayTextArrays();
    grid->DayText(4) = CString(u"交報告, 10:00");
    auto* style = new TableCellStyle;
    style->crText = RGB(0, 128, 0);
    style->nHAlign = 1;
    style->nVAlign = 2;
    style->logFont = grid->m_logFont;
    style->logFont.lfWeight = 700;
    grid->DayStyle(4) = style;
    *grid->DayBackColor(5) = RGB(255, 255, 180);
    grid->DrawMonthGrid(d.dc.get(), nullptr, 0, 0, EmptyMonth(2015, 5));
    const QByteArray bytes = SectionOf(*grid, EmptyMonth(2015, 5));
    EXPECT_TRUE(bytes.contains("KND=1\r\n"));
    EXPECT_TRUE(bytes.contains("ROW=7\r\n"));
    EXPECT_EQ(CountLines(bytes, "DAT="), 42);
    // Five blank cells before the 1st (a Friday), six after the 31st.
    const QList<QByteArray> lines = bytes.split('\n');
    int first = 0;
    while (!lines[first].startsWith("DAT="))
        ++first;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[first + i], QByteArray("DAT=,,,,,,,,,,,,,,,,,\r"));
    EXPECT_TRUE(lines[first + 5].contains(",1,"));
    for (int i = 36; i < 42; ++i)
        EXPECT_EQ(lines[first + i], QByteArray("DAT=,,,,,,,,,,,,,,,,,\r"));
    ExpectMatchesStored(bytes, QStringLiteral("monthgrid-2015-05-planner.txt"));
}

namespace {

// One tile of the gallery: a grid drawn with its own lunar month model.
void DrawTile(CDC& dc, CDtpDocument* pDoc, const CRect& frame, int year, int month, UINT flags, int angle,
              const char16_t* face, void (*dress)(CDrawText&))
{
    auto grid = MakeGrid(frame, year, month, flags);
    grid->m_pDocument = pDoc;
    grid->m_nAngle = angle;
    grid->m_ptCenter = frame.CenterPoint();
    grid->m_nWeekdayLabelStyle = 2;
    grid->m_border.pen = LOGPEN{0, {2, 2}, RGB(90, 90, 90)};
    CFont::SetFaceName(grid->m_logFont, QString::fromUtf16(face));
    grid->m_logFont.lfCharSet = CHINESEBIG5_CHARSET;
    if (dress)
        dress(*grid);
    grid->DrawMonthGrid(&dc, nullptr, 0, 0);
}

void DressPlanner(CDrawText& grid)
{
    grid.m_logFont.lfHeight = -9;
    grid.m_nGridStyle = 1;
    grid.CreateDayTextArrays();
    grid.CreateDayColorArrays();
    const int year = grid.m_wYear, month = grid.m_wMonth;
    struct Note {
        int day;
        const char16_t* text;
        COLORREF back;
    };
    const Note notes[] = {{3, u"牙醫 10:00", RGB(255, 236, 200)},
                          {10, u"繳交季報", kNoDayColor},
                          {14, u"晚餐訂位", RGB(255, 220, 230)},
                          {20, u"家族聚會", kNoDayColor},
                          {27, u"出差台中", RGB(215, 240, 255)}};
    for (const Note& n : notes) {
        if (n.day > DaysInMonth(year, month))
            continue;
        grid.DayText(n.day) = CString(n.text);
        *grid.DayBackColor(n.day) = n.back;
    }
    auto* style = new TableCellStyle;
    style->crText = RGB(0, 110, 0);
    style->nHAlign = TEXT_HALIGN_CENTER;
    style->nVAlign = TEXT_VALIGN_BOTTOM;
    style->logFont = grid.m_logFont;
    style->logFont.lfWeight = 700;
    grid.DayStyle(10) = style;
    *grid.DayNumberColor(20) = RGB(200, 110, 0);
}

void DressThinLines(CDrawText& grid) { grid.m_nGridStyle = 3; }

}  // namespace

// February 2015 (lunar new year on the 19th) and May 2020 (the leap fourth lunar month begins on
// the 23rd) as month calendars and planners, a turned colouring-book grid, a narrow one, and
// turned planners (one in colouring-book mode).
TEST(MonthGridGallery, CalendarsAndPlanners)
{
    CDtpApp app;
    app.SetSaturdayOff(1);
    QImage image(1290, 1420, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDtpDocument doc, coloring;
    coloring.m_bColoringMode = TRUE;
    {
        CDC dc(&image);
        DrawTile(dc, &doc, CRect(10, 10, 500, 450), 2015, 2, 0x0F, 0, u"新細明體", DressThinLines);
        DrawTile(dc, &doc, CRect(510, 10, 1000, 450), 2015, 2, 0x1007, 0, u"新細明體", DressPlanner);
        DrawTile(dc, &coloring, CRect(1040, 60, 1250, 260), 2015, 2, 0x0F, 12, u"新細明體", nullptr);
        DrawTile(dc, &doc, CRect(10, 470, 500, 910), 2020, 5, 0x0F, 0, u"標楷體", DressThinLines);
        DrawTile(dc, &doc, CRect(510, 470, 1000, 910), 2020, 5, 0x1007, 0, u"新細明體", DressPlanner);
        DrawTile(dc, &doc, CRect(1040, 470, 1160, 700), 2020, 5, 0x0F, 0, u"新細明體", nullptr);
        // Turned planners: their day texts are laid out in turned text boxes.
        DrawTile(dc, &doc, CRect(60, 980, 560, 1370), 2015, 2, 0x1007, 10, u"新細明體", DressPlanner);
        DrawTile(dc, &coloring, CRect(700, 980, 1200, 1370), 2020, 5, 0x100F, -8, u"新細明體", DressPlanner);
    }
    const QString docs = velmet::test::sourceDir() + QStringLiteral("/docs/screens/month-grids.png");
    if (qEnvironmentVariableIntValue("VELMET_WRITE_GOLDEN") == 1)
        image.save(docs);
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(image, QStringLiteral("text"), QStringLiteral("month-grids")));
}
