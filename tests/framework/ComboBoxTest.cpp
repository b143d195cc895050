// CComboBox: drop-down list selection and its notifications in order, keyboard on the closed
// field, the owner-drawn selection field (ODS_COMBOBOXEDIT) and items, the edit field of the
// drop-down kind, the CB_* messages, creation by class name.
#include "WndTestSupport.h"

#include "framework/ctrl/ControlFactory.h"
#include "framework/dc/CDC.h"
#include "framework/listctrl/CComboBox.h"
#include "framework/listctrl/CListBox.h"
#include "framework/wnd/WinApi.h"

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

// Drives CComboBox controls with simulated mouse, keyboard and CB_ message input, then compares
// their state with what the parent window was told. A test creates the logging parent first and
// the combo box as its child. Tests that check notifications clear the parent's log just before
// the step of interest, so the codes read afterwards belong to that step. ComboParent reduces the
// log to CBN_ codes in order of arrival, while ColorCombo records the measure and draw requests
// and paints colours that are read back from the surface images.
constexpr int kComboId = 201;

class ComboParent : public LogWnd {
public:
    // Takes the notification code from the high word of each logged WM_COMMAND's wParam, in log
    // order. Focus codes are left out unless asked for, so a click that moves the focus does not
    // disturb an expected sequence. The control id is not looked at, so a second control in the
    // same parent would mix its codes in.
    std::vector<UINT> codes(bool withFocus = false) const
    {
        std::vector<UINT> out;
        for (const Logged& e : only({WM_COMMAND})) {
            const UINT code = HIWORD(DWORD(e.wParam));
            if (withFocus || (code != CBN_SETFOCUS && code != CBN_KILLFOCUS))
                out.push_back(code);
        }
        return out;
    }
};

// Holds copies of the compared fields, because the DRAWITEMSTRUCT and its DC are good only during
// the draw call.
struct DrawCall {
    UINT itemID;
    UINT state;
    CRect rc;
    HWND hwnd;
};

// An owner-drawn colour combo box: each item's data is a COLORREF it paints as a swatch.
class ColorCombo : public CComboBox {
public:
    std::vector<DrawCall> draws;
    std::vector<MEASUREITEMSTRUCT> measures;
    // Draws both the selection field and the list items. The state colour fills the whole
    // rectangle and the swatch is laid 2 pixels inside it, so the rim keeps showing whether the
    // item is selected; the pixel checks rely on both areas.
    void DrawItem(LPDRAWITEMSTRUCT d) override
    {
        draws.push_back({d->itemID, d->itemState, CRect(d->rcItem), d->hwndItem});
        CDC* pDC = CDC::FromHandle(d->hDC);
        CRect rc(d->rcItem);
        pDC->FillSolidRect(&rc, (d->itemState & ODS_SELECTED) ? RGB(0, 120, 215) : RGB(255, 255, 255));
        // An itemID of -1 is the field with nothing selected, so there is no item data to use as a
        // colour.
        if (d->itemID != UINT(-1)) {
            rc.DeflateRect(2, 2);
            pDC->FillSolidRect(&rc, COLORREF(d->itemData));
        }
    }
    void MeasureItem(LPMEASUREITEMSTRUCT m) override
    {
        // Copied before the height is set, so the record shows the request as it arrived.
        measures.push_back(*m);
        m->itemHeight = 18;
    }
};

} // namespace

