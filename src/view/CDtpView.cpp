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
#include "framework/printloop/CPrintInfo.h"
#include "framework/profile/ProfileFile.h"
#include "publishing/DrawLabelShape.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CWinApp.h"
#include "mainframe/CFolderFrame.h"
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
#include "mainframe/CMainFrame.h"
#include "view/CCommandProcessor.h"
#include "document/COleObj.h"
#include "view/CDtpTool.h"
#include "view/CPlayWnd.h"
#include "view/InsDelCommand.h"
#include "view/MovingCommand.h"
#include "view/NestCommand.h"
#include "view/CObjControlDlg.h"
#include "view/CPageControlDlg.h"
#include "mainframe/MainFrameMessages.h"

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
constexpr UINT IDS_UNDO_MOVE = 33182;
constexpr UINT ID_VIEW_ZOOM_50 = 32777;
constexpr UINT ID_VIEW_ZOOM_75 = 32778;
constexpr UINT ID_VIEW_ZOOM_25 = 32780;
constexpr UINT ID_VIEW_ZOOM_200 = 32781;
constexpr UINT ID_VIEW_FIT_PAGE = 32958;
constexpr UINT ID_ZOOM_MENU = 132;
constexpr UINT ID_ZOOM_PANE = 133;
constexpr UINT ID_PREV_PAGE_BUTTON = 1014;
constexpr UINT ID_NEXT_PAGE_BUTTON = 1015;
constexpr UINT ID_BRING_TO_FRONT = 32838;
constexpr UINT ID_SEND_TO_BACK = 32839;
constexpr UINT IDS_FIT_PAGE = 33152;
// Pixels left free on every side of a page fitted into the window.
constexpr int kFitMargin = 10;
// The off-screen rendering reaches this many pixels beyond the clip box, so that shapes cut at
// the box's edge are drawn exactly as in a full repaint.
constexpr int kDrawInflate = 4;
constexpr UINT IDS_PASTE = 33188;
constexpr UINT ID_CANCEL_EDIT = 32768;
constexpr UINT ID_TOOL_SELECT = 32770;
constexpr UINT ID_TOOL_ROTATE = 32937;
constexpr UINT ID_TOOL_LINE = 32849;
constexpr UINT ID_TOOL_POLYGON = 32853;
constexpr UINT ID_TOOL_POLYLINE = 32914;
constexpr UINT ID_TOOL_CURVE = 32915;
constexpr UINT ID_STAMP = 62491;
constexpr LPARAM VIEWHINT_OBJECT_PANEL = 5;
constexpr UINT ID_UNLOCK_ALL = 32858;
constexpr UINT ID_COPY_PAGE = 32878;
// Command ids from here on are the framework's own; the context menu leaves them enabled.
constexpr UINT kFirstFrameworkCommand = 0xF000;

// The tool a tool command makes current.
UINT ToolOfCommand(UINT nId)
{
    switch (nId) {
    case ID_TOOL_ROTATE: return kToolRotate;
    case ID_TOOL_LINE: return kToolLine;
    case ID_TOOL_POLYGON: return kToolPolygon;
    case ID_TOOL_POLYLINE: return kToolPolyline;
    case ID_TOOL_CURVE: return kToolCurve;
    default: return kToolSelect;
    }
}

CMainFrame* MainFrame()
{
    auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return (pMain && pMain->GetSafeHwnd()) ? pMain : nullptr;
}
constexpr int kUndoLimit = 120;
constexpr UINT IDS_IDLE_MESSAGE = 0xE001;   // the status bar's idle text
constexpr int kScreenDpi = 96;    // LOGPIXELSX and LOGPIXELSY of the screen
constexpr int kindStoryBook = 18;
// Cells drawn on one sheet at most, whatever a damaged paper style asks for.
constexpr int kMaxCellsPerSheet = 4096;

// Millimetres to page units (hundredths of an inch), rounded half up.
int MmToPageUnits(double mm)
{
    const double v = mm * 1000.0 / 254.0 + 0.5;
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(v, -1.0e9, 1.0e9));
}

// Hands convert a client DC of the view mapped as the view draws the page.
template <class Convert>
void WithPreparedDC(CDtpView* pView, Convert convert)
{
    CClientDC dc(pView);
    pView->OnPrepareDC(&dc, nullptr);
    convert(dc);
}

// After an undo or redo: the page's texts are set for the printer again, nothing stays selected,
// every view redraws, and a banner's frame panel is told.
void AfterHistoryStep(CDtpView* pView, CDtpDocument* pDoc)
{
    if (CDtpPage* pPage = pView->GetCurrentPage())
        pPage->ReformatTextsForPrinter(pView);
    pView->m_selection.RemoveAll();
    pDoc->UpdateAllViews(nullptr, VIEWHINT_ALL);
    if (pDoc->m_nDocKind == CDtpDocument::kindGifBanner && pView->m_bNotifyFramePanel) {
        if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
            pMain->SendMessage(WM_GIFFRAMES_REDRAW);
    }
}

} // namespace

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
    ON_COMMAND(32926, &CDtpView::OnPagePreview)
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
    ON_COMMAND(32945, &CDtpView::OnHyperlink)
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
    ON_COMMAND(32817, &CDtpView::OnPrintOptions)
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
    if (!g_strUserIni.isEmpty()) {
        m_bCutLines = int(GetPrivateProfileIntW(g_strExeName, QStringLiteral("CutLine"), 1, g_strUserIni));
        m_bPartitionLabels = int(GetPrivateProfileIntW(g_strExeName, QStringLiteral("PartitionIdx"), 1, g_strUserIni));
    }
}

