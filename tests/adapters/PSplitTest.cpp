// Splitting a scanned sheet into its photos.
#include "adapters/scanner/PSplit.h"

#include "support/TestPaths.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One solid rectangle for sheet() to paint. With a margin of 0 the tests expect PSplit to return
// exactly this rect, in sheet pixels.
struct Photo {
    QRect rect;
    QColor color;
};

// A sheet of paper colour with solid photos and single-pixel specks on it.
QImage sheet(QSize size, const std::vector<Photo>& photos, const std::vector<QPoint>& specks = {},
             QColor paper = Qt::white)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(paper);
    QPainter p(&img);
    for (const Photo& ph : photos)
        p.fillRect(ph.rect, ph.color);
    // Painting ends before setPixel writes to the same image directly, so the specks land on the
    // finished sheet.
    p.end();
    for (const QPoint& s : specks)
        img.setPixel(s, qRgb(40, 40, 40));
    return img;
}

} // namespace

// Each case is drawn by sheet() and split with tolerance 15, the default minimum side and no
// margin. The boxes must match to the pixel, and each picture must equal the same area cut from
// the sheet.
TEST(PSplit, FindsEachPhotoOnTheSheet)
{
    struct Case {
        const char* name;
        QSize size;
        std::vector<Photo> photos;
        std::vector<QPoint> specks;
        QColor paper;
        // The order goes by the top edge: in the second case the tops are 15, 20 and 180, so the
        // photo at x = 250 comes before the one at x = 30.
        std::vector<QRect> expected; // in reading order
    };
    // Expected whenever fewer than two photos can be told apart: a single photo, blank paper,
    // specks alone, or two photos that touch at x = 200 and leave no paper around them.
    const QRect whole(0, 0, 400, 300);
    const std::vector<Case> cases = {
        {"two side by side", {400, 300}, {{{20, 30, 150, 100}, Qt::red}, {{220, 40, 160, 120}, Qt::blue}}, {},
         Qt::white, {{20, 30, 150, 100}, {220, 40, 160, 120}}},
        {"three, reading order", {400, 300},
         {{{220, 180, 100, 80}, Qt::darkGreen}, {{30, 20, 120, 90}, Qt::black}, {{250, 15, 120, 70}, Qt::gray}},
         {}, Qt::white, {{250, 15, 120, 70}, {30, 20, 120, 90}, {220, 180, 100, 80}}},
        {"light photo on white, specks ignored", {400, 300},
         {{{10, 10, 100, 100}, QColor(230, 230, 230)}, {{200, 150, 180, 140}, QColor(200, 180, 40)}},
         {{150, 50}, {160, 260}, {380, 20}, {5, 290}}, Qt::white, {{10, 10, 100, 100}, {200, 150, 180, 140}}},
        {"on a dark scanner lid", {400, 300},
         {{{20, 20, 100, 100}, Qt::white}, {{200, 100, 150, 150}, QColor(250, 240, 200)}}, {}, QColor(20, 20, 20),
         {{20, 20, 100, 100}, {200, 100, 150, 150}}},
        {"one photo gives the whole sheet", {400, 300}, {{{50, 50, 200, 150}, Qt::red}}, {}, Qt::white, {whole}},
        {"blank sheet", {400, 300}, {}, {}, Qt::white, {whole}},
        {"only specks", {400, 300}, {}, {{10, 10}, {200, 150}, {390, 290}}, Qt::white, {whole}},
        {"a photo filling the sheet", {400, 300},
         {{{0, 0, 200, 300}, Qt::red}, {{200, 0, 200, 300}, Qt::blue}}, {}, Qt::white, {whole}},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(c.name);
        const QImage img = sheet(c.size, c.photos, c.specks, c.paper);
        PSplit split;
        ASSERT_TRUE(split.GenerateImage(&img, 15, 0, 0));
        // The sheet with the boxes found, for a look.
        QImage marked = img.copy();
        // The painter works on a copy, as img must stay unmarked for the GetPicture comparison
        // below.
        QPainter p(&marked);
        p.setPen(QPen(Qt::magenta, 1, Qt::DashLine));
        // The outline stays one pixel clear of the photo. For x = 20 and width 150 the photo
        // covers columns 20 to 169, and the lines fall on columns 18 and 171.
        for (int i = 0; i < split.GetCount(); ++i)
            p.drawRect(split.GetRect(i).adjusted(-2, -2, 1, 1));
        p.end();
        // Saved ahead of the count and box checks, so a case that fails them still leaves its
        // picture.
        marked.save(velmet::test::outputDir("adapters") + QString("/psplit-sheet%1.png").arg(n));
        // Must be an ASSERT, as the loop below indexes expected by the split's own count.
        ASSERT_EQ(split.GetCount(), int(c.expected.size()));
        for (int i = 0; i < split.GetCount(); ++i) {
            EXPECT_EQ(split.GetRect(i), c.expected[std::size_t(i)]) << i;
            EXPECT_EQ(split.GetPicture(i), img.copy(c.expected[std::size_t(i)])) << i;
        }
    }
}

