// CListCtrl: report view columns and items, state changes with LVN_ITEMCHANGED, clicks
// (NM_CLICK, NM_DBLCLK), header clicks (LVN_COLUMNCLICK), GetNextItem, deletion, icon view.
#include "WndTestSupport.h"

#include "framework/listctrl/CImageList.h"
#include "framework/listctrl/CListCtrl.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

// These tests check a list view in report and icon mode by comparing its state with the
// notifications its parent receives. The parent's hook turns each WM_NOTIFY, apart from focus
// changes, into a small record, and the tests compare the sequence of codes or single fields. The
// report fixture fills a list with two columns and five items, then drops the records this caused,
// so each test starts with an empty list of notices.
struct Notice {
    int code;
    int item;
    int subItem;
    UINT oldState;
    UINT newState;
};

class ViewParent : public LogWnd {
public:
    std::vector<Notice> notices;
    ViewParent()
    {
        // The hook only listens: every path returns false and none writes a result. It captures
        // this, so it writes to the object it was built in.
        hook = [this](UINT m, WPARAM, LPARAM l, LRESULT*) {
            if (m != WM_NOTIFY)
                return false;
            // Every notification struct begins with an NMHDR, so the code can be read first and
            // then decides which full struct the pointer is cast to.
            auto* hdr = reinterpret_cast<NMHDR*>(l);
            const int code = int(hdr->code);
            if (code == NM_SETFOCUS || code == NM_KILLFOCUS)
                return false;
            if (code == NM_CLICK || code == NM_DBLCLK) {
                auto* nm = reinterpret_cast<NMITEMACTIVATE*>(l);
                // Click notices are stored with both states as 0, because only the item and
                // subitem matter for them.
                notices.push_back({code, nm->iItem, nm->iSubItem, 0, 0});
            } else {
                auto* nm = reinterpret_cast<NMLISTVIEW*>(l);
                notices.push_back({code, nm->iItem, nm->iSubItem, nm->uOldState, nm->uNewState});
            }
            return false;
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

// Item i is named "file" plus i, has i * 10 as its second column and 100 + i as its data, so a
// wrong index shows up in any of the three. The parent is declared before the list and therefore
// outlives it.
struct ReportFixture {
    ViewParent parent;
    CListCtrl list;
    ReportFixture(DWORD extra = 0)
    {
        EXPECT_TRUE(parent.CreateTop(CRect(0, 0, 400, 300)));
        EXPECT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | extra, CRect(0, 0, 300, 200), &parent, 4));
        EXPECT_EQ(list.InsertColumn(0, u"名稱", LVCFMT_LEFT, 120), 0);
        EXPECT_EQ(list.InsertColumn(1, u"大小", LVCFMT_RIGHT, 60), 1);
        for (int i = 0; i < 5; ++i) {
            const CString name = CString("file") + CString(std::to_string(i).c_str());
            EXPECT_EQ(list.InsertItem(i, name.GetString()), i);
            list.SetItemText(i, 1, CString(std::to_string(i * 10).c_str()).GetString());
            list.SetItemData(i, DWORD_PTR(100 + i));
        }
        // Inserting the items has sent notices already; without this clear they would show up in
        // every test's sequence.
        parent.notices.clear();
    }
};

} // namespace

