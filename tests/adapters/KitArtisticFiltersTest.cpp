// The kit's artistic filters: every filter works in place on a picture of any size, keeps its
// size and alpha, changes a picture with detail, refuses no picture and values out of range
// (leaving the picture as it was), and a few give exactly known pixels.
#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitArtisticFilters.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <functional>

namespace {

using Filter = std::function<int(KitBitmap*)>;

// Pairs a label for failure messages with a call that returns the kit's code. Both the list of
// good calls and the list of refused ones use it, and an entry that leaves out the last value gets
// bMoves false, so its alpha is compared pixel by pixel.
struct Named {
    const char* name;
    Filter run;
    bool bMoves = false;   // moves pixels about, their alpha with them
};

// A picture with detail: a colour gradient, a dark disc and a light bar.
KitBitmap Picture(int w = 90, int h = 60, bool bAlpha = false)
{
    KitBitmap b;
    b.image = QImage(w, h, bAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // At the default 90 x 60 the red at column 45 is 45 * 255 / 90 = 127, and the alpha runs from
    // 0 at the top left to 89 + 59 = 148, so the remainder by 256 matters for larger pictures
    // only.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.image.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, 128, bAlpha ? (x + y) % 256 : 255));
    QPainter p(&b.image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 60));
    // For 90 x 60 the disc has its centre at (30, 30) and radius 15, and the bar below starts at
    // (45, 12), 30 wide and 10 high. Both are opaque, so they also give the alpha picture sharp
    // steps in its alpha.
    p.drawEllipse(QPoint(w / 3, h / 2), h / 4, h / 4);
    p.setBrush(QColor(250, 240, 200));
    p.drawRect(w / 2, h / 5, w / 3, h / 6);
    // The painter is still alive when the return value is made, so painting has to end before the
    // image is handed out.
    p.end();
    // Depth and alpha flag are fields of their own beside the image's format and are set here to
    // agree with it.
    b.nBitsPerPixel = bAlpha ? 32 : 24;
    b.bAlpha = bAlpha;
    return b;
}

KitBitmap Flat(QRgb colour, int w = 20, int h = 20)
{
    KitBitmap b;
    b.image = QImage(w, h, QImage::Format_RGB32);
    b.image.fill(colour);
    b.nBitsPerPixel = 24;
    return b;
}

// Each filter with the values its filter record gives it by default.
std::vector<Named> Everything()
{
    using K = KitArtisticFilters;
    // The 45 and 30 that come back in this list are half of 90 and 60, the middle of the test
    // picture. The same calls also run on a 1 x 1 picture, where that point lies far outside.
    return {
        {"shadow", [](KitBitmap* p) { return K::Shadow(p, 1, 0, 0); }},
        {"tiles",
         [](KitBitmap* p) {
             // Fields not assigned here keep the defaults of the struct, as they do for the light
             // and the bricks below.
             K::TileParams t;
             t.nTileWidth = 9;
             t.nTileHeight = 6;
             t.nOriginX = 45;
             t.nOriginY = 30;
             return K::Tiles(p, t);
         }},
        {"ripple", [](KitBitmap* p) { return K::Ripple(p, 30, 6, 0, 45, 30); }, true},
        {"zigzag", [](KitBitmap* p) { return K::ZigZag(p, 30, 6, 0, 45, 30); }, true},
        {"dry brush", [](KitBitmap* p) { return K::DryBrush(p, 10); }},
        {"impressionist", [](KitBitmap* p) { return K::Impressionist(p, 6, 6); }, true},
        {"pointillist", [](KitBitmap* p) { return K::Pointillist(p, 4, qRgb(255, 255, 255)); }},
        {"diffuse glow", [](KitBitmap* p) { return K::DiffuseGlow(p, 500, 500, 100, qRgb(255, 255, 255)); }},
        {"wind", [](KitBitmap* p) { return K::Wind(p, 50, 0, 30); }},
        {"find edges", [](KitBitmap* p) { return K::FindEdges(p, 50, 0, 0); }},
        {"emboss", [](KitBitmap* p) { return K::Emboss(p, 31500, 50, 10); }},
        {"glow", [](KitBitmap* p) { return K::Glow(p, 20, 10, 0); }},
        {"spotlight",
         [](KitBitmap* p) {
             K::LightParams l;
             l.cx = 45;
             l.cy = 30;
             return K::Spotlight(p, l);
         }},
        {"glass", [](KitBitmap* p) { return K::GlassBlocks(p, 20, 20); }, true},
        {"pixelate", [](KitBitmap* p) { return K::Pixelate(p, 10, 10, 100, 45, 30); }},
        {"bricks", [](KitBitmap* p) { return K::Bricks(p, K::BrickParams()); }},
        {"unsharp mask", [](KitBitmap* p) { return K::UnsharpMask(p, 60, 60, 0); }},
    };
}

TEST(KitArtisticFilters, EveryFilterChangesAPictureInPlaceKeepingItsSizeAndAlpha)
{
    for (const Named& f : Everything()) {
        SCOPED_TRACE(f.name);
        for (bool bAlpha : {false, true}) {
            KitBitmap b = Picture(90, 60, bAlpha);
            // A deep copy, so the comparison does not depend on the filter detaching shared pixels
            // before it writes.
            const QImage before = b.image.copy();
            ASSERT_EQ(f.run(&b), ImageKitError::kSuccess);
            EXPECT_EQ(b.image.size(), QSize(90, 60));
            // QImage also counts a different size or format as unequal, so the size and alpha
            // checks around this one keep it from passing for the wrong reason.
            EXPECT_NE(b.image, before);
            EXPECT_EQ(b.image.hasAlphaChannel(), bAlpha);
            if (!f.bMoves) {
                // Samples rows 0, 7, ... 56 and columns 0, 11, ... 88, which is 81 pixels. An
                // RGB32 picture reads as alpha 255 throughout, so this says most in the run with
                // alpha.
                for (int y = 0; y < 60; y += 7)
                    for (int x = 0; x < 90; x += 11)
                        EXPECT_EQ(qAlpha(b.image.pixel(x, y)), qAlpha(before.pixel(x, y))) << x << "," << y;
            }
        }
        // Tiny pictures do not trouble any filter.
        KitBitmap one = Flat(qRgb(10, 200, 30), 1, 1);
        // Only the code and the size are asked for here, since one pixel may rightly come out
        // unchanged.
        EXPECT_EQ(f.run(&one), ImageKitError::kSuccess);
        EXPECT_EQ(one.image.size(), QSize(1, 1));
        // No picture.
        KitBitmap none;
        EXPECT_EQ(f.run(&none), ImageKitError::kNoBitmap);
        // A null pointer gives the same code as an empty picture, so a filter has to test the
        // pointer before it looks at the image.
        EXPECT_EQ(f.run(nullptr), ImageKitError::kNoBitmap);
    }
}

TEST(KitArtisticFilters, ValuesOutOfRangeAreRefusedAndLeaveThePicture)
{
    using K = KitArtisticFilters;
    // These three differ from the defaults in a single field, so the refusal can only come from
    // that field. The lambdas below hold them by reference, so they must live as long as the list.
    K::TileParams noTiles;
    noTiles.nTileWidth = 0;
    K::BrickParams thinBricks;
    thinBricks.nBrickHeight = 1;
    K::LightParams otherLight;
    otherLight.nMode = 2;
    const std::vector<Named> bad = {
        {"shadow angle", [](KitBitmap* p) { return K::Shadow(p, 8, 0, 0); }},
        {"tiles", [&](KitBitmap* p) { return K::Tiles(p, noTiles); }},
        {"ripple frequency", [](KitBitmap* p) { return K::Ripple(p, 30, 0, 0, 1, 1); }},
        {"zigzag amplitude", [](KitBitmap* p) { return K::ZigZag(p, 1001, 6, 0, 1, 1); }},
        {"dry brush", [](KitBitmap* p) { return K::DryBrush(p, 0); }},
        {"impressionist", [](KitBitmap* p) { return K::Impressionist(p, 6, 101); }},
        {"pointillist", [](KitBitmap* p) { return K::Pointillist(p, 0, 0); }},
        {"diffuse glow", [](KitBitmap* p) { return K::DiffuseGlow(p, -1, 0, 0, 0); }},
        {"wind", [](KitBitmap* p) { return K::Wind(p, 50, 0, 101); }},
        {"find edges", [](KitBitmap* p) { return K::FindEdges(p, 256, 0, 0); }},
        {"emboss", [](KitBitmap* p) { return K::Emboss(p, 0, 101, 10); }},
        {"glow", [](KitBitmap* p) { return K::Glow(p, 20, 10, -1); }},
        {"spotlight", [&](KitBitmap* p) { return K::Spotlight(p, otherLight); }},
        {"glass", [](KitBitmap* p) { return K::GlassBlocks(p, 0, 20); }},
        {"pixelate", [](KitBitmap* p) { return K::Pixelate(p, 10, 0, 100, 0, 0); }},
        {"bricks", [&](KitBitmap* p) { return K::Bricks(p, thinBricks); }},
        {"unsharp mask", [](KitBitmap* p) { return K::UnsharpMask(p, 60, 0, 0); }},
    };
    for (const Named& f : bad) {
        SCOPED_TRACE(f.name);
        // Each call gets a fresh picture, so a change made by one filter cannot be carried into
        // the check of the next.
        KitBitmap b = Picture();
        const QImage before = b.image.copy();
        EXPECT_EQ(f.run(&b), ImageKitError::kInvalidParameter);
        EXPECT_EQ(b.image, before);
    }
}

TEST(KitArtisticFilters, KnownPixels)
{
    using K = KitArtisticFilters;
    // A flat picture has no edges: white outlines everywhere, mid-grey relief, nothing to sharpen.
    KitBitmap edges = Flat(qRgb(90, 40, 200));
    ASSERT_EQ(K::FindEdges(&edges, 50, 0, 0), ImageKitError::kSuccess);
    EXPECT_EQ(edges.image.pixel(10, 10), qRgb(255, 255, 255));
    KitBitmap relief = Flat(qRgb(90, 40, 200));
    ASSERT_EQ(K::Emboss(&relief, 31500, 50, 10), ImageKitError::kSuccess);
    EXPECT_EQ(relief.image.pixel(10, 10), qRgb(128, 128, 128));
    KitBitmap sharp = Flat(qRgb(90, 40, 200));
    ASSERT_EQ(K::UnsharpMask(&sharp, 60, 60, 0), ImageKitError::kSuccess);
    EXPECT_EQ(sharp.image.pixel(10, 10), qRgb(90, 40, 200));

    // Pixel blocks take their mean colour: a picture half black, half white in 10-pixel columns
    // that a 20-pixel block spans gives mid grey.
    KitBitmap blocks = Flat(qRgb(0, 0, 0), 40, 20);
    // The first block covers columns 0 to 19, half black and half white, with a mean of 255 / 2 =
    // 127.5. The expected 127 means the mean is cut, not rounded. Columns 20 to 39 form the second
    // block and stay black.
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            blocks.image.setPixel(x, y, qRgb(255, 255, 255));
    ASSERT_EQ(K::Pixelate(&blocks, 20, 20, 100, 0, 0), ImageKitError::kSuccess);
    EXPECT_EQ(blocks.image.pixel(3, 3), qRgb(127, 127, 127));
    EXPECT_EQ(blocks.image.pixel(25, 3), qRgb(0, 0, 0));
    // At no opacity the blocks leave the picture.
    KitBitmap clear = Picture();
    const QImage before = clear.image.copy();
    ASSERT_EQ(K::Pixelate(&clear, 20, 20, 0, 0, 0), ImageKitError::kSuccess);
    EXPECT_EQ(clear.image, before);

    // The spotlight's middle is brighter than its corners.
    KitBitmap lit = Flat(qRgb(100, 100, 100), 41, 41);
    K::LightParams light;
    light.cx = 20;
    light.cy = 20;
    ASSERT_EQ(K::Spotlight(&lit, light), ImageKitError::kSuccess);
    EXPECT_GT(qRed(lit.image.pixel(20, 20)), 100);
    EXPECT_LT(qRed(lit.image.pixel(0, 0)), 100);

    // The grout between tiles and the mortar between bricks take their colour.
    KitBitmap tiles = Flat(qRgb(0, 0, 255), 40, 40);
    K::TileParams t;
    t.nTileWidth = 10;
    t.nTileHeight = 10;
    t.grout = qRgb(50, 50, 50);
    ASSERT_EQ(K::Tiles(&tiles, t), ImageKitError::kSuccess);
    // Counted from the left edge, column 10 is where the second tile begins, while row 15 is
    // midway between the seams at 10 and 20. The pixel therefore lies on an upright seam alone.
    EXPECT_EQ(tiles.image.pixel(10, 15), qRgb(50, 50, 50));
    KitBitmap bricks = Flat(qRgb(0, 0, 255), 130, 50);
    // The two pixels below rest on the default brick height, mortar width and mortar colour, so a
    // change to those defaults has to be followed here.
    ASSERT_EQ(K::Bricks(&bricks, K::BrickParams()), ImageKitError::kSuccess);
    EXPECT_EQ(bricks.image.pixel(30, 21), qRgb(200, 200, 200));   // the mortar under the first row
    EXPECT_EQ(bricks.image.pixel(30, 10), qRgb(0, 0, 255));       // inside a brick
}

TEST(KitBitmap, TheFourTurnedPerspectivesSwapTheSeenSize)
{
    // The sides differ, so a swap shows. The image stays 30 x 100 throughout: the seen size
    // follows from nViewPerspective alone, with 1 to 4 keeping the sides and 5 to 8 exchanging
    // them.
    KitBitmap b = Flat(qRgb(1, 2, 3), 30, 100);
    for (int perspective = 1; perspective <= 8; ++perspective) {
        b.nViewPerspective = perspective;
        const bool turned = perspective >= 5;
        EXPECT_EQ(b.IsTurned(), turned) << perspective;
        EXPECT_EQ(b.ViewSize(), turned ? QSize(100, 30) : QSize(30, 100)) << perspective;
    }
}

} // namespace
