/*
 * Offers the Win32 window functions as free functions that take handles. Most of them look up the
 * CWnd behind the handle, forward to its method of the same name and turn a returned window back
 * into a handle; a handle with no window gives 0, FALSE or a null handle. Sending, posting and
 * sleeping go through SentMessageQueue so that worker threads and the UI thread can serve each
 * other. Cursor position and mouse capture are kept by MessageTranslator, and key state by
 * KeyState.
 */
#include "framework/wnd/WinApi.h"

#include "framework/wnd/CWnd.h"
#include "framework/wnd/HandleTable.h"
#include "framework/wnd/KeyState.h"
#include "framework/wnd/MessageRegistry.h"
#include "framework/wnd/MessageTranslator.h"
#include "framework/wnd/SentMessageQueue.h"
#include "framework/wnd/WindowClassRegistry.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

// A direct call on the UI thread; from another thread the call is queued and blocks until the UI
// thread has run it. Window procedures therefore run on the UI thread whichever thread sends.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!SentMessageQueue::IsUiThread())
        return SentMessageQueue::Instance().Send(hWnd, message, wParam, lParam);
    CWnd* p = CWnd::FromHandle(hWnd);
    return p ? p->SendMessage(message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SentMessageQueue::Instance().Post(hWnd, message, wParam, lParam);
}

// Asks the handle table directly and does not need a CWnd for the answer.
BOOL IsWindow(HWND hWnd) { return hWnd && HandleTable::IsValid(hWnd); }

BOOL IsWindowVisible(HWND hWnd)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    return p && p->IsWindowVisible();
}

BOOL IsWindowEnabled(HWND hWnd)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    return p && p->IsWindowEnabled();
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    return p ? p->EnableWindow(bEnable) : FALSE;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    return p ? p->ShowWindow(nCmdShow) : FALSE;
}

HWND GetParent(HWND hWnd)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    CWnd* parent = p ? p->GetParent() : nullptr;
    return parent ? parent->m_hWnd : HWND();
}

HWND GetDlgItem(HWND hDlg, int nID)
{
    CWnd* p = CWnd::FromHandle(hDlg);
    CWnd* item = p ? p->GetDlgItem(nID) : nullptr;
    return item ? item->m_hWnd : HWND();
}

int GetDlgCtrlID(HWND hWnd)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    return p ? p->GetDlgCtrlID() : 0;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    if (!p)
        return FALSE;
    p->InvalidateRect(lpRect, bErase);
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    if (!p)
        return FALSE;
    p->UpdateWindow();
    return TRUE;
}

BOOL DestroyWindow(HWND hWnd)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    return p ? p->DestroyWindow() : FALSE;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    if (!p)
        return FALSE;
    const CWnd* after = nullptr;
    // The special handles are not real windows, so they are compared before the lookup and
    // replaced by the matching CWnd constants. HWND_TOP is the null handle in Win32, which is also
    // what callers pass when they only move or size a window; with SWP_NOZORDER it therefore
    // becomes a null pointer.
    if (hWndInsertAfter == HWND_TOP)
        after = (uFlags & SWP_NOZORDER) ? nullptr : &CWnd::wndTop;
    else if (hWndInsertAfter == HWND_BOTTOM)
        after = &CWnd::wndBottom;
    else if (hWndInsertAfter == HWND_TOPMOST)
        after = &CWnd::wndTopMost;
    else if (hWndInsertAfter == HWND_NOTOPMOST)
        after = &CWnd::wndNoTopMost;
    else
        after = CWnd::FromHandle(hWndInsertAfter);
    return p->SetWindowPos(after, x, y, cx, cy, uFlags);
}

HWND FindWindow(LPCTSTR lpClassName, LPCTSTR lpWindowName)
{
    CWnd* p = CWnd::FindWindow(lpClassName, lpWindowName);
    return p ? p->m_hWnd : HWND();
}

int GetClassName(HWND hWnd, LPTSTR lpClassName, int nMaxCount)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    if (!p || !lpClassName || nMaxCount <= 0)
        return 0;
    const QString name = p->GetClassName();
    // Keeps one place for the terminating zero. The name "Button" with nMaxCount 4 gives n = 3, so
    // "But" and a zero are written and 3 is returned; nMaxCount 1 gives an empty string and 0.
    // QString::size() counts UTF-16 units, the same units the copy uses.
    const int n = std::min<int>(int(name.size()), nMaxCount - 1);
    std::memcpy(lpClassName, name.utf16(), size_t(n) * sizeof(char16_t));
    lpClassName[n] = 0;
    return n;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    return p ? p->SetForegroundWindow() : FALSE;
}

