/*
 * Runs a track bar whose range, position, page and line sizes live in its own fields, with a
 * QSlider handling the mouse and, in native mode, the drawing. The members send TBM_ messages to
 * DefWindowProc, which clamps the values, stores them and calls Apply to copy them into Qt with
 * signals blocked. User input arrives as Qt signals: OnAction takes over the position first and
 * then tells the parent. In surface mode WM_PAINT goes to PaintBar, which draws ticks, channel and
 * thumb after asking the parent through CustomDraw. Their rectangles are computed by the Qt style,
 * so what is drawn matches what the mouse hits.
 */
#include "framework/ctrl/CSliderCtrl.h"

#include "framework/ctrl/ControlFactory.h"
#include "framework/ctrl/ControlNotify.h"
#include "framework/ctrl/SliderKeyAction.h"
#include "framework/dc/CDC.h"
#include "framework/listctrl/ListCtrlConst.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/WinApi.h"

#include <QApplication>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

CSliderCtrl::CSliderCtrl() { SetPaintMode(PaintMode::Native); }

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    ControlFactory::RegisterBuiltins();
    return CWnd::Create(u"msctls_trackbar32", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CSliderCtrl::CreateWidget(QWidget* pParent)
{
    auto* s = new QSlider(pParent);
    // The handlers hang on the Qt widget and not on this object, so they act only while the widget
    // is still attached to it.
    const auto mine = [this, s] { return CWnd::FromWidget(s) == this; };
    QObject::connect(s, &QAbstractSlider::actionTriggered, s, [this, mine](int action) {
        if (mine())
            OnAction(action);
    });
    QObject::connect(s, &QAbstractSlider::sliderReleased, s, [this, s, mine] {
        if (!mine())
            return;
        m_nPos = s->sliderPosition();
        m_bActed = true;
        Send(TB_THUMBPOSITION, m_nPos);
        RepaintIfChanged();
    });
    // A press alone moves nothing, but a self-drawn bar must show the thumb as pressed.
    QObject::connect(s, &QAbstractSlider::sliderPressed, s, [this, mine] {
        if (mine())
            RepaintIfChanged();
    });
    return s;
}

QSlider* CSliderCtrl::GetQSlider() const { return qobject_cast<QSlider*>(GetWidget()); }

bool CSliderCtrl::IsVert() const { return (GetStyle() & TBS_VERT) != 0; }

bool CSliderCtrl::IsDrawnHere() const { return GetPaintMode() == PaintMode::Surface; }

void CSliderCtrl::Apply()
{
    QSlider* s = GetQSlider();
    if (!s)
        return;
    const DWORD style = GetStyle();
    const QSignalBlocker block(s);
    s->setOrientation(IsVert() ? Qt::Vertical : Qt::Horizontal);
    s->setInvertedAppearance(IsVert()); // the minimum at the top
    // When the maximum lies below the minimum, Qt keeps the minimum as the sole legal value. The
    // clamps in DefWindowProc use std::max(m_nMin, m_nMax) and come to the same result.
    s->setRange(m_nMin, m_nMax);
    s->setPageStep(m_nPage);
    s->setSingleStep(m_nLine);
    s->setValue(m_nPos);
    QSlider::TickPosition ticks = QSlider::NoTicks;
    // TBS_BOTH wins over TBS_TOP. For a vertical bar the same flags mean left and right, since
    // Qt's TicksAbove and TicksBelow equal TicksLeft and TicksRight.
    if (!(style & TBS_NOTICKS))
        ticks = (style & TBS_BOTH) ? QSlider::TicksBothSides
                : (style & TBS_TOP) ? QSlider::TicksAbove
                                    : QSlider::TicksBelow;
    s->setTickPosition(ticks);
    // Without TBS_AUTOTICKS only the two ends are marked.
    const qint64 span = qint64(m_nMax) - m_nMin;
    // For 0..100 without TBS_AUTOTICKS the interval is 100. An empty range gives 1, and a span too
    // large for an int is cut to INT_MAX.
    s->setTickInterval((style & TBS_AUTOTICKS) ? std::max(1, m_nTicFreq)
                                               : int(std::clamp<qint64>(span, 1, INT_MAX)));
    // The repaint does not depend on the position, because a new range or tick style moves the
    // parts even when the position stays the same.
    if (IsDrawnHere() && GetSafeHwnd())
        Invalidate(FALSE);
}

void CSliderCtrl::Send(UINT nCode, int nPos) { ctrl::ScrollParent(this, IsVert(), nCode, nPos); }

// Called from actionTriggered, when sliderPosition already holds the new place but the value does
// not. Storing both before Send means that the parent's handler reads the new position with
// GetPos, and that a SetPos it makes there is not overwritten afterwards.
void CSliderCtrl::OnAction(int action)
{
    QSlider* s = GetQSlider();
    if (!s)
        return;
    UINT code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = TB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = TB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = TB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = TB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = TB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = TB_BOTTOM; break;
    // A drag arrives as SliderMove because the slider has tracking on by default; moves without
    // the thumb held down are not reported.
    case QAbstractSlider::SliderMove:
        if (!s->isSliderDown())
            return;
        code = TB_THUMBTRACK;
        break;
    default: return;
    }
    // The bar moves first, then tells.
    m_nPos = s->sliderPosition();
    {
        const QSignalBlocker block(s);
        s->setValue(m_nPos);
    }
    m_bActed = true;
    // Only the drag carries its position; for the other codes the parent has to ask with GetPos.
    Send(code, code == TB_THUMBTRACK ? m_nPos : 0);
    RepaintIfChanged();
}

