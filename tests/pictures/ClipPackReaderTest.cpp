// The metafile pack reader and the item extractor on sound and damaged packs: records checked
// against the data file, the tag checked against the name, the first equal name winning, the
// index read in whole records; the tag written from the pack kind; bitmap items by NAME.BMP.
#include "ClipPackFixtures.h"

#include "settings/ProgramFolders.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "pictures/ClipPackReader.h"
#include "resources/StringResources.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <memory>
#include <vector>

using namespace packtest;
using skintest::FolderGuard;
using skintest::packRecord;
using skintest::writeFile;

namespace {

// The tags come from ClipPackIndex rather than being spelled out here, so the items that tagged()
// builds carry the same values as the index code defines.
constexpr quint32 kWmf = ClipPackIndex::kTagWmf;
constexpr quint32 kEmf = ClipPackIndex::kTagEmf;

// One index record before packing. The size counts the 4-byte tag as well as the metafile bits, so
// a whole item from wmfBits() is entered with 28, not 24.
struct Rec {
    const char* name;
    quint32 offset;
    quint32 size;
};

// One row of the Find table: the two files to write, the name to ask for and the answer. The
// expected value is the size of the bits without the tag, and 0 stands for no usable item.
struct FindCase {
    const char* label;
    std::vector<Rec> records;
    int indexBytes;      // the index file cut to this length; -1 keeps it whole
    QByteArray data;
    const char* query;
    UINT expected;
};

// Packs the records in order, so a duplicate name keeps its place, then cuts the result to imitate
// a damaged index. Two records cut to 100 bytes leave the first whole and only a piece of the
// second.
QByteArray indexOf(const std::vector<Rec>& records, int indexBytes)
{
    QByteArray index;
    for (const Rec& r : records)
        index += packRecord(QString::fromUtf8(r.name), r.offset, r.size);
    if (indexBytes >= 0)
        index.truncate(indexBytes);
    return index;
}

// ExtractClipItem hands its caller an array to free. The default deleter of unique_ptr<BYTE> would
// use plain delete, which is undefined for memory from new[], hence this one.
struct BufferDeleter {
    void operator()(BYTE* p) const { delete[] p; }
};
using Buffer = std::unique_ptr<BYTE, BufferDeleter>;

// A null buffer gives an empty array, so a refused item compares equal to an expected value of {}.
// The size is not looked at in that case, which is why callers check it separately.
QByteArray bytesOf(const Buffer& buffer, DWORD size)
{
    return buffer ? QByteArray(reinterpret_cast<const char*>(buffer.get()), qsizetype(size)) : QByteArray();
}

} // namespace

