#pragma once
// The table and the school timetable: a grid of rows x columns of cell texts, each non-empty
// cell with its own style record (colour, alignments, font), drawn with a choice of grid lines
// inside the object's rectangle. A timetable differs only by its kind: its header row holds
// the weekday names and its first column the period numbers.
#include "document/CGraphObj.h"
#include "framework/core/GdiRecords.h"
#include "text/TableCellStyle.h"

#include <vector>

class CDC;
class CFile;
class CTableDlg;

// TableKind
enum TableKind : int { TABLE_KIND_TIMETABLE = 0, TABLE_KIND_TABLE = 1 };

// TableBorderFlags: which lines a grid style draws.
enum TableBorderFlag : UINT { TABLE_LINES_HORZ = 1, TABLE_LINES_VERT = 2, TABLE_LINES_FRAME = 4 };
// The flags of a grid style (TableGridStyle 0 to 7); styles above 7 draw everything, as 1.
UINT TableBorderFlags(int nGridStyle);

// The cell arrays, rows x columns entries in row-major order.
using TableCellTexts = std::vector<CString>;
using TableCellStyles = std::vector<TableCellStyle*>;   // owned records; null: no record

class CDrawTable : public CGraphObj {
    DECLARE_SERIAL(CDrawTable)
public:
    // The largest grid: a row mask has 32 bits and a record 32 masks.
    static constexpr int kMaxRows = 32;
    static constexpr int kMaxCols = 32;
    // The size new and read tables start with.
    static constexpr int kDefaultCols = 7;
    static constexpr int kDefaultRows = 8;

    CDrawTable();
    CDrawTable(const CRect* pPosition, int nCols, int nRows);
    ~CDrawTable() override;
    CDrawTable(const CDrawTable&) = delete;
    CDrawTable& operator=(const CDrawTable&) = delete;

    // ---- overrides ---------------------------------------------------------------------------
    void Serialize(CArchive& ar) override;
    void Draw(CDC* pDC, CDtpView* pView, int nFlag) override;
    // Tables do not animate: every frame shows the table as drawn.
    void DrawFrame(CDC* pDC, UINT nMilliseconds) override;
    // The table or timetable dialog for the cell under the mouse; 1 when confirmed.
    BOOL OnOpen(CDtpView* pView, int nFlag) override;
    // Everything stored but the position; the turning centre becomes the centre of this box.
    void CopyFrom(CDtpObj* pOther) override;
    CDtpObj* Clone(CDtpPage* pPage) override;
    void Refresh(CDtpView* pView, BOOL bCommit) override;
    // The table fitted into rect (thumbnails); bStretch fills it.
    void DrawInRect(CDC* pDC, const CRect& rect, BOOL bStretch) override;
    // The "[TBL]" section, shifted by (dx, dy).
    void WriteWebPrint(CFile* pFile, int dx, int dy) override;

    // The timetable dialog (the table dialog with days, periods and subjects).
    BOOL OnOpenTimetable(CDtpView* pView, int nFlag);

    // ---- the grid ----------------------------------------------------------------------------
    void SetTableKind(int nKind) { m_nKind = nKind; }
    BOOL IsTimetable() const { return m_nKind == TABLE_KIND_TIMETABLE; }
    int GetCellCount() const { return m_nRows * m_nCols; }
    // The cell under (x, y) in page units: row x columns + column, 0 above the table or when
    // the grid has no width or height to divide.
    int CellFromPoint(int x, int y) const;
    // Draws the base box, the cells (the highlighted cell white on its colour; -1 none) and
    // the grid lines.
    void DrawCells(CDC* pDC, CDtpView* pView, int nFlag, int nHighlight);
    // Changes the grid size keeping every kept cell at its row and column; 1 when it changed
    // something. Sizes outside 1 to 32 change nothing.
    int Resize(int nRows, int nCols);
    // Creates the arrays when missing and, for a timetable, fills the empty header cells.
    void FillTimetableHeader();
    // Free the arrays with everything they hold; the pointers become null.
    void FreeCellTexts();
    void FreeCellStyles();
    // Creates both arrays with rows x columns empty entries when missing.
    void CreateCellArrays();
    // Bit c of mask r set when cell (r, c) has text.
    void ComputeRowMasks();
    // Cell access; an index outside the array raises the invalid-argument exception.
    CString& CellText(int nCell);
    TableCellStyle*& CellStyle(int nCell);
    // The point height a cell text of at most two characters is drawn at: half the smaller
    // cell side less 6, in points (negative: character height).
    int ShortLabelHeight() const;
    // Whether a cell text is drawn at the short-label height.
    static bool IsShortLabel(const CString& text) { return text.GetLength() <= 2; }

    // ---- members, in declaration order -------------------------------------------------------
    WORD m_wReserved = 1;
    CString m_strWork;               // the text of the last cell drawn
    LOGFONTW m_lfFont{};             // lfHeight in points (negative: character height)
    COLORREF m_crText = 0;
    int m_nHAlign = 1;               // TextHAlign
    int m_nVAlign = 1;               // TextVAlign
    TableCellTexts* m_pCellTexts = nullptr;    // owned, or null
    TableCellStyles* m_pCellStyles = nullptr;  // owned, or null
    DWORD m_adwRowMasks[kMaxRows] = {};
    int m_nRows = kDefaultRows;
    int m_nCols = kDefaultCols;
    int m_nGridStyle = 1;            // TableGridStyle
    int m_nKind = TABLE_KIND_TIMETABLE;

    // The text a cell of a timetable's header row gets: "一" to "六" for columns 1 to 6, "日"
    // for column 7.
    static CString WeekdayHeader(int nCol);

private:
    // Runs the dialog on a working copy and applies a confirmed result as one undo step.
    BOOL RunDialog(CTableDlg& dlg, CDtpView* pView, int nFlag);
    // The cell under the mouse on the view (turned back for a turned table); 0 without one.
    int CellUnderCursor(CDtpView* pView) const;
    void InitDefaults(int nCols, int nRows);
    // Copies the non-empty cells of pFrom (with their records) into new arrays of this size.
    void CopyCellsFrom(const CDrawTable* pFrom);
    bool m_bResizing = false;        // keeps Resize from nesting
};
