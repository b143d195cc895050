// CFolderFrame: the client frame's children and their layout, its answers to the layout
// questions, the sizer bar changing the tab-strip width, SplitTabsAndScroll, the scroll bars the
// view drives, rebuilding the page tabs with each kind's labels, and the banner frame panel.
#include "FolderFrameTestSupport.h"

#include "framework/ctrl/CScrollBar.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/WindowClassRegistry.h"
#include "document/CDtpObj.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"
#include "view/CGIFFrameWnd.h"
#include "settings/RegisteredIds.h"

#include <QAbstractScrollArea>
#include <algorithm>
#include <QScrollBar>

using namespace foldertest;

class CFolderFrame_ : public FolderFrameFixture {};
class CGIFFrameWnd_ : public FolderFrameFixture {};

namespace {

constexpr int kPoster = 1, kBusinessCard = 6, kGreetingCard = 2, kSculpture = 9, kComic = 17, kStoryBook = 18,
              kCard3D = 21, kInvitation = 22, kPresentation = 24, kBanner = 26, kPostcard = 27;

struct LayoutCase {
    int nKind;
    CRect view, vscroll, tabs, sizer, hscroll, banner;
};

// Asks the frame as the layout manager does; the answer and the sizes it leaves.
struct Asked {
    LRESULT answer;
    WinMgrSizeInfo info;
};
Asked Ask(CFolderFrame& frame, int nID)
{
    WinMgrNotice notice{};
    notice.id = nID;
    notice.code = WINMGR_SIZEINFO;
    notice.sizeInfo.szDesired = SIZE{-7, -7};
    notice.sizeInfo.szMin = SIZE{-5, -5};
    notice.sizeInfo.szMax = SIZE{32767, 32767};
    const LRESULT r = frame.SendMessage(g_uWinMgrMsg, WPARAM(nID), LPARAM(&notice));
    return {r, notice.sizeInfo};
}

// Drags the sizer bar by dx with real mouse events (press 4 pixels inside it).
void DragSizer(CFolderFrame& frame, int dx)
{
    CSizerBar& bar = frame.GetSizerBar();
    const QPoint start(4, 8);
    win::press(&bar, start);
    win::move(&bar, QPoint(start.x() + dx, start.y()), Qt::LeftButton);
    // The bar has moved under the mouse: the release is where the mouse now is, seen from it.
    win::release(&bar, start);
}

} // namespace

