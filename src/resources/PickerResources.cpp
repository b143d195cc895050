/*
 * Supplies the colour and cursor pickers with their dialog templates, and the colour picker's
 * eyedropper with a button picture and a mouse cursor. Both dropper images come from one painting
 * routine, so they keep the same shape. Templates and cursor are made once and kept; the button
 * picture is painted anew on each call.
 */
#include "resources/PickerResources.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/cursor/CursorApi.h"
#include "framework/cursor/CursorImage.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/wnd/WinMessages.h"

#include <QPainter>
#include <QPolygon>

namespace {

// A framed popup without WS_CAPTION, so neither picker has a title bar.
constexpr DWORD kPopupStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_DLGFRAME;

// The dropper drawn at (ox, oy): a slanted glass tube with a dark bulb at the top right.
void paintDropper(QPainter& p, int ox, int oy, double scale)
{
    // Saving and restoring keeps the shift, scale, pen and brush from reaching the caller's later
    // drawing.
    p.save();
    p.translate(ox, oy);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(QColor(200, 230, 255));
    p.drawPolygon(QPolygon({QPoint(1, 14), QPoint(9, 6), QPoint(11, 8), QPoint(3, 16), QPoint(1, 16)}));
    p.setBrush(QColor(40, 40, 40));
    p.drawPolygon(QPolygon({QPoint(9, 4), QPoint(12, 1), QPoint(15, 1), QPoint(15, 4), QPoint(12, 7)}));
    p.drawLine(8, 4, 13, 9);
    p.restore();
}

} // namespace

const DialogTemplate& ColorPickerTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_COLOR_PICKER;
        t.dwStyle = kPopupStyle;
        t.size = CSize(83, 71);
        for (int i = 0; i < 54; ++i) {
            const int c = i % 9;
            // Nine columns: the first 45 buttons fill five rows 8 units apart, and the last nine
            // stand at y = 45, 5 units below them. Button 13 is at x = 37, y = 8; button 47 at x =
            // 19, y = 45.
            const int y = i < 45 ? 8 * (i / 9) : 45;
            t.Add(IDC_COLOR_FIRST + UINT(i), CString(u"Button"), CString(), BS_OWNERDRAW, 1 + 9 * c, y, 9, 8);
        }
        t.Add(IDC_COLOR_OTHER, CString(u"Button"), CString(u"其他..."), BS_OWNERDRAW, 28, 58, 27, 11);
        t.Add(IDC_COLOR_EYEDROPPER, CString(u"Button"), CString(), BS_OWNERDRAW, 64, 55, 17, 15);
        return t;
    }();
    return dlg;
}

const DialogTemplate& CursorPickerTemplate()
{
    static const DialogTemplate dlg = [] {
        DialogTemplate t;
        t.nID = IDD_CURSOR_PICKER;
        t.dwStyle = kPopupStyle;
        t.size = CSize(115, 99);
        // Has a size but no controls, so whatever the window shows must come from the code that
        // opens it.
        return t;
    }();
    return dlg;
}

QImage EyedropperPicture(bool down)
{
    QImage img(26, 23, QImage::Format_RGB32);
    img.fill(QColor(240, 240, 240));
    QPainter p(&img);
    // Raised or sunken edges, then the dropper (one pixel lower and to the right when down).
    const QColor light(255, 255, 255), dark(128, 128, 128), black(0, 0, 0);
    p.setPen(down ? black : light);
    p.drawLine(0, 0, 25, 0);
    p.drawLine(0, 0, 0, 22);
    // Drawn after the top and left edges, so the corners they share take this colour.
    p.setPen(down ? light : black);
    p.drawLine(0, 22, 25, 22);
    p.drawLine(25, 0, 25, 22);
    p.setPen(dark);
    if (down) {
        p.drawLine(1, 1, 24, 1);
        p.drawLine(1, 1, 1, 21);
    } else {
        p.drawLine(1, 21, 24, 21);
        p.drawLine(24, 1, 24, 21);
    }
    paintDropper(p, down ? 6 : 5, down ? 3 : 2, 1.0);
    return img;
}

HCURSOR EyedropperCursor()
{
    static HCURSOR cursor = [] {
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        paintDropper(p, 0, 0, 1.0);
        // Painting must end before the image is read to make the cursor. The hot spot (1, 16)
        // matches the tube's lowest point only at offset 0 and scale 1; a change to either has to
        // move it too.
        p.end();
        // The tip of the tube is the hot spot.
        return CreateCursorFromImage(CursorImage::FromArgb(img, QPoint(1, 16)));
    }();
    return cursor;
}

void RegisterPickerDialogs()
{
    DialogTemplate::Register(ColorPickerTemplate());
    DialogTemplate::Register(CursorPickerTemplate());
}
