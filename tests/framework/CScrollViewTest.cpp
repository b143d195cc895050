// The scrolling view: scroll bar ranges from the sizes and the client area, the DC origin
// that follows the scroll position, bar actions, the wheel, outside bars, mapping modes.
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/docview/CCreateContext.h"
#include "framework/docview/CFrameWnd.h"
#include "framework/docview/CScrollView.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/printloop/CPrintInfo.h"
#include "framework/wnd/CClientDC.h"
#include "support/WinTestKit.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QImage>
#include <QScrollBar>

namespace win = velmet::test::win;

namespace {

// For the grid's 10 columns and 8 rows the wrapped products are all different, so one sampled
// pixel tells which cell was drawn. Column 7, for example, gives red 280 % 256 = 24.
COLORREF cellColor(int x, int y) { return RGB((x * 40) % 256, (y * 60) % 256, 160); }

// A 1000 x 800 document of 100-pixel cells, each with its own colour and label.
class GridView : public CScrollView {
    DECLARE_DYNCREATE(GridView)
public:
    // Draws in document coordinates throughout; the scroll offset has to come from the DC that the
    // view prepared beforehand.
    void OnDraw(CDC* pDC) override
    {
        pDC->SetBkMode(TRANSPARENT);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x) {
                CBrush brush(cellColor(x, y));
                CRect r(x * 100, y * 100, x * 100 + 100, y * 100 + 100);
                pDC->FillRect(&r, &brush);
                pDC->TextOut(x * 100 + 30, y * 100 + 40, CString(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }
};
IMPLEMENT_DYNCREATE(GridView, CScrollView)

class CScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pFrame = new CFrameWnd;
        CCreateContext context;
        // The frame creates the view itself from this runtime class, which is why GridView carries
        // the DYNCREATE macros.
        context.m_pNewViewClass = RUNTIME_CLASS(GridView);
        ASSERT_TRUE(pFrame->LoadFrame(0, WS_OVERLAPPEDWINDOW, nullptr, &context));
        pFrame->MoveWindow(0, 0, 320, 240);
        // The view is reached through the frame's central widget. A failed lookup stays null
        // through the cast and is caught by the assertion below.
        pView = static_cast<GridView*>(CWnd::FromWidget(pFrame->GetQtWidget()->centralWidget()));
        ASSERT_NE(pView, nullptr);
        // Total, page and line sizes. The page of 150 and line of 15 vertically are the steps that
        // the bar and wheel tests count with.
        pView->SetScrollSizes(MM_TEXT, CSize(1000, 800), CSize(200, 150), CSize(20, 15));
        pFrame->ShowWindow(SW_SHOW);
        win::settle();
    }
    void TearDown() override
    {
        if (pFrame)
            pFrame->DestroyWindow();
        win::settle();
    }
    // Measured again on each call, because the client area changes when scroll bars appear or go
    // away.
    CRect Client() const
    {
        CRect r;
        pView->GetClientRect(&r);
        return r;
    }

    CFrameWnd* pFrame = nullptr;
    GridView* pView = nullptr;
};

} // namespace

