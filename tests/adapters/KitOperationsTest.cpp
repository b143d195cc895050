// The imaging kit's picture operations: transforms with exact pixels where they are exact,
// turns that grow with the fill colour in the corners, depth changes with their colour tables,
// regions made, combined and asked about, painting into a DC inside a region, and the codes
// bad arguments give. A gallery of the operations is left under build/test-output/imaging/.
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitPainter.h"
#include "adapters/imaging/KitRegion.h"
#include "adapters/imaging/KitTransform.h"
#include "adapters/imaging/MagickRuntime.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CRgn.h"
#include "support/TestPaths.h"

#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The alpha byte is set, so these compare directly with what pixel() returns for an RGB32 image.
// Colour arguments of the kit are written with RGB() instead.
constexpr QRgb kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

// Rows of letters, one pixel each: R G B W K (black) Y (yellow).
KitBitmap Pixels(const std::vector<const char*>& rows)
{
    // The first row sets the width, so there must be at least one row and all rows must be equally
    // long. A longer one would write outside the image, and a shorter one would leave pixels
    // unset.
    KitBitmap bitmap;
    bitmap.image = QImage(int(strlen(rows[0])), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < int(rows.size()); ++y) {
        for (int x = 0; rows[y][x]; ++x) {
            // Black is the starting colour, so K needs no case of its own, and a letter not listed
            // also comes out black.
            QRgb c = 0xFF000000u;
            switch (rows[y][x]) {
            case 'R': c = kRed; break;
            case 'G': c = kGreen; break;
            case 'B': c = kBlue; break;
            case 'W': c = kWhite; break;
            case 'Y': c = 0xFFFFFF00u; break;
            default: break;
            }
            bitmap.image.setPixel(x, y, c);
        }
    }
    bitmap.nBitsPerPixel = 24;
    return bitmap;
}

// The inverse of Pixels, so a whole picture can be compared as text and a failure prints readable
// rows. A colour that is even one level off becomes '?', which keeps the comparison exact.
std::vector<std::string> Letters(const QImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is forced on before the comparison, so transparent pixels read by
            // their colour alone. Tests that care about alpha look at the pixels themselves.
            switch (image.pixel(x, y) | 0xFF000000u) {
            case kRed: row += 'R'; break;
            case kGreen: row += 'G'; break;
            case kBlue: row += 'B'; break;
            case kWhite: row += 'W'; break;
            case 0xFF000000u: row += 'K'; break;
            case 0xFFFFFF00u: row += 'Y'; break;
            default: row += '?'; break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// A picture with a gradient, a frame and a mark in its top-left corner, to see turns and flips.
KitBitmap Sample(int width, int height)
{
    KitBitmap bitmap;
    bitmap.image = QImage(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bitmap.image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 160));
    }
    QPainter painter(&bitmap.image);
    // For 100 x 50 the mark is 25 x 12 pixels. It sits near one corner only, so a flip, a mirror
    // and a half turn each leave it in a different place.
    painter.fillRect(2, 2, width / 4, height / 4, Qt::red);
    painter.setPen(Qt::black);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so taking 1 off
    // puts the frame on the outermost pixels.
    painter.drawRect(0, 0, width - 1, height - 1);
    painter.end();
    bitmap.nBitsPerPixel = 24;
    return bitmap;
}

// One operation with the letters expected after it. The operation works on the fixture in place
// and may change its size, so the number and length of the rows are part of the check.
struct ExactCase {
    const char* name;
    std::function<int(KitBitmap*)> operation;
    std::vector<std::string> expected;
};

// Exact operations on a 3 x 2 fixture:  RGB
//                                       WKY
TEST(KitTransformTest, ExactOperationsMovePixelsExactly)
{
    // Angles are hundredths of a degree, clockwise: after 9000 the left column read upwards, W
    // then R, is the top row. Minus 9000 must match 27000, and 36000 must give the picture back.
    // The quarter turns pass the enlarge flag because 3 x 2 has to become 2 x 3. The crop hands
    // the same record over as source and target, so the operation has to cope with that. Halving
    // two rows by nearest keeps the upper one.
    const std::vector<ExactCase> cases = {
        {"flip", [](KitBitmap* b) { return KitTransform::Flip(b); }, {"WKY", "RGB"}},
        {"reverse", [](KitBitmap* b) { return KitTransform::Reverse(b); }, {"BGR", "YKW"}},
        {"quarter turn", [](KitBitmap* b) { return KitTransform::Rotate(b, 9000, KitTransform::kRotateEnlarge, 0); },
         {"WR", "KG", "YB"}},
        {"half turn", [](KitBitmap* b) { return KitTransform::Rotate(b, 18000, 0, 0); }, {"YKW", "BGR"}},
        {"three quarters", [](KitBitmap* b) { return KitTransform::Rotate(b, 27000, KitTransform::kRotateEnlarge, 0); },
         {"BY", "GK", "RW"}},
        {"minus a quarter", [](KitBitmap* b) { return KitTransform::Rotate(b, -9000, KitTransform::kRotateEnlarge, 0); },
         {"BY", "GK", "RW"}},
        {"full turn", [](KitBitmap* b) { return KitTransform::Rotate(b, 36000, 0, 0); }, {"RGB", "WKY"}},
        {"crop", [](KitBitmap* b) { return KitTransform::CopyRect(b, *b, QRect(1, 0, 2, 2)); }, {"GB", "KY"}},
        {"double nearest", [](KitBitmap* b) { return KitTransform::Resize(b, 6, 2, KitTransform::kResizeNearest); },
         {"RRGGBB", "WWKKYY"}},
        {"halve nearest", [](KitBitmap* b) { return KitTransform::Resize(b, 3, 1, KitTransform::kResizeNearest); },
         {"RGB"}},
        {"fill", [](KitBitmap* b) { return KitTransform::Fill(b, RGB(0, 0, 255)); }, {"BBB", "BBB"}},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, because the operations overwrite it.
        KitBitmap bitmap = Pixels({"RGB", "WKY"});
        ASSERT_EQ(c.operation(&bitmap), ImageKitError::kSuccess);
        EXPECT_EQ(Letters(bitmap.image), c.expected);
    }
}

