/*
 * Turns the Qt events of a window's outer and client widgets into Windows messages for its CWnd.
 * eventFilter sorts the events to handlers that bring KeyState and the cursor position up to date,
 * build a MSG, offer it to the pre-translate hook and run it through DispatchFrame. Keys and
 * committed text that were left to the default go back to the widget through Deliver, past the
 * filter. Capture, focus, activation and the list of busy widgets are shared by all translators.
 * Handlers may destroy the window, so handles are looked up again after a dispatch and deletion
 * waits for idleness.
 */
#include "framework/wnd/MessageTranslator.h"

#include "framework/cursor/CursorApi.h"
#include "framework/wnd/CWnd.h"
#include "framework/wnd/CWndData.h"
#include "framework/wnd/DispatchFrame.h"
#include "framework/wnd/HandleTable.h"
#include "framework/wnd/KeyState.h"
#include "framework/wnd/RestoredPlacement.h"
#include "framework/wnd/VirtualKeys.h"
#include "framework/wnd/WinApi.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Read it through Capture(), which clears a handle whose window is gone.
HWND g_capture;
// A stack with one entry for each running BusyScope; nested events can put the same widget in it
// more than once.
std::vector<const QWidget*> g_busy;
// Widgets destroyed while their events were being translated, deleted once they are idle.
std::vector<QPointer<QWidget>> g_deleteWhenIdle;
// The event that Deliver is handing to a widget, and that widget. Both are compared, because Qt
// offers an ignored key event to the parents as the same object with another receiver, and there
// it must not pass.
QEvent* g_passThrough = nullptr;
const QObject* g_passThroughTarget = nullptr;
// A key event handed to a widget that may ignore it: Qt then offers it to the parents, which
// on Windows never see a child's keys.
struct KeyInFlight {
    // Kept for comparison and not dereferenced: the event may no longer exist when the next key
    // arrives.
    const QKeyEvent* event = nullptr;
    QPointer<QWidget> widget;
    QEvent::Type type = QEvent::None;
    int key = 0;
    quint64 timestamp = 0;

    void set(const QKeyEvent* e, QWidget* w)
    {
        event = e;
        widget = w;
        type = e->type();
        key = e->key();
        timestamp = e->timestamp();
    }
    // The same event on its way up from the widget (not a new one at the same address).
    bool propagating(const QKeyEvent* e, const QWidget* receiver) const
    {
        return e == event && widget && receiver != widget && receiver->isAncestorOf(widget) && e->type() == type &&
               e->key() == key && e->timestamp() == timestamp;
    }
};
KeyInFlight g_keyInFlight;
POINT g_lastCursor{0, 0};
// False until a position has been recorded; up to then LastCursorPos asks Qt.
bool g_haveCursor = false;
// The window that last got WM_SETFOCUS from OnFocus; the next one is told of it as the previous
// owner of the focus.
HWND g_lastFocus;
HWND g_lastActive;

BOOL defaultPreTranslate(MSG* pMsg) { return CWnd::WalkPreTranslateTree(HWND(), pMsg); }
MessageTranslator::PreTranslateHook g_hook = &defaultPreTranslate;


UINT mouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (buttons & Qt::XButton1) f |= MK_XBUTTON1;
    if (buttons & Qt::XButton2) f |= MK_XBUTTON2;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

// For messages that no mouse event stands behind, such as WM_MOUSEHOVER from a timer. The X
// buttons are missing because SyncButtons does not track them.
UINT keyStateMouseFlags()
{
    UINT f = 0;
    if (KeyState::IsDown(VK_LBUTTON)) f |= MK_LBUTTON;
    if (KeyState::IsDown(VK_RBUTTON)) f |= MK_RBUTTON;
    if (KeyState::IsDown(VK_MBUTTON)) f |= MK_MBUTTON;
    if (KeyState::IsDown(VK_SHIFT)) f |= MK_SHIFT;
    if (KeyState::IsDown(VK_CONTROL)) f |= MK_CONTROL;
    return f;
}

// The message of a button event; 0 for buttons Windows has no message for here.
UINT buttonMessage(QEvent::Type type, Qt::MouseButton button, bool dblclks)
{
    // The messages come in threes (down, up, double click) in the order left, right, middle.
    // WM_LBUTTONDOWN is 0x201, so adding 3 gives WM_RBUTTONDOWN, 0x204.
    int base;
    switch (button) {
    case Qt::LeftButton: base = 0; break;
    case Qt::RightButton: base = 3; break;
    case Qt::MiddleButton: base = 6; break;
    default: return 0;
    }
    switch (type) {
    case QEvent::MouseButtonPress: return WM_LBUTTONDOWN + UINT(base);
    case QEvent::MouseButtonRelease: return WM_LBUTTONUP + UINT(base);
    // A window class without CS_DBLCLKS sees the second press as an ordinary one.
    case QEvent::MouseButtonDblClick: return (dblclks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) + UINT(base);
    default: return 0;
    }
}

