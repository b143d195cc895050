// The colour button and its palette popup: the shared palette's ranks and record, where the
// popup opens, the messages the button sends, and the faces drawn (PNGs in
// build/test-output/controls/).
#include "framework/CtrlTestSupport.h"

#include "controls/CColorBtn.h"
#include "controls/CColorBtnDlg.h"
#include "controls/ColorPalette.h"
#include "controls/DropButtonFace.h"
#include "controls/PopupPlacement.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/except/CArchiveException.h"
#include "framework/file/CMemFile.h"
#include "resources/PickerResources.h"
#include "resources/StringResources.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QColorDialog>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace win = velmet::test::win;

namespace {

// Cells 0 to 44 are fixed and 45 to 53 are custom slots. Many expectations below write 45 and 46
// as literals, so they depend on this value too.
constexpr int kFirstCustom = ColorPalette::kFixed;

// The custom slots' ranks, slot 45 first.
std::vector<int> ranks(const ColorPalette& p)
{
    std::vector<int> out;
    for (int i = kFirstCustom; i < ColorPalette::kColours; ++i)
        out.push_back(p.Rank(i));
    return out;
}

// What choosing a colour from outside the palette does (Other, eyedropper).
int choose(ColorPalette& p, COLORREF clr)
{
    // LookUp() yields the cell that already has the colour, or else the oldest custom slot with
    // the colour now stored in it. MarkUsed() then needs that index: it gives a custom slot rank
    // 46, the newest, and leaves the ranks alone for a fixed cell.
    const int i = p.LookUp(clr);
    p.MarkUsed(i);
    return i;
}

// The shared palette put back to its start after each test.
class SharedPaletteReset {
public:
    // The palette is shared by the whole process, so a colour chosen in one test would shift the
    // slots expected in the next. A destructor does the reset because a failed ASSERT leaves the
    // test early. Tests declare this object ahead of the scene, so it runs after the scene's
    // windows are gone.
    ~SharedPaletteReset() { ColorPalette::Shared() = ColorPalette(); }
};

} // namespace

TEST(ColorPalette, StartsWithTheTableAndOldestSlotFirst)
{
    const ColorPalette p;
    EXPECT_EQ(p.Color(0), RGB(255, 0, 0));
    EXPECT_EQ(p.Color(8), RGB(255, 255, 255));
    EXPECT_EQ(p.Color(22), RGB(70, 205, 205));
    EXPECT_EQ(p.Color(44), RGB(130, 130, 130));
    for (int i = 0; i < ColorPalette::kFixed; ++i)
        EXPECT_EQ(p.Rank(i), i + 1);
    // Rank 46 is the most recently used slot and 54 the oldest, the one a new colour takes. At the
    // start the rank is 99 minus the index: slot 45 has 54 and slot 53 has 46.
    EXPECT_EQ(ranks(p), (std::vector<int>{54, 53, 52, 51, 50, 49, 48, 47, 46}));
    for (int i = kFirstCustom; i < ColorPalette::kColours; ++i)
        EXPECT_EQ(p.Color(i), RGB(255, 255, 255));
}

TEST(ColorPalette, TenNewColoursFillTheSlotsInOrderThenReuseTheFirst)
{
    ColorPalette p;
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        // Ten distinct colours, from (10, 20, 30) to (19, 20, 30). None of them may be in the
        // fixed table, or choose() would return a fixed cell and no slot would be taken.
        const COLORREF clr = RGB(10 + n, 20, 30);
        const int slot = choose(p, clr);
        // The nine slots are taken in turn: n = 0 gives slot 45, n = 8 gives 53 and n = 9 comes
        // round to 45 again.
        EXPECT_EQ(slot, kFirstCustom + n % 9);
        EXPECT_EQ(p.Color(slot), clr);
        EXPECT_EQ(p.Rank(slot), 46);
    }
    // The tenth colour went into slot 45; slot 46 (the second) is next.
    EXPECT_EQ(p.Color(kFirstCustom), RGB(19, 20, 30));
    EXPECT_EQ(p.Color(kFirstCustom + 1), RGB(11, 20, 30));
    EXPECT_EQ(p.Rank(kFirstCustom + 1), 54);
}

