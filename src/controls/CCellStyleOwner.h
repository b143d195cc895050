#pragma once
// The cell style a table or timetable dialog edits and hands to the font settings dialog:
// colour index, horizontal and vertical alignment (0 to 2), font and text colour. The font
// settings dialog copies it from its owner and writes it back on OK.
#include "framework/core/GdiRecords.h"
#include "framework/core/WinTypes.h"

class CCellStyleOwner {
public:
    virtual ~CCellStyleOwner() = default;

    int m_nColorIndex = 0;
    int m_nHAlign = 0;  // 0 left, 1 centre, 2 right
    int m_nVAlign = 0;  // 0 top, 1 middle, 2 bottom
    LOGFONTW m_logFont{};
    COLORREF m_crText = 0;
};
