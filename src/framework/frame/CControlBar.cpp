/*
 * Implements the common base of control bars: creation, size, borders and gripper, hover help and
 * command forwarding. A bar on a frame joins that frame's list and leaves its layout to it, while
 * a bar on another parent sizes itself through UpdateBarSize(). Mouse moves reach
 * PreTranslateMessage(), which finds the item under the cursor and passes it to SetHitItem(); a
 * timer and the mouse-leave message later reset it. CalcInsideRect(), DrawBorders() and
 * DrawGripper() share the same pixel widths and must be changed together. Access to the frame goes
 * through GetDockingFrame(), which checks that it still exists.
 */
#include "framework/frame/CControlBar.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dc/CDC.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/frame/BarStrings.h"
#include "framework/strings/CString.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WindowClassRegistry.h"

#include <QDockWidget>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

namespace {

// How often, in milliseconds, the bar checks whether the cursor has left it.
constexpr UINT kFlyByCheckMs = 200;

LPCTSTR controlBarClass()
{
    // The static's initializer runs on the first call only, so the class is registered once
    // however many bars are created.
    static const bool once = [] {
        WNDCLASS wc;
        wc.lpszClassName = u"AfxControlBar";
        return RegisterClass(&wc) != 0;
    }();
    (void)once;
    return u"AfxControlBar";
}

} // namespace

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    // A bar destroyed with its window alive gets no OnDestroy: leave the frame's list here.
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RemoveControlBar(this);
}

BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszWindowName)
{
    if (!pParentWnd || m_hWnd)
        return FALSE;
    // One style word carries both kinds of bits: those in CBRS_ALL stay with the bar, and the rest
    // go to the window.
    m_dwStyle = dwStyle & CBRS_ALL;
    const DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD;
    const bool bVisible = (dwWndStyle & WS_VISIBLE) != 0;
    // The window is created hidden even when WS_VISIBLE was asked for, because it has an empty
    // rectangle until it is laid out; it is shown further down.
    if (!CWnd::Create(controlBarClass(), lpszWindowName, dwWndStyle & ~WS_VISIBLE, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    SetOwner(pParentWnd);
    // The frame must have the bar in its list before it is asked to show it.
    if (auto* pFrame = dynamic_cast<CFrameWnd*>(pParentWnd)) {
        pFrame->AddControlBar(this);
        if (bVisible)
            pFrame->ShowControlBar(this, TRUE, FALSE);
    } else {
        UpdateBarSize();
        if (bVisible)
            ShowWindow(SW_SHOWNA);
    }
    return TRUE;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    if (m_dwStyle == dwStyle)
        return;
    m_dwStyle = dwStyle & CBRS_ALL;
    // A frame has to lay out its other bars as well when this one changes; without a frame only
    // the bar's own size is affected.
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
    else
        UpdateBarSize();
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
    // Before the window exists the values are just stored, and they count at the next layout.
    if (m_hWnd)
        UpdateBarSize();
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
}

BOOL CControlBar::IsHorizontal() const
{
    // A bar with no alignment at all counts as horizontal.
    return (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || (m_dwStyle & CBRS_ALIGN_ANY) == 0;
}

BOOL CControlBar::IsVisible() const
{
    QWidget* w = GetWidget();
    if (!w || w->isHidden())
        return FALSE;
    // A docked or floating bar sits in a host widget, and hiding that host hides the bar while the
    // bar's own flag stays unchanged.
    return (!m_pHost || !m_pHost->isHidden()) ? TRUE : FALSE;
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    // The stored pointer may outlive the frame, so it is not followed until the stored handle is
    // known to be a live window that still maps to the same object. The comparison also catches a
    // handle that now belongs to another window.
    if (!m_pDockSite || !IsWindow(m_hWndDockSite) || CWnd::FromHandlePermanent(m_hWndDockSite) != m_pDockSite)
        return nullptr;
    return m_pDockSite;
}

CWnd* CControlBar::GetCommandTarget() const
{
    if (CWnd* pOwner = GetOwner())
        return pOwner;
    if (CFrameWnd* pFrame = GetDockingFrame())
        return pFrame;
    return GetParent();
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // 32767 stands for "as long as there is room" along the bar's direction; the other direction
    // starts from 0.
    CSize size(bStretch && bHorz ? 32767 : 0, bStretch && !bHorz ? 32767 : 0);
    CRect rect(0, 0, 0, 0);
    // Starting from an empty rectangle turns the insets into a negative size: 2 for a bottom
    // border, with no other vertical inset, gives a height of -2, and subtracting it below makes
    // the bar 2 high.
    CalcInsideRect(rect, bHorz);
    // The inside rectangle of an empty one is negative by the borders' widths.
    size.cx -= rect.Width();
    size.cy -= rect.Height();
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode)
{
    // The requested length is ignored here; only the stretch and direction bits matter.
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    const DWORD s = m_dwStyle;
    // Etched borders and the gripper exist only while docked; the bar's own margins below apply in
    // both states.
    if (!IsFloating()) {
        if (s & CBRS_BORDER_LEFT)
            rect.left += 2;
        if (s & CBRS_BORDER_TOP)
            rect.top += 2;
        if (s & CBRS_BORDER_RIGHT)
            rect.right -= 2;
        if (s & CBRS_BORDER_BOTTOM)
            rect.bottom -= 2;
        // The gripper takes 8 pixels at the leading end: the left of a horizontal bar, the top of
        // a vertical one.
        if (s & CBRS_GRIPPER) {
            if (bHorz)
                rect.left += 8;
            else
                rect.top += 8;
        }
    }
    rect.left += m_cxLeftBorder;
    rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder;
    rect.bottom -= m_cyBottomBorder;
}

void CControlBar::UpdateBarSize()
{
    QWidget* w = GetWidget();
    if (!w)
        return;
    const bool horz = IsHorizontal();
    DWORD mode = horz ? LM_HORZ : 0;
    if (!IsFloating())
        mode |= horz ? LM_HORZDOCK : LM_VERTDOCK;
    // -1 means that no particular length is asked for.
    const CSize size = CalcDynamicLayout(-1, mode);
    const int cx = std::max(0, int(size.cx));
    const int cy = std::max(0, int(size.cy));
    // Floating or without a host, the bar is held at exactly its computed size. Docked, only its
    // thickness is fixed and the length may grow with the dock area.
    if (IsFloating() || !m_pHost) {
        w->setMinimumSize(cx, cy);
        w->setMaximumSize(cx, cy);
        w->resize(cx, cy);
    } else if (horz) {
        w->setMinimumSize(cx, cy);
        w->setMaximumSize(QWIDGETSIZE_MAX, cy);
    } else {
        w->setMinimumSize(cx, cy);
        w->setMaximumSize(cx, QWIDGETSIZE_MAX);
    }
    Invalidate();
}

UINT CControlBar::HitTestCommand(CPoint point) const
{
    // The child window (a control of a dialog bar) under the point.
    QWidget* w = GetWidget();
    if (!w)
        return 0;
    QWidget* child = w->childAt(QPoint(point.x, point.y));
    // childAt() can return an inner widget that has no CWnd, so the walk goes up to the nearest
    // one that has.
    for (; child && child != w; child = child->parentWidget()) {
        if (CWnd* p = CWnd::FromWidget(child)) {
            if (!p->IsWindowVisible())
                return 0;
            const int id = p->GetDlgCtrlID();
            // 0, 0xFFFF and -1 mark controls without an id of their own, such as static labels,
            // and count as no hit.
            return (id == 0 || id == 0xFFFF || id == -1) ? 0 : UINT(id);
        }
    }
    return 0;
}

CString CControlBar::GetTipText(UINT nID, HWND hTool)
{
    NMTTDISPINFO info;
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.code = UINT(TTN_GETDISPINFO);
    // A child control is identified by its window handle, with the flag saying so; an item of the
    // bar itself by its command id.
    if (hTool && hTool != m_hWnd) {
        info.hdr.idFrom = hTool.toParam();
        info.uFlags = TTF_IDISHWND;
    } else {
        info.hdr.idFrom = nID;
    }
    // A handler of the notification may destroy the bar, so the handle is kept in a local and
    // checked before any member is used again.
    const HWND hSelf = m_hWnd;
    SendMessage(WM_NOTIFY, WPARAM(info.hdr.idFrom), LPARAM(&info));
    if (!IsWindow(hSelf))
        return CString();
    CString text;
    // The answer comes in one of three forms: text in the structure's own buffer, a string id in
    // place of the pointer (values below 0x10000), or a pointer to text elsewhere.
    const auto p = reinterpret_cast<std::uintptr_t>(info.lpszText);
    if (!info.lpszText || info.lpszText == LPSTR_TEXTCALLBACK) {
        // At most the field's length, even when the answer left it unterminated.
        const char16_t* end = std::find(info.szText, info.szText + std::size(info.szText), u'\0');
        text = CString(QString::fromUtf16(info.szText, end - info.szText));
    } else if (p < 0x10000) {
        if (p)
            text.LoadString(UINT(p));
    } else {
        text = CString(QString::fromUtf16(info.lpszText));
    }
    // With no answer from a handler, the tip is the second part of the command's string.
    return text.IsEmpty() ? barstrings::TipText(nID) : text;
}

void CControlBar::SetHitItem(UINT nID, HWND hTool)
{
    // Only a change of item does any work, so moving the mouse within one button does not ask for
    // the tip again.
    if (nID == m_nHitID)
        return;
    m_nHitID = nID;
    if (m_dwStyle & CBRS_TOOLTIPS) {
        CWnd* pTool = hTool && hTool != m_hWnd ? CWnd::FromHandle(hTool) : this;
        // The tip is set on the widget under the mouse, which may be a child control; an id of 0
        // clears it.
        if (QWidget* w = pTool ? pTool->GetWidget() : nullptr)
            w->setToolTip(nID ? GetTipText(nID, hTool) : CString());
    }
    if (m_dwStyle & CBRS_FLYBY) {
        if (CFrameWnd* pFrame = GetDockingFrame())
            pFrame->SetMessageText(nID ? nID : AFX_IDS_IDLEMESSAGE);
    }
}

// ---- messages --------------------------------------------------------------------------------------

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        // The bar's own map first, then its owner (the frame routes the command on).
        LRESULT lResult = 0;
        if (OnWndMsg(message, wParam, lParam, &lResult))
            return lResult;
        CWnd* pTarget = GetCommandTarget();
        return pTarget ? pTarget->SendMessage(message, wParam, lParam) : 0;
    }
    // The base runs first so that the window text read below is already the new one.
    const LRESULT lResult = CWndT<QWidget>::WindowProc(message, wParam, lParam);
    // A floating bar's small window shows the bar's caption.
    if (message == WM_SETTEXT && m_hWnd)
        if (auto* dock = qobject_cast<QDockWidget*>(m_pHost.data()))
            dock->setWindowTitle(GetWindowText());
    return lResult;
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_MOUSEMOVE && (m_dwStyle & (CBRS_FLYBY | CBRS_TOOLTIPS)) && GetWidget()) {
        // The position is in screen coordinates, which makes it valid for messages sent to child
        // controls too.
        CPoint pt(pMsg->pt);
        ScreenToClient(&pt);
        // The control under the mouse, when the message came from one of the bar's children.
        HWND hTool;
        if (pMsg->hwnd != m_hWnd)
            if (CWnd* p = CWnd::FromHandle(pMsg->hwnd); p && p->GetParent() == this)
                hTool = pMsg->hwnd;
        SetHitItem(HitTestCommand(pt), hTool);
        // The flag keeps repeated mouse moves from restarting the timer, which would put off its
        // next tick each time.
        if ((m_dwStyle & CBRS_FLYBY) && !m_bFlyByTimer) {
            m_bFlyByTimer = true;
            SetTimer(ID_TIMER_CHECK, kFlyByCheckMs);
        }
        // Leaving is tracked only for the bar's own window; when the mouse leaves from a child
        // control, the timer notices it.
        if (pMsg->hwnd == m_hWnd)
            TrackMouseEvent(TME_LEAVE);
    }
    return CWndT<QWidget>::PreTranslateMessage(pMsg);
}

void CControlBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != ID_TIMER_CHECK) {
        CWndT<QWidget>::OnTimer(nIDEvent);
        return;
    }
    // The cursor as the last mouse message saw it.
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    CRect rc;
    GetClientRect(&rc);
    // The client area includes the child controls, so the cursor over one of them is still inside.
    // A hidden bar counts as left.
    const bool inside = IsWindowVisible() && rc.PtInRect(pt);
    if (!inside) {
        KillTimer(ID_TIMER_CHECK);
        m_bFlyByTimer = false;
        SetHitItem(0);
    }
}

void CControlBar::OnMouseLeave()
{
    // Clears the item without waiting for the timer, which stops by itself at its next tick
    // outside the bar.
    SetHitItem(0);
    CWndT<QWidget>::OnMouseLeave();
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!IsVisible())
        return 0;
    // The owner need not be a frame, for example when a dialog owns the bar; the docking frame
    // then takes its place.
    CFrameWnd* pTarget = dynamic_cast<CFrameWnd*>(GetCommandTarget());
    if (!pTarget)
        pTarget = GetDockingFrame();
    if (pTarget)
        OnUpdateCmdUI(pTarget, BOOL(wParam));
    return 0;
}

void CControlBar::OnDestroy()
{
    // The timer belongs to the window and has to be stopped while the window still exists.
    if (m_bFlyByTimer) {
        KillTimer(ID_TIMER_CHECK);
        m_bFlyByTimer = false;
    }
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RemoveControlBar(this);
    CWndT<QWidget>::OnDestroy();
}

