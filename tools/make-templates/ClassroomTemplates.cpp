// Presentations (three slides each), word cards for learning words (the word, its phonetic
// spelling, the English word and a picture) and postcards (a picture side and a writing side),
// each upright (variant 0) and across (variant 1).
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "text/CDrawText.h"

namespace {

// Lays out three-slide presentations, one-page word cards and two-page postcards, each from a
// table of designs and in both orientations. The three Make functions share one pattern: a local
// table lists the sub-kinds, and for each of them every design goes through Begin, its page
// functions and Finish. The page functions read the orientation from the page's width and height,
// so a variant has effect only through the page that Begin supplies. Sizes are percentages of the
// page plus a margin m taken from its shorter side. The kind numbers are passed unchanged to
// Begin.
constexpr int kKindPresentation = 24;
constexpr int kKindPostcard = 27;
constexpr int kKindWordCard = 28;

struct Slide {
    const char16_t* heading;
    const char16_t* body;       // null on a title slide
    const char16_t* art;
    const char16_t* category;
};

struct Presentation {
    const char16_t* name;
    // The count matches the page count given to Begin and the loop in MakePresentations, so all
    // three change together.
    Slide slides[3];
    unsigned band;
    unsigned accent;
};

const Presentation kPresentations[] = {
    {u"自我介紹",
     {{u"大家好，我是○○○", nullptr, u"PEOPLE05.WMF", u"CTGY_080"},
      {u"我的興趣",
       u"● 我喜歡畫畫和看故事書\n● 放學後常常和朋友踢足球\n● 最喜歡的食物是○○○\n● 長大以後想當○○○",
       u"SPORT01.WMF", u"CTGY_060"},
      {u"謝謝大家", u"很高興認識大家，\n請多多指教！", u"FESTIV19.WMF", u"CTGY_030"}},
     Rgb(227, 242, 253), Rgb(21, 101, 192)},
    {u"讀書心得報告",
     {{u"讀書心得報告", nullptr, u"SCHOOL03.WMF", u"CTGY_050"},
      {u"故事大意", u"書名：○○○○\n作者：○○○\n這本書說的是……", u"SCHOOL02.WMF", u"CTGY_050"},
      {u"我的感想", u"● 我最喜歡的角色是……\n● 這個故事讓我學到……\n● 我想推薦給……", u"PEOPLE12.WMF",
       u"CTGY_080"}},
     Rgb(255, 243, 224), Rgb(191, 54, 12)},
    {u"自然觀察報告",
     {{u"自然觀察報告", nullptr, u"ANIMAL17.WMF", u"CTGY_010"},
      {u"觀察紀錄", u"觀察日期：○月○日\n觀察地點：○○○\n我看到的生物：○○○\n牠的樣子和動作：……",
       u"ANIMAL19.WMF", u"CTGY_010"},
      {u"我發現了什麼", u"● 我的發現：……\n● 我還想知道：……\n● 愛護大自然，從身邊做起！", u"PLANT13.WMF",
       u"CTGY_020"}},
     Rgb(232, 245, 233), Rgb(46, 125, 50)},
};

struct WordCard {
    const char16_t* name;
    const char16_t* word;
    const char16_t* phonetic;
    const char16_t* english;
    const char16_t* art;
    const char16_t* category;
    unsigned band;
    unsigned accent;
};

const WordCard kWordCards[] = {
    {u"蘋果字卡", u"蘋果", u"ㄆㄧㄥˊ　ㄍㄨㄛˇ", u"apple", u"FOOD01.WMF", u"CTGY_040", Rgb(255, 235, 238), Rgb(198, 40, 40)},
    {u"小貓字卡", u"小貓", u"ㄒㄧㄠˇ　ㄇㄠ", u"cat", u"ANIMAL01.WMF", u"CTGY_010", Rgb(255, 243, 224), Rgb(230, 81, 0)},
    {u"太陽字卡", u"太陽", u"ㄊㄞˋ　ㄧㄤˊ", u"sun", u"NATURE01.WMF", u"CTGY_090", Rgb(255, 253, 231), Rgb(245, 127, 23)},
};

struct Postcard {
    const char16_t* name;
    const char16_t* greeting;
    const char16_t* art;
    const char16_t* category;
    const char16_t* backdrop;   // or null
    // Fills the front only when backdrop is null; the first postcard has a backdrop, so its value
    // is not drawn.
    unsigned band;
    unsigned accent;
};

const Postcard kPostcards[] = {
    {u"旅行明信片", u"來自遠方的問候", u"TRANS10.WMF", u"CTGY_070", u"BACK04.WMF", Rgb(255, 255, 255),
     Rgb(13, 71, 161)},
    {u"新年明信片", u"新年快樂", u"FESTIV01.WMF", u"CTGY_030", nullptr, Rgb(198, 40, 40), Rgb(255, 214, 0)},
    {u"祝福明信片", u"天天開心", u"PLANT03.WMF", u"CTGY_020", nullptr, Rgb(232, 245, 233), Rgb(46, 125, 50)},
};

// Draws one slide in either of two forms, chosen by whether it has a body. Both share the white
// ground and the accent strip along the bottom edge.
void SlidePage(TemplateWriter& w, CDtpPage* pPage, const Slide& s, const Presentation& p)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = std::min(W, H) / 20;
    w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, Rgb(255, 255, 255));
    // The strip is m high. Text and pictures that reach down the page stop at H - 2 * m or higher,
    // which keeps at least m clear above it.
    w.AddShape(pPage, CRect(0, H - m, W, H), SHAPE_RECTANGLE, p.accent);
    if (!s.body) {
        // The title slide: the heading in the middle band, the picture above it.
        w.AddShape(pPage, CRect(0, H * 55 / 100, W, H * 78 / 100), SHAPE_RECTANGLE, p.band);
        // Ends at 52% of the height, above the band that runs from 55 to 78%; the heading is set
        // 2% inside that band at top and bottom.
        w.AddClipArt(pPage, CRect(W * 30 / 100, m, W * 70 / 100, H * 52 / 100), S(s.art), S(s.category));
        w.AddTitle(pPage, CRect(W * 8 / 100, H * 57 / 100, W * 92 / 100, H * 76 / 100), S(s.heading),
                   TemplateWriter::kBrushFace, 2, p.accent);
        w.AddText(pPage, CRect(W * 8 / 100, H * 80 / 100, W * 92 / 100, H - 2 * m), S(u"報告人：○○○"),
                  TemplateWriter::kBodyFace, 20, Rgb(66, 66, 66), TEXT_HALIGN_CENTER);
        // A title slide is complete here; going on would add the heading a second time and use the
        // null body.
        return;
    }
    // A square page counts as upright.
    const bool bAcross = W > H;
    w.AddShape(pPage, CRect(0, 0, W, H * 17 / 100), SHAPE_RECTANGLE, p.band);
    // The heading box is the 17% band less half a margin at top and bottom.
    w.AddText(pPage, CRect(m, m / 2, W - m, H * 17 / 100 - m / 2), S(s.heading), TemplateWriter::kBrushFace, 40,
              p.accent, TEXT_HALIGN_LEFT, true);
    if (bAcross) {
        // Text and picture stand side by side, the text ending at 64% of the width and the picture
        // starting at 66%.
        w.AddText(pPage, CRect(m, H * 22 / 100, W * 64 / 100, H - 2 * m), S(s.body), TemplateWriter::kBodyFace, 32,
                  Rgb(50, 50, 50), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_TOP);
        w.AddClipArt(pPage, CRect(W * 66 / 100, H * 25 / 100, W - m, H * 85 / 100), S(s.art), S(s.category));
    } else {
        // Text and picture are stacked, with the text ending at 60% of the height, and the type
        // drops from 32 to 28 points for the narrower page.
        w.AddText(pPage, CRect(m, H * 21 / 100, W - m, H * 60 / 100), S(s.body), TemplateWriter::kBodyFace, 28,
                  Rgb(50, 50, 50), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_TOP);
        w.AddClipArt(pPage, CRect(W * 25 / 100, H * 62 / 100, W * 75 / 100, H - 2 * m), S(s.art), S(s.category));
    }
}

