// Small cards, GIF banners and notices.
// Small cards (kind 20, RDMI_001) are a sheet of little message cards, printed on the "A4 標籤
// 2x7" label paper and cut apart: the page is the whole sheet with a card in every label, the
// two columns carrying two wordings. GIF banners (kind 26, RDMF_001) are animations of three
// frames, one page a frame, on the "A4 動畫橫幅" page. Notices are posters of one page:
// a coloured band with the heading, the notice in a framed box, the sender at the foot.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "text/CDrawText.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kKindSmallCard = 20;

// ---- small cards -------------------------------------------------------------------------------

struct SmallCardDesign {
    const char16_t* name;
    const char16_t* words[2];    // the message, one a column
    const char16_t* line[2];     // the small line under it
    const char16_t* art;
    const char16_t* category;
    unsigned fill;
    unsigned band;               // the strip behind the picture
    unsigned accent;
};

const SmallCardDesign kSmallCards[] = {
    {u"加油小卡", {u"加油！你做得到", u"相信自己"}, {u"一步一步慢慢來", u"努力的你最棒"}, u"SPORT10.WMF",
     u"CTGY_060", Rgb(255, 253, 231), Rgb(255, 224, 130), Rgb(230, 81, 0)},
    {u"感謝小卡", {u"謝謝你的幫忙", u"感謝有你"}, {u"一點心意，真心感謝", u"有你真好"}, u"PLANT04.WMF",
     u"CTGY_020", Rgb(252, 228, 236), Rgb(248, 187, 208), Rgb(173, 20, 87)},
    {u"生日小卡", {u"生日快樂", u"祝你天天開心"}, {u"Happy Birthday", u"願望都實現"}, u"FESTIV12.WMF",
     u"CTGY_030", Rgb(227, 242, 253), Rgb(144, 202, 249), Rgb(21, 101, 192)},
};

void SmallCardSheet(TemplateWriter& w, CDtpPage* pPage, const SmallCardDesign& d)
{
    const std::vector<CRect> cells = TemplateWriter::LabelCells(w.Document()->m_paperStyle);
    const int nColumns = w.Document()->m_paperStyle.GetColumnCount();
    for (size_t i = 0; i < cells.size(); ++i) {
        const CRect& cell = cells[i];
        const int c = int(i) % nColumns % 2;
        const int H = cell.Height();
        CRect card = cell;
        card.DeflateRect(6, 6);
        w.AddShape(pPage, card, SHAPE_ROUNDRECT, d.fill, d.accent, 1);
        // The picture sits in a round patch at the card's left end.
        const CRect patch(card.left + 8, card.top + 8, card.left + 8 + card.Height() - 16, card.bottom - 8);
        w.AddShape(pPage, patch, SHAPE_ELLIPSE, d.band);
        CRect art = patch;
        art.DeflateRect(patch.Width() / 6, patch.Height() / 6);
        w.AddClipArt(pPage, art, S(d.art), S(d.category));
        const int x = patch.right + 10;
        w.AddText(pPage, CRect(x, cell.top + H * 14 / 100, card.right - 10, cell.top + H * 58 / 100), S(d.words[c]),
                  TemplateWriter::kBrushFace, 16, d.accent, TEXT_HALIGN_CENTER, true);
        w.AddLine(pPage, x + 20, cell.top + H * 60 / 100, card.right - 30, cell.top + H * 60 / 100, d.band, 1, 2);
        w.AddText(pPage, CRect(x, cell.top + H * 62 / 100, card.right - 10, cell.top + H * 88 / 100), S(d.line[c]),
                  TemplateWriter::kBodyFace, 10, Rgb(80, 80, 80), TEXT_HALIGN_CENTER);
    }
}

// ---- GIF banners --------------------------------------------------------------------------------

struct BannerDesign {
    const char16_t* name;
    const char16_t* title;       // the word-art of the first frame
    const char16_t* lead;        // the line of the second frame
    const char16_t* closing;     // the last frame's words
    const char16_t* art1;
    const char16_t* category1;
    const char16_t* art2;
    const char16_t* category2;
    unsigned top;
    unsigned bottom;
    unsigned accent;
    int nTitleEffect;
};

const BannerDesign kBanners[] = {
    {u"歡迎光臨", u"歡迎光臨", u"新品上市 全面九折", u"期待您的光臨\n營業時間 上午十點至晚上九點", u"FOOD01.WMF",
     u"CTGY_040", u"PLANT10.WMF", u"CTGY_020", Rgb(255, 248, 225), Rgb(255, 204, 128), Rgb(191, 54, 12), 2},
    {u"新年快樂", u"新年快樂", u"新春如意 萬事亨通", u"祝您\n闔家平安 福氣滿滿", u"FESTIV03.WMF", u"CTGY_030",
     u"FESTIV02.WMF", u"CTGY_030", Rgb(255, 235, 238), Rgb(239, 154, 154), Rgb(183, 28, 28), 10},
    {u"開學囉", u"開學囉", u"新學期 新希望", u"一起快樂學習\n天天向上", u"SCHOOL02.WMF", u"CTGY_050",
     u"SCHOOL03.WMF", u"CTGY_050", Rgb(232, 245, 233), Rgb(165, 214, 167), Rgb(27, 94, 32), 12},
};

