#pragma once
// Writes a true-colour picture as PNG in one pass over its rows, each row handed to the encoder
// straight from the picture's memory (no converted copy of the picture). Every row takes the
// one filter that predicts from the row above, and zlib compresses at its fast level: a page
// of mostly flat colour compresses nearly as well as with the slow adaptive search, in a
// fraction of the time. The pixels read back exactly as given.
//
// An opaque picture (Format_RGB32) is written as 8-bit RGB, one with alpha (Format_ARGB32) as
// 8-bit RGBA, as Qt's writer writes them; the resolution goes into the file's pHYs chunk and
// the picture's text keys into text chunks. Other formats are for Qt's writer.
#include <QImage>

class QIODevice;

class PngWriter {
public:
    // Whether Write takes pictures of this format.
    static bool CanWrite(QImage::Format format);
    // The picture as a PNG file onto device; false for a null picture, a format CanWrite
    // refuses, or a failed write (part of the file may then have been written).
    static bool Write(const QImage& image, QIODevice* device);
};
