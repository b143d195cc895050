/*
 * Keeps a list of edit records with a cursor that splits it into done records, up to the cursor,
 * and undone ones after it. Submit adds a record and puts the cursor on it; Undo and Redo move it
 * one step. A null cursor means nothing is done, so the whole list can be redone. A change of list
 * or cursor must be followed by UpdateMenu, which refreshes the enabled flags and the owner's menu
 * items; ClearAll and DeleteUndone leave that to their callers.
 */
#include "document/CCommandProcessor.h"

#include "framework/menu/CMenu.h"
#include "framework/menu/MenuApi.h"
#include "framework/wnd/CWnd.h"
#include "document/CCommand.h"

namespace {

constexpr UINT IDS_UNDO_LABEL = 33166;
constexpr UINT IDS_REDO_LABEL = 33167;

} // namespace

CCommandProcessor::CCommandProcessor(int nMaxRecords) : m_nMaxRecords(nMaxRecords) {}

CCommandProcessor::~CCommandProcessor()
{
    ClearAll();
}

CCommand* CCommandProcessor::GetCurrent() const
{
    return m_posCurrent ? static_cast<CCommand*>(m_records.GetAt(m_posCurrent)) : nullptr;
}

CCommand* CCommandProcessor::GetNext() const
{
    POSITION pos = m_posCurrent;
    // GetNext steps pos itself and returns the record stepped over; that result is dropped, since
    // only the new position matters. At the last record pos becomes null.
    if (pos)
        m_records.GetNext(pos);
    else
        pos = m_records.GetHeadPosition();
    return pos ? static_cast<CCommand*>(m_records.GetAt(pos)) : nullptr;
}

BOOL CCommandProcessor::Submit(CCommand* pCommand, BOOL bKeep)
{
    if (!pCommand)
        return FALSE;
    const BOOL bResult = pCommand->Do();
    if (!bResult || !bKeep)
        return bResult;

    // The undone records go first: a new edit ends the chance to redo them.
    DeleteUndone();

    // Then the limit, counting only records that are still done.
    if (m_nMaxRecords > 0) {
        // At a limit of 3 with 3 done records, the oldest is deleted and the new one makes 3
        // again. At a limit of 1 the head is the cursor's own record, so the cursor is cleared
        // before that node goes.
        while (m_records.GetCount() >= m_nMaxRecords && !m_records.IsEmpty()) {
            POSITION head = m_records.GetHeadPosition();
            if (head == m_posCurrent)
                m_posCurrent = nullptr;
            delete static_cast<CCommand*>(m_records.RemoveHead());
        }
    }

    m_posCurrent = m_records.AddTail(pCommand);
    UpdateMenu();
    return bResult;
}

void CCommandProcessor::DeleteUndone()
{
    if (!m_posCurrent) {
        ClearAll();
        return;
    }
    POSITION pos = m_posCurrent;
    m_records.GetNext(pos);
    while (pos) {
        // The position moves on before its old node is removed, since a removed node cannot be
        // stepped from.
        POSITION del = pos;
        CCommand* pOld = static_cast<CCommand*>(m_records.GetNext(pos));
        m_records.RemoveAt(del);
        delete pOld;
    }
}

void CCommandProcessor::DropRedo()
{
    DeleteUndone();
    UpdateMenu();
}

BOOL CCommandProcessor::Undo()
{
    if (!m_posCurrent)
        return FALSE;
    CCommand* pCommand = static_cast<CCommand*>(m_records.GetAt(m_posCurrent));
    if (!pCommand->CanUndo() || !pCommand->Undo())
        return FALSE;
    // The step back comes only after the record has undone itself, so a refusal leaves cursor and
    // menu unchanged. From the oldest record the cursor becomes null.
    m_records.GetPrev(m_posCurrent);
    UpdateMenu();
    return TRUE;
}

