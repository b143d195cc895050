#pragma once
// A small child view showing one page of a document fitted into its window, inside dialogs.
// It joins the document's views (the owning dialog adds and removes it), draws the page with
// the page's own drawing, and can lay a grid of numbered cells over it whose on/off states the
// owning dialog reads back. Inside the print options dialog it shows a folded card by its
// sides and a 3-D card's two faces, and lets poster tiles be clicked on and off.
#include "framework/docview/CView.h"

#include <vector>

class CDtpDocument;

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

    int m_nTwoSided = 0; // the print options dialog shows a folded sheet by its sides
    CRect m_rcWindow;    // the rectangle given at construction

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;

protected:
    CDtpDocument* GetDtpDocument() const;
    // Whether the parent is the print options dialog.
    BOOL InPrintOptions() const;
    // The cells over the page (page units) and the numbers in them.
    void DrawCells(CDC* pDC, int w, int h);

    int m_nCellCount = 0;
    std::vector<int> m_cellStates;
    int m_nPageIndex = 0;

    DECLARE_MESSAGE_MAP()
};
