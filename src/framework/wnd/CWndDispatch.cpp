// CWnd: sending and posting, the message dispatch, the default window procedure, commands, notifications and reflection.
#include "framework/wnd/CWnd.h"

#include "framework/cursor/CursorApi.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/font/GdiFont.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/CWndData.h"
#include "framework/wnd/DispatchFrame.h"
#include "framework/wnd/HandleTable.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/MessageTranslator.h"
#include "framework/wnd/SentMessageQueue.h"
#include "framework/wnd/WinApi.h"

#include <QContextMenuEvent>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The CScrollBar a scroll message names, when the sending window is one (the control layer
// derives CScrollBar from CWnd alone, so the object starts with its CWnd part).
CScrollBar* asScrollBar(CWnd* pWnd)
{
    // Compares class names up the runtime chain, so a class derived from CScrollBar also matches.
    // A null pWnd skips the loop and gives nullptr.
    for (const CRuntimeClass* rc = pWnd ? pWnd->GetRuntimeClass() : nullptr; rc; rc = rc->m_pBaseClass)
        if (std::strcmp(rc->m_lpszClassName, "CScrollBar") == 0)
            return reinterpret_cast<CScrollBar*>(pWnd);
    return nullptr;
}

// Both halves are read as signed words, so a point left of or above the origin stays negative: a
// low word of 0xFFFF gives x = -1.
CPoint pointOf(LPARAM l) { return CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)); }

} // namespace

// ---- dispatch --------------------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Off the UI thread only the handle and the parameters are handed over; the dispatch below is
    // entered directly on the UI thread alone.
    if (!SentMessageQueue::IsUiThread())
        return SentMessageQueue::Instance().Send(m_hWnd, message, wParam, lParam);
    // A CWnd with no window answers 0 without running a handler.
    if (!m_hWnd)
        return 0;
    MSG msg;
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // Going through a frame, not straight to WindowProc, gives GetCurrentMessage, and with it
    // Default and ReflectLastMsg, a message to read back.
    return DispatchFrame::Run(this, msg);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SentMessageQueue::Instance().Post(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    assertUiThread();
    QWidget* w = GetWidget();
    if (!w)
        return;
    // The handles are collected before the first send, because a handler may create or destroy
    // children while the loop runs.
    std::vector<HWND> children;
    HandleTable::ChildWindows(w, children);
    for (const HWND h : children) {
        CWnd* p = FromHandle(h);
        if (!p)
            continue;
        p->SendMessage(message, wParam, lParam);
        // The handler just run may have destroyed the child, so p is not used again: the handle is
        // tested and looked up anew. Each child gets the message before its own descendants do.
        if (bDeep && IsWindow(h))
            if (CWnd* again = FromHandle(h))
                again->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

// FALSE lets WalkPreTranslateTree go on to the parent.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to the target window, then to each parent in turn, until one returns TRUE.
// hWndStop gets its turn before the walk ends there; if it is not on the path, the walk ends at
// the window without a parent.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND h = pMsg->hwnd; h;) {
        // Just windows with a permanent object are asked. The step to the parent below uses
        // FromHandle, so a window without one does not break the chain.
        CWnd* p = FromHandlePermanent(h);
        if (p && p->PreTranslateMessage(pMsg))
            return TRUE;
        if (h == hWndStop)
            break;
        CWnd* pw = FromHandle(h);
        CWnd* pParent = pw ? pw->GetParent() : nullptr;
        h = pParent ? pParent->m_hWnd : HWND();
    }
    return FALSE;
}

