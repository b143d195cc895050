// Finding interface pictures: pack, loose file and add-in pack in that order for each family
// of pictures, names and folders in any letter case, the current skin's folder and its
// refusal of anything but one folder name; the pack reader on sound and damaged packs.
#include "SkinFixtures.h"

#include "controls/KitBitmap.h"
#include "controls/SkinBitmap.h"
#include "framework/dib/PackedDib.h"
#include "controls/ClipPackBitmap.h"
#include "support/TestPaths.h"
#include "settings/ProgramFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QImageReader>

#include <gtest/gtest.h>

#include <cctype>
#include <memory>

using namespace skintest;

namespace {

// unique_ptr skips its deleter for a null pointer, so FreeDib is called here only for a picture
// that was really loaded.
struct DibDeleter {
    void operator()(PackedDib* p) const { FreeDib(p); }
};
using DibPtr = std::unique_ptr<PackedDib, DibDeleter>;

// Pictures told apart by their width.
QByteArray picture(int width)
{
    // The height and the colour are the same for every picture, so only the width tells which file
    // or pack a result came from. Within a test, each place that could answer needs a width of its
    // own, and none may use 0, which widthOf keeps for "no picture".
    return solidBmp(width, 2, 10, 20, 30);
}

// Takes ownership of the handle and frees it before returning, so a caller may pass a loader's
// result straight in but must not use that handle again. A null handle gives 0.
int widthOf(HDIB hDib)
{
    DibPtr owned(hDib);
    return owned ? DIBWidth(owned.get()) : 0;
}

int loadWidth(const QString& name, const QString& category)
{
    return widthOf(LoadSkinBitmap(CString(name), CString(category)));
}

} // namespace

TEST(LoadSkinBitmap, PackThenFileThenAddInPack)
{
    // Each step below takes away the source that has just answered, so the next one in the search
    // order has to answer: 3 from the pack, 5 from the loose file, 7 from the add-in pack, then
    // null. The removals must stay in this order, because an earlier source left in place would
    // hide the later ones.
    FolderGuard folders;
    const QString skin = g_strProgDir + QStringLiteral("Skin/");
    // Each place holds the picture in a different width.
    ASSERT_TRUE(writePack(skin + QStringLiteral("VELMET.BIX"), skin + QStringLiteral("VELMET.BPK"),
                          {{QStringLiteral("OTHER.BMP"), picture(1)}, {QStringLiteral("PATTERN.BMP"), picture(3)}}));
    ASSERT_TRUE(writeFile(skin + QStringLiteral("pattern.bmp"), picture(5)));
    ASSERT_TRUE(writePack(g_strAddInReadyDir + QStringLiteral("velmet.bix"),
                          g_strAddInReadyDir + QStringLiteral("velmet.bpk"), {{QStringLiteral("pattern.bmp"), picture(7)}}));

    EXPECT_EQ(loadWidth(QStringLiteral("PATTERN.BMP"), QString()), 3) << "the pack first";
    EXPECT_EQ(loadWidth(QStringLiteral("pattern.bmp"), QStringLiteral("VELMET")), 3) << "names ignore case";
    // Only the data file goes. The index still lists PATTERN.BMP, so this also shows that an index
    // without its data does not stop the search.
    QFile::remove(skin + QStringLiteral("VELMET.BPK"));
    EXPECT_EQ(loadWidth(QStringLiteral("PATTERN.BMP"), QString()), 5) << "then the file, in any case";
    QFile::remove(skin + QStringLiteral("pattern.bmp"));
    EXPECT_EQ(loadWidth(QStringLiteral("PATTERN.BMP"), QString()), 7) << "then the add-in pack";
    // This time the index goes and the data file stays: half a pack of either kind yields no
    // picture.
    QFile::remove(g_strAddInReadyDir + QStringLiteral("velmet.bix"));
    EXPECT_EQ(LoadSkinBitmap(CString(u"PATTERN.BMP"), CString()), nullptr);
}

