#pragma once
// Dialog templates of the application shell: the About box and the panels added below the
// file dialogs (document open, Save As, phone picture).
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_FILE_PREVIEW = 1537;   // document open and picture open: the preview
constexpr UINT IDD_FILE_SAVEAS = 270;     // Save As: the picture-library check box
constexpr UINT IDD_FILE_PHONE = 417;      // phone picture: the size list

// Control ids of the templates.
constexpr UINT IDC_ABOUT_ICON = 1086;
constexpr UINT IDC_ABOUT_PRODUCT = 1305;
constexpr UINT IDC_ABOUT_VERSION = 1307;
constexpr UINT IDC_PREVIEW_GROUP = 1072;
constexpr UINT IDC_PREVIEW_AREA = 1009;
constexpr UINT IDC_FILEDLG_PLACE = 1119;
constexpr UINT IDC_SAVE_PICTURES = 1280;
constexpr UINT IDC_PHONE_LABEL = 1383;
constexpr UINT IDC_PHONE_SIZES = 1252;
constexpr UINT IDC_PHONE_UNIT = 1384;

// "關於": the program icon 1086, the product line 1305, the version line 1307, the notice
// texts and the hidden owner-drawn OK placeholder (1).
const DialogTemplate& AboutDialogTemplate();
// Child panels (DS_CONTROL | WS_CHILD); 1119 is the hidden place of the standard dialog.
// 1537: group box 1072 "預覽" around the preview frame 1009, and an unnamed frame.
const DialogTemplate& FilePreviewPanelTemplate();
// 270: check box 1280 "匯出圖庫".
const DialogTemplate& FileSaveAsPanelTemplate();
// 417: label 1383 "螢幕解析度:", drop-down list 1252, label 1384 "像素".
const DialogTemplate& FilePhonePanelTemplate();

// Registers the templates above (again: replaced).
void RegisterAppDialogs();
