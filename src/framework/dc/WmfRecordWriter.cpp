/*
 * Builds a metafile in one growing byte array. A record is opened with a blank size field, its
 * parameters are appended, and closing it patches in the real size and updates the record count
 * and the largest size, which the file header needs. Finish assembles the result from a copy, so
 * recording can go on afterwards. The placeable header and the structure check at the end use none
 * of this state.
 */
#include "framework/dc/WmfRecordWriter.h"

#include "framework/dc/WmfRecords.h"

#include <algorithm>
#include <cstring>

namespace {

void putWord(QByteArray& out, WORD v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void putDword(QByteArray& out, DWORD v)
{
    putWord(out, WORD(v & 0xFFFF));
    putWord(out, WORD(v >> 16));
}

// Overwrites four bytes that must already exist; Begin appends them, so patching a size never
// moves the parameters after it.
void setDword(QByteArray& out, qsizetype at, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Combining single bytes keeps the result independent of the pointer's alignment and the host's
// byte order.
WORD readWord(const BYTE* p)
{
    return WORD(p[0] | (p[1] << 8));
}

DWORD readDword(const BYTE* p)
{
    return DWORD(readWord(p)) | (DWORD(readWord(p + 2)) << 16);
}

} // namespace

SHORT WmfRecordWriter::ClampShort(long long value)
{
    return SHORT(std::clamp<long long>(value, -32768, 32767));
}

void WmfRecordWriter::Begin(WORD function)
{
    // A record still open is closed first; otherwise its size field would stay zero.
    if (m_recordStart >= 0)
        End();
    m_recordStart = m_body.size();
    putDword(m_body, 0); // filled in by End
    putWord(m_body, function);
}

void WmfRecordWriter::Word(WORD value)
{
    putWord(m_body, value);
}

void WmfRecordWriter::Short(long long value)
{
    // 40000 becomes 32767, which differs from the input, so the flag is set. It stays set until
    // Clear.
    const SHORT s = ClampShort(value);
    if (s != value)
        m_clamped = true;
    putWord(m_body, WORD(s));
}

void WmfRecordWriter::Dword(DWORD value)
{
    putDword(m_body, value);
}

void WmfRecordWriter::Bytes(const void* data, std::size_t size)
{
    if (data && size)
        m_body.append(static_cast<const char*>(data), qsizetype(size));
}

void WmfRecordWriter::End()
{
    if (m_recordStart < 0)
        return;
    // Parity is counted from the record's own start: 6 header bytes and 3 data bytes make 9, so
    // one zero is added and the size is 5 words.
    if ((m_body.size() - m_recordStart) % 2)
        m_body.append('\0');
    const DWORD words = DWORD((m_body.size() - m_recordStart) / 2);
    setDword(m_body, m_recordStart, words);
    m_maxWords = std::max(m_maxWords, words);
    ++m_count;
    // -1 means that no record is open, so a second End does nothing.
    m_recordStart = -1;
}

void WmfRecordWriter::Record(WORD function, std::initializer_list<long long> shorts)
{
    Begin(function);
    for (long long v : shorts)
        Short(v);
    End();
}

void WmfRecordWriter::RecordDword(WORD function, DWORD first, std::initializer_list<long long> shorts)
{
    Begin(function);
    Dword(first);
    for (long long v : shorts)
        Short(v);
    End();
}

void WmfRecordWriter::Clear()
{
    m_body.clear();
    m_recordStart = -1;
    m_count = 0;
    m_maxWords = 0;
    m_clamped = false;
}

QByteArray WmfRecordWriter::Finish(WORD type, WORD objectCount) const
{
    // The method is const, so an open record is closed in this copy only and remains open in the
    // writer.
    QByteArray body = m_body;
    DWORD maxWords = m_maxWords;
    if (m_recordStart >= 0) {
        // A record left open is closed as it stands.
        if ((body.size() - m_recordStart) % 2)
            body.append('\0');
        const DWORD words = DWORD((body.size() - m_recordStart) / 2);
        setDword(body, m_recordStart, words);
        maxWords = std::max(maxWords, words);
    }
    // The end record counts as well, so a metafile without records still reports 3 words.
    maxWords = std::max(maxWords, wmf::kEofWords);
    // With an empty body this is 18 + 0 + 6 = 24 bytes, written to the header as 12 words.
    const qsizetype total = wmf::kHeaderBytes + body.size() + wmf::kEofWords * 2;
    QByteArray out;
    out.reserve(total);
    putWord(out, type);
    putWord(out, wmf::kHeaderWords);
    putWord(out, wmf::kVersion300);
    putDword(out, DWORD(total / 2));
    putWord(out, objectCount);
    putDword(out, maxWords);
    putWord(out, 0); // number of members, unused
    out.append(body);
    putDword(out, wmf::kEofWords);
    putWord(out, wmf::META_EOF);
    return out;
}

QByteArray WmfRecordWriter::PlaceableHeader(const RECT& rcBounds, WORD nInch)
{
    QByteArray out;
    putDword(out, wmf::kPlaceableKey);
    putWord(out, 0); // handle: 0 in a file
    putWord(out, WORD(ClampShort(rcBounds.left)));
    putWord(out, WORD(ClampShort(rcBounds.top)));
    putWord(out, WORD(ClampShort(rcBounds.right)));
    putWord(out, WORD(ClampShort(rcBounds.bottom)));
    putWord(out, nInch);
    putDword(out, 0); // reserved
    WORD sum = 0;
    // The ten words are the 20 bytes written so far, so every field has to be in place before the
    // sum is taken.
    for (int i = 0; i < 10; ++i)
        sum ^= readWord(reinterpret_cast<const BYTE*>(out.constData()) + 2 * i);
    putWord(out, sum);
    return out;
}

bool WmfRecordWriter::IsWellFormed(const BYTE* data, std::size_t size)
{
    if (!data || size < std::size_t(wmf::kHeaderBytes + wmf::kRecordHeaderBytes))
        return false;
    const WORD type = readWord(data);
    const WORD headerWords = readWord(data + 2);
    const WORD version = readWord(data + 4);
    // Held in 64 bits so that doubling cannot wrap: 0x80000000 words would become 0 bytes in 32
    // bits.
    const unsigned long long words = readDword(data + 6);
    if ((type != wmf::kMemoryMetafile && type != wmf::kDiskMetafile) || headerWords != wmf::kHeaderWords ||
        (version != wmf::kVersion300 && version != wmf::kVersion100))
        return false;
    // Bytes beyond the declared size are accepted; a declared size beyond the bytes is not.
    if (words * 2 > size || words * 2 < std::size_t(wmf::kHeaderBytes + wmf::kRecordHeaderBytes))
        return false;
    const unsigned long long end = words * 2;
    unsigned long long at = wmf::kHeaderBytes;
    while (at + wmf::kRecordHeaderBytes <= end) {
        const unsigned long long recWords = readDword(data + at);
        const WORD function = readWord(data + at + 4);
        // The minimum of three words makes the walk advance each time. The loop condition keeps
        // end - at from going below zero.
        if (recWords < 3 || recWords * 2 > end - at)
            return false;
        if (function == wmf::META_EOF)
            return true;
        at += recWords * 2;
    }
    return false;
}
