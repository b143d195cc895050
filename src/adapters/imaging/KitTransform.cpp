/*
 * Makes, copies, fills, mirrors, resizes, rotates and combines bitmap records and changes their
 * colour depth. Pixels are worked on as 32-bit values whatever depth the record names; a low depth
 * shows only in which colours occur and in the colour table. A typical operation checks its
 * arguments, brings the picture to ARGB32 or RGB32, builds the result in a local image and moves
 * it into the record at the end. Operations that move pixels also map the record's region, so that
 * it keeps covering the same content. Results are reported as ImageKitError codes.
 */
#include "adapters/imaging/KitTransform.h"

#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickRuntime.h"

#include <QHash>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <vector>

namespace {

// COLORREF keeps red in the low byte and QRgb keeps it in bits 16 to 23, so the value can't be
// passed through as it is: 0x000000FF becomes 0xFFFF0000. qRgb also sets alpha to 255, so the
// result is opaque.
QRgb ToRgb(COLORREF colour)
{
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The picture in one of the two formats a record holds: ARGB32 with alpha, RGB32 without.
QImage Normalised(const QImage& image, bool bAlpha)
{
    // The pixel loops below cast rows to QRgb, which holds only for 32-bit formats. When the
    // format already matches, the returned image shares its pixels with the argument, and the
    // first scanLine call on it detaches a private copy.
    const QImage::Format want = bAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    return image.format() == want ? image : image.convertToFormat(want);
}

// Either sign is enough: the record's flag or an image format that carries alpha. Ask before
// replacing the record's image, because the answer depends on the old one.
bool HasAlpha(const KitBitmap& bitmap)
{
    return bitmap.bAlpha || bitmap.image.hasAlphaChannel();
}

// A channel of a pixel sampled between the four pixels around (x, y), both within the picture.
QRgb Bilinear(const QImage& image, double x, double y)
{
    // Coordinates count from pixel centres, so 2.0 is exactly column 2 and 2.25 takes three
    // quarters of column 2 and one quarter of column 3: values 100 and 200 give 125. The clamp
    // makes points up to half a pixel outside take the edge pixel, and x1 and y1 stop at the last
    // column and row.
    const int w = image.width(), h = image.height();
    x = std::clamp(x, 0.0, double(w - 1));
    y = std::clamp(y, 0.0, double(h - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const double fx = x - x0, fy = y - y0;
    const auto* r0 = reinterpret_cast<const QRgb*>(image.constScanLine(y0));
    const auto* r1 = reinterpret_cast<const QRgb*>(image.constScanLine(y1));
    const QRgb p00 = r0[x0], p10 = r0[x1], p01 = r1[x0], p11 = r1[x1];
    // Blends one 8-bit channel and puts it back at its own shift. The weights add up to one, so
    // the rounded value stays within 0 to 255 and can't spill into the next channel.
    auto mix = [&](int shift) {
        const double top = ((p00 >> shift) & 0xFF) * (1 - fx) + ((p10 >> shift) & 0xFF) * fx;
        const double bottom = ((p01 >> shift) & 0xFF) * (1 - fx) + ((p11 >> shift) & 0xFF) * fx;
        return uint32_t(std::lround(top * (1 - fy) + bottom * fy)) << shift;
    };
    // Alpha is blended like the colours. In an RGB32 picture, whose alpha bytes are 255, it comes
    // out as 255 again.
    return mix(24) | mix(16) | mix(8) | mix(0);
}

// The nearest colour of a table, by squared distance.
QRgb Nearest(const QList<QRgb>& table, QRgb pixel)
{
    // The table must have at least one entry. On equal distances the earlier entry wins, because
    // only a strictly smaller distance replaces the best. The largest distance, 3 * 255 * 255 =
    // 195075, fits an int easily.
    QRgb best = table.front();
    int bestDistance = INT32_MAX;
    for (QRgb c : table) {
        const int dr = qRed(c) - qRed(pixel), dg = qGreen(c) - qGreen(pixel), db = qBlue(c) - qBlue(pixel);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

// The stock colours for a depth of 1, 4 or 8: black and white, sixteen basic colours, or a 6 x 6 x
// 6 cube filled up with greys. Any value other than 1 or 4 gets the 256-entry table, so callers
// check the depth first.
QList<QRgb> FixedTable(int nBitsPerPixel)
{
    if (nBitsPerPixel == 1)
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    if (nBitsPerPixel == 4) {
        return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    }
    QList<QRgb> table;
    // Six levels a channel in steps of 51 reach from 0 to 255 exactly and give 216 colours, which
    // leaves 40 places for greys.
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b)
                table.append(qRgb(r * 51, g * 51, b * 51));
        }
    }
    // Greys between the cube's own, for smooth grey ramps.
    for (int i = 0; table.size() < 256; ++i) {
        // The candidates run 6, 12, 18 and so on. The multiples of 51 among them, 102 and 204, are
        // already in the cube and are skipped, so the 40 free places are filled exactly when v
        // reaches 252, still within a byte.
        const int v = 6 + i * 6;
        if (v % 51 != 0)
            table.append(qRgb(v, v, v));
    }
    return table;
}

// Replaces every pixel by its colour from the table, keeping alpha. The nearest colour is looked
// up once for each of the 32 x 32 x 32 cells of 5 bits a channel (at the cell's centre), so a
// photograph costs one table look-up a pixel.
void MapToTable(QImage& image, const QList<QRgb>& table)
{
    // A cell's index packs the top five bits of red, green and blue into 15 bits. A channel value
    // of 200 falls in cell 25, whose centre is 25 * 8 + 4 = 204, so all values from 200 to 207
    // share one answer.
    std::vector<QRgb> cells(32 * 32 * 32);
    for (int r = 0; r < 32; ++r) {
        for (int g = 0; g < 32; ++g) {
            for (int b = 0; b < 32; ++b)
                cells[(r << 10) | (g << 5) | b] = Nearest(table, qRgb(r << 3 | 4, g << 3 | 4, b << 3 | 4));
        }
    }
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            const QRgb c = cells[(qRed(p) >> 3) << 10 | (qGreen(p) >> 3) << 5 | qBlue(p) >> 3];
            // The table's colours are opaque, so their alpha is masked off and the pixel's own put
            // back.
            row[x] = (c & 0x00FFFFFFu) | (p & 0xFF000000u);
        }
    }
}

// The picture's own opaque colours in order of first appearance, or empty when there are more
// than nMax.
QList<QRgb> OwnColours(const QImage& image, int nMax)
{
    // The list keeps the order of appearance and the hash only answers whether a colour was seen.
    // Scanning stops at the first colour beyond nMax. A picture with pixels has at least one
    // colour, so an empty result can only mean too many.
    QList<QRgb> colours;
    QHash<QRgb, bool> seen;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is forced to 255 so that pixels differing only in alpha count as one colour.
            const QRgb c = row[x] | 0xFF000000u;
            if (seen.contains(c))
                continue;
            if (colours.size() == nMax)
                return {};
            seen.insert(c, true);
            colours.append(c);
        }
    }
    return colours;
}

