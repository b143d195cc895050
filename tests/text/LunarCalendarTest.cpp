// The lunar calendar: every day 1901..2100 against the ICU Chinese calendar, the solar terms
// against a low-precision solar longitude (in Beijing local mean time before 1929, UTC+8 after), the fixed table rows, conversions at the edges,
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

// The stretches of days where the ICU calendar differs from our table (first day, number of
// days). Both reckon with Beijing local mean time before 1929 (ours at 116 degrees 23 minutes
// east, ICU's at 116 degrees 25 minutes, 8 seconds apart) and with UTC+8 from 1929; ICU's sun
// and moon are of lower precision. Each stretch begins at a new moon, or turns on a principal
// term, within minutes of midnight, where our ephemeris gives the date in the table. So the
// new moons near midnight UTC+8 of 1914, 1916 and 1920, which fall before midnight by Beijing's
// mean time, agree with ICU now.
struct KnownDifference {
    int y, m, d, days;
};
constexpr KnownDifference kIcuDifferences[] = {
    {1906, 4, 23, 30},   // new moon 23 Apr 23:51:58 Beijing mean time
    {1917, 3, 23, 59},   // 穀雨 21 Apr 00:03:02 Beijing mean time: the month from 23 Mar is the leap second month
    {1922, 6, 25, 59},   // 大暑 24 Jul 00:05:26 Beijing mean time: the month from 25 Jun is the leap fifth month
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

namespace {

// The sun's apparent longitude in degrees at a Julian ephemeris day, to about 0.01 degree
// (a quarter of an hour of the sun's motion): mean longitude, equation of centre, nutation
// and aberration.
double SunLongitude(double jde)
{
    const double kDeg = 3.14159265358979323846 / 180.0;
    const double t = (jde - 2451545.0) / 36525.0;
    const double l0 = 280.46646 + 36000.76983 * t + 0.0003032 * t * t;
    const double m = (357.52911 + 35999.05029 * t - 0.0001537 * t * t) * kDeg;
    const double c = (1.914602 - 0.004817 * t - 0.000014 * t * t) * std::sin(m)
                     + (0.019993 - 0.000101 * t) * std::sin(2 * m) + 0.000289 * std::sin(3 * m);
    const double omega = (125.04 - 1934.136 * t) * kDeg;
    return std::fmod(l0 + c - 0.00569 - 0.00478 * std::sin(omega) + 3600.0, 360.0);
}

// Terrestrial minus universal time in seconds, interpolated between round years.
double DeltaT(int year)
{
    static constexpr int kYears[] = {1900, 1920, 1940, 1960, 1980, 2000, 2020, 2050, 2100};
    static constexpr double kSeconds[] = {-3, 21, 24, 33, 51, 64, 69, 93, 203};
    for (int i = 1; i < 9; ++i)
        if (year <= kYears[i])
            return kSeconds[i - 1]
                   + (kSeconds[i] - kSeconds[i - 1]) * (year - kYears[i - 1]) / (kYears[i] - kYears[i - 1]);
    return kSeconds[8];
}

} // namespace

// Each term's day in the table is the day (Beijing local mean time before 1929, UTC+8 from
// then) of the moment the low-precision sun reaches
// the term's longitude; within half an hour of midnight either neighbouring day is accepted.
TEST(LunarCalendar, SolarTermDaysFollowTheSunsLongitudeInTheAlmanacsTime)
{
    int nearMidnight = 0;
    for (int y = 1901; y <= 2100; ++y) {
        for (int term = 0; term < 24; ++term) {
            const int month = term / 2 + 1;
            const double lon = std::fmod(285.0 + 15.0 * term, 360.0);
            // Julian day (UT) of noon UTC on the 1st of the month, then Newton steps.
            const double jdFirst = 2440587.5 + double(DaysFromEpoch(y, month, 1)) + 0.5;
            const double dt = DeltaT(y) / 86400.0;
            double jde = jdFirst + 14.0 + dt;
            for (int i = 0; i < 20; ++i)
                jde += std::remainder(lon - SunLongitude(jde), 360.0) / 360.0 * 365.2422;
            // Days from the epoch in the almanac's time: Beijing local mean time before 1929.
            const double zone = y < 1929 ? (116.0 + 23.0 / 60.0) / 360.0 : 8.0 / 24.0;
            const double localDays = jde - dt - 2440587.5 + zone;
            const long long dayNumber = (long long)std::floor(localDays);
            const double minutesFromMidnight = (localDays - std::floor(localDays)) * 1440.0;
            const int computed = int(dayNumber - DaysFromEpoch(y, month, 1)) + 1;
            const int tabled = SolarTermDays(y, month)[term % 2];
            const std::string where = std::to_string(y) + " " + std::to_string(month) + " "
                                      + std::to_string(term % 2 + 1);
            if (minutesFromMidnight > 30.0 && minutesFromMidnight < 1410.0) {
                EXPECT_EQ(tabled, computed) << where;
            } else {
                ++nearMidnight;
                const int other = minutesFromMidnight <= 30.0 ? computed - 1 : computed + 1;
                EXPECT_TRUE(tabled == computed || tabled == other) << where << " " << tabled;
            }
        }
    }
    // The check is strict for nearly every term.
    EXPECT_LT(nearMidnight, 4800 / 20);
}

TEST(LunarCalendar, TableRowsOfFixedYears)
{
    struct Row {
        int year, newYearDay, leap, longMonths;
    };
    for (const Row& r : {Row{1899, 40, 0, 0x0AD5}, Row{1900, 30, 8, 0x16D2}, Row{1901, 49, 0, 0x0752},
                         Row{2000, 35, 0, 0x0693}, Row{2013, 40, 0, 0x0AB5}, Row{2014, 30, 9, 0x15AA},
                         Row{2020, 24, 4, 0x152E}, Row{2100, 39, 0, 0x04AB}}) {
        const LunarYearRecord& rec = kLunarYearTable[r.year - kLunarTableFirstYear];
        EXPECT_EQ(rec.nNewYearDay, r.newYearDay) << r.year;
        EXPECT_EQ(rec.nLeapMonth, r.leap) << r.year;
        EXPECT_EQ(rec.nLongMonths, r.longMonths) << r.year;
    }
    const std::uint32_t terms1900[24] = {6, 20, 4, 19, 6, 21, 5, 20, 6, 21, 6, 22,
                                         7, 23, 8, 23, 8, 23, 9, 24, 8, 23, 7, 22};
    const std::uint32_t terms2013[24] = {5, 20, 4, 18, 5, 20, 4, 20, 5, 21, 5, 21,
                                         7, 22, 7, 23, 7, 23, 8, 23, 7, 22, 7, 22};
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(kSolarTermTable[1900 - kLunarTableFirstYear][i], terms1900[i]) << i;
        EXPECT_EQ(kSolarTermTable[2013 - kLunarTableFirstYear][i], terms2013[i]) << i;
    }
    // Every year's months add up to the distance between its new year and the next one.
    for (int y = 1899; y < 2100; ++y) {
        const LunarYearRecord& rec = kLunarYearTable[y - kLunarTableFirstYear];
        const LunarYearRecord& next = kLunarYearTable[y + 1 - kLunarTableFirstYear];
        const int months = rec.nLeapMonth ? 13 : 12;
        int length = 0;
        for (int k = 0; k < months; ++k)
            length += (rec.nLongMonths >> k) & 1 ? 30 : 29;
        EXPECT_EQ(rec.nLongMonths >> months, 0) << y;
        EXPECT_EQ(DaysFromEpoch(y, 1, 1) + rec.nNewYearDay + length,
                  DaysFromEpoch(y + 1, 1, 1) + next.nNewYearDay) << y;
    }
}

