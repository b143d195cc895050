// Envelopes printed across: the sender in the top left corner, the stamp's place in the top
// right one, the addressee in the middle and a picture at the bottom. The standard envelope
// (variant 1) and the large one (variant 8).
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"

namespace {

struct EnvelopeDesign {
    const char16_t* name;
    const char16_t* art;
    const char16_t* category;
    unsigned band;
    unsigned accent;
};

const EnvelopeDesign kDesigns[] = {
    {u"花朵信封", u"PLANT07.WMF", u"CTGY_020", Rgb(252, 228, 236), Rgb(173, 20, 87)},
    {u"紙飛機信封", u"SPORT15.WMF", u"CTGY_060", Rgb(227, 242, 253), Rgb(21, 101, 192)},
    {u"小鳥信封", u"ANIMAL11.WMF", u"CTGY_010", Rgb(232, 245, 233), Rgb(46, 125, 50)},
};

void EnvelopePage(TemplateWriter& w, CDtpPage* pPage, const EnvelopeDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = H / 14;
    // Type grows with the envelope.
    auto pt = [H](int n) { return n * H / 388; };
    w.AddShape(pPage, CRect(0, H - H / 12, W, H), SHAPE_RECTANGLE, d.band);
    w.AddText(pPage, CRect(m, m, W * 45 / 100, H * 30 / 100),
              S(u"寄件人：○○○\n地址：○○市○○路○段○號\n郵遞區號：○○○"), TemplateWriter::kBodyFace, pt(9),
              Rgb(66, 66, 66), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_TOP);
    const int stamp = H * 22 / 100;
    w.AddShape(pPage, CRect(W - m - stamp, m, W - m, m + stamp * 5 / 4), SHAPE_RECTANGLE, TemplateWriter::kNone,
               d.accent, 1);
    w.AddText(pPage, CRect(W - m - stamp, m, W - m, m + stamp * 5 / 4), S(u"郵票"), TemplateWriter::kBodyFace, pt(9),
              d.accent, TEXT_HALIGN_CENTER);
    w.AddText(pPage, CRect(W * 30 / 100, H * 40 / 100, W * 85 / 100, H * 75 / 100),
              S(u"○○市○○路○段○號\n\n○○○　先生／女士　收"), TemplateWriter::kBodyFace, pt(16), Rgb(33, 33, 33),
              TEXT_HALIGN_LEFT, false, TEXT_VALIGN_MIDDLE);
    w.AddClipArt(pPage, CRect(m, H * 55 / 100, m + H * 30 / 100, H - H / 12 - 4), S(d.art), S(d.category));
}

void MakeSet(TemplateWriter& w, int nVariant)
{
    for (const EnvelopeDesign& d : kDesigns) {
        w.Begin(CDtpDocument::kindEnvelope, nVariant, 1);
        EnvelopePage(w, w.Page(0), d);
        w.Finish(S(d.name));
    }
}

} // namespace

void MakeEnvelopes(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDME"), S(u"rdme_001"), S(u"標準信封"), S(u"E1"));
    MakeSet(w, 1);
    w.BeginSubKind(S(u"RDME"), S(u"rdme_002"), S(u"大型信封"), S(u"E2"));
    MakeSet(w, 8);
}