void WordCardPage(TemplateWriter& w, CDtpPage* pPage, const WordCard& c)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = std::min(W, H) / 20;
    w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, c.band);
    // The white panel leaves a border of width m in the band colour; most of the content starts 2
    // * m from the edge to stay inside the frame.
    w.AddShape(pPage, CRect(m, m, W - m, H - m), SHAPE_ROUNDRECT, Rgb(255, 255, 255), c.accent, 4);
    if (H >= W) {
        w.AddClipArt(pPage, CRect(W * 20 / 100, H * 8 / 100, W * 80 / 100, H * 46 / 100), S(c.art), S(c.category));
        // The three text boxes follow one another without gaps, at 48 to 54, 54 to 80 and 80 to
        // 90% of the height, so resizing one moves the next.
        w.AddText(pPage, CRect(2 * m, H * 48 / 100, W - 2 * m, H * 54 / 100), S(c.phonetic), TemplateWriter::kBodyFace,
                  24, c.accent, TEXT_HALIGN_CENTER);
        w.AddText(pPage, CRect(2 * m, H * 54 / 100, W - 2 * m, H * 80 / 100), S(c.word), TemplateWriter::kBrushFace,
                  120, Rgb(33, 33, 33), TEXT_HALIGN_CENTER, true);
        w.AddText(pPage, CRect(2 * m, H * 80 / 100, W - 2 * m, H * 90 / 100), S(c.english), TemplateWriter::kBodyFace,
                  40, c.accent, TEXT_HALIGN_CENTER);
    } else {
        w.AddClipArt(pPage, CRect(2 * m, H * 15 / 100, W * 45 / 100, H * 85 / 100), S(c.art), S(c.category));
        w.AddText(pPage, CRect(W * 48 / 100, H * 12 / 100, W - 2 * m, H * 24 / 100), S(c.phonetic),
                  TemplateWriter::kBodyFace, 24, c.accent, TEXT_HALIGN_CENTER);
        // The word keeps its 120 points from the upright card, so a longer word has to fit the
        // right-hand column, which starts at 48% of the width.
        w.AddText(pPage, CRect(W * 48 / 100, H * 26 / 100, W - 2 * m, H * 68 / 100), S(c.word),
                  TemplateWriter::kBrushFace, 120, Rgb(33, 33, 33), TEXT_HALIGN_CENTER, true);
        w.AddText(pPage, CRect(W * 48 / 100, H * 70 / 100, W - 2 * m, H * 86 / 100), S(c.english),
                  TemplateWriter::kBodyFace, 40, c.accent, TEXT_HALIGN_CENTER);
    }
}

