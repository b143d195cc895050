#include "view/MovingHandleCommand.h"

#include "app/AppGlobals.h"
#include "document/CDtpObj.h"

MovingHandleCommand::MovingHandleCommand(CDtpObj* pObj, int nHandle, int x, int y)
    : CCommand(g_strUndoResize), m_pObj(pObj), m_nHandle(nHandle), m_x(x), m_y(y)
{
}

BOOL MovingHandleCommand::Undo()
{
    if (!m_pObj)
        return TRUE;
    const CPoint present = m_pObj->GetHandle(m_nHandle);
    m_pObj->MoveHandleTo(m_nHandle, m_x, m_y, nullptr, FALSE);
    m_x = present.x;
    m_y = present.y;
    m_pObj->Refresh(nullptr, TRUE);
    return TRUE;
}
