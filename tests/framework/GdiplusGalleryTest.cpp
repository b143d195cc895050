// Pictures of what the drawing layer draws, written to
// build/test-output/drawing/gdiplus-*.png for a person to look at.
#include "GdiplusTestSupport.h"

#include "framework/gdiplus/Bitmap.h"
#include "framework/gdiplus/FontFamily.h"
#include "framework/gdiplus/FontStyle.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/ImageAttributes.h"
#include "framework/gdiplus/LinearGradientBrush.h"
#include "framework/gdiplus/Matrix.h"
#include "framework/gdiplus/PathGradientBrush.h"
#include "framework/gdiplus/Pen.h"
#include "framework/gdiplus/SolidBrush.h"
#include "framework/gdiplus/StringFormat.h"
#include "framework/gdiplus/TextureBrush.h"

#include "support/TestPaths.h"

#include <QFont>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Gdiplus;
using gdiplus_test::Canvas;

namespace {

// Draws sheets of sample graphics and checks little by itself: a few calls must return Ok, and the
// rest is judged by eye from the PNGs. Each test owns a Canvas, binds a Graphics to its target,
// paints in absolute coordinates and passes the canvas to Save as its last step. Transforms, clips
// and smoothing stay set on the Graphics, so a step that changes one must undo it before later
// steps that rely on plain coordinates. The ASSERT in Save leaves only Save, which does no harm
// while nothing follows the call.
void Save(const Canvas& c, const char* name)
{
    const QString path = velmet::test::outputDir(QStringLiteral("drawing")) + QLatin1Char('/') + QLatin1String(name);
    ASSERT_TRUE(c.image.save(path)) << path.toStdString();
}

// A picture with a clear orientation: quadrants, a diagonal and a frame.
QImage SamplePicture(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The comparison alone gives red at top left and bottom right, which looks the same
            // after a half turn. Painting the top left yellow afterwards makes every turn or
            // mirroring visible.
            QRgb c = (x < w / 2) == (y < h / 2) ? qRgb(230, 60, 40) : qRgb(40, 120, 220);
            if (x < w / 2 && y < h / 2)
                c = qRgb(250, 200, 40);
            // Multiplying before dividing keeps the slope in integer arithmetic. For 80 by 60, row
            // 30 gives 30 * 80 / 60 = 40, so columns 39 to 41 turn black.
            if (std::abs(x - y * w / h) < 2)
                c = qRgb(20, 20, 20);
            // The frame is tested last, so it wins over the diagonal in the corners. It shows
            // whether scaling or clipping loses the outer two pixels.
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2)
                c = qRgb(0, 150, 60);
            img.setPixel(x, y, c);
        }
    return img;
}

// Adds a five-pointed star as a single self-crossing polygon, so its middle is enclosed twice.
// That makes it a test of the fill rule as well as of the shape.
void Star(GraphicsPath& path, float cx, float cy, float r)
{
    PointF pts[5];
    for (int i = 0; i < 5; ++i) {
        // Starts at -90 degrees, which is the top because y grows downwards, and steps by 144
        // degrees. The points fall at -90, 54, 198, 342 and 126 degrees, so each edge skips a
        // neighbour and crosses others.
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        pts[i] = PointF(REAL(cx + r * std::cos(a)), REAL(cy + r * std::sin(a)));
    }
    path.AddPolygon(pts, 5);
}

} // namespace

