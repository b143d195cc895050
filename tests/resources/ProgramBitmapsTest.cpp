// The bitmaps the program draws in code and serves by resource id.
#include "framework/ctrl/BitmapResources.h"
#include "resources/ProgramBitmaps.h"
#include "resources/RulerDigitStrip.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace {

QByteArray Cell(const QImage& strip, int d)
{
    QByteArray bits;
    for (int y = 0; y < kRulerDigitHeight; ++y)
        for (int x = 0; x < kRulerDigitWidth; ++x)
            bits.append(strip.pixel(d * kRulerDigitWidth + x, y) == qRgb(0, 0, 0) ? '#' : '.');
    return bits;
}

} // namespace

TEST(RulerDigitStrip, TenDistinctDigitsEachWithAGap)
{
    const QImage strip = RulerDigitStrip();
    ASSERT_EQ(strip.size(), QSize(64, 7));
    EXPECT_LE(strip.colorCount(), 16); // a 4-bit picture
    std::set<QByteArray> cells;
    for (int d = 0; d < 10; ++d) {
        const QByteArray cell = Cell(strip, d);
        EXPECT_TRUE(cell.contains('#')) << d;
        for (int y = 0; y < kRulerDigitHeight; ++y) // the last column parts the digits
            EXPECT_EQ(cell[y * kRulerDigitWidth + 4], '.') << d;
        cells.insert(cell);
    }
    EXPECT_EQ(cells.size(), 10u);
    // After the ten cells the strip is the bars' grey.
    for (int x = 50; x < 64; ++x)
        EXPECT_EQ(strip.pixel(x, 3), qRgb(192, 192, 192));
    EXPECT_EQ(RulerDigitStrip(), strip); // always the same pixels
}

TEST(ProgramBitmaps, LookupByIdOnceInstalled)
{
    BitmapResources::Install(nullptr);
    EXPECT_TRUE(BitmapResources::Lookup(IDB_RULER_DIGITS).isNull());
    ProgramBitmaps::Install();
    EXPECT_EQ(BitmapResources::Lookup(IDB_RULER_DIGITS).size(), QSize(64, 7));
    EXPECT_FALSE(BitmapResources::Lookup(153).isNull()); // the tool box strip
    EXPECT_TRUE(BitmapResources::Lookup(1).isNull());
    BitmapResources::Install(nullptr);
}
