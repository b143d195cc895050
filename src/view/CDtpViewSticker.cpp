// Sticker cells: the fixed pictures of a sheet laid out on the paper style's cell grid, the
// copy of one sticker into its row or the whole sheet, and the sticker alignment handed on to
// the other selected stickers.
#include "view/CDtpView.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "framework/wnd/CCmdUI.h"
#include "pictures/CDrawImage.h"
#include "document/CCommandProcessor.h"
#include "document/CloneCommand.h"

#include <algorithm>
#include <vector>

namespace {

// Lays the fixed pictures of a page out on the paper style's cell grid and copies content or
// alignment from one picture to others. Pictures take cells in stacking order, and StickerCellRect
// turns a cell number into a rectangle. Both layout methods place the pictures that fit, drop
// those beyond the last cell and clone the last placed picture into cells still empty. Copying and
// aligning first gather their targets, then record each one in the history just before changing
// it.
constexpr UINT IDS_UNDO_PASTE = 33188;
constexpr int kKindSticker = 7;
constexpr int kKindSmallCard = 20;
// The most rows and columns a sheet has (the label-sheet dialog's range).
constexpr int kMaxCount = 16;

CDrawImage* AsFixedPicture(CObject* pObj)
{
    if (!pObj || !pObj->IsKindOf(RUNTIME_CLASS(CDrawImage)))
        return nullptr;
    auto* p = static_cast<CDrawImage*>(pObj);
    return p->IsFixedInPlace() ? p : nullptr;
}

// The page's fixed pictures from the bottom of the stacking order upward.
std::vector<CDrawImage*> FixedPictures(CDtpPage* pPage)
{
    // A separate list lets the callers delete pictures from the page while they walk it.
    std::vector<CDrawImage*> frames;
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;)
        if (CDrawImage* p = AsFixedPicture(pPage->m_objects.GetNext(pos)))
            frames.push_back(p);
    return frames;
}

int CellCount(const CPaperStyle& s)
{
    // The column limits must match those in StickerCellRect, or count and numbering would
    // disagree. A style with 20 rows and 3 columns gives 16 * 3 = 48 cells, and one with 0 rows
    // counts as one row.
    return std::clamp(s.m_nRows, 1, kMaxCount) * std::clamp(s.m_nColumns, 1, kMaxCount);
}

CString LoadName(UINT nID)
{
    CString name;
    name.LoadString(nID);
    return name;
}

} // namespace

CRect CDtpView::StickerCellRect(const CPaperStyle& s, int nCell, BOOL bRound)
{
    // At least one column, so the division and remainder below never divide by zero.
    const int columns = std::clamp(s.m_nColumns, 1, kMaxCount);
    // Cells count from 0 along each row: with 3 columns, cell 5 is column 2 of row 1.
    const int c = nCell % columns, r = nCell / columns;
    const float left = (s.m_fColumnGap + s.m_fCellWidth) * float(c) + s.m_fLeftMargin;
    const float top = (s.m_fRowGap + s.m_fCellHeight) * float(r) + s.m_fTopMargin;
    const float right = left + s.m_fCellWidth;
    const float bottom = top + s.m_fCellHeight;
    auto units = [bRound](float mm) {
        // 25.4 mm become 100 units. A length of 19 mm is 74.8 units, which is cut to 74 or, with
        // bRound, rounded to 75.
        const float value = mm * 1000.0f / 254.0f;
        return int(bRound ? value + 0.5f : value);
    };
    return CRect(units(left), units(top), units(right), units(bottom));
}

void CDtpView::LayoutStickerImages()
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage)
        return;
    const CPaperStyle& s = pDoc->m_paperStyle;
    const int cells = CellCount(s);
    CCommandProcessor* pHistory = pDoc->GetCommandProcessor();

    int n = 0;
    CDrawImage* pLast = nullptr;
    bool surplus = false;
    for (CDrawImage* p : FixedPictures(pPage)) {
        if (n < cells) {
            p->SetFixedFrame(s.m_nShape);
            p->MoveTo(StickerCellRect(s, n, FALSE), nullptr, 0);
            pLast = p;
        } else {
            // The first surplus picture empties the user's selection, which from then on collects
            // the pictures for OnEditClear to delete.
            if (!surplus)
                m_selection.RemoveAll();
            surplus = true;
            m_selection.AddTail(p);
        }
        ++n;
    }
    if (surplus) {
        // Set only around this one OnEditClear call.
        m_bDeleteGuard = TRUE;
        OnEditClear();
        m_bDeleteGuard = FALSE;
        pHistory->Reset();
    }
    // n carries on from the number of pictures found: with 12 cells and 5 pictures, cells 5 to 11
    // get clones of the fifth. A page without fixed pictures has nothing to clone and stays empty.
    for (; n < cells && pLast; ++n) {
        CDtpObj* pClone = pLast->Clone(pPage);
        pClone->MoveTo(StickerCellRect(s, n, FALSE), nullptr, 0);
        pHistory->Reset();
    }
}

