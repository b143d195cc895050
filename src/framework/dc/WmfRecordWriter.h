#pragma once
// Byte-level encoding of Windows metafile records: little-endian words, signed 16-bit
// coordinates clamped to -32768..32767, each record's size filled in when it ends, and the
// 18-byte header (with the largest record and the object-table size) put in front at the end.
//
// A record is written as Begin(function), its parameters in stored order, End(). The writer
// knows nothing of device contexts; CMetaFileDC decides what to record.
#include "framework/core/WinTypes.h"
#include "framework/core/WinStructs.h"

#include <QByteArray>

#include <cstddef>
#include <initializer_list>

class WmfRecordWriter {
public:
    WmfRecordWriter() = default;

    // ---- records ------------------------------------------------------------------------------
    void Begin(WORD function);
    void Word(WORD value);
    // A signed 16-bit field; values outside the range are clamped (and remembered, see Clamped).
    void Short(long long value);
    void Dword(DWORD value);
    // Raw bytes; End pads the record to a whole number of words.
    void Bytes(const void* data, std::size_t size);
    void Bytes(const QByteArray& data) { Bytes(data.constData(), std::size_t(data.size())); }
    void End();

    // One-call forms: a record of signed 16-bit parameters, and one that starts with a DWORD.
    void Record(WORD function, std::initializer_list<long long> shorts = {});
    void RecordDword(WORD function, DWORD first, std::initializer_list<long long> shorts = {});

    // ---- the metafile ---------------------------------------------------------------------------
    // Header, the records so far and META_EOF. objectCount is the object-table size a player
    // must provide (the highest slot used plus one).
    QByteArray Finish(WORD type, WORD objectCount) const;
    // Drops every record.
    void Clear();

    std::size_t RecordCount() const { return m_count; }
    DWORD MaxRecordWords() const { return m_maxWords; }
    qsizetype RecordBytes() const { return m_body.size(); }
    const QByteArray& Body() const { return m_body; }
    // Whether any 16-bit field had to be clamped.
    bool Clamped() const { return m_clamped; }

    // ---- helpers ---------------------------------------------------------------------------------
    static SHORT ClampShort(long long value);
    // The 22-byte header other programs expect before a metafile file: the bounding box in
    // logical units, nInch logical units per inch, and the XOR checksum of its first ten words.
    static QByteArray PlaceableHeader(const RECT& rcBounds, WORD nInch);
    // Whether bytes hold one whole plain metafile: a header of type 1 or 2, header size 9,
    // version 0x100 or 0x300, a size in words that fits in the bytes, and records of at least
    // three words each that stay inside it and end with META_EOF.
    static bool IsWellFormed(const BYTE* data, std::size_t size);

private:
    QByteArray m_body;
    qsizetype m_recordStart = -1;
    std::size_t m_count = 0;
    DWORD m_maxWords = 0;
    bool m_clamped = false;
};
