// The document's commands that change its layout (paper style, document size, copy-page
// setting, page-control panel, timetable, calendar refresh) and the update handlers of every
// command in its message map.
#include "document/CDtpDocument.h"

#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "document/CDtpPage.h"
#include "document/CSetPageSize.h"
#include "framework/docview/CWinApp.h"
#include "framework/profile/ProfileFile.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CGifSetPageSize.h"
#include "view/CDtpView.h"
#include "view/CPageControlDlg.h"
#include "document/ViewHints.h"
#include "document/MainFrameMessages.h"

#include <algorithm>

namespace {

// These values are compared with m_nDocKind beside the kind enumerators. kKindPhotoStoryBook is
// also a case label, so its value must differ from the other labels in the switches below or they
// will not compile.
constexpr int kKindPhotoStoryBook = 18;
constexpr int kKindSmallCard = 20;

// Millimetres to page units, rounded half up.
int MmToUnits(double mm) { return int(mm * 1000.0 / 254.0 + 0.5); }

// Resizes a page and scales its objects from the old size.
void ResizePage(CDtpPage* pPage, int nWidth, int nHeight)
{
    // The old size has to be read before the members are overwritten, because RescaleObjects needs
    // both sizes to scale the objects.
    const int nOldWidth = pPage->m_nWidth, nOldHeight = pPage->m_nHeight;
    pPage->m_nWidth = nWidth;
    pPage->m_nHeight = nHeight;
    pPage->UpdateCenter();
    pPage->RescaleObjects(nOldWidth, nOldHeight, nWidth, nHeight);
}

} // namespace

// ---- paper style -----------------------------------------------------------------------------------

int CDtpDocument::PaperStyleFamily() const
{
    // A kind without a case of its own, such as the comic book, falls back to the plain sticker
    // category. Stickers are split by m_nKindOption, where 1 selects the option category.
    switch (m_nDocKind) {
    case kindBusinessCard: return CPaperStyle::categoryBusinessCard;
    case kindSticker:
        return m_nKindOption == 1 ? CPaperStyle::categoryStickerOption : CPaperStyle::categorySticker;
    case kindCdLabel: return CPaperStyle::categoryCdLabel;
    case kindPhotoSticker: return CPaperStyle::categoryPhotoSticker;
    case kindBookmark: return CPaperStyle::categoryBookmark;
    case kindCartoonFigure: return CPaperStyle::categoryCartoonFigure;
    case kKindPhotoStoryBook: return CPaperStyle::categoryPhotoStoryBook;
    case kindGifBanner: return CPaperStyle::categoryGifBanner;
    default: return CPaperStyle::categorySticker;
    }
}

BOOL CDtpDocument::TakesPaperStyle() const
{
    return IsSheetKind() || m_nDocKind == kindBusinessCard || m_nDocKind == kindGifBanner;
}

