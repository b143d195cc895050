// Photo stickers, photo books and photo retouch pages: each is built round empty photo frames
// that the user's own photos go into.
// Photo stickers (kind 11, RDMF_002) are one sticker a page, 20 by 27 mm, printed sixteen to a
// 4 x 6 inch sheet: a frame for a face, a border and a word. Photo books (kind 19, RDMH_003)
// are A4 pages across with one to three photo frames and a caption each; the photos loaded
// after the template fill the frames in order. Photo retouch pages (kind 29, RDMF_003) are a
// 6 x 4 inch photo in a decorated frame with a line of words.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "text/CDrawText.h"

#include <vector>

namespace {

constexpr int kKindPhotoBook = 19;

// ---- photo stickers ------------------------------------------------------------------------------

struct StickerDesign {
    const char16_t* name;
    const char16_t* word;
    unsigned paper;
    unsigned accent;
    int nFrameShape;   // 0 rectangle, 1 rounded, 2 ellipse
    const char16_t* art;
    const char16_t* category;
};

const StickerDesign kStickers[] = {
    {u"可愛愛心", u"LOVE", Rgb(252, 228, 236), Rgb(216, 27, 96), 2, u"FESTIV12.WMF", u"CTGY_030"},
    {u"好朋友", u"好朋友", Rgb(227, 242, 253), Rgb(21, 101, 192), 1, u"ANIMAL05.WMF", u"CTGY_010"},
    {u"開心每一天", u"開心", Rgb(255, 249, 196), Rgb(245, 127, 23), 0, u"PLANT04.WMF", u"CTGY_020"},
};

void PhotoSticker(TemplateWriter& w, CDtpPage* pPage, const StickerDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_ROUNDRECT, d.paper, d.accent, 2);
    const int m = W / 10;
    w.AddPictureFrame(pPage, CRect(m, m, W - m, H * 72 / 100), true, d.nFrameShape, d.accent, 1);
    w.AddClipArt(pPage, CRect(W - m - W / 3, H * 58 / 100, W - m, H * 80 / 100), S(d.art), S(d.category));
    w.AddText(pPage, CRect(m / 2, H * 76 / 100, W - m / 2, H - m / 2), S(d.word), TemplateWriter::kBrushFace, 6,
              d.accent, TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
}

// ---- photo books ---------------------------------------------------------------------------------

struct BookPage {
    int nPhotos;                // 1 to 3 frames on the page
    const char16_t* caption;
};

struct BookDesign {
    const char16_t* name;
    const char16_t* title;      // the first page's word-art
    std::vector<BookPage> pages;
    unsigned paper;
    unsigned accent;
    const char16_t* art;
    const char16_t* category;
};

const BookDesign kBooks[] = {
    {u"旅行回憶", u"我們的旅行",
     {{1, u"出發的那一天"}, {2, u"沿途的風景"}, {3, u"好吃的美食"}, {2, u"最難忘的地方"}},
     Rgb(240, 248, 255), Rgb(21, 101, 192), u"TRANS02.WMF", u"CTGY_070"},
    {u"寶寶成長", u"寶貝長大了",
     {{1, u"第一次見面"}, {2, u"學會走路了"}, {3, u"快樂的生日"}, {1, u"一天一天長大"}},
     Rgb(255, 248, 240), Rgb(216, 67, 21), u"FESTIV19.WMF", u"CTGY_030"},
    {u"畢業紀念", u"畢業紀念冊",
     {{1, u"我們的班級"}, {3, u"上課的時光"}, {2, u"運動會"}, {2, u"再見了，同學"}},
     Rgb(241, 248, 233), Rgb(46, 125, 50), u"SCHOOL02.WMF", u"CTGY_050"},
};

void BookPageLayout(TemplateWriter& w, CDtpPage* pPage, const BookDesign& d, const BookPage& p, bool bFirst)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = H / 16;
    w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, d.paper);
    w.AddShape(pPage, CRect(m / 2, m / 2, W - m / 2, H - m / 2), SHAPE_RECTANGLE, TemplateWriter::kNone, d.accent, 2);
    int top = m;
    if (bFirst) {
        w.AddTitle(pPage, CRect(W / 4, m, W * 3 / 4, H * 18 / 100), S(d.title), TemplateWriter::kBrushFace, 12, d.accent);
        w.AddClipArt(pPage, CRect(W * 78 / 100, m, W * 90 / 100, H * 18 / 100), S(d.art), S(d.category));
        top = H * 20 / 100;
    }
    const int bottom = H * 84 / 100;
    const int gap = m / 2;
    const int width = (W - 2 * m - (p.nPhotos - 1) * gap) / p.nPhotos;
    for (int i = 0; i < p.nPhotos; ++i) {
        const int left = m + i * (width + gap);
        w.AddPictureFrame(pPage, CRect(left, top, left + width, bottom), false, 0, Rgb(189, 189, 189), 1);
    }
    w.AddText(pPage, CRect(m, bottom + gap / 2, W - m, H - m), S(p.caption), TemplateWriter::kBrushFace, 20, d.accent,
              TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
}