// The accessors from here on go through messages, so a caller using them and one sending TBM_
// messages directly get the same clamping and the same answers. The const_cast is needed to send
// from a const member; the handlers of the get messages change no field.
int CSliderCtrl::GetPos() const { return int(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETPOS)); }
void CSliderCtrl::SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, LPARAM(nPos)); }

void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}

int CSliderCtrl::GetRangeMin() const { return int(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return int(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETRANGEMAX)); }

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    SendMessage(TBM_SETRANGEMIN, FALSE, LPARAM(nMin));
    SendMessage(TBM_SETRANGEMAX, WPARAM(bRedraw), LPARAM(nMax));
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) { SendMessage(TBM_SETRANGEMIN, WPARAM(bRedraw), LPARAM(nMin)); }
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) { SendMessage(TBM_SETRANGEMAX, WPARAM(bRedraw), LPARAM(nMax)); }
void CSliderCtrl::SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, WPARAM(nFreq)); }
int CSliderCtrl::SetPageSize(int nSize) { return int(SendMessage(TBM_SETPAGESIZE, 0, LPARAM(nSize))); }
int CSliderCtrl::GetPageSize() const { return int(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETPAGESIZE)); }
int CSliderCtrl::SetLineSize(int nSize) { return int(SendMessage(TBM_SETLINESIZE, 0, LPARAM(nSize))); }
int CSliderCtrl::GetLineSize() const { return int(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETLINESIZE)); }

void CSliderCtrl::GetThumbRect(LPRECT lprc) const
{
    const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETTHUMBRECT, 0, LPARAM(lprc));
}

void CSliderCtrl::GetChannelRect(LPRECT lprc) const
{
    const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETCHANNELRECT, 0, LPARAM(lprc));
}

// ---- the self-drawn bar ------------------------------------------------------------------------------

