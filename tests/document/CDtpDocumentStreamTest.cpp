// The document's "Contents" stream: its first bytes, hand-built streams of every version
// condition, round trips at the four levels, and damaged or refused streams.
#include "CDtpDocumentTestSupport.h"

#include "document/CDrawRect.h"
#include "framework/docview/CDocItem.h"
#include "view/CDtpView.h"
#include "framework/except/CArchiveException.h"

#include <QProcess>
#include <set>
#include <QStandardPaths>

using namespace doctest;

using CDtpDocumentStream = DocumentTest;

namespace {

// Turns a hex dump into bytes. The blanks let the tests group the digits by field. Numbers stand
// in stored order, low byte first, so version 0x0901 is written "0109".
QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The fields of a stream up to the pages, as Serialize lays them out for kinds without
// password.
struct Head {
    WORD version = 0x901;
    int width = 827, height = 1169;
    WORD kind = 1;
    WORD variant = 0;
};

// Writes the leading fields by hand instead of saving a document, so that a test can give any
// version number, including ones no save level produces. A diary (kind 13) has a password flag,
// and perhaps a password, between kind and variant, so its streams can't be built with this.
void WriteHead(CArchive& ar, const Head& h)
{
    ar << DWORD(0); // no embedded items
    ar << h.version;
    // The page size has 16-bit values before 0x200 and 32-bit ones from there on. With a current
    // version the fixed fields take 4 + 2 + 8 + 2 + 2 = 18 bytes, so the reserved text starts at
    // offset 18.
    if (h.version >= 0x200)
        ar << qint32(h.width) << qint32(h.height);
    else
        ar << WORD(h.width) << WORD(h.height);
    ar << h.kind << h.variant;
    // The text goes out in the ANSI form whatever the version is. The cases up to 0x9FF still
    // expect it back, so the reader has to recognise the string form from its bytes and not from
    // the version.
    ar.WriteAnsiString(QByteArray("reserved"));
    ar << qint32(0);
}

// Writes one paper style record: eight floats, four 32-bit integers and the name. It must come
// straight after the reserved integer of WriteHead, and ahead of the kind option where there is
// one.
void WriteStyle(CArchive& ar, float cellWidth, float cellHeight, const char* name)
{
    const float measures[8] = {210, 297, 10, 10, cellWidth, cellHeight, 0, 0};
    for (float f : measures)
        ar << f;
    ar << qint32(3) << qint32(2) << qint32(0) << qint32(0);
    ar.WriteAnsiString(QByteArray(name));
}

} // namespace

TEST_F(CDtpDocumentStream, NewA4PosterStartsWithItemsVersionAndSize)
{
    auto doc = NewDoc(1);
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("poster_a4.KVSX"), 0));
    const QByteArray bytes = Contents(path(QStringLiteral("poster_a4.KVSX")));
    // Field by field: no items, version 0x0901, width 0x33b = 827, height 0x491 = 1169, kind 1,
    // variant 0, an empty Unicode string (fffeff, then length 0), the reserved integer, and a page
    // count of 1. The first page then opens with the tag ffff for a new class, schema 0 and the
    // name length 8.
    const QByteArray expected = Hex("00000000 0109 3b030000 91040000 0100 0000 fffeff00 00000000 0100"
                                    "ffff 0000 0800") + QByteArray("CDtpPage");
    // Compares the start only, so the page's own record can change without breaking this test. The
    // hex form makes a mismatch readable.
    EXPECT_EQ(bytes.left(expected.size()).toHex(' '), expected.toHex(' '));
}

// Reads the saved file with an independent compound-file reader, because an error shared by the
// program's own writer and reader would go unnoticed in the round trips.
TEST_F(CDtpDocumentStream, OlefileListsTheContentsStream)
{
    auto doc = NewDoc(2, 3);
    const QString file = path(QStringLiteral("card_olefile.KVGX"));
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("card_olefile.KVGX"), 0));
    // The Debian interpreter, which scripts/install-deps gives python3-olefile.
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess list;
    list.start(python, {QStringLiteral("-c"),
                        QStringLiteral("import olefile,sys\n"
                                       "o=olefile.OleFileIO(sys.argv[1])\n"
                                       "print(o.listdir(), o.get_size('Contents'))"),
                        file});
    // Without the interpreter the test fails here. Without the module, Python reports to standard
    // error, the output stays empty and the comparison below fails; the test is not skipped in
    // either case.
    ASSERT_TRUE(list.waitForFinished(20000));
    const QString out = QString::fromUtf8(list.readAllStandardOutput()).trimmed();
    // The list must hold exactly one entry, so a second stream or a storage beside "Contents"
    // fails the test too. The size must match what the test support reads from the same stream.
    EXPECT_EQ(out, QStringLiteral("[['Contents']] %1").arg(Contents(file).size()));
}

