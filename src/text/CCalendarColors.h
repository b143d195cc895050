#pragma once
// The four colours of a calendar, in stored order: holiday (Sundays, days off), Saturday,
// day, month caption.
#include "framework/core/WinTypes.h"

class CCalendarColors {
public:
    // Red, navy, black, black.
    constexpr CCalendarColors() = default;

    COLORREF GetHolidayColor() const { return m_crHoliday; }
    COLORREF GetSaturdayColor() const { return m_crSaturday; }
    COLORREF GetDayColor() const { return m_crDay; }
    COLORREF GetMonthColor() const { return m_crMonth; }
    void SetHolidayColor(COLORREF cr) { m_crHoliday = cr; }
    void SetSaturdayColor(COLORREF cr) { m_crSaturday = cr; }
    void SetDayColor(COLORREF cr) { m_crDay = cr; }

    COLORREF m_crHoliday = RGB(255, 0, 0);
    COLORREF m_crSaturday = RGB(0, 0, 128);
    COLORREF m_crDay = RGB(0, 0, 0);
    COLORREF m_crMonth = RGB(0, 0, 0);
};
