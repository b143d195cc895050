// The page preview window: the grid of numbered cells laid over the page, clicks switching a
// cell on and off, and the copy of the cell states its dialog reads back.
#include "settings/CurrentDocumentKind.h"
#include "settings/ProgramFolders.h"
#include "app/CSaveDlg.h"
#include "catalogue/CDtpPreview.h"
#include "document/CDrawRect.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/wnd/CWndT.h"
#include "framework/wnd/WinMessages.h"
#include "pictures/CDrawImage.h"
#include "resources/AppDialogs.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"

#include "support/WinTestKit.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace win = velmet::test::win;

// The shape of the grid follows from the cell count first and the page's longer side second. A
// square number gives as many rows as columns. Twice a square doubles the count along the longer
// side: 8 is 2 x 2 x 2, so 4 by 2 on 600x400 and 2 by 4 on 400x600. Other counts become one line
// along the longer side, as 6 does.
TEST(CDtpPreviewGrid, CellsAreSquareDoubledOrOneLine)
{
    const struct {
        int n, w, h;
        int columns, rows;
    } cases[] = {
        {4, 400, 600, 2, 2},  {8, 600, 400, 4, 2}, {8, 400, 600, 2, 4}, {6, 400, 600, 1, 6},
        {6, 600, 400, 6, 1},  {18, 600, 400, 6, 3}, {100, 400, 600, 10, 10}, {1, 400, 600, 1, 1},
    };
    for (const auto& c : cases) {
        const CDtpPreview::Grid g = CDtpPreview::CellGrid(c.n, c.w, c.h);
        EXPECT_EQ(g.nColumns, c.columns) << c.n << " " << c.w << "x" << c.h;
        EXPECT_EQ(g.nRows, c.rows) << c.n << " " << c.w << "x" << c.h;
    }
}

class CDtpPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StringResources::Install();
        // The document is a member of the fixture, not a heap object. With this flag set, the
        // framework's document model deletes a document when its last view goes, which happens
        // inside the diary test below.
        doc.m_bAutoDelete = FALSE;
        host.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, HWND(), 0);
    }
    void TearDown() override
    {
        if (host.GetSafeHwnd())
            host.DestroyWindow();
    }
    CDtpPreview* Make(int w, int h, const CRect& rect)
    {
        // The page is linked to the document by hand and put in the list before the view is added,
        // so the preview has a page to show from the moment it is attached.
        auto* page = new CDtpPage(w, h, 0, 0, FALSE);
        page->m_pDocument = &doc;
        doc.m_pages.AddTail(page);
        auto* preview = new CDtpPreview(rect, &host);
        doc.AddView(preview);
        win::settle();
        return preview;
    }
    CDtpDocument doc;
    CWndT<QWidget> host;
};

TEST_F(CDtpPreviewTest, ClicksSwitchTheCellUnderTheMouse)
{
    // A portrait page in a window of its own shape: 2 by 2 cells numbered 1 2 / 3 4.
    CDtpPreview* preview = Make(400, 600, CRect(0, 0, 200, 300));
    preview->SetCellCount(4);
    CRect client;
    preview->GetClientRect(&client);
    // Three quarters across and down is the middle of the lower right cell: column 1, row 1, so
    // index 1 * 2 + 1 = 3. Taking the point from the client area keeps this true if a border makes
    // the window smaller inside.
    win::click(preview, QPoint(client.Width() * 3 / 4, client.Height() * 3 / 4));
    win::settle();
    EXPECT_EQ(preview->CellState(3), 1);
    EXPECT_EQ(preview->CellState(0), 0);
    // Must start as null, because GetCellStates frees whatever the pointer holds before it stores
    // the new copy.
    int* states = nullptr;
    preview->GetCellStates(states);
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(std::vector<int>(states, states + 4), (std::vector<int>{0, 0, 0, 1}));
    // Again: off.
    win::click(preview, QPoint(client.Width() * 3 / 4, client.Height() * 3 / 4));
    win::settle();
    EXPECT_EQ(preview->CellState(3), 0);
    // One column of six: the third from the top.
    preview->SetCellCount(6);
    // Six is neither a square nor twice one, so the portrait page gets one column. Each cell is
    // 2/12 of the height; the third runs from 4/12 to 6/12, and 5/12 is its middle.
    win::click(preview, QPoint(client.Width() / 2, client.Height() * 5 / 12));
    win::settle();
    EXPECT_EQ(preview->CellState(2), 1);
    preview->GetCellStates(states); // frees the earlier copy
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states[2], 1);
    // One cell: no grid, clicks do nothing, no states.
    preview->SetCellCount(1);
    win::click(preview, QPoint(10, 10));
    // This call frees the six-cell copy and leaves null, so the test has no array left to release.
    preview->GetCellStates(states);
    EXPECT_EQ(states, nullptr);
    const QImage shot(win::grabPng(preview, QStringLiteral("catalogue"), QStringLiteral("preview-one-cell")));
    EXPECT_FALSE(shot.isNull());
}

