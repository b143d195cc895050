/*
 * Divides a frame into 19 equal header units, one for the weekday header and 18 for six rows, and
 * draws the lines.
 */
#include "document/CalendarGrid.h"

#include "framework/dc/CDC.h"

void CalendarGrid::GetGridMetrics(CalendarGridMetrics& m) const
{
    // Works from the stored edges, so DrawGrid sets them first. A frame 1900 high gives U 100,
    // rows of 300, MY 30 and T 80.
    m.nWidth = m_nRight - m_nLeft;
    m.nHeaderUnit = (m_nBottom - m_nTop) / 19;
    m.nGridHeight = 18 * m.nHeaderUnit;
    m.nColumnWidth = m.nWidth / kColumns;
    m.nRowHeight = m.nGridHeight / kRows;
    m.nMarginX = m.nColumnWidth / 10;
    m.nMarginY = m.nRowHeight / 10;
    m.nInnerWidth = m.nColumnWidth - 2 * m.nMarginX;
    m.nOneThird = (m.nRowHeight - 2 * m.nMarginY) / 3;
    m.nTwoThirds = 2 * m.nOneThird;
}

void CalendarGrid::DrawGrid(CDC* pDC, const CRect& rect)
{
    if (!pDC)
        return;
    m_nLeft = rect.left;
    m_nTop = rect.top;
    m_nRight = rect.right;
    m_nBottom = rect.bottom;
    CalendarGridMetrics m;
    GetGridMetrics(m);
    CGdiObject* pOldPen = pDC->SelectStockObject(BLACK_PEN);
    const int nHeaderBottom = m_nTop + m.nHeaderUnit;
    pDC->MoveTo(m_nLeft, m_nTop);
    pDC->LineTo(m_nRight, m_nTop);
    pDC->MoveTo(m_nLeft, nHeaderBottom);
    pDC->LineTo(m_nRight, nHeaderBottom);
    // Truncation can leave the last line short of the right edge: a width of 705 puts it at 700.
    for (int k = 0; k <= kColumns; ++k) {
        const int x = m_nLeft + k * m.nColumnWidth;
        pDC->MoveTo(x, m_nTop);
        pDC->LineTo(x, nHeaderBottom);
    }
    // Summed from the truncated parts, so it can be less than nRowHeight: U 105 gives rows of 315
    // but a pitch of 314.
    const int nPitch = 3 * m.nOneThird + 2 * m.nMarginY;
    const int y0 = m_nTop + m.nMarginY + m.nHeaderUnit;
    for (int r = 0; r <= kRows; ++r) {
        pDC->MoveTo(m_nLeft, y0 + r * nPitch);
        pDC->LineTo(m_nRight, y0 + r * nPitch);
    }
    for (int k = 0; k <= kColumns; ++k) {
        const int x = m_nLeft + k * (m.nInnerWidth + 2 * m.nMarginX);
        pDC->MoveTo(x, y0);
        pDC->LineTo(x, y0 + kRows * nPitch);
    }
    if (pOldPen)
        pDC->SelectObject(pOldPen);
}
