// The filter records at work: the eighteen prototypes in the gallery's order, parameters from the
// program INI and from the picture, and Apply, which on a filter the kit refuses leaves the
// unfiltered picture and says so.
#include "adapters/imaging/KitBitmap.h"
#include "settings/ProgramFolders.h"
#include "framework/profile/ProfileFile.h"
#include "pictures/PEffect3DMosic.h"
#include "pictures/PEffectEmboss.h"
#include "pictures/PEffectFreeLight.h"
#include "pictures/PEffectGlassEffect.h"
#include "pictures/PEffectPixlate.h"
#include "pictures/PEffectRipple.h"
#include "resources/StringResources.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include <vector>

namespace {

// A synthetic picture with red growing to the right, green growing downwards and blue changing
// with x * y, so that filters have differences between pixels to work on.
KitBitmap Picture(int w, int h)
{
    KitBitmap b;
    b.image = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x * y) % 256));
    // Described as 24 bits although QImage keeps this format in 32 bits per pixel.
    b.nBitsPerPixel = 24;
    return b;
}

// Points the program INI at a file in a new temporary folder for each test, so settings written by
// one test reach neither another test nor the user's own file.
class PEffectFilterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StringResources::Install(); }
    void SetUp() override
    {
        m_saved = g_strProgIni;
        g_strProgIni = m_dir.filePath(QStringLiteral("prog.ini"));
    }
    void TearDown() override { g_strProgIni = m_saved; }

    QTemporaryDir m_dir;
    CString m_saved;
};

TEST_F(PEffectFilterTest, TheGalleryWalksTheEighteenPrototypes)
{
    const std::vector<int> ids = {33976, 33977, 33975, 33978, 33961, 33962, 33974, 33963, 33964,
                                  33965, 33966, 33967, 33968, 33969, 33970, 33971, 33972, 33973};
    std::vector<int> listed;
    // Null starts the walk and a null result ends it, so the list is compared in order and in
    // length.
    for (PEffectBase* p = PEffectBase::NextPrototype(nullptr); p; p = PEffectBase::NextPrototype(p)) {
        EXPECT_TRUE(p->m_bPrototype);
        listed.push_back(p->m_nCommandId);
    }
    EXPECT_EQ(listed, ids);
    EXPECT_EQ(PEffectBase::NextPrototype(PEffectBase::FindPrototype(33973)), nullptr);
    EXPECT_EQ(PEffectBase::FindPrototype(33960), nullptr);
    EXPECT_NE(dynamic_cast<PEffectEmboss*>(PEffectBase::FindPrototype(33967)), nullptr);
}

TEST_F(PEffectFilterTest, SettingsComeFromTheFiltersSectionOfTheProgramIni)
{
    PEffectEmboss emboss(FALSE);
    // The INI does not exist yet, so these are the filter's own fallbacks. They differ from the
    // constructor's values: k1 is 50 and not 0, k3 is 10 and not 0.
    emboss.LoadDefaults(nullptr);
    auto firstFive = [&] { return std::vector<int>(emboss.m_params.begin(), emboss.m_params.begin() + 5); };
    EXPECT_EQ(firstFive(), (std::vector<int>{50, 315, 10, 0, 0}));
    // Depth belongs to k3, the only value that changes below, from 10 to 25.
    WritePrivateProfileStringW(QStringLiteral("浮雕"), QStringLiteral("Depth"), QStringLiteral("25"), g_strProgIni);
    emboss.LoadDefaults(nullptr);
    EXPECT_EQ(firstFive(), (std::vector<int>{50, 315, 25, 0, 0}));
    // Another filter's section is not read.
    PEffectRipple ripple(FALSE);
    // Amp is written to the emboss section, so if the section were ignored the ripple's k1 would
    // become 99 instead of staying 30.
    WritePrivateProfileStringW(QStringLiteral("浮雕"), QStringLiteral("Amp"), QStringLiteral("99"), g_strProgIni);
    ripple.LoadDefaults(nullptr);
    EXPECT_EQ(ripple.m_params[0], 30);
}