const MSG* CWnd::GetCurrentMessage()
{
    // Outside a dispatch callers get this zeroed message, so the result can be dereferenced
    // without a null test. In a dispatch the pointer leads into the current frame and must not be
    // kept beyond it.
    static thread_local MSG empty;
    DispatchFrame* f = DispatchFrame::Current();
    return f ? &f->m_msg : &empty;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // FALSE means nobody took the message. When OnWndMsg returns TRUE, DefWindowProc is not called
    // from here, so a handler that wants the default action has to ask for it through Default.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    // Commands and notifications are told apart by control ID and code, not by message number
    // alone, so they go through OnCommand and OnNotify instead of the map search below. A handled
    // command answers 1.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // Only a notification that names its sending window is routed.
        if (!pNMHDR || !pNMHDR->hwndFrom || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        if (pResult)
            *pResult = lResult;
        return TRUE;
    }

    // The WM_CTLCOLOR* family shares one entry.
    const UINT key = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? WM_CTLCOLOR : message;
    // The search runs from the most derived map to the base maps. An entry that declines the
    // message does not end it; the next base map is tried.
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(pMap->lpEntries, key, 0, 0);
        if (!pEntry)
            continue;
        // An entry without a function stands for a handler listed in OnFixedMsg. It gets the real
        // message, not the shared key, because the control type of a WM_CTLCOLOR* message is
        // worked out from its number.
        if (!pEntry->pfn) {
            if (!OnFixedMsg(message, wParam, lParam, &lResult))
                continue;
        } else {
            AfxMsgCall call;
            call.message = message;
            call.wParam = wParam;
            call.lParam = lParam;
            if (!pEntry->pfn(this, call))
                continue;
            lResult = call.lResult;
        }
        if (pResult)
            *pResult = lResult;
        return TRUE;
    }
    // Reflected messages are handled through map entries alone. FALSE here tells
    // ReflectChildNotify that the control did not take it, so the parent can go on with its own
    // handling.
    if (message >= WM_REFLECT_BASE)
        return FALSE;
    // A message without a map entry still reaches its handler in the switch, and then counts as
    // handled.
    if (!OnFixedMsg(message, wParam, lParam, &lResult))
        return FALSE;
    if (pResult)
        *pResult = lResult;
    return TRUE;
}

