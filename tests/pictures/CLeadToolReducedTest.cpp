// A large JPEG photo held as a reduced decoding: only the pixels the screen shows are decoded at
// first, and the whole picture comes when paper, a saved copy, a filter or softening needs it.
// The picture keeps its own size for the page throughout, and the screen shows the same either way.
#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageKitError.h"
#include "framework/dc/CDC.h"
#include "pictures/CLeadTool.h"
#include "support/ColourDifference.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// A photo-like JPEG: soft gradients crossed by a grid of dark bands a dozen pixels wide.
QString WritePhoto(const QTemporaryDir& dir, const QString& name, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const bool line = x % 97 < 12 || y % 89 < 12;
            row[x] = line ? qRgb(30, 20, 10) : qRgb(120 + x * 120 / w, 90 + y * 120 / h, 60 + (x + y) * 60 / (w + h));
        }
    }
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "JPEG", 92));
    return path;
}

std::unique_ptr<CLeadTool> Load(const QString& path, int bLimit = 0)
{
    auto source = std::make_unique<CLeadTool>(path, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, bLimit);
    source->SetSize(CRect(0, 0, 400, 300));
    source->SetRotation(0);
    return source;
}

QImage Drawn(CLeadTool& source, QSize size, bool bPrinting)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    CDC dc(&page);
    dc.m_bPrinting = bPrinting;
    source.Draw(&dc, CRect(0, 0, size.width(), size.height()));
    return page;
}

class ReducedPhoto : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        large = WritePhoto(dir, QStringLiteral("large.jpg"), 3200, 2400);
    }
    void TearDown() override { EXPECT_EQ(CLeadTool::InstanceCount(), 0); }
    QTemporaryDir dir;
    QString large;
};

TEST(LoadFileSizeHint, JpegDecodesAtTheSmallestScaleThatCoversTheSizeOthersInFull)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jpeg = WritePhoto(dir, QStringLiteral("p.jpg"), 1600, 1200);
    QImage(1600, 1200, QImage::Format_RGB32).save(dir.filePath(QStringLiteral("p.png")));
    const struct {
        const char* name;
        QString file;
        QSize atLeast;
        QSize decoded;
    } cases[] = {
        {"an eighth covers it", jpeg, QSize(200, 150), QSize(200, 150)},
        {"a quarter is the smallest that covers it", jpeg, QSize(300, 225), QSize(400, 300)},
        {"a half", jpeg, QSize(800, 100), QSize(800, 600)},
        {"larger than a half: in full", jpeg, QSize(801, 601), QSize(1600, 1200)},
        {"no size asked: in full", jpeg, QSize(), QSize(1600, 1200)},
        {"not a JPEG: in full", dir.filePath(QStringLiteral("p.png")), QSize(200, 150), QSize(1600, 1200)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KitBitmap bitmap;
        ASSERT_EQ(ImageFileReader::LoadFile(c.file, &bitmap, 0, ImageFileReader::kToEnd, c.atLeast), ImageKitError::kSuccess);
        EXPECT_EQ(bitmap.image.size(), c.decoded);
    }
    KitBitmap none;
    EXPECT_EQ(ImageFileReader::LoadFile(dir.filePath(QStringLiteral("gone.jpg")), &none, 0, ImageFileReader::kToEnd, QSize(10, 10)),
              ImageKitError::kFileNotFound);
}

TEST_F(ReducedPhoto, ALargeJpegIsDecodedForTheScreenAndKeepsItsOwnSize)
{
    auto source = Load(large);
    ASSERT_TRUE(source->IsLoaded());
    EXPECT_TRUE(source->IsReduced());
    // The smallest decoder scale with the longer side at the screen's 800 pixels at least.
    EXPECT_EQ(source->GetLoadedPicture()->image.size(), QSize(800, 600));
    EXPECT_EQ(source->GetWidth(), 3200);
    EXPECT_EQ(source->GetHeight(), 2400);

    // A small JPEG, a PNG and a preview load are held as they are.
    const QString small = WritePhoto(dir, QStringLiteral("small.jpg"), 900, 600);
    EXPECT_FALSE(Load(small)->IsReduced());
    QImage(3000, 2000, QImage::Format_RGB32).save(dir.filePath(QStringLiteral("large.png")));
    EXPECT_FALSE(Load(dir.filePath(QStringLiteral("large.png")))->IsReduced());
    auto preview = Load(large, 1);
    EXPECT_FALSE(preview->IsReduced());
    EXPECT_EQ(preview->GetLoadedPicture()->image.size(), QSize(CLeadTool::kPreviewSide, 450));
}

