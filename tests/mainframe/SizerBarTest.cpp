// CSizerBar: dragging with real mouse events moves the neighbours within their minimum and
// maximum sizes; Escape, cancel mode and button up end the drag; orientation and cursor;
// SetSplit; the bar's picture.
#include "WinMgrTestSupport.h"

#include "framework/ctrl/CStatic.h"
#include "framework/cursor/CursorApi.h"
#include "mainframe/CSizerBar.h"
#include "support/WinTestKit.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace winmgrtest;
namespace win = velmet::test::win;

namespace {

// Drives a CSizerBar with mouse and key events between two neighbours laid out by a CWinMgr map.
// RowWithBar builds the usual row, and the helpers press, move and release at points given in the
// parent's client area, which Local turns into the bar's own coordinates. The parent keeps the
// notices it receives; the tests compare their offsets with the widths in the map and the places
// of the real windows. The first three ids are entries of the map, while kOther is a window
// outside it that serves as a place for the focus.
constexpr int kTabs = 1, kSizer = 2, kScroll = 3, kOther = 9;

// A parent at (100, 50) on the screen with a row of tabs (to fit), the bar (8 wide) and a
// scroll bar (the rest, at least 51 wide) at its top, laid out like the client frame's row.
struct RowWithBar {
    // The order of the members matters: the manager is built on the map's data, so the map comes
    // first and must not be resized. Destruction runs backwards, so the bar and the other children
    // go before their parent, and the parent before the manager.
    std::vector<WinMgrEntry> map{wmBeginRow(WINMGR_TOFIT), wmToFit(kTabs), wmFixed(kSizer, 8), wmRest(kScroll),
                                 wmEndGroup(), wmEndMap()};
    CWinMgr mgr{map.data()};
    LayoutParent parent;
    CWnd tabs, scroll, other;
    CSizerBar bar;

    explicit RowWithBar(std::vector<Answer> extra = {})
    {
        parent.answers[kTabs] = A(kTabs).DesW(-2);
        parent.answers[kScroll] = A(kScroll).MinW(51);
        // An extra answer replaces the standard one with the same id, so it has to repeat whatever
        // limits it wants to keep.
        for (const Answer& a : extra)
            parent.answers[a.id] = a;
        parent.mgr = &mgr;
        EXPECT_TRUE(parent.CreateTop(CRect(100, 50, 900, 90)));
        // A window has to be active for its children to take the focus, which the drag tests
        // check.
        QApplication::setActiveWindow(parent.GetWidget()->window());
        EXPECT_TRUE(tabs.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &parent, kTabs));
        EXPECT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, &parent, &mgr, kSizer, CRect(0, 0, 8, 17)));
        EXPECT_TRUE(scroll.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &parent, kScroll));
        EXPECT_TRUE(other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 20, 30, 40), &parent, kOther));
        // The row's rectangle is set by hand before the layout: 800 wide and 17 high. The bar
        // takes 8 and the scroll bar its minimum of 51, which leaves 741 for the tabs.
        map[0].rc = RECT{0, 0, 800, 17};
        mgr.LayoutGroup(map.data(), &parent);
        // LayoutGroup only works out rectangles in the map; this step puts the real windows there,
        // replacing the 1 by 1 sizes they were created with.
        mgr.MoveWindows(&parent);
    }
    // Reads the map entry, not the window; the id must be in the map.
    int Width(int id) const { return mgr.FindEntry(id)->Width(); }
};

