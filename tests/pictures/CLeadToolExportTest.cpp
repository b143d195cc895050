// The raster source writing its picture as shown, and playing an animated file.
#include "adapters/imaging/GifWriter.h"
#include "adapters/imaging/ImageFileReader.h"
#include "adapters/imaging/ImageFileWriter.h"
#include "adapters/imaging/ImageKitError.h"
#include "settings/ProgramFolders.h"
#include "framework/dc/CDC.h"
#include "pictures/CLeadTool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// 40 x 20: red on the left, blue on the right.
QImage TwoHalves()
{
    QImage image(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, x < 20 ? qRgb(220, 30, 30) : qRgb(30, 30, 220));
    return image;
}

class LeadToolExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("FRAME")));
        savedFrameDir = g_strFrameDir;
        g_strFrameDir = CString(dir.filePath(QStringLiteral("FRAME")) + QLatin1Char('/'));
        bmp = dir.filePath(QStringLiteral("photo.bmp"));
        ASSERT_TRUE(TwoHalves().save(bmp));
    }
    void TearDown() override { g_strFrameDir = savedFrameDir; }

    // A mask file of the FRAME folder: a 19-byte header, then a PNG of w x h (by default of the
    // photo's proportions) whose top half is opaque and bottom half fully transparent.
    void WriteFrameMask(const QString& name, int w = 16, int h = 8)
    {
        QImage mask(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mask.setPixel(x, y, y < h / 2 ? qRgba(255, 255, 255, 255) : qRgba(255, 255, 255, 0));
        const QString png = dir.filePath(QStringLiteral("mask.png"));
        ASSERT_TRUE(mask.save(png));
        QFile in(png);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QFile out(dir.filePath(QStringLiteral("FRAME/")) + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(19, 'h'));
        out.write(in.readAll());
    }

    std::unique_ptr<CLeadTool> Load(const QString& path)
    {
        auto source = std::make_unique<CLeadTool>(path, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_TRUE(source->IsLoaded());
        source->SetSize(CRect(0, 0, 40, 20));
        source->SetRotation(0);
        return source;
    }

    QTemporaryDir dir;
    CString savedFrameDir;
    QString bmp;
};

// A masked picture needs its transparency, so it goes to a PNG beside the target: the target's
// name first, then with 1, 2 ... before the dot; the source then names the file written.
TEST_F(LeadToolExport, MaskedExportWritesANewPngEachTime)
{
    WriteFrameMask(QStringLiteral("oval.msk"));
    auto source = Load(bmp);
    source->m_strMaskName = QStringLiteral("oval.msk");
    const QString target = dir.filePath(QStringLiteral("x.JPG"));
    const QString want[] = {dir.filePath(QStringLiteral("x.PNG")), dir.filePath(QStringLiteral("x1.PNG")),
                            dir.filePath(QStringLiteral("x2.PNG"))};
    for (const QString& path : want) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(source->Export(bmp, target), ImageKitError::kSuccess);
        EXPECT_EQ(QString(source->m_strFileName), path);
        QImage written(path);
        ASSERT_FALSE(written.isNull());
        EXPECT_TRUE(written.hasAlphaChannel());
        EXPECT_EQ(written.size(), QSize(40, 20));
        EXPECT_EQ(qAlpha(written.pixel(5, 2)), 255);
        EXPECT_EQ(qAlpha(written.pixel(5, 17)), 0);
        EXPECT_EQ(written.pixel(5, 2) & 0xFFFFFF, 0xDC1E1Eu);
    }
    EXPECT_FALSE(QFileInfo::exists(target));
}

