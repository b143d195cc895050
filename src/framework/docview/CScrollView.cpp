/*
 * Scrolls a document larger than its window, working in device pixels and converting to logical
 * units at the edges. The view holds no scroll position of its own: it is the value of the bar
 * that GetScrollBar returns, and the largest position is that bar's maximum, which UpdateBars sets
 * from the total size and the client area. A bar action goes to OnBarAction, then as a message to
 * OnHScroll or OnVScroll, then through OnScroll to OnScrollBy, which clamps it and moves the
 * contents. The wheel enters at OnScrollBy.
 */
#include "framework/docview/CScrollView.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/MessageMap.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

namespace {
// Device pixels per logical unit of the fixed mapping modes at 96 pixels per inch, as a
// fraction (numerator, denominator).
struct Scale {
    int num;
    int den;
};

// Modes without a fixed scale, such as MM_TEXT and MM_SCALETOFIT, count as one pixel per unit. The
// ratio stays two integers so that MulDiv can multiply before it divides: 254 units of MM_LOMETRIC
// (one inch) give exactly 96 pixels.
Scale scaleOf(int nMapMode)
{
    switch (nMapMode) {
    case MM_LOMETRIC: return {96, 254};    // 0.1 mm
    case MM_HIMETRIC: return {96, 2540};   // 0.01 mm
    case MM_LOENGLISH: return {96, 100};   // 0.01 inch
    case MM_HIENGLISH: return {96, 1000};  // 0.001 inch
    case MM_TWIPS: return {96, 1440};      // 1/1440 inch
    default: return {1, 1};
    }
}

// The sign is dropped, so a height given as negative for a y-up mode still counts as an extent. In
// MM_LOENGLISH, 850 by 1100 units become 816 by 1056 pixels.
CSize toDevice(int nMapMode, SIZE size)
{
    const Scale s = scaleOf(nMapMode);
    return CSize(std::abs(MulDiv(size.cx, s.num, s.den)), std::abs(MulDiv(size.cy, s.num, s.den)));
}

// In the fixed modes other than MM_TEXT the logical y axis points up.
bool yUp(int nMapMode) { return nMapMode >= MM_LOMETRIC && nMapMode <= MM_TWIPS; }
} // namespace

CScrollView::CScrollView() = default;

CScrollView::~CScrollView() = default;

QWidget* CScrollView::CreateWidget(QWidget* pParent)
{
    auto* area = new QAbstractScrollArea(pParent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The own bars stay connected even while outside bars are in use; the test in ConnectBar then
    // ignores them.
    ConnectBar(area->horizontalScrollBar(), SB_HORZ);
    ConnectBar(area->verticalScrollBar(), SB_VERT);
    return area;
}

// The viewport is the client area, since the scroll area around it also covers the bars.
QWidget* CScrollView::GetClientWidget() const
{
    QWidget* w = GetWidget();
    auto* area = qobject_cast<QAbstractScrollArea*>(w);
    return area ? area->viewport() : w;
}

// ---- sizes ---------------------------------------------------------------------------------------------

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    const int nOldMapMode = m_nMapMode;
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_totalDev = toDevice(nMapMode, sizeTotal);
    m_pageDev = toDevice(nMapMode, sizePage);
    m_lineDev = toDevice(nMapMode, sizeLine);
    // The page is settled before the line, because a default line is a tenth of the page, whether
    // given or derived. A total of 1000 pixels gives a page of 100 and a line of 10.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // Without a window the sizes are just stored, and OnSize applies them later through
    // UpdateBars. A new mapping mode needs a full repaint, as the pixels on screen were drawn at
    // another scale.
    if (m_hWnd) {
        UpdateBars();
        if (nOldMapMode != m_nMapMode)
            Invalidate(TRUE);
    }
}

