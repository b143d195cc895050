// CDrawThumb: the part rectangles of a cell for each style, the presets' margins and colours,
// picture fitting, and the painted cell of the grey and the dark preset with and without a
// picture (PNGs under test-output/catalogue/).
#include "../controls/SkinFixtures.h"
#include "adapters/imaging/KitBitmap.h"
#include "controls/CDrawThumb.h"
#include "framework/dc/CDC.h"
#include "support/TestPaths.h"
#include "settings/ProgramFolders.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Drops the alpha byte so that pixels compare with plain 0xRRGGBB constants. COLORREF values,
// which the cell's setters take, hold the bytes the other way round: RGB(0, 200, 0) is the same in
// both, but COLORREF 0x0000C0 is a red.
QRgb rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
constexpr QRgb kGreyRgb = 0xC0C0C0;
constexpr QRgb kWhiteRgb = 0xFFFFFF;
constexpr QRgb kBlackRgb = 0x000000;
constexpr QRgb kMarker = 0x123456; // what the target held before the cell was painted

void save(const QImage& img, const char* name)
{
    img.save(velmet::test::outputDir(QStringLiteral("catalogue")) + QLatin1Char('/') + QLatin1String(name));
}

KitBitmap solidPicture(int w, int h, QRgb colour)
{
    // The pixels are stored in 32 bits while the bitmap reports 24. An alpha byte in the colour
    // does not matter, since Format_RGB32 ignores it.
    KitBitmap bmp;
    bmp.image = QImage(w, h, QImage::Format_RGB32);
    bmp.image.fill(colour);
    bmp.nBitsPerPixel = 24;
    return bmp;
}

// The cell painted on a marker-coloured image of the cell's size.
QImage paintCell(CDrawThumb& cell, bool selected = false)
{
    // With no origin set the cell starts at 0, 0, so its right and bottom are its width and height
    // and the image has exactly the cell's size. Pixels the cell leaves alone keep the marker,
    // which lets the tests tell "painted in some colour" from "not painted".
    const CRect whole = cell.GetPartRect(CDrawThumb::kPartCell, nullptr);
    QImage img(whole.right, whole.bottom, QImage::Format_RGB32);
    img.fill(0xFF000000 | kMarker);
    CDC dc(&img);
    cell.Draw(&dc);
    // Selection is drawn over a finished cell, as it repaints only some parts of it.
    if (selected)
        cell.DrawSelected(&dc, TRUE);
    return img;
}

} // namespace

