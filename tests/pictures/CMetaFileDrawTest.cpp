// Clip-art metafiles from the program's own packs drawn by the metafile source: golden pictures
// at two zooms and two angles, a gallery for the docs, an independent converter's outlines set
// beside ours, and the shadow and backing layers.
#include "settings/ProgramFolders.h"
#include "framework/dc/CDC.h"
#include "framework/gdiplus/Bitmap.h"
#include "pictures/CDrawImage.h"
#include "pictures/CMetaFile.h"
#include "controls/ClipPackIndex.h"
#include "pictures/ClipPackReader.h"
#include "support/GoldenImage.h"
#include "support/OutlineCompare.h"
#include "support/TestPaths.h"

#include "MetaFileFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <memory>

namespace {

// Points the global library folders at the test data for the life of the object. The member
// initialisers copy the old values before the constructor body overwrites them, and the destructor
// puts them back, also when an ASSERT leaves the test early. Each test declares it before its
// sources, so the folders are set when an item is loaded and stay set until the source is gone.
struct LibraryFolders {
    CString savedLibs = g_strLibsDir, savedAddIn = g_strAddInLibsDir;
    LibraryFolders()
    {
        g_strLibsDir = velmet::test::sourceDir() + QStringLiteral("/data/Libs/");
        g_strAddInLibsDir = CString();
    }
    ~LibraryFolders()
    {
        g_strLibsDir = savedLibs;
        g_strAddInLibsDir = savedAddIn;
    }
};

// Ten items of different categories, kinds of drawing and proportions.
const char* const kItems[] = {"ANIMAL06.WMF", "FOOD01.WMF",  "FESTIV03.WMF", "PLANT03.WMF", "SCHOOL03.WMF",
                              "SPORT01.WMF",  "TRANS04.WMF", "PEOPLE02.WMF", "NATURE07.WMF", "OTHER11.WMF"};

// Only the shadow and backing flags vary here. The fourth argument, the colour mode, stays 0,
// which is why the colour mode test builds its CMetaFile itself.
std::unique_ptr<CMetaFile> LoadItem(const char* name, int bShadow = 0, int bBacking = 0)
{
    return std::make_unique<CMetaFile>(CString(QLatin1String(name)), 0, 1, 0, 0, 0, 0, 0, 0, 0, bShadow, bBacking, 0);
}

// rect of the given proportions, as large as fits in a side x side square, centred.
CRect FitIn(int side, int w, int h)
{
    // The smaller ratio wins, so neither side overflows the square: 400 x 200 in a side of 100
    // gives k = 0.25, a size of 100 x 50 and the rectangle (0, 25, 100, 75). A zero width or
    // height is divided as 1.
    const double k = std::min(double(side) / std::max(1, w), double(side) / std::max(1, h));
    // The conversion truncates, so a very thin picture could come out 0 pixels wide; the lower
    // bound of 1 keeps the rectangle from being empty.
    const int fw = std::max(1, int(w * k)), fh = std::max(1, int(h * k));
    return CRect((side - fw) / 2, (side - fh) / 2, (side - fw) / 2 + fw, (side - fh) / 2 + fh);
}

// The item drawn in a side x side white square: sized to fit, turned by nAngle, the turned
// picture's box fitted in the square.
QImage Render(CMetaFile& src, int side, int nAngle)
{
    // Size and angle are set afresh on each call, so one source can be rendered many times at
    // different sides and angles. The size has to be set before the turn, and m_rcTurned is read
    // only after both.
    const CRect target = FitIn(side, src.GetWidth(), src.GetHeight());
    src.SetSize(CRect(0, 0, target.Width(), target.Height()));
    src.SetRotation(nAngle);
    // An unturned picture goes straight into its fitted rectangle. A turned one has a bounding box
    // of other proportions, which is fitted into the square again so that the corners are not cut
    // off.
    const CRect box = nAngle % 360 == 0 ? target : FitIn(side, src.m_rcTurned.Width(), src.m_rcTurned.Height());
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the device context before the image is handed back.
        CDC dc(&image);
        src.Draw(&dc, box);
    }
    return image;
}

} // namespace

