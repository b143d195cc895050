// Every picture format the picture dialogs offer opens and draws: a small sample of each (made
// by scripts/make-picture-samples.py; the Windows metafile made here) goes through the probe and the
// picture-source factory and is painted; the formats the program cannot read are not offered.
#include "MetaFileFixtures.h"

#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickRuntime.h"
#include "settings/PictureFileTypes.h"
#include "framework/dc/CDC.h"
#include "pictures/CImage.h"
#include "pictures/CreatePictureSource.h"
#include "pictures/PictureFileInfo.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"
#include "pictures/GetImageErrorText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace {

// The extensions of the dialogs' "ALL" entry.
QSet<QString> OfferedExtensions()
{
    // The filter string alternates label and pattern list, separated by '|', so section 1 is the
    // pattern list of the first entry.
    const QString filter = g_szPictureFilter;
    const QString all = filter.section(QLatin1Char('|'), 1, 1);
    QSet<QString> out;
    // mid(2) drops the leading "*." of a pattern, so "*.BMP" becomes "bmp"; a pattern listed twice
    // counts once in the set.
    for (const QString& pattern : all.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out.insert(pattern.mid(2).toLower());
    return out;
}

// The wide margins accept shades moved by lossy coding or scaling: the drawn (220, 0, 0) passes,
// and so would (170, 60, 60), but white or a mix of both halves fails.
bool Reddish(QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90; }
bool Bluish(QRgb c) { return qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 90; }
// qGray weighs the channels, giving 0 for black and 255 for white, so the one-bit looks can be
// tested against plain limits.
int Lightness(QRgb c) { return qGray(c); }

} // namespace