TEST(LunarCalendar, ConversionsAtTheEdgesOfTheTable)
{
    struct Case {
        int y, m, d;
        int ly, lm, ld;  // lunar date; ly 0 when the conversion fails
    };
    for (const Case& c : {Case{1900, 1, 1, 1899, 12, 1}, Case{1900, 1, 31, 1900, 1, 1},
                          Case{2014, 10, 24, 2014, -9, 1}, Case{2013, 2, 10, 2013, 1, 1},
                          Case{2100, 12, 31, 2100, 12, 1}, Case{2033, 12, 22, 2033, -11, 1},
                          Case{2101, 1, 1, 0, 0, 0}, Case{1899, 6, 1, 0, 0, 0},
                          Case{2013, 0, 1, 0, 0, 0}, Case{2013, 13, 1, 0, 0, 0},
                          Case{2013, 5, 0, 0, 0, 0}, Case{2013, 5, 32, 0, 0, 0},
                          Case{2013, 2, 29, 0, 0, 0}, Case{-5, 1, 1, 0, 0, 0}}) {
        int y = c.y, m = c.m, d = c.d;
        const int length = SolarToLunar(y, m, d);
        const std::string where = Show(c.y, c.m, c.d);
        if (c.ly == 0) {
            EXPECT_EQ(length, 0) << where;
            EXPECT_EQ(Show(y, m, d), where) << "a failed conversion leaves the date alone";
            continue;
        }
        EXPECT_EQ(Show(y, m, d), Show(c.ly, c.lm, c.ld)) << where;
        if (y == 1899) {
            // The 1899 record only serves January 1900; its months are not converted back.
            EXPECT_EQ(length, 30);
            EXPECT_EQ(LunarToSolar(y, m, d), -1);
            continue;
        }
        EXPECT_EQ(length, LunarMonthDays(y, m)) << where;
        // And back.
        ASSERT_EQ(LunarToSolar(y, m, d), 0) << where;
        EXPECT_EQ(Show(y, m, d), where);
    }
}

