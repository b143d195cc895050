// Page-sized pictures on memory of their own: the layout Qt would give them, pixels that can be
// written and read everywhere, copies that do not disturb the original, and ordinary pictures
// below the threshold or for sizes that make no picture.
#include "framework/dib/LargeImage.h"

#include <gtest/gtest.h>

TEST(LargeImage, PageSizedPicturesAreOrdinaryPicturesToTheirUsers)
{
    struct Case {
        int width;
        int height;
        QImage::Format format;
    };
    // An A4 page at 300 dots an inch, and odd widths in 24-bit and 8-bit formats (rows padded
    // to four bytes).
    for (const Case& c : {Case{2481, 3507, QImage::Format_RGB32}, Case{3001, 1001, QImage::Format_RGB888},
                          Case{3001, 2001, QImage::Format_Grayscale8}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format);
        QImage image = LargeImage::Create(c.width, c.height, c.format);
        ASSERT_FALSE(image.isNull());
        const QImage reference(c.width, c.height, c.format);
        EXPECT_GE(image.sizeInBytes(), LargeImage::kMinBytes);
        EXPECT_EQ(image.size(), reference.size());
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.bytesPerLine(), reference.bytesPerLine());
        // Mapped on its own: its pixels start on a large page.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(image.constBits()) % (std::uintptr_t(2) << 20), 0u);

        image.fill(Qt::white);
        image.setPixel(0, 0, qRgb(1, 2, 3));
        image.setPixel(c.width - 1, c.height - 1, qRgb(4, 5, 6));
        const QImage copy = image.copy();
        image.setPixel(c.width / 2, c.height / 2, qRgb(7, 8, 9));
        EXPECT_EQ(copy.pixel(0, 0), image.pixel(0, 0));
        EXPECT_EQ(copy.pixel(c.width - 1, c.height - 1), image.pixel(c.width - 1, c.height - 1));
        EXPECT_NE(copy.pixel(c.width / 2, c.height / 2), image.pixel(c.width / 2, c.height / 2));

        // A shared picture changed through one holder is copied first, as any QImage.
        QImage shared = image;
        shared.setPixel(1, 1, qRgb(10, 11, 12));
        EXPECT_NE(shared.constBits(), image.constBits());
        EXPECT_NE(shared.pixel(1, 1), image.pixel(1, 1));
    }
}

TEST(LargeImage, SmallOrImpossibleSizesGiveOrdinaryOrNullPictures)
{
    const QImage small = LargeImage::Create(100, 100, QImage::Format_RGB32);
    ASSERT_FALSE(small.isNull());
    EXPECT_EQ(small.size(), QSize(100, 100));
    EXPECT_LT(small.sizeInBytes(), LargeImage::kMinBytes);

    EXPECT_TRUE(LargeImage::Create(0, 100, QImage::Format_RGB32).isNull());
    EXPECT_TRUE(LargeImage::Create(100, -1, QImage::Format_RGB32).isNull());
    EXPECT_TRUE(LargeImage::Create(100, 100, QImage::Format_Invalid).isNull());
    // Rows too long for a picture's row length.
    EXPECT_TRUE(LargeImage::Create(0x7FFFFFFF, 2, QImage::Format_RGB32).isNull());
}
