/*
 * Edits a table's cells through one text box, a set of current font fields and two size boxes,
 * with a live preview beside them. Cells are addressed by row * columns + column in arrays shared
 * by pointer with the preview, which turns forwarded clicks into the index to load or store. Size,
 * font and grid changes reach the preview through UpdatePreview, and its table re-lays the arrays
 * at the next paint. OK stores the text box, applies the last size and takes the array pointers
 * back from the preview.
 */
#include "text/CTableDlg.h"

#include "controls/CFontSetDlg.h"
#include "document/Geometry.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/DataExchange.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "resources/TableDialogs.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTableDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CTableDlg, CBaseDlg)
    ON_WM_TIMER()
    ON_WM_VSCROLL()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_CONTROL_RANGE(BN_CLICKED, IDC_TABLE_GRID_FIRST, IDC_TABLE_GRID_LAST, &CTableDlg::OnGridStyle)
    ON_EN_CHANGE(IDC_TABLE_COLS, &CTableDlg::OnSizeChange)
    ON_EN_CHANGE(IDC_TABLE_ROWS, &CTableDlg::OnSizeChange)
    ON_EN_KILLFOCUS(IDC_TABLE_COLS, &CTableDlg::OnSizeKillFocus)
    ON_EN_KILLFOCUS(IDC_TABLE_ROWS, &CTableDlg::OnSizeKillFocus)
    ON_BN_CLICKED(IDC_TABLE_FONT, &CTableDlg::OnFontSettings)
    ON_BN_CLICKED(IDC_TABLE_CLEAR_CELL, &CTableDlg::OnClearCell)
    ON_BN_CLICKED(IDC_TABLE_CLEAR_ALL, &CTableDlg::OnClearAll)
END_MESSAGE_MAP()

namespace {

// The preview area's grey.
constexpr COLORREF kPreviewAreaColor = RGB(210, 210, 210);

} // namespace

CTableDlg::CTableDlg(CWnd* pParent) : CTableDlg(IDD_TABLE, pParent) {}

CTableDlg::CTableDlg(UINT nIDTemplate, CWnd* pParent) : CBaseDlg(nIDTemplate, pParent)
{
    // The templates are registered by the first dialog that needs them; this runs before the
    // window is created from one.
    if (!DialogTemplate::Find(nIDTemplate))
        RegisterTableDialogs();
}

CTableDlg::~CTableDlg() = default;

// ---- data exchange -------------------------------------------------------------------------------

void CTableDlg::ExchangeSize(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TABLE_COLS, m_nCols);
    DDV_MinMaxInt(pDX, m_nCols, 1, 32);
    DDX_Text(pDX, IDC_TABLE_ROWS, m_nRows);
    DDV_MinMaxInt(pDX, m_nRows, 1, 32);
}

void CTableDlg::RestoreSizeFromPreview()
{
    // A size out of range goes back to the preview's last one: 40 typed over 3 columns becomes 3.
    if (m_nCols < 1 || m_nCols > 32)
        m_nCols = m_preview.m_nCols;
    if (m_nRows < 1 || m_nRows > 32)
        m_nRows = m_preview.m_nRows;
}

void CTableDlg::DoDataExchange(CDataExchange* pDX)
{
    CBaseDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TABLE_TEXT, m_strCurrentText);
    DDX_Radio(pDX, IDC_TABLE_GRID_FIRST, m_nGridStyle);
    // The size comes last, so the text and grid style have already been read if a size is refused.
    // The call is virtual, and the timetable exchanges days and periods here instead.
    ExchangeSize(pDX);
}

// ---- start-up ------------------------------------------------------------------------------------

