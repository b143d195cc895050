#pragma once
// The editing view: shows one page of the document, keeps the selection, maps window pixels
// to page units (hundredths of an inch) and back, and runs the Undo and Redo commands.
#include "framework/collections/CObList.h"
#include "framework/dc/CFont.h"
#include "mainframe/CFolderView.h"
#include "pictures/CartoonPartRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCmdUI;
class CDC;
class CDtpDocument;
class CDtpObj;
class CDtpPage;
class CDtpTool;
class CPrintInfo;
class CPreviewView;
struct CRuntimeClass;
class ClipboardWatcher;
class CMenu;
class CDialog;
class CObjControlDlg;
class CPlayWnd;
struct CRuntimeClass;

class CDtpView : public CFolderView {
    DECLARE_DYNCREATE(CDtpView)
public:
    CDtpView();
    ~CDtpView() override;

    CDtpDocument* GetDocument() const;

    CObList m_selection{10};       // selected objects in the order they were selected; not owned
    int m_nCurPage = 0;            // index of the shown page
    BOOL m_bNotifyChanges = TRUE;
    BOOL m_bNotifyFramePanel = TRUE;
    BOOL m_bPrintMapping = FALSE;
    BOOL m_bAutoScale = FALSE;
    int m_nTurnOption = 0;
    int m_nCardOption = 0;
    int m_nZoom = 100;             // display scale in per cent (SetZoom keeps it with m_fZoom)
    float m_fZoom = 1.0f;          // display scale, 1.0 = 100 per cent; the mapping uses this one
    BOOL m_bFitPage = FALSE;       // whole-page mode
    BOOL m_bPrinterSetup = FALSE;  // forces the print branch of OnPrepareDC

    void SetZoom(float fZoom);
    // The scroll sizes for the current page at the current zoom (in whole-page mode the zoom
    // that fits the page first); then the client frame learns whether the page is wider than
    // the view.
    void UpdateScrollSizes();
    // Shows the page of the picked tab.
    void OnPageTabChanged(int nPage) override;
    // Previous and next page (Page Up, Page Down, the toolbar's arrows); nothing at either end.
    void OnPrevPage();
    void OnNextPage();
    void OnUpdatePrevPage(CCmdUI* pCmdUI);
    void OnUpdateNextPage(CCmdUI* pCmdUI);

    // Screen mapping: MM_ANISOTROPIC, window extent 100 x 100, viewport extent dpi * zoom,
    // the scroll position as origin, a page smaller than the window centred in it.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void ClientToDoc(CPoint& point);
    void ClientToDoc(CRect& rect);
    void DocToClient(CPoint& point);
    void DocToClient(CRect& rect);

    void Select(CDtpObj* pObj, BOOL bAdd);
    void Deselect(CDtpObj* pObj);
    BOOL IsSelected(const CDtpObj* pObj) const;
    // Takes pObj out of the selection, switching its handles off.
    void RemoveFromSelection(CDtpObj* pObj);
    // Selects every unlocked object of the current page that meets rect (window pixels), adding
    // to the selection when bAdd.
    void SelectInRect(const CRect& rect, BOOL bAdd);
    // Whether the selection may be dragged: something is selected and, on stickers and comic
    // books, no fixed picture is among it.
    BOOL CanMoveSelection();
    // Measures the document's texts again after objects moved or changed size.
    void RemeasureTexts();

    // ---- mouse ----------------------------------------------------------------------------------
    // Each hands the event to the current tool (CDtpTool::s_nCurrentTool); nothing while the
    // main window plays a banner's frames. Stamp mode (tool id 7) is handled here.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    // The right button presses like the left; its release may open the context menu.
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    // The pop-up of menu 138 at point (window pixels): its "Object" sub-menu when something is
    // selected, its "None" sub-menu otherwise; the chosen command comes back to the view.
    void ShowContextMenu(CPoint point);
    // Esc: releases the mouse and cancels the current tool.
    void OnCancelEdit();

    // Tool commands and their update handlers.
    void OnToolCommand(UINT nId);
    void OnUpdateToolCommand(CCmdUI* pCmdUI);
    // Switches between stamp mode and the select tool; the first selected object becomes the
    // stamp source.
    void OnStamp();
    void OnUpdateStamp(CCmdUI* pCmdUI);
    // Places a copy of the stamp source centred at point (window pixels) as one undo step.
    void PlaceStamp(CPoint point);
    // The object stamp mode copies; forgotten when it leaves the current page or the page turns.
    CDtpObj* m_pStampSource = nullptr;

    // The full-screen presentation from the current page (33950): enabled with a page, not in
    // the cartoon-figure kind.
    void OnPlay();
    void OnUpdatePlay(CCmdUI* pCmdUI);
    // Whether the presentation is showing now.
    BOOL IsPlaying() const;
    // The player, made by the first presentation and kept for the next ones.
    CPlayWnd* GetPlayWnd() const { return m_pPlayWnd.get(); }

    // Toggles the handles of pObj, or of every selected object when pObj is null.
    void DrawTrackers(CDC* pDC, CDtpObj* pObj);

    CDtpPage* GetCurrentPage();
    void InvalidateObject(CDtpObj* pObj);
    void UpdateObjectPanel(int nMode);

