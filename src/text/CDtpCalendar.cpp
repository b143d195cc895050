/*
 * Turns a year and month into page objects: it finds the month's length and first weekday, walks
 * the days cell by cell, and puts a clone of a template into each cell's rectangle. SetFrame must
 * come first, because the rectangles are derived from the frame and the Add methods do nothing
 * without a page. The rectangle methods share the cell edges from CellLeft and CellTop and the
 * metrics of the grid base class. Added objects carry a calendar role, by which a later rebuild
 * recognises and replaces them. The year and month titles need no frame, only the stored year and
 * month.
 */
#include "text/CDtpCalendar.h"

#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "text/CLunarMonth.h"

IMPLEMENT_DYNAMIC(CDtpCalendar, CDtpObj)

namespace {
constexpr UINT IDS_FIRST_MONTH = 32961;     // "一月" .. "十二月"
constexpr UINT IDS_FIRST_WEEKDAY = 32980;   // "日", "一" .. "六"

CString LoadText(UINT nId)
{
    CString s;
    s.LoadString(nId);
    return s;
}
}   // namespace

CDtpCalendar::CDtpCalendar() = default;

CDtpCalendar::CDtpCalendar(int nYear, int nMonth) : m_nYear(nYear), m_nMonth(nMonth) {}

void CDtpCalendar::SetFrame(CDtpPage* pPage, int nLeft, int nTop, int nRight, int nBottom)
{
    m_pPage = pPage;
    m_nLeft = nLeft;
    m_nTop = nTop;
    m_nRight = nRight;
    m_nBottom = nBottom;
}

// DaysInMonth counts months from 1, nMonth from 0. The weekday is that of 1 January plus the
// lengths of the months before. For March 2023 (nMonth 2) it is 0 + 31 + 28 = 59, and 59 % 7 = 3,
// a Wednesday; nLastDayIndex is 30.
void CDtpCalendar::GetMonthStart(int nYear, int nMonth, int& nLastDayIndex, int& nFirstWeekday)
{
    const int nDays = DaysInMonth(nYear, nMonth + 1);
    // Without a valid day count the index is -1, so the loop in ForEachDay does not run at all.
    nLastDayIndex = nDays > 0 ? nDays - 1 : -1;
    int nWeekday = CLunarMonth::WeekdayOfJanFirst(nYear);
    for (int m = 1; m <= nMonth && m < 12; ++m)
        nWeekday += DaysInMonth(nYear, m);
    // The second modulo keeps the result in 0 to 6 even if the sum is negative.
    nFirstWeekday = ((nWeekday % 7) + 7) % 7;
}

int CDtpCalendar::CellLeft(const CalendarGridMetrics& m, int nColumn) const
{
    // A column is the inner width plus a margin on both sides: with an inner width of 100 and a
    // margin of 6, column 2 starts 224 right of the frame.
    return m_nLeft + nColumn * (m.nInnerWidth + 2 * m.nMarginX);
}

int CDtpCalendar::CellTop(const CalendarGridMetrics& m, int nRow) const
{
    // A row is three thirds plus two margins high, and the first starts one margin below the
    // header. The rectangles below count their heights from this edge.
    return m_nTop + m.nHeaderUnit + m.nMarginY + nRow * (3 * m.nOneThird + 2 * m.nMarginY);
}

CRect CDtpCalendar::DayNumberRect(int nColumn, int nRow) const
{
    CalendarGridMetrics m;
    GetGridMetrics(m);
    const int x = CellLeft(m, nColumn), y = CellTop(m, nRow);
    return CRect(x + m.nMarginX, y, x + m.nMarginX + m.nInnerWidth, y + m.nOneThird);
}

CRect CDtpCalendar::DayPictureRect(int nColumn, int nRow) const
{
    CalendarGridMetrics m;
    GetGridMetrics(m);
    const int x = CellLeft(m, nColumn), y = CellTop(m, nRow);
    // The picture is wider than the day number by two thirds of the margin on each side. With a
    // margin of 6, t is 4, which leaves 2 units to the cell edge. The same t, taken from the
    // horizontal margin, also extends the bottom.
    const int t = 2 * m.nMarginX / 3;
    return CRect(x + m.nMarginX - t, y + m.nOneThird - 2 * m.nMarginY / 3, x + m.nMarginX + m.nInnerWidth + t,
                 y + 3 * m.nOneThird + t);
}

