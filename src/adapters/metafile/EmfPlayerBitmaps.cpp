// EmfPlayer: block transfers, device-independent bitmaps and gradient fills.
#include "adapters/metafile/EmfPlayer.h"

#include "adapters/metafile/EmfRecordParts.h"
#include "adapters/metafile/EmfRecordReader.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiRasterOp.h"
#include "framework/dc/LazyShadow.h"
#include "framework/dc/VectorTarget.h"
#include "framework/dib/PackedDib.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The source rectangle of a block transfer, in pixels of its picture: the position at xAt and
// (cx, cy) through the source transform at xformAt.
QRectF bltSource(const EmfRecordReader& r, std::size_t xAt, std::size_t xformAt, LONG cx, LONG cy)
{
    const LONG xSrc = r.Long(xAt), ySrc = r.Long(xAt + 4);
    const float m11 = r.Float(xformAt), m22 = r.Float(xformAt + 12), dxSrc = r.Float(xformAt + 16),
                dySrc = r.Float(xformAt + 20);
    const double sxScale = std::isfinite(m11) && m11 != 0 ? m11 : 1, syScale = std::isfinite(m22) && m22 != 0 ? m22 : 1;
    const double sx = xSrc * sxScale + (std::isfinite(dxSrc) ? dxSrc : 0);
    const double sy = ySrc * syScale + (std::isfinite(dySrc) ? dySrc : 0);
    return QRectF(sx, sy, cx * sxScale, cy * syScale);
}

} // namespace

// ---- bitmaps ------------------------------------------------------------------------------------

void EmfPlayer::drawImage(double x, double y, double w, double h, const QImage& img, const QRectF& src, DWORD rop,
                          double constantAlpha, bool blend)
{
    if (!blend && gdi::rop3UsesPattern((rop >> 16) & 0xFF))
        realizeBrush(); // the operation mixes in the selected brush
    QImage* surface = m_dc->GetSurface();
    if ((blend || !axisAligned()) && surface) {
        // Painted through the transform, clipped as the DC clips. A negative width or height
        // mirrors the picture, as the DC's own blits do.
        QTransform mirror;
        if (w < 0 || h < 0) {
            mirror = QTransform(w < 0 ? -1 : 1, 0, 0, h < 0 ? -1 : 1, w < 0 ? 2 * x : 0, h < 0 ? 2 * y : 0);
            w = std::abs(w);
            h = std::abs(h);
        }
        const QTransform toDevice = mirror * m_T * m_dc->GetDeviceTransform();
        // Only the surface's pixels can be touched: a picture placed far outside it (coordinates
        // past the integer range once mapped) touches none.
        const QRectF mapped = toDevice.mapRect(QRectF(x, y, w, h)).intersected(QRectF(surface->rect()));
        const QRect touched =
            mapped.isValid() ? mapped.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(surface->rect()) : QRect();
        // A printer page's pixels under the picture are brought up to date first.
        if (LazyShadow* lazy = VectorTarget::LazyOf(m_dc->GetVectorTarget()))
            lazy->Prepare(touched);
        {
            QPainter p(surface);
            p.setClipRegion(m_dc->GetDeviceClipRegion());
            p.setTransform(toDevice);
            p.setOpacity(std::clamp(constantAlpha, 0.0, 1.0));
            p.drawImage(QRectF(x, y, w, h), img, src);
        }
        m_dc->SurfaceWritten(touched);
        return;
    }
    const POINT a = mapPoint(x, y), b = mapPoint(x + w, y + h);
    if (!axisAligned()) {
        // A DC without pixels of its own (a recording) gets the upright box around the picture.
        const QRectF box = m_T.mapRect(QRectF(x, y, w, h).normalized());
        m_dc->StretchImage(emf::clampRound(box.left()), emf::clampRound(box.top()), emf::clampRound(box.width()),
                           emf::clampRound(box.height()), img, emf::clampRound(src.x()), emf::clampRound(src.y()),
                           emf::clampRound(src.width()), emf::clampRound(src.height()), rop);
        return;
    }
    // The source rectangle comes from the record and may be any size: rounded and clamped.
    m_dc->StretchImage(a.x, a.y, b.x - a.x, b.y - a.y, img, emf::clampRound(src.x()), emf::clampRound(src.y()),
                       emf::clampRound(src.width()), emf::clampRound(src.height()), rop);
}

