// The editing view's printed sheets: which pages one sheet of each document kind carries and
// where, the cells of label and card sheets with their outlines, name-list rows stepped cell by
// cell, and the 3-D card, comic-book and photo-story layouts.
#include "view/CDtpView.h"

#include "settings/PrintState.h"
#include "document/BorderPenAndFillBrush.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "document/ViewHints.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/GdiConst.h"
#include "framework/printloop/CPrintInfo.h"
#include "view/DrawLabelShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kindPaperSculpture = 9;
constexpr int kindPhotoStory = 18;
constexpr int kindWordCards = 28;
constexpr int kindEventFlyer = 25;
constexpr int kindPostcard = 27;
constexpr int kindSpecial = 29;
constexpr long long kMaxCells = 4096;   // cells one sheet draws at most
constexpr COLORREF kStoryCutColour = RGB(192, 0, 0);

// Millimetres on the sheet as page units; bDown rounds a back-side position the other way.
int MmToUnits(double mm, bool bDown = false)
{
    // 25.4 mm become exactly 100 units. The cast cuts off the fraction, so 10 mm (39.37) give 39
    // on the front and, with bDown, 38.
    const double v = mm * 1000.0 / 254.0 + (bDown ? -0.5 : 0.5);
    // Converting a NaN or an infinity to int is undefined, so such a position becomes 0; the clamp
    // below keeps huge values within int.
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(v, -1.0e9, 1.0e9));
}

// The page of a 0-based index, or none past either end.
CDtpPage* PageAt(CDtpDocument* pDoc, long long nIndex)
{
    // Callers compute the index in 64 bits, and it may be negative; it is checked before being
    // narrowed to int.
    if (nIndex < 0 || nIndex > INT32_MAX)
        return nullptr;
    return pDoc->GetPage(int(nIndex));
}

} // namespace

// Draws one sheet. The chain of tests runs from special to general, so its order matters: the
// double-sided folded case must come before the plain folded one, and the tile test before the
// general page cases. The page numbers must mean what PrintSheetCount assumed for the same kind
// and settings.
void CDtpView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDC || !pInfo || !pDoc)
        return;
    // Kept because drawing may move the window origin; it is put back at the end, so the next
    // sheet starts from the same place.
    const CPoint orgWindow = pDC->GetWindowOrg();
    // Marks the view's client area as painted, which drops a pending repaint. A view without a
    // window skips this and still prints.
    if (GetSafeHwnd())
        ValidateRect(nullptr);

    const int n = int(pInfo->m_nCurPage);
    const int nKind = pDoc->m_nDocKind;
    // An index without a page draws nothing, so the sheet stays blank instead of failing.
    auto drawPage = [&](long long nIndex) {
        if (CDtpPage* pPage = PageAt(pDoc, nIndex))
            pPage->Draw(pDC, this);
    };
    const bool bFolded = nKind == CDtpDocument::kindGreetingCard || nKind == CDtpDocument::kindInvitation;
    // Has to match bTiled in OnPreparePrinting, which sets the range in tiles for the same kinds
    // and modes.
    const bool bTiles = nKind == CDtpDocument::kindPoster || nKind == CDtpDocument::kindTimetable ||
                        nKind == kindWordCards ||
                        ((nKind == CDtpDocument::kindCalendar || nKind == kindEventFlyer) && m_nPrintMode == 1);

    if (bFolded && m_bFoldedDoubleSided) {
        // One run prints the outer faces, the other the inner one.
        if (m_nSide == 1) {
            drawPage(0);
            drawPage(2);
        } else {
            drawPage(1);
        }
    } else if (nKind == CDtpDocument::kindBusinessCard) {
        PrintCardSheet(pDC, n);
    } else if (nKind == kindEventFlyer && m_nPrintMode == 2) {
        PrintFlyerCopy(pDC, n);
    } else if (nKind == CDtpDocument::kindCard3D) {
        PrintCard3D(pDC);
    } else if (bTiles) {
        PrintPosterTile(pDC, pInfo);
    } else if (nKind == kindPaperSculpture) {
        // Setting 0 walks through the pages by sheet number; setting 1 prints page 0 and other
        // settings print page 1.
        drawPage(m_nSculpturePages == 0 ? n - 1 : m_nSculpturePages == 1 ? 0 : 1);
    } else if (nKind == CDtpDocument::kindEDiary) {
        if (m_diaryJobPages.empty())
            drawPage(n - 1);
        else if (n >= 1 && std::size_t(n) <= m_diaryJobPages.size())
            m_diaryJobPages[std::size_t(n) - 1]->Draw(pDC, this);
    } else if (bFolded) {
        // Every page at its own place on the sheet.
        pDoc->DrawPages(pDC, this);
    } else if (nKind == CDtpDocument::kindGifBanner) {
        PrintFrameSheet(pDC, n);
    } else if (pDoc->IsSmallPageKind() || (nKind == CDtpDocument::kindSticker && pDoc->m_nKindOption == 1)) {
        PrintLabelSheet(pDC);
    } else if (nKind == CDtpDocument::kindBanner) {
        PrintBannerTile(pDC, pInfo);
    } else if (nKind == CDtpDocument::kindComicBook) {
        PrintComicSheet(pDC, n);
    } else if (nKind == kindPhotoStory) {
        PrintPhotoStorySheet(pDC);
    } else if (nKind == kindPostcard) {
        drawPage(m_nPostcardSides == 0 ? n - 1 : m_nPostcardSides == 1 ? 0 : 1);
    } else if (nKind == kindSpecial) {
        drawPage(0);
        if (CDtpPage* pFirst = pDoc->GetPage(0); pFirst && m_bCutLines) {
            // The hollow brush keeps the outline from painting over the page just drawn.
            CGdiObject* pOld = pDC->SelectStockObject(NULL_BRUSH);
            DrawLabelShape(pDC, CRect(0, 0, pFirst->m_nWidth, pFirst->m_nHeight), CPaperStyle::shapeRectangle);
            pDC->SelectObject(pOld);
        }
    } else if (pDoc->GetPageCount() > 1) {
        // With several pages each sheet carries one; a single page goes through DrawPages instead.
        drawPage(n - 1);
    } else {
        pDoc->DrawPages(pDC, this);
    }

    OnUpdate(nullptr, VIEWHINT_ALL, nullptr);
    pDC->SetWindowOrg(orgWindow);
}

