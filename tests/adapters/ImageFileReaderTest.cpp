// Reading pictures through the imaging kit's loaders: every format from a file, from a stretch
// of a file and from memory, GIF lists with their delays, pictures over the limits and damaged
// files refused with the kit's codes, and what our writers save read back.
#include "adapters/imaging/GifWriter.h"
#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickRuntime.h"
#include "support/AllocationPeak.h"
#include "support/DamagedJpeg.h"
#include "support/TimeoutFactor.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

// A picture whose every pixel differs, in few enough colours for a GIF palette.
QImage Pattern(int width, int height, int seed = 0)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 40 + seed * 7) % 256, (y * 50 + seed * 13) % 256, (x * y * 9 + seed) % 256));
    }
    return image;
}

QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The largest difference of one channel between two pictures of the same size.
int MaxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

// Runs gm; whether it succeeded.
bool RunGm(const QStringList& args)
{
    QProcess gm;
    gm.start(QStringLiteral("gm"), args);
    return gm.waitForFinished(30000) && gm.exitStatus() == QProcess::NormalExit && gm.exitCode() == 0;
}

// A file of the format made by gm from a PNG of the picture.
QByteArray GmConvert(const QTemporaryDir& dir, const QImage& image, const QString& format)
{
    const QString source = dir.filePath(QStringLiteral("source.png"));
    image.save(source, "PNG");
    const QString target = dir.filePath(QStringLiteral("made.") + format.toLower());
    if (!RunGm({QStringLiteral("convert"), source, format + u':' + target}))
        return {};
    return ReadAll(target);
}

quint32 Crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (char c : data) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBig32(QByteArray* out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out->append(char((v >> shift) & 0xff));
}

void PutLittle(QByteArray* out, quint32 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out->append(char((v >> (8 * i)) & 0xff));
}

// A PNG of the size whose picture data is empty.
QByteArray PngHeader(quint32 width, quint32 height)
{
    QByteArray chunk("IHDR");
    PutBig32(&chunk, width);
    PutBig32(&chunk, height);
    chunk.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    PutBig32(&out, 13);
    out += chunk;
    PutBig32(&out, Crc32(chunk));
    for (const char* name : {"IDAT", "IEND"}) {
        PutBig32(&out, 0);
        out += name;
        PutBig32(&out, Crc32(QByteArray(name)));
    }
    return out;
}

// A 24-bit BMP header for a picture of the size, with a few bytes of pixels.
QByteArray BmpHeader(quint32 width, quint32 height)
{
    QByteArray out("BM");
    PutLittle(&out, 54 + 16, 4);
    PutLittle(&out, 0, 4);
    PutLittle(&out, 54, 4);
    PutLittle(&out, 40, 4);
    PutLittle(&out, width, 4);
    PutLittle(&out, height, 4);
    PutLittle(&out, 1, 2);
    PutLittle(&out, 24, 2);
    PutLittle(&out, 0, 4);
    PutLittle(&out, 0, 4);
    PutLittle(&out, 2835, 4);
    PutLittle(&out, 2835, 4);
    PutLittle(&out, 0, 4);
    PutLittle(&out, 0, 4);
    out.append(16, '\x7f');
    return out;
}

// A grey 8-bit TIFF of the size with one strip that the file does not hold.
QByteArray TiffHeader(quint32 width, quint32 height)
{
    QByteArray out("II*\0", 4);
    PutLittle(&out, 8, 4);
    const quint32 entries[][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},     {259, 3, 1},
                                  {262, 3, 1},     {273, 4, 8},      {278, 4, height}, {279, 4, width * height}};
    PutLittle(&out, std::size(entries), 2);
    for (const auto& e : entries) {
        PutLittle(&out, e[0], 2);
        PutLittle(&out, e[1], 2);
        PutLittle(&out, 1, 4);
        PutLittle(&out, e[2], 4);
    }
    PutLittle(&out, 0, 4);
    return out;
}

struct FormatCase {
    const char* name;
    int nFormat;
    int nBitsPerPixel;
    int tolerance; // largest channel difference allowed (JPEG loses some)
    QByteArray bytes;
};

