// Photo story books (kind 18, RDMH_001 "A4 故事書 2x2"): a little booklet folded from one A4
// sheet. The style's two rows by two columns make four pages of 95 by 135 mm, each a spread
// folded across its middle: page 1 carries the back cover above the fold and the front cover
// below it, every further page two story pages (1 and 2, 3 and 4, 5 and 6). Every story page
// has an empty photo frame for the family's own photo, a heading and a few lines of story.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "text/CDrawText.h"

namespace {

constexpr int kKindPhotoStoryBook = 18;

struct StoryPage {
    const char16_t* heading;
    const char16_t* text;
};

struct StoryBook {
    const char16_t* name;
    const char16_t* title;       // the word-art of the front cover
    const char16_t* subtitle;    // the line under the cover photo
    const char16_t* backWords;   // the back cover's words
    StoryPage pages[6];
    const char16_t* art;         // the back cover's picture
    const char16_t* artCategory;
    const char16_t* coverArt;    // the small picture beside the cover title
    const char16_t* coverCategory;
    unsigned paper[2];           // the page colours above and below the fold
    unsigned accent;
    int nTitleEffect;
};

const StoryBook kBooks[] = {
    {u"我的家人", u"我的家人", u"作者：＿＿＿＿＿＿", u"我愛我的家，\n我的家人也愛我！",
     {{u"這是爸爸", u"爸爸每天努力工作，\n週末陪我打球。"},
      {u"這是媽媽", u"媽媽煮的飯菜\n是世界上最好吃的。"},
      {u"我的兄弟姊妹", u"我們一起玩遊戲，\n一起慢慢長大。"},
      {u"我們的家", u"家是最溫暖的地方，\n每天都充滿笑聲。"},
      {u"全家出遊", u"最難忘的一次旅行，\n大家都笑得好開心。"},
      {u"我想對家人說", u"謝謝你們照顧我，\n我愛你們！"}},
     u"OTHER02.WMF", u"CTGY_007", u"FESTIV19.WMF", u"CTGY_030",
     {Rgb(255, 243, 224), Rgb(255, 248, 240)}, Rgb(216, 67, 21), 2},
    {u"我們的校外教學", u"校外教學", u"○年○班　○月○日", u"今天學到好多，\n下次還要再一起去！",
     {{u"出發囉！", u"一早到學校集合，\n大家都好興奮。"},
      {u"坐上遊覽車", u"一路上唱歌、\n看窗外的風景。"},
      {u"認真學習", u"解說老師告訴我們\n好多有趣的知識。"},
      {u"午餐時間", u"和好朋友坐在一起，\n吃著香香的便當。"},
      {u"最有趣的事", u"我最喜歡的是\n＿＿＿＿＿＿。"},
      {u"回家囉", u"帶著滿滿的回憶，\n平安回到學校。"}},
     u"NATURE01.WMF", u"CTGY_090", u"TRANS02.WMF", u"CTGY_070",
     {Rgb(227, 242, 253), Rgb(240, 248, 255)}, Rgb(21, 101, 192), 12},
    {u"我長大了", u"我長大了", u"我的成長故事", u"每一天，\n我都在長大一點點。",
     {{u"我出生了", u"○年○月○日，\n我來到這個世界。"},
      {u"一歲的我", u"我學會走路了，\n家人都為我拍手。"},
      {u"上幼兒園", u"第一次離開家，\n認識好多新朋友。"},
      {u"上小學了", u"背起新書包，\n開心去上學。"},
      {u"我會做的事", u"我會自己穿衣服，\n也會幫忙做家事。"},
      {u"未來的我", u"長大以後，\n我想成為＿＿＿＿。"}},
     u"SPORT11.WMF", u"CTGY_060", u"PLANT04.WMF", u"CTGY_020",
     {Rgb(232, 245, 233), Rgb(244, 250, 240)}, Rgb(46, 125, 50), 10},
};

// A photo frame on a white mat with a thin coloured edge.
void PhotoWithMat(TemplateWriter& w, CDtpPage* pPage, const CRect& mat, unsigned accent)
{
    w.AddShape(pPage, mat, SHAPE_RECTANGLE, Rgb(255, 255, 255), accent, 1);
    CRect photo = mat;
    photo.DeflateRect(6, 6);
    w.AddPictureFrame(pPage, photo, false, 0, Rgb(189, 189, 189), 1);
}

// One half of a spread (above or below the fold, from y0, h high): a story page with its number.
void StoryHalf(TemplateWriter& w, CDtpPage* pPage, int y0, int h, const StoryPage& p, int nNumber,
               const StoryBook& d, bool bPhotoLeft)
{
    const int W = pPage->m_nWidth;
    w.AddShape(pPage, CRect(0, y0, W, y0 + h), SHAPE_RECTANGLE, d.paper[nNumber % 2]);
    const int photoWidth = W * 52 / 100;
    const int textLeft = bPhotoLeft ? photoWidth + 22 : 14;
    const int textRight = bPhotoLeft ? W - 12 : W - photoWidth - 22;
    const CRect mat = bPhotoLeft ? CRect(14, y0 + 16, 14 + photoWidth, y0 + h - 30)
                                 : CRect(W - 14 - photoWidth, y0 + 16, W - 14, y0 + h - 30);
    PhotoWithMat(w, pPage, mat, d.accent);
    w.AddText(pPage, CRect(textLeft, y0 + 22, textRight, y0 + 70), S(p.heading), TemplateWriter::kBrushFace, 13,
              d.accent, TEXT_HALIGN_LEFT, true, TEXT_VALIGN_MIDDLE);
    w.AddLine(pPage, textLeft, y0 + 74, textRight, y0 + 74, d.accent, 1, 2);
    w.AddText(pPage, CRect(textLeft, y0 + 84, textRight, y0 + 140), S(p.text), TemplateWriter::kBodyFace, 10,
              Rgb(66, 66, 66), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_TOP);
    // Two lines for the child's own words.
    for (int y : {y0 + 172, y0 + 204})
        w.AddLine(pPage, textLeft, y, textRight, y, Rgb(158, 158, 158), 1, 2);
    // The page number at the outer corner.
    const CRect number = bPhotoLeft ? CRect(W - 60, y0 + h - 28, W - 12, y0 + h - 6)
                                    : CRect(12, y0 + h - 28, 60, y0 + h - 6);
    w.AddText(pPage, number, QString::number(nNumber), TemplateWriter::kBodyFace, 9, d.accent,
              bPhotoLeft ? TEXT_HALIGN_RIGHT : TEXT_HALIGN_LEFT);
}

// Page 1: the back cover above the fold, the front cover below it.
void Covers(TemplateWriter& w, CDtpPage* pPage, const StoryBook& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight, h = H / 2;
    // Back cover.
    w.AddShape(pPage, CRect(0, 0, W, h), SHAPE_RECTANGLE, d.paper[1]);
    w.AddShape(pPage, CRect(10, 10, W - 10, h - 10), SHAPE_ROUNDRECT, TemplateWriter::kNone, d.accent, 1);
    w.AddClipArt(pPage, CRect(W / 2 - 60, 30, W / 2 + 60, 130), S(d.art), S(d.artCategory));
    w.AddText(pPage, CRect(30, 140, W - 30, 205), S(d.backWords), TemplateWriter::kBrushFace, 12, d.accent,
              TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
    w.AddText(pPage, CRect(30, 212, W - 30, 240), S(u"完成日期：＿＿年＿＿月＿＿日"), TemplateWriter::kBodyFace, 8,
              Rgb(97, 97, 97), TEXT_HALIGN_CENTER);
    // Front cover.
    w.AddShape(pPage, CRect(0, h, W, H), SHAPE_RECTANGLE, d.paper[0]);
    w.AddShape(pPage, CRect(0, h, W, h + 70), SHAPE_RECTANGLE, d.accent);
    w.AddTitle(pPage, CRect(20, h + 8, W - 80, h + 64), S(d.title), TemplateWriter::kBrushFace, d.nTitleEffect,
               Rgb(255, 255, 255));
    w.AddClipArt(pPage, CRect(W - 74, h + 6, W - 12, h + 66), S(d.coverArt), S(d.coverCategory));
    PhotoWithMat(w, pPage, CRect(W / 2 - 100, h + 82, W / 2 + 100, h + 220), d.accent);
    w.AddText(pPage, CRect(20, h + 226, W - 20, H - 8), S(d.subtitle), TemplateWriter::kBodyFace, 10, d.accent,
              TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
}

} // namespace

void MakeStoryBooks(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMH"), S(u"rdmh_001"), S(u"摺頁故事書"), S(u"H1"));
    for (const StoryBook& d : kBooks) {
        w.SetPaperStyle(CPaperStyle::categoryPhotoStoryBook, S(u"A4 故事書 2x2"), 297.0f, 210.0f, 11.0f, 7.5f, 2, 2,
                        135.0f, 95.0f, 5.0f, 5.0f, CPaperStyle::shapeRectangle);
        // As many pages as the style has cells.
        w.Begin(kKindPhotoStoryBook, 0, 4);
        Covers(w, w.Page(0), d);
        for (int i = 1; i < 4; ++i) {
            CDtpPage* pPage = w.Page(i);
            const int h = pPage->m_nHeight / 2;
            StoryHalf(w, pPage, 0, h, d.pages[2 * i - 2], 2 * i - 1, d, true);
            StoryHalf(w, pPage, h, pPage->m_nHeight - h, d.pages[2 * i - 1], 2 * i, d, false);
        }
        w.Finish(S(d.name));
    }
}
