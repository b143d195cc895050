/*
 * Changes a picture's pixels in place to give it painted, lit, tiled or warped looks. Each public
 * filter checks its ranges and passes the result to Start, which refuses bad input before a pixel
 * changes and makes the picture editable. Filters that read neighbouring pixels take them from a
 * copy, so rows already written do not feed back into later ones. Moving filters name a source
 * position for Warp or WaveWarp, while Tiles and Bricks share BuildWall. Randomness comes from
 * Noise, which depends only on position and salt, and the pixels' own alpha is kept except where
 * Warp moves whole pixels.
 */
#include "adapters/imaging/KitArtisticFilters.h"

#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitImageProcessing.h"

#include <QPainter>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Angles arrive in degrees, tenths or hundredths of a degree, or eighths of a turn, and are turned
// into radians with this.
constexpr double kPi = std::numbers::pi;

bool InRange(int v, int low, int high) { return v >= low && v <= high; }

// kSuccess when there is a picture, the values are valid and its pixels are ready to change in
// place; else the error to report (the picture then left as it was).
int Start(KitBitmap* pBitmap, bool bValid)
{
    // The order decides the error: a missing picture is reported before a bad value, and
    // MakeEditable runs last so that a refused call does not convert the picture.
    if (!pBitmap || pBitmap->IsNull())
        return ImageKitError::kNoBitmap;
    if (!bValid)
        return ImageKitError::kInvalidParameter;
    if (!KitImageProcessing::MakeEditable(pBitmap))
        return ImageKitError::kNoMemory;
    return ImageKitError::kSuccess;
}

