// The raster source's prepared picture: colour settings, turning, flipping, cropping, the mask
// and the filter, checked on its pixels.
#include "adapters/imaging/KitRegion.h"
#include "pictures/CLeadTool.h"
#include "pictures/PEffectBase.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {

// Colours short of full strength, so that contrast and saturation have room to move them.
const QRgb kRed = qRgb(200, 40, 40), kGreen = qRgb(40, 200, 40), kBlue = qRgb(40, 40, 200),
           kYellow = qRgb(200, 200, 40);

// 40 x 20 in four quadrants: red, green above; blue, yellow below.
KitBitmap Quadrants()
{
    KitBitmap bitmap;
    bitmap.image = QImage(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            bitmap.image.setPixel(x, y, y < 10 ? (x < 20 ? kRed : kGreen) : (x < 20 ? kBlue : kYellow));
    bitmap.nBitsPerPixel = 24;
    return bitmap;
}

std::unique_ptr<CLeadTool> QuadrantSource()
{
    std::unique_ptr<CLeadTool> source(CreateRasterSourceFromBitmap(Quadrants()));
    source->SetSize(CRect(0, 0, 40, 20));
    return source;
}

QRgb Rgb(QRgb pixel) { return pixel & 0xFFFFFFu; }

// Within one step on each channel (the kit rounds).
::testing::AssertionResult Near(QRgb got, QRgb want, int tolerance = 1)
{
    if (qAbs(qRed(got) - qRed(want)) <= tolerance && qAbs(qGreen(got) - qGreen(want)) <= tolerance &&
        qAbs(qBlue(got) - qBlue(want)) <= tolerance && qAbs(qAlpha(got) - qAlpha(want)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << std::hex << got << " want " << want;
}

class LeadToolPrepare : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // A 32-bit PNG: (100, 150, 200) at half alpha on the left half, opaque on the right.
    QString HalfAlphaPng()
    {
        QImage image(10, 4, QImage::Format_ARGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 10; ++x)
                image.setPixel(x, y, qRgba(100, 150, 200, x < 5 ? 128 : 255));
        const QString path = dir.filePath(QStringLiteral("alpha.png"));
        EXPECT_TRUE(image.save(path));
        return path;
    }
    QTemporaryDir dir;
};

// Each colour setting alone on a picture with alpha: the colours move as the setting says and
// the alpha channel comes through every step.
TEST_F(LeadToolPrepare, ColourSettingsChangeTheColoursAndKeepAlpha)
{
    struct Case {
        const char* name;
        int mode;
        COLORREF tint;
        int fade, brightness;
        QRgb want;   // for (100, 150, 200)
    };
    const Case cases[] = {
        {"none", 0, 0, 0, 0, qRgb(100, 150, 200)},
        {"grey", 1, 0, 0, 0, qRgb(140, 140, 140)},
        {"red tint screens", 0, RGB(255, 0, 0), 0, 0, qRgb(255, 150, 200)},
        {"grey tint screens", 0, RGB(51, 51, 51), 0, 0, qRgb(131, 171, 211)},
        {"fade towards white", 0, 0, 50, 0, qRgb(177, 202, 227)},
        {"fade towards black", 0, 0, -50, 0, qRgb(50, 75, 100)},
        {"full fade is white", 0, 0, 100, 0, qRgb(255, 255, 255)},
        {"brighter", 0, 0, 0, 20, qRgb(151, 201, 251)},
        {"grey then tinted", 1, RGB(0, 0, 255), 0, 0, qRgb(140, 140, 255)},
    };
    const QString path = HalfAlphaPng();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLeadTool source(path, 0, 1, c.mode, c.tint, c.fade, 0, 0, c.brightness, 0, 0, 0);
        ASSERT_TRUE(source.IsLoaded());
        source.SetSize(CRect(0, 0, 10, 4));
        source.SetRotation(0);
        const QImage& got = source.GetPreparedPicture().image;
        ASSERT_EQ(got.size(), QSize(10, 4));
        EXPECT_TRUE(Near(got.pixel(1, 1), qRgba(qRed(c.want), qGreen(c.want), qBlue(c.want), 128)));
        EXPECT_TRUE(Near(got.pixel(8, 2), qRgba(qRed(c.want), qGreen(c.want), qBlue(c.want), 255)));
        EXPECT_EQ(source.HasColourEffects(), c.mode || c.tint || c.fade || c.brightness);
    }
}

// The adjustments the kit does (hue, saturation, contrast, softening) each change the picture;
// their exact curves are the kit's own.
TEST_F(LeadToolPrepare, KitAdjustmentsAreAppliedOnce)
{
    struct Case {
        const char* name;
        int hue, saturation, contrast, softening;
    };
    const Case cases[] = {
        {"hue", 120, 0, 0, 0}, {"saturation", 0, -100, 0, 0}, {"contrast", 0, 0, 50, 0}, {"softening", 0, 0, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = QuadrantSource();
        source->m_nHue = c.hue;
        source->m_nSaturation = c.saturation;
        source->m_nContrast = c.contrast;
        source->m_nSoftening = c.softening;
        source->SetRotation(0);
        const QImage& got = source->GetPreparedPicture().image;
        EXPECT_NE(Rgb(got.pixel(19, 9)), Rgb(kRed));
        // The loaded picture, shared with copies, stays as it was.
        EXPECT_EQ(Rgb(source->GetLoadedPicture()->image.pixel(19, 9)), Rgb(kRed));
    }
    auto source = QuadrantSource();
    source->m_nHue = 120;
    source->SetRotation(0);
    EXPECT_TRUE(Near(source->GetPreparedPicture().image.pixel(2, 2), kGreen | 0xFF000000u));
}

TEST_F(LeadToolPrepare, ThirtyDegreesGrowsTheBoxWithWhiteCornersAtFourTimesTheTarget)
{
    auto source = QuadrantSource();
    source->SetRotation(30);
    const QImage& got = source->GetPreparedPicture().image;
    // The visible part at four times the 40 x 20 target (160 x 80), turned: 179 x 149.
    EXPECT_NEAR(got.width(), 179, 1);
    EXPECT_NEAR(got.height(), 149, 1);
    for (QPoint corner : {QPoint(0, 0), QPoint(got.width() - 1, 0), QPoint(0, got.height() - 1),
                          QPoint(got.width() - 1, got.height() - 1)})
        EXPECT_EQ(got.pixel(corner), qRgb(255, 255, 255)) << corner.x() << "," << corner.y();
    // Turned the way the outline turns (counter-clockwise on the screen for a positive angle):
    // the red top-left quadrant comes down on the left.
    const QPoint centre(got.width() / 2, got.height() / 2);
    EXPECT_EQ(Rgb(got.pixel(centre + QPoint(-40, 10))), Rgb(kRed));
    EXPECT_EQ(Rgb(got.pixel(centre + QPoint(40, -10))), Rgb(kYellow));
    EXPECT_EQ(source->m_nPreparedAngle, 30);
    EXPECT_EQ(source->m_nPreparedWidth, 40);

    // A new size at an odd angle prepares again; at a right angle it only records the size.
    source->SetSize(CRect(0, 0, 20, 10));
    source->SetRotation(30);
    EXPECT_NEAR(source->GetPreparedPicture().Width(), 90, 1);
    source->SetRotation(90);
    ASSERT_EQ(source->GetPreparedPicture().image.size(), QSize(20, 40));
    source->SetSize(CRect(0, 0, 400, 200));
    source->SetRotation(90);
    EXPECT_EQ(source->GetPreparedPicture().image.size(), QSize(20, 40));
    EXPECT_EQ(source->m_nPreparedWidth, 400);
}

TEST_F(LeadToolPrepare, AlphaPictureTurnedKeepsItsTransparencyInsideAndWhiteOutside)
{
    CLeadTool source(HalfAlphaPng(), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(source.IsLoaded());
    source.SetSize(CRect(0, 0, 10, 4));
    source.SetRotation(180);
    const KitBitmap& got = source.GetPreparedPicture();
    ASSERT_EQ(got.image.size(), QSize(10, 4));
    EXPECT_EQ(qAlpha(got.image.pixel(8, 1)), 128);   // the half-transparent half is now on the right
    EXPECT_EQ(qAlpha(got.image.pixel(1, 1)), 255);
    EXPECT_TRUE(KitRegion::HasRegion(got));
    source.SetRotation(45);
    const QImage& turned = source.GetPreparedPicture().image;
    EXPECT_EQ(turned.pixel(0, 0), qRgba(255, 255, 255, 255));
}

// The crop rectangle in the prepared picture for right and odd angles, with and without the
// flip: where it lies, and that the quadrant it crops is the one the fractions name.
TEST_F(LeadToolPrepare, CropRectanglesFollowTheTurnAndTheFlip)
{
    struct Case {
        int angle, flip;
        float l, t, cw, ch;
        QSize prepared;
        CRect want;
        QRgb colour;   // at the middle of the crop rectangle
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1, 1, {40, 20}, CRect(0, 0, 40, 20), 0},
        {0, 0, 0.5f, 0.5f, 0.5f, 0.5f, {40, 20}, CRect(20, 10, 40, 20), kYellow},
        {0, 1, 0, 0, 0.5f, 0.5f, {40, 20}, CRect(0, 0, 20, 10), kBlue},   // the flip brings blue up
        {90, 0, 0, 0, 1, 1, {20, 40}, CRect(0, 0, 20, 40), 0},
        {90, 0, 0, 0, 0.5f, 0.5f, {20, 40}, CRect(0, 20, 10, 40), kRed},
        {90, 1, 0, 0, 0.5f, 0.5f, {20, 40}, CRect(0, 20, 10, 40), kBlue},
        {90, 0, 0.5f, 0, 0.5f, 0.5f, {20, 40}, CRect(0, 0, 10, 20), kGreen},
        {270, 0, 0, 0, 0.5f, 0.5f, {20, 40}, CRect(10, 0, 20, 20), kRed},
        {270, 1, 0.5f, 0, 0.5f, 0.5f, {20, 40}, CRect(10, 20, 20, 40), kYellow},
        // At 45 degrees the visible part is four times the target before turning: the whole
        // picture at 160 x 80, a quarter of it cropped makes the picture 320 x 160.
        {45, 0, 0, 0, 1, 1, {170, 170}, CRect(0, 0, 170, 170), 0},
        {45, 0, 0, 0, 0.5f, 0.5f, {339, 339}, CRect(1, 113, 169, 281), kRed},
        {45, 1, 0, 0, 0.5f, 0.5f, {339, 339}, CRect(1, 113, 169, 281), kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " flip " << c.flip << " crop " << c.l << ","
                                        << c.t << " " << c.cw << "x" << c.ch);
        auto source = QuadrantSource();
        source->m_bFlip = c.flip;
        source->SetCropFractions(c.l, c.t, c.cw, c.ch);
        source->SetRotation(c.angle);
        const QImage& prepared = source->GetPreparedPicture().image;
        EXPECT_NEAR(prepared.width(), c.prepared.width(), 1);
        EXPECT_NEAR(prepared.height(), c.prepared.height(), 1);
        const CRect got = source->PreparedCropRect();
        EXPECT_NEAR(got.left, c.want.left, 1);
        EXPECT_NEAR(got.top, c.want.top, 1);
        EXPECT_NEAR(got.right, c.want.right, 1);
        EXPECT_NEAR(got.bottom, c.want.bottom, 1);
        if (c.colour)
            EXPECT_EQ(Rgb(prepared.pixel(got.CenterPoint().x, got.CenterPoint().y)), Rgb(c.colour));
    }
}

// A filter records what it was given and paints the target one colour.
class MarkingFilter : public PEffectBase {
public:
    MarkingFilter() : PEffectBase(40001, FALSE) {}
    void LoadDefaults(const KitBitmap* pBitmap) override { defaultsSize = pBitmap ? pBitmap->image.size() : QSize(); }
    int Apply(const KitBitmap& source, KitBitmap* pTarget) override
    {
        appliedFrom = source.image.pixel(0, 0);
        *pTarget = source;
        pTarget->image.fill(qRgb(7, 8, 9));
        return 1;
    }
    QSize defaultsSize;
    QRgb appliedFrom = 0;
};

TEST_F(LeadToolPrepare, FilterRunsOnTheColouredPictureBeforeTheTurn)
{
    auto source = QuadrantSource();
    MarkingFilter filter;
    source->m_pFilter = &filter;
    source->m_nFade = -100;   // black before the filter sees it
    ASSERT_TRUE(source->HasFilter());
    source->SetRotation(90);
    EXPECT_EQ(filter.defaultsSize, QSize(40, 20));
    EXPECT_EQ(Rgb(filter.appliedFrom), 0u);
    const QImage& got = source->GetPreparedPicture().image;
    EXPECT_EQ(got.size(), QSize(20, 40));
    EXPECT_EQ(Rgb(got.pixel(5, 5)), Rgb(qRgb(7, 8, 9)));

    // A filter record of the base class changes nothing.
    PEffectBase plain(40002, FALSE);
    source->m_pFilter = &plain;
    source->m_nFade = 0;
    source->ClearPreparedSize();
    source->SetRotation(0);
    EXPECT_EQ(Rgb(source->GetPreparedPicture().image.pixel(2, 2)), Rgb(kRed));
    source->m_pFilter = nullptr;
}

// The mask is laid over the unturned picture: after a quarter turn its transparent part has
// turned with the picture.
TEST_F(LeadToolPrepare, MaskIsAppliedBeforeTheTurn)
{
    auto source = QuadrantSource();
    KitBitmap mask;
    mask.image = QImage(40, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            mask.image.setPixel(x, y, x < 20 ? qRgba(0, 0, 0, 255) : qRgba(255, 255, 255, 0));
    source->SetMask(&mask);
    source->SetRotation(90);
    const KitBitmap& got = source->GetPreparedPicture();
    ASSERT_EQ(got.image.size(), QSize(20, 40));
    // The left (opaque, black-masked) half of the picture is now the bottom half.
    EXPECT_EQ(qAlpha(got.image.pixel(10, 30)), 255);
    EXPECT_EQ(qAlpha(got.image.pixel(10, 10)), 0);
    EXPECT_TRUE(got.region.contains(QPoint(10, 30)));
    EXPECT_FALSE(got.region.contains(QPoint(10, 10)));
}

// A 4 x 2 mask whose top-left eighth alone is black: the one clickable part.
KitBitmap TopLeftEighthMask()
{
    KitBitmap mask;
    mask.image = QImage(4, 2, QImage::Format_RGB32);
    mask.image.fill(qRgb(255, 255, 255));
    mask.image.setPixel(0, 0, qRgb(0, 0, 0));
    return mask;
}

// Hits with a mask: only the mask's black part counts, wherever the picture is turned or
// mirrored; a picture with alpha counts only where it is not fully transparent.
TEST_F(LeadToolPrepare, HitTestFollowsTheMaskAndTheAlpha)
{
    const KitBitmap mask = TopLeftEighthMask();
    const CRect frame(0, 0, 40, 20);
    struct Case {
        int angle, flip;
        CPoint point;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, {5, 5}, true},       {0, 0, {15, 5}, false},   {0, 0, {5, 15}, false},
        {0, 1, {5, 15}, true},      {0, 1, {5, 5}, false},    {180, 0, {35, 15}, true},
        {180, 0, {5, 5}, false},    {0, 0, {0, 5}, false},    // the left edge is outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " flip " << c.flip << " at " << c.point.x << ","
                                        << c.point.y);
        auto source = QuadrantSource();
        source->m_bFlip = c.flip;
        source->SetMask(&mask);
        source->SetSize(frame);
        source->SetRotation(c.angle);
        EXPECT_EQ(bool(source->HitTest(frame, c.point)), c.hit);
    }
    // Without a mask an opaque picture is hit everywhere inside.
    auto plain = QuadrantSource();
    EXPECT_TRUE(plain->HitTest(frame, CPoint(15, 5)));
}

// A cropped picture is hit where its visible part is: the frame shows the crop, and the mask
// is looked up at the place of the whole picture the point shows.
TEST_F(LeadToolPrepare, HitTestFollowsTheCrop)
{
    const KitBitmap mask = TopLeftEighthMask();
    const CRect frame(0, 0, 40, 20);
    struct Case {
        float l, t, w, h;
        int flip;
        CPoint point;
        bool hit;
    };
    const Case cases[] = {
        {0.f, 0.f, 0.5f, 1.f, 0, {15, 5}, true},    // the left half: x 15 of 40 is the first quarter
        {0.f, 0.f, 0.5f, 1.f, 0, {25, 5}, false},
        {0.5f, 0.f, 0.5f, 1.f, 0, {5, 5}, false},   // the right half holds nothing clickable
        {0.f, 0.f, 1.f, 0.5f, 0, {5, 15}, true},    // the top half: y 15 of 20 is still the top row
        {0.f, 0.5f, 1.f, 0.5f, 0, {5, 5}, false},   // the bottom half
        {0.f, 0.5f, 1.f, 0.5f, 1, {5, 5}, true},    // flipped, the bottom half drawn shows the top row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "crop " << c.l << "," << c.t << " " << c.w << "x" << c.h << " flip "
                                        << c.flip << " at " << c.point.x << "," << c.point.y);
        auto source = QuadrantSource();
        source->m_bFlip = c.flip;
        source->SetMask(&mask);
        source->SetCropFractions(c.l, c.t, c.w, c.h);
        source->SetSize(frame);
        source->SetRotation(0);
        EXPECT_EQ(bool(source->HitTest(frame, c.point)), c.hit);
    }
}

} // namespace
