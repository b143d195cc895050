#pragma once
// The imaging kit's bitmap record: one picture (or one frame of a list) held as a QImage, with
// what the kit keeps beside the pixels.
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRegion>
#include <QRgb>

struct KitBitmap {
    // Row order of the pixels as the kit names it; QImage rows are always stored top down.
    enum ViewPerspective {
        kTopLeft = 1,
        kBottomLeft = 4,
    };

    QImage image;                     // ARGB32 with alpha, RGB32 without; null for no picture
    int nViewPerspective = kTopLeft;
    int nBitsPerPixel = 0;            // of the file it came from (1, 4, 8, 16, 24 or 32)
    bool bAlpha = false;              // the alpha channel carries transparency
    bool bTransparent = false;        // transparencyColor is drawn as see-through
    QRgb transparencyColor = 0;
    QPoint frameOffset;               // a list frame's place on the list's canvas
    int nDelayMs = 0;                 // how long a list frame shows
    int nDisposal = 0;                // a list frame's disposal method (2: restore to background)
    QRegion region;                   // the selected region; empty for none
    // The colours a picture of 1, 4 or 8 bits per pixel is limited to; its pixels are all from
    // this table. Empty for deeper pictures.
    QList<QRgb> colorTable;

    int Width() const { return image.width(); }
    int Height() const { return image.height(); }
    bool IsNull() const { return image.isNull(); }
    bool IsAllocated() const { return !image.isNull(); }
    // View perspectives 5 to 8 show the rows as columns: the picture is seen turned a quarter.
    bool IsTurned() const { return nViewPerspective >= 5 && nViewPerspective <= 8; }
    // The size the picture is seen at: width and height swapped when it is seen turned.
    QSize ViewSize() const { return IsTurned() ? image.size().transposed() : image.size(); }
};