BOOL CTableDlg::OnInitDialog()
{
    // Filling the edit boxes sends change notifications; the flag keeps OnSizeChange from taking
    // them for typing.
    m_bWritingBoxes = true;
    CBaseDlg::OnInitDialog();
    m_bWritingBoxes = false;
    CenterWindow();

    m_groupText.SubclassDlgItem(IDC_TABLE_GROUP_TEXT, this);
    m_groupSize.SubclassDlgItem(IDC_TABLE_GROUP_SIZE, this);
    m_groupSubjects.SubclassDlgItem(IDC_TABLE_GROUP_SUBJECTS, this);
    m_groupGrid.SubclassDlgItem(IDC_TABLE_GROUP_GRID, this);
    m_spinCols.SubclassDlgItem(IDC_TABLE_COLS_SPIN, this);
    m_spinRows.SubclassDlgItem(IDC_TABLE_ROWS_SPIN, this);
    m_spinCols.SetBuddy(GetDlgItem(IDC_TABLE_COLS));
    m_spinRows.SetBuddy(GetDlgItem(IDC_TABLE_ROWS));
    // The limits come from virtual functions because the timetable's boxes run from 0 to 31.
    m_spinCols.SetRange(short(MinSizeBox()), short(MaxSizeBox()));
    m_spinRows.SetRange(short(MinSizeBox()), short(MaxSizeBox()));
    // The spin buttons wrote their own positions into the boxes: the sizes go back in.
    m_bWritingBoxes = true;
    UpdateData(FALSE);
    m_bWritingBoxes = false;
    if (CWnd* pEdit = GetDlgItem(IDC_TABLE_TEXT))
        pEdit->SendMessage(EM_LIMITTEXT, kMaxCellText);

    MakeOKButton(GetDlgItem(IDOK));
    MakeCancelButton(GetDlgItem(IDCANCEL));
    MakeTemplateButton(IDC_TABLE_FONT, m_btnFont);
    MakeTemplateButton(IDC_TABLE_CLEAR_CELL, m_btnClearCell);
    MakeTemplateButton(IDC_TABLE_CLEAR_ALL, m_btnClearAll);
    // The grade and subject choosers belong to the timetable.
    for (UINT id : {IDC_TABLE_GRADE, IDC_TABLE_SUBJECT, IDC_TABLE_EDIT_SUBJECTS})
        if (CWnd* p = GetDlgItem(int(id)))
            p->EnableWindow(FALSE);

    m_preview.SubclassDlgItem(IDC_TABLE_PREVIEW, this);
    m_preview.m_nRows = m_nRows;
    m_preview.m_nCols = m_nCols;
    m_preview.m_lfFont = m_lfTable;
    m_preview.m_crText = m_crTable;
    m_preview.m_nGridStyle = m_nGridStyle;
    m_preview.m_nKind = m_nKind;
    m_preview.m_nHighlight = m_nCurrentCell;
    // The preview gets the pointers, not copies, so what StoreCell writes shows at its next paint.
    m_preview.m_pCellTexts = m_pCellTexts;
    m_preview.m_pCellStyles = m_pCellStyles;
    m_preview.m_rectTable = m_rectTable;
    // The preview's table starts on the grid the arrays have, so every later size re-lays them.
    m_preview.PrepareTable();
    PlacePreview();
    return TRUE;
}

void CTableDlg::PlacePreview()
{
    CWnd* pArea = GetDlgItem(IDC_TABLE_PREVIEW_AREA);
    if (!pArea)
        return;
    CRect area;
    pArea->GetWindowRect(&area);
    ScreenToClient(&area);
    const int W = area.Width(), H = area.Height();
    // Fits the table's proportions into the area and centres the result. A 400 by 100 table in a
    // 300 by 200 area is limited by its width: cx stays 300, cy becomes 300 * 100 / 400 = 75, and
    // the box starts 62 pixels down.
    const int w = std::max(1, m_rectTable.Width()), h = std::max(1, m_rectTable.Height());
    int cx = W, cy = H;
    if (double(h) / H < double(w) / W)
        cy = MulDiv(W, h, w);
    else
        cx = MulDiv(H, w, h);
    cx = std::max(cx, 1);
    cy = std::max(cy, 1);
    m_rectPreview.SetRect(area.left + (W - cx) / 2, area.top + (H - cy) / 2, 0, 0);
    m_rectPreview.right = m_rectPreview.left + cx;
    m_rectPreview.bottom = m_rectPreview.top + cy;
    m_preview.MoveWindow(&m_rectPreview);
    // The offsets let the preview turn clicks given in dialog coordinates into its own.
    m_preview.m_nOffsetX = m_rectPreview.left;
    m_preview.m_nOffsetY = m_rectPreview.top;
    m_preview.GetClientRect(&m_preview.m_rectClient);
}

// ---- the preview ---------------------------------------------------------------------------------

void CTableDlg::PaintPreviewArea()
{
    CWnd* pArea = GetDlgItem(IDC_TABLE_PREVIEW_AREA);
    if (!pArea || !GetSafeHwnd())
        return;
    CRect area;
    pArea->GetWindowRect(&area);
    ScreenToClient(&area);
    // Draws straight on the dialog outside a paint message. The grey covers the preview's place
    // too, so callers invalidate the preview afterwards.
    CClientDC dc(this);
    CBrush grey;
    grey.CreateSolidBrush(kPreviewAreaColor);
    CBrush* pOld = dc.SelectObject(&grey);
    dc.Rectangle(&area);
    dc.SelectObject(pOld);
}

