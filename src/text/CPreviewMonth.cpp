/*
 * Paints a month grid and turns clicks on it back into days. OnPaint draws through a CDrawText
 * object made on first use, then records the month's length, first weekday and row count.
 * OnLButtonDown relies on those records, so a click before the first paint is ignored.
 */
#include "text/CPreviewMonth.h"

#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "text/CDrawText.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPreviewMonth, CStatic)

BEGIN_MESSAGE_MAP(CPreviewMonth, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
constexpr DWORD kFlagDynamicRow = 0x0001;
constexpr DWORD kFlagWeekRow = 0x0002;
constexpr DWORD kFlagMonthRow = 0x0008;
constexpr DWORD kFlagPlanner = 0x1000;
} // namespace

CPreviewMonth::CPreviewMonth() = default;

CPreviewMonth::~CPreviewMonth()
{
    delete m_pMonth;
}

int CPreviewMonth::RowCount(DWORD dwFlags, int nFirstWeekday, int nDays)
{
    int rows = 6;
    if (dwFlags & kFlagWeekRow)
        ++rows;
    if (dwFlags & kFlagMonthRow)
        ++rows;
    // With 31 days, a month starting on Thursday (4 + 31 = 35) fits in five weeks, while one
    // starting on Friday (36) needs the sixth. Shorter months never go below five.
    if ((dwFlags & (kFlagDynamicRow | kFlagPlanner)) && nFirstWeekday + nDays <= 35)
        --rows;
    return rows;
}

void CPreviewMonth::OnPaint()
{
    CPaintDC dc(this);
    GetClientRect(&m_rectClient);
    CGdiObject* pOldPen = dc.SelectStockObject(BLACK_PEN);
    CGdiObject* pOldBrush = dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(&m_rectClient);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);

    DrawGrid(&dc);

    m_lunar.SetDate(m_nYear, m_nMonth, 1);
    m_nDaysInMonth = DaysInMonth(m_nYear, m_nMonth);
    m_nFirstWeekday = m_lunar.FirstWeekdayOfMonth(m_nYear, m_nMonth);
    m_nRows = RowCount(m_dwCalendarFlags, m_nFirstWeekday, m_nDaysInMonth);
}

void CPreviewMonth::DrawGrid(CDC* pDC)
{
    // Created here because the client rectangle is known only once painting has begun; the fields
    // below are refreshed at every paint.
    if (!m_pMonth) {
        CRect frame = m_rectClient;
        frame.bottom -= 2;
        m_pMonth = new CDrawText(&frame, TRUE, UINT(m_dwCalendarFlags & 0xFFFF));
    }
    m_pMonth->m_wCalendarFlags = WORD(m_dwCalendarFlags & 0xFFFF);
    m_pMonth->m_wYear = WORD(m_nYear);
    m_pMonth->m_wMonth = WORD(m_nMonth);
    m_pMonth->m_logFont = m_logFont;
    m_pMonth->m_crText = m_crText;
    m_pMonth->SetHolidayColor(m_colors.GetHolidayColor());
    m_pMonth->SetSaturdayColor(m_colors.GetSaturdayColor());
    m_pMonth->m_nWeekdayLabelStyle = SHORT(m_nWeekdayLabelStyle);
    m_pMonth->m_nGridStyle = SHORT(m_nGridStyle);
    // Colours are copied only when both sides have an array, for days 1 to 31.
    if (m_pDayNumberColors && m_pMonth->m_pDayNumberColors) {
        for (int day = 1; day <= 31; ++day)
            if (COLORREF* pColour = m_pMonth->DayNumberColor(day))
                *pColour = m_pDayNumberColors[day];
    }
    m_pMonth->DrawMonthGrid(pDC, nullptr, 0, m_nSelectedDay);
}

void CPreviewMonth::OnLButtonDown(UINT, CPoint point)
{
    const int L = m_rectClient.left, T = m_rectClient.top, R = m_rectClient.right, B = m_rectClient.bottom;
    // Nothing is read before a grid was painted, nor from a box too small to hold one.
    if (m_nRows <= 0)
        return;
    const int rowHeight = (B - T) / m_nRows;
    const int rest = (B - T) % m_nRows;
    const int cellWidth = (R - L) / 7;
    if (rowHeight <= 0 || cellWidth <= 0)
        return;
    // The pixels left over by the row division are taken off at the top: a height of 200 with 6
    // rows gives rows of 33 and a rest of 2.
    int dy = point.y - T - m_nOffsetY - rest;
    if (!m_bPlanner)
        dy += kNonPlannerClickShift;
    // The width division also leaves a rest: at width 100 a cell is 14 wide, so x = 99 gives 7 and
    // is held to column 6.
    const int column = std::min((point.x - m_nOffsetX - L) / cellWidth, 6);
    int row = dy / rowHeight;
    if (m_dwCalendarFlags & kFlagWeekRow)
        --row;
    if (m_dwCalendarFlags & kFlagMonthRow)
        --row;
    if (row < 0 || column < 0)
        return;
    // If the 1st is a Wednesday (3), row 0 column 3 gives day 1 and row 1 column 0 gives day 5.
    // Blank cells fall outside the month and are rejected below.
    const int day = row * 7 + column - m_nFirstWeekday + 1;
    if (day >= 1 && day <= m_nDaysInMonth)
        m_nSelectedDay = day;
}
