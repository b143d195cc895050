// The owner-drawn lists, combo and statics of the control kit: the radio-group record, the
// pattern cell painter, the picker lists' item frames, the group box's etched frame, the icon
// static, the skinned drop-down list and the list with picture previews. Every control is
// grabbed in its states to build/test-output/controls/ and kept by golden pictures under
// tests/fixtures/controls/golden.
#include "framework/CtrlTestSupport.h"

#include "settings/ProgramFolders.h"
#include "controls/CArrowListBox.h"
#include "controls/CBitComboBox.h"
#include "controls/CDtpIcon.h"
#include "controls/CGroupBox.h"
#include "pictures/COVLstBox.h"
#include "controls/CPatternListBox.h"
#include "controls/CRadioGroup.h"
#include "controls/DrawPickerItem.h"
#include "controls/PaintPatternRect.h"
#include "controls/FillPatterns.h"
#include "framework/archive/CArchive.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorImage.h"
#include "framework/dc/CDC.h"
#include "framework/file/CMemFile.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "pictures/CDrawImage.h"
#include "resources/BitmapTable.h"
#include "resources/ProgramBitmaps.h"
#include "resources/FillPatternBitmaps.h"
#include "resources/StringResources.h"
#include "resources/TemplateBrowserBitmaps.h"
#include "support/GmTool.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace win = velmet::test::win;
using velmet::test::golden::MatchesGolden;

namespace {

// The golden pictures' area, passed to every MatchesGolden call here.
const QString kArea = QStringLiteral("controls");

// A COLORREF holds red in its lowest byte and a QRgb holds blue there, so the parts are taken out
// and put together again. RGB(255, 180, 85) is 0x0055B4FF and becomes 0xFFFFB455.
QRgb rgbOf(COLORREF cr) { return qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)); }
// Sets the alpha byte to 255 so that the result can be compared with qRgb values. The point must
// lie inside the image.
QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

// Grabs the whole widget, border included; the conversion drops the alpha channel so that
// comparisons see colours alone.
QImage shown(CWnd* pWnd)
{
    win::settle();
    return pWnd->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A list's client area (inside its border), where item rectangles are measured.
QImage shownClient(CWnd* pWnd)
{
    win::settle();
    return win::clientOf(pWnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Writes a one-colour GIF file through GraphicsMagick's tool.
bool writeGif(const QString& path, int cx, int cy, QRgb colour)
{
    // Qt reads GIF files but does not write them, so the picture is saved as PNG first and
    // converted from there.
    QImage image(cx, cy, QImage::Format_RGB32);
    image.fill(colour);
    const QString png = path + QStringLiteral(".png");
    if (!image.save(png))
        return false;
    velmet::test::runGm({QStringLiteral("convert"), png, path});
    // Leaves just the GIF in the folder that the preview search will look through.
    QFile::remove(png);
    // Reading the result back and comparing its size shows whether the conversion worked.
    return QImage(path).size() == QSize(cx, cy);
}

// ---- the pictures the controls load by resource id -------------------------------------------------

enum : UINT {
    // The ids run on from 9001 to 9010. They exist only for testBitmap, which returns a null image
    // for any other id.
    kFaceLeft = 9001, kFaceRight, kFaceMiddle,
    kFrameLeft, kFrameRight, kFrameTop, kFrameBottom,
    kLinePlain, kLineDashed, kLineArrow,
};

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A 96 by 16 line picture: black on white, dashed or with an arrow head at the right.
QImage linePicture(bool dashed, bool arrow)
{
    // The line runs at half the height, row 8 of 16. With an arrow head it stops at 84 instead of
    // 92, inside the head that spans 82 to 92, so its blunt end does not show past the tip.
    QImage image = filled(96, 16, qRgb(255, 255, 255));
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 2, dashed ? Qt::DashLine : Qt::SolidLine));
    p.drawLine(4, 8, arrow ? 84 : 92, 8);
    if (arrow) {
        p.setBrush(Qt::black);
        const QPoint head[] = {{92, 8}, {82, 3}, {82, 13}};
        p.drawPolygon(head, 3);
    }
    return image;
}

// Stands in for the program's bitmap lookup. Each cap and frame piece has a colour of its own, so
// a single pixel tells which piece was drawn there. The widths matter too: the tests count on a
// left cap of 6 pixels and a right cap of 20.
QImage testBitmap(UINT id)
{
    switch (id) {
    case kFaceLeft: return filled(6, 24, qRgb(200, 120, 40));
    case kFaceRight: {
        QImage image = filled(20, 24, qRgb(240, 170, 80));
        QPainter p(&image);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        const QPoint tri[] = {{5, 9}, {15, 9}, {10, 15}};
        p.drawPolygon(tri, 3);
        return image;
    }
    // One pixel wide, since the control spreads it between the caps. Each row has its own colour,
    // which shows that rows are not shifted or mixed: row 1 is (255, 218, 157). At the last row,
    // 23, the values are still positive, 174 and 91.
    case kFaceMiddle: {
        QImage image(1, 24, QImage::Format_RGB32);
        for (int y = 0; y < 24; ++y)
            image.setPixel(0, y, qRgb(255, 220 - y * 2, 160 - y * 3));
        return image;
    }
    case kFrameLeft: return filled(3, 8, qRgb(0, 128, 0));
    case kFrameRight: return filled(3, 8, qRgb(0, 0, 200));
    case kFrameTop: return filled(8, 3, qRgb(200, 0, 0));
    case kFrameBottom: return filled(8, 4, qRgb(128, 0, 128));
    case kLinePlain: return linePicture(false, false);
    case kLineDashed: return linePicture(true, false);
    case kLineArrow: return linePicture(false, true);
    default: return QImage();
    }
}

// The test pictures installed as the program's bitmaps while a test runs.
class KitLists : public ::testing::Test {
protected:
    // Replaces the program's bitmap lookup with testBitmap; TearDown removes whichever lookup is
    // installed by then, so nothing carries over to the next test.
    void SetUp() override
    {
        StringResources::Install();
        BitmapResources::Install(&testBitmap);
    }
    void TearDown() override { BitmapResources::Install(nullptr); }
};

// A parent with a striped background, so that what a control leaves unpainted shows.
class StripedParent : public ctrltest::CtrlParent {
public:
    // Paints bands 4 pixels high in two shades, starting with the lighter one: rows 0 to 3 are
    // (236, 242, 250) and rows 4 to 7 are (214, 226, 240). No control here is given these colours,
    // so finding one means the control left that pixel alone.
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        for (int y = rc.top; y < rc.bottom; y += 4)
            dc.FillSolidRect(rc.left, y, rc.Width(), 4, (y / 4) % 2 ? RGB(214, 226, 240) : RGB(236, 242, 250));
    }
};