TEST(CDrawThumb, InitialCellIs93WideAndTwoTextLinesTall)
{
    CDrawThumb cell;
    // The text height depends on the fonts of the machine, so every expected height below is built
    // from it and not written as a number.
    const int t = cell.GetTextHeight();
    ASSERT_GT(t, 0) << "the cell font is measured on the screen";
    EXPECT_EQ(cell.GetStyle(), DWORD(0x10206));
    int w = 0, h = 0;
    cell.GetImageSize(&w, &h);
    EXPECT_EQ(CSize(w, h), CSize(72, 54));
    cell.GetMargins(&w, &h);
    EXPECT_EQ(CSize(w, h), CSize(2, 2));
    cell.GetSpacing(&w, &h);
    EXPECT_EQ(CSize(w, h), CSize(6, 6));
    EXPECT_EQ(cell.GetBackColor(), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(cell.GetFocusColor(), COLORREF(0x0000C0)) << "the focus colour starts defined";

    // 54 for the picture, 2 * (6 + 2) for spacing and edge, 6 more below, and 6 + t for each of
    // the two text lines: 54 + 16 + 6 + 12 + 2t. The width is 72 + 2 * 8 + 5 = 93. The margins of
    // 2 do not count, since style bit 0x1 is off.
    const int H = 88 + 2 * t;
    struct Case {
        int code;
        CRect expected;
    };
    // The picture rectangle is 71 by 53, one less each way than the 72 by 54 that GetImageSize
    // reports. The frame is empty because its style bit is off, and 7, which is none of the named
    // parts, yields the whole cell.
    const Case cases[] = {
        {CDrawThumb::kPartLabel, CRect(8, 9, 84, 9 + t)},
        {CDrawThumb::kPartImage, CRect(10, 17 + t, 81, 17 + t + 53)},
        {CDrawThumb::kPartFrame, CRect(0, 0, 0, 0)},
        {CDrawThumb::kPartSubLine, CRect(8, H - t - 9, 84, H - 9)},
        {CDrawThumb::kPartInner, CRect(0, 0, 93, H)},
        {CDrawThumb::kPartCell, CRect(0, 0, 93, H)},
        {7, CRect(0, 0, 93, H)},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that an empty part shows it was really written as zeros and not just
        // left alone.
        CRect out(-1, -1, -1, -1);
        EXPECT_EQ(cell.GetPartRect(c.code, &out), c.expected) << "part " << c.code;
        EXPECT_EQ(out, c.expected) << "part " << c.code;
    }
    // The origin moves every shown part, never an empty one.
    cell.SetOffset(100, 50);
    for (const Case& c : cases) {
        CRect moved = c.expected;
        if (!moved.IsRectNull())
            moved.OffsetRect(100, 50);
        EXPECT_EQ(cell.GetPartRect(c.code, nullptr), moved) << "part " << c.code << " at an origin";
    }
}

TEST(CDrawThumb, PartRectanglesFollowTheStyleBits)
{
    struct Case {
        DWORD style;
        // ox, oy: the margins that count; label / sub / frame shown.
        int ox, oy;
        bool label, sub, frame;
    };
    // Read together, the rows show the low bits: 0x1 counts the margins, 0x2 shows the label, 0x4
    // the second line and 0x8 the frame. The digit at 0x10000 picks the preset, which supplies
    // margins of 2 x 2 or 10 x 5.
    const Case cases[] = {
        {0x10000, 0, 0, false, false, false},  // picture only
        {0x10001, 2, 2, false, false, false},  // grey band
        {0x20001, 10, 5, false, false, false}, // dark band
        {0x1000A, 0, 0, true, false, true},    // label and frame
        {0x2000F, 10, 5, true, true, true},    // everything
        {0x30005, 0, 0, false, true, false},   // no preset: margins stay 0 and are not counted anyway
    };
    for (const Case& c : cases) {
        CDrawThumb cell;
        // Cleared before the style is applied, so any margin found afterwards comes from the
        // preset. For 0x30005 nothing sets them again, and they stay 0 although bit 0x1 is on.
        cell.SetMargins(0, 0);
        cell.SetStyle(c.style, TRUE);
        const int t = cell.GetTextHeight();
        const int fx = c.frame ? 4 : 0, fy = c.frame ? 4 : 0;
        // For 0x2000F: 72 + 2 * (2 + 10 + 6) + 5 + 8 = 121 wide, and 54 + 2 * (6 + 2 + 5) + 6 + 8
        // + 2 * (6 + t) = 106 + 2t tall. A frame adds 4 on each side; each text line adds its
        // height and one spacing of 6.
        const int W = 72 + 2 * (2 + c.ox + 6) + 5 + 2 * fx;
        const int H = 54 + 2 * (6 + 2 + c.oy) + 6 + 2 * fy + (c.label ? 6 + t : 0) + (c.sub ? 6 + t : 0);
        // The right side gives up one pixel more than the left (3 against 2). In the 121 wide cell
        // the content runs from 18 to 102.
        const int L = 6 + 2 + c.ox, R = W - (6 + 3 + c.ox), T = 6 + 3 + c.oy;
        // The picture moves down only for the label above it; the second line is measured from the
        // bottom of the cell.
        const int T2 = c.label ? T + t + 6 : T;
        SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style);
        EXPECT_EQ(cell.GetPartRect(CDrawThumb::kPartCell, nullptr), CRect(0, 0, W, H));
        EXPECT_EQ(cell.GetPartRect(CDrawThumb::kPartInner, nullptr), CRect(c.ox, c.oy, W - c.ox, H - c.oy));
        EXPECT_EQ(cell.GetPartRect(CDrawThumb::kPartLabel, nullptr), c.label ? CRect(L, T, R, T + t) : CRect());
        EXPECT_EQ(cell.GetPartRect(CDrawThumb::kPartSubLine, nullptr),
                  c.sub ? CRect(L, H - t - 3 - 6 - c.oy, R, H - 3 - 6 - c.oy) : CRect());
        if (c.frame) {
            // A framed picture is 54 tall, an unframed one 53, while both are 71 wide. The frame
            // lies 4 pixels outside the picture on every side except the bottom, where it is 3.
            EXPECT_EQ(cell.GetPartRect(CDrawThumb::kPartImage, nullptr), CRect(L + 6, T2 + 6, R - 7, T2 + 6 + 54));
            EXPECT_EQ(cell.GetPartRect(CDrawThumb::kPartFrame, nullptr), CRect(L + 2, T2 + 2, R - 3, T2 + 4 + 53 + 4));
        } else {
            EXPECT_EQ(cell.GetPartRect(CDrawThumb::kPartImage, nullptr), CRect(L + 2, T2 + 2, R - 3, T2 + 2 + 53));
            EXPECT_EQ(cell.GetPartRect(CDrawThumb::kPartFrame, nullptr), CRect());
        }
    }
}

