/*
 * Paints the three pictures of the document-size dialog with Qt and turns them into icon handles.
 * A request goes to a table of handles first, and only an empty place leads to drawing and
 * conversion.
 */
#include "resources/PageSizeIcons.h"

#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorImage.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSide = 32;

// A sheet of paper with a folded corner and a few lines of text.
void drawSheet(QPainter& p, const QRect& sheet)
{
    // The fold takes 7 pixels off the top right corner, in both directions.
    const int fold = 7;
    QPainterPath outline;
    outline.moveTo(sheet.left(), sheet.top());
    outline.lineTo(sheet.right() - fold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + fold);
    outline.lineTo(sheet.right(), sheet.bottom());
    outline.lineTo(sheet.left(), sheet.bottom());
    outline.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    // The path is left open: filling closes it by itself, and the slanted edge is already there
    // from the outline.
    QPainterPath corner;
    corner.moveTo(sheet.right() - fold, sheet.top());
    corner.lineTo(sheet.right() - fold, sheet.top() + fold);
    corner.lineTo(sheet.right(), sheet.top() + fold);
    p.setBrush(QColor(200, 200, 200));
    p.drawPath(corner);
    p.setPen(QPen(QColor(60, 100, 180), 1));
    // Text lines start 4 pixels below the fold and stop short of the bottom edge. The portrait
    // sheet, top 1 and bottom 29, gets lines at 12, 16, 20 and 24; the landscape one, 6 to 25, at
    // 17 and 21.
    for (int y = sheet.top() + fold + 4; y < sheet.bottom() - 3; y += 4)
        p.drawLine(sheet.left() + 3, y, sheet.right() - 3, y);
}

QImage drawIcon(PageSizeIcon which)
{
    QImage img(kSide, kSide, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    switch (which) {
    case PageSizeIcon::Portrait: drawSheet(p, QRect(6, 1, 20, 29)); break;
    case PageSizeIcon::Landscape: drawSheet(p, QRect(1, 6, 29, 20)); break;
    case PageSizeIcon::KeepProportion: {
        // A bracket joining the width and height rows, with a chain link across it.
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.drawLine(2, 4, 10, 4);
        p.drawLine(10, 4, 10, 27);
        p.drawLine(2, 27, 10, 27);
        p.setPen(QPen(QColor(30, 90, 170), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRect(13, 9, 8, 13), 3, 3);
        p.drawRoundedRect(QRect(19, 9, 8, 13), 3, 3);
        break;
    }
    }
    // Painting has to be finished before the image is handed over.
    p.end();
    return img;
}

} // namespace

HICON LoadPageSizeIcon(PageSizeIcon which)
{
    static HICON icons[3] = {};
    // The enum value is the index, so a fourth picture needs a larger array. A handle that is
    // still null is tried again on the next call.
    HICON& icon = icons[int(which)];
    if (!icon)
        icon = CreateCursorFromImage(CursorImage::FromArgb(drawIcon(which), QPoint()));
    return icon;
}
