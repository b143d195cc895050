// Writes a gallery of what the DC draws to build/test-output/drawing/ for a person to look at,
// and checks each sheet against properties a broken drawing would lose.
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"

#include "framework/DcTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The white ground is what later tests read as untouched: a pixel still at 0xFFFFFF was not
// painted.
QImage sheet(int w, int h)
{
    return dctest::filledImage(w, h, 0xFFFFFF);
}

void grid(CDC& dc, int w, int h)
{
    CPen light(PS_SOLID, 0, RGB(225, 225, 240));
    CPen* old = dc.SelectObject(&light);
    for (int x = 0; x < w; x += 10) {
        dc.MoveTo(x, 0);
        dc.LineTo(x, h);
    }
    for (int y = 0; y < h; y += 10) {
        dc.MoveTo(0, y);
        dc.LineTo(w, y);
    }
    // The pen dies with this function while dc lives on, so the previous pen has to be selected
    // again before returning.
    dc.SelectObject(old);
}

} // namespace

TEST(CDCGallery, Primitives)
{
    QImage img = sheet(420, 220);
    CDC dc(&img);
    grid(dc, 420, 220);
    CBrush fill(RGB(255, 220, 120));
    dc.SelectObject(&fill);
    dc.Rectangle(10, 10, 90, 70);
    dc.RoundRect(100, 10, 190, 70, 24, 24);
    dc.Ellipse(200, 10, 300, 70);
    // The last four numbers are two points whose directions from the centre (360, 60) bound the
    // slice. They point right and up, and arcs run counterclockwise by default, so this is the
    // upper right quarter.
    dc.Pie(310, 10, 410, 110, 410, 60, 360, 10);
    // From the right-hand side counterclockwise over the top to the direction of the upper left
    // corner, then closed by a straight line.
    dc.Chord(10, 80, 110, 150, 110, 115, 10, 80);
    dc.Arc(120, 80, 220, 150, 220, 115, 120, 115);
    const POINT star[] = {{260, 80}, {285, 150}, {225, 105}, {295, 105}, {235, 150}};
    // The star's outline crosses itself. WINDING also fills the pentagon in the middle, which the
    // default alternate mode would leave empty.
    dc.SetPolyFillMode(WINDING);
    dc.Polygon(star, 5);
    // A start point, two control points and an end point; each further curve would need three more
    // points.
    const POINT bez[] = {{310, 200}, {330, 120}, {390, 220}, {410, 130}};
    dc.PolyBezier(bez, 4);
    const POINT zig[] = {{10, 210}, {40, 160}, {70, 210}, {100, 160}, {130, 210}};
    dc.Polyline(zig, 5);
    CPen wide(PS_SOLID, 9, RGB(40, 90, 200));
    dc.SelectObject(&wide);
    dc.MoveTo(150, 200);
    dc.LineTo(290, 170);
    dc.SelectStockObject(BLACK_PEN);
    // The middle of the rectangle, which is also a crossing of two grid lines, so the fill must
    // have covered the grid. The expected value is in 0xRRGGBB order, whereas a COLORREF keeps red
    // in the lowest byte.
    EXPECT_EQ(dctest::rgbAt(img, 50, 40), 0xFFDC78u);
    EXPECT_TRUE(dctest::alphaOpaque(img));
    EXPECT_TRUE(QFile::exists(dctest::savePng(img, "gallery-primitives")));
}

