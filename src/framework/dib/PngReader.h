#pragma once
// Reads PNG data with Qt's own PNG decoder, asked for by name. Left to find a decoder itself, Qt
// loads every image format plugin it has (TIFF, WebP, SVG, ... and their libraries) to ask each
// whether it reads the data, before it comes to its own PNG decoder: for the program's start
// that was a few dozen libraries loaded for the skin pictures and the cursors.
#include <QImage>

class QIODevice;

class PngReader {
public:
    // The picture from device (read from its current position); null when the data is no PNG
    // picture or one of its sides is above maxSide (refused from the header, not decoded).
    static QImage Read(QIODevice* device, int maxSide);
    static QImage Read(const QByteArray& data, int maxSide);
};
