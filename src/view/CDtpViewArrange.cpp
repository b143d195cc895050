// CDtpView: the commands that change the objects of the current page without an editor:
// delete, stacking order, distribute, group and ungroup, mirror and quarter turns, lock, same
// size, fit to page, polygon anchors and selection by kind. Each change is one undo step.
#include "view/CDtpView.h"

#include "settings/UndoLabels.h"
#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "document/ViewHints.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CRgn.h"
#include "framework/docview/CWinApp.h"
#include "framework/object/CRuntimeClass.h"
#include "framework/wnd/CCmdUI.h"
#include "document/MainFrameMessages.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpTool.h"
#include "view/EmptyFrameCommand.h"
#include "view/FlipCommand.h"
#include "view/InsDelCommand.h"
#include "view/MovingCommand.h"
#include "document/NestCommand.h"
#include "view/PositionCommand.h"
#include "view/RotateCommand.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// String resource ids that name the undo steps; the resize name serves both same size and fit to
// page.
constexpr UINT IDS_UNDO_RESIZE = 33169;
constexpr UINT IDS_UNDO_DELETE = 33191;
constexpr UINT IDS_UNDO_ALIGN = 33192;
constexpr UINT IDS_UNDO_GROUP = 33193;
constexpr UINT IDS_UNDO_UNGROUP = 33194;
constexpr int kHistoryRecords = 120;
// The view update that refills the object panel's list.
constexpr LPARAM VIEWHINT_OBJECTS_CHANGED = 5;
// Half the side of the square around the mouse point that finds a polygon's edge.
constexpr int kAnchorSlop = 4;

CString LoadName(UINT nId)
{
    CString name;
    name.LoadString(nId);
    return name;
}

// Submits a nest record named nNameId to pHistory and returns the nest's own history.

// The history for records of nCount objects: pHistory itself for one, else a nest named name
// submitted to it, so that several objects turned or mirrored at once are one undo step.
CCommandProcessor* TargetFor(CCommandProcessor* pHistory, int nCount, const CString& name)
{
    // A null history comes back as null, which Submit accepts, so callers need no test of their
    // own. For one object, or none, no nest is made and so no empty undo step appears.
    if (!pHistory || nCount < 2)
        return pHistory;
    auto* pNested = new CCommandProcessor(kHistoryRecords);
    // The nest goes into the outer history while still empty. Whatever the caller then submits to
    // pNested falls inside that single undo step.
    pHistory->Submit(new NestCommand(name, pNested), TRUE);
    return pNested;
}

// Submits a nest record named nNameId to pHistory and returns the nest's own history.
CCommandProcessor* OpenNest(CCommandProcessor* pHistory, UINT nNameId)
{
    // The 2 only serves to get past TargetFor's count test: a nest is opened however many records
    // follow. Commands that may find nothing to change should test for that before calling this.
    return TargetFor(pHistory, 2, LoadName(nNameId));
}

// Takes over pCommand in either case: without a history the record is deleted here, so the caller
// must not touch it after the call.
void Submit(CCommandProcessor* pTarget, CCommand* pCommand)
{
    if (pTarget)
        pTarget->Submit(pCommand, TRUE);
    else
        delete pCommand;
}

// Looks the class up by its run-time name, so its header is not needed here. A name that is not
// registered gives false, not an error.
bool IsKindNamed(CDtpObj* pObj, const char* className)
{
    const CRuntimeClass* pClass = CRuntimeClass::FromName(className);
    return pClass && pObj->IsKindOf(pClass);
}

// The test to make before a static_cast to CGraphObj, since the page and selection lists hold
// plain CDtpObj pointers.
bool IsGraphic(CDtpObj* pObj) { return pObj->IsKindOf(RUNTIME_CLASS(CGraphObj)); }

bool IsShapeOfPoints(CDtpObj* pObj)
{
    return pObj->IsKindOf(RUNTIME_CLASS(CDrawPoly)) || pObj->IsKindOf(RUNTIME_CLASS(CDrawLine));
}

// Zero-based place of pObj in the list, counted from the bottom of the stack, or -1 when it is
// absent. Undo records store this number, so it has to be taken while the object is still in the
// list.
int IndexOf(const CObList& list, const CObject* pObj)
{
    int n = 0;
    for (POSITION pos = list.GetHeadPosition(); pos; ++n) {
        if (list.GetNext(pos) == pObj)
            return n;
    }
    return -1;
}

CDtpObj* ObjAt(POSITION pos, const CObList& list) { return static_cast<CDtpObj*>(list.GetAt(pos)); }

// Gives pObj the rectangle r as a resize does: a group maps its members from the old box to
// the new one, any other object moves its own geometry (a line its ends, a polygon its points).
void ResizeTo(CDtpObj* pObj, const CRect& r, CDtpView* pView)
{
    // A group needs both boxes at once: m_position still holds the old one while m_rectTracking
    // carries the new one into Refresh. Setting m_position first would lose the box that the
    // members are mapped from.
    if (pObj->IsKindOf(RUNTIME_CLASS(CDrawGroup))) {
        pObj->m_rectTracking = r;
        pObj->Refresh(pView, TRUE);
        return;
    }
    pObj->m_rectTracking = pObj->m_position;
    pObj->MoveTo(r, nullptr, 0);
    pObj->Refresh(pView, FALSE);
}