TEST(CMetaFileDraw, ClipArtMatchesGoldenPicturesAtTwoZoomsAndTwoAngles)
{
    LibraryFolders folders;
    const int sides[] = {96, 240};
    const int angles[] = {0, 30};
    // Five columns and two rows of items, each item taking two cells of 130 x 150, so 1300 x 300
    // in all. A different number of items in kItems needs a different size here and in the column
    // and row sums below.
    QImage gallery(5 * 2 * 130, 2 * 150, QImage::Format_RGB32);
    gallery.fill(Qt::white);
    int index = 0;
    for (const char* item : kItems) {
        SCOPED_TRACE(item);
        auto src = LoadItem(item);
        // A failed load ends the whole test, so no gallery is written with items left out.
        ASSERT_TRUE(src->IsLoaded());
        EXPECT_FALSE(src->HasBitmapsOrText());
        for (int side : sides)
            for (int angle : angles) {
                const QImage got = Render(*src, side, angle);
                // The name picks the golden file, for example metafile-animal06-96px-30deg, so
                // changing its pattern orphans the stored pictures.
                const QString name = QStringLiteral("metafile-%1-%2px-%3deg")
                                         .arg(QString::fromLatin1(item).section(QLatin1Char('.'), 0, 0).toLower())
                                         .arg(side)
                                         .arg(angle);
                EXPECT_TRUE(velmet::test::golden::MatchesGolden(got, QStringLiteral("pictures"), name));
                // The picture covers a fair part of its square.
                const QImage ink = velmet::test::inkMask(got);
                int inked = 0;
                for (int y = 0; y < ink.height(); ++y)
                    for (int x = 0; x < ink.width(); ++x)
                        inked += qGray(ink.pixel(x, y)) > 0;
                // Two percent of the square: more than 184 pixels at 96 and more than 1152 at 240.
                // This catches an empty picture even where the golden picture was itself recorded
                // empty.
                EXPECT_GT(inked, side * side / 50);
            }
        // The gallery: each item unturned and at 30 degrees, 120 pixels, named.
        QPainter p(&gallery);
        // Index 7 lands in column 2, row 1: its pictures start at x = 525 and x = 655, both at y =
        // 155, and the name is centred below them across both cells.
        const int col = index % 5, row = index / 5;
        for (int a = 0; a < 2; ++a)
            p.drawImage(QPoint(col * 260 + a * 130 + 5, row * 150 + 5), Render(*src, 120, angles[a]));
        p.setPen(Qt::darkGray);
        p.drawText(QRect(col * 260, row * 150 + 128, 260, 20), Qt::AlignCenter, QLatin1String(item));
        ++index;
    }
    const QString out = velmet::test::outputDir(QStringLiteral("pictures")) + QStringLiteral("/clipart-metafiles.png");
    EXPECT_TRUE(gallery.save(out));
    // The copy in the docs is replaced only when golden pictures are being written; an ordinary
    // run leaves the source tree alone.
    if (qEnvironmentVariableIntValue("VELMET_WRITE_GOLDEN") == 1)
        gallery.save(velmet::test::sourceDir() + QStringLiteral("/docs/screens/clipart-metafiles.png"));
}

