// Paper sculptures (kind 9, RDMA_001): two upright pages, as a new paper sculpture has them.
// The first is the instruction page: the finished work, the materials and the numbered steps;
// the second the line-art page with the parts to print on card, cut out and fold: solid lines
// are cut, dashed lines folded, grey tabs glued, and every part carries its number. The parts
// are drawn to scale in page units (hundredths of an inch) so that the printed pieces fit.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

constexpr int kKindSculpture = 9;

constexpr unsigned kCutColour = Rgb(30, 30, 30);
constexpr unsigned kFoldColour = Rgb(110, 110, 110);
constexpr unsigned kGlueColour = Rgb(210, 210, 210);
constexpr int kLinePen = 2;

struct Pt {
    int x;
    int y;
};

// ---- drawing the parts -------------------------------------------------------------------------

void Cut(TemplateWriter& w, CDtpPage* pPage, Pt a, Pt b) { w.AddLine(pPage, a.x, a.y, b.x, b.y, kCutColour, kLinePen); }

void Fold(TemplateWriter& w, CDtpPage* pPage, Pt a, Pt b)
{
    w.AddLine(pPage, a.x, a.y, b.x, b.y, kFoldColour, kLinePen, 1);
}

// Cut lines through the points in turn.
void CutPath(TemplateWriter& w, CDtpPage* pPage, std::initializer_list<Pt> points)
{
    const Pt* prev = nullptr;
    for (const Pt& p : points) {
        if (prev)
            Cut(w, pPage, *prev, p);
        prev = &p;
    }
}

// A tab on the edge a-b, on the outer side when the part's outline runs clockwise through a
// and b: a trapezoid nDepth deep with its ends drawn in, the edge itself a fold line, the word
// in the middle. Glue tabs are grey; a tuck flap is in the part's colour.
void Tab(TemplateWriter& w, CDtpPage* pPage, Pt a, Pt b, int nDepth, unsigned crFill, const char16_t* word)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length < 1.0)
        return;
    const double tx = dx / length, ty = dy / length;   // along the edge
    const double nx = ty, ny = -tx;                      // outwards
    const double inset = std::min(double(nDepth), length / 4.0);
    const Pt a2{int(std::lround(a.x + nx * nDepth + tx * inset)), int(std::lround(a.y + ny * nDepth + ty * inset))};
    const Pt b2{int(std::lround(b.x + nx * nDepth - tx * inset)), int(std::lround(b.y + ny * nDepth - ty * inset))};

    // The fill: the trapezoid shape (wide side left, pointing right) turned to point outwards.
    const double mx = (a.x + b.x) / 2.0 + nx * nDepth / 2.0, my = (a.y + b.y) / 2.0 + ny * nDepth / 2.0;
    const int halfLength = int(std::lround(length / 2.0)), halfDepth = nDepth / 2;
    const CRect box(int(std::lround(mx)) - halfDepth, int(std::lround(my)) - halfLength,
                    int(std::lround(mx)) + halfDepth, int(std::lround(my)) + halfLength);
    CDrawRect* pFill = w.AddShape(pPage, box, SHAPE_TRAPEZOID, crFill);
    pFill->m_fHandleParam = float(inset / length);
    pFill->m_nAngle = int(std::lround(std::atan2(-ny, nx) * 180.0 / std::numbers::pi));
    if (word) {
        const int r = std::max(16, nDepth * 2 / 5);
        w.AddText(pPage, CRect(int(mx) - r, int(my) - r, int(mx) + r, int(my) + r), S(word), TemplateWriter::kBodyFace,
                  9, Rgb(90, 90, 90), TEXT_HALIGN_CENTER, false, TEXT_VALIGN_MIDDLE);
    }
    CutPath(w, pPage, {a, a2, b2, b});
    Fold(w, pPage, a, b);
}

void GlueTab(TemplateWriter& w, CDtpPage* pPage, Pt a, Pt b, int nDepth)
{
    Tab(w, pPage, a, b, nDepth, kGlueColour, u"黏");
}

