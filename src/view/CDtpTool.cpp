#include "view/CDtpTool.h"

#include "app/AppGlobals.h"

std::vector<CDtpTool*>& CDtpTool::s_toolList = g_toolList;
constinit UINT CDtpTool::s_nCurrentTool = kToolSelect;

CDtpTool::CDtpTool(UINT nToolId) : m_nToolId(nToolId) { g_toolList.push_back(this); }

void CDtpTool::OnLButtonDown(CDtpView*, UINT, const CPoint&) {}
void CDtpTool::OnLButtonDblClk(CDtpView*, UINT, const CPoint&) {}
void CDtpTool::OnLButtonUp(CDtpView*, UINT, const CPoint&) {}
void CDtpTool::OnMouseMove(CDtpView*, UINT, const CPoint&) {}
void CDtpTool::OnCancel(CDtpView*, UINT, const CPoint&) {}

CDtpTool* CDtpTool::FindTool(UINT nToolId)
{
    for (CDtpTool* pTool : g_toolList) {
        if (pTool->m_nToolId == nToolId)
            return pTool;
    }
    return nullptr;
}