TEST_F(ReducedPhoto, TheScreenShowsTheSameAsFromTheFullPicture)
{
    auto reduced = Load(large);
    auto full = Load(large);
    ASSERT_TRUE(full->LoadFullPicture());
    EXPECT_FALSE(full->IsReduced());
    EXPECT_EQ(full->GetLoadedPicture()->image.size(), QSize(3200, 2400));
    for (const QSize size : {QSize(400, 300), QSize(1200, 900)}) {
        SCOPED_TRACE(size.width());
        const QImage a = Drawn(*reduced, size, false), b = Drawn(*full, size, false);
        // The same picture in the same place; the edges of the bands differ by a pixel's shading
        // (the decoder's scaling averages where the screen's plain resize picks).
        const QSize blocks(size.width() / 20, size.height() / 20);
        EXPECT_LT(velmet::test::MeanColourDifference(a.scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                 b.scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                  3.0);
        EXPECT_LT(velmet::test::MeanColourDifference(a, b), 10.0);
    }
    EXPECT_TRUE(reduced->IsReduced()) << "the screen never needs the full picture";
}

TEST_F(ReducedPhoto, PaperSavingAFilterAndSofteningTakeTheFullPicture)
{
    {
        auto source = Load(large);
        const QImage printed = Drawn(*source, QSize(1600, 1200), true);
        EXPECT_FALSE(source->IsReduced());
        EXPECT_EQ(source->GetPreparedPicture().image.size(), QSize(3200, 2400));
        // A band of the file prints dark, the photo between the bands light.
        EXPECT_LT(qRed(printed.pixel(97 / 2 + 3, 700)), 80);
        EXPECT_GT(qRed(printed.pixel(97 / 2 + 20, 700)), 100);
    }
    {
        auto source = Load(large);
        const QString saved = dir.filePath(QStringLiteral("saved.jpg"));
        EXPECT_EQ(source->Export(large, saved), ImageKitError::kSuccess);
        EXPECT_EQ(QImage(saved).size(), QSize(3200, 2400));
    }
    {
        auto source = Load(large);
        source->m_nSoftening = 2;
        source->ClearPreparedSize();
        source->SetRotation(0);
        EXPECT_FALSE(source->IsReduced());
        EXPECT_EQ(source->GetPreparedPicture().image.size(), QSize(3200, 2400));
    }
}

TEST_F(ReducedPhoto, CopiesShareTheReducedPictureAndAFileGoneKeepsIt)
{
    auto source = Load(large);
    auto copy = std::make_unique<CLeadTool>(*source);
    EXPECT_TRUE(copy->IsReduced());
    EXPECT_EQ(copy->GetWidth(), 3200);
    EXPECT_EQ(CLeadTool::UseCountOf(*source), 2);
    ASSERT_TRUE(copy->LoadFullPicture());
    EXPECT_EQ(CLeadTool::UseCountOf(*source), 1);
    EXPECT_TRUE(source->IsReduced());
    EXPECT_EQ(copy->GetLoadedPicture()->image.size(), QSize(3200, 2400));

    // The file moved away: the reduced picture stays and still draws.
    ASSERT_TRUE(QFile::rename(large, large + QStringLiteral(".moved")));
    EXPECT_FALSE(source->LoadFullPicture());
    EXPECT_TRUE(source->IsReduced());
    EXPECT_EQ(source->GetLoadedPicture()->image.size(), QSize(800, 600));
    const QImage printed = Drawn(*source, QSize(400, 300), true);
    EXPECT_NE(printed.pixel(200, 150), QColor(Qt::white).rgb());
}

} // namespace
