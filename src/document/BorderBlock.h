#pragma once
// An object's pen as stored in documents: a LOGPEN, the pen kind, and 114 bytes carried along
// untouched (a text object keeps one setting in them). Stored raw, 134 bytes.
#include "framework/core/GdiRecords.h"
#include "framework/core/WinTypes.h"

#pragma pack(push, 1)
struct BorderBlock {
    LOGPEN pen{5, {1, 1}, 0}; // style 5 = no border
    INT nPenKind = 6;         // 5: no pen when printing
    BYTE extra[114] = {};
};
#pragma pack(pop)

static_assert(sizeof(BorderBlock) == 134);
