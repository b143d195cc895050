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

} // namespace

QByteArray TgaWriter::Encode(const QImage& image)
{
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        return {};
    const bool alpha = image.hasAlphaChannel();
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

    // Footer: extension and developer area offsets (none), the signature and its zero.
    QByteArray footer(8, '\0');
    footer.append(kFooterSignature, qsizetype(sizeof kFooterSignature));
    out.append(footer);
    return out;
}
