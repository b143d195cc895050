// A comic book's layout pages show its cell pages in their fixed picture frames: which frame
// shows which page, a frame without a cell page emptied, and drawings at one pixel per unit.
#include "ViewTestSupport.h"

#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "document/CPaperStyle.h"
#include "pictures/CDrawImage.h"
#include "pictures/CLeadTool.h"

#include "support/TestPaths.h"
#include "support/WinTestKit.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

using namespace viewtest;

namespace {

constexpr int kLayoutPages = 2;
constexpr int kFramesPerLayout = 4; // a 2 x 2 paper style

class PageImages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallStrings(); }
    void SetUp() override
    {
        doc.m_bAutoDelete = FALSE;
        doc.m_nDocKind = CDtpDocument::kindComicBook;
        doc.m_paperStyle.m_nRows = 2;
        doc.m_paperStyle.m_nColumns = 2;
        // Two layout pages of four fixed frames each (and a free picture that is no frame),
        // then five cell pages: layout page 0 shows pages 2 to 5, layout page 1 page 6 only.
        for (int a = 0; a < kLayoutPages; ++a) {
            CDtpPage* layout = AddBlankPage(doc, 827, 1169);
            layout->m_nCover = 1;
            for (int f = 0; f < kFramesPerLayout; ++f) {
                auto* frame = new CDrawImage(CRect(50 + f * 150, 50, 180 + f * 150, 230), TRUE, 0);
                layout->AddObject(frame);
                frames.push_back(frame);
            }
            auto* pLoose = new CDrawImage(CRect(50, 500, 200, 600), FALSE, 0);
            layout->AddObject(pLoose);
            loose.push_back(pLoose);
        }
        doc.m_nCoverPages = kLayoutPages;
        for (int c = 0; c < 5; ++c) {
            CDtpPage* cell = AddBlankPage(doc, 300, 200);
            auto* fill = new CDrawRect(CRect(20, 20, 280, 180));
            fill->m_fill.nKind = 0;
            fill->m_fill.crBack = fill->m_fill.crFore = Colour(c);
            fill->m_fill.nBoxMode = 1110;
            cell->AddObject(fill);
        }
        pFrame = new CFrameWnd;
        view = LoadViewFrame(pFrame, doc);
        ASSERT_NE(view, nullptr);
        pFrame->MoveWindow(0, 0, 600, 400);
        pFrame->ShowWindow(SW_SHOW);
        velmet::test::win::settle();
        // Old drawings in every frame (after the view's first update drew layout page 0), to
        // see which are replaced or emptied.
        for (CDrawImage* p : frames)
            p->SetSource(OldDrawing());
        for (CDrawImage* p : loose)
            p->SetSource(OldDrawing());
    }
    void TearDown() override
    {
        if (pFrame)
            pFrame->DestroyWindow();
    }
    static COLORREF Colour(int c)
    {
        const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 128, 0), RGB(128, 0, 128)};
        return colours[c];
    }
    static CImage* OldDrawing()
    {
        KitBitmap bitmap;
        bitmap.image = QImage(7, 7, QImage::Format_RGB32);
        bitmap.image.fill(Qt::black);
        return CreateRasterSourceFromBitmap(bitmap);
    }
    // The picture the frame's raster source holds; null for none.
    static QImage Picture(CDrawImage* frame)
    {
        auto* p = dynamic_cast<CLeadTool*>(frame->GetSource());
        return p && p->GetLoadedPicture() ? p->GetLoadedPicture()->image : QImage();
    }
    // The colour in the middle of the frame's drawing; 0 for an old drawing, -1 for none.
    static long long Middle(CDrawImage* frame)
    {
        const QImage picture = Picture(frame);
        if (picture.isNull())
            return -1;
        if (picture.size() == QSize(7, 7))
            return 0;
        EXPECT_EQ(picture.size(), QSize(300, 200)) << "one pixel per page unit";
        const QRgb rgb = picture.pixel(150, 100);
        return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
    }

    CDtpDocument doc;
    std::vector<CDrawImage*> frames;
    std::vector<CDrawImage*> loose;
    CFrameWnd* pFrame = nullptr;
    CDtpView* view = nullptr;
};

TEST_F(PageImages, AllLayoutPagesShowTheirCellPages)
{
    view->UpdatePageImages(TRUE);
    for (int f = 0; f < kFramesPerLayout; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(Middle(frames[f]), (long long)Colour(f));
    }
    EXPECT_EQ(Middle(frames[kFramesPerLayout]), (long long)Colour(4));
    for (int f = kFramesPerLayout + 1; f < 2 * kFramesPerLayout; ++f)
        EXPECT_EQ(Middle(frames[f]), -1) << "frame " << f << " has no cell page and is emptied";
    for (CDrawImage* p : loose)
        EXPECT_EQ(Middle(p), 0) << "a picture that is not a frame keeps its drawing";
    // White paper around the cell's rectangle.
    EXPECT_EQ(Picture(frames[0]).pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    Picture(frames[0]).save(velmet::test::outputDir(QStringLiteral("view-page-images")) +
                                           QStringLiteral("/cell-page-2.png"));

    // The layout page shows the drawings in its frames.
    QImage layout(827, 1169, QImage::Format_RGB32);
    ASSERT_TRUE(doc.DrawPagePicture(doc.GetPage(0), &layout));
    layout.save(velmet::test::outputDir(QStringLiteral("view-page-images")) + QStringLiteral("/layout-page-0.png"));
    for (int f = 0; f < kFramesPerLayout; ++f) {
        SCOPED_TRACE(f);
        const CPoint centre = frames[f]->m_position.CenterPoint();
        const QRgb rgb = layout.pixel(centre.x, centre.y);
        EXPECT_EQ((long long)RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)), (long long)Colour(f));
    }
}

TEST_F(PageImages, TheShownLayoutPageAlone)
{
    view->OnPageTabChanged(1); // the view's update refreshes the page shown
    for (int f = 0; f < kFramesPerLayout; ++f)
        EXPECT_EQ(Middle(frames[f]), 0) << "layout page 0 is not shown";
    EXPECT_EQ(Middle(frames[kFramesPerLayout]), (long long)Colour(4));
    EXPECT_EQ(Middle(frames[kFramesPerLayout + 1]), -1);

    // A cell page shown: no layout page, nothing changes.
    for (CDrawImage* p : frames)
        p->SetSource(OldDrawing());
    view->OnPageTabChanged(3);
    view->UpdatePageImages(FALSE);
    for (CDrawImage* p : frames)
        EXPECT_EQ(Middle(p), 0);
}

TEST_F(PageImages, MissingPictureOrPageOrSizeChangesNothing)
{
    CDtpPage* cell = doc.GetPage(2);
    view->RenderPageToImage(nullptr, cell);
    view->RenderPageToImage(frames[0], nullptr);
    EXPECT_EQ(Middle(frames[0]), 0);
    cell->m_nWidth = 0;
    view->RenderPageToImage(frames[0], cell);
    EXPECT_EQ(Middle(frames[0]), 0);
    cell->m_nWidth = CDtpDocument::kMaxPageSide + 1;
    view->RenderPageToImage(frames[0], cell);
    EXPECT_EQ(Middle(frames[0]), 0);
}

} // namespace
