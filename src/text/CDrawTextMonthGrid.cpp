// The month grid: one Gregorian month in seven columns (Sunday first) under an optional month
// row and weekday row, with the day numbers, the lunar names of the days and, in a planner grid,
// a short text per day with its own style and background. Also the day under a page point and
// the grid's web-print section. Everything is computed per call; only the border style and the
// three font heights stay on the text box.
#include "settings/CProgramSettings.h"
#include "settings/TextFileHelpers.h"
#include "document/Geometry.h"
#include "document/WebPrintValues.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/GdiConst.h"
#include "framework/file/CFile.h"
#include "framework/font/FontRecords.h"
#include "text/CDrawTable.h"
#include "text/CDrawText.h"
#include "text/CLunarMonth.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// These are the GDI values of PS_SOLID and PS_NULL.
constexpr int kPenSolid = 0;
constexpr int kPenNone = 5;

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
// The first index is the label style, which callers clamp to 0 to 2; the second is the column,
// from Sunday.
const char16_t* const kWeekdayLabels[3][7] = {
    {u"S", u"M", u"T", u"W", u"T", u"F", u"S"},
    {u"SUN", u"MON", u"TUE", u"WED", u"THU", u"FRI", u"SAT"},
    {u"日", u"一", u"二", u"三", u"四", u"五", u"六"},
};
// The Ming face of the weekday labels and lunar names.
const char16_t* const kMingFace = u"細明體";
// The widest run of day numbers a row must hold.
const char16_t* const kWidestNumbers = u"232425 2627 2829";

// The sizes of one grid, all in page units.
struct GridMetrics {
    int left = 0, top = 0, right = 0, bottom = 0;
    int W = 0, H = 0;
    int S = 0;   // weekday of the 1st
    int D = 0;   // days in the month
    int N = 6;   // day rows
    int R = 6;   // all rows
    int C = 0;   // column width
    int F = 0;   // row height
    // Usually negative, which GDI reads as a character height without the internal leading.
    int L0 = 1;  // base font height
    int T = 0;   // top of the day rows
    int rowsTop = 0;  // top of the rows below the month row
    bool planner = false, week = false, monthRow = false, lunar = false;
};

// Drawing and hit testing both take their sizes from here, so a day is found where it was drawn. A
// change to the row arithmetic thus reaches both.
GridMetrics Measure(const CDrawText& text)
{
    GridMetrics g;
    CRect frame = text.m_position;
    frame.NormalizeRect();
    g.left = frame.left;
    g.top = frame.top;
    g.right = frame.right;
    g.bottom = frame.bottom;
    g.W = g.right - g.left;
    g.H = g.bottom - g.top;
    const UINT flags = text.m_wCalendarFlags;
    g.planner = (flags & CAL_FLAG_PLANNER) != 0;
    g.week = (flags & CAL_FLAG_WEEK) != 0;
    g.monthRow = (flags & CAL_FLAG_MONTH) != 0;
    g.lunar = (flags & CAL_FLAG_LUNAR) != 0;
    const CLunarMonth probe(text.m_wYear, text.m_wMonth, 1);
    g.D = DaysInMonth(text.m_wYear, text.m_wMonth);
    // Without a valid month there are no days, and the weekday stays 0 instead of being worked
    // out.
    g.S = g.D > 0 ? probe.FirstWeekdayOfMonth(text.m_wYear, text.m_wMonth) : 0;
    // S + D is the number of cells up to the last day. A month of 31 days starting on Friday needs
    // 5 + 31 = 36 and so a sixth row, while 30 days from Friday fill exactly 35.
    const bool bSixRows = g.S + g.D >= 36;
    // A planner always drops the sixth row when the month fits in five.
    const bool bDynamic = (flags & CAL_FLAG_DYNAMIC_ROW) || g.planner;
    g.N = (!bSixRows && bDynamic) ? 5 : 6;
    g.R = g.N + (g.week ? 1 : 0) + (g.monthRow ? 1 : 0);
    // Whole-number division leaves up to 6 units over at the right edge; HitTestDay counts them to
    // the last column.
    g.C = g.W / 7;
    // With R rows, one of them a fifth as high, the height is F * (5R - 4) / 5. For H = 620 with
    // month row, weekday row and five day rows, R is 7 and F is 5 * 620 / 31 = 100: 100 for the
    // month, 20 for the weekdays and 500 for the days. L0 is then -20, the height of the weekday
    // row.
    if (g.planner && g.week) {
        // The weekday row of a planner is a fifth of a day row.
        g.F = 5 * g.H / (5 * g.R - 4);
        g.L0 = -(g.H / (5 * g.R - 4));
    } else {
        g.F = g.H / g.R;
        g.L0 = g.planner ? -(g.H / (5 * g.R)) : (-3 * g.H) / (5 * g.R);
    }
    // GDI takes a font height of 0 as its default size, which would ignore the grid.
    if (g.L0 == 0)
        g.L0 = 1;
    g.rowsTop = g.top + (g.monthRow ? g.F : 0);
    // Under a weekday row the day rows hang from the bottom edge, so units lost in division end up
    // above them. Without one they start at rowsTop and the rest stays below.
    g.T = g.week ? g.bottom - g.N * g.F : g.rowsTop;
    return g;
}

