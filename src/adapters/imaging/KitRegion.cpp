/*
 * Keeps a selection of picture pixels on the bitmap as a QRegion and builds, changes, shows and
 * exports it. The Set methods work out an added region from a colour, mask, shape or flood fill,
 * then hand it to Combine, which merges it with the old selection and cuts it to the picture.
 * Fill, the outline, the mask and the measurements read that stored region. Masks link the parts:
 * a non-zero value means inside, and FromMask turns such an image back into a region. Colour
 * comparisons leave alpha out.
 */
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
    // A block three pixels wide and 100 rows high ends as one rectangle instead of 100. The rows
    // are read as QRgb, so callers pass the image through Pixels first.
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
        // A row without runs ends the band: previous becomes empty, so the next row with runs
        // starts a new one even if its runs match those above the gap.
        bool same = !previous.isEmpty() && runs.size() == previous.size();
        // Only the left and right ends are compared, because previous keeps the y of the band's
        // first row.
        for (int i = 0; same && i < runs.size(); ++i)
            same = runs[i].left() == previous[i].left() && runs[i].right() == previous[i].right();
        if (same) {
            // All runs of a band grow together, so rectangles side by side keep the same top and
            // bottom.
            for (int i = 0; i < runs.size(); ++i)
                rects[previousStart + i].setBottom(y);
        } else {
            previousStart = int(rects.size());
            rects.append(runs);
            previous = runs;
        }
    }
    QRegion region;
    // setRects takes the list as it stands and relies on its order: top to bottom, left to right,
    // without overlaps. Merging whole rows only preserves this.
    region.setRects(rects.constData(), int(rects.size()));
    return region;
}

// With old columns 0 to 9 and added columns 5 to 14, kAnd gives 5 to 9, kAndNotOld 10 to 14,
// kAndNotNew 0 to 4, kOr 0 to 14 and kXor 0 to 4 with 10 to 14. kSet and kSetNot ignore the old
// region. An unknown mode returns before anything is stored.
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
    // The cut to the picture lets callers add shapes that reach over its edge; Area and
    // IsPointInRegion do not cut the region themselves.
    pBitmap->region = result.intersected(whole);
    return ImageKitError::kSuccess;
}

// Gives rows that can be read as QRgb. An image already in a 32-bit format used here is returned
// as a shared copy, and the bitmap's own image is not converted.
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
    // COLORREF holds red in its lowest byte and QRgb holds blue there, so the channels are taken
    // apart and put together again: 0x0000FF becomes 0xFF0000. The mask removes the opaque alpha
    // that qRgb adds.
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
    // Any colour but black is inside, even a grey of 1; there is no partial selection.
    const QRegion added = RegionOf(Pixels(mask.image), [](QRgb p) { return (p & 0x00FFFFFFu) != 0; });
    return Combine(pBitmap, added, nCombineMode);
}

int KitRegion::SetRect(KitBitmap* pBitmap, const QRect& rect, int nCombineMode)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    if (rect.width() <= 0 || rect.height() <= 0)
        return ImageKitError::kInvalidSize;
    // The rectangle may lie partly or wholly outside the picture. One wholly outside, set with
    // kSet, leaves an empty region and still returns kSuccess.
    return Combine(pBitmap, QRegion(rect), nCombineMode);
}

int KitRegion::SetEllipse(KitBitmap* pBitmap, const QRect& rect, int nCombineMode)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    if (rect.width() <= 0 || rect.height() <= 0)
        return ImageKitError::kInvalidSize;
    // The ellipse is the one that fits inside rect.
    return Combine(pBitmap, QRegion(rect, QRegion::Ellipse), nCombineMode);
}

int KitRegion::SetPolygon(KitBitmap* pBitmap, const QPolygon& points, int nCombineMode)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    // Fewer than three points enclose no area. With the odd-even rule, parts the outline goes
    // round twice, such as the middle of a five-pointed star drawn in one line, stay outside.
    if (points.size() < 3)
        return ImageKitError::kInvalidParameter;
    return Combine(pBitmap, QRegion(points, Qt::OddEvenFill), nCombineMode);
}

