#pragma once
// Dialog template of the all-kinds chooser (419): a popup without controls, sized by the window.
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_DOC_SEARCH = 419;

const DialogTemplate& DocSearchDialogTemplate();

// Registers the template above (again: replaced).
void RegisterSearchDialogs();