// The left or right key of a modifier, from the X11 key symbol when there is one.
UINT sidedModifier(UINT vk, quint32 nativeVirtualKey)
{
    switch (vk) {
    // A symbol other than that of the right key counts as the left one, so a platform that reports
    // no symbol gives the left key.
    case VK_SHIFT: return nativeVirtualKey == 0xFFE2 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return nativeVirtualKey == 0xFFE4 ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return nativeVirtualKey == 0xFFEA ? VK_RMENU : VK_LMENU;
    default: return vk;
    }
}

// The characters TranslateMessage would make of a key press.
QString charactersOf(const QKeyEvent* ke, UINT vk, bool ctrl, bool alt)
{
    // Qt's text comes first; the cases further down fill in a character where it is empty.
    QString t = ke->text();
    if (vk == VK_DELETE && t == QStringLiteral("\x7f"))
        t.clear(); // Delete makes no character on Windows
    if (t.isEmpty() && vk == VK_TAB)
        t = QStringLiteral("\t");
    // Ctrl with a letter gives a control character: for C it is 'C' - 'A' + 1 = 3.
    if (t.isEmpty() && ctrl && !alt && vk >= 'A' && vk <= 'Z')
        t = QChar(char16_t(vk - 'A' + 1));
    // The virtual key codes of letters are their capitals, so Alt+F gives f, with or without
    // Shift. Digits come through unchanged.
    if (t.isEmpty() && alt && !ctrl && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')))
        t = QChar(char16_t(vk)).toLower();
    return t;
}

} // namespace

// Marks a translator and its widget busy for the length of one event. A translator or widget
// destroyed meanwhile is deleted when the last of its events ends, and then only through the
// event loop (deleteLater at this loop level): a modal loop run from a handler would otherwise
// process the deletion while the handler's frames still use them.
struct BusyScope {
    BusyScope(MessageTranslator* pTranslator, const QWidget* w) : m_pTranslator(pTranslator)
    {
        ++m_pTranslator->m_nBusy;
        g_busy.push_back(w);
    }
    // Scopes are locals and end in reverse order, so the last entry is this one's. It is removed
    // before the tests that follow, which then see the outer events alone: a translator or widget
    // that one of those still uses is kept.
    ~BusyScope()
    {
        g_busy.pop_back();
        if (--m_pTranslator->m_nBusy == 0 && m_pTranslator->m_bDeleteWhenIdle)
            m_pTranslator->deleteLater();
        if (g_deleteWhenIdle.empty())
            return;
        // Widgets that are still busy are carried over to the next scope's end; those deleted in
        // the meantime have become null and drop out.
        std::vector<QPointer<QWidget>> still;
        for (const QPointer<QWidget>& w : g_deleteWhenIdle) {
            if (!w)
                continue;
            if (MessageTranslator::IsBusy(w))
                still.push_back(w);
            else
                w->deleteLater();
        }
        g_deleteWhenIdle.swap(still);
    }
    MessageTranslator* m_pTranslator;
};

MessageTranslator::MessageTranslator(CWnd* pWnd) : m_pWnd(pWnd) {}

MessageTranslator::~MessageTranslator() = default;

void MessageTranslator::Attach(QWidget* pWidget, QWidget* pClient)
{
    m_pWidget = pWidget;
    // Without a separate client the widget is its own, and in eventFilter isClient and isWidget
    // are then both true.
    m_pClient = pClient ? pClient : pWidget;
    if (m_pWidget)
        m_pWidget->installEventFilter(this);
    if (m_pClient && m_pClient != m_pWidget)
        m_pClient->installEventFilter(this);
}

// Ends the translation and gives up the object itself: it is deleted here when idle, or else by
// the BusyScope that ends its last event. The caller must not use the pointer afterwards. Frames
// still running see m_bDetached set and m_pWnd null, which is why they test these after a
// dispatch. Timers are stopped now, so none fires while the deletion is pending.
void MessageTranslator::Detach()
{
    if (m_bDetached)
        return;
    m_bDetached = true;
    if (m_pWidget)
        m_pWidget->removeEventFilter(this);
    if (m_pClient)
        m_pClient->removeEventFilter(this);
    for (auto& [id, t] : m_timers)
        killTimer(t.qtTimerId);
    m_timers.clear();
    if (m_hoverTimerId)
        killTimer(m_hoverTimerId);
    m_hoverTimerId = 0;
    m_pWnd = nullptr;
    if (m_nBusy > 0)
        m_bDeleteWhenIdle = true;
    else
        delete this;
}

void MessageTranslator::WidgetGone() { Detach(); }

// ---- shared state ----------------------------------------------------------------------------------

HWND MessageTranslator::Capture()
{
    // The handle may outlive its window, and a dead one would keep drawing mouse events to itself.
    if (g_capture && !HandleTable::IsValid(g_capture))
        g_capture = HWND();
    return g_capture;
}

