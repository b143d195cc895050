/*
 * Undoes an action on several objects by running its sub-records in turn, then reverses the
 * direction so that the next call walks the other way. Without a history it succeeds and still
 * reverses.
 */
#include "document/NestCommand.h"

#include "document/CCommandProcessor.h"

NestCommand::NestCommand(const CString& name, CCommandProcessor* pHistory) : CCommand(name), m_pHistory(pHistory)
{
    if (m_pHistory)
        m_pHistory->SetMaxRecords(0);
}

NestCommand::~NestCommand()
{
    delete m_pHistory;
}

BOOL NestCommand::Undo()
{
    if (m_pHistory) {
        const CObList& records = m_pHistory->GetRecords();
        POSITION pos = m_nDirection ? records.GetTailPosition() : records.GetHeadPosition();
        // GetPrev and GetNext move pos on before the sub-record runs.
        while (pos) {
            CCommand* pCommand =
                static_cast<CCommand*>(m_nDirection ? records.GetPrev(pos) : records.GetNext(pos));
            if (!pCommand->CanUndo()) {
                m_nDirection = !m_nDirection;
                return FALSE;
            }
            pCommand->Undo();
        }
    }
    m_nDirection = !m_nDirection;
    return TRUE;
}
