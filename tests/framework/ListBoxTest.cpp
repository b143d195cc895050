// CListBox: owner draw (measure, draw only visible items, immediate redraw of changed items,
// reflection), notifications in Windows' order, mouse and keyboard selection, sorting,
// selection kinds, geometry, the LB_* messages, creation by class name.
#include "WndTestSupport.h"

#include "framework/ctrl/ControlFactory.h"
#include "framework/dc/CDC.h"
#include "framework/listctrl/CListBox.h"
#include "framework/wnd/WinApi.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

// These tests drive a list box through its members, window messages, mouse and keyboard, then
// check its state, its pixels and what its parent was told. The recording list keeps the data
// handed to its owner-draw virtuals, and the logging parent reduces its message log to the list's
// notification codes. Both records only grow, so a test clears them just before the step it
// examines. The parent is created before any list and, being declared first, is destroyed after
// it.
struct DrawCall {
    UINT itemID;
    UINT action;
    UINT state;
    CRect rc;
    UINT_PTR data;
};

// An owner-drawn list that records what reaches its virtuals and paints each item in a
// colour that shows its selection.
class RecordingListBox : public CListBox {
public:
    // One entry per DrawItem call, in call order, so the tests can check which items were drawn
    // and in what sequence.
    std::vector<DrawCall> draws;
    std::vector<MEASUREITEMSTRUCT> measures;
    std::vector<UINT_PTR> deleted;
    // Used for fixed-height lists. It has to hold its value before Create, because a fixed list
    // asks for the measure during creation.
    int itemHeight = 20;
    int compares = 0;

    // Copies the fields out of the struct, so a test can examine them after the call has returned.
    // The ASSERT needs a function returning void, which this one is.
    void DrawItem(LPDRAWITEMSTRUCT d) override
    {
        draws.push_back({d->itemID, d->itemAction, d->itemState, CRect(d->rcItem), d->itemData});
        CDC* pDC = CDC::FromHandle(d->hDC);
        ASSERT_NE(pDC, nullptr);
        // Selected items are red 200 (0xC8). Others are a blue that depends on the index: item 1
        // gives 200 - 1 * 30 = 170, which is the 0x0000AA the pixel checks expect. The pattern
        // repeats after four items.
        pDC->FillSolidRect(&d->rcItem, (d->itemState & ODS_SELECTED) ? RGB(200, 0, 0) : RGB(0, 0, 200 - d->itemID % 4 * 30));
    }
    void MeasureItem(LPMEASUREITEMSTRUCT m) override
    {
        // Recorded before the height is filled in, so the entry shows what the list passed in and
        // not the answer.
        measures.push_back(*m);
        // In a variable list the height follows the item's data, so each item can differ: data 10
        // gives 20 pixels. A fixed list gets the same height whatever the item.
        m->itemHeight = (GetStyle() & LBS_OWNERDRAWVARIABLE) ? UINT(10 + m->itemData) : UINT(itemHeight);
    }
    // Orders two items by their data and returns a negative, zero or positive result. Equal data
    // must give 0, since the sort test adds the value 10 twice.
    int CompareItem(LPCOMPAREITEMSTRUCT c) override
    {
        ++compares;
        return c->itemData1 < c->itemData2 ? -1 : c->itemData1 > c->itemData2 ? 1 : 0;
    }
    void DeleteItem(LPDELETEITEMSTRUCT d) override { deleted.push_back(d->itemData); }
};

class ListParent : public LogWnd {
public:
    // The WM_COMMAND notification codes from the list, in order (focus codes only when asked).
    std::vector<UINT> codes(bool withFocus = false) const
    {
        // The notification code is the high word of wParam; the low word is the control id, which
        // is not checked here. With two lists under one parent, the codes of both therefore come
        // out mixed in the order of arrival.
        std::vector<UINT> out;
        for (const Logged& e : only({WM_COMMAND})) {
            const UINT code = HIWORD(DWORD(e.wParam));
            if (withFocus || (code != LBN_SETFOCUS && code != LBN_KILLFOCUS))
                out.push_back(code);
        }
        return out;
    }
    void clear() { log.clear(); }
};