std::vector<FormatCase> EveryFormat(const QTemporaryDir& dir, const QImage& image)
{
    return {
        {"BMP", ImageFileWriter::kFormatBmp, 24, 0, Encode(image, "BMP")},
        {"PNG", ImageFileWriter::kFormatPng, 24, 0, Encode(image, "PNG")},
        {"JPEG", ImageFileWriter::kFormatJpg, 24, 40, Encode(image, "JPEG")},
        {"TIFF", ImageFileWriter::kFormatTif, 24, 0, GmConvert(dir, image, QStringLiteral("TIFF"))},
        {"GIF", ImageFileWriter::kFormatGif, 8, 0, GmConvert(dir, image, QStringLiteral("GIF"))},
        {"TGA", ImageFileWriter::kFormatTga, 24, 0, GmConvert(dir, image, QStringLiteral("TGA"))},
        {"PCX", ImageFileWriter::kFormatPcx, 24, 0, GmConvert(dir, image, QStringLiteral("PCX"))},
    };
}

TEST(ImageFileReader, EveryFormatLoadsFromAFileAnOffsetAndMemory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage image = Pattern(7, 5);
    for (const FormatCase& c : EveryFormat(dir, image)) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        EXPECT_EQ(ImageFileReader::SniffFormat(c.bytes), c.nFormat);

        const QString plain = dir.filePath(QStringLiteral("plain"));
        WriteAll(plain, c.bytes);
        const QByteArray before("a record before the picture\n");
        const QByteArray after("and one after it");
        const QString inside = dir.filePath(QStringLiteral("inside"));
        WriteAll(inside, before + c.bytes + after);

        KitBitmap fromFile, fromOffset, fromMemory;
        ASSERT_EQ(ImageFileReader::LoadFile(plain, &fromFile), ImageKitError::kSuccess);
        ASSERT_EQ(ImageFileReader::LoadFile(inside, &fromOffset, before.size(), c.bytes.size()), ImageKitError::kSuccess);
        ASSERT_EQ(ImageFileReader::LoadMemory(c.bytes, &fromMemory), ImageKitError::kSuccess);
        for (const KitBitmap* bitmap : {&fromFile, &fromOffset, &fromMemory}) {
            ASSERT_EQ(bitmap->image.size(), image.size());
            EXPECT_LE(MaxDifference(bitmap->image, image), c.tolerance);
            EXPECT_FALSE(bitmap->bAlpha);
            EXPECT_EQ(bitmap->image.format(), QImage::Format_RGB32);
            EXPECT_EQ(bitmap->nViewPerspective, KitBitmap::kTopLeft);
        }

        KitFileInfo info;
        ASSERT_EQ(ImageFileReader::GetFileInfo(inside, &info, before.size(), c.bytes.size()), ImageKitError::kSuccess);
        EXPECT_EQ(info.nFormat, c.nFormat);
        EXPECT_EQ(info.nWidth, 7);
        EXPECT_EQ(info.nHeight, 5);
        EXPECT_EQ(info.nFrameCount, 1);
        EXPECT_EQ(info.nBitsPerPixel, c.nBitsPerPixel);
    }
}

TEST(ImageFileReader, AlphaIsKept)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(qRgba(10, 200, 30, 255));
    image.setPixel(1, 1, qRgba(0, 0, 0, 0));
    image.setPixel(2, 1, qRgba(255, 0, 0, 128));
    KitBitmap bitmap;
    ASSERT_EQ(ImageFileReader::LoadMemory(Encode(image, "PNG"), &bitmap), ImageKitError::kSuccess);
    EXPECT_TRUE(bitmap.bAlpha);
    EXPECT_EQ(bitmap.nBitsPerPixel, 32);
    EXPECT_EQ(qAlpha(bitmap.image.pixel(1, 1)), 0);
    EXPECT_NEAR(qAlpha(bitmap.image.pixel(2, 1)), 128, 1);
    EXPECT_EQ(bitmap.image.pixel(0, 0), qRgba(10, 200, 30, 255));
}