TEST_F(PEffectFilterTest, ParametersTakenFromThePicture)
{
    struct Case {
        const char* what;
        // Not owned. Several cases share one effect, so LoadDefaults must overwrite what the case
        // before left: the tiles without a picture must not keep 9, 6, 45 and 30.
        PEffectBase* pEffect;
        KitBitmap bitmap;
        bool bNone;                  // LoadDefaults without a bitmap
        std::vector<int> expected;   // k1, k2, ...
    };
    PEffectGlassEffect glass(FALSE);
    PEffect3DMosic mosaic(FALSE);
    PEffectRipple ripple(FALSE);
    PEffectPixlate pixlate(FALSE);
    PEffectFreeLight light(FALSE);
    KitBitmap turned = Picture(30, 100);
    // Makes the filter see the picture with its sides exchanged, so the first two glass values
    // swap from 15, 20 to 20, 15.
    turned.nViewPerspective = 6;
    KitBitmap selected = Picture(90, 60);
    // The region covers x 10 to 30 and y 10 to 20, so the ripple's centre is 20, 15 instead of the
    // whole picture's 45, 30.
    selected.region = QRegion(QRect(10, 10, 21, 11));
    // Centres are halves of the sides, rounded down: 91 x 61 gives 45, 30. Tiles are a tenth of
    // each side, 9 and 6 for 90 x 60, and 17 by 17 when there is no picture to measure.
    std::vector<Case> cases = {
        {"glass 30 x 100", &glass, Picture(30, 100), false, {15, 20, 17}},
        {"glass seen turned", &glass, turned, false, {20, 15, 17}},
        {"tiles", &mosaic, Picture(90, 60), false, {0, 2, 7, 0, 60, 4, 9, 6, 45, 30, 0, 0x323232}},
        {"tiles without a picture", &mosaic, KitBitmap(), true, {0, 2, 7, 0, 60, 4, 17, 17, 0, 0, 0, 0x323232}},
        {"ripple", &ripple, Picture(90, 60), false, {30, 6, 0, 0, 45, 30, 0, 1}},
        {"ripple in a region", &ripple, selected, false, {30, 6, 0, 0, 20, 15, 0, 1}},
        {"pixels", &pixlate, Picture(91, 61), false, {10, 10, 100, 45, 30, 2578}},
        {"light", &light, Picture(91, 61), false, {48, 0, 1, 0, 0, 0, 45, 30, 0, 0, 0, 4104}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.pEffect->LoadDefaults(c.bNone ? nullptr : &c.bitmap);
        // Compares just the leading parameters the case lists; the ones behind them are not
        // checked.
        EXPECT_EQ(std::vector<int>(c.pEffect->m_params.begin(), c.pEffect->m_params.begin() + long(c.expected.size())),
                  c.expected);
    }
}

TEST_F(PEffectFilterTest, EveryPrototypeFiltersAPicture)
{
    // A photo-like scene, and a sheet of its eighteen filtered copies to look at.
    KitBitmap source = Picture(240, 160);
    {
        // The painter has its own scope so that it has finished with the image before the filters
        // read it.
        QPainter p(&source.image);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 220, 60));
        p.drawEllipse(QPoint(180, 40), 22, 22);
        p.setBrush(QColor(40, 140, 60));
        p.drawRect(0, 120, 240, 40);
        p.setBrush(QColor(180, 50, 40));
        p.drawRect(50, 70, 60, 55);
    }
    // Six columns and three rows of 240 x 160 are covered completely by eighteen copies, so the
    // sheet is not cleared first.
    QImage sheet(6 * 240, 3 * 160, QImage::Format_RGB32);
    QPainter painter(&sheet);
    int n = 0;
    for (PEffectBase* p = PEffectBase::NextPrototype(nullptr); p; p = PEffectBase::NextPrototype(p), ++n) {
        SCOPED_TRACE(p->m_nCommandId);
        // This changes the registered prototypes themselves, so their parameters stay fitted to
        // this picture after the test.
        p->LoadDefaults(&source);
        KitBitmap target;
        EXPECT_EQ(p->Apply(source, &target), 1);
        EXPECT_EQ(target.image.size(), source.image.size());
        EXPECT_NE(target.image, source.image);
        // Fills the sheet row by row: n = 7 goes to column 1, row 1, at 240, 160.
        painter.drawImage(n % 6 * 240, n / 6 * 160, target.image);
    }
    painter.end();
    sheet.save(velmet::test::outputDir(QStringLiteral("pictures")) + QStringLiteral("/filters-all.png"));
}

TEST_F(PEffectFilterTest, AFilterTheKitRefusesLeavesTheUnfilteredPicture)
{
    // Tiles a tenth of a 5-pixel picture are no tiles at all.
    const KitBitmap source = Picture(5, 5);
    PEffect3DMosic mosaic(FALSE);
    // A tenth of 5 is 0 in whole numbers, which gives tiles without any size.
    mosaic.LoadDefaults(&source);
    // Starts with another size, so equality with the source proves that Apply replaced the picture
    // even though it returned 0.
    KitBitmap target = Picture(7, 7);
    EXPECT_EQ(mosaic.Apply(source, &target), 0);
    EXPECT_EQ(target.image, source.image);
    // The base has no filter and leaves the target alone.
    PEffectBase base(0, FALSE);
    KitBitmap untouched = Picture(7, 7);
    EXPECT_EQ(base.Apply(source, &untouched), 0);
    EXPECT_EQ(untouched.image.size(), QSize(7, 7));
}

} // namespace
