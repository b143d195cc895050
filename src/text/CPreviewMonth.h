#pragma once
// The month preview of the calendar-style and planner dialogs: a white framed box with the
// month grid drawn by a month-grid text box it keeps, the selected day marked. The owner
// writes the fields, invalidates the control, and forwards its own
// left clicks (in its client coordinates) to OnLButtonDown, then reads the selected day. A click
// is read against the grid last painted.
#include "framework/core/CRect.h"
#include "framework/core/GdiRecords.h"
#include "framework/ctrl/CStatic.h"
#include "text/CCalendarColors.h"
#include "text/CLunarMonth.h"

class CDC;
class CDrawText;

class CPreviewMonth : public CStatic {
    DECLARE_DYNAMIC(CPreviewMonth)
public:
    // Added to a click's vertical offset unless the owner is the planner dialog.
    static constexpr int kNonPlannerClickShift = 20;

    CPreviewMonth();
    ~CPreviewMonth() override;

    int m_nYear = 0;
    int m_nMonth = 1;
    DWORD m_dwCalendarFlags = 0;     // the grid's flags; the low 16 bits go to the month object
    int m_nSelectedDay = 0;
    LOGFONTW m_logFont{};
    COLORREF m_crText = 0;
    CCalendarColors m_colors;        // its holiday and Saturday colours go to the grid
    int m_nOffsetX = 0;              // the preview's place in the owner's client area
    int m_nOffsetY = 0;
    int m_nWeekdayLabelStyle = 0;    // passed to the month object as 16-bit values
    int m_nGridStyle = 0;
    BYTE m_bPlanner = 0;
    const COLORREF* m_pDayNumberColors = nullptr; // the owner's 32 day-number colours by day, or none; not owned
    CDrawText* m_pMonth = nullptr;   // owned; made at the first paint
    CRect m_rectClient;              // the client rectangle of the last paint
    CLunarMonth m_lunar;
    int m_nDaysInMonth = 0;          // of the last paint
    int m_nFirstWeekday = 0;         // weekday of the 1st, 0 Sunday, of the last paint
    int m_nRows = 0;                 // grid rows of the last paint

    // Grid rows: 6, one more for each header row (flags 2 and 8), one fewer when the sixth
    // week is dropped (flag 1 or 0x1000) and the month fits in five weeks.
    static int RowCount(DWORD dwFlags, int nFirstWeekday, int nDays);

    // The owner's click at (x, y) in its client coordinates: the day under it becomes the
    // selected day when it is one of the month's days; anything else changes nothing.
    void OnLButtonDown(UINT nFlags, CPoint point) override;

protected:
    void OnPaint() override;
    DECLARE_MESSAGE_MAP()

private:
    // The grid through the month object.
    void DrawGrid(CDC* pDC);
};