constexpr QRgb kStripeA = qRgb(214, 226, 240);
constexpr QRgb kStripeB = qRgb(236, 242, 250);
// Accepts either shade, so a check need not work out which band lies under a control.
bool isStripe(QRgb p) { return (p | 0xFF000000u) == kStripeA || (p | 0xFF000000u) == kStripeB; }

} // namespace

// ---- the radio group ----------------------------------------------------------------------------------

TEST(RadioGroup, RangeAndCurrentFollowTheirRules)
{
    // Each row uses a fresh group, whose three fields start at -1. That is why a refused range
    // shows -1 throughout, and why a current id outside an accepted range leaves -1 while the
    // range itself is taken. Both ends of the range belong to it.
    struct Case {
        const char* what;
        int first, last, current;   // SetRange's arguments
        int setCurrent;             // then SetCurrent (0: not called)
        int wantFirst, wantLast, wantCurrent;
    };
    const Case cases[] = {
        {"a range below itself changes nothing", 5, 3, 4, 0, -1, -1, -1},
        {"a current id outside the range keeps the old one", 1, 4, 9, 0, 1, 4, -1},
        {"a current id inside the range is taken", 10, 14, 12, 0, 10, 14, 12},
        {"a one-id range", 7, 7, 7, 0, 7, 7, 7},
        {"SetCurrent inside the range", 10, 14, 12, 14, 10, 14, 14},
        {"SetCurrent below the range is ignored", 10, 14, 12, 9, 10, 14, 12},
        {"SetCurrent above the range is ignored", 10, 14, 12, 15, 10, 14, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRadioGroup group;
        group.SetRange(c.first, c.last, c.current);
        if (c.setCurrent)
            group.SetCurrent(c.setCurrent);
        EXPECT_EQ(group.m_nFirst, c.wantFirst);
        EXPECT_EQ(group.m_nLast, c.wantLast);
        EXPECT_EQ(group.m_nCurrent, c.wantCurrent);
    }

    // A range set earlier stays when a reversed one is refused.
    CRadioGroup group;
    // Refusing 5 to 3 must leave the current id 16867 as well as both ends, so the reversed range
    // is rejected before anything is stored.
    group.SetRange(16866, 16870, 16867);
    group.SetRange(5, 3, 4);
    EXPECT_EQ(group.m_nFirst, 16866);
    EXPECT_EQ(group.m_nLast, 16870);
    EXPECT_EQ(group.m_nCurrent, 16867);
}

TEST(RadioGroup, RecordRoundTripsThroughAnArchiveByName)
{
    CRadioGroup group;
    // Values other than the defaults, so that the -1 checks after reading prove that none of them
    // went into the record.
    group.SetRange(16866, 16870, 16868);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        // The cast picks the operator that writes an object through its base pointer, together
        // with its class information.
        ar << static_cast<const CObject*>(&group);
        // Closing flushes the archive's buffer, so the file holds the whole record before its
        // bytes are compared.
        ar.Close();
    }
    // The new-class tag, schema 0, the class name, and nothing of the object's own.
    QByteArray want;
    want.append(char(0xFF)).append(char(0xFF)).append(char(0)).append(char(0));
    // The length is a little-endian word, 11 for the letters of CRadioGroup. With the tag and the
    // schema before it the record has 17 bytes. The zero bytes are appended as single characters,
    // since a C string would end at the first of them.
    want.append(char(11)).append(char(0)).append("CRadioGroup");
    EXPECT_EQ(file.GetBytes(), want);

    CMemFile in(file.GetBytes());
    CArchive ar(&in, CArchive::load);
    CObject* pRead = nullptr;
    // The archive finds the class by the stored name and creates the object, which then belongs to
    // the caller; the unique_ptr takes it over before any assertion can leave the test.
    ar >> pRead;
    std::unique_ptr<CObject> owned(pRead);
    ASSERT_NE(pRead, nullptr);
    ASSERT_TRUE(pRead->IsKindOf(RUNTIME_CLASS(CRadioGroup)));
    // The record carries no fields: the reader's object starts as a new one.
    const auto* pGroup = static_cast<CRadioGroup*>(pRead);
    EXPECT_EQ(pGroup->m_nFirst, -1);
    EXPECT_EQ(pGroup->m_nLast, -1);
    EXPECT_EQ(pGroup->m_nCurrent, -1);

    // Creation through the runtime class is what reading depends on; this object also belongs to
    // the caller.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CRadioGroup)->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CRadioGroup)));
}

// ---- the pattern cell ---------------------------------------------------------------------------------