CDtpView::~CDtpView()
{
    // The player goes with its view (its window and render thread first).
    m_pPlayWnd.reset();
    if (!g_strUserIni.isEmpty()) {
        WritePrivateProfileStringW(g_strExeName, QStringLiteral("CutLine"), QString::number(m_bCutLines), g_strUserIni);
        WritePrivateProfileStringW(g_strExeName, QStringLiteral("PartitionIdx"), QString::number(m_bPartitionLabels),
                                   g_strUserIni);
    }
}

CDtpDocument* CDtpView::GetDocument() const
{
    return static_cast<CDtpDocument*>(m_pDocument);
}

CDtpPage* CDtpView::GetCurrentPage()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || m_nCurPage < 0)
        return nullptr;
    POSITION pos = pDoc->m_pages.FindIndex(m_nCurPage);
    return pos ? static_cast<CDtpPage*>(pDoc->m_pages.GetAt(pos)) : nullptr;
}

// ---- mapping --------------------------------------------------------------------------------------

void CDtpView::SetZoom(float fZoom)
{
    m_fZoom = fZoom;
    m_nZoom = int(fZoom * 100.0f + 0.5f);
}

void CDtpView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CFolderView::OnPrepareDC(pDC, pInfo);
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(100, 100);

    CDtpPage* pPage = GetCurrentPage();
    if (!pPage) {
        pDC->SetViewportExt(100, 100);
        return;
    }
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
    pDC->DPtoLP(&client);
    const int w = pPage->m_nWidth;
    const int h = pPage->m_nHeight;
    const int dx = w < client.Width() ? -(client.Width() - w) / 2 : 0;
    const int dy = h < client.Height() ? -(client.Height() - h) / 2 : 0;
    pDC->OffsetWindowOrg(dx, dy);
}

void CDtpView::ClientToDoc(CPoint& point)
{
    WithPreparedDC(this, [&](CDC& dc) { dc.DPtoLP(&point); });
}

void CDtpView::ClientToDoc(CRect& rect)
{
    WithPreparedDC(this, [&](CDC& dc) { dc.DPtoLP(&rect); });
}

void CDtpView::DocToClient(CPoint& point)
{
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
        SetScrollSizes(MM_TEXT, CSize(0, 0));
        return;
    }
    const int w = pPage->m_nWidth;
    const int h = pPage->m_nHeight;
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    const CSize dpi = ScreenDpi();
    if (m_bFitPage && w > 0 && h > 0) {
        // The whole page with kFitMargin pixels to spare on every side (a page without area
        // leaves the scale alone).
        const float fit = FitScale(client.Width() - 2 * kFitMargin, client.Height() - 2 * kFitMargin, w, h, dpi.cx,
                                   dpi.cy);
        m_fZoom = std::max(fit, kMinZoom);
    }
    if (!(m_fZoom >= kMinZoom)) // also catches NaN
        m_fZoom = kMinZoom;
    const int cx = MulDiv(w, int(float(dpi.cx) * m_fZoom), 100);
    const int cy = MulDiv(h, int(float(dpi.cy) * m_fZoom), 100);
    if (cx < 0 || cy < 0)
        return;
    SetScrollSizes(MM_TEXT, CSize(cx, cy), CSize(cx / 4, cy / 4), CSize(cx / 16, cy / 16));
    if (CFolderFrame* pFrame = GetFolderFrame())
        pFrame->SplitTabsAndScroll(cx > client.Width());
}

void CDtpView::OnPageTabChanged(int nPage)
{
    if (nPage < 0) {
        m_nCurPage = nPage;
        return;
    }
    CDtpDocument* pDoc = GetDocument();
    if (pDoc) {
        if (CCommandProcessor* pHistory = pDoc->GetCommandProcessor())
            pHistory->Reset();
    }
    m_nCurPage = nPage;
    m_selection.RemoveAll();
    m_pStampSource = nullptr;
    UpdateScrollSizes();
    if (auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); pMain && pMain->GetSafeHwnd())
        pMain->SetMessageText(IDS_IDLE_MESSAGE);
    OnUpdate(nullptr, VIEWHINT_ALL, nullptr);
}

void CDtpView::OnPrevPage()
{
    if (m_nCurPage <= 0)
        return;
    OnPageTabChanged(m_nCurPage - 1);
    AfterPageTurn();
}

void CDtpView::OnNextPage()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || m_nCurPage >= pDoc->GetPageCount() - 1)
        return;
    OnPageTabChanged(m_nCurPage + 1);
    AfterPageTurn();
}

void CDtpView::OnUpdatePrevPage(CCmdUI* pCmdUI) { pCmdUI->Enable(GetDocument() && m_nCurPage > 0); }

void CDtpView::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    pCmdUI->Enable(pDoc && m_nCurPage < pDoc->GetPageCount() - 1);
}