constexpr int kListId = 101;

// The constructor uses EXPECT because gtest's ASSERT macros contain a return, which a constructor
// does not allow. A failed creation is thus reported but the test goes on.
struct Fixture {
    ListParent parent;
    Fixture() { EXPECT_TRUE(parent.CreateTop(CRect(0, 0, 300, 300))); }
};

// Masks off the alpha byte, so the result compares equal to a plain 0xRRGGBB constant. The
// coordinates are those of the window's own surface.
QRgb pixel(CWnd& w, int x, int y) { return w.GetSurfaceImage()->pixel(x, y) & 0xFFFFFF; }

} // namespace

TEST(CListBox, OwnerDrawFixedMeasuresOnceAndDrawsOnlyVisibleItems)
{
    Fixture f;
    RecordingListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, CRect(10, 10, 110, 110),
                            &f.parent, kListId));
    // The one measure has already happened inside Create, while the list is still empty.
    ASSERT_EQ(list.measures.size(), 1u);
    EXPECT_EQ(list.measures[0].CtlType, ODT_LISTBOX);
    EXPECT_EQ(list.measures[0].CtlID, UINT(kListId));
    // Data starts at 1000 so that it cannot be mistaken for the item index when a draw call is
    // checked.
    for (int i = 0; i < 20; ++i)
        list.AddString(reinterpret_cast<LPCTSTR>(std::uintptr_t(1000 + i))); // no strings: the value is the data
    EXPECT_EQ(list.measures.size(), 1u) << "fixed lists are measured once";
    EXPECT_EQ(list.GetItemData(3), DWORD_PTR(1003));
    EXPECT_EQ(list.GetItemHeight(0), 20);

    // Drops whatever was drawn while the items were added, so the ids below come from this one
    // update alone.
    list.draws.clear();
    list.UpdateWindow();
    std::vector<UINT> ids;
    for (const DrawCall& d : list.draws) {
        ids.push_back(d.itemID);
        EXPECT_EQ(d.action, ODA_DRAWENTIRE);
        EXPECT_EQ(d.data, UINT_PTR(1000 + d.itemID));
    }
    EXPECT_EQ(ids, (std::vector<UINT>{0, 1, 2, 3, 4})) << "five 20-pixel items fit in 100 pixels";
    CRect rc;
    ASSERT_NE(list.GetItemRect(3, &rc), LB_ERR);
    // Item 3 starts at 3 * 20 = 60. The rectangle is in client coordinates, so the window's offset
    // of 10 in its parent does not appear in it.
    EXPECT_EQ(rc, CRect(0, 60, 100, 80));
    EXPECT_EQ(list.draws[3].rc, rc);

    // Scrolling draws the newly visible items only from the new top.
    list.draws.clear();
    list.SetTopIndex(10);
    list.UpdateWindow();
    ids.clear();
    for (const DrawCall& d : list.draws)
        ids.push_back(d.itemID);
    EXPECT_EQ(ids, (std::vector<UINT>{10, 11, 12, 13, 14}));
    EXPECT_EQ(list.GetTopIndex(), 10);
    // With 20 items and 5 to a page the highest possible top is 20 - 5 = 15, so a request for 19
    // is cut to that.
    list.SetTopIndex(19);
    EXPECT_EQ(list.GetTopIndex(), 15) << "the last page stays full";
}

