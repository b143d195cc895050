// The document's page list: lookup, inserting after a page, deleting, the comic book's cover
// part, and the three page commands with their enabling rules.
#include "document/CDtpDocument.h"

#include "settings/CurrentDocumentKind.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/DiaryNode.h"
#include "document/RebuildPageIndex.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinMessages.h"
#include "mainframe/CFolderFrame.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"
#include "view/CDtpView.h"
#include "view/CPageControlDlg.h"
#include "document/ViewHints.h"

#include <algorithm>

namespace {

constexpr UINT ID_PREV_PAGE = 32786;
constexpr UINT ID_NEXT_PAGE = 32787;
constexpr UINT ID_CHANGE_YEAR_MONTH = 32806;
constexpr UINT IDS_CANNOT_DELETE_FIRST_PAGE = 32906;
constexpr UINT IDS_DELETE_PAGE_PROMPT = 32909;

// Millimetres to page units, truncated.
int MmToUnits(double mm) { return int(mm * 1000.0 / 254.0); }

// Millimetres to page units, rounded half up.
int MmToUnitsRounded(double mm) { return int(mm * 1000.0 / 254.0 + 0.5); }

BOOL RebuildTabs(CDtpView* pView)
{
    // Without a view or a folder frame there are no tabs to rebuild and the answer is FALSE.
    // DeletePage passes this answer on as its own.
    if (!pView)
        return FALSE;
    CFolderFrame* pFrame = pView->GetFolderFrame();
    return pFrame ? pFrame->RebuildPageTabs() : FALSE;
}

// Whether the e-diary keeps pObj on a new page.
bool KeepOnDiaryPage(CDtpObj* pObj, BOOL bCopy)
{
    auto* pText = dynamic_cast<CDrawText*>(pObj);
    // A copied page keeps everything except plain texts, meaning those with calendar role 0 that
    // are not fixed in place.
    if (bCopy)
        return !(pText && pText->m_nCalendarRole == 0 && !pText->IsFixedInPlace());
    // A page that is not a copy keeps just its header: texts and images whose header role is not
    // 0. Other objects stay behind.
    if (pText)
        return pText->m_nHeaderRole != 0;
    if (auto* pImage = dynamic_cast<CDrawImage*>(pObj))
        return pImage->m_nHeaderRole != 0;
    return false;
}

// A page inserted after pNeighbour is printed wherever pNeighbour is.
void PrintAlsoPageAfter(CDtpView* pView, CDtpPage* pNeighbour, CDtpPage* pNew)
{
    if (!pView || !pNeighbour || !pNew || pNew == pNeighbour)
        return;
    auto& list = pView->m_lstDiaryPrintPages;
    // Only the first entry of the neighbour is followed. If the neighbour is not on the print
    // list, the new page is not added either.
    auto it = std::find(list.begin(), list.end(), pNeighbour);
    if (it != list.end())
        list.insert(it + 1, pNew);
}

} // namespace

CDtpPage* CDtpDocument::GetPage(int nIndex)
{
    // Negative indexes do occur: OnAddPageAtEnd asks for page -1 when the document is empty. Like
    // an index past the end, they give null, which callers must test.
    if (nIndex < 0)
        return nullptr;
    POSITION pos = m_pages.FindIndex(nIndex);
    return pos ? static_cast<CDtpPage*>(m_pages.GetAt(pos)) : nullptr;
}

int CDtpDocument::IndexOfPage(const CDtpPage* pPage) const
{
    int index = 0;
    // GetNext moves pos on but returns the page it stood on, so index still belongs to the page
    // being compared. Pages are matched by address; a page not in the list gives -1.
    for (POSITION pos = m_pages.GetHeadPosition(); pos; ++index) {
        if (m_pages.GetNext(pos) == pPage)
            return index;
    }
    return -1;
}

BOOL CDtpDocument::IsPlannerTemplate() const
{
    return g_nDocType == kindCalendar &&
           (m_strSubKindCode == QStringLiteral("RDMC_007") || m_strSubKindCode == QStringLiteral("RDMC_008"));
}

// The leading :: is needed: a plain RebuildPageIndex would find this member, which takes no
// argument, instead of the free function.
BOOL CDtpDocument::RebuildPageIndex() { return ::RebuildPageIndex(this); }

