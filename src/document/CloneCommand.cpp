/*
 * Swaps an object's state with a saved clone on each Undo, so a second call brings the edit back.
 */
#include "document/CloneCommand.h"

#include "document/CDtpObj.h"

CloneCommand::CloneCommand(const CString& name, CDtpObj* pObj) : CCommand(name), m_pObj(pObj)
{
    if (m_pObj)
        m_pSaved = m_pObj->Clone(nullptr);
}

CloneCommand::~CloneCommand()
{
    delete m_pSaved;
}

BOOL CloneCommand::Undo()
{
    if (!m_pObj || !m_pSaved)
        return TRUE;
    // Must be taken before CopyFrom overwrites the edited state.
    CDtpObj* pFresh = m_pObj->Clone(nullptr);
    m_pObj->CopyFrom(m_pSaved);
    m_pObj->UpdateAllViews();
    delete m_pSaved;
    m_pSaved = pFresh;
    m_pObj->RestoredByUndo();
    return TRUE;
}
