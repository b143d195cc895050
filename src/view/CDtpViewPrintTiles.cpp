// The editing view's tiled sheets: a poster page split into a grid of tiles with glue strips
// and joining numbers, and a banner spread over several sheets across and down.
#include "view/CDtpView.h"

#include "settings/PrintState.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/printloop/CPrintDialog.h"
#include "framework/printloop/CPrintInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kindEventFlyer = 25;
constexpr int kMinTilesForLabels = 4;

// Draws every object of pPage that meets the clip box, publishing the box while they draw.
void DrawObjectsInClip(CDC* pDC, CDtpPage* pPage, CDtpView* pView)
{
    CRect clip;
    pDC->GetClipBox(&clip);
    g_rcPrintClip = clip;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
        auto* pObj = dynamic_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
        if (pObj && pObj->Intersects(clip))
            pObj->Draw(pDC, pView, 0);
    }
    g_rcPrintClip.SetRectEmpty();
}

// Runs draw in printer pixels (MM_TEXT, both origins at 0) with rect (page units) converted to
// them, between a save and a restore of the device context's state.
template <typename Fn>
void InPrinterPixels(CDC* pDC, const CRect& rect, Fn draw)
{
    CRect device(rect);
    pDC->LPtoDP(&device);
    device.NormalizeRect();
    const int nSaved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    draw(device);
    pDC->RestoreDC(nSaved);
}

// A cut rectangle: the black pen and no fill.
void DrawCutRect(CDC* pDC, const CRect& rect)
{
    InPrinterPixels(pDC, rect, [&](const CRect& device) {
        pDC->SelectStockObject(BLACK_PEN);
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(&device);
    });
}

} // namespace

CDtpView::TileCell CDtpView::PosterTileCell(int nPageWidth, int nPageHeight, int nTileCount, BOOL bDoubled, int nTile)
{
    TileCell cell;
    const int nCount = std::max(1, nTileCount);
    const int nGrid = bDoubled ? nCount / 2 : nCount;
    const int k = std::max(1, int(std::sqrt(double(std::max(1, nGrid))) + 1e-9));
    const bool bLandscape = nPageWidth > nPageHeight;
    int tileW = nPageWidth / k;
    int tileH = nPageHeight / k;
    if (bDoubled) {
        if (bLandscape)
            tileW /= 2;
        else
            tileH /= 2;
    }
    cell.nColumns = bDoubled && bLandscape ? 2 * k : k;
    cell.nRows = bDoubled && !bLandscape ? 2 * k : k;
    // A tile past the grid, or a page too small to split, prints nothing.
    if (tileW <= 0 || tileH <= 0 || nTile < 1 || nTile > cell.nRows * cell.nColumns)
        return cell;
    cell.nRow = (nTile - 1) / cell.nColumns;
    cell.nColumn = nTile - cell.nRow * cell.nColumns - 1;
    cell.rect = CRect(cell.nColumn * tileW, cell.nRow * tileH, (cell.nColumn + 1) * tileW, (cell.nRow + 1) * tileH);
    return cell;
}

CRect CDtpView::AddGlueStrips(const TileCell& cell, int nTileCount, int nStrip, int nPageWidth, int nPageHeight)
{
    CRect rect = cell.rect;
    if (nTileCount < 2 || nStrip <= 0 || rect.IsRectEmpty())
        return rect;
    if (nTileCount == 2) {
        // Two tiles share one strip along their split; a square page is not split that way.
        if (nPageWidth > nPageHeight) {
            if (cell.nColumn == cell.nColumns - 1)
                rect.left -= nStrip;
            else
                rect.right += nStrip;
        } else if (nPageHeight > nPageWidth) {
            if (cell.nRow == cell.nRows - 1)
                rect.top -= nStrip;
            else
                rect.bottom += nStrip;
        }
        return rect;
    }
    if (cell.nColumn == cell.nColumns - 1)
        rect.left -= nStrip;
    else
        rect.right += nStrip;
    if (cell.nRow == cell.nRows - 1)
        rect.top -= nStrip;
    else
        rect.bottom += nStrip;
    return rect;
}