// Linear brushes fill the upper rows and path brushes the lower ones, each in its own cell of the
// sheet. The checks use EXPECT, so a failing fill still leaves a picture to look at.
TEST(GdiplusGallery, Gradients)
{
    Canvas c(660, 440);
    Graphics g(c.target);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    const Color fg(255, 200, 30, 30), bg(255, 255, 255, 255);
    // Three-step blends at 13, 50 and 87 percent, left to right.
    const float params[] = {0.13f, 0.5f, 0.87f};
    for (int i = 0; i < 3; ++i) {
        const float x = params[i];
        const RectF r(REAL(10 + i * 110), 10, 100, 90);
        LinearGradientBrush b(PointF(r.X, 0), PointF(r.GetRight(), 0), fg, bg);
        // Factor 0 is the first colour and 1 the second, and the positions must begin at 0 and end
        // at 1. With x = 0.13 the factor is already 0.87 at 13 percent, so red fades to near white
        // early; x = 0.5 gives a plain linear blend.
        const REAL f[] = {0, 1 - x, 1}, p[] = {0, x, 1};
        b.SetBlend(f, p, 3);
        EXPECT_EQ(g.FillRectangle(&b, r), Ok);
    }
    // Vertical, diagonal, and a rotated two-point gradient repeating past its ends.
    LinearGradientBrush v(RectF(340, 10, 90, 90), Color(255, 30, 90, 200), Color(255, 240, 240, 160),
                          LinearGradientModeVertical);
    g.FillRectangle(&v, RectF(340, 10, 90, 90));
    LinearGradientBrush d(RectF(440, 10, 90, 90), Color(255, 30, 150, 60), Color(255, 250, 250, 250),
                          LinearGradientModeForwardDiagonal);
    g.FillEllipse(&d, RectF(440, 10, 90, 90));
    // The axis is much shorter than the rectangle. Measured along it, the corner (540, 10) lies at
    // (-10 - 20) / 60 = -0.5 and (650, 100) at (100 + 70) / 60 = 2.83, so the colours repeat more
    // than three times.
    LinearGradientBrush t(PointF(550, 30), PointF(580, 60), Color(255, 120, 0, 160), Color(255, 255, 220, 255));
    g.FillRectangle(&t, RectF(540, 10, 110, 90));
    LinearGradientBrush flip(PointF(10, 0), PointF(60, 0), Color(255, 0, 0, 0), Color(255, 255, 255, 255));
    // Every second run is mirrored, so black meets black and white meets white. The 50 pixel axis
    // goes into the 320 pixel bar 6.4 times: white at x = 60, black again at x = 110.
    flip.SetWrapMode(WrapModeTileFlipX);
    g.FillRectangle(&flip, RectF(10, 110, 320, 30));
    const Color preset[] = {Color(255, 255, 0, 0), Color(255, 255, 255, 0), Color(255, 0, 160, 0),
                            Color(255, 0, 0, 255)};
    const REAL presetPos[] = {0, 0.3f, 0.7f, 1};
    // The two default colours are only placeholders, as the preset list set next replaces them.
    // The 310 pixel axis puts yellow at 340 + 93 = 433 and green at 340 + 217 = 557.
    LinearGradientBrush rainbow(PointF(340, 0), PointF(650, 0), Color(), Color());
    rainbow.SetInterpolationColors(preset, presetPos, 4);
    g.FillRectangle(&rainbow, RectF(340, 110, 310, 30));

    // Path gradients: a rectangle (colour lines are rectangles), an ellipse,
    // focus scales, surround colours per point, three preset colours.
    auto rectPath = [](GraphicsPath& p, const RectF& r) { p.AddRectangle(r); };
    {
        GraphicsPath p;
        rectPath(p, RectF(10, 160, 150, 100));
        PathGradientBrush b(&p);
        b.SetCenterColor(bg);
        // The count is passed by pointer because the call both reads it and may write it back, so
        // a literal will not do. One colour serves the whole boundary.
        INT n = 1;
        b.SetSurroundColors(&fg, &n);
        // In a path gradient position 0 is the boundary and 1 the centre. These factors equal
        // their positions, so the result should look like a plain linear blend.
        const REAL f[] = {0, 0.5f, 1}, pos[] = {0, 0.5f, 1};
        b.SetBlend(f, pos, 3);
        EXPECT_EQ(g.FillPath(&b, &p), Ok);
    }
    {
        GraphicsPath p;
        p.AddEllipse(RectF(170, 160, 150, 100));
        PathGradientBrush b(&p);
        b.SetCenterColor(Color(255, 255, 255, 200));
        const Color s(255, 20, 60, 160);
        INT n = 1;
        b.SetSurroundColors(&s, &n);
        g.FillPath(&b, &p);
    }
    {
        GraphicsPath p;
        rectPath(p, RectF(330, 160, 150, 100));
        PathGradientBrush b(&p);
        b.SetCenterColor(Color(255, 255, 255, 255));
        const Color s(255, 0, 120, 90);
        INT n = 1;
        b.SetSurroundColors(&s, &n);
        // Spreads the centre colour over a scaled copy of the boundary instead of a single point:
        // 150 * 0.5 by 100 * 0.2, a flat area of 75 by 20.
        b.SetFocusScales(0.5f, 0.2f);
        g.FillPath(&b, &p);
    }
    {
        const PointF tri[] = {PointF(570, 160), PointF(650, 260), PointF(490, 260)};
        PathGradientBrush b(tri, 3);
        const Color s[] = {Color(255, 255, 0, 0), Color(255, 0, 255, 0), Color(255, 0, 0, 255)};
        // One colour per corner, in the order of tri. The count must not exceed the number of
        // points in the path.
        INT n = 3;
        b.SetSurroundColors(s, &n);
        b.SetCenterColor(Color(255, 128, 128, 128));
        g.FillPolygon(&b, tri, 3);
    }
    {
        // Face colour at the edge, colour 1 half-way in, colour 2 at the centre.
        GraphicsPath p;
        const PointF pts[] = {PointF(10, 280), PointF(10, 430), PointF(320, 430), PointF(320, 280)};
        p.AddPolygon(pts, 4);
        PathGradientBrush b(&p);
        const Color cols[] = {Color(255, 30, 30, 140), Color(255, 240, 200, 40), Color(255, 255, 255, 255)};
        const REAL pos[] = {0, 0.5f, 1};
        // The preset list takes the place of the centre and surround colours, which is why neither
        // is set here.
        b.SetInterpolationColors(cols, pos, 3);
        g.FillPath(&b, &p);
    }
    {
        // A rotated box, as shapes fill theirs: gradient across the turned rectangle.
        g.TranslateTransform(490, 355);
        // Transforms are prepended by default, so the box is first turned about its own origin and
        // then moved to (490, 355). In the other order the offset itself would swing round the
        // canvas corner.
        g.RotateTransform(30);
        // The axis is given in the same untransformed coordinates as the box, from its left edge
        // to its right, so the gradient turns with it.
        LinearGradientBrush b(PointF(-120, 0), PointF(120, 0), fg, bg);
        const REAL f[] = {0, 0.5f, 1}, pos[] = {0, 0.5f, 1};
        b.SetBlend(f, pos, 3);
        g.FillRectangle(&b, RectF(-120, -45, 240, 90));
        Pen outline(Color(255, 0, 0, 0), 2);
        g.DrawRectangle(&outline, RectF(-120, -45, 240, 90));
        g.ResetTransform();
    }
    Save(c, "gdiplus-gradients.png");
}

