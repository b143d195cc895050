#pragma once
// Dialog templates of the document's dialogs.
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_PASSWORD = 367;

// The password dialog: three labels and three hidden-character edits in rows, OK and "取消".
const DialogTemplate& PasswordDialogTemplate();

// Registers the templates above (again: replaced).
void RegisterDocumentDialogs();
