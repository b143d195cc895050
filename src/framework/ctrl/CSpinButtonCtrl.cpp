/*
 * Steps a bounded integer from mouse presses on two arrows or from keys in a companion window, and
 * keeps that window's text in line with it. The public calls are sent as UDM_ messages, which
 * DefWindowProc carries out. A press and each repeat tick go through Step, which takes in the
 * buddy's text, asks the parent, moves the position and reports the scroll. Release ends a press,
 * on button-up or on loss of capture. Parent handlers can destroy the window during a step, so the
 * handle is tested again after them.
 */
#include "framework/ctrl/CSpinButtonCtrl.h"

#include "framework/ctrl/ControlFactory.h"
#include "framework/ctrl/ControlNotify.h"
#include "framework/ctrl/SpinWidget.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/WinApi.h"

#include <QKeyEvent>
#include <QLocale>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 500;
constexpr UINT kRepeatMs = 100;

// Up and down in the buddy step the control (UDS_ARROWKEYS).
class BuddyKeys : public QObject {
public:
    BuddyKeys(CSpinButtonCtrl* pSpin, QObject* pParent) : QObject(pParent), m_pSpin(pSpin), m_hSpin(pSpin->m_hWnd) {}

    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(pEvent)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        // m_pSpin may be left over from a destroyed control, so it is compared but not
        // dereferenced until the handle is known to map to it.
        if (CWnd::FromHandlePermanent(m_hSpin) != m_pSpin)
            return false;
        m_pSpin->Step(key == Qt::Key_Up);
        return true;
    }

private:
    CSpinButtonCtrl* m_pSpin;
    HWND m_hSpin;
};

