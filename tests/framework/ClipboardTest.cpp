// The clipboard layer: registered format ids, the text blocks, what a data source puts on the
// clipboard and how a data object reads it back (also when another program put odd data
// there), the objects' archive carried through the clipboard, and the watcher's text flag.
#include "framework/archive/CArchive.h"
#include "framework/clipboard/COleDataObject.h"
#include "framework/clipboard/COleDataSource.h"
#include "framework/clipboard/ClipboardApi.h"
#include "framework/clipboard/ClipboardFormats.h"
#include "framework/clipboard/ClipboardText.h"
#include "framework/clipboard/ClipboardWatcher.h"
#include "framework/collections/CObList.h"
#include "framework/dib/PackedDib.h"
#include "framework/except/CArchiveException.h"
#include "framework/except/CMemoryException.h"
#include "framework/except/COleException.h"
#include "framework/file/CMemFile.h"
#include "framework/strings/CodePage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace {

// Raised by the shape constructors and lowered by the destructor. A test compares it with an
// earlier value to see whether a load left objects behind.
int g_liveShapes = 0;

// A page object in miniature: a position and a text.
class CClipboardTestShape : public CObject {
    // Gives the class the runtime information by which the archive writes its name and later
    // creates an object from that name.
    DECLARE_SERIAL(CClipboardTestShape)
public:
    // Loading needs this constructor: the archive creates an empty object first and then fills it
    // through Serialize.
    CClipboardTestShape() { ++g_liveShapes; }
    CClipboardTestShape(LONG left, LONG top, const CString& text) : m_left(left), m_top(top), m_text(text)
    {
        ++g_liveShapes;
    }
    ~CClipboardTestShape() override { --g_liveShapes; }
    void Serialize(CArchive& ar) override
    {
        // Both branches must keep the same field order, since the archive stores plain values
        // without names or tags.
        if (ar.IsStoring())
            ar << m_left << m_top << m_text;
        else
            ar >> m_left >> m_top >> m_text;
    }
    LONG m_left = 0;
    LONG m_top = 0;
    CString m_text;
};
// The last argument is the schema number, stored with the class name. The hand-made class records
// further down carry the same 0.
IMPLEMENT_SERIAL(CClipboardTestShape, CObject, 0)

// A second class with a field of its own.
class CClipboardTestLine : public CClipboardTestShape {
    DECLARE_SERIAL(CClipboardTestLine)
public:
    CClipboardTestLine() = default;
    CClipboardTestLine(LONG left, LONG top, WORD width) : CClipboardTestShape(left, top, CString()), m_width(width) {}
    void Serialize(CArchive& ar) override
    {
        // The base fields come first in both directions, so the line's bytes are those of a shape
        // followed by the width.
        CClipboardTestShape::Serialize(ar);
        if (ar.IsStoring())
            ar << m_width;
        else
            ar >> m_width;
    }
    WORD m_width = 0;
};
IMPLEMENT_SERIAL(CClipboardTestLine, CClipboardTestShape, 0)

const QString kObjectFormatName = QStringLiteral("Vellumetry Object");

CLIPFORMAT objectFormat()
{
    // Registering again returns the id already given, so this can be called anywhere without
    // keeping the id.
    return ClipboardFormats::Register(kObjectFormatName);
}

QClipboard* clipboard()
{
    return QGuiApplication::clipboard();
}

// Puts raw MIME data on the clipboard, as another program would.
void putForeign(QMimeData* mime)
{
    // The clipboard takes ownership of the object. Callers pass a fresh heap object and must not
    // delete it or keep using it afterwards.
    clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

QImage testPicture()
{
    // Five pixels of 24 bits take 15 bytes, which a DIB pads to 16 per row, so a mistake in the
    // row padding would show in this small picture.
    QImage image(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 * x, 80 * y, 200 - 30 * x));
    return image;
}

QByteArray testDib()
{
    // The 24 bits are chosen here because the tests expect the same depth when the data object
    // builds a DIB from a QImage.
    return PackedDib::FromQImage(testPicture(), 24).Bytes();
}

// The archive the editing view puts under its object format: a list of objects.
QByteArray archiveOf(const std::vector<CObject*>& objects)
{
    // The list holds plain pointers and does not delete its elements, so the callers can pass
    // objects that live on their stack.
    CObList list;
    for (CObject* p : objects)
        list.AddTail(p);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    list.Serialize(ar);
    // The archive buffers what it writes. Closing it flushes the rest into the file, so Detach
    // must come after this.
    ar.Close();
    return file.Detach();
}

void deleteAll(CObList& list)
{
    // The list does not own its objects, so each one is taken out and deleted by hand. Letting the
    // list go by itself would leak them.
    while (!list.IsEmpty())
        delete list.RemoveHead();
}

// Reads the object format from the clipboard into list as the paste does; returns the archive
// exception's cause, -1 when it read cleanly, or -2 when there was no file to read.
int pasteObjects(CObList& list)
{
    COleDataObject data;
    if (!data.AttachClipboard())
        return -2;
    // GetFileData passes ownership to the caller. The file is declared before the archive and so
    // outlives it.
    std::unique_ptr<CFile> file(data.GetFileData(objectFormat()));
    if (!file)
        return -2;
    CArchive ar(file.get(), CArchive::load);
    try {
        list.Serialize(ar);
        // Closing stays inside the try as well, so a failure there is reported like one while
        // reading.
        ar.Close();
    } catch (const CArchiveException& e) {
        // Abort lets go of the file without the normal closing work, which could fail again on
        // damaged data. Objects read before the failure remain in the list, and the caller must
        // delete them.
        ar.Abort();
        return e.m_cause;
    }
    return -1;
}