HWND GetForegroundWindow()
{
    CWnd* p = CWnd::GetForegroundWindow();
    return p ? p->m_hWnd : HWND();
}

HWND GetActiveWindow()
{
    CWnd* p = CWnd::GetActiveWindow();
    return p ? p->m_hWnd : HWND();
}

UINT RegisterWindowMessage(const QString& name) { return MessageRegistry::Register(name); }

UINT RegisterWindowMessage(LPCTSTR lpString)
{
    return lpString ? MessageRegistry::Register(QString::fromUtf16(lpString)) : 0;
}

SHORT GetKeyState(int nVirtKey) { return KeyState::Get(UINT(nVirtKey)); }

SHORT GetAsyncKeyState(int vKey) { return KeyState::GetAsync(UINT(vKey)); }

// Reads the position MessageTranslator has stored and does not ask QCursor, so the answer matches
// the input handled so far.
BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    *lpPoint = MessageTranslator::LastCursorPos();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    QCursor::setPos(x, y);
    // Stored at once so that a GetCursorPos right after this call returns the new point without
    // waiting for a mouse event.
    MessageTranslator::SetLastCursorPos(POINT{x, y});
    return TRUE;
}

HWND SetCapture(HWND hWnd) { return MessageTranslator::SetCapture(hWnd); }

BOOL ReleaseCapture()
{
    // Capture is released by setting it to the null handle. The result is TRUE even when no window
    // held it.
    MessageTranslator::SetCapture(HWND());
    return TRUE;
}

HWND GetCapture() { return MessageTranslator::Capture(); }

HWND SetFocus(HWND hWnd)
{
    CWnd* p = CWnd::FromHandle(hWnd);
    if (!p)
        return HWND();
    // Returns the window that had the focus before, or a null handle if there was none.
    CWnd* old = p->SetFocus();
    return old ? old->m_hWnd : HWND();
}

HWND GetFocus()
{
    CWnd* p = CWnd::GetFocus();
    return p ? p->m_hWnd : HWND();
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack)
{
    if (!lpEventTrack)
        return FALSE;
    CWnd* p = CWnd::FromHandlePermanent(lpEventTrack->hwndTrack);
    if (!p || !p->m_hWnd)
        return FALSE;
    return p->TrackMouseEvent(lpEventTrack->dwFlags, lpEventTrack->dwHoverTime);
}

// Returns 0 when the handle has no permanent CWnd; no timer is started then.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc)
{
    CWnd* p = CWnd::FromHandlePermanent(hWnd);
    return p ? p->SetTimer(nIDEvent, uElapse, lpTimerFunc) : 0;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    CWnd* p = CWnd::FromHandlePermanent(hWnd);
    return p ? p->KillTimer(uIDEvent) : FALSE;
}

DWORD GetTickCount()
{
    // The clock starts at the first call, whichever thread makes it, and call_once keeps two
    // threads from starting it twice. Values are useful as differences, not as time since system
    // start. They wrap after 2^32 ms, about 49.7 days, and unsigned subtraction still gives the
    // right span across one wrap.
    static std::once_flag once;
    static QElapsedTimer timer;
    std::call_once(once, [] { timer.start(); });
    return DWORD(timer.elapsed());
}

DWORD GetMessageTime() { return CWnd::GetCurrentMessage()->time; }

DWORD GetMessagePos()
{
    const POINT pt = CWnd::GetCurrentMessage()->pt;
    // Packs x into the low word and y into the high word: (300, 200) gives 200 * 65536 + 300 =
    // 13107500. A negative coordinate, as on a screen left of the main one, keeps its low 16 bits,
    // so -5 becomes 65531 and the reader must take the word as signed.
    return MAKELONG(WORD(pt.x), WORD(pt.y));
}

void Sleep(DWORD dwMilliseconds)
{
    if (SentMessageQueue::IsUiThread()) {
        // The condition is never true, so the timeout ends the wait. Messages sent by workers run
        // meanwhile, which means handlers can change window state during a Sleep on the UI thread.
        // A value of 0 runs the queue once or more and returns; 0xFFFFFFFF becomes -1, which means
        // no limit.
        SentMessageQueue::Instance().WaitFor([] { return false; }, int(dwMilliseconds));
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
