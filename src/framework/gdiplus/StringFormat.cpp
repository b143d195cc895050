/*
 * Holds text layout flags and alignments, refusing unknown alignments and keeping the last failure
 * until it is read.
 */
#include "framework/gdiplus/StringFormat.h"

namespace Gdiplus {

namespace {

bool valid(StringAlignment a)
{
    return a == StringAlignmentNear || a == StringAlignmentCenter || a == StringAlignmentFar;
}

} // namespace

const StringFormat* StringFormat::GenericDefault()
{
    // Built on first use and shared by all callers, who must not delete it.
    static const StringFormat format;
    return &format;
}

Status StringFormat::SetFormatFlags(INT flags)
{
    // Any bit combination is accepted unchecked.
    m_flags = flags;
    return Ok;
}

Status StringFormat::SetAlignment(StringAlignment align)
{
    if (!valid(align))
        return SetStatus(InvalidParameter);
    m_alignment = align;
    return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment align)
{
    if (!valid(align))
        return SetStatus(InvalidParameter);
    m_lineAlignment = align;
    return Ok;
}

Status StringFormat::SetStatus(Status s) const
{
    // Success does not erase an earlier failure; only GetLastStatus resets it.
    if (s != Ok)
        m_lastResult = s;
    return s;
}

Status StringFormat::GetLastStatus() const
{
    const Status s = m_lastResult;
    m_lastResult = Ok;
    return s;
}

} // namespace Gdiplus
