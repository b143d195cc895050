// The bitmaps drawn in code: fill patterns as pictures, and the line-type pictures with their
// dash styles and heads where the line types put them.
#include "resources/BitmapTable.h"
#include "resources/FillPatternBitmaps.h"

#include <gtest/gtest.h>

namespace {

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 100; }

// Dark pixels along the middle row between x0 and x1.
int darkRun(const QImage& image, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x < x1; ++x)
        n += dark(image, x, 8) ? 1 : 0;
    return n;
}

} // namespace

TEST(BitmapTable, LineTypePicturesShowTheirStyleAndHeads)
{
    for (int type = 0; type < 17; ++type) {
        SCOPED_TRACE(type);
        const QImage image = BitmapTable::Lookup(BitmapTable::kLineTypeBitmaps[type]);
        ASSERT_EQ(image.size(), QSize(96, 16));
        if (type == 16) {
            // The wave leaves the middle row: dark pixels above and below it.
            int above = 0, below = 0;
            for (int x = 0; x < 96; ++x)
                for (int y = 0; y < 16; ++y)
                    if (dark(image, x, y)) {
                        above += y < 6 ? 1 : 0;
                        below += y > 10 ? 1 : 0;
                    }
            EXPECT_GT(above, 0);
            EXPECT_GT(below, 0);
            continue;
        }
        // A head is wider than the shaft: dark 4 pixels above the middle near its end.
        EXPECT_EQ(dark(image, 12, 5), (type & 1) != 0);
        EXPECT_EQ(dark(image, 83, 5), (type & 2) != 0);
        // The shaft between the heads: solid, or broken by the dash style.
        const int run = darkRun(image, 20, 76);
        if (type < 4)
            EXPECT_EQ(run, 56);
        else
            EXPECT_LT(run, 50);
    }
}

TEST(BitmapTable, FillPatternsAndUnknownIds)
{
    const BYTE* pRows = FillPatternBits(FILL_PATTERN_FIRST_ID);
    ASSERT_NE(pRows, nullptr);
    const QImage image = BitmapTable::Lookup(FILL_PATTERN_FIRST_ID);
    ASSERT_EQ(image.size(), QSize(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(dark(image, x, y), (pRows[y] & (0x80 >> x)) != 0) << x << "," << y;
    EXPECT_TRUE(BitmapTable::Lookup(1).isNull());
    EXPECT_TRUE(BitmapTable::Lookup(FILL_PATTERN_LAST_ID + 1).isNull());
}