TEST(CDrawThumb, PresetsResetMarginsAndColoursOnlyWhenNamed)
{
    struct Case {
        DWORD style;
        CSize margins, spacing;
        COLORREF back;
    };
    // Before each: margins 7 x 7, spacing 9 x 9, back colour 0x112233.
    const Case cases[] = {
        {0x10206, CSize(2, 2), CSize(6, 6), RGB(0xC0, 0xC0, 0xC0)},
        {0x20206, CSize(10, 5), CSize(6, 6), RGB(0, 0, 0)},
        {0x30206, CSize(7, 7), CSize(9, 9), 0x112233},
        {0x00206, CSize(7, 7), CSize(9, 9), 0x112233},
    };
    for (const Case& c : cases) {
        // Every setter runs before the style is applied, so a value that is still there afterwards
        // was left alone by SetStyle. Presets 1 and 2 replace margins, spacing and back colour; 3
        // and 0 keep them.
        CDrawThumb cell;
        cell.SetMargins(7, 7);
        cell.SetSpacing(9, 9);
        cell.SetBackColor(0x112233);
        cell.SetMarginColor(0x010101);
        cell.SetLabelColors(1, 2);
        cell.SetSubLabelColors(3, 4, 5);
        cell.SetStyle(c.style, TRUE);
        SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << c.style);
        int x = 0, y = 0;
        cell.GetMargins(&x, &y);
        EXPECT_EQ(CSize(x, y), c.margins);
        cell.GetSpacing(&x, &y);
        EXPECT_EQ(CSize(x, y), c.spacing);
        EXPECT_EQ(cell.GetBackColor(), c.back);
        // The fixed colours come back whatever the preset.
        EXPECT_EQ(cell.GetMarginColor(), RGB(255, 255, 255));
        COLORREF a = 0, b = 0, d = 0;
        cell.GetLabelColors(&a, &b);
        EXPECT_EQ(a, COLORREF(0x000000));
        // As a COLORREF the lowest byte is red, so this is a red of 192 and not a blue. The
        // selection test further down looks for it in the text.
        EXPECT_EQ(b, COLORREF(0x0000C0));
        cell.GetSubLabelColors(&a, &b, &d);
        EXPECT_EQ(a, COLORREF(0x414141));
        EXPECT_EQ(b, COLORREF(0x0000C0));
        EXPECT_EQ(d, COLORREF(0xFFFFFF));
        EXPECT_EQ(cell.GetBackBitmap(), nullptr);
    }
    // Without apply only the word changes.
    CDrawThumb cell;
    cell.SetMargins(7, 7);
    // Applying this style would set margins of 10 x 5 and a black back colour, so the old margins
    // and the initial grey prove that it was not applied.
    cell.SetStyle(0x20206, FALSE);
    int x = 0, y = 0;
    cell.GetMargins(&x, &y);
    EXPECT_EQ(CSize(x, y), CSize(7, 7));
    EXPECT_EQ(cell.GetBackColor(), RGB(0xC0, 0xC0, 0xC0));
}