// Wide strokes show caps, joins, alignment and overlap, and a thin red line on top of most of them
// marks the geometry the stroke was built from.
TEST(GdiplusGallery, CapsAndJoins)
{
    Canvas c(640, 420);
    Graphics g(c.target);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // Width 0 means one device pixel whatever the scale, so this pen can mark exact positions.
    Pen thin(Color(255, 255, 0, 0), 0);
    const LineCap caps[] = {LineCapFlat, LineCapSquare, LineCapRound, LineCapTriangle, LineCapArrowAnchor,
                            LineCapRoundAnchor, LineCapSquareAnchor, LineCapDiamondAnchor};
    for (int i = 0; i < 8; ++i) {
        const REAL y = REAL(25 + i * 28);
        Pen pen(Color(255, 40, 40, 160), 14);
        // The line itself ends at x = 40 and x = 240, and whatever shows beyond the red line is
        // cap. The rows are 28 apart for a 14 wide pen, which leaves room for the anchors that are
        // wider than the stroke.
        pen.SetLineCap(caps[i], caps[i], DashCapFlat);
        EXPECT_EQ(g.DrawLine(&pen, 40.0f, y, 240.0f, y), Ok);
        g.DrawLine(&thin, 40.0f, y, 240.0f, y);
    }
    const LineJoin joins[] = {LineJoinMiter, LineJoinBevel, LineJoinRound, LineJoinMiterClipped};
    for (int i = 0; i < 4; ++i) {
        Pen pen(Color(200, 30, 140, 60), 16);
        pen.SetLineJoin(joins[i]);
        // The limit lies between the two shapes below. The miter ratio is 1 / sin(half the angle):
        // about 3.16 for pts, which exceeds 3 and is cut, and about 2.24 for sharp, which keeps
        // its point. Only pts therefore separates the two miter joins.
        pen.SetMiterLimit(3);
        const REAL x = REAL(290 + i * 85);
        const PointF pts[] = {PointF(x, 120), PointF(x + 30, 30), PointF(x + 60, 120)};
        EXPECT_EQ(g.DrawLines(&pen, pts, 3), Ok);
        const PointF sharp[] = {PointF(x, 230), PointF(x + 60, 200), PointF(x, 170)};
        g.DrawLines(&pen, sharp, 3);
        g.DrawLines(&thin, pts, 3);
        g.DrawLines(&thin, sharp, 3);
    }
    // Centre and inset pens on the same rectangle; translucent pens show no overlaps.
    Pen centre(Color(160, 0, 0, 0), 12);
    Pen inset(Color(160, 0, 0, 0), 12);
    // An inset pen keeps its whole width inside the rectangle, here 200 to 212 on the left side,
    // while the centred one reaches 6 pixels either way, from 34 to 46.
    inset.SetAlignment(PenAlignmentInset);
    g.DrawRectangle(&centre, RectF(40, 270, 120, 110));
    g.DrawRectangle(&inset, RectF(200, 270, 120, 110));
    g.DrawRectangle(&thin, RectF(40, 270, 120, 110));
    g.DrawRectangle(&thin, RectF(200, 270, 120, 110));
    Pen round(Color(128, 200, 0, 120), 20);
    round.SetLineJoin(LineJoinRound);
    round.SetLineCap(LineCapRound, LineCapRound, DashCapRound);
    const PointF zig[] = {PointF(360, 300), PointF(420, 380), PointF(450, 260), PointF(520, 390), PointF(600, 280),
                          PointF(380, 330)};
    // The last leg runs back across earlier ones. At half opacity, a stroke painted leg by leg
    // would be darker at the crossings, so it has to be filled as one area.
    g.DrawLines(&round, zig, 6);
    Save(c, "gdiplus-caps-joins.png");
}