void CDtpView::AfterPageTurn()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return;
    if (pDoc->m_nDocKind == CDtpDocument::kindGifBanner) {
        if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
            pMain->SendMessage(WM_GIFFRAMES_SYNC);
    }
    if (pDoc->m_pPageControlDlg)
        pDoc->m_pPageControlDlg->UpdateTree(1);
}

// ---- selection ------------------------------------------------------------------------------------

void CDtpView::OnEditSelectAll()
{
    OnUpdate(nullptr, VIEWHINT_SELECTION, nullptr);
    m_selection.RemoveAll();
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage)
        return;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;)
        Select(static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos)), TRUE);
}

void CDtpView::OnUpdateSelectByKind(CCmdUI* pCmdUI)
{
    CDtpPage* pPage = GetCurrentPage();
    pCmdUI->Enable(pPage && !pPage->m_objects.IsEmpty());
}

void CDtpView::NudgeSelection(int dx, int dy)
{
    if (m_selection.IsEmpty())
        return;
    RecordSelectionMove();
    for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetNext(pos));
        pObj->m_rectTracking = pObj->m_position;
        InvalidateObject(pObj);
        CRect moved = pObj->m_position;
        moved.OffsetRect(dx, dy);
        pObj->MoveTo(moved, this, 1);
        pObj->Refresh(this, FALSE);
        InvalidateObject(pObj);
    }
    if (CDtpDocument* pDoc = GetDocument()) {
        pDoc->SetModifiedFlag();
        if (CDtpPage* pPage = GetCurrentPage())
            pPage->ReformatTextsForPrinter(this);
    }
}

void CDtpView::Select(CDtpObj* pObj, BOOL bAdd)
{
    if (!bAdd) {
        OnUpdate(nullptr, VIEWHINT_SELECTION, nullptr);
        m_selection.RemoveAll();
    }
    if (!pObj || IsSelected(pObj) || pObj->IsLocked())
        return;
    // The e-diary entry's header objects are placed by the entry, not by the user.
    if (pObj->IsKindOf(RUNTIME_CLASS(CDrawImage)) && static_cast<CDrawImage*>(pObj)->m_nHeaderRole != 0)
        return;
    if (pObj->IsKindOf(RUNTIME_CLASS(CDrawText)) && static_cast<CDrawText*>(pObj)->m_nHeaderRole != 0)
        return;
    m_selection.AddTail(pObj);
    OnUpdate(nullptr, VIEWHINT_SELECTION, pObj);
    // The rotate tool turns one plain object: several, an OLE object or an animated picture
    // take the select tool back.
    BOOL bSelectTool = m_selection.GetCount() > 1;
    for (POSITION pos = m_selection.GetHeadPosition(); pos && !bSelectTool;) {
        auto* pSelected = static_cast<CDtpObj*>(m_selection.GetNext(pos));
        bSelectTool = pSelected->IsKindOf(RUNTIME_CLASS(COleObj)) || pSelected->IsAnimatedImage();
    }
    if (bSelectTool)
        CDtpTool::s_nCurrentTool = kToolSelect;
}

void CDtpView::Deselect(CDtpObj* pObj)
{
    if (POSITION pos = m_selection.Find(pObj))
        m_selection.RemoveAt(pos);
}

BOOL CDtpView::IsSelected(const CDtpObj* pObj) const
{
    return pObj && m_selection.Find(pObj) != nullptr;
}

// ---- updating -------------------------------------------------------------------------------------

void CDtpView::InvalidateObject(CDtpObj* pObj)
{
    if (!pObj)
        return;
    CRect rect;
    pObj->GetInvalidRect(&rect, this);
    if (GetSafeHwnd())
        InvalidateRect(&rect, FALSE);
    CDtpDocument* pDoc = GetDocument();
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
    if (nMode == 0)
        m_pObjPanel->RefillList();
    else {
        m_pObjPanel->Invalidate(TRUE);
        if (m_pObjPanel->m_list.GetSafeHwnd())
            m_pObjPanel->m_list.Invalidate(TRUE);
    }
}

void CDtpView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    if (lHint == VIEWHINT_SELECTION) {
        if (GetSafeHwnd()) {
            CClientDC dc(this);
            OnPrepareDC(&dc, nullptr);
            DrawTrackers(&dc, static_cast<CDtpObj*>(pHint));
        }
        UpdateObjectPanel(1);
        return;
    }
    if (lHint == VIEWHINT_ALL) {
        if (GetSafeHwnd())
            Invalidate(FALSE);
        if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
            pMain->SendMessage(WM_PAGETABS_REBUILD);
        UpdatePageImages(FALSE);
    } else if (lHint == VIEWHINT_OBJECT) {
        InvalidateObject(static_cast<CDtpObj*>(pHint));
    } else if (lHint == VIEWHINT_LAYOUT) {
        CDtpDocument* pDoc = GetDocument();
        // A page that no longer fits switches to whole-page mode (never back); not while the
        // pages are fitted to a web-printing size, which gives them back afterwards.
        if (CDtpPage* pPage = GetCurrentPage(); pPage && GetSafeHwnd() && !(pDoc && pDoc->m_bWebPrintFitted)) {
            CRect client;
            GetClientRect(&client);
            const CSize dpi = ScreenDpi();
            if (FitScale(client.Width(), client.Height(), pPage->m_nWidth, pPage->m_nHeight, dpi.cx, dpi.cy) < 1.0f)
                m_bFitPage = TRUE;
        }
        if (!pDoc || pDoc->m_nDocKind != CDtpDocument::kindGifBanner)
            UpdateScrollSizes();
        RemeasureTexts();
        ReloadPictures();
        if (GetSafeHwnd())
            Invalidate(FALSE);
        UpdatePageImages(FALSE);
    }
    UpdateObjectPanel(0);
}

