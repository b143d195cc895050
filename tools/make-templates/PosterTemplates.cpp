// Posters of one page: a headline in word-art, pictures, and the details of the event in a
// framed box the user fills in. Upright (variant 0) and across (variant 1).
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"

namespace {

// Builds one-page posters from two tables, one for the upright layout and one for the across
// layout. MakePosters opens a sub-kind and hands its table to MakeSet, which begins a one-page
// document for each row, has Poster fill the page and finishes it under the row's name. Poster
// works from back to front: backdrop or gradient, then headline, pictures and the framed details.
// Positions are fractions of the page's own size, so a row holds words, pictures and colours but
// no coordinates.
struct PosterDesign {
    // Goes to Finish and is not drawn on the page, so it may differ from the headline, as it does
    // for 愛護地球.
    const char16_t* name;
    const char16_t* headline;
    const char16_t* lead;        // one line under the headline
    const char16_t* details;     // time, place and the rest
    const char16_t* art1;        // the large picture
    const char16_t* category1;
    const char16_t* art2;        // the second picture
    const char16_t* category2;
    const char16_t* backdrop;    // a library backdrop behind everything, or null
    // Both gradient colours are read only when backdrop is null; a row with a backdrop still has
    // to fill them to keep the later fields in place.
    unsigned top;                // gradient from the top colour ...
    unsigned bottom;             // ... to the bottom one
    unsigned accent;
    int nTitleEffect;
};

const PosterDesign kUpright[] = {
    {u"快樂園遊會", u"快樂園遊會", u"美食、遊戲、跳蚤市場，全家一起來同樂！",
     u"時間：○月○日（六）上午九點至下午三點\n地點：學校操場與活動中心\n內容：班級美食攤位、闖關遊戲、才藝表演\n歡迎家長與社區朋友一同參加！",
     u"FESTIV15.WMF", u"CTGY_030", u"FESTIV05.WMF", u"CTGY_030", nullptr, Rgb(255, 249, 196), Rgb(255, 204, 128),
     Rgb(230, 81, 0), 10},
    {u"閱讀好時光", u"閱讀好時光", u"每天讀一點，每天進步一點",
     u"活動期間：○月○日至○月○日\n地點：圖書室\n每讀完一本書，填寫閱讀心得單，\n就可以換一張集點卡，集滿十點有小禮物喔！",
     u"PEOPLE12.WMF", u"CTGY_080", u"SCHOOL02.WMF", u"CTGY_050", nullptr, Rgb(225, 245, 254), Rgb(179, 229, 252),
     Rgb(1, 87, 155), 2},
    {u"全校運動會", u"全校運動會", u"發揮運動精神，挑戰自己！",
     u"日期：○月○日（星期六）\n地點：學校田徑場\n項目：大隊接力、趣味競賽、親子拔河\n請穿著運動服裝，記得攜帶水壺與毛巾。",
     u"SPORT01.WMF", u"CTGY_060", u"SPORT10.WMF", u"CTGY_060", nullptr, Rgb(232, 245, 233), Rgb(165, 214, 167),
     Rgb(27, 94, 32), 12},
};

const PosterDesign kAcross[] = {
    {u"夏日海洋營", u"夏日海洋營", u"一起認識大海的朋友",
     u"日期：七月○日至○日，共三天\n對象：國小三到六年級學生\n報名：即日起至輔導室報名，名額三十名",
     u"ANIMAL21.WMF", u"CTGY_010", u"ANIMAL20.WMF", u"CTGY_010", u"BACK05.WMF", Rgb(255, 255, 255),
     Rgb(255, 255, 255), Rgb(13, 71, 161), 2},
    {u"愛護地球", u"愛護地球 從我做起", u"節約用電、隨手關燈、做好資源回收",
     u"自備水壺和餐具，少用一次性用品。\n多走路、騎腳踏車或搭乘大眾運輸。\n愛惜每一張紙，雙面使用再回收。",
     u"NATURE09.WMF", u"CTGY_090", u"PLANT13.WMF", u"CTGY_020", nullptr, Rgb(241, 248, 233), Rgb(197, 225, 165),
     Rgb(51, 105, 30), 10},
    {u"生日派對", u"生日派對", u"誠摯邀請你來一起慶祝！",
     u"壽星：○○○\n時間：○月○日（星期日）下午兩點\n地點：○○○○\n有蛋糕、遊戲和小禮物，等你來玩喔！",
     u"FESTIV12.WMF", u"CTGY_030", u"FESTIV16.WMF", u"CTGY_030", nullptr, Rgb(252, 228, 236), Rgb(248, 187, 208),
     Rgb(173, 20, 87), 12},
};

void Poster(TemplateWriter& w, CDtpPage* pPage, const PosterDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    if (d.backdrop)
        w.AddBackdrop(pPage, S(d.backdrop));
    else
        w.AddGradient(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, d.top, d.bottom);
    // The margin comes from the shorter side, so it is the same either way up: 827 by 1169 and
    // 1169 by 827 both give 41.
    const int m = std::min(W, H) / 20;
    const unsigned kPanel = Rgb(255, 255, 255);
    // Over a picture the headline gets a quiet panel of its own.
    if (d.backdrop)
        w.AddShape(pPage, CRect(m / 2, m / 2, W - m / 2, H * (H >= W ? 24 : 31) / 100), SHAPE_ROUNDRECT, kPanel,
                   d.accent, 2);
    // The page's proportions pick the layout, not the variant number; a square page counts as
    // upright. Percentages multiply before dividing to keep precision: with H = 1169, H * 17 / 100
    // is 198, while H / 100 * 17 would be 187.
    if (H >= W) {
        w.AddTitle(pPage, CRect(m, m, W - m, H * 17 / 100), S(d.headline), TemplateWriter::kBrushFace, d.nTitleEffect,
                   d.accent);
        w.AddText(pPage, CRect(m, H * 17 / 100, W - m, H * 23 / 100), S(d.lead), TemplateWriter::kBodyFace, 18,
                  d.accent, TEXT_HALIGN_CENTER, true);
        w.AddClipArt(pPage, CRect(W * 12 / 100, H * 24 / 100, W * 62 / 100, H * 60 / 100), S(d.art1), S(d.category1));
        w.AddClipArt(pPage, CRect(W * 62 / 100, H * 34 / 100, W * 90 / 100, H * 58 / 100), S(d.art2), S(d.category2));
        // The box starts at 63%, below the large picture's end at 60%. Its text is inset by a
        // further m on each side to stay off the border.
        w.AddShape(pPage, CRect(m, H * 63 / 100, W - m, H - m), SHAPE_ROUNDRECT, kPanel, d.accent, 3);
        w.AddText(pPage, CRect(2 * m, H * 63 / 100 + m, W - 2 * m, H - 2 * m), S(d.details), TemplateWriter::kBodyFace,
                  20, Rgb(50, 50, 50), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_MIDDLE);
    } else {
        w.AddTitle(pPage, CRect(m, m, W - m, H * 22 / 100), S(d.headline), TemplateWriter::kBrushFace, d.nTitleEffect,
                   d.accent);
        w.AddText(pPage, CRect(m, H * 22 / 100, W - m, H * 30 / 100), S(d.lead), TemplateWriter::kBodyFace, 18,
                  d.accent, TEXT_HALIGN_CENTER, true);
        w.AddClipArt(pPage, CRect(m, H * 32 / 100, W * 30 / 100, H * 78 / 100), S(d.art1), S(d.category1));
        // Added after the large picture because the two overlap between 76% and 78% of the height.
        w.AddClipArt(pPage, CRect(W * 4 / 100, H * 76 / 100, W * 20 / 100, H - m), S(d.art2), S(d.category2));
        // The left edge at 33% of the width clears the large picture, which ends at 30%.
        w.AddShape(pPage, CRect(W * 33 / 100, H * 34 / 100, W - m, H - m), SHAPE_ROUNDRECT, kPanel, d.accent, 3);
        w.AddText(pPage, CRect(W * 33 / 100 + m, H * 34 / 100 + m, W - 2 * m, H - 2 * m), S(d.details),
                  TemplateWriter::kBodyFace, 20, Rgb(50, 50, 50), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_MIDDLE);
    }
}

// The caller must have opened the sub-kind, and nCount must not exceed the table's length, since
// the pointer carries no size.
void MakeSet(TemplateWriter& w, int nVariant, const PosterDesign* designs, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        w.Begin(CDtpDocument::kindPoster, nVariant, 1);
        Poster(w, w.Page(0), designs[i]);
        w.Finish(S(designs[i].name));
    }
}

} // namespace

void MakePosters(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMS"), S(u"rdms_001"), S(u"直式海報"), S(u"S1"));
    // The count is written by hand: a fourth row in the table is left out until this 3 is raised
    // too.
    MakeSet(w, 0, kUpright, 3);
    w.BeginSubKind(S(u"RDMS"), S(u"rdms_002"), S(u"橫式海報"), S(u"S2"));
    MakeSet(w, 1, kAcross, 3);
}
