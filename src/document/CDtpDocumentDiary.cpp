// The e-diary commands of the document: a new entry, an entry's properties, the entry list and
// the password; and the entry chooser before an export.
#include "document/CDtpDocument.h"

#include "document/CDiaryIndexDlg.h"
#include "document/CDiaryPropertyDlg.h"
#include "document/CDlgExport.h"
#include "document/CDlgPassword.h"
#include "document/CDtpPage.h"
#include "document/DiaryDialogRunner.h"
#include "document/DiaryNode.h"
#include "document/ViewHints.h"
#include "framework/cursor/CWaitCursor.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/docview/CWinApp.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"

#include <algorithm>

namespace {

constexpr UINT IDS_PASSWORD_MISMATCH = 32886;
constexpr UINT IDS_OLD_PASSWORD_WRONG = 32887;

// A header text without a place on the page gets one at the top: the date on the left, the
// title beside it (a page without a header has nothing to take them from).
void PlaceHeaderText(CDrawText* pText, const CDtpPage* pPage, bool bTitle)
{
    // A text that already has a place keeps it, so this only fills in what the record lacks.
    if (!pText || !pPage || !pText->m_position.IsRectEmpty())
        return;
    const int nWidth = pPage->m_nWidth;
    // On a page of 800 by 1000 the top is 25 and the height 50; the date then runs from 40 to 240
    // and the title from 320 to 760. The lower limits 10 and 30 take over on small pages.
    const int nTop = std::max(pPage->m_nHeight / 40, 10);
    const int nHeight = std::max(pPage->m_nHeight / 20, 30);
    if (bTitle)
        pText->m_position = CRect(nWidth * 2 / 5, nTop, nWidth * 19 / 20, nTop + nHeight);
    else
        pText->m_position = CRect(nWidth / 20, nTop, nWidth * 3 / 10, nTop + nHeight);
    // A zero height would leave the size to the font mapper. A negative one asks for a character
    // height, not a cell height.
    if (pText->m_logFont.lfHeight == 0)
        pText->m_logFont.lfHeight = -14;
}

// The icons of a header made on a page without one have no place yet: a square of the header
// texts' height after the date and after the title.
void PlaceHeaderIcons(CDtpPage* pPage)
{
    if (!pPage || !pPage->m_pHeaderText1 || !pPage->m_pHeaderText2)
        return;
    const CRect& date = pPage->m_pHeaderText1->m_position;
    const CRect& title = pPage->m_pHeaderText2->m_position;
    auto place = [](CDrawImage* pImage, const CRect& after) {
        if (!pImage || !pImage->m_position.IsRectEmpty())
            return;
        // The icon starts at the text's right edge: a date at 40 to 240 across and 25 to 75 down
        // gives an icon at 240 to 290 across and 25 to 75 down.
        const int side = after.Height();
        pImage->m_position = CRect(after.right, after.top, after.right + side, after.top + side);
    };
    // The numbers run crosswise here: picture 2 belongs to text 1, the date, and picture 1 to text
    // 2, the title.
    place(pPage->m_pHeaderPicture2, date);
    place(pPage->m_pHeaderPicture1, title);
}

} // namespace

// The record is copied, so the caller keeps its own. The returned node belongs to the index, and
// null means that no entry was made.
DiaryNode* CDtpDocument::AppendDiaryEntry(const DiaryNode& record)
{
    CDtpPage* pLast = GetPage(GetPageCount() - 1);
    if (!pLast)
        return nullptr;
    const int nBefore = GetPageCount();
    InsertPageAfter(pLast, m_bCopyPage);
    // The page count shows whether the insertion worked. Only then is the last page taken as the
    // new one, and the node is allocated after this check so that an early return leaves nothing
    // behind.
    if (GetPageCount() != nBefore + 1)
        return nullptr;
    CDtpPage* pPage = GetPage(GetPageCount() - 1);
    auto* pNode = new DiaryNode;
    pNode->CopyFrom(&record);
    PlaceHeaderText(pNode->m_pDateText, pPage, false);
    PlaceHeaderText(pNode->m_pTitleText, pPage, true);
    // Set after CopyFrom, so that the entry refers to its own new page whatever the source record
    // held.
    pNode->m_pFirstPage = pPage;
    pNode->m_nPageCount = 1;
    pPage->SetDiaryEntryStart(TRUE);
    // Read before the header is applied, because the second pass below depends on the state the
    // page was inserted in.
    const bool bNewHeader = !pPage->m_bDiaryPage;
    pPage->ApplyDiaryHeader(pNode);
    if (bNewHeader && pPage->m_pHeaderText1 && pPage->m_pHeaderText2 && pNode->m_pDateText && pNode->m_pTitleText) {
        // The new icons had no places while the header was laid out: back to the record's
        // places, the icons placed, and the header laid out again.
        pPage->m_pHeaderText1->m_position = pNode->m_pDateText->m_position;
        pPage->m_pHeaderText2->m_position = pNode->m_pTitleText->m_position;
        PlaceHeaderIcons(pPage);
        // The title on the page gets an alignment that differs from the record's, so the next call
        // finds a difference to apply. Left becomes right; right or centred becomes left.
        pPage->m_pHeaderText2->m_nAlign = pNode->m_pTitleText->m_nAlign == TEXT_HALIGN_LEFT ? TEXT_HALIGN_RIGHT
                                                                                            : TEXT_HALIGN_LEFT;
        pPage->ApplyDiaryHeader(pNode);
    }
    // The page was added at the end of the document, so the record goes to the end of the index as
    // well.
    m_diaryIndex.push_back(pNode);
    return pNode;
}

