#pragma once
// A track bar ("msctls_trackbar32") over a QSlider. Unlike a scroll bar it moves itself and
// then tells the parent with WM_HSCROLL (WM_VSCROLL with TBS_VERT) and its handle:
// TB_LINEUP / TB_LINEDOWN (arrow keys), TB_PAGEUP / TB_PAGEDOWN (a click beside the thumb,
// Page Up / Down), TB_TOP / TB_BOTTOM (Home, End), TB_THUMBTRACK with the position while the
// thumb is dragged, TB_THUMBPOSITION when it is let go, and TB_ENDTRACK when the mouse button
// or key is released. SetPos and the other members tell nobody. A vertical bar has its
// minimum at the top. The range is 0..100 at first, the page a fifth of the range, the line 1.
#include "framework/ctrl/CtrlConst.h"
#include "framework/wnd/CWnd.h"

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

    QSlider* GetQSlider() const;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool IsVert() const;
    void Apply();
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
};
