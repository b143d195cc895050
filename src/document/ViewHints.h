#pragma once
// Hints passed with CDocument::UpdateAllViews.
#include "framework/core/WinTypes.h"

constexpr LPARAM VIEWHINT_ALL = 0;    // repaint everything
constexpr LPARAM VIEWHINT_OBJECT = 1; // the hint object is a CDtpObj whose area changed
constexpr LPARAM VIEWHINT_SELECTION = 2; // the selection is about to change
constexpr LPARAM VIEWHINT_LAYOUT = 4; // the page layout changed
constexpr LPARAM VIEWHINT_DROP_SELECTION = 8; // the selection is emptied, undrawn: its objects are about to go
