// The colour combo boxes: each item action draws the entry, the selection frame or the focus
// frame; the other-colours entry shows text; a real drop-down list grabbed to
// build/test-output/controls/.
#include "framework/CtrlTestSupport.h"

#include "controls/CColorComboBox.h"
#include "controls/CLTColorComboBox.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/listctrl/CListBox.h"
#include "resources/StringResources.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

namespace win = velmet::test::win;

namespace {

// Equal to the brush that drawItem() fills the bitmap with, so a pixel that still has this value
// was not painted by the item.
constexpr QRgb kMagenta = 0xFFFF00FFu;

// A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the channels are moved
// one by one. RGB(255, 255, 0) is 0x0000FFFF as a COLORREF and becomes 0xFFFFFF00; a plain cast
// would swap red and blue.
QRgb qrgbOf(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// One item drawn on a magenta 100 by 20 bitmap.
QImage drawItem(CColorComboBox& combo, DWORD_PTR data, UINT action, UINT state)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(100, 20, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    CBrush magenta(RGB(255, 0, 255));
    const CRect all(0, 0, 100, 20);
    dc.FillRect(&all, &magenta);
    // DrawItem() is called directly on a combo box that has no window here, so this structure is
    // all it learns about the item. Fields not set below stay zero.
    DRAWITEMSTRUCT dis {};
    dis.CtlType = ODT_COMBOBOX;
    dis.itemID = 0;
    dis.itemAction = action;
    dis.itemState = state;
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = all;
    dis.itemData = data;
    combo.DrawItem(&dis);
    // The bitmap has to leave the DC before it is destroyed, and bmp, declared after dc, is
    // destroyed first.
    dc.SelectObject(old);
    return bmp.GetImage()->convertToFormat(QImage::Format_RGB32);
}

// Forces the alpha byte to 0xFF so that a pixel compares equal to the opaque constants whatever
// alpha the image reports.
QRgb px(const QImage& img, int x, int y)
{
    return img.pixel(x, y) | 0xFF000000u;
}

} // namespace

TEST(CColorComboBox, ItemActionsDrawEntryAndFrames)
{
    StringResources::Install();
    CColorComboBox small;
    CLTColorComboBox large;
    struct Case {
        const char* what;
        CColorComboBox* combo;
        DWORD_PTR data;
        UINT action;
        UINT state;
        QRgb entry;     // at the middle; magenta: left alone
        QRgb selection; // at (4, 1); magenta: left alone
        QRgb focus;     // at (6, 2)
    };
    // ODA_DRAWENTIRE paints the surround and both frames, in white where the state bit is clear.
    // ODA_SELECT and ODA_FOCUS each touch just their own frame, so the other two sample points
    // must still be magenta.
    const Case cases[] = {
        {"16: dark red, plain", &small, 1, ODA_DRAWENTIRE, 0, 0xFF800000u, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"16: silver, selected and focused", &small, 7, ODA_DRAWENTIRE, ODS_SELECTED | ODS_FOCUS, 0xFFC0C0C0u,
         0xFF000000u, 0xFFC0C0C0u},
        {"16: selection only", &small, 3, ODA_SELECT, ODS_SELECTED, kMagenta, 0xFF000000u, kMagenta},
        {"16: deselection repaints the window colour", &small, 3, ODA_SELECT, 0, kMagenta, 0xFFFFFFFFu, kMagenta},
        {"16: focus only", &small, 3, ODA_FOCUS, ODS_FOCUS, kMagenta, kMagenta, 0xFFC0C0C0u},
        {"59: orange-yellow", &large, 4, ODA_DRAWENTIRE, 0, 0xFFFFBF00u, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"59: darkest grey", &large, 57, ODA_DRAWENTIRE, ODS_SELECTED, 0xFF191919u, 0xFF000000u, 0xFFFFFFFFu},
        {"59: white", &large, 58, ODA_DRAWENTIRE, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"16: a value beyond the list draws no entry", &small, 40, ODA_DRAWENTIRE, 0, kMagenta, 0xFFFFFFFFu,
         0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage img = drawItem(*c.combo, c.data, c.action, c.state);
        EXPECT_EQ(px(img, 50, 10), c.entry);
        EXPECT_EQ(px(img, 4, 1), c.selection);
        // (95, 18) mirrors (4, 1) on the 100 by 20 item: 99 - 4 and 19 - 1.
        EXPECT_EQ(px(img, 95, 18), c.selection); // right and bottom of the frame
        EXPECT_EQ(px(img, 6, 2), c.focus);
        // The entry stays 8 pixels inside the sides and 4 inside top and bottom.
        if (c.entry != kMagenta) {
            // These are the entry's extreme corners: with margins of 8 and 4 it covers x 8 to 91
            // (100 - 8 - 1) and y 4 to 15 (20 - 4 - 1).
            EXPECT_EQ(px(img, 8, 4), c.entry);
            EXPECT_EQ(px(img, 91, 15), c.entry);
            // Just left of the entry its colour must have ended. A white entry can't be told from
            // a white surround, so that case compares with 0, a value px() can't return because
            // its alpha is always set.
            EXPECT_NE(px(img, 7, 10), c.entry == 0xFFFFFFFFu ? 0u : c.entry);
        }
        // Nothing outside the selection frame is touched.
        EXPECT_EQ(px(img, 2, 10), kMagenta);
        EXPECT_EQ(px(img, 50, 0), kMagenta);
    }
}

TEST(CColorComboBox, TheOtherColoursEntryShowsText)
{
    StringResources::Install();
    CColorComboBox small;
    CLTColorComboBox large;
    // 16 and 59 are the first values past each list's colour table, and there the text is drawn.
    // The first pair spells out its type so that the second can be a bare brace list.
    for (auto [combo, value] : {std::pair<CColorComboBox*, DWORD_PTR> {&small, 16}, {&large, 59}}) {
        SCOPED_TRACE(value);
        const QImage img = drawItem(*combo, value, ODA_DRAWENTIRE, 0);
        // Text: some dark pixels in the middle, not one filled colour.
        int dark = 0, magenta = 0;
        // The loops cover the area a colour entry would fill, 84 by 12 or 1008 pixels.
        for (int y = 4; y < 16; ++y)
            for (int x = 8; x < 92; ++x) {
                const QRgb p = px(img, x, y);
                // Magenta has a qGray of 127, so the untouched background doesn't count as dark;
                // the glyphs do.
                dark += qGray(p) < 100 ? 1 : 0;
                magenta += p == kMagenta ? 1 : 0;
            }
        EXPECT_GT(dark, 10);
        // Magenta left between the glyphs shows that the text is drawn without filling the entry's
        // rectangle.
        EXPECT_GT(magenta, 100);
    }
    // 16 is a colour in the large list.
    EXPECT_EQ(px(drawItem(large, 16, ODA_DRAWENTIRE, 0), 50, 10), 0xFF0040FFu);
}

TEST(CColorComboBox, TablesAndAShownList)
{
    COLORREF clr = 0;
    EXPECT_TRUE(CColorComboBox::TableColor(15, clr));
    EXPECT_EQ(clr, RGB(255, 255, 255));
    // The valid indices are 0 to 15, so 16 is the first one refused; for the large table below it
    // is 59.
    EXPECT_FALSE(CColorComboBox::TableColor(16, clr));
    EXPECT_TRUE(CLTColorComboBox::TableColor(25, clr));
    EXPECT_EQ(clr, RGB(255, 128, 128));
    EXPECT_TRUE(CLTColorComboBox::TableColor(49, clr));
    EXPECT_EQ(clr, RGB(229, 229, 229));
    EXPECT_FALSE(CLTColorComboBox::TableColor(59, clr));

    StringResources::Install();
    ctrltest::CtrlParent parent;
    parent.CreateParent(CRect(40, 40, 300, 300));
    CLTColorComboBox combo;
    // Without CBS_HASSTRINGS an owner-drawn combo box keeps the LPARAM of CB_ADDSTRING as item
    // data instead of reading it as text. The height of the rectangle includes the dropped list.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL,
                             CRect(10, 10, 150, 200), &parent, 1014));
    // The loop runs to kColours inclusive: values 0 to 58 are colours and 59 is the text entry, 60
    // items in all.
    for (int i = 0; i <= CLTColorComboBox::kColours; ++i)
        combo.SendMessage(CB_ADDSTRING, 0, LPARAM(i));
    EXPECT_EQ(combo.GetCount(), 60);
    EXPECT_EQ(combo.GetItemData(59), DWORD_PTR(59));
    EXPECT_EQ(combo.GetItemHeight(0), CColorComboBox::kItemHeight);
    combo.SetCurSel(5);
    win::settle();
    const QImage field = combo.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(field, QStringLiteral("controls"), QStringLiteral("ltcolourcombo-field")));
    // The selected yellow shows in the field.
    int yellow = 0;
    // Counts exact matches only, so blended pixels at an edge add nothing; more than 50 of them
    // means a filled area and not a stray line.
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            yellow += (field.pixel(x, y) | 0xFF000000u) == qrgbOf(RGB(255, 255, 0)) ? 1 : 0;
    EXPECT_GT(yellow, 50);
}