TEST(PaintPatternRect, PaintsTheTableEntryAndFramesIt)
{
    QImage image(40, 30, QImage::Format_RGB32);
    const CRect cell(4, 4, 36, 26);
    // 0, -1 and FILL_PATTERN_ENTRIES are not drawable patterns and must give a plain white cell
    // with its frame; 1 and 20 are drawn from the table.
    for (int nPattern : {0, -1, FILL_PATTERN_ENTRIES, 1, 20}) {
        SCOPED_TRACE(nPattern);
        image.fill(qRgb(0, 128, 128));
        CDC dc(&image);
        // Unusual colours are set beforehand, because the painter must give the DC back with the
        // text and background colours it had.
        dc.SetTextColor(RGB(1, 2, 3));
        dc.SetBkColor(RGB(4, 5, 6));
        PaintPatternRect(&dc, cell, RGB(255, 0, 0), RGB(255, 255, 0), nPattern);
        EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
        EXPECT_EQ(dc.GetBkColor(), RGB(4, 5, 6));

        // The frame, and nothing outside the rectangle.
        for (int x = cell.left; x < cell.right; ++x) {
            // Right and bottom are exclusive, as in any CRect: the frame of this cell covers
            // columns 4 to 35 and rows 4 to 25, so the last ones are at right - 1 and bottom - 1.
            ASSERT_EQ(at(image, x, cell.top), qRgb(0, 0, 0));
            ASSERT_EQ(at(image, x, cell.bottom - 1), qRgb(0, 0, 0));
        }
        for (int y = cell.top; y < cell.bottom; ++y) {
            ASSERT_EQ(at(image, cell.left, y), qRgb(0, 0, 0));
            ASSERT_EQ(at(image, cell.right - 1, y), qRgb(0, 0, 0));
        }
        EXPECT_EQ(at(image, cell.left - 1, cell.top - 1), qRgb(0, 128, 128));
        EXPECT_EQ(at(image, cell.right, cell.bottom), qRgb(0, 128, 128));

        // The table is read only for a number inside it, which keeps this check from indexing
        // outside the array for the three refused values.
        const BYTE* pRows = nPattern >= 1 && nPattern < FILL_PATTERN_ENTRIES
                                ? FillPatternBits(g_FillPatterns[nPattern].nParam)
                                : nullptr;
        for (int y = cell.top + 1; y < cell.bottom - 1; ++y)
            for (int x = cell.left + 1; x < cell.right - 1; ++x) {
                QRgb want = qRgb(255, 255, 255);
                // The highest bit is the leftmost pixel: a set bit gives the red foreground, a
                // clear one the yellow background. Pixel (5, 5) tests row 5 against 0x80 >> 5,
                // which is 0x04. Counting from the cell's corner at 4 would use row 1 and bit 0x40
                // instead, and neighbouring cells would no longer join up.
                if (pRows) // the pattern repeats every 8 pixels from the DC's origin
                    want = (pRows[y % 8] & (0x80 >> (x % 8))) ? qRgb(255, 0, 0) : qRgb(255, 255, 0);
                ASSERT_EQ(at(image, x, y), want) << "at " << x << "," << y;
            }
    }
}

// ---- the picker items ---------------------------------------------------------------------------------

