// CBrush: hatches and 8 x 8 patterns alternate the brush (or text) colour with the background.
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"

#include "framework/DcTestSupport.h"

#include <gtest/gtest.h>

using dctest::art;
using dctest::filledImage;
using dctest::rgbAt;

namespace {
// Fills 8 x 8 pixels from the origin with the brush and returns the picture as art.
std::string fill8(CBrush& brush, int bkMode, COLORREF bk = RGB(255, 255, 255), COLORREF text = RGB(0, 0, 0),
                  uint32_t under = 0x00FF00)
{
    // The picture starts in a third colour, so pixels the brush skips show as g instead of passing
    // for brush or background.
    QImage img = filledImage(8, 8, under);
    CDC dc(&img);
    // Mode and colours belong to the DC, not to the brush, and must be in place before the fill.
    dc.SetBkMode(bkMode);
    dc.SetBkColor(bk);
    dc.SetTextColor(text);
    CRect r(0, 0, 8, 8);
    dc.FillRect(&r, &brush);
    return art(img, 0, 0, 8, 8, under, 'g');
}
} // namespace

TEST(CBrush, HatchesAsTheDisplayDriverDrawsThem)
{
    struct Case {
        int style;
        const char* want;
    };
    const Case cases[] = {
        {HS_HORIZONTAL, "........|........|........|........|########|........|........|........"},
        {HS_VERTICAL, "....#...|....#...|....#...|....#...|....#...|....#...|....#...|....#..."},
        {HS_FDIAGONAL, "#.......|.#......|..#.....|...#....|....#...|.....#..|......#.|.......#"},
        {HS_BDIAGONAL, ".......#|......#.|.....#..|....#...|...#....|..#.....|.#......|#......."},
        {HS_CROSS, "....#...|....#...|....#...|....#...|########|....#...|....#...|....#..."},
        {HS_DIAGCROSS, "#......#|.#....#.|..#..#..|...##...|...##...|..#..#..|.#....#.|#......#"},
    };
    for (const Case& c : cases) {
        CBrush brush(c.style, RGB(0, 0, 0));
        EXPECT_EQ(fill8(brush, OPAQUE), c.want) << c.style;
        // TRANSPARENT leaves the gaps alone.
        std::string transparent = c.want;
        // Only the gaps change; the hatch pixels and the row separators stay as they are.
        for (char& ch : transparent)
            if (ch == '.')
                ch = 'g';
        EXPECT_EQ(fill8(brush, TRANSPARENT), transparent) << c.style;
    }
    CBrush bad;
    // Hatch styles run from 0 to 5 (HS_DIAGCROSS), so 6 is the first invalid one.
    EXPECT_FALSE(bad.CreateHatchBrush(6, 0));
}

TEST(CBrush, MonochromePatternsTakeTextAndBackgroundColours)
{
    // A checkerboard: rows alternate 0xAA and 0x55 (16-bit aligned rows).
    const BYTE bits[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(8, 8, 1, 1, bits));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&bmp));
    bmp.DeleteObject(); // the brush keeps its own copy
    // 1 bits draw the background colour (white), 0 bits the text colour (black), in either mode.
    const char* want = ".#.#.#.#|#.#.#.#.|.#.#.#.#|#.#.#.#.|.#.#.#.#|#.#.#.#.|.#.#.#.#|#.#.#.#.";
    EXPECT_EQ(fill8(brush, OPAQUE), want);
    // No g may appear: unlike a hatch, a monochrome pattern has no gaps, so TRANSPARENT must still
    // paint both colours.
    EXPECT_EQ(fill8(brush, TRANSPARENT), want);
    // Other colours.
    const std::string coloured = fill8(brush, OPAQUE, RGB(0, 0, 0), RGB(255, 255, 255));
    // With the two colours swapped the picture inverts: row 0 is 0xAA, its first bit is 1 and now
    // takes the black background.
    EXPECT_EQ(coloured, "#.#.#.#.|.#.#.#.#|#.#.#.#.|.#.#.#.#|#.#.#.#.|.#.#.#.#|#.#.#.#.|.#.#.#.#");
}

TEST(CBrush, BrushOriginShiftsThePatternInDeviceSpace)
{
    CBrush brush(HS_VERTICAL, RGB(0, 0, 0));
    QImage img = filledImage(8, 1);
    CDC dc(&img);
    dc.SetBrushOrg(2, 0);
    CRect r(0, 0, 8, 1);
    dc.FillRect(&r, &brush);
    // The hatch line sits in column 4 of the pattern; an origin of 2 moves it to column 6.
    EXPECT_EQ(art(img, 0, 0, 8, 1), "......#.");
    // The pattern stays put when the mapping moves the drawing.
    QImage moved = filledImage(8, 1);
    CDC mdc(&moved);
    mdc.SetViewportOrg(3, 0);
    // Logical -3 to 5 lands on device 0 to 8 after the viewport shift of 3, so the whole picture
    // is filled. The line stays in device column 4; a pattern tied to logical coordinates would
    // move it.
    CRect r2(-3, 0, 5, 1);
    mdc.FillRect(&r2, &brush);
    EXPECT_EQ(art(moved, 0, 0, 8, 1), "....#...");
}

TEST(CBrush, ColourPatternsAndRecords)
{
    QImage tile(2, 1, QImage::Format_RGB32);
    tile.setPixel(0, 0, 0xFFFF0000u);
    tile.setPixel(1, 0, 0xFF0000FFu);
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(tile));
    QImage img = filledImage(4, 1);
    CDC dc(&img);
    dc.SelectObject(&brush);
    // Without a pen, Rectangle leaves out one more pixel at the right and bottom, hence 5 x 2 to
    // fill the 4 x 1 picture.
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(0, 0, 5, 2);
    EXPECT_EQ(rgbAt(img, 0, 0), 0xFF0000u);
    EXPECT_EQ(rgbAt(img, 1, 0), 0x0000FFu);
    // The tile is two pixels wide, so x = 2 starts it again with red.
    EXPECT_EQ(rgbAt(img, 2, 0), 0xFF0000u);

    LOGBRUSH lb{};
    CBrush hatch(HS_CROSS, RGB(1, 2, 3));
    EXPECT_EQ(hatch.GetLogBrush(&lb), int(sizeof(LOGBRUSH)));
    EXPECT_EQ(lb.lbStyle, BS_HATCHED);
    EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
    EXPECT_EQ(lb.lbHatch, DWORD(HS_CROSS));
    CBrush fromRecord;
    LOGBRUSH nul{BS_NULL, 0, 0};
    EXPECT_TRUE(fromRecord.CreateBrushIndirect(&nul));
    // The record still holds the hatch read above, so BS_NULL can only come from this call.
    fromRecord.GetLogBrush(&lb);
    EXPECT_EQ(lb.lbStyle, BS_NULL);
    LOGBRUSH pattern{BS_PATTERN, 0, 0};
    CBrush noHandle;
    // For BS_PATTERN the lbHatch field carries the bitmap handle; with 0 there is nothing to copy,
    // and creation must fail.
    EXPECT_FALSE(noHandle.CreateBrushIndirect(&pattern));
}
