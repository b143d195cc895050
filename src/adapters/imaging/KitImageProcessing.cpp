/*
 * Adjusts colour, brightness and sharpness directly in a bitmap's own pixels. The adjustments
 * check for a picture, then the value's range, and only then call MakeEditable, so a refused call
 * leaves the bitmap as it was. That call must come before any pixel access, because the loops read
 * rows as 32-bit QRgb values. Brightness and contrast work out a 256-entry table once and look
 * each channel up in it; saturation and hue need the whole pixel, and the blur needs its
 * neighbours.
 */
#include "adapters/imaging/KitImageProcessing.h"

#include "adapters/imaging/ImageKitError.h"

#include <QColor>
#include <QtGlobal>

#include <cmath>
#include <vector>

namespace {

// Replaces each pixel with f of its old value. The cast needs 32-bit rows, and the non-const
// scanLine detaches the image first, so other QImage copies sharing the pixels do not change.
template <typename F> void ForEachPixel(QImage& image, F f)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = f(row[x]);
    }
}

// A lookup table applied to the three colour channels.
void ApplyTable(QImage& image, const int (&table)[256])
{
    // Entries must already lie in 0 to 255, since qRgba keeps only the low eight bits and a larger
    // value would wrap round.
    ForEachPixel(image, [&](QRgb p) {
        return qRgba(table[qRed(p)], table[qGreen(p)], table[qBlue(p)], qAlpha(p));
    });
}

} // namespace

// Callers test for a null picture beforehand, so they report false from here as kNoMemory: the
// conversion itself failed.
bool KitImageProcessing::MakeEditable(KitBitmap* pBitmap)
{
    if (!pBitmap || pBitmap->IsNull())
        return false;
    QImage& image = pBitmap->image;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Adjusted colours no longer fit a colour table.
    pBitmap->colorTable.clear();
    // A former 8-bit picture is recorded as 24 bits, or 32 with alpha; depths of 24 and above stay
    // as they are.
    if (pBitmap->nBitsPerPixel < 24)
        pBitmap->nBitsPerPixel = image.hasAlphaChannel() ? 32 : 24;
    return !image.isNull();
}

int KitImageProcessing::ChangeBrightness(KitBitmap* pBitmap, int nChange)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    if (nChange < -1000 || nChange > 1000)
        return ImageKitError::kInvalidParameter;
    if (!MakeEditable(pBitmap))
        return ImageKitError::kNoMemory;
    // The division drops the fraction: 500 gives a shift of 127, and changes from -3 to 3 give 0.
    const int shift = nChange * 255 / 1000;
    int table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = qBound(0, v + shift, 255);
    ApplyTable(pBitmap->image, table);
    return ImageKitError::kSuccess;
}

int KitImageProcessing::ChangeContrast(KitBitmap* pBitmap, int nChange)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    if (nChange < -1000 || nChange > 1000)
        return ImageKitError::kInvalidParameter;
    if (!MakeEditable(pBitmap))
        return ImageKitError::kNoMemory;
    // Lower contrast scales towards grey linearly; higher contrast steepens the curve until, at
    // 1000, every channel is a threshold at mid grey.
    const double factor = nChange <= 0 ? (1000.0 + nChange) / 1000.0 : 1000.0 / qMax(1.0, 1000.0 - nChange);
    int table[256];
    // At 500 the factor is 2, so 150 becomes 173 and 200 is clamped to 255. At -1000 the factor is
    // 0 and every entry rounds to 128.
    for (int v = 0; v < 256; ++v)
        table[v] = qBound(0, int(std::lround(127.5 + (v - 127.5) * factor)), 255);
    ApplyTable(pBitmap->image, table);
    return ImageKitError::kSuccess;
}

