// CWnd: creation, destruction and the default handlers.
#include "framework/wnd/CWnd.h"

#include "framework/dc/CDC.h"
#include "framework/wnd/CWndData.h"
#include "framework/wnd/HandleTable.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/MessageTranslator.h"
#include "framework/wnd/SentMessageQueue.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WindowClassRegistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

// The special insert-after values of SetWindowPos; they are never windows of their own.
const CWnd CWnd::wndTop(HWND_TOP, 0);
const CWnd CWnd::wndBottom(HWND_BOTTOM, 0);
const CWnd CWnd::wndTopMost(HWND_TOPMOST, 0);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST, 0);

void CWnd::assertUiThread()
{
    Q_ASSERT_X(SentMessageQueue::IsUiThread(), "CWnd",
               "windows belong to the UI thread; other threads use SendMessage or PostMessage");
}

CWnd::CWnd() : m_d(std::make_unique<Data>()) {}

// The object gets a handle but no widget, translator or table entry, so the destructor finds
// nothing to destroy or detach.
CWnd::CWnd(HWND hSpecial, int) : m_hWnd(hSpecial), m_d(std::make_unique<Data>()) {}

CWnd::~CWnd()
{
    // A temporary wrapper has no widget of its own and is not the permanent object, so deleting it
    // leaves the real window alone. Virtual calls made from here reach CWnd's versions, as the
    // derived part is already gone.
    if (m_hWnd && m_d->widget && HandleTable::Permanent(m_hWnd) == this)
        DestroyWindow();
    else if (m_hWnd && m_d->translator)
        ReleaseWidget();
    *m_d->alive = false;
}

// The flag is shared and outlives the object. Code that sends a message takes a copy first and
// tests it afterwards, because a handler may delete the CWnd; reading a member to find out would
// already be too late.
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
    // A widget that has a handle but no permanent CWnd is passed over, and the search goes on with
    // its parent when bAncestors is set.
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
    // Without a widget only the mode is stored; AttachWidget reads it later. The opaque attribute
    // tells Qt not to clear the background before a paint event, as the surface supplies the
    // pixels.
    m_d->paintMode = mode;
    if (QWidget* client = GetClientWidget())
        client->setAttribute(Qt::WA_OpaquePaintEvent, mode == PaintMode::Surface);
}

// ---- creation --------------------------------------------------------------------------------------

