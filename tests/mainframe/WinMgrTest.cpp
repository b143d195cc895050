// CWinMgr: linking a map, sizes of members and groups, laying out rows and columns, the size
// questions to the parent and the children, moving windows, sizer moves, and the client
// frame's map.
#include "WinMgrTestSupport.h"

#include "framework/wnd/AfxIds.h"
#include "mainframe/FolderFrameLayout.h"

#include <gtest/gtest.h>

#include <string>

using namespace winmgrtest;

namespace {

using Map = std::vector<WinMgrEntry>;

// The entries form a tree kept flat in one array, so a sibling link must jump over nested content:
// entry 2's next sibling is 8, past its members 3 to 7, and entry 4's is 6, past the end entry 5.
TEST(CWinMgr, LinksSiblingsOfNestedGroupsAndFindsEntries)
{
    // The map must outlive the manager and stay where it is, because the links are pointers into
    // this array. The numbers on the right are the indices that the table below uses.
    Map map = {
        wmBeginColumn(WINMGR_TOFIT),    // 0
        wmFixed(10, 20),                // 1
        wmBeginRow(WINMGR_REST),        // 2
        wmRest(20),                     // 3
        wmBeginColumn(WINMGR_REST),     // 4
        wmEndGroup(),                   // 5 (empty group)
        wmRest(21),                     // 6
        wmEndGroup(),                   // 7
        wmFixed(30, 5),                 // 8
        wmEndGroup(),                   // 9
        wmEndMap(),                     // 10
    };
    // Set before the manager is built, since building it makes the links; the check further down
    // shows that the constructor leaves rc alone.
    map[3].rc = RECT{1, 2, 3, 4};
    CWinMgr mgr(map.data());
    auto* m = map.data();
    struct Link {
        int entry, prev, next, parent; // -1: none
    };
    const Link links[] = {
        {0, -1, -1, -1}, {1, -1, 2, 0}, {2, 1, 8, 0}, {3, -1, 4, 2},
        {4, 3, 6, 2},    {6, 4, -1, 2}, {8, 2, -1, 0},
    };
    auto at = [&](int i) { return i < 0 ? nullptr : m + i; };
    for (const Link& l : links) {
        SCOPED_TRACE(l.entry);
        EXPECT_EQ(m[l.entry].prev, at(l.prev));
        EXPECT_EQ(m[l.entry].next, at(l.next));
        EXPECT_EQ(mgr.GetParentGroup(m + l.entry), at(l.parent));
    }
    EXPECT_EQ(RectOf(m + 3), CRect(1, 2, 3, 4)) << "linking leaves rectangles alone";
    EXPECT_EQ(mgr.FindEntry(21), m + 6);
    EXPECT_EQ(mgr.FindEntry(30), m + 8);
    EXPECT_EQ(mgr.FindEntry(99), nullptr);
    // The search runs from the front of the array, so among the end entries it stops at 5, the
    // first of them.
    EXPECT_EQ(mgr.FindEntry(-1), m + 5) << "end entries carry -1";
    EXPECT_EQ(CWinMgr(nullptr).FindEntry(10), nullptr);
}

// One layout: the map's first entry gets the outer rectangle and is laid out; every id
// named in the answers gets a visible child window, which the parent answers for.
struct LayoutCase {
    std::string name;
    Map map;
    CRect outer;
    std::vector<Answer> answers;
    std::vector<std::pair<int, CRect>> expected;
};

class CWinMgrLayout : public ::testing::TestWithParam<LayoutCase> {};

// Each case builds a real parent window, since a member with a child window gets its sizes from
// the parent's answer, while a member without one is laid out by the map alone.
TEST_P(CWinMgrLayout, LaysOutMembers)
{
    // A copy, because the manager writes links and rectangles into the map and the parameter must
    // stay as given.
    LayoutCase c = GetParam();
    LayoutParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 900, 900)));
    // Declared after the parent, so the children are destroyed before it; the pointers keep each
    // CWnd at a fixed address while the vector grows.
    std::vector<std::unique_ptr<CWnd>> children;
    for (const Answer& a : c.answers) {
        parent.answers[a.id] = a;
        auto w = std::make_unique<CWnd>();
        ASSERT_TRUE(w->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &parent, UINT(a.id)));
        children.push_back(std::move(w));
    }
    CWinMgr mgr(c.map.data());
    // LayoutGroup divides the rectangle it finds in the group's own entry, so this has to come
    // first.
    c.map[0].rc = c.outer;
    mgr.LayoutGroup(c.map.data(), &parent);
    for (const auto& [id, rc] : c.expected)
        EXPECT_EQ(RectOf(mgr.FindEntry(id)), rc) << "id " << id;
}

