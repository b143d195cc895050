#pragma once
// Builders for the cursor tests: bitmap and PNG cursor images, cursor directories and RIFF
// chunks, laid out byte by byte, so each test states the file it reads.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

namespace cursortest {

inline void Put16(QByteArray& out, std::uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

inline void Put32(QByteArray& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline void Set32(QByteArray& out, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Pixel values: a colour index at 8 bits or fewer, 0xRRGGBB at 24, 0xAARRGGBB at 32.
using PixelFn = std::function<std::uint32_t(int x, int y)>;
using MaskFn = std::function<int(int x, int y)>;

// A bitmap cursor image: 40-byte header whose height counts both planes, the colour table,
// the colour rows and the mask rows, both bottom-up.
inline QByteArray Dib(int width, int height, int bitCount, const PixelFn& pixel, const MaskFn& mask,
                      const std::vector<QRgb>& table = {})
{
    QByteArray out;
    Put32(out, 40);
    Put32(out, std::uint32_t(width));
    Put32(out, std::uint32_t(2 * height));
    Put16(out, 1);
    Put16(out, std::uint32_t(bitCount));
    Put32(out, 0); // BI_RGB
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, std::uint32_t(table.size()));
    Put32(out, 0);
    for (QRgb c : table) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    const int stride = ((width * bitCount + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = pixel(x, y);
            if (bitCount <= 8) {
                const int bit = x * bitCount;
                const int shift = 8 - bitCount - bit % 8;
                row[bit / 8] = char(uchar(row[bit / 8]) | ((v & ((1u << bitCount) - 1)) << shift));
            } else if (bitCount == 24) {
                row[x * 3] = char(v & 0xFF);
                row[x * 3 + 1] = char((v >> 8) & 0xFF);
                row[x * 3 + 2] = char((v >> 16) & 0xFF);
            } else if (bitCount == 32) {
                Set32(row, x * 4, v);
            } else if (bitCount == 16) {
                row[x * 2] = char(v & 0xFF);
                row[x * 2 + 1] = char((v >> 8) & 0xFF);
            }
        }
        out.append(row);
    }
    const int maskStride = ((width + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < width; ++x)
            if (mask(x, y))
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

inline QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct DirImage {
    QByteArray data;
    int width = 32;  // as the directory states them (256 is written as 0)
    int height = 32;
    int hotX = 0;    // planes for an icon
    int hotY = 0;    // bit count for an icon
};

// A cursor (type 2) or icon (type 1) file: header, entries, then the images in order.
inline QByteArray Directory(int type, const std::vector<DirImage>& images)
{
    QByteArray out;
    Put16(out, 0);
    Put16(out, std::uint32_t(type));
    Put16(out, std::uint32_t(images.size()));
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (const DirImage& img : images) {
        out.append(char(img.width & 0xFF));
        out.append(char(img.height & 0xFF));
        out.append(char(0));
        out.append(char(0));
        Put16(out, std::uint32_t(img.hotX));
        Put16(out, std::uint32_t(img.hotY));
        Put32(out, std::uint32_t(img.data.size()));
        Put32(out, offset);
        offset += std::uint32_t(img.data.size());
    }
    for (const DirImage& img : images)
        out.append(img.data);
    return out;
}

// A chunk: id, length, data and the pad byte after odd data.
inline QByteArray Chunk(const char* id, const QByteArray& data)
{
    QByteArray out(id, 4);
    Put32(out, std::uint32_t(data.size()));
    out.append(data);
    if (data.size() % 2)
        out.append(char(0));
    return out;
}

inline QByteArray List(const char* type, const QByteArray& content)
{
    return Chunk("LIST", QByteArray(type, 4) + content);
}

inline QByteArray Riff(const QByteArray& content)
{
    QByteArray out("RIFF");
    Put32(out, std::uint32_t(content.size() + 4));
    out.append("ACON");
    out.append(content);
    return out;
}

inline QByteArray Dwords(const std::vector<std::uint32_t>& values)
{
    QByteArray out;
    for (std::uint32_t v : values)
        Put32(out, v);
    return out;
}

// The "anih" chunk: cbSize, nFrames, nSteps, iWidth, iHeight, iBitCount, nPlanes, iDispRate,
// bfAttributes.
inline QByteArray Anih(std::uint32_t frames, std::uint32_t steps, std::uint32_t rate, std::uint32_t flags,
                       std::uint32_t cbSize = 36)
{
    return Chunk("anih", Dwords({cbSize, frames, steps, 0, 0, 0, 0, rate, flags}));
}

} // namespace cursortest
