/*
 * Draws the player's button and cursor pictures on request and registers the templates of its
 * control bar and tool menu. A button id passed to Bitmap selects a size, arrow direction, arrow
 * count and state; arrowButton then paints white or grey triangles over the bevel made by
 * buttonFace. Cursor works alike for the two drawing tools, but also hands back the hot spot,
 * which has to agree with the tip drawn by penCursor or markerCursor. No picture is cached, so
 * each request paints a new one, and the pictures do not depend on Register having run.
 */
#include "resources/PlayerResources.h"

#include "framework/ctrl/CtrlConst.h"
#include "framework/dialog/DialogStyles.h"
#include "framework/dialog/DialogTemplate.h"
#include "framework/menu/MenuTemplate.h"

#include <QPainter>
#include <QPolygon>

namespace {

// Up and Disabled share the raised edges and differ in the colours of fill and arrow; Down swaps
// the edges and moves the arrow.
enum class Face { Up, Down, Disabled };

// A raised (or, pressed, sunken) dark button face with a light edge.
QImage buttonFace(int w, int h, Face face)
{
    // A QImage made from a size holds undefined pixels, so the fill comes first. It also stays
    // visible as the one-pixel rim outside the edges.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(48, 48, 56));
    QPainter p(&img);
    const QColor fill = face == Face::Down ? QColor(70, 90, 130) : QColor(88, 110, 160);
    // The face starts two pixels in, leaving one for the rim and one for the edge: on a 44 by 40
    // button it covers x 2 to 41 and y 2 to 37.
    p.fillRect(2, 2, w - 4, h - 4, face == Face::Disabled ? QColor(80, 80, 86) : fill);
    const QColor light(200, 210, 230), dark(20, 20, 28);
    // Light on the top and left with dark on the bottom and right looks raised; swapping the two
    // pens makes the same lines look sunken.
    p.setPen(face == Face::Down ? dark : light);
    p.drawLine(1, 1, w - 2, 1);
    p.drawLine(1, 1, 1, h - 2);
    p.setPen(face == Face::Down ? light : dark);
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);
    return img;
}

// One or two triangles pointing left (dir -1) or right (dir 1) centred on the face.
QImage arrowButton(int w, int h, int dir, int count, Face face)
{
    QImage img = buttonFace(w, h, face);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(face == Face::Disabled ? QColor(130, 130, 136) : QColor(255, 255, 255));
    // A pressed arrow moves one pixel right and down, so that it follows the sunken face.
    const int shift = face == Face::Down ? 1 : 0;
    const int tw = 10, th = 16;
    const int total = count * tw;
    // The arrows are centred as one block. For two on a 44 by 40 face, x0 is (44 - 20) / 2 = 12
    // and cy is 20, so they span x 12 to 22 and 22 to 32; pressed, they start at 13 around y 21.
    const int x0 = (w - total) / 2 + shift, cy = h / 2 + shift;
    for (int i = 0; i < count; ++i) {
        const int x = x0 + i * tw;
        if (dir < 0)
            p.drawPolygon(QPolygon({QPoint(x + tw, cy - th / 2), QPoint(x + tw, cy + th / 2), QPoint(x, cy)}));
        else
            p.drawPolygon(QPolygon({QPoint(x, cy - th / 2), QPoint(x, cy + th / 2), QPoint(x + tw, cy)}));
    }
    return img;
}

// A pencil from the hot spot at the bottom left up to the top right.
QImage penCursor()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    // The alpha format and the transparent fill let the screen show through around the pencil.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(QColor(250, 210, 60));
    // The body ends in the edge from (6, 22) to (10, 26), which the bare wood below shares; move
    // both together.
    p.drawPolygon(QPolygon({QPoint(6, 22), QPoint(24, 4), QPoint(28, 8), QPoint(10, 26)}));
    p.setBrush(QColor(240, 200, 170));
    p.drawPolygon(QPolygon({QPoint(1, 31), QPoint(6, 22), QPoint(10, 26)}));
    p.setBrush(QColor(200, 0, 0));
    // The red point is painted last, over the wood. Its corner (1, 31) is the hot spot that Cursor
    // reports, so moving one means moving the other.
    p.drawPolygon(QPolygon({QPoint(1, 31), QPoint(3, 27), QPoint(5, 29)}));
    return img;
}

// A broad highlighter with a slanted yellow tip at the bottom left.
QImage markerCursor()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(QColor(90, 90, 90));
    p.drawPolygon(QPolygon({QPoint(10, 16), QPoint(22, 4), QPoint(30, 12), QPoint(18, 24)}));
    p.setBrush(QColor(255, 240, 40));
    // The yellow tip shares the edge from (10, 16) to (18, 24) with the grey body and reaches down
    // to the hot spot at (1, 31).
    p.drawPolygon(QPolygon({QPoint(1, 31), QPoint(4, 20), QPoint(10, 16), QPoint(18, 24), QPoint(12, 28)}));
    return img;
}

} // namespace

