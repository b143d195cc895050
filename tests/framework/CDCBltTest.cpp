// CDC blits: the ternary raster operations, memory DCs, monochrome conversions, stretching.
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"

#include "framework/DcTestSupport.h"

#include <gtest/gtest.h>

using dctest::art;
using dctest::filledImage;
using dctest::rgbAt;

namespace {

// The ternary operation evaluated bit by bit from its truth table.
uint32_t truthTable(unsigned index, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t r = 0;
    // Only the 24 colour bits are combined; the top byte stays 0, as in the values rgbAt is
    // compared with.
    for (int bit = 0; bit < 24; ++bit) {
        // Pattern, source and destination bits form a row number from 0 to 7, and that bit of the
        // index is the result. For SRCCOPY the index is 0xCC, with bits 2, 3, 6 and 7 set: exactly
        // the rows where the source bit is 1.
        const unsigned i = ((p >> bit) & 1) << 2 | ((s >> bit) & 1) << 1 | ((d >> bit) & 1);
        r |= uint32_t((index >> i) & 1) << bit;
    }
    return r;
}

COLORREF ref(uint32_t rgb)
{
    // Swaps the channel order: 0x3A5FC1 becomes the COLORREF 0xC15F3A.
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

TEST(CDC, NamedTernaryRasterOperations)
{
    struct Rop {
        const char* name;
        DWORD code;
    };
    const Rop rops[] = {
        {"SRCCOPY", SRCCOPY},       {"SRCPAINT", SRCPAINT},     {"SRCAND", SRCAND},
        {"SRCINVERT", SRCINVERT},   {"SRCERASE", SRCERASE},     {"NOTSRCCOPY", NOTSRCCOPY},
        {"NOTSRCERASE", NOTSRCERASE}, {"MERGECOPY", MERGECOPY}, {"MERGEPAINT", MERGEPAINT},
        {"PATCOPY", PATCOPY},       {"PATPAINT", PATPAINT},     {"PATINVERT", PATINVERT},
        {"DSTINVERT", DSTINVERT},   {"BLACKNESS", BLACKNESS},   {"WHITENESS", WHITENESS},
        {"DPSoo", 0x00FE02A9},      {"PSDPxax", 0x00B8074A},
    };
    // The red bytes 0x3A, 0x96 and 0x5C alone meet all eight combinations of pattern, source and
    // destination bits, so a wrong entry in any truth table shows up. Keep that property when
    // changing these colours.
    const uint32_t p = 0x3A5FC1, s = 0x96E40B, d = 0x5C3379;
    for (const Rop& r : rops) {
        QImage srcImg = filledImage(4, 4, s);
        CDC src(&srcImg);
        QImage img = filledImage(6, 6, d);
        CDC dc(&img);
        CBrush brush(ref(p));
        dc.SelectObject(&brush);
        EXPECT_TRUE(dc.BitBlt(1, 1, 3, 3, &src, 0, 0, r.code)) << r.name;
        // Bits 16 to 23 of a raster operation code hold its truth table, for example 0xB8 in
        // 0x00B8074A.
        const uint32_t want = truthTable((r.code >> 16) & 0xFF, p, s, d);
        EXPECT_EQ(rgbAt(img, 1, 1), want) << r.name;
        // The blit covers pixels 1 to 3 both ways: (3, 3) is its last pixel, while (4, 4) and (0,
        // 0) lie just outside.
        EXPECT_EQ(rgbAt(img, 3, 3), want) << r.name;
        EXPECT_EQ(rgbAt(img, 4, 4), d) << r.name;
        EXPECT_EQ(rgbAt(img, 0, 0), d) << r.name;
        EXPECT_TRUE(dctest::alphaOpaque(img)) << r.name;
    }
}

TEST(CDC, DstInvertTwiceIsIdentity)
{
    QImage img(30, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            img.setPixel(x, y, 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 12) << 8 | uint32_t(x ^ y));
    const QImage before = img;
    CDC dc(&img);
    EXPECT_TRUE(dc.PatBlt(5, 4, 7, 7, DSTINVERT));
    // The complement also flips the top byte, so it is masked off before comparing.
    EXPECT_EQ(rgbAt(img, 5, 4), ~rgbAt(before, 5, 4) & 0xFFFFFFu);
    EXPECT_EQ(rgbAt(img, 11, 10), ~rgbAt(before, 11, 10) & 0xFFFFFFu);
    // 5 + 7 = 12 is the first column outside the rectangle.
    EXPECT_EQ(rgbAt(img, 12, 10), rgbAt(before, 12, 10));
    EXPECT_TRUE(dc.PatBlt(5, 4, 7, 7, DSTINVERT));
    DC_EXPECT_IMAGES_EQUAL(img, before, "dstinvert");
    // Negative sizes cover the same pixels from the other corner.
    EXPECT_TRUE(dc.PatBlt(12, 11, -7, -7, DSTINVERT));
    // 12 - 7 = 5 and 11 - 7 = 4, so the rectangle again covers x 5 to 11 and y 4 to 10.
    EXPECT_EQ(rgbAt(img, 5, 4), ~rgbAt(before, 5, 4) & 0xFFFFFFu);
    EXPECT_FALSE(dc.PatBlt(0, 0, 5, 5, SRCCOPY)); // needs a source
}

TEST(CDC, MemoryDcDrawsIntoTheSelectedBitmap)
{
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    QImage screenImg = filledImage(40, 30);
    CDC screen(&screenImg);
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 20, 10));
    EXPECT_EQ(rgbAt(*bmp.GetImage(), 5, 5), 0u); // a compatible bitmap starts black
    // The previous bitmap is kept because selecting it back is what later releases bmp from this
    // DC.
    CBitmap* old = mem.SelectObject(&bmp);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(mem.GetDeviceCaps(BITSPIXEL), 32);
    // The memory DC reports the size of the selected bitmap, not that of the 40-pixel screen.
    EXPECT_EQ(mem.GetDeviceCaps(HORZRES), 20);
    mem.FillSolidRect(0, 0, 20, 10, RGB(255, 0, 0));
    EXPECT_EQ(rgbAt(*bmp.GetImage(), 19, 9), 0xFF0000u);