TEST(ColorPalette, MarkingSlotsUsed)
{
    struct Case {
        const char* what;
        int index;
        // The expected ranks of slots 45 to 53, in the order ranks() returns them.
        std::vector<int> after;
    };
    const Case cases[] = {
        // Slot 50 had rank 49: the ranks 46 to 48 (slots 51 to 53) move up by one.
        {"custom slot 50", 50, {54, 53, 52, 51, 50, 46, 49, 48, 47}},
        {"the newest slot", 53, {54, 53, 52, 51, 50, 49, 48, 47, 46}},
        {"the oldest slot", 45, {46, 54, 53, 52, 51, 50, 49, 48, 47}},
        {"a fixed colour", 12, {54, 53, 52, 51, 50, 49, 48, 47, 46}},
        {"the no-colour cell", 8, {54, 53, 52, 51, 50, 49, 48, 47, 46}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh palette for each case, so that the expected ranks don't depend on the cases
        // before.
        ColorPalette p;
        // Slots with a lower rank than the marked one had move up by one, which keeps the ranks 46
        // to 54 unique. Marking the oldest slot moves the other eight; marking the newest, or a
        // fixed cell, moves none.
        p.MarkUsed(c.index);
        EXPECT_EQ(ranks(p), c.after);
    }
}

TEST(ColorPalette, AColourAlreadyPresentIsNotCopied)
{
    ColorPalette p;
    // A fixed colour: its cell, no slot taken, ranks unchanged.
    EXPECT_EQ(choose(p, RGB(0, 135, 35)), 30);
    EXPECT_EQ(ranks(p), (std::vector<int>{54, 53, 52, 51, 50, 49, 48, 47, 46}));
    // White is at index 6 before any slot (and before the no-colour cell).
    EXPECT_EQ(choose(p, RGB(255, 255, 255)), 6);
    // A custom colour found again becomes the most recently used.
    choose(p, RGB(1, 1, 1));                 // slot 45
    choose(p, RGB(2, 2, 2));                 // slot 46
    // Slot 45 had rank 47 after the second colour. Finding its colour again brings it back to 46
    // and pushes slot 46 to 47.
    EXPECT_EQ(choose(p, RGB(1, 1, 1)), 45);
    EXPECT_EQ(p.Rank(45), 46);
    EXPECT_EQ(p.Rank(46), 47);
    // The third choice took no further slot, so slot 47 still has its starting white.
    EXPECT_EQ(p.Color(47), RGB(255, 255, 255));
}

TEST(ColorPalette, RecordRoundTrip)
{
    ColorPalette p;
    choose(p, RGB(1, 2, 3));
    choose(p, RGB(4, 5, 6));
    // Marks slot 50 last, so that its order byte must read 46 and the custom ranks are no longer
    // in a plain sequence.
    p.MarkUsed(50);
    const QByteArray record = p.ToRecord();
    // 54 colours of four bytes make 216, and one order byte for each of them makes 270.
    ASSERT_EQ(record.size(), 270);
    // Colour 0 is red as 0x000000FF little-endian; the order bytes follow the 216 colour bytes.
    EXPECT_EQ(record.mid(0, 4), QByteArray("\xFF\x00\x00\x00", 4));
    // Colour 45 starts at byte 180. Its bytes are red, green, blue and zero, the little-endian
    // form of a COLORREF.
    EXPECT_EQ(record.mid(4 * 45, 4), QByteArray("\x01\x02\x03\x00", 4));
    EXPECT_EQ(quint8(record[216]), 1);
    EXPECT_EQ(quint8(record[216 + 50]), 46);

    // Through an archive, both ways.
    CMemFile out;
    {
        // The inner block ends this archive before the file is rewound and a second archive reads
        // it.
        CArchive ar(&out, CArchive::store);
        ColorPalette::Shared() = p;
        // The button has no window and was given no palette. Serialize() works on the shared
        // palette, which is why p is copied there first.
        CColorBtn btn;
        btn.Serialize(ar);
    }
    SharedPaletteReset reset;
    // Back to the starting palette, so that the comparison at the end can succeed only if loading
    // brought the record back.
    ColorPalette::Shared() = ColorPalette();
    out.SeekToBegin();
    {
        CArchive ar(&out, CArchive::load);
        CColorBtn btn;
        btn.Serialize(ar);
    }
    EXPECT_EQ(ColorPalette::Shared().ToRecord(), record);
}

TEST(ColorPalette, BadRecordsAreRefusedAndChangeNothing)
{
    const QByteArray good = ColorPalette().ToRecord();
    QByteArray dupRank = good;
    // A fresh palette has rank 54 at slot 45 and 46 at slot 53. Writing 46 over the former leaves
    // a record of the right length in which each byte is in range but the ranks are not a
    // permutation.
    dupRank[216 + 45] = char(46); // two slots of rank 46, none of 54
    QByteArray fixedChanged = good;
    // The order byte of fixed cell 3 has to be 4, its index plus one.
    fixedChanged[216 + 3] = char(9);
    QByteArray outOfRange = good;
    outOfRange[216 + 53] = char(55);
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"one byte short", good.left(269)},
        {"one byte long", good + QByteArray(1, '\0')},
        {"colours only", good.left(216)},
        {"a rank twice", dupRank},
        {"a fixed entry's order changed", fixedChanged},
        {"a rank beyond 54", outOfRange},
    };
    ColorPalette p;
    // A custom colour makes p differ from a fresh palette, so a refused record that reset it, or
    // changed part of it, would show in the comparison with before.
    choose(p, RGB(7, 7, 7));
    const QByteArray before = p.ToRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(p.FromRecord(c.bytes));
        EXPECT_EQ(p.ToRecord(), before);
    }
    // After all the refusals the same object still accepts a valid record, and the colour stored
    // above is replaced with the rest.
    EXPECT_TRUE(p.FromRecord(good));
    EXPECT_EQ(p.ToRecord(), good);
}

