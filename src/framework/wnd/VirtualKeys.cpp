/*
 * Translates between Qt key numbers and Windows virtual-key codes, and gives the scan code and
 * extended flag that go with a code. Letters, digits and function keys are converted by arithmetic
 * on their consecutive ranges; the rest is found by linear search in two tables, one for the main
 * keyboard and one for the number pad. Both directions read the same tables, so the order of rows
 * matters: several Qt keys can share one code, and the way back takes the first match. There is no
 * state besides the constant tables and a scan-code map built on first use.
 */
#include "framework/wnd/VirtualKeys.h"

#include "framework/wnd/WinMessages.h"

#include <Qt>

#include <unordered_map>

namespace {

// One row of a key table. A qt value should appear once per table, as a second row with it would
// not be reached by FromQtKey; a vk value may repeat, and its first row decides what ToQtKey
// returns.
struct KeyPair {
    int qt;
    UINT vk;
};

// Keys whose code does not follow from a letter or digit.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR}, {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT}, {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_RMENU}, {Qt::Key_Pause, VK_PAUSE}, {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE}, {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT}, {Qt::Key_Printer, VK_PRINT}, {Qt::Key_Execute, VK_EXECUTE},
    {Qt::Key_Print, VK_SNAPSHOT}, {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP}, {Qt::Key_Meta, VK_LWIN}, {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN}, {Qt::Key_Menu, VK_APPS}, {Qt::Key_Sleep, VK_SLEEP},
    {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_VolumeMute, VK_VOLUME_MUTE}, {Qt::Key_VolumeDown, VK_VOLUME_DOWN},
    {Qt::Key_VolumeUp, VK_VOLUME_UP}, {Qt::Key_Back, VK_BROWSER_BACK}, {Qt::Key_Forward, VK_BROWSER_FORWARD},
    // Symbol keys of the US layout, unshifted and shifted.
    {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1}, {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2}, {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3}, {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5}, {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    // Shifted digits.
    {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

// Number-pad keys (Qt reports them with the keypad modifier).
constexpr KeyPair kKeypad[] = {
    {Qt::Key_0, VK_NUMPAD0}, {Qt::Key_1, VK_NUMPAD1}, {Qt::Key_2, VK_NUMPAD2}, {Qt::Key_3, VK_NUMPAD3},
    {Qt::Key_4, VK_NUMPAD4}, {Qt::Key_5, VK_NUMPAD5}, {Qt::Key_6, VK_NUMPAD6}, {Qt::Key_7, VK_NUMPAD7},
    {Qt::Key_8, VK_NUMPAD8}, {Qt::Key_9, VK_NUMPAD9}, {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Plus, VK_ADD}, {Qt::Key_Minus, VK_SUBTRACT}, {Qt::Key_Period, VK_DECIMAL},
    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Insert, VK_INSERT}, {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Home, VK_HOME}, {Qt::Key_End, VK_END}, {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_Left, VK_LEFT}, {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Clear, VK_CLEAR},
};

// Set-1 scan codes (extended keys carry the same code with the extended bit).
const std::unordered_map<UINT, UINT>& scanCodes()
{
    // Built once, on the first call, and shared afterwards; C++ makes this initialisation safe
    // between threads. The map cannot be turned round, because keys share codes: VK_HOME and
    // VK_NUMPAD7 are both 0x47, VK_OEM_2 and VK_DIVIDE both 0x35.
    static const std::unordered_map<UINT, UINT> map = [] {
        std::unordered_map<UINT, UINT> m = {
            {VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06},
            {'6', 0x07}, {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {VK_OEM_MINUS, 0x0C},
            {VK_OEM_PLUS, 0x0D}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {'Q', 0x10}, {'W', 0x11},
            {'E', 0x12}, {'R', 0x13}, {'T', 0x14}, {'Y', 0x15}, {'U', 0x16}, {'I', 0x17},
            {'O', 0x18}, {'P', 0x19}, {VK_OEM_4, 0x1A}, {VK_OEM_6, 0x1B}, {VK_RETURN, 0x1C},
            {VK_CONTROL, 0x1D}, {VK_LCONTROL, 0x1D}, {VK_RCONTROL, 0x1D}, {'A', 0x1E}, {'S', 0x1F},
            {'D', 0x20}, {'F', 0x21}, {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25},
            {'L', 0x26}, {VK_OEM_1, 0x27}, {VK_OEM_7, 0x28}, {VK_OEM_3, 0x29}, {VK_SHIFT, 0x2A},
            {VK_LSHIFT, 0x2A}, {VK_OEM_5, 0x2B}, {'Z', 0x2C}, {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F},
            {'B', 0x30}, {'N', 0x31}, {'M', 0x32}, {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34},
            {VK_OEM_2, 0x35}, {VK_RSHIFT, 0x36}, {VK_MULTIPLY, 0x37}, {VK_MENU, 0x38}, {VK_LMENU, 0x38},
            {VK_RMENU, 0x38}, {VK_SPACE, 0x39}, {VK_CAPITAL, 0x3A}, {VK_F1, 0x3B}, {VK_F2, 0x3C},
            {VK_F3, 0x3D}, {VK_F4, 0x3E}, {VK_F5, 0x3F}, {VK_F6, 0x40}, {VK_F7, 0x41}, {VK_F8, 0x42},
            {VK_F9, 0x43}, {VK_F10, 0x44}, {VK_NUMLOCK, 0x45}, {VK_SCROLL, 0x46}, {VK_HOME, 0x47},
            {VK_NUMPAD7, 0x47}, {VK_UP, 0x48}, {VK_NUMPAD8, 0x48}, {VK_PRIOR, 0x49}, {VK_NUMPAD9, 0x49},
            {VK_SUBTRACT, 0x4A}, {VK_LEFT, 0x4B}, {VK_NUMPAD4, 0x4B}, {VK_NUMPAD5, 0x4C}, {VK_CLEAR, 0x4C},
            {VK_RIGHT, 0x4D}, {VK_NUMPAD6, 0x4D}, {VK_ADD, 0x4E}, {VK_END, 0x4F}, {VK_NUMPAD1, 0x4F},
            {VK_DOWN, 0x50}, {VK_NUMPAD2, 0x50}, {VK_NEXT, 0x51}, {VK_NUMPAD3, 0x51}, {VK_INSERT, 0x52},
            {VK_NUMPAD0, 0x52}, {VK_DELETE, 0x53}, {VK_DECIMAL, 0x53}, {VK_OEM_102, 0x56},
            {VK_F11, 0x57}, {VK_F12, 0x58}, {VK_LWIN, 0x5B}, {VK_RWIN, 0x5C}, {VK_APPS, 0x5D},
            {VK_DIVIDE, 0x35}, {VK_SNAPSHOT, 0x37}, {VK_PAUSE, 0x45},
        };
        return m;
    }();
    return map;
}

} // namespace

// Tries the number pad first, then the ranges, then the main table. The order of the first two
// matters, since Qt uses the same key number for both digit 5 keys: Key_5 gives VK_NUMPAD5 with
// keypad set and '5' without it.
UINT VirtualKeys::FromQtKey(int qtKey, bool keypad)
{
    // A keypad key missing from this table is not an error; it falls through and is treated like
    // its main-keyboard twin.
    if (keypad) {
        for (const KeyPair& k : kKeypad)
            if (k.qt == qtKey)
                return k.vk;
    }
    // Qt numbers the letters in alphabetical order, as the virtual-key codes do, so the offset
    // carries over: Key_C is 2 past Key_A and gives 'A' + 2, which is 'C'.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return UINT('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return UINT('0' + (qtKey - Qt::Key_0));
    // Same offset rule for function keys: Key_F5 is 4 past Key_F1 and gives VK_F1 + 4, which is
    // VK_F5.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + UINT(qtKey - Qt::Key_F1);
    // Shifted symbols lead back to the physical key: Key_Exclam gives '1' and Key_Colon gives
    // VK_OEM_1, the same codes as the unshifted keys. Whether Shift was down is not part of the
    // result.
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    // Latin-1 letters of other layouts have no code of their own here.
    return 0;
}

// Returns 0 for a code the map does not hold, such as VK_VOLUME_MUTE or VK_F13. The extended flag
// is not included, so a caller that must tell the arrow keys from the number pad also needs
// IsExtended.
UINT VirtualKeys::ScanCode(UINT vk)
{
    const auto& m = scanCodes();
    const auto it = m.find(vk);
    return it == m.end() ? 0 : it->second;
}

bool VirtualKeys::IsExtended(UINT vk, bool keypad)
{
    switch (vk) {
    case VK_RMENU: case VK_RCONTROL: case VK_LWIN: case VK_RWIN: case VK_APPS:
    case VK_DIVIDE: case VK_NUMLOCK: case VK_SNAPSHOT:
        return true;
    // With Num Lock off the number pad reports these same codes, so the code alone does not
    // decide: VK_HOME is extended from the separate block and not extended with keypad set.
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
        return !keypad; // the grey block, not the number pad with Num Lock off
    // The reverse of the case above: here the number-pad key is the extended one. Both Enter keys
    // have VK_RETURN and scan code 0x1C, so this flag is what separates them.
    case VK_RETURN:
        return keypad;
    default:
        return false;
    }
}

int VirtualKeys::ToQtKey(UINT vk, bool* keypad)
{
    // Set before the first return, so the caller gets a defined value on each path, including when
    // the result is 0. The pointer may be null.
    if (keypad)
        *keypad = false;
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + int(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + int(vk - '0');
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + int(vk - VK_F1);
    // This block of codes holds the pad's digits and operators. VK_MULTIPLY gives Key_Asterisk
    // with keypad true, and passing both to FromQtKey leads back to VK_MULTIPLY; without the flag
    // it would become '8'. VK_DECIMAL gives Key_Period, whose row stands before Key_Comma.
    // VK_SEPARATOR has no row, so it is left out and ends as 0 with keypad false.
    if ((vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) && vk != VK_SEPARATOR) {
        if (keypad)
            *keypad = true;
        for (const KeyPair& k : kKeypad)
            if (k.vk == vk)
                return k.qt;
    }
    // Qt has one key number for both sides of these modifiers, so the side is lost: VK_RSHIFT
    // gives Key_Shift, which FromQtKey turns into VK_SHIFT. VK_RMENU is not listed because the
    // main table maps it to Key_AltGr.
    switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return Qt::Key_Shift;
    case VK_LCONTROL: case VK_RCONTROL: return Qt::Key_Control;
    case VK_LMENU: return Qt::Key_Alt;
    default: break;
    }
    // Row order gives the plain key: VK_TAB finds Key_Tab before Key_Backtab, VK_RETURN finds
    // Key_Return before Key_Enter, and VK_LWIN finds Key_Meta before Key_Super_L. A new row for an
    // existing code belongs after the present one, or this result changes.
    for (const KeyPair& k : kKeys)
        if (k.vk == vk)
            return k.qt; // the first (unshifted) key of the pair
    return 0;
}
