#include "view/MovingCommand.h"

#include "settings/UndoLabels.h"
#include "document/CDtpObj.h"
#include "document/CGraphObj.h"
#include "document/Geometry.h"
#include "framework/object/CRuntimeClass.h"

namespace {

// Groups and OLE objects take a new rectangle their own way. Their classes are looked up by
// name, so this record does not depend on them.
bool IsKindOfNamed(const CDtpObj* pObj, const char* className)
{
    const CRuntimeClass* pClass = CRuntimeClass::FromName(className);
    return pClass && pObj->IsKindOf(pClass);
}

} // namespace

MovingCommand::MovingCommand(CDtpObj* pObj, int left, int top, int right, int bottom, int bResize)
    : CCommand(g_strUndoMoveResize), m_pObj(pObj), m_rect(left, top, right, bottom), m_bResize(bResize)
{
}

BOOL MovingCommand::Undo()
{
    if (!m_pObj)
        return TRUE;
    const CRect kept = m_pObj->m_position;
    if (IsKindOfNamed(m_pObj, "CDrawGroup")) {
        if (m_bResize) {
            // The group takes the tracking rectangle and resizes its members to it.
            m_pObj->m_rectTracking = m_rect;
            m_pObj->Refresh(nullptr, TRUE);
        } else {
            m_pObj->m_rectTracking = kept;
            m_pObj->m_position = m_rect;
            m_pObj->Refresh(nullptr, FALSE);
        }
    } else if (IsKindOfNamed(m_pObj, "COleObj")) {
        m_pObj->m_position = m_rect;
        m_pObj->Refresh(nullptr, m_bResize);
    } else {
        m_pObj->m_rectTracking = kept;
        m_pObj->MoveTo(m_rect, nullptr, 1);
        if (m_pObj->IsKindOf(RUNTIME_CLASS(CGraphObj)))
            static_cast<CGraphObj*>(m_pObj)->m_ptCenter = RectCenter(m_rect);
        m_pObj->Refresh(nullptr, FALSE);
    }
    m_rect = kept;
    return TRUE;
}
