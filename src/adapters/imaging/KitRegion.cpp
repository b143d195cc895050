#include "adapters/imaging/KitRegion.h"

#include <QRect>

#include <vector>

QImage KitRegion::AlphaMask(const QImage& picture)
{
    if (picture.isNull())
        return QImage();
    if (!picture.hasAlphaChannel()) {
        QImage mask(picture.size(), QImage::Format_Grayscale8);
        mask.fill(255);
        return mask;
    }
    QImage mask = picture.convertToFormat(QImage::Format_Alpha8);
    mask.reinterpretAsFormat(QImage::Format_Grayscale8);
    return mask;
}

QRegion KitRegion::FromMask(const QImage& mask)
{
    if (mask.isNull())
        return QRegion();
    const QImage grey = mask.format() == QImage::Format_Grayscale8 || mask.format() == QImage::Format_Alpha8
                            ? mask
                            : mask.convertToFormat(QImage::Format_Grayscale8);
    // One rectangle per run of inside pixels; rows are one pixel high and runs go left to
    // right, which is the banded order the region takes as it stands.
    std::vector<QRect> runs;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        int x = 0;
        while (x < grey.width()) {
            while (x < grey.width() && row[x] == 0)
                ++x;
            const int start = x;
            while (x < grey.width() && row[x] != 0)
                ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    if (!runs.empty())
        region.setRects(runs.data(), int(runs.size()));
    return region;
}

QImage KitRegion::ColourMask(const QImage& picture, QRgb colour)
{
    if (picture.isNull())
        return QImage();
    const QImage rows = picture.convertToFormat(QImage::Format_ARGB32);
    QImage mask(rows.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rows.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rows.constScanLine(y));
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < rows.width(); ++x)
            out[x] = (in[x] & 0xffffff) == (colour & 0xffffff) ? 255 : 0;
    }
    return mask;
}