const int16_t kNeg = -7;

// Fixed, percent and to-fit members take their sizes and the last rest member gets what is left:
// of 400, 50 fixed and 25% (100) leave 250. A negative desired size takes all that the others do
// not need: 800 - 8 - 51 = 741. When room runs out, members are cut in order: three fixed 30s in
// 50 get 30, 20 and 0. A positive fixed size is also a minimum and a negative one is not, so in 50
// a -40 shrinks to 20 beside a 30, while a 40 keeps 40 and leaves 10.
INSTANTIATE_TEST_SUITE_P(
    CWinMgr, CWinMgrLayout,
    ::testing::Values(
        LayoutCase{"FixedPercentRestRow",
                   {wmBeginRow(WINMGR_TOFIT), wmFixed(1, 50), wmPercent(2, 25), wmRest(3), wmEndGroup(), wmEndMap()},
                   CRect(0, 0, 400, 30), {},
                   {{1, CRect(0, 0, 50, 30)}, {2, CRect(50, 0, 150, 30)}, {3, CRect(150, 0, 400, 30)}}},
        LayoutCase{"FixedPercentRestColumnAtOffset",
                   {wmBeginColumn(WINMGR_TOFIT), wmRest(3), wmFixed(1, 20), wmPercent(2, 50), wmEndGroup(), wmEndMap()},
                   CRect(10, 100, 60, 300), {},
                   {{3, CRect(10, 100, 60, 180)}, {1, CRect(10, 180, 60, 200)}, {2, CRect(10, 200, 60, 300)}}},
        LayoutCase{"ToFitWithItsOwnSize",
                   {wmBeginRow(WINMGR_TOFIT), wmToFit(1, 120, 30), wmRest(2), wmEndGroup(), wmEndMap()},
                   CRect(0, 0, 400, 10), {}, {{1, CRect(0, 0, 120, 10)}, {2, CRect(120, 0, 400, 10)}}},
        LayoutCase{"AnsweredToFitFixedAndRestWithMinimum",
                   {wmBeginRow(WINMGR_TOFIT), wmToFit(1), wmFixed(2, 8), wmRest(3), wmEndGroup(), wmEndMap()},
                   CRect(0, 0, 800, 17), {A(1).DesW(100), A(3).MinW(51)},
                   {{1, CRect(0, 0, 100, 17)}, {2, CRect(100, 0, 108, 17)}, {3, CRect(108, 0, 800, 17)}}},
        LayoutCase{"NegativeDesiredSizeCountsAsLargest",
                   {wmBeginRow(WINMGR_TOFIT), wmToFit(1), wmFixed(2, 8), wmRest(3), wmEndGroup(), wmEndMap()},
                   CRect(0, 0, 800, 17), {A(1).DesW(-2), A(3).MinW(51)},
                   {{1, CRect(0, 0, 741, 17)}, {2, CRect(741, 0, 749, 17)}, {3, CRect(749, 0, 800, 17)}}},
        LayoutCase{"TooNarrowForTheMinimums",
                   {wmBeginRow(WINMGR_TOFIT), wmFixed(1, 30), wmFixed(2, 30), wmFixed(3, 30), wmRest(4), wmEndGroup(),
                    wmEndMap()},
                   CRect(0, 0, 50, 5), {A(4).MinW(10)},
                   {{1, CRect(0, 0, 30, 5)}, {2, CRect(30, 0, 50, 5)}, {3, CRect(50, 0, 50, 5)},
                    {4, CRect(50, 0, 50, 5)}}},
        LayoutCase{"NegativeFixedHasNoMinimum",
                   {wmBeginRow(WINMGR_TOFIT), wmFixed(1, -40), wmFixed(2, 30), wmEndGroup(), wmEndMap()},
                   CRect(0, 0, 50, 5), {}, {{1, CRect(0, 0, 20, 5)}, {2, CRect(20, 0, 50, 5)}}},
        LayoutCase{"PositiveFixedKeepsItsMinimum",
                   {wmBeginRow(WINMGR_TOFIT), wmFixed(1, 40), wmFixed(2, 30), wmEndGroup(), wmEndMap()},
                   CRect(0, 0, 50, 5), {}, {{1, CRect(0, 0, 40, 5)}, {2, CRect(40, 0, 50, 5)}}},
        LayoutCase{"LastRestMemberWins",
                   {wmBeginRow(WINMGR_TOFIT), wmRest(1), wmFixed(2, 10), wmRest(3), wmEndGroup(), wmEndMap()},
                   CRect(0, 0, 300, 5), {A(1).MinW(15)},
                   {{1, CRect(0, 0, 15, 5)}, {2, CRect(15, 0, 25, 5)}, {3, CRect(25, 0, 300, 5)}}},
        LayoutCase{"MaximumAndMinimumClampTheDesiredSize",
                   {wmBeginRow(WINMGR_TOFIT), wmToFit(1, 500, 0), wmToFit(2, 5, 0), wmRest(3), wmEndGroup(),
                    wmEndMap()},
                   CRect(0, 0, 400, 5), {A(1).MaxW(120), A(2).MinW(40)},
                   {{1, CRect(0, 0, 120, 5)}, {2, CRect(120, 0, 160, 5)}, {3, CRect(160, 0, 400, 5)}}},
        LayoutCase{"MarginsShrinkTheGroup",
                   {wmBeginRow(WINMGR_TOFIT, wmMargins(10, 5)), wmRest(1), wmEndGroup(), wmEndMap()},
                   CRect(0, 0, 200, 100), {}, {{1, CRect(10, 5, 190, 95)}}},
        LayoutCase{"NegativeMarginsCountByTheirSize",
                   {wmBeginColumn(WINMGR_TOFIT, wmMargins(kNeg, kNeg)), wmRest(1), wmEndGroup(), wmEndMap()},
                   CRect(0, 0, 100, 100), {}, {{1, CRect(7, 7, 93, 93)}}},
        LayoutCase{"MarginsAtMostHalfTheGroup",
                   {wmBeginRow(WINMGR_TOFIT, wmMargins(80, 3)), wmRest(1), wmEndGroup(), wmEndMap()},
                   CRect(0, 0, 100, 4), {}, {{1, CRect(50, 2, 50, 2)}}},
        LayoutCase{"ZeroSizedGroupWithPercentages",
                   {wmBeginRow(WINMGR_TOFIT), wmPercent(1, 50), wmRest(2), wmEndGroup(), wmEndMap()},
                   CRect(5, 5, 5, 5), {}, {{1, CRect(5, 5, 5, 5)}, {2, CRect(5, 5, 5, 5)}}},
        LayoutCase{"NegativeSizedGroup",
                   {wmBeginColumn(WINMGR_TOFIT), wmPercent(1, 50), wmFixed(2, 10), wmEndGroup(), wmEndMap()},
                   CRect(0, 50, 30, 20), {}, {{1, CRect(0, 50, 30, 50)}, {2, CRect(0, 50, 30, 50)}}},
        LayoutCase{"NestedRowInColumn",
                   {wmBeginColumn(WINMGR_TOFIT), wmFixed(10, 40), wmBeginRow(WINMGR_REST), wmPercent(20, 30),
                    wmRest(21), wmEndGroup(), wmFixed(30, 60), wmEndGroup(), wmEndMap()},
                   CRect(0, 0, 200, 300), {},
                   {{10, CRect(0, 0, 200, 40)}, {20, CRect(0, 40, 60, 240)}, {21, CRect(60, 40, 200, 240)},
                    {30, CRect(0, 240, 200, 300)}}},
        LayoutCase{"NestedGroupsTakeTheirMembersSizes",
                   {wmBeginRow(WINMGR_TOFIT), wmBeginColumn(WINMGR_TOFIT), wmToFit(1, 70, 20), wmToFit(2, 90, 20),
                    wmEndGroup(), wmRest(3), wmEndGroup(), wmEndMap()},
                   CRect(0, 0, 300, 100), {},
                   {{1, CRect(0, 0, 90, 20)}, {2, CRect(0, 20, 90, 40)}, {3, CRect(90, 0, 300, 100)}}},
        LayoutCase{"EmptyGroupStaysEmpty",
                   {wmBeginRow(WINMGR_TOFIT), wmBeginColumn(WINMGR_REST), wmEndGroup(), wmFixed(1, 10), wmEndGroup(),
                    wmEndMap()},
                   CRect(0, 0, 100, 10), {}, {{1, CRect(90, 0, 100, 10)}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

TEST(CWinMgr, GroupSizesCombineMembersAndMargins)
{
    Map map = {wmBeginRow(WINMGR_TOFIT, wmMargins(4, -3)), wmFixed(1, 30), wmToFit(2, 20, 50), wmToFit(3, 10, 40),
               wmEndGroup(), wmEndMap()};
    CWinMgr mgr(map.data());
    LayoutParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 100, 100)));
    CWnd child;
    // Only entry 3 has a window, so only its sizes can come from the parent's answer; entries 1
    // and 2 keep those of the map.
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &parent, 3));
    parent.answers[3] = A(3).MinW(6).MinH(12).MaxH(45);
    WinMgrSizeInfo info{};
    mgr.GetMinMax(info, map.data(), &parent);
    // 44 in all: the fixed member needs its 30, the to-fit member without an answer needs nothing,
    // the answered one needs 6, and the margin of 4 counts on both sides.
    EXPECT_EQ(info.szMin.cx, 30 + 0 + 6 + 8) << "minimums add up along a row, margins twice";
    EXPECT_EQ(info.szMin.cy, 12) << "the largest minimum across; a negative margin adds no minimum";
    EXPECT_EQ(info.szDesired.cx, 30 + 20 + 10 + 8);
    // The margin of -3 counts by its size on both sides here, 2 * 3 = 6, giving 56. That is above
    // the group's maximum of 45, so the desired size is reported without being clamped.
    EXPECT_EQ(info.szDesired.cy, 50 + 6) << "the largest desired size across, plus the margins' size";
    // Member 3 alone already has 32767, so the sum along the row stops at that value instead of
    // growing past it.
    EXPECT_EQ(info.szMax.cx, 32767);
    EXPECT_EQ(info.szMax.cy, 45) << "the smallest maximum across";
}