TEST_F(CDtpPreviewTest, DrawsTheNumberedGridWithChosenCellsInverted)
{
    CDtpPreview* preview = Make(400, 600, CRect(0, 0, 200, 300));
    preview->SetCellCount(4);
    preview->ToggleCell(0);
    preview->Invalidate(FALSE);
    win::settle();
    // The grab must follow the settling, or it could show the window before the toggled cell was
    // repainted.
    const QImage shot(win::grabPng(preview, QStringLiteral("catalogue"), QStringLiteral("preview-four-cells")));
    ASSERT_FALSE(shot.isNull());
    // The chosen first cell is dark, the others white; a grid line runs down the middle.
    EXPECT_LT(qGray(shot.pixel(shot.width() / 8, shot.height() / 8)), 60);
    EXPECT_GT(qGray(shot.pixel(shot.width() * 7 / 8, shot.height() * 7 / 8)), 200);
    // The line may fall a pixel or two off the middle through rounding, so five columns are tried.
    // The row lies in the lower half, where the cells on both sides are white, so a dark pixel
    // there cannot come from the chosen cell.
    const int mid = shot.width() / 2;
    bool line = false;
    for (int x = mid - 2; x <= mid + 2; ++x)
        line = line || qGray(shot.pixel(x, shot.height() * 7 / 8)) < 60;
    EXPECT_TRUE(line);
}

// A page covered in red, for the masks below.
void FillRed(CDtpPage* page)
{
    auto* rect = new CDrawRect(CRect(0, 0, page->m_nWidth, page->m_nHeight));
    rect->m_fill.nKind = 0;
    // Both colours are red, so the result does not depend on which one the fill uses.
    rect->m_fill.crBack = rect->m_fill.crFore = RGB(255, 0, 0);
    page->AddObject(rect);
}

// The bounds are loose because the page is drawn reduced and its edges may blend with their
// surroundings.
bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }
bool IsWhite(QRgb c) { return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240; }

TEST_F(CDtpPreviewTest, ACdLabelShowsOnlyTheDiscWithoutItsHole)
{
    // The document type is a global that other tests read too, so its value is kept and put back
    // at the end.
    const int savedKind = g_nDocType;
    g_nDocType = 10;
    doc.m_nDocKind = CDtpDocument::kindCdLabel;
    // The circles have to exist before the preview is made. 600 is the side of the page, so the
    // disc touches the middle of each edge and leaves the four corners outside.
    doc.CreateCdLabelCircles(600, 150);
    CDtpPreview* preview = Make(600, 600, CRect(0, 0, 300, 300));
    FillRed(static_cast<CDtpPage*>(doc.m_pages.GetHead()));
    // Make has already let the window paint an empty page; without this the red rectangle added
    // since might not show.
    preview->Invalidate(FALSE);
    win::settle();
    const QImage shot(win::grabPng(preview, QStringLiteral("catalogue"), QStringLiteral("preview-cd-label")));
    ASSERT_FALSE(shot.isNull());
    const int w = shot.width(), h = shot.height();
    // Corners outside the disc and the hole white, the ring red, the rim outlined grey.
    for (const QPoint p : {QPoint(4, 4), QPoint(w - 5, 4), QPoint(4, h - 5), QPoint(w - 5, h - 5), QPoint(w / 2, h / 2)})
        EXPECT_TRUE(IsWhite(shot.pixel(p))) << p.x() << "," << p.y() << " " << std::hex << shot.pixel(p);
    // In a 300 pixel square these points lie about 113, 75 and 99 pixels from the centre, so
    // between the hole and the rim at 150.
    for (const QPoint p : {QPoint(w / 2, h / 8), QPoint(w / 4, h / 2), QPoint(w * 3 / 4, h * 3 / 4 - 10)})
        EXPECT_TRUE(IsRed(shot.pixel(p))) << p.x() << "," << p.y();
    bool grey = false;
    for (int y = 0; y < 6; ++y) {
        // Green decides here: red has almost none and white has 255, so neither passes for a grey
        // near 120.
        const QRgb c = shot.pixel(w / 2, y);
        grey = grey || (std::abs(qRed(c) - 120) < 30 && std::abs(qGreen(c) - 120) < 30);
    }
    EXPECT_TRUE(grey) << "the rim's grey outline at the top";
    doc.DeleteCdLabelCircles();
    g_nDocType = savedKind;
}