QString formatNumber(int value, int base, bool thousands)
{
    // The value is taken as unsigned and padded to four digits: 255 gives 0x00FF and -1 gives
    // 0xFFFFFFFF.
    if (base == 16)
        return QStringLiteral("0x") + QString::number(uint(value), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    // Widened before qAbs because the magnitude of the lowest int doesn't fit in an int.
    QString digits = QString::number(qAbs(qint64(value)));
    // Commas go in from the right, so the positions still to be visited don't shift: 1234567
    // becomes 1234,567 and then 1,234,567. The loop stops at 0, which keeps 123 free of a leading
    // comma.
    if (thousands)
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

CSpinButtonCtrl::CSpinButtonCtrl() { SetPaintMode(PaintMode::Native); }

// The filter belongs to the buddy's widget, which may outlive this object; the QPointer is null if
// the widget has already deleted it.
CSpinButtonCtrl::~CSpinButtonCtrl() { delete m_pBuddyFilter.data(); }

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    ControlFactory::RegisterBuiltins();
    return CWnd::Create(u"msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget* CSpinButtonCtrl::CreateWidget(QWidget* pParent) { return new SpinWidget(pParent); }

SpinWidget* CSpinButtonCtrl::GetSpinWidget() const { return dynamic_cast<SpinWidget*>(GetWidget()); }

bool CSpinButtonCtrl::IsHorz() const { return (GetStyle() & UDS_HORZ) != 0; }

// Takes 64 bits so that a step past the int limits is still seen as out of range. The bounds may
// come in either order. Wrapping jumps to the opposite end whatever the overshoot: in 100..0, -1
// gives 100 and 105 gives 0, where clamping gives 0 and 100.
int CSpinButtonCtrl::ClampPos(qint64 pos, bool bWrap) const
{
    const int lo = std::min(m_nLower, m_nUpper), hi = std::max(m_nLower, m_nUpper);
    if (bWrap) {
        if (pos > hi)
            return lo;
        if (pos < lo)
            return hi;
    }
    return int(std::clamp<qint64>(pos, lo, hi));
}

void CSpinButtonCtrl::SetBuddyInt()
{
    if (!(GetStyle() & UDS_SETBUDDYINT))
        return;
    if (CWnd* pBuddy = CWnd::FromHandle(m_hBuddy))
        pBuddy->SetWindowText(CString(formatNumber(m_nPos, m_nBase, !(GetStyle() & UDS_NOTHOUSANDS))));
}

// True also when there is nothing to read, in which case the stored position stands. On false
// m_nPos is left as it was.
bool CSpinButtonCtrl::ReadBuddyInt()
{
    CWnd* pBuddy = CWnd::FromHandle(m_hBuddy);
    if (!pBuddy || !(GetStyle() & UDS_SETBUDDYINT))
        return true;
    QString text = QString(pBuddy->GetWindowText()).trimmed();
    bool ok = false;
    qint64 value = 0;
    if (m_nBase == 16) {
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            text = text.mid(2);
        value = text.toLongLong(&ok, 16);
    } else {
        text.remove(QLatin1Char(','));
        value = text.toLongLong(&ok, 10);
    }
    const int lo = std::min(m_nLower, m_nUpper), hi = std::max(m_nLower, m_nUpper);
    // Checked in 64 bits before the narrowing cast; a number outside the range is refused, not
    // clamped.
    if (!ok || value < lo || value > hi)
        return false;
    m_nPos = int(value);
    return true;
}

void CSpinButtonCtrl::AttachBuddy(HWND hBuddy)
{
    delete m_pBuddyFilter.data();
    m_hBuddy = hBuddy;
    CWnd* pBuddy = CWnd::FromHandle(hBuddy);
    if (!pBuddy)
        return;
    const DWORD style = GetStyle();
    if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        // Inside the buddy's edge, at its height; the buddy makes room.
        CWnd* pParent = GetParent();
        CRect rb;
        pBuddy->GetWindowRect(&rb);
        CRect me;
        GetWindowRect(&me);
        // MoveWindow places a child in its parent's client coordinates, while GetWindowRect gives
        // screen ones.
        if (pParent) {
            pParent->ScreenToClient(&rb);
        }
        const int w = me.Width();
        // Both new rectangles come from rb as measured before either move. A buddy from x 10 to
        // 110 and a control 16 wide give the control 94..110 and the buddy 10..94.
        if (style & UDS_ALIGNRIGHT) {
            MoveWindow(rb.right - w, rb.top, w, rb.Height());
            pBuddy->MoveWindow(rb.left, rb.top, std::max(0, rb.Width() - w), rb.Height());
        } else {
            MoveWindow(rb.left, rb.top, w, rb.Height());
            pBuddy->MoveWindow(rb.left + w, rb.top, std::max(0, rb.Width() - w), rb.Height());
        }
    }
    if ((style & UDS_ARROWKEYS) && pBuddy->GetWidget()) {
        m_pBuddyFilter = new BuddyKeys(this, pBuddy->GetWidget());
        pBuddy->GetWidget()->installEventFilter(m_pBuddyFilter);
    }
    SetBuddyInt();
}

void CSpinButtonCtrl::Step(bool bUp)
{
    const HWND h = m_hWnd;
    if (!h)
        return;
    // Text typed into the buddy counts as the starting point; if it can't be read, the last
    // position is used.
    ReadBuddyInt();
    NMUPDOWN nm;
    nm.iPos = m_nPos;
    // Up means toward m_nUpper, which may be the smaller bound: with 100..0 an up step has a delta
    // of -1.
    nm.iDelta = (bUp ? 1 : -1) * (m_nUpper < m_nLower ? -1 : 1);
    const LRESULT refused = ctrl::NotifyParent(this, UDN_DELTAPOS, &nm.hdr);
    // The parent's handler may have destroyed the control, so no member is touched before this
    // test.
    if (!IsWindow(h))
        return;
    if (!refused) {
        const int next = ClampPos(qint64(m_nPos) + nm.iDelta, (GetStyle() & UDS_WRAP) != 0);
        if (next != m_nPos) {
            m_nPos = next;
            SetBuddyInt();
        }
    }
    if (IsWindow(h)) {
        // Tells Release that an SB_ENDSCROLL is owed.
        m_bStepped = true;
        ctrl::ScrollParent(this, !IsHorz(), SB_THUMBPOSITION, m_nPos);
    }
}

void CSpinButtonCtrl::Release()
{
    SpinWidget* w = GetSpinWidget();
    if (!w || w->m_pressed == SpinWidget::None)
        return;
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED calls Release again; the nested call
    // then returns at the test above.
    w->m_pressed = SpinWidget::None;
    w->update();
    KillTimer(kRepeatTimer);
    if (GetCapture() == this)
        ReleaseCapture();
    if (m_bStepped) {
        m_bStepped = false;
        ctrl::ScrollParent(this, !IsHorz(), SB_ENDSCROLL, m_nPos);
    }
}

int CSpinButtonCtrl::GetPos() const { return int(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS)); }
int CSpinButtonCtrl::SetPos(int nPos) { return int(SendMessage(UDM_SETPOS, 0, MAKELPARAM(nPos, 0))); }

int CSpinButtonCtrl::GetPos32(LPBOOL lpbError) const
{
    return int(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS32, 0, LPARAM(lpbError)));
}

int CSpinButtonCtrl::SetPos32(int nPos) { return int(SendMessage(UDM_SETPOS32, 0, LPARAM(nPos))); }
void CSpinButtonCtrl::SetRange(short nLower, short nUpper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, WPARAM(nLower), LPARAM(nUpper)); }

