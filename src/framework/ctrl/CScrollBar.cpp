/*
 * Keeps the scroll model (range, page, position) in its own fields and uses a QScrollBar as the
 * view and the source of user input. The position and range members turn into SBM_ messages, which
 * DefWindowProc answers from the fields; a change is clamped there and pushed to Qt by Apply. In
 * the other direction Qt's signals become scroll codes for the parent, and the stored position
 * stays put until the program answers with a new one. m_bTracking keeps Apply from pulling the
 * thumb away during a drag, and m_bActed decides whether a release is followed by SB_ENDSCROLL.
 */
#include "framework/ctrl/CScrollBar.h"

#include "framework/ctrl/ControlFactory.h"
#include "framework/ctrl/ControlNotify.h"
#include "framework/ctrl/SliderKeyAction.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/WinApi.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

CScrollBar::CScrollBar() { SetPaintMode(PaintMode::Native); }

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    ControlFactory::RegisterBuiltins();
    return CWnd::Create(u"ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CScrollBar::CreateWidget(QWidget* pParent)
{
    auto* sb = new QScrollBar(pParent);
    sb->setTracking(false);
    // The connections live as long as the Qt widget, so each handler first checks that the widget
    // still belongs to this object.
    const auto mine = [this, sb] { return CWnd::FromWidget(sb) == this; };
    QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [this, mine](int action) {
        if (mine())
            OnAction(action);
    });
    QObject::connect(sb, &QAbstractSlider::sliderPressed, sb, [this, sb, mine] {
        if (!mine())
            return;
        m_bTracking = true;
        m_nTrackPos = sb->sliderPosition();
    });
    QObject::connect(sb, &QAbstractSlider::sliderMoved, sb, [this, mine](int pos) {
        if (!mine() || !m_bTracking)
            return;
        m_nTrackPos = pos;
        m_bActed = true;
        Send(SB_THUMBTRACK, pos);
    });
    QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [this, mine] {
        if (!mine())
            return;
        // The handle is copied because the parent may destroy this window while it handles
        // SB_THUMBPOSITION; the members are touched again only if the window still exists.
        // Tracking ends before the message, so a position set in the handler reaches the thumb at
        // once.
        const HWND h = m_hWnd;
        m_bTracking = false;
        m_bActed = true;
        Send(SB_THUMBPOSITION, m_nTrackPos);
        if (IsWindow(h)) {
            m_nTrackPos = m_nPos;
            Apply(); // the thumb goes where the program put the position
        }
    });
    return sb;
}

QScrollBar* CScrollBar::GetQScrollBar() const { return qobject_cast<QScrollBar*>(GetWidget()); }

// SBS_HORZ is zero, so a bar without SBS_VERT counts as horizontal.
bool CScrollBar::IsVert() const { return (GetStyle() & SBS_VERT) != 0; }

// The last position at which a full page still fits: range 0..99 with page 10 gives 99 - 9 = 90,
// and page 0 or 1 gives 99. The result is at least m_nMin, which the std::clamp calls below rely
// on. The sum is done in 64 bits so that extreme ranges do not overflow.
int CScrollBar::MaxPos() const
{
    const qint64 m = qint64(m_nMax) - std::max<qint64>(qint64(m_nPage) - 1, 0);
    return int(std::max<qint64>(m, m_nMin));
}

void CScrollBar::Apply()
{
    QScrollBar* sb = GetQScrollBar();
    if (!sb)
        return;
    // Without the block, values coming from the program could be reported to the parent as if the
    // user had moved the thumb.
    const QSignalBlocker block(sb);
    sb->setOrientation(IsVert() ? Qt::Vertical : Qt::Horizontal);
    sb->setRange(m_nMin, MaxPos());
    sb->setPageStep(int(std::clamp<UINT>(m_nPage, 1, INT_MAX)));
    sb->setSingleStep(1);
    if (!m_bTracking)
        sb->setValue(m_nPos);
}

void CScrollBar::Send(UINT nCode, int nPos) { ctrl::ScrollParent(this, IsVert(), nCode, nPos); }

// Qt has already moved sliderPosition when actionTriggered arrives and takes it over as the value
// afterwards. The old position is therefore put back before Send: doing it later would undo a
// position set by the parent's handler.
void CScrollBar::OnAction(int action)
{
    QScrollBar* sb = GetQScrollBar();
    UINT code;
    // The vertical names serve both directions, as SB_LINEDOWN equals SB_LINERIGHT, SB_PAGEUP
    // equals SB_PAGELEFT and so on.
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    default: return; // dragging is reported by sliderMoved
    }
    // The position is the program's: the thumb stays until it is told to move.
    if (sb)
        sb->setSliderPosition(m_nPos);
    m_bActed = true;
    Send(code);
}

int CScrollBar::GetScrollPos() const { return int(const_cast<CScrollBar*>(this)->SendMessage(SBM_GETPOS)); }

int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw)
{
    return int(SendMessage(SBM_SETPOS, WPARAM(nPos), LPARAM(bRedraw)));
}

