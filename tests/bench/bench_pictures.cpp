// A raster picture of a digital camera (4000 x 3000 JPEG) loaded by the raster source and drawn
// at page size: the first time (decode, cache entry, preparation, drawing) and again from the
// cache (a copy of the source sharing the loaded picture: preparation and drawing only).
#include "adapters/imaging/ImageFileWriter.h"
#include "framework/dc/CDC.h"
#include "pictures/CLeadTool.h"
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

// The photograph's file, written once for all the benchmarks: a gradient with noise, which the
// JPEG coder cannot make small.
QString PhotoPath()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        QImage image(kPhotoW, kPhotoH, QImage::Format_RGB32);
        QRandomGenerator noise(4711);
        for (int y = 0; y < kPhotoH; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kPhotoW; ++x) {
                const int n = int(noise.bounded(40)) - 20;
                row[x] = qRgb(qBound(0, x * 255 / kPhotoW + n, 255), qBound(0, y * 255 / kPhotoH + n, 255),
                              qBound(0, 128 + n, 255));
            }
        }
        path = dir.filePath(QStringLiteral("photo.jpg"));
        if (ImageFileWriter::Save(path, image, ImageFileWriter::kFormatJpg) != ImageFileWriter::Result::Saved)
            path.clear();
    }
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

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
