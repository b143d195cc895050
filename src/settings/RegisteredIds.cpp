/*
 * Obtains the ids by name during static initialisation; they are run-time values, so they cannot
 * serve as case labels.
 */
#include "settings/RegisteredIds.h"

#include "framework/wnd/WinApi.h"

UINT g_uScanOnePageMsg = RegisterWindowMessage(QStringLiteral("SCAN_ONE_PAGE_FINISH"));
UINT g_uScanFinishMsg = RegisterWindowMessage(QStringLiteral("SCAN_FINISH"));
UINT g_uScanErrorMsg = RegisterWindowMessage(QStringLiteral("SCAN_ERROR"));
UINT g_uWinMgrMsg = RegisterWindowMessage(QStringLiteral("WM_WINMGR"));
CLIPFORMAT g_cfObjects = CLIPFORMAT(RegisterClipboardFormatW(QStringLiteral("Vellumetry Object")));
