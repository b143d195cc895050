#pragma once
// A track bar ("msctls_trackbar32") over a QSlider. Unlike a scroll bar it moves itself and
// then tells the parent with WM_HSCROLL (WM_VSCROLL with TBS_VERT) and its handle:
// TB_LINEUP / TB_LINEDOWN (arrow keys), TB_PAGEUP / TB_PAGEDOWN (a click beside the thumb,
// Page Up / Down), TB_TOP / TB_BOTTOM (Home, End), TB_THUMBTRACK with the position while the
// thumb is dragged, TB_THUMBPOSITION when it is let go, and TB_ENDTRACK when the mouse button
// or key is released. SetPos and the other members tell nobody. A vertical bar has its
// minimum at the top. The range is 0..100 at first, the page a fifth of the range, the line 1.
// Letting the mouse button go after a press also sends NM_RELEASEDCAPTURE.
//
// Drawing: by default Qt draws the bar. A bar put into PaintMode::Surface draws itself in the
// classic way and, as the Windows track bar does, sends NM_CUSTOMDRAW at every paint: the
// pre-paint stage, then (when the answer asks for item notifications) an item pre-paint for
// the ticks, the channel and the thumb (TBCD_TICS, TBCD_CHANNEL, TBCD_THUMB); an answer of
// CDRF_SKIPDEFAULT leaves that part to whoever answered. The notification is offered to the
// bar itself first (reflection). Such a bar repaints when its position, range or pressed
// state changes.
#include "framework/ctrl/CtrlConst.h"
#include "framework/dc/GdiConst.h"
#include "framework/wnd/CWnd.h"

#include <climits>

class CDC;
class QSlider;

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl();

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetPos() const;
    void SetPos(int nPos);
    void GetRange(int& nMin, int& nMax) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    // Tick marks every nFreq positions (TBS_AUTOTICKS).
    void SetTicFreq(int nFreq);
    // Each returns the previous size.
    int SetPageSize(int nSize);
    int GetPageSize() const;
    int SetLineSize(int nSize);
    int GetLineSize() const;
    // The thumb's and the channel's rectangles in client coordinates.
    void GetThumbRect(LPRECT lprc) const;
    void GetChannelRect(LPRECT lprc) const;

    QSlider* GetQSlider() const;

    // The classic parts: a sunken channel (a two-pixel edge around a light inside) and a
    // raised thumb, in the system's colours.
    static void DrawChannel(CDC* pDC, const CRect& rc);
    static void DrawThumb(CDC* pDC, const CRect& rc);
    // The system's button-face colour, or its highlight colour.
    static COLORREF FaceColour(bool bHighlight);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool IsVert() const;
    bool IsDrawnHere() const;
    void Apply();
    // The self-drawn bar (surface mode) with its custom-draw stages.
    void PaintBar();
    LRESULT CustomDraw(CDC* pDC, DWORD dwStage, DWORD_PTR dwItem, const CRect& rc);
    void DrawTicks(CDC* pDC);
    // Repaints a self-drawn bar whose position or pressed state differ from what it shows.
    void RepaintIfChanged();
    void OnAction(int action);
    void Send(UINT nCode, int nPos = 0);

    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
    int m_nPage = 20;
    int m_nLine = 1;
    int m_nTicFreq = 1;
    bool m_bPageSet = false;
    bool m_bActed = false;
    bool m_bPressed = false;
    int m_nShownPos = INT_MIN;
    bool m_bShownPressed = false;
};
