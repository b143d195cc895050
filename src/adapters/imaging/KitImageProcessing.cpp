#include "adapters/imaging/KitImageProcessing.h"

#include "adapters/imaging/ImageKitError.h"

#include <QtGlobal>

int KitImageProcessing::ChangeBrightness(KitBitmap* pBitmap, int nChange)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    if (nChange < -1000 || nChange > 1000)
        return ImageKitError::kInvalidParameter;
    QImage& image = pBitmap->image;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int shift = nChange * 255 / 1000;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgba(qBound(0, qRed(p) + shift, 255), qBound(0, qGreen(p) + shift, 255),
                           qBound(0, qBlue(p) + shift, 255), qAlpha(p));
        }
    }
    return ImageKitError::kSuccess;
}