// Dash lengths are multiples of the pen width, so the same style is drawn at several widths to
// show the pattern growing with the pen.
TEST(GdiplusGallery, Dashes)
{
    Canvas c(640, 420);
    Graphics g(c.target);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    const DashStyle styles[] = {DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot, DashStyleDashDotDot};
    const float widths[] = {1, 3, 6};
    int row = 0;
    for (float w : widths)
        for (DashStyle s : styles) {
            Pen pen(Color(255, 20, 20, 20), w);
            pen.SetDashStyle(s);
            // The row counter runs on across both loops: 3 widths by 5 styles give 15 rows, from y
            // = 15 to y = 253.
            const REAL y = REAL(15 + row * 17);
            EXPECT_EQ(g.DrawLine(&pen, 20.0f, y, 300.0f, y), Ok);
            ++row;
        }
    // The line object's patterns (4,3 / 4,3,1,3 / 4,3,1,3,1,3) with round caps and dash caps.
    const REAL p1[] = {4, 3}, p2[] = {4, 3, 1, 3}, p3[] = {4, 3, 1, 3, 1, 3};
    const REAL* patterns[] = {p1, p2, p3};
    // The pattern pointers carry no length, so each count must match its array. Entries alternate
    // dash and gap: 4, 3 with a 5 wide pen is a 20 pixel dash and a 15 pixel gap.
    const int counts[] = {2, 4, 6};
    for (int i = 0; i < 3; ++i) {
        Pen pen(Color(255, 180, 40, 40), 5);
        pen.SetLineJoin(LineJoinRound);
        pen.SetLineCap(LineCapRound, LineCapRound, DashCapRound);
        pen.SetDashPattern(patterns[i], counts[i]);
        // These lines slope by 20 pixels, so round caps are also seen off the pixel grid; the
        // square-capped set below is level.
        g.DrawLine(&pen, 330.0f, REAL(20 + i * 25), 620.0f, REAL(40 + i * 25));
        Pen sq(Color(255, 40, 40, 180), 5);
        sq.SetLineCap(LineCapSquare, LineCapSquare, DashCapFlat);
        sq.SetDashPattern(patterns[i], counts[i]);
        g.DrawLine(&sq, 330.0f, REAL(110 + i * 25), 620.0f, REAL(110 + i * 25));
    }
    Pen tri(Color(255, 0, 130, 0), 8);
    tri.SetDashStyle(DashStyleDash);
    tri.SetDashCap(DashCapTriangle);
    g.DrawEllipse(&tri, RectF(340, 190, 120, 90));
    Pen offs(Color(255, 0, 0, 0), 4);
    offs.SetDashStyle(DashStyleDashDot);
    offs.SetDashOffset(2);
    g.DrawRectangle(&offs, RectF(480, 190, 130, 90));
    // Width 0 stays one pixel under a scale; its dashes count in pixels.
    g.ScaleTransform(4, 4);
    // From here on coordinates are multiplied by 4: the curve starting at (5, 75) lands at (20,
    // 300). The scale is left in place because nothing after it needs plain coordinates.
    Pen hair(Color(255, 0, 0, 200), 0);
    hair.SetDashStyle(DashStyleDash);
    g.DrawBezier(&hair, PointF(5, 75), PointF(30, 60), PointF(50, 100), PointF(75, 80));
    // In contrast to the width 0 pen this one follows the scale, so width 1 is drawn 4 pixels wide
    // and its dots grow with it.
    Pen scaled(Color(255, 200, 100, 0), 1);
    scaled.SetDashStyle(DashStyleDot);
    // Angles run clockwise from the right-hand side, so the arc starts at the left, passes over
    // the top and ends at the bottom.
    g.DrawArc(&scaled, RectF(85, 70, 60, 25), 180, 270);
    Save(c, "gdiplus-dashes.png");
}

