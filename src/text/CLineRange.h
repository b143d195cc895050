#pragma once
// One laid-out line of a text box: the box it is laid out in (the text frame's width and one
// line pitch of height), the range of the owner's display text it shows, and where its text was
// last drawn. Held by value in the text's line list; never stored.
#include "framework/core/CRect.h"

class CDC;
class CDrawText;

class CLineRange {
public:
    explicit CLineRange(CDrawText* pOwner);

    // Fills the line from m_nStart with as much of the owner's display text as its width holds
    // (measured on pDC with the layout font selected), sets m_nLength and returns the class of
    // the character that ended it (CDrawText::CharClass: 0 end of text, 3 paragraph end, else
    // 1 or 2). A CR LF that ends the paragraph is counted in the length; the caller removes it.
    int BreakLine(CDC* pDC);
    // Draws the line with the font, colour and background mode the owner's Draw selected, and
    // sets m_rectDrawn. A line that overflows its width clears the owner's keep-drawing flag
    // instead of drawing.
    void Draw(CDC* pDC);

    CRect m_rect;             // the box the line is laid out in
    int m_nStart = 0;         // first character in the owner's display text
    int m_nLength = 0;        // characters of the line, without a CR LF that ends it
    CDrawText* m_pOwner;      // not owned
    CRect m_rectDrawn;        // where the text was last drawn
};
