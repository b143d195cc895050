// CBitmap: bits in and out, sizes and refusals.
#include "framework/dc/CBitmap.h"

#include "framework/DcTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

// Bits go into a CBitmap as raw padded rows and come back either as the same rows or as pixels of
// its QImage, so the layout is checked from both sides. A second test covers the sizes that are
// refused and the structure that reports a bitmap's size.
TEST(CBitmap, BitsRoundTripInTheirLayout)
{
    // Monochrome rows are padded to 16 bits; 10 pixels need 2 bytes a row.
    const BYTE mono[] = {0xC0, 0x40, 0x01, 0x80};
    CBitmap m;
    ASSERT_TRUE(m.CreateBitmap(10, 2, 1, 1, mono));
    // Row 0 is 0xC0 0x40, bits 1100 0000 01, so pixels 0, 1 and 9 are white; the last six bits are
    // padding.
    EXPECT_EQ(dctest::art(*m.GetImage(), 0, 0, 10, 2), "..#######.|#######..#"); // 1 bits are white
    BYTE back[4] = {};
    EXPECT_EQ(m.GetBitmapBits(4, back), 4u);
    EXPECT_EQ(std::memcmp(back, mono, 4), 0);
    // A count of 0 with no buffer asks for the size: 2 rows x 2 bytes.
    EXPECT_EQ(m.GetBitmapBits(0, nullptr), 4u);

    const uint32_t px[] = {0x00112233, 0xFF445566, 0x00778899, 0x00AABBCC};
    CBitmap c;
    ASSERT_TRUE(c.CreateBitmap(2, 2, 1, 32, px));
    EXPECT_EQ(dctest::rgbAt(*c.GetImage(), 1, 0), 0x445566u);
    EXPECT_EQ(dctest::rgbAt(*c.GetImage(), 0, 1), 0x778899u);
    uint32_t out[4] = {};
    EXPECT_EQ(c.GetBitmapBits(sizeof out, out), 16u);
    EXPECT_EQ(out[1], 0x00445566u); // alpha is not kept
    const uint32_t repl[] = {1, 2, 3, 4};
    EXPECT_EQ(c.SetBitmapBits(8, repl), 8u); // only the first row
    EXPECT_EQ(dctest::rgbAt(*c.GetImage(), 1, 0), 2u);
    // Row 1 must still hold the colour it was created with.
    EXPECT_EQ(dctest::rgbAt(*c.GetImage(), 1, 1), 0xAABBCCu);

    // 24-bit rows are padded to 16 bits: 1 pixel = 3 bytes + 1.
    const BYTE rgb24[] = {0x30, 0x20, 0x10, 0, 0x60, 0x50, 0x40, 0};
    CBitmap t;
    ASSERT_TRUE(t.CreateBitmap(1, 2, 1, 24, rgb24));
    // Bytes run blue, green, red, so 0x60 0x50 0x40 reads as 0x405060.
    EXPECT_EQ(dctest::rgbAt(*t.GetImage(), 0, 1), 0x405060u);
}

TEST(CBitmap, SizesAndRefusals)
{
    CBitmap b;
    EXPECT_FALSE(b.CreateBitmap(-1, 5, 1, 1, nullptr));
    EXPECT_FALSE(b.CreateBitmap(5, 5, 0, 1, nullptr));
    // Far fewer pixels than the 900 million below, yet refused too.
    EXPECT_FALSE(b.CreateBitmap(70000, 1, 1, 32, nullptr));
    EXPECT_FALSE(b.CreateBitmap(30000, 30000, 1, 32, nullptr)); // over the pixel budget
    ASSERT_TRUE(b.CreateBitmap(3, 4, 1, 32, nullptr));
    BITMAP bm{};
    EXPECT_EQ(b.GetBitmap(&bm), int(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 4);
    // 3 pixels x 4 bytes; 32-bit rows need no padding.
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(dctest::rgbAt(*b.GetImage(), 2, 3), 0u);

    QImage img(5, 6, QImage::Format_ARGB32);
    img.fill(0x80FF0000u);
    CBitmap fromImage;
    ASSERT_TRUE(fromImage.CreateFromImage(img));
    fromImage.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 5);
    // The 0x80 alpha must come out opaque.
    EXPECT_EQ(fromImage.GetImage()->pixel(0, 0) >> 24, 0xFFu);
    CBitmap none;
    EXPECT_EQ(none.GetImage(), nullptr);
    EXPECT_FALSE(none.CreateFromImage(QImage()));
}