// Fills the sheet row by row with one face of the card. When merging, each cell points the global
// g_nNameListRow at its own chosen row and refreshes the page before drawing it, so the same page
// object serves the whole sheet. The row and the page's contents are put back at the end.
void CDtpView::PrintCardSheet(CDC* pDC, int n)
{
    CDtpDocument* pDoc = GetDocument();
    const CPaperStyle& style = pDoc->m_paperStyle;
    CDtpPage* pFace = pDoc->GetPage(m_nSide == 1 ? 1 : 0);
    const CDtpPage* pFirst = pDoc->GetPage(0);
    const CRect rcCell = pFirst ? CRect(0, 0, pFirst->m_nWidth, pFirst->m_nHeight) : CRect();
    const int nRows = style.GetRowCount();
    const int nColumns = style.GetColumnCount();
    const long long nCells = CellsPerSheet(pDoc);
    const std::vector<int> rows = MergeRowPositions(pDoc);
    // A position just past the chosen rows, given to cells for which no row is left.
    const int nPastRows = std::max(0, pDoc->m_nChosenRowCount);

    const int nKeptRow = g_nNameListRow;
    // The row count runs on across sheets: with 10 cells per sheet, sheet 3 starts at position 20.
    long long nNext = std::max(0, n - 1) * nCells;
    // The physical sheet's width for the mirrored backs; the paper style's when the device
    // does not say.
    double sheetWidthMm = style.m_fPaperWidth;
    if (const int dpi = pDC->GetDeviceCaps(LOGPIXELSX); dpi > 0 && pDC->GetDeviceCaps(PHYSICALWIDTH) > 0)
        sheetWidthMm = double(pDC->GetDeviceCaps(PHYSICALWIDTH)) / dpi * 25.4;
    const bool bBack = m_nSide == 1;
    const CPoint org = pDC->GetWindowOrg();
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    bool bMerged = false;
    bool bDone = false;
    for (int r = 0; r < nRows && !bDone; ++r) {
        for (int c = 0; c < nColumns && !bDone; ++c) {
            // Cells are counted across the whole grid, not per row, so the limit holds for any
            // shape of grid. Setting bDone ends the outer loop too.
            if (static_cast<long long>(r) * nColumns + c >= kMaxCells) {
                bDone = true;
                break;
            }
            const double yMm = style.m_fTopMargin + r * double(style.m_fCellHeight + style.m_fRowGap);
            int x, y;
            if (bBack) {
                // Mirrors the column about the paper's middle so that a back meets its front. On
                // 210 mm paper with a 10 mm margin and 90 mm cells, the first front spans 10 to
                // 100 mm and its back starts at 210 - (10 + 90) = 110 mm. Rows keep their height,
                // since the sheet is turned sideways.
                x = MmToUnits(sheetWidthMm - (style.m_fLeftMargin + c * double(style.m_fColumnGap) +
                                              (c + 1) * double(style.m_fCellWidth)), true);
                y = MmToUnits(yMm, true);
            } else {
                x = MmToUnits(style.m_fLeftMargin + c * double(style.m_fCellWidth + style.m_fColumnGap));
                y = MmToUnits(yMm);
            }
            const int nSaved = pDC->SaveDC();
            // Lowering the window origin by x and y shifts the drawing right and down, so the page
            // can draw from its own corner at 0, 0.
            pDC->SetWindowOrg(org.x - x, org.y - y);
            bool bHasRow = true;
            if (m_bMergeNameList && pFace) {
                // The cell's row, or a position past the chosen rows once they have run out.
                g_nNameListRow = nNext < static_cast<long long>(rows.size()) ? rows[std::size_t(nNext)] : nPastRows;
                // Both results are stored before they are tested; joining the calls with || would
                // skip the pictures whenever the texts had changed.
                const BOOL bTexts = pFace->ReformatTexts(pDC);
                const BOOL bPictures = pFace->ReloadPictures();
                if (bTexts || bPictures)
                    bMerged = true;
                ++nNext;
                // Without chosen rows every cell is a copy of the card as it stands; with them,
                // the cells past the last row stay empty.
                bHasRow = rows.empty() || nNext <= static_cast<long long>(rows.size());
            }
            // A cell stays empty only if its row is missing and some cell on this sheet reported
            // merged content. A card on which merging changes nothing therefore fills every cell.
            // Skipped cells get no outline either.
            if (!(bMerged && !bHasRow)) {
                if (pFace)
                    pFace->Draw(pDC, this);
                if (m_bCutLines)
                    DrawLabelShape(pDC, rcCell, style.m_nShape);
            }
            pDC->RestoreDC(nSaved);
            if (m_bPrintOneOnly)
                bDone = true;
        }
    }
    pDC->SelectObject(pOldBrush);
    // The old row must be back before the page is refreshed below, or the editing view would keep
    // the last printed row's texts and pictures.
    g_nNameListRow = nKeptRow;
    if (m_bMergeNameList && pFace) {
        pFace->ReformatTexts(pDC);
        pFace->ReloadPictures();
    }
}

