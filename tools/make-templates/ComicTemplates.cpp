// Comic books (kind 17): the first page is the comic page as it is printed, an A4 sheet whose
// panels are the cells of the paper style, each a picture frame fixed in place with no file of
// its own; the pages after it are the panels' cell pages, one a panel in reading order, whose
// drawing the panel shows. The comic page carries the title, the captions and the speech
// balloons over the panels; each cell page a little scenery the user draws the story into.
// Six-panel comics (RDMR_001, "A4 漫畫 2x3") and four-panel strips (RDMR_002, "A4 四格漫畫").
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"

#include <vector>

namespace {

// One panel: the caption in its corner, the balloon's words and the scenery of its cell page
// (a backdrop over the whole cell page or none, and a picture at its foot).
struct Panel {
    const char16_t* caption;
    const char16_t* words;
    const char16_t* backdrop;
    const char16_t* art;
    const char16_t* category;
    bool bArtLeft;
};

struct Comic {
    const char16_t* name;
    const char16_t* title;
    std::vector<Panel> panels;
    unsigned paper;      // the comic page round the panels
    unsigned accent;
    int nTitleEffect;
};

const Comic kSixPanels[] = {
    {u"上學的一天", u"上學的一天",
     {{u"早上七點", u"鬧鐘響了！\n快起床！", nullptr, u"OTHER02.WMF", u"CTGY_007", true},
      {u"上學途中", u"校車來了，\n快上車！", u"BACK11.WMF", u"TRANS02.WMF", u"CTGY_070", true},
      {u"上課時間", u"老師，\n我知道答案！", nullptr, u"SCHOOL02.WMF", u"CTGY_050", true},
      {u"午餐時間", u"今天的便當\n好香喔！", nullptr, u"FOOD01.WMF", u"CTGY_040", true},
      {u"下課十分鐘", u"一起去\n踢球吧！", u"BACK11.WMF", u"SPORT01.WMF", u"CTGY_060", true},
      {u"放學回家", u"媽媽，\n我回來了！", u"BACK06.WMF", nullptr, nullptr, true}},
     Rgb(255, 249, 196), Rgb(21, 101, 192), 12},
    {u"快樂的旅行", u"快樂的旅行",
     {{u"出發前", u"行李都帶齊\n了嗎？", nullptr, u"OTHER01.WMF", u"CTGY_007", true},
      {u"坐火車", u"窗外的風景\n好美喔！", u"BACK11.WMF", u"SPORT13.WMF", u"CTGY_060", true},
      {u"到了海邊", u"哇！\n是大海耶！", u"BACK07.WMF", nullptr, nullptr, true},
      {u"堆沙堡", u"我的沙堡\n最高！", u"BACK07.WMF", u"OTHER03.WMF", u"CTGY_007", true},
      {u"看夕陽", u"夕陽\n好漂亮喔！", u"BACK06.WMF", nullptr, nullptr, true},
      {u"回家的路上", u"下次還要\n再來玩！", u"BACK09.WMF", u"TRANS03.WMF", u"CTGY_070", true}},
     Rgb(225, 245, 254), Rgb(0, 121, 107), 2},
    {u"小狗找朋友", u"小狗找朋友",
     {{u"從前從前……", u"好無聊喔，\n誰來陪我玩？", u"BACK16.WMF", u"ANIMAL03.WMF", u"CTGY_010", true},
      {u"走到池塘邊", u"嘎嘎！\n我要去游泳。", u"BACK04.WMF", u"ANIMAL15.WMF", u"CTGY_010", false},
      {u"來到大樹下", u"喵～\n我在睡午覺。", u"BACK11.WMF", u"ANIMAL01.WMF", u"CTGY_010", false},
      {u"小狗好失望", u"大家都\n好忙喔……", u"BACK11.WMF", u"ANIMAL03.WMF", u"CTGY_010", true},
      {u"突然……", u"我們一起\n玩球吧！", u"BACK16.WMF", u"SPORT10.WMF", u"CTGY_060", true},
      {u"好朋友", u"有朋友\n真開心！", u"BACK10.WMF", u"ANIMAL10.WMF", u"CTGY_010", false}},
     Rgb(252, 228, 236), Rgb(173, 20, 87), 10},
};

const Comic kFourPanels[] = {
    {u"刷牙記", u"刷牙記",
     {{u"晚上九點", u"該睡覺了，\n去刷牙喔！", nullptr, u"OTHER03.WMF", u"CTGY_007", true},
      {u"不想刷牙", u"我好睏，\n明天再刷……", nullptr, u"SPORT11.WMF", u"CTGY_060", false},
      {u"夢裡", u"哎喲！\n牙齒好痛！", u"BACK09.WMF", u"FOOD10.WMF", u"CTGY_040", true},
      {u"醒來以後", u"我每天都要\n好好刷牙！", nullptr, u"NATURE01.WMF", u"CTGY_090", false}},
     Rgb(232, 245, 233), Rgb(46, 125, 50), 2},
    {u"下雨天", u"下雨天",
     {{u"放學了", u"糟糕，\n下雨了！", nullptr, u"NATURE04.WMF", u"CTGY_090", true},
      {u"沒帶傘", u"怎麼辦？\n回不了家……", nullptr, u"SCHOOL13.WMF", u"CTGY_050", false},
      {u"好朋友來了", u"一起撐我的\n傘吧！", nullptr, u"NATURE02.WMF", u"CTGY_090", true},
      {u"雨停了", u"看！\n天上有彩虹！", u"BACK10.WMF", nullptr, nullptr, true}},
     Rgb(227, 242, 253), Rgb(21, 101, 192), 12},
    {u"種豆子", u"種豆子",
     {{u"第一天", u"把豆子\n種進土裡。", nullptr, u"PLANT06.WMF", u"CTGY_020", true},
      {u"每天澆水", u"快快長大\n喔！", nullptr, u"NATURE04.WMF", u"CTGY_090", false},
      {u"一星期後", u"哇！\n發芽了！", u"BACK11.WMF", u"PLANT03.WMF", u"CTGY_020", true},
      {u"一個月後", u"開花了，\n好漂亮！", u"BACK16.WMF", u"PLANT11.WMF", u"CTGY_020", false}},
     Rgb(255, 243, 224), Rgb(230, 81, 0), 10},
};

// The comic page: the title over the panels, a frame fixed in every cell, and over each panel
// its caption and balloon.
void ComicPage(TemplateWriter& w, CDtpPage* pPage, const Comic& d)
{
    const CPaperStyle& s = w.Document()->m_paperStyle;
    const int W = pPage->m_nWidth;
    const std::vector<CRect> cells = TemplateWriter::LabelCells(s);
    const int top = cells.empty() ? 120 : cells.front().top;
    w.AddShape(pPage, CRect(0, 0, W, pPage->m_nHeight), SHAPE_RECTANGLE, d.paper);
    w.AddTitle(pPage, CRect(W * 22 / 100, top * 12 / 100, W * 78 / 100, top * 72 / 100), S(d.title),
               TemplateWriter::kBrushFace, d.nTitleEffect, d.accent);
    w.AddText(pPage, CRect(W * 64 / 100, top * 72 / 100, W - 40, top - 8), S(u"作者：＿＿＿＿＿＿"),
              TemplateWriter::kBodyFace, 11, Rgb(66, 66, 66), TEXT_HALIGN_RIGHT, false, TEXT_VALIGN_MIDDLE);
    for (const CRect& cell : cells) {
        CDrawImage* pFrame = w.AddPictureFrame(pPage, cell, true, s.m_nShape, Rgb(33, 33, 33), 3);
        pFrame->m_fill = FillBlock{0, Rgb(255, 255, 255), 0, 0, 1110};
    }
    for (size_t i = 0; i < cells.size() && i < d.panels.size(); ++i) {
        const CRect& c = cells[i];
        const Panel& p = d.panels[i];
        const int cw = c.Width(), ch = c.Height();
        // The caption box in the top left corner.
        const CRect caption(c.left + 8, c.top + 8, c.left + 8 + std::min(cw * 45 / 100, 190), c.top + 44);
        w.AddShape(pPage, caption, SHAPE_RECTANGLE, Rgb(255, 241, 118), Rgb(33, 33, 33), 1);
        w.AddText(pPage, CRect(caption.left + 4, caption.top + 2, caption.right - 4, caption.bottom - 2),
                  S(p.caption), TemplateWriter::kBodyFace, 10, Rgb(33, 33, 33), TEXT_HALIGN_CENTER, true,
                  TEXT_VALIGN_MIDDLE);
        // The speech balloon, an oval on the side away from the picture with its tail towards
        // the middle of the panel, where the speaker goes.
        const int bw = std::min(cw * 52 / 100, 240), bh = std::min(ch - 62, 150);
        const int bx = p.bArtLeft ? c.right - 10 - bw : c.left + 10;
        const int by = c.top + 52;
        CDrawRect* pBalloon = w.AddShape(pPage, CRect(bx, by, bx + bw, by + bh), SHAPE_BALLOON, Rgb(255, 255, 255),
                                         Rgb(33, 33, 33), 2);
        pBalloon->m_roundness = CSize(bw * 2 / 5, bh / 2);
        pBalloon->m_fHandleParam = 0.2f;
        pBalloon->m_dwFlip = p.bArtLeft ? 1 : 0;
        const int textLeft = p.bArtLeft ? bx + bw * 26 / 100 : bx + bw * 10 / 100;
        w.AddText(pPage, CRect(textLeft, by + bh * 18 / 100, textLeft + bw * 64 / 100, by + bh * 82 / 100), S(p.words),
                  TemplateWriter::kBrushFace, 12, Rgb(33, 33, 33), TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
    }
}

// A cell page: the panel's scenery, the picture at its foot on the side the balloon leaves free.
void CellPage(TemplateWriter& w, CDtpPage* pPage, const Panel& p)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    if (p.backdrop) {
        w.AddBackdrop(pPage, S(p.backdrop));
    } else {
        // Indoors: a wall and a floor.
        w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, Rgb(255, 248, 225));
        w.AddShape(pPage, CRect(0, H * 78 / 100, W, H), SHAPE_RECTANGLE, Rgb(215, 204, 200));
    }
    if (p.art) {
        const int size = H * 48 / 100;
        const int x = p.bArtLeft ? W * 8 / 100 : W - W * 8 / 100 - size;
        w.AddClipArt(pPage, CRect(x, H - size - H * 6 / 100, x + size, H - H * 6 / 100), S(p.art), S(p.category));
    }
}

