#pragma once
// The compressed image data of a PNG file (the zlib stream its IDAT chunks carry) for a
// true-colour picture: every row as 8-bit RGB (Format_RGB32) or RGBA (Format_ARGB32) under the
// filter that predicts from the row above, compressed at zlib's fast level. A tall picture is
// cut into bands of rows compressed side by side on several threads; the bands join into one
// stream (each but the last ends on a byte boundary, the checksums are combined), which any
// reader inflates as if it had been compressed in one piece.
#include <QByteArray>
#include <QImage>

class PngRowDeflater {
public:
    // The stream for image (RGB32 or ARGB32) in at most nBands bands; an empty array when
    // memory runs out.
    static QByteArray Deflate(const QImage& image, int nBands);
    // The bands a picture of this many rows and bytes a row is cut into on this machine.
    static int BandsFor(int nRows, qsizetype nRowBytes);
};