// A point of the parent's client area as the bar sees it now (the bar moves under the
// mouse while it is dragged).
QPoint Local(CSizerBar& bar, CPoint pt)
{
    // Goes by way of the screen: with the bar at 741 in a parent at 100, its left edge is at 841,
    // so the point 745 becomes 745 + 100 - 841 = 4. Once the bar has moved to 711, the same point
    // gives 34.
    CRect rc;
    bar.GetWindowRect(&rc);
    CPoint origin(0, 0);
    bar.GetParent()->ClientToScreen(&origin);
    return QPoint(pt.x + origin.x - rc.left, pt.y + origin.y - rc.top);
}
void PressAt(CSizerBar& bar, CPoint pt) { win::press(&bar, Local(bar, pt)); }
void MoveTo(CSizerBar& bar, CPoint pt) { win::move(&bar, Local(bar, pt), Qt::LeftButton); }
void ReleaseAt(CSizerBar& bar, CPoint pt) { win::release(&bar, Local(bar, pt)); }

// In the row: the press is 4 pixels into the bar, which starts at x 741.
const CPoint kStart(745, 4);
// A positive dx goes to the left: Left(20) is x 725.
CPoint Left(int dx) { return CPoint(kStart.x - dx, kStart.y); }

// Drags by dx, dy from a point inside the bar: press, one move, release.
void Drag(CSizerBar& bar, int dx, int dy)
{
    // The start is taken from the bar's present place, so a second drag works as well as the
    // first. It stays fixed in the parent's coordinates while the bar moves away under it.
    CRect rc;
    bar.GetWindowRect(&rc);
    bar.GetParent()->ScreenToClient(&rc);
    const CPoint start(rc.left + 4, rc.top + 4);
    PressAt(bar, start);
    MoveTo(bar, CPoint(start.x + dx, start.y + dy));
    ReleaseAt(bar, CPoint(start.x + dx, start.y + dy));
}