TEST(CListCtrl, ReportItemsAndSubitems)
{
    ReportFixture f;
    EXPECT_EQ(f.list.GetItemCount(), 5);
    EXPECT_EQ(f.list.GetItemText(2, 0), CString(u"file2"));
    EXPECT_EQ(f.list.GetItemText(2, 1), CString(u"20"));
    EXPECT_EQ(f.list.GetItemText(2, 7), CString()) << "a missing subitem is empty";
    EXPECT_EQ(f.list.GetItemData(3), DWORD_PTR(103));
    EXPECT_EQ(f.list.GetColumnWidth(1), 60);
    f.list.InsertItem(1, u"inserted");
    // The insertion at index 1 moved the old item 1 down to 2, together with its text.
    EXPECT_EQ(f.list.GetItemText(2, 0), CString(u"file1"));
    EXPECT_EQ(f.parent.codes(), std::vector<int>{LVN_INSERTITEM});
    CRect r0, r1;
    ASSERT_TRUE(f.list.GetItemRect(0, &r0, LVIR_BOUNDS));
    ASSERT_TRUE(f.list.GetItemRect(1, &r1, LVIR_BOUNDS));
    EXPECT_EQ(r1.top, r0.bottom);
    // 120 + 60 = 180: the width comes from the columns and not from the 300-pixel control.
    EXPECT_EQ(r0.Width(), 180) << "the row spans the columns";
    EXPECT_GT(r0.top, 0) << "below the header";
    EXPECT_EQ(f.list.HitTest(CPoint(10, r1.top + 1)), 1);
    // Six rows do not reach down to y = 190, so the point hits empty space.
    EXPECT_EQ(f.list.HitTest(CPoint(10, 190)), -1);
    f.list.UpdateWindow();
    win::grabPng(&f.list, "listctrl", "listctrl-report");
}

