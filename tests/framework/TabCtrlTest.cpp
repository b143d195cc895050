// CTabCtrl: vetoable selection by mouse and keys, programmatic selection without notices, tab
// rectangles, AdjustRect, items, images.
#include "WndTestSupport.h"

#include "framework/dc/CBitmap.h"
#include "framework/listctrl/CImageList.h"
#include "framework/listctrl/CTabCtrl.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

// Logs each WM_NOTIFY with the selection at that moment and refuses a change while veto is set.
// The sender is cast to CTabCtrl unchecked, so only tab controls may notify this parent.
class TabParent : public LogWnd {
public:
    bool veto = false;
    std::vector<int> codes;
    // Filled together with codes, so equal indexes belong to the same notice until the test clears
    // codes alone.
    std::vector<int> selAtNotice;
    TabParent()
    {
        // Returning false leaves a message to the normal handling; true means that *r is the
        // answer.
        hook = [this](UINT m, WPARAM, LPARAM l, LRESULT* r) {
            if (m != WM_NOTIFY)
                return false;
            auto* nm = reinterpret_cast<NMHDR*>(l);
            codes.push_back(int(nm->code));
            auto* tab = static_cast<CTabCtrl*>(CWnd::FromHandle(nm->hwndFrom));
            // Read during the notice, which is what tells the order of notice and change apart:
            // the old tab for SELCHANGING, the new one for SELCHANGE.
            selAtNotice.push_back(tab->GetCurSel());
            *r = (int(nm->code) == TCN_SELCHANGING && veto) ? TRUE : FALSE;
            return true;
        };
    }
};

} // namespace

TEST(CTabCtrl, ClickSelectsUnlessTheParentVetoes)
{
    TabParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 200)));
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 3));
    EXPECT_EQ(tab.InsertItem(0, u"一般"), 0);
    EXPECT_EQ(tab.InsertItem(1, u"版面"), 1);
    EXPECT_EQ(tab.InsertItem(5, u"列印"), 2) << "past the end appends";
    EXPECT_EQ(tab.GetItemCount(), 3);
    EXPECT_EQ(tab.GetCurSel(), 0);

    CRect r1, r2;
    ASSERT_TRUE(tab.GetItemRect(1, &r1));
    ASSERT_TRUE(tab.GetItemRect(2, &r2));
    EXPECT_EQ(r1.right, r2.left) << "tabs sit side by side";
    win::click(&tab, QPoint(r1.CenterPoint().x, r1.CenterPoint().y));
    EXPECT_EQ(tab.GetCurSel(), 1);
    EXPECT_EQ(parent.codes, (std::vector<int>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(parent.selAtNotice, (std::vector<int>{0, 1})) << "SELCHANGING comes before the change";

    parent.codes.clear();
    parent.veto = true;
    win::click(&tab, QPoint(r2.CenterPoint().x, r2.CenterPoint().y));
    EXPECT_EQ(tab.GetCurSel(), 1) << "vetoed";
    EXPECT_EQ(parent.codes, (std::vector<int>{TCN_SELCHANGING}));

    parent.veto = false;
    parent.codes.clear();
    // The vetoed click left tab 1 selected, so this click hits the current tab.
    win::click(&tab, QPoint(r1.CenterPoint().x, r1.CenterPoint().y));
    EXPECT_TRUE(parent.codes.empty()) << "the current tab again: nothing";
    tab.SetFocus();
    // The arrow key moves from tab 1 to tab 2 and sends the same pair of notices as a click.
    win::pressKey(&tab, VK_RIGHT);
    EXPECT_EQ(tab.GetCurSel(), 2);
    EXPECT_EQ(parent.codes, (std::vector<int>{TCN_SELCHANGING, TCN_SELCHANGE}));

    parent.codes.clear();
    // The return value is the previous selection, here 2; an index past the three tabs gives -1
    // below.
    EXPECT_EQ(tab.SetCurSel(0), 2);
    EXPECT_TRUE(parent.codes.empty()) << "SetCurSel notifies nobody";
    EXPECT_EQ(tab.SetCurSel(9), -1);
    win::grabPng(&tab, "listctrl", "tabctrl");
}

TEST(CTabCtrl, AdjustRectConvertsBothWays)
{
    LogWnd parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 200)));
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 3));
    tab.InsertItem(0, u"A");
    CRect rc(0, 0, 300, 200);
    // FALSE turns the window rectangle into the display area, and TRUE turns it back. The round
    // trip must restore all four sides exactly, so both directions have to use the same margins.
    tab.AdjustRect(FALSE, &rc);
    CRect tabRect;
    tab.GetItemRect(0, &tabRect);
    EXPECT_GE(rc.top, tabRect.bottom) << "the display area is below the tabs";
    EXPECT_GT(rc.left, 0);
    EXPECT_LT(rc.right, 300);
    tab.AdjustRect(TRUE, &rc);
    EXPECT_EQ(rc, CRect(0, 0, 300, 200));
}

TEST(CTabCtrl, ItemsKeepTextDataAndSelectionOnDelete)
{
    LogWnd parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 200)));
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 3));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(qRgb(255, 0, 0));
    images.Add(icon);
    // The return value is the list set before, and there was none.
    EXPECT_EQ(tab.SetImageList(&images), nullptr);
    tab.InsertItem(TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE, 0, u"甲", 0, 11);
    tab.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, u"乙", -1, 22);
    tab.InsertItem(TCIF_TEXT | TCIF_PARAM, 2, u"丙", -1, 33);
    tab.SetCurSel(2);
    // With tab 2 selected, removing tab 0 moves the selection to index 1, which is still 丙.
    EXPECT_TRUE(tab.DeleteItem(0));
    EXPECT_EQ(tab.GetCurSel(), 1) << "the selection follows its tab";
    char16_t buf[8] = {};
    TCITEM item;
    // The mask selects what GetItem fills in. The text goes into the caller's buffer, whose size
    // is given in characters.
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = buf;
    item.cchTextMax = 8;
    ASSERT_TRUE(tab.GetItem(1, &item));
    EXPECT_EQ(std::u16string(buf), u"丙");
    EXPECT_EQ(item.lParam, 33);
    EXPECT_TRUE(tab.DeleteItem(1));
    EXPECT_EQ(tab.GetCurSel(), -1) << "deleting the selected tab leaves none selected";
    // Only 乙 is left at this point, so index 5 does not exist.
    EXPECT_FALSE(tab.DeleteItem(5));
    EXPECT_EQ(tab.GetImageList(), &images);
    tab.DeleteAllItems();
    EXPECT_EQ(tab.GetItemCount(), 0);
}
