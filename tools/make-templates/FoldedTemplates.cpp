// 3-D business cards and CD sleeves: items folded from one printed sheet.
// A 3-D business card (kind 21, RDMB_003) is a card of 90 by 54 mm that stands on a desk: its
// first page is the front, the second the back, which printing puts upside down in the band
// above the glue flap. A CD sleeve (kind 23, RDMD_002) is cut from an A4 page and folded: the
// front cover (125 mm square) above the back cover, with glue flaps at the back's sides and
// foot; dashed lines mark the folds and a thin line the cut.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"

namespace {

constexpr int kKindCdSleeve = 23;

int Mm(int mm) { return (mm * 1000 + 127) / 254; }

// ---- 3-D business cards --------------------------------------------------------------------------

struct StandDesign {
    const char16_t* name;
    const char16_t* title;      // the name of the shop, desk or person
    const char16_t* line;       // under it
    const char16_t* back;       // the back's words
    const char16_t* art;
    const char16_t* category;
    unsigned paper;
    unsigned accent;
};

const StandDesign kStands[] = {
    {u"桌上名牌", u"王小明", u"總務組 組長", u"歡迎洽詢\n分機 ○○○", u"OTHER01.WMF", u"CTGY_007",
     Rgb(227, 242, 253), Rgb(13, 71, 161)},
    {u"咖啡店立牌", u"小巷咖啡", u"手沖咖啡．自家烘焙", u"營業時間\n上午十點至晚上八點", u"FOOD08.WMF", u"CTGY_040",
     Rgb(239, 235, 233), Rgb(93, 64, 55)},
    {u"座位立牌", u"貴賓席", u"請在此入座", u"謝謝您的光臨", u"PLANT04.WMF", u"CTGY_020", Rgb(255, 248, 225),
     Rgb(191, 54, 12)},
};

void StandFace(TemplateWriter& w, CDtpPage* pPage, const StandDesign& d, bool bFront)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = H / 12;
    w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, d.paper);
    w.AddShape(pPage, CRect(m, m, W - m, H - m), SHAPE_ROUNDRECT, TemplateWriter::kNone, d.accent, 2);
    if (bFront) {
        w.AddClipArt(pPage, CRect(2 * m, 2 * m, 2 * m + H * 45 / 100, H - 2 * m), S(d.art), S(d.category));
        w.AddText(pPage, CRect(W * 38 / 100, H * 18 / 100, W - 2 * m, H * 60 / 100), S(d.title),
                  TemplateWriter::kBrushFace, 22, d.accent, TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
        w.AddText(pPage, CRect(W * 38 / 100, H * 60 / 100, W - 2 * m, H * 82 / 100), S(d.line),
                  TemplateWriter::kBodyFace, 9, Rgb(60, 60, 60), TEXT_HALIGN_CENTER, false, TEXT_VALIGN_MIDDLE);
    } else {
        w.AddText(pPage, CRect(2 * m, 2 * m, W - 2 * m, H - 2 * m), S(d.back), TemplateWriter::kBodyFace, 12, d.accent,
                  TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
    }
}

// ---- CD sleeves ----------------------------------------------------------------------------------

struct SleeveDesign {
    const char16_t* name;
    const char16_t* title;
    const char16_t* subtitle;
    const char16_t* tracks;     // the back cover's list
    const char16_t* art;
    const char16_t* category;
    unsigned cover;
    unsigned accent;
    int nEffect;
};

const SleeveDesign kSleeves[] = {
    {u"旅行音樂", u"旅行音樂", u"在路上聽的歌", u"1. 出發\n2. 海邊的風\n3. 山上的雲\n4. 回家的路", u"TRANS02.WMF",
     u"CTGY_070", Rgb(227, 242, 253), Rgb(21, 101, 192), 12},
    {u"家庭相片光碟", u"家庭相簿", u"○○年 全家福", u"1. 春天出遊\n2. 暑假\n3. 中秋烤肉\n4. 過年", u"OTHER02.WMF",
     u"CTGY_007", Rgb(255, 243, 224), Rgb(216, 67, 21), 2},
    {u"學習光碟", u"學習光碟", u"○年○班 作品集", u"1. 美勞作品\n2. 朗讀比賽\n3. 自然觀察\n4. 畢業典禮",
     u"SCHOOL02.WMF", u"CTGY_050", Rgb(241, 248, 233), Rgb(46, 125, 50), 10},
};

void Sleeve(TemplateWriter& w, CDtpPage* pPage, const SleeveDesign& d)
{
    const int W = pPage->m_nWidth;
    const int side = Mm(125), flap = Mm(15);
    const int left = (W - side) / 2, top = Mm(8);
    const CRect front(left, top, left + side, top + side);
    const CRect back(left, front.bottom, left + side, front.bottom + side);
    const unsigned kCut = Rgb(120, 120, 120);
    // The flaps first, under the covers: left, right and foot of the back cover.
    w.AddShape(pPage, CRect(back.left - flap, back.top + flap / 2, back.left, back.bottom - flap / 2), SHAPE_RECTANGLE,
               Rgb(245, 245, 245), kCut, 1);
    w.AddShape(pPage, CRect(back.right, back.top + flap / 2, back.right + flap, back.bottom - flap / 2),
               SHAPE_RECTANGLE, Rgb(245, 245, 245), kCut, 1);
    w.AddShape(pPage, CRect(back.left + flap / 2, back.bottom, back.right - flap / 2, back.bottom + flap),
               SHAPE_RECTANGLE, Rgb(245, 245, 245), kCut, 1);
    // The covers.
    w.AddShape(pPage, front, SHAPE_RECTANGLE, d.cover, kCut, 1);
    w.AddShape(pPage, back, SHAPE_RECTANGLE, Rgb(255, 255, 255), kCut, 1);
    const int m = side / 12;
    w.AddTitle(pPage, CRect(front.left + m, front.top + m, front.right - m, front.top + side * 30 / 100), S(d.title),
               TemplateWriter::kBrushFace, d.nEffect, d.accent);
    w.AddClipArt(pPage, CRect(front.left + side / 4, front.top + side * 33 / 100, front.right - side / 4,
                              front.top + side * 78 / 100),
                 S(d.art), S(d.category));
    w.AddText(pPage, CRect(front.left + m, front.top + side * 80 / 100, front.right - m, front.bottom - m),
              S(d.subtitle), TemplateWriter::kBrushFace, 14, d.accent, TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
    w.AddText(pPage, CRect(back.left + 2 * m, back.top + 2 * m, back.right - 2 * m, back.bottom - 2 * m), S(d.tracks),
              TemplateWriter::kBodyFace, 14, Rgb(60, 60, 60), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_MIDDLE);
    // The folds: between the covers and along the flaps.
    w.AddLine(pPage, front.left, front.bottom, front.right, front.bottom, d.accent, 1, 1);
    w.AddLine(pPage, back.left, back.top, back.left, back.bottom, d.accent, 1, 1);
    w.AddLine(pPage, back.right, back.top, back.right, back.bottom, d.accent, 1, 1);
    w.AddLine(pPage, back.left, back.bottom, back.right, back.bottom, d.accent, 1, 1);
    w.AddText(pPage, CRect(left, back.bottom + flap + m / 2, left + side, back.bottom + flap + m / 2 + Mm(12)),
              S(u"沿實線剪下，沿虛線摺起，將黏貼處黏在封面背後。"), TemplateWriter::kBodyFace, 9, kCut,
              TEXT_HALIGN_CENTER);
}

} // namespace

void MakeStandingCards(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMB"), S(u"rdmb_003"), S(u"立體名片"), S(u"B3"));
    for (const StandDesign& d : kStands) {
        w.SetPageSize(Mm(90), Mm(54));
        w.Begin(CDtpDocument::kindCard3D, 0, 2);
        StandFace(w, w.Page(0), d, true);
        StandFace(w, w.Page(1), d, false);
        w.Finish(S(d.name));
    }
}

void MakeCdSleeves(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMD"), S(u"rdmd_002"), S(u"CD封套"), S(u"D2"));
    for (const SleeveDesign& d : kSleeves) {
        w.SetPageSize(827, 1169);
        w.Begin(kKindCdSleeve, 0, 1);
        Sleeve(w, w.Page(0), d);
        w.Finish(S(d.name));
    }
}