// Each shape is built with a given fill rule, filled and then outlined. The outline goes last
// because it straddles the edge and the fill would cover its inner half.
TEST(GdiplusGallery, FillModes)
{
    Canvas c(640, 300);
    Graphics g(c.target);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    SolidBrush blue(Color(255, 40, 80, 200));
    Pen black(Color(255, 0, 0, 0), 1.5f);
    for (int i = 0; i < 2; ++i) {
        GraphicsPath p(i == 0 ? FillModeAlternate : FillModeWinding);
        Star(p, REAL(90 + i * 170), 90, 75);
        // The middle of the star is enclosed twice: the alternate rule leaves it empty in the
        // first star, and the winding rule fills it in the second.
        EXPECT_EQ(g.FillPath(&blue, &p), Ok);
        g.DrawPath(&black, &p);
    }
    // Overlapping figures in one path, both rules.
    for (int i = 0; i < 2; ++i) {
        GraphicsPath p(i == 0 ? FillModeAlternate : FillModeWinding);
        p.AddEllipse(RectF(REAL(360 + i * 140), 20, 110, 110));
        p.AddEllipse(RectF(REAL(390 + i * 140), 50, 50, 50));
        // For the first set, (415, 60) lies in both ellipses, so the alternate rule leaves it
        // empty; (415, 85) lies in all three figures and is filled.
        p.AddRectangle(RectF(REAL(380 + i * 140), 70, 100, 60));
        g.FillPath(&blue, &p);
        g.DrawPath(&black, &p);
    }
    // Outlines handed over as a Qt path (as glyph outlines come from the font layer).
    QPainterPath ring;
    ring.addEllipse(QRectF(30, 180, 100, 100));
    // The inner circle shares the outer one's centre, so the alternate rule used below turns it
    // into a hole.
    ring.addEllipse(QRectF(55, 205, 50, 50));
    ring.moveTo(160, 280);
    ring.cubicTo(180, 160, 260, 160, 280, 280);
    ring.lineTo(160, 280);
    GraphicsPath glyphs(FillModeAlternate);
    EXPECT_EQ(glyphs.AddString(ring), Ok);
    // The axis spans exactly the height of the ring, 180 to 280, and the arch beside it stays
    // within that range, so the gradient does not repeat inside either figure.
    LinearGradientBrush face(PointF(0, 180), PointF(0, 280), Color(255, 250, 120, 0), Color(255, 120, 0, 60));
    g.FillPath(&face, &glyphs);
    Pen outline(Color(255, 0, 0, 0), 3);
    outline.SetLineJoin(LineJoinRound);
    g.DrawPath(&outline, &glyphs);
    // A widened path filled: the area a pen would cover.
    GraphicsPath curve;
    const PointF pts[] = {PointF(320, 270), PointF(380, 170), PointF(450, 260), PointF(520, 180), PointF(610, 250)};
    curve.AddCurve(pts, 5);
    Pen wide(Color(255, 0, 0, 0), 18);
    // Replaces the curve with the outline of the stroke, so both calls below work on the widened
    // area and the original curve is gone. Only the pen's geometry matters here, not its colour.
    curve.Widen(&wide);
    SolidBrush green(Color(255, 60, 170, 90));
    g.FillPath(&green, &curve);
    g.DrawPath(&black, &curve);
    Save(c, "gdiplus-fillmodes.png");
}

// Places one asymmetric picture in different ways, so that a wrong turn, mirror or crop shows in
// where the yellow quadrant ends up.
TEST(GdiplusGallery, TransformedImages)
{
    Canvas c(640, 360, 0xFFEEEEEE);
    Graphics g(c.target);
    Bitmap pic(SamplePicture(80, 60));
    EXPECT_EQ(g.DrawImage(&pic, 10, 10), Ok);
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    // The same doubling is drawn here without smoothing and next to it with bicubic filtering, for
    // comparison. The bicubic mode then stays on for the rest of the sheet.
    g.DrawImage(&pic, RectF(100, 10, 160, 120));
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    g.DrawImage(&pic, RectF(270, 10, 160, 120));
    g.DrawImage(&pic, RectF(440, 10, 40, 30));
    // Mirrored by a negative width.
    g.DrawImage(&pic, RectF(570, 10, -80, 60));
    // Turned about its centre by the world transform, smoothed edges.
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.TranslateTransform(80, 220);
    g.RotateTransform(-30);
    // The rectangle is centred on the origin, so turning about the origin turns the picture about
    // its own centre, which the translation puts at (80, 220).
    g.DrawImage(&pic, RectF(-60, -45, 120, 90));
    g.ResetTransform();
    // Onto a parallelogram (the 3-D turn of the animations).
    const PointF plg[] = {PointF(190, 160), PointF(300, 185), PointF(190, 280)};
    // The three points receive the top-left, top-right and bottom-left corners. The fourth follows
    // from them: (300 + 190 - 190, 185 + 280 - 160) = (300, 305).
    g.DrawImage(&pic, plg, 3);
    // A part of the picture, scaled, and a clip to an ellipse.
    g.DrawImage(&pic, RectF(330, 160, 120, 120), 0, 0, 40, 30, UnitPixel);
    GraphicsPath ell;
    ell.AddEllipse(RectF(470, 160, 150, 120));
    // The clip stays on the Graphics until it is reset, so without the ResetClip below the
    // textured ellipse would be cut by this one.
    g.SetClip(&ell);
    g.DrawImage(&pic, RectF(470, 160, 150, 120));
    g.ResetClip();
    // A texture brush, tiled with mirroring.
    TextureBrush tex(&pic, WrapModeTileFlipXY);
    // Halves the tile to 40 by 30 pixels. Since neighbours are mirrored in both directions, the
    // pattern repeats every 80 by 60.
    tex.ScaleTransform(0.5f, 0.5f);
    g.FillEllipse(&tex, RectF(20, 290, 600, 60));
    Save(c, "gdiplus-images.png");
}