TEST_F(CFolderFrame_, CreatesItsChildrenAndTheView)
{
    Open(kPoster, 3);
    struct Child {
        int nID;
        const CRuntimeClass* pClass;
    } children[] = {
        {FOLDERFRAME_ID_TABS, RUNTIME_CLASS(CFolderTabCtrl)},  {FOLDERFRAME_ID_SIZER, RUNTIME_CLASS(CSizerBar)},
        {FOLDERFRAME_ID_HSCROLL, RUNTIME_CLASS(CScrollBar)}, {FOLDERFRAME_ID_VSCROLL, RUNTIME_CLASS(CScrollBar)},
        {FOLDERFRAME_ID_BANNER, RUNTIME_CLASS(CGIFFrameWnd)}, {int(AFX_IDW_PANE_FIRST), RUNTIME_CLASS(CDtpView)},
    };
    for (const Child& c : children) {
        CWnd* p = Folder().GetDlgItem(c.nID);
        ASSERT_NE(p, nullptr) << c.nID;
        EXPECT_TRUE(p->IsKindOf(c.pClass)) << c.nID;
        EXPECT_TRUE(p->IsWindowVisible()) << c.nID;
    }
    // The corner has no window; the frame sits in the main window as its first pane.
    EXPECT_EQ(Folder().GetDlgItem(FOLDERFRAME_ID_CORNER), nullptr);
    EXPECT_EQ(Folder().GetDlgCtrlID(), int(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(Folder().GetStyle() & WS_BORDER, 0u);
    EXPECT_NE(Folder().GetStyle() & WS_CLIPCHILDREN, 0u);
    EXPECT_EQ(Tabs().GetClassName(), Str(u"Tabs"));
    EXPECT_EQ(Folder().GetGIFFrameWnd().GetClassName(), Str(u"GifFrame"));
    EXPECT_NE(Folder().GetHScrollBar().GetStyle() & SBS_VERT, SBS_VERT);
    EXPECT_EQ(Folder().GetVScrollBar().GetStyle() & SBS_VERT, DWORD(SBS_VERT));
    // The view came up with its initial update, which built the tabs through the main window.
    EXPECT_EQ(view->GetFolderFrame(), &Folder());
    EXPECT_GE(host->nRebuilds, 1);
    EXPECT_EQ(Tabs().GetItemCount(), 3);
}

TEST_F(CFolderFrame_, LaysOutAt800By600)
{
    const LayoutCase cases[] = {
        // The tabs take what the row leaves after the sizer (8) and three arrows of scroll bar.
        {kPoster, CRect(0, 0, 783, 583), CRect(783, 0, 800, 583), CRect(0, 583, 741, 600), CRect(741, 583, 749, 600),
         CRect(749, 583, 800, 600), CRect(0, 600, 800, 600)},
        // The banner panel is 200 high; the sizer has no minimum and gets no room, the tabs take
        // what the scroll bar's three arrows leave.
        {kBanner, CRect(0, 0, 783, 383), CRect(783, 0, 800, 383), CRect(0, 383, 749, 400), CRect(749, 383, 749, 400),
         CRect(749, 383, 800, 400), CRect(0, 400, 800, 600)},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.nKind);
        Reset();
        Open(c.nKind, 2);
        // The banner too is laid out at 100 per cent here (the fixture leaves it as opened).
        if (c.nKind == kBanner) {
            view->UpdateScrollSizes();
            win::settle();
        }
        EXPECT_EQ(ChildRect(int(AFX_IDW_PANE_FIRST)), c.view);
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_VSCROLL), c.vscroll);
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_TABS), c.tabs);
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_SIZER), c.sizer);
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_HSCROLL), c.hscroll);
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_BANNER).Height(), c.banner.Height());
        if (c.banner.Height() > 0) {
            EXPECT_EQ(ChildRect(FOLDERFRAME_ID_BANNER), c.banner);
        }
    }
}

TEST_F(CFolderFrame_, FollowsSizeChanges)
{
    Open(kPoster, 2);
    host->MoveWindow(0, 0, 500, 300);
    win::settle();
    CRect client;
    Folder().GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    ASSERT_LT(w, 800);
    EXPECT_EQ(ChildRect(int(AFX_IDW_PANE_FIRST)), CRect(0, 0, w - kArrow, h - kArrow));
    EXPECT_EQ(ChildRect(FOLDERFRAME_ID_VSCROLL), CRect(w - kArrow, 0, w, h - kArrow));
    EXPECT_EQ(ChildRect(FOLDERFRAME_ID_TABS), CRect(0, h - kArrow, w - 59, h));
    EXPECT_EQ(ChildRect(FOLDERFRAME_ID_HSCROLL), CRect(w - 51, h - kArrow, w, h));
}

TEST_F(CFolderFrame_, AnswersLayoutQuestionsByKind)
{
    struct Case {
        int nKind;
        int nID;
        LRESULT answer;
        SIZE min, desired; // as left by the frame (asked with min -5 x -5, desired -7 x -7)
    } cases[] = {
        {kPoster, FOLDERFRAME_ID_TABS, 1, {-5, -5}, {-2, -7}},
        {kPoster, FOLDERFRAME_ID_SIZER, 1, {8, -5}, {-7, -7}},
        {kPoster, FOLDERFRAME_ID_CORNER, 1, {kArrow, kArrow}, {-7, -7}},
        {kPoster, FOLDERFRAME_ID_BANNER, 1, {-5, -5}, {-7, 0}},
        {kPoster, FOLDERFRAME_ID_HSCROLL, 1, {3 * kArrow, kArrow}, {-7, -7}},
        {kPoster, FOLDERFRAME_ID_VSCROLL, 1, {kArrow, -5}, {-7, -7}},
        {kPoster, int(AFX_IDW_PANE_FIRST), 0, {-5, -5}, {-7, -7}},
        {kPoster, 99, 0, {-5, -5}, {-7, -7}},
        {kBanner, FOLDERFRAME_ID_TABS, 1, {0, 0}, {-7, -7}},
        {kBanner, FOLDERFRAME_ID_SIZER, 1, {0, 0}, {-7, -7}},
        {kBanner, FOLDERFRAME_ID_CORNER, 1, {0, 0}, {-7, -7}},
        {kBanner, FOLDERFRAME_ID_BANNER, 1, {-5, -5}, {kArrow, 200}},
        {kBanner, FOLDERFRAME_ID_HSCROLL, 1, {3 * kArrow, kArrow}, {-7, -7}},
        {kBanner, FOLDERFRAME_ID_VSCROLL, 1, {kArrow, -5}, {-7, -7}},
    };
    Open(kPoster, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.nKind << " id " << c.nID);
        doc.m_nDocKind = c.nKind;
        const Asked a = Ask(Folder(), c.nID);
        EXPECT_EQ(a.answer, c.answer);
        EXPECT_EQ(CSize(a.info.szMin), CSize(c.min));
        EXPECT_EQ(CSize(a.info.szDesired), CSize(c.desired));
    }
    // An unknown code is not answered.
    WinMgrNotice notice{};
    notice.id = FOLDERFRAME_ID_TABS;
    notice.code = 7;
    EXPECT_EQ(Folder().SendMessage(g_uWinMgrMsg, WPARAM(notice.id), LPARAM(&notice)), 0);
}

