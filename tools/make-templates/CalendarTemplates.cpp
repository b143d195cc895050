// Calendars. A month calendar (variants 0 upright, 1 across) is one page: a picture, the month
// and the year, and the month grid with the lunar dates; when the template is applied the
// program asks for the year and month and builds the pages from it. A year calendar (variants 2
// upright, 3 across) is one page of twelve small month grids under the year.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CFont.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"

namespace {

// Builds month and year calendars from small design tables, as grids, month labels and year titles
// that carry their own year and month. MakeCalendars opens a sub-kind for each of the four
// variants and passes a variant and a year to MakeMonthly or MakeYearly, which run Begin, draw
// page 0 and call Finish for each design. MonthPage and YearPage choose their layout from the
// page's width and height, not from the variant, so the page that Begin supplies must have the
// matching shape. The flags here are for month pages; the small grids of a year page leave out the
// lunar one.
constexpr UINT kGridFlags = CAL_FLAG_DYNAMIC_ROW | CAL_FLAG_WEEK | CAL_FLAG_LUNAR;

struct MonthDesign {
    const char16_t* name;
    const char16_t* art;
    const char16_t* category;
    const char16_t* backdrop;   // or null
    // Fills the picture area when backdrop is null; a design with a backdrop leaves this colour
    // undrawn.
    unsigned band;              // the band behind the month and year
    unsigned accent;
    const char16_t* motto;      // a short line beside the picture
};

const MonthDesign kMonthly[] = {
    {u"花園月曆", u"PLANT11.WMF", u"CTGY_020", nullptr, Rgb(255, 236, 239), Rgb(194, 24, 91), u"每一天都值得開心綻放"},
    {u"動物好朋友月曆", u"ANIMAL05.WMF", u"CTGY_010", nullptr, Rgb(227, 242, 253), Rgb(21, 101, 192),
     u"和好朋友一起長大"},
    {u"海邊假期月曆", u"TRANS12.WMF", u"CTGY_070", u"BACK07.WMF", Rgb(255, 248, 225), Rgb(230, 81, 0),
     u"出發吧，去看海！"},
};

struct YearDesign {
    const char16_t* name;
    unsigned background;
    unsigned accent;
    const char16_t* art;
    const char16_t* category;
};

// Makes the grid object directly instead of through a TemplateWriter helper, so the document, date
// and font are set here by hand before the page receives it. Nothing here deletes the grid after
// AddObject.
CDrawText* AddGrid(TemplateWriter& w, CDtpPage* pPage, const CRect& rect, int nYear, int nMonth, UINT nFlags,
                   unsigned crMonth)
{
    auto* pGrid = new CDrawText(&rect, TRUE, nFlags);
    pGrid->m_pDocument = w.Document();
    pGrid->m_wYear = WORD(nYear);
    pGrid->m_wMonth = WORD(nMonth);
    CFont::SetFaceName(pGrid->m_logFont, QString::fromUtf16(TemplateWriter::kBodyFace));
    pGrid->SetMonthColor(crMonth);
    pGrid->m_nWeekdayLabelStyle = 2;   // 日 一 二 ...
    pPage->AddObject(pGrid);
    return pGrid;
}

// The year as word-art that follows the calendar's year.
CDrawTitle* AddYearTitle(TemplateWriter& w, CDtpPage* pPage, const CRect& rect, int nYear, unsigned crFace, int nEffect)
{
    // The number is the starting text. The role and year are stored before SetCalendarYear is
    // called, and BuildOutline comes last so that the outline is built from the state that call
    // leaves.
    CDrawTitle* pTitle = w.AddTitle(pPage, rect, QString::number(nYear), TemplateWriter::kBrushFace, nEffect, crFace);
    pTitle->m_nCalendarRole = CAL_ROLE_NEWYEAR;
    pTitle->m_wYear = WORD(nYear);
    pTitle->SetCalendarYear();
    pTitle->BuildOutline();
    return pTitle;
}

// The month's name that follows the calendar's month.
CDrawText* AddMonthLabel(TemplateWriter& w, CDtpPage* pPage, const CRect& rect, int nYear, int nMonth, int nPoints,
                         unsigned crText)
{
    // January's name is the starting text whatever nMonth is; the role, year and month are filled
    // in before SetCalendarMonth is called.
    CDrawText* pLabel = w.AddText(pPage, rect, S(u"一月"), TemplateWriter::kBrushFace, nPoints, crText,
                                  TEXT_HALIGN_CENTER, true);
    pLabel->m_nCalendarRole = CAL_ROLE_NEWMONTH;
    pLabel->m_wYear = WORD(nYear);
    pLabel->m_wMonth = WORD(nMonth);
    pLabel->SetCalendarMonth();
    return pLabel;
}

// A square page takes the upright layout. Upright stacks picture, month and year, rule and grid;
// across puts the picture in a left column and the rest beside it.
void MonthPage(TemplateWriter& w, CDtpPage* pPage, const MonthDesign& d, int nYear, int nMonth)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = std::min(W, H) / 25;
    if (H >= W) {
        // The picture area ends at 46% of the height; the month and year take 47 to 55%, the rule
        // sits at 56% and the grid starts at 57%, so changing one share means moving the ones
        // below it.
        const CRect picture(0, 0, W, H * 46 / 100);
        if (d.backdrop)
            w.AddBackdrop(pPage, S(d.backdrop), &picture);
        else
            w.AddShape(pPage, picture, SHAPE_RECTANGLE, d.band);
        w.AddClipArt(pPage, CRect(W * 20 / 100, m, W * 80 / 100, H * 40 / 100), S(d.art), S(d.category));
        w.AddText(pPage, CRect(m, H * 40 / 100, W - m, H * 46 / 100), S(d.motto), TemplateWriter::kBodyFace, 14,
                  d.accent, TEXT_HALIGN_RIGHT, true);
        AddMonthLabel(w, pPage, CRect(m, H * 47 / 100, W * 40 / 100, H * 55 / 100), nYear, nMonth, 36, d.accent);
        AddYearTitle(w, pPage, CRect(W * 60 / 100, H * 47 / 100, W - m, H * 55 / 100), nYear, d.accent, 0);
        w.AddLine(pPage, m, H * 56 / 100, W - m, H * 56 / 100, d.accent, 2);
        AddGrid(w, pPage, CRect(m, H * 57 / 100, W - m, H - m), nYear, nMonth, kGridFlags, d.accent);
    } else {
        // The left column is 42% of the width and the full height; the calendar parts start at
        // 45%, which leaves a 3% gutter.
        const CRect picture(0, 0, W * 42 / 100, H);
        if (d.backdrop)
            w.AddBackdrop(pPage, S(d.backdrop), &picture);
        else
            w.AddShape(pPage, picture, SHAPE_RECTANGLE, d.band);
        w.AddClipArt(pPage, CRect(m, H * 12 / 100, W * 42 / 100 - m, H * 70 / 100), S(d.art), S(d.category));
        w.AddText(pPage, CRect(m, H * 74 / 100, W * 42 / 100 - m, H * 86 / 100), S(d.motto), TemplateWriter::kBodyFace,
                  14, d.accent, TEXT_HALIGN_CENTER, true);
        AddMonthLabel(w, pPage, CRect(W * 45 / 100, m, W * 70 / 100, H * 14 / 100), nYear, nMonth, 32, d.accent);
        AddYearTitle(w, pPage, CRect(W * 74 / 100, m, W - m, H * 14 / 100), nYear, d.accent, 0);
        AddGrid(w, pPage, CRect(W * 45 / 100, H * 17 / 100, W - m, H - m), nYear, nMonth, kGridFlags, d.accent);
    }
}

