// Business cards of 90 by 54 millimetres, ten to an A4 sheet: across (variant 0) and upright
// (variant 1). One page, the card's face.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"

namespace {

// Turns three sets of card data into six templates, since each set is drawn once across and once
// upright. MakeBusinessCards opens a sub-kind, then for each row of the table calls Begin, draws
// on page 0 and calls Finish with the row's name. Across and Upright only place objects through
// the TemplateWriter, and they measure positions as percentages of the page size, while type sizes
// stay in fixed points.
struct CardFace {
    const char16_t* templateName;
    const char16_t* organisation;
    const char16_t* person;
    const char16_t* role;
    const char16_t* contact;
    const char16_t* art;
    const char16_t* category;
    unsigned band;
    unsigned accent;
};

// Each row feeds both layouts, so a new row adds a template under both sub-kinds, with the same
// name. Each contact text brings its own line breaks, three lines here, and has to fit the
// narrower upright box too.
const CardFace kFaces[] = {
    {u"老師名片", u"快樂國小", u"林美華", u"三年二班導師",
     u"電話：(02) 2345-6789 分機 123\n信箱：meihua.lin@example.com.tw\n地址：台北市和平路一段 100 號", u"SCHOOL04.WMF",
     u"CTGY_050", Rgb(255, 224, 178), Rgb(230, 81, 0)},
    {u"烘焙小舖名片", u"甜心烘焙坊", u"陳小芳", u"店長",
     u"電話：0912-345-678\n營業時間：每日 10:00 至 20:00\n地址：台中市中港路二段 50 號", u"FOOD09.WMF", u"CTGY_040",
     Rgb(248, 187, 208), Rgb(173, 20, 87)},
    {u"音樂教室名片", u"小小音樂教室", u"張大偉", u"鋼琴老師",
     u"電話：(07) 321-4567\n信箱：music.class@example.com.tw\n兒童鋼琴、樂理、合唱課程", u"OTHER08.WMF", u"CTGY_007",
     Rgb(197, 202, 233), Rgb(40, 53, 147)},
};

void Across(TemplateWriter& w, CDtpPage* pPage, const CardFace& f)
{
    // Positions multiply before they divide because the arithmetic is in integers: for W = 300, W
    // * 6 / 100 is 18, while 6 / 100 first would give 0.
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    w.AddShape(pPage, CRect(0, 0, W, H * 24 / 100), SHAPE_RECTANGLE, f.band);
    w.AddText(pPage, CRect(W * 6 / 100, H * 4 / 100, W * 70 / 100, H * 21 / 100), S(f.organisation),
              TemplateWriter::kBrushFace, 11, f.accent, TEXT_HALIGN_LEFT, true);
    // The picture starts at 74% of the width, clear of the text column that ends at 70%, and stops
    // at 62% of the height, just above the rule at 63%.
    w.AddClipArt(pPage, CRect(W * 74 / 100, H * 28 / 100, W * 95 / 100, H * 62 / 100), S(f.art), S(f.category));
    w.AddText(pPage, CRect(W * 6 / 100, H * 28 / 100, W * 70 / 100, H * 48 / 100), S(f.person),
              TemplateWriter::kBrushFace, 18, Rgb(33, 33, 33), TEXT_HALIGN_LEFT, true);
    w.AddText(pPage, CRect(W * 6 / 100, H * 48 / 100, W * 70 / 100, H * 60 / 100), S(f.role),
              TemplateWriter::kBodyFace, 8, f.accent, TEXT_HALIGN_LEFT);
    w.AddLine(pPage, W * 6 / 100, H * 63 / 100, W * 94 / 100, H * 63 / 100, f.accent, 1);
    w.AddText(pPage, CRect(W * 6 / 100, H * 66 / 100, W * 94 / 100, H * 96 / 100), S(f.contact),
              TemplateWriter::kBodyFace, 7, Rgb(66, 66, 66), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_TOP);
}

void Upright(TemplateWriter& w, CDtpPage* pPage, const CardFace& f)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    // The band is deeper than on the card across, 36% against 24%, because it holds the picture as
    // well as the organisation.
    w.AddShape(pPage, CRect(0, 0, W, H * 36 / 100), SHAPE_RECTANGLE, f.band);
    w.AddClipArt(pPage, CRect(W * 25 / 100, H * 4 / 100, W * 75 / 100, H * 24 / 100), S(f.art), S(f.category));
    w.AddText(pPage, CRect(W * 5 / 100, H * 25 / 100, W * 95 / 100, H * 34 / 100), S(f.organisation),
              TemplateWriter::kBrushFace, 10, f.accent, TEXT_HALIGN_CENTER, true);
    w.AddText(pPage, CRect(W * 5 / 100, H * 40 / 100, W * 95 / 100, H * 52 / 100), S(f.person),
              TemplateWriter::kBrushFace, 18, Rgb(33, 33, 33), TEXT_HALIGN_CENTER, true);
    w.AddText(pPage, CRect(W * 5 / 100, H * 52 / 100, W * 95 / 100, H * 59 / 100), S(f.role),
              TemplateWriter::kBodyFace, 8, f.accent, TEXT_HALIGN_CENTER);
    w.AddLine(pPage, W * 15 / 100, H * 62 / 100, W * 85 / 100, H * 62 / 100, f.accent, 1);
    // Set at 6 points instead of 7 and kept left-aligned under the centred lines.
    w.AddText(pPage, CRect(W * 7 / 100, H * 65 / 100, W * 93 / 100, H * 96 / 100), S(f.contact),
              TemplateWriter::kBodyFace, 6, Rgb(66, 66, 66), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_TOP);
}

} // namespace

void MakeBusinessCards(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMB"), S(u"rdmb_001"), S(u"橫式名片"), S(u"B1"));
    for (const CardFace& f : kFaces) {
        w.Begin(CDtpDocument::kindBusinessCard, 0, 1);
        Across(w, w.Page(0), f);
        w.Finish(S(f.templateName));
    }
    w.BeginSubKind(S(u"RDMB"), S(u"rdmb_002"), S(u"直式名片"), S(u"B2"));
    for (const CardFace& f : kFaces) {
        // The variant passed here must match the layout function called next, as neither function
        // checks the page's orientation.
        w.Begin(CDtpDocument::kindBusinessCard, 1, 1);
        Upright(w, w.Page(0), f);
        w.Finish(S(f.templateName));
    }
}
