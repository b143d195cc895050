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
#include <QPolygon>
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
    // The ellipse inside a rectangle of the picture's pixels.
    static int SetEllipse(KitBitmap* pBitmap, const QRect& rect, int nCombineMode);
    // The polygon through the points (picture pixels, even-odd filled); at least three points.
    static int SetPolygon(KitBitmap* pBitmap, const QPolygon& points, int nCombineMode);
    // The pixels connected (4-neighbours) to the seed pixel at (row, column) whose red, green and
    // blue each lie within the lower and upper tolerance of the seed's (alpha not counted). The
    // seed must lie inside the picture.
    static int SetFromColourRange(KitBitmap* pBitmap, int nRow, int nColumn, COLORREF lower, COLORREF upper,
                                  int nCombineMode);
    // Paints every pixel of the region in the colour (alpha kept). kNoBitmap without a picture.
    static int Fill(KitBitmap* pBitmap, COLORREF colour);
    // The region's bounding rectangle in the picture's pixels; empty with no region.
    static QRect Bounds(const KitBitmap& bitmap);
    // The moving outline of the region drawn into target over dest, the rectangle the whole
    // picture is shown in: its border pixels (at the size shown) alternate black and white in
    // runs of four, shifted by nStep (0 to 7) so that successive steps make the outline move.
    static void DrawMovingOutline(QImage* pTarget, const KitBitmap& bitmap, const QRect& dest, int nStep);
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
