// Two threads drawing into two memory DCs share only immutable stock objects and the locked
// handle table; each must get exactly the picture the main thread gets.
#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"

#include <QImage>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The seed enters the picture through the pen and hatch colours alone, so equal seeds must give
// equal images.
QImage drawScene(int seed)
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(nullptr, 160, 120);
    CBitmap* old = mem.SelectObject(&bmp);
    for (int round = 0; round < 40; ++round) {
        mem.SelectStockObject(round % 2 ? GRAY_BRUSH : NULL_BRUSH);
        CPen pen(PS_DOT, 0, RGB(seed * 40, round * 5, 200));
        CPen* oldPen = mem.SelectObject(&pen);
        mem.SetROP2(round % 3 ? R2_COPYPEN : R2_XORPEN);
        mem.Ellipse(round, round, 150 - round, 110 - round / 2);
        CBrush hatch(round % 6, RGB(255, seed * 60, 0));
        CRect r(round * 3, 5, round * 3 + 20, 40);
        mem.FillRect(&r, &hatch);
        CRgn rgn;
        // The region's right edge moves from 90 to 129, so each round inverts a wider ellipse.
        rgn.CreateEllipticRgn(10, 60, 90 + round, 118);
        mem.InvertRgn(&rgn);
        // The pen dies at the end of this round, so it must leave the DC first.
        mem.SelectObject(oldPen);
        mem.PatBlt(0, 0, 160, 120, DSTINVERT);
    }
    // A deep copy, because the bitmap that owns these pixels ends with this function.
    QImage out = bmp.GetImage()->copy();
    // bmp is declared after mem and is destroyed before it, so it must not stay selected.
    mem.SelectObject(old);
    return out;
}

} // namespace

TEST(CDCThread, TwoThreadsDrawTheSamePicturesAsOne)
{
    const QImage want1 = drawScene(1), want2 = drawScene(2);
    QImage got1, got2;
    std::thread a([&] { got1 = drawScene(1); });
    std::thread b([&] { got2 = drawScene(2); });
    a.join();
    b.join();
    EXPECT_EQ(got1, want1);
    EXPECT_EQ(got2, want2);
    // Guards against a scene that ignores the seed, which would let the comparisons above pass for
    // swapped results.
    EXPECT_NE(want1, want2);
}