TEST(ColorPalette, AShortArchiveRaisesAndLeavesThePalette)
{
    SharedPaletteReset reset;
    // Moves the shared palette away from its starting values, so that falling back to them after
    // the failed load would be noticed.
    choose(ColorPalette::Shared(), RGB(9, 8, 7));
    const QByteArray before = ColorPalette::Shared().ToRecord();
    // A full record has 270 bytes, so these stop before the first colour, among the colours and
    // one byte before the end.
    for (const int size : {0, 100, 269}) {
        SCOPED_TRACE(size);
        CMemFile file(before.left(size));
        CArchive ar(&file, CArchive::load);
        CColorBtn btn;
        // The exception has to come before the shared palette is changed: even with 269 bytes
        // read, no part of them may show in it.
        EXPECT_THROW(btn.Serialize(ar), CArchiveException);
        EXPECT_EQ(ColorPalette::Shared().ToRecord(), before);
    }
}

TEST(PopupPlacement, BelowAboveAndShiftedLeft)
{
    const CSize screen(1024, 768);
    const CSize popup(125, 115);
    struct Case {
        const char* what;
        CRect owner;
        CPoint topLeft;
    };
    // The popup must end at least 20 pixels above the bottom: 633 + 115 is 748, which is 768 - 20
    // and fits, while 634 + 115 is one too many and puts it above the button. On the right it may
    // touch the edge: 899 + 125 is exactly 1024, while 950 + 125 is 1075, so the left side moves
    // back to 899. The two rules work independently, as the corner case shows.
    const Case cases[] = {
        {"room below", CRect(100, 100, 160, 122), CPoint(100, 122)},
        {"ends exactly 20 above the bottom", CRect(100, 611, 160, 633), CPoint(100, 633)},
        {"one pixel lower: above the button", CRect(100, 612, 160, 634), CPoint(100, 612 - 115)},
        {"near the right edge", CRect(950, 100, 1010, 122), CPoint(1024 - 125, 122)},
        {"exactly at the right edge", CRect(899, 100, 959, 122), CPoint(899, 122)},
        {"bottom right corner", CRect(980, 740, 1020, 760), CPoint(1024 - 125, 740 - 115)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CRect rc = PlacePopupBelow(popup, c.owner, screen);
        EXPECT_EQ(rc.TopLeft(), c.topLeft);
        // Placement moves the popup but never trims it to fit.
        EXPECT_EQ(rc.Size(), popup);
    }
}

namespace {

// The face a DrawItem call paints on a memory bitmap.
QImage drawn(CButton& btn, const CSize& size, UINT state)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    CBrush magenta(RGB(255, 0, 255));
    const CRect all(0, 0, size.cx, size.cy);
    // Magenta marks what the button leaves unpainted; the face test searches the whole picture for
    // it.
    dc.FillRect(&all, &magenta);
    DRAWITEMSTRUCT dis {};
    dis.CtlType = ODT_BUTTON;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = all;
    // The structure stands in for the message a parent would pass on, so the face can be drawn
    // without creating a window for the button.
    btn.DrawItem(&dis);
    dc.SelectObject(old);
    return bmp.GetImage()->convertToFormat(QImage::Format_RGB32);
}

QRgb px(const QImage& img, int x, int y)
{
    return img.pixel(x, y) | 0xFF000000u;
}

// kFace is the button face colour the pictures are drawn with, 240 in each channel. The
// expectations on unpainted swatch areas and edge ends rest on it.
constexpr QRgb kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kGrey = 0xFF808080u, kRed = 0xFFFF0000u,
               kFace = 0xFFF0F0F0u;

} // namespace

