#pragma once
// The main window's three page buttons.

// Hides them on the main window's status bar; nothing without a main window.
void HidePageButtons();
