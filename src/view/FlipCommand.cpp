/*
 * Undo repeats the same mirroring, so one call reverts it and the next redoes it; an object that
 * is no CGraphObj stays untouched.
 */
#include "view/FlipCommand.h"

#include "settings/UndoLabels.h"
#include "document/CGraphObj.h"

FlipCommand::FlipCommand(CDtpObj* pObj, int cx, int cy, int nDirection)
    : CCommand(g_strUndoMirror), m_pObj(pObj), m_cx(cx), m_cy(cy), m_nDirection(nDirection)
{
}

BOOL FlipCommand::Undo()
{
    if (m_pObj && m_pObj->IsKindOf(RUNTIME_CLASS(CGraphObj)))
        static_cast<CGraphObj*>(m_pObj)->Flip(CPoint(m_cx, m_cy), m_nDirection);
    return TRUE;
}
