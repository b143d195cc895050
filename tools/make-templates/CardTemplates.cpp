// Folded greeting cards. A card is three pages: the front (first page, the thumbnail), the
// inside spread and the back. The upright card (variant 1) is folded from a portrait sheet, the
// card across (variant 3) from a landscape one.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"

namespace {

struct CardDesign {
    const char16_t* name;        // the template's display name
    const char16_t* title;       // the word-art on the front
    const char16_t* subtitle;    // the small line under the picture
    const char16_t* inside;      // the message inside
    const char16_t* mainArt;     // the large clip art on the front
    const char16_t* mainCategory;
    const char16_t* smallArt;    // the small clip art beside it (and on the back)
    const char16_t* smallCategory;
    unsigned background;         // the front's colour
    unsigned panel;              // the framed panel on it
    unsigned accent;             // frame, title and lines
    int nTitleEffect;
};

const CardDesign kUpright[] = {
    {u"生日快樂", u"生日快樂", u"Happy Birthday",
     u"親愛的朋友：\n祝你生日快樂！\n願新的一歲\n天天開心、平安健康，\n所有的願望都實現。",
     u"FESTIV12.WMF", u"CTGY_030", u"FESTIV15.WMF", u"CTGY_030", Rgb(255, 236, 179), Rgb(255, 250, 235),
     Rgb(214, 96, 40), 2},
    {u"謝謝老師", u"謝謝老師", u"感謝您的用心教導",
     u"親愛的老師：\n謝謝您這一年來的用心教導與包容，您的鼓勵讓我們更有勇氣學習。\n祝您教師節快樂，身體健康！",
     u"SCHOOL03.WMF", u"CTGY_050", u"FOOD01.WMF", u"CTGY_040", Rgb(209, 236, 200), Rgb(246, 252, 240),
     Rgb(46, 125, 50), 2},
    {u"母親節快樂", u"媽媽我愛您", u"母親節快樂",
     u"親愛的媽媽：\n謝謝您每天的照顧與陪伴，您的愛是我最溫暖的依靠。\n祝您母親節快樂，永遠年輕美麗！",
     u"PLANT02.WMF", u"CTGY_020", u"FESTIV20.WMF", u"CTGY_030", Rgb(252, 214, 226), Rgb(255, 245, 248),
     Rgb(194, 24, 91), 2},
};

const CardDesign kAcross[] = {
    {u"聖誕快樂", u"聖誕快樂", u"Merry Christmas",
     u"願聖誕的燭光與歡笑\n陪伴你和家人，\n新的一年平安喜樂、\n萬事如意！",
     u"FESTIV07.WMF", u"CTGY_030", u"FESTIV10.WMF", u"CTGY_030", Rgb(200, 230, 201), Rgb(250, 255, 250),
     Rgb(183, 28, 28), 2},
    {u"恭賀新禧", u"恭賀新禧", u"新春如意 闔家平安",
     u"新的一年\n祝您身體健康、\n事事順心、\n闔家平安，福氣滿滿！",
     u"FESTIV03.WMF", u"CTGY_030", u"FESTIV02.WMF", u"CTGY_030", Rgb(198, 40, 40), Rgb(255, 243, 224),
     Rgb(183, 28, 28), 2},
    {u"謝謝你", u"謝謝你", u"有你真好",
     u"謝謝你的幫忙\n和溫暖的心意，\n有你真好！\n這份感謝寫在卡片上，\n也放在心裡。",
     u"FESTIV17.WMF", u"CTGY_030", u"PLANT10.WMF", u"CTGY_020", Rgb(187, 222, 251), Rgb(240, 248, 255),
     Rgb(21, 101, 192), 2},
};

// Wedding invitations: the couple's names on the front, the invitation inside, the reply on the back.
const CardDesign kInvitations[] = {
    {u"囍 紅色喜帖", u"囍", u"○○○ & ○○○ 結婚之喜",
     u"謹詹於\n○年○月○日（星期○）\n中午十二時\n假○○飯店○樓\n敬備喜筵\n恭候 光臨",
     u"FESTIV03.WMF", u"CTGY_030", u"PLANT04.WMF", u"CTGY_020", Rgb(183, 28, 28), Rgb(255, 248, 225),
     Rgb(183, 28, 28), 10},
    {u"花園婚禮", u"幸福婚禮", u"We are getting married",
     u"我們要結婚了！\n誠摯邀請您\n○月○日下午三時\n蒞臨○○花園\n分享我們的喜悅",
     u"PLANT10.WMF", u"CTGY_020", u"PLANT03.WMF", u"CTGY_020", Rgb(232, 245, 233), Rgb(255, 255, 255),
     Rgb(46, 125, 50), 2},
    {u"粉色喜帖", u"永浴愛河", u"○○○ ♥ ○○○",
     u"敬邀您\n參加我們的婚禮\n時間：○月○日晚上六時\n地點：○○會館\n敬請 光臨",
     u"FESTIV12.WMF", u"CTGY_030", u"PLANT06.WMF", u"CTGY_020", Rgb(252, 228, 236), Rgb(255, 255, 255),
     Rgb(173, 20, 87), 12},
};


void Front(TemplateWriter& w, CDtpPage* pPage, const CardDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, d.background);
    const int m = std::min(W, H) / 14;
    w.AddShape(pPage, CRect(m, m, W - m, H - m), SHAPE_ROUNDRECT, d.panel, d.accent, 3);
    if (H >= W) {
        // Upright: the title across the top, the picture in the middle, the line under it.
        w.AddTitle(pPage, CRect(2 * m, 2 * m, W - 2 * m, H * 27 / 100), S(d.title),
                   TemplateWriter::kBrushFace, d.nTitleEffect, d.accent);
        w.AddClipArt(pPage, CRect(W / 5, H * 30 / 100, W * 4 / 5, H * 72 / 100), S(d.mainArt),
                     S(d.mainCategory));
        w.AddClipArt(pPage, CRect(W * 66 / 100, H * 70 / 100, W - 2 * m, H * 84 / 100), S(d.smallArt),
                     S(d.smallCategory));
        w.AddText(pPage, CRect(2 * m, H * 84 / 100, W - 2 * m, H - 2 * m), S(d.subtitle),
                  TemplateWriter::kBrushFace, 16, d.accent, TEXT_HALIGN_CENTER, true);
    } else {
        // Across: the picture on the left, the title and the line on the right.
        w.AddClipArt(pPage, CRect(2 * m, 2 * m, W * 46 / 100, H - 2 * m), S(d.mainArt),
                     S(d.mainCategory));
        w.AddTitle(pPage, CRect(W * 48 / 100, H * 16 / 100, W - 2 * m, H * 52 / 100), S(d.title),
                   TemplateWriter::kBrushFace, d.nTitleEffect, d.accent);
        w.AddText(pPage, CRect(W * 48 / 100, H * 55 / 100, W - 2 * m, H * 68 / 100), S(d.subtitle),
                  TemplateWriter::kBrushFace, 14, d.accent, TEXT_HALIGN_CENTER, true);
        w.AddClipArt(pPage, CRect(W * 66 / 100, H * 68 / 100, W * 84 / 100, H - 2 * m), S(d.smallArt),
                     S(d.smallCategory));
    }
}

