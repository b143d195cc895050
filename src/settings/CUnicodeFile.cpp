/*
 * Reads and writes text files whose encoding is settled at run time. There are two ways to read:
 * Open looks at the first two bytes and leaves the position where ReadString goes on line by line,
 * while ReadAllText loads the whole file, decodes it with DecodeText and can refuse it by size or
 * line count. m_bUnicode links them: Open and ReadAllText set it, ReadString and WriteString
 * branch on it. ReadAllLines adds SplitLines, whose line rules differ from those of ReadString.
 */
#include "settings/CUnicodeFile.h"

#include "framework/crypto/PasswordDigest.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/strings/CodePage.h"
#include "framework/strings/StringTable.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr UINT kIdsCannotOpen = 33205;
constexpr qsizetype kChunk = 4096;

// Falls back to the built-in text when the string table has no entry, so the user still sees the
// path that failed.
CString CannotOpenText(const QString& path)
{
    CString format;
    if (const char16_t* text = StringTable::Lookup(kIdsCannotOpen))
        format = CString(text);
    else
        format = CString(u"無法開啟 %s 檔案.");
    CString message;
    message.Format(format, path);
    return message;
}

} // namespace

bool CUnicodeFile::Open(const QString& fileName, UINT openFlags, CFileException* error)
{
    if (!CFile::Open(fileName, openFlags, error)) {
        AfxMessageBox(CannotOpenText(fileName), MB_OK);
        return false;
    }
    // The low two bits hold the access mode; a write-only file cannot be read for a mark, so it
    // keeps the mode it had.
    const bool readable = (openFlags & 0x3u) != CFile::modeWrite;
    if (readable && GetLength() > 0) {
        unsigned char mark[2] = {0, 0};
        const UINT got = Read(mark, 2);
        m_bBigEndian = 0;
        if (got == 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))) {
            m_bUnicode = 1;
            m_bBigEndian = mark[0] == 0xFE;
        } else {
            m_bUnicode = 0;
            // The probe has used up bytes of real text, which the first ReadString would otherwise
            // miss.
            SeekToBegin();
        }
    }
    return true;
}

CString CUnicodeFile::ReadString()
{
    // Reads ahead in chunks, then puts the position right after what the line used.
    const ULONGLONG start = GetPosition();
    // Counts the bytes that belong to this line, not those read ahead: for UTF-16 "A" CR LF "B"
    // after the mark, start is 2 and used ends at 6, so the next call begins at 8, on the "B".
    ULONGLONG used = 0;
    QByteArray chunk(kChunk, Qt::Uninitialized);

    if (m_bUnicode) {
        QString line;
        bool seenCr = false;
        bool carry = false; // an odd byte left over from the previous chunk
        unsigned char carried = 0;
        for (;;) {
            const UINT got = Read(chunk.data(), UINT(chunk.size()));
            if (got == 0)
                break;
            qsizetype i = 0;
            bool ended = false;
            while (i < qsizetype(got)) {
                unsigned lo, hi;
                if (carry) {
                    lo = carried;
                    hi = static_cast<unsigned char>(chunk[i]);
                    carry = false;
                    i += 1;
                } else if (i + 1 < qsizetype(got)) {
                    lo = static_cast<unsigned char>(chunk[i]);
                    hi = static_cast<unsigned char>(chunk[i + 1]);
                    i += 2;
                } else {
                    // An odd count from Read splits a unit across two chunks; its first byte waits
                    // here for the next chunk.
                    carry = true;
                    carried = static_cast<unsigned char>(chunk[i]);
                    i += 1;
                    continue;
                }
                used += 2;
                const char16_t unit = m_bBigEndian ? char16_t((lo << 8) | hi) : char16_t(lo | (hi << 8));
                if (unit == u'\r') {
                    // Stays set for the rest of the call, so the LF need not follow directly: "A"
                    // CR "B" LF returns "AB".
                    seenCr = true;
                } else if (unit == u'\n' && seenCr) {
                    ended = true;
                    break;
                } else {
                    line.append(QChar(unit));
                }
            }
            if (ended)
                break;
        }
        if (carry)
            used += 1; // a lone last byte: read past it so the caller's loop ends
        Seek(LONGLONG(start + used), CFile::begin);
        return CString(line);
    }

    // The line is collected as raw bytes and converted once at the end, so a multi-byte character
    // cut by a chunk boundary is still decoded whole.
    QByteArray bytes;
    bool seenCr = false;
    for (;;) {
        const UINT got = Read(chunk.data(), UINT(chunk.size()));
        if (got == 0)
            break;
        bool ended = false;
        for (qsizetype i = 0; i < qsizetype(got); ++i) {
            const char c = chunk[i];
            bytes.append(c);
            ++used;
            if (c == '\r') {
                seenCr = true;
            } else if (c == '\n' && seenCr) {
                ended = true;
                break;
            }
        }
        if (ended)
            break;
    }
    Seek(LONGLONG(start + used), CFile::begin);
    return CString(CodePage::FromAnsi(bytes));
}