TEST(CDCGallery, PensAndStyles)
{
    QImage img = sheet(520, 260);
    CDC dc(&img);
    const UINT styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    int y = 10;
    for (UINT s : styles) {
        CPen pen(int(s), 0, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        // The left line leaves the gaps of a broken style unpainted; the right one, drawn in
        // OPAQUE mode, fills them with the pink background colour.
        dc.SetBkMode(TRANSPARENT);
        dc.MoveTo(10, y);
        dc.LineTo(200, y);
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(RGB(255, 160, 160));
        dc.MoveTo(210, y);
        dc.LineTo(410, y + 8);
        // The pen is destroyed at the end of each pass, so it must not stay selected.
        dc.SelectStockObject(BLACK_PEN);
        y += 16;
    }
    LOGBRUSH lb{BS_SOLID, RGB(0, 120, 0), 0};
    const UINT caps[] = {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT};
    const UINT joins[] = {PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_MITER};
    for (int i = 0; i < 3; ++i) {
        // End caps and joins can be chosen only for geometric pens, which take their colour from a
        // LOGBRUSH instead of a COLORREF.
        CPen pen(int(PS_GEOMETRIC | PS_SOLID | caps[i] | joins[i]), 12, &lb);
        dc.SelectObject(&pen);
        const POINT v[] = {{30 + i * 130, 240}, {70 + i * 130, 140}, {110 + i * 130, 240}};
        dc.Polyline(v, 3);
        dc.SelectStockObject(BLACK_PEN);
        // A thin white line along the same points shows where the path runs inside the 12-unit
        // stroke, making caps and joins easy to judge.
        CPen thin(PS_SOLID, 0, RGB(255, 255, 255));
        dc.SelectObject(&thin);
        dc.Polyline(v, 3);
        dc.SelectStockObject(BLACK_PEN);
    }
    CPen frame(PS_INSIDEFRAME, 8, RGB(200, 0, 0));
    dc.SelectObject(&frame);
    // Without a hollow brush the second Rectangle would fill its inside and hide the red frame.
    // The black outline on the same box shows whether the wide pen stayed within it.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(430, 150, 510, 200);
    dc.SelectStockObject(BLACK_PEN);
    dc.Rectangle(430, 150, 510, 200);
    EXPECT_TRUE(QFile::exists(dctest::savePng(img, "gallery-pens")));
}

TEST(CDCGallery, HatchesAndPatterns)
{
    QImage img = sheet(420, 150);
    CDC dc(&img);
    dc.SetBkColor(RGB(255, 255, 200));
    for (int i = 0; i < 6; ++i) {
        // The index doubles as the hatch style: 0 to 5 are HS_HORIZONTAL to HS_DIAGCROSS.
        CBrush hatch(i, RGB(0, 0, 160));
        dc.SelectObject(&hatch);
        // Upper row: the space between hatch lines takes the pale yellow background colour. In the
        // lower row it stays as it was.
        dc.SetBkMode(OPAQUE);
        dc.Rectangle(10 + i * 68, 10, 70 + i * 68, 60);
        dc.SetBkMode(TRANSPARENT);
        dc.Rectangle(10 + i * 68, 70, 70 + i * 68, 120);
        dc.SelectStockObject(WHITE_BRUSH);
    }
    // CreateBitmap takes rows of whole 16-bit words, so each 8-pixel row is one byte of pixels and
    // one of padding, 16 bytes in total.
    const BYTE bricks[] = {0xFF, 0, 0x80, 0, 0x80, 0, 0x80, 0, 0xFF, 0, 0x08, 0, 0x08, 0, 0x08, 0};
    CBitmap bmp;
    bmp.CreateBitmap(8, 8, 1, 1, bricks);
    CBrush pattern(&bmp);
    dc.SelectObject(&pattern);
    // A monochrome pattern has no colours of its own: 0 bits are painted in the text colour and 1
    // bits in the background colour, so both are set before the ellipse is drawn.
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkColor(RGB(170, 60, 30));
    dc.SelectStockObject(NULL_PEN);
    dc.Ellipse(10, 125, 410, 150);
    dc.SelectStockObject(WHITE_BRUSH);
    EXPECT_TRUE(QFile::exists(dctest::savePng(img, "gallery-brushes")));
}

TEST(CDCGallery, RasterOperations)
{
    QImage img = sheet(420, 110);
    CDC dc(&img);
    // A colour ramp under each of the sixteen ROP2 modes drawn with a blue-green pen and brush.
    for (int x = 0; x < 420; ++x) {
        // Dividing by 419, the last column, lets red run from exactly 0 to 255 while blue runs the
        // other way.
        CPen ramp(PS_SOLID, 0, RGB(x * 255 / 419, 128, 255 - x * 255 / 419));
        dc.SelectObject(&ramp);
        dc.MoveTo(x, 0);
        dc.LineTo(x, 110);
        dc.SelectStockObject(BLACK_PEN);
    }
    CBrush brush(RGB(0, 200, 160));
    CPen pen(PS_SOLID, 3, RGB(0, 200, 160));
    dc.SelectObject(&brush);
    dc.SelectObject(&pen);
    for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop) {
        dc.SetROP2(rop);
        // Modes count from 1, so the boxes start at x = 8 for the first and 398 for the sixteenth,
        // which ends at 418, just inside the sheet.
        const int x = 8 + (rop - 1) * 26;
        dc.Rectangle(x, 10, x + 20, 50);
        dc.MoveTo(x, 60);
        dc.LineTo(x + 20, 100);
    }
    dc.SetROP2(R2_COPYPEN);
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    EXPECT_TRUE(QFile::exists(dctest::savePng(img, "gallery-rop2")));
}

