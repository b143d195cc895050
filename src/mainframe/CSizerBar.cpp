/*
 * Turns mouse drags on a thin bar into size changes of the two layout entries beside it. A press
 * finds the bar's entry by control ID, works out how far the cursor may go, and takes capture and
 * focus; each move then sends the parent the distance since m_ptLast. The bar never moves itself:
 * the parent has to change the layout and place the windows. Release, Escape and a cancelled mode
 * all finish in EndDrag.
 */
#include "mainframe/CSizerBar.h"

#include "settings/RegisteredIds.h"
#include "framework/cursor/CursorApi.h"
#include "framework/ctrl/CtrlConst.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WinMessages.h"
#include "mainframe/CWinMgr.h"

#include <algorithm>

namespace {

// The bar's colours: button face, and the light and dark edges of a raised frame.
constexpr COLORREF kBtnFace = RGB(240, 240, 240);
constexpr COLORREF k3dLight = RGB(227, 227, 227);
constexpr COLORREF k3dDkShadow = RGB(105, 105, 105);
constexpr COLORREF kBtnHighlight = RGB(255, 255, 255);
constexpr COLORREF kBtnShadow = RGB(160, 160, 160);

HCURSOR SizeCursor(bool bHorizontal)
{
    static const HCURSOR hNS = LoadStandardCursor(IDC_SIZENS);
    static const HCURSOR hWE = LoadStandardCursor(IDC_SIZEWE);
    return bHorizontal ? hNS : hWE;
}

} // namespace

IMPLEMENT_DYNAMIC(CSizerBar, CStatic)

BEGIN_MESSAGE_MAP(CSizerBar, CStatic)
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CHAR()
    ON_MESSAGE(WM_CANCELMODE, &CSizerBar::OnCancelMode)
END_MESSAGE_MAP()

CSizerBar::CSizerBar() = default;
CSizerBar::~CSizerBar() = default;

BOOL CSizerBar::Create(DWORD dwStyle, CWnd* pParentWnd, CWinMgr* pMgr, UINT nID, const RECT& rect)
{
    m_pWinMgr = pMgr;
    if (!CStatic::Create(u"", dwStyle | SS_NOTIFY, rect, pParentWnd, nID))
        return FALSE;
    // The bar paints itself rather than as a text static.
    SetPaintMode(PaintMode::Surface);
    Invalidate();
    return TRUE;
}

int CSizerBar::GetOrientation()
{
    // The answer is kept from the first call that has a window, so later size changes do not flip
    // it; before that, -1 comes back and nothing is kept. A 200 x 4 bar gives 1, a square one 0.
    if (m_nOrientation < 0 && GetSafeHwnd()) {
        CRect rc;
        GetWindowRect(&rc);
        m_nOrientation = rc.Height() < rc.Width() ? 1 : 0;
    }
    return m_nOrientation;
}

void CSizerBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kBtnFace);
    dc.Draw3dRect(&rc, k3dLight, k3dDkShadow);
    rc.DeflateRect(1, 1);
    dc.Draw3dRect(&rc, kBtnHighlight, kBtnShadow);
}

BOOL CSizerBar::OnSetCursor(CWnd*, UINT, UINT)
{
    SetCursor(SizeCursor(GetOrientation() == 1));
    return TRUE;
}

void CSizerBar::OnLButtonDown(UINT, CPoint point)
{
    CWnd* pParent = GetParent();
    WinMgrEntry* pEntry = m_pWinMgr ? m_pWinMgr->FindEntry(GetDlgCtrlID()) : nullptr;
    if (!pParent || !pEntry || !pEntry->prev || !pEntry->next)
        return;

    m_ptLast = point;
    ClientToScreen(&m_ptLast);
    SetCapture();
    // Focus brings the Escape key to OnChar during the drag; EndDrag gives it back to the previous
    // window.
    CWnd* pOldFocus = SetFocus();
    m_hWndPrevFocus = pOldFocus ? pOldFocus->GetSafeHwnd() : HWND();

    const WinMgrEntry* pPrev = pEntry->prev;
    const WinMgrEntry* pNext = pEntry->next;
    WinMgrSizeInfo prev{}, next{};
    m_pWinMgr->GetMinMax(prev, pEntry->prev, pParent);
    m_pWinMgr->GetMinMax(next, pEntry->next, pParent);

    // Where the bar's left (or top) edge may go so that both neighbours stay within their
    // minimum and maximum sizes, in the parent's client coordinates.
    CRect rcBar;
    GetWindowRect(&rcBar);
    const bool bHorizontal = GetOrientation() == 1;
    const int nBar = bHorizontal ? rcBar.Height() : rcBar.Width();
    int lo, hi;
    if (bHorizontal) {
        // The first term comes from the previous neighbour, the second from the next one. Previous
        // top 0 with minimum 50, next bottom 400 with minimum 100, a bar 4 high and both maxima
        // 32767 give lo = max(50, -32371) = 50 and hi = min(32767, 296) = 296.
        lo = std::max(pPrev->rc.top + prev.szMin.cy, pNext->rc.bottom - next.szMax.cy - nBar);
        hi = std::min(pPrev->rc.top + prev.szMax.cy, pNext->rc.bottom - next.szMin.cy - nBar);
    } else {
        lo = std::max(pPrev->rc.left + prev.szMin.cx, pNext->rc.right - next.szMax.cx - nBar);
        hi = std::min(pPrev->rc.left + prev.szMax.cx, pNext->rc.right - next.szMin.cx - nBar);
    }
    CPoint origin(0, 0);
    pParent->ClientToScreen(&origin);

    // The same range for the cursor, which keeps its distance to the bar's edge.
    CRect rc = rcBar;
    if (bHorizontal) {
        // A press 1 pixel into the bar, with lo = 50 and a client origin of 100, lets the cursor
        // go no higher up than 151.
        const int d = m_ptLast.y - rcBar.top;
        rc.top = origin.y + lo + d;
        rc.bottom = origin.y + hi + d;
    } else {
        const int d = m_ptLast.x - rcBar.left;
        rc.left = origin.x + lo + d;
        rc.right = origin.x + hi + d;
    }
    // When the limits leave no room, the range shrinks to the pressed point and the bar stays put
    // along that axis.
    if (rc.right < rc.left)
        rc.left = rc.right = m_ptLast.x;
    if (rc.bottom < rc.top)
        rc.top = rc.bottom = m_ptLast.y;
    m_rcRange = rc;
    ClipCursor(&rc);
    m_bDragging = TRUE;
}

