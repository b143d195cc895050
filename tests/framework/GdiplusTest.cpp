// Pixel probes of the drawing layer: gradients, dashes, caps and joins,
// smoothing, transforms, clipping, and refusal of bad arguments.
#include "GdiplusTestSupport.h"

#include "framework/gdiplus/Bitmap.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/ImageAttributes.h"
#include "framework/gdiplus/LinearGradientBrush.h"
#include "framework/gdiplus/Matrix.h"
#include "framework/gdiplus/PathGradientBrush.h"
#include "framework/gdiplus/Pen.h"
#include "framework/gdiplus/Region.h"
#include "framework/gdiplus/SolidBrush.h"
#include "framework/gdiplus/TextureBrush.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

using namespace Gdiplus;
using gdiplus_test::Canvas;
using gdiplus_test::MaxChannelDiff;
using gdiplus_test::Mix;

namespace {

// Draws small scenes through a Graphics onto a Canvas and checks single pixels, run lengths or
// summed ink against values worked out from geometry. A Canvas holds the image and the target
// handed to the Graphics constructor, so tests that change the target's mapping or clip do so
// before building the Graphics. The helpers here reduce rows and images to numbers, and the last
// test draws one scene from two threads with shared brushes and pens. Opaque white stands for
// untouched paper and opaque black for full ink, so most checks come down to telling those two
// apart.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// Lengths of the runs of equal "inked" state along a row, from x0 on; the
// last, unfinished run is dropped.
std::vector<int> Runs(const QImage& img, int y, int x0, int x1)
{
    // Ink and background runs alternate, so element 0 belongs to whatever state x0 is in; callers
    // that index the result by pattern start on an inked pixel. A row reading ink 3, white 1, ink
    // 2 up to x1 gives {3, 1}, and a row of one state gives an empty vector.
    std::vector<int> runs;
    // The threshold at half intensity gives a smoothed edge pixel to one side or the other, so
    // each pixel belongs to exactly one run.
    bool ink = qRed(img.pixel(x0, y)) < 128;
    int len = 0;
    for (int x = x0; x < x1; ++x) {
        const bool i = qRed(img.pixel(x, y)) < 128;
        if (i == ink) {
            ++len;
        } else {
            runs.push_back(len);
            ink = i;
            len = 1;
        }
    }
    return runs;
}

int CountPartial(const QImage& img, QRgb a, QRgb b)
{
    // Counts pixels that are neither a nor b. Passing the same colour twice counts the pixels that
    // differ from it, which is how the bad-argument test proves that nothing was drawn.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixelColor(x, y).rgba();
            if (p != a && p != b)
                ++n;
        }
    return n;
}

// Stricter than the half-intensity test in Runs: the faintest tint counts as ink. It makes sense
// only on a canvas that starts out opaque white.
bool Inked(const Canvas& c, int x, int y) { return c.At(x, y) != kWhite; }

} // namespace

// ---- linear gradients --------------------------------------------------------------------------

TEST(GdiplusLinearGradientBrush, ThreeStepBlendGivesTheMixAtItsPosition)
{
    // Factors 0, 1 - x, 1 at positions 0, x, 1: at x the colour is x of the
    // first colour and 1 - x of the second; half-way to x it is half that share.
    struct Case {
        float x;
        QRgb fg, bg;
    };
    const Case cases[] = {
        {0.13f, 0xFFFF0000, 0xFFFFFFFF},
        {0.30f, 0xFF0000FF, 0xFFFFFF00},
        {0.50f, 0xFF0AC81E, 0xFFFA1464},
        {0.87f, 0xFF000000, 0xFFFFFFFF},
    };
    for (const Case& k : cases) {
        Canvas c(100, 4);
        Graphics g(c.target);
        LinearGradientBrush b(PointF(0, 0), PointF(100, 0), Color(k.fg), Color(k.bg));
        // A factor is the share of the second colour. For x = 0.13 the factors are 0, 0.87, 1 at
        // positions 0, 0.13, 1, so pixel 13 should show 13% of fg and 87% of bg. The positions
        // have to start at 0 and end at 1 for SetBlend to accept them.
        const REAL f[] = {0, 1 - k.x, 1}, p[] = {0, k.x, 1};
        ASSERT_EQ(b.SetBlend(f, p, 3), Ok);
        ASSERT_EQ(g.FillRectangle(&b, 0, 0, 100, 4), Ok);
        // Rounds rather than truncates, since a float product may land just under the whole number
        // and a plain cast would then probe the pixel before.
        const int at = int(std::lround(k.x * 100));
        EXPECT_LE(MaxChannelDiff(c.At(at, 2), Mix(k.bg, k.fg, k.x)), 2) << "x=" << k.x;
        EXPECT_LE(MaxChannelDiff(c.At(0, 2), k.fg), 1) << "x=" << k.x;
        const int half = at / 2;
        // Uses the whole-pixel value of half instead of assuming one half, because at / 2
        // truncates: for x = 0.13, at is 13 and half is 6, giving 0.87 * 6 / 13 = 0.40 rather than
        // 0.435.
        const double share = (1 - k.x) * half / (k.x * 100); // factor half-way up the first step
        EXPECT_LE(MaxChannelDiff(c.At(half, 2), Mix(k.fg, k.bg, share)), 2) << "x=" << k.x;
    }
}

TEST(GdiplusLinearGradientBrush, ModesRunAcrossTheRectangle)
{
    // The forward diagonal gives a share of (x + y) / 200 on this square: 99 / 200 = 0.495 at (99,
    // 0) and 198 / 200 = 0.99 at (99, 99). The backward diagonal starts at the top right corner
    // and ends at the bottom left. Off-axis coordinates vary between probes so that a gradient
    // running the wrong way is caught.
    struct Case {
        LinearGradientMode mode;
        int x, y;
        double share; // of colour 2
    };
    const Case cases[] = {
        {LinearGradientModeHorizontal, 0, 50, 0.0},       {LinearGradientModeHorizontal, 50, 0, 0.5},
        {LinearGradientModeHorizontal, 99, 50, 0.99},     {LinearGradientModeVertical, 50, 0, 0.0},
        {LinearGradientModeVertical, 0, 75, 0.75},        {LinearGradientModeForwardDiagonal, 0, 0, 0.0},
        {LinearGradientModeForwardDiagonal, 99, 0, 0.495}, {LinearGradientModeForwardDiagonal, 99, 99, 0.99},
        {LinearGradientModeBackwardDiagonal, 99, 0, 0.01}, {LinearGradientModeBackwardDiagonal, 0, 99, 0.99},
    };
    for (const Case& k : cases) {
        Canvas c(100, 100);
        Graphics g(c.target);
        LinearGradientBrush b(RectF(0, 0, 100, 100), Color(kBlack), Color(kWhite), k.mode);
        // A constructor has no return value, so GetLastStatus is the way to learn whether the
        // brush was built.
        ASSERT_EQ(b.GetLastStatus(), Ok);
        g.FillRectangle(&b, 0, 0, 100, 100);
        EXPECT_LE(MaxChannelDiff(c.At(k.x, k.y), Mix(kBlack, kWhite, k.share)), 2)
            << "mode " << k.mode << " at " << k.x << "," << k.y;
    }
}

TEST(GdiplusLinearGradientBrush, WrapModesRepeatOrMirrorPastTheEnd)
{
    // In brush coordinates, probe must look like same. With a period of 100, tiling takes 125 back
    // to 25 and -30 up to 70, while a flip in X mirrors it to 200 - 125 = 75. A flip in Y alone
    // leaves a horizontal ramp simply repeating, hence 140 and 40.
    struct Case {
        WrapMode mode;
        int probe, same;
    };
    const Case cases[] = {{WrapModeTile, 125, 25}, {WrapModeTileFlipX, 125, 75}, {WrapModeTileFlipXY, 130, 70},
                          {WrapModeTileFlipY, 140, 40}, {WrapModeTile, -30, 70}};
    for (const Case& k : cases) {
        Canvas c(200, 2);
        Graphics g(c.target);
        // Shifts the brush origin to device x 50 so that negative brush coordinates land on the
        // canvas: brush x -30 is pixel 20. The probes add the same 50 back.
        g.TranslateTransform(50, 0);
        LinearGradientBrush b(PointF(0, 0), PointF(100, 0), Color(0xFF102030), Color(0xFFF0E0D0));
        ASSERT_EQ(b.SetWrapMode(k.mode), Ok);
        g.FillRectangle(&b, -50, 0, 200, 2);
        EXPECT_LE(MaxChannelDiff(c.At(k.probe + 50, 1), c.At(k.same + 50, 1)), 1) << "mode " << k.mode;
    }
    // A linear gradient refuses clamping, and the refused call must leave the default tiling in
    // place.
    LinearGradientBrush b(PointF(0, 0), PointF(1, 0), Color(kBlack), Color(kWhite));
    EXPECT_EQ(b.SetWrapMode(WrapModeClamp), InvalidParameter);
    EXPECT_EQ(b.GetWrapMode(), WrapModeTile);
}