// Passes the capture on and returns the former owner; a null handle gives it up. The order
// matters: g_capture changes first, so a handler of WM_CAPTURECHANGED already finds the new owner,
// and the old Qt grab ends before the new one starts. The message comes last because its handler
// may itself call SetCapture. Setting the present owner again sends nothing.
HWND MessageTranslator::SetCapture(HWND hWnd)
{
    const HWND prev = Capture();
    if (prev == hWnd)
        return prev;
    g_capture = hWnd;
    // The grab is released just when this client really holds it: none was taken on a platform
    // without grabs or for an invisible client.
    if (CWnd* p = CWnd::FromHandlePermanent(prev))
        if (QWidget* c = p->GetClientWidget(); c && QWidget::mouseGrabber() == c)
            c->releaseMouse();
    // The platform grab brings clicks outside our windows too; offscreen has none (our
    // filters route the clicks that reach our widgets either way).
    static const bool canGrab = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                                QGuiApplication::platformName() != QLatin1String("minimal");
    if (CWnd* p = CWnd::FromHandlePermanent(hWnd); p && canGrab)
        if (QWidget* c = p->GetClientWidget(); c && c->isVisible())
            c->grabMouse();
    if (CWnd* p = CWnd::FromHandlePermanent(prev))
        p->SendMessage(WM_CAPTURECHANGED, 0, LPARAM(hWnd.toParam()));
    return prev;
}

// Sends an event to the widget's own handling, past the filter. Deliveries can nest when that
// handling causes another event, so the previous mark is saved and put back rather than cleared.
bool MessageTranslator::Deliver(QWidget* pWidget, QEvent* pEvent)
{
    QEvent* prevEvent = g_passThrough;
    const QObject* prevTarget = g_passThroughTarget;
    g_passThrough = pEvent;
    g_passThroughTarget = pWidget;
    const bool r = QCoreApplication::sendEvent(pWidget, pEvent);
    g_passThrough = prevEvent;
    g_passThroughTarget = prevTarget;
    return r;
}

// Takes over the widget. If an event is in progress in it or in one of its children, it is hidden
// at once and deleted when a later BusyScope finds it idle; the caller must not delete it as well.
void MessageTranslator::DeleteWhenIdle(QWidget* pWidget)
{
    if (!pWidget)
        return;
    if (!IsBusy(pWidget)) {
        delete pWidget;
        return;
    }
    pWidget->hide();
    g_deleteWhenIdle.emplace_back(pWidget);
}

// A busy descendant counts too, because deleting a Qt widget deletes its children with it.
bool MessageTranslator::IsBusy(const QWidget* pWidget)
{
    for (const QWidget* b : g_busy)
        if (b == pWidget || pWidget->isAncestorOf(b))
            return true;
    return false;
}

POINT MessageTranslator::LastCursorPos()
{
    if (!g_haveCursor) {
        const QPoint p = QCursor::pos();
        return POINT{p.x(), p.y()};
    }
    return g_lastCursor;
}

void MessageTranslator::SetLastCursorPos(POINT pt)
{
    g_lastCursor = pt;
    g_haveCursor = true;
}

// A null hook restores the default tree walk. The former hook is returned so that the caller can
// put it back.
MessageTranslator::PreTranslateHook MessageTranslator::SetPreTranslateHook(PreTranslateHook hook)
{
    const PreTranslateHook prev = g_hook;
    g_hook = hook ? hook : &defaultPreTranslate;
    return prev;
}

// Stamps the message and offers it to the hook; TRUE means it was used up and must not be
// dispatched. The hook gets the MSG itself and may run any code, so callers look up the window
// from msg.hwnd after this call, not before.
BOOL MessageTranslator::PreTranslate(MSG& msg)
{
    msg.time = GetTickCount();
    msg.pt = LastCursorPos();
    return g_hook ? g_hook(&msg) : FALSE;
}

// ---- the filter ---------------------------------------------------------------------------------------

