#pragma once
// Our window surfaces are opaque, so a control that paints only part of itself (a group box's
// frame, an icon) first copies the parent's pixels under it; the dialog's skin then shows
// around what it draws, as it does under a control that leaves its background alone.
class CDC;
class CWnd;

// Copies the parent's painted pixels under pWnd's client area into pDC (client coordinates).
// Nothing when pWnd has no parent.
void PaintParentBackground(CWnd* pWnd, CDC* pDC);
