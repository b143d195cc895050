/*
 * Adds geometry to the plain RECT record: tests, moving, resizing, intersection and union. Sides
 * are stored as given and may be inverted until NormalizeRect is called; the area tests treat an
 * inverted rectangle as empty. The operators are thin wrappers over the named methods, so a change
 * to OffsetRect, IntersectRect or UnionRect reaches them too.
 */
#pragma once
// A rectangle with Windows' meaning: right and bottom are outside it.
#include "framework/core/CPoint.h"

class CRect : public RECT {
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) : RECT{r} {}
    // The far corner is derived: (10,20) with size 30 by 40 gives (10,20,40,60).
    constexpr CRect(const POINT& topLeft, const SIZE& size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    constexpr CRect(const POINT& topLeft, const POINT& bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Negative for an inverted rectangle: left 50 and right 20 give -30.
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the half toward zero: sides 0 and 5 give 2, sides -5 and 0 give -2.
    constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Empty when it has no area (width or height not positive).
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Stricter than IsRectEmpty: (5,5,5,5) is empty but not null.
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool PtInRect(const POINT& p) const
    {
        // (0,0,10,10) holds (9,9) but not (10,9). An empty or inverted rectangle holds no point.
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr bool EqualRect(const RECT& r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }

    constexpr void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    constexpr void CopyRect(const RECT& r) { *static_cast<RECT*>(this) = r; }
    // Swaps each axis on its own: (30,5,10,20) becomes (10,5,30,20).
    constexpr void NormalizeRect()
    {
        if (left > right) { const LONG t = left; left = right; right = t; }
        if (top > bottom) { const LONG t = top; top = bottom; bottom = t; }
    }
    // Moves both sides of each axis, so the width grows by 2x: (10,10,20,20) by 2 and 2 gives
    // (8,8,22,22). Negative amounts shrink it, and nothing stops the sides from crossing.
    constexpr void InflateRect(int x, int y) { left -= x; top -= y; right += x; bottom += y; }
    constexpr void InflateRect(const SIZE& s) { InflateRect(s.cx, s.cy); }
    // All four amounts point outward, so positive values enlarge every side.
    constexpr void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    constexpr void DeflateRect(int x, int y) { InflateRect(-x, -y); }
    constexpr void DeflateRect(const SIZE& s) { InflateRect(-s.cx, -s.cy); }
    constexpr void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    constexpr void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    constexpr void OffsetRect(const POINT& p) { OffsetRect(p.x, p.y); }
    constexpr void OffsetRect(const SIZE& s) { OffsetRect(s.cx, s.cy); }
    // Keeps the size: (10,10,30,20) moved to (0,5) becomes (0,5,20,15).
    constexpr void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }

    // Both return whether the result is non-empty; an empty intersection is (0,0,0,0).
    constexpr bool IntersectRect(const RECT& a, const RECT& b)
    {
        // Takes the inner edge on each side: (0,0,10,10) and (5,5,20,20) give (5,5,10,10). The
        // result is built apart from *this because operator&= passes *this as an operand.
        // Rectangles that only share an edge come out empty.
        const CRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                      a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
        if (r.IsRectEmpty()) { SetRectEmpty(); return false; }
        *this = r;
        return true;
    }
    // Empty rectangles take no part in a union.
    constexpr bool UnionRect(const RECT& a, const RECT& b)
    {
        // The copies give plain RECT operands the IsRectEmpty test.
        const CRect ra(a), rb(b);
        // Inverted operands count as empty here and are ignored as well.
        if (ra.IsRectEmpty()) { if (rb.IsRectEmpty()) { SetRectEmpty(); return false; } *this = rb; return true; }
        if (rb.IsRectEmpty()) { *this = ra; return true; }
        // The bounding box may cover ground in neither operand: (0,0,2,2) and (8,8,10,10) give
        // (0,0,10,10).
        SetRect(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
                ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
        return true;
    }

    constexpr bool operator==(const RECT& r) const { return EqualRect(r); }
    constexpr bool operator!=(const RECT& r) const { return !EqualRect(r); }
    constexpr bool operator==(const CRect& r) const { return EqualRect(r); }
    constexpr bool operator!=(const CRect& r) const { return !EqualRect(r); }
    constexpr CRect& operator+=(const POINT& p) { OffsetRect(p); return *this; }
    constexpr CRect& operator-=(const POINT& p) { OffsetRect(-p.x, -p.y); return *this; }
    constexpr CRect operator+(const POINT& p) const { CRect r(*this); r.OffsetRect(p); return r; }
    constexpr CRect operator-(const POINT& p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
    // The returned flag is dropped; callers see an empty overlap as (0,0,0,0).
    constexpr CRect operator&(const RECT& o) const { CRect r; r.IntersectRect(*this, o); return r; }
    constexpr CRect operator|(const RECT& o) const { CRect r; r.UnionRect(*this, o); return r; }
    constexpr CRect& operator&=(const RECT& o) { IntersectRect(*this, o); return *this; }
    constexpr CRect& operator|=(const RECT& o) { UnionRect(*this, o); return *this; }
};
