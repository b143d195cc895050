#pragma once
// Dialog templates of the table (197 "設定表格") and timetable (200 "設定課表") dialogs, which
// share their layout and control ids, and of the subject editor (203 "修改科目(細項)").
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_TABLE = 197;
constexpr UINT IDD_TIMETABLE = 200;
constexpr UINT IDD_CLASS_SET = 203;

// Control ids of templates 197 and 200.
constexpr UINT IDC_TABLE_PREVIEW = 1105;
constexpr UINT IDC_TABLE_PREVIEW_AREA = 1115;
constexpr UINT IDC_TABLE_TEXT = 1116;
constexpr UINT IDC_TABLE_COLS = 1120;
constexpr UINT IDC_TABLE_COLS_SPIN = 1119;
constexpr UINT IDC_TABLE_ROWS = 1121;
constexpr UINT IDC_TABLE_ROWS_SPIN = 1122;
constexpr UINT IDC_TABLE_GRID_FIRST = 1123;   // 1123 to 1127: grid styles 0 to 4
constexpr UINT IDC_TABLE_GRID_LAST = 1127;
constexpr UINT IDC_TABLE_GRADE = 1130;
constexpr UINT IDC_TABLE_SUBJECT = 1094;
constexpr UINT IDC_TABLE_EDIT_SUBJECTS = 1011;
constexpr UINT IDC_TABLE_CLEAR_CELL = 1008;
constexpr UINT IDC_TABLE_CLEAR_ALL = 1009;
constexpr UINT IDC_TABLE_UNUSED = 1010;
constexpr UINT IDC_TABLE_FONT = 1131;
constexpr UINT IDC_TABLE_GROUP_TEXT = 1114;
constexpr UINT IDC_TABLE_GROUP_SIZE = 1117;
constexpr UINT IDC_TABLE_GROUP_SUBJECTS = 1118;
constexpr UINT IDC_TABLE_GROUP_GRID = 1128;

// Control id of template 203: the subjects, one a line.
constexpr UINT IDC_CLASS_SET_TEXT = 1109;

// "設定表格": the preview area with the preview, the cell text, the columns and rows with
// their spin buttons, the five grid styles, the disabled grade and subject lists with their
// "..." button, the clear and font buttons, and the hidden placeholders of OK and Cancel.
const DialogTemplate& TableDialogTemplate();
// "設定課表": the same controls with the timetable's labels (days and periods, subjects).
const DialogTemplate& TimetableDialogTemplate();
// "修改科目(細項)": the subjects box and the hidden OK and Cancel placeholders.
const DialogTemplate& ClassSetDialogTemplate();

// Registers the three templates (again: replaced).
void RegisterTableDialogs();
