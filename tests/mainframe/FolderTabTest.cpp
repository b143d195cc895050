// CFolderTabCtrl and CFolderButton in a client frame: the tab layout and hit test, clicking a
// tab to show its page, the arrow buttons with their auto-repeat, selecting and scrolling,
// dragging a tab to move its page in the photo-book and presentation kinds, and the strip's
// pictures.
#include "FolderFrameTestSupport.h"

#include "document/CDtpObj.h"
#include "framework/cursor/CursorApi.h"
#include "resources/ProgramCursors.h"
#include "document/CCommand.h"
#include "document/CCommandProcessor.h"

#include <QElapsedTimer>
#include <QImage>

using namespace foldertest;

class CFolderTabCtrl_ : public FolderFrameFixture {};

namespace {

constexpr int kPoster = 1, kBusinessCard = 6, kStoryBook = 18, kPhotoBook = 19, kPresentation = 24, kBanner = 26;

bool HistoryEmpty(CDtpDocument& doc)
{
    CCommandProcessor* p = doc.GetCommandProcessor();
    return p && p->GetCount() == 0;
}

void AddHistory(CDtpDocument& doc) { doc.GetCommandProcessor()->Submit(new CCommand(CString(u"x")), TRUE); }

QRgb PixelAt(CWnd& wnd, QPoint pt)
{
    wnd.UpdateWindow();
    QImage* pImage = wnd.GetSurfaceImage();
    return pImage ? pImage->pixel(pt) : 0;
}

void Wait(int ms)
{
    QElapsedTimer t;
    t.start();
    win::runUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
}

} // namespace

TEST_F(CFolderTabCtrl_, TabsOverlapAndHitTheirOutline)
{
    Open(kPoster, 3);
    ASSERT_EQ(Tabs().GetItemCount(), 3);
    const CRect r0 = Tabs().GetItem(0)->m_rect;
    const CRect r1 = Tabs().GetItem(1)->m_rect;
    const CRect r2 = Tabs().GetItem(2)->m_rect;
    EXPECT_EQ(r0.left, 0);
    EXPECT_EQ(r0.Height(), kArrow);
    EXPECT_GT(r0.Width(), 20);
    EXPECT_EQ(r1.Width(), r0.Width()); // the same label width
    EXPECT_EQ(r1.left, r0.right - 8);
    EXPECT_EQ(r2.left, r1.right - 8);
    EXPECT_EQ(Tabs().GetTabAreaLeft(), kTabArea);
    EXPECT_EQ(Tabs().GetStripExtent(), kTabArea + r2.right);

    struct Case {
        CPoint pt; // in the strip's client area
        int hit;
    } cases[] = {
        {CPoint(kTabArea - 1, 5), -1},                        // over the arrow buttons
        {CPoint(kTabArea + r0.CenterPoint().x, 8), 0},
        {CPoint(kTabArea + r1.left + 2, 1), 0},               // the overlap at the top: the earlier tab
        {CPoint(kTabArea + r1.left + 2, 16), -1},             // between the narrow bottoms
        {CPoint(kTabArea + r1.CenterPoint().x, 8), 1},
        {CPoint(kTabArea + r2.right + 5, 8), -1},             // right of the last tab
        {CPoint(kTabArea + r0.CenterPoint().x, 30), -1},      // below the strip
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tabs().HitTest(c.pt), c.hit) << c.pt.x << "," << c.pt.y;
}

TEST_F(CFolderTabCtrl_, ClickingATabShowsItsPage)
{
    Open(kPoster, 5);
    auto* pObj = new CDtpObj(CRect(10, 10, 50, 50));
    struct Case {
        QPoint pt;
        int page;          // the view's page after the click
        bool bShowsPage;   // a page was shown (history and selection emptied)
    } cases[] = {
        {TabPoint(2), 2, true},
        {TabPoint(2), 2, false},                       // the selected tab again: nothing
        {QPoint(Tabs().GetStripExtent() + 20, 6), 2, false}, // empty area right of the tabs
        {TabPoint(0), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pt.x());
        AddHistory(doc);
        view->m_selection.RemoveAll();
        view->m_selection.AddTail(pObj);
        win::click(&Tabs(), c.pt);
        EXPECT_EQ(view->m_nCurPage, c.page);
        EXPECT_EQ(Tabs().GetSelectedItem(), c.page);
        EXPECT_EQ(HistoryEmpty(doc), c.bShowsPage);
        EXPECT_EQ(view->m_selection.IsEmpty(), c.bShowsPage);
    }
    view->m_selection.RemoveAll();
    delete pObj;
    // No page moved in a kind without dragging.
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(PageIndex(pages[i]), int(i));
}

