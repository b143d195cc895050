// E-diary pages (kind 13): everyday themes (RDMX_001) and the seasons (RDMX_002). A template is the first entry of a diary: one upright page
// laid out like a new e-diary page, with the entry's header (mood icon, title, date and
// weather icon, fixed in place with their header roles) over a decorated page. The header is
// stacked and centred, as the diary commands lay it out for the centred title: the mood icon
// above the title, the date with the weather icon after it below the title, so that choosing
// another layout in the entry's properties moves each row along its own line. Under the
// header: a writing panel with a few starter lines and a frame for a photo or a drawing, all
// over a library backdrop.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawText.h"

#include <iterator>

namespace {

struct DiaryDesign {
    const char16_t* name;        // the template's display name
    const char16_t* title;       // the entry's title
    const char16_t* date;        // the entry's date, as the properties dialog writes it
    const char16_t* weather;     // weather icon of the library
    const char16_t* mood;        // mood icon of the library
    const char16_t* starter;     // the first lines of the writing panel
    const char16_t* frameNote;   // the words in the photo frame
    const char16_t* backdrop;    // the library backdrop under the whole page
    const char16_t* cornerArt;   // clip art beside the photo frame
    const char16_t* cornerCategory;
    const char16_t* footArt;     // clip art at the foot of the page
    const char16_t* footCategory;
    unsigned paper;              // the page colour
    unsigned band;               // the header band
    unsigned accent;             // frames, title and lines
};

const DiaryDesign kDiaries[] = {
    {u"校園日記", u"快樂的上學日", u"2026-09-01", u"WEATHER01.PNG", u"MOOD01.PNG",
     u"今天在學校裡，我……\n\n最開心的一件事：\n\n今天學到的新東西：", u"貼上照片或畫一張圖：\n我的班級、老師和好朋友",
     u"BACK11.WMF", u"SCHOOL13.WMF", u"CTGY_050", u"SCHOOL03.WMF", u"CTGY_050", Rgb(241, 248, 233),
     Rgb(200, 230, 201), Rgb(46, 125, 50)},
    {u"旅行日記", u"出發去旅行", u"2026-07-15", u"WEATHER02.PNG", u"MOOD03.PNG",
     u"今天我們去了……\n\n一路上看到的風景：\n\n下次還想再去的地方：", u"貼上旅行的照片\n或畫下最難忘的風景",
     u"BACK10.WMF", u"TRANS10.WMF", u"CTGY_070", u"TRANS09.WMF", u"CTGY_070", Rgb(227, 242, 253),
     Rgb(187, 222, 251), Rgb(21, 101, 192)},
    {u"寵物日記", u"我和我的好夥伴", u"2026-04-04", u"WEATHER03.PNG", u"MOOD05.PNG",
     u"我的寵物叫做……\n\n今天牠做了一件好玩的事：\n\n我怎麼照顧牠：", u"貼上寵物的照片\n或畫下牠可愛的樣子",
     u"BACK12.WMF", u"ANIMAL03.WMF", u"CTGY_010", u"ANIMAL01.WMF", u"CTGY_010", Rgb(255, 243, 224),
     Rgb(255, 224, 178), Rgb(216, 67, 21)},
};

const DiaryDesign kSeasonDiaries[] = {
    {u"春天日記", u"春天來了", u"2027-03-21", u"WEATHER01.PNG", u"MOOD02.PNG",
     u"今天我發現春天的……\n\n花園裡開了什麼花：\n\n我想對春天說：", u"貼上春天的照片\n或畫下美麗的花朵",
     u"BACK16.WMF", u"PLANT11.WMF", u"CTGY_020", u"ANIMAL17.WMF", u"CTGY_010", Rgb(252, 228, 236),
     Rgb(248, 187, 208), Rgb(194, 24, 91)},
    {u"夏天日記", u"快樂的暑假", u"2027-07-20", u"WEATHER01.PNG", u"MOOD07.PNG",
     u"今天的天氣好熱，我……\n\n暑假最想做的事：\n\n今天吃到的好東西：", u"貼上夏天出遊的照片\n或畫下清涼的一天",
     u"BACK07.WMF", u"FOOD12.WMF", u"CTGY_040", u"FOOD08.WMF", u"CTGY_040", Rgb(255, 248, 225),
     Rgb(255, 224, 130), Rgb(230, 81, 0)},
    {u"冬天日記", u"溫暖的冬天", u"2027-12-22", u"WEATHER08.PNG", u"MOOD04.PNG",
     u"今天好冷，我……\n\n和家人一起做的事：\n\n讓我覺得溫暖的事：", u"貼上冬天的照片\n或畫下雪人和聖誕樹",
     u"BACK14.WMF", u"FESTIV10.WMF", u"CTGY_030", u"FESTIV07.WMF", u"CTGY_030", Rgb(227, 242, 253),
     Rgb(179, 229, 252), Rgb(13, 71, 161)},
};

// A header text: fixed in place with its role, as the diary commands find it on the page.
void HeaderText(TemplateWriter& w, CDtpPage* pPage, const CRect& rect, const QString& text, int nPoints,
                unsigned crText, int nAlign, int nRole)
{
    CDrawText* pText = w.AddText(pPage, rect, text, TemplateWriter::kBrushFace, nPoints, crText, nAlign,
                                 nRole == DIARY_TEXT_TITLE, TEXT_VALIGN_MIDDLE);
    pText->m_bFixed = TRUE;
    pText->m_nHeaderRole = nRole;
}

// A header icon of the library: fixed in place with its role (1 mood, 2 weather).
void HeaderIcon(TemplateWriter& w, CDtpPage* pPage, const CRect& rect, const QString& name, const QString& category,
                int nRole)
{
    CDrawImage* pIcon = w.AddClipArt(pPage, rect, name, category);
    pIcon->m_bFixed = TRUE;
    pIcon->m_nHeaderRole = nRole;
}

void DiaryPage(TemplateWriter& w, CDtpPage* pPage, const DiaryDesign& d)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int m = W / 30;
    w.AddBackdrop(pPage, S(d.backdrop));
    w.AddShape(pPage, CRect(m, m, W - m, H - m), SHAPE_ROUNDRECT, TemplateWriter::kNone, d.accent, 3);

