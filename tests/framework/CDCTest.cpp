// CDC state: mapping modes and conversions, the state stack, clipping queries, device caps.
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"

#include "framework/DcTestSupport.h"

#include <QTransform>

#include <gtest/gtest.h>

namespace {

// Test rows fill this by position, so the order matters: mode, both origins, then both extents,
// window before viewport each time.
struct Mapping {
    int mode;
    CPoint winOrg, vpOrg;
    CSize winExt, vpExt;
};

void apply(CDC& dc, const Mapping& m)
{
    // The mode comes first because extents set in a fixed mode are ignored. That also lets rows
    // for fixed modes carry zero or arbitrary extents. The window extent precedes the viewport
    // extent, as isotropic mode would need.
    dc.SetMapMode(m.mode);
    dc.SetWindowExt(m.winExt);
    dc.SetViewportExt(m.vpExt);
    dc.SetWindowOrg(m.winOrg);
    dc.SetViewportOrg(m.vpOrg);
}

} // namespace

TEST(CDC, LogicalToDeviceRoundsToNearest)
{
    struct Case {
        Mapping map;
        CPoint in, want;
    };
    // First row: 827 * 72 / 100 = 595.44 gives 595, and 1169 * 72 / 100 = 841.68 gives 842. The
    // fourth: (11 - 10) * 4 / 2 + 5 = 7 and (21 - 20) * 9 / 3 + 7 = 10. In MM_LOMETRIC a unit is
    // 0.1 mm, so 254 units make one inch, or 96 pixels.
    const Case cases[] = {
        // Page units of 1/100 inch at 72 pixels an inch.
        {{MM_ANISOTROPIC, {0, 0}, {0, 0}, {100, 100}, {72, 72}}, {827, 1169}, {595, 842}},
        {{MM_ANISOTROPIC, {0, 0}, {0, 0}, {100, 100}, {72, 72}}, {0, 0}, {0, 0}},
        {{MM_ANISOTROPIC, {0, 0}, {0, 0}, {100, 100}, {72, 72}}, {-827, -1169}, {-595, -842}},
        // Origins: x' = (x - wox) * vex / wex + vox.
        {{MM_ANISOTROPIC, {10, 20}, {5, 7}, {2, 3}, {4, 9}}, {11, 21}, {7, 10}},
        {{MM_ANISOTROPIC, {10, 20}, {5, 7}, {2, 3}, {4, 9}}, {10, 20}, {5, 7}},
        // Halves round up.
        {{MM_ANISOTROPIC, {0, 0}, {0, 0}, {2, 2}, {1, 1}}, {1, 3}, {1, 2}},
        // Mirrored axes.
        {{MM_ANISOTROPIC, {0, 0}, {100, 0}, {1, 1}, {-1, 1}}, {10, 5}, {90, 5}},
        {{MM_ANISOTROPIC, {0, 0}, {0, 50}, {1, 1}, {1, -1}}, {10, 5}, {10, 45}},
        // Fixed modes: 96 pixels an inch, y upward.
        {{MM_LOENGLISH, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, {100, 100}, {96, -96}},
        {{MM_LOMETRIC, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, {254, 254}, {96, -96}},
        {{MM_TEXT, {3, 4}, {10, 10}, {5, 5}, {7, 7}}, {3, 4}, {10, 10}},
    };
    for (const Case& c : cases) {
        // A new DC for each row keeps one mapping from leaking into the next. Conversions work
        // without a target image.
        CDC dc;
        apply(dc, c.map);
        CPoint p = c.in;
        dc.LPtoDP(&p);
        EXPECT_EQ(p, c.want) << "mode " << c.map.mode << " point " << c.in.x << "," << c.in.y;
    }
}

TEST(CDC, DeviceToLogicalAndSizes)
{
    CDC dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(72, -72);
    dc.SetViewportOrg(10, 500);
    // Undoing the mapping gives 595 * 100 / 72 = 826.4 and -842 * 100 / -72 = 1169.4. The x value
    // 827 also maps to 595, so going to device units and back can lose a unit.
    CPoint p(595 + 10, 500 - 842);
    dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(826, 1169));

    CSize s(100, 50);
    dc.LPtoDP(&s);
    EXPECT_EQ(s, CSize(72, 36)); // sizes scale by the absolute extents
    dc.DPtoLP(&s);
    EXPECT_EQ(s, CSize(100, 50));

    // With y flipped, the top goes to 500 and the bottom to 500 - 72 = 428, which leaves top
    // greater than bottom.
    CRect r(0, 0, 100, 100);
    dc.LPtoDP(&r);
    EXPECT_EQ(r, CRect(10, 500, 82, 428)); // corners mapped, not reordered
}

TEST(CDC, ExtentsOnlyChangeInScalableModes)
{
    CDC dc;
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    // MM_TEXT has fixed extents, so these two calls change nothing.
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(50, 50);
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
    EXPECT_EQ(dc.GetViewportExt(), CSize(1, 1));

    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    // The setters return the previous value, here the 1 x 1 left over from MM_TEXT.
    EXPECT_EQ(dc.SetWindowExt(100, 100), CSize(1, 1));
    EXPECT_EQ(dc.SetViewportExt(72, 72), CSize(1, 1));
    // One zero is enough to refuse the whole call: the 5 is not stored either, and the return
    // value is the extent still in force.
    EXPECT_EQ(dc.SetWindowExt(0, 5), CSize(100, 100)); // zero extents are refused
    EXPECT_EQ(dc.GetWindowExt(), CSize(100, 100));
    // Arguments are multiplier and divisor for x, then for y: 72 * 2 / 1 = 144 and 72 * 1 / 2 =
    // 36.
    EXPECT_EQ(dc.ScaleViewportExt(2, 1, 1, 2), CSize(72, 72));
    EXPECT_EQ(dc.GetViewportExt(), CSize(144, 36));
    EXPECT_EQ(dc.OffsetViewportOrg(3, 4), CPoint(0, 0));
    // Offsets add up, and the return value is the origin before the move.
    EXPECT_EQ(dc.OffsetViewportOrg(3, 4), CPoint(3, 4));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(6, 8));
    // An unknown mode returns 0 and leaves the old one active, as the next call's return value
    // shows.
    EXPECT_EQ(dc.SetMapMode(99), 0);
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_ANISOTROPIC);
    // Going back to MM_TEXT resets the extents as well.
    EXPECT_EQ(dc.GetViewportExt(), CSize(1, 1));
}

