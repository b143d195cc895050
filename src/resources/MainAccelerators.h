#pragma once
// The main window's keyboard table (resource 128, loaded with the menu of the same id): the
// keys the menus show after their items' tabs and the editing keys of the view's commands.
#include "framework/menu/AcceleratorTable.h"

constexpr UINT IDR_MAINACCEL = 128;

// The table's entries, in the order they are matched.
const AcceleratorTable& MainAccelerators();
// Registers the table under IDR_MAINACCEL (again: replaced).
void RegisterMainAccelerators();
