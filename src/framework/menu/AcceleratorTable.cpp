/*
 * Keeps accelerator tables by id and turns a key message into a command for a window. A handle is
 * the address of a table in the id map, so loading is a plain lookup and translation goes straight
 * to that table's matcher. The matched command is offered to the window as an update first, and
 * WM_COMMAND follows only if it is still enabled.
 */
#include "framework/menu/AcceleratorTable.h"

#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/KeyState.h"
#include "framework/wnd/WinApi.h"

#include <map>

namespace {

std::map<UINT, AcceleratorTable>& registry()
{
    // Map nodes do not move when other ids are added, so handles already given out stay valid.
    static std::map<UINT, AcceleratorTable> map;
    return map;
}

constexpr LPARAM kAltDownBit = LPARAM(1) << 29;

} // namespace

const ACCEL* AcceleratorTable::Match(const MSG& msg) const
{
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool charMsg = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    if (!keyDown && !charMsg)
        return nullptr;
    const bool shift = KeyState::IsDown(VK_SHIFT);
    const bool ctrl = KeyState::IsDown(VK_CONTROL);
    const bool alt = KeyState::IsDown(VK_MENU) || (msg.lParam & kAltDownBit);
    for (const ACCEL& a : m_entries) {
        if (a.fVirt & FVIRTKEY) {
            if (!keyDown || msg.wParam != a.key)
                continue;
            // Modifiers must match exactly: with Ctrl+Shift held, an entry with only FCONTROL is
            // passed over.
            if (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != ctrl || bool(a.fVirt & FALT) != alt)
                continue;
            return &a;
        }
        if (!charMsg || msg.wParam != a.key)
            continue;
        // Shift and Ctrl are not compared here, since they already shaped the character.
        if (bool(a.fVirt & FALT) != (msg.message == WM_SYSCHAR))
            continue;
        return &a;
    }
    return nullptr;
}

void AcceleratorTable::Register(UINT nID, AcceleratorTable table) { registry()[nID] = std::move(table); }

const AcceleratorTable* AcceleratorTable::Find(UINT nID)
{
    auto it = registry().find(nID);
    return it == registry().end() ? nullptr : &it->second;
}

HACCEL LoadAccelerators(UINT nID) { return AcceleratorTable::Find(nID); }

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    if (!hAccTable || !lpMsg)
        return FALSE;
    const ACCEL* a = hAccTable->Match(*lpMsg);
    if (!a)
        return FALSE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return FALSE;
    CTestCmdUI state;
    state.m_nID = a->cmd;
    pWnd->OnCmdMsg(a->cmd, CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (state.m_bEnabled)
        pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(a->cmd, 1), 0);
    return TRUE;
}
