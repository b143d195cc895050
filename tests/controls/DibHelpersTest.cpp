// The packed-DIB helpers: measuring pictures of every header and depth, refusing damaged
// blocks, drawing (unscaled copy, stretch, tiles) and the recoloured and mirrored copies.
#include "SkinFixtures.h"

#include "controls/DibHelpers.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dib/PackedDib.h"
#include "controls/ClipPackBitmap.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace skintest;

namespace {

// unique_ptr skips its deleter for a null pointer, so a picture that was refused can sit in a
// DibPtr and go out of scope like any other.
struct DibDeleter {
    void operator()(PackedDib* p) const { FreeDib(p); }
};
using DibPtr = std::unique_ptr<PackedDib, DibDeleter>;

// NewDib answers null for an empty PackedDib, so the result can be null. Tests that go on to use
// the handle assert it first.
DibPtr parsed(const QByteArray& bytes)
{
    return DibPtr(NewDib(PackedDib::Parse(bytes)));
}

// A 4 x 3 picture whose pixel (x, y) from the top-left is colourAt(x, y).
QRgb colourAt(int x, int y)
{
    // Red alone identifies the column (20, 80, 140, 200) and green alone the row (30, 110, 190),
    // so a probe that hits the wrong source pixel cannot pass by accident. Pixel (3, 2), for
    // example, is qRgb(200, 190, 160).
    return qRgb(20 + x * 60, 30 + y * 80, 200 - x * 10 - y * 5);
}

// Builds the colourAt picture as a 24-bit block. With topDown set, the stored rows are reversed
// and the height is negated, so both variants describe the same image and can be held against the
// same expected colours.
DibPtr sample24(bool topDown = false)
{
    QImage image(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, colourAt(x, y));
    PackedDib dib = PackedDib::FromQImage(image, 24);
    if (topDown) {
        // The same picture with its rows stored top first.
        QByteArray bytes = dib.Bytes();
        const int stride = dib.Stride();
        // The rows are taken to start at byte 40, which holds for a 40-byte info header with no
        // colour table after it.
        QByteArray rows = bytes.mid(40);
        QByteArray flipped;
        // The block stores its bottom row first, so stored row 2 is the picture's top row. Walking
        // from 2 down to 0 moves that row to the front.
        for (int y = 2; y >= 0; --y)
            flipped += rows.mid(y * stride, stride);
        bytes = bytes.left(40) + flipped;
        // The height is the third 32-bit field of the header, at byte 8 after the size and the
        // width. The minus sign declares the rows top first; without it the reordered rows would
        // read as an upside-down picture.
        qToLittleEndian<qint32>(-3, bytes.data() + 8);
        return parsed(bytes);
    }
    return DibPtr(NewDib(std::move(dib)));
}

QImage whiteTarget(int w, int h)
{
    // A QImage of a given size starts with undefined pixels. The white fill is what lets later
    // probes show that an area was left unpainted.
    QImage target(w, h, QImage::Format_RGB32);
    target.fill(Qt::white);
    return target;
}

QRgb rgbAt(const QImage& image, int x, int y)
{
    // The alpha byte is forced to 255 to match qRgb, so a comparison depends on the colour alone.
    return image.pixel(x, y) | 0xFF000000u;
}

} // namespace

// ---- measuring -----------------------------------------------------------------------------------

struct MeasureCase {
    // Also becomes the name of the generated test, so it has to be unique and hold letters, digits
    // or underscores only.
    const char* name;
    DibLayout layout;
    int numColors;
    // In bytes: a 12-byte header is followed by three-byte entries and a 40-byte header by
    // four-byte ones. So 16 colours take 48 bytes in core4, and 5 colours take 20 in info4used5.
    int paletteSize;
};

class DibHelpersMeasure : public ::testing::TestWithParam<MeasureCase> {};

