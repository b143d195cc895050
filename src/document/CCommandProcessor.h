#pragma once
// An undo history: a list of records (oldest first) and a cursor on the last record that is
// done. It owns its records. With a menu owner it rewrites the texts and states of the
// owner's Undo and Redo menu items after every change.
#include "framework/collections/CObList.h"
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

class CCommand;
class CWnd;

class CCommandProcessor : public CObject {
public:
    // nMaxRecords <= 0 keeps every record (the nested histories of a composite record).
    explicit CCommandProcessor(int nMaxRecords);
    ~CCommandProcessor() override;
    CCommandProcessor(const CCommandProcessor&) = delete;
    CCommandProcessor& operator=(const CCommandProcessor&) = delete;

    // Runs pCommand->Do(); stores the record when that succeeds and bKeep is set (the
    // history then owns it), otherwise leaves it with the caller.
    virtual BOOL Submit(CCommand* pCommand, BOOL bKeep);
    virtual BOOL Undo();
    virtual BOOL Redo();
    virtual BOOL CanUndo();
    virtual BOOL CanRedo();
    // Deletes every record and updates the menu.
    virtual void Reset();
    virtual void SetMenuOwner(CWnd* pOwner, UINT nUndoId = 57643, UINT nRedoId = 57644);
    virtual CWnd* GetMenuOwner();
    virtual void UpdateMenu();
    virtual void SetMenuItem(UINT nId, const CString& text, BOOL bEnabled);
    // Deletes every record without touching the menu.
    virtual void ClearAll();
    // Deletes the undone records (nothing is left to redo) and updates the menu.
    void DropRedo();

    int GetMaxRecords() const { return m_nMaxRecords; }
    void SetMaxRecords(int nMaxRecords) { m_nMaxRecords = nMaxRecords; }
    int GetCount() const { return m_records.GetCount(); }
    // The current (last done) record, or null.
    CCommand* GetCurrent() const;
    // The record Redo would run next, or null.
    CCommand* GetNext() const;
    // Records oldest first, for walking by a composite record.
    const CObList& GetRecords() const { return m_records; }
    POSITION GetCurrentPosition() const { return m_posCurrent; }
    BOOL IsUndoEnabled() const { return m_bUndoEnabled; }
    BOOL IsRedoEnabled() const { return m_bRedoEnabled; }

protected:
    // Deletes the records after the current one (every record when none is done).
    void DeleteUndone();

    int m_nMaxRecords;
    CObList m_records{10};
    POSITION m_posCurrent = nullptr;
    CWnd* m_pMenuOwner = nullptr;
    UINT m_nUndoId = 57643;
    UINT m_nRedoId = 57644;
    int m_bUndoEnabled = 0;
    int m_bRedoEnabled = 0;
};