int KitImageProcessing::ChangeSaturation(KitBitmap* pBitmap, int nChange)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    if (nChange < -1000 || nChange > 1000)
        return ImageKitError::kInvalidParameter;
    if (!MakeEditable(pBitmap))
        return ImageKitError::kNoMemory;
    const int factor = 1000 + nChange; // thousandths
    ForEachPixel(pBitmap->image, [factor](QRgb p) {
        const int grey = qGray(p);
        // With grey 100 and nChange 500, a channel of 200 becomes 100 + 100 * 1500 / 1000 = 250.
        // Greys stay put, as their distance is 0.
        auto one = [&](int v) { return qBound(0, grey + (v - grey) * factor / 1000, 255); };
        return qRgba(one(qRed(p)), one(qGreen(p)), one(qBlue(p)), qAlpha(p));
    });
    return ImageKitError::kSuccess;
}

int KitImageProcessing::ChangeHue(KitBitmap* pBitmap, int nDegrees)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    if (nDegrees < -360 || nDegrees > 360)
        return ImageKitError::kInvalidParameter;
    if (!MakeEditable(pBitmap))
        return ImageKitError::kNoMemory;
    // Brings negative turns into 0 to 359: -90 becomes 270, while -360 and 360 become 0.
    const int shift = ((nDegrees % 360) + 360) % 360;
    if (shift == 0)
        return ImageKitError::kSuccess;
    ForEachPixel(pBitmap->image, [shift](QRgb p) {
        QColor colour = QColor::fromRgb(p);
        int h = 0, s = 0, v = 0;
        colour.getHsv(&h, &s, &v);
        if (h < 0) // a grey has no hue to turn
            return p;
        colour.setHsv((h + shift) % 360, s, v);
        // QColor::rgb() returns an opaque colour, so the pixel's own alpha is put back.
        return (colour.rgb() & 0x00FFFFFFu) | (p & 0xFF000000u);
    });
    return ImageKitError::kSuccess;
}

int KitImageProcessing::GaussianBlur(KitBitmap* pBitmap, int nRadius)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    if (nRadius < 1 || nRadius > 1000)
        return ImageKitError::kInvalidParameter;
    if (!MakeEditable(pBitmap))
        return ImageKitError::kNoMemory;
    // The kernel reaches three standard deviations, so its edge weighs almost nothing.
    const double sigma = nRadius / 3.0 > 0.5 ? nRadius / 3.0 : 0.5;
    // Weights are whole numbers scaled by 4096; radius 1 gives 554, 4096, 554 and a total of 5204.
    // At radius 1000 the total times 255 is about 870 million, which still fits the int sums
    // below.
    std::vector<int> kernel(size_t(2 * nRadius + 1));
    int total = 0;
    for (int i = -nRadius; i <= nRadius; ++i) {
        kernel[size_t(i + nRadius)] = int(std::lround(4096.0 * std::exp(-(i * i) / (2 * sigma * sigma))));
        total += kernel[size_t(i + nRadius)];
    }
    QImage& image = pBitmap->image;
    const int w = image.width(), h = image.height();
    // One pass along the rows, then one along the columns; the edge pixels repeat outwards.
    auto pass = [&](bool bRows) {
        const int length = bRows ? w : h, lines = bRows ? h : w;
        std::vector<QRgb> line(static_cast<size_t>(length));
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> QRgb& {
                return bRows ? reinterpret_cast<QRgb*>(image.scanLine(l))[i]
                             : reinterpret_cast<QRgb*>(image.scanLine(i))[l];
            };
            // The line is copied first because the results overwrite it, and later pixels still
            // need the old values of earlier ones.
            for (int i = 0; i < length; ++i)
                line[size_t(i)] = at(i);
            for (int i = 0; i < length; ++i) {
                int r = 0, g = 0, b = 0, a = 0;
                for (int k = -nRadius; k <= nRadius; ++k) {
                    const QRgb p = line[size_t(qBound(0, i + k, length - 1))];
                    const int weight = kernel[size_t(k + nRadius)];
                    r += qRed(p) * weight;
                    g += qGreen(p) * weight;
                    b += qBlue(p) * weight;
                    a += qAlpha(p) * weight;
                }
                // Dividing by the kernel's real total keeps an evenly coloured area unchanged.
                at(i) = qRgba(r / total, g / total, b / total, a / total);
            }
        }
    };
    pass(true);
    pass(false);
    return ImageKitError::kSuccess;
}
