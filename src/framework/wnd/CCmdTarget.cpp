/*
 * Routes a command, update request or control notification to a member function through static
 * tables. OnCmdMsg splits the packed code, then climbs the chain of maps from the object's own
 * class to its bases, asking FindMessageEntry for a match in each. The first match that has a
 * thunk ends the search: it is either reported through pHandlerInfo or run by DispatchCmdMsg.
 */
#include "framework/wnd/CCmdTarget.h"

#include "framework/wnd/CCmdUI.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    // The null base link is what ends the climb in OnCmdMsg.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID)
{
    // Both fields must be empty to end the table, so an entry with a zero nMessage but a thunk is
    // still examined.
    for (; lpEntry->nMessage != 0 || lpEntry->pfn != nullptr; ++lpEntry) {
        const UINT entryMsg = lpEntry->pnRegistered ? *lpEntry->pnRegistered : lpEntry->nMessage;
        if (lpEntry->pnRegistered && entryMsg == 0)
            continue; // the variable has not been filled yet
        if (entryMsg == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}

BOOL CCmdTarget::DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, const AFX_MSGMAP_ENTRY* pEntry, void* pExtra)
{
    if (!pEntry->pfn)
        return FALSE;
    AfxMsgCall call;
    call.nID = nID;
    call.nCode = nCode;
    call.pExtra = pExtra;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        if (!pCmdUI)
            return FALSE;
        // Cleared before the call, so a request passed on earlier does not count here; the thunk's
        // own return value is not used.
        pCmdUI->m_bContinueRouting = FALSE;
        pEntry->pfn(pTarget, call);
        return !pCmdUI->m_bContinueRouting;
    }
    return pEntry->pfn(pTarget, call);
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg = 0;
    UINT code = UINT(nCode);
    if (nCode != CN_UPDATE_COMMAND_UI) {
        // For example 0x004E0005 gives message 0x4E and code 5, while a plain 5 gives message 0
        // and so WM_COMMAND.
        nMsg = HIWORD(DWORD(nCode));
        code = LOWORD(DWORD(nCode));
    }
    if (nMsg == 0)
        nMsg = WM_COMMAND;

    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(pMap->lpEntries, nMsg, code, nID);
        if (!pEntry || !pEntry->pfn)
            continue;
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            pHandlerInfo->pEntry = pEntry;
            return TRUE;
        }
        // The code handed on is the 16-bit one, as the handler's table stored it.
        const int dispatchCode = nCode == CN_UPDATE_COMMAND_UI ? CN_UPDATE_COMMAND_UI : int(code);
        return DispatchCmdMsg(this, nID, dispatchCode, pEntry, pExtra);
    }
    return FALSE;
}