void YearPage(TemplateWriter& w, CDtpPage* pPage, const YearDesign& d, int nYear)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = std::min(W, H) / 25;
    w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, d.background);
    const bool bUpright = H >= W;
    // Both values divide 12 exactly, giving 3 columns by 4 rows upright or 4 by 3 across, so the
    // grid has no empty cells.
    const int nColumns = bUpright ? 3 : 4;
    const int nRows = 12 / nColumns;
    const int nHead = H * (bUpright ? 12 : 15) / 100;
    // The same picture stands at both ends of the heading, nHead wide each, with the year title in
    // the middle half of the page.
    w.AddClipArt(pPage, CRect(m, m / 2, m + nHead, nHead), S(d.art), S(d.category));
    AddYearTitle(w, pPage, CRect(W / 4, m / 2, W * 3 / 4, nHead), nYear, d.accent, 2);
    w.AddClipArt(pPage, CRect(W - m - nHead, m / 2, W - m, nHead), S(d.art), S(d.category));
    // Integer division may leave a few units over at the right and bottom. On a page 800 by 1100,
    // m is 32 and nHead 132, so cellW is 736 / 3 = 245 and cellH is 904 / 4 = 226.
    const int cellW = (W - 2 * m) / nColumns, cellH = (H - nHead - 2 * m) / nRows;
    for (int i = 0; i < 12; ++i) {
        // Cells fill row by row. With those sizes August (i = 7) is in column 1, row 2, at x = 32
        // + 245 = 277 and y = 164 + 452 = 616.
        const int x = m + (i % nColumns) * cellW, y = nHead + m + (i / nColumns) * cellH;
        // The inset of 4 on each side leaves a gap of 8 between neighbouring boxes.
        w.AddShape(pPage, CRect(x + 4, y + 4, x + cellW - 4, y + cellH - 4), SHAPE_ROUNDRECT, Rgb(255, 255, 255),
                   d.accent, 1);
        // The month's name above its grid, in Chinese, following the calendar.
        const int label = cellH * 20 / 100;
        AddMonthLabel(w, pPage, CRect(x + 10, y + 6, x + cellW - 10, y + 6 + label), nYear, i + 1, 12, d.accent);
        // The grid's top is the label's bottom edge, so the two meet without overlapping.
        AddGrid(w, pPage, CRect(x + 10, y + 6 + label, x + cellW - 10, y + cellH - 8), nYear, i + 1,
                CAL_FLAG_DYNAMIC_ROW | CAL_FLAG_WEEK, d.accent);
    }
}