void CDtpDocument::ApplyDiaryEntry(DiaryNode* pNode)
{
    if (!pNode)
        return;
    const int nFirst = IndexOfPage(pNode->m_pFirstPage);
    if (nFirst < 0)
        return;
    // The entry's pages are taken to be consecutive: first page 4 with a count of 3 means pages 4,
    // 5 and 6.
    for (int i = 0; i < pNode->m_nPageCount; ++i) {
        if (CDtpPage* pPage = GetPage(nFirst + i))
            pPage->ApplyDiaryHeader(pNode);
    }
}

void CDtpDocument::OnNewDiary()
{
    CDiaryPropertyDlg dlg(AfxGetMainWnd());
    dlg.m_bNewEntry = TRUE;
    CDtpView* pView = GetFirstDtpView();
    if (pView) {
        // The new entry starts with the look of the page on show; just the strings of its date and
        // title are emptied below.
        if (CDtpPage* pPage = pView->GetCurrentPage())
            pPage->CopyDiaryHeaderTo(&dlg.m_record);
        if (dlg.m_record.m_pDateText)
            dlg.m_record.m_pDateText->m_strText.clear();
        if (dlg.m_record.m_pTitleText)
            dlg.m_record.m_pTitleText->m_strText.clear();
    }
    // Nothing in the document has changed up to here, so Cancel needs no undoing.
    if (RunDiaryDialog(dlg) != IDOK)
        return;
    DiaryNode* pNode = AppendDiaryEntry(dlg.m_record);
    if (pView) {
        if (pNode)
            pView->m_nCurPage = IndexOfPage(pNode->m_pFirstPage);
        pView->m_selection.RemoveAll();
    }
    RefreshPageControl();
    UpdateAllViews(nullptr, 0);
}

void CDtpDocument::OnDiaryProperties()
{
    CDtpView* pView = GetFirstDtpView();
    if (!pView)
        return;
    // The entry of the page on show: the nearest entry start at or before it.
    CDtpPage* pStart = nullptr;
    // Clamped to the last page in case the view's number is beyond it. With starts at 0, 3 and 7,
    // page 5 leads to the entry at 3.
    for (int i = std::min(pView->m_nCurPage, GetPageCount() - 1); i >= 0 && !pStart; --i) {
        CDtpPage* pPage = GetPage(i);
        if (pPage && pPage->IsDiaryEntryStart())
            pStart = pPage;
    }
    if (!pStart)
        return;
    auto it = std::find_if(m_diaryIndex.begin(), m_diaryIndex.end(),
                           [pStart](const DiaryNode* pNode) { return pNode && pNode->m_pFirstPage == pStart; });
    // A start page without a record in the index has no properties to show.
    if (it == m_diaryIndex.end())
        return;
    DiaryNode* pNode = *it;

    CDiaryPropertyDlg dlg(AfxGetMainWnd());
    // The dialog edits a copy, so Cancel leaves the index record as it was.
    dlg.m_record.CopyFrom(pNode);
    dlg.m_bNewEntry = m_bMadeFromTemplate;
    // Cleared before the dialog runs, so the flag counts for one opening even if the user cancels.
    m_bMadeFromTemplate = FALSE;
    if (RunDiaryDialog(dlg) != IDOK)
        return;
    pNode->CopyFrom(&dlg.m_record);
    ApplyDiaryEntry(pNode);
    SetModifiedFlag(TRUE);
    RefreshPageControl();
    UpdateAllViews(nullptr, 0);
}