// Copies the pointers in selection order. Loops run over the copy because many of them deselect,
// remove or add objects, which would disturb a walk over m_selection itself.
std::vector<CDtpObj*> SelectionVector(const CObList& selection)
{
    std::vector<CDtpObj*> objs;
    for (POSITION pos = selection.GetHeadPosition(); pos;)
        objs.push_back(static_cast<CDtpObj*>(selection.GetNext(pos)));
    return objs;
}

} // namespace

// ---- shared tests ---------------------------------------------------------------------------------

CRect CDtpView::ObjectBounds(CDtpObj* pObj)
{
    // Works on a copy, so m_position keeps its own corner order. After normalizing, left and top
    // are the smaller edges, and a graphic object's box is then replaced by the one that allows
    // for its rotation.
    CRect r = pObj->m_position;
    r.NormalizeRect();
    if (IsGraphic(pObj))
        static_cast<CGraphObj*>(pObj)->GetRotatedBounds(&r);
    return r;
}

BOOL CDtpView::SelectionHasOleObject()
{
    for (CDtpObj* pObj : SelectionVector(m_selection)) {
        if (IsKindNamed(pObj, "COleObj"))
            return TRUE;
    }
    return FALSE;
}

BOOL CDtpView::SelectionHasAnimatedImage()
{
    for (CDtpObj* pObj : SelectionVector(m_selection)) {
        if (pObj->IsAnimatedImage())
            return TRUE;
    }
    return FALSE;
}

BOOL CDtpView::SelectionHasFixedObject()
{
    for (CDtpObj* pObj : SelectionVector(m_selection)) {
        if (pObj->IsFixedInPlace())
            return TRUE;
    }
    return FALSE;
}

// ---- delete ---------------------------------------------------------------------------------------

void CDtpView::OnEditClear()
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    // With the delete guard set (the sticker layout's surplus pictures) fixed pictures go too.
    const BOOL bGuard = m_bDeleteGuard;
    // The guard skips only the editable test; an empty selection still ends the command before any
    // undo record is made.
    if (!pDoc || !pPage || (!bGuard && !HasEditableSelection()) || m_selection.IsEmpty())
        return;
    const CString name = LoadName(IDS_UNDO_DELETE);
    CCommandProcessor* pHistory = pDoc->GetCommandProcessor();
    CCommandProcessor* pTarget = m_selection.GetCount() > 1 ? OpenNest(pHistory, IDS_UNDO_DELETE) : pHistory;

    // m_selection stays filled during the loop and is emptied once afterwards. With the guard off,
    // empty placeholders are passed over and stay on the page.
    for (CDtpObj* pObj : SelectionVector(m_selection)) {
        pDoc->UpdateAllViews(nullptr, VIEWHINT_OBJECT, pObj);
        if (!bGuard && pObj->IsEmptyPlaceholder())
            continue;
        auto* pPicture = dynamic_cast<CDrawImage*>(static_cast<CObject*>(pObj));
        if (!bGuard && pPicture && pPicture->m_bFixed) {
            // A fixed frame belongs to the layout: it gives up its picture and stays.
            if (pPicture->GetSource()) {
                // Recorded as its own kind of command, not as a removal, because the frame keeps
                // its place in the page list. A frame that has no source gets no record.
                Submit(pTarget, new EmptyFrameCommand(name, pPicture));
                pDoc->SetModifiedFlag();
            }
            continue;
        }
        // Must come before RemoveObject, since IndexOf needs the object still in the list. The
        // next to last argument is 1 for taking an object out and 0 for putting one in, as the
        // group and ungroup commands use it too.
        Submit(pTarget, new InsDelCommand(name, &pPage->m_objects, pObj, IndexOf(pPage->m_objects, pObj), 1, 0));
        pPage->RemoveObject(pObj);
    }
    pDoc->UpdateAllViews(nullptr, VIEWHINT_OBJECTS_CHANGED, nullptr);
    // The selection still points at objects that have left the page, so it is emptied before the
    // main frame is told to redraw.
    m_selection.RemoveAll();
    // Only GIF banner documents have this message sent, and only while m_bNotifyFramePanel is set.
    // SendMessage waits until the main frame has handled it, so the page list is already final by
    // then.
    if (pDoc->m_nDocKind == CDtpDocument::kindGifBanner && m_bNotifyFramePanel) {
        if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
            pMain->SendMessage(WM_GIFFRAMES_REDRAW);
    }
}

// ---- stacking order -------------------------------------------------------------------------------

namespace {

// The first selected object when a stacking command may move it, else null; records its
// present place in the list.
CDtpObj* BeginReorder(CDtpView* pView, CDtpPage*& pPage)
{
    // pPage is an output and is filled in even when the result is null. Only the head of the
    // selection is considered, whatever else is selected.
    pPage = pView->GetCurrentPage();
    CDtpDocument* pDoc = pView->GetDocument();
    if (!pPage || !pDoc || pView->m_selection.IsEmpty())
        return nullptr;
    auto* pObj = static_cast<CDtpObj*>(pView->m_selection.GetHead());
    if (pObj->IsFixedInPlace() || pObj->IsEmptyPlaceholder())
        return nullptr;
    const int nIndex = IndexOf(pPage->m_objects, pObj);
    if (nIndex < 0)
        return nullptr;
    // The old index is recorded before the caller touches the list; taken afterwards, it would
    // describe the new place and Undo would have nothing to go back to. A caller that gets an
    // object back moves it and then finishes with EndReorder.
    Submit(pDoc->GetCommandProcessor(), new PositionCommand(&pPage->m_objects, pObj, nIndex));
    return pObj;
}

// Second half of a stacking command, run once the list has its new order, so that the refilled
// object panel shows that order.
void EndReorder(CDtpView* pView, CDtpObj* pObj)
{
    pView->InvalidateObject(pObj);
    if (CDtpDocument* pDoc = pView->GetDocument()) {
        pDoc->SetModifiedFlag();
        pDoc->UpdateAllViews(nullptr, VIEWHINT_OBJECTS_CHANGED, pObj);
    }
}

} // namespace