TEST_F(CFolderTabCtrl_, ArrowButtonsScrollTheStrip)
{
    Open(kPoster, 30);
    CFolderButton& left = Tabs().GetButton(1);
    CFolderButton& right = Tabs().GetButton(2);
    EXPECT_EQ(ChildRect(FOLDERFRAME_ID_TABS).Width(), 741);
    EXPECT_FALSE(left.IsWindowEnabled());
    EXPECT_TRUE(right.IsWindowEnabled());
    struct Step {
        CFolderButton* pButton;
        int first;
    } steps[] = {{&right, 1}, {&right, 2}, {&left, 1}, {&left, 0}, {&left, 0}};
    for (const Step& s : steps) {
        win::click(s.pButton, QPoint(8, 8));
        EXPECT_EQ(Tabs().GetFirstVisible(), s.first);
        EXPECT_EQ(left.IsWindowEnabled(), s.first > 0);
    }
    // The buttons sit at the strip's left as squares of its height.
    CRect rc;
    right.GetWindowRect(&rc);
    Tabs().ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(kArrow, 0, 2 * kArrow, kArrow));
}

TEST_F(CFolderTabCtrl_, HeldArrowRepeatsEachTick)
{
    Open(kPoster, 30);
    CFolderButton& right = Tabs().GetButton(2);
    // Each tick of the repeat timer while held moves one tab on; the release that ends a
    // repeating press adds no step of its own.
    win::press(&right, QPoint(8, 8));
    EXPECT_EQ(Tabs().GetFirstVisible(), 0);
    for (int i = 1; i <= 3; ++i) {
        right.SendMessage(WM_TIMER, CFolderButton::kRepeatTimer);
        EXPECT_EQ(Tabs().GetFirstVisible(), i);
        EXPECT_EQ(right.GetRepeatCount(), i);
    }
    win::release(&right, QPoint(8, 8));
    EXPECT_EQ(Tabs().GetFirstVisible(), 3);

    // A double click: the first click steps once; the second press starts a new count and
    // its release is no click of its own.
    win::doubleClick(&right, QPoint(8, 8));
    EXPECT_EQ(right.GetRepeatCount(), 0);
    EXPECT_EQ(Tabs().GetFirstVisible(), 4);
}

TEST_F(CFolderTabCtrl_, HeldArrowRepeatsInTimeAndStopsWhenEverythingFits)
{
    Open(kPoster, 16);
    CFolderButton& right = Tabs().GetButton(2);
    ASSERT_TRUE(right.IsWindowEnabled());
    QElapsedTimer t;
    t.start();
    win::press(&right, QPoint(8, 8));
    ASSERT_TRUE(win::runUntil([&] { return Tabs().GetFirstVisible() >= 2; }, 10000));
    // The first step waits 500 ms, the next 150 ms (timers never fire much early).
    EXPECT_GE(t.elapsed(), 600);
    // Held on: the steps go on until the last tab shows, then the repeat stops by itself.
    ASSERT_TRUE(win::runUntil([&] { return !right.IsWindowEnabled(); }, 20000));
    const int first = Tabs().GetFirstVisible();
    const int repeats = right.GetRepeatCount();
    Wait(400);
    EXPECT_EQ(Tabs().GetFirstVisible(), first);
    EXPECT_EQ(right.GetRepeatCount(), repeats);
    win::release(&right, QPoint(8, 8));
    // Released: no more steps.
    win::click(&Tabs().GetButton(1), QPoint(8, 8));
    const int afterBack = Tabs().GetFirstVisible();
    EXPECT_EQ(afterBack, first - 1);
    Wait(400);
    EXPECT_EQ(Tabs().GetFirstVisible(), afterBack);
}

