#pragma once
// The style record of a table cell or a planner day: colour, both alignments and the font,
// stored raw (104 bytes), or in its narrow 72-byte form by the older document formats.
#include "framework/core/GdiRecords.h"

#pragma pack(push, 4)
struct TableCellStyle {
    COLORREF crText = 0;
    int nVAlign = 0;   // TextVAlign
    int nHAlign = 0;   // TextHAlign
    LOGFONTW logFont{};  // lfHeight in points
};
#pragma pack(pop)
static_assert(sizeof(TableCellStyle) == 104);

// The narrow form's size: the same first 12 bytes, then a LOGFONTA.
constexpr int kTableCellStyleNarrowSize = 72;
