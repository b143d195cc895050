// Cursor and icon files: bitmap images of each depth with their masks, PNG images, choosing
// among sizes, and the refusal of damaged files.
#include "framework/cursor/CursorFile.h"

#include "CursorTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace cursortest;

namespace {

// Builds cursor and icon files as bytes in memory, passes them to CursorFile::Parse, and compares
// the entries, pixel planes, hot spots and error codes that come back. Pictures come from Dib or
// PngBytes, and Directory wraps them in a header and entries; one test reads fixtures from disk
// through CursorFile::Read instead. Many checks look at three views of one picture: the raw
// colours (XorImage), the mask (AndMask) and the combined result (Image), for which Shown gives
// the expected value. The damage tests patch fixed byte offsets, so they depend on the exact
// layout those builders write. In this table index 0 is black and index 1 white, which the one-bit
// pixel functions rely on.
const std::vector<QRgb> kBlackWhite = {qRgb(0, 0, 0), qRgb(255, 255, 255)};

// 32 x 32, one bit: left half black, right half white; the top half opaque, the bottom half
// under mask 1, so bottom-left is transparent and bottom-right inverts the screen.
QByteArray QuadrantCursor(int hotX = 5, int hotY = 7)
{
    // The image takes 304 bytes: 40 of header, 8 of colour table, then 32 rows of 4 bytes for the
    // colours and as many for the mask. With the 22 bytes Directory puts in front, the file is 326
    // bytes long, and RefusesDamagedFiles counts on these sizes.
    const QByteArray image = Dib(
        32, 32, 1, [](int x, int) { return x >= 16 ? 1u : 0u; }, [](int, int y) { return y >= 16 ? 1 : 0; },
        kBlackWhite);
    return Directory(2, {{image, 32, 32, hotX, hotY}});
}

// What a pixel shows: the colour under mask 0; under mask 1 nothing for black, the inverse
// colour for any other (the screen inverted, as it looks over white).
QRgb Shown(QRgb colour, int mask)
{
    // Sets the alpha byte, because 24-bit and 32-bit test values arrive as bare 0xRRGGBB while
    // table colours from qRgb are opaque already.
    if (!mask)
        return colour | 0xFF000000u;
    // The alpha byte is left out of the comparison, so opaque black 0xFF000000 counts as black
    // too. The result is 0, a fully transparent pixel.
    if ((colour & 0xFFFFFFu) == 0)
        return 0;
    // For example 0x255B0E under mask 1 becomes 0xFFDAA4F1, and white becomes opaque black.
    return 0xFF000000u | (~colour & 0xFFFFFFu);
}

} // namespace

TEST(CursorFile, OneBitCursorHasHotSpotPixelsAndTransparency)
{
    // Starts as a failure, so the check for None passes only if Parse writes the variable on
    // success as well.
    CursorError error = CursorError::FileError;
    const CursorFile file = CursorFile::Parse(QuadrantCursor(), &error);
    ASSERT_EQ(error, CursorError::None) << CursorErrorText(error);
    ASSERT_FALSE(file.IsNull());
    EXPECT_TRUE(file.IsCursor());
    ASSERT_EQ(file.EntryCount(), 1);
    EXPECT_EQ(file.EntryAt(0).width, 32);
    EXPECT_EQ(file.EntryAt(0).height, 32);
    EXPECT_EQ(file.EntryAt(0).bitCount, 1);
    EXPECT_FALSE(file.EntryAt(0).png);

    const CursorImage& image = file.ImageAt(0);
    EXPECT_EQ(image.HotSpot(), QPoint(5, 7));
    EXPECT_EQ(image.Size(), QSize(32, 32));
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_TRUE(image.HasInverted());
    // One pixel seen three ways. The raw colour alone cannot tell a drawn black pixel from a
    // transparent one: (5,5) and (5,20) are both black in XorImage and differ in the mask, so each
    // probe states both planes as well as the combined colour.
    struct Probe {
        int x, y;
        QRgb shown;
        int mask;
        QRgb xorColour;
    } const probes[] = {
        {5, 5, 0xFF000000u, 0, 0xFF000000u},    // mask 0, black
        {20, 5, 0xFFFFFFFFu, 0, 0xFFFFFFFFu},   // mask 0, white
        {5, 20, 0x00000000u, 1, 0xFF000000u},   // mask 1, black: transparent
        {20, 20, 0xFF000000u, 1, 0xFFFFFFFFu},  // mask 1, white: inverts (black over white)
        {0, 0, 0xFF000000u, 0, 0xFF000000u},    // corners: rows are stored bottom-up
        {31, 31, 0xFF000000u, 1, 0xFFFFFFFFu},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
        EXPECT_EQ(image.Image().pixel(p.x, p.y), p.shown);
        EXPECT_EQ(image.AndMask().pixelIndex(p.x, p.y), p.mask);
        EXPECT_EQ(image.XorImage().pixel(p.x, p.y), p.xorColour);
    }
}