TEST_F(CFolderFrame_, WithoutADocumentNothingIsAnsweredOrRebuilt)
{
    Open(kPoster, 2, 800, 600, {}, false);
    EXPECT_EQ(Ask(Folder(), FOLDERFRAME_ID_TABS).answer, 0);
    EXPECT_EQ(Folder().RebuildPageTabs(), 0);
    EXPECT_EQ(Tabs().GetItemCount(), 0);
    // A frame that has no window.
    CFolderFrame unmade;
    EXPECT_EQ(unmade.RebuildPageTabs(), 0);
    unmade.SplitTabsAndScroll(FALSE); // nothing to lay out, and no crash
}

TEST_F(CFolderFrame_, DraggingTheSizerMovesTheBoundaryAndTheTabWidth)
{
    struct Case {
        int nKind;
        int dx;
        int tabsAfter, hscrollWidthAfter;
        int tabWidthAfter;   // the width the frame asks for from then on
        int tabsRelaidOut;   // the tab strip's width after the next layout
    } cases[] = {
        {kPoster, -30, 711, 81, 711, 711},
        {kPoster, -300, 441, 351, 441, 441},
        // The scroll bar keeps three arrows: the bar stops there.
        {kPoster, 100, 741, 51, 741, 741},
        // In the banner kind the boundary moves but the frame keeps no width of its own.
        {kBanner, 0, 0, 800, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nKind << " " << c.dx);
        Reset();
        Open(c.nKind, 4);
        DragSizer(Folder(), c.dx);
        win::settle();
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_TABS).Width(), c.tabsAfter);
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_HSCROLL).Width(), c.hscrollWidthAfter);
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_SIZER).left, ChildRect(FOLDERFRAME_ID_TABS).right);
        EXPECT_EQ(Folder().GetTabWidth(), c.tabWidthAfter);
        Folder().RecalcLayout();
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_TABS).Width(), c.tabsRelaidOut);
    }
}

TEST_F(CFolderFrame_, SizerMovesInTheBannerKindKeepTheTabStripWidth)
{
    Open(kBanner, 2);
    WinMgrNotice notice{};
    notice.id = FOLDERFRAME_ID_SIZER;
    notice.code = WINMGR_SIZERMOVED;
    notice.moved = POINT{120, 0};
    EXPECT_EQ(Folder().SendMessage(g_uWinMgrMsg, WPARAM(notice.id), LPARAM(&notice)), 0);
    EXPECT_EQ(ChildRect(FOLDERFRAME_ID_TABS).Width(), 120);
    EXPECT_EQ(Folder().GetTabWidth(), -2);
    // The strip keeps the room it was given through later layouts.
    Folder().RecalcLayout();
    EXPECT_EQ(ChildRect(FOLDERFRAME_ID_TABS).Width(), 120);
    doc.m_nDocKind = kPoster;
    EXPECT_EQ(Folder().SendMessage(g_uWinMgrMsg, WPARAM(notice.id), LPARAM(&notice)), 1);
}