// Each row writes its own data and index file, opens a reader on them and checks Find, then
// ReadBits, against the expected size. Damage to a record must give 0 from Find while the reader
// itself still opens.
TEST(ClipPackReader, FindChecksRecordsTagsAndNames)
{
    const QByteArray wmf = tagged(kWmf, wmfBits());            // 28 bytes
    const QByteArray emf = tagged(kEmf, emfBits());            // 112 bytes
    const QByteArray both = wmf + emf;
    // Find reports the bits without their 4-byte tag: 28 - 4 = 24 for the Windows metafile and 112
    // - 4 = 108 for the enhanced one.
    const UINT wmfBitsSize = UINT(wmf.size() - 4);
    const UINT emfBitsSize = UINT(emf.size() - 4);
    const quint32 w = quint32(wmf.size());
    const quint32 e = quint32(emf.size());
    // In the wrapping row, 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which would pass a plain check
    // against 28 bytes of data. In the row of equal names, the first record points at the enhanced
    // item and fails its tag check; the result is 0 although the second record is good, so the
    // search must not go on to later duplicates.
    const FindCase cases[] = {
        {"a Windows metafile", {{"rose.wmf", 0, w}}, -1, wmf, "rose.wmf", wmfBitsSize},
        {"names ignore case", {{"Rose.WMF", 0, w}}, -1, wmf, "ROSE.wmf", wmfBitsSize},
        {"an enhanced metafile", {{"x.wmf", 0, w}, {"petal.emf", w, e}}, -1, both, "PETAL.EMF", emfBitsSize},
        {"a name not there", {{"rose.wmf", 0, w}}, -1, wmf, "tulip.wmf", 0},
        {"a .wmf name on an enhanced item", {{"Star.wmf", 0, e}}, -1, emf, "Star.wmf", 0},
        {"a .emf name on a Windows item", {{"Star.emf", 0, w}}, -1, wmf, "Star.emf", 0},
        {"another extension", {{"rose.bmp", 0, w}}, -1, wmf, "rose.bmp", 0},
        {"a record past the data's end", {{"rose.wmf", 0, w + 1}}, -1, wmf, "rose.wmf", 0},
        {"an offset past the data's end", {{"rose.wmf", 8, w}}, -1, wmf, "rose.wmf", 0},
        {"offset and size wrapping 32 bits", {{"rose.wmf", 0xFFFFFFF0u, 0x20}}, -1, wmf, "rose.wmf", 0},
        {"a size below the tag", {{"rose.wmf", 0, 3}}, -1, wmf, "rose.wmf", 0},
        {"the tag alone", {{"rose.wmf", 0, 4}}, -1, wmf, "rose.wmf", 0},
        {"the first equal name wins", {{"rose.wmf", w, e}, {"ROSE.WMF", 0, w}}, -1, both, "rose.wmf", 0},
        {"an index of 100 bytes holds one record", {{"a.wmf", 0, w}, {"b.wmf", 0, w}}, 100, wmf, "a.wmf", wmfBitsSize},
        {"the bytes past the last record are ignored", {{"a.wmf", 0, w}, {"b.wmf", 0, w}}, 100, wmf, "b.wmf", 0},
        {"an index shorter than a record", {{"a.wmf", 0, w}}, 71, wmf, "a.wmf", 0},
        {"a name filling all 32 units", {{"abcdefghijklmnopqrstuvwxyz01.wmf", 0, w}}, -1, wmf,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ01.WMF", wmfBitsSize},
        {"an empty name", {{"", 0, w}}, -1, wmf, "", 0},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.label);
        FolderGuard folders;
        const QString index = folders.root() + QStringLiteral("VMMIDX.DAT");
        const QString data = folders.root() + QStringLiteral("PACKVMM.DAT");
        ASSERT_TRUE(writeFile(index, indexOf(c.records, c.indexBytes)));
        ASSERT_TRUE(writeFile(data, c.data));
        // The data path comes first here, while writePack and the order of writing above put the
        // index first. Both are strings, so a swap would still compile.
        ClipPackReader reader(data, index);
        ASSERT_TRUE(reader.IsOpen());
        const UINT found = reader.Find(QString::fromUtf8(c.query));
        EXPECT_EQ(found, c.expected);
        // ReadBits takes no length, so the buffer has to be sized from Find's answer. The extra
        // byte keeps it non-empty when nothing was found.
        QByteArray bits(int(found) + 1, '\0');
        // ReadBits takes no name either: it delivers the item the preceding Find settled on, and
        // must fail when that Find returned 0.
        EXPECT_EQ(reader.ReadBits(bits.data()), found != 0);
        // The expected bytes are picked by size alone, which works because 24 and 108 differ. A
        // new row with an item of another size needs its own comparison.
        if (found)
            EXPECT_EQ(bits.left(int(found)), found == wmfBitsSize ? wmfBits() : emfBits());
    }
}