void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const
{
    const_cast<CScrollBar*>(this)->SendMessage(SBM_GETRANGE, WPARAM(lpMinPos), LPARAM(lpMaxPos));
}

void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw)
{
    SendMessage(bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(nMinPos), LPARAM(nMaxPos));
}

void CScrollBar::ShowScrollBar(BOOL bShow) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (!lpScrollInfo)
        return FALSE;
    SendMessage(SBM_SETSCROLLINFO, WPARAM(bRedraw), LPARAM(lpScrollInfo));
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (!lpScrollInfo)
        return FALSE;
    // The caller's mask is overwritten; fields outside nMask are left as they were.
    lpScrollInfo->fMask = nMask;
    return BOOL(SendMessage(SBM_GETSCROLLINFO, 0, LPARAM(lpScrollInfo)));
}

int CScrollBar::GetScrollLimit()
{
    SCROLLINFO si;
    GetScrollInfo(&si, SIF_RANGE | SIF_PAGE);
    return int(std::max<qint64>(qint64(si.nMax) - std::max<qint64>(qint64(si.nPage) - 1, 0), si.nMin));
}

LRESULT CScrollBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        Apply();
        return r;
    }
    case WM_STYLECHANGED: Apply(); return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_GETPOS: return m_nPos;
    case SBM_SETPOS: {
        const int prev = m_nPos;
        // With range 0..99 and page 10, a request for 95 is stored as 90.
        m_nPos = std::clamp(int(wParam), m_nMin, MaxPos());
        Apply();
        return prev;
    }
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = m_nMin;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = m_nMax;
        return 0;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        const int prev = m_nPos;
        m_nMin = int(wParam);
        m_nMax = int(lParam);
        // Reversed bounds are swapped here, so 10, 0 becomes 0..10. SBM_SETSCROLLINFO instead
        // collapses them to the minimum, 10..10.
        if (m_nMax < m_nMin)
            std::swap(m_nMin, m_nMax);
        // A page is no longer than the range: page 20 on 0..9 becomes 10, which leaves 0 as the
        // only position. The full int range holds one more value than a UINT can, hence the third
        // limit.
        m_nPage = UINT(std::min<qint64>({qint64(m_nPage), qint64(m_nMax) - m_nMin + 1, qint64(UINT_MAX)}));
        m_nPos = std::clamp(m_nPos, m_nMin, MaxPos());
        Apply();
        return prev;
    }
    case SBM_SETSCROLLINFO: {
        const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (!si)
            return m_nPos;
        // Range, page and position are taken in this order so that the position is checked against
        // the new limits when one call sets them together. Parts missing from the mask keep their
        // values but are clamped again.
        if (si->fMask & SIF_RANGE) {
            m_nMin = si->nMin;
            m_nMax = std::max(si->nMin, si->nMax);
        }
        if (si->fMask & SIF_PAGE)
            m_nPage = si->nPage;
        m_nPage = UINT(std::min<qint64>({qint64(m_nPage), qint64(m_nMax) - m_nMin + 1, qint64(UINT_MAX)}));
        if (si->fMask & SIF_POS)
            m_nPos = si->nPos;
        m_nPos = std::clamp(m_nPos, m_nMin, MaxPos());
        if (!m_bTracking)
            m_nTrackPos = m_nPos;
        Apply();
        return m_nPos;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!si)
            return FALSE;
        if (si->fMask & SIF_RANGE) {
            si->nMin = m_nMin;
            si->nMax = m_nMax;
        }
        if (si->fMask & SIF_PAGE)
            si->nPage = m_nPage;
        if (si->fMask & SIF_POS)
            si->nPos = m_nPos;
        if (si->fMask & SIF_TRACKPOS)
            si->nTrackPos = m_bTracking ? m_nTrackPos : m_nPos;
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        m_bActed = false;
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONUP: {
        const HWND h = m_hWnd;
        // Qt gets the release first, so that SB_THUMBPOSITION goes out before SB_ENDSCROLL. The
        // parent may destroy the window meanwhile, hence the test of the copied handle before the
        // member.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (IsWindow(h) && m_bActed) {
            m_bActed = false;
            Send(SB_ENDSCROLL);
        }
        return r;
    }
    case WM_KEYDOWN: {
        const QAbstractSlider::SliderAction action = SliderKeyAction(wParam);
        if (action == QAbstractSlider::SliderNoAction)
            return CWnd::DefWindowProc(message, wParam, lParam);
        // triggerAction raises actionTriggered, so keys take the same way through OnAction as
        // clicks on the arrows or the groove.
        if (QScrollBar* sb = GetQScrollBar())
            sb->triggerAction(action);
        return 0;
    }
    case WM_KEYUP:
        // A key held down may report many steps but gets one SB_ENDSCROLL, when it is released.
        if (m_bActed) {
            m_bActed = false;
            Send(SB_ENDSCROLL);
        }
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel scrolls what the bar belongs to.
        if (CWnd* pParent = GetParent())
            return pParent->SendMessage(message, wParam, lParam);
        return 0;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
