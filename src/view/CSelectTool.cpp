/*
 * Selects, moves and resizes objects and draws the rubber band. The press sets a state: a handle
 * of the single selected object, an object under the pointer, or the band. Mouse moves take a
 * press on to moving and a handle to resizing, submitting the undo record before the first change,
 * and button-up finishes whichever state is current and returns to idle. Other tools can send
 * their mouse moves through here too, as the polygon tool does, so the code checks the current
 * tool before it sets a cursor. Client points serve for the band and the drag threshold, page
 * units for the objects.
 */
#include "view/CSelectTool.h"

#include "document/CDrawGroup.h"
#include "document/CDrawPoly.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "framework/cursor/CursorApi.h"
#include "framework/dc/CRgn.h"
#include "framework/docview/CWinApp.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/WinMessages.h"
#include "document/MainFrameMessages.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "view/MovingHandleCommand.h"

#include <cstdlib>
#include <memory>

namespace {

// The rubber band from a to b, normalised, as a focus rectangle (an inversion: drawing it
// twice leaves the surface as it was).
void DrawNet(CDtpView* pView, const CPoint& a, const CPoint& b)
{
    CClientDC dc(pView);
    CRect rc(a.x, a.y, b.x, b.y);
    // A drag up or left gives reversed corners: (50, 50) to (20, 30) becomes left 20, top 30,
    // right 50, bottom 50. The device context is left unprepared because the points are client
    // pixels.
    rc.NormalizeRect();
    dc.DrawFocusRect(&rc);
}

// Whether the point (page units) lies on a segment of the single selected polygon.
BOOL OnPolygonSegment(CDtpView* pView, CDrawPoly* pPoly, const CPoint& p)
{
    if (pPoly->m_nPoints < 2)
        return FALSE;
    if (!pPoly->Intersects(CRect(p.x, p.y, p.x + 1, p.y + 1)))
        return FALSE;
    CRect rcNear(p.x, p.y, p.x + 1, p.y + 1);
    // Four units of tolerance on each side: the point (10, 10) is tested as the rectangle from (6,
    // 6) to (15, 15).
    rcNear.InflateRect(4, 4);
    CClientDC dc(pView);
    pView->OnPrepareDC(&dc, nullptr);
    // A polygon has a closing segment: with 4 points it has 4 segments, the last from point 3 back
    // to point 0 through the remainder below. An open shape with 4 points has 3.
    const int nSegments = pPoly->m_nKind == CDrawPoly::kindPolygon ? pPoly->m_nPoints : pPoly->m_nPoints - 1;
    for (int i = 0; i < nSegments; ++i) {
        const CPoint a = pPoly->m_points[i];
        const CPoint b = pPoly->m_points[(i + 1) % pPoly->m_nPoints];
        std::unique_ptr<CRgn> rgn(pPoly->GetSegmentRegion(&dc, a, b, FALSE));
        if (rgn && rgn->RectInRegion(&rcNear))
            return TRUE;
    }
    return FALSE;
}

} // namespace

CSelectTool::CSelectTool() : CDtpTool(kToolSelect) {}