TEST(CColorBtnFace, EdgesArrowAndSwatchInEachState)
{
    CColorBtn btn;
    btn.SetColor(RGB(0, 0, 255));
    const CSize size(60, 22);
    // R and B are the width and height, one past the last pixel, so R - 1 is the right column and
    // B - 1 the bottom row.
    const int R = 60, B = 22, m = B / 2;
    struct Case {
        const char* name;
        UINT state;
        COLORREF colour;
        BOOL noColourDisplay;
    };
    // The last two cases use the same colour value and differ only in the flag: with it the button
    // draws a red slash over a white swatch, without it the value is shown as an ordinary colour.
    const Case cases[] = {
        {"colourbtn-normal", 0, RGB(0, 0, 255), FALSE},
        {"colourbtn-pressed", ODS_SELECTED, RGB(0, 0, 255), FALSE},
        {"colourbtn-focused", ODS_FOCUS, RGB(0, 0, 255), FALSE},
        {"colourbtn-disabled", ODS_DISABLED, RGB(0, 0, 255), FALSE},
        {"colourbtn-nocolour", 0, kNoColourValue, TRUE},
        {"colourbtn-nocolour-value-shown-raw", 0, kNoColourValue, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        btn.SetColor(c.colour);
        btn.m_bNoColorDisplay = c.noColourDisplay;
        const QImage img = drawn(btn, size, c.state);
        EXPECT_TRUE(velmet::test::golden::MatchesGolden(img.convertToFormat(QImage::Format_RGB32),
                                                        QStringLiteral("controls"), QString::fromLatin1(c.name)));
        // Nothing of the background is left.
        for (int y = 0; y < B; ++y)
            for (int x = 0; x < R; ++x)
                ASSERT_NE(px(img, x, y), 0xFFFF00FFu) << x << "," << y;
        const bool pressed = c.state & ODS_SELECTED;
        // A pressed button moves its contents one pixel right and down, while the edges stay in
        // place and swap their light and dark sides.
        const int d = pressed ? 1 : 0;
        if (!pressed) {
            EXPECT_EQ(px(img, 0, B - 1), kBlack);
            EXPECT_EQ(px(img, R - 1, 1), kBlack);
            EXPECT_EQ(px(img, R - 1, 0), kFace); // end pixel left out
            EXPECT_EQ(px(img, 1, B - 2), kGrey);
            EXPECT_EQ(px(img, R - 2, 5), kGrey);
            EXPECT_EQ(px(img, 5, 1), kWhite);
            EXPECT_EQ(px(img, 1, 5), kWhite);
        } else {
            EXPECT_EQ(px(img, 0, 5), kGrey);
            EXPECT_EQ(px(img, 5, 0), kGrey);
            EXPECT_EQ(px(img, R - 1, 5), kWhite);
            EXPECT_EQ(px(img, 5, B - 1), kWhite);
            EXPECT_EQ(px(img, 1, 5), kBlack);
            EXPECT_EQ(px(img, 5, 1), kBlack);
        }
        // Separator: white at R - 11, grey at R - 12 (shifted when pressed).
        EXPECT_EQ(px(img, R - 11 + d, 8), kWhite);
        EXPECT_EQ(px(img, R - 12 + d, 8), kGrey);
        // Integer division keeps the arrow's middle row at 11 in both states, 22 / 2 and 23 / 2,
        // so for this height the pressed arrow moves sideways only.
        const int mm = (B + d) / 2;
        (void)m;
        if (c.state & ODS_DISABLED) {
            // A disabled arrow is grey with a white edge down its right side. The white points
            // checked step one column left for each row down: x 55, 54 and 53 at rows 10, 11 and
            // 12.
            EXPECT_EQ(px(img, R - 8, mm - 1), kGrey);
            EXPECT_EQ(px(img, R - 5, mm - 1), kWhite);
            EXPECT_EQ(px(img, R - 6, mm), kWhite);
            EXPECT_EQ(px(img, R - 7, mm + 1), kWhite);
            // No swatch: the face shows where it would be.
            EXPECT_EQ(px(img, 20, 11), kFace);
        } else {
            EXPECT_EQ(px(img, R - 9 + d, mm - 1), kBlack);
            EXPECT_EQ(px(img, R - 6 + d, mm - 1), kBlack);
            EXPECT_EQ(px(img, R - 7 + d, mm + 1), kBlack);
            // Both no-colour cases expect a white swatch, the one because white lies under the
            // slash, the other because the value itself shows as white.
            const QRgb swatch = c.colour == kNoColourValue && c.noColourDisplay ? kWhite
                                : c.colour == kNoColourValue               ? 0xFFFFFFFFu
                                                                           : 0xFF0000FFu;
            // Top left corner of the swatch, (5, 4) when the button is up.
            EXPECT_EQ(px(img, 5 + d, 4 + d), swatch);
            // A null-pen rectangle leaves out its right column and bottom row.
            EXPECT_EQ(px(img, R - 17 + d, B - 5 + d), swatch);
            // The last swatch pixel is at (43, 17) when the button is up. Column 44 and row 18
            // must show the face again, which pins the size down to the pixel.
            EXPECT_EQ(px(img, R - 16 + d, B - 5 + d), kFace);
            EXPECT_EQ(px(img, R - 17 + d, B - 4 + d), kFace);
        }
        // (5, 17) is the swatch's bottom left corner, where the slash ends. No shift is added
        // because both no-colour cases are drawn unpressed.
        if (c.colour == kNoColourValue && c.noColourDisplay)
            EXPECT_EQ(px(img, 5, B - 5), kRed);
    }
}

namespace {

// A parent window holding one colour button.
struct ColourScene {
    // Declared before btn, so that the button is destroyed first, while its parent still exists.
    ctrltest::CtrlParent parent;
    CColorBtn btn;
    static constexpr UINT kId = 1234;

    // By default the parent is 400 by 300 and the button 60 by 22 near its top left corner, which
    // leaves room for the popup to open below it.
    explicit ColourScene(const CRect& parentRect = CRect(40, 40, 440, 340), const CRect& btnRect = CRect(20, 20, 80, 42))
    {
        StringResources::Install();
        parent.CreateParent(parentRect);
        btn.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, btnRect, &parent, kId);
        win::settle();
    }
    // Picks the button's two messages out of the parent's log. The log keeps growing until a test
    // clears it, so a test that opens the popup several times has to clear it in between to count
    // per opening.
    std::vector<wndtest::Logged> sent() const { return parent.only({WM_COLORBTN_CHOSEN, WM_COLORBTN_NONE}); }
};

// Client point of the popup at the middle of its control nID.
QPoint cellPoint(CDialog& popup, UINT nID)
{
    CWnd* item = popup.GetDlgItem(int(nID));
    // A missing control gives a point far outside the popup. A click there chooses no cell, so the
    // test fails on its expectations instead of on a null pointer.
    if (!item)
        return QPoint(-1000, -1000);
    CRect rc;
    // The rectangle comes in screen coordinates, while the mouse helpers take points in the
    // popup's client area.
    item->GetWindowRect(&rc);
    popup.ScreenToClient(&rc);
    return QPoint(rc.CenterPoint().x, rc.CenterPoint().y);
}

// Clicks the colour button; while its popup runs, script acts on it. A popup the script
// leaves open is cancelled a little later. Returns whether the popup ran.
bool openAnd(ColourScene& s, const std::function<void(CColorBtnDlg&)>& script)
{
    bool ran = false;
    // The 50 ms timer below may fire after this function has returned. The flag is held by shared
    // pointer so that it outlives the call, and it is tested before s, which may be gone by then.
    auto running = std::make_shared<bool>(true);
    // Queued before the click, because BM_CLICK doesn't return until the popup has closed. The
    // timer fires inside the popup's own message loop, while the popup is open.
    QTimer::singleShot(0, [&s, &ran, &script, running] {
        CColorBtnDlg& popup = s.btn.GetPopup();
        // If no popup is open by now, ran stays false and the caller's ASSERT_TRUE reports it.
        if (!popup.m_hWnd)
            return;
        ran = true;
        script(popup);
        // Keeps a test from hanging when the script doesn't end the popup. If the script did end
        // it, either the flag or the window check makes this do nothing.
        QTimer::singleShot(50, [&s, running] {
            if (*running && s.btn.GetPopup().m_hWnd)
                s.btn.GetPopup().EndPopup(IDCANCEL);
        });
    });
    s.btn.SendMessage(BM_CLICK);
    *running = false;
    return ran;
}

// Both events go to the popup itself, even for a point over one of its cells, since the popup
// holds the mouse capture while it is open.
void clickAt(CDialog& popup, QPoint pt)
{
    win::press(&popup, pt);
    win::release(&popup, pt);
}

} // namespace

