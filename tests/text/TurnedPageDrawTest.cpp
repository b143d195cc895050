// Texts, bold texts, turned texts, word art, tables and month grids on an upside-down page: the
// print path and the web-print path draw each of them turned by half a turn as a whole, pixel
// for pixel what the page drawn upright shows turned round (apart from anti-aliased edges).
// The pictures of each case are kept in test-output/turned-page.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "resources/StringResources.h"
#include "support/PdfPages.h"
#include "support/TestPaths.h"
#include "support/TurnedPages.h"
#include "text/CDrawTable.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "text/TitleEffect.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

namespace {

namespace pdf = velmet::test::pdf;
using velmet::test::turned::Font;

constexpr int kPageW = 400, kPageH = 300; // page units
constexpr int kScale = 2;                 // device pixels a page unit

QString OutDir() { return velmet::test::outputDir(QStringLiteral("turned-page")); }

CDrawText* MakeText(CDtpDocument* pDoc, const CRect& r, const char16_t* text, const LOGFONTW& lf, int angle = 0)
{
    auto* p = new CDrawText(r);
    p->m_pDocument = pDoc;
    p->m_strText = CString(text);
    p->m_crText = RGB(200, 20, 20);
    p->m_logFont = lf;
    p->m_nAngle = angle;
    p->m_ptCenter = CPoint(r.CenterPoint());
    return p;
}

CDrawTitle* MakeTitle(CDtpDocument* pDoc, const CRect& r)
{
    auto* p = new CDrawTitle(r);
    p->m_pDocument = pDoc;
    p->m_strText = CString(u"生日快樂");
    CFont::SetFaceName(p->m_logFont, QStringLiteral("標楷體"));
    p->m_logFont.lfCharSet = 136;
    p->m_crFill = RGB(30, 90, 200);
    p->m_nPreset = 3;
    p->m_effect = kTitleEffectPresets[3];
    p->m_nWarpStyle = 1;
    p->m_ptCenter = CPoint(r.CenterPoint());
    return p;
}

CDrawTable* MakeTable(CDtpDocument* pDoc, const CRect& r)
{
    auto* t = new CDrawTable(&r, 3, 3);
    t->m_pDocument = pDoc;
    t->SetTableKind(TABLE_KIND_TABLE);
    t->m_nGridStyle = 1;
    t->m_ptCenter = CPoint(r.CenterPoint());
    t->CreateCellArrays();
    const char16_t* const cells[] = {u"一", u"國語", u"數學", u"二", u"自然", u"美勞"};
    for (int i = 0; i < 6; ++i) {
        t->CellText(i) = CString(cells[i]);
        delete t->CellStyle(i);
        t->CellStyle(i) = new TableCellStyle{RGB(20, 120, 20), 0, 1, Font(u"新細明體", -14)};
    }
    return t;
}

CDrawText* MakeMonthGrid(CDtpDocument*, const CRect& r)
{
    auto* grid = new CDrawText(&r, TRUE, 0x03);
    grid->m_wYear = 2015;
    grid->m_wMonth = 5;
    grid->m_wCalendarFlags = 0x03;
    grid->m_crText = RGB(20, 20, 20);
    grid->m_logFont.lfHeight = -12;
    grid->m_nGridStyle = 1;
    return grid;
}

// The page's mapping: page units at kScale pixels each, as a printer DC maps them.
void PrepareMapping(CDC& dc)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(kScale, kScale);
}

enum class Path { Print, WebPrint };

// The page drawn by path (upside down) or upright by the plain path, on a white picture.
QImage DrawPage(CDtpPage& page, std::optional<Path> path)
{
    QImage image(kPageW * kScale, kPageH * kScale, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc(&image);
    dc.m_bPrinting = TRUE;
    PrepareMapping(dc);
    page.m_bUpsideDown = path.has_value();
    if (!path)
        page.DrawObjects(&dc, nullptr);
    else if (*path == Path::Print)
        page.Draw(&dc, nullptr);
    else
        page.DrawForWebPrint(&dc, nullptr, FALSE);
    return image;
}

// Pixels of the corner marker's green within area.
int GreenPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            n += qGreen(c) > 100 && qRed(c) < 90 && qBlue(c) < 90 ? 1 : 0;
        }
    return n;
}

class TurnedPageDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }
};

} // namespace

TEST_F(TurnedPageDraw, EveryKindOfObjectTurnsWithThePage)
{
    struct Case {
        const char* name;
        std::function<CDtpObj*(CDtpDocument*)> make;
    };
    const Case cases[] = {
        {"text", [](CDtpDocument* d) { return MakeText(d, CRect(20, 20, 300, 140), u"母親節快樂\r\nHappy day", Font(u"新細明體", -36)); }},
        {"bold-kai", [](CDtpDocument* d) { return MakeText(d, CRect(40, 60, 380, 200), u"生日快樂 Bold", Font(u"標楷體", -40, FW_BOLD)); }},
        {"turned-text", [](CDtpDocument* d) { return MakeText(d, CRect(60, 80, 340, 200), u"轉動的文字", Font(u"新細明體", -30), 30); }},
        {"right-aligned", [](CDtpDocument* d) {
             CDrawText* t = MakeText(d, CRect(10, 150, 390, 290), u"靠右\r\n第二行", Font(u"新細明體", -28));
             t->m_nAlign = 2;
             return t;
         }},
        {"word-art", [](CDtpDocument* d) { return MakeTitle(d, CRect(30, 40, 370, 200)); }},
        {"table", [](CDtpDocument* d) { return MakeTable(d, CRect(20, 30, 260, 180)); }},
        {"month-grid", [](CDtpDocument* d) { return MakeMonthGrid(d, CRect(20, 20, 380, 280)); }},
    };
    QDir().mkpath(OutDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDtpDocument doc;
        CDtpPage page(kPageW, kPageH, 0, 0, FALSE);
        page.m_pDocument = &doc;
        CDtpObj* pObj = c.make(&doc);
        page.AddObject(pObj);
        // A marker in the page's top-left corner shows which way round the page came out.
        auto* corner = MakeText(&doc, CRect(0, 0, 90, 50), u"角", Font(u"新細明體", -20));
        corner->m_crText = RGB(0, 150, 0);
        page.AddObject(corner);
        {
            QImage scratch(kPageW * kScale, kPageH * kScale, QImage::Format_RGB32);
            CDC dc(&scratch);
            PrepareMapping(dc);
            page.ReformatTexts(&dc);
        }
        const QImage upright = DrawPage(page, std::nullopt);
        const QImage reference = upright.mirrored(true, true);
        upright.save(OutDir() + QStringLiteral("/%1-upright.png").arg(QLatin1String(c.name)));
        for (Path path : {Path::Print, Path::WebPrint}) {
            const char* pathName = path == Path::Print ? "print" : "web-print";
            SCOPED_TRACE(pathName);
            const QImage turned = DrawPage(page, path);
            const QString stem = OutDir() + QStringLiteral("/%1-%2").arg(QLatin1String(c.name), QLatin1String(pathName));
            turned.save(stem + QStringLiteral("-turned.png"));
            const pdf::Agreement a = pdf::compare(reference, turned);
            a.diff.save(stem + QStringLiteral("-diff.png"));
            // The ink lies where the upright page's ink lies turned round: only anti-aliased
            // edges differ (many along word art's and a grid's outlines), never whole strokes.
            EXPECT_LE(a.offEdge, a.pixels / 20000) << "see " << stem.toStdString();
            EXPECT_LT(a.edgeDiffs, a.pixels / 15);
            // The corner marker lands in the bottom-right corner.
            const QSize corner(90 * kScale, 50 * kScale);
            EXPECT_EQ(GreenPixels(turned, QRect(QPoint(0, 0), corner)), 0);
            EXPECT_GT(GreenPixels(turned, QRect(QPoint(turned.width() - corner.width(), turned.height() - corner.height()), corner)), 20);
        }
        page.RemoveAllObjects();
    }
}