void CSelectTool::OnLButtonDown(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    CPoint p = point;
    pView->ClientToDoc(p);
    const BOOL bAdd = (nFlags & (MK_SHIFT | MK_CONTROL)) != 0;
    c_selectState = kSelectIdle;
    c_nDragHandle = 0;

    // Handles are tried before objects, so that a handle lying over another object still acts on
    // the selected one.
    if (pView->m_selection.GetCount() == 1) {
        auto* pObj = static_cast<CDtpObj*>(pView->m_selection.GetHead());
        if (const int nHandle = pObj->HitTest(p.x, p.y, pView, TRUE)) {
            c_nDragHandle = nHandle;
            pObj->m_rectTracking = pObj->m_position;
            c_selectState = kSelectHandle;
            if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj))
                pGroup->m_nActiveHandle = nHandle;
            if (!pView->CanMoveSelection())
                c_selectState = kSelectIdle;
            c_lastPage = p;
            CDtpTool::OnLButtonDown(pView, nFlags, point);
            return;
        }
    }

    CDtpPage* pPage = pView->GetCurrentPage();
    CDtpObj* pObj = pPage ? pPage->ObjectAt(p) : nullptr;
    if (pObj) {
        c_selectState = kSelectPressed;
        // A plain press on a selected object keeps the whole selection for dragging; with Shift or
        // Ctrl the same press takes that object out of it.
        if (!pView->IsSelected(pObj))
            pView->Select(pObj, bAdd);
        else if (bAdd)
            pView->RemoveFromSelection(pObj);
        for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;) {
            auto* pSel = static_cast<CDtpObj*>(pView->m_selection.GetNext(pos));
            pSel->m_rectTracking = pSel->m_position;
        }
        if (pView->CanMoveSelection())
            ShowProgramCursor(kCursorMove);
    }

    if (c_selectState != kSelectIdle && !pView->CanMoveSelection())
        c_selectState = kSelectIdle;
    // A press on an object that may not move (a sticker's fixed picture) keeps it selected, so
    // that its own commands can reach it; only a press on empty paper empties the selection.
    if (c_selectState == kSelectIdle && !(pObj && pView->IsSelected(pObj))) {
        if (!bAdd)
            pView->Select(nullptr, FALSE);
        c_selectState = kSelectNet;
        // An empty band is drawn at once, because every mouse move starts by drawing the previous
        // band again to remove it.
        DrawNet(pView, point, point);
    }
    c_lastPage = p;
    CDtpTool::OnLButtonDown(pView, nFlags, point);
}

void CSelectTool::OnMouseMove(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    CPoint p = point;
    pView->ClientToDoc(p);
    const BOOL bButton = (nFlags & (MK_LBUTTON | MK_RBUTTON)) != 0;

    if (bButton) {
        // A movement up to and including the threshold, in client pixels, still counts as a click.
        // The move is recorded once, before the objects shift.
        if (c_selectState == kSelectPressed &&
            (std::abs(point.x - c_down.x) > kDragThreshold || std::abs(point.y - c_down.y) > kDragThreshold)) {
            c_selectState = kSelectMoving;
            pView->RecordSelectionMove();
        } else if (c_selectState == kSelectHandle) {
            // A handle has no threshold: the first mouse move with a button down starts the
            // resize. The state change also keeps the command from being submitted again on later
            // moves.
            c_selectState = kSelectResizing;
            if (s_nCurrentTool != kToolLine && !pView->m_selection.IsEmpty()) {
                auto* pObj = static_cast<CDtpObj*>(pView->m_selection.GetHead());
                // The command gets the handle's place from before the drag, so it must be made
                // before MoveHandleTo runs below.
                const CPoint h = pObj->GetHandle(c_nDragHandle);
                if (CDtpDocument* pDoc = pView->GetDocument())
                    pDoc->GetCommandProcessor()->Submit(new MovingHandleCommand(pObj, c_nDragHandle, h.x, h.y), TRUE);
                if (c_nDragHandle >= 1 && c_nDragHandle <= 8 && !pObj->IsKindOf(RUNTIME_CLASS(CDrawPoly)))
                    pObj->m_rectResizeStart = pObj->m_position;
            }
        }
    }

    if (CWnd::GetCapture() == pView) {
        if (c_selectState == kSelectNet) {
            // The first call inverts the old band away and the second draws the new one. It relies
            // on c_last still being the point of the previous band, so the base class is called
            // afterwards.
            DrawNet(pView, c_down, c_last);
            DrawNet(pView, c_down, point);
            CDtpTool::OnMouseMove(pView, nFlags, point);
            return;
        }
        const CPoint d(p.x - c_lastPage.x, p.y - c_lastPage.y);
        for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;) {
            auto* pObj = static_cast<CDtpObj*>(pView->m_selection.GetNext(pos));
            if (c_selectState == kSelectMoving) {
                if (d.x != 0 || d.y != 0) {
                    CRect r = pObj->m_position;
                    r.OffsetRect(d.x, d.y);
                    pObj->MoveTo(r, pView, 1);
                }
            } else if (c_nDragHandle != 0) {
                // Handles take the pointer's absolute page position, while a move adds up steps.
                // The polygon tool reaches this line with the state idle and its trailing point as
                // the drag handle.
                pObj->MoveHandleTo(c_nDragHandle, p.x, p.y, pView, (nFlags & MK_SHIFT) != 0);
            }
        }
        c_lastPage = p;
        c_last = point;
        // Another tool that passes its moves here has set its own cursor, which must stay.
        if (s_nCurrentTool != kToolSelect)
            return;
        if (c_selectState == kSelectPressed || c_selectState == kSelectMoving) {
            ShowProgramCursor(kCursorMove);
            return;
        }
        if (c_selectState == kSelectResizing && !pView->m_selection.IsEmpty()) {
            auto* pObj = static_cast<CDtpObj*>(pView->m_selection.GetHead());
            if (HCURSOR h = pObj->GetHandleCursor(c_nDragHandle)) {
                SetCursor(h);
                return;
            }
        }
        CDtpTool::OnMouseMove(pView, nFlags, point);
        return;
    }

    if (s_nCurrentTool != kToolSelect) {
        CDtpTool::OnMouseMove(pView, nFlags, point);
        return;
    }
    // Hovering.
    if (pView->m_selection.GetCount() == 1) {
        auto* pObj = static_cast<CDtpObj*>(pView->m_selection.GetHead());
        if (const int nHandle = pObj->HitTest(p.x, p.y, pView, TRUE)) {
            if (pView->CanMoveSelection()) {
                if (HCURSOR h = pObj->GetHandleCursor(nHandle)) {
                    c_last = point;
                    SetCursor(h);
                    return;
                }
            }
        }
        // The pointer may be on a polygon's edge between two handles; the cursor of handle 1 then
        // stands for the whole outline.
        if (auto* pPoly = dynamic_cast<CDrawPoly*>(pObj); pPoly && OnPolygonSegment(pView, pPoly, p)) {
            if (HCURSOR h = pObj->GetHandleCursor(1)) {
                c_last = point;
                SetCursor(h);
                return;
            }
        }
    }
    CDtpPage* pPage = pView->GetCurrentPage();
    CDtpObj* pUnder = pPage ? pPage->ObjectAt(p) : nullptr;
    if (pUnder && pView->IsSelected(pUnder) && pView->CanMoveSelection()) {
        c_last = point;
        ShowProgramCursor(kCursorOverSelection);
        return;
    }
    CDtpTool::OnMouseMove(pView, nFlags, point);
}