// Selects the connected area round one pixel whose colours are close to that pixel's. The flood
// fill marks a mask, which FromMask then turns into the added region. Pixels join through their
// sides, not their corners.
int KitRegion::SetFromColourRange(KitBitmap* pBitmap, int nRow, int nColumn, COLORREF lower, COLORREF upper,
                                  int nCombineMode)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    const int w = pBitmap->Width();
    const int h = pBitmap->Height();
    if (nColumn < 0 || nColumn >= w)
        return ImageKitError::kInvalidX;
    if (nRow < 0 || nRow >= h)
        return ImageKitError::kInvalidY;
    const QImage image = Pixels(pBitmap->image);
    const QRgb seed = reinterpret_cast<const QRgb*>(image.constScanLine(nRow))[nColumn];
    // lower and upper are distances from the seed's colour for each channel, not colours
    // themselves: a seed red of 100 with 20 and 30 accepts 80 to 130. Bounds below 0 or above 255
    // do no harm, as they are compared as ints. Comparing with the seed, not the neighbour, keeps
    // the fill from creeping along a gradient.
    const int lo[3] = {qRed(seed) - GetRValue(lower), qGreen(seed) - GetGValue(lower), qBlue(seed) - GetBValue(lower)};
    const int hi[3] = {qRed(seed) + GetRValue(upper), qGreen(seed) + GetGValue(upper), qBlue(seed) + GetBValue(upper)};
    auto near = [&](QRgb c) {
        return qRed(c) >= lo[0] && qRed(c) <= hi[0] && qGreen(c) >= lo[1] && qGreen(c) <= hi[1] && qBlue(c) >= lo[2]
               && qBlue(c) <= hi[2];
    };
    QImage mask(w, h, QImage::Format_Grayscale8);
    if (mask.isNull())
        return ImageKitError::kNoMemory;
    mask.fill(0);
    // Scan-line flood fill: each stacked seed fills its run left and right, then seeds the rows
    // above and below along that run.
    std::vector<QPoint> stack{QPoint(nColumn, nRow)};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        uchar* marks = mask.scanLine(p.y());
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(p.y()));
        // A seed may have been filled by another run since it was stacked. Skipping it here is
        // what makes the loop end, as each seed that goes on marks at least one new pixel.
        if (marks[p.x()] || !near(row[p.x()]))
            continue;
        int left = p.x();
        while (left > 0 && !marks[left - 1] && near(row[left - 1]))
            --left;
        int right = p.x();
        while (right + 1 < w && !marks[right + 1] && near(row[right + 1]))
            ++right;
        std::fill(marks + left, marks + right + 1, uchar(255));
        for (int y : {p.y() - 1, p.y() + 1}) {
            if (y < 0 || y >= h)
                continue;
            const uchar* other = mask.constScanLine(y);
            const auto* otherRow = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool open = !other[x] && near(otherRow[x]);
                // Only the first open pixel of each stretch is stacked: open columns 3 to 5 and 8
                // to 9 give seeds 3 and 8. When popped, the seed spreads to both sides, also
                // beyond left and right.
                if (open && !inRun)
                    stack.emplace_back(x, y);
                inRun = open;
            }
        }
    }
    return Combine(pBitmap, FromMask(mask), nCombineMode);
}

// Paints the selected pixels in one colour and keeps their alpha. With no region no pixel is
// painted, though a picture in another format is still converted to ARGB32.
int KitRegion::Fill(KitBitmap* pBitmap, COLORREF colour)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    QImage& image = pBitmap->image;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb rgb = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)) & 0x00FFFFFFu;
    // The cut to the picture matters because the loop writes through raw row pointers, which have
    // no bounds check.
    for (const QRect& r : pBitmap->region.intersected(QRect(0, 0, pBitmap->Width(), pBitmap->Height()))) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x)
                row[x] = (row[x] & 0xFF000000u) | rgb;
        }
    }
    return ImageKitError::kSuccess;
}

// An empty region gives an empty rectangle.
QRect KitRegion::Bounds(const KitBitmap& bitmap)
{
    return bitmap.region.intersected(QRect(0, 0, bitmap.Width(), bitmap.Height())).boundingRect();
}

// Draws the selection's border as black and white dashes on a picture shown at dest. It marks the
// shown pixels that are inside, then paints those with a neighbour outside. Calling it with a
// rising nStep moves the dashes.
void KitRegion::DrawMovingOutline(QImage* pTarget, const KitBitmap& bitmap, const QRect& dest, int nStep)
{
    if (!pTarget || pTarget->isNull() || bitmap.IsNull() || dest.isEmpty() || bitmap.region.isEmpty())
        return;
    if (pTarget->format() != QImage::Format_RGB32 && pTarget->format() != QImage::Format_ARGB32)
        return;
    // The region at the size shown, one pixel of margin all round so that the picture's own
    // edges count as borders.
    const int w = dest.width();
    const int h = dest.height();
    std::vector<uchar> inside(size_t(w + 2) * size_t(h + 2), 0);
    // The shift by one makes -1, w and h valid coordinates, so the neighbour tests need no bounds
    // checks; the margin stays 0, meaning outside.
    auto at = [&](int x, int y) -> uchar& { return inside[size_t(y + 1) * size_t(w + 2) + size_t(x + 1)]; };
    const qint64 pw = bitmap.Width();
    const qint64 ph = bitmap.Height();
    for (const QRect& r : bitmap.region) {
        // The shown pixels whose picture pixel lies in r.
        const int x0 = int((qint64(r.left()) * w + pw - 1) / pw);
        // Both ends round up and the end is exclusive, so adjoining rectangles meet without gap or
        // overlap. For a picture 10 wide shown 25 wide, column 3 covers x from 8 up to but not
        // including 10. When shrinking, a narrow rectangle may cover no shown pixel. The 64-bit
        // products avoid overflow.
        const int x1 = int((qint64(r.right() + 1) * w + pw - 1) / pw);
        const int y0 = int((qint64(r.top()) * h + ph - 1) / ph);
        const int y1 = int((qint64(r.bottom() + 1) * h + ph - 1) / ph);
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x)
                at(x, y) = 1;
    }
    // Only the drawing is cut to the target. The grid covers all of dest, so a selection running
    // off the target gets no false border at the target's edge.
    const QRect clip = dest.intersected(pTarget->rect());
    for (int y = 0; y < h; ++y) {
        const int ty = dest.top() + y;
        if (ty < clip.top() || ty > clip.bottom())
            continue;
        auto* row = reinterpret_cast<QRgb*>(pTarget->scanLine(ty));
        for (int x = 0; x < w; ++x) {
            const int tx = dest.left() + x;
            if (tx < clip.left() || tx > clip.right() || !at(x, y))
                continue;
            // Inside on all four sides means the pixel is not on the border.
            if (at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1))
                continue;
            // Dashes are four pixels dark and four light along x + y. At step 0 sums 0 to 3 are
            // dark, at step 1 sums 1 to 4, and the pattern repeats after eight steps. Adding 8
            // keeps the dividend positive, so the division does not round the wrong way near 0.
            const bool dark = ((x + y + 8 - (nStep & 7)) / 4) % 2 == 0;
            row[tx] = dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
}

