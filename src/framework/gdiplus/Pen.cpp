/*
 * Keeps the settings of a pen and turns them into a stroke description for drawing. Setters that
 * can refuse their input check it before storing anything, so a refused call leaves the pen as it
 * was and records the failure for GetLastStatus. The paint is m_brush when one is set and m_color
 * otherwise, so readers of the colour or type look at the brush first. Style and custom pattern
 * meet in DashRuns, which feeds both the pattern getters and MakeStrokeStyle.
 */
#include "framework/gdiplus/Pen.h"

#include "framework/gdiplus/Brush.h"
#include "framework/gdiplus/SolidBrush.h"

#include <cmath>

namespace Gdiplus {

namespace {

bool validLineCap(LineCap c)
{
    switch (c) {
    case LineCapFlat:
    case LineCapSquare:
    case LineCapRound:
    case LineCapTriangle:
    case LineCapNoAnchor:
    case LineCapSquareAnchor:
    case LineCapRoundAnchor:
    case LineCapDiamondAnchor:
    case LineCapArrowAnchor:
    case LineCapCustom:
        return true;
    default:
        return false;
    }
}

bool validDashCap(DashCap c) { return c == DashCapFlat || c == DashCapRound || c == DashCapTriangle; }

} // namespace

// A refused width leaves the default of 1 in place; the object exists either way, so the caller
// learns of the failure through GetLastStatus.
Pen::Pen(const Color& color, REAL width) : m_color(color)
{
    if (!std::isfinite(width) || width < 0)
        SetStatus(InvalidParameter);
    else
        m_width = width;
}

Pen::Pen(const Brush* brush, REAL width)
{
    if (!brush || !std::isfinite(width) || width < 0) {
        SetStatus(InvalidParameter);
        return;
    }
    m_width = width;
    // The pen owns a clone, so the caller may change or delete its brush afterwards.
    m_brush.reset(brush->Clone());
}

// Defined here because the header only forward-declares Brush, and unique_ptr needs the complete
// type to delete it.
Pen::~Pen() = default;

Pen* Pen::Clone() const
{
    // The recorded status is not carried over, so the copy starts with Ok. A new setting has to be
    // added to this list by hand or clones lose it.
    auto* p = new Pen(m_color, m_width);
    if (m_brush)
        p->m_brush.reset(m_brush->Clone());
    p->m_startCap = m_startCap;
    p->m_endCap = m_endCap;
    p->m_dashCap = m_dashCap;
    p->m_lineJoin = m_lineJoin;
    p->m_miterLimit = m_miterLimit;
    p->m_dashStyle = m_dashStyle;
    p->m_customDash = m_customDash;
    p->m_dashOffset = m_dashOffset;
    p->m_alignment = m_alignment;
    return p;
}

// Only failures are stored, so a later success does not hide an earlier error. The field is
// mutable so that const getters can report too.
Status Pen::SetStatus(Status s) const
{
    if (s != Ok)
        m_lastResult = s;
    return s;
}

// Reading clears the record: a second call in a row returns Ok.
Status Pen::GetLastStatus() const
{
    const Status s = m_lastResult;
    m_lastResult = Ok;
    return s;
}

Status Pen::SetWidth(REAL width)
{
    if (!std::isfinite(width) || width < 0)
        return SetStatus(InvalidParameter);
    m_width = width;
    return Ok;
}

Status Pen::SetColor(const Color& color)
{
    m_color = color;
    // A brush would take precedence over the colour, so it has to go for the new colour to show.
    m_brush.reset();
    return Ok;
}

Status Pen::GetColor(Color* color) const
{
    if (!color)
        return SetStatus(InvalidParameter);
    if (m_brush) {
        // Only a solid brush has a single colour to report, and this check is also what makes the
        // downcast below valid.
        if (m_brush->GetType() != BrushTypeSolidColor)
            return SetStatus(InvalidParameter);
        return static_cast<const SolidBrush*>(m_brush.get())->GetColor(color);
    }
    *color = m_color;
    return Ok;
}

Status Pen::SetBrush(const Brush* brush)
{
    if (!brush)
        return SetStatus(InvalidParameter);
    // The clone is made before reset deletes the old brush, so passing the pen's own FillBrush()
    // works. m_color keeps its old value but is not consulted while a brush is set.
    m_brush.reset(brush->Clone());
    return Ok;
}

Brush* Pen::GetBrush() const { return m_brush ? m_brush->Clone() : new SolidBrush(m_color); }

PenType Pen::GetPenType() const
{
    if (!m_brush)
        return PenTypeSolidColor;
    switch (m_brush->GetType()) {
    case BrushTypeSolidColor: return PenTypeSolidColor;
    case BrushTypeHatchFill: return PenTypeHatchFill;
    case BrushTypeTextureFill: return PenTypeTextureFill;
    case BrushTypePathGradient: return PenTypePathGradient;
    case BrushTypeLinearGradient: return PenTypeLinearGradient;
    }
    // Reached for a brush type without a case above, since the switch has no default.
    return PenTypeUnknown;
}

Status Pen::SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap)
{
    // All three caps are checked before the first is stored, so one bad value changes none of
    // them.
    if (!validLineCap(startCap) || !validLineCap(endCap) || !validDashCap(dashCap))
        return SetStatus(InvalidParameter);
    m_startCap = startCap;
    m_endCap = endCap;
    m_dashCap = dashCap;
    return Ok;
}

