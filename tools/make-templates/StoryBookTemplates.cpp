// Photo story books (kind 18): a little booklet folded from one A4 sheet, a page a cell of the
// style. RDMH_001 ("A4 故事書 2x2") has four pages of 95 by 135 mm, RDMH_002 ("A4 故事書 2x3")
// six of 97 by 88 mm. Each page is a spread folded across its middle: page 1 carries the back
// cover above the fold and the front cover below it, every further page two story pages (1 and
// 2, 3 and 4, ...). Every story page has an empty photo frame for the family's own photo, a
// heading, a line or two of story and lines for the child's own words.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "text/CDrawText.h"

#include <vector>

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
    std::vector<StoryPage> pages;   // two a page after the covers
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

const StoryBook kLongBooks[] = {
    {u"我的一天", u"我的一天", u"作者：＿＿＿＿＿＿", u"充實的一天，\n明天也要加油！",
     {{u"起床囉", u"七點起床，\n伸個大懶腰。"},
      {u"刷牙洗臉", u"把牙齒刷得\n亮晶晶。"},
      {u"吃早餐", u"早餐要吃飽，\n才有精神。"},
      {u"上學去", u"和家人一起\n走路上學。"},
      {u"上課了", u"專心聽老師\n說故事。"},
      {u"午餐時間", u"今天的午餐\n真好吃。"},
      {u"下課玩耍", u"和同學一起\n溜滑梯。"},
      {u"放學回家", u"跟老師說\n再見！"},
      {u"寫功課", u"認真寫完\n今天的功課。"},
      {u"晚安", u"洗完澡，\n好好睡一覺。"}},
     u"SPORT11.WMF", u"CTGY_060", u"NATURE01.WMF", u"CTGY_090",
     {Rgb(255, 253, 231), Rgb(255, 249, 196)}, Rgb(245, 124, 0), 2},
    {u"我的寵物", u"我的寵物", u"小主人：＿＿＿＿＿", u"謝謝你，\n做我最好的朋友！",
     {{u"認識牠", u"牠的名字叫\n＿＿＿＿。"},
      {u"牠的樣子", u"牠的毛是＿＿色，\n好可愛。"},
      {u"愛吃的東西", u"牠最喜歡吃\n＿＿＿＿。"},
      {u"一起散步", u"每天傍晚\n我們去散步。"},
      {u"一起玩耍", u"我們最喜歡\n玩＿＿＿＿。"},
      {u"睡覺的樣子", u"睡覺的時候\n牠會＿＿＿。"},
      {u"照顧牠", u"我幫牠\n洗澡、梳毛。"},
      {u"看醫生", u"牠生病時，\n我陪牠看醫生。"},
      {u"好朋友", u"牠總是\n陪在我身邊。"},
      {u"我想對牠說", u"謝謝你，\n我愛你！"}},
     u"ANIMAL01.WMF", u"CTGY_010", u"ANIMAL03.WMF", u"CTGY_010",
     {Rgb(243, 229, 245), Rgb(250, 240, 252)}, Rgb(123, 31, 162), 10},
    {u"我的暑假", u"我的暑假", u"○年○班　＿＿＿＿", u"帶著美好的回憶，\n迎接新學期！",
     {{u"放暑假囉", u"暑假開始了，\n好開心！"},
      {u"我的計畫", u"這個暑假\n我想＿＿＿。"},
      {u"去游泳", u"在泳池裡玩水，\n真涼快。"},
      {u"看好書", u"我讀了一本\n好看的書。"},
      {u"去旅行", u"全家一起\n去＿＿＿。"},
      {u"吃冰囉", u"夏天吃冰\n最過癮！"},
      {u"學新本領", u"我學會了\n＿＿＿＿。"},
      {u"幫忙做家事", u"我幫忙\n洗碗、掃地。"},
      {u"難忘的一天", u"那一天我們\n＿＿＿＿。"},
      {u"開學了", u"開學了，\n又見到同學。"}},
     u"FOOD12.WMF", u"CTGY_040", u"ANIMAL21.WMF", u"CTGY_010",
     {Rgb(224, 247, 250), Rgb(240, 252, 253)}, Rgb(0, 131, 143), 12},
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
    const auto y = [y0, h](int nPercent) { return y0 + h * nPercent / 100; };
    const CRect mat = bPhotoLeft ? CRect(14, y(6), 14 + photoWidth, y(89))
                                 : CRect(W - 14 - photoWidth, y(6), W - 14, y(89));
    PhotoWithMat(w, pPage, mat, d.accent);
    w.AddText(pPage, CRect(textLeft, y(8), textRight, y(26)), S(p.heading), TemplateWriter::kBrushFace, 13, d.accent,
              TEXT_HALIGN_LEFT, true, TEXT_VALIGN_MIDDLE);
    w.AddLine(pPage, textLeft, y(28), textRight, y(28), d.accent, 1, 2);
    w.AddText(pPage, CRect(textLeft, y(31), textRight, y(56)), S(p.text), TemplateWriter::kBodyFace, 10,
              Rgb(66, 66, 66), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_TOP);
    // Two lines for the child's own words.
    for (int nLine : {67, 79})
        w.AddLine(pPage, textLeft, y(nLine), textRight, y(nLine), Rgb(158, 158, 158), 1, 2);
    // The page number at the outer corner.
    const CRect number = bPhotoLeft ? CRect(W - 60, y(89), W - 12, y(98)) : CRect(12, y(89), 60, y(98));
    w.AddText(pPage, number, QString::number(nNumber), TemplateWriter::kBodyFace, 9, d.accent,
              bPhotoLeft ? TEXT_HALIGN_RIGHT : TEXT_HALIGN_LEFT);
}

