#include "resources/ProgramCursors.h"

#include "adapters/imaging/PngWriter.h"

#include "framework/cursor/CursorApi.h"
#include "resources/PlayerResources.h"

#include <QBuffer>
#include <QPainter>
#include <QPolygon>

namespace {

void putWord(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void putDword(QByteArray& out, quint32 value)
{
    putWord(out, int(value & 0xFFFF));
    putWord(out, int(value >> 16));
}

// A see-through cursor picture to draw on.
QImage ClearCursorPicture()
{
    QImage img(ProgramCursors::kSide, ProgramCursors::kSide, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// Sharp black outlines around white.
void OutlineInWhite(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(255, 255, 255));
}

// An arrow pointer with its tip at (0, 0) and, below it to the right, the page tab it carries:
// a folder tab with a dashed outline, the way a dragged tab looks on the strip.
QImage tabDragPicture()
{
    QImage img = ClearCursorPicture();
    QPainter p(&img);
    OutlineInWhite(p);
    p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, 15), QPoint(4, 11), QPoint(7, 17), QPoint(9, 16), QPoint(6, 10),
                            QPoint(11, 10)}));
    // The carried tab: a trapezoid on a baseline, white with a dotted black edge.
    const QPolygon tab({QPoint(12, 29), QPoint(15, 19), QPoint(27, 19), QPoint(30, 29)});
    p.setBrush(QColor(255, 255, 255));
    p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
    p.drawPolygon(tab);
    p.setPen(QColor(0, 0, 0));
    p.drawLine(10, 29, 31, 29);
    return img;
}

// The same arrow carrying a list row: a wide bar with a dotted edge and a small square at its
// left, as a row of the object panel shows its thumbnail.
QImage rowDragPicture()
{
    QImage img = ClearCursorPicture();
    QPainter p(&img);
    OutlineInWhite(p);
    p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, 15), QPoint(4, 11), QPoint(7, 17), QPoint(9, 16), QPoint(6, 10),
                            QPoint(11, 10)}));
    p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(10, 20, 20, 9);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(12, 22, 5, 5);
    return img;
}

// ---- the open hand ----
// A white hand seen from the palm, outlined in black: four rounded fingers side by side above
// the palm and the thumb out to the left.
QImage openHandPicture()
{
    QImage img = ClearCursorPicture();
    QPainter p(&img);
    OutlineInWhite(p);
    // The thumb, the four fingers (left, top) and the palm, each outlined.
    p.drawPolygon(QPolygon({QPoint(10, 24), QPoint(4, 16), QPoint(5, 14), QPoint(7, 14), QPoint(11, 18)}));
    const int fingers[4][2] = {{9, 6}, {13, 3}, {17, 4}, {21, 7}};
    for (const auto& f : fingers)
        p.drawRoundedRect(QRect(f[0], f[1], 4, 18 - f[1]), 2, 2);
    p.drawRoundedRect(QRect(9, 14, 16, 13), 4, 4);
    // One white inside: the lines where the pieces overlap are covered, then the lines between
    // the fingers drawn again down to the palm.
    p.setPen(Qt::NoPen);
    p.drawRect(10, 12, 14, 14);
    p.drawRect(9, 17, 2, 5);
    p.setPen(QColor(0, 0, 0));
    for (int x : {13, 17, 21})
        p.drawLine(x, 8, x, 14);
    return img;
}

// ---- the kind chooser's magic wand ----
// A black-and-white wand from its glowing tip at (9, 10) down to the lower right, with yellow
// sparkles around the tip.
QImage magicWandPicture()
{
    QImage img = ClearCursorPicture();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0, 0, 0), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 11), QPointF(26, 27));
    p.setPen(QPen(QColor(255, 255, 255), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 11), QPointF(16, 17));
    p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 18), QPointF(26, 27));
    auto sparkle = [&p](QPointF c, qreal r) {
        const QPolygonF star({c + QPointF(0, -r), c + QPointF(r * 0.3, -r * 0.3), c + QPointF(r, 0),
                              c + QPointF(r * 0.3, r * 0.3), c + QPointF(0, r), c + QPointF(-r * 0.3, r * 0.3),
                              c + QPointF(-r, 0), c + QPointF(-r * 0.3, -r * 0.3)});
        p.setPen(QPen(QColor(120, 80, 0), 1));
        p.setBrush(QColor(255, 214, 40));
        p.drawPolygon(star);
    };
    sparkle(QPointF(9, 10), 6);
    sparkle(QPointF(21, 5), 3.5);
    sparkle(QPointF(4, 22), 3);
    return img;
}

} // namespace

QImage ProgramCursors::Picture(UINT id, QPoint* hotSpot)
{
    switch (id) {
    case IDC_PAGE_TAB_DRAG:
        if (hotSpot)
            *hotSpot = QPoint(0, 0);
        return tabDragPicture();
    case IDC_OBJECT_ROW_DRAG:
        if (hotSpot)
            *hotSpot = QPoint(0, 0);
        return rowDragPicture();
    case IDC_OPEN_HAND:
        if (hotSpot)
            *hotSpot = QPoint(15, 17);
        return openHandPicture();
    // the kind chooser's magic wand
    case IDC_MAGIC_WAND:
        if (hotSpot)
            *hotSpot = QPoint(9, 10);
        return magicWandPicture();
    // the presentation player's pen and highlighter
    case IDC_PLAY_PEN:
    case IDC_PLAY_MARKER:
        return PlayerResources::Cursor(id, hotSpot);
    default:
        return QImage();
    }
}

QByteArray ProgramCursors::CursorFileBytes(const QImage& picture, QPoint hotSpot)
{
    // Our encoder: Qt's writer would load every image format plugin it has first.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    PngWriter::Write(picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32),
                     &buffer);
    buffer.close();

    QByteArray out;
    putWord(out, 0); // reserved
    putWord(out, 2); // a cursor
    putWord(out, 1); // one image
    // Its entry: sides (0 stands for 256), no palette, the hot spot, the length and where the
    // image starts (after the 6-byte header and this 16-byte entry).
    out.append(char(picture.width() & 0xFF));
    out.append(char(picture.height() & 0xFF));
    out.append(char(0));
    out.append(char(0));
    putWord(out, hotSpot.x());
    putWord(out, hotSpot.y());
    putDword(out, quint32(png.size()));
    putDword(out, 22);
    out.append(png);
    return out;
}

void ProgramCursors::Install()
{
    for (const UINT id : {IDC_PAGE_TAB_DRAG, IDC_OBJECT_ROW_DRAG, IDC_OPEN_HAND, IDC_MAGIC_WAND, IDC_PLAY_PEN, IDC_PLAY_MARKER}) {
        QPoint hot;
        const QImage picture = Picture(id, &hot);
        RegisterCursorResource(id, CursorFileBytes(picture, hot));
    }
}
