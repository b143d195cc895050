#include "resources/TemplateBrowserBitmaps.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace {

// The face's shading, top to bottom: light cream to the deep orange of the selection.
QRgb faceShade(int y)
{
    const int h = TemplateBrowserBitmaps::kFaceHeight - 1;
    const int t = std::clamp(y, 0, h);
    const int g = 236 - (236 - 180) * t / h;
    const int b = 215 - (215 - 85) * t / h;
    return qRgb(255, g, b);
}

constexpr QRgb kOutline = qRgb(190, 110, 30);
constexpr QRgb kHighlight = qRgb(255, 250, 240);

// A column of the face: outline at top and bottom, highlight under the top line, shade between.
void paintFaceColumn(QImage& img, int x)
{
    const int h = img.height();
    for (int y = 0; y < h; ++y) {
        QRgb c = faceShade(y);
        if (y == 0 || y == h - 1)
            c = kOutline;
        else if (y == 1)
            c = kHighlight;
        img.setPixel(x, y, c);
    }
}

QImage face(int width)
{
    QImage img(width, TemplateBrowserBitmaps::kFaceHeight, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x)
        paintFaceColumn(img, x);
    return img;
}

QImage leftCap()
{
    QImage img = face(TemplateBrowserBitmaps::kLeftCapWidth);
    // A rounded outer edge: the outline down the left, the corners cut in.
    const int h = img.height();
    const QRgb back = qRgb(255, 236, 215);
    img.setPixel(0, 0, back);
    img.setPixel(0, h - 1, back);
    for (int y = 1; y < h - 1; ++y)
        img.setPixel(0, y, kOutline);
    for (int y = 2; y < h - 2; ++y)
        img.setPixel(1, y, kHighlight);
    return img;
}

QImage rightCap()
{
    const int w = TemplateBrowserBitmaps::kRightCapWidth;
    QImage img = face(w);
    const int h = img.height();
    const QRgb back = qRgb(255, 236, 215);
    img.setPixel(w - 1, 0, back);
    img.setPixel(w - 1, h - 1, back);
    for (int y = 1; y < h - 1; ++y)
        img.setPixel(w - 1, y, kOutline);
    // The separator between the field and the drop button.
    for (int y = 3; y < h - 3; ++y) {
        img.setPixel(1, y, kOutline);
        img.setPixel(2, y, kHighlight);
    }
    // The drop arrow, white with a dark rim, centred in the button part.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(kOutline));
    p.setBrush(QColor(255, 255, 255));
    const int cx = 3 + (w - 4) / 2;
    const int cy = h / 2;
    p.drawPolygon(QPolygon({QPoint(cx - 5, cy - 2), QPoint(cx + 4, cy - 2), QPoint(cx, cy + 3), QPoint(cx - 1, cy + 3)}));
    return img;
}

// A list edge: the outline outside, a lighter orange inside.
QImage edge(bool vertical, bool outerFirst)
{
    const int t = TemplateBrowserBitmaps::kEdgeThickness;
    QImage img(vertical ? t : 8, vertical ? 8 : t, QImage::Format_RGB32);
    const QRgb inner = qRgb(255, 180, 85);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int depth = vertical ? x : y;
            const bool outer = outerFirst ? depth == 0 : depth == t - 1;
            img.setPixel(x, y, outer ? kOutline : inner);
        }
    return img;
}

} // namespace

QImage TemplateBrowserBitmaps::Lookup(UINT nID)
{
    switch (nID) {
    case IDB_READY_COMBO_MIDDLE:
        return face(1);
    case IDB_READY_COMBO_LEFT:
        return leftCap();
    case IDB_READY_COMBO_RIGHT:
        return rightCap();
    case IDB_READY_LIST_LEFT:
        return edge(true, true);
    case IDB_READY_LIST_RIGHT:
        return edge(true, false);
    case IDB_READY_LIST_TOP:
        return edge(false, true);
    case IDB_READY_LIST_BOTTOM:
        return edge(false, false);
    default:
        return QImage();
    }
}
