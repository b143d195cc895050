/*
 * Combines, moves and queries areas of the plane, using Qt's path operations for the geometry. A
 * region is either infinite, marked by a flag with an empty path, or exactly what its path covers.
 * The public operations check their argument, turn it into a path or pass the other region on, and
 * end in one of the two Combine overloads, which treat the infinite cases apart. Results are
 * stored through SetArea, MakeInfinite or MakeEmpty, which keep flag and path in step. Refused
 * arguments leave the area unchanged and are recorded for GetLastStatus.
 */
#include "framework/gdiplus/Region.h"

#include "framework/gdiplus/GraphicsPath.h"
#include "framework/gdiplus/Matrix.h"

#include <cmath>

namespace Gdiplus {

namespace {

bool finiteRect(const RectF& r)
{
    return std::isfinite(r.X) && std::isfinite(r.Y) && std::isfinite(r.Width) && std::isfinite(r.Height);
}

// Written as !(x > 0) so that a NaN size also counts as no area. A path can hold elements and
// still be flat, such as a rectangle of zero width, so isEmpty alone is not enough.
bool noArea(const QPainterPath& p)
{
    if (p.isEmpty())
        return true;
    const QRectF b = p.boundingRect();
    return !(b.width() > 0) || !(b.height() > 0);
}

} // namespace

Region::Region() = default;

Region::Region(const RectF& rect)
{
    if (!finiteRect(rect)) {
        SetStatus(InvalidParameter);
        // The flag starts out true, so it is cleared here to make a failed construction an empty
        // region instead of the whole plane.
        m_infinite = false;
        return;
    }
    SetArea(RectArea(rect));
}

Region::Region(const Rect& rect) : Region(RectF(rect)) {}

Region::Region(const GraphicsPath* path)
{
    if (!path) {
        SetStatus(InvalidParameter);
        m_infinite = false;
        return;
    }
    SetArea(PathArea(*path));
}

// Copies the area but not the recorded status; the caller owns the result.
Region* Region::Clone() const
{
    auto* r = new Region();
    r->m_infinite = m_infinite;
    r->m_area = m_area;
    return r;
}

Status Region::SetStatus(Status s) const
{
    if (s != Ok)
        m_lastResult = s;
    return s;
}

Status Region::GetLastStatus() const
{
    const Status s = m_lastResult;
    m_lastResult = Ok;
    return s;
}

// Runs from -2^22 to 2^22 on both axes. These powers of two convert to float and int without
// rounding, so both forms of GetBounds report them exactly.
QRectF Region::InfiniteRect() { return QRectF(-4194304.0, -4194304.0, 8388608.0, 8388608.0); }

QPainterPath Region::RectArea(const RectF& rect)
{
    QPainterPath p;
    // Rectangles with a negative size still cover the same area.
    p.addRect(QRectF(rect.X, rect.Y, rect.Width, rect.Height).normalized());
    return p;
}

QPainterPath Region::PathArea(const GraphicsPath& path) { return path.ToQPainterPath(); }

// Gives infinite regions a concrete outline for the operations that need one, such as subtraction.
QPainterPath Region::Area() const
{
    if (m_infinite) {
        QPainterPath p;
        p.addRect(InfiniteRect());
        return p;
    }
    return m_area;
}

void Region::SetArea(const QPainterPath& area)
{
    m_infinite = false;
    m_area = area;
}

// Combines with a finite area. Intersecting the infinite region yields the other path itself, and
// a union with it changes nothing, so neither needs the large rectangle.
void Region::Combine(const QPainterPath& other, CombineMode mode)
{
    switch (mode) {
    case CombineModeReplace:
        SetArea(other);
        break;
    case CombineModeIntersect:
        SetArea(m_infinite ? other : m_area.intersected(other));
        break;
    case CombineModeUnion:
        if (!m_infinite)
            SetArea(m_area.united(other));
        break;
    case CombineModeXor: {
        // Exclusive or is everything in either area minus what they share. An infinite region
        // enters as the large rectangle, so the result is an ordinary path and the infinite flag
        // is cleared.
        const QPainterPath a = Area();
        SetArea(a.united(other).subtracted(a.intersected(other)));
        break;
    }
    case CombineModeExclude:
        // Cutting a hole in the infinite region leaves the large rectangle with that hole, after
        // which IsInfinite returns FALSE.
        SetArea(Area().subtracted(other));
        break;
    case CombineModeComplement:
        // Complement is the part of the other area outside this one, the reverse of exclude.
        // Nothing lies outside the infinite region, hence the empty path.
        SetArea(m_infinite ? QPainterPath() : other.subtracted(m_area));
        break;
    }
}

void Region::Combine(const Region& other, CombineMode mode)
{
    // A finite operand goes to the path overload; from here on the other region is the whole
    // plane.
    if (!other.m_infinite) {
        Combine(other.m_area, mode);
        return;
    }
    switch (mode) {
    case CombineModeReplace:
    case CombineModeUnion:
        MakeInfinite();
        break;
    // Intersecting with the whole plane changes nothing.
    case CombineModeIntersect:
        break;
    case CombineModeXor:
    // With the whole plane as operand, both modes mean everything outside this region, so they
    // share the code.
    case CombineModeComplement:
        if (m_infinite) {
            MakeEmpty();
        } else {
            QPainterPath everything;
            everything.addRect(InfiniteRect());
            SetArea(everything.subtracted(m_area));
        }
        break;
    case CombineModeExclude:
        MakeEmpty();
        break;
    }
}

Status Region::MakeInfinite()
{
    m_infinite = true;
    // The old path is dropped so that an infinite region never carries a stale area.
    m_area = QPainterPath();
    return Ok;
}

Status Region::MakeEmpty()
{
    SetArea(QPainterPath());
    return Ok;
}

// Generates the four overloads of one operation. The integer rectangle goes through the float
// version, and the check comes before Combine, so a null pointer or a non-finite rectangle leaves
// the region as it was.
#define VELMET_REGION_OPS(Name, Mode)                                                                                \
    Status Region::Name(const RectF& rect)                                                                           \
    {                                                                                                                \
        if (!finiteRect(rect))                                                                                       \
            return SetStatus(InvalidParameter);                                                                      \
        Combine(RectArea(rect), Mode);                                                                               \
        return Ok;                                                                                                   \
    }                                                                                                                \
    Status Region::Name(const Rect& rect) { return Name(RectF(rect)); }                                             \
    Status Region::Name(const GraphicsPath* path)                                                                    \
    {                                                                                                                \
        if (!path)                                                                                                   \
            return SetStatus(InvalidParameter);                                                                      \
        Combine(PathArea(*path), Mode);                                                                              \
        return Ok;                                                                                                   \
    }                                                                                                                \
    Status Region::Name(const Region* region)                                                                        \
    {                                                                                                                \
        if (!region)                                                                                                 \
            return SetStatus(InvalidParameter);                                                                      \
        Combine(*region, Mode);                                                                                      \
        return Ok;                                                                                                   \
    }

VELMET_REGION_OPS(Intersect, CombineModeIntersect)
VELMET_REGION_OPS(Union, CombineModeUnion)
VELMET_REGION_OPS(Xor, CombineModeXor)
VELMET_REGION_OPS(Exclude, CombineModeExclude)
VELMET_REGION_OPS(Complement, CombineModeComplement)
#undef VELMET_REGION_OPS

Status Region::Translate(REAL dx, REAL dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return SetStatus(InvalidParameter);
    // The whole plane stays the whole plane however it is moved, so only a finite path is shifted.
    if (!m_infinite)
        m_area.translate(dx, dy);
    return Ok;
}

Status Region::Translate(INT dx, INT dy) { return Translate(REAL(dx), REAL(dy)); }

Status Region::Transform(const Matrix* matrix)
{
    if (!matrix)
        return SetStatus(InvalidParameter);
    // As with Translate, the infinite region is left alone, whatever the matrix holds.
    if (!m_infinite)
        m_area = matrix->ToQTransform().map(m_area);
    return Ok;
}

Status Region::GetBounds(RectF* rect, const Graphics*) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    // A flat or empty area reports a zero rectangle at the origin, even if its path lies
    // elsewhere.
    const QRectF b = m_infinite ? InfiniteRect() : noArea(m_area) ? QRectF() : m_area.boundingRect();
    *rect = RectF(REAL(b.x()), REAL(b.y()), REAL(b.width()), REAL(b.height()));
    return Ok;
}

