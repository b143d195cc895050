// The archive's byte format (scalars, counts, strings, the object format with its escapes) and
// its behaviour on damaged streams.
#include "framework/archive/CArchive.h"
#include "framework/collections/CObList.h"
#include "framework/collections/CStringList.h"
#include "framework/core/CPoint.h"
#include "framework/core/CRect.h"
#include "framework/core/CSize.h"
#include "framework/except/CArchiveException.h"
#include "framework/except/CFileException.h"
#include "framework/file/CMemFile.h"
#include "framework/strings/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Count of live test objects: constructors add one and destructors take one away, so a leak leaves
// it above zero and an object destroyed twice pulls it below. The derived item is counted through
// its base class. The schema-one, versioned and name-creatable classes do not take part, so tests
// using them delete their objects without this check behind them.
int g_liveObjects = 0;

// A serialisable object with one 32-bit value.
class CArchiveTestItem : public CObject {
    DECLARE_SERIAL(CArchiveTestItem)
public:
    CArchiveTestItem() { ++g_liveObjects; }
    explicit CArchiveTestItem(LONG v) : m_value(v) { ++g_liveObjects; }
    ~CArchiveTestItem() override { --g_liveObjects; }
    void Serialize(CArchive& ar) override
    {
        // The same function serves both directions, so the two branches must handle the same
        // fields in the same order. Here that is one LONG, four bytes in the stream, which is why
        // the truncated cases below supply two of them.
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    LONG m_value = 0;
};
// The last argument is the schema number, written after the new-class tag. With 0 and no
// versionable flag the match must be exact: a stream that says schema 1 for this class is expected
// to raise badSchema.
IMPLEMENT_SERIAL(CArchiveTestItem, CObject, 0)

class CArchiveTestDerivedItem : public CArchiveTestItem {
    // Adds no data and no Serialize, so its stream differs from the base item's only in the class
    // name. That makes it a pure test of run-time class checks: a derived object passes where the
    // base is expected, but a base object does not pass where this class is expected.
    DECLARE_SERIAL(CArchiveTestDerivedItem)
};
IMPLEMENT_SERIAL(CArchiveTestDerivedItem, CArchiveTestItem, 0)

// Another class with a WORD of data, for class references and wrong-kind checks.
class CArchiveTestOther : public CObject {
    DECLARE_SERIAL(CArchiveTestOther)
public:
    CArchiveTestOther() { ++g_liveObjects; }
    explicit CArchiveTestOther(WORD v) : m_w(v) { ++g_liveObjects; }
    ~CArchiveTestOther() override { --g_liveObjects; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_w;
        else
            ar >> m_w;
    }
    WORD m_w = 0;
};
IMPLEMENT_SERIAL(CArchiveTestOther, CObject, 0)

// Owns one child object, so chains of nodes nest objects inside objects.
class CArchiveTestNode : public CObject {
    DECLARE_SERIAL(CArchiveTestNode)
public:
    CArchiveTestNode() { ++g_liveObjects; }
    ~CArchiveTestNode() override
    {
        // The node owns its child, so deleting the root of a chain deletes the whole chain, one
        // destructor call inside the other. A test must not also delete an object that it has hung
        // under a node.
        delete m_pChild;
        --g_liveObjects;
    }
    void Serialize(CArchive& ar) override
    {
        // Writing or reading the child goes back into the archive's object code before this node's
        // own Serialize has returned. One more node in the stream therefore means one more level
        // of calls, which the nesting test builds on.
        if (ar.IsStoring())
            ar << m_pChild;
        else
            ar >> m_pChild;
    }
    // Null until a child has been read. If loading the child throws, the half-read node can be
    // destroyed with nothing to delete. When stored, a null child becomes the tag 0000.
    CObject* m_pChild = nullptr;
};
IMPLEMENT_SERIAL(CArchiveTestNode, CObject, 0)

// Schema 1: a stream holding schema 0 for it is refused.
class CArchiveTestSchemaOne : public CObject {
    DECLARE_SERIAL(CArchiveTestSchemaOne)
};
IMPLEMENT_SERIAL(CArchiveTestSchemaOne, CObject, 1)

// Versionable at schema 2: older schemas are read and reported to Serialize.
class CArchiveTestVersioned : public CObject {
    DECLARE_SERIAL(CArchiveTestVersioned)
public:
    void Serialize(CArchive& ar) override
    {
        // The schema belongs to the object being read, so it is asked for here, inside Serialize,
        // and only while loading. The class has no data of its own, so a class header alone is a
        // complete stored object.
        if (!ar.IsStoring())
            m_loadedSchema = ar.GetObjectSchema();
    }
    UINT m_loadedSchema = 0;
};
// The flag is combined with the number 2 and is no part of the stored schema: the header is
// written as ffff 0200. On loading, schemas 0, 1 and 2 are all accepted.
IMPLEMENT_SERIAL(CArchiveTestVersioned, CObject, VERSIONABLE_SCHEMA | 2)

// Creatable by name but not serialisable.
class CArchiveTestDynCreate : public CObject {
    DECLARE_DYNCREATE(CArchiveTestDynCreate)
};
// No schema is given, and the archive refuses the class in both directions with badClass: when a
// pointer to such an object is stored, and when a stream names the class.
IMPLEMENT_DYNCREATE(CArchiveTestDynCreate, CObject)

// Lets out what g_throwOnLoad names while loading, after reading its one byte: a framework
// exception, running out of memory, a container's length error or something of no known type.
enum class Throw { nothing, archive, badAlloc, lengthError, integer };
// Global because the object is made by the archive, which leaves the test no instance to
// configure. A test that sets it must put it back to nothing, or later loads of this class would
// throw as well.
Throw g_throwOnLoad = Throw::nothing;

class CArchiveTestThrower : public CObject {
    DECLARE_SERIAL(CArchiveTestThrower)
public:
    CArchiveTestThrower() { ++g_liveObjects; }
    ~CArchiveTestThrower() override { --g_liveObjects; }
    void Serialize(CArchive& ar) override
    {
        // Storing returns before the switch, so the setting affects loading alone.
        if (ar.IsStoring()) {
            ar << m_b;
            return;
        }
        // The byte is consumed before anything is thrown. The stream then stands at the next tag,
        // and a test that catches the failure can go on reading from there.
        ar >> m_b;
        switch (g_throwOnLoad) {
        case Throw::nothing: break;
        // Uses a cause other than genericException, so a test can tell an exception passed on
        // unchanged from one that was replaced.
        case Throw::archive: throw CArchiveException(CArchiveException::badSchema);
        case Throw::badAlloc: throw std::bad_alloc();
        case Throw::lengthError: throw std::length_error("vector");
        // An int is related to no exception class, so a handler for std::exception would miss it;
        // it takes a catch-all to turn it into the archive's error.
        case Throw::integer: throw 7;
        }
    }
    BYTE m_b = 0;
};
IMPLEMENT_SERIAL(CArchiveTestThrower, CObject, 0)

// Reads nothing: each object costs its tag alone.
class CArchiveTestEmpty : public CObject {
    // Has no Serialize of its own, so a further object of this class is just its two-byte class
    // reference. Many objects can thus come from very few bytes, which is what the charging test
    // needs.
    DECLARE_SERIAL(CArchiveTestEmpty)
public:
    CArchiveTestEmpty() { ++g_liveObjects; }
    ~CArchiveTestEmpty() override { --g_liveObjects; }
};
IMPLEMENT_SERIAL(CArchiveTestEmpty, CObject, 0)

QByteArray hex(const char* text)
{
    // Digits are given in stream order, so a little-endian WORD 3 is written "0300" and the DWORD
    // 7 "07000000". Qt skips characters that are not hex digits.
    return QByteArray::fromHex(QByteArray(text));
}

// Runs write over a storing archive on a memory file and returns the bytes. The buffer size can be
// chosen so that a test can show it has no influence on the format. An exception from write is
// passed on to the caller.
QByteArray stored(const std::function<void(CArchive&)>& write, int bufSize = 4096)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, bufSize);
        write(ar);
        // The archive holds bytes back in its buffer, so it has to be closed before the file's
        // contents are taken.
        ar.Close();
    }
    return file.GetBytes();
}