// Works on the page it is given rather than the current one, and only if its m_nCover is 1. Unlike
// LayoutStickerImages it deletes surplus pictures itself and does not touch the history.
void CDtpView::LayoutPageStickerImages(CDtpPage* pPage)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || !pPage || pPage->m_nCover != 1)
        return;
    const CPaperStyle& s = pDoc->m_paperStyle;
    const int cells = CellCount(s);

    int n = 0;
    CDrawImage* pLast = nullptr;
    for (CDrawImage* p : FixedPictures(pPage)) {
        if (n < cells) {
            p->SetFixedFrame(s.m_nShape);
            p->MoveTo(StickerCellRect(s, n, FALSE), nullptr, 0);
            pLast = p;
        } else {
            // Nothing refers to a surplus frame once it is off the page: it is freed.
            pPage->RemoveObject(p);
            // The picture leaves the page and the selection before it is deleted, so neither list
            // keeps a pointer to freed memory.
            if (POSITION pos = m_selection.Find(p))
                m_selection.RemoveAt(pos);
            delete p;
        }
        ++n;
    }
    if (pLast)
        pLast->SetSource(nullptr);
    for (; n < cells && pLast; ++n) {
        CDtpObj* pClone = pLast->Clone(pPage);
        pClone->MoveTo(StickerCellRect(s, n, TRUE), nullptr, 0);
    }
    UpdatePageImages(FALSE);
}

void CDtpView::CopyStickerToCells(BOOL bAll)
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage || m_selection.GetCount() != 1)
        return;
    CObject* pSelected = m_selection.GetHead();
    if (!pSelected->IsKindOf(RUNTIME_CLASS(CDrawImage)))
        return;
    auto* pSource = static_cast<CDrawImage*>(pSelected);
    // A row is known by its top edge, not by cell numbers, so a picture even one unit higher or
    // lower is not part of it.
    const int rowTop = pSource->m_position.top;

    std::vector<CDrawImage*> targets;
    for (CDrawImage* p : FixedPictures(pPage))
        if (p != pSource && (bAll || p->m_position.top == rowTop))
            targets.push_back(p);
    const CString name = LoadName(IDS_UNDO_PASTE);
    CCommandProcessor* pHistory = pDoc->GetCommandProcessor();
    for (CDrawImage* p : targets) {
        // Submitted while the target still has its old content; after CopyFrom that content would
        // be gone. Each target gets its own history entry, so a copy into 11 cells adds 11.
        pHistory->Submit(new CloneCommand(name, p), TRUE);
        p->CopyFrom(pSource);
        p->m_bPrepareAgain = 1;
    }
    if (!targets.empty())
        pDoc->SetModifiedFlag();
}

void CDtpView::OnCopyStickerRow()
{
    CopyStickerToCells(FALSE);
    Invalidate(TRUE);
}

void CDtpView::OnCopyStickerAll()
{
    CopyStickerToCells(TRUE);
    Invalidate(TRUE);
}

void CDtpView::OnUpdateCopySticker(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    CDrawImage* p = GetSelectedPicture();
    // These tests are stricter than the command's own: CopyStickerToCells checks neither the
    // document kind nor whether the selected picture has a source.
    pCmdUI->Enable(m_selection.GetCount() == 1 && pDoc && pDoc->m_nDocKind == kKindSticker && p && p->GetSource() &&
                   p->IsFixedInPlace());
}

void CDtpView::OnAlignStickers()
{
    CDrawImage* pFirst = GetSelectedPicture();
    // If the first picture's alignment step returns false, the other stickers stay as they are.
    if (!pFirst || !pFirst->OnStickerAlign())
        return;
    CDtpDocument* pDoc = GetDocument();
    if (pDoc && m_selection.GetCount() > 1) {
        const CString name = LoadName(IDS_UNDO_PASTE);
        CCommandProcessor* pHistory = pDoc->GetCommandProcessor();
        std::vector<CDrawImage*> others;
        for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
            CDrawImage* p = AsFixedPicture(m_selection.GetNext(pos));
            // Selected objects that are not fixed pictures, and frames without a source, are
            // passed over.
            if (p && p != pFirst && p->GetSource())
                others.push_back(p);
        }
        for (CDrawImage* p : others) {
            pHistory->Submit(new CloneCommand(name, p), TRUE);
            // Only the alignment and the fit flag are handed on; each sticker keeps its own
            // picture.
            p->m_nAlign = pFirst->m_nAlign;
            p->m_bFitWidth = pFirst->m_bFitWidth;
            p->m_bPrepareAgain = 1;
        }
        if (!others.empty())
            pDoc->SetModifiedFlag();
    }
    Invalidate(TRUE);
}

void CDtpView::OnUpdateAlignStickers(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    CDrawImage* p = GetSelectedPicture();
    // Several selected stickers are allowed here, unlike for copying, since OnAlignStickers passes
    // the result on to them.
    pCmdUI->Enable(pDoc && (pDoc->m_nDocKind == kKindSticker || pDoc->m_nDocKind == kKindSmallCard) && p &&
                   p->GetSource() && p->IsFixedInPlace());
}
