// CDC drawing: GDI's pixel rules for lines, shapes, pens, ROP2 modes, clipping and paths.
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"

#include "framework/DcTestSupport.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using dctest::art;
using dctest::filledImage;
using dctest::rgbAt;

namespace {

// Row y of the image as run lengths of equal colours, starting at x0.
std::vector<std::pair<uint32_t, int>> runs(const QImage& img, int y, int x0, int x1)
{
    // The range is half open, so the run lengths add up to x1 - x0, and an empty range gives an
    // empty list. Neighbouring runs differ in colour, because an equal pixel extends the last run;
    // lists compared with this result must be merged in the same way.
    std::vector<std::pair<uint32_t, int>> out;
    for (int x = x0; x < x1; ++x) {
        const uint32_t c = rgbAt(img, x, y);
        if (!out.empty() && out.back().first == c)
            ++out.back().second;
        else
            out.push_back({c, 1});
    }
    return out;
}

// A picture with varied content for the "drawn twice" checks.
QImage busyImage(int w, int h)
{
    // Red grows by 7 a column, green by 13 a row and blue with the product, each wrapped at 256,
    // so neighbouring pixels differ and a single pixel not restored shows up in a comparison.
    // Alpha is 0xFF throughout.
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, 0xFF000000u | uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 13) & 0xFF) << 8 |
                                   uint32_t((x * y) & 0xFF));
    return img;
}

// Collects coordinates as (x, y) in a set, so two images compare equal when the same pixels are
// black, whatever order they were drawn in. The test against 0 works because rgbAt returns the
// colour without its alpha byte.
std::set<std::pair<int, int>> blackPixels(const QImage& img)
{
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (rgbAt(img, x, y) == 0)
                s.insert({x, y});
    return s;
}

} // namespace

TEST(CDC, RectangleLeavesOutRightAndBottomEdges)
{
    struct Case {
        const char* name;
        int pen;   // stock pen
        int brush; // stock brush
        const char* want;
    };
    // In the expected pictures '.' is white, '#' black and 'o' the stock grey, with '|' between
    // rows. The box 1,1..6,5 has exclusive right and bottom edges, so a one-pixel outline lies on
    // x 1..5 and y 1..4.
    const Case cases[] = {
        {"outline", BLACK_PEN, NULL_BRUSH, "........|.#####..|.#...#..|.#...#..|.#####..|........"},
        {"filled", BLACK_PEN, GRAY_BRUSH, "........|.#####..|.#ooo#..|.#ooo#..|.#####..|........"},
        // Without a pen the filled area is one pixel smaller on the right and at the bottom.
        {"null pen", NULL_PEN, BLACK_BRUSH, "........|.####...|.####...|.####...|........|........"},
        {"nothing", NULL_PEN, NULL_BRUSH, "........|........|........|........|........|........"},
    };
    for (const Case& c : cases) {
        QImage img = filledImage(8, 6);
        // A new DC is made for each case, so no pen, brush or mapping carries over from the case
        // before.
        CDC dc(&img);
        dc.SelectStockObject(c.pen);
        dc.SelectStockObject(c.brush);
        dc.Rectangle(1, 1, 6, 5);
        EXPECT_EQ(art(img, 0, 0, 8, 6), c.want) << c.name;
        EXPECT_TRUE(dctest::alphaOpaque(img)) << c.name;
    }
}

TEST(CDC, MirroredMappingsPutTheOutlineInDeviceSpace)
{
    struct Case {
        CSize vpExt;
        CPoint vpOrg;
        const char* want;
    };
    // The device x is the viewport origin minus the logical x, 8 - 1 = 7 and 8 - 6 = 2. The edges
    // are put in order after mapping and the larger one is then left out, which gives x 2..6.
    // Leaving out the logical right edge before mapping would give x 3..7 instead.
    const Case cases[] = {
        // x mirrored: logical 1..6 becomes device 7..2, so the outline is on x = 2 and x = 6.
        {{-1, 1}, {8, 0}, ".........|..#####..|..#...#..|..#...#..|..#####..|........."},
        // y mirrored: logical 1..5 becomes device 5..1, so the outline is on y = 1 and y = 4.
        {{1, -1}, {0, 6}, ".........|.#####...|.#...#...|.#...#...|.#####...|........."},
    };
    for (const Case& c : cases) {
        QImage img = filledImage(9, 6);
        CDC dc(&img);
        // The mapping mode has to come first: GDI ignores window and viewport extents in MM_TEXT,
        // the default mode.
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(c.vpExt);
        dc.SetViewportOrg(c.vpOrg);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(1, 1, 6, 5);
        EXPECT_EQ(art(img, 0, 0, 9, 6), c.want) << c.vpExt.cx << "," << c.vpExt.cy;
    }
}

TEST(CDC, LineToLeavesOutTheEndPixelAndMovesThePosition)
{
    QImage img = filledImage(6, 4);
    CDC dc(&img);
    // The pixels are (0,0), (1,0), (2,1) and (3,1). The end point (4,2) stays white but becomes
    // the current position, so a following LineTo would paint it as its own first pixel.
    dc.MoveTo(0, 0);
    EXPECT_TRUE(dc.LineTo(4, 2));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(4, 2));
    // Half-way steps take the smaller y: (1, 0.5) -> (1, 0), (3, 1.5) -> (3, 1).
    EXPECT_EQ(art(img, 0, 0, 6, 4), "##....|..##..|......|......");

    QImage poly = filledImage(6, 4);
    CDC pdc(&poly);
    // The first segment paints x 0..3 on row 0 and the second starts with the joint (4,0) and goes
    // down to (4,2). Since a segment omits its end, the joint is painted once, which matters under
    // XOR, where a second hit would undo the first.
    const POINT pts[] = {{0, 0}, {4, 0}, {4, 3}};
    pdc.Polyline(pts, 3);
    EXPECT_EQ(art(poly, 0, 0, 6, 4), "#####.|....#.|....#.|......"); // joints once, last point left out
}

