#pragma once
// The ids the program's windows and instances agree on: message ids registered by name, the
// clipboard format of copied page objects and the request code of a later instance.
#include "framework/clipboard/ClipboardFormats.h"
#include "framework/core/WinTypes.h"

extern UINT g_uScanOnePageMsg;   // "SCAN_ONE_PAGE_FINISH"
extern UINT g_uScanFinishMsg;    // "SCAN_FINISH"
extern UINT g_uScanErrorMsg;     // "SCAN_ERROR"
extern UINT g_uWinMgrMsg;        // "WM_WINMGR"
extern CLIPFORMAT g_cfObjects;   // "Vellumetry Object"

// The request code a later instance uses to hand its file to the running one.
constexpr DWORD COPYDATA_OPENFILE = 3027;