bool MessageTranslator::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (m_bDetached || !m_pWnd)
        return false;
    // Translating a delivered event again would run its handlers a second time and deliver it
    // anew.
    if (pEvent == g_passThrough && pWatched == g_passThroughTarget)
        return false;
    auto* w = static_cast<QWidget*>(pWatched);
    BusyScope busy(this, w);
    const bool isClient = w == m_pClient.data();
    const bool isWidget = w == m_pWidget.data();

    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // Mouse events outside the client are left to Qt, unless a window has the capture and has
        // to get them wherever they land.
        if (!isClient && !Capture())
            return false;
        return OnMouse(w, static_cast<QMouseEvent*>(pEvent));
    case QEvent::Wheel:
        if (!isClient && !Capture())
            return false;
        return OnWheel(w, static_cast<QWheelEvent*>(pEvent));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return OnKey(w, static_cast<QKeyEvent*>(pEvent));
    case QEvent::InputMethod:
        return OnInputMethod(w, static_cast<QInputMethodEvent*>(pEvent));
    case QEvent::InputMethodQuery:
        return OnInputMethodQuery(w, pEvent);
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return OnFocus(w, pEvent);
    case QEvent::ContextMenu:
        return OnContextMenu(w, pEvent);
    case QEvent::Paint:
        return isClient ? m_pWnd->HandleQtPaint(pEvent) : false;
    case QEvent::WindowStateChange:
        if (isWidget && w->isWindow()) {
            // Leaving the maximised state: the window goes back to its normal place, fitted
            // onto the screen, whatever geometry the window manager gives back.
            const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(pEvent)->oldState();
            if ((old & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !w->isMaximized() && !w->isFullScreen())
                RestoredPlacement::BeginRestore(w);
        }
        if (isClient || isWidget)
            m_pWnd->SyncGeometryMessages();
        return false;
    case QEvent::Resize:
    case QEvent::Move:
        if (isWidget && w->isWindow())
            RestoredPlacement::GeometryChanged(w);
        if (isClient || isWidget)
            m_pWnd->SyncGeometryMessages();
        return false;
    case QEvent::Show:
        if (isClient) {
            m_pWnd->SyncGeometryMessages();
            // m_pWnd is tested again because the call above may have led to Detach, which clears
            // it.
            if (m_pWnd && m_pWnd->GetPaintMode() == CWnd::PaintMode::Surface)
                m_pWnd->InvalidateRect(nullptr, TRUE); // a window that appears is painted whole
        }
        return false;
    case QEvent::Close:
        if (isWidget && w->isWindow()) {
            // Ignoring the event keeps Qt from closing the window by itself; that is left to the
            // handling of WM_CLOSE.
            pEvent->ignore();
            MSG msg;
            msg.hwnd = m_pWnd->m_hWnd;
            msg.message = WM_CLOSE;
            DispatchFrame::Run(m_pWnd, msg);
            return true;
        }
        return false;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (isWidget && w->isWindow()) {
            const bool active = pEvent->type() == QEvent::WindowActivate;
            // The other window of the change: on activation the one that was active last, read
            // before g_lastActive is overwritten, and on deactivation the one Qt names as active
            // at that moment.
            const HWND other =
                active ? g_lastActive : HandleTable::FindAncestor(QApplication::activeWindow());
            if (active)
                g_lastActive = m_pWnd->m_hWnd;
            m_pWnd->SendMessage(WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, w->isMinimized() ? 1 : 0),
                                LPARAM(other.toParam()));
        }
        return false;
    case QEvent::Leave:
        if (isClient && (m_trackFlags & TME_LEAVE)) {
            // Both requests end here, since a pointer that has left cannot hover. They are cleared
            // before the message goes out, so its handler can ask for tracking again.
            m_trackFlags &= ~(TME_LEAVE | TME_HOVER);
            if (m_hoverTimerId) {
                killTimer(m_hoverTimerId);
                m_hoverTimerId = 0;
            }
            m_pWnd->SendMessage(WM_MOUSELEAVE);
        }
        return false;
    default:
        return false;
    }
}

// Takes one mouse message through WM_SETCURSOR, the pre-translate hook and the window's handler.
// Each stage can destroy the window, so between them the handle is checked or looked up again
// instead of trusting pTarget.
void MessageTranslator::DispatchMouse(CWnd* pTarget, UINT message, WPARAM wParam, CPoint client,
                                      QWidget* pOriginWidget, QEvent* pOrigin, bool bCaptured)
{
    const HWND h = pTarget->m_hWnd;
    // As on Windows, the window that has the capture keeps its cursor and is not asked for one.
    if (!bCaptured) {
        SetCursorWidget(pTarget->GetClientWidget());
        pTarget->SendMessage(WM_SETCURSOR, h.toParam(), MAKELPARAM(HTCLIENT, int(message)));
        if (!HandleTable::IsValid(h))
            return;
    }
    MSG msg;
    msg.hwnd = h;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = MAKELPARAM(client.x, client.y);
    if (PreTranslate(msg))
        return;
    CWnd* p = CWnd::FromHandlePermanent(msg.hwnd);
    if (!p)
        return;
    DispatchFrame::Run(p, msg, pOrigin, pOriginWidget, true);
    // Each move starts the hover time afresh, so WM_MOUSEHOVER comes once the pointer has rested
    // that long. The timer belongs to the target's own translator, which with the capture is not
    // necessarily this one. The handle is checked before p is used, as the handler may have
    // destroyed the window.
    if (message == WM_MOUSEMOVE && p == pTarget && HandleTable::IsValid(h)) {
        MessageTranslator* t = p->m_d->translator;
        if (t && (t->m_trackFlags & TME_HOVER)) {
            if (t->m_hoverTimerId)
                t->killTimer(t->m_hoverTimerId);
            t->m_hoverTimerId = t->startTimer(int(t->m_hoverTime));
        }
    }
}