TEST(CursorFile, EveryDepthReadsItsColoursAndMask)
{
    // The widths exercise row padding. At 24 bits, 23 pixels are 69 bytes padded to 72; at 4 bits,
    // 7 pixels end in the middle of a byte and fill a row of 4. A width of 256 needs no padding at
    // 8 bits, but its directory byte is 0.
    struct Case {
        int bitCount, width, height;
    } const cases[] = {
        {1, 20, 12}, {4, 20, 12}, {4, 7, 3}, {8, 21, 13}, {16, 19, 7}, {24, 23, 9}, {32, 17, 5}, {8, 256, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits, " << c.width << "x" << c.height);
        // Above 8 bits there is no table and the count is 0. The pixel function divides by it just
        // in the branch for 8 bits or fewer, so the zero is never a divisor.
        const int colours = c.bitCount <= 8 ? 1 << c.bitCount : 0;
        std::vector<QRgb> table;
        // The factor 37 is odd, so up to 256 entries have different reds and a wrong index cannot
        // pass as the right one. Entry 0 is (0, 0, 1) rather than pure black, so a table pixel
        // under mask 1 inverts and never turns transparent.
        for (int i = 0; i < colours; ++i)
            table.push_back(qRgb((i * 37) % 256, (i * 91) % 256, (i * 13 + 1) % 256));
        const PixelFn pixel = [&](int x, int y) -> std::uint32_t {
            if (c.bitCount <= 8)
                return std::uint32_t((x + 3 * y) % colours);
            // Five bits for each colour with red on top and the highest bit clear, the layout of
            // an uncompressed 16-bit bitmap.
            if (c.bitCount == 16)
                return std::uint32_t(((x % 32) << 10) | ((y % 32) << 5) | ((x + y) % 32));
            // The top byte stays zero. At 32 bits this gives an image without any alpha, which is
            // what makes the reader turn to the mask.
            return std::uint32_t(((x * 10) & 0xFF) << 16 | ((y * 20) & 0xFF) << 8 | ((x + y) * 5 & 0xFF));
        };
        // Sets every fifth pixel along a row, shifted from row to row: (0,0), (5,0) and (1,1) are
        // set. A period of five does not line up with the eight pixels of a mask byte, so a
        // reversed bit order or a wrong row shows up.
        const MaskFn mask = [](int x, int y) { return (x * 7 + y * 3) % 5 == 0 ? 1 : 0; };
        const QByteArray bytes = Directory(2, {{Dib(c.width, c.height, c.bitCount, pixel, mask, table), c.width,
                                                c.height, 1, 2}});
        CursorError error = CursorError::None;
        const CursorFile file = CursorFile::Parse(bytes, &error);
        ASSERT_EQ(error, CursorError::None) << CursorErrorText(error);
        const CursorImage& image = file.ImageAt(0);
        ASSERT_EQ(image.Size(), QSize(c.width, c.height));
        EXPECT_EQ(image.BitCount(), c.bitCount);
        EXPECT_FALSE(image.HasAlpha()); // a 32-bit image whose alpha is all zero uses its mask
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint32_t v = pixel(x, y);
                const QRgb got = image.XorImage().pixel(x, y);
                // Widening five bits to eight can fill the low three bits in different ways: 31
                // may become 248 or 255. Shifting right by 3 gives 31 for both, so the test holds
                // the reader to the stored bits alone. The continue leaves the exact comparisons
                // below to the other depths.
                if (c.bitCount == 16) {
                    ASSERT_EQ(qRed(got) >> 3, int((v >> 10) & 31)) << x << "," << y;
                    ASSERT_EQ(qGreen(got) >> 3, int((v >> 5) & 31)) << x << "," << y;
                    ASSERT_EQ(qBlue(got) >> 3, int(v & 31)) << x << "," << y;
                    continue;
                }
                const QRgb colour = c.bitCount <= 8 ? table[v] : (0xFF000000u | v);
                ASSERT_EQ(got, colour) << x << "," << y;
                ASSERT_EQ(image.AndMask().pixelIndex(x, y), mask(x, y)) << x << "," << y;
                ASSERT_EQ(image.Image().pixel(x, y), Shown(colour, mask(x, y))) << x << "," << y;
            }
        }
    }
}

