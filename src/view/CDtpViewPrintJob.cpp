// The editing view's print job: its options, the number of sheets each kind prints, the print
// dialog's page range and selection, and the e-diary entries printed on their own.
#include "view/CDtpView.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/print/CDevMode.h"
#include "framework/print/CPrinterDC.h"
#include "framework/print/PrintConst.h"
#include "framework/printloop/CPrintDialog.h"
#include "framework/printloop/CPrintInfo.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kindPaperSculpture = 9;
constexpr int kindWordCards = 28;
constexpr int kindEventFlyer = 25;
constexpr int kindPostcard = 27;
constexpr int kindPhotoStory = 18;
constexpr int kindSpecial = 29;
constexpr UINT IDS_PARTITION_FONT_FACE = 33239;
constexpr BYTE kChineseBig5Charset = 136;
constexpr int kPartitionFontHeight = 50;
// With the count capped here, the WORD casts in OnPreparePrinting lose no digits.
constexpr int kMaxSheets = 0xFFFE; // the print dialog's page numbers are 16-bit

// Whole sheets holding nItems cells of nPerSheet each; at least one.
int SheetsFor(long long nItems, long long nPerSheet)
{
    // An empty list or a layout without cells still gives one sheet, and the division below never
    // sees zero.
    if (nPerSheet <= 0 || nItems <= 0)
        return 1;
    // Rounds up: 9 items at 4 per sheet give (9 + 3) / 4 = 3 sheets. The sum is 64-bit, so it
    // cannot overflow before the cap applies.
    return int(std::clamp<long long>((nItems + nPerSheet - 1) / nPerSheet, 1, kMaxSheets));
}

} // namespace

// Puts the per-document print choices back to their defaults. The partition font is created only
// if there is none yet, so a font that OnPreparePrinting sized for a printer survives a reset.
void CDtpView::ResetPrintLayoutOptions()
{
    m_bCardBothSides = FALSE;
    m_nFlyerTilePage = 0;
    m_bMergeNameList = TRUE;
    m_chosenTiles.clear();
    // Pages chosen in another document are not this one's.
    m_lstDiaryPrintPages.clear();
    if (!m_fontPartition) {
        CString face;
        face.LoadString(IDS_PARTITION_FONT_FACE);
        m_fontPartition = std::make_unique<CFont>();
        m_fontPartition->CreateFont(kPartitionFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, kChineseBig5Charset, 0, 0, 0, 0, face);
    }
}

// Returns positions within m_pChosenRows, not row numbers of the list. With 5 rows in the list and
// the choice {4, 7, 0}, the result is {0, 2}: the 7 is dropped and the other positions keep their
// values. Printing stores such a position in g_nNameListRow.
std::vector<int> CDtpView::MergeRowPositions(CDtpDocument* pDoc)
{
    std::vector<int> positions;
    if (!pDoc || !pDoc->m_pChosenRows)
        return positions;
    // A chosen row outside the list (a list read again shorter) prints no copy.
    const int nRows = pDoc->m_nameList.GetRowCount();
    for (int i = 0; i < pDoc->m_nChosenRowCount; ++i) {
        const int nRow = pDoc->m_pChosenRows[i];
        if (nRow >= 0 && nRow < nRows)
            positions.push_back(i);
    }
    return positions;
}

// Counts flags only up to the current tile count, because m_chosenTiles may be longer than the
// grid in use. Flags 1, 0, 1, 1 with three tiles give 2. A negative tile count is taken as zero.
int CDtpView::ChosenTileCount() const
{
    const std::size_t nTiles = std::min<std::size_t>(m_chosenTiles.size(), std::size_t(std::max(0, m_nTileCount)));
    return int(std::count_if(m_chosenTiles.begin(), m_chosenTiles.begin() + std::ptrdiff_t(nTiles),
                             [](BYTE b) { return b != 0; }));
}

// Turns the n-th chosen tile into its 1-based tile number: with flags 0, 1, 0, 1 the second chosen
// tile is number 4. If fewer than n tiles are chosen, n comes back unchanged, which suits a job
// that prints the tiles in order.
int CDtpView::ChosenTileNumber(int n) const
{
    const std::size_t nTiles = std::min<std::size_t>(m_chosenTiles.size(), std::size_t(std::max(0, m_nTileCount)));
    int nSeen = 0;
    for (std::size_t i = 0; i < nTiles; ++i) {
        // The counter advances only on a set flag, because && skips the increment for a zero.
        if (m_chosenTiles[i] && ++nSeen == n)
            return int(i) + 1;
    }
    return n;
}