    // Selects every object of the current page that is not locked.
    void OnEditSelectAll();
    void OnUpdateSelectByKind(CCmdUI* pCmdUI);
    // Moves the selection by (dx, dy) page units as one undo step; fixed objects stay.
    void NudgeSelection(int dx, int dy);
    void OnNudgeUp() { NudgeSelection(0, -1); }
    void OnNudgeDown() { NudgeSelection(0, 1); }
    void OnNudgeLeft() { NudgeSelection(-1, 0); }
    void OnNudgeRight() { NudgeSelection(1, 0); }
    void OnNudgeUpFar() { NudgeSelection(0, -10); }
    void OnNudgeDownFar() { NudgeSelection(0, 10); }
    void OnNudgeLeftFar() { NudgeSelection(-10, 0); }
    void OnNudgeRightFar() { NudgeSelection(10, 0); }

    // Records the selection's positions before it is moved.
    void RecordSelectionMove();
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);

    // Print options the sheets follow: a folded card's faces printed as separate runs, the face
    // a run prints (folded cards: 0 inner, 1 outer), and which pages of a paper sculpture and of
    // a postcard are printed (0 every page, 1 the first only, 2 the second only).
    BOOL m_bFoldedDoubleSided = FALSE;
    int m_nSide = 0;
    int m_nSculpturePages = 0;
    int m_nPostcardSides = 0;
    BOOL m_bPrintOneOnly = FALSE;  // label and frame sheets: only the first cell
    BOOL m_bCutLines = TRUE;       // cell outlines on sheets (user INI "CutLine")
    BOOL m_bPartitionLabels = TRUE; // poster tiles' joining numbers (user INI "PartitionIdx")

    // ---- print layout: the job and its sheets (src/view/CDtpViewPrint*.cpp) --------------------
    BOOL m_bCardBothSides = FALSE; // business cards: front and back runs; 3-D card: both faces
    int m_nFlyerTilePage = 0;      // the page a two-page event flyer prints as tiles
    BOOL m_bMergeNameList = TRUE;  // step through the chosen name-list rows while printing
    // Tiles chosen for printing, one flag per tile (nonzero: print it); empty when none were
    // chosen. A flag past the current tile count is never read.
    std::vector<BYTE> m_chosenTiles;
    std::unique_ptr<CFont> m_fontPartition;      // the joining numbers' font
    // The e-diary pages chosen for printing, in print order; not owned. The page commands keep
    // it in step: a page inserted after a listed page is listed after it, a deleted page leaves.
    std::vector<CDtpPage*> m_lstDiaryPrintPages;
    // The e-diary pages the running job prints, one a sheet (the document's own page list is
    // left as it is, so no way out of a job can lose pages); empty outside a job.
    std::vector<CDtpPage*> m_diaryJobPages;
    // Sets the options a newly shown document prints with (the INI-backed two are kept).
    void ResetPrintLayoutOptions();
    // Sheets the job prints for the document's kind and the options (at least 1 for every
    // kind but a comic book without layout pages).
    int PrintSheetCount();
    // Chosen tiles within the current tile count; the tile number (from 1) of the n-th chosen
    // one, or n itself when fewer are chosen.
    int ChosenTileCount() const;
    int ChosenTileNumber(int n) const;
    // Positions in the document's chosen name-list rows that name a row of its list, in order.
    static std::vector<int> MergeRowPositions(CDtpDocument* pDoc);
    // A poster tile: its row and column (from 0) in the grid and its rectangle on the page in
    // page units, before glue strips. nTile counts from 1; a page or count without area gives
    // an empty rectangle.
    struct TileCell {
        int nRow = 0, nColumn = 0, nRows = 1, nColumns = 1;
        CRect rect;
    };
    static TileCell PosterTileCell(int nPageWidth, int nPageHeight, int nTileCount, BOOL bDoubled, int nTile);
    // The tile rectangle grown by the glue strips (nStrip wide) that join it to its neighbours.
    static CRect AddGlueStrips(const TileCell& cell, int nTileCount, int nStrip, int nPageWidth, int nPageHeight);
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override;
    // The sheets of OnPrint, by kind (n: the sheet number from 1).
    void PrintCardSheet(CDC* pDC, int n);
    void PrintFlyerCopy(CDC* pDC, int n);
    void PrintCard3D(CDC* pDC);
    void PrintPosterTile(CDC* pDC, CPrintInfo* pInfo);
    void PrintBannerTile(CDC* pDC, CPrintInfo* pInfo);
    void PrintLabelSheet(CDC* pDC);
    void PrintFrameSheet(CDC* pDC, int n);
    void PrintComicSheet(CDC* pDC, int n);
    void PrintPhotoStorySheet(CDC* pDC);

    // Draws the current page on the screen: white paper, the page's objects through
    // CDtpPage::DrawObjects, then what only the screen shows (the page outline or, on a CD label,
    // the workspace outside the disc and in the hole, and the selection handles).
    void OnDraw(CDC* pDC) override;
    // Draws one printed sheet: its pages through CDtpPage::Draw, each at its place on the
    // sheet, turned when upside down; no selection handles and no page outline.
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    // On a CD label, paints the workspace over the page outside the disc and inside the hole,
    // leaving the clip there for the caller to restore.
    void PaintCdMask(CDC* pDC, CWnd* pMainWnd, const CRect& rcPage);
    // Rulers along the top and left edges of the page, in the ruler pixel space: MM_TEXT with
    // the window and viewport origins of the prepared mapping, one unit one pixel.
    int m_bShowRulers = 0;
    CRect m_rcHRuler;              // the bars as last drawn, each starting past the corner square
    CRect m_rcVRuler;
    BOOL m_bHMarker = FALSE;       // the mouse line is drawn in the horizontal bar, at m_nHMarkerX
    int m_nHMarkerX = 0;
    BOOL m_bVMarker = FALSE;       // and in the vertical bar, at m_nVMarkerY
    int m_nVMarkerY = 0;
    // Draws the bars asked for beside the page; nothing while the rulers are off. Leaves pDC
    // in the ruler pixel space.
    void DrawRulers(CDC* pDC, BOOL bHorizontal, BOOL bVertical);
    // Ticks every 5 pixels and a number every 100 (scale code 2, the only one).
    void DrawHRulerTicks(CDC* pDC, const CRect& rcBar, int nScale);
    void DrawVRulerTicks(CDC* pDC, const CRect& rcBar, int nScale);
    // A number written rightwards from (x, y), each digit only while it ends by nRight.
    void DrawHRulerNumber(CDC* pDC, int x, int y, float fValue, int nRight);
    // A number written downwards from (x, y), each digit only while it ends by nBottom.
    void DrawVRulerNumber(CDC* pDC, int x, int y, float fValue, int nBottom);
    void DrawRulerDigit(CDC* pDC, CDC* pStripDC, int x, int y, int nDigit);
    // Moves the inverted mouse lines in the bars to the window point (erasing the old ones).
    void TrackRulerMarkers(CDC* pDC, CPoint point);
    // The same on the view's own window, for the mouse-move handler; nothing while the rulers
    // are off.
    void UpdateRulerMarkers(CPoint point);
    // The fold lines of a folded page of kind nType (2, 4, 6 or 9) across the page rectangle in
    // page units: solid black on page 0, dotted dark red on the others. Returns 1.
    int DrawFoldLines(CDC* pDC, int nType, int nPage);
    // Rulers on and off (command 32876), the item text saying which.
    // After the page is drawn: the rulers with no mouse line yet, and a folded story book's fold line.
    void DrawPageMarks(CDC* pDC);
    void OnViewRulers();
    void OnUpdateViewRulers(CCmdUI* pCmdUI);

    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // The document's history reports its undo and redo state to the main window's menu.
    void OnInitialUpdate() override;


    // ---- zoom, rubber band, keyboard, clipboard and the page-dependent commands -----------------
    // Posted by other windows to drop the selection; the view answers 1.
    static constexpr UINT WM_DESELECT_ALL = 1135;
    // Smallest display scale: keeps the mapping and the scroll sizes positive whatever the
    // window or the page measure.
    static constexpr float kMinZoom = 0.01f;

    BOOL m_bClipboardHasText = FALSE; // the clipboard holds non-empty plain text and no picture
    BOOL m_bActive = FALSE;           // the view is the active view
    BOOL m_bShapeBoxShown = FALSE;    // the shape tool box was visible at the last deactivation
    int m_nPrinterDpi = 0;            // printer resolution the print mapping last read

    // The scale at which a w x h page (page units) fits W x H pixels at the given resolution:
    // the smaller of the two axis scales; 0 when either side of the page or a resolution is
    // not positive.
    static float FitScale(int W, int H, int w, int h, int dpiX, int dpiY);
    // The scale's text on the status bar's zoom pane.
    static CString ZoomPaneText(BOOL bFitPage, float fZoom);
    // Position of the checked item of the zoom menu (0 whole page, 1 25% ... 5 200%).
    static int ZoomMenuPosition(BOOL bFitPage, float fZoom);
    // The screen's resolution as this view's client DC reports it.
    CSize ScreenDpi();

    void OnViewZoom(UINT nID);
    void OnUpdateViewZoom(CCmdUI* pCmdUI);
    void OnViewFitPage();
    void OnUpdateViewFitPage(CCmdUI* pCmdUI);
    // The toolbar's zoom button: the zoom menu at the cursor.
    void OnZoomMenu();
    void OnUpdateZoomPane(CCmdUI* pCmdUI);
    // Enabled exactly while a page is shown (the tools, shape and insert commands).
    void OnUpdateNeedsPage(CCmdUI* pCmdUI);

    // A rectangle of size (page units) centred on the middle of the client area.
    CRect GetNewObjectRect(const CSize& size);
    // The size of a new object: 150 x 150 page units; on a page that is one small item the
    // page's size, a side below 150 cut to three quarters.
    void GetNewObjectSize(CSize& size);
    // Makes an object of pClass on top of the current page, parked off the page and selected
    // alone; with bRecord its insertion is one undo step. None without a current page.
    CDtpObj* CreateNewObject(const CRuntimeClass* pClass, BOOL bRecord);
    // Puts a new object on the default rectangle (the new size centred in the window), selected.
    void PlaceNewObject(CDtpObj* pObj);
    // The shape commands (the shape tool box and the insert menu): a shape of the command's
    // kind on the default rectangle, one undo step.
    void OnInsertShape(UINT nId);
    // The shape kind a shape command makes, or -1 for another command.
    static int ShapeKindOfCommand(UINT nId);
    LRESULT OnDeselectAll(WPARAM wParam = 0, LPARAM lParam = 0);
    // Reloads the document's pictures from disk.
    void ReloadPictures();
    // Ctrl+Shift+= brings the one selected object to the front, Ctrl+- sends it to the back.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    // Activation shows the status bar's page buttons and the shape tool box as it was left;
    // deactivation (while the main window is active) remembers the box and hides the buttons.
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    // Runs this view's command-update handlers over every item of pPopup and, recursively, of
    // its sub-menus (before a context menu is tracked).
    void UpdatePopupMenuItems(CMenu* pPopup);
    // The view's own map and its document first, then the command targets that the rooms
    // above registered for views (ViewCommandTargets), made for this view on first use.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

