/*
 * Converts dates between the Gregorian and the Chinese lunar calendar from per-year tables, and
 * fills the day cells of a Gregorian month with lunar names, solar terms, holidays and days off. A
 * leap month is passed as the negative of the month it follows and turned into a position in
 * calendar order for table lookups. FillMonth converts the first of the month once, steps on
 * through the lunar months it meets, then lets MarkHolidays write over the plain lunar names.
 * Conversions change their reference arguments only when they succeed.
 */
#include "text/CLunarMonth.h"

#include "text/LunarCalendarTables.h"

#include <cstdint>

namespace {

// Month lengths and days before each month (the last entry is the year's length), common
// year first.
constexpr std::uint16_t kMonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};
constexpr std::uint16_t kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Two terms per Gregorian month, January first: April owns entries 6 and 7, the same positions
// SolarTermDays reads in a table row.
constexpr const char16_t* kTermNames[24] = {
    u"小寒", u"大寒", u"立春", u"雨水", u"驚蟄", u"春分", u"清明", u"穀雨",
    u"立夏", u"小滿", u"芒種", u"夏至", u"小暑", u"大暑", u"立秋", u"處暑",
    u"白露", u"秋分", u"寒露", u"霜降", u"立冬", u"小雪", u"大雪", u"冬至",
};

// Starts at the second day because FillMonth shows the month's name on the first; hence the index
// nDay - 2.
constexpr const char16_t* kDayNames[29] = {
    u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八", u"初九", u"初十",
    u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十",
    u"廿一", u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十",
};

constexpr const char16_t* kMonthNames[12] = {
    u"一月", u"二月", u"三月", u"四月", u"五月", u"六月",
    u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月",
};
// A leap eleventh month occurs (2033); the others are named the same way for completeness.
constexpr const char16_t* kLeapMonthNames[12] = {
    u"閏一", u"閏二", u"閏三", u"閏四", u"閏五", u"閏六",
    u"閏七", u"閏八", u"閏九", u"閏十", u"閏十一", u"閏十二",
};

constexpr int kDaysIn400Years = 146097;

// The month starts of the lunar year with table index i (0 = 1899): start[k] is the number of
// days of the year before its k-th month, for k = 1 .. months + 1.
struct MonthStarts {
    // Thirteen months fill start[1] to start[14]; start[0] is not used.
    int start[15] = {};
    int nMonths = 0;
    int Length() const { return start[nMonths + 1]; }
};

MonthStarts MonthStartsOf(int index)
{
    const LunarYearRecord& rec = kLunarYearTable[index];
    MonthStarts ms;
    ms.nMonths = rec.nLeapMonth != 0 ? 13 : 12;
    ms.start[1] = 0;
    // Bit k - 1 of nLongMonths is set when the k-th month has 30 days, the leap month being
    // counted in its calendar place.
    for (int k = 1; k <= ms.nMonths; ++k)
        ms.start[k + 1] = ms.start[k] + ((rec.nLongMonths >> (k - 1)) & 1 ? 30 : 29);
    return ms;
}

// The position (1..13) of a lunar month in the year's calendar order, 0 when the year does not
// have it.
int MonthPosition(int nYear, int nMonth)
{
    if (!IsLunarYearInRange(nYear) || nMonth == 0 || nMonth < -12 || nMonth > 12)
        return 0;
    const int leap = kLunarYearTable[LunarYearIndex(nYear)].nLeapMonth;
    // With leap month 4, month 4 is at position 4, -4 at 5 and 5 at 6. A negative month that is
    // not this year's leap month gives 0.
    if (nMonth < 0)
        return -nMonth == leap ? -nMonth + 1 : 0;
    return leap != 0 && leap < nMonth ? nMonth + 1 : nMonth;
}