TEST(PickerItem, FramesFollowTheItemActionAndState)
{
    // The action decides which parts are drawn, the state in which colour. ODA_DRAWENTIRE draws
    // the contents and both frames, ODA_SELECT the selection frame alone and ODA_FOCUS the focus
    // frame alone. A frame that is off is drawn in the window colour, which erases the earlier
    // one.
    struct Case {
        const char* what;
        UINT action, state;
        QRgb entry, selection, focus; // 0: left as it was
    };
    constexpr QRgb kOld = qRgb(0, 128, 128);
    const QRgb black = qRgb(0, 0, 0), window = rgbOf(kPickerWindowColor), grey = rgbOf(kPickerFocusColor);
    const QRgb entry = qRgb(10, 200, 10);
    const Case cases[] = {
        {"whole item, plain", ODA_DRAWENTIRE, 0, entry, window, window},
        {"whole item, selected and focused", ODA_DRAWENTIRE, ODS_SELECTED | ODS_FOCUS, entry, black, grey},
        {"selected", ODA_SELECT, ODS_SELECTED, kOld, black, kOld},
        {"deselected", ODA_SELECT, 0, kOld, window, kOld},
        {"focused", ODA_FOCUS, ODS_FOCUS, kOld, kOld, grey},
        {"focus lost", ODA_FOCUS, ODS_SELECTED, kOld, kOld, window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(kOld);
        CDC dc(&image);
        DRAWITEMSTRUCT dis;
        dis.itemAction = c.action;
        dis.itemState = c.state;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = CRect(0, 0, 60, 40);
        // The callback gets the item inset by 8 at the sides and 4 at top and bottom, so 60 by 40
        // becomes (8, 4, 52, 36), inside both frames. It must not paint when only the selection or
        // focus changes; the centre pixel then keeps the old colour.
        DrawPickerItem(&dis, [&](CDC* pDC, const CRect& rc) {
            EXPECT_EQ(rc, CRect(8, 4, 52, 36));
            pDC->FillSolidRect(&rc, RGB(10, 200, 10));
        });
        EXPECT_EQ(at(image, 30, 20), c.entry);
        // The selection frame 4 pixels in from the sides and 1 from top and bottom.
        EXPECT_EQ(at(image, 4, 20), c.selection);
        // Insets of 4 and 1 in a 60 by 40 item put the selection frame on columns 4 and 55 and
        // rows 1 and 38. The focus frame, at 6 and 2, lies on columns 6 and 53 and rows 2 and 37.
        EXPECT_EQ(at(image, 55, 20), c.selection);
        EXPECT_EQ(at(image, 30, 1), c.selection);
        EXPECT_EQ(at(image, 30, 38), c.selection);
        // The focus frame 6 and 2 pixels in.
        EXPECT_EQ(at(image, 6, 20), c.focus);
        EXPECT_EQ(at(image, 53, 20), c.focus);
        EXPECT_EQ(at(image, 30, 2), c.focus);
        EXPECT_EQ(at(image, 30, 37), c.focus);
        // The item's edge is never touched.
        EXPECT_EQ(at(image, 0, 0), kOld);
        // Column 5 lies between the two frames and belongs to neither, so it stays unpainted in
        // every case.
        EXPECT_EQ(at(image, 5, 20), kOld);
    }
}

TEST_F(KitLists, PatternListDrawsEveryPatternInItsStates)
{
    // Declared before the list, so the list is destroyed first and the parent outlives its child.
    StripedParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 300, 260)));
    CPatternListBox list;
    // The size fits five columns of 44 and four rows of 30 exactly, plus one pixel of border on
    // each side: 222 by 122.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN |
                                LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                            CRect(10, 10, 10 + 5 * 44 + 2, 10 + 4 * 30 + 2), &parent, 501));
    list.SetItemHeight(0, 30);
    list.SetColumnWidth(44);
    // The list holds no strings, so the value passed as a text pointer is kept as the item's data
    // and never read as text. The item's index and its pattern number are the same.
    for (int i = 0; i < FILL_PATTERN_ENTRIES; ++i)
        ASSERT_EQ(list.AddString(reinterpret_cast<LPCTSTR>(UINT_PTR(i))), i);
    EXPECT_EQ(list.GetItemData(5), 5u);

    list.SetCurSel(6);
    EXPECT_TRUE(MatchesGolden(shownClient(&list), kArea, QStringLiteral("pattern-list-normal")));
    list.SetFocus();
    EXPECT_TRUE(MatchesGolden(shownClient(&list), kArea, QStringLiteral("pattern-list-focused")));
    // A click moves the selection and its frame.
    CRect item;
    // Items run down the four rows before moving right, so item 12 is at the top of the fourth
    // column and item 6 is the third in the second column; both are visible.
    list.GetItemRect(12, &item);
    win::click(&list, QPoint(item.CenterPoint().x, item.CenterPoint().y));
    EXPECT_EQ(list.GetCurSel(), 12);
    const QImage clicked = shownClient(&list);
    EXPECT_TRUE(MatchesGolden(clicked, kArea, QStringLiteral("pattern-list-pressed")));
    CRect old;
    list.GetItemRect(6, &old);
    // Column 4 of an item is its selection frame, as the picker item test shows: black around the
    // clicked item, and back to the window colour around the one that was selected before.
    EXPECT_EQ(at(clicked, item.left + 4, item.CenterPoint().y), qRgb(0, 0, 0));
    EXPECT_EQ(at(clicked, old.left + 4, old.CenterPoint().y), rgbOf(kPickerWindowColor));
    // Done last, since the click above needs an enabled list.
    list.EnableWindow(FALSE);
    EXPECT_TRUE(MatchesGolden(shownClient(&list), kArea, QStringLiteral("pattern-list-disabled")));
}

TEST_F(KitLists, ArrowListStretchesTheLinePictures)
{
    StripedParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 300, 200)));
    CArrowListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT |
                                LBS_NOTIFY,
                            CRect(10, 10, 130, 10 + 4 * 20 + 2), &parent, 502));
    // The test sets no height, so the 20 pixels are the list's own choice. The window above is
    // sized for four such rows.
    EXPECT_EQ(list.GetItemHeight(0), 20);
    // The bitmap ids travel as item data, in the same way as the pattern numbers.
    for (UINT id : {UINT(kLinePlain), UINT(kLineDashed), UINT(kLineArrow), UINT(1)}) // 1 finds no picture
        list.AddString(reinterpret_cast<LPCTSTR>(UINT_PTR(id)));
    list.SetCurSel(2);
    const QImage normal = shownClient(&list);
    EXPECT_TRUE(MatchesGolden(normal, kArea, QStringLiteral("arrow-list-normal")));
    // The plain line runs across the inset cell; the item without a picture stays blank.
    CRect plain;
    list.GetItemRect(0, &plain);
    // The line lies at half the picture's height, so after stretching it crosses the middle of the
    // item, row 10 of 20.
    EXPECT_EQ(at(normal, plain.left + 40, plain.top + 10), qRgb(0, 0, 0));
    CRect blank;
    list.GetItemRect(3, &blank);
    EXPECT_EQ(at(normal, blank.left + 40, blank.top + 10), qRgb(255, 255, 255));
    list.SetFocus();
    EXPECT_TRUE(MatchesGolden(shownClient(&list), kArea, QStringLiteral("arrow-list-focused")));
    list.EnableWindow(FALSE);
    EXPECT_TRUE(MatchesGolden(shownClient(&list), kArea, QStringLiteral("arrow-list-disabled")));
}

TEST_F(KitLists, ArrowListShowsTheProgramsLineTypes)
{
    // Called after the fixture's SetUp, so that the ids from BitmapTable are looked up among the
    // program's bitmaps and not in testBitmap.
    ProgramBitmaps::Install();
    StripedParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 300, 460)));
    CArrowListBox list;
    // Tall enough for 17 rows of 20 pixels plus the border.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT |
                                LBS_NOTIFY,
                            CRect(10, 10, 130, 10 + 17 * 20 + 2), &parent, 507));
    for (UINT id : BitmapTable::kLineTypeBitmaps)
        list.AddString(reinterpret_cast<LPCTSTR>(UINT_PTR(id)));
    list.SetCurSel(2);
    list.SetFocus();
    EXPECT_TRUE(MatchesGolden(shownClient(&list), kArea, QStringLiteral("line-type-list")));
}