// The pixel at (x, y), the edge pixels repeating outwards.
QRgb At(const QImage& image, int x, int y)
{
    // Column -3 reads column 0, and column 105 of a picture 100 wide reads column 99. The cast
    // needs four-byte pixels and the bounds need a picture that is not empty; Start comes first
    // for both.
    x = qBound(0, x, image.width() - 1);
    y = qBound(0, y, image.height() - 1);
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

// The non-const scanLine detaches pixel data shared with another QImage, so writing through this
// pointer leaves that other image alone. The row must hold four-byte pixels.
QRgb* Row(QImage& image, int y) { return reinterpret_cast<QRgb*>(image.scanLine(y)); }

// Rounds before it bounds: 127.5 becomes 128, -3.2 becomes 0 and 300 becomes 255.
int Clamp255(double v) { return qBound(0, int(std::lround(v)), 255); }

// a and b mixed: t 0 is a, 1 is b; the alpha stays a's.
QRgb Mix(QRgb a, QRgb b, double t)
{
    // Red 100 mixed with red 200 at t 0.25 gives 125. A t outside 0 to 1 overshoots, and only the
    // clamp holds the channel in range.
    return qRgba(Clamp255(qRed(a) + (qRed(b) - qRed(a)) * t), Clamp255(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                 Clamp255(qBlue(a) + (qBlue(b) - qBlue(a)) * t), qAlpha(a));
}

// Each colour channel times f; the alpha stays.
QRgb Scale(QRgb p, double f)
{
    // A factor above 1 brightens until a channel reaches 255, after which the hue shifts because
    // the other channels go on rising.
    return qRgba(Clamp255(qRed(p) * f), Clamp255(qGreen(p) * f), Clamp255(qBlue(p) * f), qAlpha(p));
}

// A fixed pseudo-random number for a pixel, so a filter gives the same picture every time.
quint32 Noise(int x, int y, quint32 salt)
{
    // The products are meant to wrap, which unsigned arithmetic defines, and negative coordinates
    // convert the same way each time. A different salt gives a filter a pattern of its own.
    quint32 h = quint32(x) * 0x9E3779B1u ^ (quint32(y) * 0x85EBCA77u) ^ (salt * 0xC2B2AE3Du);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// The picture's own pixels back through a warp: each pixel takes the source pixel that
// source(x, y) names (rounded, the edges repeating outwards).
template <typename F> void Warp(QImage& image, F source)
{
    // Sources can lie in rows already overwritten, so they must be read from a copy that stays as
    // it was.
    const QImage copy = image.copy();
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = Row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            const QPointF s = source(x, y);
            // Adding a half and taking the floor rounds the same way on both sides of zero; a bare
            // int cast would pull negative positions towards zero. At then bounds positions
            // outside the picture.
            row[x] = At(copy, int(std::floor(s.x() + 0.5)), int(std::floor(s.y() + 0.5)));
        }
    }
}

// The wall of tiles or bricks: cells of the given size from the origin, every second row shifted
// by nRowShift per cent of a cell; nGap pixels of grout along the top and left of each cell; the
// cell edges nBevel wide lit (towards the light) or shaded by nShade per cent. nAverage per cent
// of each cell's own mean colour is mixed into it.
struct Wall {
    // Tiles and Bricks fill this struct by position, so a field moved or inserted here must be
    // moved there too. The cell sizes are divisors and must be at least 1.
    int nCellWidth, nCellHeight, nOriginX, nOriginY, nRowShift, nGap;
    QRgb grout;
    int nBevel, nShade;
    // Counted anticlockwise from the right: 90 is light from above, 135 from the upper left.
    double lightDegrees;
    int nAverage;
};

// Rounds down for negative a as well: -1 by 10 gives -1, and -11 gives -2. Plain division would
// give 0 for -1 and make the cell before the origin merge with the one after it. b must be
// positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Works in two passes: the first stores each cell's mean colour, if any is to be mixed in, and the
// second places each pixel in its cell and paints it as grout, bevel or face.
void BuildWall(QImage& image, const Wall& wall)
{
    const int w = image.width(), h = image.height();
    const int cw = wall.nCellWidth, ch = wall.nCellHeight;
    // A cell's place: its row and its left edge in that row.
    auto cellOf = [&](int x, int y, int* pRow, int* pLeft) {
        // Rows above the origin are negative, and their lowest bit still alternates, so the shift
        // pattern runs on unbroken.
        const int row = FloorDiv(y - wall.nOriginY, ch);
        const int shift = (row & 1) ? cw * wall.nRowShift / 100 : 0;
        // With cells 10 wide, origin 0 and a shift of 5, x 3 gives column -1 and a left edge of
        // -5, so the row opens with a half cell.
        const int col = FloorDiv(x - wall.nOriginX - shift, cw);
        *pRow = row;
        *pLeft = wall.nOriginX + shift + col * cw;
    };
    // The mean colour of each cell, when mixed in.
    std::vector<QRgb> means;
    const QImage copy = image.copy();
    if (wall.nAverage > 0) {
        // Holds one entry per pixel, not per cell, so the painting pass can look a mean up by
        // position alone.
        means.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            int row = 0, left = 0;
            // Steps from cell to cell rather than pixel to pixel; x1 is always beyond x because
            // the cell contains x.
            for (int x = 0; x < w;) {
                cellOf(x, y, &row, &left);
                const int top = wall.nOriginY + row * ch;
                const int x0 = qMax(0, left), x1 = qMin(w, left + cw);
                // A cell is summed once, when the scan meets its first visible row, and its mean
                // is then written to all its rows. For a cell cut off by the top of the picture
                // that row is 0.
                if (y == qMax(0, top)) {
                    qint64 r = 0, g = 0, b = 0, n = 0;
                    for (int yy = qMax(0, top); yy < qMin(h, top + ch); ++yy) {
                        const QRgb* s = reinterpret_cast<const QRgb*>(copy.constScanLine(yy));
                        // Only the part of the cell inside the picture is counted, so a cut-off
                        // cell gets the mean of what is visible.
                        for (int xx = x0; xx < x1; ++xx, ++n) {
                            r += qRed(s[xx]);
                            g += qGreen(s[xx]);
                            b += qBlue(s[xx]);
                        }
                    }
                    const QRgb mean = n ? qRgb(int(r / n), int(g / n), int(b / n)) : 0;
                    for (int yy = qMax(0, top); yy < qMin(h, top + ch); ++yy)
                        std::fill(means.begin() + qint64(yy) * w + x0, means.begin() + qint64(yy) * w + x1, mean);
                }
                x = x1;
            }
        }
    }
    // The vector points towards the light. The sine is negated because y grows downwards, so 135
    // degrees gives about (-0.71, -0.71), up and to the left.
    const double lx = std::cos(wall.lightDegrees * kPi / 180.0), ly = -std::sin(wall.lightDegrees * kPi / 180.0);
    const double shade = wall.nShade / 100.0;
    for (int y = 0; y < h; ++y) {
        QRgb* out = Row(image, y);
        for (int x = 0; x < w; ++x) {
            int row = 0, left = 0;
            cellOf(x, y, &row, &left);
            // The place inside the cell, from 0 at its left and top edges to one less than its
            // width and height.
            const int u = x - left, v = y - (wall.nOriginY + row * ch);
            QRgb p = out[x];
            if (!means.empty())
                p = Mix(p, means[size_t(y) * size_t(w) + size_t(x)], wall.nAverage / 100.0);
            // Grout takes the place of any mean already mixed in, but keeps the pixel's own alpha.
            // A gap as large as the cell leaves nothing but grout.
            if (u < wall.nGap || v < wall.nGap) {
                out[x] = (wall.grout & 0x00FFFFFFu) | (p & 0xFF000000u);
                continue;
            }
            // Which edge the pixel is on: its outward direction, lit when it faces the light.
            double nx = 0, ny = 0;
            // The left bevel starts after the grout, while the right one is measured back from the
            // cell's end. Where wide bevels meet, the left wins, and the top wins likewise below.
            if (u - wall.nGap < wall.nBevel)
                nx = -1;
            else if (cw - 1 - u < wall.nBevel)
                nx = 1;
            if (v - wall.nGap < wall.nBevel)
                ny = -1;
            else if (ch - 1 - v < wall.nBevel)
                ny = 1;
            // With light from the upper left, a left or top edge gives 0.71 and the corner between
            // them 1.41, which is cut to 1 before mixing. A face pixel has no direction, gives 0
            // and stays as it is.
            const double facing = nx * lx + ny * ly;
            if (facing > 0)
                p = Mix(p, qRgb(255, 255, 255), shade * qMin(1.0, facing));
            else if (facing < 0)
                p = Mix(p, qRgb(0, 0, 0), shade * qMin(1.0, -facing));
            out[x] = p;
        }
    }
}

