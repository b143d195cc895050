#pragma once
// Dialog templates of the main window's bars.
#include "framework/core/WinTypes.h"

class DialogTemplate;

constexpr UINT IDD_MAIN_TOOLBAR = 274;
constexpr UINT IDD_PARTS_BAR = 414;

// The main toolbar's strip: the 22 picture buttons from the left, and the two hidden buttons
// 1028 and 32959.
const DialogTemplate& MainToolbarTemplate();
// The character-parts bar.
const DialogTemplate& PartsBarTemplate();

// The main toolbar's button control ids, from the left.
extern const UINT kMainToolbarButtons[22];

// Registers the templates above (again: replaced).
void RegisterMainFrameDialogs();