void CDtpView::OnObjectToFront()
{
    CDtpPage* pPage = nullptr;
    CDtpObj* pObj = BeginReorder(this, pPage);
    if (!pObj)
        return;
    CObList& list = pPage->m_objects;
    // List order is stacking order, with the tail on top, so moving to the front means leaving the
    // list and joining it again at the tail.
    list.RemoveAt(list.Find(pObj));
    list.AddTail(pObj);
    EndReorder(this, pObj);
}

void CDtpView::OnObjectToBack()
{
    CDtpPage* pPage = nullptr;
    CDtpObj* pObj = BeginReorder(this, pPage);
    if (!pObj)
        return;
    CObList& list = pPage->m_objects;
    list.RemoveAt(list.Find(pObj));
    // Backgrounds and frames (fixed objects) stay beneath.
    POSITION pos = list.GetHeadPosition();
    // Skips only the unbroken run of fixed objects at the bottom. With F1 F2 A B and B selected, B
    // is taken out, the walk stops at A, and the list becomes F1 F2 B A. If nothing but fixed
    // objects is left, pos ends null and the object goes to the tail.
    while (pos && ObjAt(pos, list)->IsFixedInPlace())
        list.GetNext(pos);
    if (pos)
        list.InsertBefore(pos, pObj);
    else
        list.AddTail(pObj);
    EndReorder(this, pObj);
}

void CDtpView::OnObjectBackward()
{
    CDtpPage* pPage = nullptr;
    CDtpObj* pObj = BeginReorder(this, pPage);
    if (!pObj)
        return;
    CObList& list = pPage->m_objects;
    POSITION self = list.Find(pObj);
    POSITION below = self;
    // GetPrev is called only to step the position down by one; below is null when the object is
    // already at the bottom, and the list then stays as it is.
    list.GetPrev(below);
    if (below) {
        // Below the first movable object further down that overlaps it, else below its neighbour.
        const CRect bounds = ObjectBounds(pObj);
        POSITION target = below;
        // Passing over objects that do not overlap makes one command give a visible change. In A B
        // C D, with D moving and overlapping only A, the walk tries C, B, then A, and the result
        // is D A B C. If D overlaps none of them, target stays at C and the result is A B D C.
        for (POSITION pos = below; pos;) {
            POSITION here = pos;
            auto* pOther = static_cast<CDtpObj*>(list.GetPrev(pos));
            if (!pOther->IsFixedInPlace() && pOther->Intersects(bounds)) {
                target = here;
                break;
            }
        }
        // The target is kept as an object and looked up again after the removal, so the insertion
        // does not rest on a position taken before the list changed.
        CDtpObj* pTarget = ObjAt(target, list);
        list.RemoveAt(self);
        list.InsertBefore(list.Find(pTarget), pObj);
    }
    EndReorder(this, pObj);
}

void CDtpView::OnObjectForward()
{
    CDtpPage* pPage = nullptr;
    CDtpObj* pObj = BeginReorder(this, pPage);
    if (!pObj)
        return;
    CObList& list = pPage->m_objects;
    POSITION self = list.Find(pObj);
    POSITION above = self;
    list.GetNext(above);
    if (above) {
        // Above the first object further up that overlaps it, else above its neighbour.
        const CRect bounds = ObjectBounds(pObj);
        POSITION target = above;
        // The mirror of the walk in OnObjectBackward, except that fixed objects count as targets
        // here. In A B C, with A moving and overlapping only C, the result is B C A.
        for (POSITION pos = above; pos;) {
            POSITION here = pos;
            auto* pOther = static_cast<CDtpObj*>(list.GetNext(pos));
            if (pOther->Intersects(bounds)) {
                target = here;
                break;
            }
        }
        CDtpObj* pTarget = ObjAt(target, list);
        list.RemoveAt(self);
        list.InsertAfter(list.Find(pTarget), pObj);
    }
    EndReorder(this, pObj);
}

// Narrower than the commands themselves: it wants exactly one selected object, while BeginReorder
// would take the first of several.
void CDtpView::OnUpdateObjectOrder(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    if (m_selection.GetCount() == 1) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetHead());
        bEnable = !pObj->IsFixedInPlace() && !pObj->IsEmptyPlaceholder();
    }
    pCmdUI->Enable(bEnable);
}