std::vector<CLIPFORMAT> allProbeFormats(CLIPFORMAT other)
{
    return {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT, CF_DIB, CF_BITMAP, CF_METAFILEPICT, CF_ENHMETAFILE,
            CF_TIFF, CF_HDROP, objectFormat(), other};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Registered formats

TEST(ClipboardFormats, SameNameGivesSameIdAndDifferentNamesDifferentIds)
{
    const CLIPFORMAT a = ClipboardFormats::Register(QStringLiteral("ClipboardTest Alpha"));
    const CLIPFORMAT b = ClipboardFormats::Register(QStringLiteral("ClipboardTest Beta"));
    const CLIPFORMAT objects = objectFormat();
    // Ids from kFirstRegistered up belong to registered names, so they cannot collide with the
    // fixed CF_ constants.
    EXPECT_GE(a, ClipboardFormats::kFirstRegistered);
    EXPECT_GE(b, ClipboardFormats::kFirstRegistered);
    EXPECT_GE(objects, ClipboardFormats::kFirstRegistered);
    EXPECT_NE(a, b);
    EXPECT_NE(a, objects);
    EXPECT_NE(b, objects);

    EXPECT_EQ(ClipboardFormats::Register(QStringLiteral("ClipboardTest Alpha")), a);
    // The Windows-style call uses the same table, so a format registered one way is found the
    // other way.
    EXPECT_EQ(RegisterClipboardFormatW(kObjectFormatName), objects);
    // Names match ignoring case; the first spelling is the one kept.
    EXPECT_EQ(ClipboardFormats::Register(QStringLiteral("CLIPBOARDTEST alpha")), a);
    EXPECT_EQ(ClipboardFormats::Name(a), QStringLiteral("ClipboardTest Alpha"));
    EXPECT_EQ(ClipboardFormats::Find(QStringLiteral("clipboardtest beta")), b);
    // Find only looks. An unknown name gives 0 and is not registered by the question.
    EXPECT_EQ(ClipboardFormats::Find(QStringLiteral("ClipboardTest Never Registered")), 0);
}

TEST(ClipboardFormats, NamesMustBeOneTo255Characters)
{
    EXPECT_EQ(ClipboardFormats::Register(QString()), 0);
    // 256 is the first length refused and 255 the last accepted. Failure is the id 0, not an
    // exception.
    EXPECT_EQ(ClipboardFormats::Register(QString(256, QChar(u'n'))), 0);
    const CLIPFORMAT longest = ClipboardFormats::Register(QString(255, QChar(u'n')));
    EXPECT_GE(longest, ClipboardFormats::kFirstRegistered);
    EXPECT_EQ(ClipboardFormats::Name(longest).size(), 255);
}

TEST(ClipboardFormats, NamesOfIdsAndTheWindowsNameCall)
{
    const CLIPFORMAT cf = ClipboardFormats::Register(QStringLiteral("ClipboardTest 物件"));
    WCHAR buffer[32];
    // Filled with a value that is neither zero nor part of the name, so a missing terminator shows
    // as extra characters.
    std::fill(std::begin(buffer), std::end(buffer), WCHAR(0x7777));

    // The result counts UTF-16 units without the terminator: 14 for "ClipboardTest " and 2 for the
    // Chinese characters.
    EXPECT_EQ(GetClipboardFormatNameW(cf, buffer, 32), 16);
    EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("ClipboardTest 物件"));

    // Cut to the room given, always terminated.
    EXPECT_EQ(GetClipboardFormatNameW(cf, buffer, 5), 4);
    EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("Clip"));
    EXPECT_EQ(GetClipboardFormatNameW(cf, buffer, 1), 0);
    EXPECT_EQ(buffer[0], 0);

    // Standard ids and ids nobody registered have no name.
    struct Case {
        UINT id;
    };
    // The last id equals cf in its low 16 bits. Cutting it to a CLIPFORMAT before the lookup would
    // wrongly find the registered name.
    for (const Case c : {Case{0}, Case{CF_TEXT}, Case{CF_DIB}, Case{0xBFFF}, Case{0xFFFF}, Case{0x10000u + cf}}) {
        SCOPED_TRACE(c.id);
        buffer[0] = 0x7777;
        EXPECT_EQ(GetClipboardFormatNameW(c.id, buffer, 32), 0);
        // The cast itself cuts the id to 16 bits, so the last case does find a name here. The
        // second condition excuses it.
        EXPECT_TRUE(ClipboardFormats::Name(CLIPFORMAT(c.id)).isEmpty() || c.id > 0xFFFF);
    }
    // A null buffer gives 0 even for a valid id.
    EXPECT_EQ(GetClipboardFormatNameW(cf, nullptr, 32), 0);
}

TEST(ClipboardFormats, MimeTypesOfStandardAndRegisteredFormats)
{
    // The name contains a separator, an equals sign, spaces and a character outside ASCII, each of
    // which must be escaped in the MIME type.
    const CLIPFORMAT odd = ClipboardFormats::Register(QStringLiteral("ClipboardTest a;b=c 物"));
    // The way back is not the exact reverse: the three text ids share "text/plain" and return as
    // CF_UNICODETEXT, while CF_BITMAP shares the type of CF_DIB.
    struct Case {
        CLIPFORMAT cf;
        QString mime;
        CLIPFORMAT back; // FromMimeType(mime)
    };
    const Case cases[] = {
        {CF_TEXT, QStringLiteral("text/plain"), CF_UNICODETEXT},
        {CF_OEMTEXT, QStringLiteral("text/plain"), CF_UNICODETEXT},
        {CF_UNICODETEXT, QStringLiteral("text/plain"), CF_UNICODETEXT},
        {CF_DIB, QStringLiteral("application/x-velmet-clipboard;id=8"), CF_DIB},
        {CF_BITMAP, QStringLiteral("application/x-velmet-clipboard;id=8"), CF_DIB},
        {CF_METAFILEPICT, QStringLiteral("image/x-wmf"), CF_METAFILEPICT},
        {CF_ENHMETAFILE, QStringLiteral("image/x-emf"), CF_ENHMETAFILE},
        {CF_TIFF, QStringLiteral("image/tiff"), CF_TIFF},
        {CF_HDROP, QStringLiteral("application/x-velmet-clipboard;id=15"), CF_HDROP},
        {objectFormat(), QStringLiteral("application/x-velmet-clipboard;name=Vellumetry%20Object"), objectFormat()},
        // The separators of a MIME type never appear unescaped inside a name.
        {odd, QStringLiteral("application/x-velmet-clipboard;name=ClipboardTest%20a%3Bb%3Dc%20%E7%89%A9"), odd},
        {0, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cf);
        EXPECT_EQ(ClipboardFormats::MimeType(c.cf), c.mime);
        EXPECT_EQ(ClipboardFormats::FromMimeType(c.mime), c.back);
    }
    // A registered-looking id that nobody registered has no type.
    EXPECT_TRUE(ClipboardFormats::MimeType(0xFFFE).isEmpty());
    // Qt's own type for image data is understood on the way in, although MimeType gives a
    // different type for CF_DIB.
    EXPECT_EQ(ClipboardFormats::FromMimeType(QStringLiteral("application/x-qt-image")), CF_DIB);
}

