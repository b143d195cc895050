#pragma once
// Dialog template of the object panel.
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_OBJECT_PANEL = 390;

// "物件控制": the label "佈局" and the hidden places of the panel's buttons (top row 1013,
// 1336, 1335, 1058; bottom row 32766, 1351, 1369, 1010).
const DialogTemplate& ObjectPanelDialogTemplate();
void RegisterObjectPanelDialogs();