TEST_F(CFolderFrame_, SplitTabsAndScrollGivesTheTabsTheRowOrShares)
{
    struct Case {
        int dragFirst;     // sizer drag before the call (0: none)
        BOOL bSplit;
        int tabs, hscroll; // widths after the call
    } cases[] = {
        // The page fits: the tabs take the row, from the start and after a drag alike.
        {0, FALSE, 741, 51},
        {-200, FALSE, 741, 51},
        // The page is wider than the view: with the scroll bar at its least the bar goes to
        // the middle of the tabs; with room for the scroll bar nothing moves.
        {0, TRUE, 370, 422},
        {-200, TRUE, 541, 251},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dragFirst << " " << c.bSplit);
        Reset();
        Open(kPoster, 2);
        if (c.dragFirst)
            DragSizer(Folder(), c.dragFirst);
        Folder().SplitTabsAndScroll(c.bSplit);
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_TABS).Width(), c.tabs);
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_HSCROLL).Width(), c.hscroll);
        // Calling again changes nothing more.
        Folder().SplitTabsAndScroll(c.bSplit);
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_TABS).Width(), c.tabs);
        EXPECT_EQ(ChildRect(FOLDERFRAME_ID_SIZER).Width(), 8);
    }
}

TEST_F(CFolderFrame_, TheViewScrollsWithTheFramesBars)
{
    Open(kPoster, 1);
    CScrollBar& h = Folder().GetHScrollBar();
    CScrollBar& v = Folder().GetVScrollBar();
    EXPECT_EQ(view->GetScrollBarCtrl(SB_HORZ), &h);
    EXPECT_EQ(view->GetScrollBarCtrl(SB_VERT), &v);
    EXPECT_EQ(view->GetScrollBarCtrl(2), nullptr);

    // An A4 page at 100 per cent: 794 x 1122 pixels in a view of 783 x 583.
    view->UpdateScrollSizes();
    win::settle();
    EXPECT_EQ(view->GetTotalSize(), CSize(MulDiv(827, 96, 100), MulDiv(1169, 96, 100)));
    EXPECT_EQ(h.GetScrollLimit(), 794 - 783);
    EXPECT_EQ(v.GetScrollLimit(), 1122 - 583);
    EXPECT_TRUE(h.IsWindowEnabled());
    EXPECT_TRUE(v.IsWindowEnabled());
    // The page is wider than the view, so the tabs share the row with the scroll bar.
    EXPECT_EQ(ChildRect(FOLDERFRAME_ID_TABS).Width(), 370);

    struct Step {
        QAbstractSlider::SliderAction action;
        bool bVert;
        CPoint expected;
    } steps[] = {
        {QAbstractSlider::SliderSingleStepAdd, true, CPoint(0, 1122 / 16)},
        {QAbstractSlider::SliderPageStepAdd, true, CPoint(0, 1122 / 16 + 1122 / 4)},
        {QAbstractSlider::SliderToMaximum, true, CPoint(0, 1122 - 583)},
        {QAbstractSlider::SliderSingleStepAdd, false, CPoint(794 - 783, 1122 - 583)},
        {QAbstractSlider::SliderToMinimum, true, CPoint(794 - 783, 0)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(int(s.action));
        (s.bVert ? v : h).GetQScrollBar()->triggerAction(s.action);
        EXPECT_EQ(view->GetDeviceScrollPosition(), s.expected);
        EXPECT_EQ(h.GetScrollPos(), s.expected.x);
        EXPECT_EQ(v.GetScrollPos(), s.expected.y);
    }
    // The thumb dragged to 5; a scroll message that is not from the frame's bars stays there.
    Folder().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), LPARAM(h.m_hWnd.toParam()));
    EXPECT_EQ(view->GetDeviceScrollPosition().x, 5);
    EXPECT_EQ(h.GetScrollPos(), 5);
    Folder().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
    EXPECT_EQ(view->GetDeviceScrollPosition().x, 5);
    // The view's own bars stay hidden.
    auto* area = qobject_cast<QAbstractScrollArea*>(view->GetWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());

    // Half size fits: the bars go idle and the tabs take the row again.
    view->SetZoom(0.5f);
    view->UpdateScrollSizes();
    win::settle();
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 0));
    EXPECT_FALSE(h.IsWindowEnabled());
    EXPECT_FALSE(v.IsWindowEnabled());
    EXPECT_EQ(ChildRect(FOLDERFRAME_ID_TABS).Width(), 741);
}

