#include "resources/BitmapTable.h"

#include "framework/ctrl/BitmapResources.h"
#include "resources/FillPatternBitmaps.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// A fill pattern: its foreground pixels black on white.
QImage patternPicture(const BYTE* pRows)
{
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, (pRows[y] & (0x80 >> x)) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// A line type drawn black on white across the picture: the dash style of its group and the
// heads its two low bits ask for (bit 0 at the start, bit 1 at the end); 16 is the wave.
QImage lineTypePicture(int nType)
{
    const int w = BitmapTable::kLineTypePictureWidth, h = BitmapTable::kLineTypePictureHeight;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    QPainter p(&image);
    const int y = h / 2;
    if (nType == 16) {
        QPainterPath wave;
        wave.moveTo(4, y);
        for (int x = 4; x <= w - 4; ++x)
            wave.lineTo(x, y - 4.0 * std::sin((x - 4) * 2.0 * M_PI / 16.0));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(wave);
        return image;
    }
    static const Qt::PenStyle kStyles[4] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine, Qt::DashDotDotLine};
    const bool headStart = nType & 1, headEnd = nType & 2;
    const int x0 = headStart ? 14 : 4, x1 = headEnd ? w - 14 : w - 4;
    p.setPen(QPen(Qt::black, 2, kStyles[nType / 4], Qt::FlatCap));
    p.drawLine(x0, y, x1, y);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (headStart) {
        const QPoint head[] = {{3, y}, {15, y - 5}, {15, y + 5}};
        p.drawPolygon(head, 3);
    }
    if (headEnd) {
        const QPoint head[] = {{w - 4, y}, {w - 16, y - 5}, {w - 16, y + 5}};
        p.drawPolygon(head, 3);
    }
    return image;
}

// The mark an empty text box shows in its centre: a sheet with a large T over lines of text.
QImage textPlaceholderPicture()
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QColor(96, 96, 96));
    p.drawRect(0, 0, 31, 31);
    p.fillRect(6, 5, 20, 4, QColor(0, 0, 128));
    p.fillRect(14, 5, 4, 17, QColor(0, 0, 128));
    for (int y = 24; y <= 27; y += 3)
        p.fillRect(5, y, 22, 1, QColor(128, 128, 128));
    return image;
}

} // namespace

QImage BitmapTable::Lookup(UINT id)
{
    if (id == kTextPlaceholderBitmap)
        return textPlaceholderPicture();
    if (const BYTE* pRows = FillPatternBits(int(id)))
        return patternPicture(pRows);
    for (int i = 0; i < 17; ++i)
        if (kLineTypeBitmaps[i] == id)
            return lineTypePicture(i);
    return QImage();
}
