/*
 * m_bRemoved tells which side holds the object: Undo toggles it with each change of the list, and
 * the destructor frees the object only while it is out of the list and the ownership mode allows
 * it.
 */
#include "view/InsDelCommand.h"

#include "document/CDtpObj.h"
#include "framework/collections/CObList.h"

InsDelCommand::InsDelCommand(const CString& name, CObList* pList, CDtpObj* pObj, int nIndex,
                             int bInitiallyRemoved, int nOwnership)
    : CCommand(name),
      m_pList(pList),
      m_pObj(pObj),
      m_nIndex(nIndex),
      m_bInitiallyRemoved(bInitiallyRemoved ? 1 : 0),
      m_nOwnership(nOwnership),
      m_bRemoved(bInitiallyRemoved ? 1 : 0)
{
}

InsDelCommand::~InsDelCommand()
{
    if (!m_bRemoved || !m_pObj)
        return;
    if (m_nOwnership == 0) {
        m_pObj->FreeMembers();
        delete m_pObj;
    } else if (m_nOwnership == 1) {
        delete m_pObj;
    }
}

BOOL InsDelCommand::Undo()
{
    if (!m_pList || !m_pObj)
        return TRUE;
    if (m_bRemoved) {
        // Index 2 in a list of five puts the object before the present third element; a negative
        // index, or one past the end, appends it.
        POSITION before = m_nIndex >= 0 ? m_pList->FindIndex(m_nIndex) : nullptr;
        if (before)
            m_pList->InsertBefore(before, m_pObj);
        else
            m_pList->AddTail(m_pObj);
        m_bRemoved = 0;
    } else {
        if (POSITION pos = m_pList->Find(m_pObj))
            m_pList->RemoveAt(pos);
        m_bRemoved = 1;
    }
    return TRUE;
}