CRect CDtpCalendar::NoteBoxRect(int nColumn, int nRow) const
{
    CalendarGridMetrics m;
    GetGridMetrics(m);
    const int x = CellLeft(m, nColumn), y = CellTop(m, nRow);
    // One horizontal margin further in than the day number on both sides: with margin 6 and inner
    // width 100 it runs from x + 12 to x + 100.
    return CRect(x + 2 * m.nMarginX, y + m.nOneThird + m.nMarginY, x + m.nInnerWidth,
                 y + 3 * m.nOneThird - m.nMarginY + m.nMarginY / 2);
}

CRect CDtpCalendar::WeekdayLabelRect(int nWeekday) const
{
    const int w = (m_nRight - m_nLeft) / kColumns;
    // The label is a sixteenth of the frame high. RebuildCalendarPages relies on this when it
    // takes 16 label heights as the frame's height, so the two must change together. What the
    // width division leaves over stays free at the right.
    return CRect(m_nLeft + nWeekday * w, m_nTop, m_nLeft + (nWeekday + 1) * w, m_nTop + (m_nBottom - m_nTop) / 16);
}

template <typename Fn>
void CDtpCalendar::ForEachDay(Fn fn) const
{
    // The first weekday is the starting column, so the cells before it stay empty. A 31-day month
    // starting on a Saturday puts day 1 in column 6 of row 0, day 2 in column 0 of row 1 and day
    // 30 in column 0 of row 5.
    int nLast = 0, nColumn = 0;
    GetMonthStart(m_nYear, m_nMonth, nLast, nColumn);
    int nRow = 0;
    for (int d = 0; d <= nLast && nRow < kRows; ++d) {
        fn(nColumn, nRow, d + 1);
        if (++nColumn == kColumns) {
            nColumn = 0;
            ++nRow;
        }
    }
}

namespace {
// A copy of the template text at rect with the given text and role, on top of the page.
CDrawText* AddTextCopy(CDtpPage* pPage, CDrawText* pTemplate, const CRect& rect, const CString& text, int nRole)
{
    // The stored and the display text are both replaced; otherwise the clone would keep the
    // template's wording in one of them.
    auto* pText = static_cast<CDrawText*>(pTemplate->Clone(nullptr));
    pText->m_position = rect;
    pText->m_strText = text;
    pText->m_strDisplay = text;
    pText->m_nCalendarRole = nRole;
    pPage->AddObject(pText);
    return pText;
}
}   // namespace

void CDtpCalendar::AddWeekdayLabels(CDrawText* pTemplate)
{
    if (!pTemplate || !m_pPage)
        return;
    for (int k = 0; k < kColumns; ++k) {
        CDrawText* pText = AddTextCopy(m_pPage, pTemplate, WeekdayLabelRect(k), LoadText(IDS_FIRST_WEEKDAY + k),
                                       CAL_ROLE_WEEK);
        pText->m_bWordWrap = FALSE;
    }
}

void CDtpCalendar::AddDayNumbers(CDrawText* pTemplate)
{
    if (!pTemplate || !m_pPage)
        return;
    ForEachDay([&](int c, int r, int nDay) {
        CDrawText* pText = AddTextCopy(m_pPage, pTemplate, DayNumberRect(c, r), CString::number(nDay), CAL_ROLE_NUMBER);
        pText->m_bWordWrap = FALSE;
    });
}

void CDtpCalendar::AddDayNoteBoxes(CDrawText* pTemplate)
{
    if (!pTemplate || !m_pPage)
        return;
    // The empty text keeps a note typed into the template's day from being repeated in every cell.
    ForEachDay([&](int c, int r, int) { AddTextCopy(m_pPage, pTemplate, NoteBoxRect(c, r), CString(), CAL_ROLE_DATE); });
}

void CDtpCalendar::AddDayPictures(CDtpObj* pTemplate)
{
    if (!pTemplate || !m_pPage)
        return;
    ForEachDay([&](int c, int r, int) {
        CDtpObj* pPicture = pTemplate->Clone(nullptr);
        pPicture->m_position = DayPictureRect(c, r);
        // Set through the virtual call because the template can be any object kind.
        // RebuildCalendarPages finds the pictures again by this role.
        pPicture->SetCalendarRole(kDayPictureRole);
        m_pPage->AddObject(pPicture);
    });
}

void CDtpCalendar::SetYearTitle(CDrawTitle* pTitle)
{
    if (pTitle)
        pTitle->SetText(CString::number(m_nYear));
}

void CDtpCalendar::SetMonthTitle(CDrawTitle* pTitle)
{
    // The range check keeps the computed string id within the twelve month names.
    if (pTitle && m_nMonth >= 0 && m_nMonth < 12)
        pTitle->SetText(LoadText(IDS_FIRST_MONTH + m_nMonth));
}
