#pragma once
// Dialog templates of the e-diary: the entry properties (366 "日誌屬性"), the icon grid (106),
// the entry list (402 "日誌清單") and the entry chooser before an export (368 "匯出").
#include "framework/core/WinTypes.h"

class DialogTemplate;

// ---- the entry properties dialog (366 "日誌屬性") ----
constexpr UINT IDD_DIARY_PROPERTY = 366;
constexpr UINT IDC_DIARY_DATE = 1313;
constexpr UINT IDC_DIARY_DATE_STYLE = 1317;
constexpr UINT IDC_DIARY_LAYOUT = 1320;
constexpr UINT IDC_DIARY_TITLE = 1315;
constexpr UINT IDC_DIARY_TITLE_FONT = 1346;
constexpr UINT IDC_DIARY_WEATHER = 1344;
constexpr UINT IDC_DIARY_MOOD = 1345;
constexpr UINT IDC_DIARY_RESET = 1329;
constexpr UINT IDC_DIARY_TITLE_GROUP = 1318;

// ---- the icon grid (106) ----
constexpr UINT IDD_DIARY_ICON_GRID = 106;
constexpr UINT IDC_DIARY_ICON_FIRST = 1355;   // twelve cells, 1355 to 1366
constexpr int kDiaryIconCells = 12;

// ---- the entry list (402 "日誌清單") ----
constexpr UINT IDD_DIARY_INDEX = 402;
constexpr UINT IDC_DIARY_INDEX_LIST = 1314;
constexpr UINT IDC_DIARY_INDEX_GROUP = 1319;
constexpr UINT IDC_DIARY_INDEX_DELETE = 1013;
constexpr UINT IDC_DIARY_INDEX_MODIFY = 1347;
constexpr UINT IDC_DIARY_INDEX_NEW = 1051;

// ---- the entry chooser (368 "匯出") ----
constexpr UINT IDD_DIARY_EXPORT = 368;
constexpr UINT IDC_DIARY_EXPORT_ALL = 1323;
constexpr UINT IDC_DIARY_EXPORT_CHOSEN = 1324;
constexpr UINT IDC_DIARY_EXPORT_ADD = 1325;
constexpr UINT IDC_DIARY_EXPORT_ADD_ALL = 1326;
constexpr UINT IDC_DIARY_EXPORT_REMOVE = 1011;
constexpr UINT IDC_DIARY_EXPORT_REMOVE_ALL = 1010;

// "日誌屬性": the date picker and the date style on top; in the group "設定新日誌標題屬性" the
// title with its "T" font button, the layout, and the weather and mood icon buttons; under it
// "重設" and the OK and Cancel placeholders.
const DialogTemplate& DiaryPropertyDialogTemplate();
// The caption-less icon grid: twelve hidden owner-drawn cells.
const DialogTemplate& DiaryIconGridDialogTemplate();
// "日誌清單": the list in its group and the new, modify, delete, OK and Cancel placeholders.
const DialogTemplate& DiaryIndexDialogTemplate();
// "匯出": every entry on the left, the chosen entries on the right, the four move buttons
// between them; OK and Cancel placeholders.
const DialogTemplate& DiaryExportDialogTemplate();

// Registers the templates above (again: replaced).
void RegisterDiaryDialogs();