TEST(CDC, IsotropicModeKeepsUnitsSquare)
{
    struct Case {
        CSize win, vp, want;
    };
    // The axis with the larger scale is cut down to the smaller one, and signs are kept. For a 100
    // x 50 window in 200 x 200 the scales are 2 and 4, so 2 wins and the viewport becomes 200 x
    // 100. In the last row the height would round to 0 and is held at 1.
    const Case cases[] = {
        {{100, 100}, {200, 100}, {100, 100}},
        {{100, 100}, {100, 300}, {100, 100}},
        {{100, 100}, {200, -100}, {100, -100}},
        {{100, 50}, {200, 200}, {200, 100}},
        {{1000, 1}, {1, 1000}, {1, 1}}, // never shrinks to zero
    };
    for (const Case& c : cases) {
        CDC dc;
        dc.SetMapMode(MM_ISOTROPIC);
        // The viewport is fitted against the window extent, so that has to be in place first.
        dc.SetWindowExt(c.win);
        dc.SetViewportExt(c.vp);
        EXPECT_EQ(dc.GetViewportExt(), c.want) << c.win.cx << "x" << c.win.cy << " " << c.vp.cx << "x" << c.vp.cy;
    }
}

TEST(CDC, DeviceTransformMatchesTheMapping)
{
    CDC dc;
    apply(dc, {MM_ANISOTROPIC, {10, 20}, {5, 7}, {100, 100}, {72, -36}});
    const QTransform t = dc.GetDeviceTransform();
    for (CPoint p : {CPoint(10, 20), CPoint(110, 120), CPoint(-90, 50)}) {
        CPoint d = p;
        dc.LPtoDP(&d);
        const QPointF m = t.map(QPointF(p.x, p.y));
        // The transform keeps fractions while LPtoDP rounds, so they may differ by up to half a
        // pixel. The point (-90, 50) gives y = 30 * -0.36 + 7 = -3.8 against a rounded -4.
        EXPECT_NEAR(m.x(), d.x, 0.5);
        EXPECT_NEAR(m.y(), d.y, 0.5);
    }
}