TEST(ImageFileReader, AGifOfThreeFramesGivesEachWithItsDelay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList args{QStringLiteral("convert")};
    const int delays[] = {10, 25, 40}; // hundredths of a second
    for (int i = 0; i < 3; ++i) {
        const QString frame = dir.filePath(QStringLiteral("f%1.png").arg(i));
        Pattern(6, 4, i * 11).save(frame, "PNG");
        args << QStringLiteral("-delay") << QString::number(delays[i]) << frame;
    }
    const QString gif = dir.filePath(QStringLiteral("anim.gif"));
    args << gif;
    ASSERT_TRUE(RunGm(args));

    QList<KitBitmap> frames;
    ASSERT_EQ(ImageFileReader::LoadFileList(gif, &frames), ImageKitError::kSuccess);
    ASSERT_EQ(frames.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].image.size(), QSize(6, 4));
        EXPECT_EQ(frames[i].nDelayMs, delays[i] * 10);
        EXPECT_EQ(MaxDifference(frames[i].image, Pattern(6, 4, i * 11)), 0);
    }
    KitFileInfo info;
    ASSERT_EQ(ImageFileReader::GetFileInfo(gif, &info), ImageKitError::kSuccess);
    EXPECT_EQ(info.nFrameCount, 3);
    EXPECT_EQ(info.nFormat, ImageFileWriter::kFormatGif);
    // A single load gives the first frame.
    KitBitmap first;
    ASSERT_EQ(ImageFileReader::LoadFile(gif, &first), ImageKitError::kSuccess);
    EXPECT_EQ(MaxDifference(first.image, Pattern(6, 4, 0)), 0);
    EXPECT_EQ(first.nDelayMs, 100);
}

TEST(ImageFileReader, PicturesOverTheLimitsAreRefusedFromTheHeader)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int code;
    };
    const std::vector<Case> cases = {
        {"PNG 100000 x 100000", PngHeader(100000, 100000), ImageKitError::kInvalidSize},
        {"PNG 30000 x 30000, too many pixels", PngHeader(30000, 30000), ImageKitError::kInvalidSize},
        {"PNG 0 x 10", PngHeader(0, 10), ImageKitError::kInvalidSize},
        {"BMP 100000 x 100000", BmpHeader(100000, 100000), ImageKitError::kInvalidSize},
        {"BMP 40000 x 1", BmpHeader(40000, 1), ImageKitError::kInvalidSize},
        {"TIFF 100000 x 100000", TiffHeader(100000, 100000), ImageKitError::kInvalidSize},
        {"TIFF 30000 x 30000, too many pixels", TiffHeader(30000, 30000), ImageKitError::kInvalidSize},
        {"BMP -40000 high (top down)", BmpHeader(10, quint32(-40000)), ImageKitError::kInvalidSize},
        {"GIF 65535 x 65535", QByteArray("GIF89a\xff\xff\xff\xff\x00\x00\x00;", 14), ImageKitError::kInvalidSize},
        {"JPEG 40000 x 40000",
         QByteArray("\xff\xd8\xff\xe0\x00\x04\x00\x00\xff\xc0\x00\x0b\x08\x9c\x40\x9c\x40\x01\x01\x11\x00", 21),
         ImageKitError::kInvalidSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitFileInfo info;
        KitBitmap bitmap;
        QList<KitBitmap> frames;
        EXPECT_EQ(ImageFileReader::GetMemoryInfo(c.bytes, &info), c.code);
        EXPECT_EQ(ImageFileReader::LoadMemory(c.bytes, &bitmap), c.code);
        EXPECT_EQ(ImageFileReader::LoadMemoryList(c.bytes, &frames), c.code);
        EXPECT_TRUE(bitmap.IsNull());
        EXPECT_TRUE(frames.isEmpty());
    }
}

TEST(ImageFileReader, AListOfTooManyFramesIsRefused)
{
    QList<KitBitmap> many;
    KitBitmap frame;
    frame.image = Pattern(1, 1);
    for (int i = 0; i <= MagickRuntime::kMaxFrames; ++i)
        many.append(frame);
    const QByteArray gif = GifWriter::EncodeList(many);
    ASSERT_FALSE(gif.isEmpty());
    KitFileInfo info;
    QList<KitBitmap> frames;
    EXPECT_EQ(ImageFileReader::GetMemoryInfo(gif, &info), ImageKitError::kNoMemory);
    EXPECT_EQ(ImageFileReader::LoadMemoryList(gif, &frames), ImageKitError::kNoMemory);
    EXPECT_TRUE(frames.isEmpty());
}

// A GIF of nFrames one-pixel frames, 21 bytes each.
QByteArray TinyFramesGif(int nFrames)
{
    QByteArray gif("GIF89a");
    gif += QByteArray("\x01\x00\x01\x00\x00\x00\x00", 7); // a 1 x 1 screen, no palette
    const QByteArray frame("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x80" // at 0,0, 1 x 1, 2 colours
                           "\x00\x00\x00\xff\xff\xff"                     // its palette
                           "\x02\x02\x44\x01\x00",                         // clear, 0, end
                           21);
    gif.reserve(gif.size() + qsizetype(nFrames) * frame.size() + 1);
    for (int i = 0; i < nFrames; ++i)
        gif += frame;
    return gif + ';';
}