// Three items lie back to back in one data file: a sound Windows metafile, a sound enhanced one
// and an enhanced one with a spoilt header. The sound ones must come back byte for byte through
// the Windows calls.
TEST(ClipPackReader, MakesMetafilesFromTheBitsAndRefusesMalformedOnes)
{
    FolderGuard folders;
    const QByteArray wmf = wmfBits(5);
    const QByteArray emf = emfBits();
    QByteArray broken = emfBits();
    // Byte 40 follows the record type and size (8 bytes) and the bounds and frame (32 bytes), so
    // it is the first byte of the signature. Length and tag stay right, which leaves the bits
    // themselves as the only reason to refuse the item.
    broken[40] = 'X'; // no signature
    const QByteArray items = tagged(kWmf, wmf) + tagged(kEmf, emf) + tagged(kEmf, broken);
    // The sizes include the tags: wmfBits(5) is 18 + 16 + 6 = 40 bytes, so a is 44, and b and c
    // are 112 each. The items therefore start at 0, 44 and 156.
    const quint32 a = quint32(wmf.size() + 4), b = quint32(emf.size() + 4), c = quint32(broken.size() + 4);
    const QString index = folders.root() + QStringLiteral("idx");
    const QString data = folders.root() + QStringLiteral("dat");
    ASSERT_TRUE(writeFile(index, packRecord(QStringLiteral("a.wmf"), 0, a) + packRecord(QStringLiteral("b.emf"), a, b)
                                     + packRecord(QStringLiteral("c.emf"), a + b, c)));
    ASSERT_TRUE(writeFile(data, items));

    ClipPackReader reader(data, index);
    HMETAFILE hmf = reader.LoadWmf(QStringLiteral("A.WMF"));
    ASSERT_NE(hmf, nullptr);
    // Called with no buffer, GetMetaFileBitsEx returns only the number of bytes needed; the second
    // call copies them.
    QByteArray got(int(GetMetaFileBitsEx(hmf, 0, nullptr)), '\0');
    GetMetaFileBitsEx(hmf, UINT(got.size()), got.data());
    EXPECT_EQ(got, wmf);
    // The handles from LoadWmf and LoadEmf belong to the caller, so the test deletes both.
    DeleteMetaFile(hmf);

    HENHMETAFILE hemf = reader.LoadEmf(QStringLiteral("b.emf"));
    ASSERT_NE(hemf, nullptr);
    EXPECT_EQ(EnhMetaFileBits(hemf), emf);
    DeleteEnhMetaFile(hemf);

    EXPECT_EQ(reader.LoadEmf(QStringLiteral("c.emf")), nullptr) << "not an enhanced metafile";
    EXPECT_EQ(reader.LoadEmf(QStringLiteral("a.wmf")), nullptr) << "the tag does not suit";
    EXPECT_EQ(reader.LoadWmf(QStringLiteral("missing.wmf")), nullptr);

    // After Close, a name that loaded a moment ago must no longer be found, so nothing may be
    // answered from the index read earlier.
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.Find(QStringLiteral("a.wmf")), 0u);
    EXPECT_EQ(reader.LoadWmf(QStringLiteral("a.wmf")), nullptr);
}

