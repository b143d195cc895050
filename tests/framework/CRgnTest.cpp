// CRgn: creation, combination types, queries; regions are in device pixels.
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CRgn.h"

#include "framework/DcTestSupport.h"

#include <gtest/gtest.h>

// Runs one combination per row and checks its type twice, as CombineRgn's return value and again
// through GetRgnBox, so the stored region must agree with what was reported.
TEST(CRgn, CombineReturnsTheRegionType)
{
    struct Case {
        CRect a, b;
        int mode, type;
        CRect box;
    };
    // Right and bottom edges lie outside a rectangle. So {0,0,10,10} and {10,0,20,10} meet without
    // gap or overlap, and their union is one rectangle, hence SIMPLEREGION. The last row has
    // reversed corners, which come out as 0,0,10,10, and RGN_COPY takes its result from the first
    // source alone.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, RGN_AND, SIMPLEREGION, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {5, 5, 15, 15}, RGN_OR, COMPLEXREGION, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {5, 5, 15, 15}, RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {0, 5, 10, 15}, RGN_DIFF, SIMPLEREGION, {0, 0, 10, 5}},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, RGN_AND, NULLREGION, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {0, 0, 10, 10}, RGN_DIFF, NULLREGION, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, RGN_OR, SIMPLEREGION, {0, 0, 20, 10}},
        {{10, 10, 0, 0}, {0, 0, 1, 1}, RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        CRgn a, b, out;
        a.CreateRectRgnIndirect(&c.a);
        b.CreateRectRgnIndirect(&c.b);
        // CombineRgn needs a destination that already holds a region; an empty rectangle is
        // enough, as its contents are replaced.
        out.CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(out.CombineRgn(&a, &b, c.mode), c.type) << c.mode;
        CRect box;
        EXPECT_EQ(out.GetRgnBox(&box), c.type);
        EXPECT_EQ(box, c.box) << c.mode;
    }
    CRgn a, notMade;
    a.CreateRectRgn(0, 0, 1, 1);
    // Three refusals: a destination that was not created, the unknown mode 9, and a missing second
    // source for a mode that needs two.
    EXPECT_EQ(notMade.CombineRgn(&a, &a, RGN_OR), RGN_ERROR);
    EXPECT_EQ(a.CombineRgn(&a, &a, 9), RGN_ERROR);
    EXPECT_EQ(a.CombineRgn(&a, nullptr, RGN_AND), RGN_ERROR);
}

TEST(CRgn, ShapesAndQueries)
{
    CRgn ellipse;
    ASSERT_TRUE(ellipse.CreateEllipticRgn(0, 0, 20, 10));
    CRect box;
    EXPECT_EQ(ellipse.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(0, 0, 20, 10));
    EXPECT_TRUE(ellipse.PtInRegion(10, 5));
    EXPECT_FALSE(ellipse.PtInRegion(0, 0));
    EXPECT_FALSE(ellipse.PtInRegion(20, 5));
    // Symmetric about both axes.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(ellipse.PtInRegion(x, y), ellipse.PtInRegion(19 - x, 9 - y)) << x << "," << y;

    // The slanted side runs along x + y = 10, so (4,4) with sum 8 is inside and (6,6) with sum 12
    // is outside.
    const POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
    CRgn poly;
    ASSERT_TRUE(poly.CreatePolygonRgn(tri, 3, ALTERNATE));
    EXPECT_TRUE(poly.PtInRegion(0, 0));
    EXPECT_TRUE(poly.PtInRegion(4, 4));
    EXPECT_FALSE(poly.PtInRegion(6, 6));
    EXPECT_FALSE(poly.PtInRegion(10, 0)); // right edge outside
    EXPECT_FALSE(poly.CreatePolygonRgn(tri, 3, 7));

    CRgn round;
    // Corner ellipses of 10 by 10 cut away (0,0), while (15,0) and (0,10) lie on the straight
    // parts of the top and left edges.
    ASSERT_TRUE(round.CreateRoundRectRgn(0, 0, 30, 20, 10, 10));
    EXPECT_FALSE(round.PtInRegion(0, 0));
    EXPECT_TRUE(round.PtInRegion(15, 0));
    EXPECT_TRUE(round.PtInRegion(0, 10));

    CRgn r;
    r.CreateRectRgn(0, 0, 10, 10);
    EXPECT_EQ(r.OffsetRgn(5, -2), SIMPLEREGION);
    r.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, -2, 15, 8));
    // The first rectangle covers one pixel within the moved region; the second starts at x = 15,
    // the excluded right edge, so it touches without overlapping.
    CRect inside(6, 0, 7, 1), outside(15, 0, 20, 5);
    EXPECT_TRUE(r.RectInRegion(&inside));
    EXPECT_FALSE(r.RectInRegion(&outside));
    CRgn same;
    same.CreateRectRgn(5, -2, 15, 8);
    EXPECT_TRUE(r.EqualRgn(&same));
    same.SetRectRgn(0, 0, 1, 1);
    EXPECT_FALSE(r.EqualRgn(&same));
    CRgn copy;
    copy.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(copy.CopyRgn(&r), SIMPLEREGION);
    EXPECT_TRUE(copy.EqualRgn(&r));
}

TEST(CRgn, PolygonRegionsMatchPolygonFills)
{
    const POINT pts[] = {{3, 1}, {27, 6}, {18, 25}, {9, 14}, {1, 22}};
    for (int mode : {ALTERNATE, WINDING}) {
        CRgn rgn;
        rgn.CreatePolygonRgn(pts, 5, mode);
        QImage a = dctest::filledImage(30, 30), b = dctest::filledImage(30, 30);
        CDC da(&a), db(&b);
        CBrush black(RGB(0, 0, 0));
        da.FillRgn(&rgn, &black);
        // Without a pen Polygon paints just the interior; an outline would add border pixels that
        // FillRgn does not draw.
        db.SelectStockObject(NULL_PEN);
        db.SelectStockObject(BLACK_BRUSH);
        db.SetPolyFillMode(mode);
        db.Polygon(pts, 5);
        DC_EXPECT_IMAGES_EQUAL(a, b, QString("polygon-region-%1").arg(mode));
    }
}

TEST(CRgn, PaintFrameAndInvert)
{
    QImage img = dctest::filledImage(12, 10);
    CDC dc(&img);
    CRgn r;
    r.CreateRectRgn(2, 2, 10, 8);
    CBrush black(RGB(0, 0, 0));
    EXPECT_TRUE(dc.FrameRgn(&r, &black, 1, 1));
    EXPECT_EQ(dctest::art(img, 0, 0, 12, 10),
              "............|............|..########..|..#......#..|..#......#..|..#......#..|..#......#..|"
              "..########..|............|............");
    // Inverting covers the whole region, not just the frame: the black frame pixel (2,2) turns
    // white and the white inner pixel (5,5) turns black.
    EXPECT_TRUE(dc.InvertRgn(&r));
    EXPECT_EQ(dctest::rgbAt(img, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(dctest::rgbAt(img, 5, 5), 0u);
    dc.SelectStockObject(WHITE_BRUSH);
    EXPECT_TRUE(dc.PaintRgn(&r));
    // Painting the region white must restore the starting image exactly, which also shows that
    // nothing outside the region was touched.
    EXPECT_EQ(img, dctest::filledImage(12, 10));
}