TEST(CursorFile, ThirtyTwoBitAlphaIsKeptAndTheMaskIgnored)
{
    // Alpha grows by 8 per column, from 0 in column 0 to 248 in column 31, so column 0 is the one
    // fully transparent column. Red follows the row, while green and blue are constant.
    const PixelFn pixel = [](int x, int y) { return std::uint32_t((x * 8) << 24 | (y * 8) << 16 | 0x40 << 8 | 0x90); };
    // The mask is 1 everywhere. If it were applied, the coloured pixels would invert, so the
    // absence of inverted pixels below shows that alpha took its place.
    const QByteArray bytes = Directory(2, {{Dib(32, 32, 32, pixel, [](int, int) { return 1; }), 32, 32, 16, 16}});
    const CursorFile file = CursorFile::Parse(bytes);
    ASSERT_FALSE(file.IsNull());
    const CursorImage& image = file.ImageAt(0);
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_FALSE(image.HasInverted());
    // Starts at column 1, where alpha is 8, and leaves out the transparent column, for which the
    // check after the loop compares the alpha alone.
    for (int y = 0; y < 32; y += 5)
        for (int x = 1; x < 32; x += 3)
            ASSERT_EQ(image.Image().pixel(x, y), qRgba(y * 8, 0x40, 0x90, x * 8)) << x << "," << y;
    EXPECT_EQ(qAlpha(image.Image().pixel(0, 9)), 0);
    // The planes DrawIcon falls back on follow the alpha.
    EXPECT_EQ(image.AndMask().pixelIndex(0, 9), 1);
    // Alpha 8 is nearly invisible, yet it already counts as drawn in the mask. The file's own mask
    // holds 1 here, so the 0 must come from the alpha.
    EXPECT_EQ(image.AndMask().pixelIndex(1, 9), 0);
}

TEST(CursorFile, PngImageReadsWithItsHotSpot)
{
    // Width and height differ so that swapping them would be noticed. Format_ARGB32 does not
    // premultiply, which keeps colours intact under low alpha, and PNG is lossless; together they
    // allow the whole picture to be compared for equality at the end.
    QImage picture(48, 40, QImage::Format_ARGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x)
            picture.setPixel(x, y, qRgba(x * 5, y * 6, 77, (x * 11 + y) % 256));
    const QByteArray bytes = Directory(2, {{PngBytes(picture), 48, 40, 10, 12}});
    CursorError error = CursorError::None;
    const CursorFile file = CursorFile::Parse(bytes, &error);
    ASSERT_EQ(error, CursorError::None) << CursorErrorText(error);
    EXPECT_TRUE(file.EntryAt(0).png);
    const CursorImage& image = file.ImageAt(0);
    EXPECT_TRUE(image.IsPng());
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.HotSpot(), QPoint(10, 12));
    EXPECT_EQ(image.Image(), picture);
}

