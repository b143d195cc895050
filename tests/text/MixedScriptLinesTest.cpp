// Lines of text that mix Latin and Chinese: each line stands clear of the next one, whatever the
// faces that draw its glyphs. The shipped business cards' small contact lines (電話, 信箱, 地址)
// drawn at print resolution, as the printer draws them, show one band of ink per line; a box in
// a Latin face whose Chinese comes from the fallback faces does too.
#include "bench/PageImage.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/dc/CFont.h"
#include "text/CDrawText.h"
#include "support/InkBands.h"
#include "support/TestPaths.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Grey or black ink of text (not the cards' coloured pictures).
bool IsTextInk(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    return std::max({r, g, b}) < 180 && std::max({r, g, b}) - std::min({r, g, b}) < 30;
}

// Lines whose ink stands clear of each other give one band each, none taller than a line's
// glyphs (an em and a little for accents and descenders); two lines whose ink runs together
// give one band nearly twice as tall. At least one band per paragraph (a long one may wrap).
void ExpectOneBandPerLine(const std::vector<std::pair<int, int>>& bands, int paragraphs, double em)
{
    EXPECT_GE(int(bands.size()), paragraphs);
    for (const auto& [top, bottom] : bands)
        EXPECT_LE(bottom - top + 1, 1.4 * em) << "the ink of two lines runs together at rows " << top << "-" << bottom;
}

CDrawText* ContactText(CDtpPage* pPage)
{
    for (POSITION pos = pPage->m_objects.GetHeadPosition(); pos;) {
        auto* pText = dynamic_cast<CDrawText*>(static_cast<CDtpObj*>(pPage->m_objects.GetNext(pos)));
        if (pText && QString(pText->m_strText).contains(QStringLiteral("電話")))
            return pText;
    }
    return nullptr;
}

QRect PixelsOf(const CRect& rc, int dpi)
{
    return QRect(QPoint(rc.left * dpi / 100, rc.top * dpi / 100), QPoint(rc.right * dpi / 100 - 1, rc.bottom * dpi / 100 - 1));
}

} // namespace

TEST(MixedScriptLines, BusinessCardContactLinesStandClearOfEachOtherInPrint)
{
    constexpr int kDpi = 300;
    for (const char* name : {"B101.KVBX", "B102.KVBX", "B103.KVBX", "B201.KVBX", "B202.KVBX", "B203.KVBX"}) {
        SCOPED_TRACE(name);
        CDtpDocument doc;
        doc.m_bAutoDelete = FALSE;
        const QString file = velmet::test::sourceDir() + QStringLiteral("/data/Ready/") + QLatin1String(name);
        ASSERT_TRUE(doc.OnOpenDocument(CString(file)));
        ASSERT_GE(doc.GetPageCount(), 1);
        CDtpPage* page = doc.GetPage(0);
        CDrawText* contact = ContactText(page);
        ASSERT_NE(contact, nullptr) << "no contact lines";
        // The texts laid out on the layout's measuring context, as the program does on opening.
        doc.ReformatTexts(nullptr);
        ASSERT_FALSE(contact->m_lines.empty());
        const QImage image = velmet::bench::RenderPage(page, kDpi);
        ASSERT_FALSE(image.isNull());
        const int paragraphs = int(QString(contact->m_strText).count(QStringLiteral("\r\n"))) + 1;
        const double em = std::abs(contact->m_logFont.lfHeight) * kDpi / 72.0;
        image.save(velmet::test::outputDir(QStringLiteral("text")) + QStringLiteral("/card-") + QLatin1String(name) +
                   QStringLiteral(".png"));
        const auto bands = velmet::test::InkBands(image, PixelsOf(contact->m_position, kDpi).intersected(image.rect()), IsTextInk);
        ExpectOneBandPerLine(bands, paragraphs, em);
    }
}

// A Latin face with Chinese from the fallback faces, at sizes from small print to headings, laid
// out on the layout's own measuring context (one pixel a page unit) and drawn at print
// resolution: as many bands of ink as laid-out lines.
TEST(MixedScriptLines, LatinFaceWithChineseFallbackKeepsItsLinesApart)
{
    constexpr int kDpi = 300;
    for (const char* face : {"Arial", "新細明體", "標楷體"}) {
        for (LONG points : {-6, -7, -9, -14, -24}) {
            SCOPED_TRACE(std::string(face) + " " + std::to_string(points));
            CDtpDocument doc;
            doc.m_bAutoDelete = FALSE;
            auto* page = new CDtpPage(400, 400, 0, 0, FALSE);
            page->m_pDocument = &doc;
            doc.m_pages.AddTail(page);
            const CRect frame(20, 20, 380, 380);
            auto* text = new CDrawText(frame);
            text->m_pDocument = &doc;
            text->m_ptCenter = frame.CenterPoint();
            text->m_strText = CString(u"電話：(02) 2345-6789 gjpq\r\n信箱：Mail@example.tw 鬱\r\n地址：台北市和平路 100 號 Qy");
            text->m_strDisplay = text->m_strText;
            text->m_logFont.lfHeight = points;
            CFont::SetFaceName(text->m_logFont, QString::fromUtf8(face));
            page->AddObject(text);
            doc.ReformatTexts(nullptr);
            ASSERT_FALSE(text->m_lines.empty());
            const QImage image = velmet::bench::RenderPage(page, kDpi);
            ASSERT_FALSE(image.isNull());
            const auto bands = velmet::test::InkBands(image, PixelsOf(frame, kDpi), IsTextInk);
            ExpectOneBandPerLine(bands, 3, -points * kDpi / 72.0);
            if (HasFailure())
                image.save(velmet::test::outputDir(QStringLiteral("text")) + QStringLiteral("/mixed-") +
                           QString::number(-points) + QStringLiteral(".png"));
        }
    }
}
