#pragma once
// A scroll bar control ("ScrollBar", SBS_HORZ or SBS_VERT) over a QScrollBar, with the
// Windows model: a range nMin..nMax, a page nPage, a position that only the program moves
// (the largest is nMax - max(nPage - 1, 0)). What the user does is reported to the parent as
// WM_HSCROLL / WM_VSCROLL with this control's handle: SB_LINEUP / SB_LINEDOWN (arrows, arrow
// keys), SB_PAGEUP / SB_PAGEDOWN (the groove, Page Up / Down), SB_TOP / SB_BOTTOM (Home, End),
// SB_THUMBTRACK while the thumb is dragged (the thumb follows the mouse; nTrackPos), then
// SB_THUMBPOSITION, and SB_ENDSCROLL when the mouse button or key is released. The thumb
// goes back to the position unless the parent sets a new one.
#include "framework/ctrl/CtrlConst.h"
#include "framework/wnd/CWnd.h"

class QScrollBar;

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar();

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetScrollPos() const;
    // Returns the previous position.
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void ShowScrollBar(BOOL bShow = TRUE);
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    // The largest position the program may set.
    int GetScrollLimit();

    QScrollBar* GetQScrollBar() const;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool IsVert() const;
    int MaxPos() const;
    void Apply();
    void OnAction(int action);
    void Send(UINT nCode, int nPos = 0);

    int m_nMin = 0;
    int m_nMax = 0;
    UINT m_nPage = 0;
    int m_nPos = 0;
    int m_nTrackPos = 0;
    bool m_bTracking = false;
    bool m_bActed = false; // something was reported since the button or key went down
};