TEST(CColorBtnPopup, ChoosingAFixedColourTellsTheParent)
{
    SharedPaletteReset reset;
    ColourScene s;
    CRect rcBtn;
    // Taken before the popup opens, in screen coordinates like the popup's own rectangle, so that
    // the two can be compared directly.
    s.btn.GetWindowRect(&rcBtn);
    CRect rcPopup;
    bool captured = false;
    ASSERT_TRUE(openAnd(s, [&](CColorBtnDlg& popup) {
        popup.GetWindowRect(&rcPopup);
        // Read inside the script, because the click below ends the popup and gives the capture up.
        captured = CWnd::GetCapture() == &popup;
        win::settle();
        win::grabPng(&popup, QStringLiteral("controls"), QStringLiteral("colour-popup"));
        // A cell's control ID is IDC_COLOR_FIRST plus its palette index, so this is colour 30.
        clickAt(popup, cellPoint(popup, IDC_COLOR_FIRST + 30)); // (0,135,35)
    }));
    EXPECT_TRUE(captured);
    EXPECT_EQ(rcPopup.TopLeft(), CPoint(rcBtn.left, rcBtn.bottom));
    EXPECT_EQ(s.btn.GetColor(), RGB(0, 135, 35));
    const auto sent = s.sent();
    ASSERT_EQ(sent.size(), 1u);
    // The number is written out so that a changed message constant is noticed: 0x402 is WM_USER +
    // 2, and the no-colour message is one higher.
    EXPECT_EQ(sent[0].message, 0x402u);
    EXPECT_EQ(sent[0].wParam, WPARAM(ColourScene::kId));
    EXPECT_EQ(sent[0].lParam, LPARAM(RGB(0, 135, 35)));
    // A fixed colour takes no slot, so the custom ranks are those of a fresh palette.
    EXPECT_EQ(ranks(ColorPalette::Shared()), (std::vector<int>{54, 53, 52, 51, 50, 49, 48, 47, 46}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST(CColorBtnPopup, TheNoColourCellSends0x403AndKeepsTheColour)
{
    SharedPaletteReset reset;
    ColourScene s;
    // A colour other than the starting one, so that keeping it can be told from resetting it.
    s.btn.SetColor(RGB(1, 2, 3));
    ASSERT_TRUE(openAnd(s, [&](CColorBtnDlg& popup) { clickAt(popup, cellPoint(popup, IDC_COLOR_NONE)); }));
    EXPECT_EQ(s.btn.GetColor(), RGB(1, 2, 3));
    const auto sent = s.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, 0x403u);
    EXPECT_EQ(sent[0].wParam, WPARAM(ColourScene::kId));
    EXPECT_EQ(sent[0].lParam, 0);
}

TEST(CColorBtnPopup, ChoosingCustomSlot50MakesItTheNewest)
{
    SharedPaletteReset reset;
    ColourScene s;
    ASSERT_TRUE(openAnd(s, [&](CColorBtnDlg& popup) { clickAt(popup, cellPoint(popup, IDC_COLOR_FIRST + 50)); }));
    // The same ranks as marking slot 50 directly on a palette: a click on a custom cell goes
    // through the same ageing.
    EXPECT_EQ(ranks(ColorPalette::Shared()), (std::vector<int>{54, 53, 52, 51, 50, 46, 49, 48, 47}));
    ASSERT_EQ(s.sent().size(), 1u);
    EXPECT_EQ(s.sent()[0].message, 0x402u);
}

TEST(CColorBtnPopup, ClicksOutsideCancel)
{
    SharedPaletteReset reset;
    ColourScene s;
    s.btn.SetColor(RGB(5, 6, 7));
    const QByteArray before = ColorPalette::Shared().ToRecord();
    struct Case {
        const char* what;
        Qt::MouseButton button;
    };
    for (const Case& c : {Case {"left press outside", Qt::LeftButton}, Case {"right press outside", Qt::RightButton}}) {
        SCOPED_TRACE(c.what);
        // Starts as the value that fails, so the expectation holds only if the script ran and saw
        // the capture gone.
        bool open = true;
        ASSERT_TRUE(openAnd(s, [&](CColorBtnDlg& popup) {
            // The point is above and to the left of the popup's client area. It reaches the popup
            // because of the capture.
            win::press(&popup, QPoint(-30, -30), c.button);
            // Ending the popup gives the capture up at once.
            open = CWnd::GetCapture() == &popup;
        }));
        EXPECT_FALSE(open);
        EXPECT_EQ(s.btn.GetColor(), RGB(5, 6, 7));
        EXPECT_TRUE(s.sent().empty());
        EXPECT_EQ(ColorPalette::Shared().ToRecord(), before);
    }
    // A right press inside keeps the popup open.
    bool open = false;
    ASSERT_TRUE(openAnd(s, [&](CColorBtnDlg& popup) {
        // The script leaves the popup open here, and the timer in openAnd() then cancels it.
        win::press(&popup, QPoint(3, 3), Qt::RightButton);
        open = CWnd::GetCapture() == &popup;
    }));
    EXPECT_TRUE(open);
}

namespace {

// Accepts the next colour dialog with clr (or cancels it when clr is invalid).
void answerColourDialog(QColor clr)
{
    // Has to be called before the click that opens the dialog: the dialog runs its own event loop
    // inside that click, and this timer fires there. It looks once, and does nothing if no colour
    // dialog is visible.
    QTimer::singleShot(0, [clr] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<QColorDialog*>(w);
            if (!dlg || !dlg->isVisible())
                continue;
            // An invalid colour, as QColor() makes it, stands for the user pressing Cancel.
            if (clr.isValid()) {
                dlg->setCurrentColor(clr);
                dlg->accept();
            } else {
                dlg->reject();
            }
            return;
        }
    });
}

} // namespace