private:
    std::unique_ptr<ClipboardWatcher> m_pClipboardWatcher;
    std::vector<std::unique_ptr<CCmdTarget>> m_commandTargets;
    bool m_bCommandTargetsMade = false;
    std::unique_ptr<CPlayWnd> m_pPlayWnd;
public:
    // ---- workspace background, skin and mode commands -------------------------------------------
    // Loads "backgrnd.bmp" of the current skin (named by "CurSkin" in the user's skin.INI) into
    // the main window's workspace picture; 1 when a new picture replaced the old one, else 0
    // (a missing or damaged file leaves the old picture). A "CurSkin" naming no folder is
    // replaced in skin.INI by the first skin folder found, effective at the next load.
    int LoadWorkspaceBackground();
    // Runs the skin chooser (32950); 1 when the current skin's folder changed, else 0.
    int ChangeMainSkin();
    void OnChangeMainScreen();
    // Colouring-book look on (32935) and off (32931), each one undo step.
    void OnColoringMode();
    void OnNormalMode();
    void OnUpdateHasPage(CCmdUI* pCmdUI);
    // Opens the maker's web site in the user's browser (32895).
    void OnWebSite();
    // The web site's address: "WebSite" of the program INI's main section, else the built-in one.
    static CString WebSiteAddress();
    // The object panel (32913): made on first use, then shown when hidden and hidden when shown.
    void OnViewObjectPanel();
    void OnUpdateViewObjectPanel(CCmdUI* pCmdUI);
    CObjControlDlg* GetObjectPanel() const { return m_pObjPanel.get(); }
    // The seam where the view's commands run their dialogs (the skin chooser, the page preview,
    // the object dialogs): a run standing in for DoModal (empty: DoModal).
    using ModalFn = std::function<std::intptr_t(CDialog& dlg)>;
    struct DialogRun { using Value = ModalFn; };
    // The part of OnDraw outside the page (pPage in page units, or none): only when the page
    // does not fill the window, the main window's workspace picture tiled from the window's
    // corner over the larger of the scroll size and the client area, or grey when there is none.
    // Leaves pDC's clip reset.
    void PaintWorkspace(CDC* pDC, const CRect* pPage);
    struct ObjPanelDeleter {
        void operator()(CObjControlDlg* pPanel) const;
    };
    std::unique_ptr<CObjControlDlg, ObjPanelDeleter> m_pObjPanel; // the object panel, or none

    // ---- printer mapping, context menu, copy page and paste, page pictures ----------------------
    int m_nTileCount = 1;            // poster tiles a page prints on
    BOOL m_bTileGridDoubled = FALSE; // the tile grid has twice as many tiles along one side
    int m_nPrintMode = 0;            // calendars and flyers: 1 prints the page as poster tiles
    int m_nTileOverlap = 0;          // overlap of neighbouring tiles in page units (printer mapping)
    BOOL m_bPageCopied = FALSE;      // the clipboard holds a whole page: a paste lands 100 units off
    // The printer branch of OnPrepareDC: maps the printable item onto the printer's page by the
    // document's kind and the print options; also used by Print Setup through m_bPrinterSetup.
    void PreparePrinterMapping(CDC* pDC);
    // GetNewObjectSize centred on the middle of the client area.
    CRect GetNewObjectRect();
    // Unlocks every locked object of the current page.
    void OnUnlockAll();
    void OnUpdateUnlockAll(CCmdUI* pCmdUI);
    // The selection to the clipboard in the program's object format (placeholders left out,
    // fixed pictures copied free), with the text of a single text box or title, or else a
    // picture of the selection, beside it for other programs.
    void OnEditCopy();
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    // Something is selected that is not a fixed, empty picture placeholder.
    BOOL HasEditableSelection();
    // The clipboard's objects onto the current page as one undo step, offset by 10 units (100
    // after a page copy) when the first would land exactly on an object of the page; else text
    // or a picture from another program as a new text box or picture.
    void OnEditPaste();
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    // Copies the whole current page (32878): unlock all, select all, copy, then a click at (2, 2).
    void OnCopyPage();
    // Reads the program's object format from pData into the selection (the objects belong to no
    // page yet); FALSE when the format is not there. Archive errors pass on to the caller, with
    // the objects read so far deleted.
    BOOL ReadSelectionFromData(class COleDataObject* pData);
    // Refreshes the fixed picture frames of the current layout page (bAll FALSE) or of every
    // layout page (bAll TRUE) with drawings of the cell pages they show.
    void UpdatePageImages(BOOL bAll);
    // Replaces pPicture's source with a drawing of pPage at one pixel per page unit; nothing
    // when either is missing.
    void RenderPageToImage(class CDrawImage* pPicture, CDtpPage* pPage);
    // ---- desktop picture -------------------------------------------------------------------------
    // Makes the current page the desktop's picture (mode 0 centred, 1 tiled, 2 stretched),
    // keeping the user's own picture for the restore; 1 when the desktop took it, else 0.
    int SetPageAsWallpaper(int nMode);
    // 32899, 32900, 32901: enabled where the desktop has a picture setting.
    void OnSetWallpaper(UINT nID);
    void OnUpdateSetWallpaper(CCmdUI* pCmdUI);
    // 32943: puts the user's kept picture back; enabled while the desktop shows ours.
    void OnRestoreWallpaper();
    void OnUpdateRestoreWallpaper(CCmdUI* pCmdUI);
    // Whether the desktop shows the program's picture file now.
    static bool IsOwnWallpaperCurrent();
    // The program's picture file: "Velmet WallPaper.bmp" in the user's wallpaper folder.
    static CString WallpaperPath();
    // The size a page picture of (bw, bh) is reduced to on a screen of (sw, sh): never enlarged.
    static CSize FitWallpaperToScreen(CSize bitmap, CSize screen);
    // ---- page pictures outside the editing view (the page preview window's cover) ----------
    // The same drawing for any document's page, with no view needed.
    static void RenderPageToImage(CDtpDocument* pDoc, class CDrawImage* pPicture, CDtpPage* pPage);
    // ---- clipboard: cut, the selection's picture, pastes from other programs -------------------
    // Reads the program's object format from pData into objects (appended; they belong to pDoc
    // and to no page). FALSE when the format is not there or is empty. A block that does not
    // hold exactly one list of objects raises the archive exception, with nothing appended.
    static BOOL ReadObjectsFromData(class COleDataObject* pData, CDtpDocument* pDoc, CObList& objects);
    // Copy, then Delete as one undo step.
    void OnEditCut();
    // At least one object is selected and may be moved.
    void OnUpdateEditCut(CCmdUI* pCmdUI);
    // A picture of pObj at one pixel per page unit on white, its turned bounds plus 2 pixels
    // (lines grow by their border); null when pObj is missing or too large to draw.
    class QImage RenderSelectionPicture(CDtpObj* pObj);
    // A group (off the page) of the selected objects that are not fixed in place, in stacking
    // order, over their joint bounds; null when there are none. The members stay the page's:
    // give the group back with ReleaseCopyGroup.
    class CDrawGroup* MakeCopyGroup(const CObList& selection);
    static void ReleaseCopyGroup(class CDrawGroup* pGroup);
    // The selection read from the clipboard onto the current page (see OnEditPaste).
    void PasteObjects();
    // Takes the animated pictures the document kind refuses out of the selection and deletes
    // them; TRUE when there were any.
    BOOL DropRefusedPictures();
    // Plain text from another program: a 150 x 100 text box at the mouse holding it.
    void PasteText(const CString& text);
    // A picture from another program: filed as an imported picture and placed on the default
    // rectangle as one undo step; FALSE (nothing inserted) when it cannot be filed or loaded.
    BOOL PastePicture(const class QImage& image);
    // ---- object dialogs: shading and border (32788), alignment (32867) ------------------------
    // Runs the properties dialog on the first selected graphic object and applies its values
    // to every selected object as one undo step.
    void OnShadingBorder();
    void OnUpdateShadingBorder(CCmdUI* pCmdUI);
    // Runs the alignment dialog and lines the other selected objects up with the first one as
    // one undo step.
    void OnObjectAlign();
    void OnUpdateObjectAlign(CCmdUI* pCmdUI);
    // More than n objects are selected and they may be moved.
    BOOL CanArrangeSelection(int n);
    // The border width list's index and the pen width it stands for.
    static int BorderWidthFromIndex(int nIndex);
    static int BorderIndexFromWidth(int nWidth);
    // DoModal, or the run set at the seam DialogRun.
    static std::intptr_t RunDialog(CDialog& dlg);
