/*
 * Connects the editing view to its document: it shows one page at a time, maps page units to
 * pixels, and routes commands. The page index, zoom and fit flag decide the mapping, which
 * OnPrepareDC sets up for drawing and for the point conversions alike. After a change to page,
 * window size or layout, UpdateScrollSizes recomputes the scale and scroll range. OnUpdate turns
 * the document's hints into repaints and refreshes of the panels around the view. Commands the
 * view does not handle itself go on to a list of helper targets, made on first need.
 */
#include "view/CDtpView.h"

#include "settings/ProgramFolders.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "document/ViewHints.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiConst.h"
#include "framework/frame/CControlBar.h"
#include "framework/printloop/CPrintInfo.h"
#include "framework/profile/ProfileFile.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "framework/clipboard/ClipboardWatcher.h"
#include "framework/dc/CBitmap.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "resources/MainMenu.h"
#include "resources/ObjectMenu.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"
#include "document/CDrawGroup.h"
#include "document/CGraphObj.h"
#include "framework/cursor/CursorIds.h"
#include "document/CCommandProcessor.h"
#include "document/COleObj.h"
#include "view/CDtpTool.h"
#include "view/CPlayWnd.h"
#include "view/InsDelCommand.h"
#include "view/MovingCommand.h"
#include "document/NestCommand.h"
#include "view/CObjControlDlg.h"
#include "view/CPageControlDlg.h"
#include "view/ViewCommandTargets.h"
#include "view/ViewFrame.h"
#include "view/ViewHost.h"
#include "document/MainFrameMessages.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT ID_PREV_PAGE = 32786;
constexpr UINT ID_NEXT_PAGE = 32787;
constexpr UINT ID_NUDGE_RIGHT = 32861;
constexpr UINT ID_NUDGE_LEFT = 32862;
constexpr UINT ID_NUDGE_UP = 32863;
constexpr UINT ID_NUDGE_DOWN = 32864;
constexpr UINT ID_NUDGE_RIGHT_FAR = 32868;
constexpr UINT ID_NUDGE_LEFT_FAR = 32869;
constexpr UINT ID_NUDGE_UP_FAR = 32870;
constexpr UINT ID_NUDGE_DOWN_FAR = 32871;
constexpr UINT ID_VIEW_RULERS = 32876;
// First and last of five consecutive ids: the message map binds 32777 to 32781 as one range, so no
// other command may take a value in between.
constexpr UINT ID_VIEW_ZOOM_50 = 32777;
constexpr UINT ID_VIEW_ZOOM_200 = 32781;
constexpr UINT ID_VIEW_FIT_PAGE = 32958;
constexpr UINT ID_ZOOM_MENU = 132;
constexpr UINT ID_ZOOM_PANE = 133;
// The message map binds this id and the next to the handlers of ID_PREV_PAGE and ID_NEXT_PAGE, so
// both routes behave alike.
constexpr UINT ID_PREV_PAGE_BUTTON = 1014;
constexpr UINT ID_NEXT_PAGE_BUTTON = 1015;
constexpr UINT ID_BRING_TO_FRONT = 32838;
constexpr UINT ID_SEND_TO_BACK = 32839;
// Pixels left free on every side of a page fitted into the window.
constexpr int kFitMargin = 10;
constexpr UINT ID_CANCEL_EDIT = 32768;
constexpr UINT ID_TOOL_SELECT = 32770;
constexpr UINT ID_TOOL_ROTATE = 32937;
constexpr UINT ID_TOOL_LINE = 32849;
constexpr UINT ID_TOOL_POLYGON = 32853;
// The message map treats this id and ID_TOOL_CURVE as a range, so the two have to stay adjacent.
constexpr UINT ID_TOOL_POLYLINE = 32914;
constexpr UINT ID_TOOL_CURVE = 32915;
constexpr UINT ID_STAMP = 62491;
constexpr UINT ID_UNLOCK_ALL = 32858;
constexpr UINT ID_COPY_PAGE = 32878;
// Command ids from here on are the framework's own; the context menu leaves them enabled.
constexpr UINT kFirstFrameworkCommand = 0xF000;

// The tool a tool command makes current.
UINT ToolOfCommand(UINT nId)
{
    // ID_TOOL_SELECT has no case of its own; it gets kToolSelect from the default, as would an id
    // that is not a tool command.
    switch (nId) {
    case ID_TOOL_ROTATE: return kToolRotate;
    case ID_TOOL_LINE: return kToolLine;
    case ID_TOOL_POLYGON: return kToolPolygon;
    case ID_TOOL_POLYLINE: return kToolPolyline;
    case ID_TOOL_CURVE: return kToolCurve;
    default: return kToolSelect;
    }
}

constexpr UINT IDS_IDLE_MESSAGE = 0xE001;   // the status bar's idle text

// Hands convert a client DC of the view mapped as the view draws the page.
template <class Convert>
void WithPreparedDC(CDtpView* pView, Convert convert)
{
    // The DC is given back when this function returns, so convert must finish its work with it
    // during the call.
    CClientDC dc(pView);
    pView->OnPrepareDC(&dc, nullptr);
    convert(dc);
}

} // namespace

// Several map entries below use a range whose first and last id are equal. That form hands the
// command id to the handler, which a plain ON_COMMAND does not; OnToolCommand needs it to tell the
// tools apart.
IMPLEMENT_DYNCREATE(CDtpView, CFolderView)

