#pragma once
// Metafile items and pack files built byte by byte for the pack tests and the pack fuzz target.
#include "controls/SkinFixtures.h"
#include "controls/ClipPackIndex.h"

#include <QByteArray>

namespace packtest {

using skintest::put16;
using skintest::put32;

// The smallest Windows metafile: the 18-byte header and an end record. extraWords adds a
// record of that many parameter words before the end, so items differ in size.
inline QByteArray wmfBits(int extraWords = 0)
{
    const int recordWords = extraWords > 0 ? 3 + extraWords : 0;
    QByteArray b;
    put16(b, 1);      // memory metafile
    put16(b, 9);      // header words
    put16(b, 0x0300); // version
    put32(b, quint32(9 + recordWords + 3));
    put16(b, 0);      // objects
    put32(b, quint32(std::max(recordWords, 3)));
    put16(b, 0);
    if (recordWords) {
        put32(b, quint32(recordWords));
        put16(b, 0x0201); // SETBKCOLOR's function number
        for (int i = 0; i < extraWords; ++i)
            put16(b, quint16(i));
    }
    put32(b, 3);
    put16(b, 0); // end of file
    return b;
}

// The smallest enhanced metafile: an 88-byte header record and an end record.
inline QByteArray emfBits()
{
    QByteArray b;
    put32(b, 1);  // EMR_HEADER
    put32(b, 88);
    for (int i = 0; i < 8; ++i)
        put32(b, 0); // bounds and frame
    put32(b, 0x464D4520);
    put32(b, 0x10000);
    put32(b, 88 + 20); // bytes in all
    put32(b, 2);       // records
    put16(b, 0);
    put16(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    for (int i = 0; i < 4; ++i)
        put32(b, 0); // device and millimetre sizes
    put32(b, 14);    // EMR_EOF
    put32(b, 20);
    put32(b, 0);
    put32(b, 0);
    put32(b, 20);
    return b;
}

inline QByteArray tagged(quint32 tag, const QByteArray& bits)
{
    QByteArray b;
    put32(b, tag);
    return b + bits;
}

} // namespace packtest