TEST(CDC, ALineAndItsReverseLightTheSamePixels)
{
    // The fixed seed repeats the same 400 lines on each run, so a failure can be reproduced from
    // the coordinates in its message.
    QRandomGenerator rng(1234);
    for (int i = 0; i < 400; ++i) {
        const int x0 = rng.bounded(40), y0 = rng.bounded(40), x1 = rng.bounded(40), y1 = rng.bounded(40);
        QImage a = filledImage(40, 40), b = filledImage(40, 40);
        CDC da(&a), db(&b);
        da.MoveTo(x0, y0);
        da.LineTo(x1, y1);
        // Each direction leaves out a different end pixel, so the missing one is added by hand
        // before the comparison. What remains under test is how half-way steps are rounded. If
        // both points coincide, LineTo paints nothing and both sets hold just this one pixel.
        da.SetPixel(x1, y1, 0);
        db.MoveTo(x1, y1);
        db.LineTo(x0, y0);
        db.SetPixel(x0, y0, 0);
        ASSERT_EQ(blackPixels(a), blackPixels(b)) << x0 << "," << y0 << " -> " << x1 << "," << y1;
    }
}

namespace {
// LineDDA takes a plain function pointer, which can't capture a local vector, so the points go
// through this global. It keeps growing across calls, so callers clear it first.
std::vector<std::pair<int, int>> g_ddaPoints;
void collect(int x, int y, LPARAM) { g_ddaPoints.push_back({x, y}); }
} // namespace

