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

class CArchive;

// Writes a style record: the 104 raw bytes, or with bNarrow the 72-byte form (the face in the
// ANSI code page, zero-filled).
void WriteTableCellStyle(CArchive& ar, const TableCellStyle& style, bool bNarrow);
// Reads a style record written by WriteTableCellStyle; the narrow form is widened. A record cut
// short raises the archive's end-of-file error.
void ReadTableCellStyle(CArchive& ar, TableCellStyle* pStyle, bool bNarrow);