TEST_F(CDtpDocumentStream, RoundTripsAtEveryLevel)
{
    struct Case {
        int kind;
        int option;
        int level;
        int optionBack; // -1: not stored
    };
    // Options come back only where the level's version has room for them. Kinds 16 and 5 keep
    // theirs at levels 0 and 1 and lose it below. Kind 7 keeps option 1 at levels 2 and 3, but
    // option 2 comes back as 0 there: the writer has to store 0, since a stored 2 would be read as
    // 1 at 0x600 and as 2 at 0x700.
    const Case cases[] = {
        {1, 0, 0, -1},  {1, 0, 1, -1}, {1, 0, 2, -1}, {1, 0, 3, -1},
        {7, 2, 0, 2},   {7, 2, 1, 2},  {7, 2, 2, 0},  {7, 1, 2, 1},  {7, 1, 3, 1}, {7, 2, 3, 0},
        {16, 3, 0, 3},  {16, 3, 1, 3}, {16, 3, 2, -1},
        {5, 4, 0, 4},   {5, 4, 1, 4},  {5, 4, 3, -1},
        {6, 0, 0, -1},  {6, 0, 3, -1}, {26, 0, 2, -1},
        {29, 5, 0, 5},  {29, 5, 3, 5},
        {2, 0, 0, -1},  {2, 0, 3, -1},
    };
    // The version number written at each save level, indexed by the level.
    const WORD versions[4] = {0x901, 0x801, 0x700, 0x600};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " level " << c.level);
        auto doc = NewDoc(c.kind, 2);
        doc->m_nKindOption = c.option;
        doc->m_nLayoutVariant = 1;
        // Chinese and Latin characters together, so that the text conversion is tested as well as
        // the length.
        doc->m_strReserved = CString(u"保留 text");
        doc->m_nPageWidth = 600;
        doc->m_nPageHeight = 400;
        doc->m_paperStyle.m_strName = CString(u"樣式");
        doc->m_paperStyle.m_fCellWidth = 40.5f;
        doc->m_paperStyle.m_nRows = 4;
        const QString name = QStringLiteral("roundtrip_k%1_l%2.doc").arg(c.kind).arg(c.level);
        ASSERT_TRUE(SaveAt(*doc, name, c.level));
        // Saving at a lower level is temporary: afterwards the document must be back at level 0
        // and the current version, or the next save would silently drop fields.
        EXPECT_EQ(doc->m_nSaveLevel, 0);
        EXPECT_EQ(doc->m_wFileVersion, 0x901);
        const QByteArray bytes = Contents(path(name));
        ASSERT_GE(bytes.size(), 6);
        // The version sits at offset 4, behind the four-byte item count, which is zero here.
        EXPECT_EQ(WORD(uchar(bytes[4]) | uchar(bytes[5]) << 8), versions[c.level]);

        auto back = EmptyDoc();
        // A value that no case stores. If it is still there after the open, the reader did not
        // touch the option.
        back->m_nKindOption = -7;
        ASSERT_TRUE(back->OnOpenDocument(CString(path(name))));
        EXPECT_EQ(back->m_nDocKind, c.kind);
        EXPECT_EQ(back->m_nLayoutVariant, 1);
        EXPECT_EQ(back->m_nPageWidth, 600);
        EXPECT_EQ(back->m_nPageHeight, 400);
        EXPECT_EQ(back->m_strReserved, CString(u"保留 text"));
        EXPECT_EQ(back->GetPageCount(), 2);
        // The version describes the document in memory, not the file it came from, so it is the
        // current one after opening a file of any level.
        EXPECT_EQ(back->m_wFileVersion, 0x901);
        if (c.optionBack >= 0) {
            EXPECT_EQ(back->m_nKindOption, c.optionBack);
        } else if (c.kind != 29) {
            EXPECT_EQ(back->m_nKindOption, -7);
        }
        // A style record is expected for the sheet kinds and for kinds 6 and 26, at each level
        // tested. For the other kinds the flag must stay off, so no style values are compared.
        const bool styled = doc->IsSheetKind() || c.kind == 6 || c.kind == 26;
        EXPECT_EQ(bool(back->m_bPaperStyleInUse), styled);
        if (styled) {
            EXPECT_EQ(back->m_paperStyle.m_strName, CString(u"樣式"));
            EXPECT_FLOAT_EQ(back->m_paperStyle.m_fCellWidth, 40.5f);
            EXPECT_EQ(back->m_paperStyle.m_nRows, 4);
        }
    }
}

