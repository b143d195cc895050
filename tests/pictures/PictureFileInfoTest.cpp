// The picture probe: metafile packs before files (library, then add-in library), a missing file
// found by its bare name in the clip-art folders, placeable and enhanced metafiles recognised
// here and everything else left to the imaging kit.
#include "ClipPackFixtures.h"

#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "settings/ProgramFolders.h"
#include "pictures/PictureFileInfo.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

using namespace packtest;
using skintest::FolderGuard;
using skintest::writeFile;
using skintest::writePack;

namespace {

// A placeable metafile header (key, handle, bounds, units, reserved, checksum) before the bits.
QByteArray placeable(int checksumDelta = 0, quint32 key = 0x9AC6CDD7)
{
    QByteArray h;
    // The header is 22 bytes: the key at 0, the handle at 4, the bounds at 6 to 13, the units at
    // 14, the reserved field at 16 and the checksum at 20. Tests that cut or patch it rely on
    // these offsets.
    put32(h, key);
    put16(h, 0);
    put16(h, 0);
    put16(h, 0);
    // The right and bottom bounds, at offsets 10 and 12; with left and top at 0 the area is 1000 x
    // 500 units at 1440 to the inch.
    put16(h, 1000);
    put16(h, 500);
    put16(h, 1440);
    put32(h, 0);
    quint16 check = 0;
    // The checksum is the XOR of the ten 16-bit words before it. It is calculated after the key is
    // written, so a header with another key still has a matching checksum and can fail only
    // because of its key.
    for (int i = 0; i < 10; ++i)
        check ^= qFromLittleEndian<quint16>(h.constData() + 2 * i);
    // A delta of 1 spoils the checksum and nothing else.
    put16(h, quint16(check + checksumDelta));
    return h + wmfBits();
}

QByteArray jpeg()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

} // namespace

