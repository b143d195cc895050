#include "framework/ctrl/CSliderCtrl.h"

#include "framework/ctrl/ControlFactory.h"
#include "framework/ctrl/ControlNotify.h"
#include "framework/ctrl/SliderKeyAction.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/WinApi.h"

#include <QSignalBlocker>
#include <QSlider>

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
    });
    return s;
}

QSlider* CSliderCtrl::GetQSlider() const { return qobject_cast<QSlider*>(GetWidget()); }

bool CSliderCtrl::IsVert() const { return (GetStyle() & TBS_VERT) != 0; }

void CSliderCtrl::Apply()
{
    QSlider* s = GetQSlider();
    if (!s)
        return;
    const DWORD style = GetStyle();
    const QSignalBlocker block(s);
    s->setOrientation(IsVert() ? Qt::Vertical : Qt::Horizontal);
    s->setInvertedAppearance(IsVert()); // the minimum at the top
    s->setRange(m_nMin, m_nMax);
    s->setPageStep(m_nPage);
    s->setSingleStep(m_nLine);
    s->setValue(m_nPos);
    QSlider::TickPosition ticks = QSlider::NoTicks;
    if (!(style & TBS_NOTICKS))
        ticks = (style & TBS_BOTH) ? QSlider::TicksBothSides
                : (style & TBS_TOP) ? QSlider::TicksAbove
                                    : QSlider::TicksBelow;
    s->setTickPosition(ticks);
    // Without TBS_AUTOTICKS only the two ends are marked.
    const qint64 span = qint64(m_nMax) - m_nMin;
    s->setTickInterval((style & TBS_AUTOTICKS) ? std::max(1, m_nTicFreq)
                                               : int(std::clamp<qint64>(span, 1, INT_MAX)));
}

void CSliderCtrl::Send(UINT nCode, int nPos) { ctrl::ScrollParent(this, IsVert(), nCode, nPos); }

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
    Send(code, code == TB_THUMBTRACK ? m_nPos : 0);
}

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

LRESULT CSliderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto rangeChanged = [this] {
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
        m_nPos = std::clamp(int(lParam), m_nMin, std::max(m_nMin, m_nMax));
        Apply();
        return 0;
    case TBM_GETRANGEMIN: return m_nMin;
    case TBM_GETRANGEMAX: return m_nMax;
    case TBM_SETRANGE:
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
    case WM_LBUTTONDOWN:
        m_bActed = false;
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONUP: {
        const HWND h = m_hWnd;
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (IsWindow(h) && m_bActed) {
            m_bActed = false;
            Send(TB_ENDTRACK);
        }
        return r;
    }
    case WM_KEYDOWN: {
        const QAbstractSlider::SliderAction action = SliderKeyAction(wParam);
        if (action == QAbstractSlider::SliderNoAction)
            return CWnd::DefWindowProc(message, wParam, lParam);
        if (QSlider* s = GetQSlider())
            s->triggerAction(action);
        return 0;
    }
    case WM_KEYUP:
        if (m_bActed) {
            m_bActed = false;
            Send(TB_ENDTRACK);
        }
        return 0;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
