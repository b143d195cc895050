// Bitmaps, their pixel access and files, picture drawing, colour
// adjustments and texture brushes of the drawing layer.
#include "GdiplusTestSupport.h"

#include "framework/gdiplus/Bitmap.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/ImageAttributes.h"
#include "framework/gdiplus/ImageCodecInfo.h"
#include "framework/gdiplus/SolidBrush.h"
#include "framework/gdiplus/TextureBrush.h"

#include "support/TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Gdiplus;
using gdiplus_test::Canvas;
using gdiplus_test::MaxChannelDiff;

namespace {

// The encoder for a MIME type, compared exactly as callers do.
bool FindEncoder(const char16_t* mime, CLSID* clsid)
{
    // The list is fetched in two steps: the first call gives the count and the byte size, the
    // second fills a buffer of that size. A false return leaves *clsid as the caller set it.
    UINT num = 0, size = 0;
    if (GetImageEncodersSize(&num, &size) != Ok || size == 0)
        return false;
    // The size is in bytes and is used as reported, not worked out from num, because the entries
    // point to strings that are stored in the same block. The CLSID is therefore copied out before
    // the buffer goes away.
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    if (GetImageEncoders(num, size, codecs) != Ok)
        return false;
    for (UINT i = 0; i < num; ++i)
        if (std::u16string_view(codecs[i].MimeType) == std::u16string_view(mime)) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}

// A small animated GIF: 2 x 2 frames of one palette colour each, with their delays.
QByteArray MakeGif(const std::vector<int>& frameColours, const std::vector<int>& delays)
{
    // Builds the file by hand so that frame colours and delays are known exactly. Each entry of
    // frameColours is a palette index, 0 or 1, and delays must hold at least as many entries
    // because both are read with the same index.
    QByteArray g("GIF89a");
    auto u16 = [&](int v) {
        // GIF stores 16-bit numbers low byte first.
        g.append(char(v & 0xff));
        g.append(char((v >> 8) & 0xff));
    };
    u16(2);
    u16(2);
    g.append(char(0x80)); // global table of 2 colours
    g.append(char(0));
    g.append(char(0));
    // Index 0 is opaque red and index 1 is blue, which is what the frame tests later expect from
    // GetPixel.
    g.append(QByteArray::fromHex("ff0000" "0000ff"));
    g.append(QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("03010000" "00"));
    for (size_t f = 0; f < frameColours.size(); ++f) {
        // A graphic control block comes before each image and carries its delay, counted in
        // hundredths of a second.
        g.append(QByteArray::fromHex("21f904" "00"));
        u16(delays[f]);
        g.append(QByteArray::fromHex("00" "00"));
        // The image descriptor: position (0, 0), size 2 x 2, and no palette of its own, so the
        // global table applies.
        g.append(char(0x2c));
        u16(0);
        u16(0);
        u16(2);
        u16(2);
        g.append(char(0));
        g.append(char(2)); // code size: clear 4, end 5, three-bit codes
        const int p = frameColours[f];
        // The second clear code after two pixels keeps the decoder's table so short that codes
        // stay three bits wide. Without it the width could grow and the fixed packing below would
        // no longer match.
        const int codes[] = {4, p, p, 4, p, p, 5};
        QByteArray data;
        unsigned acc = 0;
        int bits = 0;
        for (int c : codes) {
            // Codes are packed from the low bit up. For p = 1 the seven codes make 21 bits,
            // 0x14984C, which are written as the bytes 4C 98 14.
            acc |= unsigned(c) << bits;
            bits += 3;
            while (bits >= 8) {
                data.append(char(acc & 0xff));
                acc >>= 8;
                bits -= 8;
            }
        }
        // 21 bits fill two bytes and leave five bits over, which need a last byte of their own.
        if (bits > 0)
            data.append(char(acc & 0xff));
        // Image data goes out as one sub-block, its length first, and a zero length ends the list.
        // Three bytes fit easily in the single length byte.
        g.append(char(data.size()));
        g.append(data);
        g.append(char(0));
    }
    g.append(char(0x3b));
    return g;
}

// An opaque test picture that the caller owns. Green falls by 13 per column and blue rises by 29
// per row, so at the sizes used here no two pixels are equal and a shifted, mirrored or swapped
// copy shows up. Red may wrap past 255, which the BYTE cast allows.
Bitmap* Pattern(INT w, INT h)
{
    auto* b = new Bitmap(w, h, PixelFormat32bppARGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->SetPixel(x, y, Color(255, BYTE(x * 37 + y * 11), BYTE(200 - x * 13), BYTE(y * 29 + 7)));
    return b;
}

} // namespace

// ---- pixels and LockBits -----------------------------------------------------------------------

TEST(GdiplusBitmap, LockBitsPremultipliedRoundTrip)
{
    // The bitmap stores straight alpha while the lock asks for premultiplied data, so values are
    // converted once on LockBits and back on UnlockBits.
    Bitmap b(3, 2, PixelFormat32bppARGB);
    ASSERT_EQ(b.GetLastStatus(), Ok);
    ASSERT_EQ(b.SetPixel(0, 0, Color(128, 255, 0, 0)), Ok);
    ASSERT_EQ(b.SetPixel(1, 0, Color(255, 10, 20, 30)), Ok);
    ASSERT_EQ(b.SetPixel(2, 1, Color(0, 50, 60, 70)), Ok);

    BitmapData data{};
    const Rect all(0, 0, 3, 2);
    ASSERT_EQ(b.LockBits(&all, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppPARGB, &data), Ok);
    EXPECT_EQ(data.Width, 3u);
    EXPECT_EQ(data.Height, 2u);
    // Three pixels of four bytes; 12 is already a multiple of four, so there is no padding.
    EXPECT_EQ(data.Stride, 12);
    EXPECT_EQ(data.PixelFormat, PixelFormat32bppPARGB);
    auto* px = static_cast<BYTE*>(data.Scan0);
    // B, G, R, A in memory, colour premultiplied by alpha.
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 0);
    // Red 255 at alpha 128 becomes 255 * 128 / 255 = 128. The tolerance of one leaves room for
    // different rounding.
    EXPECT_NEAR(px[2], 128, 1);
    EXPECT_EQ(px[3], 128);
    // At alpha 255 premultiplying changes nothing, so the opaque pixel must match exactly.
    EXPECT_EQ(std::vector<int>(px + 4, px + 8), (std::vector<int>{30, 20, 10, 255}));
    // Write premultiplied (R 64, G 32, B 16, A 128) into (1, 1).
    BYTE* p11 = px + data.Stride + 4;
    // One stride down and four bytes in is pixel (1, 1). Each colour byte stays at or below the
    // alpha of 128, as premultiplied data requires.
    p11[0] = 16;
    p11[1] = 32;
    p11[2] = 64;
    p11[3] = 128;
    ASSERT_EQ(b.UnlockBits(&data), Ok);
    Color c;
    ASSERT_EQ(b.GetPixel(1, 1, &c), Ok);
    EXPECT_EQ(c.GetA(), 128);
    // Dividing the alpha out again gives 64 * 255 / 128 = 127.5 for red, 63.75 for green and 31.9
    // for blue.
    EXPECT_NEAR(c.GetR(), 127, 1);
    EXPECT_NEAR(c.GetG(), 64, 1);
    EXPECT_NEAR(c.GetB(), 32, 1);
    // The lock covered the whole bitmap, so this pixel went through both conversions without being
    // edited. An opaque colour must come back unchanged.
    ASSERT_EQ(b.GetPixel(1, 0, &c), Ok);
    EXPECT_EQ(c.GetValue(), Color(255, 10, 20, 30).GetValue());
    // The format asked for in a lock is only that of the exchanged data; the bitmap keeps its own.
    EXPECT_EQ(b.GetPixelFormat(), PixelFormat32bppARGB);
}

