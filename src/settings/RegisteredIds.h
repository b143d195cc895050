#pragma once
// Message ids registered by name and the clipboard format of copied page objects.
#include "framework/clipboard/ClipboardFormats.h"
#include "framework/core/WinTypes.h"

extern UINT g_uScanOnePageMsg;   // "SCAN_ONE_PAGE_FINISH"
extern UINT g_uScanFinishMsg;    // "SCAN_FINISH"
extern UINT g_uScanErrorMsg;     // "SCAN_ERROR"
extern UINT g_uWinMgrMsg;        // "WM_WINMGR"
extern CLIPFORMAT g_cfObjects;   // "Vellumetry Object"
