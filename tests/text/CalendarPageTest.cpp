// The calendar page builder and the year-and-month change: the calendar area laid out for a
// month from one template object of each kind, grids and labels moved by the change (across a
// year end, yearly calendars, a large month between two small ones), the bare grid of an empty
// calendar box, and undo and redo putting back exactly the page that was there.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "pictures/CDrawImage.h"
#include "resources/StringResources.h"
#include "support/ModalAnswer.h"
#include "support/TestPaths.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "text/CDtpCalendar.h"
#include "text/CDtpCalendarDlg.h"
#include "document/CCommandProcessor.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QImage>

#include <map>
#include <vector>

namespace {

using velmet::test::outputDir;

// Objects count months from 1, so the default nMonth of 1 is January 2015, whereas the dialog,
// ApplyYearMonth and CDtpCalendar count from 0. The pointer returned is only for the test to look
// through; the object goes into the page's list, at a place that later decides its index in
// PageState and WithRole.
CDrawText* AddText(CDtpPage* pPage, const CRect& r, int nRole, const QString& text, int nYear = 2015, int nMonth = 1)
{
    auto* pText = new CDrawText(r);
    pText->m_strText = text;
    pText->m_strDisplay = text;
    pText->m_nCalendarRole = nRole;
    pText->m_wYear = WORD(nYear);
    pText->m_wMonth = WORD(nMonth);
    pPage->AddObject(pText);
    return pText;
}

// Takes the month from 1, as AddText does. The grid's size matters as well as its date: with
// several grids on a page, the size can decide which one the change starts from.
CDrawText* AddGrid(CDtpPage* pPage, const CRect& r, int nYear, int nMonth)
{
    auto* pGrid = new CDrawText(&r, TRUE, 3);
    pGrid->m_wYear = WORD(nYear);
    pGrid->m_wMonth = WORD(nMonth);
    pPage->AddObject(pGrid);
    return pGrid;
}

// What one object on the page is and shows.
struct ObjectState {
    // The address is part of the comparison, so two states are equal only when the very same
    // objects are on the page. An equal copy put back by undo would fail.
    const CDtpObj* pObj;
    CRect position;
    // Stays -1 for an object that is neither a CDrawText nor a CDrawImage; picture roles are
    // raised by 100 so that they can't be mistaken for text roles.
    int nRole;
    int nYear, nMonth;
    QString text;
    bool operator==(const ObjectState&) const = default;
};

// Walks the page's list from its head, so comparing two results also checks the order of the
// objects, not just which ones are there.
std::vector<ObjectState> PageState(CDtpPage* pPage)
{
    std::vector<ObjectState> state;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
        ObjectState s{pObj, pObj->m_position, -1, 0, 0, {}};
        if (auto* pText = dynamic_cast<CDrawText*>(pObj)) {
            s.nRole = pText->m_nCalendarRole;
            s.nYear = pText->m_wYear;
            s.nMonth = pText->m_wMonth;
            s.text = pText->m_strText;
        } else if (auto* pPicture = dynamic_cast<CDrawImage*>(pObj)) {
            // For example, the template's picture with role 5 is recorded as 105, which is the
            // number WithRole has to be given to find it.
            s.nRole = 100 + pPicture->m_nCalendarRole;
        }
        state.push_back(s);
    }
    return state;
}