TEST(CListBox, SelectionChangeRedrawsOldAndNewItemAtOnce)
{
    Fixture f;
    RecordingListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                            CRect(0, 0, 100, 100), &f.parent, kListId));
    for (const char16_t* s : {u"a", u"b", u"c", u"d"})
        list.AddString(s);
    // Paints everything that is pending first. What is recorded after the clear then belongs to
    // the selection change.
    list.UpdateWindow();
    list.draws.clear();

    EXPECT_EQ(list.SetCurSel(1), 1);
    // Nothing was selected before, so there is no old item to redraw and one call is enough.
    ASSERT_EQ(list.draws.size(), 1u);
    EXPECT_EQ(list.draws[0].itemID, 1u);
    EXPECT_EQ(list.draws[0].action, UINT(ODA_SELECT));
    // The whole state is compared, not just one bit: the list has not been given the focus, so no
    // focus flag may be set either.
    EXPECT_EQ(list.draws[0].state, UINT(ODS_SELECTED));
    // Drawn into the surface at once, without waiting for a paint.
    EXPECT_EQ(pixel(list, 50, 30), QRgb(0xC80000));

    list.draws.clear();
    list.SetCurSel(3);
    // The item losing the selection is drawn first, with state 0, then the one gaining it. Rows
    // are 20 pixels high, so y = 30 lies in item 1 and y = 70 in item 3.
    ASSERT_EQ(list.draws.size(), 2u);
    EXPECT_EQ(list.draws[0].itemID, 1u);
    EXPECT_EQ(list.draws[0].action, UINT(ODA_SELECT));
    EXPECT_EQ(list.draws[0].state, 0u);
    EXPECT_EQ(list.draws[1].itemID, 3u);
    EXPECT_EQ(list.draws[1].state, UINT(ODS_SELECTED));
    EXPECT_EQ(pixel(list, 50, 30), QRgb(0x0000AA));
    EXPECT_EQ(pixel(list, 50, 70), QRgb(0xC80000));
    EXPECT_EQ(f.parent.codes(), std::vector<UINT>{}) << "SetCurSel notifies nobody";

    list.draws.clear();
    list.SetCurSel(3);
    EXPECT_TRUE(list.draws.empty()) << "an unchanged selection draws nothing";
    win::grabPng(&list, "listctrl", "listbox-ownerdraw");
}

TEST(CListBox, OwnerDrawVariableMeasuresEachItem)
{
    Fixture f;
    RecordingListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWVARIABLE, CRect(0, 0, 100, 100), &f.parent, kListId));
    // A variable list has nothing to measure until items exist; the calls come with each AddString
    // instead.
    EXPECT_TRUE(list.measures.empty());
    for (int i = 0; i < 6; ++i)
        list.AddString(reinterpret_cast<LPCTSTR>(std::uintptr_t(i * 5)));
    ASSERT_EQ(list.measures.size(), 6u);
    EXPECT_EQ(list.measures[2].itemID, 2u);
    EXPECT_EQ(list.measures[2].itemData, UINT_PTR(10));
    EXPECT_EQ(list.GetItemHeight(2), 20);
    CRect rc;
    list.GetItemRect(3, &rc);
    // Data 0, 5, 10, 15 gives heights 10, 15, 20, 25. Item 3 therefore covers 45 up to but not
    // including 70, and the point at y = 46 falls just inside it.
    EXPECT_EQ(rc.top, 10 + 15 + 20);
    EXPECT_EQ(rc.Height(), 25);
    // Starts as TRUE so that the check below proves the call wrote FALSE.
    BOOL outside = TRUE;
    EXPECT_EQ(list.ItemFromPoint(CPoint(5, 46), outside), 3u);
    EXPECT_FALSE(outside);

    list.draws.clear();
    list.UpdateWindow();
    std::vector<UINT> ids;
    for (const DrawCall& d : list.draws)
        ids.push_back(d.itemID);
    // Item 5 would start at y = 100, the first row outside the client area, so it must not be
    // drawn.
    EXPECT_EQ(ids, (std::vector<UINT>{0, 1, 2, 3, 4})) << "10 + 15 + 20 + 25 + 30 fill 100 pixels exactly";
}

TEST(CListBox, OwnerDataIsSortedAndDeletedThroughTheVirtuals)
{
    Fixture f;
    RecordingListBox list;
    // Without LBS_HASSTRINGS there is no text to sort by, so LBS_SORT has to place each new item
    // through CompareItem.
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT, CRect(0, 0, 100, 100), &f.parent, kListId));
    for (std::uintptr_t v : {30u, 10u, 20u, 10u})
        list.AddString(reinterpret_cast<LPCTSTR>(v));
    EXPECT_GT(list.compares, 0);
    std::vector<DWORD_PTR> order;
    for (int i = 0; i < list.GetCount(); ++i)
        order.push_back(list.GetItemData(i));
    EXPECT_EQ(order, (std::vector<DWORD_PTR>{10, 10, 20, 30}));
    // Index 2 holds 20 in the sorted order, and the return value is the number of items left, not
    // the deleted index.
    EXPECT_EQ(list.DeleteString(2), 3);
    EXPECT_EQ(list.deleted, std::vector<UINT_PTR>{20});
    list.ResetContent();
    // ResetContent reports every remaining item through DeleteItem too, from the first index to
    // the last, after the 20 that was already removed.
    EXPECT_EQ(list.deleted, (std::vector<UINT_PTR>{20, 10, 10, 30}));
}