TEST_F(CDtpDocumentStream, LevelsChangeStringFormAndLevelThreeReadsBackAsCurrent)
{
    auto doc = NewDoc(1);
    doc->m_strReserved = CString(u"abc");
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("level3.KVSX"), 3));
    const QByteArray old = Contents(path(QStringLiteral("level3.KVSX")));
    // Items, version 0x600, size, kind, variant, then the ANSI string "abc".
    EXPECT_EQ(old.left(22).toHex(' ').toStdString(), Hex("00000000 0006 3b030000 91040000 0100 0000 03616263").toHex(' ').toStdString());

    auto back = EmptyDoc();
    ASSERT_TRUE(back->OnOpenDocument(CString(path(QStringLiteral("level3.KVSX")))));
    ASSERT_TRUE(SaveAt(*back, QStringLiteral("level3_again.KVSX"), 0));
    // The first 28 bytes are the 18 fixed ones, the marker fffeff with the length 3, and six bytes
    // of text. The length counts characters, not bytes.
    const QByteArray now = Contents(path(QStringLiteral("level3_again.KVSX")));
    EXPECT_EQ(now.left(28).toHex(' ').toStdString(),
              Hex("00000000 0109 3b030000 91040000 0100 0000 fffeff03 610062006300").toHex(' ').toStdString());
}

TEST_F(CDtpDocumentStream, LongAnsiTextIsEmptiedDownLevelAndKeptAtLevelZero)
{
    // At two bytes a character the text is longer than the 255 a single length byte can express.
    // Level 0 stores it as Unicode and keeps it; at level 1 the expected result is an empty
    // string, not a shortened one.
    const CString text(QString(150, QChar(u'字'))); // 300 ANSI bytes
    for (int level : {0, 1}) {
        auto doc = NewDoc(1);
        doc->m_strReserved = text;
        const QString name = QStringLiteral("long_text_l%1.KVSX").arg(level);
        ASSERT_TRUE(SaveAt(*doc, name, level));
        auto back = EmptyDoc();
        ASSERT_TRUE(back->OnOpenDocument(CString(path(name))));
        EXPECT_EQ(back->m_strReserved, level == 0 ? text : CString()) << level;
    }
}

// Compares whole files and not only the stream, so the container must not hold anything that
// changes between saves, such as a time, and saving must not alter what the next save writes.
TEST_F(CDtpDocumentStream, SecondSaveAtLevelZeroIsByteIdentical)
{
    auto doc = NewDoc(7, 3);
    doc->m_nKindOption = 1;
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("same_a.KVKX"), 0));
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("same_b.KVKX"), 0));
    EXPECT_EQ(FileBytes(path(QStringLiteral("same_a.KVKX"))), FileBytes(path(QStringLiteral("same_b.KVKX"))));
    // Save to the file itself (commit) also writes the same bytes.
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(FileBytes(path(QStringLiteral("same_a.KVKX"))), FileBytes(path(QStringLiteral("same_b.KVKX"))));
}

