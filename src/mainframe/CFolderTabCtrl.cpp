/*
 * Lays out, paints and scrolls a row of page tabs and turns mouse input into page picks or page
 * moves. Tab rectangles and outlines stay in strip coordinates that start at the first tab;
 * painting, hit testing and invalidation shift them by m_cxButtons minus the left edge of tab
 * m_iFirstTab, so scrolling changes one index and no rectangle. RecalcLayout has to run after the
 * texts or fonts change, because those steps read its results. In ordinary documents a press
 * selects and notifies at once; in the drag kinds the release chooses between a pick and MovePage,
 * which reorders the document's page list.
 */
#include "mainframe/CFolderTabCtrl.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/ViewHints.h"
#include "framework/cursor/CursorApi.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/font/FontRecords.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"
#include "framework/wnd/WindowClassRegistry.h"
#include "framework/wnd/WinMessages.h"
#include "mainframe/CFolderFrame.h"
#include "resources/ProgramCursors.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"
#include "view/CPageControlDlg.h"

#include <algorithm>

namespace {

constexpr UINT IDS_TAB_FONT_FACE = 33239;
constexpr BYTE kChineseBig5Charset = 136;

// These colours are constants, so the strip does not follow the system colour scheme.
constexpr COLORREF kBtnFace = RGB(240, 240, 240);
constexpr COLORREF kBtnShadow = RGB(160, 160, 160);
constexpr COLORREF kBtnText = RGB(0, 0, 0);
constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kWindowText = RGB(0, 0, 0);
constexpr COLORREF kHighlightTab = RGB(24, 42, 239);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Neighbouring tabs overlap by this much; the text keeps this much off the slanted sides.
constexpr int kTabOverlap = 8;
constexpr int kTextPadding = 10;

BOOL RegisterTabsClass()
{
    // The window class holds this brush handle after the function returns, so the brush is static
    // and is created just once.
    static CBrush brush;
    if (!brush.GetSafeHandle())
        brush.CreateSolidBrush(kBtnFace);
    return RegisterClassOnce(u"Tabs", CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW, HBRUSH(brush.GetSafeHandle()));
}

} // namespace

IMPLEMENT_DYNAMIC(CFolderTabCtrl, CWnd)

BEGIN_MESSAGE_MAP(CFolderTabCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CFolderTabCtrl::CFolderTabCtrl() = default;

CFolderTabCtrl::~CFolderTabCtrl()
{
    // The list stores bare pointers and owns the tabs. GetNext moves pos on before the tab it
    // returned is deleted.
    for (POSITION pos = m_lsTabs.GetHeadPosition(); pos;)
        delete static_cast<CFolderTab*>(m_lsTabs.GetNext(pos));
    m_lsTabs.RemoveAll();
}

BOOL CFolderTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwFtabStyle)
{
    if (!RegisterTabsClass())
        return FALSE;
    // OnCreate runs inside CWnd::Create and reads this style to decide on the arrow buttons, so it
    // must be stored first.
    m_dwFtabStyle = dwFtabStyle;
    if (!CWnd::Create(u"Tabs", nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    CString face;
    face.LoadString(IDS_TAB_FONT_FACE);
    // 17 - 4 = 13 pixels: the tab height less the 2 pixels DrawTab takes off the text rectangle at
    // the top and at the bottom.
    const int nHeight = kFolderScrollArrow - 4;
    m_fontNormal.DeleteObject();
    m_fontSelected.DeleteObject();
    m_fontNormal.CreateFont(nHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, kChineseBig5Charset, 0, 0, 0,
                            FF_MODERN | FIXED_PITCH, face);
    m_fontSelected.CreateFont(nHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, kChineseBig5Charset, 0, 0, 0,
                              FF_MODERN | FIXED_PITCH, face);
    // Tabs added before the window existed were measured with no text width; now that window and
    // fonts exist they get their real size.
    RecalcLayout();
    return TRUE;
}

int CFolderTabCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_dwFtabStyle & FTS_BUTTONS) {
        const CRect empty(0, 0, 0, 0);
        // The buttons get the ids 1 and 2, which OnCommand and OnDrawItem test for. They start
        // empty and OnSize gives them their place.
        for (int i = 0; i < 2; ++i) {
            if (!m_wndButton[i].Create(nullptr, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, empty, this, UINT(i + 1)))
                return -1;
        }
        m_cxButtons = 2 * kFolderScrollArrow;
    } else {
        m_cxButtons = 0;
    }
    return 0;
}