CPoint CSizerBar::DragPoint(CPoint client) const
{
    CPoint pt = client;
    ClientToScreen(&pt);
    // The platform cannot confine the pointer, so the range is applied here.
    pt.x = std::clamp(pt.x, m_rcRange.left, std::max(m_rcRange.left, m_rcRange.right));
    pt.y = std::clamp(pt.y, m_rcRange.top, std::max(m_rcRange.top, m_rcRange.bottom));
    return pt;
}

void CSizerBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging)
        return;
    const CPoint pt = DragPoint(point);
    // m_ptLast holds the confined point, so overshoot is not counted: with a limit of 397, going
    // from 390 to 450 sends 7, and going on to 500 sends nothing.
    if (pt != m_ptLast) {
        const CPoint offset(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
        m_ptLast = pt;
        SendMoved(offset.x, offset.y);
    }
}

void CSizerBar::OnLButtonUp(UINT, CPoint point)
{
    if (!m_bDragging)
        return;
    const CPoint pt = DragPoint(point);
    const CPoint offset(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
    m_ptLast = pt;
    // The drag ends first, so IsDragging is already FALSE while the parent handles the last
    // notice. That notice goes out even with a zero offset.
    EndDrag();
    SendMoved(offset.x, offset.y);
}

// Escape stops the drag where it is; moves already sent are not taken back.
void CSizerBar::OnChar(UINT nChar, UINT, UINT)
{
    if (m_bDragging && nChar == VK_ESCAPE)
        EndDrag();
}

LRESULT CSizerBar::OnCancelMode(WPARAM, LPARAM)
{
    if (m_bDragging)
        EndDrag();
    return 0;
}

void CSizerBar::EndDrag()
{
    // Cleared first, so that messages arriving while capture and focus change find no drag and do
    // not end it twice.
    m_bDragging = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
    ClipCursor(nullptr);
    const HWND hPrev = m_hWndPrevFocus;
    m_hWndPrevFocus = HWND();
    if (hPrev && IsWindow(hPrev))
        ::SetFocus(hPrev);
}

void CSizerBar::SendMoved(int dx, int dy)
{
    CWnd* pParent = GetParent();
    if (!pParent || !g_uWinMgrMsg)
        return;
    const int nID = GetDlgCtrlID();
    // SendMessage returns only after the parent has handled the notice, so a local is enough; the
    // parent must not keep the pointer.
    WinMgrNotice notice{};
    notice.code = WINMGR_SIZERMOVED;
    notice.id = nID;
    notice.moved = POINT{dx, dy};
    pParent->SendMessage(g_uWinMgrMsg, WPARAM(nID), LPARAM(&notice));
}

void CSizerBar::SetSplit(BOOL bSplit)
{
    WinMgrEntry* pEntry = m_pWinMgr ? m_pWinMgr->FindEntry(GetDlgCtrlID()) : nullptr;
    if (!pEntry || !pEntry->prev || !pEntry->next)
        return;
    const RECT& bar = pEntry->rc;
    const RECT& prev = pEntry->prev->rc;
    const RECT& next = pEntry->next->rc;
    if (!bSplit) {
        if (bar.left <= next.right) {
            m_ptLast = CPoint(bar.left, bar.top);
            // Both distances are sent, but CWinMgr::MoveSizer uses just the one along the group.
            SendMoved(next.right - bar.left, next.bottom - bar.top);
        }
        return;
    }
    // Split: when the next neighbour has been squeezed to its minimum, give it back room by
    // moving the bar to the middle of the previous neighbour.
    WinMgrSizeInfo info{};
    m_pWinMgr->GetMinMax(info, pEntry->next, GetParent());
    const bool bColumn = GetOrientation() == 1;
    const int nextExtent = bColumn ? int(next.bottom - next.top) : int(next.right - next.left);
    const int nextMin = bColumn ? info.szMin.cy : info.szMin.cx;
    if (nextExtent > nextMin)
        return;
    // A previous neighbour from 0 to 400 with the bar at 400 gives 200 - 400 = -200.
    m_ptLast = CPoint(bar.left, bar.top);
    if (bColumn)
        SendMoved(0, prev.top + (prev.bottom - prev.top) / 2 - bar.top);
    else
        SendMoved(prev.left + (prev.right - prev.left) / 2 - bar.left, 0);
}
