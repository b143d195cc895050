#pragma once
// Dialog templates of the document's dialogs.
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_PASSWORD = 367;
constexpr UINT IDD_STYLE_NAME = 206;

// The password dialog: three labels and three hidden-character edits in rows, OK and "取消".
const DialogTemplate& PasswordDialogTemplate();

// The style-name box "另存樣式": the label "新樣式名稱 :", name edit 1110, and OK (1) and
// Cancel (2) as hidden placeholders for the buttons the dialog makes over them.
const DialogTemplate& StyleNameDialogTemplate();

// Registers the templates above (again: replaced).
void RegisterDocumentDialogs();
