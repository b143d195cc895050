// A gallery of raster pictures as the raster source draws them: a photograph, a picture with
// alpha, a masked one and a mirrored one, each at two zooms and two angles, over a checkered
// ground so that transparency shows. Written to the test output folder (raster-gallery.png).
#include "document/Geometry.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "pictures/CLeadTool.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

constexpr int kPictureW = 60, kPictureH = 40;
constexpr int kCell = 240;   // each drawing's square in the gallery, device pixels

// A sky-to-grass photograph with a sun, so that turns and mirrors are easy to read.
QImage Landscape()
{
    QImage image(kPictureW, kPictureH, QImage::Format_RGB32);
    for (int y = 0; y < kPictureH; ++y)
        for (int x = 0; x < kPictureW; ++x) {
            const bool bSky = y < kPictureH * 6 / 10;
            const int dx = x - 45, dy = y - 10;
            QRgb c = bSky ? qRgb(90 + y * 3, 150 + y * 2, 240) : qRgb(40, 150 - (y - 24) * 3, 40);
            if (dx * dx + dy * dy < 36)
                c = qRgb(255, 210, 0);
            image.setPixel(x, y, c);
        }
    return image;
}

// A red disc on a clear ground, its edge half transparent.
QImage Disc()
{
    QImage image(kPictureW, kPictureH, QImage::Format_ARGB32);
    for (int y = 0; y < kPictureH; ++y)
        for (int x = 0; x < kPictureW; ++x) {
            const double d = std::hypot((x - 29.5) / 28.0, (y - 19.5) / 18.0);
            const int alpha = d < 0.8 ? 255 : d < 1.0 ? 128 : 0;
            image.setPixel(x, y, qRgba(220, 40, 60, alpha));
        }
    return image;
}

// A mask: an opaque black ellipse (the visible part), the rest white and transparent.
KitBitmap EllipseMask()
{
    KitBitmap mask;
    mask.image = QImage(kPictureW, kPictureH, QImage::Format_ARGB32);
    for (int y = 0; y < kPictureH; ++y)
        for (int x = 0; x < kPictureW; ++x) {
            const bool bIn = std::hypot((x - 29.5) / 29.0, (y - 19.5) / 19.0) < 1.0;
            mask.image.setPixel(x, y, bIn ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 0));
        }
    mask.nBitsPerPixel = 32;
    return mask;
}

void Checkers(QImage* pCanvas)
{
    QPainter painter(pCanvas);
    for (int y = 0; y < pCanvas->height(); y += 10)
        for (int x = 0; x < pCanvas->width(); x += 10)
            painter.fillRect(x, y, 10, 10, ((x + y) / 10) % 2 ? QColor(200, 200, 200) : QColor(245, 245, 245));
}

// The bounding box of the object's outline of size w x h turned by the angle about its centre.
CRect TurnedBox(int w, int h, int nAngle)
{
    POINT corners[4];
    RectToPoints(CRect(0, 0, w, h), corners);
    RotatePoints(corners, 4, CPoint(w / 2, h / 2), nAngle);
    return PointsBounds(corners, 4);
}

TEST(LeadToolGallery, PicturesAtTwoZoomsAndTwoAngles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString photo = dir.filePath(QStringLiteral("photo.bmp"));
    const QString disc = dir.filePath(QStringLiteral("disc.png"));
    ASSERT_TRUE(Landscape().save(photo));
    ASSERT_TRUE(Disc().save(disc));
    const KitBitmap mask = EllipseMask();

    enum Row { kPhoto, kAlpha, kMasked, kMirrored, kRows };
    const int zooms[] = {1, 2};
    const int angles[] = {0, 30};
    QImage canvas(kCell * 4, kCell * kRows, QImage::Format_RGB32);
    Checkers(&canvas);
    CDC dc(&canvas);

    // Where each drawing went, in device pixels, to look at afterwards.
    CRect drawn[kRows][4];
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int zoom = zooms[col / 2], angle = angles[col % 2];
            CLeadTool source(row == kAlpha ? disc : photo, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            ASSERT_TRUE(source.IsLoaded());
            if (row == kMasked)
                source.SetMask(&mask);
            if (row == kMirrored)
                source.Mirror();
            // The object is 1.5 times the picture in page units; the page is shown at the zoom.
            const int w = kPictureW * 3 / 2, h = kPictureH * 3 / 2;
            source.SetSize(CRect(0, 0, w, h));
            source.SetRotation(angle);
            CRect box = TurnedBox(w, h, angle);
            const int originX = col * kCell + (kCell - box.Width() * zoom) / 2;
            const int originY = row * kCell + (kCell - box.Height() * zoom) / 2;
            const int saved = dc.SaveDC();
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(1, 1);
            dc.SetViewportExt(zoom, zoom);
            dc.SetViewportOrg(originX, originY);
            box.OffsetRect(-box.left, -box.top);
            source.Draw(&dc, box);
            dc.RestoreDC(saved);
            drawn[row][col] = CRect(originX, originY, originX + box.Width() * zoom, originY + box.Height() * zoom);
        }
    }
    const QString out = velmet::test::outputDir(QStringLiteral("pictures")) + QStringLiteral("/raster-gallery.png");
    ASSERT_TRUE(canvas.save(out));

    auto at = [&](int row, int col, double fx, double fy) {
        const CRect& r = drawn[row][col];
        return canvas.pixel(r.left + int(r.Width() * fx), r.top + int(r.Height() * fy)) & 0xFFFFFF;
    };
    auto isChecker = [](QRgb c) { return c == 0xC8C8C8u || c == 0xF5F5F5u; };
    for (int col = 0; col < 4; ++col) {
        SCOPED_TRACE(col);
        const bool bTurned = col % 2 == 1;
        // The photograph's sky is on top and its grass below, the sun at the top right; mirrored,
        // the grass is on top and the sun at the bottom right.
        if (!bTurned) {
            EXPECT_GT(qBlue(at(kPhoto, col, 0.2, 0.1)), 200);
            EXPECT_GT(qGreen(at(kPhoto, col, 0.2, 0.9)), qBlue(at(kPhoto, col, 0.2, 0.9)));
            EXPECT_EQ(qBlue(at(kPhoto, col, 0.75, 0.25)), 0);   // the sun
            EXPECT_GT(qGreen(at(kMirrored, col, 0.2, 0.1)), qBlue(at(kMirrored, col, 0.2, 0.1)));
            EXPECT_EQ(qBlue(at(kMirrored, col, 0.75, 0.75)), 0);
        } else {
            // Turned, the corners of the box outside the picture are white.
            EXPECT_EQ(at(kPhoto, col, 0.02, 0.02), 0xFFFFFFu);
        }
        // The disc's clear corners and the mask's outside show the ground; their middles are opaque.
        EXPECT_TRUE(isChecker(at(kAlpha, col, 0.5, 0.5)) == false);
        EXPECT_EQ(at(kAlpha, col, 0.5, 0.5), 0xDC283Cu);
        if (!bTurned) {
            EXPECT_TRUE(isChecker(at(kAlpha, col, 0.03, 0.05)));
            EXPECT_TRUE(isChecker(at(kMasked, col, 0.03, 0.05)));
            EXPECT_GT(qBlue(at(kMasked, col, 0.3, 0.4)), 150);   // the sky inside the ellipse
        }
    }
}

} // namespace