// Runs read over an archive of bytes and returns the archive exception's cause, or -1.
int loadCause(const QByteArray& bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes);
    // File and archive end with this function, but objects read through the archive do not: the
    // callback must delete them or keep their pointers somewhere that outlives the call.
    CArchive ar(&file, CArchive::load);
    try {
        // The result -1 means that read came to its end without an archive exception. Exceptions
        // of other types are not caught here and fail the calling test.
        read(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// Builds what the archive writes the first time it meets a class: the tag FFFF, the schema as a
// WORD, the name's length as a WORD, then the name without a terminator. For CArchiveTestItem that
// is ffff 0000 1000 and 16 letters, 22 bytes in all. The object's own data follows directly.
QByteArray classHeader(const char* name, WORD schema = 0)
{
    QByteArray b;
    b.append(char(0xFF)).append(char(0xFF));
    b.append(char(schema & 0xFF)).append(char(schema >> 8));
    const auto n = WORD(qstrlen(name));
    b.append(char(n & 0xFF)).append(char(n >> 8));
    b.append(name);
    return b;
}

// Lowest byte first, whatever the machine's own order: 0x80001234 becomes 34 12 00 80.
QByteArray le32(DWORD v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// Remembers the largest read the archive asked of it.
class ReadProbeFile : public CMemFile {
public:
    explicit ReadProbeFile(const QByteArray& bytes) : CMemFile(bytes) {}
    UINT Read(void* buffer, UINT count) override
    {
        // Notes the size asked for, not the size delivered. A request based on a damaged length
        // would show here even though the file could supply only a few bytes.
        m_largestRead = std::max(m_largestRead, count);
        return CMemFile::Read(buffer, count);
    }
    UINT m_largestRead = 0;
};

// Shared by the tests that make objects. The count starts afresh for each test, so a leak in one
// is not blamed on the next. TearDown runs after the test body's local variables are gone, so
// objects on the stack and in smart pointers have already been counted out by then.
class CArchiveObjects : public ::testing::Test {
protected:
    void SetUp() override { g_liveObjects = 0; }
    void TearDown() override { EXPECT_EQ(g_liveObjects, 0) << "objects leaked or deleted twice"; }
};

} // namespace

// ---- scalars ---------------------------------------------------------------------------

TEST(CArchive, ScalarsAreLittleEndianWithFixedWidths)
{
    const QByteArray bytes = stored([](CArchive& ar) {
        // The casts choose the operator and with it the width, since the stream carries no type
        // marks. Negative values appear in two's complement, so short(-2) is feff, and the
        // floating-point values are their IEEE bit patterns, lowest byte first: 1.0f is 3F800000
        // and appears as 0000803f.
        ar << BYTE(0x12) << WORD(0x1234) << short(-2) << int(-2) << DWORD(0x12345678) << LONGLONG(-2)
           << ULONGLONG(0x0102030405060708ull) << 1.0f << 1.0 << char16_t(u'中');
    });
    EXPECT_EQ(bytes.toHex(), QByteArray("12"
                                        "3412"
                                        "feff"
                                        "feffffff"
                                        "78563412"
                                        "feffffffffffffff"
                                        "0807060504030201"
                                        "0000803f"
                                        "000000000000f03f"
                                        "2d4e"));

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    BYTE b;
    WORD w;
    short s;
    int i;
    DWORD d;
    LONGLONG ll;
    ULONGLONG ull;
    float f;
    double dbl;
    char16_t c;
    // The types must follow the order in which they were written; a different width at one place
    // would shift every value after it. The ten values take 43 bytes, and the check for no bytes
    // left confirms that the reader used the same widths.
    ar >> b >> w >> s >> i >> d >> ll >> ull >> f >> dbl >> c;
    EXPECT_EQ(b, 0x12);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(d, 0x12345678u);
    EXPECT_EQ(ll, -2);
    EXPECT_EQ(ull, 0x0102030405060708ull);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(dbl, 1.0);
    EXPECT_EQ(c, u'中');
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
}

TEST(CArchive, PointsSizesAndRectanglesAsLongs)
{
    // Each coordinate takes four bytes: x then y, width then height, and left, top, right, bottom.
    // That makes 8, 8 and 16 bytes, with -4 appearing as fcffffff.
    const QByteArray bytes = stored([](CArchive& ar) { ar << CPoint(1, -1) << CSize(2, 3) << CRect(-4, 5, 6, 7); });
    EXPECT_EQ(bytes.toHex(), QByteArray("01000000ffffffff"
                                        "0200000003000000"
                                        "fcffffff050000000600000007000000"));
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CPoint pt;
    CSize size;
    CRect rect;
    ar >> pt >> size >> rect;
    EXPECT_EQ(pt, CPoint(1, -1));
    EXPECT_EQ(size, CSize(2, 3));
    EXPECT_EQ(rect, CRect(-4, 5, 6, 7));
}

TEST(CArchive, ReadingPastTheEndRaisesEndOfFile)
{
    // Three bytes: the WORD reads, the DWORD after it does not.
    EXPECT_EQ(loadCause(hex("010203"),
                        [](CArchive& ar) {
                            WORD w;
                            DWORD d;
                            ar >> w >> d;
                        }),
              CArchiveException::endOfFile);
    EXPECT_EQ(loadCause({}, [](CArchive& ar) {
                  BYTE b;
                  ar >> b;
              }),
              CArchiveException::endOfFile);
    // The raw block read reports the short count instead.
    CMemFile file(hex("0102"));
    CArchive ar(&file, CArchive::load);
    char buf[8];
    // Eight bytes are asked for and two are there. A caller of Read has to compare the count
    // itself, because running short raises nothing here, unlike the typed operators above.
    EXPECT_EQ(ar.Read(buf, 8), 2u);
}

TEST(CArchive, WrongDirectionRaises)
{
    CMemFile file(hex("00000000"));
    CArchive loading(&file, CArchive::load);
    try {
        // The cause names the state the archive is in, not the operation tried: a loading archive
        // counts as read-only, and a storing one, further down, as write-only.
        loading << DWORD(1);
        // FAIL leaves the test at once, so it is reached only if the line before it did not throw.
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
    CMemFile out;
    CArchive storing(&out, CArchive::store);
    DWORD d;
    try {
        storing >> d;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
}

// Every buffer size, including ones smaller than a value, gives the same bytes and reads them
// back, through both the buffered path and the direct path for large blocks.
TEST(CArchive, BufferSizesDoNotChangeTheBytes)
{
    // 703 UTF-16 units, so 1406 bytes of text after a 6-byte prefix. With the other values the
    // stream comes to 11425 bytes: many buffers long at the small sizes, and less than one buffer
    // at 65536.
    const QString text = QString(700, QChar(u'字')) + QStringLiteral("end");
    QByteArray block(10000, 'x');
    // As 7 is odd, the pattern goes through all 256 byte values before it repeats. A piece that is
    // lost, repeated or slightly shifted at a buffer boundary therefore shows up in the
    // comparison.
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i * 7);
    const auto write = [&](CArchive& ar) {
        ar << DWORD(0xA1B2C3D4) << CString(text);
        ar.Write(block.constData(), UINT(block.size()));
        ar << LONGLONG(-5) << BYTE(9);
    };
    const QByteArray reference = stored(write, 4096);
    for (int size : {1, 3, 16, 100, 65536}) {
        SCOPED_TRACE(size);
        // Compared with bytes written through a 4096-byte buffer. Sizes 1 and 3 cannot hold even
        // the first DWORD, so that value has to be split over several fillings.
        EXPECT_EQ(stored(write, size), reference);
        // The caller supplies the buffer here, and it has to outlive the archive. Being declared
        // first, it is destroyed last; the same goes for the file.
        std::vector<BYTE> userBuffer(static_cast<size_t>(size));
        CMemFile file(reference);
        CArchive ar(&file, CArchive::load, size, userBuffer.data());
        DWORD d;
        CString s;
        ar >> d >> s;
        QByteArray got(block.size(), '\0');
        EXPECT_EQ(ar.Read(got.data(), UINT(got.size())), UINT(got.size()));
        LONGLONG ll;
        BYTE b;
        ar >> ll >> b;
        EXPECT_EQ(d, 0xA1B2C3D4u);
        EXPECT_EQ(s, text);
        EXPECT_EQ(got, block);
        EXPECT_EQ(ll, -5);
        EXPECT_EQ(b, 9);
    }
}

TEST(CArchive, CloseWhileLoadingLeavesTheFileAtTheNextUnreadByte)
{
    CMemFile file(hex("0102030405060708"));
    {
        CArchive ar(&file, CArchive::load);
        WORD w;
        ar >> w;
        // Whatever the archive read ahead into its buffer must be given back, so that someone who
        // goes on reading the file directly starts at the third byte and not at the end.
        ar.Close();
    }
    EXPECT_EQ(file.GetPosition(), 2u);
}

TEST(CArchive, StoringIsWrittenOnCloseOrDestruction)
{
    CMemFile file;
    {
        // There is no Close in this block on purpose: the destructor at its end has to write the
        // four bytes.
        CArchive ar(&file, CArchive::store);
        ar << DWORD(7);
        EXPECT_EQ(file.GetLength(), 0u) << "still buffered";
    }
    EXPECT_EQ(file.GetBytes().toHex(), QByteArray("07000000"));

    CMemFile kept;
    {
        // With this flag the destructor drops what is still buffered, so the file stays empty. An
        // archive opened this way keeps its data only if it is flushed or closed explicitly.
        CArchive ar(&kept, CArchive::store | CArchive::bNoFlushOnDelete);
        ar << DWORD(7);
    }
    EXPECT_EQ(kept.GetLength(), 0u);
}

TEST(CArchive, FileErrorsWhileStoringComeThroughAsFileExceptions)
{
    BYTE fixed[4];
    CMemFile file(fixed, sizeof fixed); // cannot grow past 4 bytes
    // Empties the file but leaves its capacity at the four bytes of the array.
    file.SetLength(0);
    CArchive ar(&file, CArchive::store, 16);
    // The eight bytes fit into the 16-byte buffer, so the file is not touched yet and the error
    // does not appear until Flush.
    ar << DWORD(1) << DWORD(2);
    try {
        ar.Flush();
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
    // Gives up the buffered bytes. Otherwise the archive's destructor would be left with data that
    // the file cannot take.
    ar.Abort();
}

// ---- counts ----------------------------------------------------------------------------

TEST(CArchive, CountsUseTheDwordEscapeFrom65535)
{
    struct Case {
        ULONGLONG count;
        const char* bytes;
    };
    // A count up to 65534 is a plain WORD. The WORD FFFF is the escape and means that a DWORD
    // follows, so 65535 itself needs the long form: ffff and then ffff0000. The cases stand on
    // both sides of that step, and the last one is close to the top of the DWORD range.
    const Case cases[] = {
        {0, "0000"},
        {65534, "feff"},
        {65535, "ffffffff0000"},
        {65536, "ffff00000100"},
        {0xFFFFFFFEull, "fffffeffffff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const QByteArray bytes = stored([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes.toHex(), QByteArray(c.bytes));
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ar.ReadCount(), DWORD(c.count));
    }
}

TEST(CArchive, ObjectListCountsAcrossTheEscape)
{
    struct Case {
        int count;
        const char* head;
    };
    const Case cases[] = {{65534, "feff"}, {65535, "ffffffff0000"}, {65536, "ffff00000100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CObList list;
        for (int i = 0; i < c.count; ++i)
            list.AddTail(static_cast<CObject*>(nullptr));
        // Serialize is called on the list directly, so the stream begins with the count and has no
        // class header. With 65535 nulls it is 6 bytes of count and 131070 bytes of tags.
        const QByteArray bytes = stored([&](CArchive& ar) { list.Serialize(ar); });
        const QByteArray head = hex(c.head);
        EXPECT_EQ(bytes.left(head.size()).toHex(), QByteArray(c.head));
        EXPECT_EQ(bytes.size(), head.size() + 2 * c.count) << "one null tag per element";

        CObList back;
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
        EXPECT_EQ(back.GetCount(), c.count);
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
    }
}

// ---- strings ---------------------------------------------------------------------------

TEST(CArchive, StringLengthPrefixesInBothForms)
{
    struct Case {
        int length;
        CArchive::StringForm form;
        const char* head;
    };
    // Below 255 the length is one byte; FF announces a WORD, and FFFF in that WORD a DWORD. The
    // Unicode mark ff fe ff uses the same scheme: FF and then the WORD FFFE. FFFE is thus not free
    // to be a length, so the DWORD form starts at 65534, one earlier than for counts. After the
    // mark the length is written by the same rules again.
    const Case cases[] = {
        {0, CArchive::unicodeStrings, "fffeff00"},
        {254, CArchive::unicodeStrings, "fffefffe"},
        {255, CArchive::unicodeStrings, "fffeffffff00"},
        {65533, CArchive::unicodeStrings, "fffefffffdff"},
        {65534, CArchive::unicodeStrings, "fffeffffffff" "feff0000"},
        {65535, CArchive::unicodeStrings, "fffeffffffff" "ffff0000"},
        {0, CArchive::ansiStrings, "00"},
        {254, CArchive::ansiStrings, "fe"},
        {255, CArchive::ansiStrings, "ffff00"},
        {65533, CArchive::ansiStrings, "fffdff"},
        {65534, CArchive::ansiStrings, "ffffff" "feff0000"},
        {65535, CArchive::ansiStrings, "ffffff" "ffff0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << (c.form == CArchive::ansiStrings ? " ansi" : " unicode"));
        // The letter a is one byte in the ANSI form and one UTF-16 unit in the other, so the same
        // number serves as the length in both.
        const CString text(QString(c.length, QChar(u'a')));
        const QByteArray bytes = stored([&](CArchive& ar) {
            ar.SetStringForm(c.form);
            ar << text;
        });
        const QByteArray head = hex(c.head);
        EXPECT_EQ(bytes.left(head.size()).toHex(), QByteArray(c.head));
        const int unit = c.form == CArchive::unicodeStrings ? 2 : 1;
        EXPECT_EQ(bytes.size(), head.size() + unit * c.length);

        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        bool unicode = false;
        // The loading archive is not told which form was used. It has to find out from the prefix,
        // and reports it through the optional flag.
        EXPECT_EQ(ar.ReadString(&unicode), text);
        EXPECT_EQ(unicode, c.form == CArchive::unicodeStrings);
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
    }
}

TEST(CArchive, ChineseTextInBothForms)
{
    const CString text(QStringLiteral("中文"));
    EXPECT_EQ(stored([&](CArchive& ar) { ar << text; }).toHex(), QByteArray("fffeff02" "2d4e8765"));
    // The ANSI length counts bytes, not characters: two characters of two Big5 bytes each give 04,
    // while the Unicode form above counts UTF-16 units and gives 02.
    EXPECT_EQ(stored([&](CArchive& ar) {
                  ar.SetStringForm(CArchive::ansiStrings);
                  ar << text;
              }).toHex(),
              QByteArray("04" "a4a4a4e5"));
    // Takes text that is already encoded and adds just the length, so it gives the same bytes as
    // the converted string above.
    EXPECT_EQ(stored([&](CArchive& ar) { ar.WriteAnsiString(hex("a4a4a4e5")); }).toHex(), QByteArray("04a4a4a4e5"));
    // WriteUnicodeString ignores the ANSI setting.
    EXPECT_EQ(stored([&](CArchive& ar) {
                  ar.SetStringForm(CArchive::ansiStrings);
                  ar.WriteUnicodeString(text);
              }).toHex(),
              QByteArray("fffeff02" "2d4e8765"));

    // Long texts with Chinese and Latin letters, both forms, round trip.
    const CString longText(QString(300, QChar(u'體')) + QStringLiteral("ABC 繁體中文"));
    for (CArchive::StringForm form : {CArchive::unicodeStrings, CArchive::ansiStrings}) {
        const QByteArray bytes = stored([&](CArchive& ar) {
            ar.SetStringForm(form);
            ar << longText << text;
        });
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        CString a, b;
        // The second string starts where the first ends, so it comes out right only if the first
        // one's length was measured in the correct unit. The long text is 308 units in Unicode
        // form and 612 bytes in ANSI form, both beyond the one-byte length.
        ar >> a >> b;
        EXPECT_EQ(a, longText);
        EXPECT_EQ(b, text);
    }
}

TEST(CArchive, AnsiFormTurnsMissingCharactersIntoQuestionMarks)
{
    const QByteArray bytes = stored([](CArchive& ar) {
        ar.SetStringForm(CArchive::ansiStrings);
        // The emoji is a surrogate pair in UTF-16, and each half becomes its own question mark.
        // The stored length is therefore 4, not 3.
        ar << CString(QStringLiteral("a\U0001F600b"));
    });
    EXPECT_EQ(bytes.toHex(), QByteArray("04" "613f3f62"));
}

// ---- objects ---------------------------------------------------------------------------

TEST_F(CArchiveObjects, ClassWrittenOnceThenReferenced)
{
    CArchiveTestItem a(7), b(9);
    // Classes and objects are numbered from one common sequence starting at 1, in the order they
    // are first met. The high bit 0x8000 marks a tag as a class reference; without it the number
    // names an object, and 0 stands for null.
    const QByteArray bytes = stored([&](CArchive& ar) { ar << &a << &b << &a << static_cast<CObject*>(nullptr); });
    // class 1 + object 2; class reference 0x8001 + object 3; object 2 again; null.
    const QByteArray expected = classHeader("CArchiveTestItem") + hex("07000000") + hex("0180") + hex("09000000") +
                                hex("0200") + hex("0000");
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CArchiveTestItem* r1 = nullptr;
    CArchiveTestItem* r2 = nullptr;
    CArchiveTestItem* r3 = nullptr;
    // Starts out pointing at something, so that the null check below proves the read really
    // assigned it.
    CObject* r4 = &a;
    ar >> r1 >> r2 >> r3 >> r4;
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->m_value, 7);
    EXPECT_EQ(r2->m_value, 9);
    EXPECT_EQ(r3, r1) << "a back-reference returns the same object";
    EXPECT_EQ(r4, nullptr);
    // r3 is the same object as r1, so there are two objects to delete for four pointers read.
    delete r1;
    delete r2;
}

TEST_F(CArchiveObjects, ObjectsInsideObjectsShareTheNumbering)
{
    // node(child: item) then node(child: back-reference to the item).
    auto* item = new CArchiveTestItem(5);
    CArchiveTestNode n1, n2;
    n1.m_pChild = item;
    // Numbers: node class 1, n1 2, item class 3, item 4, n2 5. A node gets its number before its
    // child is written. The second node is thus class reference 0180 with a null child 0000, and
    // the item, written once more by itself, is 0400. WriteObject and the operator share the same
    // numbering.
    const QByteArray bytes = stored([&](CArchive& ar) {
        ar << &n1;
        ar.WriteObject(&n2);
        ar << item;
    });
    const QByteArray expected = classHeader("CArchiveTestNode") + classHeader("CArchiveTestItem") + hex("05000000") +
                                hex("0180") + hex("0000") + hex("0400");
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CArchiveTestNode* m1 = nullptr;
    CArchiveTestNode* m2 = nullptr;
    CArchiveTestItem* again = nullptr;
    ar >> m1 >> m2 >> again;
    ASSERT_TRUE(m1 && m2 && m1->m_pChild);
    // The item was read as the first node's child and belongs to it, so deleting that node takes
    // care of it and this pointer must not be deleted separately.
    EXPECT_EQ(again, m1->m_pChild);
    EXPECT_EQ(m2->m_pChild, nullptr);
    delete m1;
    delete m2;
}

TEST_F(CArchiveObjects, MappedObjectsBecomeBackReferences)
{
    CArchiveTestItem owner(1);
    const QByteArray bytes = stored([&](CArchive& ar) {
        // Gives the object number 1 without writing a byte. When the pointer is stored afterwards,
        // it is already known and becomes the two-byte reference 0100, with no class header or
        // data.
        ar.MapObject(&owner);
        ar << &owner;
    });
    EXPECT_EQ(bytes.toHex(), QByteArray("0100"));

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    // The reader has to map its own object at the same point in the sequence, or the numbers would
    // not match. The archive then hands back that very object and creates nothing, so there is
    // nothing to delete.
    ar.MapObject(&owner);
    CArchiveTestItem* p = nullptr;
    ar >> p;
    EXPECT_EQ(p, &owner);
}

// Index escapes: after n objects of one class, a second class and its objects land around
// index 0x7FFF, where class and object tags switch to WORD 0x7FFF and a DWORD.
TEST_F(CArchiveObjects, IndexesFrom0x7FFFUseTheDwordEscape)
{
    struct Case {
        int n; // objects of the first class; they take indexes 2 .. n + 1
        const char* classRef; // the second class named again (its index is n + 2)
        const char* objectRef; // the second class's first object named again (index n + 3)
    };
    // A class reference in a WORD is 0x8000 plus the index, so index 0x7FFF would give FFFF, the
    // new-class tag. In the second case the class has index 0x7FFE and still fits as feff, while
    // the object has 0x7FFF and needs ff7f and a DWORD. In the DWORD the class mark moves to the
    // top bit: index 0x10002 is stored as 0x80010002, bytes 02000180.
    const Case cases[] = {
        {0x7FFB, "fdff", "fe7f"},
        {0x7FFC, "feff", "ff7f" "ff7f0000"},
        {0x7FFD, "ff7f" "ff7f0080", "ff7f" "00800000"},
        {0x10000, "ff7f" "02000180", "ff7f" "03000100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<std::unique_ptr<CArchiveTestItem>> items;
        for (int i = 0; i < c.n; ++i)
            items.push_back(std::make_unique<CArchiveTestItem>(i));
        CArchiveTestOther first(0x1111), second(0x2222);
        const QByteArray bytes = stored([&](CArchive& ar) {
            for (auto& item : items)
                ar << item.get();
            ar << &first << &second << &first << items.front().get();
        });
        // The last reference, to the first item, is the short 0200 even after the numbering has
        // passed the limit: the size of the index itself decides the form, not how many objects
        // there are.
        const QByteArray tail = classHeader("CArchiveTestOther") + hex("1111") + hex(c.classRef) + hex("2222") +
                                hex(c.objectRef) + hex("0200");
        EXPECT_EQ(bytes.right(tail.size()).toHex(), tail.toHex());

        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        // Takes over each object as soon as it has been read, so a failed assertion that leaves
        // the test early still frees them. r3 and r4 below name objects already held here and must
        // not be added again.
        std::vector<std::unique_ptr<CObject>> read;
        for (int i = 0; i < c.n; ++i) {
            CArchiveTestItem* p = nullptr;
            ar >> p;
            ASSERT_TRUE(p);
            ASSERT_EQ(p->m_value, i);
            read.emplace_back(p);
        }
        CArchiveTestOther* r1 = nullptr;
        CArchiveTestOther* r2 = nullptr;
        CArchiveTestOther* r3 = nullptr;
        CArchiveTestItem* r4 = nullptr;
        ar >> r1 >> r2 >> r3 >> r4;
        ASSERT_TRUE(r1 && r2);
        read.emplace_back(r1);
        read.emplace_back(r2);
        EXPECT_EQ(r1->m_w, 0x1111);
        EXPECT_EQ(r2->m_w, 0x2222);
        EXPECT_EQ(r3, r1);
        EXPECT_EQ(r4, read.front().get());
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
    }
}

TEST_F(CArchiveObjects, ListSerializeWritesCountThenObjects)
{
    CArchiveTestItem a(1), b(2);
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    list.AddTail(&a);
    const QByteArray bytes = stored([&](CArchive& ar) { ar << &list; });
    // Here the list is itself an object: list class 1, list 2, then its count, item class 3, a 4.
    // The second item refers to class 3 as 0380 and becomes 5, and the repeated a is 0400.
    const QByteArray expected = classHeader("CObList") + hex("0300") + classHeader("CArchiveTestItem") +
                                hex("01000000") + hex("0380") + hex("02000000") + hex("0400");
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CObList* back = nullptr;
    ar >> back;
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetCount(), 3);
    EXPECT_EQ(back->GetHead(), back->GetTail());
    EXPECT_EQ(static_cast<CArchiveTestItem*>(back->GetHead())->m_value, 1);
    // The list does not own its elements. Two objects stand behind its three entries, so the first
    // two are deleted; the entry left over is the same pointer as the first, and deleting the list
    // does not touch it.
    delete back->RemoveHead();
    delete back->RemoveHead();
    delete back;
}

TEST_F(CArchiveObjects, VersionableClassReadsOlderSchemas)
{
    for (WORD schema : {0, 1, 2}) {
        SCOPED_TRACE(schema);
        CMemFile file(classHeader("CArchiveTestVersioned", schema));
        CArchive ar(&file, CArchive::load);
        CArchiveTestVersioned* p = nullptr;
        ar >> p;
        ASSERT_TRUE(p);
        EXPECT_EQ(p->m_loadedSchema, schema);
        delete p;
    }
    // Written with its own schema number, without the versionable bit.
    CArchiveTestVersioned v;
    // The first four bytes are the new-class tag and the schema WORD.
    EXPECT_EQ(stored([&](CArchive& ar) { ar << &v; }).left(4).toHex(), QByteArray("ffff0200"));
}

TEST_F(CArchiveObjects, ClassesThatCannotBeStoredAreRefused)
{
    CArchiveTestDynCreate dyn;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    try {
        ar << &dyn;
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
    ar.Abort();
}

// ---- damaged streams -------------------------------------------------------------------

TEST_F(CArchiveObjects, DamagedObjectStreamsRaiseTheArchiveException)
{
    // A complete item that several cases put in front of the damage. It fills the map with class 1
    // and object 2, so that references of the wrong sort have something real to point at.
    const QByteArray item = classHeader("CArchiveTestItem") + hex("07000000"); // class 1, object 2
    struct Case {
        const char* name;
        QByteArray bytes;
        const CRuntimeClass* expected;
        int cause;
    };
    // The causes follow a pattern: endOfFile where bytes are missing, badIndex for a tag naming
    // nothing or the wrong sort of entry, badClass for a name or kind that is not acceptable, and
    // badSchema for a schema mismatch. After a valid item, 0280 asks for class 2, which is an
    // object, and 0100 for object 1, which is a class. In the first truncated name the length says
    // 16 and five letters follow.
    const Case cases[] = {
        {"empty stream", {}, nullptr, CArchiveException::endOfFile},
        {"half a tag", hex("ff"), nullptr, CArchiveException::endOfFile},
        {"truncated class name", hex("ffff00001000") + "CArch", nullptr, CArchiveException::endOfFile},
        {"truncated object data", classHeader("CArchiveTestItem") + hex("0700"), nullptr,
         CArchiveException::endOfFile},
        {"truncated big tag", hex("ff7f0100"), nullptr, CArchiveException::endOfFile},
        {"back-reference to nothing", hex("0500"), nullptr, CArchiveException::badIndex},
        {"class reference to nothing", hex("0180"), nullptr, CArchiveException::badIndex},
        {"class reference zero", hex("0080"), nullptr, CArchiveException::badIndex},
        {"big class reference to nothing", hex("ff7f") + le32(0x80001234), nullptr, CArchiveException::badIndex},
        {"big object reference to nothing", hex("ff7f") + le32(0x00012345), nullptr, CArchiveException::badIndex},
        {"class reference naming an object", item + hex("0280"), nullptr, CArchiveException::badIndex},
        {"object reference naming a class", item + hex("0100"), nullptr, CArchiveException::badIndex},
        {"unknown class", classHeader("CNoSuchClass") + hex("00000000"), nullptr, CArchiveException::badClass},
        {"class name of length 0", hex("ffff00000000"), nullptr, CArchiveException::badClass},
        {"class name too long", hex("ffff00002c01") + QByteArray(300, 'C'), nullptr, CArchiveException::badClass},
        {"class name differing in case", classHeader("carchivetestitem") + hex("00000000"), nullptr,
         CArchiveException::badClass},
        {"class not serialisable", classHeader("CArchiveTestDynCreate"), nullptr, CArchiveException::badClass},
        {"class registered with schema 1, stored 0", classHeader("CArchiveTestSchemaOne", 0), nullptr,
         CArchiveException::badSchema},
        {"stored schema 1, class schema 0", classHeader("CArchiveTestItem", 1) + hex("07000000"), nullptr,
         CArchiveException::badSchema},
        {"other class where an item is expected", classHeader("CArchiveTestOther") + hex("0100"),
         RUNTIME_CLASS(CArchiveTestItem), CArchiveException::badClass},
        {"base class where a derived class is expected", item, RUNTIME_CLASS(CArchiveTestDerivedItem),
         CArchiveException::badClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadCause(c.bytes,
                            [&](CArchive& ar) {
                                // Everything read before the damaged object is a valid item.
                                for (;;) {
                                    // Each object is deleted before the next one is read. That
                                    // works because no case holds a valid reference to an earlier
                                    // object, which would hand out a deleted pointer. The loop has
                                    // no end of its own: the expected exception leaves it.
                                    std::unique_ptr<CObject> p(ar.ReadObject(c.expected));
                                    if (p && !p->IsKindOf(RUNTIME_CLASS(CArchiveTestItem)))
                                        FAIL() << "read a " << p->GetRuntimeClass()->m_lpszClassName;
                                }
                            }),
                  c.cause);
        // Checked after every case, so that a leak is reported with the name of the case that
        // caused it.
        EXPECT_EQ(g_liveObjects, 0);
    }
}

TEST_F(CArchiveObjects, BackReferenceOfTheWrongKindIsRefused)
{
    const QByteArray bytes = classHeader("CArchiveTestOther") + hex("0100") + hex("0200");
    // Declared outside the callback because the object is read before the failure and outlives the
    // archive.
    CArchiveTestOther* first = nullptr;
    EXPECT_EQ(loadCause(bytes,
                        [&](CArchive& ar) {
                            ar >> first;
                            CArchiveTestItem* wrong = nullptr;
                            // The tag 0200 names a real object, but one of another class. The
                            // expected class must therefore be checked for references too, not
                            // just for newly created objects. The refusal leaves the object alone,
                            // so the test still deletes it.
                            ar >> wrong;
                        }),
              CArchiveException::badClass);
    delete first;
}

TEST_F(CArchiveObjects, ExpectedBaseClassAcceptsDerivedObjects)
{
    CArchiveTestDerivedItem derived;
    derived.m_value = 3;
    CMemFile file(stored([&](CArchive& ar) { ar << &derived << &derived; }));
    CArchive ar(&file, CArchive::load);
    CArchiveTestItem* p = nullptr;
    CArchiveTestItem* q = nullptr;
    ar >> p >> q;
    ASSERT_TRUE(p);
    // The object made is of the class named in the stream, not of the pointer's type. The second
    // pointer is a back-reference, and it too is accepted as a kind of the base class.
    EXPECT_TRUE(p->IsKindOf(RUNTIME_CLASS(CArchiveTestDerivedItem)));
    EXPECT_EQ(p->m_value, 3);
    EXPECT_EQ(q, p);
    delete p;
}

TEST_F(CArchiveObjects, AnObjectThatFailsToReadIsDeletedWithWhatItHeld)
{
    // node(child: node(child: item with 2 of its 4 bytes)).
    const QByteArray bytes =
        classHeader("CArchiveTestNode") + hex("0180") + classHeader("CArchiveTestItem") + hex("0700");
    // The innermost read fails and the exception passes through three nested ReadObject calls,
    // each having to delete its own half-read object. The returned pointer is never available, so
    // the fixture's live count is what shows that nothing was left behind.
    EXPECT_EQ(loadCause(bytes, [](CArchive& ar) { ar.ReadObject(nullptr); }), CArchiveException::endOfFile);
}

// A list read as an object that fails after its first element is deleted; the element it had
// read is left in the archive's map, the only place that still knows it.
TEST_F(CArchiveObjects, LoadedObjectsKeepWhatAFailedListHadRead)
{
    // CObList of count 2: an item, then an item with 2 of its 4 bytes.
    const QByteArray bytes = classHeader("CObList") + hex("0200") + classHeader("CArchiveTestItem") +
        hex("05000000") + hex("0380") + hex("0700");
    // The numbers are list class 1, list 2, item class 3, first item 4. The second item, through
    // class reference 0380, would be 5, but its data ends early.
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    EXPECT_THROW(ar.ReadObject(nullptr), CArchiveException);
    // Has to be asked while the archive still exists. One object is left: the list and the second
    // item were deleted as they failed, while the first item had been read completely and the list
    // did not own it. It now falls to the caller to delete it.
    const std::vector<CObject*> left = ar.GetLoadedObjects();
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(left[0]->IsKindOf(RUNTIME_CLASS(CArchiveTestItem)));
    EXPECT_EQ(static_cast<CArchiveTestItem*>(left[0])->m_value, 5);
    EXPECT_EQ(g_liveObjects, 1);
    delete left[0];
}

TEST_F(CArchiveObjects, DeepNestingIsRefusedBeforeTheStackRunsOut)
{
    const int depth = CArchive::kMaxObjectDepth + 10;
    // The header starts the first node. Each 0180 that follows is read as the child of the node
    // before it and so opens one level more, and the final 0000 is the innermost node's null
    // child. The stream is well formed, so depth is the one reason to refuse it.
    QByteArray bytes = classHeader("CArchiveTestNode");
    for (int i = 1; i < depth; ++i)
        bytes += hex("0180");
    bytes += hex("0000");
    EXPECT_EQ(loadCause(bytes, [](CArchive& ar) { ar.ReadObject(nullptr); }), CArchiveException::genericException);

    // Within the limit it reads.
    QByteArray ok = classHeader("CArchiveTestNode");
    for (int i = 1; i < 100; ++i)
        ok += hex("0180");
    ok += hex("0000");
    CMemFile file(ok);
    CArchive ar(&file, CArchive::load);
    // The header and 99 class references make the 100 live nodes counted below. Deleting the root
    // frees them all through the chain of children.
    std::unique_ptr<CObject> root(ar.ReadObject(nullptr));
    ASSERT_TRUE(root);
    EXPECT_EQ(g_liveObjects, 100);
}

TEST_F(CArchiveObjects, DamagedListsRaiseWithoutAllocatingTheCount)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int cause;
        // Tells how many elements the test must find in the list and delete after the exception.
        int keptElements; // read before the damage, left in the list
    };
    const QByteArray item = classHeader("CArchiveTestItem") + hex("07000000");
    // The first count claims over four thousand million elements with no bytes behind it. In the
    // last case 0900 names object 9, but just class 1 and object 2 exist, as the list is read
    // directly and takes no numbers itself.
    const Case cases[] = {
        {"count beyond the stream", hex("ffff") + le32(0xFFFFFFFE), CArchiveException::endOfFile, 0},
        {"count of three, one element", hex("0300") + item, CArchiveException::endOfFile, 1},
        {"count of two, one element and a bad tag", hex("0200") + item + hex("0900"), CArchiveException::badIndex,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObList list;
        // The list belongs to the test and not to the archive, so it survives the failure with the
        // elements it had received; none of them is lost or deleted by the exception.
        EXPECT_EQ(loadCause(c.bytes, [&](CArchive& ar) { list.Serialize(ar); }), c.cause);
        EXPECT_EQ(list.GetCount(), c.keptElements);
        while (!list.IsEmpty())
            delete list.RemoveHead();
    }
}

TEST(CArchive, DamagedStringsRaiseWithoutAllocatingTheLength)
{
    struct Case {
        const char* name;
        const char* bytes;
        int cause;
    };
    // The lengths are chosen to exceed what follows: 3412 promises 4660 bytes and one is there;
    // three UTF-16 units need six bytes and four are there. 0x40000000 units would be 0x80000000
    // bytes, too many for a signed 32-bit size, and must still be refused cleanly. A second
    // Unicode mark where the length belongs is a format error and not a short stream, hence
    // badIndex.
    const Case cases[] = {
        {"empty", "", CArchiveException::endOfFile},
        {"ansi length beyond the stream", "ff3412" "61", CArchiveException::endOfFile},
        {"ansi dword length 0x7fffffff", "ffffff" "ffffff7f", CArchiveException::endOfFile},
        {"ansi dword length 0xffffffff", "ffffff" "ffffffff", CArchiveException::endOfFile},
        {"unicode length beyond the stream", "fffeff" "03" "61006200", CArchiveException::endOfFile},
        {"unicode dword length 0x40000000", "fffeff" "ffffff" "00000040", CArchiveException::endOfFile},
        {"unicode odd byte count", "fffeff" "01" "61", CArchiveException::endOfFile},
        {"mark without length", "fffeff", CArchiveException::endOfFile},
        {"two marks", "fffeff" "fffeff" "00", CArchiveException::badIndex},
        {"truncated word length", "ff01", CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadProbeFile file(hex(c.bytes));
        // The buffer is 64 bytes, so ordinary refills stay within that size and a larger request
        // could only come from the damaged length.
        CArchive ar(&file, CArchive::load, 64);
        try {
            ar.ReadString();
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
        // A length the stream cannot hold is refused before anything is sized by it.
        EXPECT_LE(file.m_largestRead, 64u);
    }
}

TEST(CArchive, StringsReadAcrossTheReadBufferFromADiskFileSizedStream)
{
    // A length that the bytes left can hold is accepted even when it exceeds the buffer.
    const CString text(QString(5000, QChar(u'x')));
    // 10000 bytes of text are read through a 64-byte buffer. This is the counterpart to the
    // damaged lengths: the limit is what remains in the whole stream, not what happens to be
    // buffered.
    CMemFile file(stored([&](CArchive& ar) { ar << text; }));
    CArchive ar(&file, CArchive::load, 64);
    EXPECT_EQ(ar.ReadString(), text);
}

// ---- what reading may allocate -------------------------------------------------------------

// Whatever an object's reader lets out leaves ReadObject as an archive exception (a framework
// exception keeps its own), with the object deleted and its index naming nothing.
TEST_F(CArchiveObjects, ExceptionsInsideAReaderBecomeTheArchiveError)
{
    struct Case {
        Throw what;
        int cause;
    };
    const Case cases[] = {
        {Throw::archive, CArchiveException::badSchema},
        {Throw::badAlloc, CArchiveException::genericException},
        {Throw::lengthError, CArchiveException::genericException},
        {Throw::integer, CArchiveException::genericException},
    };
    // A node holding a thrower, then a reference to the thrower (index 4).
    const QByteArray bytes = classHeader("CArchiveTestNode") + classHeader("CArchiveTestThrower") + hex("05");
    // The exception crosses two levels of ReadObject, the thrower's and the node's. The
    // framework's badSchema must come out unchanged; the other three become genericException.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.what));
        g_throwOnLoad = c.what;
        EXPECT_EQ(loadCause(bytes, [](CArchive& ar) { ar.ReadObject(nullptr); }), c.cause);
        EXPECT_EQ(g_liveObjects, 0);
        g_throwOnLoad = Throw::nothing;
    }
    // Caught inside, a failed object's index names nothing afterwards.
    g_throwOnLoad = Throw::badAlloc;
    // The thrower is class 1 and object 2. Its failure is caught inside the callback, and since
    // its byte 05 was consumed, the next tag read is 0200. That index now belongs to a deleted
    // object and must be refused, not handed out as a dangling pointer.
    EXPECT_EQ(loadCause(classHeader("CArchiveTestThrower") + hex("05") + hex("0200"),
                        [](CArchive& ar) {
                            try {
                                ar.ReadObject(nullptr);
                            } catch (const CArchiveException&) {
                            }
                            ar.ReadObject(nullptr);
                        }),
              CArchiveException::badIndex);
    g_throwOnLoad = Throw::nothing;
}

TEST_F(CArchiveObjects, ReadObjectTellsWhetherItMadeTheObject)
{
    CArchiveTestItem a(1);
    const QByteArray bytes = stored([&](CArchive& ar) { ar << &a << &a << static_cast<CObject*>(nullptr); });
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    bool created = false;
    std::unique_ptr<CObject> first(ar.ReadObject(nullptr, &created));
    EXPECT_TRUE(created);
    // Without this flag a caller could not tell a new object, which it has to own, from one it
    // already holds. Here the reference returns the object kept in first, so it must not be given
    // a second owner.
    EXPECT_EQ(ar.ReadObject(nullptr, &created), first.get());
    EXPECT_FALSE(created);
    // Set to true first, so that the false expected after the null tag shows that the flag is
    // written in that case as well.
    created = true;
    EXPECT_EQ(ar.ReadObject(nullptr, &created), nullptr);
    EXPECT_FALSE(created);
}

// Objects that read next to nothing are charged their size: a long run of them ends in the
// archive error once the charge passes the allowance, with everything read so far deleted;
// objects of ordinary records read through.
TEST_F(CArchiveObjects, ObjectsAreChargedAgainstTheBytesRead)
{
    struct Case {
        const char* name;
        QByteArray head, each; // a class header with the first object, then each further object
        int n;
        int cause;
    };
    // Both runs have 200000 objects and differ in the bytes behind them: two for each further
    // empty object, about 400000 in all, against six for each item, about 1200000. Room grows with
    // the bytes read, so the first run is stopped and the second reads to its end.
    const Case cases[] = {
        {"empty records", classHeader("CArchiveTestEmpty"), hex("0180"), 200000, CArchiveException::genericException},
        {"four-byte records", classHeader("CArchiveTestItem") + hex("01000000"), hex("018001000000"), 200000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.head;
        for (int i = 1; i < c.n; ++i)
            bytes += c.each;
        // Collects what was read. ReadObject throws before AddTail is called, so the list holds
        // complete objects only, and the loop at the end can delete all of them.
        CObList list;
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        int cause = -1;
        try {
            for (int i = 0; i < c.n; ++i)
                list.AddTail(ar.ReadObject(nullptr));
        } catch (const CArchiveException& e) {
            cause = e.m_cause;
        }
        EXPECT_EQ(cause, c.cause);
        // The rule behind the charging: the charge may not exceed the bytes read times
        // kLoadFactor, plus the fixed kLoadSlack. It has to hold after a refusal too, because a
        // charge that is refused is not booked.
        EXPECT_LE(ar.GetLoadCharge(), ar.GetBytesRead() * CArchive::kLoadFactor + CArchive::kLoadSlack);
        // A lower bound as well: each object in the list must have cost at least kObjectOverhead,
        // however few bytes it took.
        EXPECT_GE(ar.GetLoadCharge(), ULONGLONG(list.GetCount()) * CArchive::kObjectOverhead);
        if (c.cause == -1)
            EXPECT_EQ(list.GetCount(), c.n);
        while (!list.IsEmpty())
            delete list.RemoveHead();
    }
}

TEST(CArchive, LoadAllowanceGrowsWithTheBytesRead)
{
    const QByteArray bytes(100000, '\x01');
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load, 64);
    EXPECT_EQ(ar.GetBytesRead(), 0u);
    // Before anything is read the room is just the fixed slack, which lets small streams load
    // without having to earn room first.
    EXPECT_EQ(ar.GetLoadRoom(), CArchive::kLoadSlack);
    // Optional room is granted up to the allowance and charged.
    EXPECT_EQ(ar.GrantLoadRoom(CArchive::kLoadSlack - 100), CArchive::kLoadSlack - 100);
    // A grant gives what is left instead of failing: 100 remained, so a request for 1000 gets 100
    // and the next gets nothing. This suits space that is merely useful to have. ChargeLoad is for
    // space that must be had, and raises.
    EXPECT_EQ(ar.GrantLoadRoom(1000), 100u);
    EXPECT_EQ(ar.GrantLoadRoom(1000), 0u);
    // A charge beyond it raises and charges nothing.
    EXPECT_THROW(ar.ChargeLoad(1), CArchiveException);
    EXPECT_EQ(ar.GetLoadCharge(), CArchive::kLoadSlack);
    // Reading buys room, counted across buffer refills and large direct reads.
    BYTE b = 0;
    // One hundred single bytes pass through a 64-byte buffer, so it has to be refilled on the way.
    // The 5000-byte block that follows is far larger than the buffer. The total must come to 5100
    // whichever path the bytes took.
    for (int i = 0; i < 100; ++i)
        ar >> b;
    std::vector<BYTE> block(5000);
    EXPECT_EQ(ar.Read(block.data(), UINT(block.size())), block.size());
    EXPECT_EQ(ar.GetBytesRead(), 5100u);
    // The slack was used up above, so the room is now exactly what the 5100 bytes earned.
    EXPECT_EQ(ar.GetLoadRoom(), 5100u * CArchive::kLoadFactor);
    // Taking all of the room is allowed; the limit itself still counts as within the allowance.
    ar.ChargeLoad(5100u * CArchive::kLoadFactor);
    EXPECT_EQ(ar.GetLoadRoom(), 0u);
    // Handing the unread buffer back to the file does not count it as read.
    ar.Flush();
    EXPECT_EQ(ar.GetBytesRead(), 5100u);
    // The file stands where the values read end, not where the archive's last refill ended, so the
    // count of bytes read and the file position agree.
    EXPECT_EQ(file.GetPosition(), 5100u);
}

// Lists of elements that take a byte or two of stream each (nulls, references to one object,
// empty strings) are charged their nodes: a long one ends in the archive error with what was
// read deleted, a short one reads through.
TEST_F(CArchiveObjects, ListNodesAreChargedAgainstTheBytesRead)
{
    const QByteArray oneItem = classHeader("CArchiveTestItem") + hex("07000000");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool strings;
        int cause;
    };
    // Builds a list's stream: the claimed count n, an optional first element, then times copies of
    // each. Where head already holds one element, times must be n - 1, as in the reference case
    // with 999999. The count is in the DWORD form even for ten thousand, which a WORD could hold,
    // and the reader accepts that.
    auto repeated = [](const QByteArray& head, DWORD n, const QByteArray& each, DWORD times) {
        QByteArray b = hex("ffff") + le32(n) + head;
        for (DWORD i = 0; i < times; ++i)
            b += each;
        return b;
    };
    const Case cases[] = {
        {"a million nulls", repeated({}, 1000000, hex("0000"), 1000000), false, CArchiveException::genericException},
        {"a million references", repeated(oneItem, 1000000, hex("0200"), 999999), false,
         CArchiveException::genericException},
        {"two million empty strings", repeated({}, 2000000, hex("00"), 2000000), true,
         CArchiveException::genericException},
        {"ten thousand nulls", repeated({}, 10000, hex("0000"), 10000), false, -1},
        {"ten thousand empty strings", repeated({}, 10000, hex("00"), 10000), true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lists stand outside the archive's block, so they can be examined and emptied after
        // the archive and the file are gone.
        CObList objects;
        CStringList strings;
        int cause = -1;
        {
            CMemFile file(c.bytes);
            CArchive ar(&file, CArchive::load);
            try {
                if (c.strings)
                    strings.Serialize(ar);
                else
                    objects.Serialize(ar);
            } catch (const CArchiveException& e) {
                cause = e.m_cause;
            }
            // A stopped read must also stay within the allowance, so the node that would have
            // passed it was refused before it was booked.
            EXPECT_LE(ar.GetLoadCharge(), ar.GetBytesRead() * CArchive::kLoadFactor + CArchive::kLoadSlack);
        }
        EXPECT_EQ(cause, c.cause);
        if (c.cause == -1)
            EXPECT_EQ(c.strings ? strings.GetCount() : objects.GetCount(), 10000);
        // The references all name the one item: delete it once.
        if (!objects.IsEmpty() && objects.GetHead())
            delete objects.GetHead();
    }
}