// Draws each item with our source and with outside tools at the same nominal size, then compares
// the two after cutting both to their ink. A missing tool fails the test rather than skipping it.
TEST(CMetaFileDraw, OutlinesAgreeWithAnIndependentConverter)
{
    for (const char* tool : {"wmf2svg", "rsvg-convert"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            << tool << " is missing (scripts/install-deps installs it)";
    LibraryFolders folders;
    const QString dir = velmet::test::outputDir(QStringLiteral("pictures"));
    // Kept only for the summary line at the end; the limits are checked item by item.
    double worst = 1.0;
    for (const char* item : kItems) {
        SCOPED_TRACE(item);
        auto src = LoadItem(item);
        ASSERT_TRUE(src->IsLoaded());
        // Taken before the source is resized, as they serve both the fitted size and the extent in
        // the placeable header.
        const int W = src->GetWidth(), H = src->GetHeight();
        const CRect fit = FitIn(300, W, H);
        const int w = fit.Width(), h = fit.Height();
        // Ours: the source drawn into exactly w x h.
        src->SetSize(CRect(0, 0, w, h));
        src->SetRotation(0);
        QImage ours(w, h, QImage::Format_RGB32);
        ours.fill(Qt::white);
        {
            CDC dc(&ours);
            src->Draw(&dc, CRect(0, 0, w, h));
        }
        // Theirs: the pack item as it is, behind a placeable header of its extent.
        ClipPackReader reader(ClipPackIndex::PackFile(g_strLibsDir, QStringLiteral("PACKVMM.DAT")),
                              ClipPackIndex::PackFile(g_strLibsDir, QStringLiteral("VMMIDX.DAT")));
        const HMETAFILE raw = reader.LoadWmf(QLatin1String(item));
        ASSERT_NE(raw, nullptr);
        // The bytes are gathered into the array before the handle is deleted, which is up to this
        // test once LoadWmf has returned it.
        const QByteArray file = metatest::Placeable(0, 0, W, H) + MetaFileBits(raw);
        DeleteMetaFile(raw);
        const QString stem = QStringLiteral("converter-") + QString::fromLatin1(item).section(QLatin1Char('.'), 0, 0).toLower();
        const QImage theirs = velmet::test::convertedByTools(file, w, h, dir, stem, true);
        ASSERT_FALSE(theirs.isNull());
        ours.save(dir + QLatin1Char('/') + stem + QStringLiteral("-ours.png"));
        // The converter sizes its picture to the drawing's ink rather than to the metafile's
        // box: both are cut to their ink, and ours brought to the converter's size.
        const QImage theirsInk = velmet::test::cropToInk(theirs);
        // Stretching without regard to proportions gives both pictures the same size for a cell by
        // cell comparison. It also means that a plain difference in size or position does not show
        // up here; only the shape is judged.
        const QImage oursInk = velmet::test::cropToInk(ours).scaled(theirsInk.size(), Qt::IgnoreAspectRatio,
                                                                    Qt::SmoothTransformation);
        const velmet::test::Agreement g = velmet::test::compareOutlines(oursInk, theirsInk);
        std::printf("%s: ink overlap %.3f, cells differing %.4f\n", item, g.overlap, g.cellsDiffer);
        // Puts the figure into the test report, so that a slow drift can be seen while the limits
        // still hold.
        RecordProperty(std::string(item) + "-overlap", QString::number(g.overlap, 'f', 3).toStdString());
        worst = std::min(worst, g.overlap);
        // Thin outlines a pixel apart and each player's own fills (the converter fills some
        // open figures) keep this coarse: the shapes must be the same, not the pixels.
        EXPECT_GE(g.overlap, 0.6);
        EXPECT_LE(g.cellsDiffer, 0.1);
    }
    std::printf("worst overlap %.3f\n", worst);
}

// Renders the same item with and without the extra layers, the plain picture serving as the
// reference for which pixels a layer has added.
TEST(CMetaFileDraw, ShadowAndBackingLayers)
{
    LibraryFolders folders;
    struct Case {
        const char* name;
        int bShadow, bBacking;
    } cases[] = {{"shadow", 1, 0}, {"backing", 0, 1}, {"shadow-backing", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plain = LoadItem("FOOD01.WMF");
        auto layered = LoadItem("FOOD01.WMF", c.bShadow, c.bBacking);
        const QImage a = Render(*plain, 240, 0), b = Render(*layered, 240, 0);
        EXPECT_TRUE(velmet::test::golden::MatchesGolden(b, QStringLiteral("pictures"), QStringLiteral("metafile-food01-") +
                                                                                    QLatin1String(c.name)));
        // The shadow's greys show where the plain picture has none.
        int greys = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const QRgb q = b.pixel(x, y);
                const int r = qRed(q);
                // A pixel counts only if it is a pure grey of one of three levels and differs from
                // the plain picture at the same place, so greys belonging to the drawing itself
                // are not taken for shadow. The backing alone must add none.
                if (r == qGreen(q) && r == qBlue(q) && (r == 130 || r == 110 || r == 100) && a.pixel(x, y) != q)
                    ++greys;
            }
        if (c.bShadow)
            EXPECT_GT(greys, 50);
        else
            EXPECT_EQ(greys, 0);
    }
}

// Covers DrawSmooth, which keeps the proportions inside the given rectangle, and
// RenderForAnimation, whose bitmap has exactly the size asked for. Both run with the user folder
// moved to a temporary directory, where the recordings are then looked for.
TEST(CMetaFileDraw, SmoothDrawingKeepsTheProportionsAndTheAnimationBitmapFillsItsSize)
{
    LibraryFolders folders;
    QTemporaryDir user;
    const CString savedUser = g_strUserDir;
    g_strUserDir = user.path() + QLatin1Char('/');
    {
        // The source lives in an inner block, so it is destroyed while the user folder still names
        // the temporary directory.
        auto src = LoadItem("TRANS04.WMF", 1, 0);
        ASSERT_TRUE(src->IsLoaded());
        // A tall rectangle for a wide picture: the picture stays wide, centred.
        src->SetSize(CRect(0, 0, 150, 300));
        src->SetRotation(0);
        QImage image(150, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CDC dc(&image);
            src->DrawSmooth(&dc, CRect(0, 0, 150, 300));
        }
        EXPECT_TRUE(velmet::test::golden::MatchesGolden(image, QStringLiteral("pictures"),
                                                        QStringLiteral("metafile-trans04-smooth")));
        const QImage ink = velmet::test::inkMask(image);
        // The limits start inside out, so the first inked pixel sets all four. With no ink right
        // stays below left, which the assertion after the loop catches.
        int left = ink.width(), right = -1, top = ink.height(), bottom = -1;
        for (int y = 0; y < ink.height(); ++y)
            for (int x = 0; x < ink.width(); ++x)
                if (qGray(ink.pixel(x, y)) > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left);
        // The area less 10 on every side; the shadow reaches 3 beyond the picture.
        const double g = std::min(130.0 / src->GetWidth(), 280.0 / src->GetHeight());
        EXPECT_NEAR(right - left + 1, src->GetWidth() * g, 5.0);
        EXPECT_NEAR(bottom - top + 1, src->GetHeight() * g, 5.0);
        // The shadow widens the ink on one side only, which moves its middle by about half the
        // shadow's reach, within the tolerance.
        EXPECT_NEAR((left + right) / 2.0, 75.0, 3.0);
        EXPECT_NEAR((top + bottom) / 2.0, 150.0, 3.0);
        // The temporary recordings are in the user folder.
        EXPECT_TRUE(QFile::exists(user.filePath(QStringLiteral("TempSrc.wmf"))));
        EXPECT_TRUE(QFile::exists(user.filePath(QStringLiteral("Temp.wmf"))));

        src->SetRotation(30);
        // No device context is passed: the result is read back through GetAnimationBitmap.
        src->RenderForAnimation(nullptr, CRect(0, 0, 80, 120));
        ASSERT_NE(src->GetAnimationBitmap(), nullptr);
        EXPECT_EQ(src->GetAnimationBitmap()->GetWidth(), 80u);
        EXPECT_EQ(src->GetAnimationBitmap()->GetHeight(), 120u);
        // Prepared again for the angle it had.
        EXPECT_EQ(src->m_nPreparedAngle, 30);
        // The prepared picture is a metafile of its own, apart from the one that was loaded.
        EXPECT_NE(src->GetWorkingMetaFile(), src->GetLoadedMetaFile());
    }
    g_strUserDir = savedUser;
}

// Goes through the page object instead of building the source directly: ReloadSource has to turn a
// bare pack file name into a CMetaFile, and Draw has to keep it within the object's rectangle.
TEST(CMetaFileDraw, PackClipArtShowsOnThePageThroughThePictureObject)
{
    LibraryFolders folders;
    CDrawImage picture(CRect(10, 10, 190, 150), FALSE, 0);
    picture.m_strFileName = CString(QStringLiteral("FOOD01.WMF"));
    ASSERT_TRUE(picture.ReloadSource());
    ASSERT_NE(picture.m_pSource, nullptr);
    EXPECT_TRUE(picture.m_pSource->IsKindOf(RUNTIME_CLASS(CMetaFile)));
    QImage page(200, 160, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CDC dc(&page);
        picture.Draw(&dc, nullptr, 0);
    }
    EXPECT_TRUE(velmet::test::golden::MatchesGolden(page, QStringLiteral("pictures"), QStringLiteral("metafile-on-page")));
    const QImage ink = velmet::test::inkMask(page);
    int inked = 0, outside = 0;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (qGray(ink.pixel(x, y)) > 0) {
                ++inked;
                // The object's rectangle as origin and size: (10, 10, 190, 150) is 180 x 140,
                // covering x from 10 to 189 and y from 10 to 149.
                outside += !QRect(10, 10, 180, 140).contains(x, y);
            }
    // At least a quarter of the rectangle, more than 6300 pixels, must be inked.
    EXPECT_GT(inked, 180 * 140 / 4);
    EXPECT_EQ(outside, 0);
}

TEST(CMetaFileDraw, ColourModesReachThePixels)
{
    LibraryFolders folders;
    struct Case {
        const char* name;
        int mode;
        // Judges one pixel at a time; a single pixel outside the rule fails the case.
        std::function<bool(QRgb)> allowed;
    } cases[] = {
        {"outline mode: black lines on white", 2, [](QRgb c) { return c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255); }},
        {"silhouette mode: black and white only", 4,
         [](QRgb c) { return c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255); }},
        {"sepia: red and green above blue", 5,
         [](QRgb c) { return c == qRgb(255, 255, 255) || (qRed(c) >= qBlue(c) && qGreen(c) >= qBlue(c)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = std::make_unique<CMetaFile>(CString(QStringLiteral("FOOD01.WMF")), 0, 1, c.mode, 0, 0, 0, 0, 0, 0,
                                               0, 0, 0);
        const QImage got = Render(*src, 120, 0);
        int wrong = 0, black = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                // The alpha byte is forced to 255, as in the values made by qRgb, so that whole
                // pixels can be compared.
                const QRgb p = got.pixel(x, y) | 0xFF000000u;
                wrong += !c.allowed(p);
                black += p == qRgb(0, 0, 0);
            }
        EXPECT_EQ(wrong, 0);
        // A blank white picture would satisfy every colour rule, so the two black and white modes
        // must also show real black. Sepia need not contain pure black and is left out.
        if (c.mode != 5)
            EXPECT_GT(black, 100);
    }
}