TEST(ClipboardFormats, ForeignMimeTypesNeverRegisterOrMisread)
{
    // The near misses matter most. "id= 8" and "id=8x" would pass a lenient number parser as 8,
    // and the twenty-digit id does not fit into 64 bits. 49152 is 0xC000, in the range of
    // registered ids, which have to arrive by name.
    const QString names[] = {
        QStringLiteral("application/x-velmet-clipboard;name=ClipboardTest%20Nobody"),
        QStringLiteral("application/x-velmet-clipboard;name="),
        QStringLiteral("application/x-velmet-clipboard;name=%ZZ%"),
        QStringLiteral("application/x-velmet-clipboard;id="),
        QStringLiteral("application/x-velmet-clipboard;id=-1"),
        QStringLiteral("application/x-velmet-clipboard;id=0"),
        QStringLiteral("application/x-velmet-clipboard;id= 8"),
        QStringLiteral("application/x-velmet-clipboard;id=8x"),
        QStringLiteral("application/x-velmet-clipboard;id=49152"),
        QStringLiteral("application/x-velmet-clipboard;id=99999999999999999999"),
        QStringLiteral("application/x-velmet-clipboard;size=8"),
        QStringLiteral("application/x-velmet-clipboard"),
        QStringLiteral("text/html"),
        QString(),
    };
    for (const QString& mime : names) {
        SCOPED_TRACE(mime.toStdString());
        EXPECT_EQ(ClipboardFormats::FromMimeType(mime), 0);
    }
    // Reading a foreign type must not add its name to the table, or other programs could fill it
    // with names of their choosing.
    EXPECT_EQ(ClipboardFormats::Find(QStringLiteral("ClipboardTest Nobody")), 0);
}

TEST(ClipboardFormatsThread, ThreadsRegisteringTogetherAgreeOnEveryId)
{
    constexpr int kThreads = 8;
    constexpr int kNames = 64;
    // One row per thread, allocated in advance. Each thread writes to its own row, so the results
    // need no lock and the registration itself is what gets tested.
    std::vector<std::vector<CLIPFORMAT>> ids(kThreads, std::vector<CLIPFORMAT>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &ids] {
            std::vector<int> order(kNames);
            for (int i = 0; i < kNames; ++i)
                order[i] = i;
            // Seeded with the thread number: the threads meet the names in different orders, yet
            // each run of the test uses the same orders.
            std::shuffle(order.begin(), order.end(), std::mt19937(unsigned(t)));
            for (int i : order) {
                const QString name = QStringLiteral("ClipboardTest Thread %1").arg(i);
                // Half the threads spell the names in capitals: still the same formats.
                ids[t][i] = ClipboardFormats::Register(t % 2 ? name.toUpper() : name);
            }
        });
    }
    // Joining comes before the comparison, since the rows may be read only after their threads
    // have finished writing.
    for (std::thread& th : threads)
        th.join();

    for (int t = 1; t < kThreads; ++t)
        EXPECT_EQ(ids[t], ids[0]) << "thread " << t;
    std::vector<CLIPFORMAT> sorted = ids[0];
    std::sort(sorted.begin(), sorted.end());
    // In sorted order equal ids would stand side by side. Finding no such pair proves that the 64
    // names got 64 different ids.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_GE(sorted.front(), ClipboardFormats::kFirstRegistered);
}

// ---------------------------------------------------------------------------------------------
// Text blocks

TEST(ClipboardText, UnicodeBlockIsUtf16LittleEndianWithATerminator)
{
    // 'a' is U+0061 and becomes 61 00, 中 is U+4E2D and becomes 2d 4e, and two zero bytes end the
    // block.
    EXPECT_EQ(ClipboardText::ToUnicodeBlock(QStringLiteral("a中")), QByteArray::fromHex("61002d4e0000"));
    // Empty text still gives a block, made of the terminator alone.
    EXPECT_EQ(ClipboardText::ToUnicodeBlock(QString()), QByteArray(2, '\0'));
    // Text after a NUL cannot travel in the block.
    EXPECT_EQ(ClipboardText::ToUnicodeBlock(QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("c")),
              QByteArray::fromHex("610062000000"));

    struct Case {
        const char* hex;
        QString text;
    };
    const Case cases[] = {
        {"61002d4e0000", QStringLiteral("a中")},
        {"61002d4e", QStringLiteral("a中")}, // no terminator: ends with the block
        {"6100620000006300", QStringLiteral("ab")}, // stops at the first zero unit
        {"610062", QStringLiteral("a")}, // an odd last byte is dropped
        {"", QString()},
        {"00", QString()},
        {"3dd8", QString(QChar(0xD83D))}, // a lone surrogate is kept as it is
    };
    // Reading is lenient where writing is strict. In "610062" the first two bytes make 'a' and the
    // single 62 is half a unit, so it is left out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(ClipboardText::FromUnicodeBlock(QByteArray::fromHex(c.hex)), c.text);
    }
}

