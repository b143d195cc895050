// CDtpView: the selection (select, deselect, select all, nudging) and the undo and redo commands.
#include "view/CDtpView.h"

#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/COleObj.h"
#include "document/ViewHints.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CCmdUI.h"
#include "document/MainFrameMessages.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpTool.h"
#include "view/MovingCommand.h"
#include "document/NestCommand.h"

namespace {

// Keeps the view's list of selected objects and runs nudge, undo and redo against the document's
// command history. Select filters what it adds, and the nudge and the move record then walk the
// same list. A nudge has to record the old positions before it moves anything, because each move
// command takes its rectangle from the object as it stands. Undo and redo both end in
// AfterHistoryStep, which empties the selection and redraws all views.
constexpr UINT IDS_UNDO_MOVE = 33182;
constexpr int kUndoLimit = 120;

// After an undo or redo: the page's texts are set for the printer again, nothing stays selected,
// every view redraws, and a banner's frame panel is told.
void AfterHistoryStep(CDtpView* pView, CDtpDocument* pDoc)
{
    if (CDtpPage* pPage = pView->GetCurrentPage())
        pPage->ReformatTextsForPrinter(pView);
    pView->m_selection.RemoveAll();
    pDoc->UpdateAllViews(nullptr, VIEWHINT_ALL);
    if (pDoc->m_nDocKind == CDtpDocument::kindGifBanner && pView->m_bNotifyFramePanel) {
        // The main window can be absent or have no handle, and then nothing is sent.
        if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
            pMain->SendMessage(WM_GIFFRAMES_REDRAW);
    }
}

} // namespace

void CDtpView::OnEditSelectAll()
{
    // The hint goes out while the list still holds the old selection, and only then is the list
    // emptied. Select keeps the same order when it replaces a selection.
    OnUpdate(nullptr, VIEWHINT_SELECTION, nullptr);
    m_selection.RemoveAll();
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage)
        return;
    // Going through Select keeps locked and header objects out, so fewer objects may end up
    // selected than the page holds.
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;)
        Select(static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos)), TRUE);
}

void CDtpView::OnUpdateSelectByKind(CCmdUI* pCmdUI)
{
    CDtpPage* pPage = GetCurrentPage();
    pCmdUI->Enable(pPage && !pPage->m_objects.IsEmpty());
}

void CDtpView::NudgeSelection(int dx, int dy)
{
    if (m_selection.IsEmpty())
        return;
    // Must come before the loop: MoveTo changes the positions that the undo commands are built
    // from.
    RecordSelectionMove();
    for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetNext(pos));
        pObj->m_rectTracking = pObj->m_position;
        // Invalidated here at the old place and again after the move at the new one; without the
        // first call the old image could stay on screen.
        InvalidateObject(pObj);
        CRect moved = pObj->m_position;
        moved.OffsetRect(dx, dy);
        pObj->MoveTo(moved, this, 1);
        pObj->Refresh(this, FALSE);
        InvalidateObject(pObj);
    }
    if (CDtpDocument* pDoc = GetDocument()) {
        pDoc->SetModifiedFlag();
        if (CDtpPage* pPage = GetCurrentPage())
            pPage->ReformatTextsForPrinter(this);
    }
}

void CDtpView::Select(CDtpObj* pObj, BOOL bAdd)
{
    // With bAdd false the old selection goes before the object is tested, so a null or refused
    // object leaves nothing selected.
    if (!bAdd) {
        OnUpdate(nullptr, VIEWHINT_SELECTION, nullptr);
        m_selection.RemoveAll();
    }
    if (!pObj || IsSelected(pObj) || pObj->IsLocked())
        return;
    // The e-diary entry's header objects are placed by the entry, not by the user.
    if (pObj->IsKindOf(RUNTIME_CLASS(CDrawImage)) && static_cast<CDrawImage*>(pObj)->m_nHeaderRole != 0)
        return;
    if (pObj->IsKindOf(RUNTIME_CLASS(CDrawText)) && static_cast<CDrawText*>(pObj)->m_nHeaderRole != 0)
        return;
    m_selection.AddTail(pObj);
    OnUpdate(nullptr, VIEWHINT_SELECTION, pObj);
    // The rotate tool turns one plain object: several, an OLE object or an animated picture
    // take the select tool back.
    BOOL bSelectTool = m_selection.GetCount() > 1;
    // Reached with work to do only when one object is selected; with two or more the flag is
    // already set and the loop ends at once.
    for (POSITION pos = m_selection.GetHeadPosition(); pos && !bSelectTool;) {
        auto* pSelected = static_cast<CDtpObj*>(m_selection.GetNext(pos));
        bSelectTool = pSelected->IsKindOf(RUNTIME_CLASS(COleObj)) || pSelected->IsAnimatedImage();
    }
    if (bSelectTool)
        CDtpTool::s_nCurrentTool = kToolSelect;
}

// Sends no selection hint, so repainting is left to the caller. An object that is not selected is
// ignored.
void CDtpView::Deselect(CDtpObj* pObj)
{
    if (POSITION pos = m_selection.Find(pObj))
        m_selection.RemoveAt(pos);
}

BOOL CDtpView::IsSelected(const CDtpObj* pObj) const
{
    return pObj && m_selection.Find(pObj) != nullptr;
}

// ---- undo -----------------------------------------------------------------------------------------

void CDtpView::RecordSelectionMove()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || m_selection.IsEmpty())
        return;
    CCommandProcessor* pHistory = pDoc->GetCommandProcessor();
    if (!pHistory)
        return;
    CCommandProcessor* pTarget = pHistory;
    // Several objects share one entry in the document's history: for three objects, one
    // NestCommand whose inner processor receives three MovingCommands. A single object goes
    // straight into the history.
    if (m_selection.GetCount() > 1) {
        CString name;
        name.LoadString(IDS_UNDO_MOVE);
        pTarget = new CCommandProcessor(kUndoLimit);
        // The nest is submitted while still empty and filled by the loop below through pTarget,
        // which the nest also holds.
        pHistory->Submit(new NestCommand(name, pTarget), TRUE);
    }
    for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
        CDtpObj* pObj = static_cast<CDtpObj*>(m_selection.GetNext(pos));
        const CRect& r = pObj->m_position;
        pTarget->Submit(new MovingCommand(pObj, r.left, r.top, r.right, r.bottom, 0), TRUE);
    }
}

void CDtpView::OnEditUndo()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return;
    pDoc->Undo();
    AfterHistoryStep(this, pDoc);
}

void CDtpView::OnEditRedo()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return;
    CCommandProcessor* pHistory = pDoc->GetCommandProcessor();
    // Returning here skips AfterHistoryStep, so a redo with nothing to redo keeps the selection.
    if (!pHistory || !pHistory->CanRedo())
        return;
    pDoc->Redo();
    AfterHistoryStep(this, pDoc);
}

void CDtpView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr;
    pCmdUI->Enable(pHistory && pHistory->IsUndoEnabled());
}

void CDtpView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    CCommandProcessor* pHistory = pDoc ? pDoc->GetCommandProcessor() : nullptr;
    pCmdUI->Enable(pHistory && pHistory->IsRedoEnabled());
}