void EmfPlayer::playBlt(const EmfRecordReader& r, DWORD type)
{
    const bool stretch = type == emf::EMR_STRETCHBLT || type == emf::EMR_ALPHABLEND;
    if (!r.Fits(0, 1, stretch ? 108 : 100))
        return;
    const LONG xDest = r.Long(24), yDest = r.Long(28), cxDest = r.Long(32), cyDest = r.Long(36);
    const DWORD rop = r.Dword(40);
    const DWORD offBmi = r.Dword(84), cbBmi = r.Dword(88), offBits = r.Dword(92), cbBits = r.Dword(96);
    const LONG cxSrc = stretch ? r.Long(100) : cxDest, cySrc = stretch ? r.Long(104) : cyDest;
    if (cbBmi == 0) {
        if (type != emf::EMR_ALPHABLEND)
            blitOrPattern(xDest, yDest, cxDest, cyDest, nullptr, QRectF(), rop); // no source: a pattern fill
        return;
    }
    const PackedDib dib = emf::dibFromRecord(r, offBmi, cbBmi, offBits, cbBits);
    if (dib.IsNull())
        return;
    const bool blend = type == emf::EMR_ALPHABLEND;
    const BYTE alphaFormat = BYTE(rop >> 24), constant = BYTE(rop >> 16);
    const QImage img = dib.ToQImage(blend && (alphaFormat & 0x01) ? PackedDib::Alpha::Premultiplied
                                                                  : PackedDib::Alpha::Ignore);
    if (img.isNull())
        return;
    // The source position goes through the record's source transform (pixels of the bitmap).
    const QRectF src = bltSource(r, 44, 52, cxSrc, cySrc);
    drawImage(xDest, yDest, cxDest, cyDest, img, src, blend ? SRCCOPY : rop, blend ? constant / 255.0 : 1.0, blend);
}

void EmfPlayer::playDibBits(const EmfRecordReader& r, DWORD type)
{
    const bool stretch = type == emf::EMR_STRETCHDIBITS;
    if (!r.Fits(0, 1, stretch ? 80 : 76))
        return;
    const LONG xDest = r.Long(24), yDest = r.Long(28), xSrc = r.Long(32), ySrc = r.Long(36);
    const LONG cxSrc = r.Long(40), cySrc = r.Long(44);
    const DWORD offBmi = r.Dword(48), cbBmi = r.Dword(52), offBits = r.Dword(56), cbBits = r.Dword(60);
    const DWORD bandRows = stretch ? 0 : std::min<DWORD>(r.Dword(72), INT32_MAX);
    const PackedDib dib = emf::dibFromRecord(r, offBmi, cbBmi, offBits, cbBits, emf::kMaxPicturePixels, bandRows);
    if (dib.IsNull())
        return;
    const QImage img = dib.ToQImage();
    if (img.isNull())
        return;
    DWORD rop = SRCCOPY;
    LONG cxDest = cxSrc, cyDest = cySrc, yFromOrigin = ySrc;
    if (stretch) {
        rop = r.Dword(68);
        cxDest = r.Long(72);
        cyDest = r.Long(76);
    } else {
        // The record's rows start at iStartScan of the full picture.
        yFromOrigin = LONG(qint64(ySrc) - r.Dword(68));
    }
    // The source rectangle counts from the DIB's origin: the bottom row of a bottom-up DIB.
    const double top = dib.IsTopDown() ? yFromOrigin : double(dib.Height()) - yFromOrigin - cySrc;
    drawImage(xDest, yDest, cxDest, cyDest, img, QRectF(xSrc, top, cxSrc, cySrc), rop, 1.0, false);
}

void EmfPlayer::blitOrPattern(LONG x, LONG y, LONG w, LONG h, const QImage* img, const QRectF& src, DWORD rop)
{
    if (img) {
        drawImage(x, y, w, h, *img, src, rop, 1.0, false);
        return;
    }
    if (gdi::rop3UsesSource((rop >> 16) & 0xFF))
        return; // an operation that reads a source the record does not carry
    realizeBrush();
    if (axisAligned()) {
        const POINT a = mapPoint(x, y), b = mapPoint(double(x) + w, double(y) + h);
        m_dc->PatBlt(a.x, a.y, b.x - a.x, b.y - a.y, rop);
        return;
    }
    QPainterPath path;
    path.addRect(QRectF(x, y, w, h));
    m_dc->SaveDC();
    m_dc->SelectStockObject(NULL_PEN);
    drawOutline(path, true, false);
    m_dc->RestoreDC(-1);
    forgetRealized();
}

