#pragma once
// A view larger than its window: the document has a total size (in the units of a mapping
// mode) and the view shows the part at the scroll position. OnPrepareDC sets the DC's
// viewport origin to minus the scroll position, so OnDraw draws in document coordinates.
//
// The scroll bars are the view's own (a scroll area around the drawing surface), shown when
// needed, or two scroll bars that the frame places elsewhere (SetScrollBars): then the view's
// own stay hidden. Either way a scroll bar action reaches the view as WM_HSCROLL/WM_VSCROLL
// and moves the contents through OnScroll and OnScrollBy; the wheel scrolls by lines.
#include "framework/core/CPoint.h"
#include "framework/core/CSize.h"
#include "framework/docview/CView.h"

class CBrush;
class QScrollBar;

// The mapping of SetScaleToFitSize: the whole document stretched over the window.
constexpr int MM_SCALETOFIT = -1;

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    static const SIZE sizeDefault; // {0, 0}: page a tenth of the total, line a tenth of the page

    CScrollView();
    ~CScrollView() override;

    // sizeTotal, sizePage and sizeLine are in nMapMode's units (positive); the view scrolls
    // in device pixels.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    // Shows the whole of sizeTotal in the window without scroll bars.
    void SetScaleToFitSize(SIZE sizeTotal);
    int GetMapMode() const { return m_nMapMode; }
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;

    // The scroll position in logical units (y negative in the modes whose y axis points up).
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    void ScrollToPosition(POINT pt);
    void ScrollToDevicePosition(POINT ptDev);

    // Fills the client area outside the document (pDC in client pixels, unprepared).
    void FillOutsideRect(CDC* pDC, CBrush* pBrush);
    // Sizes the parent frame so the client area fits the document (only smaller when
    // bShrinkOnly).
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);

    // nScrollCode: the SB_* code of the horizontal bar in the low byte, the vertical in the
    // high byte (0xFF: none). FALSE when nothing moves.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

    // Sets the viewport origin to minus the scroll position; printing (pInfo given) has none.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

    // ---- scroll bars ------------------------------------------------------------------------------
    // Drives pHorz and pVert (plain Qt scroll bars placed by the frame) instead of the view's
    // own; nullptr for both goes back to the own bars.
    void SetScrollBars(QScrollBar* pHorz, QScrollBar* pVert);
    // SB_HORZ or SB_VERT: the bar the view drives.
    QScrollBar* GetScrollBar(int nBar) const;
    int GetScrollPos(int nBar) const;
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    // The range as a Windows scroll bar holds it: 0 .. total - 1 (0 .. 0 when not scrollable).
    void GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const;
    // The largest scroll position: total - client (0 when everything shows).
    int GetScrollLimit(int nBar) const;

protected:
    int m_nMapMode = MM_TEXT;
    CSize m_totalLog{0, 0};
    CSize m_totalDev{0, 0};
    CSize m_pageDev{0, 0};
    CSize m_lineDev{0, 0};

    // Brings the bars' ranges and steps in line with the sizes and the client area.
    void UpdateBars();

    QWidget* CreateWidget(QWidget* pParent) override;
    QWidget* GetClientWidget() const override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    DECLARE_MESSAGE_MAP()

private:
    void ConnectBar(QScrollBar* pBar, int nBar);
    void OnBarAction(int nBar, int action);

    QScrollBar* m_pExternalBar[2] = {nullptr, nullptr};
    int m_trackPos[2] = {0, 0}; // the thumb position of the running track (full 32 bits)
    bool m_bInUpdateBars = false;
    bool m_bUpdateAgain = false;
};
