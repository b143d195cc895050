// The picture object's geometry and drawing: the fitting table, fit to frame, flips and the crop,
// the frame shapes' clip, drawing at two zooms and a quarter turn (saved as PNG), the empty
// frame on screen and on paper.
#include "settings/ProgramFolders.h"
#include "document/CDtpDocument.h"
#include "framework/ctrl/BitmapResources.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"
#include "resources/ProgramBitmaps.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {

using velmet::test::outputDir;

template <class Pred>
int Count(const QImage& image, const QRect& r, Pred pred)
{
    int n = 0;
    const QRect c = r.intersected(image.rect());
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x)
            if (pred(QColor(image.pixel(x, y))))
                ++n;
    return n;
}

bool Red(const QColor& c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; }
bool Blue(const QColor& c) { return c.blue() > 180 && c.red() < 80 && c.green() < 80; }
bool White(const QColor& c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }

class PictureDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        // 80 x 40: left half red, right half blue.
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 255));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        m_file = m_tmp.path() + QStringLiteral("/halves.png");
        ASSERT_TRUE(image.save(m_file, "PNG"));
    }
    std::unique_ptr<CDrawImage> Make(const CRect& r, BOOL bFixed = FALSE, int nShape = 0)
    {
        auto picture = std::make_unique<CDrawImage>(r, bFixed, nShape);
        picture->m_pDocument = &m_doc;
        picture->m_strFileName = CString(m_file);
        picture->m_ptCenter = CPoint(r.CenterPoint());
        EXPECT_TRUE(picture->ReloadSource());
        return picture;
    }
    QTemporaryDir m_tmp;
    QString m_file;
    CDtpDocument m_doc;
};

}  // namespace