BEGIN_MESSAGE_MAP(CDtpView, CFolderView)
    ON_COMMAND(ID_EDIT_UNDO, &CDtpView::OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, &CDtpView::OnEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &CDtpView::OnUpdateEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, &CDtpView::OnUpdateEditRedo)
    ON_COMMAND(ID_PREV_PAGE, &CDtpView::OnPrevPage)
    ON_COMMAND(ID_NEXT_PAGE, &CDtpView::OnNextPage)
    ON_UPDATE_COMMAND_UI(ID_PREV_PAGE, &CDtpView::OnUpdatePrevPage)
    ON_UPDATE_COMMAND_UI(ID_NEXT_PAGE, &CDtpView::OnUpdateNextPage)
    ON_COMMAND(ID_EDIT_SELECT_ALL, &CDtpView::OnEditSelectAll)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, &CDtpView::OnUpdateSelectByKind)
    ON_COMMAND(ID_NUDGE_RIGHT, &CDtpView::OnNudgeRight)
    ON_COMMAND(ID_NUDGE_LEFT, &CDtpView::OnNudgeLeft)
    ON_COMMAND(ID_NUDGE_UP, &CDtpView::OnNudgeUp)
    ON_COMMAND(ID_NUDGE_DOWN, &CDtpView::OnNudgeDown)
    ON_COMMAND(ID_NUDGE_RIGHT_FAR, &CDtpView::OnNudgeRightFar)
    ON_COMMAND(ID_NUDGE_LEFT_FAR, &CDtpView::OnNudgeLeftFar)
    ON_COMMAND(ID_NUDGE_UP_FAR, &CDtpView::OnNudgeUpFar)
    ON_COMMAND(ID_NUDGE_DOWN_FAR, &CDtpView::OnNudgeDownFar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_MESSAGE(CDtpView::WM_DESELECT_ALL, &CDtpView::OnDeselectAll)
    ON_COMMAND_RANGE(ID_VIEW_ZOOM_50, ID_VIEW_ZOOM_200, &CDtpView::OnViewZoom)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_ZOOM_50, ID_VIEW_ZOOM_200, &CDtpView::OnUpdateViewZoom)
    ON_COMMAND(ID_VIEW_FIT_PAGE, &CDtpView::OnViewFitPage)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FIT_PAGE, &CDtpView::OnUpdateViewFitPage)
    ON_COMMAND(ID_ZOOM_MENU, &CDtpView::OnZoomMenu)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_PANE, &CDtpView::OnUpdateZoomPane)
    ON_COMMAND(ID_PREV_PAGE_BUTTON, &CDtpView::OnPrevPage)
    ON_COMMAND(ID_NEXT_PAGE_BUTTON, &CDtpView::OnNextPage)
    ON_UPDATE_COMMAND_UI(ID_PREV_PAGE_BUTTON, &CDtpView::OnUpdatePrevPage)
    ON_UPDATE_COMMAND_UI(ID_NEXT_PAGE_BUTTON, &CDtpView::OnUpdateNextPage)
    // Commands of the tools, shapes, inserts, scanner and printing that need a shown page.
    ON_UPDATE_COMMAND_UI(32771, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32772, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32773, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32774, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32776, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32783, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32819, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32820, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32825, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32875, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32850, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32851, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32852, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32860, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI_RANGE(32916, 32925, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32932, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32933, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32936, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32948, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32802, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(32804, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(57607, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(57609, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(1010, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(1011, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(1013, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI_RANGE(1018, 1021, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(1024, &CDtpView::OnUpdateNeedsPage)
    ON_UPDATE_COMMAND_UI(1026, &CDtpView::OnUpdateNeedsPage)
    // The shape commands of the shape tool box and the insert menu.
    ON_COMMAND_RANGE(32850, 32852, &CDtpView::OnInsertShape)
    ON_COMMAND_RANGE(32860, 32860, &CDtpView::OnInsertShape)
    ON_COMMAND_RANGE(32916, 32925, &CDtpView::OnInsertShape)
    ON_COMMAND_RANGE(32932, 32933, &CDtpView::OnInsertShape)
    ON_COMMAND_RANGE(32936, 32936, &CDtpView::OnInsertShape)
    ON_COMMAND_RANGE(32948, 32948, &CDtpView::OnInsertShape)
    ON_COMMAND(32788, &CDtpView::OnShadingBorder)
    ON_UPDATE_COMMAND_UI(32788, &CDtpView::OnUpdateShadingBorder)
    ON_COMMAND(32867, &CDtpView::OnObjectAlign)
    ON_UPDATE_COMMAND_UI(32867, &CDtpView::OnUpdateObjectAlign)
    ON_COMMAND(32950, &CDtpView::OnChangeMainScreen)
    ON_COMMAND(32935, &CDtpView::OnColoringMode)
    ON_UPDATE_COMMAND_UI(32935, &CDtpView::OnUpdateHasPage)
    ON_COMMAND(32931, &CDtpView::OnNormalMode)
    ON_UPDATE_COMMAND_UI(32931, &CDtpView::OnUpdateHasPage)
    ON_COMMAND(32913, &CDtpView::OnViewObjectPanel)
    ON_UPDATE_COMMAND_UI(32913, &CDtpView::OnUpdateViewObjectPanel)
    ON_UPDATE_COMMAND_UI(32926, &CDtpView::OnUpdateHasPage)
    ON_COMMAND(32895, &CDtpView::OnWebSite)
    // Adding and opening objects.
    ON_COMMAND(32771, &CDtpView::OnInsertText)
    ON_COMMAND(32825, &CDtpView::OnInsertTable)
    ON_COMMAND(32875, &CDtpView::OnInsertTimetable)
    ON_COMMAND(32795, &CDtpView::OnOpenObject)
    ON_UPDATE_COMMAND_UI(32795, &CDtpView::OnUpdateOpenObject)
    // Titles, month grids, OLE objects and QR cards (CDtpViewInsert.cpp).
    ON_COMMAND(32773, &CDtpView::OnInsertTitle)
    ON_COMMAND(32819, &CDtpView::OnInsertMonthGrid)
    ON_COMMAND(32820, &CDtpView::OnInsertPlannerGrid)
    ON_COMMAND(57856, &CDtpView::OnInsertOleObject)
    ON_UPDATE_COMMAND_UI(57856, &CDtpView::OnUpdateInsertOleObject)
    ON_COMMAND(33278, &CDtpView::OnInsertMeCard)
    ON_COMMAND(33279, &CDtpView::OnInsertVCard)
    ON_UPDATE_COMMAND_UI(33278, &CDtpView::OnUpdateQrCard)
    ON_UPDATE_COMMAND_UI(33279, &CDtpView::OnUpdateQrCard)
    // Picture inserts (src/view/CDtpViewPictureInsert.cpp).
    ON_COMMAND(32772, &CDtpView::OnInsertClipArt)
    ON_COMMAND(32776, &CDtpView::OnInsertPictureFiles)
    ON_COMMAND(1026, &CDtpView::OnInsertPictureFiles)
    ON_COMMAND(32783, &CDtpView::OnInsertBackground)
    ON_COMMAND(32774, &CDtpView::OnInsertBorder)
    ON_COMMAND(32802, &CDtpView::OnScanImage)
    ON_COMMAND(33264, &CDtpView::OnLoadPhotos)
    ON_UPDATE_COMMAND_UI(33264, &CDtpView::OnUpdateLoadPhotos)
    ON_COMMAND(33994, &CDtpView::OnImportBannerFrames)
    // Importing picture files as frames: offered in the banner kind only, as its other commands.
    ON_UPDATE_COMMAND_UI(33994, &CDtpView::OnUpdateBannerFrameCommand)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_COMMAND(ID_CANCEL_EDIT, &CDtpView::OnCancelEdit)
    ON_COMMAND_RANGE(ID_TOOL_SELECT, ID_TOOL_SELECT, &CDtpView::OnToolCommand)
    ON_COMMAND_RANGE(ID_TOOL_ROTATE, ID_TOOL_ROTATE, &CDtpView::OnToolCommand)
    ON_COMMAND_RANGE(ID_TOOL_LINE, ID_TOOL_LINE, &CDtpView::OnToolCommand)
    ON_COMMAND_RANGE(ID_TOOL_POLYGON, ID_TOOL_POLYGON, &CDtpView::OnToolCommand)
    ON_COMMAND_RANGE(ID_TOOL_POLYLINE, ID_TOOL_CURVE, &CDtpView::OnToolCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOL_SELECT, &CDtpView::OnUpdateToolCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOL_ROTATE, &CDtpView::OnUpdateToolCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOL_LINE, &CDtpView::OnUpdateToolCommand)
    ON_UPDATE_COMMAND_UI(ID_TOOL_POLYGON, &CDtpView::OnUpdateToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_POLYLINE, ID_TOOL_CURVE, &CDtpView::OnUpdateToolCommand)
    ON_COMMAND(ID_STAMP, &CDtpView::OnStamp)
    ON_UPDATE_COMMAND_UI(ID_STAMP, &CDtpView::OnUpdateStamp)
    ON_COMMAND(ID_VIEW_RULERS, &CDtpView::OnViewRulers)
    ON_UPDATE_COMMAND_UI(ID_VIEW_RULERS, &CDtpView::OnUpdateViewRulers)
    ON_COMMAND(ID_UNLOCK_ALL, &CDtpView::OnUnlockAll)
    ON_UPDATE_COMMAND_UI(ID_UNLOCK_ALL, &CDtpView::OnUpdateUnlockAll)
    ON_COMMAND(ID_EDIT_COPY, &CDtpView::OnEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CDtpView::OnUpdateEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, &CDtpView::OnEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CDtpView::OnUpdateEditPaste)
    ON_COMMAND(ID_COPY_PAGE, &CDtpView::OnCopyPage)
    // Cut (CDtpViewClipboard.cpp).
    ON_COMMAND(ID_EDIT_CUT, &CDtpView::OnEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CDtpView::OnUpdateEditCut)
    // Edit and arrange commands (CDtpViewArrange.cpp).
    ON_COMMAND(ID_EDIT_CLEAR, &CDtpView::OnEditClear)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &CDtpView::OnUpdateEditCopy) // the copy command's rule
    ON_COMMAND(ID_BRING_TO_FRONT, &CDtpView::OnObjectToFront)
    ON_COMMAND(ID_SEND_TO_BACK, &CDtpView::OnObjectToBack)
    ON_COMMAND(32859, &CDtpView::OnObjectForward)
    ON_COMMAND(32857, &CDtpView::OnObjectBackward)
    ON_UPDATE_COMMAND_UI(ID_BRING_TO_FRONT, &CDtpView::OnUpdateObjectOrder)
    ON_UPDATE_COMMAND_UI(ID_SEND_TO_BACK, &CDtpView::OnUpdateObjectOrder)
    ON_UPDATE_COMMAND_UI(32859, &CDtpView::OnUpdateObjectOrder)
    ON_UPDATE_COMMAND_UI(32857, &CDtpView::OnUpdateObjectOrder)
    ON_COMMAND(32865, &CDtpView::OnDistributeVertically)
    ON_COMMAND(32866, &CDtpView::OnDistributeHorizontally)
    ON_UPDATE_COMMAND_UI(32865, &CDtpView::OnUpdateDistribute)
    ON_UPDATE_COMMAND_UI(32866, &CDtpView::OnUpdateDistribute)
    ON_COMMAND(32844, &CDtpView::OnObjectGroup)
    ON_UPDATE_COMMAND_UI(32844, &CDtpView::OnUpdateObjectGroup)
    ON_COMMAND(32845, &CDtpView::OnObjectUngroup)
    ON_UPDATE_COMMAND_UI(32845, &CDtpView::OnUpdateObjectUngroup)
    ON_COMMAND(32940, &CDtpView::OnFlipHorizontal)
    ON_COMMAND(32942, &CDtpView::OnFlipVertical)
    ON_UPDATE_COMMAND_UI(32940, &CDtpView::OnUpdateFlip)
    ON_UPDATE_COMMAND_UI(32942, &CDtpView::OnUpdateFlip)
    ON_COMMAND(32938, &CDtpView::OnRotateLeft90)
    ON_COMMAND(32939, &CDtpView::OnRotateRight90)
    ON_UPDATE_COMMAND_UI(32938, &CDtpView::OnUpdateRotate90)
    ON_UPDATE_COMMAND_UI(32939, &CDtpView::OnUpdateRotate90)
    ON_COMMAND(32856, &CDtpView::OnObjectLock)
    ON_UPDATE_COMMAND_UI(32856, &CDtpView::OnUpdateEditCopy) // the copy command's rule
    ON_COMMAND(33099, &CDtpView::OnSameSize)
    ON_UPDATE_COMMAND_UI(33099, &CDtpView::OnUpdateSameSize)
    ON_COMMAND(33262, &CDtpView::OnFitToPage)
    ON_UPDATE_COMMAND_UI(33262, &CDtpView::OnUpdateFitToPage)
    ON_COMMAND(32910, &CDtpView::OnAddAnchor)
    ON_UPDATE_COMMAND_UI(32910, &CDtpView::OnUpdateAddAnchor)
    ON_COMMAND(32911, &CDtpView::OnDeleteAnchor)
    ON_UPDATE_COMMAND_UI(32911, &CDtpView::OnUpdateDeleteAnchor)
    ON_COMMAND(32782, &CDtpView::OnSelectTitles)
    ON_COMMAND(32784, &CDtpView::OnSelectTexts)
    ON_UPDATE_COMMAND_UI(32782, &CDtpView::OnUpdateSelectByKind)
    ON_UPDATE_COMMAND_UI(32784, &CDtpView::OnUpdateSelectByKind)
    ON_COMMAND(32797, &CDtpView::OnSelectCalendarParts)
    ON_COMMAND(32798, &CDtpView::OnSelectWeekTexts)
    ON_COMMAND(32799, &CDtpView::OnSelectNumberTexts)
    ON_COMMAND(32800, &CDtpView::OnSelectDateTexts)
    ON_UPDATE_COMMAND_UI_RANGE(32797, 32800, &CDtpView::OnUpdateSelectCalendar)
    // Object properties and picture commands (CDtpViewObjectProps.cpp).
    ON_UPDATE_COMMAND_UI(32945, &CDtpView::OnUpdateHyperlink)
    ON_COMMAND_RANGE(33982, 33991, &CDtpView::OnBannerFrameCommand)
    ON_UPDATE_COMMAND_UI_RANGE(33982, 33991, &CDtpView::OnUpdateBannerFrameCommand)
    ON_COMMAND(32796, &CDtpView::OnAnimationSettings)
    ON_UPDATE_COMMAND_UI(32796, &CDtpView::OnUpdateAnimationSettings)
    ON_COMMAND(32893, &CDtpView::OnImageEffects)
    ON_UPDATE_COMMAND_UI(32893, &CDtpView::OnUpdateImageEffects)
    ON_COMMAND(33979, &CDtpView::OnFilters)
    ON_UPDATE_COMMAND_UI(33979, &CDtpView::OnUpdateRasterPicture)
    ON_COMMAND(33980, &CDtpView::OnRemoveBackground)
    ON_UPDATE_COMMAND_UI(33980, &CDtpView::OnUpdateRasterPicture)
    ON_COMMAND(33912, &CDtpView::OnCropMask)
    ON_UPDATE_COMMAND_UI(33912, &CDtpView::OnUpdateCropMask)
    ON_UPDATE_COMMAND_UI(33929, &CDtpView::OnUpdateCropMask)
    ON_COMMAND(2040, &CDtpView::OnColorMapping)
    ON_COMMAND(2041, &CDtpView::OnColorFade)
    ON_COMMAND(2042, &CDtpView::OnBrightnessContrast)
    ON_COMMAND(2043, &CDtpView::OnHueSaturation)
    ON_UPDATE_COMMAND_UI_RANGE(2040, 2043, &CDtpView::OnUpdatePictureColour)
    ON_COMMAND(1008, &CDtpView::OnRestoreRatio)
    ON_UPDATE_COMMAND_UI(1008, &CDtpView::OnUpdateRestoreRatio)
    ON_COMMAND(32785, &CDtpView::OnSelectClipArt)
    ON_COMMAND(32789, &CDtpView::OnSelectPictureFiles)
    ON_UPDATE_COMMAND_UI(32785, &CDtpView::OnUpdateSelectByKind)
    ON_UPDATE_COMMAND_UI(32789, &CDtpView::OnUpdateSelectByKind)
    ON_COMMAND(32801, &CDtpView::OnSelectDayPictures)
    ON_UPDATE_COMMAND_UI(32801, &CDtpView::OnUpdateSelectCalendar)
    // Character parts picked in the character-parts bar.
    ON_MESSAGE(CDtpView::WM_INSERT_CARTOON_PART, &CDtpView::OnInsertCartoonPart)
    // Sticker cells: copy to the row or the sheet, and the sticker alignment.
    ON_COMMAND(32952, &CDtpView::OnCopyStickerRow)
    ON_COMMAND(32953, &CDtpView::OnCopyStickerAll)
    ON_UPDATE_COMMAND_UI(32952, &CDtpView::OnUpdateCopySticker)
    ON_UPDATE_COMMAND_UI(32953, &CDtpView::OnUpdateCopySticker)
    ON_COMMAND(32891, &CDtpView::OnAlignStickers)
    ON_UPDATE_COMMAND_UI(32891, &CDtpView::OnUpdateAlignStickers)
    // Print options and the print commands (CDtpViewPrintCommands.cpp).
    ON_UPDATE_COMMAND_UI(32817, &CDtpView::OnUpdatePrintOptions)
    ON_COMMAND(ID_FILE_PRINT, &CDtpView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CDtpView::OnFilePrintPreview)
    ON_COMMAND_RANGE(32899, 32901, &CDtpView::OnSetWallpaper)
    ON_UPDATE_COMMAND_UI_RANGE(32899, 32901, &CDtpView::OnUpdateSetWallpaper)
    ON_COMMAND(32943, &CDtpView::OnRestoreWallpaper)
    ON_UPDATE_COMMAND_UI(32943, &CDtpView::OnUpdateRestoreWallpaper)
    ON_COMMAND(33950, &CDtpView::OnPlay)
    ON_UPDATE_COMMAND_UI(33950, &CDtpView::OnUpdatePlay)
    ON_COMMAND(32794, &CDtpView::OnAutoScale)
    ON_UPDATE_COMMAND_UI(32794, &CDtpView::OnUpdateAutoScale)
    ON_COMMAND(33936, &CDtpView::OnCardBothSides)
END_MESSAGE_MAP()

CDtpView::CDtpView()
{
    // Without a user ini path both flags keep the values they were initialised with. With one, a
    // missing key counts as 1, so the cut lines and partition labels start switched on.
    if (!g_strUserIni.isEmpty()) {
        m_bCutLines = int(GetPrivateProfileIntW(g_strExeName, QStringLiteral("CutLine"), 1, g_strUserIni));
        m_bPartitionLabels = int(GetPrivateProfileIntW(g_strExeName, QStringLiteral("PartitionIdx"), 1, g_strUserIni));
    }
}

CDtpView::~CDtpView()
{
    // The player goes with its view (its window and render thread first).
    m_pPlayWnd.reset();
    // Written under the same section and keys the constructor reads, so the next view starts with
    // these settings. If several views are open, the one destroyed last decides what is kept.
    if (!g_strUserIni.isEmpty()) {
        WritePrivateProfileStringW(g_strExeName, QStringLiteral("CutLine"), QString::number(m_bCutLines), g_strUserIni);
        WritePrivateProfileStringW(g_strExeName, QStringLiteral("PartitionIdx"), QString::number(m_bPartitionLabels),
                                   g_strUserIni);
    }
}

CDtpDocument* CDtpView::GetDocument() const
{
    // The cast is unchecked: the attached document has to be a CDtpDocument. A view without a
    // document yields null, which callers test for.
    return static_cast<CDtpDocument*>(m_pDocument);
}

CDtpPage* CDtpView::GetCurrentPage()
{
    CDtpDocument* pDoc = GetDocument();
    // A negative index means that no page is shown; OnPageTabChanged stores one for that purpose.
    if (!pDoc || m_nCurPage < 0)
        return nullptr;
    // The page is looked up by index on every call instead of being cached, so the result follows
    // pages being added or removed. An index past the last page finds no position and gives null.
    POSITION pos = pDoc->m_pages.FindIndex(m_nCurPage);
    return pos ? static_cast<CDtpPage*>(pDoc->m_pages.GetAt(pos)) : nullptr;
}

// ---- mapping --------------------------------------------------------------------------------------

void CDtpView::SetZoom(float fZoom)
{
    m_fZoom = fZoom;
    // The percentage is rounded, not truncated: 0.667 gives 66.7 + 0.5 and so 67, while 0.333
    // gives 33.8 and so 33.
    m_nZoom = int(fZoom * 100.0f + 0.5f);
}

void CDtpView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // The base class goes first so that the mode and extents set below are the ones that remain.
    CFolderView::OnPrepareDC(pDC, pInfo);
    pDC->SetMapMode(MM_ANISOTROPIC);
    // One hundred page units span the viewport extent set further down. At 96 dpi and zoom 1 that
    // is 96 pixels, so a page 850 units wide takes 816 pixels; at zoom 2 it takes 1632.
    pDC->SetWindowExt(100, 100);

    CDtpPage* pPage = GetCurrentPage();
    if (!pPage) {
        // With no page one unit equals one pixel, so the mapping stays usable and conversions
        // still give a result.
        pDC->SetViewportExt(100, 100);
        return;
    }
    // Printer output gets a mapping of its own; the screen zoom and the centring below do not
    // apply to it.
    if (pDC->IsPrinting() || m_bPrinterSetup) {
        PreparePrinterMapping(pDC);
        return;
    }

    // A page unit is dpi * zoom / 100 pixels (at least one pixel per inch, so the mapping
    // stays invertible for any scale).
    pDC->SetViewportExt(std::max(1, int(float(pDC->GetDeviceCaps(LOGPIXELSX)) * m_fZoom)),
                        std::max(1, int(float(pDC->GetDeviceCaps(LOGPIXELSY)) * m_fZoom)));

    // A page smaller than the window is centred in it.
    CRect client;
    GetClientRect(&client);
    // Has to follow the viewport extent above: it turns the client area into page units so that it
    // can be compared with the page size. A client 960 pixels wide at 96 dpi and zoom 1 becomes
    // 1000 units.
    pDC->DPtoLP(&client);
    const int w = pPage->m_nWidth;
    const int h = pPage->m_nHeight;
    // The shift is negative because moving the window origin left moves the page right. With 1000
    // units of room and a page of 800, dx is -100, which leaves 100 units free on either side. A
    // page as wide as the window or wider is not shifted, and the two axes are decided separately.
    const int dx = w < client.Width() ? -(client.Width() - w) / 2 : 0;
    const int dy = h < client.Height() ? -(client.Height() - h) / 2 : 0;
    // Added to the origin instead of replacing it, so an origin the base class has set stays in
    // force.
    pDC->OffsetWindowOrg(dx, dy);
}

void CDtpView::ClientToDoc(CPoint& point)
{
    // The mapping is built anew for each conversion, so the result belongs to the page and zoom of
    // this moment. Do not keep converted points across a zoom or page change.
    WithPreparedDC(this, [&](CDC& dc) { dc.DPtoLP(&point); });
}

void CDtpView::ClientToDoc(CRect& rect)
{
    WithPreparedDC(this, [&](CDC& dc) { dc.DPtoLP(&rect); });
}

void CDtpView::DocToClient(CPoint& point)
{
    // Going to pixels and back can lose precision. At 96 dpi and zoom 0.5 a hundred units share 48
    // pixels, so page position 1 falls on pixel 0 and returns as 0.
    WithPreparedDC(this, [&](CDC& dc) { dc.LPtoDP(&point); });
}

void CDtpView::DocToClient(CRect& rect)
{
    WithPreparedDC(this, [&](CDC& dc) { dc.LPtoDP(&rect); });
}

void CDtpView::UpdateScrollSizes()
{
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage) {
        // A scroll range of zero leaves nothing to scroll when no page is shown.
        SetScrollSizes(MM_TEXT, CSize(0, 0));
        return;
    }
    const int w = pPage->m_nWidth;
    const int h = pPage->m_nHeight;
    CRect client;
    // Before the window exists the client rectangle stays empty; the limits on the scale below
    // still keep it at kMinZoom or above.
    if (GetSafeHwnd())
        GetClientRect(&client);
    const CSize dpi = ScreenDpi();
    // In whole-page mode the scale is derived afresh from the window on each call and replaces
    // whatever zoom was set before. A client 1020 pixels wide leaves 1000 for the page once both
    // margins are taken off.
    if (m_bFitPage && w > 0 && h > 0) {
        // The whole page with kFitMargin pixels to spare on every side (a page without area
        // leaves the scale alone).
        const float fit = FitScale(client.Width() - 2 * kFitMargin, client.Height() - 2 * kFitMargin, w, h, dpi.cx,
                                   dpi.cy);
        m_fZoom = std::max(fit, kMinZoom);
    }
    if (!(m_fZoom >= kMinZoom)) // also catches NaN
        m_fZoom = kMinZoom;
    // The scaled dpi is cut to a whole number first, as in OnPrepareDC, so that the scroll range
    // matches the drawn size. For 850 units at 96 dpi and zoom 1.5 this is 850 * 144 / 100 = 1224
    // pixels.
    const int cx = MulDiv(w, int(float(dpi.cx) * m_fZoom), 100);
    const int cy = MulDiv(h, int(float(dpi.cy) * m_fZoom), 100);
    // MulDiv returns -1 when the result does not fit; the previous scroll sizes then stay.
    if (cx < 0 || cy < 0)
        return;
    // A page step is a quarter of the page and a line step a sixteenth: 306 and 76 pixels for a
    // page 1224 pixels wide.
    SetScrollSizes(MM_TEXT, CSize(cx, cy), CSize(cx / 4, cy / 4), CSize(cx / 16, cy / 16));
    // The frame learns whether the page is wider than the window, measured with the client width
    // read before the scroll sizes were set.
    if (ViewFrame* pFrame = ViewFrame::Of(this))
        pFrame->SplitTabsAndScroll(cx > client.Width());
}

void CDtpView::OnPageTabChanged(int nPage)
{
    // Switching to no page just stores the index: history, selection and display are left as they
    // are, and GetCurrentPage gives null from here on.
    if (nPage < 0) {
        m_nCurPage = nPage;
        return;
    }
    CDtpDocument* pDoc = GetDocument();
    if (pDoc) {
        // Undo does not reach across a page change: the steps recorded so far are dropped before
        // the new page becomes current.
        if (CCommandProcessor* pHistory = pDoc->GetCommandProcessor())
            pHistory->Reset();
    }
    m_nCurPage = nPage;
    // The selection and the stamp source may still point to objects of the page being left, so
    // both are cleared before the update below can use them.
    m_selection.RemoveAll();
    m_pStampSource = nullptr;
    // Needs the new index in place, since pages can differ in size and the scale may have to be
    // fitted again.
    UpdateScrollSizes();
    if (auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); pMain && pMain->GetSafeHwnd())
        pMain->SetMessageText(IDS_IDLE_MESSAGE);
    // Called on this view directly and not through the document, so other views of the document
    // keep their own page. It repaints, has the page tabs rebuilt and refills the object list.
    OnUpdate(nullptr, VIEWHINT_ALL, nullptr);
}

void CDtpView::OnPrevPage()
{
    // Covers the first page as well as a negative index, where no page is shown.
    if (m_nCurPage <= 0)
        return;
    OnPageTabChanged(m_nCurPage - 1);
    // OnPageTabChanged does not tell the banner frame panel or the page tree about the turn, so
    // this call has to follow it.
    AfterPageTurn();
}

void CDtpView::OnNextPage()
{
    CDtpDocument* pDoc = GetDocument();
    // The last index is one less than the count: with three pages, index 2 stops here. An empty
    // document gives a limit of -1, so nothing is turned there either.
    if (!pDoc || m_nCurPage >= pDoc->GetPageCount() - 1)
        return;
    OnPageTabChanged(m_nCurPage + 1);
    AfterPageTurn();
}

void CDtpView::OnUpdatePrevPage(CCmdUI* pCmdUI) { pCmdUI->Enable(GetDocument() && m_nCurPage > 0); }

void CDtpView::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    // The same bound as in OnNextPage, so the command is grey exactly when the handler would do
    // nothing.
    pCmdUI->Enable(pDoc && m_nCurPage < pDoc->GetPageCount() - 1);
}

void CDtpView::AfterPageTurn()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return;
    if (pDoc->m_nDocKind == CDtpDocument::kindGifBanner) {
        // Sent and not posted, so the main window has dealt with the new page before the page tree
        // is updated.
        if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
            pMain->SendMessage(WM_GIFFRAMES_SYNC);
    }
    // The page tree is optional; a document without that dialog skips this step.
    if (pDoc->m_pPageControlDlg)
        pDoc->m_pPageControlDlg->UpdateTree(1);
}

// ---- updating -------------------------------------------------------------------------------------

void CDtpView::InvalidateObject(CDtpObj* pObj)
{
    if (!pObj)
        return;
    CRect rect;
    // The object gets the view because the rectangle goes straight to InvalidateRect, which takes
    // client pixels and not page units.
    pObj->GetInvalidRect(&rect, this);
    // Without erasing the background first, the area does not flash before it is painted again.
    if (GetSafeHwnd())
        InvalidateRect(&rect, FALSE);
    CDtpDocument* pDoc = GetDocument();
    // A banner document also shows its pages as frames in the main window, which is told about
    // each changed object. Clearing m_bNotifyFramePanel holds these messages back.
    if (pDoc && pDoc->m_nDocKind == CDtpDocument::kindGifBanner && m_bNotifyFramePanel) {
        if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
            pMain->SendMessage(WM_GIFFRAMES_REDRAW);
    }
}

void CDtpView::UpdateObjectPanel(int nMode)
{
    // Mode 0 rebuilds the panel's list; mode 1 (a selection change) only repaints it, and the
    // repaint moves the highlight to the first selected object.
    if (!m_pObjPanel || !m_pObjPanel->GetSafeHwnd())
        return;
    // Rebuilding replaces the rows, so it is kept for changes to the objects themselves; a mere
    // change of selection takes the cheaper branch.
    if (nMode == 0)
        m_pObjPanel->RefillList();
    else {
        m_pObjPanel->Invalidate(TRUE);
        // The list is a window of its own, so it is marked for repainting in addition to the panel
        // around it.
        if (m_pObjPanel->m_list.GetSafeHwnd())
            m_pObjPanel->m_list.Invalidate(TRUE);
    }
}

void CDtpView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    if (lHint == VIEWHINT_DROP_SELECTION) {
        // The pointers are dropped without being looked at and nothing is redrawn, so this hint
        // also works when the selected objects are about to go.
        m_selection.RemoveAll();
        return;
    }
    if (lHint == VIEWHINT_SELECTION) {
        if (GetSafeHwnd()) {
            // The trackers are drawn at once on a client DC instead of through a repaint. The DC
            // needs the page mapping first, because the objects' positions are in page units.
            CClientDC dc(this);
            OnPrepareDC(&dc, nullptr);
            DrawTrackers(&dc, static_cast<CDtpObj*>(pHint));
        }
        // Returns after a repaint of the panel; falling through would rebuild the whole list on
        // every selection change.
        UpdateObjectPanel(1);
        return;
    }
    if (lHint == VIEWHINT_ALL) {
        if (GetSafeHwnd())
            Invalidate(FALSE);
        // The main window rebuilds the page tabs before this call goes on, as the message is sent
        // and not posted.
        if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
            pMain->SendMessage(WM_PAGETABS_REBUILD);
        UpdatePageImages(FALSE);
    } else if (lHint == VIEWHINT_OBJECT) {
        // With this hint pHint has to be a CDtpObj; null is allowed, as InvalidateObject ignores
        // it.
        InvalidateObject(static_cast<CDtpObj*>(pHint));
    } else if (lHint == VIEWHINT_LAYOUT) {
        CDtpDocument* pDoc = GetDocument();
        // A page that no longer fits switches to whole-page mode (never back); not while the
        // pages are fitted to a web-printing size, which gives them back afterwards.
        if (CDtpPage* pPage = GetCurrentPage(); pPage && GetSafeHwnd() && !(pDoc && pDoc->m_bWebPrintFitted)) {
            CRect client;
            GetClientRect(&client);
            const CSize dpi = ScreenDpi();
            // Compared with the full client area, without the margin that UpdateScrollSizes takes
            // off. A page of 990 pixels in a window of 1000 therefore does not switch the mode,
            // although whole-page mode itself would leave it 980.
            if (FitScale(client.Width(), client.Height(), pPage->m_nWidth, pPage->m_nHeight, dpi.cx, dpi.cy) < 1.0f)
                m_bFitPage = TRUE;
        }
        // A banner document keeps its scroll sizes and scale here; a whole-page flag set just
        // above takes effect at the next UpdateScrollSizes call.
        if (!pDoc || pDoc->m_nDocKind != CDtpDocument::kindGifBanner)
            UpdateScrollSizes();
        // Texts and pictures are brought up to date before the window is invalidated, so the paint
        // that follows finds them ready.
        RemeasureTexts();
        ReloadPictures();
        if (GetSafeHwnd())
            Invalidate(FALSE);
        UpdatePageImages(FALSE);
    }
    // Reached by every hint that has not returned above, including values without a branch of
    // their own, so a plain update still refills the object list.
    UpdateObjectPanel(0);
}

void CDtpView::OnInitialUpdate()
{
    CFolderView::OnInitialUpdate();
    SetZoom(1.0f);
    // Set before the size test below, which asks for the current page.
    m_nCurPage = 0;
    m_bFitPage = FALSE;
    if (CDtpPage* pPage = GetCurrentPage(); pPage && GetSafeHwnd()) {
        // A page larger than the window opens whole; a smaller one at 100 per cent.
        CRect client;
        GetClientRect(&client);
        const CSize dpi = ScreenDpi();
        // Decides the mode only; the scale is worked out by UpdateScrollSizes further down, which
        // replaces the zoom of 1 when this flag is set.
        m_bFitPage = FitScale(client.Width(), client.Height(), pPage->m_nWidth, pPage->m_nHeight, dpi.cx, dpi.cy) < 1.0f;
    }
    m_selection.RemoveAll();
    // From here the print state goes back to its starting values, because this method can run
    // again on the same view and must not carry over the settings of the previous document.
    m_bAutoScale = TRUE;
    m_bFoldedDoubleSided = FALSE;
    m_nSide = 0;
    m_nPostcardSides = 0;
    m_nSculpturePages = 0;
    m_bPrintOneOnly = FALSE;
    m_nTileCount = 1;
    m_bTileGridDoubled = FALSE;
    m_nPrintMode = 0;
    m_nTileOverlap = 0;
    ResetPrintLayoutOptions();
    // Has to come after the page index, zoom and whole-page flag, as it computes the scroll range
    // from all three.
    UpdateScrollSizes();

    CDtpDocument* pDoc = GetDocument();
    if (pDoc)
        pDoc->m_bKeepPrintOffsets = false;
    if (CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr) {
        // The undo and redo items belong to a window's menu; a view without a parent frame falls
        // back to the main window.
        CWnd* pOwner = GetParentFrame();
        if (!pOwner)
            pOwner = AfxGetMainWnd();
        pHistory->SetMenuOwner(pOwner, ID_EDIT_UNDO, ID_EDIT_REDO);
        // Called once the owner is known, so that the menu shows this document's undo state and
        // not that of the one before.
        pHistory->UpdateMenu();
    }
    RemeasureTexts();
    LoadWorkspaceBackground();
}

void CDtpView::OnUpdateNeedsPage(CCmdUI* pCmdUI)
{
    const bool bPage = GetCurrentPage() != nullptr;
    // Without a page the routing ends here with the command disabled, so no later handler can
    // enable it again.
    pCmdUI->Enable(bPage);
    // With a page, the command's own handler further on (a check mark, a device) still speaks.
    if (bPage)
        pCmdUI->ContinueRouting();
}

void CDtpView::OnSize(UINT nType, int cx, int cy)
{
    CFolderView::OnSize(nType, cx, cy);
    // At a fixed zoom the page keeps its pixel size whatever the window does, so just the
    // whole-page mode has to be worked out again.
    if (m_bFitPage)
        UpdateScrollSizes();
}

void CDtpView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CFolderView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // Compared as bool because a BOOL may hold any non-zero value for true. A repeated notice of
    // the same state stops here, which keeps m_bShapeBoxShown from being overwritten.
    if (bool(m_bActive) == bool(bActivate))
        return;
    m_bActive = bActivate ? TRUE : FALSE;
    auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    ViewHost* pHost = ViewHost::LiveMain();
    if (!pMain || !pHost)
        return;
    CControlBar& shapes = pHost->GetShapeToolBox();
    if (bActivate) {
        // Restores the shape tool box to the state it had when the view was last deactivated, so a
        // box the user had closed stays closed.
        if (shapes.GetSafeHwnd())
            pMain->ShowControlBar(&shapes, m_bShapeBoxShown, FALSE);
        pHost->ShowPageButtons(TRUE);
    } else if (CWnd::GetActiveWindow() == pMain) {
        // Reached when the main window is still the active one, that is, when the activation moved
        // within it. Switching to another window leaves the buttons and the remembered state
        // untouched.
        m_bShapeBoxShown = shapes.GetSafeHwnd() && shapes.IsWindowVisible();
        pHost->ShowPageButtons(FALSE);
    }
}

BOOL CDtpView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view and its base classes have the first say. An update handler that calls
    // ContinueRouting, as OnUpdateNeedsPage does, counts as not having handled the command, so the
    // targets below still get it.
    if (CFolderView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The targets are made at the first command that gets this far. A separate flag records this
    // because the list may turn out empty and would otherwise be made again each time.
    if (!m_bCommandTargetsMade) {
        m_commandTargets = ViewCommandTargets::MakeFor(*this);
        m_bCommandTargetsMade = true;
    }
    // The first target that takes the command ends the search, so their order in the list matters
    // when two serve the same id.
    for (const std::unique_ptr<CCmdTarget>& pTarget : m_commandTargets)
        if (pTarget->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return FALSE;
}

void CDtpView::UpdatePopupMenuItems(CMenu* pPopup)
{
    if (!pPopup)
        return;
    const int nCount = pPopup->GetMenuItemCount();
    for (int i = 0; i < nCount; ++i) {
        // Submenus are tested first, since an item that opens one has no command id of its own;
        // its items are updated by recursion.
        if (CMenu* pSub = pPopup->GetSubMenu(i)) {
            UpdatePopupMenuItems(pSub);
            continue;
        }
        const UINT nID = pPopup->GetMenuItemID(i);
        if (nID == 0 || nID == UINT(-1))
            continue; // separator
        // A fresh object for each item, so that no enabled state or routing flag carries over from
        // the one before. An id such as 32859 is greyed when nothing handles it, while 61504,
        // above the limit of 61440, is left as it is.
        CCmdUI ui;
        ui.m_pMenu = pPopup;
        ui.m_nIndex = UINT(i);
        ui.m_nIndexMax = UINT(nCount);
        ui.m_nID = nID;
        // An item no handler of the view serves is disabled, unless it is a framework command.
        ui.DoUpdate(this, nID < kFirstFrameworkCommand);
    }
}

// ---- rubber band, new objects -----------------------------------------------------------------------

CRect CDtpView::GetNewObjectRect(const CSize& size)
{
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    // The centre is taken in pixels and then converted, so the new object appears in the middle of
    // what is visible at the current scroll position and zoom. Without a window it is placed
    // around the page origin.
    CPoint centre = client.CenterPoint();
    if (GetSafeHwnd())
        ClientToDoc(centre);
    // The size is in page units. Right and bottom are added to left and top, so an odd size
    // survives the halving: width 201 around 500 gives 400 to 601.
    const int left = centre.x - size.cx / 2;
    const int top = centre.y - size.cy / 2;
    return CRect(left, top, left + size.cx, top + size.cy);
}

LRESULT CDtpView::OnDeselectAll(WPARAM, LPARAM)
{
    // Must run before the list is emptied, since the trackers are redrawn for a selection that
    // m_selection still has to hold.
    OnUpdate(nullptr, VIEWHINT_SELECTION, nullptr);
    m_selection.RemoveAll();
    return 1;
}

void CDtpView::ReloadPictures()
{
    if (CDtpDocument* pDoc = GetDocument())
        pDoc->ReloadPictures();
}

// ---- window: keyboard and clipboard -------------------------------------------------------------------

int CDtpView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // A failure is passed on, which makes the creation of the window fail; nothing has been set up
    // yet that would need undoing.
    if (CFolderView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pClipboardWatcher = std::make_unique<ClipboardWatcher>();
    // The callback captures this view, so the watcher must not outlive it; OnDestroy takes it
    // down.
    m_pClipboardWatcher->SetCallback([this](bool bHasText) { m_bClipboardHasText = bHasText; });
    // Text already on the clipboard when the window is made is picked up here, without waiting for
    // a change to be reported.
    m_bClipboardHasText = m_pClipboardWatcher->HasText();
    return 0;
}

void CDtpView::OnDestroy()
{
    // Stopped before the base class handles the destruction, so no clipboard callback arrives at a
    // view that is being taken apart.
    m_pClipboardWatcher.reset();
    CFolderView::OnDestroy();
}

LRESULT CDtpView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Ordering by keyboard works with exactly one object selected; with none or several the keys
    // do nothing here.
    if (message == WM_KEYUP && m_selection.GetCount() == 1) {
        // GetKeyState sets the high bit for a key that is held down, which makes the returned
        // value negative.
        const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
        const bool bShift = GetKeyState(VK_SHIFT) < 0;
        // Sent as commands, so the keys run the same handlers as the menu. The plus and minus of
        // the number pad have other key codes and do not match.
        if (wParam == VK_OEM_PLUS && bCtrl && bShift)
            SendMessage(WM_COMMAND, ID_BRING_TO_FRONT);
        else if (wParam == VK_OEM_MINUS && bCtrl && !bShift)
            SendMessage(WM_COMMAND, ID_SEND_TO_BACK);
    }
    // The key message goes on to the base class even when it has triggered a command.
    return CFolderView::WindowProc(message, wParam, lParam);
}

// ---- presentation and tool commands --------------------------------------------------------------

void CDtpView::OnPlay()
{
    CDtpDocument* pDoc = GetDocument();
    // Repeats the conditions of OnUpdatePlay, because a command can also arrive without its menu
    // item having been updated first. The last one prevents a second start during a running
    // presentation.
    if (!pDoc || pDoc->GetPageCount() < 1 || pDoc->m_nDocKind == CDtpDocument::kindCartoonFigure || IsPlaying())
        return;
    // Made at the first presentation and reused by later ones; it stays until the view is
    // destroyed.
    if (!m_pPlayWnd)
        m_pPlayWnd = std::make_unique<CPlayWnd>();
    m_pPlayWnd->Play(this);
}

void CDtpView::OnUpdatePlay(CCmdUI* pCmdUI)
{
    const CDtpDocument* pDoc = GetDocument();
    pCmdUI->Enable(pDoc && pDoc->GetPageCount() > 0 && pDoc->m_nDocKind != CDtpDocument::kindCartoonFigure &&
                   !IsPlaying());
}

BOOL CDtpView::IsPlaying() const
{
    // The player object outlives a presentation, so its existence proves nothing; a live window is
    // what counts as playing.
    return m_pPlayWnd && m_pPlayWnd->GetSafeHwnd();
}

void CDtpView::OnToolCommand(UINT nId)
{
    if (nId == ID_TOOL_SELECT) {
        // The current tool is told first, so that it can give up a drag or a half-drawn shape. The
        // id is then set here as well, which covers a tool whose own OnCancel does not do so and
        // stamp mode, which has no tool object.
        PassToTool(&CDtpTool::OnCancel, 0, CPoint());
        CDtpTool::s_nCurrentTool = kToolSelect;
        return;
    }
    // The current tool is program-wide, so the choice holds for all open views and not just this
    // one.
    CDtpTool::s_nCurrentTool = ToolOfCommand(nId);
}

void CDtpView::OnUpdateToolCommand(CCmdUI* pCmdUI)
{
    // One handler serves all the tool commands; the id in pCmdUI tells which item is being
    // updated.
    const UINT nTool = ToolOfCommand(pCmdUI->m_nID);
    // In stamp mode no tool item is marked, because ToolOfCommand does not return kToolStamp for
    // any id.
    pCmdUI->SetRadio(CDtpTool::s_nCurrentTool == nTool);
    // The mark is set before this branch, so the rotate item shows it too; what differs below is
    // the rule for enabling.
    if (nTool != kToolRotate) {
        pCmdUI->Enable(GetCurrentPage() != nullptr);
        return;
    }
    // The rotate tool turns what the quarter-turn commands turn.
    OnUpdateRotate90(pCmdUI);
}

