/*
 * Keeps a list of tools, each a window or a rectangle in one, and shows a label with the text of
 * the tool under the mouse after a delay. Mouse messages have to be passed in through RelayEvent;
 * the TTM_RELAYEVENT case finds the tool and starts the show timer, whose tick calls Show, and a
 * second timer hides the tip again. m_nCurrent, m_nSuppressed and m_nShown are indices into
 * m_tools with -1 for none, so removing a tool resets them. Tools are added, changed and removed
 * by messages carrying a TOOLINFO, which DefWindowProc answers.
 */
#include "framework/ctrl/CToolTipCtrl.h"

#include "framework/ctrl/ControlFactory.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/WinApi.h"

#include <QApplication>
#include <QLabel>

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// A marker, not an address: it must be compared before a pointer is read as text.
const char16_t* const kCallback = reinterpret_cast<const char16_t*>(static_cast<std::intptr_t>(-1));

// A string id passed where a text pointer goes.
bool isResourceId(LPCTSTR p) { return p && reinterpret_cast<std::uintptr_t>(p) < 0x10000; }

// A tool for a whole window belongs to its parent, which is asked for texts; a rectangle
// belongs to the window it lies in.
void fillToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool)
{
    // hwnd and uId together are the tool's key. Adding, updating and deleting build it here, so
    // the same window and nIDTool must be given each time.
    if (nIDTool == 0) {
        CWnd* pParent = pWnd->GetParent();
        ti.hwnd = pParent ? pParent->m_hWnd : pWnd->m_hWnd;
        ti.uFlags = TTF_IDISHWND;
        ti.uId = pWnd->m_hWnd.toParam();
    } else {
        ti.hwnd = pWnd->m_hWnd;
        ti.uFlags = 0;
        ti.uId = nIDTool;
    }
}

} // namespace

CToolTipCtrl::CToolTipCtrl() { SetPaintMode(PaintMode::Native); }

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    ControlFactory::RegisterBuiltins();
    // The size of 0 by 0 doesn't matter, as Show fits the label to its text.
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"tooltips_class32", nullptr, WS_POPUP | dwStyle, 0, 0, 0, 0,
                    pParentWnd ? pParentWnd->m_hWnd : HWND(), 0);
}

QWidget* CToolTipCtrl::CreateWidget(QWidget* pParent)
{
    auto* label = new QLabel(pParent);
    // Plain text keeps angle brackets in a tip from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setMargin(2);
    label->setFrameShape(QFrame::Box);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    // The tip mustn't take mouse messages meant for the window beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setForegroundRole(QPalette::ToolTipText);
    label->setBackgroundRole(QPalette::ToolTipBase);
    label->setAutoFillBackground(true);
    return label;
}

QLabel* CToolTipCtrl::GetLabel() const { return qobject_cast<QLabel*>(GetWidget()); }

CToolTipCtrl::Tool* CToolTipCtrl::FindTool(HWND hwnd, UINT_PTR id)
{
    for (Tool& t : m_tools)
        if (t.hwnd == hwnd && t.id == id)
            return &t;
    return nullptr;
}

int CToolTipCtrl::ToolAt(HWND hwnd, POINT pt) const
{
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const Tool& t = m_tools[i];
        // A whole-window tool is matched by the handle stored in its id; its rectangle and the
        // point are ignored.
        if (t.flags & TTF_IDISHWND) {
            if (HWND::fromParam(t.id) == hwnd)
                return int(i);
            continue;
        }
        // pt is in client coordinates of hwnd. Where rectangles overlap, the tool added first
        // wins.
        if (t.hwnd == hwnd && t.rect.PtInRect(pt))
            return int(i);
    }
    return -1;
}

void CToolTipCtrl::SetToolText(Tool& tool, LPCTSTR lpszText)
{
    // All three forms are cleared first, so that at most one is set and TextOf finds no remnant of
    // the old text.
    tool.text.clear();
    tool.textId = 0;
    tool.callback = false;
    if (lpszText == kCallback)
        tool.callback = true;
    else if (isResourceId(lpszText))
        tool.textId = UINT(reinterpret_cast<std::uintptr_t>(lpszText));
    else if (lpszText)
        tool.text = QString::fromUtf16(lpszText);
}