TEST(LunarCalendar, LunarToSolarAcceptsDayZeroAndDaysPastTheMonth)
{
    struct Case {
        int ly, lm, ld, y, m, d, result;
    };
    for (const Case& c : {Case{2013, 1, 0, 2013, 2, 9, 0}, Case{2013, 1, 1, 2013, 2, 10, 0},
                          Case{2013, 1, 30, 2013, 3, 11, 0},  // month 1 of 2013 has 29 days
                          Case{2014, -9, 1, 2014, 10, 24, 0}, Case{2100, 12, 40, 2101, 2, 8, 0},
                          Case{2013, -4, 1, 0, 0, 0, -1}, Case{2013, 13, 1, 0, 0, 0, -1},
                          Case{2013, 0, 1, 0, 0, 0, -1}, Case{2013, 1, -1, 0, 0, 0, -1},
                          Case{1899, 12, 1, 0, 0, 0, -1}, Case{2101, 1, 1, 0, 0, 0, -1}}) {
        int y = c.ly, m = c.lm, d = c.ld;
        EXPECT_EQ(LunarToSolar(y, m, d), c.result) << Show(c.ly, c.lm, c.ld);
        if (c.result == 0)
            EXPECT_EQ(Show(y, m, d), Show(c.y, c.m, c.d)) << Show(c.ly, c.lm, c.ld);
        else
            EXPECT_EQ(Show(y, m, d), Show(c.ly, c.lm, c.ld));
    }
    // A huge day count runs on without overflowing or taking long.
    int y = 2000, m = 1, d = 2'000'000'000;
    EXPECT_EQ(LunarToSolar(y, m, d), 0);
    const long long expected = DaysFromEpoch(2000, 2, 5) - 1 + 2'000'000'000LL;
    EXPECT_EQ(DaysFromEpoch(y, m, d), expected);
}

