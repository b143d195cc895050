#include "adapters/imaging/KitRegion.h"

#include "adapters/imaging/ImageKitError.h"

#include <QList>
#include <QRect>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A region of the pixels for which inside(row pointer, x) holds: runs of each row, rows with
// the same runs merged into one band, so large regions stay small.
template <typename Inside>
QRegion RegionOf(const QImage& image, Inside inside)
{
    QList<QRect> rects;
    QList<QRect> previous;
    int previousStart = 0;  // index in rects of the previous row's band
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QList<QRect> runs;
        for (int x = 0; x < image.width();) {
            if (!inside(row[x])) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && inside(row[x]))
                ++x;
            runs.append(QRect(start, y, x - start, 1));
        }
        bool same = !previous.isEmpty() && runs.size() == previous.size();
        for (int i = 0; same && i < runs.size(); ++i)
            same = runs[i].left() == previous[i].left() && runs[i].right() == previous[i].right();
        if (same) {
            for (int i = 0; i < runs.size(); ++i)
                rects[previousStart + i].setBottom(y);
        } else {
            previousStart = int(rects.size());
            rects.append(runs);
            previous = runs;
        }
    }
    QRegion region;
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

int Combine(KitBitmap* pBitmap, const QRegion& added, int nCombineMode)
{
    const QRect whole(0, 0, pBitmap->Width(), pBitmap->Height());
    const QRegion& old = pBitmap->region;
    QRegion result;
    switch (nCombineMode) {
    case KitRegion::kAnd: result = old.intersected(added); break;
    case KitRegion::kSet: result = added; break;
    case KitRegion::kAndNotOld: result = added.subtracted(old); break;
    case KitRegion::kAndNotNew: result = old.subtracted(added); break;
    case KitRegion::kOr: result = old.united(added); break;
    case KitRegion::kXor: result = old.xored(added); break;
    case KitRegion::kSetNot: result = QRegion(whole).subtracted(added); break;
    default: return ImageKitError::kInvalidParameter;
    }
    pBitmap->region = result.intersected(whole);
    return ImageKitError::kSuccess;
}

QImage Pixels(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
               ? image
               : image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int KitRegion::SetFromColour(KitBitmap* pBitmap, COLORREF colour, int nCombineMode)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    const QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)) & 0x00FFFFFFu;
    const QRegion added =
        RegionOf(Pixels(pBitmap->image), [wanted](QRgb p) { return (p & 0x00FFFFFFu) == wanted; });
    return Combine(pBitmap, added, nCombineMode);
}

int KitRegion::SetFromMask(KitBitmap* pBitmap, const KitBitmap& mask, int nCombineMode)
{
    if (!pBitmap || pBitmap->IsNull() || mask.IsNull())
        return ImageKitError::kNoBitmap;
    if (mask.Width() != pBitmap->Width() || mask.Height() != pBitmap->Height())
        return ImageKitError::kInvalidSize;
    const QRegion added = RegionOf(Pixels(mask.image), [](QRgb p) { return (p & 0x00FFFFFFu) != 0; });
    return Combine(pBitmap, added, nCombineMode);
}

int KitRegion::SetRect(KitBitmap* pBitmap, const QRect& rect, int nCombineMode)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    if (rect.width() <= 0 || rect.height() <= 0)
        return ImageKitError::kInvalidSize;
    return Combine(pBitmap, QRegion(rect), nCombineMode);
}

int KitRegion::CreateMask(const KitBitmap& bitmap, KitBitmap* pMask)
{
    if (!pMask)
        return ImageKitError::kInvalidParameter;
    if (bitmap.IsNull())
        return ImageKitError::kNoBitmap;
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    if (image.isNull())
        return ImageKitError::kNoMemory;
    image.fill(qRgb(0, 0, 0));
    for (const QRect& r : bitmap.region.intersected(QRect(0, 0, bitmap.Width(), bitmap.Height()))) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(row + r.left(), row + r.right() + 1, qRgb(255, 255, 255));
        }
    }
    KitBitmap mask;
    mask.image = std::move(image);
    mask.nBitsPerPixel = 8;
    for (int v = 0; v < 256; ++v)
        mask.colorTable.append(qRgb(v, v, v));
    *pMask = std::move(mask);
    return ImageKitError::kSuccess;
}

bool KitRegion::IsPointInRegion(const KitBitmap& bitmap, int nRow, int nColumn)
{
    return bitmap.region.contains(QPoint(nColumn, nRow));
}

bool KitRegion::HasRegion(const KitBitmap& bitmap)
{
    return !bitmap.region.isEmpty();
}

qint64 KitRegion::Area(const KitBitmap& bitmap)
{
    qint64 area = 0;
    for (const QRect& r : bitmap.region)
        area += qint64(r.width()) * r.height();
    return area;
}

void KitRegion::Free(KitBitmap* pBitmap)
{
    if (pBitmap)
        pBitmap->region = QRegion();
}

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