// Locks the same opaque row in several formats and compares stride and leading bytes. The source
// is 32-bit ARGB each time, so the other layouts come from conversion.
TEST(GdiplusBitmap, LockBitsLayoutsPerFormat)
{
    struct Case {
        PixelFormat format;
        INT stride;
        // The number of bytes listed is the number compared. The 32bppRGB case lists three, which
        // leaves its fourth byte unchecked.
        std::vector<int> firstPixel;
    };
    // The pixel is (A 255, R 10, G 20, B 30); five pixels a row.
    const Case cases[] = {
        {PixelFormat32bppARGB, 20, {30, 20, 10, 255}},
        {PixelFormat32bppPARGB, 20, {30, 20, 10, 255}},
        {PixelFormat32bppRGB, 20, {30, 20, 10}},
        {PixelFormat24bppRGB, 16, {30, 20, 10, 30}},
    };
    // For 24 bits a row takes 5 * 3 = 15 bytes and is padded to 16. The fourth byte expected there
    // is 30, the blue of the second pixel, which shows that pixels follow each other without a
    // gap.
    for (const Case& k : cases) {
        Bitmap b(5, 2, PixelFormat32bppARGB);
        for (int x = 0; x < 5; ++x)
            b.SetPixel(x, 0, Color(255, 10, 20, 30));
        BitmapData data{};
        // A null rectangle locks the whole bitmap.
        ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, k.format, &data), Ok) << k.format;
        EXPECT_EQ(data.Stride, k.stride) << k.format;
        const auto* px = static_cast<const BYTE*>(data.Scan0);
        EXPECT_EQ(std::vector<int>(px, px + k.firstPixel.size()), k.firstPixel) << k.format;
        ASSERT_EQ(b.UnlockBits(&data), Ok);
    }
    // A 24-bit bitmap keeps its own bytes in the same order.
    Bitmap rgb(2, 1, PixelFormat24bppRGB);
    ASSERT_EQ(rgb.SetPixel(1, 0, Color(255, 1, 2, 3)), Ok);
    BitmapData data{};
    ASSERT_EQ(rgb.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
    const auto* px = static_cast<const BYTE*>(data.Scan0);
    // Pixel 1 starts at byte 3, and its colour (1, 2, 3) lies in memory as blue, green, red.
    EXPECT_EQ(std::vector<int>(px + 3, px + 6), (std::vector<int>{3, 2, 1}));
    rgb.UnlockBits(&data);
}

TEST(GdiplusBitmap, BottomUpRowsWrittenThroughALock)
{
    // As a GDI bitmap's 32-bit bottom-up rows become a premultiplied bitmap:
    // row y of the bitmap takes row (height - 1 - y) of the bits.
    const int w = 3, h = 4;
    std::vector<uint32_t> dib(size_t(w * h));
    // Red marks the row (0, 60, 120, 180) and blue the column (0, 100, 200), so each pixel tells
    // where it came from. Alpha is 255, which makes the values valid as premultiplied ones.
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            dib[size_t(row * w + x)] = 0xFF000000u | uint32_t(row * 60) << 16 | uint32_t(x * 100);
    Bitmap b(w, h, PixelFormat32bppPARGB);
    BitmapData data{};
    const Rect all(0, 0, w, h);
    ASSERT_EQ(b.LockBits(&all, ImageLockModeWrite, PixelFormat32bppPARGB, &data), Ok);
    // Rows are copied one at a time because the distance between them is the lock's Stride, whose
    // value the test does not assume. Every pixel is written before the unlock, so nothing depends
    // on what a write-only buffer held at first.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<BYTE*>(data.Scan0) + y * data.Stride, &dib[size_t((h - 1 - y) * w)], size_t(w * 4));
    ASSERT_EQ(b.UnlockBits(&data), Ok);
    Color c;
    // Column 2 has blue 200 (C8), and red 180 is B4, hence 0xFFB400C8. Pixel (0, 3) below comes
    // from row 0, column 0, which is plain opaque black.
    b.GetPixel(2, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFFB400C8u); // top row = last DIB row (row 3: red 180)
    b.GetPixel(0, 3, &c);
    EXPECT_EQ(c.GetValue(), 0xFF000000u);
}