TEST_F(CFolderFrame_, WholePageModeFitsThePageAndSkipsEmptyPages)
{
    Open(kPoster, 1);
    view->m_bFitPage = TRUE;
    view->UpdateScrollSizes();
    // The view is 783 x 583; with 10 pixels kept free on every side the height decides.
    const float fit = std::min(763.0f * 100.0f / 827.0f / 96.0f, 563.0f * 100.0f / 1169.0f / 96.0f);
    EXPECT_FLOAT_EQ(view->m_fZoom, fit);
    const int ext = int(96.0f * fit);
    EXPECT_EQ(view->GetTotalSize(), CSize(MulDiv(827, ext, 100), MulDiv(1169, ext, 100)));
    // A page without width or height leaves the zoom alone.
    for (const CSize& size : {CSize(0, 1169), CSize(827, 0), CSize(-5, -5)}) {
        pages[0]->m_nWidth = size.cx;
        pages[0]->m_nHeight = size.cy;
        view->UpdateScrollSizes();
        EXPECT_FLOAT_EQ(view->m_fZoom, fit);
    }
}

TEST_F(CFolderFrame_, PickingATabResetsTheViewForThatPage)
{
    Open(kPoster, 4);
    auto* pObj = new CDtpObj(CRect(10, 10, 50, 50));
    struct Case {
        int nPick;
        int page;       // the view's page afterwards
        bool bReset;    // history and selection emptied
    } cases[] = {{2, 2, true}, {0, 0, true}, {-3, -3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nPick);
        doc.GetCommandProcessor()->Submit(new CCommand(Str(u"x")), TRUE);
        view->m_selection.RemoveAll();
        view->m_selection.AddTail(pObj);
        view->OnPageTabChanged(c.nPick);
        EXPECT_EQ(view->m_nCurPage, c.page);
        EXPECT_EQ(doc.GetCommandProcessor()->GetCount() == 0, c.bReset);
        EXPECT_EQ(view->m_selection.IsEmpty(), c.bReset);
    }
    view->m_selection.RemoveAll();
    delete pObj;
}

TEST(CFolderView, OutsideAClientFrameKeepsItsOwnScrollBars)
{
    StringResources::Install();
    CDtpDocument doc;
    doc.m_bAutoDelete = FALSE;
    auto* pPage = new CDtpPage(827, 1169, 0, 0, FALSE);
    pPage->m_pDocument = &doc;
    doc.m_pages.AddTail(pPage);
    auto* pFrame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CDtpView);
    context.m_pCurrentDoc = &doc;
    ASSERT_TRUE(pFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, &context));
    pFrame->MoveWindow(0, 0, 400, 300);
    pFrame->ShowWindow(SW_SHOW);
    win::settle();
    auto* pView = dynamic_cast<CDtpView*>(CWnd::FromWidget(pFrame->GetQtWidget()->centralWidget()));
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetFolderFrame(), nullptr);
    EXPECT_EQ(pView->GetScrollBarCtrl(SB_HORZ), nullptr);
    EXPECT_EQ(pView->GetScrollBarCtrl(SB_VERT), nullptr);
    // The page is larger than the window: the view's own bars come up and scroll it.
    pView->UpdateScrollSizes();
    win::settle();
    auto* area = qobject_cast<QAbstractScrollArea*>(pView->GetWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    pView->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(pView->GetDeviceScrollPosition().y, MulDiv(1169, 96, 100) / 16);
    pView->OnPageTabChanged(0); // no client frame to tell: no harm
    EXPECT_EQ(pView->m_nCurPage, 0);
    pFrame->DestroyWindow();
}

