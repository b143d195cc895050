/*
 * Paints the button pictures of the two tool boxes in code instead of loading bitmaps.
 * ToolBoxBitmap turns a resource id into a picture set and a colour look, and Strip makes the
 * image and calls DrawTool or DrawShape for one index after another. Those two work in the
 * coordinates of a single 30 by 30 cell; Strip moves the painter to the right cell and limits
 * drawing to it. Nothing is cached, so each call with a known id paints a new image.
 */
#include "resources/ToolBoxResources.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// The colours of one look: outline, fill, second fill, and the picture's background.
struct Look {
    QColor line;
    QColor fill;
    QColor accent;
    QColor back;
};

const Look kNormal{QColor(40, 52, 84), QColor(120, 170, 230), QColor(240, 150, 60), QColor(255, 255, 255)};
const Look kDisabled{QColor(160, 160, 160), QColor(222, 222, 222), QColor(205, 205, 205), QColor(255, 255, 255)};
// The hot look also tints the background, so a hot picture differs over its whole cell and not
// just in its lines.
const Look kHot{QColor(10, 40, 120), QColor(70, 140, 240), QColor(250, 120, 20), QColor(226, 238, 255)};

// The corners of a regular polygon with n sides, the first at startDeg and the rest
// counter-clockwise as seen on screen. Regular(6, 15, 15, 11, 0) starts at (26, 15) and goes on to
// about (20.5, 5.5).
QPolygonF Regular(int n, double cx, double cy, double r, double startDeg)
{
    QPolygonF poly;
    for (int i = 0; i < n; ++i) {
        const double a = (startDeg + 360.0 * i / n) * M_PI / 180.0;
        // The sine is subtracted because y grows downwards in the image; with a plus, 90 degrees
        // would point down.
        poly << QPointF(cx + r * std::cos(a), cy - r * std::sin(a));
    }
    return poly;
}

// A star as one polygon of 2 * points corners, starting with an outer corner straight up. Star(5,
// 15, 16, 12, 5) steps by 36 degrees: first (15, 4) at radius 12, then about (12.1, 12.0) at
// radius 5.
QPolygonF Star(int points, double cx, double cy, double rOut, double rIn)
{
    QPolygonF poly;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = (90.0 + 180.0 * i / points) * M_PI / 180.0;
        const double r = (i % 2) ? rIn : rOut;
        poly << QPointF(cx + r * std::cos(a), cy - r * std::sin(a));
    }
    return poly;
}

// An arrow head at tip pointing along (dx, dy).
void ArrowHead(QPainter& p, QPointF tip, double dx, double dy, const QColor& c)
{
    // The direction is scaled to length 1 so that the head has the same size for any input; dx and
    // dy must not both be 0, since the length is the divisor.
    const double len = std::hypot(dx, dy);
    dx /= len;
    dy /= len;
    const QPointF back(tip.x() - 5 * dx, tip.y() - 5 * dy);
    QPolygonF head;
    // The base corners lie 3.5 to each side of back, along the perpendicular of the direction. For
    // tip (10, 10) and direction (1, 0), back is (5, 10) and the corners are (5, 13.5) and (5,
    // 6.5).
    head << tip << QPointF(back.x() - 3.5 * dy, back.y() + 3.5 * dx) << QPointF(back.x() + 3.5 * dy, back.y() - 3.5 * dx);
    p.setBrush(c);
    p.drawPolygon(head);
}

