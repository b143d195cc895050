// Graphics: images drawn, stretched, turned and through image attributes.
#include "framework/gdiplus/Graphics.h"

#include "framework/gdiplus/GraphicsSupport.h"
#include "framework/gdiplus/Image.h"
#include "framework/gdiplus/ImageAttributes.h"
#include "framework/gdiplus/Matrix.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Gdiplus {

namespace {

// Draws images by reducing each overload to a source rectangle and three destination corners
// (top-left, top-right, bottom-left), which DrawImageCore turns into one transform. Source units
// become image pixels in SourceInPixels; calls that give only a position take their size from the
// resolutions in DrawImageNatural. The core checks its input, drops what cannot be seen, crops,
// applies the attributes and shrinks if needed, then paints the target image and, where there is
// one, the vector record. Each change to the cropped picture is matched by a change to its source
// rectangle and transform, so those three must stay in step.
bool highQualityInterpolation(InterpolationMode m)
{
    return m == InterpolationModeHighQuality || m == InterpolationModeHighQualityBicubic
        || m == InterpolationModeHighQualityBilinear || m == InterpolationModeBicubic;
}

} // namespace

// ---- pictures ----------------------------------------------------------------------------------

QRectF Graphics::SourceInPixels(const Image& image, const QRectF& src, Unit unit) const
{
    double kx = 1, ky = 1;
    const double dx = image.GetHorizontalResolution(), dy = image.GetVerticalResolution();
    // The factors are pixels per unit, from the image's own resolution and not the target's. At 96
    // dpi, 72 points, 1 inch, 300 document units and 25.4 mm all come to 96 pixels. Units without
    // a case keep a factor of 1 and so count as pixels.
    switch (unit) {
    case UnitPoint: kx = dx / 72; ky = dy / 72; break;
    case UnitInch: kx = dx; ky = dy; break;
    case UnitDocument: kx = dx / 300; ky = dy / 300; break;
    case UnitMillimeter: kx = dx / 25.4; ky = dy / 25.4; break;
    default: break;
    }
    return QRectF(src.x() * kx, src.y() * ky, src.width() * kx, src.height() * ky);
}