namespace {

COLORREF PaletteColour(QPalette::ColorRole role)
{
    // The active group is used whatever window has the focus, so the bar keeps its colours when
    // its window is inactive. The palette is read anew at each call.
    const QColor c = QApplication::palette().color(QPalette::Active, role);
    return RGB(c.red(), c.green(), c.blue());
}

// The thumb's rectangle at a position, as the Qt slider places it (so that the mouse finds it).
QRect ThumbAt(QSlider* s, int nPos)
{
    // The option is filled by hand because QSlider's own initStyleOption is protected. Since nPos
    // is passed in, the thumb can be measured at the ends or at a tick without moving the slider.
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = nPos;
    opt.sliderValue = nPos;
    opt.singleStep = s->singleStep();
    opt.pageStep = s->pageStep();
    opt.tickPosition = s->tickPosition();
    opt.tickInterval = s->tickInterval();
    // For a vertical slider Qt's usual layout, with the minimum at the bottom, is the upside-down
    // one. Apply inverts vertical bars, so the flag becomes false and the minimum comes out at the
    // top.
    opt.upsideDown = s->orientation() == Qt::Horizontal ? s->invertedAppearance() : !s->invertedAppearance();
    if (s->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.subControls = QStyle::SC_All;
    return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s);
}

// QRect's right and bottom are the last pixels inside, while CRect's lie just outside: a QRect at
// 0 with width 10 has right 9 and becomes a CRect with right 10.
CRect ToRect(const QRect& r) { return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }

// The channel runs between the thumb's centres at the two ends, 4 pixels across, through the
// thumb's middle.
CRect ChannelOf(QSlider* s, bool bVert)
{
    const CRect first = ToRect(ThumbAt(s, s->minimum()));
    const CRect last = ToRect(ThumbAt(s, s->maximum()));
    // The union makes the order of the two ends irrelevant. With thumbs 10 wide at 0..10 and
    // 90..100 the centres are 5 and 95, and the channel runs from 3 to 97, two pixels past each
    // centre.
    CRect both;
    both.UnionRect(first, last);
    if (bVert) {
        const int x = both.CenterPoint().x;
        return CRect(x - 2, both.top + first.Height() / 2 - 2, x + 2, both.bottom - first.Height() / 2 + 2);
    }
    const int y = both.CenterPoint().y;
    return CRect(both.left + first.Width() / 2 - 2, y - 2, both.right - first.Width() / 2 + 2, y + 2);
}

} // namespace

// Compares Qt's state with what PaintBar last recorded. It does not notice a changed range; Apply
// invalidates for that.
void CSliderCtrl::RepaintIfChanged()
{
    QSlider* s = GetQSlider();
    if (!s || !IsDrawnHere())
        return;
    if (s->sliderPosition() != m_nShownPos || s->isSliderDown() != m_bShownPressed)
        Invalidate(FALSE);
}

LRESULT CSliderCtrl::CustomDraw(CDC* pDC, DWORD dwStage, DWORD_PTR dwItem, const CRect& rc)
{
    NMCUSTOMDRAW cd;
    cd.dwDrawStage = dwStage;
    cd.hdc = pDC->GetSafeHdc();
    cd.rc = rc;
    cd.dwItemSpec = dwItem;
    QSlider* s = GetQSlider();
    if (dwItem == TBCD_THUMB && s && s->isSliderDown())
        cd.uItemState |= CDIS_SELECTED;
    if (GetFocus() == this)
        cd.uItemState |= CDIS_FOCUS;
    // The handler may select other pens, fonts or colours into the DC. Restoring it keeps them
    // from leaking into the parts drawn next.
    const int saved = pDC->SaveDC();
    const LRESULT r = ctrl::NotifyParent(this, NM_CUSTOMDRAW, &cd.hdr);
    pDC->RestoreDC(saved);
    return r;
}

void CSliderCtrl::PaintBar()
{
    CPaintDC dc(this);
    QSlider* s = GetQSlider();
    CRect client;
    GetClientRect(&client);
    // The bar stands on the window colour, as a dialog's background.
    dc.FillSolidRect(&client, PaletteColour(QPalette::Window));
    if (!s)
        return;
    // Recorded before the notifications go out, so a move made by a handler still differs from it
    // and RepaintIfChanged can see it.
    m_nShownPos = s->sliderPosition();
    m_bShownPressed = s->isSliderDown();
    const LRESULT stage = CustomDraw(&dc, CDDS_PREPAINT, 0, client);
    // Skipping at this stage leaves the filled background and whatever the handler drew; no item
    // is announced.
    if (stage & CDRF_SKIPDEFAULT)
        return;
    const bool bItems = (stage & CDRF_NOTIFYITEMDRAW) != 0;
    // Tells whether the bar should draw a part itself. Without CDRF_NOTIFYITEMDRAW nobody is asked
    // and the answer is yes.
    const auto item = [&](DWORD_PTR dwItem, const CRect& rc) {
        return !bItems || !(CustomDraw(&dc, CDDS_ITEMPREPAINT, dwItem, rc) & CDRF_SKIPDEFAULT);
    };
    // The style is tested first, so ticks hidden by TBS_NOTICKS are not announced either; the same
    // holds for TBS_NOTHUMB below. The thumb comes last because it lies over the channel.
    if (!(GetStyle() & TBS_NOTICKS) && item(TBCD_TICS, client))
        DrawTicks(&dc);
    CRect channel;
    GetChannelRect(&channel);
    if (item(TBCD_CHANNEL, channel))
        DrawChannel(&dc, channel);
    CRect thumb;
    GetThumbRect(&thumb);
    if (!(GetStyle() & TBS_NOTHUMB) && item(TBCD_THUMB, thumb))
        DrawThumb(&dc, thumb);
}