// Multiplying by the inverted source and then adding it is a screen blend; the target's alpha
// stays and only the rectangle (within both pictures) changes.
TEST(KitTransformTest, CombineMultipliesByTheInvertedSourceAndAdds)
{
    KitBitmap target;
    target.image = QImage(4, 3, QImage::Format_ARGB32);
    target.image.fill(qRgba(200, 100, 0, 90));
    KitBitmap source;
    source.image = QImage(2, 2, QImage::Format_RGB32);
    source.image.fill(qRgb(51, 255, 0));
    // The area covers columns 3 and 4 and rows 1 and 2, but the target ends at column 3. An
    // overhang is cut off rather than refused; only an area wholly outside is an error, as checked
    // at the end.
    const QRect area(3, 1, 2, 2);   // reaches one column past the target
    ASSERT_EQ(KitTransform::Combine(&target, area, source, KitTransform::kCombineMultiplyInverted),
              ImageKitError::kSuccess);
    // The inverted source is (204, 0, 255), so red is 200 * 204 / 255 = 160, green 100 * 0 = 0 and
    // blue stays 0. Adding the source then gives 160 + 51 = 211 and 0 + 255 = 255, the values
    // expected next.
    EXPECT_EQ(target.image.pixel(3, 1), qRgba(160, 0, 0, 90));
    ASSERT_EQ(KitTransform::Combine(&target, area, source, KitTransform::kCombineAdd), ImageKitError::kSuccess);
    EXPECT_EQ(target.image.pixel(3, 2), qRgba(211, 255, 0, 90));
    EXPECT_EQ(target.image.pixel(2, 1), qRgba(200, 100, 0, 90));   // outside the rectangle
    EXPECT_EQ(target.image.pixel(3, 0), qRgba(200, 100, 0, 90));
    // The three refusals differ in their code: an unknown mode is a bad parameter, an area that
    // misses the target is a bad size, and an empty source is no picture.
    EXPECT_EQ(KitTransform::Combine(&target, area, source, 0x123), ImageKitError::kInvalidParameter);
    EXPECT_EQ(KitTransform::Combine(&target, QRect(9, 9, 2, 2), source, KitTransform::kCombineAdd),
              ImageKitError::kInvalidSize);
    EXPECT_EQ(KitTransform::Combine(&target, area, KitBitmap(), KitTransform::kCombineAdd), ImageKitError::kNoBitmap);
}

TEST(KitTransformTest, FlipsAndTurnsCarryTheRegion)
{
    KitBitmap bitmap = Pixels({"RGB", "WKY"});
    // Marks the single red pixel at the top left. The region is held beside the image, so each
    // transform has to move both alike.
    ASSERT_EQ(KitRegion::SetRect(&bitmap, QRect(0, 0, 1, 1), KitRegion::kSet), ImageKitError::kSuccess);
    ASSERT_EQ(KitTransform::Flip(&bitmap), ImageKitError::kSuccess);
    // Region queries take the row first and then the column, the reverse of pixel(x, y). The flip
    // puts the mark at row 1, column 0, and the mirror then puts it at row 1, column 2.
    EXPECT_TRUE(KitRegion::IsPointInRegion(bitmap, 1, 0));
    ASSERT_EQ(KitTransform::Reverse(&bitmap), ImageKitError::kSuccess);
    EXPECT_TRUE(KitRegion::IsPointInRegion(bitmap, 1, 2));
    ASSERT_EQ(KitTransform::Rotate(&bitmap, 9000, KitTransform::kRotateEnlarge, 0), ImageKitError::kSuccess);
    // The marked pixel is the red one of the fixture wherever it went.
    EXPECT_EQ(bitmap.region.rectCount(), 1);
    // The position is read from the region instead of being written down. The clockwise turn takes
    // (2, 1) to (0, 2) in the 2 x 3 result, and the pixel found there must still be the red one.
    const QPoint p = bitmap.region.boundingRect().topLeft();
    EXPECT_EQ(bitmap.image.pixel(p), kRed);
    EXPECT_EQ(KitRegion::Area(bitmap), 1);
}

TEST(KitTransformTest, ThirtyDegreesGrowsToTheBoxWithTheFillInTheCorners)
{
    KitBitmap bitmap;
    bitmap.image = QImage(100, 50, QImage::Format_RGB32);
    bitmap.image.fill(qRgb(0, 0, 255));
    ASSERT_EQ(KitTransform::Rotate(&bitmap, 3000, KitTransform::kRotateEnlarge, RGB(255, 0, 0)),
              ImageKitError::kSuccess);
    // 100 cos 30 + 50 sin 30 = 111.6, 100 sin 30 + 50 cos 30 = 93.3.
    EXPECT_EQ(bitmap.Width(), 112);
    // The box is rounded to the nearest pixel: 111.6 goes up to 112 and 93.3 goes down to 93.
    EXPECT_EQ(bitmap.Height(), 93);
    for (QPoint corner : {QPoint(0, 0), QPoint(111, 0), QPoint(0, 92), QPoint(111, 92), QPoint(2, 2), QPoint(108, 89)})
        EXPECT_EQ(bitmap.image.pixel(corner), kRed) << corner.x() << "," << corner.y();
    // The middle of the box, which a turn about the centre leaves covered by the picture.
    EXPECT_EQ(bitmap.image.pixel(56, 46), kBlue);
    // Turned clockwise, the left end rises: the top corner is 50 sin 30 = 25 from the left and
    // the bottom one 25 from the right.
    EXPECT_EQ(bitmap.image.pixel(26, 1), kBlue);
    // These points fix the direction. Turned the other way, the top corner would lie near 111.6 -
    // 25 = 86.6, and this pixel would be blue and the one at column 26 red.
    EXPECT_EQ(bitmap.image.pixel(86, 1), kRed);
    EXPECT_EQ(bitmap.image.pixel(86, 91), kBlue);
    EXPECT_EQ(bitmap.image.pixel(26, 91), kRed);

    // Without the enlarge flag the size stays 100 x 50. The turned picture is cut at the edges,
    // and the fill still shows where it no longer reaches, as in the corner.
    KitBitmap kept;
    kept.image = QImage(100, 50, QImage::Format_RGB32);
    kept.image.fill(qRgb(0, 0, 255));
    ASSERT_EQ(KitTransform::Rotate(&kept, 3000, 0, RGB(255, 255, 255)), ImageKitError::kSuccess);
    EXPECT_EQ(kept.Width(), 100);
    EXPECT_EQ(kept.Height(), 50);
    EXPECT_EQ(kept.image.pixel(0, 0), kWhite);
    EXPECT_EQ(kept.image.pixel(50, 25), kBlue);
}

