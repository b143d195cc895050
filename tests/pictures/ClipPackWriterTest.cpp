// Adding items to the user's packs: the records' bytes, offsets following the data, the bitmap
// kind's name rule, names that do not fit, damaged indexes, and the readers finding what was
// written.
#include "ClipPackFixtures.h"

#include "settings/ProgramFolders.h"
#include "pictures/CDrawImage.h"
#include "controls/ClipPackBitmap.h"
#include "pictures/PictureFileInfo.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>

using namespace packtest;
using skintest::FolderGuard;
using skintest::packRecord;
using skintest::writeFile;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

BOOL append(const QString& name, const QByteArray& bytes, int kind)
{
    return CDrawImage::AppendToClipPack(CString(name), reinterpret_cast<const BYTE*>(bytes.constData()),
                                        int(bytes.size()), kind);
}

} // namespace

TEST(AppendToClipPack, WritesRecordsAndDataByteForByte)
{
    FolderGuard folders;
    const QByteArray first = tagged(ClipPackIndex::kTagWmf, wmfBits());
    const QByteArray second = tagged(ClipPackIndex::kTagWmf, wmfBits(3));
    ASSERT_TRUE(append(QStringLiteral("rose.wmf"), first, 3));
    ASSERT_TRUE(append(QStringLiteral("Lily.wmf"), second, 3));

    const QByteArray index = readAll(g_strAddInLibsDir + QStringLiteral("VMMIDX.DAT"));
    // The record written out by hand: the name in UTF-16 with zeros to 64 bytes, then the
    // offset and the size, little-endian.
    QByteArray expected;
    for (QChar ch : QStringLiteral("rose.wmf"))
        expected.append(char(ch.unicode())).append('\0');
    expected.append(QByteArray(64 - expected.size(), '\0'));
    expected.append("\x00\x00\x00\x00", 4);
    expected.append(char(first.size())).append(QByteArray(3, '\0'));
    EXPECT_EQ(index.left(72).toHex(' '), expected.toHex(' '));
    EXPECT_EQ(index.mid(72), packRecord(QStringLiteral("Lily.wmf"), quint32(first.size()), quint32(second.size())));
    EXPECT_EQ(readAll(g_strAddInLibsDir + QStringLiteral("PACKVMM.DAT")), first + second);
    // A copy for a look with a hex dump.
    writeFile(velmet::test::outputDir(QStringLiteral("pictures")) + QStringLiteral("/VMMIDX.DAT"), index);

    // The readers find both, the extractor gives them back, the probe knows them.
    CDrawImage image;
    DWORD size = 0;
    std::unique_ptr<BYTE[]> item(image.ExtractClipItem(CString(u"LILY.WMF"), &size, 3));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(item.get()), qsizetype(size)), second);
    CString path(u"rose.WMF");
    KitFileInfo info;
    EXPECT_EQ(GetPictureFileInfo(path, &info), 1);
    EXPECT_EQ(info.nFormat, kPictureFormatWmf);
}

TEST(AppendToClipPack, NamesKindsAndRefusals)
{
    const QString longest(31, u'x');
    const struct {
        const char* label;
        QString name;
        int kind;
        bool added;
        const char* index;      // the index file's name in the add-in library
        QString recordName;
    } cases[] = {
        {"a bitmap's extension becomes BMP", QStringLiteral("photo.jpeg"), 1, true, "BMPIDX.DAT", QStringLiteral("photo.BMP")},
        {"only the last extension", QStringLiteral("a.b.png"), 1, true, "BMPIDX.DAT", QStringLiteral("a.b.BMP")},
        {"a bitmap name without a dot", QStringLiteral("flower"), 1, true, "BMPIDX.DAT", QStringLiteral("flower.BMP")},
        {"an enhanced metafile", QStringLiteral("Petal.emf"), 5, true, "PEMIDX.DAT", QStringLiteral("Petal.emf")},
        {"31 characters fit", longest, 3, true, "VMMIDX.DAT", longest},
        {"32 characters do not", longest + u'y', 3, false, "VMMIDX.DAT", QString()},
        {"nor after the extension is changed", QString(28, u'p') + QStringLiteral(".png"), 1, false, "BMPIDX.DAT", QString()},
        {"an empty name", QString(), 3, false, "VMMIDX.DAT", QString()},
        {"kind 0 has no pack to write", QStringLiteral("a.bmp"), 0, false, "BMPIDX.DAT", QString()},
        {"kind 2 neither", QStringLiteral("a.wmf"), 2, false, "VMMIDX.DAT", QString()},
        {"kind 4 neither", QStringLiteral("a.emf"), 4, false, "PEMIDX.DAT", QString()},
    };
    const QByteArray bytes("0123456789");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FolderGuard folders;
        EXPECT_EQ(append(c.name, bytes, c.kind), c.added ? TRUE : FALSE);
        const QString index = g_strAddInLibsDir + QString::fromLatin1(c.index);
        if (c.added)
            EXPECT_EQ(readAll(index), packRecord(c.recordName, 0, quint32(bytes.size())));
        else
            EXPECT_TRUE(readAll(index).isEmpty());
    }
}