TEST(LunarCalendar, LeapMonthsAndMonthSequence)
{
    EXPECT_EQ(LunarLeapMonth(1900), 8);
    EXPECT_EQ(LunarLeapMonth(2013), 0);
    EXPECT_EQ(LunarLeapMonth(2014), 9);
    EXPECT_EQ(LunarLeapMonth(1899), -1);
    EXPECT_EQ(LunarLeapMonth(2101), -1);
    EXPECT_EQ(LunarYearIndex(1900), 1);
    EXPECT_EQ(LunarYearIndex(2100), 201);
    EXPECT_EQ(LunarYearIndex(1899), -1);
    EXPECT_TRUE(IsLunarYearInRange(1900));
    EXPECT_FALSE(IsLunarYearInRange(2101));

    // 1900: 8, leap 8, 9; 12 runs into the next year.
    std::vector<int> seq;
    int y = 1900, m = 7;
    for (int i = 0; i < 7; ++i) {
        ASSERT_GT(NextLunarMonth(y, m), 0);
        seq.push_back(y * 100 + m);
    }
    EXPECT_EQ(seq, (std::vector<int>{190008, 1900 * 100 - 8, 190009, 190010, 190011, 190012, 190101}));
    int badY = 2013, badM = -4;
    EXPECT_EQ(NextLunarMonth(badY, badM), 0);
    EXPECT_EQ(badM, -4);
    int lastY = 2100, lastM = 12;
    EXPECT_EQ(NextLunarMonth(lastY, lastM), 0);
    EXPECT_EQ(lastY, 2100);

    EXPECT_EQ(LunarMonthDays(1900, -8), 29 + ((0x16D2 >> 8) & 1));
    EXPECT_EQ(LunarMonthDays(1900, -7), 0);
    EXPECT_EQ(LunarMonthDays(2013, 0), 0);
    EXPECT_EQ(LunarMonthDays(2013, 13), 0);
    EXPECT_EQ(LunarMonthDays(2101, 1), 0);
    // The months chain from 1900 to 2100: each month's first day converts to a Gregorian date
    // and back, and the next month begins its length later.
    int cy = 1900, cm = 1, count = 1;
    long long previousStart = 0;
    int previousLength = 0;
    for (;;) {
        const int length = LunarMonthDays(cy, cm);
        ASSERT_TRUE(length == 29 || length == 30) << Show(cy, cm, 1);
        int gy = cy, gm = cm, gd = 1;
        ASSERT_EQ(LunarToSolar(gy, gm, gd), 0) << Show(cy, cm, 1);
        const long long start = DaysFromEpoch(gy, gm, gd);
        if (previousLength != 0)
            ASSERT_EQ(start, previousStart + previousLength) << Show(cy, cm, 1);
        int by = gy, bm = gm, bd = gd;
        ASSERT_EQ(SolarToLunar(by, bm, bd), length) << Show(gy, gm, gd);
        ASSERT_EQ(Show(by, bm, bd), Show(cy, cm, 1));
        previousStart = start;
        previousLength = length;
        if (NextLunarMonth(cy, cm) == 0)
            break;
        ++count;
    }
    EXPECT_EQ(Show(cy, cm, 0), Show(2100, 12, 0));
    EXPECT_EQ(count, 201 * 12 + 74);  // 74 leap months from 1900 to 2100
}

TEST(LunarCalendar, HolidaysOf2013)
{
    const std::array<ResolvedHoliday, kHolidayCount> h = ComputeHolidays(2013);
    struct Expect {
        int record, month, day;
    };
    for (const Expect& e : {Expect{0, 1, 1}, Expect{2, 2, 9}, Expect{3, 2, 10}, Expect{4, 2, 28},
                            Expect{6, 4, 4}, Expect{7, 5, 12}, Expect{8, 6, 12}, Expect{9, 8, 13},
                            Expect{11, 9, 19}, Expect{16, 12, 25}}) {
        EXPECT_EQ(h[e.record].nMonth, e.month) << e.record;
        EXPECT_EQ(h[e.record].nDay, e.day) << e.record;
    }
    for (int i = 17; i < kHolidayCount; ++i) {
        EXPECT_EQ(kHolidayTable[i].nMonth, 0);
        EXPECT_EQ(h[i].nMonth, 0);
    }
    // Outside the lunar table only the Gregorian holidays resolve.
    const std::array<ResolvedHoliday, kHolidayCount> far = ComputeHolidays(2200);
    EXPECT_EQ(far[0].nMonth, 1);
    EXPECT_EQ(far[3].nMonth, 0);
    EXPECT_EQ(far[6].nMonth, 0);
    EXPECT_EQ(far[7].nDay, 11);  // 11 May 2200 is the second Sunday
    // Nothing for a year before the Gregorian calendar's first.
    for (const ResolvedHoliday& r : ComputeHolidays(0))
        EXPECT_EQ(r.nMonth, 0);
}

