#pragma once
// An arrow button of a thumbnail grid list's button strip: a bitmap button that shows one
// cursor while the left button is held down over it and another otherwise. Without bitmaps it
// draws a plain raised face with an arrow pointing the way of its control id (101 left, 102 up,
// 103 down, 104 right).
#include "framework/ctrl/CBitmapButton.h"
#include "framework/cursor/CursorHandle.h"

class CScrollButton : public CBitmapButton {
    DECLARE_DYNAMIC(CScrollButton)
public:
    CScrollButton() = default;

    // Cursors of the program's resources by name; null or empty for none (the default cursor).
    void SetCursors(LPCTSTR lpszNormal, LPCTSTR lpszPressed);
    HCURSOR GetNormalCursor() const { return m_hNormal; }
    HCURSOR GetPressedCursor() const { return m_hPressed; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    HCURSOR m_hNormal = nullptr;
    HCURSOR m_hPressed = nullptr;
    bool m_bDown = false;
};