TEST(AppendToClipPack, KeepsExistingPacksAndMendsAPartialRecord)
{
    FolderGuard folders;
    // An existing pack in other letter cases, its index with 28 stray bytes after one record.
    const QString index = g_strAddInLibsDir + QStringLiteral("bmpidx.dat");
    const QString data = g_strAddInLibsDir + QStringLiteral("PackBmp.Dat");
    const QByteArray tree = skintest::solidBmp(2, 2, 9, 9, 9);
    ASSERT_TRUE(writeFile(index, packRecord(QStringLiteral("TREE.BMP"), 0, quint32(tree.size())) + QByteArray(28, 'z')));
    ASSERT_TRUE(writeFile(data, tree));

    const QByteArray leaf = skintest::solidBmp(3, 1, 1, 1, 1);
    ASSERT_TRUE(append(QStringLiteral("leaf.png"), leaf, 1));
    EXPECT_EQ(readAll(index), packRecord(QStringLiteral("TREE.BMP"), 0, quint32(tree.size()))
                                  + packRecord(QStringLiteral("leaf.BMP"), quint32(tree.size()), quint32(leaf.size())));
    EXPECT_EQ(readAll(data), tree + leaf);
    EXPECT_FALSE(QFileInfo::exists(g_strAddInLibsDir + QStringLiteral("BMPIDX.DAT")));

    // A later record of the same name is never found: the first one wins.
    ASSERT_TRUE(append(QStringLiteral("tree.gif"), leaf, 1));
    CDrawImage image;
    DWORD size = 0;
    std::unique_ptr<BYTE[]> item(image.ExtractClipItem(CString(u"tree.jpg"), &size, 1));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(item.get()), qsizetype(size)), tree);
    HDIB hDib = LoadClipBitmap(QStringLiteral("leaf.bmp"));
    EXPECT_NE(hDib, nullptr);
    FreeDib(hDib);
}

TEST(AppendToClipPack, WritesNothingWhenThePackCannotBeOpened)
{
    FolderGuard folders;
    // The data file's name is taken by a folder: the index is made (empty), nothing is written.
    ASSERT_TRUE(QDir().mkpath(g_strAddInLibsDir + QStringLiteral("PACKVMM.DAT")));
    EXPECT_FALSE(append(QStringLiteral("a.wmf"), QByteArray("abcd"), 3));
    EXPECT_TRUE(readAll(g_strAddInLibsDir + QStringLiteral("VMMIDX.DAT")).isEmpty());
    // No add-in library folder at all.
    g_strAddInLibsDir = folders.root() + QStringLiteral("none/");
    EXPECT_FALSE(append(QStringLiteral("a.wmf"), QByteArray("abcd"), 3));
    EXPECT_FALSE(QFileInfo::exists(g_strAddInLibsDir));
    g_strAddInLibsDir = CString();
    EXPECT_FALSE(append(QStringLiteral("a.wmf"), QByteArray("abcd"), 3));
    // A negative size, or bytes missing.
    g_strAddInLibsDir = folders.root() + QStringLiteral("addinlibs/");
    EXPECT_FALSE(CDrawImage::AppendToClipPack(CString(u"a.wmf"), reinterpret_cast<const BYTE*>("x"), -1, 3));
    EXPECT_FALSE(CDrawImage::AppendToClipPack(CString(u"a.wmf"), nullptr, 4, 3));
}