void CUnicodeFile::WriteString(const CString& text)
{
    if (m_bUnicode) {
        const QByteArray bytes = PasswordDigest::Utf16LeBytes(text);
        if (!bytes.isEmpty())
            Write(bytes.constData(), UINT(bytes.size()));
        return;
    }
    const QByteArray bytes = CodePage::ToAnsi(text);
    if (!bytes.isEmpty())
        Write(bytes.constData(), UINT(bytes.size()));
}

QString CUnicodeFile::DecodeText(const QByteArray& bytes)
{
    const auto starts = [&bytes](const char* mark, qsizetype n) { return bytes.startsWith(QByteArray(mark, n)); };
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2)) {
        const bool little = uchar(bytes[0]) == 0xFF;
        QString text;
        text.reserve((bytes.size() - 2) / 2);
        // Stops before an unpaired last byte: of 7 bytes, the pairs at 2 and 4 are decoded and the
        // byte at 6 is dropped.
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const uchar a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
            text.append(QChar(char16_t(little ? (a | (b << 8)) : ((a << 8) | b))));
        }
        return text;
    }
    const bool utf8Mark = starts("\xEF\xBB\xBF", 3);
    const QByteArray body = utf8Mark ? bytes.mid(3) : bytes;
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // later call, so such text without a mark is taken as ANSI.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString is what runs the decoder, so hasError has an answer only
    // after this line.
    QString text = utf8(body);
    if (utf8Mark || !utf8.hasError())
        return text;
    return CodePage::FromAnsi(bytes);
}

std::vector<CString> CUnicodeFile::SplitLines(const QString& text)
{
    std::vector<CString> lines;
    for (QStringView line : LineViews(text))
        lines.emplace_back(line.toString());
    return lines;
}

std::vector<QStringView> CUnicodeFile::LineViews(const QString& text)
{
    std::vector<QStringView> lines;
    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QChar c = all[i];
        if (c != u'\r' && c != u'\n')
            continue;
        // For "a" CR LF LF "b" this pushes "a" and then an empty line; the "b" is added after the
        // loop.
        lines.push_back(all.mid(start, i - start));
        if (c == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < all.size())
        lines.push_back(all.mid(start));
    return lines;
}

// Follows the same line rules as LineViews without building a list. Change both together, or the
// limit in ReadAllText no longer matches the lines ReadAllLines makes.
qsizetype CUnicodeFile::CountLines(const QString& text)
{
    qsizetype count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        ++count;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return count + (start < text.size() ? 1 : 0);
}

BOOL CUnicodeFile::ReadAllLines(std::vector<CString>& lines, qint64 nMaxBytes, qsizetype nMaxLines)
{
    lines.clear();
    QString text;
    if (!ReadAllText(text, nMaxBytes, nMaxLines))
        return FALSE;
    lines = SplitLines(text);
    return TRUE;
}

BOOL CUnicodeFile::ReadAllText(QString& text, qint64 nMaxBytes, qsizetype nMaxLines)
{
    text.clear();
    const ULONGLONG length = GetLength();
    if (length > ULONGLONG(nMaxBytes))
        return FALSE;
    SeekToBegin();
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const UINT n = Read(bytes.data() + got, UINT(std::min<qsizetype>(bytes.size() - got, kChunk * 16)));
        if (n == 0)
            break;
        got += qsizetype(n);
    }
    // Fewer bytes than GetLength reported may arrive, and the uninitialised tail must not be
    // decoded.
    bytes.truncate(got);
    m_bUnicode = bytes.size() >= 2 && ((uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) ||
                                       (uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF));
    text = DecodeText(bytes);
    bytes = QByteArray();
    if (nMaxLines >= 0 && CountLines(text) > nMaxLines) {
        text.clear();
        return FALSE;
    }
    return TRUE;
}