    // Box-mode style combination: AND the off-screen picture onto the screen.
    screen.FillSolidRect(0, 0, 40, 30, RGB(0, 255, 255));
    // Red 0xFF0000 AND cyan 0x00FFFF leaves black, which the SRCPAINT below then ORs with red to
    // give pure red.
    EXPECT_TRUE(screen.BitBlt(10, 10, 20, 10, &mem, 0, 0, SRCAND));
    EXPECT_EQ(rgbAt(screenImg, 10, 10), 0x000000u);
    EXPECT_EQ(rgbAt(screenImg, 9, 10), 0x00FFFFu);
    EXPECT_TRUE(screen.BitBlt(10, 10, 20, 10, &mem, 0, 0, SRCPAINT));
    EXPECT_EQ(rgbAt(screenImg, 10, 10), 0xFF0000u);

    // A bitmap sits in one DC at a time.
    CDC other;
    other.CreateCompatibleDC(nullptr);
    EXPECT_EQ(other.SelectObject(&bmp), nullptr);
    // Selecting the old bitmap back frees bmp, so the same call that just failed now works.
    mem.SelectObject(old);
    EXPECT_NE(other.SelectObject(&bmp), nullptr);
    // An image DC takes no bitmap.
    CBitmap another;
    another.CreateCompatibleBitmap(&screen, 2, 2);
    EXPECT_EQ(screen.SelectObject(&another), nullptr);
}

TEST(CDC, CompatibleBitmapsFollowTheDcTheyAreMadeFor)
{
    CDC fresh;
    fresh.CreateCompatibleDC(nullptr);
    CBitmap mono;
    ASSERT_TRUE(mono.CreateCompatibleBitmap(&fresh, 8, 8)); // a fresh memory DC holds a monochrome bitmap
    BITMAP bm{};
    mono.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // 8 pixels fit in one byte, but rows are padded to 16 bits.
    EXPECT_EQ(bm.bmWidthBytes, 2);

    CBitmap colour;
    ASSERT_TRUE(colour.CreateCompatibleBitmap(nullptr, 8, 8));
    colour.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmWidth, 8);

    CBitmap empty;
    // A zero side is not an error: it yields a one-pixel-wide monochrome bitmap, whereas the
    // negative side below is refused.
    ASSERT_TRUE(empty.CreateCompatibleBitmap(nullptr, 0, 5));
    empty.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    CBitmap huge;
    // 100000 x 100000 is 10 billion pixels, more than 32 bits can count, so a wrapped product must
    // not let it through.
    EXPECT_FALSE(huge.CreateCompatibleBitmap(nullptr, 100000, 100000));
    EXPECT_FALSE(huge.CreateCompatibleBitmap(nullptr, -1, 5));
}

