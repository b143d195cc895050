#pragma once
// The editing view's context menu (resource 138): sub-menu 0 "Object" with the object commands,
// shown when something is selected, and sub-menu 1 "None" for a click on the bare page.
#include "framework/core/WinTypes.h"

constexpr UINT IDR_OBJECT_MENU = 138;
// Positions of the two sub-menus.
constexpr int kObjectMenuSelection = 0;
constexpr int kObjectMenuNoSelection = 1;

// Registers the context menu under IDR_OBJECT_MENU (again: replaced).
void RegisterObjectMenu();
