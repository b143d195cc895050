/*
 * Draws the object and page panels' pictures on request, choosing the drawing by resource number.
 * Nothing is cached, so each lookup paints a new image that belongs to the caller. All are opaque;
 * where transparency is wanted, a key colour stands for it.
 */
#include "resources/PanelBitmaps.h"

#include <QPainter>

namespace {

QImage RowBacking()
{
    QImage image(41, 41, QImage::Format_RGB32);
    for (int y = 0; y < 41; ++y) {
        // Integer steps from 255 down to 212: row 0 gives 255, row 20 gives 255 - 21 = 234, and
        // row 40 gives 212.
        const int v = 255 - (255 - 212) * y / 40;
        for (int x = 0; x < 41; ++x)
            image.setPixel(x, y, qRgb(v, v, v));
    }
    return image;
}

// A padlock: a shackle over a body with a keyhole, on the row's own background colour.
QImage Padlock(QRgb background, QRgb metal, QRgb shade)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(shade), 2));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so this is the upper half of the ellipse. It ends at y
    // = 6.5, where the two short lines take over.
    p.drawArc(QRectF(4, 1.5, 8, 10), 0, 180 * 16);
    p.drawLine(QPointF(4, 6.5), QPointF(4, 8));
    p.drawLine(QPointF(12, 6.5), QPointF(12, 8));
    p.setPen(QPen(QColor(shade), 1));
    p.setBrush(QColor(metal));
    // Drawn after the shackle so that the body covers its lower ends.
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(shade));
    p.drawEllipse(QRectF(7, 9.5, 2, 2));
    p.drawRect(QRectF(7.5, 11, 1, 2.5));
    return image;
}

// The tree's icons keep pure red where the tree's background shows through.
QImage TreeIcon(bool bEntry)
{
    QImage image(16, 16, QImage::Format_RGB32);
    // No antialiasing is switched on for these icons: blended edge pixels would no longer be pure
    // red and would show as a reddish fringe.
    image.fill(qRgb(255, 0, 0));
    QPainter p(&image);
    if (bEntry) {
        // A closed book with a bookmark.
        p.setPen(QColor(40, 60, 110));
        p.setBrush(QColor(70, 110, 180));
        p.drawRect(2, 1, 11, 14);
        p.setBrush(QColor(245, 240, 225));
        p.drawRect(4, 3, 7, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 180, 40));
        p.drawRect(9, 0, 2, 6);
    } else {
        // A sheet with its corner folded and a few lines of text.
        const QPoint sheet[] = {{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}};
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawPolygon(sheet, 5);
        p.drawLine(10, 1, 10, 4);
        p.drawLine(10, 4, 13, 4);
        p.setPen(QColor(120, 150, 200));
        for (int y = 6; y <= 12; y += 2)
            p.drawLine(5, y, 11, y);
    }
    return image;
}

} // namespace

QImage PanelBitmaps::Lookup(UINT id)
{
    switch (id) {
    case IDB_OBJECT_ROW_BACKING:
        return RowBacking();
    case IDI_LOCK_CURRENT:
        // The smoothed edges blend into this background, so it has to equal the colour the row is
        // painted with.
        return Padlock(qRgb(25, 97, 146), qRgb(240, 200, 70), qRgb(255, 255, 255));
    case IDI_LOCK_ROW:
        return Padlock(qRgb(192, 192, 192), qRgb(230, 180, 40), qRgb(60, 60, 60));
    case IDB_TREE_ENTRY:
        return TreeIcon(true);
    case IDB_TREE_PAGE:
        return TreeIcon(false);
    default:
        // A null image tells the caller that the number is not one of these pictures.
        return QImage();
    }
}
