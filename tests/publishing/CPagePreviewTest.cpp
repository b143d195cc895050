// The page preview: the chosen page shown whole in the dialog's page area, closed by a double
// click on the page or by its button.
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "framework/wnd/WinMessages.h"
#include "publishing/CPagePreview.h"
#include "resources/PreviewDialogs.h"
#include "resources/StringResources.h"

#include "support/WinTestKit.h"

#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace win = velmet::test::win;

CDtpPage* AddPage(CDtpDocument& doc, int cx, int cy)
{
    auto* page = new CDtpPage(cx, cy, 0, 0, FALSE);
    page->m_pDocument = &doc;
    doc.m_pages.AddTail(page);
    return page;
}

// Runs the dialog, calling fn once its modal loop runs.
INT_PTR RunScripted(CDialog& dlg, std::function<void()> fn)
{
    QTimer::singleShot(0, [fn] { fn(); });
    return dlg.DoModal();
}

class CPagePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        doc.m_bAutoDelete = FALSE;
    }
    CDtpDocument doc;
};

TEST_F(CPagePreviewTest, ShowsTheChosenPageWholeAndInProportion)
{
    // Page 0 is tall, page 1 wide: the picture follows the page it was given.
    AddPage(doc, 400, 800);
    AddPage(doc, 800, 400);
    const struct {
        int page;
        bool taller;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        CPagePreview dlg(nullptr);
        dlg.m_pDoc = &doc;
        dlg.m_nPage = c.page;
        QImage picture;
        CRect shown;
        CRect client;
        const INT_PTR result = RunScripted(dlg, [&] {
            picture = dlg.GetPicture();
            shown = dlg.GetPictureRect();
            dlg.GetClientRect(&client);
            if (c.page == 1)
                win::grabPng(&dlg, QStringLiteral("publishing"), QStringLiteral("page-preview"));
            dlg.EndDialog(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        ASSERT_FALSE(picture.isNull()) << c.page;
        EXPECT_EQ(picture.height() > picture.width(), c.taller) << c.page;
        const double ratio = double(picture.width()) / picture.height();
        EXPECT_NEAR(ratio, c.taller ? 0.5 : 2.0, 0.02) << c.page;
        EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2) | 0xFF000000u, qRgb(255, 255, 255));
        EXPECT_TRUE(client.PtInRect(shown.TopLeft())) << c.page;
        EXPECT_GT(shown.Width(), 0);
    }
}

TEST_F(CPagePreviewTest, NoSuchPageShowsNothingAndStillCloses)
{
    AddPage(doc, 400, 400);
    for (int page : {-1, 1, 99}) {
        CPagePreview dlg(nullptr);
        dlg.m_pDoc = &doc;
        dlg.m_nPage = page;
        bool empty = false;
        const INT_PTR result = RunScripted(dlg, [&] {
            empty = dlg.GetPicture().isNull();
            win::clickItem(&dlg, IDOK);
        });
        EXPECT_EQ(result, IDOK) << page;
        EXPECT_TRUE(empty) << page;
    }
    CPagePreview none(nullptr);
    EXPECT_EQ(RunScripted(none, [&] { none.EndDialog(IDCANCEL); }), IDCANCEL);
}

TEST_F(CPagePreviewTest, ADoubleClickOnThePageCloses)
{
    AddPage(doc, 600, 400);
    CPagePreview dlg(nullptr);
    dlg.m_pDoc = &doc;
    bool outsideKeptItOpen = false;
    const INT_PTR result = RunScripted(dlg, [&] {
        const CRect shown = dlg.GetPictureRect();
        // Beside the page nothing happens.
        dlg.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(1, 1));
        outsideKeptItOpen = dlg.IsWindowVisible();
        const CPoint centre = shown.CenterPoint();
        dlg.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(centre.x, centre.y));
    });
    EXPECT_TRUE(outsideKeptItOpen);
    EXPECT_EQ(result, IDOK);
}

} // namespace