TEST(GdiplusLinearGradientBrush, PresetColoursAndTransform)
{
    Canvas c(100, 100);
    Graphics g(c.target);
    // Both end colours are black, so any colour seen below has to come from the preset colours.
    LinearGradientBrush b(PointF(0, 0), PointF(100, 0), Color(kBlack), Color(kBlack));
    const Color cols[] = {Color(0xFFFF0000), Color(0xFF00FF00), Color(0xFF0000FF)};
    const REAL pos[] = {0, 0.4f, 1};
    ASSERT_EQ(b.SetInterpolationColors(cols, pos, 3), Ok);
    EXPECT_EQ(b.GetInterpolationColorCount(), 3);
    // Turned a quarter: the colours now run down the page.
    ASSERT_EQ(b.RotateTransform(90), Ok);
    g.FillRectangle(&b, 0, 0, 100, 100);
    // After the quarter turn only y counts, and the differing x values check that. y = 40 sits on
    // the green stop at 0.4, y = 20 is half-way from 0 to 0.4, and y = 70 is half-way from 0.4 to
    // 1, as 0.3 / 0.6 = 0.5.
    EXPECT_LE(MaxChannelDiff(c.At(70, 40), 0xFF00FF00), 2);
    EXPECT_LE(MaxChannelDiff(c.At(10, 20), Mix(0xFFFF0000, 0xFF00FF00, 0.5)), 2);
    EXPECT_LE(MaxChannelDiff(c.At(90, 70), Mix(0xFF00FF00, 0xFF0000FF, 0.5)), 2);
    // Positions must run from 0 to 1.
    const REAL bad[] = {0.1f, 0.4f, 1};
    EXPECT_EQ(b.SetInterpolationColors(cols, bad, 3), InvalidParameter);
    // SetBlend checks positions as well: a list that runs from 1 down to 0 is refused even though
    // both values are in range.
    const REAL f[] = {0, 1}, descending[] = {1, 0};
    EXPECT_EQ(b.SetBlend(f, descending, 2), InvalidParameter);
}

// ---- path gradients ----------------------------------------------------------------------------

TEST(GdiplusPathGradientBrush, RectangleColourLinesAreRectangles)
{
    // Centre and half extents of a rectangle. The cases are wide, square, tall and very flat, and
    // the half extents are all even, so half of each is still a whole pixel.
    struct Case {
        int cx, cy, hw, hh;
    };
    const Case cases[] = {{60, 40, 40, 20}, {50, 50, 30, 30}, {70, 60, 20, 50}, {64, 40, 60, 12}};
    const QRgb surround = 0xFF1030C0, centre = 0xFFFFFFFF;
    for (const Case& k : cases) {
        Canvas c(140, 120, 0xFF000000);
        Graphics g(c.target);
        GraphicsPath path;
        path.AddRectangle(RectF(REAL(k.cx - k.hw), REAL(k.cy - k.hh), REAL(2 * k.hw), REAL(2 * k.hh)));
        PathGradientBrush b(&path);
        b.SetCenterColor(Color(centre));
        // SetSurroundColors takes the count by pointer. A single colour applies to the whole
        // outline.
        INT n = 1;
        const Color s(surround);
        ASSERT_EQ(b.SetSurroundColors(&s, &n), Ok);
        ASSERT_EQ(g.FillPath(&b, &path), Ok);
        // These three points lie on the rectangle scaled by one half about the centre: for {60,
        // 40, 40, 20} they are (80, 40), (60, 50) and (80, 50). They must agree, the corner point
        // d included; a falloff by round distance would make d differ from the other two.
        const QRgb a = c.At(k.cx + k.hw / 2, k.cy);
        const QRgb bb = c.At(k.cx, k.cy + k.hh / 2);
        const QRgb d = c.At(k.cx + k.hw / 2, k.cy + k.hh / 2);
        EXPECT_LE(MaxChannelDiff(a, bb), 1) << k.cx << "," << k.cy << " " << k.hw << "x" << k.hh;
        EXPECT_LE(MaxChannelDiff(a, d), 1) << k.cx << "," << k.cy << " " << k.hw << "x" << k.hh;
        // Half-way between outline and centre the colour is the even mix, and the centre pixel
        // itself carries the centre colour exactly.
        EXPECT_LE(MaxChannelDiff(a, Mix(surround, centre, 0.5)), 2);
        EXPECT_EQ(c.At(k.cx, k.cy), centre);
    }
}

TEST(GdiplusPathGradientBrush, BlendFocusAndSurroundColours)
{
    const QRgb surround = 0xFF000000, centre = 0xFFFFFFFF;
    // Draws a 100 x 100 square from a black outline to a white centre. The setup callback runs
    // after the colours are set and before the fill, so it can change the falloff without
    // repeating the rest.
    auto draw = [&](const std::function<void(PathGradientBrush&)>& setup, Canvas& c) {
        Graphics g(c.target);
        GraphicsPath path;
        path.AddRectangle(RectF(0, 0, 100, 100));
        PathGradientBrush b(&path);
        b.SetCenterColor(Color(centre));
        INT n = 1;
        const Color s(surround);
        b.SetSurroundColors(&s, &n);
        setup(b);
        g.FillPath(&b, &path);
    };
    {
        // Factors 0, 0.7, 1 at 0, 0.3, 1; half-way in (position 0.5) the factor is 0.7 + 0.3 * 0.2 / 0.7.
        Canvas c(100, 100);
        // Path gradient positions run from the outline at 0 to the centre at 1, and the factor is
        // the share of the centre colour. The ASSERT leaves only this inner lambda when it fails,
        // so draw would still go on to fill.
        draw([](PathGradientBrush& b) {
            const REAL f[] = {0, 0.7f, 1}, p[] = {0, 0.3f, 1};
            ASSERT_EQ(b.SetBlend(f, p, 3), Ok);
        }, c);
        // Pixel 75 is 25 of the 50 pixels in from the right edge, so position 0.5. This lies 0.2
        // into the 0.7 long second step, for a factor of about 0.786. Pixel (50, 15) is 15 of 50
        // from the top, exactly on the stop at 0.3.
        EXPECT_LE(MaxChannelDiff(c.At(75, 50), Mix(surround, centre, 0.7 + 0.3 * 0.2 / 0.7)), 2);
        EXPECT_LE(MaxChannelDiff(c.At(50, 15), Mix(surround, centre, 0.7)), 2);
    }
    {
        // The centre colour fills the path scaled by the focus factors.
        Canvas c(100, 100);
        draw([](PathGradientBrush& b) { ASSERT_EQ(b.SetFocusScales(0.5f, 0.5f), Ok); }, c);
        // With both scales at 0.5 the solid centre covers 25 to 75 on each axis, so both probes
        // show it unmixed. The ramp squeezes into the outer 25 pixels: x = 87 is 13 from the edge,
        // and 13 / 25 = 0.52.
        EXPECT_EQ(c.At(70, 50), centre);
        EXPECT_EQ(c.At(50, 30), centre);
        EXPECT_LE(MaxChannelDiff(c.At(87, 50), Mix(surround, centre, 0.52)), 3);
    }
    {
        // One colour per corner: near each corner its own colour.
        Canvas c(100, 100);
        const PointF tri[] = {PointF(50, 0), PointF(100, 100), PointF(0, 100)};
        Graphics g(c.target);
        PathGradientBrush b(tri, 3);
        const Color cols[] = {Color(0xFFFF0000), Color(0xFF00FF00), Color(0xFF0000FF)};
        INT n = 3;
        ASSERT_EQ(b.SetSurroundColors(cols, &n), Ok);
        // One colour more than the triangle has points is refused. The fill comes after this call,
        // so the probes below also show that the three colours set earlier are still in force.
        INT tooMany = 4;
        const Color four[] = {cols[0], cols[1], cols[2], cols[0]};
        EXPECT_EQ(b.SetSurroundColors(four, &tooMany), InvalidParameter);
        g.FillPolygon(&b, tri, 3);
        // The probes sit a few pixels inside each corner, where neighbouring colours and the
        // centre already mix in a little; hence a lower bound on the dominant channel instead of
        // an exact colour.
        EXPECT_GT(qRed(c.At(50, 4)), 200);
        EXPECT_GT(qGreen(c.At(96, 98)), 200);
        EXPECT_GT(qBlue(c.At(3, 98)), 200);
    }
}