// Page 1: the back cover above the fold, the front cover below it.
void Covers(TemplateWriter& w, CDtpPage* pPage, const StoryBook& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight, h = H / 2;
    const auto y = [h](int nPercent) { return h * nPercent / 100; };
    // Back cover.
    w.AddShape(pPage, CRect(0, 0, W, h), SHAPE_RECTANGLE, d.paper[1]);
    w.AddShape(pPage, CRect(10, 10, W - 10, h - 10), SHAPE_ROUNDRECT, TemplateWriter::kNone, d.accent, 1);
    w.AddClipArt(pPage, CRect(W / 2 - 60, y(11), W / 2 + 60, y(49)), S(d.art), S(d.artCategory));
    w.AddText(pPage, CRect(30, y(52), W - 30, y(79)), S(d.backWords), TemplateWriter::kBrushFace, 11, d.accent,
              TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
    w.AddText(pPage, CRect(30, y(80), W - 30, y(91)), S(u"完成日期：＿＿年＿＿月＿＿日"), TemplateWriter::kBodyFace, 8,
              Rgb(97, 97, 97), TEXT_HALIGN_CENTER);
    // Front cover.
    w.AddShape(pPage, CRect(0, h, W, H), SHAPE_RECTANGLE, d.paper[0]);
    w.AddShape(pPage, CRect(0, h, W, h + y(26)), SHAPE_RECTANGLE, d.accent);
    w.AddTitle(pPage, CRect(20, h + y(3), W - 80, h + y(24)), S(d.title), TemplateWriter::kBrushFace, d.nTitleEffect,
               Rgb(255, 255, 255));
    w.AddClipArt(pPage, CRect(W - 74, h + y(2), W - 12, h + y(25)), S(d.coverArt), S(d.coverCategory));
    PhotoWithMat(w, pPage, CRect(W / 2 - 100, h + y(31), W / 2 + 100, h + y(83)), d.accent);
    w.AddText(pPage, CRect(20, h + y(85), W - 20, H - 4), S(d.subtitle), TemplateWriter::kBodyFace, 10, d.accent,
              TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
}

} // namespace

void MakeStoryBooks(TemplateWriter& w)
{
    const auto books = [&w](const StoryBook* pFirst, const StoryBook* pEnd, const QString& style, float fTop,
                            float fLeft, int nRows, float fCellHeight, float fCellWidth, float fGap) {
        for (const StoryBook* d = pFirst; d != pEnd; ++d) {
            w.SetPaperStyle(CPaperStyle::categoryPhotoStoryBook, style, 297.0f, 210.0f, fTop, fLeft, nRows, 2,
                            fCellHeight, fCellWidth, fGap, fGap, CPaperStyle::shapeRectangle);
            // As many pages as the style has cells: the covers, then two story pages a page.
            const int nPages = 2 * nRows;
            w.Begin(kKindPhotoStoryBook, 0, nPages);
            Covers(w, w.Page(0), *d);
            for (int i = 1; i < nPages && size_t(2 * i) <= d->pages.size(); ++i) {
                CDtpPage* pPage = w.Page(i);
                const int h = pPage->m_nHeight / 2;
                StoryHalf(w, pPage, 0, h, d->pages[size_t(2 * i - 2)], 2 * i - 1, *d, true);
                StoryHalf(w, pPage, h, pPage->m_nHeight - h, d->pages[size_t(2 * i - 1)], 2 * i, *d, false);
            }
            w.Finish(S(d->name));
        }
    };
    w.BeginSubKind(S(u"RDMH"), S(u"rdmh_001"), S(u"摺頁故事書"), S(u"H1"));
    books(std::begin(kBooks), std::end(kBooks), S(u"A4 故事書 2x2"), 11.0f, 7.5f, 2, 135.0f, 95.0f, 5.0f);
    w.BeginSubKind(S(u"RDMH"), S(u"rdmh_002"), S(u"十頁故事書"), S(u"H2"));
    books(std::begin(kLongBooks), std::end(kLongBooks), S(u"A4 故事書 2x3"), 12.5f, 6.0f, 3, 88.0f, 97.0f, 4.0f);
}
