#pragma once
// The text box. This form carries the members pages, groups and the e-diary read and set: the
// stored text, the font, the fixed-in-place flag, the e-diary header role, the calendar role and
// the cell-drawing flag.
#include "document/CGraphObj.h"
#include "framework/collections/CObList.h"
#include "framework/core/GdiRecords.h"

class CDC;

class CDrawText : public CGraphObj {
    DECLARE_DYNAMIC(CDrawText)
public:
    CDrawText();
    explicit CDrawText(const CRect& position);
    ~CDrawText() override;

    BOOL IsFixedInPlace() override { return m_bFixed; }
    void CopyFrom(CDtpObj* pOther) override;
    // A new text on the same position with the same stored settings (the cell-drawing flag is
    // not copied), added to the page when one is given.
    CDtpObj* Clone(CDtpPage* pPage) override;

    // Lays the text out again on the device context; TRUE when it changed. Nothing is laid out
    // in this form.
    BOOL Reformat(CDC* pDC);
    // Multiplies the font height by the factor.
    void ScaleFont(double fFactor);

    CString m_strText;
    LOGFONTW m_logFont{};
    COLORREF m_crText = 0;
    int m_nAlign = 0;          // 0 left, 1 centre, 2 right
    BOOL m_bFixed = FALSE;
    int m_nHeaderRole = 0;     // 1 the e-diary entry's date text, 2 its title text
    int m_nCalendarRole = 0;   // 9 a month grid
    BOOL m_bCellDrawing = FALSE;  // set on the scratch text a table draws its cells with; not stored

    // ---- layout (CDrawTextLayout.cpp) ----------------------------------------------------------
    // Lays the display text out on pDC (page units) and appends the lines to m_lines.
    void Layout(CDC* pDC);
    // Deletes the lines.
    void ClearLines();
    // 0 at or past the end, 3 a CR followed by LF, 1 another character below 0x80, 2 a wide one.
    static int CharClass(const CString& text, int index);
    // Whether a narrow word ends after the character at index.
    static BOOL IsNoLineStart(const CString& text, int index);

    CObList m_lines;             // owned CLineRange, in order
    CString m_strDisplay;        // the text laid out and drawn
    BYTE m_bFitFailed = 0;       // fit to box found no size the text can be shown at
    int m_bKeepDrawing = 0;      // cleared by a line that overflows its box
    int m_nHAlign = 3;           // 0 left, 1 centre, 2 right, 3 justify
    int m_nVAlign = 3;           // 0 top, 1 middle, 2 bottom, 3 distribute
    int m_bWordWrap = 1;         // 1 word wrap, 0 fit to box
    int m_nInternalLeading = 0;  // of the layout font
};