QString CToolTipCtrl::TextOf(int index)
{
    if (index < 0 || index >= int(m_tools.size()))
        return QString();
    // A copy, because the window asked below may add or remove tools in its handler, which can
    // move or drop the vector's elements.
    const Tool tool = m_tools[size_t(index)];
    if (tool.textId) {
        const char16_t* s = StringTable::Lookup(tool.textId);
        return s ? QString::fromUtf16(s) : QString();
    }
    if (!tool.callback)
        return tool.text;
    // Asks the tool's window.
    CWnd* pWnd = CWnd::FromHandle(tool.hwnd);
    if (!pWnd)
        return QString();
    NMTTDISPINFO info;
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = tool.id;
    info.hdr.code = UINT(TTN_GETDISPINFO);
    info.uFlags = tool.flags;
    pWnd->SendMessage(WM_NOTIFY, WPARAM(tool.id), LPARAM(&info));
    // The answer may be text in szText, or a pointer or a string id in lpszText.
    if (!info.lpszText)
        return QString::fromUtf16(info.szText);
    if (isResourceId(info.lpszText)) {
        const UINT id = UINT(reinterpret_cast<std::uintptr_t>(info.lpszText));
        if (id) {
            const char16_t* s = StringTable::Lookup(id);
            return s ? QString::fromUtf16(s) : QString();
        }
        return QString::fromUtf16(info.szText);
    }
    // Answering with the callback marker again yields no text; without this test the marker would
    // be read as an address.
    if (info.lpszText == kCallback)
        return QString();
    return QString::fromUtf16(info.lpszText);
}

void CToolTipCtrl::Show(int index)
{
    QLabel* label = GetLabel();
    if (!label || !m_bActive)
        return;
    const QString text = TextOf(index);
    // TextOf may have run a handler that destroyed this window.
    if (!m_hWnd)
        return;
    if (text.isEmpty()) {
        Hide();
        return;
    }
    label->setWordWrap(m_nMaxWidth > 0);
    // QWIDGETSIZE_MAX lifts a limit left from an earlier call. Width and text must be set before
    // adjustSize, which computes the size from them.
    label->setMaximumWidth(m_nMaxWidth > 0 ? m_nMaxWidth : QWIDGETSIZE_MAX);
    label->setText(text);
    label->adjustSize();
    label->move(m_ptLast.x, m_ptLast.y + 20); // below the pointer
    m_nShown = index;
    ShowWindow(SW_SHOWNOACTIVATE);
    SetTimer(kPopTimer, UINT(m_nAutoPop));
}

void CToolTipCtrl::Hide()
{
    KillTimer(kPopTimer);
    m_nShown = -1;
    if (m_hWnd && IsWindowVisible())
        ShowWindow(SW_HIDE);
}

CString CToolTipCtrl::GetShownText() const
{
    QLabel* label = GetLabel();
    return label && label->isVisible() ? CString(label->text()) : CString();
}

// ---- members -----------------------------------------------------------------------------------------

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (!pWnd)
        return FALSE;
    TOOLINFO ti;
    fillToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    // A rectangle tool given no rectangle gets the client area as it is now; later resizing isn't
    // followed, so SetToolRect is needed then.
    if (nIDTool != 0) {
        CRect rc;
        pWnd->GetClientRect(&rc);
        ti.rect = lpRectTool ? CRect(*lpRectTool) : rc;
    }
    return BOOL(SendMessage(TTM_ADDTOOL, 0, LPARAM(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    // The id travels as a pointer value and is told apart by being below 0x10000; 0 arrives as
    // null and gives an empty text.
    return AddTool(pWnd, reinterpret_cast<LPCTSTR>(std::uintptr_t(nIDText)), lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!pWnd)
        return;
    TOOLINFO ti;
    fillToolInfo(ti, pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, LPARAM(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!pWnd)
        return;
    TOOLINFO ti;
    fillToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, LPARAM(&ti));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    UpdateTipText(reinterpret_cast<LPCTSTR>(std::uintptr_t(nIDText)), pWnd, nIDTool);
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    if (!pWnd || !lpRect)
        return;
    TOOLINFO ti;
    fillToolInfo(ti, pWnd, nIDTool);
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, LPARAM(&ti));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    str.Empty();
    if (!pWnd)
        return;
    auto* self = const_cast<CToolTipCtrl*>(this);
    TOOLINFO ti;
    fillToolInfo(ti, pWnd, nIDTool);
    // For a callback tool TextOf sends WM_NOTIFY to the tool's window, just as showing the tip
    // would.
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].hwnd == ti.hwnd && m_tools[i].id == ti.uId)
            str = CString(self->TextOf(int(i)));
}

int CToolTipCtrl::GetToolCount() const { return int(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTOOLCOUNT)); }
void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, WPARAM(bActivate)); }
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, LPARAM(lpMsg)); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }
void CToolTipCtrl::SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, LPARAM(nDelay)); }
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime)
{
    SendMessage(TTM_SETDELAYTIME, WPARAM(dwDuration), MAKELPARAM(iTime, 0));
}
int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const
{
    return int(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETDELAYTIME, WPARAM(dwDuration)));
}
int CToolTipCtrl::SetMaxTipWidth(int iWidth) { return int(SendMessage(TTM_SETMAXTIPWIDTH, 0, LPARAM(iWidth))); }

// ---- the window procedure ----------------------------------------------------------------------------

LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        // Qt::ToolTip makes the label a top-level window, so the move in Show takes screen
        // coordinates.
        if (QWidget* w = GetWidget())
            w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        return r;
    }
    case TTM_ADDTOOL: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        // A second tool with the same key is refused, so FindTool has a single match.
        if (!ti || FindTool(ti->hwnd, ti->uId))
            return FALSE;
        Tool t;
        t.hwnd = ti->hwnd;
        t.id = ti->uId;
        t.flags = ti->uFlags;
        t.rect = CRect(ti->rect);
        SetToolText(t, ti->lpszText);
        m_tools.push_back(t);
        return TRUE;
    }
    case TTM_DELTOOL: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        if (!ti)
            return 0;
        for (auto it = m_tools.begin(); it != m_tools.end(); ++it) {
            if (it->hwnd == ti->hwnd && it->id == ti->uId) {
                m_tools.erase(it);
                // Indices after the erased tool shift down by one, so the stored ones are dropped
                // rather than corrected; Hide clears m_nShown.
                Hide();
                KillTimer(kShowTimer);
                m_nCurrent = m_nSuppressed = -1;
                break;
            }
        }
        return 0;
    }
    case TTM_UPDATETIPTEXT: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        Tool* t = ti ? FindTool(ti->hwnd, ti->uId) : nullptr;
        if (!t)
            return 0;
        SetToolText(*t, ti->lpszText);
        const int index = int(t - m_tools.data());
        if (m_nShown == index)
            Show(index); // the shown tip follows
        return 0;
    }
    case TTM_NEWTOOLRECT: {
        const auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        if (Tool* t = ti ? FindTool(ti->hwnd, ti->uId) : nullptr)
            t->rect = CRect(ti->rect);
        return 0;
    }
    case TTM_GETTOOLCOUNT: return LRESULT(m_tools.size());
    case TTM_ACTIVATE:
        m_bActive = wParam != 0;
        if (!m_bActive) {
            KillTimer(kShowTimer);
            Hide();
        }
        return 0;
    case TTM_POP:
        KillTimer(kShowTimer);
        Hide();
        return 0;
    case TTM_SETDELAYTIME: {
        // Only the low word counts, as a signed value: a negative one restores the default.
        const int t = SHORT(LOWORD(DWORD(lParam)));
        switch (wParam) {
        case TTDT_INITIAL: m_nInitial = t < 0 ? 500 : t; break;
        case TTDT_AUTOPOP: m_nAutoPop = t < 0 ? 5000 : t; break;
        case TTDT_RESHOW: m_nReshow = t < 0 ? 100 : t; break;
        default:
            // The other two follow from the initial delay: 200 gives 2000 for the auto-pop and 40
            // for the reshow.
            m_nInitial = t < 0 ? 500 : t;
            m_nAutoPop = m_nInitial * 10;
            m_nReshow = m_nInitial / 5;
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_AUTOPOP: return m_nAutoPop;
        case TTDT_RESHOW: return m_nReshow;
        default: return m_nInitial;
        }
    case TTM_SETMAXTIPWIDTH: {
        const int prev = m_nMaxWidth;
        m_nMaxWidth = int(lParam);
        return prev;
    }
    case TTM_RELAYEVENT: {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (!msg || !m_bActive)
            return 0;
        const UINT m = msg->message;
        // The range takes in presses, releases and double clicks of the left, right and middle
        // buttons.
        if (m != WM_MOUSEMOVE && !(m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK))
            return 0;
        // pt is in screen coordinates and places the tip, while lParam holds the client
        // coordinates that ToolAt needs.
        m_ptLast = msg->pt;
        const int tool = ToolAt(msg->hwnd, POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)});
        if (m != WM_MOUSEMOVE) {
            // A click takes the tip away until the mouse leaves the tool.
            KillTimer(kShowTimer);
            Hide();
            // With both set to the clicked tool, further moves over it end at the m_nCurrent test
            // below; once the pointer is elsewhere the suppression is lifted, and coming back
            // starts the timer afresh.
            m_nSuppressed = tool;
            m_nCurrent = tool;
            return 0;
        }
        if (tool != m_nSuppressed)
            m_nSuppressed = -1;
        if (tool == m_nCurrent)
            return 0;
        // Read before Hide clears m_nShown: going straight from a visible tip to another tool uses
        // the reshow delay instead of the initial one.
        const bool wasShown = m_nShown >= 0;
        m_nCurrent = tool;
        KillTimer(kShowTimer);
        Hide();
        if (tool >= 0 && tool != m_nSuppressed)
            SetTimer(kShowTimer, UINT(wasShown ? m_nReshow : m_nInitial));
        return 0;
    }
    case WM_TIMER:
        if (wParam == kShowTimer) {
            // The timer would go on firing, but one tick is enough for each hover.
            KillTimer(kShowTimer);
            if (m_nCurrent >= 0 && m_nCurrent != m_nSuppressed)
                Show(m_nCurrent);
            return 0;
        }
        if (wParam == kPopTimer) {
            // m_nCurrent is kept, so moves within the same tool don't bring the tip back; the
            // pointer has to leave first.
            Hide();
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