TEST(GdiplusPathGradientBrush, PaintsNothingOutsideItsPath)
{
    Canvas c(100, 100);
    Graphics g(c.target);
    const PointF sq[] = {PointF(30, 30), PointF(70, 30), PointF(70, 70), PointF(30, 70)};
    PathGradientBrush b(sq, 4);
    b.SetCenterColor(Color(kBlack));
    // The rectangle is larger than the brush's path, so pixels inside the rectangle but outside
    // the square must stay white.
    g.FillRectangle(&b, 0, 0, 100, 100);
    EXPECT_EQ(c.At(10, 10), kWhite);
    EXPECT_EQ(c.At(50, 90), kWhite);
    EXPECT_EQ(c.At(50, 50), kBlack);
    // No centre was set, so (50, 50) is the one the brush derives from its four points.
    PointF centre;
    b.GetCenterPoint(&centre);
    EXPECT_FLOAT_EQ(centre.X, 50);
    EXPECT_FLOAT_EQ(centre.Y, 50);
}

TEST(GdiplusPathGradientBrush, DegenerateBrushesDrawWithoutFaults)
{
    // Brushes whose geometry collapses still fill (or leave alone) without
    // undefined arithmetic: the sanitiser build checks this test.
    Canvas c(60, 60);
    Graphics g(c.target);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // Two points 1e-19 apart: the squared length is about 1e-38, below the smallest normal float,
    // so dividing by it is where the arithmetic could go wrong. The brush still counts as valid.
    LinearGradientBrush tiny(PointF(0, 0), PointF(1e-19f, 0), Color(kBlack), Color(kWhite));
    EXPECT_EQ(tiny.GetLastStatus(), Ok);
    EXPECT_EQ(g.FillRectangle(&tiny, 0, 0, 60, 20), Ok);
    // Coincident points give no direction at all, and the constructor reports that as OutOfMemory.
    LinearGradientBrush same(PointF(5, 5), PointF(5, 5), Color(kBlack), Color(kWhite));
    EXPECT_EQ(same.GetLastStatus(), OutOfMemory);
    // Three points on one line enclose no area, yet the fill must still return Ok.
    const PointF line[] = {PointF(0, 30), PointF(30, 30), PointF(60, 30)};
    PathGradientBrush flat(line, 3);
    EXPECT_EQ(g.FillRectangle(&flat, 0, 20, 60, 20), Ok);
    // A sliver two units high with nearly parallel sides, given a centre so far away that squaring
    // its coordinates overflows a float. The fill must come through that with Ok.
    const PointF spike[] = {PointF(0, 40), PointF(60, 41), PointF(0, 42), PointF(59, 41)};
    PathGradientBrush bent(spike, 4);
    bent.SetCenterPoint(PointF(1e30f, -1e30f));
    bent.SetFocusScales(0.3f, 0.9f);
    EXPECT_EQ(g.FillPolygon(&bent, spike, 4), Ok);
    // This matrix sends every y to 0. Its determinant is 1 * 0 - 0 * 0 = 0, so it has no inverse
    // to take pixels back to brush space, and filling with the brush returns InvalidParameter.
    Matrix squash(1, 0, 0, 0, 0, 0);
    bent.SetTransform(&squash);
    EXPECT_EQ(g.FillRectangle(&bent, 0, 40, 60, 20), InvalidParameter);
}

// ---- pens --------------------------------------------------------------------------------------

TEST(GdiplusPen, DashRunsArePatternTimesWidth)
{
    // The pattern is in pen widths and alternates dash and gap, beginning with a dash. An empty
    // custom list selects the built-in style; otherwise SetDashPattern is called by itself and
    // style serves only for the messages.
    struct Case {
        DashStyle style;
        std::vector<REAL> custom;
        std::vector<int> pattern;
    };
    const Case cases[] = {
        {DashStyleDash, {}, {3, 1}},
        {DashStyleDot, {}, {1, 1}},
        {DashStyleDashDot, {}, {3, 1, 1, 1}},
        {DashStyleDashDotDot, {}, {3, 1, 1, 1, 1, 1}},
        {DashStyleCustom, {4, 3, 1, 3}, {4, 3, 1, 3}},
        {DashStyleCustom, {4, 3}, {4, 3}},
    };
    for (const Case& k : cases)
        for (int w = 1; w <= 5; ++w) {
            Canvas c(400, 20);
            Graphics g(c.target);
            // The braces matter: with round brackets this line would declare a function taking a
            // Color named kBlack and a REAL named w.
            Pen pen{Color(kBlack), REAL(w)};
            if (k.custom.empty())
                ASSERT_EQ(pen.SetDashStyle(k.style), Ok);
            else
                ASSERT_EQ(pen.SetDashPattern(k.custom.data(), INT(k.custom.size())), Ok);
            ASSERT_EQ(g.DrawLine(&pen, 10, 10, 390, 10), Ok);
            // The scan starts at the line's first pixel, which is the start of a dash, so runs[0]
            // lines up with pattern[0]. The run cut off at x = 390 is not in the list.
            const std::vector<int> runs = Runs(c.image, 10, 10, 390);
            // Demands at least one full pattern, as the loop below would pass on an empty list.
            ASSERT_GE(runs.size(), k.pattern.size()) << "style " << k.style << " width " << w;
            // At width 5 the pattern {3, 1} must read 15, 5, 15, 5 and so on. The index wraps
            // round the pattern, and since the patterns have an even length, dashes always meet
            // dash entries.
            for (size_t i = 0; i < runs.size(); ++i)
                EXPECT_EQ(runs[i], k.pattern[i % k.pattern.size()] * w)
                    << "style " << k.style << " width " << w << " run " << i;
        }
}

TEST(GdiplusPen, DashOffsetAndDashCaps)
{
    {
        // Offset by one pen width: the first dash is one width short.
        Canvas c(200, 20);
        Graphics g(c.target);
        Pen pen{Color(kBlack), 4};
        pen.SetDashStyle(DashStyleDash);
        // The offset is in pen widths: 1 is 4 pixels, so the first dash of 3 * 4 = 12 shows only
        // 8, followed by the normal gap of 4 and a full dash of 12.
        ASSERT_EQ(pen.SetDashOffset(1), Ok);
        g.DrawLine(&pen, 10, 10, 190, 10);
        const std::vector<int> runs = Runs(c.image, 10, 10, 190);
        ASSERT_GE(runs.size(), 3u);
        EXPECT_EQ(runs[0], 8);
        EXPECT_EQ(runs[1], 4);
        EXPECT_EQ(runs[2], 12);
    }
    {
        // Round dash caps add half a width (a half disc) at both ends of every
        // dash; the line's own start keeps the pen's start cap (flat here).
        Canvas c(200, 20);
        Graphics g(c.target);
        // Smoothing makes a pixel's darkness stand for its covered area, which the sums below rely
        // on.
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        Pen pen{Color(kBlack), 4};
        const REAL pattern[] = {3, 3};
        pen.SetDashPattern(pattern, 2);
        pen.SetDashCap(DashCapRound);
        g.DrawLine(&pen, 20, 10, 190, 10);
        // Adds up the covered share of each pixel from x0 up to but not including x1 on the line's
        // row, giving an inked length in pixels.
        auto ink = [&](int x0, int x1) {
            double sum = 0;
            for (int x = x0; x < x1; ++x)
                sum += (255 - qRed(c.At(x, 10))) / 255.0;
            return sum;
        };
        // The row holds the band |dy| < 0.5 of each half disc of radius 2.
        const double cap = std::asin(0.25) * 4 + 0.5 * std::sqrt(4 - 0.25);
        // The gap runs from 32 to 44 and each cap takes two pixels of it, so cutting at 38 leaves
        // every cap whole in one window. The sums should come to about 13.98 and 15.96.
        EXPECT_NEAR(ink(10, 38), 12 + cap, 0.3); // first dash: [20, 32) and one cap
        EXPECT_NEAR(ink(38, 62), 12 + 2 * cap, 0.3); // second dash: [44, 56) and two caps
        EXPECT_EQ(c.At(19, 10), kWhite);
    }
    Pen pen{Color(kBlack), 2};
    // A zero-length entry is refused, and so is a count of zero whatever the array holds.
    const REAL zero[] = {3, 0};
    EXPECT_EQ(pen.SetDashPattern(zero, 2), InvalidParameter);
    EXPECT_EQ(pen.SetDashPattern(zero, 0), InvalidParameter);
    // A built-in style reports its pattern in pen widths, so the pen's width of 2 does not show up
    // in the numbers.
    pen.SetDashStyle(DashStyleDashDot);
    REAL got[4] = {};
    ASSERT_EQ(pen.GetDashPatternCount(), 4);
    ASSERT_EQ(pen.GetDashPattern(got, 4), Ok);
    EXPECT_EQ(std::vector<REAL>(got, got + 4), (std::vector<REAL>{3, 1, 1, 1}));
}