void MakeMonthly(TemplateWriter& w, int nVariant, int nYear)
{
    for (const MonthDesign& d : kMonthly) {
        w.Begin(CDtpDocument::kindCalendar, nVariant, 1);
        MonthPage(w, w.Page(0), d, nYear, 1);
        w.Finish(S(d.name));
    }
}

void MakeYearly(TemplateWriter& w, int nVariant, int nYear)
{
    const YearDesign designs[] = {
        {u"年曆", Rgb(255, 253, 231), Rgb(230, 81, 0), u"NATURE01.WMF", u"CTGY_090"},
        {u"年曆", Rgb(232, 245, 233), Rgb(46, 125, 50), u"PLANT01.WMF", u"CTGY_020"},
        {u"年曆", Rgb(227, 242, 253), Rgb(21, 101, 192), u"ANIMAL11.WMF", u"CTGY_010"},
    };
    // This year's and next year's.
    const int years[] = {nYear, nYear + 1, nYear + 1};
    // Designs and years are paired by index, so both arrays need an entry for each round. With
    // nYear 2030 the names begin with 2030, 2031 and 2031.
    for (int i = 0; i < 3; ++i) {
        w.Begin(CDtpDocument::kindCalendar, nVariant, 1);
        YearPage(w, w.Page(0), designs[i], years[i]);
        w.Finish(QString::number(years[i]) + S(designs[i].name));
    }
}

} // namespace

void MakeCalendars(TemplateWriter& w, int nYear)
{
    // Month calendars start at January of the coming year; the user picks another on applying.
    w.BeginSubKind(S(u"RDMC"), S(u"rdmc_001"), S(u"直式月曆"), S(u"C1"));
    MakeMonthly(w, 0, nYear + 1);
    w.BeginSubKind(S(u"RDMC"), S(u"rdmc_002"), S(u"橫式月曆"), S(u"C2"));
    MakeMonthly(w, 1, nYear + 1);
    w.BeginSubKind(S(u"RDMC"), S(u"rdmc_003"), S(u"直式年曆"), S(u"C3"));
    // Takes nYear itself, unlike the month calendars, because MakeYearly adds the following year
    // on its own.
    MakeYearly(w, 2, nYear);
    w.BeginSubKind(S(u"RDMC"), S(u"rdmc_004"), S(u"橫式年曆"), S(u"C4"));
    MakeYearly(w, 3, nYear);
}
