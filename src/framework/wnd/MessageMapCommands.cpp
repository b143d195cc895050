/*
 * Walks a message map from a class to its bases and gathers the ids of the WM_COMMAND rows with
 * the wanted code in a sorted set, so an id answered at several levels appears once.
 */
#include "framework/wnd/MessageMapCommands.h"

#include "framework/wnd/CCmdTarget.h"
#include "framework/wnd/WinMessages.h"

namespace {

// A range this long is a mistake in a map rather than a set of commands; it is not listed.
constexpr UINT kLongestRange = 4096;

std::set<UINT> Collect(const AFX_MSGMAP* pMap, UINT nCode)
{
    std::set<UINT> ids;
    for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p && (p->nMessage != 0 || p->pfn); ++p) {
            if (p->nMessage != WM_COMMAND || p->nCode != nCode || p->nLastID < p->nID ||
                p->nLastID - p->nID >= kLongestRange)
                continue;
            // The end is tested after the insert: with a range ending at the largest UINT, an id
            // <= last test would stay true and the loop would run on.
            for (UINT id = p->nID;; ++id) {
                ids.insert(id);
                if (id == p->nLastID)
                    break;
            }
        }
        // A root map that names itself as its base ends the walk here.
        if (pMap->pfnGetBaseMap && pMap->pfnGetBaseMap() == pMap)
            break;
    }
    return ids;
}

} // namespace

std::set<UINT> MessageMapCommandIds(const AFX_MSGMAP* pMap)
{
    return Collect(pMap, UINT(CN_COMMAND));
}

std::set<UINT> MessageMapUpdateIds(const AFX_MSGMAP* pMap)
{
    return Collect(pMap, UINT(CN_UPDATE_COMMAND_UI));
}

std::set<UINT> CommandIdsOf(const CCmdTarget& target)
{
    return MessageMapCommandIds(target.GetMessageMap());
}

std::set<UINT> UpdateIdsOf(const CCmdTarget& target)
{
    return MessageMapUpdateIds(target.GetMessageMap());
}