TEST_F(CDtpDocumentStream, HandBuiltVersionsAreReadByTheirConditions)
{
    struct Case {
        const char* name;
        WORD version;
        WORD kind;
        qint32 option; // written after the paper style when hasOption
        bool hasOption;
        bool style;    // a paper style record follows the reserved int
        int expectOption;
        int expectWidth;
    };
    // The cases sit on both sides of each version limit. The option is stored from 0x600 for kind
    // 7, from 0x800 for kind 16 and from 0x801 for kind 5. At exactly 0x600 a stored 2 means 1,
    // while from 0x601 it stays 2. A wrong limit shifts the fields that follow: the 16-bit size of
    // 0x1FF, read as 32 bits, would give the width 827 + 1169 * 65536 = 76612411.
    const Case cases[] = {
        {"v01ff_poster", 0x1FF, 1, 0, false, false, -7, 827},
        {"v0200_poster", 0x200, 1, 0, false, false, -7, 827},
        {"v0510_sticker_no_option", 0x510, 7, 0, false, true, -7, 827},
        {"v05ff_sticker_no_option", 0x5FF, 7, 0, false, true, -7, 827},
        {"v0600_sticker_option_2_is_1", 0x600, 7, 2, true, true, 1, 827},
        {"v0600_sticker_option_0", 0x600, 7, 0, true, true, 0, 827},
        {"v0601_sticker_option_2", 0x601, 7, 2, true, true, 2, 827},
        {"v07ff_cartoon_no_option", 0x7FF, 16, 0, false, true, -7, 827},
        {"v0800_cartoon_option", 0x800, 16, 3, true, true, 3, 827},
        {"v0800_calendar_no_option", 0x800, 5, 0, false, false, -7, 827},
        {"v0801_calendar_option", 0x801, 5, 4, true, false, 4, 827},
        {"v09ff_calendar_option", 0x9FF, 5, 6, true, false, 6, 827},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Stream([&](CArchive& ar) {
            WriteHead(ar, Head{c.version, 827, 1169, c.kind, 0});
            if (c.style)
                WriteStyle(ar, 50, 60, "style");
            if (c.hasOption)
                ar << c.option;
            // A page count of zero is valid: the document opens without pages.
            ar.WriteCount(0); // no pages
        });
        const QString file = WriteFixture(QString::fromLatin1(c.name) + QStringLiteral(".doc"), bytes);
        auto doc = EmptyDoc();
        // Set before the open, so that the cases without an option can show that the reader left
        // it alone.
        doc->m_nKindOption = -7;
        ASSERT_TRUE(doc->OnOpenDocument(CString(file)));
        EXPECT_EQ(doc->m_nDocKind, c.kind);
        EXPECT_EQ(doc->m_nKindOption, c.expectOption);
        EXPECT_EQ(doc->m_nPageWidth, c.expectWidth);
        EXPECT_EQ(doc->m_nPageHeight, 1169);
        EXPECT_EQ(doc->m_strReserved, CString(u"reserved"));
        EXPECT_EQ(doc->m_wFileVersion, 0x901);
        EXPECT_EQ(bool(doc->m_bPaperStyleInUse), c.style);
        if (c.style) {
            EXPECT_EQ(doc->m_paperStyle.m_strName, CString(u"style"));
        }
        // Reading an older version must not bring up a message.
        EXPECT_TRUE(Boxes().isEmpty());
    }
}

TEST_F(CDtpDocumentStream, BusinessCardSheetIsReadFrom0x510AndDefaultedBefore)
{
    // The last version without a style record for kind 6, and the first with one. Both
    // orientations of the card are tried in each.
    for (WORD version : {WORD(0x50F), WORD(0x510)}) {
        for (WORD variant : {WORD(0), WORD(1)}) {
            SCOPED_TRACE(testing::Message() << std::hex << version << " variant " << variant);
            const QByteArray bytes = Stream([&](CArchive& ar) {
                WriteHead(ar, Head{version, 827, 1169, 6, variant});
                if (version >= 0x510)
                    WriteStyle(ar, 11, 22, "stored");
                ar.WriteCount(0);
            });
            auto doc = EmptyDoc();
            ASSERT_TRUE(doc->OnOpenDocument(CString(WriteFixture(QStringLiteral("card.doc"), bytes))));
            EXPECT_TRUE(doc->m_bPaperStyleInUse);
            if (version >= 0x510) {
                EXPECT_EQ(doc->m_paperStyle.m_strName, CString(u"stored"));
                // With a stored style the page size of the file is kept.
                EXPECT_EQ(doc->m_nPageWidth, 827);
                continue;
            }
            EXPECT_EQ(doc->m_paperStyle.m_strName, CString(u"DIY 名片"));
            // Without a stored style the defaults replace the page size too: the 827 x 1169 in the
            // stream is dropped for 354 x 213. Variant 1 is the same sheet turned, so width and
            // height, rows and columns, and the two margins change places.
            EXPECT_EQ(doc->m_nPageWidth, variant == 0 ? 354 : 213);
            EXPECT_EQ(doc->m_nPageHeight, variant == 0 ? 213 : 354);
            EXPECT_EQ(doc->m_paperStyle.m_nRows, variant == 0 ? 5 : 2);
            EXPECT_EQ(doc->m_paperStyle.m_nColumns, variant == 0 ? 2 : 5);
            EXPECT_FLOAT_EQ(doc->m_paperStyle.m_fPaperWidth, variant == 0 ? 210.0f : 297.0f);
            EXPECT_FLOAT_EQ(doc->m_paperStyle.m_fTopMargin, variant == 0 ? 13.0f : 15.0f);
            EXPECT_FLOAT_EQ(doc->m_paperStyle.m_fLeftMargin, variant == 0 ? 15.0f : 13.0f);
            EXPECT_EQ(doc->m_paperStyle.m_nShape, 0);
        }
    }
}

