/*
 * Maps system cursor ids to Qt cursor shapes and draws a picture of each one. Shape and ToQCursor
 * look the id up in kKnown, while Picture builds a vector outline, strokes and fills it on a
 * transparent 32 x 32 image, and splits the result into a colour plane and a mask. The outline and
 * the hot spot come from two separate switches over the same ids, so a change to one drawing
 * usually needs the matching change in HotSpot. Unknown ids end up as the arrow on both paths.
 */
#include "framework/cursor/SystemCursor.h"

#include "framework/cursor/CursorImage.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <initializer_list>

namespace {

struct Known {
    UINT idc;
    Qt::CursorShape shape;
};

// IsKnown and Shape search this list, and Picture turns an id missing from it into the arrow. An
// id added here without a case in Outline and HotSpot is drawn as the arrow with its hot spot at
// (0, 0).
constexpr Known kKnown[] = {
    {IDC_ARROW, Qt::ArrowCursor},        {IDC_IBEAM, Qt::IBeamCursor},
    {IDC_WAIT, Qt::WaitCursor},          {IDC_CROSS, Qt::CrossCursor},
    {IDC_UPARROW, Qt::UpArrowCursor},    {IDC_SIZE, Qt::SizeAllCursor},
    {IDC_ICON, Qt::ArrowCursor},         {IDC_SIZENWSE, Qt::SizeFDiagCursor},
    {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},
    {IDC_SIZENS, Qt::SizeVerCursor},     {IDC_SIZEALL, Qt::SizeAllCursor},
    {IDC_NO, Qt::ForbiddenCursor},       {IDC_HAND, Qt::PointingHandCursor},
    {IDC_APPSTARTING, Qt::BusyCursor},   {IDC_HELP, Qt::WhatsThisCursor},
};

constexpr int kSide = 32;

QPainterPath Polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// The tip is the point (0, 0), which is what HotSpot returns by default.
QPainterPath Arrow() { return Polygon({{0, 0}, {0, 16}, {4, 12}, {7, 19}, {10, 18}, {7, 11}, {12, 11}}); }

QPainterPath Hourglass()
{
    return Polygon({{9, 3}, {23, 3}, {23, 7}, {17, 15}, {17, 17}, {23, 25}, {23, 29}, {9, 29}, {9, 25}, {15, 17},
                    {15, 15}, {9, 7}});
}

// A double arrow through the centre, horizontal before turning.
QPainterPath DoubleArrow(qreal degrees)
{
    const QPainterPath flat = Polygon({{4, 16}, {10, 10}, {10, 14}, {22, 14}, {22, 10}, {28, 16}, {22, 22}, {22, 18},
                                       {10, 18}, {10, 22}});
    // QTransform applies the last call to a point first: move the centre to the origin, turn, move
    // back. With 90 degrees the right tip (28, 16) becomes (12, 0), then (0, 12), then (16, 28),
    // the bottom tip.
    QTransform turn;
    turn.translate(16, 16);
    turn.rotate(degrees);
    turn.translate(-16, -16);
    return turn.map(flat);
}

QPainterPath Outline(UINT idc)
{
    switch (idc) {
    case IDC_IBEAM: {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill); // overlapping parts are filled, not cut out
        path.addRect(12, 4, 9, 2);
        path.addRect(15, 5, 3, 22);
        path.addRect(12, 26, 9, 2);
        // Merging the three bars into one outline keeps Picture's white stroke off the edges where
        // they overlap.
        return path.simplified();
    }
    case IDC_WAIT: return Hourglass();
    case IDC_CROSS: {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRect(15, 3, 3, 27);
        path.addRect(3, 15, 27, 3);
        return path.simplified();
    }
    case IDC_UPARROW: return Polygon({{16, 0}, {24, 8}, {19, 8}, {19, 22}, {13, 22}, {13, 8}, {8, 8}});
    case IDC_SIZENWSE: return DoubleArrow(45);
    case IDC_SIZENESW: return DoubleArrow(-45);
    case IDC_SIZEWE: return DoubleArrow(0);
    case IDC_SIZENS: return DoubleArrow(90);
    case IDC_SIZE:
    case IDC_SIZEALL: return DoubleArrow(0).united(DoubleArrow(90));
    // The ring is 3.5 wide, from radius 7.5 to 11. The bar reaches 9 from the centre, so its ends
    // run into the ring and leave no gap after united.
    case IDC_NO: {
        QPainterPath ring;
        ring.addEllipse(QPointF(16, 16), 11, 11);
        QPainterPath hole;
        hole.addEllipse(QPointF(16, 16), 7.5, 7.5);
        QTransform turn;
        turn.translate(16, 16);
        turn.rotate(45);
        QPainterPath bar;
        bar.addRect(-9, -2, 18, 4);
        return ring.subtracted(hole).united(turn.map(bar));
    }
    case IDC_HAND: {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(9, 1, 5, 16, 2, 2);   // the pointing finger
        path.addRoundedRect(13, 8, 4, 10, 2, 2);  // the folded fingers
        path.addRoundedRect(16, 9, 4, 10, 2, 2);
        path.addRoundedRect(19, 10, 4, 10, 2, 2);
        path.addRoundedRect(9, 14, 14, 12, 3, 3); // the palm
        path.addRoundedRect(4, 13, 7, 5, 2, 2);   // the thumb
        return path.simplified();
    }
    case IDC_APPSTARTING: {
        // Points are scaled first and then moved, so the hourglass corner (23, 29) lands at
        // (25.65, 28.95), inside the picture and to the lower right of the arrow.
        QTransform small;
        small.translate(13, 13);
        small.scale(0.55, 0.55);
        return Arrow().united(small.map(Hourglass()));
    }
    case IDC_HELP: {
        // The arrow and a question mark beside it.
        QPainterPath mark;
        mark.moveTo(15, 6);
        mark.cubicTo(16, 0, 28, 0, 27, 7);
        mark.cubicTo(26, 11, 22, 11, 22, 15);
        mark.lineTo(22, 17);
        mark.lineTo(19, 17);
        mark.lineTo(19, 14);
        mark.cubicTo(19, 10, 24, 10, 24, 7);
        mark.cubicTo(24, 3, 18, 3, 18, 7);
        mark.closeSubpath();
        mark.addRect(19, 19, 3, 3);
        return Arrow().united(mark);
    }
    default: return Arrow();
    }
}

