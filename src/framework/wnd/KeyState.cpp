/*
 * Holds one byte per virtual key in a table that lives as long as the program and answers key
 * queries from it. Press and Release change one key and keep its generic modifier in step; the
 * Sync functions compare the table with the state an input event reports and touch just the keys
 * that differ. Accesses are relaxed atomics, so a reader on another thread sees a whole byte, but
 * a load followed by a store is not one atomic step: two threads writing at once could lose a
 * change.
 */
#include "framework/wnd/KeyState.h"

#include "framework/wnd/WinMessages.h"

#include <array>
#include <atomic>

namespace {

std::array<std::atomic<BYTE>, 256>& table()
{
    static std::array<std::atomic<BYTE>, 256> t{};
    return t;
}

void setDown(UINT vk, bool down)
{
    auto& e = table()[vk & 0xFF];
    BYTE v = e.load(std::memory_order_relaxed);
    e.store(BYTE(down ? (v | 0x80) : (v & ~0x80)), std::memory_order_relaxed);
}

UINT genericOf(UINT vk)
{
    switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return 0;
    }
}

// Keeps a generic modifier and its left key in step when only the generic one is known.
void syncPair(UINT generic, UINT left, UINT right, bool down)
{
    const bool was = KeyState::IsDown(generic);
    if (was == down)
        return;
    if (down) {
        // The event does not tell which side is down, so the left key stands in; Press sets the
        // generic key along with it.
        KeyState::Press(left);
    } else {
        setDown(left, false);
        setDown(right, false);
        setDown(generic, false);
    }
}

} // namespace

SHORT KeyState::Get(UINT vk)
{
    const BYTE v = table()[vk & 0xFF].load(std::memory_order_relaxed);
    // A stored 0x81 gives 0xFF81, negative as a SHORT with the toggle bit set; 0x01 gives 1.
    return SHORT((v & 0x80 ? 0xFF80 : 0) | (v & 0x01));
}

SHORT KeyState::GetAsync(UINT vk) { return SHORT(IsDown(vk) ? 0x8000 : 0); }

bool KeyState::IsDown(UINT vk) { return (table()[vk & 0xFF].load(std::memory_order_relaxed) & 0x80) != 0; }

void KeyState::Press(UINT vk)
{
    auto& e = table()[vk & 0xFF];
    const BYTE v = e.load(std::memory_order_relaxed);
    // From 0x00 a press gives 0x81; after a release (0x01) the next press gives 0x80.
    e.store(BYTE(0x80 | ((v & 0x01) ^ 0x01)), std::memory_order_relaxed);
    if (const UINT g = genericOf(vk)) {
        // The generic key toggles for the first side alone: pressing right Shift while left Shift
        // is down leaves VK_SHIFT unchanged.
        if (!IsDown(g)) {
            auto& ge = table()[g];
            const BYTE gv = ge.load(std::memory_order_relaxed);
            ge.store(BYTE(0x80 | ((gv & 0x01) ^ 0x01)), std::memory_order_relaxed);
        }
    }
}

void KeyState::Release(UINT vk)
{
    setDown(vk, false);
    switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT:
        // The generic key stays down until both of its sides are up.
        if (!IsDown(VK_LSHIFT) && !IsDown(VK_RSHIFT)) setDown(VK_SHIFT, false);
        break;
    case VK_LCONTROL: case VK_RCONTROL:
        if (!IsDown(VK_LCONTROL) && !IsDown(VK_RCONTROL)) setDown(VK_CONTROL, false);
        break;
    case VK_LMENU: case VK_RMENU:
        if (!IsDown(VK_LMENU) && !IsDown(VK_RMENU)) setDown(VK_MENU, false);
        break;
    case VK_SHIFT: setDown(VK_LSHIFT, false); setDown(VK_RSHIFT, false); break;
    case VK_CONTROL: setDown(VK_LCONTROL, false); setDown(VK_RCONTROL, false); break;
    case VK_MENU: setDown(VK_LMENU, false); setDown(VK_RMENU, false); break;
    default: break;
    }
}

void KeyState::SyncModifiers(bool shift, bool ctrl, bool alt)
{
    syncPair(VK_SHIFT, VK_LSHIFT, VK_RSHIFT, shift);
    syncPair(VK_CONTROL, VK_LCONTROL, VK_RCONTROL, ctrl);
    syncPair(VK_MENU, VK_LMENU, VK_RMENU, alt);
}

void KeyState::SyncButtons(bool left, bool right, bool middle)
{
    const std::pair<UINT, bool> buttons[] = {{VK_LBUTTON, left}, {VK_RBUTTON, right}, {VK_MBUTTON, middle}};
    for (const auto& [vk, down] : buttons) {
        if (IsDown(vk) == down)
            continue;
        if (down)
            Press(vk);
        else
            Release(vk);
    }
}

void KeyState::Reset()
{
    for (auto& e : table())
        e.store(0, std::memory_order_relaxed);
}
