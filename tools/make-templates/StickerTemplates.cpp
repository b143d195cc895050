// Sticker sheets: the page is the whole A4 sheet of the label style, with a design in every
// label. Name labels for books and stationery (RDMK_001, "A4 標籤 2x7") and round reward
// stickers (RDMK_002, "A4 圓形貼紙 4x6").
#include "TemplateSets.h"
#include "TemplateWriter.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "text/CDrawText.h"

#include <cmath>

namespace {

// One design fills a whole sheet: band is the label's ground, accent its outline and the colour of
// the name line.
struct NameLabel {
    const char16_t* name;
    const char16_t* art;
    const char16_t* category;
    unsigned band;
    unsigned accent;
};

const NameLabel kNameLabels[] = {
    {u"小汽車姓名貼", u"TRANS03.WMF", u"CTGY_070", Rgb(227, 242, 253), Rgb(21, 101, 192)},
    {u"小花姓名貼", u"PLANT04.WMF", u"CTGY_020", Rgb(252, 228, 236), Rgb(173, 20, 87)},
    {u"小狗姓名貼", u"ANIMAL03.WMF", u"CTGY_010", Rgb(255, 243, 224), Rgb(230, 81, 0)},
};

// words and colours are both indexed by column, so a sheet of four columns and six rows carries
// each of the four stickers six times.
struct RewardSticker {
    const char16_t* name;
    const char16_t* words[4];     // one a column
    const char16_t* art;
    const char16_t* category;
    unsigned colours[4];
};

const RewardSticker kRewards[] = {
    {u"獎勵貼紙", {u"你好棒", u"繼續加油", u"進步了", u"好寶寶"}, u"FESTIV19.WMF", u"CTGY_030",
     {Rgb(255, 205, 210), Rgb(255, 224, 178), Rgb(200, 230, 201), Rgb(187, 222, 251)}},
    {u"笑臉貼紙", {u"真厲害", u"好認真", u"有禮貌", u"愛整潔"}, u"NATURE01.WMF", u"CTGY_090",
     {Rgb(255, 249, 196), Rgb(255, 236, 179), Rgb(255, 224, 178), Rgb(255, 249, 196)}},
    {u"星星貼紙", {u"第一名", u"最佳表現", u"閱讀之星", u"運動之星"}, u"OTHER11.WMF", u"CTGY_007",
     {Rgb(225, 190, 231), Rgb(197, 202, 233), Rgb(178, 235, 242), Rgb(220, 237, 200)}},
};

void NameLabelSheet(TemplateWriter& w, CDtpPage* pPage, const NameLabel& d)
{
    // The cells come from the style that Begin copied into the document, so this has to run after
    // Begin.
    for (const CRect& cell : TemplateWriter::LabelCells(w.Document()->m_paperStyle)) {
        const int W = cell.Width(), H = cell.Height();
        CRect inner = cell;
        // The style has no gap between rows, so drawing 6 units inside each cell keeps the
        // outlines of stacked labels 12 units apart.
        inner.DeflateRect(6, 6);
        w.AddShape(pPage, inner, SHAPE_ROUNDRECT, d.band, d.accent, 1);
        // The picture takes a roughly square area at the left, sized by the cell's height. A first
        // cell of 390 by 150 units gives it 130 by 126, and the texts start at 150, clear of it.
        w.AddClipArt(pPage, CRect(cell.left + 12, cell.top + 12, cell.left + H - 8, cell.bottom - 12), S(d.art),
                     S(d.category));
        w.AddText(pPage, CRect(cell.left + H, cell.top + H * 15 / 100, cell.right - 14, cell.top + H * 50 / 100),
                  S(u"姓名：＿＿＿＿＿＿"), TemplateWriter::kBodyFace, 12, d.accent, TEXT_HALIGN_LEFT, true);
        w.AddText(pPage, CRect(cell.left + H, cell.top + H * 52 / 100, cell.left + W - 14, cell.top + H * 85 / 100),
                  S(u"＿＿年＿＿班＿＿號"), TemplateWriter::kBodyFace, 10, Rgb(66, 66, 66), TEXT_HALIGN_LEFT);
    }
}

void RewardSheet(TemplateWriter& w, CDtpPage* pPage, const RewardSticker& d)
{
    const std::vector<CRect> cells = TemplateWriter::LabelCells(w.Document()->m_paperStyle);
    const int nColumns = w.Document()->m_paperStyle.GetColumnCount();
    for (size_t i = 0; i < cells.size(); ++i) {
        const CRect& cell = cells[i];
        // LabelCells goes row by row, so the remainder is the column: cell 5 of a four-column
        // sheet is column 1. With no columns there are no cells, and the division is never
        // reached.
        const int c = int(i) % nColumns;
        const int D = cell.Width();
        w.AddShape(pPage, cell, SHAPE_ELLIPSE, d.colours[c % 4], Rgb(255, 255, 255), 2);
        w.AddClipArt(pPage, CRect(cell.left + D * 30 / 100, cell.top + D * 10 / 100, cell.right - D * 30 / 100,
                                  cell.top + D * 48 / 100),
                     S(d.art), S(d.category));
        // The cell is square, so D serves for both directions. Insets of 12 percent keep even the
        // lower corners of the words, at 80 percent of the height, inside the circle.
        w.AddText(pPage, CRect(cell.left + D * 12 / 100, cell.top + D * 52 / 100, cell.right - D * 12 / 100,
                               cell.top + D * 80 / 100),
                  S(d.words[c % 4]), TemplateWriter::kBrushFace, 12, Rgb(66, 66, 66), TEXT_HALIGN_CENTER, true);
    }
}

} // namespace

void MakeStickers(TemplateWriter& w)
{
    w.BeginSubKind(S(u"RDMK"), S(u"rdmk_001"), S(u"姓名貼紙"), S(u"K1"));
    for (const NameLabel& d : kNameLabels) {
        // Set again for every design, because Begin uses the style up. The height of each pair
        // comes first; seven rows of 38.1 mm and two margins of 15.1 mm make up 296.9 of the 297
        // mm.
        w.SetPaperStyle(CPaperStyle::categorySticker, S(u"A4 標籤 2x7"), 297.0f, 210.0f, 15.1f, 4.6f, 7, 2, 38.1f,
                        99.1f, 0.0f, 2.5f, CPaperStyle::shapeRoundRect);
        w.Begin(CDtpDocument::kindSticker, 0, 1);
        NameLabelSheet(w, w.Page(0), d);
        w.Finish(S(d.name));
    }
    // Starts the numbering afresh, so these files are K201 to K203 after K101 to K103.
    w.BeginSubKind(S(u"RDMK"), S(u"rdmk_002"), S(u"圓形貼紙"), S(u"K2"));
    for (const RewardSticker& d : kRewards) {
        w.SetPaperStyle(CPaperStyle::categorySticker, S(u"A4 圓形貼紙 4x6"), 297.0f, 210.0f, 16.0f, 17.5f, 6, 4, 40.0f,
                        40.0f, 5.0f, 5.0f, CPaperStyle::shapeEllipse);
        w.Begin(CDtpDocument::kindSticker, 0, 1);
        RewardSheet(w, w.Page(0), d);
        w.Finish(S(d.name));
    }
}
