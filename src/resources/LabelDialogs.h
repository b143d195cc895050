#pragma once
// Dialog templates of the label-sheet dialog (198 "設定紙張樣式") and the sticker alignment
// dialog (364 "貼紙格線對齊").
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_LABEL_SHEET = 198;

// Control ids of template 198.
constexpr UINT IDC_STICK_PREVIEW_GROUP = 1088;
constexpr UINT IDC_STICK_PAPER_GROUP = 1090;
constexpr UINT IDC_STICK_STYLE_GROUP = 1094;
constexpr UINT IDC_STICK_CELL_GROUP = 1107;
constexpr UINT IDC_STICK_NAME_LABEL = 1092;
constexpr UINT IDC_STICK_NAME = 1093;
constexpr UINT IDC_STICK_A4 = 1132;
constexpr UINT IDC_STICK_LETTER = 1133;
constexpr UINT IDC_STICK_A6 = 1134;
constexpr UINT IDC_STICK_RECT = 1108;
constexpr UINT IDC_STICK_ROUNDRECT = 1109;
constexpr UINT IDC_STICK_ELLIPSE = 1110;
constexpr UINT IDC_STICK_TOP = 1100;
constexpr UINT IDC_STICK_LEFT = 1102;
constexpr UINT IDC_STICK_COLUMNS = 1103;
constexpr UINT IDC_STICK_ROWS = 1104;
constexpr UINT IDC_STICK_COLUMN_GAP = 1105;
constexpr UINT IDC_STICK_ROW_GAP = 1106;
constexpr UINT IDC_STICK_CELL_WIDTH = 1116;
constexpr UINT IDC_STICK_CELL_HEIGHT = 1117;
constexpr UINT IDC_STICK_COLUMNS_SPIN = 1112;
constexpr UINT IDC_STICK_ROWS_SPIN = 1115;
constexpr UINT IDC_STICK_PREVIEW = 1113;
constexpr UINT IDC_STICK_WIDTH_LABEL = 1111;
constexpr UINT IDC_STICK_HEIGHT_LABEL = 1114;
constexpr UINT IDC_STICK_OUTER_LABEL = 1118;
constexpr UINT IDC_STICK_INNER_LABEL = 1119;
constexpr UINT IDC_STICK_SAVE = 3;
constexpr UINT IDC_STICK_SAVE_AS = 1009;
constexpr UINT IDC_STICK_DELETE = 1010;

constexpr UINT IDD_STICKER_ALIGN = 364;

// Control ids of template 364.
constexpr UINT IDC_STICKALIGN_GROUP = 1308;
constexpr UINT IDC_STICKALIGN_CENTER = 1274;
constexpr UINT IDC_STICKALIGN_TOP = 1275;
constexpr UINT IDC_STICKALIGN_BOTTOM = 1276;
constexpr UINT IDC_STICKALIGN_LEFT = 1277;
constexpr UINT IDC_STICKALIGN_RIGHT = 1278;
constexpr UINT IDC_STICKALIGN_FILL = 1279;

// "設定紙張樣式": on the left the sheet's preview frame in the group "樣式預覽"; on the right the
// paper-size radios ("紙張資訊"), the style name with the save, save-as and delete placeholders
// ("樣式資訊"), the margins, counts with their spin bars, gaps, cell size and shape radios
// ("方格資訊"); OK and Cancel placeholders under them.
const DialogTemplate& LabelSheetDialogTemplate();

// "貼紙格線對齊": the six placement radios in the group "貼紙格線對齊", OK and Cancel placeholders.
const DialogTemplate& StickerAlignDialogTemplate();

// Registers the templates above (again: replaced).
void RegisterLabelDialogs();
