// Writing pictures in the imaging kit's file formats: the PCX and Targa encoders byte by byte,
// what GraphicsMagick reads back from every format, and files left alone by refused or failed
// writes.
#include "adapters/imaging/GifWriter.h"
#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/PcxWriter.h"
#include "adapters/imaging/TgaWriter.h"

#include "support/GmTool.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using velmet::test::gmDecode;
using velmet::test::gmIdentify;

// Takes ints so that bytes above 0x7F can be listed without a cast. Each value is cut to its low
// eight bits by the char conversion.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Reads a 16-bit little-endian number: the bytes 0x64 0x00 give 100. The uchar casts keep a byte
// above 0x7F from being sign-extended into the upper bits. Both offset and offset + 1 must lie
// inside data, so callers check the size first.
int Word(const QByteArray& data, int offset)
{
    return uchar(data[offset]) | (uchar(data[offset + 1]) << 8);
}

// Colours that vary along both axes, so a swapped channel, a flipped row order or a lost
// padding byte shows.
QImage Pattern(int width, int height, bool alpha = false)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The alpha ramp runs from 0 in the first column to 255 in the last; at width 37,
            // column 18 gets 18 * 255 / 36 = 127. The std::max avoids dividing by zero for a
            // one-pixel width.
            const int a = alpha ? (x * 255 / std::max(1, width - 1)) : 255;
            // Red follows x and green follows y. Blue is 0xC7 in the left half, a value that PCX
            // can store only behind a count byte, and 0x20 + y in the right half, so it changes
            // from row to row there.
            image.setPixel(x, y, qRgba((x * 7) & 0xFF, (y * 11) & 0xFF, (x < width / 2 ? 0xC7 : 0x20 + y) & 0xFF, a));
        }
    }
    return image;
}

// A file that can't be opened gives an empty array, which never equals the non-empty old content
// the tests compare it with.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A failed ASSERT here returns from this helper only, so the
// calling test is marked as failed but runs on. The file is closed on return, before the writer
// under test touches the same path.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST(PcxWriter, HeaderAndRunsOfEachPlane)
{
    // Three pixels: the odd width gets a padding byte on each plane's line.
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0xC5, 0x10, 0x20));
    image.setPixel(1, 0, qRgb(0xC5, 0x10, 0x20));
    image.setPixel(2, 0, qRgb(0xD0, 0x10, 0x30));
    // 3937 dots per metre is 99.9998 dots per inch, so the 100 expected in the header needs
    // rounding; cutting off the fraction would give 99.
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    const QByteArray pcx = PcxWriter::Encode(image);
    // The header is 128 bytes long. Stopping here on a shorter result keeps the indexed reads
    // below inside the array.
    ASSERT_GE(pcx.size(), 128);
    EXPECT_EQ(pcx.left(4), Bytes({0x0A, 5, 1, 8}));
    // The four words from here are the left, top, right and bottom edges. The last two are
    // inclusive, so three columns and one row give 2 and 0.
    EXPECT_EQ(Word(pcx, 4), 0);
    EXPECT_EQ(Word(pcx, 6), 0);
    EXPECT_EQ(Word(pcx, 8), 2);
    EXPECT_EQ(Word(pcx, 10), 0);
    EXPECT_EQ(Word(pcx, 12), 100);
    EXPECT_EQ(Word(pcx, 14), 100);
    EXPECT_EQ(pcx[64], 0);
    EXPECT_EQ(pcx[65], 3);
    // Bytes per line of one plane, rounded up to even: three pixels take 4.
    EXPECT_EQ(Word(pcx, 66), 4);
    EXPECT_EQ(Word(pcx, 68), 1);
    // Red: a run of two, then 0xD0 alone, which needs a count of one since it looks like a count.
    // Green: a run of three, then the padding. Blue: a run of two, 0x30 and the padding.
    EXPECT_EQ(pcx.mid(128), Bytes({0xC2, 0xC5, 0xC1, 0xD0, 0x00, 0xC3, 0x10, 0x00, 0xC2, 0x20, 0x30, 0x00}));
}

// A count byte has its top two bits set and keeps the count in the other six, so 63 is the longest
// run. 130 pixels become 63 + 63 + 4: 0xFF, 0xFF and 0xC4, each followed by the value. The width
// is even, so no padding byte joins in.
TEST(PcxWriter, LongRunsAreSplitAtSixtyThree)
{
    QImage image(130, 1, QImage::Format_RGB32);
    image.fill(qRgb(7, 7, 7));
    const QByteArray pcx = PcxWriter::Encode(image);
    const QByteArray plane = Bytes({0xFF, 7, 0xFF, 7, 0xC4, 7});
    // Grey has equal red, green and blue, so the three planes encode alike.
    EXPECT_EQ(pcx.mid(128), plane + plane + plane);
}

