#pragma once
// The editing view: shows one page of the document, keeps the selection, maps window pixels
// to page units (hundredths of an inch) and back, and runs the Undo and Redo commands.
#include "framework/collections/CObList.h"
#include "mainframe/CFolderView.h"

#include <functional>
#include <memory>
#include <vector>

class CCmdUI;
class CDC;
class CDtpDocument;
class CDtpObj;
class CDtpPage;
class CPrintInfo;
class ClipboardWatcher;
class CMenu;

class CDtpView : public CFolderView {
    DECLARE_DYNCREATE(CDtpView)
public:
    CDtpView();
    ~CDtpView() override;

    CDtpDocument* GetDocument() const;

    CObList m_selection{10};       // selected objects in the order they were selected; not owned
    int m_nCurPage = 0;            // index of the shown page
    std::vector<int> m_printPages;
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
    // Rubber band: every object of the page touching rect (window pixels) joins the selection
    // (which is emptied first unless bAdd).
    void SelectInRect(CRect rect, BOOL bAdd);
    // Takes pObj's handles off the screen and out of the selection.
    void RemoveFromSelection(CDtpObj* pObj);
    LRESULT OnDeselectAll(WPARAM wParam = 0, LPARAM lParam = 0);
    // Lays the page out again for the printer's measures, and reloads pictures from disk.
    void RemeasureTexts();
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
    // The part of OnDraw outside the page: the workspace, painted straight onto pDC.
    void PaintWorkspace(CDC* pDC, const CRect* pPage);

private:
    std::unique_ptr<ClipboardWatcher> m_pClipboardWatcher;
public:

protected:
    // Cells a sheet of the paper style holds (capped).
    static int CellsPerSheet(CDtpDocument* pDoc);
    // Calls draw for each cell of the paper style's grid, rows then columns, with the window
    // origin moved so that page point (0, 0) lies on the cell's corner, until draw returns false.
    static void ForEachCell(CDC* pDC, CDtpDocument* pDoc, const std::function<bool(int)>& draw);
    // A turned page: a banner's frame panel and the page-control panel follow it.
    void AfterPageTurn();

    DECLARE_MESSAGE_MAP()
};