TEST(CDC, DeviceCapsComeFromTheTarget)
{
    QImage img = dctest::filledImage(320, 200);
    CDC dc(&img);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 320);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 200);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 85); // 320 px at 96 dpi = 84.7 mm

    CDC mem;
    // With no DC to be compatible with, the memory DC still has to report usable caps.
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    EXPECT_EQ(mem.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(mem.GetDeviceCaps(BITSPIXEL), 1); // the initial 1 x 1 monochrome bitmap
    EXPECT_TRUE(mem.IsMemoryDC());
    EXPECT_FALSE(mem.IsPrinting());
}

TEST(CDC, SaveAndRestoreBringBackEveryPartOfTheState)
{
    QImage img = dctest::filledImage(50, 50);
    CDC dc(&img);
    CPen pen(PS_DOT, 0, RGB(1, 2, 3));
    CBrush brush(HS_CROSS, RGB(4, 5, 6));
    CFont font;
    LOGFONTW lf{};
    lf.lfHeight = -20;
    CFont::SetFaceName(lf, QStringLiteral("Arial"));
    ASSERT_TRUE(font.CreateFontIndirect(&lf));

    // Moves the state away from its defaults, so that a value lost in saving or restoring shows up
    // in the comparison.
    auto setA = [&] {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(100, 100);
        dc.SetViewportExt(72, 72);
        dc.SetWindowOrg(1, 2);
        dc.SetViewportOrg(3, 4);
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        dc.SelectObject(&font);
        dc.SetTextColor(RGB(10, 20, 30));
        dc.SetBkColor(RGB(40, 50, 60));
        dc.SetBkMode(TRANSPARENT);
        dc.SetROP2(R2_XORPEN);
        dc.SetPolyFillMode(WINDING);
        dc.SetStretchBltMode(HALFTONE);
        dc.SetArcDirection(AD_CLOCKWISE);
        dc.SetBrushOrg(3, 5);
        dc.SetTextAlign(TA_BASELINE | TA_CENTER);
        dc.MoveTo(7, 8);
        dc.IntersectClipRect(0, 0, 20, 20);
    };
    struct Snapshot {
        int mode;
        CSize we, ve;
        CPoint wo, vo;
        // Handles are compared, not the wrapper objects, because the question is which GDI object
        // is selected.
        HGDIOBJ pen, brush, font;
        COLORREF text, bk;
        int bkMode, rop2, fill, stretch, arc;
        CPoint brushOrg, cur;
        UINT align;
        CRect clip;
        // The defaulted comparison covers each member, so one added later is compared too,
        // provided snap fills it.
        bool operator==(const Snapshot&) const = default;
    };
    auto snap = [&] {
        // The values are matched to the members by position and must follow their order.
        Snapshot s{dc.GetMapMode(), dc.GetWindowExt(), dc.GetViewportExt(), dc.GetWindowOrg(), dc.GetViewportOrg(),
                   dc.GetCurrentPen()->m_hObject, dc.GetCurrentBrush()->m_hObject, dc.GetCurrentFont()->m_hObject,
                   dc.GetTextColor(), dc.GetBkColor(), dc.GetBkMode(), dc.GetROP2(), dc.GetPolyFillMode(),
                   dc.GetStretchBltMode(), dc.GetArcDirection(), dc.GetBrushOrg(), dc.GetCurrentPosition(),
                   dc.GetTextAlign(), CRect()};
        // The box comes back in logical units, so it depends on the mapping as well as on the clip
        // region.
        dc.GetClipBox(&s.clip);
        return s;
    };
    const Snapshot initial = snap();
    const int first = dc.SaveDC();
    EXPECT_EQ(first, 1);
    setA();
    const Snapshot a = snap();
    // Guards the test itself: if setA had changed nothing, the later comparisons would prove
    // nothing.
    EXPECT_FALSE(a == initial);
    EXPECT_EQ(dc.GetCurrentLogFont().lfHeight, -20);
    const int second = dc.SaveDC();
    EXPECT_EQ(second, 2);
    dc.SetMapMode(MM_TEXT);
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetROP2(R2_NOT);
    dc.SetBkColor(0);
    dc.SelectClipRgn(nullptr);
    dc.MoveTo(0, 0);
    // A negative number counts back from the newest saved state; a positive one, as with first
    // below, names a level as returned by SaveDC.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_TRUE(snap() == a);
    EXPECT_EQ(dc.GetCurrentLogFont().lfHeight, -20);
    EXPECT_TRUE(dc.RestoreDC(first));
    EXPECT_TRUE(snap() == initial);
    EXPECT_FALSE(dc.RestoreDC(-1)); // the stack is empty now
    EXPECT_FALSE(dc.RestoreDC(0));

    // Restoring an older level drops the newer ones.
    dc.SaveDC();
    dc.SetROP2(R2_NOT);
    dc.SaveDC();
    dc.SaveDC();
    // Three levels are stored here. Restoring level 1 removes it and the two above, so level 2 no
    // longer exists afterwards.
    EXPECT_TRUE(dc.RestoreDC(1));
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_FALSE(dc.RestoreDC(2));
    EXPECT_FALSE(dc.RestoreDC(5));
}

