#pragma once
// Dialog templates of the start screen, the template browser and the opening choice of an
// e-diary.
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_DOC_NEW = 130;        // the start-screen backdrop
constexpr UINT IDD_DOC_TYPE = 149;       // the kind chooser
constexpr UINT IDD_DOC_READY = 1555;     // the template browser (resources/BrowserDialogs)
constexpr UINT IDD_OPEN_DIARY = 403;     // continue the last diary or begin a new one

// The backdrop: a disabled pop-up without caption or controls.
const DialogTemplate& DocNewDialogTemplate();
// The kind chooser: a pop-up without caption whose only control is the hidden static 1087
// (its buttons are made when it opens).
const DialogTemplate& DocTypeDialogTemplate();
// "開啟日誌": OK and Cancel placeholders with the captions under them.
const DialogTemplate& OpenDiaryDialogTemplate();

// Registers the templates above (again: replaced).
void RegisterFileDialogs();
