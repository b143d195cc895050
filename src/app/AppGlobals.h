#pragma once
// Program-wide objects that live for the whole process: folder and file-name strings that
// start-up fills, fixed names, the document extension tables, registered message ids and the
// clipboard format, a few system values, the registries of mouse tools and filter prototypes,
// the default calendar colours, the scanner parameter record and the undo labels.
//
// They are all constructed while static objects are built (before the application object's
// InitInstance runs) and destroyed after main returns (after ExitInstance). Folder strings end
// with "/".
#include "framework/clipboard/ClipboardFormats.h"
#include "framework/core/CRect.h"
#include "framework/core/WinTypes.h"
#include "framework/cursor/CursorHandle.h"
#include "framework/strings/CString.h"

#include <vector>

class CDtpTool;
class CSelectTool;
class CRotateTool;
class CLineTool;
class CPolyTool;
class CFillTool;
class PEffectBase;
class CCalendarColors;
struct ScanParam;

// ---- Folders and paths (empty at load; start-up fills them unless noted) ----
extern CString g_strSkinRootDir;       // the skin chooser and main-skin command set it again
extern CString g_strAddInReadyDir;     // user add-in templates
extern CString g_strAddInLibsDir;      // user add-in clip art
extern CString g_strCurSkinDir;        // the current skin's folder (set by the skin code)
extern CString g_strBackdropCategory;  // set by the backdrop chooser
extern CString g_strPreselectTemplate; // handed to the next template browser, which empties it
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
// ---- Picture files ----
// The folder of the last picture file chosen; where the picture-file dialogs start.
extern CString g_strLastPictureDir;
// The type list of every picture-file dialog, in the file dialog's '|'-separated form.
extern const CString g_szPictureFilter;

// ---- Undo labels (LoadUndoNames fills them from the string table) ----
extern CString g_strUndoZOrder;
extern CString g_strUndoResize;
extern CString g_strUndoMoveResize;
extern CString g_strUndoRotate;
extern CString g_strUndoMirror;
extern CString g_strUndoShading;
extern CString g_strUndoYearMonth;
extern CString g_strUndoCrop;
// Loads the eight labels: strings 33168 to 33174 and 62460, in the order above. An id the
// table does not know leaves its label empty.
void LoadUndoNames();

// ---- Fixed strings ----
extern const CString g_strPreviewCategory;   // "PREVIEW"
extern const CString g_strCfgFile;           // "VELMETU.CFG"
extern const CString g_strGifTemplateCfgFile; // "GifTemplateU.cfg"
extern const CString g_strFrameCfgFile;      // "FRAME.CFG"
extern const CString g_strDetailCatyCfgFile; // "DetailCatyU.cfg"
extern const CString g_strFrameCfgName;      // "FRAME.CFG"
extern const CString g_strPagePrevTag;       // "${{DEF_PAGE_PREV}}$"
extern const CString g_strPageNextTag;       // "${{DEF_PAGE_NEXT}}$"
extern const CString g_strCtgyPrefix;        // "CTGY"
extern const CString g_strRdmPrefix;         // "RDM"
extern const CString g_strTypeDlgBmp;        // "TypeDlg.BMP"
extern const CString g_strTypeDlgDownBmp;    // "TypeDlgD.BMP"
extern const CString g_strBackgroundBmp;     // "backgrnd.bmp"
extern const CString g_strNotExist;          // "NotExist"
extern const CString g_strCtgy003;           // "CTGY_003"

// ---- Document extensions: the same index names the same kind in both tables ----
constexpr int kDocExtCount = 16;
extern const CString g_aOldDocExt[kDocExtCount]; // ".KVS" ... ".KVM"
extern const CString g_aNewDocExt[kDocExtCount]; // ".KVSX" ... ".KVMX"

// ---- Current document kind and layout variant (0 at load) ----
extern int g_nDocType;
extern int g_nLayoutVariant;

// ---- Registered identifiers ----
extern UINT g_uScanOnePageMsg;   // "SCAN_ONE_PAGE_FINISH"
extern UINT g_uScanFinishMsg;    // "SCAN_FINISH"
extern UINT g_uScanErrorMsg;     // "SCAN_ERROR"
extern UINT g_uWinMgrMsg;        // "WM_WINMGR"
extern CLIPFORMAT g_cfObjects;   // "Vellumetry Object"

// ---- System values ----
extern int g_cxHScrollMin;       // 3 x the width of a vertical scroll bar
extern int g_cxScrollBar;        // the width of a vertical scroll bar
extern HCURSOR g_hCursorSizeWE;
extern HCURSOR g_hCursorSizeNS;

// ---- Registries ----
// Mouse tools in construction order: ids 0, 1, 2, 4, 3, 5, 6. Tools are never destroyed.
extern std::vector<CDtpTool*> g_toolList;
extern CSelectTool g_selectTool;
extern CRotateTool g_rotateTool;
extern CLineTool g_lineTool;
extern CPolyTool g_polyTool;   // polyline (4)
extern CPolyTool g_polyTool3;  // polygon (3)
extern CPolyTool g_polyTool5;  // curve (5)
extern CFillTool g_fillTool;

// Filter prototypes in gallery order; a prototype leaves the list when destroyed.
extern std::vector<PEffectBase*> g_effectList;

// ---- Other program-wide records ----
extern CCalendarColors g_calendarColors;
extern CCalendarColors& g_defaultCalendarColors; // the same record
// The name-list record being printed or shown: a position in the document's chosen rows.
extern int g_nNameListRow;
// ---- print layout ----
// The part of the page (page units) the printed poster or banner tile shows while its objects
// draw; empty at every other time.
extern CRect g_rcPrintClip;
extern ScanParam g_scanParam;

// Enters the document's serialisable classes in the run-time class registry (done at load;
// calling it again is harmless).
void RegisterSerialClasses();