// Checks that a bitmap holds one lock at a time, that a refused call does not lock it, and that a
// caller may supply the buffer.
TEST(GdiplusBitmap, LockStatesAndUserBuffers)
{
    Bitmap b(4, 4, PixelFormat32bppARGB);
    b.SetPixel(1, 2, Color(0xFF112233));
    BitmapData data{};
    // 2 + 3 = 5 passes the width and height of 4. A rectangle that sticks out is refused, not
    // trimmed.
    const Rect outside(2, 2, 3, 3);
    EXPECT_EQ(b.LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
    EXPECT_EQ(b.LockBits(nullptr, 0, PixelFormat32bppARGB, &data), InvalidParameter);
    EXPECT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, nullptr), InvalidParameter);
    // None of the three refused calls may have left a lock behind, so there is nothing to unlock.
    EXPECT_EQ(b.UnlockBits(&data), WrongState);
    ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    BitmapData second{};
    // A second lock is refused even though both are for reading. The first one stays valid and is
    // ended normally below.
    EXPECT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &second), WrongState);
    static_cast<BYTE*>(data.Scan0)[0] = 99; // read-only: not written back
    ASSERT_EQ(b.UnlockBits(&data), Ok);
    Color c;
    b.GetPixel(0, 0, &c);
    // A new bitmap starts out fully transparent, so zero here means that the 99 written into the
    // read lock was dropped.
    EXPECT_EQ(c.GetValue(), 0u);

    // The caller's buffer, rows running upwards (negative stride).
    std::vector<uint32_t> mine(16, 0xDEADBEEF);
    BitmapData user{};
    // Scan0 points at the first pixel of bitmap row 0, here the last 16-byte row of the buffer.
    // With a stride of -16, bitmap row y lands in buffer row 3 - y.
    user.Scan0 = reinterpret_cast<BYTE*>(mine.data()) + 3 * 16;
    user.Stride = -16;
    ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead | ImageLockModeUserInputBuf, PixelFormat32bppARGB, &user), Ok);
    EXPECT_EQ(user.Scan0, reinterpret_cast<BYTE*>(mine.data()) + 3 * 16);
    EXPECT_EQ(mine[size_t(1 * 4 + 1)], 0xFF112233u); // bitmap row 2 is buffer row 1
    ASSERT_EQ(b.UnlockBits(&user), Ok);
    BitmapData tooSmall{};
    tooSmall.Scan0 = mine.data();
    // Four 32-bit pixels need 16 bytes a row, so a stride of 8 would make rows overlap.
    tooSmall.Stride = 8;
    EXPECT_EQ(b.LockBits(nullptr, ImageLockModeRead | ImageLockModeUserInputBuf, PixelFormat32bppARGB, &tooSmall),
              InvalidParameter);
}

TEST(GdiplusBitmap, PixelsFromTheCallersMemory)
{
    std::vector<uint32_t> pixels(4 * 3, 0);
    // The bitmap works directly on this memory with 16 bytes a row. The vector must stay alive and
    // must not be resized while the bitmap is in use.
    Bitmap b(4, 3, 16, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
    ASSERT_EQ(b.GetLastStatus(), Ok);
    Graphics g(&b);
    SolidBrush red(Color(0xFFFF0000));
    ASSERT_EQ(g.FillRectangle(&red, 1, 1, 2, 1), Ok);
    // Pixel (1, 1) is index 1 * 4 + 1 = 5, and the two-pixel rectangle also covers index 6. Index
    // 4, just left of it, must stay clear.
    EXPECT_EQ(pixels[5], 0xFFFF0000u);
    EXPECT_EQ(pixels[6], 0xFFFF0000u);
    EXPECT_EQ(pixels[4], 0u);
    // The sharing works both ways: a direct write to the vector is seen by GetPixel with no call
    // in between.
    pixels[0] = 0xFF00FF00;
    Color c;
    b.GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), 0xFF00FF00u);
    // A stride of 3 bytes cannot hold four 32-bit pixels.
    EXPECT_EQ(Bitmap(4, 3, 3, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data())).GetLastStatus(),
              InvalidParameter);
}

