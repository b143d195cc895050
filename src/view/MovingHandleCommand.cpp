#include "view/MovingHandleCommand.h"

#include "settings/UndoLabels.h"
#include "document/CDtpObj.h"
#include "document/CDrawPoly.h"
#include "document/CGraphObj.h"

MovingHandleCommand::MovingHandleCommand(CDtpObj* pObj, int nHandle, int x, int y)
    : CCommand(g_strUndoResize), m_pObj(pObj), m_nHandle(nHandle), m_x(x), m_y(y)
{
    if (m_pObj) {
        m_rcBox = m_pObj->m_position;
        if (auto* pGraph = dynamic_cast<CGraphObj*>(m_pObj)) m_ptCenter = pGraph->m_ptCenter;
    }
}

BOOL MovingHandleCommand::Undo()
{
    if (!m_pObj)
        return TRUE;
    auto* pGraph = dynamic_cast<CGraphObj*>(m_pObj);
    const CPoint present = m_pObj->GetHandle(m_nHandle);
    const CRect presentBox = m_pObj->m_position;
    const CPoint presentCenter = pGraph ? pGraph->m_ptCenter : CPoint();
    m_pObj->MoveHandleTo(m_nHandle, m_x, m_y, nullptr, FALSE);
    m_pObj->Refresh(nullptr, TRUE);
    // Box handles of a turned object: the handle point alone can miss the box by a unit of rounding,
    // so the recorded box and centre are put back once the move is committed. A polygon's handles
    // are its points and its box follows them.
    if (pGraph && pGraph->m_nAngle != 0 && m_nHandle >= 1 && m_nHandle <= 8 && !dynamic_cast<CDrawPoly*>(pGraph)) {
        m_pObj->m_position = m_rcBox;
        pGraph->m_ptCenter = m_ptCenter;
        m_pObj->UpdateAllViews();
    }
    m_x = present.x;
    m_y = present.y;
    m_rcBox = presentBox;
    m_ptCenter = presentCenter;
    return TRUE;
}