TEST(PSplit, PhotoWithPaperColouredPatchesStaysWhole)
{
    // A photo with a white band through it, and one with a white patch inside.
    QImage img = sheet({400, 300}, {{{20, 20, 160, 120}, Qt::darkBlue}, {{220, 150, 150, 120}, Qt::darkRed}});
    QPainter p(&img);
    // The band crosses the full width and cuts the photo into 50 rows above and 67 below, yet one
    // box of 120 rows is expected.
    p.fillRect(QRect(20, 70, 160, 3), Qt::white);
    // The patch leaves a 20-pixel frame of dark red on all four sides.
    p.fillRect(QRect(240, 170, 110, 80), Qt::white);
    p.end();
    // A third, textured like a real picture: a third of its pixels are paper white.
    std::uint32_t seed = 12345;
    for (int y = 160; y < 280; ++y) {
        for (int x = 20; x < 150; ++x) {
            // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same texture on
            // every run.
            seed = seed * 1664525u + 1013904223u;
            const int v = int(seed >> 24);
            // For example, v = 9 gives white, and v = 10 gives (10, 245, 70).
            img.setPixel(x, y, v % 3 == 0 ? qRgb(255, 255, 255) : qRgb(v, 255 - v, (v * 7) & 0xFF));
        }
    }
    PSplit split;
    ASSERT_TRUE(split.GenerateImage(img, 15, 0, 0));
    ASSERT_EQ(split.GetCount(), 3);
    EXPECT_EQ(split.GetRect(0), QRect(20, 20, 160, 120));
    EXPECT_EQ(split.GetRect(1), QRect(220, 150, 150, 120));
    EXPECT_EQ(split.GetRect(2), QRect(20, 160, 130, 120));
}

// A minimum side of 0 selects a default, here 300 / 20 = 15, which drops the 12-pixel square; an
// explicit 10 keeps it. The margin widens each box on all sides after the photos are found, so
// boxes may overlap: with 50, the first ends at x = 220 and the second starts at 170.
TEST(PSplit, MarginAndMinimumSide)
{
    const QImage img = sheet({400, 300}, {{{20, 30, 150, 100}, Qt::red}, {{220, 40, 160, 120}, Qt::blue},
                                          {{300, 250, 12, 12}, Qt::black}});
    struct Case {
        int minSide, margin;
        std::vector<QRect> expected;
    };
    const Case cases[] = {
        {0, 0, {{20, 30, 150, 100}, {220, 40, 160, 120}}},          // 12 px is below 300/20
        {10, 0, {{20, 30, 150, 100}, {220, 40, 160, 120}, {300, 250, 12, 12}}},
        {0, 5, {{15, 25, 160, 110}, {215, 35, 170, 130}}},
        {0, 50, {{0, 0, 220, 180}, {170, 0, 230, 210}}},             // clipped to the sheet
    };
    for (const Case& c : cases) {
        PSplit split;
        split.GenerateImage(img, 15, c.minSide, c.margin);
        ASSERT_EQ(split.GetCount(), int(c.expected.size())) << c.minSide << " " << c.margin;
        for (int i = 0; i < split.GetCount(); ++i)
            EXPECT_EQ(split.GetRect(i), c.expected[std::size_t(i)]) << c.minSide << " " << c.margin << " #" << i;
    }
}