void CScrollView::SetScaleToFitSize(SIZE sizeTotal)
{
    m_nMapMode = MM_SCALETOFIT;
    m_totalLog = sizeTotal;
    // Nothing scrolls in this mode: UpdateBars gives both bars a limit of 0, and OnPrepareDC does
    // the stretching from m_totalLog.
    m_totalDev = CSize(0, 0);
    m_pageDev = CSize(0, 0);
    m_lineDev = CSize(0, 0);
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

// ---- scroll bars ---------------------------------------------------------------------------------------

void CScrollView::ConnectBar(QScrollBar* pBar, int nBar)
{
    if (!pBar)
        return;
    // The bar is the context object, so the connection ends when the bar is destroyed. The
    // comparison is made at signal time because a replaced bar stays connected and must no longer
    // move the view.
    QObject::connect(pBar, &QAbstractSlider::actionTriggered, pBar, [this, nBar, pBar](int action) {
        if (GetScrollBar(nBar) == pBar)
            OnBarAction(nBar, action);
    });
}

// A user action on a bar: the bar stays where it is and the view decides, as with a
// Windows scroll bar, through WM_HSCROLL/WM_VSCROLL.
void CScrollView::OnBarAction(int nBar, int action)
{
    QScrollBar* pBar = GetScrollBar(nBar);
    if (!pBar || !m_hWnd)
        return;
    UINT code = SB_ENDSCROLL;
    // The horizontal codes (SB_LINELEFT and so on) have the same values as these vertical ones, so
    // one table serves both bars.
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    // When this signal arrives, Qt has moved the slider position but not yet the value. The target
    // is read first, then the slider is put back, so the bar does not move by itself afterwards.
    const int trackPos = pBar->sliderPosition();
    pBar->setSliderPosition(pBar->value());
    // The message has room for just the low 16 bits, so the full position is left here for
    // OnScroll. A thumb at 70000 is sent as 4464.
    m_trackPos[nBar] = trackPos;
    SendMessage(nBar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(WORD(code), WORD(trackPos)), 0);
}

void CScrollView::SetScrollBars(QScrollBar* pHorz, QScrollBar* pVert)
{
    QScrollBar* newBars[2] = {pHorz, pVert};
    for (int nBar = SB_HORZ; nBar <= SB_VERT; ++nBar) {
        // A bar that stays in place is not connected again, since a second connection would run
        // its actions twice.
        if (m_pExternalBar[nBar] != newBars[nBar]) {
            m_pExternalBar[nBar] = newBars[nBar];
            ConnectBar(newBars[nBar], nBar);
        }
    }
    // Each direction is decided alone, so an outside bar for one can go with an own bar for the
    // other.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(GetWidget())) {
        area->setHorizontalScrollBarPolicy(pHorz ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        area->setVerticalScrollBarPolicy(pVert ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    }
    if (m_hWnd)
        UpdateBars();
}

// An outside bar wins over the own one. The result is null for an unknown nBar, or when there is
// neither an outside bar nor a scroll area; position and limit then read as 0.
QScrollBar* CScrollView::GetScrollBar(int nBar) const
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return nullptr;
    if (m_pExternalBar[nBar])
        return m_pExternalBar[nBar];
    auto* area = qobject_cast<QAbstractScrollArea*>(GetWidget());
    if (!area)
        return nullptr;
    return nBar == SB_HORZ ? area->horizontalScrollBar() : area->verticalScrollBar();
}

int CScrollView::GetScrollPos(int nBar) const
{
    const QScrollBar* pBar = GetScrollBar(nBar);
    return pBar ? pBar->value() : 0;
}

int CScrollView::SetScrollPos(int nBar, int nPos, BOOL)
{
    QScrollBar* pBar = GetScrollBar(nBar);
    if (!pBar)
        return 0;
    const int old = pBar->value();
    // This moves the bar and not the contents, so callers pair it with ScrollWindow. setValue
    // keeps to the bar's range and does not emit actionTriggered, so the call does not return
    // through OnBarAction.
    pBar->setValue(nPos);
    return old;
}

void CScrollView::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const
{
    const int total = nBar == SB_HORZ ? m_totalDev.cx : m_totalDev.cy;
    if (lpMinPos)
        *lpMinPos = 0;
    // With a total of 1000 and a client extent of 300 the range is 0 to 999, while GetScrollLimit
    // gives 700.
    if (lpMaxPos)
        *lpMaxPos = GetScrollLimit(nBar) > 0 ? total - 1 : 0;
}

int CScrollView::GetScrollLimit(int nBar) const
{
    const QScrollBar* pBar = GetScrollBar(nBar);
    return pBar ? pBar->maximum() : 0;
}

void CScrollView::UpdateBars()
{
    if (!m_hWnd)
        return;
    // setRange can show or hide an own bar, which resizes the viewport and leads back here through
    // OnSize.
    if (m_bInUpdateBars) {
        // A bar that appeared or went changed the client area meanwhile: once more after this.
        m_bUpdateAgain = true;
        return;
    }
    m_bInUpdateBars = true;
    const CPoint before = GetDeviceScrollPosition();
    // One bar can call for the other: a total of 490 by 1000 fits the width of a 500 by 300 client
    // area, but a vertical bar 15 pixels wide leaves 485, so a horizontal bar is needed too. The
    // cap of three rounds stops bars that keep appearing and going from looping for ever.
    for (int round = 0; round < 3; ++round) {
        m_bUpdateAgain = false;
        CRect client;
        GetClientRect(&client);
        const bool fit = m_nMapMode == MM_SCALETOFIT;
        const int total[2] = {m_totalDev.cx, m_totalDev.cy};
        const int extent[2] = {client.Width(), client.Height()};
        const int line[2] = {m_lineDev.cx, m_lineDev.cy};
        for (int nBar = SB_HORZ; nBar <= SB_VERT; ++nBar) {
            QScrollBar* pBar = GetScrollBar(nBar);
            if (!pBar)
                continue;
            const int limit = fit ? 0 : std::max(0, total[nBar] - extent[nBar]);
            pBar->setRange(0, limit);
            // The bar's page is the visible extent, which sets the thumb's length. Paging itself
            // moves by m_pageDev in OnScroll.
            pBar->setPageStep(std::max(1, extent[nBar]));
            pBar->setSingleStep(std::max(1, line[nBar]));
            // The scroll area does not hide an outside bar, so one with nothing to scroll is
            // disabled instead.
            if (m_pExternalBar[nBar])
                pBar->setEnabled(limit > 0);
        }
        if (!m_bUpdateAgain)
            break;
    }
    m_bInUpdateBars = false;
    // A bar whose range shrank moved its position: the contents follow.
    const CPoint after = GetDeviceScrollPosition();
    // The shift is old minus new: a position that falls from 700 to 500 moves the contents by
    // +200.
    if (after != before)
        ScrollWindow(before.x - after.x, before.y - after.y);
}

// ---- positions -----------------------------------------------------------------------------------------

CPoint CScrollView::GetDeviceScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

// Device positions grow downwards, so y changes sign in the y-up modes: in MM_LOMETRIC, 96 pixels
// down is a logical y of -254. Other modes return pixels as they are.
CPoint CScrollView::GetScrollPosition() const
{
    const CPoint dev = GetDeviceScrollPosition();
    if (m_nMapMode == MM_TEXT || m_nMapMode == MM_SCALETOFIT || !yUp(m_nMapMode))
        return dev;
    const Scale s = scaleOf(m_nMapMode);
    return CPoint(MulDiv(dev.x, s.den, s.num), -MulDiv(dev.y, s.den, s.num));
}

// Reverses GetScrollPosition: in MM_LOMETRIC a y of -254 becomes 96 pixels. A positive y lies
// above the document there and is clamped to 0.
void CScrollView::ScrollToPosition(POINT pt)
{
    CPoint dev(pt);
    if (yUp(m_nMapMode)) {
        const Scale s = scaleOf(m_nMapMode);
        dev = CPoint(MulDiv(pt.x, s.num, s.den), -MulDiv(pt.y, s.num, s.den));
    }
    ScrollToDevicePosition(dev);
}

void CScrollView::ScrollToDevicePosition(POINT ptDev)
{
    const CPoint before = GetDeviceScrollPosition();
    const int x = std::clamp(int(ptDev.x), 0, GetScrollLimit(SB_HORZ));
    const int y = std::clamp(int(ptDev.y), 0, GetScrollLimit(SB_VERT));
    SetScrollPos(SB_HORZ, x);
    SetScrollPos(SB_VERT, y);
    if (m_hWnd && (x != before.x || y != before.y))
        ScrollWindow(before.x - x, before.y - y);
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    // Gives the new position for one direction. Codes not listed, among them the 0xFF that
    // OnHScroll and OnVScroll put in the other byte, keep the position, so that direction adds no
    // movement.
    auto step = [&](UINT code, int nBar, int pos, int line, int page) {
        switch (code) {
        case SB_TOP: return 0;
        // A target far past the end, which OnScrollBy clamps to the limit. Half of INT_MAX leaves
        // headroom for the sums on the way.
        case SB_BOTTOM: return INT_MAX / 2;
        case SB_LINEUP: return pos - line;
        case SB_LINEDOWN: return pos + line;
        case SB_PAGEUP: return pos - page;
        case SB_PAGEDOWN: return pos + page;
        // The bar's own track position carries all 32 bits; a sent message only 16.
        case SB_THUMBTRACK: return WORD(m_trackPos[nBar]) == WORD(nPos) ? m_trackPos[nBar] : int(nPos);
        default: return pos;
        }
    };
    const CPoint orig = GetDeviceScrollPosition();
    const int x = step(LOBYTE(WORD(nScrollCode)), SB_HORZ, orig.x, m_lineDev.cx, m_pageDev.cx);
    const int y = step(HIBYTE(WORD(nScrollCode)), SB_VERT, orig.y, m_lineDev.cy, m_pageDev.cy);
    const BOOL bResult = OnScrollBy(CSize(x - orig.x, y - orig.y), bDoScroll);
    // Painting at once, rather than when the queue is empty, lets the contents keep up with a
    // dragged thumb.
    if (bResult && bDoScroll)
        UpdateWindow();
    return bResult;
}

// With bDoScroll FALSE this just tells whether a move is possible. At position 690 with a limit of
// 700, a step of 50 ends at 700 and shifts the contents by -10; from 700 the same step gives
// FALSE.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const CPoint orig = GetDeviceScrollPosition();
    const int x = std::clamp(orig.x + sizeScroll.cx, 0, GetScrollLimit(SB_HORZ));
    const int y = std::clamp(orig.y + sizeScroll.cy, 0, GetScrollLimit(SB_VERT));
    if (x == orig.x && y == orig.y)
        return FALSE;
    if (bDoScroll) {
        ScrollWindow(orig.x - x, orig.y - y);
        if (x != orig.x)
            SetScrollPos(SB_HORZ, x);
        if (y != orig.y)
            SetScrollPos(SB_VERT, y);
    }
    return TRUE;
}

