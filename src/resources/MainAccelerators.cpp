/*
 * Maps the main window's keys to command ids and registers the map under IDR_MAINACCEL. The table
 * is built on the first call of MainAccelerators and shared afterwards. Several commands have two
 * keys, such as copy on Ctrl+C and Ctrl+Insert. As entries are matched in order, a second entry
 * with the same key and modifiers would not be reached.
 */
#include "resources/MainAccelerators.h"

#include "framework/menu/MenuConst.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/WinMessages.h"

namespace {

// With FVIRTKEY the key is a virtual-key code, so letters are written as capitals: 'N' is the code
// of the N key, whatever the case typed. Entries with flags 0 hold a character instead, so '+'
// matches the typed sign.
constexpr BYTE kKey = FVIRTKEY;
constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
constexpr BYTE kShift = FVIRTKEY | FSHIFT;
constexpr BYTE kCtrlShift = FVIRTKEY | FCONTROL | FSHIFT;
constexpr BYTE kAlt = FVIRTKEY | FALT;

// These ids are declared as WORD, the type of the table's command field, and go in directly. Ids
// declared as UINT pass through W.
constexpr WORD ID_FILE_SAMPLES = 32790;
constexpr WORD ID_PREV_PAGE = 32786;
constexpr WORD ID_NEXT_PAGE = 32787;
constexpr WORD ID_CANCEL_EDIT_CNTR = 32768;
constexpr WORD ID_OBJECT_TO_FRONT = 32838;
constexpr WORD ID_OBJECT_TO_BACK = 32839;
constexpr WORD ID_OBJECT_FORWARD = 32859;
constexpr WORD ID_OBJECT_BACKWARD = 32857;
constexpr WORD ID_OBJECT_GROUP = 32844;
constexpr WORD ID_OBJECT_UNGROUP = 32845;
constexpr WORD ID_OBJECT_LOCK = 32856;
constexpr WORD ID_OPEN_OBJECT = 32795;
constexpr WORD ID_SHADING_BORDER = 32788;
constexpr WORD ID_NUDGE_RIGHT = 32861;
constexpr WORD ID_NUDGE_LEFT = 32862;
constexpr WORD ID_NUDGE_UP = 32863;
constexpr WORD ID_NUDGE_DOWN = 32864;
// Nudging far has commands of its own, so a handler learns the distance from the id and need not
// ask for the Shift key.
constexpr WORD ID_NUDGE_RIGHT_FAR = 32868;
constexpr WORD ID_NUDGE_LEFT_FAR = 32869;
constexpr WORD ID_NUDGE_UP_FAR = 32870;
constexpr WORD ID_NUDGE_DOWN_FAR = 32871;

// Keeps the low 16 bits. An id above 65535 would silently become another command.
constexpr WORD W(UINT id) { return WORD(id); }

} // namespace

const AcceleratorTable& MainAccelerators()
{
    static const AcceleratorTable table{
        // File
        {kCtrl, 'N', W(ID_FILE_NEW)},
        {kCtrl, 'O', W(ID_FILE_OPEN)},
        {kCtrl, 'R', ID_FILE_SAMPLES},
        {kCtrl, 'S', W(ID_FILE_SAVE)},
        {kCtrl, 'P', W(ID_FILE_PRINT)},
        // Edit: redo on Shift+Ctrl+Z as its item says, and on Ctrl+Y as the menu bar shows.
        {kCtrl, 'Z', W(ID_EDIT_UNDO)},
        {kCtrlShift, 'Z', W(ID_EDIT_REDO)},
        {kCtrl, 'Y', W(ID_EDIT_REDO)},
        {kCtrl, 'A', W(ID_EDIT_SELECT_ALL)},
        {kCtrl, 'C', W(ID_EDIT_COPY)},
        {kCtrl, VK_INSERT, W(ID_EDIT_COPY)},
        {kCtrl, 'X', W(ID_EDIT_CUT)},
        {kShift, VK_DELETE, W(ID_EDIT_CUT)},
        {kCtrl, 'V', W(ID_EDIT_PASTE)},
        {kShift, VK_INSERT, W(ID_EDIT_PASTE)},
        {kKey, VK_DELETE, W(ID_EDIT_CLEAR)},
        {kKey, VK_ESCAPE, ID_CANCEL_EDIT_CNTR},
        // Help: the status line's idle text tells the user to press F1.
        {kKey, VK_F1, W(ID_HELP)},
        {kShift, VK_F1, W(ID_CONTEXT_HELP)},
        // Pages: the status line tells the user to turn them with Page Up and Page Down.
        {kKey, VK_PRIOR, ID_PREV_PAGE},
        {kKey, VK_NEXT, ID_NEXT_PAGE},
        // Objects
        {kCtrl, VK_ADD, ID_OBJECT_TO_FRONT},
        {kCtrl, VK_SUBTRACT, ID_OBJECT_TO_BACK},
        {0, '+', ID_OBJECT_FORWARD},
        {0, '-', ID_OBJECT_BACKWARD},
        {kCtrl, 'G', ID_OBJECT_GROUP},
        {kCtrl, 'U', ID_OBJECT_UNGROUP},
        {kCtrl, 'L', ID_OBJECT_LOCK},
        {kKey, VK_RETURN, ID_OPEN_OBJECT},
        {kAlt, VK_RETURN, ID_SHADING_BORDER},
        // Nudging the selection: one unit, ten with Shift.
        {kKey, VK_RIGHT, ID_NUDGE_RIGHT},
        {kKey, VK_LEFT, ID_NUDGE_LEFT},
        {kKey, VK_UP, ID_NUDGE_UP},
        {kKey, VK_DOWN, ID_NUDGE_DOWN},
        {kShift, VK_RIGHT, ID_NUDGE_RIGHT_FAR},
        {kShift, VK_LEFT, ID_NUDGE_LEFT_FAR},
        {kShift, VK_UP, ID_NUDGE_UP_FAR},
        {kShift, VK_DOWN, ID_NUDGE_DOWN_FAR},
    };
    return table;
}

// The table is registered under the id that the main window's menu also has, so both load by one
// number.
void RegisterMainAccelerators() { AcceleratorTable::Register(IDR_MAINACCEL, MainAccelerators()); }