TEST(GdiplusBitmap, ConstructionAndCloneChecks)
{
    struct Case {
        INT w, h;
        PixelFormat f;
        Status want;
    };
    // Besides zero and negative sizes and an unknown format, the table asks for 2^20 x 2^20
    // pixels. That is 2^42 bytes at four bytes each and must end in a status, not in an overflow
    // or a crash.
    const Case cases[] = {{4, 4, PixelFormat32bppARGB, Ok},       {0, 4, PixelFormat32bppARGB, InvalidParameter},
                          {4, -1, PixelFormat32bppARGB, InvalidParameter}, {4, 4, 12345, InvalidParameter},
                          {1 << 20, 1 << 20, PixelFormat32bppARGB, InvalidParameter},
                          {4, 4, PixelFormat24bppRGB, Ok},        {4, 4, PixelFormat8bppIndexed, Ok}};
    for (const Case& k : cases) {
        Bitmap b(k.w, k.h, k.f);
        EXPECT_EQ(b.GetLastStatus(), k.want) << k.w << "x" << k.h << " " << k.f;
        if (k.want == Ok) {
            EXPECT_EQ(b.GetPixelFormat(), k.f);
            EXPECT_EQ(b.GetWidth(), UINT(k.w));
        } else {
            // A failed bitmap is still an object that can be queried, and it reports a width of
            // zero.
            EXPECT_EQ(b.GetWidth(), 0u);
        }
    }
    std::unique_ptr<Bitmap> src(Pattern(6, 5));
    // The clone's origin is (2, 1) in the source, so its pixel (2, 1) is source pixel (4, 2). The
    // opaque colour survives the change to premultiplied storage.
    std::unique_ptr<Bitmap> part(src->Clone(Rect(2, 1, 3, 2), PixelFormat32bppPARGB));
    ASSERT_EQ(part->GetLastStatus(), Ok);
    EXPECT_EQ(part->GetPixelFormat(), PixelFormat32bppPARGB);
    Color a, b;
    src->GetPixel(4, 2, &a);
    part->GetPixel(2, 1, &b);
    EXPECT_EQ(a.GetValue(), b.GetValue());
    // 4 + 3 = 7 passes both the width of 6 and the height of 5. Clone still returns an object,
    // which carries the error, so the caller must check its status and not only the pointer.
    std::unique_ptr<Bitmap> bad(src->Clone(Rect(4, 4, 3, 3), PixelFormat32bppARGB));
    EXPECT_EQ(bad->GetLastStatus(), InvalidParameter);
    Color c;
    // Valid columns are 0 to 5, so x equal to the width is the first one outside.
    EXPECT_EQ(src->GetPixel(6, 0, &c), InvalidParameter);
    EXPECT_EQ(src->GetPixel(-1, 0, &c), InvalidParameter);
    // An indexed bitmap can be created, but its pixels are palette indices, so setting a colour is
    // refused.
    Bitmap indexed(2, 2, PixelFormat8bppIndexed);
    EXPECT_EQ(indexed.SetPixel(0, 0, Color(0xFFFFFFFF)), InvalidParameter);
}

// ---- files -------------------------------------------------------------------------------------

TEST(GdiplusBitmap, SavesAndLoadsThroughTheEncoderList)
{
    CLSID png{}, bmp{}, none{};
    ASSERT_TRUE(FindEncoder(u"image/png", &png));
    ASSERT_TRUE(FindEncoder(u"image/bmp", &bmp));
    EXPECT_FALSE(FindEncoder(u"image/PNG", &none)); // the MIME type is compared exactly
    EXPECT_FALSE(png == bmp);

    std::unique_ptr<Bitmap> src(Pattern(7, 5));
    // One partly transparent pixel among opaque ones shows whether PNG keeps alpha and colour
    // exactly, without loss from premultiplying.
    src->SetPixel(3, 3, Color(100, 1, 2, 3));
    const QString dir = velmet::test::outputDir(QStringLiteral("drawing"));
    const QString pngPath = dir + QStringLiteral("/gdiplus-saved.png");
    ASSERT_EQ(src->Save(pngPath, &png), Ok);
    Bitmap back(pngPath);
    ASSERT_EQ(back.GetLastStatus(), Ok);
    GUID raw{};
    back.GetRawFormat(&raw);
    EXPECT_TRUE(raw == ImageFormatPNG);
    EXPECT_EQ(back.GetWidth(), 7u);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            Color a, b;
            src->GetPixel(x, y, &a);
            back.GetPixel(x, y, &b);
            EXPECT_EQ(a.GetValue(), b.GetValue()) << x << "," << y;
        }
    // The path goes through the wide-character overloads this time. For BMP only the status and
    // the height are checked, not the pixels.
    const std::u16string widePath = (dir + QStringLiteral("/gdiplus-saved.bmp")).toStdU16String();
    ASSERT_EQ(src->Save(widePath.c_str(), &bmp), Ok);
    Bitmap fromBmp(widePath.c_str());
    EXPECT_EQ(fromBmp.GetLastStatus(), Ok);
    EXPECT_EQ(fromBmp.GetHeight(), 5u);

    // A CLSID that matches no encoder must fail; which error comes back is left open.
    CLSID unknown{0x12345678, 0, 0, {0}};
    EXPECT_NE(src->Save(pngPath, &unknown), Ok);
    EXPECT_EQ(src->Save(pngPath, nullptr), InvalidParameter);
    // The cast picks the wide-string overload, since a bare null would not say which path type is
    // meant.
    EXPECT_EQ(src->Save(static_cast<const WCHAR*>(nullptr), &png), InvalidParameter);
}

TEST(GdiplusBitmap, LoadFailuresAreStatuses)
{
    // Loading reports failure through GetLastStatus, and FromStream returns an object for bad data
    // too, so the result can be asked for its status without a null check.
    Bitmap missing(QStringLiteral("/nonexistent/folder/picture.png"));
    EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
    EXPECT_EQ(missing.GetWidth(), 0u);
    std::unique_ptr<Bitmap> junk(Bitmap::FromStream(QByteArray("not a picture at all")));
    EXPECT_EQ(junk->GetLastStatus(), UnknownImageFormat);
    // Header and palette take 19 bytes, so 30 bytes end inside the looping block, before the first
    // frame.
    std::unique_ptr<Bitmap> truncated(Bitmap::FromStream(MakeGif({0}, {10}).left(30)));
    EXPECT_NE(truncated->GetLastStatus(), Ok);
    Canvas c(4, 4);
    Graphics g(c.target);
    // Drawing a picture that failed to load is refused with a status of its own.
    EXPECT_EQ(g.DrawImage(junk.get(), 0, 0), InvalidParameter);
    EXPECT_EQ(Bitmap(static_cast<const WCHAR*>(nullptr)).GetLastStatus(), InvalidParameter);
}

