#pragma once
// A pen: width in world units (0 draws one device pixel wide), a colour or a
// brush, caps, joins, dashes in pen widths and alignment.
#include "framework/gdiplus/GdiplusTypes.h"
#include "framework/gdiplus/StrokeBuilder.h"

#include <memory>
#include <vector>

namespace Gdiplus {

class Brush;
class Matrix;

class Pen {
public:
    Pen(const Color& color, REAL width = 1.0f);
    Pen(const Brush* brush, REAL width = 1.0f);
    ~Pen();
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

    Pen* Clone() const;

    Status SetWidth(REAL width);
    REAL GetWidth() const { return m_width; }

    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    Status SetBrush(const Brush* brush);
    // A copy of the pen's brush (a solid brush of its colour when it has none);
    // the caller deletes it.
    Brush* GetBrush() const;
    PenType GetPenType() const;

    Status SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap);
    Status SetStartCap(LineCap startCap);
    Status SetEndCap(LineCap endCap);
    Status SetDashCap(DashCap dashCap);
    LineCap GetStartCap() const { return m_startCap; }
    LineCap GetEndCap() const { return m_endCap; }
    DashCap GetDashCap() const { return m_dashCap; }

    Status SetLineJoin(LineJoin lineJoin);
    LineJoin GetLineJoin() const { return m_lineJoin; }
    Status SetMiterLimit(REAL miterLimit);
    REAL GetMiterLimit() const { return m_miterLimit; }

    Status SetDashStyle(DashStyle dashStyle);
    DashStyle GetDashStyle() const { return m_dashStyle; }
    Status SetDashOffset(REAL dashOffset);
    REAL GetDashOffset() const { return m_dashOffset; }
    // Runs in pen widths, starting with a dash; sets the style to custom.
    Status SetDashPattern(const REAL* dashArray, INT count);
    INT GetDashPatternCount() const;
    Status GetDashPattern(REAL* dashArray, INT count) const;

    Status SetAlignment(PenAlignment penAlignment);
    PenAlignment GetAlignment() const { return m_alignment; }

    Status GetLastStatus() const;

    // For the drawing layer: the stroke description with the given width.
    detail::StrokeStyle MakeStrokeStyle(double width) const;
    const Brush* FillBrush() const { return m_brush.get(); }
    ARGB ColorValue() const { return m_color.GetValue(); }

private:
    Status SetStatus(Status s) const;
    std::vector<REAL> DashRuns() const;

    Color m_color;
    std::unique_ptr<Brush> m_brush;
    REAL m_width = 1;
    LineCap m_startCap = LineCapFlat;
    LineCap m_endCap = LineCapFlat;
    DashCap m_dashCap = DashCapFlat;
    LineJoin m_lineJoin = LineJoinMiter;
    REAL m_miterLimit = 10;
    DashStyle m_dashStyle = DashStyleSolid;
    std::vector<REAL> m_customDash;
    REAL m_dashOffset = 0;
    PenAlignment m_alignment = PenAlignmentCenter;
    mutable Status m_lastResult = Ok;
};

} // namespace Gdiplus
