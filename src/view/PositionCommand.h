#pragma once
// Records an object's place in the stacking order of its page.
#include "document/CCommand.h"

class CDtpObj;
class CObList;

class PositionCommand : public CCommand {
public:
    // nIndex: the object's index in pList before the edit.
    PositionCommand(CObList* pList, CDtpObj* pObj, int nIndex);
    BOOL Undo() override;

    int GetIndex() const { return m_nIndex; }

protected:
    CObList* m_pList;
    CDtpObj* m_pObj;
    int m_nIndex;
};
