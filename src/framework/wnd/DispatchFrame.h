#pragma once
// One message being handled on this thread. Frames nest (a handler that sends a message
// opens another); the innermost is the "current message" that Default() and
// GetCurrentMessage() see.
//
// A message made from a Qt event carries that event as its origin. When the handler asks for
// the default processing of that message, the event is handed to the Qt widget: at once
// (mouse, paint, context menu) or, for keys and input-method text, only recorded, because the
// translator hands Qt one event for a WM_KEYDOWN and the WM_CHAR that follows it.
#include "framework/wnd/WndStructs.h"

class CWnd;
class QEvent;
class QWidget;

class DispatchFrame {
public:
    DispatchFrame(CWnd* pWnd, const MSG& msg, QEvent* pOrigin = nullptr, QWidget* pOriginWidget = nullptr,
                  bool bDeliverNow = true);
    ~DispatchFrame();
    DispatchFrame(const DispatchFrame&) = delete;
    DispatchFrame& operator=(const DispatchFrame&) = delete;

    static DispatchFrame* Current();

    // Runs the message through pWnd's WindowProc inside a frame (UI thread).
    static LRESULT Run(CWnd* pWnd, const MSG& msg, QEvent* pOrigin = nullptr, QWidget* pOriginWidget = nullptr,
                       bool bDeliverNow = true, bool* pDefaulted = nullptr);

    CWnd* m_pWnd;
    MSG m_msg;
    QEvent* m_pOrigin;
    QWidget* m_pOriginWidget;
    bool m_bDeliverNow;
    bool m_bDefaulted = false; // DefWindowProc ran for the message
    bool m_bDelivered = false; // the origin event went to the Qt widget

private:
    DispatchFrame* m_pPrev;
};
