// Reading metafile bytes: placeable and plain headers, damaged headers, records that lie about
// their size, cut-off files and files without an end record, and the repaired form of each.
#include "adapters/metafile/WmfParser.h"

#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/WmfRecordWriter.h"
#include "framework/dc/WmfRecords.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Feeds metafile bytes built in memory to WmfParser and checks the records, flags and errors it
// reports. threeRecords() writes a sound file, and the cases cut it short or patch it at known
// offsets with putWord and putDword, which store the low byte first in bytes that already exist.
// One table holds input that Parse refuses. The other holds input it accepts as far as the records
// can be followed, and there the repaired bytes must pass a second parse and be taken as a handle.
void putWord(QByteArray& b, qsizetype at, WORD v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// Lowest byte first, so 0x7FFFFFFF is stored as FF FF FF 7F.
void putDword(QByteArray& b, qsizetype at, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A small metafile: window extent, a rectangle and a line, then META_EOF.
QByteArray threeRecords()
{
    WmfRecordWriter w;
    // Parameters stand in the reverse order of the GDI call: height 100 before width 200 here, and
    // bottom, right, top, left for the rectangle below.
    w.Record(wmf::META_SETWINDOWEXT, {100, 200});
    w.Record(wmf::META_RECTANGLE, {90, 190, 10, 10});
    w.Record(wmf::META_LINETO, {50, 60});
    return w.Finish(wmf::kMemoryMetafile, 0);
}

QByteArray placeable(const RECT& box, WORD inch)
{
    return WmfRecordWriter::PlaceableHeader(box, inch) + threeRecords();
}

// Offsets in threeRecords(): header 18 bytes, then records of 10, 14 and 10 bytes, then EOF.
constexpr qsizetype kSecondRecord = 18 + 10;
// The offsets come to 28, 42 and 52. The end record takes 6 bytes, so the whole file is 58 bytes,
// or 29 words in the header's size field. Changing threeRecords() moves all of these.
constexpr qsizetype kThirdRecord = kSecondRecord + 14;
constexpr qsizetype kEofRecord = kThirdRecord + 10;

} // namespace

TEST(WmfParser, ReadsPlainAndPlaceableMetafiles)
{
    WmfParser plain;
    ASSERT_TRUE(plain.Parse(threeRecords()));
    EXPECT_FALSE(plain.GetPlaceable().present);
    EXPECT_TRUE(plain.HasEof());
    EXPECT_FALSE(plain.Damaged());
    ASSERT_EQ(plain.Records().size(), 3u);
    EXPECT_EQ(plain.Records()[0].function, wmf::META_SETWINDOWEXT);
    EXPECT_EQ(plain.Records()[1].function, wmf::META_RECTANGLE);
    EXPECT_EQ(plain.Records()[1].offset, kSecondRecord);
    // Six bytes of size and function, then four parameters of two bytes.
    EXPECT_EQ(plain.Records()[1].bytes, 14);
    EXPECT_EQ(plain.Metafile(), threeRecords());

    WmfParser withBox;
    ASSERT_TRUE(withBox.Parse(placeable(RECT{-10, 5, 990, 605}, 1440)));
    const WmfParser::Placeable& p = withBox.GetPlaceable();
    EXPECT_TRUE(p.present);
    EXPECT_TRUE(p.checksumOk);
    EXPECT_EQ(p.left, -10);
    EXPECT_EQ(p.top, 5);
    EXPECT_EQ(p.right, 990);
    EXPECT_EQ(p.bottom, 605);
    EXPECT_EQ(p.inch, 1440);
    // The plain metafile behind the placeable header is what a handle holds.
    EXPECT_EQ(withBox.Metafile(), threeRecords());
    EXPECT_EQ(withBox.Records().size(), 3u);
}

TEST(WmfParser, DamagedHeadersAreRejectedWithAMessage)
{
    struct Case {
        const char* name;
        std::function<QByteArray()> bytes;
        WmfParser::Error error;
    };
    // The placeable header takes 22 bytes and the plain one 18. Cutting at 20 breaks the first,
    // while cutting at 30 leaves only 8 bytes for the second, so the two cuts give different
    // errors.
    const Case cases[] = {
        {"empty", [] { return QByteArray(); }, WmfParser::Error::Empty},
        {"shorter than a header", [] { return threeRecords().left(17); }, WmfParser::Error::TooShort},
        {"placeable cut off", [] { return placeable(RECT{0, 0, 10, 10}, 1440).left(20); },
         WmfParser::Error::BadPlaceable},
        {"placeable without area", [] { return placeable(RECT{0, 0, 0, 10}, 1440); }, WmfParser::Error::BadPlaceable},
        {"placeable without units", [] { return placeable(RECT{0, 0, 10, 10}, 0); }, WmfParser::Error::BadPlaceable},
        {"placeable then nothing", [] { return placeable(RECT{0, 0, 10, 10}, 1440).left(30); },
         WmfParser::Error::TooShort},
        {"type 3",
         [] {
             QByteArray b = threeRecords();
             putWord(b, 0, 3);
             return b;
         },
         WmfParser::Error::BadHeader},
        {"header of 10 words",
         [] {
             QByteArray b = threeRecords();
             putWord(b, 2, 10);
             return b;
         },
         WmfParser::Error::BadHeader},
        {"version 0x200",
         [] {
             QByteArray b = threeRecords();
             putWord(b, 4, 0x200);
             return b;
         },
         WmfParser::Error::BadHeader},
        {"size smaller than the header",
         [] {
             QByteArray b = threeRecords();
             // The field at offset 6 counts words, and 4 is less than the 9 words of the header
             // itself.
             putDword(b, 6, 4);
             return b;
         },
         WmfParser::Error::BadSize},
        {"first record of size 0",
         [] {
             QByteArray b = threeRecords();
             // A size of zero would keep a walk on the same offset forever. As this is the first
             // record, nothing is left to keep and Parse fails.
             putDword(b, 18, 0);
             return b;
         },
         WmfParser::Error::NoRecords},
        {"first record past the end",
         [] {
             QByteArray b = threeRecords();
             // Doubling this to bytes does not fit in 32 bits, so a wrapped product could pass for
             // a small size.
             putDword(b, 18, 0xFFFFFFFFu);
             return b;
         },
         WmfParser::Error::NoRecords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WmfParser parser;
        EXPECT_FALSE(parser.Parse(c.bytes()));
        EXPECT_EQ(parser.GetError(), c.error);
        EXPECT_FALSE(WmfParser::ErrorText(parser.GetError()).isEmpty());
        // A refused file must leave neither records nor repaired bytes behind.
        EXPECT_TRUE(parser.Records().empty());
        EXPECT_TRUE(parser.Repaired().isEmpty());
    }
}

TEST(WmfParser, LyingRecordsEndTheWalkAndTheRestIsRepaired)
{
    struct Case {
        const char* name;
        std::function<QByteArray()> bytes;
        size_t records; // records kept
        bool eof;
        bool damaged;
    };
    const Case cases[] = {
        {"whole", [] { return threeRecords(); }, 3, true, false},
        {"a wrong placeable checksum is only noted",
         [] {
             QByteArray b = placeable(RECT{0, 0, 10, 10}, 1440);
             // The checksum is the last word of the 22-byte placeable header, at offset 20.
             b[20] = char(b[20] ^ 0x55);
             return b;
         },
         3, true, false},
        {"second record of size 2",
         [] {
             QByteArray b = threeRecords();
             // A record needs at least 3 words, two for its size and one for its function, so the
             // walk stops after the first record.
             putDword(b, kSecondRecord, 2);
             return b;
         },
         1, false, true},
        {"second record larger than the file",
         [] {
             QByteArray b = threeRecords();
             putDword(b, kSecondRecord, 0x7FFFFFFF);
             return b;
         },
         1, false, true},
        {"third record reaches past the header's size",
         [] {
             QByteArray b = threeRecords();
             // Nine words from offset 42 end at 60, past the 58 bytes of the file, so two records
             // remain.
             putDword(b, kThirdRecord, 9);
             return b;
         },
         2, false, true},
        {"no end record",
         [] {
             QByteArray b = threeRecords().left(kEofRecord);
             // The header is made to agree with the shorter file (52 bytes, 26 words), so only the
             // end record is lacking and the file does not count as damaged. The later case with
             // the same cut keeps the old size of 29 words and does.
             putDword(b, 6, DWORD(b.size() / 2));
             return b;
         },
         3, false, false},
        {"cut off in the middle of a record",
         [] { return threeRecords().left(kThirdRecord + 4); }, 2, false, true},
        {"cut off after a record, header size larger",
         [] { return threeRecords().left(kEofRecord); }, 3, false, true},
        {"bytes after the end record",
         [] { return threeRecords() + QByteArray(64, '\x7F'); }, 3, true, false},
        {"header size larger than 32 bits of bytes",
         [] {
             QByteArray b = threeRecords();
             // The end record is still found within the bytes that are there, so this size alone
             // is not damage.
             putDword(b, 6, 0xFFFFFFFFu);
             return b;
         },
         3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WmfParser parser;
        ASSERT_TRUE(parser.Parse(c.bytes()));
        EXPECT_EQ(parser.Records().size(), c.records);
        EXPECT_EQ(parser.HasEof(), c.eof);
        EXPECT_EQ(parser.Damaged(), c.damaged);
        for (const WmfParser::Record& r : parser.Records())
            EXPECT_LE(r.offset + r.bytes, parser.Metafile().size());
        // The repaired metafile is whole, keeps the surviving records and is accepted as a handle.
        const QByteArray fixed = parser.Repaired();
        EXPECT_TRUE(WmfRecordWriter::IsWellFormed(reinterpret_cast<const BYTE*>(fixed.constData()), size_t(fixed.size())));
        WmfParser again;
        // The repair must itself parse to the same number of records, now closed by an end record
        // even where the input had none.
        ASSERT_TRUE(again.Parse(fixed));
        EXPECT_EQ(again.Records().size(), c.records);
        EXPECT_TRUE(again.HasEof());
        EXPECT_FALSE(again.Damaged());
        HMETAFILE h = SetMetaFileBitsEx(UINT(fixed.size()), reinterpret_cast<const BYTE*>(fixed.constData()));
        EXPECT_NE(h, nullptr);
        DeleteMetaFile(h);
    }
}

TEST(WmfParser, ManyTinyRecordsStayWithinTheBytesRead)
{
    // 100,000 three-word records: the walk lists each once and allocates only for them.
    WmfRecordWriter w;
    for (int i = 0; i < 100000; ++i)
        w.Record(wmf::META_SAVEDC);
    // 0xFFFF is the largest number the header's object count can hold.
    const QByteArray bytes = w.Finish(wmf::kMemoryMetafile, 0xFFFF);
    WmfParser parser;
    ASSERT_TRUE(parser.Parse(bytes));
    EXPECT_EQ(parser.Records().size(), 100000u);
    EXPECT_EQ(parser.GetHeader().objects, 0xFFFF);
    // The walk covers the file exactly: 18 header bytes, 100,000 records of 6 bytes and 6 bytes of
    // end record make 600,024.
    EXPECT_EQ(parser.WalkedBytes(), bytes.size());
}
