/*
 * Builds a polyline, polygon or curve click by click. The first press makes the object, puts it on
 * the page and selects it; a press that does not close the shape leaves a trailing point, which
 * the select tool's mouse move drags as a handle of the selection. That drag needs the capture
 * taken at the first press, and the empty button-up handler leaves it in place between clicks.
 * Finish trims and records the object, and Discard removes one that is too short.
 */
#include "view/CPolyTool.h"

#include "view/MouseTools.h"
#include "document/CDrawPoly.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/cursor/CursorIds.h"
#include "framework/wnd/WinApi.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "view/CSelectTool.h"
#include "view/InsDelCommand.h"

namespace {

constexpr UINT IDS_ADD_POLYLINE = 33184;
constexpr UINT IDS_ADD_POLYGON = 33185;
constexpr UINT IDS_ADD_CURVE = 33186;

int KindOfTool(UINT nToolId)
{
    switch (nToolId) {
    case kToolPolyline: return CDrawPoly::kindPolyline;
    case kToolCurve: return CDrawPoly::kindCurve;
    default: return CDrawPoly::kindPolygon;
    }
}

} // namespace

CPolyTool::CPolyTool(UINT nToolId) : CDtpTool(nToolId) {}

void CPolyTool::OnLButtonDown(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    CDtpTool::OnLButtonDown(pView, nFlags, point);
    CDtpPage* pPage = pView->GetCurrentPage();
    if (!pPage)
        return;
    CPoint p = point;
    pView->ClientToDoc(p);
    if (!m_pDrawObj) {
        pView->SetCapture();
        m_pDrawObj = new CDrawPoly(CRect(p.x, p.y, p.x, p.y));
        m_pDrawObj->m_nKind = KindOfTool(m_nToolId);
        pPage->AddObject(m_pDrawObj);
        pView->Select(m_pDrawObj, FALSE);
        m_pDrawObj->AddPoint(p, pView);
    } else if (m_pDrawObj->m_nPoints > 0 && p == CPoint(m_pDrawObj->m_points[0])) {
        // A click on the first point closes the object.
        ReleaseCapture();
        // The trailing point followed the pointer back to the first one and is dropped: A, B, C
        // and the trailing point count 4, and 3 remain. With only A placed, 2 becomes 1 and the
        // object is discarded.
        if (m_pDrawObj->m_nPoints > 0)
            --m_pDrawObj->m_nPoints;
        if (m_pDrawObj->m_nPoints > 1) {
            Finish(pView);
        } else {
            Discard(pView);
            s_nCurrentTool = kToolSelect;
        }
        return;
    }
    // The following point, one unit right of the press, is what the pointer drags.
    m_pDrawObj->AddPoint(CPoint(p.x + 1, p.y), pView);
    // With the state idle and a drag handle set, the select tool's mouse move skips its press,
    // resize and band branches and goes straight to MoveHandleTo.
    c_selectState = kSelectIdle;
    c_nDragHandle = m_pDrawObj->GetHandleCount();
    c_lastPage = p;
}

void CPolyTool::OnLButtonDblClk(CDtpView* pView, UINT, const CPoint&)
{
    if (!m_pDrawObj) {
        ReleaseCapture();
        s_nCurrentTool = kToolSelect;
        return;
    }
    ReleaseCapture();
    Finish(pView);
}

void CPolyTool::Finish(CDtpView* pView)
{
    CDrawPoly* pPoly = m_pDrawObj;
    int& n = pPoly->m_nPoints;
    // A double click at (50, 20) leaves (50, 20) and the trailing (51, 20) added by its first
    // press, so the last one is dropped.
    if (n >= 2) {
        const POINT& last = pPoly->m_points[n - 1];
        const POINT& before = pPoly->m_points[n - 2];
        if ((last.x == before.x || last.x == before.x + 1) && last.y == before.y)
            --n;
    }
    // One start point plus three per segment: 9 points give 8 / 3 * 3 + 1 = 7. Counts below 4 are
    // left alone here and fail the minimum below.
    if (pPoly->m_nKind == CDrawPoly::kindCurve && n > 4)
        n = (n - 1) / 3 * 3 + 1;
    c_nDragHandle = pPoly->GetHandleCount();
    pPoly->RecalcBounds();
    pView->InvalidateObject(pPoly);
    const int nMin = pPoly->m_nKind == CDrawPoly::kindCurve ? 4 : 2;
    if (n < nMin) {
        Discard(pView);
    } else {
        const UINT nName = pPoly->m_nKind == CDrawPoly::kindPolyline ? IDS_ADD_POLYLINE
                           : pPoly->m_nKind == CDrawPoly::kindCurve  ? IDS_ADD_CURVE
                                                                     : IDS_ADD_POLYGON;
        CString name;
        name.LoadString(nName);
        CDtpPage* pPage = pView->GetCurrentPage();
        CDtpDocument* pDoc = pView->GetDocument();
        if (pPage && pDoc)
            pDoc->GetCommandProcessor()->Submit(new InsDelCommand(name, &pPage->m_objects, pPoly, -1, FALSE, 0), TRUE);
        pView->UpdateObjectPanel(0);
    }
    m_pDrawObj = nullptr;
    s_nCurrentTool = kToolSelect;
}

void CPolyTool::Discard(CDtpView* pView)
{
    CDrawPoly* pPoly = m_pDrawObj;
    m_pDrawObj = nullptr;
    // The object leaves the page and the selection before it is deleted, so that neither keeps a
    // pointer to freed memory.
    pView->InvalidateObject(pPoly);
    if (CDtpPage* pPage = pView->GetCurrentPage())
        pPage->RemoveObject(pPoly);
    pView->Deselect(pPoly);
    pPoly->FreeMembers();
    delete pPoly;
}

void CPolyTool::OnLButtonUp(CDtpView*, UINT, const CPoint&) {}

void CPolyTool::OnMouseMove(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    ShowSystemCursor(IDC_CROSS);
    g_selectTool.OnMouseMove(pView, nFlags, point);
}

void CPolyTool::OnCancel(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    CDtpTool::OnCancel(pView, nFlags, point);
    m_pDrawObj = nullptr;
}