// A TIFF of nPages one-pixel grey pages, 102 bytes each, all sharing one strip byte.
QByteArray TinyPagesTiff(int nPages)
{
    QByteArray out("II*\0", 4);
    PutLittle(&out, 12, 4);
    out.append(4, '\x80'); // the strip, at offset 8
    const quint32 entries[][3] = {{256, 4, 1}, {257, 4, 1}, {258, 3, 8}, {259, 3, 1},
                                  {262, 3, 1}, {273, 4, 8}, {278, 4, 1}, {279, 4, 1}};
    out.reserve(out.size() + qsizetype(nPages) * 102);
    for (int i = 0; i < nPages; ++i) {
        PutLittle(&out, std::size(entries), 2);
        for (const auto& e : entries) {
            PutLittle(&out, e[0], 2);
            PutLittle(&out, e[1], 2);
            PutLittle(&out, 1, 4);
            PutLittle(&out, e[2], 4);
        }
        PutLittle(&out, i + 1 < nPages ? quint32(out.size() + 4) : 0, 4);
    }
    return out;
}

// The file is refused as too much by the probe and by the loader alike, which hold no more
// than bound at once between them; what names the file in the figures printed.
void ExpectRefusedWithin(const QByteArray& file, long long bound, const QString& what)
{
    KitFileInfo info;
    QList<KitBitmap> frames;
    velmet::test::AllocationPeak peak;
    EXPECT_EQ(ImageFileReader::GetMemoryInfo(file, &info), ImageKitError::kNoMemory);
    EXPECT_EQ(ImageFileReader::LoadMemoryList(file, &frames), ImageKitError::kNoMemory);
    EXPECT_TRUE(frames.isEmpty());
    const long long peakBytes = peak.Bytes();
    if (peakBytes >= 0) {
        EXPECT_LE(peakBytes, bound) << "file of " << file.size() << " bytes";
        std::printf("%s: file %lld bytes, peak %lld bytes\n", qPrintable(what), (long long)file.size(), peakBytes);
    }
}

// Files of countless tiny frames (GIF frames, TIFF pages, which the reader counts from the
// file's directories) are refused after a bounded probe: the reader never lists more than one
// frame past the limit, so what it holds at once is a small multiple of the file, however many
// frames the file has.
TEST(ImageFileReader, CountlessFramesAreRefusedWithinAMemoryBound)
{
    struct Kind {
        const char* name;
        QByteArray (*make)(int nFrames);
        int many;
    };
    const Kind kinds[] = {{"GIF", TinyFramesGif, 100000}, {"TIFF", TinyPagesTiff, 20000}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        {
            // Frames the decoder reads without complaint, below the limit.
            const QByteArray few = kind.make(3);
            KitFileInfo info;
            ASSERT_EQ(ImageFileReader::GetMemoryInfo(few, &info), ImageKitError::kSuccess);
            EXPECT_EQ(info.nFrameCount, 3);
        }
        for (const int nFrames : {MagickRuntime::kMaxFrames + 1, kind.many}) {
            SCOPED_TRACE(nFrames);
            // Measured before the bound: 1.2 GB for 100,000 GIF frames (2.1 MB of file).
            ExpectRefusedWithin(kind.make(nFrames), 64ll << 20, QStringLiteral("%1, %2 frames").arg(kind.name).arg(nFrames));
        }
    }
    // A TIFF directory chain that loops back on itself is no endless file.
    QByteArray loop = TinyPagesTiff(2);
    loop.replace(loop.size() - 4, 4, QByteArray("\x0c\0\0\0", 4));
    KitFileInfo info;
    EXPECT_NE(ImageFileReader::GetMemoryInfo(loop, &info), ImageKitError::kNoMemory);
}