void CSpinButtonCtrl::GetRange(int& nLower, int& nUpper) const
{
    // The upper bound travels in the low word and the lower in the high word; the SHORT casts
    // restore the sign.
    const DWORD r = DWORD(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETRANGE));
    nLower = SHORT(HIWORD(r));
    nUpper = SHORT(LOWORD(r));
}

void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const
{
    const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETRANGE32, WPARAM(&nLower), LPARAM(&nUpper));
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    const HWND prev = HWND::fromParam(UINT_PTR(
        SendMessage(UDM_SETBUDDY, WPARAM(pWndBuddy ? pWndBuddy->m_hWnd.toParam() : 0))));
    return CWnd::FromHandle(prev);
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return CWnd::FromHandle(HWND::fromParam(UINT_PTR(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETBUDDY))));
}

int CSpinButtonCtrl::SetBase(int nBase) { return int(SendMessage(UDM_SETBASE, WPARAM(nBase))); }
UINT CSpinButtonCtrl::GetBase() const { return UINT(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETBASE)); }

LRESULT CSpinButtonCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    SpinWidget* w = GetSpinWidget();
    switch (message) {
    case WM_NCCREATE: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (w)
            w->m_horizontal = IsHorz();
        return r;
    }
    case WM_CREATE: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (GetStyle() & UDS_AUTOBUDDY)
            if (CWnd* pPrev = GetWindow(GW_HWNDPREV))
                AttachBuddy(pPrev->m_hWnd);
        return r;
    }
    case WM_STYLECHANGED:
        if (w) {
            w->m_horizontal = IsHorz();
            w->update();
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!w || !IsWindowEnabled())
            return 0;
        const SpinWidget::Part part = w->PartAt(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (part == SpinWidget::None)
            return 0;
        SetCapture();
        w->m_pressed = part;
        w->update();
        Step(part == SpinWidget::Up);
        // Step may have destroyed the window. The longer first delay keeps a short click to one
        // step.
        if (m_hWnd)
            SetTimer(kRepeatTimer, kFirstRepeatMs);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kRepeatTimer && w && w->m_pressed != SpinWidget::None) {
            POINT pt;
            ::GetCursorPos(&pt);
            ScreenToClient(&pt);
            // With the pointer off the pressed arrow stepping pauses, but the timer runs on, so
            // coming back resumes it.
            if (w->PartAt(QPoint(pt.x, pt.y)) == w->m_pressed)
                Step(w->m_pressed == SpinWidget::Up);
            if (m_hWnd)
                SetTimer(kRepeatTimer, kRepeatMs);
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        Release();
        return 0;
    case UDM_SETRANGE:
        m_nUpper = SHORT(LOWORD(DWORD(lParam)));
        m_nLower = SHORT(HIWORD(DWORD(lParam)));
        m_nPos = ClampPos(m_nPos, false);
        return 0;
    // Each bound is cut to 16 bits: 100000 would read back as -31072, so wide ranges need
    // UDM_GETRANGE32.
    case UDM_GETRANGE: return MAKELRESULT(m_nUpper, m_nLower);
    case UDM_SETRANGE32:
        m_nLower = int(wParam);
        m_nUpper = int(lParam);
        m_nPos = ClampPos(m_nPos, false);
        return 0;
    case UDM_GETRANGE32:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = m_nLower;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = m_nUpper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int prev = m_nPos;
        // The 16-bit form sign-extends the low word: 0xFFFB is -5.
        const int pos = message == UDM_SETPOS ? int(SHORT(LOWORD(DWORD(lParam)))) : int(lParam);
        m_nPos = ClampPos(pos, false);
        SetBuddyInt();
        return message == UDM_SETPOS ? LRESULT(WORD(prev)) : LRESULT(prev);
    }
    case UDM_GETPOS: {
        const bool ok = ReadBuddyInt();
        return MAKELRESULT(m_nPos, ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
        const bool ok = ReadBuddyInt();
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
        return m_nPos;
    }
    case UDM_SETBUDDY: {
        const HWND prev = m_hBuddy;
        AttachBuddy(HWND::fromParam(UINT_PTR(wParam)));
        return LRESULT(prev.toParam());
    }
    case UDM_GETBUDDY: return LRESULT(m_hBuddy.toParam());
    case UDM_SETBASE: {
        if (wParam != 10 && wParam != 16)
            return 0;
        const int prev = m_nBase;
        m_nBase = int(wParam);
        SetBuddyInt();
        return prev;
    }
    case UDM_GETBASE: return m_nBase;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
