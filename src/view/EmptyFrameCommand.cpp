/*
 * One swap serves for emptying, undoing and redoing; the source the record holds at its end is
 * deleted with it.
 */
#include "view/EmptyFrameCommand.h"

#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"

#include <utility>

EmptyFrameCommand::EmptyFrameCommand(const CString& name, CDrawImage* pFrame) : CCommand(name), m_pFrame(pFrame)
{
    // The members still hold null and an empty name here, so this first swap empties the frame.
    Undo();
}

EmptyFrameCommand::~EmptyFrameCommand()
{
    delete m_pSource;
}

BOOL EmptyFrameCommand::Undo()
{
    if (!m_pFrame)
        return TRUE;
    std::swap(m_pFrame->m_pSource, m_pSource);
    std::swap(m_pFrame->m_strFileName, m_strFileName);
    return TRUE;
}