TEST(CursorFile, IconHotSpotIsTheCentreAndACursorsIsClampedInside)
{
    // The same picture goes into an icon and a cursor, so the difference in hot spot can come from
    // the file type alone. For the icon it is half of 24 x 16, that is (12, 8), although the words
    // in the entry say (1, 1).
    const QByteArray dib = Dib(
        24, 16, 1, [](int, int) { return 0u; }, [](int, int) { return 0; }, kBlackWhite);
    // In an icon the two hot-spot words are planes and bit count.
    const CursorFile icon = CursorFile::Parse(Directory(1, {{dib, 24, 16, 1, 1}}));
    ASSERT_FALSE(icon.IsNull());
    EXPECT_FALSE(icon.IsCursor());
    EXPECT_EQ(icon.ImageAt(0).HotSpot(), QPoint(12, 8));
    // Both coordinates lie outside: 300 far beyond the width, and 16 just one past the last row.
    // They are pulled back to the last column and row, 23 and 15.
    const CursorFile cursor = CursorFile::Parse(Directory(2, {{dib, 24, 16, 300, 16}}));
    ASSERT_FALSE(cursor.IsNull());
    EXPECT_EQ(cursor.ImageAt(0).HotSpot(), QPoint(23, 15));
}

TEST(CursorFile, PicksTheEntryClosestToTheWantedSize)
{
    // Makes a square, single-coloured entry whose hot spot is its middle, so the expected hot spot
    // after scaling is again the middle.
    const auto entry = [](int side, int bits) {
        const int colours = bits <= 8 ? 1 << bits : 0;
        std::vector<QRgb> table(std::size_t(colours), qRgb(9, 9, 9));
        return DirImage{Dib(
                            side, side, bits, [](int, int) { return 0u; }, [](int, int) { return 0; }, table),
                        side, side, side / 2, side / 2};
    };
    // 16 at 8 bits, 32 at 4 bits, 32 at 24 bits, 48 at 8 bits, and 256 (written as 0).
    const CursorFile file =
        CursorFile::Parse(Directory(2, {entry(16, 8), entry(32, 4), entry(32, 24), entry(48, 8), entry(256, 1)}));
    ASSERT_EQ(file.EntryCount(), 5);
    EXPECT_EQ(file.EntryAt(4).width, 256);
    // The nearest size wins, and on a tie the larger one: 40 is as near 32 as 48 and takes 48.
    // Entries 1 and 2 are both 32 x 32, and the deeper 24-bit one is chosen. For 100 the 48 entry
    // is still nearer than 256, while for 200 it is not.
    struct Case {
        int wanted;
        int entry;
    } const cases[] = {
        {16, 0}, {10, 0}, {32, 2}, {30, 2}, {24, 2}, // 24: as near 16 as 32; the larger wins
        {40, 3}, {48, 3}, {100, 3}, {200, 4}, {256, 4}, {1000, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file.BestEntry(QSize(c.wanted, c.wanted)), c.entry) << "wanted " << c.wanted;
    // The distance adds the differences in width and height. From 20 x 28 to 16 x 16 it is 4 + 12,
    // and to 32 x 32 it is 12 + 4, so the tie goes to the larger. Taking just the greater of the
    // two differences would tie here as well, but not in the next case.
    EXPECT_EQ(file.BestEntry(QSize(20, 28)), 2); // 16 and 32 both 16 away
    EXPECT_EQ(file.BestEntry(QSize(16, 48)), 3); // 16, 32 and 48 all 32 away

    // The picture comes at the wanted size, its hot spot in proportion.
    const CursorImage scaled = file.Image(QSize(40, 40));
    EXPECT_EQ(scaled.Size(), QSize(40, 40));
    // The 48 entry is the source, with its hot spot at 24, and 24 * 40 / 48 = 20.
    EXPECT_EQ(scaled.HotSpot(), QPoint(20, 20));
    // A default QSize is invalid, and it asks for the standard 32 x 32 rather than for an empty
    // picture.
    EXPECT_EQ(file.Image(QSize()).Size(), QSize(32, 32));
    // A file without entries has no best one. The index is then -1, which callers must test before
    // they use it with EntryAt or ImageAt.
    EXPECT_EQ(CursorFile().BestEntry(), -1);
    EXPECT_TRUE(CursorFile().Image().IsNull());
}

TEST(CursorFile, ReadsTheHandBuiltFixtures)
{
    using velmet::test::fixturePath;
    CursorError error = CursorError::None;

    const CursorFile arrow = CursorFile::Read(fixturePath("cursor/arrow-1bit.cur"), &error);
    ASSERT_EQ(error, CursorError::None) << CursorErrorText(error);
    const CursorImage a = arrow.Image();
    EXPECT_EQ(a.HotSpot(), QPoint(1, 1));
    EXPECT_EQ(a.Image().pixel(0, 0), 0xFFFFFFFFu); // white edge
    EXPECT_EQ(a.Image().pixel(2, 10), 0xFF000000u); // black body
    EXPECT_EQ(a.Image().pixel(20, 10), 0u);         // clear
    // In the combined picture an inverting white pixel has the same value as the black body.
    // HasInverted is what tells the two apart.
    EXPECT_EQ(a.Image().pixel(10, 25), 0xFF000000u); // inverting bar
    EXPECT_TRUE(a.HasInverted());

    const CursorImage ring = CursorFile::Read(fixturePath("cursor/ring-32bit.cur"), &error).Image();
    ASSERT_EQ(error, CursorError::None) << CursorErrorText(error);
    EXPECT_TRUE(ring.HasAlpha());
    EXPECT_EQ(ring.HotSpot(), QPoint(16, 16));
    EXPECT_EQ(qAlpha(ring.Image().pixel(15, 15)), 0);
    EXPECT_GT(qAlpha(ring.Image().pixel(25, 15)), 200);
    // The colour is compared without its alpha, for which the line above sets just a lower bound.
    EXPECT_EQ(ring.Image().pixel(25, 15) & 0xFFFFFFu, 0xC828A0u);

    const CursorFile icon = CursorFile::Read(fixturePath("cursor/two-sizes.ico"), &error);
    ASSERT_EQ(error, CursorError::None) << CursorErrorText(error);
    EXPECT_EQ(icon.Type(), CursorFile::kTypeIcon);
    ASSERT_EQ(icon.EntryCount(), 2);
    EXPECT_EQ(icon.BestEntry(QSize(16, 16)), 0);
    // Without a wanted size the choice is made for 32 x 32, which is entry 1 here.
    EXPECT_EQ(icon.BestEntry(), 1);
    EXPECT_EQ(icon.ImageAt(0).XorImage().pixel(3, 0), qRgb(48, 48, 48));
    EXPECT_EQ(icon.ImageAt(1).XorImage().pixel(2, 3), qRgb(16, 24, 128));
    EXPECT_EQ(icon.ImageAt(1).HotSpot(), QPoint(16, 16));

    const CursorFile png = CursorFile::Read(fixturePath("cursor/png-48.cur"), &error);
    ASSERT_EQ(error, CursorError::None) << CursorErrorText(error);
    EXPECT_TRUE(png.ImageAt(0).IsPng());
    EXPECT_EQ(png.ImageAt(0).HotSpot(), QPoint(24, 20));
    const CursorImage small = png.Image();
    EXPECT_EQ(small.Size(), QSize(32, 32));
    // The picture shrinks from 48 to 32, so 24 becomes 16 and 20 becomes 13.33, of which the
    // fraction is dropped.
    EXPECT_EQ(small.HotSpot(), QPoint(16, 13));

    EXPECT_TRUE(CursorFile::Read(fixturePath("cursor/no-such.cur"), &error).IsNull());
    // The variable still held None from the read before, so a missing file has to overwrite it.
    EXPECT_EQ(error, CursorError::FileError);
}

TEST(CursorFile, RefusesDamagedFiles)
{
    // The base file: header (6), one entry (16), the image at 22: its header's width at 26,
    // height at 30, planes at 34, bit count at 36, compression at 38, colours used at 54.
    const QByteArray good = QuadrantCursor();
    // The unchanged file must parse. Otherwise a refusal below could have some cause other than
    // the edited field.
    ASSERT_FALSE(CursorFile::Parse(good).IsNull());
    // Works on a copy, so an edit starts from the good file and cases do not build on one another.
    const auto edit = [&](auto change) {
        QByteArray b = good;
        change(b);
        return b;
    };
    // In a PNG the first chunk's type stands at byte 12, its width at 16 and its height at 20,
    // here all moved by the 22 bytes in front. PNG numbers are big-endian while Set32 writes
    // little-endian: 0x01010000 is stored as 00 00 01 01 and reads as a width of 257. Byte 22 + 19
    // is the lowest byte of the width.
    const QByteArray goodPng = Directory(2, {{PngBytes(QImage(8, 8, QImage::Format_ARGB32)), 8, 8, 0, 0}});
    ASSERT_FALSE(CursorFile::Parse(goodPng).IsNull());

    // The expected error names the check that stops the file, so the table also fixes where a
    // fault is noticed. Cutting 10 bytes off the file leaves an entry that claims 304 bytes where
    // 294 remain: BadEntryOffset. Lowering the entry's length to 294 instead keeps the directory
    // consistent, and the image itself runs out: Truncated. A height of 128 means 64 rows per
    // plane, which needs 560 bytes, more than the 304 present.
    struct Case {
        const char* what;
        QByteArray bytes;
        CursorError error;
    } const cases[] = {
        {"empty", QByteArray(), CursorError::Truncated},
        {"five bytes", good.left(5), CursorError::Truncated},
        {"reserved word set", edit([](QByteArray& b) { b[0] = 1; }), CursorError::NotCursor},
        {"type 3", edit([](QByteArray& b) { b[2] = 3; }), CursorError::NotCursor},
        {"a bitmap file", QByteArray("BM") + good.mid(2), CursorError::NotCursor},
        {"no entries", edit([](QByteArray& b) { b[4] = 0; }), CursorError::BadEntryCount},
        {"65 entries", edit([](QByteArray& b) { b[4] = 65; }), CursorError::BadEntryCount},
        {"65535 entries", edit([](QByteArray& b) { b[4] = char(0xFF); b[5] = char(0xFF); }), CursorError::BadEntryCount},
        {"directory longer than the file", good.left(21), CursorError::Truncated},
        {"image inside the directory", edit([](QByteArray& b) { Set32(b, 18, 10); }), CursorError::BadEntryOffset},
        {"image offset past the end", edit([](QByteArray& b) { Set32(b, 18, 0xFFFFFFF0u); }), CursorError::BadEntryOffset},
        {"image length past the end", edit([](QByteArray& b) { Set32(b, 14, std::uint32_t(b.size())); }),
         CursorError::BadEntryOffset},
        {"image length zero", edit([](QByteArray& b) { Set32(b, 14, 0); }), CursorError::BadEntryOffset},
        {"file cut in the mask", good.left(good.size() - 10), CursorError::BadEntryOffset},
        {"image cut in the mask", edit([](QByteArray& b) { Set32(b, 14, std::uint32_t(b.size() - 22 - 10)); }),
         CursorError::Truncated},
        {"image cut in the colour rows", edit([](QByteArray& b) { Set32(b, 14, 40 + 8 + 60); }), CursorError::Truncated},
        {"image cut in its header", edit([](QByteArray& b) { Set32(b, 14, 20); }), CursorError::Truncated},
        {"core header", edit([](QByteArray& b) { Set32(b, 22, 12); }), CursorError::UnsupportedFormat},
        {"unknown header size", edit([](QByteArray& b) { Set32(b, 22, 41); }), CursorError::BadBitmap},
        {"width zero", edit([](QByteArray& b) { Set32(b, 26, 0); }), CursorError::BadImageSize},
        {"width 257", edit([](QByteArray& b) { Set32(b, 26, 257); }), CursorError::BadImageSize},
        {"width 2^31 - 1", edit([](QByteArray& b) { Set32(b, 26, 0x7FFFFFFF); }), CursorError::BadImageSize},
        {"negative width", edit([](QByteArray& b) { Set32(b, 26, std::uint32_t(-32)); }), CursorError::BadImageSize},
        {"odd height", edit([](QByteArray& b) { Set32(b, 30, 63); }), CursorError::BadImageSize},
        {"height 2 x 257", edit([](QByteArray& b) { Set32(b, 30, 514); }), CursorError::BadImageSize},
        {"height 2^31 - 2", edit([](QByteArray& b) { Set32(b, 30, 0x7FFFFFFE); }), CursorError::BadImageSize},
        {"top-down rows", edit([](QByteArray& b) { Set32(b, 30, std::uint32_t(-64)); }), CursorError::BadImageSize},
        {"height not doubled", edit([](QByteArray& b) { Set32(b, 30, 128); }), CursorError::Truncated},
        {"two planes", edit([](QByteArray& b) { b[34] = 2; }), CursorError::BadBitmap},
        {"2 bits per pixel", edit([](QByteArray& b) { b[36] = 2; }), CursorError::UnsupportedFormat},
        {"run-length compression", edit([](QByteArray& b) { b[36] = 8; Set32(b, 38, 1); }), CursorError::UnsupportedFormat},
        {"PNG compression in the header", edit([](QByteArray& b) { Set32(b, 38, 5); }), CursorError::UnsupportedFormat},
        {"bit fields at 1 bit", edit([](QByteArray& b) { Set32(b, 38, 3); }), CursorError::UnsupportedFormat},
        {"more colours than bits allow", edit([](QByteArray& b) { Set32(b, 54, 3); }), CursorError::BadBitmap},
        {"PNG cut before its size", goodPng.left(22 + 20), CursorError::BadEntryOffset},
        {"PNG entry of 20 bytes", [&] { QByteArray b = goodPng; Set32(b, 14, 20); return b; }(), CursorError::Truncated},
        {"PNG wider than 256", [&] { QByteArray b = goodPng; Set32(b, 22 + 16, 0x01010000u); return b; }(),
         CursorError::BadImageSize},
        {"PNG of width zero", [&] { QByteArray b = goodPng; Set32(b, 22 + 16, 0); return b; }(), CursorError::BadImageSize},
        {"PNG without IHDR first", [&] { QByteArray b = goodPng; b[22 + 12] = 'X'; return b; }(), CursorError::BadPng},
        {"PNG with damaged data", [&] { QByteArray b = goodPng; b.truncate(b.size() - 20); b.append(QByteArray(20, 'x'));
                                        // Twenty bytes are replaced rather than removed, so the
                                        // length in the entry still fits the file and the damage
                                        // is left for the PNG decoder to find.
                                        return b; }(), CursorError::BadPng},
        {"PNG whose IHDR lies about the size", [&] { QByteArray b = goodPng; b[22 + 19] = 9; return b; }(), CursorError::BadPng},
    };
    // Expectations rather than assertions, so one wrong case does not hide the ones after it; the
    // text in the message says which case failed.
    for (const Case& c : cases) {
        CursorError error = CursorError::None;
        const CursorFile file = CursorFile::Parse(c.bytes, &error);
        EXPECT_TRUE(file.IsNull()) << c.what;
        EXPECT_EQ(error, c.error) << c.what << ": " << CursorErrorText(error);
    }

    CursorError error = CursorError::None;
    // The type word of these zero bytes is 0, so the content would be refused too. Getting
    // FileTooLarge shows that the size is judged before the content.
    EXPECT_TRUE(CursorFile::Parse(QByteArray(CursorFile::kMaxFileSize + 1, '\0'), &error).IsNull());
    EXPECT_EQ(error, CursorError::FileTooLarge);
}

TEST(CursorFile, FieldsThatWritersFillInDifferentlyAreAccepted)
{
    // The image size counting both planes, a resolution, and a directory whose width, height
    // and colour count disagree with the image: the image's own header holds.
    QByteArray image = Dib(
        32, 32, 1, [](int x, int) { return x % 2 ? 1u : 0u; }, [](int, int) { return 0; }, kBlackWhite);
    // These offsets count from the start of the image header, as the image has not been put behind
    // a directory yet. Dib leaves all three fields zero.
    Set32(image, 20, 128 + 128);
    Set32(image, 24, 2835);
    Set32(image, 28, 2835);
    QByteArray bytes = Directory(2, {{image, 16, 16, 3, 4}});
    // The first entry starts at byte 6 with its width and height, so bytes 8 and 9 are its next
    // two fields.
    bytes[8] = 16; // colour count
    bytes[9] = 7;  // reserved byte
    CursorError error = CursorError::None;
    const CursorFile file = CursorFile::Parse(bytes, &error);
    ASSERT_EQ(error, CursorError::None) << CursorErrorText(error);
    EXPECT_EQ(file.EntryAt(0).width, 32);
    EXPECT_EQ(file.ImageAt(0).Image().pixel(1, 0), 0xFFFFFFFFu);
    // The hot spot exists just in the directory, so it is taken from there unscaled, even though
    // the same entry gives a wrong size.
    EXPECT_EQ(file.ImageAt(0).HotSpot(), QPoint(3, 4));
    // Bytes after the last image are not read.
    bytes.append(QByteArray(100, '\xAB'));
    EXPECT_FALSE(CursorFile::Parse(bytes).IsNull());
}

TEST(CursorFile, ScalingIsCapped)
{
    const CursorFile file = CursorFile::Parse(QuadrantCursor());
    ASSERT_FALSE(file.IsNull());
    EXPECT_EQ(file.Image(QSize(1024, 1024)).Size(), QSize(1024, 1024));
    // The limit of 1024 applies to a side and not to the area: 1025 x 8 is small but still
    // refused. The result is a null image, not one reduced to fit, so callers must check for it.
    EXPECT_TRUE(file.Image(QSize(1025, 8)).IsNull());
    EXPECT_TRUE(file.Image(QSize(0x7FFFFFFF, 0x7FFFFFFF)).IsNull());
    // Shrinking keeps the planes exact pixel for pixel: every other pixel of each quadrant.
    const CursorImage half = file.Image(QSize(16, 16));
    // Half of (5, 7) is (2.5, 3.5), and both fractions are dropped.
    EXPECT_EQ(half.HotSpot(), QPoint(2, 3));
    EXPECT_EQ(half.AndMask().pixelIndex(2, 2), 0);
    EXPECT_EQ(half.AndMask().pixelIndex(2, 12), 1);
    EXPECT_EQ(half.XorImage().pixel(12, 12), 0xFFFFFFFFu);
}

TEST(CursorFile, ASecondDamagedEntryRefusesTheWholeFile)
{
    QByteArray bytes = Directory(2, {{Dib(
                                          8, 8, 1, [](int, int) { return 0u; }, [](int, int) { return 0; }, kBlackWhite),
                                      8, 8, 0, 0},
                                     {QByteArray(60, '\x07'), 8, 8, 0, 0}});
    // The second image is 60 bytes of 7, so its header size reads as 0x07070707 and matches no
    // known header. Its directory entry is correct, which lets Parse get as far as the image. The
    // sound first entry does not save the file: a parsed file has no unusable entries that callers
    // would need to skip.
    CursorError error = CursorError::None;
    EXPECT_TRUE(CursorFile::Parse(bytes, &error).IsNull());
    EXPECT_EQ(error, CursorError::BadBitmap);
}
