#include "resources/PrintOptionBitmaps.h"

#include <QPainter>
#include <QPolygon>

namespace {

const QColor kBlack(0, 0, 0), kNavy(0, 0, 128), kGreen(0, 128, 0), kGrey(128, 128, 128), kSilver(192, 192, 192),
    kBlue(0, 0, 255), kRed(255, 0, 0), kYellow(255, 255, 0), kWhite(255, 255, 255), kMaroon(128, 0, 0),
    kTeal(0, 128, 128), kAqua(0, 255, 255);

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kWhite);
    return image;
}

// A small red heart with its top at (x, y), w pixels wide: two lobes over a point.
void Heart(QPainter& p, int x, int y, int w)
{
    const int d = w / 2 + 1;
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(x, y, d, d);
    p.drawEllipse(x + w - d, y, d, d);
    p.drawPolygon(QPolygon({{x, y + d / 2}, {x + w, y + d / 2}, {x + w / 2, y + w}}));
}

// Text lines of a page: short grey strokes.
void Lines(QPainter& p, int x, int y, int w, int n)
{
    p.setPen(kGrey);
    for (int i = 0; i < n; ++i)
        p.drawLine(x, y + 3 * i, x + w - (i % 2) * 3, y + 3 * i);
}

// A sheet of four tiles, the second struck out, and the pointer clicking the fourth.
QImage TileHint()
{
    QImage image = Blank(40, 34);
    QPainter p(&image);
    const QRect sheet(2, 2, 27, 27);
    p.setPen(kBlack);
    p.setBrush(kWhite);
    p.drawRect(sheet);
    p.setPen(kGrey);
    p.drawLine(16, 3, 16, 28);
    p.drawLine(3, 16, 28, 16);
    p.fillRect(4, 4, 11, 11, kAqua);
    p.fillRect(4, 18, 11, 10, kAqua);
    p.fillRect(18, 18, 10, 10, kAqua);
    p.fillRect(18, 4, 10, 11, kSilver);
    p.setPen(kRed);
    p.drawLine(19, 5, 27, 14);
    p.drawLine(27, 5, 19, 14);
    // The arrow pointer, its tip on the fourth tile.
    const QPolygon arrow({{23, 21}, {23, 33}, {26, 30}, {29, 35}, {31, 34}, {28, 29}, {33, 29}});
    p.setPen(kBlack);
    p.setBrush(kWhite);
    p.drawPolygon(arrow.translated(0, -2));
    return image;
}

// One sheet, printed on its front only, folded in half with the blank back showing at the fold.
QImage OneSided()
{
    QImage image = Blank(35, 35);
    QPainter p(&image);
    p.setPen(kBlack);
    p.setBrush(kWhite);
    p.drawRect(3, 5, 24, 27);
    p.setBrush(kSilver);
    p.drawPolygon(QPolygon({{15, 5}, {27, 5}, {31, 2}, {31, 29}, {27, 32}, {15, 32}}));
    p.setBrush(kWhite);
    p.drawRect(3, 5, 12, 27);
    Heart(p, 5, 12, 8);
    Lines(p, 5, 24, 8, 2);
    // "1": printed once.
    p.setPen(kNavy);
    p.drawLine(22, 12, 22, 22);
    p.drawLine(20, 14, 22, 12);
    p.drawLine(20, 22, 24, 22);
    return image;
}

// The card closed: the cover with its picture, the back behind it.
QImage Outside()
{
    QImage image = Blank(35, 35);
    QPainter p(&image);
    p.setPen(kBlack);
    p.setBrush(kSilver);
    p.drawPolygon(QPolygon({{9, 2}, {31, 2}, {31, 30}, {9, 30}}));
    p.setBrush(kWhite);
    p.drawPolygon(QPolygon({{4, 5}, {26, 3}, {26, 32}, {4, 32}}));
    p.fillRect(7, 8, 16, 12, kAqua);
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    p.drawEllipse(9, 10, 4, 4);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygon({{7, 20}, {13, 14}, {18, 18}, {22, 15}, {23, 20}}));
    p.setPen(kTeal);
    p.setBrush(Qt::NoBrush);
    p.drawRect(7, 8, 15, 12);
    Lines(p, 8, 24, 14, 3);
    return image;
}

// The card opened flat: two inside pages of writing either side of the fold.
QImage Inside()
{
    QImage image = Blank(35, 35);
    QPainter p(&image);
    p.setPen(kBlack);
    p.setBrush(kWhite);
    p.drawRect(1, 6, 16, 24);
    p.drawRect(17, 6, 16, 24);
    p.setPen(kMaroon);
    p.drawLine(17, 4, 17, 32);
    Heart(p, 20, 9, 10);
    Lines(p, 3, 11, 11, 6);
    Lines(p, 20, 22, 10, 2);
    p.setPen(kBlue);
    p.drawLine(21, 28, 29, 28);
    return image;
}

} // namespace

QImage PrintOptionBitmaps::Lookup(UINT id)
{
    switch (id) {
    case IDB_PRTOPT_TILE_HINT:
        return TileHint();
    case IDB_PRTOPT_ONE_SIDED:
        return OneSided();
    case IDB_PRTOPT_OUTSIDE:
        return Outside();
    case IDB_PRTOPT_INSIDE:
        return Inside();
    default:
        return QImage();
    }
}