// The alpha of original put back into image (for filters that paint over the picture).
void KeepAlpha(QImage& image, const QImage& original)
{
    // A format without alpha has nothing to restore. The two pictures must be of the same size, as
    // rows are matched one to one.
    if (!image.hasAlphaChannel())
        return;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = Row(image, y);
        const QRgb* in = reinterpret_cast<const QRgb*>(original.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out[x] = (out[x] & 0x00FFFFFFu) | (in[x] & 0xFF000000u);
    }
}

// The farthest distance from (cx, cy) to a corner of the picture, at least 1.
double Reach(const QImage& image, int cx, int cy)
{
    // The lower bound of 1 keeps a one-pixel picture centred on itself from causing a division by
    // zero. The centre may lie outside the picture.
    double r = 1;
    for (int x : {0, image.width() - 1})
        for (int y : {0, image.height() - 1})
            r = std::max(r, std::hypot(double(x - cx), double(y - cy)));
    return r;
}

// A warp by rings round (cx, cy): move(dx, dy, r, wave) names the source of the pixel dx, dy
// from the centre at distance r, where wave is the sine of nFrequency waves from the centre to
// the farthest corner, started at the phase.
template <typename F> void WaveWarp(QImage& image, int nFrequency, int nPhaseHundredths, int cx, int cy, F move)
{
    // With a reach of 500 pixels and a frequency of 5, one wave spans 100 pixels. A phase of 9000
    // is 90 degrees, so the centre starts at a crest.
    const double reach = Reach(image, cx, cy);
    const double phase = nPhaseHundredths / 100.0 * kPi / 180.0;
    Warp(image, [&](int x, int y) {
        const double dx = x - cx, dy = y - cy, r = std::hypot(dx, dy);
        return move(dx, dy, r, std::sin(2 * kPi * nFrequency * r / reach + phase));
    });
}

} // namespace

// Compares each pixel's brightness with a neighbour in one of eight directions: a brighter
// neighbour darkens the pixel, a darker one lightens it a little, and differences up to the
// threshold leave it alone.
int KitArtisticFilters::Shadow(KitBitmap* pBitmap, int nAngle, int nThreshold, int nDepth)
{
    const bool bValid = InRange(nAngle, 0, 7) && InRange(nThreshold, 0, 255) && InRange(nDepth, 0, 100);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    QImage& image = pBitmap->image;
    const QImage copy = image.copy();
    // Rounding turns the angle into a step of -1, 0 or 1 on each axis. Angle 1 gives (1, 1), which
    // is down and to the right.
    const int dx = int(std::lround(std::cos(nAngle * kPi / 4))), dy = int(std::lround(std::sin(nAngle * kPi / 4)));
    // The distance grows with the picture so the effect looks alike at any size: 6 pixels for 800
    // by 600, and never less than 1.
    const int step = qMax(1, qMin(image.width(), image.height()) / 100);
    const double strength = 1.0 + nDepth / 50.0;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = Row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = out[x];
            const int diff = qGray(At(copy, x + dx * step, y + dy * step)) - qGray(p);
            // With a depth of 50 the strength is 2, so a difference of 100 gives 0.78 and the
            // pixel keeps about 37 per cent of its brightness. The 0.8 leaves at least a fifth of
            // it.
            if (diff > nThreshold)
                out[x] = Scale(p, 1.0 - 0.8 * qMin(1.0, strength * diff / 255.0));
            else if (-diff > nThreshold)
                out[x] = Mix(p, qRgb(255, 255, 255), 0.3 * qMin(1.0, -diff / 255.0));
        }
    }
    return ImageKitError::kSuccess;
}

