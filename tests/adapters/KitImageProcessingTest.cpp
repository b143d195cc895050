/*
 * Checks the in-place colour adjustments and the blur on small pictures built in memory. The
 * colour tests run tables of cases: a picture is filled with one colour, the operation is called,
 * and a single pixel is compared with the wanted colour and alpha. The blur test uses a black and
 * white edge instead and asks how the grey levels run across it. Results come back as
 * ImageKitError codes, and values off the scale or a missing picture are expected to be refused.
 */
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
    // The scale of 1000 stands for 255 levels, so 500 moves a channel by 127.5, cut to 127: 100
    // becomes 227, and 255 stays at the top. Downwards 255 becomes 128 and 100 stops at 0. The
    // case with alpha 0 shows that colours move even where nothing is visible.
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
        // The last pixel of the 3 x 2 picture, so a loop that stops a row or a column short is
        // noticed.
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
    // One past the largest value accepted above. The pixel must still hold its old colour after
    // the refusal.
    EXPECT_EQ(KitImageProcessing::ChangeBrightness(&bitmap, 1001), ImageKitError::kInvalidParameter);
    EXPECT_EQ(bitmap.image.pixel(0, 0), qRgb(10, 10, 10));
}

// One pixel through each colour adjustment; alpha always stays.
TEST(KitImageProcessing, ContrastSaturationAndHueMoveColoursAsTheirScalesSay)
{
    using Op = int (*)(KitBitmap*, int);
    struct Case {
        const char* name;
        Op op;
        int value;
        QRgb in, want;
    };
    // Contrast scales the distance from 128: halved, 255 gives 128 + 63.5, cut to 191; doubled,
    // 160 gives 192 and 100 gives 72, within the tolerance. Saturation scales the distance from
    // qGray: (150, 100, 100) has grey 117, so doubling gives 117 + 66 = 183 and 117 - 34 = 83.
    // Pure red has grey 255 * 11 / 32 = 87.
    const Case cases[] = {
        {"contrast down to flat grey", KitImageProcessing::ChangeContrast, -1000, qRgba(255, 0, 30, 77), qRgba(128, 128, 128, 77)},
        {"contrast halved", KitImageProcessing::ChangeContrast, -500, qRgba(255, 0, 128, 255), qRgba(191, 64, 128, 255)},
        {"contrast doubled", KitImageProcessing::ChangeContrast, 500, qRgba(160, 100, 255, 255), qRgba(193, 73, 255, 255)},
        {"saturation to grey", KitImageProcessing::ChangeSaturation, -1000, qRgba(255, 0, 0, 9), qRgba(87, 87, 87, 9)},
        {"saturation up keeps greys", KitImageProcessing::ChangeSaturation, 1000, qRgba(90, 90, 90, 255), qRgba(90, 90, 90, 255)},
        {"saturation up", KitImageProcessing::ChangeSaturation, 1000, qRgba(150, 100, 100, 255), qRgba(183, 83, 83, 255)},
        {"hue a third round: red to green", KitImageProcessing::ChangeHue, 120, qRgba(255, 0, 0, 200), qRgba(0, 255, 0, 200)},
        {"hue backwards: red to blue", KitImageProcessing::ChangeHue, -120, qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 255)},
        {"hue leaves grey", KitImageProcessing::ChangeHue, 90, qRgba(40, 40, 40, 255), qRgba(40, 40, 40, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitBitmap bitmap;
        bitmap.image = QImage(2, 2, QImage::Format_ARGB32);
        bitmap.image.fill(c.in);
        ASSERT_EQ(c.op(&bitmap, c.value), ImageKitError::kSuccess);
        const QRgb got = bitmap.image.pixel(1, 1);
        // One level either way allows for rounding in the colour arithmetic. Alpha has no such
        // allowance, because it is not part of the calculation.
        EXPECT_NEAR(qRed(got), qRed(c.want), 1);
        EXPECT_NEAR(qGreen(got), qGreen(c.want), 1);
        EXPECT_NEAR(qBlue(got), qBlue(c.want), 1);
        EXPECT_EQ(qAlpha(got), qAlpha(c.want));
    }
    KitBitmap bitmap;
    bitmap.image = QImage(1, 1, QImage::Format_RGB32);
    EXPECT_EQ(KitImageProcessing::ChangeContrast(&bitmap, -1001), ImageKitError::kInvalidParameter);
    EXPECT_EQ(KitImageProcessing::ChangeSaturation(&bitmap, 1001), ImageKitError::kInvalidParameter);
    EXPECT_EQ(KitImageProcessing::ChangeHue(&bitmap, 361), ImageKitError::kInvalidParameter);
    EXPECT_EQ(KitImageProcessing::ChangeHue(nullptr, 10), ImageKitError::kNoBitmap);
}

TEST(KitImageProcessing, GaussianBlurSpreadsAnEdgeAndKeepsFlatAreas)
{
    KitBitmap bitmap;
    bitmap.image = QImage(40, 10, QImage::Format_RGB32);
    bitmap.image.fill(qRgb(0, 0, 0));
    // White starts at column 20, so the edge lies between columns 19 and 20. Columns 2 and 38 are
    // 18 or more pixels away from the other colour.
    for (int y = 0; y < 10; ++y)
        for (int x = 20; x < 40; ++x)
            bitmap.image.setPixel(x, y, qRgb(255, 255, 255));
    ASSERT_EQ(KitImageProcessing::GaussianBlur(&bitmap, 6), ImageKitError::kSuccess);
    EXPECT_EQ(qRed(bitmap.image.pixel(2, 5)), 0);      // far from the edge: as it was
    EXPECT_EQ(qRed(bitmap.image.pixel(38, 5)), 255);
    EXPECT_GT(qRed(bitmap.image.pixel(18, 5)), 20);    // the edge is soft on both sides
    EXPECT_LT(qRed(bitmap.image.pixel(21, 5)), 235);
    // The grey has to rise towards the white side, which a blur that merely added noise would not
    // give.
    EXPECT_LT(qRed(bitmap.image.pixel(18, 5)), qRed(bitmap.image.pixel(19, 5)));
    EXPECT_EQ(KitImageProcessing::GaussianBlur(&bitmap, 0), ImageKitError::kInvalidParameter);
}

} // namespace