namespace {

std::u16string Name(const CLunarMonth& lm, int day)
{
    return lm.m_cells[day].name;
}

} // namespace

TEST(LunarCalendar, MonthModelOfFebruary2013)
{
    CLunarMonth lm(2013, 2, 1);
    lm.FillMonth(2013, 2);
    EXPECT_EQ(Name(lm, 0), u"");
    EXPECT_EQ(Name(lm, 1), u"廿一");         // 1 Feb 2013 is lunar 12-21
    EXPECT_EQ(Name(lm, 4), u"立春");         // a solar term over the lunar day
    EXPECT_EQ(lm.m_cells[4].nNamesWritten, 2);
    EXPECT_EQ(Name(lm, 9), u"除夕");
    EXPECT_EQ(Name(lm, 10), u"春節");        // lunar new year: month name replaced by the holiday
    EXPECT_EQ(Name(lm, 11), u"初二");
    EXPECT_EQ(Name(lm, 14), u"情人節");
    EXPECT_EQ(Name(lm, 18), u"雨水");
    EXPECT_EQ(Name(lm, 28), u"和平紀念日");
    for (int d = 1; d <= 28; ++d) {
        const bool off = d == 9 || d == 10 || d == 11 || d == 12 || d == 28;
        EXPECT_EQ(lm.m_cells[d].bDayOff, off ? 1 : 0) << d;
    }
    for (int d = 29; d < 32; ++d)
        EXPECT_EQ(lm.m_cells[d].nNamesWritten, 0) << d;
}

TEST(LunarCalendar, MonthModelCases)
{
    CLunarMonth lm;
    // March 2014 begins on lunar 2-1: cell 1 shows the month's name.
    lm.FillMonth(2014, 3);
    EXPECT_EQ(Name(lm, 1), u"二月");
    // The leap ninth month of 2014 begins on 24 October.
    lm.FillMonth(2014, 10);
    EXPECT_EQ(Name(lm, 24), u"閏九");
    EXPECT_EQ(Name(lm, 26), u"初三");
    // The leap eleventh month of 2033 has a name.
    lm.FillMonth(2033, 12);
    EXPECT_EQ(Name(lm, 22), u"閏十一");
    // The lunar new year of 2006 is 29 January: three days off run to 31 January, not beyond.
    lm.FillMonth(2006, 1);
    EXPECT_EQ(Name(lm, 29), u"春節");
    EXPECT_EQ(lm.m_cells[30].bDayOff, 1);
    EXPECT_EQ(lm.m_cells[31].bDayOff, 1);
    lm.FillMonth(2006, 2);
    EXPECT_EQ(lm.m_cells[1].bDayOff, 0);
    // A Spring Festival on 30 January (1968): its third day off is 1 February, marked when
    // February is filled; the 2nd is a working day again.
    lm.FillMonth(1968, 1);
    EXPECT_EQ(Name(lm, 29), u"除夕");
    EXPECT_EQ(Name(lm, 30), u"春節");
    for (int d = 28; d <= 31; ++d)
        EXPECT_EQ(lm.m_cells[d].bDayOff, d >= 29 ? 1 : 0) << d;
    lm.FillMonth(1968, 2);
    EXPECT_EQ(lm.m_cells[1].bDayOff, 1);
    EXPECT_EQ(lm.m_cells[2].bDayOff, 0);
    // The peace memorial day is marked from 1997 on.
    lm.FillMonth(1996, 2);
    EXPECT_NE(Name(lm, 28), u"和平紀念日");
    EXPECT_EQ(lm.m_cells[28].bDayOff, 0);
    lm.FillMonth(1997, 2);
    EXPECT_EQ(Name(lm, 28), u"和平紀念日");
    // Holidays are kept from 1912; 1911 has lunar names and terms only.
    lm.FillMonth(1911, 10);
    EXPECT_NE(Name(lm, 10), u"國慶日");
    // December 2100 is the last month filled; the months outside stay empty.
    lm.FillMonth(2100, 12);
    for (int d = 1; d <= 31; ++d)
        EXPECT_EQ(lm.m_cells[d].nNamesWritten > 0, true) << d;
    for (const auto& [y, m] : {std::pair{2101, 1}, std::pair{1899, 12}, std::pair{2013, 0},
                               std::pair{2013, 13}}) {
        lm.FillMonth(y, m);
        for (const LunarDayCell& c : lm.m_cells) {
            EXPECT_EQ(c.nNamesWritten, 0) << y << " " << m;
            EXPECT_EQ(c.bDayOff, 0);
        }
    }
    // Filling a month twice gives the same cells: nothing carries over from the last call.
    CLunarMonth a, b;
    a.FillMonth(2013, 5);
    b.FillMonth(2013, 4);
    b.FillMonth(2013, 5);
    for (int d = 0; d < 32; ++d) {
        EXPECT_EQ(std::u16string(a.m_cells[d].name), std::u16string(b.m_cells[d].name)) << d;
        EXPECT_EQ(a.m_cells[d].nNamesWritten, b.m_cells[d].nNamesWritten) << d;
        EXPECT_EQ(a.m_cells[d].bDayOff, b.m_cells[d].bDayOff) << d;
    }
    EXPECT_EQ(Name(a, 12), u"母親節");
}