public:
    // ---- edit and arrange commands (src/view/CDtpViewArrange.cpp) -------------------------------
    // Delete: the selection leaves the page as one undo step; a fixed picture frame is emptied
    // and stays, an empty one is left alone.
    void OnEditClear();
    // Stacking order of the first selected object, each one undo step; fixed objects stay.
    void OnObjectToFront();
    void OnObjectToBack();
    void OnObjectForward();
    void OnObjectBackward();
    void OnUpdateObjectOrder(CCmdUI* pCmdUI);
    // Moves the first selected object directly below (bBelow) or above pTarget in the page list.
    void MoveObjectNextTo(CDtpObj* pTarget, BOOL bBelow);
    // Equal gaps between three or more selected objects, the outer two staying put.
    void DistributeSelection(BOOL bVertical);
    void OnDistributeVertically() { DistributeSelection(TRUE); }
    void OnDistributeHorizontally() { DistributeSelection(FALSE); }
    void OnUpdateDistribute(CCmdUI* pCmdUI);
    // The selected movable objects become one group in the stacking place of the topmost.
    void OnObjectGroup();
    void OnUpdateObjectGroup(CCmdUI* pCmdUI);
    // Every selected group gives its members back to the page, selected.
    void OnObjectUngroup();
    void OnUpdateObjectUngroup(CCmdUI* pCmdUI);
    // Mirroring and quarter turns of the selected graphic objects, one record per object.
    void FlipSelection(int nDirection);
    void OnFlipHorizontal() { FlipSelection(1); }
    void OnFlipVertical() { FlipSelection(0); }
    void OnUpdateFlip(CCmdUI* pCmdUI);
    void RotateSelection(int nAngle);
    void OnRotateLeft90() { RotateSelection(90); }
    void OnRotateRight90() { RotateSelection(-90); }
    void OnUpdateRotate90(CCmdUI* pCmdUI);
    // Locks the selected objects (not undoable) and drops the selection.
    void OnObjectLock();
    // The size of the most recently selected object for the other selected objects.
    void OnSameSize();
    void OnUpdateSameSize(CCmdUI* pCmdUI);
    // The selected movable objects cover the whole page.
    void OnFitToPage();
    void OnUpdateFitToPage(CCmdUI* pCmdUI);
    // A polygon's anchor added on the edge under, or deleted at, the last mouse point.
    void OnAddAnchor();
    void OnUpdateAddAnchor(CCmdUI* pCmdUI);
    void OnDeleteAnchor();
    void OnUpdateDeleteAnchor(CCmdUI* pCmdUI);
    // The last mouse point the tools recorded, in page units.
    CPoint AnchorPoint();
    // The edge of pPoly (index of its first point) whose region meets the square of 4 units
    // around point, or -1.
    static int AnchorEdgeAt(class CDrawPoly* pPoly, CPoint point);
    // The point of the edge from p1 to p2 nearest to point, walking it unit by unit from p1.
    static CPoint NearestEdgePoint(CPoint p1, CPoint p2, CPoint point);
    // The handle of pPoly (from 1) under point, or 0.
    int AnchorHandleAt(class CDrawPoly* pPoly, CPoint point);
    // Selection by kind: the selection becomes every matching object of the current page.
    void SelectMatching(const std::function<bool(CDtpObj*)>& matches);
    void OnSelectTitles();
    void OnSelectTexts();
    void OnSelectCalendarParts();
    void OnSelectWeekTexts();
    void OnSelectNumberTexts();
    void OnSelectDateTexts();
    void OnUpdateSelectCalendar(CCmdUI* pCmdUI);
    // Shared enabling tests of the commands above.
    BOOL SelectionHasOleObject();
    BOOL SelectionHasAnimatedImage();
    BOOL SelectionHasFixedObject();
    // The box an object takes on the page: its position, normalised, turned for graphic objects.
    static CRect ObjectBounds(CDtpObj* pObj);

    // ---- adding and opening objects (src/view/CDtpViewInsert.cpp) --------------------------------
    // Insert > Text (32771): a new text box through its dialog; Cancel takes it out again by
    // undoing its insertion (the step stays for Redo).
    void OnInsertText();
    // Insert > Table (32825) and Timetable (32875) (src/view/CDtpViewTable.cpp): a table of the
    // kind over two thirds of the page, through its dialog; Cancel takes it out again.
    void OnInsertTable();
    void OnInsertTimetable();
    void InsertTable(int nKind);
    // The selected timetable's dialog, else the first timetable's of the page, else a new one.
    void OpenTimetable();
    // Open (32795, Enter, a double click): the first selected object's editor.
    void OnOpenObject();
    void OnUpdateOpenObject(CCmdUI* pCmdUI);
    // ---- titles, month grids, OLE objects and QR cards (src/view/CDtpViewInsert.cpp) -----------
    // Insert > Title (32773): a word-art title through its dialog; Cancel takes it out again.
    void OnInsertTitle();
    // Insert > month grid (32819) and planner grid (32820): a month grid of the chosen year and
    // month through its properties dialog; Cancel takes it out again.
    void OnInsertMonthGrid();
    void OnInsertPlannerGrid();
    void InsertMonthGrid(UINT nFlags);
    // Insert > OLE object (57856): there is no OLE on this platform, so the command is always
    // disabled and the handler only says so.
    void OnInsertOleObject();
    void OnUpdateInsertOleObject(CCmdUI* pCmdUI);
    // Insert > business card as a QR code, MECARD (33278) or vCard (33279): the card dialog
    // makes the picture file, which becomes a picture object. Business cards (kind 6) only.
    void OnInsertMeCard();
    void OnInsertVCard();
    // The card dialog of the mode; its saved picture file becomes a new picture object on the
    // default rectangle, fitted to the picture (nothing stays on the page when it cannot open).
    void InsertQrCard(int nMode);
    void OnUpdateQrCard(CCmdUI* pCmdUI);
    // The object's position in the current page's list from 0 at the head; the list's length
    // when the object is not in it (or 0 without a page).
    int GetObjectIndex(const CDtpObj* pObj);
    // A just-inserted object whose editor was cancelled leaves the page by undoing its
    // insertion; the step stays for Redo.
    void CancelNewObject(CDtpObj* pObj);

    // ---- object properties and picture commands (src/view/CDtpViewObjectProps.cpp) -------------
    // Where the picture last opened by the open command or a picture chooser came from, so a
    // failed replacement can put it back.
    struct RememberedPicture {
        int nSourceKind = 0;
        CString strFileName;
        CString strCategory;
        CString strDetailCategory;
    };
    RememberedPicture m_rememberedPicture;
    void RememberPicture(class CDrawImage* pPicture);
    // A comic book's layout frame leads to the page it shows: that page's index, or -1 when
    // pObj is no such frame of the current page or the page does not exist.
    int ComicFrameTarget(CDtpObj* pObj);
    // The first picture of the selection, or null.
    class CDrawImage* GetSelectedPicture();
    // The only selected object when it is a picture, else null.
    class CDrawImage* SingleSelectedPicture();
    // Hyperlink (32945; its dialog is publishing's): the one selected title or picture.
    void OnUpdateHyperlink(CCmdUI* pCmdUI);
    // The animated banner's frame commands (33982-33991): each presses its button of the
    // banner frame panel; enabled only in that kind, first and previous from the second
    // frame, next and last up to the one before last.
    void OnBannerFrameCommand(UINT nID);
    void OnUpdateBannerFrameCommand(CCmdUI* pCmdUI);
    // The panel button a banner frame command presses (0 for another id).
    static UINT BannerFrameButton(UINT nID);
    // The picture commands: each hands the selected picture to its dialog.
    void OnAnimationSettings();          // 32796
    void OnUpdateAnimationSettings(CCmdUI* pCmdUI);
    void OnImageEffects();               // 32893
    void OnUpdateImageEffects(CCmdUI* pCmdUI);
    void OnFilters();                    // 33979
    void OnRemoveBackground();           // 33980
    void OnUpdateRasterPicture(CCmdUI* pCmdUI);
    void OnCropMask();                   // 33912
    void OnUpdateCropMask(CCmdUI* pCmdUI);
    void OnColorMapping();               // 2040 to 2043, the picture toolbar
    void OnColorFade();
    void OnBrightnessContrast();
    void OnHueSaturation();
    void OnUpdatePictureColour(CCmdUI* pCmdUI);
    // Restore picture proportions (1008): each selected free picture fitted to its picture.
    void OnRestoreRatio();
    void OnUpdateRestoreRatio(CCmdUI* pCmdUI);
    // Selection by picture kind: clip art (32785), picture files (32789), day pictures (32801).
    void OnSelectClipArt();
    void OnSelectPictureFiles();
    void OnSelectDayPictures();

    // ---- picture insert commands (src/view/CDtpViewPictureInsert.cpp) ---------------------------
    // Clip art (32772), picture files (32776, bar button 1026), page background (32783) and
    // border (32774): a selected fixed picture frame gets the new picture instead, else a new
    // picture is added as one undo step.
    void OnInsertClipArt();
    void OnInsertPictureFiles();
    void OnInsertBackground();
    void OnInsertBorder();
    // Starts a scan (32802); each scanned file comes back through InsertScannedImage.
    void OnScanImage();
    // Photo books (33264): the chosen photos fill the pages' photo slots bottom up, page after
    // page, pages appended while photos remain.
    void OnLoadPhotos();
    void OnUpdateLoadPhotos(CCmdUI* pCmdUI);
    // Animated banners (33994): each chosen file becomes the picture of a frame of its own.
    void OnImportBannerFrames();
    // Gives the selected fixed picture frame a new picture of source kind nSourceKind through
    // its chooser: 1 when the command was handled so, 0 when the caller adds a new picture.
    int ReplaceFramePicture(int nSourceKind);
    // The file as a new picture on the default rectangle, selected; FALSE without a page or
    // when the file cannot be loaded (nothing is left on the page).
    BOOL InsertPictureFile(const CString& path);
    // A scanned page saved as a file: a new picture, selected, showing the file when it loads.
    void InsertScannedImage(const CString& path);
    // TRUE when the document refuses GIF pictures and name is one.
    BOOL RefusesGifPicture(const CString& name);
    // Runs the picture-file dialog (the title's string id, 0 for the usual title); IDOK with
    // the chosen paths in the order chosen.
    std::intptr_t ChoosePictureFiles(UINT nTitleID, BOOL bMultiSelect, std::vector<CString>& paths);
    // The seam of the picture-file dialog (empty: the real one).
    using PictureFileChooserFn = std::function<std::intptr_t(UINT nTitleID, BOOL bMultiSelect, std::vector<CString>& paths)>;
    struct PictureFileChooser { using Value = PictureFileChooserFn; };

    // ---- character parts (src/view/CDtpViewPictureInsert.cpp) ----------------------------------
    // Sent by the character-parts bar when the user picks a part (see CartoonPartRecord).
    static constexpr UINT WM_INSERT_CARTOON_PART = ::CartoonPartRecord::kMessage;
    // The picked part replaces the first picture of the current page (bottom up) of the same
    // part type, or is added as a new picture where there is none or the document repeats
    // its sheet; one undo step either way. 1 when handled, 0 without a document or a page.
    LRESULT OnInsertCartoonPart(WPARAM wParam, LPARAM lParam);

    // ---- sticker cells (src/view/CDtpViewSticker.cpp) ------------------------------------------
    // The rectangle of sheet cell n in page units: the paper style's millimetres, each edge
    // converted to page units as a float and truncated (with bRound 0.5 added first).
    static CRect StickerCellRect(const class CPaperStyle& style, int nCell, BOOL bRound);
    // Lays the current page's fixed pictures on the cell grid, one per cell in reading order:
    // surplus pictures are deleted, missing ones cloned from the last laid; the undo history
    // is emptied when a picture was removed or added.
    void LayoutStickerImages();
    // The same for a comic-book or photo-story layout page, without undo records: surplus
    // frames leave the page, new frames are empty until the miniatures are refreshed.
    void LayoutPageStickerImages(CDtpPage* pPage);
    // Copies the one selected sticker into the other stickers of its sheet row (bAll FALSE)
    // or of the whole sheet, one undo step "貼上" per sticker.
    void CopyStickerToCells(BOOL bAll);
    void OnCopyStickerRow();   // 32952
    void OnCopyStickerAll();   // 32953
    void OnUpdateCopySticker(CCmdUI* pCmdUI);
    // The sticker alignment of the first selected picture, then handed to the other selected
    // stickers (32891).
    void OnAlignStickers();
    void OnUpdateAlignStickers(CCmdUI* pCmdUI);
    // While set, Delete takes fixed pictures off the page instead of emptying them.
    BOOL m_bDeleteGuard = FALSE;
    // ---- print options and print commands (src/view/CDtpViewPrintCommands.cpp) -----------------
    // (The tile choice, the flyer's tiled page, both card sides and the name-list merge are the
    // print layout's members above.)
    int m_nSculptureChoice = 0;      // the paper-sculpture choice as last confirmed (0 both, 1, 2)
    BOOL m_bToolBoxShown = FALSE;    // the tool box was visible when the print preview started
    // The tile choice (n entries, nonzero: print that tile), replacing the current one; none
    // chosen for null.
    void SetChosenTiles(const int* pTiles, int n);
    // Command 32817 (its dialog is publishing's): the print options over this view's options
    // and the document's print settings. Before the dialog: an e-diary first asks which entries
    // print (Cancel keeps the pages chosen before), and business and 3-D cards of one page print
    // one side. FALSE without a document.
    BOOL PrepareForPrintOptions();
    void OnUpdatePrintOptions(CCmdUI* pCmdUI);
    // Command 57607: business cards printed on both sides run twice (front with the print
    // dialog, then after the turning instructions the backs); every other document once.
    void OnFilePrint();
    // Command 57609: the print preview, noting which floating tool boxes were visible.
    void OnFilePrintPreview();
    // Command 32794: automatic scaling on and off; checked while on.
    void OnAutoScale();
    void OnUpdateAutoScale(CCmdUI* pCmdUI);
    // Command 33936: both sides of the business cards are printed.
    void OnCardBothSides();
    // The tile grid and the printer's orientation after the tile count or the tile mode changed:
    // whole pages of a calendar or flyer forget their tiles; a square count gives a square grid,
    // an even count whose half is square a doubled one; a folded card's orientation follows
    // its sides. The application's printer keeps the orientation for later jobs.
    void ApplyTileRules();
    // Turns the application's printer to suit the kind and the options.
    void ApplyPrinterOrientation();
    // Pause between the fronts and the backs of double-sided business cards, in milliseconds.
    static int s_nCardTurnPauseMs;

protected:
    // Cells a sheet of the paper style holds (capped).
    static int CellsPerSheet(CDtpDocument* pDoc);
    // Calls draw for each cell of the paper style's grid, rows then columns, with the window
    // origin moved so that page point (0, 0) lies on the cell's corner, until draw returns false.
    static void ForEachCell(CDC* pDC, CDtpDocument* pDoc, const std::function<bool(int)>& draw);
    // A turned page: a banner's frame panel and the page-control panel follow it.
    void AfterPageTurn();
    // Whether mouse input goes to the tools: the view's window exists, it is its frame's
    // active view, and no banner frames are playing.
    BOOL TakesMouseInput();
    // Hands a mouse event to the current tool's handler; nothing in stamp mode (no tool).
    void PassToTool(void (CDtpTool::*pfnHandler)(CDtpView*, UINT, const CPoint&), UINT nFlags, CPoint point);
    // The stamp source when it still lies on the current page; otherwise it is forgotten.
    CDtpObj* LiveStampSource();

    DECLARE_MESSAGE_MAP()
};