TEST(PcxWriter, RefusesWhatTheHeaderCannotHold)
{
    // An empty array is how Encode reports refusal, for a null picture as well as for one that is
    // too large.
    EXPECT_TRUE(PcxWriter::Encode(QImage()).isEmpty());
    EXPECT_TRUE(PcxWriter::Encode(QImage(PcxWriter::kMaxSide + 1, 1, QImage::Format_RGB32)).isEmpty());
    // The pixels are never filled in; only the size limit matters here, and kMaxSide itself is
    // still accepted.
    EXPECT_FALSE(PcxWriter::Encode(QImage(PcxWriter::kMaxSide, 1, QImage::Format_RGB32)).isEmpty());
}

TEST(TgaWriter, HeaderRowsFromTheBottomAndFooter)
{
    struct Case {
        const char* name;
        QImage::Format format;
        QRgb pixels[4];    // top left, top right, bottom left, bottom right
        QByteArray stored; // bottom row first, blue, green, red (and alpha)
    };
    const std::vector<Case> cases = {
        {"opaque", QImage::Format_RGB32, {qRgb(0xFF, 0, 0), qRgb(0xFF, 0xFF, 0xFF), qRgb(1, 2, 3), qRgb(4, 5, 6)},
         Bytes({3, 2, 1, 6, 5, 4, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"with alpha", QImage::Format_ARGB32,
         {qRgba(0xFF, 0, 0, 0x40), qRgba(0xFF, 0xFF, 0xFF, 0), qRgba(1, 2, 3, 0x80), qRgba(4, 5, 6, 0xFF)},
         Bytes({3, 2, 1, 0x80, 6, 5, 4, 0xFF, 0, 0, 0xFF, 0x40, 0xFF, 0xFF, 0xFF, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(2, 2, c.format);
        // Index i goes row by row from the top: i = 2 is column 0, row 1, the bottom left pixel,
        // which must come first in the stored bytes.
        for (int i = 0; i < 4; ++i)
            image.setPixel(i % 2, i / 2, c.pixels[i]);
        const QByteArray tga = TgaWriter::Encode(image);
        const bool alpha = c.format == QImage::Format_ARGB32;
        // Width and height are the little-endian words at 12 and 14. The last two bytes are the
        // bits per pixel and the descriptor, which holds the number of alpha bits and leaves the
        // origin at the bottom left.
        EXPECT_EQ(tga.left(18), Bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, alpha ? 32 : 24, alpha ? 8 : 0}));
        EXPECT_EQ(tga.mid(18, c.stored.size()), c.stored);
        // Reading to the end also proves that nothing else follows the pixels. The length 18 takes
        // in the string's closing zero byte, which belongs to the footer's signature.
        EXPECT_EQ(tga.mid(18 + c.stored.size()), QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18));
    }
    EXPECT_TRUE(TgaWriter::Encode(QImage()).isEmpty());
    EXPECT_TRUE(TgaWriter::Encode(QImage(1, TgaWriter::kMaxSide + 1, QImage::Format_RGB32)).isEmpty());
}

// Decoding with GraphicsMagick instead of the kit's own reader means that a mistake shared by
// writer and reader can't cancel out. The width of 37 is odd, so PCX lines carry padding here too.
TEST(ImageFileWriter, OwnEncodersReadBackPixelForPixel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        int nFormat;
        bool alpha;
        const char* file;
    };
    for (const Case& c : {Case{"pcx", ImageFileWriter::kFormatPcx, false, "p.pcx"},
                          Case{"tga", ImageFileWriter::kFormatTga, false, "t.tga"},
                          Case{"tga with alpha", ImageFileWriter::kFormatTga, true, "a.tga"}}) {
        SCOPED_TRACE(c.name);
        const QImage image = Pattern(37, 23, c.alpha);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_EQ(ImageFileWriter::Save(path, image, c.nFormat), ImageFileWriter::Result::Saved);
        const QImage back = gmDecode(path);
        // The loops below use the size of the wanted picture for both images, so a different size
        // must end the test first.
        ASSERT_EQ(back.size(), image.size());
        // With both pictures in one format, a single comparison covers colour and alpha; a picture
        // without alpha counts as 0xFF.
        const QImage want = image.convertToFormat(QImage::Format_ARGB32);
        const QImage got = back.convertToFormat(QImage::Format_ARGB32);
        // Mismatches are counted so that a broken encoder gives one failure per case, not up to
        // 851.
        int wrong = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                wrong += want.pixel(x, y) != got.pixel(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ImageFileWriter, EveryKitFormatIsWrittenAsItselfOrRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        int nFormat;
        const char* file;
        const char* identified; // what gm reads the file as; null: refused
    };
    // Seven of these rows name a format, and the file count at the end of the test relies on that
    // number. A new writable format needs a row here and a higher count there.
    const std::vector<Case> cases = {
        {ImageFileWriter::kFormatBmp, "page.bmp", "BMP"},  {ImageFileWriter::kFormatPng, "page.png", "PNG"},
        {ImageFileWriter::kFormatGif, "page.gif", "GIF"}, {ImageFileWriter::kFormatJpg, "page.jpg", "JPEG"},
        {ImageFileWriter::kFormatPcx, "page.pcx", "PCX"},  {ImageFileWriter::kFormatTga, "page.tga", "TGA"},
        {ImageFileWriter::kFormatTif, "page.tif", "TIFF"}, {0, "page.none", nullptr},
        {99, "page.x99", nullptr},
    };
    const QImage image = Pattern(30, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        const ImageFileWriter::Result result = ImageFileWriter::Save(path, image, c.nFormat);
        // CanWrite has to agree with what Save really does for the same number, for refused
        // formats too.
        EXPECT_EQ(ImageFileWriter::CanWrite(c.nFormat), c.identified != nullptr);
        if (c.identified) {
            EXPECT_EQ(result, ImageFileWriter::Result::Saved);
            EXPECT_EQ(gmIdentify(path), QString::fromLatin1(c.identified) + QStringLiteral(" 30x20"));
        } else {
            EXPECT_EQ(result, ImageFileWriter::Result::Unsupported);
            EXPECT_FALSE(QFile::exists(path));
        }
    }
    // Nothing but the pictures is left in the folder: no half-written temporary files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 7);
}

TEST(ImageFileWriter, ARefusedOrFailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray old("the file that was there");
    struct Case {
        const char* name;
        const char* file;
        QImage image;
        int nFormat;
        ImageFileWriter::Result result;
    };
    // Unsupported is for a format number without a writer; a picture that a known format can't
    // take gives WriteFailed. Each row needs its own file name, since the files are counted
    // afterwards.
    const std::vector<Case> cases = {
        {"no writer", "keep.x99", Pattern(4, 4), 99, ImageFileWriter::Result::Unsupported},
        {"no picture", "keep.png", QImage(), ImageFileWriter::kFormatPng, ImageFileWriter::Result::WriteFailed},
        {"too wide for the format", "keep.pcx", QImage(PcxWriter::kMaxSide + 1, 1, QImage::Format_RGB32),
         ImageFileWriter::kFormatPcx, ImageFileWriter::Result::WriteFailed},
        {"too wide for GIF", "keep.gif", QImage(GifWriter::kMaxSide + 1, 1, QImage::Format_RGB32),
         ImageFileWriter::kFormatGif, ImageFileWriter::Result::WriteFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        // The old file is put in place before Save, so a writer that opened or emptied the target
        // before refusing would be caught.
        WriteAll(path, old);
        EXPECT_EQ(ImageFileWriter::Save(path, c.image, c.nFormat), c.result);
        EXPECT_EQ(ReadAll(path), old);
    }
    // One file per case means that no temporary file was left behind by the failures.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), int(cases.size()));
    // Save is expected to fail when the folder doesn't exist.
    EXPECT_EQ(ImageFileWriter::Save(dir.filePath(QStringLiteral("no-such-folder/x.png")), Pattern(4, 4),
                                    ImageFileWriter::kFormatPng),
              ImageFileWriter::Result::WriteFailed);
}

TEST(ImageFileWriter, AGifListIsSavedWithItsFramesOrNotAtAll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<KitBitmap> frames;
    for (int i = 0; i < 3; ++i) {
        KitBitmap frame;
        frame.image = QImage(8, 6, QImage::Format_RGB32);
        frame.image.fill(i == 0 ? qRgb(255, 0, 0) : i == 1 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
        // The delays are 100, 200 and 300 ms: different, so swapped frames show, and multiples of
        // the 10 ms steps in which GIF stores them, so they come back exactly.
        frame.nDelayMs = 100 * (i + 1);
        frames.append(frame);
    }
    const QString path = dir.filePath(QStringLiteral("list.gif"));
    ASSERT_EQ(ImageFileWriter::SaveGifList(path, frames), ImageFileWriter::Result::Saved);
    QList<KitBitmap> read;
    ASSERT_EQ(ImageFileReader::LoadFileList(path, &read), ImageKitError::kSuccess);
    ASSERT_EQ(read.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The alpha byte is forced to opaque on the read side, so only the colour is compared,
        // whatever alpha the reader gives.
        EXPECT_EQ(read[i].image.pixel(3, 3) | 0xFF000000u, frames[i].image.pixel(3, 3)) << i;
        EXPECT_EQ(read[i].nDelayMs, frames[i].nDelayMs) << i;
    }

    // Nothing to save, or a frame without a picture: the old file stays.
    const QByteArray old("the file that was there");
    // Overwrites the GIF saved above, so the refused saves below aim at a path that already holds
    // known content.
    WriteAll(path, old);
    QList<KitBitmap> withHole = frames;
    // The hole is in the middle, between two good frames: the list must be refused whole, not
    // saved with a frame missing. Only the copy changes; frames keeps its picture.
    withHole[1] = KitBitmap();
    EXPECT_EQ(ImageFileWriter::SaveGifList(path, {}), ImageFileWriter::Result::WriteFailed);
    EXPECT_EQ(ImageFileWriter::SaveGifList(path, withHole), ImageFileWriter::Result::WriteFailed);
    EXPECT_EQ(ReadAll(path), old);
}