TEST(CComboBox, DropDownListChoiceNotifiesInOrder)
{
    ComboParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 300)));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(10, 10, 160, 160), &parent, kComboId));
    for (const char16_t* s : {u"紅", u"綠", u"藍", u"黃"})
        combo.AddString(s);
    CRect wr;
    combo.GetWindowRect(&wr);
    EXPECT_LT(wr.Height(), 40) << "the window is the field; the list drops below it";
    CRect dropped;
    combo.GetDroppedControlRect(&dropped);
    // The dropped rectangle keeps the full height given to Create, 160 - 10 = 150, although the
    // window itself is only as high as the field.
    EXPECT_EQ(dropped.Height(), 150);
    parent.log.clear();

    win::click(&combo, QPoint(20, 5));
    EXPECT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(parent.codes(), std::vector<UINT>{CBN_DROPDOWN});
    CListBox* list = combo.GetListBox();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsWindowVisible());
    // Item rectangles are in the list's own client coordinates, which is also what the click on
    // the list takes.
    CRect item;
    list->GetItemRect(2, &item);
    win::click(list, QPoint(item.left + 5, item.top + 2));
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_FALSE(list->IsWindowVisible());
    // The log was not cleared after opening, so CBN_DROPDOWN still leads. CBN_SELCHANGE comes
    // last, so its handler runs when the list has already closed.
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(win::text(&combo), CString(u"藍"));

    // Escape on the dropped list cancels and keeps the earlier choice.
    combo.ShowDropDown(TRUE);
    // Cleared after opening, so that CBN_DROPDOWN stays out of the next sequence.
    parent.log.clear();
    // The arrow key moves the selection from 2 to 3 and reports it at once, before anything is
    // accepted; Escape then has to bring 2 back.
    win::pressKey(list, VK_DOWN);
    EXPECT_EQ(combo.GetCurSel(), 3);
    win::pressKey(list, VK_ESCAPE);
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(combo.GetCurSel(), 2);

    // The mouse highlights items of the dropped list; closing it elsewhere keeps the choice.
    combo.ShowDropDown(TRUE);
    list->GetItemRect(0, &item);
    win::move(list, QPoint(item.left + 5, item.top + 2));
    EXPECT_EQ(list->GetCurSel(), 0);
    // Cleared after the mouse move, so the next check covers the closing alone. The highlight on
    // item 0 must be given up for the earlier choice, 2.
    parent.log.clear();
    list->GetWidget()->hide(); // what a click outside the popup does
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(combo.GetCurSel(), 2);
}

TEST(CComboBox, ArrowKeysOnTheClosedFieldSelect)
{
    ComboParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 300)));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 160, 160), &parent, kComboId));
    for (const char16_t* s : {u"a", u"b", u"c"})
        combo.AddString(s);
    // The parent is made active before the combo box takes the focus, as the keys are meant for a
    // focused field.
    activate(&parent);
    combo.SetFocus();
    parent.log.clear();
    // Nothing is selected at first, so four presses go from -1 to 0, 1 and 2, and the fourth finds
    // no further item: three notices, not four.
    win::pressKey(&combo, VK_DOWN);
    win::pressKey(&combo, VK_DOWN);
    win::pressKey(&combo, VK_DOWN);
    win::pressKey(&combo, VK_DOWN);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}))
        << "no notice once the last item is reached";
    win::pressKey(&combo, VK_F4);
    EXPECT_TRUE(combo.GetDroppedState());
    // With the list open, the newest notice must be CBN_DROPDOWN. The three earlier CBN_SELCHANGE
    // codes keep the vector from being empty when back() is called.
    EXPECT_FALSE(combo.GetDroppedState() && parent.codes().back() != CBN_DROPDOWN);
}

TEST(CComboBox, OwnerDrawnFieldIsDrawnWithComboBoxEditState)
{
    ComboParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 300)));
    ColorCombo combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL, CRect(10, 10, 110, 160),
                             &parent, kComboId));
    // Both requests arrive during Create, before any item is added. The field is asked for first
    // with itemID -1, then the list items with itemID 0.
    ASSERT_EQ(combo.measures.size(), 2u) << "the field and the list items are measured";
    EXPECT_EQ(combo.measures[0].itemID, UINT(-1));
    EXPECT_EQ(combo.measures[0].CtlType, ODT_COMBOBOX);
    EXPECT_EQ(combo.measures[1].itemID, 0u);
    EXPECT_EQ(combo.GetItemHeight(-1), 18);
    EXPECT_EQ(combo.GetItemHeight(0), 18);
    for (COLORREF c : {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)})
        combo.AddString(reinterpret_cast<LPCTSTR>(std::uintptr_t(c)));
    EXPECT_EQ(combo.GetItemData(1), DWORD_PTR(RGB(0, 160, 0)));

    // Draws from creation and adding are dropped, so the single draw counted next is the one
    // UpdateWindow causes.
    combo.draws.clear();
    combo.UpdateWindow();
    ASSERT_EQ(combo.draws.size(), 1u);
    EXPECT_EQ(combo.draws[0].itemID, UINT(-1)) << "nothing selected yet";
    EXPECT_TRUE(combo.draws[0].state & ODS_COMBOBOXEDIT);
    EXPECT_EQ(combo.draws[0].hwnd, combo.m_hWnd);

    combo.draws.clear();
    // No UpdateWindow follows, so the draws checked below must have happened inside SetCurSel.
    combo.SetCurSel(1);
    ASSERT_FALSE(combo.draws.empty()) << "the field is drawn again at once";
    EXPECT_EQ(combo.draws.back().itemID, 1u);
    EXPECT_TRUE(combo.draws.back().state & ODS_COMBOBOXEDIT);
    const CRect f = combo.draws.back().rc;
    // The point lies 5 pixels in, past the 2-pixel rim, and so on the swatch. QImage pixels carry
    // alpha in the top byte, which the mask removes; RGB(0, 160, 0) then reads 0x00A000, as 160 is
    // 0xA0.
    EXPECT_EQ(combo.GetSurfaceImage()->pixel(f.left + 5, f.top + f.Height() / 2) & 0xFFFFFF, 0x00A000u);

    // The dropped list's items reach the same virtual, as ODT_COMBOBOX items of the combo box.
    combo.draws.clear();
    combo.ShowDropDown(TRUE);
    combo.GetListBox()->UpdateWindow();
    std::vector<UINT> ids;
    for (const DrawCall& d : combo.draws) {
        // Opening the list may draw the field too; only the draws of list items are collected
        // here.
        if (d.state & ODS_COMBOBOXEDIT)
            continue;
        ids.push_back(d.itemID);
        EXPECT_EQ(d.hwnd, combo.m_hWnd);
        EXPECT_EQ((d.state & ODS_SELECTED) != 0, d.itemID == 1u) << d.itemID;
    }
    EXPECT_EQ(ids, (std::vector<UINT>{0, 1, 2}));
    CRect item1;
    combo.GetListBox()->GetItemRect(1, &item1);
    // The leftmost column lies outside the swatch, so it shows the selected background, RGB(0,
    // 120, 215), which is 0x0078D7 in the image's red-green-blue order.
    EXPECT_EQ(combo.GetListBox()->GetSurfaceImage()->pixel(item1.left, item1.top + 5) & 0xFFFFFF, 0x0078D7u)
        << "the chosen item shows selected in the dropped list";
    win::grabPng(&combo, "listctrl", "combo-ownerdraw");
    win::grabPng(combo.GetListBox(), "listctrl", "combo-ownerdraw-list");
    combo.ShowDropDown(FALSE);
}

