// The name list's files: LST captions and rows, CSV quoting, surplus and missing fields, every
// line end and text encoding, a file that cannot be read leaving the list as it was, writing
// both forms byte for byte, the chosen rows, and a text box showing the current row.
#include "settings/PrintState.h"
#include "settings/CUnicodeFile.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/NameList.h"
#include "framework/dc/CDC.h"
#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/strings/CodePage.h"
#include "resources/StringResources.h"
#include "text/CDrawText.h"
#include "support/AllocationPeak.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

CString S(const char16_t* s) { return CString(s); }

// Writes the byte order mark, then two bytes for each UTF-16 code unit, so a character outside the
// basic plane goes out as its two surrogates. With little true, 王 (U+738B) becomes 8B 73; with
// little false, 73 8B.
QByteArray Utf16(const QString& text, bool little)
{
    QByteArray out(little ? "\xFF\xFE" : "\xFE\xFF", 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out.append(char(little ? (u & 0xFF) : (u >> 8)));
        out.append(char(little ? (u >> 8) : (u & 0xFF)));
    }
    return out;
}

// Undoes Utf16(text, true): it skips two bytes without looking at them and reads little-endian, so
// callers check for the FF FE mark first. An odd last byte is dropped.
QString Utf16Text(const QByteArray& bytes)
{
    QString text;
    // The uchar casts matter where char is signed: a byte such as 0x8B would otherwise be widened
    // to a negative number and overwrite the high byte in the OR.
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
    return text;
}

// Every row of the list: the seven fields joined by "|".
std::vector<QString> Rows(const NameList& list)
{
    // An empty field leaves two bars side by side while a blank one shows as "| |", so comparing
    // joined rows also tells LST's empty fields from CSV's single spaces.
    std::vector<QString> rows;
    for (int r = 0; r < list.GetRowCount(); ++r) {
        QStringList fields;
        for (int k = 0; k < NameList::kTextColumns; ++k)
            fields << list.GetValue(r, k);
        fields << list.GetPicture(r);
        rows.push_back(fields.join(u'|'));
    }
    return rows;
}

// The default captions go in before the lines are read, because a header with an empty caption
// keeps whatever the column already has. The breaks after the commas and the final newline do not
// end up in the placeholders.
NameList ListFromLines(const QString& text, NameList::Format format)
{
    NameList list;
    list.SetCaptions(S(u"姓名, 第一欄, 第二欄, 第三欄, 第四欄, 第五欄\n"));
    list.ReadLines(CUnicodeFile::SplitLines(text), format);
    return list;
}

// Gives each test its own temporary folder and document. The current row is a global outside the
// document, so it is put back to 0 both before and after a test; otherwise one test's row would
// decide what the next one displays.
class NameListFiles : public ::testing::Test {
protected:
    // The messages and default captions compared below come from the string resources, so these
    // are installed once before the first test of the suite.
    static void SetUpTestSuite() { StringResources::Install(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The default captions depend on the document kind (see DefaultsByKind), so the kind is
        // set before the list is cleared.
        doc.m_nDocKind = CDtpDocument::kindBusinessCard;
        doc.ClearNameList();
        g_nNameListRow = 0;
    }
    void TearDown() override { g_nNameListRow = 0; }

    // Truncate lets a test write the same name again and again without old bytes left at the end.
    // The QFile closes when the function returns, so the bytes are on disk before the caller loads
    // the path. EXPECT is used because ASSERT cannot return from a function with a result.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QByteArray Read(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
    CDtpDocument doc;
};

} // namespace

TEST(NameListLst, CaptionLines)
{
    struct Case {
        const char16_t* line;
        const char16_t* tokens;   // the six placeholders joined by "|"
    };
    // A line counts as captions when it opens with a quote that is not doubled; otherwise the
    // defaults stay. Missing captions keep their defaults too, and a seventh one, 庚, is dropped
    // because there are six text columns.
    const Case cases[] = {
        // An empty caption keeps the column's default.
        {u"\"Name\" \"\" \"City\" ", u"<Name>|<第一欄>|<City>|<第三欄>|<第四欄>|<第五欄>"},
        {u"\"甲\" \"乙\" \"丙\" \"丁\" \"戊\" \"己\" \"庚\" ", u"<甲>|<乙>|<丙>|<丁>|<戊>|<己>"},
        // Not a caption line: doubled quote first, no quote, empty.
        {u"\"\"Name\" ", u"<姓名>|<第一欄>|<第二欄>|<第三欄>|<第四欄>|<第五欄>"},
        {u"Name City", u"<姓名>|<第一欄>|<第二欄>|<第三欄>|<第四欄>|<第五欄>"},
        {u"", u"<姓名>|<第一欄>|<第二欄>|<第三欄>|<第四欄>|<第五欄>"},
        {u"\"A\"", u"<A>|<第一欄>|<第二欄>|<第三欄>|<第四欄>|<第五欄>"},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, since captions left from the case before would pass for kept
        // defaults.
        NameList list;
        list.SetCaptions(S(u"姓名, 第一欄, 第二欄, 第三欄, 第四欄, 第五欄\n"));
        list.ParseLstHeader(S(c.line));
        QStringList tokens;
        for (const CString& t : list.m_columnTokens)
            tokens << t;
        EXPECT_EQ(tokens.join(u'|'), QString::fromUtf16(c.tokens)) << QString::fromUtf16(c.line).toStdString();
    }
}