TEST(GetPictureFileInfo, SearchOrderAndResults)
{
    FolderGuard folders;
    // A folder outside the clip-art folders, so its files are found only by their full path.
    const QString elsewhere = folders.root() + QStringLiteral("elsewhere/");
    // Packs: rose.wmf in the library, lily.wmf only in the add-in library, petal.emf in both.
    ASSERT_TRUE(writePack(g_strLibsDir + QStringLiteral("VMMIDX.DAT"), g_strLibsDir + QStringLiteral("PACKVMM.DAT"),
                          {{QStringLiteral("rose.wmf"), tagged(ClipPackIndex::kTagWmf, wmfBits())}}));
    // The pack names are in lower case here and in upper case in the library, so both spellings
    // have to be found. wrong.wmf has the tag of an enhanced metafile under a .wmf name.
    ASSERT_TRUE(writePack(g_strAddInLibsDir + QStringLiteral("vmmidx.dat"), g_strAddInLibsDir + QStringLiteral("packvmm.dat"),
                          {{QStringLiteral("lily.wmf"), tagged(ClipPackIndex::kTagWmf, wmfBits())},
                           {QStringLiteral("wrong.wmf"), tagged(ClipPackIndex::kTagEmf, wmfBits())}}));
    // petal.emf is written to the add-in pack, so the probe has to go past the library to find it.
    ASSERT_TRUE(writePack(g_strAddInLibsDir + QStringLiteral("PEMIDX.DAT"), g_strAddInLibsDir + QStringLiteral("PACKPEM.DAT"),
                          {{QStringLiteral("petal.emf"), tagged(ClipPackIndex::kTagEmf, emfBits())}}));
    // Files.
    ASSERT_TRUE(writeFile(elsewhere + QStringLiteral("rose.wmf"), placeable()));
    ASSERT_TRUE(writeFile(elsewhere + QStringLiteral("bad.wmf"), placeable(1)));
    ASSERT_TRUE(writeFile(elsewhere + QStringLiteral("plain.wmf"), wmfBits()));
    ASSERT_TRUE(writeFile(elsewhere + QStringLiteral("junk.emf"), QByteArray("not a metafile")));
    ASSERT_TRUE(writeFile(elsewhere + QStringLiteral("photo.jpg"), jpeg()));
    ASSERT_TRUE(writeFile(g_strLibsDir + QStringLiteral("SUN.JPG"), jpeg()));
    ASSERT_TRUE(writeFile(g_strAddInLibsDir + QStringLiteral("moon.jpg"), jpeg()));
    // Not a picture at all, so if the add-in library were searched first, the sun.jpg cases would
    // not report a JPEG.
    ASSERT_TRUE(writeFile(g_strAddInLibsDir + QStringLiteral("sun.jpg"), QByteArray("the library's comes first")));
    ASSERT_TRUE(writeFile(g_strAddInLibsDir + QStringLiteral("cloud.wmf"), placeable()));

    // The path is both input and output. A pack hit or a failure leaves it as it was given, while
    // a file found in a clip-art folder replaces it with the real path. For a missing file only
    // the last part counts, after a slash or a backslash: both /gone/old folder/sun.jpg and
    // C:\Pictures\Sun.jpg lead to SUN.JPG. A folder is never accepted as a picture.
    const struct {
        const char* label;
        QString path;
        int result;
        int format;       // -1: not checked (the kit's failure)
        QString pathAfter;
    } cases[] = {
        {"empty", QString(), 0, 0, QString()},
        {"in the library pack", QStringLiteral("rose.wmf"), 1, kPictureFormatWmf, QStringLiteral("rose.wmf")},
        {"any case, add-in pack", QStringLiteral("LILY.WMF"), 1, kPictureFormatWmf, QStringLiteral("LILY.WMF")},
        {"enhanced pack", QStringLiteral("Petal.Emf"), 1, kPictureFormatEmf, QStringLiteral("Petal.Emf")},
        {"a full path is probed as a file", elsewhere + QStringLiteral("rose.wmf"), 1, kPictureFormatWmf,
         elsewhere + QStringLiteral("rose.wmf")},
        {"a wrong checksum that parses is still a metafile", elsewhere + QStringLiteral("bad.wmf"), 1, kPictureFormatWmf,
         elsewhere + QStringLiteral("bad.wmf")},
        {"a plain metafile that parses is a metafile", elsewhere + QStringLiteral("plain.wmf"), 1, kPictureFormatWmf,
         elsewhere + QStringLiteral("plain.wmf")},
        {"an existing .emf by its name", elsewhere + QStringLiteral("junk.emf"), 1, kPictureFormatEmf,
         elsewhere + QStringLiteral("junk.emf")},
        {"the kit for a JPEG", elsewhere + QStringLiteral("photo.jpg"), 1, ImageFileWriter::kFormatJpg,
         elsewhere + QStringLiteral("photo.jpg")},
        {"a missing file found in the library", QStringLiteral("/gone/old folder/sun.jpg"), 1,
         ImageFileWriter::kFormatJpg, g_strLibsDir + QStringLiteral("SUN.JPG")},
        {"an old Windows path", QStringLiteral("C:\\Pictures\\Sun.jpg"), 1, ImageFileWriter::kFormatJpg,
         g_strLibsDir + QStringLiteral("SUN.JPG")},
        {"a bare name found in the add-in library", QStringLiteral("moon.jpg"), 1, ImageFileWriter::kFormatJpg,
         g_strAddInLibsDir + QStringLiteral("moon.jpg")},
        {"a metafile name not in a pack, as a file", QStringLiteral("cloud.wmf"), 1, kPictureFormatWmf,
         g_strAddInLibsDir + QStringLiteral("cloud.wmf")},
        {"a wrong tag in the pack is not the item", QStringLiteral("wrong.wmf"), -10, -1, QStringLiteral("wrong.wmf")},
        {"found nowhere", QStringLiteral("/gone/star.jpg"), -10, -1, QStringLiteral("/gone/star.jpg")},
        {"a name that leaves the folder", QStringLiteral(".."), -10, -1, QStringLiteral("..")},
        {"the clip-art folder itself", QString(g_strLibsDir), -10, -1, QString(g_strLibsDir)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A copy, because the probe may rewrite the path it is given.
        CString path(c.path);
        KitFileInfo info;
        const int result = GetPictureFileInfo(path, &info);
        if (c.result == -2) {
            EXPECT_NE(result, 1);
            EXPECT_LT(result, 0);
            EXPECT_NE(info.nFormat, kPictureFormatWmf);
        } else {
            EXPECT_EQ(result, c.result);
        }
        if (c.format >= 0)
            EXPECT_EQ(info.nFormat, c.format);
        EXPECT_EQ(QString(path), c.pathAfter);
    }
    // The library's pack is read before the add-in library's: removing it leaves rose.wmf
    // unfound, while lily.wmf is still found in the add-in pack.
    QFile::remove(g_strLibsDir + QStringLiteral("PACKVMM.DAT"));
    CString rose(u"rose.wmf"), lily(u"lily.wmf");
    KitFileInfo info;
    EXPECT_EQ(GetPictureFileInfo(rose, &info), ImageKitError::kFileNotFound);
    EXPECT_EQ(GetPictureFileInfo(lily, &info), 1);
}

TEST(IsPlaceableMetafile, KeyChecksumAndEnhancedName)
{
    FolderGuard folders;
    const QString dir = folders.root();
    const struct {
        const char* name;
        // A null array and an empty one differ here: QByteArray("") still creates an empty file,
        // and only QByteArray() leaves the file out.
        QByteArray bytes;  // null: the file is not made
        BOOL expected;
        // A file that is not recognised must leave the format at 0.
        int format;
    } cases[] = {
        {"good.wmf", placeable(), TRUE, kPictureFormatWmf},
        {"GOOD.PIC", placeable(), TRUE, kPictureFormatWmf},
        {"checksum.wmf", placeable(1), FALSE, 0},
        {"key.wmf", placeable(0, 0x9AC6CDD6), FALSE, 0},
        {"short.wmf", placeable().left(21), FALSE, 0},
        {"plain.wmf", wmfBits(), FALSE, 0},
        {"any.emf", QByteArray("x"), TRUE, kPictureFormatEmf},
        {"empty.EMF", QByteArray(""), TRUE, kPictureFormatEmf},
        {"placeable.emf", placeable(), TRUE, kPictureFormatEmf},
        {"missing.emf", QByteArray(), FALSE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir + QString::fromUtf8(c.name);
        if (!c.bytes.isNull())
            ASSERT_TRUE(writeFile(path, c.bytes));
        KitFileInfo info;
        EXPECT_EQ(IsPlaceableMetafile(CString(path), &info), c.expected);
        EXPECT_EQ(info.nFormat, c.format);
    }
}

// The probe is more lenient than IsPlaceableMetafile, which turns down plain metafiles and wrong
// checksums: here the content decides, and a metafile that parses is accepted even without an
// extension.
TEST(GetPictureFileInfo, PlainAndWrongChecksumMetafilesAreMetafilesWhenTheyParse)
{
    FolderGuard folders;
    const QString dir = folders.root();
    // The standard metafile header is 18 bytes long, so this keeps the header and drops every
    // record.
    QByteArray noRecords = wmfBits().left(18);
    const struct {
        const char* name;
        QByteArray bytes;
        bool metafile;
    } cases[] = {
        {"plain.wmf", wmfBits(), true},
        {"checksum.wmf", placeable(1), true},
        {"no-extension", wmfBits(), true},
        // A header alone, or a placeable header of no area, is no metafile.
        {"header-only.wmf", noRecords, false},
        {"no-area.wmf", placeable(1).replace(10, 4, QByteArray(4, '\0')), false},
        {"text.wmf", QByteArray("just some text, not a picture"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CString path(dir + QString::fromUtf8(c.name));
        ASSERT_TRUE(writeFile(path, c.bytes));
        KitFileInfo info;
        const int result = GetPictureFileInfo(path, &info);
        if (c.metafile) {
            EXPECT_EQ(result, ImageKitError::kSuccess);
            EXPECT_EQ(info.nFormat, kPictureFormatWmf);
        } else {
            // Only the format is checked, since the result for these files is left to the imaging
            // kit.
            EXPECT_NE(info.nFormat, kPictureFormatWmf);
        }
    }
}