TEST(GdiplusPen, CapsReachPastTheEnds)
{
    // A line of width 10 from x = 20 to 60 at y = 20: how far each cap reaches.
    struct Case {
        // Square, round and triangle caps reach half the width, 5 pixels, to x = 15: 16 is inked
        // and 14 is not. The point (16, 16) lies 4 out and 4 up, inside the square but outside the
        // round cap, as sqrt(32) = 5.66 is more than 5, and outside the triangle, as 4 + 4 is more
        // than 5.
        LineCap cap;
        bool at16, at14, at18, corner16;
    };
    const Case cases[] = {
        {LineCapFlat, false, false, false, false},
        {LineCapSquare, true, false, true, true},
        {LineCapRound, true, false, true, false},
        {LineCapTriangle, true, false, true, false},
    };
    for (const Case& k : cases) {
        Canvas c(80, 40);
        Graphics g(c.target);
        Pen pen{Color(kBlack), 10};
        pen.SetLineCap(k.cap, k.cap, DashCapFlat);
        g.DrawLine(&pen, 20, 20, 60, 20);
        EXPECT_EQ(Inked(c, 16, 20), k.at16) << "cap " << k.cap;
        EXPECT_EQ(Inked(c, 14, 20), k.at14) << "cap " << k.cap;
        EXPECT_EQ(Inked(c, 18, 20), k.at18) << "cap " << k.cap;
        EXPECT_EQ(Inked(c, 16, 16), k.corner16) << "cap " << k.cap;
        EXPECT_TRUE(Inked(c, 21, 20));
        // x = 64 mirrors x = 16 about the middle of the line, so the end cap must give the same
        // answer as the start cap.
        EXPECT_EQ(Inked(c, 64, 20), k.at16) << "end cap " << k.cap;
    }
}

TEST(GdiplusPen, JoinsShapeTheOuterCorner)
{
    // A right angle (20,60) -> (60,60) -> (60,20) with width 10.
    struct Case {
        // Probes along the diagonal towards the outer corner at (65, 65). The bevel cuts along x +
        // y = 125, keeping 62 + 62 = 124 and losing 126. The round join has radius 5 about (60,
        // 60), so it holds (63, 63) at 4.24 but not (64, 64) at 5.66.
        LineJoin join;
        bool p64, p63, p62;
    };
    const Case cases[] = {
        {LineJoinMiter, true, true, true},
        {LineJoinMiterClipped, true, true, true},
        {LineJoinBevel, false, false, true},
        {LineJoinRound, false, true, true},
    };
    for (const Case& k : cases) {
        Canvas c(80, 80);
        Graphics g(c.target);
        Pen pen{Color(kBlack), 10};
        pen.SetLineJoin(k.join);
        const PointF pts[] = {PointF(20, 60), PointF(60, 60), PointF(60, 20)};
        ASSERT_EQ(g.DrawLines(&pen, pts, 3), Ok);
        EXPECT_EQ(Inked(c, 64, 64), k.p64) << "join " << k.join;
        EXPECT_EQ(Inked(c, 63, 63), k.p63) << "join " << k.join;
        EXPECT_EQ(Inked(c, 62, 62), k.p62) << "join " << k.join;
    }
    // Past the miter limit: Miter cuts the point off at the limit, MiterClipped bevels.
    auto tip = [](LineJoin join) {
        Canvas c(200, 100);
        Graphics g(c.target);
        Pen pen{Color(kBlack), 10};
        pen.SetLineJoin(join);
        pen.SetMiterLimit(2);
        const PointF pts[] = {PointF(20, 40), PointF(100, 50), PointF(20, 60)};
        g.DrawLines(&pen, pts, 3);
        int right = 0;
        for (int x = 0; x < 200; ++x)
            if (Inked(c, x, 50))
                right = x;
        return right;
    };
    const int clipped = tip(LineJoinMiter), bevelled = tip(LineJoinMiterClipped);
    EXPECT_EQ(clipped, 109); // 100 + limit 2 * half width 5, last pixel before the cut
    // A bevel passes only a fraction of a pixel beyond the corner: 5 * sin(7.1 degrees) is about
    // 0.6.
    EXPECT_LE(bevelled, 101);
}

// The outline of an ellipse or a curve is a polygon of many short sides: stroked with any join,
// thin or wide, it covers exactly the ring between the polygons offset by half the pen's width
// to either side (filled here as one path), with no notch at any corner.
TEST(GdiplusPen, ManySidedOutlinesStrokeAsEvenRings)
{
    constexpr double kRadius = 150;
    // Corners of a regular polygon about the canvas centre (200, 200). Equal start angles put the
    // corners of the inner, middle and outer outlines on the same rays, as a true offset requires.
    auto polygon = [](int nSides, double r) {
        std::vector<PointF> pts;
        for (int i = 0; i < nSides; ++i) {
            const double a = 2 * M_PI * i / nSides;
            pts.emplace_back(REAL(200 + r * std::cos(a)), REAL(200 + r * std::sin(a)));
        }
        return pts;
    };
    // At radius 150, 90 sides are about 10.5 pixels long and 720 sides about 1.3, so the widest
    // pen is several times wider than the short sides it follows.
    for (const int nSides : {90, 720}) {
        for (const REAL width : {REAL(1), REAL(3), REAL(9)}) {
            // The offset polygons' corners stand h / cos(pi / n) from the centre.
            const double reach = width / 2 / std::cos(M_PI / nSides);
            const std::vector<PointF> outer = polygon(nSides, kRadius + reach);
            const std::vector<PointF> inner = polygon(nSides, kRadius - reach);
            Canvas ring(400, 400);
            {
                Graphics g(ring.target);
                g.SetSmoothingMode(SmoothingModeAntiAlias);
                // Alternate filling turns the inner polygon into a hole, whichever way the two
                // outlines run.
                GraphicsPath path(FillModeAlternate);
                path.AddPolygon(outer.data(), nSides);
                path.AddPolygon(inner.data(), nSides);
                SolidBrush black{Color(kBlack)};
                ASSERT_EQ(g.FillPath(&black, &path), Ok);
            }
            const std::vector<PointF> pts = polygon(nSides, kRadius);
            // One reference ring serves all the joins. Each corner turns by just 4 or 0.5 degrees,
            // where the joins differ by next to nothing.
            for (LineJoin join : {LineJoinMiter, LineJoinBevel, LineJoinRound, LineJoinMiterClipped}) {
                Canvas c(400, 400);
                Graphics g(c.target);
                g.SetSmoothingMode(SmoothingModeAntiAlias);
                Pen pen{Color(kBlack), width};
                pen.SetLineJoin(join);
                ASSERT_EQ(g.DrawPolygon(&pen, pts.data(), nSides), Ok);
                // The two measures catch different faults: the worst pixel shows a notch at a
                // single corner, while the ink ratio shows a width error too thin and evenly
                // spread to stand out anywhere.
                int worst = 0;
                double ink = 0, ringInk = 0;
                for (int y = 0; y < 400; ++y) {
                    for (int x = 0; x < 400; ++x) {
                        worst = std::max(worst, MaxChannelDiff(c.At(x, y), ring.At(x, y)));
                        ink += 255 - qRed(c.At(x, y));
                        ringInk += 255 - qRed(ring.At(x, y));
                    }
                }
                // A quarter of the range leaves room for the two ways of rounding coverage on edge
                // pixels. The ink total must agree within half a percent, which at width 1 is
                // under 5 of roughly 940 pixels.
                EXPECT_LE(worst, 64) << nSides << " sides, width " << width << ", join " << join;
                EXPECT_NEAR(ink / ringInk, 1.0, 0.005) << nSides << " sides, width " << width << ", join " << join;
            }
        }
    }
}

