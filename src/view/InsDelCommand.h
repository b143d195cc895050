#pragma once
// Records the insertion or removal of one object in a page's list. While the object is out of
// the list the record may own it (ownership mode 0: FreeMembers and delete; 1: delete; 2: never).
#include "document/CCommand.h"

class CDtpObj;
class CObList;

class InsDelCommand : public CCommand {
public:
    InsDelCommand(const CString& name, CObList* pList, CDtpObj* pObj, int nIndex, int bInitiallyRemoved,
                  int nOwnership);
    ~InsDelCommand() override;
    BOOL Undo() override;

    BOOL IsRemoved() const { return m_bRemoved; }

protected:
    CObList* m_pList;
    CDtpObj* m_pObj;
    int m_nIndex;
    int m_bInitiallyRemoved;
    int m_nOwnership;
    int m_bRemoved;
};
