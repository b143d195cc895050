/*
 * Checks CUnicodeFile with real files in temporary folders, comparing exact bytes on disk with the
 * text read or written. Helpers build the bytes and store them; the tests then open the file and
 * look at the lines, the m_bUnicode mode and the position. ReadString does not end a line at a
 * lone LF, while ReadAllLines splits at CR LF, LF and CR alike. Failures covered are an open that
 * shows a message and a read on an unopened file, which throws.
 */
#include "settings/CUnicodeFile.h"

#include "framework/dialog/AfxMessageBoxHook.h"
#include "framework/dialog/MessageBoxConst.h"
#include "framework/except/CFileException.h"
#include "framework/strings/CodePage.h"
#include "framework/wnd/WinMessages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Puts the low byte of each unit first and adds no mark, so callers prepend FF FE themselves; 中
// (4E2D) becomes 2D 4E. The loop stops at the first zero unit, so text with an embedded NUL would
// be cut.
QByteArray Utf16(const char16_t* text)
{
    QByteArray bytes;
    for (const char16_t* p = text; *p; ++p) {
        bytes.append(char(*p & 0xFF));
        bytes.append(char(*p >> 8));
    }
    return bytes;
}

// Uses one fixed name, so a second call with the same folder replaces the earlier file. The bytes
// are flushed when the local QFile is destroyed on return, before the caller opens the path.
QString WriteBytes(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("text.lst"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

struct ReadCase {
    const char* name;
    QByteArray bytes;
    BOOL unicode;
    QStringList lines;
};

} // namespace

TEST(CUnicodeFile, ReadsLinesInBothModes)
{
    const QByteArray bom("\xFF\xFE", 2);
    const QByteArray bigMark("\xFE\xFF", 2);
    const QString chinese = QString::fromUtf16(u"中文");
    // The big-endian row needs the explicit length 8 because its bytes contain zeros: 00 78 00 0D
    // 00 0A 4E 2D gives x, CR LF, 中. ANSI rows keep CR LF in the returned string, UTF-16 rows drop
    // it.
    const ReadCase cases[] = {
        {"utf16 crlf", bom + Utf16(u"ab\r\ncd\r\n"), 1, {"ab", "cd"}},
        {"utf16 last line without end", bom + Utf16(u"ab\r\ncd"), 1, {"ab", "cd"}},
        {"fe ff mark read as big endian", bigMark + QByteArray("\0x\0\r\0\n\x4e\x2d", 8), 1, {"x", "中"}},
        {"utf16 lf only stays one line", bom + Utf16(u"a\nb\n"), 1, {"a\nb\n"}},
        {"utf16 cr never kept", bom + Utf16(u"a\rb\r\nc"), 1, {"ab", "c"}},
        {"utf16 lone last byte dropped", bom + Utf16(u"ab") + QByteArray("c"), 1, {"ab"}},
        {"utf16 chinese", bom + Utf16(u"中文\r\n"), 1, {chinese}},
        {"ansi keeps crlf", QByteArray("ab\r\ncd"), 0, {"ab\r\n", "cd"}},
        {"ansi lf only stays one line", QByteArray("a\nb\n"), 0, {"a\nb\n"}},
        {"ansi code page", QByteArray("\xA4\xA4\xA4\xE5\r\n"), 0, {chinese + "\r\n"}},
        {"one byte is ansi", QByteArray("x"), 0, {"x"}},
        {"empty keeps unicode", QByteArray(), 1, {}},
        {"ansi line longer than 200 bytes read whole", QByteArray(300, 'q') + "\r\n", 0,
         {QString(300, u'q') + "\r\n"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = WriteBytes(dir, c.bytes);
        CUnicodeFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeRead | CFile::typeBinary));
        EXPECT_EQ(file.m_bUnicode, c.unicode);
        QStringList lines;
        // The cap of 100 lines ends the loop should ReadString stop advancing, so the comparison
        // below fails instead of the test hanging.
        while (file.GetPosition() < file.GetLength() && lines.size() < 100)
            lines.append(file.ReadString());
        EXPECT_EQ(lines, c.lines);
        // Holds for the odd-length row too: the stray seventh byte is consumed though it yields no
        // text.
        EXPECT_EQ(file.GetPosition(), file.GetLength());
    }
}

TEST(CUnicodeFile, FailedOpenShowsTheMessageWithThePath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.cfg"));
    AfxMessageBoxHook hook(IDOK);
    CUnicodeFile file;
    EXPECT_FALSE(file.Open(path, CFile::modeRead | CFile::typeBinary));
    ASSERT_EQ(hook.Calls().size(), 1u);
    EXPECT_EQ(hook.Calls()[0].text, QString::fromUtf16(u"無法開啟 ") + path + QString::fromUtf16(u" 檔案."));
    EXPECT_EQ(hook.Calls()[0].nType, UINT(MB_OK));
}

TEST(CUnicodeFile, WritesTextInTheFileMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.lst"));
    {
        CUnicodeFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        // A newly created file starts in UTF-16 mode, but Open writes no mark: the caller writes
        // U+FEFF as ordinary text, and the file then holds exactly one.
        EXPECT_EQ(file.m_bUnicode, 1);
        file.WriteString(CString(QChar(0xFEFF)));
        file.WriteString(CString(u"中a\r\n"));
        file.Close();
    }
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), QByteArray("\xFF\xFE", 2) + Utf16(u"中a\r\n"));
    raw.close();

    {
        CUnicodeFile file;
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        // Set after Open, which leaves 1 in a created file; from here WriteString converts to the
        // code page. The é has no code there and becomes ?, while the real ? passes unchanged,
        // giving A4 A4 A4 E5 3F 78 3F.
        file.m_bUnicode = 0;
        file.WriteString(CString(u"中文?x"));
        file.WriteString(CString(u"\u00E9")); // not in the code page
        file.Close();
    }
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), QByteArray("\xA4\xA4\xA4\xE5?x?"));
}

