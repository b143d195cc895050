/*
 * Gives the plain SIZE record constructors, comparison and component-wise arithmetic; results may
 * be negative, since nothing is clamped.
 */
#pragma once
#include "framework/core/WinStructs.h"

/* Adds no fields, so it keeps SIZE's 8-byte layout. */
class CSize : public SIZE {
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
    constexpr CSize(const SIZE& s) : SIZE{s} {}

    constexpr bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    constexpr bool operator!=(const SIZE& o) const { return !(*this == o); }
    /* The cast picks the SIZE overload; without it this operator would call itself. */
    constexpr bool operator==(const CSize& o) const { return *this == static_cast<const SIZE&>(o); }
    constexpr bool operator!=(const CSize& o) const { return !(*this == o); }
    constexpr CSize operator+(const SIZE& o) const { return CSize(cx + o.cx, cy + o.cy); }
    constexpr CSize operator-(const SIZE& o) const { return CSize(cx - o.cx, cy - o.cy); }
    constexpr CSize operator-() const { return CSize(-cx, -cy); }
    constexpr CSize& operator+=(const SIZE& o) { cx += o.cx; cy += o.cy; return *this; }
    constexpr CSize& operator-=(const SIZE& o) { cx -= o.cx; cy -= o.cy; return *this; }
};
