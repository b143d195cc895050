/*
 * Reads metafile bytes in one pass: Parse clears the state, takes the optional placeable header,
 * checks the metafile header, then walks the records and notes the offset and size of each. Record
 * offsets count from the metafile header, not from the start of the input, and index the copy kept
 * in m_metafile. Repaired builds a new metafile from that copy and the record list, so it gives
 * nothing until a Parse has succeeded.
 */
#include "adapters/metafile/WmfParser.h"

#include "framework/dc/WmfRecords.h"

#include <algorithm>
#include <cstring>

namespace {

WORD word(const BYTE* p)
{
    return WORD(p[0] | (p[1] << 8));
}

DWORD dword(const BYTE* p)
{
    // Each byte is widened before its shift, since p[3] << 24 on a promoted int could reach the
    // sign bit.
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

void setWord(QByteArray& b, qsizetype at, WORD v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void setDword(QByteArray& b, qsizetype at, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

void WmfParser::reset()
{
    m_error = Error::None;
    m_placeable = Placeable();
    m_header = Header();
    m_metafile.clear();
    m_records.clear();
    m_eof = false;
    m_damaged = false;
    m_walked = 0;
}

bool WmfParser::Parse(const QByteArray& bytes)
{
    return Parse(reinterpret_cast<const BYTE*>(bytes.constData()), std::size_t(bytes.size()));
}

bool WmfParser::Parse(const BYTE* data, std::size_t size)
{
    // Clearing first lets one parser serve several inputs without keeping records or flags from
    // the last one.
    reset();
    if (!data || size == 0) {
        m_error = Error::Empty;
        return false;
    }
    if (size > std::size_t(kMaxBytes)) {
        m_error = Error::TooLarge;
        return false;
    }
    std::size_t start = 0;
    if (size >= 4 && dword(data) == wmf::kPlaceableKey) {
        if (size < std::size_t(wmf::kPlaceableBytes)) {
            m_error = Error::BadPlaceable;
            return false;
        }
        Placeable& p = m_placeable;
        p.present = true;
        p.left = SHORT(word(data + 6));
        p.top = SHORT(word(data + 8));
        p.right = SHORT(word(data + 10));
        p.bottom = SHORT(word(data + 12));
        p.inch = word(data + 14);
        WORD sum = 0;
        // The checksum at byte 20 is the XOR of the ten words before it.
        for (int i = 0; i < 10; ++i)
            sum ^= word(data + 2 * i);
        p.checksumOk = sum == word(data + 20);
        if (p.left == p.right || p.top == p.bottom || p.inch == 0) {
            m_error = Error::BadPlaceable;
            return false;
        }
        start = wmf::kPlaceableBytes;
    }
    const BYTE* mf = data + start;
    const std::size_t avail = size - start;
    if (avail < std::size_t(wmf::kHeaderBytes)) {
        m_error = Error::TooShort;
        return false;
    }
    Header& h = m_header;
    h.type = word(mf);
    h.headerWords = word(mf + 2);
    h.version = word(mf + 4);
    h.sizeWords = dword(mf + 6);
    h.objects = word(mf + 10);
    h.maxRecordWords = dword(mf + 12);
    if ((h.type != wmf::kMemoryMetafile && h.type != wmf::kDiskMetafile) || h.headerWords != wmf::kHeaderWords ||
        (h.version != wmf::kVersion300 && h.version != wmf::kVersion100)) {
        m_error = Error::BadHeader;
        return false;
    }
    // The size field counts 16-bit words: the 18 header bytes need at least 9, so a field of 8
    // fails here.
    if (std::size_t(h.sizeWords) * 2 < std::size_t(wmf::kHeaderBytes)) {
        m_error = Error::BadSize;
        return false;
    }
    // A size field larger than the bytes is a cut-off file: walk what is there.
    const std::size_t end = std::min<std::size_t>(std::size_t(h.sizeWords) * 2, avail);
    std::size_t at = wmf::kHeaderBytes;
    while (at < end) {
        if (end - at < std::size_t(wmf::kRecordHeaderBytes) || m_records.size() >= kMaxRecords) {
            m_damaged = true;
            break;
        }
        const DWORD words = dword(mf + at);
        const WORD function = word(mf + at + 4);
        // Dividing the room left, rather than doubling words, keeps a huge size field from
        // overflowing a 32-bit size_t. With 10 bytes left, 5 words fit and 6 end the walk.
        if (words < 3 || std::size_t(words) > (end - at) / 2) {
            m_damaged = true;
            break;
        }
        const std::size_t bytes = std::size_t(words) * 2;
        if (function == wmf::META_EOF) {
            m_eof = true;
            at += bytes;
            break;
        }
        m_records.push_back(Record{qsizetype(at), qsizetype(bytes), function});
        at += bytes;
    }
    if (!m_eof && at >= end && std::size_t(h.sizeWords) * 2 > avail)
        m_damaged = true; // the file stops before the size its header gives
    // A lone META_EOF is enough to pass, as a metafile may draw nothing.
    if (m_records.empty() && !m_eof) {
        m_error = Error::NoRecords;
        return false;
    }
    m_walked = qsizetype(at);
    // A deep copy, so the caller may free its bytes. Whatever lies between META_EOF and end stays
    // in it, so it can be longer than m_walked.
    m_metafile = QByteArray(reinterpret_cast<const char*>(mf), qsizetype(end));
    return true;
}

QString WmfParser::ErrorText(Error error)
{
    switch (error) {
    case Error::None: return QString();
    case Error::Empty: return QStringLiteral("中繼檔是空的。");
    case Error::TooLarge: return QStringLiteral("中繼檔太大，無法讀取。");
    case Error::BadPlaceable: return QStringLiteral("中繼檔的定位表頭損壞。");
    case Error::TooShort: return QStringLiteral("中繼檔太短，不是完整的中繼檔。");
    case Error::BadHeader: return QStringLiteral("這不是 Windows 中繼檔，或檔頭已損壞。");
    case Error::BadSize: return QStringLiteral("中繼檔的大小欄位不正確。");
    case Error::NoRecords: return QStringLiteral("中繼檔沒有任何完整的紀錄。");
    }
    return QString();
}

QByteArray WmfParser::Repaired() const
{
    if (m_error != Error::None || m_metafile.isEmpty())
        return {};
    QByteArray out = m_metafile.left(wmf::kHeaderBytes);
    // Starting from the end record's size gives a maximum even when there are no other records.
    DWORD maxWords = wmf::kEofWords;
    for (const Record& r : m_records) {
        out.append(m_metafile.constData() + r.offset, r.bytes);
        maxWords = std::max(maxWords, DWORD(r.bytes / 2));
    }
    const char eof[6] = {3, 0, 0, 0, 0, 0};
    out.append(eof, 6);
    // One 10-byte record gives 18 + 10 + 6 = 34 bytes, so 17 goes in at byte 6 and a maximum of 5
    // at byte 12.
    setDword(out, 6, DWORD(out.size() / 2));
    setDword(out, 12, maxWords);
    setWord(out, 16, 0);
    return out;
}