// Draws a 3 by 3 square centred on each corner of r. It leaves the painter without a pen and with
// the line colour as brush, so a caller that draws on afterwards has to set both again.
void Handles(QPainter& p, const QRectF& r, const Look& k)
{
    p.setPen(Qt::NoPen);
    p.setBrush(k.line);
    for (const QPointF& pt : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        p.drawRect(QRectF(pt.x() - 1.5, pt.y() - 1.5, 3, 3));
}

// Draws tool picture i, 0 to 13, in cell coordinates. The case numbers are the positions in the
// strip, so a new picture also needs a larger kToolBoxPictures, and moving a case moves its button
// picture. Any other index leaves the cell blank.
void DrawTool(QPainter& p, int i, const Look& k)
{
    const QPen pen(k.line, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen dash(k.line, 1.0, Qt::DashLine);
    // Every case starts from this pen and fill; a case that changes them sets them back itself
    // where it needs them again.
    p.setPen(pen);
    p.setBrush(k.fill);
    switch (i) {
    case 0: // polygon
        p.drawPolygon(QPolygonF{{5, 20}, {10, 6}, {22, 5}, {25, 15}, {17, 25}});
        break;
    case 1: // connected line segments
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF{{4, 24}, {10, 9}, {16, 20}, {21, 6}, {26, 14}});
        break;
    case 2: // line
        p.setPen(QPen(k.line, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 25), QPointF(25, 5));
        break;
    case 3: // the shape tool box: three small shapes
        p.drawRect(QRectF(4, 4, 10, 10));
        p.setBrush(k.accent);
        p.drawEllipse(QRectF(16, 4, 10, 10));
        p.setBrush(k.fill);
        p.drawPolygon(QPolygonF{{15, 16}, {24, 26}, {6, 26}});
        break;
    case 4: // mirror left to right
        p.setPen(dash);
        p.drawLine(QPointF(15, 3), QPointF(15, 27));
        p.setPen(pen);
        p.drawPolygon(QPolygonF{{12, 7}, {12, 23}, {3, 23}});
        // The copy is outlined, not filled, to tell it from the original. Its x values mirror
        // about the line at 15: 12 becomes 18 and 3 becomes 27.
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF{{18, 7}, {18, 23}, {27, 23}});
        break;
    case 5: // mirror top to bottom
        p.setPen(dash);
        p.drawLine(QPointF(3, 15), QPointF(27, 15));
        p.setPen(pen);
        p.drawPolygon(QPolygonF{{7, 12}, {23, 12}, {23, 3}});
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF{{7, 18}, {23, 18}, {23, 27}});
        break;
    case 6:   // turn left 90 degrees
    case 7: { // turn right 90 degrees
        p.drawRect(QRectF(10, 12, 10, 13));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(k.accent, 2.0, Qt::SolidLine, Qt::RoundCap));
        const QRectF arc(6, 3, 18, 14);
        if (i == 6) {
            // Qt counts arc angles in sixteenths of a degree, so this runs from 20 to 160 degrees
            // over the top. Both turns use the same arc; the end that gets the arrow head tells
            // them apart.
            p.drawArc(arc, 20 * 16, 140 * 16);
            // A thinner pen for the head, which ArrowHead outlines with whatever pen is set; the
            // arc's 2.0 would make it thicker.
            p.setPen(QPen(k.accent, 1.0));
            ArrowHead(p, QPointF(6.5, 12.5), -0.6, 1.0, k.accent);
        } else {
            p.drawArc(arc, 20 * 16, 140 * 16);
            p.setPen(QPen(k.accent, 1.0));
            ArrowHead(p, QPointF(23.5, 12.5), 0.6, 1.0, k.accent);
        }
        break;
    }
    case 8: { // page controls: a page with a turned corner
        p.setBrush(k.back);
        p.drawPolygon(QPolygonF{{7, 3}, {19, 3}, {24, 8}, {24, 27}, {7, 27}});
        p.drawPolyline(QPolygonF{{19, 3}, {19, 8}, {24, 8}});
        p.setPen(QPen(k.fill, 2.0));
        for (int y : {12, 16, 20})
            p.drawLine(QPointF(10, y), QPointF(21, y));
        break;
    }
    case 9: { // object controls: a selected object with its handles
        p.setBrush(k.fill);
        p.drawEllipse(QRectF(8, 9, 14, 12));
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        const QRectF r(5, 6, 20, 18);
        p.drawRect(r);
        Handles(p, r, k);
        break;
    }
    case 10: // fill and border: a patterned box with a thick outline
        p.setPen(QPen(k.line, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The pattern brush leaves the pixels between its dots unpainted, so the background shows
        // through.
        p.setBrush(QBrush(k.accent, Qt::Dense4Pattern));
        p.drawRect(QRectF(6, 6, 18, 18));
        break;
    case 11: // align: bars against a line
        p.setPen(QPen(k.line, 1.6));
        p.drawLine(QPointF(5, 3), QPointF(5, 27));
        p.setPen(Qt::NoPen);
        p.setBrush(k.fill);
        p.drawRect(QRectF(7, 5, 17, 5));
        p.setBrush(k.accent);
        p.drawRect(QRectF(7, 12.5, 11, 5));
        p.setBrush(k.fill);
        p.drawRect(QRectF(7, 20, 14, 5));
        break;
    case 12: { // group: two objects inside one frame
        p.drawRect(QRectF(7, 8, 9, 9));
        p.setBrush(k.accent);
        p.drawEllipse(QRectF(13, 13, 10, 10));
        p.setPen(dash);
        // The frame comes after the objects and would cover them if it were filled.
        p.setBrush(Qt::NoBrush);
        const QRectF r(4, 5, 22, 21);
        p.drawRect(r);
        Handles(p, r, k);
        break;
    }
    case 13: { // ungroup: two objects each with its own frame
        p.drawRect(QRectF(5, 5, 9, 9));
        p.setBrush(k.accent);
        p.drawEllipse(QRectF(16, 16, 9, 9));
        // The two frames appear only as corner handles; no outline is drawn along a or b.
        const QRectF a(3.5, 3.5, 12, 12);
        const QRectF b(14.5, 14.5, 12, 12);
        Handles(p, a, k);
        Handles(p, b, k);
        break;
    }
    default:
        break;
    }
}