TEST(ClipboardText, AnsiBlockIsInTheAnsiCodePage)
{
    // The byte values below hold for code page 950 alone, where 中 is a4 a4. Asserting it first
    // makes a different setting show as the cause.
    ASSERT_EQ(CodePage::AnsiCodePage(), 950u);
    EXPECT_EQ(ClipboardText::ToAnsiBlock(QStringLiteral("a中")), QByteArray::fromHex("61a4a400"));
    EXPECT_EQ(ClipboardText::FromAnsiBlock(QByteArray::fromHex("61a4a400")), QStringLiteral("a中"));
    // As with the Unicode block, a missing terminator is accepted and the text runs to the end of
    // the data. In the next line a zero byte cuts it after "a".
    EXPECT_EQ(ClipboardText::FromAnsiBlock(QByteArray::fromHex("61a4a4")), QStringLiteral("a中"));
    EXPECT_EQ(ClipboardText::FromAnsiBlock(QByteArray::fromHex("610062")), QStringLiteral("a"));
}

// ---------------------------------------------------------------------------------------------
// Data source to data object through the clipboard

TEST(COleDataObject, WhatTheDataSourcePlacedReadsBackByteForByte)
{
    // Zeros in the middle and at the end catch a copy that stops at the first NUL or trims the
    // block.
    const QByteArray objects = QByteArray::fromHex("0100ffff000005004f626a6563742a000000");
    const QByteArray textBlock = ClipboardText::ToUnicodeBlock(QStringLiteral("標題 Title"));
    const QByteArray dib = testDib();
    {
        // Held in an inner scope, so the source is destroyed before the first read and nothing can
        // still be served from its cache.
        auto source = std::make_unique<COleDataSource>();
        source->CacheGlobalData(objectFormat(), objects);
        source->CacheGlobalData(CF_UNICODETEXT, textBlock);
        source->CacheGlobalData(CF_DIB, dib);
        source->SetClipboard();
        // The clipboard keeps its own copy: the source may go.
    }

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_EQ(data.GetGlobalData(objectFormat()), objects);
    EXPECT_EQ(data.GetGlobalData(CF_UNICODETEXT), textBlock);
    EXPECT_EQ(data.GetGlobalData(CF_DIB), dib);
    // No bitmap was cached. CF_BITMAP is answered with the DIB, just as CF_TEXT below is converted
    // from the Unicode text.
    EXPECT_EQ(data.GetGlobalData(CF_BITMAP), dib);
    EXPECT_EQ(data.GetGlobalData(CF_TEXT), ClipboardText::ToAnsiBlock(QStringLiteral("標題 Title")));
    EXPECT_EQ(data.GetText(), QStringLiteral("標題 Title"));
    // QImage compares pixels within a format, so the picture is brought to the format of the
    // original first.
    EXPECT_EQ(data.GetImage().convertToFormat(QImage::Format_RGB32), testPicture());

    const CLIPFORMAT other = ClipboardFormats::Register(QStringLiteral("ClipboardTest Other"));
    struct Case {
        CLIPFORMAT cf;
        bool available;
    };
    const Case cases[] = {
        {objectFormat(), true}, {CF_UNICODETEXT, true}, {CF_TEXT, true},        {CF_OEMTEXT, true},
        {CF_DIB, true},         {CF_BITMAP, true},      {CF_METAFILEPICT, false}, {CF_ENHMETAFILE, false},
        {CF_TIFF, false},       {CF_HDROP, false},      {other, false},          {0, false},
        {0xFFFE, false},
    };
    // The member function and the global call must agree. For a missing format the block is empty
    // and there is no file, so callers test the result instead of catching an exception.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cf);
        EXPECT_EQ(data.IsDataAvailable(c.cf), c.available);
        EXPECT_EQ(IsClipboardFormatAvailable(c.cf), c.available ? TRUE : FALSE);
        if (!c.available) {
            EXPECT_TRUE(data.GetGlobalData(c.cf).isEmpty());
            EXPECT_EQ(data.GetFileData(c.cf), nullptr);
        }
    }

    // Other programs see the plain text and the picture under the standard types.
    const QMimeData* mime = clipboard()->mimeData();
    // This goes past the data object to the Qt clipboard, to see what a program without the
    // private types finds there.
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), QStringLiteral("標題 Title"));
    EXPECT_TRUE(mime->hasImage());
}