void BannerBackground(TemplateWriter& w, CDtpPage* pPage, const BannerDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    w.AddGradient(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, d.top, d.bottom);
    const int m = std::min(W, H) / 24;
    w.AddShape(pPage, CRect(m, m, W - m, H - m), SHAPE_ROUNDRECT, TemplateWriter::kNone, d.accent, 3);
}

// Frame one: the title with both pictures beside it.
void BannerFirst(TemplateWriter& w, CDtpPage* pPage, const BannerDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    BannerBackground(w, pPage, d);
    w.AddClipArt(pPage, CRect(W * 6 / 100, H * 20 / 100, W * 30 / 100, H * 80 / 100), S(d.art1), S(d.category1));
    w.AddTitle(pPage, CRect(W * 32 / 100, H * 25 / 100, W * 94 / 100, H * 75 / 100), S(d.title),
               TemplateWriter::kBrushFace, d.nTitleEffect, d.accent);
}

// Frame two: the pictures change places and the lead line comes in under the title.
void BannerSecond(TemplateWriter& w, CDtpPage* pPage, const BannerDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    BannerBackground(w, pPage, d);
    w.AddTitle(pPage, CRect(W * 8 / 100, H * 12 / 100, W * 70 / 100, H * 50 / 100), S(d.title),
               TemplateWriter::kBrushFace, d.nTitleEffect, d.accent);
    w.AddClipArt(pPage, CRect(W * 70 / 100, H * 12 / 100, W * 92 / 100, H * 60 / 100), S(d.art2), S(d.category2));
    w.AddShape(pPage, CRect(W * 10 / 100, H * 60 / 100, W * 90 / 100, H * 86 / 100), SHAPE_ROUNDRECT,
               Rgb(255, 255, 255), d.accent, 2);
    w.AddText(pPage, CRect(W * 12 / 100, H * 62 / 100, W * 88 / 100, H * 84 / 100), S(d.lead),
              TemplateWriter::kBrushFace, 40, d.accent, TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
}

// Frame three: the closing words in a panel between the two pictures.
void BannerThird(TemplateWriter& w, CDtpPage* pPage, const BannerDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    BannerBackground(w, pPage, d);
    w.AddClipArt(pPage, CRect(W * 5 / 100, H * 55 / 100, W * 22 / 100, H * 90 / 100), S(d.art1), S(d.category1));
    w.AddClipArt(pPage, CRect(W * 78 / 100, H * 10 / 100, W * 95 / 100, H * 45 / 100), S(d.art2), S(d.category2));
    w.AddShape(pPage, CRect(W * 20 / 100, H * 22 / 100, W * 80 / 100, H * 78 / 100), SHAPE_ROUNDRECT,
               Rgb(255, 255, 255), d.accent, 3);
    w.AddText(pPage, CRect(W * 23 / 100, H * 26 / 100, W * 77 / 100, H * 74 / 100), S(d.closing),
              TemplateWriter::kBrushFace, 28, d.accent, TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
}

// ---- notices (posters RDMS_003 upright and RDMS_004 across) ------------------------------------

struct NoticeDesign {
    const char16_t* name;
    const char16_t* heading;     // the word-art on the band
    const char16_t* body;        // the notice itself
    const char16_t* footer;      // who gives it, and when
    const char16_t* art;
    const char16_t* category;
    unsigned band;
    unsigned paper;
    unsigned accent;
};

const NoticeDesign kUprightNotices[] = {
    {u"停水公告", u"停水通知", u"因自來水管線工程，\n本社區將於\n○月○日上午九點至下午五點\n暫停供水。\n\n請住戶事先儲水備用，\n造成不便，敬請見諒。",
     u"○○社區管理委員會 敬啟", u"ANIMAL21.WMF", u"CTGY_010", Rgb(21, 101, 192), Rgb(240, 248, 255), Rgb(13, 71, 161)},
    {u"失物招領", u"失物招領", u"本週在操場拾獲\n藍色水壺一個、外套一件。\n\n遺失的同學\n請於下課時間\n到學務處認領。",
     u"學務處 啟", u"SCHOOL04.WMF", u"CTGY_050", Rgb(230, 81, 0), Rgb(255, 248, 225), Rgb(191, 54, 12)},
    {u"公休公告", u"公休通知", u"本店於\n○月○日至○月○日\n公休三天，\n○月○日起照常營業。\n\n謝謝您的支持與愛護！",
     u"○○小舖 敬上", u"FOOD09.WMF", u"CTGY_040", Rgb(46, 125, 50), Rgb(241, 248, 233), Rgb(27, 94, 32)},
};

const NoticeDesign kAcrossNotices[] = {
    {u"班級公告", u"班級公告", u"一、下週一請繳交美勞作品。\n二、星期三戶外教學，請穿運動服。\n三、每天記得帶水壺與餐具。",
     u"○年○班 導師", u"SCHOOL05.WMF", u"CTGY_050", Rgb(21, 101, 192), Rgb(240, 248, 255), Rgb(13, 71, 161)},
    {u"會議通知", u"會議通知", u"時間：○月○日（星期○）下午兩點\n地點：第一會議室\n議題：年度活動規畫，請準時出席。",
     u"總務組 敬啟", u"SCHOOL03.WMF", u"CTGY_050", Rgb(69, 90, 100), Rgb(245, 245, 245), Rgb(38, 50, 56)},
    {u"環境整潔", u"請保持整潔", u"垃圾請分類，丟進正確的垃圾桶。\n用餐後請將桌面擦拭乾淨。\n愛護環境，人人有責！",
     u"衛生組 關心您", u"PLANT09.WMF", u"CTGY_020", Rgb(46, 125, 50), Rgb(241, 248, 233), Rgb(27, 94, 32)},
};

void Notice(TemplateWriter& w, CDtpPage* pPage, const NoticeDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const bool bUpright = H >= W;
    const int m = std::min(W, H) / 20;
    w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, d.paper);
    const int bandBottom = H * (bUpright ? 18 : 24) / 100;
    w.AddShape(pPage, CRect(0, 0, W, bandBottom), SHAPE_RECTANGLE, d.band);
    w.AddTitle(pPage, CRect(m, m / 2, W - m, bandBottom - m / 2), S(d.heading), TemplateWriter::kBrushFace, 2,
               Rgb(255, 255, 255));
    w.AddShape(pPage, CRect(m, bandBottom + m, W - m, H - 2 * m), SHAPE_ROUNDRECT, Rgb(255, 255, 255), d.accent, 3);
    if (bUpright) {
        w.AddText(pPage, CRect(2 * m, bandBottom + 2 * m, W - 2 * m, H * 70 / 100), S(d.body),
                  TemplateWriter::kBodyFace, 22, Rgb(40, 40, 40), TEXT_HALIGN_CENTER, false, TEXT_VALIGN_MIDDLE);
        w.AddClipArt(pPage, CRect(W * 35 / 100, H * 71 / 100, W * 65 / 100, H * 84 / 100), S(d.art), S(d.category));
    } else {
        w.AddClipArt(pPage, CRect(2 * m, bandBottom + 2 * m, W * 28 / 100, H * 80 / 100), S(d.art), S(d.category));
        w.AddText(pPage, CRect(W * 30 / 100, bandBottom + 2 * m, W - 2 * m, H * 80 / 100), S(d.body),
                  TemplateWriter::kBodyFace, 20, Rgb(40, 40, 40), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_MIDDLE);
    }
    w.AddText(pPage, CRect(W / 2, H * 85 / 100, W - 2 * m, H - 2 * m - m / 2), S(d.footer), TemplateWriter::kBodyFace,
              16, d.accent, TEXT_HALIGN_RIGHT, true);
}

} // namespace