// The LZW data of a GIF frame of nPixels pixels all of colour 0, at the least code size 2, coded
// as a common encoder codes it (a code's width grows once the code after it no longer fits, the
// table starts again when full): a flat frame of millions of pixels takes a few kilobytes.
QByteArray FlatLzw(qint64 nPixels)
{
    constexpr int kClear = 4, kEnd = 5, kFirst = 6, kTableSize = 4095;
    QByteArray data;
    quint32 bits = 0;
    int nBits = 0;
    int width = 3;
    int next = kFirst;
    std::vector<int> codeOfRun(2, -1);   // the code of a run of n zeros, from n = 2
    const auto put = [&](int code) {
        bits |= quint32(code) << nBits;
        nBits += width;
        while (nBits >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            nBits -= 8;
        }
        if (next >= (1 << width) && width < 12)
            ++width;
    };
    put(kClear);
    qint64 run = 1;
    int code = 0;
    for (qint64 i = 1; i < nPixels; ++i) {
        if (size_t(run + 1) < codeOfRun.size() && codeOfRun[size_t(run + 1)] >= 0) {
            code = codeOfRun[size_t(++run)];
            continue;
        }
        put(code);
        if (next >= kTableSize) {
            put(kClear);
            width = 3;
            next = kFirst;
            codeOfRun.assign(2, -1);
        } else {
            codeOfRun.resize(size_t(run + 2), -1);
            codeOfRun[size_t(run + 1)] = next++;
        }
        run = 1;
        code = 0;
    }
    put(code);
    put(kEnd);
    if (nBits > 0)
        data.append(char(bits & 0xff));
    // In blocks of at most 255 bytes, then the empty block.
    QByteArray blocks;
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        blocks.append(char(block.size())).append(block);
    }
    return blocks.append('\0');
}

// A GIF of nFrames flat frames, each side x side and in two colours (black the first).
QByteArray FlatFramesGif(int nFrames, int side)
{
    QByteArray gif("GIF89a");
    PutLittle(&gif, quint32(side), 2);
    PutLittle(&gif, quint32(side), 2);
    gif.append(3, '\0');   // no palette of its own, background 0, no aspect
    QByteArray frame("\x2c\0\0\0\0", 5);
    PutLittle(&frame, quint32(side), 2);
    PutLittle(&frame, quint32(side), 2);
    frame += QByteArray("\x80\0\0\0\xff\xff\xff\x02", 8);   // two colours, code size 2
    frame += FlatLzw(qint64(side) * side);
    gif.reserve(gif.size() + qsizetype(nFrames) * frame.size() + 1);
    for (int i = 0; i < nFrames; ++i)
        gif += frame;
    return gif + ';';
}

// Frames are bounded by their pixels and by the bytes they take together (each frame's
// bookkeeping counted), not only by their number: frames within the count but over either
// bound are refused from the probe, before any of them is decoded.
TEST(ImageFileReader, FramesWithinTheCountButOverTheirBytesAreRefusedFromTheProbe)
{
    {
        // Within every bound: the frames come whole, black.
        const QByteArray few = FlatFramesGif(3, 256);
        KitFileInfo info;
        ASSERT_EQ(ImageFileReader::GetMemoryInfo(few, &info), ImageKitError::kSuccess);
        EXPECT_EQ(info.nFrameCount, 3);
        QList<KitBitmap> frames;
        ASSERT_EQ(ImageFileReader::LoadMemoryList(few, &frames), ImageKitError::kSuccess);
        ASSERT_EQ(frames.size(), 3);
        for (const KitBitmap& frame : frames) {
            EXPECT_EQ(frame.image.size(), QSize(256, 256));
            EXPECT_EQ(frame.image.pixel(255, 255) & 0xffffff, 0u);
        }
    }
    struct Case {
        const char* name;
        int nFrames, side;
    };
    // 1,000 frames of 256 x 256: the frame limit itself and 65.5 million pixels (under the
    // 67.1 million allowed), but 262 MB of pixels and 16 MB of bookkeeping pass the 268 MB
    // the frames may take. Five frames of 4096 x 4096, each one within the limits, pass the
    // pixels allowed together.
    const Case cases[] = {{"bytes", MagickRuntime::kMaxFrames, 256}, {"pixels", 5, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(qint64(c.nFrames) * (qint64(c.side) * c.side * 4 + MagickRuntime::kFrameOverhead),
                  MagickRuntime::kMaxFrameBytes);
        const QByteArray file = FlatFramesGif(c.nFrames, c.side);
        // Decoded, the frames would take over a gigabyte in the library's 16-bit pixels.
        ExpectRefusedWithin(file, file.size() * 16ll + (64ll << 20),
                            QStringLiteral("%1 frames of %2 x %2").arg(c.nFrames).arg(c.side));
    }
}

// A picture of nearly as many pixels as the limits allow loads whole: its pixel cache fits the
// library's memory limits, and never needs the disk, which the library may not use.
TEST(ImageFileReader, APictureAtThePixelLimitLoads)
{
    // A square near the limit: its pixels and frame bookkeeping stay within the bytes allowed.
    const int side = 8000;
    ASSERT_LE(qint64(side) * side * 4 + MagickRuntime::kFrameOverhead, MagickRuntime::kMaxFrameBytes);
    QImage image(side, side, QImage::Format_Mono);
    image.fill(1);
    const QByteArray png = Encode(image, "PNG");
    // Decoding 64 million pixels under the sanitizers on a busy machine may take longer than
    // the decoding time allowed; what is checked here is memory, so the time grows with the
    // machine's factor.
    MagickRuntime::SetDecodeTimeLimitMs(int(MagickRuntime::kMaxDecodeMs * velmet::test::TimeoutFactor()));
    KitBitmap bitmap;
    const int code = ImageFileReader::LoadMemory(png, &bitmap);
    MagickRuntime::SetDecodeTimeLimitMs(MagickRuntime::kMaxDecodeMs);
    ASSERT_EQ(code, ImageKitError::kSuccess);
    EXPECT_EQ(bitmap.image.size(), QSize(side, side));
}

// A JPEG picture of the given size in one grey, made without holding its pixels at 32 bits.
QByteArray FlatJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(1);
    return Encode(image, "JPEG");
}