TEST(CDC, MonochromeBlitsUseTextAndBackgroundColours)
{
    // Rows: 0xF0 = 1111 0000 -> white white white white black black black black.
    const BYTE bits[] = {0xF0, 0x00, 0x0F, 0x00};
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(8, 2, 1, 1, bits));
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    mem.SelectObject(&bmp);

    QImage img = filledImage(8, 2, 0x00FF00);
    CDC dc(&img);
    // The colours are set on the destination DC, which is where this conversion takes them from.
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkColor(RGB(0, 0, 255));
    EXPECT_TRUE(dc.BitBlt(0, 0, 8, 2, &mem, 0, 0, SRCCOPY));
    // 1 bits take the background colour, 0 bits the text colour.
    EXPECT_EQ(rgbAt(img, 0, 0), 0x0000FFu);
    EXPECT_EQ(rgbAt(img, 7, 0), 0xFF0000u);
    EXPECT_EQ(rgbAt(img, 0, 1), 0xFF0000u);
    EXPECT_EQ(rgbAt(img, 7, 1), 0x0000FFu);

    // Colour to monochrome: the source's background colour becomes white, the rest black.
    QImage colourImg = filledImage(4, 1, 0x112233);
    colourImg.setPixel(1, 0, 0xFF00FF00u);
    CDC colour(&colourImg);
    // In this direction the background colour of the source DC decides; monoDc keeps its defaults.
    colour.SetBkColor(RGB(0, 255, 0));
    CBitmap target;
    target.CreateBitmap(4, 1, 1, 1, nullptr);
    CDC monoDc;
    monoDc.CreateCompatibleDC(nullptr);
    monoDc.SelectObject(&target);
    monoDc.BitBlt(0, 0, 4, 1, &colour, 0, 0, SRCCOPY);
    // Only pixel 1 has the green background colour, so it alone turns white.
    EXPECT_EQ(art(*target.GetImage(), 0, 0, 4, 1), "#.##");
    BYTE out[2] = {0xAA, 0xAA};
    EXPECT_EQ(target.GetBitmapBits(2, out), 2u);
    // Pixel 1 is the second bit from the top, 0100 0000. The buffer starts as 0xAA so that an
    // unwritten byte cannot pass.
    EXPECT_EQ(out[0], 0x40);

    // Drawing on a monochrome bitmap snaps colours to black or white.
    monoDc.FillSolidRect(0, 0, 2, 1, RGB(200, 200, 200));
    monoDc.FillSolidRect(2, 0, 2, 1, RGB(40, 40, 40));
    // 200 grey snaps to white and 40 grey to black.
    EXPECT_EQ(art(*target.GetImage(), 0, 0, 4, 1), "..##");
}

TEST(CDC, StretchBltScalesAndMirrors)
{
    QImage srcImg = filledImage(4, 2);
    // Columns: red, green, blue, black on row 0; row 1 white.
    srcImg.setPixel(0, 0, 0xFFFF0000u);
    srcImg.setPixel(1, 0, 0xFF00FF00u);
    srcImg.setPixel(2, 0, 0xFF0000FFu);
    srcImg.setPixel(3, 0, 0xFF000000u);
    CDC src(&srcImg);
    {
        QImage img = filledImage(8, 4, 0x777777);
        CDC dc(&img);
        EXPECT_TRUE(dc.StretchBlt(0, 0, 8, 4, &src, 0, 0, 4, 2, SRCCOPY));
        EXPECT_EQ(rgbAt(img, 0, 0), 0xFF0000u);
        EXPECT_EQ(rgbAt(img, 1, 1), 0xFF0000u);
        EXPECT_EQ(rgbAt(img, 2, 0), 0x00FF00u);
        // Each source pixel becomes a 2 x 2 block: (7, 1) still belongs to black source pixel (3,
        // 0), while (7, 2) is already in the white row.
        EXPECT_EQ(rgbAt(img, 7, 1), 0x000000u);
        EXPECT_EQ(rgbAt(img, 7, 2), 0xFFFFFFu);
    }
    {
        // A negative destination width mirrors: [x + w, x).
        QImage img = filledImage(6, 2, 0x777777);
        CDC dc(&img);
        EXPECT_TRUE(dc.StretchBlt(5, 0, -4, 1, &src, 0, 0, 4, 1, SRCCOPY));
        // The target covers x 1 to 4, and source column 0 lands at its right end, x = 4, with
        // column 3 at x = 1.
        EXPECT_EQ(rgbAt(img, 4, 0), 0xFF0000u);
        EXPECT_EQ(rgbAt(img, 1, 0), 0x000000u);
        EXPECT_EQ(rgbAt(img, 0, 0), 0x777777u);
        EXPECT_EQ(rgbAt(img, 5, 0), 0x777777u);
    }
    {
        // Source pixels outside the source are not drawn.
        QImage img = filledImage(6, 2, 0x777777);
        CDC dc(&img);
        EXPECT_TRUE(dc.BitBlt(0, 0, 6, 1, &src, -1, 0, SRCCOPY));
        // Target x = 0 would read source x = -1 and x = 5 would read 4, one past the end; both
        // keep the old grey.
        EXPECT_EQ(rgbAt(img, 0, 0), 0x777777u);
        EXPECT_EQ(rgbAt(img, 1, 0), 0xFF0000u);
        EXPECT_EQ(rgbAt(img, 5, 0), 0x777777u);
    }
    {
        // HALFTONE blends when shrinking.
        QImage img = filledImage(1, 1, 0x777777);
        CDC dc(&img);
        dc.SetStretchBltMode(HALFTONE);
        EXPECT_TRUE(dc.StretchBlt(0, 0, 1, 1, &src, 0, 1, 4, 1, SRCCOPY));
        EXPECT_EQ(rgbAt(img, 0, 0), 0xFFFFFFu);
        EXPECT_TRUE(dc.StretchBlt(0, 0, 1, 1, &src, 0, 0, 2, 1, SRCCOPY));
        const uint32_t c = rgbAt(img, 0, 0);
        // Picking a single pixel would leave red or green at 0. Both must be clearly present, but
        // the exact blend is left open.
        EXPECT_GT((c >> 16) & 0xFF, 0x40u);
        EXPECT_GT((c >> 8) & 0xFF, 0x40u);
    }
}