// The inside spread: the message on the half that faces the reader after opening, a small
// picture on the other half.
void Inside(TemplateWriter& w, CDtpPage* pPage, const CardDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const bool bSideBySide = W >= H;
    const CRect first = bSideBySide ? CRect(0, 0, W / 2, H) : CRect(0, 0, W, H / 2);
    const CRect second = bSideBySide ? CRect(W / 2, 0, W, H) : CRect(0, H / 2, W, H);
    const int m = std::min(second.Width(), second.Height()) / 10;
    w.AddClipArt(pPage, CRect(first.CenterPoint().x - first.Width() / 5, first.CenterPoint().y - first.Height() / 5,
                              first.CenterPoint().x + first.Width() / 5, first.CenterPoint().y + first.Height() / 5),
                 S(d.smallArt), S(d.smallCategory));
    w.AddShape(pPage, CRect(second.left + m, second.top + m, second.right - m, second.bottom - m), SHAPE_ROUNDRECT,
               d.panel, d.accent, 2);
    w.AddText(pPage, CRect(second.left + 2 * m, second.top + 2 * m, second.right - 2 * m, second.bottom - 2 * m),
              S(d.inside), TemplateWriter::kBodyFace, 16, Rgb(60, 60, 60), TEXT_HALIGN_LEFT, false,
              TEXT_VALIGN_MIDDLE);
}

void Back(TemplateWriter& w, CDtpPage* pPage, const CardDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    w.AddClipArt(pPage, CRect(W * 42 / 100, H * 60 / 100, W * 58 / 100, H * 74 / 100), S(u"FESTIV22.WMF"),
                 S(u"CTGY_030"));
    w.AddText(pPage, CRect(W / 10, H * 76 / 100, W * 9 / 10, H * 86 / 100), S(u"滿滿的祝福，送給你"),
              TemplateWriter::kBodyFace, 10, d.accent, TEXT_HALIGN_CENTER);
}

void MakeCards(TemplateWriter& w, int nKind, int nVariant, const CardDesign* designs, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        const CardDesign& d = designs[i];
        w.Begin(nKind, nVariant, 3);
        Front(w, w.Page(0), d);
        Inside(w, w.Page(1), d);
        Back(w, w.Page(2), d);
        w.Finish(S(d.name));
    }
}

} // namespace

void MakeGreetingCards(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMG"), S(u"rdmg_001"), S(u"直式卡片"), S(u"G1"));
    MakeCards(w, CDtpDocument::kindGreetingCard, 1, kUpright, 3);
    w.BeginSubKind(S(u"RDMG"), S(u"rdmg_002"), S(u"橫式卡片"), S(u"G2"));
    MakeCards(w, CDtpDocument::kindGreetingCard, 3, kAcross, 3);
}

void MakeInvitations(TemplateWriter& w)
{
    // Wedding invitations are folded as the cards are, upright and across in one list.
    w.BeginSubKind(S(u"RDMG"), S(u"rdmg_003"), S(u"喜帖"), S(u"G3"));
    MakeCards(w, CDtpDocument::kindInvitation, 1, kInvitations, 2);
    MakeCards(w, CDtpDocument::kindInvitation, 3, kInvitations + 2, 1);
}
