#pragma once
// The table dialog (197 "設定表格"): a live preview of the grid in which the user picks cells,
// the cell text, the grid size with spin buttons, five grid-line styles, the clear buttons and
// the cell font settings. It edits the cell arrays it is given in place; the caller fills the
// fields below before running it and reads them back after OK. The timetable dialog
// (CSchedule) is this dialog with days and periods and the grade and subject lists.
#include "controls/CBaseDlg.h"
#include "controls/CCellStyleOwner.h"
#include "controls/CGroupBox.h"
#include "framework/core/CRect.h"
#include "framework/ctrl/CSpinButtonCtrl.h"
#include "text/CPreviewTable.h"

#include <functional>

class CTableDlg : public CBaseDlg, public CCellStyleOwner {
    DECLARE_DYNAMIC(CTableDlg)
public:
    // The typed-size timer: the preview follows one second after the last change.
    static constexpr UINT_PTR kSizeTimer = 101;
    static constexpr UINT kSizeDelay = 1000;
    // The most characters a cell takes.
    static constexpr int kMaxCellText = 254;

    explicit CTableDlg(CWnd* pParent = nullptr);
    ~CTableDlg() override;

    // ---- the values the caller sets and reads back (the current style is CCellStyleOwner's) --
    int m_nRows = 1;
    int m_nCols = 1;
    int m_nCurrentCell = 0;
    CString m_strCurrentText;
    COLORREF m_crTable = 0;
    LOGFONTW m_lfTable{};
    CRect m_rectTable;
    CRect m_rectPreview;
    TableCellTexts* m_pCellTexts = nullptr;    // the working copy's; not owned
    TableCellStyles* m_pCellStyles = nullptr;  // the working copy's; not owned
    int m_nGridStyle = 1;
    int m_nKind = TABLE_KIND_TABLE;

    CPreviewTable m_preview;
    CSpinButtonCtrl m_spinCols, m_spinRows;
    CGroupBox m_groupText, m_groupSize, m_groupSubjects, m_groupGrid;
    CDtpButton1 m_btnFont, m_btnClearCell, m_btnClearAll;

    // Stores the text of box 1116 into a cell (-1: the current cell) with the current style.
    void StoreCell(int nCell);
    // Reads the size and grid-style controls and brings the preview to them.
    void UpdatePreview();
    // A click that hit a preview cell: another filled cell becomes current, else the typed
    // text is stored into the clicked cell.
    void OnPreviewClick();
    // Makes the current style that of a cell's record.
    void TakeStyleOf(const TableCellStyle& style);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    void OnGridStyle(UINT nID);
    void OnSizeChange();
    void OnSizeKillFocus();
    void OnFontSettings();
    void OnClearCell();
    void OnClearAll();

protected:
    CTableDlg(UINT nIDTemplate, CWnd* pParent);
    // The size boxes: columns and rows here, days and periods in the timetable dialog. On
    // reading they leave m_nRows and m_nCols set.
    virtual void ExchangeSize(CDataExchange* pDX);
    // Puts out-of-range sizes back to the preview's and writes the boxes.
    virtual void RestoreSizeFromPreview();
    virtual int MinSizeBox() const { return 1; }
    virtual int MaxSizeBox() const { return 32; }
    // Fills the preview area grey with a frame.
    void PaintPreviewArea();

    DECLARE_MESSAGE_MAP()

private:
    bool ValidCell(int nCell) const;
    void PlacePreview();
    bool m_bWritingBoxes = false;
    bool m_bUpdating = false;
};
