/*
 * Answers the Windows progress-bar messages with a QProgressBar. The members send PBM_ messages,
 * and DefWindowProc updates the range, position, step, colour and marquee state kept in this
 * object. Apply then copies that state to the widget, which is written to but not read back.
 * Handlers that change what is shown must therefore call Apply after updating the fields.
 */
#include "framework/ctrl/CProgressCtrl.h"

#include "framework/ctrl/ControlFactory.h"
#include "framework/object/RuntimeClassMacros.h"

#include <QApplication>
#include <QProgressBar>

#include <algorithm>

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {
// Marks that no bar colour was chosen; Apply then uses the application's highlight colour.
constexpr COLORREF kDefaultColor = 0xFF000000;
}

CProgressCtrl::CProgressCtrl() { SetPaintMode(PaintMode::Native); }

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    ControlFactory::RegisterBuiltins();
    return CWnd::Create(u"msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CProgressCtrl::CreateWidget(QWidget* pParent)
{
    auto* pb = new QProgressBar(pParent);
    pb->setTextVisible(false);
    return pb;
}

QProgressBar* CProgressCtrl::GetQProgressBar() const { return qobject_cast<QProgressBar*>(GetWidget()); }

// Holds a position within the range. The ends are sorted because a caller may give them in
// reverse, and std::clamp needs the lower one first. The 64-bit argument lets PBM_DELTAPOS pass a
// sum that would overflow an int.
int CProgressCtrl::Clamp(qint64 nPos) const
{
    return int(std::clamp<qint64>(nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper)));
}

// Pushes the stored state to the widget, and does nothing while there is none. Marquee mode and an
// empty range return early, leaving m_nPos untouched, so the position shows again once a normal
// range is in force.
void CProgressCtrl::Apply()
{
    QProgressBar* pb = GetQProgressBar();
    if (!pb)
        return;
    pb->setOrientation((GetStyle() & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    if (m_bMarquee) {
        pb->setRange(0, 0); // Qt's busy bar
        return;
    }
    const int lo = std::min(m_nLower, m_nUpper), hi = std::max(m_nLower, m_nUpper);
    if (lo == hi) {
        // An empty range shows an empty bar (Qt would show a busy one).
        pb->setRange(0, 1);
        pb->setValue(0);
        return;
    }
    // The range goes first, since QProgressBar ignores a value outside its current range.
    pb->setRange(lo, hi);
    pb->setValue(m_nPos);
    QPalette pal = pb->palette();
    pal.setColor(QPalette::Highlight, m_clrBar == kDefaultColor
                                          ? QApplication::palette(pb).color(QPalette::Highlight)
                                          : QColor(GetRValue(m_clrBar), GetGValue(m_clrBar), GetBValue(m_clrBar)));
    pb->setPalette(pal);
}

void CProgressCtrl::SetRange(short nLower, short nUpper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
void CProgressCtrl::SetRange32(int nLower, int nUpper) { SendMessage(PBM_SETRANGE32, WPARAM(nLower), LPARAM(nUpper)); }

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    PBRANGE r;
    const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETRANGE, FALSE, LPARAM(&r));
    nLower = r.iLow;
    nUpper = r.iHigh;
}

int CProgressCtrl::GetPos() const { return int(const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETPOS)); }
int CProgressCtrl::SetPos(int nPos) { return int(SendMessage(PBM_SETPOS, WPARAM(nPos))); }
int CProgressCtrl::OffsetPos(int nPos) { return int(SendMessage(PBM_DELTAPOS, WPARAM(nPos))); }
int CProgressCtrl::SetStep(int nStep) { return int(SendMessage(PBM_SETSTEP, WPARAM(nStep))); }
int CProgressCtrl::StepIt() { return int(SendMessage(PBM_STEPIT)); }
COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar) { return COLORREF(SendMessage(PBM_SETBARCOLOR, 0, LPARAM(clrBar))); }
BOOL CProgressCtrl::SetMarquee(BOOL fMarqueeMode, int nInterval)
{
    return BOOL(SendMessage(PBM_SETMARQUEE, WPARAM(fMarqueeMode), LPARAM(nInterval)));
}

LRESULT CProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        Apply();
        return r;
    }
    case WM_STYLECHANGED: Apply(); return CWnd::DefWindowProc(message, wParam, lParam);
    case PBM_SETRANGE: {
        // The old range is packed into 16 bits for each end; PBM_GETRANGE gives the full values.
        const LRESULT prev = MAKELRESULT(m_nLower, m_nUpper);
        m_nLower = int(WORD(LOWORD(DWORD(lParam))));
        m_nUpper = int(WORD(HIWORD(DWORD(lParam))));
        // The old position may lie outside the new range, so it is pulled in before it is shown.
        m_nPos = Clamp(m_nPos);
        Apply();
        return prev;
    }
    case PBM_SETRANGE32: {
        const LRESULT prev = MAKELRESULT(m_nLower, m_nUpper);
        m_nLower = int(wParam);
        m_nUpper = int(lParam);
        m_nPos = Clamp(m_nPos);
        Apply();
        return prev;
    }
    case PBM_GETRANGE: {
        if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) {
            r->iLow = m_nLower;
            r->iHigh = m_nUpper;
        }
        // The return value carries one end, the lower for a non-zero wParam; the structure, if
        // given, receives both.
        return wParam ? m_nLower : m_nUpper;
    }
    case PBM_GETPOS: return m_nPos;
    case PBM_SETPOS: {
        const int prev = m_nPos;
        m_nPos = Clamp(int(wParam));
        Apply();
        return prev;
    }
    case PBM_DELTAPOS: {
        const int prev = m_nPos;
        // The cast to int brings back the sign of a negative offset, and the sum is made in 64
        // bits before clamping.
        m_nPos = Clamp(qint64(m_nPos) + int(wParam));
        Apply();
        return prev;
    }
    case PBM_SETSTEP: {
        const int prev = m_nStep;
        // The step does not affect the display, so Apply is not needed.
        m_nStep = int(wParam);
        return prev;
    }
    case PBM_GETSTEP: return m_nStep;
    case PBM_STEPIT: {
        const int prev = m_nPos;
        const int lo = std::min(m_nLower, m_nUpper), hi = std::max(m_nLower, m_nUpper);
        qint64 pos = qint64(m_nPos) + m_nStep;
        // Past the end the bar starts over.
        if (hi > lo) {
            // In a range of 0 to 100 with a step of 10, position 95 gives 105 and wraps to 105 %
            // 100 = 5. With a step of -10, position 5 gives -5 and wraps to 100 - 105 % 100 = 95.
            // Landing exactly on an end does not wrap.
            const qint64 span = qint64(hi) - lo;
            if (pos > hi)
                pos = lo + (pos - lo) % span;
            else if (pos < lo)
                pos = hi - (hi - pos) % span;
        } else {
            // With both ends equal the span would be 0 and the remainder a division by zero, so
            // the position stays at the one possible value.
            pos = lo;
        }
        m_nPos = int(pos);
        Apply();
        return prev;
    }
    case PBM_SETBARCOLOR: {
        const COLORREF prev = m_clrBar;
        m_clrBar = COLORREF(lParam);
        Apply();
        return LRESULT(prev);
    }
    case PBM_SETMARQUEE:
        // Marquee mode needs the PBS_MARQUEE style at the time of the message; without it the bar
        // stays in, or returns to, normal mode.
        m_bMarquee = wParam != 0 && (GetStyle() & PBS_MARQUEE);
        Apply();
        return TRUE;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
