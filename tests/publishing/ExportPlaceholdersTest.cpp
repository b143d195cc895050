// Empty text boxes and titles show an editing placeholder on the screen only: a page picture,
// an exported GIF, the pictures of the HTML and EPUB exports and a printed page leave them out,
// as they leave out empty picture frames.
#include "document/CDtpDocumentTestSupport.h"

#include "document/CDtpPage.h"
#include "framework/core/Seam.h"
#include "framework/dc/CDC.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"

#include "support/TestPaths.h"
#include "publishing/PublishingCommands.h"

#include <QDir>
#include <QImage>

namespace {

using doctest::DocumentTest;

class ExportPlaceholders : public DocumentTest {
protected:
    void TearDown() override
    {
        Seam<CDtpDocument::ExportPathPrompt>::Set({});
        DocumentTest::TearDown();
    }
    static int NonWhite(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }
};

TEST_F(ExportPlaceholders, EmptyTextAndTitleLeaveExportedAndPrintedPagesWhite)
{
    auto doc = NewDoc(CDtpDocument::kindPoster, 1);
    CDtpPage* page = doc->GetPage(0);
    ASSERT_NE(page, nullptr);
    page->AddObject(new CDrawText(CRect(100, 100, 500, 300)));
    page->AddObject(new CDrawTitle(CRect(100, 400, 700, 600)));
    const QString out = velmet::test::outputDir(QStringLiteral("publishing"));
    QDir().mkpath(out);

    // On the screen both placeholders show.
    QImage screen(page->m_nWidth, page->m_nHeight, QImage::Format_RGB32);
    ASSERT_TRUE(doc->DrawPagePicture(page, &screen));
    screen.save(out + QStringLiteral("/placeholders-screen.png"));
    EXPECT_GT(NonWhite(screen.copy(100, 100, 400, 200)), 100);
    EXPECT_GT(NonWhite(screen.copy(100, 400, 600, 200)), 100);

    // A page picture is plain white.
    const QString png = path(QStringLiteral("page.png"));
    ASSERT_TRUE(doc->SavePageImage(CString(png), CDtpDocument::PictureFormatForPath(CString(png))));
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    picture.save(out + QStringLiteral("/placeholders-page-picture.png"));
    EXPECT_EQ(NonWhite(picture), 0);

    // So is the exported GIF.
    Seam<CDtpDocument::ExportPathPrompt>::Set([&](const CString&, const CString&, CString& p) {
        p = CString(path(QStringLiteral("page.gif")));
        return TRUE;
    });
    PublishingCommands(*doc).OnExportGif();
    const QImage gif(path(QStringLiteral("page.gif")));
    ASSERT_FALSE(gif.isNull());
    EXPECT_EQ(NonWhite(gif), 0);

    // And a page drawn on paper.
    QImage paper(page->m_nWidth, page->m_nHeight, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        CDC dc(&paper);
        dc.m_bPrinting = TRUE;
        page->DrawObjects(&dc, nullptr);
    }
    EXPECT_EQ(NonWhite(paper), 0);
    // The screen still shows them afterwards: the export flag was put back.
    EXPECT_EQ(doc->m_nExportFlag, 0);
}

} // namespace