TEST(CWinMgr, PercentageAndFixedSizesOfMembers)
{
    Map map = {wmBeginColumn(WINMGR_TOFIT), wmPercent(1, 40), wmFixed(2, -12), wmEndGroup(), wmEndMap()};
    CWinMgr mgr(map.data());
    // GetMinMax reads the group's size from the parent entry's rc, so it must be filled first; 70
    // wide and 205 high make the two directions easy to tell apart.
    map[0].rc = RECT{0, 0, 70, 205};
    WinMgrSizeInfo info{};
    mgr.GetMinMax(info, &map[1], nullptr);
    EXPECT_EQ(info.szGroup.cx, 70);
    EXPECT_EQ(info.szGroup.cy, 205);
    EXPECT_EQ(info.szDesired.cy, 82) << "40% of 205, rounded down";
    EXPECT_EQ(info.szDesired.cx, 70) << "across: the group's size";
    // The same info is used again, so this call has to overwrite what the percentage left. A fixed
    // -12 becomes a desired and largest size of 12 with a minimum of 0, which lets the layout
    // shrink it.
    mgr.GetMinMax(info, &map[2], nullptr);
    EXPECT_EQ(info.szDesired.cy, 12);
    EXPECT_EQ(info.szMax.cy, 12);
    EXPECT_EQ(info.szMin.cy, 0);
}