// A calendar template page: a month grid, a year and a month label, an ordinary text and a
// box, seven weekday labels, and one day number, note box and day picture of the template.
class CalendarPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }
    void SetUp() override
    {
        // The document is a member of the fixture, not a heap object, so it must not delete
        // itself.
        m_doc.m_bAutoDelete = FALSE;
        m_doc.m_nDocKind = CDtpDocument::kindCalendar;
        m_pPage = new CDtpPage(850, 1100, 0, 0, FALSE);
        m_pPage->m_pDocument = &m_doc;
        m_doc.m_pages.AddTail(m_pPage);
        m_pGrid = AddGrid(m_pPage, CRect(50, 960, 250, 1080), 2015, 1);
        m_pYear = AddText(m_pPage, CRect(50, 20, 300, 120), CAL_ROLE_NEWYEAR, "2015");
        // "<J>" is a placeholder: the change moves this label's month but must leave the text as
        // it is.
        m_pMonth = AddText(m_pPage, CRect(320, 20, 600, 120), CAL_ROLE_NEWMONTH, "<J>");
        m_pPlain = AddText(m_pPage, CRect(620, 20, 800, 120), CAL_ROLE_NONE, "hello");
        AddText(m_pPage, CRect(40, 290, 760, 950), CAL_ROLE_BOX, "");
        // The seven labels are each 100 wide and meet edge to edge from x 50 to 750, at y 300 and
        // 40 high. The frame that the February test expects follows from these numbers.
        for (int k = 0; k < 7; ++k)
            AddText(m_pPage, CRect(50 + 100 * k, 300, 150 + 100 * k, 340), CAL_ROLE_WEEK, "x");
        // The text "9" only marks this as the sample day number; the builder has to replace it
        // with the numbers of the month.
        AddText(m_pPage, CRect(60, 350, 140, 380), CAL_ROLE_NUMBER, "9");
        AddText(m_pPage, CRect(60, 390, 140, 420), CAL_ROLE_DATE, "note");
        auto* pPicture = new CDrawImage(CRect(55, 385, 145, 430), FALSE, 0);
        pPicture->m_nCalendarRole = 5;
        m_pPage->AddObject(pPicture);
        // An empty answer replaces whatever an earlier test may have set.
        velmet::test::AnswerModal<CDtpCalendarDlg>({});
    }
    // The answer set by Choose holds this fixture's address, so it has to be replaced before the
    // fixture is destroyed.
    void TearDown() override { velmet::test::AnswerModal<CDtpCalendarDlg>({}); }

    // Objects of a text role (or, above 100, of a picture role less 100).
    std::vector<CDtpObj*> WithRole(int nRole)
    {
        // Results keep the list order, which is why tests can take index d as day d + 1 and index
        // k as weekday k.
        std::vector<CDtpObj*> found;
        for (const ObjectState& s : PageState(m_pPage))
            if (s.nRole == nRole)
                found.push_back(const_cast<CDtpObj*>(s.pObj));
        return found;
    }

    // Chooses nYear and nMonth (from 0) in the dialog; remembers what it was offered.
    void Choose(int nYear, int nMonth, std::intptr_t nAnswer = IDOK)
    {
        // The answer must be in place before ChangeYearMonth is called, because it runs while that
        // call has the dialog open. It fills in the year and month even when nAnswer is IDCANCEL,
        // so a cancelled change has values it must ignore. If no dialog opens, the offered members
        // keep their old values.
        velmet::test::AnswerModal<CDtpCalendarDlg>([=, this](CDtpCalendarDlg& dlg) -> std::intptr_t {
            m_nOfferedYear = dlg.m_nRequestedYear;
            m_nOfferedMonth = dlg.m_nRequestedMonth;
            dlg.m_nYear = nYear;
            dlg.m_nStartMonth = nMonth;
            return nAnswer;
        });
        m_doc.ChangeYearMonth();
    }

    CDtpDocument m_doc;
    CDtpPage* m_pPage = nullptr;
    CDrawText* m_pGrid = nullptr;
    CDrawText* m_pYear = nullptr;
    CDrawText* m_pMonth = nullptr;
    CDrawText* m_pPlain = nullptr;
    // The offered month counts from 0, like the dialog's, so November is 10.
    int m_nOfferedYear = 0, m_nOfferedMonth = 0;
};