TEST(GdiplusBitmap, AnimatedPictureFramesAndDelays)
{
    // Qt reads GIF through an optional plugin, so the test is skipped where that is not installed.
    if (!QImageReader::supportedImageFormats().contains("gif"))
        GTEST_SKIP() << "no GIF reader";
    // Three frames in red, blue and red, each with a different delay, so that mixed-up order
    // shows.
    std::unique_ptr<Bitmap> gif(Bitmap::FromStream(MakeGif({0, 1, 0}, {10, 20, 5})));
    ASSERT_EQ(gif->GetLastStatus(), Ok);
    ASSERT_EQ(gif->GetFrameDimensionsCount(), 1u);
    GUID dim{};
    ASSERT_EQ(gif->GetFrameDimensionsList(&dim, 1), Ok);
    EXPECT_TRUE(dim == FrameDimensionTime);
    EXPECT_EQ(gif->GetFrameCount(&FrameDimensionTime), 3u);
    // An animation counts its frames under time and none under pages. The still picture at the end
    // is the opposite case, with one page.
    EXPECT_EQ(gif->GetFrameCount(&FrameDimensionPage), 0u);

    const UINT size = gif->GetPropertyItemSize(PropertyTagFrameDelay);
    // The item is one block: the PropertyItem header and then one ULONG per frame, with value
    // giving the place of the delays.
    ASSERT_EQ(size, sizeof(PropertyItem) + 3 * sizeof(ULONG));
    std::vector<BYTE> buffer(size);
    auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
    ASSERT_EQ(gif->GetPropertyItem(PropertyTagFrameDelay, size, item), Ok);
    EXPECT_EQ(item->type, PropertyTagTypeLong);
    EXPECT_EQ(item->length, 3 * sizeof(ULONG));
    ULONG delays[3];
    std::memcpy(delays, item->value, sizeof delays);
    EXPECT_EQ(std::vector<ULONG>(delays, delays + 3), (std::vector<ULONG>{10, 20, 5}));
    // One byte too few is refused outright; the list is not cut short to fit.
    EXPECT_EQ(gif->GetPropertyItem(PropertyTagFrameDelay, size - 1, item), InvalidParameter);

    Color c;
    // Without any selection the first frame is active, which is palette index 0, red.
    gif->GetPixel(1, 1, &c);
    EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
    ASSERT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 1), Ok);
    gif->GetPixel(1, 1, &c);
    EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
    // Three frames have the indices 0 to 2. The failed call must leave frame 1 selected, since the
    // drawing below still expects blue.
    EXPECT_EQ(gif->SelectActiveFrame(&FrameDimensionTime, 3), InvalidParameter);
    // Drawing shows the selected frame.
    Canvas canvas(2, 2);
    Graphics g(canvas.target);
    g.DrawImage(gif.get(), 0, 0);
    EXPECT_EQ(canvas.At(0, 0), 0xFF0000FFu);

    // A still picture has no delays; asking for them reports the missing property.
    std::unique_ptr<Bitmap> still(Pattern(2, 2));
    EXPECT_EQ(still->GetPropertyItemSize(PropertyTagFrameDelay), 0u);
    EXPECT_EQ(still->GetPropertyItem(PropertyTagFrameDelay, 64, item), PropertyNotFound);
    EXPECT_EQ(still->GetFrameCount(&FrameDimensionPage), 1u);
}

TEST(GdiplusBitmap, ZeroFrameDelaysAreReportedAsTheFileHoldsThem)
{
    if (!QImageReader::supportedImageFormats().contains("gif"))
        GTEST_SKIP() << "no GIF reader";
    // Qt's reader turns a delay of 0 into 100 ms; the property reports the file's own values,
    // from memory and from a file alike.
    const QByteArray bytes = MakeGif({0, 1, 0}, {0, 7, 0});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zero.gif"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the data, so that FromFile below reads a complete file.
    file.close();
    std::unique_ptr<Bitmap> fromStream(Bitmap::FromStream(bytes));
    std::unique_ptr<Bitmap> fromFile(Bitmap::FromFile(path));
    for (Bitmap* gif : {fromStream.get(), fromFile.get()}) {
        const UINT size = gif->GetPropertyItemSize(PropertyTagFrameDelay);
        ASSERT_EQ(size, sizeof(PropertyItem) + 3 * sizeof(ULONG));
        std::vector<BYTE> buffer(size);
        auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
        ASSERT_EQ(gif->GetPropertyItem(PropertyTagFrameDelay, size, item), Ok);
        ULONG delays[3];
        std::memcpy(delays, item->value, sizeof delays);
        EXPECT_EQ(std::vector<ULONG>(delays, delays + 3), (std::vector<ULONG>{0, 7, 0}));
    }
}

// Feeds many broken versions of two good files to the loader. Either outcome is accepted, but a
// failure must leave an empty bitmap and a success must give one that works.
TEST(GdiplusBitmap, DamagedPictureBytesGiveAStatusOrAPicture)
{
    QByteArray png;
    {
        // The inner scope ends the buffer's use of the byte array before the array is read.
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        QImage img(5, 4, QImage::Format_ARGB32);
        img.fill(qRgba(10, 200, 30, 128));
        ASSERT_TRUE(img.save(&buf, "PNG"));
    }
    const QByteArray gif = MakeGif({0, 1}, {10, 20});
    for (const QByteArray& good : {png, gif}) {
        std::vector<QByteArray> damaged;
        // Every shorter prefix is tried, starting with the empty one at n = 0.
        for (int n = 0; n < good.size(); ++n)
            damaged.push_back(good.left(n));
        for (int i = 0; i < good.size(); ++i) {
            QByteArray flipped = good;
            // XOR with a nonzero value changes the byte whatever it was, so each copy differs from
            // the good file in exactly one place.
            flipped[i] = char(flipped[i] ^ 0x5a);
            damaged.push_back(flipped);
        }
        for (const QByteArray& bytes : damaged) {
            std::unique_ptr<Bitmap> b(Bitmap::FromStream(bytes));
            const Status s = b->GetLastStatus();
            if (s != Ok) {
                EXPECT_EQ(b->GetWidth(), 0u);
                continue;
            }
            // Whatever was read can be drawn, framed and locked.
            Canvas c(8, 8);
            Graphics g(c.target);
            EXPECT_EQ(g.DrawImage(b.get(), RectF(0, 0, 8, 8)), Ok);
            // Animations count under time and still pictures under pages, so the sum covers both
            // kinds of result.
            const UINT frames = b->GetFrameCount(&FrameDimensionTime) + b->GetFrameCount(&FrameDimensionPage);
            EXPECT_GE(frames, 1u);
            BitmapData data{};
            // The lock may fail here, and only a successful one has to be released.
            if (b->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &data) == Ok)
                b->UnlockBits(&data);
        }
    }
}