void CDtpView::OnInitialUpdate()
{
    CFolderView::OnInitialUpdate();
    SetZoom(1.0f);
    m_nCurPage = 0;
    m_bFitPage = FALSE;
    if (CDtpPage* pPage = GetCurrentPage(); pPage && GetSafeHwnd()) {
        // A page larger than the window opens whole; a smaller one at 100 per cent.
        CRect client;
        GetClientRect(&client);
        const CSize dpi = ScreenDpi();
        m_bFitPage = FitScale(client.Width(), client.Height(), pPage->m_nWidth, pPage->m_nHeight, dpi.cx, dpi.cy) < 1.0f;
    }
    m_selection.RemoveAll();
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
    UpdateScrollSizes();

    CDtpDocument* pDoc = GetDocument();
    if (pDoc)
        pDoc->m_bKeepPrintOffsets = false;
    if (CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr) {
        CWnd* pOwner = GetParentFrame();
        if (!pOwner)
            pOwner = AfxGetMainWnd();
        pHistory->SetMenuOwner(pOwner, ID_EDIT_UNDO, ID_EDIT_REDO);
        pHistory->UpdateMenu();
    }
    RemeasureTexts();
    LoadWorkspaceBackground();
}

void CDtpView::DrawTrackers(CDC* pDC, CDtpObj* pObj)
{
    if (pObj) {
        pObj->DrawTracker(pDC);
        return;
    }
    for (POSITION pos = m_selection.GetHeadPosition(); pos;)
        static_cast<CDtpObj*>(m_selection.GetNext(pos))->DrawTracker(pDC);
}

void CDtpView::OnDraw(CDC* pDC)
{
    // Handles are inversions: off while the page is painted, on again afterwards.
    DrawTrackers(pDC, nullptr);
    CDtpPage* pPage = GetCurrentPage();
    CRect page;
    if (pPage) {
        page.SetRect(0, 0, pPage->m_nWidth, pPage->m_nHeight);
        // Only the clip box, a few pixels larger, is rendered off-screen.
        CRect box;
        pDC->GetClipBox(&box);
        CRect pixels(box);
        pDC->LPtoDP(&pixels);
        pixels.NormalizeRect();
        pixels.InflateRect(kDrawInflate, kDrawInflate);
        CRect drawing(pixels);
        pDC->DPtoLP(&drawing);
        drawing.NormalizeRect();

        CDC memDC;
        CBitmap bitmap;
        if (pixels.Width() > 0 && pixels.Height() > 0 && memDC.CreateCompatibleDC(pDC)
            && bitmap.CreateCompatibleBitmap(pDC, pixels.Width(), pixels.Height())) {
            CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
            OnPrepareDC(&memDC, nullptr);
            memDC.OffsetViewportOrg(-pixels.left, -pixels.top);
            memDC.SetBrushOrg(-pixels.left, -pixels.top);
            memDC.IntersectClipRect(&drawing);

            memDC.FillSolidRect(&page, RGB(255, 255, 255));
            const int nSaved = memDC.SaveDC();
            pPage->DrawObjects(&memDC, this);
            CDtpDocument* pDoc = GetDocument();
            const bool bCdLabel = pDoc && pDoc->m_nDocKind == CDtpDocument::kindCdLabel;
            if (bCdLabel) {
                // The disc and its hole over the objects, then the workspace outside the disc.
                if (CDrawRect* pDisc = pDoc->GetCdOuterCircle())
                    pDisc->Draw(&memDC, this, 0);
                if (CDrawRect* pHole = pDoc->GetCdHoleCircle())
                    pHole->Draw(&memDC, this, 0);
                PaintCdMask(&memDC, AfxGetMainWnd(), page);
            }
            memDC.RestoreDC(nSaved);
            if (!bCdLabel) {
                memDC.SelectStockObject(BLACK_PEN);
                memDC.SelectStockObject(NULL_BRUSH);
                memDC.Rectangle(&page);
            }
            // Only the page is copied; the workspace is painted straight onto the window.
            CRect copy;
            if (copy.IntersectRect(page, drawing)) {
                // Pixel for pixel in device space: the buffer is the window's pixels moved by
                // the inflated box's corner, so no stretching is involved.
                pDC->LPtoDP(&copy);
                copy.NormalizeRect();
                const int nSavedWindow = pDC->SaveDC();
                const int nSavedMem = memDC.SaveDC();
                for (CDC* p : {pDC, static_cast<CDC*>(&memDC)}) {
                    p->SetMapMode(MM_TEXT);
                    p->SetWindowOrg(0, 0);
                    p->SetViewportOrg(0, 0);
                }
                pDC->BitBlt(copy.left, copy.top, copy.Width(), copy.Height(), &memDC, copy.left - pixels.left,
                            copy.top - pixels.top, SRCCOPY);
                memDC.RestoreDC(nSavedMem);
                pDC->RestoreDC(nSavedWindow);
            }
            memDC.SelectObject(pOldBitmap);
        }
    }
    PaintWorkspace(pDC, pPage ? &page : nullptr);
    pDC->SelectClipRgn(nullptr);
    DrawTrackers(pDC, nullptr);
    DrawPageMarks(pDC);
}