void CDtpDocument::RefreshPageControl()
{
    if (m_pPageControlDlg)
        m_pPageControlDlg->UpdateTree(0);
}

// ---- inserting and deleting ----------------------------------------------------------------------

void CDtpDocument::InsertPageAfter(CDtpPage* pPage, BOOL bCopy)
{
    // A null page makes this do nothing, so adding at the end of an empty document creates no
    // page.
    if (!pPage)
        return;
    int nWidth = pPage->m_nWidth, nHeight = pPage->m_nHeight;
    // Comic book pages take the size of one paper cell, rounded rather than truncated: 100 mm is
    // 393.7 units and becomes 394, where MmToUnits would give 393.
    if (m_nDocKind == kindComicBook) {
        nWidth = MmToUnitsRounded(m_paperStyle.m_fCellWidth);
        nHeight = MmToUnitsRounded(m_paperStyle.m_fCellHeight);
    }
    auto* pNew = new CDtpPage(nWidth, nHeight, 0, 0, FALSE);
    pNew->m_pDocument = this;
    pNew->m_wAttribute = pPage->m_wAttribute;

    CDtpView* pView = GetFirstDtpView();
    // Objects come from the page shown in the view, while size and attribute come from pPage. The
    // two differ when a page is added at the end while an earlier one is on screen.
    if (CDtpPage* pShown = pView ? pView->GetCurrentPage() : nullptr) {
        for (POSITION pos = pShown->m_objects.GetHeadPosition(); pos;) {
            auto* pObj = static_cast<CDtpObj*>(pShown->m_objects.GetNext(pos));
            const bool keep = m_nDocKind == kindEDiary ? KeepOnDiaryPage(pObj, bCopy) : bool(bCopy);
            if (keep)
                pObj->Clone(pNew);
        }
        // Planner texts of copied calendar texts would be emptied here; texts carry none yet.
        if (m_nDocKind == kindGifBanner && bCopy)
            pNew->m_fFrameDelay = pShown->m_fFrameDelay;
        if (m_nDocKind == kindEDiary)
            pNew->m_bDiaryPage = pShown->m_bDiaryPage;
    }

    // A page that is not in the list cannot serve as a position, so the new page then goes to the
    // end. From here on the list holds the new page.
    POSITION pos = m_pages.Find(pPage);
    if (pos)
        m_pages.InsertAfter(pos, pNew);
    else
        m_pages.AddTail(pNew);
    SetModifiedFlag(TRUE);

    const int nNew = IndexOfPage(pNew);
    const int nCount = GetPageCount();
    if (!pView || nCount < 2)
        return;
    // A new last page is shown directly. Otherwise the view moves one page on, which is the new
    // page if pPage was the shown one: showing index 1 of 3 pages and inserting after it gives
    // index 2 of 4.
    if (nNew == nCount - 1)
        pView->m_nCurPage = nCount - 1;
    else
        pView->m_nCurPage = pView->m_nCurPage + 1;
    RebuildTabs(pView);
    pView->m_selection.RemoveAll();
    UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
    if (IsPlannerTemplate()) {
        // SendMessage returns only after the command has been handled, so the flag has to be set
        // before it for the handler to see it.
        m_bCalendarPageAdded = TRUE;
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->SendMessage(WM_COMMAND, ID_CHANGE_YEAR_MONTH);
    }
}

