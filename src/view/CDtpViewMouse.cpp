// CDtpView: the mouse: selection by the mouse, the events handed to the current tool, the
// context menu, and stamp mode, which places copies of an object where the user clicks.
#include "view/CDtpView.h"

#include "document/CDrawGroup.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "document/ViewHints.h"
#include "framework/cursor/CursorIds.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CWinApp.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinApi.h"
#include "pictures/CDrawImage.h"
#include "resources/ObjectMenu.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpTool.h"
#include "view/InsDelCommand.h"
#include "view/ViewHost.h"

namespace {

constexpr UINT IDS_PASTE = 33188;
// Sent through OnUpdate at the end of PlaceStamp, after the new copy has become the selection.
constexpr LPARAM VIEWHINT_OBJECT_PANEL = 5;

} // namespace

// ---- selection by the mouse -------------------------------------------------------------------------

void CDtpView::RemoveFromSelection(CDtpObj* pObj)
{
    if (!IsSelected(pObj))
        return;
    // The hint goes out while the object is still in the selection; Deselect takes it out only
    // afterwards.
    OnUpdate(nullptr, VIEWHINT_SELECTION, pObj);
    Deselect(pObj);
}

// Takes the rectangle in client coordinates and selects the objects of the current page that
// Intersects reports. Without bAdd the old selection is cleared first, even when there is no page
// to search.
void CDtpView::SelectInRect(const CRect& rect, BOOL bAdd)
{
    if (!bAdd)
        Select(nullptr, FALSE);
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage)
        return;
    CRect r = rect;
    ClientToDoc(r);
    // A drag up or to the left gives swapped edges: (200,150)-(50,40) becomes (50,40)-(200,150)
    // before the test.
    r.NormalizeRect();
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos));
        // Every object on the page has its tracking box reset to its position, including those the
        // rectangle misses.
        pObj->m_rectTracking = pObj->m_position;
        if (pObj->Intersects(r))
            Select(pObj, TRUE);
    }
}

// Refuses an empty selection. In sticker and comic book documents a single image that is fixed in
// place blocks the whole selection; other kinds of document allow the move without looking at the
// objects.
BOOL CDtpView::CanMoveSelection()
{
    if (m_selection.IsEmpty())
        return FALSE;
    CDtpDocument* pDoc = GetDocument();
    if (!pDoc || (pDoc->m_nDocKind != CDtpDocument::kindSticker && pDoc->m_nDocKind != CDtpDocument::kindComicBook))
        return TRUE;
    for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetNext(pos));
        if (pObj->IsKindOf(RUNTIME_CLASS(CDrawImage)) && pObj->IsFixedInPlace())
            return FALSE;
    }
    return TRUE;
}

void CDtpView::RemeasureTexts()
{
    if (CDtpDocument* pDoc = GetDocument())
        pDoc->ReformatTexts(this);
}

// ---- mouse ------------------------------------------------------------------------------------------

BOOL CDtpView::TakesMouseInput()
{
    if (!GetSafeHwnd())
        return FALSE;
    // Mouse input is ignored while the main host is playing frames.
    if (ViewHost* pHost = ViewHost::LiveMain(); pHost && pHost->IsFramesPlaying())
        return FALSE;
    CFrameWnd* pFrame = GetParentFrame();
    CView* pActive = pFrame ? pFrame->GetActiveView() : nullptr;
    // A missing frame, or a frame with no active view, counts as permission; only another active
    // view keeps this one from taking the mouse.
    return pActive == nullptr || pActive == this;
}

// Forwards one event to the current tool through a pointer to the handler, so a single null check
// serves all mouse events. Without a current tool the event is dropped.
void CDtpView::PassToTool(void (CDtpTool::*pfnHandler)(CDtpView*, UINT, const CPoint&), UINT nFlags, CPoint point)
{
    if (CDtpTool* pTool = CDtpTool::CurrentTool())
        (pTool->*pfnHandler)(this, nFlags, point);
}

void CDtpView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (TakesMouseInput()) {
        // Stamp mode is tested before the tools, so a press places a copy instead of starting a
        // tool action. PlaceStamp checks for the page itself.
        if (CDtpTool::s_nCurrentTool == kToolStamp)
            PlaceStamp(point);
        else if (GetCurrentPage())
            PassToTool(&CDtpTool::OnLButtonDown, nFlags, point);
    }
    CFolderView::OnLButtonDown(nFlags, point);
}

