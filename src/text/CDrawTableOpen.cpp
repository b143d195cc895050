// Opening a table or timetable: its dialog on a working copy of the table, and the result moved
// into the table as one undo step.
#include "text/CDrawTable.h"

#include "document/CDtpDocument.h"
#include "document/Geometry.h"
#include "framework/wnd/WinApi.h"
#include "text/CSchedule.h"
#include "text/CTableDlg.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "document/CloneCommand.h"
#include "document/NestCommand.h"

#include <algorithm>
#include <memory>

namespace {

constexpr UINT IDS_TABLE_ATTRIBUTES = 33196;      // "表格屬性"
constexpr UINT IDS_TIMETABLE_ATTRIBUTES = 33197;  // "課表屬性"
constexpr int kNestedHistoryRecords = 120;
constexpr int kPenSolid = 0;
constexpr int kPenNone = 5;
// The grid styles the dialogs offer.
constexpr int kDialogGridStyles = 5;

} // namespace

BOOL CDrawTable::OnOpen(CDtpView* pView, int nFlag)
{
    if (IsTimetable())
        return OnOpenTimetable(pView, nFlag);
    CTableDlg dlg(pView);
    return RunDialog(dlg, pView, nFlag);
}

BOOL CDrawTable::OnOpenTimetable(CDtpView* pView, int nFlag)
{
    CSchedule dlg(pView);
    return RunDialog(dlg, pView, nFlag);
}

int CDrawTable::CellUnderCursor(CDtpView* pView) const
{
    if (!pView || !pView->GetSafeHwnd())
        return 0;
    POINT screen{};
    GetCursorPos(&screen);
    CPoint pt(screen);
    pView->ScreenToClient(&pt);
    pView->ClientToDoc(pt);
    POINT p = pt;
    RotatePoints(&p, 1, m_ptCenter, -m_nAngle);
    return CellFromPoint(p.x, p.y);
}

BOOL CDrawTable::RunDialog(CTableDlg& dlg, CDtpView* pView, int nFlag)
{
    // The working copy: the dialog edits its arrays. Alignments the dialogs cannot show are
    // put right on the copy only, so a cancelled dialog leaves the table as it was.
    std::unique_ptr<CDrawTable> pWork(static_cast<CDrawTable*>(Clone(nullptr)));
    if (pWork->m_nHAlign < 0 || pWork->m_nHAlign > 2)
        pWork->m_nHAlign = 1;
    if (pWork->m_nVAlign < 0 || pWork->m_nVAlign > 2)
        pWork->m_nVAlign = 1;
    pWork->CreateCellArrays();

    dlg.m_crText = pWork->m_crText;
    dlg.m_logFont = pWork->m_lfFont;
    dlg.m_nHAlign = pWork->m_nHAlign;
    dlg.m_nVAlign = pWork->m_nVAlign;
    dlg.m_crTable = pWork->m_crText;
    dlg.m_lfTable = pWork->m_lfFont;
    dlg.m_nGridStyle = m_nGridStyle;
    dlg.m_nKind = m_nKind;
    dlg.m_nRows = m_nRows;
    dlg.m_nCols = m_nCols;
    dlg.m_rectTable = m_position;
    dlg.m_nCurrentCell = CellUnderCursor(pView);
    dlg.m_pCellTexts = pWork->m_pCellTexts;
    dlg.m_pCellStyles = pWork->m_pCellStyles;
    if (dlg.m_nCurrentCell >= 0 && std::size_t(dlg.m_nCurrentCell) < pWork->m_pCellTexts->size()) {
        const std::size_t i = std::size_t(dlg.m_nCurrentCell);
        dlg.m_strCurrentText = (*pWork->m_pCellTexts)[i];
        if (const TableCellStyle* pStyle = (*pWork->m_pCellStyles)[i])
            dlg.TakeStyleOf(*pStyle);
    }
    dlg.m_nColorIndex = PaletteIndexOfColor(g_BasicColorTable, dlg.m_crText);

    const INT_PTR result = dlg.DoModal();
    // The dialog may have replaced the arrays: what it holds now is the result.
    pWork->m_pCellTexts = dlg.m_pCellTexts;
    pWork->m_pCellStyles = dlg.m_pCellStyles;
    if (result != IDOK)
        return FALSE;

    CString name;
    name.LoadString(IsTimetable() ? IDS_TIMETABLE_ATTRIBUTES : IDS_TABLE_ATTRIBUTES);
    CDrawTable* pTable = this;
    if (pView) {
        pTable = pView->m_selection.IsEmpty() ? nullptr
                                              : dynamic_cast<CDrawTable*>(static_cast<CObject*>(pView->m_selection.GetHead()));
    }
    if (!pTable)
        return TRUE;
    CDtpDocument* pDoc = pView ? pView->GetDocument() : m_pDocument;
    CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr;
    if (!nFlag && pHistory) {
        if (pView && pView->m_selection.GetCount() > 1) {
            auto* pNested = new CCommandProcessor(kNestedHistoryRecords);
            pHistory->Submit(new NestCommand(name, pNested), TRUE);
            pHistory = pNested;
        }
        pHistory->Submit(new CloneCommand(name, pTable), TRUE);
    }

    pTable->FreeCellTexts();
    pTable->FreeCellStyles();
    pTable->m_nRows = std::clamp(dlg.m_nRows, 1, kMaxRows);
    pTable->m_nCols = std::clamp(dlg.m_nCols, 1, kMaxCols);
    pTable->m_pCellTexts = pWork->m_pCellTexts;
    pTable->m_pCellStyles = pWork->m_pCellStyles;
    pWork->m_pCellTexts = nullptr;
    pWork->m_pCellStyles = nullptr;
    // Arrays of another size than the grid (never from the dialogs) are brought to it.
    const std::size_t n = std::size_t(pTable->GetCellCount());
    if (pTable->m_pCellTexts && pTable->m_pCellTexts->size() != n)
        pTable->m_pCellTexts->resize(n);
    if (pTable->m_pCellStyles && pTable->m_pCellStyles->size() != n) {
        for (std::size_t i = n; i < pTable->m_pCellStyles->size(); ++i)
            delete (*pTable->m_pCellStyles)[i];
        pTable->m_pCellStyles->resize(n, nullptr);
    }
    // A style no radio button shows comes back as none: the table keeps its own.
    if (dlg.m_nGridStyle != pTable->m_nGridStyle && dlg.m_nGridStyle >= 0 && dlg.m_nGridStyle < kDialogGridStyles) {
        pTable->m_nGridStyle = dlg.m_nGridStyle;
        pTable->m_border.pen.lopnStyle = dlg.m_nGridStyle == 1 ? kPenSolid : kPenNone;
    }
    pTable->m_lfFont = dlg.m_logFont;
    pTable->m_crText = dlg.m_crText;
    pTable->UpdateAllViews();
    if (pDoc)
        pDoc->SetModifiedFlag();
    return TRUE;
}