// A part of a resized picture is made alone, no larger than the part, and a grid of parts puts
// the whole back together pixel for pixel, growing and shrinking, with and without alpha; a
// whole beyond the picture limits still gives its parts.
TEST(KitTransformTest, ResizePartMakesOnlyThePartAndPartsMakeTheWhole)
{
    struct Case {
        const char* name;
        int w, h;
        bool alpha;
    };
    const Case cases[] = {{"growing", 97, 61, false}, {"shrinking", 7, 5, false}, {"growing with alpha", 90, 40, true},
                          {"across and down differently", 50, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitBitmap source;
        source.image = QImage(23, 17, c.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // Every pixel gets a colour from its own position, so a part taken from the wrong place
        // would not match. With alpha, columns 0 to 11 are opaque and the rest run from 12 * 9 =
        // 108 to 22 * 9 = 198, giving the resize a step and a slope.
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x)
                source.image.setPixel(x, y, qRgba(x * 11, y * 15, (x * y) % 256, c.alpha ? (x < 12 ? 255 : x * 9) : 255));
        source.bAlpha = c.alpha;
        KitBitmap whole = source;
        // The reference is made by the same call with a rectangle covering everything, so the test
        // compares parts with the whole and not with another way of resizing.
        ASSERT_EQ(KitTransform::ResizePart(&whole, c.w, c.h, QRect(0, 0, c.w, c.h)), ImageKitError::kSuccess);
        ASSERT_EQ(whole.image.size(), QSize(c.w, c.h));
        EXPECT_EQ(whole.image.format(), c.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        QImage joined(c.w, c.h, whole.image.format());
        joined.fill(0u);
        // Both steps are rounded up, so three columns and two rows of parts cover the picture. For
        // 97 x 61 they are 33 and 31: parts start at 0, 33 and 66, and the last one overhangs by
        // two columns.
        const int stepX = (c.w + 2) / 3, stepY = (c.h + 1) / 2;
        for (int y = 0; y < c.h; y += stepY)
            for (int x = 0; x < c.w; x += stepX) {
                // The call replaces the picture with the part, so each part starts again from the
                // source.
                KitBitmap part = source;
                const QRect rect(x, y, stepX, stepY);
                ASSERT_EQ(KitTransform::ResizePart(&part, c.w, c.h, rect), ImageKitError::kSuccess);
                // A part is cut to the bounds of the whole. In the example above the last column
                // of parts is 97 - 66 = 31 pixels wide, not 33.
                const QRect inside = rect & QRect(0, 0, c.w, c.h);
                EXPECT_EQ(part.image.size(), inside.size());
                for (int py = 0; py < part.image.height(); ++py)
                    for (int px = 0; px < part.image.width(); ++px)
                        joined.setPixel(inside.x() + px, inside.y() + py, part.image.pixel(px, py));
            }
        // Equality without tolerance: a pixel must not depend on which rectangle it was made in.
        // Sampling positions taken from the part's own edges would show as seams here.
        EXPECT_EQ(joined, whole.image);
        // The colours come from the picture: a corner of the growing picture is the corner pixel.
        if (c.w > 23 && c.h > 17 && !c.alpha)
            EXPECT_EQ(whole.image.pixel(0, c.h - 1), source.image.pixel(0, 16));
    }
    // 40000 x 40000 is beyond what any picture may be; a 64 x 32 part of it is not.
    KitBitmap big;
    big.image = QImage(4, 2, QImage::Format_RGB32);
    big.image.fill(qRgb(10, 20, 30));
    EXPECT_EQ(KitTransform::ResizePart(&big, 40000, 40000, QRect(0, 0, 40000, 40000)), ImageKitError::kInvalidSize);
    // Resize refuses 30000 x 30000 for its number of pixels, as the test of bad arguments shows.
    // Success here means that the limit applies to the part that is made and not to the whole it
    // belongs to.
    EXPECT_EQ(KitTransform::ResizePart(&big, 30000, 30000, QRect(100, 200, 64, 32)), ImageKitError::kSuccess);
    EXPECT_EQ(big.image.size(), QSize(64, 32));
    EXPECT_EQ(big.image.pixel(5, 5), qRgb(10, 20, 30));
    KitBitmap none;
    EXPECT_EQ(KitTransform::ResizePart(&none, 4, 4, QRect(0, 0, 4, 4)), ImageKitError::kNoBitmap);
}

TEST(KitTransformTest, ResizeKeepsAlpha)
{
    for (int method : {KitTransform::kResizeNearest, KitTransform::kResizeResample, KitTransform::kResizeBicubic}) {
        SCOPED_TRACE(method);
        KitBitmap bitmap;
        bitmap.image = QImage(8, 8, QImage::Format_ARGB32);
        // Fully transparent black everywhere, then the left four columns opaque green. After the
        // resize to 32 x 16 the border lies at column 16, so column 2 is deep in the green and
        // column 31 deep in the transparent half.
        bitmap.image.fill(0x00000000u);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 4; ++x)
                bitmap.image.setPixel(x, y, 0xFF00FF00u);
        }
        bitmap.bAlpha = true;
        ASSERT_EQ(KitTransform::Resize(&bitmap, 32, 16, method), ImageKitError::kSuccess);
        EXPECT_EQ(bitmap.image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(bitmap.Width(), 32);
        EXPECT_EQ(bitmap.Height(), 16);
        EXPECT_EQ(qAlpha(bitmap.image.pixel(31, 8)), 0);
        EXPECT_EQ(bitmap.image.pixel(2, 8), 0xFF00FF00u);
        // Wherever anything shows it is the green: no dark fringe from the transparent black
        // beside it.
        for (int x = 0; x < 32; ++x) {
            const QRgb p = bitmap.image.pixel(x, 8);
            if (qAlpha(p) > 0) {
                // Averaging green and transparent black channel by channel would give a green of
                // about 128 halfway across. Weighting the colours by alpha keeps it at 255 and
                // lets only the alpha fall, which is what the bounds ask for.
                EXPECT_GT(qGreen(p), 200) << x;
                EXPECT_LT(qRed(p) + qBlue(p), 30) << x;
            }
        }
    }
}

TEST(KitTransformTest, DepthChangesBuildAColourTable)
{
    struct Case {
        int bits;
        KitBitmap source;
        std::vector<QRgb> table;  // expected exactly, or empty for "at most 2^bits, all used colours in it"
    };
    KitBitmap smooth = Sample(40, 30);
    // A picture with no more colours than the table can hold must keep them exactly, listed in the
    // order they are first met row by row: two colours for one bit, six for four or eight bits.
    // The smooth sample has far more colours and is reduced, so only general rules are checked for
    // it.
    const std::vector<Case> cases = {
        {1, Pixels({"RB", "BR"}), {kRed, kBlue}},
        {4, Pixels({"RGB", "WKY"}), {kRed, kGreen, kBlue, kWhite, 0xFF000000u, 0xFFFFFF00u}},
        {8, Pixels({"RGB", "WKY"}), {kRed, kGreen, kBlue, kWhite, 0xFF000000u, 0xFFFFFF00u}},
        {1, smooth, {}},
        {4, smooth, {}},
        {8, smooth, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        KitBitmap bitmap = c.source;
        ASSERT_EQ(KitTransform::ChangeBitsPerPixel(&bitmap, c.bits), ImageKitError::kSuccess);
        EXPECT_EQ(bitmap.nBitsPerPixel, c.bits);
        if (!c.table.empty()) {
            EXPECT_EQ(std::vector<QRgb>(bitmap.colorTable.begin(), bitmap.colorTable.end()), c.table);
            // The image itself stays RGB32 after the change. The lower depth shows in
            // nBitsPerPixel, in the table and in the colours used, not in an indexed format.
            EXPECT_EQ(bitmap.image, c.source.image.convertToFormat(QImage::Format_RGB32));
        }
        EXPECT_LE(bitmap.colorTable.size(), 1 << c.bits);
        // A set makes the look-up for each pixel cheap. The check inside the loops is an ASSERT,
        // so one stray colour ends the test instead of printing a line for each pixel.
        const QSet<QRgb> table(bitmap.colorTable.begin(), bitmap.colorTable.end());
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x)
                ASSERT_TRUE(table.contains(bitmap.image.pixel(x, y))) << x << "," << y;
        }
    }
    // Black and white reduce to themselves; a light grey to white, a dark one to black.
    KitBitmap greys;
    greys.image = QImage(2, 1, QImage::Format_RGB32);
    greys.image.setPixel(0, 0, qRgb(30, 30, 30));
    greys.image.setPixel(1, 0, qRgb(220, 220, 220));
    KitBitmap many = smooth;
    // The two greys are laid over a picture of many colours on purpose: alone they would fit a
    // one-bit table and be kept as they are. The painter is a temporary that ends with this
    // statement, before the depth is changed.
    QPainter(&many.image).drawImage(0, 0, greys.image);
    ASSERT_EQ(KitTransform::ChangeBitsPerPixel(&many, 1), ImageKitError::kSuccess);
    EXPECT_EQ(many.image.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(many.image.pixel(1, 0), kWhite);

    // Back up to 16, 24 and 32 bits: no table; 16 bits keeps five bits a channel with white white.
    KitBitmap deep = Pixels({"RGB", "WKY"});
    deep.image.setPixel(0, 0, qRgb(13, 200, 255));
    ASSERT_EQ(KitTransform::ChangeBitsPerPixel(&deep, 16), ImageKitError::kSuccess);
    EXPECT_TRUE(deep.colorTable.isEmpty());
    // In five bits 13 becomes 1 and 200 becomes 25. Spread over 0 to 255 again, 1 gives 8 and 25
    // gives 25 * 255 / 31 = 205.6, so 206. Shifting back alone would give 200, and would turn
    // white into 248.
    EXPECT_EQ(deep.image.pixel(0, 0), qRgb(8, 206, 255));
    EXPECT_EQ(deep.image.pixel(0, 1), kWhite);
    ASSERT_EQ(KitTransform::ChangeBitsPerPixel(&deep, 32), ImageKitError::kSuccess);
    EXPECT_EQ(deep.image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(deep.nBitsPerPixel, 32);

    KitBitmap grey = Pixels({"RGB", "WKY"});
    ASSERT_EQ(KitTransform::GrayScale(&grey), ImageKitError::kSuccess);
    EXPECT_EQ(grey.nBitsPerPixel, 8);
    // The table has all 256 entries, though this picture needs only a few greys, unlike the tables
    // built by the depth change, which list the colours in use.
    EXPECT_EQ(grey.colorTable.size(), 256);
    EXPECT_EQ(grey.image.pixel(0, 1), kWhite);
    EXPECT_EQ(grey.image.pixel(0, 0), qRgb(qGray(kRed), qGray(kRed), qGray(kRed)));
}

TEST(KitTransformTest, BadArgumentsGiveTheKitsCodes)
{
    // One past the longest side allowed, taken from the constant so that the cases follow when the
    // limit changes.
    const int over = MagickRuntime::kMaxSide + 1;
    KitBitmap none;
    KitBitmap some = Pixels({"RGB", "WKY"});
    const KitBitmap before = some;
    struct Case {
        const char* name;
        std::function<int()> call;
        int code;
    };
    KitBitmap target = Pixels({"W"});
    // The lambdas hold the pictures by reference and run in the loop below, all on the same three
    // records, so a call that wrote something before it failed would be seen. For crops the code
    // names the direction at fault: columns 2 and 3 of a picture 3 wide give kInvalidX, rows 1 and
    // 2 of one 2 high give kInvalidY, and an empty rectangle gives kInvalidSize.
    const std::vector<Case> cases = {
        {"copy of none", [&] { return KitTransform::Copy(&target, none); }, ImageKitError::kNoBitmap},
        {"flip none", [&] { return KitTransform::Flip(&none); }, ImageKitError::kNoBitmap},
        {"reverse none", [&] { return KitTransform::Reverse(&none); }, ImageKitError::kNoBitmap},
        {"fill none", [&] { return KitTransform::Fill(&none, 0); }, ImageKitError::kNoBitmap},
        {"fill null pointer", [&] { return KitTransform::Fill(nullptr, 0); }, ImageKitError::kNoBitmap},
        {"rotate none", [&] { return KitTransform::Rotate(&none, 3000, 1, 0); }, ImageKitError::kNoBitmap},
        {"resize none", [&] { return KitTransform::Resize(&none, 4, 4, 0); }, ImageKitError::kNoBitmap},
        {"grey none", [&] { return KitTransform::GrayScale(&none); }, ImageKitError::kNoBitmap},
        {"depth of none", [&] { return KitTransform::ChangeBitsPerPixel(&none, 8); }, ImageKitError::kNoBitmap},
        {"resize to zero", [&] { return KitTransform::Resize(&some, 0, 4, 2); }, ImageKitError::kInvalidSize},
        {"resize negative", [&] { return KitTransform::Resize(&some, 4, -1, 2); }, ImageKitError::kInvalidSize},
        {"resize over a side", [&] { return KitTransform::Resize(&some, over, 1, 0); }, ImageKitError::kInvalidSize},
        {"resize over the pixels", [&] { return KitTransform::Resize(&some, 30000, 30000, 0); },
         ImageKitError::kInvalidSize},
        {"resize unknown method", [&] { return KitTransform::Resize(&some, 4, 4, 3); },
         ImageKitError::kInvalidParameter},
        {"rotate unknown flag", [&] { return KitTransform::Rotate(&some, 3000, 2, 0); },
         ImageKitError::kInvalidParameter},
        {"depth 3", [&] { return KitTransform::ChangeBitsPerPixel(&some, 3); }, ImageKitError::kBitsPerPixel},
        {"depth 0", [&] { return KitTransform::ChangeBitsPerPixel(&some, 0); }, ImageKitError::kBitsPerPixel},
        {"depth 48", [&] { return KitTransform::ChangeBitsPerPixel(&some, 48); }, ImageKitError::kBitsPerPixel},
        {"crop left of it", [&] { return KitTransform::CopyRect(&target, some, QRect(-1, 0, 2, 2)); },
         ImageKitError::kInvalidX},
        {"crop past the right", [&] { return KitTransform::CopyRect(&target, some, QRect(2, 0, 2, 1)); },
         ImageKitError::kInvalidX},
        {"crop above it", [&] { return KitTransform::CopyRect(&target, some, QRect(0, -3, 1, 1)); },
         ImageKitError::kInvalidY},
        {"crop past the bottom", [&] { return KitTransform::CopyRect(&target, some, QRect(0, 1, 1, 2)); },
         ImageKitError::kInvalidY},
        {"crop empty", [&] { return KitTransform::CopyRect(&target, some, QRect(0, 0, 0, 1)); },
         ImageKitError::kInvalidSize},
        {"crop of none", [&] { return KitTransform::CopyRect(&target, none, QRect(0, 0, 1, 1)); },
         ImageKitError::kNoBitmap},
        {"create zero", [&] { return KitTransform::Create(&target, 0, 5, 24); }, ImageKitError::kInvalidSize},
        {"create over", [&] { return KitTransform::Create(&target, 5, over, 24); }, ImageKitError::kInvalidSize},
        {"create depth 2", [&] { return KitTransform::Create(&target, 5, 5, 2); }, ImageKitError::kBitsPerPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.code);
        // Checked after each call: the empty picture stays empty, the source keeps its pixels and
        // the target still holds its one white pixel. A target is therefore written only once the
        // arguments have been accepted.
        EXPECT_TRUE(none.IsNull());
        EXPECT_EQ(some.image, before.image);
        EXPECT_EQ(Letters(target.image), std::vector<std::string>{"W"});
    }
}

TEST(KitTransformTest, CreateAndCopyGiveRecordsOfTheirOwn)
{
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        KitBitmap created;
        ASSERT_EQ(KitTransform::Create(&created, 7, 3, bits), ImageKitError::kSuccess);
        EXPECT_EQ(created.Width(), 7);
        EXPECT_EQ(created.Height(), 3);
        EXPECT_EQ(created.nBitsPerPixel, bits);
        // Depths up to 8 bits get a colour table at once, before anything is drawn, and deeper
        // ones have none.
        EXPECT_EQ(created.colorTable.isEmpty(), bits > 8);
        // The last pixel of the new picture. At 32 bits it starts fully transparent, at the other
        // depths opaque black.
        EXPECT_EQ(created.image.pixel(6, 2), bits == 32 ? 0u : 0xFF000000u);
    }
    KitBitmap source = Pixels({"RGB", "WKY"});
    source.region = QRegion(0, 0, 1, 1);
    KitBitmap copy;
    ASSERT_EQ(KitTransform::Copy(&copy, source), ImageKitError::kSuccess);
    // Painting the copy must not reach the source, so the two records may not go on sharing pixels
    // once one is written to. The region is copied along with the picture.
    KitTransform::Fill(&copy, RGB(0, 0, 0));
    EXPECT_EQ(Letters(source.image), (std::vector<std::string>{"RGB", "WKY"}));
    EXPECT_EQ(copy.region, source.region);
}

TEST(KitRegionTest, RegionsAreMadeCombinedAndAskedAbout)
{
    // R R B
    // B R W
    struct Case {
        // The points are written as (column, row), while the region calls take the row before the
        // column, so the arguments change places in the checks below.
        const char* name;
        std::function<int(KitBitmap*)> build;
        std::vector<QPoint> inside;  // (column, row)
    };
    // The two difference modes are easily confused: kAndNotOld keeps what is in the new shape but
    // not in the old region, and kAndNotNew keeps the old region without the new shape. With red
    // as the old region and the top row as the new shape, they give (2, 0) and (1, 1). A colour
    // range spreads from its starting pixel through touching pixels, so the blue at (0, 1) is left
    // out when it starts at (2, 0).
    const std::vector<Case> cases = {
        {"red", [](KitBitmap* b) { return KitRegion::SetFromColour(b, RGB(255, 0, 0), KitRegion::kSet); },
         {{0, 0}, {1, 0}, {1, 1}}},
        {"not red", [](KitBitmap* b) { return KitRegion::SetFromColour(b, RGB(255, 0, 0), KitRegion::kSetNot); },
         {{2, 0}, {0, 1}, {2, 1}}},
        {"red or blue",
         [](KitBitmap* b) {
             // Lays down the old region that the second call combines with. Only the code of the
             // second call is returned.
             KitRegion::SetFromColour(b, RGB(255, 0, 0), KitRegion::kSet);
             return KitRegion::SetFromColour(b, RGB(0, 0, 255), KitRegion::kOr);
         },
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        {"red and the top row",
         [](KitBitmap* b) {
             KitRegion::SetFromColour(b, RGB(255, 0, 0), KitRegion::kSet);
             return KitRegion::SetRect(b, QRect(0, 0, 3, 1), KitRegion::kAnd);
         },
         {{0, 0}, {1, 0}}},
        {"top row without red",
         [](KitBitmap* b) {
             KitRegion::SetFromColour(b, RGB(255, 0, 0), KitRegion::kSet);
             return KitRegion::SetRect(b, QRect(0, 0, 3, 1), KitRegion::kAndNotOld);
         },
         {{2, 0}}},
        {"red without the top row",
         [](KitBitmap* b) {
             KitRegion::SetFromColour(b, RGB(255, 0, 0), KitRegion::kSet);
             return KitRegion::SetRect(b, QRect(0, 0, 3, 1), KitRegion::kAndNotNew);
         },
         {{1, 1}}},
        {"red xor the left column",
         [](KitBitmap* b) {
             KitRegion::SetFromColour(b, RGB(255, 0, 0), KitRegion::kSet);
             return KitRegion::SetRect(b, QRect(0, 0, 1, 2), KitRegion::kXor);
         },
         {{1, 0}, {1, 1}, {0, 1}}},
        {"rectangle past the picture", [](KitBitmap* b) { return KitRegion::SetRect(b, QRect(2, 1, 10, 10), 1); },
         {{2, 1}}},
        {"red connected to the top left",
         [](KitBitmap* b) { return KitRegion::SetFromColourRange(b, 0, 0, 0, 0, KitRegion::kSet); },
         {{0, 0}, {1, 0}, {1, 1}}},
        {"the blue it touches only",
         [](KitBitmap* b) { return KitRegion::SetFromColourRange(b, 0, 2, 0, 0, KitRegion::kSet); }, {{2, 0}}},
        {"mask", [](KitBitmap* b) {
             KitBitmap mask = Pixels({"KWK", "WKK"});
             return KitRegion::SetFromMask(b, mask, KitRegion::kSet);
         },
         {{1, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitBitmap bitmap = Pixels({"RRB", "BRW"});
        ASSERT_EQ(c.build(&bitmap), ImageKitError::kSuccess);
        EXPECT_TRUE(KitRegion::HasRegion(bitmap));
        EXPECT_EQ(KitRegion::Area(bitmap), qint64(c.inside.size()));
        // Runs one pixel beyond the 3 x 2 picture on each side, so points outside it, negative
        // ones included, must answer false.
        for (int row = -1; row <= 2; ++row) {
            for (int column = -1; column <= 3; ++column) {
                const bool expected =
                    std::find(c.inside.begin(), c.inside.end(), QPoint(column, row)) != c.inside.end();
                EXPECT_EQ(KitRegion::IsPointInRegion(bitmap, row, column), expected) << row << "," << column;
            }
        }
        // The mask made from the region is white exactly inside it, and makes the same region.
        KitBitmap mask;
        ASSERT_EQ(KitRegion::CreateMask(bitmap, &mask), ImageKitError::kSuccess);
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(mask.image.pixel(column, row) == kWhite, KitRegion::IsPointInRegion(bitmap, row, column));
        }
        KitBitmap again = Pixels({"KKK", "KKK"});
        ASSERT_EQ(KitRegion::SetFromMask(&again, mask, KitRegion::kSet), ImageKitError::kSuccess);
        // The symmetric difference is empty exactly when both cover the same pixels, however each
        // is divided into rectangles.
        EXPECT_TRUE(again.region.xored(bitmap.region).isEmpty());
        KitRegion::Free(&bitmap);
        EXPECT_FALSE(KitRegion::HasRegion(bitmap));
        EXPECT_EQ(KitRegion::Area(bitmap), 0);
    }
}

TEST(KitRegionTest, ColourRangesEllipsesPolygonsFillAndOutline)
{
    // A grey ramp: each column one step of 10 darker than the one before.
    KitBitmap ramp;
    ramp.image = QImage(10, 4, QImage::Format_RGB32);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 4; ++y)
            ramp.image.setPixel(x, y, qRgb(200 - 10 * x, 200 - 10 * x, 200 - 10 * x));
    // The columns hold 200, 190, ... 110. Starting at column 5, grey 150, a tolerance of 25 takes
    // in 125 to 175, which is 170 to 130 or columns 3 to 7. A tolerance of 0 keeps just the
    // starting column, and 255 takes the whole ramp.
    const struct {
        int nColumn;
        BYTE tolerance;
        int nFirst, nLast;  // the columns selected
    } ranges[] = {{0, 0, 0, 0}, {0, 10, 0, 1}, {5, 25, 3, 7}, {9, 255, 0, 9}};
    for (const auto& r : ranges) {
        // Starts in row 2 and passes the same tolerance for both limits. Touching rows are alike,
        // so the bounds always have the full height of 4.
        ASSERT_EQ(KitRegion::SetFromColourRange(&ramp, 2, r.nColumn, RGB(r.tolerance, r.tolerance, r.tolerance),
                                                RGB(r.tolerance, r.tolerance, r.tolerance), KitRegion::kSet),
                  ImageKitError::kSuccess);
        EXPECT_EQ(KitRegion::Bounds(ramp), QRect(r.nFirst, 0, r.nLast - r.nFirst + 1, 4)) << r.nColumn;
    }
    EXPECT_EQ(KitRegion::SetFromColourRange(&ramp, 0, 10, 0, 0, 1), ImageKitError::kInvalidX);
    EXPECT_EQ(KitRegion::SetFromColourRange(&ramp, -1, 0, 0, 0, 1), ImageKitError::kInvalidY);

    KitBitmap square;
    square.image = QImage(20, 20, QImage::Format_ARGB32);
    square.image.fill(qRgba(0, 0, 0, 77));
    ASSERT_EQ(KitRegion::SetEllipse(&square, QRect(0, 0, 20, 20), KitRegion::kSet), ImageKitError::kSuccess);
    EXPECT_TRUE(KitRegion::IsPointInRegion(square, 10, 10));
    EXPECT_FALSE(KitRegion::IsPointInRegion(square, 0, 0));
    EXPECT_FALSE(KitRegion::IsPointInRegion(square, 19, 19));
    // A circle of radius 10 covers about 314 pixels. The allowance of 30 leaves room for how
    // pixels on the rim are counted.
    EXPECT_NEAR(double(KitRegion::Area(square)), 3.14159 * 100, 30);
    // The slanted side runs along x + y = 20, so (2, 2) is inside and (18, 18) is outside. The new
    // shape replaces the ellipse because the mode is kSet.
    ASSERT_EQ(KitRegion::SetPolygon(&square, QPolygon({QPoint(0, 0), QPoint(20, 0), QPoint(0, 20)}), KitRegion::kSet),
              ImageKitError::kSuccess);
    EXPECT_TRUE(KitRegion::IsPointInRegion(square, 2, 2));
    EXPECT_FALSE(KitRegion::IsPointInRegion(square, 18, 18));
    EXPECT_EQ(KitRegion::SetPolygon(&square, QPolygon({QPoint(0, 0), QPoint(5, 5)}), 1), ImageKitError::kInvalidParameter);
    EXPECT_EQ(KitRegion::SetEllipse(&square, QRect(0, 0, 0, 5), 1), ImageKitError::kInvalidSize);
    // Fill paints the region and keeps alpha.
    ASSERT_EQ(KitRegion::Fill(&square, RGB(120, 120, 120)), ImageKitError::kSuccess);
    // Also shows that the two refused calls above left the triangle in place: the fill reached (2,
    // 2) but not (18, 18). The alpha of 77 is kept in both.
    EXPECT_EQ(square.image.pixel(2, 2), qRgba(120, 120, 120, 77));
    EXPECT_EQ(square.image.pixel(18, 18), qRgba(0, 0, 0, 77));
    KitBitmap none;
    EXPECT_EQ(KitRegion::Fill(&none, 0), ImageKitError::kNoBitmap);
    EXPECT_TRUE(KitRegion::Bounds(none).isEmpty());

    // The outline marks the border of the region at the size shown, black and white in turn,
    // and moves with the step.
    KitBitmap block;
    block.image = QImage(10, 10, QImage::Format_RGB32);
    KitRegion::SetRect(&block, QRect(2, 2, 6, 6), KitRegion::kSet);
    QImage shown(40, 40, QImage::Format_RGB32);
    shown.fill(qRgb(0, 200, 0));
    // Ten pixels are shown across forty, so the region's columns 2 to 7 appear as 8 to 31, and the
    // outline's top edge is row 8.
    KitRegion::DrawMovingOutline(&shown, block, QRect(0, 0, 40, 40), 0);
    EXPECT_EQ(shown.pixel(20, 20), qRgb(0, 200, 0));   // inside, not on the border
    EXPECT_EQ(shown.pixel(2, 2), qRgb(0, 200, 0));     // outside the region
    int black = 0, white = 0;
    for (int x = 8; x < 32; ++x) {
        black += shown.pixel(x, 8) == qRgb(0, 0, 0);
        white += shown.pixel(x, 8) == qRgb(255, 255, 255);
    }
    // All 24 pixels of the top edge must be black or white, with no background showing between
    // them. The next two checks want more than 8 of each, so neither colour may fill the line
    // alone.
    EXPECT_EQ(black + white, 24);
    EXPECT_GT(black, 8);
    EXPECT_GT(white, 8);
    QImage moved(40, 40, QImage::Format_RGB32);
    moved.fill(qRgb(0, 200, 0));
    KitRegion::DrawMovingOutline(&moved, block, QRect(0, 0, 40, 40), 2);
    EXPECT_NE(moved, shown);
}

TEST(KitRegionTest, BadArgumentsLeaveTheRegion)
{
    KitBitmap none;
    KitBitmap bitmap = Pixels({"RRB", "BRW"});
    ASSERT_EQ(KitRegion::SetFromColour(&bitmap, RGB(0, 0, 255), KitRegion::kSet), ImageKitError::kSuccess);
    const QRegion before = bitmap.region;
    EXPECT_EQ(KitRegion::SetFromColour(&none, 0, 1), ImageKitError::kNoBitmap);
    // Modes beyond either end of the list are refused before the region is touched.
    EXPECT_EQ(KitRegion::SetFromColour(&bitmap, 0, 7), ImageKitError::kInvalidParameter);
    EXPECT_EQ(KitRegion::SetFromColour(&bitmap, 0, -1), ImageKitError::kInvalidParameter);
    // The mask is 2 x 1 and the picture 3 x 2. A mask must match in size; it is neither stretched
    // nor cut.
    EXPECT_EQ(KitRegion::SetFromMask(&bitmap, Pixels({"KW"}), 1), ImageKitError::kInvalidSize);
    EXPECT_EQ(KitRegion::SetFromMask(&bitmap, none, 1), ImageKitError::kNoBitmap);
    EXPECT_EQ(KitRegion::SetRect(&bitmap, QRect(0, 0, 0, 3), 1), ImageKitError::kInvalidSize);
    // Here the picture with the region is the target. As the source is empty it must not be
    // overwritten, which the comparison after it confirms.
    EXPECT_EQ(KitRegion::CreateMask(none, &bitmap), ImageKitError::kNoBitmap);
    EXPECT_EQ(bitmap.region, before);
    EXPECT_FALSE(KitRegion::IsPointInRegion(none, 0, 0));
}

TEST(KitRegionTest, ALargeRegionOfStripesStaysExact)
{
    KitBitmap bitmap;
    bitmap.image = QImage(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x)
            bitmap.image.setPixel(x, y, (x / 3 + y / 50) % 2 ? kWhite : 0xFF000000u);
    }
    ASSERT_EQ(KitRegion::SetFromColour(&bitmap, RGB(255, 255, 255), KitRegion::kSet), ImageKitError::kSuccess);
    EXPECT_EQ(KitRegion::Area(bitmap), 300 * 200 / 2);
    // Rows alike are one band: 4 bands of 50 stripes each.
    EXPECT_EQ(bitmap.region.rectCount(), 4 * 50);
    for (int y = 0; y < 200; y += 7) {
        // The pattern repeats every 6 columns, and steps of 5 pass through each position in it, so
        // both edges of the stripes are met.
        for (int x = 0; x < 300; x += 5)
            ASSERT_EQ(KitRegion::IsPointInRegion(bitmap, y, x), bitmap.image.pixel(x, y) == kWhite) << x << "," << y;
    }
}

TEST(KitPainterTest, PaintsIntoTheDcInsideTheRegions)
{
    KitBitmap bitmap = Pixels({"RG", "BW"});
    struct Case {
        const char* name;
        // This region is given in the picture's own pixels and grows with it, while the clip is in
        // device pixels and does not. With the picture doubled, the region pixel (1, 1) covers
        // device columns and rows 2 to 3.
        QRegion bitmapRegion;  // in the picture's pixels
        QRegion clip;          // device pixels, empty for none
        QRect source;
        std::vector<std::string> expected;  // the 6 x 4 target, K where nothing was painted
    };
    // The 2 x 2 picture fills a 4 x 4 square, so columns 4 and 5 of the target must stay black
    // throughout. Where both limits are given only their overlap is painted: the top picture row
    // gives device rows 0 and 1, and the clip takes column 0 away.
    const std::vector<Case> cases = {
        {"whole, doubled", {}, {}, {}, {"RRGGKK", "RRGGKK", "BBWWKK", "BBWWKK"}},
        {"clip", {}, QRegion(0, 0, 3, 3), {}, {"RRGKKK", "RRGKKK", "BBWKKK", "KKKKKK"}},
        {"bitmap region", QRegion(0, 0, 1, 1) + QRegion(1, 1, 1, 1), {}, {}, {"RRKKKK", "RRKKKK", "KKWWKK", "KKWWKK"}},
        {"both", QRegion(0, 0, 2, 1), QRegion(1, 0, 5, 4), {}, {"KRGGKK", "KRGGKK", "KKKKKK", "KKKKKK"}},
        {"source rectangle", {}, {}, QRect(1, 0, 1, 2), {"GGGGKK", "GGGGKK", "WWWWKK", "WWWWKK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage target(6, 4, QImage::Format_RGB32);
        target.fill(0xFF000000u);
        CDC dc(&target);
        KitBitmap painted = bitmap;
        painted.region = c.bitmapRegion;
        CRgn clip;
        // With no clip the region object is never created, and a null pointer is passed in its
        // place, which means no limit.
        if (!c.clip.isEmpty())
            clip.CreateFromRegion(c.clip);
        ASSERT_EQ(KitPainter::Paint(&dc, painted, c.source, QRect(0, 0, 4, 4), c.clip.isEmpty() ? nullptr : &clip),
                  ImageKitError::kSuccess);
        EXPECT_EQ(Letters(target), c.expected);
        // The DC's clip is as it was: a later fill reaches every pixel.
        dc.FillSolidRect(0, 0, 6, 4, RGB(255, 255, 255));
        EXPECT_EQ(Letters(target), std::vector<std::string>(4, "WWWWWW"));
    }

    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(0xFF000000u);
    CDC dc(&target);
    KitBitmap none;
    EXPECT_EQ(KitPainter::Paint(&dc, none, {}, QRect(0, 0, 4, 4)), ImageKitError::kNoBitmap);
    EXPECT_EQ(KitPainter::Paint(nullptr, bitmap, {}, QRect(0, 0, 4, 4)), ImageKitError::kInvalidParameter);
    EXPECT_EQ(KitPainter::Paint(&dc, bitmap, {}, QRect(0, 0, 0, 4)), ImageKitError::kInvalidSize);
    // Columns 1 and 2 of a picture only 2 wide. A source rectangle that leaves the picture is
    // refused, not cut, with a code for each direction, and the target must still be all black.
    EXPECT_EQ(KitPainter::Paint(&dc, bitmap, QRect(1, 0, 2, 1), QRect(0, 0, 4, 4)), ImageKitError::kInvalidX);
    EXPECT_EQ(KitPainter::Paint(&dc, bitmap, QRect(0, 1, 1, 2), QRect(0, 0, 4, 4)), ImageKitError::kInvalidY);
    EXPECT_EQ(Letters(target), std::vector<std::string>(4, "KKKK"));
}

TEST(KitTransformTest, AlphaChannelOutAndBackIn)
{
    KitBitmap bitmap = Pixels({"RGB", "WKY"});
    KitBitmap alpha;
    // A picture without transparency gives a mask that is white throughout, white standing for
    // opaque.
    ASSERT_EQ(KitTransform::GetAlpha(bitmap, &alpha), ImageKitError::kSuccess);
    EXPECT_EQ(Letters(alpha.image), (std::vector<std::string>{"WWW", "WWW"}));
    // A mask with a left-to-right ramp becomes the picture's transparency; the colours stay.
    for (int x = 0; x < 3; ++x) {
        // Greys 0, 100 and 200 become the alpha bytes 0x00, 0x64 and 0xC8 of the expected values
        // below.
        alpha.image.setPixel(x, 0, qRgb(x * 100, x * 100, x * 100));
        alpha.image.setPixel(x, 1, qRgb(255, 255, 255));
    }
    ASSERT_EQ(KitTransform::SetAlpha(&bitmap, alpha), ImageKitError::kSuccess);
    EXPECT_TRUE(bitmap.bAlpha);
    EXPECT_EQ(bitmap.nBitsPerPixel, 32);
    // The red is kept under an alpha of 0, so the colours are not stored multiplied by alpha, and
    // setting another mask later can bring them back.
    EXPECT_EQ(bitmap.image.pixel(0, 0), 0x00FF0000u);
    EXPECT_EQ(bitmap.image.pixel(1, 0), 0x6400FF00u);
    EXPECT_EQ(bitmap.image.pixel(2, 0), 0xC80000FFu);
    EXPECT_EQ(bitmap.image.pixel(1, 1), 0xFF000000u);
    KitBitmap back;
    // Reading the mask back must give the same picture exactly, so nothing is lost on the way in
    // or out.
    ASSERT_EQ(KitTransform::GetAlpha(bitmap, &back), ImageKitError::kSuccess);
    EXPECT_EQ(back.image, alpha.image);

    KitBitmap none;
    EXPECT_EQ(KitTransform::GetAlpha(none, &back), ImageKitError::kNoBitmap);
    EXPECT_EQ(KitTransform::SetAlpha(&bitmap, none), ImageKitError::kNoBitmap);
    EXPECT_EQ(KitTransform::SetAlpha(&bitmap, Pixels({"WW"})), ImageKitError::kInvalidSize);
    // Neither refused mask may have altered the transparency set earlier.
    EXPECT_EQ(bitmap.image.pixel(1, 0), 0x6400FF00u);
}

TEST(KitPainterTest, CopiesARectangleOfTheDc)
{
    QImage surface(5, 4, QImage::Format_RGB32);
    surface.fill(0xFF000000u);
    CDC dc(&surface);
    dc.FillSolidRect(1, 1, 2, 1, RGB(255, 0, 0));
    dc.FillSolidRect(1, 2, 2, 1, RGB(0, 0, 255));
    KitBitmap captured;
    // The rectangle takes columns 1 to 3 and rows 1 to 2 of the surface. The coloured bars end at
    // column 2, so the last captured column is the black beside them, which shows that position
    // and width are both right.
    ASSERT_EQ(KitPainter::CopyFromDC(&dc, QRect(1, 1, 3, 2), &captured), ImageKitError::kSuccess);
    EXPECT_EQ(Letters(captured.image), (std::vector<std::string>{"RRK", "BBK"}));
    EXPECT_EQ(captured.nBitsPerPixel, 24);

    KitBitmap untouched = Pixels({"W"});
    EXPECT_EQ(KitPainter::CopyFromDC(nullptr, QRect(0, 0, 1, 1), &untouched), ImageKitError::kInvalidParameter);
    EXPECT_EQ(KitPainter::CopyFromDC(&dc, QRect(0, 0, 0, 1), &untouched), ImageKitError::kInvalidSize);
    // Columns 4 and 5 of a surface 5 wide. An overhang is refused here instead of being padded,
    // and the target picture keeps its white pixel.
    EXPECT_EQ(KitPainter::CopyFromDC(&dc, QRect(4, 0, 2, 1), &untouched), ImageKitError::kInvalidX);
    EXPECT_EQ(KitPainter::CopyFromDC(&dc, QRect(0, -1, 1, 1), &untouched), ImageKitError::kInvalidY);
    EXPECT_EQ(Letters(untouched.image), std::vector<std::string>{"W"});
}

// A sheet of every operation on one sample, labelled, for the eye.
TEST(KitGalleryTest, WritesTheOperationsGallery)
{
    const KitBitmap sample = Sample(100, 50);
    struct Entry {
        const char* label;
        std::function<int(KitBitmap*)> operation;
    };
    KitBitmap ring;
    const std::vector<Entry> entries = {
        {"original", [](KitBitmap*) { return ImageKitError::kSuccess; }},
        {"flip", [](KitBitmap* b) { return KitTransform::Flip(b); }},
        {"reverse", [](KitBitmap* b) { return KitTransform::Reverse(b); }},
        {"rotate 30 enlarge, red", [](KitBitmap* b) { return KitTransform::Rotate(b, 3000, 1, RGB(255, 0, 0)); }},
        {"rotate 30 kept, white", [](KitBitmap* b) { return KitTransform::Rotate(b, 3000, 0, RGB(255, 255, 255)); }},
        {"rotate 90", [](KitBitmap* b) { return KitTransform::Rotate(b, 9000, 1, 0); }},
        {"rotate 330 enlarge", [](KitBitmap* b) { return KitTransform::Rotate(b, 33000, 1, RGB(255, 255, 0)); }},
        {"crop 10,5 50x30", [](KitBitmap* b) { return KitTransform::CopyRect(b, *b, QRect(10, 5, 50, 30)); }},
        {"resize 40x20 nearest", [](KitBitmap* b) { return KitTransform::Resize(b, 40, 20, 0); }},
        {"resize 150x40 resample", [](KitBitmap* b) { return KitTransform::Resize(b, 150, 40, 2); }},
        {"1 bit", [](KitBitmap* b) { return KitTransform::ChangeBitsPerPixel(b, 1); }},
        {"4 bits", [](KitBitmap* b) { return KitTransform::ChangeBitsPerPixel(b, 4); }},
        {"8 bits", [](KitBitmap* b) { return KitTransform::ChangeBitsPerPixel(b, 8); }},
        {"16 bits", [](KitBitmap* b) { return KitTransform::ChangeBitsPerPixel(b, 16); }},
        {"grey", [](KitBitmap* b) { return KitTransform::GrayScale(b); }},
        {"fill", [](KitBitmap* b) { return KitTransform::Fill(b, RGB(0, 128, 0)); }},
    };
    const int cellW = 170, cellH = 140, columns = 4;
    // One cell is added for the clipped picture drawn after the loop, and the rows are rounded up:
    // 16 entries and 1 more in 4 columns need 5 rows. A cell holds the largest result, 150 wide or
    // 100 high, with its margins and label.
    QImage sheet(cellW * columns, cellH * int((entries.size() + 1 + columns - 1) / columns), QImage::Format_RGB32);
    sheet.fill(qRgb(200, 200, 200));
    CDC dc(&sheet);
    int index = 0;
    // Draws one labelled picture in the next free cell and moves the index on, so the order of the
    // calls is the order on the sheet. An ASSERT in here leaves only the lambda, not the test.
    auto cell = [&](const char* label, const KitBitmap& bitmap, const CRgn* clip) {
        const int x = (index % columns) * cellW + 10, y = (index / columns) * cellH + 10;
        ++index;
        ASSERT_EQ(KitPainter::Paint(&dc, bitmap, {}, QRect(x, y + 16, bitmap.Width(), bitmap.Height()), clip),
                  ImageKitError::kSuccess)
            << label;
        QPainter painter(&sheet);
        painter.drawText(x, y + 10, QString::fromLatin1(label));
    };
    for (const Entry& e : entries) {
        KitBitmap bitmap;
        // Each operation starts from its own copy, so the results on the sheet do not build on one
        // another.
        ASSERT_EQ(KitTransform::Copy(&bitmap, sample), ImageKitError::kSuccess);
        ASSERT_EQ(e.operation(&bitmap), ImageKitError::kSuccess) << e.label;
        cell(e.label, bitmap, nullptr);
    }
    // The picture painted through its own region (the red mark cut away) and an elliptic clip.
    KitBitmap masked = sample;
    ASSERT_EQ(KitRegion::SetFromColour(&masked, RGB(255, 0, 0), KitRegion::kSetNot), ImageKitError::kSuccess);
    // Repeats the place that cell() will work out, with 10 of margin and 16 for the label making
    // 26, because the clip is in device pixels. It has to be computed before the call, which moves
    // the index on.
    const int x = (index % columns) * cellW + 10, y = (index / columns) * cellH + 26;
    CRgn ellipse;
    ellipse.CreateEllipticRgn(x, y, x + 100, y + 50);
    cell("region + ellipse clip", masked, &ellipse);
    const QString path = velmet::test::outputDir(QStringLiteral("imaging")) + QStringLiteral("/kit-operations.png");
    ASSERT_TRUE(sheet.save(path));
}

}  // namespace