bool EmfPlayer::maskRegion(const QImage& mask, LONG xMask, LONG yMask, LONG x, LONG y, LONG w, LONG h,
                           QRegion& out) const
{
    if (!m_dc->GetSurface() || w <= 0 || h <= 0 || mask.isNull())
        return false;
    const QTransform toDevice = m_T * m_dc->GetDeviceTransform();
    bool invertible = false;
    const QTransform back = toDevice.inverted(&invertible);
    if (!invertible)
        return false;
    // Only the pixels drawing may touch are looked at, so the work is bounded by the target.
    const QRect box = toDevice.mapRect(QRectF(x, y, w, h))
                          .toAlignedRect()
                          .intersected(m_dc->GetDeviceClipRegion().boundingRect());
    std::vector<QRect> runs;
    for (int dy = box.top(); dy <= box.bottom(); ++dy) {
        int runStart = -1;
        for (int dx = box.left(); dx <= box.right() + 1; ++dx) {
            bool set = false;
            if (dx <= box.right()) {
                const QPointF m = back.map(QPointF(dx + 0.5, dy + 0.5));
                const double u = std::floor(m.x() - x), v = std::floor(m.y() - y);
                if (u >= 0 && v >= 0 && u < w && v < h) {
                    const double mx = xMask + u, my = yMask + v;
                    if (mx >= 0 && my >= 0 && mx < mask.width() && my < mask.height())
                        set = qGray(mask.pixel(int(mx), int(my))) >= 128;
                }
            }
            if (set && runStart < 0) {
                runStart = dx;
            } else if (!set && runStart >= 0) {
                runs.emplace_back(QPoint(runStart, dy), QPoint(dx - 1, dy));
                runStart = -1;
            }
        }
    }
    out = QRegion();
    if (!runs.empty())
        out.setRects(runs.data(), int(runs.size())); // one-row bands in y-x order
    return true;
}

void EmfPlayer::playMaskBlt(const EmfRecordReader& r)
{
    if (!r.Fits(0, 1, 128))
        return;
    const LONG xDest = r.Long(24), yDest = r.Long(28), cxDest = r.Long(32), cyDest = r.Long(36);
    const DWORD rop4 = r.Dword(40);
    // The low three bytes are the operation where the mask is set; the high byte is the index
    // of the one where it is clear.
    const DWORD fore = rop4 & 0x00FFFFFF, back = (rop4 >> 24) << 16;
    QImage img;
    if (r.Dword(88) != 0) {
        img = emf::dibFromRecord(r, r.Dword(84), r.Dword(88), r.Dword(92), r.Dword(96)).ToQImage();
        if (img.isNull())
            return;
    }
    const QRectF src = bltSource(r, 44, 52, cxDest, cyDest);
    const QImage* source = img.isNull() ? nullptr : &img;
    QRegion set;
    QImage mask;
    if (r.Dword(116) != 0)
        mask = emf::dibFromRecord(r, r.Dword(112), r.Dword(116), r.Dword(120), r.Dword(124)).ToQImage();
    if (mask.isNull() || !maskRegion(mask, r.Long(100), r.Long(104), xDest, yDest, cxDest, cyDest, set)) {
        // Without a mask (or a surface to lay one on) the whole rectangle takes the foreground.
        blitOrPattern(xDest, yDest, cxDest, cyDest, source, src, fore);
        return;
    }
    CRgn rgn;
    if (!rgn.CreateFromRegion(set))
        return;
    constexpr DWORD kDestinationIndex = 0xAA; // leaves the destination as it is
    if ((back >> 16) != kDestinationIndex) {
        m_dc->SaveDC();
        m_dc->SelectClipRgn(&rgn, RGN_DIFF);
        blitOrPattern(xDest, yDest, cxDest, cyDest, source, src, back);
        m_dc->RestoreDC(-1);
        forgetRealized();
    }
    if (!set.isEmpty()) {
        m_dc->SaveDC();
        m_dc->SelectClipRgn(&rgn, RGN_AND);
        blitOrPattern(xDest, yDest, cxDest, cyDest, source, src, fore);
        m_dc->RestoreDC(-1);
        forgetRealized();
    }
}