TEST(NameListLst, RowsAndTheLinesSkipped)
{
    // After the signature and the caption line, a row needs a quoted, non-empty first field. The
    // empty line, the row with "" as its name and the unquoted text are therefore skipped, leaving
    // two rows out of five lines.
    const NameList list = ListFromLines(QStringLiteral("Vellumetry NameList\r\n"
                                                       "\"N\" \"\" \"\" \"\" \"\" \"\" \r\n"
                                                       "\"王小明\"\r\n"
                                                       "\r\n"
                                                       "\"\" \"no name\"\r\n"
                                                       "plain text\r\n"
                                                       "\"a\" \"b\" \"\" \"d\" \"e\" \"f\" \"p.png\" \"surplus\"\r\n"),
                                        NameList::Format::Lst);
    // The one-field row is filled up with empty strings, hence six bars after the name. In the
    // second row the seventh field is the picture, the third stays empty and "surplus" is dropped.
    const std::vector<QString> expected = {QStringLiteral("王小明||||||"), QStringLiteral("a|b||d|e|f|p.png")};
    EXPECT_EQ(Rows(list), expected);
    EXPECT_EQ(list.m_columnTokens[0], S(u"<N>"));
}

TEST(NameListCsv, RowsKeepSevenFieldsAndFillBlanks)
{
    struct Case {
        const char16_t* line;
        const char16_t* row;
    };
    // Unlike LST, a CSV record stores one space for a field that is empty or absent. A comma
    // inside quotes does not split and a doubled quote stands for one: "a,""b"",c",d has two
    // fields, a,"b",c and d, followed by five blanks.
    const Case cases[] = {
        {u"王小明", u"王小明| | | | | | "},                         // only a name
        {u"  a,b  ", u"a|b| | | | | "},                                  // trimmed
        {u"a,,c", u"a| |c| | | | "},                                     // an empty field is a blank
        {u"1,2,3,4,5,6,7,8", u"1|2|3|4|5|6|7"},                          // eight fields keep seven
        {u"\"Smith, John\",x", u"Smith, John|x| | | | | "},
        {u"\"\"\"hi\"\"\",x", u"\"hi\"|x| | | | | "},
        {u"\"a,\"\"b\"\",c\",d", u"a,\"b\",c|d| | | | | "},
    };
    for (const Case& c : cases) {
        NameList list;
        list.AddCsvRecord(S(c.line));
        // The count is asserted before Rows(list)[0] is read, since indexing an empty vector is
        // undefined.
        ASSERT_EQ(list.GetRowCount(), 1) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(Rows(list)[0], QString::fromUtf16(c.row)) << QString::fromUtf16(c.line).toStdString();
    }
    // A record that is empty or nothing but spaces adds no row, rather than a row of seven blanks.
    NameList empty;
    empty.AddCsvRecord(S(u"   "));
    empty.AddCsvRecord(S(u""));
    EXPECT_EQ(empty.GetRowCount(), 0);
}