TEST(LoadSkinBitmap, DamagedFileFallsThroughToTheAddInPack)
{
    FolderGuard folders;
    const QString skin = g_strProgDir + QStringLiteral("SKIN/");
    QByteArray bad = picture(5);
    // The bit count lies 14 bytes into the info header, which follows the 14-byte file header,
    // hence offset 28. No BMP has 3 bits per pixel, while the signature and the size fields stay
    // as they were, so the loader has to look at the depth to refuse the file.
    qToLittleEndian<quint16>(3, bad.data() + 28); // bit count 3
    ASSERT_TRUE(writeFile(skin + QStringLiteral("Face.bmp"), bad));
    // With no add-in pack yet, the damaged file must give null. This shows that the 9 below comes
    // from the add-in pack and not from a lenient reading of the file.
    EXPECT_EQ(LoadSkinBitmap(CString(u"Face.bmp"), CString()), nullptr);
    ASSERT_TRUE(writePack(g_strAddInReadyDir + QStringLiteral("VELMET.BIX"),
                          g_strAddInReadyDir + QStringLiteral("VELMET.BPK"), {{QStringLiteral("FACE.BMP"), picture(9)}}));
    EXPECT_EQ(loadWidth(QStringLiteral("Face.bmp"), QString()), 9);
}

struct FamilyCase {
    const char* name;
    // Passed as the category argument of LoadSkinBitmap. The pack expected to answer for it is
    // given by folder and pack below.
    const char* category;
    // Where the pack lies (relative to the temporary root) and its name.
    const char* folder;
    // Base name without extension; the test adds .BIX for the index and .BPK for the data.
    const char* pack;
};

class LoadSkinBitmapFamily : public ::testing::TestWithParam<FamilyCase> {};

// The right pack holds THUMB.BMP 4 wide and the decoys hold it 2 wide. A result of 2 therefore
// means that the category led to the wrong folder or pack, and 0 that nothing was found.
TEST_P(LoadSkinBitmapFamily, CategoryChoosesFolderAndPack)
{
    const FamilyCase& c = GetParam();
    FolderGuard folders;
    const QString folder = folders.root() + QString::fromLatin1(c.folder);
    const QString pack = QString::fromLatin1(c.pack);
    ASSERT_TRUE(writePack(folder + pack + QStringLiteral(".BIX"), folder + pack + QStringLiteral(".BPK"),
                          {{QStringLiteral("THUMB.BMP"), picture(4)}}));
    // Decoys: the same picture in every other family's pack.
    for (const char* other : {"libs/PREVIEW", "ready/PREVIEW", "layout/PREVIEW", "addin/PREVIEW", "prog/SKIN/VELMET"}) {
        // Paths are built from the root and not from the g_str folder variables, so these strings
        // and the folders in the case table must agree with the layout that FolderGuard sets up.
        const QString base = folders.root() + QString::fromLatin1(other);
        // Writing a decoy here would overwrite the pack under test with the 2-wide picture.
        if (base == folder + pack)
            continue;
        if (QFile::exists(base + QStringLiteral(".BIX")))
            continue;
        ASSERT_TRUE(writePack(base + QStringLiteral(".BIX"), base + QStringLiteral(".BPK"),
                              {{QStringLiteral("THUMB.BMP"), picture(2)}}));
    }
    QFile::remove(folders.root() + QStringLiteral("addin/PREVIEW.BIX")); // add-in pack only when asked for
    // The removal above also took the index of the pack under test when that pack is the add-in
    // one, so it is written again.
    if (QString::fromLatin1(c.folder) == QStringLiteral("addin/")) {
        ASSERT_TRUE(writePack(folder + pack + QStringLiteral(".BIX"), folder + pack + QStringLiteral(".BPK"),
                              {{QStringLiteral("THUMB.BMP"), picture(4)}}));
    }
    EXPECT_EQ(loadWidth(QStringLiteral("thumb.bmp"), QString::fromLatin1(c.category)), 4) << c.name;
}

