#pragma once
// Keeps a whole copy of an object from before an edit (property dialogs, picture changes).
#include "document/CCommand.h"

class CDtpObj;

class CloneCommand : public CCommand {
public:
    // Takes the copy at once.
    CloneCommand(const CString& name, CDtpObj* pObj);
    ~CloneCommand() override;
    BOOL Undo() override;

    CDtpObj* GetSavedCopy() const { return m_pSaved; }

protected:
    CDtpObj* m_pObj;
    CDtpObj* m_pSaved = nullptr; // owned
};