TEST_F(CDtpDocumentStream, GreetingCardOf0x600GetsFixedSheetOffsets)
{
    struct Case {
        int width2, height2, width3, height3;
    };
    const Case cases[] = {
        {600, 400, 600, 400},
        {400, 600, 400, 600},
    };
    // Collects the orientations of the second page as they were read. Since reading may turn a
    // page, the sizes in the table alone don't prove that both branches of the rule were tested.
    std::set<bool> seen;
    for (const Case& c : cases) {
        auto src = NewDoc(2, 0);
        src->m_nPageWidth = 1169;
        src->m_nPageHeight = 827;
        const int sizes[3][2] = {{500, 500}, {c.width2, c.height2}, {c.width3, c.height3}};
        for (const auto& s : sizes) {
            // The offsets 77 and 88 differ from every expected position, so a page that the rule
            // fails to move is noticed.
            auto* page = new CDtpPage(s[0], s[1], 77, 88, FALSE);
            page->m_pDocument = src.get();
            src->m_pages.AddTail(page);
        }
        ASSERT_TRUE(SaveAt(*src, QStringLiteral("greeting_0x600.KVG"), 3));
        auto doc = EmptyDoc();
        ASSERT_TRUE(doc->OnOpenDocument(CString(path(QStringLiteral("greeting_0x600.KVG")))));
        ASSERT_EQ(doc->GetPageCount(), 3);
        auto page = [&](int i) { return static_cast<CDtpPage*>(doc->m_pages.GetAt(doc->m_pages.FindIndex(i))); };
        EXPECT_EQ(page(0)->m_nX, 0);
        EXPECT_EQ(page(0)->m_nY, 0);
        // The page record may turn an old page when it is read: the rule looks at the page read.
        const bool wide2 = page(1)->m_nWidth > page(1)->m_nHeight;
        const bool wide3 = page(2)->m_nWidth > page(2)->m_nHeight;
        // The offsets are halves of the document's page size in whole numbers: 1169 / 2 = 584 and
        // 827 / 2 = 413. A wide second page goes to (584, 413) and an upright one to (413, 584);
        // the third goes to (0, 413) or (413, 0).
        EXPECT_EQ(page(1)->m_nX, wide2 ? 584 : 413);
        EXPECT_EQ(page(1)->m_nY, wide2 ? 413 : 584);
        EXPECT_EQ(page(2)->m_nX, wide3 ? 0 : 413);
        EXPECT_EQ(page(2)->m_nY, wide3 ? 413 : 0);
        seen.insert(wide2);
    }
    EXPECT_EQ(seen.size(), 2u); // both orientations met
}

TEST_F(CDtpDocumentStream, Version0A00IsRefusedWithItsMessageAndTheDocumentKept)
{
    auto doc = NewDoc(1, 2); // contents before the open
    doc->m_nLayoutVariant = 5;
    CDtpView view;
    doc->AddView(&view);
    // The first refused version and the largest possible one.
    for (WORD version : {WORD(0x0A00), WORD(0xFFFF)}) {
        m_boxes->Clear();
        // The stream ends after the head, and its size, kind and variant all differ from the open
        // document's. A field taken over before the version is refused would show in the checks
        // below.
        const QByteArray bytes = Stream([&](CArchive& ar) { WriteHead(ar, Head{version, 2, 3, 4, 6}); });
        EXPECT_FALSE(doc->OnOpenDocument(CString(WriteFixture(QStringLiteral("v0a00.doc"), bytes))));
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("這個檔案版本不合,無法讀取.")});
        EXPECT_EQ(doc->GetPageCount(), 2);
        EXPECT_EQ(doc->m_nPageWidth, 827);
        EXPECT_EQ(doc->m_nDocKind, 1);
        EXPECT_EQ(doc->m_nLayoutVariant, 5);
        EXPECT_EQ(doc->m_wFileVersion, 0x901);
    }
    // 0x09FF is still this program's.
    const QByteArray bytes = Stream([&](CArchive& ar) {
        // The last version still accepted, with the same head values as the refused streams. This
        // time kind 4 must reach the document.
        WriteHead(ar, Head{0x09FF, 2, 3, 4, 6});
        ar.WriteCount(0);
    });
    m_boxes->Clear();
    EXPECT_TRUE(doc->OnOpenDocument(CString(WriteFixture(QStringLiteral("v09ff.doc"), bytes))));
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_EQ(doc->m_nDocKind, 4);
    // The view is declared after the document and so is destroyed before it. It has to be taken
    // out first, or the document would hold a pointer to a view that is gone.
    doc->RemoveView(&view);
}

