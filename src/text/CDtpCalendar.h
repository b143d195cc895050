#pragma once
// The calendar page builder: lays the calendar area of one page out for a month (weekday
// labels, and one day number, one note box and one picture per day) from one template object
// of each kind on the calendar grid, and writes the year and month titles. A working object of
// one command run; it is never put on a page.
#include "document/CDtpObj.h"
#include "document/CalendarGrid.h"

class CDC;
class CDrawText;
class CDrawTitle;
class CDtpPage;

class CDtpCalendar : public CDtpObj, public CalendarGrid {
    DECLARE_DYNAMIC(CDtpCalendar)
public:
    CDtpCalendar();
    // nMonth counts from 0 (January 0).
    CDtpCalendar(int nYear, int nMonth);

    void SetFrame(CDtpPage* pPage, int nLeft, int nTop, int nRight, int nBottom);

    // Each adds its objects on top of the target page in creation order; nothing without a
    // template. The templates stay the caller's.
    void AddWeekdayLabels(CDrawText* pTemplate);
    // The day pictures are copies of a picture template (any object kind that keeps a role).
    void AddDayPictures(CDtpObj* pTemplate);
    void AddDayNumbers(CDrawText* pTemplate);
    void AddDayNoteBoxes(CDrawText* pTemplate);

    // The year in digits, the month as "一月" .. "十二月"; nothing for a null title.
    void SetYearTitle(CDrawTitle* pTitle);
    void SetMonthTitle(CDrawTitle* pTitle);

    // The days of the month less one and the weekday (0 Sunday) of its 1st; nMonth from 0.
    static void GetMonthStart(int nYear, int nMonth, int& nLastDayIndex, int& nFirstWeekday);

    // Where the builder puts the objects of the cell in column nColumn, row nRow.
    CRect DayNumberRect(int nColumn, int nRow) const;
    CRect DayPictureRect(int nColumn, int nRow) const;
    CRect NoteBoxRect(int nColumn, int nRow) const;
    CRect WeekdayLabelRect(int nWeekday) const;

    CDtpPage* m_pPage = nullptr;   // not owned
    int m_nYear = 0;
    int m_nMonth = 0;              // from 0

private:
    // Calls fn(column, row, day) for every day of the month, row by row, at most six rows.
    template <typename Fn>
    void ForEachDay(Fn fn) const;
    // The cell's left and top edges.
    int CellLeft(const CalendarGridMetrics& m, int nColumn) const;
    int CellTop(const CalendarGridMetrics& m, int nRow) const;
};
