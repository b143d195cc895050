// Paths (figures, point types, fill rules, flattening, widening, text outlines),
// regions and matrices of the drawing layer.
#include "framework/core/GdiRecords.h"
#include "framework/gdiplus/FontFamily.h"
#include "framework/gdiplus/FontStyle.h"
#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/StringFormat.h"
#include "framework/gdiplus/Matrix.h"
#include "framework/gdiplus/Pen.h"
#include "framework/gdiplus/Region.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Gdiplus;

namespace {

// The point count sizes the buffer before GetPathTypes fills it, and a path without points skips
// that call and gives an empty vector. The bytes are widened to int so that the result compares
// directly with lists built from S, L, B and C.
std::vector<int> Types(const GraphicsPath& p)
{
    std::vector<BYTE> t(size_t(p.GetPointCount()));
    if (!t.empty())
        p.GetPathTypes(t.data(), INT(t.size()));
    return std::vector<int>(t.begin(), t.end());
}

// Works like Types but fetches coordinates, so index i here and index i there describe the same
// point of the path.
std::vector<PointF> Points(const GraphicsPath& p)
{
    std::vector<PointF> pts(size_t(p.GetPointCount()));
    if (!pts.empty())
        p.GetPathPoints(pts.data(), INT(pts.size()));
    return pts;
}

// Each vertex lies 144 degrees on from the last, so the sides skip a corner and cross each other.
// The outline therefore runs twice round the centre and once round each tip, which is what
// separates the two fill modes.
void Pentagram(GraphicsPath& p)
{
    PointF pts[5];
    for (int i = 0; i < 5; ++i) {
        // The first angle is -90 degrees, giving (50, 10). The second is -90 + 144 = 54 degrees,
        // giving about (73.5, 82.4).
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        pts[i] = PointF(REAL(50 + 40 * std::cos(a)), REAL(50 + 40 * std::sin(a)));
    }
    p.AddPolygon(pts, 5);
}

// S, L and B are values of the masked type part, while C is a flag set on top of it: L | C is a
// line point that also closes its figure. A test for a type must mask first, and a test for
// closing must look at the C bit alone.
constexpr int S = PathPointTypeStart, L = PathPointTypeLine, B = PathPointTypeBezier, C = PathPointTypeCloseSubpath;

} // namespace

TEST(GdiplusGraphicsPath, ShapesMakeTheirFiguresAndPointTypes)
{
    struct Case {
        const char* name;
        std::function<Status(GraphicsPath&)> add;
        // Expected type of each point, in path order; its length also fixes the number of points.
        std::vector<int> types;
    };
    // A run of n Béziers takes 3n + 1 points, since each starts where the previous one ended. The
    // ellipse has four curves and so 13 points, the quarter arc one curve and 4 points, and the
    // closed curve through three points three curves and 10 points. The pie starts at its centre,
    // so a line leads to the arc before the three Bézier points. The rectangle stores four corners
    // and leaves its last side to the close flag.
    const Case cases[] = {
        {"rectangle", [](GraphicsPath& p) { return p.AddRectangle(RectF(1, 2, 3, 4)); }, {S, L, L, L | C}},
        {"ellipse", [](GraphicsPath& p) { return p.AddEllipse(RectF(0, 0, 10, 20)); },
         {S, B, B, B, B, B, B, B, B, B, B, B, B | C}},
        {"quarter arc", [](GraphicsPath& p) { return p.AddArc(RectF(0, 0, 10, 10), 0, 90); }, {S, B, B, B}},
        {"pie", [](GraphicsPath& p) { return p.AddPie(RectF(0, 0, 10, 10), 0, 90); }, {S, L, B, B, B | C}},
        {"two lines join", [](GraphicsPath& p) {
             // The second line begins exactly where this one ends, so the shared point is stored
             // once: three points, not four.
             p.AddLine(0, 0, 5, 0);
             return p.AddLine(5, 0, 5, 5);
         }, {S, L, L}},
        {"lines with a gap", [](GraphicsPath& p) {
             // The next line starts at (6, 0), not (5, 0). Both points are kept and the later
             // start becomes a line point, so the gap is bridged within the same figure.
             p.AddLine(0, 0, 5, 0);
             return p.AddLine(6, 0, 6, 5);
         }, {S, L, L, L}},
        {"start figure", [](GraphicsPath& p) {
             p.AddLine(0, 0, 5, 0);
             // Without this call the equal end points would merge as in the "two lines join" case.
             // With it, (5, 0) is stored again as a new start.
             p.StartFigure();
             return p.AddLine(5, 0, 5, 5);
         }, {S, L, S, L}},
        {"close figure", [](GraphicsPath& p) {
             p.AddLine(0, 0, 5, 0);
             p.AddLine(5, 0, 5, 5);
             // Closing marks the last point already stored and adds none. The Bézier after it then
             // has to open a new figure with its own start point.
             p.CloseFigure();
             return p.AddBezier(0, 0, 1, 1, 2, 2, 3, 3);
         }, {S, L, L | C, S, B, B, B}},
        {"polygon then line", [](GraphicsPath& p) {
             const PointF tri[] = {PointF(0, 0), PointF(4, 0), PointF(0, 4)};
             // AddPolygon closes its figure itself, so the line that follows begins a new one
             // without StartFigure.
             p.AddPolygon(tri, 3);
             return p.AddLine(9, 9, 10, 10);
         }, {S, L, L | C, S, L}},
        {"closed curve", [](GraphicsPath& p) {
             const PointF tri[] = {PointF(0, 0), PointF(4, 0), PointF(0, 4)};
             return p.AddClosedCurve(tri, 3);
         }, {S, B, B, B, B, B, B, B, B, B | C}},
    };
    for (const Case& k : cases) {
        GraphicsPath p;
        // The lambdas return the status of their last call only; a failure in an earlier call
        // would show up in the types compared next.
        ASSERT_EQ(k.add(p), Ok) << k.name;
        EXPECT_EQ(Types(p), k.types) << k.name;
    }
}