// ---- items ------------------------------------------------------------------------------------------

CFolderTab* CFolderTabCtrl::GetItem(int iItem) const
{
    // Callers pass unchecked indexes, such as the -1 of a missed HitTest, and rely on null coming
    // back.
    if (iItem < 0 || iItem >= GetItemCount())
        return nullptr;
    POSITION pos = m_lsTabs.FindIndex(iItem);
    return pos ? static_cast<CFolderTab*>(m_lsTabs.GetAt(pos)) : nullptr;
}

int CFolderTabCtrl::AddItem(const CString& text)
{
    m_lsTabs.AddTail(new CFolderTab(text));
    RecalcLayout();
    return GetItemCount() - 1;
}

void CFolderTabCtrl::SetItemText(int iItem, const CString& text)
{
    CFolderTab* pTab = GetItem(iItem);
    // An unchanged text returns early, which saves measuring the whole strip again and a repaint.
    if (!pTab || pTab->m_sText == text)
        return;
    pTab->m_sText = text;
    RecalcLayout();
    if (GetSafeHwnd())
        Invalidate();
}

BOOL CFolderTabCtrl::DeleteItem(int iItem)
{
    POSITION pos = iItem >= 0 && iItem < GetItemCount() ? m_lsTabs.FindIndex(iItem) : nullptr;
    if (!pos)
        return FALSE;
    delete static_cast<CFolderTab*>(m_lsTabs.GetAt(pos));
    m_lsTabs.RemoveAt(pos);
    RecalcLayout();
    return TRUE;
}

BOOL CFolderTabCtrl::Load(UINT nID)
{
    CString text;
    if (!text.LoadString(nID))
        return FALSE;
    // Empty lines are kept: "A\n\nB" adds three tabs, the middle one without text. The new tabs go
    // after those already in the strip.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        AddItem(CString(line));
    return TRUE;
}

// ---- layout -----------------------------------------------------------------------------------------

void CFolderTabCtrl::RecalcLayout()
{
    // Without a window there is nothing to measure with, so each tab gets the padding alone, 20
    // pixels. Otherwise the bold font measures all tabs, so selecting one neither clips its text
    // nor moves its neighbours.
    CDC* pDC = GetSafeHwnd() ? GetDC() : nullptr;
    CFont* pOldFont = pDC && m_fontSelected.GetSafeHandle() ? pDC->SelectObject(&m_fontSelected) : nullptr;
    int x = 0;
    int nRight = 0;
    for (POSITION pos = m_lsTabs.GetHeadPosition(); pos;) {
        auto* pTab = static_cast<CFolderTab*>(m_lsTabs.GetNext(pos));
        const int cxText = pDC ? pDC->GetTextExtent(pTab->m_sText).cx : 0;
        // Text widths of 30 and 40 give tab 0 the range 0 to 50 and tab 1 the range 42 to 102,
        // since x advances by the width less the overlap of 8.
        pTab->m_rect.SetRect(x, 0, x + cxText + 2 * kTextPadding, kFolderScrollArrow);
        const CRect& r = pTab->m_rect;
        // Wider at the top than at the bottom.
        const POINT pts[4] = {{r.left, r.top},
                              {r.left + kTabOverlap, r.bottom},
                              {r.right - kTabOverlap - 1, r.bottom},
                              {r.right - 1, r.top}};
        // The old region has to go before a new one is created in the same object.
        pTab->m_rgn.DeleteObject();
        pTab->m_rgn.CreatePolygonRgn(pts, 4, ALTERNATE);
        nRight = r.right;
        x += r.Width() - kTabOverlap;
    }
    if (pDC) {
        if (pOldFont)
            pDC->SelectObject(pOldFont);
        ReleaseDC(pDC);
    }
    // The width that shows the whole strip unscrolled: with both buttons and a last tab ending at
    // 102 it is 34 + 102 = 136.
    m_cxDesired = m_cxButtons + nRight;
    // After deletions the first visible tab is still a tab.
    m_iFirstTab = std::clamp(m_iFirstTab, 0, std::max(0, GetItemCount() - 1));
    UpdateButtons();
}