// The record and the item written here are sound, 4 + 24 = 28 bytes from offset 0, so a failure
// can only come from the path that is missing. Calls on the closed reader must fail quietly.
TEST(ClipPackReader, StaysClosedWhenEitherFileIsMissing)
{
    FolderGuard folders;
    const QString index = folders.root() + QStringLiteral("VMMIDX.DAT");
    const QString data = folders.root() + QStringLiteral("PACKVMM.DAT");
    ASSERT_TRUE(writeFile(index, packRecord(QStringLiteral("a.wmf"), 0, 28)));
    ASSERT_TRUE(writeFile(data, tagged(kWmf, wmfBits())));
    const struct {
        const char* label;
        QString data, index;
    } cases[] = {
        {"no data file", folders.root() + QStringLiteral("none"), index},
        {"no index file", data, folders.root() + QStringLiteral("none")},
        {"no names", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ClipPackReader reader(c.data, c.index);
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(reader.Find(QStringLiteral("a.wmf")), 0u);
        // Large enough for the 24 bytes of bits, so the buffer would hold the item even if
        // ReadBits wrongly delivered it.
        BYTE buffer[32];
        EXPECT_FALSE(reader.ReadBits(buffer));
        EXPECT_EQ(reader.LoadWmf(QStringLiteral("a.wmf")), nullptr);
    }
}

// Kinds 0 and 1 read the bitmap packs, 2 and 3 the VMM packs, 4 and 5 the PEM packs; the even kind
// uses the library folder and the odd one the add-in folder. Metafile items come back with their
// tag in front, unlike the bits from ClipPackReader.
TEST(ExtractClipItem, CopiesItemsOfEveryPackKind)
{
    FolderGuard folders;
    const QByteArray tree = skintest::solidBmp(3, 2, 1, 2, 3);
    const QByteArray leaf = skintest::solidBmp(5, 1, 4, 5, 6);
    ASSERT_TRUE(skintest::writePack(g_strLibsDir + QStringLiteral("BMPIDX.DAT"), g_strLibsDir + QStringLiteral("PACKBMP.DAT"),
                                    {{QStringLiteral("TREE.BMP"), tree}}));
    ASSERT_TRUE(skintest::writePack(g_strAddInLibsDir + QStringLiteral("bmpidx.dat"),
                                    g_strAddInLibsDir + QStringLiteral("packbmp.dat"), {{QStringLiteral("leaf.bmp"), leaf}}));
    // The library item has 2 parameter words and the add-in item below has 7, 38 and 48 bytes with
    // their tags, so bytes taken from the wrong VMM pack would show.
    const QByteArray wmf = wmfBits(2);
    const QByteArray emf = emfBits();
    ASSERT_TRUE(skintest::writePack(g_strLibsDir + QStringLiteral("VMMIDX.DAT"), g_strLibsDir + QStringLiteral("PACKVMM.DAT"),
                                    {{QStringLiteral("rose.wmf"), tagged(kWmf, wmf)}}));
    ASSERT_TRUE(skintest::writePack(g_strAddInLibsDir + QStringLiteral("VMMIDX.DAT"),
                                    g_strAddInLibsDir + QStringLiteral("PACKVMM.DAT"), {{QStringLiteral("lily.wmf"), tagged(kWmf, wmfBits(7))}}));
    ASSERT_TRUE(skintest::writePack(g_strLibsDir + QStringLiteral("PEMIDX.DAT"), g_strLibsDir + QStringLiteral("PACKPEM.DAT"),
                                    {{QStringLiteral("petal.emf"), tagged(kEmf, emf)}}));
    ASSERT_TRUE(skintest::writePack(g_strAddInLibsDir + QStringLiteral("PEMIDX.DAT"),
                                    g_strAddInLibsDir + QStringLiteral("PACKPEM.DAT"), {{QStringLiteral("stem.emf"), tagged(kEmf, emf)}}));

    const struct {
        const char* name;
        int kind;
        QByteArray expected; // empty: none
    } cases[] = {
        {"TREE.JPG", 0, tree},            // looked up as TREE.BMP
        {"tree.png", 0, tree},
        {"tree", 0, tree},                // no extension: TREE.BMP
        {"tree.jpg", 1, {}},              // only in the library
        {"leaf.gif", 1, leaf},
        {"leaf.gif", 0, {}},
        {"rose.wmf", 2, tagged(kWmf, wmf)},
        {"ROSE.WMF", 3, {}},
        {"lily.wmf", 3, tagged(kWmf, wmfBits(7))},
        {"petal.emf", 4, tagged(kEmf, emf)},
        {"stem.emf", 5, tagged(kEmf, emf)},
        {"rose.wmf", 4, {}},              // not in the enhanced pack
        {"", 2, {}},
        {"rose.wmf", 8, {}},
        {"rose.wmf", -1, {}},
    };
    CDrawImage image;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
        // The odd starting value shows that a refused item sets the size to 0 rather than leaving
        // it untouched.
        DWORD size = 77;
        Buffer buffer(image.ExtractClipItem(CString(QString::fromUtf8(c.name)), &size, c.kind));
        EXPECT_EQ(bytesOf(buffer, size), c.expected);
        EXPECT_EQ(size, DWORD(c.expected.size()));
    }
}