// The size question: the parent first, the child when the parent does not answer.
TEST(CWinMgr, AskWindowOffersTheParentThenTheChild)
{
    struct Case {
        bool parentAnswers, childAnswers;
        BOOL result;
        // How many notices each window received, and the desired width afterwards: 11 is the
        // parent's, 22 the child's, 5 the one passed in.
        int parentAsked, childAsked, desiredW;
    };
    const Case cases[] = {
        {true, true, TRUE, 1, 0, 11},
        {false, true, TRUE, 1, 1, 22},
        {false, false, FALSE, 1, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parentAnswers << c.childAnswers);
        LayoutParent parent;
        ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 100, 100)));
        AnsweringWnd child;
        ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &parent, 7));
        if (c.parentAnswers)
            parent.answers[7] = A(7).DesW(11);
        if (c.childAnswers)
            child.answers[7] = A(7).DesW(22);
        WinMgrSizeInfo info{SIZE{40, 30}, SIZE{5, 6}, SIZE{1, 2}, SIZE{300, 400}};
        CWinMgr mgr(nullptr);
        EXPECT_EQ(mgr.AskWindow(info, &parent, 7), c.result);
        // These two checks stop the test on failure because received[0] is read below.
        ASSERT_EQ(int(parent.received.size()), c.parentAsked);
        ASSERT_EQ(int(child.received.size()), c.childAsked);
        EXPECT_EQ(info.szDesired.cx, c.desiredW);
        // Checked only here because an answer sets the maximum too: Apply would have replaced 400
        // by 32767.
        if (!c.result) {
            EXPECT_EQ(info.szMax.cy, 400) << "unchanged without an answer";
        }
        // OnWinMgr stores its copy before Handle fills in the answer, so this is the question as
        // it was sent.
        const WinMgrNotice& n = parent.received[0].notice;
        EXPECT_EQ(parent.received[0].wParam, WPARAM(7));
        EXPECT_EQ(n.code, WINMGR_SIZEINFO);
        EXPECT_EQ(n.id, 7);
        EXPECT_EQ(n.hwnd, HWND());
        EXPECT_EQ(n.sizeInfo.szGroup.cx, 40);
        EXPECT_EQ(n.sizeInfo.szGroup.cy, 30);
        EXPECT_EQ(n.sizeInfo.szDesired.cy, 6);
    }
}