int KitArtisticFilters::Tiles(KitBitmap* pBitmap, const TileParams& params)
{
    // Tile sizes have no upper limit; a tile larger than the picture is just cut off at its edges.
    const bool bValid = params.nTileWidth >= 1 && params.nTileHeight >= 1 && InRange(params.nBevelPercent, 0, 100) &&
                        InRange(params.nBevelWidth, 0, 100) && InRange(params.nGap, 0, 100);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    // Tiles are not shifted from row to row, are lit from the upper left, and take half of their
    // own mean colour. The bevel per cent is halved, so 100 mixes at most half white or black into
    // an edge.
    BuildWall(pBitmap->image, Wall{params.nTileWidth, params.nTileHeight, params.nOriginX, params.nOriginY, 0,
                                   params.nGap, params.grout, params.nBevelWidth, params.nBevelPercent / 2, 135.0,
                                   50});
    return ImageKitError::kSuccess;
}

int KitArtisticFilters::Ripple(KitBitmap* pBitmap, int nAmplitude, int nFrequency, int nPhaseHundredths, int cx,
                               int cy)
{
    const bool bValid = InRange(nAmplitude, 0, 1000) && InRange(nFrequency, 1, 100);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    // The amplitude is in thousandths of the shorter side: 50 on an 800 by 600 picture moves
    // pixels by up to 30.
    const double amplitude = nAmplitude * qMin(pBitmap->Width(), pBitmap->Height()) / 1000.0;
    // Each ring moves in or out along its radius.
    WaveWarp(pBitmap->image, nFrequency, nPhaseHundredths, cx, cy, [&](double dx, double dy, double r, double wave) {
        // The centre has no direction to move in and would divide by zero, so it stays put. Near
        // it the factor can turn negative: a distance of 10 with a move of -30 gives -2, a source
        // on the far side of the centre.
        const double moved = r < 1e-9 ? 1.0 : (r + amplitude * wave) / r;
        return QPointF(cx + dx * moved, cy + dy * moved);
    });
    return ImageKitError::kSuccess;
}

int KitArtisticFilters::ZigZag(KitBitmap* pBitmap, int nAmplitude, int nFrequency, int nPhaseHundredths, int cx,
                               int cy)
{
    const bool bValid = InRange(nAmplitude, 0, 1000) && InRange(nFrequency, 1, 100);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    // The amplitude is in tenths of a degree, so 1000 turns a ring by up to 100 degrees each way.
    const double maxTurn = nAmplitude / 10.0 * kPi / 180.0;
    // Each ring turns round the centre.
    WaveWarp(pBitmap->image, nFrequency, nPhaseHundredths, cx, cy, [&](double dx, double dy, double, double wave) {
        // A plain rotation keeps the distance from the centre, so each ring is refilled from
        // itself and only the angle changes with the wave.
        const double c = std::cos(maxTurn * wave), s = std::sin(maxTurn * wave);
        return QPointF(cx + dx * c - dy * s, cy + dx * s + dy * c);
    });
    return ImageKitError::kSuccess;
}

// Gives each pixel the average colour of the commonest brightness band around it, which flattens
// detail into patches yet keeps edges hard, as a plain average would not.
int KitArtisticFilters::DryBrush(KitBitmap* pBitmap, int nSize)
{
    if (const int rc = Start(pBitmap, InRange(nSize, 1, 100)); rc != ImageKitError::kSuccess)
        return rc;
    QImage& image = pBitmap->image;
    const QImage copy = image.copy();
    // Sizes 1 to 3 all give a radius of 1, since a radius of 0 would leave the picture unchanged.
    const int radius = qMax(1, nSize / 2);
    // A size of 20 gives radius 10 and step 4, so samples fall at -10, -6, -2, 2, 6 and 10. Small
    // brushes use a step of 1 and read every pixel.
    const int step = qMax(1, (2 * radius + 1) / 5);   // about five samples a side keep large brushes quick
    constexpr int kBins = 16;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = Row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            int count[kBins] = {};
            int r[kBins] = {}, g[kBins] = {}, b[kBins] = {};
            for (int sy = -radius; sy <= radius; sy += step) {
                for (int sx = -radius; sx <= radius; sx += step) {
                    const QRgb p = At(copy, x + sx, y + sy);
                    // Brightness 255 gives bin 15, the last one, so the index stays inside the
                    // arrays.
                    const int bin = qGray(p) * kBins / 256;
                    ++count[bin];
                    r[bin] += qRed(p);
                    g[bin] += qGreen(p);
                    b[bin] += qBlue(p);
                }
            }
            // On a tie the first, darkest bin wins. At least one sample is always taken, so the
            // winning count is above zero and can be divided by.
            const int best = int(std::max_element(count, count + kBins) - count);
            out[x] = qRgba(r[best] / count[best], g[best] / count[best], b[best] / count[best], qAlpha(out[x]));
        }
    }
    return ImageKitError::kSuccess;
}

