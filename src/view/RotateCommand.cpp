/*
 * Undo turns by the negated angle and then flips the stored sign: a record of 30 turns by -30, and
 * the next call by 30 again.
 */
#include "view/RotateCommand.h"

#include "settings/UndoLabels.h"
#include "document/CGraphObj.h"

RotateCommand::RotateCommand(CDtpObj* pObj, int cx, int cy, int nAngle)
    : CCommand(g_strUndoRotate), m_pObj(pObj), m_cx(cx), m_cy(cy), m_nAngle(nAngle)
{
}

BOOL RotateCommand::Undo()
{
    if (m_pObj && m_pObj->IsKindOf(RUNTIME_CLASS(CGraphObj)))
        static_cast<CGraphObj*>(m_pObj)->RotateBy(CPoint(m_cx, m_cy), -m_nAngle);
    m_nAngle = -m_nAngle;
    return TRUE;
}
