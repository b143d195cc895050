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

// ---- the calendar properties dialog (1545 "月曆屬性") ----
constexpr UINT IDD_CALENDAR_STYLE = 1545;
constexpr UINT IDC_CALSTYLE_DYNAMICROW = 1059;
constexpr UINT IDC_CALSTYLE_WEEK = 1039;
constexpr UINT IDC_CALSTYLE_MONTH = 1040;
constexpr UINT IDC_CALSTYLE_LUNAR = 1038;
constexpr UINT IDC_CALSTYLE_PLANNER = 1043;
constexpr UINT IDC_CALSTYLE_WEEKDAY_LABELS = 1057;
constexpr UINT IDC_CALSTYLE_LUNAR_NORMAL = 1060;
constexpr UINT IDC_CALSTYLE_LUNAR_SMALL = 1066;
constexpr UINT IDC_CALSTYLE_GRID_NONE = 1062;
constexpr UINT IDC_CALSTYLE_GRID_ALL = 1067;
constexpr UINT IDC_CALSTYLE_GRID_VERTICAL = 1063;
constexpr UINT IDC_CALSTYLE_GRID_HORIZONTAL = 1064;
constexpr UINT IDC_CALSTYLE_GRID_BOTH = 1068;
constexpr UINT IDC_CALSTYLE_GRID_GROUP = 1069;
constexpr UINT IDC_CALSTYLE_FACE = 1009;
constexpr UINT IDC_CALSTYLE_SIZE = 1010;
constexpr UINT IDC_CALSTYLE_FACE_GROUP = 1072;
constexpr UINT IDC_CALSTYLE_BOLD = 1015;
constexpr UINT IDC_CALSTYLE_ITALIC = 1017;
constexpr UINT IDC_CALSTYLE_UNDERLINE = 1020;
constexpr UINT IDC_CALSTYLE_EFFECT_GROUP = 1070;
constexpr UINT IDC_CALSTYLE_COLOR_TARGET = 1044;
constexpr UINT IDC_CALSTYLE_COLOR_GROUP = 1071;
constexpr UINT IDC_CALSTYLE_COLOR = 1299;
constexpr UINT IDC_CALSTYLE_PALETTE = 1014;
constexpr UINT IDC_CALSTYLE_PREVIEW = 1041;
constexpr UINT IDC_CALSTYLE_YEAR_MONTH = 1037;

// ---- the planner dialog (1546 "計畫型月曆") ----
constexpr UINT IDD_PLANNER = 1546;
constexpr UINT IDC_PLANNER_TEXT = 1002;
constexpr UINT IDC_PLANNER_PREVIEW = 1038;
constexpr UINT IDC_PLANNER_LEFT = 1004;
constexpr UINT IDC_PLANNER_HCENTER = 1016;
constexpr UINT IDC_PLANNER_RIGHT = 1008;
constexpr UINT IDC_PLANNER_TOP = 1018;
constexpr UINT IDC_PLANNER_VCENTER = 1011;
constexpr UINT IDC_PLANNER_BOTTOM = 1012;
constexpr UINT IDC_PLANNER_HGROUP = 1075;
constexpr UINT IDC_PLANNER_VGROUP = 1076;
constexpr UINT IDC_PLANNER_BOLD = 1015;
constexpr UINT IDC_PLANNER_ITALIC = 1017;
constexpr UINT IDC_PLANNER_UNDERLINE = 1020;
constexpr UINT IDC_PLANNER_STRIKEOUT = 1021;
constexpr UINT IDC_PLANNER_EFFECT_GROUP = 1106;
constexpr UINT IDC_PLANNER_FACE = 1009;
constexpr UINT IDC_PLANNER_SIZE = 1010;
constexpr UINT IDC_PLANNER_FACE_GROUP = 1107;
constexpr UINT IDC_PLANNER_COLOR_GROUP = 1108;
constexpr UINT IDC_PLANNER_TEXT_COLOR = 1299;
constexpr UINT IDC_PLANNER_BACK_COLOR = 1301;
constexpr UINT IDC_PLANNER_CLEAR_DAY = 1053;
constexpr UINT IDC_PLANNER_CLEAR_MONTH = 1052;
constexpr UINT IDC_PLANNER_YEAR_MONTH = 1037;
constexpr UINT IDC_PLANNER_CALENDAR = 1065;
constexpr UINT IDC_PLANNER_DAY_NUMBER = 1026;
constexpr UINT IDC_PLANNER_PALETTE = 1014;
constexpr UINT IDC_PLANNER_PALETTE2 = 1269;
constexpr UINT IDC_PLANNER_PALETTE3 = 1270;

// "計畫型月曆": the month preview with the day's text under it; on the right the two alignments,
// the font effects, the face and size, the text and background colour buttons, the clear,
// change-year-and-month and calendar-properties buttons; hidden carriers; OK and Cancel.
const DialogTemplate& PlannerDialogTemplate();

// "月曆": the year box with its spin bar in the group "年份", the twelve months in the group
// "起始月份", the hidden yearly check box, the three Saturday radios in the group "星期六", and the
// hidden OK and Cancel placeholders.
const DialogTemplate& CalendarYearMonthDialogTemplate();

// "月曆屬性": the month preview with the row and lunar options below it, and on the right the
// font face, font effects, colour target with its colour button, grid lines, weekday labels
// and the change-year-and-month placeholder; OK and Cancel placeholders.
const DialogTemplate& CalendarStyleDialogTemplate();

// Registers the templates above (again: replaced).
void RegisterCalendarDialogs();
