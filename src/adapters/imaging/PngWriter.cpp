#include "adapters/imaging/PngWriter.h"

#include "adapters/imaging/PngRowDeflater.h"

#include <QIODevice>
#include <QStringList>
#include <QtEndian>

#include <zlib.h>

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int kColourRgb = 2;
constexpr int kColourRgba = 6;
// Image data goes out in chunks of at most this many bytes.
constexpr qsizetype kDataChunk = qsizetype(1) << 20;
constexpr int kMaxKeyword = 79;

void PutU32(QByteArray& bytes, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    bytes.append(b, 4);
}

// One chunk: length, type, data and the checksum of type and data.
bool WriteChunk(QIODevice* device, const char* type, const char* data, qsizetype size)
{
    QByteArray head;
    PutU32(head, quint32(size));
    head.append(type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size > 0)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(size));
    QByteArray tail;
    PutU32(tail, quint32(crc));
    return device->write(head) == head.size() && (size == 0 || device->write(data, size) == size) &&
           device->write(tail) == tail.size();
}

bool WriteChunk(QIODevice* device, const char* type, const QByteArray& data)
{
    return WriteChunk(device, type, data.constData(), data.size());
}

// A text key as the format's keyword: printable Latin-1, no spaces at either end, at most
// 79 bytes; empty when nothing of it is left.
QByteArray Keyword(const QString& key)
{
    QByteArray keyword;
    for (QChar c : key) {
        const ushort u = c.unicode();
        if ((u >= 32 && u <= 126) || (u >= 161 && u <= 255))
            keyword.append(char(u));
    }
    return keyword.trimmed().left(kMaxKeyword).trimmed();
}

} // namespace

bool PngWriter::CanWrite(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
}

bool PngWriter::Write(const QImage& image, QIODevice* device)
{
    if (image.isNull() || !CanWrite(image.format()) || !device || !device->isWritable())
        return false;
    const bool alpha = image.format() == QImage::Format_ARGB32;
    const qsizetype rowBytes = qsizetype(image.width()) * (alpha ? 4 : 3) + 1;
    const QByteArray data = PngRowDeflater::Deflate(image, PngRowDeflater::BandsFor(image.height(), rowBytes));
    if (data.isEmpty())
        return false;

    QByteArray header;
    PutU32(header, quint32(image.width()));
    PutU32(header, quint32(image.height()));
    header.append(char(8));                                 // bits per channel
    header.append(char(alpha ? kColourRgba : kColourRgb));
    header.append(3, char(0));                              // deflate, adaptive filters, no interlace
    if (device->write(kSignature, 8) != 8 || !WriteChunk(device, "IHDR", header))
        return false;
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        QByteArray phys;
        PutU32(phys, quint32(image.dotsPerMeterX()));
        PutU32(phys, quint32(image.dotsPerMeterY()));
        phys.append(char(1)); // a metre
        if (!WriteChunk(device, "pHYs", phys))
            return false;
    }
    // The text keys as international text chunks (UTF-8, not compressed).
    for (const QString& key : image.textKeys()) {
        const QByteArray keyword = Keyword(key);
        if (keyword.isEmpty())
            continue;
        QByteArray text = keyword;
        text.append(char(0)).append(char(0)).append(char(0)); // end of keyword, not compressed, method
        text.append(char(0)).append(char(0));                 // no language tag, no translated keyword
        text.append(image.text(key).toUtf8());
        if (!WriteChunk(device, "iTXt", text))
            return false;
    }
    for (qsizetype at = 0; at < data.size(); at += kDataChunk)
        if (!WriteChunk(device, "IDAT", data.constData() + at, std::min(kDataChunk, data.size() - at)))
            return false;
    return WriteChunk(device, "IEND", nullptr, 0);
}