// Prints the flyer once for one chosen row: sheet n takes the row at position n - 1. As in
// PrintCardSheet, the global row and the page's contents are changed for the drawing and then
// restored.
void CDtpView::PrintFlyerCopy(CDC* pDC, int n)
{
    CDtpDocument* pDoc = GetDocument();
    // The side serves as the page index; if that page does not exist, the first page stands in.
    CDtpPage* pPage = pDoc->GetPage(std::max(0, m_nSide));
    if (!pPage)
        pPage = pDoc->GetPage(0);
    if (!pPage)
        return;
    const std::vector<int> rows = MergeRowPositions(pDoc);
    const int nKeptRow = g_nNameListRow;
    bool bDraw = true;
    if (m_bMergeNameList) {
        const long long nCopy = std::max(0, n - 1);
        g_nNameListRow = nCopy < static_cast<long long>(rows.size()) ? rows[std::size_t(nCopy)] : std::max(0, pDoc->m_nChosenRowCount);
        const BOOL bTexts = pPage->ReformatTexts(pDC);
        const BOOL bPictures = pPage->ReloadPictures();
        // With 3 rows, a fourth sheet is left blank if merging changed the page; a flyer without
        // merged content is still drawn.
        bDraw = !((bTexts || bPictures) && nCopy >= static_cast<long long>(rows.size()));
    }
    if (bDraw)
        pPage->Draw(pDC, this);
    // Restored before the refresh, which reads the row again.
    g_nNameListRow = nKeptRow;
    if (m_bMergeNameList) {
        pPage->ReformatTexts(pDC);
        pPage->ReloadPictures();
    }
}

