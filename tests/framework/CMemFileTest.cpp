// Memory files over their own array, a caller's QByteArray and a caller's fixed buffer.
#include "framework/except/CFileException.h"
#include "framework/file/CMemFile.h"

#include <gtest/gtest.h>

#include <cstring>

// Runs CMemFile over its three kinds of storage: an array of its own, a caller's QByteArray and a
// caller's raw buffer. Reads and writes share one position, and the tests check both the file's
// view of its bytes and the caller's memory, to show when the two are the same and when they part.
// Errors are thrown as CFileException, with diskFull standing for no more room.
TEST(CMemFile, GrowsReadsAndSeeks)
{
    CMemFile file(4);
    file.Write("hello", 5);
    file.Write(" world", 6);
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.GetBytes(), QByteArray("hello world"));

    file.SeekToBegin();
    char buf[32] = {};
    EXPECT_EQ(file.Read(buf, 32), 11u);
    EXPECT_EQ(file.Read(buf, 32), 0u);

    // A write past the end fills the gap with zeros.
    EXPECT_EQ(file.Seek(3, CFile::end), 14u);
    file.Write("!", 1);
    // The explicit length 15 is needed because the text contains null bytes: 11 characters, 3
    // zeros for the gap and the "!".
    EXPECT_EQ(file.GetBytes(), QByteArray("hello world\0\0\0!", 15));

    // Shrinking pulls the position back; growing zero-fills.
    file.SetLength(5);
    EXPECT_EQ(file.GetPosition(), 5u);
    file.SetLength(7);
    EXPECT_EQ(file.GetBytes(), QByteArray("hello\0\0", 7));

    struct Case {
        LONGLONG offset;
        UINT from;
    };
    // The length is 7 here, so -8 from the end lands on -1. The largest LONGLONG added to a
    // position above 0 overflows, its negative lands below 0, and 7 is no valid origin.
    const Case bad[] = {{-1, CFile::begin}, {-8, CFile::end}, {LONGLONG(0x7FFFFFFFFFFFFFFF), CFile::current},
                        {-LONGLONG(0x7FFFFFFFFFFFFFFF), CFile::current}, {0, 7}};
    for (const Case& c : bad) {
        SCOPED_TRACE(c.offset);
        try {
            file.Seek(c.offset, c.from);
            FAIL();
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::badSeek);
        }
    }
}

TEST(CMemFile, SizeLimitRaisesWithoutAllocating)
{
    CMemFile file;
    try {
        file.SetLength(CMemFile::kMaxLength + 1);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
    // The refused request leaves the file as it was.
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(CMemFile, AttachedQByteArrayIsTheFile)
{
    QByteArray bytes("abcdef");
    // Passing a pointer makes the file work directly in bytes, so the array has to stay alive
    // until Detach.
    CMemFile file(&bytes);
    char buf[3];
    EXPECT_EQ(file.Read(buf, 3), 3u);
    // Starts at offset 3 after the read, overwrites "def" and grows the array by one byte.
    file.Write("XYZW", 4);
    EXPECT_EQ(bytes, QByteArray("abcXYZW"));
    EXPECT_EQ(file.Detach(), QByteArray("abcXYZW"));
    EXPECT_EQ(file.GetLength(), 0u) << "detached: an empty own array";
    file.Write("q", 1);
    EXPECT_EQ(bytes, QByteArray("abcXYZW"));
}

TEST(CMemFile, CopiedQByteArrayLeavesTheOriginal)
{
    const QByteArray original("abc");
    CMemFile file(original);
    file.Write("Z", 1);
    EXPECT_EQ(file.GetBytes(), QByteArray("Zbc"));
    EXPECT_EQ(original, QByteArray("abc"));
}

TEST(CMemFile, FixedBufferWithoutGrowthIsTheFile)
{
    BYTE buffer[6];
    std::memcpy(buffer, "abcdef", 6);
    // Without a growth argument the whole buffer counts as content, so the length is 6 from the
    // start.
    CMemFile file(buffer, sizeof buffer);
    EXPECT_EQ(file.GetLength(), 6u);
    file.Seek(4, CFile::begin);
    file.Write("XY", 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), 6), QByteArray("abcdXY"));
    try {
        // The position is 6, the very end of a buffer that cannot grow, so even one byte is
        // refused.
        file.Write("!", 1);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.GetBuffer(), buffer);
    EXPECT_EQ(file.Detach(), QByteArray("abcdXY"));
}

TEST(CMemFile, FixedBufferWithGrowthMovesToItsOwnArray)
{
    BYTE buffer[4] = {'-', '-', '-', '-'};
    CMemFile file(buffer, sizeof buffer, 16);
    EXPECT_EQ(file.GetLength(), 0u) << "a growable buffer starts empty";
    file.Write("abc", 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), 4), QByteArray("abc-"));
    // 3 + 5 = 8 bytes exceed the 4 available, so the content moves to the file's own array. Not
    // even "d", which would still have fitted, reaches the caller's buffer.
    file.Write("defgh", 5);
    EXPECT_EQ(file.GetBytes(), QByteArray("abcdefgh"));
    EXPECT_NE(file.GetBuffer(), buffer);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buffer), 4), QByteArray("abc-")) << "the caller's buffer is left";
}