void CFolderTabCtrl::UpdateButtons()
{
    if (!(m_dwFtabStyle & FTS_BUTTONS) || !m_wndButton[0].GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const CFolderTab* pFirst = GetItem(m_iFirstTab);
    const CFolderTab* pLast = GetItem(GetItemCount() - 1);
    // The right arrow works while the tabs from the first visible one to the last do not fit. In a
    // client 100 wide, tabs at 0 to 50 and 42 to 102 need 136 from tab 0, so it is enabled; from
    // tab 1 they need 34 + 60 = 94, so it is disabled.
    const BOOL bRight = pFirst && pLast && client.Width() < m_cxButtons + (pLast->m_rect.right - pFirst->m_rect.left);
    m_wndButton[0].EnableWindow(m_iFirstTab > 0);
    m_wndButton[1].EnableWindow(bRight);
}

void CFolderTabCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if ((m_dwFtabStyle & FTS_BUTTONS) && m_wndButton[0].GetSafeHwnd()) {
        // Both buttons are squares as high as the strip, side by side at the left end.
        m_wndButton[0].MoveWindow(0, 0, cy, cy);
        m_wndButton[1].MoveWindow(cy, 0, cy, cy);
    }
    UpdateButtons();
}

// ---- selection --------------------------------------------------------------------------------------

int CFolderTabCtrl::SelectItem(int iItem)
{
    // Selecting does not notify the parent; the mouse handlers call NotifyParent themselves when
    // the user has picked a tab.
    if (iItem < 0 || iItem >= GetItemCount())
        return -1;
    if (iItem == m_iCurItem)
        return iItem;
    // The old tab is invalidated before m_iFirstTab can change, because InvalidateTab works out
    // its place from the current scroll position.
    InvalidateTab(m_iCurItem);
    const int nOldFirst = m_iFirstTab;
    if (iItem > m_iFirstTab) {
        CRect client;
        GetClientRect(&client);
        const int nRight = GetItem(iItem)->m_rect.right;
        // Scrolls on one tab at a time until the right edge of the wanted tab fits. With a client
        // 100 wide and that edge at 102, first tab 0 gives 136, too much, and first tab 1,
        // starting at 42, gives 94, which fits.
        while (m_iFirstTab < GetItemCount() - 1 &&
               m_cxButtons + nRight - GetItem(m_iFirstTab)->m_rect.left > client.right)
            ++m_iFirstTab;
    } else {
        // A tab at or before the first visible one becomes the first visible tab itself.
        m_iFirstTab = iItem;
    }
    UpdateButtons();
    m_iCurItem = iItem;
    // Scrolling moves every tab, so the whole strip is repainted; otherwise the old and the new
    // tab are enough.
    if (m_iFirstTab != nOldFirst && GetSafeHwnd())
        Invalidate();
    else
        InvalidateTab(iItem);
    return iItem;
}

void CFolderTabCtrl::InvalidateTab(int iItem)
{
    const CFolderTab* pTab = GetItem(iItem);
    const CFolderTab* pFirst = GetItem(m_iFirstTab);
    if (!pTab || !pFirst || !GetSafeHwnd())
        return;
    CRect rc = pTab->m_rect;
    // Strip to client coordinates: with buttons 34 wide and the first visible tab at 42, a tab at
    // 42 lands at 34.
    rc.OffsetRect(m_cxButtons - pFirst->m_rect.left, 0);
    rc.top = 0;
    InvalidateRect(&rc, TRUE);
}

