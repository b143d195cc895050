// The mapped font file: table directories of single fonts and collections read in place, damaged
// directories refused, and the installed Chinese faces found through fontconfig by their own
// 'head' table, with outlines read through the mapping equal to those read from a copy of the
// glyph table.
#include "framework/font/FontFace.h"
#include "framework/font/FontFaceTable.h"
#include "framework/font/FontFile.h"
#include "framework/font/TrueTypeGlyphReader.h"

#include <QFile>
#include <QFont>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct Bytes {
    QByteArray data;
    Bytes& u16(int v)
    {
        data.append(char((v >> 8) & 0xFF));
        data.append(char(v & 0xFF));
        return *this;
    }
    Bytes& u32(std::uint32_t v) { return u16(int(v >> 16)).u16(int(v & 0xFFFF)); }
    Bytes& tag(const char* t)
    {
        data.append(t, 4);
        return *this;
    }
};

using Table = std::pair<const char*, QByteArray>;

// A face's table directory at base (the face's offset in the file) followed by its tables.
QByteArray Face(const std::vector<Table>& tables, std::uint32_t base)
{
    Bytes dir;
    dir.u32(0x00010000).u16(int(tables.size())).u16(0).u16(0).u16(0);
    std::uint32_t offset = base + 12 + 16 * std::uint32_t(tables.size());
    QByteArray body;
    for (const auto& [tag, bytes] : tables) {
        dir.tag(tag).u32(0).u32(offset).u32(std::uint32_t(bytes.size()));
        body += bytes;
        offset += std::uint32_t(bytes.size());
    }
    return dir.data + body;
}

QString Write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    return path;
}

} // namespace

TEST(FontFile, TablesOfAFontAndOfACollectionAreReadInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString single = Write(dir, "one.ttf", Face({{"head", "HEAD-ONE"}, {"glyf", "GLYPHS"}}, 0));
    auto font = FontFile::open(single);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->faceCount(), 1);
    EXPECT_EQ(font->table(0, "head").bytes(), QByteArray("HEAD-ONE"));
    EXPECT_EQ(font->table(0, "glyf").bytes(), QByteArray("GLYPHS"));
    EXPECT_TRUE(font->table(0, "loca").isEmpty());
    EXPECT_TRUE(font->table(1, "head").isEmpty());
    EXPECT_TRUE(font->table(-1, "head").isEmpty());

    // A collection of two faces, each with its own directory.
    Bytes header;
    header.tag("ttcf").u32(0x00010000).u32(2);
    const std::uint32_t first = 12 + 8;
    const QByteArray faceA = Face({{"head", "HEAD-A"}, {"glyf", "GA"}}, first);
    const std::uint32_t second = first + std::uint32_t(faceA.size());
    const QByteArray faceB = Face({{"head", "HEAD-B"}, {"glyf", "GB-LONGER"}}, second);
    header.u32(first).u32(second);
    const QString collection = Write(dir, "two.ttc", header.data + faceA + faceB);
    font = FontFile::open(collection);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->faceCount(), 2);
    EXPECT_EQ(font->table(0, "head").bytes(), QByteArray("HEAD-A"));
    EXPECT_EQ(font->table(1, "head").bytes(), QByteArray("HEAD-B"));
    EXPECT_EQ(font->table(1, "glyf").bytes(), QByteArray("GB-LONGER"));
}

