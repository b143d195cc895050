// CDtpView: drawing the page on the screen (off-screen, then copied), the selection handles,
// the page marks, and the cell grid the label and card sheets print on.
#include "view/CDtpView.h"

#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/docview/CWinApp.h"

#include <algorithm>
#include <cmath>

namespace {

// The off-screen rendering reaches this many pixels beyond the clip box, so that shapes cut at
// the box's edge are drawn exactly as in a full repaint.
constexpr int kDrawInflate = 4;
constexpr int kindStoryBook = 18;
// Cells drawn on one sheet at most, whatever a damaged paper style asks for.
constexpr int kMaxCellsPerSheet = 4096;

// Millimetres to page units (hundredths of an inch), rounded half up.
int MmToPageUnits(double mm)
{
    const double v = mm * 1000.0 / 254.0 + 0.5;
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(v, -1.0e9, 1.0e9));
}

} // namespace

void CDtpView::DrawTrackers(CDC* pDC, CDtpObj* pObj)
{
    if (pObj) {
        pObj->DrawTracker(pDC);
        return;
    }
    for (POSITION pos = m_selection.GetHeadPosition(); pos;)
        static_cast<CDtpObj*>(m_selection.GetNext(pos))->DrawTracker(pDC);
}

void CDtpView::OnDraw(CDC* pDC)
{
    // Handles are inversions: off while the page is painted, on again afterwards.
    DrawTrackers(pDC, nullptr);
    CDtpPage* pPage = GetCurrentPage();
    CRect page;
    if (pPage) {
        page.SetRect(0, 0, pPage->m_nWidth, pPage->m_nHeight);
        // Only the clip box, a few pixels larger, is rendered off-screen.
        CRect box;
        pDC->GetClipBox(&box);
        CRect pixels(box);
        pDC->LPtoDP(&pixels);
        pixels.NormalizeRect();
        pixels.InflateRect(kDrawInflate, kDrawInflate);
        CRect drawing(pixels);
        pDC->DPtoLP(&drawing);
        drawing.NormalizeRect();

        CDC memDC;
        CBitmap bitmap;
        if (pixels.Width() > 0 && pixels.Height() > 0 && memDC.CreateCompatibleDC(pDC)
            && bitmap.CreateCompatibleBitmap(pDC, pixels.Width(), pixels.Height())) {
            CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
            OnPrepareDC(&memDC, nullptr);
            memDC.OffsetViewportOrg(-pixels.left, -pixels.top);
            memDC.SetBrushOrg(-pixels.left, -pixels.top);
            memDC.IntersectClipRect(&drawing);

            memDC.FillSolidRect(&page, RGB(255, 255, 255));
            const int nSaved = memDC.SaveDC();
            pPage->DrawObjects(&memDC, this);
            CDtpDocument* pDoc = GetDocument();
            const bool bCdLabel = pDoc && pDoc->m_nDocKind == CDtpDocument::kindCdLabel;
            if (bCdLabel) {
                // The disc and its hole over the objects, then the workspace outside the disc.
                if (CDrawRect* pDisc = pDoc->GetCdOuterCircle())
                    pDisc->Draw(&memDC, this, 0);
                if (CDrawRect* pHole = pDoc->GetCdHoleCircle())
                    pHole->Draw(&memDC, this, 0);
                PaintCdMask(&memDC, AfxGetMainWnd(), page);
            }
            memDC.RestoreDC(nSaved);
            if (!bCdLabel) {
                memDC.SelectStockObject(BLACK_PEN);
                memDC.SelectStockObject(NULL_BRUSH);
                memDC.Rectangle(&page);
            }
            // Only the page is copied; the workspace is painted straight onto the window.
            CRect copy;
            if (copy.IntersectRect(page, drawing)) {
                // Pixel for pixel in device space: the buffer is the window's pixels moved by
                // the inflated box's corner, so no stretching is involved.
                pDC->LPtoDP(&copy);
                copy.NormalizeRect();
                const int nSavedWindow = pDC->SaveDC();
                const int nSavedMem = memDC.SaveDC();
                for (CDC* p : {pDC, static_cast<CDC*>(&memDC)}) {
                    p->SetMapMode(MM_TEXT);
                    p->SetWindowOrg(0, 0);
                    p->SetViewportOrg(0, 0);
                }
                pDC->BitBlt(copy.left, copy.top, copy.Width(), copy.Height(), &memDC, copy.left - pixels.left,
                            copy.top - pixels.top, SRCCOPY);
                memDC.RestoreDC(nSavedMem);
                pDC->RestoreDC(nSavedWindow);
            }
            memDC.SelectObject(pOldBitmap);
        }
    }
    PaintWorkspace(pDC, pPage ? &page : nullptr);
    pDC->SelectClipRgn(nullptr);
    DrawTrackers(pDC, nullptr);
    DrawPageMarks(pDC);
}

void CDtpView::DrawPageMarks(CDC* pDC)
{
    if (!GetCurrentPage())
        return;
    if (m_bShowRulers) {
        // The rulers leave the DC in pixel units; the fold lines need the page mapping back.
        const int nSaved = pDC->SaveDC();
        DrawRulers(pDC, TRUE, TRUE);
        m_bHMarker = FALSE;
        m_bVMarker = FALSE;
        TrackRulerMarkers(pDC, CPoint(-9999, -9999));
        pDC->RestoreDC(nSaved);
    }
    CDtpDocument* pDoc = GetDocument();
    if (pDoc && pDoc->m_nDocKind == kindStoryBook)
        DrawFoldLines(pDC, 2, m_nCurPage);
}

int CDtpView::CellsPerSheet(CDtpDocument* pDoc)
{
    const long long nCells = pDoc->m_paperStyle.GetCellCount();
    return int(std::min<long long>(nCells, kMaxCellsPerSheet));
}

void CDtpView::ForEachCell(CDC* pDC, CDtpDocument* pDoc, const std::function<bool(int)>& draw)
{
    const CPaperStyle& style = pDoc->m_paperStyle;
    const int nRows = style.GetRowCount();
    const int nColumns = style.GetColumnCount();
    // A CD label's cells are the discs' squares.
    const double columnStep = (pDoc->m_nDocKind == CDtpDocument::kindCdLabel ? style.m_fCellHeight : style.m_fCellWidth)
                              + style.m_fColumnGap;
    const double rowStep = style.m_fCellHeight + style.m_fRowGap;
    int nCell = 0;
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nColumns; ++c, ++nCell) {
            if (nCell >= kMaxCellsPerSheet)
                return;
            const int x = MmToPageUnits(style.m_fLeftMargin + c * columnStep);
            const int y = MmToPageUnits(style.m_fTopMargin + r * rowStep);
            const int nSaved = pDC->SaveDC();
            pDC->SetWindowOrg(-x, -y);
            const bool bMore = draw(nCell);
            pDC->RestoreDC(nSaved);
            if (!bMore)
                return;
        }
    }
}
