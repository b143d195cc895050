// CWnd: creation, destruction, dispatch, the default handlers and the window family.
#include "framework/wnd/CWnd.h"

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
#include "framework/wnd/WindowClassRegistry.h"

#include "framework/cursor/CursorApi.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

void assertUiThread()
{
    Q_ASSERT_X(SentMessageQueue::IsUiThread(), "CWnd",
               "windows belong to the UI thread; other threads use SendMessage or PostMessage");
}

// The CScrollBar a scroll message names, when the sending window is one (the control layer
// derives CScrollBar from CWnd alone, so the object starts with its CWnd part).
CScrollBar* asScrollBar(CWnd* pWnd)
{
    for (const CRuntimeClass* rc = pWnd ? pWnd->GetRuntimeClass() : nullptr; rc; rc = rc->m_pBaseClass)
        if (std::strcmp(rc->m_lpszClassName, "CScrollBar") == 0)
            return reinterpret_cast<CScrollBar*>(pWnd);
    return nullptr;
}

CPoint pointOf(LPARAM l) { return CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)); }

// The windows one level below pWidget: registered descendants not inside another window.
void collectChildWindows(const QWidget* pWidget, std::vector<HWND>& out)
{
    for (QObject* o : pWidget->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (const HWND h = HandleTable::Find(w))
            out.push_back(h);
        else
            collectChildWindows(w, out);
    }
}

} // namespace

// The special insert-after values of SetWindowPos; they are never windows of their own.
const CWnd CWnd::wndTop(HWND_TOP, 0);
const CWnd CWnd::wndBottom(HWND_BOTTOM, 0);
const CWnd CWnd::wndTopMost(HWND_TOPMOST, 0);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST, 0);

CWnd::CWnd() : m_d(std::make_unique<Data>()) {}

CWnd::CWnd(HWND hSpecial, int) : m_hWnd(hSpecial), m_d(std::make_unique<Data>()) {}

CWnd::~CWnd()
{
    if (m_hWnd && m_d->widget && HandleTable::Permanent(m_hWnd) == this)
        DestroyWindow();
    else if (m_hWnd && m_d->translator)
        ReleaseWidget();
    *m_d->alive = false;
}

std::shared_ptr<bool> CWnd::AliveToken() const { return m_d->alive; }

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* p = HandleTable::Permanent(hWnd))
        return p;
    return HandleTable::Temporary(hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return hWnd ? HandleTable::Permanent(hWnd) : nullptr; }

CWnd* CWnd::FromWidget(const QWidget* pWidget, bool bAncestors)
{
    for (const QWidget* w = pWidget; w; w = w->parentWidget()) {
        if (const HWND h = HandleTable::Find(w))
            if (CWnd* p = HandleTable::Permanent(h))
                return p;
        if (!bAncestors)
            break;
    }
    return nullptr;
}

void CWnd::DeleteTempMap() { HandleTable::DeleteTemporaries(); }

QWidget* CWnd::GetWidget() const
{
    if (m_d->widget)
        return m_d->widget.data();
    // A temporary wrapper knows only the handle.
    return m_hWnd ? HandleTable::Widget(m_hWnd) : nullptr;
}

QWidget* CWnd::GetClientWidget() const { return GetWidget(); }

CWnd::PaintMode CWnd::GetPaintMode() const { return m_d->paintMode; }

void CWnd::SetPaintMode(PaintMode mode)
{
    m_d->paintMode = mode;
    if (QWidget* client = GetClientWidget())
        client->setAttribute(Qt::WA_OpaquePaintEvent, mode == PaintMode::Surface);
}

// ---- creation --------------------------------------------------------------------------------------