// The part's number in a small circle.
void PartNumber(TemplateWriter& w, CDtpPage* pPage, Pt centre, const char16_t* number, unsigned accent)
{
    const int r = 18;
    w.AddShape(pPage, CRect(centre.x - r, centre.y - r, centre.x + r, centre.y + r), SHAPE_ELLIPSE,
               Rgb(255, 255, 255), accent, 2);
    w.AddText(pPage, CRect(centre.x - r, centre.y - r, centre.x + r, centre.y + r), S(number),
              TemplateWriter::kBodyFace, 12, accent, TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
}

void Label(TemplateWriter& w, CDtpPage* pPage, const CRect& rect, const char16_t* text, unsigned crText, int nPoints = 12)
{
    w.AddText(pPage, rect, S(text), TemplateWriter::kBodyFace, nPoints, crText, TEXT_HALIGN_CENTER, true,
              TEXT_VALIGN_MIDDLE);
}

// The key of the lines at the foot of both pages: cut, fold, glue.
void LineKey(TemplateWriter& w, CDtpPage* pPage, int y, unsigned accent)
{
    const int W = pPage->m_nWidth;
    const int x0 = W / 10, step = W * 27 / 100;
    w.AddShape(pPage, CRect(x0 - 20, y - 28, W - x0 + 20, y + 28), SHAPE_ROUNDRECT, Rgb(255, 255, 255), accent, 1);
    Cut(w, pPage, Pt{x0, y}, Pt{x0 + 70, y});
    Label(w, pPage, CRect(x0 + 76, y - 16, x0 + step - 8, y + 16), u"實線：剪開", Rgb(60, 60, 60), 11);
    Fold(w, pPage, Pt{x0 + step, y}, Pt{x0 + step + 70, y});
    Label(w, pPage, CRect(x0 + step + 76, y - 16, x0 + 2 * step - 8, y + 16), u"虛線：摺起", Rgb(60, 60, 60), 11);
    w.AddShape(pPage, CRect(x0 + 2 * step, y - 14, x0 + 2 * step + 70, y + 14), SHAPE_RECTANGLE, kGlueColour);
    Label(w, pPage, CRect(x0 + 2 * step + 76, y - 16, W - x0 + 10, y + 16), u"灰色：塗膠水", Rgb(60, 60, 60), 11);
}

// ---- the designs -------------------------------------------------------------------------------

struct SculptureDesign {
    const char16_t* name;        // the template's display name and the title
    const char16_t* subtitle;    // the line under the title
    const char16_t* materials;
    const char16_t* steps;
    const char16_t* art;         // the finished work
    const char16_t* category;
    const char16_t* art2;        // a smaller picture beside it
    const char16_t* category2;
    unsigned paper;
    unsigned band;
    unsigned accent;
    void (*lineArt)(TemplateWriter& w, CDtpPage* pPage, const SculptureDesign& d);
};

// A cube box with a lid and a tuck flap, in one part: the lid, the back, the bottom and the
// front in a column, a side on each side of the bottom with glue tabs to the back and front.
void BoxParts(TemplateWriter& w, CDtpPage* pPage, const SculptureDesign& d)
{
    const int W = pPage->m_nWidth;
    const int s = 180, flap = 60, tab = 45;
    const int X0 = (W - 3 * s) / 2, X1 = X0 + s, X2 = X1 + s, X3 = X2 + s;
    const int yLid = 200, yBack = yLid + s, yBottom = yBack + s, yFront = yBottom + s, yEnd = yFront + s;
    const unsigned light = Rgb(255, 236, 240), lighter = Rgb(255, 248, 225);
    // The faces, the ribbon over the lid and the front, and the words on them.
    w.AddShape(pPage, CRect(X1, yLid, X2, yBack), SHAPE_RECTANGLE, light);
    w.AddShape(pPage, CRect(X1, yBack, X2, yBottom), SHAPE_RECTANGLE, lighter);
    w.AddShape(pPage, CRect(X1, yBottom, X2, yFront), SHAPE_RECTANGLE, light);
    w.AddShape(pPage, CRect(X1, yFront, X2, yEnd), SHAPE_RECTANGLE, lighter);
    w.AddShape(pPage, CRect(X0, yBottom, X1, yFront), SHAPE_RECTANGLE, lighter);
    w.AddShape(pPage, CRect(X2, yBottom, X3, yFront), SHAPE_RECTANGLE, lighter);
    for (const int top : {yLid, yFront})
        w.AddShape(pPage, CRect(X1 + s / 2 - 16, top, X1 + s / 2 + 16, top + s), SHAPE_RECTANGLE, d.band);
    w.AddClipArt(pPage, CRect(X1 + s / 4, yLid + s / 4, X2 - s / 4, yBack - s / 4), S(u"DECO08.EMF"), S(u"CTGY_100"));
    w.AddClipArt(pPage, CRect(X2 - 74, yFront + s / 2 - 10, X2 - 10, yFront + s / 2 + 54), S(u"FESTIV22.WMF"),
                 S(u"CTGY_030"));
    Label(w, pPage, CRect(X1 + 4, yLid + s - 40, X1 + s / 2 - 18, yLid + s - 8), u"盒蓋", d.accent);
    Label(w, pPage, CRect(X1, yBack + s / 2 - 16, X2, yBack + s / 2 + 16), u"背面", d.accent);
    Label(w, pPage, CRect(X1, yBottom + s / 2 - 16, X2, yBottom + s / 2 + 16), u"底部", d.accent);
    Label(w, pPage, CRect(X1 + 4, yFront + 12, X1 + s / 2 - 18, yFront + 44), u"正面", d.accent);
    Label(w, pPage, CRect(X0, yBottom + s / 2 - 16, X1, yBottom + s / 2 + 16), u"側面", d.accent);
    Label(w, pPage, CRect(X2, yBottom + s / 2 - 16, X3, yBottom + s / 2 + 16), u"側面", d.accent);

    // The outline, clockwise from the lid's tuck flap, the tabs on it.
    Tab(w, pPage, Pt{X1, yLid}, Pt{X2, yLid}, flap, light, u"插入");
    CutPath(w, pPage, {Pt{X2, yLid}, Pt{X2, yBottom}});
    GlueTab(w, pPage, Pt{X2, yBottom}, Pt{X3, yBottom}, tab);
    Cut(w, pPage, Pt{X3, yBottom}, Pt{X3, yFront});
    GlueTab(w, pPage, Pt{X3, yFront}, Pt{X2, yFront}, tab);
    CutPath(w, pPage, {Pt{X2, yFront}, Pt{X2, yEnd}, Pt{X1, yEnd}, Pt{X1, yFront}});
    GlueTab(w, pPage, Pt{X1, yFront}, Pt{X0, yFront}, tab);
    Cut(w, pPage, Pt{X0, yFront}, Pt{X0, yBottom});
    GlueTab(w, pPage, Pt{X0, yBottom}, Pt{X1, yBottom}, tab);
    Cut(w, pPage, Pt{X1, yBottom}, Pt{X1, yLid});
    // The folds between the faces.
    for (const int y : {yBack, yBottom, yFront})
        Fold(w, pPage, Pt{X1, y}, Pt{X2, y});
    Fold(w, pPage, Pt{X1, yBottom}, Pt{X1, yFront});
    Fold(w, pPage, Pt{X2, yBottom}, Pt{X2, yFront});
    PartNumber(w, pPage, Pt{X0 + 40, yBack + s / 2}, u"1", d.accent);
}

// A house: the four walls in one strip with the gables (part 1), the roof folded along its
// ridge (part 2) and a little tree that stands beside it (part 3). The door opens.
void HouseParts(TemplateWriter& w, CDtpPage* pPage, const SculptureDesign& d)
{
    const int W = pPage->m_nWidth;
    const int a = 180, b = 140, h = 190, g = 100, tab = 40, slopeTab = 30;
    const int x0 = (W - (2 * a + 2 * b + tab)) / 2;
    const int yTop = 180, yEaves = yTop + g, yFloor = yEaves + h;
    const int xs[5] = {x0, x0 + a, x0 + a + b, x0 + 2 * a + b, x0 + 2 * a + 2 * b};
    const unsigned wall = Rgb(255, 249, 196), side = Rgb(255, 241, 170), roof = Rgb(239, 154, 154);

    // The walls and gables, the windows and the door.
    for (int i = 0; i < 4; ++i)
        w.AddShape(pPage, CRect(xs[i], yEaves, xs[i + 1], yFloor), SHAPE_RECTANGLE, i % 2 ? side : wall);
    for (const int left : {xs[0], xs[2]}) {
        CDrawRect* pGable = w.AddShape(pPage, CRect(left, yTop, left + a, yEaves + 1), SHAPE_TRIANGLE, wall);
        // The triangle shape points right: turned a quarter to point up.
        pGable->m_position = CRect(left + a / 2 - (g + 1) / 2, yTop + (g + 1) / 2 - a / 2, left + a / 2 + (g + 1) / 2,
                                   yTop + (g + 1) / 2 + a / 2);
        pGable->m_ptCenter = pGable->m_position.CenterPoint();
        pGable->m_fHandleParam = 0.5f;
        pGable->m_nAngle = 90;
        w.AddShape(pPage, CRect(left + a / 2 - 22, yTop + 45, left + a / 2 + 22, yTop + 89), SHAPE_ELLIPSE,
                   Rgb(179, 229, 252), Rgb(2, 119, 189), 1);
    }
    const int doorLeft = xs[0] + a / 2 - 30, doorRight = xs[0] + a / 2 + 30, doorTop = yFloor - 100;
    w.AddShape(pPage, CRect(doorLeft, doorTop, doorRight, yFloor), SHAPE_RECTANGLE, Rgb(188, 143, 100));
    w.AddShape(pPage, CRect(doorRight - 16, doorTop + 50, doorRight - 8, doorTop + 58), SHAPE_ELLIPSE,
               Rgb(255, 213, 79));
    for (const int left : {xs[1], xs[2], xs[3]}) {
        const int width = left == xs[2] ? a : b;
        const int cx = left + width / 2;
        w.AddShape(pPage, CRect(cx - 34, yEaves + 40, cx + 34, yEaves + 110), SHAPE_RECTANGLE, Rgb(179, 229, 252),
                   Rgb(2, 119, 189), 2);
        w.AddShape(pPage, CRect(cx - 2, yEaves + 40, cx + 2, yEaves + 110), SHAPE_RECTANGLE, Rgb(2, 119, 189));
        w.AddShape(pPage, CRect(cx - 34, yEaves + 73, cx + 34, yEaves + 77), SHAPE_RECTANGLE, Rgb(2, 119, 189));
    }
    Label(w, pPage, CRect(xs[0], yEaves + 8, xs[1], yEaves + 40), u"正面", d.accent);

    // The outline clockwise from the front's lower left corner, the gables' slopes glued to the
    // roof and the end tab glued inside the front wall.
    Cut(w, pPage, Pt{xs[0], yFloor}, Pt{xs[0], yEaves});
    GlueTab(w, pPage, Pt{xs[0], yEaves}, Pt{xs[0] + a / 2, yTop}, slopeTab);
    GlueTab(w, pPage, Pt{xs[0] + a / 2, yTop}, Pt{xs[1], yEaves}, slopeTab);
    Cut(w, pPage, Pt{xs[1], yEaves}, Pt{xs[2], yEaves});
    GlueTab(w, pPage, Pt{xs[2], yEaves}, Pt{xs[2] + a / 2, yTop}, slopeTab);
    GlueTab(w, pPage, Pt{xs[2] + a / 2, yTop}, Pt{xs[3], yEaves}, slopeTab);
    Cut(w, pPage, Pt{xs[3], yEaves}, Pt{xs[4], yEaves});
    GlueTab(w, pPage, Pt{xs[4], yEaves}, Pt{xs[4], yFloor}, tab);
    Cut(w, pPage, Pt{xs[4], yFloor}, Pt{xs[0], yFloor});
    for (int i = 1; i < 4; ++i)
        Fold(w, pPage, Pt{xs[i], yEaves}, Pt{xs[i], yFloor});
    // The door: cut at its top and its left side, folded open along its right side.
    CutPath(w, pPage, {Pt{doorLeft, yFloor}, Pt{doorLeft, doorTop}, Pt{doorRight, doorTop}});
    Fold(w, pPage, Pt{doorRight, doorTop}, Pt{doorRight, yFloor});
    PartNumber(w, pPage, Pt{xs[3] + b / 2, yFloor - 36}, u"1", d.accent);

    // The roof: both slopes with their overhang, the ridge across the middle.
    const int slope = int(std::lround(std::hypot(a / 2.0, double(g)))) + 16;
    const int roofWidth = b + 30, rx = W / 8, ry = yFloor + 70;
    w.AddShape(pPage, CRect(rx, ry, rx + roofWidth, ry + 2 * slope), SHAPE_RECTANGLE, roof);
    for (int k = 1; k < 2 * slope / 28; ++k) {
        if (std::abs(k * 28 - slope) > 10)
            w.AddShape(pPage, CRect(rx + 6, ry + k * 28 - 2, rx + roofWidth - 6, ry + k * 28 + 2), SHAPE_RECTANGLE,
                       Rgb(229, 115, 115));
    }
    CutPath(w, pPage, {Pt{rx, ry}, Pt{rx + roofWidth, ry}, Pt{rx + roofWidth, ry + 2 * slope}, Pt{rx, ry + 2 * slope},
                       Pt{rx, ry}});
    Fold(w, pPage, Pt{rx, ry + slope}, Pt{rx + roofWidth, ry + slope});
    Label(w, pPage, CRect(rx, ry + slope / 2 - 16, rx + roofWidth, ry + slope / 2 + 16), u"屋頂", Rgb(183, 28, 28));
    PartNumber(w, pPage, Pt{rx + roofWidth / 2, ry + slope * 3 / 2}, u"2", d.accent);

    // The tree: a card with a stand folded back at its foot.
    const int tx = W * 55 / 100, tw = 170, th = 230, stand = 60, ty = ry + 20;
    w.AddShape(pPage, CRect(tx, ty, tx + tw, ty + th), SHAPE_RECTANGLE, Rgb(232, 245, 233));
    w.AddClipArt(pPage, CRect(tx + 10, ty + 10, tx + tw - 10, ty + th - 10), S(u"PLANT14.WMF"), S(u"CTGY_020"));
    w.AddShape(pPage, CRect(tx, ty + th, tx + tw, ty + th + stand), SHAPE_RECTANGLE, Rgb(200, 230, 201));
    Label(w, pPage, CRect(tx, ty + th + 12, tx + tw, ty + th + stand - 12), u"往後摺", Rgb(46, 125, 50), 10);
    CutPath(w, pPage, {Pt{tx, ty}, Pt{tx + tw, ty}, Pt{tx + tw, ty + th + stand}, Pt{tx, ty + th + stand}, Pt{tx, ty}});
    Fold(w, pPage, Pt{tx, ty + th}, Pt{tx + tw, ty + th});
    PartNumber(w, pPage, Pt{tx + tw + 30, ty + 20}, u"3", d.accent);
}

// A standing puppy: the body folded along its back with the legs cut out (part 1), the head
// with its ears and a neck tab (part 2) and the tail with a tab (part 3).
void PuppyParts(TemplateWriter& w, CDtpPage* pPage, const SculptureDesign& d)
{
    const int W = pPage->m_nWidth;
    const int L = 480, half = 170, leg = 100, legHeight = 80, x = (W - L) / 2, y = 170;
    const unsigned fur = Rgb(255, 224, 178), spot = Rgb(161, 110, 70), white = Rgb(255, 255, 255);
    // The body, the gap between the legs left white, the spots on both halves.
    w.AddShape(pPage, CRect(x, y, x + L, y + 2 * half), SHAPE_RECTANGLE, fur);
    w.AddShape(pPage, CRect(x + leg, y - 1, x + L - leg, y + legHeight), SHAPE_RECTANGLE, white);
    w.AddShape(pPage, CRect(x + leg, y + 2 * half - legHeight, x + L - leg, y + 2 * half + 1), SHAPE_RECTANGLE, white);
    for (const int k : {0, 1}) {
        const int cy = k == 0 ? y + half - 45 : y + half + 45;
        w.AddShape(pPage, CRect(x + 150, cy - 26, x + 220, cy + 26), SHAPE_ELLIPSE, spot);
        w.AddShape(pPage, CRect(x + 310, cy - 18, x + 356, cy + 18), SHAPE_ELLIPSE, spot);
    }
    Label(w, pPage, CRect(x + 10, y + 14, x + leg - 10, y + 50), u"前腳", Rgb(120, 80, 40), 10);
    Label(w, pPage, CRect(x + L - leg + 10, y + 14, x + L - 10, y + 50), u"後腳", Rgb(120, 80, 40), 10);
    // Grey patches on the back where the head and the tail are glued.
    w.AddShape(pPage, CRect(x + 10, y + half - 20, x + 90, y + half + 20), SHAPE_RECTANGLE, kGlueColour);
    Label(w, pPage, CRect(x + 10, y + half - 20, x + 90, y + half + 20), u"黏頭", Rgb(90, 90, 90), 10);
    w.AddShape(pPage, CRect(x + L - 70, y + half - 20, x + L - 10, y + half + 20), SHAPE_RECTANGLE, kGlueColour);
    Label(w, pPage, CRect(x + L - 70, y + half - 20, x + L - 10, y + half + 20), u"黏尾", Rgb(90, 90, 90), 10);
    CutPath(w, pPage, {Pt{x, y}, Pt{x + leg, y}, Pt{x + leg, y + legHeight}, Pt{x + L - leg, y + legHeight},
                       Pt{x + L - leg, y}, Pt{x + L, y}, Pt{x + L, y + 2 * half}, Pt{x + L - leg, y + 2 * half},
                       Pt{x + L - leg, y + 2 * half - legHeight}, Pt{x + leg, y + 2 * half - legHeight},
                       Pt{x + leg, y + 2 * half}, Pt{x, y + 2 * half}, Pt{x, y}});
    Fold(w, pPage, Pt{x, y + half}, Pt{x + L, y + half});
    PartNumber(w, pPage, Pt{x + L / 2, y + half}, u"1", d.accent);

    // The head: the ears behind the face, the neck tab under the chin.
    const int cx = W * 36 / 100, top = y + 2 * half + 80, rx = 105, ry = 92;
    GlueTab(w, pPage, Pt{cx + 45, top + 2 * ry - 10}, Pt{cx - 45, top + 2 * ry - 10}, 55);
    for (const int side : {-1, 1}) {
        const int ex = cx + side * (rx + 10);
        w.AddShape(pPage, CRect(ex - 38, top + 12, ex + 38, top + 170), SHAPE_ELLIPSE, spot, kCutColour, kLinePen);
    }
    w.AddShape(pPage, CRect(cx - rx, top, cx + rx, top + 2 * ry), SHAPE_ELLIPSE, fur, kCutColour, kLinePen);
    for (const int side : {-1, 1})
        w.AddShape(pPage, CRect(cx + side * 38 - 12, top + 64, cx + side * 38 + 12, top + 90), SHAPE_ELLIPSE,
                   Rgb(40, 40, 40));
    w.AddShape(pPage, CRect(cx - 45, top + 100, cx + 45, top + 166), SHAPE_ELLIPSE, white);
    w.AddShape(pPage, CRect(cx - 18, top + 102, cx + 18, top + 126), SHAPE_ELLIPSE, Rgb(40, 40, 40));
    w.AddShape(pPage, CRect(cx - 11, top + 136, cx + 11, top + 160), SHAPE_ELLIPSE, Rgb(239, 83, 80));
    PartNumber(w, pPage, Pt{cx, top + 32}, u"2", d.accent);

    // The tail, curled round a pencil after cutting.
    const int tx = W * 66 / 100, ty = top, tw = 50, tl = 200;
    w.AddShape(pPage, CRect(tx, ty, tx + tw, ty + tl), SHAPE_RECTANGLE, spot);
    CutPath(w, pPage, {Pt{tx + tw, ty + tl}, Pt{tx + tw, ty}, Pt{tx, ty}, Pt{tx, ty + tl}});
    GlueTab(w, pPage, Pt{tx + tw, ty + tl}, Pt{tx, ty + tl}, 45);
    PartNumber(w, pPage, Pt{tx + tw + 40, ty + 30}, u"3", d.accent);
}

const SculptureDesign kSculptures[] = {
    {u"立方體禮物盒", u"可以打開的小盒子，裝進小禮物送給好朋友",
     u"● 卡紙或厚紙 一張\n● 剪刀\n● 口紅膠或雙面膠\n● 彩色筆\n● 尺（壓摺線用）",
     u"1. 把線稿頁印在卡紙上，先替盒子著色。\n2. 沿著實線把盒子剪下來。\n3. 用尺壓過每條虛線，再往內摺好。\n"
     u"4. 在灰色的黏貼處塗膠水，黏在正面和背面的內側。\n5. 放進小禮物，蓋上盒蓋，把插舌塞進盒子裡就完成了！",
     u"FESTIV17.WMF", u"CTGY_030", u"FESTIV22.WMF", u"CTGY_030", Rgb(255, 245, 248), Rgb(236, 64, 122),
     Rgb(173, 20, 87), BoxParts},
    {u"我的小房子", u"門可以打開的房子，旁邊還有一棵小樹",
     u"● 卡紙或厚紙 一張\n● 剪刀\n● 口紅膠或雙面膠\n● 彩色筆或蠟筆\n● 尺（壓摺線用）",
     u"1. 把線稿頁印在卡紙上，替牆壁、屋頂和小樹著色。\n2. 沿實線剪下零件 1、2、3；門只剪上面和左邊。\n"
     u"3. 零件 1 沿虛線摺成四面牆，右邊的黏貼處黏在正面牆的內側。\n4. 屋頂 2 沿虛線對摺，黏在兩面山牆的黏貼處上。\n"
     u"5. 小樹 3 的底部往後摺，讓它站在房子旁邊！",
     u"OTHER02.WMF", u"CTGY_007", u"PLANT14.WMF", u"CTGY_020", Rgb(241, 248, 233), Rgb(102, 187, 106),
     Rgb(46, 125, 50), HouseParts},
    {u"站立的小狗", u"摺一摺就能站起來的小狗",
     u"● 卡紙或厚紙 一張\n● 剪刀\n● 口紅膠或雙面膠\n● 彩色筆\n● 鉛筆（捲尾巴用）",
     u"1. 把線稿頁印在卡紙上，替小狗著色。\n2. 沿實線剪下身體 1、頭 2 和尾巴 3。\n3. 身體沿虛線對摺，四隻腳站好。\n"
     u"4. 頭下面的黏貼處塗膠水，黏在身體前面的「黏頭」處。\n5. 尾巴用鉛筆捲一捲，黏在身體後面的「黏尾」處。",
     u"ANIMAL04.WMF", u"CTGY_010", u"ANIMAL03.WMF", u"CTGY_010", Rgb(255, 248, 225), Rgb(255, 167, 38),
     Rgb(191, 54, 12), PuppyParts},
};

// The instruction page: the title, the finished work beside the materials, the steps, the key.
void InstructionPage(TemplateWriter& w, CDtpPage* pPage, const SculptureDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = W / 30;
    w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, d.paper);
    w.AddShape(pPage, CRect(m, m, W - m, H - m), SHAPE_ROUNDRECT, TemplateWriter::kNone, d.accent, 3);
    w.AddTitle(pPage, CRect(3 * m, 2 * m, W - 3 * m, H * 12 / 100), S(d.name), TemplateWriter::kBrushFace, 2, d.accent);
    w.AddText(pPage, CRect(3 * m, H * 12 / 100, W - 3 * m, H * 16 / 100), S(d.subtitle), TemplateWriter::kBodyFace, 14,
              Rgb(80, 80, 80), TEXT_HALIGN_CENTER, false, TEXT_VALIGN_MIDDLE);

    // The finished work and the materials.
    const int top = H * 17 / 100, bottom = H * 47 / 100;
    const CRect work(2 * m, top, W * 56 / 100, bottom);
    w.AddShape(pPage, work, SHAPE_ROUNDRECT, Rgb(255, 255, 255), d.band, 3);
    Label(w, pPage, CRect(work.left, work.top + 8, work.right, work.top + 44), u"完成圖", d.accent, 14);
    w.AddClipArt(pPage, CRect(work.left + 30, work.top + 50, work.right - 30, work.bottom - 20), S(d.art), S(d.category));
    const CRect stuff(W * 59 / 100, top, W - 2 * m, bottom);
    w.AddShape(pPage, stuff, SHAPE_ROUNDRECT, Rgb(255, 255, 255), d.band, 3);
    Label(w, pPage, CRect(stuff.left, stuff.top + 8, stuff.right, stuff.top + 44), u"準備材料", d.accent, 14);
    w.AddText(pPage, CRect(stuff.left + 20, stuff.top + 52, stuff.right - 14, stuff.bottom - 90), S(d.materials),
              TemplateWriter::kBodyFace, 12, Rgb(60, 60, 60), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_DISTRIBUTE);
    w.AddClipArt(pPage, CRect(stuff.right - 100, stuff.bottom - 90, stuff.right - 20, stuff.bottom - 12),
                 S(u"SCHOOL08.WMF"), S(u"CTGY_050"));

    // The steps.
    const int stepsTop = H * 50 / 100, stepsBottom = H * 86 / 100;
    w.AddShape(pPage, CRect(2 * m, stepsTop, W - 2 * m, stepsBottom), SHAPE_ROUNDRECT, Rgb(255, 255, 255), d.band, 3);
    w.AddShape(pPage, CRect(2 * m, stepsTop, W - 2 * m, stepsTop + 48), SHAPE_ROUNDRECT, d.band);
    Label(w, pPage, CRect(2 * m, stepsTop + 6, W - 2 * m, stepsTop + 42), u"製作步驟", Rgb(255, 255, 255), 16);
    w.AddText(pPage, CRect(3 * m, stepsTop + 64, W - 3 * m - 90, stepsBottom - 16), S(d.steps),
              TemplateWriter::kBodyFace, 14, Rgb(50, 50, 50), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_DISTRIBUTE);
    w.AddClipArt(pPage, CRect(W - 2 * m - 110, stepsBottom - 110, W - 2 * m - 14, stepsBottom - 14), S(d.art2),
                 S(d.category2));

    w.AddText(pPage, CRect(2 * m, H * 87 / 100, W - 2 * m, H * 91 / 100),
              S(u"小提醒：使用剪刀時請小心，可以請大人幫忙。翻到下一頁就是線稿頁。"), TemplateWriter::kBodyFace, 11,
              Rgb(90, 90, 90), TEXT_HALIGN_CENTER, false, TEXT_VALIGN_MIDDLE);
    LineKey(w, pPage, H * 94 / 100 - 6, d.accent);
}