QWidget* CWnd::CreateWidget(QWidget* pParent) { return new QWidget(pParent); }

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // An override that returns FALSE stops CreateEx before any widget is made.
    if (!cs.lpszClass)
        cs.lpszClass = u"AfxWnd";
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, LPVOID pContext)
{
    // The rectangle's edges become a position and a size: (10, 20, 110, 70) gives x 10, y 20,
    // width 100, height 50. WS_CHILD is always added, so a null parent makes CreateEx fail.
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

// Builds the widget, attaches it, then sends WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE before
// showing the window. A failure before the widget exists calls PostNcDestroy directly, and a
// refusal by a create handler goes through DestroyWindow. An object that deletes itself in
// PostNcDestroy may therefore be gone when this returns FALSE.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, UINT_PTR nIDorHMenu, LPVOID lpParam)
{
    assertUiThread();
    // The object already has a window, so PostNcDestroy must not run here: it could delete an
    // object still in use.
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
    // The default is repeated for an override of PreCreateWindow that does not call the base and
    // leaves the class null.
    const QString className = cs.lpszClass ? QString::fromUtf16(cs.lpszClass) : QStringLiteral("AfxWnd");
    const WindowClassInfo* pClass = WindowClassRegistry::Find(className);
    const DWORD style = DWORD(cs.style);
    const bool child = (style & WS_CHILD) != 0;
    CWnd* pParent = FromHandle(cs.hwndParent);
    // The class must be registered for top-level windows too; only a child also needs a parent
    // with a client widget.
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
        // WS_CAPTION is made of two bits, so the whole mask is compared: a popup with WS_BORDER
        // alone has one of them and still becomes frameless.
        if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION)
            f |= Qt::FramelessWindowHint;
        // The window type is a field of several bits, so it is cleared before Qt::Tool goes in;
        // the hint flags outside the mask stay.
        if (cs.dwExStyle & WS_EX_TOOLWINDOW)
            f = (f & ~Qt::WindowType_Mask) | Qt::Tool;
        if (cs.dwExStyle & WS_EX_TOPMOST)
            f |= Qt::WindowStaysOnTopHint;
        // The Qt parent is the top-level window around pParent, while m_d->owner keeps the handle
        // of pParent itself. The Qt::Window flag keeps the new widget a window of its own despite
        // having a parent.
        QWidget* pOwnerWidget = pParent && pParent->GetWidget() ? pParent->GetWidget()->window() : nullptr;
        w->setParent(pOwnerWidget, f);
        m_d->owner = pParent ? pParent->m_hWnd : HWND();
    }
    // An explicit hide stops Qt from showing a child together with its parent, so it stays hidden
    // until ShowWindow.
    w->hide();

    // This sets m_hWnd, which the messages sent below depend on.
    AttachWidget(w, true);
    m_d->className = pClass->name;
    m_d->classStyle = pClass->style;
    m_d->classCursor = pClass->hCursor;
    m_d->classBrush = pClass->hbrBackground;
    // Visibility and the disabled state are left out of the stored style; they are applied to the
    // widget further down.
    m_d->style = style & ~(WS_VISIBLE | WS_DISABLED);
    m_d->exStyle = cs.dwExStyle;
    // For a child the hMenu field carries the control id.
    m_d->id = child ? int(cs.hMenu) : 0;

    // Geometry: a child in its parent's client coordinates; a top-level window on the screen.
    int cx = cs.cx == CW_USEDEFAULT ? (child ? 0 : 640) : cs.cx;
    int cy = cs.cy == CW_USEDEFAULT ? (child ? 0 : 480) : cs.cy;
    const int px = cs.x == CW_USEDEFAULT ? (child ? 0 : 100) : cs.x;
    const int py = cs.y == CW_USEDEFAULT ? (child ? 0 : 100) : cs.y;
    // With CW_USEDEFAULT throughout, a top-level window is 640 by 480 at (100, 100) and a child is
    // empty at (0, 0). A negative size becomes 0.
    w->setGeometry(px, py, std::max(0, cx), std::max(0, cy));
    if (cs.lpszName) {
        // Kept in a local, so the check after setting the text does not need the object. The
        // direct call to DefWindowProc bypasses the message map, so no handler sees this
        // WM_SETTEXT.
        const HWND h = m_hWnd;
        DefWindowProc(WM_SETTEXT, 0, LPARAM(cs.lpszName));
        if (!IsWindow(h))
            return FALSE;
    }
    if (style & WS_DISABLED)
        w->setEnabled(false);

    // From here on each handler may destroy the window or delete the object. The token is tested
    // before m_hWnd, because m_hWnd can be read only while the object exists.
    auto alive = AliveToken();
    if (!SendMessage(WM_NCCREATE, 0, LPARAM(&cs))) {
        if (*alive)
            DestroyWindow();
        return FALSE;
    }
    if (!*alive || !m_hWnd)
        return FALSE;
    // Only -1 refuses the creation; any other answer, 0 included, lets it go on.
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
        // Recorded before the message goes out, so that SyncGeometryMessages does not report the
        // same size again.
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
    // Showing comes last, so the child windows made in OnCreate and the layout done in OnSize are
    // in place when the window appears.
    if (style & WS_VISIBLE)
        ShowWindow((style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    return *alive && m_hWnd ? TRUE : FALSE;
}

// Binds this object and the widget one to one: it fails if either already has a partner. The
// handle, the table entry and m_d->widget are set before the translator starts to deliver events,
// so the first event finds a complete window.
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
    // No real widget has this size, so the next comparison with the last reported geometry finds a
    // change.
    m_d->lastClientSize = QSize(-1, -1);
    m_d->lastPos = QPoint(INT_MIN, INT_MIN);
    m_d->hasFocus = false;

    QWidget* client = GetClientWidget();
    // Both are usually the same widget, and setting the attributes twice does no harm. They differ
    // when a class overrides GetClientWidget, for example with a viewport.
    for (QWidget* w : {pWidget, client}) {
        if (!w)
            continue;
        // Otherwise Qt would offer an ignored mouse event to the parent widget too, and the parent
        // window would get a message meant for its child.
        w->setAttribute(Qt::WA_NoMousePropagation);
        // Without tracking Qt reports mouse moves only while a button is held.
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

// Undoes AttachWidget and returns the widget undestroyed, or null if there was none. Events are
// cut off first, so none arrives while the links are being cleared. The handle stays registered;
// OnNcDestroy and DestroyTree remove it themselves.
QWidget* CWnd::ReleaseWidget()
{
    QWidget* w = m_d->widget.data();
    if (m_d->translator) {
        m_d->translator->Detach();
        m_d->translator = nullptr;
    }
    // The capture must not stay with a handle that no longer has this object behind it.
    if (m_hWnd && MessageTranslator::Capture() == m_hWnd)
        MessageTranslator::SetCapture(HWND());
    // A modal loop still running for this window is told to end, with the result stored so far.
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
    // Called once the handle is valid, so an override can already use the window.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::Attach(HWND hWndNew) { return Attach(HandleTable::Widget(hWndNew)); }

HWND CWnd::Detach()
{
    // Read before ReleaseWidget, which clears m_hWnd.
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
    // Set before attaching, because AttachWidget chooses the widget's attributes by the mode; a
    // failed attach puts the old mode back.
    m_d->paintMode = PaintMode::Native; // an existing widget paints itself
    if (!AttachWidget(w, false)) {
        m_d->paintMode = mode;
        return FALSE;
    }
    PreSubclassWindow();
    return TRUE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

// Clears the links when the widget itself has gone, so the translator is told through WidgetGone
// instead of Detach. PostNcDestroy comes last because it may delete this object.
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
    // Both locals outlive the object, which a handler may delete at any of the messages below.
    const auto alive = pWnd->AliveToken();
    const HWND h = pWnd->m_hWnd;
    pWnd->m_d->destroying = true;
    if (QWidget* w = pWnd->GetWidget())
        w->hide();
    // The parent hears WM_DESTROY before its children are touched, so its handler can still read
    // their contents.
    pWnd->SendMessage(WM_DESTROY);
    if (!*alive)
        return;
    // The handles are collected first, since destroying children changes the family being walked.
    std::vector<HWND> children;
    if (QWidget* w = pWnd->GetWidget())
        HandleTable::ChildWindows(w, children);
    for (const HWND c : children) {
        // Looked up afresh on each turn, as the handlers of an earlier child may have destroyed
        // this one. A child without a permanent CWnd gets no messages and only loses its handle.
        if (CWnd* pChild = FromHandlePermanent(c))
            DestroyTree(pChild);
        else
            HandleTable::Remove(c);
    }
    if (!*alive)
        return;
    // This normally ends in OnNcDestroy, which clears m_hWnd, so the block below is skipped.
    pWnd->SendMessage(WM_NCDESTROY);
    if (*alive && h && pWnd->m_hWnd == h) {
        // A handler that did not pass WM_NCDESTROY on: detach anyway.
        pWnd->ReleaseWidget();
        HandleTable::Remove(h);
    }
    // An object that survives can be given a new window.
    if (*alive)
        pWnd->m_d->destroying = false;
}

BOOL CWnd::DestroyWindow()
{
    assertUiThread();
    // A temporary wrapper has no widget in m_d, so it cannot destroy the window it names.
    if (!m_hWnd || !m_d->widget)
        return FALSE;
    // DestroyTree clears m_d->widget and may delete this object, so the pointer is copied first.
    // QPointer turns null if the widget is deleted meanwhile.
    QPointer<QWidget> w = m_d->widget;
    DestroyTree(this); // may delete this
    // Deletion is put off because the widget may still be in the middle of the event that led
    // here.
    if (w)
        MessageTranslator::DeleteWhenIdle(w);
    return TRUE;
}

// ---- default handlers -------------------------------------------------------------------------------

BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return BOOL(Default()); }
// These defaults ignore their arguments: Default() works on the message being handled. An override
// that passes other values to the base version does not change what DefWindowProc receives.
int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
void CWnd::OnDestroy() { Default(); }

// Default() runs while the handle is still valid. The handle is copied because ReleaseWidget
// clears it, and PostNcDestroy must stay the last call since it may delete the object.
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
// The answer tells whether the background was erased; CPaintDC stores the opposite in fErase.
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
    // The sender's handle is taken from the lParam of the current message. If the control takes
    // the reflected message, the parent's default does not run.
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
    // The control's answer comes back in lResult and is the brush itself, carried as an integer.
    if (pWnd && pWnd->m_hWnd && ReflectLastMsg(pWnd->m_hWnd, &lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For a menu item hwndItem does not name a control, so there is nobody to reflect to.
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU) {
        // This structure has no window handle, only the control id, so the child is looked up; if
        // none is found the default runs.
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
// The answer tells whether the wheel turn was handled.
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
// CCmdUI::SetCheck tests this answer for DLGC_BUTTON before it sends a check state.
UINT CWnd::OnGetDlgCode() { return UINT(Default()); }
BOOL CWnd::OnQueryNewPalette() { return BOOL(Default()); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
// FALSE refuses the end of the session.
BOOL CWnd::OnQueryEndSession() { return BOOL(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnDrawClipboard() { Default(); }
void CWnd::OnChangeCbChain(HWND, HWND) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