TEST(GdiplusPen, WidthZeroIsOneDevicePixel)
{
    Canvas c(100, 100);
    Graphics g(c.target);
    // Under a scale of 5 the lines fall at device x 10 and 60. The width 1 pen grows to 5 pixels,
    // while the width 0 pen ignores the scale.
    g.ScaleTransform(5, 5);
    Pen hair{Color(kBlack), 0};
    g.DrawLine(&hair, 2, 2, 2, 18);
    Pen one{Color(kBlack), 1};
    g.DrawLine(&one, 12, 2, 12, 18);
    int hairWidth = 0, oneWidth = 0;
    for (int x = 0; x < 100; ++x) {
        // Row 50 crosses both lines midway, and the split at x = 40 keeps their counts apart.
        hairWidth += Inked(c, x, 50) && x < 40;
        oneWidth += Inked(c, x, 50) && x >= 40;
    }
    EXPECT_EQ(hairWidth, 1);
    EXPECT_EQ(oneWidth, 5);
}

TEST(GdiplusPen, InsetAlignmentKeepsTheStrokeInside)
{
    for (PenAlignment a : {PenAlignmentCenter, PenAlignmentInset}) {
        Canvas c(80, 80);
        Graphics g(c.target);
        Pen pen{Color(kBlack), 6};
        ASSERT_EQ(pen.SetAlignment(a), Ok);
        g.DrawRectangle(&pen, 20, 20, 40, 40);
        const bool inset = a == PenAlignmentInset;
        // With the left edge at x = 20 and width 6, a centred stroke covers about 17 to 23 and an
        // inset one 20 to 26. So 18 belongs only to the centred pen, 24 only to the inset one, 21
        // to both and 27 to neither. On the right edge at 60, pixel 61 is outside and therefore
        // centred only.
        EXPECT_EQ(Inked(c, 18, 40), !inset);
        EXPECT_TRUE(Inked(c, 21, 40));
        EXPECT_EQ(Inked(c, 24, 40), inset);
        EXPECT_FALSE(Inked(c, 27, 40));
        EXPECT_EQ(Inked(c, 61, 40), !inset);
    }
    // A dashed inset pen keeps its dash lengths along the edge.
    Canvas c(120, 60);
    Graphics g(c.target);
    Pen pen{Color(kBlack), 4};
    pen.SetAlignment(PenAlignmentInset);
    pen.SetDashStyle(DashStyleDash);
    g.DrawRectangle(&pen, 10, 10, 100, 40);
    // Row 11 runs through the inset top edge, which is four pixels deep from y = 10. The runs are
    // 3 * 4 = 12 and 1 * 4 = 4, counted from the rectangle's corner.
    const std::vector<int> runs = Runs(c.image, 11, 10, 110);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0], 12);
    EXPECT_EQ(runs[1], 4);
    EXPECT_EQ(runs[2], 12);
}

TEST(GdiplusPen, TranslucentStrokesDoNotDarkenWhereTheyOverlap)
{
    Canvas c(100, 100);
    Graphics g(c.target);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    Pen pen(Color(128, 0, 0, 0), 10);
    pen.SetLineJoin(LineJoinRound);
    // The path crosses itself at (50, 50). The stroke must be painted as one shape: at alpha 128 a
    // single coat leaves about 127 of white, while a second coat at the crossing would bring it
    // down to about 63.
    const PointF pts[] = {PointF(10, 50), PointF(90, 50), PointF(50, 10), PointF(50, 90)};
    g.DrawLines(&pen, pts, 4);
    EXPECT_EQ(c.At(50, 50), c.At(30, 50));
    EXPECT_LE(MaxChannelDiff(c.At(30, 50), Mix(kWhite, kBlack, 128 / 255.0)), 1);
}

TEST(GdiplusPen, PenWithABrush)
{
    Canvas c(100, 20);
    Graphics g(c.target);
    // The ramp is laid out in world space and not along the stroke, so the colour at x = 25 is a
    // quarter of the way to white.
    LinearGradientBrush ramp(PointF(0, 0), PointF(100, 0), Color(kBlack), Color(kWhite));
    Pen pen(&ramp, 8);
    EXPECT_EQ(pen.GetPenType(), PenTypeLinearGradient);
    g.DrawLine(&pen, 0, 10, 100, 10);
    EXPECT_LE(MaxChannelDiff(c.At(25, 10), Mix(kBlack, kWhite, 0.25)), 2);
    EXPECT_LE(MaxChannelDiff(c.At(75, 10), Mix(kBlack, kWhite, 0.75)), 2);
    // A pen made from a gradient has no single colour to report, so GetColor refuses.
    Color col;
    EXPECT_EQ(pen.GetColor(&col), InvalidParameter);
}

// ---- smoothing, transforms, clipping -----------------------------------------------------------

TEST(GdiplusGraphics, SmoothingModesDecideWhetherEdgesArePartial)
{
    // The default mode belongs with the unsmoothed ones: it must leave no partial pixels.
    struct Case {
        SmoothingMode mode;
        bool partial;
    };
    const Case cases[] = {{SmoothingModeAntiAlias, true}, {SmoothingModeHighQuality, true},
                          {SmoothingModeAntiAlias8x8, true}, {SmoothingModeNone, false},
                          {SmoothingModeHighSpeed, false},   {SmoothingModeDefault, false}};
    // Every shape has edges that cut through pixels: fractional sides, a curve and a slanted line.
    // Smoothing therefore has to produce in-between colours, and their absence means it is off.
    const std::function<void(Graphics&, const Brush&)> shapes[] = {
        [](Graphics& g, const Brush& b) { g.FillRectangle(&b, 10.3f, 10.3f, 20.4f, 20.4f); },
        [](Graphics& g, const Brush& b) { g.FillEllipse(&b, 10, 10, 30, 20); },
        [](Graphics& g, const Brush&) {
            Pen p{Color(kBlack), 3};
            g.DrawLine(&p, 5, 5, 40, 30);
        },
    };
    for (const Case& k : cases)
        for (const auto& shape : shapes) {
            Canvas c(50, 50);
            Graphics g(c.target);
            ASSERT_EQ(g.SetSmoothingMode(k.mode), Ok);
            SolidBrush b{Color(kBlack)};
            shape(g, b);
            // Anything neither pure white nor pure black is an edge pixel with partial coverage.
            const int partial = CountPartial(c.image, kWhite, kBlack);
            EXPECT_EQ(partial > 0, k.partial) << "mode " << k.mode << ": " << partial << " partial pixels";
        }
    Canvas c(4, 4);
    Graphics g(c.target);
    EXPECT_EQ(g.SetSmoothingMode(SmoothingModeInvalid), InvalidParameter);
}