// Picks the target, translates the position into its client area, settles activation for a press
// and dispatches. False leaves the event to Qt; an event that became a message is accepted, so Qt
// does not offer it to the parent widgets.
bool MessageTranslator::OnMouse(QWidget* pWatched, QMouseEvent* me)
{
    // The table is brought in step before any handler runs, so key queries made there match this
    // event. buttons() already includes a button just pressed and lacks one just released.
    KeyState::SyncModifiers(me->modifiers() & Qt::ShiftModifier, me->modifiers() & Qt::ControlModifier,
                            me->modifiers() & Qt::AltModifier);
    KeyState::SyncButtons(me->buttons() & Qt::LeftButton, me->buttons() & Qt::RightButton,
                          me->buttons() & Qt::MiddleButton);
    const QPoint global = me->globalPosition().toPoint();
    SetLastCursorPos(POINT{global.x(), global.y()});

    // The second press of a double click also arrives as the double click itself.
    if (me->type() == QEvent::MouseButtonPress && (me->flags() & Qt::MouseEventCreatedDoubleClick)) {
        me->accept();
        return true;
    }

    CWnd* pTarget = m_pWnd;
    QWidget* pClient = m_pClient;
    bool captured = false;
    if (const HWND cap = Capture()) {
        if (CWnd* p = CWnd::FromHandlePermanent(cap); p && p->GetClientWidget()) {
            pTarget = p;
            pClient = p->GetClientWidget();
            captured = true;
        }
    }
    if (!pClient)
        return false;
    // position() is relative to the watched widget, so it serves when that widget is the target's
    // client; otherwise the point goes through screen coordinates.
    const QPoint local = pClient == pWatched ? me->position().toPoint() : pClient->mapFromGlobal(global);

    UINT message = WM_MOUSEMOVE;
    if (me->type() != QEvent::MouseMove) {
        message = buttonMessage(me->type(), me->button(), (pTarget->GetClassStyle() & CS_DBLCLKS) != 0);
        if (!message)
            return false; // other buttons: Qt's own handling
    }
    const WPARAM flags = mouseKeyFlags(me->buttons(), me->modifiers());

    // The event the default processing hands on: the event itself, or a copy in the client
    // coordinates of the window that has the capture.
    QMouseEvent copy(me->type(), QPointF(local), me->scenePosition(), me->globalPosition(), me->button(),
                     me->buttons(), me->modifiers(), me->pointingDevice());
    QEvent* pOrigin = pClient == pWatched ? static_cast<QEvent*>(me) : &copy;

    const HWND hTarget = pTarget->m_hWnd;
    const bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
                      message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    if (down && !captured) {
        // A click into an inactive top-level window asks it whether to activate and whether
        // the click counts.
        QWidget* top = pClient->window();
        if (top && QApplication::activeWindow() != top) {
            const HWND hTop = HandleTable::FindAncestor(top);
            const LRESULT ma = pTarget->SendMessage(WM_MOUSEACTIVATE, hTop.toParam(), MAKELPARAM(HTCLIENT, int(message)));
            // The handler of WM_MOUSEACTIVATE may have destroyed the target; the press then ends
            // here.
            if (!HandleTable::IsValid(hTarget)) {
                me->accept();
                return true;
            }
            // The two questions are independent. MA_ACTIVATE activates and lets the press through,
            // MA_ACTIVATEANDEAT activates and swallows it, MA_NOACTIVATE lets it through without
            // activating, and MA_NOACTIVATEANDEAT does neither.
            if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) && top->isVisible())
                QApplication::setActiveWindow(top);
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) {
                me->accept();
                return true;
            }
        }
    }
    DispatchMouse(pTarget, message, flags, CPoint(local.x(), local.y()), pClient, pOrigin, captured);
    if (pOrigin == &copy)
        me->setAccepted(copy.isAccepted());
    me->accept();
    return true;
}

// The wheel message goes to the capture window if there is one, otherwise to this translator's
// window, whichever window has the focus.
bool MessageTranslator::OnWheel(QWidget* pWatched, QWheelEvent* we)
{
    KeyState::SyncModifiers(we->modifiers() & Qt::ShiftModifier, we->modifiers() & Qt::ControlModifier,
                            we->modifiers() & Qt::AltModifier);
    const QPoint global = we->globalPosition().toPoint();
    SetLastCursorPos(POINT{global.x(), global.y()});
    const QPoint delta = we->angleDelta();
    if (delta.isNull())
        return false;
    // A turn with parts in both directions counts as vertical and loses its sideways part.
    const bool horizontal = delta.y() == 0;
    // Sideways turns change sign: an x of -120 goes out as 120, which on Windows means a turn to
    // the right.
    const int amount = horizontal ? -delta.x() : delta.y();

    CWnd* pTarget = m_pWnd;
    QWidget* pClient = m_pClient;
    if (const HWND cap = Capture()) {
        if (CWnd* p = CWnd::FromHandlePermanent(cap); p && p->GetClientWidget()) {
            pTarget = p;
            pClient = p->GetClientWidget();
        }
    }
    MSG msg;
    msg.hwnd = pTarget->m_hWnd;
    msg.message = horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
    msg.wParam = MAKEWPARAM(int(mouseKeyFlags(we->buttons(), we->modifiers())), amount);
    // Unlike the other mouse messages, the wheel messages carry screen coordinates.
    msg.lParam = MAKELPARAM(global.x(), global.y());
    if (PreTranslate(msg)) {
        we->accept();
        return true;
    }
    CWnd* p = CWnd::FromHandlePermanent(msg.hwnd);
    if (!p)
        return true;
    we->ignore();
    DispatchFrame::Run(p, msg, pClient == pWatched ? static_cast<QEvent*>(we) : nullptr, pClient, true);
    we->accept();
    return true;
}

