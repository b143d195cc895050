#pragma once
// The colour picker and cursor picker popups: their templates, the eyedropper's two button
// pictures (26 by 23) and its cursor.
#include "framework/core/WinTypes.h"
#include "framework/cursor/CursorHandle.h"

#include <QImage>

class DialogTemplate;

constexpr UINT IDD_COLOR_PICKER = 5099;
constexpr UINT IDC_COLOR_OTHER = 5100;
constexpr UINT IDC_COLOR_FIRST = 5101;   // 5101 to 5154: palette entries 0 to 53
constexpr UINT IDC_COLOR_LAST = 5154;
constexpr UINT IDC_COLOR_NONE = 5109;    // palette entry 8, the no-colour cell
constexpr UINT IDC_COLOR_EYEDROPPER = 1332;
constexpr UINT IDB_EYEDROPPER_DOWN = 371;
constexpr UINT IDB_EYEDROPPER_UP = 372;
constexpr UINT IDC_EYEDROPPER_CURSOR = 373;
constexpr UINT IDS_COLOR_OTHER = 33781;  // "其他"
constexpr UINT IDS_OTHER_COLOURS = 33165; // "其他顏色"

constexpr UINT IDD_CURSOR_PICKER = 464;
constexpr UINT IDC_CURSOR_CELL_FIRST = 1701;

// 5099: 83 by 71 units, dialog frame, no caption; the 54 colour cells, "其他..." and the
// eyedropper.
const DialogTemplate& ColorPickerTemplate();
// 464: 115 by 99 units, dialog frame, no caption, no controls.
const DialogTemplate& CursorPickerTemplate();

// The eyedropper button's pictures (up: released, down: pressed).
QImage EyedropperPicture(bool down);
// The eyedropper cursor (made once, kept for the run).
HCURSOR EyedropperCursor();

// Registers both templates (again: replaced).
void RegisterPickerDialogs();