// Each case is one press, one move and one release. The move is cut to what both neighbours allow,
// and the release adds a last notice with whatever distance is left, here 0.
TEST(CSizerBar, DraggingMovesTheNeighboursWithinTheirLimits)
{
    struct Case {
        const char* name;
        std::vector<Answer> extra;
        int dx;
        int tabs, scroll;
        std::vector<int> moves;
    };
    // Worked through for -30: the tabs go from 741 to 711 and the scroll bar gets 800 - 711 - 8 =
    // 81. For -2000 the bar stops at 0, an offset of -741. With the scroll bar limited to 100 the
    // tabs cannot go below 800 - 8 - 100 = 692, so -300 becomes -49. Where nothing can move, the 0
    // from the release is the one notice.
    const Case cases[] = {
        {"left", {}, -30, 711, 81, {-30, 0}},
        {"right, scroll bar at its minimum", {}, 40, 741, 51, {0}},
        {"far left, tabs down to nothing", {}, -2000, 0, 792, {-741, 0}},
        {"tabs at most 700", {A(kTabs).DesW(-2).MaxW(700)}, 50, 700, 92, {0}},
        {"scroll bar at most 100", {A(kScroll).MinW(51).MaxW(100)}, -300, 692, 100, {-49, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowWithBar row(c.extra);
        const int start = row.Width(kTabs);
        Drag(row.bar, c.dx, 0);
        EXPECT_FALSE(row.bar.IsDragging());
        EXPECT_EQ(row.Width(kTabs), c.tabs);
        EXPECT_EQ(row.Width(kSizer), 8);
        EXPECT_EQ(row.Width(kScroll), c.scroll);
        // The windows themselves must have followed the map, not just its entries.
        EXPECT_EQ(ChildRect(&row.parent, kTabs).Width(), c.tabs);
        EXPECT_EQ(ChildRect(&row.parent, kSizer).left, c.tabs);
        EXPECT_EQ(ChildRect(&row.parent, kScroll).Width(), c.scroll);
        std::vector<int> moves;
        for (const POINT& p : row.parent.Moves()) {
            moves.push_back(p.x);
            EXPECT_EQ(p.y, 0) << "a vertical bar keeps the cursor's height";
        }
        EXPECT_EQ(moves, c.moves) << "from " << start;
        for (const Received& r : row.parent.received) {
            if (r.notice.code == WINMGR_SIZERMOVED) {
                EXPECT_EQ(r.wParam, WPARAM(kSizer));
                EXPECT_EQ(r.notice.id, kSizer);
            }
        }
    }
}

TEST(CSizerBar, HorizontalBarInAColumnStopsAtTheMinimumAbove)
{
    std::vector<WinMgrEntry> map{wmBeginColumn(WINMGR_TOFIT), wmToFit(kTabs, 0, 100), wmFixed(kSizer, 6),
                                 wmRest(kScroll), wmEndGroup(), wmEndMap()};
    CWinMgr mgr(map.data());
    LayoutParent parent;
    parent.mgr = &mgr;
    // The upper window asks for a height of 100 and may shrink to 40, which sets the limit the
    // drag runs into.
    parent.answers[kTabs] = A(kTabs).DesH(100).MinH(40);
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 200, 300)));
    CWnd above, below;
    CSizerBar bar;
    ASSERT_TRUE(above.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &parent, kTabs));
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, &parent, &mgr, kSizer, CRect(0, 0, 200, 6)));
    ASSERT_TRUE(below.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &parent, kScroll));
    map[0].rc = RECT{0, 0, 200, 300};
    mgr.LayoutGroup(map.data(), &parent);
    mgr.MoveWindows(&parent);
    // Entry 2 is the bar: the group's start is entry 0 and the upper window entry 1.
    ASSERT_EQ(RectOf(&map[2]), CRect(0, 100, 200, 106));
    EXPECT_EQ(bar.GetOrientation(), 1);

    // The press is 3 pixels below the bar's top at 100. Moving to 80 gives -23 and puts the top at
    // 77; the next move would go far past the limit, so it stops at 40, which is -37 from there.
    // The release has nothing left to add.
    PressAt(bar, CPoint(50, 103));
    MoveTo(bar, CPoint(70, 80));
    MoveTo(bar, CPoint(90, -100));
    ReleaseAt(bar, CPoint(90, -100));
    const auto moves = parent.Moves();
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].y, -23);
    EXPECT_EQ(moves[1].y, -37) << "the cursor stops 3 pixels below the upper neighbour's minimum";
    EXPECT_EQ(moves[2].y, 0);
    EXPECT_EQ(ChildRect(&parent, kTabs), CRect(0, 0, 200, 40));
    EXPECT_EQ(ChildRect(&parent, kSizer), CRect(0, 40, 200, 46));
    EXPECT_EQ(ChildRect(&parent, kScroll), CRect(0, 46, 200, 300));
}

