#pragma once
// The main window's three page buttons.

// Hides them; nothing to do while the program has no main window with page buttons.
void HidePageButtons();