void CDtpView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (TakesMouseInput() && GetCurrentPage())
        PassToTool(&CDtpTool::OnLButtonDblClk, nFlags, point);
    CFolderView::OnLButtonDblClk(nFlags, point);
}

void CDtpView::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The press of a stamp never reached a tool, so its release is held back as well.
    if (TakesMouseInput() && CDtpTool::s_nCurrentTool != kToolStamp && GetCurrentPage())
        PassToTool(&CDtpTool::OnLButtonUp, nFlags, point);
    CFolderView::OnLButtonUp(nFlags, point);
}

void CDtpView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (TakesMouseInput()) {
        // Unlike a press, a move is passed to the tool even when there is no current page.
        if (CDtpTool::s_nCurrentTool == kToolStamp)
            CDtpTool::ShowSystemCursor(IDC_CROSS);
        else
            PassToTool(&CDtpTool::OnMouseMove, nFlags, point);
        if (CDtpTool::s_nCurrentTool != kToolStamp)
            UpdateRulerMarkers(point);
    }
    CFolderView::OnMouseMove(nFlags, point);
}

void CDtpView::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The right press runs the tool's left-button handler, and OnRButtonUp does the same with the
    // release. No copy is stamped by this button.
    if (TakesMouseInput() && GetCurrentPage())
        PassToTool(&CDtpTool::OnLButtonDown, nFlags, point);
    CFolderView::OnRButtonDown(nFlags, point);
}

void CDtpView::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (TakesMouseInput()) {
        if (ViewHost* pHost = ViewHost::LiveMain())
            pHost->SetStampMode(CDtpTool::s_nCurrentTool == kToolStamp);
        if (GetCurrentPage()) {
            PassToTool(&CDtpTool::OnLButtonUp, nFlags, point);
            // The tool is read after the release has been handled, because that handler may have
            // switched it.
            const UINT nTool = CDtpTool::s_nCurrentTool;
            if (nTool == kToolSelect || nTool == kToolRotate || nTool == kToolStamp) {
                // The program may be closed while the menu is open (the session ends): the view
                // is then gone when the menu returns.
                const HWND hSelf = GetSafeHwnd();
                ShowContextMenu(point);
                // Only the saved handle is used here. If the window is gone, returning at once
                // also skips the base class call, which would work on a destroyed view.
                if (!::IsWindow(hSelf))
                    return;
            }
        }
    }
    CFolderView::OnRButtonUp(nFlags, point);
}

void CDtpView::ShowContextMenu(CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_OBJECT_MENU))
        return;
    // The selection as it stands after the release decides which submenu appears.
    CMenu* pPopup = menu.GetSubMenu(m_selection.IsEmpty() ? kObjectMenuNoSelection : kObjectMenuSelection);
    if (!pPopup)
        return;
    UpdatePopupMenuItems(pPopup);
    // The point arrives in client coordinates, while TrackPopupMenu expects screen coordinates.
    ClientToScreen(&point);
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CDtpView::OnCancelEdit()
{
    // Capture is released only if this view holds it, so that another window's capture is not
    // broken.
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    // Stamp mode has no tool and stays on.
    PassToTool(&CDtpTool::OnCancel, 0, CPoint());
}

// ---- stamp mode ------------------------------------------------------------------------------------

void CDtpView::OnStamp()
{
    // The command is a toggle: it enters stamp mode from any other tool and returns to the select
    // tool from stamp mode.
    const BOOL bOn = CDtpTool::s_nCurrentTool != kToolStamp;
    CDtpTool::s_nCurrentTool = bOn ? kToolStamp : kToolSelect;
    if (ViewHost* pHost = ViewHost::LiveMain())
        pHost->SetStampMode(bOn);
    // The source is picked on leaving the mode as well as on entering it. The first selected
    // object is taken; an empty placeholder or an empty selection leaves the earlier source in
    // place.
    if (!m_selection.IsEmpty()) {
        auto* pFirst = static_cast<CDtpObj*>(m_selection.GetHead());
        if (!pFirst->IsEmptyPlaceholder()) {
            m_pStampSource = pFirst;
            // A source picked without a press has no tracking box yet: its box is the size.
            if (pFirst->m_rectTracking.IsRectEmpty())
                pFirst->m_rectTracking = pFirst->m_position;
        }
    }
}