TEST(CDC, BlitToItselfAndTransparentBlt)
{
    QImage img = filledImage(6, 1);
    for (int x = 0; x < 6; ++x)
        img.setPixel(x, 0, 0xFF000000u | uint32_t(x * 40));
    CDC dc(&img);
    EXPECT_TRUE(dc.BitBlt(1, 0, 5, 1, &dc, 0, 0, SRCCOPY)); // overlapping copy reads the old pixels
    EXPECT_EQ(rgbAt(img, 0, 0), 0u);
    EXPECT_EQ(rgbAt(img, 1, 0), 0u);
    // Pixel 5 takes the old pixel 4, 4 x 40 = 160. Copying left to right in place would smear
    // pixel 0 across the row.
    EXPECT_EQ(rgbAt(img, 5, 0), 160u);

    QImage srcImg = filledImage(3, 1, 0xFF00FF);
    srcImg.setPixel(1, 0, 0xFF123456u);
    CDC src(&srcImg);
    QImage dst = filledImage(3, 1, 0x00FF00);
    CDC ddc(&dst);
    EXPECT_TRUE(ddc.TransparentBlt(0, 0, 3, 1, &src, 0, 0, 3, 1, RGB(255, 0, 255)));
    // Magenta is the key colour, so the outer pixels keep the green target and only the middle one
    // is drawn.
    EXPECT_EQ(art(dst, 0, 0, 3, 1, 0x00FF00, 'g'), "gog");
    EXPECT_EQ(rgbAt(dst, 1, 0), 0x123456u);
}

TEST(CDC, StretchImageBlitsPixelsInMemory)
{
    QImage src(2, 2, QImage::Format_ARGB32);
    src.fill(0xFF0000FFu);
    src.setPixel(1, 1, 0xFFFF0000u);
    QImage img = filledImage(4, 4);
    CDC dc(&img);
    EXPECT_TRUE(dc.StretchImage(0, 0, 4, 4, src, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(rgbAt(img, 0, 0), 0x0000FFu);
    // Scaled by two, the red source pixel (1, 1) fills the bottom right 2 x 2 block.
    EXPECT_EQ(rgbAt(img, 3, 3), 0xFF0000u);
    // Bottom-up sources come in with a negative height.
    EXPECT_TRUE(dc.StretchImage(0, 0, 2, 2, src, 0, 2, 2, -2, SRCCOPY));
    // Starting at row 2 with height -2 reads the rows from the bottom up, so the red pixel moves
    // from (1, 1) to (1, 0).
    EXPECT_EQ(rgbAt(img, 1, 0), 0xFF0000u);
    EXPECT_FALSE(dc.StretchImage(0, 0, 2, 2, QImage(), 0, 0, 1, 1, SRCCOPY));
}