void CSelectTool::OnLButtonUp(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    if (CWnd::GetCapture() != pView)
        return;
    const int state = c_selectState;
    if (state == kSelectNet) {
        // The band is removed before the selection changes, while the window still shows what it
        // was drawn over. The same two corners then select, so the objects are chosen by the band
        // last seen.
        DrawNet(pView, c_down, c_last);
        CRect rc(c_down.x, c_down.y, c_last.x, c_last.y);
        rc.NormalizeRect();
        pView->SelectInRect(rc, TRUE);
    } else if (state == kSelectMoving || state == kSelectResizing) {
        // Only a resize by handles 1 to 8 passes TRUE to Refresh; a move or a higher-numbered
        // handle passes FALSE.
        const BOOL bCommit = state == kSelectResizing && c_nDragHandle >= 1 && c_nDragHandle <= 8;
        for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;) {
            auto* pObj = static_cast<CDtpObj*>(pView->m_selection.GetNext(pos));
            // The flag is off only during Refresh, and its earlier value is put back, so that a
            // caller who had already turned it off finds it still off.
            const BOOL bNotify = pView->m_bNotifyFramePanel;
            pView->m_bNotifyFramePanel = FALSE;
            pObj->Refresh(pView, bCommit);
            pView->m_bNotifyFramePanel = bNotify;
            if (CWnd* pMain = AfxGetMainWnd(); pMain && pMain->GetSafeHwnd())
                pMain->SendMessage(WM_GIFFRAMES_REDRAW);
        }
        pView->RemeasureTexts();
    }
    // This range test depends on the numeric order of the state values, so a new state must be
    // placed with care. A finished band does not update the views here.
    if (state >= kSelectPressed && state <= kSelectResizing) {
        if (CDtpDocument* pDoc = pView->GetDocument())
            pDoc->UpdateAllViews(pView, 0);
    }
    c_selectState = kSelectIdle;
    CDtpTool::OnLButtonUp(pView, nFlags, point);
}
