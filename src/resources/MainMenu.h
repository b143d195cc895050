#pragma once
// The program's menu bar (resource 128): File, Edit, View, Insert, Object, Page and Help; and
// the zoom menu.
#include "framework/core/WinTypes.h"

constexpr UINT IDR_MAINMENU = 128;
// The zoom button's menu: whole page, 25, 50, 75, 100 and 200 per cent, in that order.
constexpr UINT IDR_ZOOM_MENU = 191;

// Menu item ids the main window and start-up touch by command.
constexpr UINT ID_FILE_WEBPRINT = 32959;        // removed when the main window is made
constexpr UINT ID_FILE_WEBPRINT_LIST = 33938;   // removed when the main window is made
constexpr UINT ID_FILE_PARSE_WP = 32960;        // removed when the main window is made
constexpr UINT ID_FILE_PHONE_PICTURE = 32947;   // renamed as the parts bar shows or hides
constexpr UINT ID_FILE_SAMPLES = 32790;
constexpr UINT ID_FILE_CAPTURE = 32802;
constexpr UINT ID_FILE_SEND = 57612;
constexpr UINT ID_VIEW_TOOLBOX = 32791;
constexpr UINT ID_VIEW_SHAPE_TOOLBOX = 32775;
constexpr UINT ID_VIEW_PARTS_BAR = 32944;
constexpr UINT ID_VIEW_GIF_FRAMES = 33992;
constexpr UINT ID_SCAN_SELECT_SOURCE = 32804;
constexpr UINT ID_HELP_FILE = 1025;

// Registers the menu bar under IDR_MAINMENU, the zoom menu under IDR_ZOOM_MENU and the view's
// context menu (ObjectMenu.h), each again: replaced.
void RegisterMainMenu();