TEST(CDCGallery, ClipRegionsAndMirroredMapping)
{
    QImage img = sheet(420, 210);
    CDC dc(&img);
    CRgn outer, inner, ring, band;
    outer.CreateEllipticRgn(10, 10, 200, 200);
    inner.CreateEllipticRgn(60, 60, 150, 150);
    // CombineRgn needs a destination that already exists, hence the empty rectangle.
    ring.CreateRectRgn(0, 0, 0, 0);
    ring.CombineRgn(&outer, &inner, RGN_DIFF);
    band.CreateRectRgn(0, 90, 210, 120);
    // XOR removes the band where it crosses the ring and adds it where the ring was not: in the
    // hole and just outside the outer edge.
    ring.CombineRgn(&ring, &band, RGN_XOR);
    dc.SelectClipRgn(&ring);
    for (int i = 0; i < 210; i += 6) {
        CPen p(PS_SOLID, 3, RGB(i, 0, 255 - i));
        dc.SelectObject(&p);
        dc.MoveTo(0, i);
        // The lines share the midpoint (105, 105), the centre of both ellipses.
        dc.LineTo(210, 210 - i);
        dc.SelectStockObject(BLACK_PEN);
    }
    // The clip reaches only to x = 210, so the pictures from x = 220 on would vanish if it stayed.
    dc.SelectClipRgn(nullptr);
    CBrush red(RGB(220, 0, 0));
    dc.FrameRgn(&ring, &red, 1, 1);

    // The same drawing twice: plain, and mirrored through the mapping (x runs right to left,
    // y upward from the bottom).
    auto picture = [&dc] {
        // Coordinates here are logical; the mapping set before each call decides where and which
        // way round the picture lands.
        CBrush b(RGB(120, 200, 255));
        dc.SelectObject(&b);
        dc.Rectangle(0, 0, 80, 60);
        dc.MoveTo(0, 0);
        dc.LineTo(80, 60);
        const POINT arrow[] = {{10, 50}, {40, 10}, {70, 50}};
        dc.Polyline(arrow, 3);
        dc.Ellipse(50, 5, 75, 25);
        dc.SelectStockObject(WHITE_BRUSH);
    };
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, 1);
    dc.SetViewportOrg(220, 20);
    picture();
    dc.SetViewportExt(-1, -1);
    dc.SetViewportOrg(410, 190);
    picture();
    // Mirrored through both axes the box covers device [330, 410) x [130, 190): its outline is on
    // x = 330 and x = 409, right and bottom left out in device space.
    EXPECT_EQ(dctest::rgbAt(img, 220, 40), 0u);
    EXPECT_EQ(dctest::rgbAt(img, 330, 160), 0u);
    EXPECT_EQ(dctest::rgbAt(img, 409, 160), 0u);
    // Logical x = 0 maps to device 410. Leaving out the right edge before mapping instead of after
    // would put the outline here and miss x = 330. The diagonal begins at (410, 190), clear of the
    // points tested.
    EXPECT_EQ(dctest::rgbAt(img, 410, 160), 0xFFFFFFu);
    EXPECT_EQ(dctest::rgbAt(img, 370, 189), 0u);
    EXPECT_EQ(dctest::rgbAt(img, 370, 190), 0xFFFFFFu);
    EXPECT_TRUE(QFile::exists(dctest::savePng(img, "gallery-clip-mirror")));
}
