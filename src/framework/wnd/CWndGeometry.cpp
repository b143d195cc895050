// CWnd: geometry, visibility, text, font, styles, focus, capture, activation, timers and the
// modal loop.
#include "framework/wnd/CWnd.h"

#include "framework/dc/CFont.h"
#include "framework/wnd/CWndData.h"
#include "framework/wnd/HandleTable.h"
#include "framework/wnd/MessageTranslator.h"
#include "framework/wnd/RestoredPlacement.h"
#include "framework/wnd/SentMessageQueue.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace {

// Owned windows stay above their owner: after a top-level window is shown or raised, its visible
// tool windows (floating bars) and dialogs are raised again, without being activated.
void raiseOwnedWindows(QWidget* owner)
{
    if (!owner || !owner->isWindow() || !owner->isVisible())
        return;
    for (QObject* o : owner->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow() || !w->isVisible())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Tool || type == Qt::Dialog)
            w->raise();
    }
}

// A window manager keeps a tool window above its owner only when the owner was on the screen as
// the tool window came; one that came while its owner was hidden floats on its own, and the owner
// covers it for good once it is activated. So an owner's tool windows (floating bars) leave the
// screen with it and come back after it, and any that came while it was away are shown once more
// after it, so that the window manager takes them as the owner's again.
constexpr char kHiddenWithOwner[] = "velmetHiddenWithOwner";

QList<QWidget*> ownedToolWindows(QWidget* owner)
{
    QList<QWidget*> tools;
    for (QObject* o : owner->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->isWindow() && w->windowType() == Qt::Tool)
            tools.append(w);
    }
    return tools;
}

void hideOwnedToolWindows(QWidget* owner)
{
    for (QWidget* w : ownedToolWindows(owner)) {
        if (w->isVisible()) {
            w->setProperty(kHiddenWithOwner, true);
            w->hide();
        }
    }
}

