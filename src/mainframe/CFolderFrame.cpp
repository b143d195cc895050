/*
 * Hosts a document view with its scroll bars, page tabs, sizer bar and banner panel, and arranges
 * them through a layout table. OnWinMgr supplies the sizes that depend on the document's kind and
 * on the width the tabs were last dragged to. Scroll messages and commands go on to the view, and
 * RebuildPageTabs brings the tab strip in line with the document's pages.
 */
#include "mainframe/CFolderFrame.h"

#include "settings/RegisteredIds.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/docview/CCreateContext.h"
#include "framework/object/CRuntimeClass.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "mainframe/FolderFrameLayout.h"
#include "view/CDtpView.h"
#include "view/PageTabLabel.h"

#include <QWidget>

#include <algorithm>
#include <climits>

namespace {

constexpr int kSizerMinWidth = 8;
constexpr int kBannerPanelHeight = 200;

// Each frame works on its own copy, because layout writes rectangles into the entries. The array
// must have room for the whole of kFolderFrameLayout, as std::copy does not check the target's
// size.
std::array<WinMgrEntry, 16> CopyLayout()
{
    std::array<WinMgrEntry, 16> layout;
    std::copy(std::begin(kFolderFrameLayout), std::end(kFolderFrameLayout), layout.begin());
    return layout;
}

} // namespace

IMPLEMENT_DYNAMIC(CFolderFrame, CWnd)

BEGIN_MESSAGE_MAP(CFolderFrame, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_REGISTERED_MESSAGE(g_uWinMgrMsg, &CFolderFrame::OnWinMgr)
END_MESSAGE_MAP()

CFolderFrame::CFolderFrame() : m_layout(CopyLayout()), m_winMgr(m_layout.data()) {}

CFolderFrame::~CFolderFrame() = default;

BOOL CFolderFrame::Create(CWnd* pParent, const CRuntimeClass* pViewClass, CCreateContext* pContext, DWORD dwStyle)
{
    const CRect empty(0, 0, 0, 0);
    // The frame takes this id within its parent, and the view below takes the same id within the
    // frame, which is where GetView looks for it.
    if (!CWnd::Create(nullptr, nullptr, dwStyle, empty, pParent, AFX_IDW_PANE_FIRST))
        return FALSE;
    CObject* pObject = pViewClass ? pViewClass->CreateObject() : nullptr;
    auto* pView = dynamic_cast<CWnd*>(pObject);
    // A null class, a failed creation and an object that is not a window all end here. The object
    // has no window yet, so it is deleted directly; deleting null does nothing.
    if (!pView) {
        delete pObject;
        return FALSE;
    }
    // A view that fails to come up deletes itself.
    if (!pView->Create(nullptr, nullptr, dwStyle, empty, this, AFX_IDW_PANE_FIRST, pContext))
        return FALSE;
    pView->SendMessage(WM_INITIALUPDATE);
    // Size messages that came before the view existed placed nothing, so the parts need a layout
    // now.
    RecalcLayout();
    return TRUE;
}

BOOL CFolderFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style &= ~WS_BORDER;
    // Keeps the frame's own painting off the areas its child windows cover.
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

int CFolderFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const CRect empty(0, 0, 0, 0);
    // The chain stops at the first control that fails, and the -1 makes the creation of the frame
    // itself fail. The sizer bar is handed the same layout manager that later moves it.
    if (!m_wndHScrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, empty, this, FOLDERFRAME_ID_HSCROLL) ||
        !m_wndVScrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, empty, this, FOLDERFRAME_ID_VSCROLL) ||
        !m_wndFolderTabCtrl.Create(WS_CHILD | WS_VISIBLE, empty, this, FOLDERFRAME_ID_TABS, FTS_BUTTONS) ||
        !m_wndSizerBar.Create(WS_CHILD | WS_VISIBLE, this, &m_winMgr, FOLDERFRAME_ID_SIZER, empty) ||
        !m_wndGIFFrame.Create(WS_CHILD | WS_VISIBLE, empty, this, FOLDERFRAME_ID_BANNER))
        return -1;
    return 0;
}

CWnd* CFolderFrame::GetView() const
{
    return GetSafeHwnd() ? GetDlgItem(int(AFX_IDW_PANE_FIRST)) : nullptr;
}