// With a size hint, a JPEG picture is reduced by its decoder to the smallest of its scales that
// still covers the hint, so a preview never holds the whole picture; other formats come whole.
TEST(ImageFileReader, AJpegPictureIsDecodedReducedForASizeHint)
{
    struct Case {
        QSize full, hint, decoded;
    };
    const Case cases[] = {
        {{1000, 700}, {600, 420}, {1000, 700}},    // less than twice the hint: whole
        {{1200, 900}, {600, 450}, {600, 450}},     // a half
        {{1900, 900}, {600, 450}, {950, 450}},     // the narrower fit decides
        {{1800, 1350}, {600, 450}, {675, 507}},    // three eighths, sides rounded up
        {{4001, 3001}, {600, 450}, {1001, 751}},   // a quarter
        {{8000, 6000}, {600, 450}, {1000, 750}},   // an eighth is the most
        {{3000, 600}, {600, 120}, {750, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.full.width()).arg(c.full.height()).toStdString());
        EXPECT_EQ(ImageFileReader::ReducedSize(ImageFileWriter::kFormatJpg, c.full, c.hint), c.decoded);
        const QByteArray jpeg = FlatJpeg(c.full.width(), c.full.height());
        KitBitmap bitmap;
        ASSERT_EQ(ImageFileReader::LoadMemory(jpeg, &bitmap, c.hint), ImageKitError::kSuccess);
        EXPECT_EQ(bitmap.image.size(), c.decoded);
        EXPECT_GE(bitmap.image.width(), c.hint.width());
        EXPECT_GE(bitmap.image.height(), c.hint.height());
        // The picture's own size is still the whole one.
        KitFileInfo info;
        ASSERT_EQ(ImageFileReader::GetMemoryInfo(jpeg, &info), ImageKitError::kSuccess);
        EXPECT_EQ(QSize(info.nWidth, info.nHeight), c.full);
    }
    // Without a hint, whole; other formats ignore it.
    const QByteArray jpeg = FlatJpeg(1200, 900);
    KitBitmap whole;
    ASSERT_EQ(ImageFileReader::LoadMemory(jpeg, &whole), ImageKitError::kSuccess);
    EXPECT_EQ(whole.image.size(), QSize(1200, 900));
    const QByteArray png = Encode(Pattern(1200, 900), "PNG");
    ASSERT_EQ(ImageFileReader::LoadMemory(png, &whole, QSize(600, 450)), ImageKitError::kSuccess);
    EXPECT_EQ(whole.image.size(), QSize(1200, 900));
    EXPECT_EQ(ImageFileReader::ReducedSize(ImageFileWriter::kFormatPng, QSize(1200, 900), QSize(600, 450)),
              QSize(1200, 900));
    // From a file too, with the picture's grey kept.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.jpg"));
    WriteAll(path, FlatJpeg(8000, 6000));
    KitBitmap reduced;
    velmet::test::AllocationPeak peak;
    ASSERT_EQ(ImageFileReader::LoadFile(path, &reduced, 0, ImageFileReader::kToEnd, QSize(600, 450)),
              ImageKitError::kSuccess);
    const long long peakBytes = peak.Bytes();
    EXPECT_EQ(reduced.image.size(), QSize(1000, 750));
    EXPECT_GE(qGray(reduced.image.pixel(500, 375)), 250);
    if (peakBytes >= 0) {
        // Whole, the 48 million pixels took over half a gigabyte; reduced, about an eighth of
        // an eighth of that.
        EXPECT_LE(peakBytes, 32ll << 20) << "file of " << QFileInfo(path).size() << " bytes";
        std::printf("8000 x 6000 JPEG for 600 x 450: peak %lld bytes\n", peakBytes);
    }
}