void CSliderCtrl::DrawTicks(CDC* pDC)
{
    QSlider* s = GetQSlider();
    if (!s)
        return;
    const DWORD style = GetStyle();
    const COLORREF ink = PaletteColour(QPalette::WindowText);
    // The step is at least 1, otherwise a frequency of 0 would keep the loop below from ending. On
    // 0..10 a frequency of 4 marks 0, 4 and 8; without TBS_AUTOTICKS the step is 10 and marks 0
    // and 10.
    const qint64 step = (style & TBS_AUTOTICKS) ? std::max(1, m_nTicFreq) : std::max<qint64>(1, qint64(m_nMax) - m_nMin);
    const bool bBefore = (style & (TBS_TOP | TBS_BOTH)) != 0;
    const bool bAfter = !(style & TBS_TOP) || (style & TBS_BOTH);
    // A 64-bit counter can step past a maximum of INT_MAX without wrapping round.
    for (qint64 v = m_nMin; v <= m_nMax; v += step) {
        const CRect t = ToRect(ThumbAt(s, int(v)));
        const CPoint c = t.CenterPoint();
        if (IsVert()) {
            // Each mark is 3 pixels long and leaves one pixel free beside the thumb: left - 4 to
            // left - 2 on this side, right + 1 to right + 3 on the other.
            if (bBefore)
                pDC->FillSolidRect(t.left - 4, c.y, 3, 1, ink);
            if (bAfter)
                pDC->FillSolidRect(t.right + 1, c.y, 3, 1, ink);
        } else {
            if (bBefore)
                pDC->FillSolidRect(c.x, t.top - 4, 1, 3, ink);
            if (bAfter)
                pDC->FillSolidRect(c.x, t.bottom + 1, 1, 3, ink);
        }
    }
}

COLORREF CSliderCtrl::FaceColour(bool bHighlight)
{
    return PaletteColour(bHighlight ? QPalette::Light : QPalette::Button);
}

void CSliderCtrl::DrawChannel(CDC* pDC, const CRect& rc)
{
    CRect r = rc;
    // The dark colour at the top and left makes the edge look sunken; DrawThumb puts the light one
    // there to look raised.
    pDC->Draw3dRect(&r, PaletteColour(QPalette::Mid), PaletteColour(QPalette::Light));
    r.DeflateRect(1, 1);
    pDC->Draw3dRect(&r, PaletteColour(QPalette::Shadow), PaletteColour(QPalette::Midlight));
    r.DeflateRect(1, 1);
    // The bar's own channel is 4 pixels across, so the two edges use it up and nothing is left to
    // fill. A thicker rectangle passed by another caller gets the light inside.
    if (!r.IsRectEmpty())
        pDC->FillSolidRect(&r, PaletteColour(QPalette::Light));
}

void CSliderCtrl::DrawThumb(CDC* pDC, const CRect& rc)
{
    CRect r = rc;
    pDC->FillSolidRect(&r, PaletteColour(QPalette::Button));
    pDC->Draw3dRect(&r, PaletteColour(QPalette::Light), PaletteColour(QPalette::Shadow));
    r.DeflateRect(1, 1);
    pDC->Draw3dRect(&r, PaletteColour(QPalette::Midlight), PaletteColour(QPalette::Mid));
}