// ---- drawing -------------------------------------------------------------------------------------------

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_nMapMode == MM_SCALETOFIT) {
        CRect client;
        GetClientRect(&client);
        // The anisotropic mode scales each axis by itself, so the document fills the client area
        // without keeping its proportions.
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(m_totalLog);
        pDC->SetViewportExt(client.Width(), client.Height());
    } else {
        pDC->SetMapMode(m_nMapMode);
    }
    CPoint ptVpOrg(0, 0);
    // A viewport origin is in device units, so the pixel position needs no conversion, whatever
    // the mapping mode.
    if (!pInfo && !pDC->IsPrinting() && m_nMapMode != MM_SCALETOFIT)
        ptVpOrg = -GetDeviceScrollPosition();
    pDC->SetViewportOrg(ptVpOrg);
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush)
{
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = GetDeviceScrollPosition();
    CRect right = client;
    // The strip starts where the document ends on screen: a total of 300 at position 0 in a client
    // area 500 wide fills 300 to 500. A document reaching past the edge gives an empty rectangle,
    // which is skipped.
    right.left = m_totalDev.cx - scroll.x;
    if (!right.IsRectEmpty())
        pDC->FillRect(&right, pBrush);
    CRect below = client;
    below.top = m_totalDev.cy - scroll.y;
    if (!below.IsRectEmpty())
        pDC->FillRect(&below, pBrush);
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly)
{
    CFrameWnd* pFrame = GetParentFrame();
    QWidget* pFrameWidget = pFrame ? pFrame->GetWidget() : nullptr;
    QWidget* pClient = GetClientWidget();
    if (!pFrameWidget || !pClient || m_nMapMode == MM_SCALETOFIT)
        return;
    // What the frame adds around the client area stays; the client area becomes the document.
    const QSize extra = pFrameWidget->size() - pClient->size();
    QSize wanted(m_totalDev.cx + extra.width(), m_totalDev.cy + extra.height());
    // A frame of 420 by 380 around a client area of 400 by 300 adds 20 by 80, so a document of 350
    // by 600 wants 370 by 680. Shrinking only takes the smaller value in each direction: 370 by
    // 380.
    if (bShrinkOnly)
        wanted = wanted.boundedTo(pFrameWidget->size());
    pFrameWidget->resize(wanted);
}

