#include "adapters/imaging/MspReader.h"

#include "adapters/imaging/ImageKitError.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr int kHeaderSize = 32;

quint16 Word(const QByteArray& d, qsizetype at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(d.constData()) + at);
}

bool IsVersion1(const QByteArray& d) { return d.startsWith("DanM"); }
bool IsVersion2(const QByteArray& d) { return d.startsWith("LinS"); }

// Decodes one version 2 row of rowBytes bytes from the coded bytes [at, end) into out.
bool DecodeRow(const QByteArray& d, qsizetype at, qsizetype end, char* out, qsizetype rowBytes)
{
    qsizetype filled = 0;
    while (at < end) {
        const int kind = uchar(d[at++]);
        if (kind == 0) {
            if (at + 2 > end)
                return false;
            const int count = uchar(d[at]);
            const char value = d[at + 1];
            at += 2;
            if (filled + count > rowBytes)
                return false;
            std::fill(out + filled, out + filled + count, value);
            filled += count;
        } else {
            if (at + kind > end || filled + kind > rowBytes)
                return false;
            std::copy(d.constData() + at, d.constData() + at + kind, out + filled);
            at += kind;
            filled += kind;
        }
    }
    return filled == rowBytes;
}

} // namespace

bool MspReader::Sniff(const QByteArray& data)
{
    return data.size() >= kHeaderSize && (IsVersion1(data) || IsVersion2(data));
}

std::optional<QSize> MspReader::Size(const QByteArray& data)
{
    if (!Sniff(data))
        return std::nullopt;
    return QSize(Word(data, 4), Word(data, 6));
}

int MspReader::ToBitmap(const QByteArray& data, QByteArray* pBitmap)
{
    if (!pBitmap)
        return ImageKitError::kInvalidParameter;
    pBitmap->clear();
    const std::optional<QSize> size = Size(data);
    if (!size || size->isEmpty())
        return ImageKitError::kFileFormat;
    const qsizetype width = size->width(), height = size->height();
    const qsizetype rowBytes = (width + 7) / 8;
    // A coded run of three bytes gives at most 255: a picture larger than that many times the
    // file cannot be whole, and is refused before anything is held for it.
    if (rowBytes * height > 85 * qsizetype(data.size()))
        return ImageKitError::kFileFormat;
    QByteArray rows(rowBytes * height, '\0');
    if (IsVersion1(data)) {
        if (data.size() < kHeaderSize + rows.size())
            return ImageKitError::kFileFormat;
        rows = data.mid(kHeaderSize, rows.size());
    } else {
        // The table of row lengths, then the rows one after the other.
        qsizetype at = kHeaderSize + 2 * height;
        if (data.size() < at)
            return ImageKitError::kFileFormat;
        for (qsizetype y = 0; y < height; ++y) {
            const qsizetype length = Word(data, kHeaderSize + 2 * y);
            if (at + length > data.size() || !DecodeRow(data, at, at + length, rows.data() + y * rowBytes, rowBytes))
                return ImageKitError::kFileFormat;
            at += length;
        }
    }
    // The portable bitmap's set bit is black.
    for (char& byte : rows)
        byte = char(~byte);
    *pBitmap = "P4\n" + QByteArray::number(width) + ' ' + QByteArray::number(height) + '\n' + rows;
    return ImageKitError::kSuccess;
}
