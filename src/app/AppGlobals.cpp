/*
 * Defines the program-wide objects and, by their position, the order in which the tools and effect
 * prototypes are built and so appear in their lists. Most folder strings stay empty until start-up
 * fills them, and the undo labels wait for LoadUndoNames, which needs the string table. The
 * serialisable classes need no such call: the last definition registers them while static objects
 * are built.
 */
#include "app/AppGlobals.h"

#include "adapters/scanner/ScanParam.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "pictures/CDrawImage.h"
#include "document/CDrawRect.h"
#include "document/CGraphObj.h"
#include "framework/cursor/CursorApi.h"
#include "framework/wnd/WinApi.h"
#include "pictures/PEffect3DMosic.h"
#include "pictures/PEffectBricksTexture.h"
#include "pictures/PEffectDRY.h"
#include "pictures/PEffectDiffuseGlow.h"
#include "pictures/PEffectEmboss.h"
#include "pictures/PEffectFindEdge.h"
#include "pictures/PEffectFreeLight.h"
#include "pictures/PEffectGaussionBlur.h"
#include "pictures/PEffectGlassEffect.h"
#include "pictures/PEffectGlow.h"
#include "pictures/PEffectImpression.h"
#include "pictures/PEffectPixlate.h"
#include "pictures/PEffectPointillist.h"
#include "pictures/PEffectRipple.h"
#include "pictures/PEffectShadow.h"
#include "pictures/PEffectUnsharpMask.h"
#include "pictures/PEffectWind.h"
#include "pictures/PEffectZigZag.h"
#include "text/CCalendarColors.h"
#include "text/CDrawTable.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "view/CFillTool.h"
#include "view/CLineTool.h"
#include "view/CPolyTool.h"
#include "view/CRotateTool.h"
#include "view/CSelectTool.h"

// Everything here is defined in one file, so the order of construction is the order below
// and destruction runs in reverse: each list is built before the objects that enter it and
// destroyed after them. Empty strings and the lists need no code to construct (constinit),
// so they are usable even from other files' static constructors.

// ---- Folders and paths ----
constinit CString g_strSkinRootDir;
constinit CString g_strAddInReadyDir;
constinit CString g_strAddInLibsDir;
constinit CString g_strCurSkinDir;
constinit CString g_strBackdropCategory;
constinit CString g_strPreselectTemplate;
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
// ---- Picture files ----
constinit CString g_strLastPictureDir;
// Pairs of a label and its patterns, split by '|' and closed by "||"; a semicolon separates the
// patterns of one pair, so the JPEG entry covers five endings. Each ending stands twice, once in
// its own pair and once under ALL, so a new format has to be added in both places.
const CString g_szPictureFilter(
    u"ALL|*.bmp;*.cal;*.eps;*.gif;*.img;*.jpg;*.jpe;*.jpeg;*.jff;*.jtf;*.mac;*.msp;*.pcd;*.pct;"
    u"*.pcx;*.png;*.psd;*.ras;*.tga;*.tif;*.tiff;*.wmf;*.emf;*.wpg|"
    u"BMP - Bitmapfile|*.bmp|CAL - CALS|*.cal|EPS - PostScript Raster|*.eps|"
    u"GIF - GIF|*.gif|IMG - GEM Image|*.img|JPG - JPEG|*.jpg;*.jpe;*.jpeg;*.jff;*.jtf|"
    u"MAC - MacPaint|*.mac|MSP - Microsoft Paint|*.msp|PCD - Photo CD|*.pcd|PCT - Mac PICTURE|*.pct|PCX - PCX|*.pcx|"
    u"PNG - Portable Network Graphics|*.png|PSD - PhotoShop|*.psd|RAS - SUN Raster|*.ras|TGA - TGA|*.tga|"
    u"TIF - TIF|*.tif;*.tiff|"
    u"WMF - Metafile|*.wmf|EMF - EnhanceMetafile|*.emf|WPG - WordPerfect|*.wpg||");

// ---- Undo labels ----
constinit CString g_strUndoZOrder;
constinit CString g_strUndoResize;
constinit CString g_strUndoMoveResize;
constinit CString g_strUndoRotate;
constinit CString g_strUndoMirror;
constinit CString g_strUndoShading;
constinit CString g_strUndoYearMonth;
constinit CString g_strUndoCrop;