void showOwnedToolWindowsAgain(QWidget* owner)
{
    for (QWidget* w : ownedToolWindows(owner)) {
        const bool hiddenWithOwner = w->property(kHiddenWithOwner).toBool();
        w->setProperty(kHiddenWithOwner, QVariant());
        if (!hiddenWithOwner && !w->isVisible())
            continue;
        w->hide();
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->show();
        w->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

void setRect(LPRECT lpRect, const QRect& r)
{
    lpRect->left = r.left();
    lpRect->top = r.top();
    lpRect->right = r.left() + r.width();
    lpRect->bottom = r.top() + r.height();
}

// The frame's extra size around a top-level window's client area (0 before it is shown).
QSize frameExtra(const QWidget* w)
{
    if (!w->isWindow())
        return {0, 0};
    const QRect frame = w->frameGeometry();
    return {frame.width() - w->width(), frame.height() - w->height()};
}

} // namespace

// ---- geometry ------------------------------------------------------------------------------------

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    QWidget* w = GetWidget();
    if (!lpRect)
        return;
    if (!w) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    if (w->isWindow())
        setRect(lpRect, w->frameGeometry());
    else
        setRect(lpRect, QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    QWidget* c = GetClientWidget();
    *lpRect = c ? RECT{0, 0, c->width(), c->height()} : RECT{0, 0, 0, 0};
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    QWidget* c = GetClientWidget();
    if (!c || !lpPoint)
        return;
    const QPoint p = c->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = p.x();
    lpPoint->y = p.y();
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    QWidget* c = GetClientWidget();
    if (!c || !lpPoint)
        return;
    const QPoint p = c->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    lpPoint->x = p.x();
    lpPoint->y = p.y();
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    for (UINT i = 0; i < nCount; ++i) {
        ClientToScreen(&lpPoint[i]);
        if (pwndTo)
            pwndTo->ScreenToClient(&lpPoint[i]);
    }
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::SyncGeometryMessages()
{
    QWidget* w = GetWidget();
    QWidget* c = GetClientWidget();
    if (!w || !c)
        return;
    auto alive = AliveToken();
    HandleClientResize();
    if (c->size() != m_d->lastClientSize) {
        m_d->lastClientSize = c->size();
        UINT type = SIZE_RESTORED;
        if (w->isWindow() && w->isMaximized())
            type = SIZE_MAXIMIZED;
        else if (w->isWindow() && w->isMinimized())
            type = SIZE_MINIMIZED;
        SendMessage(WM_SIZE, type, MAKELPARAM(c->width(), c->height()));
        if (!*alive || !m_hWnd)
            return;
    }
    const QPoint pos = w->isWindow() ? w->mapToGlobal(QPoint(0, 0)) : w->pos();
    if (pos != m_d->lastPos) {
        m_d->lastPos = pos;
        SendMessage(WM_MOVE, 0, MAKELPARAM(pos.x(), pos.y()));
    }
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter) {
        const HWND after = pWndInsertAfter->m_hWnd;
        if (after == HWND_TOP) {
            w->raise();
            raiseOwnedWindows(w);
        } else if (after == HWND_BOTTOM) {
            w->lower();
        } else if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            if (w->isWindow()) {
                const bool visible = w->isVisible();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, after == HWND_TOPMOST);
                if (visible)
                    w->show();
            }
            if (after == HWND_TOPMOST)
                m_d->exStyle |= WS_EX_TOPMOST;
            else
                m_d->exStyle &= ~WS_EX_TOPMOST;
        } else if (QWidget* other = pWndInsertAfter->GetWidget(); other && other->parentWidget() == w->parentWidget()) {
            w->stackUnder(other);
        }
    }
    if (!(nFlags & SWP_NOMOVE)) {
        if (w->isWindow())
            w->move(x, y);
        else
            w->move(x, y);
    }
    if (!(nFlags & SWP_NOSIZE)) {
        const QSize extra = frameExtra(w);
        w->resize(std::max(0, cx - extra.width()), std::max(0, cy - extra.height()));
    }
    if (nFlags & SWP_SHOWWINDOW) {
        if (nFlags & SWP_NOACTIVATE)
            w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->show();
        if (nFlags & SWP_NOACTIVATE)
            w->setAttribute(Qt::WA_ShowWithoutActivating, false);
    } else if (nFlags & SWP_HIDEWINDOW) {
        w->hide();
    }
    SyncGeometryMessages();
    return TRUE;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    CRect rc;
    GetWindowRect(&rc);
    CRect area;
    if (!w->isWindow()) {
        if (CWnd* pParent = GetParent())
            pParent->GetClientRect(&area);
        SetWindowPos(nullptr, area.left + (area.Width() - rc.Width()) / 2, area.top + (area.Height() - rc.Height()) / 2,
                     0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    CWnd* pCenter = pAlternateOwner ? pAlternateOwner : GetOwner();
    if (pCenter && pCenter->GetWidget() && pCenter->GetWidget()->isVisible()) {
        pCenter->GetWindowRect(&area);
    } else {
        const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        const QRect g = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        area = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    }
    SetWindowPos(nullptr, area.left + (area.Width() - rc.Width()) / 2, area.top + (area.Height() - rc.Height()) / 2, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- state ------------------------------------------------------------------------------------------

void CWnd::ApplyShow(int nCmdShow)
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    const bool top = w->isWindow();
    const bool noActivate = nCmdShow == SW_SHOWNA || nCmdShow == SW_SHOWNOACTIVATE || nCmdShow == SW_SHOWMINNOACTIVE;
    if (noActivate)
        w->setAttribute(Qt::WA_ShowWithoutActivating);
    switch (nCmdShow) {
    case SW_HIDE: w->hide(); break;
    case SW_MINIMIZE: case SW_SHOWMINIMIZED: case SW_SHOWMINNOACTIVE:
        if (top) w->showMinimized(); else w->show();
        break;
    case SW_SHOWMAXIMIZED:
        if (top) {
            // A window manager maximises the window to the work area; without one nothing
            // would, so the window takes the work area itself first. Already maximised, it
            // stays as the window manager keeps it. A window with no normal place of its own
            // yet gets the work area as that place, which it leaves fitted onto the screen.
            if (!w->isMaximized()) {
                const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
                if (screen) {
                    if (RestoredPlacement::Remembered(w).isEmpty())
                        RestoredPlacement::Remember(w, screen->availableGeometry());
                    w->setGeometry(screen->availableGeometry());
                }
            }
            w->showMaximized();
        } else {
            w->show();
        }
        break;
    case SW_RESTORE: case SW_SHOWNORMAL: case SW_SHOWDEFAULT:
        if (top) w->showNormal(); else w->show();
        break;
    default: w->show(); break;
    }
    if (noActivate)
        w->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    const bool wasVisible = !w->isHidden();
    const bool show = nCmdShow != SW_HIDE;
    if (show != wasVisible) {
        auto alive = AliveToken();
        SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!*alive || !m_hWnd)
            return wasVisible;
    }
    if (!show && wasVisible && w->isWindow())
        hideOwnedToolWindows(w);
    ApplyShow(nCmdShow);
    if (show && !wasVisible && w->isWindow())
        showOwnedToolWindowsAgain(w);
    if (show && w->isWindow())
        raiseOwnedWindows(w);
    SyncGeometryMessages();
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = GetWidget();
    return w && w->isVisible();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    const BOOL wasDisabled = !IsWindowEnabled();
    if (bool(bEnable) == bool(!wasDisabled))
        return wasDisabled;
    // A window being disabled is told to cancel what it is doing first (its mouse capture
    // among it), so that a dialog opened from a button's click gets the clicks.
    if (!bEnable)
        SendMessage(WM_CANCELMODE);
    w->setEnabled(bEnable != FALSE);
    SendMessage(WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    QWidget* w = GetWidget();
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

BOOL CWnd::IsIconic() const
{
    QWidget* w = GetWidget();
    return w && w->isWindow() && w->isMinimized();
}

BOOL CWnd::IsZoomed() const
{
    QWidget* w = GetWidget();
    return w && w->isWindow() && w->isMaximized();
}

void CWnd::SetWindowText(const CString& text)
{
    const QString copy = text; // keeps the text alive and terminated while it is sent
    SendMessage(WM_SETTEXT, 0, LPARAM(reinterpret_cast<const char16_t*>(copy.utf16())));
}

CString CWnd::GetWindowText() const
{
    auto* self = const_cast<CWnd*>(this);
    const int len = int(self->SendMessage(WM_GETTEXTLENGTH));
    if (len <= 0)
        return CString();
    std::vector<char16_t> buf(size_t(len) + 1, 0);
    const int n = int(self->SendMessage(WM_GETTEXT, WPARAM(len + 1), LPARAM(buf.data())));
    return CString(QString::fromUtf16(buf.data(), std::max(0, std::min(n, len))));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return int(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, WPARAM(nMaxCount), LPARAM(lpszStringBuf)));
}

int CWnd::GetWindowTextLength() const { return int(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH)); }

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    SendMessage(WM_SETFONT, WPARAM(pFont ? pFont->GetSafeHandle() : nullptr), bRedraw ? TRUE : FALSE);
}

