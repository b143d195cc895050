// CDragListBox: dragging an item to a new place, the insert line between items, cancelling.
#include "WndTestSupport.h"

#include "framework/listctrl/CDragListBox.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

// These tests drag items of a list box with simulated mouse input and check the resulting order,
// the insert line and the sequence of drag callbacks. The recording class notes each callback by
// name and passes it on to the base class, which does the real work. It can also refuse a drag at
// the start. A drag begins with the press, follows the moves and ends in either a drop or a
// cancel.
class RecordingDragList : public CDragListBox {
public:
    std::vector<std::string> calls;
    BOOL allowDrag = TRUE;
    BOOL BeginDrag(CPoint pt) override
    {
        calls.push_back("begin");
        // On refusal the base class is not called at all, so it never starts a drag of its own.
        return allowDrag ? CDragListBox::BeginDrag(pt) : FALSE;
    }
    UINT Dragging(CPoint pt) override
    {
        calls.push_back("drag");
        return CDragListBox::Dragging(pt);
    }
    void Dropped(int nSrc, CPoint pt) override
    {
        calls.push_back("drop " + std::to_string(nSrc));
        CDragListBox::Dropped(nSrc, pt);
    }
    void CancelDrag(CPoint pt) override
    {
        calls.push_back("cancel");
        CDragListBox::CancelDrag(pt);
    }
};

std::vector<CString> texts(CListBox& list)
{
    std::vector<CString> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(list.GetText(i));
    return out;
}

// Rows are 10 pixels high, so A covers y = 0 to 9, B 10 to 19, C 20 to 29 and D 30 to 39. A alone
// gets the data 100, which shows whether data travels with a moved item.
struct DragFixture {
    LogWnd parent;
    RecordingDragList list;
    DragFixture()
    {
        EXPECT_TRUE(parent.CreateTop(CRect(0, 0, 200, 200)));
        EXPECT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 100, 100), &parent, 5));
        list.SetItemHeight(0, 10);
        for (const char16_t* s : {u"A", u"B", u"C", u"D"})
            list.AddString(s);
        list.SetItemData(0, 100);
    }
};

} // namespace

TEST(CDragListBox, DraggingMovesTheItemWithItsData)
{
    DragFixture f;
    win::press(&f.list, QPoint(5, 3), Qt::LeftButton);
    // The press alone starts the drag; no movement is needed first.
    EXPECT_TRUE(f.list.IsDragging());
    win::move(&f.list, QPoint(5, 27), Qt::LeftButton); // lower half of C: below it
    win::release(&f.list, QPoint(5, 27), Qt::LeftButton);
    EXPECT_FALSE(f.list.IsDragging());
    EXPECT_EQ(texts(f.list), (std::vector<CString>{u"B", u"C", u"A", u"D"}));
    EXPECT_EQ(f.list.GetItemData(2), DWORD_PTR(100));
    // y = 27 is past C's middle at 25, so A goes in front of D, at index 3 of the old order.
    // Taking A out moves that place to 2, where the item and the selection end up.
    EXPECT_EQ(f.list.GetCurSel(), 2);
    // The number of drag callbacks between the first and the last is left open, so only those two
    // are compared exactly. The drop carries the index the item had at the start.
    ASSERT_GE(f.list.calls.size(), 3u);
    EXPECT_EQ(f.list.calls.front(), "begin");
    EXPECT_EQ(f.list.calls.back(), "drop 0");

    // Upwards: D in front of B.
    win::press(&f.list, QPoint(5, 33));
    // y = 1 is in the upper half of the first row, so D lands before it, at index 0.
    win::move(&f.list, QPoint(5, 1), Qt::LeftButton);
    win::release(&f.list, QPoint(5, 1));
    EXPECT_EQ(texts(f.list), (std::vector<CString>{u"D", u"B", u"C", u"A"}));
}