// A new picture replaces the record's pixels; the depth and table stay as they were.
int Store(KitBitmap* pBitmap, QImage image)
{
    // A null image is how Qt reports a failed allocation; the record's old pixels are then kept.
    if (image.isNull())
        return ImageKitError::kNoMemory;
    pBitmap->image = std::move(image);
    return ImageKitError::kSuccess;
}

// The union of rectangles [begin, end), joined in halves so that many rectangles stay quick.
QRegion UnionOf(const QList<QRect>& rects, int begin, int end)
{
    // Half-open ranges split without overlap, and the recursion only goes about log2 of the count
    // deep. An empty range gives an empty region.
    if (end - begin == 1)
        return QRegion(rects[begin]);
    if (end <= begin)
        return {};
    const int middle = begin + (end - begin) / 2;
    return UnionOf(rects, begin, middle).united(UnionOf(rects, middle, end));
}

// Turns by whole quarters clockwise without resampling, so each pixel is moved unchanged.
// nQuarters is 1, 2 or 3; any other value would be handled as 3. Width and height change places
// except for the half turn.
int RotateQuarter(KitBitmap* pBitmap, int nQuarters)
{
    const QImage& src = pBitmap->image;
    const int w = src.width(), h = src.height();
    QImage out = nQuarters == 2 ? QImage(w, h, src.format()) : QImage(h, w, src.format());
    if (out.isNull())
        return ImageKitError::kNoMemory;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Clockwise: a quarter turn takes the top-left corner to the top right.
            int tx = x, ty = y;
            if (nQuarters == 1) {
                tx = h - 1 - y;
                ty = x;
            } else if (nQuarters == 2) {
                tx = w - 1 - x;
                ty = h - 1 - y;
            } else {
                tx = y;
                ty = w - 1 - x;
            }
            // Each source pixel has exactly one target, so the new image is filled completely
            // without being cleared first. With h = 3 a quarter turn takes pixel (0, 0) to column
            // 3 - 1 - 0 = 2 of row 0.
            reinterpret_cast<QRgb*>(out.scanLine(ty))[tx] = row[x];
        }
    }
    if (!pBitmap->region.isEmpty()) {
        // Rectangle by rectangle, so that the region stays exact.
        QList<QRect> turned;
        // The same mapping as for the pixels, applied to whole rectangles: the edge that ends up
        // on the left or top is the old far edge, hence the height or width subtracted as well.
        // The image was allocated before this point, so a lack of memory there leaves the region
        // unturned.
        for (const QRect& r : pBitmap->region) {
            if (nQuarters == 1)
                turned.append(QRect(h - r.top() - r.height(), r.left(), r.height(), r.width()));
            else if (nQuarters == 2)
                turned.append(QRect(w - r.left() - r.width(), h - r.top() - r.height(), r.width(), r.height()));
            else
                turned.append(QRect(r.top(), w - r.left() - r.width(), r.height(), r.width()));
        }
        pBitmap->region = UnionOf(turned, 0, int(turned.size()));
    }
    return Store(pBitmap, std::move(out));
}

}  // namespace

