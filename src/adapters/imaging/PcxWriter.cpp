/*
 * Builds a PCX file in memory. Encode turns away null or oversized pictures, hands indexed and
 * one-bit formats to EncodePalette and converts the others to RGB888. Both paths start from a
 * zeroed header, so fields they leave alone read as zero, then patch it at fixed offsets and
 * append each scan line through EncodeRun. The order of those calls is the order of the file.
 */
#include "adapters/imaging/PcxWriter.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int kHeaderSize = 128;
constexpr int kMaxRun = 63;

void PutWord(QByteArray& out, int offset, int value)
{
    qToLittleEndian<quint16>(quint16(value), out.data() + offset);
}

// Appends one plane's line: runs of up to 63 equal bytes become a count byte (0xC0 | n) and
// the value; a single byte below 0xC0 is written as it is.
void EncodeRun(QByteArray& out, const uchar* bytes, int count)
{
    int i = 0;
    while (i < count) {
        const uchar value = bytes[i];
        int run = 1;
        while (i + run < count && run < kMaxRun && bytes[i + run] == value)
            ++run;
        // A reader takes a byte with both top bits set as a count, so a lone value of 0xC0 or more
        // needs a count of one: 0xC5 becomes C1 C5, while 0x41 stays a single byte. A run of 130
        // bytes of 0x20 becomes FF 20 FF 20 C4 20.
        if (run > 1 || value >= 0xC0)
            out.append(char(0xC0 | run));
        out.append(char(value));
        i += run;
    }
}

// One 8-bit plane of palette indices, with the 256-colour palette after the picture.
QByteArray EncodePalette(const QImage& image)
{
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    if (indexed.isNull())
        return {};
    const int width = indexed.width();
    const int height = indexed.height();
    const int bytesPerLine = width + (width & 1);

    QByteArray out(kHeaderSize, '\0');
    out[0] = char(0x0A);
    out[1] = char(5);
    out[2] = char(1);
    out[3] = char(8);
    PutWord(out, 8, width - 1);
    PutWord(out, 10, height - 1);
    // Dots per metre become dots per inch: 11811 gives 299.9994, stored as 300. The clamp keeps
    // the result within the 16-bit field.
    PutWord(out, 12, qBound(0, qRound(indexed.dotsPerMeterX() * 0.0254), 65535));
    PutWord(out, 14, qBound(0, qRound(indexed.dotsPerMeterY() * 0.0254), 65535));
    out[65] = char(1); // one plane of indices
    PutWord(out, 66, bytesPerLine);
    PutWord(out, 68, 1);

    QByteArray line(bytesPerLine, '\0');
    for (int y = 0; y < height; ++y) {
        // Copies width bytes only, as Qt pads its own scan lines differently; the extra byte of an
        // odd width keeps its zero.
        memcpy(line.data(), indexed.constScanLine(y), size_t(width));
        EncodeRun(out, reinterpret_cast<const uchar*>(line.constData()), bytesPerLine);
    }
    out.append(char(0x0C));
    const QList<QRgb> colours = indexed.colorTable();
    // A short colour table is filled up with black, so the palette is 768 bytes whatever the
    // picture uses and can be found by counting back from the file's end.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < colours.size() ? colours[i] : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    return out;
}

} // namespace

QByteArray PcxWriter::Encode(const QImage& image)
{
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        return {};
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB)
        return EncodePalette(image);
    // RGB888 keeps its bytes in R, G, B order on any machine, so x * 3 + channel picks one plane
    // below.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return {};
    const int width = rgb.width();
    const int height = rgb.height();
    const int bytesPerLine = width + (width & 1);

    QByteArray out(kHeaderSize, '\0');
    out[0] = char(0x0A); // maker
    out[1] = char(5);    // version 3.0 with a full palette
    out[2] = char(1);    // run-length encoding
    out[3] = char(8);    // bits per pixel and plane
    PutWord(out, 4, 0);
    PutWord(out, 6, 0);
    PutWord(out, 8, width - 1);
    PutWord(out, 10, height - 1);
    const int dpiX = qRound(rgb.dotsPerMeterX() * 0.0254);
    const int dpiY = qRound(rgb.dotsPerMeterY() * 0.0254);
    PutWord(out, 12, qBound(0, dpiX, 65535));
    PutWord(out, 14, qBound(0, dpiY, 65535));
    out[65] = char(3); // planes
    PutWord(out, 66, bytesPerLine);
    PutWord(out, 68, 1); // colour palette information

    QByteArray plane(bytesPerLine, '\0');
    out.reserve(kHeaderSize + qsizetype(height) * bytesPerLine * 3 / 2);
    for (int y = 0; y < height; ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int channel = 0; channel < 3; ++channel) {
            uchar* p = reinterpret_cast<uchar*>(plane.data());
            for (int x = 0; x < width; ++x)
                p[x] = line[x * 3 + channel];
            EncodeRun(out, p, bytesPerLine);
        }
    }
    return out;
}
