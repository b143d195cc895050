#pragma once
// The calendar area's grid in page units: a frame of a header row and six rows of seven day
// cells, the sizes of its parts, and the bare grid drawn with the stock black pen (the empty
// calendar-box picture shows it; the calendar page builder lays its day objects out on it).
#include "framework/core/CRect.h"

class CDC;

// The layout of the calendar area, in page units; every division truncates.
struct CalendarGridMetrics {
    int nWidth = 0;          // W: right - left
    int nGridHeight = 0;     // 18 header units
    int nColumnWidth = 0;    // W / 7 (weekday labels, header verticals)
    int nRowHeight = 0;      // grid height / 6
    int nInnerWidth = 0;     // IW: column width less both x margins
    int nTwoThirds = 0;      // 2T
    int nMarginX = 0;        // MX: column width / 10
    int nMarginY = 0;        // MY: row height / 10
    int nHeaderUnit = 0;     // U: frame height / 19
    int nOneThird = 0;       // T: (row height - 2 MY) / 3
};

class CalendarGrid {
public:
    static constexpr int kRows = 6;
    static constexpr int kColumns = 7;
    // The calendar role of a picture laid in a day cell.
    static constexpr int kDayPictureRole = 5;

    void GetGridMetrics(CalendarGridMetrics& m) const;
    // Takes rect as the frame and draws the bare grid with the stock black pen.
    void DrawGrid(CDC* pDC, const CRect& rect);

    int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;
};
