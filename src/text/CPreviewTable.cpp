/*
 * Keeps one table object for the control's lifetime and hands it the owner's cell arrays by
 * pointer around the calls that use them. A paint first brings that object up to the public
 * fields, then scales its logical size onto the client box and draws. A click divides the same box
 * evenly into columns and rows to find the cell, so drawing and hit testing share only the client
 * rectangle and the two counts.
 */
#include "text/CPreviewTable.h"

#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPreviewTable, CStatic)

BEGIN_MESSAGE_MAP(CPreviewTable, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPreviewTable::CPreviewTable() = default;

CPreviewTable::~CPreviewTable()
{
    // Clearing the table's pointers before the delete keeps its destructor away from the owner's
    // arrays.
    if (m_pTable) {
        TakeBackArrays();
        delete m_pTable;
    }
}

void CPreviewTable::LendArrays()
{
    m_pTable->m_pCellTexts = m_pCellTexts;
    m_pTable->m_pCellStyles = m_pCellStyles;
}

void CPreviewTable::TakeBackArrays()
{
    // The table may have made arrays of its own where the owner had none: they become the owner's.
    m_pCellTexts = m_pTable->m_pCellTexts;
    m_pCellStyles = m_pTable->m_pCellStyles;
    m_pTable->m_pCellTexts = nullptr;
    m_pTable->m_pCellStyles = nullptr;
}

void CPreviewTable::PrepareTable()
{
    if (!m_pTable) {
        // Only the size matters here: (40, 30, 240, 130) becomes (0, 0, 200, 100). The constructor
        // takes columns before rows, Resize rows before columns.
        CRect rect = m_rectTable;
        rect.OffsetRect(-rect.left, -rect.top);
        m_pTable = new CDrawTable(&rect, m_nCols, m_nRows);
    } else {
        LendArrays();
        m_pTable->m_nKind = m_nKind;
        // A highlight index is tied to the column count: 5 is row 1, column 2 in three columns but
        // row 1, column 1 in four.
        if (m_pTable->Resize(m_nRows, m_nCols))
            m_nHighlight = 0;
        TakeBackArrays();
    }
    m_pTable->m_nGridStyle = m_nGridStyle;
    m_pTable->m_nKind = m_nKind;
    m_pTable->m_lfFont = m_lfFont;
    m_pTable->m_crText = m_crText;
}

void CPreviewTable::DrawPreview(CDC* pDC, const CRect& rect)
{
    CGdiObject* pOldPen = pDC->SelectStockObject(BLACK_PEN);
    CGdiObject* pOldBrush = pDC->SelectStockObject(WHITE_BRUSH);
    pDC->Rectangle(&rect);
    pDC->SelectObject(pOldBrush);

    PrepareTable();
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetViewportExt(rect.Width(), rect.Height());
    // PrepareTable must have run, as m_position gives the scale; the minimum of 1 avoids a zero
    // extent.
    pDC->SetWindowExt(std::max(1, m_pTable->m_position.Width()), std::max(1, m_pTable->m_position.Height()));
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    LendArrays();
    m_pTable->DrawCells(pDC, nullptr, 0, m_nHighlight);
    TakeBackArrays();
    pDC->RestoreDC(nSaved);
    pDC->SelectObject(pOldPen);
}

void CPreviewTable::OnPaint()
{
    CPaintDC dc(this);
    GetClientRect(&m_rectClient);
    DrawPreview(&dc, m_rectClient);
}

void CPreviewTable::OnLButtonDown(UINT, CPoint point)
{
    m_bHit = FALSE;
    if (m_rectClient.IsRectEmpty())
        GetClientRect(&m_rectClient);
    const int x = point.x - m_nOffsetX, y = point.y - m_nOffsetY;
    if (x <= m_rectClient.left || x >= m_rectClient.right || y <= m_rectClient.top || y >= m_rectClient.bottom)
        return;
    const float colW = float(m_rectClient.Width()) / float(std::max(1, m_nCols));
    const float rowH = float(m_rectClient.Height()) / float(std::max(1, m_nRows));
    if (!(colW > 0.0f) || !(rowH > 0.0f))
        return;
    // At 200 pixels and 4 columns, x = 120 gives 120 / 50 = column 2. A count of 0 gives -1, which
    // the next test rejects.
    const int col = std::min(int(float(x) / colW), m_nCols - 1);
    const int row = std::min(int(float(y) / rowH), m_nRows - 1);
    if (col < 0 || row < 0)
        return;
    m_nHighlight = row * m_nCols + col;
    m_bHit = TRUE;
}
