// CTreeCtrl: the item structure, TVN_SELCHANGING / TVN_SELCHANGED (vetoable), expanding by the
// user with TVN_ITEMEXPANDING (vetoable) and by Expand without notices, NM_DBLCLK, deletion,
// TVN_BEGINDRAG and the drop-target mark.
#include "WndTestSupport.h"

#include "framework/listctrl/CTreeCtrl.h"

#include <gtest/gtest.h>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

// One notice as the parent saw it. For clicks the action is 0 and both items are null, because
// those notices bring no tree data.
struct Notice {
    int code;
    UINT action;
    HTREEITEM oldItem;
    HTREEITEM newItem;
};

// Logs the tree's notices in order and can refuse a selection change or an expansion.
class TreeParent : public LogWnd {
public:
    std::vector<Notice> notices;
    bool vetoSel = false;
    bool vetoExpand = false;
    TreeParent()
    {
        hook = [this](UINT m, WPARAM, LPARAM l, LRESULT* r) {
            if (m != WM_NOTIFY)
                return false;
            auto* hdr = reinterpret_cast<NMHDR*>(l);
            const int code = int(hdr->code);
            // Focus changes stay out of the log, so the exact lists the tests compare do not
            // depend on when the tree gets the focus.
            if (code == NM_SETFOCUS || code == NM_KILLFOCUS)
                return false;
            // Clicks are logged from the plain header alone, without reading the fields of
            // NMTREEVIEW. Returning false leaves them unanswered, so a double click can go on to
            // expand the item.
            if (code == NM_CLICK || code == NM_DBLCLK) {
                notices.push_back({code, 0, nullptr, nullptr});
                return false;
            }
            // All remaining codes are read as NMTREEVIEW, so a notice with another structure needs
            // its own branch above.
            auto* nm = reinterpret_cast<NMTREEVIEW*>(l);
            notices.push_back({code, nm->action, nm->itemOld.hItem, nm->itemNew.hItem});
            *r = ((code == TVN_SELCHANGING && vetoSel) || (code == TVN_ITEMEXPANDING && vetoExpand)) ? TRUE : FALSE;
            return true;
        };
    }
    std::vector<int> codes() const
    {
        std::vector<int> out;
        for (const Notice& n : notices)
            out.push_back(n.code);
        return out;
    }
};

// Builds the tree that the tests share: the root holds a and b, and a holds a1 and a2, which makes
// five items.
struct TreeFixture {
    // Declared before the tree, so it is created first and still exists while the tree is being
    // destroyed.
    TreeParent parent;
    CTreeCtrl tree;
    HTREEITEM root = nullptr, a = nullptr, b = nullptr, a1 = nullptr, a2 = nullptr;
    TreeFixture()
    {
        EXPECT_TRUE(parent.CreateTop(CRect(0, 0, 300, 300)));
        EXPECT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 200, 200),
                                &parent, 6));
        root = tree.InsertItem(u"文件");
        a = tree.InsertItem(u"第一章", root);
        b = tree.InsertItem(u"第二章", root);
        a2 = tree.InsertItem(u"2", a);
        // Inserted after a2 but placed in front of it by TVI_FIRST, so a1 is the first child.
        a1 = tree.InsertItem(u"1", a, TVI_FIRST);
        tree.SetItemData(a1, 11);
        // Drops whatever the setup logged, so each test starts with an empty list.
        parent.notices.clear();
    }
};

} // namespace

TEST(CTreeCtrl, StructureNavigation)
{
    TreeFixture f;
    EXPECT_EQ(f.tree.GetCount(), 5u);
    EXPECT_EQ(f.tree.GetRootItem(), f.root);
    EXPECT_EQ(f.tree.GetChildItem(f.root), f.a);
    EXPECT_EQ(f.tree.GetNextSiblingItem(f.a), f.b);
    EXPECT_EQ(f.tree.GetNextSiblingItem(f.b), nullptr);
    EXPECT_EQ(f.tree.GetPrevSiblingItem(f.b), f.a);
    EXPECT_EQ(f.tree.GetChildItem(f.a), f.a1) << "TVI_FIRST";
    EXPECT_EQ(f.tree.GetParentItem(f.a2), f.a);
    EXPECT_EQ(f.tree.GetParentItem(f.root), nullptr);
    EXPECT_EQ(f.tree.GetItemText(f.b), CString(u"第二章"));
    EXPECT_EQ(f.tree.GetItemData(f.a1), DWORD_PTR(11));
    EXPECT_TRUE(f.tree.ItemHasChildren(f.a));
    EXPECT_FALSE(f.tree.ItemHasChildren(f.b));
    // This handle was never given out by the tree, so InsertItem has to recognise that and must
    // not use it as a pointer.
    EXPECT_EQ(f.tree.InsertItem(u"x", reinterpret_cast<HTREEITEM>(std::uintptr_t(9999))), nullptr)
        << "an unknown parent";
    HTREEITEM c = f.tree.InsertItem(u"Alpha", f.root, TVI_SORT);
    EXPECT_EQ(f.tree.GetChildItem(f.root), c) << "sorted in front of the Chinese titles";
}