// Needs a view and a page from the list; without them it answers FALSE and changes nothing. FALSE
// can also come from RebuildTabs at the end, when the page is already gone, so it does not prove
// that the page still exists.
BOOL CDtpDocument::DeletePage(CDtpPage* pPage)
{
    POSITION pos = pPage ? m_pages.Find(pPage) : nullptr;
    CDtpView* pView = GetFirstDtpView();
    if (!pos || !pView)
        return FALSE;
    // Position and wasLast are taken while the page is still in the list; the view step below
    // depends on both.
    const int nIndex = IndexOfPage(pPage);
    const bool wasLast = nIndex == GetPageCount() - 1;

    // The print list holds plain pointers, so each entry for this page has to go before the page
    // is deleted.
    auto& printed = pView->m_lstDiaryPrintPages;
    printed.erase(std::remove(printed.begin(), printed.end(), pPage), printed.end());
    // The selection may hold objects of the page; they go with it.
    pView->m_selection.RemoveAll();
    // Calendar changes kept for undo no longer restore a page that is gone.
    ReleaseCalendarChanges(false, pPage);
    pPage->RemoveAllObjects();
    m_pages.RemoveAt(pos);
    delete pPage;
    SetModifiedFlag(TRUE);

    // The view steps to the neighbour with its page commands; a view without them is moved here.
    const int nCount = GetPageCount();
    // Deleting a page other than the last sets the view one before it and then steps forward. With
    // index 2 of 5 removed, the view goes to 1 and then to 2, which is now the former page 3.
    // After the last page it steps back instead.
    UINT nCommand = ID_NEXT_PAGE;
    if (wasLast)
        nCommand = ID_PREV_PAGE;
    else
        pView->m_nCurPage = nIndex - 1;
    if (!pView->OnCmdMsg(nCommand, CN_COMMAND, nullptr, nullptr)) {
        const int nStep = nCommand == ID_NEXT_PAGE ? 1 : -1;
        // The inner max keeps the clamp range valid when the only page was deleted: nCount is 0
        // and the upper bound becomes 0 instead of -1.
        pView->m_nCurPage = std::clamp(pView->m_nCurPage + nStep, 0, std::max(nCount - 1, 0));
        UpdateAllViews(nullptr, VIEWHINT_LAYOUT);
    }
    return RebuildTabs(pView);
}

void CDtpDocument::AppendPageAsCopy()
{
    // m_bCopyPage is borrowed for one call and put back afterwards. GIF banners get FALSE, so
    // their appended page starts without the shown page's objects.
    const BOOL bSaved = m_bCopyPage;
    m_bCopyPage = m_nDocKind != kindGifBanner;
    OnAddPageAtEnd();
    m_bCopyPage = bSaved;
}

// ---- the comic book's cover part -----------------------------------------------------------------

void CDtpDocument::AddCoverPage()
{
    // Cover pages stand at the front of the list, so the last one has index m_nCoverPages - 1.
    // With no cover, or an empty one, nothing is added; callers cannot assume that the count went
    // up.
    CDtpPage* pModel = GetPage(m_nCoverPages - 1);
    if (!pModel || pModel->m_objects.IsEmpty())
        return;
    CDtpObj* pSource = nullptr;
    for (POSITION pos = pModel->m_objects.GetHeadPosition(); pos && !pSource;) {
        auto* pObj = static_cast<CDtpObj*>(pModel->m_objects.GetNext(pos));
        if (pObj->IsEmptyPlaceholder())
            pSource = pObj;
    }
    // The first empty placeholder is the preferred pattern for the cells; a cover without one
    // lends its last object.
    if (!pSource)
        pSource = static_cast<CDtpObj*>(pModel->m_objects.GetTail());

    auto* pNew = new CDtpPage(pModel->m_nWidth, pModel->m_nHeight, 0, 0, FALSE);
    pNew->m_nCover = 1;
    pNew->m_pDocument = this;
    const CPaperStyle& s = m_paperStyle;
    const int nColumns = s.GetColumnCount();
    // Caps the clones at 4096, whatever cell count the paper style yields.
    const int nCells = int(std::min<long long>(s.GetCellCount(), 4096));
    for (int i = 0; i < nCells; ++i) {
        CDtpObj* pClone = pSource->Clone(pNew);
        if (!pClone)
            continue;
        // Cells fill row by row. With 3 columns, cell 4 has column 4 % 3 = 1 and row 4 / 3 = 1, so
        // it is the middle cell of the second row. The column count must not be 0 when there are
        // cells.
        const double left = (s.m_fColumnGap + s.m_fCellWidth) * (i % nColumns) + s.m_fLeftMargin;
        const double top = (s.m_fRowGap + s.m_fCellHeight) * (i / nColumns) + s.m_fTopMargin;
        // Each edge is converted from its own millimetre position, so truncation does not add up
        // across the sheet. A 50 mm cell at 10 mm runs from 39 to 236, which is 197 units,
        // although 50 mm alone truncates to 196.
        pClone->MoveTo(CRect(MmToUnits(left), MmToUnits(top), MmToUnits(left + s.m_fCellWidth),
                             MmToUnits(top + s.m_fCellHeight)),
                       nullptr, 0);
    }
    // Inserting right after the model keeps the covers together at the front, which the index
    // arithmetic with m_nCoverPages relies on.
    m_pages.InsertAfter(m_pages.Find(pModel), pNew);
    ++m_nCoverPages;
}