void CDtpView::DrawPageMarks(CDC* pDC)
{
    if (!GetCurrentPage())
        return;
    if (m_bShowRulers) {
        // The rulers leave the DC in pixel units; the fold lines need the page mapping back.
        const int nSaved = pDC->SaveDC();
        DrawRulers(pDC, TRUE, TRUE);
        m_bHMarker = FALSE;
        m_bVMarker = FALSE;
        TrackRulerMarkers(pDC, CPoint(-9999, -9999));
        pDC->RestoreDC(nSaved);
    }
    CDtpDocument* pDoc = GetDocument();
    if (pDoc && pDoc->m_nDocKind == kindStoryBook)
        DrawFoldLines(pDC, 2, m_nCurPage);
}

int CDtpView::CellsPerSheet(CDtpDocument* pDoc)
{
    const long long nCells = pDoc->m_paperStyle.GetCellCount();
    return int(std::min<long long>(nCells, kMaxCellsPerSheet));
}

void CDtpView::ForEachCell(CDC* pDC, CDtpDocument* pDoc, const std::function<bool(int)>& draw)
{
    const CPaperStyle& style = pDoc->m_paperStyle;
    const int nRows = style.GetRowCount();
    const int nColumns = style.GetColumnCount();
    // A CD label's cells are the discs' squares.
    const double columnStep = (pDoc->m_nDocKind == CDtpDocument::kindCdLabel ? style.m_fCellHeight : style.m_fCellWidth)
                              + style.m_fColumnGap;
    const double rowStep = style.m_fCellHeight + style.m_fRowGap;
    int nCell = 0;
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nColumns; ++c, ++nCell) {
            if (nCell >= kMaxCellsPerSheet)
                return;
            const int x = MmToPageUnits(style.m_fLeftMargin + c * columnStep);
            const int y = MmToPageUnits(style.m_fTopMargin + r * rowStep);
            const int nSaved = pDC->SaveDC();
            pDC->SetWindowOrg(-x, -y);
            const bool bMore = draw(nCell);
            pDC->RestoreDC(nSaved);
            if (!bMore)
                return;
        }
    }
}

// ---- zoom -----------------------------------------------------------------------------------------

float CDtpView::FitScale(int W, int H, int w, int h, int dpiX, int dpiY)
{
    if (w <= 0 || h <= 0 || dpiX <= 0 || dpiY <= 0)
        return 0.0f;
    const float fx = float(W) * 100.0f / float(w) / float(dpiX);
    const float fy = float(H) * 100.0f / float(h) / float(dpiY);
    return std::min(fx, fy);
}

CString CDtpView::ZoomPaneText(BOOL bFitPage, float fZoom)
{
    if (bFitPage) {
        CString text;
        text.LoadString(IDS_FIT_PAGE);
        return text;
    }
    switch (int(fZoom * -4.0f)) {
    case -8: return CString(u"200%");
    case -3: return CString(u"75%");
    case -2: return CString(u"50%");
    case -1: return CString(u"25%");
    default: return CString(u"100%");
    }
}

int CDtpView::ZoomMenuPosition(BOOL bFitPage, float fZoom)
{
    if (bFitPage)
        return 0;
    switch (int(fZoom * -4.0f)) {
    case -8: return 5;
    case -3: return 3;
    case -2: return 2;
    case -1: return 1;
    default: return 4;
    }
}

CSize CDtpView::ScreenDpi()
{
    if (!GetSafeHwnd())
        return CSize(kScreenDpi, kScreenDpi);
    CClientDC dc(this);
    const int x = dc.GetDeviceCaps(LOGPIXELSX);
    const int y = dc.GetDeviceCaps(LOGPIXELSY);
    return CSize(x > 0 ? x : kScreenDpi, y > 0 ? y : kScreenDpi);
}

