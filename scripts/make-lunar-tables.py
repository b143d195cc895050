#!/usr/bin/python3
"""Writes src/text/LunarCalendarTables.cpp: the lunar year table and the solar term table
for the years 1899 to 2100, computed with PyEphem for the time the almanacs of each year used:
Beijing local mean time (116 degrees 23 minutes east, UTC+7:45:32) before 1929, China
standard time (UTC+8) from 1929 on.

Rules: a lunar month begins on the day (in that time) of a new moon; the month holding the winter
solstice is the eleventh; when eleventh months of two years in a row are 13 months apart,
the first month after the first of them without a principal term (a solar longitude that is
a multiple of 30 degrees) is a leap month and takes the number of the month before it.

  make-lunar-tables.py            rewrites the source
  make-lunar-tables.py --verify   checks that the committed source is what the script writes
"""
import datetime
import math
import os
import sys

import ephem

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, 'src', 'text', 'LunarCalendarTables.cpp')
FIRST, LAST = 1899, 2100
TZ = 8.0 / 24.0
# Beijing's local mean time: its longitude, 116 degrees 23 minutes east, as a fraction of a day.
TZ_BEIJING_MEAN = (116.0 + 23.0 / 60.0) / 360.0
STANDARD_TIME_FROM = datetime.date(1929, 1, 1)


def sun_longitude(d):
    s = ephem.Sun(d)
    ecl = ephem.Ecliptic(ephem.Equatorial(s.g_ra, s.g_dec, epoch=d), epoch=d)
    return math.degrees(ecl.lon) % 360.0


def term_moment(year, lon):
    """The moment (ephem date, UT) when the sun reaches the longitude in the Gregorian year."""
    # Rough day from the mean motion: 0 degrees near 20 March.
    day0 = ephem.Date(datetime.date(year, 3, 20)) + ((lon % 360.0) / 360.0) * 365.2422
    if (lon % 360.0) >= 285.0:
        day0 -= 365.2422  # 小寒 and 大寒 fall in January of the same year
    d = day0
    for _ in range(50):
        diff = (lon - sun_longitude(d) + 180.0) % 360.0 - 180.0
        step = diff / 360.0 * 365.2422
        d += step
        if abs(step) < 1e-7:
            break
    return ephem.Date(d)


def local_date(d):
    """The calendar date of an ephem moment in the time of its year's almanac: UTC+8 from 1929,
    Beijing local mean time before."""
    standard = (ephem.Date(d + TZ)).datetime().date()
    if standard >= STANDARD_TIME_FROM:
        return standard
    return (ephem.Date(d + TZ_BEIJING_MEAN)).datetime().date()


def new_moons(start, end):
    out = []
    d = ephem.previous_new_moon(ephem.Date(start))
    while True:
        ld = local_date(d)
        if ld > end:
            break
        out.append(ld)
        d = ephem.next_new_moon(ephem.Date(d + 1))
    return out


def solstice_date(year):
    return local_date(term_moment(year, 270.0))


def principal_term_dates(start, end):
    dates = []
    for y in range(start.year, end.year + 1):
        for lon in range(0, 360, 30):
            ld = local_date(term_moment(y, float(lon)))
            if start <= ld <= end:
                dates.append(ld)
    return sorted(dates)


def lunar_months():
    """(first day, month number, leap) for every lunar month from late 1897 to early 2102."""
    moons = new_moons(datetime.date(FIRST - 2, 11, 1), datetime.date(LAST + 2, 3, 1))
    zq = principal_term_dates(datetime.date(FIRST - 2, 10, 1), datetime.date(LAST + 2, 3, 1))
    months = []
    for y in range(FIRST - 2, LAST + 1):
        ws1, ws2 = solstice_date(y), solstice_date(y + 1)
        a = max(i for i, m in enumerate(moons) if m <= ws1)
        b = max(i for i, m in enumerate(moons) if m <= ws2)
        leap_pos = None
        if b - a == 13:
            for i in range(a + 1, b):
                if not any(moons[i] <= z < moons[i + 1] for z in zq):
                    leap_pos = i
                    break
            assert leap_pos is not None
        number = 11
        for i in range(a, b):
            if i == leap_pos:
                months.append((moons[i], number, True))
            else:
                if i != a:
                    number = number % 12 + 1
                months.append((moons[i], number, False))
    months.append((moons[b], 11, False))
    return months, moons


def year_rows(months):
    rows = []
    starts = [i for i, (d, n, leap) in enumerate(months) if n == 1 and not leap]
    for y in range(FIRST, LAST + 1):
        i = next(i for i in starts if months[i][0].year == y)
        j = next(k for k in starts if k > i)
        new_year = months[i][0]
        leap = 0
        bits = 0
        for k in range(i, j):
            length = (months[k + 1][0] - months[k][0]).days
            assert length in (29, 30)
            if length == 30:
                bits |= 1 << (k - i)
            if months[k][2]:
                leap = months[k][1]
        assert j - i in (12, 13) and (leap != 0) == (j - i == 13)
        rows.append((y, (new_year - datetime.date(y, 1, 1)).days, leap, bits))
    return rows


def term_rows():
    rows = []
    for y in range(FIRST, LAST + 1):
        days = []
        for m in range(12):
            for half in range(2):
                lon = (285.0 + 30.0 * m + 15.0 * half) % 360.0
                ld = local_date(term_moment(y, lon))
                assert ld.year == y and ld.month == m + 1, (y, m, half, ld)
                days.append(ld.day)
        rows.append((y, days))
    return rows


def render():
    months, _ = lunar_months()
    lines = [
        '// Made by scripts/make-lunar-tables.py; do not edit by hand, run the script again.',
        '// New moons and solar terms computed with PyEphem: before 1929 for Beijing local mean',
        '// time (116 degrees 23 minutes east), from 1929 for China standard time (UTC+8).',
        '#include "text/LunarCalendarTables.h"',
        '',
        '// Per lunar year 1899..2100 (index year - 1899): day of the Gregorian year of its first',
        '// day (1 January = 0), the month followed by the leap month (0 none), the long months',
        '// (bit k - 1 for the k-th month in calendar order, 30 days).',
        'const LunarYearRecord kLunarYearTable[kLunarTableYears] = {',
    ]
    for y, doy, leap, bits in year_rows(months):
        lines.append('    {%d, %d, 0x%04X}, // %d' % (doy, leap, bits, y))
    lines += [
        '};',
        '',
        '// Per Gregorian year 1899..2100: the days of month of the two solar terms of each month.',
        'const std::uint32_t kSolarTermTable[kLunarTableYears][24] = {',
    ]
    for y, days in term_rows():
        lines.append('    {' + ', '.join(str(d) for d in days) + '}, // %d' % y)
    lines += ['};', '']
    return '\n'.join(lines)


def main():
    text = render()
    if '--verify' in sys.argv[1:]:
        with open(OUT, encoding='utf-8') as f:
            if f.read() != text:
                print('make-lunar-tables: %s differs from what the script writes' % OUT)
                return 1
        return 0
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write(text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