void CDtpView::MoveObjectNextTo(CDtpObj* pTarget, BOOL bBelow)
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage)
        return;
    CDtpObj* pObj = m_selection.IsEmpty() ? nullptr : static_cast<CDtpObj*>(m_selection.GetHead());
    CObList& list = pPage->m_objects;
    // Both objects must be on the current page and must differ, as the target is looked up again
    // once pObj has been taken out. A fixed object is not moved, but it may be the target.
    if (pObj && !pObj->IsFixedInPlace() && pTarget && pTarget != pObj && list.Find(pTarget) && list.Find(pObj)) {
        Submit(pDoc->GetCommandProcessor(), new PositionCommand(&list, pObj, IndexOf(list, pObj)));
        list.RemoveAt(list.Find(pObj));
        if (bBelow)
            list.InsertBefore(list.Find(pTarget), pObj);
        else
            list.InsertAfter(list.Find(pTarget), pObj);
        InvalidateObject(pObj);
        pDoc->SetModifiedFlag();
    }
    // Sent even when nothing moved, so that the panel's list is refilled from the page's real
    // order after a refused move.
    pDoc->UpdateAllViews(nullptr, VIEWHINT_OBJECTS_CHANGED, nullptr);
}

// ---- distribute -----------------------------------------------------------------------------------

void CDtpView::DistributeSelection(BOOL bVertical)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || !CanArrangeSelection(2))
        return;
    // These two pick the edges along the chosen axis, so the rest of the method is the same for
    // rows and columns.
    auto lead = [bVertical](const CRect& r) { return bVertical ? r.top : r.left; };
    auto trail = [bVertical](const CRect& r) { return bVertical ? r.bottom : r.right; };

    // By leading edge; equal edges keep the selection order.
    std::vector<CDtpObj*> sorted;
    for (CDtpObj* pObj : SelectionVector(m_selection)) {
        const int edge = lead(ObjectBounds(pObj));
        auto it = sorted.begin();
        // Insertion sort; the <= steps past equal edges, which is what keeps objects with the same
        // edge in selection order.
        while (it != sorted.end() && lead(ObjectBounds(*it)) <= edge)
            ++it;
        sorted.insert(it, pObj);
    }
    CRect all = ObjectBounds(sorted.front());
    long long sum = 0;
    for (CDtpObj* pObj : sorted) {
        const CRect b = ObjectBounds(pObj);
        all.UnionRect(all, b);
        sum += trail(b) - lead(b);
    }
    // Free space is the whole span less the sizes of all objects, and it goes negative when they
    // overlap enough. Objects at 0-10, 20-30, 50-60 and 95-105 span 105 and fill 40, which leaves
    // 65 and a gap of 65 / 3, about 21.67.
    const long long free = (trail(all) - lead(all)) - sum;
    const float gap = float(free) / float(sorted.size() - 1);
    if (int(gap) < 1)
        return; // touching or overlapping: nothing to spread

    // Opened only after the gap test, so a selection that cannot be spread leaves no empty undo
    // step.
    CCommandProcessor* pTarget = OpenNest(pDoc->GetCommandProcessor(), IDS_UNDO_ALIGN);
    int nPrevRound = 0;
    // The first and last objects stay put and only those between them move. The order matters:
    // each one is placed from the already moved bounds of its predecessor.
    for (size_t i = 1; i + 1 < sorted.size(); ++i) {
        CDtpObj* pObj = sorted[i];
        const CRect& r = pObj->m_position;
        // r refers to the live m_position, so the record has to be built before OffsetRect changes
        // it. The last argument is 0 for a pure move; the resizing commands pass 1.
        Submit(pTarget, new MovingCommand(pObj, r.left, r.top, r.right, r.bottom, 0));
        pObj->m_rectTracking = pObj->m_position;
        // Rounds the running total, not each gap, so the error cannot build up. With a gap of
        // 21.67 the totals are 22 and 43: the second object starts at 10 + 22 = 32, the third at
        // 42 + 43 - 22 = 63, and the gaps come out as 22, 21 and 22.
        const int nRound = int(float(i) * gap + 0.5f);
        const int nNewLead = trail(ObjectBounds(sorted[i - 1])) + nRound - nPrevRound;
        nPrevRound = nRound;
        // Measured on the rotated bounds but applied to m_position. Both shift by the same
        // distance, so a turned object is spaced by the outline that is seen.
        const int d = nNewLead - lead(ObjectBounds(pObj));
        // Invalidated before and after the move, so that both the old and the new area are
        // repainted.
        InvalidateObject(pObj);
        pObj->m_position.OffsetRect(bVertical ? 0 : d, bVertical ? d : 0);
        pObj->Refresh(this, FALSE);
        InvalidateObject(pObj);
    }
    pDoc->SetModifiedFlag();
    RemeasureTexts();
}

void CDtpView::OnUpdateDistribute(CCmdUI* pCmdUI) { pCmdUI->Enable(CanArrangeSelection(2)); }

// ---- group and ungroup ----------------------------------------------------------------------------