TEST(CDrawThumb, SetCellSizeChangesThePictureAreaByTheDifference)
{
    CDrawThumb cell;
    const CRect whole = cell.GetPartRect(CDrawThumb::kPartCell, nullptr);
    const CRect picture = cell.GetPartRect(CDrawThumb::kPartImage, nullptr);
    // Setting the size the cell already has makes both differences 0, so nothing may move.
    cell.SetCellSize(whole.Width(), whole.Height());
    EXPECT_EQ(cell.GetPartRect(CDrawThumb::kPartCell, nullptr), whole);
    EXPECT_EQ(cell.GetPartRect(CDrawThumb::kPartImage, nullptr), picture);

    // The text lines and edges keep their size and the picture area takes up the whole change: 72
    // + 10 = 82 wide and 54 - 4 = 50 tall.
    cell.SetCellSize(whole.Width() + 10, whole.Height() - 4);
    EXPECT_EQ(cell.GetPartRect(CDrawThumb::kPartCell, nullptr), CRect(0, 0, whole.Width() + 10, whole.Height() - 4));
    const CRect grown = cell.GetPartRect(CDrawThumb::kPartImage, nullptr);
    EXPECT_EQ(grown.Width(), picture.Width() + 10);
    EXPECT_EQ(grown.Height(), picture.Height() - 4);
    int w = 0, h = 0;
    cell.GetImageSize(&w, &h);
    EXPECT_EQ(CSize(w, h), CSize(82, 50));
}

TEST(CDrawThumb, FittingKeepsProportionsOnlyInZoomZeroAndNeverEnlarges)
{
    struct Case {
        int picW, picH, zoom;
        CRect expected;
        int zoomAfter;
    };
    // The area is (0, 0, 100, 80).
    const Case cases[] = {
        {200, 100, 0, CRect(0, 15, 100, 65), 1},  // reduced, proportions kept
        {100, 200, 0, CRect(30, 0, 70, 80), 1},   // tall: the width gives way
        {50, 40, 0, CRect(25, 20, 75, 60), 1},    // smaller: its own size
        {200, 100, 1, CRect(0, 0, 100, 80), 1},   // squeezed direction by direction
        {50, 40, 1, CRect(25, 20, 75, 60), 1},    // smaller: its own size
        {30, 20, 2, CRect(20, 20, 80, 60), 2},    // doubled
        {30, 21, -2, CRect(42, 35, 58, 45), -2},  // halved; odd differences leave one pixel more
        {40, 30, -1, CRect(30, 25, 70, 55), -1},  // -1 is the picture's own size
        {0, 30, 1, CRect(0, 0, 0, 0), 1},         // no width
    };
    for (const Case& c : cases) {
        CDrawThumb cell;
        // The rectangle goes in as the area to fill and comes out as the fitted place, so each
        // case needs a fresh one.
        CRect rc(0, 0, 100, 80);
        int zoom = c.zoom;
        cell.FitRect(rc, c.picW, c.picH, &zoom);
        EXPECT_EQ(rc, c.expected) << c.picW << " x " << c.picH << " zoom " << c.zoom;
        EXPECT_EQ(zoom, c.zoomAfter);
    }
    CDrawThumb cell;
    CRect rc(0, 0, 100, 80);
    EXPECT_EQ(cell.FitRect(rc, 10, 10, nullptr), CRect()) << "no zoom variable";

    // Views turned by a quarter swap the picture's sides.
    KitBitmap wide = solidPicture(200, 100, 0xFF0000);
    // Views 5 to 8 make the 200 x 100 picture count as 100 x 200, which gives the tall result from
    // the table above. Area and zoom are set again on each pass because the call changes both.
    for (int view : {1, 4, 5, 6, 7, 8}) {
        wide.nViewPerspective = view;
        CRect area(0, 0, 100, 80);
        int zoom = 0;
        cell.FitImageRect(area, &wide, &zoom);
        EXPECT_EQ(area, view >= 5 ? CRect(30, 0, 70, 80) : CRect(0, 15, 100, 65)) << "view " << view;
    }
    CRect none(0, 0, 100, 80);
    int zoom = 1;
    // A missing bitmap gives an empty rectangle rather than the area that was passed in.
    EXPECT_EQ(cell.FitImageRect(none, nullptr, &zoom), CRect());
}

