#pragma once
// Dialog template of the template browser (1555): the hidden sub-kind combo box, the template
// grid, the sub-kind picture list, the group combo box, the preview frame and the buttons the
// skinned picture buttons stand in for (never shown). The dialog places most controls in
// pixels when it opens.
#include "framework/core/WinTypes.h"

class DialogTemplate;

const DialogTemplate& DocReadyDialogTemplate();

// Registers the template above (again: replaced).
void RegisterBrowserDialogs();
