#pragma once
// A window: the C++ object of the window layer, attached to one QWidget.
//
// Life: a CWnd is constructed without a window; Create/CreateEx (or Attach of an existing
// widget) gives it one, DestroyWindow ends it (WM_DESTROY, the child windows, WM_NCDESTROY,
// PostNcDestroy) while the C++ object lives on. m_hWnd is the handle while the window exists.
//
// Messages: every message (translated from a Qt event, sent, posted, or sent from another
// thread) reaches WindowProc on the UI thread: OnWndMsg searches the message map of the
// class chain (most derived first), then calls the fixed handler (OnLButtonDown, OnPaint ...);
// a handler's default, Default(), runs DefWindowProc, which lets the Qt widget do its own
// work for the event being handled. Input and posted messages first pass PreTranslateMessage
// up the parent chain. WM_COMMAND and WM_NOTIFY go through OnCommand/OnNotify, are offered
// to the sending control (reflection), then routed by OnCmdMsg.
//
// Painting: a window keeps a surface (WindowSurface) that GetDC/CClientDC draw into at any
// time. OnPaint runs only for an invalidated region; every other Qt paint event just shows
// the surface, so feedback drawn outside OnPaint (XOR rubber bands, handles) stays until it
// is drawn again. Windows over Qt widgets that paint themselves (edit boxes, list boxes ...)
// use PaintMode::Native: each Qt paint event is WM_PAINT and the default lets Qt paint.
//
// Threads: windows belong to the UI thread. Another thread reaches a window only through
// SendMessage (which waits while the UI thread runs it) and PostMessage; touching a window
// otherwise asserts in debug builds.
#include "framework/core/CRect.h"
#include "framework/strings/CString.h"
#include "framework/wnd/CCmdTarget.h"
#include "framework/wnd/WndStructs.h"

#include <memory>

class CDC;
class CFont;
class CRgn;
class CScrollBar;
class MessageTranslator;
class QEvent;
class QImage;
class QRegion;
class QWidget;
class WindowSurface;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    // Destroys a window that still exists (the derived class's OnDestroy and PostNcDestroy
    // are no longer called then).
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd;
    UINT m_nFlags = 0; // WF_* flags (WF_CONTINUEMODAL while a modal loop runs)

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The permanent CWnd of a handle, else a temporary one (deleted by DeleteTempMap, so
    // do not keep it); null for a handle that names no window.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    // The CWnd attached to a widget (or to the nearest ancestor with one when bAncestors).
    static CWnd* FromWidget(const QWidget* pWidget, bool bAncestors = false);
    static void DeleteTempMap();

    // The special insert-after windows of SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // ---- the Qt side ------------------------------------------------------------------------
    QWidget* GetWidget() const;
    // The widget whose area is the client area (the window's widget unless a derived class
    // says otherwise, e.g. a scroll area's viewport). Mouse and paint events come from it.
    virtual QWidget* GetClientWidget() const;
    enum class PaintMode { Surface, Native };
    PaintMode GetPaintMode() const;
    void SetPaintMode(PaintMode mode);
    // The client area's pixels (null without a window or in native mode before any paint).
    QImage* GetSurfaceImage();

    // ---- creation and destruction --------------------------------------------------------------
    // lpszClassName names a registered class (null: "AfxWnd"); an unknown class fails.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, LPVOID pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                          int y, int nWidth, int nHeight, HWND hWndParent, UINT_PTR nIDorHMenu,
                          LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL DestroyWindow();

    // Attaches an existing widget (it gets a handle if it has none) and routes its events
    // through this object's procedure. Detach gives the widget back without destroying it.
    BOOL Attach(QWidget* pWidget);
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    BOOL SubclassWindow(HWND hWnd);
    // Recreates the dialog control nID of pParent as this window's class, in the same place.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // ---- messages --------------------------------------------------------------------------------
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
    // TRUE eats the message before it is dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Offers pMsg to PreTranslateMessage of its window and each parent up to hWndStop
    // (included; null: up to the top-level window).
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    // The message being handled on this thread (the innermost), or an empty one.
    static const MSG* GetCurrentMessage();

    // ---- identity and family -------------------------------------------------------------------
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    // The child (at any depth of non-window widgets, not inside other windows) with the id.
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* GetTopLevelParent() const;
    BOOL IsChild(const CWnd* pWnd) const;
    // GW_CHILD (the topmost child), GW_HWNDNEXT (next lower sibling), GW_HWNDPREV,
    // GW_HWNDFIRST, GW_HWNDLAST, GW_OWNER. New children are created at the bottom, so
    // GW_CHILD then GW_HWNDNEXT walks them in creation order.
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
    CWnd* GetTopWindow() const { return GetWindow(GW_CHILD); }
    // A top-level window of ours by class name and/or title (null: any).
    static CWnd* FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName);
    CString GetClassName() const;
    UINT GetClassStyle() const;

    // ---- geometry ---------------------------------------------------------------------------------
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    // Child windows: in the parent's client coordinates; top-level: in screen coordinates.
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    // ---- state -------------------------------------------------------------------------------------
    // Returns whether the window was visible before.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    // Returns whether the window was disabled before.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void SetWindowText(const CString& text);
    CString GetWindowText() const;
    void GetWindowText(CString& rString) const { rString = GetWindowText(); }
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // nFlags: SWP_* flags for a SetWindowPos after the change (0: none).
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

    // ---- focus, capture, activation ---------------------------------------------------------------
    CWnd* SetFocus();
    static CWnd* GetFocus();
    // Every mouse message goes to this window until ReleaseCapture; returns the previous one.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    BOOL SetForegroundWindow();
    static CWnd* GetForegroundWindow();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    void BringWindowToTop();

    // ---- painting ----------------------------------------------------------------------------------
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void ValidateRgn(CRgn* pRgn);
    // Runs a pending OnPaint now.
    void UpdateWindow();
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    int GetUpdateRgn(CRgn* pRgn, BOOL bErase = FALSE);
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);
    void SetRedraw(BOOL bRedraw = TRUE);
    // A client-area DC (freed by ReleaseDC); GetWindowDC is the same here.
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);

    // ---- timers ------------------------------------------------------------------------------------
    // WM_TIMER with nIDEvent every nElapse ms (or lpfnTimer called instead); a second call
    // with the same id restarts it. Timers end with KillTimer or the window.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // ---- modal state -------------------------------------------------------------------------------
    virtual void BeginModalState();
    virtual void EndModalState();
    // Runs events until EndModalLoop; sends WM_KICKIDLE when the queue is empty (unless
    // MLF_NOKICKIDLE) and shows the window at the first idle with MLF_SHOWONIDLE.
    int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    // ---- input-method position (where a candidate window opens) ------------------------------------
    void SetInputMethodCursorRect(const CRect& rect);
    CRect GetInputMethodCursorRect() const;

    // WM_MOUSELEAVE when the mouse leaves the client area (TME_LEAVE), WM_MOUSEHOVER when it
    // rests dwHoverTime ms (TME_HOVER); TME_CANCEL ends what the flags name.
    BOOL TrackMouseEvent(DWORD dwFlags, DWORD dwHoverTime = HOVER_DEFAULT);

