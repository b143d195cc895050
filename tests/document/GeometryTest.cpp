// Fixed-point trigonometry, rotation, directions, shape outlines, rotated drawers and the
// colour and fill helpers.
#include "controls/FillPatterns.h"
#include "document/Geometry.h"
#include "framework/dc/CDC.h"
#include "resources/FillPatternBitmaps.h"

#include <gtest/gtest.h>

#include <QImage>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using Pts = std::vector<std::pair<int, int>>;

// Pairs compare with == and gtest can print them, so a failed outline check shows both lists of
// coordinates instead of raw bytes.
Pts ToPairs(const POINT* p, int n)
{
    Pts out;
    for (int i = 0; i < n; ++i) out.emplace_back(p[i].x, p[i].y);
    return out;
}

// The image a RecordingDC draws on, made before the DC attaches it.
struct RecordingTarget {
    // Bases are built in the order they are listed and destroyed in reverse, so the image exists
    // before the CDC base takes its address and outlives it. As an ordinary member of RecordingDC
    // it would be built only after CDC. The shapes drawn by the tests lie mostly outside these 64
    // x 64 pixels, which does not matter because only the recorded calls are checked.
    QImage m_image{64, 64, QImage::Format_RGB32};
};

// A DC that remembers which GDI calls drew the outlines.
class RecordingDC : private RecordingTarget, public CDC {
public:
    RecordingDC() : CDC(&m_image) {}
    struct Call {
        std::string op;
        Pts pts;
    };
    // Calls in the order they were made, with the coordinates exactly as passed in. Nothing
    // empties the list by itself, so a test clears it before each drawing whose calls it wants to
    // count from zero.
    std::vector<Call> calls;

    // Each override records first and then forwards to CDC, so the drawing still happens and the
    // caller gets the real return value.
    BOOL Polygon(const POINT* p, int n) override { calls.push_back({"Polygon", ToPairs(p, n)}); return CDC::Polygon(p, n); }
    BOOL Polyline(const POINT* p, int n) override { calls.push_back({"Polyline", ToPairs(p, n)}); return CDC::Polyline(p, n); }
    BOOL PolyBezier(const POINT* p, int n) override { calls.push_back({"PolyBezier", ToPairs(p, n)}); return CDC::PolyBezier(p, n); }
    BOOL Ellipse(int l, int t, int r, int b) override
    {
        // An ellipse has no point list, so its box is kept as two pairs, left-top and
        // right-bottom.
        calls.push_back({"Ellipse", {{l, t}, {r, b}}});
        return CDC::Ellipse(l, t, r, b);
    }
    // Only the end point is kept. MoveTo is not recorded, so a test can check where an edge ends
    // but not where it starts.
    BOOL LineTo(int x, int y) override { calls.push_back({"LineTo", {{x, y}}}); return CDC::LineTo(x, y); }
};

// The sides are chosen so that a fraction of 0.25 gives whole numbers, 100 across and 50 down, and
// the centre is (300,300). It is const, so builders and drawers that take the rectangle by
// reference must be given a copy.
const RECT kRect{100, 200, 500, 400};   // W 400, H 200

}  // namespace

// ---- sine table and rotation -------------------------------------------------------------------

TEST(Geometry, SineTableHoldsRoundedSinesWithThreeFixedEntries)
{
    for (int i = 0; i <= 90; ++i) {
        int expected = static_cast<int>(std::lround(10000.0 * std::sin(i * M_PI / 180.0)));
        // The table differs from plain rounding at three places: 1391.73 would round to 1392,
        // 5299.19 to 5299 and 9743.70 to 9744. Regenerating the table from sin() would therefore
        // break this test.
        if (i == 8) expected = 1391;
        if (i == 32) expected = 5300;
        if (i == 77) expected = 9743;
        EXPECT_EQ(g_nSineTable[i], expected) << "entry " << i;
    }
    // These literals do not depend on the formula above, so an error in the expected value cannot
    // hide an error in the table.
    EXPECT_EQ(g_nSineTable[1], 175);
    EXPECT_EQ(g_nSineTable[3], 523);
    EXPECT_EQ(g_nSineTable[87], 9986);
    EXPECT_EQ(g_nSineTable[90], 10000);
}