TEST_F(CFolderTabCtrl_, SelectingScrollsTheTabIntoView)
{
    Open(kPoster, 30);
    CRect client;
    Tabs().GetClientRect(&client);
    auto drawnRight = [&](int i, int first) {
        return kTabArea + Tabs().GetItem(i)->m_rect.right - Tabs().GetItem(first)->m_rect.left;
    };
    struct Case {
        int select;
        int result;
    } cases[] = {{25, 25}, {25, 25}, {3, 3}, {30, -1}, {-1, -1}, {29, 29}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        const int before = Tabs().GetSelectedItem();
        EXPECT_EQ(Tabs().SelectItem(c.select), c.result);
        if (c.result < 0) {
            EXPECT_EQ(Tabs().GetSelectedItem(), before);
            continue;
        }
        EXPECT_EQ(Tabs().GetSelectedItem(), c.select);
        const int first = Tabs().GetFirstVisible();
        EXPECT_LE(first, c.select);
        EXPECT_LE(drawnRight(c.select, first), client.right);
        // The first visible tab is the earliest that lets it show.
        if (first > 0 && first < c.select) {
            EXPECT_GT(drawnRight(c.select, first - 1), client.right);
        }
    }
}

TEST_F(CFolderTabCtrl_, ItemsAddRenameDeleteAndLoad)
{
    Open(kPoster, 0);
    CFolderTabCtrl& tabs = Tabs();
    EXPECT_EQ(tabs.AddItem(Str(u"甲")), 0);
    EXPECT_EQ(tabs.AddItem(Str(u"乙乙乙乙")), 1);
    const int w1 = tabs.GetItem(1)->m_rect.Width();
    tabs.SetItemText(1, Str(u"乙"));
    EXPECT_LT(tabs.GetItem(1)->m_rect.Width(), w1); // laid out for the new text
    tabs.SetItemText(5, Str(u"x"));                 // no such tab
    EXPECT_EQ(tabs.GetItem(2), nullptr);
    EXPECT_EQ(tabs.GetItem(-1), nullptr);
    EXPECT_FALSE(tabs.DeleteItem(2));
    EXPECT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ(tabs.GetItemCount(), 1);
    EXPECT_EQ(tabs.GetItem(0)->m_rect.left, 0);
    // One tab per line of a string; a missing string adds nothing.
    EXPECT_TRUE(tabs.Load(33088));
    ASSERT_EQ(tabs.GetItemCount(), 3);
    EXPECT_EQ(tabs.GetItem(1)->m_sText, Str(u"這是一個組合物件，無法更改其內容，"));
    EXPECT_EQ(tabs.GetItem(2)->m_sText, Str(u"若要更改，請先取消組合！"));
    EXPECT_FALSE(tabs.Load(1));
    EXPECT_EQ(tabs.GetItemCount(), 3);
}

TEST_F(CFolderTabCtrl_, DeletingScrolledTabsKeepsTheStripShowing)
{
    Open(kPoster, 30);
    Tabs().SelectItem(25);
    ASSERT_GT(Tabs().GetFirstVisible(), 5);
    while (Tabs().GetItemCount() > 3)
        Tabs().DeleteItem(Tabs().GetItemCount() - 1);
    EXPECT_EQ(Tabs().GetFirstVisible(), 2);
    EXPECT_EQ(Tabs().HitTest(CPoint(TabPoint(2).x(), 6)), 2);
    win::click(&Tabs().GetButton(1), QPoint(8, 8));
    EXPECT_EQ(Tabs().GetFirstVisible(), 1);
}

TEST_F(CFolderTabCtrl_, DraggingATabMovesItsPageInTheDragKinds)
{
    struct Case {
        int nKind;
        int from, to;
        std::vector<int> order; // original page numbers in their new order
        int shown;              // the view's page afterwards
        bool bMoved;
    } cases[] = {
        {kPresentation, 4, 1, {0, 4, 1, 2, 3}, 1, true},
        {kPresentation, 1, 4, {0, 2, 3, 4, 1}, 4, true},
        {kPhotoBook, 4, 1, {0, 4, 1, 2, 3}, 1, true},
        {kPhotoBook, 0, 3, {1, 2, 3, 0, 4}, 3, true},
        // Press and release on one tab only shows its page.
        {kPresentation, 3, 3, {0, 1, 2, 3, 4}, 3, false},
        // Other kinds do not drag: the press shows the pressed tab's page.
        {kPoster, 4, 1, {0, 1, 2, 3, 4}, 4, false},
        {kBusinessCard, 4, 1, {0, 1, 2, 3, 4}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nKind << ": " << c.from << " -> " << c.to);
        Reset();
        Open(c.nKind, 5);
        AddHistory(doc);
        const QPoint from = TabPoint(c.from);
        const QPoint to = TabPoint(c.to);
        win::press(&Tabs(), from);
        win::move(&Tabs(), QPoint((from.x() + to.x()) / 2, 6), Qt::LeftButton);
        win::move(&Tabs(), to, Qt::LeftButton);
        win::release(&Tabs(), to);
        win::settle();
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(PageIndex(pages[size_t(c.order[i])]), int(i)) << "page " << c.order[i];
        EXPECT_EQ(view->m_nCurPage, c.shown);
        EXPECT_EQ(Tabs().GetSelectedItem(), c.shown);
        EXPECT_TRUE(HistoryEmpty(doc));
        EXPECT_EQ(doc.IsModified(), c.bMoved);
        for (int i = 0; i < Tabs().GetItemCount(); ++i)
            EXPECT_FALSE(Tabs().GetItem(i)->m_bHighlight) << i;
    }
}

