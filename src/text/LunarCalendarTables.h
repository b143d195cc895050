#pragma once
// The built-in lunar calendar tables for 1899 to 2100 (index year - 1899), made by
// scripts/make-lunar-tables.py into LunarCalendarTables.cpp.
#include <cstdint>

struct LunarYearRecord {
    std::uint8_t nNewYearDay;    // day of the Gregorian year of the lunar new year, 1 January = 0
    std::uint8_t nLeapMonth;     // the month followed by the leap month, 0 for none
    std::uint16_t nLongMonths;   // bit k - 1: the k-th month in calendar order has 30 days
};
static_assert(sizeof(LunarYearRecord) == 4);

constexpr int kLunarTableFirstYear = 1899;
constexpr int kLunarTableYears = 202;
extern const LunarYearRecord kLunarYearTable[kLunarTableYears];
// For each month the day of its first and of its second solar term, January's pair first.
extern const std::uint32_t kSolarTermTable[kLunarTableYears][24];