// Parses a generated block and checks each measuring helper against the layout it was generated
// from. The assertion comes first because the later lines dereference the handle.
TEST_P(DibHelpersMeasure, HeaderFieldsAndBitsOffset)
{
    const MeasureCase& c = GetParam();
    const QByteArray bytes = packedDib(c.layout);
    DibPtr dib = parsed(bytes);
    ASSERT_TRUE(dib) << c.name;
    EXPECT_EQ(DIBWidth(dib.get()), c.layout.width);
    // A top-down picture stores a negative height, but DIBHeight answers its magnitude: -4 is
    // measured as 4.
    EXPECT_EQ(DIBHeight(dib.get()), c.layout.height < 0 ? -c.layout.height : c.layout.height);
    EXPECT_EQ(DIBNumColors(dib.get()), c.numColors);
    EXPECT_EQ(DIBPaletteSize(dib.get()), c.paletteSize);
    // The rows follow the header and the colour table directly.
    EXPECT_EQ(DIBBits(dib.get()) - dib->Data(), c.layout.headerSize + c.paletteSize);
    // Reads through the returned pointer as well as checking its offset. The cast matters because
    // char may be signed, and a byte of 0x80 or more would then compare as a negative number.
    EXPECT_EQ(*DIBBits(dib.get()), BYTE(bytes.at(c.layout.headerSize + c.paletteSize)));
}

// Each layout lists header size, width, height, bit depth and, optionally, used colours. A used
// count replaces the full table for the depth: 17 colours at 8 bits give 68 bytes, so the rows
// begin at 40 + 68 = 108. A 24-bit picture has no table unless the count asks for one, as in
// info24withTable.
INSTANTIATE_TEST_SUITE_P(
    Headers, DibHelpersMeasure,
    ::testing::Values(MeasureCase{"core1", {12, 5, 3, 1}, 2, 6}, MeasureCase{"core4", {12, 5, 3, 4}, 16, 48},
                      MeasureCase{"core8", {12, 5, 3, 8}, 256, 768}, MeasureCase{"core24", {12, 5, 3, 24}, 0, 0},
                      MeasureCase{"info1", {40, 9, 2, 1}, 2, 8}, MeasureCase{"info4used5", {40, 3, 3, 4, 5}, 5, 20},
                      MeasureCase{"info8", {40, 3, 3, 8}, 256, 1024},
                      MeasureCase{"info8topDownUsed17", {40, 3, -4, 8, 17}, 17, 68},
                      MeasureCase{"info24", {40, 4, 3, 24}, 0, 0},
                      MeasureCase{"info24withTable", {40, 4, 3, 24, 2}, 2, 8},
                      MeasureCase{"info32", {40, 2, 2, 32}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DibHelpers, NullHandleAnswersZero)
{
    EXPECT_EQ(DIBWidth(nullptr), 0);
    EXPECT_EQ(DIBHeight(nullptr), 0);
    EXPECT_EQ(DIBNumColors(nullptr), 0);
    EXPECT_EQ(DIBPaletteSize(nullptr), 0);
    EXPECT_EQ(DIBBits(nullptr), nullptr);
    // An empty PackedDib gets no handle at all, which is how a block that cannot be used reaches
    // callers as null.
    EXPECT_EQ(NewDib(PackedDib()), nullptr);
    FreeDib(nullptr);
}

// ---- damaged blocks -----------------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    int offset; // in the BMP file
    int size;   // 2 or 4
    // Wide enough to hold both -3 and 0xFFFFFFFF as written. The value is narrowed to the field's
    // size only when it is patched in, where -3 becomes 0xFFFFFFFD.
    qint64 value;
};

class ReadDibFromFileDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ReadDibFromFileDamaged, IsRefused)
{
    const DamageCase& c = GetParam();
    // ShortFilesAreRefused loads this same layout successfully, so a refusal here comes from the
    // one patched field. Some values are wrong only against the file's length: width 9 raises the
    // row from 8 to 12 bytes, so five rows need 60 bytes where 40 are stored.
    QByteArray file = bmpFile(DibLayout{40, 6, 5, 8, 0});
    // Planes and bit count are adjacent 16-bit fields. A 32-bit write to the first would also
    // overwrite the second, and the case would no longer test a single field.
    if (c.size == 2)
        qToLittleEndian<quint16>(quint16(c.value), file.data() + c.offset);
    else
        qToLittleEndian<quint32>(quint32(c.value), file.data() + c.offset);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/bad.bmp");
    ASSERT_TRUE(writeFile(path, file));
    EXPECT_EQ(ReadDibFromFile(path), nullptr) << c.name;
}