TEST(COleDataObject, TextAndPicturesCachedInEveryForm)
{
    struct Case {
        const char* what;
        std::function<void(COleDataSource&)> cache;
        // Null means that no text is expected, and it also steers which checks run in the loop
        // below.
        QString text; // expected text, null for none
        bool picture;
    };
    const Case cases[] = {
        {"QString", [](COleDataSource& s) { s.CacheText(QStringLiteral("字 x")); }, QStringLiteral("字 x"), false},
        {"ANSI block",
         [](COleDataSource& s) { s.CacheGlobalData(CF_TEXT, QByteArray::fromHex("a672207800")); },
         QStringLiteral("字 x"), false},
        {"Unicode wins over ANSI",
         [](COleDataSource& s) {
             // The length 5 takes in the terminator. The two texts differ, so the result shows
             // which of them was used.
             s.CacheGlobalData(CF_TEXT, QByteArray("ansi", 5));
             s.CacheGlobalData(CF_UNICODETEXT, ClipboardText::ToUnicodeBlock(QStringLiteral("wide")));
         },
         QStringLiteral("wide"), false},
        {"text cut at NUL",
         [](COleDataSource& s) { s.CacheText(QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd")); },
         QStringLiteral("ab"), false},
        {"QImage", [](COleDataSource& s) { s.CacheImage(testPicture()); }, QString(), true},
        {"CF_BITMAP block", [](COleDataSource& s) { s.CacheGlobalData(CF_BITMAP, testDib()); }, QString(), true},
        {"null image", [](COleDataSource& s) { s.CacheImage(QImage()); }, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new source for each case, so data cached in one case cannot show up in the next.
        COleDataSource source;
        c.cache(source);
        source.SetClipboard();
        COleDataObject data;
        ASSERT_TRUE(data.AttachClipboard());
        // Availability is checked apart from the text, because a null and an empty QString compare
        // equal and GetText alone could not tell them apart.
        EXPECT_EQ(data.IsDataAvailable(CF_UNICODETEXT), !c.text.isNull());
        EXPECT_EQ(data.GetText(), c.text);
        if (!c.text.isNull()) {
            EXPECT_EQ(data.GetGlobalData(CF_UNICODETEXT), ClipboardText::ToUnicodeBlock(c.text));
        }
        EXPECT_EQ(data.IsDataAvailable(CF_DIB), c.picture);
        if (c.picture) {
            // Each picture form ends up as the same 24-bit DIB, whether it was cached as a QImage
            // or as a ready block.
            EXPECT_EQ(data.GetGlobalData(CF_DIB), testDib());
            EXPECT_EQ(data.GetImage().convertToFormat(QImage::Format_RGB32), testPicture());
        } else {
            EXPECT_TRUE(data.GetImage().isNull());
        }
    }
}

TEST(COleDataSource, CachingReplacesAndEmptyForgets)
{
    const CLIPFORMAT cf = objectFormat();
    COleDataSource source;
    EXPECT_TRUE(source.IsEmpty());
    source.CacheGlobalData(cf, "first");
    source.CacheGlobalData(cf, "second");
    source.CacheText(QStringLiteral("t"));
    EXPECT_TRUE(source.IsCached(cf));
    // CacheText stores no separate ANSI block, yet the source answers for CF_TEXT as well, because
    // the text can be converted.
    EXPECT_TRUE(source.IsCached(CF_TEXT));
    EXPECT_FALSE(source.IsCached(CF_DIB));
    // Ids with no name to carry them are dropped.
    source.CacheGlobalData(0xFFFE, "lost");
    // Neither call throws or stores. IsCached and the read after placing show that the valid
    // format beside them is untouched.
    source.CacheGlobalData(0, "lost");
    EXPECT_FALSE(source.IsCached(0xFFFE));

    source.SetClipboard();
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_EQ(data.GetGlobalData(cf), QByteArray("second"));

    // Emptying clears the source's cache. The clipboard changes only when the source is placed
    // again below.
    source.Empty();
    EXPECT_TRUE(source.IsEmpty());
    source.SetClipboard();
    // Attached again, since the data object was tied to the content that has just been replaced.
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_FALSE(data.IsDataAvailable(cf));
    EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));
}

TEST(COleDataSource, MoreThanTheCapIsRefusedWhileCaching)
{
    COleDataSource source;
    // One byte above the limit, the smallest size that must be refused.
    const QByteArray tooLarge(ClipboardFormats::kMaxDataBytes + 1, 'x');
    EXPECT_THROW(source.CacheGlobalData(objectFormat(), tooLarge), CMemoryException);
    EXPECT_THROW(source.CacheGlobalData(CF_UNICODETEXT, tooLarge), CMemoryException);
    // The refused block leaves nothing behind, so the source can go on being used after the
    // exception.
    EXPECT_TRUE(source.IsEmpty());
}

TEST(COleDataSourceThread, PlacingFromAnotherThreadRaisesTheClipboardError)
{
    COleDataSource source;
    source.CacheText(QStringLiteral("t"));
    // Stays empty if nothing was thrown, which keeps "no exception" apart from an error code.
    std::optional<std::int32_t> code;
    std::thread worker([&] {
        try {
            source.SetClipboard();
        } catch (const COleException& e) {
            code = e.m_sc;
        }
    });
    // The code may be read only after the join, which also orders the worker's write before it.
    worker.join();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, COleDataSource::CLIPBRD_E_CANT_OPEN);
}

TEST(COleDataObject, ObjectsTravelAsTheArchiveAndReadBackThroughAMemoryFile)
{
    // Starts from zero, so the same check at the end shows that the stack objects and the loaded
    // ones are gone.
    ASSERT_EQ(g_liveShapes, 0);
    {
        // These live in an inner scope and are gone before the reading starts. What is checked
        // afterwards was built from the bytes alone.
        CClipboardTestShape first(10, 20, CString("標題"));
        CClipboardTestLine second(30, 40, 7);
        CClipboardTestShape third(50, 60, CString("3"));
        COleDataSource source;
        source.CacheGlobalData(objectFormat(), archiveOf({&first, &second, &third}));
        source.SetClipboard();
    }

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    std::unique_ptr<CFile> file(data.GetFileData(objectFormat()));
    ASSERT_NE(file, nullptr);
    EXPECT_NE(dynamic_cast<CMemFile*>(file.get()), nullptr);
    // The file must start at its beginning, because the archive reads from the current position.
    EXPECT_EQ(file->GetPosition(), 0u);
    EXPECT_EQ(qsizetype(file->GetLength()), data.GetGlobalData(objectFormat()).size());

    CObList list;
    {
        // The archive is scoped more tightly than the file and the list: the loaded objects must
        // remain usable after it is closed.
        CArchive ar(file.get(), CArchive::load);
        list.Serialize(ar);
        ar.Close();
    }
    ASSERT_EQ(list.GetCount(), 3);
    POSITION pos = list.GetHeadPosition();
    // GetNext returns the current element and moves pos on, so these three lines must stay in this
    // order.
    auto* a = dynamic_cast<CClipboardTestShape*>(list.GetNext(pos));
    auto* b = dynamic_cast<CClipboardTestLine*>(list.GetNext(pos));
    auto* c = dynamic_cast<CClipboardTestShape*>(list.GetNext(pos));
    ASSERT_TRUE(a && b && c);
    // The cast to the base would succeed for a line too, so the runtime class is compared to prove
    // the exact type.
    EXPECT_EQ(a->GetRuntimeClass(), RUNTIME_CLASS(CClipboardTestShape));
    EXPECT_EQ(a->m_left, 10);
    EXPECT_EQ(a->m_top, 20);
    EXPECT_EQ(a->m_text, CString("標題"));
    EXPECT_EQ(b->m_left, 30);
    EXPECT_EQ(b->m_width, 7);
    // A second shape after a line: the archive names a class once and refers back to it later, so
    // this checks that the reference leads to the shape and not to the line.
    EXPECT_EQ(c->GetRuntimeClass(), RUNTIME_CLASS(CClipboardTestShape));
    EXPECT_EQ(c->m_text, CString("3"));
    deleteAll(list);
    EXPECT_EQ(g_liveShapes, 0);
}

