#pragma once
// The one place where Qt events become window messages. One translator watches the widget
// and the client widget of one CWnd (as an event filter) and turns:
//   mouse presses, releases, double clicks and moves into WM_SETCURSOR (with HTCLIENT and the
//     mouse message, unless the mouse is captured) and then WM_*BUTTON*/WM_MOUSEMOVE with the
//     MK_* flags and client coordinates; a double click is WM_*BUTTONDBLCLK only for a class
//     with CS_DBLCLKS, otherwise a second button-down (Windows' order: down, up, double
//     click, up); a click into an inactive top-level window is preceded by WM_MOUSEACTIVATE;
//   the wheel into WM_MOUSEWHEEL / WM_MOUSEHWHEEL (120 per notch, screen coordinates);
//   key presses into WM_KEYDOWN / WM_SYSKEYDOWN with virtual-key codes and the repeat,
//     scan-code, extended, Alt and previous-state bits, followed by WM_CHAR / WM_SYSCHAR for
//     a character; releases into WM_KEYUP / WM_SYSKEYUP;
//   committed input-method text into one WM_CHAR per UTF-16 unit;
//   focus, show, resize, move, activation and close into their messages; paint events into
//     the surface logic of CWnd.
// It keeps the key-state table in step, sends mouse input to the capture window while one is
// set, runs PreTranslateMessage for input messages, and runs the window's timers.
//
// When a handler asks for the default processing (Default), the Qt event goes on to the
// widget, so a Qt control keeps working under a CWnd that does not handle the message.
#include "framework/core/CPoint.h"
#include "framework/wnd/WndStructs.h"

#include <QObject>
#include <QPointer>

#include <unordered_map>

class CWnd;
class QEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;

class MessageTranslator : public QObject {
public:
    explicit MessageTranslator(CWnd* pWnd);
    ~MessageTranslator() override;

    void Attach(QWidget* pWidget, QWidget* pClient);
    // Stops watching, ends the timers and deletes the translator (later when it is busy).
    void Detach();
    // The widget is being deleted: forget it without touching it.
    void WidgetGone();

    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    BOOL TrackMouse(DWORD dwFlags, DWORD dwHoverTime);
    DWORD TrackedFlags() const { return m_trackFlags; }

    // ---- state shared by all windows (UI thread) ----------------------------------------------
    static HWND Capture();
    // Sets or clears the capture window (WM_CAPTURECHANGED goes to the window losing it).
    static HWND SetCapture(HWND hWnd);
    // Hands a Qt event to a widget past the translators (the default processing).
    static bool Deliver(QWidget* pWidget, QEvent* pEvent);
    // True while an event of the widget or one of its descendants is being translated.
    static bool IsBusy(const QWidget* pWidget);
    // Deletes a widget whose events are being translated once none of them is any more (a
    // modal loop run from one of its handlers must not delete it under the handler).
    static void DeleteWhenIdle(QWidget* pWidget);
    // The screen position of the last mouse event (GetCursorPos).
    static POINT LastCursorPos();
    static void SetLastCursorPos(POINT pt);
    // The function input messages pass before they are dispatched; the default walks
    // PreTranslateMessage from the message's window up to its top-level window. The
    // application object replaces it with its own. Returns the previous one.
    using PreTranslateHook = BOOL (*)(MSG* pMsg);
    static PreTranslateHook SetPreTranslateHook(PreTranslateHook hook);
    // Builds the MSG of an input message (time, cursor position) and runs the hook.
    static BOOL PreTranslate(MSG& msg);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    struct Timer {
        int qtTimerId = 0;
        TIMERPROC proc = nullptr;
    };

    bool OnMouse(QWidget* pWatched, QMouseEvent* pEvent);
    bool OnWheel(QWidget* pWatched, QWheelEvent* pEvent);
    bool OnKey(QWidget* pWatched, QKeyEvent* pEvent);
    bool OnInputMethod(QWidget* pWatched, QInputMethodEvent* pEvent);
    bool OnFocus(QWidget* pWatched, QEvent* pEvent);
    bool OnContextMenu(QWidget* pWatched, QEvent* pEvent);
    bool OnInputMethodQuery(QWidget* pWatched, QEvent* pEvent);
    void OnHoverTimer();
    // Sends one mouse message (WM_SETCURSOR first, when not captured) to pTarget; pOrigin is
    // the Qt event in pTarget's client coordinates. Returns whether the default ran.
    void DispatchMouse(CWnd* pTarget, UINT message, WPARAM wParam, CPoint client, QWidget* pOriginWidget,
                       QEvent* pOrigin, bool bCaptured);

    CWnd* m_pWnd;
    QPointer<QWidget> m_pWidget;
    QPointer<QWidget> m_pClient;
    std::unordered_map<UINT_PTR, Timer> m_timers;
    int m_nBusy = 0;
    bool m_bDetached = false;
    bool m_bDeleteWhenIdle = false;
    friend struct BusyScope;
    DWORD m_trackFlags = 0;
    DWORD m_hoverTime = 400;
    int m_hoverTimerId = 0;
};