// Works in a fixed order: the document's page size and margins, then the size of every page that
// follows the style, then the page count, then the sticker pictures, and last the panel, index and
// views. Without a view the document's own page size and margins stay as they were, but the pages
// are still resized.
void CDtpDocument::ApplyPaperStyle()
{
    m_bPaperStyleInUse = TRUE;
    const CPaperStyle& s = m_paperStyle;
    CDtpView* pView = GetFirstDtpView();
    if (pView) {
        switch (m_nDocKind) {
        case kindCdLabel: {
            // The cell height is the disc's diameter and makes the page square, while the cell
            // width goes to CreateCdLabelCircles as the second measure. A height of 120 mm gives
            // 472.44, so the page becomes 472 by 472 units.
            const int nDisc = MmToUnits(s.m_fCellHeight);
            m_nPageWidth = m_nPageHeight = nDisc;
            CreateCdLabelCircles(nDisc, MmToUnits(s.m_fCellWidth));
            break;
        }
        case kindBusinessCard:
        case kindBookmark:
        case kindCartoonFigure:
        case kKindPhotoStoryBook:
        case kindGifBanner:
            m_nPageWidth = MmToUnits(s.m_fCellWidth);
            m_nPageHeight = MmToUnits(s.m_fCellHeight);
            break;
        default:
            // Option 1 makes the page one cell. Other stickers, and the kinds without a case, take
            // the whole paper: 210 by 297 mm becomes 827 by 1169 units.
            if (m_nDocKind == kindSticker && m_nKindOption == 1) {
                m_nPageWidth = MmToUnits(s.m_fCellWidth);
                m_nPageHeight = MmToUnits(s.m_fCellHeight);
            } else {
                m_nPageWidth = MmToUnits(s.m_fPaperWidth);
                m_nPageHeight = MmToUnits(s.m_fPaperHeight);
            }
            break;
        }
        // The margins are cleared before GetPrintableSize is called below, as in OnDocumentSize.
        m_nMarginX = m_nMarginY = 0;
    }

    if (m_nDocKind == kindComicBook)
        SyncCoverPages();

    // The two book kinds size their pages straight from the style's cell and never use the
    // printable size. All other kinds give every page the same printable size.
    const bool bookKind = m_nDocKind == kindComicBook || m_nDocKind == kKindPhotoStoryBook;
    const CSize printable = bookKind ? CSize() : GetPrintableSize(FALSE);
    for (POSITION pos = m_pages.GetHeadPosition(); pos;) {
        auto* pPage = static_cast<CDtpPage*>(m_pages.GetNext(pos));
        if (!bookKind)
            ResizePage(pPage, printable.cx, printable.cy);
        else if (pPage->m_nCover != 1)
            ResizePage(pPage, MmToUnits(s.m_fCellWidth), MmToUnits(s.m_fCellHeight));
        // Cover pages keep their size; their sticker pictures are laid out by the view.
    }

    if (m_nDocKind == kKindPhotoStoryBook) {
        // The photo story book holds one page per cell of the style, so its page count is brought
        // to the cell count by adding or deleting at the end. With 10 pages and 8 cells, the last
        // two pages go. An empty document stays empty, since there is no last page to insert
        // after.
        const long long nWanted = s.GetCellCount();
        while (GetPageCount() < nWanted && GetPageCount() > 0) {
            // The count is compared before and after the insertion, because a call that adds no
            // page would otherwise keep this loop running forever.
            const int before = GetPageCount();
            InsertPageAfter(GetPage(before - 1), FALSE);
            if (GetPageCount() == before)
                break;
        }
        // A refused deletion ends the loop while there are still too many pages, since the same
        // last page would only be tried again.
        while (GetPageCount() > nWanted) {
            if (!DeletePage(GetPage(GetPageCount() - 1)) && GetPageCount() > nWanted)
                break;
        }
    }

    // The sticker pictures follow the new cell grid: the sheet of the small cards and of the
    // stickers that do not repeat one page, the layout pages of the two book kinds.
    if (pView) {
        if (m_nDocKind == kKindSmallCard || (m_nDocKind == kindSticker && m_nKindOption != 1))
            pView->LayoutStickerImages();
        else if (bookKind)
            for (int i = 0; i < GetPageCount(); ++i)
                pView->LayoutPageStickerImages(GetPage(i));
    }

    // The panel and the index are refreshed only now, when the page count is final.
    RefreshPageControl();
    RebuildPageIndex();
    UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
}

void CDtpDocument::OnUpdatePaperStyle(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetPageCount() > 0 && (IsSheetKind() || g_nDocType == kindBusinessCard));
}

// ---- document size ---------------------------------------------------------------------------------