void CTableDlg::UpdatePreview()
{
    // The exchange below can take the focus from a size box and come back here through
    // OnSizeKillFocus; the flag stops that second round.
    if (m_bUpdating || !GetSafeHwnd())
        return;
    m_bUpdating = true;
    // The result is ignored on purpose of the flow: a refused size is replaced by the next call,
    // and the second exchange shows the repaired value in the boxes.
    UpdateData(TRUE);
    RestoreSizeFromPreview();
    m_bWritingBoxes = true;
    UpdateData(FALSE);
    m_bWritingBoxes = false;
    m_preview.m_nRows = m_nRows;
    m_preview.m_nCols = m_nCols;
    m_preview.m_lfFont = m_lfTable;
    m_preview.m_crText = m_crTable;
    // A style no radio button shows (from a file) stays in the preview until one is chosen.
    if (m_nGridStyle >= 0)
        m_preview.m_nGridStyle = m_nGridStyle;
    // Nothing is resized here. The table follows the new counts in PrepareTable when the preview
    // paints, so until then the arrays may still have the old length.
    m_preview.m_nKind = m_nKind;
    m_preview.m_pCellTexts = m_pCellTexts;
    m_preview.m_pCellStyles = m_pCellStyles;
    PaintPreviewArea();
    m_preview.Invalidate();
    m_bUpdating = false;
}

void CTableDlg::OnGridStyle(UINT) { UpdatePreview(); }

void CTableDlg::OnSizeChange()
{
    if (m_bWritingBoxes)
        return;
    // Each keystroke restarts the wait. Typing "12" quickly gives one update at 12, without first
    // shrinking the grid to 1.
    KillTimer(kSizeTimer);
    SetTimer(kSizeTimer, kSizeDelay);
}

void CTableDlg::OnSizeKillFocus() { UpdatePreview(); }

void CTableDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kSizeTimer) {
        CBaseDlg::OnTimer(nIDEvent);
        return;
    }
    // Windows timers repeat, so this one is stopped before the update.
    KillTimer(kSizeTimer);
    UpdatePreview();
}

void CTableDlg::OnVScroll(UINT, UINT, CScrollBar*) { UpdatePreview(); }

void CTableDlg::OnPaint()
{
    CBaseDlg::OnPaint();
    PaintPreviewArea();
    if (m_preview.GetSafeHwnd())
        m_preview.Invalidate();
}

// TRUE tells Windows that the background needs no erasing.
BOOL CTableDlg::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- cells ---------------------------------------------------------------------------------------

bool CTableDlg::ValidCell(int nCell) const
{
    // The grid size and the array lengths are tested separately because they can differ between a
    // size change and the paint that re-lays the arrays.
    return nCell >= 0 && nCell < m_nRows * m_nCols && m_pCellTexts && m_pCellStyles
        && std::size_t(nCell) < m_pCellTexts->size() && std::size_t(nCell) < m_pCellStyles->size();
}

void CTableDlg::TakeStyleOf(const TableCellStyle& style)
{
    m_crText = style.crText;
    m_nVAlign = style.nVAlign;
    m_nHAlign = style.nHAlign;
    m_logFont = style.logFont;
    // The palette index is derived from the colour, so it has to follow each change of m_crText.
    m_nColorIndex = PaletteIndexOfColor(g_BasicColorTable, m_crText);
}

void CTableDlg::StoreCell(int nCell)
{
    // Reads the live box, not m_strCurrentText, which may lag behind typing.
    CString text = GetDlgItemText(IDC_TABLE_TEXT);
    text = text.Left(kMaxCellText);
    if ((nCell == -1 || nCell == m_nCurrentCell) && text.IsEmpty() && text == m_strCurrentText)
        return;
    // The arrays belong to the working copy; a dialog given none cannot store.
    if (!m_pCellTexts || !m_pCellStyles)
        return;
    if (nCell == -1) {
        nCell = m_nCurrentCell;
        if (!ValidCell(nCell)) {
            // The current cell can fall outside a smaller grid: cell 11 of 3 rows by 4 columns is
            // gone at 2 rows, and the current cell becomes 7, the last one. The text is not stored
            // in that case.
            m_nCurrentCell = m_nRows * m_nCols - 1;
            return;
        }
    }
    if (!ValidCell(nCell))
        return;
    (*m_pCellTexts)[std::size_t(nCell)] = text;
    // A reference to the array's own slot, so the delete, the null and the new record below take
    // effect in the array. A cell stored with empty text loses its style record; one stored with
    // text gets or reuses one.
    TableCellStyle*& pStyle = (*m_pCellStyles)[std::size_t(nCell)];
    if (text.IsEmpty()) {
        delete pStyle;
        pStyle = nullptr;
        return;
    }
    if (!pStyle)
        pStyle = new TableCellStyle;
    pStyle->nVAlign = m_nVAlign;
    pStyle->nHAlign = m_nHAlign;
    pStyle->crText = m_crText;
    pStyle->logFont = m_logFont;
}

