// CImageList: images from a strip with a mask colour or a mask bitmap, drawing styles,
// replace and remove, image information.
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/listctrl/CImageList.h"
#include "support/TestPaths.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The background of each strip image, and the colour the tests pass to Add as the mask. The two
// must agree exactly, since a pixel of any other colour counts as part of the picture.
constexpr QRgb kMagenta = qRgb(255, 0, 255);

// A strip of n 8 x 8 images: image i is a square of colour i on magenta, inset by i + 1.
CBitmap* makeStrip(CBitmap& bmp, int n)
{
    // The loops below paint x and y from 2 to 5 inside each 8 pixel cell, so every image has a two
    // pixel border of mask colour. The pixel samples in the tests rely on this: cell pixel (0, 0)
    // is masked and (3, 3) is opaque.
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 255)};
    QImage img(8 * n, 8, QImage::Format_RGB32);
    img.fill(kMagenta);
    for (int i = 0; i < n; ++i)
        for (int y = 2; y < 6; ++y)
            for (int x = 2; x < 6; ++x)
                img.setPixel(i * 8 + x, y, colours[i % 3]);
    bmp.CreateFromImage(img);
    return &bmp;
}

// Drops the alpha byte, which QImage::pixel reports as 0xFF for RGB32 images, so results compare
// with plain 0xRRGGBB values.
QRgb rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

} // namespace

TEST(CImageList, MaskColourMakesThosePixelsTransparent)
{
    CImageList list;
    ASSERT_TRUE(list.Create(8, 8, ILC_COLOR32 | ILC_MASK, 3, 1));
    CBitmap strip;
    // Add returns the index of the first new image, and the 24 pixel strip is cut into three
    // images of the list's width of 8.
    EXPECT_EQ(list.Add(makeStrip(strip, 3), RGB(255, 0, 255)), 0);
    EXPECT_EQ(list.GetImageCount(), 3);

    QImage target(40, 20, QImage::Format_RGB32);
    target.fill(qRgb(200, 200, 200));
    CDC dc(&target);
    struct Case {
        UINT style;
        COLORREF bk;
        QRgb corner; // a masked pixel
    };
    // The background colour shows through masked pixels only with ILD_NORMAL. ILD_TRANSPARENT
    // ignores it, and CLR_NONE leaves nothing to paint.
    const Case cases[] = {
        {ILD_TRANSPARENT, CLR_NONE, qRgb(200, 200, 200)},
        {ILD_NORMAL, CLR_NONE, qRgb(200, 200, 200)},
        {ILD_NORMAL, RGB(0, 0, 0), qRgb(0, 0, 0)},
        {ILD_TRANSPARENT, RGB(0, 0, 0), qRgb(200, 200, 200)},
    };
    for (const Case& c : cases) {
        target.fill(qRgb(200, 200, 200));
        list.SetBkColor(c.bk);
        ASSERT_TRUE(list.Draw(&dc, 1, CPoint(10, 5), c.style));
        // Image 1 drawn at (10, 5) covers x 10 to 17 and y 5 to 12. So (10, 5) is its masked
        // corner, (13, 8) is cell pixel (3, 3) inside the green square, and (9, 8) lies one column
        // to its left.
        EXPECT_EQ(rgb(target, 10, 5), c.corner & 0xFFFFFF) << c.style << " " << c.bk;
        EXPECT_EQ(rgb(target, 13, 8), 0x00A000u) << "the opaque part";
        EXPECT_EQ(rgb(target, 9, 8), 0xC8C8C8u) << "nothing outside the image";
    }
    // With three images the last valid index is 2.
    EXPECT_FALSE(list.Draw(&dc, 3, CPoint(0, 0), ILD_NORMAL));
    QImage out = target.scaled(160, 80);
    out.save(velmet::test::outputDir("listctrl") + "/imagelist-mask.png");
}

