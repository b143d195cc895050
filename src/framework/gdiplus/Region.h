/*
 * Stores an area as a flag plus a Qt path, so the unbounded plane needs no geometry of its own.
 * The public operations change the region in place and report a Status, while the lower group
 * hands the drawing layer the path and lets it combine paths directly. Failures also stay in the
 * object until GetLastStatus reads them.
 */
#pragma once
// An area of the plane: empty, infinite, or the inside of rectangles and paths
// combined by intersection, union, exclusive or, exclusion and complement.
#include "framework/gdiplus/GdiplusTypes.h"

#include <QPainterPath>
#include <QTransform>

namespace Gdiplus {

// The queries accept a Graphics pointer but do not use it, beyond passing it between overloads.
class Graphics;
class GraphicsPath;
class Matrix;

class Region {
public:
    Region(); // infinite
    explicit Region(const RectF& rect);
    explicit Region(const Rect& rect);
    explicit Region(const GraphicsPath* path);
    // Copying is disabled; use Clone, whose result the caller must delete.
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    Region* Clone() const;

    Status MakeInfinite();
    Status MakeEmpty();

    // In this group the region is the left operand and receives the result.
    Status Intersect(const RectF& rect);
    Status Intersect(const Rect& rect);
    Status Intersect(const GraphicsPath* path);
    Status Intersect(const Region* region);
    Status Union(const RectF& rect);
    Status Union(const Rect& rect);
    Status Union(const GraphicsPath* path);
    Status Union(const Region* region);
    Status Xor(const RectF& rect);
    Status Xor(const Rect& rect);
    Status Xor(const GraphicsPath* path);
    Status Xor(const Region* region);
    Status Exclude(const RectF& rect);
    Status Exclude(const Rect& rect);
    Status Exclude(const GraphicsPath* path);
    Status Exclude(const Region* region);
    // Keeps the part of the argument outside this region. With this region 0 to 10 and an argument
    // 5 to 15 along x, 10 to 15 remains.
    Status Complement(const RectF& rect);
    Status Complement(const Rect& rect);
    Status Complement(const GraphicsPath* path);
    Status Complement(const Region* region);

    Status Translate(REAL dx, REAL dy);
    Status Translate(INT dx, INT dy);
    Status Transform(const Matrix* matrix);

    Status GetBounds(RectF* rect, const Graphics* g) const;
    Status GetBounds(Rect* rect, const Graphics* g) const;
    BOOL IsEmpty(const Graphics* g) const;
    BOOL IsInfinite(const Graphics* g) const;
    BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
    BOOL IsVisible(const PointF& point, const Graphics* g = nullptr) const;
    BOOL IsVisible(INT x, INT y, const Graphics* g = nullptr) const;
    BOOL IsVisible(const Point& point, const Graphics* g = nullptr) const;
    BOOL IsVisible(const RectF& rect, const Graphics* g = nullptr) const;
    BOOL IsVisible(const Rect& rect, const Graphics* g = nullptr) const;
    BOOL Equals(const Region* region, const Graphics* g) const;

    // Returns the last failure and resets it to Ok.
    Status GetLastStatus() const;

    // For the drawing layer.
    bool Infinite() const { return m_infinite; }
    // The area as a Qt path (the infinite region as a very large rectangle).
    QPainterPath Area() const;
    // Also ends the infinite state, even when the given path is empty.
    void SetArea(const QPainterPath& area);
    // Takes its path as it is, without the checks the public operations make.
    void Combine(const QPainterPath& other, CombineMode mode);
    void Combine(const Region& other, CombineMode mode);
    static QPainterPath PathArea(const GraphicsPath& path);
    static QPainterPath RectArea(const RectF& rect);
    static QRectF InfiniteRect();

private:
    Status SetStatus(Status s) const;

    // While this is true m_area is empty and must not be read as the region's area; use Area()
    // instead.
    bool m_infinite = true;
    QPainterPath m_area;
    // Mutable because const queries record failures too.
    mutable Status m_lastResult = Ok;
};

} // namespace Gdiplus
