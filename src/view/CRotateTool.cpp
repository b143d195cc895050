/*
 * Turns the single selected object by a handle, or moves the selection when the press lands on an
 * object instead. The press picks the state and saves the start angle and rectangles, the first
 * mouse move turns a press into a move or a turn, and later moves change the objects live.
 * Button-up reads the turned values, puts the start values back, submits the command and then
 * writes the final values. The state lives in members shared with the other tools, so press, move
 * and release must come in that order while the view has the capture.
 */
#include "view/CRotateTool.h"

#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDrawPoly.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/WinMessages.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "view/RotateCommand.h"

#include <cstdlib>

namespace {

CPoint CentreOf(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

} // namespace

CRotateTool::CRotateTool() : CDtpTool(kToolRotate) {}

void CRotateTool::OnLButtonDown(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    CPoint p = point;
    pView->ClientToDoc(p);
    const BOOL bAdd = (nFlags & (MK_SHIFT | MK_CONTROL)) != 0;
    c_selectState = kSelectIdle;
    c_rotateState = kRotateIdle;
    c_nDragHandle = 0;

    if (pView->m_selection.GetCount() == 1) {
        auto* pObj = static_cast<CDtpObj*>(pView->m_selection.GetHead());
        const int nHandle = pObj->HitTest(p.x, p.y, pView, TRUE);
        // An animated image, or an object that is not a CGraphObj, cannot be turned; a press on
        // its handle goes on to the ordinary hit test below.
        if (nHandle != 0 && !pObj->IsAnimatedImage() && pObj->IsKindOf(RUNTIME_CLASS(CGraphObj))) {
            c_nDragHandle = nHandle;
            // The start angle and rectangle are what button-up restores and measures the turn
            // from.
            c_nStartAngle = static_cast<CGraphObj*>(pObj)->m_nAngle;
            pObj->m_rectTracking = pObj->m_position;
            c_rotateState = kRotateHandle;
            c_lastPage = p;
            CDtpTool::OnLButtonDown(pView, nFlags, point);
            return;
        }
    }
    CDtpPage* pPage = pView->GetCurrentPage();
    if (CDtpObj* pObj = pPage ? pPage->ObjectAt(p) : nullptr) {
        c_rotateState = kRotatePressed;
        // A press on an object that is already selected leaves the selection as it is, so that
        // several objects can be dragged together.
        if (!pView->IsSelected(pObj))
            pView->Select(pObj, bAdd);
        for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;) {
            auto* pSel = static_cast<CDtpObj*>(pView->m_selection.GetNext(pos));
            pSel->m_rectTracking = pSel->m_position;
        }
        ShowProgramCursor(kCursorMove);
    } else if (!bAdd) {
        pView->Select(nullptr, FALSE);
        s_nCurrentTool = kToolSelect;
    }
    c_lastPage = p;
    CDtpTool::OnLButtonDown(pView, nFlags, point);
}

void CRotateTool::OnMouseMove(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    CPoint p = point;
    pView->ClientToDoc(p);
    if (nFlags & (MK_LBUTTON | MK_RBUTTON)) {
        // The distance is measured in client pixels, and a shift of exactly the threshold is still
        // a click. The move is recorded once, at the change of state, before any object has left
        // its place.
        if (c_rotateState == kRotatePressed &&
            (std::abs(point.x - c_down.x) > kDragThreshold || std::abs(point.y - c_down.y) > kDragThreshold)) {
            c_rotateState = kRotateMoving;
            pView->RecordSelectionMove();
        } else if (c_rotateState == kRotateHandle && !pView->m_selection.IsEmpty()) {
            c_rotateState = kRotateTurning;
            // The centre is taken once, before the first turn is applied; the command submitted at
            // button-up uses this same point.
            c_rotateCenter = CentreOf(static_cast<CDtpObj*>(pView->m_selection.GetHead())->m_position);
        }
    }
    if (CWnd::GetCapture() == pView) {
        // The step since the last mouse move, in page units: from (100, 40) to (103, 38) each
        // object shifts by (3, -2). The last point is updated only after the loop, so that all the
        // selected objects get the same step.
        const CPoint d(p.x - c_lastPage.x, p.y - c_lastPage.y);
        for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;) {
            auto* pObj = static_cast<CDtpObj*>(pView->m_selection.GetNext(pos));
            if (c_rotateState == kRotateMoving) {
                if (d.x != 0 || d.y != 0) {
                    CRect r = pObj->m_position;
                    r.OffsetRect(d.x, d.y);
                    pObj->MoveTo(r, pView, 1);
                }
            } else if (c_nDragHandle != 0 && c_rotateState == kRotateTurning &&
                       pObj->IsKindOf(RUNTIME_CLASS(CGraphObj))) {
                static_cast<CGraphObj*>(pObj)->RotateHandleTo(c_nDragHandle, p.x, p.y, pView, (nFlags & MK_SHIFT) != 0);
            }
        }
        c_lastPage = p;
        c_last = point;
        if (c_rotateState == kRotatePressed || c_rotateState == kRotateMoving)
            ShowProgramCursor(kCursorMove);
        else if (c_rotateState == kRotateTurning)
            ShowProgramCursor(kCursorRotate);
        else
            CDtpTool::OnMouseMove(pView, nFlags, point);
        return;
    }
    // Hovering.
    if (pView->m_selection.GetCount() == 1) {
        auto* pObj = static_cast<CDtpObj*>(pView->m_selection.GetHead());
        if (pObj->HitTest(p.x, p.y, pView, TRUE) != 0) {
            c_last = point;
            ShowProgramCursor(kCursorRotate);
            return;
        }
    }
    CDtpPage* pPage = pView->GetCurrentPage();
    if (CDtpObj* pUnder = pPage ? pPage->ObjectAt(p) : nullptr; pUnder && pView->IsSelected(pUnder)) {
        c_last = point;
        ShowProgramCursor(kCursorOverSelection);
        return;
    }
    CDtpTool::OnMouseMove(pView, nFlags, point);
}

