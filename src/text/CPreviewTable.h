#pragma once
// The grid preview of the table and timetable dialogs: a white framed box with the table drawn
// by a table object it keeps, on the dialog's own cell arrays (borrowed, never freed here), the
// highlighted cell white on its colour. The owner writes the fields, invalidates the control,
// and forwards its own left clicks (in its client coordinates) to OnLButtonDown, then reads the
// hit flag and the highlighted cell.
#include "framework/core/CRect.h"
#include "framework/core/GdiRecords.h"
#include "framework/ctrl/CStatic.h"
#include "text/CDrawTable.h"

class CDC;

class CPreviewTable : public CStatic {
    DECLARE_DYNAMIC(CPreviewTable)
public:
    CPreviewTable();
    ~CPreviewTable() override;

    int m_nRows = 1;
    int m_nCols = 1;
    LOGFONTW m_lfFont{};
    COLORREF m_crText = 0;
    int m_nOffsetX = 0;            // the preview's place in the owner's client area
    int m_nOffsetY = 0;
    int m_nGridStyle = 1;
    int m_nKind = TABLE_KIND_TABLE;
    int m_nHighlight = 0;
    TableCellTexts* m_pCellTexts = nullptr;    // the owner's; not owned
    TableCellStyles* m_pCellStyles = nullptr;  // the owner's; not owned
    CRect m_rectTable;             // the table's position: gives the grid its proportions
    BOOL m_bHit = FALSE;           // the last click hit a cell
    CRect m_rectClient;
    CDrawTable* m_pTable = nullptr;   // owned; made at the first paint

    // The owner's click at (x, y) in its client coordinates: the cell under it becomes the
    // highlighted cell and the hit flag is set; anything else only clears the flag.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    // Brings the table object to the fields: made on the first call, later resized to the
    // preview's rows and columns, which re-lays the owner's cells and fills a timetable's new
    // header cells. The arrays are lent to the table only inside the call.
    void PrepareTable();
    // Draws the preview on pDC over rect (the client rectangle).
    void DrawPreview(CDC* pDC, const CRect& rect);

protected:
    void OnPaint() override;
    DECLARE_MESSAGE_MAP()

private:
    void LendArrays();
    void TakeBackArrays();
};
