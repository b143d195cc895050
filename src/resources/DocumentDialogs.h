#pragma once
// Dialog templates of the document's dialogs.
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_PASSWORD = 367;
constexpr UINT IDD_STYLE_NAME = 206;
constexpr UINT IDD_SET_PAGE_SIZE = 374;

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

// Registers the templates above (again: replaced).
void RegisterDocumentDialogs();