TEST(CDrawImageGeometry, FittingTable)
{
    struct Case {
        CRect frame;
        int n, m, align;
        CRect expected;
        int width;
    } cases[] = {
        // A wide picture in a tall frame fills the width, centred vertically.
        {CRect(0, 0, 100, 300), 2, 1, 0, CRect(0, 125, 100, 175), 1},
        // A tall picture in a wide frame fills the height, centred horizontally.
        {CRect(0, 0, 300, 100), 1, 2, 0, CRect(125, 0, 175, 100), 0},
        // A wide frame, a wider picture: the height would overflow the width, so the width wins.
        {CRect(0, 0, 200, 100), 4, 1, 0, CRect(0, 25, 200, 75), 1},
        // A tall frame, a taller picture: the height wins.
        {CRect(0, 0, 100, 200), 1, 4, 0, CRect(25, 0, 75, 200), 0},
        // Alignments 1/3 keep the top-left, 2/4 the bottom-right, 5 stretches.
        {CRect(0, 0, 100, 300), 2, 1, 1, CRect(0, 0, 100, 50), 1},
        {CRect(0, 0, 100, 300), 2, 1, 3, CRect(0, 0, 100, 50), 1},
        {CRect(0, 0, 100, 300), 2, 1, 2, CRect(0, 250, 100, 300), 1},
        {CRect(0, 0, 100, 300), 2, 1, 4, CRect(0, 250, 100, 300), 1},
        {CRect(0, 0, 100, 300), 2, 1, 5, CRect(0, 0, 100, 300), 1},
        // Rounding of the proportions: 100 * 2 / 3 = 66.67 -> 67.
        {CRect(10, 10, 110, 210), 3, 2, 1, CRect(10, 10, 110, 77), 1},
        // Odd leftover splits truncating.
        {CRect(0, 0, 301, 100), 1, 1, 0, CRect(100, 0, 200, 100), 0},
        // No proportions: the frame itself.
        {CRect(0, 0, 50, 60), 0, 5, 0, CRect(0, 0, 50, 60), 0},
    };
    for (const Case& c : cases) {
        int width = -1;
        const CRect r = CDrawImage::ComputeFitRect(c.frame, c.n, c.m, c.align, &width);
        EXPECT_TRUE(r == c.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        EXPECT_EQ(width, c.width);
    }
}

TEST_F(PictureDraw, FitToFrameKeepsTheCroppedProportions)
{
    auto picture = Make(CRect(0, 0, 300, 300));
    picture->FitToFrame();   // 80 x 40 -> 300 x 150, centred
    EXPECT_TRUE(picture->m_position == CRect(0, 75, 300, 225));
    EXPECT_EQ(picture->m_bFitWidth, 1);
    EXPECT_EQ(picture->m_ptCenter, CPoint(150, 150));
    picture->m_position = CRect(0, 0, 300, 300);
    picture->SetCropRatio(0.f, 0.f, 0.25f, 1.f);   // the cropped part is 20 x 40
    picture->FitToFrame();
    EXPECT_TRUE(picture->m_position == CRect(75, 0, 225, 300));
    EXPECT_EQ(picture->m_bFitWidth, 0);
}

TEST_F(PictureDraw, CropToFillFrameKeepsAPortraitsTop)
{
    auto frame = Make(CRect(0, 0, 100, 100));
    auto wide = Make(CRect(0, 0, 10, 10));
    frame->CropToFillFrame(wide.get());   // 80 x 40 in a square frame: the middle 40 x 40
    EXPECT_FLOAT_EQ(wide->m_fCropLeft, 0.25f);
    EXPECT_FLOAT_EQ(wide->m_fCropTop, 0.f);
    EXPECT_FLOAT_EQ(wide->m_fCropWidth, 0.5f);
    EXPECT_FLOAT_EQ(wide->m_fCropHeight, 1.f);
    frame->CropToFillFrame(nullptr);   // nothing happens
}

TEST_F(PictureDraw, FlipsToggleTheirFlagsAndMirrorTheCrop)
{
    auto picture = Make(CRect(0, 0, 100, 50));
    picture->SetCropRatio(0.f, 0.25f, 1.f, 0.5f);
    picture->SetCropRatio(0.f, 0.125f, 1.f, 0.5f);
    picture->Flip(CPoint(), 1);
    EXPECT_EQ(picture->m_nAngle, 180);
    EXPECT_EQ(picture->m_bMirrored, 1);
    EXPECT_FLOAT_EQ(picture->m_fCropTop, 0.375f);
    EXPECT_EQ(picture->m_pSource->m_bFlip, 1);
    picture->Flip(CPoint(), 0);
    EXPECT_EQ(picture->m_nAngle, 180);
    EXPECT_EQ(picture->m_bFlipped, 1);
    EXPECT_FLOAT_EQ(picture->m_fCropTop, 0.125f);
    picture->Flip(CPoint(), 1);
    EXPECT_EQ(picture->m_nAngle, 0);
    EXPECT_EQ(picture->m_bMirrored, 0);
}

TEST_F(PictureDraw, TwoZoomsAndAQuarterTurn)
{
    // Three cells of 200 x 200: zoom 1, zoom 2 (the picture 80 x 40 page units, drawn at 160 x 80),
    // and zoom 1 turned a quarter.
    QImage gallery(600, 200, QImage::Format_RGB32);
    gallery.fill(Qt::white);
    {
        CDC dc(&gallery);
        auto plain = Make(CRect(20, 60, 180, 140));
        plain->Draw(&dc, nullptr, 0);

        dc.SaveDC();
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(100, 100);
        dc.SetViewportExt(200, 200);
        auto zoomed = Make(CRect(110, 30, 190, 70));   // device (220, 60) - (380, 140)
        zoomed->Draw(&dc, nullptr, 0);
        dc.RestoreDC(-1);

        auto turned = Make(CRect(420, 60, 580, 140));
        turned->m_nAngle = 90;
        turned->Draw(&dc, nullptr, 0);
    }
    const QString dir = outputDir(QStringLiteral("pictures"));
    QDir().mkpath(dir);
    EXPECT_TRUE(gallery.save(dir + QStringLiteral("/picture-zoom-and-turn.png")));

    // Zoom 1: red on the left half, blue on the right, white outside.
    EXPECT_GT(Count(gallery, QRect(25, 65, 70, 70), Red), 4500);
    EXPECT_GT(Count(gallery, QRect(105, 65, 70, 70), Blue), 4500);
    EXPECT_EQ(Count(gallery, QRect(0, 0, 200, 55), [](const QColor& c) { return !White(c); }), 0);
    // Zoom 2: the same halves at twice the size.
    EXPECT_GT(Count(gallery, QRect(225, 65, 70, 70), Red), 4500);
    EXPECT_GT(Count(gallery, QRect(305, 65, 70, 70), Blue), 4500);
    EXPECT_EQ(Count(gallery, QRect(200, 0, 200, 55), [](const QColor& c) { return !White(c); }), 0);
    // A quarter turn counter-clockwise stands the picture up: its left (red) half at the
    // bottom, inside the turned box 80 wide and 160 tall about (500, 100).
    EXPECT_GT(Count(gallery, QRect(465, 105, 70, 70), Red), 4000);
    EXPECT_GT(Count(gallery, QRect(465, 25, 70, 70), Blue), 4000);
    EXPECT_EQ(Count(gallery, QRect(420, 30, 35, 140), [](const QColor& c) { return !White(c); }), 0);
}

TEST_F(PictureDraw, FixedFramesClipToTheirShape)
{
    // A square fixed frame of each shape; the 2:1 picture stretched over it (alignment 5).
    QImage gallery(300, 100, QImage::Format_RGB32);
    gallery.fill(Qt::white);
    {
        CDC dc(&gallery);
        for (int shape = 0; shape < 3; ++shape) {
            auto picture = Make(CRect(shape * 100 + 10, 10, shape * 100 + 90, 90), TRUE, shape);
            picture->m_nAlign = 5;
            picture->m_border.pen.lopnStyle = 5;   // no outline: only the picture's pixels count
            picture->Draw(&dc, nullptr, 0);
        }
    }
    const QString dir = outputDir(QStringLiteral("pictures"));
    QDir().mkpath(dir);
    EXPECT_TRUE(gallery.save(dir + QStringLiteral("/picture-frame-shapes.png")));
    auto painted = [](const QColor& c) { return Red(c) || Blue(c); };
    // The rectangle fills its corner; the rounded rectangle (corner ellipse 26 x 26) and the
    // ellipse leave it white.
    EXPECT_GT(Count(gallery, QRect(11, 11, 4, 4), painted), 12);
    EXPECT_EQ(Count(gallery, QRect(111, 11, 2, 2), painted), 0);
    EXPECT_EQ(Count(gallery, QRect(211, 11, 4, 4), painted), 0);
    EXPECT_EQ(Count(gallery, QRect(215, 11, 6, 6), painted), 0);
    // The middles are painted in all three.
    for (int shape = 0; shape < 3; ++shape)
        EXPECT_GT(Count(gallery, QRect(shape * 100 + 30, 30, 40, 40), painted), 1500) << shape;
}

TEST(CDrawImageDraw, EmptyFrameIsShadedOnScreenOnlyAndFixedFramesShowTheirFill)
{
    CDtpDocument doc;
    QImage screen(100, 100, QImage::Format_RGB32), paper(100, 100, QImage::Format_RGB32);
    screen.fill(Qt::white);
    paper.fill(Qt::white);
    CDrawImage empty(CRect(10, 10, 90, 90), FALSE, 0);
    empty.m_pDocument = &doc;
    {
        CDC dc(&screen);
        empty.Draw(&dc, nullptr, 0);
    }
    {
        CDC dc(&paper);
        dc.m_bPrinting = TRUE;
        empty.Draw(&dc, nullptr, 0);
    }
    auto notWhite = [](const QColor& c) { return !White(c); };
    EXPECT_GT(Count(screen, QRect(10, 10, 80, 80), notWhite), 0);
    EXPECT_EQ(Count(paper, QRect(0, 0, 100, 100), notWhite), 0);

    // A fixed empty frame with a green fill shows it, with its silver outline.
    QImage fixedImage(100, 100, QImage::Format_RGB32);
    fixedImage.fill(Qt::white);
    CDrawImage fixed(CRect(10, 10, 90, 90), TRUE, 0);
    fixed.m_pDocument = &doc;
    fixed.m_fill.nKind = 0;
    fixed.m_fill.crBack = RGB(0, 200, 0);
    fixed.m_fill.crFore = RGB(0, 200, 0);
    {
        CDC dc(&fixedImage);
        fixed.Draw(&dc, nullptr, 0);
    }
    EXPECT_GT(Count(fixedImage, QRect(30, 30, 40, 40), [](const QColor& c) { return c.green() > 150 && c.red() < 80; }), 1500);
}

TEST_F(PictureDraw, AnimationLengthFollowsTheRecordWithoutAGif)
{
    auto picture = Make(CRect(0, 0, 80, 40));
    EXPECT_EQ(picture->GetAnimationLength(), 1000u);
    picture->m_effect.m_fSeconds = 2.345f;
    EXPECT_EQ(picture->GetAnimationLength(), 2345u);
    EXPECT_FALSE(picture->IsLoopingAnimation());
    picture->m_effect.m_nKind = 2;
    EXPECT_TRUE(picture->IsLoopingAnimation());
    CDrawImage empty;
    EXPECT_EQ(empty.GetAnimationLength(), 0u);
}

TEST(CDrawImageDraw, PlaceholdersOfABorderPictureAndAPictureFile)
{
    ProgramBitmaps::Install();
    CDtpDocument doc;
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&image);
        CDrawImage border(CRect(10, 10, 190, 190), FALSE, 0);
        border.m_pDocument = &doc;
        border.m_nSourceKind = 2;
        border.Draw(&dc, nullptr, 0);
        CDrawImage file(CRect(210, 10, 390, 190), FALSE, 0);
        file.m_pDocument = &doc;
        file.m_nSourceKind = 3;
        file.m_ptCenter = CPoint(300, 100);
        file.Draw(&dc, nullptr, 0);
    }
    const QString dir = outputDir(QStringLiteral("pictures"));
    EXPECT_TRUE(image.save(dir + QStringLiteral("/picture-placeholders.png")));
    auto ink = [](const QColor& c) { return !White(c); };
    // The ring (chequered, or grey where the program has no chequer bitmap) covers the edge;
    // its inside, 75 units in, stays white.
    EXPECT_GT(Count(image, QRect(20, 20, 40, 40), ink), 600);
    EXPECT_EQ(Count(image, QRect(90, 90, 20, 20), ink), 0);
    // The picture file's box is shaded; its icon, when the program has one, sits in the middle.
    EXPECT_GT(Count(image, QRect(220, 20, 160, 160), ink), 0);
    const QImage icon = BitmapResources::Lookup(175);
    if (!icon.isNull())
        EXPECT_EQ(image.pixel(300 - icon.width() / 2 + 5, 100 - icon.height() / 2 + 5), icon.pixel(5, 5));
}