bool KitTransform::IsValidSize(int nWidth, int nHeight)
{
    // Both sides are limited as well as their product, which is taken in 64 bits because two int
    // sides can multiply to more than an int holds.
    return nWidth > 0 && nHeight > 0 && nWidth <= MagickRuntime::kMaxSide && nHeight <= MagickRuntime::kMaxSide &&
           qint64(nWidth) * nHeight <= MagickRuntime::kMaxPixels;
}

// Builds the new record aside and assigns it in one go, so a failed call leaves the target as it
// was and a successful one replaces everything in it, region included. The depth is checked before
// the size, which decides the code returned when both are bad.
int KitTransform::Create(KitBitmap* pBitmap, int nWidth, int nHeight, int nBitsPerPixel)
{
    if (!pBitmap)
        return ImageKitError::kInvalidParameter;
    static constexpr int kDepths[] = {1, 4, 8, 16, 24, 32};
    if (std::find(std::begin(kDepths), std::end(kDepths), nBitsPerPixel) == std::end(kDepths))
        return ImageKitError::kBitsPerPixel;
    if (!IsValidSize(nWidth, nHeight))
        return ImageKitError::kInvalidSize;
    const bool bAlpha = nBitsPerPixel == 32;
    QImage image(nWidth, nHeight, bAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return ImageKitError::kNoMemory;
    // A 32-bit picture starts fully transparent, the others opaque black.
    image.fill(bAlpha ? 0u : 0xFF000000u);
    KitBitmap created;
    created.image = std::move(image);
    created.nBitsPerPixel = nBitsPerPixel;
    created.bAlpha = bAlpha;
    // Depths up to 8 still get 32-bit pixels; the table only records which colours belong to the
    // depth.
    if (nBitsPerPixel <= 8)
        created.colorTable = FixedTable(nBitsPerPixel);
    *pBitmap = std::move(created);
    return ImageKitError::kSuccess;
}

int KitTransform::Copy(KitBitmap* pTarget, const KitBitmap& source)
{
    if (!pTarget)
        return ImageKitError::kInvalidParameter;
    if (source.IsNull())
        return ImageKitError::kNoBitmap;
    KitBitmap copy = source;
    // Assigning the record would share the pixels until one side writes. copy() gives the target
    // its own pixels at once, so running out of memory shows up here and not in a later write.
    copy.image = source.image.copy();
    if (copy.image.isNull())
        return ImageKitError::kNoMemory;
    *pTarget = std::move(copy);
    return ImageKitError::kSuccess;
}

int KitTransform::CopyRect(KitBitmap* pTarget, const KitBitmap& source, const QRect& rect)
{
    if (!pTarget)
        return ImageKitError::kInvalidParameter;
    if (source.IsNull())
        return ImageKitError::kNoBitmap;
    if (rect.width() <= 0 || rect.height() <= 0)
        return ImageKitError::kInvalidSize;
    // QRect's right and bottom are the last column and row inside, so they may equal width - 1 and
    // height - 1 at most. QImage::copy would accept a larger rectangle and pad it, which is why
    // the limits are checked first.
    if (rect.left() < 0 || rect.right() >= source.Width())
        return ImageKitError::kInvalidX;
    if (rect.top() < 0 || rect.bottom() >= source.Height())
        return ImageKitError::kInvalidY;
    KitBitmap copy = source;
    copy.image = source.image.copy(rect);
    if (copy.image.isNull())
        return ImageKitError::kNoMemory;
    // The region is cut to the rectangle and then moved to the new origin: with the rectangle at
    // (10, 20), region pixel (12, 25) becomes (2, 5).
    copy.region = source.region.intersected(rect).translated(-rect.topLeft());
    *pTarget = std::move(copy);
    return ImageKitError::kSuccess;
}

int KitTransform::Fill(KitBitmap* pBitmap, COLORREF colour)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    QImage image = Normalised(pBitmap->image, HasAlpha(*pBitmap));
    // Overwrites the whole picture and leaves it opaque, whatever the region; KitRegion::Fill is
    // the one that respects the region and keeps alpha.
    image.fill(ToRgb(colour));
    return Store(pBitmap, std::move(image));
}