TEST(CDC, LineDDAYieldsTheLinePointsWithoutTheEnd)
{
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> want;
    };
    // The second case is the first one reversed and meets the same ties: x = 3 gives y = 1.5 and
    // takes 1, x = 1 gives 0.5 and takes 0. In the steep case x at y = 2 is 0.4 and stays 0, while
    // at y = 3 it is 0.6 and becomes 1. Equal end points yield no points, yet the call still
    // succeeds.
    const std::vector<Case> cases = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {2, 5, 2, 1, {{2, 5}, {2, 4}, {2, 3}, {2, 2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {0, 0, 1, 5, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
        {5, 5, 5, 5, {}},
    };
    for (const Case& c : cases) {
        g_ddaPoints.clear();
        EXPECT_TRUE(LineDDA(c.x0, c.y0, c.x1, c.y1, collect, 0));
        EXPECT_EQ(g_ddaPoints, c.want) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
    EXPECT_FALSE(LineDDA(0, 0, 1, 1, nullptr, 0));
}

TEST(CDC, LongLinesAreClippedWithoutChangingTheirPixels)
{
    // A line far longer than the target: only the visible part is stepped, on the same pixels.
    QImage big = filledImage(300, 300), small = filledImage(300, 300);
    CDC dbig(&big), dsmall(&small);
    // The line rises 2000150 over 4000000 columns, so it enters the image at about (0, 75) and
    // leaves it near (299, 224). The slope is slightly off one half, so a clipper that restarted
    // the stepping with a rounded slope or error term would land on different pixels.
    dbig.MoveTo(-2000000, -1000000);
    dbig.LineTo(2000000, 1000150);
    // Same line, drawn between points on it inside a window that covers the image.
    std::vector<std::pair<int, int>> pts;
    g_ddaPoints.clear();
    // This is the unclipped reference: all 4000000 points are produced and stored, and only those
    // inside the image are painted. It relies on LineDDA and LineTo sharing the same stepping
    // rule.
    LineDDA(-2000000, -1000000, 2000000, 1000150, collect, 0);
    for (auto [x, y] : g_ddaPoints)
        if (x >= 0 && x < 300 && y >= 0 && y < 300)
            dsmall.SetPixel(x, y, 0);
    // Guards the comparison below, which would also hold if neither image had been drawn on.
    EXPECT_FALSE(blackPixels(big).empty());
    EXPECT_EQ(blackPixels(big), blackPixels(small));
}

TEST(CDC, CosmeticPenStylesUseGdiDashLengths)
{
    struct Case {
        UINT style;
        std::vector<int> pattern; // on, off, on, off ...
    };
    const Case cases[] = {
        {PS_DASH, {18, 6}},
        {PS_DOT, {3, 3}},
        {PS_DASHDOT, {9, 6, 3, 6}},
        {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        for (int mode : {TRANSPARENT, OPAQUE}) {
            // The image starts green, so a gap left alone in TRANSPARENT mode can be told from one
            // painted with the white background colour in OPAQUE mode.
            QImage img = filledImage(100, 2, 0x00FF00);
            CDC dc(&img);
            CPen pen(int(c.style), 0, RGB(0, 0, 0));
            dc.SelectObject(&pen);
            dc.SetBkMode(mode);
            dc.SetBkColor(RGB(255, 255, 255));
            dc.MoveTo(0, 0);
            dc.LineTo(96, 0);
            const uint32_t gap = mode == OPAQUE ? 0xFFFFFFu : 0x00FF00u;
            std::vector<std::pair<uint32_t, int>> want;
            int x = 0;
            // Builds the expected runs for the 96 pixels x 0..95. The patterns have an even number
            // of entries, so an even index still means pen and an odd one gap after wrapping
            // round. The last run is cut at 96 if it would go further.
            for (size_t i = 0; x < 96; i = (i + 1) % c.pattern.size()) {
                const int n = std::min(c.pattern[i], 96 - x);
                want.push_back({i % 2 ? gap : 0u, n});
                x += n;
            }
            want.push_back({0x00FF00u, 4}); // end pixel and beyond untouched
            // Joins equal neighbours, because runs() returns them as one. With PS_DASH in
            // TRANSPARENT mode the last gap of 6 and the 4 untouched pixels are both green and
            // become a run of 10. The index stays put after a merge, so the next entry is compared
            // with the enlarged run.
            for (size_t i = 1; i < want.size();) {
                if (want[i].first == want[i - 1].first) {
                    want[i - 1].second += want[i].second;
                    want.erase(want.begin() + long(i));
                } else {
                    ++i;
                }
            }
            EXPECT_EQ(runs(img, 0, 0, 100), want) << "style " << c.style << " mode " << mode;
        }
    }
}

TEST(CDC, StyleRunsOnAcrossPolylineSegments)
{
    QImage img = filledImage(12, 12);
    CDC dc(&img);
    CPen pen(PS_DOT, 0, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    dc.SetBkMode(TRANSPARENT);
    // The dash position counts painted steps along the whole polyline. The first segment uses
    // positions 0..3 and the joint (4,0) is position 4, still in the gap; restarting at the joint
    // would paint (4,0) black.
    const POINT pts[] = {{0, 0}, {4, 0}, {4, 8}};
    dc.Polyline(pts, 3);
    // 3 on, 3 off: x 0..2 on, x 3 off, (4,0) off, (4,1) off, (4,2..4) on, (4,5..7) off.
    EXPECT_EQ(art(img, 0, 0, 6, 8), "###...|......|....#.|....#.|....#.|......|......|......");
}

TEST(CDC, RubberBandsDrawnTwiceLeaveNoTrace)
{
    struct Case {
        const char* name;
        int rop2;
        UINT penStyle;
        COLORREF penColor;
    };
    // These modes are their own inverse: D ^ P ^ P is D, two NOTs cancel, and NOTXOR applied twice
    // also returns D. The dotted black pen still changes the picture under XOR, because its gaps
    // are drawn in the default opaque white background.
    const Case cases[] = {
        {"xor solid", R2_XORPEN, PS_SOLID, RGB(255, 255, 255)},
        {"xor dotted", R2_XORPEN, PS_DOT, RGB(0, 0, 0)},
        {"not", R2_NOT, PS_SOLID, RGB(255, 255, 255)},
        {"not dashed", R2_NOT, PS_DASH, RGB(0, 0, 0)},
        {"notxor", R2_NOTXORPEN, PS_SOLID, RGB(12, 200, 77)},
    };
    for (const Case& c : cases) {
        const QImage before = busyImage(120, 90);
        QImage img = before;
        CDC dc(&img);
        CPen pen(int(c.penStyle), 0, c.penColor);
        dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.SetROP2(c.rop2);
        // Shapes in the band cross, so some pixels are hit more than once. That cancels as long as
        // both calls hit a pixel equally often and with the same dash phase. The line starts with
        // its own MoveTo so that the position left by the first call has no influence on the
        // second.
        auto band = [&] {
            dc.Rectangle(10, 10, 90, 70);
            dc.MoveTo(5, 80);
            dc.LineTo(115, 3);
            dc.Ellipse(20, 15, 100, 85);
            const POINT poly[] = {{3, 3}, {50, 40}, {3, 80}};
            dc.Polygon(poly, 3);
        };
        band();
        // Without this check a band that draws nothing would pass as perfectly undone.
        EXPECT_NE(img, before) << c.name;
        band();
        DC_EXPECT_IMAGES_EQUAL(img, before, QString("rubberband-") + c.name);
    }
}

TEST(CDC, DottedXorRectangleInvertsTheGapsAndLeavesTheDots)
{
    // Black dots XOR white leave white; the gaps are painted in the white background colour
    // under XOR, which inverts them.
    QImage img = filledImage(20, 20);
    CDC dc(&img);
    CPen pen(PS_DOT, 0, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    dc.SetROP2(R2_XORPEN);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.Rectangle(0, 0, 20, 20);
    // An XOR of white with white gives black, so black counts the gaps and white the dots. The
    // outline has 4 * 19 = 76 pixels if the corners are hit once; a corner hit twice would shift
    // the dash phase and change both counts.
    int black = 0, white = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool edge = x == 0 || y == 0 || x == 19 || y == 19;
            const uint32_t c = rgbAt(img, x, y);
            if (!edge) {
                ASSERT_EQ(c, 0xFFFFFFu) << x << "," << y;
                continue;
            }
            ASSERT_TRUE(c == 0 || c == 0xFFFFFF);
            (c ? white : black)++;
        }
    // 76 outline pixels in runs of three: 13 dots (39 pixels) and 37 gap pixels.
    EXPECT_EQ(white, 39);
    // 76 is twelve full periods of 6 plus 4 pixels: 12 * 3 + 3 = 39 belong to dots and 12 * 3 + 1
    // = 37 to gaps.
    EXPECT_EQ(black, 37);
    // The stroke starts at the top-right corner and runs left.
    EXPECT_EQ(art(img, 0, 0, 20, 1), "..###...###...###...");
}

TEST(CDC, AllSixteenBinaryRasterOperations)
{
    const uint32_t pens[] = {0x000000, 0xFFFFFF, 0x12A5F0, 0x6B2C91};
    const uint32_t dests[] = {0x000000, 0xFFFFFF, 0x3C7E05, 0xC0FFEE};
    // The loop depends on the R2_ constants being consecutive from R2_BLACK = 1 to R2_WHITE = 16,
    // so that rop - 1 is a four-bit truth table.
    for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop) {
        for (uint32_t p : pens) {
            for (uint32_t d : dests) {
                QImage img = filledImage(3, 1, d);
                CDC dc(&img);
                // The table values are written 0xRRGGBB while a COLORREF keeps red in its low
                // byte, so the channels are taken apart and rebuilt with RGB.
                CPen pen(PS_SOLID, 0, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
                dc.SelectObject(&pen);
                dc.SetROP2(rop);
                // Since the end is left out, this line is the single pixel (1,0). Its neighbour at
                // x = 0 must keep the old colour.
                dc.MoveTo(1, 0);
                dc.LineTo(2, 0);
                // Bit (P << 1 | D) of rop - 1 is the result, for every bit of every channel.
                uint32_t want = 0;
                // For R2_XORPEN, 7, the table is 6 or binary 0110: bits 1 and 2 are set, so the
                // result is 1 just where pen and destination differ. For R2_COPYPEN, 13, it is
                // 1100, which gives the pen bit whatever the destination holds.
                for (int bit = 0; bit < 24; ++bit) {
                    const int pb = (p >> bit) & 1, db = (d >> bit) & 1;
                    want |= uint32_t(((rop - 1) >> (pb << 1 | db)) & 1) << bit;
                }
                EXPECT_EQ(rgbAt(img, 1, 0), want) << "rop " << rop << " pen " << std::hex << p << " dest " << d;
                EXPECT_EQ(rgbAt(img, 0, 0), d);
                // The operation must leave the alpha byte out: R2_BLACK or an XOR over all 32 bits
                // would clear it.
                EXPECT_EQ(img.pixel(1, 0) >> 24, 0xFFu);
            }
        }
    }
}

TEST(CDC, BrushFillsFollowTheRasterOperation)
{
    QImage img = filledImage(6, 4, 0x00FF00);
    CDC dc(&img);
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(WHITE_BRUSH);
    dc.SetROP2(R2_XORPEN);
    dc.Rectangle(0, 0, 5, 4); // fills x 0..3, y 0..2
    // White XOR green inverts all channels, 0xFFFFFF ^ 0x00FF00 = 0xFF00FF. The points at x = 4
    // and y = 3 lie in the last column and row that a rectangle without a pen leaves out.
    EXPECT_EQ(rgbAt(img, 0, 0), 0xFF00FFu);
    EXPECT_EQ(rgbAt(img, 3, 2), 0xFF00FFu);
    EXPECT_EQ(rgbAt(img, 4, 0), 0x00FF00u);
    EXPECT_EQ(rgbAt(img, 0, 3), 0x00FF00u);
}

TEST(CDC, WidePensAndInsideFrame)
{
    {
        QImage img = filledImage(40, 20);
        CDC dc(&img);
        CPen pen(PS_SOLID, 5, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        dc.MoveTo(10, 10);
        dc.LineTo(30, 10);
        int rows = 0;
        // Counts the black pixels in column 20, midway along the line and clear of the round ends.
        // A pen of 5 centred on y = 10 covers y 8..12.
        for (int y = 0; y < 20; ++y)
            rows += rgbAt(img, 20, y) == 0;
        EXPECT_EQ(rows, 5);
        EXPECT_EQ(rgbAt(img, 20, 8), 0u);
        EXPECT_EQ(rgbAt(img, 20, 12), 0u);
        EXPECT_EQ(rgbAt(img, 9, 10), 0u); // round end beyond the end points
    }
    {
        // A wide CreatePen style other than solid draws solid.
        QImage img = filledImage(40, 20);
        CDC dc(&img);
        CPen pen(PS_DASH, 3, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        dc.MoveTo(2, 10);
        dc.LineTo(38, 10);
        for (int x = 2; x < 38; ++x)
            EXPECT_EQ(rgbAt(img, x, 10), 0u) << x;
    }
    {
        QImage img = filledImage(40, 40);
        CDC dc(&img);
        CPen pen(PS_INSIDEFRAME, 6, RGB(0, 0, 0));
        dc.SelectObject(&pen);
        dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(10, 10, 30, 30);
        // Six pixels inside the box on every side, nothing outside it.
        for (int i = 0; i < 40; ++i) {
            // The box covers 10..29, so a frame of 6 takes 10..15 and 24..29. An ordinary wide pen
            // would straddle the edge and also paint outside the box.
            const bool inFrame = i >= 10 && i < 30;
            EXPECT_EQ(rgbAt(img, i, 20) == 0, inFrame && (i < 16 || i >= 24)) << "x " << i;
            EXPECT_EQ(rgbAt(img, 20, i) == 0, inFrame && (i < 16 || i >= 24)) << "y " << i;
        }
    }
    {
        // Under a 2:1 mapping a 3-unit pen is 6 pixels; width 0 stays one pixel.
        QImage img = filledImage(40, 40);
        CDC dc(&img);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(2, 2);
        CPen wide(PS_SOLID, 3, RGB(0, 0, 0));
        dc.SelectObject(&wide);
        // Logical (2,5) to (18,5) is device (4,10) to (36,10), so column 20 crosses the line well
        // away from its ends.
        dc.MoveTo(2, 5);
        dc.LineTo(18, 5);
        int rows = 0;
        for (int y = 0; y < 40; ++y)
            rows += rgbAt(img, 20, y) == 0;
        EXPECT_EQ(rows, 6);
        CPen thin(PS_SOLID, 0, RGB(0, 0, 0));
        dc.SelectObject(&thin);
        dc.MoveTo(2, 15);
        dc.LineTo(18, 15);
        rows = 0;
        // The thin line is at device y = 30. Counting from row 20 keeps the wide line around y =
        // 10 out of the sum.
        for (int y = 20; y < 40; ++y)
            rows += rgbAt(img, 20, y) == 0;
        EXPECT_EQ(rows, 1);
    }
}

TEST(CDC, GeometricPensHaveCapsJoinsAndStyles)
{
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    struct Case {
        UINT endcap;
        bool beyondEnd; // a pixel past the end point is painted
    };
    // Square and round ends reach half the width, 4 pixels, past the end points, so the line
    // covers about x 6..34 and includes 7 and 32. A flat end stops at 10 and 30. Row 6 is the
    // upper edge of a pen 8 wide centred on y = 10.
    for (const Case& c : {Case{PS_ENDCAP_FLAT, false}, Case{PS_ENDCAP_SQUARE, true}, Case{PS_ENDCAP_ROUND, true}}) {
        QImage img = filledImage(40, 20);
        CDC dc(&img);
        CPen pen(int(PS_GEOMETRIC | PS_SOLID | c.endcap), 8, &lb);
        ASSERT_TRUE(pen.GetSafeHandle());
        dc.SelectObject(&pen);
        dc.MoveTo(10, 10);
        dc.LineTo(30, 10);
        EXPECT_EQ(rgbAt(img, 32, 10) == 0, c.beyondEnd) << c.endcap;
        EXPECT_EQ(rgbAt(img, 7, 10) == 0, c.beyondEnd) << c.endcap;
        EXPECT_EQ(rgbAt(img, 20, 6), 0u);
    }
    // A geometric dash: 3 widths on, 1 off.
    QImage img = filledImage(60, 10);
    CDC dc(&img);
    CPen pen(int(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT), 2, &lb);
    dc.SelectObject(&pen);
    dc.MoveTo(0, 5);
    dc.LineTo(48, 5);
    const auto r = runs(img, 5, 0, 48);
    // An assertion, not an expectation, because the lines below index r and must not run on a
    // shorter list. With width 2 a dash is 6 pixels and a gap 2, so 48 pixels hold six periods.
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0], std::make_pair(0u, 6));
    EXPECT_EQ(r[1], std::make_pair(0xFFFFFFu, 2));
}

TEST(CDC, EllipseStaysInsideItsBoxAndIsSymmetric)
{
    QImage img = filledImage(30, 20);
    CDC dc(&img);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(2, 3, 23, 14); // device box x 2..22, y 3..13
    // The limits start beyond the image on the wrong side, so an empty drawing fails the checks
    // below. Column 12 is the middle of x 2..22 and counts for neither half.
    int minX = 99, maxX = -1, minY = 99, maxY = -1, left = 0, right = 0;
    for (auto [x, y] : blackPixels(img)) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        left += x < 12;
        right += x > 12;
    }
    EXPECT_LE(std::abs(left - right), 4); // nearly symmetric about the centre column
    EXPECT_EQ(minX, 2);
    EXPECT_EQ(maxX, 22);
    EXPECT_EQ(minY, 3);
    EXPECT_EQ(maxY, 13);
    // Drawn with a brush the inside is painted and the outline is kept.
    QImage filled = filledImage(30, 20);
    CDC fdc(&filled);
    fdc.SelectStockObject(GRAY_BRUSH);
    fdc.Ellipse(2, 3, 23, 14);
    EXPECT_EQ(rgbAt(filled, 12, 8), 0x808080u);
    EXPECT_EQ(rgbAt(filled, 2, 8), 0u);
    EXPECT_EQ(rgbAt(filled, 1, 8), 0xFFFFFFu);
}

TEST(CDC, ArcPieAndChordFollowTheArcDirection)
{
    // Box 0..20: start ray to the right (3 o'clock), end ray up (12 o'clock).
    auto draw = [](int dir, int kind) {
        QImage img = filledImage(21, 21);
        CDC dc(&img);
        dc.SetArcDirection(dir);
        dc.SelectStockObject(BLACK_BRUSH);
        dc.SelectStockObject(BLACK_PEN);
        if (kind == 0)
            dc.Arc(0, 0, 21, 21, 20, 10, 10, 0);
        else if (kind == 1)
            dc.Pie(0, 0, 21, 21, 20, 10, 10, 0);
        else
            dc.Chord(0, 0, 21, 21, 20, 10, 10, 0);
        return img;
    };
    // Counter-clockwise from 3 o'clock to 12 o'clock is the top-right quarter.
    QImage ccw = draw(AD_COUNTERCLOCKWISE, 0);
    // The circle has its centre at (10,10) and radius 10, so its 45 degree points are about 7
    // pixels away on both axes: (17,3) in the top-right quarter and (3,17) opposite. Clockwise
    // takes the other three quarters, which swaps the two results.
    EXPECT_EQ(rgbAt(ccw, 17, 3), 0u);
    EXPECT_EQ(rgbAt(ccw, 3, 17), 0xFFFFFFu);
    QImage cw = draw(AD_CLOCKWISE, 0);
    EXPECT_EQ(rgbAt(cw, 17, 3), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(cw, 3, 17), 0u);
    QImage pie = draw(AD_COUNTERCLOCKWISE, 1);
    EXPECT_EQ(rgbAt(pie, 14, 6), 0u); // inside the wedge
    EXPECT_EQ(rgbAt(pie, 6, 14), 0xFFFFFFu);
    QImage chord = draw(AD_COUNTERCLOCKWISE, 2);
    // The chord joins (20,10) and (10,0), the line x - y = 10. At (16,4) the difference is 12, on
    // the arc's side; at (12,8) it is 4, on the centre's side, where a pie would have painted.
    EXPECT_EQ(rgbAt(chord, 16, 4), 0u);
    EXPECT_EQ(rgbAt(chord, 12, 8), 0xFFFFFFu); // between the chord and the centre
}

TEST(CDC, HalfArcsWhoseRaysLieOnTheCentreLineAreDrawn)
{
    // Boxes of even and odd sizes, rays exactly on or a pixel off the horizontal centre line,
    // both directions: each half arc draws the lower half (counter-clockwise from the left
    // ray) or the upper half (clockwise), never nothing.
    struct Case {
        int size;
        int rayY;
        int dir;
    };
    const Case cases[] = {{80, 40, AD_COUNTERCLOCKWISE}, {80, 41, AD_COUNTERCLOCKWISE}, {81, 40, AD_COUNTERCLOCKWISE},
                          {80, 40, AD_CLOCKWISE},        {80, 39, AD_CLOCKWISE},        {21, 10, AD_COUNTERCLOCKWISE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " ray y " << c.rayY << " dir " << c.dir);
        QImage img = filledImage(c.size + 2, c.size + 2);
        CDC dc(&img);
        dc.SetArcDirection(c.dir);
        dc.SelectStockObject(BLACK_PEN);
        ASSERT_TRUE(dc.Arc(0, 0, c.size, c.size, 0, c.rayY, c.size, c.rayY));
        int above = 0, below = 0;
        for (const auto& p : blackPixels(img)) {
            // Two rows on either side of the middle are not counted, because the arc's ends may
            // fall there on either side of the centre line. A half arc of the right shape still
            // has more pixels than the box is wide, while a short stub does not.
            if (p.second < c.size / 2 - 2)
                ++above;
            else if (p.second > c.size / 2 + 2)
                ++below;
        }
        if (c.dir == AD_COUNTERCLOCKWISE) {
            EXPECT_GT(below, c.size);
            EXPECT_EQ(above, 0);
        } else {
            EXPECT_GT(above, c.size);
            EXPECT_EQ(below, 0);
        }
    }
}

TEST(CDC, PolygonFillModes)
{
    // A five-point star: ALTERNATE leaves the centre empty, WINDING fills it.
    const POINT star[] = {{20, 2}, {32, 38}, {2, 15}, {38, 15}, {8, 38}};
    // The outline runs twice round the centre, so the winding number there is 2: even for
    // ALTERNATE, which leaves it empty, and nonzero for WINDING, which fills it. The upper tip at
    // (20,6) is enclosed once and filled in both modes.
    for (int mode : {ALTERNATE, WINDING}) {
        QImage img = filledImage(40, 40);
        CDC dc(&img);
        dc.SelectStockObject(NULL_PEN);
        dc.SelectStockObject(BLACK_BRUSH);
        dc.SetPolyFillMode(mode);
        dc.Polygon(star, 5);
        EXPECT_EQ(rgbAt(img, 20, 22) == 0, mode == WINDING);
        EXPECT_EQ(rgbAt(img, 20, 6), 0u);
    }
}

TEST(CDC, ClipRegionDifferenceClipsARing)
{
    QImage img = filledImage(60, 60);
    CDC dc(&img);
    CRgn outer, inner, ring;
    outer.CreateEllipticRgn(0, 0, 60, 60);
    inner.CreateEllipticRgn(20, 20, 40, 40);
    // CombineRgn stores its result in an existing region, so the target is first created empty.
    ring.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ring.CombineRgn(&outer, &inner, RGN_DIFF), COMPLEXREGION);
    dc.SelectClipRgn(&ring);
    CBrush black(RGB(0, 0, 0));
    CRect all(0, 0, 60, 60);
    dc.FillRect(&all, &black);
    EXPECT_EQ(rgbAt(img, 30, 30), 0xFFFFFFu); // the hole
    // Distances from the centre (30,30) decide the results: (10,30) and (50,30) are 20 away,
    // between the radii 10 and 30, while (1,1) is about 41 away and outside both circles.
    EXPECT_EQ(rgbAt(img, 10, 30), 0u);        // the ring
    EXPECT_EQ(rgbAt(img, 50, 30), 0u);
    EXPECT_EQ(rgbAt(img, 1, 1), 0xFFFFFFu);   // outside the outer ellipse
    EXPECT_EQ(rgbAt(img, 58, 58), 0xFFFFFFu);
}

TEST(CDC, DrawingStaysInsideTheClipAndTheTarget)
{
    QImage img = filledImage(30, 30);
    CDC dc(&img);
    dc.IntersectClipRect(10, 10, 20, 20);
    CPen pen(PS_SOLID, 7, RGB(0, 0, 0));
    dc.SelectObject(&pen);
    dc.SelectStockObject(BLACK_BRUSH);
    // The ellipse is centred on (50,50) with radius 150 and so covers the whole clip rectangle.
    // Together with the wide line it should blacken exactly the pixels 10..19 on both axes and
    // none elsewhere.
    dc.Ellipse(-100, -100, 200, 200);
    dc.MoveTo(-1000, 15);
    dc.LineTo(1000, 15);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(rgbAt(img, x, y) == 0, x >= 10 && x < 20 && y >= 10 && y < 20) << x << "," << y;
}

TEST(CDC, PathsFillStrokeAndClip)
{
    // A filled rectangle path covers what Rectangle covers without a pen.
    QImage a = filledImage(20, 20), b = filledImage(20, 20);
    CDC da(&a), db(&b);
    da.SelectStockObject(BLACK_BRUSH);
    da.BeginPath();
    da.Rectangle(2, 3, 15, 12);
    da.EndPath();
    // Filling a path uses only the brush, so the selected pen adds no outline and the result is x
    // 2..13, y 3..10, as for Rectangle with NULL_PEN.
    EXPECT_TRUE(da.FillPath());
    EXPECT_FALSE(da.FillPath()); // the path is used up
    db.SelectStockObject(BLACK_BRUSH);
    db.SelectStockObject(NULL_PEN);
    db.Rectangle(2, 3, 15, 12);
    DC_EXPECT_IMAGES_EQUAL(a, b, "path-fill");

    // A stroked path of lines draws like the lines, closed figures closed.
    QImage c = filledImage(20, 20), d = filledImage(20, 20);
    CDC dcc(&c), ddd(&d);
    dcc.BeginPath();
    dcc.MoveTo(2, 2);
    dcc.LineTo(15, 2);
    dcc.LineTo(15, 10);
    // Adds the diagonal from (15,10) back to (2,2). Without it the path would have two sides and
    // differ from the polygon, which closes itself.
    dcc.CloseFigure();
    dcc.EndPath();
    EXPECT_TRUE(dcc.StrokePath());
    const POINT tri[] = {{2, 2}, {15, 2}, {15, 10}};
    ddd.SelectStockObject(NULL_BRUSH);
    ddd.Polygon(tri, 3);
    DC_EXPECT_IMAGES_EQUAL(c, d, "path-stroke");

    // Drawing calls inside the bracket draw nothing.
    QImage e = filledImage(20, 20);
    CDC de(&e);
    de.BeginPath();
    de.Ellipse(0, 0, 20, 20);
    de.EndPath();
    EXPECT_EQ(e, filledImage(20, 20));
    // Selecting the path as the clip succeeds although nothing was painted, so the bracket did
    // record the ellipse. Its corner (0,0) lies outside the curve and is not visible.
    EXPECT_TRUE(de.SelectClipPath(RGN_COPY));
    EXPECT_TRUE(de.PtVisible(10, 10));
    EXPECT_FALSE(de.PtVisible(0, 0));
    // EndPath needs an open bracket and fails here, whereas AbortPath succeeds even with no path
    // to discard.
    EXPECT_FALSE(de.EndPath());
    EXPECT_TRUE(de.AbortPath());

    // PathToRegion through CRgn.
    CDC dr;
    // This DC has no image attached; a path can be recorded and turned into a region without one.
    dr.BeginPath();
    const POINT quad[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    dr.Polygon(quad, 4);
    dr.EndPath();
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateFromPath(&dr));
    CRect box;
    EXPECT_EQ(rgn.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 10, 10));
}

TEST(CDC, WidenPathNeedsAWidePen)
{
    CDC dc;
    dc.BeginPath();
    dc.MoveTo(0, 0);
    dc.LineTo(50, 0);
    dc.EndPath();
    // The default pen is too thin to widen with. The failure leaves the recorded path in place, so
    // the second call can widen it once the thicker pen is selected.
    EXPECT_FALSE(dc.WidenPath());
    CPen wide(PS_SOLID, 6, RGB(0, 0, 0));
    dc.SelectObject(&wide);
    EXPECT_TRUE(dc.WidenPath());
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateFromPath(&dc));
    // A pen of 6 along y = 0 reaches 3 units to either side, so y = 2 is inside the widened
    // outline and y = 5 is not.
    EXPECT_TRUE(rgn.PtInRegion(25, 2));
    EXPECT_FALSE(rgn.PtInRegion(25, 5));
}

TEST(CDC, FocusRectAndInvertRectUndoThemselves)
{
    const QImage before = busyImage(40, 30);
    QImage img = before;
    CDC dc(&img);
    CRect r(3, 4, 30, 25);
    dc.DrawFocusRect(&r);
    EXPECT_NE(img, before);
    // Every other pixel of the frame is inverted.
    EXPECT_NE(img.pixel(3, 4) == before.pixel(3, 4), img.pixel(4, 4) == before.pixel(4, 4));
    EXPECT_NE(img.pixel(5, 4) == before.pixel(5, 4), img.pixel(4, 4) == before.pixel(4, 4));
    EXPECT_EQ(img.pixel(10, 10), before.pixel(10, 10));
    dc.DrawFocusRect(&r);
    DC_EXPECT_IMAGES_EQUAL(img, before, "focusrect");

    dc.InvertRect(&r);
    // The rectangle ends at 30 and 25, both exclusive, so (29,24) is the last inverted pixel and
    // (30,24) stays. The mask removes the alpha bits that ~ sets.
    EXPECT_EQ(rgbAt(img, 29, 24), ~rgbAt(before, 29, 24) & 0xFFFFFFu);
    EXPECT_EQ(rgbAt(img, 30, 24), rgbAt(before, 30, 24));
    dc.InvertRect(&r);
    DC_EXPECT_IMAGES_EQUAL(img, before, "invertrect");
}

TEST(CDC, SolidRectsAnd3dFrames)
{
    QImage img = filledImage(10, 8);
    CDC dc(&img);
    // The last two numbers are a width and a height, not a corner: 4 by 3 from (1,1) covers x 1..4
    // and y 1..3.
    dc.FillSolidRect(1, 1, 4, 3, RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(0, 0, 0)); // the fill goes through the background colour
    EXPECT_EQ(art(img, 0, 0, 6, 5), "......|.####.|.####.|.####.|......");

    QImage frame = filledImage(8, 6, 0x808080);
    CDC fdc(&frame);
    // The first colour goes on the top and left sides, the second on the bottom and right. The
    // corners they share, (5,1) and (1,4), take the second colour, so the white sides are one
    // pixel shorter.
    fdc.Draw3dRect(1, 1, 5, 4, RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(art(frame, 0, 0, 8, 6), "oooooooo|o....#oo|o.ooo#oo|o.ooo#oo|o#####oo|oooooooo");
}

TEST(CDC, SetPixelGetPixelAndFloodFill)
{
    QImage img = filledImage(20, 20);
    CDC dc(&img);
    EXPECT_EQ(dc.SetPixel(3, 4, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(3, 4), RGB(10, 20, 30));
    // Columns run from 0 to 19, so x = 20 is just outside. Outside the image both calls return
    // CLR_INVALID, a value no RGB colour has.
    EXPECT_EQ(dc.GetPixel(20, 4), CLR_INVALID);
    EXPECT_EQ(dc.SetPixel(-1, 4, 0), CLR_INVALID);

    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(5, 5, 15, 15);
    dc.SelectStockObject(GRAY_BRUSH);
    // FloodFill spreads until it meets the given border colour, here the black outline on 5..14,
    // so the grey stays inside it.
    EXPECT_TRUE(dc.FloodFill(10, 10, RGB(0, 0, 0)));
    EXPECT_EQ(rgbAt(img, 10, 10), 0x808080u);
    EXPECT_EQ(rgbAt(img, 6, 6), 0x808080u);
    EXPECT_EQ(rgbAt(img, 5, 5), 0u);
    EXPECT_EQ(rgbAt(img, 2, 2), 0xFFFFFFu);
    EXPECT_FALSE(dc.FloodFill(5, 5, RGB(0, 0, 0))); // starts on the border
    // With FLOODFILLSURFACE the colour names what is replaced, not what stops the fill. It spreads
    // over connected white and stops at both the black outline and the odd pixel at (3,4).
    EXPECT_TRUE(dc.ExtFloodFill(1, 1, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_EQ(rgbAt(img, 2, 2), 0x808080u);
    EXPECT_EQ(rgbAt(img, 3, 4), 0x0A141Eu); // not white: left alone
}

TEST(CDC, RoundRectCornersAreCut)
{
    QImage img = filledImage(30, 20);
    CDC dc(&img);
    dc.SelectStockObject(BLACK_BRUSH);
    // The last two values are the full width and height of the corner ellipse, so the corners have
    // a radius of 5. The extreme pixels (0,0) and (29,19) are cut off, while the middles of the
    // sides reach the box edge.
    dc.RoundRect(0, 0, 30, 20, 10, 10);
    EXPECT_EQ(rgbAt(img, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(img, 15, 0), 0u);
    EXPECT_EQ(rgbAt(img, 0, 10), 0u);
    EXPECT_EQ(rgbAt(img, 29, 19), 0xFFFFFFu);
    EXPECT_EQ(rgbAt(img, 15, 10), 0u);
}

TEST(CDC, BeziersPassThroughTheirEnds)
{
    QImage img = filledImage(60, 40);
    CDC dc(&img);
    const POINT pts[] = {{2, 30}, {10, 0}, {50, 0}, {57, 30}};
    EXPECT_TRUE(dc.PolyBezier(pts, 4));
    EXPECT_EQ(rgbAt(img, 2, 30), 0u);
    EXPECT_EQ(rgbAt(img, 57, 30), 0xFFFFFFu); // the last pixel is left out, as for lines
    EXPECT_EQ(rgbAt(img, 29, 30), 0xFFFFFFu);
    // PolyBezier needs a start point plus three points per curve, so 4 is accepted and 3 is
    // refused. PolyBezierTo starts from the current position, takes exactly three per curve and
    // moves the position to the last end point.
    EXPECT_FALSE(dc.PolyBezier(pts, 3));
    dc.MoveTo(2, 30);
    const POINT to[] = {{10, 39}, {50, 39}, {57, 30}};
    EXPECT_TRUE(dc.PolyBezierTo(to, 3));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(57, 30));
}

TEST(CDC, ExtremeCoordinatesAndMappingsStayInBounds)
{
    // The minimum is written as a subtraction because 2147483648 does not fit an int, and the
    // minus sign is applied only after the literal has its type.
    const int big = 2147483647, small = -2147483647 - 1;
    QImage img = filledImage(40, 30);
    CDC dc(&img);
    CPen wide(PS_SOLID, 5, RGB(0, 0, 0));
    // State builds up over the passes: the first uses the default mapping, the second an extreme
    // mirrored one, and the third keeps that mapping and adds a wide pen. The clip rectangle set
    // at the end of a pass also stays in force for the next.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 1) {
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(1, 1);
            dc.SetViewportExt(big, -big);
            dc.SetWindowOrg(small, big);
        }
        if (pass == 2)
            dc.SelectObject(&wide);
        dc.SelectStockObject(GRAY_BRUSH);
        dc.Rectangle(small, small, big, big);
        dc.Ellipse(small, small, big, big);
        dc.RoundRect(small, small, big, big, big, big);
        dc.Pie(small, small, big, big, 0, small, big, 0);
        dc.MoveTo(small, small);
        dc.LineTo(big, big);
        const POINT pts[] = {{small, 0}, {big, small}, {0, big}, {big, big}};
        dc.Polygon(pts, 4);
        dc.PolyBezier(pts, 4);
        dc.PatBlt(small, small, big, big, DSTINVERT);
        // Source and target are the same DC, so this also covers a stretched copy whose two areas
        // may overlap.
        dc.StretchBlt(small, 0, big, big, &dc, 0, small, big, 3, SRCCOPY);
        CRgn rgn;
        rgn.CreateRectRgn(small, small, big, big);
        dc.InvertRgn(&rgn);
        dc.FrameRgn(&rgn, CBrush::FromHandle(GetStockObject(BLACK_BRUSH)), big, big);
        dc.IntersectClipRect(small, small, big, big);
        CPoint p(big, small);
        dc.LPtoDP(&p);
        dc.DPtoLP(&p);
    }
    // No particular picture is expected. The test is that the calls return without faulting and
    // leave the image size and its alpha bytes intact.
    EXPECT_EQ(img.size(), QSize(40, 30));
    EXPECT_TRUE(dctest::alphaOpaque(img));
}

// A geometric dash along a figure hundreds of millions of pixels long (a damaged metafile's
// ellipse) is dashed only near the window, the phase over the rest worked out rather than walked,
// so it neither exhausts memory nor vanishes, and shows its dashes.
TEST(CDC, DashedPenOnAHugeFigureIsDashedNearTheWindow)
{
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    QImage img = filledImage(100, 100);
    CDC dc(&img);
    CPen pen(int(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT), 3, &lb);
    dc.SelectObject(&pen);
    dc.SelectStockObject(NULL_BRUSH);
    // The left edge of this circle runs down the middle of the picture.
    dc.Ellipse(50, -100000000, 200000050, 100000000);
    // Down the middle: dashes 9 pixels long with gaps of 3.
    int ink = 0, gaps = 0;
    // Column 51 lies within the 3-pixel pen around x = 50. A gap is counted where white follows
    // black, so a gap already open at row 0 is not counted.
    for (int y = 0; y < 100; ++y) {
        const bool on = rgbAt(img, 51, y) == 0u;
        ink += on;
        gaps += y > 0 && !on && rgbAt(img, 51, y - 1) == 0u;
    }
    // With 9 of 12 pixels painted, 100 rows give about 75, and the tolerance allows for where the
    // phase happens to start. The 100 rows hold just over eight periods, so at least 7 gaps must
    // begin; a solid line would have none.
    EXPECT_NEAR(ink, 75, 6);
    EXPECT_GE(gaps, 7);
    EXPECT_EQ(rgbAt(img, 20, 50), 0xFFFFFFu);
}