// ---- the group box ------------------------------------------------------------------------------------

TEST_F(KitLists, GroupBoxDrawsAnEtchedFrameWithATitleGap)
{
    StripedParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 340, 200)));
    struct Case {
        const char* name;
        const char16_t* title;
        int width;
    };
    // The second title is wider than its box, which tests the limit on the gap: the frame must
    // close again before the right edge.
    const Case cases[] = {
        {"group-box", u"預覽", 160},
        {"group-box-long-title", u"一個比框還寬得多的標題文字", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGroupBox box;
        ASSERT_TRUE(box.Create(c.title, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(10, 10, 10 + c.width, 110), &parent,
                               503));
        const QImage got = shown(&box);
        EXPECT_TRUE(MatchesGolden(got, kArea, QString::fromLatin1(c.name)));

        CClientDC dc(&box);
        // The measuring DC needs the box's own font; with another one, the gap and the top line
        // would be expected in the wrong place.
        dc.SelectObject(box.GetFont());
        const CSize extent = dc.GetTextExtent(QString::fromUtf16(c.title));
        // The top line runs through the middle of the title's height.
        const int h = extent.cy / 2;
        // The title gets at most the box's width less 18 pixels: 62 in the box of 80. The line
        // then starts again at column 74 and still has 6 pixels to run.
        const int w = std::min<int>(extent.cx, c.width - 18);
        const QRgb grey = qRgb(128, 128, 128), white = qRgb(255, 255, 255);
        // Dark line on the left and top with the light line one pixel inside it; on the right
        // and bottom the dark line is the last pixel (the light one lies outside the client).
        EXPECT_EQ(at(got, 0, 50), grey);
        EXPECT_EQ(at(got, 1, 50), white);
        EXPECT_TRUE(isStripe(at(got, 2, 50)));
        // The client is c.width by 100 pixels, so its last column is c.width - 1 and its last row
        // is 99.
        EXPECT_EQ(at(got, c.width - 1, 50), grey);
        EXPECT_TRUE(isStripe(at(got, c.width - 2, 50)));
        EXPECT_EQ(at(got, 50, 99), grey);
        EXPECT_TRUE(isStripe(at(got, 50, 98)));
        EXPECT_EQ(at(got, 3, h), grey);
        EXPECT_EQ(at(got, 3, h + 1), white);
        // The gap for the title ends at L + w + 11 (a polyline leaves its last point out).
        EXPECT_EQ(at(got, w + 12, h), grey);
        EXPECT_NE(at(got, w + 11, h), grey);
        // Inside the frame the dialog's background shows through.
        EXPECT_TRUE(isStripe(at(got, 50, 60)));
        EXPECT_TRUE(isStripe(at(got, 50, 61)));
        // Removed before the next round creates another box in the same place with the same id.
        box.DestroyWindow();
    }
}

// ---- the icon static ----------------------------------------------------------------------------------

TEST_F(KitLists, IconStaticDrawsOnlyItsIcon)
{
    StripedParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 200, 160)));
    QImage picture(32, 32, QImage::Format_ARGB32);
    // The clear background matters: the corners outside the disc must let the stripes through.
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is turned into an icon.
        QPainter p(&picture);
        p.setBrush(QColor(200, 40, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(2, 2, 28, 28);
    }
    HICON hIcon = CreateCursorFromImage(CursorImage::FromArgb(picture, QPoint(0, 0)));
    ASSERT_NE(hIcon, nullptr);
    CDtpIcon icon;
    ASSERT_TRUE(icon.Create(nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, CRect(10, 10, 58, 58), &parent, 504));
    icon.SetIcon(hIcon);
    // In Win32 an SS_ICON static takes the size of its icon, so 48 by 48 is set after SetIcon. The
    // 16 pixels beyond the 32-pixel icon give an area that must stay unpainted.
    icon.SetWindowPos(nullptr, 0, 0, 48, 48, SWP_NOMOVE | SWP_NOZORDER);
    icon.Invalidate();
    const QImage got = shown(&icon);
    EXPECT_TRUE(MatchesGolden(got, kArea, QStringLiteral("icon-static")));
    EXPECT_EQ(at(got, 16, 16), qRgb(200, 40, 40));
    // The icon's clear corners and the area beside it show the dialog's background.
    EXPECT_TRUE(isStripe(at(got, 0, 0)));
    // Point (40, 40) lies in the control but outside the icon.
    EXPECT_TRUE(isStripe(at(got, 40, 40)));
    icon.DestroyWindow();
    // The icon was made by the test and is freed by it, after the window that shows it is gone.
    DestroyIcon(hIcon);
}

// ---- the skinned drop-down list -----------------------------------------------------------------------

namespace {

// A parent with the skinned combo on it, set up with the test pictures and colours. The parent is
// declared first, so the combo is destroyed before it.
struct BitCombo {
    StripedParent parent;
    CBitComboBox combo;
    explicit BitCombo(bool bFaces = true)
    {
        parent.CreateParent(CRect(40, 40, 300, 260));
        // No combo style is given, because the control must add its own. As in Win32, the height
        // of 140 includes the room for the drop list.
        combo.Create(nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, CRect(10, 10, 170, 150), &parent, 505);
        // Without this call the face bitmap ids stay unset, which is the case without caps.
        if (bFaces)
            combo.SetFaceBitmaps(kFaceLeft, kFaceRight, kFaceMiddle);
        combo.SetFrameBitmaps(kFrameLeft, kFrameRight, kFrameTop, kFrameBottom);
        combo.SetSelectedColors(RGB(255, 180, 85), RGB(255, 255, 255));
        combo.SetNormalColors(RGB(255, 250, 235), RGB(90, 60, 30));
    }
};

} // namespace

