/*
 * Keeps the picture as pixels taken at construction, with no pointer to the Image or
 * ImageAttributes it came from. Wrap mode and transform can change afterwards without touching
 * those pixels, since they are applied when MakeDevicePaint runs.
 */
#pragma once
// A brush that repeats a picture (or a part of it) over the plane, tiled,
// mirrored every other tile, or shown once (clamp).
#include "framework/gdiplus/Brush.h"

#include <QImage>

#include <functional>

namespace Gdiplus {

class Image;
class ImageAttributes;
class Matrix;

class TextureBrush : public Brush {
public:
    explicit TextureBrush(const Image* image, WrapMode wrapMode = WrapModeTile);
    TextureBrush(const Image* image, WrapMode wrapMode, const RectF& dstRect);
    TextureBrush(const Image* image, WrapMode wrapMode, REAL dstX, REAL dstY, REAL dstWidth, REAL dstHeight);
    TextureBrush(const Image* image, WrapMode wrapMode, const Rect& dstRect);
    TextureBrush(const Image* image, WrapMode wrapMode, INT dstX, INT dstY, INT dstWidth, INT dstHeight);
    // The overloads without a wrap mode tile the picture.
    TextureBrush(const Image* image, const RectF& dstRect, const ImageAttributes* imageAttributes = nullptr);
    TextureBrush(const Image* image, const Rect& dstRect, const ImageAttributes* imageAttributes = nullptr);

    Brush* Clone() const override;

    // A copy of the brush's picture; the caller deletes it.
    Image* GetImage() const;

    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    // Order matters: after a scale by 2, a prepended shift of 10 is scaled too and moves the
    // picture by 20, an appended one by 10.
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

    Status SetWrapMode(WrapMode wrapMode);
    WrapMode GetWrapMode() const { return m_wrapMode; }

    Status MakeDevicePaint(const DeviceSpace& space, const QRect& area, DevicePaint& out) const override;

private:
    // Starts without a picture; Clone fills in the fields.
    TextureBrush();
    void Init(const Image* image, WrapMode wrapMode, const RectF* part, const ImageAttributes* attributes);
    Status Transformed(const std::function<Status(Matrix&)>& op);

    // Already cropped and adjusted; null when construction failed.
    QImage m_texture;
    WrapMode m_wrapMode = WrapModeTile;
    QTransform m_transform;
};

} // namespace Gdiplus