void CDtpView::OnViewZoom(UINT nID)
{
    float fZoom = 1.0f;
    switch (nID) {
    case ID_VIEW_ZOOM_25: fZoom = 0.25f; break;
    case ID_VIEW_ZOOM_50: fZoom = 0.5f; break;
    case ID_VIEW_ZOOM_75: fZoom = 0.75f; break;
    case ID_VIEW_ZOOM_200: fZoom = 2.0f; break;
    default: break;
    }
    SetZoom(fZoom);
    m_bFitPage = FALSE;
    UpdateScrollSizes();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CDtpView::OnUpdateViewZoom(CCmdUI* pCmdUI)
{
    float fZoom = 1.0f;
    switch (pCmdUI->m_nID) {
    case ID_VIEW_ZOOM_25: fZoom = 0.25f; break;
    case ID_VIEW_ZOOM_50: fZoom = 0.5f; break;
    case ID_VIEW_ZOOM_75: fZoom = 0.75f; break;
    case ID_VIEW_ZOOM_200: fZoom = 2.0f; break;
    default: break;
    }
    pCmdUI->SetRadio(!m_bFitPage && m_fZoom == fZoom);
}

void CDtpView::OnViewFitPage()
{
    m_bFitPage = TRUE;
    UpdateScrollSizes();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CDtpView::OnUpdateViewFitPage(CCmdUI* pCmdUI) { pCmdUI->SetRadio(m_bFitPage); }

void CDtpView::OnZoomMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_ZOOM_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    pPopup->CheckMenuItem(UINT(ZoomMenuPosition(m_bFitPage, m_fZoom)), MF_BYPOSITION | MF_CHECKED);
    CPoint pt;
    GetCursorPos(&pt);
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CDtpView::OnUpdateZoomPane(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetText(ZoomPaneText(m_bFitPage, m_fZoom));
}

void CDtpView::OnUpdateNeedsPage(CCmdUI* pCmdUI)
{
    const bool bPage = GetCurrentPage() != nullptr;
    pCmdUI->Enable(bPage);
    // With a page, the command's own handler further on (a check mark, a device) still speaks.
    if (bPage)
        pCmdUI->ContinueRouting();
}

void CDtpView::OnSize(UINT nType, int cx, int cy)
{
    CFolderView::OnSize(nType, cx, cy);
    if (m_bFitPage)
        UpdateScrollSizes();
}

void CDtpView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CFolderView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    if (bool(m_bActive) == bool(bActivate))
        return;
    m_bActive = bActivate ? TRUE : FALSE;
    auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!pMain || !pMain->GetSafeHwnd())
        return;
    CDtpToolBox& shapes = pMain->GetShapeToolBox();
    CDtpStatusBar& status = pMain->GetStatusBar();
    if (bActivate) {
        if (shapes.GetSafeHwnd())
            pMain->ShowControlBar(&shapes, m_bShapeBoxShown, FALSE);
        if (status.GetSafeHwnd())
            status.ShowPageButtons(TRUE);
    } else if (CWnd::GetActiveWindow() == pMain) {
        m_bShapeBoxShown = shapes.GetSafeHwnd() && shapes.IsWindowVisible();
        if (status.GetSafeHwnd())
            status.ShowPageButtons(FALSE);
    }
}

void CDtpView::UpdatePopupMenuItems(CMenu* pPopup)
{
    if (!pPopup)
        return;
    const int nCount = pPopup->GetMenuItemCount();
    for (int i = 0; i < nCount; ++i) {
        if (CMenu* pSub = pPopup->GetSubMenu(i)) {
            UpdatePopupMenuItems(pSub);
            continue;
        }
        const UINT nID = pPopup->GetMenuItemID(i);
        if (nID == 0 || nID == UINT(-1))
            continue; // separator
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
    CPoint centre = client.CenterPoint();
    if (GetSafeHwnd())
        ClientToDoc(centre);
    const int left = centre.x - size.cx / 2;
    const int top = centre.y - size.cy / 2;
    return CRect(left, top, left + size.cx, top + size.cy);
}

LRESULT CDtpView::OnDeselectAll(WPARAM, LPARAM)
{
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
    if (CFolderView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pClipboardWatcher = std::make_unique<ClipboardWatcher>();
    m_pClipboardWatcher->SetCallback([this](bool bHasText) { m_bClipboardHasText = bHasText; });
    m_bClipboardHasText = m_pClipboardWatcher->HasText();
    return 0;
}

void CDtpView::OnDestroy()
{
    m_pClipboardWatcher.reset();
    CFolderView::OnDestroy();
}

LRESULT CDtpView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYUP && m_selection.GetCount() == 1) {
        const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
        const bool bShift = GetKeyState(VK_SHIFT) < 0;
        if (wParam == VK_OEM_PLUS && bCtrl && bShift)
            SendMessage(WM_COMMAND, ID_BRING_TO_FRONT);
        else if (wParam == VK_OEM_MINUS && bCtrl && !bShift)
            SendMessage(WM_COMMAND, ID_SEND_TO_BACK);
    }
    return CFolderView::WindowProc(message, wParam, lParam);
}

// ---- undo -----------------------------------------------------------------------------------------

void CDtpView::RecordSelectionMove()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || m_selection.IsEmpty())
        return;
    CCommandProcessor* pHistory = pDoc->GetCommandProcessor();
    if (!pHistory)
        return;
    CCommandProcessor* pTarget = pHistory;
    if (m_selection.GetCount() > 1) {
        CString name;
        name.LoadString(IDS_UNDO_MOVE);
        pTarget = new CCommandProcessor(kUndoLimit);
        pHistory->Submit(new NestCommand(name, pTarget), TRUE);
    }
    for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
        CDtpObj* pObj = static_cast<CDtpObj*>(m_selection.GetNext(pos));
        const CRect& r = pObj->m_position;
        pTarget->Submit(new MovingCommand(pObj, r.left, r.top, r.right, r.bottom, 0), TRUE);
    }
}

void CDtpView::OnEditUndo()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return;
    pDoc->Undo();
    AfterHistoryStep(this, pDoc);
}

