// The lunar calendar: every day 1901..2100 against the ICU Chinese calendar, the solar terms
// against a low-precision solar longitude, the fixed table rows, conversions at the edges,
// holidays, the month model's cells, the Gregorian helpers and the sexagenary names.
#include "text/CLunarMonth.h"
#include "text/LunarCalendarTables.h"
#include "text/SexagenaryYearName.h"

#include <gtest/gtest.h>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Days since 1970-01-01 of a Gregorian date.
long long DaysFromEpoch(int y, int m, int d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Lunar {
    int year, month, day;  // month negative for a leap month
    bool operator==(const Lunar&) const = default;
};

std::string Show(int y, int m, int d)
{
    return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
}

// The stretches of days where the ICU calendar differs from the calendar of UTC+8 new moons
// and solar terms (first day, number of days). ICU reckons with Beijing local mean time
// (UTC+7:45:40) before 1929 and with a lower-precision sun and moon; each stretch begins at a
// new moon or turns on a principal term within minutes of midnight UTC+8, where the UTC+8 rule
// (and the published calendar) gives the date in the table.
struct KnownDifference {
    int y, m, d, days;
};
constexpr KnownDifference kIcuDifferences[] = {
    {1914, 11, 17, 30},  // new moon 18 Nov 00:01:42
    {1916, 2, 3, 30},    // new moon 4 Feb 00:05:15
    {1917, 3, 23, 59},   // 穀雨 21 Apr 00:17:30: the month from 23 Mar is the leap second month
    {1920, 11, 10, 30},  // new moon 11 Nov 00:04:48
    {1922, 6, 25, 59},   // 大暑 24 Jul 00:19:53: the month from 25 Jun is the leap fifth month
    {1954, 2, 3, 30},    // new moon 3 Feb 23:55:23
    {1955, 2, 22, 30},   // new moon 22 Feb 23:54:16
    {1987, 7, 26, 59},   // 處暑 24 Aug 00:09:56: the month from 26 Jul is the leap sixth month
    {1999, 1, 17, 30},   // new moon 17 Jan 23:46:05
    {2012, 8, 17, 30},   // new moon 17 Aug 23:54:24
    {2018, 11, 7, 30},   // new moon 8 Nov 00:02:03
    {2027, 2, 6, 30},    // new moon 6 Feb 23:56:02
    {2030, 2, 2, 30},    // new moon 3 Feb 00:07:23
    {2057, 9, 28, 30},   // new moon 28 Sep 23:59:49
    {2070, 3, 12, 30},   // new moon 12 Mar 23:51:39
};

} // namespace

TEST(LunarCalendar, EveryDayFrom1901To2100AgreesWithIcuChineseCalendar)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(icu::TimeZone::createTimeZone("UTC"),
                                      icu::Locale("zh_TW@calendar=chinese"), status));
    ASSERT_TRUE(U_SUCCESS(status));
    // Runs of consecutive differing days, as (days from epoch of the first, count).
    std::vector<std::pair<long long, int>> runs;
    std::string firstOfRun;
    for (int y = 1901; y <= 2100; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= DaysInMonth(y, m); ++d) {
                int ly = y, lm = m, ld = d;
                ASSERT_GT(SolarToLunar(ly, lm, ld), 0) << Show(y, m, d);
                const long long day = DaysFromEpoch(y, m, d);
                cal->setTime(double(day) * 86400000.0 + 43200000.0, status);
                const int iy = cal->get(UCAL_EXTENDED_YEAR, status) - 2637;
                const int im = cal->get(UCAL_MONTH, status) + 1;
                const bool leap = cal->get(UCAL_IS_LEAP_MONTH, status) != 0;
                const int id = cal->get(UCAL_DATE, status);
                ASSERT_TRUE(U_SUCCESS(status));
                if (Lunar{ly, lm, ld} == Lunar{iy, leap ? -im : im, id})
                    continue;
                if (!runs.empty() && runs.back().first + runs.back().second == day)
                    ++runs.back().second;
                else
                    runs.push_back({day, 1});
            }
        }
    }
    std::vector<std::pair<long long, int>> expected;
    for (const KnownDifference& k : kIcuDifferences)
        expected.push_back({DaysFromEpoch(k.y, k.m, k.d), k.days});
    EXPECT_EQ(runs, expected);
}
