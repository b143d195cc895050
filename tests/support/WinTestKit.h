#pragma once
// Drives windows of the window layer from tests, offscreen, with the event sequences Windows
// produces: a click is a press and a release, a double click is press, release, double
// click, release; Chinese text arrives as input-method commits. Reads texts back and grabs
// windows to PNG files under build/test-output/<area>/.
//
// Header-only: include it in a test file of any test program.
#include "framework/wnd/CWnd.h"
#include "framework/wnd/VirtualKeys.h"
#include "framework/wnd/WinMessages.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>
#include <QWidget>

#include <functional>

namespace velmet::test::win {

// The widget that takes a window's mouse input.
inline QWidget* clientOf(CWnd* pWnd) { return pWnd ? pWnd->GetClientWidget() : nullptr; }

// The deepest widget at a client point that still belongs to pWnd's widget tree.
inline QWidget* widgetAt(CWnd* pWnd, QPoint pt)
{
    QWidget* c = clientOf(pWnd);
    if (!c)
        return nullptr;
    QWidget* child = c->childAt(pt);
    return child ? child : c;
}

inline void sendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent e(type, QPointF(local), QPointF(local), global, button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// Press and release at a client point of the window (the window itself receives them).
inline void press(CWnd* pWnd, QPoint pt, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
{
    sendMouse(clientOf(pWnd), QEvent::MouseButtonPress, pt, b, b, m);
}
inline void release(CWnd* pWnd, QPoint pt, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
{
    sendMouse(clientOf(pWnd), QEvent::MouseButtonRelease, pt, b, Qt::NoButton, m);
}
inline void move(CWnd* pWnd, QPoint pt, Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers m = {})
{
    sendMouse(clientOf(pWnd), QEvent::MouseMove, pt, Qt::NoButton, held, m);
}
inline void click(CWnd* pWnd, QPoint pt, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
{
    press(pWnd, pt, b, m);
    release(pWnd, pt, b, m);
}
// Windows' order: down, up, double click, up.
inline void doubleClick(CWnd* pWnd, QPoint pt, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
{
    QWidget* c = clientOf(pWnd);
    sendMouse(c, QEvent::MouseButtonPress, pt, b, b, m);
    sendMouse(c, QEvent::MouseButtonRelease, pt, b, Qt::NoButton, m);
    sendMouse(c, QEvent::MouseButtonDblClick, pt, b, b, m);
    sendMouse(c, QEvent::MouseButtonRelease, pt, b, Qt::NoButton, m);
}
// notches of 120 (positive: away from the user).
inline void wheel(CWnd* pWnd, QPoint pt, int notches, Qt::KeyboardModifiers m = {})
{
    QWidget* c = clientOf(pWnd);
    const QPointF global = c->mapToGlobal(QPointF(pt));
    QWheelEvent e(QPointF(pt), global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, m, Qt::NoScrollPhase, false);
    QApplication::sendEvent(c, &e);
}

// A control of a dialog or frame by id, and clicks on its middle.
inline CWnd* item(CWnd* pParent, int nID) { return pParent ? pParent->GetDlgItem(nID) : nullptr; }
inline void clickItem(CWnd* pParent, int nID)
{
    CWnd* p = item(pParent, nID);
    if (!p)
        return;
    CRect rc;
    p->GetClientRect(&rc);
    click(p, QPoint(rc.Width() / 2, rc.Height() / 2));
}

// Keys go to the focus widget when it is inside the window, otherwise to the window itself.
inline QWidget* keyTarget(CWnd* pWnd)
{
    QWidget* c = clientOf(pWnd);
    QWidget* f = QApplication::focusWidget();
    return (f && c && (f == c || c->isAncestorOf(f))) ? f : c;
}

inline Qt::KeyboardModifiers keypadOr(Qt::KeyboardModifiers m, bool keypad)
{
    return keypad ? (m | Qt::KeypadModifier) : m;
}

// One key by virtual-key code; text is what the keyboard types with it ("" for none).
inline void keyDown(CWnd* pWnd, UINT vk, Qt::KeyboardModifiers m = {}, const QString& text = {}, bool autoRepeat = false)
{
    bool keypad = false;
    const int key = VirtualKeys::ToQtKey(vk, &keypad);
    QKeyEvent e(QEvent::KeyPress, key, keypadOr(m, keypad), text, autoRepeat);
    QApplication::sendEvent(keyTarget(pWnd), &e);
}
inline void keyUp(CWnd* pWnd, UINT vk, Qt::KeyboardModifiers m = {})
{
    bool keypad = false;
    const int key = VirtualKeys::ToQtKey(vk, &keypad);
    QKeyEvent e(QEvent::KeyRelease, key, keypadOr(m, keypad), QString());
    QApplication::sendEvent(keyTarget(pWnd), &e);
}
inline void pressKey(CWnd* pWnd, UINT vk, Qt::KeyboardModifiers m = {}, const QString& text = {})
{
    keyDown(pWnd, vk, m, text);
    keyUp(pWnd, vk, m);
}
// Types printable ASCII as key presses (letters, digits, space).
inline void typeKeys(CWnd* pWnd, const QString& text)
{
    for (const QChar c : text) {
        const QChar up = c.toUpper();
        UINT vk = 0;
        if (up >= u'A' && up <= u'Z')
            vk = up.unicode();
        else if (c >= u'0' && c <= u'9')
            vk = c.unicode();
        else if (c == u' ')
            vk = VK_SPACE;
        const Qt::KeyboardModifiers m = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        pressKey(pWnd, vk, m, QString(c));
    }
}
// Text as an input method commits it (Chinese, or anything else).
inline void commitText(CWnd* pWnd, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(keyTarget(pWnd), &e);
}
inline void preeditText(CWnd* pWnd, const QString& text)
{
    QInputMethodEvent e(text, {});
    QApplication::sendEvent(keyTarget(pWnd), &e);
}

inline CString text(CWnd* pWnd) { return pWnd ? pWnd->GetWindowText() : CString(); }
inline CString text(CWnd* pParent, int nID) { return text(item(pParent, nID)); }

// Runs events until done() holds or timeoutMs passed; returns done().
inline bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
// Lets pending paints and posted messages run.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window as shown (its surface after any pending OnPaint), saved to
// build/test-output/<area>/<name>.png; returns the path.
inline QString grabPng(CWnd* pWnd, const QString& area, const QString& name)
{
    const QPixmap pm = pWnd->GetWidget()->grab();
    const QString path = velmet::test::outputDir(area) + QLatin1Char('/') + name + QStringLiteral(".png");
    pm.save(path);
    return path;
}

} // namespace velmet::test::win