TEST(CListBox, SortedStringsIgnoreCaseAndKeepEqualOnesInArrivalOrder)
{
    Fixture f;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_SORT, CRect(0, 0, 100, 100), &f.parent, kListId));
    for (const char16_t* s : {u"pear", u"Apple", u"banana", u"apple", u"蘋果"})
        list.AddString(s);
    std::vector<CString> got;
    for (int i = 0; i < list.GetCount(); ++i)
        got.push_back(list.GetText(i));
    EXPECT_EQ(got, (std::vector<CString>{u"Apple", u"apple", u"banana", u"pear", u"蘋果"}));
    // Puts "zzz" in front although the list is sorted, which shifts all others by one: "Apple" is
    // now 1, "apple" 2, "banana" 3, "pear" 4. The searches below count on these positions.
    EXPECT_EQ(list.InsertString(0, u"zzz"), 0) << "InsertString never sorts";
    EXPECT_EQ(list.FindString(-1, u"BAN"), 3);
    EXPECT_EQ(list.FindStringExact(-1, u"APPLE"), 1);
    EXPECT_EQ(list.FindStringExact(1, u"APPLE"), 2) << "the search starts after nStartAfter";
    EXPECT_EQ(list.FindString(-1, u"kiwi"), LB_ERR);
    EXPECT_EQ(list.SelectString(-1, u"pe"), 4);
    EXPECT_EQ(list.GetCurSel(), 4);
    char16_t buf[32] = {};
    // The copying form returns the length in characters without the terminator, and LB_ERR for an
    // index past the end, as the last check shows.
    EXPECT_EQ(list.GetText(5, buf), 2);
    EXPECT_EQ(std::u16string(buf), u"蘋果");
    EXPECT_EQ(list.GetTextLen(0), 3);
    EXPECT_EQ(list.GetText(9, buf), LB_ERR);
}

TEST(CListBox, ClickAndDoubleClickNotifyInWindowsOrder)
{
    Fixture f;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 100, 100), &f.parent, kListId));
    for (const char16_t* s : {u"one", u"two", u"three"})
        list.AddString(s);
    // The height is asked for because this test does not set one. Item n then covers n * h to (n +
    // 1) * h, so h + 2 is inside item 1.
    const int h = list.GetItemHeight(0);
    ASSERT_GT(h, 0);
    f.parent.clear();

    win::press(&list, QPoint(10, h + 2));
    EXPECT_EQ(list.GetCurSel(), 1) << "the press selects";
    EXPECT_EQ(f.parent.codes(), std::vector<UINT>{}) << "LBN_SELCHANGE waits for the release";
    win::release(&list, QPoint(10, h + 2));
    EXPECT_EQ(f.parent.codes(), std::vector<UINT>{LBN_SELCHANGE});
    const auto cmd = f.parent.only({WM_COMMAND});
    EXPECT_EQ(LOWORD(DWORD(cmd[0].wParam)), kListId);
    // wParam carries the control id and the code, lParam the list's window handle, so a parent can
    // tell its controls apart by either.
    EXPECT_EQ(HWND::fromParam(UINT_PTR(cmd[0].lParam)), list.m_hWnd);

    f.parent.clear();
    win::doubleClick(&list, QPoint(10, 2 * h + 2));
    // The first click of the pair selects item 2 and reports the change. The second finds it
    // selected already, so it adds only the double click.
    EXPECT_EQ(f.parent.codes(), (std::vector<UINT>{LBN_SELCHANGE, LBN_DBLCLK}));
    EXPECT_EQ(list.GetCurSel(), 2);
}