// Draws the same picture through different colour adjustments over a floor that makes changes in
// alpha visible.
TEST(GdiplusGallery, ColorMatrices)
{
    Canvas c(660, 170, 0xFFFFFFFF);
    // A chequered floor shows where pictures let it through.
    for (int y = 0; y < c.image.height(); ++y)
        for (int x = 0; x < c.image.width(); ++x)
            if (((x / 10) + (y / 10)) % 2)
                c.image.setPixel(x, y, qRgb(200, 200, 200));
    // The floor is written straight into the image first, so everything drawn through g is blended
    // over it.
    Graphics g(c.target);
    Bitmap pic(SamplePicture(80, 60));
    const ColorMatrix identity = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}}};
    ColorMatrix half = identity;
    // Rows are the input channels and columns the output, in the order red, green, blue, alpha,
    // constant. This cell scales alpha by itself and leaves the colours alone.
    half.m[3][3] = 0.5f;
    ColorMatrix fifth = identity;
    fifth.m[3][3] = 0.2f;
    // All three colour columns are alike, so the outputs are equal: red (230, 60, 40) gives 69 +
    // 35.4 + 4.4, about 109 in each.
    const ColorMatrix grey = {{{0.3f, 0.3f, 0.3f, 0, 0},
                               {0.59f, 0.59f, 0.59f, 0, 0},
                               {0.11f, 0.11f, 0.11f, 0, 0},
                               {0, 0, 0, 1, 0},
                               {0, 0, 0, 0, 1}}};
    // The last row adds a constant 1, full intensity, to each negated channel: yellow (250, 200,
    // 40) becomes (5, 55, 215).
    const ColorMatrix invert = {{{-1, 0, 0, 0, 0}, {0, -1, 0, 0, 0}, {0, 0, -1, 0, 0}, {0, 0, 0, 1, 0}, {1, 1, 1, 0, 1}}};
    // The red column sums to more than 1, so bright colours saturate: yellow (250, 200, 40) gives
    // a red of about 260, which is held at 255.
    const ColorMatrix sepia = {{{0.393f, 0.349f, 0.272f, 0, 0},
                                {0.769f, 0.686f, 0.534f, 0, 0},
                                {0.189f, 0.168f, 0.131f, 0, 0},
                                {0, 0, 0, 1, 0},
                                {0, 0, 0, 0, 1}}};
    const ColorMatrix* matrices[] = {&identity, &half, &fifth, &grey, &invert, &sepia};
    for (int i = 0; i < 6; ++i) {
        // A fresh object for each picture keeps one matrix from carrying over into the next.
        ImageAttributes attr;
        attr.SetColorMatrix(matrices[i], ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
        EXPECT_EQ(g.DrawImage(&pic, RectF(REAL(10 + i * 105), 10, 100, 75), 0, 0, 80, 60, UnitPixel, &attr), Ok);
    }
    ImageAttributes key;
    // A pixel turns transparent only if every channel lies within the two bounds. Yellow (250,
    // 200, 40) and red (230, 60, 40) do, so the floor shows there; blue, the frame and the
    // diagonal have too little red and stay.
    key.SetColorKey(Color(255, 200, 0, 0), Color(255, 255, 255, 80));
    g.DrawImage(&pic, RectF(10, 90, 100, 75), 0, 0, 80, 60, UnitPixel, &key);
    ImageAttributes skip;
    // Pixels with equal red, green and blue are left as they are. The diagonal (20, 20, 20)
    // therefore stays dark here, whereas the plain inverted picture above turns it to 235.
    skip.SetColorMatrix(&invert, ColorMatrixFlagsSkipGrays);
    g.DrawImage(&pic, RectF(115, 90, 100, 75), 0, 0, 80, 60, UnitPixel, &skip);
    Save(c, "gdiplus-colormatrix.png");
}