// ---- messages ------------------------------------------------------------------------------------------

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
    // The scale depends on the client size here, so what is already drawn is wrong after a resize.
    if (m_nMapMode == MM_SCALETOFIT)
        Invalidate(TRUE);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    OnScroll(MAKEWORD(BYTE(nSBCode), 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    OnScroll(MAKEWORD(0xFF, BYTE(nSBCode)), nPos);
}

BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    // Ctrl and Shift with the wheel belong to the program (zoom and the like).
    if (nFlags & (MK_SHIFT | MK_CONTROL))
        return FALSE;
    // Vertical movement comes first; the wheel scrolls sideways when that is the one direction
    // with room.
    const bool vert = GetScrollLimit(SB_VERT) > 0;
    const bool horz = GetScrollLimit(SB_HORZ) > 0;
    if (!vert && !horz)
        return FALSE;
    constexpr int kWheelLines = 3;
    const int line = vert ? m_lineDev.cy : m_lineDev.cx;
    const int page = vert ? m_pageDev.cy : m_pageDev.cx;
    // Turning the wheel away from the user gives a positive delta and scrolls up, hence the minus.
    // One notch (120) with a line of 20 gives -60 pixels, and a page of 50 cuts that to -50. A
    // line of 0 counts as one pixel.
    int displacement = MulDiv(-zDelta, kWheelLines, WHEEL_DELTA) * std::max(1, line);
    if (page > 0)
        displacement = std::clamp(displacement, -page, page);
    const BOOL bResult = vert ? OnScrollBy(CSize(0, displacement)) : OnScrollBy(CSize(displacement, 0));
    if (bResult)
        UpdateWindow();
    return bResult;
}