TEST(CListBox, WithoutNotifyStyleOnlyFocusIsReported)
{
    Fixture f;
    CListBox list, other;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 100, 100), &f.parent, kListId));
    ASSERT_TRUE(other.Create(WS_VISIBLE, CRect(100, 0, 200, 100), &f.parent, kListId + 1));
    list.AddString(u"one");
    list.AddString(u"two");
    activate(&f.parent);
    // Gives the focus a known holder first. The click on the list then has to take it away, which
    // yields one loss and one gain.
    other.SetFocus();
    f.parent.clear();
    win::click(&list, QPoint(10, 2));
    EXPECT_EQ(list.GetCurSel(), 0);
    other.SetFocus();
    // Both lists report: the other one loses the focus, this one gains it, and back.
    EXPECT_EQ(f.parent.codes(true), (std::vector<UINT>{LBN_KILLFOCUS, LBN_SETFOCUS, LBN_KILLFOCUS, LBN_SETFOCUS}));
}

TEST(CListBox, KeyboardMovesTheSelection)
{
    // Each case starts from its own selection and sends one key, so the cases do not depend on
    // each other. A page key moves by nine, one less than the ten visible rows: 2 + 9 = 11 and 15
    // - 9 = 6.
    struct Case {
        const char* name;
        int start;
        UINT vk;
        int expected;
    };
    // 30 items, 10 per page.
    const Case cases[] = {
        {"down", 3, VK_DOWN, 4},     {"up", 3, VK_UP, 2},         {"up at top", 0, VK_UP, 0},
        {"home", 12, VK_HOME, 0},    {"end", 2, VK_END, 29},      {"page down", 2, VK_NEXT, 11},
        {"page up", 15, VK_PRIOR, 6}, {"down at end", 29, VK_DOWN, 29}, {"right", 3, VK_RIGHT, 4},
    };
    Fixture f;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 120, 100),
                            &f.parent, kListId));
    list.SetItemHeight(0, 10);
    for (int i = 0; i < 30; ++i)
        list.AddString(CString(("item " + std::to_string(i)).c_str()));
    activate(&f.parent);
    list.SetFocus();
    for (const Case& c : cases) {
        list.SetCurSel(c.start);
        f.parent.clear();
        win::pressKey(&list, c.vk);
        EXPECT_EQ(list.GetCurSel(), c.expected) << c.name;
        // The code is expected even where the selection cannot move, as with Up on item 0.
        // SetCurSel sends none, so the single code comes from the key.
        EXPECT_EQ(f.parent.codes(), std::vector<UINT>{LBN_SELCHANGE}) << c.name;
        const int top = list.GetTopIndex();
        EXPECT_TRUE(c.expected >= top && c.expected < top + 10) << c.name << ": the caret item is scrolled into view";
    }
}

TEST(CListBox, TypingSelectsByPrefix)
{
    Fixture f;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 120, 100), &f.parent, kListId));
    for (const char16_t* s : {u"apple", u"banana", u"blueberry", u"cherry", u"Bean"})
        list.AddString(s);
    activate(&f.parent);
    list.SetFocus();
    win::typeKeys(&list, "b");
    EXPECT_EQ(list.GetCurSel(), 1);
    win::typeKeys(&list, "l");
    EXPECT_EQ(list.GetCurSel(), 2) << "quickly typed letters search for their run";
    // The run is now "blx", which matches nothing, and the failed search must not clear the
    // selection.
    win::typeKeys(&list, "x");
    EXPECT_EQ(list.GetCurSel(), 2) << "no item starts with the run: the selection stays";

    // A second list starts with no typed letters, so the run left over from the first cannot
    // affect the result.
    CListBox again;
    ASSERT_TRUE(again.Create(WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 120, 100), &f.parent, kListId + 1));
    for (const char16_t* s : {u"apple", u"banana", u"blueberry", u"cherry", u"Bean"})
        again.AddString(s);
    again.SetFocus();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        win::typeKeys(&again, "b");
        seen.push_back(again.GetCurSel());
    }
    // The steps go from "banana" to "blueberry" to "Bean", since case is ignored, and then wrap
    // round to "banana". No item starts with "bb", so repeats of one letter are not treated as a
    // longer prefix.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 1})) << "one letter repeated steps through its items";
}