TEST(GdiplusGraphicsPath, GeometryOfArcsEllipsesAndCurves)
{
    GraphicsPath e;
    // The box spans x 10 to 110 and y 20 to 70, so the centre is (60, 45). Of the 13 points,
    // indices 0, 3, 6, 9 and 12 lie on the ellipse and the others are control points.
    e.AddEllipse(RectF(10, 20, 100, 50));
    const auto pts = Points(e);
    ASSERT_EQ(pts.size(), 13u);
    EXPECT_FLOAT_EQ(pts[0].X, 110); // starts at angle 0 and runs towards +y
    EXPECT_FLOAT_EQ(pts[0].Y, 45);
    // Index 3 ends the first quarter turn, at the point of greatest y: 45 + 25 = 70.
    EXPECT_NEAR(pts[3].X, 60, 1e-4);
    EXPECT_NEAR(pts[3].Y, 70, 1e-4);
    RectF bounds;
    ASSERT_EQ(e.GetBounds(&bounds), Ok);
    EXPECT_NEAR(bounds.X, 10, 1e-3);
    EXPECT_NEAR(bounds.Width, 100, 1e-3);
    EXPECT_NEAR(bounds.Height, 50, 1e-3);

    // Arc angles are true angles: 45 degrees on a wide ellipse lands on the diagonal ray.
    GraphicsPath a;
    // The half axes are 100 and 50 about the origin. On the ray x = y the ellipse is met at about
    // (44.7, 44.7), whereas taking 45 degrees as the ellipse parameter would give about (70.7,
    // 35.4).
    a.AddArc(RectF(-100, -50, 200, 100), 45, 10);
    PointF first = Points(a)[0];
    EXPECT_NEAR(first.X, first.Y, 1e-3);
    // Lying on the diagonal is not enough: the point must also satisfy the ellipse equation, with
    // 100² and 50² as divisors.
    EXPECT_NEAR(first.X * first.X / 10000 + first.Y * first.Y / 2500, 1.0, 1e-5);

    // A cardinal spline passes through its points.
    const PointF through[] = {PointF(0, 0), PointF(10, 20), PointF(30, 5), PointF(40, 40)};
    GraphicsPath c;
    ASSERT_EQ(c.AddCurve(through, 4), Ok);
    const auto cp = Points(c);
    // Four points make three curves, hence 3 * 3 + 1 = 10 stored points, with the given point i at
    // index 3 * i.
    ASSERT_EQ(cp.size(), 10u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(cp[size_t(i * 3)].X, through[i].X);
        EXPECT_FLOAT_EQ(cp[size_t(i * 3)].Y, through[i].Y);
    }
    // Tension 0 gives straight segments (control points on the points).
    GraphicsPath straight;
    straight.AddCurve(through, 4, 0.0f);
    // Index 1 is the first control point and falls on (0, 0); index 2 is the second and falls on
    // (10, 20).
    EXPECT_FLOAT_EQ(Points(straight)[1].X, 0);
    EXPECT_FLOAT_EQ(Points(straight)[2].Y, 20);
}

TEST(GdiplusGraphicsPath, FillModesDecideTheInside)
{
    struct Case {
        FillMode mode;
        bool centre;
    };
    // The centre is wound twice: an even count is outside under the alternate rule, and a nonzero
    // count is inside under the winding rule.
    for (const Case& k : {Case{FillModeAlternate, false}, Case{FillModeWinding, true}}) {
        GraphicsPath p(k.mode);
        Pentagram(p);
        // IsVisible gives a BOOL, so comparing with FALSE turns it into a real bool before it is
        // matched with the expectation.
        EXPECT_EQ(p.IsVisible(50, 50) != FALSE, k.centre) << "mode " << k.mode;
        // The tip is at (50, 10), so this point sits just within it, where the outline winds once
        // and both rules agree.
        EXPECT_TRUE(p.IsVisible(50, 15)); // a point of the star
        EXPECT_FALSE(p.IsVisible(5, 5));
    }
    GraphicsPath p;
    // The refused value must not be stored, so the path still reports the alternate mode it was
    // constructed with.
    EXPECT_EQ(p.SetFillMode(FillMode(3)), InvalidParameter);
    EXPECT_EQ(p.GetFillMode(), FillModeAlternate);
}

TEST(GdiplusGraphicsPath, FlattenWidenAndOutline)
{
    GraphicsPath e;
    e.AddEllipse(RectF(-50, -50, 100, 100));
    // The null matrix means no transform, and 0.25 is how far the line segments may stray from the
    // curve.
    ASSERT_EQ(e.Flatten(nullptr, 0.25f), Ok);
    const auto types = Types(e);
    ASSERT_GT(types.size(), 8u);
    // Starts at 1 because point 0 is the figure's start; the mask drops the close flag that the
    // last point carries.
    for (size_t i = 1; i < types.size(); ++i)
        EXPECT_EQ(types[i] & PathPointTypePathTypeMask, L);
    EXPECT_TRUE(types.back() & C);
    // The radius is 50, and the allowed 0.3 is the flatness of 0.25 with a little room for
    // rounding.
    for (const PointF& p : Points(e))
        EXPECT_NEAR(std::hypot(p.X, p.Y), 50, 0.3);

    GraphicsPath line;
    line.AddLine(0, 0, 100, 0);
    // A pen 10 wide reaches 5 to each side of the line, so y = 4 is hit and y = 6 is missed. Its
    // ends are flat by default, so nothing before x = 0 is covered.
    Pen pen(Color(0xFF000000), 10);
    EXPECT_TRUE(line.IsOutlineVisible(50.0f, 4.0f, &pen));
    EXPECT_FALSE(line.IsOutlineVisible(50.0f, 6.0f, &pen));
    EXPECT_FALSE(line.IsOutlineVisible(-2.0f, 0.0f, &pen));
    // Square caps lengthen each end by half the pen width. The stroke now begins at x = -5, so the
    // probe at -2 that missed above is a hit.
    pen.SetLineCap(LineCapSquare, LineCapSquare, DashCapFlat);
    EXPECT_TRUE(line.IsOutlineVisible(-2.0f, 0.0f, &pen));
    RectF b;
    // With a pen given, the bounds are those of the stroke: x starts at -5 because of the square
    // cap, and the height equals the pen width although the line itself is flat.
    ASSERT_EQ(line.GetBounds(&b, nullptr, &pen), Ok);
    EXPECT_NEAR(b.X, -5, 1e-3);
    EXPECT_NEAR(b.Height, 10, 1e-3);

    // The widened outline of a ring-shaped stroke fills the same under both rules.
    for (FillMode mode : {FillModeAlternate, FillModeWinding}) {
        GraphicsPath ring(mode);
        ring.AddEllipse(RectF(0, 0, 100, 100));
        Pen wide(Color(0xFF000000), 10);
        // Widen replaces the ellipse by the outline of its stroke, which lies between radius 45
        // and 55 about (50, 50). The probes are at radius 48, 47, 0 and 57. For the centre to stay
        // outside under the winding rule, the turns of the inner and outer contours have to cancel
        // there.
        ASSERT_EQ(ring.Widen(&wide), Ok);
        EXPECT_TRUE(ring.IsVisible(50, 2)) << mode;
        EXPECT_TRUE(ring.IsVisible(97, 50)) << mode;
        EXPECT_FALSE(ring.IsVisible(50, 50)) << mode;
        EXPECT_FALSE(ring.IsVisible(50, -7)) << mode;
    }
    EXPECT_EQ(line.Widen(nullptr), InvalidParameter);
}