int CFolderTabCtrl::HitTest(CPoint pt) const
{
    CRect client;
    GetClientRect(&client);
    const CFolderTab* pFirst = GetItem(m_iFirstTab);
    if (!pFirst || pt.x < m_cxButtons || !client.PtInRect(pt))
        return -1;
    // The reverse of the shift used for painting, so the point can be tested against the stored
    // outlines.
    const CPoint local(pt.x - m_cxButtons + pFirst->m_rect.left, pt.y);
    int i = 0;
    for (POSITION pos = m_lsTabs.GetHeadPosition(); pos; ++i) {
        const auto* pTab = static_cast<const CFolderTab*>(m_lsTabs.GetNext(pos));
        // Where two outlines overlap near the top, the tab with the lower index wins, even if its
        // neighbour is selected and drawn over it.
        if (pTab->m_rgn.PtInRegion(local))
            return i;
    }
    return -1;
}

// ---- painting ---------------------------------------------------------------------------------------

BOOL CFolderTabCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE; // OnPaint fills everything
}

void CFolderTabCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBtnFace);
    const CFolderTab* pFirst = GetItem(m_iFirstTab);
    if (!pFirst)
        return;
    // As the drawing origin this puts the first visible tab right after the buttons; tabs before
    // it fall to the left of that point.
    const int nOffset = m_cxButtons - pFirst->m_rect.left;
    dc.SetViewportOrg(nOffset, 0);
    dc.SetBkMode(TRANSPARENT);
    CFont* pOldFont = dc.SelectObject(&m_fontNormal);
    int i = 0;
    for (POSITION pos = m_lsTabs.GetHeadPosition(); pos; ++i) {
        auto* pTab = static_cast<CFolderTab*>(m_lsTabs.GetNext(pos));
        // The selected tab is left for last so that it covers the overlapping sides of its
        // neighbours.
        if (i == m_iCurItem)
            continue;
        // Painting clears the drag highlight of every tab but the current one, so a tab the drag
        // has left returns to its normal colour here.
        pTab->m_bHighlight = FALSE;
        DrawTab(dc, *pTab, FALSE);
    }
    CFolderTab* pSel = GetItem(m_iCurItem);
    if (pSel) {
        dc.SelectObject(&m_fontSelected);
        DrawTab(dc, *pSel, TRUE);
    }
    dc.SelectObject(pOldFont);

    // The strip's top line, broken where the selected tab joins the view above.
    CPen pen(PS_SOLID, 1, kBlack);
    CPen* pOldPen = dc.SelectObject(&pen);
    dc.SetViewportOrg(0, 0);
    // These are client coordinates, as the origin is back at 0. With offset -8 a selected tab at
    // 42 to 102 leaves the gap from 34 to 93. Without a selected tab both values are client.right
    // and the line runs unbroken.
    const int nSelLeft = pSel ? pSel->m_rect.left + nOffset : client.right;
    const int nSelRight = pSel ? pSel->m_rect.right - 1 + nOffset : client.right;
    dc.MoveTo(nSelRight, 0);
    dc.LineTo(client.right, 0);
    if (m_dwFtabStyle & FTS_FULLBORDER) {
        dc.MoveTo(client.right - 1, 0);
        dc.LineTo(client.right - 1, client.bottom - 1);
        dc.LineTo(client.left, client.bottom - 1);
        dc.LineTo(client.left, 0);
    }
    dc.MoveTo(client.left, 0);
    dc.LineTo(nSelLeft, 0);
    // The pen is destroyed before dc, so it must not stay selected.
    dc.SelectObject(pOldPen);
}

