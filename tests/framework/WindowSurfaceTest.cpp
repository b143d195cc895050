// The window surface: what OnPaint runs for (invalidated regions only, with the update region
// as the clip), drawing outside OnPaint surviving Qt's repaints, background erasing, resizing
// and scrolling, and a picture of a sample window.
#include "WndTestSupport.h"

#include "framework/dc/CBrush.h"
#include "framework/dc/CPen.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/WindowSurface.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace wndtest;
namespace win = velmet::test::win;

namespace {

// The top byte is masked off so that the result compares equal to surfacePixel, which masks it
// too.
QRgb rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF; }

class PaintWnd : public LogWnd {
public:
    int paints = 0;
    CRect lastPaintRect;
    QRegion lastRegion;
    BOOL lastErase = FALSE;
    COLORREF fill = RGB(255, 0, 0);
    bool fills = true;
    int erases = 0;
    bool skipErase = false;

    // Reads the surface's own image, whereas grabImage goes through Qt's rendering of the widget.
    COLORREF surfacePixel(int x, int y) { return GetSurfaceImage()->pixel(x, y) & 0xFFFFFF; }

protected:
    // Fills the whole client area and not just the update rectangle, so any pixel left unchanged
    // proves that the clip held it back.
    void OnPaint() override
    {
        CPaintDC dc(this);
        ++paints;
        lastPaintRect = dc.m_ps.rcPaint;
        lastRegion = dc.GetPaintRegion();
        lastErase = dc.m_ps.fErase;
        if (fills) {
            CRect rc;
            GetClientRect(&rc);
            dc.FillSolidRect(&rc, fill);
        }
    }
    // With skipErase set it answers TRUE while drawing nothing, which separates the handler's
    // answer from the actual erasing.
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        ++erases;
        return skipErase ? TRUE : CWnd::OnEraseBkgnd(pDC);
    }
};

LPCTSTR blueClass()
{
    // Static, so that the handle given to the window class stays valid after this function
    // returns.
    static CBrush blue(RGB(0, 0, 255));
    static const bool once = [] {
        WNDCLASS wc;
        wc.style = 0;
        wc.hbrBackground = static_cast<HBRUSH>(blue.GetSafeHandle());
        wc.lpszClassName = u"WndTestBlue";
        return RegisterClass(&wc) != 0;
    }();
    (void)once;
    return u"WndTestBlue";
}

LPCTSTR redrawClass()
{
    static const bool once = [] {
        WNDCLASS wc;
        // These styles ask for a full repaint when the width or height changes; WindowResize
        // compares this class with plainClass.
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpszClassName = u"WndTestRedraw";
        return RegisterClass(&wc) != 0;
    }();
    (void)once;
    return u"WndTestRedraw";
}

