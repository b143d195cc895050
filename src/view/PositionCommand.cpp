#include "view/PositionCommand.h"

#include "settings/UndoLabels.h"
#include "document/CDtpObj.h"
#include "framework/collections/CObList.h"

PositionCommand::PositionCommand(CObList* pList, CDtpObj* pObj, int nIndex)
    : CCommand(g_strUndoZOrder), m_pList(pList), m_pObj(pObj), m_nIndex(nIndex)
{
}

BOOL PositionCommand::Undo()
{
    if (!m_pList || !m_pObj)
        return TRUE;
    int nPresent = 0;
    POSITION pos = m_pList->GetHeadPosition();
    while (pos && m_pList->GetAt(pos) != m_pObj) {
        m_pList->GetNext(pos);
        ++nPresent;
    }
    if (!pos)
        return TRUE; // the object has left the list: nothing to put back
    m_pList->RemoveAt(pos);

    // Before the element now at the stored index; on top when there is none.
    POSITION before = m_nIndex >= 0 ? m_pList->FindIndex(m_nIndex) : nullptr;
    if (before)
        m_pList->InsertBefore(before, m_pObj);
    else
        m_pList->AddTail(m_pObj);
    m_nIndex = nPresent;
    return TRUE;
}