// Makes a picture of the same size, white inside the region and black elsewhere; without a region
// it is all black. Passed to SetFromMask with kSet, it selects the same pixels again.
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
            // std::fill stops before its end pointer while right() is the last column inside,
            // hence the + 1.
            std::fill(row + r.left(), row + r.right() + 1, qRgb(255, 255, 255));
        }
    }
    KitBitmap mask;
    mask.image = std::move(image);
    // The pixels are stored as 32-bit values, but the record describes an 8-bit grey picture;
    // black and white are both in the table, as a picture of that depth requires.
    mask.nBitsPerPixel = 8;
    for (int v = 0; v < 256; ++v)
        mask.colorTable.append(qRgb(v, v, v));
    *pMask = std::move(mask);
    return ImageKitError::kSuccess;
}

bool KitRegion::IsPointInRegion(const KitBitmap& bitmap, int nRow, int nColumn)
{
    // QPoint takes x first, so the column comes before the row.
    return bitmap.region.contains(QPoint(nColumn, nRow));
}

bool KitRegion::HasRegion(const KitBitmap& bitmap)
{
    return !bitmap.region.isEmpty();
}

qint64 KitRegion::Area(const KitBitmap& bitmap)
{
    qint64 area = 0;
    // A QRegion's rectangles do not overlap, so each pixel counts once. The product is taken in 64
    // bits, since 50000 by 50000 would already overflow an int.
    for (const QRect& r : bitmap.region)
        area += qint64(r.width()) * r.height();
    return area;
}

void KitRegion::Free(KitBitmap* pBitmap)
{
    // Drops only the selection; the picture and its other fields stay.
    if (pBitmap)
        pBitmap->region = QRegion();
}

// Gives the picture's alpha as a grey image, which FromMask can read. A picture without an alpha
// channel counts as fully opaque, 255 throughout.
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
    // Both formats use one byte per pixel, so the bytes are kept and only their meaning changes:
    // alpha 128 becomes grey 128.
    mask.reinterpretAsFormat(QImage::Format_Grayscale8);
    return mask;
}

QRegion KitRegion::FromMask(const QImage& mask)
{
    if (mask.isNull())
        return QRegion();
    // Alpha8 is read as it is, its bytes being the mask values already; other formats are turned
    // to grey first.
    const QImage grey = mask.format() == QImage::Format_Grayscale8 || mask.format() == QImage::Format_Alpha8
                            ? mask
                            : mask.convertToFormat(QImage::Format_Grayscale8);
    // One rectangle per run of inside pixels; rows are one pixel high and runs go left to
    // right, which is the banded order the region takes as it stands.
    std::vector<QRect> runs;
    // A row of 0 0 9 9 0 9 gives the runs 2 to 3 and 5. Unlike RegionOf, this does not merge equal
    // rows.
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        int x = 0;
        while (x < grey.width()) {
            while (x < grey.width() && row[x] == 0)
                ++x;
            const int start = x;
            while (x < grey.width() && row[x] != 0)
                ++x;
            // Zeros at the end of a row leave start at the width with nothing after it, so no
            // empty run is added.
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    QRegion region;
    if (!runs.empty())
        region.setRects(runs.data(), int(runs.size()));
    return region;
}

// Marks with 255 the pixels of the given colour and with 0 the rest, ignoring alpha on both sides.
// The colour is a QRgb here, not the COLORREF that SetFromColour takes.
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