TEST_F(KitLists, BitComboAddsItsStylesAndStoresItsLook)
{
    BitCombo c;
    const DWORD style = c.combo.GetStyle();
    // The two lowest bits hold the kind of combo, and CBS_DROPDOWNLIST is 3, so the mask compares
    // the kind alone. The styles passed to Create include none of the three tested here.
    EXPECT_EQ(style & 3, CBS_DROPDOWNLIST);
    EXPECT_TRUE(style & CBS_OWNERDRAWVARIABLE);
    EXPECT_TRUE(style & CBS_HASSTRINGS);
    EXPECT_EQ(c.combo.m_nFaceLeft, UINT(kFaceLeft));
    EXPECT_EQ(c.combo.m_nFrameBottom, UINT(kFrameBottom));
    EXPECT_EQ(c.combo.m_crSelectedBack, RGB(255, 180, 85));
    EXPECT_EQ(c.combo.m_crNormalText, RGB(90, 60, 30));
    // The drop list is not known before it is shown.
    EXPECT_FALSE(c.combo.GetDropListHandle());
}

TEST_F(KitLists, BitComboFaceInItsStates)
{
    BitCombo c;
    for (const char16_t* s : {u"全部", u"生日卡", u"賀卡", u"邀請卡"})
        c.combo.AddString(s);
    c.combo.SetCurSel(1);
    // Taken before the combo gets the focus, which changes its look.
    const QImage normal = shown(&c.combo);
    EXPECT_TRUE(MatchesGolden(normal, kArea, QStringLiteral("bit-combo-normal")));
    CRect rc;
    c.combo.GetClientRect(&rc);
    // Left cap, right cap, the field between them in the normal background.
    EXPECT_EQ(at(normal, 2, 1), qRgb(200, 120, 40));
    // The right cap is 20 pixels wide, so right - 2 is inside it and right - 21 is the last column
    // of the field. On the left, the cap takes columns 0 to 5 and the field starts at 6.
    EXPECT_EQ(at(normal, rc.right - 2, 1), qRgb(240, 170, 80));
    EXPECT_EQ(at(normal, 6, 4), qRgb(255, 250, 235));
    EXPECT_EQ(at(normal, rc.right - 21, 4), qRgb(255, 250, 235));
    // Row 1 of the middle picture is (255, 220 - 2, 160 - 3), so the gradient appears there at its
    // original row.
    EXPECT_EQ(at(normal, 30, 1), qRgb(255, 218, 157)); // the middle's first rows above the field

    c.combo.SetFocus();
    EXPECT_TRUE(MatchesGolden(shown(&c.combo), kArea, QStringLiteral("bit-combo-focused")));
    c.combo.EnableWindow(FALSE);
    EXPECT_TRUE(MatchesGolden(shown(&c.combo), kArea, QStringLiteral("bit-combo-disabled")));
}

// With no caps to leave room for, the normal background must reach the first and the last column.
TEST_F(KitLists, BitComboWithoutFacesFillsTheWholeWidth)
{
    BitCombo c(false);
    c.combo.AddString(u"全部");
    c.combo.SetCurSel(0);
    const QImage got = shown(&c.combo);
    CRect rc;
    c.combo.GetClientRect(&rc);
    EXPECT_EQ(at(got, 0, 4), qRgb(255, 250, 235));
    EXPECT_EQ(at(got, rc.right - 1, 4), qRgb(255, 250, 235));
}

TEST_F(KitLists, BitComboDropListIsFramedAndColoured)
{
    BitCombo c;
    for (const char16_t* s : {u"全部", u"生日卡", u"賀卡", u"邀請卡"})
        c.combo.AddString(s);
    c.combo.SetCurSel(1);
    // The combo is 160 pixels wide, so x 150 is in the right cap, which covers columns 140 to 159.
    win::click(&c.combo, QPoint(150, 8));
    win::settle();
    ASSERT_TRUE(c.combo.GetDroppedState());
    CListBox* pList = c.combo.GetListBox();
    ASSERT_NE(pList, nullptr);
    // Once the list has been shown, the combo knows its window; DestroyWindow at the end must
    // forget it again.
    EXPECT_EQ(c.combo.GetDropListHandle(), pList->m_hWnd);
    EXPECT_TRUE(MatchesGolden(shown(&c.combo), kArea, QStringLiteral("bit-combo-dropped-face")));
    const QImage list = shownClient(pList);
    EXPECT_TRUE(MatchesGolden(list, kArea, QStringLiteral("bit-combo-dropped-list")));
    CRect client;
    pList->GetClientRect(&client);
    // Left and right edges all the way down, top edge over the first item, bottom edge under
    // the last.
    EXPECT_EQ(at(list, 1, client.Height() / 2), qRgb(0, 128, 0));
    EXPECT_EQ(at(list, client.right - 2, client.Height() / 2), qRgb(0, 0, 200));
    EXPECT_EQ(at(list, client.Width() / 2, 1), qRgb(200, 0, 0));
    CRect last;
    pList->GetItemRect(3, &last);
    // Measured from the last item and not from the client's bottom, because the edge belongs to
    // that item. The bottom picture is 4 pixels high, so bottom - 2 is inside it.
    EXPECT_EQ(at(list, client.Width() / 2, last.bottom - 2), qRgb(128, 0, 128));

    // The item under the mouse takes the selected colours.
    CRect second;
    pList->GetItemRect(2, &second);
    // A move with no button held is enough to change the highlighted item.
    win::move(pList, QPoint(second.CenterPoint().x, second.CenterPoint().y), Qt::NoButton);
    const QImage hot = shownClient(pList);
    EXPECT_TRUE(MatchesGolden(hot, kArea, QStringLiteral("bit-combo-dropped-hot")));
    // The point keeps clear of the 3-pixel right edge and of the text at the left. Item 2 is
    // neither first nor last, so no top or bottom edge covers it.
    EXPECT_EQ(at(hot, second.right - 8, second.top + 2), qRgb(255, 180, 85));

    c.combo.ShowDropDown(FALSE);
    c.combo.DestroyWindow();
    EXPECT_FALSE(c.combo.GetDropListHandle());
}