TEST(CColorBtnPopup, OtherFindsAColourAlreadyPresentOrTakesTheOldestSlot)
{
    SharedPaletteReset reset;
    ColourScene s;
    struct Case {
        const char* what;
        QColor picked;
        int index;
        COLORREF colour;
    };
    // The cases share one palette and depend on their order. The fixed colour takes no slot, the
    // two new ones take 45 and 46, and the last finds its colour in 45 instead of using 47.
    const Case cases[] = {
        {"a fixed colour", QColor(0, 120, 160), 41, RGB(0, 120, 160)},
        {"a new colour", QColor(11, 22, 33), 45, RGB(11, 22, 33)},
        {"another new colour", QColor(44, 55, 66), 46, RGB(44, 55, 66)},
        {"the first new colour again", QColor(11, 22, 33), 45, RGB(11, 22, 33)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that exactly one message can be expected from each opening.
        s.parent.log.clear();
        ASSERT_TRUE(openAnd(s, [&](CColorBtnDlg& popup) {
            answerColourDialog(c.picked);
            clickAt(popup, cellPoint(popup, IDC_COLOR_OTHER));
        }));
        // The popup object belongs to the button and outlives its window, so the chosen index can
        // be read after it has closed.
        EXPECT_EQ(s.btn.GetPopup().m_nChosen, c.index);
        EXPECT_EQ(s.btn.GetColor(), c.colour);
        ASSERT_EQ(s.sent().size(), 1u);
        EXPECT_EQ(s.sent()[0].lParam, LPARAM(c.colour));
    }
    // The last choice found slot 45 again: it is the newest, slot 46 the next newest.
    EXPECT_EQ(ColorPalette::Shared().Rank(45), 46);
    EXPECT_EQ(ColorPalette::Shared().Rank(46), 47);
    EXPECT_EQ(ColorPalette::Shared().Color(47), RGB(255, 255, 255));
}

TEST(CColorBtnPopup, CancellingOtherReturnsToThePopup)
{
    SharedPaletteReset reset;
    ColourScene s;
    bool openAfter = false;
    bool capturedAfter = false;
    ASSERT_TRUE(openAnd(s, [&](CColorBtnDlg& popup) {
        answerColourDialog(QColor());
        clickAt(popup, cellPoint(popup, IDC_COLOR_OTHER));
        // Cancelling the colour dialog must not end the popup under it, and the popup needs the
        // capture back or it would miss the next click outside its window.
        openAfter = popup.m_hWnd != HWND();
        capturedAfter = CWnd::GetCapture() == &popup;
        // Proves that the popup still works after the cancelled dialog: cell 0 is red, the colour
        // expected at the end.
        clickAt(popup, cellPoint(popup, IDC_COLOR_FIRST));
    }));
    EXPECT_TRUE(openAfter);
    EXPECT_TRUE(capturedAfter);
    EXPECT_EQ(s.btn.GetColor(), RGB(255, 0, 0));
}

TEST(CColorBtnPopup, EyedropperTogglesAndPicksOutsideTheOwner)
{
    SharedPaletteReset reset;
    ColourScene s;
    // Each flag starts as the opposite of what is expected, so that a script that didn't run can't
    // pass.
    bool pickingAfterFirst = false, pickingAfterSecond = true;
    ASSERT_TRUE(openAnd(s, [&](CColorBtnDlg& popup) {
        clickAt(popup, cellPoint(popup, IDC_COLOR_EYEDROPPER));
        pickingAfterFirst = popup.m_bPicking;
        EXPECT_TRUE(popup.m_btnEyedropper.GetState() & BST_PUSHED);
        win::grabPng(&popup, QStringLiteral("controls"), QStringLiteral("colour-popup-picking"));
        clickAt(popup, cellPoint(popup, IDC_COLOR_EYEDROPPER));
        // The second click on the eyedropper switches picking off without closing the popup; the
        // timer in openAnd() cancels it afterwards.
        pickingAfterSecond = popup.m_bPicking;
        EXPECT_FALSE(popup.m_btnEyedropper.GetState() & BST_PUSHED);
    }));
    EXPECT_TRUE(pickingAfterFirst);
    EXPECT_FALSE(pickingAfterSecond);
    // Picking switched off again at the next opening, and the eyedropper works there too.
    ASSERT_TRUE(openAnd(s, [&](CColorBtnDlg& popup) {
        // The same popup object is used for each opening, so m_bPicking has to be cleared when it
        // opens.
        EXPECT_FALSE(popup.m_bPicking);
        clickAt(popup, cellPoint(popup, IDC_COLOR_EYEDROPPER));
        EXPECT_TRUE(popup.m_bPicking);
    }));
}

TEST(CColorBtnPopup, NearTheScreenEdgesItOpensAboveAndShiftedLeft)
{
    SharedPaletteReset reset;
    const CSize screen = PopupScreenSize();
    // The parent in the bottom right corner of the screen, the button at its bottom right.
    ColourScene s(CRect(screen.cx - 100, screen.cy - 50, screen.cx, screen.cy), CRect(30, 20, 90, 42));
    CRect rcBtn, rcPopup;
    s.btn.GetWindowRect(&rcBtn);
    ASSERT_TRUE(openAnd(s, [&](CColorBtnDlg& popup) { popup.GetWindowRect(&rcPopup); }));
    // Placed above, the popup's bottom edge meets the button's top; shifted left, its right side
    // ends at the screen's edge.
    EXPECT_EQ(rcPopup.bottom, rcBtn.top);
    EXPECT_EQ(rcPopup.right, screen.cx);
}

namespace {

// A popup whose screen reads one known colour.
class FixedScreenPopup : public CColorBtnDlg {
public:
    using CColorBtnDlg::CColorBtnDlg;
    COLORREF screenColour = RGB(12, 34, 56);
    int reads = 0;

protected:
    // Replaces the read of the screen, so that the picked colour doesn't depend on what is being
    // displayed, and counts the calls.
    COLORREF GetScreenPixel(const CPoint&) override
    {
        ++reads;
        return screenColour;
    }
};

} // namespace

TEST(CColorBtnPopup, EyedropperPicksOnlyOutsideTheOwnerWindow)
{
    SharedPaletteReset reset;
    ColourScene s;
    CRect rcParent;
    s.parent.GetWindowRect(&rcParent);
    const CSize screen = PopupScreenSize();
    struct Case {
        const char* what;
        bool picking;
        CPoint at; // screen point of the left press
        INT_PTR result;
        int index;
    };
    // The owner here means the button's parent window and not the button: the second point lies 5
    // pixels inside the parent's far corner, well away from the button. An index of 7 is what
    // m_nChosen holds when the popup ends without a choice.
    const Case cases[] = {
        {"picking, outside the owner", true, CPoint(screen.cx - 5, screen.cy - 5), IDOK, 45},
        {"picking, inside the owner", true, CPoint(rcParent.right - 5, rcParent.bottom - 5), IDCANCEL, 7},
        {"not picking, outside the owner", false, CPoint(screen.cx - 5, screen.cy - 5), IDCANCEL, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedScreenPopup popup(&s.btn);
        // This popup is run by DoModal() directly and not by the button's click, so the test sets
        // the capture flag itself.
        popup.m_bCapture = TRUE;
        // Queued ahead of DoModal(), which blocks until the popup ends. The captured references
        // stay valid because the timer fires within that call.
        QTimer::singleShot(0, [&] {
            if (c.picking)
                clickAt(popup, cellPoint(popup, IDC_COLOR_EYEDROPPER));
            // Copied because ScreenToClient() changes the point in place and the case is const.
            CPoint local = c.at;
            popup.ScreenToClient(&local);
            win::press(&popup, QPoint(local.x, local.y));
        });
        EXPECT_EQ(popup.DoModal(), c.result);
        EXPECT_EQ(popup.m_nChosen, c.index);
        // The screen is read once for a pick and not at all for a press that cancels.
        EXPECT_EQ(popup.reads, c.result == IDOK ? 1 : 0);
        // A pick switches picking off; a cancel leaves it for the next opening to clear.
        EXPECT_EQ(popup.m_bPicking, c.result == IDOK ? FALSE : BOOL(c.picking));
        if (c.result == IDOK)
            EXPECT_EQ(ColorPalette::Shared().Color(45), RGB(12, 34, 56));
    }
}

TEST(CColorBtnPopup, CellsShowThePaletteAndTheNoColourSlash)
{
    SharedPaletteReset reset;
    // Done before the popup opens, so that its cells are drawn with a custom colour in slot 45.
    choose(ColorPalette::Shared(), RGB(1, 200, 3)); // into slot 45
    ColourScene s;
    QImage img;
    QPoint red, none, custom, other;
    CRect noneRect;
    // Picture and cell positions are collected while the popup's controls exist; the checks follow
    // after it has closed.
    ASSERT_TRUE(openAnd(s, [&](CColorBtnDlg& popup) {
        win::settle();
        img = popup.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        red = cellPoint(popup, IDC_COLOR_FIRST);
        none = cellPoint(popup, IDC_COLOR_NONE);
        custom = cellPoint(popup, IDC_COLOR_FIRST + 45);
        other = cellPoint(popup, IDC_COLOR_OTHER);
        popup.GetDlgItem(IDC_COLOR_NONE)->GetWindowRect(&noneRect);
        popup.ScreenToClient(&noneRect);
    }));
    ASSERT_FALSE(img.isNull());
    // The whole popup: the 54 cells, "其他..." and the eyedropper button's up picture (372).
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(img, QStringLiteral("controls"), QStringLiteral("colour-popup-custom")));
    EXPECT_EQ(px(img, red.x(), red.y()), kRed);
    // RGB(1, 200, 3) as a QRgb: 200 is 0xC8.
    EXPECT_EQ(px(img, custom.x(), custom.y()), 0xFF01C803u);
    // The no-colour cell: white, crossed by a red line from its top right to its bottom left.
    int redInNone = 0, whiteInNone = 0;
    for (int y = noneRect.top; y < noneRect.bottom; ++y)
        for (int x = noneRect.left; x < noneRect.right; ++x) {
            redInNone += px(img, x, y) == kRed ? 1 : 0;
            whiteInNone += px(img, x, y) == kWhite ? 1 : 0;
        }
    EXPECT_GT(redInNone, 3);
    // The slash is a thin line, so white must outweigh red; a cell filled with red would fail.
    EXPECT_GT(whiteInNone, redInNone);
    // The top left corner lies off the slash, which runs between the other two corners.
    EXPECT_EQ(px(img, noneRect.left + 1, noneRect.top + 1), kWhite);
    // "其他...": the face with dark text.
    int dark = 0;
    // Samples 25 by 13 pixels around the button's centre, where its text is.
    for (int dx = -12; dx <= 12; ++dx)
        for (int dy = -6; dy <= 6; ++dy)
            dark += qGray(px(img, other.x() + dx, other.y() + dy)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 5);
}

// The eyedropper button's two pictures: 372 up (raised edges), 371 down (sunken edges, the
// dropper one pixel lower and to the right).
TEST(EyedropperPicture, UpAndDownPicturesMatchTheirGoldens)
{
    const QImage up = EyedropperPicture(false);
    const QImage down = EyedropperPicture(true);
    ASSERT_EQ(up.size(), QSize(26, 23));
    ASSERT_EQ(down.size(), QSize(26, 23));
    // The corner pixel tells the two edges apart: white for the raised one, black for the sunken
    // one.
    EXPECT_EQ(px(up, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(px(down, 0, 0), 0xFF000000u);
    EXPECT_NE(up, down);
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(up.convertToFormat(QImage::Format_RGB32), QStringLiteral("controls"),
                                                    QStringLiteral("bitmap-372-eyedropper-up")));
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(down.convertToFormat(QImage::Format_RGB32), QStringLiteral("controls"),
                                                    QStringLiteral("bitmap-371-eyedropper-down")));
}