void CFolderTabCtrl::DrawTab(CDC& dc, CFolderTab& tab, BOOL bSelected)
{
    // The drag highlight outranks the selection colour, since a tab under the drag is also the
    // selected one.
    const COLORREF clrBack = tab.m_bHighlight ? kHighlightTab : bSelected ? kWindow : kBtnFace;
    CBrush brush(clrBack);
    // Regions are filled in device pixels: the outline moves with the drawing origin.
    CRgn rgn;
    // A copy is shifted, because HitTest needs the stored outline to stay in strip coordinates.
    rgn.CreateFromRegion(tab.m_rgn.GetRegion());
    const CPoint origin = dc.GetViewportOrg();
    rgn.OffsetRgn(origin.x, origin.y);
    dc.FillRgn(&rgn, &brush);

    const CRect& r = tab.m_rect;
    // The bottom corners and the top right corner one pixel higher, inside the outline.
    const CPoint topLeft(r.left, r.top);
    const CPoint bottomLeft(r.left + kTabOverlap, r.bottom - 1);
    const CPoint bottomRight(r.right - kTabOverlap - 1, r.bottom - 1);
    // LineTo leaves out its end point, so aiming at row -1 still draws the pixel in row 0.
    const CPoint topRight(r.right - 1, r.top - 1);

    CPen black(PS_SOLID, 1, kBlack);
    CPen shadow(PS_SOLID, 1, kBtnShadow);
    CPen* pOldPen = dc.SelectObject(&black);
    dc.MoveTo(topLeft);
    dc.LineTo(bottomLeft);
    dc.SelectObject(bSelected ? &black : &shadow);
    dc.LineTo(bottomRight);
    dc.SelectObject(&black);
    dc.LineTo(topRight);
    if (!bSelected) {
        // Unselected tabs get a second, grey line one pixel inside their right side.
        dc.SelectObject(&shadow);
        dc.MoveTo(bottomRight.x - 1, bottomRight.y);
        dc.LineTo(topRight.x - 1, topRight.y);
    }
    dc.SelectObject(pOldPen);

    dc.SetTextColor(bSelected ? kWindowText : kBtnText);
    CRect rcText = r;
    // Taking 10 pixels off each side leaves exactly the bold text width that RecalcLayout
    // measured; the narrower normal text is centred in it.
    rcText.DeflateRect(kTextPadding, 2);
    dc.DrawText(tab.m_sText, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- arrow buttons ----------------------------------------------------------------------------------

void CFolderTabCtrl::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl == 1 || nIDCtl == 2) {
        GetButton(nIDCtl).DrawItem(lpDrawItemStruct);
        return;
    }
    CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

BOOL CFolderTabCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if ((nID != 1 && nID != 2) || HIWORD(wParam) != BN_CLICKED)
        return CWnd::OnCommand(wParam, lParam);
    // The click that ends a held, repeating press has already scrolled.
    if (lParam != 0 && GetButton(int(nID)).GetRepeatCount() > 0)
        return TRUE;
    // Each command scrolls by one tab and leaves the selection alone. A command with lParam 0
    // skips the repeat test above.
    if (nID == 1 && m_iFirstTab > 0)
        --m_iFirstTab;
    else if (nID == 2 && m_iFirstTab < GetItemCount() - 1)
        ++m_iFirstTab;
    Invalidate();
    UpdateButtons();
    return TRUE;
}

// ---- mouse ------------------------------------------------------------------------------------------

CDtpView* CFolderTabCtrl::GetView() const
{
    // Under any other parent this is null, which makes IsDragKind false, so tabs there are picked
    // on the press.
    auto* pFrame = dynamic_cast<CFolderFrame*>(GetParent());
    return pFrame ? dynamic_cast<CDtpView*>(pFrame->GetView()) : nullptr;
}

BOOL CFolderTabCtrl::IsDragKind() const
{
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    return pDoc && (pDoc->m_nDocKind == kFolderDragKindPhotoBook || pDoc->m_nDocKind == kFolderDragKindPresentation);
}

void CFolderTabCtrl::NotifyParent(int iItem)
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return;
    // SendMessage returns only after the parent has handled the notice, so a record on the stack
    // is enough, but a handler must not keep the pointer.
    NMFOLDERTAB nm;
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    nm.hdr.code = FTN_TABCHANGED;
    nm.iItem = iItem;
    pParent->SendMessage(WM_NOTIFY, WPARAM(nm.hdr.idFrom), LPARAM(&nm));
}

void CFolderTabCtrl::OnLButtonDown(UINT, CPoint point)
{
    const int iItem = HitTest(point);
    if (iItem >= 0)
        m_iDragSource = iItem;
    m_bPressed = TRUE;
    // In the drag kinds a press may start a move, so selecting and notifying wait for OnLButtonUp.
    if (IsDragKind())
        return;
    if (iItem >= 0 && iItem != m_iCurItem) {
        SelectItem(iItem);
        NotifyParent(iItem);
    }
}