BOOL CWnd::OnFixedMsg(UINT message, WPARAM w, LPARAM l, LRESULT* pResult)
{
    // Handlers without a return value leave this at 0, which is the answer the sender gets unless
    // the case sets TRUE itself.
    LRESULT r = 0;
    switch (message) {
    case WM_NCCREATE: r = OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(l)); break;
    case WM_CREATE: r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(l)); break;
    case WM_DESTROY: OnDestroy(); break;
    case WM_NCDESTROY: OnNcDestroy(); break;
    case WM_CLOSE: OnClose(); break;
    case WM_PAINT: OnPaint(); break;
    case WM_ERASEBKGND: r = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(w))); break;
    case WM_SIZE: OnSize(UINT(w), LOWORD(DWORD(l)), HIWORD(DWORD(l))); break;
    // Positions are signed, unlike the sizes of WM_SIZE above: x = -8 travels as 0xFFF8, which
    // LOWORD would turn into 65528.
    case WM_MOVE: OnMove(GET_X_LPARAM(l), GET_Y_LPARAM(l)); break;
    case WM_TIMER: OnTimer(UINT_PTR(w)); break;
    case WM_SETFOCUS: OnSetFocus(FromHandle(HWND::fromParam(w))); break;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(HWND::fromParam(w))); break;
    case WM_SHOWWINDOW: OnShowWindow(BOOL(w), UINT(l)); break;
    case WM_ACTIVATE: OnActivate(LOWORD(DWORD(w)), FromHandle(HWND::fromParam(UINT_PTR(l))), HIWORD(DWORD(w))); break;
    case WM_ACTIVATEAPP: OnActivateApp(BOOL(w), DWORD(l)); break;
    case WM_ENABLE: OnEnable(BOOL(w)); break;
    case WM_HSCROLL:
        // The scroll bar argument is null when the sender has no permanent object or is not a
        // CScrollBar.
        OnHScroll(LOWORD(DWORD(w)), HIWORD(DWORD(w)), asScrollBar(FromHandlePermanent(HWND::fromParam(UINT_PTR(l)))));
        break;
    case WM_VSCROLL:
        OnVScroll(LOWORD(DWORD(w)), HIWORD(DWORD(w)), asScrollBar(FromHandlePermanent(HWND::fromParam(UINT_PTR(l)))));
        break;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(HWND::fromParam(w)), pointOf(l)); break;
    case WM_COPYDATA:
        r = OnCopyData(FromHandle(HWND::fromParam(w)), reinterpret_cast<COPYDATASTRUCT*>(l));
        break;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
        // The control type is the distance from the first message of the family: WM_CTLCOLORMSGBOX
        // gives 0, WM_CTLCOLOREDIT 1, and so on to WM_CTLCOLORSTATIC with 6.
        r = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(w)),
                                                 FromHandle(HWND::fromParam(UINT_PTR(l))), message - WM_CTLCOLORMSGBOX));
        break;
    case WM_DRAWITEM: OnDrawItem(int(w), reinterpret_cast<LPDRAWITEMSTRUCT>(l)); r = TRUE; break;
    case WM_MEASUREITEM: OnMeasureItem(int(w), reinterpret_cast<LPMEASUREITEMSTRUCT>(l)); r = TRUE; break;
    case WM_MOUSEACTIVATE: r = OnMouseActivate(FromHandle(HWND::fromParam(w)), LOWORD(DWORD(l)), HIWORD(DWORD(l))); break;
    case WM_SETCURSOR: r = OnSetCursor(FromHandle(HWND::fromParam(w)), LOWORD(DWORD(l)), HIWORD(DWORD(l))); break;
    case WM_MOUSEMOVE: OnMouseMove(UINT(w), pointOf(l)); break;
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(w), pointOf(l)); break;
    case WM_LBUTTONUP: OnLButtonUp(UINT(w), pointOf(l)); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(UINT(w), pointOf(l)); break;
    case WM_RBUTTONDOWN: OnRButtonDown(UINT(w), pointOf(l)); break;
    case WM_RBUTTONUP: OnRButtonUp(UINT(w), pointOf(l)); break;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(UINT(w), pointOf(l)); break;
    case WM_MBUTTONDOWN: OnMButtonDown(UINT(w), pointOf(l)); break;
    case WM_MBUTTONUP: OnMButtonUp(UINT(w), pointOf(l)); break;
    case WM_MBUTTONDBLCLK: OnMButtonDblClk(UINT(w), pointOf(l)); break;
    case WM_MOUSEWHEEL:
        // The key state is in the low word and the signed wheel distance in the high word: 0xFF88
        // there means -120, one notch towards the user.
        r = OnMouseWheel(GET_KEYSTATE_WPARAM(w), GET_WHEEL_DELTA_WPARAM(w), pointOf(l));
        break;
    case WM_MOUSEHOVER: OnMouseHover(UINT(w), pointOf(l)); break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(HWND::fromParam(UINT_PTR(l)))); break;
    // The low word is the repeat count and the high word the flags with the scan code: 0x001E0001
    // gives a count of 1 and flags of 0x1E.
    case WM_KEYDOWN: OnKeyDown(UINT(w), LOWORD(DWORD(l)), HIWORD(DWORD(l))); break;
    case WM_KEYUP: OnKeyUp(UINT(w), LOWORD(DWORD(l)), HIWORD(DWORD(l))); break;
    case WM_CHAR: OnChar(UINT(w), LOWORD(DWORD(l)), HIWORD(DWORD(l))); break;
    case WM_SYSKEYDOWN: OnSysKeyDown(UINT(w), LOWORD(DWORD(l)), HIWORD(DWORD(l))); break;
    case WM_SYSKEYUP: OnSysKeyUp(UINT(w), LOWORD(DWORD(l)), HIWORD(DWORD(l))); break;
    case WM_SYSCHAR: OnSysChar(UINT(w), LOWORD(DWORD(l)), HIWORD(DWORD(l))); break;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(l)); break;
    case WM_SIZING: OnSizing(UINT(w), reinterpret_cast<LPRECT>(l)); r = TRUE; break;
    case WM_WINDOWPOSCHANGING: OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(l)); break;
    case WM_WINDOWPOSCHANGED: OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(l)); break;
    case WM_STYLECHANGED: OnStyleChanged(int(w), reinterpret_cast<LPSTYLESTRUCT>(l)); break;
    case WM_GETDLGCODE: r = OnGetDlgCode(); break;
    case WM_QUERYNEWPALETTE: r = OnQueryNewPalette(); break;
    case WM_PALETTECHANGED: OnPaletteChanged(FromHandle(HWND::fromParam(w))); break;
    case WM_QUERYENDSESSION: r = OnQueryEndSession(); break;
    case WM_ENDSESSION: OnEndSession(BOOL(w)); break;
    case WM_DRAWCLIPBOARD: OnDrawClipboard(); break;
    case WM_CHANGECBCHAIN: OnChangeCbChain(HWND::fromParam(w), HWND::fromParam(UINT_PTR(l))); break;
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(UINT(w), pointOf(l)); break;
    // FALSE sends an unlisted message on to DefWindowProc by way of WindowProc.
    default: return FALSE;
    }
    if (pResult)
        *pResult = r;
    return TRUE;
}