void CDtpView::OnObjectGroup()
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage || !CanArrangeSelection(1) || SelectionHasOleObject() || SelectionHasAnimatedImage())
        return;
    bool bMovable = false;
    for (CDtpObj* pObj : SelectionVector(m_selection))
        bMovable = bMovable || !pObj->IsFixedInPlace();
    if (!bMovable)
        return; // fixed objects stay where the layout put them
    CObList& list = pPage->m_objects;
    // Runs while the selection still holds the old objects; the loop below empties it piece by
    // piece.
    OnUpdate(nullptr, VIEWHINT_SELECTION, nullptr);
    CCommandProcessor* pTarget = OpenNest(pDoc->GetCommandProcessor(), IDS_UNDO_GROUP);

    auto* pGroup = new CDrawGroup;
    pGroup->m_pDocument = pDoc;
    CRect bounds;
    bool bAny = false;
    CDtpObj* pAbove = nullptr; // the group takes the place below this object (null: on top)
    // Walks from the top down and adds each member at the head, so the members keep their stacking
    // order inside the group. In A B C D with A and C selected, D becomes pAbove, the members are
    // A C, and the page ends as B, group, D.
    for (POSITION pos = list.GetTailPosition(); pos;) {
        POSITION here = pos;
        auto* pObj = static_cast<CDtpObj*>(list.GetPrev(pos));
        // Fixed objects are left out even when selected. pAbove follows such skipped objects only
        // until the first member is found, so it ends as the one directly above the topmost
        // member, or null if that member was on top.
        if (!IsSelected(pObj) || pObj->IsFixedInPlace()) {
            if (!bAny)
                pAbove = pObj;
            continue;
        }
        const CRect b = ObjectBounds(pObj);
        if (bAny)
            bounds.UnionRect(bounds, b);
        else
            bounds = b;
        bAny = true;
        Deselect(pObj);
        // The index is the one in the list as it stands now, with the members above already gone.
        // The records therefore fit together only when undone in reverse order. With B and D taken
        // from A B C D, D is recorded at 3 and B at 1.
        Submit(pTarget, new InsDelCommand(CString(), &list, pObj, IndexOf(list, pObj), 1, 2));
        // Removing here does not break the walk, because GetPrev has already moved pos on to the
        // next object down.
        list.RemoveAt(here);
        pGroup->m_members.AddHead(pObj);
    }
    // All three geometry fields start from the union of the members' rotated bounds. ResizeTo
    // relies on m_position being the box that the members currently fill.
    pGroup->m_position = bounds;
    pGroup->m_rectTracking = bounds;
    pGroup->m_ptCenter = bounds.CenterPoint();
    if (POSITION above = pAbove ? list.Find(pAbove) : nullptr)
        list.InsertBefore(above, pGroup);
    else
        list.AddTail(pGroup);
    // The group's insertion is recorded last, at the place it took, so that Redo puts it back
    // there after taking the members out again.
    Submit(pTarget, new InsDelCommand(CString(), &list, pGroup, IndexOf(list, pGroup), 0, 1));
    m_selection.RemoveAll();
    m_selection.AddTail(pGroup);
    pDoc->SetModifiedFlag();
    pDoc->UpdateAllViews(nullptr, VIEWHINT_ALL);
}

void CDtpView::OnUpdateObjectGroup(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanArrangeSelection(1) && !SelectionHasOleObject() && !SelectionHasAnimatedImage());
}

void CDtpView::OnObjectUngroup()
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage)
        return;
    // The groups are gathered first, because the loop below adds members to the selection and
    // takes the groups out of it.
    std::vector<CDrawGroup*> groups;
    for (CDtpObj* pObj : SelectionVector(m_selection)) {
        if (pObj->IsKindOf(RUNTIME_CLASS(CDrawGroup)))
            groups.push_back(static_cast<CDrawGroup*>(pObj));
    }
    if (groups.empty())
        return;
    CObList& list = pPage->m_objects;
    OnUpdate(nullptr, VIEWHINT_SELECTION, nullptr);
    CCommandProcessor* pTarget = OpenNest(pDoc->GetCommandProcessor(), IDS_UNDO_UNGROUP);
    for (CDrawGroup* pGroup : groups) {
        int i = IndexOf(list, pGroup);
        if (i < 0)
            continue;
        // Members go in one by one just beneath the group, which keeps their order and the group's
        // place in the stack. For A, group of X and Y, B, i starts at 1: X is recorded at 1, Y at
        // 2, and i is then 3, the group's own index, which its removal record needs. The page ends
        // as A X Y B.
        for (POSITION pos = pGroup->m_members.GetHeadPosition(); pos;) {
            auto* pMember = static_cast<CDtpObj*>(pGroup->m_members.GetNext(pos));
            Submit(pTarget, new InsDelCommand(CString(), &list, pMember, i, 0, 2));
            ++i;
            list.InsertBefore(list.Find(pGroup), pMember);
            m_selection.AddTail(pMember);
        }
        pDoc->SetModifiedFlag();
        // The group keeps its member list while it is out of the page; the record deletes the
        // group alone, the members belong to the page.
        Submit(pTarget, new InsDelCommand(CString(), &list, pGroup, i, 1, 1));
        Deselect(pGroup);
        pPage->RemoveObject(pGroup);
    }
    pDoc->UpdateAllViews(nullptr, VIEWHINT_ALL);
}

void CDtpView::OnUpdateObjectUngroup(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    for (CDtpObj* pObj : SelectionVector(m_selection))
        bEnable = bEnable || pObj->IsKindOf(RUNTIME_CLASS(CDrawGroup));
    pCmdUI->Enable(bEnable);
}

// ---- mirror and quarter turns ---------------------------------------------------------------------

