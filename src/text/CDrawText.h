#pragma once
// The text box. This form carries the members pages, groups and the e-diary read and set: the
// stored text, the font, the fixed-in-place flag, the e-diary header role, the calendar role and
// the cell-drawing flag.
#include "document/CGraphObj.h"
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
};