// Format_RGB32 reads back with an opaque alpha, so these pixels can be compared with qRgb values
// without masking.
QImage grabImage(CWnd* w) { return w->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// ---- the class on its own -------------------------------------------------------------------------

struct ResizeCase {
    const char* name;
    QSize from;
    QSize to;
    bool redrawAll;
    // The region expected both as the result of resize and as the pending update region
    // afterwards.
    QRegion exposed;
};

class SurfaceResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(SurfaceResize, KeepsWhatFitsAndExposesTheRest)
{
    const ResizeCase& c = GetParam();
    WindowSurface s;
    s.resize(c.from, true);
    // Drops the update region left by the first resize; otherwise the region checked below would
    // contain more than the second resize exposed.
    s.takeUpdate(nullptr);
    s.image().fill(qRgb(10, 20, 30));
    // From 40x30 to 50x40 the exposed part is a 10 wide strip over the full new height plus a
    // 40x10 strip under the old pixels. Shrinking exposes nothing, and neither does an unchanged
    // size, even with redrawAll set.
    EXPECT_EQ(s.resize(c.to, c.redrawAll), c.exposed);
    EXPECT_EQ(s.updateRegion(), c.exposed);
    EXPECT_EQ(s.size(), c.to);
    EXPECT_EQ(s.image().pixel(0, 0) & 0xFFFFFF, 0x0A141Eu) << "old pixels stay";
    if (!c.exposed.isEmpty()) {
        EXPECT_TRUE(s.eraseRequested());
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowSurface, SurfaceResize,
    ::testing::Values(ResizeCase{"Wider", {40, 30}, {60, 30}, false, QRegion(40, 0, 20, 30)},
                      ResizeCase{"WiderAndTaller", {40, 30}, {50, 40}, false,
                                 QRegion(40, 0, 10, 40) + QRegion(0, 30, 40, 10)},
                      ResizeCase{"Smaller", {40, 30}, {20, 10}, false, QRegion()},
                      ResizeCase{"RedrawAll", {40, 30}, {41, 30}, true, QRegion(0, 0, 41, 30)},
                      ResizeCase{"Same", {40, 30}, {40, 30}, true, QRegion()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowSurface, ScrollMovesPixelsAndTheUpdateRegion)
{
    WindowSurface s;
    s.resize(QSize(50, 40), true);
    s.takeUpdate(nullptr);
    s.image().fill(Qt::white);
    s.image().setPixel(10, 10, qRgb(255, 0, 0));
    s.invalidate(QRegion(0, 0, 5, 5), false);
    // Moving down by 7 uncovers the top 7 rows, carries the red pixel from y 10 to y 17 and shifts
    // the pending 5x5 region by the same amount. The uncovered rows are only returned, not added
    // to the update region, so the caller has to invalidate them.
    const QRegion exposed = s.scroll(0, 7, s.rect(), QRect());
    EXPECT_EQ(exposed, QRegion(0, 0, 50, 7));
    EXPECT_EQ(s.image().pixel(10, 17) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(s.updateRegion(), QRegion(0, 7, 5, 5));
    // Starts as true so that the check below proves takeUpdate wrote the flag; the region was
    // invalidated without erasing.
    bool erase = true;
    EXPECT_EQ(s.takeUpdate(&erase), QRegion(0, 7, 5, 5));
    EXPECT_FALSE(erase);
    EXPECT_FALSE(s.hasUpdate());
}

// ---- painting through windows ------------------------------------------------------------------------

TEST(WindowSurface, XorDrawnOutsideOnPaintSurvivesQtRepaints)
{
    PaintWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 100, 80)));
    w.UpdateWindow();
    ASSERT_EQ(w.paints, 1);
    {
        CClientDC dc(&w);
        // DSTINVERT flips the colour bits already there: red (255,0,0) becomes (0,255,255), and a
        // second identical call restores red. This works only if the surface still holds the first
        // result in between.
        dc.PatBlt(10, 10, 30, 20, DSTINVERT);
    }
    const QImage first = grabImage(&w);
    EXPECT_EQ(first.pixel(20, 20), qRgb(0, 255, 255)) << "red inverted";
    EXPECT_EQ(first.pixel(60, 60), qRgb(255, 0, 0));

    // Asks Qt for a repaint without touching the window's own update region, so OnPaint has no
    // reason to run.
    w.GetWidget()->update();
    win::settle();
    const QImage second = grabImage(&w);
    EXPECT_EQ(second.pixel(20, 20), qRgb(0, 255, 255)) << "a Qt repaint only shows the surface";
    EXPECT_EQ(w.paints, 1) << "no OnPaint without an invalidation";

    {
        CClientDC dc(&w);
        dc.PatBlt(10, 10, 30, 20, DSTINVERT); // drawn again: gone
    }
    EXPECT_EQ(grabImage(&w).pixel(20, 20), qRgb(255, 0, 0));
}

TEST(WindowSurface, InvalidateRectAndUpdateWindowPaintOnceWithTheClip)
{
    PaintWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 100, 80)));
    w.UpdateWindow();
    // A second colour tells the pixels of this paint from the red ones of the first.
    w.fill = RGB(0, 200, 0);
    const CRect rc(5, 6, 25, 16);
    w.InvalidateRect(&rc, FALSE);
    CRect update;
    EXPECT_TRUE(w.GetUpdateRect(&update));
    EXPECT_EQ(update, rc);
    w.UpdateWindow();
    EXPECT_EQ(w.paints, 2);
    EXPECT_EQ(w.lastPaintRect, rc);
    // The corners (5,6) and (25,16) make a region 20 wide and 10 high, because the right and
    // bottom edges are exclusive. Column 24 is thus the last one painted and column 25 stays red.
    EXPECT_EQ(w.lastRegion, QRegion(5, 6, 20, 10));
    EXPECT_EQ(w.surfacePixel(10, 10), rgb(RGB(0, 200, 0)));
    EXPECT_EQ(w.surfacePixel(30, 30), rgb(RGB(255, 0, 0))) << "outside the clip";
    EXPECT_EQ(w.surfacePixel(25, 10), rgb(RGB(255, 0, 0))) << "right edge excluded";
    // Painting has used up the update region, so there is no rectangle left to report.
    EXPECT_FALSE(w.GetUpdateRect(&update));

    w.UpdateWindow();
    EXPECT_EQ(w.paints, 2) << "nothing pending";
    w.InvalidateRect(&rc);
    w.ValidateRect(nullptr);
    w.UpdateWindow();
    EXPECT_EQ(w.paints, 2) << "validated before it painted";

    // The Qt paint event runs a pending OnPaint too.
    w.InvalidateRect(&rc);
    win::settle();
    EXPECT_EQ(w.paints, 3);
}