TEST_F(PictureDraw, EmptyPhotoBookFrameShowsTheBackdropOnScreenOnly)
{
    const CString savedProg = g_strProgDir;
    QDir().mkpath(m_tmp.path() + QStringLiteral("/prog/Import"));
    ASSERT_TRUE(QFile::copy(m_file, m_tmp.path() + QStringLiteral("/prog/Import/V8PhotoBK.jpg")));
    g_strProgDir = CString(m_tmp.path() + QStringLiteral("/prog"));
    m_doc.m_nDocKind = 19;
    CDrawImage empty(CRect(20, 20, 180, 100), FALSE, 0);
    empty.m_pDocument = &m_doc;
    QImage screen(200, 120, QImage::Format_RGB32), paper(200, 120, QImage::Format_RGB32);
    screen.fill(Qt::white);
    paper.fill(Qt::white);
    {
        CDC dc(&screen);
        empty.Draw(&dc, nullptr, 0);
    }
    {
        CDC dc(&paper);
        dc.m_bPrinting = TRUE;
        empty.Draw(&dc, nullptr, 0);
    }
    g_strProgDir = savedProg;
    EXPECT_TRUE(screen.save(outputDir(QStringLiteral("pictures")) + QStringLiteral("/picture-photo-book-backdrop.png")));
    EXPECT_GT(Count(screen, QRect(25, 25, 70, 70), Red), 4000);
    EXPECT_GT(Count(screen, QRect(105, 25, 70, 70), Blue), 4000);
    EXPECT_EQ(Count(paper, paper.rect(), [](const QColor& c) { return !White(c); }), 0);
}

