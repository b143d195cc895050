#pragma once
// A thin bar between two neighbours of a row or column of a CWinMgr map. Dragging it moves
// the boundary: each move is sent to the parent as a "WM_WINMGR" sizer-moved notice, which
// the parent passes to CWinMgr::MoveSizer. The drag keeps both neighbours within their
// minimum and maximum sizes.
#include "framework/ctrl/CStatic.h"

class CWinMgr;

class CSizerBar : public CStatic {
    DECLARE_DYNAMIC(CSizerBar)
public:
    CSizerBar();
    ~CSizerBar() override;

    // A static control without text (SS_NOTIFY added) bound to the layout manager pMgr.
    BOOL Create(DWORD dwStyle, CWnd* pParentWnd, CWinMgr* pMgr, UINT nID, const RECT& rect);

    // FALSE moves the bar to the far end of its next neighbour. TRUE, when the next neighbour
    // is squeezed to its minimum, moves the bar to the middle of its previous neighbour.
    void SetSplit(BOOL bSplit);

    BOOL IsDragging() const { return m_bDragging; }
    // 1 a horizontal bar (wider than high), 0 a vertical bar; decided on first use.
    int GetOrientation();

protected:
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    LRESULT OnCancelMode(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void EndDrag();
    void SendMoved(int dx, int dy);
    // The screen position of a client point, kept inside the drag range.
    CPoint DragPoint(CPoint client) const;

    CWinMgr* m_pWinMgr = nullptr;
    int m_nOrientation = -1;
    BOOL m_bDragging = FALSE;
    CPoint m_ptLast;         // screen coordinates
    HWND m_hWndPrevFocus;
    CRect m_rcRange;         // where the cursor may go while dragging (screen)
};