void CDtpDocument::DropSurplusCoverPage()
{
    const int n = GetPageCount();
    const int k = m_nCoverPages;
    if (n - k == 1)
        return;
    const long long c = m_paperStyle.GetCellCount();
    // Counts the inner pages as if one had already gone, because OnDeletePage calls this before
    // deleting. With 12 pages, 2 of them covers, and 9 cells, inner is 9 and needed is (9 + 8) / 9
    // = 1, so the second cover goes.
    const long long inner = n - k - 1;
    const long long needed = inner > 0 ? (inner + c - 1) / c : 0;
    CDtpPage* pLastCover = GetPage(k - 1);
    if (needed > 0 && needed < k && pLastCover && pLastCover->m_nCover == 1) {
        --m_nCoverPages;
        DeletePage(pLastCover);
    }
}

void CDtpDocument::SyncCoverPages()
{
    const long long inner = GetPageCount() - m_nCoverPages;
    const long long c = m_paperStyle.GetCellCount();
    // Division rounded up, here over all the inner pages: 20 pages on 9 cells need (20 + 8) / 9 =
    // 3 covers.
    const long long needed = inner > 0 ? (inner + c - 1) / c : 0;
    if (m_nCoverPages < needed) {
        // The loop counts for itself and not by m_nCoverPages, so it ends even if AddCoverPage
        // finds no usable model and adds nothing.
        for (long long i = m_nCoverPages; i < needed; ++i)
            AddCoverPage();
    } else {
        for (long long i = needed; i < m_nCoverPages;) {
            // DropSurplusCoverPage may decline, and i never advances in this loop. An unchanged
            // count therefore has to end it.
            const int before = m_nCoverPages;
            DropSurplusCoverPage();
            if (m_nCoverPages == before)
                break;
        }
    }
    if (CDtpView* pView = GetFirstDtpView()) {
        pView->m_nCurPage = 0;
        RebuildTabs(pView);
    }
}

// ---- the page commands ---------------------------------------------------------------------------

void CDtpDocument::OnAddPageAtEnd()
{
    CDtpView* pView = GetFirstDtpView();
    // This is -1 for an empty document. The later tests against nOldLast + 1 tell whether a page
    // was really added before the last page is used as the new one.
    const int nOldLast = GetPageCount() - 1;
    CDtpPage* pLast = GetPage(nOldLast);
    if (m_nDocKind == kindBusinessCard || m_nDocKind == kindCard3D || m_nDocKind == 27) {
        InsertPageAfter(pLast, m_bCopyPage);
    } else if (m_nDocKind == kindEDiary) {
        DiaryNode header;
        if (pLast)
            pLast->CopyDiaryHeaderTo(&header);
        InsertPageAfter(pLast, m_bCopyPage);
        if (pLast && GetPageCount() > nOldLast + 1)
            GetPage(GetPageCount() - 1)->ApplyDiaryHeader(&header);
    } else if (m_nDocKind == kindComicBook) {
        const int n = GetPageCount();
        // The right side is the number of inner pages including the one about to come. With 9
        // cells, 1 cover and 10 pages it is 10, more than the 9 cells available, so a cover is
        // added first.
        if (m_paperStyle.GetCellCount() * m_nCoverPages < n - m_nCoverPages + 1) {
            AddCoverPage();
            RebuildTabs(pView);
        }
        // The last page is looked up afresh, since a new cover has changed the page count. Comic
        // book pages are never filled from the shown page.
        InsertPageAfter(GetPage(GetPageCount() - 1), FALSE);
    } else {
        InsertPageAfter(pLast, m_bCopyPage);
    }
    RebuildPageIndex();
    if (GetPageCount() > nOldLast + 1 && (m_nDocKind == kindEDiary || IsPlannerTemplate()))
        PrintAlsoPageAfter(pView, pLast, GetPage(GetPageCount() - 1));
}