// The line-art page: the heading, the parts, the key.
void LineArtPage(TemplateWriter& w, CDtpPage* pPage, const SculptureDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = W / 30;
    w.AddShape(pPage, CRect(2 * m, 2 * m, W - 2 * m, 2 * m + 70), SHAPE_ROUNDRECT, d.paper, d.band, 2);
    w.AddText(pPage, CRect(3 * m, 2 * m + 4, W - 3 * m, 2 * m + 38), S(d.name) + S(u"　線稿"), TemplateWriter::kBrushFace,
              16, d.accent, TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
    w.AddText(pPage, CRect(3 * m, 2 * m + 36, W - 3 * m, 2 * m + 66), S(u"請印在卡紙上，著色後沿實線剪下、沿虛線摺起"),
              TemplateWriter::kBodyFace, 11, Rgb(80, 80, 80), TEXT_HALIGN_CENTER, false, TEXT_VALIGN_MIDDLE);
    d.lineArt(w, pPage, d);
    LineKey(w, pPage, H - 2 * m - 30, d.accent);
}

} // namespace

void MakeSculptures(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMA"), S(u"rdma_001"), S(u"紙雕"), S(u"A1"));
    for (const SculptureDesign& d : kSculptures) {
        w.Begin(kKindSculpture, 0, 2);
        InstructionPage(w, w.Page(0), d);
        LineArtPage(w, w.Page(1), d);
        w.Finish(S(d.name));
    }
}