TEST(GdiplusGraphicsPath, TransformReverseAndAddPath)
{
    GraphicsPath p;
    p.AddLine(0, 0, 10, 0);
    p.AddBezier(10, 0, 12, 3, 14, 6, 20, 10);
    Matrix m;
    // Both calls use the default prepend order, so the later Scale acts on points first: (10, 0)
    // becomes (20, 0) and then (25, 5).
    m.Translate(5, 5);
    m.Scale(2, 2);
    ASSERT_EQ(p.Transform(&m), Ok);
    EXPECT_FLOAT_EQ(Points(p)[1].X, 25); // (10, 0) scaled then moved
    EXPECT_FLOAT_EQ(Points(p)[1].Y, 5);

    GraphicsPath r;
    r.AddLine(0, 0, 10, 0);
    r.AddBezier(10, 0, 12, 3, 14, 6, 20, 10);
    r.CloseFigure();
    r.AddLine(50, 50, 60, 60);
    // Both the order of the figures and the order of points within each are turned round. The lone
    // line comes first, then the closed figure from (20, 10) back to (0, 0). Its curve now
    // precedes its line, and the close flag sits on the new last point.
    ASSERT_EQ(r.Reverse(), Ok);
    EXPECT_EQ(Types(r), (std::vector<int>{S, L, S, B, B, B, L | C}));
    EXPECT_FLOAT_EQ(Points(r)[2].X, 20);
    // A second reversal must bring back the original sequence, close flag included.
    r.Reverse();
    EXPECT_EQ(Types(r), (std::vector<int>{S, L, B, B, B | C, S, L}));

    GraphicsPath a, b;
    a.AddLine(0, 0, 5, 5);
    b.AddLine(5, 5, 9, 0);
    b.AddLine(9, 0, 20, 0);
    // With TRUE the added path continues the open figure. Its start (5, 5) equals the end of a, so
    // it is dropped: 2 + 3 points give 4.
    ASSERT_EQ(a.AddPath(&b, TRUE), Ok);
    EXPECT_EQ(Types(a), (std::vector<int>{S, L, L, L}));
    // With FALSE the start of b is kept as a start: 4 + 3 = 7 points, with the new figure at index
    // 4.
    ASSERT_EQ(a.AddPath(&b, FALSE), Ok);
    EXPECT_EQ(Types(a).size(), 7u);
    EXPECT_EQ(Types(a)[4], S);
    // Source and target are the same object here, so the 7 points to copy have to be those present
    // before the path grows; the result is 14.
    ASSERT_EQ(a.AddPath(&a, FALSE), Ok); // adding itself
    EXPECT_EQ(a.GetPointCount(), 14);
}

TEST(GdiplusGraphicsPath, GlyphOutlinesBecomeClosedFigures)
{
    QPainterPath q;
    q.addRect(QRectF(0, 0, 10, 10));
    // The second subpath runs along a curve whose lowest point at x = 25 is y = 5, so the later
    // probe at (25, 2) lies inside it.
    q.moveTo(20, 0);
    q.quadTo(25, 10, 30, 0); // kept as a cubic by Qt
    q.closeSubpath();
    GraphicsPath p(FillModeWinding);
    ASSERT_EQ(p.AddString(q), Ok);
    const auto t = Types(p);
    int starts = 0, closes = 0, beziers = 0;
    for (int v : t) {
        // The type is masked before comparing because a point that closes a figure carries an
        // extra flag.
        starts += (v & PathPointTypePathTypeMask) == S;
        closes += (v & C) != 0;
        beziers += (v & PathPointTypePathTypeMask) == B;
    }
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(closes, 2);
    // This counts Bézier points, not curves: the single cubic contributes two controls and an end
    // point.
    EXPECT_EQ(beziers, 3);
    EXPECT_TRUE(p.IsVisible(5, 5));
    EXPECT_TRUE(p.IsVisible(25, 2));
    QPainterPath bad;
    bad.moveTo(0, 0);
    bad.lineTo(1, 1);
    // The NaN is put into an element that already exists, because lineTo itself ignores
    // coordinates that are not finite.
    bad.setElementPositionAt(1, std::numeric_limits<double>::quiet_NaN(), 0);
    // The bad path has a valid first element, so an unchanged count shows that nothing was added
    // before the NaN was found.
    const INT before = p.GetPointCount();
    EXPECT_EQ(p.AddString(bad), InvalidParameter);
    EXPECT_EQ(p.GetPointCount(), before);
    // An empty Qt path that has been touched holds a lone move; it adds no figure.
    QPainterPath empty;
    empty.setFillRule(Qt::WindingFill);
    empty.moveTo(3, 3);
    EXPECT_EQ(p.AddString(empty), Ok);
    EXPECT_EQ(p.GetPointCount(), before);
}