CDtpView* CFolderFrame::GetDtpView() const
{
    return dynamic_cast<CDtpView*>(GetView());
}

CDtpDocument* CFolderFrame::GetDocument() const
{
    CDtpView* pView = GetDtpView();
    return pView ? pView->GetDocument() : nullptr;
}

// ---- layout -----------------------------------------------------------------------------------------

void CFolderFrame::RecalcLayout()
{
    // OnSize also leads here while the frame is being made, when there is no view to lay out.
    if (!GetSafeHwnd() || !GetView())
        return;
    CRect client;
    GetClientRect(&client);
    // Entry 0 is the group that spans the client area. Its rectangle has to be set first, since
    // LayoutGroup divides it among the parts and MoveWindows then applies the result to the
    // windows.
    m_layout[0].rc = RECT{0, 0, client.Width(), client.Height()};
    m_winMgr.LayoutGroup(&m_layout[0], this);
    m_winMgr.MoveWindows(this);
}

void CFolderFrame::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CFolderFrame::SplitTabsAndScroll(BOOL bSplit)
{
    m_wndSizerBar.SetSplit(bSplit);
    RecalcLayout();
}

LRESULT CFolderFrame::OnWinMgr(WPARAM, LPARAM lParam)
{
    auto* pNotice = reinterpret_cast<WinMgrNotice*>(lParam);
    CDtpDocument* pDoc = GetDocument();
    // Without a document the kind is unknown, so the notice stays unanswered.
    if (!pNotice || !pDoc)
        return 0;
    const bool bBanner = pDoc->m_nDocKind == CDtpDocument::kindGifBanner;

    if (pNotice->code == WINMGR_SIZERMOVED) {
        WinMgrEntry* pSizer = m_winMgr.FindEntry(pNotice->id);
        if (!pSizer)
            return 0;
        // The entries are changed first and the windows follow, so the widths read below are those
        // after the move.
        m_winMgr.MoveSizer(pSizer, pNotice->moved.x, pNotice->moved.y, this);
        m_winMgr.MoveWindows(this);
        // Banner documents ask for no tab width in the size requests, so none is remembered for
        // them.
        if (bBanner)
            return 0;
        // The tabs keep the width the bar gave them, so the next layout leaves them there; a bar
        // pushed to the row's end gives them the whole row again, whatever the frame's width.
        if (pSizer->next && pSizer->rc.left >= pSizer->next->rc.right)
            m_cxTabCtrl = -2;
        else if (const WinMgrEntry* pTabs = m_winMgr.FindEntry(FOLDERFRAME_ID_TABS))
            m_cxTabCtrl = pTabs->Width();
        return 1;
    }
    if (pNotice->code != WINMGR_SIZEINFO)
        return 0;

    WinMgrSizeInfo& info = pNotice->sizeInfo;
    switch (pNotice->id) {
    case FOLDERFRAME_ID_TABS:
        // Outside banner documents only the width is overridden; the height stays as the sender
        // filled it in. The width is the one last stored when the sizer moved.
        if (bBanner)
            info.szMin = SIZE{0, 0};
        else
            info.szDesired.cx = m_cxTabCtrl;
        return 1;
    case FOLDERFRAME_ID_SIZER:
        if (bBanner)
            info.szMin = SIZE{0, 0};
        else
            info.szMin.cx = kSizerMinWidth;
        return 1;
    case FOLDERFRAME_ID_CORNER:
        info.szMin = bBanner ? SIZE{0, 0} : SIZE{kFolderScrollArrow, kFolderScrollArrow};
        return 1;
    case FOLDERFRAME_ID_BANNER:
        // The panel has a height for banner documents only; a desired height of 0 folds it away
        // for the other kinds.
        if (bBanner)
            info.szDesired = SIZE{kFolderScrollArrow, kBannerPanelHeight};
        else
            info.szDesired.cy = 0;
        return 1;
    case FOLDERFRAME_ID_HSCROLL:
        info.szMin = SIZE{3 * kFolderScrollArrow, kFolderScrollArrow};
        return 1;
    case FOLDERFRAME_ID_VSCROLL:
        info.szMin.cx = kFolderScrollArrow;
        return 1;
    default: return 0;
    }
}