TEST(GdiplusBitmap, FramesMadeByTheImagingLayer)
{
    // The two frames differ in colour and in pixel format, so the test can tell whether the format
    // is kept per frame.
    QImage a(3, 3, QImage::Format_ARGB32), b(3, 3, QImage::Format_RGB888);
    a.fill(Qt::red);
    b.fill(Qt::green);
    std::unique_ptr<Bitmap> anim(Bitmap::FromFrames({a, b}, {7, 9}));
    ASSERT_EQ(anim->GetLastStatus(), Ok);
    EXPECT_EQ(anim->GetFrameCount(&FrameDimensionTime), 2u);
    ASSERT_EQ(anim->SelectActiveFrame(&FrameDimensionTime, 1), Ok);
    // The format follows the selected frame: RGB888 counts as 24 bits, although the first frame
    // has 32.
    EXPECT_EQ(anim->GetPixelFormat(), PixelFormat24bppRGB);
    Color c;
    anim->GetPixel(2, 2, &c);
    EXPECT_EQ(c.GetValue(), 0xFF00FF00u);
    // An empty frame list yields an object with an error status, not a null pointer.
    std::unique_ptr<Bitmap> none(Bitmap::FromFrames({}, {}));
    EXPECT_EQ(none->GetLastStatus(), InvalidParameter);
}

// ---- drawing pictures --------------------------------------------------------------------------

TEST(GdiplusBitmap, DrawnAtItsOwnSizeItCopiesExactly)
{
    const InterpolationMode modes[] = {InterpolationModeNearestNeighbor, InterpolationModeBilinear,
                                       InterpolationModeHighQualityBicubic};
    // At natural size and a whole-pixel position each source pixel covers one canvas pixel, so no
    // filter or smoothing mode may blend neighbours.
    std::unique_ptr<Bitmap> pic(Pattern(9, 7));
    for (InterpolationMode m : modes)
        for (SmoothingMode s : {SmoothingModeNone, SmoothingModeAntiAlias}) {
            Canvas c(20, 20);
            Graphics g(c.target);
            g.SetInterpolationMode(m);
            g.SetSmoothingMode(s);
            ASSERT_EQ(g.DrawImage(pic.get(), 3, 4), Ok);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x) {
                    Color p;
                    pic->GetPixel(x, y, &p);
                    ASSERT_EQ(c.At(x + 3, y + 4), p.GetValue()) << "mode " << m << " at " << x << "," << y;
                }
            // The picture covers columns 3 to 11. Columns 2 and 12 must still be white, which
            // shows that no edge bleeds outwards.
            EXPECT_EQ(c.At(2, 4), 0xFFFFFFFFu);
            EXPECT_EQ(c.At(12, 4), 0xFFFFFFFFu);
        }
}

TEST(GdiplusBitmap, DrawnMirroredTurnedAndInPart)
{
    std::unique_ptr<Bitmap> pic(Pattern(4, 3));
    auto src = [&](int x, int y) {
        Color p;
        pic->GetPixel(x, y, &p);
        return p.GetValue();
    };
    Canvas c(20, 20);
    Graphics g(c.target);
    // Nearest neighbour takes each canvas pixel from one source pixel, so scaled and turned
    // results can be compared exactly.
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    // Mirrored left to right by a negative width.
    ASSERT_EQ(g.DrawImage(pic.get(), RectF(4, 0, -4, 3)), Ok);
    // With x = 4 and a width of -4 the picture's left edge sits at 4 and runs back to 0, so canvas
    // column 0 shows source column 3.
    EXPECT_EQ(c.At(0, 0), src(3, 0));
    EXPECT_EQ(c.At(3, 2), src(0, 2));
    // A quarter turn through the parallelogram: upper-left at (13, 5), upper-right below it.
    const PointF turn[] = {PointF(13, 5), PointF(13, 9), PointF(10, 5)};
    // The third point is the lower-left corner. The picture's width runs down from y = 5 to 9 and
    // its height runs left from x = 13 to 10, so source (x, y) lands on canvas (12 - y, 5 + x).
    ASSERT_EQ(g.DrawImage(pic.get(), turn, 3), Ok);
    EXPECT_EQ(c.At(12, 5), src(0, 0));
    EXPECT_EQ(c.At(12, 8), src(3, 0));
    EXPECT_EQ(c.At(10, 5), src(0, 2));
    // A part, doubled.
    ASSERT_EQ(g.DrawImage(pic.get(), RectF(0, 10, 4, 4), 2, 1, 2, 2, UnitPixel), Ok);
    // Each source pixel covers 2 x 2 canvas pixels. Canvas (3, 13) is offset by (3, 3), which
    // halves to (1, 1) and so shows source (2 + 1, 1 + 1).
    EXPECT_EQ(c.At(0, 10), src(2, 1));
    EXPECT_EQ(c.At(3, 13), src(3, 2));
    EXPECT_EQ(c.At(4, 13), 0xFFFFFFFFu);
    // A world transform turns pictures too.
    Canvas t(20, 20);
    Graphics h(t.target);
    h.SetInterpolationMode(InterpolationModeNearestNeighbor);
    // The rotation is added in front of the move, so a point is turned first and then shifted.
    // Source (x, y) lands on canvas (9 - y, 2 + x); calling these two in the other order would
    // move the picture elsewhere.
    h.TranslateTransform(10, 2);
    h.RotateTransform(90);
    h.DrawImage(pic.get(), 0, 0);
    EXPECT_EQ(t.At(9, 2), src(0, 0));
    EXPECT_EQ(t.At(9, 5), src(3, 0));
    EXPECT_EQ(t.At(7, 2), src(0, 2));
}