void MakeComic(TemplateWriter& w, const Comic& d)
{
    const int nPanels = int(d.panels.size());
    w.Begin(CDtpDocument::kindComicBook, 0, 1 + nPanels);
    CDtpDocument* pDoc = w.Document();
    const CPaperStyle& s = pDoc->m_paperStyle;
    // The comic page is the whole sheet and heads the document; the cell pages have the cell size.
    CDtpPage* pComic = w.Page(0);
    pComic->m_nWidth = int(s.m_fPaperWidth * 100.0f / 25.4f + 0.5f);
    pComic->m_nHeight = int(s.m_fPaperHeight * 100.0f / 25.4f + 0.5f);
    pComic->UpdateCenter();
    pComic->m_nCover = 1;
    pDoc->m_nCoverPages = 1;
    ComicPage(w, pComic, d);
    for (int i = 0; i < nPanels; ++i)
        CellPage(w, w.Page(1 + i), d.panels[size_t(i)]);
    w.Finish(S(d.name));
}

} // namespace

void MakeComicBooks(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMR"), S(u"rdmr_001"), S(u"六格漫畫"), S(u"R1"));
    for (const Comic& d : kSixPanels) {
        w.SetPaperStyle(CPaperStyle::categorySticker, S(u"A4 漫畫 2x3"), 297.0f, 210.0f, 34.0f, 10.0f, 3, 2, 78.0f,
                        92.0f, 6.0f, 6.0f, CPaperStyle::shapeRectangle);
        MakeComic(w, d);
    }
    w.BeginSubKind(S(u"RDMR"), S(u"rdmr_002"), S(u"四格漫畫"), S(u"R2"));
    for (const Comic& d : kFourPanels) {
        w.SetPaperStyle(CPaperStyle::categorySticker, S(u"A4 四格漫畫"), 297.0f, 210.0f, 36.0f, 25.0f, 4, 1, 58.0f,
                        160.0f, 5.0f, 0.0f, CPaperStyle::shapeRectangle);
        MakeComic(w, d);
    }
}
