/*
 * Gives storage to the program's path strings. As constinit rules out a constructor run at load, a
 * value stored by another file's static initialiser cannot be wiped by a later construction here.
 */
#include "settings/ProgramFolders.h"

constinit CString g_strSkinRootDir;
constinit CString g_strAddInReadyDir;
constinit CString g_strAddInLibsDir;
constinit CString g_strCurSkinDir;
constinit CString g_strProgDir;
constinit CString g_strLibsDir;
constinit CString g_strLayoutDir;
constinit CString g_strReadyDir;
constinit CString g_strHtmlReadyDir;
constinit CString g_strEpubReadyDir;
constinit CString g_strFrameDir;
constinit CString g_strProgIni;
constinit CString g_strIniName;
constinit CString g_strExeName;
constinit CString g_strUserDir;
constinit CString g_strUserIni;
constinit CString g_strMailListDir;
constinit CString g_strImportDir;
constinit CString g_strWallPaperDir;
constinit CString g_strWebPrintDir;