TEST(CDC, ClipBoxVisibilityAndOffsets)
{
    QImage img = dctest::filledImage(100, 80);
    CDC dc(&img);
    CRect box;
    // With no clip region set, the box is the whole image.
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 100, 80));

    EXPECT_EQ(dc.IntersectClipRect(10, 10, 50, 40), SIMPLEREGION);
    // The hole means the region is no longer one rectangle. The clip box further down still
    // reports only the outer bounds.
    EXPECT_EQ(dc.ExcludeClipRect(20, 20, 30, 30), COMPLEXREGION);
    EXPECT_TRUE(dc.PtVisible(10, 10));
    EXPECT_FALSE(dc.PtVisible(50, 10)); // right edge is outside
    EXPECT_FALSE(dc.PtVisible(25, 25));
    // The second rectangle overlaps the clip only in [45, 50) x [35, 40); partial overlap counts
    // as visible.
    CRect inHole(21, 21, 29, 29), across(45, 35, 60, 50);
    EXPECT_FALSE(dc.RectVisible(&inHole));
    EXPECT_TRUE(dc.RectVisible(&across));
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(10, 10, 50, 40));

    // The clip box is given in logical units.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(2, 2);
    dc.SetViewportExt(1, 1);
    dc.GetClipBox(&box);
    // The clip itself stays in pixels when the mapping changes. At two units a pixel, 10..50 by
    // 10..40 reads as 20..100 by 20..80.
    EXPECT_EQ(box, CRect(20, 20, 100, 80));
    EXPECT_EQ(dc.OffsetClipRgn(10, 0), COMPLEXREGION); // 10 logical = 5 pixels
    // The clip's left edge is now at pixel 15. Logical 30 falls on it, while 28 is pixel 14 and
    // outside.
    EXPECT_TRUE(dc.PtVisible(30, 20));
    EXPECT_FALSE(dc.PtVisible(28, 20));

    CRgn clip;
    // Returns 1 if a clip region is set and 0 if there is none. Unlike the clip box, the region
    // comes back in device pixels.
    EXPECT_EQ(dc.GetClipRgn(&clip), 1);
    CRect rbox;
    clip.GetRgnBox(&rbox);
    EXPECT_EQ(rbox, CRect(15, 10, 55, 40));
    dc.SelectClipRgn(nullptr);
    EXPECT_EQ(dc.GetClipRgn(&clip), 0);

    CRgn band;
    // Regions passed to SelectClipRgn are in device pixels too, so the 2:1 mapping still active
    // does not scale them.
    band.CreateRectRgn(0, 0, 100, 10);
    EXPECT_EQ(dc.SelectClipRgn(&band, RGN_COPY), SIMPLEREGION);
    CRgn more;
    more.CreateRectRgn(0, 70, 100, 80);
    EXPECT_EQ(dc.SelectClipRgn(&more, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(dc.SelectClipRgn(&more, RGN_DIFF), SIMPLEREGION);
    EXPECT_EQ(dc.SelectClipRgn(&band, RGN_AND), SIMPLEREGION);
    // The bands do not meet, so nothing is left to draw on. An empty clip is different from no
    // clip, which would show the whole image.
    EXPECT_EQ(dc.SelectClipRgn(&more, RGN_AND), NULLREGION);
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
    // A null region means "remove the clip" only with RGN_COPY; it cannot be combined in other
    // modes.
    EXPECT_EQ(dc.SelectClipRgn(nullptr, RGN_AND), RGN_ERROR);
}