// ---- photo retouch -------------------------------------------------------------------------------

struct RetouchDesign {
    const char16_t* name;
    const char16_t* words;
    unsigned frame;
    unsigned accent;
    const char16_t* art[2];
    const char16_t* category[2];
};

const RetouchDesign kRetouch[] = {
    {u"花邊相框", u"美好的一天", Rgb(255, 236, 179), Rgb(230, 81, 0), {u"PLANT10.WMF", u"PLANT03.WMF"},
     {u"CTGY_020", u"CTGY_020"}},
    {u"生日相框", u"生日快樂", Rgb(225, 190, 231), Rgb(106, 27, 154), {u"FESTIV12.WMF", u"FESTIV14.WMF"},
     {u"CTGY_030", u"CTGY_030"}},
    {u"海洋相框", u"夏天的海邊", Rgb(178, 235, 242), Rgb(0, 96, 100), {u"NATURE01.WMF", u"ANIMAL10.WMF"},
     {u"CTGY_090", u"CTGY_010"}},
};

void Retouch(TemplateWriter& w, CDtpPage* pPage, const RetouchDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = H / 12;
    w.AddShape(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, d.frame);
    w.AddPictureFrame(pPage, CRect(m, m, W - m, H - 2 * m), true, 1, d.accent, 2);
    w.AddClipArt(pPage, CRect(0, 0, H / 4, H / 4), S(d.art[0]), S(d.category[0]));
    w.AddClipArt(pPage, CRect(W - H / 4, H * 62 / 100, W, H * 87 / 100), S(d.art[1]), S(d.category[1]));
    w.AddText(pPage, CRect(m, H - 2 * m, W - m, H - m / 4), S(d.words), TemplateWriter::kBrushFace, 16, d.accent,
              TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
}

} // namespace

void MakePhotoStickers(TemplateWriter& w)
{
    // Photo-sticker codes are listed in [RDMI] with the letter F, as the GIF banners' are.
    w.BeginSubKind(S(u"RDMI"), S(u"rdmf_002"), S(u"大頭貼"), S(u"I2"));
    for (const StickerDesign& d : kStickers) {
        w.SetPaperStyle(CPaperStyle::categoryPhotoSticker, S(u"4x6 大頭貼 16 格"), 152.0f, 102.0f, 14.5f, 6.5f, 4,
                        4, 27.0f, 20.0f, 5.0f, 3.0f, CPaperStyle::shapeRoundRect);
        w.Begin(CDtpDocument::kindPhotoSticker, 0, 1);
        PhotoSticker(w, w.Page(0), d);
        w.Finish(S(d.name));
    }
}

void MakePhotoBooks(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMH"), S(u"rdmh_003"), S(u"相片寫真書"), S(u"H3"));
    for (const BookDesign& d : kBooks) {
        w.SetPageSize(827, 1169);
        w.Begin(kKindPhotoBook, 1, int(d.pages.size()));
        for (size_t i = 0; i < d.pages.size(); ++i)
            BookPageLayout(w, w.Page(int(i)), d, d.pages[i], i == 0);
        w.Finish(S(d.name));
    }
}

void MakePhotoRetouch(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMI"), S(u"rdmf_003"), S(u"修修圖"), S(u"F2"));
    for (const RetouchDesign& d : kRetouch) {
        w.SetPageSize(600, 400);
        w.Begin(CDtpDocument::kindPhotoRetouch, 0, 1);
        Retouch(w, w.Page(0), d);
        w.Finish(S(d.name));
    }
}