void CDtpView::FlipSelection(int nDirection)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return;
    std::vector<CDtpObj*> objs;
    for (CDtpObj* pObj : SelectionVector(m_selection)) {
        // Objects that cannot be mirrored are passed over without stopping the command. TargetFor
        // is given the filtered count, so one remaining object is recorded directly and several
        // share a nest.
        if (IsGraphic(pObj) && !pObj->IsAnimatedImage() && !pObj->IsEmptyPlaceholder())
            objs.push_back(pObj);
    }
    CCommandProcessor* pHistory = TargetFor(pDoc->GetCommandProcessor(), int(objs.size()), g_strUndoMirror);
    for (CDtpObj* pObj : objs) {
        InvalidateObject(pObj);
        // Each object is mirrored about its own centre, not about the centre of the selection, so
        // the objects keep their places relative to one another.
        const CPoint c = pObj->m_position.CenterPoint();
        Submit(pHistory, new FlipCommand(pObj, c.x, c.y, nDirection));
        static_cast<CGraphObj*>(pObj)->Flip(c, nDirection);
        InvalidateObject(pObj);
        pDoc->UpdateAllViews(nullptr, VIEWHINT_OBJECTS_CHANGED, pObj);
    }
    pDoc->SetModifiedFlag();
}

void CDtpView::OnUpdateFlip(CCmdUI* pCmdUI)
{
    // Judges by the first selected object alone; the rest are filtered one by one when
    // FlipSelection runs.
    BOOL bEnable = FALSE;
    if (!m_selection.IsEmpty()) {
        auto* p = static_cast<CDtpObj*>(m_selection.GetHead());
        bEnable = IsGraphic(p) && !p->IsKindOf(RUNTIME_CLASS(CDrawText)) && !p->IsKindOf(RUNTIME_CLASS(CDrawTitle)) &&
                  !p->IsKindOf(RUNTIME_CLASS(CDrawGroup)) && !p->IsAnimatedImage() && !p->IsEmptyPlaceholder();
    }
    pCmdUI->Enable(bEnable);
}

void CDtpView::RotateSelection(int nAngle)
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc)
        return;
    std::vector<CDtpObj*> objs;
    for (CDtpObj* pObj : SelectionVector(m_selection)) {
        // Unlike mirroring, turning leaves fixed objects out, both here and in the menu state.
        if (IsGraphic(pObj) && !pObj->IsFixedInPlace() && !pObj->IsAnimatedImage())
            objs.push_back(pObj);
    }
    CCommandProcessor* pHistory = TargetFor(pDoc->GetCommandProcessor(), int(objs.size()), g_strUndoRotate);
    for (CDtpObj* pObj : objs) {
        InvalidateObject(pObj);
        const CRect& r = pObj->m_position;
        // The centre is copied out before the turn, since r refers to the live m_position. The
        // record and the turn must be given the same point and angle.
        const CPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Submit(pHistory, new RotateCommand(pObj, c.x, c.y, nAngle));
        static_cast<CGraphObj*>(pObj)->RotateBy(c, nAngle);
        InvalidateObject(pObj);
    }
    pDoc->SetModifiedFlag();
}

void CDtpView::OnUpdateRotate90(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    if (!m_selection.IsEmpty()) {
        auto* p = static_cast<CDtpObj*>(m_selection.GetHead());
        bEnable = IsGraphic(p) && !p->IsFixedInPlace() && !p->IsAnimatedImage();
    }
    pCmdUI->Enable(bEnable);
}

// ---- lock -----------------------------------------------------------------------------------------

void CDtpView::OnObjectLock()
{
    for (CDtpObj* pObj : SelectionVector(m_selection)) {
        if (IsGraphic(pObj))
            static_cast<CGraphObj*>(pObj)->Lock();
    }
    // Clears the selection once every object has been handled, so the locked objects do not stay
    // selected.
    Select(nullptr, FALSE);
    if (CDtpDocument* pDoc = GetDocument())
        pDoc->SetModifiedFlag();
    UpdateObjectPanel(0);
}

// ---- same size and fit to page --------------------------------------------------------------------

void CDtpView::OnSameSize()
{
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || m_selection.GetCount() < 2)
        return;
    const std::vector<CDtpObj*> objs = SelectionVector(m_selection);
    int nSizable = 0;
    // The last selected object is the reference and is not counted. This test has to match the one
    // in the loop below, or a nest could be opened with nothing to put in it.
    for (size_t k = 0; k + 1 < objs.size(); ++k)
        nSizable += IsGraphic(objs[k]) && !IsShapeOfPoints(objs[k]) && !objs[k]->IsFixedInPlace();
    if (nSizable == 0)
        return; // nothing takes the size: no empty undo step
    // A normalized copy, so width and height are not negative even if the reference's corners are
    // stored swapped.
    CRect ref = objs.back()->m_position;
    ref.NormalizeRect();
    CCommandProcessor* pTarget = OpenNest(pDoc->GetCommandProcessor(), IDS_UNDO_RESIZE);
    bool bTexts = false;
    // Compares k before lowering it, so the body sees size - 2 down to 0 and the unsigned index is
    // never used after wrapping. With three objects it handles 1, then 0, and leaves the reference
    // at 2 alone.
    for (size_t k = objs.size() - 1; k-- > 0;) {
        CDtpObj* pObj = objs[k];
        if (!IsGraphic(pObj) || IsShapeOfPoints(pObj) || pObj->IsFixedInPlace())
            continue;
        const CRect& r = pObj->m_position;
        Submit(pTarget, new MovingCommand(pObj, r.left, r.top, r.right, r.bottom, 1));
        InvalidateObject(pObj);
        // The left top corner stays and only the size is taken over. With a reference of 40 by 30,
        // an object at (10, 20) gets the rectangle (10, 20, 50, 50).
        ResizeTo(pObj, CRect(r.left, r.top, r.left + ref.Width(), r.top + ref.Height()), this);
        InvalidateObject(pObj);
        bTexts = bTexts || pObj->IsKindOf(RUNTIME_CLASS(CDrawText));
    }
    pDoc->SetModifiedFlag();
    // Texts are measured again once, after all sizes are set, and only if at least one text was
    // resized.
    if (bTexts)
        RemeasureTexts();
}