// Escape and cancel mode drop the drag but keep the bar where the last move put it; neither sends
// a closing notice as button up does.
TEST(CSizerBar, EndingADragWithoutAFurtherNotice)
{
    struct Case {
        const char* name;
        std::function<void(CSizerBar&)> end;
    };
    const Case cases[] = {
        {"Escape", [](CSizerBar& b) { win::pressKey(&b, VK_ESCAPE, {}, QString(QChar(0x1B))); }},
        {"cancel mode", [](CSizerBar& b) { b.SendMessage(WM_CANCELMODE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowWithBar row;
        // The focus starts on a window outside the map, so that the test can tell whether it is
        // given back.
        row.other.SetFocus();
        ASSERT_EQ(CWnd::GetFocus(), &row.other);
        PressAt(row.bar, kStart);
        EXPECT_TRUE(row.bar.IsDragging());
        EXPECT_EQ(CWnd::GetCapture(), &row.bar);
        EXPECT_EQ(CWnd::GetFocus(), &row.bar);
        // The cursor range is in screen coordinates and includes the 4 pixels between the bar's
        // left edge and the press, so that the edge itself stays within its limits.
        CRect clip;
        GetClipCursor(&clip);
        EXPECT_EQ(clip, CRect(100 + 0 + 4, 50, 100 + 741 + 4, 67)) << "the bar's left edge may go from 0 to 741";
        MoveTo(row.bar, Left(20));
        c.end(row.bar);
        EXPECT_FALSE(row.bar.IsDragging());
        EXPECT_NE(CWnd::GetCapture(), &row.bar);
        EXPECT_EQ(CWnd::GetFocus(), &row.other) << "the focus goes back";
        GetClipCursor(&clip);
        EXPECT_NE(clip, CRect(104, 50, 845, 67)) << "no cursor range after the drag";
        // The drag is over, so this move and the release must change nothing: one notice in all,
        // and the tabs at 741 - 20 = 721.
        MoveTo(row.bar, Left(44));
        ReleaseAt(row.bar, Left(44));
        ASSERT_EQ(row.parent.Moves().size(), 1u);
        EXPECT_EQ(row.Width(kTabs), 721) << "where the last move put it";
        EXPECT_EQ(row.Width(kScroll), 71);
    }
}

TEST(CSizerBar, ButtonUpSendsTheLastOffset)
{
    RowWithBar row;
    PressAt(row.bar, kStart);
    MoveTo(row.bar, Left(10));
    MoveTo(row.bar, Left(10)); // the same place: nothing to tell
    // Offsets count from the last notice, not from the press: 10 to the left is already done, so
    // letting go at 15 sends -5, and the tabs end at 741 - 15 = 726.
    ReleaseAt(row.bar, Left(15));
    const auto moves = row.parent.Moves();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].x, -10);
    EXPECT_EQ(moves[1].x, -5);
    EXPECT_EQ(row.Width(kTabs), 726);
    // The event still reports the left button as held; what counts is that the bar has seen no new
    // press.
    MoveTo(row.bar, Left(30));
    EXPECT_EQ(row.parent.Moves().size(), 2u) << "no drag without a press";
}

TEST(CSizerBar, OrientationAndCursor)
{
    struct Case {
        CRect rc;
        int orientation;
        UINT cursor;
    };
    // The bar is horizontal (1) only when it is wider than high; the square case falls to vertical
    // (0).
    const Case cases[] = {
        {CRect(0, 0, 8, 17), 0, IDC_SIZEWE},
        {CRect(0, 0, 40, 6), 1, IDC_SIZENS},
        {CRect(0, 0, 10, 10), 0, IDC_SIZEWE},
    };
    for (const Case& c : cases) {
        LayoutParent parent;
        ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 100, 100)));
        CSizerBar bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, &parent, nullptr, kSizer, c.rc));
        // The style was not passed to Create, so the bar adds it itself; a static control without
        // SS_NOTIFY gets no mouse messages.
        EXPECT_TRUE(bar.GetStyle() & SS_NOTIFY);
        EXPECT_EQ(bar.GetWindowText(), CString());
        bar.SendMessage(WM_SETCURSOR, WPARAM(bar.GetSafeHwnd().toParam()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(bar.GetOrientation(), c.orientation);
        EXPECT_EQ(GetCursor(), LoadStandardCursor(c.cursor));
        // The new shape is wide and flat, which would make the two vertical cases horizontal if
        // the orientation were worked out again.
        bar.MoveWindow(0, 0, 300, 2);
        EXPECT_EQ(bar.GetOrientation(), c.orientation) << "decided once";
        win::press(&bar, QPoint(1, 1)); // not in a map: no drag
        EXPECT_FALSE(bar.IsDragging());
    }
}

