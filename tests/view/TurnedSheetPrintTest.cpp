// The folded kinds printed through File > Print onto the PDF file printer: every page the sheet
// carries upside down (a folded card's or an invitation's cover and back, the 3-D card's back
// face in the band above its front) comes out turned by half a turn as a whole (ground, shapes,
// text, bold text, word art, tables), pixel for pixel the page printed upright turned round, as
// vectors and as pictures (the print preview's pixels); its text stays text, running right to
// left on the sheet, bold included.
// The sheets and the difference pictures are kept in test-output/print-vector.
#include "VectorPrintFixture.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "support/TurnedPages.h"
#include "settings/CurrentDocumentKind.h"

#include <gtest/gtest.h>


using namespace viewtest;

namespace {

namespace pdf = velmet::test::pdf;

using namespace velmet::test::turned;

constexpr int kDpi = 150;

using TurnedSheetPrint = VectorPrint;

} // namespace

TEST_F(TurnedSheetPrint, TurnedPagesPrintTurnedAsAWholeWithTheirTextAsText)
{
    struct Case {
        const char* name;
        int kind, variant, pages;
        CSize paper;    // the document's paper, which fits the printable area of the A4 model
        bool bothFaces; // the 3-D card: its back face printed turned above its front in one run
        float offsetMm; // the sheet's print offsets, for a kind placed by them (the 3-D card): clear
                        // of the printer's margins, which would cut the sheet's top and left edges
    };
    const Case cases[] = {
        {"card-portrait-fold", CDtpDocument::kindGreetingCard, 1, 3, {760, 1060}, false, 0},
        {"card-landscape-fold", CDtpDocument::kindGreetingCard, 3, 3, {760, 1060}, false, 0},
        {"invitation-portrait-fold", CDtpDocument::kindInvitation, 1, 3, {760, 1060}, false, 0},
        {"invitation-landscape-fold", CDtpDocument::kindInvitation, 3, 3, {760, 1060}, false, 0},
        {"card-3d", CDtpDocument::kindCard3D, 0, 2, {600, 330}, true, 12},
    };
    const COLORREF grounds[] = {RGB(255, 236, 200), RGB(214, 236, 255), RGB(236, 214, 255)};
    // The kind and layout the documents are built with are the program's; they are put back.
    struct KeepKind {
        int kind = g_nDocType, variant = g_nLayoutVariant;
        ~KeepKind() { g_nDocType = kind, g_nLayoutVariant = variant; }
    } keep;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        doc.m_nPageWidth = c.paper.cx;
        doc.m_nPageHeight = c.paper.cy;
        doc.m_nMarginX = doc.m_nMarginY = 0;
        g_nDocType = c.kind;
        g_nLayoutVariant = c.variant;
        doc.BuildInitialPages(FALSE, c.pages);
        ASSERT_EQ(doc.GetPageCount(), c.pages);
        if (c.offsetMm > 0)
            doc.m_fPrintOffsetLeft = doc.m_fPrintOffsetTop = c.offsetMm;
        for (int i = 0; i < c.pages; ++i)
            FillPage(doc, doc.GetPage(i), grounds[i]);
        doc.ReformatTexts(nullptr);
        const auto options = [&](CDtpView& view) {
            view.m_nSide = 0;
            view.m_bCutLines = FALSE;
            view.m_bCardBothSides = c.bothFaces;
        };

        for (bool vector : {true, false}) {
            SCOPED_TRACE(vector ? "vector" : "raster");
            const QString stem = outDir() + QStringLiteral("/turned-%1-%2").arg(QLatin1String(c.name), vector ? QStringLiteral("vector") : QStringLiteral("raster"));
            ASSERT_TRUE(Print(doc, stem + QStringLiteral(".pdf"), vector, 1, options));
            const std::vector<QImage> sheet = pdf::render(stem + QStringLiteral(".pdf"), kDpi, 1, 1);
            ASSERT_EQ(sheet.size(), 1u);
            sheet[0].save(stem + QStringLiteral(".png"));
            // The flags as the sheet printed them (printing sets the 3-D card's back face's).
            std::vector<bool> turnedFlags;
            for (int i = 0; i < c.pages; ++i)
                turnedFlags.push_back(doc.GetPage(i)->m_bUpsideDown);

            // The pages held against: the same pages printed upright, each where it lies on the
            // sheet. The 3-D card turns its back face itself; held against it is the back face
            // printed as the front, upright in the front's band.
            for (int i = 0; i < c.pages; ++i)
                doc.GetPage(i)->m_bUpsideDown = FALSE;
            const QString uprightFile = stem + QStringLiteral("-upright.pdf");
            if (c.bothFaces) {
                doc.m_pages.AddTail(doc.m_pages.RemoveHead());
                EXPECT_TRUE(Print(doc, uprightFile, vector, 1, [](CDtpView& view) {
                    view.m_nSide = 0;
                    view.m_bCutLines = FALSE;
                    view.m_bCardBothSides = FALSE;
                }));
                doc.m_pages.AddHead(doc.m_pages.RemoveTail());
            } else {
                EXPECT_TRUE(Print(doc, uprightFile, vector, 1, options));
            }
            for (int i = 0; i < c.pages; ++i)
                doc.GetPage(i)->m_bUpsideDown = turnedFlags[size_t(i)];
            const std::vector<QImage> upright = pdf::render(uprightFile, kDpi, 1, 1);
            ASSERT_EQ(upright.size(), 1u);
            upright[0].save(stem + QStringLiteral("-upright.png"));

            const auto words = vector ? Words(stem + QStringLiteral(".pdf"), kDpi) : std::vector<Word>();
            int turnedPages = 0;
            for (int i = 0; i < c.pages; ++i) {
                SCOPED_TRACE(i);
                const QRect area = ColourBox(sheet[0], Pixel(grounds[i]));
                ASSERT_FALSE(area.isEmpty()) << "page " << i << " is not on the sheet";
                if (!turnedFlags[size_t(i)])
                    continue;
                ++turnedPages;
                const QRect uprightArea = ColourBox(upright[0], Pixel(grounds[i]));
                ASSERT_FALSE(uprightArea.isEmpty()) << "page " << i << " is not on the upright sheet";
                const pdf::Agreement a = TurnedAgreement(sheet[0], upright[0], area, uprightArea.topLeft() - area.topLeft());
                a.diff.save(stem + QStringLiteral("-page%1-diff.png").arg(i));
                EXPECT_LE(a.offEdge, a.pixels / 2000) << "see " << stem.toStdString();
                EXPECT_LT(a.edgeDiffs, a.pixels / 30);
                // The marker square sits in the turned page's bottom-right corner.
                const QRect marker = ColourBox(sheet[0].copy(area), qRgb(0, 140, 60));
                EXPECT_GT(marker.left(), area.width() / 2);
                EXPECT_GT(marker.top(), area.height() / 2);
                if (vector) {
                    // The digits are text running right to left, upside down.
                    const std::vector<QPointF> digits = DigitsIn(words, area);
                    ASSERT_EQ(digits.size(), 4u) << "the turned page's digits are not text";
                    for (size_t k = 1; k < digits.size(); ++k)
                        EXPECT_LT(digits[k].x(), digits[k - 1].x()) << "digit " << k + 1;
                }
            }
            EXPECT_GT(turnedPages, 0);
            if (vector) {
                const QString text = pdf::text(stem + QStringLiteral(".pdf")).remove(QLatin1Char(' '));
                EXPECT_EQ(text.count(QStringLiteral("生日快樂")), c.pages) << "the bold titles are not text";
                EXPECT_EQ(text.count(QStringLiteral("母親節快樂")), c.pages);
            }
        }
    }
}