TEST(CListBox, ExtendedSelectionWithShiftAndCtrl)
{
    Fixture f;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 100, 200),
                            &f.parent, kListId));
    // Ten pixels per item makes the click positions easy to read: y = 42 is item 4 and y = 72 is
    // item 7.
    list.SetItemHeight(0, 10);
    for (int i = 0; i < 10; ++i)
        list.AddString(u"x");
    activate(&f.parent);
    win::click(&list, QPoint(5, 12));                                  // item 1
    win::click(&list, QPoint(5, 42), Qt::LeftButton, Qt::ShiftModifier); // 1..4
    win::click(&list, QPoint(5, 72), Qt::LeftButton, Qt::ControlModifier); // + 7
    int items[10] = {};
    // The return value is the number of indexes written, so only that part of the buffer is
    // compared.
    const int n = list.GetSelItems(10, items);
    EXPECT_EQ(std::vector<int>(items, items + n), (std::vector<int>{1, 2, 3, 4, 7}));
    EXPECT_EQ(list.GetSelCount(), 5);
    EXPECT_EQ(list.GetCaretIndex(), 7);
    // The Ctrl click moved the anchor as well as the caret. A later Shift click would extend from
    // 7, not from 1.
    EXPECT_EQ(list.GetAnchorIndex(), 7);
    EXPECT_EQ(list.SetCurSel(2), LB_ERR) << "SetCurSel is for single-selection lists";
    list.SelItemRange(FALSE, 0, 9);
    EXPECT_EQ(list.GetSelCount(), 0);
    // Index -1 addresses all items at once.
    list.SetSel(-1, TRUE);
    EXPECT_EQ(list.GetSelCount(), 10);
}

TEST(CListBox, MultipleSelectionTogglesEachClickedItem)
{
    Fixture f;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 100, 200), &f.parent,
                            kListId));
    list.SetItemHeight(0, 10);
    for (int i = 0; i < 5; ++i)
        list.AddString(u"x");
    win::click(&list, QPoint(5, 2));
    win::click(&list, QPoint(5, 22));
    win::click(&list, QPoint(5, 2));
    // Item 0 was clicked twice and is off again, while item 2, clicked once, stays on. The caret
    // remains on item 0, the last one clicked, which is where the Down key below starts.
    EXPECT_EQ(list.GetSel(0), 0);
    EXPECT_EQ(list.GetSel(2), 1);
    EXPECT_EQ(list.GetSelCount(), 1);

    // Keys move the caret only; Space toggles the caret item.
    activate(&f.parent);
    list.SetFocus();
    win::pressKey(&list, VK_DOWN);
    EXPECT_EQ(list.GetCaretIndex(), 1);
    EXPECT_EQ(list.GetSelCount(), 1);
    win::pressKey(&list, VK_SPACE, {}, " ");
    EXPECT_EQ(list.GetSel(1), 1);
    EXPECT_EQ(list.GetSelCount(), 2);
}

TEST(CListBox, MultiColumnLayout)
{
    Fixture f;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_MULTICOLUMN | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 200, 50), &f.parent,
                            kListId));
    // Ten-pixel rows in a height of 50 give five rows, and the items fill a column downwards
    // before starting the next.
    list.SetItemHeight(0, 10);
    list.SetColumnWidth(60);
    for (int i = 0; i < 12; ++i)
        list.AddString(u"x");
    CRect rc;
    list.GetItemRect(7, &rc);
    EXPECT_EQ(rc, CRect(60, 20, 120, 30)) << "five rows per column: item 7 is row 2 of column 1";
    BOOL outside = TRUE;
    // x = 130 is in column 130 / 60 = 2 and y = 5 in row 0, so the item is 2 * 5 + 0 = 10.
    EXPECT_EQ(list.ItemFromPoint(CPoint(130, 5), outside), 10u);
}

