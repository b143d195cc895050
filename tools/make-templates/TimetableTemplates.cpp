// Timetables: a heading, the pupil's name and class, and the week's timetable (Monday to Friday
// by default, eight periods with the lunch break), upright (variant 0) and across (variant 1).
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CFont.h"
#include "text/CDrawTable.h"
#include "text/CDrawText.h"

namespace {

// One row describes one finished template: MakeSet passes name to Finish as the display name,
// while TimetablePage puts heading, the two pictures and the colours on the page. band fills the
// whole page; accent colours the title, the name line and the table's border.
struct TimetableDesign {
    const char16_t* name;
    const char16_t* heading;
    const char16_t* art1;
    const char16_t* category1;
    const char16_t* art2;
    const char16_t* category2;
    unsigned band;
    unsigned accent;
    // Handed to AddTitle as its preset number.
    int nTitleEffect;
};

const TimetableDesign kUpright[] = {
    {u"快樂上學功課表", u"我的功課表", u"SCHOOL13.WMF", u"CTGY_050", u"TRANS02.WMF", u"CTGY_070", Rgb(255, 243, 224),
     Rgb(230, 81, 0), 2},
    {u"動物樂園功課表", u"快樂學習", u"ANIMAL06.WMF", u"CTGY_010", u"ANIMAL02.WMF", u"CTGY_010", Rgb(232, 245, 233),
     Rgb(46, 125, 50), 10},
    {u"文具功課表", u"認真學習 天天進步", u"SCHOOL05.WMF", u"CTGY_050", u"SCHOOL08.WMF", u"CTGY_050",
     Rgb(227, 242, 253), Rgb(21, 101, 192), 2},
};

const TimetableDesign kAcross[] = {
    {u"太空功課表", u"我的功課表", u"TRANS11.WMF", u"CTGY_070", u"NATURE10.WMF", u"CTGY_090", Rgb(232, 234, 246),
     Rgb(40, 53, 147), 2},
    {u"運動功課表", u"健康學習每一天", u"SPORT02.WMF", u"CTGY_060", u"SPORT04.WMF", u"CTGY_060", Rgb(255, 253, 231),
     Rgb(245, 127, 23), 10},
    {u"花園功課表", u"快樂學習", u"PLANT10.WMF", u"CTGY_020", u"ANIMAL17.WMF", u"CTGY_010", Rgb(252, 228, 236),
     Rgb(173, 20, 87), 2},
};

// The week from Monday to Friday; eight periods with the lunch break after the fourth.
constexpr int kCols = 6;
// One heading row plus the nine labelled rows; the periods array in AddTimetable is sized from
// this, so the two change together.
constexpr int kRows = 10;

// Builds the table by hand and gives it to the page with AddObject; nothing here deletes it.
void AddTimetable(TemplateWriter& w, CDtpPage* pPage, const CRect& rect, const TimetableDesign& d)
{
    auto* pTable = new CDrawTable(&rect, kCols, kRows);
    pTable->m_pDocument = w.Document();
    pTable->m_crText = Rgb(33, 33, 33);
    // In a LOGFONT a negative height asks for the character height, not the cell height.
    pTable->m_lfFont.lfHeight = -14;
    CFont::SetFaceName(pTable->m_lfFont, QString::fromUtf16(TemplateWriter::kBodyFace));
    pTable->m_border.pen = LOGPEN{PS_SOLID, {2, 2}, d.accent};
    pTable->m_fill = FillBlock{0, Rgb(255, 255, 255), 0, 0, 1110};
    pTable->CreateCellArrays();
    // Periods: 1 to 4, the lunch break, 5 to 8.
    const char16_t* periods[kRows - 1] = {u"1", u"2", u"3", u"4", u"午休", u"5", u"6", u"7", u"8"};
    // Cells are numbered row by row, so r * kCols is the first cell of row r: r = 5 gives cell 30,
    // which gets the lunch break. Row 0 is skipped.
    for (int r = 1; r < kRows; ++r)
        pTable->CellText(r * kCols) = CString(QString::fromUtf16(periods[r - 1]));
    pTable->FillTimetableHeader();
    pPage->AddObject(pTable);
}

void TimetablePage(TemplateWriter& w, CDtpPage* pPage, const TimetableDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = std::min(W, H) / 25;
    w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, d.band);
    // Taken from the page's real size, not from the variant; a square page counts as upright.
    const bool bUpright = H >= W;
    // Multiplying before dividing keeps the integer result from becoming 0. An upright page of 800
    // by 1000 gives m = 32 and head = 160: the title spans x 192 to 608, the name line y 160 to
    // 210, and the table y 220 to 968.
    const int head = H * (bUpright ? 16 : 20) / 100;
    w.AddClipArt(pPage, CRect(m, m, m + head, head), S(d.art1), S(d.category1));
    w.AddTitle(pPage, CRect(m + head, m, W - m - head, head - m / 2), S(d.heading), TemplateWriter::kBrushFace,
               d.nTitleEffect, d.accent);
    // Mirrors the left picture, with a box of the same size against the right margin.
    w.AddClipArt(pPage, CRect(W - m - head, m, W - m, head), S(d.art2), S(d.category2));
    w.AddText(pPage, CRect(m, head, W - m, head + 50), S(u"　　年　　班　　號　姓名：＿＿＿＿＿＿＿＿"),
              TemplateWriter::kBodyFace, 14, d.accent, TEXT_HALIGN_CENTER, true);
    AddTimetable(w, pPage, CRect(m, head + 60, W - m, H - m), d);
}

// nCount must not exceed the length of designs, which arrives as a bare pointer.
void MakeSet(TemplateWriter& w, int nVariant, const TimetableDesign* designs, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        w.Begin(CDtpDocument::kindTimetable, nVariant, 1);
        // The page is fetched again after each Begin, because it belongs to the document just
        // begun.
        TimetablePage(w, w.Page(0), designs[i]);
        // The result is not used, so one failed template does not stop the rest; main takes its
        // exit code from Failures().
        w.Finish(S(designs[i].name));
    }
}

} // namespace

void MakeTimetables(TemplateWriter& w)
{
    // BeginSubKind comes before its MakeSet, since the templates finished next are listed under
    // it. The differing prefixes T1 and T2 keep the file names of the two sets apart.
    w.BeginSubKind(S(u"RDMT"), S(u"rdmt_001"), S(u"直式功課表"), S(u"T1"));
    MakeSet(w, 0, kUpright, 3);
    w.BeginSubKind(S(u"RDMT"), S(u"rdmt_002"), S(u"橫式功課表"), S(u"T2"));
    MakeSet(w, 1, kAcross, 3);
}