void CFolderTabCtrl::OnMouseMove(UINT, CPoint point)
{
    if (!m_bPressed || !IsDragKind())
        return;
    // With the capture held, the release reaches the strip even when the pointer has left it.
    if (GetCapture() != this)
        SetCapture();
    const int iItem = HitTest(point);
    CFolderTab* pTab = GetItem(iItem);
    if (!pTab)
        return;
    // The drag cursor, when the program's cursors are installed.
    if (HCURSOR hDrag = LoadCursorResource(IDC_PAGE_TAB_DRAG))
        ::SetCursor(hDrag);
    pTab->m_bHighlight = TRUE;
    SelectItem(iItem);
    // SelectItem returns early when the tab is already current, so the highlight needs its own
    // repaint.
    InvalidateTab(iItem);
}

void CFolderTabCtrl::OnLButtonUp(UINT, CPoint point)
{
    if (!IsDragKind())
        return;
    if (GetCapture() == this)
        ReleaseCapture();
    m_bPressed = FALSE;
    const int iItem = HitTest(point);
    // A release outside all tabs gives -1 and also counts as moved; the selection then goes back
    // to m_iLastShown and the null test on pDrop ends the handler.
    m_bMoved = iItem != m_iDragSource;
    // m_iLastShown is the tab of the last completed pick or drop, -1 before the first. Going back
    // to it undoes the selections OnMouseMove made on the way.
    if (CFolderTab* pLast = GetItem(m_iLastShown)) {
        pLast->m_bHighlight = FALSE;
        InvalidateTab(m_iCurItem);
        SelectItem(m_iLastShown);
        InvalidateTab(m_iLastShown);
    }
    CFolderTab* pDrop = GetItem(iItem);
    if (!pDrop || !GetItem(m_iDragSource))
        return;
    pDrop->m_bHighlight = FALSE;
    // Pressed and released on the same tab: an ordinary pick, and the one case in the drag kinds
    // where the parent is notified.
    if (!m_bMoved) {
        SelectItem(m_iDragSource);
        m_iLastShown = m_iDragSource;
        NotifyParent(m_iDragSource);
        return;
    }
    m_iLastShown = iItem;
    MovePage(m_iDragSource, iItem);
}

void CFolderTabCtrl::MovePage(int iFrom, int iTo)
{
    CDtpView* pView = GetView();
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    if (!pDoc)
        return;
    CObList& pages = pDoc->m_pages;
    POSITION posFrom = iFrom >= 0 ? pages.FindIndex(iFrom) : nullptr;
    POSITION posTo = iTo >= 0 ? pages.FindIndex(iTo) : nullptr;
    CObject* pMoved = posFrom ? pages.GetAt(posFrom) : nullptr;
    CObject* pTarget = posTo ? pages.GetAt(posTo) : nullptr;
    if (!pMoved || !pTarget || pMoved == pTarget)
        return;
    pages.RemoveAt(posFrom);
    // The target is looked up again because the list has changed. The page object itself is
    // neither copied nor deleted, only its place changes.
    posTo = pages.Find(pTarget);
    // A page dragged backwards takes the target's place; one dragged forwards goes after it.
    if (iFrom > iTo)
        pages.InsertBefore(posTo, pMoved);
    else
        pages.InsertAfter(posTo, pMoved);
    // For pages A B C D, moving 0 to 2 gives B C A D and index 2; moving 3 to 1 gives A D B C and
    // index 1.
    int nNewIndex = 0;
    for (POSITION pos = pages.GetHeadPosition(); pos && pages.GetNext(pos) != pMoved;)
        ++nNewIndex;
    pView->m_nCurPage = nNewIndex;
    if (pDoc->m_pPageControlDlg)
        pDoc->m_pPageControlDlg->UpdateTree(0);
    if (CCommandProcessor* pHistory = pDoc->GetCommandProcessor())
        pHistory->Reset();
    pView->m_selection.RemoveAll();
    pView->UpdateScrollSizes();
    pDoc->SetModifiedFlag(TRUE);
    // The views are told last, when page order, current page, selection and scroll sizes already
    // agree.
    pDoc->UpdateAllViews(nullptr, VIEWHINT_ALL);
}