int KitTransform::Flip(KitBitmap* pBitmap)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    const int h = pBitmap->Height();
    // Maps y to h - y on pixel edges, not pixel indices. With h = 10, row 2 covers 2 to 3 and
    // lands on 7 to 8, which is row 7, just where mirroring puts its pixels.
    pBitmap->region = QTransform(1, 0, 0, -1, 0, h).map(pBitmap->region);
    return Store(pBitmap, pBitmap->image.mirrored(false, true));
}

int KitTransform::Reverse(KitBitmap* pBitmap)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    const int w = pBitmap->Width();
    // The same edge mapping as in Flip, across the width.
    pBitmap->region = QTransform(-1, 0, 0, 1, w, 0).map(pBitmap->region);
    return Store(pBitmap, pBitmap->image.mirrored(true, false));
}

int KitTransform::Resize(KitBitmap* pBitmap, int nWidth, int nHeight, int nMethod)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    if (!IsValidSize(nWidth, nHeight))
        return ImageKitError::kInvalidSize;
    if (nMethod != kResizeNearest && nMethod != kResizeResample && nMethod != kResizeBicubic)
        return ImageKitError::kInvalidParameter;
    const bool bAlpha = HasAlpha(*pBitmap);
    const QImage source = Normalised(pBitmap->image, bAlpha);
    QImage out;
    if (nMethod == kResizeNearest) {
        out = QImage(nWidth, nHeight, source.format());
        if (out.isNull())
            return ImageKitError::kNoMemory;
        for (int y = 0; y < nHeight; ++y) {
            // Scales the row index down to a source row, rounding down: 3 rows stretched to 6 are
            // read as 0, 0, 1, 1, 2, 2. Since y is below nHeight the result stays below the source
            // height, and the 64-bit product can't overflow.
            const int sy = int(qint64(y) * source.height() / nHeight);
            const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
            auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < nWidth; ++x)
                dst[x] = src[qint64(x) * source.width() / nWidth];
        }
    } else {
        // Qt averages in premultiplied form, so transparent pixels lend no colour to their
        // neighbours; the result comes back in the record's own format.
        const QImage premultiplied =
            bAlpha ? source.convertToFormat(QImage::Format_ARGB32_Premultiplied) : source;
        // Both the resample and the bicubic method come here and give the same result.
        out = premultiplied.scaled(nWidth, nHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (out.isNull())
            return ImageKitError::kNoMemory;
        out = Normalised(out, bAlpha);
    }
    if (!pBitmap->region.isEmpty()) {
        const QTransform scale = QTransform::fromScale(double(nWidth) / pBitmap->Width(),
                                                       double(nHeight) / pBitmap->Height());
        // The factors come from the record's old size, so the region has to be scaled before Store
        // puts in the new image.
        pBitmap->region = scale.map(pBitmap->region);
    }
    return Store(pBitmap, std::move(out));
}