TEST(COleDataObject, DamagedObjectDataRaisesTheArchiveException)
{
    CClipboardTestShape first(1, 2, CString("x"));
    CClipboardTestLine second(3, 4, 5);
    const QByteArray good = archiveOf({&first, &second});
    // Two shapes already live on the stack here, so a clean failure returns to this number and not
    // to zero.
    const int baseline = g_liveShapes;

    // Builds the archive's record of a new class: the tag ffff, the schema 0 and the name length
    // in two bytes, low byte first, then the name. "CNoSuchClass" gives ffff 0000 0c00 and its 12
    // letters.
    auto classRecord = [](const QByteArray& name) {
        QByteArray r = QByteArray::fromHex("ffff0000");
        r.append(char(name.size() & 0xFF)).append(char(name.size() >> 8)).append(name);
        return r;
    };

    struct Case {
        const char* what;
        QByteArray bytes;
        int cause;
    };
    // The first word is the object count, and ffff announces that a 32-bit count follows. The long
    // class name claims 255 bytes where 2 follow, and the bad reference names object 5 before
    // anything was loaded.
    std::vector<Case> cases = {
        {"unknown class", QByteArray::fromHex("0100") + classRecord("CNoSuchClass"), CArchiveException::badClass},
        {"huge count, no objects", QByteArray::fromHex("ffffffffffff"), CArchiveException::endOfFile},
        {"class name longer than the data", QByteArray::fromHex("0100ffff0000ff00434e"), CArchiveException::endOfFile},
        {"back reference to nothing", QByteArray::fromHex("01000500"), CArchiveException::badIndex},
        {"one byte", QByteArray::fromHex("01"), CArchiveException::endOfFile},
    };
    // Every cut of a good archive.
    for (qsizetype n = 1; n < good.size(); ++n)
        cases.push_back({"truncated", good.left(n), CArchiveException::endOfFile});

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " (" << c.bytes.toHex().constData() << ")");
        COleDataSource source;
        source.CacheGlobalData(objectFormat(), c.bytes);
        source.SetClipboard();
        CObList list;
        // The list may hold objects read before the damage, so it is emptied before the live count
        // is compared. What is still counted then would be an object lost halfway through loading.
        EXPECT_EQ(pasteObjects(list), c.cause);
        deleteAll(list);
        EXPECT_EQ(g_liveShapes, baseline);
    }

    // An empty block has nothing to read: no file at all.
    COleDataSource source;
    source.CacheGlobalData(objectFormat(), QByteArray());
    source.SetClipboard();
    CObList list;
    EXPECT_EQ(pasteObjects(list), -2);
}

TEST(COleDataObject, ForeignDataIsReadCarefully)
{
    // Our private picture type holding junk, beside a real picture.
    auto* mime = new QMimeData;
    // 28 00 00 00 is a plausible header size of 40, but 8 bytes are all there is and the width
    // reads as 0x7fffffff. A reader that trusted it would run past the block.
    mime->setData(ClipboardFormats::MimeType(CF_DIB), QByteArray::fromHex("28000000ffffff7f"));
    mime->setImageData(testPicture());
    mime->setText(QStringLiteral("one") + QChar(u'\0') + QStringLiteral("two"));
    putForeign(mime);

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    // The junk is handed out as it is (a DIB reader refuses it); the picture still reads.
    EXPECT_EQ(data.GetGlobalData(CF_DIB), QByteArray::fromHex("28000000ffffff7f"));
    // GetImage passes over the private type it cannot read and takes the standard picture, while
    // GetGlobalData above does not judge the bytes.
    EXPECT_EQ(data.GetImage().convertToFormat(QImage::Format_RGB32), testPicture());
    EXPECT_EQ(data.GetText(), QStringLiteral("one"));
    // The block is made from the text already cut at the NUL, so both ways of reading agree.
    EXPECT_EQ(data.GetGlobalData(CF_UNICODETEXT), ClipboardText::ToUnicodeBlock(QStringLiteral("one")));

    // Only a foreign picture: the DIB is made from it.
    mime = new QMimeData;
    mime->setImageData(testPicture());
    putForeign(mime);
    ASSERT_TRUE(data.AttachClipboard());
    const PackedDib dib = PackedDib::Parse(data.GetGlobalData(CF_DIB));
    ASSERT_FALSE(dib.IsNull());
    // The foreign picture has 32 bits per pixel in memory, but the DIB made from it has 24, as it
    // does for our own pictures.
    EXPECT_EQ(dib.BitCount(), 24);
    EXPECT_EQ(dib.ToQImage(), testPicture());

    // Our object format under a name this process never registered is not ours.
    mime = new QMimeData;
    // One letter longer than our own name, so a comparison by prefix would wrongly accept it.
    mime->setData(QStringLiteral("application/x-velmet-clipboard;name=Vellumetry%20Objects"), "x");
    putForeign(mime);
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_FALSE(data.IsDataAvailable(objectFormat()));
}

