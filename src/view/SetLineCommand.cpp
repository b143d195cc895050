/*
 * Each Undo inverts the recorded mode and writes it to the document, so calls alternate between
 * undo and redo.
 */
#include "view/SetLineCommand.h"

#include "document/CDtpDocument.h"

SetLineCommand::SetLineCommand(CDtpDocument* pDoc, int nMode) : m_pDoc(pDoc), m_nMode(nMode) {}

BOOL SetLineCommand::Undo()
{
    m_nMode = !m_nMode;
    if (m_pDoc)
        m_pDoc->m_bColoringMode = m_nMode;
    return TRUE;
}