int KitTransform::Rotate(KitBitmap* pBitmap, int nHundredths, int nFlags, COLORREF fill)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    if ((nFlags & ~kRotateEnlarge) != 0)
        return ImageKitError::kInvalidParameter;
    // Brings any angle, in hundredths of a degree clockwise, into 0 to 35999. C++ keeps the sign
    // of a remainder, so -4500 needs the added 36000 to become 31500.
    const int angle = ((nHundredths % 36000) + 36000) % 36000;
    if (angle == 0)
        return ImageKitError::kSuccess;
    const bool bEnlarge = (nFlags & kRotateEnlarge) != 0;
    // Exact quarter turns avoid blending. At 90 or 270 degrees a picture that isn't square would
    // change its size, so without the enlarge flag it takes the general path, which keeps the size
    // and cuts off what falls outside.
    if (angle % 9000 == 0 && (bEnlarge || angle == 18000 || pBitmap->Width() == pBitmap->Height()))
        return RotateQuarter(pBitmap, angle / 9000);

    const bool bAlpha = HasAlpha(*pBitmap);
    const QImage source = Normalised(pBitmap->image, bAlpha);
    const int w = source.width(), h = source.height();
    const double radians = angle / 100.0 * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    int outW = w, outH = h;
    if (bEnlarge) {
        // The bounding box of the turned rectangle: 100 x 50 at 45 degrees needs 150 * 0.7071, so
        // 106 x 106. Rounding could reach 0 for very thin pictures, hence the minimum of 1.
        outW = int(std::lround(w * std::fabs(c) + h * std::fabs(s)));
        outH = int(std::lround(w * std::fabs(s) + h * std::fabs(c)));
        outW = std::max(outW, 1);
        outH = std::max(outH, 1);
    }
    if (!IsValidSize(outW, outH))
        return ImageKitError::kInvalidSize;
    QImage out(outW, outH, source.format());
    if (out.isNull())
        return ImageKitError::kNoMemory;
    const QRgb fillRgb = ToRgb(fill);
    for (int y = 0; y < outH; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Offsets are measured from the output's centre to the pixel's centre, so the picture
        // turns about its middle even when the output has another size.
        const double dy = y + 0.5 - outH / 2.0;
        for (int x = 0; x < outW; ++x) {
            const double dx = x + 0.5 - outW / 2.0;
            // The source point this pixel's centre came from (the turn undone).
            const double sx = dx * c + dy * s + w / 2.0;
            const double sy = -dx * s + dy * c + h / 2.0;
            // Edges are in picture coordinates, where the picture spans 0 to w and 0 to h.
            // Subtracting 0.5 below turns these into Bilinear's pixel-centre coordinates. The fill
            // colour is opaque, also in a picture with alpha.
            if (sx < 0 || sy < 0 || sx > w || sy > h)
                row[x] = fillRgb;
            else
                row[x] = Bilinear(source, sx - 0.5, sy - 0.5);
        }
    }
    if (!pBitmap->region.isEmpty()) {
        QTransform turn;
        // QTransform applies the step added last first: the old centre goes to the origin, the
        // turn follows, and the result moves to the new centre. This is the forward form of the
        // inverse mapping used for the pixels. The intersection keeps the region within the
        // picture.
        turn.translate(outW / 2.0, outH / 2.0);
        turn.rotate(angle / 100.0);
        turn.translate(-w / 2.0, -h / 2.0);
        pBitmap->region = turn.map(pBitmap->region).intersected(QRect(0, 0, outW, outH));
    }
    return Store(pBitmap, std::move(out));
}