TEST(GdiplusGraphicsPath, BadArgumentsLeaveThePathAlone)
{
    GraphicsPath p;
    p.AddLine(0, 0, 1, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PointF two[] = {PointF(0, 0), PointF(1, 1)};
    // The calls are wrapped in lambdas so that each runs inside the loop and its status can be
    // read straight after. They cover NaN, too few points, null pointers and negative sizes. The
    // AddCurve case asks for two segments from offset 1, which needs points 1 to 3 of an array
    // that holds only 0 and 1.
    const std::function<Status()> calls[] = {
        [&] { return p.AddLine(nan, 0.0f, 1.0f, 1.0f); },
        [&] { return p.AddLines(two, 1); },
        [&] { return p.AddLines(static_cast<const PointF*>(nullptr), 2); },
        [&] { return p.AddBeziers(two, 2); },
        [&] { return p.AddRectangle(RectF(0, 0, -1, 1)); },
        [&] { return p.AddEllipse(0.0f, 0.0f, 1.0f, -1.0f); },
        [&] { return p.AddArc(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, nan); },
        [&] { return p.AddPie(0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 90.0f); },
        [&] { return p.AddPolygon(two, 1); },
        [&] { return p.AddCurve(two, 2, 1, 2, 0.5f); },
        [&] { return p.AddClosedCurve(two, 2); },
        [&] { return p.AddPath(nullptr, TRUE); },
        [&] { return p.Transform(nullptr); },
        [&] { return p.GetPathPoints(static_cast<PointF*>(nullptr), 2); },
        [&] { return p.GetBounds(static_cast<RectF*>(nullptr)); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        EXPECT_EQ(calls[i](), InvalidParameter) << "call " << i;
        // The status kept by the object has to agree with the one returned by the call just made.
        EXPECT_EQ(p.GetLastStatus(), InvalidParameter) << "call " << i;
    }
    // Only the two points of the first valid line may remain after all the refused calls.
    EXPECT_EQ(p.GetPointCount(), 2);
    // Point data has to open with a start point, and this array begins with a line.
    const BYTE badTypes[] = {PathPointTypeLine, PathPointTypeLine};
    EXPECT_EQ(GraphicsPath(two, badTypes, 2).GetLastStatus(), InvalidParameter);
    // Bézier points come in threes after a start; a single one cannot form a curve.
    const BYTE shortBezier[] = {PathPointTypeStart, PathPointTypeBezier};
    EXPECT_EQ(GraphicsPath(two, shortBezier, 2).GetLastStatus(), InvalidParameter);
    const BYTE good[] = {PathPointTypeStart, PathPointTypeLine | PathPointTypeCloseSubpath};
    GraphicsPath fromData(two, good, 2);
    EXPECT_EQ(fromData.GetLastStatus(), Ok);
    EXPECT_EQ(fromData.GetPointCount(), 2);
}

// ---- regions -----------------------------------------------------------------------------------

TEST(GdiplusRegion, CombineModes)
{
    struct Case {
        CombineMode mode;
        // Expected visibility at the four probe points.
        bool inA, inB, inBoth, outside;
    };
    // A = (0, 0, 10, 10), B = (5, 5, 10, 10); probes in A only, B only, both, neither.
    const Case cases[] = {
        {CombineModeReplace, false, true, true, false},   {CombineModeIntersect, false, false, true, false},
        {CombineModeUnion, true, true, true, false},      {CombineModeXor, true, true, false, false},
        {CombineModeExclude, true, false, false, false}, {CombineModeComplement, false, true, false, false},
    };
    for (const Case& k : cases) {
        Region r(RectF(0, 0, 10, 10));
        Region other(RectF(5, 5, 10, 10));
        // Each mode is driven through its own method, and the argument type varies between region,
        // path, RectF and integer Rect so that several overloads are exercised.
        switch (k.mode) {
        case CombineModeReplace: {
            GraphicsPath p;
            p.AddRectangle(RectF(5, 5, 10, 10));
            // Replace is built from two steps: emptying the region drops A, and the union with a
            // path then leaves B alone.
            r.MakeEmpty();
            r.Union(&p);
            break;
        }
        case CombineModeIntersect: r.Intersect(&other); break;
        case CombineModeUnion: r.Union(RectF(5, 5, 10, 10)); break;
        case CombineModeXor: r.Xor(&other); break;
        case CombineModeExclude: r.Exclude(Rect(5, 5, 10, 10)); break;
        // Complement keeps what the argument has and this region lacks, so only the B probe is
        // visible; Exclude is the opposite difference.
        case CombineModeComplement: r.Complement(&other); break;
        }
        // (2, 2) lies only in A, (12, 12) only in B, (7, 7) in the overlap from 5 to 10, and (30,
        // 2) in neither.
        EXPECT_EQ(r.IsVisible(2.0f, 2.0f) != FALSE, k.inA) << "mode " << k.mode;
        EXPECT_EQ(r.IsVisible(12.0f, 12.0f) != FALSE, k.inB) << "mode " << k.mode;
        EXPECT_EQ(r.IsVisible(7.0f, 7.0f) != FALSE, k.inBoth) << "mode " << k.mode;
        EXPECT_EQ(r.IsVisible(30.0f, 2.0f) != FALSE, k.outside) << "mode " << k.mode;
    }
}

TEST(GdiplusRegion, InfiniteEmptyBoundsAndEquality)
{
    // A default-constructed region covers the whole plane, in contrast to one that has been made
    // empty.
    Region all;
    EXPECT_TRUE(all.IsInfinite(nullptr));
    EXPECT_TRUE(all.IsVisible(1e6f, -1e6f));
    // Cutting a hole ends the infinite state, yet points far from the hole remain inside.
    all.Exclude(RectF(0, 0, 10, 10));
    EXPECT_FALSE(all.IsInfinite(nullptr));
    EXPECT_FALSE(all.IsVisible(5.0f, 5.0f));
    EXPECT_TRUE(all.IsVisible(50.0f, 5.0f));
    Region none(RectF(0, 0, 10, 10));
    // The squares span 0 to 10 and 20 to 25, so they share nothing and the region becomes empty.
    none.Intersect(RectF(20, 20, 5, 5));
    EXPECT_TRUE(none.IsEmpty(nullptr));
    RectF b;
    none.GetBounds(&b, nullptr);
    EXPECT_TRUE(b.IsEmptyArea());

    Region a(RectF(0, 0, 10, 10));
    // Two squares that touch at x = 10 must equal a single 20 by 10 rectangle: equality concerns
    // the area covered, not how the region was put together.
    a.Union(RectF(10, 0, 10, 10));
    Region c(RectF(0, 0, 20, 10));
    EXPECT_TRUE(a.Equals(&c, nullptr));
    a.Translate(1.0f, 0.0f);
    EXPECT_FALSE(a.Equals(&c, nullptr));
    a.GetBounds(&b, nullptr);
    EXPECT_FLOAT_EQ(b.X, 1);
    EXPECT_FLOAT_EQ(b.Width, 20);
    Matrix twice;
    twice.Scale(2, 2);
    // Doubling turns c into 40 by 20, so (35, 15), which was outside before, is now inside.
    ASSERT_EQ(c.Transform(&twice), Ok);
    EXPECT_TRUE(c.IsVisible(35.0f, 15.0f));
    std::unique_ptr<Region> copy(c.Clone());
    EXPECT_TRUE(copy->Equals(&c, nullptr));
    // Intersecting with the infinite region changes nothing; a union with it is everything.
    Region inf;
    // The steps on copy build on each other: it stays equal to c, then becomes everything, and the
    // Xor of everything with everything is empty. Their order cannot be changed without changing
    // the expectations.
    copy->Intersect(&inf);
    EXPECT_TRUE(copy->Equals(&c, nullptr));
    copy->Union(&inf);
    EXPECT_TRUE(copy->IsInfinite(nullptr));
    copy->Xor(&inf);
    EXPECT_TRUE(copy->IsEmpty(nullptr));
    // The cast picks the Region overload, since a bare nullptr would suit more than one pointer
    // type.
    EXPECT_EQ(c.Intersect(static_cast<const Region*>(nullptr)), InvalidParameter);
}

// ---- matrices ----------------------------------------------------------------------------------

TEST(GdiplusMatrix, OperationsAndOrder)
{
    struct Case {
        const char* name;
        std::function<void(Matrix&)> build;
        PointF in, out;
    };
    // Points are row vectors: with elements 1 to 6, (1, 1) gives x = 1 + 3 + 5 = 9 and y = 2 + 4 +
    // 6 = 12. A shear of (1, 0) adds y to x, so (1, 2) becomes (3, 2).
    const Case cases[] = {
        {"rotate quarter", [](Matrix& m) { m.Rotate(90); }, PointF(1, 0), PointF(0, 1)},
        {"rotate then move (prepend)", [](Matrix& m) {
             // The default order puts the later call first: (1, 0) is turned to (0, 1) and then
             // moved to (10, 1).
             m.Translate(10, 0);
             m.Rotate(90);
         }, PointF(1, 0), PointF(10, 1)},
        {"move then rotate (append)", [](Matrix& m) {
             m.Translate(10, 0);
             // Appending makes the rotation act last: (1, 0) is moved to (11, 0) and then turned
             // to (0, 11).
             m.Rotate(90, MatrixOrderAppend);
         }, PointF(1, 0), PointF(0, 11)},
        {"scale", [](Matrix& m) { m.Scale(2, 3); }, PointF(1, 1), PointF(2, 3)},
        {"shear", [](Matrix& m) { m.Shear(1, 0); }, PointF(1, 2), PointF(3, 2)},
        {"rotate about a point", [](Matrix& m) { m.RotateAt(180, PointF(5, 5)); }, PointF(0, 0), PointF(10, 10)},
        {"invert", [](Matrix& m) {
             m.Scale(2, 4);
             m.Translate(3, 1, MatrixOrderAppend);
             // Before inversion (1, 1) is scaled to (2, 4) and moved to (5, 5), so the inverse
             // must take (5, 5) back to (1, 1).
             m.Invert();
         }, PointF(5, 5), PointF(1, 1)},
        {"elements", [](Matrix& m) { m.SetElements(1, 2, 3, 4, 5, 6); }, PointF(1, 1), PointF(9, 12)},
    };
    for (const Case& k : cases) {
        Matrix m;
        k.build(m);
        PointF p = k.in;
        // The points are transformed in place, hence the copy of the input in p.
        ASSERT_EQ(m.TransformPoints(&p, 1), Ok) << k.name;
        EXPECT_NEAR(p.X, k.out.X, 1e-5) << k.name;
        EXPECT_NEAR(p.Y, k.out.Y, 1e-5) << k.name;
    }
    Matrix v;
    v.Translate(100, 100);
    v.Rotate(90);
    PointF d(1, 0);
    // Vectors ignore the translation: only the quarter turn applies, so the move by 100 must not
    // appear in the result.
    v.TransformVectors(&d, 1);
    EXPECT_NEAR(d.X, 0, 1e-6);
    EXPECT_NEAR(d.Y, 1, 1e-6);

    // The three points are the images of the rectangle's top left, top right and bottom left
    // corners. The fourth follows from them: (30, 10) + (10, 50) - (10, 10) = (30, 50).
    const PointF plg[] = {PointF(10, 10), PointF(30, 10), PointF(10, 50)};
    Matrix fromRect(RectF(0, 0, 4, 8), plg);
    PointF corner(4, 8);
    fromRect.TransformPoints(&corner, 1);
    EXPECT_FLOAT_EQ(corner.X, 30);
    EXPECT_FLOAT_EQ(corner.Y, 50);

    // The determinant is 1 * 2 - 1 * 2 = 0, so the matrix squashes the plane onto a line and has
    // no inverse.
    Matrix flat(1, 1, 2, 2, 0, 0);
    EXPECT_FALSE(flat.IsInvertible());
    EXPECT_EQ(flat.Invert(), InvalidParameter);
    REAL e[6];
    // The elements are read back to show that the failed inversion left them as they were.
    flat.GetElements(e);
    EXPECT_EQ(e[2], 2);
    EXPECT_EQ(flat.Rotate(std::numeric_limits<float>::quiet_NaN()), InvalidParameter);
    EXPECT_EQ(flat.Multiply(nullptr), InvalidParameter);
    EXPECT_EQ(flat.GetLastStatus(), InvalidParameter);
    // Reading the status also resets it, so the same call gives Ok the second time. Reading it
    // once more before the preceding check would break that check.
    EXPECT_EQ(flat.GetLastStatus(), Ok);
    Matrix id;
    EXPECT_TRUE(id.IsIdentity());
    std::unique_ptr<Matrix> copy(fromRect.Clone());
    EXPECT_TRUE(copy->Equals(&fromRect));
}

namespace {

// Liberation Sans ("Arial"): 2048 units to the em, cell 1854 + 434, line gap 67; "H"
// advances 1479 units and stands on the baseline, 1409 units tall.
constexpr double kEm = 100;
// Turns font units into path units at this em size: 100 / 2048 is about 0.0488. The ascent is then
// about 90.5, the line spacing 115.0, the advance of "H" 72.2 and its height 68.8.
constexpr double kUnit = kEm / 2048;
constexpr double kAscent = 1854 * kUnit;
// 2355 is the cell of 1854 + 434 plus the line gap of 67.
constexpr double kLineSpacing = 2355 * kUnit;
constexpr double kAdvanceH = 1479 * kUnit;
constexpr double kCapHeight = 1409 * kUnit;

// Lays out the text on a fresh path at kEm and returns the bounds of the outlines, not of the
// layout box: side bearings and trailing spaces do not show in it. EXPECT is used because ASSERT
// cannot be used in a function that returns a value.
RectF TextBounds(const std::u16string& text, const FontFamily& family, const RectF& box,
                 const StringFormat* format = nullptr, INT style = FontStyleRegular)
{
    GraphicsPath p;
    EXPECT_EQ(p.AddString(text.c_str(), INT(text.size()), &family, style, REAL(kEm), box, format), Ok);
    RectF b;
    p.GetBounds(&b);
    return b;
}

// Counts start points, since each figure has exactly one, whether it is closed or not.
int Figures(const GraphicsPath& p)
{
    int n = 0;
    for (int t : Types(p))
        n += (t & PathPointTypePathTypeMask) == PathPointTypeStart;
    return n;
}

} // namespace

TEST(GdiplusFontFamily, NamesMetricsAndAvailability)
{
    const FontFamily arial(u"Arial");
    EXPECT_TRUE(arial.IsAvailable());
    EXPECT_EQ(arial.GetLastStatus(), Ok);
    // The metrics are in the font's design units, which is why they are whole numbers and
    // independent of any text size.
    EXPECT_EQ(arial.GetEmHeight(FontStyleRegular), 2048);
    EXPECT_EQ(arial.GetCellAscent(FontStyleRegular), 1854);
    EXPECT_EQ(arial.GetCellDescent(FontStyleRegular), 434);
    EXPECT_EQ(arial.GetLineSpacing(FontStyleRegular), 2355);
    WCHAR name[LF_FACESIZE] = {};
    EXPECT_EQ(arial.GetFamilyName(name), Ok);
    EXPECT_EQ(std::u16string(name), u"Arial");

    const FontFamily ming(u"新細明體");
    EXPECT_TRUE(ming.IsAvailable());
    EXPECT_TRUE(ming.IsStyleAvailable(FontStyleBold)) << "bold is simulated";
    EXPECT_GT(ming.GetEmHeight(FontStyleBold), 0);
    // The line gap may be zero, so the spacing is only required not to fall below ascent plus
    // descent.
    EXPECT_GE(ming.GetLineSpacing(FontStyleRegular),
              ming.GetCellAscent(FontStyleRegular) + ming.GetCellDescent(FontStyleRegular));

    const FontFamily missing(u"No Such Face Anywhere");
    EXPECT_FALSE(missing.IsAvailable());
    // The constructor cannot return a status, so a failed lookup is kept in the object, and the
    // metrics of such a family read as 0.
    EXPECT_EQ(missing.GetLastStatus(), FontFamilyNotFound);
    EXPECT_EQ(missing.GetEmHeight(FontStyleRegular), 0);
    // LF_FACESIZE is 32 units including the terminator, so this name could not fit into a face
    // name field.
    const FontFamily tooLong(u"A face name far longer than thirty-one units");
    EXPECT_FALSE(tooLong.IsAvailable());
}

TEST(GdiplusGraphicsPath, StringsArePlacedFromTheTopLeftByTheAdvanceTable)
{
    const FontFamily arial(u"Arial");
    // The box has no size and serves as an origin. The bottom of "H" is the baseline, at about 20
    // + 90.5 = 110.5.
    const RectF one = TextBounds(u"H", arial, RectF(10, 20, 0, 0));
    EXPECT_NEAR(one.GetBottom(), 20 + kAscent, 0.02) << "the first baseline is one cell ascent down";
    EXPECT_NEAR(one.Height, kCapHeight, 0.02);
    const RectF two = TextBounds(u"HH", arial, RectF(10, 20, 0, 0));
    // A second "H" moves the right edge by one full advance, about 72.2, while the left edge stays
    // where the first glyph put it.
    EXPECT_NEAR(two.GetRight() - one.GetRight(), kAdvanceH, 0.02);
    EXPECT_NEAR(two.X, one.X, 1e-4);

    // Every closed contour is a closed figure; a null-terminated string is read to its end.
    GraphicsPath explicitLength, terminated;
    // The same text is given once by length and once with -1, which reads up to the terminator;
    // equal point counts show that both read two characters.
    EXPECT_EQ(explicitLength.AddString(u"中H", 2, &arial, FontStyleRegular, 40, PointF(0, 0), nullptr), Ok);
    EXPECT_EQ(terminated.AddString(u"中H", -1, &arial, FontStyleRegular, 40, PointF(0, 0), nullptr), Ok);
    EXPECT_EQ(Points(explicitLength).size(), Points(terminated).size());
    const auto t = Types(terminated);
    int closes = 0;
    for (int v : t)
        closes += (v & PathPointTypeCloseSubpath) != 0;
    EXPECT_GT(closes, 2);
    EXPECT_EQ(closes, Figures(terminated));
}

TEST(GdiplusGraphicsPath, StringLinesBreakAtLineEndsAndWrapInTheBox)
{
    const FontFamily arial(u"Arial");
    struct Case {
        const char* what;
        std::u16string text;
        RectF box;
        INT flags;
        int lines;
    };
    // About 145.4 units, against roughly 216.7 for three letters.
    const double fitsTwo = 2 * kAdvanceH + 1; // "HH" fits, "HHH" does not
    // A width or height of 0 means no limit in that direction. "HHHHH" splits into HH, HH and H,
    // and five ideographs of 100 units in a box of 201 split into 2, 2 and 1. In the last case the
    // box is about 116 high: the second line starts at 115 and is kept although it sticks out,
    // while the third would start at 230 and is dropped.
    const Case cases[] = {
        {"LF", u"H\nH", RectF(0, 0, 0, 0), 0, 2},
        {"CR", u"H\rH", RectF(0, 0, 0, 0), 0, 2},
        {"CR LF is one break", u"H\r\nH", RectF(0, 0, 0, 0), 0, 2},
        {"blank line kept", u"H\n\nH", RectF(0, 0, 0, 0), 0, 3},
        {"wraps at the space", u"HH HH", RectF(0, 0, REAL(fitsTwo), 0), 0, 2},
        {"trailing spaces hang", u"HH    HH", RectF(0, 0, REAL(fitsTwo), 0), 0, 2},
        {"a long word is cut", u"HHHHH", RectF(0, 0, REAL(fitsTwo), 0), 0, 3},
        {"ideographs wrap anywhere", u"中中中中中", RectF(0, 0, REAL(2 * kEm + 1), 0), 0, 3},
        {"no wrap", u"HH HH", RectF(0, 0, REAL(fitsTwo), 0), StringFormatFlagsNoWrap, 1},
        {"lines below the box are left out", u"H\nH\nH", RectF(0, 0, 0, REAL(kLineSpacing + 1)), 0, 2},
    };
    for (const Case& c : cases) {
        StringFormat format(c.flags);
        const RectF b = TextBounds(c.text, arial, c.box, &format);
        // The first and last lines hold the same glyphs, so the lines are counted by
        // the height.
        const RectF single = TextBounds(c.text.substr(0, 1), arial, RectF(0, 0, 0, 0));
        EXPECT_NEAR(b.Y, single.Y, 0.02) << c.what;
        // With three lines of "H" the height is about 68.8 + 2 * 115.0 = 298.8. This works for a
        // blank middle line too, as it still takes up a line spacing.
        EXPECT_NEAR(b.Height, single.Height + (c.lines - 1) * kLineSpacing, 0.05) << c.what;
        // The 1e9 switches the width check off where nothing limits the line: no box width, or
        // wrapping turned off.
        EXPECT_LE(b.Width, c.flags || c.box.Width == 0 ? 1e9 : c.box.Width) << c.what;
    }
}

TEST(GdiplusGraphicsPath, StringAlignmentInABoxAndAboutAPoint)
{
    const FontFamily arial(u"Arial");
    const RectF box(10, 20, 400, 300);
    // The reference layout: the cases below are measured as shifts from it, so the side bearing of
    // "H" cancels out.
    const RectF near = TextBounds(u"HH ", arial, box);
    struct Case {
        StringAlignment align, lineAlign;
        RectF box;
        double dx, dy; // from near alignment in the box
    };
    // About 144.4, so centring in 400 shifts the text by 127.8 and far alignment by 255.6. With a
    // box of no size the origin itself is the anchor, and the same rules give negative shifts such
    // as -72.2.
    const double w = 2 * kAdvanceH; // the trailing space does not count
    const Case cases[] = {
        {StringAlignmentCenter, StringAlignmentNear, box, (400 - w) / 2, 0},
        {StringAlignmentFar, StringAlignmentNear, box, 400 - w, 0},
        {StringAlignmentNear, StringAlignmentCenter, box, 0, (300 - kLineSpacing) / 2},
        {StringAlignmentNear, StringAlignmentFar, box, 0, 300 - kLineSpacing},
        {StringAlignmentCenter, StringAlignmentCenter, RectF(10, 20, 0, 0), -w / 2, -kLineSpacing / 2},
        {StringAlignmentFar, StringAlignmentFar, RectF(10, 20, 0, 0), -w, -kLineSpacing},
    };
    for (const Case& c : cases) {
        StringFormat format;
        ASSERT_EQ(format.SetAlignment(c.align), Ok);
        ASSERT_EQ(format.SetLineAlignment(c.lineAlign), Ok);
        const RectF b = TextBounds(u"HH ", arial, c.box, &format);
        EXPECT_NEAR(b.X - near.X, c.dx, 0.02) << c.align << " " << c.lineAlign;
        EXPECT_NEAR(b.Y - near.Y, c.dy, 0.02) << c.align << " " << c.lineAlign;
    }
    // Each line is aligned on its own.
    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    GraphicsPath lines;
    lines.AddString(u"H\nHHH", -1, &arial, FontStyleRegular, REAL(kEm), RectF(0, 0, 1000, 0), &centred);
    RectF b;
    lines.GetBounds(&b);
    // The gap between the origin and the ink of the first "H", needed because the bounds start at
    // the ink and not at the line's start.
    const double lsb = TextBounds(u"HHH", arial, RectF(0, 0, 0, 0)).X;
    // The longer line decides the bounds. It is three advances wide and centred on 500, so it
    // starts half of that, 1.5 advances, to the left.
    EXPECT_NEAR(b.X, 500 - 1.5 * kAdvanceH + lsb, 0.02);
    // The bearing is taken off at both ends, which treats "H" as having equal space on its left
    // and right.
    EXPECT_NEAR(b.Width, 3 * kAdvanceH - 2 * lsb, 0.05);
}

TEST(GdiplusGraphicsPath, StringStylesBoldItalicAndBars)
{
    const FontFamily ming(u"新細明體");
    const RectF regular = TextBounds(u"中", ming, RectF(0, 0, 0, 0));
    // Ming has no bold face: the outline is emboldened by em / 30 (each edge half of it).
    const RectF bold = TextBounds(u"中", ming, RectF(0, 0, 0, 0), nullptr, FontStyleBold);
    // The offset is about 1.67 and the tolerance about 0.33, a tenth of the total growth of 3.33.
    const double offset = kEm / 60, tolerance = 0.1 * 2 * offset;
    // The left edge is expected to stay in place, so the whole gain in width appears on the right.
    EXPECT_NEAR(bold.X, regular.X, tolerance);
    EXPECT_NEAR(bold.Width, regular.Width + 2 * offset, tolerance);
    EXPECT_NEAR(bold.Height, regular.Height + 2 * offset, tolerance);
    // Italic slants: the top moves right, the baseline stays.
    const RectF italic = TextBounds(u"中", ming, RectF(0, 0, 0, 0), nullptr, FontStyleItalic);
    EXPECT_GT(italic.Width, regular.Width + 5);
    EXPECT_NEAR(italic.GetBottom(), regular.GetBottom(), 0.01);

    // Underline and strikeout add one rectangle each per line, as long as the line.
    const FontFamily arial(u"Arial");
    for (INT style : {INT(FontStyleUnderline), INT(FontStyleStrikeout)}) {
        GraphicsPath plain, barred;
        // Two lines give two bars, hence two more figures than the plain text, however many
        // letters each line has.
        plain.AddString(u"HH\nH", -1, &arial, FontStyleRegular, REAL(kEm), PointF(0, 0), nullptr);
        barred.AddString(u"HH\nH", -1, &arial, style, REAL(kEm), PointF(0, 0), nullptr);
        EXPECT_EQ(Figures(barred), Figures(plain) + 2) << style;
        RectF b;
        barred.GetBounds(&b);
        EXPECT_NEAR(b.X, 0, 0.01) << "the bar starts at the line's start";
        // The bar of the longer line sets the width: two full advances from x = 0, wider than the
        // ink of the letters, which would start after the side bearing.
        EXPECT_NEAR(b.Width, 2 * kAdvanceH, 0.02) << style;
    }
}

TEST(GdiplusGraphicsPath, BadStringArgumentsLeaveThePathAlone)
{
    const FontFamily arial(u"Arial");
    const FontFamily missing(u"No Such Face Anywhere");
    GraphicsPath p;
    p.AddRectangle(RectF(0, 0, 5, 5));
    // The rectangle leaves four points in place, so a call that cleared the path would be noticed
    // as well as one that added to it.
    const INT before = p.GetPointCount();
    const REAL nan = std::numeric_limits<REAL>::quiet_NaN();
    EXPECT_EQ(p.AddString(nullptr, 1, &arial, 0, 10, PointF(0, 0), nullptr), InvalidParameter);
    // Only -1 stands for a terminated string; other negative lengths are refused.
    EXPECT_EQ(p.AddString(u"a", -2, &arial, 0, 10, PointF(0, 0), nullptr), InvalidParameter);
    EXPECT_EQ(p.AddString(u"a", 1, nullptr, 0, 10, PointF(0, 0), nullptr), InvalidParameter);
    EXPECT_EQ(p.AddString(u"a", 1, &missing, 0, 10, PointF(0, 0), nullptr), InvalidParameter);
    EXPECT_EQ(p.AddString(u"a", 1, &arial, 0, 0, PointF(0, 0), nullptr), InvalidParameter);
    EXPECT_EQ(p.AddString(u"a", 1, &arial, 0, nan, PointF(0, 0), nullptr), InvalidParameter);
    EXPECT_EQ(p.AddString(u"a", 1, &arial, 0, 10, PointF(nan, 0), nullptr), InvalidParameter);
    EXPECT_EQ(p.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(p.GetPointCount(), before);
    // Nothing to draw is no error.
    EXPECT_EQ(p.AddString(u"", -1, &arial, 0, 10, PointF(0, 0), nullptr), Ok);
    // Spaces and line ends lay out without leaving any outline, so the call succeeds and adds no
    // point.
    EXPECT_EQ(p.AddString(u"  \r\n", -1, &arial, 0, 10, RectF(0, 0, 1, 1), nullptr), Ok);
    EXPECT_EQ(p.GetPointCount(), before);
    StringFormat format;
    // A refused alignment is not stored, so the format keeps its default.
    EXPECT_EQ(format.SetAlignment(StringAlignment(7)), InvalidParameter);
    EXPECT_EQ(format.GetAlignment(), StringAlignmentNear);
}

namespace {

// Projects p onto the line through a and b, limits the position to the segment and measures from
// there. For p = (5, 3), a = (0, 0) and b = (4, 0), t is 20 / 16 = 1.25, cut to 1, and the
// distance is taken from b: about 3.16.
double DistanceToSegment(const PointF& p, const PointF& a, const PointF& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double l2 = dx * dx + dy * dy;
    // A segment of no length would divide by zero; t = 0 then makes the result the distance to a.
    double t = l2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

} // namespace

// A pen with round joins and caps covers exactly the points within half its width of the line:
// checked on a grid round lines that bend gently, sharply, turn back on themselves, run along
// sides shorter than the pen is wide, and on closed figures whose holes the pen half fills or
// closes up.
TEST(GdiplusGraphicsPath, RoundPenCoversThePointsWithinHalfItsWidth)
{
    struct Case {
        const char* name;
        std::vector<PointF> points;
        bool closed;
        REAL width;
    };
    // 41 points at steps of 0.08 radians span 3.2 radians, slightly more than half a circle of
    // radius 30. Used open it is the gentle arc; in the last case the closing side joins its ends
    // with a chord.
    std::vector<PointF> arc;
    for (int i = 0; i <= 40; ++i)
        arc.emplace_back(REAL(40 + 30 * std::cos(i * 0.08)), REAL(40 + 30 * std::sin(i * 0.08)));
    // The small square has sides of 6 and a pen reaching 4 inwards from each, so no point inside
    // is further than 3 from a side and the hole vanishes.
    const std::vector<Case> cases = {
        {"gentle arc", arc, false, 6},
        {"zigzag", {{0, 0}, {20, 30}, {40, 0}, {45, 30}, {47, 0}, {80, 10}}, false, 5},
        {"turns back", {{0, 10}, {40, 10}, {10, 10}}, false, 4},
        {"short sides", {{10, 10}, {11, 12}, {13, 11}, {12, 14}, {30, 20}, {31, 19}}, false, 8},
        {"triangle", {{0, 0}, {60, 0}, {30, 50}}, true, 6},
        {"small square, hole closed", {{0, 0}, {6, 0}, {6, 6}, {0, 6}}, true, 8},
        {"star", {{30, 0}, {37, 22}, {60, 22}, {41, 36}, {48, 58}, {30, 44}, {12, 58}, {19, 36}, {0, 22}, {23, 22}},
         true, 5},
        {"circle", std::vector<PointF>(arc.begin(), arc.end()), true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicsPath path;
        path.AddLines(c.points.data(), INT(c.points.size()));
        // Closing has to come after AddLines, as it marks the last point. It replaces the two caps
        // by a join and adds the side back to the first point.
        if (c.closed)
            path.CloseFigure();
        Pen pen(Color(0xFF000000), c.width);
        // Joins and caps both have to be round for the distance rule to hold: a mitred corner
        // would reach further than half the width, and a flat cap would stop short of it.
        pen.SetLineJoin(LineJoinRound);
        pen.SetLineCap(LineCapRound, LineCapRound, DashCapRound);
        const double half = c.width / 2;
        int checked = 0;
        // Steps of 0.7 over this area give about 17,700 probes, with a margin of 8 beyond the
        // origin for the parts of the stroke that lie at negative coordinates.
        for (double y = -8; y <= 80; y += 0.7)
            for (double x = -8; x <= 90; x += 0.7) {
                const PointF p{REAL(x), REAL(y)};
                double d = std::numeric_limits<double>::max();
                const size_t n = c.points.size();
                // An open line of n points has n - 1 segments. A closed one has n, and the
                // remainder leads the last segment back to point 0: for the triangle i runs to 2
                // and joins point 2 to point 0.
                for (size_t i = 0; i + 1 < n + (c.closed ? 1 : 0); ++i)
                    d = std::min(d, DistanceToSegment(p, c.points[i], c.points[(i + 1) % n]));
                // The round parts are polygons within a tenth of a unit of the circle.
                if (std::fabs(d - half) < 0.15)
                    continue;
                ++checked;
                // ASSERT ends the test at the first wrong point, so a broken outline does not
                // report thousands of failures.
                ASSERT_EQ(path.IsOutlineVisible(p.X, p.Y, &pen) != FALSE, d < half)
                    << "at (" << x << ", " << y << "), " << d << " from the line";
            }
        // Guards against an empty check: if too many probes were skipped as too near the edge, the
        // loop could pass without having tested much.
        EXPECT_GT(checked, 5000);
    }
}