// A single item is both the first and the last, so one DrawItem call must draw the top edge and
// the bottom edge.
TEST_F(KitLists, BitComboItemsOfAOneItemListGetBothEdges)
{
    BitCombo c;
    c.combo.AddString(u"全部");
    // The list has to be shown first, since until then the combo does not know its window.
    c.combo.ShowDropDown(TRUE);
    win::settle();
    CListBox* pList = c.combo.GetListBox();
    ASSERT_EQ(c.combo.GetDropListHandle(), pList->m_hWnd);
    CRect client;
    pList->GetClientRect(&client);

    // Drawn straight into a picture of the list's size.
    QImage image(client.Width(), client.Height(), QImage::Format_RGB32);
    image.fill(qRgb(0, 128, 128));
    CDC dc(&image);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_COMBOBOX;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hDC = dc.GetSafeHdc();
    // The item covers the whole picture, so its edges are expected at the borders of the client
    // area.
    dis.rcItem = client;
    dis.itemID = 0;
    c.combo.DrawItem(&dis);
    EXPECT_EQ(at(image, client.Width() / 2, 1), qRgb(200, 0, 0));
    EXPECT_EQ(at(image, client.Width() / 2, client.bottom - 2), qRgb(128, 0, 128));
    EXPECT_EQ(at(image, 1, client.Height() / 2), qRgb(0, 128, 0));

    // Item -1 (an empty list) draws nothing.
    image.fill(qRgb(0, 128, 128));
    // Win32 uses this item number for an empty combo. The picture was filled anew, so an unchanged
    // centre shows that nothing was drawn.
    dis.itemID = UINT(-1);
    c.combo.DrawItem(&dis);
    EXPECT_EQ(image.pixel(client.Width() / 2, client.Height() / 2) | 0xFF000000u, qRgb(0, 128, 128));
    c.combo.ShowDropDown(FALSE);
}

TEST_F(KitLists, BitComboInTheTemplateBrowsersPictures)
{
    // Replaces the lookup that SetUp installed, so the ids below find the program's pictures. The
    // combo is built here by hand because BitCombo would give it the test ids.
    ProgramBitmaps::Install();
    StripedParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 300, 260)));
    CBitComboBox combo;
    ASSERT_TRUE(combo.Create(nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, CRect(10, 10, 170, 150), &parent,
                             1252));
    combo.SetFaceBitmaps(IDB_READY_COMBO_LEFT, IDB_READY_COMBO_RIGHT, IDB_READY_COMBO_MIDDLE);
    combo.SetFrameBitmaps(IDB_READY_LIST_LEFT, IDB_READY_LIST_RIGHT, IDB_READY_LIST_TOP, IDB_READY_LIST_BOTTOM);
    combo.SetSelectedColors(kReadyComboSelectedBack, kReadyComboSelectedText);
    combo.SetNormalColors(kReadyComboNormalBack, kReadyComboNormalText);
    for (const char16_t* s : {u"全部", u"生日卡", u"賀卡", u"邀請卡"})
        combo.AddString(s);
    combo.SetCurSel(1);
    EXPECT_TRUE(MatchesGolden(shown(&combo), kArea, QStringLiteral("ready-combo-normal")));
    combo.SetFocus();
    EXPECT_TRUE(MatchesGolden(shown(&combo), kArea, QStringLiteral("ready-combo-focused")));
    // Opens the list with a click on the right cap, as a user would.
    win::click(&combo, QPoint(150, 8));
    win::settle();
    ASSERT_TRUE(combo.GetDroppedState());
    CListBox* pList = combo.GetListBox();
    ASSERT_NE(pList, nullptr);
    CRect third;
    pList->GetItemRect(2, &third);
    win::move(pList, QPoint(third.CenterPoint().x, third.CenterPoint().y), Qt::NoButton);
    const QImage list = shownClient(pList);
    EXPECT_TRUE(MatchesGolden(list, kArea, QStringLiteral("ready-combo-dropped-list")));
    // The program's selected background is the same orange that the test fixture uses.
    EXPECT_EQ(at(list, third.right - 8, third.top + 2), qRgb(255, 180, 85));
    combo.ShowDropDown(FALSE);
    // The list is closed first, so this picture shows the disabled face alone.
    combo.EnableWindow(FALSE);
    EXPECT_TRUE(MatchesGolden(shown(&combo), kArea, QStringLiteral("ready-combo-disabled")));
    combo.DestroyWindow();
}

// ---- the list with picture previews ---------------------------------------------------------------------

