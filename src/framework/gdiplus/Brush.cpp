/*
 * Brushes remember their last failure, which a later success does not clear; GetLastStatus returns
 * it and resets it.
 */
#include "framework/gdiplus/Brush.h"

namespace Gdiplus {

Brush::Brush(BrushType type) : m_type(type) {}

Brush::~Brush() = default;

Status Brush::SetStatus(Status s) const
{
    if (s != Ok)
        m_lastResult = s;
    return s;
}

Status Brush::GetLastStatus() const
{
    const Status s = m_lastResult;
    m_lastResult = Ok;
    return s;
}

} // namespace Gdiplus