TEST(GdiplusGallery, WordArt)
{
    // Title effects as the title object paints them: glyph outlines filled with
    // the winding rule, a shadow, gradients in clipped halves, a radial preset
    // and a round-joined outline. The outlines come from Qt here, standing in
    // for the font layer.
    Canvas c(640, 300);
    Graphics g(c.target);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(90);
    font.setBold(true);
    // Returns a new path that the caller owns; both uses put it straight into a unique_ptr. The y
    // value is the text baseline, not its top, as addText expects.
    auto textPath = [&](const QString& text, double x, double y) {
        QPainterPath q;
        q.addText(QPointF(x, y), font, text);
        auto* p = new GraphicsPath(FillModeWinding);
        p->AddString(q);
        return p;
    };
    {
        // Shadow down and right, face in two clipped halves (colour 1 to colour 2).
        std::unique_ptr<GraphicsPath> text(textPath(QStringLiteral("Velmet"), 20, 100));
        SolidBrush shadow(Color(255, 150, 150, 150));
        g.TranslateTransform(6, 6, MatrixOrderPrepend);
        g.FillPath(&shadow, text.get());
        // Takes back the shadow offset so that face and outline land on the true position. The
        // shadow has to be painted first, as the face covers most of it.
        g.TranslateTransform(-6, -6, MatrixOrderPrepend);
        // The halves meet at y = 62. This axis runs on to 70 and the lower one already starts at
        // 60, so neither gradient wraps round at the seam, and the colour they share hides the
        // change.
        LinearGradientBrush top(Point(0, 20), Point(0, 70), Color(255, 250, 220, 40), Color(255, 230, 90, 20));
        LinearGradientBrush bottom(Point(0, 60), Point(0, 110), Color(255, 230, 90, 20), Color(255, 140, 20, 20));
        GraphicsPath upper, lower;
        upper.AddRectangle(RectF(0, 0, 640, 62));
        lower.AddRectangle(RectF(0, 62, 640, 60));
        g.SetClip(&upper);
        g.FillPath(&top, text.get());
        // SetClip replaces the previous clip by default. Intersecting the two halves instead would
        // leave nothing to paint.
        g.SetClip(&lower);
        g.FillPath(&bottom, text.get());
        // The outline needs the whole canvas, since it crosses the seam and reaches beyond the
        // glyphs.
        g.ResetClip();
        Pen outline(Color(255, 60, 0, 0), 3);
        outline.SetLineJoin(LineJoinRound);
        outline.SetLineCap(LineCapRound, LineCapRound, DashCapRound);
        g.DrawPath(&outline, text.get());
    }
    {
        // Radial: face colour at the edge of the turned canvas, colour 1 half-way, colour 2 at the centre.
        g.TranslateTransform(330, 200);
        g.RotateTransform(-8);
        std::unique_ptr<GraphicsPath> text(textPath(QStringLiteral("Ming"), -150, 35));
        GraphicsPath canvas;
        const PointF corners[] = {PointF(-160, -70), PointF(-160, 70), PointF(160, 70), PointF(160, -70)};
        canvas.AddPolygon(corners, 4);
        // The brush is built from the box around the word, not from the glyphs, so one radial
        // gradient spans all the letters instead of starting anew at each outline.
        PathGradientBrush radial(&canvas);
        const Color cols[] = {Color(255, 20, 40, 150), Color(255, 60, 200, 230), Color(255, 255, 255, 255)};
        const REAL pos[] = {0, 0.5f, 1};
        radial.SetInterpolationColors(cols, pos, 3);
        SolidBrush backing(Color(255, 200, 200, 200));
        Pen backingPen(&backing, 12);
        backingPen.SetLineJoin(LineJoinRound);
        // The 12 wide stroke reaches 6 pixels outside the glyphs. Its inner half is covered by the
        // fill that follows, which leaves a grey rim.
        g.DrawPath(&backingPen, text.get());
        EXPECT_EQ(g.FillPath(&radial, text.get()), Ok);
        Pen outline(Color(255, 0, 0, 0), 2);
        outline.SetLineJoin(LineJoinRound);
        g.DrawPath(&outline, text.get());
        g.ResetTransform();
    }
    Save(c, "gdiplus-wordart.png");
}

