#pragma once
// The imaging kit's picture regions: the part of a bitmap that counts as visible, made from a
// mask (every nonzero mask pixel is inside).
#include <QImage>
#include <QRegion>

class KitRegion {
public:
    // The alpha channel of a picture as an 8-bit mask; fully opaque when it has none.
    static QImage AlphaMask(const QImage& picture);
    // The region of the nonzero pixels of an 8-bit mask; empty when there are none.
    static QRegion FromMask(const QImage& mask);
    // An 8-bit mask of the pixels of one colour (alpha not compared): 255 there, 0 elsewhere.
    static QImage ColourMask(const QImage& picture, QRgb colour);
};
