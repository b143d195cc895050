/*
 * Builds the outlines of the drawing shapes as integer points, turns them about a centre and draws
 * them. A typical drawer puts its rectangle in order, lets the matching outline function fill a
 * local point array, rotates that array and passes it to the device context. Rotation and ellipses
 * share one sine table in whole degrees, scaled by 10000, so they give the same integers on every
 * run. The outline functions return 0 without writing points when the array is missing or too
 * small, and 1 otherwise. The last part deals with palette positions, fill patterns and gradient
 * colours.
 */
#include "document/Geometry.h"

#include "controls/FillPatterns.h"
#include "framework/dc/CDC.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Sine of 0 to 90 whole degrees times 10000; entry 30 is 5000. SinCosFixed derives the other
// quadrants and the cosines from it.
const int g_nSineTable[91] = {
    0,    175,  349,  523,  698,  872,  1045, 1219, 1391, 1564,
    1736, 1908, 2079, 2250, 2419, 2588, 2756, 2924, 3090, 3256,
    3420, 3584, 3746, 3907, 4067, 4226, 4384, 4540, 4695, 4848,
    5000, 5150, 5300, 5446, 5592, 5736, 5878, 6018, 6157, 6293,
    6428, 6561, 6691, 6820, 6947, 7071, 7193, 7314, 7431, 7547,
    7660, 7771, 7880, 7986, 8090, 8192, 8290, 8387, 8480, 8572,
    8660, 8746, 8829, 8910, 8988, 9063, 9135, 9205, 9272, 9336,
    9397, 9455, 9511, 9563, 9613, 9659, 9703, 9743, 9781, 9816,
    9848, 9877, 9903, 9925, 9945, 9962, 9976, 9986, 9994, 9998,
    10000,
};

// Colours are 0x00BBGGRR, so 0x0000FF is red. Sixteen fixed colours are followed by one slot that
// PaletteIndexOfColor overwrites when it is given this table, which is why the table is not const.
COLORREF g_BasicColorTable[17] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0x808080,
    0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0x007F7F,
};

namespace {

// Integer product with a float fraction, truncated toward zero. A parameter read from a damaged
// file (not finite, or far outside 0..1) gives a value kept within the int range.
int TruncMul(int n, float x)
{
    const float v = static_cast<float>(n) * x;
    // Only NaN differs from itself.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31; casting anything larger to int would be
    // undefined.
    if (v >= 2147483520.0f) return 2147483520;
    if (v <= -2147483520.0f) return -2147483520;
    return static_cast<int>(v);
}

void Normalize(RECT& r)
{
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
}

// Reflects the points top to bottom inside r: with top 10 and bottom 50, a y of 20 becomes 40. The
// order of the points stays, so the winding direction reverses.
void MirrorY(POINT* pts, int n, const RECT& r)
{
    for (int i = 0; i < n; ++i) pts[i].y = r.top + r.bottom - pts[i].y;
}

void Append(POINT* pts, int* pCount, int x, int y)
{
    pts[*pCount] = POINT{x, y};
    ++*pCount;
}

void AppendQuarter(POINT* pts, int* pCount, int l, int t, int r, int b, int nQuarter)
{
    RECT q{l, t, r, b};
    EllipseArcPoints(q, nQuarter, pts, pCount);
}

// Turns the built outline when asked and hands it to GDI.
void RotateIfAsked(POINT* pts, int n, const POINT* pCenter, int nAngle)
{
    // An angle without a centre leaves the outline unturned.
    if (nAngle != 0 && pCenter) RotatePoints(pts, n, CPoint(*pCenter), nAngle);
}

// Shared path of the polygon drawers. Room is the array size and nCount the number of points
// drawn, so nCount must not exceed Room. The callers' build functions capture the same rect by
// reference and therefore see it after Normalize; the caller's rectangle stays normalized
// afterwards. A build that returns 0 draws nothing.
template <int Room, typename Build>
void DrawPolygonOutline(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle, int nCount, Build build)
{
    Normalize(rect);
    POINT pts[Room] = {};
    if (!build(pts, Room)) return;
    RotateIfAsked(pts, nCount, pCenter, nAngle);
    pDC->Polygon(pts, nCount);
}

}  // namespace

// ---- fixed point and rotation --------------------------------------------------------------------

namespace {

// Divides by 10000 and rounds halves away from zero: 5000 gives 1, -5000 gives -1 and 4999 gives
// 0. Plain integer division would pull every result toward zero.
long long RoundFixedWide(long long v) { return v > 0 ? (v + 5000) / 10000 : (v - 5000) / 10000; }

}  // namespace

int RoundFixed(long long v)
{
    return static_cast<int>(RoundFixedWide(v));
}

