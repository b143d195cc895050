#pragma once
// The object table a metafile enumeration hands to its procedure, which passes it back when it
// plays a record. Laid out as the system's: one GDI handle per slot (null for a slot the player
// keeps no handle in); the table is as long as the metafile's object count.
#include "framework/dc/GdiConst.h"

struct HANDLETABLE {
    HGDIOBJ objectHandle[1];
};
using LPHANDLETABLE = HANDLETABLE*;