// A square mask on the 2 : 1 photo keeps its proportions in the file written: a 20 x 20 square in
// the middle, the photo beside it transparent.
TEST_F(LeadToolExport, AMaskOfOtherProportionsKeepsItsShape)
{
    WriteFrameMask(QStringLiteral("square.msk"), 8, 8);
    auto source = Load(bmp);
    source->m_strMaskName = QStringLiteral("square.msk");
    ASSERT_EQ(source->Export(bmp, dir.filePath(QStringLiteral("sq.png"))), ImageKitError::kSuccess);
    QImage written(dir.filePath(QStringLiteral("sq.PNG")));
    ASSERT_FALSE(written.isNull());
    ASSERT_EQ(written.size(), QSize(40, 20));
    const struct {
        QPoint at;
        int alpha;
    } probes[] = {{{5, 5}, 0}, {{12, 5}, 255}, {{27, 5}, 255}, {{35, 5}, 0}, {{12, 15}, 0}, {{27, 15}, 0}};
    for (const auto& p : probes)
        EXPECT_EQ(qAlpha(written.pixel(p.at)), p.alpha) << p.at.x() << "," << p.at.y();
}

TEST_F(LeadToolExport, ExportsThatCannotReadTheirInputWriteNothing)
{
    auto source = Load(bmp);
    const QString target = dir.filePath(QStringLiteral("out.bmp"));
    // The source file is gone.
    EXPECT_EQ(source->Export(dir.filePath(QStringLiteral("gone.bmp")), target), 0);
    // The mask named is not in the FRAME folder, or is not a bare name.
    for (const char* name : {"missing.msk", "../photo.bmp"}) {
        source->m_strMaskName = QString::fromLatin1(name);
        EXPECT_EQ(source->Export(bmp, target), 0) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out.PNG"))));
    EXPECT_EQ(QString(source->m_strFileName), bmp.toUpper());
}

// A picture with a region (its own alpha) is written as a 32-bit PNG of the cropped part; one
// without goes in the source's own format, cropped the same way.
TEST_F(LeadToolExport, CropsAreWrittenInTheRightFormat)
{
    QImage alpha(40, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            alpha.setPixel(x, y, x < 20 ? qRgba(10, 200, 10, 255) : qRgba(10, 10, 10, 0));
    const QString png = dir.filePath(QStringLiteral("alpha.png"));
    ASSERT_TRUE(alpha.save(png));

    struct Case {
        const char* name;
        QString source;
        float l, t, cw, ch;
        QSize size;
        int format;
        bool alpha;
    };
    const Case cases[] = {
        {"region, right three quarters", png, 0.25f, 0, 0.75f, 1, {30, 20}, ImageFileWriter::kFormatPng, true},
        {"region, whole", png, 0, 0, 1, 1, {40, 20}, ImageFileWriter::kFormatPng, true},
        {"bitmap, bottom half", bmp, 0, 0.5f, 1, 0.5f, {40, 10}, ImageFileWriter::kFormatBmp, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = Load(c.source);
        source->SetCropFractions(c.l, c.t, c.cw, c.ch);
        const QString target = dir.filePath(QStringLiteral("crop.out"));
        QFile::remove(target);
        ASSERT_EQ(source->Export(c.source, target), ImageKitError::kSuccess);
        KitFileInfo info;
        ASSERT_EQ(ImageFileReader::GetFileInfo(target, &info), ImageKitError::kSuccess);
        EXPECT_EQ(info.nFormat, c.format);
        EXPECT_EQ(QSize(info.nWidth, info.nHeight), c.size);
        QImage written(target);
        ASSERT_FALSE(written.isNull());
        EXPECT_EQ(written.hasAlphaChannel(), c.alpha);
        if (c.alpha) {
            KitBitmap read;
            ASSERT_EQ(ImageFileReader::LoadFile(target, &read), ImageKitError::kSuccess);
            EXPECT_EQ(read.nBitsPerPixel, 32);
            EXPECT_EQ(qAlpha(written.pixel(2, 2)), 255);                      // the opaque left part
            EXPECT_EQ(qAlpha(written.pixel(written.width() - 2, 2)), 0);     // the clear right part
        }
    }
}

class LeadToolAnimation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Three frames: red with no delay of its own, green for 50 ms, blue for 200 ms.
        QList<KitBitmap> frames;
        const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
        const int delays[] = {0, 50, 200};
        for (int i = 0; i < 3; ++i) {
            KitBitmap frame;
            frame.image = QImage(16, 8, QImage::Format_RGB32);
            frame.image.fill(colours[i]);
            frame.nDelayMs = delays[i];
            frames.append(frame);
        }
        gif = dir.filePath(QStringLiteral("ANIM.GIF"));
        QFile file(gif);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GifWriter::EncodeList(frames));
    }
    QTemporaryDir dir;
    QString gif;
};

