#pragma once
// One undo record: the state of one object (or the fact of one insertion or removal) from
// before an edit. Undoing exchanges the recorded state with the object's present one, so
// redoing is the same exchange.
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

class CCommand : public CObject {
public:
    CCommand() = default;
    explicit CCommand(const CString& name) : m_strName(name) {}
    ~CCommand() override = default;
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;

    // The caller has already made the edit; records only confirm it.
    virtual BOOL Do() { return TRUE; }
    virtual BOOL Undo() { return TRUE; }
    virtual BOOL Redo() { return Undo(); }
    virtual BOOL CanUndo() { return m_bCanUndo; }
    virtual CString GetName() { return m_strName; }

protected:
    int m_bCanUndo = 1;
    CString m_strName;
};