// Gives sine and cosine times 10000 for any whole angle. The angle is first brought into 0..359,
// since % keeps the sign of a negative one: -30 becomes 330, giving a sine of -5000 and a cosine
// of 8660. Either output pointer may be null.
void SinCosFixed(int nAngle, int* pSin, int* pCos)
{
    int a = nAngle % 360;
    if (a < 0) a += 360;
    int s, c;
    if (a < 90) {
        s = g_nSineTable[a];
        c = g_nSineTable[90 - a];
    } else if (a < 180) {
        s = g_nSineTable[180 - a];
        c = -g_nSineTable[a - 90];
    } else if (a < 270) {
        s = -g_nSineTable[a - 180];
        c = -g_nSineTable[270 - a];
    } else {
        s = -g_nSineTable[360 - a];
        c = g_nSineTable[a - 270];
    }
    if (pSin) *pSin = s;
    if (pCos) *pCos = c;
}

namespace {

// Turns the points about center in wide arithmetic; Coord is the stored coordinate type.
template <class Coord, class Point>
void RotateEach(Point* pts, int nCount, CPoint center, int nAngle)
{
    // Whole turns return early and leave the points exactly as they were.
    if (nAngle % 360 == 0 || nCount < 1 || !pts) return;
    int s, c;
    SinCosFixed(nAngle, &s, &c);
    for (int i = 0; i < nCount; ++i) {
        // Both differences are taken before x is overwritten, because the new y needs the old x as
        // well.
        const long long dx = static_cast<long long>(pts[i].x) - center.x;
        const long long dy = static_cast<long long>(pts[i].y) - center.y;
        // Positive angles turn counter-clockwise on a screen whose y runs downward: at 90 degrees
        // a point 10 to the right of the centre moves to 10 above it.
        pts[i].x = static_cast<Coord>(center.x + RoundFixedWide(dx * c + dy * s));
        pts[i].y = static_cast<Coord>(center.y + RoundFixedWide(dy * c - dx * s));
    }
}

}  // namespace

void RotatePoints(POINT* pts, int nCount, CPoint center, int nAngle)
{
    RotateEach<LONG>(pts, nCount, center, nAngle);
}

// Same turn for 16-bit points; the arithmetic is wide and only the stored result is narrowed to
// SHORT.
void RotatePointsShort(POINTS* pts, int nCount, CPoint center, int nAngle)
{
    RotateEach<SHORT>(pts, nCount, center, nAngle);
}

// Direction from (cx, cy) to (px, py) in whole degrees, counter-clockwise from the right, matching
// RotatePoints. acos yields 0 to 90 from the horizontal share and the quadrant places it: straight
// up gives 90, straight down 270. A point just below the right-hand axis, such as 1000 across and
// 1 down, gives 360 rather than 0.
int AngleFromPoints(int cx, int cy, int px, int py)
{
    const double dx = static_cast<double>(px) - cx;
    const double dy = static_cast<double>(py) - cy;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0) return 0;   // the centre itself has no direction
    // Rounding could lift the ratio slightly above 1, where acos has no result.
    const double ratio = std::min(1.0, std::fabs(dx) / len);
    const int g = static_cast<int>(std::floor(std::acos(ratio) / 0.0174532 + 0.5));
    if (px > cx) return py <= cy ? g : 360 - g;
    return py <= cy ? 180 - g : 180 + g;
}

// Reflects x when bHorizontal is set, else y: about a centre of 100, 130 becomes 70. The
// coordinates pass through SHORT, so this is meant for points within the 16-bit range.
void MirrorPoints(POINT* pts, int nCount, CPoint center, BOOL bHorizontal)
{
    for (int i = 0; i < nCount; ++i) {
        if (bHorizontal)
            pts[i].x = static_cast<SHORT>(2 * static_cast<SHORT>(center.x) - static_cast<SHORT>(pts[i].x));
        else
            pts[i].y = static_cast<SHORT>(2 * static_cast<SHORT>(center.y) - static_cast<SHORT>(pts[i].y));
    }
}

void MirrorPointsShort(POINTS* pts, int nCount, CPoint center, BOOL bHorizontal)
{
    for (int i = 0; i < nCount; ++i) {
        if (bHorizontal)
            pts[i].x = static_cast<SHORT>(2 * static_cast<SHORT>(center.x) - pts[i].x);
        else
            pts[i].y = static_cast<SHORT>(2 * static_cast<SHORT>(center.y) - pts[i].y);
    }
}

// The sum is formed in 64 bits so that far-out edges cannot overflow. Halves truncate toward zero:
// edges -3 and 0 give -1.
CPoint RectCenter(const RECT& rect)
{
    return CPoint(static_cast<int>((static_cast<long long>(rect.left) + rect.right) / 2),
                  static_cast<int>((static_cast<long long>(rect.top) + rect.bottom) / 2));
}