// Runs a key through three steps: the key message, a character message for each character of a
// press, and finally the widget's own handling. The widget comes last because Qt puts key and text
// into one event, while Windows lets a window take either of them alone; what it may have is known
// once all the messages have run.
bool MessageTranslator::OnKey(QWidget* pWatched, QKeyEvent* ke)
{
    // A key a child window did not take is not offered to its parents.
    if (g_keyInFlight.propagating(ke, pWatched)) {
        ke->accept();
        return true;
    }
    g_keyInFlight = KeyInFlight();
    const bool keypad = ke->modifiers() & Qt::KeypadModifier;
    UINT vk = VirtualKeys::FromQtKey(ke->key(), keypad);
    // A key without a virtual key code still has to produce its characters, so it goes on as
    // VK_PACKET.
    if (!vk && !ke->text().isEmpty())
        vk = VK_PACKET;
    if (!vk)
        return false;
    const bool press = ke->type() == QEvent::KeyPress;
    if (!press && ke->isAutoRepeat()) {
        ke->accept(); // Windows sends no key-up between repeats
        return true;
    }
    const Qt::KeyboardModifiers mods = ke->modifiers();
    // The table records the side of a modifier, whereas wParam carries the generic key, as on
    // Windows.
    const UINT sided = sidedModifier(vk, ke->nativeVirtualKey());
    const bool isShift = vk == VK_SHIFT, isCtrl = vk == VK_CONTROL, isAlt = vk == VK_MENU;
    if (press)
        KeyState::Press(sided);
    else
        KeyState::Release(sided);
    // For the modifier's own key the direction of the event decides: its modifiers may still show
    // the state before the key, and syncing to them would undo the Press or Release just made.
    KeyState::SyncModifiers(isShift ? press : bool(mods & Qt::ShiftModifier),
                            isCtrl ? press : bool(mods & Qt::ControlModifier),
                            isAlt ? press : bool(mods & Qt::AltModifier));
    const bool alt = KeyState::IsDown(VK_MENU);
    const bool ctrl = KeyState::IsDown(VK_CONTROL);

    // Alt without Ctrl makes a system key, as does F10. Ctrl with Alt does not, since that is how
    // AltGr types characters on Windows. isAlt is needed for the release of Alt, when the table
    // already shows it up.
    const bool sys = (alt && !ctrl) || vk == VK_F10 || (isAlt && !ctrl);
    const UINT scan = VirtualKeys::ScanCode(vk);
    // The low word is the repeat count, here 1, and the scan code sits in bits 16 to 23: scan code
    // 0x1E gives 0x001E0001.
    LPARAM lp = 1 | LPARAM(scan & 0xFF) << 16;
    if (VirtualKeys::IsExtended(sided, keypad))
        lp |= KF_EXTENDED_BIT;
    if (alt)
        lp |= KF_ALTDOWN_BIT;
    if (press) {
        if (ke->isAutoRepeat())
            lp |= KF_REPEAT_BIT;
    } else {
        // A release reports the key as previously down and now going up, so both bits are set.
        lp |= KF_REPEAT_BIT | KF_UP_BIT;
    }

    const HWND h = m_pWnd->m_hWnd;
    MSG msg;
    msg.hwnd = h;
    msg.message = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    msg.wParam = vk;
    msg.lParam = lp;
    const bool eaten = PreTranslate(msg);
    bool keyDefaulted = false;
    if (!eaten && HandleTable::IsValid(msg.hwnd)) {
        if (CWnd* p = CWnd::FromHandlePermanent(msg.hwnd))
            DispatchFrame::Run(p, msg, ke, pWatched, false, &keyDefaulted);
    }

    // TranslateMessage: the characters of a press follow as WM_CHAR (WM_SYSCHAR with Alt).
    const QString text = press ? charactersOf(ke, vk, ctrl, alt) : QString();
    QString kept;
    // A key message used up by the pre-translate hook makes no characters. One that a handler took
    // still does, because on Windows TranslateMessage runs before the dispatch.
    if (!eaten && !text.isEmpty()) {
        // Goes by UTF-16 units: a character beyond 0xFFFF arrives as two messages, the high
        // surrogate first.
        for (const QChar c : text) {
            // The handler of one character may close the window; the remaining ones then have no
            // receiver.
            if (m_bDetached || !HandleTable::IsValid(h))
                break;
            MSG cm;
            cm.hwnd = h;
            cm.message = (alt && !ctrl) ? WM_SYSCHAR : WM_CHAR;
            cm.wParam = c.unicode();
            cm.lParam = lp;
            if (PreTranslate(cm))
                continue;
            CWnd* p = CWnd::FromHandlePermanent(cm.hwnd);
            if (!p)
                continue;
            bool charDefaulted = false;
            DispatchFrame::Run(p, cm, ke, pWatched, false, &charDefaulted);
            if (charDefaulted)
                kept += c;
        }
    }

    if (eaten || m_bDetached || !HandleTable::IsValid(h)) {
        ke->accept();
        return true;
    }
    // What the Qt widget gets: the key when its message went to the default, with only the
    // characters whose WM_CHAR did too.
    // While the widget has the key, a parent that Qt offers it to refuses it.
    g_keyInFlight.set(ke, pWatched);
    // If nothing was taken, the original event goes to the widget. If WM_KEYDOWN went to the
    // default but the WM_CHAR of an "a" was handled, the widget gets a copy with the key and an
    // empty text.
    if (keyDefaulted && (text.isEmpty() || kept == text)) {
        ke->setAccepted(true);
        Deliver(pWatched, ke);
    } else if (keyDefaulted || !kept.isEmpty()) {
        // Key_unknown hides a key whose message was handled, while the characters left over can
        // still be typed.
        QKeyEvent copy(ke->type(), keyDefaulted ? ke->key() : int(Qt::Key_unknown), ke->modifiers(),
                       ke->nativeScanCode(), ke->nativeVirtualKey(), ke->nativeModifiers(), kept,
                       ke->isAutoRepeat(), ke->count());
        Deliver(pWatched, &copy);
        ke->setAccepted(copy.isAccepted());
    } else {
        ke->accept();
    }
    // Not taken: Qt offers the key to the parents next, and ours refuse it.
    if (ke->isAccepted())
        g_keyInFlight = KeyInFlight();
    return true;
}

