#pragma once
// Reading Windows metafile (WMF) bytes: the optional 22-byte placeable header, the 18-byte
// metafile header and the walk over the records, every length checked against the bytes.
//
// What is accepted:
// - A placeable header is recognised by its key; its checksum is checked but a wrong one is only
//   reported (many programs write it wrongly), while a bounding box of no area or a units-per-inch
//   of 0 rejects the file.
// - The metafile header must say type 1 or 2, header size 9 words and version 0x100 or 0x300.
//   Its size field may be larger than the bytes present (a cut-off file): the walk then stops
//   at the bytes present. It may not be smaller than the header.
// - Records are walked by their size field. A record of fewer than 3 words, or one that runs
//   past the end of the metafile, ends the walk: the records before it are kept and the
//   metafile is marked damaged. The walk also ends at META_EOF; a metafile without one is
//   marked as having lost its end.
// - Caps: at most kMaxBytes of input, kMaxRecords records; the header's object count is a
//   16-bit value, so the object table a player allocates is bounded by the format itself.
//
// Parameters inside a record are not interpreted here; the player checks each record's own
// counts against its size.
#include "framework/core/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <vector>

class WmfParser {
public:
    static constexpr qsizetype kMaxBytes = 256LL * 1024 * 1024;
    static constexpr std::size_t kMaxRecords = 4u * 1024 * 1024;

    enum class Error {
        None,
        Empty,           // no bytes
        TooLarge,        // past kMaxBytes
        BadPlaceable,    // the placeable header is cut off or describes no area
        TooShort,        // fewer bytes than the 18-byte header
        BadHeader,       // type, header size or version are not a metafile's
        BadSize,         // the size field is smaller than the header
        NoRecords,       // not one whole record after the header
    };

    struct Placeable {
        bool present = false;
        SHORT left = 0, top = 0, right = 0, bottom = 0;
        WORD inch = 0;
        bool checksumOk = false;
    };
    struct Header {
        WORD type = 0;
        WORD headerWords = 0;
        WORD version = 0;
        DWORD sizeWords = 0;
        WORD objects = 0;
        DWORD maxRecordWords = 0;
    };
    // One record: its offset in Metafile() and its size in bytes (its header included).
    struct Record {
        qsizetype offset = 0;
        qsizetype bytes = 0;
        WORD function = 0;
    };

    WmfParser() = default;
    // Parses the bytes (a placeable file or a plain metafile); false with an error when they are
    // no metafile at all. A damaged metafile parses (see Damaged and HasEof).
    bool Parse(const QByteArray& bytes);
    bool Parse(const BYTE* data, std::size_t size);

    Error GetError() const { return m_error; }
    // The error in the program's words (Traditional Chinese).
    static QString ErrorText(Error error);

    const Placeable& GetPlaceable() const { return m_placeable; }
    const Header& GetHeader() const { return m_header; }
    // The plain metafile: the bytes after the placeable header, cut to the header's size.
    const QByteArray& Metafile() const { return m_metafile; }
    // The records before META_EOF (which is not listed).
    const std::vector<Record>& Records() const { return m_records; }
    bool HasEof() const { return m_eof; }
    // A record ran past the end or was too short to walk over; the records after it are lost.
    bool Damaged() const { return m_damaged; }
    // The metafile's size in bytes as walked: header, records and META_EOF when it has one.
    qsizetype WalkedBytes() const { return m_walked; }

    // A well-formed plain metafile of the records that survived: their bytes unchanged, a
    // META_EOF added when it was missing and the header's size and largest record set to match.
    // Empty when the parse failed.
    QByteArray Repaired() const;

private:
    void reset();

    Error m_error = Error::None;
    Placeable m_placeable;
    Header m_header;
    QByteArray m_metafile;
    std::vector<Record> m_records;
    bool m_eof = false;
    bool m_damaged = false;
    qsizetype m_walked = 0;
};
