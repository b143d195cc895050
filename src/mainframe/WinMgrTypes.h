#pragma once
// The records of the table-driven layout manager (CWinMgr): map entries, the size information
// exchanged for an entry, the "WM_WINMGR" message record, and helpers that build a map.
//
// A map is an array of entries. A group entry (row or column) is followed by its members and
// closed by an end-of-group entry; a flags word of 0 ends the map:
//
//   WinMgrEntry kMap[] = {
//       wmBeginColumn(WINMGR_TOFIT),
//           wmFixed(ID_TOOLS, 24),
//           wmRest(ID_BODY),
//       wmEndGroup(),
//       wmEndMap(),
//   };
#include "framework/core/WinTypes.h"
#include "framework/core/WinStructs.h"
#include "framework/wnd/HWND.h"

#include <cstdint>

// Size types (low four bits of the flags).
constexpr WORD WINMGR_FIXED = 0x01;   // param: size along the group (negative: no minimum)
constexpr WORD WINMGR_PERCENT = 0x02; // param: percent of the group's size along it
constexpr WORD WINMGR_REST = 0x03;    // what the group leaves; the last such member wins
constexpr WORD WINMGR_TOFIT = 0x04;   // param: desired width (low 16 bits), height (high 16)
constexpr WORD WINMGR_SIZEMASK = 0x0F;

// Group kinds (bits 4 to 7).
constexpr WORD WINMGR_COLUMN = 0x10; // members from top to bottom
constexpr WORD WINMGR_ROW = 0x20;    // members from left to right (any kind below 0xF0 but 0x10)
constexpr WORD WINMGR_ENDGROUP = 0xF0;
constexpr WORD WINMGR_GROUPMASK = 0xF0;

// One entry of a map. The sibling links and the rectangle are filled at run time.
struct WinMgrEntry {
    WinMgrEntry* next;
    WinMgrEntry* prev;
    RECT rc;     // in the parent window's client coordinates
    WORD flags;  // size type | group kind
    int32_t id;  // child window id; 0 for a group or an empty area; -1 in end entries
    int32_t param;

    WORD SizeType() const { return WORD(flags & WINMGR_SIZEMASK); }
    WORD GroupKind() const { return WORD(flags & WINMGR_GROUPMASK); }
    bool IsEndOfMap() const { return flags == 0; }
    bool IsEndOfGroup() const { return flags != 0 && GroupKind() == WINMGR_ENDGROUP; }
    bool IsGroup() const { return GroupKind() != 0 && GroupKind() != WINMGR_ENDGROUP; }
    bool IsColumn() const { return GroupKind() == WINMGR_COLUMN; }
    bool IsRow() const { return IsGroup() && !IsColumn(); }
    int Width() const { return int(rc.right - rc.left); }
    int Height() const { return int(rc.bottom - rc.top); }
};

// What the manager knows about one entry's size.
struct WinMgrSizeInfo {
    SIZE szGroup;   // the group's current size (for percentages and for the child's use)
    SIZE szDesired;
    SIZE szMin;
    SIZE szMax;
};

// Codes of "WM_WINMGR".
constexpr int32_t WINMGR_SIZEINFO = 1;    // size info: answer nonzero after changing it
constexpr int32_t WINMGR_SIZERMOVED = 2;  // a sizer bar moved by (moved.x, moved.y)

// The record lParam of "WM_WINMGR" points to; wParam is the child id.
struct WinMgrNotice {
    HWND hwnd;
    int32_t id;
    int32_t code;
    union {
        WinMgrSizeInfo sizeInfo; // WINMGR_SIZEINFO
        POINT moved;             // WINMGR_SIZERMOVED
    };
};

// ---- map building -------------------------------------------------------------------------
constexpr WinMgrEntry wmEntry(WORD flags, int32_t id, int32_t param = 0)
{
    return WinMgrEntry{nullptr, nullptr, RECT{0, 0, 0, 0}, flags, id, param};
}
// Group margins: horizontal in the low half, vertical in the high half.
constexpr int32_t wmMargins(int16_t horizontal, int16_t vertical)
{
    return int32_t(uint32_t(uint16_t(horizontal)) | (uint32_t(uint16_t(vertical)) << 16));
}
constexpr WinMgrEntry wmBeginRow(WORD sizeType, int32_t margins = 0)
{
    return wmEntry(WORD(WINMGR_ROW | sizeType), 0, margins);
}
constexpr WinMgrEntry wmBeginColumn(WORD sizeType, int32_t margins = 0)
{
    return wmEntry(WORD(WINMGR_COLUMN | sizeType), 0, margins);
}
constexpr WinMgrEntry wmEndGroup() { return wmEntry(WINMGR_ENDGROUP, -1); }
constexpr WinMgrEntry wmEndMap() { return wmEntry(0, -1); }
constexpr WinMgrEntry wmFixed(int32_t id, int32_t size) { return wmEntry(WINMGR_FIXED, id, size); }
constexpr WinMgrEntry wmPercent(int32_t id, int32_t percent) { return wmEntry(WINMGR_PERCENT, id, percent); }
constexpr WinMgrEntry wmRest(int32_t id) { return wmEntry(WINMGR_REST, id); }
constexpr WinMgrEntry wmToFit(int32_t id, uint16_t cx = 0, uint16_t cy = 0)
{
    return wmEntry(WINMGR_TOFIT, id, int32_t(uint32_t(cx) | (uint32_t(cy) << 16)));
}