// File offsets: header size 14, width 18, height 22, planes 26, bit count 28, compression 30,
// used colours 46.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReadDibFromFileDamaged,
    ::testing::Values(DamageCase{"headerSize0", 14, 4, 0}, DamageCase{"headerSize20", 14, 4, 20},
                      DamageCase{"headerSize41", 14, 4, 41}, DamageCase{"headerSizeHuge", 14, 4, 0x7FFFFFFF},
                      DamageCase{"width0", 18, 4, 0}, DamageCase{"widthNegative", 18, 4, -3},
                      DamageCase{"widthHuge", 18, 4, 0x7FFFFFFF}, DamageCase{"widthWider", 18, 4, 9},
                      DamageCase{"height0", 22, 4, 0}, DamageCase{"heightMin", 22, 4, qint64(0x80000000u)},
                      DamageCase{"heightTaller", 22, 4, 6}, DamageCase{"planes0", 26, 2, 0},
                      DamageCase{"planes2", 26, 2, 2}, DamageCase{"bits0", 28, 2, 0}, DamageCase{"bits3", 28, 2, 3},
                      DamageCase{"bits7", 28, 2, 7}, DamageCase{"bits64", 28, 2, 64},
                      DamageCase{"compression9", 30, 4, 9}, DamageCase{"colours257", 46, 4, 257},
                      DamageCase{"coloursHuge", 46, 4, 0xFFFFFFFF}, DamageCase{"coloursPast16bit", 46, 4, 0x10010},
                      DamageCase{"notBM", 0, 2, 0x4D43}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadDibFromFile, ShortFilesAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/short.bmp");
    const QByteArray good = bmpFile(DibLayout{40, 6, 5, 8, 0});
    struct Cut {
        const char* name;
        QByteArray bytes;
    };
    // The cuts move through the file: nothing at all, the file header, 30 of the 40 info header
    // bytes, 100 of the 1024 colour table bytes, then row data that is one or three bytes short.
    // The last three take the shortfall as bmpFile's second argument and cover both header kinds
    // and both row orders.
    const Cut cuts[] = {
        {"empty", QByteArray()},
        {"fileHeaderOnly", good.left(14)},
        {"insideInfoHeader", good.left(14 + 30)},
        {"insideColourTable", good.left(14 + 40 + 100)},
        {"rowsOneByteShort", bmpFile(DibLayout{40, 6, 5, 8, 0}, -1)},
        {"coreRowsShort", bmpFile(DibLayout{12, 6, 5, 4, 0}, -1)},
        {"topDownRowsShort", bmpFile(DibLayout{40, 6, -5, 24, 0}, -3)},
    };
    for (const Cut& c : cuts) {
        // Each case writes to the same path, so the write is asserted: the picture read next has
        // to be this case's bytes and not those of the case before.
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_EQ(ReadDibFromFile(path), nullptr) << c.name;
    }
    // The uncut file loads, which shows that the refusals above come from the missing bytes and
    // not from the layout.
    ASSERT_TRUE(writeFile(path, good));
    DibPtr ok(ReadDibFromFile(path));
    ASSERT_TRUE(ok);
    EXPECT_EQ(DIBWidth(ok.get()), 6);
    EXPECT_EQ(ReadDibFromFile(dir.path() + QStringLiteral("/missing.bmp")), nullptr);
}

// ---- drawing --------------------------------------------------------------------------------------------

