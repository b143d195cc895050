/*
 * Moves pictures between the kit's bitmaps and device contexts. Painting checks its rectangles,
 * narrows the DC's clip between a save and a restore, and lets the DC do the stretching. Capturing
 * goes the other way, from the DC's surface into a fresh bitmap record. Both refuse a rectangle
 * that reaches outside the pixels it reads instead of trimming it.
 */
#include "adapters/imaging/KitPainter.h"

#include "adapters/imaging/ImageKitError.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiConst.h"
#include "framework/dc/VectorTarget.h"

#include <QTransform>

int KitPainter::Paint(CDC* pDC, const KitBitmap& bitmap, const QRect& rcSource, const QRect& rcDest,
                      const CRgn* pClip, DWORD dwRop)
{
    if (!pDC)
        return ImageKitError::kInvalidParameter;
    if (bitmap.IsNull())
        return ImageKitError::kNoBitmap;
    if (rcDest.width() <= 0 || rcDest.height() <= 0)
        return ImageKitError::kInvalidSize;
    const QRect source = rcSource.isEmpty() ? QRect(0, 0, bitmap.Width(), bitmap.Height()) : rcSource;
    // QRect::right() is the last column inside, so in a picture 100 wide a right of 99 passes and
    // 100 is refused.
    if (source.left() < 0 || source.right() >= bitmap.Width())
        return ImageKitError::kInvalidX;
    if (source.top() < 0 || source.bottom() >= bitmap.Height())
        return ImageKitError::kInvalidY;

    // Saved only after the checks, so no early return leaves a saved state behind.
    const int saved = pDC->SaveDC();
    if (pClip) {
        CRgn clip;
        clip.CreateFromRegion(pClip->GetRegion());
        // RGN_AND narrows the clip the DC already has; a plain replacement could let the picture
        // paint outside it.
        pDC->SelectClipRgn(&clip, RGN_AND);
    }
    if (!bitmap.region.isEmpty()) {
        // The region follows the picture onto the device: the source rectangle's pixels are
        // stretched to the destination's device rectangle.
        RECT device = {rcDest.left(), rcDest.top(), rcDest.left() + rcDest.width(), rcDest.top() + rcDest.height()};
        // Clip regions are in device pixels while rcDest is in logical units.
        pDC->LPtoDP(&device);
        QTransform toDevice;
        // The step added last is applied first: subtract the source corner, scale, then move to
        // the device corner. With source columns 10 to 59 shown at device 100 to 200, x = 35 lands
        // at (35 - 10) * 2 + 100 = 150.
        toDevice.translate(device.left, device.top);
        toDevice.scale(double(device.right - device.left) / source.width(),
                       double(device.bottom - device.top) / source.height());
        toDevice.translate(-source.left(), -source.top());
        CRgn shape;
        shape.CreateFromRegion(toDevice.map(bitmap.region.intersected(source)));
        pDC->SelectClipRgn(&shape, RGN_AND);
    }
    // The result is kept so that the DC is restored before returning, also when the painting
    // fails.
    const BOOL painted = pDC->StretchImage(rcDest.left(), rcDest.top(), rcDest.width(), rcDest.height(), bitmap.image,
                                           source.left(), source.top(), source.width(), source.height(), dwRop);
    pDC->RestoreDC(saved);
    return painted ? ImageKitError::kSuccess : ImageKitError::kInvalidParameter;
}

int KitPainter::CopyFromDC(CDC* pDC, const QRect& rcDevice, KitBitmap* pBitmap)
{
    const QImage* pSurface = VectorTarget::PreparedSurface(pDC);
    if (!pBitmap || !pSurface || pSurface->isNull())
        return ImageKitError::kInvalidParameter;
    const QImage& surface = *pSurface;
    if (rcDevice.width() <= 0 || rcDevice.height() <= 0)
        return ImageKitError::kInvalidSize;
    if (rcDevice.left() < 0 || rcDevice.right() >= surface.width())
        return ImageKitError::kInvalidX;
    if (rcDevice.top() < 0 || rcDevice.bottom() >= surface.height())
        return ImageKitError::kInvalidY;
    // copy takes the pixels out of the surface, so later drawing there does not alter the captured
    // picture.
    QImage pixels = surface.copy(rcDevice).convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull())
        return ImageKitError::kNoMemory;
    // Filling a new record leaves *pBitmap untouched on failure, and on success clears the region,
    // colour table and other fields of the picture it held before.
    KitBitmap captured;
    captured.image = std::move(pixels);
    captured.nBitsPerPixel = 24;
    *pBitmap = std::move(captured);
    return ImageKitError::kSuccess;
}