// The point in Outline's coordinates that does the pointing: the centre for symmetric shapes, the
// tip for the up arrow, the fingertip for the hand.
QPoint HotSpot(UINT idc)
{
    switch (idc) {
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
    case IDC_SIZENWSE:
    case IDC_SIZENESW:
    case IDC_SIZEWE:
    case IDC_SIZENS:
    case IDC_SIZE:
    case IDC_SIZEALL:
    case IDC_NO: return {16, 16};
    case IDC_UPARROW: return {16, 0};
    case IDC_HAND: return {11, 1};
    default: return {0, 0};
    }
}

} // namespace

bool SystemCursor::IsKnown(UINT idc)
{
    for (const Known& k : kKnown)
        if (k.idc == idc)
            return true;
    return false;
}

Qt::CursorShape SystemCursor::Shape(UINT idc)
{
    for (const Known& k : kKnown)
        if (k.idc == idc)
            return k.shape;
    return Qt::ArrowCursor;
}

QCursor SystemCursor::ToQCursor(UINT idc) { return QCursor(Shape(idc)); }

CursorImage SystemCursor::Picture(UINT idc)
{
    // Replacing the id here keeps the outline and the hot spot in agreement for an unknown id.
    if (!IsKnown(idc))
        idc = IDC_ARROW;
    QImage drawn(kSide, kSide, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels of the image are read below.
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QPainterPath outline = Outline(idc);
        // A white edge one pixel wide around a black body.
        painter.strokePath(outline, QPen(Qt::white, 2.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // Filling after stroking covers the inner half of the 2.5 wide pen, so just the outer 1.25
        // stays white.
        painter.fillPath(outline, Qt::black);
    }
    // As the system's own cursors, every pixel is either shown or transparent.
    QImage colours(kSide, kSide, QImage::Format_RGB32);
    // In the mask black marks a shown pixel and white a transparent one. Transparent pixels are
    // also black in the colour plane, the usual pairing for a cursor that leaves the screen
    // unchanged there.
    QImage mask(kSide, kSide, QImage::Format_RGB32);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const QRgb px = drawn.pixel(x, y);
            const bool shown = qAlpha(px) >= 128;
            colours.setPixel(x, y, shown ? (px | 0xFF000000u) : qRgb(0, 0, 0));
            mask.setPixel(x, y, shown ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return CursorImage::FromPlanes(colours, mask, HotSpot(idc), 1);
}