int KitArtisticFilters::Impressionist(KitBitmap* pBitmap, int nHorz, int nVert)
{
    const bool bValid = InRange(nHorz, 1, 100) && InRange(nVert, 1, 100);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    Warp(pBitmap->image, [&](int x, int y) {
        const quint32 n = Noise(x, y, 7);
        // A range of 10 gives offsets from -5 to 5, and an odd range of 5 gives -2 to 3. The
        // vertical offset uses the upper bits of the same number so that the two do not move in
        // step.
        const int dx = int(n % quint32(nHorz + 1)) - nHorz / 2;
        const int dy = int((n >> 16) % quint32(nVert + 1)) - nVert / 2;
        return QPointF(x + dx, y + dy);
    });
    return ImageKitError::kSuccess;
}

// Covers the picture with paper and paints round dots on it from a jittered grid, each in the
// colour the picture has at the dot's middle.
int KitArtisticFilters::Pointillist(KitBitmap* pBitmap, int nSize, QRgb paper)
{
    if (const int rc = Start(pBitmap, InRange(nSize, 1, 100)); rc != ImageKitError::kSuccess)
        return rc;
    QImage& image = pBitmap->image;
    const QImage copy = image.copy();
    // The paper is made opaque so that dots blend with it normally at their smoothed edges; the
    // alpha comes back from the copy at the end.
    image.fill(paper | 0xFF000000u);
    {
        // The inner block ends the painter before KeepAlpha writes to the same pixels directly.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Dots sit three quarters of their size apart, 15 pixels for a size of 20, so neighbours
        // mostly overlap. Size 1 would give 0 and an endless loop, hence the lower bound.
        const int step = qMax(1, nSize * 3 / 4);
        const double d = nSize;
        // The grid runs up to one step past the right and bottom edges, so that jitter does not
        // leave them bare.
        for (int y = 0; y < image.height() + step; y += step) {
            for (int x = 0; x < image.width() + step; x += step) {
                const quint32 n = Noise(x, y, 11);
                // A step of 15 moves the dot by -7 to 7 pixels. The middle may fall outside the
                // picture, where At gives the nearest edge colour.
                const int px = x + int(n % quint32(step)) - step / 2;
                const int py = y + int((n >> 12) % quint32(step)) - step / 2;
                // The colour must come from the copy, since the picture itself is now paper and
                // dots.
                painter.setBrush(QColor::fromRgb(At(copy, px, py) | 0xFF000000u));
                painter.drawEllipse(QPointF(px, py), d / 2, d / 2);
            }
        }
    }
    KeepAlpha(image, copy);
    return ImageKitError::kSuccess;
}

int KitArtisticFilters::DiffuseGlow(KitBitmap* pBitmap, int nGlow, int nClear, int nGrain, QRgb colour)
{
    const bool bValid = InRange(nGlow, 0, 1000) && InRange(nClear, 0, 1000) && InRange(nGrain, 0, 1000);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    QImage& image = pBitmap->image;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = Row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = out[x];
            // With a glow of 500, a brightness of 0.5 gives 0.25, as the square favours light
            // parts. A clear amount of 1000 then halves that to 0.125, while full white is not
            // reduced.
            const double lum = qGray(p) / 255.0;
            // Bright parts take the glow colour; the clear amount keeps the dark parts as they are.
            const double glow = qMin(1.0, nGlow / 500.0 * lum * lum) * (1.0 - nClear / 1000.0 * (1.0 - lum));
            QRgb q = Mix(p, colour, glow);
            // Grain is left out where there is hardly any glow, so dark parts stay smooth.
            if (nGrain > 0 && glow > 0.05) {
                // Runs from -64 to 64, and the same value goes to all three channels, so the grain
                // changes brightness rather than adding coloured specks.
                const int grain = int(Noise(x, y, 3) % 129u) - 64;
                const double g = grain * nGrain / 1000.0 * glow;
                q = qRgba(Clamp255(qRed(q) + g), Clamp255(qGreen(q) + g), Clamp255(qBlue(q) + g), qAlpha(q));
            }
            out[x] = q;
        }
    }
    return ImageKitError::kSuccess;
}