TEST(ImageFileReader, DamagedFilesGiveTheKitsCodes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage image = Pattern(40, 30);
    for (const FormatCase& c : EveryFormat(dir, image)) {
        SCOPED_TRACE(c.name);
        // Cut in the middle of the pixels, and just past the header. (A JPEG file cut in its
        // pixels shows what decodes: AJpegCutShortShowsWhatDecodes.)
        for (const qsizetype keep : {c.bytes.size() / 2, qsizetype(30)}) {
            SCOPED_TRACE(keep);
            if (c.nFormat == ImageFileWriter::kFormatJpg && keep != 30)
                continue;
            KitBitmap bitmap;
            bitmap.image = Pattern(2, 2);
            const int code = ImageFileReader::LoadMemory(c.bytes.left(keep), &bitmap);
            EXPECT_TRUE(code == ImageKitError::kPrematureEndOfFile || code == ImageKitError::kFileFormat ||
                        code == ImageKitError::kUnknownImageType)
                << code;
            // A failed load leaves the record as it was.
            EXPECT_EQ(bitmap.image.size(), QSize(2, 2));
        }
    }
}

TEST(ImageFileReader, AJpegCutShortShowsWhatDecodes)
{
    // A photo partly downloaded: red above, blue below, cut off in its blue half.
    QImage photo(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, y < 150 ? qRgb(220, 40 + x / 4, 30) : qRgb(30, 40 + x / 4, 220));
    const QByteArray whole = Encode(photo, "JPEG");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("partial.jpg"));
    WriteAll(path, whole.left(whole.size() * 3 / 4));
    struct Case {
        const char* name;
        QSize hint;
    };
    for (const Case& c : {Case{"whole size", QSize()}, Case{"reduced for the screen", QSize(200, 150)}}) {
        SCOPED_TRACE(c.name);
        KitBitmap part;
        ASSERT_EQ(ImageFileReader::LoadFile(path, &part, 0, ImageFileReader::kToEnd, c.hint), ImageKitError::kSuccess);
        ASSERT_FALSE(part.image.isNull());
        const int w = part.image.width(), h = part.image.height();
        EXPECT_EQ(QSize(w, h).scaled(400, 300, Qt::KeepAspectRatio), QSize(400, 300));
        // The red half decoded; the last rows, cut off, are not the photo's blue.
        const QRgb top = part.image.pixel(w / 2, h / 10);
        EXPECT_GT(qRed(top), 180);
        EXPECT_LT(qBlue(top), 80);
        const QRgb bottom = part.image.pixel(w / 2, h - 2);
        EXPECT_LT(qBlue(bottom), 180) << "the part cut off shows the photo";
    }
    // Cut in its header, cut right behind its headers (the scan header whole), or garbage
    // between its headers and its end marker: nothing of the photo decodes, and the record
    // stays as it was.
    ASSERT_GT(velmet::test::JpegHeadersEnd(whole), 0);
    struct Damaged {
        const char* name;
        QByteArray bytes;
    };
    const Damaged damaged[] = {
        {"cut at 100 bytes", whole.left(100)},
        {"cut at 200 bytes", whole.left(200)},
        {"cut behind its headers", velmet::test::JpegCutBehindItsHeaders(whole)},
        {"garbage behind its headers", velmet::test::JpegWithGarbageBehindItsHeaders(whole)},
    };
    for (const Damaged& d : damaged) {
        SCOPED_TRACE(d.name);
        KitBitmap none;
        none.image = Pattern(2, 2);
        const int code = ImageFileReader::LoadMemory(d.bytes, &none);
        EXPECT_TRUE(code == ImageKitError::kPrematureEndOfFile || code == ImageKitError::kFileFormat) << code;
        EXPECT_EQ(none.image.size(), QSize(2, 2));
    }
}

