#pragma once
// The key-state table behind GetKeyState and GetAsyncKeyState: one entry per virtual key,
// bit 0x80 while the key is down, bit 0x01 toggled by each press (Caps Lock's light, and
// the same for every other key). The message translator keeps it in step with the input it
// turns into messages: key presses and releases, the modifiers and mouse buttons every input
// event carries. Readable from any thread.
#include "framework/core/WinTypes.h"

class KeyState {
public:
    // GetKeyState: negative (high bit set) while down; the low bit is the toggle.
    static SHORT Get(UINT vk);
    // GetAsyncKeyState: 0x8000 while down (we know no state newer than the last event).
    static SHORT GetAsync(UINT vk);
    static bool IsDown(UINT vk);

    // A press toggles and sets down; a release clears down. Updates the generic key of a
    // left/right pair (VK_SHIFT for VK_LSHIFT ...) as well.
    static void Press(UINT vk);
    static void Release(UINT vk);
    // Brings Shift, Ctrl and Alt (shift, ctrl, alt) and the mouse buttons in step with an event.
    static void SyncModifiers(bool shift, bool ctrl, bool alt);
    static void SyncButtons(bool left, bool right, bool middle);
    // Forgets everything (tests).
    static void Reset();
};