TEST(CListCtrl, StateChangesNotifyAndGetNextItemFindsThem)
{
    ReportFixture f;
    EXPECT_TRUE(f.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(f.list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    // The second call changes two state bits at once but still sends a single notice.
    ASSERT_EQ(f.parent.notices.size(), 2u);
    EXPECT_EQ(f.parent.notices[0].code, LVN_ITEMCHANGED);
    EXPECT_EQ(f.parent.notices[0].item, 1);
    EXPECT_EQ(f.parent.notices[0].oldState, 0u);
    EXPECT_EQ(f.parent.notices[0].newState, UINT(LVIS_SELECTED));
    EXPECT_EQ(f.list.GetNextItem(-1, LVNI_SELECTED), 1);
    // The search begins after the given index, so passing the last hit finds the next one, and -1
    // starts from the top.
    EXPECT_EQ(f.list.GetNextItem(1, LVNI_SELECTED), 3);
    EXPECT_EQ(f.list.GetNextItem(3, LVNI_SELECTED), -1);
    EXPECT_EQ(f.list.GetNextItem(-1, LVNI_FOCUSED), 3);
    EXPECT_EQ(f.list.GetSelectedCount(), 2u);
    f.parent.notices.clear();
    f.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(f.parent.notices.empty()) << "an unchanged state sends nothing";
    // Index -1 applies the change to all items. Only 1 and 3 were selected, so just these two send
    // a notice.
    f.list.SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(f.list.GetSelectedCount(), 0u);
    EXPECT_EQ(f.parent.notices.size(), 2u);
}

TEST(CListCtrl, ClicksSelectAndNotify)
{
    ReportFixture f;
    // Gives item 0 both selection and focus, so that the click below has something to take away.
    f.list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    f.parent.notices.clear();
    CRect r2;
    f.list.GetItemRect(2, &r2, LVIR_BOUNDS);
    win::click(&f.list, QPoint(20, r2.top + 2));
    EXPECT_EQ(f.list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(f.list.GetSelectedCount(), 1u);
    // Moving selection and focus from item 0 to item 2 takes three state notices, and the click
    // itself is reported after them.
    EXPECT_EQ(f.parent.codes(), (std::vector<int>{LVN_ITEMCHANGED, LVN_ITEMCHANGED, LVN_ITEMCHANGED, NM_CLICK}));
    EXPECT_EQ(f.parent.notices.back().item, 2);

    f.parent.notices.clear();
    win::doubleClick(&f.list, QPoint(20, r2.top + 2));
    // Item 2 is already selected and focused, so no state changes and only the two mouse notices
    // remain.
    EXPECT_EQ(f.parent.codes(), (std::vector<int>{NM_CLICK, NM_DBLCLK}));

    f.parent.notices.clear();
    CRect r4;
    f.list.GetItemRect(4, &r4, LVIR_BOUNDS);
    win::click(&f.list, QPoint(20, r4.top + 2), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(f.list.GetSelectedCount(), 2u) << "Ctrl adds to the selection";

    f.parent.notices.clear();
    // The first column is 120 wide, so x = 130 is in the second, and y = 3 is within the header.
    // The notice names the column in its subitem and has no item.
    win::click(&f.list, QPoint(130, 3)); // the second column's header
    ASSERT_EQ(f.parent.notices.size(), 1u);
    EXPECT_EQ(f.parent.notices[0].code, LVN_COLUMNCLICK);
    EXPECT_EQ(f.parent.notices[0].item, -1);
    EXPECT_EQ(f.parent.notices[0].subItem, 1);
}

TEST(CListCtrl, SingleSelectionKeepsOneSelectedItem)
{
    ReportFixture f(LVS_SINGLESEL);
    f.list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Selecting item 2 has to take the selection from item 1, even when it is done from code and
    // not by a click.
    f.list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(f.list.GetSelectedCount(), 1u);
    EXPECT_EQ(f.list.GetNextItem(-1, LVNI_SELECTED), 2);
}

TEST(CListCtrl, DeletionNotifiesPerItem)
{
    ReportFixture f;
    EXPECT_TRUE(f.list.DeleteItem(1));
    EXPECT_EQ(f.list.GetItemText(1, 0), CString(u"file2"));
    // An index past the end is refused and must leave the four remaining items alone.
    EXPECT_FALSE(f.list.DeleteItem(10));
    f.parent.notices.clear();
    EXPECT_TRUE(f.list.DeleteAllItems());
    EXPECT_EQ(f.list.GetItemCount(), 0);
    // One notice announces the whole deletion, then each of the four items left after the first
    // DeleteItem gets its own.
    const std::vector<int> expected{LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM, LVN_DELETEITEM, LVN_DELETEITEM};
    EXPECT_EQ(f.parent.codes(), expected);
}

TEST(CListCtrl, IconViewLaysOutAGridAndScrollsToItems)
{
    ViewParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 400, 300)));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_ICON, CRect(0, 0, 250, 150), &parent, 4));
    CImageList images;
    images.Create(32, 32, ILC_COLOR32 | ILC_MASK, 4, 4);
    // A 24-pixel orange square inside a transparent border, which makes the icon's edges visible
    // in the saved picture.
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x)
            icon.setPixel(x, y, qRgb(220, 120, 0));
    images.Add(icon);
    // SetImageList returns the list set before, and there was none.
    EXPECT_EQ(list.SetImageList(&images, LVSIL_NORMAL), nullptr);
    EXPECT_EQ(list.GetImageList(LVSIL_NORMAL), &images);
    for (int i = 0; i < 12; ++i)
        list.InsertItem(i, u"圖片", 0);
    CRect r0, r1, r2, r3;
    list.GetItemRect(0, &r0, LVIR_BOUNDS);
    list.GetItemRect(1, &r1, LVIR_BOUNDS);
    list.GetItemRect(2, &r2, LVIR_BOUNDS);
    list.GetItemRect(3, &r3, LVIR_BOUNDS);
    CRect client;
    list.GetClientRect(&client);
    // The row checks below expect exactly three cells across, so the test stops here if they would
    // not fit.
    ASSERT_GE(client.Width(), 3 * r0.Width()) << "room for three cells beside the scroll bar";
    EXPECT_EQ(r1.left, r0.right) << "side by side";
    EXPECT_EQ(r2.top, r0.top);
    EXPECT_EQ(r3.top, r0.bottom) << "three per row";
    EXPECT_EQ(r3.left, 0);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Twelve items at three per row make four rows, more than the window shows, so reaching item
    // 11 must scroll.
    EXPECT_TRUE(list.EnsureVisible(11, FALSE));
    EXPECT_GT(list.GetTopIndex(), 0);
    list.EnsureVisible(0, FALSE);
    list.UpdateWindow();
    win::grabPng(&list, "listctrl", "listctrl-icons");
}