TEST(ImageFileReader, BadRequestsGiveTheKitsCodes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("small.png"));
    WriteAll(png, Encode(Pattern(3, 3), "PNG"));
    const qint64 size = QFile(png).size();
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    WriteAll(text, QByteArray("push graphic-context\nviewbox 0 0 10 10\npop graphic-context\n"));
    const QString empty = dir.filePath(QStringLiteral("empty.png"));
    WriteAll(empty, QByteArray());
    struct Case {
        const char* name;
        QString path;
        qint64 offset;
        qint64 length;
        int code;
    };
    const std::vector<Case> cases = {
        {"no such file", dir.filePath(QStringLiteral("missing.png")), 0, ImageFileReader::kToEnd,
         ImageKitError::kFileNotFound},
        {"no name", QString(), 0, ImageFileReader::kToEnd, ImageKitError::kInvalidFileName},
        {"a folder", dir.path(), 0, ImageFileReader::kToEnd, ImageKitError::kFileOpen},
        {"offset past the end", png, size + 1, ImageFileReader::kToEnd, ImageKitError::kFileSeek},
        {"length past the end", png, 1, size, ImageKitError::kPrematureEndOfFile},
        {"negative offset", png, -1, ImageFileReader::kToEnd, ImageKitError::kInvalidParameter},
        {"not a picture", text, 0, ImageFileReader::kToEnd, ImageKitError::kUnknownImageType},
        {"empty file", empty, 0, ImageFileReader::kToEnd, ImageKitError::kFileFormat},
        {"offset off the picture's start", png, 1, ImageFileReader::kToEnd, ImageKitError::kUnknownImageType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitBitmap bitmap;
        KitFileInfo info;
        EXPECT_EQ(ImageFileReader::LoadFile(c.path, &bitmap, c.offset, c.length), c.code);
        EXPECT_EQ(ImageFileReader::GetFileInfo(c.path, &info, c.offset, c.length), c.code);
    }
    EXPECT_EQ(ImageFileReader::LoadFile(png, nullptr), ImageKitError::kInvalidParameter);
}

TEST(ImageFileReader, SavedPicturesReopen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Smooth, so that JPEG keeps it close.
    QImage image(9, 6, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 + x * 12, 60 + y * 15, 120));
    }
    struct Case {
        const char* file;
        int nFormat;
        int tolerance;
    };
    const std::vector<Case> cases = {
        {"saved.png", ImageFileWriter::kFormatPng, 0},
        {"saved.jpg", ImageFileWriter::kFormatJpg, 40},
        {"saved.bmp", ImageFileWriter::kFormatBmp, 0},
        {"saved.gif", ImageFileWriter::kFormatGif, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_EQ(ImageFileWriter::Save(path, image, c.nFormat), ImageFileWriter::Result::Saved);
        KitBitmap bitmap;
        ASSERT_EQ(ImageFileReader::LoadFile(path, &bitmap), ImageKitError::kSuccess);
        ASSERT_EQ(bitmap.image.size(), image.size());
        EXPECT_LE(MaxDifference(bitmap.image, image), c.tolerance);
        KitFileInfo info;
        ASSERT_EQ(ImageFileReader::GetFileInfo(path, &info), ImageKitError::kSuccess);
        EXPECT_EQ(info.nFormat, c.nFormat);
    }
}

TEST(GifWriter, AListKeepsItsFramesOffsetsDelaysAndTransparency)
{
    QList<KitBitmap> list;
    for (int i = 0; i < 3; ++i) {
        KitBitmap frame;
        frame.image = Pattern(5, 4, i * 5);
        frame.nDelayMs = 150 + 100 * i;
        frame.frameOffset = QPoint(i, 2 * i);
        list.append(frame);
    }
    QImage seeThrough = Pattern(5, 4, 3).convertToFormat(QImage::Format_ARGB32);
    seeThrough.setPixel(2, 2, qRgba(0, 0, 0, 0));
    list[1].image = seeThrough;

    QList<KitBitmap> frames;
    ASSERT_EQ(ImageFileReader::LoadMemoryList(GifWriter::EncodeList(list), &frames), ImageKitError::kSuccess);
    ASSERT_EQ(frames.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].nDelayMs, list[i].nDelayMs);
        EXPECT_EQ(frames[i].frameOffset, list[i].frameOffset);
        ASSERT_EQ(frames[i].image.size(), QSize(5, 4));
    }
    EXPECT_TRUE(frames[1].bAlpha);
    EXPECT_EQ(qAlpha(frames[1].image.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(frames[1].image.pixel(1, 2)), 255);
    EXPECT_EQ(MaxDifference(frames[2].image, list[2].image), 0);
    EXPECT_TRUE(GifWriter::EncodeList({}).isEmpty());
    EXPECT_TRUE(GifWriter::Encode(QImage()).isEmpty());
}

} // namespace