// The cases show that READY and READY_CARD lead to the same pack, so more text may follow the
// family's prefix, but the prefix itself is matched by case: "ready" is taken as the name of a
// pack in the skin folder. FRAMETHM and BUTTONS are looked up in packs that carry the category's
// own name, not in a PREVIEW pack.
INSTANTIATE_TEST_SUITE_P(
    Categories, LoadSkinBitmapFamily,
    ::testing::Values(FamilyCase{"clipArt", "CTGY_003", "libs/", "PREVIEW"},
                      FamilyCase{"templates", "READY", "ready/", "PREVIEW"},
                      FamilyCase{"templatesLonger", "READY_CARD", "ready/", "PREVIEW"},
                      FamilyCase{"lowerCaseIsAPackName", "ready", "prog/SKIN/", "ready"},
                      FamilyCase{"layouts", "LAYOUT2", "layout/", "PREVIEW"},
                      FamilyCase{"addInTemplates", "INREADY", "addin/", "PREVIEW"},
                      FamilyCase{"frames", "FRAMETHM", "frame/", "FRAMETHM"},
                      FamilyCase{"otherSkinPack", "BUTTONS", "prog/SKIN/", "BUTTONS"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CurSkinCase {
    const char* name;
    // Null and the empty string are different set-ups, a missing file and a CurSkin entry with no
    // value, though both lead to the picture lying directly in the skins folder.
    const char* value;  // null: no skin.ini
    int expectedWidth;  // 0: none
};

class LoadSkinBitmapCurSkin : public ::testing::TestWithParam<CurSkinCase> {};

// Every copy of ReadyU.bmp has its own width, so a failure tells which folder was reached. For
// example, a ".." that was followed would give 11, the copy in the user folder, and "CLASSIC/sub"
// would give 13.
TEST_P(LoadSkinBitmapCurSkin, ReadyPictureComesFromTheCurrentSkin)
{
    const CurSkinCase& c = GetParam();
    FolderGuard folders;
    const QString skins = g_strUserDir + QStringLiteral("Skin/");
    ASSERT_TRUE(writeFile(skins + QStringLiteral("CLASSIC/ReadyU.bmp"), picture(6)));
    ASSERT_TRUE(writeFile(skins + QStringLiteral("ReadyU.bmp"), picture(8)));
    // Pictures a path leaving the skins folder would reach.
    ASSERT_TRUE(writeFile(g_strUserDir + QStringLiteral("ReadyU.bmp"), picture(11)));
    ASSERT_TRUE(writeFile(folders.root() + QStringLiteral("ReadyU.bmp"), picture(12)));
    ASSERT_TRUE(writeFile(skins + QStringLiteral("CLASSIC/sub/ReadyU.bmp"), picture(13)));
    // The program's skin folder has one too: never used for this picture.
    ASSERT_TRUE(writeFile(g_strProgDir + QStringLiteral("SKIN/ReadyU.bmp"), picture(14)));
    if (c.value) {
        ASSERT_TRUE(writeFile(g_strUserDir + QStringLiteral("Skin.ini"),
                              QByteArray("[Default]\r\nCurSkin=") + c.value + "\r\n"));
    }
    EXPECT_EQ(loadWidth(QStringLiteral("ReadyU.bmp"), QString()), c.expectedWidth) << c.name;
}

// A skin that is named but not usable gives no picture at all; it does not fall back to the 8-wide
// one in the skins folder. That is why "MODERN" expects 0 while an empty value expects 8, and why
// "." expects 0 although that path would lead to the very same 8-wide file.
INSTANTIATE_TEST_SUITE_P(
    Values, LoadSkinBitmapCurSkin,
    ::testing::Values(CurSkinCase{"named", "CLASSIC", 6}, CurSkinCase{"otherCase", "classic", 6},
                      CurSkinCase{"empty", "", 8}, CurSkinCase{"noIni", nullptr, 8},
                      CurSkinCase{"missingSkin", "MODERN", 0}, CurSkinCase{"parent", "..", 0},
                      CurSkinCase{"parentTwice", "../..", 0}, CurSkinCase{"nested", "CLASSIC/sub", 0},
                      CurSkinCase{"backslash", "CLASSIC\\sub", 0}, CurSkinCase{"absolute", "/tmp", 0},
                      CurSkinCase{"drive", "C:", 0}, CurSkinCase{"dot", ".", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadSkinBitmap, CurrentSkinFolderIsOneComponent)
{
    FolderGuard folders;
    // The folder is made as "Classic" while the ini file says "CLASSIC". The result must carry the
    // spelling found on disk, with a closing slash so that a file name can be appended directly.
    ASSERT_TRUE(QDir().mkpath(g_strUserDir + QStringLiteral("skin/Classic")));
    ASSERT_TRUE(writeFile(g_strUserDir + QStringLiteral("skin.ini"), "[DEFAULT]\r\ncurskin=CLASSIC\r\n"));
    EXPECT_EQ(QString(CurrentSkinFolder()), g_strUserDir + QStringLiteral("skin/Classic/"));
    // "../skin" would lead back to the skins folder, which exists, so the empty result comes from
    // the form of the name and not from a missing folder.
    ASSERT_TRUE(writeFile(g_strUserDir + QStringLiteral("skin.ini"), "[DEFAULT]\r\ncurskin=../skin\r\n"));
    EXPECT_TRUE(CurrentSkinFolder().isEmpty());
}

TEST(LoadDIBFromFileSafe, ReadsOrGivesNone)
{
    FolderGuard folders;
    const QString path = folders.root() + QStringLiteral("a.bmp");
    ASSERT_TRUE(writeFile(path, picture(3)));
    EXPECT_EQ(widthOf(LoadDIBFromFileSafe(CString(path))), 3);
    EXPECT_EQ(LoadDIBFromFileSafe(CString(folders.root() + QStringLiteral("none.bmp"))), nullptr);
    EXPECT_EQ(LoadDIBFromFileSafe(CString()), nullptr);
    EXPECT_EQ(LoadDIBFromFileSafe(CString(folders.root())), nullptr) << "a folder";
}

TEST(LoadClipBitmap, LibraryThenAddInLibrary)
{
    FolderGuard folders;
    ASSERT_TRUE(writePack(g_strAddInLibsDir + QStringLiteral("BMPIDX.DAT"), g_strAddInLibsDir + QStringLiteral("PACKBMP.DAT"),
                          {{QStringLiteral("TREE.BMP"), picture(5)}, {QStringLiteral("BOTH.BMP"), picture(6)}}));
    // The main library has no pack at this point, so a missing index has to lead on to the add-in
    // library, just as the empty one does below.
    EXPECT_EQ(widthOf(LoadDIBFromPackSafe(CString(u"tree.bmp"))), 5) << "only in the add-in library";
    // An empty index in the library moves on to the add-in library.
    ASSERT_TRUE(writeFile(g_strLibsDir + QStringLiteral("BMPIDX.DAT"), QByteArray()));
    ASSERT_TRUE(writeFile(g_strLibsDir + QStringLiteral("PACKBMP.DAT"), picture(1)));
    EXPECT_EQ(widthOf(LoadClipBitmap(QStringLiteral("TREE.BMP"))), 5);
    ASSERT_TRUE(writePack(g_strLibsDir + QStringLiteral("bmpidx.dat"), g_strLibsDir + QStringLiteral("packbmp.dat"),
                          {{QStringLiteral("BOTH.BMP"), picture(2)}}));
    // On a file system that tells case apart, both spellings now lie side by side. Removing the
    // upper-case pair leaves the lower-case pack as the only one in the library, so the lookup
    // cannot stop at the empty index.
    QFile::remove(g_strLibsDir + QStringLiteral("BMPIDX.DAT"));
    QFile::remove(g_strLibsDir + QStringLiteral("PACKBMP.DAT"));
    // Both libraries list BOTH.BMP, 2 wide in the main one and 6 wide in the add-in one, so the
    // width shows which was asked first.
    EXPECT_EQ(widthOf(LoadClipBitmap(QStringLiteral("BOTH.BMP"))), 2) << "the library first";
    EXPECT_EQ(LoadClipBitmap(QStringLiteral("NONE.BMP")), nullptr);
    EXPECT_EQ(LoadClipBitmap(QString()), nullptr);
}

// ---- the pack reader on damaged packs ------------------------------------------------------------------

struct PackCase {
    const char* name;
    // Raw bytes of the index file, so a case can hold a record cut short or one whose offset and
    // size do not fit the data.
    QByteArray index;
    QByteArray data;
    const char* lookFor;
    int expectedWidth; // 0: none
};

class LoadPackedBitmapCases : public ::testing::TestWithParam<PackCase> {};

// Writes the two byte strings as a pack and looks up one name. Refusal shows as width 0, so a
// damaged record has to end in a null handle and not in a picture of some other size.
TEST_P(LoadPackedBitmapCases, ChecksEveryRecord)
{
    const PackCase& c = GetParam();
    FolderGuard folders;
    const QString base = folders.root() + QStringLiteral("P");
    ASSERT_TRUE(writeFile(base + QStringLiteral(".BIX"), c.index));
    ASSERT_TRUE(writeFile(base + QStringLiteral(".BPK"), c.data));
    EXPECT_EQ(widthOf(LoadPackedBitmap(base, QString::fromLatin1(c.lookFor))), c.expectedWidth) << c.name;
}

namespace {

// kA is 3 wide and kB is 5 wide. In the data kA + kB the first starts at offset 0 and the second
// at kA.size(), which are the offsets that twoRecords writes.
const QByteArray kA = picture(3);
const QByteArray kB = picture(5);

QByteArray twoRecords()
{
    return packRecord(QStringLiteral("A.BMP"), 0, quint32(kA.size())) +
           packRecord(QStringLiteral("B.BMP"), quint32(kA.size()), quint32(kB.size()));
}

QByteArray notBmp()
{
    QByteArray b = kA;
    // Breaks the "BM" signature at the start of the file. Writing through operator[] detaches the
    // copy, so the shared kA keeps its bytes.
    b[0] = 'X';
    return b;
}

QByteArray badHeader()
{
    QByteArray b = kA;
    // The width is the 32-bit field at offset 18, 4 bytes into the info header.
    qToLittleEndian<quint32>(0, b.data() + 18); // width 0
    return b;
}

} // namespace

// The range cases sit on the edges. "pastTheData" asks for one byte more than there is, and
// "itemCut" lists one byte less than the picture needs. In "offsetWraps", 0xFFFFFFF0 + 0x20 is
// 0x10 in 32 bits, which would look like an end inside the data, so the sum must not be taken in
// 32 bits. Size 13 is one short of the 14-byte file header. In "firstEqualNameWins" the first
// record points at kB and the second at kA, so 5 means the first was taken.
INSTANTIATE_TEST_SUITE_P(
    Packs, LoadPackedBitmapCases,
    ::testing::Values(
        PackCase{"second", twoRecords(), kA + kB, "b.bmp", 5},
        PackCase{"notListed", twoRecords(), kA + kB, "C.BMP", 0},
        PackCase{"indexWithTail", twoRecords().left(100), kA + kB, "A.BMP", 3},
        PackCase{"tailRecordIgnored", twoRecords().left(100), kA + kB, "B.BMP", 0},
        PackCase{"firstEqualNameWins",
                 packRecord(QStringLiteral("A.BMP"), quint32(kA.size()), quint32(kB.size())) +
                     packRecord(QStringLiteral("a.bmp"), 0, quint32(kA.size())),
                 kA + kB, "A.BMP", 5},
        PackCase{"fullLengthName", packRecord(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"), 0, quint32(kA.size())),
                 kA, "abcdefghijklmnopqrstuvwxyz012345", 3},
        PackCase{"pastTheData", packRecord(QStringLiteral("A.BMP"), 0, quint32(kA.size() + 1)), kA, "A.BMP", 0},
        PackCase{"offsetPastTheData", packRecord(QStringLiteral("A.BMP"), quint32(kA.size()), 14), kA, "A.BMP", 0},
        PackCase{"offsetWraps", packRecord(QStringLiteral("A.BMP"), 0xFFFFFFF0u, 0x20), kA, "A.BMP", 0},
        PackCase{"sizeHuge", packRecord(QStringLiteral("A.BMP"), 0, 0xFFFFFFFFu), kA, "A.BMP", 0},
        PackCase{"sizeBelowFileHeader", packRecord(QStringLiteral("A.BMP"), 0, 13), kA, "A.BMP", 0},
        PackCase{"sizeZero", packRecord(QStringLiteral("A.BMP"), 0, 0), kA, "A.BMP", 0},
        PackCase{"itemNotBmp", packRecord(QStringLiteral("A.BMP"), 0, quint32(kA.size())), notBmp(), "A.BMP", 0},
        PackCase{"itemBadHeader", packRecord(QStringLiteral("A.BMP"), 0, quint32(kA.size())), badHeader(), "A.BMP", 0},
        PackCase{"itemCut", packRecord(QStringLiteral("A.BMP"), 0, quint32(kA.size() - 1)), kA, "A.BMP", 0},
        PackCase{"emptyIndex", QByteArray(), kA, "A.BMP", 0},
        PackCase{"emptyData", twoRecords(), QByteArray(), "A.BMP", 0},
        PackCase{"emptyName", twoRecords(), kA + kB, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadPackedBitmap, MissingFilesAndLongNames)
{
    FolderGuard folders;
    const QString base = folders.root() + QStringLiteral("Q");
    EXPECT_EQ(LoadPackedBitmap(base, QStringLiteral("A.BMP")), nullptr);
    // The files arrive one at a time: neither, then the index alone, then both. Only the last
    // state may give a picture.
    ASSERT_TRUE(writeFile(base + QStringLiteral(".bix"), packRecord(QStringLiteral("A.BMP"), 0, quint32(kA.size()))));
    EXPECT_EQ(LoadPackedBitmap(base, QStringLiteral("A.BMP")), nullptr) << "no data file";
    ASSERT_TRUE(writeFile(base + QStringLiteral(".bpk"), kA));
    EXPECT_EQ(widthOf(LoadPackedBitmap(base, QStringLiteral("A.BMP"))), 3) << "files in lower case";
    // At 128 characters the name is four times as long as the 32-character one in the case table,
    // and the lookup must answer null.
    EXPECT_EQ(LoadPackedBitmap(base, QString(128, u'A')), nullptr);
}

// ---- the default skin's own pictures -----------------------------------------------------------------------

struct ShippedCase {
    const char* name;
    int width;
    int height;
    int bitCount;
};

class LoadSkinBitmapShipped : public ::testing::TestWithParam<ShippedCase> {};

TEST_P(LoadSkinBitmapShipped, ReadableWithItsSizeAndDepth)
{
    const ShippedCase& c = GetParam();
    // This test reads the source tree's own data folder, so the program folder is switched for the
    // one call. It is put back before the first ASSERT, because a failing ASSERT returns from the
    // test at once and would leave later tests with the wrong folder.
    const CString saved = g_strProgDir;
    g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
    DibPtr dib(LoadSkinBitmap(CString(QString::fromLatin1(c.name)), CString()));
    g_strProgDir = saved;
    ASSERT_TRUE(dib) << c.name;
    EXPECT_EQ(DIBWidth(dib.get()), c.width);
    EXPECT_EQ(DIBHeight(dib.get()), c.height);
    // Depth is compared as well as size, so a loader that turned the 8-bit pictures into 24-bit
    // ones would fail here.
    EXPECT_EQ(dib->BitCount(), c.bitCount);
}

INSTANTIATE_TEST_SUITE_P(
    DefaultSkin, LoadSkinBitmapShipped,
    ::testing::Values(ShippedCase{"BtU-B.bmp", 7, 24, 24}, ShippedCase{"BtD-B.bmp", 7, 24, 24},
                      ShippedCase{"BtF-B.bmp", 7, 24, 24}, ShippedCase{"BtU-E.bmp", 7, 24, 24},
                      ShippedCase{"BtD-E.bmp", 7, 24, 24}, ShippedCase{"BtF-E.bmp", 7, 24, 24},
                      ShippedCase{"BtU-S-256.bmp", 8, 24, 8}, ShippedCase{"BtD-S-256.bmp", 8, 24, 8},
                      ShippedCase{"BtF-S-256.bmp", 8, 24, 8}, ShippedCase{"PATTERN.BMP", 64, 64, 24},
                      ShippedCase{"Lock.bmp", 48, 48, 24}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "BtU-S-256.bmp" becomes
        // "BtU_S_256_bmp". Two file names that differ only in punctuation would end up the same.
        std::string n = info.param.name;
        // The cast in this loop matters because isalnum is undefined for negative values, which a
        // plain char can hold.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(KitLoadFile, ReadsThePinWithItsAlphaAndRefusesDamage)
{
    KitBitmap pin;
    ASSERT_EQ(KitLoadFile(&pin, velmet::test::sourceDir() + QStringLiteral("/data/skin/png/pin.png")), 1);
    EXPECT_EQ(pin.Width(), 20);
    EXPECT_EQ(qAlpha(pin.image.pixel(0, 0)), 0) << "a clear corner";
    EXPECT_EQ(qAlpha(pin.image.pixel(12, 7)), 255) << "the opaque head";

    FolderGuard folders;
    QByteArray bad = picture(4);
    // Even at 4 pixels wide, 0x7FFFFFFF rows make 8589934588 pixels, more than 32 bits can count,
    // so the size must be refused before memory is taken for it. The same KitBitmap that holds the
    // pin is passed in, to show what a failed load does to a record already in use.
    qToLittleEndian<quint32>(0x7FFFFFFF, bad.data() + 22); // height
    const QString path = folders.root() + QStringLiteral("bad.bmp");
    ASSERT_TRUE(writeFile(path, bad));
    EXPECT_LT(KitLoadFile(&pin, path), 0);
    EXPECT_FALSE(pin.IsAllocated()) << "the record's old picture is freed, nothing new taken";
    // The eight signature bytes are right and what follows is no PNG data, so the file passes for
    // a PNG and has to fail in decoding. The length 17 is the 16 characters plus the closing zero.
    ASSERT_TRUE(writeFile(path, QByteArray("\x89PNG\r\n\x1a\n garbage", 17)));
    EXPECT_LT(KitLoadFile(&pin, path), 0);
    EXPECT_LT(KitLoadFile(&pin, folders.root() + QStringLiteral("none.png")), 0);
}

// The skin's PNG pictures are read by Qt's own PNG decoder named outright (no image plugin is
// loaded to be asked): every one of the program's gives the pixels Qt's reader finds for it
// by itself, alpha included.
TEST(KitLoadFile, TheSkinsPngPicturesGiveThePixelsOfQtsOwnReading)
{
    QDirIterator it(velmet::test::sourceDir() + QStringLiteral("/data/skin"), {QStringLiteral("*.png"), QStringLiteral("*.PNG")},
                    QDir::Files, QDirIterator::Subdirectories);
    int pictures = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        QImageReader reference(path);
        // QImage's comparison also takes the pixel format into account, so the reference is
        // brought to ARGB32 first. A failed read stays null through the conversion and is caught
        // by the next line.
        const QImage expected = reference.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull());
        KitBitmap bitmap;
        ASSERT_EQ(KitLoadFile(&bitmap, path), 1);
        EXPECT_EQ(bitmap.image, expected);
        ++pictures;
    }
    // Without this count the test would pass with nothing compared if the folder were missing or
    // empty.
    EXPECT_GT(pictures, 20) << "the skin folders hold the start screen's pictures";
}

// A face laid over a cut of the background: each pixel is the face's colour blended over the
// background's by the face's alpha, rounded, opaque; wholly clear and wholly opaque pixels
// included, and pixels beyond the background laid over black.
TEST(KitComposeOver, BlendsEachPixelByItsAlpha)
{
    KitBitmap background;
    background.image = QImage(4, 1, QImage::Format_ARGB32);
    background.image.fill(qRgb(10, 200, 90));
    KitBitmap face;
    // The ends of the range, the values next to them and the middle: rounding faults show most
    // easily at 1 and 254, while 0 and 255 must give back the background and the face unchanged.
    const int alphas[] = {0, 1, 128, 254, 255};
    face.image = QImage(5, 1, QImage::Format_ARGB32);
    for (int x = 0; x < 5; ++x)
        face.image.setPixel(x, 0, qRgba(250, 3, 140, alphas[x]));
    KitBitmap out;
    ASSERT_EQ(KitComposeOver(background, CRect(0, 0, 5, 1), face, &out), 1);
    for (int x = 0; x < 5; ++x) {
        SCOPED_TRACE(x);
        const QRgb under = x < 4 ? qRgb(10, 200, 90) : qRgb(0, 0, 0);
        const int a = alphas[x];
        // Adding 127 before the division rounds to the nearest whole value. For red at alpha 128:
        // 250 * 128 + 10 * 127 + 127 = 33397, and divided by 255 that is 130. The channels are not
        // premultiplied, so the face's colour is weighted here and nowhere else.
        auto mix = [a](int f, int b) { return (f * a + b * (255 - a) + 127) / 255; };
        // qRgb sets alpha to 255, so this comparison also requires each result pixel to be opaque.
        EXPECT_EQ(out.image.pixel(x, 0), qRgb(mix(250, qRed(under)), mix(3, qGreen(under)), mix(140, qBlue(under))));
    }
}
