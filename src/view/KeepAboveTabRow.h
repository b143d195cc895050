#pragma once
// The page and object panels are first placed by the screen's bottom edge, where the main window's
// row of page tabs and horizontal scroll bar can lie too: the window manager adds a title bar to
// the panel's height once it shows it, and a desktop panel at the bottom of the screen raises the
// row. A panel about to show there is lifted, keeping its size, until its window, the frame it
// will get included, ends above that row.
class CWnd;

void KeepAboveTabRow(CWnd* pPanel);