// Builds paths from strings, families and styles, then fills or strokes them like other paths.
// Thin guide lines mark the layout points and the box, so that misplaced text can be seen.
TEST(GdiplusGallery, TextPaths)
{
    // Text outlines from the font layer: Ming and Kai with and without (simulated) bold,
    // Latin italic turned by the world transform, gradient faces, and a wrapped, centred
    // block in a layout box drawn beside it.
    Canvas c(840, 470);
    Graphics g(c.target);
    g.SetSmoothingMode(SmoothingModeHighQuality);
    const FontFamily ming(u"新細明體"), kai(u"標楷體"), arial(u"Arial"), times(u"Times New Roman");
    // Stops the test before anything is drawn if this family is missing, so no picture is saved in
    // that case.
    ASSERT_TRUE(ming.IsAvailable());
    SolidBrush ink(Color(255, 20, 20, 20));
    Pen hairline(Color(255, 150, 170, 230), 1);

    // Regular against bold for both Chinese faces, each on its top-left point.
    const struct {
        // Points at the local families above, which must outlive the table.
        const FontFamily* family;
        INT style;
        const char16_t* text;
        PointF at;
    } rows[] = {
        {&ming, FontStyleRegular, u"明體常規", PointF(10, 10)},
        {&ming, FontStyleBold, u"明體粗體", PointF(10, 70)},
        {&kai, FontStyleRegular, u"楷書常規", PointF(200, 10)},
        {&kai, FontStyleBold, u"楷書粗體", PointF(200, 70)},
    };
    for (const auto& row : rows) {
        GraphicsPath p(FillModeWinding);
        // Length -1 means the text ends at its terminating null, and the null format selects
        // default layout, with row.at as the top-left point.
        EXPECT_EQ(p.AddString(row.text, -1, row.family, row.style, 40, row.at, nullptr), Ok);
        g.FillPath(&ink, &p);
        // Marks the top of the layout area, so the space between this line and the glyphs shows
        // how the ascent was placed.
        g.DrawLine(&hairline, row.at.X, row.at.Y, row.at.X + 170, row.at.Y);
    }

    // A gradient-filled bold Ming title with a dark outline and a shadow.
    {
        GraphicsPath title(FillModeWinding);
        title.AddString(u"粗明體標題 Title", -1, &ming, FontStyleBold, 64, PointF(10, 130), nullptr);
        SolidBrush shadow(Color(255, 170, 170, 170));
        g.TranslateTransform(4, 4);
        g.FillPath(&shadow, &title);
        g.ResetTransform();
        LinearGradientBrush face(PointF(0, 140), PointF(0, 200), Color(255, 250, 210, 40), Color(255, 200, 30, 30));
        g.FillPath(&face, &title);
        Pen outline(Color(255, 90, 0, 0), 1.5f);
        outline.SetLineJoin(LineJoinRound);
        g.DrawPath(&outline, &title);
    }

    // Latin italic and underlined, turned by the world transform.
    {
        g.TranslateTransform(540, 150);
        g.RotateTransform(-15);
        GraphicsPath word(FillModeWinding);
        // Style values are flags and can be combined. Laying the word out at the origin makes the
        // rotation turn it about its top-left corner.
        word.AddString(u"Velmet Type", -1, &times, FontStyleBoldItalic | FontStyleUnderline, 54, PointF(0, 0), nullptr);
        LinearGradientBrush face(PointF(0, 0), PointF(300, 0), Color(255, 30, 90, 200), Color(255, 40, 190, 120));
        g.FillPath(&face, &word);
        g.ResetTransform();
    }

    // A wrapped, centred block of mixed text in a box, and a right-aligned line about a point.
    {
        const RectF box(400, 250, 340, 200);
        // Draws the same rectangle that is passed to the layout below, so text that wraps or
        // centres wrongly is seen against its border.
        g.DrawRectangle(&hairline, box);
        StringFormat centred;
        centred.SetAlignment(StringAlignmentCenter);
        // SetAlignment works along the line and SetLineAlignment across the lines, so both are
        // needed to centre the block on (570, 350).
        centred.SetLineAlignment(StringAlignmentCenter);
        GraphicsPath block(FillModeWinding);
        EXPECT_EQ(block.AddString(u"版面中的文字會在框的寬度換行，並置中對齊。\r\nLines wrap at the box width.", -1,
                                  &ming, FontStyleRegular, 24, box, &centred),
                  Ok);
        LinearGradientBrush face(PointF(400, 250), PointF(740, 450), Color(255, 120, 40, 160), Color(255, 20, 120, 170));
        g.FillPath(&face, &block);

        StringFormat far;
        far.SetAlignment(StringAlignmentFar);
        GraphicsPath right(FillModeWinding);
        // With a point instead of a box there is no width to wrap at, and far alignment makes the
        // text end at x = 380, where the guide line stands.
        right.AddString(u"靠右 Right 對齊", -1, &arial, FontStyleStrikeout, 30, PointF(380, 260), &far);
        g.FillPath(&ink, &right);
        g.DrawLine(&hairline, 380.0f, 250.0f, 380.0f, 300.0f);
    }

    // Outlined only: the emboldened Kai outline stroked over the plain one.
    {
        GraphicsPath plain(FillModeWinding), bold(FillModeWinding);
        plain.AddString(u"空心楷", -1, &kai, FontStyleRegular, 110, PointF(10, 300), nullptr);
        bold.AddString(u"空心楷", -1, &kai, FontStyleBold, 110, PointF(10, 300), nullptr);
        Pen red(Color(255, 220, 40, 40), 1.2f), blue(Color(255, 40, 60, 200), 1.2f);
        // Both outlines start from the same point and size, so the distance between the blue and
        // the red stroke is the weight that bold adds. The plain one is drawn last and stays whole
        // where they meet.
        g.DrawPath(&blue, &bold);
        g.DrawPath(&red, &plain);
    }
    Save(c, "gdiplus-textpaths.png");
}