TEST(CWinMgr, HiddenChildTakesNoRoomInAVisibleParent)
{
    struct Case {
        bool parentVisible, childVisible;
        int asked, width;
    };
    // A hidden child is passed over only while its parent is visible. With both hidden it is asked
    // and gets its 60, so a layout made before the window is shown already leaves room for it.
    const Case cases[] = {
        {true, true, 1, 60},
        {true, false, 0, 0},
        {false, false, 1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parentVisible << c.childVisible);
        Map map = {wmBeginRow(WINMGR_TOFIT), wmToFit(1, 50, 0), wmRest(2), wmEndGroup(), wmEndMap()};
        CWinMgr mgr(map.data());
        LayoutParent parent;
        ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 100), c.parentVisible));
        CWnd child;
        ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | (c.childVisible ? WS_VISIBLE : 0), CRect(0, 0, 1, 1),
                                 &parent, 1));
        parent.answers[1] = A(1).DesW(60);
        map[0].rc = RECT{0, 0, 300, 10};
        mgr.LayoutGroup(map.data(), &parent);
        EXPECT_EQ(int(parent.received.size()), c.asked);
        EXPECT_EQ(map[1].Width(), c.width);
    }
}

TEST(CWinMgr, MoveWindowsAndReadWindowRects)
{
    Map map = {wmBeginColumn(WINMGR_TOFIT), wmFixed(1, 30), wmFixed(0, 10), wmRest(2), wmFixed(9, 5), wmEndGroup(),
               wmEndMap()};
    CWinMgr mgr(map.data());
    LayoutParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 200, 200)));
    CWnd a, b;
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &parent, 1));
    ASSERT_TRUE(b.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &parent, 2));
    // The column is 120 high: 30 for id 1, 10 for the gap with id 0, 5 for id 9, and the other 75
    // for id 2, which runs from 45 to 120.
    map[0].rc = RECT{5, 5, 105, 125};
    mgr.LayoutGroup(map.data(), &parent);
    mgr.MoveWindows(&parent); // id 9 has no window: skipped
    EXPECT_EQ(ChildRect(&parent, 1), CRect(5, 5, 105, 35));
    EXPECT_EQ(ChildRect(&parent, 2), CRect(5, 45, 105, 120));

    // Moved without the manager's knowledge; MoveWindow takes width and height, so the right and
    // bottom edges end at 27 and 38.
    b.MoveWindow(7, 8, 20, 30);
    // A marker value: reading back must not clear or change the entry of an id without a window.
    map[4].rc = RECT{1, 1, 2, 2};
    mgr.ReadWindowRects(&parent);
    EXPECT_EQ(RectOf(&map[4]), CRect(1, 1, 2, 2)) << "no window: untouched";
    EXPECT_EQ(RectOf(&map[3]), CRect(7, 8, 27, 38));
    EXPECT_EQ(RectOf(&map[1]), CRect(5, 5, 105, 35));

    mgr.MoveWindows(nullptr); // nothing to move to
    CWinMgr none(nullptr);
    none.MoveWindows(&parent);
    none.ReadWindowRects(&parent);
}