    // The header band: the mood icon, the title on a white strip, the date and the weather.
    const int bandTop = 2 * m, bandBottom = H * 27 / 100;
    w.AddShape(pPage, CRect(2 * m, bandTop, W - 2 * m, bandBottom), SHAPE_ROUNDRECT, d.band, d.accent, 2);
    const int cx = W / 2;
    const int icon = H * 7 / 100;
    const int moodTop = bandTop + m / 2;
    HeaderIcon(w, pPage, CRect(cx - icon / 2, moodTop, cx + icon / 2, moodTop + icon), S(d.mood), S(u"ctgy_441"), 1);
    const int titleTop = moodTop + icon + m / 3;
    const int titleBottom = titleTop + H * 7 / 100;
    w.AddShape(pPage, CRect(4 * m, titleTop, W - 4 * m, titleBottom), SHAPE_ROUNDRECT, Rgb(255, 255, 255), d.accent, 1);
    HeaderText(w, pPage, CRect(5 * m, titleTop, W - 5 * m, titleBottom), S(d.title), 26, d.accent,
               TEXT_HALIGN_CENTER, DIARY_TEXT_TITLE);
    // The date and the weather icon after it, the two centred together under the title (the date
    // set against the icon).
    const int dateTop = titleBottom + m / 3, weather = bandBottom - m / 3 - dateTop;
    const int dateWidth = W * 24 / 100;
    const int groupLeft = cx - (dateWidth + weather) / 2;
    HeaderText(w, pPage, CRect(groupLeft, dateTop, groupLeft + dateWidth, dateTop + weather), S(d.date), 16,
               Rgb(60, 60, 60), TEXT_HALIGN_RIGHT, DIARY_TEXT_DATE);
    HeaderIcon(w, pPage, CRect(groupLeft + dateWidth, dateTop, groupLeft + dateWidth + weather, dateTop + weather),
               S(d.weather), S(u"ctgy_440"), 2);

    // The writing panel: the starter lines spread over it.
    const int panelTop = bandBottom + m, panelBottom = H * 66 / 100;
    w.AddShape(pPage, CRect(2 * m, panelTop, W - 2 * m, panelBottom), SHAPE_ROUNDRECT, Rgb(255, 255, 255), d.accent, 2);
    w.AddText(pPage, CRect(3 * m, panelTop + m, W - 3 * m, panelBottom - m), S(d.starter), TemplateWriter::kBodyFace,
              16, Rgb(60, 60, 60), TEXT_HALIGN_LEFT, false, TEXT_VALIGN_DISTRIBUTE);

    // The photo frame and the pictures beside it.
    const int frameTop = panelBottom + m, frameBottom = H - 2 * m;
    const CRect frame(2 * m, frameTop, W * 62 / 100, frameBottom);
    w.AddShape(pPage, frame, SHAPE_ROUNDRECT, Rgb(255, 255, 255), d.accent, 2);
    w.AddShape(pPage, CRect(frame.left + m / 2, frame.top + m / 2, frame.right - m / 2, frame.bottom - m / 2),
               SHAPE_ROUNDRECT, d.band);
    w.AddText(pPage, CRect(frame.left + m, frame.top + m, frame.right - m, frame.bottom - m), S(d.frameNote),
              TemplateWriter::kBodyFace, 16, d.accent, TEXT_HALIGN_CENTER, false, TEXT_VALIGN_MIDDLE);
    const int artHeight = (frameBottom - frameTop) * 58 / 100;
    w.AddShape(pPage, CRect(W * 64 / 100, frameTop, W - 2 * m, frameBottom), SHAPE_ROUNDRECT, Rgb(255, 255, 255),
               d.accent, 2);
    w.AddClipArt(pPage, CRect(W * 66 / 100, frameTop + m / 2, W - 3 * m, frameTop + artHeight), S(d.cornerArt),
                 S(d.cornerCategory));
    w.AddClipArt(pPage, CRect(W * 70 / 100, frameTop + artHeight + m / 3, W - 4 * m, frameBottom - m / 2), S(d.footArt),
                 S(d.footCategory));

    // The page is the diary's first entry.
    pPage->m_bDiaryPage = TRUE;
    pPage->SetDiaryEntryStart(TRUE);
    pPage->FindHeaderObjects();
}

} // namespace

void MakeDiaries(TemplateWriter& w)
{
    auto make = [&w](const QString& code, const QString& name, const QString& prefix, const DiaryDesign* designs,
                     int nCount) {
        w.BeginSubKind(S(u"RDMX"), code, name, prefix);
        for (int i = 0; i < nCount; ++i) {
            w.Begin(CDtpDocument::kindEDiary, 0, 1);
            DiaryPage(w, w.Page(0), designs[i]);
            w.Finish(S(designs[i].name));
        }
    };
    make(S(u"rdmx_001"), S(u"生活日誌"), S(u"X1"), kDiaries, int(std::size(kDiaries)));
    make(S(u"rdmx_002"), S(u"季節日誌"), S(u"X2"), kSeasonDiaries, int(std::size(kSeasonDiaries)));
}