CFont* CWnd::GetFont() const
{
    auto h = reinterpret_cast<HFONT>(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT));
    return h ? CFont::FromHandle(h) : nullptr;
}

DWORD CWnd::GetStyle() const
{
    DWORD s = m_d->style;
    if (QWidget* w = GetWidget()) {
        if (!w->isHidden())
            s |= WS_VISIBLE;
        if (w->testAttribute(Qt::WA_ForceDisabled))
            s |= WS_DISABLED;
        if (w->isWindow() && w->isMaximized())
            s |= WS_MAXIMIZE;
        if (w->isWindow() && w->isMinimized())
            s |= WS_MINIMIZE;
    }
    return s;
}

DWORD CWnd::GetExStyle() const { return m_d->exStyle; }

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    STYLESTRUCT ss;
    ss.styleOld = GetStyle();
    ss.styleNew = (ss.styleOld & ~dwRemove) | dwAdd;
    if (ss.styleNew == ss.styleOld)
        return FALSE;
    auto alive = AliveToken();
    SendMessage(WM_STYLECHANGING, WPARAM(GWL_STYLE), LPARAM(&ss));
    if (!*alive || !m_hWnd)
        return FALSE;
    m_d->style = ss.styleNew & ~(WS_VISIBLE | WS_DISABLED | WS_MAXIMIZE | WS_MINIMIZE);
    if ((ss.styleNew ^ ss.styleOld) & WS_VISIBLE)
        w->setVisible((ss.styleNew & WS_VISIBLE) != 0);
    if ((ss.styleNew ^ ss.styleOld) & WS_DISABLED)
        w->setEnabled(!(ss.styleNew & WS_DISABLED));
    SendMessage(WM_STYLECHANGED, WPARAM(GWL_STYLE), LPARAM(&ss));
    if (*alive && m_hWnd && nFlags)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (!m_hWnd)
        return FALSE;
    STYLESTRUCT ss;
    ss.styleOld = m_d->exStyle;
    ss.styleNew = (ss.styleOld & ~dwRemove) | dwAdd;
    if (ss.styleNew == ss.styleOld)
        return FALSE;
    auto alive = AliveToken();
    SendMessage(WM_STYLECHANGING, WPARAM(GWL_EXSTYLE), LPARAM(&ss));
    if (!*alive || !m_hWnd)
        return FALSE;
    m_d->exStyle = ss.styleNew;
    SendMessage(WM_STYLECHANGED, WPARAM(GWL_EXSTYLE), LPARAM(&ss));
    if (*alive && m_hWnd && nFlags)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// ---- focus, capture, activation ------------------------------------------------------------------