TEST(CWinMgr, MoveSizerMovesTheNeighboursAlongTheGroup)
{
    struct Case {
        WORD group;
        int dx, dy;
        CRect prev, sizer, next;
    };
    // At first the 50% member ends at 100 and the bar covers 100 to 108. Moving by -30 gives 70
    // and 78, by 12 gives 112 and 120; the outer edges stay. The 99 lies across the group and must
    // be ignored.
    const Case cases[] = {
        {WINMGR_ROW, -30, 99, CRect(0, 0, 70, 20), CRect(70, 0, 78, 20), CRect(78, 0, 200, 20)},
        {WINMGR_COLUMN, 99, 12, CRect(0, 0, 200, 112), CRect(0, 112, 200, 120), CRect(0, 120, 200, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const bool row = c.group == WINMGR_ROW;
        Map map = {wmEntry(WORD(c.group | WINMGR_TOFIT), 0), wmPercent(1, 50), wmFixed(2, 8), wmRest(3),
                   wmEndGroup(), wmEndMap()};
        CWinMgr mgr(map.data());
        map[0].rc = row ? RECT{0, 0, 200, 20} : RECT{0, 0, 200, 200};
        // MoveSizer shifts rectangles that are already there, so the group has to be laid out
        // first.
        mgr.LayoutGroup(map.data(), nullptr);
        mgr.MoveSizer(&map[2], c.dx, c.dy, nullptr);
        EXPECT_EQ(RectOf(&map[1]), c.prev);
        EXPECT_EQ(RectOf(&map[2]), c.sizer);
        EXPECT_EQ(RectOf(&map[3]), c.next);
    }
}

TEST(CWinMgr, MoveSizerLaysOutNeighbouringGroupsAgain)
{
    // Both neighbours of the bar in entry 5 are groups with members of their own, at 2, 3 and 7,
    // which must follow when the group's edge moves.
    Map map = {wmBeginRow(WINMGR_TOFIT), wmBeginColumn(WINMGR_REST), wmPercent(1, 50), wmRest(2), wmEndGroup(),
               wmFixed(3, 4), wmBeginColumn(WINMGR_REST), wmFixed(4, 10), wmEndGroup(), wmEndGroup(), wmEndMap()};
    CWinMgr mgr(map.data());
    map[0].rc = RECT{0, 0, 100, 40};
    mgr.LayoutGroup(map.data(), nullptr);
    EXPECT_EQ(RectOf(&map[5]), CRect(0, 0, 4, 40)) << "the first rest group takes nothing";
    // The first group grows from nothing to 60 wide, the bar covers 60 to 64 and the second group
    // keeps 64 to 100. Inside the first the height of 40 is split again, 50% being 20.
    mgr.MoveSizer(&map[5], 60, 0, nullptr);
    EXPECT_EQ(RectOf(&map[2]), CRect(0, 0, 60, 20));
    EXPECT_EQ(RectOf(&map[3]), CRect(0, 20, 60, 40));
    EXPECT_EQ(RectOf(&map[7]), CRect(64, 0, 100, 10));
    mgr.MoveSizer(nullptr, 1, 1, nullptr);
    mgr.MoveSizer(map.data(), 1, 1, nullptr); // the outer group has no group: nothing happens
    EXPECT_EQ(RectOf(map.data()), CRect(0, 0, 100, 40));
}

// The client frame's map with the frame's answers (17-pixel scroll arrows, tab-strip width -2).
TEST(CWinMgr, FolderFrameLayoutGivesEachRowItsShare)
{
    const int sb = 17;
    // This map is a global array, not a local copy: the links and rectangles written here stay in
    // it after the test.
    CWinMgr mgr(kFolderFrameLayout);
    LayoutParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 800, 600)));
    // A negative desired width asks for all that the row can spare: 800 less 51 for the scroll bar
    // and 8 for the sizer leaves 741.
    parent.answers[FOLDERFRAME_ID_TABS] = A(FOLDERFRAME_ID_TABS).DesW(-2);
    parent.answers[FOLDERFRAME_ID_SIZER] = A(FOLDERFRAME_ID_SIZER).MinW(8);
    parent.answers[FOLDERFRAME_ID_CORNER] = A(FOLDERFRAME_ID_CORNER).MinW(sb).MinH(sb);
    parent.answers[FOLDERFRAME_ID_BANNER] = A(FOLDERFRAME_ID_BANNER).DesH(0);
    parent.answers[FOLDERFRAME_ID_HSCROLL] = A(FOLDERFRAME_ID_HSCROLL).MinW(3 * sb).MinH(sb);
    parent.answers[FOLDERFRAME_ID_VSCROLL] = A(FOLDERFRAME_ID_VSCROLL).MinW(sb);
    // The corner has an answer in the table but no window here, and the last check shows that the
    // answer then gives it no width.
    const int ids[] = {int(AFX_IDW_PANE_FIRST), FOLDERFRAME_ID_VSCROLL, FOLDERFRAME_ID_TABS,
                       FOLDERFRAME_ID_SIZER, FOLDERFRAME_ID_HSCROLL, FOLDERFRAME_ID_BANNER}; // no corner window
    std::vector<std::unique_ptr<CWnd>> children;
    for (int id : ids) {
        children.push_back(std::make_unique<CWnd>());
        ASSERT_TRUE(children.back()->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &parent,
                                            UINT(id)));
    }
    kFolderFrameLayout[0].rc = RECT{0, 0, 800, 600};
    mgr.LayoutGroup(kFolderFrameLayout, &parent);
    mgr.MoveWindows(&parent);
    // The bottom row is 17 high, so it starts at 583; the vertical scroll bar is 17 wide, so it
    // starts at 783.
    const std::pair<int, CRect> expected[] = {
        {int(AFX_IDW_PANE_FIRST), CRect(0, 0, 783, 583)},
        {FOLDERFRAME_ID_VSCROLL, CRect(783, 0, 800, 583)},
        {FOLDERFRAME_ID_TABS, CRect(0, 583, 741, 600)},
        {FOLDERFRAME_ID_SIZER, CRect(741, 583, 749, 600)},
        {FOLDERFRAME_ID_HSCROLL, CRect(749, 583, 800, 600)},
        {FOLDERFRAME_ID_BANNER, CRect(0, 600, 800, 600)},
    };
    for (const auto& [id, rc] : expected) {
        EXPECT_EQ(RectOf(mgr.FindEntry(id)), rc) << "id " << id;
        EXPECT_EQ(ChildRect(&parent, id), CRect(rc.left, rc.top, rc.left + rc.Width(), rc.top + rc.Height()))
            << "window " << id;
    }
    EXPECT_EQ(RectOf(mgr.FindEntry(FOLDERFRAME_ID_CORNER)), CRect(800, 583, 800, 600)) << "no window: no room";
}

} // namespace
