// The bitmaps the program draws in code and serves by resource id.
#include "framework/ctrl/BitmapResources.h"
#include "resources/ProgramBitmaps.h"
#include "resources/RulerDigitStrip.h"
#include "resources/TemplateBrowserBitmaps.h"
#include "support/TestPaths.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace {

// Flattens the cell of digit d, row by row, into one character per pixel: '#' for pure black, '.'
// for any other colour. Pixel (x, y) of the cell lands at index y * kRulerDigitWidth + x, which
// the gap check below relies on. Cells are 5 pixels wide, so digit 3 is read from strip column 15
// on.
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
    // Stops the test on a wrong size, because the pixel reads below use fixed coordinates up to
    // column 63.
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
    // The set drops equal cells, so two digits drawn alike would leave fewer than ten entries.
    EXPECT_EQ(cells.size(), 10u);
    // After the ten cells the strip is the bars' grey.
    for (int x = 50; x < 64; ++x)
        EXPECT_EQ(strip.pixel(x, 3), qRgb(192, 192, 192));
    EXPECT_EQ(RulerDigitStrip(), strip); // always the same pixels
}

TEST(ProgramBitmaps, LookupByIdOnceInstalled)
{
    // The installed lookup is shared by the whole process. Clearing it first makes the null result
    // below independent of whatever an earlier test installed.
    BitmapResources::Install(nullptr);
    EXPECT_TRUE(BitmapResources::Lookup(IDB_RULER_DIGITS).isNull());
    ProgramBitmaps::Install();
    EXPECT_EQ(BitmapResources::Lookup(IDB_RULER_DIGITS).size(), QSize(64, 7));
    EXPECT_FALSE(BitmapResources::Lookup(153).isNull()); // the tool box strip
    EXPECT_TRUE(BitmapResources::Lookup(1).isNull());
    // Takes the lookup out again so that later tests in this process start without the program's
    // bitmaps.
    BitmapResources::Install(nullptr);
}

TEST(ProgramBitmaps, TheTemplateBrowsersComboPictures)
{
    ProgramBitmaps::Install();
    struct Case {
        UINT id;
        QSize size;
    };
    const int faceH = TemplateBrowserBitmaps::kFaceHeight;
    const int edge = TemplateBrowserBitmaps::kEdgeThickness;
    // The middle is a single column and takes its width from stretching. The list edges are 8
    // pixels long and edge pixels thick, so top and bottom lie flat while left and right stand
    // upright.
    const Case cases[] = {
        {IDB_READY_COMBO_MIDDLE, QSize(1, faceH)},
        {IDB_READY_COMBO_LEFT, QSize(TemplateBrowserBitmaps::kLeftCapWidth, faceH)},
        {IDB_READY_COMBO_RIGHT, QSize(TemplateBrowserBitmaps::kRightCapWidth, faceH)},
        {IDB_READY_LIST_BOTTOM, QSize(8, edge)},
        {IDB_READY_LIST_LEFT, QSize(edge, 8)},
        {IDB_READY_LIST_RIGHT, QSize(edge, 8)},
        {IDB_READY_LIST_TOP, QSize(8, edge)},
    };
    // A white contact sheet for looking at the seven pictures side by side; no check reads it.
    QImage sheet(120, 40, QImage::Format_RGB32);
    sheet.fill(qRgb(255, 255, 255));
    int x = 2;
    for (const Case& c : cases) {
        const QImage got = BitmapResources::Lookup(c.id);
        EXPECT_EQ(got.size(), c.size) << c.id;
        // The picture served through the installed lookup must match the one asked for directly,
        // pixel by pixel, not just in size.
        EXPECT_EQ(got, TemplateBrowserBitmaps::Lookup(c.id)) << c.id;
        for (int y = 0; y < got.height(); ++y)
            for (int i = 0; i < got.width(); ++i)
                sheet.setPixel(x + i, 2 + y, got.pixel(i, y));
        // Leaves 4 pixels of white between pictures: the one-pixel middle sits at x = 2, so the
        // left cap starts at x = 7.
        x += got.width() + 4;
    }
    sheet.save(velmet::test::outputDir(QStringLiteral("resources")) + QStringLiteral("/template-browser-combo.png"));
    // The middle and both caps share the face's rows, so the stretched face has no seams.
    const QImage middle = TemplateBrowserBitmaps::Lookup(IDB_READY_COMBO_MIDDLE);
    const QImage left = TemplateBrowserBitmaps::Lookup(IDB_READY_COMBO_LEFT);
    const QImage right = TemplateBrowserBitmaps::Lookup(IDB_READY_COMBO_RIGHT);
    // The seams are the left cap's last column and the right cap's first one. Both are held
    // against the middle's only column, row by row.
    for (int y = 0; y < faceH; ++y) {
        EXPECT_EQ(left.pixel(left.width() - 1, y), middle.pixel(0, y)) << y;
        EXPECT_EQ(right.pixel(0, y), middle.pixel(0, y)) << y;
    }
    // The drop arrow is white in the right cap's button part.
    EXPECT_EQ(right.pixel(11, faceH / 2), qRgb(255, 255, 255));
    // The list edges put their outline on the outside.
    EXPECT_NE(TemplateBrowserBitmaps::Lookup(IDB_READY_LIST_LEFT).pixel(0, 0),
              TemplateBrowserBitmaps::Lookup(IDB_READY_LIST_LEFT).pixel(edge - 1, 0));
    // Left and right mirror each other, so column 0 of one is compared with column edge - 1 of the
    // other. The next check does the same with the rows of top and bottom.
    EXPECT_EQ(TemplateBrowserBitmaps::Lookup(IDB_READY_LIST_LEFT).pixel(0, 0),
              TemplateBrowserBitmaps::Lookup(IDB_READY_LIST_RIGHT).pixel(edge - 1, 0));
    EXPECT_EQ(TemplateBrowserBitmaps::Lookup(IDB_READY_LIST_TOP).pixel(0, 0),
              TemplateBrowserBitmaps::Lookup(IDB_READY_LIST_BOTTOM).pixel(0, edge - 1));
    EXPECT_TRUE(TemplateBrowserBitmaps::Lookup(491).isNull());
    BitmapResources::Install(nullptr);
}
