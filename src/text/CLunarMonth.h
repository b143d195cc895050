#pragma once
// The month model of the calendar pages: a cell per Gregorian day (its lunar or holiday name
// and whether it is a day off), the date it was set to, the year's leap flag and the weekday
// of its 1 January. This form carries the Gregorian part that the month grids and the month
// preview count with; the lunar names and holidays are filled by the lunar calendar.
#include "framework/core/WinTypes.h"

// One day of the month model.
struct LunarDayCell {
    const char16_t* name = u"";  // lunar day, lunar month, solar term or holiday name
    int nNamesWritten = 0;       // names put into the cell; the last one shows
    int bDayOff = 0;
};

// Gregorian helpers.
bool IsLeapYear(int nYear);
// Days of the month; 0 for a month outside 1..12 or a year of 0 or less.
int DaysInMonth(int nYear, int nMonth);

class CLunarMonth {
public:
    // 1997-01-01.
    CLunarMonth();
    CLunarMonth(int nYear, int nMonth, int nDay);

    // Stores the date, the year's leap flag and the weekday of its 1 January.
    void SetDate(int nYear, int nMonth, int nDay);
    // The weekday (0 Sunday) of the 1st of the month: the stored weekday of 1 January plus the
    // months before; 0 for a bad month or year. Callers pass the model's own year.
    int FirstWeekdayOfMonth(int nYear, int nMonth) const;
    // The weekday (0 Sunday) of 1 January of the year.
    static int WeekdayOfJanFirst(int nYear);

    LunarDayCell m_cells[32];    // index = Gregorian day 1..31; 0 stays empty
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    BOOL m_bLeapYear = FALSE;
    int m_nJanFirstWeekday = 0;
};