// Calls fn(day, row, column) for every day of the month in grid order.
template <class Fn>
void ForEachDay(const GridMetrics& g, Fn fn)
{
    // Only the first row starts at S, later ones at Sunday. A month with D of 0 makes no call at
    // all.
    int day = 1;
    for (int row = 0; row < g.N && day <= g.D; ++row)
        for (int col = row == 0 ? g.S : 0; col < 7 && day <= g.D; ++col, ++day)
            fn(day, row, col);
}

int SaturdayMode()
{
    // In GridDayColor, 2 gives each Saturday the holiday colour, 1 gives it to those in alternate
    // rows, and 0, also used without settings, gives it only to Saturdays that are days off.
    const CProgramSettings* pSettings = CProgramSettings::Get();
    return pSettings ? pSettings->GetSaturdayOff() : 0;
}

// A height scaled toward zero that stays a real height.
LONG Scaled(LONG height, double factor)
{
    // The cast cuts off the fraction, so -1 scaled by 0.5 would become 0, the default size of GDI;
    // 1 is used instead.
    const LONG h = LONG(double(height) * factor);
    return h == 0 ? 1 : h;
}

// Page units are 100 to the inch and points 72, so a height of -50 gives 36.
int AbsPoints(int height) { return std::abs(MulDiv(height, 72, 100)); }

}  // namespace

// Builds the month data that drawing and web print read through m_cells, which is indexed by the
// day from 1.
CLunarMonth CDrawText::MakeLunarMonth() const
{
    CLunarMonth month(m_wYear, m_wMonth, 1);
    month.FillMonth(m_wYear, m_wMonth);
    return month;
}

// The first rule that fits decides: black in colouring mode, the day's own number colour if
// bNumber asks for it, the holiday colour for Sundays and days off, the Saturday rule, then the
// text colour. An own colour therefore wins even on a holiday.
COLORREF CDrawText::GridDayColor(int nDay, int nRow, int nColumn, const CLunarMonth& month, bool bNumber,
                                 int nSaturdayMode) const
{
    if (IsColoringMode())
        return 0;
    if (bNumber && m_pDayNumberColors && nDay > 0 && nDay < kDayArraySize && m_pDayNumberColors[nDay] &&
        *m_pDayNumberColors[nDay] != kNoDayColor)
        return *m_pDayNumberColors[nDay];
    // The range check comes first because nDay is used as an index into m_cells.
    const bool bDayOff = nDay > 0 && nDay < 32 && month.m_cells[nDay].bDayOff;
    if (nColumn == 0 || bDayOff)
        return GetHolidayColor();
    // Rows count from 0, so mode 1 picks the second, fourth and sixth row of the grid, whichever
    // Saturday of the month falls there.
    if (nColumn == 6)
        return (nSaturdayMode == 2 || (nSaturdayMode == 1 && nRow % 2 == 1)) ? GetHolidayColor()
                                                                             : GetSaturdayColor();
    return m_crText;
}

void CDrawText::DrawMonthGrid(CDC* pDC, CDtpView* pView, int nFlag, int nHighlightDay)
{
    if (!pDC)
        return;
    DrawMonthGrid(pDC, pView, nFlag, nHighlightDay, MakeLunarMonth());
}