void PlayerResources::Register()
{
    // The bar: the picture buttons at the sides, the page label, the tool menu, the colour and
    // cursor choices and the end button. The picture buttons take their pictures' size.
    DialogTemplate t;
    t.nID = IDD_PLAY_BAR;
    // As a child window without a caption style, the bar sits inside a parent window.
    t.dwStyle = DS_SETFONT | WS_CHILD;
    t.size = CSize(330, 28);
    t.Add(IDC_PLAY_BAR_TOGGLE, CString(u"Button"), CString(u"<"), BS_PUSHBUTTON, 2, 0, 12, 26);
    t.Add(IDC_PLAY_PREV, CString(u"Button"), CString(u"<<"), BS_PUSHBUTTON, 20, 0, 30, 26);
    t.Add(IDC_PLAY_NEXT, CString(u"Button"), CString(u">>"), BS_PUSHBUTTON, 54, 0, 30, 26);
    t.Add(IDC_PLAY_PAGE_LABEL, CString(u"Static"), CString(u"頁: "), SS_LEFT, 92, 9, 64, 10);
    t.Add(IDC_PLAY_TOOLS, CString(u"Button"), CString(u"設定..."), BS_PUSHBUTTON, 160, 6, 44, 16);
    t.Add(IDC_PLAY_COLOR, CString(u"Button"), CString(u"Color"), BS_PUSHBUTTON, 210, 6, 34, 16);
    t.Add(IDC_PLAY_CURSOR, CString(u"Button"), CString(u"Cursor"), BS_PUSHBUTTON, 250, 6, 34, 16);
    t.Add(IDC_PLAY_END, CString(u"Button"), CString(u"结束"), BS_PUSHBUTTON, 290, 6, 36, 16);
    DialogTemplate::Register(t);

    using M = MenuTemplate;
    // The commands sit inside one popup, so the menu's top level holds a single entry and the
    // three tools are one level down.
    MenuTemplate::Register(IDR_PLAY_TOOL_MENU, {{
        M::Popup(u"Setting", {
            M::Command(u"游標", ID_PLAY_TOOL_ARROW),
            M::Command(u"畫筆", ID_PLAY_TOOL_PEN),
            M::Command(u"螢光筆", ID_PLAY_TOOL_MARKER),
        }),
    }});
}

QImage PlayerResources::Bitmap(UINT id)
{
    // The up, down and disabled ids do not follow the same order for both arrows (previous: 502,
    // 500, 501; next: 504, 503, 505), so each is matched by name instead of being computed from a
    // base.
    switch (id) {
    case IDB_PLAY_PREV_UP: return arrowButton(44, 40, -1, 2, Face::Up);
    case IDB_PLAY_PREV_DOWN: return arrowButton(44, 40, -1, 2, Face::Down);
    case IDB_PLAY_PREV_DISABLED: return arrowButton(44, 40, -1, 2, Face::Disabled);
    case IDB_PLAY_NEXT_UP: return arrowButton(44, 40, 1, 2, Face::Up);
    case IDB_PLAY_NEXT_DOWN: return arrowButton(44, 40, 1, 2, Face::Down);
    case IDB_PLAY_NEXT_DISABLED: return arrowButton(44, 40, 1, 2, Face::Disabled);
    // Hide and show have no disabled picture. Their single arrow starts at (18 - 10) / 2 = 4 and
    // points left for hide, right for show.
    case IDB_PLAY_HIDE_UP: return arrowButton(18, 40, -1, 1, Face::Up);
    case IDB_PLAY_HIDE_DOWN: return arrowButton(18, 40, -1, 1, Face::Down);
    case IDB_PLAY_SHOW_UP: return arrowButton(18, 40, 1, 1, Face::Up);
    case IDB_PLAY_SHOW_DOWN: return arrowButton(18, 40, 1, 1, Face::Down);
    default: return QImage();
    }
}

QImage PlayerResources::Cursor(UINT id, QPoint* hotSpot)
{
    switch (id) {
    case IDC_PLAY_PEN:
        // A caller that needs just the picture may pass null. For an unknown id the hot spot is
        // left untouched, so test the image before using it.
        if (hotSpot)
            *hotSpot = QPoint(1, 31);
        return penCursor();
    case IDC_PLAY_MARKER:
        if (hotSpot)
            *hotSpot = QPoint(1, 31);
        return markerCursor();
    default:
        return QImage();
    }
}
