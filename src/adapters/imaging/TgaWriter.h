#pragma once
// Encodes a picture as an uncompressed true-colour Targa file: 24 bits per pixel (blue, green,
// red), or 32 with an alpha byte when the picture has an alpha channel; rows from the bottom
// up; followed by the version-2 footer (no extension or developer area). A palette picture (8 or
// 1 bit) is written colour-mapped: a map of 24-bit entries and one byte a pixel.
#include <QByteArray>
#include <QImage>

class TgaWriter {
public:
    // Largest side the header's 16-bit sizes can describe.
    static constexpr int kMaxSide = 65535;

    // The file's bytes; empty for a null picture or one with a side above kMaxSide.
    static QByteArray Encode(const QImage& image);
};