// Draws from back to front: frame, captions, day backgrounds and texts, numbers, lunar names,
// lines. Backgrounds must come before numbers and lines or they would cover them. The steps that
// select a font of their own put pDayFont back for the next one, and the context's settings are
// restored at the end. The three font heights stored on the way are read later by
// WriteMonthGridWebPrint, so a drawing has to come first.
void CDrawText::DrawMonthGrid(CDC* pDC, CDtpView* pView, int nFlag, int nHighlightDay, const CLunarMonth& month)
{
    if (!pDC)
        return;
    const GridMetrics g = Measure(*this);
    const bool bColoring = IsColoringMode();
    const int nSaturdayMode = SaturdayMode();
    const UINT nFlags = m_wCalendarFlags;

    // The frame follows the grid style from this drawing on.
    const UINT nLines = TableBorderFlags(m_nGridStyle);
    m_border.pen.lopnStyle = (nLines & TABLE_LINES_FRAME) ? kPenSolid : kPenNone;
    CGraphObj::Draw(pDC, pView, nFlag);

    const CPoint center = m_ptCenter;
    const int nAngle = m_nAngle;
    // Only the anchor point is turned here; the letters turn through the escapement of the font.
    auto turned = [&](int x, int y) {
        POINT p{x, y};
        RotatePoints(&p, 1, center, nAngle);
        return p;
    };
    // Planner texts are drawn only where their anchor stays inside the frame.
    auto inside = [&](const POINT& p, LONG height) {
        // The font height serves as a margin on the right: at height -20 an anchor must be more
        // than 20 units left of the right edge. The vertical position is not tested.
        return g.left < p.x && std::labs(long(height)) + p.x < g.right;
    };

    // Base font.
    LOGFONTW lfBase = m_logFont;
    lfBase.lfHeight = g.L0;
    // GDI counts these angles in tenths of a degree, so 30 degrees become 300.
    lfBase.lfEscapement = nAngle * 10;
    lfBase.lfOrientation = nAngle * 10;
    CFont baseFont;
    baseFont.CreateFontIndirect(&lfBase);
    CFont* pOldFont = pDC->SelectObject(&baseFont);
    const int nOldBkMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crTextColor = bColoring ? 0 : m_crText;
    const COLORREF crOldText = pDC->SetTextColor(crTextColor);
    const UINT nOldAlign = pDC->SetTextAlign(TA_CENTER | TA_TOP);

    // Shrink an ordinary grid too narrow for its widest row of numbers.
    double fShrink = 1.0;
    LOGFONTW lfDay = lfBase;
    CFont shrunkFont;
    if (!g.planner) {
        const CSize extent = pDC->GetTextExtent(QString::fromUtf16(kWidestNumbers));
        if (extent.cx > g.W && extent.cx > 0) {
            // The factor 0.96 leaves a small margin. With W = 480 and an extent of 600 it is 0.8 *
            // 0.96 = 0.768, and a height of -60 becomes -46. The lunar names below shrink by the
            // same factor.
            fShrink = double(g.W) / double(extent.cx) * 0.96;
            lfDay.lfHeight = Scaled(g.L0, fShrink);
            shrunkFont.CreateFontIndirect(&lfDay);
            pDC->SelectObject(&shrunkFont);
        }
    }
    // fShrink is below 1 exactly when shrunkFont was created, so this never points to an empty
    // font.
    CFont* pDayFont = fShrink < 1.0 ? &shrunkFont : &baseFont;
    m_nDayNumberHeight = lfDay.lfHeight;

    // Month row.
    m_nMonthCaptionHeight = g.planner ? LONG(4 * g.L0 == 0 ? 1 : 4 * g.L0) : lfDay.lfHeight;
    // Hiding the caption leaves its row empty: Measure still counts it, and the rows below do not
    // move up. The height above is stored in either case.
    if (g.monthRow && !(nFlags & CAL_FLAG_HIDE_MONTH) && m_wMonth >= 1 && m_wMonth <= 12) {
        const QString name = QString::fromLatin1(kMonthNames[m_wMonth - 1]);
        const POINT anchor = turned((g.left + g.right) / 2, g.top);
        pDC->SetTextColor(GetMonthColor());
        if (!g.planner) {
            pDC->TextOut(anchor.x, anchor.y, name);
        } else {
            LOGFONTW lf = lfBase;
            lf.lfHeight = m_nMonthCaptionHeight;
            CFont font;
            font.CreateFontIndirect(&lf);
            pDC->SelectObject(&font);
            // A planner caption is four times the base height, so it is left out when wider than
            // the grid.
            if (pDC->GetTextExtent(name).cx <= g.W && inside(anchor, lf.lfHeight))
                pDC->TextOut(anchor.x, anchor.y, name);
            pDC->SelectObject(pDayFont);
        }
    }

    // Weekday row.
    if (g.week && !(nFlags & CAL_FLAG_HIDE_WEEK)) {
        const int nStyle = std::clamp(int(m_nWeekdayLabelStyle), 0, 2);
        LOGFONTW lfLabel = lfDay;
        int yShift = 0;
        bool bOwnFont = false;
        // The Chinese labels need a Big5 font, so the text's own face is replaced unless it
        // already has that character set.
        if (nStyle == 2 && m_logFont.lfCharSet != CHINESEBIG5_CHARSET) {
            lfLabel.lfCharSet = CHINESEBIG5_CHARSET;
            lfLabel.lfPitchAndFamily = FF_MODERN | FIXED_PITCH;
            CFont::SetFaceName(lfLabel, QString::fromUtf16(kMingFace));
            bOwnFont = true;
        } else if (nStyle == 1) {
            const int width = pDC->GetTextExtent(QStringLiteral("SUN ")).cx;
            if (width > g.C && width > 0) {
                // With a column of 80 and a width of 100 the factor is 0.8 * 0.95 = 0.76: a height
                // of -60 becomes -45, and yShift moves the labels down by 15. The blank in the
                // measured text keeps neighbouring labels apart.
                lfLabel.lfHeight = Scaled(lfDay.lfHeight, double(g.C) / double(width) * 0.95);
                CFont::SetFaceName(lfLabel, QString::fromUtf16(kMingFace));
                // The smaller labels keep their baseline.
                yShift = std::labs(long(lfDay.lfHeight)) - std::labs(long(lfLabel.lfHeight));
                bOwnFont = true;
            }
        }
        CFont labelFont;
        if (bOwnFont) {
            labelFont.CreateFontIndirect(&lfLabel);
            pDC->SelectObject(&labelFont);
        }
        for (int k = 0; k < 7; ++k) {
            const POINT anchor = turned(g.left + g.C / 2 + k * g.C, g.rowsTop + yShift);
            if (g.planner && !inside(anchor, lfLabel.lfHeight))
                continue;
            // Mode 1 makes only some Saturdays holidays, so the heading takes the holiday colour
            // in mode 2 alone.
            COLORREF cr = crTextColor;
            if (k == 0)
                cr = GetHolidayColor();
            else if (k == 6)
                cr = nSaturdayMode == 2 ? GetHolidayColor() : GetSaturdayColor();
            pDC->SetTextColor(cr);
            pDC->TextOut(anchor.x, anchor.y, QString::fromUtf16(kWeekdayLabels[nStyle][k]));
        }
        // labelFont ends with this block, so it has to leave the context first.
        pDC->SelectObject(pDayFont);
    }

    // Planner backgrounds and day texts.
    if (g.planner) {
        LOGFONTW lfText = m_logFont;
        // The stored height is in points and the context works in page units, so -18 becomes -25.
        lfText.lfHeight = MulDiv(m_logFont.lfHeight, 100, 72);
        if (lfText.lfHeight == 0)
            lfText.lfHeight = 1;
        lfText.lfEscapement = nAngle * 10;
        lfText.lfOrientation = nAngle * 10;
        CFont textFont;
        textFont.CreateFontIndirect(&lfText);
        pDC->SelectObject(&textFont);
        pDC->SetTextAlign(TA_LEFT | TA_TOP);

        // Painted before any day text, since a fill coming later would cover the text.
        FillDayBackgrounds(pDC, CRect(g.left, g.top, g.right, g.bottom), g.N, g.C, g.F, 0, g.S, g.D, g.T);

        // Space kept free above the text: a third of the row where number and lunar name stand on
        // top of each other, otherwise only the height of the number. For F = 100 and L0 = -20
        // that is 33 or 20.
        const int a = g.lunar ? g.F / 3 : std::abs(g.L0);
        ForEachDay(g, [&](int day, int row, int col) {
            const CString text = m_pDayTexts ? m_pDayTexts[day] : CString();
            if (text.IsEmpty())
                return;
            const int x = g.left + col * g.C;
            const int y0 = g.T + row * g.F;
            CRect area(x + 2, y0 + a + 2, x + g.C - 2, y0 + g.F - 2);
            const TableCellStyle* pStyle = m_pDayStyles ? m_pDayStyles[day] : nullptr;
            LOGFONTW lf = pStyle ? pStyle->logFont : m_logFont;
            // A style without a colour of its own (a cleared day) takes the day's ordinary colour.
            COLORREF cr = pStyle && pStyle->crText != kNoDayColor
                              ? pStyle->crText
                              : GridDayColor(day, row, col, month, false, nSaturdayMode);
            if (bColoring)
                cr = 0;
            const int nHAlign = pStyle ? pStyle->nHAlign : m_nAlign;
            const int nVAlign = pStyle ? pStyle->nVAlign : m_nVAlign;
            // The rectangle of DrawText cannot be turned, so a turned grid lets a temporary text
            // box wrap and draw the text. It takes the grid's centre, not its own, so that it
            // turns together with the grid.
            if (nAngle != 0) {
                // The scratch box stays outside the document: its colour is already black in
                // colouring-book mode, and it must not get a colouring-book outline.
                auto pText = std::make_unique<CDrawText>(area);
                pText->m_bCellDrawing = TRUE;
                pText->m_border.pen.lopnStyle = kPenNone;
                // The height stays in points here, because Layout converts it itself; the upright
                // path below has to convert it.
                pText->m_logFont = lf;
                pText->m_nAngle = nAngle;
                pText->m_ptCenter = center;
                pText->m_strText = text;
                // Set directly instead of through Reformat, so the day's text is shown as written,
                // without replacing tokens.
                pText->m_strDisplay = text;
                pText->m_nAlign = nHAlign;
                pText->m_nVAlign = nVAlign;
                pText->m_crText = cr;
                pText->m_bWordWrap = TRUE;
                pText->Layout(pDC);
                pText->Draw(pDC, pView, nFlag);
                return;
            }
            CFont styleFont;
            if (pStyle) {
                lf.lfHeight = MulDiv(lf.lfHeight, 100, 72);
                if (lf.lfHeight == 0)
                    lf.lfHeight = 1;
                styleFont.CreateFontIndirect(&lf);
                pDC->SelectObject(&styleFont);
            }
            pDC->SetTextColor(cr);
            const UINT nFormat =
                DT_WORDBREAK | (nHAlign == TEXT_HALIGN_CENTER ? DT_CENTER
                                : nHAlign == TEXT_HALIGN_RIGHT ? DT_RIGHT
                                                               : DT_LEFT);
            // DrawText aligns vertically only single lines, so the wrapped height is measured
            // first and the top moved down. In an area of 60 a text of 20 leaves 40: middle moves
            // it by 20, bottom by 40. A text that is too high keeps the top.
            if (nVAlign == TEXT_VALIGN_MIDDLE || nVAlign == TEXT_VALIGN_BOTTOM) {
                CRect measure = area;
                pDC->DrawText(text, &measure, nFormat | DT_CALCRECT);
                const int free = area.Height() - measure.Height();
                if (free > 0)
                    area.top += nVAlign == TEXT_VALIGN_MIDDLE ? free / 2 : free;
            }
            pDC->DrawText(text, &area, nFormat);
            // styleFont ends with this call, so textFont goes back in, ready for the next day
            // without a style.
            if (pStyle)
                pDC->SelectObject(&textFont);
        });
        pDC->SelectObject(pDayFont);
    }

    // Day numbers.
    const bool bLeftNumbers = g.planner && !g.lunar;
    // A planner without lunar names puts the number 4 units from the left of its cell; otherwise
    // number and lunar name share the middle of the column.
    pDC->SetTextAlign(bLeftNumbers ? (TA_LEFT | TA_TOP) : (TA_CENTER | TA_TOP));
    const COLORREF crOldBk = pDC->GetBkColor();
    ForEachDay(g, [&](int day, int row, int col) {
        const int x = g.left + col * g.C + (bLeftNumbers ? 4 : g.C / 2);
        const POINT anchor = turned(x, g.T + row * g.F);
        if (g.planner && !inside(anchor, lfDay.lfHeight))
            return;
        const COLORREF cr = GridDayColor(day, row, col, month, true, nSaturdayMode);
        const bool bHighlight = day == nHighlightDay;
        // The highlighted day swaps its colours, white digits on the day's colour. The mode must
        // go back to transparent, or later numbers would be drawn on filled boxes. Days start at
        // 1, so 0 highlights none.
        if (bHighlight) {
            pDC->SetBkMode(OPAQUE);
            pDC->SetBkColor(cr);
            pDC->SetTextColor(RGB(255, 255, 255));
        } else {
            pDC->SetTextColor(cr);
        }
        pDC->TextOut(anchor.x, anchor.y, QString::number(day));
        if (bHighlight) {
            pDC->SetBkMode(TRANSPARENT);
            pDC->SetBkColor(crOldBk);
        }
    });

    // Lunar names.
    const int nDivisor = g.planner ? 9 : (nFlags & CAL_FLAG_SMALL_LUNAR) ? 5 : 4;
    LOGFONTW lfLunar = m_logFont;
    // For a row of 100 this gives -11 in a planner, -20 with the small names and -25 otherwise,
    // before shrinking.
    lfLunar.lfHeight = Scaled(-(g.F / nDivisor), fShrink);
    lfLunar.lfEscapement = nAngle * 10;
    lfLunar.lfOrientation = nAngle * 10;
    lfLunar.lfCharSet = CHINESEBIG5_CHARSET;
    lfLunar.lfUnderline = 0;
    CFont::SetFaceName(lfLunar, QString::fromUtf16(kMingFace));
    // Stored even when no names are drawn, since the web print writes its LSZ line in any case.
    m_nLunarTextHeight = lfLunar.lfHeight;
    if (g.lunar) {
        CFont lunarFont;
        lunarFont.CreateFontIndirect(&lfLunar);
        pDC->SelectObject(&lunarFont);
        pDC->SetTextAlign(TA_CENTER | TA_TOP);
        // For a row of 100 the names start 22 below its top in a planner and 75 in an ordinary
        // grid. The shrink factor pulls them up as well, so they stay close to the smaller
        // numbers: 75 * 0.768 gives 57.
        const int offset = int(double(g.planner ? (g.F + g.F / 10) / 5 : 3 * g.F / 4) * fShrink);
        ForEachDay(g, [&](int day, int row, int col) {
            const char16_t* name = month.m_cells[day].name;
            if (!name || !*name)
                return;
            const POINT anchor = turned(g.left + col * g.C + g.C / 2, g.T + row * g.F + offset);
            if (g.planner && !inside(anchor, lfLunar.lfHeight))
                return;
            // Passing true lets the name follow a colour set for the day's number.
            pDC->SetTextColor(GridDayColor(day, row, col, month, true, nSaturdayMode));
            pDC->TextOut(anchor.x, anchor.y, QString::fromUtf16(name));
        });
        pDC->SelectObject(pDayFont);
    }

    // Grid lines in the context's pen.
    auto line = [&](int x1, int y1, int x2, int y2) {
        const POINT a = turned(x1, y1), b = turned(x2, y2);
        pDC->MoveTo(a.x, a.y);
        pDC->LineTo(b.x, b.y);
    };
    // Draws the top edge of each day row; the bottom edge of the grid is not among these lines.
    // The vertical lines below likewise leave out the two outer edges.
    if (g.D > 0 && (nLines & TABLE_LINES_HORZ))
        for (int k = 0; k < g.N; ++k)
            line(g.left, g.T + k * g.F, g.right, g.T + k * g.F);
    if (g.D > 0 && (nLines & TABLE_LINES_VERT))
        for (int k = 1; k <= 6; ++k)
            line(g.left + k * g.C, g.T, g.left + k * g.C, g.bottom);

    pDC->SetTextAlign(nOldAlign);
    pDC->SetTextColor(crOldText);
    pDC->SetBkMode(nOldBkMode);
    // The fonts made here are deleted on return, so the previous font must be back in the context
    // by then.
    pDC->SelectObject(pOldFont);
}

