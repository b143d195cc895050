#pragma once
// The command ids a class's message map answers: its own entries and those of the maps it
// inherits. Menu and toolbar checks use it to find commands that nothing shows.
#include "framework/core/WinTypes.h"

#include <set>

struct AFX_MSGMAP;
class CCmdTarget;

// Ids with a command handler (ON_COMMAND, ON_COMMAND_EX and their ranges) in pMap and its base
// maps.
std::set<UINT> MessageMapCommandIds(const AFX_MSGMAP* pMap);
// Ids with an update handler (ON_UPDATE_COMMAND_UI and its range) in pMap and its base maps.
std::set<UINT> MessageMapUpdateIds(const AFX_MSGMAP* pMap);
// The same for a target's own map.
std::set<UINT> CommandIdsOf(const CCmdTarget& target);
std::set<UINT> UpdateIdsOf(const CCmdTarget& target);
