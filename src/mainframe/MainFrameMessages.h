#pragma once
// Messages other parts of the program send to the main window (those about the controls round
// the view are the view room's).
#include "framework/core/WinTypes.h"
#include "view/ViewFrameMessages.h"

constexpr UINT WM_WEBPRINT_RESULT = 3115;
constexpr UINT WM_DRAWOLEOBJECT = 3524;
// Posted by the main window to itself: open the oldest file another instance handed over.
constexpr UINT WM_OPEN_HANDED_FILE = 3525;