Status Region::GetBounds(Rect* rect, const Graphics* g) const
{
    if (!rect)
        return SetStatus(InvalidParameter);
    RectF r;
    GetBounds(&r, g);
    // Rounds outwards so the integer rectangle covers the whole area: an extent from 1.2 to 3.7
    // becomes 1 to 4, so the width is 3. Floor is used because a cast would move -0.5 to 0 and cut
    // off the edge.
    const INT l = INT(std::floor(r.X)), t = INT(std::floor(r.Y));
    *rect = Rect(l, t, INT(std::ceil(r.GetRight())) - l, INT(std::ceil(r.GetBottom())) - t);
    return Ok;
}

BOOL Region::IsEmpty(const Graphics*) const { return !m_infinite && noArea(m_area) ? TRUE : FALSE; }
BOOL Region::IsInfinite(const Graphics*) const { return m_infinite ? TRUE : FALSE; }

BOOL Region::IsVisible(REAL x, REAL y, const Graphics*) const
{
    // The return value cannot tell an error from a miss, so the reason is left in the status.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        SetStatus(InvalidParameter);
        return FALSE;
    }
    return m_infinite || m_area.contains(QPointF(x, y)) ? TRUE : FALSE;
}

BOOL Region::IsVisible(const PointF& p, const Graphics* g) const { return IsVisible(p.X, p.Y, g); }
BOOL Region::IsVisible(INT x, INT y, const Graphics* g) const { return IsVisible(REAL(x), REAL(y), g); }
BOOL Region::IsVisible(const Point& p, const Graphics* g) const { return IsVisible(REAL(p.X), REAL(p.Y), g); }

BOOL Region::IsVisible(const RectF& rect, const Graphics*) const
{
    if (!finiteRect(rect)) {
        SetStatus(InvalidParameter);
        return FALSE;
    }
    if (m_infinite)
        return TRUE;
    // The overlap must have area. For a region from 0 to 10, a rectangle starting at x = 10 only
    // touches the edge and gives FALSE, as does a rectangle of zero width.
    return !noArea(m_area.intersected(RectArea(rect))) ? TRUE : FALSE;
}

BOOL Region::IsVisible(const Rect& rect, const Graphics* g) const { return IsVisible(RectF(rect), g); }

BOOL Region::Equals(const Region* region, const Graphics*) const
{
    if (!region) {
        SetStatus(InvalidParameter);
        return FALSE;
    }
    // An infinite region equals only another infinite one; a path as big as InfiniteRect() does
    // not count.
    if (m_infinite || region->m_infinite)
        return m_infinite == region->m_infinite ? TRUE : FALSE;
    // Compares coverage, not path elements: two regions are equal when neither has any area left
    // after the other is subtracted, however their outlines were built.
    return noArea(m_area.subtracted(region->m_area)) && noArea(region->m_area.subtracted(m_area)) ? TRUE : FALSE;
}

} // namespace Gdiplus