void MakeSmallCards(TemplateWriter& w)
{
    // The codes of small cards carry the letter I and are listed in the section [RDMF].
    w.BeginSubKind(S(u"RDMF"), S(u"rdmi_001"), S(u"A4 小卡"), S(u"I1"));
    for (const SmallCardDesign& d : kSmallCards) {
        w.SetPaperStyle(CPaperStyle::categorySticker, S(u"A4 標籤 2x7"), 297.0f, 210.0f, 15.1f, 4.6f, 7, 2, 38.1f,
                        99.1f, 0.0f, 2.5f, CPaperStyle::shapeRoundRect);
        w.Begin(kKindSmallCard, 0, 1);
        SmallCardSheet(w, w.Page(0), d);
        w.Finish(S(d.name));
    }
}

void MakeGifBanners(TemplateWriter& w)
{
    // The codes of GIF banners carry the letter F and are listed in the section [RDMI].
    w.BeginSubKind(S(u"RDMI"), S(u"rdmf_001"), S(u"動畫橫幅"), S(u"F1"));
    for (const BannerDesign& d : kBanners) {
        w.SetPaperStyle(CPaperStyle::categoryGifBanner, S(u"A4 動畫橫幅"), 297.0f, 210.0f, 10.0f, 10.0f, 1, 1, 190.0f,
                        277.0f, 0.0f, 0.0f, 0);
        w.Begin(CDtpDocument::kindGifBanner, 0, 3);
        BannerFirst(w, w.Page(0), d);
        BannerSecond(w, w.Page(1), d);
        BannerThird(w, w.Page(2), d);
        w.Finish(S(d.name));
    }
}

void MakeNotices(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMS"), S(u"rdms_003"), S(u"直式公告"), S(u"S3"));
    for (const NoticeDesign& d : kUprightNotices) {
        w.Begin(CDtpDocument::kindPoster, 0, 1);
        Notice(w, w.Page(0), d);
        w.Finish(S(d.name));
    }
    w.BeginSubKind(S(u"RDMS"), S(u"rdms_004"), S(u"橫式公告"), S(u"S4"));
    for (const NoticeDesign& d : kAcrossNotices) {
        w.Begin(CDtpDocument::kindPoster, 1, 1);
        Notice(w, w.Page(0), d);
        w.Finish(S(d.name));
    }
}
