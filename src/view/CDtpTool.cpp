/*
 * Keeps the registry and drag state shared by the mouse tools, and supplies the mouse handling a
 * tool inherits unless it overrides it. A press captures the mouse for the view and records the
 * point, a move updates the last point, and the release gives the capture back. A double click
 * either drops the object under the pointer from the selection or opens the first selected one.
 */
#include "view/CDtpTool.h"

#include "view/MouseTools.h"
#include "document/CDrawGroup.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/COleObj.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorIds.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "view/CDtpView.h"

namespace {
constexpr UINT ID_OBJECT_OPEN = 32795;
}

std::vector<CDtpTool*>& CDtpTool::s_toolList = g_toolList;
constinit UINT CDtpTool::s_nCurrentTool = kToolSelect;

CPoint CDtpTool::c_down;
CPoint CDtpTool::c_last;
CPoint CDtpTool::c_lastPage;
constinit int CDtpTool::c_nDragHandle = 0;
constinit int CDtpTool::c_selectState = kSelectIdle;
constinit int CDtpTool::c_rotateState = kRotateIdle;
CPoint CDtpTool::c_rotateCenter;
constinit int CDtpTool::c_nStartAngle = 0;

// The list keeps a raw pointer and the destructor does not take it out, so a tool has to live as
// long as lookups can run.
CDtpTool::CDtpTool(UINT nToolId) : m_nToolId(nToolId) { g_toolList.push_back(this); }

void CDtpTool::OnLButtonDown(CDtpView* pView, UINT, const CPoint& point)
{
    pView->SetCapture();
    c_down = point;
    c_last = point;
}

void CDtpTool::OnLButtonDblClk(CDtpView* pView, UINT nFlags, const CPoint& point)
{
    if (nFlags & (MK_SHIFT | MK_CONTROL)) {
        CPoint p = point;
        pView->ClientToDoc(p);
        if (CDtpPage* pPage = pView->GetCurrentPage()) {
            if (CDtpObj* pObj = pPage->ObjectAt(p))
                pView->RemoveFromSelection(pObj);
        }
        return;
    }
    if (pView->m_selection.IsEmpty())
        return;
    auto* pFirst = static_cast<CDtpObj*>(pView->m_selection.GetHead());
    // The open command stays grey for an OLE object; a double click still tells why it
    // cannot be opened.
    if (pFirst->IsKindOf(RUNTIME_CLASS(CDrawGroup)) || pFirst->IsKindOf(RUNTIME_CLASS(COleObj)))
        pFirst->OnOpen(pView, 0);
    else
        pView->SendMessage(WM_COMMAND, ID_OBJECT_OPEN);
}

void CDtpTool::OnLButtonUp(CDtpView* pView, UINT, const CPoint&)
{
    // A capture that another window has taken in the meantime is left alone.
    if (CWnd::GetCapture() == pView)
        ReleaseCapture();
}

void CDtpTool::OnMouseMove(CDtpView*, UINT, const CPoint& point)
{
    c_last = point;
    ShowSystemCursor(IDC_ARROW);
}

void CDtpTool::OnCancel(CDtpView*, UINT, const CPoint&) { s_nCurrentTool = kToolSelect; }

CDtpTool* CDtpTool::FindTool(UINT nToolId)
{
    for (CDtpTool* pTool : g_toolList) {
        if (pTool->m_nToolId == nToolId)
            return pTool;
    }
    return nullptr;
}

void CDtpTool::ShowSystemCursor(UINT nIdc)
{
    // When no cursor can be loaded, the one on screen stays.
    if (HCURSOR h = LoadStandardCursor(nIdc))
        SetCursor(h);
}

void CDtpTool::ShowProgramCursor(UINT nId)
{
    if (HCURSOR h = LoadCursorResource(nId)) {
        SetCursor(h);
        return;
    }
    // No drawn cursor under the id: the system cursor that means the same.
    ShowSystemCursor(nId == kCursorMove ? IDC_SIZEALL : nId == kCursorRotate ? IDC_CROSS : IDC_SIZEALL);
}
