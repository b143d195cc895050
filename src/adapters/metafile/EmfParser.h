#pragma once
// Reads an enhanced metafile's header and the places of its records, checking every length:
// the header against the bytes, each record's size against what is left, the record count and
// the object-table size against fixed limits. Nothing is read past the bytes given.
#include "adapters/metafile/EmfRecords.h"

#include <QString>

#include <cstddef>
#include <vector>

struct EmfRecordSpan {
    std::size_t offset = 0; // from the start of the metafile
    std::size_t size = 0;   // bytes, a multiple of 4, at least 8
    DWORD type = 0;
};

class EmfParser {
public:
    // Parses data; false with a message when it is not a usable metafile. The header fields
    // the file leaves out (an 88- or 100-byte header) read as zero.
    bool Parse(const BYTE* data, std::size_t size);

    const ENHMETAHEADER& Header() const { return m_header; }
    const std::vector<EmfRecordSpan>& Records() const { return m_records; }
    // Object-table slots the records may use (slot 0 is the metafile itself).
    DWORD HandleCount() const { return m_handles; }
    const QString& Error() const { return m_error; }

private:
    bool fail(const QString& message);

    ENHMETAHEADER m_header{};
    std::vector<EmfRecordSpan> m_records;
    DWORD m_handles = 1;
    QString m_error;
};