TEST(CListBox, IntegralHeightCutsTheWindowToWholeItems)
{
    Fixture f;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 100, 100), &f.parent, kListId));
    list.SetItemHeight(0, 30);
    // The item height changed after Create had sized the window, so the size is sent again to have
    // it fitted to the new height. 100 is no multiple of 30: an uncut window would leave a
    // remainder of 10.
    list.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 100));
    CRect rc;
    list.GetClientRect(&rc);
    EXPECT_EQ(rc.Height() % 30, 0);
}

TEST(CListBox, MessagesAnswerLikeTheMembers)
{
    Fixture f;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 100, 100), &f.parent, kListId));
    EXPECT_EQ(::SendMessage(list.m_hWnd, LB_ADDSTRING, 0, LPARAM(u"first")), 0);
    EXPECT_EQ(::SendMessage(list.m_hWnd, LB_INSERTSTRING, 0, LPARAM(u"zero")), 0);
    EXPECT_EQ(::SendMessage(list.m_hWnd, LB_GETCOUNT), 2);
    // The insertion at 0 pushed "first" to index 1, so the data and the selection set next both
    // belong to "first".
    EXPECT_EQ(::SendMessage(list.m_hWnd, LB_SETITEMDATA, 1, 77), LB_OKAY);
    EXPECT_EQ(list.GetItemData(1), DWORD_PTR(77));
    EXPECT_EQ(::SendMessage(list.m_hWnd, LB_SETCURSEL, 1), 1);
    EXPECT_EQ(::SendMessage(list.m_hWnd, LB_GETCURSEL), 1);
    // The refused index leaves the selection on 1. After item 0 is deleted, the same item is found
    // at index 0.
    EXPECT_EQ(::SendMessage(list.m_hWnd, LB_SETCURSEL, 5), LB_ERR);
    EXPECT_EQ(::SendMessage(list.m_hWnd, LB_DELETESTRING, 0), 1);
    EXPECT_EQ(list.GetCurSel(), 0) << "the selection follows its item";
    EXPECT_EQ(::SendMessage(list.m_hWnd, LB_DELETESTRING, 3), LB_ERR);
    EXPECT_EQ(::SendMessage(list.m_hWnd, LB_GETITEMDATA, 9), LB_ERR);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
}

TEST(CListBox, DialogsCreateItByClassName)
{
    Fixture f;
    CWnd* p = ControlFactory::CreateControl("ListBox", CString(), WS_VISIBLE | LBS_SORT, CRect(0, 0, 80, 80), &f.parent, 7);
    ASSERT_NE(p, nullptr);
    // The control comes back as a plain CWnd pointer, so its runtime class is checked before the
    // cast below relies on it.
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CListBox)));
    auto* list = static_cast<CListBox*>(p);
    list->AddString(u"b");
    list->AddString(u"a");
    EXPECT_EQ(list->GetText(0), CString(u"a"));
    EXPECT_EQ(f.parent.GetDlgItem(7), p);
}

TEST(CListBox, PlainListDrawsSelectionAndText)
{
    Fixture f;
    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | WS_VSCROLL, CRect(10, 10, 160, 110), &f.parent, kListId));
    for (const char16_t* s : {u"新細明體", u"標楷體", u"Arial", u"Times New Roman", u"Courier New", u"細明體",
                              u"Tahoma", u"MingLiU"})
        list.AddString(s);
    list.SetCurSel(1);
    list.UpdateWindow();
    // The list's widget is a Qt scroll area, which gives access to the real scroll bar and not
    // just to the list's own idea of its position.
    auto* area = static_cast<QAbstractScrollArea*>(list.GetWidget());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible()) << "eight items do not fit: the bar shows";
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << list.GetItemHeight(0);
    CRect rc;
    list.GetItemRect(1, &rc);
    // Samples the right end of the row near its top, where a short name at the left leaves only
    // background.
    EXPECT_EQ(pixel(list, rc.right - 2, rc.top + 1), QRgb(0x0078D7)) << "the selected item is highlighted";
    list.GetItemRect(2, &rc);
    EXPECT_EQ(pixel(list, rc.right - 2, rc.top + 1), QRgb(0xFFFFFF));
    win::grabPng(&list, "listctrl", "listbox-plain");
}
