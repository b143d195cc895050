// Cartoon figures (kind 16, on the "A4 Q版人物" style): one cute big-head figure on the page of the
// style's single cell (180 by 260 mm), put together from parts the user can change one by one:
// the hair behind the head, the legs and shoes, the body and arms, the big head with its
// fringe, the eyes, cheeks and mouth, an accessory from the library, over a backdrop, with the
// figure's name on a plate at the foot.
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "text/CDrawText.h"

#include <iterator>

namespace {

struct Figure {
    const char16_t* name;        // the template's name
    const char16_t* label;       // the name on the plate
    const char16_t* line;        // the small line under it
    const char16_t* backdrop;
    bool bPigtails;              // long hair tied at both sides, else short hair
    bool bCap;                   // a cap over the fringe
    unsigned hair;
    unsigned clothes;
    unsigned trousers;
    unsigned shoes;
    unsigned accent;             // the cap, the ribbons and the name plate
    const char16_t* held;        // the picture held in front, or none
    const char16_t* heldCategory;
    const char16_t* worn;        // the picture worn on the head, or none
    const char16_t* wornCategory;
    int nEars;                   // an animal's ears (kEars...), none for a child
    unsigned skin;               // skin or fur
    unsigned skinEdge;
};

constexpr unsigned kSkin = Rgb(255, 224, 189);
constexpr unsigned kSkinEdge = Rgb(230, 180, 140);
constexpr unsigned kInk = Rgb(51, 38, 38);
constexpr unsigned kNoHair = TemplateWriter::kNone;
enum { kEarsNone, kEarsRound, kEarsPointed, kEarsLong };

const Figure kFigures[] = {
    {u"Q版小女孩", u"小美", u"我最喜歡花了！", u"BACK16.WMF", true, false, Rgb(93, 64, 55), Rgb(240, 98, 146),
     Rgb(255, 255, 255), Rgb(194, 24, 91), Rgb(233, 30, 99), u"PLANT04.WMF", u"CTGY_020", nullptr, nullptr, kEarsNone,
     kSkin, kSkinEdge},
    {u"Q版小男孩", u"小明", u"一起來踢球吧！", u"BACK11.WMF", false, true, Rgb(33, 33, 33), Rgb(66, 165, 245),
     Rgb(55, 71, 79), Rgb(230, 81, 0), Rgb(21, 101, 192), u"SPORT01.WMF", u"CTGY_060", nullptr, nullptr, kEarsNone,
     kSkin, kSkinEdge},
    {u"Q版壽星", u"生日快樂", u"今天是我的生日！", u"BACK15.WMF", false, false, Rgb(121, 85, 72),
     Rgb(255, 202, 40), Rgb(123, 31, 162), Rgb(74, 20, 140), Rgb(142, 36, 170), u"FESTIV12.WMF", u"CTGY_030",
     u"FESTIV16.WMF", u"CTGY_030", kEarsNone, kSkin, kSkinEdge},
};

const Figure kAnimals[] = {
    {u"Q版小熊", u"熊熊", u"抱抱，好溫暖！", u"BACK09.WMF", false, false, kNoHair, Rgb(229, 57, 53),
     Rgb(30, 136, 229), Rgb(93, 64, 55), Rgb(198, 40, 40), u"FESTIV14.WMF", u"CTGY_030", nullptr, nullptr, kEarsRound,
     Rgb(176, 123, 84), Rgb(121, 85, 72)},
    {u"Q版小貓", u"喵喵", u"今天也要開心喔！", u"BACK12.WMF", false, false, kNoHair, Rgb(0, 150, 136),
     Rgb(255, 255, 255), Rgb(0, 105, 92), Rgb(0, 121, 107), u"ANIMAL20.WMF", u"CTGY_010", nullptr, nullptr,
     kEarsPointed, Rgb(255, 183, 77), Rgb(230, 140, 40)},
    {u"Q版小兔", u"兔兔", u"蹦蹦跳跳真快樂！", u"BACK10.WMF", false, false, kNoHair, Rgb(186, 104, 200),
     Rgb(255, 255, 255), Rgb(123, 31, 162), Rgb(142, 36, 170), u"FOOD15.WMF", u"CTGY_040", nullptr, nullptr,
     kEarsLong, Rgb(250, 250, 250), Rgb(189, 189, 189)},
};

// An animal's ears, behind its head: the outer ear in fur, the inner in pink.
void Ears(TemplateWriter& w, CDtpPage* pPage, const Figure& f, int cx)
{
    constexpr unsigned kInner = Rgb(248, 187, 208);
    for (int side : {-1, 1}) {
        const int ex = cx + side * (f.nEars == kEarsLong ? 105 : 145);
        switch (f.nEars) {
        case kEarsRound:
            w.AddShape(pPage, CRect(ex - 65, 160, ex + 65, 290), SHAPE_ELLIPSE, f.skin, f.skinEdge, 2);
            w.AddShape(pPage, CRect(ex - 38, 187, ex + 38, 263), SHAPE_ELLIPSE, kInner);
            break;
        case kEarsPointed:
            w.AddShape(pPage, CRect(ex - 70, 100, ex + 70, 340), SHAPE_DIAMOND, f.skin, f.skinEdge, 2);
            w.AddShape(pPage, CRect(ex - 40, 145, ex + 40, 300), SHAPE_DIAMOND, kInner);
            break;
        case kEarsLong:
            w.AddShape(pPage, CRect(ex - 45, 20, ex + 45, 330), SHAPE_ELLIPSE, f.skin, f.skinEdge, 2);
            w.AddShape(pPage, CRect(ex - 22, 55, ex + 22, 290), SHAPE_ELLIPSE, kInner);
            break;
        default:
            break;
        }
    }
}

// The figure, centred on the page: every part its own object.
void DrawFigure(TemplateWriter& w, CDtpPage* pPage, const Figure& f)
{
    const int W = pPage->m_nWidth, H = pPage->m_nHeight;
    const int cx = W / 2;
    w.AddBackdrop(pPage, S(f.backdrop));
    // A pale disc in a tint of the figure's colour that lifts it off the backdrop.
    const auto tint = [&f](int shift) { return 255 - (255 - int((f.accent >> shift) & 0xFF)) * 15 / 100; };
    w.AddShape(pPage, CRect(cx - 320, 90, cx + 320, 710), SHAPE_ELLIPSE, Rgb(tint(0), tint(8), tint(16)));

    // Hair behind the head: pigtails with ribbons, or the back of short hair.
    if (f.bPigtails) {
        w.AddShape(pPage, CRect(cx - 300, 300, cx - 170, 500), SHAPE_ELLIPSE, f.hair);
        w.AddShape(pPage, CRect(cx + 170, 300, cx + 300, 500), SHAPE_ELLIPSE, f.hair);
        w.AddShape(pPage, CRect(cx - 250, 270, cx - 170, 330), SHAPE_HEART, f.accent);
        w.AddShape(pPage, CRect(cx + 170, 270, cx + 250, 330), SHAPE_HEART, f.accent);
    }
    if (f.hair != kNoHair)
        w.AddShape(pPage, CRect(cx - 232, 150, cx + 232, f.bPigtails ? 560 : 470), SHAPE_ELLIPSE, f.hair);
    Ears(w, pPage, f, cx);

    // Legs and shoes, then the skirt or trousers, the arms and the body over them.
    w.AddShape(pPage, CRect(cx - 80, 790, cx - 20, 900), SHAPE_ROUNDRECT, f.skin, f.skinEdge, 1);
    w.AddShape(pPage, CRect(cx + 20, 790, cx + 80, 900), SHAPE_ROUNDRECT, f.skin, f.skinEdge, 1);
    w.AddShape(pPage, CRect(cx - 100, 880, cx - 10, 930), SHAPE_ELLIPSE, f.shoes);
    w.AddShape(pPage, CRect(cx + 10, 880, cx + 100, 930), SHAPE_ELLIPSE, f.shoes);
    if (f.bPigtails)
        w.AddShape(pPage, CRect(cx - 150, 660, cx + 150, 850), SHAPE_ELLIPSE, f.clothes, kInk, 1);
    else
        w.AddShape(pPage, CRect(cx - 100, 730, cx + 100, 830), SHAPE_ROUNDRECT, f.trousers, kInk, 1);
    w.AddShape(pPage, CRect(cx - 185, 610, cx - 90, 690), SHAPE_ELLIPSE, f.clothes, kInk, 1);
    w.AddShape(pPage, CRect(cx + 90, 610, cx + 185, 690), SHAPE_ELLIPSE, f.clothes, kInk, 1);
    w.AddShape(pPage, CRect(cx - 115, 585, cx + 115, 780), SHAPE_ROUNDRECT, f.clothes, kInk, 1);
    if (f.bPigtails)
        w.AddShape(pPage, CRect(cx - 60, 600, cx + 60, 640), SHAPE_ELLIPSE, f.trousers);
    w.AddShape(pPage, CRect(cx - 215, 640, cx - 160, 695), SHAPE_ELLIPSE, f.skin, f.skinEdge, 1);
    w.AddShape(pPage, CRect(cx + 160, 640, cx + 215, 695), SHAPE_ELLIPSE, f.skin, f.skinEdge, 1);

    // The big head, its fringe, a cap when worn.
    w.AddShape(pPage, CRect(cx - 210, 190, cx + 210, 600), SHAPE_ELLIPSE, f.skin, f.skinEdge, 2);
    if (f.hair != kNoHair)
        w.AddShape(pPage, CRect(cx - 205, 170, cx + 205, 350), SHAPE_ELLIPSE, f.hair);
    if (f.bCap) {
        w.AddShape(pPage, CRect(cx - 200, 130, cx + 200, 300), SHAPE_ELLIPSE, f.accent, kInk, 1);
        w.AddShape(pPage, CRect(cx - 40, 250, cx + 260, 300), SHAPE_ELLIPSE, f.accent, kInk, 1);
        w.AddShape(pPage, CRect(cx - 20, 140, cx + 20, 175), SHAPE_ELLIPSE, Rgb(255, 255, 255));
    }

    // Eyes with their shine, rosy cheeks and a smile.
    for (int side : {-1, 1}) {
        const int ex = cx + side * 85;
        w.AddShape(pPage, CRect(ex - 36, 360, ex + 36, 460), SHAPE_ELLIPSE, kInk);
        w.AddShape(pPage, CRect(ex - 20, 375, ex + 2, 400), SHAPE_ELLIPSE, Rgb(255, 255, 255));
        w.AddShape(pPage, CRect(ex + 8, 420, ex + 20, 434), SHAPE_ELLIPSE, Rgb(255, 255, 255));
        w.AddShape(pPage, CRect(ex + side * 50 - 40, 470, ex + side * 50 + 40, 510), SHAPE_ELLIPSE,
                   Rgb(248, 187, 208));
    }
    // An animal's muzzle and nose, a cat's whiskers.
    if (f.nEars != kEarsNone) {
        w.AddShape(pPage, CRect(cx - 75, 450, cx + 75, 550), SHAPE_ELLIPSE, Rgb(255, 248, 240));
        w.AddShape(pPage, CRect(cx - 20, 462, cx + 20, 490), SHAPE_ELLIPSE, kInk);
    }
    if (f.nEars == kEarsPointed)
        for (int side : {-1, 1})
            for (int dy : {-14, 8})
                w.AddLine(pPage, cx + side * 85, 495 + dy / 2, cx + side * 185, 480 + dy * 2, kInk, 2);
    // The smile: two quarter arcs meeting under the nose.
    w.AddShape(pPage, CRect(cx - 34, 488, cx, 516), SHAPE_ARC, TemplateWriter::kNone, Rgb(183, 28, 28), 4);
    CDrawRect* pRight = w.AddShape(pPage, CRect(cx, 488, cx + 34, 516), SHAPE_ARC, TemplateWriter::kNone,
                                   Rgb(183, 28, 28), 4);
    pRight->m_dwFlip = 1;

    if (f.worn)
        w.AddClipArt(pPage, CRect(cx - 40, 20, cx + 160, 240), S(f.worn), S(f.wornCategory));
    if (f.held)
        w.AddClipArt(pPage, CRect(cx + 110, 600, cx + 300, 800), S(f.held), S(f.heldCategory));

    // The name plate.
    w.AddShape(pPage, CRect(cx - 230, H - 100, cx + 230, H - 20), SHAPE_ROUNDRECT, f.accent, Rgb(255, 255, 255), 3);
    w.AddTitle(pPage, CRect(cx - 200, H - 96, cx + 200, H - 46), S(f.label), TemplateWriter::kBrushFace, 2,
               Rgb(255, 255, 255));
    w.AddText(pPage, CRect(cx - 200, H - 48, cx + 200, H - 24), S(f.line), TemplateWriter::kBodyFace, 10,
              Rgb(255, 255, 255), TEXT_HALIGN_CENTER, true);
}

} // namespace

void MakeCartoonFigures(TemplateWriter& w)
{
    const auto figures = [&w](const Figure* pFirst, const Figure* pEnd) {
        for (const Figure* f = pFirst; f != pEnd; ++f) {
            w.SetPaperStyle(CPaperStyle::categoryCartoonFigure, S(u"A4 Q版人物"), 297.0f, 210.0f, 18.5f, 15.0f, 1, 1,
                            260.0f, 180.0f, 0.0f, 0.0f, CPaperStyle::shapeRectangle);
            w.Begin(CDtpDocument::kindCartoonFigure, 0, 1);
            DrawFigure(w, w.Page(0), *f);
            w.Finish(S(f->name));
        }
    };
    w.BeginSubKind(S(u"RDMQ"), S(u"rdmq_001"), S(u"Q版人物"), S(u"Q1"));
    figures(std::begin(kFigures), std::end(kFigures));
    w.BeginSubKind(S(u"RDMQ"), S(u"rdmq_002"), S(u"Q版動物"), S(u"Q2"));
    figures(std::begin(kAnimals), std::end(kAnimals));
}
