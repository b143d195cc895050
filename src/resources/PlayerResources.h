#pragma once
// The presentation player's resources: the control bar's template 457, the tool menu 463, the
// pictures of its four picture buttons and its pen and highlighter cursors, all drawn in code.
#include "framework/core/WinTypes.h"

#include <QImage>
#include <QPoint>

constexpr UINT IDD_PLAY_BAR = 457;
constexpr UINT IDR_PLAY_TOOL_MENU = 463;
// The bar's controls.
constexpr UINT IDC_PLAY_PREV = 1354;
constexpr UINT IDC_PLAY_NEXT = 1355;
constexpr UINT IDC_PLAY_END = 1356;
constexpr UINT IDC_PLAY_BAR_TOGGLE = 1357;
constexpr UINT IDC_PLAY_TOOLS = 1358;
constexpr UINT IDC_PLAY_COLOR = 1359;
constexpr UINT IDC_PLAY_CURSOR = 1360;
constexpr UINT IDC_PLAY_PAGE_LABEL = 1800;
// The tool menu's commands.
constexpr UINT ID_PLAY_TOOL_ARROW = 33943;
constexpr UINT ID_PLAY_TOOL_PEN = 33942;
constexpr UINT ID_PLAY_TOOL_MARKER = 33960;
// The picture buttons: previous and next (up, pressed, disabled), hide bar and show bar (up,
// pressed).
constexpr UINT IDB_PLAY_PREV_UP = 502;
constexpr UINT IDB_PLAY_PREV_DOWN = 500;
constexpr UINT IDB_PLAY_PREV_DISABLED = 501;
constexpr UINT IDB_PLAY_NEXT_UP = 504;
constexpr UINT IDB_PLAY_NEXT_DOWN = 503;
constexpr UINT IDB_PLAY_NEXT_DISABLED = 505;
constexpr UINT IDB_PLAY_HIDE_UP = 459;
constexpr UINT IDB_PLAY_HIDE_DOWN = 458;
constexpr UINT IDB_PLAY_SHOW_UP = 462;
constexpr UINT IDB_PLAY_SHOW_DOWN = 460;
// The pen and the highlighter cursors.
constexpr UINT IDC_PLAY_PEN = 466;
constexpr UINT IDC_PLAY_MARKER = 480;
// "頁: %d / %d"
constexpr UINT IDS_PLAY_PAGE = 62716;

class PlayerResources {
public:
    // Registers template 457 and menu 463 (again: replaced).
    static void Register();
    // The picture of a picture-button id, or a null image for another id.
    static QImage Bitmap(UINT id);
    // The picture (ARGB32, 32 square) of the pen or highlighter cursor with its hot spot, or a
    // null image for another id.
    static QImage Cursor(UINT id, QPoint* hotSpot);
};
