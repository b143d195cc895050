// The page preview window: the grid of numbered cells laid over the page, clicks switching a
// cell on and off, and the copy of the cell states its dialog reads back.
#include "catalogue/CDtpPreview.h"
#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/wnd/CWndT.h"
#include "framework/wnd/WinMessages.h"
#include "resources/StringResources.h"

#include "support/WinTestKit.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace win = velmet::test::win;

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
    win::click(preview, QPoint(client.Width() * 3 / 4, client.Height() * 3 / 4));
    win::settle();
    EXPECT_EQ(preview->CellState(3), 1);
    EXPECT_EQ(preview->CellState(0), 0);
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
    win::click(preview, QPoint(client.Width() / 2, client.Height() * 5 / 12));
    win::settle();
    EXPECT_EQ(preview->CellState(2), 1);
    preview->GetCellStates(states); // frees the earlier copy
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states[2], 1);
    // One cell: no grid, clicks do nothing, no states.
    preview->SetCellCount(1);
    win::click(preview, QPoint(10, 10));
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
    const QImage shot(win::grabPng(preview, QStringLiteral("catalogue"), QStringLiteral("preview-four-cells")));
    ASSERT_FALSE(shot.isNull());
    // The chosen first cell is dark, the others white; a grid line runs down the middle.
    EXPECT_LT(qGray(shot.pixel(shot.width() / 8, shot.height() / 8)), 60);
    EXPECT_GT(qGray(shot.pixel(shot.width() * 7 / 8, shot.height() * 7 / 8)), 200);
    const int mid = shot.width() / 2;
    bool line = false;
    for (int x = mid - 2; x <= mid + 2; ++x)
        line = line || qGray(shot.pixel(x, shot.height() * 7 / 8)) < 60;
    EXPECT_TRUE(line);
}

} // namespace