TEST_F(CDtpPreviewTest, ALockedDiaryShowsOnlyTheLockInTheSaveDialog)
{
    const CString savedProg = g_strProgDir;
    g_strProgDir = velmet::test::sourceDir() + QStringLiteral("/data/");
    RegisterAppDialogs();
    doc.m_nDocKind = CDtpDocument::kindEDiary;
    doc.m_bNoPassword = FALSE;
    auto* page = new CDtpPage(400, 600, 0, 0, FALSE);
    page->m_pDocument = &doc;
    FillRed(page);
    doc.m_pages.AddTail(page);
    CFileDialogPanel panel;
    ASSERT_TRUE(panel.Create(IDD_FILE_PREVIEW, &host));
    // One document is shown under two parents. Everything else is equal, so the difference in the
    // picture comes from the parent alone.
    struct Case {
        CWnd* parent;
        bool locked;
    };
    for (const Case& c : {Case{&panel, true}, Case{&host, false}}) {
        SCOPED_TRACE(c.locked);
        auto* preview = new CDtpPreview(CRect(0, 0, 100, 150), c.parent);
        doc.AddView(preview);
        c.parent->ShowWindow(SW_SHOW);
        preview->Invalidate(FALSE);
        win::settle();
        const QImage shot(win::grabPng(preview, QStringLiteral("catalogue"),
                                       c.locked ? QStringLiteral("preview-locked-diary") : QStringLiteral("preview-diary")));
        ASSERT_FALSE(shot.isNull());
        int red = 0;
        // Every fourth pixel is sampled, two pixels clear of the border. A 100x150 image gives 24
        // x 37 = 888 samples, so more than 100 red ones means a good part of the page is visible.
        for (int y = 2; y < shot.height() - 2; y += 4)
            for (int x = 2; x < shot.width() - 2; x += 4)
                red += IsRed(shot.pixel(x, y));
        if (c.locked)
            EXPECT_EQ(red, 0) << "nothing of the diary shows";
        else
            EXPECT_GT(red, 100);
        // The view leaves the document before its window goes, so the document never lists a
        // destroyed view when the next one is added.
        doc.RemoveView(preview);
        preview->DestroyWindow();
    }
    panel.DestroyWindow();
    g_strProgDir = savedProg;
}

TEST_F(CDtpPreviewTest, ACoverPageGetsDrawingsOfTheInnerPagesInItsFixedPictures)
{
    auto* cover = new CDtpPage(400, 600, 0, 0, FALSE);
    cover->m_pDocument = &doc;
    cover->m_nCover = 1;
    auto* fixed1 = new CDrawImage(CRect(0, 0, 100, 150), TRUE, 0);
    // The loose picture stands between two fixed ones to show that it is passed over without using
    // up an inner page.
    auto* loose = new CDrawImage(CRect(100, 0, 200, 150), FALSE, 0);
    auto* fixed2 = new CDrawImage(CRect(200, 0, 300, 150), TRUE, 0);
    auto* fixed3 = new CDrawImage(CRect(300, 0, 400, 150), TRUE, 0);
    for (CDrawImage* p : {fixed1, loose, fixed2, fixed3})
        cover->AddObject(p);
    doc.m_pages.AddTail(cover);
    for (int i = 0; i < 2; ++i) {
        auto* inner = new CDtpPage(400, 600, 0, 0, FALSE);
        inner->m_pDocument = &doc;
        FillRed(inner);
        doc.m_pages.AddTail(inner);
    }
    // Tells the document that one page at the front is cover, so the inner pages start at index 1:
    // fixed1 takes page 1 and fixed2 page 2.
    doc.m_nCoverPages = 1;
    CDtpPreview::FillCoverPictures(&doc);
    // The fixed pictures take the inner pages in turn; the third finds no page; the loose one
    // is left alone.
    EXPECT_NE(fixed1->GetSource(), nullptr);
    EXPECT_NE(fixed2->GetSource(), nullptr);
    EXPECT_EQ(fixed3->GetSource(), nullptr);
    EXPECT_EQ(loose->GetSource(), nullptr);
    // A page 0 that is no cover: nothing.
    cover->m_nCover = 0;
    // A new picture is needed because fixed1 and fixed2 already have a source and could not show
    // that nothing was done. The document still counts one cover page, so the page's own flag
    // decides.
    auto* again = new CDrawImage(CRect(0, 200, 100, 350), TRUE, 0);
    cover->AddObject(again);
    CDtpPreview::FillCoverPictures(&doc);
    EXPECT_EQ(again->GetSource(), nullptr);
    // No expectation follows; the call only has to return.
    CDtpPreview::FillCoverPictures(nullptr);
}

} // namespace