TEST(PictureFormats, EverySampleOfTheOfferedFormatsOpensAndDraws)
{
    const QString samples = velmet::test::sourceDir() + QStringLiteral("/tests/fixtures/pictures/formats/");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Which sample stands for each extension, and what it shows: the left half red and the
    // right half blue, or for the one-bit formats a dark and a light part.
    enum Look { kRedBlue, kDarkLight, kLightDark, kMacPaint };
    // Extension and sample are separate because several extensions name one format: jpg, jpe,
    // jpeg, jff and jtf all use small.jpg.
    struct Case {
        const char* extension;
        const char* sample;   // null: made here
        Look look;
    };
    const Case cases[] = {
        {"bmp", "small.bmp", kRedBlue},  {"cal", "small.cal", kLightDark}, {"eps", "small.eps", kRedBlue},
        {"gif", "small.gif", kRedBlue},  {"jpg", "small.jpg", kRedBlue},   {"jpe", "small.jpg", kRedBlue},
        {"jpeg", "small.jpg", kRedBlue}, {"jff", "small.jpg", kRedBlue},   {"jtf", "small.jpg", kRedBlue},
        {"mac", "small.mac", kMacPaint}, {"pcd", "small.pcd", kRedBlue},   {"pct", "small.pct", kRedBlue},
        {"pcx", "small.pcx", kRedBlue},  {"png", "small.png", kRedBlue},   {"ras", "small.ras", kRedBlue},
        {"tga", "small.tga", kRedBlue},  {"tif", "small.tif", kRedBlue},   {"tiff", "small.tif", kRedBlue},
        {"wmf", nullptr, kRedBlue},      {"emf", "small.emf", kRedBlue},       {"wpg", "small.wpg", kRedBlue},
        {"psd", "small.psd", kRedBlue},  {"img", "small.img", kDarkLight}, {"msp", "small.msp", kDarkLight},
    };

    // Filled from the table as it is worked through, then compared with the dialog filter as a
    // set. An offered extension without a row fails the test, and so does a row the filter does
    // not offer.
    QSet<QString> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        covered.insert(QString::fromLatin1(c.extension));
        // The sample is copied under the extension being tested, so the name reaching the probe is
        // one a user could pick. Extensions do not repeat in the table, which matters because
        // QFile::copy refuses to overwrite an existing file.
        const QString path = dir.filePath(QStringLiteral("sample.") + QString::fromLatin1(c.extension));
        if (c.sample) {
            ASSERT_TRUE(QFile::copy(samples + QString::fromLatin1(c.sample), path));
        } else {
            using namespace metatest;
            // Two rectangles share the edge x = 16 of a 32 by 24 picture. A polygon record starts
            // with its point count, 4, followed by x, y pairs, while the window extent gives
            // height before width. The brushes take object slots 0 and 1 in the order they are
            // made, which is what the two select records refer to.
            ASSERT_TRUE(WriteFile(path, Placeable(0, 0, 32, 24) +
                                            Metafile({{kWindowOrg, {0, 0}},
                                                      {kWindowExt, {24, 32}},
                                                      Colour(kBrush, {0}, RGB(220, 0, 0), {0}),
                                                      {kSelect, {0}},
                                                      {kPolygon, {4, 0, 0, 16, 0, 16, 24, 0, 24}},
                                                      Colour(kBrush, {0}, RGB(0, 0, 220), {0}),
                                                      {kSelect, {1}},
                                                      {kPolygon, {4, 16, 0, 32, 0, 32, 24, 16, 24}}})));
        }
        CString name(path);
        KitFileInfo info;
        // This must succeed before going on, because the factory below works from the info filled
        // in here.
        ASSERT_EQ(GetPictureFileInfo(name, &info), ImageKitError::kSuccess);
        // The factory hands back a raw pointer that the test owns, so the source is destroyed at
        // the end of each round.
        std::unique_ptr<CImage> source(
            CreatePictureSource(name, info, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        ASSERT_NE(source, nullptr);

        // Drawn into a white 320 x 240 page (a MacPaint sheet at its own 576 x 720).
        const bool mac = c.look == kMacPaint;
        // The MacPaint page has the sheet's own size, so the small drawing is not scaled and can
        // be checked at exact pixels; the other samples are stretched over the whole page.
        QImage page(mac ? 576 : 320, mac ? 720 : 240, QImage::Format_RGB32);
        page.fill(Qt::white);
        const CRect rect(0, 0, page.width(), page.height());
        // Size and rotation are set before Draw, and the size is the same rectangle that Draw
        // receives.
        source->SetSize(rect);
        source->SetRotation(0);
        {
            // The inner block ends the device context's life before the page it paints on is saved
            // and sampled.
            CDC dc(&page);
            source->Draw(&dc, rect);
        }
        const QString out = velmet::test::outputDir(QStringLiteral("pictures"));
        QDir().mkpath(out);
        // One PNG per extension is kept for looking at; the verdict comes from the pixels read
        // below.
        page.save(out + QStringLiteral("/format-%1.png").arg(QString::fromLatin1(c.extension)));
        // The middles of the two halves are sampled, (80, 120) and (240, 120) on a 320 by 240
        // page, well away from the seam and the borders where scaling blends colours.
        const QRgb left = page.pixel(page.width() / 4, page.height() / 2);
        const QRgb right = page.pixel(page.width() * 3 / 4, page.height() / 2);
        switch (c.look) {
        case kRedBlue:
            // A failure prints the pixel in hexadecimal, so its alpha, red, green and blue bytes
            // can be read off directly.
            EXPECT_TRUE(Reddish(left)) << std::hex << left;
            EXPECT_TRUE(Bluish(right)) << std::hex << right;
            break;
        case kLightDark:
            EXPECT_GT(Lightness(left), 200);
            EXPECT_LT(Lightness(right), 60);
            break;
        case kDarkLight:
            EXPECT_LT(Lightness(left), 60);
            EXPECT_GT(Lightness(right), 200);
            break;
        case kMacPaint:
            // The drawing sits at the sheet's top left: black on its left half, white beside.
            EXPECT_LT(Lightness(page.pixel(4, 4)), 60);
            EXPECT_GT(Lightness(page.pixel(24, 4)), 200);
            // This point lies far outside the drawing, so it shows that the rest of the sheet
            // stays blank.
            EXPECT_GT(Lightness(page.pixel(300, 400)), 200);
            break;
        }
    }
    // Nothing is offered that this table does not open.
    EXPECT_EQ(OfferedExtensions(), covered);
}

TEST(PictureFormats, AnEpsThatNeverEndsIsStoppedWithTheFormatMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The texts must be installed before GetImageErrorText is asked for one below.
    StringResources::Install();
    // The decoding time is cut short here so the test does not wait the full limit.
    MagickRuntime::SetDecodeTimeLimitMs(1500);
    // The first program just runs on. The second also grows: each round wraps the previous array
    // and a new million-byte string in a new array, so everything made stays reachable and none of
    // it can be reclaimed.
    const struct {
        const char* name;
        const char* program;
    } cases[] = {
        {"a loop without end", "{ } loop"},
        {"a loop that keeps every string it makes", "/kept [] def { /kept [kept 1000000 string] def } loop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds use the same path, and Truncate removes the program of the round before.
        const QString path = dir.filePath(QStringLiteral("endless.eps"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The header and bounding box are those of an ordinary 32 by 24 EPS, so the failure comes
        // from the program that follows.
        file.write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 32 24\n");
        file.write(c.program);
        file.write("\nshowpage\n");
        // Closing flushes the buffered bytes, so the probe, which opens the file by name, sees all
        // of it.
        file.close();
        CString name(path);
        KitFileInfo info;
        // The probe itself has to report the failure; no picture source is made here.
        const int code = GetPictureFileInfo(name, &info);
        EXPECT_EQ(code, ImageKitError::kFileFormat);
        EXPECT_EQ(QString(GetImageErrorText(code)), QStringLiteral("檔案格式不正確！"));
    }
    // The limit is shared by the whole process, so it is put back for the tests that run
    // afterwards.
    MagickRuntime::SetDecodeTimeLimitMs(MagickRuntime::kMaxDecodeMs);
}

TEST(PictureFormats, ConvertedFormatsGiveTheirPixelsAndDamagedOnesTheFormatMessage)
{
    StringResources::Install();
    const QString samples = velmet::test::sourceDir() + QStringLiteral("/tests/fixtures/pictures/formats/");
    // A sample that cannot be opened gives an empty array.
    auto read = [&](const char* name) {
        QFile file(samples + QString::fromLatin1(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Each sample's drawing: the left half red (black), the right half blue (white), the top
    // right corner of 8 x 6 pixels green (black).
    const QRgb red = qRgb(220, 0, 0), blue = qRgb(0, 0, 220), green = qRgb(0, 200, 0);
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    const struct {
        const char* sample;
        int nFormat;
        QRgb left, right, corner;
    } samplesTable[] = {
        {"small.psd", ImageFileReader::kFormatPsd, red, blue, green},
        {"small.img", ImageFileReader::kFormatGem, black, white, black},
        {"small.msp", ImageFileReader::kFormatMsp, black, white, black},
        {"small-v1.msp", ImageFileReader::kFormatMsp, black, white, black},
    };
    for (const auto& c : samplesTable) {
        SCOPED_TRACE(c.sample);
        const QByteArray bytes = read(c.sample);
        KitFileInfo info;
        // The bytes are read twice, first for the format and size alone and then for the pixels,
        // and both readings must agree on 32 by 24.
        ASSERT_EQ(ImageFileReader::GetMemoryInfo(bytes, &info), ImageKitError::kSuccess);
        EXPECT_EQ(info.nFormat, c.nFormat);
        EXPECT_EQ(QSize(info.nWidth, info.nHeight), QSize(32, 24));
        KitBitmap bitmap;
        ASSERT_EQ(ImageFileReader::LoadMemory(bytes, &bitmap), ImageKitError::kSuccess);
        ASSERT_EQ(bitmap.image.size(), QSize(32, 24));
        // One common pixel format lets one-bit and colour samples be compared with the same opaque
        // qRgb values.
        const QImage image = bitmap.image.convertToFormat(QImage::Format_RGB32);
        // The points sit on both sides of each border. Columns 15 and 16 are the last of the left
        // half and the first of the right; (24, 0) and (31, 5) are opposite ends of the corner
        // patch, while (31, 6) and (23, 0) lie one pixel outside it.
        EXPECT_EQ(image.pixel(2, 12), c.left);
        EXPECT_EQ(image.pixel(15, 23), c.left);
        EXPECT_EQ(image.pixel(16, 12), c.right);
        EXPECT_EQ(image.pixel(31, 23), c.right);
        EXPECT_EQ(image.pixel(24, 0), c.corner);
        EXPECT_EQ(image.pixel(31, 5), c.corner);
        EXPECT_EQ(image.pixel(31, 6), c.right);
        EXPECT_EQ(image.pixel(23, 0), c.right);
    }

    // Damaged files: cut short, or a run past its row.
    QByteArray overrun = read("small.msp");
    // The offset is 81: a 32-byte header, 24 row lengths of two bytes each, then the second byte
    // of the first run, which is its count. A row of 32 one-bit pixels holds 4 bytes.
    overrun[32 + 2 * 24 + 1] = char(40);   // the first row's first run repeats 40 bytes into a row of 4
    // The lengths pick where the cut falls. In small.msp the row table spans bytes 32 to 79, so 50
    // bytes end inside it and 150 end in the row data. The version 1 file has plain rows of 4
    // bytes after its header, 128 bytes in all, so 100 leave 17 whole rows.
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"a layered picture cut inside its pixels", read("small.psd").left(300)},
        {"a GEM raster cut inside its rows", read("small.img").left(60)},
        {"a paint picture cut inside its row table", read("small.msp").left(50)},
        {"a paint picture cut inside its rows", read("small.msp").left(150)},
        {"a version 1 paint picture cut inside its rows", read("small-v1.msp").left(100)},
        {"a paint picture whose run overruns its row", overrun},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        // The name has no extension, which leaves the contents to tell the format.
        const QString path = dir.filePath(QStringLiteral("damaged"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        CString name(path);
        KitFileInfo info;
        const int code = GetPictureFileInfo(name, &info);
        EXPECT_EQ(code, ImageKitError::kFileFormat);
        EXPECT_EQ(QString(GetImageErrorText(code)), QStringLiteral("檔案格式不正確！"));
    }
}