TEST(CDtpCalendar, MonthStartAndCellsFollowTheCalendar)
{
    struct Case {
        int nYear, nMonth, nDays, nFirstWeekday;
    };
    // Months count from 0 and weekdays from 0 for Sunday: {2015, 1, 28, 0} is February 2015,
    // starting on a Sunday. 2000 and 1900 cover the century rule, where only a year divisible by
    // 400 is a leap year, giving 29 and 28 days.
    const Case cases[] = {{2015, 1, 28, 0}, {2013, 10, 30, 5}, {2016, 1, 29, 1}, {2020, 7, 31, 6},
                          {2000, 1, 29, 2}, {1900, 1, 28, 4}, {2014, 1, 28, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nYear << "-" << c.nMonth + 1);
        int nLast = 0, nWeekday = 0;
        CDtpCalendar::GetMonthStart(c.nYear, c.nMonth, nLast, nWeekday);
        // nLast is the index of the last day counted from 0, so a month of 28 days gives 27.
        EXPECT_EQ(nLast, c.nDays - 1);
        EXPECT_EQ(nWeekday, c.nFirstWeekday);
    }
}

TEST(CDtpCalendar, MetricsTruncateAndPlaceTheCells)
{
    CDtpCalendar cal(2015, 1);
    // The frame is 700 wide and 640 high, and the values below follow from these two by integer
    // division. No page is needed for the arithmetic.
    cal.SetFrame(nullptr, 50, 300, 750, 940);
    CalendarGridMetrics m;
    cal.GetGridMetrics(m);
    EXPECT_EQ(m.nWidth, 700);
    EXPECT_EQ(m.nHeaderUnit, 33);        // 640 / 19
    // This is 18 header units, 18 * 33 = 594, not the 607 left after taking one unit from 640; the
    // rounding loss stays outside the grid.
    EXPECT_EQ(m.nGridHeight, 594);
    EXPECT_EQ(m.nColumnWidth, 100);
    // Six rows share the grid height, 594 / 6 = 99, whatever number of weeks the month has.
    EXPECT_EQ(m.nRowHeight, 99);
    EXPECT_EQ(m.nMarginX, 10);
    EXPECT_EQ(m.nMarginY, 9);
    // The column less its margin on both sides: 100 - 2 * 10 = 80.
    EXPECT_EQ(m.nInnerWidth, 80);
    EXPECT_EQ(m.nOneThird, 27);          // (99 - 18) / 3
    EXPECT_EQ(m.nTwoThirds, 54);
    // Column 2, row 1: cell left 250, top 300 + 33 + 9 + 99 = 441.
    EXPECT_EQ(cal.DayNumberRect(2, 1), CRect(260, 441, 340, 468));
    // The cell runs from 250 to 350 across and from 432 to 531 down. The picture starts at 462, so
    // it overlaps the day number, which ends at 468, by 6.
    EXPECT_EQ(cal.DayPictureRect(2, 1), CRect(254, 462, 346, 528));
    // The note box begins one vertical margin below the day number, 468 + 9 = 477, and lies within
    // the picture's rectangle.
    EXPECT_EQ(cal.NoteBoxRect(2, 1), CRect(270, 477, 330, 517));
    // Labels start at the top of the frame and are 640 / 16 = 40 high, more than the header unit
    // of 33. Column 3 starts at 50 + 3 * 100 = 350.
    EXPECT_EQ(cal.WeekdayLabelRect(3), CRect(350, 300, 450, 340));
}

// The bare grid: top edge, header line, eight header verticals, seven row lines, eight columns.
TEST(CDtpCalendar, BareGridDrawsItsLinesAndKeepsThePen)
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    // With a white pen selected beforehand, black lines can only come from a pen that DrawGrid
    // selects itself, and the check after the call shows that the caller's pen is selected again.
    dc.SelectStockObject(WHITE_PEN);
    CPen* pWhite = dc.GetCurrentPen();
    CDtpCalendar().DrawGrid(&dc, CRect(10, 10, 360, 390));
    EXPECT_EQ(dc.GetCurrentPen(), pWhite);
    // Metrics of 350 x 380: U 20, C 50, R 60, MX 5, MY 6, T 16: rows 60 apart from y 36.
    for (int y : {10, 30, 36, 96, 156, 396 - 60})
        EXPECT_EQ(image.pixel(200, y), qRgb(0, 0, 0)) << y;
    // y 20 lies between the top edge at 10 and the header line at 30, so only verticals are hit
    // here. The last one is at 10 + 7 * 50 = 360.
    for (int x : {10, 60, 110, 360})
        EXPECT_EQ(image.pixel(x, 20), qRgb(0, 0, 0)) << x;
    // A point inside a cell, between the row lines at 36 and 96 and the columns at 160 and 210,
    // must stay unpainted.
    EXPECT_EQ(image.pixel(200, 60), qRgb(255, 255, 255));
}