void CDtpView::OnEditRedo()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return;
    CCommandProcessor* pHistory = pDoc->GetCommandProcessor();
    if (!pHistory || !pHistory->CanRedo())
        return;
    pDoc->Redo();
    AfterHistoryStep(this, pDoc);
}

void CDtpView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr;
    pCmdUI->Enable(pHistory && pHistory->IsUndoEnabled());
}

void CDtpView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr;
    pCmdUI->Enable(pHistory && pHistory->IsRedoEnabled());
}

// ---- selection by the mouse -------------------------------------------------------------------------

void CDtpView::RemoveFromSelection(CDtpObj* pObj)
{
    if (!IsSelected(pObj))
        return;
    OnUpdate(nullptr, VIEWHINT_SELECTION, pObj);
    Deselect(pObj);
}

void CDtpView::SelectInRect(const CRect& rect, BOOL bAdd)
{
    if (!bAdd)
        Select(nullptr, FALSE);
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage)
        return;
    CRect r = rect;
    ClientToDoc(r);
    r.NormalizeRect();
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
        pObj->m_rectTracking = pObj->m_position;
        if (pObj->Intersects(r))
            Select(pObj, TRUE);
    }
}

BOOL CDtpView::CanMoveSelection()
{
    if (m_selection.IsEmpty())
        return FALSE;
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || (pDoc->m_nDocKind != CDtpDocument::kindSticker && pDoc->m_nDocKind != CDtpDocument::kindComicBook))
        return TRUE;
    for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetNext(pos));
        if (pObj->IsKindOf(RUNTIME_CLASS(CDrawImage)) && pObj->IsFixedInPlace())
            return FALSE;
    }
    return TRUE;
}

void CDtpView::RemeasureTexts()
{
    if (CDtpDocument* pDoc = GetDocument())
        pDoc->ReformatTexts(this);
}

// ---- mouse ------------------------------------------------------------------------------------------

BOOL CDtpView::TakesMouseInput()
{
    if (!GetSafeHwnd())
        return FALSE;
    if (CMainFrame* pMain = MainFrame(); pMain && pMain->IsFramesPlaying())
        return FALSE;
    CFrameWnd* pFrame = GetParentFrame();
    CView* pActive = pFrame ? pFrame->GetActiveView() : nullptr;
    return pActive == nullptr || pActive == this;
}

void CDtpView::PassToTool(void (CDtpTool::*pfnHandler)(CDtpView*, UINT, const CPoint&), UINT nFlags, CPoint point)
{
    if (CDtpTool* pTool = CDtpTool::CurrentTool())
        (pTool->*pfnHandler)(this, nFlags, point);
}

void CDtpView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (TakesMouseInput()) {
        if (CDtpTool::s_nCurrentTool == kToolStamp)
            PlaceStamp(point);
        else if (GetCurrentPage())
            PassToTool(&CDtpTool::OnLButtonDown, nFlags, point);
    }
    CFolderView::OnLButtonDown(nFlags, point);
}

void CDtpView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (TakesMouseInput() && GetCurrentPage())
        PassToTool(&CDtpTool::OnLButtonDblClk, nFlags, point);
    CFolderView::OnLButtonDblClk(nFlags, point);
}

void CDtpView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (TakesMouseInput() && CDtpTool::s_nCurrentTool != kToolStamp && GetCurrentPage())
        PassToTool(&CDtpTool::OnLButtonUp, nFlags, point);
    CFolderView::OnLButtonUp(nFlags, point);
}

void CDtpView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (TakesMouseInput()) {
        if (CDtpTool::s_nCurrentTool == kToolStamp)
            CDtpTool::ShowSystemCursor(IDC_CROSS);
        else
            PassToTool(&CDtpTool::OnMouseMove, nFlags, point);
        if (CDtpTool::s_nCurrentTool != kToolStamp)
            UpdateRulerMarkers(point);
    }
    CFolderView::OnMouseMove(nFlags, point);
}

void CDtpView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (TakesMouseInput() && GetCurrentPage())
        PassToTool(&CDtpTool::OnLButtonDown, nFlags, point);
    CFolderView::OnRButtonDown(nFlags, point);
}

void CDtpView::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (TakesMouseInput()) {
        if (CMainFrame* pMain = MainFrame())
            pMain->SetStampMode(CDtpTool::s_nCurrentTool == kToolStamp);
        if (GetCurrentPage()) {
            PassToTool(&CDtpTool::OnLButtonUp, nFlags, point);
            const UINT nTool = CDtpTool::s_nCurrentTool;
            if (nTool == kToolSelect || nTool == kToolRotate || nTool == kToolStamp) {
                // The program may be closed while the menu is open (the session ends): the view
                // is then gone when the menu returns.
                const HWND hSelf = GetSafeHwnd();
                ShowContextMenu(point);
                if (!::IsWindow(hSelf))
                    return;
            }
        }
    }
    CFolderView::OnRButtonUp(nFlags, point);
}