void CControlBar::PostNcDestroy()
{
    // Must stay the last statement, since no member may be touched after it.
    if (m_bAutoDelete)
        delete this;
}

// ---- painting ---------------------------------------------------------------------------------------

BOOL CControlBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    // Fills the whole client area; borders and gripper are drawn over it in DoPaint().
    pDC->FillSolidRect(&rc, barcolors::kFace);
    return TRUE;
}

void CControlBar::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

void CControlBar::DoPaint(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    // The rectangle is passed by reference and shrunk by the borders, so the gripper is drawn
    // inside them.
    DrawBorders(pDC, rc);
    DrawGripper(pDC, rc);
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    if (IsFloating())
        return;
    const DWORD s = m_dwStyle;
    // Each border is an etched line: shadow, then highlight.
    if (s & CBRS_BORDER_TOP) {
        // The top and bottom lines span the full width and are cut off the rectangle first; the
        // side lines then fit between them. In a bar 30 high with all four borders, the sides are
        // 26 high and start at 2.
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, barcolors::kShadow);
        pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, barcolors::kHighlight);
        rect.top += 2;
    }
    if (s & CBRS_BORDER_BOTTOM) {
        pDC->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, barcolors::kShadow);
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, barcolors::kHighlight);
        rect.bottom -= 2;
    }
    if (s & CBRS_BORDER_LEFT) {
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), barcolors::kShadow);
        pDC->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), barcolors::kHighlight);
        rect.left += 2;
    }
    if (s & CBRS_BORDER_RIGHT) {
        pDC->FillSolidRect(rect.right - 2, rect.top, 1, rect.Height(), barcolors::kShadow);
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), barcolors::kHighlight);
        rect.right -= 2;
    }
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect)
{
    if (!(m_dwStyle & CBRS_GRIPPER) || IsFloating())
        return;
    // Two raised ridges across the bar at its leading end.
    if (IsHorizontal()) {
        // The ridges cover 2 to 5 and 5 to 8 from the edge, which fills the 8 pixels
        // CalcInsideRect() reserves.
        for (int i = 0; i < 2; ++i)
            pDC->Draw3dRect(rect.left + 2 + i * 3, rect.top + 2, 3, rect.Height() - 4, barcolors::kHighlight,
                            barcolors::kShadow);
    } else {
        for (int i = 0; i < 2; ++i)
            pDC->Draw3dRect(rect.left + 2, rect.top + 2 + i * 3, rect.Width() - 4, 3, barcolors::kHighlight,
                            barcolors::kShadow);
    }
}
