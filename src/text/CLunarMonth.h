#pragma once
// The month model of the calendar pages: a cell per Gregorian day (its lunar or holiday name
// and whether it is a day off), the date it was set to, the year's leap flag and the weekday
// of its 1 January, together with the lunar calendar's conversions for the years 1900 to 2100
// and the holiday table the month model is marked from.
//
// Lunar years are named by the Gregorian year in which they begin; a negative lunar month -m
// is the leap month that follows month m. Every call works on its own copies: nothing here
// keeps state between calls.
#include "framework/core/WinTypes.h"

#include <array>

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

// Lunar conversions.
constexpr int kFirstLunarYear = 1900;
constexpr int kLastLunarYear = 2100;
bool IsLunarYearInRange(int nYear);
// Index of the year's record in the year table (year - 1899), -1 out of range.
int LunarYearIndex(int nYear);
// The month followed by the year's leap month, 0 for none, -1 out of range.
int LunarLeapMonth(int nYear);
// 29 or 30; 0 for a year out of range or a month the year does not have.
int LunarMonthDays(int nYear, int nMonth);
// Moves to the following lunar month (day unchanged); returns its length, 0 on failure.
int NextLunarMonth(int& nYear, int& nMonth);
// Gregorian date to lunar date in place; returns the lunar month's length, 0 when the date is
// outside 1900..2100 or not a date (the arguments are then unchanged).
int SolarToLunar(int& nYear, int& nMonth, int& nDay);
// Lunar date to Gregorian date in place; 0, or -1 for a month the year does not have or a
// negative day (the arguments are then unchanged). Day 0 is the day before the month's first
// day; days beyond the month's length run on into the following days.
int LunarToSolar(int& nYear, int& nMonth, int& nDay);

// Day of month of the month's two solar terms, {0, 0} for a year outside the table or a bad month.
std::array<int, 2> SolarTermDays(int nYear, int nMonth);
// Name of term 0..23 ("小寒" first); empty outside.
const char16_t* SolarTermName(int nTerm);
// Name of a lunar month (1..12, or -m for a leap month); empty when there is none.
const char16_t* LunarMonthName(int nMonth);
// Name of a lunar day 2..30; empty outside.
const char16_t* LunarDayName(int nDay);

// The holiday table.
enum HolidayType : int {
    kHolidayFixed = 0,        // a Gregorian date
    // 1..7: the n-th weekday (type mod 7, 0 Sunday) of a Gregorian month
    kHolidayLunar = 8,        // a lunar date
    kHolidaySolarTerm = 9,    // the month's first or second solar term
};

struct HolidayRecord {
    int nMonth;       // 1..12; 0 for a record not in use
    int nDay;         // date, week number, lunar day or term 1/2 by type
    int nType;        // HolidayType; any other value counts as a fixed date
    int nDaysOff;     // 0 none; n: the day and the n - 1 days after it in the same month
    int nFirstYear;   // first Gregorian year it is kept
    const char16_t* name;
};
constexpr int kHolidayCount = 32;
extern const HolidayRecord kHolidayTable[kHolidayCount];

// Where a holiday record falls in one Gregorian year; month 0 when it does not.
struct ResolvedHoliday {
    int nMonth = 0;
    int nDay = 0;
};
std::array<ResolvedHoliday, kHolidayCount> ComputeHolidays(int nYear);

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

    // Clears the cells and fills them for a Gregorian month: lunar day names (the month's name
    // on a lunar first day), then solar terms and holidays. Cells stay empty outside 1900..2100.
    void FillMonth(int nYear, int nMonth);
    // Writes the month's solar terms and holidays into the cells.
    void MarkHolidays(int nYear, int nMonth);

    LunarDayCell m_cells[32];    // index = Gregorian day 1..31; 0 stays empty
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    BOOL m_bLeapYear = FALSE;
    int m_nJanFirstWeekday = 0;
};