void CDtpView::OnUpdateSameSize(CCmdUI* pCmdUI)
{
    int nSizable = 0;
    for (CDtpObj* pObj : SelectionVector(m_selection)) {
        // The reference is counted here as well, hence the need for more than one. Groups do not
        // count towards enabling, though OnSameSize does resize a group selected along with other
        // objects.
        if (!IsShapeOfPoints(pObj) && !pObj->IsKindOf(RUNTIME_CLASS(CDrawGroup)) && !pObj->IsFixedInPlace())
            ++nSizable;
    }
    pCmdUI->Enable(m_selection.GetCount() >= 2 && nSizable > 1);
}

void CDtpView::OnFitToPage()
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage || m_selection.IsEmpty())
        return;
    CCommandProcessor* pTarget = OpenNest(pDoc->GetCommandProcessor(), IDS_UNDO_RESIZE);
    const CRect whole(0, 0, pPage->m_nWidth, pPage->m_nHeight);
    bool bTexts = false;
    for (CDtpObj* pObj : SelectionVector(m_selection)) {
        if (pObj->IsFixedInPlace())
            continue;
        const CRect& r = pObj->m_position;
        Submit(pTarget, new MovingCommand(pObj, r.left, r.top, r.right, r.bottom, 1));
        InvalidateObject(pObj);
        // Every object gets the full page rectangle, so its proportions give way to those of the
        // page. The old rectangle was recorded just above, before this call overwrites it.
        ResizeTo(pObj, whole, this);
        InvalidateObject(pObj);
        bTexts = bTexts || pObj->IsKindOf(RUNTIME_CLASS(CDrawText));
    }
    pDoc->SetModifiedFlag();
    if (bTexts)
        RemeasureTexts();
}

void CDtpView::OnUpdateFitToPage(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    if (!m_selection.IsEmpty()) {
        auto* p = static_cast<CDtpObj*>(m_selection.GetHead());
        bEnable = !IsShapeOfPoints(p) && !p->IsKindOf(RUNTIME_CLASS(CDrawGroup)) && !p->IsFixedInPlace();
    }
    pCmdUI->Enable(bEnable);
}

// ---- polygon anchors ------------------------------------------------------------------------------

CPoint CDtpView::AnchorPoint()
{
    CPoint point = CDtpTool::c_last;
    ClientToDoc(point);
    return point;
}

int CDtpView::AnchorEdgeAt(CDrawPoly* pPoly, CPoint point)
{
    const int n = pPoly->m_nPoints;
    if (n < 2)
        return -1;
    // A closed polygon has one more edge, from its last point back to the first. With four points
    // it has edges 0 to 3, the other kinds 0 to 2; the % n below makes edge 3 end at point 0.
    const int nLast = pPoly->m_nKind == CDrawPoly::kindPolygon ? n - 1 : n - 2;
    CRect square(point.x - kAnchorSlop, point.y - kAnchorSlop, point.x + kAnchorSlop, point.y + kAnchorSlop);
    for (int k = 0; k <= nLast; ++k) {
        const CPoint p1(pPoly->m_points[k]);
        const CPoint p2(pPoly->m_points[(k + 1) % n]);
        // The region belongs to the caller and is deleted before the hit is acted on, so an early
        // return does not leak it. Where edges cross, the lowest numbered one wins.
        CRgn* pRgn = pPoly->GetSegmentRegion(nullptr, p1, p2, FALSE);
        const BOOL bHit = pRgn && pRgn->RectInRegion(&square);
        delete pRgn;
        if (bHit)
            return k;
    }
    return -1;
}

namespace {

// State carried through LineDDA, whose plain callback has no other way to keep data between
// points.
struct NearestWalk {
    CPoint target;
    CPoint best;
    double fBest = 4294967295.0;
};

void NearestPointProc(int x, int y, LPARAM lParam)
{
    auto* pWalk = reinterpret_cast<NearestWalk*>(lParam);
    const double dx = double(x) - pWalk->target.x;
    const double dy = double(y) - pWalk->target.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Strictly less, so of two equally near points the one met first, nearer the start of the
    // edge, is kept.
    if (d < pWalk->fBest) {
        pWalk->fBest = d;
        pWalk->best = CPoint(x, y);
    }
}

} // namespace

CPoint CDtpView::NearestEdgePoint(CPoint p1, CPoint p2, CPoint point)
{
    NearestWalk walk;
    walk.target = point;
    // LineDDA leaves out the end point and reports nothing when both ends coincide; starting from
    // p1 gives a valid answer in that case too.
    walk.best = p1;
    // Visits the edge's points one at a time and returns when done, so passing the address of a
    // local is fine. For an edge from (0, 0) to (10, 0) and the point (4, 3), the distance falls
    // from 5 at the start to 3 at (4, 0), which is the result.
    LineDDA(p1.x, p1.y, p2.x, p2.y, NearestPointProc, reinterpret_cast<LPARAM>(&walk));
    return walk.best;
}

// Handle numbers start at 1, so handle h stands for point h - 1; anything below 1 means that no
// handle was hit.
int CDtpView::AnchorHandleAt(CDrawPoly* pPoly, CPoint point)
{
    return pPoly->HitTest(point.x, point.y, this, TRUE);
}

