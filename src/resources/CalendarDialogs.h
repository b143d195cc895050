#pragma once
// Dialog template of the year-and-month dialog (142 "月曆").
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_CALENDAR_YEAR_MONTH = 142;

// Control ids of template 142.
constexpr UINT IDC_CALYM_MONTHS = 1009;
constexpr UINT IDC_CALYM_YEAR = 1007;
constexpr UINT IDC_CALYM_SPIN = 1029;
constexpr UINT IDC_CALYM_YEARLY = 1027;
constexpr UINT IDC_CALYM_SATURDAY_GROUP = 1211;
constexpr UINT IDC_CALYM_SATURDAY_NORMAL = 1212;
constexpr UINT IDC_CALYM_SATURDAY_ALTERNATE = 1213;
constexpr UINT IDC_CALYM_SATURDAY_OFF = 1214;
constexpr UINT IDC_CALYM_YEAR_GROUP = 1063;
constexpr UINT IDC_CALYM_MONTH_GROUP = 1064;

// "月曆": the year box with its spin bar in the group "年份", the twelve months in the group
// "起始月份", the hidden yearly check box, the three Saturday radios in the group "星期六", and the
// hidden OK and Cancel placeholders.
const DialogTemplate& CalendarYearMonthDialogTemplate();

// Registers the template above (again: replaced).
void RegisterCalendarDialogs();