LRESULT CWnd::Default()
{
    // The parameters come from the current frame, so values a handler changed in its own arguments
    // have no effect here.
    const MSG* m = GetCurrentMessage();
    return DefWindowProc(m->message, m->wParam, m->lParam);
}

LRESULT CWnd::AnswerTextQuery(UINT message, WPARAM wParam, LPARAM lParam, const QString& text)
{
    if (message == WM_GETTEXTLENGTH)
        return text.size();
    auto* buf = reinterpret_cast<char16_t*>(lParam);
    const int cap = int(wParam);
    if (!buf || cap <= 0)
        return 0;
    // The capacity includes the terminator. With "Hello" and a capacity of 4, n is min(5, 3) = 3:
    // "Hel" and a zero are written and 3 is returned. A capacity of 1 writes just the zero.
    const int n = std::min<int>(int(text.size()), cap - 1);
    std::memcpy(buf, text.utf16(), size_t(n) * sizeof(char16_t));
    buf[n] = 0;
    return n;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The Qt event behind the message being handled goes on to the widget.
    DispatchFrame* f = DispatchFrame::Current();
    bool delivered = false;
    // The event belongs to one message of one window, so a default call for another window or
    // message must not use it up. The flag is set before delivery, which keeps a repeated or
    // nested default call from delivering the event twice.
    if (f && f->m_pWnd == this && f->m_msg.message == message && f->m_pOrigin && !f->m_bDefaulted) {
        f->m_bDefaulted = true;
        if (f->m_bDeliverNow && f->m_pOriginWidget) {
            MessageTranslator::Deliver(f->m_pOriginWidget, f->m_pOrigin);
            f->m_bDelivered = true;
            delivered = true;
        }
    }

    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_CANCELMODE:
        // A window that stops taking input gives up the mouse it holds.
        if (MessageTranslator::Capture() == m_hWnd)
            MessageTranslator::SetCapture(HWND());
        return 0;
    case WM_PAINT: {
        // In native mode the event delivered above has already done the painting. In the other
        // cases a paint DC is opened and closed without drawing.
        if (m_d->paintMode == PaintMode::Native && delivered)
            return 0; // Qt painted the widget itself
        CPaintDC dc(this); // validates the update region
        return 0;
    }
    case WM_ERASEBKGND: {
        CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        // 0 reports that the background was not erased, either for want of a class brush or of a
        // DC.
        if (!m_d->classBrush || !pDC)
            return 0;
        CRect rc;
        GetClientRect(&rc);
        pDC->FillRect(&rc, CBrush::FromHandle(m_d->classBrush));
        return 1;
    }
    case WM_SETCURSOR: {
        // The parent is asked first and can overrule the child's class cursor. As its default
        // handling does the same, a chain of child windows is asked from the outermost one
        // inwards.
        if (m_d->style & WS_CHILD) {
            if (CWnd* pParent = GetParent())
                if (pParent->SendMessage(WM_SETCURSOR, wParam, lParam))
                    return TRUE;
        }
        // The hit code is cast to a signed word because some hit codes are negative.
        if (SHORT(LOWORD(DWORD(lParam))) == HTCLIENT && m_d->classCursor) {
            ::SetCursor(m_d->classCursor);
            return TRUE;
        }
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if (m_d->style & WS_CHILD) {
            // A nonzero answer from the parent wins; 0 falls through to plain activation.
            if (CWnd* pParent = GetParent())
                if (const LRESULT r = pParent->SendMessage(WM_MOUSEACTIVATE, wParam, lParam))
                    return r;
        }
        return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        // Not taken by the widget: the parent gets it.
        if (delivered && f->m_pOrigin->isAccepted())
            return 0;
        if (m_d->style & WS_CHILD)
            if (CWnd* pParent = GetParent())
                return pParent->SendMessage(message, wParam, lParam);
        return 0;
    }
    case WM_RBUTTONUP: {
        // The context menu follows the release of the right button.
        CPoint pt = pointOf(lParam);
        // WM_CONTEXTMENU carries screen coordinates, the button message client ones: (10, 20) in a
        // client area at (300, 200) becomes (310, 220).
        ClientToScreen(&pt);
        SendMessage(WM_CONTEXTMENU, m_hWnd.toParam(), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_CONTEXTMENU: {
        if (m_d->paintMode == PaintMode::Native && GetClientWidget()) {
            // A Qt control shows its own menu.
            QWidget* client = GetClientWidget();
            // A menu asked for by key has -1 as its position. Both tests are needed where LPARAM
            // has 64 bits, since the value may arrive zero-extended or sign-extended. The menu
            // then opens at the client's top left corner.
            const bool keyboard = lParam == LPARAM(DWORD(0xFFFFFFFF)) || lParam == -1;
            const QPoint global = keyboard ? client->mapToGlobal(QPoint(0, 0))
                                           : QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            QContextMenuEvent e(keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse,
                                client->mapFromGlobal(global), global);
            // Qt events start out accepted, so without this the test after delivery would succeed
            // even if the widget did nothing.
            e.ignore();
            MessageTranslator::Deliver(client, &e);
            if (e.isAccepted())
                return 0;
        }
        if (m_d->style & WS_CHILD)
            if (CWnd* pParent = GetParent())
                pParent->SendMessage(WM_CONTEXTMENU, wParam, lParam);
        return 0;
    }
    case WM_SETTEXT: {
        QWidget* w = GetWidget();
        if (!w)
            return FALSE;
        const QString text = lParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam)) : QString();
        // Widgets with a "text" property take the text there, others as their window title.
        // WM_GETTEXT makes the same test, so it reads back from the place written here.
        if (w->metaObject()->indexOfProperty("text") >= 0)
            w->setProperty("text", text);
        else
            w->setWindowTitle(text);
        return TRUE;
    }
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT: {
        QWidget* w = GetWidget();
        if (!w)
            return 0;
        const QString text = w->metaObject()->indexOfProperty("text") >= 0
                                 ? w->property("text").toString()
                                 : w->windowTitle();
        return AnswerTextQuery(message, wParam, lParam, text);
    }
    case WM_SETFONT: {
        // The handle is stored first, so WM_GETFONT returns it even when there is no widget or the
        // font cannot be resolved.
        m_d->hFont = reinterpret_cast<HFONT>(wParam);
        if (QWidget* w = GetWidget()) {
            if (CFont* pFont = CFont::FromHandle(m_d->hFont)) {
                LOGFONTW lf{};
                if (pFont->GetLogFont(&lf))
                    w->setFont(GdiFont::create(lf)->qfont());
            }
        }
        // The low word of lParam is the caller's redraw flag.
        if (LOWORD(DWORD(lParam)))
            Invalidate();
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_d->hFont);
    case WM_QUERYENDSESSION:
        return TRUE;
    default:
        return 0;
    }
}

