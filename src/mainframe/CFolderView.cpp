/*
 * Couples a scroll view to the scroll bar controls and the tab strip of its parent frame. The
 * view's own hidden bars hold the real scroll state; each change of range or value, and each
 * resize, makes MirrorBar copy it to the frame's controls. Tab notices are unpacked and passed to
 * the virtual OnPageTabChanged, which does nothing here.
 */
#include "mainframe/CFolderView.h"

#include "framework/ctrl/CScrollBar.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "mainframe/CFolderFrame.h"
#include "mainframe/CFolderTabCtrl.h"
#include "mainframe/FolderFrameLayout.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>

IMPLEMENT_DYNAMIC(CFolderView, CScrollView)

BEGIN_MESSAGE_MAP(CFolderView, CScrollView)
    ON_NOTIFY(FTN_TABCHANGED, FOLDERFRAME_ID_TABS, &CFolderView::OnTabChanged)
END_MESSAGE_MAP()

CFolderView::CFolderView() = default;
CFolderView::~CFolderView() = default;

void CFolderView::OnPageTabChanged(int) {}

CFolderFrame* CFolderView::GetFolderFrame() const
{
    return dynamic_cast<CFolderFrame*>(GetParent());
}

CScrollBar* CFolderView::GetScrollBarCtrl(int nBar) const
{
    CFolderFrame* pFrame = GetFolderFrame();
    if (!pFrame)
        return nullptr;
    if (nBar == SB_HORZ)
        return &pFrame->GetHScrollBar();
    if (nBar == SB_VERT)
        return &pFrame->GetVScrollBar();
    return nullptr;
}

int CFolderView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* area = qobject_cast<QAbstractScrollArea*>(GetWidget());
    // Without a frame the view keeps its own visible bars and nothing is connected.
    if (!area || !GetFolderFrame())
        return 0;
    // The view keeps scrolling with its own (hidden) bars; the frame's scroll bar controls
    // show their state, and their actions come back to the view as WM_HSCROLL / WM_VSCROLL.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int nBar = SB_HORZ; nBar <= SB_VERT; ++nBar) {
        QScrollBar* pOwn = GetScrollBar(nBar);
        if (!pOwn)
            continue;
        // A signal may arrive when the widget no longer belongs to this view; the lookup then
        // skips the copy.
        const auto mirror = [this, area, nBar] {
            if (CWnd::FromWidget(area) == this)
                MirrorBar(nBar);
        };
        QObject::connect(pOwn, &QAbstractSlider::rangeChanged, pOwn, mirror);
        QObject::connect(pOwn, &QAbstractSlider::valueChanged, pOwn, mirror);
        MirrorBar(nBar);
    }
    return 0;
}

void CFolderView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    if (GetFolderFrame()) {
        // The page size comes from the client area, so a resize must refresh it even if range and
        // value stay the same.
        MirrorBar(SB_HORZ);
        MirrorBar(SB_VERT);
    }
}

void CFolderView::MirrorBar(int nBar)
{
    CScrollBar* pCtrl = GetScrollBarCtrl(nBar);
    QScrollBar* pOwn = GetScrollBar(nBar);
    if (!pCtrl || !pCtrl->GetSafeHwnd() || !pOwn)
        return;
    CRect client;
    GetClientRect(&client);
    // At least 1, so an empty client area cannot make nMax negative.
    const int nPage = std::max(1, nBar == SB_HORZ ? client.Width() : client.Height());
    const int nLimit = std::max(0, pOwn->maximum());
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    si.nMin = 0;
    // A scroll bar stops at nMax - nPage + 1. With a maximum of 300 and a page of 200, nMax is 499
    // and the last position is 300 again.
    si.nMax = nLimit + nPage - 1;
    si.nPage = UINT(nPage);
    si.nPos = pOwn->value();
    pCtrl->SetScrollInfo(&si);
    // With nothing to scroll the control is greyed, not hidden.
    pCtrl->EnableWindow(nLimit > 0);
}

void CFolderView::OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // Only a tab strip's notice carries the tab index after the header.
    if (!dynamic_cast<CFolderTabCtrl*>(CWnd::FromHandlePermanent(pNMHDR->hwndFrom)))
        return;
    OnPageTabChanged(reinterpret_cast<NMFOLDERTAB*>(pNMHDR)->iItem);
}
