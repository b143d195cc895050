#pragma once
// Messages that ask the main window to bring the controls round the editing view in line with
// the document: the page tabs and the banner frame panel. The main window handles them; the
// view, the document and the dialogs that change pages send them.
#include "framework/core/WinTypes.h"

constexpr UINT WM_PAGETABS_REBUILD = 3024;
constexpr UINT WM_GIFFRAMES_REBUILD = 3029;
constexpr UINT WM_GIFFRAMES_REDRAW = 3030;
constexpr UINT WM_GIFFRAMES_SYNC = 3031;
constexpr UINT WM_GIFFRAMES_CLEAR = 3032;
