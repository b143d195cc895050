#pragma once
// A small child view showing one page of a document fitted into its window, inside dialogs.
// It joins the document's views (the owning dialog adds and removes it), draws the page with
// the page's own drawing, and can lay a grid of numbered cells over it whose on/off states the
// owning dialog reads back. Inside the print options dialog it shows a folded card by its
// sides and a 3-D card's two faces, and lets poster tiles be clicked on and off; inside the
// save dialog a locked e-diary shows only a lock; inside the template browser a double click
// chooses the template shown.
#include "controls/DibHelpers.h"
#include "framework/docview/CView.h"

#include <vector>

class CDtpDocument;
class CDtpPage;

class CDtpPreview : public CView {
    DECLARE_DYNCREATE(CDtpPreview)
public:
    static constexpr UINT kControlId = 0xE900;

    CDtpPreview(); // for dynamic creation: no window
    // Creates the window at once: a visible bordered child of pParent at rect (parent client
    // coordinates), showing page index 0, one side, no cells.
    CDtpPreview(const RECT& rect, CWnd* pParent);
    ~CDtpPreview() override;

    // The page shown (no repaint of its own).
    void SetPageIndex(int nIndex) { m_nPageIndex = nIndex; }
    int GetPageIndex() const { return m_nPageIndex; }
    // n cells, all off, for n above 1; no cells otherwise.
    void SetCellCount(int n);
    int GetCellCount() const { return m_nCellCount; }
    // Frees the array rpStates holds and gives it a new copy of the cell states (the caller
    // owns it), or null when there are no cells.
    void GetCellStates(int*& rpStates) const;
    // The state of cell i (0 off, 1 on); 0 outside the grid.
    int CellState(int i) const;
    // Switches cell i on or off as a click does (nothing outside the grid).
    void ToggleCell(int i);

    // The grid of n cells over a w x h page: columns and rows.
    struct Grid {
        int nColumns = 1;
        int nRows = 1;
    };
    static Grid CellGrid(int n, int w, int h);

    // Every fixed picture of a cover page 0 gets a drawing of the inner pages, one each in
    // stacking order from the first inner page; nothing for a page 0 that is no cover.
    static void FillCoverPictures(CDtpDocument* pDoc);

    // A scratch document read from path for looking at it (it never touches the open document
    // or its folders): null when the file cannot be read, is damaged or has no page. The caller
    // owns it.
    static CDtpDocument* OpenForPreview(const CString& path);

    int m_nTwoSided = 0; // the print options dialog shows a folded sheet by its sides
    CRect m_rcWindow;    // the rectangle given at construction

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    // Inside the template browser: its OK.
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;

protected:
    CDtpDocument* GetDtpDocument() const;
    // Whether the parent is the print options dialog.
    BOOL InPrintOptions() const;
    BOOL InSaveDialog() const;
    BOOL InTemplateBrowser() const;
    // The kind the drawing follows: the current kind inside the print options dialog (it shows
    // the document being edited), else the shown document's own kind.
    int Kind() const;
    // The e-diary's page the print options dialog shows: the first page of the first entry.
    CDtpPage* DiaryFirstEntryPage(CDtpPage* pShown) const;
    // The cells over the page (page units) and the numbers in them.
    void DrawCells(CDC* pDC, int w, int h);
    // The CD label's disc over a W x H paper: hole and corners white, both circles outlined.
    void DrawCdMask(CDC* pDC, int W, int H);

    int m_nCellCount = 0;
    std::vector<int> m_cellStates;
    int m_nPageIndex = 0;
    HDIB m_hLock = nullptr; // the lock over a password-protected e-diary (owned)

    DECLARE_MESSAGE_MAP()
};