TEST(CUnicodeFile, ReadingAClosedFileRaisesTheFileError)
{
    CUnicodeFile file;
    EXPECT_THROW(file.ReadString(), CFileException);
}

TEST(CUnicodeFile, ReadAllLinesTakesEveryEncodingAndLineEnd)
{
    const QString text = QStringLiteral("第一行,\"Smith, John\"\r\nsecond\r\n\r\nlast");
    const std::vector<CString> expected = {CString(u"第一行,\"Smith, John\""), CString(u"second"), CString(),
                                           CString(u"last")};
    const auto utf16 = [](const QString& t, bool little) {
        QByteArray out(little ? "\xFF\xFE" : "\xFE\xFF", 2);
        for (QChar c : t) {
            const char16_t u = c.unicode();
            out.append(char(little ? (u & 0xFF) : (u >> 8)));
            out.append(char(little ? (u >> 8) : (u & 0xFF)));
        }
        return out;
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& end : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), end);
        struct Form {
            const char* name;
            QByteArray bytes;
            BOOL unicode;
        };
        // Neither UTF-8 without a mark nor cp950 announces itself, so the decoder has to tell them
        // apart from the bytes. Both leave m_bUnicode at 0, as does marked UTF-8.
        const Form forms[] = {
            {"utf-16le", utf16(t, true), 1},
            {"utf-16be", utf16(t, false), 1},
            {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + t.toUtf8(), 0},
            {"utf-8", t.toUtf8(), 0},
            {"cp950", CodePage::ToAnsi(t), 0},
        };
        for (const Form& f : forms) {
            EXPECT_EQ(CUnicodeFile::SplitLines(CUnicodeFile::DecodeText(f.bytes)), expected)
                << f.name << " end " << end.size();
            CUnicodeFile file;
            ASSERT_TRUE(file.Open(WriteBytes(dir, f.bytes), CFile::modeRead | CFile::typeBinary));
            std::vector<CString> lines;
            ASSERT_TRUE(file.ReadAllLines(lines, 1 << 20));
            EXPECT_EQ(lines, expected) << f.name;
            EXPECT_EQ(file.m_bUnicode, f.unicode) << f.name;
            // A file over the limit is not read.
            EXPECT_FALSE(file.ReadAllLines(lines, 8));
            // The vector still held the four lines of the first call, so a refused read must clear
            // it.
            EXPECT_TRUE(lines.empty());
        }
    }
    // A final line end adds no empty line.
    EXPECT_EQ(CUnicodeFile::SplitLines(QStringLiteral("a\r\n")).size(), 1u);
}