TEST(GdiplusGraphics, IntegerRectanglesFillWholePixels)
{
    // Without smoothing, and with it at half-pixel offset, (10, 10, 20, 20) is exactly pixels 10..29.
    for (bool smooth : {false, true}) {
        Canvas c(40, 40);
        Graphics g(c.target);
        if (smooth) {
            g.SetSmoothingMode(SmoothingModeAntiAlias);
            // Smoothed drawing otherwise puts pixel centres on whole coordinates, so the
            // rectangle's edges would cut pixels in half. The half offset moves whole coordinates
            // to pixel borders.
            g.SetPixelOffsetMode(PixelOffsetModeHalf);
        }
        SolidBrush b{Color(kBlack)};
        g.FillRectangle(&b, 10, 10, 20, 20);
        for (int i = 0; i < 40; ++i) {
            const bool in = i >= 10 && i < 30;
            EXPECT_EQ(c.At(i, 20) == kBlack, in) << "x " << i << " smooth " << smooth;
            EXPECT_EQ(c.At(20, i) == kBlack, in) << "y " << i << " smooth " << smooth;
            // Rules out grey edge pixels, which the two comparisons above would accept as merely
            // not black.
            EXPECT_TRUE(c.At(i, 20) == kBlack || c.At(i, 20) == kWhite);
        }
    }
    // A one-pixel line on whole coordinates stays one crisp row when smoothed.
    Canvas c(40, 20);
    Graphics g(c.target);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    Pen pen{Color(kBlack), 1};
    // Here the default offset helps: row 10 spans y 9.5 to 10.5, exactly what a pen of width 1
    // centred on y = 10 covers.
    g.DrawLine(&pen, 5, 10, 35, 10);
    EXPECT_EQ(c.At(20, 10), kBlack);
    EXPECT_EQ(c.At(20, 9), kWhite);
    EXPECT_EQ(c.At(20, 11), kWhite);
}

TEST(GdiplusGraphics, WorldTransformTurnsAndOrders)
{
    // A 30 x 10 rectangle turned a quarter and moved to (50, 10) covers x 40..49, y 10..39.
    const std::function<void(Graphics&)> setups[] = {
        [](Graphics& g) {
            g.TranslateTransform(50, 10);
            g.RotateTransform(90);
        },
        [](Graphics& g) {
            g.RotateTransform(90);
            g.TranslateTransform(50, 10, MatrixOrderAppend);
        },
        [](Graphics& g) {
            Matrix m;
            m.Rotate(90);
            m.Translate(50, 10, MatrixOrderAppend);
            g.SetTransform(&m);
        },
        [](Graphics& g) {
            Matrix m(0, 1, -1, 0, 50, 10);
            g.MultiplyTransform(&m);
        },
    };
    for (size_t i = 0; i < std::size(setups); ++i) {
        Canvas c(80, 60);
        Graphics g(c.target);
        setups[i](g);
        SolidBrush b{Color(kBlack)};
        g.FillRectangle(&b, 0, 0, 30, 10);
        EXPECT_TRUE(Inked(c, 45, 25)) << i;
        EXPECT_TRUE(Inked(c, 40, 10)) << i;
        EXPECT_TRUE(Inked(c, 49, 39)) << i;
        EXPECT_FALSE(Inked(c, 50, 25)) << i;
        EXPECT_FALSE(Inked(c, 45, 40)) << i;
        // (15, 5) is where the rectangle would lie if the transform were ignored.
        EXPECT_FALSE(Inked(c, 15, 5)) << i;
    }
    // Appending instead of prepending the turn moves the shape elsewhere.
    Canvas c(80, 60);
    Graphics g(c.target);
    g.TranslateTransform(50, 10);
    // Now the move acts first and the turn second, taking (x, y) to (-(y + 10), x + 50). The shape
    // ends up at negative x, off the canvas.
    g.RotateTransform(90, MatrixOrderAppend);
    SolidBrush b{Color(kBlack)};
    g.FillRectangle(&b, 0, 0, 30, 10);
    EXPECT_FALSE(Inked(c, 45, 25));
}

TEST(GdiplusGraphics, TargetMappingAndPageUnits)
{
    Canvas c(100, 100);
    // In Qt's product the left factor acts first, so points are scaled by 2 and then moved by 10:
    // (5, 5) becomes (10, 10) and then (20, 10).
    c.target.deviceFromLogical = QTransform::fromScale(2, 2) * QTransform::fromTranslate(10, 0);
    Graphics g(c.target);
    g.SetPageUnit(UnitPixel);
    SolidBrush b{Color(kBlack)};
    g.FillRectangle(&b, 5, 5, 10, 10); // device x 20..39, y 10..29
    EXPECT_TRUE(Inked(c, 20, 10));
    EXPECT_TRUE(Inked(c, 39, 29));
    EXPECT_FALSE(Inked(c, 19, 20));
    EXPECT_FALSE(Inked(c, 40, 20));
    EXPECT_FALSE(Inked(c, 30, 30));
    PointF p(5, 5);
    // The destination space comes first and the source second. The point is overwritten in place
    // and includes the target's own mapping.
    ASSERT_EQ(g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1), Ok);
    EXPECT_FLOAT_EQ(p.X, 20);
    EXPECT_FLOAT_EQ(p.Y, 10);
    // An inch is the target's resolution.
    Canvas d(200, 200);
    Graphics h(d.target);
    ASSERT_EQ(h.SetPageUnit(UnitInch), Ok);
    h.FillRectangle(&b, 1.0f, 1.0f, 0.5f, 0.5f);
    // The canvas resolves an inch as 96 pixels, so the half-inch square from 1.0 to 1.5 covers
    // pixels 96 to 143.
    EXPECT_TRUE(Inked(d, 96, 96));
    EXPECT_TRUE(Inked(d, 143, 143));
    EXPECT_FALSE(Inked(d, 144, 100));
    // World units are defined through the page unit, so they cannot serve as the page unit
    // themselves.
    EXPECT_EQ(h.SetPageUnit(UnitWorld), InvalidParameter);
}

TEST(GdiplusGraphics, ClipRectanglesCutWholePixels)
{
    for (SmoothingMode mode : {SmoothingModeNone, SmoothingModeAntiAlias})
        for (PixelOffsetMode offset : {PixelOffsetModeDefault, PixelOffsetModeHalf}) {
            Canvas c(40, 40);
            Graphics g(c.target);
            g.SetSmoothingMode(mode);
            g.SetPixelOffsetMode(offset);
            // The fill below covers the whole canvas, so the edges seen at 10 and 30 come from the
            // clip alone. They must be sharp in all four combinations, even where smoothing would
            // soften the same edges of a filled shape.
            g.SetClip(Rect(10, 10, 20, 20));
            SolidBrush b{Color(kBlack)};
            g.FillRectangle(&b, 0, 0, 40, 40);
            for (int i = 0; i < 40; ++i) {
                const bool in = i >= 10 && i < 30;
                EXPECT_EQ(Inked(c, i, 20), in) << "x " << i << " mode " << mode << " offset " << offset;
                EXPECT_EQ(Inked(c, 20, i), in) << "y " << i << " mode " << mode << " offset " << offset;
            }
            RectF back;
            g.GetClipBounds(&back);
            EXPECT_FLOAT_EQ(back.X, 10);
            EXPECT_FLOAT_EQ(back.Width, 20);
            RectF visible;
            // Without a clip the visible bounds fall back to the surface, 40 pixels wide. The
            // comparison is loose because the value may pass through float transforms.
            g.ResetClip();
            g.GetVisibleClipBounds(&visible);
            EXPECT_NEAR(visible.Width, 40, 1e-4);
        }
}

TEST(GdiplusGraphics, ClipStaysInDeviceSpaceAndCombines)
{
    Canvas c(100, 100);
    Graphics g(c.target);
    ASSERT_EQ(g.SetClip(RectF(10, 10, 50, 50)), Ok);
    g.TranslateTransform(30, 30); // does not move the clip
    ASSERT_EQ(g.ExcludeClip(RectF(0, 0, 10, 10)), Ok); // device 30..39 (after the move)
    SolidBrush b{Color(kBlack)};
    // The clip was fixed in device pixels as each call was made, so dropping the transform here
    // changes neither the outer rectangle nor the hole. The fill then covers the canvas and lets
    // the clip alone decide.
    g.ResetTransform();
    g.FillRectangle(&b, 0, 0, 100, 100);
    EXPECT_TRUE(Inked(c, 10, 10));
    EXPECT_TRUE(Inked(c, 59, 59));
    EXPECT_FALSE(Inked(c, 60, 30));
    EXPECT_FALSE(Inked(c, 9, 30));
    EXPECT_FALSE(Inked(c, 35, 35));
    EXPECT_TRUE(Inked(c, 45, 35));
    RectF bounds;
    ASSERT_EQ(g.GetClipBounds(&bounds), Ok);
    EXPECT_FLOAT_EQ(bounds.X, 10);
    EXPECT_FLOAT_EQ(bounds.Width, 50);
    EXPECT_TRUE(g.IsVisible(20, 20));
    EXPECT_FALSE(g.IsVisible(35, 35));
    EXPECT_FALSE(g.IsClipEmpty());
    // This rectangle does not touch the current clip of 10 to 59, so the intersection is empty.
    g.SetClip(RectF(70, 70, 10, 10), CombineModeIntersect);
    EXPECT_TRUE(g.IsClipEmpty());
    EXPECT_TRUE(g.IsVisibleClipEmpty());
}

