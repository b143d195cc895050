#pragma once
// One point size of a face in the font list: the font description of the style that gave it
// (lfHeight = -size, lfWidth 0 for a scalable face) and the size in points.
#include "framework/core/GdiRecords.h"
#include "framework/object/CObject.h"

class CFontData : public CObject {
    DECLARE_DYNAMIC(CFontData)
public:
    CFontData() = default;
    CFontData(const LOGFONTW& lf, int nSize) : m_logFont(lf), m_nSize(nSize) {}

    LOGFONTW m_logFont{};
    INT m_nSize = 0;
};