void CDtpDocument::OnInsertPageAfter()
{
    CDtpView* pView = GetFirstDtpView();
    CDtpPage* pCurrent = pView ? pView->GetCurrentPage() : nullptr;
    if (!pCurrent)
        return;
    if (m_nDocKind == kindComicBook) {
        const int n = GetPageCount();
        if (m_paperStyle.GetCellCount() * m_nCoverPages < n - m_nCoverPages + 1) {
            const int before = GetPageCount();
            AddCoverPage();
            // The cover goes in before the shown page: keep showing it.
            if (GetPageCount() > before)
                pView->m_nCurPage = IndexOfPage(pCurrent);
            RebuildTabs(pView);
        }
        InsertPageAfter(pCurrent, FALSE);
    } else {
        InsertPageAfter(pCurrent, m_bCopyPage);
    }
    RebuildPageIndex();
    // The new page stands directly after pCurrent, whose index may have moved if a cover was
    // added; hence the new lookup.
    if (m_nDocKind == kindEDiary || IsPlannerTemplate())
        PrintAlsoPageAfter(pView, pCurrent, GetPage(IndexOfPage(pCurrent) + 1));
}

void CDtpDocument::OnDeletePage()
{
    CDtpView* pView = GetFirstDtpView();
    CDtpPage* pCurrent = pView ? pView->GetCurrentPage() : nullptr;
    if (pCurrent) {
        if (pCurrent->IsDiaryEntryStart()) {
            AfxMessageBox(IDS_CANNOT_DELETE_FIRST_PAGE, MB_OK | MB_ICONEXCLAMATION);
        } else if (AfxMessageBox(IDS_DELETE_PAGE_PROMPT, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Must run before the deletion, as it already allows for one page leaving. Without
            // covers its needed < k test cannot hold, so it removes nothing.
            DropSurplusCoverPage();
            DeletePage(pCurrent);
        }
    }
    RebuildPageIndex();
}

// ---- enabling rules -------------------------------------------------------------------------------

void CDtpDocument::OnUpdateAddPageAtEnd(CCmdUI* pCmdUI)
{
    const int n = GetPageCount();
    const int g = g_nDocType;
    BOOL bEnable = FALSE;
    if ((g == kindEDiary || IsPlannerTemplate()) && n >= 1)
        bEnable = TRUE;
    else if ((g == kindBusinessCard || m_nDocKind == kindCard3D || m_nDocKind == 27) && n < 2)
        bEnable = TRUE;
    else if (g == kindComicBook || g == 19 || g == 24)
        bEnable = TRUE;
    else if (g == 25 && n < 2)
        bEnable = TRUE;
    pCmdUI->Enable(bEnable);
}

void CDtpDocument::OnUpdateInsertPageAfter(CCmdUI* pCmdUI)
{
    const int n = GetPageCount();
    const int k = m_nDocKind;
    BOOL bEnable = FALSE;
    if ((k == kindEDiary || IsPlannerTemplate() || k == 19 || k == 24) && n >= 1) {
        bEnable = TRUE;
    } else if (k == kindComicBook) {
        CDtpView* pView = GetFirstDtpView();
        CDtpPage* pCurrent = pView ? pView->GetCurrentPage() : nullptr;
        // New pages may follow inner pages only; while a cover is shown the command is off.
        // OnUpdateDeletePage applies the same rule.
        bEnable = pCurrent && pCurrent->m_nCover != 1;
    }
    pCmdUI->Enable(bEnable);
}

void CDtpDocument::OnUpdateDeletePage(CCmdUI* pCmdUI)
{
    const int n = GetPageCount();
    const int k = m_nDocKind;
    BOOL bEnable = FALSE;
    // The page count must be above 1 here and in the next branch, so the command cannot remove the
    // only page of these documents.
    if ((k == kindEDiary || IsPlannerTemplate()) && n > 1) {
        bEnable = TRUE;
    } else if ((k == kindBusinessCard || k == 19 || k == kindCard3D || k == 24 || k == 25) && n > 1) {
        bEnable = TRUE;
    } else if (k == kindComicBook) {
        CDtpView* pView = GetFirstDtpView();
        CDtpPage* pCurrent = pView ? pView->GetCurrentPage() : nullptr;
        bEnable = pCurrent && pCurrent->m_nCover != 1;
    }
    pCmdUI->Enable(bEnable);
}
