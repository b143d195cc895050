#pragma once
// Dialog template of the page preview.
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_PAGE_PREVIEW = 391;
constexpr UINT IDC_PAGE_PREVIEW_AREA = 1457; // the place the page is shown in

// "預覽頁面": the page area 1457 and the exit button (1) "離開" below it.
const DialogTemplate& PagePreviewDialogTemplate();
void RegisterPreviewDialogs();
