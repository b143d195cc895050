/*
 * Turns a picture into a brush and, on request, paints it into a pixel buffer the size of a device
 * area. The public constructors all lead to Init, which checks, crops, adjusts and converts the
 * picture once; the wrap mode and the transform then decide only how it is laid out.
 * MakeDevicePaint brings the three together: it builds one tile, lets Qt repeat it under the
 * combined transform and hands back the colours. A brush whose Init failed keeps a null texture
 * and paints nothing.
 */
#include "framework/gdiplus/TextureBrush.h"

#include "framework/gdiplus/Bitmap.h"
#include "framework/gdiplus/ImageAttributes.h"
#include "framework/gdiplus/Matrix.h"

#include <QPainter>

#include <cmath>

namespace Gdiplus {

TextureBrush::TextureBrush() : Brush(BrushTypeTextureFill) {}

TextureBrush::TextureBrush(const Image* image, WrapMode wrapMode) : Brush(BrushTypeTextureFill)
{
    Init(image, wrapMode, nullptr, nullptr);
}

TextureBrush::TextureBrush(const Image* image, WrapMode wrapMode, const RectF& dstRect) : Brush(BrushTypeTextureFill)
{
    Init(image, wrapMode, &dstRect, nullptr);
}

TextureBrush::TextureBrush(const Image* image, WrapMode wrapMode, REAL x, REAL y, REAL w, REAL h)
    : TextureBrush(image, wrapMode, RectF(x, y, w, h))
{
}

TextureBrush::TextureBrush(const Image* image, WrapMode wrapMode, const Rect& dstRect)
    : TextureBrush(image, wrapMode, RectF(dstRect))
{
}

TextureBrush::TextureBrush(const Image* image, WrapMode wrapMode, INT x, INT y, INT w, INT h)
    : TextureBrush(image, wrapMode, RectF(REAL(x), REAL(y), REAL(w), REAL(h)))
{
}

TextureBrush::TextureBrush(const Image* image, const RectF& dstRect, const ImageAttributes* attributes)
    : Brush(BrushTypeTextureFill)
{
    Init(image, WrapModeTile, &dstRect, attributes);
}

TextureBrush::TextureBrush(const Image* image, const Rect& dstRect, const ImageAttributes* attributes)
    : TextureBrush(image, RectF(dstRect), attributes)
{
}

void TextureBrush::Init(const Image* image, WrapMode wrapMode, const RectF* part, const ImageAttributes* attributes)
{
    if (!image || !image->IsValid() || wrapMode < WrapModeTile || wrapMode > WrapModeClamp) {
        SetStatus(InvalidParameter);
        return;
    }
    m_wrapMode = wrapMode;
    QImage src = image->FrameImage();
    if (part) {
        // NaN makes every comparison below false and would get through to lround, so finiteness is
        // tested first. The 0.001 absorbs float rounding in the sums: on a picture 100 pixels
        // wide, X 60 with Width 40 fits, Width 41 does not.
        if (!std::isfinite(part->X) || !std::isfinite(part->Y) || !std::isfinite(part->Width)
            || !std::isfinite(part->Height) || part->Width <= 0 || part->Height <= 0 || part->X < 0 || part->Y < 0
            || part->X + part->Width > src.width() + 0.001f || part->Y + part->Height > src.height() + 0.001f) {
            SetStatus(OutOfMemory);
            return;
        }
        // Position and size are rounded separately to whole pixels: X 2.4 with Width 3.4 copies
        // columns 2 to 4.
        src = src.copy(QRect(int(std::lround(part->X)), int(std::lround(part->Y)), int(std::lround(part->Width)),
                             int(std::lround(part->Height))));
    }
    // Runs after the crop, so only the pixels the brush keeps are adjusted.
    if (attributes)
        src = attributes->Apply(src, ColorAdjustTypeBrush);
    // The mirrored tile and the output buffer use this format too, so drawing between them needs
    // no conversion.
    m_texture = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (m_texture.isNull())
        SetStatus(OutOfMemory);
}

Brush* TextureBrush::Clone() const
{
    // QImage shares its pixels until one side writes to them, so cloning does not duplicate the
    // picture. The caller owns the new brush.
    auto* b = new TextureBrush();
    b->m_texture = m_texture;
    b->m_wrapMode = m_wrapMode;
    b->m_transform = m_transform;
    return b;
}

Image* TextureBrush::GetImage() const { return new Bitmap(m_texture); }

Status TextureBrush::Transformed(const std::function<Status(Matrix&)>& op)
{
    // The operation works on a copy, so one that fails leaves m_transform as it was.
    Matrix m(m_transform);
    const Status s = op(m);
    if (s == Ok)
        m_transform = m.ToQTransform();
    return SetStatus(s);
}

Status TextureBrush::SetTransform(const Matrix* matrix)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    m_transform = matrix->ToQTransform();
    return Ok;
}