// Walks each row or column in the direction the wind blows, carrying a trail colour that bright
// pixels renew and darker ones wear down.
int KitArtisticFilters::Wind(KitBitmap* pBitmap, int nLength, int nAngleHundredths, int nOpacity)
{
    const bool bValid = InRange(nLength, 1, 1000) && InRange(nOpacity, 0, 100);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    QImage& image = pBitmap->image;
    const QImage copy = image.copy();
    // The nearest of the four straight directions the wind blows from.
    const int quarter = ((nAngleHundredths % 36000 + 36000) % 36000 + 4500) / 9000 % 4;
    // The angle is first folded into one turn, then rounded to a quarter: -9000 becomes 27000 and
    // gives 3, and 35000 rounds up to a full turn and so gives 0. Quarter 0 blows from the left
    // and 1 from above.
    const bool bAcross = quarter == 0 || quarter == 2;
    const bool bBackwards = quarter == 2 || quarter == 3;   // from the right, or from below
    const int length = bAcross ? image.width() : image.height();
    const int lines = bAcross ? image.height() : image.width();
    // A length of 10 lets the trail keep 90 per cent of itself at each darker pixel. A length of 1
    // keeps nothing, so no streak forms.
    const double keep = 1.0 - 1.0 / nLength;
    for (int l = 0; l < lines; ++l) {
        QRgb trail = 0;
        // Marks the first pixel of a line, which must start the trail itself; otherwise the
        // initial zero would count as a colour, and each line must begin without the last one's
        // trail.
        bool bHaveTrail = false;
        for (int k = 0; k < length; ++k) {
            const int i = bBackwards ? length - 1 - k : k;
            const int x = bAcross ? i : l, y = bAcross ? l : i;
            const QRgb p = At(copy, x, y);
            // A bright pixel starts a streak; a darker one lets the streak run on, fading.
            trail = !bHaveTrail || qGray(p) >= qGray(trail) ? p : Mix(p, trail, keep);
            bHaveTrail = true;
            // Opacity only sets how much of the trail is shown; at 0 the picture is unchanged, and
            // the trail itself is carried on at full strength.
            Row(image, y)[x] = Mix(p, trail, nOpacity / 100.0);
        }
    }
    return ImageKitError::kSuccess;
}

// Draws dark edges on white from the Sobel gradient, either for each colour channel or once for
// brightness.
int KitArtisticFilters::FindEdges(KitBitmap* pBitmap, int nLevel, int nThreshold, int nMode)
{
    const bool bValid = InRange(nLevel, 0, 255) && InRange(nThreshold, 0, 255) && InRange(nMode, 0, 1);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    QImage& image = pBitmap->image;
    const QImage copy = image.copy();
    // A level of 50 is a gain of 1; level 0 removes all edges and leaves white.
    const double gain = nLevel / 50.0;
    auto edge = [&](int x, int y, int (*channel)(QRgb)) {
        auto c = [&](int dx, int dy) { return channel(At(copy, x + dx, y + dy)); };
        // The right column minus the left, the middle row counting double; gy does the same with
        // the lower and upper rows.
        const int gx = c(1, -1) + 2 * c(1, 0) + c(1, 1) - c(-1, -1) - 2 * c(-1, 0) - c(-1, 1);
        const int gy = c(-1, 1) + 2 * c(0, 1) + c(1, 1) - c(-1, -1) - 2 * c(0, -1) - c(1, -1);
        // Dividing by 4 makes a straight step from black to white exactly 255 at a gain of 1: the
        // weights add up to 4, so gx is 1020. Slanted edges can exceed that and are clamped.
        const int m = Clamp255((std::abs(gx) + std::abs(gy)) / 4.0 * gain);
        // A strength of 200 becomes 55, nearly black; one below the threshold becomes plain white.
        return m < nThreshold ? 255 : 255 - m;
    };
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = Row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            // Mode 1 gives grey lines from the brightness. Mode 0 treats red, green and blue
            // apart, so an edge in only one channel comes out coloured.
            if (nMode == 1) {
                const int v = edge(x, y, [](QRgb p) { return qGray(p); });
                out[x] = qRgba(v, v, v, qAlpha(out[x]));
            } else {
                out[x] = qRgba(edge(x, y, [](QRgb p) { return qRed(p); }), edge(x, y, [](QRgb p) { return qGreen(p); }),
                               edge(x, y, [](QRgb p) { return qBlue(p); }), qAlpha(out[x]));
            }
        }
    }
    return ImageKitError::kSuccess;
}

int KitArtisticFilters::Emboss(KitBitmap* pBitmap, int nDirectionHundredths, int nAmount, int nDepth)
{
    const bool bValid = InRange(nAmount, 0, 100) && InRange(nDepth, 0, 100);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    QImage& image = pBitmap->image;
    const QImage copy = image.copy();
    const double angle = nDirectionHundredths / 100.0 * kPi / 180.0;
    // Rounding leaves eight directions, and y is negated because rows grow downwards: 9000
    // hundredths, 90 degrees, gives (0, -1), straight up.
    const int dx = int(std::lround(std::cos(angle))), dy = int(std::lround(-std::sin(angle)));
    // Runs from 1 at depth 0 to 21 at depth 100.
    const double height = 1.0 + nDepth / 5.0;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = Row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            const int slope = qGray(At(copy, x + dx, y + dy)) - qGray(At(copy, x - dx, y - dy));
            // A flat area gives mid grey, 128. A slope of 20 gives 148 at depth 0, while at depth
            // 50 the factor is 11 and the result is clamped to 255. An amount of 25 mixes in half
            // of the relief, and from 50 up only relief is left.
            const int relief = Clamp255(128 + slope * height);
            // The relief over the colours by nAmount per cent; a full amount is grey relief.
            out[x] = Mix(out[x], qRgb(relief, relief, relief), qMin(1.0, nAmount / 50.0));
        }
    }
    return ImageKitError::kSuccess;
}

