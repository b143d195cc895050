// The parts of pictures a print job keeps: the same part of the same picture is the same image,
// a changed picture or another part is cut afresh, and what is kept stays within its bounds.
#include "framework/dc/PicturePartCache.h"

#include <gtest/gtest.h>

namespace {

QImage picture(int w, int h, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x % 256, y % 256, (x + y) % 256, 255));
    return image;
}

TEST(PicturePartCache, TheSamePartOfTheSamePictureIsTheSameImage)
{
    PicturePartCache cache;
    QImage photo = picture(40, 30);
    const QRect crop(5, 5, 20, 10);
    const QImage first = cache.Part(photo, photo.cacheKey(), crop, false, false);
    EXPECT_EQ(first.format(), QImage::Format_RGB32);
    EXPECT_TRUE(first == photo.copy(crop).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(cache.Part(photo, photo.cacheKey(), crop, false, false).cacheKey(), first.cacheKey());

    const QImage mirrored = cache.Part(photo, photo.cacheKey(), crop, true, false);
    EXPECT_NE(mirrored.cacheKey(), first.cacheKey());
    EXPECT_TRUE(mirrored == first.mirrored(true, false));
    EXPECT_NE(cache.Part(photo, photo.cacheKey(), QRect(0, 0, 40, 30), false, false).cacheKey(), first.cacheKey());

    // Drawing on the picture gives it a new key; what was handed before keeps its pixels.
    photo.setPixel(6, 6, qRgb(255, 0, 0));
    const QImage changed = cache.Part(photo, photo.cacheKey(), crop, false, false);
    EXPECT_NE(changed.cacheKey(), first.cacheKey());
    EXPECT_EQ(changed.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_NE(first.pixel(1, 1), qRgb(255, 0, 0));
}

TEST(PicturePartCache, AnOpaqueWholePictureIsHandedAsItIs)
{
    PicturePartCache cache;
    const QImage photo = picture(40, 30, QImage::Format_RGB32);
    EXPECT_EQ(cache.Part(photo, photo.cacheKey(), photo.rect(), false, false).cacheKey(), photo.cacheKey());
}

TEST(PicturePartCache, KeepsNoMoreThanItsBounds)
{
    const QImage small = picture(8, 8);
    {
        PicturePartCache cache(16, 1 << 20);
        for (int i = 0; i < 26; ++i)
            cache.Part(small, small.cacheKey(), QRect(0, 0, 1 + i % 8, 1 + i / 8), false, false);
        EXPECT_EQ(cache.Count(), 16);
    }
    const QImage large = picture(100, 100); // 40,000 bytes whole
    PicturePartCache cache(16, 100000);
    // A part larger than the whole budget is handed but not kept.
    const QImage big(200, 200, QImage::Format_RGB32);
    EXPECT_FALSE(cache.Part(big, big.cacheKey(), big.rect(), false, false).isNull());
    EXPECT_EQ(cache.Count(), 0);
    // Large parts push out the ones used longest ago; one used again stays.
    const QImage first = cache.Part(large, large.cacheKey(), QRect(0, 0, 100, 100), false, false);
    for (int i = 1; i < 4; ++i) {
        cache.Part(large, large.cacheKey(), QRect(0, 0, 100, 100 - i), false, false);
        EXPECT_EQ(cache.Part(large, large.cacheKey(), QRect(0, 0, 100, 100), false, false).cacheKey(),
                  first.cacheKey());
        EXPECT_LE(cache.Bytes(), 100000);
    }
    EXPECT_EQ(cache.Count(), 2);
}

} // namespace
