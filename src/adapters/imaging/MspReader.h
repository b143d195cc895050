#pragma once
// Reads the one-bit paint pictures (MSP) of the first two versions: a 32-byte little-endian
// header ("DanM" for version 1, "LinS" for version 2, then width and height), then the rows
// top to bottom, eight pixels a byte, a set bit white. Version 1 stores the rows as they are;
// version 2 has a table of each row's coded length and codes each row in runs: a zero byte, a
// count and a byte repeated count times, or a byte n and n bytes as they are.
#include <QByteArray>
#include <QSize>

#include <optional>

class MspReader {
public:
    // Whether the data starts like either version.
    static bool Sniff(const QByteArray& data);
    // The size in the header; nothing when the header is cut short.
    static std::optional<QSize> Size(const QByteArray& data);
    // The picture as a binary portable bitmap. Returns ImageKitError::kSuccess, or kFileFormat
    // for a file whose rows are short, overrun their row or are missing.
    static int ToBitmap(const QByteArray& data, QByteArray* pBitmap);
};