protected:
    friend class MessageTranslator;
    friend class DispatchFrame;
    friend class SentMessageQueue;
    friend class HandleTable;
    friend class CPaintDC;

    // Makes the widget for Create; CWndT makes its Qt class. The parent is the parent
    // window's client widget (null for a top-level window).
    virtual QWidget* CreateWidget(QWidget* pParent);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The answer to WM_GETTEXTLENGTH (the text's length) or WM_GETTEXT (the text copied into the
    // caller's buffer of wParam characters, cut to fit and ended with a zero) for a window showing text.
    static LRESULT AnswerTextQuery(UINT message, WPARAM wParam, LPARAM lParam, const QString& text);
    // DefWindowProc for the message being handled.
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A parent offers a control's notification to the control; TRUE when it took it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    // The fixed handler of a message, for the map entries without a thunk; FALSE when the
    // message has none.
    BOOL OnFixedMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // ---- the fixed handlers (each one's default is Default()) -------------------------------
    virtual BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    // Detaches the window and calls PostNcDestroy; code after it must not touch the object.
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    virtual void OnEnable(BOOL bEnable);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    virtual void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMButtonDblClk(UINT nFlags, CPoint point);
    // pt is in screen coordinates.
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnMouseHover(UINT nFlags, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    virtual void OnSizing(UINT fwSide, LPRECT pRect);
    virtual void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    virtual void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    virtual void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    virtual UINT OnGetDlgCode();
    virtual BOOL OnQueryNewPalette();
    virtual void OnPaletteChanged(CWnd* pFocusWnd);
    virtual BOOL OnQueryEndSession();
    virtual void OnEndSession(BOOL bEnding);
    virtual void OnDrawClipboard();
    virtual void OnChangeCbChain(HWND hWndRemove, HWND hWndAfter);
    virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    // Windows belong to the UI thread (checked in debug builds).
    static void assertUiThread();
    struct Data;
    friend struct Data;
    friend class CClientDC;
    friend class CWindowDC;

    // Window-DC support: the surface to draw into, sized to the client area.
    WindowSurface* EnsureSurface();
    // Called by the DCs when drawing outside OnPaint ended: shows the surface again.
    void SurfaceChanged();
    // BeginPaint/EndPaint for CPaintDC: takes the region to paint (the DC's system clip) and
    // whether the background must be erased first.
    void BeginPaintInternal(PAINTSTRUCT* ps, QRegion* pRegion, bool* pErase);
    void EndPaintInternal(const QRegion& region);
    // Sends WM_SIZE and WM_MOVE when the client size or the position changed since the
    // last ones (Qt reports the geometry of hidden widgets only when they are shown).
    void SyncGeometryMessages();

    // The Qt paint event of the client widget: runs OnPaint for the update region, then
    // shows the surface (surface mode); in native mode dispatches WM_PAINT for the event.
    bool HandleQtPaint(QEvent* pEvent);
    // Runs WM_PAINT for the update region now (surface mode).
    void PaintPending();
    // The client widget was resized: the surface follows, uncovered pixels are invalidated.
    void HandleClientResize();
    void HandleWidgetDestroyed();
    // Attaches the widget: handle, permanent map, translator.
    BOOL AttachWidget(QWidget* pWidget, bool bOwnsWidget);
    // Detaches the widget without destroying it.
    QWidget* ReleaseWidget();
    // WM_DESTROY, the child windows, WM_NCDESTROY.
    static void DestroyTree(CWnd* pWnd);
    std::shared_ptr<bool> AliveToken() const;
    void ApplyShow(int nCmdShow);

    // The special insert-after values (wndTop ...): a handle and no window.
    CWnd(HWND hSpecial, int);

    std::unique_ptr<Data> m_d;
};