void LoadUndoNames()
{
    struct Label {
        CString* pText;
        UINT nId;
    };
    // Ties each label to its string id. Seven ids run on from 33168 to 33174, but the crop label's
    // is 62460, so the ids cannot be counted up from the first and are written out.
    const Label labels[] = {
        {&g_strUndoZOrder, 33168},   {&g_strUndoResize, 33169},  {&g_strUndoMoveResize, 33170},
        {&g_strUndoRotate, 33171},   {&g_strUndoMirror, 33172},  {&g_strUndoShading, 33173},
        {&g_strUndoYearMonth, 33174}, {&g_strUndoCrop, 62460},
    };
    for (const Label& label : labels) {
        CString text;
        // A failed load stores an empty string, so a second call never leaves a label with its
        // earlier text.
        if (!text.LoadString(label.nId))
            text = CString();
        *label.pText = text;
    }
}

// ---- Fixed strings ----
const CString g_strPreviewCategory(u"PREVIEW");
// Unlike the empty strings above, these names are not marked constinit, so a static constructor in
// another file must not count on their being built yet.
const CString g_strCfgFile(u"VELMETU.CFG");
const CString g_strGifTemplateCfgFile(u"GifTemplateU.cfg");
const CString g_strFrameCfgFile(u"FRAME.CFG");
const CString g_strDetailCatyCfgFile(u"DetailCatyU.cfg");
// The same text as g_strFrameCfgFile but a separate object: changing one leaves the other as it
// was.
const CString g_strFrameCfgName(u"FRAME.CFG");
const CString g_strPagePrevTag(u"${{DEF_PAGE_PREV}}$");
const CString g_strPageNextTag(u"${{DEF_PAGE_NEXT}}$");
const CString g_strCtgyPrefix(u"CTGY");
const CString g_strRdmPrefix(u"RDM");
const CString g_strTypeDlgBmp(u"TypeDlg.BMP");
const CString g_strTypeDlgDownBmp(u"TypeDlgD.BMP");
const CString g_strBackgroundBmp(u"backgrnd.bmp");
const CString g_strNotExist(u"NotExist");
const CString g_strCtgy003(u"CTGY_003");

// ---- Document extensions ----
const CString g_aOldDocExt[kDocExtCount] = {
    u".KVS", u".KVG", u".KVL", u".KVE", u".KVC", u".KVA", u".KVB", u".KVK",
    u".KVD", u".KVO", u".KVT", u".KVX", u".KVN", u".KVH", u".KVR", u".KVM",
};
// Each entry is the old extension at the same index with an X added: index 3 pairs ".KVE" with
// ".KVEX", and index 11 pairs ".KVX" with ".KVXX". Reordering one table alone would turn a
// document into another kind. With too few entries the tail would be empty strings; too many do
// not compile.
const CString g_aNewDocExt[kDocExtCount] = {
    u".KVSX", u".KVGX", u".KVLX", u".KVEX", u".KVCX", u".KVAX", u".KVBX", u".KVKX",
    u".KVDX", u".KVOX", u".KVTX", u".KVXX", u".KVNX", u".KVHX", u".KVRX", u".KVMX",
};

constinit int g_nDocType = 0;
constinit int g_nLayoutVariant = 0;

// ---- Registered identifiers ----
UINT g_uScanOnePageMsg = RegisterWindowMessage(QStringLiteral("SCAN_ONE_PAGE_FINISH"));
// The ids are obtained at run time from the names, so they are not compile-time constants and
// cannot serve as case labels in a switch.
UINT g_uScanFinishMsg = RegisterWindowMessage(QStringLiteral("SCAN_FINISH"));
UINT g_uScanErrorMsg = RegisterWindowMessage(QStringLiteral("SCAN_ERROR"));
UINT g_uWinMgrMsg = RegisterWindowMessage(QStringLiteral("WM_WINMGR"));
CLIPFORMAT g_cfObjects = CLIPFORMAT(RegisterClipboardFormatW(QStringLiteral("Vellumetry Object")));

// ---- System values ----
namespace {
// Our scroll bars are drawn at the classic width, whatever the style would choose.
constexpr int kVScrollWidth = 17;
} // namespace

constinit int g_cxScrollBar = kVScrollWidth;
// Comes to 51; taken from the same constant as the bar width so that the two change together.
constinit int g_cxHScrollMin = 3 * kVScrollWidth;
HCURSOR g_hCursorSizeWE = LoadStandardCursor(IDC_SIZEWE);
HCURSOR g_hCursorSizeNS = LoadStandardCursor(IDC_SIZENS);

// ---- Objects ----
constinit ScanParam g_scanParam;
constinit CCalendarColors g_calendarColors;
// Only a second name for the record above: a write through it changes g_calendarColors too, so it
// holds no separate copy from which colours could be restored.
CCalendarColors& g_defaultCalendarColors = g_calendarColors;
int g_nNameListRow = 0;
CRect g_rcPrintClip;