// Expects dst to hold three world points: where the top-left, top-right and bottom-left corners of
// src go. Ok does not mean that pixels changed: a picture that is out of view, or flattened to a
// line, also returns Ok.
Status Graphics::DrawImageCore(Image* image, const QPointF* dst, const QRectF& src, Unit srcUnit,
                               const ImageAttributes* attributes, DrawImageAbort callback, void* callbackData)
{
    // The null test comes first, as the rest of the condition uses the image. The unit test relies
    // on the enum running from UnitWorld to UnitMillimeter.
    if (!image || !image->IsValid() || Ready() != Ok || srcUnit < UnitWorld || srcUnit > UnitMillimeter)
        return SetStatus(InvalidParameter);
    for (int i = 0; i < 3; ++i)
        if (!fin(dst[i].x()) || !fin(dst[i].y()))
            return SetStatus(InvalidParameter);
    // A source size must be positive, so mirroring is possible only through the destination
    // points.
    if (!fin(src.x()) || !fin(src.y()) || !fin(src.width()) || !fin(src.height()) || !(src.width() > 0)
        || !(src.height() > 0))
        return SetStatus(InvalidParameter);
    // The callback is asked once, before any pixel is touched, so an aborted call leaves the
    // target as it was.
    if (callback && callback(callbackData))
        return SetStatus(Aborted);
    const QRect bounds = DeviceBounds();
    if (bounds.isEmpty())
        return Ok;

    const QImage& frame = image->FrameImage();
    const QRectF srcPx = SourceInPixels(*image, src, srcUnit);
    // Only the part of the source inside the frame is drawn, but the transform below still uses
    // the whole source rectangle, so that part keeps its place and scale. A source 20 pixels wide
    // on a 10 pixel image, sent to a width of 100, fills the left 50.
    const QRectF visibleSrc = srcPx.intersected(QRectF(frame.rect()));
    if (visibleSrc.isEmpty())
        return Ok;
    // Source pixels to device: the source rectangle onto the parallelogram.
    // Pictures are placed on whole pixels: no half-pixel offset, so a picture
    // drawn at its own size copies exactly.
    const QTransform toDevice =
        Matrix::FromParallelogram(srcPx.x(), srcPx.y(), srcPx.width(), srcPx.height(), dst[0], dst[1], dst[2])
        * WorldToDevice(false);
    // A determinant near zero means the picture collapses to a line or a point, as with a
    // destination of no width. The negated comparison also catches NaN.
    const double det = toDevice.m11() * toDevice.m22() - toDevice.m12() * toDevice.m21();
    if (!(std::fabs(det) > 1e-12))
        return Ok;
    // mapRect gives the bounding box of a turned picture, so this test may let an unseen one
    // through, but it does not drop a visible one.
    if (!toDevice.mapRect(visibleSrc).intersects(QRectF(bounds)))
        return Ok;

    // Grows outward to whole pixels, then stays within the frame, because QImage::copy would pad
    // anything outside it. A visible span from 2.5 to 5.5 needs pixels 2 up to 6, and partSrc then
    // starts at 0.5.
    const QRect need = visibleSrc.toAlignedRect() & frame.rect();
    QImage part = need == frame.rect() ? frame : frame.copy(need);
    // Runs after the crop, so only the needed pixels are adjusted. The steps below measure in
    // pixels of the crop, so the result has to keep its size.
    if (attributes)
        part = attributes->Apply(part, ColorAdjustTypeBitmap);
    QRectF partSrc = visibleSrc.translated(-need.topLeft());
    // Qt applies the left factor first: crop pixels move back to their place in the frame, then go
    // to the device.
    QTransform partToDevice = QTransform::fromTranslate(need.x(), need.y()) * toDevice;

    // Strong reductions look better averaged over the source first.
    const double sx = std::hypot(partToDevice.m11(), partToDevice.m12());
    // The length of one source step after mapping gives the scale along each picture axis, which
    // stays right when the picture is turned or sheared.
    const double sy = std::hypot(partToDevice.m21(), partToDevice.m22());
    // One axis below half size is enough to enter. The other is capped at 1 below, so this step
    // never enlarges.
    if (highQualityInterpolation(m_state.interpolation) && (sx < 0.5 || sy < 0.5) && sx > 0 && sy > 0) {
        // Rounding up and the minimum of 1 keep the scaled image from being empty. A part 10
        // pixels wide at scale 0.25 becomes 3 wide.
        const int nw = std::max(1, int(std::ceil(part.width() * std::min(1.0, sx))));
        const int nh = std::max(1, int(std::ceil(part.height() * std::min(1.0, sy))));
        // Taken from the rounded size and not from sx and sy, so the placement stays exact. For 10
        // pixels cut to 3, fx is 0.3, and the painter still scales by 0.25 / 0.3, about 0.83.
        const double fx = double(nw) / part.width(), fy = double(nh) / part.height();
        part = part.scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        partSrc = QRectF(partSrc.x() * fx, partSrc.y() * fy, partSrc.width() * fx, partSrc.height() * fy);
        // Undoes the reduction first, so pixels of the smaller image land where the original ones
        // would have.
        partToDevice = QTransform::fromScale(1 / fx, 1 / fy) * partToDevice;
    }

    // touch is given the affected device area before the painter opens on the image. The extra
    // pixel on each side leaves room for smoothed edges.
    touch(m_target, partToDevice.mapRect(partSrc).toAlignedRect().adjusted(-1, -1, 1, 1) & bounds);
    QPainter p(m_target.image);
    if (!p.isActive())
        return SetStatus(GenericError);
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_state.interpolation != InterpolationModeNearestNeighbor);
    p.setRenderHint(QPainter::Antialiasing, Antialiased());
    // Source replaces the target pixels, alpha included, where SourceOver blends with them.
    p.setCompositionMode(m_state.compositing == CompositingModeSourceCopy ? QPainter::CompositionMode_Source
                                                                          : QPainter::CompositionMode_SourceOver);
    // Comes before setTransform because Qt reads a clip through the transform in force when it is
    // set; the picture's transform must not move it.
    PrepareClip(p);
    p.setTransform(partToDevice);
    p.drawImage(partSrc.topLeft(), part, partSrc);
    if (m_target.vector) {
        // In source-copy mode the vector record is given only the device rectangle, after the
        // image has been painted. Otherwise the picture is drawn into it again.
        if (m_state.compositing == CompositingModeSourceCopy) {
            m_target.vector->Patch(partToDevice.mapRect(partSrc).toAlignedRect().adjusted(-1, -1, 1, 1));
        } else {
            const QRegion clip = m_target.hasClip ? m_target.clip : QRegion(m_target.image->rect());
            QPainter& v = m_target.vector->Begin(clip, m_state.clipInfinite ? nullptr : &m_state.clip);
            v.setRenderHint(QPainter::SmoothPixmapTransform, m_state.interpolation != InterpolationModeNearestNeighbor);
            // The true combines this transform with the one Begin left on the painter, where the
            // image painter above had its transform replaced.
            v.setTransform(partToDevice, true);
            v.drawImage(partSrc.topLeft(), part, partSrc);
        }
    }
    return Ok;
}

