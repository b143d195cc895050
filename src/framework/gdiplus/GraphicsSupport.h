#pragma once
// What the Graphics and GraphicsPath sources share: finiteness checks, integer points taken as
// real ones, and bringing a lazily kept printer page up to date before a call touches it.
#include "framework/dc/LazyShadow.h"
#include "framework/dc/VectorTarget.h"
#include "framework/gdiplus/GdiplusTarget.h"
#include "framework/gdiplus/GdiplusTypes.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Gdiplus {

inline bool fin(double v) { return std::isfinite(v); }
inline bool finRect(const RectF& r) { return fin(r.X) && fin(r.Y) && fin(r.Width) && fin(r.Height); }

template <typename P>
std::vector<PointF> toF(const P* points, INT count)
{
    std::vector<PointF> out;
    out.reserve(size_t(std::max(0, count)));
    for (INT i = 0; i < count; ++i)
        out.push_back(PointF(REAL(points[i].X), REAL(points[i].Y)));
    return out;
}

// A printer page keeps its pixels lazily: the area a call reads or writes is brought up to date
// before the call touches it.
inline void touch(const GdiplusTarget& target, const QRect& area)
{
    if (LazyShadow* lazy = VectorTarget::LazyOf(target.vector))
        lazy->Prepare(area);
}

} // namespace Gdiplus
