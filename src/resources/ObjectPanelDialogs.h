#pragma once
// Dialog template of the object panel.
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_OBJECT_PANEL = 390;
constexpr UINT IDD_PAGE_PANEL = 392;
constexpr UINT IDC_PAGE_TREE = 1350;

// "物件控制": the label "佈局" and the hidden places of the panel's buttons (top row 1013,
// 1336, 1335, 1058; bottom row 32766, 1351, 1369, 1010).
const DialogTemplate& ObjectPanelDialogTemplate();
// "頁面控制項": the sizable page panel with its tree 1350.
const DialogTemplate& PagePanelDialogTemplate();
void RegisterObjectPanelDialogs();