Status TextureBrush::GetTransform(Matrix* matrix) const
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    matrix->SetQTransform(m_transform);
    return Ok;
}

Status TextureBrush::ResetTransform()
{
    m_transform.reset();
    return Ok;
}

Status TextureBrush::MultiplyTransform(const Matrix* matrix, MatrixOrder order)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    return Transformed([&](Matrix& m) { return m.Multiply(matrix, order); });
}

Status TextureBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    return Transformed([&](Matrix& m) { return m.Translate(dx, dy, order); });
}

Status TextureBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    return Transformed([&](Matrix& m) { return m.Scale(sx, sy, order); });
}

Status TextureBrush::RotateTransform(REAL angle, MatrixOrder order)
{
    return Transformed([&](Matrix& m) { return m.Rotate(angle, order); });
}

Status TextureBrush::SetWrapMode(WrapMode wrapMode)
{
    if (wrapMode < WrapModeTile || wrapMode > WrapModeClamp)
        return SetStatus(InvalidParameter);
    m_wrapMode = wrapMode;
    return Ok;
}

Status TextureBrush::MakeDevicePaint(const DeviceSpace& space, const QRect& area, DevicePaint& out) const
{
    // With no texture or an empty area the call still succeeds, leaving this empty brush and
    // hasColours as the caller passed it.
    out.brush = QBrush(Qt::NoBrush);
    if (m_texture.isNull() || area.isEmpty())
        return Ok;
    const bool fx = m_wrapMode == WrapModeTileFlipX || m_wrapMode == WrapModeTileFlipXY;
    const bool fy = m_wrapMode == WrapModeTileFlipY || m_wrapMode == WrapModeTileFlipXY;
    QImage tile = m_texture;
    if (fx || fy) {
        // One period of the mirrored tiling: the picture and its mirror images.
        const int w = m_texture.width(), h = m_texture.height();
        // Mirroring doubles the period: a row abc flipped in x becomes abccba, which plain tiling
        // can then repeat. With both flips the tile has four quadrants.
        tile = QImage(w * (fx ? 2 : 1), h * (fy ? 2 : 1), QImage::Format_ARGB32_Premultiplied);
        if (tile.isNull())
            return OutOfMemory;
        tile.fill(0);
        QPainter p(&tile);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_texture);
        if (fx)
            p.drawImage(w, 0, m_texture.mirrored(true, false));
        if (fy)
            p.drawImage(0, h, m_texture.mirrored(false, true));
        if (fx && fy)
            p.drawImage(w, h, m_texture.mirrored(true, true));
    }
    // The brush's pixels over the area, from a tiled Qt brush placed by the transforms.
    const QTransform toDevice = m_transform * space.pixels;
    // A buffer left from an earlier call is reused when its size and format match, which saves an
    // allocation.
    if (out.colours.size() != area.size() || out.colours.format() != QImage::Format_ARGB32_Premultiplied)
        out.colours = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    QImage& img = out.colours;
    if (img.isNull())
        return OutOfMemory;
    // A new QImage is uninitialised and a reused one holds old colours; in clamp mode the pixels
    // outside the picture are not painted and must stay transparent.
    img.fill(0);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform, space.smoothPictures);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Drawing is in device coordinates: with area.x() at 100, device column 100 lands in column 0
    // of the image.
    p.translate(-area.x(), -area.y());
    // A textured Qt brush repeats without end, so clamping has to come from a clip. The outline is
    // mapped as a polygon because a rotated picture is no longer an upright rectangle.
    if (m_wrapMode == WrapModeClamp) {
        QPainterPath once;
        once.addPolygon(toDevice.map(QPolygonF(QRectF(0, 0, m_texture.width(), m_texture.height()))));
        p.setClipPath(once);
    }
    QBrush brush(tile);
    // Texture pixels go through m_transform first and space.pixels second; the painter's own shift
    // comes on top.
    brush.setTransform(toDevice);
    p.fillRect(QRectF(area), brush);
    p.end();
    out.hasColours = true;
    return Ok;
}

} // namespace Gdiplus
