/*
 * Paints a small picture of how a document is cut into printer sheets. OnPaint lays down the frame
 * and backdrop, then DrawSheets takes size and printable area from the owning dialog, works out
 * the tiling and scales it to the control. Painting also has an effect on the dialog: DrawSheets
 * writes the sheet counts back into it and updates its count text, so these follow the size only
 * after a repaint. m_pOwner has to be set first and must outlive the painting.
 */
#include "document/CPreviewPrintPaper.h"

#include "settings/CSkinPictures.h"
#include "controls/CBaseDlg.h"
#include "controls/DibHelpers.h"
#include "document/CSetPageSize.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPreviewPrintPaper, CStatic)

BEGIN_MESSAGE_MAP(CPreviewPrintPaper, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kSheetsBack = RGB(230, 230, 230);
constexpr COLORREF kDocumentArea = RGB(255, 255, 255);
constexpr COLORREF kSheetLine = RGB(120, 120, 120);
constexpr COLORREF kDocumentOutline = RGB(255, 0, 0);
// A sheet shows its number when it is drawn at least this many pixels wide and high.
constexpr int kNumberedSheet = 20;
} // namespace

void CPreviewPrintPaper::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&rc, &black);
    // The backdrop stays one pixel inside, so that it does not cover the frame just drawn.
    CRect inside = rc;
    inside.DeflateRect(1, 1);
    CSkinPictures* pSkin = CSkinPictures::Get();
    if (pSkin && pSkin->m_hPatternDib)
        TileDIB(&dc, &inside, pSkin->m_hPatternDib, nullptr);
    else
        dc.FillSolidRect(&inside, CBaseDlg::ButtonFaceColor()); // no skin: the last grid goes

    DrawSheets(&dc, rc);
}

void CPreviewPrintPaper::DrawSheets(CDC* pDC, const CRect& rcClient)
{
    if (!m_pOwner || !pDC)
        return;
    CSetPageSize& dlg = *m_pOwner;
    const CSize printable = dlg.GetPrintableSize();
    const int pw = printable.cx, ph = printable.cy;
    // Without a printable measure there is nothing to split the document into.
    if (pw <= 0 || ph <= 0)
        return;
    // The cap is applied while the size is still unsigned, so the conversion to int cannot turn a
    // huge entry negative.
    const int W = int(std::min<UINT>(dlg.m_nWidth, CSetPageSize::kMaxSize));
    const int H = int(std::min<UINT>(dlg.m_nHeight, CSetPageSize::kMaxSize));
    // Rounds up to whole sheets: a document 500 by 300 on a printable 200 by 280 needs 2 + 1 = 3
    // across and 1 + 1 = 2 down, six in all.
    const int across = W / pw + (W % pw > 0 ? 1 : 0);
    const int down = H / ph + (H % ph > 0 ? 1 : 0);
    dlg.m_nSheetsAcross = across;
    dlg.m_nSheetsDown = down;
    CString count;
    // Shown before the test for an empty grid, so that a zero size puts 0 in the dialog instead of
    // leaving the former count.
    count.Format(CString(u"%d"), down * across);
    dlg.SetDlgItemText(CSetPageSize::IDC_SHEET_COUNT, count);
    if (across <= 0 || down <= 0)
        return;

    // The grid keeps the shape of the sheets together and fills the client area one way.
    const long long TW = static_cast<long long>(across) * pw;
    // Both totals are 64-bit because they are multiplied by pixel lengths below.
    const long long TH = static_cast<long long>(down) * ph;
    const int cw = rcClient.Width(), ch = rcClient.Height();
    CRect fit;
    // For 3 by 2 sheets of 200 by 280 the totals are 600 by 560. In a client area of 120 by 120
    // the width is filled, the height becomes 560 * 120 / 600 = 112, and 4 pixels stay free above
    // and below. The caps keep the grid inside the client area.
    if (TW < TH) {
        const int w = int(std::min<long long>(TW * ch / TH, cw));
        fit.SetRect(rcClient.left + (cw - w) / 2, rcClient.top, 0, rcClient.top + ch);
        fit.right = fit.left + w;
    } else {
        const int h = int(std::min<long long>(TH * cw / TW, ch));
        fit.SetRect(rcClient.left, rcClient.top + (ch - h) / 2, rcClient.left + cw, 0);
        fit.bottom = fit.top + h;
    }
    const int cellW = fit.Width() / across;
    const int cellH = fit.Height() / down;
    // Sheets smaller than a pixel cannot be told apart: nothing is drawn.
    if (cellW <= 0 || cellH <= 0)
        return;
    CRect grid;
    // Whole-pixel cells can leave a remainder, which is split between both sides: 122 pixels for 3
    // cells give 40 each, and the grid starts 1 pixel in.
    grid.left = fit.left + (fit.Width() - cellW * across) / 2;
    grid.top = fit.top + (fit.Height() - cellH * down) / 2;
    grid.right = grid.left + cellW * across;
    grid.bottom = grid.top + cellH * down;
    pDC->FillSolidRect(&grid, kSheetsBack);

    // The document's area: whole sheets, then the part of the last one it reaches into.
    CRect area;
    const int restW = W % pw, restH = H % ph;
    area.left = grid.left;
    area.top = grid.top;
    // The last sheet is covered in proportion. For a width of 500 on sheets of 200 drawn 40 wide,
    // the remainder 100 gives 2 * 40 + 100 * 40 / 200 = 100 pixels. Without a remainder the last
    // sheet counts in full.
    area.right = grid.left + (restW > 0 ? across - 1 : across) * cellW + restW * cellW / pw;
    area.bottom = grid.top + (restH > 0 ? down - 1 : down) * cellH + restH * cellH / ph;
    if (dlg.HasPrintableArea())
        pDC->FillSolidRect(&area, kDocumentArea);

    // The lines come after the fills, which would cover them, and the null brush lets each
    // rectangle leave the fill beneath visible.
    CPen sheetPen(PS_SOLID, 1, kSheetLine);
    CPen* pOldPen = pDC->SelectObject(&sheetPen);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    int number = 0;
    for (int row = 0; row < down; ++row) {
        for (int col = 0; col < across; ++col) {
            CRect cell(grid.left + col * cellW, grid.top + row * cellH, 0, 0);
            // Rectangle leaves out its right and bottom edge. The extra pixel makes a cell's right
            // line fall on its neighbour's left line, so inner lines are not doubled; the last
            // column and row stay within the grid.
            cell.right = cell.left + cellW + (col < across - 1 ? 1 : 0);
            cell.bottom = cell.top + cellH + (row < down - 1 ? 1 : 0);
            pDC->Rectangle(&cell);
            ++number;
            if (cell.Width() >= kNumberedSheet && cell.Height() >= kNumberedSheet) {
                CString text;
                text.Format(CString(u"%d"), number);
                pDC->TextOut(cell.left + cell.Width() / 2 - 10, cell.top + cell.Height() / 2 - 10, text);
            }
        }
    }
    if (dlg.HasPrintableArea()) {
        CPen outline(PS_DOT, 1, kDocumentOutline);
        pDC->SelectObject(&outline);
        pDC->Rectangle(&area);
        // The dotted pen is destroyed at the end of this block, so it must not remain selected in
        // the DC.
        pDC->SelectObject(&sheetPen);
    }
    pDC->SetBkMode(oldMode);
    // Both former objects go back before sheetPen is destroyed on return.
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}