BOOL CCommandProcessor::Redo()
{
    POSITION pos = m_posCurrent;
    if (pos)
        m_records.GetNext(pos);
    else
        pos = m_records.GetHeadPosition();
    if (!pos)
        return FALSE;
    CCommand* pCommand = static_cast<CCommand*>(m_records.GetAt(pos));
    if (!pCommand->Redo())
        return FALSE;
    m_posCurrent = pos;
    UpdateMenu();
    return TRUE;
}

BOOL CCommandProcessor::CanUndo()
{
    CCommand* pCommand = GetCurrent();
    return pCommand && pCommand->CanUndo();
}

BOOL CCommandProcessor::CanRedo()
{
    return GetNext() != nullptr;
}

void CCommandProcessor::Reset()
{
    ClearAll();
    UpdateMenu();
}

void CCommandProcessor::SetMenuOwner(CWnd* pOwner, UINT nUndoId, UINT nRedoId)
{
    // Only stores the owner and the ids; the menu items are not rewritten until the next
    // UpdateMenu.
    m_pMenuOwner = pOwner;
    m_nUndoId = nUndoId;
    m_nRedoId = nRedoId;
}

CWnd* CCommandProcessor::GetMenuOwner()
{
    return m_pMenuOwner;
}

void CCommandProcessor::UpdateMenu()
{
    // The states the toolbar's buttons follow hold with or without a menu to show them.
    m_bUndoEnabled = GetCurrent() ? 1 : 0;
    m_bRedoEnabled = GetNext() ? 1 : 0;
    if (!m_pMenuOwner)
        return;
    CString undoLabel, redoLabel;
    undoLabel.LoadString(IDS_UNDO_LABEL);
    redoLabel.LoadString(IDS_REDO_LABEL);

    // "<label> <command name>\t<shortcut>", enabled while there is a command to take back or
    // do again; without one, or when it has no name, only the label.
    auto setItem = [this](UINT nId, CCommand* pCommand, const CString& label, const CString& shortcut) {
        CString text = label + CString(u" \t") + shortcut;
        if (pCommand) {
            const CString name = pCommand->GetName();
            if (!name.IsEmpty())
                text.Format(CString(u"%s %s\t") + shortcut, label, name);
        }
        SetMenuItem(nId, text, pCommand != nullptr);
    };
    setItem(m_nUndoId, GetCurrent(), undoLabel, CString(u"Ctrl+Z"));
    setItem(m_nRedoId, GetNext(), redoLabel, CString(u"Shift+Ctrl+Z"));
}

void CCommandProcessor::SetMenuItem(UINT nId, const CString& text, BOOL bEnabled)
{
    // An id other than the undo one counts as redo. The flag is set before the menu is looked for,
    // so it holds without one.
    if (nId == m_nUndoId)
        m_bUndoEnabled = bEnabled ? 1 : 0;
    else
        m_bRedoEnabled = bEnabled ? 1 : 0;
    if (!m_pMenuOwner || !m_pMenuOwner->GetSafeHwnd())
        return;
    if (CMenu* pMenu = GetMenu(m_pMenuOwner)) {
        const UINT state = pMenu->GetMenuState(nId, MF_BYCOMMAND);
        if (state != kMenuNoItem) {
            // ModifyMenu replaces the item's flags, so its check, highlight, default and break
            // marks are read first and passed back; enabled or grey is set separately afterwards.
            const UINT keep = state & (MF_CHECKED | MF_HILITE | MF_DEFAULT | MF_MENUBARBREAK | MF_MENUBREAK);
            pMenu->ModifyMenu(nId, MF_BYCOMMAND | MF_STRING | keep, nId, text);
            pMenu->EnableMenuItem(nId, MF_BYCOMMAND | (bEnabled ? MF_ENABLED : MF_GRAYED));
        }
    }
}

void CCommandProcessor::ClearAll()
{
    while (!m_records.IsEmpty()) {
        CCommand* pCommand = static_cast<CCommand*>(m_records.RemoveHead());
        if (!pCommand)
            break;
        delete pCommand;
    }
    m_records.RemoveAll();
    // The cursor pointed into the list just emptied, so it must be cleared along with it.
    m_posCurrent = nullptr;
}
