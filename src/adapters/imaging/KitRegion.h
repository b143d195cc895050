#pragma once
// The imaging kit's region of a bitmap: the pixels an operation or a drawing is limited to,
// held in the record's region in the picture's own pixels and always within the picture.
// Regions are made from the pixels of one colour or from a mask bitmap, combined with the
// region already there, turned back into a mask, and asked about.
//
// Every call returns ImageKitError::kSuccess or one of the kit's negative codes; a failed call
// leaves the region as it was.
#include "adapters/imaging/KitBitmap.h"
#include "framework/core/WinTypes.h"

#include <QImage>
#include <QRegion>

class KitRegion {
public:
    // How a new region combines with the one the bitmap has.
    enum CombineMode {
        kAnd = 0,       // the pixels in both
        kSet = 1,       // the new region replaces the old
        kAndNotOld = 2, // the new region without the old one
        kAndNotNew = 3, // the old region without the new one
        kOr = 4,        // the pixels in either
        kXor = 5,       // the pixels in exactly one
        kSetNot = 6,    // every pixel of the picture outside the new region
    };

    // The pixels whose colour is exactly the given one (alpha not counted).
    static int SetFromColour(KitBitmap* pBitmap, COLORREF colour, int nCombineMode);
    // The pixels where the mask is not black; the mask has the bitmap's size.
    static int SetFromMask(KitBitmap* pBitmap, const KitBitmap& mask, int nCombineMode);
    // A rectangle of the picture's pixels.
    static int SetRect(KitBitmap* pBitmap, const QRect& rect, int nCombineMode);
    // An 8-bit mask of the bitmap's size: white inside the region, black outside.
    static int CreateMask(const KitBitmap& bitmap, KitBitmap* pMask);

    // Whether the pixel at (row, column) is inside the region; false outside the picture or
    // with no region.
    static bool IsPointInRegion(const KitBitmap& bitmap, int nRow, int nColumn);
    static bool HasRegion(const KitBitmap& bitmap);
    // The number of pixels inside the region.
    static qint64 Area(const KitBitmap& bitmap);
    static void Free(KitBitmap* pBitmap);

    // The alpha channel of a picture as an 8-bit mask; fully opaque when it has none.
    static QImage AlphaMask(const QImage& picture);
    // The region of the nonzero pixels of an 8-bit mask; empty when there are none.
    static QRegion FromMask(const QImage& mask);
    // An 8-bit mask of the pixels of one colour (alpha not compared): 255 there, 0 elsewhere.
    static QImage ColourMask(const QImage& picture, QRgb colour);
};