void CRotateTool::OnLButtonUp(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    if (CWnd::GetCapture() != pView)
        return;
    CDtpDocument* pDoc = pView->GetDocument();
    if (c_rotateState == kRotateMoving) {
        for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;)
            static_cast<CDtpObj*>(pView->m_selection.GetNext(pos))->Refresh(pView, FALSE);
        pView->RemeasureTexts();
    } else if (c_rotateState == kRotateTurning) {
        for (POSITION pos = pView->m_selection.GetHeadPosition(); pos;) {
            auto* pObj = static_cast<CDtpObj*>(pView->m_selection.GetNext(pos));
            if (!pObj->IsKindOf(RUNTIME_CLASS(CGraphObj)))
                continue;
            auto* pGraph = static_cast<CGraphObj*>(pObj);
            // The turned rectangle and angle are copied first, because the object is set back to
            // its start values below.
            CRect rcNow = pGraph->m_position;
            const int nAngle = pGraph->m_nAngle;
            const BOOL bGroup = pGraph->IsKindOf(RUNTIME_CLASS(CDrawGroup));
            const BOOL bBaked = pGraph->IsKindOf(RUNTIME_CLASS(CDrawLine)) || pGraph->IsKindOf(RUNTIME_CLASS(CDrawPoly));
            if (bGroup && pView->GetSafeHwnd()) {
                // The group's turning feedback is still on the window: take it off.
                CClientDC dc(pView);
                pView->OnPrepareDC(&dc, nullptr);
                CRect rc = rcNow;
                const POINT c = CentreOf(rcNow);
                CGraphObj::DrawXorFrame(&dc, rc, &c, nAngle);
            }
            // Invalidating here covers the rectangle the object had at the press; the call at the
            // end of the loop covers the final one.
            pGraph->m_position = pGraph->m_rectTracking;
            pGraph->m_nAngle = c_nStartAngle;
            pView->InvalidateObject(pGraph);
            int nFinal = nAngle;
            if (bBaked) {
                // The points of a line or polygon take the turn themselves, so the stored angle
                // ends at 0, or the turn would count twice. The rectangle is read again because
                // turning the points can change it.
                pGraph->RotateBy(CentreOf(rcNow), nAngle);
                rcNow = pGraph->m_position;
                nFinal = 0;
            } else if (bGroup) {
                // A group keeps its angle, so its contents turn only by the difference: a drag
                // from 30 to 75 turns them by 45 and the group stores 75.
                pGraph->RotateBy(CentreOf(rcNow), nAngle - c_nStartAngle);
            }
            if (pDoc)
                pDoc->GetCommandProcessor()->Submit(
                    new RotateCommand(pGraph, c_rotateCenter.x, c_rotateCenter.y, nAngle - c_nStartAngle), TRUE);
            // Written after Submit, so that these values stand whatever the command left in the
            // object.
            pGraph->m_position = rcNow;
            pGraph->m_nAngle = nFinal;
            pView->InvalidateObject(pGraph);
        }
    }
    if (pDoc)
        pDoc->UpdateAllViews(pView, 0);
    c_rotateState = kRotateIdle;
    CDtpTool::OnLButtonUp(pView, nFlags, point);
}