// The table covers only 0 to 90 degrees, so other angles must be folded into it. For 122 the sine
// is the entry for 58 (8480) and the cosine is minus the entry for 32, which gives the fixed
// -5300. For -721 the angle is equivalent to -1, giving -175 and 9998.
TEST(Geometry, SinCosFixedReadsTheTableByQuadrant)
{
    struct Case { int angle, s, c; };
    const Case cases[] = {
        {0, 0, 10000},      {8, 1391, 9903},   {30, 5000, 8660},    {90, 10000, 0},    {135, 7071, -7071},
        {180, 0, -10000},   {225, -7071, -7071}, {270, -10000, 0},  {315, -7071, 7071}, {360, 0, 10000},
        {-90, -10000, 0},   {-30, -5000, 8660}, {750, 5000, 8660},  {-721, -175, 9998}, {122, 8480, -5300},
    };
    for (const Case& k : cases) {
        // Both start at 1 so that an expected 0 passes only if the function really writes it.
        int s = 1, c = 1;
        SinCosFixed(k.angle, &s, &c);
        EXPECT_EQ(s, k.s) << k.angle;
        EXPECT_EQ(c, k.c) << k.angle;
    }
    // Every angle stays within one unit of the true value except the three fixed entries.
    for (int a = -720; a <= 720; ++a) {
        int s, c;
        SinCosFixed(a, &s, &c);
        // A rounded entry is off by at most 0.5 and the worst fixed one by about 0.81 (5300
        // against 5299.19), so 1.2 admits the whole table but not an entry that is two units out.
        EXPECT_NEAR(s, 10000.0 * std::sin(a * M_PI / 180.0), 1.2) << a;
        EXPECT_NEAR(c, 10000.0 * std::cos(a * M_PI / 180.0), 1.2) << a;
    }
}

// Y grows downward, and a positive angle turns counterclockwise as seen on the screen: (100,0)
// turned by 90 goes up to (0,-100). About the centre, x' = x cos + y sin and y' = y cos - x sin.
// In the large case 1000000 * 10000 is 10^10, which does not fit in 32 bits.
TEST(Geometry, RotatePoints)
{
    struct Case { int angle; CPoint center; POINT in; POINT out; };
    const Case cases[] = {
        {0, {0, 0}, {100, 0}, {100, 0}},
        {360, {5, 5}, {100, 7}, {100, 7}},
        {-720, {5, 5}, {-3, 9}, {-3, 9}},
        {90, {0, 0}, {100, 0}, {0, -100}},
        {90, {0, 0}, {0, 100}, {100, 0}},
        {-90, {0, 0}, {100, 0}, {0, 100}},
        {180, {10, 10}, {20, 30}, {0, -10}},
        {270, {100, 50}, {200, 50}, {100, 150}},
        // 0.866 and -0.5: halves go away from zero.
        {30, {0, 0}, {1, 0}, {1, -1}},
        {30, {0, 0}, {-1, 0}, {-1, 1}},
        {45, {0, 0}, {1000, 0}, {707, -707}},
        // Large page coordinates do not overflow the fixed-point products.
        {90, {0, 0}, {1000000, 0}, {0, -1000000}},
    };
    for (const Case& k : cases) {
        POINT p = k.in;
        RotatePoints(&p, 1, k.center, k.angle);
        EXPECT_EQ(p.x, k.out.x) << k.angle << " (" << k.in.x << "," << k.in.y << ")";
        EXPECT_EQ(p.y, k.out.y) << k.angle << " (" << k.in.x << "," << k.in.y << ")";

        POINTS ps{SHORT(k.in.x), SHORT(k.in.y)};
        // The 16-bit variant is compared only where the values fit. The cast would wrap 1000000 to
        // 16960, so that row has to be skipped here.
        if (k.in.x == SHORT(k.in.x) && k.out.x == SHORT(k.out.x) && k.out.y == SHORT(k.out.y)) {
            RotatePointsShort(&ps, 1, k.center, k.angle);
            EXPECT_EQ(ps.x, k.out.x);
            EXPECT_EQ(ps.y, k.out.y);
        }
    }
    // A count of zero must leave the point alone even though the angle is a real turn.
    POINT untouched{7, 8};
    RotatePoints(&untouched, 0, CPoint(0, 0), 90);
    EXPECT_EQ(untouched.x, 7);
    EXPECT_EQ(untouched.y, 8);
}