TEST(PSplit, GivesPackedDibs)
{
    const QImage img = sheet({400, 300}, {{{20, 30, 150, 100}, Qt::red}, {{220, 40, 160, 120}, Qt::blue}});
    PSplit split;
    ASSERT_TRUE(split.GenerateImage(img, 15, 0, 0));
    PSplit second;
    // A splitter can also serve as the source: the second one finds both photos again, so it works
    // from the whole sheet and not from one cut-out.
    ASSERT_TRUE(second.GenerateImage(split, 15, 0, 0));
    ASSERT_EQ(second.GetCount(), 2);
    const QColor colours[] = {Qt::red, Qt::blue};
    for (int i = 0; i < 2; ++i) {
        const PackedDib dib = second.GetDIB(i);
        ASSERT_FALSE(dib.IsNull());
        EXPECT_EQ(dib.BitCount(), 24);
        EXPECT_EQ(dib.Width(), second.GetRect(i).width());
        EXPECT_EQ(dib.Height(), second.GetRect(i).height());
        // The mask drops the top byte, because rgb() carries an opaque alpha: red is 0xFFFF0000
        // there and is compared as 0xFF0000.
        EXPECT_EQ(dib.GetPixel(0, 0) & 0xFFFFFF, colours[i].rgb() & 0xFFFFFF);
        // Round trip through the DIB layer's parser.
        EXPECT_EQ(PackedDib::Parse(dib.Bytes()).Width(), dib.Width());
    }
    // An index just past the end or below zero gives a null DIB.
    EXPECT_TRUE(second.GetDIB(2).IsNull());
    EXPECT_TRUE(second.GetDIB(-1).IsNull());
}

TEST(PSplit, NoImageGivesNothing)
{
    PSplit split;
    // The cast selects the pointer overload, so both a null pointer and a null image are covered.
    EXPECT_FALSE(split.GenerateImage(static_cast<const QImage*>(nullptr), 15, 0, 0));
    EXPECT_FALSE(split.GenerateImage(QImage(), 15, 0, 0));
    EXPECT_EQ(split.GetCount(), 0);
    EXPECT_TRUE(split.GetDIB().IsNull());
    PSplit second;
    // A splitter that holds no image is refused as a source too.
    EXPECT_FALSE(second.GenerateImage(split, 15, 0, 0));
    EXPECT_TRUE(second.GetDIB().IsNull());
}

TEST(PSplit, TinyAndOddFormats)
{
    // One pixel, one row, and an indexed image: no crash, the whole picture comes back.
    const QImage images[] = {
        QImage(1, 1, QImage::Format_RGB32),
        QImage(50, 1, QImage::Format_RGB32),
        QImage(3, 40, QImage::Format_Indexed8),
    };
    // Taken by value, since the array is const and each image still has to be filled: a new QImage
    // has undefined pixels.
    for (QImage img : images) {
        if (img.format() == QImage::Format_Indexed8) {
            // A new indexed image has no colours of its own. Index 0 becomes white, so this one is
            // a blank sheet, while the other two are solid black.
            img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
            img.fill(0);
        } else {
            img.fill(Qt::black);
        }
        PSplit split;
        ASSERT_TRUE(split.GenerateImage(img, 15, 0, 0));
        ASSERT_EQ(split.GetCount(), 1);
        EXPECT_EQ(split.GetRect(0), img.rect());
        EXPECT_EQ(split.GetDIB().Width(), img.width());
    }
}

// A pixel counts as paper when it differs from the paper colour by no more than the tolerance. The
// faint photo differs by 255 - 230 = 25, so 24 still finds it and 25 loses it.
TEST(PSplit, ToleranceDecidesWhatIsPaper)
{
    // A faint photo (25 levels below white) and a dark one.
    const QImage img = sheet({400, 300}, {{{20, 20, 120, 90}, QColor(230, 230, 230)}, {{200, 150, 150, 120}, Qt::black}});
    struct Case {
        int tolerance;
        int count;
    };
    // Zero is a valid tolerance and means an exact match. If 256 were taken literally, even black
    // would be paper and the count would be 1.
    const Case cases[] = {
        {15, 2}, {24, 2}, {25, 1} /* the faint photo is paper: one photo, the whole sheet */,
        {0, 2},  {-3, 2}, {256, 2} /* out of range: 15 */,
    };
    for (const Case& c : cases) {
        PSplit split;
        split.GenerateImage(img, c.tolerance, 0, 0);
        EXPECT_EQ(split.GetCount(), c.count) << c.tolerance;
    }
}