TEST_F(CDtpDocumentStream, DamagedStreamsFailAndKeepThePreviousDocument)
{
    auto scratch = NewDoc(1);
    // One page stored in an archive of its own, class name included, so that a case below can put
    // the raw bytes into its stream. The page gets a document because its record is written with
    // one.
    const QByteArray page = Stream([&](CArchive& ar) {
        CDtpPage p(100, 100, 0, 0, FALSE);
        p.m_pDocument = scratch.get();
        ar.WriteObject(&p);
    }, scratch.get());
    struct Case {
        const char* name;
        std::function<void(CArchive&)> tail; // after the head
    };
    const Case cases[] = {
        {"text_class_without_its_record", [](CArchive& ar) {
             ar.WriteCount(1);
             // The tag for a new class, schema 0, the name length 9 and the name. The stream ends
             // there, so the class is found but its record has no data.
             ar << WORD(0xFFFF) << WORD(0) << WORD(9);
             ar.Write("CDrawText", 9);
         }},
        {"page_list_holds_a_list", [](CArchive& ar) {
             ar.WriteCount(1);
             // A list can be stored as an object like a page can, so the reader must check the
             // class of what it gets before treating it as a page.
             CObList list;
             ar.WriteObject(&list);
         }},
        {"null_page", [](CArchive& ar) {
             ar.WriteCount(1);
             // A tag of zero stands for a null object, which must not get into the page list.
             ar << WORD(0);
         }},
        {"page_twice", [&](CArchive& ar) {
             ar.WriteCount(2);
             ar.Write(page.constData(), UINT(page.size()));
             // The reader numbers classes and objects in the order it meets them: the class
             // CDtpPage is 1 and the page is 2. This tag therefore returns the same pointer again,
             // and a list that took it would own one page twice.
             ar << WORD(2); // the same page object again
         }},
        {"count_beyond_the_stream", [](CArchive& ar) {
             // 0xFFFF announces a 32-bit count, here 2147483647, with no page behind it. The open
             // must fail at the end of the data.
             ar << WORD(0xFFFF) << DWORD(0x7FFFFFFF);
         }},
        {"short_size", [](CArchive&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = Stream([&](CArchive& ar) {
            WriteHead(ar, Head{0x901, 827, 1169, 1, 0});
            c.tail(ar);
        });
        // Ten bytes hold the item count, the version and the width. The stream breaks off before
        // the height.
        if (QByteArray(c.name) == "short_size")
            bytes = bytes.left(10);
        const QString file = WriteFixture(QString::fromLatin1(c.name) + QStringLiteral(".KVSX"), bytes);
        const QByteArray before = FileBytes(file);
        auto doc = NewDoc(2, 2);
        doc->m_nLayoutVariant = 3;
        doc->SetPathName(CString(path(QStringLiteral("previous.KVGX"))), FALSE);
        // Kept to compare the pointer afterwards: a failed open must leave the document on its
        // earlier storage, not on the one of the damaged file.
        const CStorage* root = doc->GetRootStorage();
        ASSERT_NE(root, nullptr);
        EXPECT_FALSE(doc->OnOpenDocument(CString(file)));
        EXPECT_EQ(doc->GetPageCount(), 2);
        EXPECT_EQ(doc->m_nDocKind, 2);
        EXPECT_EQ(doc->m_nLayoutVariant, 3);
        EXPECT_EQ(QString(doc->GetPathName()), path(QStringLiteral("previous.KVGX")));
        EXPECT_EQ(doc->GetRootStorage(), root);
        // The file that failed to open must not have been written to.
        EXPECT_EQ(FileBytes(file), before);
    }
}

TEST_F(CDtpDocumentStream, FailedOpenOfAMissingFileIsReported)
{
    auto doc = NewDoc(1, 1);
    CDtpView view;
    doc->AddView(&view);
    m_boxes->Clear();
    EXPECT_FALSE(doc->OnOpenDocument(CString(path(QStringLiteral("missing.KVSX")))));
    EXPECT_FALSE(doc->OnOpenDocument(CString(path(QStringLiteral("no-folder/missing.KVSX")))));
    // A missing folder gives the same message as a missing file, and each attempt reports once.
    EXPECT_EQ(Boxes(), (QStringList{QStringLiteral("檔案不存在！"), QStringLiteral("檔案不存在！")}));
    EXPECT_EQ(doc->GetPageCount(), 1);
    EXPECT_FALSE(doc->m_bReadOnly);
    doc->RemoveView(&view);
}

// Shows where the password flag goes: at offset 14 + 2, between kind and variant. The flag is 1
// without a password; with one it is 0 and the password string follows before the variant.
TEST_F(CDtpDocumentStream, DiaryPasswordFieldsFollowTheKind)
{
    auto plain = NewDoc(13);
    ASSERT_TRUE(SaveAt(*plain, QStringLiteral("diary_nopass.KVXX"), 0));
    // Without a password the flag 1 follows the kind, then the variant.
    EXPECT_EQ(Contents(path(QStringLiteral("diary_nopass.KVXX"))).mid(14, 6).toHex(' '),
              Hex("0d00 0100 0000").toHex(' '));

    auto locked = NewDoc(13);
    ASSERT_TRUE(locked->SetDiaryPassword(CString(u"秘密")));
    ASSERT_TRUE(SaveAt(*locked, QStringLiteral("diary_pass.KVXX"), 0));
    const QByteArray bytes = Contents(path(QStringLiteral("diary_pass.KVXX")));
    EXPECT_EQ(bytes.mid(14, 7).toHex(' '), Hex("0d00 0000 fffeff").toHex(' '));
    auto back = EmptyDoc();
    ASSERT_TRUE(back->OnOpenDocument(CString(path(QStringLiteral("diary_pass.KVXX")))));
    EXPECT_FALSE(back->m_bNoPassword);
    EXPECT_TRUE(back->CheckDiaryPassword(CString(u"秘密")));
    // The first character alone must not match, so the whole password has to be compared.
    EXPECT_FALSE(back->CheckDiaryPassword(CString(u"秘")));
}

TEST_F(CDtpDocumentStream, LegacyClearPasswordIsAcceptedThenStoredAsDigest)
{
    // The older password can be stored in either string form, and both must be read at the same
    // version.
    for (bool ansi : {false, true}) {
        const QByteArray stream = Stream([&](CArchive& ar) {
            // Written out by hand up to the flag 0, because the password has to come between that
            // flag and the variant.
            ar << DWORD(0) << WORD(0x801) << qint32(827) << qint32(1169) << WORD(13) << WORD(0);
            if (ansi)
                ar.WriteAnsiString(QByteArray("Abc1"));
            else
                ar.WriteUnicodeString(QStringLiteral("Abc1"));
            ar << WORD(0);
            ar.WriteAnsiString(QByteArray());
            ar << qint32(0);
            ar.WriteCount(0);
        });
        auto doc = EmptyDoc();
        ASSERT_TRUE(doc->OnOpenDocument(CString(WriteFixture(QStringLiteral("legacy_pass.KVX"), stream))));
        EXPECT_TRUE(doc->CheckDiaryPassword(CString(u"Abc1")));
        EXPECT_FALSE(doc->CheckDiaryPassword(CString(u"abc1")));
        // Opening keeps the clear text as it was read; only the save below replaces it with a
        // digest, in memory as well as in the file.
        EXPECT_EQ(doc->GetStoredPassword(), CString(u"Abc1"));
        auto* page = new CDtpPage(100, 100, 0, 0, FALSE);
        page->m_pDocument = doc.get();
        doc->m_pages.AddTail(page);
        ASSERT_TRUE(SaveAt(*doc, QStringLiteral("legacy_pass_saved.KVXX"), 0));
        EXPECT_TRUE(doc->GetStoredPassword().startsWith(u"$pbkdf2-sha256$"));
        // Looks for the clear password in its UTF-16 form. In the literal, \000 is the zero byte
        // after the c and the last 1 is the digit. The explicit length 7 is needed because the
        // text contains zero bytes; the final zero of the digit is left out.
        EXPECT_FALSE(Contents(path(QStringLiteral("legacy_pass_saved.KVXX"))).contains(QByteArray("A\0b\0c\0001", 7)));
        auto back = EmptyDoc();
        ASSERT_TRUE(back->OnOpenDocument(CString(path(QStringLiteral("legacy_pass_saved.KVXX")))));
        // Checks against the digest read from the file, so what was stored must be enough to
        // verify the password in a later session.
        EXPECT_TRUE(back->CheckDiaryPassword(CString(u"Abc1")));
        EXPECT_FALSE(back->CheckDiaryPassword(CString(u"Abc2")));
    }
}

TEST_F(CDtpDocumentStream, CdLabelCirclesAreRebuiltFromTheStyle)
{
    auto doc = NewDoc(10);
    doc->m_paperStyle.m_fCellHeight = 120.0f; // disc: 472.44 -> 472
    doc->m_paperStyle.m_fCellWidth = 41.0f;   // hole: 161.42 -> 161
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("cdlabel.KVDX"), 0));
    auto back = EmptyDoc();
    ASSERT_TRUE(back->OnOpenDocument(CString(path(QStringLiteral("cdlabel.KVDX")))));
    ASSERT_NE(back->GetCdOuterCircle(), nullptr);
    ASSERT_NE(back->GetCdHoleCircle(), nullptr);
    // The cell height gives the disc: 120 / 25.4 * 100 = 472.44, so 472. The cell width gives the
    // hole, 161, which is centred in whole numbers: (472 - 161) / 2 = 155, and 155 + 161 = 316.
    EXPECT_EQ(back->GetCdOuterCircle()->m_position, CRect(0, 0, 472, 472));
    EXPECT_EQ(back->GetCdHoleCircle()->m_position, CRect(155, 155, 316, 316));
}

