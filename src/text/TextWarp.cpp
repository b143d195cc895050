/*
 * Turns a text, or a plain rectangle when there is none, into a metafile of polygons and bends it
 * to one of 21 styles. WarpText fetches the glyph outlines, and GlyphToPolygons flattens them into
 * the metafile while widening the extents kept in a shared WarpState. Only when the whole text is
 * recorded are width and height final, and the shape functions divide by them, so the bending is a
 * second step: WarpPointsProc visits the closed metafile and rewrites the points in its records.
 * The wave and pennant styles also need offset tables, which must be filled before that visit.
 */
#include "text/TextWarp.h"

#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/WmfRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// ---- numbers --------------------------------------------------------------------------------------------

// A double truncated toward zero into the 16-bit range of a metafile point (kept at the ends of
// the range rather than wrapped, so an oversized outline cannot fold over itself).
SHORT Trunc16(double v)
{
    // NaN is the one value unequal to itself; converting it to an integer would be undefined.
    if (!(v == v))
        return 0;
    // Truncating before the range test lets a value such as -32768.9 become -32768 by itself.
    v = std::trunc(v);
    if (v < -32768.0)
        return -32768;
    if (v > 32767.0)
        return 32767;
    return SHORT(v);
}

SHORT Clamp16(std::int64_t v)
{
    return SHORT(std::clamp<std::int64_t>(v, -32768, 32767));
}