TEST(CTreeCtrl, SelectionNotifiesAndCanBeVetoed)
{
    TreeFixture f;
    // Selecting by code does notify the parent here, and can be refused by it, with TVC_UNKNOWN as
    // the action.
    EXPECT_TRUE(f.tree.SelectItem(f.a2));
    EXPECT_EQ(f.tree.GetSelectedItem(), f.a2);
    ASSERT_EQ(f.parent.codes(), (std::vector<int>{TVN_SELCHANGING, TVN_SELCHANGED}));
    EXPECT_EQ(f.parent.notices[1].action, UINT(TVC_UNKNOWN));
    EXPECT_EQ(f.parent.notices[1].oldItem, nullptr);
    EXPECT_EQ(f.parent.notices[1].newItem, f.a2);
    EXPECT_TRUE(f.tree.GetItemState(f.a, TVIS_EXPANDED)) << "the selected item's parents open";

    f.parent.notices.clear();
    f.parent.vetoSel = true;
    // The refused change stops after the first notice: SelectItem returns false and a2 stays
    // selected.
    EXPECT_FALSE(f.tree.SelectItem(f.b));
    EXPECT_EQ(f.tree.GetSelectedItem(), f.a2);
    EXPECT_EQ(f.parent.codes(), std::vector<int>{TVN_SELCHANGING});

    f.parent.vetoSel = false;
    f.parent.notices.clear();
    f.tree.SetFocus();
    // The visible rows are root, a, a1, a2, b, since selecting a2 opened its parents. One row down
    // from a2 is therefore b, a level higher.
    win::pressKey(&f.tree, VK_DOWN);
    EXPECT_EQ(f.tree.GetSelectedItem(), f.b);
    ASSERT_EQ(f.parent.notices.size(), 2u);
    EXPECT_EQ(f.parent.notices[1].action, UINT(TVC_BYKEYBOARD));
}