TEST(CSizerBar, SetSplit)
{
    struct Case {
        const char* name;
        int dragBy;
        BOOL split;
        std::vector<POINT> notices;
    };
    // A notice holds the offset to the wanted place. Taking the split away sends the bar's left
    // edge to the row's end at 800, so from 741 that is 59, and from 711 it is 89, with the row's
    // height of 17 as y. Splitting moves the bar to 370 while the scroll bar is at its minimum;
    // after a drag by -30 the scroll bar already has 81, and no notice is sent.
    const Case cases[] = {
        {"unsplit moves the bar to the end of the row", 0, FALSE, {{800 - 741, 17}}},
        {"unsplit after a drag", -30, FALSE, {{800 - 711, 17}}},
        {"split with the scroll bar at its minimum", 0, TRUE, {{370 - 741, 0}}},
        {"split with room for the scroll bar", -30, TRUE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowWithBar row;
        if (c.dragBy)
            Drag(row.bar, c.dragBy, 0);
        // Drops the notices from the layout and the drag, so that just those of SetSplit are
        // counted.
        row.parent.received.clear();
        row.bar.SetSplit(c.split);
        const auto moves = row.parent.Moves();
        ASSERT_EQ(moves.size(), c.notices.size());
        for (size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(moves[i].x, c.notices[i].x);
            EXPECT_EQ(moves[i].y, c.notices[i].y);
        }
    }
    RowWithBar past;
    // Only the map entry is changed, to a left edge of 810, which is past the row's end at 800.
    past.mgr.FindEntry(kSizer)->rc = RECT{810, 0, 818, 17};
    past.parent.received.clear();
    past.bar.SetSplit(FALSE);
    EXPECT_TRUE(past.parent.Moves().empty()) << "a bar beyond the row's end stays";
}

TEST(CSizerBar, PaintsARaisedBarBetweenItsNeighbours)
{
    std::vector<WinMgrEntry> map{wmBeginColumn(WINMGR_TOFIT), wmRest(10), wmBeginRow(WINMGR_TOFIT),
                                 wmToFit(kTabs, 120, 0), wmFixed(kSizer, 8), wmRest(kScroll), wmEndGroup(),
                                 wmEndGroup(), wmEndMap()};
    CWinMgr mgr(map.data());
    LayoutParent parent;
    parent.mgr = &mgr;
    // The minimum height of 17 gives the row its height, so in a parent of 120 it starts at 103,
    // below the body that takes the rest.
    parent.answers[kScroll] = A(kScroll).MinW(51).MinH(17);
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 120)));
    CStatic body, tabs, scroll;
    CSizerBar bar;
    ASSERT_TRUE(body.Create(u"正文", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(0, 0, 1, 1), &parent, 10));
    ASSERT_TRUE(tabs.Create(u"頁 1", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &parent, kTabs));
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, &parent, &mgr, kSizer, CRect(0, 0, 8, 17)));
    ASSERT_TRUE(scroll.Create(u"捲軸", WS_CHILD | WS_VISIBLE | SS_RIGHT, CRect(0, 0, 1, 1), &parent, kScroll));
    map[0].rc = RECT{0, 0, 300, 120};
    mgr.LayoutGroup(map.data(), &parent);
    mgr.MoveWindows(&parent);
    win::settle();
    EXPECT_EQ(ChildRect(&parent, kSizer), CRect(120, 103, 128, 120));
    win::grabPng(&parent, QStringLiteral("mainframe"), QStringLiteral("sizerbar_row"));

    const QImage img = bar.GetWidget()->grab().toImage();
    // The pixel positions below hold only for a picture of exactly this size, so another size ends
    // the test here.
    ASSERT_EQ(img.size(), QSize(8, 17));
    // The raised edge is two pixels thick: the corners (0, 0) and (7, 16) test its outer ring, (1,
    // 1) and (6, 15) its inner one, and (4, 8) the face inside both.
    EXPECT_EQ(img.pixelColor(0, 0), QColor(227, 227, 227)) << "outer light edge";
    EXPECT_EQ(img.pixelColor(7, 16), QColor(105, 105, 105)) << "outer dark edge";
    EXPECT_EQ(img.pixelColor(1, 1), QColor(255, 255, 255)) << "inner highlight";
    EXPECT_EQ(img.pixelColor(6, 15), QColor(160, 160, 160)) << "inner shadow";
    EXPECT_EQ(img.pixelColor(4, 8), QColor(240, 240, 240)) << "face";
}

} // namespace