// Weekday of the first of the month, 0 for Sunday. nMonth indexes the table unchecked, so the
// caller must have it within 1 to 12.
int FirstWeekdayOf(int nYear, int nMonth)
{
    const int leap = IsLeapYear(nYear) ? 1 : 0;
    return (CLunarMonth::WeekdayOfJanFirst(nYear) + kDaysBeforeMonth[leap][nMonth - 1]) % 7;
}

} // namespace

bool IsLeapYear(int nYear)
{
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

int DaysInMonth(int nYear, int nMonth)
{
    // Returning 0 lets a test such as nDay > DaysInMonth(...) reject a bad month or year along
    // with a bad day.
    if (nMonth < 1 || nMonth > 12 || nYear <= 0)
        return 0;
    return kMonthDays[IsLeapYear(nYear) ? 1 : 0][nMonth - 1];
}

bool IsLunarYearInRange(int nYear)
{
    return nYear >= kFirstLunarYear && nYear <= kLastLunarYear;
}

int LunarYearIndex(int nYear)
{
    return IsLunarYearInRange(nYear) ? nYear - kLunarTableFirstYear : -1;
}

// Gives 0 for a year without a leap month and -1 outside the range, neither of which can equal a
// positive month in NextLunarMonth.
int LunarLeapMonth(int nYear)
{
    return IsLunarYearInRange(nYear) ? kLunarYearTable[LunarYearIndex(nYear)].nLeapMonth : -1;
}

int LunarMonthDays(int nYear, int nMonth)
{
    const int k = MonthPosition(nYear, nMonth);
    if (k == 0)
        return 0;
    return (kLunarYearTable[LunarYearIndex(nYear)].nLongMonths >> (k - 1)) & 1 ? 30 : 29;
}

int NextLunarMonth(int& nYear, int& nMonth)
{
    if (LunarMonthDays(nYear, nMonth) == 0)
        return 0;
    int year = nYear;
    int month;
    // With leap month 4 the sequence is 4, -4, 5. Month 12, or a leap twelfth month, leads to 13,
    // which wraps to month 1 of the next year below.
    if (nMonth < 0)
        month = -nMonth + 1;
    else if (nMonth == LunarLeapMonth(nYear))
        month = -nMonth;
    else
        month = nMonth + 1;
    if (month == 13) {
        ++year;
        month = 1;
    }
    const int days = LunarMonthDays(year, month);
    if (days == 0)
        return 0;
    nYear = year;
    nMonth = month;
    return days;
}

// Returns the length of the lunar month the date falls in, which FillMonth needs to know when to
// move on, or 0 on failure.
int SolarToLunar(int& nYear, int& nMonth, int& nDay)
{
    if (!IsLunarYearInRange(nYear) || nDay < 1 || nDay > DaysInMonth(nYear, nMonth))
        return 0;
    int index = LunarYearIndex(nYear);
    int year = nYear;
    // e is the day of the lunar year, counted from 1. nNewYearDay is the number of days before the
    // lunar new year: one on 31 January is stored as 30, and 31 - 30 = 1.
    int e = kDaysBeforeMonth[IsLeapYear(nYear) ? 1 : 0][nMonth - 1] + nDay
            - kLunarYearTable[index].nNewYearDay;
    // A date before the new year belongs to the previous lunar year: e = 0 plus a year of 354 days
    // gives day 354, its last. This reads the preceding row, so the table must begin before the
    // first accepted year.
    if (e <= 0) {
        --index;
        --year;
        e += MonthStartsOf(index).Length();
    }
    const MonthStarts ms = MonthStartsOf(index);
    int k = 1;
    while (k <= ms.nMonths && e > ms.start[k + 1])
        ++k;
    if (k > ms.nMonths)
        return 0;
    const int leap = kLunarYearTable[index].nLeapMonth;
    int month = k;
    // The reverse of MonthPosition: with leap month 4, position 5 becomes -4 and position 6
    // becomes 5.
    if (leap != 0 && k == leap + 1)
        month = -leap;
    else if (leap != 0 && k > leap + 1)
        month = k - 1;
    nYear = year;
    nMonth = month;
    nDay = e - ms.start[k];
    return ms.start[k + 1] - ms.start[k];
}

// Returns 0 on success and -1 on failure. Day 0 is accepted as the day before the month starts,
// which the new year's eve holiday relies on, and days past the month's end run on into later
// months.
int LunarToSolar(int& nYear, int& nMonth, int& nDay)
{
    const int k = MonthPosition(nYear, nMonth);
    if (k == 0 || nDay < 0)
        return -1;
    const int index = LunarYearIndex(nYear);
    long long doy = (long long)nDay + MonthStartsOf(index).start[k]
                    + kLunarYearTable[index].nNewYearDay;
    int year = nYear;
    // Far-off days skip whole 400-year cycles, which always have the same number of days.
    if (doy > kDaysIn400Years) {
        // Subtracting 1 keeps a whole multiple from ending as day 0: 292194 gives one cycle and
        // leaves 146097.
        const long long cycles = (doy - 1) / kDaysIn400Years;
        year += int(cycles * 400);
        doy -= cycles * kDaysIn400Years;
    }
    int month = 1;
    while (doy > DaysInMonth(year, month)) {
        doy -= DaysInMonth(year, month);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    nYear = year;
    nMonth = month;
    nDay = int(doy);
    return 0;
}

std::array<int, 2> SolarTermDays(int nYear, int nMonth)
{
    if (!IsLunarYearInRange(nYear) || nMonth < 1 || nMonth > 12)
        return {0, 0};
    const std::uint32_t* row = kSolarTermTable[LunarYearIndex(nYear)];
    return {int(row[2 * (nMonth - 1)]), int(row[2 * (nMonth - 1) + 1])};
}

const char16_t* SolarTermName(int nTerm)
{
    return nTerm >= 0 && nTerm < 24 ? kTermNames[nTerm] : u"";
}

const char16_t* LunarMonthName(int nMonth)
{
    if (nMonth >= 1 && nMonth <= 12)
        return kMonthNames[nMonth - 1];
    if (nMonth <= -1 && nMonth >= -12)
        return kLeapMonthNames[-nMonth - 1];
    return u"";
}

const char16_t* LunarDayName(int nDay)
{
    return nDay >= 2 && nDay <= 30 ? kDayNames[nDay - 2] : u"";
}

// On a day shared by two holidays the later row's name stays, so row order matters. Rows with
// month 0 are empty slots that ComputeHolidays skips.
const HolidayRecord kHolidayTable[kHolidayCount] = {
    {1, 1, kHolidayFixed, 1, 1912, u"元旦"},
    {2, 14, kHolidayFixed, 0, 1912, u"情人節"},
    {1, 0, kHolidayLunar, 1, 1912, u"除夕"},  // the day before the lunar new year
    {1, 1, kHolidayLunar, 3, 1912, u"春節"},
    {2, 28, kHolidayFixed, 1, 1997, u"和平紀念日"},
    {3, 29, kHolidayFixed, 0, 1912, u"青年節"},
    {4, 1, kHolidaySolarTerm, 1, 1912, u"清明節"},  // April's first solar term
    {5, 2, 7, 1, 1912, u"母親節"},                  // second Sunday of May
    {5, 5, kHolidayLunar, 1, 1912, u"端午節"},
    {7, 7, kHolidayLunar, 0, 1912, u"情人節"},
    {9, 28, kHolidayFixed, 0, 1912, u"教師節"},
    {8, 15, kHolidayLunar, 1, 1912, u"中秋節"},
    {10, 10, kHolidayFixed, 1, 1912, u"國慶日"},
    {10, 25, kHolidayFixed, 0, 1912, u"光復節"},
    {10, 31, kHolidayFixed, 0, 1912, u"紀念日"},
    {11, 12, kHolidayFixed, 0, 1912, u"國父誕辰"},
    {12, 25, kHolidayFixed, 0, 1912, u"行憲紀念日"},
    {0, 0, 0, 0, 1912, u""}, {0, 0, 0, 0, 1912, u""}, {0, 0, 0, 0, 1912, u""},
    {0, 0, 0, 0, 1912, u""}, {0, 0, 0, 0, 1912, u""}, {0, 0, 0, 0, 1912, u""},
    {0, 0, 0, 0, 1912, u""}, {0, 0, 0, 0, 1912, u""}, {0, 0, 0, 0, 1912, u""},
    {0, 0, 0, 0, 1912, u""}, {0, 0, 0, 0, 1912, u""}, {0, 0, 0, 0, 1912, u""},
    {0, 0, 0, 0, 1912, u""}, {0, 0, 0, 0, 1912, u""},
};

std::array<ResolvedHoliday, kHolidayCount> ComputeHolidays(int nYear)
{
    // Entry i belongs to row i of kHolidayTable. One left at month 0 has no date this year and
    // matches no month in MarkHolidays, which also checks the first year.
    std::array<ResolvedHoliday, kHolidayCount> out{};
    for (int i = 0; i < kHolidayCount; ++i) {
        const HolidayRecord& rec = kHolidayTable[i];
        if (rec.nMonth < 1 || rec.nMonth > 12 || nYear <= 0)
            continue;
        int month = rec.nMonth;
        int day = rec.nDay;
        if (rec.nType == kHolidayLunar) {
            int year = nYear;
            // A lunar date late in the lunar year can fall in the next Gregorian year; it is
            // not this year's holiday then.
            if (LunarToSolar(year, month, day) != 0 || year != nYear)
                continue;
        } else if (rec.nType == kHolidaySolarTerm) {
            if (!IsLunarYearInRange(nYear) || (rec.nDay != 1 && rec.nDay != 2))
                continue;
            day = SolarTermDays(nYear, month)[rec.nDay - 1];
        } else if (rec.nType >= 1 && rec.nType <= 7) {
            if (rec.nDay < 1 || rec.nDay > 5)
                continue;
            const int weekday = rec.nType % 7;
            // May 1997 starts on a Thursday (4), so for Sunday (0) the difference -4 becomes 3,
            // first is 4 and the second Sunday is 11. Adding 7 is needed because % keeps the minus
            // sign.
            const int first = 1 + ((weekday - FirstWeekdayOf(nYear, month)) % 7 + 7) % 7;
            day = first + 7 * (rec.nDay - 1);
        }
        // Drops, for example, a fifth Sunday in a month that has only four.
        if (day < 1 || day > DaysInMonth(nYear, month))
            continue;
        out[i] = {month, day};
    }
    return out;
}

CLunarMonth::CLunarMonth() { SetDate(1997, 1, 1); }

CLunarMonth::CLunarMonth(int nYear, int nMonth, int nDay) { SetDate(nYear, nMonth, nDay); }

int CLunarMonth::WeekdayOfJanFirst(int nYear)
{
    const long long a = (long long)nYear - 1;
    // Each year shifts the weekday by one and each leap year by one more. For 1997: 1996 + 499 -
    // 19 + 4 + 1 = 2481, which leaves 3, a Wednesday.
    const long long w = (a + a / 4 - a / 100 + a / 400 + 1) % 7;
    return int(w < 0 ? w + 7 : w);
}

void CLunarMonth::SetDate(int nYear, int nMonth, int nDay)
{
    m_nYear = nYear;
    m_nMonth = nMonth;
    m_nDay = nDay;
    m_bLeapYear = IsLeapYear(nYear) ? TRUE : FALSE;
    m_nJanFirstWeekday = WeekdayOfJanFirst(nYear);
}

// nYear must be the year last given to SetDate, because the count starts from that year's stored
// weekday.
int CLunarMonth::FirstWeekdayOfMonth(int nYear, int nMonth) const
{
    if (nMonth < 1 || nMonth > 12 || nYear <= 0)
        return 0;
    int days = m_nJanFirstWeekday;
    for (int m = 1; m < nMonth; ++m)
        days += DaysInMonth(nYear, m);
    return days % 7;
}

void CLunarMonth::MarkHolidays(int nYear, int nMonth)
{
    if (!IsLunarYearInRange(nYear) || nMonth < 1 || nMonth > 12)
        return;
    // Terms are written before holidays, so a holiday on the same day replaces the term's name
    // while nNamesWritten counts both.
    const std::array<int, 2> terms = SolarTermDays(nYear, nMonth);
    for (int t = 0; t < 2; ++t) {
        LunarDayCell& cell = m_cells[terms[t]];
        cell.name = kTermNames[2 * (nMonth - 1) + t];
        ++cell.nNamesWritten;
    }
    const int monthDays = DaysInMonth(nYear, nMonth);
    const std::array<ResolvedHoliday, kHolidayCount> resolved = ComputeHolidays(nYear);
    for (int i = 0; i < kHolidayCount; ++i) {
        const HolidayRecord& rec = kHolidayTable[i];
        if (resolved[i].nMonth != nMonth || rec.nFirstYear > nYear)
            continue;
        const int day = resolved[i].nDay;
        LunarDayCell& cell = m_cells[day];
        cell.name = rec.name;
        ++cell.nNamesWritten;
        cell.bDayOff = rec.nDaysOff > 0 ? 1 : 0;
        // The holiday itself is the first day off, so three days from the 5th add the 6th and 7th.
        // A run past the month's end is cut here and picked up when the next month is filled.
        for (int d = day + 1; d < day + rec.nDaysOff && d <= monthDays; ++d)
            m_cells[d].bDayOff = 1;
    }
    // Days off of a holiday late in the previous month that run over this month's start.
    const int prevYear = nMonth == 1 ? nYear - 1 : nYear;
    const int prevMonth = nMonth == 1 ? 12 : nMonth - 1;
    if (prevYear <= 0)
        return;
    const int prevDays = DaysInMonth(prevYear, prevMonth);
    const std::array<ResolvedHoliday, kHolidayCount> before = nMonth == 1 ? ComputeHolidays(prevYear) : resolved;
    for (int i = 0; i < kHolidayCount; ++i) {
        const HolidayRecord& rec = kHolidayTable[i];
        if (before[i].nMonth != prevMonth || rec.nFirstYear > prevYear || rec.nDaysOff <= 0)
            continue;
        // A three-day holiday on 31 January gives 31 + 3 - 1 - 31 = 2, so 1 and 2 February are
        // off; zero or less means nothing carries over.
        const int lastInThisMonth = before[i].nDay + rec.nDaysOff - 1 - prevDays;
        for (int d = 1; d <= lastInThisMonth && d <= monthDays; ++d)
            m_cells[d].bDayOff = 1;
    }
}

void CLunarMonth::FillMonth(int nYear, int nMonth)
{
    // Cleared first, so a month that cannot be converted leaves blank cells, not those of the last
    // fill.
    for (LunarDayCell& cell : m_cells)
        cell = LunarDayCell();
    int year = nYear;
    int month = nMonth;
    int day = 1;
    int length = SolarToLunar(year, month, day);
    if (length == 0)
        return;
    const int monthDays = DaysInMonth(nYear, nMonth);
    for (int d = 1; d <= monthDays; ++d) {
        LunarDayCell& cell = m_cells[d];
        cell.name = day == 1 ? LunarMonthName(month) : LunarDayName(day);
        cell.nNamesWritten = 1;
        // If the 1st is day 24 of a 30-day lunar month, the 7th shows day 30 and the 8th the next
        // month's name.
        if (++day > length) {
            length = NextLunarMonth(year, month);
            day = 1;
            if (length == 0)
                break;
        }
    }
    MarkHolidays(nYear, nMonth);
}