TEST(CTreeCtrl, UserExpandingNotifiesButExpandDoesNot)
{
    TreeFixture f;
    // Opens the root, so that a has a visible row for the mouse actions below.
    f.tree.Expand(f.root, TVE_EXPAND);
    EXPECT_TRUE(f.parent.notices.empty());
    EXPECT_TRUE(f.tree.GetItemState(f.root, TVIS_EXPANDED));
    EXPECT_FALSE(f.tree.Expand(f.b, TVE_EXPAND)) << "no children";

    CRect ra;
    ASSERT_TRUE(f.tree.GetItemRect(f.a, &ra, TRUE));
    f.parent.vetoExpand = true;
    // A few pixels inside the rectangle of the item's text, so the double click lands on the label
    // and not on the button.
    win::doubleClick(&f.tree, QPoint(ra.left + 3, ra.top + 2));
    EXPECT_FALSE(f.tree.GetItemState(f.a, TVIS_EXPANDED)) << "vetoed";
    f.parent.vetoExpand = false;
    f.parent.notices.clear();
    win::doubleClick(&f.tree, QPoint(ra.left + 3, ra.top + 2));
    EXPECT_TRUE(f.tree.GetItemState(f.a, TVIS_EXPANDED));
    const auto codes = f.parent.codes();
    // Clicking may log click and selection notices first, so only the last three codes are
    // compared; this check keeps end() - 3 within the list.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(std::vector<int>(codes.end() - 3, codes.end()),
              (std::vector<int>{NM_DBLCLK, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    EXPECT_EQ(f.parent.notices.back().action, UINT(TVE_EXPAND));
    EXPECT_EQ(f.parent.notices.back().newItem, f.a);

    // The button left of the item toggles it too.
    f.parent.notices.clear();
    // Ten pixels left of the text at half the row height is where the button is. The item is open
    // by now, so the click closes it, and the exact list shows that it neither selects the item
    // nor reports a click.
    win::click(&f.tree, QPoint(ra.left - 10, ra.top + ra.Height() / 2));
    EXPECT_FALSE(f.tree.GetItemState(f.a, TVIS_EXPANDED));
    EXPECT_EQ(f.parent.codes(), (std::vector<int>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    // Opens a again and selects a1, so the saved picture shows the whole tree.
    f.tree.Expand(f.a, TVE_EXPAND);
    f.tree.SelectItem(f.a1);
    f.tree.UpdateWindow();
    win::grabPng(&f.tree, "listctrl", "treectrl");
}

TEST(CTreeCtrl, DeletingRemovesTheSubtree)
{
    TreeFixture f;
    f.tree.SelectItem(f.a1);
    f.parent.notices.clear();
    // Removes a with a1 and a2, so 5 - 3 = 2 items remain. There is one TVN_DELETEITEM for each of
    // the three and no selection notice, although the selected a1 is among them.
    EXPECT_TRUE(f.tree.DeleteItem(f.a));
    EXPECT_EQ(f.tree.GetCount(), 2u);
    EXPECT_EQ(f.parent.codes(), (std::vector<int>{TVN_DELETEITEM, TVN_DELETEITEM, TVN_DELETEITEM}));
    EXPECT_EQ(f.tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(f.tree.GetChildItem(f.root), f.b);
    // The handle is stale now, and a second delete must fail without touching the removed item.
    EXPECT_FALSE(f.tree.DeleteItem(f.a));
    EXPECT_TRUE(f.tree.DeleteAllItems());
    EXPECT_EQ(f.tree.GetCount(), 0u);
    EXPECT_EQ(f.tree.GetRootItem(), nullptr);
}

// The left button pressed on an item and moved past the drag distance reports the drag once,
// with the item and the press point; a short move, a press on no item and a tree whose style
// disables dragging report nothing. The drop-target mark is an item state of its own.
TEST(CTreeCtrl, DraggingAnItemIsReportedOnceBeyondTheDragDistance)
{
    TreeFixture f;
    // Makes b visible, since its row is needed for the press.
    f.tree.Expand(f.root, TVE_EXPAND);
    CRect rb;
    ASSERT_TRUE(f.tree.GetItemRect(f.b, &rb, TRUE));
    const QPoint start(rb.left + 3, rb.top + 2);
    auto beginDrags = [&f] {
        int n = 0;
        // The comparison counts as 1 or 0, so this adds up the matching notices.
        for (const Notice& notice : f.parent.notices)
            n += notice.code == TVN_BEGINDRAG;
        return n;
    };

    win::press(&f.tree, start);
    win::move(&f.tree, start + QPoint(2, 2), Qt::LeftButton);
    EXPECT_EQ(beginDrags(), 0) << "within the drag distance";
    win::move(&f.tree, start + QPoint(0, 8), Qt::LeftButton);
    // The drag has already been reported at 8 pixels; moving on to 20 with the button still down
    // must not report it again.
    win::move(&f.tree, start + QPoint(0, 20), Qt::LeftButton);
    win::release(&f.tree, start + QPoint(0, 20));
    ASSERT_EQ(beginDrags(), 1);
    EXPECT_EQ(f.parent.notices.back().code, TVN_BEGINDRAG);
    EXPECT_EQ(f.parent.notices.back().newItem, f.b);

    f.parent.notices.clear();
    win::press(&f.tree, QPoint(190, 190));   // below the rows
    // Moves 40 pixels each way, far beyond the drag distance, so only the missing item can be the
    // reason for silence.
    win::move(&f.tree, QPoint(150, 150), Qt::LeftButton);
    win::release(&f.tree, QPoint(150, 150));
    EXPECT_EQ(beginDrags(), 0) << "no item under the press";

    EXPECT_TRUE(f.tree.SelectDropTarget(f.a));
    EXPECT_EQ(f.tree.GetDropHilightItem(), f.a);
    EXPECT_TRUE(f.tree.GetItemState(f.a, TVIS_DROPHILITED));
    EXPECT_FALSE(f.tree.GetItemState(f.b, TVIS_DROPHILITED));
    // Deletes the item while it carries the mark, so the tree has to forget the handle along with
    // it.
    f.tree.DeleteItem(f.a);
    EXPECT_EQ(f.tree.GetDropHilightItem(), nullptr) << "a deleted item is no drop target";

    TreeParent parent;
    CTreeCtrl fixed;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 300)));
    // The style is given at creation, which takes a second tree with a parent and a log of its
    // own.
    ASSERT_TRUE(fixed.Create(WS_VISIBLE | TVS_DISABLEDRAGDROP, CRect(0, 0, 200, 200), &parent, 7));
    HTREEITEM only = fixed.InsertItem(u"頁");
    CRect r;
    ASSERT_TRUE(fixed.GetItemRect(only, &r, TRUE));
    const QPoint p(r.left + 3, r.top + 2);
    win::press(&fixed, p);
    // 30 pixels is well past the 8 that started a drag above, so only the style can hold it back.
    win::move(&fixed, p + QPoint(0, 30), Qt::LeftButton);
    win::release(&fixed, p + QPoint(0, 30));
    // Other notices, such as those of the selection, may be in the log; just the drag must be
    // missing.
    for (const Notice& notice : parent.notices)
        EXPECT_NE(notice.code, TVN_BEGINDRAG) << "dragging disabled by the style";
}
