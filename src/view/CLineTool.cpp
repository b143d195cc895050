/*
 * Puts a zero-length line on the page at the press, hands the drag to g_selectTool, and at the
 * release either records the line or takes it away again. The press leaves the new line as the
 * view's selection and the release looks it up there, so nothing in between may change the
 * selection.
 */
#include "view/CLineTool.h"

#include "view/MouseTools.h"
#include "document/CDrawLine.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/cursor/CursorIds.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "view/CSelectTool.h"
#include "view/InsDelCommand.h"

namespace {
constexpr UINT IDS_ADD_LINE = 33183;
}

CLineTool::CLineTool() : CDtpTool(kToolLine) {}

void CLineTool::OnLButtonDown(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    CDtpTool::OnLButtonDown(pView, nFlags, point);
    CDtpPage* pPage = pView->GetCurrentPage();
    if (!pPage)
        return;
    // A copy, because ClientToDoc converts the point in place.
    CPoint p = point;
    pView->ClientToDoc(p);
    auto* pLine = new CDrawLine(CRect(p.x, p.y, p.x, p.y));
    pPage->AddObject(pLine);
    pView->Select(pLine, FALSE);
    // Puts the select tool into the middle of a handle drag, so its OnMouseMove stretches the line
    // from p.
    c_selectState = kSelectHandle;
    c_nDragHandle = 2;
    c_lastPage = p;
}

void CLineTool::OnLButtonDblClk(CDtpView*, UINT, const CPoint&) {}

void CLineTool::OnMouseMove(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    ShowSystemCursor(IDC_CROSS);
    g_selectTool.OnMouseMove(pView, nFlags, point);
}

void CLineTool::OnLButtonUp(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    CDtpPage* pPage = pView->GetCurrentPage();
    CDrawLine* pLine = nullptr;
    if (!pView->m_selection.IsEmpty())
        pLine = dynamic_cast<CDrawLine*>(static_cast<CDtpObj*>(pView->m_selection.GetHead()));
    // Only the two end points are compared: a drag that returns to the pressed pixel also counts
    // as a click.
    if (pPage && pLine && point == c_down) {
        // No drag: no line, and the press and release act as a select-tool click.
        pView->Select(nullptr, FALSE);
        // The line has left both selection and page before it is deleted, so neither keeps a
        // dangling pointer.
        pPage->RemoveObject(pLine);
        pLine->FreeMembers();
        delete pLine;
        g_selectTool.OnLButtonDown(pView, nFlags, point);
        g_selectTool.OnLButtonUp(pView, nFlags, point);
    } else if (pPage && pLine) {
        CString name;
        name.LoadString(IDS_ADD_LINE);
        if (CDtpDocument* pDoc = pView->GetDocument())
            pDoc->GetCommandProcessor()->Submit(new InsDelCommand(name, &pPage->m_objects, pLine, -1, FALSE, 0), TRUE);
        pView->UpdateObjectPanel(0);
        g_selectTool.OnLButtonUp(pView, nFlags, point);
    } else {
        CDtpTool::OnLButtonUp(pView, nFlags, point);
    }
    s_nCurrentTool = kToolSelect;
}