// Text committed by an input method has no key presses behind it, so each unit is offered as
// WM_CHAR with a repeat count of 1 and no scan code. The widget then gets what was left to the
// default.
bool MessageTranslator::OnInputMethod(QWidget* pWatched, QInputMethodEvent* ime)
{
    const QString commit = ime->commitString();
    if (commit.isEmpty())
        return false; // composition only: the widget shows it
    const HWND h = m_pWnd->m_hWnd;
    QString kept;
    for (const QChar c : commit) {
        if (m_bDetached || !HandleTable::IsValid(h))
            break;
        MSG cm;
        cm.hwnd = h;
        cm.message = WM_CHAR;
        cm.wParam = c.unicode();
        cm.lParam = 1;
        if (PreTranslate(cm))
            continue;
        CWnd* p = CWnd::FromHandlePermanent(cm.hwnd);
        if (!p)
            continue;
        bool defaulted = false;
        DispatchFrame::Run(p, cm, ime, pWatched, false, &defaulted);
        if (defaulted)
            kept += c;
    }
    if (m_bDetached || !HandleTable::IsValid(h)) {
        ime->accept();
        return true;
    }
    if (kept == commit)
        return false; // the widget takes the event as it came
    // The copy keeps the composition and the range to be replaced and changes just the committed
    // text. It is delivered even when no character is left, so the widget's composition is still
    // brought up to date.
    QInputMethodEvent copy(ime->preeditString(), ime->attributes());
    copy.setCommitString(kept, ime->replacementStart(), ime->replacementLength());
    Deliver(pWatched, &copy);
    ime->accept();
    return true;
}

// A window that paints its own surface has no text widget to answer the input method. The answers
// given here enable input, place the input method's window at the cursor rectangle and report no
// surrounding text.
bool MessageTranslator::OnInputMethodQuery(QWidget* pWatched, QEvent* pEvent)
{
    if (pWatched != m_pClient || m_pWnd->GetPaintMode() != CWnd::PaintMode::Surface)
        return false;
    auto* q = static_cast<QInputMethodQueryEvent*>(pEvent);
    const CRect r = m_pWnd->GetInputMethodCursorRect();
    const QRect cursor(r.left, r.top, r.Width(), r.Height());
    const Qt::InputMethodQueries queries = q->queries();
    // One event can ask several questions, one per bit; each set bit is taken in turn, and those
    // without a case get no answer.
    for (int bit = 0; bit < 32; ++bit) {
        const auto query = Qt::InputMethodQuery(1u << bit);
        if (!(queries & query))
            continue;
        switch (query) {
        case Qt::ImEnabled: q->setValue(query, true); break;
        case Qt::ImCursorRectangle: q->setValue(query, cursor); break;
        case Qt::ImAnchorRectangle: q->setValue(query, cursor); break;
        case Qt::ImHints: q->setValue(query, int(Qt::ImhNone)); break;
        case Qt::ImFont: q->setValue(query, pWatched->font()); break;
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition: q->setValue(query, 0); break;
        case Qt::ImSurroundingText:
        case Qt::ImCurrentSelection:
        case Qt::ImTextBeforeCursor:
        case Qt::ImTextAfterCursor: q->setValue(query, QString()); break;
        default: break;
        }
    }
    q->accept();
    return true;
}

// hasFocus pairs the messages: a window gets WM_KILLFOCUS after a WM_SETFOCUS and not twice in a
// row. The flag changes before the message is sent, so a handler that moves the focus finds it up
// to date. The events themselves go on to Qt.
bool MessageTranslator::OnFocus(QWidget*, QEvent* pEvent)
{
    CWnd::Data& d = *m_pWnd->m_d;
    const HWND self = m_pWnd->m_hWnd;
    if (pEvent->type() == QEvent::FocusIn) {
        if (!d.hasFocus) {
            d.hasFocus = true;
            const HWND prev = g_lastFocus;
            g_lastFocus = self;
            m_pWnd->SendMessage(WM_SETFOCUS, prev.toParam());
        }
        return false;
    }
    const HWND next = HandleTable::FindAncestor(QApplication::focusWidget());
    if (next == self)
        return false; // the focus moved inside this window's own widgets
    if (d.hasFocus) {
        d.hasFocus = false;
        m_pWnd->SendMessage(WM_KILLFOCUS, next.toParam());
    }
    return false;
}