void CDtpView::ShowContextMenu(CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_OBJECT_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(m_selection.IsEmpty() ? kObjectMenuNoSelection : kObjectMenuSelection);
    if (!pPopup)
        return;
    UpdatePopupMenuItems(pPopup);
    ClientToScreen(&point);
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CDtpView::OnCancelEdit()
{
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    // Stamp mode has no tool and stays on.
    PassToTool(&CDtpTool::OnCancel, 0, CPoint());
}

// ---- tools and stamp mode ---------------------------------------------------------------------------

// ---- presentation --------------------------------------------------------------------------------

void CDtpView::OnPlay()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || pDoc->GetPageCount() < 1 || pDoc->m_nDocKind == CDtpDocument::kindCartoonFigure || IsPlaying())
        return;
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
    return m_pPlayWnd && m_pPlayWnd->GetSafeHwnd();
}

void CDtpView::OnToolCommand(UINT nId)
{
    if (nId == ID_TOOL_SELECT) {
        PassToTool(&CDtpTool::OnCancel, 0, CPoint());
        CDtpTool::s_nCurrentTool = kToolSelect;
        return;
    }
    CDtpTool::s_nCurrentTool = ToolOfCommand(nId);
}

void CDtpView::OnUpdateToolCommand(CCmdUI* pCmdUI)
{
    const UINT nTool = ToolOfCommand(pCmdUI->m_nID);
    pCmdUI->SetRadio(CDtpTool::s_nCurrentTool == nTool);
    if (nTool != kToolRotate) {
        pCmdUI->Enable(GetCurrentPage() != nullptr);
        return;
    }
    // The rotate tool turns what the quarter-turn commands turn.
    OnUpdateRotate90(pCmdUI);
}

void CDtpView::OnStamp()
{
    const BOOL bOn = CDtpTool::s_nCurrentTool != kToolStamp;
    CDtpTool::s_nCurrentTool = bOn ? kToolStamp : kToolSelect;
    if (CMainFrame* pMain = MainFrame())
        pMain->SetStampMode(bOn);
    if (!m_selection.IsEmpty()) {
        auto* pFirst = static_cast<CDtpObj*>(m_selection.GetHead());
        if (!pFirst->IsEmptyPlaceholder()) {
            m_pStampSource = pFirst;
            // A source picked without a press has no tracking box yet: its box is the size.
            if (pFirst->m_rectTracking.IsRectEmpty())
                pFirst->m_rectTracking = pFirst->m_position;
        }
    }
}

void CDtpView::OnUpdateStamp(CCmdUI* pCmdUI)
{
    const BOOL bStamp = CDtpTool::s_nCurrentTool == kToolStamp;
    pCmdUI->SetCheck(bStamp);
    BOOL bEnable = bStamp;
    if (!bEnable && m_selection.GetCount() == 1) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetHead());
        bEnable = !(pObj->IsKindOf(RUNTIME_CLASS(CDrawImage)) && pObj->IsFixedInPlace() && pObj->IsEmptyPlaceholder());
    }
    pCmdUI->Enable(bEnable);
    if (CMainFrame* pMain = MainFrame(); pMain && (pMain->GetStampMode() != 0) != (bStamp != 0))
        pMain->SetStampMode(bStamp);
    if (!GetCurrentPage() && bStamp)
        CDtpTool::s_nCurrentTool = kToolSelect;
}

CDtpObj* CDtpView::LiveStampSource()
{
    CDtpPage* pPage = GetCurrentPage();
    if (m_pStampSource && (!pPage || !pPage->m_objects.Find(m_pStampSource)))
        m_pStampSource = nullptr;
    return m_pStampSource;
}

void CDtpView::PlaceStamp(CPoint point)
{
    CDtpPage* pPage = GetCurrentPage();
    CDtpObj* pSource = LiveStampSource();
    CDtpDocument* pDoc = GetDocument();
    if (!pPage || !pSource || !pDoc)
        return;
    OnUpdate(nullptr, VIEWHINT_SELECTION, nullptr);
    m_selection.RemoveAll();

    CPoint p = point;
    ClientToDoc(p);
    const int w = pSource->m_rectTracking.Width();
    const int h = pSource->m_rectTracking.Height();
    const CRect target(p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2);

    CDtpObj* pCopy = pSource->Clone(pPage);
    if (!pCopy)
        return;
    pCopy->MoveTo(target, this, 1);
    if (auto* pGraph = dynamic_cast<CGraphObj*>(pCopy))
        pGraph->m_ptCenter = pCopy->m_position.CenterPoint();
    auto* pPicture = dynamic_cast<CDrawImage*>(pSource);
    if (pPicture)
        pPicture->m_bFixed = FALSE;
    if (auto* pGroup = dynamic_cast<CDrawGroup*>(pCopy))
        pGroup->ResizeMembers(this, TRUE);
    pCopy->m_rectTracking = target;

    CString name;
    name.LoadString(IDS_PASTE);
    pDoc->GetCommandProcessor()->Submit(new InsDelCommand(name, &pPage->m_objects, pCopy, -1, FALSE, 0), TRUE);
    Select(pCopy, TRUE);
    InvalidateObject(pCopy);
    InvalidateObject(pSource);
    if (pDoc->m_nDocKind == CDtpDocument::kindSticker && pPicture && !pPicture->IsEmptyPlaceholder())
        pPicture->m_bFixed = FALSE;
    RemeasureTexts();
    OnUpdate(nullptr, VIEWHINT_OBJECT_PANEL, nullptr);
    pDoc->SetModifiedFlag();
}