// The list holds plain pointers to the tools defined below and does not own them. Their order here
// is the list's order, so moving a definition moves its entry: the polyline tool (4) stands before
// the polygon tool (3), which makes the ids run 0, 1, 2, 4, 3, 5, 6. An index into the list is
// therefore not a tool id.
constinit std::vector<CDtpTool*> g_toolList;
CSelectTool g_selectTool;
CRotateTool g_rotateTool;
CLineTool g_lineTool;
// One class serves three tools; the argument alone sets which shape each of them draws.
CPolyTool g_polyTool(kToolPolyline);
CPolyTool g_polyTool3(kToolPolygon);
CPolyTool g_polyTool5(kToolCurve);
CFillTool g_fillTool;

// Other files reach the prototypes through this list, as the objects themselves are local to this
// one. A prototype takes itself out when destroyed, so the list has to outlive them all; being
// constant-initialised, it does.
constinit std::vector<PEffectBase*> g_effectList;
namespace {
// The prototypes, in gallery order.
PEffectShadow s_effectShadow(TRUE);
PEffect3DMosic s_effect3DMosic(TRUE);
PEffectRipple s_effectRipple(TRUE);
PEffectZigZag s_effectZigZag(TRUE);
PEffectDRY s_effectDRY(TRUE);
PEffectImpression s_effectImpression(TRUE);
PEffectPointillist s_effectPointillist(TRUE);
PEffectGaussionBlur s_effectGaussionBlur(TRUE);
PEffectDiffuseGlow s_effectDiffuseGlow(TRUE);
PEffectWind s_effectWind(TRUE);
PEffectFindEdge s_effectFindEdge(TRUE);
PEffectEmboss s_effectEmboss(TRUE);
PEffectGlow s_effectGlow(TRUE);
PEffectFreeLight s_effectFreeLight(TRUE);
PEffectGlassEffect s_effectGlassEffect(TRUE);
PEffectPixlate s_effectPixlate(TRUE);
PEffectBricksTexture s_effectBricksTexture(TRUE);
PEffectUnsharpMask s_effectUnsharpMask(TRUE);
} // namespace

// ---- Serialisable classes ----
// The page-object classes a document stream may name, in the order of the class list; a
// class joins here once it can read and write its record.
void RegisterSerialClasses()
{
    // Eleven page-object classes, then the eighteen effect classes in the order of the prototypes
    // above. A new effect needs an entry in both places: the prototype puts it in the gallery, and
    // the entry here lets a document stream name it.
    const CRuntimeClass* const classes[] = {
        RUNTIME_CLASS(CDtpPage),
        RUNTIME_CLASS(CDtpObj),
        RUNTIME_CLASS(CGraphObj),
        RUNTIME_CLASS(CDrawRect),
        RUNTIME_CLASS(CDrawLine),
        RUNTIME_CLASS(CDrawPoly),
        RUNTIME_CLASS(CDrawGroup),
        RUNTIME_CLASS(CDrawText),
        RUNTIME_CLASS(CDrawTable),
        RUNTIME_CLASS(CDrawImage),
        RUNTIME_CLASS(CDrawTitle),
        RUNTIME_CLASS(PEffectShadow),
        RUNTIME_CLASS(PEffect3DMosic),
        RUNTIME_CLASS(PEffectRipple),
        RUNTIME_CLASS(PEffectZigZag),
        RUNTIME_CLASS(PEffectDRY),
        RUNTIME_CLASS(PEffectImpression),
        RUNTIME_CLASS(PEffectPointillist),
        RUNTIME_CLASS(PEffectGaussionBlur),
        RUNTIME_CLASS(PEffectDiffuseGlow),
        RUNTIME_CLASS(PEffectWind),
        RUNTIME_CLASS(PEffectFindEdge),
        RUNTIME_CLASS(PEffectEmboss),
        RUNTIME_CLASS(PEffectGlow),
        RUNTIME_CLASS(PEffectFreeLight),
        RUNTIME_CLASS(PEffectGlassEffect),
        RUNTIME_CLASS(PEffectPixlate),
        RUNTIME_CLASS(PEffectBricksTexture),
        RUNTIME_CLASS(PEffectUnsharpMask),
    };
    for (const CRuntimeClass* pClass : classes)
        CRuntimeClass::RegisterClass(pClass);
}

namespace {
// The comma expression calls the function for its effect and then yields true, since a void call
// cannot initialise a variable. The value itself means nothing; the definition exists so that the
// call happens at load.
const bool s_serialClassesRegistered = (RegisterSerialClasses(), true);
} // namespace