// The corner order matters to ScaleBox: top left, bottom left, bottom right, top right, so points
// 0 and 2 are opposite corners, and so are 1 and 3.
int RectToPoints(const RECT& rect, POINT* pts, int nRoom)
{
    if (nRoom < 4 || !pts) return 0;
    pts[0] = POINT{rect.left, rect.top};
    pts[1] = POINT{rect.left, rect.bottom};
    pts[2] = POINT{rect.right, rect.bottom};
    pts[3] = POINT{rect.right, rect.top};
    return 1;
}

// Right and bottom are the largest coordinates themselves, not one past them. No points give a
// default rectangle.
CRect PointsBounds(const POINT* pts, int nCount)
{
    if (nCount < 1) return CRect();
    CRect r(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
    for (int i = 1; i < nCount; ++i) {
        r.left = std::min(r.left, pts[i].x);
        r.top = std::min(r.top, pts[i].y);
        r.right = std::max(r.right, pts[i].x);
        r.bottom = std::max(r.bottom, pts[i].y);
    }
    return r;
}

namespace {

// Half away from zero, into the int range.
int RoundAwayToInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    // Clamping comes first, since lround has no defined result for values outside its range.
    return int(std::lround(std::clamp(v, double(INT_MIN), double(INT_MAX))));
}

int TruncateToInt(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

}  // namespace

// Scales the box of an object drawn at nAngle. The scale applies along the page axes, so the
// corners are turned to where they appear, scaled, then turned back about their new centre. For a
// box 0,0,100,40 at 90 degrees with sx 2 and sy 1 the result is 50,-20,150,60: stretching the page
// sideways doubles the height of the unturned box.
CRect ScaleBox(const CRect& rect, int nAngle, double sx, double sy)
{
    // An unturned box needs no corner work; its edges are rounded, whereas turned corners are
    // truncated.
    if (nAngle == 0)
        return CRect(RoundAwayToInt(rect.left * sx), RoundAwayToInt(rect.top * sy), RoundAwayToInt(rect.right * sx),
                     RoundAwayToInt(rect.bottom * sy));
    POINT pts[4];
    RectToPoints(rect, pts);
    RotatePoints(pts, 4, RectCenter(rect), nAngle);
    for (POINT& pt : pts) {
        pt.x = TruncateToInt(pt.x * sx);
        pt.y = TruncateToInt(pt.y * sy);
    }
    // The halves are taken in 64 bits: a damaged file can place corners far out.
    const CPoint center(int((static_cast<long long>(pts[1].x) + pts[3].x) / 2),
                        int((static_cast<long long>(pts[1].y) + pts[3].y) / 2));
    RotatePoints(pts, 4, center, -nAngle);
    // Corners 0 and 2 give left, top, right and bottom. A negative scale can leave them in reverse
    // order.
    return CRect(pts[0].x, pts[0].y, pts[2].x, pts[2].y);
}

// ---- outlines ----------------------------------------------------------------------------------

void EllipseArcPoints(RECT& rect, int nQuarter, POINT* pts, int* pCount)
{
    // Appends from *pCount onward without checking for room, so the caller must have made sure of
    // it.
    Normalize(rect);
    const int rx = (rect.right - rect.left) / 2;
    const int ry = (rect.bottom - rect.top) / 2;
    const int cx = RectCenter(rect).x;
    const int cy = RectCenter(rect).y;
    int first = 0, last = 360;
    // Quarters run 1 lower right, 2 lower left, 3 upper left and 4 upper right; any other value
    // gives the whole ellipse.
    if (nQuarter >= 1 && nQuarter <= 4) {
        first = (nQuarter - 1) * 90;
        last = nQuarter * 90;
    }
    // Both ends are included: a quarter adds 91 points and a full ellipse 361, the last repeating
    // the first. Rising degrees run clockwise on screen because y grows downward.
    for (int d = first; d <= last; ++d) {
        int s, c;
        SinCosFixed(d, &s, &c);
        Append(pts, pCount, cx + RoundFixed(static_cast<long long>(c) * rx),
               cy + RoundFixed(static_cast<long long>(s) * ry));
    }
}

// Writes 372 points: eight straight-edge ends and four quarters of 91. The path starts low on the
// left edge and runs clockwise, so the quarters must come in the order 3, 4, 1, 2 for each to
// begin where the edge before it ends. w and h are the full width and height of the corner
// ellipse, so half of each is cut from an edge; zero for both gives square corners.
int RoundRectOutline(const RECT& rect, int w, int h, POINT* pts, int nRoom)
{
    if (nRoom < ROUNDRECT_POINTS || !pts) return 0;
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    int n = 0;
    Append(pts, &n, L, B - h / 2);
    Append(pts, &n, L, T + h / 2);
    AppendQuarter(pts, &n, L, T, L + w, T + h, 3);
    Append(pts, &n, L + w / 2, T);
    Append(pts, &n, R - w / 2, T);
    AppendQuarter(pts, &n, R - w, T, R, T + h, 4);
    Append(pts, &n, R, T + h / 2);
    Append(pts, &n, R, B - h / 2);
    AppendQuarter(pts, &n, R - w, B - h, R, B, 1);
    Append(pts, &n, R - w / 2, B);
    Append(pts, &n, L + w / 2, B);
    AppendQuarter(pts, &n, L, B - h, L + w, B, 2);
    return 1;
}

int EllipseOutline(RECT& rect, POINT* pts, int nRoom)
{
    Normalize(rect);
    if (nRoom < ELLIPSE_POINTS || !pts) return 0;
    int n = 0;
    EllipseArcPoints(rect, 0, pts, &n);
    return 1;
}

// Fits a quarter of an ellipse to the rectangle by doubling the box around one corner, which
// becomes the ellipse's centre. Orientation 0 centres on the top right, 1 on the top left, 2 on
// the bottom right and 3 on the bottom left. For 0,0,100,50 and orientation 0 the box is
// 0,-50,200,50, and the arc runs from (100,50) to (0,0).
int ArcOutline(RECT& rect, int nOrientation, POINT* pts, int nRoom)
{
    Normalize(rect);
    if (nRoom < ARC_POINTS || !pts || nOrientation < 0 || nOrientation > 3) return 0;
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    int n = 0;
    switch (nOrientation) {
    case 0: AppendQuarter(pts, &n, L, 2 * T - B, 2 * R - L, B, 2); break;
    case 1: AppendQuarter(pts, &n, 2 * L - R, 2 * T - B, R, B, 1); break;
    case 2: AppendQuarter(pts, &n, L, T, 2 * R - L, 2 * B - T, 3); break;
    default: AppendQuarter(pts, &n, 2 * L - R, T, R, 2 * B - T, 4); break;
    }
    return 1;
}

// The left edge is the base; x sets how far down the right edge the tip sits, 0.5 being halfway.
int TriangleOutline(const RECT& rect, float x, POINT* pts, int nRoom)
{
    if (nRoom < 3 || !pts) return 0;
    const int H = rect.bottom - rect.top;
    pts[0] = POINT{rect.right, rect.top + TruncMul(H, x)};
    pts[1] = POINT{rect.left, rect.top};
    pts[2] = POINT{rect.left, rect.bottom};
    return 1;
}

// The left side keeps its full height and the right side loses d at each end: height 100 and x
// 0.25 leave it from 25 to 75. Above 0.5 the slanted sides cross.
int TrapezoidOutline(RECT& rect, float x, POINT* pts, int nRoom)
{
    Normalize(rect);
    if (nRoom < 4 || !pts) return 0;
    const int d = TruncMul(rect.bottom - rect.top, x);
    pts[0] = POINT{rect.left, rect.top};
    pts[1] = POINT{rect.left, rect.bottom};
    pts[2] = POINT{rect.right, rect.bottom - d};
    pts[3] = POINT{rect.right, rect.top + d};
    return 1;
}

// x is the share of the width by which the top edge is shifted right: width 200 and x 0.25 shift
// it by 50. Orientations 1 and 2 flip the shape vertically, which reverses the lean.
int ParallelogramOutline(const RECT& rect, float x, int nOrientation, POINT* pts, int nRoom)
{
    if (nRoom < 4 || !pts) return 0;
    const int a = TruncMul(rect.right - rect.left, x);
    pts[0] = POINT{rect.left + a, rect.top};
    pts[1] = POINT{rect.left, rect.bottom};
    pts[2] = POINT{rect.right - a, rect.bottom};
    pts[3] = POINT{rect.right, rect.top};
    if (nOrientation == 1 || nOrientation == 2) MirrorY(pts, 4, rect);
    return 1;
}

int DiamondOutline(const RECT& rect, POINT* pts, int nRoom)
{
    if (nRoom < 4 || !pts) return 0;
    const CPoint c = RectCenter(rect);
    pts[0] = POINT{c.x, rect.top};
    pts[1] = POINT{rect.left, c.y};
    pts[2] = POINT{c.x, rect.bottom};
    pts[3] = POINT{rect.right, c.y};
    return 1;
}

int HexagonOutline(const RECT& rect, POINT* pts, int nRoom)
{
    if (nRoom < 6 || !pts) return 0;
    const int L = rect.left, W = rect.right - rect.left;
    const int yc = RectCenter(rect).y;
    // Multiplying by 3 before dividing loses less to truncation: a width of 10 puts the corners at
    // 2 and 7.
    pts[0] = POINT{L + W / 4, rect.top};
    pts[1] = POINT{L, yc};
    pts[2] = POINT{L + W / 4, rect.bottom};
    pts[3] = POINT{L + (3 * W) / 4, rect.bottom};
    pts[4] = POINT{rect.right, yc};
    pts[5] = POINT{L + (3 * W) / 4, rect.top};
    return 1;
}

int OctagonOutline(const RECT& rect, float x, POINT* pts, int nRoom)
{
    if (nRoom < 8 || !pts) return 0;
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    // The same fraction is taken of each side, so the cut corners are at 45 degrees only in a
    // square.
    const int a = TruncMul(R - L, x), b = TruncMul(B - T, x);
    const POINT p[8] = {{L + a, T}, {L, T + b}, {L, B - b}, {L + a, B}, {R - a, B}, {R, B - b}, {R, T + b}, {R - a, T}};
    std::copy(p, p + 8, pts);
    return 1;
}

// Cuts a block of a by b out of each corner; with a width of 100 and x 0.25 the upright bar runs
// from 25 to 75.
int CrossOutline(const RECT& rect, float x, POINT* pts, int nRoom)
{
    if (nRoom < 12 || !pts) return 0;
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int a = TruncMul(R - L, x), b = TruncMul(B - T, x);
    const POINT p[12] = {{L + a, T},     {L + a, T + b}, {L, T + b},     {L, B - b},     {L + a, B - b}, {L + a, B},
                         {R - a, B},     {R - a, B - b}, {R, B - b},     {R, T + b},     {R - a, T + b}, {R - a, T}};
    std::copy(p, p + 12, pts);
    return 1;
}

// Points 0 to 5 are the silhouette of a box whose depth goes to the upper right; point 6 is the
// inner corner where its three visible faces meet and is not part of the silhouette. Orientations
// 1 and 2 flip the box so that the depth goes to the lower right.
int Box3DOutline(const RECT& rect, float x, int nOrientation, POINT* pts, int nRoom)
{
    if (nRoom < 7 || !pts) return 0;
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int a = TruncMul(R - L, x), b = TruncMul(B - T, x);
    const POINT p[7] = {{L + a, T}, {L, T + b}, {L, B}, {R - a, B}, {R, B - b}, {R, T}, {R - a, T + b}};
    std::copy(p, p + 7, pts);
    if (nOrientation == 1 || nOrientation == 2) MirrorY(pts, 7, rect);
    return 1;
}

// x is the share of the width taken by the point on the right: width 100 and x 0.25 start it at
// 75.
int PentagonOutline(const RECT& rect, float x, POINT* pts, int nRoom)
{
    if (nRoom < 5 || !pts) return 0;
    const int d = TruncMul(rect.right - rect.left, x);
    const int yc = RectCenter(rect).y;
    pts[0] = POINT{rect.right - d, rect.bottom};
    pts[1] = POINT{rect.right, yc};
    pts[2] = POINT{rect.right - d, rect.top};
    pts[3] = POINT{rect.left, rect.top};
    pts[4] = POINT{rect.left, rect.bottom};
    return 1;
}

int ArrowOutline(const RECT& rect, float x, POINT* pts, int nRoom)
{
    if (nRoom < 7 || !pts) return 0;
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    // The head starts at a and reaches the right edge. q leaves the shaft the middle half of the
    // height: 20 to 60 when the height is 80.
    const int a = TruncMul(R - L, x), q = (B - T) / 4;
    const POINT p[7] = {{L + a, B - q}, {L + a, B}, {R, RectCenter(rect).y}, {L + a, T}, {L + a, T + q}, {L, T + q}, {L, B - q}};
    std::copy(p, p + 7, pts);
    return 1;
}

// Writes 375 points: a rounded body that leaves the right sixth of the width free, with a
// three-point tail in its right edge. In a 120 by 80 box with w and h 20, the body ends at 100 and
// the tail leaves it between y 50 and 60; x 0.25 puts the tip at (120,60).
int BalloonOutline(const RECT& rect, int w, int h, float x, int nOrientation, POINT* pts, int nRoom)
{
    if (nRoom < BALLOON_POINTS || !pts) return 0;
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int H = B - T;
    const int b = (R - L) / 6, e = H / 8;
    int n = 0;
    Append(pts, &n, L, B - h / 2);
    Append(pts, &n, L, T + h / 2);
    AppendQuarter(pts, &n, L, T, L + w, T + h, 3);
    Append(pts, &n, L + w / 2, T);
    Append(pts, &n, R - b - w / 2, T);
    AppendQuarter(pts, &n, R - b - w, T, R - b, T + h, 4);
    Append(pts, &n, R - b, T + h / 2);
    Append(pts, &n, R - b, B - 2 * e - h / 2);
    Append(pts, &n, R, B - TruncMul(H, x));
    Append(pts, &n, R - b, B - h / 2 - e);
    Append(pts, &n, R - b, B - h / 2);
    AppendQuarter(pts, &n, R - b - w, B - h, R - b, B, 1);
    Append(pts, &n, R - b - w / 2, B);
    Append(pts, &n, L + w / 2, B);
    AppendQuarter(pts, &n, L, B - h, L + w, B, 2);
    // These orientations put the tail on the left.
    if (nOrientation == 1 || nOrientation == 2)
        for (int i = 0; i < n; ++i) pts[i].x = L + R - pts[i].x;
    return 1;
}

// Builds a regular five-pointed star in a centred square on the shorter side, then stretches it to
// the rectangle. Even points are tips and odd ones the notches between them, starting at the top
// and going counter-clockwise on screen.
int StarOutline(RECT& rect, POINT* pts, int nRoom)
{
    Normalize(rect);
    if (nRoom < STAR_POINTS || !pts) return 0;
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int W = R - L, H = B - T;
    int L1 = L, R1 = R, T1 = T, B1 = B;
    double sx = 1.0, sy = 1.0;
    // The zero tests below cover a rectangle without height or width, where the ratio would divide
    // by zero.
    if (W > H) {
        L1 = L + (W - H) / 2;
        R1 = L1 + H;
        sx = H != 0 ? static_cast<double>(W) / H : 1.0;
    } else {
        T1 = T + (H - W) / 2;
        B1 = T1 + W;
        sy = W != 0 ? static_cast<double>(H) / W : 1.0;
    }
    // 18 and 36 degrees in radians, the angles that place the points of a regular star.
    const double alpha = 0.3141576, beta = 0.6283152;
    const int g = (L1 + R1) / 2, m = (R1 - L1) / 2;
    POINT p[10];
    p[0] = POINT{g, T1};
    // o is the radius from the centre to a tip and r the drop from the top tip to the two side
    // tips. A square of side 100 gives o 52 and r 36.
    const int o = static_cast<int>(m / std::cos(alpha));
    const int r = o - static_cast<int>(std::tan(alpha) * m);
    const int t = T1 + r;
    p[2] = POINT{L1, t};
    p[8] = POINT{R1, t};
    // Half the distance between the two feet, from the height left below the centre: 34 for a side
    // of 100.
    const int k = static_cast<int>(std::tan(beta) * (B1 - o - T1));
    p[4] = POINT{g - k, B1};
    p[6] = POINT{g + k, B1};
    p[5] = POINT{g, B1 - static_cast<int>(std::tan(beta) * k)};
    // Length of one star edge, here 37 for a side of 100. It is laid off inward from the side tips
    // for points 1 and 9, and 36 degrees downward for points 3 and 7.
    const int r1 = static_cast<int>(r / std::cos(alpha));
    p[1] = POINT{L1 + r1, t};
    p[9] = POINT{R1 - r1, t};
    const int A = static_cast<int>(std::cos(beta) * r1);
    const int t1 = t + static_cast<int>(r1 * std::sin(beta));
    p[3] = POINT{L1 + A, t1};
    p[7] = POINT{R1 - A, t1};
    const CPoint c = RectCenter(rect);
    for (int i = 0; i < 10; ++i) {
        // Stretches about the centre: in a box 200 by 100 the left tip at 50 moves out to 0.
        pts[i].x = c.x + static_cast<int>(sx * (p[i].x - c.x));
        pts[i].y = c.y + static_cast<int>(sy * (p[i].y - c.y));
    }
    return 1;
}

// Writes 19 points for PolyBezier: a start, then two control points and an end for each of six
// curves. The last point repeats the first, the notch at the top, so the curve closes. Offsets are
// in 400ths of the box, multiplied in 64 bits; a few control points lie outside the box.
int HeartOutline(RECT& rect, POINT* pts, int nRoom)
{
    Normalize(rect);
    if (nRoom < HEART_POINTS || !pts) return 0;
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const long long W = R - L, H = B - T;
    auto X = [W](int base, int k) { return static_cast<LONG>(base + (W * k) / 400); };
    auto Y = [H](int base, int k) { return static_cast<LONG>(base + (H * k) / 400); };
    const POINT p[HEART_POINTS] = {
        {X(L, 200), Y(T, 54)},  {X(L, 250), Y(T, -4)},  {X(L, 298), Y(T, -7)},  {X(L, 342), Y(T, 10)},
        {X(R, 13), Y(T, 60)},   {X(R, 8), Y(T, 143)},   {X(L, 383), Y(T, 217)}, {X(L, 347), Y(T, 290)},
        {X(L, 298), Y(T, 346)}, {X(L, 200), B},         {X(L, 102), Y(T, 346)}, {X(L, 53), Y(T, 290)},
        {X(L, 17), Y(T, 217)},  {X(L, -8), Y(T, 143)},  {X(L, -13), Y(T, 60)},  {X(L, 58), Y(T, 10)},
        {X(L, 102), Y(T, -7)},  {X(L, 150), Y(T, -4)},  {X(L, 200), Y(T, 54)},
    };
    std::copy(p, p + HEART_POINTS, pts);
    return 1;
}

// The tips sit at the middle of each side and the inner corners lie a and b in from the edges. A
// box of 100 with x 0.375 has them at 37 and 63; the nearer x comes to 0.5, the thinner the
// points.
int FourPointStarOutline(RECT& rect, float x, POINT* pts, int nRoom)
{
    Normalize(rect);
    if (nRoom < 8 || !pts) return 0;
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    const int W = R - L, H = B - T;
    const int a = TruncMul(W, x), b = TruncMul(H, x);
    const POINT p[8] = {{L + a, B - b}, {L + W / 2, B}, {R - a, B - b}, {R, T + H / 2},
                        {R - a, T + b}, {L + W / 2, T}, {L + a, T + b}, {L, T + H / 2}};
    std::copy(p, p + 8, pts);
    return 1;
}

// ---- rotated drawers ---------------------------------------------------------------------------

void DrawRotatedRect(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<4>(pDC, rect, pCenter, nAngle, 4, [&](POINT* p, int n) { return RectToPoints(rect, p, n); });
}

void DrawRotatedRoundRect(CDC* pDC, RECT& rect, int w, int h, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<378>(pDC, rect, pCenter, nAngle, ROUNDRECT_POINTS,
                            [&](POINT* p, int n) { return RoundRectOutline(rect, w, h, p, n); });
}

void DrawRotatedEllipse(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle, int nForcePolygon)
{
    Normalize(rect);
    // A half turn about the ellipse's own centre changes nothing, so it counts as unturned and
    // GDI's own ellipse can be used.
    const bool unturned = nAngle % 360 == 0 || !pCenter ||
                          (nAngle % 180 == 0 && CPoint(*pCenter) == RectCenter(rect));
    // Only the low byte of the flag is looked at.
    if ((nForcePolygon & 0xFF) == 0 && unturned) {
        pDC->Ellipse(&rect);
        return;
    }
    DrawPolygonOutline<370>(pDC, rect, pCenter, nAngle, ELLIPSE_POINTS,
                            [&](POINT* p, int n) { return EllipseOutline(rect, p, n); });
}

void DrawRotatedArc(CDC* pDC, RECT& rect, int nOrientation, const POINT* pCenter, int nAngle)
{
    Normalize(rect);
    POINT pts[100] = {};
    if (!ArcOutline(rect, nOrientation, pts, 100)) return;
    RotateIfAsked(pts, ARC_POINTS, pCenter, nAngle);
    // An open line, so the arc's ends are not joined and nothing is filled.
    pDC->Polyline(pts, ARC_POINTS);
}

void DrawRotatedTriangle(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<3>(pDC, rect, pCenter, nAngle, 3, [&](POINT* p, int n) { return TriangleOutline(rect, x, p, n); });
}

void DrawRotatedTrapezoid(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<4>(pDC, rect, pCenter, nAngle, 4, [&](POINT* p, int n) { return TrapezoidOutline(rect, x, p, n); });
}

void DrawRotatedParallelogram(CDC* pDC, RECT& rect, float x, int nOrientation, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<4>(pDC, rect, pCenter, nAngle, 4,
                          [&](POINT* p, int n) { return ParallelogramOutline(rect, x, nOrientation, p, n); });
}

void DrawRotatedDiamond(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<4>(pDC, rect, pCenter, nAngle, 4, [&](POINT* p, int n) { return DiamondOutline(rect, p, n); });
}

void DrawRotatedHexagon(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<6>(pDC, rect, pCenter, nAngle, 6, [&](POINT* p, int n) { return HexagonOutline(rect, p, n); });
}

void DrawRotatedOctagon(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<8>(pDC, rect, pCenter, nAngle, 8, [&](POINT* p, int n) { return OctagonOutline(rect, x, p, n); });
}

void DrawRotatedCross(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<12>(pDC, rect, pCenter, nAngle, 12, [&](POINT* p, int n) { return CrossOutline(rect, x, p, n); });
}

void DrawRotatedBox3D(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle, int nOrientation, BOOL bEdges)
{
    Normalize(rect);
    POINT pts[8] = {};
    if (!Box3DOutline(rect, x, nOrientation, pts, 8)) return;
    const int W = rect.right - rect.left, H = rect.bottom - rect.top;
    const bool mirrored = nOrientation == 1 || nOrientation == 2;
    // The inner corner has to be turned along with the silhouette, or the edges drawn below would
    // miss the rotated box.
    POINT q{rect.right - TruncMul(W, x), mirrored ? rect.bottom - TruncMul(H, x) : rect.top + TruncMul(H, x)};
    pts[6] = q;
    RotateIfAsked(pts, 7, pCenter, nAngle);
    q = pts[6];
    // The inner corner is left out here; as a seventh vertex it would cut a notch into the filled
    // shape.
    pDC->Polygon(pts, 6);
    // Draws the three edges that meet at the inner corner, separating the front from the other two
    // visible faces.
    if (bEdges) {
        pDC->MoveTo(pts[1]);
        pDC->LineTo(q);
        pDC->LineTo(pts[3]);
        pDC->MoveTo(q);
        pDC->LineTo(pts[5]);
    }
}

void DrawRotatedPentagon(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<5>(pDC, rect, pCenter, nAngle, 5, [&](POINT* p, int n) { return PentagonOutline(rect, x, p, n); });
}

void DrawRotatedArrow(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<7>(pDC, rect, pCenter, nAngle, 7, [&](POINT* p, int n) { return ArrowOutline(rect, x, p, n); });
}

void DrawRotatedBalloon(CDC* pDC, RECT& rect, int w, int h, float x, int nOrientation, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<378>(pDC, rect, pCenter, nAngle, BALLOON_POINTS,
                            [&](POINT* p, int n) { return BalloonOutline(rect, w, h, x, nOrientation, p, n); });
}

void DrawRotatedStar(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<STAR_POINTS>(pDC, rect, pCenter, nAngle, STAR_POINTS,
                                    [&](POINT* p, int n) { return StarOutline(rect, p, n); });
}

void DrawRotatedHeart(CDC* pDC, RECT& rect, const POINT* pCenter, int nAngle)
{
    Normalize(rect);
    POINT pts[HEART_POINTS] = {};
    if (!HeartOutline(rect, pts, HEART_POINTS)) return;
    // Turning the control points turns the whole curve, so it needs no splitting into short lines.
    RotateIfAsked(pts, HEART_POINTS, pCenter, nAngle);
    pDC->PolyBezier(pts, HEART_POINTS);
}

void DrawRotatedFourPointStar(CDC* pDC, RECT& rect, float x, const POINT* pCenter, int nAngle)
{
    DrawPolygonOutline<8>(pDC, rect, pCenter, nAngle, 8,
                          [&](POINT* p, int n) { return FourPointStarOutline(rect, x, p, n); });
}

// ---- colours and fills -------------------------------------------------------------------------

void SplitRgb(COLORREF cr, int* pRed, int* pGreen, int* pBlue)
{
    *pRed = GetRValue(cr);
    *pGreen = GetGValue(cr);
    *pBlue = GetBValue(cr);
}

void SplitRgbBytes(COLORREF cr, BYTE* pRed, BYTE* pGreen, BYTE* pBlue)
{
    *pRed = GetRValue(cr);
    *pGreen = GetGValue(cr);
    *pBlue = GetBValue(cr);
}

// pTable needs 17 entries. A colour not among the first 16 is written into slot 16, replacing the
// one a previous call left there, so index 16 means something only until the next such call.
int PaletteIndexOfColor(COLORREF* pTable, COLORREF cr)
{
    for (int i = 0; i < 16; ++i)
        if (pTable[i] == cr) return i;
    pTable[16] = cr;
    return 16;
}

// Kind 1 is entry 0 whatever its parameter. Other kinds must match on both kind and parameter; -1
// means the table has no such entry.
int FillPatternIndex(int nKind, int nParam)
{
    if (nKind == 1) return 0;
    for (int i = 1; i < FILL_PATTERN_ENTRIES; ++i)
        if (g_FillPatterns[i].nKind == nKind && g_FillPatterns[i].nParam == nParam) return i;
    return -1;
}

namespace {

// k colours from u to v into out.
void Run(COLORREF* out, int k, COLORREF u, COLORREF v)
{
    if (k <= 0) return;
    // A single colour is handled apart because the steps below divide by k - 1.
    if (k == 1) {
        out[0] = u;
        return;
    }
    const int ur = GetRValue(u), ug = GetGValue(u), ub = GetBValue(u);
    const int vr = GetRValue(v), vg = GetGValue(v), vb = GetBValue(v);
    for (int j = 0; j < k; ++j) {
        // Both end colours are reached exactly: four steps from 0 to 255 give 0, 85, 170 and 255.
        const int r = ur + (j * (vr - ur)) / (k - 1);
        const int g = ug + (j * (vg - ug)) / (k - 1);
        const int b = ub + (j * (vb - ub)) / (k - 1);
        out[j] = RGB(BYTE(r), BYTE(g), BYTE(b));
    }
}

}  // namespace

// Fills n colours from crA through the average of both colours to crB, with nPercent placing the
// middle. For n 10 and 30 percent, 3 entries run from crA to the average and 7 from the average to
// crB, so the average appears twice. At 0 percent the ramp starts at the average, at 100 it ends
// there.
void GradientRamp(COLORREF* pColors, int n, COLORREF crA, COLORREF crB, int nPercent)
{
    if (n <= 0 || !pColors) return;
    const COLORREF m = RGB(BYTE((GetRValue(crA) + GetRValue(crB)) / 2), BYTE((GetGValue(crA) + GetGValue(crB)) / 2),
                           BYTE((GetBValue(crA) + GetBValue(crB)) / 2));
    int s = static_cast<int>(nPercent / 100.0 * n + 0.5);
    // Percentages outside 0 to 100 are held to the ends, so neither run writes beyond the n
    // entries.
    s = std::clamp(s, 0, n);
    Run(pColors, s, crA, m);
    Run(pColors + s, n - s, m, crB);
}
