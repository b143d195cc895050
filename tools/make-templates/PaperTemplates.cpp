// Letter paper: an A4 page with a heading band, ruled lines to write on and pictures in the
// corners.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"

namespace {

struct LetterDesign {
    const char16_t* name;
    const char16_t* greeting;   // the first line, to be replaced by the writer
    const char16_t* art1;       // top corner
    const char16_t* category1;
    const char16_t* art2;       // bottom corner
    const char16_t* category2;
    unsigned band;
    unsigned line;
    unsigned accent;
};

const LetterDesign kLetters[] = {
    {u"玫瑰信紙", u"親愛的　　　　：", u"PLANT08.WMF", u"CTGY_020", u"PLANT09.WMF", u"CTGY_020", Rgb(252, 228, 236),
     Rgb(244, 143, 177), Rgb(173, 20, 87)},
    {u"小熊信紙", u"親愛的　　　　：", u"SPORT11.WMF", u"CTGY_060", u"FESTIV22.WMF", u"CTGY_030", Rgb(255, 243, 224),
     Rgb(255, 183, 77), Rgb(191, 54, 12)},
    {u"星空信紙", u"親愛的　　　　：", u"NATURE10.WMF", u"CTGY_090", u"TRANS11.WMF", u"CTGY_070", Rgb(232, 234, 246),
     Rgb(159, 168, 218), Rgb(40, 53, 147)},
};

void LetterPage(TemplateWriter& w, CDtpPage* pPage, const LetterDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int band = H * 12 / 100;
    w.AddShape(pPage, CRect(0, 0, W, band), SHAPE_RECTANGLE, d.band);
    w.AddClipArt(pPage, CRect(W - band - 20, 10, W - 10, band - 4), S(d.art1), S(d.category1));
    w.AddText(pPage, CRect(40, band + 20, W * 70 / 100, band + 70), S(d.greeting), TemplateWriter::kBodyFace, 16,
              d.accent, TEXT_HALIGN_LEFT, false, TEXT_VALIGN_MIDDLE);
    // Ruled lines a third of an inch apart, clear of the pictures.
    const int nStep = 45;
    for (int y = band + 120; y < H - 110; y += nStep)
        w.AddLine(pPage, 40, y, W - 40, y, d.line, 1, 2);
    w.AddClipArt(pPage, CRect(W - 150, H - 105, W - 40, H - 10), S(d.art2), S(d.category2));
    w.AddShape(pPage, CRect(0, H - 8, W, H), SHAPE_RECTANGLE, d.band);
}

} // namespace

void MakeLetterPaper(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDML"), S(u"rdml_001"), S(u"直式信紙"), S(u"L1"));
    for (const LetterDesign& d : kLetters) {
        w.Begin(3, 0, 1);
        LetterPage(w, w.Page(0), d);
        w.Finish(S(d.name));
    }
}