TEST_F(CFolderTabCtrl_, DraggedOverTabShowsTheHighlight)
{
    ProgramCursors::Install();
    Open(kPresentation, 4);
    const QPoint from = TabPoint(0);
    const QPoint over = TabPoint(2);
    win::press(&Tabs(), from);
    win::move(&Tabs(), over, Qt::LeftButton);
    // The drag shows the program's tab-drag cursor.
    ASSERT_TRUE(LoadCursorResource(IDC_PAGE_TAB_DRAG));
    EXPECT_EQ(GetCursor(), LoadCursorResource(IDC_PAGE_TAB_DRAG));
    EXPECT_TRUE(Tabs().GetItem(2)->m_bHighlight);
    EXPECT_EQ(Tabs().GetSelectedItem(), 2);
    // The tab under the mouse is painted in the drag colour, the others in the button face.
    const CRect r2 = Tabs().GetItem(2)->m_rect;
    const CRect r0 = Tabs().GetItem(0)->m_rect;
    EXPECT_EQ(PixelAt(Tabs(), QPoint(kTabArea + r2.left + 5, 3)), qRgb(24, 42, 239));
    EXPECT_EQ(PixelAt(Tabs(), QPoint(kTabArea + r0.left + 5, 3)), qRgb(240, 240, 240));
    win::grabPng(host, QStringLiteral("mainframe"), QStringLiteral("folder-presentation-drag"));
    win::release(&Tabs(), over);
    win::settle();
    EXPECT_FALSE(Tabs().GetItem(2)->m_bHighlight);
    // Released on tab 2: page 1 went after page 3 and is shown, on a white (selected) tab.
    EXPECT_EQ(view->m_nCurPage, 2);
    EXPECT_EQ(PixelAt(Tabs(), QPoint(kTabArea + r2.left + 5, 3)), qRgb(255, 255, 255));
}

TEST_F(CFolderTabCtrl_, PicturesOfTheFrame)
{
    struct Case {
        int nKind;
        int nPages;
        int select;
        const char* name;
    } cases[] = {
        {kPoster, 30, 20, "folder-poster-scrolled"},
        {kBusinessCard, 5, 1, "folder-business-card"},
        {kStoryBook, 6, 2, "folder-story-book"},
        {kBanner, 4, 0, "folder-banner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Open(c.nKind, c.nPages);
        view->m_nCurPage = c.select;
        Folder().RebuildPageTabs();
        view->SetZoom(0.5f);
        view->UpdateScrollSizes();
        win::settle();
        const QString path = win::grabPng(host, QStringLiteral("mainframe"), QString::fromLatin1(c.name));
        QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(800, 600));
        // The bottom left corner three times as large, to look at the tabs closely.
        const CRect strip0 = ChildRect(FOLDERFRAME_ID_TABS);
        image.copy(0, strip0.top - 10, 400, strip0.Height() + 12)
            .scaled(1200, 3 * (strip0.Height() + 12))
            .save(path.left(path.size() - 4) + QStringLiteral("-strip.png"));
        // The selected tab is white, the strip's face light grey.
        const CFolderTab* pSel = Tabs().GetItem(c.select);
        const CFolderTab* pFirst = Tabs().GetItem(Tabs().GetFirstVisible());
        const CRect strip = ChildRect(FOLDERFRAME_ID_TABS);
        if (strip.Width() > 0) {
            const int x = strip.left + kTabArea + pSel->m_rect.left - pFirst->m_rect.left + 5;
            EXPECT_EQ(image.pixel(x, strip.top + 3), qRgb(255, 255, 255));
        }
    }
}
