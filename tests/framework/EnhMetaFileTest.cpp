/*
 * Checks enhanced metafile handles against a hand-built metafile of 108 bytes, the smallest form
 * used here: a header record and an end record. One test damages a single field at a time and
 * expects both the checker and the handle maker to refuse the bytes. The others follow handles
 * through set, read back, copy, save, load, replace and delete, and show that a copy keeps its own
 * bytes and that a refused replacement changes nothing. Handles are released by hand at the end of
 * each test.
 */
#include "framework/dc/EnhMetaFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace {

void putDword(std::vector<BYTE>& v, std::size_t at, DWORD x)
{
    // Low byte first, as the format stores numbers: 108 at offset 48 becomes 6C 00 00 00.
    for (int i = 0; i < 4; ++i)
        v[at + i] = BYTE(x >> (8 * i));
}

// A header record of 88 bytes and an EOF record of 20 bytes.
std::vector<BYTE> smallEmf()
{
    std::vector<BYTE> v(108, 0);
    putDword(v, 0, emf::EMR_HEADER);
    putDword(v, 4, 88);
    putDword(v, 40, emf::kSignature);
    putDword(v, 48, 108);
    putDword(v, 52, 2);
    putDword(v, 88, emf::EMR_EOF);
    putDword(v, 92, 20);
    return v;
}

} // namespace

TEST(EnhMetaFile, WellFormedAndDamagedForms)
{
    const std::vector<BYTE> good = smallEmf();
    EXPECT_TRUE(IsWellFormedEnhMetaFile(good.data(), good.size()));

    struct Case {
        const char* what;
        std::size_t at;
        DWORD value;
    };
    const Case cases[] = {
        {"not a header first", 0, 2},
        {"no signature", 40, 0x12345678},
        {"byte count past the data", 48, 112},
        {"header shorter than its minimum", 4, 84},
        {"record size not in steps of 4", 92, 18},
        {"record running past the end", 92, 24},
        {"record of zero size", 92, 0},
        {"no end record", 88, 70},
    };
    // Each round starts from a fresh copy, so exactly one field is wrong. With size 24, for
    // example, the end record at 88 would reach 112, past the 108 bytes present.
    for (const Case& c : cases) {
        std::vector<BYTE> bad = good;
        putDword(bad, c.at, c.value);
        EXPECT_FALSE(IsWellFormedEnhMetaFile(bad.data(), bad.size())) << c.what;
        EXPECT_EQ(SetEnhMetaFileBits(UINT(bad.size()), bad.data()), nullptr) << c.what;
    }
    EXPECT_FALSE(IsWellFormedEnhMetaFile(good.data(), 60));
    EXPECT_FALSE(IsWellFormedEnhMetaFile(nullptr, 0));
}

TEST(EnhMetaFile, HandlesKeepCopyAndFree)
{
    std::vector<BYTE> bytes = smallEmf();
    bytes.resize(bytes.size() + 16, 0xEE);   // bytes after the metafile are not kept
    HENHMETAFILE h = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetEnhMetaFileBits(h, 0, nullptr), 108u);
    std::vector<BYTE> out(108);
    // A buffer of 100 bytes cannot take the 108, and the call reports 0 instead of copying a part.
    EXPECT_EQ(GetEnhMetaFileBits(h, 100, out.data()), 0u);
    EXPECT_EQ(GetEnhMetaFileBits(h, 108, out.data()), 108u);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin()));

    QTemporaryDir dir;
    const QString path = dir.filePath("copy.emf");
    HENHMETAFILE copy = CopyEnhMetaFile(h, path);
    ASSERT_NE(copy, nullptr);
    HENHMETAFILE read = GetEnhMetaFile(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(EnhMetaFileBits(read), EnhMetaFileBits(h));

    EXPECT_TRUE(DeleteEnhMetaFile(h));
    // The first delete retires the handle; from then on it must be refused and read as empty.
    EXPECT_FALSE(DeleteEnhMetaFile(h));
    EXPECT_EQ(GetEnhMetaFileBits(h, 0, nullptr), 0u);
    EXPECT_TRUE(EnhMetaFileBits(h).isEmpty());
    EXPECT_TRUE(DeleteEnhMetaFile(copy));
    EXPECT_TRUE(DeleteEnhMetaFile(read));
    EXPECT_EQ(GetEnhMetaFile(dir.filePath("none.emf")), nullptr);
}

TEST(EnhMetaFile, ReplacingBitsKeepsCopiesAndRefusesDamage)
{
    const std::vector<BYTE> bytes = smallEmf();
    HENHMETAFILE h = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
    HENHMETAFILE copy = CopyEnhMetaFile(h, QString());
    ASSERT_NE(copy, nullptr);

    std::vector<BYTE> changed = bytes;
    putDword(changed, 8, 42); // a bounds field
    QByteArray next(reinterpret_cast<const char*>(changed.data()), qsizetype(changed.size()));
    EXPECT_TRUE(ReplaceEnhMetaFileBits(h, next + QByteArray(8, '\0'))); // trailing bytes dropped
    EXPECT_EQ(EnhMetaFileBits(h), next);
    EXPECT_EQ(EnhMetaFileBits(copy).at(8), char(0));

    std::vector<BYTE> damaged = bytes;
    // The size is a multiple of 4, so only the length check can refuse it. Added to offset 88 it
    // gives 0x80000048, which no longer fits a signed 32-bit number.
    putDword(damaged, 92, 0x7FFFFFF0);
    EXPECT_FALSE(ReplaceEnhMetaFileBits(h, QByteArray(reinterpret_cast<const char*>(damaged.data()), qsizetype(damaged.size()))));
    EXPECT_EQ(EnhMetaFileBits(h), next);
    EXPECT_FALSE(ReplaceEnhMetaFileBits(nullptr, next));

    DeleteEnhMetaFile(copy);
    DeleteEnhMetaFile(h);
}