TEST_F(CScrollViewTest, RangesFollowTheSizesAndTheClientArea)
{
    const CRect client = Client();
    ASSERT_GT(client.Width(), 100);
    ASSERT_GT(client.Height(), 100);
    // The limit is the furthest scroll position, the document size less what is visible. With a
    // client width of 300 it would be 700.
    EXPECT_EQ(pView->GetScrollLimit(SB_HORZ), 1000 - client.Width());
    EXPECT_EQ(pView->GetScrollLimit(SB_VERT), 800 - client.Height());
    int nMin = -1;
    int nMax = -1;
    pView->GetScrollRange(SB_VERT, &nMin, &nMax);
    EXPECT_EQ(nMin, 0);
    // The range runs to the last document pixel, 800 - 1, and unlike the limit does not take off
    // the visible part.
    EXPECT_EQ(nMax, 799);
    // The view's own bars show, and the client area is what they leave.
    auto* area = qobject_cast<QAbstractScrollArea*>(pView->GetWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_EQ(client.Width(), area->viewport()->width());

    // A document smaller than the window needs no scrolling.
    pView->SetScrollSizes(MM_TEXT, CSize(100, 50));
    win::settle();
    EXPECT_EQ(pView->GetScrollLimit(SB_HORZ), 0);
    EXPECT_EQ(pView->GetScrollLimit(SB_VERT), 0);
    pView->GetScrollRange(SB_VERT, &nMin, &nMax);
    EXPECT_EQ(nMax, 0);
}

TEST_F(CScrollViewTest, ScrollPositionMovesTheOriginAndTheDrawing)
{
    pView->ScrollToPosition(CPoint(250, 150));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(250, 150));
    EXPECT_EQ(pView->GetScrollBar(SB_HORZ)->value(), 250);
    {
        CClientDC dc(pView);
        pView->OnPrepareDC(&dc);
        // The origin is the negated scroll position, so document point (250, 150) lands on client
        // point (0, 0).
        EXPECT_EQ(dc.GetViewportOrg(), CPoint(-250, -150));
        // Printing draws the document from its corner.
        CPrintInfo info;
        // The same DC is used again, so the call for printing has to reset the origin left by the
        // call above, not merely leave it alone.
        pView->OnPrepareDC(&dc, &info);
        EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    }
    pView->Invalidate();
    pView->UpdateWindow();
    // This pointer is read again after the next scroll, so the test relies on the view drawing
    // into the same image object.
    QImage* surface = pView->GetSurfaceImage();
    ASSERT_NE(surface, nullptr);
    // Client (10, 10) is document (260, 160): cell 2,1; client (60, 60) is (310, 210): cell 3,2.
    auto pixel = [&](int x, int y) {
        const QRgb c = surface->pixel(x, y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    };
    EXPECT_EQ(pixel(10, 10), cellColor(2, 1));
    EXPECT_EQ(pixel(60, 60), cellColor(3, 2));

    // Scrolling on moves what was drawn and paints what comes in.
    pView->ScrollToPosition(CPoint(250, 230));
    pView->UpdateWindow();
    // With y at 230, client (10, 10) is document (260, 240), in cell 2,2, and client (60, 60) is
    // (310, 290), still in cell 3,2.
    EXPECT_EQ(pixel(10, 10), cellColor(2, 2));
    EXPECT_EQ(pixel(60, 60), cellColor(3, 2));
    win::grabPng(pFrame, QStringLiteral("docview"), QStringLiteral("scrolled-grid"));

    // Positions past the ends stop at them.
    pView->ScrollToPosition(CPoint(5000, -20));
    // The axes are limited separately: 5000 stops at the horizontal limit and -20 at 0.
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(pView->GetScrollLimit(SB_HORZ), 0));
}