// ---- scrolling and routing ----------------------------------------------------------------------------

void CFolderFrame::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CWnd* pView = GetView();
    // Only the frame's own bar is passed on. Code and position are packed back into wParam with 16
    // bits each, as WM_HSCROLL carries them, and the bar's handle goes along so that the view can
    // tell where the message came from.
    if (pView && pScrollBar == &m_wndHScrollBar)
        pView->SendMessage(WM_HSCROLL, MAKEWPARAM(WORD(nSBCode), WORD(nPos)), LPARAM(pScrollBar->m_hWnd.toParam()));
}

void CFolderFrame::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CWnd* pView = GetView();
    if (pView && pScrollBar == &m_wndVScrollBar)
        pView->SendMessage(WM_VSCROLL, MAKEWPARAM(WORD(nSBCode), WORD(nPos)), LPARAM(pScrollBar->m_hWnd.toParam()));
}

// The tab strip's notification arrives here as a command of the WM_NOTIFY kind: the view,
// asked first, answers it.
BOOL CFolderFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The frame's own handlers see only what the view has declined.
    if (CWnd* pView = GetView(); pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- page tabs ----------------------------------------------------------------------------------------

int CFolderFrame::TabRowTop() const
{
    if (!GetSafeHwnd())
        return INT_MAX;
    // INT_MAX stands for no visible row and lets the first visible part win the minimum. The
    // result is in screen coordinates.
    int top = INT_MAX;
    for (const CWnd* pPart : {static_cast<const CWnd*>(&m_wndFolderTabCtrl), static_cast<const CWnd*>(&m_wndHScrollBar)}) {
        const QWidget* w = pPart->GetSafeHwnd() ? pPart->GetWidget() : nullptr;
        // Qt reports a widget as not visible while one of its parents is hidden, so a hidden frame
        // has no row either.
        if (!w || !w->isVisible() || w->height() <= 0)
            continue;
        CRect rect;
        pPart->GetWindowRect(&rect);
        top = std::min(top, int(rect.top));
    }
    return top;
}

// Returns 1 once the tabs match the page count and 0 when there is no document to match. Existing
// tabs are reused: pages beyond them get new tabs, and surplus tabs are removed.
int CFolderFrame::RebuildPageTabs()
{
    CDtpView* pView = GetSafeHwnd() ? GetDtpView() : nullptr;
    CDtpDocument* pDoc = pView ? pView->GetDocument() : nullptr;
    if (!pDoc)
        return 0;
    CFolderTabCtrl& tabs = m_wndFolderTabCtrl;
    const int nTabs = tabs.GetItemCount();
    const int nPages = pDoc->GetPageCount();
    const int nCur = pView->m_nCurPage;

    // Equal counts are taken to mean that the labels still fit, so only the selection is brought
    // up to date.
    if (nTabs > 0 && nTabs == nPages) {
        tabs.SelectItem(nCur);
        tabs.Invalidate();
        return 1;
    }
    if (nTabs < nPages) {
        // With 3 tabs and 5 pages, tabs 3 and 4 are added and the first three keep their texts.
        for (int i = nTabs; i < nPages; ++i)
            tabs.AddItem(PageTabLabel(pDoc, i));
    } else {
        // With 5 tabs, 4 pages and current page 1, tabs 1 to 3 get fresh labels and tab 0 keeps
        // its own. The lower bound keeps a negative current page from being used as an index.
        for (int i = std::max(nCur, 0); i < nPages; ++i)
            tabs.SetItemText(i, PageTabLabel(pDoc, i));
        // Deleting at the same index works because the later tabs move down by one each time.
        while (tabs.GetItemCount() > nPages)
            tabs.DeleteItem(nPages);
    }
    // The steps above label only new tabs or those from the current page on; a comic book has all
    // of its tabs relabelled.
    if (pDoc->m_nDocKind == CDtpDocument::kindComicBook) {
        for (int i = 0; i < nPages; ++i)
            tabs.SetItemText(i, PageTabLabel(pDoc, i));
    }
    // The current page may lie beyond the last tab after pages were removed; the selection is then
    // left alone.
    if (nCur < tabs.GetItemCount())
        tabs.SelectItem(nCur);
    tabs.Invalidate();
    return 1;
}