void CDtpView::PrintPosterTile(CDC* pDC, CPrintInfo* pInfo)
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (pDoc->m_nDocKind == kindEventFlyer && pDoc->GetPageCount() > 1)
        pPage = pDoc->GetPage(m_nFlyerTilePage);
    if (!pPage)
        return;
    const int n = int(pInfo->m_nCurPage);
    const int nTile = pInfo->m_pPD && pInfo->m_pPD->PrintSelection() ? ChosenTileNumber(n) : n;
    const int nCount = std::max(1, m_nTileCount);
    const TileCell cell = PosterTileCell(pPage->m_nWidth, pPage->m_nHeight, nCount, m_bTileGridDoubled, nTile);
    if (cell.rect.IsRectEmpty())
        return;
    const int nStrip = m_bAutoScale ? std::max(0, m_nTileOverlap) : 0;
    const CRect rcTile = AddGlueStrips(cell, nCount, nStrip, pPage->m_nWidth, pPage->m_nHeight);

    const int nSaved = pDC->SaveDC();
    const CPoint org = pDC->GetWindowOrg();
    pDC->SetWindowOrg(org.x + rcTile.left, org.y + rcTile.top);
    pDC->IntersectClipRect(&rcTile);
    CRect clip;
    pDC->GetClipBox(&clip);
    DrawObjectsInClip(pDC, pPage, this);

    if (m_bCutLines && nCount >= 2) {
        // Cut along the tile's own edges, inside the strips (a page printed whole has nothing
        // to cut off).
        CRect rcCut = cell.rect;
        rcCut &= clip;
        DrawCutRect(pDC, rcCut);
    }
    if (nCount >= kMinTilesForLabels && m_bPartitionLabels && nStrip > 0) {
        // The joining number in the strip that the next tile down (or, in the last row, the
        // tile above) is glued onto.
        const bool bLastRow = cell.nRow == cell.nRows - 1;
        const bool bLastColumn = cell.nColumn == cell.nColumns - 1;
        const CRect rcLabel = bLastRow ? CRect(clip.left, clip.top, clip.right, clip.top + nStrip)
                                       : CRect(clip.left, clip.bottom - nStrip, clip.right, clip.bottom);
        UINT nFormat = DT_SINGLELINE | (bLastColumn ? DT_LEFT : DT_RIGHT);
        if (bLastRow)
            nFormat |= DT_BOTTOM;
        CString text;
        text.Format(CString(u"(%d-%d)"), cell.nRow + 1, cell.nColumn + 1);
        InPrinterPixels(pDC, rcLabel, [&](const CRect& device) {
            CFont* pOldFont = m_fontPartition ? pDC->SelectObject(m_fontPartition.get()) : nullptr;
            const COLORREF crOldText = pDC->SetTextColor(RGB(0, 0, 0));
            const COLORREF crOldBk = pDC->SetBkColor(RGB(255, 255, 255));
            const int nOldMode = pDC->SetBkMode(OPAQUE);
            CRect rcText(device);
            pDC->DrawText(text, &rcText, nFormat);
            pDC->SetBkMode(nOldMode);
            pDC->SetBkColor(crOldBk);
            pDC->SetTextColor(crOldText);
            if (pOldFont)
                pDC->SelectObject(pOldFont);
        });
    }
    pDC->RestoreDC(nSaved);
}

void CDtpView::PrintBannerTile(CDC* pDC, CPrintInfo* pInfo)
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = pDoc->GetPage(0);
    if (!pPage)
        return;
    const int nAcross = std::max(1, pDoc->m_nSheetsAcross);
    const int nDown = std::max(1, pDoc->m_nSheetsDown);
    const int n = std::max(1, int(pInfo->m_nCurPage));
    int r = (n - 1) / nAcross;
    int c = (n - 1) % nAcross;
    if (r >= nDown)
        r = c = 0;
    const int Wd = pInfo->m_rectDraw.Width();
    const int Hd = pInfo->m_rectDraw.Height();
    if (Wd <= 0 || Hd <= 0)
        return;
    const int nSaved = pDC->SaveDC();
    const CPoint org = pDC->GetWindowOrg();
    const CPoint offset(int(std::min<long long>((long long)c * Wd, INT32_MAX / 2)),
                        int(std::min<long long>((long long)r * Hd, INT32_MAX / 2)));
    pDC->SetWindowOrg(org.x + offset.x, org.y + offset.y);
    CRect rcSheet(0, 0, Wd, Hd);
    rcSheet.OffsetRect(org.x + offset.x, org.y + offset.y);
    pDC->IntersectClipRect(&rcSheet);
    CRect clip;
    pDC->GetClipBox(&clip);
    DrawObjectsInClip(pDC, pPage, this);
    if (m_bCutLines) {
        // The banner's edge where it ends on this sheet.
        CRect rcCut = clip;
        rcCut.right = std::min<int>(rcCut.right, pPage->m_nWidth);
        rcCut.bottom = std::min<int>(rcCut.bottom, pPage->m_nHeight);
        if (rcCut.right > rcCut.left && rcCut.bottom > rcCut.top)
            DrawCutRect(pDC, rcCut);
    }
    pDC->RestoreDC(nSaved);
}