int KitTransform::Combine(KitBitmap* pTarget, const QRect& rcTarget, const KitBitmap& source, int nOperation)
{
    if (!pTarget || pTarget->IsNull() || source.IsNull())
        return ImageKitError::kNoBitmap;
    if (nOperation != kCombineMultiplyInverted && nOperation != kCombineAdd)
        return ImageKitError::kInvalidParameter;
    // Only pixels inside the rectangle, the target picture and the source laid unscaled at the
    // rectangle's top-left are touched. That keeps both row indices in range: with the rectangle
    // starting at column -10, target column 0 reads source column 10.
    const QRect area = rcTarget.intersected(QRect(0, 0, pTarget->Width(), pTarget->Height()))
                           .intersected(QRect(rcTarget.topLeft(), source.image.size()));
    if (area.isEmpty())
        return ImageKitError::kInvalidSize;
    const bool bAlpha = HasAlpha(*pTarget);
    QImage image = Normalised(pTarget->image, bAlpha);
    // The source's alpha takes no part; its colours count in full.
    const QImage src = Normalised(source.image, false);
    if (image.isNull() || src.isNull())
        return ImageKitError::kNoMemory;
    const bool bAdd = nOperation == kCombineAdd;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* from = reinterpret_cast<const QRgb*>(src.constScanLine(y - rcTarget.top()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb t = row[x], s = from[x - rcTarget.left()];
            // Adding stops at 255, so 200 + 100 gives 255. Multiplying by the inverted source
            // darkens: 200 with source 55 gives 200 * 200 / 255 = 156. A black source pixel leaves
            // the target unchanged in both operations.
            auto one = [bAdd](int tv, int sv) { return bAdd ? std::min(255, tv + sv) : tv * (255 - sv) / 255; };
            row[x] = qRgba(one(qRed(t), qRed(s)), one(qGreen(t), qGreen(s)), one(qBlue(t), qBlue(s)), qAlpha(t));
        }
    }
    pTarget->image = std::move(image);
    // The results need not be in the old table, so a picture of low depth becomes a true-colour
    // one.
    pTarget->colorTable.clear();
    if (pTarget->nBitsPerPixel < 24)
        pTarget->nBitsPerPixel = bAlpha ? 32 : 24;
    return ImageKitError::kSuccess;
}

int KitTransform::GrayScale(KitBitmap* pBitmap)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    QImage image = Normalised(pBitmap->image, false);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // qGray weighs the channels 11, 16 and 5 out of 32, so pure red 255 becomes 87 and a
            // pixel that is already grey keeps its value.
            const int v = qGray(row[x]);
            row[x] = qRgb(v, v, v);
        }
    }
    if (image.isNull())
        return ImageKitError::kNoMemory;
    // Entry v of the table is grey v, so a pixel's level is also its table index.
    QList<QRgb> greys;
    greys.reserve(256);
    for (int v = 0; v < 256; ++v)
        greys.append(qRgb(v, v, v));
    pBitmap->image = std::move(image);
    pBitmap->colorTable = std::move(greys);
    pBitmap->nBitsPerPixel = 8;
    pBitmap->bAlpha = false;
    return ImageKitError::kSuccess;
}