LRESULT CSliderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto rangeChanged = [this] {
        // Until a page size is set explicitly, it follows the range: 0..100 gives 20, and 0..3
        // gives 0, raised to 1. The span is taken in 64 bits because it may exceed an int.
        if (!m_bPageSet)
            m_nPage = int(std::clamp<qint64>((qint64(m_nMax) - m_nMin) / 5, 1, INT_MAX));
        m_nPos = std::clamp(m_nPos, m_nMin, std::max(m_nMin, m_nMax));
        Apply();
    };
    switch (message) {
    case WM_NCCREATE: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        Apply();
        return r;
    }
    case WM_STYLECHANGED: Apply(); return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TBM_GETPOS: return m_nPos;
    case TBM_SETPOS:
        // std::clamp needs its upper bound to be no smaller than the lower one, which std::max
        // ensures while the range is crossed.
        m_nPos = std::clamp(int(lParam), m_nMin, std::max(m_nMin, m_nMax));
        Apply();
        return 0;
    case TBM_GETRANGEMIN: return m_nMin;
    case TBM_GETRANGEMAX: return m_nMax;
    case TBM_SETRANGE:
        // Both bounds are packed into one value as signed 16-bit words, so a low word of 0xFFF6
        // means -10. Wider ranges need the two separate messages, as SetRange uses.
        m_nMin = SHORT(LOWORD(DWORD(lParam)));
        m_nMax = SHORT(HIWORD(DWORD(lParam)));
        rangeChanged();
        return 0;
    case TBM_SETRANGEMIN: m_nMin = int(lParam); rangeChanged(); return 0;
    case TBM_SETRANGEMAX: m_nMax = int(lParam); rangeChanged(); return 0;
    case TBM_SETTICFREQ: m_nTicFreq = int(wParam); Apply(); return 0;
    case TBM_SETPAGESIZE: {
        const int prev = m_nPage;
        m_nPage = std::max(1, int(lParam));
        // From now on rangeChanged leaves the page size alone.
        m_bPageSet = true;
        Apply();
        return prev;
    }
    case TBM_GETPAGESIZE: return m_nPage;
    case TBM_SETLINESIZE: {
        const int prev = m_nLine;
        m_nLine = std::max(1, int(lParam));
        Apply();
        return prev;
    }
    case TBM_GETLINESIZE: return m_nLine;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT: {
        auto* prc = reinterpret_cast<RECT*>(lParam);
        QSlider* s = GetQSlider();
        if (!prc)
            return 0;
        *prc = RECT{0, 0, 0, 0};
        // sliderPosition is used so that the rectangle follows the thumb during a drag. Without a
        // slider the caller gets the empty rectangle.
        if (s)
            *prc = message == TBM_GETTHUMBRECT ? ToRect(ThumbAt(s, s->sliderPosition())) : ChannelOf(s, IsVert());
        return 0;
    }
    case WM_PAINT:
        if (!IsDrawnHere())
            return CWnd::DefWindowProc(message, wParam, lParam);
        PaintBar();
        return 0;
    case WM_LBUTTONDOWN:
        m_bActed = false;
        m_bPressed = true;
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONUP: {
        // The base call and both notifications can lead the parent to destroy the window, so the
        // copied handle is tested before members are used again. The order heard by the parent is
        // TB_THUMBPOSITION, TB_ENDTRACK, NM_RELEASEDCAPTURE.
        const HWND h = m_hWnd;
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (IsWindow(h) && m_bActed) {
            m_bActed = false;
            Send(TB_ENDTRACK);
        }
        // m_bPressed is separate from m_bActed because a press that moved nothing still ends with
        // this notification, though without TB_ENDTRACK.
        if (IsWindow(h) && m_bPressed) {
            // The bar lets the mouse go: the parent hears NM_RELEASEDCAPTURE.
            m_bPressed = false;
            NMHDR hdr{};
            ctrl::NotifyParent(this, NM_RELEASEDCAPTURE, &hdr);
        }
        if (IsWindow(h))
            RepaintIfChanged();
        return r;
    }
    case WM_KEYDOWN: {
        const QAbstractSlider::SliderAction action = SliderKeyAction(wParam);
        if (action == QAbstractSlider::SliderNoAction)
            return CWnd::DefWindowProc(message, wParam, lParam);
        // The action comes back through actionTriggered, so OnAction stores and reports it as it
        // does for a mouse click.
        if (QSlider* s = GetQSlider())
            s->triggerAction(action);
        return 0;
    }
    case WM_KEYUP:
        // Keys that caused no action leave the flag clear, so their release is not reported.
        if (m_bActed) {
            m_bActed = false;
            Send(TB_ENDTRACK);
        }
        return 0;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