TEST_F(CDtpDocumentStream, ItemsAreWrittenAheadOfTheFieldsAndReadBack)
{
    auto doc = NewDoc(1);
    // The document owns the items it is given; they are not deleted here.
    doc->AddItem(new CDocItem);
    doc->AddItem(new CDocItem);
    ASSERT_TRUE(SaveAt(*doc, QStringLiteral("items.KVSX"), 0));
    const QByteArray bytes = Contents(path(QStringLiteral("items.KVSX")));
    // Two items. The first brings its class name; the second has only the tag 0x8001, which refers
    // back to class number 1. The items have no data of their own, so the version follows
    // directly.
    const QByteArray head = Hex("02000000 ffff 0000 0800") + QByteArray("CDocItem") + Hex("0180 0109");
    EXPECT_EQ(bytes.left(head.size()).toHex(' ').toStdString(), head.toHex(' ').toStdString());
    auto back = EmptyDoc();
    ASSERT_TRUE(back->OnOpenDocument(CString(path(QStringLiteral("items.KVSX")))));
    EXPECT_EQ(back->GetItemCount(), 2);
    // Emptying deletes the items; one deleted by hand leaves the list first.
    POSITION pos = back->GetStartPosition();
    delete back->GetNextItem(pos);
    EXPECT_EQ(back->GetItemCount(), 1);
    back->DeleteContents();
    EXPECT_EQ(back->GetItemCount(), 0);
}

