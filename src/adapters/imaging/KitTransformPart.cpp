// Resizing one part of a picture's resized form without making the rest of it.
#include "adapters/imaging/KitTransform.h"

#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/MagickRuntime.h"

#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The source pixels one target pixel is made of, with their weights (summing to 1).
struct Taps {
    // weights[k] belongs to source pixel first + k.
    int first = 0;
    std::vector<float> weights;
};

// The taps of target pixel i when nSource pixels become nTarget: the pixels the target pixel
// covers when shrinking, the two around its centre when growing.
Taps TapsOf(int i, int nSource, int nTarget)
{
    Taps taps;
    const double ratio = double(nSource) / nTarget;
    if (ratio > 1.0) {
        // The target pixel spans the source from a to b, and each source pixel weighs by the share
        // of that span it fills. With 5 pixels becoming 2, target pixel 0 spans 0 to 2.5 and takes
        // pixels 0, 1 and 2 at 0.4, 0.4 and 0.2.
        const double a = i * ratio, b = (i + 1) * ratio;
        taps.first = std::min(int(std::floor(a)), nSource - 1);
        const int last = std::min(int(std::ceil(b)) - 1, nSource - 1);
        for (int s = taps.first; s <= last; ++s)
            taps.weights.push_back(float((std::min(b, double(s + 1)) - std::max(a, double(s))) / ratio));
        return taps;
    }
    // Pixel centres lie at half positions, hence the two shifts by 0.5. With 2 pixels becoming 4,
    // target pixel 1 falls at 0.25 and mixes 0.75 of pixel 0 with 0.25 of pixel 1; target pixel 0
    // would fall at -0.25 and is held at the edge.
    const double centre = std::clamp((i + 0.5) * ratio - 0.5, 0.0, double(nSource - 1));
    taps.first = std::min(int(centre), nSource - 1);
    const float f = float(centre - taps.first);
    taps.weights.push_back(1.0f - f);
    // Without this test a centre held at the last pixel would get a tap past the row's end.
    if (taps.first + 1 < nSource && f > 0.0f)
        taps.weights.push_back(f);
    return taps;
}

using Channels = std::array<float, 4>;

// One source row resized across: the part's columns only.
std::vector<Channels> RowAcross(const QImage& source, int y, const std::vector<Taps>& columns)
{
    std::vector<Channels> out(columns.size());
    const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    for (size_t x = 0; x < columns.size(); ++x) {
        Channels sum{};
        const Taps& t = columns[x];
        for (size_t k = 0; k < t.weights.size(); ++k) {
            const QRgb p = row[t.first + int(k)];
            const float w = t.weights[k];
            sum[0] += w * float(qAlpha(p));
            sum[1] += w * float(qRed(p));
            sum[2] += w * float(qGreen(p));
            sum[3] += w * float(qBlue(p));
        }
        out[x] = sum;
    }
    return out;
}

// Rounds before limiting, as float weights can add up to slightly more than 255.
int Channel(float v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

} // namespace

int KitTransform::ResizePart(KitBitmap* pBitmap, int nWidth, int nHeight, const QRect& rcPart)
{
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    // Each side of the whole is limited here but not its pixel count; the part alone gets the full
    // size check.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > MagickRuntime::kMaxSide || nHeight > MagickRuntime::kMaxSide)
        return ImageKitError::kInvalidSize;
    const QRect part = rcPart & QRect(0, 0, nWidth, nHeight);
    if (!IsValidSize(part.width(), part.height()))
        return ImageKitError::kInvalidSize;
    const bool bAlpha = pBitmap->bAlpha || pBitmap->image.hasAlphaChannel();
    // Averaged in premultiplied form, so that transparent pixels lend no colour.
    const QImage source = pBitmap->image.convertToFormat(bAlpha ? QImage::Format_ARGB32_Premultiplied
                                                                : QImage::Format_RGB32);
    if (source.isNull())
        return ImageKitError::kNoMemory;
    QImage out(part.size(), bAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out.isNull())
        return ImageKitError::kNoMemory;

    // Taps follow the position in the whole resized picture, not in the part, so that neighbouring
    // parts fit at their seams.
    std::vector<Taps> columns;
    columns.reserve(size_t(part.width()));
    for (int x = part.left(); x <= part.right(); ++x)
        columns.push_back(TapsOf(x, source.width(), nWidth));
    // Rows resized across are kept while the rows below still use them (they are used in order).
    std::vector<std::vector<Channels>> kept;
    int keptFirst = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const Taps rows = TapsOf(y, source.height(), nHeight);
        if (kept.empty())
            keptFirst = rows.first;
        // Drops the rows above this one's first tap. With 5 rows becoming 2, target row 0 uses
        // rows 0 to 2 and target row 1 uses 2 to 4: rows 0 and 1 go, 2 stays, and only 3 and 4 are
        // still to be made.
        const int drop = std::clamp(rows.first - keptFirst, 0, int(kept.size()));
        kept.erase(kept.begin(), kept.begin() + drop);
        keptFirst += drop;
        if (kept.empty())
            keptFirst = rows.first;
        while (keptFirst + int(kept.size()) < rows.first + int(rows.weights.size()))
            kept.push_back(RowAcross(source, keptFirst + int(kept.size()), columns));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y - part.top()));
        for (int x = 0; x < part.width(); ++x) {
            Channels sum{};
            for (size_t k = 0; k < rows.weights.size(); ++k) {
                const Channels& c = kept[size_t(rows.first - keptFirst) + k][size_t(x)];
                for (size_t ch = 0; ch < 4; ++ch)
                    sum[ch] += rows.weights[k] * c[ch];
            }
            // A premultiplied colour may not exceed its alpha, which float error and rounding
            // could let it do by a level.
            const int a = bAlpha ? Channel(sum[0]) : 255;
            line[x] = qRgba(std::min(Channel(sum[1]), a), std::min(Channel(sum[2]), a), std::min(Channel(sum[3]), a), a);
        }
    }
    if (!pBitmap->region.isEmpty()) {
        // Scaled first, then shifted by the part's corner: at double width with the part starting
        // at 15, a region edge at 10 goes to 20, then to 5.
        QTransform place = QTransform::fromScale(double(nWidth) / pBitmap->Width(), double(nHeight) / pBitmap->Height());
        place *= QTransform::fromTranslate(-part.left(), -part.top());
        pBitmap->region = place.map(pBitmap->region) & QRect(QPoint(0, 0), part.size());
    }
    pBitmap->image = bAlpha ? out.convertToFormat(QImage::Format_ARGB32) : std::move(out);
    return pBitmap->image.isNull() ? ImageKitError::kNoMemory : ImageKitError::kSuccess;
}
