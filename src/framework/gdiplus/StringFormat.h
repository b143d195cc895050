#pragma once
// How text is placed in its layout box: alignment along the line (near, centre, far),
// alignment of the block of lines across them, and the flag that turns wrapping off.
#include "framework/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

enum StringAlignment : INT { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringFormatFlags {
    StringFormatFlagsNoWrap = 0x00001000,
};

class StringFormat {
public:
    explicit StringFormat(INT formatFlags = 0) : m_flags(formatFlags) {}

    // Near alignment both ways, wrapping on.
    static const StringFormat* GenericDefault();

    Status SetFormatFlags(INT flags);
    INT GetFormatFlags() const { return m_flags; }
    Status SetAlignment(StringAlignment align);
    StringAlignment GetAlignment() const { return m_alignment; }
    Status SetLineAlignment(StringAlignment align);
    StringAlignment GetLineAlignment() const { return m_lineAlignment; }
    Status GetLastStatus() const;

private:
    Status SetStatus(Status s) const;

    INT m_flags = 0;
    StringAlignment m_alignment = StringAlignmentNear;
    StringAlignment m_lineAlignment = StringAlignmentNear;
    mutable Status m_lastResult = Ok;
};

} // namespace Gdiplus