// Keeps the picture's physical size: pixels times target dpi over image dpi. 200 pixels at 192 dpi
// on a 96 dpi target become 100 units wide.
Status Graphics::DrawImageNatural(Image* image, double x, double y, const QRectF& src, Unit srcUnit)
{
    // Checked here as well as in the core, because the resolutions are read before the core is
    // called.
    if (!image || !image->IsValid())
        return SetStatus(InvalidParameter);
    const QRectF px = SourceInPixels(*image, src, srcUnit);
    const double w = px.width() * m_target.dpiX / image->GetHorizontalResolution();
    const double h = px.height() * m_target.dpiY / image->GetVerticalResolution();
    const QPointF dst[3] = {QPointF(x, y), QPointF(x + w, y), QPointF(x, y + h)};
    return DrawImageCore(image, dst, src, srcUnit, nullptr, nullptr, nullptr);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    if (!image)
        return SetStatus(InvalidParameter);
    return DrawImageNatural(image, x, y, QRectF(0, 0, image->GetWidth(), image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const PointF& p) { return DrawImage(image, p.X, p.Y); }
Status Graphics::DrawImage(Image* image, const Point& p) { return DrawImage(image, REAL(p.X), REAL(p.Y)); }
Status Graphics::DrawImage(Image* image, INT x, INT y) { return DrawImage(image, REAL(x), REAL(y)); }

// Stretches the whole picture into the rectangle. The source is given in pixels, so the image's
// resolution has no effect on the size.
Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h)
{
    if (!image)
        return SetStatus(InvalidParameter);
    return DrawImage(image, RectF(x, y, w, h), 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const RectF& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
Status Graphics::DrawImage(Image* image, const Rect& r) { return DrawImage(image, RectF(r)); }
Status Graphics::DrawImage(Image* image, INT x, INT y, INT w, INT h)
{
    return DrawImage(image, REAL(x), REAL(y), REAL(w), REAL(h));
}

Status Graphics::DrawImage(Image* image, const PointF* destPoints, INT count)
{
    if (!image)
        return SetStatus(InvalidParameter);
    return DrawImage(image, destPoints, count, 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, const Point* destPoints, INT count)
{
    // Must come before toF, which reads the points.
    if (!destPoints || count != 3)
        return SetStatus(InvalidParameter);
    const auto f = toF(destPoints, count);
    return DrawImage(image, f.data(), count);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcw, REAL srch, Unit srcUnit)
{
    if (!fin(x) || !fin(y))
        return SetStatus(InvalidParameter);
    // The source is checked before DrawImageNatural derives the destination size from it.
    if (!fin(srcx) || !fin(srcy) || !fin(srcw) || !fin(srch) || !(srcw > 0) || !(srch > 0))
        return SetStatus(InvalidParameter);
    return DrawImageNatural(image, x, y, QRectF(srcx, srcy, srcw, srch), srcUnit);
}

Status Graphics::DrawImage(Image* image, const RectF& d, REAL srcx, REAL srcy, REAL srcw, REAL srch, Unit srcUnit,
                           const ImageAttributes* attributes, DrawImageAbort callback, void* callbackData)
{
    // A width or height of zero passes, and the core then draws nothing and returns Ok.
    if (!finRect(d))
        return SetStatus(InvalidParameter);
    // A negative width or height mirrors the picture.
    const QPointF dst[3] = {QPointF(d.X, d.Y), QPointF(d.X + d.Width, d.Y), QPointF(d.X, d.Y + d.Height)};
    return DrawImageCore(image, dst, QRectF(srcx, srcy, srcw, srch), srcUnit, attributes, callback, callbackData);
}

// Three points fix a parallelogram; the fourth corner follows as second plus third minus first.
// (0,0), (10,0) and (5,10) imply (15,10).
Status Graphics::DrawImage(Image* image, const PointF* destPoints, INT count, REAL srcx, REAL srcy, REAL srcw,
                           REAL srch, Unit srcUnit, const ImageAttributes* attributes, DrawImageAbort callback,
                           void* callbackData)
{
    if (!destPoints || (count != 3 && count != 4))
        return SetStatus(InvalidParameter);
    // Four points are a recognised form with its own status, so callers can tell it from a wrong
    // count.
    if (count == 4)
        return SetStatus(NotImplemented);
    const QPointF dst[3] = {QPointF(destPoints[0].X, destPoints[0].Y), QPointF(destPoints[1].X, destPoints[1].Y),
                            QPointF(destPoints[2].X, destPoints[2].Y)};
    return DrawImageCore(image, dst, QRectF(srcx, srcy, srcw, srch), srcUnit, attributes, callback, callbackData);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT srcx, INT srcy, INT srcw, INT srch, Unit srcUnit)
{
    return DrawImage(image, REAL(x), REAL(y), REAL(srcx), REAL(srcy), REAL(srcw), REAL(srch), srcUnit);
}

Status Graphics::DrawImage(Image* image, const Rect& d, INT srcx, INT srcy, INT srcw, INT srch, Unit srcUnit,
                           const ImageAttributes* attributes, DrawImageAbort callback, void* callbackData)
{
    return DrawImage(image, RectF(d), REAL(srcx), REAL(srcy), REAL(srcw), REAL(srch), srcUnit, attributes, callback,
                     callbackData);
}

Status Graphics::DrawImage(Image* image, const Point* destPoints, INT count, INT srcx, INT srcy, INT srcw, INT srch,
                           Unit srcUnit, const ImageAttributes* attributes, DrawImageAbort callback, void* callbackData)
{
    // The same test is made again in the PointF overload, but the points are converted before that
    // is reached.
    if (!destPoints || (count != 3 && count != 4))
        return SetStatus(InvalidParameter);
    const auto f = toF(destPoints, count);
    return DrawImage(image, f.data(), count, REAL(srcx), REAL(srcy), REAL(srcw), REAL(srch), srcUnit, attributes,
                     callback, callbackData);
}

} // namespace Gdiplus
