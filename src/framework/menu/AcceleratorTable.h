#pragma once
// Keyboard accelerators: a table of entries (key, modifier flags, command) and
// TranslateAccelerator, which a window's PreTranslateMessage calls to turn a matching key
// press into a command. Tables are registered under a resource id for LoadAccelerators.
#include "framework/menu/MenuConst.h"
#include "framework/wnd/WndStructs.h"

#include <initializer_list>
#include <vector>

// fVirt: FVIRTKEY (key is a virtual-key code; otherwise a character code) with FSHIFT,
// FCONTROL and FALT.
struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};
using LPACCEL = ACCEL*;

class AcceleratorTable {
public:
    AcceleratorTable() = default;
    AcceleratorTable(std::initializer_list<ACCEL> entries) : m_entries(entries) {}

    const std::vector<ACCEL>& Entries() const { return m_entries; }
    void Add(const ACCEL& entry) { m_entries.push_back(entry); }

    // The first entry a message matches, null for none. A virtual-key entry matches
    // WM_KEYDOWN / WM_SYSKEYDOWN of its key with exactly its Shift, Ctrl and Alt state (the
    // key-state table); a character entry matches WM_CHAR (WM_SYSCHAR with FALT) of its
    // character.
    const ACCEL* Match(const MSG& msg) const;

    // Replaces a table of the same id. UI thread.
    static void Register(UINT nID, AcceleratorTable table);
    static const AcceleratorTable* Find(UINT nID);

private:
    std::vector<ACCEL> m_entries;
};

using HACCEL = const AcceleratorTable*;

// The registered table (null for an unknown id).
HACCEL LoadAccelerators(UINT nID);
// When lpMsg is a key message of an entry, asks hWnd's update handler whether the command
// is enabled and, if so, sends WM_COMMAND (code 1) to hWnd. Returns TRUE when the key
// belonged to an entry (the key is then used up, even for a disabled command), else FALSE.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
