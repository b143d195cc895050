/*
 * Keeps a stack of the messages being handled, one per thread, linked through m_pPrev. Run builds
 * a frame around WindowProc, and code called from there reaches it through Current. The destructor
 * brings back the outer frame, so frames must end innermost first.
 */
#include "framework/wnd/DispatchFrame.h"

#include "framework/wnd/CWnd.h"

namespace {
thread_local DispatchFrame* t_current = nullptr;
}

DispatchFrame::DispatchFrame(CWnd* pWnd, const MSG& msg, QEvent* pOrigin, QWidget* pOriginWidget, bool bDeliverNow)
    : m_pWnd(pWnd), m_msg(msg), m_pOrigin(pOrigin), m_pOriginWidget(pOriginWidget), m_bDeliverNow(bDeliverNow),
      m_pPrev(t_current)
{
    t_current = this;
}

DispatchFrame::~DispatchFrame() { t_current = m_pPrev; }

DispatchFrame* DispatchFrame::Current() { return t_current; }

LRESULT DispatchFrame::Run(CWnd* pWnd, const MSG& msg, QEvent* pOrigin, QWidget* pOriginWidget, bool bDeliverNow,
                           bool* pDefaulted)
{
    DispatchFrame frame(pWnd, msg, pOrigin, pOriginWidget, bDeliverNow);
    const LRESULT result = pWnd->WindowProc(msg.message, msg.wParam, msg.lParam);
    if (pDefaulted)
        *pDefaulted = frame.m_bDefaulted;
    return result;
}