// ---- commands, notifications and reflection -------------------------------------------------------

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the ID and the high word the notification code: with a control handle,
    // 0x03000065 is code 0x300 from control 101.
    const UINT nID = LOWORD(DWORD(wParam));
    const HWND hWndCtrl = HWND::fromParam(UINT_PTR(lParam));
    int nCode = HIWORD(DWORD(wParam));
    if (!hWndCtrl) {
        // A menu item or an accelerator: a command whose item is disabled is dropped.
        if (nID == 0)
            return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        // The update request takes the same route as the command itself, so the target that would
        // run the command decides whether it is enabled. The return value is not needed; the
        // answer is in state.
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // The high word of a menu or accelerator message says where it came from, and it is
        // replaced so both find the same handler.
        nCode = CN_COMMAND;
    } else {
        if (ReflectLastMsg(hWndCtrl))
            return TRUE; // the control took its own notification
        // This comes after reflection: a control with ID 0 can still handle its own notification,
        // but the parent has no ID to route it by.
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    // Used without a null test, so a caller must check the header first, as OnWndMsg does.
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    const HWND hWndCtrl = pNMHDR->hwndFrom;
    CWnd* pCtrl = FromHandlePermanent(hWndCtrl);
    // The ID of the control object is preferred; the one in the header serves when the sender has
    // no permanent object.
    const UINT nID = pCtrl ? UINT(pCtrl->GetDlgCtrlID()) : UINT(pNMHDR->idFrom);
    if (ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    // WM_NOTIFY in the high word keeps notification codes apart from command codes. A code of -2
    // is cut to 0xFFFE, which makes 0x004EFFFE.
    return OnCmdMsg(nID, int(MAKELONG(WORD(pNMHDR->code), WORD(WM_NOTIFY))), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    if (!pWnd)
        return FALSE;
    // This is the message the parent is handling, so the call makes sense only during that
    // dispatch. It is copied so that later dispatches by the child cannot affect it.
    const MSG m = *GetCurrentMessage();
    return pWnd->OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HSCROLL: case WM_VSCROLL: case WM_PARENTNOTIFY: case WM_DRAWITEM: case WM_MEASUREITEM:
    case WM_DELETEITEM: case WM_VKEYTOITEM: case WM_CHARTOITEM: case WM_COMPAREITEM:
        // The offset keeps a reflected message apart from the control's own: a WM_HSCROLL sent to
        // the control itself and one it sent to its parent find different entries. The qualified
        // call bypasses overrides of OnWndMsg.
        return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
        const int nCode = HIWORD(DWORD(wParam));
        // The ID is 0 because the control handles its own notification whatever its ID. Naming
        // CCmdTarget bypasses OnCmdMsg overrides, so the reflected command is not routed further
        // by them.
        if (CCmdTarget::OnCmdMsg(0, int(MAKELONG(WORD(nCode), WORD(WM_REFLECT_BASE + WM_COMMAND))), nullptr, nullptr)) {
            if (pResult)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        if (!pNMHDR)
            return FALSE;
        AFX_NOTIFY notify;
        LRESULT local = 0;
        // The handler gets a place for its result even when the caller wants none.
        notify.pResult = pResult ? pResult : &local;
        notify.pNMHDR = pNMHDR;
        return CCmdTarget::OnCmdMsg(0, int(MAKELONG(WORD(pNMHDR->code), WORD(WM_REFLECT_BASE + WM_NOTIFY))), &notify,
                                    nullptr);
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            // The structure lives on the stack and its address travels as lParam, so a handler
            // must not keep the pointer.
            AFX_CTLCOLOR ctl;
            ctl.hDC = reinterpret_cast<HDC>(wParam);
            ctl.hWnd = m_hWnd;
            ctl.nCtlType = message - WM_CTLCOLORMSGBOX;
            LRESULT local = 0;
            LRESULT* pr = pResult ? pResult : &local;
            BOOL bResult = CWnd::OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, LPARAM(&ctl), pr);
            // A handler that returns no brush has declined, and the parent gets to choose the
            // colours.
            if (*pr == 0)
                bResult = FALSE;
            return bResult;
        }
        return FALSE;
    }
}