// Angles use the same sense as RotatePoints, so a point above the centre is at 90. The result is
// rounded to whole degrees after the full turn is taken, without wrapping: (1000,1) lies at about
// 359.94 and gives 360, while (1000,-1) gives 0. Code that compares directions must accept both 0
// and 360 for the same heading.
TEST(Geometry, AngleFromPoints)
{
    struct Case { int px, py, angle; };
    const Case cases[] = {
        {10, 0, 0},     {0, -10, 90},   {-10, 0, 180},  {0, 10, 270},  {10, -10, 45},  {-10, -10, 135},
        {-10, 10, 225}, {10, 10, 315},  {1000, 1, 360}, {1000, -1, 0}, {173, -100, 30}, {-5, 0, 180},
        // The centre itself has no direction.
        {0, 0, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(AngleFromPoints(0, 0, k.px, k.py), k.angle) << k.px << "," << k.py;
    EXPECT_EQ(AngleFromPoints(CPoint(50, 50), CPoint(50, 0)), 90);
    // Coinciding points give 0 away from the origin too.
    EXPECT_EQ(AngleFromPoints(-7, 3, -7, 3), 0);
}

TEST(Geometry, MirrorCentreAndCorners)
{
    POINT pts[2] = {{10, 5}, {-20, 7}};
    // TRUE mirrors left to right, x' = 2 * 50 - x, so 10 becomes 90 and -20 becomes 120; y is
    // untouched. The FALSE call below works on this result and mirrors top to bottom, 2 * 100 - 5
    // = 195.
    MirrorPoints(pts, 2, CPoint(50, 100), TRUE);
    EXPECT_EQ(ToPairs(pts, 2), (Pts{{90, 5}, {120, 7}}));
    MirrorPoints(pts, 2, CPoint(50, 100), FALSE);
    EXPECT_EQ(ToPairs(pts, 2), (Pts{{90, 195}, {120, 193}}));
    // The arithmetic is 16-bit.
    POINT wide{-10000, 0};
    MirrorPoints(&wide, 1, CPoint(20000, 0), TRUE);
    // 2 * 20000 + 10000 is 50000, which wraps to 50000 - 65536 = -15536.
    EXPECT_EQ(wide.x, -15536);
    POINTS s{3, 4};
    MirrorPointsShort(&s, 1, CPoint(10, 10), FALSE);
    EXPECT_EQ(s.x, 3);
    EXPECT_EQ(s.y, 16);

    EXPECT_EQ(RectCenter(CRect(0, 0, 201, 101)), CPoint(100, 50));
    // The halving truncates toward zero: -5 / 2 gives -2, where rounding down would give -3.
    EXPECT_EQ(RectCenter(CRect(-5, -5, 0, 0)), CPoint(-2, -2));

    POINT c[4] = {};
    // A buffer that is too small returns 0 and writes nothing, not even the corners that would
    // fit. The order checked below, top left, bottom left, bottom right, top right, is also the
    // order in which DrawRotatedRect passes its points on.
    EXPECT_EQ(RectToPoints(kRect, c, 3), 0);
    EXPECT_EQ(ToPairs(c, 4), (Pts{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(RectToPoints(kRect, c, 4), 1);
    EXPECT_EQ(ToPairs(c, 4), (Pts{{100, 200}, {100, 400}, {500, 400}, {500, 200}}));
}

// Each edge is scaled about the origin and rounded by itself, so the width is not scaled as such:
// 10 to 31 becomes 15 to 47, which is 32 wide and not 31.5.
TEST(Geometry, ScaleBoxRoundsAwayFromZeroAndKeepsATurnedBoxTurned)
{
    const struct {
        CRect rect;
        int angle;
        double sx, sy;
        CRect expected;
    } cases[] = {
        {CRect(10, 10, 31, 41), 0, 1.5, 0.5, CRect(15, 5, 47, 21)},       // 46.5 and 20.5 go up
        {CRect(-3, -5, -1, -1), 0, 1.5, 0.5, CRect(-5, -3, -2, -1)},      // and -4.5, -2.5 go down
        {CRect(0, 0, INT_MAX - 10, 10), 0, 2.0, 1.0, CRect(0, 0, INT_MAX, 10)},   // saturates
        {CRect(0, 0, 10, INT_MIN + 10), 0, 1.0, 2.0, CRect(0, 0, 10, INT_MIN)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
                                        << c.rect.bottom);
        const CRect got = ScaleBox(c.rect, c.angle, c.sx, c.sy);
        EXPECT_EQ(got, c.expected) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
    // A box turned a quarter: the turned box (130,70)-(170,170) scales to (195,35)-(255,85),
    // whose middle the new box is turned back about, so its sides swap their scales.
    const CRect turned = ScaleBox(CRect(100, 100, 200, 140), 90, 1.5, 0.5);
    // The middle is that of the scaled turned box. The width 100 lies along y after the quarter
    // turn and so takes sy (100 * 0.5 = 50), while the height 40 takes sx (40 * 1.5 = 60).
    EXPECT_EQ(RectCenter(turned), CPoint(225, 60));
    EXPECT_EQ(turned.Width(), 50);
    EXPECT_EQ(turned.Height(), 60);
}

// ---- outlines ----------------------------------------------------------------------------------

TEST(Geometry, PolygonOutlinesOfOneRectangle)
{
    // Every builder returns 1 and writes its fixed number of points, or returns 0 when the
    // capacity is too small. The lists fix the order of the points as well as their places. For
    // the parallelogram both flips together give the unflipped points again, since a half turn
    // maps the shape onto itself.
    struct Case {
        const char* name;
        int (*build)(POINT*, int);
        Pts expected;
    };
    // Static because the lambdas become plain function pointers and so cannot capture; a static
    // variable can be used without a capture.
    static const float x = 0.25f;
    const Case cases[] = {
        {"triangle", [](POINT* p, int n) { return TriangleOutline(kRect, x, p, n); }, {{500, 250}, {100, 200}, {100, 400}}},
        {"trapezoid", [](POINT* p, int n) { RECT r = kRect; return TrapezoidOutline(r, x, p, n); },
         {{100, 200}, {100, 400}, {500, 350}, {500, 250}}},
        {"parallelogram", [](POINT* p, int n) { return ParallelogramOutline(kRect, x, 0, p, n); },
         {{200, 200}, {100, 400}, {400, 400}, {500, 200}}},
        {"parallelogram flipped", [](POINT* p, int n) { return ParallelogramOutline(kRect, x, 1, p, n); },
         {{200, 400}, {100, 200}, {400, 200}, {500, 400}}},
        {"parallelogram both flips", [](POINT* p, int n) { return ParallelogramOutline(kRect, x, 3, p, n); },
         {{200, 200}, {100, 400}, {400, 400}, {500, 200}}},
        {"diamond", [](POINT* p, int n) { return DiamondOutline(kRect, p, n); }, {{300, 200}, {100, 300}, {300, 400}, {500, 300}}},
        {"hexagon", [](POINT* p, int n) { return HexagonOutline(kRect, p, n); },
         {{200, 200}, {100, 300}, {200, 400}, {400, 400}, {500, 300}, {400, 200}}},
        {"octagon", [](POINT* p, int n) { return OctagonOutline(kRect, x, p, n); },
         {{200, 200}, {100, 250}, {100, 350}, {200, 400}, {400, 400}, {500, 350}, {500, 250}, {400, 200}}},
        {"cross", [](POINT* p, int n) { return CrossOutline(kRect, x, p, n); },
         {{200, 200}, {200, 250}, {100, 250}, {100, 350}, {200, 350}, {200, 400}, {400, 400}, {400, 350}, {500, 350},
          {500, 250}, {400, 250}, {400, 200}}},
        {"3-D box", [](POINT* p, int n) { return Box3DOutline(kRect, x, 0, p, n); },
         {{200, 200}, {100, 250}, {100, 400}, {400, 400}, {500, 350}, {500, 200}, {400, 250}}},
        {"3-D box flipped", [](POINT* p, int n) { return Box3DOutline(kRect, x, 2, p, n); },
         {{200, 400}, {100, 350}, {100, 200}, {400, 200}, {500, 250}, {500, 400}, {400, 350}}},
        {"pentagon", [](POINT* p, int n) { return PentagonOutline(kRect, x, p, n); },
         {{400, 400}, {500, 300}, {400, 200}, {100, 200}, {100, 400}}},
        {"arrow", [](POINT* p, int n) { return ArrowOutline(kRect, x, p, n); },
         {{200, 350}, {200, 400}, {500, 300}, {200, 200}, {200, 250}, {100, 250}, {100, 350}}},
        {"five-point star", [](POINT* p, int n) { RECT r = kRect; return StarOutline(r, p, n); },
         {{300, 200}, {252, 273}, {100, 273}, {222, 317}, {162, 400}, {300, 350}, {438, 400}, {378, 317}, {500, 273},
          {348, 273}}},
        {"heart", [](POINT* p, int n) { RECT r = kRect; return HeartOutline(r, p, n); },
         {{300, 227}, {350, 198}, {398, 197}, {442, 205}, {513, 230}, {508, 271}, {483, 308}, {447, 345}, {398, 373},
          {300, 400}, {202, 373}, {153, 345}, {117, 308}, {92, 271}, {87, 230}, {158, 205}, {202, 197}, {250, 198},
          {300, 227}}},
        {"four-point star", [](POINT* p, int n) { RECT r = kRect; return FourPointStarOutline(r, x, p, n); },
         {{200, 350}, {300, 400}, {400, 350}, {500, 300}, {400, 250}, {300, 200}, {200, 250}, {100, 300}}},
    };
    for (const Case& k : cases) {
        const int n = static_cast<int>(k.expected.size());
        // One extra slot filled with -1 acts as a guard: after a successful build it must still
        // hold -1, which shows that the builder stopped at its count.
        std::vector<POINT> pts(size_t(n) + 1, POINT{-1, -1});
        // One point less than the outline needs: nothing is written.
        EXPECT_EQ(k.build(pts.data(), n - 1), 0) << k.name;
        EXPECT_EQ(pts[0].x, -1) << k.name;
        ASSERT_EQ(k.build(pts.data(), n), 1) << k.name;
        EXPECT_EQ(ToPairs(pts.data(), n), k.expected) << k.name;
        EXPECT_EQ(pts[size_t(n)].x, -1) << k.name << " wrote past its count";
    }
}

// These outlines have too many points to list, so the tests check the exact capacity, the points
// at the joints and the guard value after the last one.
TEST(Geometry, CurvedOutlinesOfOneRectangle)
{
    std::vector<POINT> p(400, POINT{-1, -1});

    RECT r = kRect;
    EXPECT_EQ(EllipseOutline(r, p.data(), 360), 0);
    // One point per degree with both 0 and 360 included, hence 361 and a last point equal to the
    // first. The points run clockwise on the screen, the opposite sense to RotatePoints: point 30
    // is (300 + 200 * 0.866, 300 + 100 * 0.5) = (473,350), below the centre line.
    ASSERT_EQ(EllipseOutline(r, p.data(), 361), 1);
    EXPECT_EQ(p[0].x, 500); EXPECT_EQ(p[0].y, 300);
    EXPECT_EQ(p[30].x, 473); EXPECT_EQ(p[30].y, 350);
    EXPECT_EQ(p[90].x, 300); EXPECT_EQ(p[90].y, 400);
    EXPECT_EQ(p[180].x, 100); EXPECT_EQ(p[180].y, 300);
    EXPECT_EQ(p[270].x, 300); EXPECT_EQ(p[270].y, 200);
    EXPECT_EQ(p[360].x, 500); EXPECT_EQ(p[360].y, 300);
    EXPECT_EQ(p[361].x, -1);

    // Rounded rectangle, corner 40 x 20: straight pieces joined by four quarters of 91 points.
    std::fill(p.begin(), p.end(), POINT{-1, -1});
    EXPECT_EQ(RoundRectOutline(kRect, 40, 20, p.data(), 371), 0);
    // The count is 4 * 91 arc points plus 4 * 2 ends of straight sides, 372. A corner of 40 x 20
    // is the full ellipse size, so each quarter spans 20 x 10, as from (100,210) to (120,200).
    // Points repeat where a side meets an arc, and the last one closes the outline on the first.
    ASSERT_EQ(RoundRectOutline(kRect, 40, 20, p.data(), 372), 1);
    const std::pair<int, Pts::value_type> rr[] = {
        {0, {100, 390}},   {1, {100, 210}},   {2, {100, 210}},   {92, {120, 200}},  {93, {120, 200}},
        {94, {480, 200}},  {95, {480, 200}},  {185, {500, 210}}, {186, {500, 210}}, {187, {500, 390}},
        {188, {500, 390}}, {278, {480, 400}}, {279, {480, 400}}, {280, {120, 400}}, {281, {120, 400}},
        {371, {100, 390}},
    };
    // The extra parentheses keep the commas of the template arguments and the initialiser from
    // splitting the macro's arguments.
    for (const auto& [i, pt] : rr) EXPECT_EQ((std::pair<int, int>(p[size_t(i)].x, p[size_t(i)].y)), pt) << i;
    EXPECT_EQ(p[372].x, -1);

    // Speech balloon, corner 40 x 20, tail at 0.25: body stops W/6 = 66 short of the right edge.
    std::fill(p.begin(), p.end(), POINT{-1, -1});
    EXPECT_EQ(BalloonOutline(kRect, 40, 20, 0.25f, 0, p.data(), 374), 0);
    // Three more points than the rounded rectangle, for the tail inserted into the right side at
    // 187 to 189. The body's right edge is 500 - 66 = 434 and the tip at index 188 reaches the
    // full width at 500, 50 above the bottom.
    ASSERT_EQ(BalloonOutline(kRect, 40, 20, 0.25f, 0, p.data(), 375), 1);
    const std::pair<int, Pts::value_type> bl[] = {
        {0, {100, 390}},   {1, {100, 210}},   {93, {120, 200}},  {94, {414, 200}},  {95, {414, 200}},
        {185, {434, 210}}, {186, {434, 210}}, {187, {434, 340}}, {188, {500, 350}}, {189, {434, 365}},
        {190, {434, 390}}, {191, {434, 390}}, {281, {414, 400}}, {282, {414, 400}}, {283, {120, 400}},
        {284, {120, 400}}, {374, {100, 390}},
    };
    for (const auto& [i, pt] : bl) EXPECT_EQ((std::pair<int, int>(p[size_t(i)].x, p[size_t(i)].y)), pt) << i;
    EXPECT_EQ(p[375].x, -1);
    ASSERT_EQ(BalloonOutline(kRect, 40, 20, 0.25f, 1, p.data(), 375), 1);
    EXPECT_EQ(p[188].x, 100);   // tail on the left
    EXPECT_EQ(p[188].y, 350);

    // Arc: one quarter of the ellipse centred on a corner, joining the two neighbouring corners.
    struct ArcCase { int orientation; Pts ends; };
    const ArcCase arcs[] = {
        {0, {{500, 400}, {100, 200}}},
        {1, {{500, 200}, {100, 400}}},
        {2, {{100, 400}, {500, 200}}},
        {3, {{100, 200}, {500, 400}}},
    };
    for (const ArcCase& a : arcs) {
        std::fill(p.begin(), p.end(), POINT{-1, -1});
        // A fresh copy for each turn, because the builder takes the rectangle by reference and may
        // rewrite it.
        RECT ar = kRect;
        EXPECT_EQ(ArcOutline(ar, a.orientation, p.data(), 90), 0);
        ASSERT_EQ(ArcOutline(ar, a.orientation, p.data(), 91), 1);
        EXPECT_EQ((Pts{{p[0].x, p[0].y}, {p[90].x, p[90].y}}), a.ends) << a.orientation;
        EXPECT_EQ(p[91].x, -1);
    }
    RECT ar = kRect;
    // The capacity is large enough here, so the 0 comes from the orientation, which is valid only
    // from 0 to 3.
    EXPECT_EQ(ArcOutline(ar, 4, p.data(), 100), 0);
}

// These builders take a RECT& and swap crossed sides in the caller's own variable, so code that
// runs after the call sees left < right and top < bottom. The lambdas only bring the different
// parameter lists to one signature.
TEST(Geometry, BuildersThatNormaliseWriteTheRectangleBack)
{
    std::vector<POINT> p(400);
    const RECT inverted{500, 400, 100, 200};
    using Build = int (*)(RECT&, POINT*, int);
    const Build builders[] = {
        [](RECT& r, POINT* q, int n) { return EllipseOutline(r, q, n); },
        [](RECT& r, POINT* q, int n) { return ArcOutline(r, 0, q, n); },
        [](RECT& r, POINT* q, int n) { return TrapezoidOutline(r, 0.25f, q, n); },
        [](RECT& r, POINT* q, int n) { return StarOutline(r, q, n); },
        [](RECT& r, POINT* q, int n) { return HeartOutline(r, q, n); },
        [](RECT& r, POINT* q, int n) { return FourPointStarOutline(r, 0.25f, q, n); },
    };
    for (Build b : builders) {
        RECT r = inverted;
        EXPECT_EQ(b(r, p.data(), 400), 1);
        EXPECT_EQ(CRect(r), CRect(kRect));
    }
    // A square star has no stretch; a zero-size one collapses without dividing by zero.
    RECT sq{0, 0, 100, 100};
    ASSERT_EQ(StarOutline(sq, p.data(), 10), 1);
    EXPECT_EQ(p[0].x, 50);
    EXPECT_EQ(p[0].y, 0);
    RECT none{10, 10, 10, 10};
    // Success is still reported for an empty box, with the star's points all at the same x of 10.
    ASSERT_EQ(StarOutline(none, p.data(), 10), 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p[size_t(i)].x, 10);
}

// ---- drawers -----------------------------------------------------------------------------------

TEST(Geometry, DrawersNormaliseTurnAndChooseTheGdiCall)
{
    RecordingDC dc;
    const POINT centre{300, 300};

    RECT r{500, 400, 100, 200};
    // The box is normalised before it is turned, so the points start from its true top left:
    // (100,200) is (-200,-100) from the centre and turns to (-100,200), which is (200,500).
    DrawRotatedRect(&dc, r, &centre, 90);
    EXPECT_EQ(CRect(r), CRect(kRect));
    ASSERT_EQ(dc.calls.size(), 1u);
    EXPECT_EQ(dc.calls[0].op, "Polygon");
    EXPECT_EQ(dc.calls[0].pts, (Pts{{200, 500}, {400, 500}, {400, 100}, {200, 100}}));

    // No centre: no turn.
    dc.calls.clear();
    r = kRect;
    // A null centre switches the turn off even though the angle is 90.
    DrawRotatedRect(&dc, r, nullptr, 90);
    EXPECT_EQ(dc.calls[0].pts, (Pts{{100, 200}, {100, 400}, {500, 400}, {500, 200}}));

    // The ellipse stays an ellipse when not turned, or turned by 180 about its own centre.
    struct EllipseCase { int angle; POINT centre; int force; const char* op; };
    // GDI's Ellipse can only draw an upright ellipse in the given box. A half turn about its own
    // centre leaves it unchanged, but the same turn about (0,0) moves it elsewhere, so the points
    // must be drawn as a polygon. A force value of 1 also selects the polygon, while 0x100 does
    // not, so not every nonzero value counts.
    const EllipseCase ellipses[] = {
        {0, {0, 0}, 0, "Ellipse"},       {360, {0, 0}, 0, "Ellipse"},   {180, {300, 300}, 0, "Ellipse"},
        {-180, {300, 300}, 0, "Ellipse"}, {180, {0, 0}, 0, "Polygon"},   {90, {300, 300}, 0, "Polygon"},
        {0, {0, 0}, 1, "Polygon"},       {0, {0, 0}, 0x100, "Ellipse"},
    };
    for (const EllipseCase& e : ellipses) {
        dc.calls.clear();
        r = RECT{500, 400, 100, 200};
        DrawRotatedEllipse(&dc, r, &e.centre, e.angle, e.force);
        // An assertion that stops the test, since the lines below read calls[0].
        ASSERT_EQ(dc.calls.size(), 1u) << e.angle;
        EXPECT_EQ(dc.calls[0].op, e.op) << e.angle << " force " << e.force;
        EXPECT_EQ(CRect(r), CRect(kRect));
        if (dc.calls[0].op == std::string("Polygon")) {
            EXPECT_EQ(dc.calls[0].pts.size(), 361u);
        }
    }

    dc.calls.clear();
    r = kRect;
    // An arc is an open line, so it must go out as a Polyline; a Polygon would close it with a
    // chord.
    DrawRotatedArc(&dc, r, 0, nullptr, 0);
    ASSERT_EQ(dc.calls.size(), 1u);
    EXPECT_EQ(dc.calls[0].op, "Polyline");
    EXPECT_EQ(dc.calls[0].pts.size(), 91u);

    dc.calls.clear();
    r = kRect;
    DrawRotatedHeart(&dc, r, &centre, 0);
    ASSERT_EQ(dc.calls.size(), 1u);
    EXPECT_EQ(dc.calls[0].op, "PolyBezier");
    // A start point plus three points for each of six Bezier segments, 1 + 6 * 3 = 19. The heart's
    // outline is therefore a list of control points and not of points on the curve.
    EXPECT_EQ(dc.calls[0].pts.size(), 19u);

    // 3-D box: the six outer points as a polygon, then the three inner edges.
    dc.calls.clear();
    r = kRect;
    // The outline builder returns seven points, the last being the inner corner (400,250). Only
    // the first six form the silhouette; the seventh would cut into it, so it serves the inner
    // edges, which the last argument turns on.
    DrawRotatedBox3D(&dc, r, 0.25f, nullptr, 0, 0, TRUE);
    ASSERT_EQ(dc.calls.size(), 4u);
    EXPECT_EQ(dc.calls[0].pts, (Pts{{200, 200}, {100, 250}, {100, 400}, {400, 400}, {500, 350}, {500, 200}}));
    EXPECT_EQ(dc.calls[1].pts, (Pts{{400, 250}}));
    EXPECT_EQ(dc.calls[2].pts, (Pts{{400, 400}}));
    EXPECT_EQ(dc.calls[3].pts, (Pts{{500, 200}}));
    dc.calls.clear();
    DrawRotatedBox3D(&dc, r, 0.25f, nullptr, 0, 1, FALSE);
    ASSERT_EQ(dc.calls.size(), 1u);

    dc.calls.clear();
    r = kRect;
    DrawRotatedRoundRect(&dc, r, 40, 20, nullptr, 0);
    DrawRotatedBalloon(&dc, r, 40, 20, 0.25f, 0, nullptr, 0);
    DrawRotatedStar(&dc, r, nullptr, 0);
    // The point counts are those the outline builders need, so a drawer with a smaller buffer
    // would get 0 back and have nothing to draw.
    ASSERT_EQ(dc.calls.size(), 3u);
    EXPECT_EQ(dc.calls[0].pts.size(), 372u);
    EXPECT_EQ(dc.calls[1].pts.size(), 375u);
    EXPECT_EQ(dc.calls[2].pts.size(), 10u);
}

// ---- colours and fills -------------------------------------------------------------------------

TEST(Geometry, ColourHelpers)
{
    int r, g, b;
    // A COLORREF is laid out as 0x00BBGGRR, so red comes from the lowest byte, 0x99.
    SplitRgb(0x00336699, &r, &g, &b);
    EXPECT_EQ(r, 0x99);
    EXPECT_EQ(g, 0x66);
    EXPECT_EQ(b, 0x33);
    BYTE br, bg, bb;
    SplitRgbBytes(0x00010203, &br, &bg, &bb);
    EXPECT_EQ(br, 3);
    EXPECT_EQ(bg, 2);
    EXPECT_EQ(bb, 1);

    COLORREF table[17];
    // A copy is used because looking up a colour that is not in the table overwrites entry 16 with
    // it and returns 16, as the last two checks show. Passing the shared table would change it for
    // later users.
    std::copy(g_BasicColorTable, g_BasicColorTable + 17, table);
    EXPECT_EQ(table[16], 0x007F7Fu);
    EXPECT_EQ(PaletteIndexOfColor(table, 0x000000), 0);
    EXPECT_EQ(PaletteIndexOfColor(table, 0x0000FF), 9);
    EXPECT_EQ(PaletteIndexOfColor(table, 0xFFFFFF), 15);
    EXPECT_EQ(PaletteIndexOfColor(table, 0x123456), 16);
    EXPECT_EQ(table[16], 0x123456u);
}

// Kind 1 has index 0 whatever its parameter. Kind 3 maps 228 to 265 onto 1 to 38 by subtracting
// 227, so 243 gives 16. Anything else gives -1, which must be checked before it is used as an
// index. The loop below confirms that the table holds the inverse mapping.
TEST(Geometry, FillPatternIndexAndTable)
{
    struct Case { int kind, param, index; };
    const Case cases[] = {{1, 0, 0}, {1, 999, 0}, {3, 228, 1}, {3, 243, 16}, {3, 265, 38},
                          {3, 227, -1}, {3, 266, -1}, {0, 0, -1}, {2, 3, -1}, {100, 50, -1}};
    for (const Case& k : cases) EXPECT_EQ(FillPatternIndex(k.kind, k.param), k.index) << k.kind << "," << k.param;
    EXPECT_EQ(g_FillPatterns[0].nKind, 1);
    for (int i = 1; i < FILL_PATTERN_ENTRIES; ++i) {
        EXPECT_EQ(g_FillPatterns[i].nKind, 3);
        EXPECT_EQ(g_FillPatterns[i].nParam, 227 + i);
    }
}

TEST(Geometry, PatternBitmaps)
{
    // Identifiers just outside 228 to 265, zero and negative ones give null, so a caller must test
    // the pointer before reading the eight rows.
    EXPECT_EQ(FillPatternBits(227), nullptr);
    EXPECT_EQ(FillPatternBits(266), nullptr);
    EXPECT_EQ(FillPatternBits(0), nullptr);
    EXPECT_EQ(FillPatternBits(-228), nullptr);
    std::set<std::string> seen;
    for (int id = 228; id <= 265; ++id) {
        const BYTE* rows = FillPatternBits(id);
        // The length 8 is given explicitly because rows may be zero bytes, and a string built from
        // the pointer alone would end at the first one. The insertion reports false when the same
        // eight bytes were already seen.
        ASSERT_NE(rows, nullptr) << id;
        EXPECT_TRUE(seen.insert(std::string(reinterpret_cast<const char*>(rows), 8)).second) << id << " repeats a pattern";
    }
    // 228 is all background, 243 all foreground, 244 a one-pixel checkerboard.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(FillPatternBits(228)[i], 0x00);
        EXPECT_EQ(FillPatternBits(243)[i], 0xFF);
        EXPECT_EQ(FillPatternBits(244)[i], i % 2 ? 0x55 : 0xAA);
    }
}

TEST(Geometry, GradientRamp)
{
    const COLORREF A = RGB(0, 0, 0), B = RGB(200, 100, 40);   // mean (100, 50, 20)
    COLORREF c[10];
    // The ramp passes through the mean M of both colours, here at 50 percent. Five entries have
    // four steps, and each value is truncated: 50 / 4 = 12.5 gives 12, and 50 + 12.5 gives 62. M
    // appears twice, as the end of the first run and the start of the second.
    GradientRamp(c, 10, A, B, 50);
    // Entries 0..4 from A to M, 5..9 from M to B, each run in quarters.
    const COLORREF expected[10] = {RGB(0, 0, 0),      RGB(25, 12, 5),   RGB(50, 25, 10),  RGB(75, 37, 15),
                                   RGB(100, 50, 20),  RGB(100, 50, 20), RGB(125, 62, 25), RGB(150, 75, 30),
                                   RGB(175, 87, 35),  RGB(200, 100, 40)};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(c[i], expected[i]) << i;

    COLORREF one = 0;
    // With one entry there is no step to divide by, and the result is the mean and not either end
    // colour.
    GradientRamp(&one, 1, A, B, 0);
    EXPECT_EQ(one, RGB(100, 50, 20));

    // Falling channels truncate toward zero.
    COLORREF down[3];
    GradientRamp(down, 3, RGB(255, 255, 255), RGB(0, 0, 0), 13);   // split trunc(0.39 + 0.5) = 0
    // The split at 0 leaves the first run empty, so white never appears and the ramp starts at the
    // mean, 255 / 2 truncated to 127.
    EXPECT_EQ(down[0], RGB(127, 127, 127));
    EXPECT_EQ(down[1], RGB(64, 64, 64));   // 127 + (-127) / 2
    EXPECT_EQ(down[2], RGB(0, 0, 0));
}
