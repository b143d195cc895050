// Items printed several to a sheet: bookmarks (four upright ones on an A4 sheet) and CD labels
// (two discs on an A4 sheet). The page is one item; the sheet's style goes with the template.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "text/CDrawText.h"

namespace {

struct Bookmark {
    const char16_t* name;
    const char16_t* saying;     // written top to bottom
    const char16_t* art;
    const char16_t* category;
    unsigned top;
    unsigned bottom;
    unsigned accent;
};

const Bookmark kBookmarks[] = {
    {u"讀書樂書籤", u"讀\n書\n好\n快\n樂", u"ANIMAL10.WMF", u"CTGY_010", Rgb(255, 243, 224), Rgb(255, 204, 128),
     Rgb(191, 54, 12)},
    {u"日積月累書籤", u"一\n日\n一\n頁\n日\n積\n月\n累", u"SCHOOL03.WMF", u"CTGY_050", Rgb(232, 245, 233),
     Rgb(165, 214, 167), Rgb(27, 94, 32)},
    {u"楓葉書籤", u"書\n香\n伴\n我\n行", u"PLANT12.WMF", u"CTGY_020", Rgb(255, 235, 238), Rgb(239, 154, 154),
     Rgb(183, 28, 28)},
};

struct CdLabel {
    const char16_t* name;
    const char16_t* title;
    const char16_t* line;       // under the title
    const char16_t* list;       // the contents beside the hole
    const char16_t* art;
    const char16_t* category;
    unsigned disc;
    unsigned accent;
};

const CdLabel kCdLabels[] = {
    {u"畢業紀念光碟", u"畢業紀念", u"快樂國小 六年一班", u"校園生活\n畢業旅行\n謝師宴", u"SCHOOL13.WMF", u"CTGY_050",
     Rgb(227, 242, 253), Rgb(13, 71, 161)},
    {u"家庭旅遊光碟", u"家庭旅遊相片集", u"○○年○月 ○○之旅", u"第一天\n第二天\n第三天", u"TRANS04.WMF", u"CTGY_070",
     Rgb(255, 248, 225), Rgb(230, 81, 0)},
    {u"兒歌精選光碟", u"兒歌精選", u"大家一起唱", u"小星星\n兩隻老虎\n造飛機", u"OTHER09.WMF", u"CTGY_007",
     Rgb(243, 229, 245), Rgb(106, 27, 154)},
};

void BookmarkPage(TemplateWriter& w, CDtpPage* pPage, const Bookmark& b)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    w.AddGradient(pPage, CRect(0, 0, W, H), SHAPE_RECTANGLE, b.top, b.bottom);
    w.AddShape(pPage, CRect(W * 8 / 100, W * 8 / 100, W * 92 / 100, H - W * 8 / 100), SHAPE_ROUNDRECT,
               TemplateWriter::kNone, b.accent, 2);
    // The hole for a ribbon.
    w.AddShape(pPage, CRect(W / 2 - 10, W * 16 / 100, W / 2 + 10, W * 16 / 100 + 20), SHAPE_ELLIPSE,
               Rgb(255, 255, 255), b.accent, 1);
    w.AddText(pPage, CRect(W * 15 / 100, H * 8 / 100, W * 85 / 100, H * 67 / 100), S(b.saying),
              TemplateWriter::kBrushFace, 26, b.accent, TEXT_HALIGN_CENTER, true, TEXT_VALIGN_MIDDLE);
    w.AddClipArt(pPage, CRect(W * 12 / 100, H * 68 / 100, W * 88 / 100, H * 92 / 100), S(b.art), S(b.category));
}

void CdLabelPage(TemplateWriter& w, CDtpPage* pPage, const CdLabel& c)
{
    const int D = pPage->m_nWidth;
    // The disc's colour inside the printable ring; the document keeps the cut-out circles.
    w.AddShape(pPage, CRect(0, 0, D, D), SHAPE_ELLIPSE, c.disc, c.accent, 2);
    w.AddText(pPage, CRect(D * 20 / 100, D * 8 / 100, D * 80 / 100, D * 20 / 100), S(c.title),
              TemplateWriter::kBrushFace, 22, c.accent, TEXT_HALIGN_CENTER, true);
    w.AddText(pPage, CRect(D * 20 / 100, D * 20 / 100, D * 80 / 100, D * 28 / 100), S(c.line),
              TemplateWriter::kBodyFace, 11, Rgb(66, 66, 66), TEXT_HALIGN_CENTER);
    w.AddText(pPage, CRect(D * 8 / 100, D * 36 / 100, D * 30 / 100, D * 64 / 100), S(c.list),
              TemplateWriter::kBodyFace, 12, Rgb(66, 66, 66), TEXT_HALIGN_LEFT);
    w.AddClipArt(pPage, CRect(D * 34 / 100, D * 70 / 100, D * 66 / 100, D * 93 / 100), S(c.art), S(c.category));
}

} // namespace

void MakeBookmarks(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMO"), S(u"rdmo_001"), S(u"直式書籤"), S(u"O1"));
    for (const Bookmark& b : kBookmarks) {
        // "A4 書籤 4 張": one row of four 45 by 180 mm bookmarks.
        w.SetPaperStyle(CPaperStyle::categoryBookmark, S(u"A4 書籤 4 張"), 297.0f, 210.0f, 58.5f, 7.5f, 1, 4, 180.0f,
                        45.0f, 0.0f, 5.0f, CPaperStyle::shapeRectangle);
        w.Begin(CDtpDocument::kindBookmark, 0, 1);
        BookmarkPage(w, w.Page(0), b);
        w.Finish(S(b.name));
    }
}

void MakeCdLabels(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMD"), S(u"rdmd_001"), S(u"光碟標籤"), S(u"D1"));
    for (const CdLabel& c : kCdLabels) {
        // "A4 光碟標籤 2 張": two discs of 117 mm with a 41 mm hole.
        w.SetPaperStyle(CPaperStyle::categoryCdLabel, S(u"A4 光碟標籤 2 張"), 297.0f, 210.0f, 21.5f, 46.5f, 2, 1,
                        117.0f, 41.0f, 20.0f, 0.0f, CPaperStyle::shapeEllipse);
        w.Begin(CDtpDocument::kindCdLabel, 0, 1);
        CdLabelPage(w, w.Page(0), c);
        w.Finish(S(c.name));
    }
}