void PostcardFront(TemplateWriter& w, CDtpPage* pPage, const Postcard& c)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = std::min(W, H) / 16;
    if (c.backdrop)
        w.AddBackdrop(pPage, S(c.backdrop));
    else
        w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, c.band);
    // With kNone as the fill only the white outline is drawn, so the backdrop or band stays
    // visible inside it.
    w.AddShape(pPage, CRect(m, m, W - m, H - m), SHAPE_RECTANGLE, TemplateWriter::kNone, Rgb(255, 255, 255), 3);
    w.AddClipArt(pPage, CRect(W * 25 / 100, H * 12 / 100, W * 75 / 100, H * 62 / 100), S(c.art), S(c.category));
    w.AddShape(pPage, CRect(W * 12 / 100, H * 66 / 100, W * 88 / 100, H * 86 / 100), SHAPE_ROUNDRECT,
               Rgb(255, 255, 255), c.accent, 2);
    // The title box sits 2% inside the white panel at the sides and 1% at top and bottom, clear of
    // its outline.
    w.AddTitle(pPage, CRect(W * 14 / 100, H * 67 / 100, W * 86 / 100, H * 85 / 100), S(c.greeting),
               TemplateWriter::kBrushFace, 2, c.accent);
}

// A square page counts as across. Across, a vertical line divides message from address; upright,
// the address lines come first and the message goes below a horizontal line.
void PostcardBack(TemplateWriter& w, CDtpPage* pPage, const Postcard& c)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = std::min(W, H) / 14;
    // The writing side: the message on the left, the stamp and the address on the right.
    const int split = W >= H ? W * 55 / 100 : W;
    // The stamp is 18% of the shorter side wide and a quarter taller than wide. With a shorter
    // side of 394 it is 70 by 87, and as m is 28 it reaches down to 115.
    const int stamp = std::min(W, H) * 18 / 100;
    w.AddShape(pPage, CRect(W - m - stamp, m, W - m, m + stamp * 5 / 4), SHAPE_RECTANGLE, TemplateWriter::kNone,
               c.accent, 1);
    if (W >= H) {
        w.AddLine(pPage, split, m, split, H - m, c.accent, 1);
        for (int i = 0; i < 3; ++i) {
            // The address lines stand at 55, 68 and 81% of the height; for H = 394 that is 216,
            // 267 and 319, all below the stamp.
            const int y = H * (55 + i * 13) / 100;
            w.AddLine(pPage, split + m / 2, y, W - m, y, c.accent, 1, 2);
        }
        w.AddText(pPage, CRect(m, m, split - m / 2, H - m), S(u"親愛的○○："), TemplateWriter::kBodyFace, 11,
                  Rgb(66, 66, 66), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_TOP);
    } else {
        for (int i = 0; i < 3; ++i) {
            // Here they stand at 30, 39 and 48%; for H = 583 that is 174, 227 and 279, between the
            // stamp's lower edge and the dividing line at 58%.
            const int y = H * (30 + i * 9) / 100;
            w.AddLine(pPage, m, y, W - m, y, c.accent, 1, 2);
        }
        w.AddLine(pPage, m, H * 58 / 100, W - m, H * 58 / 100, c.accent, 1);
        w.AddText(pPage, CRect(m, H * 60 / 100, W - m, H - m), S(u"親愛的○○："), TemplateWriter::kBodyFace, 11,
                  Rgb(66, 66, 66), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_TOP);
    }
}

} // namespace