TEST(WindowSurface, EraseUsesTheClassBrushWhenAsked)
{
    PaintWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 60, 40), blueClass()));
    // OnPaint must not fill here, or its red would cover the blue background being tested.
    w.fills = false;
    w.UpdateWindow();
    EXPECT_EQ(w.erases, 1) << "the first show erases";
    EXPECT_EQ(w.surfacePixel(30, 20), rgb(RGB(0, 0, 255)));
    EXPECT_FALSE(w.lastErase) << "erased already";

    { // paint something, then invalidate without erasing: it stays
        CClientDC dc(&w);
        dc.FillSolidRect(0, 0, 60, 40, RGB(9, 9, 9));
    }
    // FALSE leaves the background alone: OnPaint still runs, but the grey drawn just before
    // survives because neither the erase handler nor OnPaint draws.
    w.Invalidate(FALSE);
    w.UpdateWindow();
    EXPECT_EQ(w.erases, 1);
    EXPECT_EQ(w.surfacePixel(30, 20), rgb(RGB(9, 9, 9)));

    w.skipErase = true; // a handler that answers TRUE without erasing
    w.Invalidate(TRUE);
    w.UpdateWindow();
    EXPECT_EQ(w.erases, 2);
    EXPECT_EQ(w.surfacePixel(30, 20), rgb(RGB(9, 9, 9)));
    // The TRUE answer alone settles the erase request. OnPaint sees fErase as FALSE although the
    // pixels were not touched.
    EXPECT_FALSE(w.lastErase);
}

struct ResizeWndCase {
    const char* name;
    bool redrawClass;
    // The region the second OnPaint is expected to get, after the window grew from 50 to 70 pixels
    // wide.
    QRegion painted;
};

class WindowResize : public ::testing::TestWithParam<ResizeWndCase> {};

TEST_P(WindowResize, PaintsTheNewPartOrAllOfItByClassStyle)
{
    const ResizeWndCase& c = GetParam();
    PaintWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 50, 40), c.redrawClass ? redrawClass() : plainClass()));
    // Uses up the region of the first show, so that the next paint reports only what the resize
    // invalidated.
    w.UpdateWindow();
    w.fill = RGB(1, 2, 3);
    // Only the width changes. Without the redraw styles the new strip from x 50 to 70 is painted;
    // with them all 70x40 pixels are.
    w.MoveWindow(0, 0, 70, 40);
    w.UpdateWindow();
    EXPECT_EQ(w.paints, 2);
    EXPECT_EQ(w.lastRegion, c.painted);
}

