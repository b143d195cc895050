#pragma once
// The calendar colours new calendars start from.
class CCalendarColors;

extern CCalendarColors g_calendarColors;
extern CCalendarColors& g_defaultCalendarColors; // the same record