// Keeps only the bright parts in a second picture, blurs them so they spread, and lays the result
// back over the picture as light.
int KitArtisticFilters::Glow(KitBitmap* pBitmap, int nSize, int nBright, int nThreshold)
{
    const bool bValid = InRange(nSize, 0, 100) && InRange(nBright, 0, 100) && InRange(nThreshold, 0, 255);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    QImage& image = pBitmap->image;
    KitBitmap glow;
    // The working picture is opaque, so the source's alpha plays no part in the glow colours.
    glow.image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < glow.image.height(); ++y) {
        QRgb* row = Row(glow.image, y);
        // Pixels below the threshold turn black, which adds nothing in the blend below; a
        // threshold of 0 keeps them all.
        for (int x = 0; x < glow.image.width(); ++x)
            if (qGray(row[x]) < nThreshold)
                row[x] = qRgb(0, 0, 0);
    }
    // Sizes 0 and 1 give no radius and skip the blur, so the bright parts then lighten only
    // themselves.
    if (nSize / 2 >= 1) {
        const int rc = KitImageProcessing::GaussianBlur(&glow, nSize / 2);
        // Nothing has been painted yet at this point, so a failed blur leaves the picture's
        // colours as they were.
        if (rc != ImageKitError::kSuccess)
            return rc;
    }
    // Full strength is reached at a brightness of 20; higher values change nothing more.
    const double strength = qMin(1.0, nBright / 20.0);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = Row(image, y);
        const QRgb* g = reinterpret_cast<const QRgb*>(glow.image.constScanLine(y));
        // For a channel of 100 under a glow of 200 at strength 0.5, the blend gives 255 - 155 *
        // 155 / 255, about 161.
        for (int x = 0; x < image.width(); ++x) {
            // Screen blend: the glow lightens, never darkens.
            auto screen = [&](int p, int q) { return Clamp255(255 - (255 - p) * (255 - q * strength) / 255.0); };
            out[x] = qRgba(screen(qRed(out[x]), qRed(g[x])), screen(qGreen(out[x]), qGreen(g[x])),
                           screen(qBlue(out[x]), qBlue(g[x])), qAlpha(out[x]));
        }
    }
    return ImageKitError::kSuccess;
}

int KitArtisticFilters::Spotlight(KitBitmap* pBitmap, const LightParams& params)
{
    // Only mode 1 is accepted; any other is refused as an invalid parameter.
    if (const int rc = Start(pBitmap, params.nMode == 1); rc != ImageKitError::kSuccess)
        return rc;
    QImage& image = pBitmap->image;
    const double reach = Reach(image, params.cx, params.cy);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = Row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            // Distance is measured against the farthest corner, so it is 0 at the centre and 1 at
            // that corner.
            const double d = std::hypot(double(x - params.cx), double(y - params.cy)) / reach;
            // The centre is brightened to 1.2 times, halfway out the factor is 0.975, and the
            // farthest corner keeps 0.3.
            out[x] = Scale(out[x], 0.3 + 0.9 * qMax(0.0, 1.0 - d * d));
        }
    }
    return ImageKitError::kSuccess;
}

int KitArtisticFilters::GlassBlocks(KitBitmap* pBitmap, int nCellWidth, int nCellHeight)
{
    if (const int rc = Start(pBitmap, nCellWidth >= 1 && nCellHeight >= 1); rc != ImageKitError::kSuccess)
        return rc;
    // Each block shows the picture round its middle, turned over and drawn in, as a lens would.
    Warp(pBitmap->image, [&](int x, int y) {
        // In a block 20 wide, column 0 reads from column 6 and column 19 from column 14, so the
        // block is filled from about the middle two fifths of itself.
        const int u = x % nCellWidth, v = y % nCellHeight;
        return QPointF(x + (nCellWidth / 2.0 - u) * 0.6, y + (nCellHeight / 2.0 - v) * 0.6);
    });
    QImage& image = pBitmap->image;
    // The edge lines are drawn after the warp, which would otherwise move them away from the block
    // borders.
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = Row(image, y);
        for (int x = 0; x < image.width(); ++x) {
            // The light line is tested first, so it wins where it meets the dark one, and a block
            // one pixel wide gets only light lines.
            if (x % nCellWidth == 0 || y % nCellHeight == 0)
                out[x] = Mix(out[x], qRgb(255, 255, 255), 0.35);
            else if (x % nCellWidth == nCellWidth - 1 || y % nCellHeight == nCellHeight - 1)
                out[x] = Scale(out[x], 0.7);
        }
    }
    return ImageKitError::kSuccess;
}

