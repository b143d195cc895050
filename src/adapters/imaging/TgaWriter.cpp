/*
 * Builds a Targa file in memory: header, optional colour map, pixel rows, footer. Encode sends
 * indexed and one-bit pictures to EncodeColourMapped, which appends piece by piece, and writes the
 * others as true colour into a buffer sized beforehand. Both leave the origin bits of header byte
 * 17 at zero, which means lower left, so the rows must go out last one first.
 */
#include "adapters/imaging/TgaWriter.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int kHeaderSize = 18;
constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";

void PutWord(QByteArray& out, int offset, int value)
{
    qToLittleEndian<quint16>(quint16(value), out.data() + offset);
}

void AppendFooter(QByteArray& out)
{
    // Extension and developer area offsets (none), the signature and its zero.
    QByteArray footer(8, '\0');
    // The array's size counts its terminating zero, so 18 bytes follow the 8 offset bytes and the
    // footer is 26 bytes long. Readers look for it at the very end of the file, so nothing may be
    // appended after it.
    footer.append(kFooterSignature, qsizetype(sizeof kFooterSignature));
    out.append(footer);
}

// An uncompressed colour-mapped picture: a map of 24-bit entries, then one index a pixel.
QByteArray EncodeColourMapped(const QImage& image)
{
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    if (indexed.isNull())
        return {};
    const QList<QRgb> colours = indexed.colorTable();
    // An empty colour table still yields a map of one entry, which the loop below fills with
    // black, so the count in the header matches the bytes written.
    const int nColours = qMax(1, int(colours.size()));
    const int width = indexed.width();
    const int height = indexed.height();
    QByteArray out(kHeaderSize, '\0');
    out[1] = char(1); // a colour map follows
    out[2] = char(1); // uncompressed colour-mapped
    PutWord(out, 3, 0);
    PutWord(out, 5, nColours);
    out[7] = char(24);
    PutWord(out, 12, width);
    PutWord(out, 14, height);
    out[16] = char(8);
    for (int i = 0; i < nColours; ++i) {
        const QRgb c = i < colours.size() ? colours[i] : 0;
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
    }
    for (int y = height - 1; y >= 0; --y)
        out.append(reinterpret_cast<const char*>(indexed.constScanLine(y)), width);
    AppendFooter(out);
    return out;
}

} // namespace

QByteArray TgaWriter::Encode(const QImage& image)
{
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        return {};
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB)
        return EncodeColourMapped(image);
    const bool alpha = image.hasAlphaChannel();
    // Either format has 32-bit pixels that can be read as QRgb; ARGB32 also turns premultiplied
    // colours back into straight ones.
    const QImage argb = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (argb.isNull())
        return {};
    const int width = argb.width();
    const int height = argb.height();
    const int bytesPerPixel = alpha ? 4 : 3;

    QByteArray out(kHeaderSize, '\0');
    out[2] = char(2); // uncompressed true colour
    PutWord(out, 12, width);
    PutWord(out, 14, height);
    out[16] = char(bytesPerPixel * 8);
    out[17] = char(alpha ? 8 : 0); // alpha bits; origin at the lower left

    const qsizetype rowBytes = qsizetype(width) * bytesPerPixel;
    // Sized before dst is taken, since a later resize could move the buffer. The loops fill it
    // exactly: a 2 by 2 picture with alpha takes 18 + 8 * 2 = 34 bytes before the footer.
    out.resize(kHeaderSize + rowBytes * height);
    uchar* dst = reinterpret_cast<uchar*>(out.data()) + kHeaderSize;
    for (int y = height - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            *dst++ = uchar(qBlue(pixel));
            *dst++ = uchar(qGreen(pixel));
            *dst++ = uchar(qRed(pixel));
            if (alpha)
                *dst++ = uchar(qAlpha(pixel));
        }
    }

    AppendFooter(out);
    return out;
}
