// A raster picture of a digital camera (4000 x 3000 JPEG) loaded by the raster source and drawn
// at page size: the first time (decode, cache entry, preparation, drawing) and again from the
// cache (a copy of the source sharing the loaded picture: preparation and drawing only); and a
// 24-megapixel photo inserted.
#include "adapters/imaging/ImageFileWriter.h"
#include "framework/dc/CDC.h"
#include "pictures/CLeadTool.h"
#include "pictures/CreatePictureSource.h"
#include "pictures/PictureFileInfo.h"
#include "BenchMain.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPhotoW = 4000, kPhotoH = 3000;
// The picture's frame on an A4 page at 96 dpi: the page width less the margins, in proportion.
const CRect kFrame(0, 0, 700, 525);

// A photograph's file in a folder that lasts for all the benchmarks: a gradient with noise,
// which the JPEG coder cannot make small. Empty when it could not be written.
QString WritePhoto(int w, int h, quint32 seed, const QString& name)
{
    static QTemporaryDir dir;
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator noise(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(noise.bounded(40)) - 20;
            row[x] = qRgb(qBound(0, x * 255 / w + n, 255), qBound(0, y * 255 / h + n, 255), qBound(0, 128 + n, 255));
        }
    }
    const QString path = dir.filePath(name);
    return ImageFileWriter::Save(path, image, ImageFileWriter::kFormatJpg) == ImageFileWriter::Result::Saved ? path
                                                                                                              : QString();
}

QString PhotoPath()
{
    static const QString path = WritePhoto(kPhotoW, kPhotoH, 4711, QStringLiteral("photo.jpg"));
    return path;
}

void DrawOnPage(CLeadTool& source, QImage& page)
{
    CDC dc(&page);
    source.SetSize(kFrame);
    source.ClearPreparedSize();   // the picture object prepares anew for every paint
    source.SetRotation(0);
    source.Draw(&dc, kFrame);
}

void BM_PhotoFirstTime(benchmark::State& state)
{
    const QString path = PhotoPath();
    if (path.isEmpty()) {
        state.SkipWithError("no JPEG writer");
        return;
    }
    QImage page(794, 1123, QImage::Format_RGB32);
    for (auto _ : state) {
        CLeadTool source(path, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (!source.IsLoaded()) {
            state.SkipWithError("not loaded");
            return;
        }
        DrawOnPage(source, page);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_PhotoFirstTime)->Unit(benchmark::kMillisecond);

void BM_PhotoFromTheCache(benchmark::State& state)
{
    const QString path = PhotoPath();
    if (path.isEmpty()) {
        state.SkipWithError("no JPEG writer");
        return;
    }
    QImage page(794, 1123, QImage::Format_RGB32);
    const CLeadTool loaded(path, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (auto _ : state) {
        CLeadTool copy(loaded);
        DrawOnPage(copy, page);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_PhotoFromTheCache)->Unit(benchmark::kMillisecond);

// The same at a turn of 30 degrees, where the visible part is resampled to four times the
// frame before it is turned.
void BM_PhotoFromTheCacheTurned(benchmark::State& state)
{
    const QString path = PhotoPath();
    if (path.isEmpty()) {
        state.SkipWithError("no JPEG writer");
        return;
    }
    QImage page(794, 1123, QImage::Format_RGB32);
    const CLeadTool loaded(path, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (auto _ : state) {
        CLeadTool copy(loaded);
        CDC dc(&page);
        copy.SetSize(kFrame);
        copy.SetRotation(30);
        copy.Draw(&dc, kFrame);
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_PhotoFromTheCacheTurned)->Unit(benchmark::kMillisecond);

// A 24-megapixel camera photo (6000 x 4000 JPEG) as Insert > 影像檔 takes it: the file probed,
// the raster source made (the photo decoded at the size the screen shows), prepared and drawn in
// its frame on the page. The full-picture case decodes every pixel besides, as printing does.
QString LargePhotoPath()
{
    static const QString path = WritePhoto(6000, 4000, 4712, QStringLiteral("camera.jpg"));
    return path;
}

void InsertLargePhoto(benchmark::State& state, bool bFull)
{
    const QString path = LargePhotoPath();
    if (path.isEmpty()) {
        state.SkipWithError("no JPEG writer");
        return;
    }
    QImage page(794, 1123, QImage::Format_RGB32);
    for (auto _ : state) {
        CString probed(path);
        KitFileInfo info;
        if (GetPictureFileInfo(probed, &info) != 1) {
            state.SkipWithError("not probed");
            return;
        }
        std::unique_ptr<CImage> source(CreatePictureSource(probed, info, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        auto* raster = dynamic_cast<CLeadTool*>(source.get());
        if (!raster) {
            state.SkipWithError("not loaded");
            return;
        }
        if (bFull)
            raster->LoadFullPicture();
        DrawOnPage(*raster, page);
        benchmark::DoNotOptimize(page.constBits());
    }
}

void BM_InsertLargePhoto(benchmark::State& state) { InsertLargePhoto(state, false); }
BENCHMARK(BM_InsertLargePhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InsertLargePhotoFullPicture(benchmark::State& state) { InsertLargePhoto(state, true); }
BENCHMARK(BM_InsertLargePhotoFullPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