// Replaces blocks by their mean colour on a grid that has a block corner at (cx, cy).
int KitArtisticFilters::Pixelate(KitBitmap* pBitmap, int nWidth, int nHeight, int nOpacity, int cx, int cy)
{
    const bool bValid = nWidth >= 1 && nHeight >= 1 && InRange(nOpacity, 0, 100);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    QImage& image = pBitmap->image;
    const int w = image.width(), h = image.height();
    // Starts the grid between one block and one pixel before the picture: a centre of 25 with
    // blocks of 10 starts at -5, and a centre of 20 at -10. FloorDiv makes this hold for a
    // negative centre too.
    for (int top = cy - (FloorDiv(cy, nHeight) + 1) * nHeight; top < h; top += nHeight) {
        for (int left = cx - (FloorDiv(cx, nWidth) + 1) * nWidth; left < w; left += nWidth) {
            const int x0 = qMax(0, left), x1 = qMin(w, left + nWidth);
            const int y0 = qMax(0, top), y1 = qMin(h, top + nHeight);
            // A first block that ends exactly at the picture's edge covers nothing, and its pixel
            // count of 0 would be divided by below.
            if (x0 >= x1 || y0 >= y1)
                continue;
            qint64 r = 0, g = 0, b = 0;
            // The whole block is summed before any of it is written. Blocks do not overlap, so no
            // copy of the picture is needed.
            for (int y = y0; y < y1; ++y)
                for (const QRgb* p = Row(image, y) + x0; p != Row(image, y) + x1; ++p) {
                    r += qRed(*p);
                    g += qGreen(*p);
                    b += qBlue(*p);
                }
            const qint64 n = qint64(x1 - x0) * (y1 - y0);
            // The mean is opaque, but Mix keeps each pixel's own alpha.
            const QRgb mean = qRgb(int(r / n), int(g / n), int(b / n));
            for (int y = y0; y < y1; ++y) {
                QRgb* row = Row(image, y);
                for (int x = x0; x < x1; ++x)
                    row[x] = Mix(row[x], mean, nOpacity / 100.0);
            }
        }
    }
    return ImageKitError::kSuccess;
}

int KitArtisticFilters::Bricks(KitBitmap* pBitmap, const BrickParams& params)
{
    const bool bValid = params.nBrickWidth >= 2 && params.nBrickHeight >= 2 && InRange(params.nMortar, 0, 100) &&
                        InRange(params.nShade, 0, 100) && InRange(params.nBevel, 0, 100) &&
                        InRange(params.nRowShift, 0, 100);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    // Unlike tiles, bricks take their light direction and full shade from the parameters, and the
    // final 0 leaves the means out, so each brick keeps its detail.
    BuildWall(pBitmap->image, Wall{params.nBrickWidth, params.nBrickHeight, params.nOffsetX, params.nOffsetY,
                                   params.nRowShift, params.nMortar, params.mortar, params.nBevel, params.nShade,
                                   params.nLightHundredths / 100.0, 0});
    return ImageKitError::kSuccess;
}

// Sharpens by pushing each channel away from its blurred value, which strengthens contrast at
// edges and leaves even areas nearly alone.
int KitArtisticFilters::UnsharpMask(KitBitmap* pBitmap, int nAmount, int nRadius, int nThreshold)
{
    const bool bValid = InRange(nAmount, 0, 1000) && InRange(nRadius, 1, 1000) && InRange(nThreshold, 0, 255);
    if (const int rc = Start(pBitmap, bValid); rc != ImageKitError::kSuccess)
        return rc;
    QImage& image = pBitmap->image;
    KitBitmap blurred;
    blurred.image = image.copy();
    // The radius is in tenths of a pixel, rounded: 14 gives 1 and 15 gives 2. Values below 5 would
    // round to 0 and are raised to 1.
    const int rc = KitImageProcessing::GaussianBlur(&blurred, qMax(1, (nRadius + 5) / 10));
    if (rc != ImageKitError::kSuccess)
        return rc;
    const double amount = nAmount / 100.0;
    for (int y = 0; y < image.height(); ++y) {
        QRgb* out = Row(image, y);
        const QRgb* b = reinterpret_cast<const QRgb*>(blurred.image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A channel of 120 over a blurred 100 at an amount of 150 becomes 120 + 20 * 1.5 =
            // 150. Differences up to and including the threshold are left alone, so faint noise is
            // not sharpened.
            auto sharpen = [&](int p, int q) {
                return std::abs(p - q) > nThreshold ? Clamp255(p + (p - q) * amount) : p;
            };
            out[x] = qRgba(sharpen(qRed(out[x]), qRed(b[x])), sharpen(qGreen(out[x]), qGreen(b[x])),
                           sharpen(qBlue(out[x]), qBlue(b[x])), qAlpha(out[x]));
        }
    }
    return ImageKitError::kSuccess;
}