void CDtpView::OnAddAnchor()
{
    if (m_selection.GetCount() != 1)
        return;
    // The cast gives null for any selected object that is not a polygon, and the command then does
    // nothing.
    auto* pPoly = dynamic_cast<CDrawPoly*>(static_cast<CObject*>(m_selection.GetHead()));
    if (!pPoly)
        return;
    const CPoint point = AnchorPoint();
    const int k = AnchorEdgeAt(pPoly, point);
    if (k < 0)
        return;
    const CPoint p1(pPoly->m_points[k]);
    const CPoint p2(pPoly->m_points[(k + 1) % pPoly->m_nPoints]);
    // The new point goes between the two ends of edge k. On the closing edge of a four-point
    // polygon k is 3, so it is inserted at index 4, the end of the array, which is still between
    // the last point and the first.
    pPoly->InsertAnchor(NearestEdgePoint(p1, p2, point), k + 1, this);
    UpdateObjectPanel(0);
}

void CDtpView::OnUpdateAddAnchor(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    if (m_selection.GetCount() == 1) {
        // Repeats the hit test that OnAddAnchor makes, so the command is offered only when the
        // mouse point lies on an edge.
        if (auto* pPoly = dynamic_cast<CDrawPoly*>(static_cast<CObject*>(m_selection.GetHead())))
            bEnable = AnchorEdgeAt(pPoly, AnchorPoint()) >= 0;
    }
    pCmdUI->Enable(bEnable);
}

void CDtpView::OnDeleteAnchor()
{
    if (m_selection.GetCount() != 1)
        return;
    auto* pPoly = dynamic_cast<CDrawPoly*>(static_cast<CObject*>(m_selection.GetHead()));
    if (!pPoly)
        return;
    const int h = AnchorHandleAt(pPoly, AnchorPoint());
    if (h < 1)
        return;
    pPoly->DeleteAnchor(h - 1, this);
    UpdateObjectPanel(0);
}

void CDtpView::OnUpdateDeleteAnchor(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    if (m_selection.GetCount() == 1) {
        if (auto* pPoly = dynamic_cast<CDrawPoly*>(static_cast<CObject*>(m_selection.GetHead()))) {
            // The count must be above the minimum, so that the shape still has enough points after
            // losing one: a curve of 5 points may drop to 4, but one of 4 may not shrink.
            const int nMin = pPoly->m_nKind == CDrawPoly::kindCurve ? 4 : 2;
            bEnable = pPoly->m_nPoints > nMin && AnchorHandleAt(pPoly, AnchorPoint()) > 0;
        }
    }
    pCmdUI->Enable(bEnable);
}

// ---- selection by kind ----------------------------------------------------------------------------

void CDtpView::SelectMatching(const std::function<bool(CDtpObj*)>& matches)
{
    // Comes before RemoveAll, while the old selection is still there for the update to work on.
    OnUpdate(nullptr, VIEWHINT_SELECTION, nullptr);
    m_selection.RemoveAll();
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage)
        return;
    // Runs from the bottom of the stack to the top, so matches are selected in stacking order.
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
        if (matches(pObj))
            Select(pObj, TRUE);
    }
}

namespace {

// Gives -1 for anything that is not a text. Callers can thus test for any text with role >= 0, and
// for a text with a calendar role with role > 0.
int TextRole(CDtpObj* pObj)
{
    auto* pText = dynamic_cast<CDrawText*>(static_cast<CObject*>(pObj));
    return pText ? pText->m_nCalendarRole : -1;
}

} // namespace

void CDtpView::OnSelectTitles()
{
    SelectMatching([](CDtpObj* p) { return p->IsKindOf(RUNTIME_CLASS(CDrawTitle)); });
}

void CDtpView::OnSelectTexts()
{
    // Month grids are calendar layout, not text.
    SelectMatching([](CDtpObj* p) {
        const int role = TextRole(p);
        return role >= 0 && role != CAL_ROLE_NEWBODY;
    });
}

void CDtpView::OnSelectCalendarParts()
{
    SelectMatching([](CDtpObj* p) { return TextRole(p) > 0; });
}

void CDtpView::OnSelectWeekTexts()
{
    // Month grids match here and in the number and date selections below, since all three let
    // CAL_ROLE_NEWBODY through beside their own role.
    SelectMatching([](CDtpObj* p) {
        const int role = TextRole(p);
        return role == CAL_ROLE_WEEK || role == CAL_ROLE_NEWBODY;
    });
}

void CDtpView::OnSelectNumberTexts()
{
    SelectMatching([](CDtpObj* p) {
        const int role = TextRole(p);
        return role == CAL_ROLE_NUMBER || role == CAL_ROLE_NEWBODY;
    });
}

void CDtpView::OnSelectDateTexts()
{
    SelectMatching([](CDtpObj* p) {
        const int role = TextRole(p);
        return role == CAL_ROLE_DATE || role == CAL_ROLE_NEWBODY;
    });
}

void CDtpView::OnUpdateSelectCalendar(CCmdUI* pCmdUI)
{
    CDtpPage* pPage = GetCurrentPage();
    CDtpDocument* pDoc = GetDocument();
    pCmdUI->Enable(pPage && !pPage->m_objects.IsEmpty() && pDoc && pDoc->m_nDocKind == CDtpDocument::kindCalendar);
}