TEST(PaintDIB, SameSizeCopiesUnscaled)
{
    DibPtr dib = sample24();
    ASSERT_TRUE(dib);
    QImage target = whiteTarget(12, 10);
    CDC dc(&target);

    const CRect whole(0, 0, 4, 3);
    // Source and destination are both 4 x 3, which selects the unscaled copy. Every pixel can
    // therefore be compared exactly.
    CRect dst(2, 2, 6, 5);
    PaintDIB(&dc, &dst, dib.get(), &whole, nullptr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(rgbAt(target, 2 + x, 2 + y), colourAt(x, y)) << x << "," << y;
    // Right and bottom edges are exclusive: column 6 and row 5 are the first ones outside the
    // destination and must stay white.
    EXPECT_EQ(rgbAt(target, 6, 2), qRgb(255, 255, 255));
    EXPECT_EQ(rgbAt(target, 2, 5), qRgb(255, 255, 255));

    // A part: columns 1 to 3 of the top two rows.
    const CRect part(1, 0, 4, 2);
    CRect dst2(7, 6, 10, 8);
    PaintDIB(&dc, &dst2, dib.get(), &part, nullptr);
    // The source rectangle's top is counted from the top of the picture, although the rows are
    // stored bottom first. Counting from the bottom would put colourAt(1, 1) here instead of
    // colourAt(1, 0).
    EXPECT_EQ(rgbAt(target, 7, 6), colourAt(1, 0));
    EXPECT_EQ(rgbAt(target, 9, 7), colourAt(3, 1));
}

TEST(PaintDIB, OtherSizeStretches)
{
    DibPtr dib = sample24();
    QImage target = whiteTarget(10, 10);
    CDC dc(&target);
    // A source one pixel narrower than the destination: stretched, its top taken as given.
    const CRect src(0, 0, 3, 3);
    CRect dst(0, 0, 4, 3);
    PaintDIB(&dc, &dst, dib.get(), &src, nullptr);
    // Three columns spread over four means that one of them is repeated. Only the outer corners
    // are probed, since they map to the first and last source pixels whichever column is doubled.
    EXPECT_EQ(rgbAt(target, 0, 0), colourAt(0, 0));
    EXPECT_EQ(rgbAt(target, 3, 2), colourAt(2, 2));
    EXPECT_EQ(rgbAt(target, 4, 0), qRgb(255, 255, 255));

    // Doubled.
    const CRect whole(0, 0, 4, 3);
    CRect big(0, 4, 8, 10);
    PaintDIB(&dc, &big, dib.get(), &whole, nullptr);
    // At twice the size, destination (x, y) shows source (x / 2, (y - 4) / 2), rounded down. So
    // (7, 9) gives (3, 2) and (3, 6) gives (1, 1).
    EXPECT_EQ(rgbAt(target, 0, 4), colourAt(0, 0));
    EXPECT_EQ(rgbAt(target, 7, 9), colourAt(3, 2));
    EXPECT_EQ(rgbAt(target, 3, 6), colourAt(1, 1));
}

TEST(PaintDIB, NullPictureDrawsNothing)
{
    QImage target = whiteTarget(4, 4);
    const QImage before = target.copy();
    CDC dc(&target);
    CRect r(0, 0, 4, 4);
    PaintDIB(&dc, &r, nullptr, &r, nullptr);
    EXPECT_EQ(target, before);
}

TEST(PaintDIB, TopDownPictureKeepsItsOrientation)
{
    DibPtr dib = sample24(true);
    ASSERT_TRUE(dib);
    // Without this check the test could pass on an ordinary bottom-up picture and prove nothing
    // about the other row order.
    ASSERT_TRUE(dib->IsTopDown());
    QImage target = whiteTarget(8, 8);
    CDC dc(&target);
    const CRect whole(0, 0, 4, 3);
    CRect big(0, 0, 8, 6);
    PaintDIB(&dc, &big, dib.get(), &whole, nullptr);
    // A stretch that ignored the row order would show the picture upside down, with colourAt(0, 2)
    // in this corner.
    EXPECT_EQ(rgbAt(target, 0, 0), colourAt(0, 0));
    EXPECT_EQ(rgbAt(target, 7, 5), colourAt(3, 2));
}

// A rectangle to tile and the pixels to look at afterwards. A probe with a negative dibX expects
// white, and its dibY is then not used.
struct TileCase {
    const char* name;
    CRect rect;
    struct Probe {
        int x, y;
        int dibX, dibY; // -1: untouched (white)
    };
    std::vector<Probe> probes;
};

class TileDIBCases : public ::testing::TestWithParam<TileCase> {};

// Negative corners are moved to 0 before tiling starts, so the pattern begins at the visible
// corner. For the rectangle from (-5, -5), tiles start at x = 0, 4, 8 and y = 0, 3, 6, and pixel
// (9, 5) shows source (1, 2). Tiling from -5 would put source (1, 2) at (0, 0) instead of (0, 0).
TEST_P(TileDIBCases, TilesFromTheClampedCorner)
{
    const TileCase& c = GetParam();
    DibPtr dib = sample24();
    QImage target = whiteTarget(16, 12);
    CDC dc(&target);
    // The test parameter is const, while TileDIB is given the address of a rectangle that can be
    // modified, so it gets a local copy.
    CRect rect = c.rect;
    EXPECT_NE(TileDIB(&dc, &rect, dib.get(), nullptr), 0) << c.name;
    for (const auto& p : c.probes) {
        const QRgb want = p.dibX < 0 ? qRgb(255, 255, 255) : colourAt(p.dibX, p.dibY);
        EXPECT_EQ(rgbAt(target, p.x, p.y), want) << c.name << " at " << p.x << "," << p.y;
    }
}

// A cut tile at the bottom shows the picture's lowest rows (the transfer starts at the
// picture's origin, its bottom-left corner).
INSTANTIATE_TEST_SUITE_P(
    Rects, TileDIBCases,
    ::testing::Values(TileCase{"negativeCorner",
                               CRect(-5, -5, 10, 7),
                               {{0, 0, 0, 0}, {4, 0, 0, 0}, {9, 5, 1, 2}, {3, 2, 3, 2}, {0, 6, 0, 2},
                                {10, 0, -1, 0}, {0, 7, -1, 0}}},
                      TileCase{"offsetCorner",
                               CRect(3, 2, 12, 9),
                               {{3, 2, 0, 0}, {2, 2, -1, 0}, {7, 5, 0, 0}, {11, 8, 0, 2}, {12, 8, -1, 0},
                                {11, 6, 0, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TileDIB, HugeRectangleDrawsOnlyWhatShows)
{
    DibPtr dib = sample24();
    QImage target = whiteTarget(16, 12);
    CDC dc(&target);
    // At 4 x 3 pixels a tile, this rectangle spans over 500 million columns and 700 million rows
    // of tiles. The call can finish in reasonable time only if the work is limited to what the
    // target shows.
    CRect huge(-5, -5, 0x7FFFFFFF, 0x7FFFFFFF);
    EXPECT_NE(TileDIB(&dc, &huge, dib.get(), nullptr), 0);
    EXPECT_EQ(rgbAt(target, 0, 0), colourAt(0, 0));
    EXPECT_EQ(rgbAt(target, 15, 11), colourAt(3, 2));

    // A clip box away from the corner: the tiles keep their places.
    QImage clipped = whiteTarget(16, 12);
    CDC dc2(&clipped);
    dc2.IntersectClipRect(9, 7, 16, 12);
    EXPECT_NE(TileDIB(&dc2, &huge, dib.get(), nullptr), 0);
    // The pattern stays anchored at (0, 0) and does not restart at the clip corner: 9 % 4 = 1 and
    // 7 % 3 = 1 give source (1, 1). Pixel (8, 7) lies one column left of the clip box and stays
    // white.
    EXPECT_EQ(rgbAt(clipped, 9, 7), colourAt(1, 1));
    EXPECT_EQ(rgbAt(clipped, 8, 7), qRgb(255, 255, 255));
    EXPECT_EQ(rgbAt(clipped, 13, 11), colourAt(1, 2));
}

TEST(TileDIB, NullPictureReturnsZero)
{
    QImage target = whiteTarget(4, 4);
    CDC dc(&target);
    CRect r(0, 0, 4, 4);
    EXPECT_EQ(TileDIB(&dc, &r, nullptr, nullptr), 0);
    EXPECT_EQ(rgbAt(target, 1, 1), qRgb(255, 255, 255));
}

// The block is written by hand so that the position of every index is known: a 40-byte header,
// five four-byte colours, then two rows padded to four bytes each, 68 bytes in all.
TEST(TileDIB, EightBitPictureUsesItsColourTable)
{
    // A 2 x 2 picture of colour indexes 1, 2 (bottom row) and 3, 4 (top row).
    QByteArray dib;
    put32(dib, 40);
    put32(dib, 2);
    put32(dib, 2);
    put16(dib, 1);
    put16(dib, 8);
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    put32(dib, 0);
    // The used-colour count. It limits the table to 20 bytes, so the rows start at byte 60; a
    // count of 0 would mean a full table of 256 entries.
    put32(dib, 5);
    put32(dib, 0);
    const QRgb table[5] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(9, 99, 199)};
    for (QRgb c : table)
        dib.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    // The length is passed explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    dib.append("\x01\x02\0\0\x03\x04\0\0", 8);
    DibPtr h = parsed(dib);
    ASSERT_TRUE(h);
    QImage target = whiteTarget(4, 4);
    CDC dc(&target);
    CRect r(0, 0, 4, 4);
    EXPECT_NE(TileDIB(&dc, &r, h.get(), nullptr), 0);
    EXPECT_EQ(rgbAt(target, 0, 0), table[3]);
    EXPECT_EQ(rgbAt(target, 1, 0), table[4]);
    // Tiles repeat every two pixels, so (2, 1) is the left pixel of the bottom row, index 1, and
    // (3, 3) is the right pixel of that row, index 2.
    EXPECT_EQ(rgbAt(target, 2, 1), table[1]);
    EXPECT_EQ(rgbAt(target, 3, 3), table[2]);
}

// ---- recoloured and mirrored copies ------------------------------------------------------------------------

namespace {

std::unique_ptr<CBitmap> bitmapOf(const QImage& image)
{
    auto b = std::make_unique<CBitmap>();
    b->CreateFromImage(image);
    return b;
}

// Converting to one fixed format lets whole images be compared with ==, whatever format the bitmap
// keeps. A null bitmap, or one without an image, gives a null QImage.
QImage imageOf(CBitmap* b)
{
    return b && b->GetImage() ? b->GetImage()->convertToFormat(QImage::Format_RGB32) : QImage();
}

// Pixel (1, 1) differs from pure red by one step of blue, which separates an exact colour match
// from an approximate one. No row reads the same in both directions, so mirroring shows in each.
QImage stripe()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(2, 0, qRgb(0, 0, 255));
    image.setPixel(0, 1, qRgb(255, 0, 0));
    image.setPixel(1, 1, qRgb(255, 0, 1));
    image.setPixel(2, 1, qRgb(10, 20, 30));
    return image;
}

} // namespace

TEST(ReplaceBitmapColor, ReplacesExactMatchesInACopy)
{
    auto source = bitmapOf(stripe());
    // A colour reference keeps red in its low byte, where QRgb keeps blue. If the two were mixed
    // up, RGB(255, 0, 0) would match the blue pixel at (2, 0) and leave the red ones alone.
    std::unique_ptr<CBitmap> copy(ReplaceBitmapColor(source.get(), RGB(255, 0, 0), RGB(1, 2, 3)));
    ASSERT_TRUE(copy);
    const QImage out = imageOf(copy.get());
    EXPECT_EQ(rgbAt(out, 0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(rgbAt(out, 0, 1), qRgb(1, 2, 3));
    EXPECT_EQ(rgbAt(out, 1, 1), qRgb(255, 0, 1)) << "a near colour stays";
    EXPECT_EQ(rgbAt(out, 2, 0), qRgb(0, 0, 255)) << "the colour reference's byte order is kept apart";
    EXPECT_EQ(rgbAt(imageOf(source.get()), 0, 0), qRgb(255, 0, 0)) << "the source is untouched";

    // Replacing a colour with itself still returns a separate bitmap that the caller owns, not
    // null and not the source.
    std::unique_ptr<CBitmap> same(ReplaceBitmapColor(source.get(), RGB(255, 0, 0), RGB(255, 0, 0)));
    ASSERT_TRUE(same);
    EXPECT_EQ(imageOf(same.get()), imageOf(source.get()));

    EXPECT_EQ(ReplaceBitmapColor(nullptr, 0, 1), nullptr);
    CBitmap empty;
    EXPECT_EQ(ReplaceBitmapColor(&empty, 0, 1), nullptr);
}

TEST(MirrorBitmap, ReversesEachRow)
{
    auto source = bitmapOf(stripe());
    std::unique_ptr<CBitmap> mirrored(MirrorBitmap(source.get()));
    ASSERT_TRUE(mirrored);
    const QImage in = stripe();
    const QImage out = imageOf(mirrored.get());
    ASSERT_EQ(out.size(), in.size());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(rgbAt(out, x, y), rgbAt(in, 2 - x, y));

    // A single column is its own mirror image. Its red value differs from row to row (0, 50, 100,
    // 150), so rows swapped by mistake would show.
    QImage one(1, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        one.setPixel(0, y, qRgb(y * 50, 7, 9));
    auto narrow = bitmapOf(one);
    std::unique_ptr<CBitmap> same(MirrorBitmap(narrow.get()));
    ASSERT_TRUE(same);
    EXPECT_EQ(imageOf(same.get()), one);
    EXPECT_EQ(MirrorBitmap(nullptr), nullptr);
}