void MakePresentations(TemplateWriter& w)
{
    // The order of the rows is the order in which the sub-kinds are begun, across first. nVariant
    // has to agree with the orientation in the name.
    const struct {
        const char16_t* code;
        const char16_t* name;
        const char16_t* prefix;
        int nVariant;
    } kinds[] = {{u"rdmp_001", u"橫式簡報", u"P1", 1}, {u"rdmp_002", u"直式簡報", u"P2", 0}};
    for (const auto& k : kinds) {
        w.BeginSubKind(S(u"RDMP"), S(k.code), S(k.name), S(k.prefix));
        for (const Presentation& p : kPresentations) {
            w.Begin(kKindPresentation, k.nVariant, 3);
            for (int i = 0; i < 3; ++i)
                SlidePage(w, w.Page(i), p.slides[i], p);
            w.Finish(S(p.name));
        }
    }
}

void MakeWordCards(TemplateWriter& w)
{
    // Upright comes first here, so variant 0 precedes variant 1, the reverse of the presentations
    // and postcards.
    const struct {
        const char16_t* code;
        const char16_t* name;
        const char16_t* prefix;
        int nVariant;
    } kinds[] = {{u"rdmy_001", u"直式字卡", u"Y1", 0}, {u"rdmy_002", u"橫式字卡", u"Y2", 1}};
    for (const auto& k : kinds) {
        w.BeginSubKind(S(u"RDMY"), S(k.code), S(k.name), S(k.prefix));
        for (const WordCard& c : kWordCards) {
            w.Begin(kKindWordCard, k.nVariant, 1);
            WordCardPage(w, w.Page(0), c);
            w.Finish(S(c.name));
        }
    }
}

void MakePostcards(TemplateWriter& w)
{
    const struct {
        const char16_t* code;
        const char16_t* name;
        const char16_t* prefix;
        int nVariant;
    } kinds[] = {{u"rdmm_001", u"橫式明信片", u"M1", 1}, {u"rdmm_002", u"直式明信片", u"M2", 0}};
    for (const auto& k : kinds) {
        w.BeginSubKind(S(u"RDMM"), S(k.code), S(k.name), S(k.prefix));
        for (const Postcard& c : kPostcards) {
            // A postcard is 100 by 148 mm, turned across for the variant across.
            w.SetPageSize(394, 583);
            // The size set just before is in hundredths of an inch: 100 mm / 25.4 * 100 rounds to
            // 394 and 148 mm to 583. It is set again ahead of each Begin, in upright form for both
            // variants.
            w.Begin(kKindPostcard, k.nVariant, 2);
            PostcardFront(w, w.Page(0), c);
            PostcardBack(w, w.Page(1), c);
            w.Finish(S(c.name));
        }
    }
}