// Lays the card out as three bands of the front page's size, one below the other, so the sheet is
// W wide and 3 * H high. Each band is reached by moving the window origin, which lets its content
// draw from 0, 0.
void CDtpView::PrintCard3D(CDC* pDC)
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pFront = pDoc->GetPage(0);
    if (!pFront)
        return;
    const int W = pFront->m_nWidth;
    const int H = pFront->m_nHeight;
    // With H = 800 the flap starts at 700. The integer division leaves any remainder in the part
    // above the flap.
    const int nFlap = H - H / 8;
    const CPoint org = pDC->GetWindowOrg();
    const int nSaved = pDC->SaveDC();
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    // The width must stay 1, because GDI draws a wider PS_DOT pen as a solid line.
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));

    // Top band: the back face, upside down so that it reads right once folded over.
    if (m_nSide == 1 || m_bCardBothSides) {
        if (CDtpPage* pBack = pDoc->GetPage(1)) {
            // The page is turned about its centre, so flag and centre are both set before it
            // draws. The centre comes from the front's size, which is also the size of the band.
            pBack->m_bUpsideDown = TRUE;
            pBack->m_nCenterX = W / 2;
            pBack->m_nCenterY = H / 2;
            pBack->Draw(pDC, this);
        }
    }
    // Middle band: the front face between two fold lines.
    pDC->SetWindowOrg(org.x, org.y - H);
    // Tested separately from the back, so a run with m_nSide 0 and both sides wanted prints the
    // two faces on one sheet.
    if (m_nSide == 0)
        pFront->Draw(pDC, this);
    if (m_bCutLines) {
        CPen* pOldPen = pDC->SelectObject(&dotted);
        pDC->MoveTo(0, 0);
        pDC->LineTo(W, 0);
        // H - 1 keeps the lower fold line inside this band; H would already belong to the next
        // one.
        pDC->MoveTo(0, H - 1);
        pDC->LineTo(W, H - 1);
        pDC->SelectObject(pOldPen);
    }
    // Bottom band: its last eighth is the glue flap.
    pDC->SetWindowOrg(org.x, org.y - 2 * H);
    {
        CPen* pOldPen = pDC->SelectObject(&dotted);
        if (m_bCutLines) {
            pDC->MoveTo(0, nFlap);
            pDC->LineTo(W, nFlap);
        } else {
            // Without cut lines the flap gets its own dotted frame; with them, the dotted line
            // above and the outer outline already bound it.
            pDC->Rectangle(0, nFlap, W, H);
        }
        pDC->SelectObject(pOldPen);
    }
    if (m_bCutLines) {
        // Back to the top band, because the outline runs around all three. The hollow brush is
        // still selected, so the faces are not painted over.
        pDC->SetWindowOrg(org);
        CGdiObject* pOldPen = pDC->SelectStockObject(BLACK_PEN);
        pDC->Rectangle(0, 0, W, 3 * H);
        pDC->SelectObject(pOldPen);
    }
    pDC->SelectObject(pOldBrush);
    pDC->RestoreDC(nSaved);
}

// Repeats page 0 in the sheet's cells. No sheet number is needed, since every sheet of such a kind
// looks the same.
void CDtpView::PrintLabelSheet(CDC* pDC)
{
    CDtpDocument* pDoc = GetDocument();
    const CDtpPage* pFirst = pDoc->GetPage(0);
    const CRect rcFirst = pFirst ? CRect(0, 0, pFirst->m_nWidth, pFirst->m_nHeight) : CRect();
    const bool bCd = pDoc->m_nDocKind == CDtpDocument::kindCdLabel;
    ForEachCell(pDC, pDoc, [&](int) {
        if (CDtpPage* pPage = pDoc->GetPage(0))
            pPage->Draw(pDC, this);
        if (m_bCutLines) {
            CGdiObject* pOld = pDC->SelectStockObject(NULL_BRUSH);
            // A CD label is outlined with circles instead of the paper style's shape; the disc is
            // the ellipse that fits the page rectangle.
            if (bCd) {
                // The disc and its hole.
                pDC->Ellipse(&rcFirst);
                // The hole is outlined only if the document has one.
                if (CDrawRect* pHole = pDoc->GetCdHoleCircle())
                    pDC->Ellipse(&pHole->m_position);
            } else {
                DrawLabelShape(pDC, rcFirst, pDoc->m_paperStyle.m_nShape);
            }
            pDC->SelectObject(pOld);
        }
        // Returning false ends the walk over the cells, so a single label is printed.
        return !m_bPrintOneOnly;
    });
}

