// Banners and event flyers.
// A banner (kind 15, RDMN_001) is one long page printed in tiles: 900 by 300 mm, the words in
// word-art across it between two pictures. The size dialog that follows the template lets the
// user make it any size. Event flyers (kind 25, RDMS_005) are upright A4 pages: a heading band,
// the event's picture, when and where in a framed box and a tear-off strip of dashed lines.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"

namespace {

constexpr int kKindEventFlyer = 25;

// Millimetres to page units (hundredths of an inch), rounded.
int Mm(int mm) { return (mm * 1000 + 127) / 254; }

struct BannerDesign {
    const char16_t* name;
    const char16_t* words;
    const char16_t* art[2];
    const char16_t* category[2];
    unsigned top;
    unsigned bottom;
    unsigned accent;
    int nEffect;
};

const BannerDesign kBanners[] = {
    {u"歡迎光臨", u"歡迎光臨", {u"FESTIV19.WMF", u"PLANT10.WMF"}, {u"CTGY_030", u"CTGY_020"}, Rgb(255, 248, 225),
     Rgb(255, 204, 128), Rgb(191, 54, 12), 2},
    {u"生日快樂", u"祝你生日快樂", {u"FESTIV12.WMF", u"FESTIV14.WMF"}, {u"CTGY_030", u"CTGY_030"},
     Rgb(227, 242, 253), Rgb(144, 202, 249), Rgb(21, 101, 192), 12},
    {u"運動會加油", u"運動會 加油", {u"SPORT10.WMF", u"SCHOOL02.WMF"}, {u"CTGY_060", u"CTGY_050"},
     Rgb(232, 245, 233), Rgb(165, 214, 167), Rgb(27, 94, 32), 10},
};

void Banner(TemplateWriter& w, CDtpPage* pPage, const BannerDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    w.AddGradient(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, d.top, d.bottom);
    const int m = H / 12;
    w.AddShape(pPage, CRect(m, m, W - m, H - m), SHAPE_ROUNDRECT, TemplateWriter::kNone, d.accent, 12);
    w.AddClipArt(pPage, CRect(2 * m, 2 * m, 2 * m + H - 4 * m, H - 2 * m), S(d.art[0]), S(d.category[0]));
    w.AddClipArt(pPage, CRect(W - 2 * m - (H - 4 * m), 2 * m, W - 2 * m, H - 2 * m), S(d.art[1]), S(d.category[1]));
    w.AddTitle(pPage, CRect(H, H * 18 / 100, W - H, H * 82 / 100), S(d.words), TemplateWriter::kBrushFace, d.nEffect,
               d.accent);
}

struct FlyerDesign {
    const char16_t* name;
    const char16_t* heading;
    const char16_t* lead;      // the line under the heading
    const char16_t* details;   // when, where, what
    const char16_t* stub;      // the tear-off strips' text
    const char16_t* art;
    const char16_t* category;
    unsigned band;
    unsigned paper;
    unsigned accent;
};

const FlyerDesign kFlyers[] = {
    {u"跳蚤市場", u"跳蚤市場", u"二手好物 便宜賣",
     u"時間：○月○日（星期六）上午九點\n地點：○○社區活動中心廣場\n\n衣服、書本、玩具、家用品\n歡迎大家來挖寶！",
     u"報名專線\n○○○○-○○○○", u"OTHER08.WMF", u"CTGY_007", Rgb(230, 81, 0), Rgb(255, 248, 225), Rgb(191, 54, 12)},
    {u"音樂會", u"夏日音樂會", u"好聽的音樂 陪你一起過夏天",
     u"時間：○月○日（星期日）晚上七點\n地點：○○公園露天舞台\n\n免費入場，請自備野餐墊\n雨天改在活動中心舉行",
     u"洽詢電話\n○○○○-○○○○", u"OTHER09.WMF", u"CTGY_007", Rgb(74, 20, 140), Rgb(243, 229, 245), Rgb(74, 20, 140)},
    {u"親子運動會", u"親子運動會", u"全家一起來 動一動",
     u"時間：○月○日（星期六）上午八點半\n地點：○○國小操場\n\n趣味競賽、親子接力、摸彩活動\n請穿著運動服裝",
     u"報名請洽\n學務處", u"SPORT10.WMF", u"CTGY_060", Rgb(21, 101, 192), Rgb(227, 242, 253), Rgb(13, 71, 161)},
};

void Flyer(TemplateWriter& w, CDtpPage* pPage, const FlyerDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = W / 20;
    w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, d.paper);
    w.AddShape(pPage, CRect(0, 0, W, H * 16 / 100), SHAPE_RECTANGLE, d.band);
    w.AddTitle(pPage, CRect(m, m / 2, W - m, H * 16 / 100 - m / 2), S(d.heading), TemplateWriter::kBrushFace, 2,
               Rgb(255, 255, 255));
    w.AddText(pPage, CRect(m, H * 17 / 100, W - m, H * 23 / 100), S(d.lead), TemplateWriter::kBrushFace, 24, d.accent,
              TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
    w.AddClipArt(pPage, CRect(W * 30 / 100, H * 24 / 100, W * 70 / 100, H * 46 / 100), S(d.art), S(d.category));
    w.AddShape(pPage, CRect(m, H * 48 / 100, W - m, H * 78 / 100), SHAPE_ROUNDRECT, Rgb(255, 255, 255), d.accent, 3);
    w.AddText(pPage, CRect(2 * m, H * 50 / 100, W - 2 * m, H * 76 / 100), S(d.details), TemplateWriter::kBodyFace, 18,
              Rgb(40, 40, 40), TEXT_HALIGN_CENTER, false, TEXT_VALIGN_MIDDLE);
    // The tear-off strips at the foot, cut along the dashed lines.
    const int top = H * 82 / 100, bottom = H - m / 2;
    w.AddLine(pPage, 0, top, W, top, d.accent, 1, 1);
    const int nStrips = 5;
    for (int i = 0; i < nStrips; ++i) {
        const int left = W * i / nStrips, right = W * (i + 1) / nStrips;
        if (i > 0)
            w.AddLine(pPage, left, top, left, H, d.accent, 1, 1);
        w.AddText(pPage, CRect(left + m / 4, top + m / 4, right - m / 4, bottom), S(d.stub), TemplateWriter::kBodyFace,
                  10, d.accent, TEXT_HALIGN_CENTER, false, TEXT_VALIGN_MIDDLE);
    }
}

} // namespace

void MakeBanners(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMN"), S(u"rdmn_001"), S(u"海報橫幅"), S(u"N1"));
    for (const BannerDesign& d : kBanners) {
        w.SetPageSize(Mm(900), Mm(300));
        w.Begin(CDtpDocument::kindBanner, 1, 1);
        Banner(w, w.Page(0), d);
        w.Finish(S(d.name));
    }
}

void MakeEventFlyers(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMS"), S(u"rdms_005"), S(u"活動傳單"), S(u"S5"));
    for (const FlyerDesign& d : kFlyers) {
        w.SetPageSize(827, 1169);
        w.Begin(kKindEventFlyer, 0, 1);
        Flyer(w, w.Page(0), d);
        w.Finish(S(d.name));
    }
}
