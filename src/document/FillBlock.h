#pragma once
// An object's brush as stored in documents: five 32-bit values, stored raw.
#include "framework/core/WinTypes.h"

#pragma pack(push, 1)
struct FillBlock {
    INT nKind = 1;              // 0 solid, 1 none, 2 hatch, 3 pattern, 100..102 gradients
    COLORREF crBack = 0xFFFFFF; // background colour
    COLORREF crFore = 0;        // foreground colour
    INT nParam = 0;             // hatch style, pattern id or gradient middle in percent
    INT nBoxMode = 1110;        // 1109 AND, 1110 plain, 1111 OR, 1112 inverted XOR
};
#pragma pack(pop)

static_assert(sizeof(FillBlock) == 20);