// Gives the sheet count that OnPreparePrinting offers as the page range; it is at least 1 for each
// kind. The e-diary case reads m_diaryJobPages, so that list must be filled before the call.
int CDtpView::PrintSheetCount()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return 1;
    const int nPages = pDoc->GetPageCount();
    const int nPagesAtLeastOne = std::max(1, nPages);
    const int nTiles = std::clamp(m_nTileCount, 1, kMaxSheets);
    const long long nCells = CellsPerSheet(pDoc);
    // Business cards (and a flyer printed once per row): one card per chosen row.
    auto mergedSheets = [&](long long nPerSheet) {
        // Without merging, or when a single card is wanted, the number of chosen rows does not
        // matter.
        if (!m_bMergeNameList || m_bPrintOneOnly)
            return 1;
        // Only rows still inside the name list count: 10 of them on sheets of 4 cells need 3
        // sheets.
        const std::size_t nRows = MergeRowPositions(pDoc).size();
        return nRows == 0 ? 1 : SheetsFor(static_cast<long long>(nRows), nPerSheet);
    };
    switch (pDoc->m_nDocKind) {
    case CDtpDocument::kindPoster:
    case CDtpDocument::kindTimetable:
    case kindWordCards:
        return nTiles;
    case CDtpDocument::kindCalendar:
        return m_nPrintMode == 1 ? nTiles : nPagesAtLeastOne;
    case kindEventFlyer:
        if (m_nPrintMode == 1)
            return nTiles;
        // Each chosen row gets a sheet of its own here, whatever the paper style's cell count.
        if (m_nPrintMode == 2)
            return mergedSheets(1);
        return nPagesAtLeastOne;
    case CDtpDocument::kindBusinessCard:
        return mergedSheets(nCells);
    case CDtpDocument::kindGreetingCard:
    case CDtpDocument::kindSticker:
    case CDtpDocument::kindCartoonFigure:
    case kindPhotoStory:
    case CDtpDocument::kindCard3D:
    case CDtpDocument::kindInvitation:
    case kindSpecial:
        return 1;
    case kindPaperSculpture:
        // Settings 1 and 2 each print one fixed page, which OnPrint picks; other settings print
        // one sheet per page.
        return (m_nSculpturePages == 1 || m_nSculpturePages == 2) ? 1 : nPagesAtLeastOne;
    case kindPostcard:
        return (m_nPostcardSides == 1 || m_nPostcardSides == 2) ? 1 : nPagesAtLeastOne;
    case CDtpDocument::kindEDiary:
        // An empty job list means the whole diary prints; OnPrint makes the same choice.
        return m_diaryJobPages.empty() ? nPagesAtLeastOne : int(std::min<std::size_t>(m_diaryJobPages.size(), kMaxSheets));
    case CDtpDocument::kindBanner: {
        pDoc->UpdatePrinterMetrics(TRUE);
        // Multiplied as 64-bit values, so a huge banner grid reaches the cap below instead of
        // overflowing.
        const long long n = (long long)std::max(1, pDoc->m_nSheetsAcross) * std::max(1, pDoc->m_nSheetsDown);
        return int(std::min<long long>(n, kMaxSheets));
    }
    case CDtpDocument::kindComicBook:
        // One sheet per cover page, since these are the layouts whose frames PrintComicSheet fills
        // with the content pages.
        return std::clamp(pDoc->m_nCoverPages, 1, kMaxSheets);
    case CDtpDocument::kindGifBanner:
        return SheetsFor(nPages, nCells);
    default:
        return nPagesAtLeastOne;
    }
}