TEST(CComboBox, DropDownEditReportsTypingAndFollowsTheList)
{
    ComboParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 300)));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(10, 10, 160, 160), &parent, kComboId));
    for (const char16_t* s : {u"Times New Roman", u"Arial", u"Courier New"})
        combo.AddString(s);
    CString text;
    // The items were added as Times, Arial, Courier and are kept as Arial 0, Courier New 1, Times
    // New Roman 2; the indexes below refer to that sorted order.
    combo.GetLBText(0, text);
    EXPECT_EQ(text, CString(u"Arial")) << "CBS_SORT";
    QLineEdit* edit = combo.GetEditWidget();
    ASSERT_NE(edit, nullptr);
    activate(&parent);
    edit->setFocus();
    parent.log.clear();
    for (QChar c : QString("Cou")) {
        // The key code is 0 because the line edit inserts the text carried by the event, not the
        // key.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(combo.GetWindowText(), CString(u"Cou"));
    const auto codes = parent.codes();
    // Three characters give two notices each. A total of 6 also shows that the list following the
    // text sends no CBN_SELCHANGE.
    ASSERT_EQ(codes.size(), 6u);
    EXPECT_EQ(codes[0], UINT(CBN_EDITUPDATE));
    EXPECT_EQ(codes[1], UINT(CBN_EDITCHANGE));
    EXPECT_EQ(combo.GetListBox()->GetCurSel(), 1) << "the list follows the typed text";

    combo.SetCurSel(2);
    EXPECT_EQ(combo.GetWindowText(), CString(u"Times New Roman"));
    combo.LimitText(4);
    EXPECT_EQ(edit->maxLength(), 4);
    combo.SetWindowText(u"Xyz");
    EXPECT_EQ(combo.GetWindowText(), CString(u"Xyz"));
    // Index -1 clears the selection, and the edit field is emptied with it.
    combo.SetCurSel(-1);
    EXPECT_EQ(combo.GetWindowText(), CString());
}