QWidget* CWnd::CreateWidget(QWidget* pParent) { return new QWidget(pParent); }

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = u"AfxWnd";
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, LPVOID pContext)
{
    const CRect r(rect);
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, r.left, r.top, r.Width(), r.Height(),
                    pParentWnd ? pParentWnd->m_hWnd : HWND(), nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    const CRect r(rect);
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, r.left, r.top, r.Width(), r.Height(),
                    pParentWnd ? pParentWnd->m_hWnd : HWND(), nID, lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, UINT_PTR nIDorHMenu, LPVOID lpParam)
{
    assertUiThread();
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = LONG(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.lpCreateParams = lpParam;

    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    const QString className = cs.lpszClass ? QString::fromUtf16(cs.lpszClass) : QStringLiteral("AfxWnd");
    const WindowClassInfo* pClass = WindowClassRegistry::Find(className);
    const DWORD style = DWORD(cs.style);
    const bool child = (style & WS_CHILD) != 0;
    CWnd* pParent = FromHandle(cs.hwndParent);
    if (!pClass || (child && (!pParent || !pParent->GetClientWidget()))) {
        PostNcDestroy();
        return FALSE;
    }

    QWidget* w = CreateWidget(child ? pParent->GetClientWidget() : nullptr);
    if (!w) {
        PostNcDestroy();
        return FALSE;
    }
    if (child) {
        w->lower(); // a new child goes to the bottom of its siblings
    } else {
        Qt::WindowFlags f = w->windowFlags();
        if (!(f & Qt::Window))
            f |= Qt::Window;
        if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION)
            f |= Qt::FramelessWindowHint;
        if (cs.dwExStyle & WS_EX_TOOLWINDOW)
            f = (f & ~Qt::WindowType_Mask) | Qt::Tool;
        if (cs.dwExStyle & WS_EX_TOPMOST)
            f |= Qt::WindowStaysOnTopHint;
        QWidget* pOwnerWidget = pParent && pParent->GetWidget() ? pParent->GetWidget()->window() : nullptr;
        w->setParent(pOwnerWidget, f);
        m_d->owner = pParent ? pParent->m_hWnd : HWND();
    }
    w->hide();

    AttachWidget(w, true);
    m_d->className = pClass->name;
    m_d->classStyle = pClass->style;
    m_d->classCursor = pClass->hCursor;
    m_d->classBrush = pClass->hbrBackground;
    m_d->style = style & ~(WS_VISIBLE | WS_DISABLED);
    m_d->exStyle = cs.dwExStyle;
    m_d->id = child ? int(cs.hMenu) : 0;

    // Geometry: a child in its parent's client coordinates; a top-level window on the screen.
    int cx = cs.cx == CW_USEDEFAULT ? (child ? 0 : 640) : cs.cx;
    int cy = cs.cy == CW_USEDEFAULT ? (child ? 0 : 480) : cs.cy;
    const int px = cs.x == CW_USEDEFAULT ? (child ? 0 : 100) : cs.x;
    const int py = cs.y == CW_USEDEFAULT ? (child ? 0 : 100) : cs.y;
    w->setGeometry(px, py, std::max(0, cx), std::max(0, cy));
    if (cs.lpszName) {
        const HWND h = m_hWnd;
        DefWindowProc(WM_SETTEXT, 0, LPARAM(cs.lpszName));
        if (!IsWindow(h))
            return FALSE;
    }
    if (style & WS_DISABLED)
        w->setEnabled(false);

    auto alive = AliveToken();
    if (!SendMessage(WM_NCCREATE, 0, LPARAM(&cs))) {
        if (*alive)
            DestroyWindow();
        return FALSE;
    }
    if (!*alive || !m_hWnd)
        return FALSE;
    if (SendMessage(WM_CREATE, 0, LPARAM(&cs)) == -1) {
        if (*alive && m_hWnd)
            DestroyWindow();
        return FALSE;
    }
    if (!*alive || !m_hWnd)
        return FALSE;

    // The first size and position, before the window is shown.
    HandleClientResize();
    if (QWidget* client = GetClientWidget()) {
        m_d->lastClientSize = client->size();
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client->width(), client->height()));
    }
    if (!*alive || !m_hWnd)
        return FALSE;
    if (QWidget* ww = GetWidget()) {
        m_d->lastPos = ww->pos();
        SendMessage(WM_MOVE, 0, MAKELPARAM(ww->x(), ww->y()));
    }
    if (!*alive || !m_hWnd)
        return FALSE;
    if (style & WS_VISIBLE)
        ShowWindow((style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return *alive && m_hWnd ? TRUE : FALSE;
}

BOOL CWnd::AttachWidget(QWidget* pWidget, bool bOwnsWidget)
{
    assertUiThread();
    if (!pWidget || m_hWnd)
        return FALSE;
    const HWND h = HandleTable::Register(pWidget);
    if (HandleTable::Permanent(h))
        return FALSE;
    m_hWnd = h;
    HandleTable::SetPermanent(h, this);
    m_d->widget = pWidget;
    (void)bOwnsWidget;
    m_d->lastClientSize = QSize(-1, -1);
    m_d->lastPos = QPoint(INT_MIN, INT_MIN);
    m_d->hasFocus = false;

    QWidget* client = GetClientWidget();
    for (QWidget* w : {pWidget, client}) {
        if (!w)
            continue;
        w->setAttribute(Qt::WA_NoMousePropagation);
        w->setMouseTracking(true);
    }
    if (client) {
        client->setAttribute(Qt::WA_OpaquePaintEvent, m_d->paintMode == PaintMode::Surface);
        if (m_d->paintMode == PaintMode::Surface) {
            client->setAttribute(Qt::WA_InputMethodEnabled);
            client->setAutoFillBackground(false);
        }
    }
    m_d->translator = new MessageTranslator(this);
    m_d->translator->Attach(pWidget, client);
    return TRUE;
}

QWidget* CWnd::ReleaseWidget()
{
    QWidget* w = m_d->widget.data();
    if (m_d->translator) {
        m_d->translator->Detach();
        m_d->translator = nullptr;
    }
    if (m_hWnd && MessageTranslator::Capture() == m_hWnd)
        MessageTranslator::SetCapture(HWND());
    if (m_d->modalLoop)
        EndModalLoop(m_d->modalResult);
    if (m_hWnd && HandleTable::Permanent(m_hWnd) == this)
        HandleTable::SetPermanent(m_hWnd, nullptr);
    m_hWnd = HWND();
    m_d->widget = nullptr;
    m_d->surface.reset();
    m_d->hasFocus = false;
    return w;
}

BOOL CWnd::Attach(QWidget* pWidget)
{
    if (!AttachWidget(pWidget, false))
        return FALSE;
    // The widget keeps the look it had; its own painting stays in charge unless the class
    // says otherwise.
    m_d->className = QString::fromLatin1(pWidget->metaObject()->className());
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::Attach(HWND hWndNew) { return Attach(HandleTable::Widget(hWndNew)); }

HWND CWnd::Detach()
{
    const HWND h = m_hWnd;
    ReleaseWidget();
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    QWidget* w = HandleTable::Widget(hWnd);
    if (!w)
        return FALSE;
    const PaintMode mode = m_d->paintMode;
    m_d->paintMode = PaintMode::Native; // an existing widget paints itself
    if (!AttachWidget(w, false)) {
        m_d->paintMode = mode;
        return FALSE;
    }
    PreSubclassWindow();
    return TRUE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

void CWnd::HandleWidgetDestroyed()
{
    if (m_d->translator) {
        m_d->translator->WidgetGone();
        m_d->translator = nullptr;
    }
    if (m_hWnd && MessageTranslator::Capture() == m_hWnd)
        MessageTranslator::SetCapture(HWND());
    if (m_hWnd && HandleTable::Permanent(m_hWnd) == this)
        HandleTable::SetPermanent(m_hWnd, nullptr);
    m_hWnd = HWND();
    m_d->widget = nullptr;
    m_d->surface.reset();
    // No messages reach a window whose widget is gone; an object that deletes itself in
    // PostNcDestroy still does.
    PostNcDestroy();
}

// ---- destruction ---------------------------------------------------------------------------------

void CWnd::DestroyTree(CWnd* pWnd)
{
    const auto alive = pWnd->AliveToken();
    const HWND h = pWnd->m_hWnd;
    pWnd->m_d->destroying = true;
    if (QWidget* w = pWnd->GetWidget())
        w->hide();
    pWnd->SendMessage(WM_DESTROY);
    if (!*alive)
        return;
    std::vector<HWND> children;
    if (QWidget* w = pWnd->GetWidget())
        collectChildWindows(w, children);
    for (const HWND c : children) {
        if (CWnd* pChild = FromHandlePermanent(c))
            DestroyTree(pChild);
        else
            HandleTable::Remove(c);
    }
    if (!*alive)
        return;
    pWnd->SendMessage(WM_NCDESTROY);
    if (*alive && h && pWnd->m_hWnd == h) {
        // A handler that did not pass WM_NCDESTROY on: detach anyway.
        pWnd->ReleaseWidget();
        HandleTable::Remove(h);
    }
    if (*alive)
        pWnd->m_d->destroying = false;
}

BOOL CWnd::DestroyWindow()
{
    assertUiThread();
    if (!m_hWnd || !m_d->widget)
        return FALSE;
    QPointer<QWidget> w = m_d->widget;
    DestroyTree(this); // may delete this
    if (w)
        MessageTranslator::DeleteWhenIdle(w);
    return TRUE;
}

// ---- dispatch --------------------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!SentMessageQueue::IsUiThread())
        return SentMessageQueue::Instance().Send(m_hWnd, message, wParam, lParam);
    if (!m_hWnd)
        return 0;
    MSG msg;
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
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
    std::vector<HWND> children;
    collectChildWindows(w, children);
    for (const HWND h : children) {
        CWnd* p = FromHandle(h);
        if (!p)
            continue;
        p->SendMessage(message, wParam, lParam);
        if (bDeep && IsWindow(h))
            if (CWnd* again = FromHandle(h))
                again->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND h = pMsg->hwnd; h;) {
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
    static thread_local MSG empty;
    DispatchFrame* f = DispatchFrame::Current();
    return f ? &f->m_msg : &empty;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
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
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(pMap->lpEntries, key, 0, 0);
        if (!pEntry)
            continue;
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
    if (message >= WM_REFLECT_BASE)
        return FALSE;
    if (!OnFixedMsg(message, wParam, lParam, &lResult))
        return FALSE;
    if (pResult)
        *pResult = lResult;
    return TRUE;
}

BOOL CWnd::OnFixedMsg(UINT message, WPARAM w, LPARAM l, LRESULT* pResult)
{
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
    case WM_MOVE: OnMove(GET_X_LPARAM(l), GET_Y_LPARAM(l)); break;
    case WM_TIMER: OnTimer(UINT_PTR(w)); break;
    case WM_SETFOCUS: OnSetFocus(FromHandle(HWND::fromParam(w))); break;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(HWND::fromParam(w))); break;
    case WM_SHOWWINDOW: OnShowWindow(BOOL(w), UINT(l)); break;
    case WM_ACTIVATE: OnActivate(LOWORD(DWORD(w)), FromHandle(HWND::fromParam(UINT_PTR(l))), HIWORD(DWORD(w))); break;
    case WM_ACTIVATEAPP: OnActivateApp(BOOL(w), DWORD(l)); break;
    case WM_ENABLE: OnEnable(BOOL(w)); break;
    case WM_HSCROLL:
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
        r = OnMouseWheel(GET_KEYSTATE_WPARAM(w), GET_WHEEL_DELTA_WPARAM(w), pointOf(l));
        break;
    case WM_MOUSEHOVER: OnMouseHover(UINT(w), pointOf(l)); break;
    case WM_MOUSELEAVE: OnMouseLeave(); break;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(HWND::fromParam(UINT_PTR(l)))); break;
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
    default: return FALSE;
    }
    if (pResult)
        *pResult = r;
    return TRUE;
}

