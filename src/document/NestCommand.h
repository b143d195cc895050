#pragma once
// One record for an action on several objects: a history of its own with one sub-record per
// object. Undo walks the sub-records last to first, the following redo first to last.
#include "document/CCommand.h"

class CCommandProcessor;

class NestCommand : public CCommand {
public:
    // Takes ownership of pHistory and lifts its record limit: every sub-record of the action
    // is kept, however many objects it touched.
    NestCommand(const CString& name, CCommandProcessor* pHistory);
    ~NestCommand() override;
    BOOL Undo() override;

    CCommandProcessor* GetHistory() const { return m_pHistory; }
    int GetDirection() const { return m_nDirection; }

protected:
    CCommandProcessor* m_pHistory; // owned
    int m_nDirection = 1;          // 1: last to first, 0: first to last
};