void CDtpDocument::OnDocumentSize()
{
    // The GIF banner is sized in page units and all its pages change together. The other branch
    // works in millimetres and resizes the first page only. The view may be null in both.
    CDtpView* pView = GetFirstDtpView();
    if (g_nDocType == kindGifBanner) {
        CGifSetPageSize dlg(nullptr);
        if (CDtpPage* pFirst = GetPage(0)) {
            // A negative size is raised to 0 before the cast, as -1 would turn into a huge
            // unsigned number.
            dlg.m_nWidth = UINT(std::max(0, pFirst->m_nWidth));
            dlg.m_nHeight = UINT(std::max(0, pFirst->m_nHeight));
        }
        if (dlg.DoModal() == IDOK) {
            m_nPageWidth = int(dlg.m_nWidth);
            m_nPageHeight = int(dlg.m_nHeight);
            m_nMarginX = m_nMarginY = 0;
            const CSize size = GetPrintableSize(FALSE);
            // The view's flag is saved so that each page can be resized with notification off and
            // the earlier value put back afterwards. A flag that was already off therefore stays
            // off.
            const BOOL bNotify = pView ? pView->m_bNotifyChanges : TRUE;
            for (POSITION pos = m_pages.GetHeadPosition(); pos;) {
                auto* pPage = static_cast<CDtpPage*>(m_pages.GetNext(pos));
                if (pView)
                    pView->m_bNotifyChanges = FALSE;
                ResizePage(pPage, size.cx, size.cy);
                if (pView)
                    pView->m_bNotifyChanges = bNotify;
                pPage->SetBitmap(nullptr);
            }
            UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
            if (pView)
                pView->UpdateScrollSizes();
            // SendMessage returns only after the main window has handled the rebuild, so the pages
            // must have their new size by this point.
            if (CWnd* pMain = AfxGetMainWnd())
                pMain->SendMessage(WM_GIFFRAMES_REBUILD);
        }
    } else {
        CSetPageSize dlg(nullptr);
        // The dialog starts from the document's stored values, and these are written back only on
        // OK, so Cancel keeps them.
        dlg.m_nOrientation = m_nSizeDlgOrientation;
        dlg.m_nWidth = m_nPageWidthMm;
        dlg.m_nHeight = m_nPageHeightMm;
        dlg.m_nSheetsAcross = m_nSheetsAcross;
        dlg.m_nSheetsDown = m_nSheetsDown;
        dlg.m_pView = pView;
        if (dlg.DoModal() == IDOK) {
            m_nSizeDlgOrientation = dlg.m_nOrientation;
            m_nPageWidthMm = dlg.m_nWidth;
            m_nPageHeightMm = dlg.m_nHeight;
            m_nSheetsAcross = dlg.m_nSheetsAcross;
            m_nSheetsDown = dlg.m_nSheetsDown;
            m_nLayoutVariant = dlg.m_nOrientation == 1 ? 1 : 0;
            // This is the same scale as MmToUnits, hundredths of an inch: 100 mm gives 393.7 and
            // is rounded to 394.
            if (CDtpPage* pFirst = GetPage(0))
                ResizePage(pFirst, int(dlg.m_nWidth * 100 / 25.4 + 0.5), int(dlg.m_nHeight * 100 / 25.4 + 0.5));
        }
    }
    // Both branches end here, after Cancel too.
    UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
}

void CDtpDocument::OnUpdateDocumentSize(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nDocKind == kindBanner || m_nDocKind == kindGifBanner);
}

// ---- copy-page setting -----------------------------------------------------------------------------

void CDtpDocument::OnToggleCopyPage()
{
    // The setting changes in memory first, and it is written to the user's ini file only when a
    // path for that file is known.
    m_bCopyPage = !m_bCopyPage;
    if (!g_strUserIni.isEmpty())
        WritePrivateProfileStringW(QString(g_strExeName), QStringLiteral("CopyPage"),
                                   m_bCopyPage ? QStringLiteral("1") : QStringLiteral("0"), g_strUserIni);
}

void CDtpDocument::OnUpdateToggleCopyPage(CCmdUI* pCmdUI)
{
    // The comic book always shows the command unchecked and disabled. For other kinds the check
    // mark follows m_bCopyPage even while the command is disabled.
    const int n = GetPageCount();
    const int g = g_nDocType;
    if (g == kindComicBook) {
        pCmdUI->SetCheck(0);
        pCmdUI->Enable(FALSE);
        return;
    }
    pCmdUI->SetCheck(m_bCopyPage ? 1 : 0);
    BOOL bEnable = FALSE;
    // These kinds need at least one page. Kind 25 is also enabled below two pages, so it accepts
    // an empty document.
    if ((g == kindEDiary || IsPlannerTemplate() || g == kindBusinessCard || g == 19 || g == 24) && n > 0)
        bEnable = TRUE;
    else if (g == 25 && n < 2)
        bEnable = TRUE;
    pCmdUI->Enable(bEnable);
}