TEST(GdiplusGraphics, ClipByPathRegionAndTargetClip)
{
    Canvas c(100, 100);
    // The target's clip is set before the Graphics is built and limits drawing to x below 50, on
    // top of any clip set through Graphics calls.
    c.target.clip = QRegion(0, 0, 50, 100);
    c.target.hasClip = true;
    Graphics g(c.target);
    GraphicsPath ell;
    ell.AddEllipse(RectF(20, 20, 60, 60));
    ASSERT_EQ(g.SetClip(&ell), Ok);
    Region hole(RectF(40, 40, 5, 5));
    ASSERT_EQ(g.ExcludeClip(&hole), Ok);
    SolidBrush b{Color(kBlack)};
    g.FillRectangle(&b, 0, 0, 100, 100);
    // The ellipse is a circle of radius 30 about (50, 50). (30, 50) lies 20 from the centre and is
    // painted; (60, 50) is inside it too, so only the target's clip keeps it white; (22, 22) is
    // almost 40 away.
    EXPECT_TRUE(Inked(c, 30, 50));
    EXPECT_FALSE(Inked(c, 60, 50)); // outside the target's own clip
    EXPECT_FALSE(Inked(c, 22, 22)); // outside the ellipse
    EXPECT_FALSE(Inked(c, 42, 42)); // the hole
    // GetClip hands back the combined clip: the ellipse without the hole.
    Region r;
    ASSERT_EQ(g.GetClip(&r), Ok);
    EXPECT_TRUE(r.IsVisible(30.0f, 50.0f));
    EXPECT_FALSE(r.IsVisible(42.0f, 42.0f));
    // Clear paints only where the clip lets it.
    g.ResetClip();
    g.SetClip(RectF(0, 0, 10, 10));
    ASSERT_EQ(g.Clear(Color(0xFF00FF00)), Ok);
    EXPECT_EQ(c.At(5, 5), 0xFF00FF00u);
    // (15, 5) was outside the ellipse during the earlier fill, so it is still white and shows that
    // Clear stopped at the new clip.
    EXPECT_EQ(c.At(15, 5), kWhite);
}

TEST(GdiplusGraphics, SaveAndRestoreBringBackTransformClipAndModes)
{
    Canvas c(60, 60);
    Graphics g(c.target);
    g.TranslateTransform(10, 10);
    // Records offset 10, no clip and no smoothing. The calls that follow change all three, so one
    // Restore has to bring back each of them.
    const GraphicsState s = g.Save();
    g.TranslateTransform(20, 20);
    g.SetClip(RectF(0, 0, 5, 5));
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    const GraphicsState inner = g.Save();
    g.ResetTransform();
    // Restoring the outer state also discards inner, which was saved after it.
    ASSERT_EQ(g.Restore(s), Ok);
    EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeNone);
    EXPECT_FALSE(g.IsClipEmpty());
    SolidBrush b{Color(kBlack)};
    // With the transform back, this lands on device 10 to 14. Had the small clip at 30 to 34
    // survived, nothing would show at (12, 12); had the later move survived, the ink would be at
    // (32, 32).
    g.FillRectangle(&b, 0, 0, 5, 5);
    EXPECT_TRUE(Inked(c, 12, 12));
    EXPECT_FALSE(Inked(c, 32, 32));
    EXPECT_EQ(g.Restore(inner), Ok); // already gone with s: nothing happens
    Matrix m;
    g.GetTransform(&m);
    EXPECT_FLOAT_EQ(m.OffsetX(), 10);
    // A container starts with the identity inside the outer transform.
    const GraphicsContainer box = g.BeginContainer();
    g.TranslateTransform(5, 0);
    // Container offset 5 plus outer offset 10 puts world (0, 30) at device (15, 40).
    g.FillRectangle(&b, 0, 30, 2, 2);
    EXPECT_TRUE(Inked(c, 15, 40));
    g.EndContainer(box);
    g.GetTransform(&m);
    EXPECT_FLOAT_EQ(m.OffsetX(), 10);
}

TEST(GdiplusGraphics, SourceCopyReplacesPixels)
{
    // The format keeps an alpha channel, so the test can see whether the copied pixel carries its
    // own alpha.
    Canvas c(20, 20, 0xFFFF0000, QImage::Format_ARGB32);
    Graphics g(c.target);
    ASSERT_EQ(g.SetCompositingMode(CompositingModeSourceCopy), Ok);
    SolidBrush b(Color(0x80004000));
    g.FillRectangle(&b, 0, 0, 10, 20);
    // Copying stores the half-transparent colour as it is, with no red from below. The other half
    // of the canvas blends the same brush over red and stays opaque.
    EXPECT_LE(MaxChannelDiff(c.At(5, 5), 0x80004000), 1);
    g.SetCompositingMode(CompositingModeSourceOver);
    g.FillRectangle(&b, 10, 0, 10, 20);
    EXPECT_LE(MaxChannelDiff(c.At(15, 5), Mix(0xFFFF0000, 0xFF004000, 128 / 255.0)), 1);
}

TEST(GdiplusGraphics, HugeCoordinatesDrawOnlyWhatShows)
{
    Canvas c(100, 100);
    Graphics g(c.target);
    Pen pen{Color(kBlack), 2};
    pen.SetDashStyle(DashStyleDot);
    // Two billion pixels of dots 2 long and 2 apart would be some 500 million dashes, so walking
    // the pattern from the line's start is not practical.
    EXPECT_EQ(g.DrawLine(&pen, -1e9f, 50.0f, 1e9f, 50.0f), Ok);
    const std::vector<int> runs = Runs(c.image, 50, 0, 100);
    ASSERT_GE(runs.size(), 10u);
    // Skips the first run, since the canvas edge may cut through a dash or a gap.
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], 2);
    SolidBrush b{Color(kBlack)};
    // The box is centred near (25, 25) with radii of about 1e8, so the whole canvas lies deep
    // inside the ellipse.
    EXPECT_EQ(g.FillEllipse(&b, -1e8f, -1e8f, 2e8f + 50, 2e8f + 50), Ok);
    EXPECT_TRUE(Inked(c, 10, 10));
    // The edges lie far beyond the canvas even with this width, and the coordinates are too large
    // to square in a float. Only the status is checked.
    Pen wide{Color(kBlack), 1e7f};
    EXPECT_EQ(g.DrawRectangle(&wide, -1e30f, -1e30f, 2e30f, 2e30f), Ok);
    // At this width a dash and gap span 4e-6 pixels, some 60 million of them around the ellipse.
    // The call must still return Ok.
    Pen tiny{Color(kBlack), 1e-6f};
    tiny.SetDashStyle(DashStyleDash);
    EXPECT_EQ(g.DrawEllipse(&tiny, 10, 10, 80, 80), Ok);
}

