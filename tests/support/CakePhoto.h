#pragma once
// A photograph as the page-picture tests lay it on a page: a brown cake on a cream cloth, with
// soft shading and grain, the colours a fixed colour cube turns olive and white.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

namespace velmet::test {

inline QImage CakePhoto(QSize size)
{
    QImage photo(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    const QRect cake(w / 6, h * 3 / 8, w * 2 / 3, h * 7 / 16);
    quint32 grain = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            grain = grain * 1103515245u + 12345u;
            const int g = int((grain >> 16) % 9) - 4;
            const bool bCake = cake.contains(x, y);
            const int shade = bCake ? (x - cake.left()) * 40 / cake.width() : y * 12 / h;
            const QColor c = bCake ? QColor(150 - shade + g, 95 - shade + g, 55 - shade / 2 + g)
                                   : QColor(250 - shade + g, 238 - shade + g, 212 - shade + g);
            photo.setPixel(x, y, c.rgb());
        }
    }
    return photo;
}

} // namespace velmet::test