TEST(COleDataObject, OversizedDataReadsAsNothing)
{
    struct Case {
        const char* what;
        // A function rather than a ready object: each large block is built when its case runs, and
        // the clipboard takes it over.
        std::function<QMimeData*()> make;
        CLIPFORMAT cf;
    };
    const Case cases[] = {
        {"object format",
         [] {
             auto* m = new QMimeData;
             m->setData(ClipboardFormats::MimeType(objectFormat()),
                        QByteArray(ClipboardFormats::kMaxDataBytes + 1, '\x01'));
             return m;
         },
         objectFormat()},
        {"text",
         [] {
             auto* m = new QMimeData;
             // Counted in characters of two bytes each, so half the limit plus one is enough to
             // exceed it.
             m->setText(QString(ClipboardFormats::kMaxDataBytes / 2 + 1, QChar(u'w')));
             return m;
         },
         CF_UNICODETEXT},
        {"exact DIB",
         [] {
             auto* m = new QMimeData;
             m->setData(ClipboardFormats::MimeType(CF_DIB), QByteArray(ClipboardFormats::kMaxDataBytes + 1, '\0'));
             return m;
         },
         CF_DIB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putForeign(c.make());
        COleDataObject data;
        ASSERT_TRUE(data.AttachClipboard());
        // The type is present and is reported as such. The size comes into play when the data is
        // fetched, so a caller must still expect an empty result after a positive answer.
        EXPECT_TRUE(data.IsDataAvailable(c.cf));
        EXPECT_TRUE(data.GetGlobalData(c.cf).isEmpty());
        EXPECT_EQ(data.GetFileData(c.cf), nullptr);
        EXPECT_TRUE(data.GetText().isEmpty());
        EXPECT_TRUE(data.GetImage().isNull());
    }
    // Frees the large block instead of leaving it on the clipboard for the tests that follow.
    EmptyClipboard();
}

TEST(COleDataObject, NeverReadsDataTheClipboardHasDropped)
{
    COleDataObject data;
    // Without being attached the object answers every question with nothing, so callers need no
    // check of their own first.
    EXPECT_FALSE(data.IsAttached());
    EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));
    EXPECT_TRUE(data.GetText().isEmpty());

    COleDataSource source;
    source.CacheText(QStringLiteral("before"));
    source.SetClipboard();
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_EQ(data.GetText(), QStringLiteral("before"));

    source.Empty();
    source.CacheText(QStringLiteral("after"));
    // Placing the new text makes the clipboard delete the old data while the data object is still
    // tied to it. A kept raw pointer would now dangle.
    source.SetClipboard();
    // Either the new content or nothing, never the freed one.
    const QString text = data.GetText();
    EXPECT_TRUE(text.isEmpty() || text == QStringLiteral("after")) << text.toStdString();
    // The looser result above is allowed for the stale object alone. Once attached again it has to
    // show the new text.
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_EQ(data.GetText(), QStringLiteral("after"));

    data.Release();
    EXPECT_FALSE(data.IsDataAvailable(CF_TEXT));

    // Transferred data of its own (a drop) reads the same way.
    QMimeData dropped;
    // This data belongs to the test and has nothing to do with the clipboard, which shows that
    // Attach does not go through it.
    dropped.setText(QStringLiteral("dropped"));
    data.Attach(&dropped);
    EXPECT_EQ(data.GetText(), QStringLiteral("dropped"));
}

TEST(ClipboardApi, EmptyClipboardLeavesNoFormat)
{
    COleDataSource source;
    source.CacheGlobalData(objectFormat(), "objects");
    source.CacheText(QStringLiteral("t"));
    source.CacheImage(testPicture());
    source.SetClipboard();
    // Makes sure that there was something to remove, since otherwise the checks after emptying
    // would prove nothing.
    ASSERT_TRUE(IsClipboardFormatAvailable(objectFormat()));

    EXPECT_TRUE(EmptyClipboard());
    for (CLIPFORMAT cf : allProbeFormats(CF_TIFF)) {
        SCOPED_TRACE(cf);
        EXPECT_FALSE(IsClipboardFormatAvailable(cf));
    }
    EXPECT_FALSE(IsClipboardFormatAvailable(0x10000 + CF_TEXT));
}

// ---------------------------------------------------------------------------------------------
// The watcher's text flag

