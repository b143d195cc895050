#pragma once
// The imaging kit's painting of a bitmap into a device context: a rectangle of the picture
// stretched to a rectangle of the DC (logical units), limited to the bitmap's own region when it
// has one and to a given clip region (device pixels). The picture is painted opaque, through
// our DC's raster operations; the DC's own clip and state are as they were afterwards.
#include "adapters/imaging/KitBitmap.h"
#include "framework/core/WinTypes.h"
#include "framework/dc/GdiConst.h"

#include <QRect>

class CDC;
class CRgn;

class KitPainter {
public:
    // rcSource in the picture's pixels (an empty one for the whole picture), rcDest in the DC's
    // logical units. Returns ImageKitError::kSuccess, kNoBitmap, kInvalidParameter for no DC,
    // kInvalidSize for an empty destination, kInvalidX / kInvalidY for a source rectangle not
    // inside the picture.
    static int Paint(CDC* pDC, const KitBitmap& bitmap, const QRect& rcSource, const QRect& rcDest,
                     const CRgn* pClip = nullptr, DWORD dwRop = SRCCOPY);
    // A rectangle of the DC's pixels (device units) as a new 24-bit picture. kInvalidParameter
    // for no DC or a DC without pixels, kInvalidSize for an empty rectangle, kInvalidX /
    // kInvalidY for one not inside the DC's surface.
    static int CopyFromDC(CDC* pDC, const QRect& rcDevice, KitBitmap* pBitmap);
};