TEST(FontFile, DamagedFilesAndTablesOutsideTheFileAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(FontFile::open(dir.filePath(QStringLiteral("missing.ttf"))));
    EXPECT_FALSE(FontFile::open(dir.path())) << "a folder";
    EXPECT_FALSE(FontFile::open(Write(dir, "empty.ttf", QByteArray())));
    EXPECT_FALSE(FontFile::open(Write(dir, "text.ttf", QByteArray("this is not a font at all"))));

    // A collection claiming more faces than its header holds, or an absurd count.
    Bytes shortHeader;
    shortHeader.tag("ttcf").u32(0x00010000).u32(5).u32(20);
    EXPECT_FALSE(FontFile::open(Write(dir, "short.ttc", shortHeader.data)));
    Bytes hugeCount;
    hugeCount.tag("ttcf").u32(0x00010000).u32(0xFFFFFFFF);
    EXPECT_FALSE(FontFile::open(Write(dir, "huge.ttc", hugeCount.data + QByteArray(64, '\0'))));

    // A table running past the end of the file, and a directory cut short.
    QByteArray past = Face({{"head", "HEAD"}, {"glyf", "GLYF"}}, 0);
    past[12 + 16 + 12 + 3] = char(100); // the second table's length: 100 bytes, past the end
    auto font = FontFile::open(Write(dir, "past.ttf", past));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->table(0, "head").bytes(), QByteArray("HEAD"));
    EXPECT_TRUE(font->table(0, "glyf").isEmpty());
    QByteArray cut = Face({{"head", "HEAD"}, {"glyf", "GLYF"}}, 0).left(12 + 20);
    font = FontFile::open(Write(dir, "cut.ttf", cut));
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->table(0, "head").isEmpty());

    // A collection's face offset pointing outside the file.
    Bytes wild;
    wild.tag("ttcf").u32(0x00010000).u32(1).u32(0x7FFFFFF0);
    font = FontFile::open(Write(dir, "wild.ttc", wild.data));
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->table(0, "head").isEmpty());
}

TEST(FontFile, TheInstalledChineseFacesAreFoundByTheirHeadAndGiveTheSameOutlines)
{
    for (auto kind : {FontFaceTable::Kind::Ming, FontFaceTable::Kind::Kai}) {
        const QString family = FontFaceTable::installedFamily(kind);
        SCOPED_TRACE(family.toStdString());
        const auto face = FontFace::load(family, false, false);
        ASSERT_TRUE(face) << "the face is not installed (scripts/install-deps installs it)";
        ASSERT_TRUE(face->isTrueType());

        const QRawFont raw = QRawFont::fromFont(face->exactFont(64));
        ASSERT_TRUE(raw.isValid());
        const SfntTable head(raw.fontTable("head"));
        int index = -1;
        const auto file = FontFile::locate(face->family(), head, &index);
        ASSERT_TRUE(file) << "fontconfig lists no file with the face's head table";
        EXPECT_GE(index, 0);
        EXPECT_LT(index, file->faceCount());
        EXPECT_EQ(file->table(index, "head").bytes(), head.bytes());
        EXPECT_EQ(file->table(index, "glyf").size(), raw.fontTable("glyf").size());

        // Another family's head is not taken for this one's.
        int other = -1;
        EXPECT_FALSE(FontFile::locate(face->family(), SfntTable(QByteArray(54, 'x')), &other));

        // The face's outlines (read from its file a glyph at a time) are those of a reader over
        // a copy of Qt's tables, for Chinese characters and Latin letters.
        const TrueTypeGlyphReader copied(head, SfntTable(raw.fontTable("maxp")), SfntTable(raw.fontTable("loca")),
                                         SfntTable(raw.fontTable("glyf")));
        ASSERT_TRUE(copied.isValid());
        for (char32_t c : {U'永', U'樂', U'生', U'日', U'A', U'g', U'8'}) {
            const std::uint32_t glyph = face->glyphIndex(c);
            ASSERT_NE(glyph, 0u) << "no glyph for U+" << std::hex << std::uint32_t(c);
            std::vector<OutlineContour> mapped, reference;
            ASSERT_TRUE(face->quadraticOutline(glyph, mapped));
            ASSERT_TRUE(copied.readOutline(glyph, reference));
            ASSERT_EQ(mapped.size(), reference.size());
            ASSERT_FALSE(mapped.empty());
            for (std::size_t i = 0; i < mapped.size(); ++i) {
                ASSERT_EQ(mapped[i].size(), reference[i].size());
                for (std::size_t j = 0; j < mapped[i].size(); ++j) {
                    EXPECT_EQ(mapped[i][j].x, reference[i][j].x);
                    EXPECT_EQ(mapped[i][j].y, reference[i][j].y);
                    EXPECT_EQ(mapped[i][j].onCurve, reference[i][j].onCurve);
                }
            }
        }
    }
}