CWnd* CWnd::SetFocus()
{
    CWnd* pOld = GetFocus();
    const HWND hOld = pOld ? pOld->m_hWnd : HWND();
    QWidget* c = GetClientWidget();
    if (!c)
        return nullptr;
    // Focus in another top-level window activates it, as on Windows.
    QWidget* top = c->window();
    if (top->isVisible() && QApplication::activeWindow() != top)
        QApplication::setActiveWindow(top);
    c->setFocus(Qt::OtherFocusReason);
    return FromHandle(hOld);
}

CWnd* CWnd::GetFocus() { return FromHandle(HandleTable::FindAncestor(QApplication::focusWidget())); }

CWnd* CWnd::SetCapture()
{
    if (!m_hWnd)
        return nullptr;
    return FromHandle(MessageTranslator::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture() { return FromHandle(MessageTranslator::Capture()); }

BOOL CWnd::SetForegroundWindow()
{
    QWidget* w = GetWidget();
    if (!w)
        return FALSE;
    QWidget* top = w->window();
    top->raise();
    raiseOwnedWindows(top);
    if (top->isVisible())
        QApplication::setActiveWindow(top);
    return TRUE;
}

CWnd* CWnd::GetForegroundWindow() { return GetActiveWindow(); }

CWnd* CWnd::SetActiveWindow()
{
    CWnd* pOld = GetActiveWindow();
    const HWND hOld = pOld ? pOld->m_hWnd : HWND();
    if (QWidget* w = GetWidget(); w && w->window()->isVisible())
        QApplication::setActiveWindow(w->window());
    return FromHandle(hOld);
}

CWnd* CWnd::GetActiveWindow() { return FromHandle(HandleTable::FindAncestor(QApplication::activeWindow())); }

void CWnd::BringWindowToTop()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    w->raise();
    if (w->isWindow())
        raiseOwnedWindows(w);
    if (w->isWindow() && w->isVisible())
        QApplication::setActiveWindow(w);
}

// ---- timers -------------------------------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return m_d->translator ? m_d->translator->SetTimer(nIDEvent, nElapse, lpfnTimer) : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return m_d->translator ? m_d->translator->KillTimer(nIDEvent) : FALSE; }

// ---- modal state ---------------------------------------------------------------------------------------

void CWnd::BeginModalState() { EnableWindow(FALSE); }

void CWnd::EndModalState() { EnableWindow(TRUE); }

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult)
{
    m_d->modalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        if (m_d->modalLoop)
            m_d->modalLoop->quit();
    }
}

int CWnd::RunModalLoop(DWORD dwFlags)
{
    Q_ASSERT(SentMessageQueue::IsUiThread());
    if (!m_hWnd || m_d->modalLoop)
        return -1;
    auto alive = AliveToken();
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    m_d->modalResult = -1;
    QEventLoop loop;
    m_d->modalLoop = &loop;
    bool showOnIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    bool idle = true;
    LPARAM idleCount = 0;
    const HWND self = m_hWnd;

    QMetaObject::Connection onBlock;
    QMetaObject::Connection onAwake;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        onBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (!*alive || !HandleTable::IsValid(self) || !ContinueModal()) {
                loop.quit();
                return;
            }
            if (showOnIdle) {
                showOnIdle = false;
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
            }
            if (idle && !(dwFlags & MLF_NOKICKIDLE) && *alive && m_hWnd) {
                if (!SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                    idle = false;
            }
        });
        onAwake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &loop, [&] {
            idle = true;
            idleCount = 0;
        });
    }
    if (ContinueModal())
        loop.exec(QEventLoop::DialogExec);
    QObject::disconnect(onBlock);
    QObject::disconnect(onAwake);
    if (!*alive)
        return -1;
    m_d->modalLoop = nullptr;
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_d->modalResult;
}