// February 2015 has 28 days and starts on a Sunday, so day index d falls in column d % 7 and row d
// / 7 with no weekday offset.
TEST_F(CalendarPage, February2015FillsFourRows)
{
    m_doc.ApplyYearMonth(2015, 1);
    EXPECT_EQ(WithRole(CAL_ROLE_WEEK).size(), 7u);
    const auto numbers = WithRole(CAL_ROLE_NUMBER);
    const auto notes = WithRole(CAL_ROLE_DATE);
    const auto pictures = WithRole(105);
    // The sizes are asserted, not just expected, because the loop below indexes all three lists up
    // to 27.
    ASSERT_EQ(numbers.size(), 28u);
    ASSERT_EQ(notes.size(), 28u);
    ASSERT_EQ(pictures.size(), 28u);
    EXPECT_EQ(WithRole(CAL_ROLE_BOX).size(), 1u);
    CDtpCalendar cal(2015, 1);
    // The expected frame comes from the weekday labels: left edge of the first, right edge of the
    // last, their top, and 16 times their height of 40, the reverse of the 640 / 16 that gives a
    // label its height.
    cal.SetFrame(m_pPage, 50, 300, 750, 300 + 16 * 40);
    for (int d = 0; d < 28; ++d) {
        SCOPED_TRACE(d + 1);
        auto* pNumber = static_cast<CDrawText*>(numbers[d]);
        EXPECT_EQ(QString(pNumber->m_strText), QString::number(d + 1));
        EXPECT_FALSE(pNumber->m_bWordWrap);
        EXPECT_EQ(pNumber->m_position, cal.DayNumberRect(d % 7, d / 7));
        EXPECT_EQ(notes[d]->m_position, cal.NoteBoxRect(d % 7, d / 7));
        // The sample box holds "note", but its text must not be copied into the days.
        EXPECT_TRUE(static_cast<CDrawText*>(notes[d])->m_strText.IsEmpty());
        EXPECT_EQ(pictures[d]->m_position, cal.DayPictureRect(d % 7, d / 7));
    }
    const auto labels = WithRole(CAL_ROLE_WEEK);
    const char16_t* names[] = {u"日", u"一", u"二", u"三", u"四", u"五", u"六"};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(QString(static_cast<CDrawText*>(labels[k])->m_strText), QString::fromUtf16(names[k]));
    // The template's look stays; the ordinary text is untouched.
    EXPECT_EQ(QString(m_pPlain->m_strText), QStringLiteral("hello"));

    QImage image(850, 1100, QImage::Format_RGB32);
    // Drawing the built page must succeed; the saved picture is for looking at and is not compared
    // with anything.
    ASSERT_TRUE(m_doc.DrawPagePicture(m_pPage, &image));
    EXPECT_TRUE(image.save(outputDir(QStringLiteral("calendar-page")) + QStringLiteral("/february-2015.png")));
}

