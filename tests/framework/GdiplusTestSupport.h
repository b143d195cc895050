#pragma once
// Small helpers shared by the drawing-layer tests: a canvas image with a
// drawing target on it, and pixel readers.
#include "framework/gdiplus/GdiplusTarget.h"
#include "framework/gdiplus/GdiplusTypes.h"

#include <QImage>

#include <cstdlib>

namespace gdiplus_test {

struct Canvas {
    QImage image;
    Gdiplus::GdiplusTarget target;

    Canvas(int w, int h, QRgb fill = 0xFFFFFFFF, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
        : image(w, h, format)
    {
        image.fill(QColor::fromRgba(fill));
        target.image = &image;
    }
    QRgb At(int x, int y) const { return image.pixelColor(x, y).rgba(); }
};

inline int MaxChannelDiff(QRgb a, QRgb b)
{
    return std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// c1 * (1 - t) + c2 * t per channel.
inline QRgb Mix(QRgb c1, QRgb c2, double t)
{
    auto m = [&](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return qRgba(m(qRed(c1), qRed(c2)), m(qGreen(c1), qGreen(c2)), m(qBlue(c1), qBlue(c2)),
                 m(qAlpha(c1), qAlpha(c2)));
}

} // namespace gdiplus_test
