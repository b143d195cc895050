#include "text/CLunarMonth.h"

namespace {
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
} // namespace

bool IsLeapYear(int nYear)
{
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

int DaysInMonth(int nYear, int nMonth)
{
    if (nMonth < 1 || nMonth > 12 || nYear <= 0)
        return 0;
    if (nMonth == 2 && IsLeapYear(nYear))
        return 29;
    return kMonthDays[nMonth - 1];
}

CLunarMonth::CLunarMonth() { SetDate(1997, 1, 1); }

CLunarMonth::CLunarMonth(int nYear, int nMonth, int nDay) { SetDate(nYear, nMonth, nDay); }

int CLunarMonth::WeekdayOfJanFirst(int nYear)
{
    const long long a = (long long)nYear - 1;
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

int CLunarMonth::FirstWeekdayOfMonth(int nYear, int nMonth) const
{
    if (nMonth < 1 || nMonth > 12 || nYear <= 0)
        return 0;
    int days = m_nJanFirstWeekday;
    for (int m = 1; m < nMonth; ++m)
        days += DaysInMonth(nYear, m);
    return days % 7;
}