TEST(GdiplusGraphics, BadArgumentsAreRefusedAndDrawNothing)
{
    Canvas c(40, 40);
    Graphics g(c.target);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    Pen pen{Color(kBlack), 2};
    SolidBrush brush{Color(kBlack)};
    GraphicsPath path;
    path.AddRectangle(RectF(1, 1, 10, 10));
    Bitmap pic(4, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const PointF three[] = {PointF(1, 1), PointF(9, 1), PointF(5, 9)};
    // One bad point among good ones is enough to refuse the whole call.
    const PointF withNan[] = {PointF(1, 1), PointF(nan, 1), PointF(5, 9)};
    // Each entry must fail. Some counts are too small for the call: one point makes no line, three
    // are one short of a Bezier segment, and two do not place an image. DrawCurve asks for five
    // segments from point 1 when three points give only two. The casts on nullptr pick one
    // overload, as a bare nullptr could match several.
    const std::function<Status()> calls[] = {
        [&] { return g.DrawLine(nullptr, 0, 0, 10, 10); },
        [&] { return g.DrawLine(&pen, nan, 0.0f, 10.0f, 10.0f); },
        [&] { return g.DrawLine(&pen, 0.0f, inf, 10.0f, 10.0f); },
        [&] { return g.DrawRectangle(&pen, 5.0f, 5.0f, -3.0f, 4.0f); },
        [&] { return g.DrawRectangle(&pen, 5, 5, 3, -4); },
        [&] { return g.DrawEllipse(&pen, 5.0f, 5.0f, -3.0f, 4.0f); },
        [&] { return g.DrawArc(&pen, 5.0f, 5.0f, 3.0f, 4.0f, nan, 90.0f); },
        [&] { return g.DrawLines(&pen, three, 1); },
        [&] { return g.DrawLines(&pen, static_cast<const PointF*>(nullptr), 3); },
        [&] { return g.DrawPolygon(&pen, withNan, 3); },
        [&] { return g.DrawBeziers(&pen, three, 3); },
        [&] { return g.DrawPath(&pen, nullptr); },
        [&] { return g.DrawPath(nullptr, &path); },
        [&] { return g.DrawCurve(&pen, three, 3, 1, 5, 0.5f); },
        [&] { return g.FillRectangle(nullptr, 0, 0, 5, 5); },
        [&] { return g.FillRectangle(&brush, 0.0f, 0.0f, -5.0f, 5.0f); },
        [&] { return g.FillRectangle(&brush, nan, 0.0f, 5.0f, 5.0f); },
        [&] { return g.FillEllipse(&brush, 0.0f, 0.0f, 5.0f, -1.0f); },
        [&] { return g.FillPie(&brush, 0.0f, 0.0f, 5.0f, 5.0f, 0.0f, nan); },
        [&] { return g.FillPolygon(&brush, withNan, 3); },
        [&] { return g.FillPolygon(&brush, three, 3, FillMode(7)); },
        [&] { return g.FillPath(&brush, nullptr); },
        [&] { return g.FillRegion(&brush, nullptr); },
        [&] { return g.FillRectangles(&brush, static_cast<const RectF*>(nullptr), 2); },
        [&] { return g.DrawImage(nullptr, 0, 0); },
        [&] { return g.DrawImage(&pic, RectF(0, 0, 10, 10), 0, 0, -4, 4, UnitPixel); },
        [&] { return g.DrawImage(&pic, RectF(nan, 0, 10, 10)); },
        [&] { return g.DrawImage(&pic, three, 2); },
        [&] { return g.SetTransform(nullptr); },
        [&] { return g.TranslateTransform(nan, 0); },
        [&] { return g.RotateTransform(inf); },
        [&] { return g.SetClip(static_cast<const GraphicsPath*>(nullptr)); },
        [&] { return g.SetClip(RectF(nan, 0, 1, 1)); },
        [&] { return g.SetPageScale(-1); },
        [&] { return g.SetPixelOffsetMode(PixelOffsetModeInvalid); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_EQ(calls[i](), InvalidParameter) << "call " << i;
        // Reading the status also resets it: the first call returns the error and the second must
        // return Ok. This keeps one entry's failure from leaking into the next.
        EXPECT_EQ(g.GetLastStatus(), InvalidParameter) << "call " << i;
        EXPECT_EQ(g.GetLastStatus(), Ok) << "call " << i;
    }
    // Both colours are white, so this counts every pixel that changed.
    EXPECT_EQ(CountPartial(c.image, kWhite, kWhite), 0);
    // The state was left alone.
    Matrix m;
    // The table includes refused transform and clip calls; an identity matrix and a visible (20,
    // 20) show that none of them took partial effect.
    g.GetTransform(&m);
    EXPECT_TRUE(m.IsIdentity());
    EXPECT_TRUE(g.IsVisible(20, 20));

    // A Graphics without a surface refuses everything.
    GdiplusTarget none;
    Graphics dead(none);
    EXPECT_EQ(dead.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(dead.FillRectangle(&brush, 0, 0, 5, 5), InvalidParameter);
    EXPECT_EQ(dead.DrawLine(&pen, 0, 0, 5, 5), InvalidParameter);
    EXPECT_EQ(dead.Clear(Color(kBlack)), InvalidParameter);
    // An indexed bitmap has a surface, but its pixels are palette entries, and a Graphics refuses
    // to draw on it.
    Bitmap indexed(4, 4, PixelFormat8bppIndexed);
    Graphics onIndexed(&indexed);
    EXPECT_EQ(onIndexed.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(Graphics(static_cast<Image*>(nullptr)).GetLastStatus(), InvalidParameter);
}

// ---- threads -----------------------------------------------------------------------------------

namespace {

// A scene using every kind of brush and pen, drawn from shared, unchanged
// objects. Its fills stay under about 90 spans each: bigger ones make Qt's
// raster engine split the work over its own thread pool, whose locking the
// thread checker cannot see.
void DrawScene(QImage& img, const Brush& linear, const Brush& radial, const Brush& texture, const Pen& dashed,
               Image& picture, const ImageAttributes& fade)
{
    // Graphics and target are local to each call, so the image is the only thing written and the
    // brushes, pen and picture are shared read-only.
    GdiplusTarget t;
    t.image = &img;
    Graphics g(t);
    g.FillRectangle(&linear, 0, 0, 120, 30);
    g.FillEllipse(&radial, 10, 20, 100, 50);
    g.FillRectangle(&texture, 0, 70, 120, 10);
    // Set after the fills, so only the dashed ellipse and the picture are turned.
    g.RotateTransform(10);
    g.DrawEllipse(&dashed, 20, 10, 80, 40);
    // Scales the whole 8 x 8 picture up to 40 x 30 and passes it through the colour matrix in
    // fade.
    g.DrawImage(&picture, RectF(60, 10, 40, 30), 0, 0, 8, 8, UnitPixel, &fade);
}

} // namespace

TEST(GdiplusThread, TwoGraphicsOnTwoImagesDrawTheSame)
{
    LinearGradientBrush linear(PointF(0, 0), PointF(120, 0), Color(0xFFFF0000), Color(0xFF0000FF));
    GraphicsPath ell;
    ell.AddEllipse(RectF(10, 20, 100, 50));
    PathGradientBrush radial(&ell);
    radial.SetCenterColor(Color(0xFFFFFF00));
    Bitmap picture(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.SetPixel(x, y, Color(255, BYTE(x * 30), BYTE(y * 30), 90));
    // Built after the picture's pixels are set, so the texture has its final content whether the
    // brush copies the bitmap or refers to it.
    TextureBrush texture(&picture);
    Pen dashed(Color(0xFF006000), 3);
    dashed.SetDashStyle(DashStyleDashDot);
    ImageAttributes fade;
    // The identity except for 0.5 in the alpha row, so the picture is drawn half transparent with
    // its colours unchanged.
    ColorMatrix m = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.5f, 0}, {0, 0, 0, 0, 1}}};
    fade.SetColorMatrix(&m);

    // Repeated drawing on one image changes it (translucent parts build up), so
    // the threads are compared with the same number of rounds done here first.
    const int rounds = 20;
    // Returns a newly allocated image per call, so the reference and the two results never share
    // pixel memory.
    auto blank = [] {
        QImage img(120, 80, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        return img;
    };
    QImage expected = blank();
    for (int round = 0; round < rounds; ++round)
        DrawScene(expected, linear, radial, texture, dashed, picture, fade);
    // Filled before the threads start and not resized afterwards, so the references the threads
    // take stay valid. Each thread writes only the element with its own index.
    std::vector<QImage> results{blank(), blank()};
    auto work = [&](int i) {
        for (int round = 0; round < rounds; ++round)
            DrawScene(results[size_t(i)], linear, radial, texture, dashed, picture, fade);
    };
    // The lambda captures the locals by reference, so both threads must be joined before the
    // results are read and before these objects go out of scope.
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    // Exact equality, without a tolerance: the same calls in the same order must give the same
    // pixels, so any interference through shared objects shows as a difference.
    EXPECT_EQ(results[0], expected);
    EXPECT_EQ(results[1], expected);
}