// The colour combo box as the dialogs show it: closed, focused, disabled and with its list
// dropped down, each compared with its golden picture.
TEST(CColorComboBox, PicturesInEachState)
{
    StringResources::Install();
    ctrltest::CtrlParent parent;
    parent.CreateParent(CRect(40, 40, 300, 520));
    CColorComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL,
                             CRect(10, 10, 130, 460), &parent, 1014));
    // Values 0 to 15 are the colours and 16 is the text entry, so the dropped list shows both
    // kinds of item.
    for (int i = 0; i <= 16; ++i)
        combo.SendMessage(CB_ADDSTRING, 0, LPARAM(i));
    combo.SetCurSel(3);
    // Takes any CWnd, so the same steps serve the combo box and, once dropped, its list box.
    auto shot = [](CWnd* pWnd) {
        win::settle();
        return pWnd->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QString area = QStringLiteral("controls");
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shot(&combo), area, QStringLiteral("colourcombo-normal")));
    // The states build on one another, so the order of the pictures matters: the normal one has to
    // be taken before the focus is set.
    combo.SetFocus();
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shot(&combo), area, QStringLiteral("colourcombo-focused")));
    combo.ShowDropDown(TRUE);
    win::settle();
    // The list box is worth grabbing only while it is dropped, so the test stops here if it isn't.
    ASSERT_TRUE(combo.GetDroppedState());
    CListBox* pList = combo.GetListBox();
    ASSERT_NE(pList, nullptr);
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shot(pList), area, QStringLiteral("colourcombo-dropped")));
    // The list is closed before the combo box is disabled, so that the last picture shows the
    // disabled state alone.
    combo.ShowDropDown(FALSE);
    combo.EnableWindow(FALSE);
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(shot(&combo), area, QStringLiteral("colourcombo-disabled")));
    combo.DestroyWindow();
}