TEST(ClipboardWatcher, ExamineFollowsPicturesThenTextThenTiff)
{
    using S = ClipboardWatcher::TextState;
    // A picture or metafile outweighs text, so "hello" beside one gives NoText. Otherwise text
    // decides, with empty text counting as NoText. TIFF matters only where there is no text.
    // Formats outside these rules give Unchanged.
    struct Case {
        const char* what;
        std::function<void(QMimeData&)> fill;
        S state;
    };
    const Case cases[] = {
        {"text", [](QMimeData& m) { m.setText(QStringLiteral("hello")); }, S::HasText},
        {"whitespace is text", [](QMimeData& m) { m.setText(QStringLiteral(" ")); }, S::HasText},
        {"empty text", [](QMimeData& m) { m.setText(QString()); }, S::NoText},
        {"text that starts with NUL", [](QMimeData& m) { m.setText(QString(QChar(u'\0')) + QStringLiteral("x")); },
         S::NoText},
        {"text and picture",
         [](QMimeData& m) {
             m.setText(QStringLiteral("hello"));
             m.setImageData(testPicture());
         },
         S::NoText},
        {"text and Windows metafile",
         [](QMimeData& m) {
             m.setText(QStringLiteral("hello"));
             m.setData(QStringLiteral("image/x-wmf"), "wmf");
         },
         S::NoText},
        {"text and enhanced metafile",
         [](QMimeData& m) {
             m.setText(QStringLiteral("hello"));
             m.setData(QStringLiteral("image/x-emf"), "emf");
         },
         S::NoText},
        {"text and our exact DIB",
         [](QMimeData& m) {
             m.setText(QStringLiteral("hello"));
             m.setData(ClipboardFormats::MimeType(CF_DIB), testDib());
         },
         S::NoText},
        {"text and TIFF", [](QMimeData& m) {
             m.setText(QStringLiteral("hello"));
             m.setData(QStringLiteral("image/tiff"), "II*");
         },
         S::HasText},
        {"TIFF only", [](QMimeData& m) { m.setData(QStringLiteral("image/tiff"), "II*"); }, S::NoText},
        {"our objects only", [](QMimeData& m) { m.setData(ClipboardFormats::MimeType(objectFormat()), "x"); },
         S::Unchanged},
        {"HTML only", [](QMimeData& m) { m.setData(QStringLiteral("text/html"), "<b>x</b>"); }, S::Unchanged},
        {"nothing", [](QMimeData&) {}, S::Unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the data object, so the data is still alive for as long as the object is
        // attached to it.
        QMimeData mime;
        c.fill(mime);
        COleDataObject data;
        data.Attach(&mime);
        EXPECT_EQ(ClipboardWatcher::Examine(data), c.state);
    }
    COleDataObject detached;
    // Nothing attached says nothing about text, so it must not clear a flag that was set earlier.
    EXPECT_EQ(ClipboardWatcher::Examine(detached), S::Unchanged);

    // The second argument is the flag so far. HasText and NoText override it, and Unchanged hands
    // it back.
    EXPECT_TRUE(ClipboardWatcher::Apply(S::HasText, false));
    EXPECT_FALSE(ClipboardWatcher::Apply(S::NoText, true));
    EXPECT_TRUE(ClipboardWatcher::Apply(S::Unchanged, true));
    EXPECT_FALSE(ClipboardWatcher::Apply(S::Unchanged, false));
}

TEST(ClipboardWatcher, FlagFollowsTheClipboardAtEveryChange)
{
    // Gives the watcher a known start: with an empty clipboard its flag begins as false, whatever
    // earlier tests left there.
    EmptyClipboard();
    ClipboardWatcher watcher;
    EXPECT_FALSE(watcher.HasText());
    std::vector<bool> signalled;
    QObject::connect(&watcher, &ClipboardWatcher::clipboardChanged, [&](bool hasText) { signalled.push_back(hasText); });
    std::vector<bool> calls;
    watcher.SetCallback([&](bool hasText) { calls.push_back(hasText); });

    // The steps build on one another and their order matters. The same object data gives false
    // after the empty text but true after "again", since it leaves the flag alone.
    struct Step {
        const char* what;
        std::function<void(COleDataSource&)> cache;
        bool hasText;
    };
    const Step steps[] = {
        {"text only", [](COleDataSource& s) { s.CacheText(QStringLiteral("from another program")); }, true},
        {"text and picture",
         [](COleDataSource& s) {
             s.CacheText(QStringLiteral("caption"));
             s.CacheImage(testPicture());
         },
         false},
        {"empty text", [](COleDataSource& s) { s.CacheText(QString()); }, false},
        {"our objects only", [](COleDataSource& s) { s.CacheGlobalData(objectFormat(), "objects"); }, false},
        {"text again", [](COleDataSource& s) { s.CacheText(QStringLiteral("again")); }, true},
        // Formats that say nothing about text leave the flag as it was.
        {"our objects only after text", [](COleDataSource& s) { s.CacheGlobalData(objectFormat(), "objects"); },
         true},
        {"our objects with their picture",
         [](COleDataSource& s) {
             s.CacheGlobalData(objectFormat(), "objects");
             s.CacheGlobalData(CF_DIB, testDib());
         },
         false},
        {"our objects with their text",
         [](COleDataSource& s) {
             s.CacheGlobalData(objectFormat(), "objects");
             s.CacheGlobalData(CF_UNICODETEXT, ClipboardText::ToUnicodeBlock(QStringLiteral("box")));
         },
         true},
        {"a metafile", [](COleDataSource& s) { s.CacheGlobalData(CF_METAFILEPICT, "wmf"); }, false},
    };
    std::vector<bool> expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        COleDataSource source;
        step.cache(source);
        source.SetClipboard();
        // Lets queued change notices arrive before the checks, so each step is judged by its own
        // notice.
        QCoreApplication::processEvents();
        EXPECT_EQ(watcher.HasText(), step.hasText);
        ASSERT_FALSE(signalled.empty());
        EXPECT_EQ(signalled.back(), step.hasText);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), step.hasText);
        // Collects one entry per step, even where the flag stays the same as in steps two to four.
        // A watcher that reported only real changes would give a shorter list and fail below.
        expected.push_back(step.hasText);
    }
    // One notice per change, in order.
    EXPECT_EQ(signalled, expected);
    EXPECT_EQ(calls, expected);

    // A cleared clipboard says nothing about text either.
    EmptyClipboard();
    QCoreApplication::processEvents();
    // False here is the value left by the metafile step, since an empty clipboard leaves the flag
    // unchanged.
    EXPECT_FALSE(watcher.HasText());
}

TEST(ClipboardWatcher, StartsFromTheClipboardItFinds)
{
    COleDataSource source;
    source.CacheText(QStringLiteral("waiting"));
    // Placed before the watcher exists, so no change notice reaches it and the constructor has to
    // look at the clipboard itself.
    source.SetClipboard();
    ClipboardWatcher watcher;
    EXPECT_TRUE(watcher.HasText());

    // A callback may replace itself while it runs.
    int first = 0;
    int second = 0;
    // Replacing the callback must not destroy the function that is still running. The first
    // Refresh runs the outer one and installs the inner one, and the second Refresh runs the inner
    // one, so each count ends at 1.
    watcher.SetCallback([&](bool) {
        ++first;
        watcher.SetCallback([&](bool) { ++second; });
    });
    // Refresh calls the callback even though the clipboard has not changed since the watcher was
    // made.
    watcher.Refresh();
    watcher.Refresh();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EmptyClipboard();
}