void EmfPlayer::playPlgBlt(const EmfRecordReader& r)
{
    if (!r.Fits(0, 1, 140))
        return;
    // Three corners of the parallelogram: where the source's upper left, upper right and lower
    // left corners go.
    const QPointF p0(r.Long(24), r.Long(28)), p1(r.Long(32), r.Long(36)), p2(r.Long(40), r.Long(44));
    const LONG xSrc = r.Long(48), ySrc = r.Long(52), cxSrc = r.Long(56), cySrc = r.Long(60);
    if (cxSrc <= 0 || cySrc <= 0)
        return;
    QImage img = emf::dibFromRecord(r, r.Dword(96), r.Dword(100), r.Dword(104), r.Dword(108)).ToQImage();
    if (img.isNull())
        return;
    const QRectF src = bltSource(r, 48, 64, cxSrc, cySrc);
    const QRect part = src.toAlignedRect().intersected(img.rect());
    if (part.isEmpty() || src.width() <= 0 || src.height() <= 0)
        return;
    QImage piece = img.copy(part).convertToFormat(QImage::Format_ARGB32);
    if (r.Dword(128) != 0) {
        // Mask pixels clear leave the destination; the mask lies over the source rectangle.
        const QImage mask = emf::dibFromRecord(r, r.Dword(124), r.Dword(128), r.Dword(132), r.Dword(136)).ToQImage();
        if (mask.isNull())
            return;
        const qint64 mx0 = qint64(r.Long(112)) + part.left() - xSrc, my0 = qint64(r.Long(116)) + part.top() - ySrc;
        for (int y = 0; y < piece.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(piece.scanLine(y));
            for (int x = 0; x < piece.width(); ++x) {
                const qint64 mx = mx0 + x, my = my0 + y;
                const bool on = mx >= 0 && my >= 0 && mx < mask.width() && my < mask.height() &&
                                qGray(mask.pixel(int(mx), int(my))) >= 128;
                if (!on)
                    row[x] = 0;
            }
        }
    }
    // Source pixels to the parallelogram in metafile units, then on through the transform.
    const QTransform toUnit = QTransform::fromTranslate(-src.x(), -src.y()) *
                              QTransform::fromScale(1 / src.width(), 1 / src.height());
    const QTransform toParallelogram(p1.x() - p0.x(), p1.y() - p0.y(), p2.x() - p0.x(), p2.y() - p0.y(), p0.x(),
                                     p0.y());
    if (toParallelogram.determinant() == 0)
        return;
    const QTransform saved = m_T;
    m_T = toUnit * toParallelogram * m_T;
    drawImage(part.x(), part.y(), part.width(), part.height(), piece, piece.rect(), SRCCOPY, 1.0, true);
    m_T = saved;
}

void EmfPlayer::playTransparentBlt(const EmfRecordReader& r)
{
    if (!r.Fits(0, 1, 108))
        return;
    const LONG xDest = r.Long(24), yDest = r.Long(28), cxDest = r.Long(32), cyDest = r.Long(36);
    const DWORD key = r.Dword(40);
    QImage img = emf::dibFromRecord(r, r.Dword(84), r.Dword(88), r.Dword(92), r.Dword(96)).ToQImage();
    if (img.isNull())
        return;
    img = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = qRgb(int(key & 0xFF), int((key >> 8) & 0xFF), int((key >> 16) & 0xFF));
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((row[x] | 0xFF000000u) == keyRgb)
                row[x] = 0;
    }
    drawImage(xDest, yDest, cxDest, cyDest, img, bltSource(r, 44, 52, r.Long(100), r.Long(104)), SRCCOPY, 1.0, true);
}

