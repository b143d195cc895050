#pragma once
// Dialog templates of the page preview and the hyperlink dialog.
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_PAGE_PREVIEW = 391;
constexpr UINT IDC_PAGE_PREVIEW_AREA = 1457; // the place the page is shown in

// "預覽頁面": the page area 1457 and the exit button (1) "離開" below it.
const DialogTemplate& PagePreviewDialogTemplate();
// "設定超連結": the label "網址:", the link combo box 1252, OK and Cancel.
constexpr UINT IDD_OBJ_HYPERLINK = 413;
const DialogTemplate& HyperlinkDialogTemplate();
void RegisterPreviewDialogs();