// Asking for a.jpg looks up A.BMP. With 10 bytes of data, offset 0 and size 11 runs one byte over,
// and offset 11 starts beyond the end. The last row's record does fit, but an item of 0 bytes
// still counts as none.
TEST(ExtractClipItem, RefusesBitmapRecordsThatDoNotFitAndEmptyPacks)
{
    const struct {
        const char* label;
        QByteArray index;
        QByteArray data;
    } cases[] = {
        {"a record past the data's end", packRecord(QStringLiteral("A.BMP"), 0, 11), QByteArray(10, 'B')},
        {"an offset past the data's end", packRecord(QStringLiteral("A.BMP"), 11, 1), QByteArray(10, 'B')},
        {"an empty index", QByteArray(), QByteArray(10, 'B')},
        {"an empty data file", packRecord(QStringLiteral("A.BMP"), 0, 0), QByteArray()},
        {"an item of no bytes", packRecord(QStringLiteral("A.BMP"), 0, 0), QByteArray(10, 'B')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FolderGuard folders;
        ASSERT_TRUE(writeFile(g_strLibsDir + QStringLiteral("BMPIDX.DAT"), c.index));
        ASSERT_TRUE(writeFile(g_strLibsDir + QStringLiteral("PACKBMP.DAT"), c.data));
        CDrawImage image;
        DWORD size = 5;
        Buffer buffer(image.ExtractClipItem(CString(u"a.jpg"), &size, 0));
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(size, 0u);
    }
}

// An index one record over kMaxIndexBytes must be refused with a single message box and a null
// result, not read.
TEST(ExtractClipItem, AnIndexTooLargeToHoldShowsTheMemoryMessage)
{
    StringResources::Install();
    FolderGuard folders;
    QFile index(g_strLibsDir + QStringLiteral("BMPIDX.DAT"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    ASSERT_TRUE(index.resize(ClipPackIndex::kMaxIndexBytes + ClipPackIndex::kRecordSize)); // sparse
    index.close();
    // The data file is present and not empty, so the size of the index is the only obstacle.
    ASSERT_TRUE(writeFile(g_strLibsDir + QStringLiteral("PACKBMP.DAT"), QByteArray(16, 'B')));
    // The hook has to be in place before the call, since it records the box and answers it with
    // IDOK.
    AfxMessageBoxHook boxes(IDOK);
    CDrawImage image;
    DWORD size = 0;
    EXPECT_EQ(image.ExtractClipItem(CString(u"a.bmp"), &size, 0), nullptr);
    // This must be an ASSERT: the lines below index the first call, which does not exist if no box
    // was shown.
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, CString(u"記憶體不足，無法開啟圖檔！"));
    EXPECT_EQ(boxes.Calls()[0].caption, CString(u"記憶體不足"));
    // The mask keeps only the icon bits, so the choice of buttons is not tested.
    EXPECT_EQ(boxes.Calls()[0].nType & MB_ICONMASK, UINT(MB_ICONINFORMATION));
}

// Kind 7 does not return the item. It keeps the metafile in m_hEnhMetaFile, writes a PNG named
// after the item to the Temp folder and returns a short marker in the buffer.
TEST(ExtractClipItem, EnhancedItemsBecomePngPicturesInTheTempFolder)
{
    FolderGuard folders;
    ASSERT_TRUE(skintest::writePack(g_strAddInLibsDir + QStringLiteral("PEMIDX.DAT"),
                                    g_strAddInLibsDir + QStringLiteral("PACKPEM.DAT"),
                                    {{QStringLiteral("petal.emf"), tagged(kEmf, emfBits())}}));
    const QString png = g_strUserDir + QStringLiteral("Temp/petal.PNG");
    // The loading row must stay last. All rows share one folder, and the PNG it leaves behind
    // would break the check that refused rows write no file.
    const struct {
        const char* name;
        int kind;
        bool loads;
    } cases[] = {
        {"petal.emf", 6, false},     // the library has no such pack
        {"../petal.emf", 7, false},  // a file name is made from it: bare names only
        {"other.emf", 7, false},
        {"petal.emf", 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
        // A new image for each row, so a metafile handle held from one row cannot satisfy or spoil
        // the check in the next.
        CDrawImage image;
        DWORD size = 3;
        Buffer buffer(image.ExtractClipItem(CString(QString::fromUtf8(c.name)), &size, c.kind));
        EXPECT_EQ(image.m_hEnhMetaFile != nullptr, c.loads);
        EXPECT_EQ(QFileInfo::exists(png), c.loads);
        if (!c.loads) {
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(size, 0u);
            continue;
        }
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(size, 8u);
        // The length of 8 takes in the terminating zero of the literal: 7 letters and the zero,
        // matching the size above.
        EXPECT_EQ(bytesOf(buffer, size), QByteArray("EMF2PNG", 8));
        const QImage picture(png);
        ASSERT_FALSE(picture.isNull());
        // emfBits() holds only a header and an end record, so nothing is drawn and the pixel must
        // stay fully transparent instead of taking a background colour.
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << "an empty picture leaves the page clear";
    }
}
