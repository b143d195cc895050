#pragma once
// Messages other parts of the program send to the main window.
#include "framework/core/WinTypes.h"

constexpr UINT WM_PAGETABS_REBUILD = 3024;
constexpr UINT WM_GIFFRAMES_REBUILD = 3029;
constexpr UINT WM_GIFFRAMES_REDRAW = 3030;
constexpr UINT WM_GIFFRAMES_SYNC = 3031;
constexpr UINT WM_GIFFRAMES_CLEAR = 3032;
// The status bar's page buttons hidden (a document was opened or closed).
constexpr UINT WM_PAGEBUTTONS_HIDE = 3033;
constexpr UINT WM_WEBPRINT_RESULT = 3115;
constexpr UINT WM_DRAWOLEOBJECT = 3524;
// Posted by the main window to itself: open the oldest file another instance handed over.
constexpr UINT WM_OPEN_HANDED_FILE = 3525;
