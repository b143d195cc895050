#pragma once
// The program's folders and settings files. Empty at load; start-up fills them unless noted.
// Folder strings end with "/". Constructed before any other file's static objects (constinit).
#include "framework/strings/CString.h"

extern CString g_strSkinRootDir;       // the skin chooser and main-skin command set it again
extern CString g_strAddInReadyDir;     // user add-in templates
extern CString g_strAddInLibsDir;      // user add-in clip art
extern CString g_strCurSkinDir;        // the current skin's folder (set by the skin code)
extern CString g_strProgDir;
extern CString g_strLibsDir;
extern CString g_strLayoutDir;
extern CString g_strReadyDir;
extern CString g_strHtmlReadyDir;
extern CString g_strEpubReadyDir;
extern CString g_strFrameDir;
extern CString g_strProgIni;
extern CString g_strIniName;
extern CString g_strExeName;
extern CString g_strUserDir;
extern CString g_strUserIni;
extern CString g_strMailListDir;
extern CString g_strImportDir;
extern CString g_strWallPaperDir;
extern CString g_strWebPrintDir;       // set by the web-printing export