// Returns the day at a point, or 0 for none. The point is compared with the upright frame, so it
// must be given in the coordinates of the unturned grid.
int CDrawText::HitTestDay(int x, int y) const
{
    const GridMetrics g = Measure(*this);
    // Besides ruling out a month without days, this protects the divisions below when the box is
    // smaller than one unit per column or row.
    if (g.D <= 0 || g.C <= 0 || g.F <= 0)
        return 0;
    if (x < g.left || x > g.right || y > g.bottom)
        return 0;
    // The same rows as the drawing: a planner drops its sixth row like a dynamic grid.
    const int column = std::min((x - g.left) / g.C, 6);
    const int dy = y - g.T;
    if (dy < 0)
        return 0;
    // With the 1st in column 3, a point in the second row and column 2 gives 2 + 7 - 3 + 1 = 7.
    // Cells before the 1st come out at 0 or less and cells after the last day above D, so both end
    // as 0.
    const int day = column + 7 * (dy / g.F) - g.S + 1;
    return day >= 1 && day <= g.D ? day : 0;
}

// Writes the grid as one [TBL] section. MST, DST and LSZ take the font heights stored by
// DrawMonthGrid, so the box must have been drawn with its present settings, and month must belong
// to m_wYear and m_wMonth.
void CDrawText::WriteMonthGridWebPrint(CFile* pFile, int dx, int dy, const CLunarMonth& month)
{
    if (!pFile)
        return;
    const UINT flags = m_wCalendarFlags;
    const bool bWeek = flags & CAL_FLAG_WEEK, bMonth = flags & CAL_FLAG_MONTH, bLunar = flags & CAL_FLAG_LUNAR;
    const bool bDynamic = flags & CAL_FLAG_DYNAMIC_ROW;
    const int D = DaysInMonth(m_wYear, m_wMonth);
    const int S = D > 0 ? CLunarMonth(m_wYear, m_wMonth, 1).FirstWeekdayOfMonth(m_wYear, m_wMonth) : 0;
    const int nSaturdayMode = SaturdayMode();
    // Weekday row and six day rows, less the sixth when 35 cells are enough, plus the month row.
    // With both captions, the dynamic flag and S + D = 34 this is 7 - 1 + 1 = 7.
    int R = bWeek ? 7 : 6;
    if (S + D <= 35 && bDynamic)
        --R;
    if (bMonth)
        ++R;

    char line[256];
    WriteWebPrintLine(pFile, "[TBL]");
    WriteWebPrintLine(pFile, (flags & CAL_FLAG_PLANNER) ? "KND=1" : "KND=0");
    const CRect pos = WebPrintPosition(m_position, dx, dy);
    std::snprintf(line, sizeof line, "POS=%d,%d,%d,%d", int(pos.left), int(pos.top), int(pos.right), int(pos.bottom));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "ROT=%d", m_nAngle);
    WriteWebPrintLine(pFile, line);
    // One digit per switch, so a grid with dynamic rows and lunar names only gives 1001.
    std::snprintf(line, sizeof line, "STY=%d%d%d%d", bDynamic ? 1 : 0, bWeek ? 1 : 0, bMonth ? 1 : 0, bLunar ? 1 : 0);
    WriteWebPrintLine(pFile, line);
    if (bMonth) {
        const char* name = m_wMonth >= 1 && m_wMonth <= 12 ? kMonthNames[m_wMonth - 1] : "";
        std::snprintf(line, sizeof line, "MST=%s,%d", name, AbsPoints(m_nMonthCaptionHeight));
        WriteWebPrintLine(pFile, line);
    }
    const COLORREF crText = IsColoringMode() ? 0 : m_crText;
    if (bWeek) {
        const int nStyle = std::clamp(int(m_nWeekdayLabelStyle), 0, 2);
        CString value;
        for (int k = 0; k < 7; ++k) {
            COLORREF cr = crText;
            if (k == 0)
                cr = GetHolidayColor();
            else if (k == 6)
                cr = nSaturdayMode == 2 ? GetHolidayColor() : GetSaturdayColor();
            // Each label is followed by its three colour parts, and the comma after them is left
            // out for Saturday, the last one.
            std::snprintf(line, sizeof line, ",%d,%d,%d%s", GetRValue(cr), GetGValue(cr), GetBValue(cr),
                          k < 6 ? "," : "");
            value += CString(kWeekdayLabels[nStyle][k]) + CString(line);
        }
        WriteWebPrintAnsiLine(pFile, "WST=", value);
    }
    // After the size come three digits for bold, italic and underline; only a weight of exactly
    // 700 counts as bold.
    std::snprintf(line, sizeof line, ",%d,%d%d%d", AbsPoints(m_nDayNumberHeight), m_logFont.lfWeight == 700 ? 1 : 0,
                  int(m_logFont.lfItalic), int(m_logFont.lfUnderline));
    WriteWebPrintAnsiLine(pFile, "DST=", CString(CFont::FaceName(m_logFont)) + CString(line));
    std::snprintf(line, sizeof line, "LSZ=%d", AbsPoints(m_nLunarTextHeight));
    WriteWebPrintLine(pFile, line);
    std::snprintf(line, sizeof line, "ROW=%d", R);
    WriteWebPrintLine(pFile, line);
    WriteWebPrintLine(pFile, "COL=7");
    std::snprintf(line, sizeof line, "LST=%d", int(m_nGridStyle));
    WriteWebPrintLine(pFile, line);

    auto rgb = [](COLORREF cr) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%d,%d,%d", GetRValue(cr), GetGValue(cr), GetBValue(cr));
        return CString(buf);
    };
    const int nCellRows = bWeek ? R - 1 : R;
    int day = 1;
    for (int r = 0; r < nCellRows; ++r) {
        for (int c = 0; c < 7; ++c) {
            // Cells before the 1st and after the last day write an empty record and leave day as
            // it is, so each row still gives seven DAT lines.
            if ((r == 0 && c < S) || day > D) {
                WriteWebPrintLine(pFile, "DAT=,,,,,,,,,,,,,,,,,");
                continue;
            }
            CString value;
            const TableCellStyle* pStyle = m_pDayStyles ? m_pDayStyles[day] : nullptr;
            if (pStyle) {
                const LOGFONTW& lf = pStyle->logFont;
                // Six digits in one field: horizontal and vertical alignment, bold, italic,
                // underline and strikeout.
                std::snprintf(line, sizeof line, "%d%d%d%d%d%d", pStyle->nHAlign, pStyle->nVAlign,
                              lf.lfWeight == 700 ? 1 : 0, int(lf.lfItalic), int(lf.lfUnderline), int(lf.lfStrikeOut));
                const CString text = m_pDayTexts ? EscapeWebPrintText(m_pDayTexts[day]) : CString();
                // The height of a day's style is already in points, so only its sign is dropped,
                // without AbsPoints.
                value += CString(CFont::FaceName(lf)) + CString(",") + CString(line) + CString(",") + text +
                         CString(",") +
                         rgb(pStyle->crText != kNoDayColor ? pStyle->crText
                                                            : GridDayColor(day, r, c, month, false, nSaturdayMode)) +
                         CString(",") +
                         CString(QString::number(std::labs(long(lf.lfHeight)))) + CString(",");
            } else {
                // Seven commas stand for the face, the six digits, the text, three colour parts
                // and the size, so the fields after them keep their places.
                value += CString(",,,,,,,");
            }
            const COLORREF* pBack = m_pDayBackColors ? m_pDayBackColors[day] : nullptr;
            value += pBack && *pBack != kNoDayColor ? rgb(*pBack) + CString(",") : CString(",,,");
            value += CString(QString::number(day)) + CString(",");
            // Worked out without the day's own number colour, because the lunar name below uses
            // this value too; the number replaces it with its own colour if it has one.
            const COLORREF crBase = GridDayColor(day, r, c, month, false, nSaturdayMode);
            const COLORREF* pNumber = m_pDayNumberColors ? m_pDayNumberColors[day] : nullptr;
            value += rgb(pNumber && *pNumber != kNoDayColor ? *pNumber : crBase) + CString(",");
            if (bLunar) {
                const char16_t* name = month.m_cells[day].name;
                value += CString(name ? name : u"") + CString(",") + rgb(crBase);
            } else {
                value += CString(",,,");
            }
            WriteWebPrintAnsiLine(pFile, "DAT=", value);
            ++day;
        }
    }
    WriteWebPrintCommon(pFile);
}