TEST(CDrawThumb, FillRectsLeavesAreasCoveredTwiceUnpainted)
{
    CDrawThumb cell;
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(0xFF000000 | kMarker);
    CDC dc(&img);
    const CRect rects[2] = {CRect(0, 0, 40, 40), CRect(10, 10, 30, 30)};
    // Both rectangles go into one shape that is filled alternately, so the pixels inside an even
    // number of them stay as they were. This is how an area can be painted around a picture
    // without touching the picture.
    cell.FillRectsWithColor(&dc, rects, 2, RGB(255, 0, 0), 0, 0);
    EXPECT_EQ(rgb(img, 2, 2), QRgb(0xFF0000));
    EXPECT_EQ(rgb(img, 39, 39), QRgb(0xFF0000)) << "the null pen leaves the fill to the outline";
    EXPECT_EQ(rgb(img, 20, 20), kMarker) << "the inner rectangle is covered twice";
    // Nothing happens without rectangles.
    cell.FillRectsWithColor(&dc, rects, 0, RGB(0, 255, 0), 0, 0);
    // Each of these calls lacks one thing: the count, the array or the device context. Green would
    // show if the first two painted; the last one only has to return.
    cell.FillRectsWithColor(&dc, nullptr, 2, RGB(0, 255, 0), 0, 0);
    cell.FillRectsWithColor(nullptr, rects, 2, RGB(0, 255, 0), 0, 0);
    EXPECT_EQ(rgb(img, 2, 2), QRgb(0xFF0000));
}

TEST(CDrawThumb, GreyPresetFillsTheInnerAreaAndBevelsIt)
{
    CDrawThumb cell;
    cell.SetLabel(u"12");
    cell.SetSubLabel(u"油畫");
    const QImage img = paintCell(cell);
    save(img, "thumb-grey-empty.png");
    const CRect inner = cell.GetPartRect(CDrawThumb::kPartInner, nullptr);
    const CRect picture = cell.GetPartRect(CDrawThumb::kPartImage, nullptr);
    const CRect sub = cell.GetPartRect(CDrawThumb::kPartSubLine, nullptr);

    // Raised bevel of the inner area (right and bottom less one): black outline, white inside
    // the top and left, grey inside the right and bottom.
    EXPECT_EQ(rgb(img, 40, 0), kBlackRgb);
    EXPECT_EQ(rgb(img, 40, 1), kWhiteRgb);
    EXPECT_EQ(rgb(img, 1, 40), kWhiteRgb);
    EXPECT_EQ(rgb(img, inner.right - 1, 40), kBlackRgb);
    EXPECT_EQ(rgb(img, inner.right - 2, 40), QRgb(0x808080));
    EXPECT_EQ(rgb(img, 40, inner.bottom - 2), QRgb(0x808080));
    // The area around the picture and the empty picture area are the back colour.
    EXPECT_EQ(rgb(img, 5, picture.top + 5), kGreyRgb);
    EXPECT_EQ(rgb(img, picture.CenterPoint().x, picture.CenterPoint().y), kGreyRgb);
    // Sunken edge around the picture area: black above and left, white below and right.
    EXPECT_EQ(rgb(img, picture.left + 10, picture.top - 2), kBlackRgb);
    EXPECT_EQ(rgb(img, picture.left - 2, picture.top + 10), kBlackRgb);
    EXPECT_EQ(rgb(img, picture.left + 10, picture.bottom + 2), kWhiteRgb);
    EXPECT_EQ(rgb(img, picture.right + 2, picture.top + 10), kWhiteRgb);
    // The second-line box is white, edges included; no margin band without bit 0x1.
    EXPECT_EQ(rgb(img, sub.left, sub.top), kWhiteRgb);
    // A CRect normally leaves out its right column and bottom row. The box of the second line is
    // filled one pixel further, and this sample would catch the loss of that pixel.
    EXPECT_EQ(rgb(img, sub.right, sub.bottom), kWhiteRgb);
    EXPECT_NE(rgb(img, 0, 0), kMarker);
}

