#pragma once
// Qt keys and virtual-key codes: the code a Qt key event stands for (US layout for the
// symbol keys, the keypad apart), the set-1 scan code and extended-key bit Windows reports
// with it, and the way back for code that synthesises key events.
#include "framework/core/WinTypes.h"

class VirtualKeys {
public:
    // 0 when the key has no virtual-key code. keypad: the event came from the number pad.
    static UINT FromQtKey(int qtKey, bool keypad);
    static UINT ScanCode(UINT vk);
    // Keys Windows flags as extended (bit 24 of a key message's lParam).
    static bool IsExtended(UINT vk, bool keypad);
    // The Qt key a virtual-key code is typed with (0 when none); keypad tells whether it is
    // a number-pad key.
    static int ToQtKey(UINT vk, bool* keypad = nullptr);
};