void CTableDlg::OnPreviewClick()
{
    const int nCell = m_preview.m_nHighlight;
    // Clicking another cell that has text loads it for editing. Clicking an empty cell, or the
    // current one, puts the box's text there: with "Mon" in the box, a click on empty cell 5
    // writes "Mon" into it in the current font and makes it current.
    if (ValidCell(nCell) && !(*m_pCellTexts)[std::size_t(nCell)].IsEmpty() && nCell != m_nCurrentCell) {
        m_nCurrentCell = nCell;
        m_strCurrentText = (*m_pCellTexts)[std::size_t(nCell)];
        SetDlgItemText(IDC_TABLE_TEXT, m_strCurrentText);
        // Without a style record the font fields keep the values of the cell edited before.
        if (const TableCellStyle* pStyle = (*m_pCellStyles)[std::size_t(nCell)])
            TakeStyleOf(*pStyle);
    } else {
        // StoreCell compares its argument with the current cell, so m_nCurrentCell may change only
        // afterwards.
        StoreCell(nCell);
        m_nCurrentCell = nCell;
    }
    m_preview.Invalidate();
}

void CTableDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_preview.OnLButtonDown(nFlags, point);
    if (m_preview.m_bHit)
        OnPreviewClick();
}

void CTableDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The first click of the pair has already arrived as OnLButtonDown and chosen the cell, so
    // only the font dialog is left to open.
    m_preview.OnLButtonDown(nFlags, point);
    if (m_preview.m_bHit)
        OnFontSettings();
}

void CTableDlg::OnFontSettings()
{
    m_nColorIndex = PaletteIndexOfColor(g_BasicColorTable, m_crText);
    CFontSetDlg dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    StoreCell(-1);
    if (dlg.m_bApplyAll && m_pCellStyles) {
        for (TableCellStyle* pStyle : *m_pCellStyles) {
            // Cells without a record are passed over; they get the current font when text is
            // stored in them.
            if (!pStyle)
                continue;
            pStyle->nHAlign = m_nHAlign;
            pStyle->nVAlign = m_nVAlign;
            pStyle->crText = m_crText;
            pStyle->logFont = m_logFont;
        }
    }
    m_preview.Invalidate();
}

void CTableDlg::OnClearCell()
{
    SetDlgItemText(IDC_TABLE_TEXT, CString());
    StoreCell(-1);
    m_preview.Invalidate();
}

void CTableDlg::OnClearAll()
{
    // The texts are emptied in place: the arrays keep their length and the style records stay, to
    // be overwritten when a cell is filled again.
    SetDlgItemText(IDC_TABLE_TEXT, CString());
    if (m_pCellTexts)
        for (CString& text : *m_pCellTexts)
            text.Empty();
    Invalidate();
}

void CTableDlg::OnOK()
{
    // Stored before the new size is read, while m_nCurrentCell still counts in the grid the arrays
    // have; after a change of columns the same index may mean another cell.
    StoreCell(-1);
    if (!UpdateData(TRUE))
        return;
    // A size typed just before OK reaches the cells as it would through the preview.
    m_preview.m_nRows = m_nRows;
    m_preview.m_nCols = m_nCols;
    m_preview.m_nKind = m_nKind;
    m_preview.m_pCellTexts = m_pCellTexts;
    m_preview.m_pCellStyles = m_pCellStyles;
    m_preview.PrepareTable();
    // Where the dialog had no arrays, the table may have made them during PrepareTable, so the
    // pointers are fetched back for the caller.
    m_pCellTexts = m_preview.m_pCellTexts;
    m_pCellStyles = m_preview.m_pCellStyles;
    EndDialog(IDOK);
}
