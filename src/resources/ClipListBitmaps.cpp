/*
 * Paints two small pictures in code and hands them out by id. Lookup is the one entry point: a
 * known id is painted afresh on each call and returned by value, so a caller that draws it often
 * does well to keep the result.
 */
#include "resources/ClipListBitmaps.h"

#include <QPainter>

namespace {

QImage GifMarker()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter p(&image);
    // A dark-red film frame with sprocket holes down both sides and a bright centre block.
    p.fillRect(0, 0, 16, 16, QColor(160, 0, 0));
    for (int y = 1; y < 16; y += 3) {
        p.fillRect(1, y, 2, 2, QColor(255, 255, 255));
        p.fillRect(13, y, 2, 2, QColor(255, 255, 255));
    }
    p.fillRect(4, 3, 8, 10, QColor(255, 220, 0));
    p.fillRect(6, 6, 4, 4, QColor(0, 120, 220));
    return image;
}

// Cells of 4 x 4 pixels alternate: (0, 0) sums to 0 and is light grey, (4, 0) sums to 1 and is
// white.
QImage ThumbnailPattern()
{
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, ((x / 4) + (y / 4)) % 2 ? qRgb(255, 255, 255) : qRgb(236, 236, 236));
    return image;
}

} // namespace

QImage ClipListBitmaps::Lookup(UINT id)
{
    switch (id) {
    case IDI_GIF_MARKER:
        return GifMarker();
    case IDB_THUMBNAIL_PATTERN:
        return ThumbnailPattern();
    default:
        return QImage();
    }
}