LRESULT CWnd::Default()
{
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
        if (m_d->paintMode == PaintMode::Native && delivered)
            return 0; // Qt painted the widget itself
        CPaintDC dc(this); // validates the update region
        return 0;
    }
    case WM_ERASEBKGND: {
        CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (!m_d->classBrush || !pDC)
            return 0;
        CRect rc;
        GetClientRect(&rc);
        pDC->FillRect(&rc, CBrush::FromHandle(m_d->classBrush));
        return 1;
    }
    case WM_SETCURSOR: {
        if (m_d->style & WS_CHILD) {
            if (CWnd* pParent = GetParent())
                if (pParent->SendMessage(WM_SETCURSOR, wParam, lParam))
                    return TRUE;
        }
        if (SHORT(LOWORD(DWORD(lParam))) == HTCLIENT && m_d->classCursor) {
            ::SetCursor(m_d->classCursor);
            return TRUE;
        }
        return FALSE;
    }
    case WM_MOUSEACTIVATE:
        if (m_d->style & WS_CHILD) {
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
        ClientToScreen(&pt);
        SendMessage(WM_CONTEXTMENU, m_hWnd.toParam(), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_CONTEXTMENU: {
        if (m_d->paintMode == PaintMode::Native && GetClientWidget()) {
            // A Qt control shows its own menu.
            QWidget* client = GetClientWidget();
            const bool keyboard = lParam == LPARAM(DWORD(0xFFFFFFFF)) || lParam == -1;
            const QPoint global = keyboard ? client->mapToGlobal(QPoint(0, 0))
                                           : QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            QContextMenuEvent e(keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse,
                                client->mapFromGlobal(global), global);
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
        m_d->hFont = reinterpret_cast<HFONT>(wParam);
        if (QWidget* w = GetWidget()) {
            if (CFont* pFont = CFont::FromHandle(m_d->hFont)) {
                LOGFONTW lf{};
                if (pFont->GetLogFont(&lf))
                    w->setFont(GdiFont::create(lf)->qfont());
            }
        }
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
    const UINT nID = LOWORD(DWORD(wParam));
    const HWND hWndCtrl = HWND::fromParam(UINT_PTR(lParam));
    int nCode = HIWORD(DWORD(wParam));
    if (!hWndCtrl) {
        // A menu item or an accelerator: a command whose item is disabled is dropped.
        if (nID == 0)
            return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    } else {
        if (ReflectLastMsg(hWndCtrl))
            return TRUE; // the control took its own notification
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    const HWND hWndCtrl = pNMHDR->hwndFrom;
    CWnd* pCtrl = FromHandlePermanent(hWndCtrl);
    const UINT nID = pCtrl ? UINT(pCtrl->GetDlgCtrlID()) : UINT(pNMHDR->idFrom);
    if (ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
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
    const MSG m = *GetCurrentMessage();
    return pWnd->OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HSCROLL: case WM_VSCROLL: case WM_PARENTNOTIFY: case WM_DRAWITEM: case WM_MEASUREITEM:
    case WM_DELETEITEM: case WM_VKEYTOITEM: case WM_CHARTOITEM: case WM_COMPAREITEM:
        return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
        const int nCode = HIWORD(DWORD(wParam));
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
        notify.pResult = pResult ? pResult : &local;
        notify.pNMHDR = pNMHDR;
        return CCmdTarget::OnCmdMsg(0, int(MAKELONG(WORD(pNMHDR->code), WORD(WM_REFLECT_BASE + WM_NOTIFY))), &notify,
                                    nullptr);
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            AFX_CTLCOLOR ctl;
            ctl.hDC = reinterpret_cast<HDC>(wParam);
            ctl.hWnd = m_hWnd;
            ctl.nCtlType = message - WM_CTLCOLORMSGBOX;
            LRESULT local = 0;
            LRESULT* pr = pResult ? pResult : &local;
            BOOL bResult = CWnd::OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, LPARAM(&ctl), pr);
            if (*pr == 0)
                bResult = FALSE;
            return bResult;
        }
        return FALSE;
    }
}

// ---- default handlers -------------------------------------------------------------------------------

BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return BOOL(Default()); }
int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy()
{
    Default();
    const HWND h = m_hWnd;
    ReleaseWidget();
    HandleTable::Remove(h);
    PostNcDestroy();
}

void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }

