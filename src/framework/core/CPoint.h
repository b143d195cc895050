/*
 * Gives the plain POINT record constructors, comparison and arithmetic. The operand's type decides
 * the result: a point plus or minus a size is a point, while a point minus a point is a size. The
 * compound operators all go through Offset.
 */
#pragma once
#include "framework/core/CSize.h"

// Adds no fields and no virtual functions, so it keeps POINT's 8-byte layout.
class CPoint : public POINT {
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int x_, int y_) : POINT{x_, y_} {}
    constexpr CPoint(const POINT& p) : POINT{p} {}
    // Explicit, so a size is not silently taken for a point.
    constexpr explicit CPoint(const SIZE& s) : POINT{s.cx, s.cy} {}

    constexpr void Offset(int dx, int dy) { x += dx; y += dy; }
    constexpr void Offset(const POINT& p) { Offset(p.x, p.y); }
    constexpr void Offset(const SIZE& s) { Offset(s.cx, s.cy); }
    constexpr void SetPoint(int x_, int y_) { x = x_; y = y_; }

    constexpr bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const POINT& o) const { return !(*this == o); }
    // The cast picks the POINT overload; without it this operator would call itself.
    constexpr bool operator==(const CPoint& o) const { return *this == static_cast<const POINT&>(o); }
    constexpr bool operator!=(const CPoint& o) const { return !(*this == o); }
    constexpr CPoint operator+(const SIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
    constexpr CPoint operator-(const SIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
    // Adding two points sums their coordinates and stays a point, unlike the subtraction below.
    constexpr CPoint operator+(const POINT& p) const { return CPoint(x + p.x, y + p.y); }
    // Point minus point is the distance between them, as a size.
    constexpr CSize operator-(const POINT& p) const { return CSize(x - p.x, y - p.y); }
    constexpr CPoint operator-() const { return CPoint(-x, -y); }
    constexpr CPoint& operator+=(const SIZE& s) { Offset(s); return *this; }
    constexpr CPoint& operator-=(const SIZE& s) { Offset(-s.cx, -s.cy); return *this; }
    constexpr CPoint& operator+=(const POINT& p) { Offset(p); return *this; }
    constexpr CPoint& operator-=(const POINT& p) { Offset(-p.x, -p.y); return *this; }
};