// The dialog works on copies and reports a list of edit codes; after OK these are replayed in
// order against the real index and pages.
void CDtpDocument::OnDiaryList()
{
    CDiaryIndexDlg dlg(AfxGetMainWnd());
    dlg.m_pDocument = this;
    for (const DiaryNode* pNode : m_diaryIndex) {
        auto* pCopy = new DiaryNode;
        pCopy->CopyFrom(pNode);
        dlg.m_records.push_back(pCopy);
    }
    if (RunDiaryDialog(dlg) != IDOK)
        return;

    CWaitCursor wait;
    // Two positions are needed because deletions and additions shift the lists apart. Take index
    // A, B, C with the codes unchanged, deleted, changed, added and the records A, C', D: A moves
    // both to 1, deleting B brings C to index 1, C takes C' and both move to 2, then D is
    // appended.
    std::size_t nIndex = 0;     // over the index
    std::size_t nRecord = 0;    // over the dialog's remaining records
    DiaryNode* pDeferred = nullptr;
    auto deleteEntry = [this](DiaryNode* pNode) {
        const int nFirst = IndexOfPage(pNode->m_pFirstPage);
        const int nCount = pNode->m_nPageCount;
        // Each deletion moves the following pages down, so the same position is deleted every
        // time. The count was copied beforehand, so the loop does not depend on the record while
        // pages go.
        for (int i = 0; nFirst >= 0 && i < nCount; ++i) {
            if (!DeletePage(GetPage(nFirst)))
                break;
        }
        // The pointer leaves the index before the node is freed, so the index holds no dangling
        // entry.
        m_diaryIndex.erase(std::remove(m_diaryIndex.begin(), m_diaryIndex.end(), pNode), m_diaryIndex.end());
        delete pNode;
    };
    for (int nCode : dlg.m_editCodes) {
        switch (nCode) {
        case CDiaryIndexDlg::editUnchanged:
            ++nIndex;
            ++nRecord;
            break;
        case CDiaryIndexDlg::editChanged:
            // A code without a matching record changes nothing, but both positions still advance
            // to keep later codes in step.
            if (nIndex < m_diaryIndex.size() && nRecord < dlg.m_records.size()) {
                DiaryNode* pNode = m_diaryIndex[nIndex];
                // CopyFrom may overwrite the place and length, so they are saved here and put back
                // after it.
                CDtpPage* pFirst = pNode->m_pFirstPage;
                const int nCount = pNode->m_nPageCount;
                pNode->CopyFrom(dlg.m_records[nRecord]);
                // The entry stays where it is in the document.
                pNode->m_pFirstPage = pFirst;
                pNode->m_nPageCount = nCount;
                ApplyDiaryEntry(pNode);
            }
            ++nIndex;
            ++nRecord;
            break;
        case CDiaryIndexDlg::editDeleted:
            if (nIndex < m_diaryIndex.size()) {
                DiaryNode* pNode = m_diaryIndex[nIndex];
                if (m_diaryIndex.size() == 1) {
                    // The diary's last entry: only once others have been added.
                    pDeferred = pNode;
                    // The deferred record remains in the index and has to be stepped over.
                    ++nIndex;
                } else {
                    // nIndex stays put, since erasing brings the next record to this position.
                    // nRecord stays too, as the dialog's list no longer has the entry.
                    deleteEntry(pNode);
                }
            }
            break;
        case CDiaryIndexDlg::editAdded:
            if (nRecord < dlg.m_records.size())
                AppendDiaryEntry(*dlg.m_records[nRecord]);
            // nIndex is not moved: the new record went to the end, behind those still to be
            // visited.
            ++nRecord;
            break;
        default:
            break;
        }
    }
    // Without an added entry the size is still 1 and the old entry stays, so the diary is not left
    // empty.
    if (pDeferred && m_diaryIndex.size() >= 2)
        deleteEntry(pDeferred);

    CDtpView* pView = GetFirstDtpView();
    const int nSelected = dlg.GetSelectedIndex();
    if (pView) {
        int nPage = 0;
        // No valid selection, or an entry whose page is not found, leads to the first page.
        if (nSelected >= 0 && nSelected < int(m_diaryIndex.size()))
            nPage = std::max(IndexOfPage(m_diaryIndex[std::size_t(nSelected)]->m_pFirstPage), 0);
        pView->m_nCurPage = nPage;
    }
    // Pages and records may be gone by now, so commands recorded against them must not be
    // replayed.
    GetCommandProcessor()->Reset();
    SetModifiedFlag(TRUE);
    if (pView) {
        pView->m_selection.RemoveAll();
        pView->UpdateScrollSizes();
        pView->RemeasureTexts();
    }
    RefreshPageControl();
    UpdateAllViews(nullptr, 0);
}