int KitTransform::ChangeBitsPerPixel(KitBitmap* pBitmap, int nBitsPerPixel)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    switch (nBitsPerPixel) {
    case 1:
    case 4:
    case 8: {
        QImage image = Normalised(pBitmap->image, false);
        if (image.isNull())
            return ImageKitError::kNoMemory;
        // A picture with no more than 2, 16 or 256 colours keeps its pixels exactly and gets its
        // own colours as the table, which may be shorter than the depth allows. Only when there
        // are too many are the pixels mapped to the stock table.
        QList<QRgb> table = OwnColours(image, 1 << nBitsPerPixel);
        if (table.isEmpty()) {
            table = FixedTable(nBitsPerPixel);
            MapToTable(image, table);
        }
        pBitmap->image = std::move(image);
        pBitmap->colorTable = std::move(table);
        pBitmap->bAlpha = false;
        break;
    }
    case 16: {
        QImage image = Normalised(pBitmap->image, false);
        if (image.isNull())
            return ImageKitError::kNoMemory;
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Five bits a channel, widened back so that white stays white.
                auto five = [](int v) { return ((v >> 3) << 3) | (v >> 5); };
                row[x] = qRgb(five(qRed(row[x])), five(qGreen(row[x])), five(qBlue(row[x])));
            }
        }
        pBitmap->image = std::move(image);
        pBitmap->colorTable.clear();
        pBitmap->bAlpha = false;
        break;
    }
    case 24:
    case 32: {
        // Decided before the image is replaced, since an ARGB32 image would by itself make
        // HasAlpha answer yes.
        const bool bAlpha = nBitsPerPixel == 32 && HasAlpha(*pBitmap);
        QImage image = Normalised(pBitmap->image, nBitsPerPixel == 32);
        if (image.isNull())
            return ImageKitError::kNoMemory;
        pBitmap->image = std::move(image);
        pBitmap->colorTable.clear();
        pBitmap->bAlpha = bAlpha;
        break;
    }
    default:
        return ImageKitError::kBitsPerPixel;
    }
    // Reached only when a case has succeeded, so a failed call doesn't leave a depth that
    // disagrees with the pixels.
    pBitmap->nBitsPerPixel = nBitsPerPixel;
    return ImageKitError::kSuccess;
}

int KitTransform::GetAlpha(const KitBitmap& bitmap, KitBitmap* pAlpha)
{
    if (!pAlpha)
        return ImageKitError::kInvalidParameter;
    if (bitmap.IsNull())
        return ImageKitError::kNoBitmap;
    const bool bAlpha = HasAlpha(bitmap);
    const QImage source = Normalised(bitmap.image, bAlpha);
    QImage grey(source.width(), source.height(), QImage::Format_RGB32);
    if (source.isNull() || grey.isNull())
        return ImageKitError::kNoMemory;
    for (int y = 0; y < source.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // Without alpha the mask is white throughout, meaning fully opaque.
            const int a = bAlpha ? qAlpha(src[x]) : 255;
            dst[x] = qRgb(a, a, a);
        }
    }
    // The mask is put together in a fresh record, so the bitmap's region isn't carried over, and
    // pAlpha is written only after the source has been read.
    KitBitmap alpha;
    alpha.image = std::move(grey);
    alpha.nBitsPerPixel = 8;
    for (int v = 0; v < 256; ++v)
        alpha.colorTable.append(qRgb(v, v, v));
    *pAlpha = std::move(alpha);
    return ImageKitError::kSuccess;
}

int KitTransform::SetAlpha(KitBitmap* pBitmap, const KitBitmap& alpha)
{
    if (!pBitmap || pBitmap->IsNull() || alpha.IsNull())
        return ImageKitError::kNoBitmap;
    if (alpha.Width() != pBitmap->Width() || alpha.Height() != pBitmap->Height())
        return ImageKitError::kInvalidSize;
    // Converting first makes room for alpha in an opaque picture. The loop then overwrites any
    // alpha that was there; it isn't multiplied with the old one.
    QImage image = Normalised(pBitmap->image, true);
    const QImage mask = Normalised(alpha.image, false);
    if (image.isNull() || mask.isNull())
        return ImageKitError::kNoMemory;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The mask may be in colour; its brightness counts. qGray returns a grey level unchanged,
        // so a mask from GetAlpha restores the same alpha values.
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | (uint32_t(qGray(m[x])) << 24);
    }
    pBitmap->image = std::move(image);
    pBitmap->bAlpha = true;
    pBitmap->nBitsPerPixel = 32;
    pBitmap->colorTable.clear();
    return ImageKitError::kSuccess;
}