INSTANTIATE_TEST_SUITE_P(WindowSurface, WindowResize,
                         ::testing::Values(ResizeWndCase{"Plain", false, QRegion(50, 0, 20, 40)},
                                           ResizeWndCase{"HRedraw", true, QRegion(0, 0, 70, 40)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowSurface, ScrollWindowMovesPixelsAndChildren)
{
    PaintWnd w;
    ASSERT_TRUE(w.CreateTop(CRect(0, 0, 80, 60)));
    LogWnd child;
    ASSERT_TRUE(child.CreateChild(&w, 1, CRect(10, 10, 20, 20)));
    // The initial update region must be gone before scrolling, or the rectangle checked below
    // would be full for that reason alone.
    w.UpdateWindow();
    {
        CClientDC dc(&w);
        dc.SetPixel(5, 5, RGB(0, 0, 0));
    }
    w.ScrollWindow(3, 4);
    // The black pixel set at (5,5) has moved by (3,4) to (8,9).
    EXPECT_EQ(w.surfacePixel(8, 9), 0u);
    CRect update;
    ASSERT_TRUE(w.GetUpdateRect(&update));
    // The left 3 columns and the top 4 rows are uncovered. GetUpdateRect gives their bounding box,
    // which is the whole client area although most of it needs no paint.
    EXPECT_EQ(update, CRect(0, 0, 80, 60)) << "the uncovered L-shaped strip";
    CRect rc;
    child.GetWindowRect(&rc);
    // GetWindowRect answers in screen coordinates, so they are converted before comparing with the
    // child's old place: (10,10) plus (3,4) is (13,14).
    w.ScreenToClient(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(13, 14));
}

// ---- a sample window, as a person would see it ----------------------------------------------------------

class SampleWnd : public CWnd {
protected:
    // Later shapes cover earlier ones, so the sun and the hill must be drawn after the sky
    // rectangle.
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(236, 233, 216));
        CBrush sky(RGB(120, 170, 230));
        CPen frame(PS_SOLID, 2, RGB(40, 40, 120));
        CPen* oldPen = dc.SelectObject(&frame);
        CBrush* oldBrush = dc.SelectObject(&sky);
        dc.Rectangle(20, 20, 180, 120);
        CBrush sun(RGB(250, 200, 40));
        dc.SelectObject(&sun);
        dc.Ellipse(130, 30, 170, 70);
        CBrush grass(RGB(70, 160, 70));
        dc.SelectObject(&grass);
        const POINT hill[] = {{21, 119}, {70, 80}, {120, 119}};
        dc.Polygon(hill, 3);
        // The brushes and the pen are declared after dc and so are destroyed before it. Selecting
        // the old objects back first keeps dc from holding a destroyed one.
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }
};

TEST(WindowSurface, SampleWindowPicture)
{
    SampleWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"Sample", WS_POPUP | WS_VISIBLE, 0, 0, 240, 160, HWND(), 0));
    PaintWnd child;
    child.fill = RGB(255, 255, 255);
    ASSERT_TRUE(child.CreateChild(&w, 1, CRect(190, 20, 230, 140)));
    // Both windows paint before the band is drawn, since an OnPaint running later would fill over
    // the inverted pixels.
    w.UpdateWindow();
    child.UpdateWindow();
    {
        // A rubber band drawn outside OnPaint, as the selection tool draws it.
        CClientDC dc(&w);
        const CRect band(60, 50, 160, 140);
        dc.DrawFocusRect(&band);
    }
    const QString path = win::grabPng(&w, QStringLiteral("wnd"), QStringLiteral("sample"));
    const QImage img(path);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(240, 160));
    EXPECT_EQ(img.pixel(100, 40) & 0xFFFFFF, 0x78AAE6u) << "sky";
    EXPECT_EQ(img.pixel(150, 45) & 0xFFFFFF, 0xFAC828u) << "sun";
    // Point (150,50) is the centre of the sun and lies on the band's top edge. Inverting FAC828
    // byte by byte gives 0537D7. The sun check above uses y 45, just outside the band.
    EXPECT_EQ(img.pixel(150, 50) & 0xFFFFFF, 0x0537D7u) << "the sun inverted under the rubber band";
    EXPECT_EQ(img.pixel(210, 80) & 0xFFFFFF, 0xFFFFFFu) << "the child window";
    EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0xECE9D8u) << "background";
}

} // namespace