TEST(GdiplusBitmap, NaturalSizeFollowsTheResolution)
{
    std::unique_ptr<Bitmap> pic(Pattern(4, 4));
    // Four pixels at 48 dpi are 1/12 inch, which is 8 pixels on a 96 dpi canvas. Pixel 7 is
    // therefore the last one covered and pixel 8 is still white.
    ASSERT_EQ(pic->SetResolution(48, 48), Ok);
    Canvas c(20, 20);
    Graphics g(c.target);
    g.DrawImage(pic.get(), 0, 0);
    EXPECT_NE(c.At(7, 7), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(8, 8), 0xFFFFFFFFu);
    EXPECT_EQ(pic->SetResolution(0, 48), InvalidParameter);
}

// ---- colour adjustments ------------------------------------------------------------------------

namespace {

// Rows stand for the input red, green, blue, alpha and the constant 1; columns for the output.
// m[3][3] therefore scales alpha, and the last row adds offsets.
const ColorMatrix kIdentity = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};

// Runs one colour through the attributes by drawing a picture filled with it and reading back a
// pixel. All source pixels are equal, so filtering cannot alter the result.
QRgb DrawThrough(const ImageAttributes* attr, Color pixel, ColorAdjustType = ColorAdjustTypeDefault)
{
    Bitmap pic(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            pic.SetPixel(x, y, pixel);
    // The canvas starts transparent so that the adjusted alpha can be read back. On an opaque
    // background it would be blended away.
    Canvas c(2, 2, 0x00000000, QImage::Format_ARGB32);
    Graphics g(c.target);
    g.DrawImage(&pic, RectF(0, 0, 2, 2), 0, 0, 2, 2, UnitPixel, attr);
    return c.At(1, 1);
}

} // namespace

TEST(GdiplusImageAttributes, FadeScalesAlpha)
{
    struct Case {
        float scale;
        int alpha;
    };
    // Expected alpha is 255 times the scale: 0.5 gives 127.5, rounded to 128, and 0.2 gives 51.
    const Case cases[] = {{1.0f, 255}, {0.5f, 128}, {0.2f, 51}, {0.0f, 0}};
    for (const Case& k : cases) {
        ImageAttributes attr;
        ColorMatrix m = kIdentity;
        m.m[3][3] = k.scale;
        ASSERT_EQ(attr.SetColorMatrix(&m, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap), Ok);
        const QRgb got = DrawThrough(&attr, Color(0xFFFF0000));
        EXPECT_NEAR(qAlpha(got), k.alpha, 1) << "scale " << k.scale;
        // At alpha 0 the colour carries no meaning, so red is checked only while something is
        // visible. It must stay 255, since fading changes alpha alone.
        if (k.alpha > 0) {
            EXPECT_EQ(qRed(got), 255) << "scale " << k.scale;
        }
    }
}

TEST(GdiplusImageAttributes, MatrixIsRowVectorTimesMatrixClamped)
{
    ImageAttributes attr;
    // Red and blue exchanged, green raised by 0.2, red doubled before the exchange.
    const ColorMatrix m = {{{0, 0, 2, 0, 0}, {0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0.2f, 0, 0, 1}}};
    ASSERT_EQ(attr.SetColorMatrix(&m), Ok);
    const QRgb got = DrawThrough(&attr, Color(255, 10, 100, 200));
    // For the input (10, 100, 200), red takes the old blue, 200; green is 100 + 0.2 * 255 = 151;
    // blue is twice the old red, 20.
    EXPECT_EQ(qRed(got), 200);
    EXPECT_NEAR(qGreen(got), 151, 1);
    EXPECT_EQ(qBlue(got), 20);
    const QRgb clamped = DrawThrough(&attr, Color(255, 200, 250, 0));
    // Here blue would be 2 * 200 = 400 and green 250 + 51 = 301. Both stop at 255 and do not wrap
    // round.
    EXPECT_EQ(qBlue(clamped), 255);
    EXPECT_EQ(qGreen(clamped), 255);
}