TEST(CDrawThumb, GreyPresetWithPictureShowsItAtItsOwnSize)
{
    CDrawThumb cell;
    cell.SetStyle(0x10207, TRUE); // with the margin band
    cell.SetLabel(u"3");
    cell.SetSubLabel(u"水彩");
    KitBitmap pic = solidPicture(40, 30, 0xFFCC2020);
    // With zoom 1 the 40 x 30 picture keeps its own size, as it is smaller than the 71 x 53 area.
    cell.SetImage(&pic, 1);
    const QImage img = paintCell(cell);
    save(img, "thumb-grey-picture.png");
    const CRect picture = cell.GetPartRect(CDrawThumb::kPartImage, nullptr);
    CRect fitted = picture;
    // The same fitting the cell uses is repeated here to learn where the picture was drawn, with
    // the zoom that was given to SetImage.
    int zoom = 1;
    cell.FitImageRect(fitted, &pic, &zoom);
    // The area is 71 wide, so 31 columns are left over. An odd remainder cannot be split evenly,
    // and the fitted width becomes 41.
    EXPECT_EQ(fitted.Width(), 40 + (picture.Width() - 40) % 2);
    EXPECT_EQ(rgb(img, fitted.left + 1, fitted.top + 1), QRgb(0xCC2020));
    EXPECT_EQ(rgb(img, fitted.right - 2, fitted.bottom - 2), QRgb(0xCC2020));
    EXPECT_EQ(rgb(img, fitted.left - 1, fitted.top + 5), kGreyRgb) << "the back colour around the picture";
    // The band: white between the cell and its margin.
    EXPECT_EQ(rgb(img, 0, 0), kWhiteRgb);
    // The band is 2 pixels wide here, so column 1 is its last column before the bevel.
    EXPECT_EQ(rgb(img, 1, 30), kWhiteRgb);
}

TEST(CDrawThumb, DarkPresetLeavesTheInnerAreaAsItWas)
{
    for (const bool withPicture : {false, true}) {
        CDrawThumb cell;
        // Bit 0x1 turns the margins on, which moves the inner area to 10, 5 and leaves a band to
        // check around it.
        cell.SetStyle(0x20207, TRUE);
        cell.SetLabel(u"7");
        cell.SetSubLabel(u"素描");
        KitBitmap pic = solidPicture(120, 60, 0xFF2060D0);
        if (withPicture)
            cell.SetImage(&pic, 0);
        const QImage img = paintCell(cell);
        save(img, withPicture ? "thumb-dark-picture.png" : "thumb-dark-empty.png");
        const CRect picture = cell.GetPartRect(CDrawThumb::kPartImage, nullptr);
        const CRect inner = cell.GetPartRect(CDrawThumb::kPartInner, nullptr);
        SCOPED_TRACE(withPicture ? "with picture" : "without picture");
        EXPECT_EQ(rgb(img, 0, 0), kWhiteRgb) << "the 10 x 5 band";
        EXPECT_EQ(rgb(img, 9, 40), kWhiteRgb);
        EXPECT_EQ(rgb(img, inner.left, 40), kBlackRgb) << "the bevel's outline";
        // Five pixels in from the inner edge is past the bevel but still short of the picture
        // area, which starts 10 in.
        EXPECT_EQ(rgb(img, inner.left + 5, picture.top + 5), kMarker) << "the inner area is not filled";
        if (withPicture) {
            // 120 x 60 reduced into the area keeping 2:1.
            CRect fitted = picture;
            int zoom = 0;
            cell.FitImageRect(fitted, &pic, &zoom);
            // The width is the tighter side: 71 columns for 120 leave about 35 rows for 60. The
            // rest of the 53 rows is split above and below, so the row just under the top of the
            // area belongs to the gap.
            EXPECT_EQ(fitted.Width(), picture.Width());
            EXPECT_LT(fitted.Height(), picture.Height());
            EXPECT_EQ(rgb(img, fitted.CenterPoint().x, fitted.CenterPoint().y), QRgb(0x2060D0));
            EXPECT_EQ(rgb(img, fitted.CenterPoint().x, picture.top + 1), kMarker) << "above the reduced picture";
        } else {
            EXPECT_EQ(rgb(img, picture.CenterPoint().x, picture.CenterPoint().y), kMarker);
        }
    }
}