int TruncInt(double v)
{
    if (!(v == v))
        return 0;
    v = std::trunc(v);
    return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

// A 16.16 fixed-point value as one integer, and its integer part.
std::int64_t Fixed(const FIXED& f)
{
    // The integer part is signed and the fraction counts upward from it: -1.25 is stored as value
    // -2 with fract 0xC000, and -131072 + 49152 gives -81920, which is -1.25 * 65536.
    return std::int64_t(f.value) * 65536 + f.fract;
}

std::int64_t IntPart(const FIXED& f)
{
    // This is the floor, not a truncation toward zero: -1.25 gives -2.
    return f.value;
}

// Rounded to the nearest integer: one more when the fraction is one half or more.
int RoundFixed(const FIXED& f)
{
    // Because the fraction counts upward, this also holds below zero: -1.25 is -2 plus 0.75 and
    // gives -1. Exact halves go up, so 2.5 gives 3 and -2.5 gives -2.
    return int(f.value) + (f.fract >= 0x8000 ? 1 : 0);
}

// The reverse of Fixed: the shift rounds down and the mask keeps the rest as a non-negative
// fraction, so negative values survive the round trip. The integer part must fit 16 bits.
FIXED ToFixed(std::int64_t v)
{
    FIXED f;
    f.fract = WORD(v & 0xFFFF);
    f.value = SHORT(v >> 16);
    return f;
}

// ---- shapes ----------------------------------------------------------------------------------------------

// The parabola of the arched styles: 0 in the middle of the outline, H at both ends.
double Parabola(int x, const WarpState& s)
{
    // With width 100 and height 40, x = 0 gives 2500 * 160 / 10000 = 40, x = 75 gives 10 and x =
    // 50 gives 0. An odd width puts the middle half a unit to the left, so the ends differ
    // slightly from H. The width must not be 0.
    const double d = double(x - s.width / 2);
    return d * d * 4.0 * double(s.height) / (double(s.width) * double(s.width));
}

// y between a top curve T and a bottom curve B.
void Between(SHORT& y, double top, double bottom, const WarpState& s)
{
    // Maps 0..height linearly onto top..bottom: y = 0 lands on the top curve and y = height on the
    // bottom one. The division needs a height above 0, which WarpText checks before it starts the
    // warp.
    y = Trunc16(top + (bottom - top) * double(y) / double(s.height));
}

// x between a left curve L and a right curve R.
void Across(SHORT& x, double left, double right, const WarpState& s)
{
    x = Trunc16(left + (right - left) * double(x) / double(s.width));
}

int TableAt(const std::vector<int>& table, int x)
{
    // An x outside the table takes the nearest end entry, and a table that was not built shifts
    // nothing.
    if (table.empty())
        return 0;
    return table[size_t(std::clamp(x, 0, int(table.size()) - 1))];
}

void ShapePlain(SHORT&, SHORT&, double, double, const WarpState&)
{
}

// The middle rises against the ends. With H = 40, a = 0.5 and b = 0.2 the text spans 0 to 32 in
// the middle, where p is 0, and 20 to 40 at the ends, where p is 40; a point at y = 20 moves to 16
// in the middle and to 30 at the ends.
void ShapeArchUp(SHORT& x, SHORT& y, double a, double b, const WarpState& s)
{
    const double H = s.height, p = Parabola(x, s);
    Between(y, a * p, H * (1 - b) + b * p, s);
}

// The mirror image of ShapeArchUp: the top is pushed down by a * H in the middle, and the bottom
// is raised by b * H at the ends.
void ShapeArchDown(SHORT& x, SHORT& y, double a, double b, const WarpState& s)
{
    const double H = s.height, p = Parabola(x, s);
    Between(y, a * (H - p), H - b * p, s);
}

// The top stays flat and the bottom alone curves: with H = 40 and b = 0.5 it lies at 20 in the
// middle and at 40 at the ends.
void ShapeArchUpRoundBottom(SHORT& x, SHORT& y, double, double b, const WarpState& s)
{
    const double H = s.height, p = Parabola(x, s);
    Between(y, 0, H * (1 - b) + b * p, s);
}

void ShapeArchDownRoundBottom(SHORT& x, SHORT& y, double a, double, const WarpState& s)
{
    const double H = s.height, p = Parabola(x, s);
    Between(y, a * (H - p), H, s);
}

// Here the bottom stays flat and the top alone curves, from 0 in the middle down to a * H at the
// ends.
void ShapeArchUpRoundTop(SHORT& x, SHORT& y, double a, double, const WarpState& s)
{
    const double H = s.height, p = Parabola(x, s);
    Between(y, a * p, H, s);
}

void ShapeArchDownRoundLower(SHORT& x, SHORT& y, double, double b, const WarpState& s)
{
    const double H = s.height, p = Parabola(x, s);
    Between(y, 0, H - b * p, s);
}

// The glyphs shrink to 1 - a of their height and are moved down by the table, which WarpText runs
// from a * H at the left to 0 at the right. With H = 40 and a = 0.5 the text spans 20 to 40 at the
// left edge and 0 to 20 at the right.
void ShapeWaveUpRight(SHORT& x, SHORT& y, double a, double, const WarpState& s)
{
    y = Trunc16((1 - a) * double(y) + double(TableAt(s.table1, x)));
}

void ShapeWaveDownRight(SHORT& x, SHORT& y, double a, double, const WarpState& s)
{
    // The top is truncated on its own before the glyph's y is added.
    const int top = TruncInt(double(s.height) * a - double(TableAt(s.table1, x)));
    y = Trunc16(double(top) + (1 - a) * double(y));
}

// The left edge keeps its full height; with H = 100 and both constants 0.31 the right edge spans
// 31 to 69.
void ShapeShrinkRight(SHORT& x, SHORT& y, double a, double b, const WarpState& s)
{
    const double H = s.height, W = s.width;
    Between(y, x * H * a / W, H - x * H * b / W, s);
}

void ShapeShrinkLeft(SHORT& x, SHORT& y, double a, double b, const WarpState& s)
{
    const double H = s.height, W = s.width;
    Between(y, H * a * (1 - x / W), H * (1 - b) + x * H * b / W, s);
}

// Rows keep their y and narrow toward the bottom: with W = 100 and both constants 0.23 the lowest
// row spans 23 to 77.
void ShapeShrinkBottom(SHORT& x, SHORT& y, double a, double b, const WarpState& s)
{
    const double H = s.height, W = s.width;
    Across(x, y * W * a / H, W - y * W * b / H, s);
}

void ShapeShrinkTop(SHORT& x, SHORT& y, double a, double b, const WarpState& s)
{
    // v is the distance from the bottom, so the narrowing of ShapeShrinkBottom applies upside
    // down.
    const double H = s.height, W = s.width, v = H - y;
    Across(x, v * W * a / H, W - v * W * b / H, s);
}

// While a equals b, as in the table, both edges rise at the same rate and the text keeps the
// height (1 - a) * H along its whole width; different constants would make it a wedge.
void ShapeSlantUp(SHORT& x, SHORT& y, double a, double b, const WarpState& s)
{
    const double H = s.height, W = s.width;
    Between(y, H * a * (1 - x / W), H - x * H * b / W, s);
}

void ShapeSlantDown(SHORT& x, SHORT& y, double a, double b, const WarpState& s)
{
    const double H = s.height, W = s.width;
    Between(y, x * H * a / W, H * (1 - b) + x * H * b / W, s);
}

void ShapePinchIn(SHORT& x, SHORT& y, double a, double b, const WarpState& s)
{
    const double H = s.height, p = Parabola(x, s);
    Between(y, a * (H - p), H * (1 - b) + b * p, s);
}

void ShapePinchOut(SHORT& x, SHORT& y, double a, double b, const WarpState& s)
{
    const double H = s.height, p = Parabola(x, s);
    Between(y, a * p, H - b * p, s);
}

// Both leaning styles shift by half the height, whatever their table constants.
void ShapeLeanRight(SHORT& x, SHORT& y, double, double, const WarpState& s)
{
    // The bottom row stays in place and the top row moves right by half the height.
    x = Clamp16(std::int64_t(x) + TruncInt(double(s.height - y) * 0.5));
}

void ShapeLeanLeft(SHORT& x, SHORT& y, double, double, const WarpState&)
{
    // Here the top stays and the bottom moves right, so x does not fall below 0; WarpText widens
    // the extent by the same half height for both leaning styles.
    x = Clamp16(std::int64_t(x) + TruncInt(double(y) * 0.5));
}

// The pennants work in integers between the two offset tables.
void Pennant(SHORT& y, int at, const WarpState& s)
{
    // y = 0 gives the first table's offset and y = height the second's. The products are taken in
    // 64 bits, and the division needs a height above 0.
    const std::int64_t t1 = TableAt(s.table1, at), t2 = TableAt(s.table2, at);
    y = Clamp16(t1 + (t2 - t1) * std::int64_t(y) / std::int64_t(s.height));
}

void ShapePennantRight(SHORT& x, SHORT& y, double, double, const WarpState& s)
{
    Pennant(y, x, s);
}

void ShapePennantLeft(SHORT& x, SHORT& y, double, double, const WarpState& s)
{
    // Reads the same tables from the other end: x = 0 takes entry width - 1, so one pair of curves
    // serves both pennants.
    Pennant(y, s.width - 1 - x, s);
}

// ---- offset tables ------------------------------------------------------------------------------------

struct FixedPoint {
    std::int64_t x;
    std::int64_t y;
};

FixedPoint Half(const FixedPoint& p, const FixedPoint& q)
{
    return {(p.x + q.x) / 2, (p.y + q.y) / 2};
}

bool WithinOneUnit(const FixedPoint& p, const FixedPoint& q)
{
    // Coordinates carry 16 fractional bits, so 65536 is one unit.
    return std::abs(q.x - p.x) <= 65536 && std::abs(q.y - p.y) <= 65536;
}

// Files the offset under the column that holds the point. A later point in the same column
// replaces an earlier one, and points outside the table are dropped.
void SetEntry(int* pTable, int nEntries, const FixedPoint& p)
{
    const std::int64_t x = p.x >> 16;
    if (x >= 0 && x < nEntries)
        pTable[x] = int(std::clamp<std::int64_t>(p.y >> 16, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
}

// Splits the curve at its middle and walks both halves until each piece spans at most one unit,
// writing each piece's start into the table.
void Subdivide(const FixedPoint (&c)[4], int* pTable, int nEntries, int depth)
{
    // Repeated halving of the control polygon gives the curve's middle point and the controls of
    // both halves exactly, so no curve parameter has to be stepped.
    const FixedPoint p01 = Half(c[0], c[1]), p12 = Half(c[1], c[2]), p23 = Half(c[2], c[3]);
    const FixedPoint p012 = Half(p01, p12), p123 = Half(p12, p23);
    const FixedPoint mid = Half(p012, p123);
    const FixedPoint first[4] = {c[0], p01, p012, mid};
    const FixedPoint second[4] = {mid, p123, p23, c[3]};
    // 48 levels split any 16-bit-sized curve far below one unit; the limit only guards the stack.
    for (const auto* half : {&first, &second}) {
        // Neighbouring starts at most one unit apart cannot skip a column on the way. The first
        // half is walked before the second, so entries are written in order along the curve; the
        // end point c[3] itself is not written, which is why the callers fill the table with zeros
        // first.
        if (WithinOneUnit((*half)[0], (*half)[3]) || depth >= 48)
            SetEntry(pTable, nEntries, (*half)[0]);
        else
            Subdivide(*half, pTable, nEntries, depth + 1);
    }
}

// ---- recording ---------------------------------------------------------------------------------------------

const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// The cubic segment from a over controls b and c to d, as kQSplinePoints points from a to d.
void FlattenCubic(const POINTFX& a, const POINTFX& b, const POINTFX& c, const POINTFX& d, POINT* lpPoints)
{
    // The fractions take part here, while FlattenQSpline works from the integer parts. Rounding by
    // floor(x + 0.5) sends halves upward on both sides of zero.
    const double ax = double(Fixed(a.x)) / 65536, ay = double(Fixed(a.y)) / 65536;
    const double bx = double(Fixed(b.x)) / 65536, by = double(Fixed(b.y)) / 65536;
    const double cx = double(Fixed(c.x)) / 65536, cy = double(Fixed(c.y)) / 65536;
    const double dx = double(Fixed(d.x)) / 65536, dy = double(Fixed(d.y)) / 65536;
    const int n = kQSplinePoints - 1;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        const double x = u * u * u * ax + 3 * u * u * t * bx + 3 * u * t * t * cx + t * t * t * dx;
        const double y = u * u * u * ay + 3 * u * u * t * by + 3 * u * t * t * cy + t * t * t * dy;
        lpPoints[i] = POINT{LONG(std::floor(x + 0.5)), LONG(std::floor(y + 0.5))};
    }
}

// Records the empty title's rectangle: its long edges point by point, so the warp can bend them.
void RecordRectangle(CMetaFileDC& meta, int W, int H)
{
    // One polygon holds at most 32767 points; a wider rectangle steps along its edges.
    const int step = std::max(1, (W + 16381) / 16382);
    // At width 16382, the widest with step 1, the polygon has 16382 points on top, 2 at the
    // corner, 16381 below and 1 to close it: 32766, just within the limit.
    std::vector<POINT> pts;
    for (int x = 0; x < W; x += step)
        pts.push_back(POINT{x, 0});
    pts.push_back(POINT{W - 1, H - 1});
    pts.push_back(POINT{W - 1, H - 1});
    for (int x = W - 2; x >= 0; x -= step)
        pts.push_back(POINT{x, H - 1});
    // With a step above 1 the walk back can stop short of the left edge: width 40000 has step 3,
    // starts at 39998 and ends at 2, so the corner is added here.
    if (pts.back().x != 0)
        pts.push_back(POINT{0, H - 1});
    pts.push_back(POINT{0, 0});
    const INT count = INT(pts.size());
    meta.PolyPolygon(pts.data(), &count, 1);
}

} // namespace

// The row number is the style number. WarpText decides by that number which offset tables to
// build, while the function comes from the row, so rows and style constants must be moved
// together; a wave row at another index would run with an empty table. The two leading numbers are
// the a and b handed to the function.
const WarpShape kWarpShapeTable[kWarpStyleCount] = {
    {0.0, 0.0, ShapePlain, 32987, "正體"},
    {0.5, 0.2, ShapeArchUp, 32988, "上圓弧"},
    {0.2, 0.5, ShapeArchDown, 32989, "下圓弧"},
    {0.5, 0.5, ShapeArchUpRoundBottom, 32990, "上圓弧-底部較圓"},
    {0.5, 0.5, ShapeArchDownRoundBottom, 32991, "下圓弧-底部較圓"},
    {0.48, 0.48, ShapeArchUpRoundTop, 32992, "上圓弧-上方較圓"},
    {0.48, 0.48, ShapeArchDownRoundLower, 32993, "下圓弧-下方較圓"},
    {0.5, 0.5, ShapeWaveUpRight, 32994, "右上波浪"},
    {0.5, 0.5, ShapeWaveDownRight, 32995, "右下波浪"},
    {0.31, 0.31, ShapeShrinkRight, 32996, "右側縮小"},
    {0.31, 0.31, ShapeShrinkLeft, 32997, "左側縮小"},
    {0.23, 0.23, ShapeShrinkBottom, 32998, "下方縮小"},
    {0.23, 0.23, ShapeShrinkTop, 32999, "上方縮小"},
    {0.23, 0.23, ShapeSlantUp, 33000, "右斜上"},
    {0.23, 0.23, ShapeSlantDown, 33001, "右斜下"},
    {0.35, 0.35, ShapePinchIn, 33002, "往內收縮"},
    {0.35, 0.35, ShapePinchOut, 33003, "往外收縮"},
    {0.5, 0.5, ShapeLeanRight, 33004, "向右傾斜"},
    {0.5, 0.5, ShapeLeanLeft, 33005, "向左傾斜"},
    {0.33, 0.5, ShapePennantRight, 33006, "右三角旗"},
    {0.33, 0.5, ShapePennantLeft, 33007, "左三角旗"},
};

// Steps the quadratic curve by forward differences in 16.16 integers. g starts at 2(B - A) and
// gains (A - 2B + C) / n per step, so point i is A + i * g / n. At i = n, g has become C - A and
// the last point lands on C; the added 32768 rounds to the nearest unit and absorbs the remainders
// the divisions drop.
void FlattenQSpline(const POINTFX& a, const POINTFX& b, const POINTFX& c, POINT* lpPoints)
{
    const std::int64_t n = kQSplinePoints - 1;
    const std::int64_t A[2] = {IntPart(a.x), IntPart(a.y)};
    const std::int64_t B[2] = {IntPart(b.x), IntPart(b.y)};
    const std::int64_t C[2] = {IntPart(c.x), IntPart(c.y)};
    std::int64_t out[2][kQSplinePoints];
    for (int axis = 0; axis < 2; ++axis) {
        std::int64_t g = 2 * (B[axis] - A[axis]) * 65536;
        const std::int64_t f = (A[axis] - 2 * B[axis] + C[axis]) * 65536 / n;
        for (int i = 0; i <= n; ++i) {
            out[axis][i] = (i * (g / n) + A[axis] * 65536 + 32768) >> 16;
            g += f;
        }
    }
    for (int i = 0; i <= n; ++i)
        lpPoints[i] = POINT{LONG(out[0][i]), LONG(out[1][i])};
}

void BezierOffsets(const POINT ctrl[4], int* pTable, int nEntries)
{
    if (!ctrl || !pTable || nEntries <= 0)
        return;
    FixedPoint c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = FixedPoint{std::int64_t(ctrl[i].x) * 65536, std::int64_t(ctrl[i].y) * 65536};
    Subdivide(c, pTable, nEntries, 0);
}

// Works in two passes: the first proves that all lengths and types fit the buffer, so the second
// can read without repeating those checks. The extents in state change only after the points are
// complete, so a malformed outline, or one without curves, returns FALSE and leaves state as it
// was.
BOOL GlyphToPolygons(CDC* pMetaDC, const BYTE* pOutline, DWORD cbOutline, WarpState& state)
{
    if (!pMetaDC || !pOutline || cbOutline < sizeof(TTPOLYGONHEADER))
        return FALSE;

    // First pass: check the contours and size the point buffer (one point per contour, 2 per
    // line point, 12 per spline point).
    size_t capacity = 0;
    for (DWORD at = 0; at < cbOutline;) {
        TTPOLYGONHEADER header;
        if (cbOutline - at < sizeof header)
            return FALSE;
        std::memcpy(&header, pOutline + at, sizeof header);
        // A cb of at least the header size also guarantees that the loop moves forward, and since
        // it fits the remaining bytes, at cannot run past the end.
        if (header.dwType != TT_POLYGON_TYPE || header.cb < sizeof header || header.cb > cbOutline - at)
            return FALSE;
        capacity += 1;
        for (DWORD c = sizeof header; c < header.cb;) {
            WORD type, count;
            if (header.cb - c < 4)
                return FALSE;
            std::memcpy(&type, pOutline + at + c, 2);
            std::memcpy(&count, pOutline + at + c + 2, 2);
            // The test above ensures at least 4 bytes remain, so this unsigned subtraction cannot
            // wrap.
            if (size_t(count) * sizeof(POINTFX) > header.cb - c - 4)
                return FALSE;
            if (type == TT_PRIM_LINE)
                capacity += 2 * size_t(count);
            else if (type == TT_PRIM_QSPLINE || type == TT_PRIM_CSPLINE)
                capacity += 12 * size_t(count);
            else
                return FALSE;
            c += 4 + DWORD(count) * sizeof(POINTFX);
        }
        at += header.cb;
    }

    std::vector<POINT> points;
    points.reserve(capacity);
    std::vector<INT> counts;
    // Line points reserve two places and use one, which leaves room for the two closing points.
    // The tightest case is a contour with one line point: 1 + 2 places reserved, 1 + 2 used.
    auto fits = [&](size_t more) { return points.size() + more <= capacity; };

    for (DWORD at = 0; at < cbOutline;) {
        TTPOLYGONHEADER header;
        std::memcpy(&header, pOutline + at, sizeof header);
        const DWORD contour = at;
        at += header.cb;
        const size_t first = points.size();
        // Records do not repeat their starting point, so the last point of the one before is
        // carried along; the first record begins at the contour's start.
        POINTFX previous = header.pfxStart;
        for (DWORD c = sizeof header; c < header.cb;) {
            WORD type, count;
            std::memcpy(&type, pOutline + contour + c, 2);
            std::memcpy(&count, pOutline + contour + c + 2, 2);
            std::vector<POINTFX> pfx(count);
            if (count)
                std::memcpy(pfx.data(), pOutline + contour + c + 4, size_t(count) * sizeof(POINTFX));
            c += 4 + DWORD(count) * sizeof(POINTFX);

            if (type == TT_PRIM_LINE) {
                if (!fits(count))
                    return FALSE;
                for (const POINTFX& p : pfx)
                    points.push_back(POINT{RoundFixed(p.x), RoundFixed(p.y)});
            } else if (type == TT_PRIM_QSPLINE) {
                // Each off-curve point ends at the midpoint to the next one, the last at the
                // last point.
                POINTFX start = previous;
                // With three points p0, p1, p2 this makes two pieces: from the start over p0 to
                // the midpoint of p0 and p1, then from there over p1 to p2.
                for (int i = 0; i + 1 < int(count); ++i) {
                    POINTFX end = pfx[size_t(i) + 1];
                    if (i + 2 < int(count)) {
                        end.x = ToFixed((Fixed(pfx[size_t(i)].x) + Fixed(pfx[size_t(i) + 1].x)) / 2);
                        end.y = ToFixed((Fixed(pfx[size_t(i)].y) + Fixed(pfx[size_t(i) + 1].y)) / 2);
                    }
                    if (!fits(kQSplinePoints))
                        return FALSE;
                    POINT seg[kQSplinePoints];
                    FlattenQSpline(start, pfx[size_t(i)], end, seg);
                    points.insert(points.end(), seg, seg + kQSplinePoints);
                    start = end;
                }
            } else {
                // Cubic records (outlines of fonts with cubic curves) come in threes: two
                // controls and an end point.
                POINTFX start = previous;
                for (int i = 0; i + 2 < int(count); i += 3) {
                    if (!fits(kQSplinePoints))
                        return FALSE;
                    POINT seg[kQSplinePoints];
                    FlattenCubic(start, pfx[size_t(i)], pfx[size_t(i) + 1], pfx[size_t(i) + 2], seg);
                    points.insert(points.end(), seg, seg + kQSplinePoints);
                    start = pfx[size_t(i) + 2];
                }
            }
            if (count)
                previous = pfx.back();
        }
        if (points.size() == first)
            continue; // a contour without curves adds nothing
        // Closed by the contour's start and a copy of the first point added.
        if (!fits(2))
            return FALSE;
        points.push_back(POINT{LONG(header.pfxStart.x.value), LONG(header.pfxStart.y.value)});
        points.push_back(points[first]);
        counts.push_back(INT(points.size() - first));
    }
    if (counts.empty())
        return FALSE;

    // Into the outline's space: moved to the character's place, y from the top downwards.
    for (POINT& p : points) {
        // minX and width collect the leftmost x and the position just past the rightmost one. Here
        // width is still a right edge; WarpText takes minX off once the whole text is recorded.
        p.x += state.xOffset;
        if (p.x < state.minX)
            state.minX = p.x;
        if (p.x >= state.width)
            state.width = p.x + 1;
        // Glyph y counts up from the baseline, which lies at ascent: with an ascent of 30, a glyph
        // y of 30 becomes 0 and a descender at -8 becomes 38, which raises the height to at least
        // 39.
        p.y = state.ascent - p.y;
        if (p.y >= state.height)
            state.height = p.y + 1;
    }
    return pMetaDC->PolyPolygon(points.data(), counts.data(), int(counts.size()));
}

// Called by EnumMetaFile for each record. It returns 1 on every path so the enumeration goes on;
// records other than polypolygons pass unchanged.
int WarpPointsProc(HDC, HANDLETABLE*, METARECORD* lpMR, int, LPARAM lParam)
{
    auto* state = reinterpret_cast<WarpState*>(lParam);
    if (!state || !lpMR || lpMR->rdFunction != wmf::META_POLYPOLYGON || lpMR->rdSize < 4)
        return 1;
    // rdSize counts 16-bit words, including the three of the size and function fields.
    const std::uint64_t words = std::uint64_t(lpMR->rdSize) - 3; // parameter words
    WORD* parm = lpMR->rdParm;
    const int nPolygons = SHORT(parm[0]);
    if (nPolygons <= 0 || std::uint64_t(nPolygons) + 1 > words)
        return 1;
    std::uint64_t nPoints = 0;
    for (int i = 0; i < nPolygons; ++i)
        nPoints += parm[1 + i];
    // The parameters are the polygon count, one point count per polygon, then x and y pairs: one
    // polygon of 5 points needs 1 + 1 + 10 = 12 words. Checking the sum first keeps the loop below
    // inside the record.
    if (1 + std::uint64_t(nPolygons) + 2 * nPoints > words)
        return 1; // a record that does not hold its points is left alone

    const WarpShape& shape = kWarpShapeTable[std::clamp(state->style, 0, kWarpStyleCount - 1)];
    WORD* pt = parm + 1 + nPolygons;
    for (std::uint64_t i = 0; i < nPoints; ++i, pt += 2) {
        // Moves the outline's left edge to 0, the origin the shape functions and offset tables
        // assume.
        SHORT x = Clamp16(std::int64_t(SHORT(pt[0])) - state->minX);
        SHORT y = SHORT(pt[1]);
        shape.proc(x, y, shape.a, shape.b, *state);
        pt[0] = WORD(x);
        pt[1] = WORD(y);
    }
    state->pointCount += int(nPoints);
    state->polygonCount += nPolygons;
    return 1;
}

// Returns the bent metafile, which passes to the caller, or null when none could be created; the
// outputs are zeroed first, so they hold defined values even then. A null pText records a plain
// rectangle, whereas an empty text records no polygons.
HMETAFILE WarpText(const QString* pText, SIZE* pExtent, const LOGFONTW& lf, int nStyle, int* pnPolygons,
                   int* pnPoints)
{
    WarpState state;
    state.style = std::clamp(nStyle, 0, kWarpStyleCount - 1);
    if (pExtent)
        *pExtent = SIZE{0, 0};
    if (pnPolygons)
        *pnPolygons = 0;
    if (pnPoints)
        *pnPoints = 0;

    CMetaFileDC meta;
    if (!meta.Create())
        return nullptr;

    // Measured on a display context.
    CDC display;
    CFont font;
    CFont* pOldFont = nullptr;
    TEXTMETRICW tm{};
    const bool haveFont = display.CreateCompatibleDC(nullptr) && font.CreateFontIndirect(&lf);
    if (haveFont) {
        pOldFont = display.SelectObject(&font);
        if (!display.GetTextMetrics(&tm))
            tm = TEXTMETRICW{};
    }
    // A font that cannot be made gives an empty outline.
    if (haveFont) {
        state.height = tm.tmHeight;
        state.ascent = tm.tmAscent;
        if (pText) {
            std::vector<BYTE> buffer;
            for (qsizetype i = 0; i < pText->size();) {
                // One character: a surrogate pair is taken whole.
                char32_t ch = pText->at(i).unicode();
                qsizetype len = 1;
                if (pText->at(i).isHighSurrogate() && i + 1 < pText->size() && pText->at(i + 1).isLowSurrogate()) {
                    ch = QChar::surrogateToUcs4(pText->at(i), pText->at(i + 1));
                    len = 2;
                }
                GLYPHMETRICS gm{};
                // The call without a buffer asks for the size. A blank such as a space yields 0
                // and records nothing, but still moves the next character on through the text
                // width measured below.
                const DWORD size = display.GetGlyphOutline(UINT(ch), GGO_NATIVE, &gm, 0, nullptr, &kIdentity);
                if (size != 0 && size != GDI_ERROR) {
                    buffer.assign(size, 0);
                    if (display.GetGlyphOutline(UINT(ch), GGO_NATIVE, &gm, size, buffer.data(), &kIdentity) != GDI_ERROR)
                        GlyphToPolygons(&meta, buffer.data(), size, state);
                }
                i += len;
                SIZE extent{0, 0};
                // The next character's place is the measured width of the text so far, not a sum
                // of glyph advances. It has to be taken after the current glyph is recorded,
                // because GlyphToPolygons uses the offset left by the previous round.
                display.GetTextExtentPoint32(pText->left(i), &extent);
                state.xOffset = WORD(extent.cx);
            }
            // Turns the right edge into a width. With minX -3, a right edge of 98 and a text width
            // of 100 this gives 103; taking the larger value keeps trailing blanks.
            state.width = std::max(state.width, state.xOffset) - state.minX;
        } else {
            state.width = std::max(0, int(tm.tmAveCharWidth));
            if (state.width > 0 && state.height > 0)
                RecordRectangle(meta, state.width, state.height);
        }
    }

    // The recording has to be closed first: that yields the handle whose records EnumMetaFile can
    // visit.
    HMETAFILE hmf = meta.Close();
    SIZE extent{state.width, state.height};

    if (hmf && state.width > 0 && state.height > 0) {
        // Only the reported extent grows; state.width stays the unbent width that the shape
        // functions scale by.
        if (state.style == kWarpLeanRight || state.style == kWarpLeanLeft)
            extent.cx += TruncInt(double(state.height) * 0.5);
        const WarpShape& shape = kWarpShapeTable[state.style];
        const int W = state.width, H = state.height;
        if (state.style == kWarpWaveUpRight || state.style == kWarpWaveDownRight) {
            // One entry for each x from 0 to W inclusive; zeros stand where the curve writes
            // nothing.
            state.table1.assign(size_t(W) + 1, 0);
            const POINT t1[4] = {{0, TruncInt(H * shape.a)},
                                 {LONG(std::int64_t(W) * 1271 / 2939), TruncInt(shape.a * double(std::int64_t(H) * 1856 / 1845))},
                                 {LONG(std::int64_t(W) * 1771 / 2939), 0},
                                 {W, 0}};
            BezierOffsets(t1, state.table1.data(), W + 1);
        } else if (state.style == kWarpPennantRight || state.style == kWarpPennantLeft) {
            state.table1.assign(size_t(W) + 1, 0);
            state.table2.assign(size_t(W) + 1, 0);
            const double q = H * shape.a / 512, r = H / 2490.0;
            // The first curve is the pennant's upper edge and the second its lower one. With H =
            // 2490, r is 1, so the edges run from 0 and 2384 at the left to 821 and 1245 at the
            // right.
            const POINT t1[4] = {{0, 0},
                                 {LONG(std::int64_t(W) * 1518 / 2886), TruncInt(1252 * q)},
                                 {LONG(std::int64_t(W) * 1310 / 2886), TruncInt(-572 * q)},
                                 {W, TruncInt(H * shape.a)}};
            const POINT t2[4] = {{0, TruncInt(2384 * r)},
                                 {LONG(std::int64_t(W) * 1510 / 2886), TruncInt(3031 * r)},
                                 {LONG(std::int64_t(W) * 1461 / 2886), TruncInt(541 * r)},
                                 {W, TruncInt(H * shape.b)}};
            BezierOffsets(t1, state.table1.data(), W + 1);
            BezierOffsets(t2, state.table2.data(), W + 1);
        }
        // The callback rewrites the points inside the records, so hmf itself carries the bend.
        // Width, height, minX and the tables must be final by now, and the tables can go
        // afterwards.
        EnumMetaFile(haveFont ? &display : nullptr, hmf, WarpPointsProc, reinterpret_cast<LPARAM>(&state));
        state.table1.clear();
        state.table2.clear();
    }

    if (pExtent)
        *pExtent = extent;
    if (pnPolygons)
        *pnPolygons = state.polygonCount;
    if (pnPoints)
        *pnPoints = state.pointCount;
    // The old font goes back first, since a font still selected into a device context must not be
    // deleted.
    if (pOldFont)
        display.SelectObject(pOldFont);
    font.DeleteObject();
    display.DeleteDC();
    return hmf;
}
