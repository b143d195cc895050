#pragma once
// Dialog templates of the document's dialogs.
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_PASSWORD = 367;
constexpr UINT IDD_STYLE_NAME = 206;
constexpr UINT IDD_SET_PAGE_SIZE = 374;
constexpr UINT IDD_GRAPH_PROPERTY = 192;
constexpr UINT IDD_GRAPH_ALIGN = 137;

// The password dialog: three labels and three hidden-character edits in rows, OK and "取消".
const DialogTemplate& PasswordDialogTemplate();

// The style-name box "另存樣式": the label "新樣式名稱 :", name edit 1110, and OK (1) and
// Cancel (2) as hidden placeholders for the buttons the dialog makes over them.
const DialogTemplate& StyleNameDialogTemplate();

// The banner's document-size dialog "設定文件大小": the size group (width 1335 and height 1336
// number boxes in millimetres, keep-proportion check box 1342 with its icon 1341), the paper
// orientation group (radio buttons 1348 and 1349 with the pictures 1351 and 1352), the printer
// paper group (sheet count 1367, the preview frame 1457, the printable-area line 1350 and the
// offset line 1354), and OK (1) and Cancel (2) as hidden placeholders.
const DialogTemplate& SetPageSizeDialogTemplate();
// The object-properties dialog "物件屬性": the frames "網底" (pattern list 1108, colour
// buttons 1305 "網色:" and 1306 "底色:" with labels 1296 and 1297, gradient combo 1248 and
// middle edit 1247), "框線" (colour button 1304 "顏色:", width list 1351 with "mm"),
// "前後端點變化" (line-type list 1079, check box 1117 "端點為圓端"; hidden until line mode
// shows them) and "預視" (owner-drawn sample 1457); the hidden check box 1118 "不列印線條";
// OK, Cancel and Help 1059 as hidden placeholders.
const DialogTemplate& GraphPropertyDialogTemplate();

// The alignment dialog "物件對齊": the frame 1088, the six hidden alignment placeholders 1055,
// 1056, 1057, 1058, 1012, 1013, and OK, Cancel and Help 1062 as hidden placeholders.
const DialogTemplate& GraphAlignDialogTemplate();

// Registers the templates above (again: replaced).
void RegisterDocumentDialogs();