void CDtpView::PrintFrameSheet(CDC* pDC, int n)
{
    CDtpDocument* pDoc = GetDocument();
    const CDtpPage* pFirst = pDoc->GetPage(0);
    const CRect rcFirst = pFirst ? CRect(0, 0, pFirst->m_nWidth, pFirst->m_nHeight) : CRect();
    // Frames fill the grid row by row, continuing from the previous sheet.
    const long long nFirst = std::max(0, n - 1) * (long long)CellsPerSheet(pDoc);
    ForEachCell(pDC, pDoc, [&](int nCell) {
        // Stops at the first cell after the last frame, so unused cells get no outline.
        if (nFirst + nCell >= pDoc->GetPageCount())
            return false;
        if (CDtpPage* pPage = PageAt(pDoc, nFirst + nCell))
            pPage->Draw(pDC, this);
        if (m_bCutLines) {
            CGdiObject* pOld = pDC->SelectStockObject(NULL_BRUSH);
            DrawLabelShape(pDC, rcFirst, pDoc->m_paperStyle.m_nShape);
            pDC->SelectObject(pOld);
        }
        return !m_bPrintOneOnly;
    });
}

// Draws a layout page object by object. Objects fixed in place act as frames and receive the
// content pages one after another, in the order of the object list; other objects are drawn as
// they are.
void CDtpView::PrintComicSheet(CDC* pDC, int n)
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pLayout = PageAt(pDoc, n - 1);
    // A sheet without its layout page stays blank.
    if (!pLayout || pLayout->m_nCover != 1)
        return;
    // Content pages follow the cover pages in the document. With 2 cover pages and 4 cells per
    // sheet, sheet 2 starts at page 4 + 2 = 6.
    long long nContent = std::max(0, n - 1) * (long long)CellsPerSheet(pDoc) + std::max(0, pDoc->m_nCoverPages);
    const CPoint org = pDC->GetWindowOrg();
    for (POSITION pos = pLayout->m_objects.GetHeadPosition(); pos;) {
        // GetNext has already moved pos on, so the continue statements below cannot loop on the
        // same object.
        auto* pObj = dynamic_cast<CDtpObj*>(pLayout->m_objects.GetNext(pos));
        if (!pObj)
            continue;
        if (!pObj->IsFixedInPlace()) {
            pObj->Draw(pDC, this, 0);
            continue;
        }
        // A frame: the next content page inside it.
        CRect rcFrame = pObj->m_position;
        // A frame may be stored with swapped corners; left and top must be the smaller values
        // before they serve as the offset.
        rcFrame.NormalizeRect();
        const int nSaved = pDC->SaveDC();
        pDC->SetWindowOrg(org.x - rcFrame.left, org.y - rcFrame.top);
        if (CDtpPage* pContent = PageAt(pDoc, nContent)) {
            pContent->Draw(pDC, this);
            if (m_bCutLines) {
                CPen* pPen = CreateBorderPen(pObj->m_border, TRUE);
                // CreateBorderPen may give no pen, and the outline is then drawn with the current
                // one. A pen it does give belongs to this function and has to leave the DC before
                // it is deleted.
                CPen* pOldPen = pPen ? pDC->SelectObject(pPen) : nullptr;
                CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
                pDC->Rectangle(0, 0, pContent->m_nWidth, pContent->m_nHeight);
                pDC->SelectObject(pOldBrush);
                if (pOldPen)
                    pDC->SelectObject(pOldPen);
                delete pPen;
            }
        }
        pDC->RestoreDC(nSaved);
        // Counts a frame even when no page was left for it, so frame and page numbers stay in
        // step.
        ++nContent;
    }
}