TEST(GdiplusImageAttributes, GreysKeysRemapsAndCategories)
{
    // Each channel becomes 1 - v, or 255 - v in bytes: the -1 negates it and the last row adds 1.
    // Alpha is left alone.
    const ColorMatrix invert = {{{-1, 0, 0, 0, 0}, {0, -1, 0, 0, 0}, {0, 0, -1, 0, 0}, {0, 0, 0, 1, 0}, {1, 1, 1, 0, 1}}};
    {
        ImageAttributes attr;
        attr.SetColorMatrix(&invert, ColorMatrixFlagsSkipGrays);
        // A pixel with equal red, green and blue passes unchanged under this flag. The next one is
        // not grey and is inverted: 90 gives 165 and 0 gives 255.
        EXPECT_EQ(DrawThrough(&attr, Color(255, 90, 90, 90)), qRgb(90, 90, 90));
        EXPECT_EQ(DrawThrough(&attr, Color(255, 90, 0, 90)), qRgb(165, 255, 165));
    }
    {
        ImageAttributes attr;
        // A pixel turns transparent when each colour channel lies in its range: red 200 to 255,
        // green and blue 0 to 60. (220, 30, 10) fits, while green 70 in the next check is enough
        // to keep the pixel.
        attr.SetColorKey(Color(0, 200, 0, 0), Color(0, 255, 60, 60));
        EXPECT_EQ(qAlpha(DrawThrough(&attr, Color(255, 220, 30, 10))), 0);
        EXPECT_EQ(DrawThrough(&attr, Color(255, 220, 70, 10)), qRgb(220, 70, 10));
        attr.ClearColorKey();
        EXPECT_EQ(qAlpha(DrawThrough(&attr, Color(255, 220, 30, 10))), 255);
    }
    {
        ImageAttributes attr;
        const ColorMap map[] = {{Color(0xFF0000FF), Color(0xFF00FF00)}};
        ASSERT_EQ(attr.SetRemapTable(1, map), Ok);
        EXPECT_EQ(DrawThrough(&attr, Color(0xFF0000FF)), 0xFF00FF00u);
    }
    {
        // Settings of the bitmap category replace the default ones for pictures.
        ImageAttributes attr;
        attr.SetColorMatrix(&invert);
        ColorMatrix half = kIdentity;
        half.m[3][3] = 0.5f;
        attr.SetColorMatrix(&half, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
        const QRgb got = DrawThrough(&attr, Color(255, 10, 20, 30));
        // The two matrices are not combined: alpha is halved, but red stays 10 where the default
        // inversion would have made it 245.
        EXPECT_NEAR(qAlpha(got), 128, 1);
        EXPECT_EQ(qRed(got), 10);
        // Resetting the bitmap category uncovers the default settings again, so (10, 20, 30) is
        // inverted to (245, 235, 225).
        attr.Reset(ColorAdjustTypeBitmap);
        EXPECT_EQ(DrawThrough(&attr, Color(255, 10, 20, 30)), qRgb(245, 235, 225));
    }
    ImageAttributes attr;
    ColorMatrix bad = kIdentity;
    // One entry that is not a number is enough for the whole matrix to be refused.
    bad.m[1][2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(attr.SetColorMatrix(&bad), InvalidParameter);
    EXPECT_EQ(attr.SetColorMatrix(nullptr), InvalidParameter);
    EXPECT_EQ(attr.SetColorMatrix(&kIdentity, ColorMatrixFlagsAltGray), InvalidParameter);
    EXPECT_EQ(attr.SetGamma(-1), InvalidParameter);
    EXPECT_EQ(attr.SetColorMatrix(&kIdentity, ColorMatrixFlagsDefault, ColorAdjustTypeAny), InvalidParameter);
}

// ---- texture brushes ---------------------------------------------------------------------------

TEST(GdiplusTextureBrush, TilesMirrorsAndClamps)
{
    std::unique_ptr<Bitmap> pic(Pattern(4, 3));
    auto src = [&](int x, int y) {
        Color p;
        pic->GetPixel(x, y, &p);
        return p.GetValue();
    };
    struct Case {
        WrapMode mode;
        int x, y, sx, sy; // canvas pixel and the texture pixel it shows
    };
    // The texture is 4 x 3. Plain tiling takes remainders: (9, 4) shows (9 % 4, 4 % 3) = (1, 1).
    // Flip modes mirror every second tile: with FlipX, x = 5 is offset 1 in tile 1 and shows
    // column 3 - 1 = 2, while x = 9 lies in tile 2 and is not mirrored.
    const Case cases[] = {
        {WrapModeTile, 5, 1, 1, 1},      {WrapModeTile, 9, 4, 1, 1},      {WrapModeTileFlipX, 5, 1, 2, 1},
        {WrapModeTileFlipX, 9, 4, 1, 1}, {WrapModeTileFlipY, 5, 4, 1, 1}, {WrapModeTileFlipY, 1, 4, 1, 1},
        {WrapModeTileFlipXY, 5, 4, 2, 1}, {WrapModeClamp, 2, 2, 2, 2},
    };
    for (const Case& k : cases) {
        Canvas c(12, 9);
        Graphics g(c.target);
        g.SetInterpolationMode(InterpolationModeNearestNeighbor);
        TextureBrush b(pic.get(), k.mode);
        ASSERT_EQ(b.GetLastStatus(), Ok);
        ASSERT_EQ(g.FillRectangle(&b, 0, 0, 12, 9), Ok);
        EXPECT_EQ(c.At(k.x, k.y), src(k.sx, k.sy)) << "mode " << k.mode << " at " << k.x << "," << k.y;
        if (k.mode == WrapModeClamp) {
            // Clamping does not repeat the texture, so the fill leaves the canvas white beyond the
            // single 4 x 3 tile.
            EXPECT_EQ(c.At(6, 6), 0xFFFFFFFFu);
        }
    }
    // Moved by its transform, and made from a part of the picture.
    Canvas c(12, 9);
    Graphics g(c.target);
    TextureBrush part(pic.get(), WrapModeTile, RectF(1, 1, 2, 2));
    // The 2 x 2 tile now starts at x = 1. Canvas column 0 lies one pixel before it and wraps to
    // the tile's last column, so (0, 1) shows offset (1, 1), source pixel (2, 2).
    part.TranslateTransform(1, 0);
    g.FillRectangle(&part, 0, 0, 12, 9);
    EXPECT_EQ(c.At(1, 0), src(1, 1));
    EXPECT_EQ(c.At(0, 1), src(2, 2));
    EXPECT_EQ(TextureBrush(nullptr).GetLastStatus(), InvalidParameter);
    // 3 + 4 = 7 passes the picture's width of 4, so the part is refused, with the exact error left
    // open.
    EXPECT_NE(TextureBrush(pic.get(), WrapModeTile, RectF(3, 0, 4, 4)).GetLastStatus(), Ok);
}