void CDtpDocument::OnDiaryPassword()
{
    if (m_nDocKind != kindEDiary)
        return;
    CDlgPassword dlg(AfxGetMainWnd());
    dlg.m_nLayout = m_bNoPassword ? CDlgPassword::layoutSet : CDlgPassword::layoutChange;
    // The same dialog comes back after each message, until the input is accepted or the user
    // cancels.
    for (;;) {
        if (RunDiaryDialog(dlg) != IDOK)
            break;
        CString message;
        if (dlg.m_nLayout == CDlgPassword::layoutSet) {
            // In this layout the fields are the new password and its repeat; in the other, field 1
            // is the old password and fields 2 and 3 the new one.
            if (dlg.m_strPassword1 == dlg.m_strPassword2) {
                SetDiaryPassword(dlg.m_strPassword1);
                SetModifiedFlag(TRUE);
                break;
            }
            message.LoadString(IDS_PASSWORD_MISMATCH);
        } else if (!CheckDiaryPassword(dlg.m_strPassword1)) {
            message.LoadString(IDS_OLD_PASSWORD_WRONG);
        } else if (dlg.m_strPassword2 != dlg.m_strPassword3) {
            message.LoadString(IDS_PASSWORD_MISMATCH);
        } else {
            SetDiaryPassword(dlg.m_strPassword2);
            SetModifiedFlag(TRUE);
            break;
        }
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
    // The typed entries do not outlive the command.
    dlg.m_strPassword1.fill(u'\0');
    dlg.m_strPassword2.fill(u'\0');
    dlg.m_strPassword3.fill(u'\0');
}

// Both choosers below build on this list, and the export matches entries by position in it, so the
// index order must be kept.
std::vector<DiaryNode*> CDtpDocument::OfferedDiaryEntries() const
{
    std::vector<DiaryNode*> offered;
    for (DiaryNode* pNode : m_diaryIndex) {
        if (pNode && pNode->m_pFirstPage)
            offered.push_back(pNode);
    }
    return offered;
}

BOOL CDtpDocument::ChooseDiaryEntries(std::vector<DiaryNode*>& chosen)
{
    const std::vector<DiaryNode*> offered = OfferedDiaryEntries();
    CDlgExport dlg(this, AfxGetMainWnd());
    dlg.m_offered = offered;
    if (RunDiaryDialog(dlg) != IDOK)
        return FALSE;
    // The caller's list is touched only after OK. Nodes that were not offered are dropped, and the
    // dialog's order is kept.
    chosen.clear();
    for (DiaryNode* pNode : dlg.m_chosen) {
        if (std::find(offered.begin(), offered.end(), pNode) != offered.end())
            chosen.push_back(pNode);
    }
    return TRUE;
}

std::vector<CDtpPage*> CDtpDocument::PagesOfDiaryEntries(const std::vector<DiaryNode*>& entries)
{
    std::vector<CDtpPage*> pages;
    for (DiaryNode* pNode : entries) {
        const int nFirst = pNode ? IndexOfPage(pNode->m_pFirstPage) : -1;
        if (nFirst < 0)
            continue;
        // A page count below 1 still yields the first page.
        for (int i = 0; i < std::max(pNode->m_nPageCount, 1); ++i) {
            if (CDtpPage* pPage = GetPage(nFirst + i))
                pages.push_back(pPage);
        }
    }
    return pages;
}

BOOL CDtpDocument::ChooseDiaryExportEntries(std::vector<ExportEntry>& entries)
{
    // The entries were made from the index records with a first page, in order.
    const std::vector<DiaryNode*> offered = OfferedDiaryEntries();
    std::vector<DiaryNode*> chosenNodes;
    if (!ChooseDiaryEntries(chosenNodes))
        return FALSE;
    std::vector<ExportEntry> chosen;
    for (DiaryNode* pNode : chosenNodes) {
        const auto it = std::find(offered.begin(), offered.end(), pNode);
        const std::size_t n = std::size_t(it - offered.begin());
        // The position among the offered nodes selects the export entry: choosing the third node
        // takes entries[2]. The size check covers a shorter list.
        if (it != offered.end() && n < entries.size())
            chosen.push_back(entries[n]);
    }
    // Replaced at the end because the loop still reads the old list; Cancel leaves it unchanged.
    entries = std::move(chosen);
    return TRUE;
}