TEST_F(LeadToolAnimation, FramesPlayWithTheirDelaysUntilStopped)
{
    CLeadTool source(gif, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(source.IsLoaded());
    ASSERT_EQ(source.m_bAnimated, 1);
    QImage window(100, 60, QImage::Format_RGB32);
    window.fill(Qt::black);
    CDC dc(&window);
    std::vector<int> delays;
    std::vector<QRgb> shown;
    source.SetAnimationWait([&](int nDelayMs) {
        delays.push_back(nDelayMs);
        shown.push_back(window.pixel(30, 20) & 0xFFFFFF);
        return delays.size() == 5;   // stop at the second round's green frame
    });
    source.PlayAnimation(&dc, CRect(20, 10, 52, 26), nullptr, nullptr);
    EXPECT_EQ(delays, (std::vector<int>{CLeadTool::kDefaultFrameDelay, 50, 200, CLeadTool::kDefaultFrameDelay, 50}));
    EXPECT_EQ(shown, (std::vector<QRgb>{0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFF0000u, 0x00FF00u}));
    EXPECT_EQ(window.pixel(5, 5) & 0xFFFFFF, 0u);   // outside the destination nothing changed
}

// The picture sits in a larger destination: the rest of it shows the background.
TEST_F(LeadToolAnimation, DestinationAroundThePictureShowsTheBackground)
{
    CLeadTool source(gif, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    QImage window(200, 100, QImage::Format_RGB32);
    window.fill(Qt::black);
    CDC dc(&window);
    source.SetAnimationWait([](int) { return true; });
    const CRect dest(0, 0, 120, 60);
    source.PlayAnimation(&dc, CRect(10, 10, 42, 26), nullptr, &dest);
    EXPECT_EQ(window.pixel(20, 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(window.pixel(100, 50), qRgb(255, 220, 183));
    EXPECT_EQ(window.pixel(150, 50) & 0xFFFFFF, 0u);
}

// Without a wait of its own the play stops at the first key press.
TEST_F(LeadToolAnimation, AKeyPressStopsThePlay)
{
    CLeadTool source(gif, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    QImage window(40, 20, QImage::Format_RGB32);
    CDC dc(&window);
    QObject receiver;
    QCoreApplication::postEvent(&receiver, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    source.PlayAnimation(&dc, CRect(0, 0, 16, 8), nullptr, nullptr);
    EXPECT_EQ(window.pixel(3, 3) & 0xFFFFFF, 0xFF0000u);   // the first frame was shown, then it stopped
}

// An animated picture is written whole as a GIF, whatever name the target has.
TEST_F(LeadToolAnimation, ExportWritesAGif)
{
    CLeadTool source(gif, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    source.SetSize(CRect(0, 0, 16, 8));
    source.SetCropFractions(0.5f, 0, 0.5f, 1);
    const QString target = dir.filePath(QStringLiteral("copy.gif"));
    ASSERT_EQ(source.Export(gif, target), ImageKitError::kSuccess);
    KitFileInfo info;
    ASSERT_EQ(ImageFileReader::GetFileInfo(target, &info), ImageKitError::kSuccess);
    EXPECT_EQ(info.nFormat, ImageFileWriter::kFormatGif);
    EXPECT_EQ(QSize(info.nWidth, info.nHeight), QSize(16, 8));
}

TEST_F(LeadToolAnimation, NothingPlaysWithoutFrames)
{
    CLeadTool source(gif, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    QFile::remove(gif);
    QImage window(40, 20, QImage::Format_RGB32);
    window.fill(Qt::black);
    CDC dc(&window);
    int waits = 0;
    source.SetAnimationWait([&](int) { return ++waits > 0; });
    source.PlayAnimation(&dc, CRect(0, 0, 16, 8), nullptr, nullptr);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(window.pixel(3, 3) & 0xFFFFFF, 0u);
}

} // namespace