TEST(CComboBox, MessagesAndCreationByName)
{
    ComboParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 300)));
    CWnd* p = ControlFactory::CreateControl("ComboBox", CString(), WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 100, 120),
                                            &parent, 9);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->IsKindOf(RUNTIME_CLASS(CComboBox)));
    // The handle is kept so that IsWindow can be asked after DestroyWindow without touching p.
    const HWND h = p->m_hWnd;
    // CB_ADDSTRING returns the new item's index; without CBS_SORT these follow the order of
    // adding.
    EXPECT_EQ(::SendMessage(h, CB_ADDSTRING, 0, LPARAM(u"one")), 0);
    EXPECT_EQ(::SendMessage(h, CB_ADDSTRING, 0, LPARAM(u"two")), 1);
    EXPECT_EQ(::SendMessage(h, CB_SETITEMDATA, 1, 42), CB_OKAY);
    EXPECT_EQ(::SendMessage(h, CB_GETITEMDATA, 1), 42);
    // The exact search ignores case, and a start of -1 searches from the first item.
    EXPECT_EQ(::SendMessage(h, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"TWO")), 1);
    // This one matches the beginning of an item: "o" finds "one" at 0, not "two". It selects the
    // item as well, which the next line confirms.
    EXPECT_EQ(::SendMessage(h, CB_SELECTSTRING, WPARAM(-1), LPARAM(u"o")), 0);
    EXPECT_EQ(::SendMessage(h, CB_GETCURSEL), 0);
    // Index 7 is past the two items, so the call fails.
    EXPECT_EQ(::SendMessage(h, CB_SETCURSEL, 7), CB_ERR);
    EXPECT_EQ(::SendMessage(h, CB_GETLBTEXTLEN, 1), 3);
    EXPECT_EQ(::SendMessage(h, CB_SETDROPPEDWIDTH, 250), 250);
    EXPECT_EQ(::SendMessage(h, CB_GETDROPPEDWIDTH), 250);
    EXPECT_EQ(::SendMessage(h, CB_LIMITTEXT, 5), CB_ERR) << "a drop-down list has no edit field";
    // Deleting returns the number of items left, not an index.
    EXPECT_EQ(::SendMessage(h, CB_DELETESTRING, 0), 1);
    EXPECT_EQ(::SendMessage(h, CB_GETCOUNT), 1);
    ::SendMessage(h, CB_RESETCONTENT);
    EXPECT_EQ(::SendMessage(h, CB_GETCOUNT), 0);
    p->DestroyWindow();
    EXPECT_FALSE(IsWindow(h));
}

TEST(CComboBox, SimpleComboShowsItsListBelowTheEdit)
{
    ComboParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 300)));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_SIMPLE, CRect(10, 10, 160, 160), &parent, kComboId));
    for (const char16_t* s : {u"一", u"二", u"三"})
        combo.AddString(s);
    CListBox* list = combo.GetListBox();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsWindowVisible());
    EXPECT_EQ(list->GetParent(), &combo);
    parent.log.clear();
    CRect item;
    list->GetItemRect(1, &item);
    // The list of a simple combo box is always open, so a click on it must bring CBN_SELENDOK and
    // CBN_SELCHANGE without CBN_DROPDOWN or CBN_CLOSEUP.
    win::click(list, QPoint(5, item.top + 2));
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetWindowText(), CString(u"二"));
    EXPECT_EQ(parent.codes(), (std::vector<UINT>{CBN_SELENDOK, CBN_SELCHANGE}));
    win::grabPng(&combo, "listctrl", "combo-simple");
}

// A dialog asks the focused combo box which keys it wants: with its list open, Enter and Esc are
// the combo box's (they close the list), otherwise the dialog's (its default button, Cancel).
TEST(CComboBox, WantsEnterAndEscOnlyWhileItsListIsOpen)
{
    ComboParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(0, 0, 300, 300)));
    // One kind has no edit field and the other has one and is owner-drawn; both must answer alike.
    for (const DWORD kind : {DWORD(CBS_DROPDOWNLIST), DWORD(CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS)}) {
        SCOPED_TRACE(kind);
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_VISIBLE | kind | WS_VSCROLL, CRect(10, 10, 160, 160), &parent, kComboId));
        combo.AddString(u"新細明體");
        combo.AddString(u"標楷體");
        for (const UINT vk : {VK_RETURN, VK_ESCAPE}) {
            // The wParam of WM_GETDLGCODE carries the key being asked about. It is asked with the
            // list closed and again with it open, for each key.
            EXPECT_FALSE(combo.SendMessage(WM_GETDLGCODE, vk) & DLGC_WANTMESSAGE);
            combo.ShowDropDown(TRUE);
            ASSERT_TRUE(combo.GetDroppedState());
            EXPECT_TRUE(combo.SendMessage(WM_GETDLGCODE, vk) & DLGC_WANTMESSAGE);
            combo.ShowDropDown(FALSE);
        }
        EXPECT_FALSE(combo.SendMessage(WM_GETDLGCODE, VK_TAB) & DLGC_WANTMESSAGE);
        // Destroyed in each pass, before the next one creates a box with the same id and place.
        combo.DestroyWindow();
    }
}