void EmfPlayer::playGradientFill(const EmfRecordReader& r)
{
    if (!r.Fits(24, 1, 12))
        return;
    const DWORD nVer = r.Dword(24), nObjects = r.Dword(28), mode = r.Dword(32);
    if (mode > emf::GRADIENT_FILL_TRIANGLE || !r.Fits(36, nVer, 16))
        return;
    const std::size_t objectsAt = 36 + 16 * std::size_t(nVer);
    const std::size_t objectSize = mode == emf::GRADIENT_FILL_TRIANGLE ? 12 : 8;
    if (!r.Fits(objectsAt, nObjects, objectSize))
        return;
    struct Vertex {
        QPointF at;
        double c[3];
    };
    auto vertex = [&](DWORD i) {
        const std::size_t v = 36 + 16 * std::size_t(i);
        Vertex out{QPointF(r.Long(v), r.Long(v + 4)), {}};
        for (int k = 0; k < 3; ++k) {
            WORD c = 0;
            r.Get(v + 8 + 2 * std::size_t(k), c);
            out.c[k] = c / 256.0; // 16-bit channels
        }
        return out;
    };
    QImage* surface = VectorTarget::PreparedSurface(m_dc);
    const QTransform toDevice = m_T * m_dc->GetDeviceTransform();
    const QRegion clip = surface ? m_dc->GetDeviceClipRegion() : QRegion();
    const QRect clipBox = clip.boundingRect();
    // Pixels shaded by one record, at most (a record of many shapes stops there).
    qint64 budget = qint64(1) << 26;
    for (DWORD o = 0; o < nObjects; ++o) {
        const std::size_t at = objectsAt + objectSize * std::size_t(o);
        const int corners = mode == emf::GRADIENT_FILL_TRIANGLE ? 3 : 2;
        Vertex v[3];
        bool ok = true;
        for (int k = 0; k < corners; ++k) {
            const DWORD index = r.Dword(at + 4 * std::size_t(k));
            ok = ok && index < nVer;
            if (ok)
                v[k] = vertex(index);
        }
        if (!ok)
            continue;
        std::vector<QPointF> shape;
        if (corners == 3)
            shape = {v[0].at, v[1].at, v[2].at};
        else
            shape = {v[0].at, QPointF(v[1].at.x(), v[0].at.y()), v[1].at, QPointF(v[0].at.x(), v[1].at.y())};
        if (!surface) {
            // A target without pixels of its own (a recording) gets the shape in its mean colour.
            double mean[3] = {0, 0, 0};
            for (int k = 0; k < corners; ++k)
                for (int c = 0; c < 3; ++c)
                    mean[c] += v[k].c[c] / corners;
            CBrush brush;
            if (!brush.CreateSolidBrush(RGB(int(mean[0]), int(mean[1]), int(mean[2]))))
                continue;
            const std::vector<POINT> pts = mapPoints(shape);
            m_dc->SaveDC();
            m_dc->SelectStockObject(NULL_PEN);
            m_dc->SelectObject(&brush);
            m_dc->Polygon(pts.data(), int(pts.size()));
            m_dc->RestoreDC(-1);
            forgetRealized();
            continue;
        }
        QPolygonF device;
        for (const QPointF& p : shape)
            device << toDevice.map(p);
        const QRect box = device.boundingRect().toAlignedRect().intersected(clipBox);
        if (box.isEmpty())
            continue;
        // Each shape costs its pixels, and a small shape as much as 32 x 32 of them.
        budget -= std::max<qint64>(qint64(box.width()) * box.height(), 1024);
        if (budget < 0)
            break;
        QImage shade(box.size(), QImage::Format_ARGB32);
        shade.fill(0);
        // Rectangles shade across (or down) the metafile rectangle; triangles by the
        // barycentric weights of the device pixel, which a linear transform keeps.
        bool invertible = false;
        const QTransform back = toDevice.inverted(&invertible);
        const QPointF d0 = device[0], d1 = device[1], d2 = device[corners == 3 ? 2 : 1];
        const double area = (d1.x() - d0.x()) * (d2.y() - d0.y()) - (d2.x() - d0.x()) * (d1.y() - d0.y());
        if (corners == 3 ? area == 0 : !invertible)
            continue;
        const QRectF rect = QRectF(v[0].at, v[1].at).normalized();
        for (int y = 0; y < box.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(shade.scanLine(y));
            for (int x = 0; x < box.width(); ++x) {
                const QPointF p(box.left() + x + 0.5, box.top() + y + 0.5);
                double w[3] = {0, 0, 0};
                if (corners == 3) {
                    w[1] = ((p.x() - d0.x()) * (d2.y() - d0.y()) - (d2.x() - d0.x()) * (p.y() - d0.y())) / area;
                    w[2] = ((d1.x() - d0.x()) * (p.y() - d0.y()) - (p.x() - d0.x()) * (d1.y() - d0.y())) / area;
                    w[0] = 1 - w[1] - w[2];
                    if (w[0] < 0 || w[1] < 0 || w[2] < 0)
                        continue;
                } else {
                    const QPointF m = back.map(p);
                    if (m.x() < rect.left() || m.x() >= rect.right() || m.y() < rect.top() || m.y() >= rect.bottom())
                        continue;
                    const bool across = mode == emf::GRADIENT_FILL_RECT_H;
                    const double from = across ? v[0].at.x() : v[0].at.y(), to = across ? v[1].at.x() : v[1].at.y();
                    const double t = to != from ? std::clamp(((across ? m.x() : m.y()) - from) / (to - from), 0.0, 1.0) : 0;
                    w[0] = 1 - t;
                    w[1] = t;
                }
                double c[3] = {0, 0, 0};
                for (int k = 0; k < corners; ++k)
                    for (int ch = 0; ch < 3; ++ch)
                        c[ch] += w[k] * v[k].c[ch];
                row[x] = qRgb(std::clamp(int(c[0] + 0.5), 0, 255), std::clamp(int(c[1] + 0.5), 0, 255),
                              std::clamp(int(c[2] + 0.5), 0, 255));
            }
        }
        QPainter painter(surface);
        painter.setClipRegion(clip);
        painter.drawImage(box.topLeft(), shade);
    }
}