// ---- page-control panel ----------------------------------------------------------------------------

void CDtpDocument::OnPageControl()
{
    // The panel's window is made on first use, then shown when hidden and hidden when shown.
    if (!m_pPageControlDlg)
        return;
    // Create runs only while the panel has no window, and if it fails the command ends without
    // showing anything.
    if (!m_pPageControlDlg->GetSafeHwnd() && !m_pPageControlDlg->Create())
        return;
    m_pPageControlDlg->ShowWindow(m_pPageControlDlg->IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

// Besides setting the menu state, this handler hides an open panel once the document has no first
// page or is a GIF banner, so the panel does not outlast the state it belongs to.
void CDtpDocument::OnUpdatePageControl(CCmdUI* pCmdUI)
{
    // Both the dialog object and its window may be absent, so this test guards the window calls
    // below.
    const bool bWindow = m_pPageControlDlg && m_pPageControlDlg->GetSafeHwnd();
    if (GetPage(0) && g_nDocType != kindGifBanner) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(bWindow && m_pPageControlDlg->IsWindowVisible() ? 1 : 0);
        return;
    }
    if (bWindow)
        m_pPageControlDlg->ShowWindow(SW_HIDE);
    pCmdUI->SetCheck(0);
    pCmdUI->Enable(FALSE);
}

// ---- timetable and calendar ------------------------------------------------------------------------

void CDtpDocument::OnSetTimetable()
{
    // The command checks the kind itself and does not rely on its update handler having disabled
    // it.
    if (m_nDocKind != kindTimetable)
        return;
    // The timetable of the page is edited in its dialog (one is made when the page has none).
    if (CDtpView* pView = GetFirstDtpView())
        pView->OpenTimetable();
}

void CDtpDocument::OnUpdateSetTimetable(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetPageCount() > 0 && g_nDocType == kindTimetable);
}

void CDtpDocument::OnUpdateChangeYearMonth(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetPageCount() > 0 && g_nDocType == kindCalendar);
}

// The year-and-month change offering the current date. The all-pages request that comes with
// it (after a template was applied) ends with it, so a cancelled dialog leaves no request behind
// for a later change from the menu.
void CDtpDocument::OnRefreshCalendar()
{
    // ChangeYearMonth takes no argument, so the offer reaches it through this member. It must be
    // set before the call and cleared after it, or a later change from the menu would still find
    // it TRUE.
    m_bOfferCurrentDate = TRUE;
    ChangeYearMonth();
    m_bOfferCurrentDate = FALSE;
    m_bCalendarTemplateApplied = FALSE;
}

// Enabled for every kind, even without pages.
void CDtpDocument::OnUpdateRefreshCalendar(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// ---- commands of other parts of the program --------------------------------------------------------

void CDtpDocument::OnUpdateFileClose(CCmdUI* pCmdUI) { pCmdUI->Enable(GetPageCount() > 0); }

void CDtpDocument::OnUpdateNameList(CCmdUI* pCmdUI)
{
    // Depends on the kind alone, so the command is available in an empty document, unlike the
    // diary list below, which also needs a page.
    pCmdUI->Enable(m_nDocKind == kindGreetingCard || m_nDocKind == kindBusinessCard ||
                   m_nDocKind == kindInvitation);
}

void CDtpDocument::OnUpdateNewDiary(CCmdUI* pCmdUI) { pCmdUI->Enable(g_nDocType == kindEDiary); }

void CDtpDocument::OnUpdateDiaryList(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nDocKind == kindEDiary && GetPageCount() > 0);
}

void CDtpDocument::OnUpdateBookExport(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nDocKind == 24); }