TEST(CDrawThumb, SecondLineIsCentredWhenItFitsAndLeftAlignedWhenWider)
{
    struct Case {
        const char16_t* text;
        bool centred;
    };
    // The first text is much narrower than the 100 pixel box and the second is meant to be much
    // wider, so the outcome does not hang on the exact font.
    const Case cases[] = {{u"AB", true}, {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", false}};
    for (const Case& c : cases) {
        CDrawThumb cell;
        QImage img(200, 40, QImage::Format_RGB32);
        img.fill(0xFF000000 | kMarker);
        CDC dc(&img);
        const CRect box(20, 10, 120, 10 + cell.GetTextHeight());
        cell.DrawSubText(&dc, box, c.text, RGB(0, 0, 0), RGB(255, 255, 255));
        int first = -1, last = -1;
        // Finds the first and last column that hold a text pixel. Whatever is neither the white
        // box nor the marker counts, so the blended edges of the letters are included.
        for (int x = 0; x < img.width(); ++x)
            for (int y = box.top; y < box.bottom; ++y)
                if (rgb(img, x, y) != kWhiteRgb && rgb(img, x, y) != kMarker) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        ASSERT_GE(first, 0) << "text drawn";
        EXPECT_GE(first, box.left);
        EXPECT_LT(last, box.right) << "clipped to the box";
        if (c.centred)
            EXPECT_NEAR((first + last) / 2, (box.left + box.right) / 2, 3);
        else
            EXPECT_LE(first, box.left + 2);
        EXPECT_EQ(rgb(img, box.right, box.bottom), kWhiteRgb) << "the box's right and bottom edge are filled";
        // The first column that is not painted: the fill includes box.right and stops there.
        EXPECT_EQ(rgb(img, box.right + 1, box.top), kMarker);
    }
    // Null text draws nothing at all.
    CDrawThumb cell;
    QImage img(50, 20, QImage::Format_RGB32);
    img.fill(0xFF000000 | kMarker);
    CDC dc(&img);
    // The back colour is white, so an untouched marker shows that the box is not filled either.
    cell.DrawSubText(&dc, CRect(0, 0, 40, 15), nullptr, 0, RGB(255, 255, 255));
    EXPECT_EQ(rgb(img, 5, 5), kMarker);
}

TEST(CDrawThumb, SelectionRepaintsLabelSubLineAndFocusFrame)
{
    CDrawThumb cell;
    // Adds bits 0x100 and 0x400 to the initial 0x10206, so that label, second line and focus frame
    // all take part in the selection.
    cell.SetStyle(0x10706, TRUE);
    cell.SetFocusColor(RGB(0, 200, 0));
    cell.SetLabel(u"WWWW");
    cell.SetSubLabel(u"WWWW");
    const QImage plain = paintCell(cell, false);
    const QImage selected = paintCell(cell, true);
    save(selected, "thumb-grey-selected.png");
    CRect frame = cell.GetPartRect(CDrawThumb::kPartImage, nullptr);
    // The sunken edge lies two pixels outside the picture area, and the focus frame is painted in
    // the same place. That is why the same points are read in the plain, the selected and the
    // deselected image.
    frame.InflateRect(2, 2);
    EXPECT_EQ(rgb(selected, frame.left + 10, frame.top), QRgb(0x00C800)) << "focus frame on the outline";
    EXPECT_EQ(rgb(selected, frame.right - 1, frame.top + 10), QRgb(0x00C800));
    EXPECT_EQ(rgb(plain, frame.left + 10, frame.top), kBlackRgb);

    // Looks for a pixel whose red is at least 61 above green and blue. The selected text colour
    // has red 192 and passes, while black, white and the grey back colour have equal parts and do
    // not.
    auto hasRed = [](const QImage& img, const CRect& box) {
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const QRgb p = rgb(img, x, y);
                if (qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(hasRed(selected, cell.GetPartRect(CDrawThumb::kPartLabel, nullptr)));
    EXPECT_TRUE(hasRed(selected, cell.GetPartRect(CDrawThumb::kPartSubLine, nullptr)));
    EXPECT_FALSE(hasRed(plain, cell.GetPartRect(CDrawThumb::kPartLabel, nullptr)));

    // Deselecting restores the sunken edge where the focus frame was.
    QImage again = selected;
    {
        CDC dc(&again);
        cell.DrawSelected(&dc, FALSE);
    }
    EXPECT_EQ(rgb(again, frame.left + 10, frame.top), kBlackRgb);
    // The top is black and the right side white again, which is the sunken edge and not just any
    // colour laid over the focus frame.
    EXPECT_EQ(rgb(again, frame.right - 1, frame.top + 10), kWhiteRgb);
}

TEST(CDrawThumb, FontFaceSetsTheTextHeightAndTheCellGrowsWithIt)
{
    CDrawThumb cell;
    cell.SetFontFace(u"新細明體", 13);
    const int small = cell.GetTextHeight();
    const int smallH = cell.GetPartRect(CDrawThumb::kPartCell, nullptr).Height();
    LOGFONTW lf{};
    ASSERT_TRUE(cell.GetFont()->GetLogFont(&lf));
    // A negative height asks for the height of the characters without the extra leading, which is
    // how the positive 13 is passed on to the font.
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    cell.SetFontFace(u"新細明體", 26);
    const int big = cell.GetTextHeight();
    EXPECT_GT(big, small);
    // The initial style shows two text lines, so the cell grows by twice the difference in text
    // height while the rest stays fixed.
    EXPECT_EQ(cell.GetPartRect(CDrawThumb::kPartCell, nullptr).Height(), smallH + 2 * (big - small));

    // SetFont copies face, height and weight.
    CFont bold;
    LOGFONTW blf{};
    blf.lfHeight = -20;
    blf.lfWeight = FW_BOLD;
    CFont::SetFaceName(blf, QStringLiteral("Arial"));
    ASSERT_TRUE(bold.CreateFontIndirect(&blf));
    cell.SetFont(&bold);
    // The values are read from the cell's own font, so they show what was taken over from the one
    // passed in and that the earlier face and height are gone.
    ASSERT_TRUE(cell.GetFont()->GetLogFont(&lf));
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
}

TEST(CDrawThumb, IsCreatedByItsRunTimeClass)
{
    const CRuntimeClass* pClass = RUNTIME_CLASS(CDrawThumb);
    // The object is made from the class record alone, without naming the type. It comes from the
    // heap and belongs to the caller, hence the delete at the end.
    CObject* pObject = pClass->CreateObject();
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CDrawThumb)));
    // Creation by class record has to leave the same initial style as an ordinary cell.
    EXPECT_EQ(static_cast<CDrawThumb*>(pObject)->GetStyle(), DWORD(0x10206));
    delete pObject;
}

TEST(CDrawThumb, BackBitmapPatternsTheGreyPresetsInnerArea)
{
    // Has to stand before the bitmap is written, because the path is built from g_strProgDir at
    // that moment.
    skintest::FolderGuard folders;
    ASSERT_TRUE(skintest::writeFile(g_strProgDir + QStringLiteral("SKIN/CELLBACK.BMP"),
                                    skintest::solidBmp(8, 8, 200, 40, 40)));
    CDrawThumb cell;
    // Only the bare file name is given; the cell finds it in the SKIN folder below the program
    // folder.
    cell.SetBackBitmap(u"CELLBACK.BMP");
    ASSERT_NE(cell.GetBackBitmap(), nullptr);
    const CRect picture = cell.GetPartRect(CDrawThumb::kPartImage, nullptr);
    QImage img = paintCell(cell);
    save(img, "thumb-grey-pattern.png");
    // 200, 40, 40 is 0xC82828. Column 5 is outside the picture area, where the grey back colour
    // would otherwise show.
    EXPECT_EQ(rgb(img, 5, picture.top + 5), QRgb(0xC82828)) << "the pattern, not the back colour";

    cell.SetStyle(0x20206, TRUE);
    EXPECT_EQ(cell.GetBackBitmap(), nullptr) << "applying a style drops the pattern";
    // The pattern is set again after the style, since applying the style has just removed it. This
    // way the dark preset is painted with a pattern present.
    cell.SetBackBitmap(u"CELLBACK.BMP");
    img = paintCell(cell);
    // Bit 0x1 is off, so the margins do not count and the empty picture area starts at column 10.
    // Column 15 lies inside it.
    EXPECT_EQ(rgb(img, 15, picture.top + 5), kMarker) << "only the grey preset fills";

    // A file that cannot be found also removes the pattern that was set before; the old one does
    // not stay in use.
    cell.SetBackBitmap(u"NOSUCH.BMP");
    EXPECT_EQ(cell.GetBackBitmap(), nullptr);
    // Loaded once more so that the null name has a pattern to remove.
    cell.SetBackBitmap(u"CELLBACK.BMP");
    cell.SetBackBitmap(nullptr);
    EXPECT_EQ(cell.GetBackBitmap(), nullptr);
}
