#include "adapters/imaging/ImageKitError.h"
#include "adapters/imaging/KitImageProcessing.h"

#include <gtest/gtest.h>

namespace {

TEST(KitImageProcessing, BrightnessMovesEveryChannelAndKeepsAlpha)
{
    struct Case {
        int change;
        QRgb in, want;
    };
    const Case cases[] = {
        {500, qRgba(255, 0, 100, 128), qRgba(255, 127, 227, 128)},
        {-500, qRgba(255, 0, 100, 255), qRgba(128, 0, 0, 255)},
        {1000, qRgba(1, 2, 3, 0), qRgba(255, 255, 255, 0)},
        {0, qRgba(9, 8, 7, 6), qRgba(9, 8, 7, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        KitBitmap bitmap;
        bitmap.image = QImage(3, 2, QImage::Format_ARGB32);
        bitmap.image.fill(c.in);
        ASSERT_EQ(KitImageProcessing::ChangeBrightness(&bitmap, c.change), ImageKitError::kSuccess);
        EXPECT_EQ(bitmap.image.pixel(2, 1), c.want);
    }
}

TEST(KitImageProcessing, BrightnessRefusesNoPictureAndValuesOffTheScale)
{
    KitBitmap empty;
    EXPECT_EQ(KitImageProcessing::ChangeBrightness(&empty, 10), ImageKitError::kNoBitmap);
    EXPECT_EQ(KitImageProcessing::ChangeBrightness(nullptr, 10), ImageKitError::kNoBitmap);
    KitBitmap bitmap;
    bitmap.image = QImage(1, 1, QImage::Format_RGB32);
    bitmap.image.fill(qRgb(10, 10, 10));
    EXPECT_EQ(KitImageProcessing::ChangeBrightness(&bitmap, 1001), ImageKitError::kInvalidParameter);
    EXPECT_EQ(bitmap.image.pixel(0, 0), qRgb(10, 10, 10));
}

} // namespace