TEST(LunarCalendar, GregorianHelpers)
{
    struct Case {
        int y, m, days;
    };
    for (const Case& c : {Case{2000, 2, 29}, Case{1900, 2, 28}, Case{2013, 2, 28}, Case{2012, 2, 29},
                          Case{2013, 1, 31}, Case{2013, 4, 30}, Case{2013, 12, 31},
                          Case{2013, 0, 0}, Case{2013, 13, 0}, Case{0, 1, 0}, Case{-4, 2, 0}})
        EXPECT_EQ(DaysInMonth(c.y, c.m), c.days) << c.y << " " << c.m;
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_TRUE(IsLeapYear(2012));
    // Weekdays of 1 January against a day count (1970-01-01 was a Thursday).
    for (int y = 1601; y <= 2400; ++y) {
        const long long w = ((DaysFromEpoch(y, 1, 1) + 4) % 7 + 7) % 7;
        ASSERT_EQ(CLunarMonth::WeekdayOfJanFirst(y), w) << y;
    }
    CLunarMonth lm(2013, 5, 1);
    EXPECT_EQ(lm.FirstWeekdayOfMonth(2013, 5), 3);  // Wednesday
    EXPECT_EQ(lm.FirstWeekdayOfMonth(2013, 13), 0);
    CLunarMonth def;
    EXPECT_EQ(def.m_nYear, 1997);
    EXPECT_EQ(def.m_nJanFirstWeekday, 3);
}

TEST(LunarCalendar, SexagenaryYearNames)
{
    struct Case {
        int year;
        std::u16string name;
    };
    for (const Case& c : {Case{2013, u"癸巳"}, Case{2014, u"甲午"}, Case{4, u"甲子"}, Case{3, u"癸亥"},
                          Case{0, u"庚申"}, Case{1984, u"甲子"}, Case{1900, u"庚子"}, Case{-1, u""}})
        EXPECT_EQ(SexagenaryYearName(c.year).toStdU16String(), c.name) << c.year;
}

TEST(LunarCalendar, NameTables)
{
    EXPECT_EQ(std::u16string(SolarTermName(0)), u"小寒");
    EXPECT_EQ(std::u16string(SolarTermName(23)), u"冬至");
    EXPECT_EQ(std::u16string(SolarTermName(24)), u"");
    EXPECT_EQ(std::u16string(LunarDayName(1)), u"");
    EXPECT_EQ(std::u16string(LunarDayName(2)), u"初二");
    EXPECT_EQ(std::u16string(LunarDayName(30)), u"三十");
    EXPECT_EQ(std::u16string(LunarDayName(31)), u"");
    EXPECT_EQ(std::u16string(LunarMonthName(12)), u"十二月");
    EXPECT_EQ(std::u16string(LunarMonthName(-2)), u"閏二");
    EXPECT_EQ(std::u16string(LunarMonthName(0)), u"");
    EXPECT_EQ(std::u16string(LunarMonthName(13)), u"");
}