void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    if (ReflectLastMsg(HWND::fromParam(UINT_PTR(GetCurrentMessage()->lParam))))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    if (ReflectLastMsg(HWND::fromParam(UINT_PTR(GetCurrentMessage()->lParam))))
        return;
    Default();
}

void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return BOOL(Default()); }

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT lResult = 0;
    if (pWnd && pWnd->m_hWnd && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU) {
        if (CWnd* pChild = GetDlgItem(int(lpMeasureItemStruct->CtlID)))
            if (ReflectLastMsg(pChild->m_hWnd))
                return;
    }
    Default();
}

int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return int(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
UINT CWnd::OnGetDlgCode() { return UINT(Default()); }
BOOL CWnd::OnQueryNewPalette() { return BOOL(Default()); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
BOOL CWnd::OnQueryEndSession() { return BOOL(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnDrawClipboard() { Default(); }
void CWnd::OnChangeCbChain(HWND, HWND) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }

// ---- the family ----------------------------------------------------------------------------------------

int CWnd::GetDlgCtrlID() const { return m_d->id; }

int CWnd::SetDlgCtrlID(int nID)
{
    const int old = m_d->id;
    m_d->id = nID;
    return old;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    QWidget* w = GetWidget();
    if (!w)
        return nullptr;
    // Breadth-first through the child windows, as a dialog's controls are its direct children.
    std::vector<HWND> level;
    collectChildWindows(w, level);
    while (!level.empty()) {
        std::vector<HWND> next;
        for (const HWND h : level) {
            CWnd* p = FromHandle(h);
            if (p && p->GetDlgCtrlID() == nID)
                return p;
        }
        for (const HWND h : level)
            if (QWidget* cw = HandleTable::Widget(h))
                collectChildWindows(cw, next);
        level.swap(next);
    }
    return nullptr;
}

CWnd* CWnd::GetParent() const
{
    QWidget* w = GetWidget();
    if (!w)
        return nullptr;
    if (!w->isWindow())
        return FromHandle(HandleTable::FindAncestor(w->parentWidget()));
    // A top-level window's parent is its owner.
    return GetOwner();
}

CWnd* CWnd::GetOwner() const
{
    if (m_d->owner && HandleTable::IsValid(m_d->owner))
        return FromHandle(m_d->owner);
    QWidget* w = GetWidget();
    if (w && w->isWindow() && w->parentWidget())
        return FromHandle(HandleTable::FindAncestor(w->parentWidget()));
    return nullptr;
}

void CWnd::SetOwner(CWnd* pOwnerWnd) { m_d->owner = pOwnerWnd ? pOwnerWnd->m_hWnd : HWND(); }

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    assertUiThread();
    QWidget* w = GetWidget();
    if (!w)
        return nullptr;
    CWnd* pOld = GetParent();
    const HWND hOld = pOld ? pOld->m_hWnd : HWND();
    const bool visible = !w->isHidden();
    if (pWndNewParent && pWndNewParent->GetClientWidget() && (m_d->style & WS_CHILD)) {
        const QPoint pos = w->pos();
        w->setParent(pWndNewParent->GetClientWidget());
        w->move(pos);
    } else if (!pWndNewParent) {
        w->setParent(nullptr, w->windowFlags() | Qt::Window);
    } else {
        w->setParent(pWndNewParent->GetWidget() ? pWndNewParent->GetWidget()->window() : nullptr,
                     w->windowFlags() | Qt::Window);
        m_d->owner = pWndNewParent->m_hWnd;
    }
    if (visible)
        w->show();
    return FromHandle(hOld);
}

CWnd* CWnd::GetTopLevelParent() const
{
    QWidget* w = GetWidget();
    if (!w)
        return nullptr;
    return FromHandle(HandleTable::FindAncestor(w->window()));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    QWidget* self = GetWidget();
    QWidget* other = pWnd ? pWnd->GetWidget() : nullptr;
    if (!self || !other || other == self)
        return FALSE;
    // Only real children count; owned top-level windows are not children.
    for (QWidget* p = other->parentWidget(); p; p = p->parentWidget()) {
        if (p == self)
            return TRUE;
        if (p->isWindow())
            break;
    }
    return other->isWindow() ? FALSE : (self->isAncestorOf(other) && other->window() == self->window());
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    QWidget* w = GetWidget();
    if (!w)
        return nullptr;
    if (nCmd == GW_OWNER)
        return w->isWindow() ? GetOwner() : nullptr;
    if (nCmd == GW_CHILD) {
        std::vector<HWND> children;
        collectChildWindows(w, children);
        // Qt keeps siblings from the bottom (first) to the top (last).
        return children.empty() ? nullptr : FromHandle(children.back());
    }
    // Siblings: the windows one level below the parent window.
    std::vector<HWND> siblings;
    if (w->isWindow()) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (const HWND h = HandleTable::Find(top))
                siblings.push_back(h);
    } else if (CWnd* pParent = GetParent(); pParent && pParent->GetWidget()) {
        collectChildWindows(pParent->GetWidget(), siblings);
    }
    if (siblings.empty())
        return nullptr;
    // Top of the z-order first.
    std::reverse(siblings.begin(), siblings.end());
    const auto it = std::find(siblings.begin(), siblings.end(), m_hWnd);
    switch (nCmd) {
    case GW_HWNDFIRST: return FromHandle(siblings.front());
    case GW_HWNDLAST: return FromHandle(siblings.back());
    case GW_HWNDNEXT:
        return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : FromHandle(*(it + 1));
    case GW_HWNDPREV:
        return (it == siblings.end() || it == siblings.begin()) ? nullptr : FromHandle(*(it - 1));
    default: return nullptr;
    }
}

CWnd* CWnd::FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName)
{
    const QString cls = lpszClassName ? QString::fromUtf16(lpszClassName) : QString();
    const QString title = lpszWindowName ? QString::fromUtf16(lpszWindowName) : QString();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        CWnd* p = FromWidget(top);
        if (!p)
            continue;
        if (lpszClassName && p->m_d->className.compare(cls, Qt::CaseInsensitive) != 0)
            continue;
        if (lpszWindowName && p->GetWindowText() != title)
            continue;
        return p;
    }
    return nullptr;
}

CString CWnd::GetClassName() const { return CString(m_d->className); }

UINT CWnd::GetClassStyle() const { return m_d->classStyle; }

void CWnd::SetInputMethodCursorRect(const CRect& rect)
{
    m_d->imeCursorRect = QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

CRect CWnd::GetInputMethodCursorRect() const
{
    const QRect& r = m_d->imeCursorRect;
    return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

BOOL CWnd::TrackMouseEvent(DWORD dwFlags, DWORD dwHoverTime)
{
    return m_d->translator ? m_d->translator->TrackMouse(dwFlags, dwHoverTime) : FALSE;
}