TEST_F(PictureDraw, TheShippedPhotoBookBackdropShowsTheInsertPhotoWords)
{
    // The program folder as shipped: the backdrop fills an empty frame, and the white words laid
    // over its middle stand out from it.
    ProgramBitmaps::Install();
    const CString savedProg = g_strProgDir;
    g_strProgDir = CString(velmet::test::sourceDir() + QStringLiteral("/data/"));
    m_doc.m_nDocKind = 19;
    CDrawImage empty(CRect(0, 0, 300, 200), FALSE, 0);
    empty.m_pDocument = &m_doc;
    empty.m_ptCenter = CPoint(150, 100);
    QImage screen(300, 200, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        CDC dc(&screen);
        empty.Draw(&dc, nullptr, 0);
    }
    g_strProgDir = savedProg;
    EXPECT_TRUE(screen.save(outputDir(QStringLiteral("pictures")) + QStringLiteral("/picture-shipped-photo-book-backdrop.png")));
    auto dim = [](const QColor& c) { return c.value() < 215; };
    EXPECT_GT(Count(screen, QRect(0, 0, 300, 60), dim), 300 * 60 * 9 / 10) << "no backdrop under the frame";
    EXPECT_GT(Count(screen, QRect(0, 140, 300, 60), dim), 300 * 60 * 9 / 10) << "no backdrop under the frame";
    EXPECT_GT(Count(screen, QRect(113, 62, 74, 76), White), 300) << "the words do not show";
}
