/*
 * Checks the arithmetic, rectangle and colour primitives against fixed results worked out by hand,
 * without creating a window. The CRect test reuses one rectangle, so its later expectations depend
 * on the earlier steps having run in order.
 */
#include "framework/core/CRect.h"
#include "framework/core/GdiRecords.h"

#include <gtest/gtest.h>

TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesZeroDivisor)
{
    struct Case { int a, b, c, want; };
    // 1169*72/100 is 841.68 and gives 842; 5/-2 is -2.5 and gives -3. A zero divisor or a quotient
    // outside int gives -1: 0x40000000*4/2 is 2^31, one too many, while its negative just fits.
    // The last row needs a 64-bit product.
    const Case cases[] = {
        {827, 72, 100, 595},  {1169, 72, 100, 842}, {3, 1, 2, 2},   {-3, 1, 2, -2},
        {5, 1, -2, -3},       {1, 1, 3, 0},         {7, 1, 0, -1},  {0x40000000, 4, 1, -1},
        {0x40000000, 4, 2, -1}, {-0x40000000, 4, 2, -2147483647 - 1},
        {2000000000, 2000000000, 2000000000, 2000000000},
    };
    for (const Case& k : cases)
        EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.want) << k.a << "*" << k.b << "/" << k.c;
}

TEST(CRect, WindowsSemantics)
{
    CRect r(10, 20, 0, 5);
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(0, 5, 10, 20));
    EXPECT_TRUE(r.PtInRect(CPoint(0, 5)));
    // Left and top edges belong to the rectangle; right and bottom edges do not.
    EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));
    EXPECT_FALSE(r.PtInRect(CPoint(5, 20)));
    r.InflateRect(2, 3);
    EXPECT_EQ(r, CRect(-2, 2, 12, 23));
    r.OffsetRect(2, -2);
    EXPECT_EQ(r, CRect(0, 0, 14, 21));

    CRect i;
    EXPECT_FALSE(i.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    EXPECT_TRUE(i.IsRectNull());
    EXPECT_TRUE(i.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(i, CRect(5, 5, 10, 10));

    CRect u;
    EXPECT_TRUE(u.UnionRect(CRect(0, 0, 0, 0), CRect(5, 5, 6, 6)));
    EXPECT_EQ(u, CRect(5, 5, 6, 6));
    EXPECT_EQ(CRect(0, 0, 2, 2) | CRect(4, 4, 6, 6), CRect(0, 0, 6, 6));
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
}

TEST(Colors, RgbIsBgrInMemory)
{
    const COLORREF c = RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(c, 0x00563412u);
    EXPECT_EQ(GetRValue(c), 0x12);
    EXPECT_EQ(GetGValue(c), 0x34);
    EXPECT_EQ(GetBValue(c), 0x56);
}
