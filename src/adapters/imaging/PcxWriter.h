#pragma once
// Encodes a picture as a PCX file: version 5, three 8-bit colour planes (red, green, blue), each
// plane of each scan line run-length encoded on its own, lines padded to an even byte count.
// A palette picture (8 or 1 bit) is one plane of indices followed by its 256-colour palette.
// Transparency is not kept: pixels are taken as they are composed over black.
#include <QByteArray>
#include <QImage>

class PcxWriter {
public:
    // Largest side the header's 16-bit coordinates can describe.
    static constexpr int kMaxSide = 65535;

    // The file's bytes; empty for a null picture or one with a side above kMaxSide.
    static QByteArray Encode(const QImage& image);
};