TEST_F(CScrollViewTest, BarActionsAndTheWheelScrollByLinesAndPages)
{
    QScrollBar* pBar = pView->GetScrollBar(SB_VERT);
    const int limit = pView->GetScrollLimit(SB_VERT);
    struct Case {
        const char* name;
        std::function<void()> act;
        int expected;
    };
    // The rows build on each other, so their order matters: 0 + 15 = 15, + 150 = 165, - 15 = 150,
    // then the thumb to 123, and a wheel notch of three lines gives 123 + 45 = 168.
    const Case cases[] = {
        {"line down", [&] { pBar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, 15},
        {"page down", [&] { pBar->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 165},
        {"line up", [&] { pBar->triggerAction(QAbstractSlider::SliderSingleStepSub); }, 150},
        {"thumb", [&] { pBar->setSliderPosition(123); }, 123},
        {"wheel down three lines", [&] { win::wheel(pView, QPoint(50, 50), -1); }, 168},
        {"wheel up", [&] { win::wheel(pView, QPoint(50, 50), 1); }, 123},
        {"to the end", [&] { pBar->triggerAction(QAbstractSlider::SliderToMaximum); }, limit},
        {"past the end", [&] { pBar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, limit},
        {"to the top", [&] { pBar->triggerAction(QAbstractSlider::SliderToMinimum); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        // The view and its bar each hold a position; both are checked after every action so that
        // they cannot drift apart.
        EXPECT_EQ(pView->GetDeviceScrollPosition().y, c.expected);
        EXPECT_EQ(pBar->value(), c.expected);
    }
    EXPECT_EQ(pView->GetDeviceScrollPosition().x, 0);
}

TEST_F(CScrollViewTest, OutsideBarsTakeOverFromTheViewsOwn)
{
    // These bars are locals and die before TearDown destroys the view, so the test hands them back
    // with SetScrollBars(nullptr, nullptr) at its end.
    QScrollBar horz(Qt::Horizontal);
    QScrollBar vert(Qt::Vertical);
    pView->SetScrollBars(&horz, &vert);
    win::settle();
    auto* area = qobject_cast<QAbstractScrollArea*>(pView->GetWidget());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    const CRect client = Client();
    EXPECT_EQ(client.Width(), area->width()); // the own bars no longer take room
    EXPECT_EQ(horz.maximum(), 1000 - client.Width());
    EXPECT_EQ(vert.maximum(), 800 - client.Height());

    // Control runs both ways: a page step on the outside bar moves the view by 150, and scrolling
    // the view then moves the outside bar.
    vert.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(pView->GetDeviceScrollPosition(), CPoint(0, 150));
    pView->ScrollToPosition(CPoint(40, 0));
    EXPECT_EQ(horz.value(), 40);
    pView->SetScrollBars(nullptr, nullptr);
}

TEST_F(CScrollViewTest, MappingModesScrollInDevicePixels)
{
    pView->SetScrollSizes(MM_LOENGLISH, CSize(1000, 1000));
    int nMapMode = 0;
    SIZE total{};
    SIZE page{};
    SIZE line{};
    pView->GetDeviceScrollSizes(nMapMode, total, page, line);
    EXPECT_EQ(nMapMode, MM_LOENGLISH);
    // A unit is 0.01 inch, so at 96 pixels per inch 1000 units become 960 pixels. With no page or
    // line given, the page is a tenth of the total, 96, and the line a tenth of that, 9.6 cut to
    // 9.
    EXPECT_EQ(CSize(total), CSize(960, 960));
    EXPECT_EQ(CSize(page), CSize(96, 96));
    EXPECT_EQ(CSize(line), CSize(9, 9));

    // The y axis points up: a point below the top has a negative y.
    pView->ScrollToPosition(CPoint(100, -200));
    // 100 units become 96 pixels and 200 become 192. The device position counts downwards, so the
    // negative logical y turns positive, and converting back gives the exact starting point.
    EXPECT_EQ(pView->GetDeviceScrollPosition(), CPoint(96, 192));
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(100, -200));
    CClientDC dc(pView);
    pView->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetMapMode(), MM_LOENGLISH);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-96, -192));

    pView->SetScaleToFitSize(CSize(2000, 1000));
    win::settle();
    EXPECT_EQ(pView->GetScrollLimit(SB_HORZ), 0);
    EXPECT_EQ(pView->GetScrollLimit(SB_VERT), 0);
    CClientDC fit(pView);
    pView->OnPrepareDC(&fit);
    // The document's far corner must fall on the client's far corner. Both axes are stretched on
    // their own, so the proportions are not kept.
    CPoint corner(2000, 1000);
    fit.LPtoDP(&corner);
    const CRect client = Client();
    EXPECT_EQ(corner, CPoint(client.Width(), client.Height()));
}

TEST_F(CScrollViewTest, SmallDocumentsFillOutsideAndFitTheFrame)
{
    pView->SetScrollSizes(MM_TEXT, CSize(200, 100));
    win::settle();
    {
        CClientDC dc(pView);
        CBrush red(RGB(255, 0, 0));
        pView->FillOutsideRect(&dc, &red);
        // Right of the 200 x 100 document, then below it, then inside it: the fill may reach the
        // first two points but not the third.
        EXPECT_EQ(dc.GetPixel(250, 50), RGB(255, 0, 0));
        EXPECT_EQ(dc.GetPixel(50, 150), RGB(255, 0, 0));
        EXPECT_NE(dc.GetPixel(50, 50), RGB(255, 0, 0));
    }
    // FALSE lets the frame grow as well as shrink, as in MFC. The client area then equals the
    // document, which leaves no room taken by scroll bars.
    pView->ResizeParentToFit(FALSE);
    win::settle();
    EXPECT_EQ(Client().Size(), CSize(200, 100));
}
