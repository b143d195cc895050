#pragma once
// Encodes pictures as GIF through GraphicsMagick: one picture, or a list of frames each with
// its place on the canvas, its delay and its disposal method, looping for ever unless told not
// to. Colours are reduced to a palette of
// at most 256 per frame; pixels less than half opaque become the transparent colour.
#include "adapters/imaging/KitBitmap.h"

#include <QByteArray>
#include <QImage>
#include <QList>

class GifWriter {
public:
    // Largest side the format's 16-bit fields can describe.
    static constexpr int kMaxSide = 65535;

    // The file's bytes; empty for a null picture, one with a side above kMaxSide or a failed
    // encoding.
    static QByteArray Encode(const QImage& image);
    // bLoop: a list of two frames or more repeats endlessly; without it the list plays once (no
    // looping extension is written).
    static QByteArray EncodeList(const QList<KitBitmap>& frames, bool bLoop = true);
};