TEST(CImageList, SelectedAndFocusBlendTheOpaquePixels)
{
    CImageList list;
    ASSERT_TRUE(list.Create(8, 8, ILC_COLOR32 | ILC_MASK, 1, 1));
    CBitmap strip;
    list.Add(makeStrip(strip, 1), RGB(255, 0, 255));
    QImage target(8, 8, QImage::Format_RGB32);
    CDC dc(&target);
    target.fill(qRgb(255, 255, 255));
    list.Draw(&dc, 0, CPoint(0, 0), ILD_SELECTED | ILD_TRANSPARENT);
    const QRgb half = target.pixel(3, 3);
    EXPECT_EQ(rgb(target, 0, 0), 0xFFFFFFu) << "transparent pixels stay";
    // Repainted white so that both styles are measured from the same start.
    target.fill(qRgb(255, 255, 255));
    list.Draw(&dc, 0, CPoint(0, 0), ILD_FOCUS | ILD_TRANSPARENT);
    const QRgb quarter = target.pixel(3, 3);
    // Red blended with the highlight colour: less red the more it is blended.
    EXPECT_LT(qRed(half), qRed(quarter));
    // Shows that the focus style blends at all; without this, a pure red result would still
    // satisfy the comparison above.
    EXPECT_LT(qRed(quarter), 255);
    EXPECT_GT(qBlue(half), qBlue(quarter));
}

TEST(CImageList, MaskBitmapReplaceRemoveAndInfo)
{
    CImageList list;
    ASSERT_TRUE(list.Create(8, 8, ILC_COLOR32 | ILC_MASK, 2, 2));
    CBitmap strip, mask;
    makeStrip(strip, 2);
    QImage m(16, 8, QImage::Format_RGB32);
    // White in the mask hides a pixel and black shows it, so image 1 is hidden completely.
    m.fill(Qt::white);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            m.setPixel(x, y, qRgb(0, 0, 0)); // only the left half of image 0 shows
    mask.CreateFromImage(m);
    EXPECT_EQ(list.Add(&strip, &mask), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    const QImage img0 = list.GetImage(0);
    // Both samples lie in the red square, x 2 to 5, so only the mask tells them apart: x 3 is
    // black in it, x 5 is white.
    EXPECT_EQ(qAlpha(img0.pixel(3, 3)), 255);
    EXPECT_EQ(qAlpha(img0.pixel(5, 3)), 0);

    IMAGEINFO info;
    ASSERT_TRUE(list.GetImageInfo(1, &info));
    EXPECT_EQ(CRect(info.rcImage), CRect(8, 0, 16, 8));
    ASSERT_NE(info.hbmImage, nullptr);
    ASSERT_NE(info.hbmMask, nullptr);
    EXPECT_EQ(info.hbmImage->GetImage()->width(), 16);

    // Replace image 1 with a plain blue one, remove image 0: the blue one is first.
    QImage blue(8, 8, QImage::Format_ARGB32);
    blue.fill(qRgb(0, 0, 255));
    EXPECT_EQ(list.Replace(1, blue), 1);
    // Removing an image moves the later ones down by one, so index 1 becomes index 0.
    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 1);
    EXPECT_EQ(list.GetImage(0).pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_FALSE(list.Remove(4));
    // An index of -1 empties the whole list, while 4 is refused as out of range.
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
    EXPECT_FALSE(list.Create(0, 8, ILC_MASK, 1, 1));
    CImageList empty;
    EXPECT_EQ(empty.Add(&strip, RGB(0, 0, 0)), -1) << "a list not created takes nothing";
}

TEST(CImageList, IconsTakeAlphaAsMask)
{
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1));
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    // Opaque black differs from the transparent pixels around it in alpha alone, so a mask derived
    // from colour would lose it.
    icon.setPixel(1, 1, qRgba(0, 0, 0, 255));
    EXPECT_EQ(list.Add(icon), 0);
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(qRgb(10, 20, 30));
    CDC dc(&target);
    list.Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT);
    EXPECT_EQ(rgb(target, 1, 1), 0u) << "a black opaque pixel stays black";
    EXPECT_EQ(rgb(target, 2, 2), 0x0A141Eu);
}