TEST(OVLstBox, PreviewNamesAndBoxes)
{
    struct Name {
        const char16_t* given;
        const char16_t* want;
    };
    // Only the part after the last dot is replaced: "card.01.tpl" keeps its first dot, and the dot
    // of a folder name is left alone. A name without an extension comes back unchanged.
    const Name names[] = {
        {u"card01.dtp", u"card01.GIF"},
        {u"dir.v2/card01.dtp", u"dir.v2/card01.GIF"},
        {u"card01", u"card01"},
        {u"card.01.tpl", u"card.01.GIF"},
    };
    for (const Name& n : names)
        EXPECT_EQ(QString(COVLstBox::PreviewFileName(CString(n.given))), QString::fromUtf16(n.want));

    struct Box {
        int cx, cy, wantCx, wantCy;
    };
    // The longer side becomes 100 and the other is scaled and rounded down: 300 by 100 gives 100 *
    // 100 / 300 = 33. Small pictures are enlarged in the same way, so 7 by 3 gives 300 / 7 = 42.
    const Box boxes[] = {{200, 100, 100, 50}, {100, 200, 50, 100}, {300, 300, 100, 100}, {300, 100, 100, 33}, {7, 3, 100, 42}};
    for (const Box& b : boxes) {
        const CSize box = COVLstBox::FitPreviewBox(b.cx, b.cy);
        EXPECT_EQ(box.cx, b.wantCx) << b.cx << "x" << b.cy;
        EXPECT_EQ(box.cy, b.wantCy) << b.cx << "x" << b.cy;
    }
    // Centred in the cell and raised 9 pixels.
    EXPECT_EQ(COVLstBox::PlacePreview(CRect(0, 0, 120, 120), CSize(100, 50)), CRect(10, 26, 110, 76));
    // Halves are rounded down. The cell is 121 by 121, so the left is 20 + 71 / 2 = 55 and the top
    // is 40 + 21 / 2 - 9 = 41.
    EXPECT_EQ(COVLstBox::PlacePreview(CRect(20, 40, 141, 161), CSize(50, 100)), CRect(55, 41, 105, 141));
}

TEST_F(KitLists, OVLstBoxFindsThePreviewAmongTheTemplatesAndDrawsIt)
{
    QTemporaryDir ready, addIn;
    ASSERT_TRUE(ready.isValid() && addIn.isValid());
    // The two files differ in folder and in the case of their extension, while the name being
    // looked for ends in ".GIF". Finding both shows that the two folders are searched and that a
    // lower-case extension is accepted.
    ASSERT_TRUE(writeGif(ready.path() + QStringLiteral("/card01.gif"), 200, 100, qRgb(30, 90, 200)));
    ASSERT_TRUE(writeGif(addIn.path() + QStringLiteral("/tall.GIF"), 100, 200, qRgb(200, 60, 30)));
    // The template folders are globals, so the old values are kept and put back at the end.
    const CString savedReady = g_strReadyDir, savedAddIn = g_strAddInReadyDir;
    // The folder ends with a slash so that a file name can follow it directly.
    g_strReadyDir = CString(ready.path() + QStringLiteral("/"));
    g_strAddInReadyDir = CString(addIn.path() + QStringLiteral("/"));

    StripedParent parent;
    ASSERT_TRUE(parent.CreateParent(CRect(40, 40, 320, 240)));
    COVLstBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOINTEGRALHEIGHT, CRect(10, 10, 270, 170),
                            &parent, 506));
    list.AddString(u"card01.dtp");
    list.AddString(u"tall.dtp");
    win::settle();

    list.DrawPreview(CRect(10, 20, 130, 140), CString(u"card01.dtp"));
    ASSERT_NE(list.GetPreview(), nullptr);
    EXPECT_NE(list.GetPreview()->GetSource(), nullptr);
    // The position holds the scaled size at the origin; the place in the cell is worked out
    // separately when drawing.
    EXPECT_EQ(list.GetPreview()->m_position, CRect(0, 0, 100, 50));
    list.DrawPreview(CRect(130, 20, 250, 140), CString(u"tall.dtp"));
    // GetPreview now answers for the second picture, as the list holds one preview at a time. What
    // was drawn for the first stays visible and is checked below.
    EXPECT_EQ(list.GetPreview()->m_position, CRect(0, 0, 50, 100));
    const QImage got = list.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(MatchesGolden(got, kArea, QStringLiteral("ovlist-previews")));
    // Each box centred in its cell and raised 9 pixels (the client area starts inside the border).
    const QPoint origin = win::clientOf(&list)->mapTo(list.GetWidget(), QPoint(0, 0));
    // In the cell at (10, 20) the 100 by 50 box starts at 10 + 10 = 20 and 20 + 35 - 9 = 46, so
    // (70, 56) lies inside it. In the second cell the 50 by 100 box starts at (165, 21), which
    // takes in (190, 41).
    EXPECT_EQ(at(got, origin.x() + 70, origin.y() + 56), qRgb(30, 90, 200));
    EXPECT_EQ(at(got, origin.x() + 190, origin.y() + 41), qRgb(200, 60, 30));

    // A preview found nowhere keeps a picture object for the name as given, and draws nothing.
    list.DrawPreview(CRect(10, 20, 130, 140), CString(u"missing.dtp"));
    ASSERT_NE(list.GetPreview(), nullptr);
    // The name keeps its .dtp extension; the preview name is not stored when no file matches it.
    EXPECT_EQ(QString(list.GetPreview()->m_strFileName), QStringLiteral("missing.dtp"));
    EXPECT_EQ(list.GetPreview()->GetSource(), nullptr);
    // Frees the picture and clears the pointer, so GetPreview must return null afterwards.
    list.FreePreview();
    EXPECT_EQ(list.GetPreview(), nullptr);

    g_strReadyDir = savedReady;
    g_strAddInReadyDir = savedAddIn;
}
