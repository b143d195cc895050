#pragma once
// The text box. This form carries the members pages, groups and the e-diary read and set: the
// stored text, the font, the fixed-in-place flag, the e-diary header role, the calendar role and
// the cell-drawing flag.
#include "document/CGraphObj.h"
#include "framework/core/GdiRecords.h"

class CDC;
class CDtpView;

class CDrawText : public CGraphObj {
    DECLARE_DYNCREATE(CDrawText)
public:
    CDrawText();
    explicit CDrawText(const CRect& position);
    ~CDrawText() override;

    BOOL IsFixedInPlace() override { return m_bFixed; }
    // The text dialog on this text; its changed values go to every selected text as one undo
    // step. 0 when cancelled (src/text/CDrawTextOpen.cpp).
    BOOL OnOpen(CDtpView* pView, int nFlag) override;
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
    int m_nAlign = 0;          // 0 left, 1 centre, 2 right, 3 justify
    BOOL m_bFixed = FALSE;
    int m_nHeaderRole = 0;     // 1 the e-diary entry's date text, 2 its title text
    int m_nCalendarRole = 0;   // 9 a month grid
    int m_nVAlign = 3;         // 0 top, 1 middle, 2 bottom, 3 distribute
    BOOL m_bWordWrap = TRUE;   // 0: the font size follows the box
    WORD m_wCalendarFlags = 3;
    WORD m_wYear = 1997;
    WORD m_wMonth = 5;
    BOOL m_bCellDrawing = FALSE;  // set on the scratch text a table draws its cells with; not stored
};