// Draws shape picture i, 0 to 17, by the same rules as DrawTool: the case number is the position
// in the strip, and an unknown index draws nothing.
void DrawShape(QPainter& p, int i, const Look& k)
{
    p.setPen(QPen(k.line, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(k.fill);
    switch (i) {
    case 0: // rectangle
        p.drawRect(QRectF(5, 7, 20, 16));
        break;
    case 1: // ellipse
        p.drawEllipse(QRectF(4, 7, 22, 16));
        break;
    case 2: // rounded rectangle
        p.drawRoundedRect(QRectF(5, 7, 20, 16), 5, 5);
        break;
    case 3: // arc
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(k.line, 2.0, Qt::SolidLine, Qt::RoundCap));
        // Half a turn from 0 degrees, 180 * 16 units, which gives the upper half of the circle.
        p.drawArc(QRectF(5, 6, 20, 20), 0, 180 * 16);
        break;
    case 4: // triangle
        p.drawPolygon(QPolygonF{{15, 5}, {26, 24}, {4, 24}});
        break;
    case 5: // trapezoid
        p.drawPolygon(QPolygonF{{10, 7}, {20, 7}, {26, 23}, {4, 23}});
        break;
    case 6: // parallelogram
        p.drawPolygon(QPolygonF{{10, 7}, {27, 7}, {20, 23}, {3, 23}});
        break;
    case 7: // diamond
        p.drawPolygon(QPolygonF{{15, 4}, {26, 15}, {15, 26}, {4, 15}});
        break;
    case 8: // hexagon
        p.drawPolygon(Regular(6, 15, 15, 11, 0));
        break;
    case 9: // octagon
        // Starting at 22.5 degrees, half of the 45 degree step, puts flat sides at the top,
        // bottom, left and right instead of corners.
        p.drawPolygon(Regular(8, 15, 15, 11, 22.5));
        break;
    case 10: // cross
        p.drawPolygon(QPolygonF{{11, 4}, {19, 4}, {19, 11}, {26, 11}, {26, 19}, {19, 19}, {19, 26}, {11, 26},
                                {11, 19}, {4, 19}, {4, 11}, {11, 11}});
        break;
    case 11: // pentagon
        p.drawPolygon(Regular(5, 15, 16, 11, 90));
        // The centre is 1 lower than the cell's because the shape is not symmetric top to bottom:
        // it reaches up 11 to y 5 but down only about 8.9 to y 24.9.
        break;
    case 12: // block arrow
        p.drawPolygon(QPolygonF{{4, 11}, {16, 11}, {16, 5}, {26, 15}, {16, 25}, {16, 19}, {4, 19}});
        break;
    case 13: // five-pointed star
        p.setBrush(k.accent);
        p.drawPolygon(Star(5, 15, 16, 12, 5));
        break;
    case 14: { // heart
        QPainterPath heart;
        // Four curves run from the bottom tip up the left side to the notch at (15, 11) and back
        // down the right. The right half mirrors the left about x 15, for example 2 with 28 and 10
        // with 20, so edit them in pairs.
        heart.moveTo(15, 26);
        heart.cubicTo(2, 17, 3, 6, 10, 6);
        heart.cubicTo(13, 6, 15, 9, 15, 11);
        heart.cubicTo(15, 9, 17, 6, 20, 6);
        heart.cubicTo(27, 6, 28, 17, 15, 26);
        p.setBrush(k.accent);
        p.drawPath(heart);
        break;
    }
    case 15: // four-pointed star
        p.setBrush(k.accent);
        p.drawPolygon(Star(4, 15, 15, 12, 4));
        break;
    case 16: { // speech balloon
        QPainterPath balloon;
        balloon.addEllipse(QRectF(3, 4, 24, 16));
        QPainterPath tail;
        tail.moveTo(9, 16);
        tail.lineTo(7, 27);
        tail.lineTo(15, 18);
        tail.closeSubpath();
        // Uniting the two paths gives one outline; drawn separately, the balloon's edge would
        // cross the root of the tail.
        p.drawPath(balloon.united(tail));
        break;
    }
    case 17: { // cube
        const QPolygonF front{{4, 11}, {19, 11}, {19, 26}, {4, 26}};
        const QPolygonF top{{4, 11}, {11, 4}, {26, 4}, {19, 11}};
        const QPolygonF side{{19, 11}, {26, 4}, {26, 19}, {19, 26}};
        p.drawPolygon(front);
        // The top and side shades come from the fill colour, so the cube follows each look without
        // colours of its own.
        p.setBrush(k.fill.lighter(125));
        p.drawPolygon(top);
        p.setBrush(k.fill.darker(125));
        p.drawPolygon(side);
        break;
    }
    default:
        break;
    }
}

// Paints one whole strip, 420 pixels wide for the 14 tools or 540 for the 18 shapes.
QImage Strip(bool shapes, const Look& look)
{
    const int n = shapes ? kShapeBoxPictures : kToolBoxPictures;
    const int s = kToolBoxPictureSize;
    QImage strip(s * n, s, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill must come before any drawing.
    strip.fill(look.back);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < n; ++i) {
        p.save();
        // The clip is set before the translation, while coordinates still count from the strip's
        // left edge: cell 2 covers x 60 to 89. Set afterwards, the offset would be applied twice.
        // It keeps wide strokes out of the neighbouring pictures.
        p.setClipRect(QRect(i * s, 0, s, s));
        p.translate(i * s, 0);
        if (shapes)
            DrawShape(p, i, look);
        else
            DrawTool(p, i, look);
        // Undoes the clip and the translation as well as pens and brushes; without it the offsets
        // would add up from cell to cell.
        p.restore();
    }
    // Painting ends before the image is returned, so no painter is still active on it.
    p.end();
    return strip;
}

} // namespace

QImage ToolBoxBitmap(UINT nID)
{
    switch (nID) {
    case IDB_TOOLBOX:
        return Strip(false, kNormal);
    case IDB_TOOLBOX_DISABLED:
        return Strip(false, kDisabled);
    case IDB_TOOLBOX_HOT:
        return Strip(false, kHot);
    case IDB_SHAPEBOX:
        return Strip(true, kNormal);
    case IDB_SHAPEBOX_DISABLED:
        return Strip(true, kDisabled);
    case IDB_SHAPEBOX_HOT:
        return Strip(true, kHot);
    default:
        return QImage();
    }
}