// Arranges the pages around a strip that is cut and folded into a booklet. For 8 pages, variant 0
// on 4 rows of 2 has pages 6, 5, 4, 3 turned down the left and 7, 0, 1, 2 upright down the right.
// Other variants on 2 rows of 4 have 7, 0, 1, 2 upright above 6, 5, 4, 3 turned.
void CDtpView::PrintPhotoStorySheet(CDC* pDC)
{
    CDtpDocument* pDoc = GetDocument();
    const int P = pDoc->GetPageCount();
    const CDtpPage* pFirst = pDoc->GetPage(0);
    if (!pFirst)
        return;
    const int w = pFirst->m_nWidth;
    const int h = pFirst->m_nHeight;
    const CRect rcFirst(0, 0, w, h);
    const int nRows = pDoc->m_paperStyle.GetRowCount();
    // At least one column, because the cell number is divided by it below.
    const int nColumns = std::max(1, pDoc->m_paperStyle.GetColumnCount());
    const bool bVariant0 = pDoc->m_nLayoutVariant == 0;
    // The two counters supply the pages for variant 0 and advance as cells are visited, so they
    // depend on the cells coming row by row.
    int nForward = 0;
    int nBackward = P - 2;
    CPen cut(PS_SOLID, 2, kStoryCutColour);
    ForEachCell(pDC, pDoc, [&](int nCell) {
        const int r = nCell / nColumns;
        const int c = nCell % nColumns;
        int nIndex;
        bool bTurned;
        if (bVariant0) {
            if (r == 0 && c == 1) {
                nIndex = P - 1;
                bTurned = false;
            } else if (c == 0) {
                // Checked after the cell at row 0, column 1, which takes the last page; the left
                // column then counts down from P - 2.
                nIndex = nBackward--;
                bTurned = true;
            } else {
                nIndex = nForward++;
                bTurned = false;
            }
        } else if (r == 0) {
            nIndex = c == 0 ? P - 1 : c - 1;
            bTurned = false;
        } else {
            // With P = 8, columns 0 to 3 give pages 6, 5, 4 and 3.
            nIndex = P - c - 2;
            bTurned = true;
        }
        // With few pages the computed index can be negative or too high; the cell then has no page
        // but still gets its lines.
        if (CDtpPage* pPage = PageAt(pDoc, nIndex)) {
            // Written for upright pages as well, so a turned state from an earlier layout does not
            // carry over. The centre is updated before drawing, as a turned page depends on it.
            pPage->m_bUpsideDown = bTurned;
            pPage->UpdateCenter();
            pPage->Draw(pDC, this);
        }
        if (m_bCutLines) {
            CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
            DrawLabelShape(pDC, rcFirst, pDoc->m_paperStyle.m_nShape);
            pDC->SelectObject(pOldBrush);
            DrawFoldLines(pDC, 2, nIndex);
            CPen* pOldPen = pDC->SelectObject(&cut);
            const int nLastRow = nRows - 1;
            const int nLastColumn = nColumns - 1;
            if (bVariant0 && c == 1) {
                // The cut follows the edge between the two columns but leaves half a page uncut at
                // each end: with 4 rows of height 100 it runs from 50 to 350.
                const int y0 = r == 0 ? h / 2 : 0;
                const int y1 = r == 0 ? h : r == nLastRow ? h / 2 : h;
                pDC->MoveTo(0, y0);
                pDC->LineTo(0, y1);
            } else if (!bVariant0 && r == 1) {
                // The same cut lying on its side, along the edge between the first two rows: 4
                // columns of width 100 are cut from 50 to 350.
                const int x0 = c == 0 ? w / 2 : 0;
                const int x1 = c == 0 ? w : c == nLastColumn ? w / 2 : w;
                pDC->MoveTo(x0, 0);
                pDC->LineTo(x1, 0);
            }
            // The pen has to be out of the DC before it is destroyed at the end of the function.
            pDC->SelectObject(pOldPen);
        }
        // Goes on through the whole grid, since the cells hold different pages; m_bPrintOneOnly
        // has no effect here.
        return true;
    });
}