// Settles the job in a fixed order: diary pages, sheet count, page range and selection flags, the
// dialog, then whatever depends on the user's answer or the printer. A FALSE return stops the job
// before any sheet is drawn.
BOOL CDtpView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pInfo || !pInfo->m_pPD || !pDoc)
        return FALSE;
    const int nKind = pDoc->m_nDocKind;
    Select(nullptr, FALSE);

    // E-diary: only the chosen entries' pages print, in their order; a page deleted since it
    // was chosen is left out.
    m_diaryJobPages.clear();
    if (nKind == CDtpDocument::kindEDiary) {
        for (CDtpPage* pPage : m_lstDiaryPrintPages) {
            if (pPage && pDoc->IndexOfPage(pPage) >= 0)
                m_diaryJobPages.push_back(pPage);
        }
    }

    // Must follow the filling of m_diaryJobPages above, or an e-diary would be counted by its
    // total pages.
    const int nSheets = PrintSheetCount();
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(UINT(nSheets));
    CPrintDialog* pPD = pInfo->m_pPD;
    pPD->m_pd.nFromPage = 1;
    pPD->m_pd.nToPage = WORD(nSheets);

    const bool bTiled = nKind == CDtpDocument::kindPoster || nKind == CDtpDocument::kindTimetable ||
                        nKind == kindWordCards ||
                        ((nKind == CDtpDocument::kindCalendar || nKind == kindEventFlyer) && m_nPrintMode == 1);
    const int nChosen = ChosenTileCount();
    if (nChosen > 0) {
        pPD->m_pd.Flags &= ~PD_NOSELECTION;
        pPD->m_pd.Flags |= PD_SELECTION;
        if (bTiled) {
            // The range now counts chosen tiles instead of grid tiles: 3 chosen out of 9 give
            // pages 1 to 3, and ChosenTileNumber maps such a page back to its tile.
            pInfo->SetMaxPage(UINT(nChosen));
            pPD->m_pd.nToPage = WORD(nChosen);
        }
    } else {
        pPD->m_pd.Flags |= PD_NOSELECTION;
        pPD->m_pd.Flags &= ~PD_SELECTION;
    }

    // The back run of double-sided business cards follows the front run's dialog.
    if (nKind == CDtpDocument::kindBusinessCard && m_bCardBothSides && m_nSide == 1)
        pInfo->m_bDirect = TRUE;
    // Cancelling the dialog also ends here, so the diary pages collected for this job are dropped
    // again.
    if (!DoPreparePrinting(pInfo)) {
        m_diaryJobPages.clear();
        return FALSE;
    }
    // Chosen tiles but every page asked for: every tile prints, in order.
    if (bTiled && nChosen > 0 && !pPD->PrintSelection() && !pPD->PrintRange()) {
        // Undoes the narrowing to the chosen count, now that the dialog's answer is known.
        pInfo->SetMaxPage(UINT(std::clamp(m_nTileCount, 1, kMaxSheets)));
        pPD->m_pd.nToPage = WORD(pInfo->GetMaxPage());
    }

    if (nKind == CDtpDocument::kindGreetingCard || nKind == CDtpDocument::kindInvitation) {
        CDevMode* pDevMode = pPD->GetDevMode();
        if (!pDevMode)
            return FALSE;
        const bool bTurnedLayout = pDoc->m_nLayoutVariant == 2 || pDoc->m_nLayoutVariant == 3;
        // Portrait results when both conditions agree: layout 2 or 3 printed double-sided, or
        // another layout printed in the ordinary way. Layout 2 without double-sided folding is
        // therefore landscape.
        const bool bPortrait = bTurnedLayout == bool(m_bFoldedDoubleSided);
        pDevMode->dmOrientation = bPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    }

    // A printer DC that the dialog already holds is used first; one is created only when there is
    // none.
    CPrinterDC* pDC = pPD->GetPrinterDC();
    if (!pDC)
        pDC = pPD->CreatePrinterDC();
    if (!pDC) {
        m_diaryJobPages.clear();
        return FALSE;
    }

    if (bTiled && m_bPartitionLabels) {
        // Six points at the printer's resolution.
        CString face;
        face.LoadString(IDS_PARTITION_FONT_FACE);
        m_fontPartition = std::make_unique<CFont>();
        // 600 dots per inch give 600 * 6 / 72 = 50 pixels. The minimum of 1 matters because a
        // height of 0 would make GDI choose its default size.
        const int nHeight = std::max(1, pDC->GetDeviceCaps(LOGPIXELSY) * 6 / 72);
        m_fontPartition->CreateFont(nHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, kChineseBig5Charset, 0, 0, 0, 0, face);
    }
    pInfo->m_nNumPreviewPages = 1;
    return TRUE;
}

void CDtpView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    CFolderView::OnEndPrinting(pDC, pInfo);
    // The list holds plain page pointers, so it must not outlive the job: a page could be deleted
    // before the next one.
    m_diaryJobPages.clear();
}

void CDtpView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView)
{
    CFolderView::OnEndPrintPreview(pDC, pInfo, point, pView);
    // Closing the preview ends its job too, so the page pointers are dropped here as well.
    m_diaryJobPages.clear();
}
