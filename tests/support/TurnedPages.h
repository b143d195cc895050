#pragma once
// What the tests of turned pages share: a page filled as a card's page (a ground of its own
// colour, a marker in its top-left corner, a bold 標楷體 title, lines of 新細明體 with the digits
// 1 to 4 apart, a word-art title, a table), where a colour lies in a picture of a printed sheet,
// an area of a sheet held against the same area of another turned round, and the words
// pdftotext finds with their boxes.
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CFont.h"
#include "support/PdfPages.h"
#include "text/CDrawTable.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "text/TitleEffect.h"

#include <QImage>
#include <QRectF>
#include <QRegularExpression>
#include <QString>

#include <utility>
#include <vector>

namespace velmet::test::turned {

using Word = std::pair<QString, QRectF>;

inline LOGFONTW Font(const char16_t* face, LONG height, LONG weight = FW_NORMAL)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = 136;
    CFont::SetFaceName(lf, QString::fromUtf16(face));
    return lf;
}

template <class T>
inline T* Add(CDtpDocument& doc, CDtpPage* page, T* pObj)
{
    pObj->m_pDocument = &doc;
    pObj->m_ptCenter = CPoint(CRect(pObj->m_position).CenterPoint());
    page->AddObject(pObj);
    return pObj;
}

inline CDrawRect* AddBox(CDtpDocument& doc, CDtpPage* page, const CRect& r, COLORREF colour)
{
    auto* box = Add(doc, page, new CDrawRect(r));
    box->m_fill.nKind = 0;
    box->m_fill.crBack = colour;
    box->m_border.pen.lopnStyle = PS_NULL;
    return box;
}

inline CDrawText* AddText(CDtpDocument& doc, CDtpPage* page, const CRect& r, const char16_t* text, const LOGFONTW& lf)
{
    auto* p = Add(doc, page, new CDrawText(r));
    p->m_strText = CString(text);
    p->m_strDisplay = p->m_strText;
    p->m_crText = RGB(150, 20, 40);
    p->m_logFont = lf;
    return p;
}

// A page as a card's: its ground in a colour of its own, a marker square in its top-left
// corner, a bold 標楷體 title, lines of 新細明體 with digits apart, a word-art title and a table.
inline void FillPage(CDtpDocument& doc, CDtpPage* page, COLORREF ground)
{
    const int w = page->m_nWidth, h = page->m_nHeight;
    AddBox(doc, page, CRect(0, 0, w, h), ground);
    AddBox(doc, page, CRect(10, 10, 10 + w / 8, 10 + h / 12), RGB(0, 140, 60));
    AddText(doc, page, CRect(w / 10, h / 8, w - 10, h / 8 + 90), u"生日快樂", Font(u"標楷體", -40, FW_BOLD));
    AddText(doc, page, CRect(w / 10, h / 8 + 100, w - 10, h / 8 + 190), u"母親節快樂\r\n1 2 3 4", Font(u"新細明體", -20));
    auto* title = Add(doc, page, new CDrawTitle(CRect(w / 8, h / 2, w - w / 8, h / 2 + h / 5)));
    title->m_strText = CString(u"祝福");
    CFont::SetFaceName(title->m_logFont, QStringLiteral("標楷體"));
    title->m_logFont.lfCharSet = 136;
    title->m_crFill = RGB(30, 90, 200);
    title->m_nPreset = 3;
    title->m_effect = kTitleEffectPresets[3];
    title->BuildOutline();
    const CRect tableBox(w / 10, h - h / 4, w / 2, h - 20);
    auto* table = Add(doc, page, new CDrawTable(&tableBox, 2, 2));
    table->SetTableKind(TABLE_KIND_TABLE);
    table->m_nGridStyle = 1;
    table->CreateCellArrays();
    const char16_t* const cells[] = {u"一", u"國語", u"二", u"數學"};
    for (int i = 0; i < 4; ++i) {
        table->CellText(i) = CString(cells[i]);
        delete table->CellStyle(i);
        table->CellStyle(i) = new TableCellStyle{RGB(20, 100, 20), 0, 1, Font(u"新細明體", -16)};
    }
}

// A colour of the document as a picture's pixel.
inline QRgb Pixel(COLORREF colour)
{
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The box of a picture's pixels within 6 of colour in every channel; empty when there are none.
inline QRect ColourBox(const QImage& image, QRgb colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (!velmet::test::pdf::differs(row[x], colour, 6))
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// The area of turned, against the same area of upright (moved by shift, where the upright page
// lies elsewhere) turned round: the best agreement over shifts of up to two pixels (a page turns
// about its centre in whole page units).
inline velmet::test::pdf::Agreement TurnedAgreement(const QImage& turned, const QImage& upright, const QRect& area,
                                                    const QPoint& shift = QPoint())
{
    const QImage reference = upright.copy(area.translated(shift)).mirrored(true, true);
    velmet::test::pdf::Agreement best;
    best.offEdge = -1;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            velmet::test::pdf::Agreement a = velmet::test::pdf::compare(reference, turned.copy(area.translated(dx, dy)));
            if (best.offEdge < 0 || a.offEdge + a.edgeDiffs < best.offEdge + best.edgeDiffs)
                best = std::move(a);
        }
    return best;
}

// The words pdftotext finds on a file's first page with their boxes in pixels at dpi.
inline std::vector<Word> Words(const QString& file, int dpi)
{
    std::vector<Word> words;
    const QString html = velmet::test::pdf::run(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                   QStringLiteral("1"), file, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    const double k = dpi / 72.0;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.emplace_back(m.captured(5), QRectF(QPointF(m.captured(1).toDouble() * k, m.captured(2).toDouble() * k),
                                                 QPointF(m.captured(3).toDouble() * k, m.captured(4).toDouble() * k)));
    }
    return words;
}

// The middles of the digits 1 to 4 inside area, in order; fewer when some are missing.
inline std::vector<QPointF> DigitsIn(const std::vector<Word>& words, const QRect& area)
{
    std::vector<QPointF> at;
    for (const char* digit : {"1", "2", "3", "4"})
        for (const auto& [text, box] : words)
            if (text == digit && area.contains(box.center().toPoint())) {
                at.push_back(box.center());
                break;
            }
    return at;
}

} // namespace velmet::test::turned