// Choosing February 2014 from November 2013 is a move of three months, so December 2013 has to
// become March 2014: 12 + 3 = 15, which is month 3 of the next year.
TEST_F(CalendarPage, NovemberToFebruaryMovesEveryGridAcrossTheYearEnd)
{
    m_pGrid->m_wYear = 2013;
    m_pGrid->m_wMonth = 11;
    CDrawText* pNext = AddGrid(m_pPage, CRect(260, 960, 460, 1080), 2013, 12);
    m_pMonth->m_wYear = 2013;
    m_pMonth->m_wMonth = 11;
    Choose(2014, 1);
    // Both grids are 200 by 120, and the one for November, first in the list, supplies the date
    // offered.
    EXPECT_EQ(m_nOfferedYear, 2013);
    EXPECT_EQ(m_nOfferedMonth, 10);
    EXPECT_EQ(m_pGrid->m_wYear, 2014);
    EXPECT_EQ(m_pGrid->m_wMonth, 2);
    EXPECT_EQ(pNext->m_wYear, 2014);
    EXPECT_EQ(pNext->m_wMonth, 3);
    EXPECT_EQ(m_pMonth->m_wMonth, 2);
    EXPECT_EQ(QString(m_pMonth->m_strText), QStringLiteral("<J>"));   // the placeholder stays
    // The year label started at 2015, so it isn't moved by three months like the grids but takes
    // the chosen year.
    EXPECT_EQ(m_pYear->m_wYear, 2014);
    EXPECT_EQ(QString(m_pYear->m_strText), QStringLiteral("2014"));
    EXPECT_EQ(WithRole(CAL_ROLE_NUMBER).size(), 28u);
    // Two grids, the labels and the rebuilt days together make one undo step.
    EXPECT_EQ(m_doc.GetCommandProcessor()->GetCount(), 1);
}

// June's grid is 700 by 500 and the others 100 by 80, so August counts as two months on from June.
// Were May the base, the shift would be three and June would land on September.
TEST_F(CalendarPage, LargeMonthBetweenSmallOnesIsTheBase)
{
    m_pGrid->m_wMonth = 6;
    m_pGrid->m_position = CRect(50, 500, 750, 1000);
    CDrawText* pMay = AddGrid(m_pPage, CRect(10, 10, 110, 90), 2015, 5);
    CDrawText* pJuly = AddGrid(m_pPage, CRect(700, 10, 800, 90), 2015, 7);
    Choose(2015, 7);   // August
    EXPECT_EQ(m_pGrid->m_wMonth, 8);
    EXPECT_EQ(pMay->m_wMonth, 7);
    EXPECT_EQ(pJuly->m_wMonth, 9);
}

TEST_F(CalendarPage, YearlyCalendarMovesYearsOnly)
{
    // The second pass starts from the year the first one left, so the grid goes from 2015 to 2017
    // and then to 2019.
    for (int nVariant : {2, 3}) {
        SCOPED_TRACE(nVariant);
        m_doc.m_nLayoutVariant = nVariant;
        const int nYear = m_pGrid->m_wYear;
        Choose(nYear + 2, 8);
        EXPECT_EQ(m_pGrid->m_wYear, nYear + 2);
        // September was chosen, yet the month stays at January because these layouts take only the
        // year.
        EXPECT_EQ(m_pGrid->m_wMonth, 1);
        EXPECT_EQ(m_pMonth->m_wMonth, 1);
    }
}

TEST_F(CalendarPage, YearAndMonthTitlesOfferTodayAndTakeTheNewMonth)
{
    auto* pYearTitle = new CDrawTitle(CRect(50, 130, 300, 200));
    pYearTitle->m_nCalendarRole = CAL_ROLE_YEAR;
    m_pPage->AddObject(pYearTitle);
    auto* pMonthTitle = new CDrawTitle(CRect(320, 130, 600, 200));
    pMonthTitle->m_nCalendarRole = CAL_ROLE_MONTH;
    m_pPage->AddObject(pMonthTitle);
    // The texts are copied before the change, since the titles themselves are rewritten by it.
    const QString yearBefore = pYearTitle->m_strText, monthBefore = pMonthTitle->m_strText;
    Choose(2015, 2);
    // The grid holds January 2015, but with these titles on the page the dialog is offered today's
    // date instead.
    EXPECT_EQ(m_nOfferedYear, QDate::currentDate().year());
    EXPECT_EQ(m_nOfferedMonth, QDate::currentDate().month() - 1);
    EXPECT_EQ(QString(pYearTitle->m_strText), QStringLiteral("2015"));
    EXPECT_EQ(QString(pMonthTitle->m_strText), QString::fromUtf16(u"三月"));
    EXPECT_EQ(m_pGrid->m_wMonth, 3);
    // Undo gives the titles their texts back.
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(QString(pYearTitle->m_strText), yearBefore);
    EXPECT_EQ(QString(pMonthTitle->m_strText), monthBefore);
    EXPECT_EQ(m_pGrid->m_wMonth, 1);
}