void CDtpView::OnUpdateStamp(CCmdUI* pCmdUI)
{
    const BOOL bStamp = CDtpTool::s_nCurrentTool == kToolStamp;
    pCmdUI->SetCheck(bStamp);
    // While the mode is on the command stays enabled whatever is selected, so that it can be
    // switched off. Otherwise exactly one object must be selected, and it must not be a fixed
    // image that is still an empty placeholder.
    BOOL bEnable = bStamp;
    if (!bEnable && m_selection.GetCount() == 1) {
        auto* pObj = static_cast<CDtpObj*>(m_selection.GetHead());
        bEnable = !(pObj->IsKindOf(RUNTIME_CLASS(CDrawImage)) && pObj->IsFixedInPlace() && pObj->IsEmptyPlaceholder());
    }
    pCmdUI->Enable(bEnable);
    // Both states are compared as truth values, so the host is called only when it disagrees with
    // the current tool.
    if (ViewHost* pHost = ViewHost::LiveMain(); pHost && (pHost->GetStampMode() != 0) != (bStamp != 0))
        pHost->SetStampMode(bStamp);
    if (!GetCurrentPage() && bStamp)
        CDtpTool::s_nCurrentTool = kToolSelect;
}

// Returns the stamp source only if it is still on the current page. The stored pointer is looked
// up by address and not followed, since the object may have been deleted. A source on another page
// is forgotten, and going back to its page does not restore it.
CDtpObj* CDtpView::LiveStampSource()
{
    CDtpPage* pPage = GetCurrentPage();
    if (m_pStampSource && (!pPage || !pPage->m_objects.Find(m_pStampSource)))
        m_pStampSource = nullptr;
    return m_pStampSource;
}

void CDtpView::PlaceStamp(CPoint point)
{
    CDtpPage* pPage = GetCurrentPage();
    CDtpObj* pSource = LiveStampSource();
    CDtpDocument* pDoc = GetDocument();
    if (!pPage || !pSource || !pDoc)
        return;
    // The hint precedes the clearing, so the update still finds the old selection in the list.
    OnUpdate(nullptr, VIEWHINT_SELECTION, nullptr);
    m_selection.RemoveAll();

    CPoint p = point;
    ClientToDoc(p);
    const int w = pSource->m_rectTracking.Width();
    const int h = pSource->m_rectTracking.Height();
    // The copy is centred on the click with the size of the source's tracking box. Halves are
    // whole numbers: a width of 101 at x = 300 gives 250 to 350, so an odd size loses one unit.
    const CRect target(p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2);

    CDtpObj* pCopy = pSource->Clone(pPage);
    if (!pCopy)
        return;
    pCopy->MoveTo(target, this, 1);
    if (auto* pGraph = dynamic_cast<CGraphObj*>(pCopy))
        pGraph->m_ptCenter = pCopy->m_position.CenterPoint();
    auto* pPicture = dynamic_cast<CDrawImage*>(pSource);
    if (pPicture)
        pPicture->m_bFixed = FALSE;
    // The members of a group have to be fitted to the group's new box after the move.
    if (auto* pGroup = dynamic_cast<CDrawGroup*>(pCopy))
        pGroup->ResizeMembers(this, TRUE);
    pCopy->m_rectTracking = target;

    CString name;
    name.LoadString(IDS_PASTE);
    // The step is recorded once the copy has its final position and size.
    pDoc->GetCommandProcessor()->Submit(new InsDelCommand(name, &pPage->m_objects, pCopy, -1, FALSE, 0), TRUE);
    // The selection was emptied above, so adding the copy leaves it as the only selected object.
    Select(pCopy, TRUE);
    InvalidateObject(pCopy);
    InvalidateObject(pSource);
    if (pDoc->m_nDocKind == CDtpDocument::kindSticker && pPicture && !pPicture->IsEmptyPlaceholder())
        pPicture->m_bFixed = FALSE;
    RemeasureTexts();
    OnUpdate(nullptr, VIEWHINT_OBJECT_PANEL, nullptr);
    pDoc->SetModifiedFlag();
}