// What went wrong is said in the program's words; the document, its view's page and selection
// stay as they were.
TEST_F(CDtpDocumentStream, FailedOpenWithAViewSaysWhatWentWrongAndKeepsTheView)
{
    const QByteArray damaged = Stream([&](CArchive& ar) {
        WriteHead(ar, Head{0x901, 827, 1169, 1, 0});
        ar.WriteCount(3); // pages promised, none there
    });
    // A plain file, not a compound file.
    auto WriteFile = [this](const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    };
    struct Case {
        QString file;
        QString message;
    };
    // The same two bytes give different messages depending on where they are: inside a proper
    // container the document can't be opened, while as a bare file the format is wrong. An empty
    // file counts as a wrong format, not as a missing file.
    const Case cases[] = {
        {WriteFixture(QStringLiteral("short_contents.KVSX"), QByteArray("\x01\x00", 2)), QStringLiteral("無法開啟文件。")},
        {WriteFixture(QStringLiteral("damaged.KVSX"), damaged), QStringLiteral("無法開啟文件。")},
        {WriteFile(QStringLiteral("garbage.KVSX"), QByteArray("\x01\x00", 2)), QStringLiteral("檔案格式不正確！")},
        {WriteFile(QStringLiteral("empty.KVSX"), QByteArray()), QStringLiteral("檔案格式不正確！")},
        {WriteFile(QStringLiteral("text.KVSX"), QByteArray("just some words\n")), QStringLiteral("檔案格式不正確！")},
        {path(QStringLiteral("missing.KVSX")), QStringLiteral("檔案不存在！")},
    };
    auto doc = NewDoc(1, 3);
    CDtpView view;
    doc->AddView(&view);
    // Page and selection are set to something a reset would change, so a view that was refreshed
    // before the open failed would be noticed.
    view.m_nCurPage = 2;
    auto* pFirst = static_cast<CDtpPage*>(doc->m_pages.GetHead());
    view.m_selection.AddTail(pFirst);
    doc->m_bReloadProfiles = FALSE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        m_boxes->Clear();
        EXPECT_FALSE(doc->OnOpenDocument(CString(c.file)));
        EXPECT_EQ(Boxes(), QStringList{c.message});
        EXPECT_EQ(view.m_nCurPage, 2);
        ASSERT_EQ(view.m_selection.GetCount(), 1);
        // The selection points at a page of the document. It stays valid only if the page objects
        // themselves survive the failed open; pages rebuilt with equal contents would not be
        // enough.
        EXPECT_EQ(view.m_selection.GetHead(), pFirst);
        EXPECT_EQ(doc->GetPageCount(), 3);
        EXPECT_EQ(doc->m_pages.GetHead(), pFirst);
        // A failed open must not ask for the profiles to be loaded again either.
        EXPECT_FALSE(doc->m_bReloadProfiles);
    }
    doc->RemoveView(&view);
}