TEST_F(CFolderFrame_, CommandsReachTheViewFirst)
{
    Open(kPoster, 3);
    // Undo is the view's command: sent to the frame, the view takes it.
    EXPECT_TRUE(Folder().OnCmdMsg(57643, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(Folder().OnCmdMsg(40999, CN_COMMAND, nullptr, nullptr));

    // The tab strip's notice shows the page; the same code and id from another window, with
    // no tab index after its header, is left alone.
    NMFOLDERTAB nm;
    nm.hdr.hwndFrom = Tabs().m_hWnd;
    nm.hdr.idFrom = FOLDERFRAME_ID_TABS;
    nm.hdr.code = FTN_TABCHANGED;
    nm.iItem = 2;
    Folder().SendMessage(WM_NOTIFY, FOLDERFRAME_ID_TABS, LPARAM(&nm));
    EXPECT_EQ(view->m_nCurPage, 2);
    NMHDR bare;
    bare.hwndFrom = Tabs().GetButton(1).m_hWnd; // id 1 as well
    bare.idFrom = FOLDERFRAME_ID_TABS;
    bare.code = FTN_TABCHANGED;
    Folder().SendMessage(WM_NOTIFY, FOLDERFRAME_ID_TABS, LPARAM(&bare));
    EXPECT_EQ(view->m_nCurPage, 2);
}

// ---- page tabs --------------------------------------------------------------------------------------

TEST_F(CFolderFrame_, TabLabelsFollowTheKind)
{
    auto fmt = [](const char16_t* f, int a, int b = 0) {
        CString s;
        s.Format(Str(f), a, b);
        return s;
    };
    struct Case {
        int nKind;
        int nPages;
        std::vector<bool> cover;
        std::vector<CString> labels;
    } cases[] = {
        {kBusinessCard, 5, {}, {Str(u"名片正面"), Str(u"名片背面"), CString(), CString(), CString()}},
        {kCard3D, 3, {}, {Str(u"名片正面"), Str(u"名片背面"), CString()}},
        {kGreetingCard, 4, {}, {Str(u"賀卡封面"), Str(u"賀卡內頁"), Str(u"賀卡封底"), CString()}},
        {kInvitation, 3, {}, {Str(u"賀卡封面"), Str(u"賀卡內頁"), Str(u"賀卡封底")}},
        {kSculpture, 3, {}, {Str(u"說明頁"), Str(u"線稿頁"), CString()}},
        {kPostcard, 3, {}, {Str(u"明信片正面"), Str(u"明信片背面"), CString()}},
        {kStoryBook, 4, {}, {Str(u"封底|封面"), Str(u"第 1 頁|第 2 頁"), Str(u"第 3 頁|第 4 頁"), Str(u"第 5 頁|第 6 頁")}},
        {kComic, 5, {true, true, false, false, false},
         {fmt(u"漫畫第 %d 頁", 1), fmt(u"漫畫第 %d 頁", 2), fmt(u"單元格第 %d 頁", 1), fmt(u"單元格第 %d 頁", 2),
          fmt(u"單元格第 %d 頁", 3)}},
        {kPoster, 3, {}, {Str(u"第 1 頁"), Str(u"第 2 頁"), Str(u"第 3 頁")}},
        {kPresentation, 2, {}, {Str(u"第 1 頁"), Str(u"第 2 頁")}},
        {kBanner, 2, {}, {Str(u"第 1 頁"), Str(u"第 2 頁")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nKind);
        Reset();
        Open(c.nKind, c.nPages, 800, 600, c.cover);
        EXPECT_EQ(Folder().RebuildPageTabs(), 1);
        EXPECT_EQ(Labels(), c.labels);
    }
}

TEST_F(CFolderFrame_, RebuildKeepsTabsInStepWithThePages)
{
    Open(kPoster, 10);
    ASSERT_EQ(Tabs().GetItemCount(), 10);
    // Same count: only the selection follows the view; the labels stay as they are.
    Tabs().SetItemText(0, Str(u"x"));
    view->m_nCurPage = 6;
    EXPECT_EQ(Folder().RebuildPageTabs(), 1);
    EXPECT_EQ(Tabs().GetSelectedItem(), 6);
    EXPECT_EQ(Tabs().GetItem(0)->m_sText, Str(u"x"));

    // The current page (index 4) deleted: tabs 4 to 8 are relabelled, the last one goes, and
    // the tabs before the current page are left alone.
    doc.m_pages.RemoveAt(doc.m_pages.FindIndex(4));
    delete pages[4];
    view->m_nCurPage = 4;
    EXPECT_EQ(Folder().RebuildPageTabs(), 1);
    ASSERT_EQ(Tabs().GetItemCount(), 9);
    EXPECT_EQ(Tabs().GetItem(0)->m_sText, Str(u"x"));
    for (int i = 4; i < 9; ++i) {
        CString expected;
        expected.Format(Str(u"第 %d 頁"), i + 1);
        EXPECT_EQ(Tabs().GetItem(i)->m_sText, expected) << i;
    }
    EXPECT_EQ(Tabs().GetSelectedItem(), 4);

    // Pages added: tabs appended.
    for (int i = 0; i < 3; ++i)
        doc.m_pages.AddTail(new CDtpPage(827, 1169, 0, 0, FALSE));
    EXPECT_EQ(Folder().RebuildPageTabs(), 1);
    ASSERT_EQ(Tabs().GetItemCount(), 12);
    EXPECT_EQ(Tabs().GetItem(11)->m_sText, Str(u"第 12 頁"));

    // A current index past the pages leaves the selection; a negative one relabels from 0.
    view->m_nCurPage = 40;
    EXPECT_EQ(Folder().RebuildPageTabs(), 1);
    EXPECT_EQ(Tabs().GetSelectedItem(), 4);
    while (doc.m_pages.GetCount() > 0)
        delete doc.m_pages.RemoveTail();
    view->m_nCurPage = -1;
    EXPECT_EQ(Folder().RebuildPageTabs(), 1);
    EXPECT_EQ(Tabs().GetItemCount(), 0);
    pages.clear();
}

TEST_F(CFolderFrame_, ComicBookTabsAreAllRelabelled)
{
    Open(kComic, 4, 800, 600, {true, false, false, false});
    // A second cover page: every cell page's number changes, before the current page too.
    auto* pCover = new CDtpPage(827, 1169, 0, 0, FALSE);
    pCover->m_nCover = 1;
    doc.m_pages.AddHead(pCover);
    view->m_nCurPage = 3;
    EXPECT_EQ(Folder().RebuildPageTabs(), 1);
    CString cell1;
    cell1.Format(Str(u"單元格第 %d 頁"), 1);
    CString comic2;
    comic2.Format(Str(u"漫畫第 %d 頁"), 1);
    EXPECT_EQ(Tabs().GetItem(0)->m_sText, comic2);
    EXPECT_EQ(Tabs().GetItem(2)->m_sText, cell1);
    EXPECT_EQ(Tabs().GetItemCount(), 5);
}

// ---- banner frame panel -------------------------------------------------------------------------------

TEST_F(CGIFFrameWnd_, BannerPanelFollowsTheFrameRequests)
{
    Open(kBanner, 3);
    CGIFFrameWnd& panel = Folder().GetGIFFrameWnd();
    EXPECT_EQ(panel.GetDlgCtrlID(), FOLDERFRAME_ID_BANNER);
    view->m_nCurPage = 1;
    struct Step {
        int nMode;
        int nViewPage;
        int frames, current;
        BOOL bEditing;
    } steps[] = {
        {0, 1, 3, 1, TRUE},   // rebuild
        {2, 2, 3, 2, TRUE},   // follow the view
        {1, 0, 3, 0, TRUE},   // redraw the current frame
        {3, 0, 0, -1, FALSE}, // clear
        {9, 2, 0, -1, FALSE}, // unknown: nothing
        {0, 2, 3, 2, TRUE},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.nMode);
        view->m_nCurPage = s.nViewPage;
        panel.UpdateFrames(s.nMode);
        EXPECT_EQ(panel.GetFrameCount(), s.frames);
        EXPECT_EQ(panel.GetCurrentFrame(), s.current);
        EXPECT_EQ(panel.IsEditingEnabled(), s.bEditing);
    }
    // Stop ends playing and gives the buttons back for editing.
    panel.UpdateFrames(3);
    panel.m_bPlayStarted = 1;
    panel.SendMessage(WM_COMMAND, CGIFFrameWnd::ID_STOP, 0);
    EXPECT_EQ(panel.m_bPlayStarted, 0);
    EXPECT_TRUE(panel.IsEditingEnabled());
}

TEST_F(CGIFFrameWnd_, BannerPanelWithoutADocumentIsEmpty)
{
    Open(kBanner, 2, 800, 600, {}, false);
    Folder().GetGIFFrameWnd().UpdateFrames(0);
    EXPECT_EQ(Folder().GetGIFFrameWnd().GetFrameCount(), 0);
    EXPECT_EQ(Folder().GetGIFFrameWnd().GetCurrentFrame(), -1);
}