bool MessageTranslator::OnContextMenu(QWidget*, QEvent* pEvent)
{
    auto* ce = static_cast<QContextMenuEvent*>(pEvent);
    ce->accept();
    if (ce->reason() == QContextMenuEvent::Mouse)
        return true; // WM_CONTEXTMENU follows the right button's release instead
    MSG msg;
    msg.hwnd = m_pWnd->m_hWnd;
    msg.message = WM_CONTEXTMENU;
    msg.wParam = msg.hwnd.toParam();
    // A position of -1, -1 is the Windows sign that the menu was not asked for with the mouse.
    msg.lParam = LPARAM(DWORD(0xFFFFFFFF));
    DispatchFrame::Run(m_pWnd, msg);
    return true;
}

// ---- timers and mouse tracking ------------------------------------------------------------------------

UINT_PTR MessageTranslator::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    if (m_bDetached)
        return 0;
    // Setting an id again replaces its timer. The old Qt timer has to be stopped, or it would go
    // on firing without an entry.
    if (const auto it = m_timers.find(nIDEvent); it != m_timers.end())
        killTimer(it->second.qtTimerId);
    // Windows raises shorter periods to 10 ms.
    const int id = startTimer(int(std::max<UINT>(nElapse, 10)));
    if (!id)
        return 0;
    m_timers[nIDEvent] = Timer{id, lpfnTimer};
    // 0 would read as failure, so a timer with id 0 is reported as 1; it is still stored, and its
    // WM_TIMER sent, under 0.
    return nIDEvent ? nIDEvent : 1;
}

BOOL MessageTranslator::KillTimer(UINT_PTR nIDEvent)
{
    const auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end())
        return FALSE;
    killTimer(it->second.qtTimerId);
    m_timers.erase(it);
    return TRUE;
}

// Requests add up: asking for hover leaves an earlier leave request in force, and a cancel takes
// back the named kinds alone.
BOOL MessageTranslator::TrackMouse(DWORD dwFlags, DWORD dwHoverTime)
{
    const DWORD kinds = dwFlags & (TME_HOVER | TME_LEAVE);
    if (dwFlags & TME_CANCEL) {
        m_trackFlags &= ~kinds;
        if ((kinds & TME_HOVER) && m_hoverTimerId) {
            killTimer(m_hoverTimerId);
            m_hoverTimerId = 0;
        }
        return TRUE;
    }
    m_trackFlags |= kinds;
    if (kinds & TME_HOVER) {
        // A hover time of 0 is raised to 1 ms.
        m_hoverTime = dwHoverTime == HOVER_DEFAULT ? 400 : std::max<DWORD>(dwHoverTime, 1);
        if (m_hoverTimerId)
            killTimer(m_hoverTimerId);
        m_hoverTimerId = startTimer(int(m_hoverTime));
    }
    return TRUE;
}

// A Qt timer repeats, but hovering is reported once, so the timer is stopped first. The request is
// cleared before the message goes out, which lets the handler ask for the next hover.
void MessageTranslator::OnHoverTimer()
{
    killTimer(m_hoverTimerId);
    m_hoverTimerId = 0;
    if (!(m_trackFlags & TME_HOVER) || !m_pWnd)
        return;
    m_trackFlags &= ~TME_HOVER;
    POINT pt = LastCursorPos();
    m_pWnd->ScreenToClient(&pt);
    m_pWnd->SendMessage(WM_MOUSEHOVER, keyStateMouseFlags(), MAKELPARAM(pt.x, pt.y));
}

void MessageTranslator::timerEvent(QTimerEvent* pEvent)
{
    if (m_bDetached || !m_pWnd)
        return;
    // Keeps this object alive if a handler destroys the window from within the timer event.
    BusyScope busy(this, m_pWidget.data());
    if (pEvent->timerId() == m_hoverTimerId) {
        OnHoverTimer();
        return;
    }
    for (const auto& [id, t] : m_timers) {
        if (t.qtTimerId != pEvent->timerId())
            continue;
        // Copied out of the entry before any handler runs, because a handler may stop or replace
        // the timer and so change m_timers. For the same reason each path returns rather than
        // going on with the loop.
        const UINT_PTR nIDEvent = id;
        const TIMERPROC proc = t.proc;
        MSG msg;
        msg.hwnd = m_pWnd->m_hWnd;
        msg.message = WM_TIMER;
        msg.wParam = nIDEvent;
        msg.lParam = LPARAM(reinterpret_cast<std::uintptr_t>(proc));
        if (PreTranslate(msg))
            return;
        // A callback takes the place of the window's own handling; both are reached after the
        // pre-translate hook has let the message pass.
        if (proc) {
            proc(msg.hwnd, WM_TIMER, nIDEvent, GetTickCount());
            return;
        }
        if (CWnd* p = CWnd::FromHandlePermanent(msg.hwnd))
            DispatchFrame::Run(p, msg);
        return;
    }
}