Status Pen::SetStartCap(LineCap startCap)
{
    if (!validLineCap(startCap))
        return SetStatus(InvalidParameter);
    m_startCap = startCap;
    return Ok;
}

Status Pen::SetEndCap(LineCap endCap)
{
    if (!validLineCap(endCap))
        return SetStatus(InvalidParameter);
    m_endCap = endCap;
    return Ok;
}

Status Pen::SetDashCap(DashCap dashCap)
{
    if (!validDashCap(dashCap))
        return SetStatus(InvalidParameter);
    m_dashCap = dashCap;
    return Ok;
}

Status Pen::SetLineJoin(LineJoin lineJoin)
{
    // The range test relies on the enum values running without gaps from miter to clipped miter.
    if (lineJoin < LineJoinMiter || lineJoin > LineJoinMiterClipped)
        return SetStatus(InvalidParameter);
    m_lineJoin = lineJoin;
    return Ok;
}

Status Pen::SetMiterLimit(REAL miterLimit)
{
    if (!std::isfinite(miterLimit))
        return SetStatus(InvalidParameter);
    // Limits below 1 are raised rather than refused: 0.5 and -3 are both stored as 1 and return
    // Ok.
    m_miterLimit = miterLimit < 1 ? 1 : miterLimit;
    return Ok;
}

Status Pen::SetDashStyle(DashStyle dashStyle)
{
    if (dashStyle < DashStyleSolid || dashStyle > DashStyleCustom)
        return SetStatus(InvalidParameter);
    m_dashStyle = dashStyle;
    return Ok;
}

Status Pen::SetDashOffset(REAL dashOffset)
{
    if (!std::isfinite(dashOffset))
        return SetStatus(InvalidParameter);
    m_dashOffset = dashOffset;
    return Ok;
}

Status Pen::SetDashPattern(const REAL* dashArray, INT count)
{
    if (!dashArray || count <= 0 || count > 1024)
        return SetStatus(InvalidParameter);
    // Zero and negative runs are refused, and the whole array is checked before the old pattern is
    // replaced.
    for (INT i = 0; i < count; ++i)
        if (!std::isfinite(dashArray[i]) || dashArray[i] <= 0)
            return SetStatus(InvalidParameter);
    m_customDash.assign(dashArray, dashArray + count);
    m_dashStyle = DashStyleCustom;
    return Ok;
}

// Solid, and custom with no pattern set yet, give an empty list. The custom runs stay stored while
// another style is chosen, so switching back to custom restores them. As an example, {3, 1} on a
// pen 2 units wide means 6 units drawn and 2 left out.
std::vector<REAL> Pen::DashRuns() const
{
    switch (m_dashStyle) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom: return m_customDash;
    case DashStyleSolid:
    default: return {};
    }
}

INT Pen::GetDashPatternCount() const { return INT(DashRuns().size()); }

Status Pen::GetDashPattern(REAL* dashArray, INT count) const
{
    const std::vector<REAL> runs = DashRuns();
    // A larger buffer is fine and its extra entries stay untouched. A dash-dot pen has 4 runs, so
    // a count of 3 fails; a solid pen has none and fails too.
    if (!dashArray || count < INT(runs.size()) || runs.empty())
        return SetStatus(InvalidParameter);
    std::copy(runs.begin(), runs.end(), dashArray);
    return Ok;
}

Status Pen::SetAlignment(PenAlignment penAlignment)
{
    if (penAlignment != PenAlignmentCenter && penAlignment != PenAlignmentInset)
        return SetStatus(InvalidParameter);
    m_alignment = penAlignment;
    return Ok;
}

// The caller's width is used instead of m_width, which lets it pass a scaled or minimum width.
// Dashes stay in multiples of the width, and alignment is not part of the result.
detail::StrokeStyle Pen::MakeStrokeStyle(double width) const
{
    detail::StrokeStyle s;
    s.width = width;
    s.startCap = m_startCap;
    s.endCap = m_endCap;
    s.dashCap = m_dashCap;
    s.join = m_lineJoin;
    s.miterLimit = m_miterLimit;
    for (REAL v : DashRuns())
        s.dashes.push_back(v);
    s.dashOffset = m_dashOffset;
    return s;
}

} // namespace Gdiplus