TEST(NameListCsv, QuotingRoundTrips)
{
    struct Case {
        const char16_t* text;
        const char16_t* field;
    };
    // A field is quoted when it holds a comma or a quote, and the quotes inside are doubled: "hi"
    // gets an outer pair plus two doubled quotes, three on each side. Plain and empty text is
    // written as it is.
    const Case cases[] = {
        {u"Smith, John", u"\"Smith, John\""},
        {u"\"hi\"", u"\"\"\"hi\"\"\""},
        {u"plain", u"plain"},
        {u"", u""},
        {u"a\"b", u"\"a\"\"b\""},
        {u",", u"\",\""},
        {u"中文, 逗號", u"\"中文, 逗號\""},
    };
    for (const Case& c : cases) {
        const CString text = S(c.text);
        EXPECT_EQ(NameList::QuoteCsvField(text), S(c.field)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(NameList::UnquoteCsvField(S(c.field)), text) << QString::fromUtf16(c.field).toStdString();
        // Through a whole line: written, split and read back.
        const std::vector<CString> fields = NameList::SplitCsvLine(NameList::QuoteCsvField(text) + S(u",x"));
        // If the comma in "Smith, John" were taken as a separator there would be three fields here
        // instead of two.
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_EQ(fields[0], text);
    }
    // A lone quote as the whole field.
    EXPECT_EQ(NameList::UnquoteCsvField(S(u"\"")), CString());
}

TEST(NameListCsv, CaptionLine)
{
    NameList list;
    list.SetCaptions(S(u"姓名, 第一欄, 第二欄, 第三欄, 第四欄, 第五欄\n"));
    // The empty second caption keeps its default and the quoted comma stays inside the third. The
    // seventh caption, g, and the empty piece after the last comma have no text column to go to.
    list.ParseCsvHeader(S(u"Name,,\"City, Town\",d,e,f,g,"));
    QStringList tokens;
    for (const CString& t : list.m_columnTokens)
        tokens << t;
    EXPECT_EQ(tokens.join(u'|'), QStringLiteral("<Name>|<第一欄>|<City, Town>|<d>|<e>|<f>"));
}

// Two texts, three line ends and five encodings make thirty loads, which must all give the same
// rows and captions for their format.
TEST_F(NameListFiles, EveryLineEndAndEncodingLoadsTheSameRows)
{
    const QString lst = QStringLiteral(
        "Vellumetry NameList\r\n\"姓名\" \"電話\" \"\" \"\" \"\" \"\" \r\n"
        "\"王小明\" \"02-1234\" \"\" \"\" \"\" \"\" \"\"\r\n\"李大同\" \"03-5678\" \"\" \"\" \"\" \"\" \"\"\r\n");
    const QString csv = QStringLiteral("姓名,電話,,,,,\r\n王小明,02-1234\r\n\"李, 大同\",03-5678\r\n");
    struct Source {
        QString name;
        QString text;
        std::vector<QString> rows;
    };
    // The mixed case in list.CsV shows that the extension selects the format whatever its case.
    // The CSV rows have two fields, so the other five are read as blanks, where the LST rows hold
    // empty strings.
    const Source sources[] = {
        {QStringLiteral("list.lst"), lst,
         {QStringLiteral("王小明|02-1234|||||"), QStringLiteral("李大同|03-5678|||||")}},
        {QStringLiteral("list.CsV"), csv,
         {QStringLiteral("王小明|02-1234| | | | | "), QStringLiteral("李, 大同|03-5678| | | | | ")}},
    };
    for (const Source& s : sources) {
        for (const QString& end : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
            QString t = s.text;
            t.replace(QStringLiteral("\r\n"), end);
            // Both UTF-16 orders and the first UTF-8 form start with a byte order mark. The last
            // two, plain UTF-8 and the ANSI code page, carry none, so the loader has to tell them
            // apart by their bytes.
            const QByteArray forms[] = {Utf16(t, true), Utf16(t, false), QByteArray("\xEF\xBB\xBF") + t.toUtf8(),
                                        t.toUtf8(), CodePage::ToAnsi(t)};
            int n = 0;
            for (const QByteArray& bytes : forms) {
                // Cleared before each load, so rows from the form before cannot satisfy the
                // comparison.
                doc.ClearNameList();
                // The hook answers message boxes with IDOK and records them. A new one for each
                // load starts with no calls, so an empty record means this load raised no message.
                AfxMessageBoxHook hook(IDOK);
                ASSERT_TRUE(doc.LoadNameListFile(CString(Write(s.name, bytes))))
                    << s.name.toStdString() << " form " << n;
                EXPECT_TRUE(hook.Calls().empty());
                EXPECT_EQ(Rows(doc.m_nameList), s.rows) << s.name.toStdString() << " form " << n << " end "
                                                        << end.size();
                EXPECT_EQ(doc.m_nameList.m_columnTokens[1], S(u"<電話>"));
                ++n;
            }
        }
    }
}

TEST_F(NameListFiles, ALoadChoosesEveryRowAndShowsTheFirst)
{
    // A text box on a page of the document is re-formatted by the load itself.
    auto* page = new CDtpPage(827, 1169, 0, 0, FALSE);
    page->m_pDocument = &doc;
    doc.m_pages.AddTail(page);
    auto* onPage = new CDrawText(CRect(10, 10, 300, 100));
    onPage->m_pDocument = &doc;
    onPage->m_strText = S(u"<姓名>");
    page->m_objects.AddTail(onPage);
    // Set to a row other than 0 so that the reset made by the load can be seen.
    g_nNameListRow = 2;
    const QString path = Write(QStringLiteral("three.lst"),
                               Utf16(QStringLiteral("Vellumetry NameList\r\n\"姓名\" \r\n\"甲\"\r\n\"乙\"\r\n\"丙\"\r\n"),
                                     true));
    ASSERT_TRUE(doc.LoadNameListFile(CString(path)));
    ASSERT_EQ(doc.GetChosenRowCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc.GetChosenRow(i), i);
    EXPECT_EQ(g_nNameListRow, 0);
    EXPECT_EQ(doc.m_strNameListFile, CString(path));
    // Nothing in this test calls Reformat on this box, so its display text can only have come from
    // the load.
    EXPECT_EQ(onPage->m_strDisplay, S(u"甲"));

    // A text box holding the first column's placeholder shows the current row.
    CDrawText text(CRect(0, 0, 300, 100));
    text.m_pDocument = &doc;
    text.m_strText = S(u"親愛的<姓名>您好");
    QImage image(400, 200, QImage::Format_RGB32);
    CDC dc(&image);
    text.Reformat(&dc);
    EXPECT_EQ(text.m_strDisplay, S(u"親愛的甲您好"));
    // The current row is a position among the chosen rows. The load chose 0, 1 and 2, so position
    // 2 gives the third name, 丙.
    g_nNameListRow = 2;
    text.Reformat(&dc);
    EXPECT_EQ(text.m_strDisplay, S(u"親愛的丙您好"));
    g_nNameListRow = 3;   // past the chosen rows: the placeholder goes
    text.Reformat(&dc);
    EXPECT_EQ(text.m_strDisplay, S(u"親愛的您好"));
}

TEST_F(NameListFiles, AFileThatCannotBeReadKeepsThePreviousList)
{
    // A valid list is loaded first, with a caption that is not a default, so that rows, caption,
    // file path and chosen rows all have something to lose when a later load fails.
    const QString good = Write(QStringLiteral("good.lst"),
                               Utf16(QStringLiteral("Vellumetry NameList\r\n\"Who\" \r\n\"甲\"\r\n\"乙\"\r\n"), true));
    ASSERT_TRUE(doc.LoadNameListFile(CString(good)));
    const std::vector<QString> before = Rows(doc.m_nameList);
    struct Case {
        QString name;
        QByteArray bytes;
        CString message;
    };
    // One trailing space or a change of case is enough to break the signature, and an empty file
    // has no first line to match. The .txt name does not select CSV, so its comma-separated text
    // is held to the LST signature as well.
    const Case cases[] = {
        // The first line must be exactly the signature.
        {QStringLiteral("blank.lst"), Utf16(QStringLiteral("Vellumetry NameList \r\n\"x\"\r\n"), true),
         S(u"欄位代換檔案格式不正確.")},
        {QStringLiteral("case.lst"), Utf16(QStringLiteral("vellumetry namelist\r\n\"x\"\r\n"), true),
         S(u"欄位代換檔案格式不正確.")},
        {QStringLiteral("empty.lst"), QByteArray(), S(u"欄位代換檔案格式不正確.")},
        {QStringLiteral("csv-named.txt"), QByteArray("a,b\r\nc,d\r\n"), S(u"欄位代換檔案格式不正確.")},
    };
    for (const Case& c : cases) {
        AfxMessageBoxHook hook(IDOK);
        EXPECT_FALSE(doc.LoadNameListFile(CString(Write(c.name, c.bytes)))) << c.name.toStdString();
        ASSERT_EQ(hook.Calls().size(), 1u) << c.name.toStdString();
        EXPECT_EQ(hook.Calls()[0].text, c.message);
        // A failed load must leave the whole state alone. New rows under old captions, or chosen
        // rows kept for a list that has gone, would leave the document inconsistent.
        EXPECT_EQ(Rows(doc.m_nameList), before);
        EXPECT_EQ(doc.m_nameList.m_columnTokens[0], S(u"<Who>"));
        EXPECT_EQ(doc.m_strNameListFile, CString(good));
        EXPECT_EQ(doc.GetChosenRowCount(), 2);
    }
    // A missing file: the file class says so, with the path.
    AfxMessageBoxHook hook(IDOK);
    // The .csv name has no signature to fail, so the one message expected is that the file could
    // not be opened.
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    EXPECT_FALSE(doc.LoadNameListFile(CString(missing)));
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(hook.Calls()[0].text, CString(QStringLiteral("無法開啟 %1 檔案.").arg(missing)));
    EXPECT_EQ(Rows(doc.m_nameList), before);
}

// Lists past the row cap are refused with the size message and keep the previous list; a list
// file of the largest size (16 MiB of the shortest rows) costs a small multiple of its size.
TEST_F(NameListFiles, ListsPastTheRowCapAreRefusedWithinAMemoryBound)
{
    const QString good = Write(QStringLiteral("good.csv"), QByteArray("Who\r\nA\r\nB\r\n"));
    ASSERT_TRUE(doc.LoadNameListFile(CString(good)));
    const std::vector<QString> before = Rows(doc.m_nameList);
    // Builds a file in memory from a head and n copies of one row. The head holds the caption
    // line, so n is the number of data rows unless the head brings rows of its own.
    const auto rows = [](int n, const char* row, const char* head) {
        QByteArray bytes(head);
        for (int i = 0; i < n; ++i)
            bytes += row;
        return bytes;
    };
    {
        // The cap itself is a list.
        AfxMessageBoxHook hook(IDOK);
        // Exactly kMaxRows data rows are accepted; the caption line is not counted among them.
        EXPECT_TRUE(doc.LoadNameListFile(CString(Write(QStringLiteral("cap.csv"), rows(NameList::kMaxRows, "x\r\n", "Who\r\n")))));
        EXPECT_TRUE(hook.Calls().empty());
        EXPECT_EQ(doc.m_nameList.GetRowCount(), NameList::kMaxRows);
        // Puts the two-row list back, because the refusals below are compared with the rows and
        // path of good.csv.
        ASSERT_TRUE(doc.LoadNameListFile(CString(good)));
    }
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The two one-past files exceed the row cap by one. blank-lines.csv holds a single data row
    // but kMaxLines + 2 lines. largest.csv has kMaxNameListFileBytes / 2 - 4 rows of two bytes
    // plus a four-byte head, which ends four bytes below the file size limit, so its rows are what
    // is too many.
    const Case cases[] = {
        {"one-past.csv", rows(NameList::kMaxRows + 1, "x\r\n", "Who\r\n")},
        {"one-past.lst", rows(NameList::kMaxRows + 1, "\"x\"\r\n", "Vellumetry NameList\r\n\"Who\"\r\n")},
        // Rows under the cap, but more lines than a list has.
        {"blank-lines.csv", rows(NameList::kMaxLines, "\n", "Who\r\nx\r\n")},
        // 16 MiB of two-byte rows: 8 million of them.
        {"largest.csv", rows(int(CDtpDocument::kMaxNameListFileBytes / 2) - 4, "x\n", "Who\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the peak object exists, so that the memory used in writing the file is
        // not part of the measurement.
        const QString file = Write(QString::fromLatin1(c.name), c.bytes);
        AfxMessageBoxHook hook(IDOK);
        velmet::test::AllocationPeak peak;
        EXPECT_FALSE(doc.LoadNameListFile(CString(file)));
        // A negative value means there is no measurement, and the bound is skipped. For the 16 MiB
        // file and a cap of 20,000 rows it is 134,217,696 + 10,240,000 + 4,194,304, about 149
        // million bytes.
        if (peak.Bytes() >= 0) {
            // Measured before the cap: 2.1 GB for the 16 MiB list, 127 times the file. Now a
            // small multiple of the file plus, at most, the rows up to the cap (seven fields each).
            EXPECT_LE(peak.Bytes(), c.bytes.size() * 8ll + NameList::kMaxRows * 512ll + (4ll << 20))
                << "file of " << c.bytes.size() << " bytes";
            std::printf("%s: file %lld bytes, peak %lld bytes\n", c.name, (long long)c.bytes.size(), peak.Bytes());
        }
        ASSERT_EQ(hook.Calls().size(), 1u);
        EXPECT_EQ(hook.Calls()[0].text, S(u"檔案太大，無法作為欄位代換檔案載入."));
        EXPECT_EQ(Rows(doc.m_nameList), before);
        EXPECT_EQ(doc.m_strNameListFile, CString(good));
    }
}

// A list of the largest size that is still a list (16 MiB in 20,000 long rows, in a single-byte
// and a UTF-16 file) loads whole, and holds about its decoded text: all fields share one buffer.
TEST_F(NameListFiles, ALargeListCostsASmallMultipleOfItsFile)
{
    struct Case {
        const char* name;
        bool utf16;
    };
    for (const Case& c : {Case{"wide.csv", false}, Case{"wide.lst", false}, Case{"wide16.csv", true}}) {
        SCOPED_TRACE(c.name);
        const bool lst = QByteArray(c.name).endsWith(".lst");
        const int rows = NameList::kMaxRows;
        // Counted in characters, which is why the UTF-16 case divides by two. The 64 bytes leave
        // room for the head and the 2 is the line end. With 16 MiB and 20,000 rows this gives 838
        // - 2 = 836 characters, or 419 - 2 = 417 for UTF-16.
        const qsizetype rowBytes = (CDtpDocument::kMaxNameListFileBytes - 64) / rows / (c.utf16 ? 2 : 1) - 2;
        // Seven fields of equal length, each naming its row, filled out with letters.
        QString text = lst ? QStringLiteral("Vellumetry NameList\r\n\"Who\"\r\n") : QStringLiteral("Who\r\n");
        // Takes off the separators and shares the rest among seven fields: six commas in CSV, or
        // quotes and spaces in LST, where 21 covers the 20 needed. The results are 118 characters
        // for wide.csv, 116 for wide.lst and 58 for wide16.csv.
        const qsizetype fieldChars = (rowBytes - (lst ? 7 * 3 : 6)) / 7;
        text.reserve(qsizetype(rows) * (rowBytes + 2) + text.size());
        for (int r = 0; r < rows; ++r) {
            for (int k = 0; k < 7; ++k) {
                // The prefix is at most eight characters ("19999-6-"), well below the shortest
                // field, so the filler length stays positive. Row and column in the text make a
                // field read from the wrong place in the shared buffer show up.
                QString field = QStringLiteral("%1-%2-").arg(r).arg(k);
                field += QString(fieldChars - field.size(), QChar(u'a' + k));
                text += lst ? (k ? QStringLiteral(" \"") : QStringLiteral("\"")) + field + QStringLiteral("\"")
                            : (k ? QStringLiteral(",") : QString()) + field;
            }
            text += QStringLiteral("\r\n");
        }
        const QByteArray bytes = c.utf16 ? Utf16(text, true) : text.toLatin1();
        text = QString();
        // The two size checks keep the test meaningful: a larger file would be refused, and one
        // much smaller would not put the memory bound to the test.
        ASSERT_LE(bytes.size(), CDtpDocument::kMaxNameListFileBytes);
        ASSERT_GT(bytes.size(), CDtpDocument::kMaxNameListFileBytes * 9 / 10);
        const QString path = Write(QString::fromLatin1(c.name), bytes);
        AfxMessageBoxHook hook(IDOK);
        // Without this, the row count of the file loaded before, which is the same, could pass for
        // this one's.
        doc.ClearNameList();
        long long peakBytes = -1;
        {
            velmet::test::AllocationPeak peak;
            ASSERT_TRUE(doc.LoadNameListFile(CString(path)));
            peakBytes = peak.Bytes();
        }
        EXPECT_TRUE(hook.Calls().empty());
        ASSERT_EQ(doc.m_nameList.GetRowCount(), rows);
        // The first, middle and last rows are sampled. Column 5 is filled with f and the picture,
        // column 6, with g; its exact length shows that nothing was cut off at the end of a row.
        for (int r : {0, rows / 2, rows - 1}) {
            EXPECT_TRUE(doc.m_nameList.GetValue(r, 0).startsWith(QStringLiteral("%1-0-a").arg(r)));
            EXPECT_TRUE(doc.m_nameList.GetValue(r, 5).startsWith(QStringLiteral("%1-5-f").arg(r)));
            EXPECT_TRUE(doc.m_nameList.GetPicture(r).endsWith(QStringLiteral("ggg")));
            EXPECT_EQ(doc.m_nameList.GetPicture(r).size(), fieldChars);
        }
        if (peakBytes >= 0) {
            // With a string per field the bound was 8 times the file. Now: the file and its
            // decoded text, then that text and the fields' one buffer of at most as much again.
            const long long decoded = c.utf16 ? bytes.size() : 2ll * bytes.size();
            EXPECT_LE(peakBytes, decoded * 2 + bytes.size() / 2 + (4ll << 20)) << "file of " << bytes.size() << " bytes";
            std::printf("%s: file %lld bytes, peak %lld bytes\n", c.name, (long long)bytes.size(), peakBytes);
        }
    }
}

// Rows replaced and removed in the list editor leave the others as they were, however often
// the shared buffer is compacted under them.
TEST(NameListRows, EditsKeepEveryOtherRow)
{
    NameList list;
    std::vector<std::vector<QString>> model;
    // Field k is length + k letters followed by the seed, so the name is never empty, even at
    // length 0. Seed 3 with length 0 gives "3", "e3", "ff3" and so on.
    const auto fields = [](int seed, int length) {
        std::vector<QString> row;
        for (int k = 0; k < 7; ++k)
            row.push_back(QString(length + k, QChar(u'a' + (seed + k) % 26)) + QString::number(seed));
        return row;
    };
    // A negative index appends and any other replaces. Elements 1 to 5 are the extra columns, and
    // element 6 is passed separately as the picture.
    const auto put = [&list](int r, const std::vector<QString>& row) {
        std::vector<CString> extras(row.begin() + 1, row.begin() + 6);
        if (r < 0)
            list.AddRow(CString(row[0]), extras, CString(row[6]));
        else
            list.SetRow(r, CString(row[0]), extras, CString(row[6]));
    };
    for (int r = 0; r < 60; ++r) {
        model.push_back(fields(r, r % 5));
        put(-1, model.back());
    }
    for (int step = 0; step < 400; ++step) {
        // Stepping by 37 scatters the edits over the rows instead of running through them in
        // order: step 8 lands on 296 % 60 = 56.
        const int r = (step * 37) % int(model.size());
        // One step in nine removes a row, 44 in all, which takes the list from 60 rows to 16.
        // Removing from the model at the same index keeps the later positions in line.
        if (step % 9 == 8 && model.size() > 10) {
            list.RemoveRow(r);
            model.erase(model.begin() + r);
        } else {
            // Rows grow and shrink: long ones leave more dead text behind.
            model[size_t(r)] = fields(step, (step % 7) * 40);
            put(r, model[size_t(r)]);
        }
    }
    ASSERT_EQ(list.GetRowCount(), int(model.size()));
    for (int r = 0; r < list.GetRowCount(); ++r) {
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(list.GetValue(r, k), CString(model[size_t(r)][size_t(k)])) << r << "/" << k;
        EXPECT_EQ(list.GetPicture(r), CString(model[size_t(r)][6])) << r;
    }
    list.ClearRows();
    EXPECT_EQ(list.GetRowCount(), 0);
    // Reading a row that no longer exists gives empty text rather than failing.
    EXPECT_EQ(list.GetValue(0, 0), CString());
}

TEST_F(NameListFiles, WritesBothFormsByteForByte)
{
    doc.m_nameList.SetCaptions(S(u"Name, Mail, C, D, E, F"));
    // Fewer than five extras are allowed; the columns left out are written as empty fields below.
    doc.m_nameList.AddRow(S(u"Smith, John"), {S(u"j@x.tw")}, S(u"/p/a.png"));
    doc.m_nameList.AddRow(S(u"王"), {}, CString());
    const QString csvPath = dir.filePath(QStringLiteral("out.csv"));
    ASSERT_TRUE(doc.WriteNameListCsv(CString(csvPath)));
    const QByteArray csv = Read(csvPath);
    // Asserted first because Utf16Text skips these two bytes without checking them.
    ASSERT_TRUE(csv.startsWith("\xFF\xFE"));
    // The CSV caption line ends in a comma, which leaves an empty seventh caption above the
    // picture column. The LST caption line below has six captions and ends in a space.
    EXPECT_EQ(Utf16Text(csv), QStringLiteral("Name,Mail,C,D,E,F,\r\n\"Smith, John\",j@x.tw,,,,,/p/a.png\r\n王,,,,,,\r\n"));

    const QString lstPath = dir.filePath(QStringLiteral("out.lst"));
    ASSERT_TRUE(doc.WriteNameListLst(CString(lstPath)));
    const QByteArray lst = Read(lstPath);
    ASSERT_TRUE(lst.startsWith("\xFF\xFE"));
    EXPECT_EQ(Utf16Text(lst), QStringLiteral("Vellumetry NameList\r\n\"Name\" \"Mail\" \"C\" \"D\" \"E\" \"F\" \r\n"
                                             "\"Smith, John\" \"j@x.tw\" \"\" \"\" \"\" \"\" \"/p/a.png\"\r\n"
                                             "\"王\" \"\" \"\" \"\" \"\" \"\" \"\"\r\n"));
    EXPECT_EQ(doc.FormatNameListHeader(TRUE), S(u"Name,Mail,C,D,E,F,\r\n"));

    // Read back: the LST rows as written, the CSV rows with blanks for empty fields.
    const std::vector<QString> rows = Rows(doc.m_nameList);
    ASSERT_TRUE(doc.LoadNameListFile(CString(lstPath)));
    EXPECT_EQ(Rows(doc.m_nameList), rows);
    ASSERT_TRUE(doc.LoadNameListFile(CString(csvPath)));
    // The round trip through CSV is not exact: the four empty columns between the mail and the
    // picture come back as single spaces.
    EXPECT_EQ(Rows(doc.m_nameList)[0], QStringLiteral("Smith, John|j@x.tw| | | | |/p/a.png"));
}

TEST_F(NameListFiles, LongFieldsAreKeptWhole)
{
    // A name of 5000 characters and a path of 4005 would show any fixed-size line or field buffer
    // in the writers or readers.
    const CString longName(QString(5000, QChar(u'長')));
    const CString longPath(QStringLiteral("/") + QString(4000, QChar(u'p')) + QStringLiteral(".png"));
    doc.m_nameList.AddRow(longName, {longName, S(u"x")}, longPath);
    for (const QString& name : {QStringLiteral("long.lst"), QStringLiteral("long.csv")}) {
        const QString path = dir.filePath(name);
        ASSERT_TRUE(NameList::FormatForPath(CString(path)) == NameList::Format::Csv ? doc.WriteNameListCsv(CString(path))
                                                                                     : doc.WriteNameListLst(CString(path)));
        // Reading into a separate list leaves the document's row in place for the second format,
        // and a reader that did nothing could not pass on the old contents.
        NameList list;
        ASSERT_TRUE(NameList::FormatForPath(CString(path)) == NameList::Format::Csv
                        ? doc.ReadNameListCsv(CString(path), list)
                        : doc.ReadNameListLst(CString(path), list));
        ASSERT_EQ(list.GetRowCount(), 1);
        EXPECT_EQ(list.GetValue(0, 0), longName);
        EXPECT_EQ(list.GetValue(0, 1), longName);
        EXPECT_EQ(list.GetPicture(0), longPath);
    }
}

TEST_F(NameListFiles, AQuoteCannotGoIntoAnLstFileAndNothingIsReplaced)
{
    const QString path = Write(QStringLiteral("old.lst"), QByteArray("old bytes"));
    // LST has no way to write a quote inside a field, so the write is refused with one message.
    // The old file must still hold its bytes, which means the check comes before the file is
    // replaced.
    doc.m_nameList.AddRow(S(u"say \"hi\""), {}, CString());
    AfxMessageBoxHook hook(IDOK);
    EXPECT_FALSE(doc.WriteNameListLst(CString(path)));
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(Read(path), QByteArray("old bytes"));
    // CSV keeps it.
    const QString csv = dir.filePath(QStringLiteral("q.csv"));
    ASSERT_TRUE(doc.WriteNameListCsv(CString(csv)));
    ASSERT_TRUE(doc.LoadNameListFile(CString(csv)));
    EXPECT_EQ(doc.m_nameList.GetValue(0, 0), S(u"say \"hi\""));
    // A folder that does not exist: the file class's message, nothing recorded.
    hook.Clear();
    EXPECT_FALSE(doc.WriteNameListCsv(CString(dir.filePath(QStringLiteral("no/such.csv")))));
    EXPECT_EQ(hook.Calls().size(), 1u);
}

TEST_F(NameListFiles, ChosenRowsOutsideTheListAreIgnored)
{
    for (int i = 0; i < 3; ++i)
        doc.m_nameList.AddRow(CString(QString::number(i)), {}, CString());
    // With three rows the valid indexes are 0 to 2, so 7, -1 and 3 are dropped. The others keep
    // the order given, 2 before 0, and a position outside the chosen rows reads as -1.
    doc.SetChosenRows({2, 7, -1, 0, 3});
    ASSERT_EQ(doc.GetChosenRowCount(), 2);
    EXPECT_EQ(doc.GetChosenRow(0), 2);
    EXPECT_EQ(doc.GetChosenRow(1), 0);
    EXPECT_EQ(doc.GetChosenRow(2), -1);
    EXPECT_EQ(doc.GetChosenRow(-1), -1);
    // Rows removed later: a stale index reads as none.
    doc.m_nameList.RemoveRow(2);
    EXPECT_EQ(doc.GetChosenRow(0), -1);
    doc.SetChosenRows({});
    EXPECT_EQ(doc.GetChosenRowCount(), 0);
    // An empty choice is held as a null pointer, so code that uses m_pChosenRows directly has to
    // test it first.
    EXPECT_EQ(doc.m_pChosenRows, nullptr);
    doc.ChooseEveryNameListRow();
    EXPECT_EQ(doc.GetChosenRowCount(), 2);
}

TEST(NameListCaptions, DefaultsByKind)
{
    // This test has no fixture, so it installs the string resources itself.
    StringResources::Install();
    struct Case {
        int kind;
        const char16_t* first;
        const char16_t* last;
    };
    const Case cases[] = {{2, u"<收件者名稱>", u"<寄件者傳真>"},
                          {22, u"<收件者名稱>", u"<寄件者傳真>"},
                          {6, u"<姓名>", u"<第五欄>"}};
    for (const Case& c : cases) {
        CDtpDocument doc;
        doc.m_nDocKind = c.kind;
        // Emptied first so that the reset has to build all six placeholders rather than leave
        // those already there. Kinds 2 and 22 share one set of captions and kind 6 has another.
        doc.m_nameList.m_columnTokens.clear();
        doc.ResetNameListColumns();
        // Asserted because front and back of an empty vector are undefined.
        ASSERT_EQ(doc.m_nameList.m_columnTokens.size(), 6u);
        EXPECT_EQ(doc.m_nameList.m_columnTokens.front(), S(c.first)) << c.kind;
        EXPECT_EQ(doc.m_nameList.m_columnTokens.back(), S(c.last)) << c.kind;
    }
}
