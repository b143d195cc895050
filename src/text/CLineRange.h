#pragma once
// One laid-out line of a text box: the box it is laid out in, the characters of the owner's
// display text it shows, and where it was last drawn. Owned by the text's line list; never stored.
#include "framework/core/WinStructs.h"

class CDC;
class CDrawText;

class CLineRange {
public:
    explicit CLineRange(CDrawText* pOwner);

    // Word-wrap line filling from the start index within the line's width: sets the length and
    // returns the class of the character that ended the line (0 end of text, 3 paragraph end).
    int BreakLine(CDC* pDC);
    // Draws the line with the font, colour and background mode the owner selected.
    void Draw(CDC* pDC);

    RECT m_rect{};        // the text frame's left and right, one line pitch high
    int m_nStart = 0;     // index of the first character in the owner's display text
    int m_nLength = 0;    // characters of the line; a closing CR LF is not counted
    CDrawText* m_pOwner;  // not owned
    RECT m_rectDrawn{};   // where the line's text was last drawn
};