// The states include object addresses, so a cancelled change may not even rebuild the page with
// equal objects.
TEST_F(CalendarPage, CancelChangesNothingAndRecordsNothing)
{
    const auto before = PageState(m_pPage);
    Choose(2020, 5, IDCANCEL);
    EXPECT_EQ(PageState(m_pPage), before);
    EXPECT_EQ(m_doc.GetCommandProcessor()->GetCount(), 0);
}

TEST_F(CalendarPage, UndoAndRedoRestoreThePageExactly)
{
    m_doc.ApplyYearMonth(2015, 1);   // a built page, as a template leaves it
    auto notes = WithRole(CAL_ROLE_DATE);
    ASSERT_FALSE(notes.empty());
    // The note is written before the snapshot is taken, so undo has to bring back this same object
    // with its text, not a freshly built empty one.
    static_cast<CDrawText*>(notes[3])->m_strText = "birthday";   // the user's note stays with its page
    const auto before = PageState(m_pPage);
    Choose(2014, 10);
    const auto after = PageState(m_pPage);
    EXPECT_NE(after, before);
    EXPECT_EQ(WithRole(CAL_ROLE_NUMBER).size(), 30u);
    // Going round twice shows that undo and redo hand the objects over without using them up, and
    // that the applied year and month, counted from 0, follow each time.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(m_doc.Undo());
        EXPECT_EQ(PageState(m_pPage), before);
        EXPECT_EQ(m_doc.m_nAppliedYear, 2015);
        EXPECT_EQ(m_doc.m_nAppliedMonth, 1);
        ASSERT_TRUE(m_doc.Redo());
        EXPECT_EQ(PageState(m_pPage), after);
        EXPECT_EQ(m_doc.m_nAppliedYear, 2014);
        EXPECT_EQ(m_doc.m_nAppliedMonth, 10);
    }
    // A second change back to February, then both undone in turn.
    Choose(2015, 1);
    const auto again = PageState(m_pPage);
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(PageState(m_pPage), after);
    ASSERT_TRUE(m_doc.Undo());
    EXPECT_EQ(PageState(m_pPage), before);
    ASSERT_TRUE(m_doc.Redo());
    ASSERT_TRUE(m_doc.Redo());
    EXPECT_EQ(PageState(m_pPage), again);
    // A new change after an undo drops the redo step and what only it held.
    ASSERT_TRUE(m_doc.Undo());
    // The undo has left one step to redo, the change back to February. Recording January 2016
    // discards it, so the pointers kept in again must not be followed from here on.
    Choose(2016, 0);
    EXPECT_FALSE(m_doc.Redo());
}

// A calendar document needs more than a day number for the dialog to open: with that as its only
// object, nothing is asked and the object stays. Kind 1 must behave the same way.
TEST(CDtpCalendarDocument, OtherKindsAndPagesWithoutCalendarObjectsAreLeftAlone)
{
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    auto* pPage = new CDtpPage(850, 1100, 0, 0, FALSE);
    pPage->m_pDocument = &doc;
    doc.m_pages.AddTail(pPage);
    AddText(pPage, CRect(10, 10, 100, 100), CAL_ROLE_NUMBER, "1");
    int nAsked = 0;
    velmet::test::AnswerModal<CDtpCalendarDlg>([&](CDtpCalendarDlg&) -> std::intptr_t {
        ++nAsked;
        return IDOK;
    });
    for (int nKind : {1, int(CDtpDocument::kindCalendar)}) {
        doc.m_nDocKind = nKind;
        doc.ChangeYearMonth();
        EXPECT_EQ(pPage->m_objects.GetCount(), 1);
    }
    EXPECT_EQ(nAsked, 0);
    // The answer refers to the local nAsked and there is no fixture to clear it, so it is replaced
    // before the test returns.
    velmet::test::AnswerModal<CDtpCalendarDlg>({});
}

}   // namespace