TEST(CDragListBox, InsertLineShowsBetweenItemsAndGoes)
{
    DragFixture f;
    f.list.UpdateWindow();
    // A deep copy is needed, because the surface is painted on again during the drag.
    const QImage before = f.list.GetSurfaceImage()->copy();
    win::press(&f.list, QPoint(5, 3));
    win::move(&f.list, QPoint(5, 22), Qt::LeftButton); // upper half of C: line at y = 20
    const QImage during = f.list.GetSurfaceImage()->copy();
    EXPECT_NE(during.pixel(50, 20), before.pixel(50, 20)) << "the line is drawn on the boundary";
    // The line covers pixel rows on both sides of the boundary at 20. The sampled rows 15, 19 and
    // 20 lie outside A, so the selection made by the press does not affect them.
    EXPECT_NE(during.pixel(50, 19), before.pixel(50, 19));
    EXPECT_EQ(during.pixel(50, 15), before.pixel(50, 15)) << "items keep their pixels elsewhere";
    win::grabPng(&f.list, "listctrl", "draglist-insert-line");
    win::pressKey(&f.list, VK_ESCAPE);
    EXPECT_EQ(f.list.calls.back(), "cancel");
    EXPECT_EQ(f.list.GetSurfaceImage()->pixel(50, 20), before.pixel(50, 20)) << "the line is taken away";
    // The button is still down after Escape. Its release must not count as a drop.
    win::release(&f.list, QPoint(5, 22));
    EXPECT_EQ(texts(f.list), (std::vector<CString>{u"A", u"B", u"C", u"D"}));
}

TEST(CDragListBox, RefusedDragAndDropInPlaceChangeNothing)
{
    DragFixture f;
    f.list.allowDrag = FALSE;
    win::press(&f.list, QPoint(5, 3));
    EXPECT_FALSE(f.list.IsDragging());
    win::move(&f.list, QPoint(5, 35), Qt::LeftButton);
    win::release(&f.list, QPoint(5, 35));
    EXPECT_EQ(texts(f.list), (std::vector<CString>{u"A", u"B", u"C", u"D"}));

    f.list.allowDrag = TRUE;
    win::press(&f.list, QPoint(5, 13));
    // The place after B is where B already is, so this drop is carried out but leaves the order as
    // it was.
    win::move(&f.list, QPoint(5, 16), Qt::LeftButton); // just below B's own top half: no move
    win::release(&f.list, QPoint(5, 16));
    EXPECT_EQ(texts(f.list), (std::vector<CString>{u"A", u"B", u"C", u"D"}));
}

// A multi-column list runs across: it scrolls by a column while the drag is held beyond its
// left or right end, and never above or below.
TEST(CDragListBox, AMultiColumnListScrollsSidewaysWhileHeldBeyondItsEnds)
{
    LogWnd parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 200)));
    RecordingDragList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT | WS_HSCROLL,
                            CRect(0, 0, 100, 60), &parent, 5));
    // At 30 pixels each, at most two items fit in a column, so six items need at least three
    // columns. That is 120 pixels in a window 100 wide, which leaves something to scroll.
    list.SetColumnWidth(40);
    list.SetItemHeight(0, 30);
    for (const char16_t* s : {u"A", u"B", u"C", u"D", u"E", u"F"})
        list.AddString(s);
    win::settle();
    ASSERT_EQ(list.GetTopIndex(), 0);
    CRect rc;
    list.GetClientRect(&rc);
    // ItemFromPt takes screen coordinates, so the points are written relative to the list and
    // converted here.
    auto screen = [&](int x, int y) {
        CPoint pt(x, y);
        list.ClientToScreen(&pt);
        return pt;
    };
    const int y = 10;
    // Outside the list the answer is -1, and the scrolling is a side effect of asking. That is why
    // the top index is read again after each call.
    EXPECT_EQ(list.ItemFromPt(screen(rc.right + 5, y)), -1);
    EXPECT_GT(list.GetTopIndex(), 0) << "held right of the list, it scrolls on";
    const int top = list.GetTopIndex();
    EXPECT_EQ(list.ItemFromPt(screen(-5, y)), -1);
    EXPECT_LT(list.GetTopIndex(), top) << "held left of it, back";
    const int back = list.GetTopIndex();
    EXPECT_EQ(list.ItemFromPt(screen(10, rc.bottom + 5)), -1);
    EXPECT_EQ(list.GetTopIndex(), back) << "below it, nothing scrolls";
    // This is the same point that scrolled the list before; only the second argument differs.
    EXPECT_EQ(list.ItemFromPt(screen(-5, y), FALSE), -1);
    EXPECT_EQ(list.GetTopIndex(), back) << "without auto-scrolling, nothing scrolls";
}
