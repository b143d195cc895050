#include "resources/PictureBitmaps.h"

#include <QFont>
#include <QPainter>
#include <QPolygon>

namespace {

// The sixteen colours of the small marks.
const QColor kBlack(0, 0, 0), kNavy(0, 0, 128), kGreen(0, 128, 0), kGrey(128, 128, 128),
    kSilver(192, 192, 192), kBlue(0, 0, 255), kLime(0, 255, 0), kRed(255, 0, 0), kYellow(255, 255, 0),
    kWhite(255, 255, 255), kOlive(128, 128, 0), kAqua(0, 255, 255), kMaroon(128, 0, 0);

// A sheet with its top-right corner folded over a small landscape: sky, sun and two hills.
QImage PictureFileMark()
{
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter p(&image);
    const QPolygon sheet({{3, 1}, {16, 1}, {21, 6}, {21, 22}, {3, 22}});
    p.setPen(kBlack);
    p.setBrush(kWhite);
    p.drawPolygon(sheet);
    p.setBrush(kSilver);
    p.drawPolygon(QPolygon({{16, 1}, {16, 6}, {21, 6}}));
    p.setPen(Qt::NoPen);
    p.fillRect(5, 8, 15, 12, kAqua);
    p.setBrush(kYellow);
    p.drawRect(7, 10, 3, 3);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygon({{5, 20}, {5, 17}, {10, 13}, {14, 17}, {14, 20}}));
    p.setBrush(kOlive);
    p.drawPolygon(QPolygon({{11, 20}, {16, 14}, {20, 18}, {20, 20}}));
    p.setPen(kNavy);
    p.setBrush(Qt::NoBrush);
    p.drawRect(5, 8, 14, 12);
    return image;
}

// Clip art: a yellow star with a pencil across its lower right.
QImage ClipArtMark()
{
    QImage image(23, 21, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter p(&image);
    const QPolygon star({{9, 0}, {11, 6}, {18, 6}, {13, 10}, {15, 17}, {9, 13}, {3, 17}, {5, 10}, {0, 6}, {7, 6}});
    p.setPen(kMaroon);
    p.setBrush(kYellow);
    p.drawPolygon(star);
    // The pencil: its body from the top right down to the point at the bottom.
    p.setPen(kBlack);
    p.setBrush(kRed);
    p.drawPolygon(QPolygon({{20, 7}, {22, 9}, {15, 17}, {13, 15}}));
    p.setBrush(kSilver);
    p.drawPolygon(QPolygon({{13, 15}, {15, 17}, {12, 19}, {11, 18}}));
    p.setPen(kGrey);
    p.drawPoint(11, 19);
    p.setPen(kBlue);
    p.drawLine(19, 8, 21, 10);
    p.setPen(kLime);
    p.drawPoint(8, 9);
    return image;
}

// The hint of an empty photo frame: the words on two lines, white on black.
QImage InsertPhotoHint()
{
    QImage image(74, 76, QImage::Format_RGB888);
    image.fill(Qt::black);
    QPainter p(&image);
    QFont font(QStringLiteral("Noto Sans CJK TC"));
    font.setPixelSize(28);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 4, 74, 34), Qt::AlignCenter, QStringLiteral("置入"));
    p.drawText(QRect(0, 38, 74, 34), Qt::AlignCenter, QStringLiteral("相片"));
    return image;
}

} // namespace

QImage PictureBitmaps::Lookup(UINT id)
{
    switch (id) {
    case IDB_CLIPART_MARK:
        return ClipArtMark();
    case IDB_PICTURE_FILE_MARK:
        return PictureFileMark();
    case IDB_INSERT_PHOTO_HINT:
        return InsertPhotoHint();
    default:
        return QImage();
    }
}
